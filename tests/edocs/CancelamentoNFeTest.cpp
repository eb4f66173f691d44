// The cancellation of authorised NF-e against the fake manager and the database: the
// request's bytes, the consultation that decides commit or rollback, the manager's error
// answer, a manager that does not answer, the justification's limits and the refusals of
// the selection.
#include <gtest/gtest.h>

#include "tests/edocs/CenarioEdoc.h"
#include "edocs/rules/CancelamentoNFe.h"

using teste::CenarioEdoc;

namespace {

namespace r = fake::respostas;

const char* const kAutorizada = "situacao = 'A' AND chave_acesso IS NOT NULL";
// Holds "&" and "=", the separators of the request's form, so a body built without encoding would
// not match. At 33 characters, with no line break and no "|", it passes the justification check.
const QString kJustificativa = QStringLiteral("Valor & frete=0 digitados errados");

// Wraps a body as a successful plain text answer; the delay lets a test make the manager slower
// than its caller is willing to wait.
fake::Resposta texto(std::string corpo, int atrasoMs = 0) {
  fake::Resposta a{200, "text/plain; charset=utf-8", std::move(corpo)};
  a.atrasoMs = atrasoMs;
  return a;
}

// The dialog as the user leaves it: OK (or Exit) with a justification, and how often it
// was shown.
struct DialogoTeste : edocs::DialogoCancelamento {
  QString justificativa = kJustificativa;
  bool confirmar = true;
  int vezes = 0;
  // Returns at once with reason "D" and zeros for the other fields. The last argument alone
  // separates OK from Exit, so an exit still hands over a justification.
  void executar(const QList<edocs::NFeSelecionada>&, const QString&,
                edocs::DadosCancelamento& d) override {
    // Counted before anything else, so an exit counts as a showing too.
    ++vezes;
    d.dadosCancelamento(justificativa, QStringLiteral("D"), 0, 0, 0, confirmar);
  }
};

// A manager that answers the cancel request with `cancela` (after `atraso` ms) and the
// consultation by key with `consulta`; the recipient's cancellation XML is always there.
void roteiro(fake::FakeManager& f, std::string cancela, std::string consulta, int atraso = 0) {
  // Captures by copy, because the responder is called long after this function's parameters are
  // gone.
  f.responder([=](const fake::Requisicao& q) {
    if (q.alvo == "/ManagerAPIWeb/nfe/status") return texto(r::status("Homologação", "NORMAL"));
    if (q.alvo == "/ManagerAPIWeb/nfe/cancela") return texto(cancela, atraso);
    // Must come before the general consultation below: the request for this XML starts with the
    // same path and "limite=1&", so the prefix test would catch it and answer with the status
    // consultation instead.
    if (q.alvo.find("xmlcancdestinatario") != std::string::npos)
      return texto("<![CDATA[<procCancNFe versao=\"4.00\"><retEvento/></procCancNFe>]]>");
    // rfind with position 0 is a prefix test; what follows the prefix, such as the requested
    // fields, is not looked at.
    if (q.alvo.rfind("/ManagerAPIWeb/nfe/consulta?limite=1&", 0) == 0) return texto(consulta);
    // An unexpected request gets a 404, so it cannot pass for a successful answer.
    return fake::Resposta{404, "text/plain", "not scripted"};
  });
}

// The scenario shared by most tests: one authorised NF-e, already selected in the test window. If
// the database has none, the key stays empty, which is why the tests assert on it before going on.
struct Cenario : CenarioEdoc {
  DialogoTeste dialogo;
  edocs::NFeSelecionada nfe;
  std::string chave;
  Cenario() {
    const auto l = notas(kAutorizada, 1);
    if (!l.isEmpty()) {
      nfe = l.first();
      chave = nfe.chave_acesso.toStdString();
    }
    janela.selecao = l;
  }
  void cancelar(const edocs::EntradaCancelamento& e = {}) {
    edocs::btnCancelaClick(janela, dialogo, e);
  }
  QString situacao() { return coluna(nfe.id_nota_fiscal, "situacao"); }
  // Tells a request that was sent and failed from one that was held back before reaching the
  // manager.
  bool pediuCancelamento() { return contar("POST /ManagerAPIWeb/nfe/cancela") > 0; }
};

}  // namespace

