// The NFS-e rules: the RPS text of a service invoice in both layouts, the amount in words,
// the checks made before a run, the send with its answers (authorised, existing RPS,
// pending, garbage, a time-out), the resolve, the discard and the e-mail.
#include <gtest/gtest.h>

#include "edocs/rules/PreferenciasEdoc.h"

#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/nfse/Tx2NFSe.h"
#include "tests/edocs_other/nfse/CenarioNFSe.h"

using teste::CenarioNFSe;

namespace {

const std::string kTipo = "text/plain; charset=utf-8";

// The names of the TX2 lines ("NAME=VALUE") and the command lines, in order.
QStringList nomes(const QStringList& texto) {
  QStringList l;
  for (const QString& linha : texto) l << linha.section(u'=', 0, 0);
  return l;
}

QString valor(const QStringList& texto, const QString& nome) {
  for (const QString& linha : texto)
    if (linha.startsWith(nome + u'=')) return linha.mid(nome.size() + 1);
  return QStringLiteral("<ausente>");
}

QStringList lote(const fake::Requisicao& r) {
  return QString::fromStdString(
             fake::respostas::decodificar(fake::respostas::campo(r.corpo, "arquivo")))
      .split(QStringLiteral("\r\n"));
}

}  // namespace

TEST(NFSe, ValorPorExtenso) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  const struct {
    const char* valor;
    const char* texto;
  } casos[] = {
      {"0", "zero reais"},
      {"0.01", "um centavo"},
      {"0.5", "cinquenta centavos"},
      {"1", "um real"},
      {"1.01", "um real e um centavo"},
      {"2.999", "três reais"},
      {"15.75", "quinze reais e setenta e cinco centavos"},
      {"100", "cem reais"},
      {"101", "cento e um reais"},
      {"110", "cento e dez reais"},
      {"999", "novecentos e noventa e nove reais"},
      {"1000", "mil reais"},
      {"1001", "mil e um reais"},
      {"1100", "mil e cem reais"},
      {"1850", "mil oitocentos e cinquenta reais"},
      {"2020", "dois mil e vinte reais"},
      {"1234.56", "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
      {"1234567.89",
       "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta e "
       "nove centavos"},
      {"100100000000", "cem bilhões e cem milhões de reais"},
      {"21000", "vinte e um mil reais"},
      {"100000", "cem mil reais"},
      {"1000000", "um milhão de reais"},
      {"2000000", "dois milhões de reais"},
      {"1500000", "um milhão e quinhentos mil reais"},
      {"2000100", "dois milhões e cem reais"},
      {"1000001.10", "um milhão e um reais e dez centavos"},
      {"3000000000", "três bilhões de reais"},
      {"-12", "menos doze reais"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.valor);
    EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT zorva.extenso(%1)").arg(QLatin1String(k.valor))),
              QString::fromUtf8(k.texto));
  }
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT coalesce(zorva.extenso(NULL), 'nulo')")),
            QStringLiteral("nulo"));
  // Beyond what a title holds: refused, never written wrong.
  EXPECT_THROW(c.sessao.exec(QStringLiteral("SELECT zorva.extenso(1000000000000000)")),
               std::exception);
}

// The printer line: a preference of 1 gives way to the manager's default printer chosen
// in the combo; any other value in use sends its printer all the same.
TEST(NFSe, LinhaDaImpressora) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  edocs::PreferenciaImpressao p = edocs::carregarPreferenciaImpressao(c.sessao);
  p.utiliza = true;
  p.impressora = QStringLiteral("HP-EXPEDICAO");
  edocs::gravarPreferenciaImpressao(c.sessao, p);
  const struct {
    int utiliza;
    bool padrao;  // "Impressora Padrão eDoc" chosen in the combo
    QStringList linha;
  } casos[] = {
      {0, false, {}},
      {0, true, {}},
      {1, false, {QStringLiteral("IMPRESSORA=HP-EXPEDICAO")}},
      {1, true, {}},
      {2, false, {QStringLiteral("IMPRESSORA=HP-EXPEDICAO")}},
      {2, true, {QStringLiteral("IMPRESSORA=HP-EXPEDICAO")}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(testing::Message() << k.utiliza << " " << k.padrao);
    c.db.exec(QStringLiteral("UPDATE zorva.usuario_preferencias SET utiliza_impressao_edoc = %1")
                  .arg(k.utiliza));
    EXPECT_EQ(nfse::linhaImpressoraNFSe(c.sessao, k.padrao), k.linha);
  }
}

