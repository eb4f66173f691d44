// The voiding of number ranges: the manager's answer rule, the entry checks with the
// ranges already voided, the request's bytes and the stored range against the fake
// manager, and the NF-e dialog offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include "tests/edocs/CenarioEdoc.h"
#include "edocs/manager/ErrosManager.h"
#include "tests/support/FalhaInjetada.h"
#include "edocs/rules/InutilizacaoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/U_Inutilizacao_CTe.h"
#include "edocs/windows/U_Inutilizacao_eDoc.h"
#include "platform/widgets/Dialogs.h"

using teste::CenarioEdoc;

namespace {

namespace r = fake::respostas;

// Follows the voiding of a number range from the inside out: reading the manager's answer,
// checking an entry against stored ranges, sending and storing it, and finally the NF-e and CT-e
// dialogs that do all of this. faixa builds an entry that a test then alters in the point it is
// about. Tests that reach the database each create their own CenarioEdoc, whose fake plays the
// manager. apontarParaFake must run before the parameters are read, since the manager's address
// comes from zorva_nfe.parametros.
const QString kMotivo = QStringLiteral("Numeracao pulada");  // 16 characters

// Takes the company from the data instead of a fixed code, so rows that refer to it fit whatever
// the scenario holds.
int empresa(CenarioEdoc& c) {
  return c.db.scalar(QStringLiteral("SELECT min(codigo_empresa) FROM zorva_fis.empresa")).toInt();
}

// The company's manager parameters point at the fake.
void apontarParaFake(CenarioEdoc& c) {
  // Without a WHERE the change reaches every company's row, so it does not matter which company a
  // test uses. The group 'G' set here comes back in the request body. ASSERT needs a function that
  // returns void, hence no result.
  ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_host = '127.0.0.1',"
                                       " edoc_porta = %1, edoc_grupo = 'G', edoc_usuario = 'u',"
                                       " edoc_senha = 's', edoc_delimitador = '|'")
                            .arg(c.fake.porta())));
}

// The limits are QVariant so that a case can pass a number, a typed text or a null for a field
// left empty.
edocs::FaixaInutilizacao faixa(int codigoEmpresa, QVariant ini, QVariant fim,
                               QString serie = QStringLiteral("1"), QString motivo = kMotivo) {
  edocs::FaixaInutilizacao f;
  f.codigo_empresa = codigoEmpresa;
  f.numero_inicial = std::move(ini);
  f.numero_final = std::move(fim);
  f.serie = std::move(serie);
  f.motivo = std::move(motivo);
  return f;
}

}  // namespace

TEST(InutilizacaoEdoc, RespostasDoManager) {
  struct Caso {
    const char* nome;
    QString retorno;
    QString recusa;  // empty: granted
    QString protocolo, mensagem;
  };
  // A grant needs 102 between bars and no error word. EXCEPTION counts only in capitals, while the
  // rejection word counts in either case, with or without accents. The reason shown is what
  // follows the last comma in these answers, its leading blank kept: "x, EspdMan, Falha interna"
  // gives " Falha interna". Without commas the whole answer is the reason, and an empty answer
  // gets a fixed text.
  const Caso casos[] = {
      {"concedida",
       QStringLiteral("135260000000123|102|102,Inutilizacao de numero homologado"),
       {},
       QStringLiteral("135260000000123"),
       QStringLiteral("Inutilizacao de numero homologado")},
      {"102 com EXCEPTION", QStringLiteral("EXCEPTION|102|x, EspdMan, Falha interna"),
       QStringLiteral(" Falha interna")},
      {"exception em minúsculas não é o erro do manager",
       QStringLiteral("135|102|exception,tratada"),
       {},
       QStringLiteral("135"),
       QStringLiteral("tratada")},
      {"102 com Rejeição", QStringLiteral("0|102|REJEIÇÃO: duplicidade, a, b"),
       QStringLiteral(" b")},
      {"102 com rejeicao minúscula", QStringLiteral("0|102|rejeicao, a, Ja inutilizado"),
       QStringLiteral(" Ja inutilizado")},
      {"sem 102 e sem palavra de erro", QStringLiteral("563|Aguardando,cStat 563,Faixa invalida"),
       QStringLiteral("Faixa invalida")},
      {"sem 102 e sem vírgulas", QStringLiteral("nada"), QStringLiteral("nada")},
      {"vazia", QString(), QStringLiteral("O Manager eDoc não concedeu a inutilização!")},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    EXPECT_EQ(edocs::recusaInutilizacao(k.retorno), k.recusa);
    // Only a granted answer has a protocol and a message to read, so the refused cases stop at the
    // reason.
    if (k.recusa.isEmpty()) {
      const auto p = edocs::lerRetornoInutilizacao(k.retorno, false);
      EXPECT_EQ(p.protocolo, k.protocolo);
      EXPECT_EQ(p.mensagem, k.mensagem);
    }
  }
  // A CT-e's message follows the protocol after a second blank.
  const auto cte = edocs::lerRetornoInutilizacao(
      QStringLiteral(" 135260000000999|102|Inutilizacao homologada; "), true);
  // The blank before the protocol and the "; " after the message are both removed, otherwise the
  // stored protocol would carry them.
  EXPECT_EQ(cte.protocolo, "135260000000999");
  EXPECT_EQ(cte.mensagem, "Inutilizacao homologada");
}