TEST(CancelamentoNFe, ConfirmadoPelaConsultaGravaCancelamento) {
  REQUIRE_DATABASE();
  Cenario c;
  ASSERT_FALSE(c.chave.empty());
  // The cancel answer and the consultation carry the same protocol, as they would for one
  // registered event. The date in the consultation is the one expected in data_cancelamento
  // further down.
  roteiro(c.fake, r::cancelamento("135240000000099", "Evento registrado e vinculado a NF-e"),
          r::cancelada(c.chave, "135240000000099", "16/01/2024 11:00:00"));
  c.cancelar();

  // The justification travels encoded: "&" and "=" cannot add fields to the form.
  std::string corpo;
  // Other requests are made around the cancel, so its body is picked out by path.
  for (const auto& q : c.fake.requisicoes())
    if (q.alvo == "/ManagerAPIWeb/nfe/cancela") corpo = q.corpo;
  EXPECT_EQ(corpo, "ChaveNota=" + c.chave +
                       "&Justificativa=Valor%20%26%20frete%3D0%20digitados%20errados"
                       "&CNPJ=12345678000190&Grupo=G");
  EXPECT_EQ(c.janela.perguntas,
            QStringList{QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?")});
  EXPECT_EQ(c.situacao(), "C");
  EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "numero_protocolo_cancelamento"), "135240000000099");
  EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "to_char(data_cancelamento, 'DD/MM/YYYY HH24:MI:SS')"),
            "16/01/2024 11:00:00");
  EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "xml_cancelamento"),
            "<procCancNFe versao=\"4.00\"><retEvento/></procCancNFe>");
  EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "justificativa_cancelamento"), kJustificativa);
  // The size is asserted first because last() on an empty list is undefined.
  ASSERT_GE(c.janela.linhas.size(), 2);
  EXPECT_EQ(c.janela.linhas.last().texto, "Evento registrado e vinculado a NF-e");
  EXPECT_EQ(c.janela.linhas.last().cor, edocs::CorLog::Verde);
  // This step is recorded on the confirmed path; the tests that end in a rollback check that it is
  // absent.
  EXPECT_TRUE(c.janela.passos.contains("cancelarSupplierPay"));
  EXPECT_TRUE(c.janela.erros.isEmpty());
  EXPECT_EQ(c.janela.habilitacoes.last(), qMakePair(true, false));
}

TEST(CancelamentoNFe, SemConfirmacaoDesfazOTrabalhoDoBanco) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    // Functions of the key rather than fixed texts, because the key is known only after each case
    // has built its scenario.
    std::function<std::string(const std::string&)> cancela, consulta;
    bool erro;         // the error box and the red line
    QString vermelho;  // part of a red line
  };
  // The three ways to miss a confirmation: the manager accepts but the note is still authorised,
  // the manager refuses with an exception, and the consultation cannot be read. Only the first is
  // no error, since the request may still be in process.
  const Caso casos[] = {
      {"a consulta ainda diz autorizada",
       [](const std::string&) { return r::cancelamento("0", "Lote em processamento"); },
       [](const std::string& k) { return r::autorizada(k); },
       false,
       {}},
      {"o manager responde com sua exceção",
       [](const std::string&) {
         return r::excecao("EspdManNFeException", "Rejeicao: Prazo de Cancelamento Superior");
       },
       [](const std::string& k) { return r::autorizada(k); }, true,
       QStringLiteral("Rejeicao: Prazo de Cancelamento Superior")},
      {"a consulta é ilegível", [](const std::string&) { return r::cancelamento("1", "ok"); },
       [](const std::string&) { return std::string("<html>"); }, true, QString()},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Cenario c;
    ASSERT_FALSE(c.chave.empty());
    roteiro(c.fake, k.cancela(c.chave), k.consulta(c.chave));
    c.cancelar();
    // Proves that the request went out, so the "P" below is the state after a real attempt and not
    // a refusal made earlier.
    EXPECT_TRUE(c.pediuCancelamento());
    // "P" was committed before the transaction; the cancel procedure's work is gone.
    EXPECT_EQ(c.situacao(), "P");
    EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "coalesce(justificativa_cancelamento, '-')"), "-");
    EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "coalesce(numero_protocolo_cancelamento, '-')"), "-");
    EXPECT_FALSE(c.janela.passos.contains("cancelarSupplierPay"));
    if (k.erro) {
      EXPECT_EQ(c.janela.erros,
                QStringList{QStringLiteral(
                    "Ocorreu um erro durante o cancelamento da NFe.\nVerifique a mensagem "
                    "destacada em vermelho no campo \"Progresso\" !")});
      // One matching red line is enough. For the unreadable consultation the expected part is
      // empty, and contains() accepts an empty text in any string, so the test for a non-empty
      // line is what gives that case its meaning.
      bool achou = false;
      for (const auto& l : c.janela.linhas)
        achou |=
            l.cor == edocs::CorLog::Vermelho && !l.texto.isEmpty() && l.texto.contains(k.vermelho);
      EXPECT_TRUE(achou) << c.janela.textoLog().toStdString();
      EXPECT_FALSE(c.janela.marcacoes.isEmpty());
    } else {
      EXPECT_TRUE(c.janela.erros.isEmpty());
      // Without an error the log ends with the manager's own message.
      EXPECT_EQ(c.janela.linhas.last().texto, "Lote em processamento");
    }
  }
}