TEST(NFSe, TextoDoRpsPadrao) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  const QStringList t = nfse::gerarTextoNFSe(c.sessao, 96001, QStringLiteral("Goiânia"), true);
  EXPECT_EQ(nomes(t), (QStringList{"INCLUIRRPS",
                                   "NumeroRps",
                                   "SerieRps",
                                   "DataEmissao",
                                   "TipoTributacao",
                                   "CodigoCidadePrestacao",
                                   "RazaoSocialTomador",
                                   "EnderecoTomador",
                                   "NumeroTomador",
                                   "DescricaoCidadeTomador",
                                   "CodigoCidadeTomador",
                                   "UfTomador",
                                   "PaisTomador",
                                   "TelefoneTomador",
                                   "CepTomador",
                                   "BairroTomador",
                                   "CpfCnpjTomador",
                                   "InscricaoMunicipalPrestador",
                                   "razaoSocialPrestador",
                                   "CodigoTributacaoMunicipio",
                                   "InscricaoMunicipalTomador",
                                   "ValorPis",
                                   "ValorCofins",
                                   "ValorCsll",
                                   "ValorIr",
                                   "ValorInss",
                                   "QuantidadeServicos",
                                   "DiscriminacaoServico",
                                   "ValorUnitarioServico",
                                   "AliquotaISS",
                                   "IssRetido",
                                   "idIntegracao",
                                   "dadosimpressao",
                                   "EmailDestinatario",
                                   "Assunto",
                                   "Texto",
                                   "SALVARRPS"}));
  EXPECT_EQ(valor(t, "NumeroRps"), "301");
  EXPECT_EQ(valor(t, "DataEmissao"), "10/03/2026");
  EXPECT_EQ(valor(t, "TipoTributacao"), "6");
  EXPECT_EQ(valor(t, "InscricaoMunicipalPrestador"), "555555");  // test environment
  EXPECT_EQ(valor(t, "InscricaoMunicipalTomador"), "7654321");
  // Each item's tax rounded before the sum: 7.80 + 4.225 → 4.23.
  EXPECT_EQ(valor(t, "ValorPis"), "12.03");
  EXPECT_EQ(valor(t, "ValorCofins"), "55.50");
  EXPECT_EQ(valor(t, "ValorCsll"), "18.50");
  EXPECT_EQ(valor(t, "ValorIr"), "27.75");
  EXPECT_EQ(valor(t, "ValorInss"), "0.00");
  EXPECT_EQ(valor(t, "QuantidadeServicos"), "11");
  EXPECT_EQ(valor(t, "ValorUnitarioServico"), "650");
  EXPECT_EQ(valor(t, "AliquotaISS"), "5");
  EXPECT_EQ(valor(t, "IssRetido"), "2");
  EXPECT_EQ(valor(t, "idIntegracao"), "96001");
  EXPECT_EQ(valor(t, "dadosimpressao"),
            QStringLiteral("NumeroFatura=301-1|ValorTotalLiquido=1850.00|DataVencimentoFatura="
                           "09/04/2026|PrestacaoServ=xxxxx|ValorExtenso=mil oitocentos e "
                           "cinquenta reais|EndCobranca=Av. Anhanguera, 5500 - Setor Central - "
                           "Goiânia/GO|Observacao=Serviço prestado na fazenda do tomador."));
  EXPECT_EQ(valor(t, "EmailDestinatario"), "contasapagar@cliente-servicos.com.br");
  EXPECT_EQ(valor(t, "Assunto"), "NOTA FISCAL DE SERVICO ELETRONICA : 301");
  // Stored as the invoice's TX2.
  EXPECT_EQ(c.coluna(96001, "arquivo_tx2"), t.join(QStringLiteral("\r\n")));

  // Several titles: "Parcelado" and their sum; production: the company's registration; a
  // second billing address of the carrier goes as a blind copy; the user's printer.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.parametros SET identificacao_ambiente_nfe = 1 WHERE codigo_empresa = 1;"
      "INSERT INTO zorva.usuario_preferencias (id_usuario_preferencias, usuario, "
      "  utiliza_impressao_edoc, impressora) VALUES (9601, zorva.usuario(), 1, 'Laser Fiscal');")));
  const QStringList p = nfse::gerarTextoNFSe(c.sessao, 96002, QStringLiteral("Goiânia"), false);
  EXPECT_EQ(valor(p, "InscricaoMunicipalPrestador"), "1234567");
  EXPECT_TRUE(valor(p, "dadosimpressao")
                  .startsWith(QStringLiteral("NumeroFatura=302-3|ValorTotalLiquido=4200.00|"
                                             "DataVencimentoFatura=Parcelado|PrestacaoServ=xxxxx|"
                                             "ValorExtenso=quatro mil e duzentos reais|")))
      << valor(p, "dadosimpressao").toStdString();
  EXPECT_EQ(valor(p, "IMPRESSORA"), "Laser Fiscal");
  EXPECT_EQ(valor(p, "ValorInss"), "462.00");
  // The manager's default printer chosen: no printer line.
  EXPECT_EQ(
      valor(nfse::gerarTextoNFSe(c.sessao, 96002, QStringLiteral("Goiânia"), true), "IMPRESSORA"),
      "<ausente>");
}