TEST(InutilizacaoEdoc, ChecagensDaEntrada) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const int e = empresa(c);
  // The range already voided is 100 to 110 of series 1; the overlap cases below are measured
  // against it.
  ASSERT_TRUE(c.db.exec(
      QStringLiteral("INSERT INTO zorva_mat.inutilizacao_nfe (id_inutilizacao_nfe, codigo_empresa,"
                     " serie, numero_inicial, numero_final, motivo, numero_protocolo)"
                     " VALUES (nextval('zorva_mat.sq_inutilizacao_nfe'), %1, '1', 100, 110,"
                     " 'Numeracao pulada', '1')")
          .arg(e)));
  const QString sobrepoe =
      QStringLiteral("A faixa informada sobrepõe uma faixa já inutilizada desta série!");
  // erro tells whether the message carries the error icon. It is false for a reversed range and
  // for an overlap, and true for the other refusals.
  struct Caso {
    const char* nome;
    edocs::FaixaInutilizacao f;
    QString mensagem;  // empty: accepted
    bool erro = true;
  };
  // Number 105 lies inside the voided range and is accepted all the same, because an NFS-e is not
  // compared with the NF-e ranges of its series.
  edocs::FaixaInutilizacao servico = faixa(e, 105, 105);
  servico.tipo = edocs::TipoInutilizacao::NFSe;
  // Left without an emitter, which a CT-e range requires besides the company.
  edocs::FaixaInutilizacao cte = faixa(e, 1, 2);
  cte.tipo = edocs::TipoInutilizacao::CTe;
  // Both ends belong to a range: 90 to 100 shares number 100 with the stored one and is refused,
  // while 111 to 120 starts just after it and passes. A range that encloses the stored one is
  // refused as well. The shortest motive accepted has 15 characters. Line breaks are refused in
  // the motive and in the series, and the Unicode line separator counts as one.
  const Caso casos[] = {
      {"sem faixa inicial", faixa(e, {}, 5),
       QStringLiteral("O Campo faixa inicial deve ser preenchido!")},
      {"sem faixa final", faixa(e, 5, {}),
       QStringLiteral("O Campo faixa final deve ser preenchido!")},
      {"sem série", faixa(e, 5, 6, QString()),
       QStringLiteral("O Campo Série deve ser preenchido!")},
      {"inicial acima da final", faixa(e, 9, 5),
       QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"), false},
      {"motivo de 14", faixa(e, 5, 6, QStringLiteral("1"), kMotivo.left(14)),
       QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!")},
      {"motivo de 15", faixa(e, 5, 6, QStringLiteral("1"), kMotivo.left(15)), {}},
      {"um número só", faixa(e, 7, 7), {}},
      {"zero", faixa(e, 0, 3), QStringLiteral("A faixa deve estar entre 1 e 999999999!")},
      {"sobrepõe o início", faixa(e, 90, 100), sobrepoe, false},
      {"dentro", faixa(e, 105, 106), sobrepoe, false},
      {"cobre", faixa(e, 1, 500), sobrepoe, false},
      {"logo depois", faixa(e, 111, 120), {}},
      {"outra série", faixa(e, 100, 110, QStringLiteral("2")), {}},
      {"NFS-e da mesma série", servico, {}},
      {"CT-e sem emitente", cte, QStringLiteral("O Emitente deve ser preenchido!")},
      // The CT-e's request repeats the values as lines of a text: a line break typed in
      // the motive would add a second range-end line.
      {"motivo com quebra de linha",
       faixa(e, 5, 6, QStringLiteral("1"), kMotivo + QStringLiteral("\r\nCTFin=999")),
       QStringLiteral("O Campo motivo não pode conter quebras de linha!")},
      {"motivo com separador de linha",
       faixa(e, 5, 6, QStringLiteral("1"), kMotivo + QChar(0x2028) + QStringLiteral("x")),
       QStringLiteral("O Campo motivo não pode conter quebras de linha!")},
      {"série com quebra de linha", faixa(e, 5, 6, QStringLiteral("1\nCTFin=9")),
       QStringLiteral("O Campo Série não pode conter quebras de linha!")},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    const auto recusa = edocs::validarFaixa(c.sessao, k.f);
    if (k.mensagem.isEmpty()) {
      EXPECT_FALSE(recusa.has_value()) << recusa->texto.toStdString();
    } else {
      // Ends the test before the optional is read, as reading an empty one is undefined.
      ASSERT_TRUE(recusa.has_value());
      EXPECT_EQ(recusa->texto, k.mensagem);
      EXPECT_EQ(recusa->icone == edocs::IconeMensagem::Erro, k.erro);
    }
  }
  // The table refuses an overlapping range too, whoever writes it.
  EXPECT_THROW(
      c.sessao.exec(
          QStringLiteral(
              "INSERT INTO zorva_mat.inutilizacao_nfe (id_inutilizacao_nfe, codigo_empresa,"
              " serie, numero_inicial, numero_final, motivo) VALUES (999999, $1, '1', 110,"
              " 111, 'Numeracao pulada')"),
          {{e}}),
      std::exception);
}

TEST(InutilizacaoEdoc, FaixaConcedidaEGravada) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const int e = empresa(c);
  apontarParaFake(c);
  // The answer is tied to the NF-e path, so a request sent to another path would not receive this
  // protocol.
  c.fake.quando("POST", "/ManagerAPIWeb/nfe/inutiliza",
                {200, "text/plain", r::inutilizacao("135260000000123", "Inutilizacao homologada")});
  // The limits are given as texts, as a dialog's fields deliver them.
  edocs::FaixaInutilizacao f = faixa(e, QStringLiteral("20"), QStringLiteral("25"));
  // The & and the = would split the form body into extra fields if they went out unencoded.
  f.motivo = QStringLiteral("Saltos & falhas=sistema");
  f.indicador_operacao = 0;
  // The id is drawn before sending; the row is stored under it, and the query further down finds
  // the row by it.
  f.id = edocs::proximoIdInutilizacao(c.sessao, f.tipo);
  const auto p = edocs::lerParametrosInutilizacao(c.sessao, f);
  edocs::ManagerEdoc m(p.conexao);
  // The year goes as a number and is sent with two digits: 5 becomes "Ano=05".
  const auto protocolo = edocs::inutilizarFaixaManager(c.sessao, m, 5, f);
  EXPECT_EQ(protocolo.protocolo, "135260000000123");

  const auto q = c.fake.requisicoes();
  ASSERT_EQ(q.size(), 1u);
  // The company's register may hold punctuation in the number, while the request carries digits
  // only.
  const std::string cnpj =
      c.db.scalar(QStringLiteral("SELECT zorva.so_numero(cgc) FROM zorva_fis.empresa"
                                 " WHERE codigo_empresa = %1")
                      .arg(e))
          .toStdString();
  // The body is compared byte by byte, so the order of the fields counts, and a blank must go as
  // %20 and not as a plus sign.
  EXPECT_EQ(q[0].corpo, "Grupo=G&CNPJ=" + cnpj +
                            "&Ano=05&Serie=1&NFIni=20&NFFin=25"
                            "&Justificativa=Saltos%20%26%20falhas%3Dsistema");
  // The motive is stored as typed, not in its encoded form. The id is a double, and the format 'f'
  // with no decimals keeps a large one from being written with an exponent.
  EXPECT_EQ(
      c.db.scalar(
          QStringLiteral(
              "SELECT numero_inicial || '-' || numero_final || '/' || numero_protocolo || '/' ||"
              " indicador_operacao || '/' || nota_servico_eletronica || '/' || motivo"
              " FROM zorva_mat.inutilizacao_nfe WHERE id_inutilizacao_nfe = %1")
              .arg(f.id, 0, 'f', 0)),
      "20-25/135260000000123/0/0/Saltos & falhas=sistema");

  // A refusal stores nothing.
  c.fake.limpar();
  // The answer contains 102 between bars, so code that looked at the number alone would take this
  // refusal for a grant.
  c.fake.responder([](const fake::Requisicao&) {
    return fake::Resposta{200, "text/plain", "EXCEPTION|102|x,y, Rejeicao: numero ja inutilizado"};
  });
  // 30 to 31 is clear of the range stored above, so the refusal can come only from the manager.
  edocs::FaixaInutilizacao g = faixa(e, 30, 31);
  g.id = edocs::proximoIdInutilizacao(c.sessao, g.tipo);
  try {
    edocs::inutilizarFaixaManager(c.sessao, m, 26, g);
    // Reached only if nothing was thrown; without it a refused range that was accepted would pass
    // unnoticed.
    ADD_FAILURE() << "refused range accepted";
  } catch (const edocs::ErroEdoc& x) {
    EXPECT_EQ(x.mensagem(), " Rejeicao: numero ja inutilizado");
  }
  // The id was already drawn, yet no row may exist under it: the sequence moves on, the table does
  // not.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.inutilizacao_nfe"
                                       " WHERE id_inutilizacao_nfe = %1")
                            .arg(g.id, 0, 'f', 0)),
            "0");
}