TEST(CancelamentoNFe, ManagerQueNaoRespondeDeixaANFeAutorizada) {
  REQUIRE_DATABASE();
  Cenario c;
  ASSERT_FALSE(c.chave.empty());
  edocs::ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = c.fake.porta();
  p.grupo = QStringLiteral("G");
  p.usuario = QStringLiteral("u");
  p.senha = QStringLiteral("s");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  // Both limits are 1000, while the script below holds the cancel answer for 3000 ms, so the
  // request gives up first. The scenario's own manager is not used here.
  edocs::ManagerEdoc impaciente(edocs::ConexaoManager::aPartirDe(p), {1000, 1000});
  // A second window over the same session, so its work shows in the columns read through the
  // scenario. It needs its own copy of the selection.
  teste::JanelaEdocTeste janela(c.sessao, impaciente);
  janela.selecao = c.janela.selecao;

  // Only the cancel is delayed. The consultation answers at once with "authorised", which lets the
  // rules settle what became of the unanswered request.
  roteiro(c.fake, r::cancelamento("135240000000099", "ok"), r::autorizada(c.chave), 3000);
  edocs::btnCancelaClick(janela, c.dialogo, {});
  // Back to "A", unlike the cases where the manager did answer and the note stays in "P". This is
  // what allows the second attempt below.
  EXPECT_EQ(c.situacao(), "A");
  EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "coalesce(justificativa_cancelamento, '-')"), "-");
  EXPECT_TRUE(janela.textoLog().contains("O Manager eDoc não respondeu ao pedido de cancelamento"))
      << janela.textoLog().toStdString();
  EXPECT_TRUE(janela.textoLog().contains("A NFe continua Autorizada no Manager eDoc"));
  EXPECT_EQ(janela.erros.size(), 1);

  // The manager is back: the same NF-e is cancelled.
  roteiro(c.fake, r::cancelamento("135240000000100", "Evento registrado e vinculado a NF-e"),
          r::cancelada(c.chave, "135240000000100", "16/01/2024 11:05:00"));
  // Same window and same selection as the failed attempt; only the manager's script has changed,
  // and it now answers without delay.
  edocs::btnCancelaClick(janela, c.dialogo, {});
  EXPECT_EQ(c.situacao(), "C");
  EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "numero_protocolo_cancelamento"), "135240000000100");
}