// TAMBARU (stored in any case): the alternate keys, bills only with more than one title,
// one service group per item.
TEST(NFSe, TextoDoRpsDeTambaru) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  ASSERT_TRUE(c.db.exec(
      QStringLiteral("UPDATE zorva_fis.empresa SET cidade = 'Tambaru' WHERE codigo_empresa = 1")));
  EXPECT_TRUE(nfse::cidadeTambaru(QStringLiteral(" Tambaru ")));
  const QStringList um = nfse::gerarTextoNFSe(c.sessao, 96001, QStringLiteral("Tambaru"), true);
  EXPECT_EQ(valor(um, "NumeroRps"), "<ausente>");
  EXPECT_EQ(valor(um, "Numerort"), "301");
  EXPECT_EQ(valor(um, "TributadoNoMunicipio"), "True");
  EXPECT_EQ(valor(um, "EmailTomador"), "financeiro@serraazul.com.br");
  EXPECT_EQ(valor(um, "tppessoa"), "J");
  EXPECT_EQ(um.count(QStringLiteral("INCLUIRFATURA")), 0);
  EXPECT_EQ(um.count(QStringLiteral("INCLUIRSERVICO")), 2);
  EXPECT_EQ(um.indexOf(QStringLiteral("SALVARRPS")),
            um.indexOf(QStringLiteral("INCLUIRSERVICO")) - 1);
  EXPECT_EQ(valor(um, "ImpostoRetido"), "<ausente>");

  const QStringList tres = nfse::gerarTextoNFSe(c.sessao, 96002, QStringLiteral("TAMBARU"), true);
  EXPECT_EQ(tres.count(QStringLiteral("INCLUIRFATURA")), 3);
  const int f = tres.indexOf(QStringLiteral("INCLUIRFATURA"));
  EXPECT_EQ(tres.mid(f, 5),
            (QStringList{"INCLUIRFATURA", "NumFatura=302-1", "VencimentoFatura=09/04/2026",
                         "ValorFatura=1400.00", "SALVARFATURA"}));
  const int s = tres.indexOf(QStringLiteral("INCLUIRSERVICO"));
  EXPECT_EQ(tres.mid(s, 7),
            (QStringList{"INCLUIRSERVICO", "Quantidade=35",
                         "Descricao=Assistência veterinária ao rebanho", "Codatividade=0501",
                         "ValorUnitario=120", "Aliquota=2", "SALVARSERVICO"}));
  // The e-mail lines close the text.
  EXPECT_EQ(
      tres.last(),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal de Serviço Eletrônica "));
}