TEST(InutilizacaoEdoc, DialogoNFe) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const int e = empresa(c);
  apontarParaFake(c);
  c.fake.quando("POST", "/ManagerAPIWeb/nfe/inutiliza",
                {200, "text/plain", r::inutilizacao("135260000000777", "Inutilizacao homologada")});
  widgets::ScriptedDialogs dialogos;
  TF_Inutilizacao_eDoc d(nullptr, c.sessao, e);
  d.setarTipoInutilizacao(0);
  d.abrirInutilizacoes();
  // Rows may already be listed, so the later check counts from here and not from zero.
  const int antes = d.cxGrid1->rowCount();

  // The operation is the combo's when typing starts; a later change does not count.
  d.cmbOperacao->setCurrentIndex(0);
  // In Qt, setText does not emit textEdited, so the signal is emitted by hand to stand for typing.
  // That first edit is what opens the entry and gives it its id.
  d.DBEdit1->setText(QStringLiteral("1"));
  emit d.DBEdit1->textEdited(QStringLiteral("1"));
  const double id = d.idEntrada();
  EXPECT_GT(id, 0);
  // Changes the combo after the entry was opened. The stored row must still show operation 0,
  // which the "0/40" below confirms.
  d.cmbOperacao->setCurrentIndex(1);
  d.DBEdit2->setText(QStringLiteral("40"));
  d.DBEdit3->setText(QStringLiteral("39"));
  d.DBEdit4->setText(kMotivo);
  // 40 to 39 is reversed: the dialog shows the refusal and returns false, and the fake has
  // received no request.
  EXPECT_FALSE(d.inutiliza());
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_EQ(dialogos.messages()[0].text,
            "O campo faixa inicial não pode ser maior que o campo faixa final!");
  EXPECT_TRUE(c.fake.requisicoes().empty());

  // Corrects the same entry instead of starting a new one, so the row is stored under the id read
  // before the refusal.
  d.DBEdit3->setText(QStringLiteral("40"));
  EXPECT_TRUE(d.inutiliza());
  ASSERT_EQ(dialogos.messages().size(), 2);
  EXPECT_EQ(dialogos.messages()[1].text, "Inutilizacao homologada");
  EXPECT_EQ(d.ultimoProtocolo(), "135260000000777");
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT indicador_operacao || '/' || numero_inicial"
                                       " FROM zorva_mat.inutilizacao_nfe"
                                       " WHERE id_inutilizacao_nfe = %1")
                            .arg(id, 0, 'f', 0)),
            "0/40");
  // The grid is reloaded after the grant and the fields are emptied for the next entry.
  EXPECT_EQ(d.cxGrid1->rowCount(), antes + 1);
  EXPECT_TRUE(d.DBEdit2->text().isEmpty());

  // The same number again: refused before the manager is asked.
  c.fake.limpar();
  // The fields were emptied by the grant, so all four are filled again.
  d.DBEdit1->setText(QStringLiteral("1"));
  d.DBEdit2->setText(QStringLiteral("40"));
  d.DBEdit3->setText(QStringLiteral("40"));
  d.DBEdit4->setText(kMotivo);
  EXPECT_FALSE(d.inutiliza());
  EXPECT_EQ(dialogos.messages().last().text,
            "A faixa informada sobrepõe uma faixa já inutilizada desta série!");
  // The request list was cleared just before, so an empty one proves that the stored range was
  // enough to refuse 40.
  EXPECT_TRUE(c.fake.requisicoes().empty());
}