TEST(CancelamentoNFe, Justificativa) {
  // One character short of the minimum: adding "r" gives 15, the shortest accepted length.
  const QString quinze = QStringLiteral("Nota emitida e");  // 14
  struct Caso {
    QString texto;
    QString mensagem;
  };
  // An empty message means accepted. The limits are tried on both sides: 14 and 256 characters are
  // refused, 15 and 255 pass. The texts with a line break or the delimiter have a valid length, so
  // only their content can refuse them. The last one has 17 characters but 11 without the outer
  // spaces, and is refused as too short, so those spaces do not count.
  const Caso casos[] = {
      {quinze, QStringLiteral("A justificativa deve conter mais de 15 caracteres!")},
      {quinze + QStringLiteral("r"), {}},
      {QString(255, QLatin1Char('a')), {}},
      {QString(256, QLatin1Char('a')),
       QStringLiteral("A justificativa deve conter no máximo 255 caracteres!")},
      {QStringLiteral("Nota emitida\r\ncom erro de valor"),
       QStringLiteral("A justificativa não pode conter quebras de linha!")},
      {QStringLiteral("Nota emitida com erro\nde valor"),
       QStringLiteral("A justificativa não pode conter quebras de linha!")},
      {QStringLiteral("Nota emitida com erro | valor"),
       QStringLiteral("A justificativa não pode conter o caractere \"|\"!")},
      {QStringLiteral("   Nota errada   "),
       QStringLiteral("A justificativa deve conter mais de 15 caracteres!")},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(edocs::validarJustificativa(k.texto, QStringLiteral("|")), k.mensagem)
        << k.texto.toStdString();
}

TEST(CancelamentoNFe, JustificativaRecusadaOuSaidaNaoEnviamNada) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    QString justificativa;
    bool confirmar;
    QStringList erros;
  };
  const Caso casos[] = {
      {"14 caracteres",
       QStringLiteral("Nota emitida e"),
       true,
       {QStringLiteral("A justificativa deve conter mais de 15 caracteres!")}},
      {"quebra de linha",
       QStringLiteral("Nota emitida com\nerro de valor"),
       true,
       {QStringLiteral("A justificativa não pode conter quebras de linha!")}},
      {"saída do diálogo", kJustificativa, false, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Cenario c;
    ASSERT_FALSE(c.chave.empty());
    // The manager is ready to confirm a cancellation, so a note still in "A" comes from the rules
    // stopping and not from the manager's answer.
    roteiro(c.fake, r::cancelamento("1", "ok"), r::cancelada(c.chave, "1", "16/01/2024 11:00:00"));
    c.dialogo.justificativa = k.justificativa;
    c.dialogo.confirmar = k.confirmar;
    c.cancelar();
    // The justification is checked after the dialog returns, and a refusal does not show it again.
    EXPECT_EQ(c.dialogo.vezes, 1);
    // Not even the manager's status is asked for.
    EXPECT_TRUE(c.fake.requisicoes().empty());
    // The move to "P" has to come after the check, or a refused justification would leave the note
    // waiting for a consultation.
    EXPECT_EQ(c.situacao(), "A");
    // Leaving the dialog is no error: the exit case expects an empty list even though its
    // justification is valid.
    EXPECT_EQ(c.janela.erros, k.erros);
    EXPECT_EQ(c.janela.habilitacoes.last(), qMakePair(true, false));
  }
}