// What the page checks before a run: the clerk's right to change invoices, the selection
// of a send or a resolve by the situations the database holds now, and that of the
// e-mails by the situations the page read.
TEST(NFSe, VerificacoesAntesDasExecucoes) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  using nfse::OperacaoNFSe;
  const auto aviso = [](const char* t) { return edocs::Recusa::aviso(QString::fromUtf8(t)); };
  const edocs::Verificacao ok;
  const char* emDigitacao =
      "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso "
      "tenha NFe em Processamento.";
  const char* emProcessamento =
      "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar "
      "caso tenha NFe em Digitação.";
  // 96002 is in processing in the database; the page's row still says typing.
  const QList<edocs::NFeSelecionada> lidas = c.ler({96001, 96002, 96003});
  ASSERT_EQ(lidas.size(), 3);
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 96002")));
  const edocs::NFeSelecionada &d = lidas[0], &p = lidas[1], &a = lidas[2];
  const QList<edocs::NFeSelecionada> cinquenta(50, d), cinquentaEUma(51, d);
  const struct {
    const char* nome;
    OperacaoNFSe operacao;
    QList<edocs::NFeSelecionada> selecao;
    edocs::Verificacao esperada;
  } casos[] = {
      {"send, none",
       OperacaoNFSe::Envio,
       {},
       aviso("Atenção! Selecione uma nota para prosseguir! ")},
      {"send, in typing", OperacaoNFSe::Envio, {d}, ok},
      {"send, fifty", OperacaoNFSe::Envio, cinquenta, ok},
      {"send, fifty-one", OperacaoNFSe::Envio, cinquentaEUma,
       aviso("Atenção! Envio não permitido, selecione no máximo 50 NFe´s")},
      {"send, one authorised", OperacaoNFSe::Envio, {d, a}, aviso(emDigitacao)},
      {"send, in processing since the page read it", OperacaoNFSe::Envio, {p}, aviso(emDigitacao)},
      {"resolve, none",
       OperacaoNFSe::Resolve,
       {},
       aviso("Atenção! Selecione uma nota para prosseguir! ")},
      {"resolve, in processing", OperacaoNFSe::Resolve, {p}, ok},
      {"resolve, fifty-one in processing", OperacaoNFSe::Resolve,
       QList<edocs::NFeSelecionada>(51, p), ok},
      {"resolve, in typing", OperacaoNFSe::Resolve, {p, d}, aviso(emProcessamento)},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    EXPECT_EQ(nfse::validarSelecaoEnvioNFSe(c.sessao, k.selecao, k.operacao), k.esperada);
  }

  // The e-mails: the situations as the page read them (96002's row says typing).
  edocs::NFeSelecionada cancelada = d;
  cancelada.situacao = QStringLiteral("C");
  const char* soAutorizadas =
      " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
      "NFSes Autorizadas ou Canceladas! ";
  const struct {
    const char* nome;
    QList<edocs::NFeSelecionada> selecao;
    edocs::Verificacao esperada;
  } emails[] = {
      {"authorised", {a}, ok},
      {"cancelled", {cancelada, a}, ok},
      {"one in typing",
       {d, a},
       edocs::Recusa::aviso(QStringLiteral("Para a(s) NFSe(s) 301") +
                            QString::fromUtf8(soAutorizadas))},
      {"two in typing",
       {d, a, p},
       edocs::Recusa::aviso(QStringLiteral("Para a(s) NFSe(s) 301,302") +
                            QString::fromUtf8(soAutorizadas))},
      {"none", {}, aviso("Atenção! Selecione uma NFS-e para prosseguir! ")},
  };
  for (const auto& k : emails) {
    SCOPED_TRACE(k.nome);
    EXPECT_EQ(nfse::verificaSelecaoReenviarEmailNFSe(k.selecao), k.esperada);
  }

  // A clerk who may only view invoices; the window the session was on stays its current one.
  EXPECT_EQ(nfse::verificaDireitoAlteracaoNFSe(c.sessao), ok);
  for (int noUpdate : {1, 0}) {
    SCOPED_TRACE(noUpdate);
    ASSERT_TRUE(c.db.exec(
        QStringLiteral("DELETE FROM zorva.usuario_form_direito WHERE form = 'TF_NOTASENTRADA';"
                       "INSERT INTO zorva.usuario_form_direito (usuario, form, no_insert,"
                       " no_update, no_delete) VALUES (zorva.usuario(), 'TF_NOTASENTRADA', 0, %1,"
                       " 1)")
            .arg(noUpdate)));
    c.sessao.exec(QStringLiteral("SELECT pkg_zorva.set_form('TF_EDOC')"));
    EXPECT_EQ(
        nfse::verificaDireitoAlteracaoNFSe(c.sessao),
        noUpdate ? edocs::Verificacao(edocs::Recusa::aviso(edocs::recusaSomenteConsulta())) : ok);
    EXPECT_EQ(c.sessao.exec(QStringLiteral("SELECT pkg_zorva.get_form()")).text(0, 0), "TF_EDOC");
  }
  // A check changes nothing.
  EXPECT_EQ(c.coluna(96001, "situacao"), "D");
  EXPECT_EQ(c.coluna(96002, "situacao"), "P");
  EXPECT_TRUE(c.fake.requisicoes().empty());
}