TEST(InutilizacaoEdoc, DialogoCTe) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const int e = empresa(c);
  apontarParaFake(c);
  // A carrier of the company that issues its own CT-e.
  ASSERT_TRUE(c.db.exec(
      QStringLiteral("INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome, cnpj_cpf)"
                     " VALUES (880001, 880001, 'Transportes Proprios', '11222333000181');"
                     "INSERT INTO zorva_ven.transportadora (razao_social, cgc, id_entidade,"
                     " gerar_conhecimento_transporte) VALUES ('Transportes Proprios',"
                     " '11222333000181', 880001, 1)")));
  // The CT-e answer separates its message with a bar, where the NF-e answer has a comma after a
  // repeated code.
  c.fake.quando("POST", "/ManagerAPIWeb/cte/inutiliza",
                {200, "text/plain", "135260000000888|102|Inutilizacao homologada"});
  widgets::ScriptedDialogs dialogos;
  TF_Inutilizacao_CTe d(nullptr, c.sessao, e, 880001);
  d.edtEmitente->setText(QStringLiteral("880001"));
  // Called by hand in place of the focus leaving the field; this is the step that turns the typed
  // code into the emitter's id.
  d.edtEmitenteExit();
  EXPECT_EQ(d.idEmitente(), 880001);
  d.DBEdit1->setText(QStringLiteral("1"));
  d.DBEdit2->setText(QStringLiteral("7"));
  d.DBEdit3->setText(QStringLiteral("9"));
  d.DBEdit4->setText(QStringLiteral("Numeros & saltos=1"));
  // A failure prints the last message the dialog showed, which tells which check refused the
  // entry.
  ASSERT_TRUE(d.inutiliza()) << (dialogos.messages().isEmpty()
                                     ? std::string()
                                     : dialogos.messages().last().text.toStdString());
  EXPECT_EQ(d.ultimoProtocolo(), "135260000000888");
  EXPECT_EQ(d.ultimoRetorno(), "Inutilizacao homologada");
  const auto q = c.fake.requisicoes();
  ASSERT_EQ(q.size(), 1u);
  // The two-digit year is asked from the database, so the expected text does not depend on the
  // clock of the machine running the test.
  const std::string ano =
      c.db.scalar(QStringLiteral("SELECT to_char(sysdate(), 'YY')")).toStdString();
  // The values once each, the "arquivo" field encoded once (no double encoding).
  const std::string linhas = "Ano=" + ano +
                             "\r\ncnpj=11222333000181\r\nSerie=1\r\nCTIni=7\r\n"
                             "CTFin=9\r\nJustificativa=Numeros & saltos=1";
  // The 9 is the length of "&arquivo=", so the comparison starts at the field's value. Decoding it
  // once must give the plain lines; a value encoded twice would still show percent signs.
  EXPECT_EQ(r::decodificar(q[0].corpo.substr(q[0].corpo.find("&arquivo=") + 9)), linhas);
  // The part before the field carries the same values as ordinary form fields, each encoded on its
  // own: the & of the motive as %26 and the = as %3D.
  EXPECT_EQ(q[0].corpo.substr(0, q[0].corpo.find("&arquivo=")),
            "Ano=" + ano +
                "&cnpj=11222333000181&Serie=1&CTIni=7&CTFin=9"
                "&Justificativa=Numeros%20%26%20saltos%3D1");
  // The range is found by its emitter, and one row suffices for 7 to 9: the limits are stored, not
  // each number.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT numero_inicial || '-' || numero_final || '/' ||"
                                       " numero_protocolo FROM zorva_fis.cte_inutilizacao"
                                       " WHERE id_entidade_emit = 880001")),
            "7-9/135260000000888");
  EXPECT_EQ(d.cxGrid1->rowCount(), 1);
}