TEST(CancelamentoNFe, RecusasDaSelecao) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    std::function<void(Cenario&)> preparar;
    edocs::EntradaCancelamento entrada;
    QStringList avisos, informacoes;
  };
  // Gives each selected note an outgoing note tied to an order that has a return occurrence. A
  // note with id 12 gets sequence 900012. The id is a floating-point value, so it is written with
  // 'f' and no decimals to keep an exponent out of the SQL.
  const auto comOcorrencia = [](Cenario& c) {
    for (const auto& n : c.janela.selecao)
      c.db.exec(QStringLiteral(
                    "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa,"
                    " nota_saida, id_nota_fiscal, sequencial_pedido)"
                    " SELECT 900000 + %1, %2, %1, %1,"
                    " (SELECT min(sequencial_pedido) FROM zorva_ven.boletim_ocorrencia_dev_item)")
                    .arg(n.id_nota_fiscal, 0, 'f', 0)
                    .arg(n.codigo_empresa));
  };
  // Each entry changes a single field and semControle none, so a refusal can be traced to one
  // condition.
  edocs::EntradaCancelamento sigsif, guia, semControle, pagina;
  sigsif.apuracaoSigsifFechada = true;
  guia.guiaRecolhimentoIcms = true;
  pagina.pagina = edocs::PaginaDocumento::CTe;
  const Caso casos[] = {
      {"autorizadas e não autorizadas",
       [](Cenario& c) {
         // Up to 20 notes, so that the selection mixes situations; the test asserts below that it
         // really did.
         c.janela.selecao = c.notas("chave_acesso IS NOT NULL AND situacao IN ('A', 'D', 'C')", 20);
       },
       {},
       {},
       {}},
      {"só notas com ocorrência de devolução",
       [&](Cenario& c) {
         c.janela.selecao = c.notas(kAutorizada, 2);
         comOcorrencia(c);
       },
       {},
       {},
       {}},
      {"selecao vazia",
       [](Cenario& c) { c.janela.selecao.clear(); },
       {},
       {QStringLiteral("Atenção! Selecione uma nota para prosseguir! ")},
       {}},
      {"transmitida em SCAN",
       [](Cenario& c) { c.janela.selecao.first().forma_emissao = 3; },
       {},
       {QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe "
                       "NFe selecionada transmitida em Contigência SCAN ")},
       {}},
      {"apuração SIGSIF fechada",
       [](Cenario&) {},
       sigsif,
       {QStringLiteral("Atenção! Operação não permitida, Data de Abate está fechada na Apuração "
                       "do Mapa de Abate SIGSIF. Caso seja necessário reabra a apuração.!")},
       {}},
      {"guia de recolhimento de ICMS",
       [](Cenario&) {},
       guia,
       {QStringLiteral("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto "
                       "selecionada(s) possui(em) Guia(s) de Recolhimento de ICMS vinculada(s). "
                       "Deverá excluir todas as Guia Recolhimento ICMS Antes de prosseguir com o "
                       "cancelamento.")},
       {}},
      {"sem controle",
       [](Cenario& c) { c.janela.semControle_ = true; },
       {},
       {QStringLiteral("Atenção! \"Não poder ser efetuado o Cancelamento do Documento Fiscal\"! "
                       "Processo sem Controle.")},
       {}},
      {"página de CT-e", [](Cenario&) {}, pagina, {QStringLiteral("Falta Desenvolver!")}, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A new scenario for each case, because the preparation changes the selection or inserts rows.
    Cenario c;
    ASSERT_FALSE(c.chave.empty());
    k.preparar(c);
    c.cancelar(k.entrada);
    // Two cases name notes picked from the database, so their expected messages are completed at
    // run time from the selection.
    QStringList avisos = k.avisos, informacoes = k.informacoes;
    if (std::string(k.nome) == "autorizadas e não autorizadas") {
      QStringList numeros;
      bool autorizada = false;
      for (const auto& n : c.janela.selecao) {
        if (n.situacao != QLatin1String("A"))
          numeros << n.numero_documento.toString();
        else
          autorizada = true;
      }
      // Without both kinds in the selection the case would prove nothing. One note that is not
      // authorised refuses the whole selection, the authorised ones included.
      ASSERT_TRUE(autorizada && !numeros.isEmpty());
      avisos << QStringLiteral("Não é permitido o cancelamento da(s) nota(s) ") +
                    numeros.join(QLatin1Char(',')) +
                    QStringLiteral(
                        " pois somente é permitido o cancelamento de notas fiscais "
                        "Autorizadas! ");
    }
    // Each note is reported on its own, with its number padded to eight digits, 123 becoming
    // 00000123. With every note ruled out, the warning for an empty selection follows.
    if (std::string(k.nome) == "só notas com ocorrência de devolução") {
      for (const auto& n : c.janela.selecao)
        informacoes << QStringLiteral(
                           "Nota fiscal [%1] \ncontem Ocorrencia de Devolução não "
                           "podendo ser cancelada!")
                           .arg(n.numero_documento.toLongLong(), 8, 10, QLatin1Char('0'));
      avisos << QStringLiteral("Atenção! Selecione uma nota para prosseguir! ");
    }
    EXPECT_EQ(c.janela.avisos, avisos);
    EXPECT_EQ(c.janela.informacoes, informacoes);
    // All these refusals come before the confirmation question, and so before the dialog and any
    // request.
    EXPECT_TRUE(c.janela.perguntas.isEmpty());
    EXPECT_EQ(c.dialogo.vezes, 0);
    EXPECT_TRUE(c.fake.requisicoes().empty());
  }
}