// Sent to the manager that registers and authorises: both invoices authorised, the batch
// and the resolve as the manager takes them, the key dialog on each invoice, and both
// handed back for the bank-slip step.
TEST(NFSe, EnvioAutorizado) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  c.fake.simularManager();
  const nfse::EnvioNFSe r = c.envia({96001, 96002});
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(96001, "situacao"), "A");
  EXPECT_EQ(c.coluna(96002, "situacao"), "A");
  EXPECT_FALSE(c.coluna(96001, "numero_protocolo").isEmpty());
  EXPECT_FALSE(c.coluna(96001, "data_autorizacao").isEmpty());
  EXPECT_EQ(c.janela.chaves, (QStringList{"301", "302"}));
  EXPECT_TRUE(r.concluido);
  EXPECT_EQ(CenarioNFSe::ids(r.processadas), (QList<double>{96001, 96002}));
  EXPECT_TRUE(c.janela.marcacoes.isEmpty());  // no line failed
  EXPECT_EQ(c.edoc.limpezas, 1);
  ASSERT_FALSE(c.edoc.linhas.isEmpty());
  EXPECT_EQ(c.edoc.linhas.first().texto, "Montando lote de envio NFSe...");
  EXPECT_EQ(c.edoc.linhas.last().texto, QString());
  const auto envios = c.pedidos("envia");
  ASSERT_EQ(envios.size(), 1u);
  const QStringList l = lote(envios[0]);
  EXPECT_EQ(l.mid(0, 4),
            (QStringList{"formato=tx2", "padrao=TecnoNFSe", "nomecidade=Goiânia", "INCLUIRRPS"}));
  EXPECT_EQ(l.count(QStringLiteral("INCLUIRRPS")), 2);
  const auto resolves = c.pedidos("resolve");
  ASSERT_EQ(resolves.size(), 2u);
  EXPECT_EQ(resolves[0].corpo.rfind("NomeCidade=TambaruSP&Handle=", 0), 0u);
  QStringList verdes;
  for (const auto& x : c.edoc.linhas)
    if (x.cor == edocs::CorLog::Verde) verdes << x.texto;
  EXPECT_EQ(verdes, (QStringList{"NFS-e: 301 : NFS-e autorizada pela prefeitura",
                                 "NFS-e: 302 : NFS-e autorizada pela prefeitura"}));

  // Sent again: the manager has the RPS; its consultation by number and series answers.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = 96001")));
  c.fake.limpar();
  EXPECT_EQ(CenarioNFSe::ids(c.envia({96001}).processadas), QList<double>{96001});
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(96001, "situacao"), "A");
  EXPECT_TRUE(c.pedidos("resolve").empty());
  const auto consultas = c.pedidos("consulta");
  ASSERT_EQ(consultas.size(), 1u);
  EXPECT_NE(
      consultas[0].alvo.find("&Visao=TspdNFSe&Filtro=cnpj=12345678000190+and+nrps=301+and+serie=1"),
      std::string::npos);
}