// The dialogs' one routine: a company without parameters is our refusal; a manager that
// cannot be reached keeps its own kind of error; nothing is stored either way.
TEST(InutilizacaoEdoc, FalhasDoEnvioGuardamOTipo) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const int e = empresa(c);
  apontarParaFake(c);
  // Nothing listens on port 1 of the loopback.
  ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = 1")));
  // 999999 stands for a company with no parameters row, so its range fails before there is an
  // address to call. The other company has parameters and fails only on connecting.
  edocs::FaixaInutilizacao semParametros = faixa(999999, 50, 51);
  edocs::FaixaInutilizacao foraDoAr = faixa(e, 50, 51);
  // Both ids are drawn beforehand, so the final count can look for either row.
  for (edocs::FaixaInutilizacao* f : {&semParametros, &foraDoAr})
    f->id = edocs::proximoIdInutilizacao(c.sessao, f->tipo);
  try {
    edocs::inutilizarFaixa(c.sessao, semParametros);
    ADD_FAILURE() << "range sent without parameters";
  } catch (const edocs::ErroEdoc& x) {
    EXPECT_EQ(
        x.mensagem(),
        QStringLiteral("Parâmetros não cadastrados para empresa 999999! Por Favor verifique!"));
  }
  // The transport error must keep its own type, because callers tell an unreachable manager from a
  // refusal by the type and not by the text.
  EXPECT_THROW(edocs::inutilizarFaixa(c.sessao, foraDoAr), edocs::ErroTransporte);
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.inutilizacao_nfe"
                                       " WHERE id_inutilizacao_nfe IN (%1, %2)")
                            .arg(semParametros.id, 0, 'f', 0)
                            .arg(foraDoAr.id, 0, 'f', 0)),
            "0");
  // Confirms that neither range reached the fake, whose real port is no longer in the parameters.
  EXPECT_TRUE(c.fake.requisicoes().empty());
}