TEST(CancelamentoNFe, ProcedimentoRepetidoNaoMudaNada) {
  REQUIRE_DATABASE();
  Cenario c;
  ASSERT_FALSE(c.chave.empty());
  const QString id = QString::number(c.nfe.id_nota_fiscal, 'f', 0);
  // The procedure also acts on the outgoing note linked to the NF-e, so one is created for it to
  // change.
  c.db.exec(
      QStringLiteral("INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida,"
                     " codigo_empresa, nota_saida, id_nota_fiscal) VALUES (990001, %1, 1, %2)")
          .arg(c.nfe.codigo_empresa)
          .arg(id));
  const QString chamada =
      QStringLiteral(
          "SELECT pkg_nota_fiscal.cancelar_nfe(%1, 0, 'Erro na Digitação da Nota Fiscal',"
          " sysdate(), 'D', NULL, NULL)")
          .arg(id);
  // Called directly in SQL, without the manager or the window, to check the procedure by itself.
  ASSERT_TRUE(c.db.exec(chamada));
  const QString depois1 = c.db.scalar(
      QStringLiteral("SELECT n.justificativa_cancelamento || '/' || s.situacao || '/' || n.situacao"
                     " FROM zorva_nfe.nota_fiscal n JOIN zorva_mat.nota_saida s"
                     " ON s.id_nota_fiscal = n.id_nota_fiscal WHERE n.id_nota_fiscal = ") +
      id);
  // The outgoing note is already "C" while the NF-e stays "A": the procedure does not write the
  // NF-e's own cancelled state.
  EXPECT_EQ(depois1, "Erro na Digitação da Nota Fiscal/C/A");
  // The repeated call must succeed and leave the same three values, not fail because the work is
  // already done.
  ASSERT_TRUE(c.db.exec(chamada));
  EXPECT_EQ(c.db.scalar(
                QStringLiteral(
                    "SELECT n.justificativa_cancelamento || '/' || s.situacao || '/' || n.situacao"
                    " FROM zorva_nfe.nota_fiscal n JOIN zorva_mat.nota_saida s"
                    " ON s.id_nota_fiscal = n.id_nota_fiscal WHERE n.id_nota_fiscal = ") +
                id),
            depois1);
  // A document in typing is never cancelled.
  c.db.exec(
      QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = ") +
      id);
  // Goes through the session, whose failure arrives as an exception, and not through the test
  // database helper, whose result is tested as a boolean.
  EXPECT_THROW(c.sessao.exec(chamada), std::exception);
}