// An invoice whose RPS cannot be written (no outgoing note) is not sent and goes back to
// typing; the others of the batch go on, and only they go to the bank-slip step.
TEST(NFSe, RpsSemNotaDeSaidaFicaForaDoLote) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  c.fake.simularManager();
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET sequencial_nota = NULL WHERE id_nota_fiscal = 96001")));
  const nfse::EnvioNFSe r = c.envia({96001, 96002});
  EXPECT_EQ(c.vermelhas(), QStringList{"A NFSe 96001 não tem os dados do RPS: verifique a nota de "
                                       "saída e a cidade da empresa."});
  EXPECT_EQ(c.coluna(96001, "situacao"), "D");
  EXPECT_EQ(c.coluna(96002, "situacao"), "A");
  const auto envios = c.pedidos("envia");
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(lote(envios[0]).count(QStringLiteral("INCLUIRRPS")), 1);
  EXPECT_EQ(c.janela.chaves, QStringList{"302"});
  EXPECT_TRUE(r.concluido);
  EXPECT_EQ(CenarioNFSe::ids(r.processadas), QList<double>{96002});

  // None left: nothing is sent, and the selection is handed on as it was.
  c.fake.limpar();
  const nfse::EnvioNFSe nenhuma = c.envia({96001});
  EXPECT_TRUE(c.pedidos("envia").empty());
  EXPECT_EQ(c.coluna(96001, "situacao"), "D");
  EXPECT_TRUE(nenhuma.concluido);
  EXPECT_EQ(CenarioNFSe::ids(nenhuma.processadas), QList<double>{96001});
}

// TAMBARU's batch names no TecnoNFSe standard.
TEST(NFSe, LoteDeTambaru) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  c.fake.simularManager();
  ASSERT_TRUE(c.db.exec(
      QStringLiteral("UPDATE zorva_fis.empresa SET cidade = 'TAMBARU' WHERE codigo_empresa = 1")));
  c.parametros.cidade = QStringLiteral("TAMBARU");
  c.envia({96001});
  EXPECT_EQ(c.vermelhas(), QStringList());
  const auto envios = c.pedidos("envia");
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(lote(envios[0]).mid(0, 3),
            (QStringList{"formato=tx2", "nomecidade=TAMBARU", "INCLUIRRPS"}));
  EXPECT_EQ(c.coluna(96001, "situacao"), "A");
}