// A CT-e range belongs to the company only when the emitter is the company's own carrier
// found by the company's choice; the manager window's emitter stores it as the emitter's.
TEST(InutilizacaoEdoc, DialogoCTeEmpresaDaFaixa) {
  REQUIRE_DATABASE();
  // With 0 the dialog has to find the emitter itself and the company is stored; a null
  // empresaGravada stands for that company's code. With 880002 given by the window the company
  // column stays null, which the query shows as "-".
  const struct {
    const char* nome;
    double emitenteJanela;
    const char* empresaGravada;
  } casos[] = {{"transportadora da empresa", 0, nullptr}, {"emitente da janela", 880002, "-"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    // A new scenario for each case lets the same entity and carrier be inserted twice and keeps
    // the grid's count at one row.
    CenarioEdoc c;
    const int e = empresa(c);
    apontarParaFake(c);
    // Entity and carrier copy the company's own tax number, which is what makes this carrier the
    // company's own.
    ASSERT_TRUE(c.db.exec(
        QStringLiteral(
            "INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome, cnpj_cpf)"
            " SELECT 880002, 880002, 'Frota Propria', cgc FROM zorva_fis.empresa"
            " WHERE codigo_empresa = %1;"
            "INSERT INTO zorva_ven.transportadora (razao_social, cgc, id_entidade,"
            " gerar_conhecimento_transporte) SELECT 'Frota Propria', cgc, 880002, 1"
            " FROM zorva_fis.empresa WHERE codigo_empresa = %1")
            .arg(e)));
    c.fake.quando("POST", "/ManagerAPIWeb/cte/inutiliza",
                  {200, "text/plain", "135260000000999|102|Inutilizacao homologada"});
    widgets::ScriptedDialogs dialogos;
    TF_Inutilizacao_CTe d(nullptr, c.sessao, e, k.emitenteJanela);
    // Showing the dialog fills in the emitter, so nothing is typed here, unlike in DialogoCTe.
    d.show();
    // Both cases arrive at the same emitter, so the difference in the stored company comes only
    // from how it was chosen.
    EXPECT_EQ(d.idEmitente(), 880002);
    EXPECT_EQ(d.edtEmitente->text(), QStringLiteral("880002"));
    EXPECT_EQ(d.lblEmitente->text(), QStringLiteral("Frota Propria"));
    d.DBEdit1->setText(QStringLiteral("2"));
    d.DBEdit2->setText(QStringLiteral("11"));
    d.DBEdit3->setText(QStringLiteral("12"));
    d.DBEdit4->setText(kMotivo);
    ASSERT_TRUE(d.inutiliza()) << (dialogos.messages().isEmpty()
                                       ? std::string()
                                       : dialogos.messages().last().text.toStdString());
    const QString esperada =
        k.empresaGravada ? QString::fromLatin1(k.empresaGravada) : QString::number(e);
    EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT coalesce(codigo_empresa::text, '-')"
                                         " FROM zorva_fis.cte_inutilizacao"
                                         " WHERE id_entidade_emit = 880002")),
              esperada);
    EXPECT_EQ(d.cxGrid1->rowCount(), 1);
    // Column 5 shows the protocol, read back from the stored range.
    EXPECT_EQ(d.cxGrid1->item(0, 5)->text(), QStringLiteral("135260000000999"));
  }
}

// Parameters that cannot be read are the database's error as it came (a lost connection
// stays one), not a text made of it; the dialog shows the same words either way.
TEST(InutilizacaoEdoc, ParametrosIlegiveisSaoErroDoBanco) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  const edocs::FaixaInutilizacao f = faixa(empresa(c), 20, 25);
  // Takes the table away for as long as this object lives. It is declared after the scenario, so
  // it is destroyed while the database is still there.
  ObjetoAusente ausente(c.db, QStringLiteral("TABLE"), QStringLiteral("zorva_nfe.parametros"));
  try {
    edocs::lerParametrosInutilizacao(c.sessao, f);
    ADD_FAILURE() << "parameters read without their table";
  } catch (const data::DatabaseError& e) {
    // The SQL state must survive the trip through lerParametrosInutilizacao, since it is what
    // tells one database failure from another.
    EXPECT_EQ(e.sqlState(), ObjetoAusente::sqlState());
    EXPECT_EQ(edocs::mensagemErro(e), e.message());
  }
}