TEST(CancelamentoNFe, VerificacoesDaOrdemDeCompra) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const QString empresa =
      c.db.scalar(QStringLiteral("SELECT min(codigo_empresa) FROM zorva_fis.empresa"));
  const QString entidade =
      c.db.scalar(QStringLiteral("SELECT min(id_entidade) FROM zorva_ven.entidade"));
  // Links order 7001 through acerto 1 and lot 1 to an appraisal in situation "A", and gives the
  // order a guide. No rows are made for order 7002, which serves as the negative case.
  ASSERT_TRUE(c.db.exec(
      QStringLiteral(
          "INSERT INTO zorva_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade,"
          " codigo_empresa, data_ordem) VALUES (7001, %1, %2, DATE '2024-01-10');"
          "INSERT INTO zorva_pec.lote_abate VALUES (1, DATE '2024-01-11');"
          "INSERT INTO zorva_pec.acerto VALUES (1, 7001);"
          "INSERT INTO zorva_pec.acerto_lote VALUES (1, 1);"
          "INSERT INTO zorva_pcp.sigsif_apuracao_abate VALUES (1, DATE '2024-01-11', 'A', NULL);"
          "INSERT INTO zorva_pcp.sigsif_apuracao_abate_lote VALUES (1, 1);"
          "INSERT INTO zorva_pec.ordem_compra_guia_rec_icms (id_ordem_compra_gado, numero_guia)"
          " VALUES (7001, '123');")
          .arg(entidade, empresa)));
  data::Session& s = c.sessao;
  // An open appraisal does not lock the order; a closed one does.
  EXPECT_FALSE(edocs::apuracaoSigsifFechada(s, 7001));
  // Situation and closing date change together; the links to the order stay as they were, so the
  // new result comes from the closing alone.
  c.db.exec(QStringLiteral(
      "UPDATE zorva_pcp.sigsif_apuracao_abate SET situacao = 'F', fechamento_data = sysdate()"));
  EXPECT_TRUE(edocs::apuracaoSigsifFechada(s, 7001));
  EXPECT_FALSE(edocs::apuracaoSigsifFechada(s, 7002));
  // The guide counts only where the company asks for guides.
  EXPECT_FALSE(edocs::existeGuiaRecolhimentoICMS(s, 7001, empresa.toInt()));
  // The guide has existed since the first inserts; this parameter row is the only thing that turns
  // the answer from false to true.
  c.db.exec(QStringLiteral("INSERT INTO zorva_pec.parametro_ordem_compra_gado VALUES (%1, 1)")
                .arg(empresa));
  EXPECT_TRUE(edocs::existeGuiaRecolhimentoICMS(s, 7001, empresa.toInt()));
  EXPECT_FALSE(edocs::existeGuiaRecolhimentoICMS(s, 7002, empresa.toInt()));
}

// A cancel answered with an HTML page, garbage or nothing is a failure of the request,
// not a cancellation waiting for its consultation: the red line names the request, the
// error box shows, the cancel procedure's work is rolled back and the NF-e stays in "P"
// for the next consultation; nothing is recorded as cancelled.
TEST(CancelamentoNFe, RespostaQueNaoEDeCancelamentoEFalha) {
  REQUIRE_DATABASE();
  const struct {
    const char* nome;
    // A std::string with an explicit length, because the garbage case contains a zero byte that
    // would cut a plain C string short.
    std::string corpo;
  } casos[] = {
      {"página html", "<html><body>Manager eDoc - Login</body></html>"},
      {"lixo", std::string("\x02\xff\x00\x13|\x7f", 6)},
      {"vazia", ""},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    Cenario c;
    ASSERT_FALSE(c.chave.empty());
    // The consultation would confirm the cancellation, so these cases show that an invalid answer
    // to the request is enough to prevent the commit.
    roteiro(c.fake, k.corpo, r::cancelada(c.chave, "135240000000099", "16/01/2024 11:00:00"));
    c.cancelar();
    EXPECT_TRUE(c.pediuCancelamento());
    EXPECT_EQ(c.situacao(), "P");
    EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "coalesce(justificativa_cancelamento, '-')"), "-");
    EXPECT_EQ(c.coluna(c.nfe.id_nota_fiscal, "coalesce(numero_protocolo_cancelamento, '-')"), "-");
    EXPECT_FALSE(c.janela.passos.contains("cancelarSupplierPay"));
    EXPECT_EQ(c.janela.erros,
              QStringList{QStringLiteral(
                  "Ocorreu um erro durante o cancelamento da NFe.\nVerifique a mensagem "
                  "destacada em vermelho no campo \"Progresso\" !")});
    bool nomeado = false;
    // The red line must name the request that failed, so a general error text would not do.
    for (const auto& l : c.janela.linhas)
      nomeado |=
          l.cor == edocs::CorLog::Vermelho &&
          l.texto.startsWith(QStringLiteral("O Manager eDoc devolveu uma resposta inválida a POST "
                                            "/ManagerAPIWeb/nfe/cancela: "));
    EXPECT_TRUE(nomeado) << c.janela.textoLog().toStdString();
    // Green marks the success line of a confirmed cancellation, so not one may appear here.
    for (const auto& l : c.janela.linhas)
      EXPECT_NE(l.cor, edocs::CorLog::Verde) << l.texto.toStdString();
  }
}