// Answers that cannot be applied: the invoice stays in processing, a red line says why, and
// nothing else is asked of the manager. A failed answer line has the rows ticked again and
// the run ends; a failed post stops the run, and nothing follows it.
TEST(NFSe, RespostasDoEnvioQueNaoSeAplicam) {
  REQUIRE_DATABASE();
  const struct {
    const char* nome;
    fake::Resposta envio;
    const char* consulta;  // the consultation by handle, when asked
    const char* vermelha;  // the start of the red line
    size_t resolves;
    bool daLinha;          // the failure is one answer line's
    const char* fim = "";  // the end of the red line
  } casos[] = {
      {"garbage",
       {200, kTipo, "<html>Service Unavailable</html>"},
       nullptr,
       "O Manager eDoc devolveu ao envio uma resposta sem o handle da NFSe",
       0,
       true,
       "; a NFSe 301 fica em processamento até ser resolvida."},
      {"a proxy's HTML page",
       {502, "text/html", "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n</html>"},
       nullptr,
       "",
       0,
       false},
      {"no handle before the delimiter",
       {200, kTipo, "|RPS registrado"},
       nullptr,
       "O Manager eDoc devolveu ao envio uma resposta sem o handle da NFSe: \"|RPS registrado\"",
       0,
       true,
       "; a NFSe 301 fica em processamento até ser resolvida."},
      {"exception",
       {200, kTipo, "EXCEPTION|EspdManNFSeInvalida|Tomador sem CNPJ"},
       nullptr,
       "EspdManNFSeInvalida Tomador sem CNPJ",
       0,
       true},
      {"time-out", {200, kTipo, "77|RPS registrado", 1500}, nullptr, "", 0, false},
      {"another invoice",
       {200, kTipo, "77|RPS registrado"},
       "P1|96003|Autorizada|AUTORIZADA|N|||10/03/2026 10:00:00|303|1|",
       "O Manager eDoc respondeu sobre a NFSe de código de integração \"96003\"",
       1,
       true,
       "; a NFSe 301 fica em processamento até ser resolvida."},
      {"consultation garbage",
       {200, kTipo, "77|RPS registrado"},
       "Nenhum registro encontrado",
       "O Manager eDoc devolveu uma resposta que não é uma consulta de NFSe",
       1,
       true,
       "; a NFSe 301 fica em processamento até ser resolvida."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioNFSe c;
    c.fake.quando("POST", "/ManagerAPIWeb/nfse/envia", k.envio);
    c.fake.quando("POST", "/ManagerAPIWeb/nfse/resolve", {200, kTipo, "OK"});
    if (k.consulta) c.fake.quando("GET", "/ManagerAPIWeb/nfse/consulta", {200, kTipo, k.consulta});
    const nfse::EnvioNFSe r = c.envia({96001});
    const QStringList v = c.vermelhas();
    ASSERT_EQ(v.size(), 1) << c.edoc.textoLog().toStdString();
    EXPECT_TRUE(v[0].startsWith(QString::fromUtf8(k.vermelha))) << v[0].toStdString();
    EXPECT_TRUE(v[0].endsWith(QString::fromUtf8(k.fim))) << v[0].toStdString();
    EXPECT_FALSE(v[0].contains(QStringLiteral("nada foi alterado"))) << v[0].toStdString();
    EXPECT_EQ(c.coluna(96001, "situacao"), "P");
    EXPECT_EQ(c.coluna(96003, "situacao"), "A");
    EXPECT_EQ(c.pedidos("resolve").size(), k.resolves);
    EXPECT_EQ(r.concluido, k.daLinha);
    EXPECT_EQ(c.janela.marcacoes.size(), k.daLinha ? 1 : 0);
    if (k.daLinha) {
      EXPECT_EQ(CenarioNFSe::ids(c.janela.marcacoes[0]), QList<double>{96001});
    }
  }
}

// A consultation the manager still calls pending: the RPS is discarded at the manager and
// the invoice goes back to typing; "AUTORIZADA" authorises with the line's protocol and date.
TEST(NFSe, PendenteDescartadoEAutorizadaAplicada) {
  REQUIRE_DATABASE();
  {
    CenarioNFSe c;
    c.fake.quando("POST", "/ManagerAPIWeb/nfse/envia", {200, kTipo, "77|RPS registrado"});
    c.fake.quando("POST", "/ManagerAPIWeb/nfse/resolve", {200, kTipo, "OK"});
    c.fake.quando("GET", "/ManagerAPIWeb/nfse/consulta?limite=1&Campos=handle", {200, kTipo, "77"});
    c.fake.quando("GET", "/ManagerAPIWeb/nfse/consulta",
                  {200, kTipo, "|96001|Aguardando processamento|PENDENTE|N||||301|1|"});
    c.fake.quando("POST", "/ManagerAPIWeb/nfse/descarta", {200, kTipo, "OK"});
    c.envia({96001});
    EXPECT_EQ(c.vermelhas().size(), 1);  // the answer's line: in red for D
    EXPECT_EQ(c.coluna(96001, "situacao"), "D");
    const auto descartes = c.pedidos("descarta");
    ASSERT_EQ(descartes.size(), 1u);
    EXPECT_EQ(descartes[0].corpo, "NomeCidade=Tambaru&handle=77");
  }
  {
    CenarioNFSe c;
    ASSERT_TRUE(c.db.exec(QStringLiteral(
        "UPDATE zorva_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 96001")));
    c.fake.quando(
        "GET", "/ManagerAPIWeb/nfse/consulta",
        {200, kTipo, "PROT-9|96001|Autorizada|AUTORIZADA|S|a@b.com||11/03/2026 14:05:09|301|1|"});
    EXPECT_TRUE(c.resolve({96001}));
    EXPECT_EQ(c.vermelhas(), QStringList());
    EXPECT_EQ(c.coluna(96001, "situacao"), "A");
    EXPECT_EQ(c.coluna(96001, "numero_protocolo"), "PROT-9");
    EXPECT_EQ(c.coluna(96001, "to_char(data_autorizacao, 'DD/MM/YYYY HH24:MI:SS')"),
              "11/03/2026 14:05:09");
    const auto consultas = c.pedidos("consulta");
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_NE(consultas[0].alvo.find("&visao=TspdNFSe&Filtro=idintegracao=96001"),
              std::string::npos);
  }
}

// Neither consultation finds the RPS: back to typing; a discard whose handle the manager
// does not have fails with the system's own message.
TEST(NFSe, ResolveNaoLocalizadaEDescarteSemHandle) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  c.fake.simularManager();
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'P' WHERE id_nota_fiscal = 96002")));
  EXPECT_TRUE(c.resolve({96002}));
  EXPECT_EQ(c.coluna(96002, "situacao"), "D");
  EXPECT_EQ(c.edoc.limpezas, 1);
  EXPECT_EQ(c.edoc.textoLog(),
            QStringLiteral("Resolvendo...\nNFSe 302\nConsultando primeira tentativa...\n  NFSe não "
                           "localizada...\nConsultando segunda tentativa......\n  NFSe não "
                           "localizada, envie-a novamente...\n"));
  EXPECT_TRUE(c.janela.marcacoes.isEmpty());
  try {
    nfse::descartarNFSe(c.execucao(), c.parametros.cnpj, 96002);
    ADD_FAILURE() << "discarded";
  } catch (const std::exception& e) {
    EXPECT_EQ(edocs::mensagemErro(e),
              QStringLiteral("Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada no "
                             "Manager e-Doc! CNPJ 12345678000190Código Integração: 96002"));
  }
}

// The e-mails of the selection, the buttons disabled around them; one the manager cannot
// find gives the buttons back at once and the others go on.
TEST(NFSe, Email) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  c.fake.simularManager();
  // Sent and authorised first, so that the manager has its handle.
  c.envia({96001});
  ASSERT_EQ(c.coluna(96001, "situacao"), "A");
  c.fake.limpar();
  nfse::gerenciaEnvioemailsNFSe(c.execucao(), c.janela, c.parametros, c.ler({96001}));
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.janela.habilitacoes, (QList<QPair<bool, bool>>{{false, false}, {true, false}}));
  const auto emails = c.pedidos("email");
  ASSERT_EQ(emails.size(), 1u);
  const std::string form = fake::respostas::decodificar(emails[0].corpo);
  EXPECT_EQ(fake::respostas::campo(form, "EmailTomador"), "contasapagar@cliente-servicos.com.br");
  EXPECT_EQ(fake::respostas::campo(form, "NomeCidade"), "Goiânia");
  EXPECT_EQ(fake::respostas::campo(form, "Assunto"), "Envio de Nota de Serviço Eletronica - 301");
  EXPECT_EQ(c.edoc.linhas.last().texto.toStdString(),
            "E-mail enviado para contasapagar@cliente-servicos.com.br! Nota: 301 ! Destinatário :" +
                c.coluna(96001, "nome_dest").toStdString());
  EXPECT_EQ(c.edoc.linhas.last().cor, edocs::CorLog::Verde);

  // 96002 was never sent: its handle is not found, the buttons come back with the
  // form-printing ones, and 96001's e-mail still goes.
  c.fake.limpar();
  c.janela.habilitacoes.clear();
  c.edoc.limparLog();
  nfse::gerenciaEnvioemailsNFSe(c.execucao(), c.janela, c.parametros, c.ler({96002, 96001}));
  EXPECT_EQ(c.vermelhas(),
            QStringList{"NFSe não encontrada no Manager e-Doc! CNPJ 12345678000190Código "
                        "Integração: 96002"});
  EXPECT_EQ(c.janela.habilitacoes,
            (QList<QPair<bool, bool>>{{false, false}, {true, true}, {true, false}}));
  EXPECT_EQ(c.pedidos("email").size(), 1u);

  // An addressee without billing e-mails: the message and no request.
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("DELETE FROM zorva_ven.entidade_email WHERE tipo_mail = 'FA'")));
  c.fake.limpar();
  nfse::enviarEmailNFSe(c.execucao(), c.janela, c.parametros, 96001, QStringLiteral("Cliente X"),
                        QStringLiteral("301"), c.ler({96001}).first().id_entidade_dest);
  EXPECT_EQ(c.vermelhas().last(),
            "Não existe email cadastrado para destinatário: Cliente X, nota :301");
  EXPECT_TRUE(c.pedidos("email").empty());
}
