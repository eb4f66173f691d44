// The banks whose modalities come from a list (Banrisul, Safra, Sofisa, SICOOB): their
// lists read from the views by paying bank, the page routine (sub-tab, clearing house,
// controls, steps run) and the defaults of a new record, through the editor's step.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <set>

#include "tests/payment_modality/AplicaModalidadeFixture.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "payment_modality/rules/AplicaModalidade.h"
#include "payment_modality/rules/RegrasBancosLista.h"

namespace {

using data::DataSetState;
using modalidade::AplicaModalidadeBanco;
using teste_modalidade::Cenario;

// The literals in this file are UTF-8 and some expected legends are accented, such as "Exercício
// (MMAAAA)". Reading them as Latin-1 would split each accented letter into two characters and the
// comparisons would fail.
QString u(const char* s) { return QString::fromUtf8(s); }

// ---- the lists, against the database ---------------------------------------------------

class RegrasBancosListaDb : public ::testing::Test {
 protected:
  // The session only adopts the connection opened here; the fixture keeps the raw pointer and
  // closes it in TearDown.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    conexao = db->connect(u("joao"));
    // From here on the statements on this connection run with the rights of zorva_user instead of
    // those of the login, so the views are read under that role. PQexec hands its result to the
    // caller, hence the PQclear around it.
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
  }
  // GoogleTest also runs this when SetUp ends early, so both pointers may still be null. The order
  // matters: the session lets go of the connection before PQfinish frees it, and db, a fixture
  // member, is destroyed only afterwards, once nothing is connected through it.
  void TearDown() override {
    if (sessao) sessao->drop();
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  // Collects the distinct values of one column. Order and repeated rows are lost, so a comparison
  // only tells which codes occur; an empty query gives an empty set. The walk leaves the query at
  // its end, so a caller that wants the rows again must start with first().
  static std::set<QString> coluna(data::Query& q, const char* c) {
    std::set<QString> r;
    for (q.first(); !q.eof(); q.next()) r.insert(q.fieldByName(u(c)).asString());
    return r;
  }
  std::unique_ptr<testing_support::TestDatabase> db;
  // Stays null until SetUp connects, which is what the check in TearDown relies on.
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

// Turns an expected list into a set that can be compared with coluna: "CC, DOC" gives {"CC",
// "DOC"}. The trim is what allows a space after each comma. Where a list is written as several
// adjacent literals, each piece but the last must end with its comma, or two codes would merge
// into one.
std::set<QString> codigos(const char* texto) {
  std::set<QString> r;
  for (const QString& c : u(texto).split(QLatin1Char(','))) r.insert(c.trimmed());
  return r;
}

// Each bank lists exactly the launch forms its tab handles, and every purpose the
// defaults write.
TEST_F(RegrasBancosListaDb, EachBankListsTheLaunchFormsItsTabHandles) {
  // The SQL text is set once and the same four queries serve every bank in turn. Each round hands
  // them to a new scenario, and AbreListasModalidadeBanco has to replace the previous bank's rows
  // with those of the new one.
  data::Query modalidades(*sessao), doc(*sessao), servico(*sessao), ted(*sessao);
  modalidades.setSql(modalidade::sqlModalidadePagFor());
  doc.setSql(modalidade::sqlFinalidadeDocPagto());
  servico.setSql(modalidade::sqlCompTipoServicoPagto());
  ted.setSql(modalidade::sqlFinalidadeTedPagto());
  const struct {
    int banco;
    const char* formas;
  } casos[] = {
      {41, "01, 03, 05, 10, 11, 16, 17, 18, 20, 30, 31, 41, 43, 45"},
      {422, "CC, DOC, TED, CHQ, CAB, COB"},
      // Sofisa's tax range "16" to "27" holds "20", which its list does not offer.
      {637,
       "01, 03, 04, 05, 11, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 30, 31, 41, 43, 44, 45, "
       "47, "
       "50, 70"},
      {756, "01, 03, 05, 11, 16, 17, 18, 30, 31, 41, 43"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    // The code "01" has no influence on the lists: Safra's expected list does not contain it and
    // must still come out complete.
    Cenario s(c.banco, "01", DataSetState::Edit);
    s.ctx.Q_ModalidadePagFor = &modalidades;
    s.ctx.Q_FinalidadeDocPagto = &doc;
    s.ctx.Q_CompTipoServicoPagto = &servico;
    s.ctx.Q_FinalidadeTedPagto = &ted;
    modalidade::AbreListasModalidadeBanco(s.ctx);
    // Equality of the sets fails both for a missing code and for an extra one, so adding a launch
    // form to a bank's view means adding it to casos as well.
    EXPECT_EQ(coluna(modalidades, "modalidade_pagamento"), codigos(c.formas));
    // coluna left the query at its end, so the walk starts again from the first row. Each row must
    // have a description and belong to the paying bank of this round.
    for (modalidades.first(); !modalidades.eof(); modalidades.next()) {
      EXPECT_FALSE(modalidades.fieldByName(u("descricao_modalidade")).asString().isEmpty());
      EXPECT_EQ(modalidades.fieldByName(u("codigo_banco")).asFloat(), c.banco);
    }
    // Unlike the launch forms, the purposes are only checked for containing the codes that the
    // defaults write; further rows are allowed. "20", "3" and "01" are the FINALIDADE_DOC values
    // expected by the tests of new records below.
    const std::set<QString> finalidades = coluna(doc, "finalidade_doc");
    EXPECT_TRUE(finalidades.count(u("20")) && finalidades.count(u("3")) &&
                finalidades.count(u("01")));
    EXPECT_TRUE(coluna(servico, "comp_tipo_servico").count(u("01")));
    EXPECT_TRUE(coluna(ted, "finalidade_ted").count(u("5")));
  }
  // A bank outside the four has no lists.
  Cenario itau(341, "01", DataSetState::Edit);
  // The query still holds the rows of the last round, bank 756. The empty result therefore shows
  // that the call removes them, not merely that nothing was ever opened.
  itau.ctx.Q_ModalidadePagFor = &modalidades;
  modalidade::AbreListasModalidadeBanco(itau.ctx);
  EXPECT_TRUE(modalidades.isEmpty());
}

TEST_F(RegrasBancosListaDb, SafraDocumentTypeAndCompanyPersonTypeAreStored) {
  // An UPDATE that matches no row is still a success in SQL, so the value read back is the real
  // check. "OUT" is the document type that the Safra defaults write into a new record.
  ASSERT_TRUE(
      db->exec(u("UPDATE zorva_fin.titulo_pagar_modalidade SET tipo_documento = 'OUT' "
                 "WHERE id_titulo_pagar_modalidade = 1")));
  EXPECT_EQ(db->scalar(u("SELECT tipo_documento FROM zorva_fin.titulo_pagar_modalidade "
                         "WHERE id_titulo_pagar_modalidade = 1")),
            u("OUT"));
  // Only cgc is written, with an 11-digit number, and tipo_pessoa is then expected to read "F"
  // without the test setting it. Taking the lowest company code avoids depending on a particular
  // one.
  ASSERT_TRUE(
      db->exec(u("UPDATE zorva_fis.empresa SET cgc = '52998224725' "
                 "WHERE codigo_empresa = (SELECT min(codigo_empresa) FROM zorva_fis.empresa)")));
  EXPECT_EQ(
      db->scalar(u("SELECT tipo_pessoa FROM zorva_fis.empresa "
                   "WHERE codigo_empresa = (SELECT min(codigo_empresa) FROM zorva_fis.empresa)")),
      u("F"));
}

// A new Banrisul PIX record takes the supplier's key unless its key is of the "Dados
// Bancários" kind, which goes with the bank data; the key type, cleared by the page, comes
// from the supplier in every case.
TEST_F(RegrasBancosListaDb, BanrisulPixTakesTheSuppliersKeyUnlessBankData) {
  // Any supplier code present in the test data will do for the lookup, but the expected key and
  // type below must be those of the supplier with the lowest code.
  const QString fornecedor =
      db->scalar(u("SELECT min(codigo_fornecedor) FROM zorva_mat.fornecedor"));
  // With item 4 the typed key and bank 341 both stay. With item 1, or with nothing chosen (-1),
  // the supplier's key replaces the typed one and the bank becomes null. The record starts with
  // key type "05", so reading "02" in all three cases proves that the type was written and not
  // just left alone.
  const struct {
    int tipoChave;
    const char* chave;
    const char* tipo;
    QVariant banco;
  } casos[] = {
      {4, "CHAVE-DIGITADA", "02", 341},
      {1, "financeiro@fornecedor.com.br", "02", QVariant()},
      {-1, "financeiro@fornecedor.com.br", "02", QVariant()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipoChave);
    Cenario s(41, "45", DataSetState::Insert,
              {{"CHAVE_PIX", "CHAVE-DIGITADA"},
               {"TIPO_CHAVE", "05"},
               {"CODIGO_BANCO_FORNECEDOR", 341},
               {"CONTA_CORRENTE_FORNECEDOR", "12345"},
               {"PIX_QRCODE", "000201"}},
              {{"CODIGO_FORNECEDOR", fornecedor.toDouble()}});
    // The supplier's key is read from the database, so the session has to be in the context before
    // the step runs.
    s.ctx.sessao = sessao.get();
    s.tela.setItemIndex(u("ckb_Banrisul_tipo_chave_pix"), c.tipoChave);
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.texto("CHAVE_PIX"), u(c.chave));
    EXPECT_EQ(s.texto("TIPO_CHAVE"), u(c.tipo));
    EXPECT_EQ(s.valor("CODIGO_BANCO_FORNECEDOR"), c.banco);
    // The QR code is emptied whichever kind of key is chosen, and the clearing house is "009" in
    // each case.
    EXPECT_TRUE(s.valor("PIX_QRCODE").isNull());
    EXPECT_EQ(s.texto("CODIGO_COMPENSACAO"), u("009"));
  }
}

// ---- page routines ------------------------------------------------------------------------

TEST(RegrasBancosLista, PageRoutineSubTabClearingHouseAndSteps) {
  // The cases pair codes and states to separate screen from record. Banrisul "05" in edit state
  // writes "700" and disables the clearing-house control; in browse state the control is disabled
  // just the same, but the field keeps "antes". A code the bank's page does not handle, such as
  // "99" for Banrisul or "45" for SICOOB, hides the page control and runs no step.
  const struct {
    int banco;
    const char* codigo;
    DataSetState estado;
    const char* ativa;     // "" the page control stays hidden
    const char* camara;    // CODIGO_COMPENSACAO afterwards ("antes": untouched)
    int camaraHabilitada;  // -1: not checked
    // Decides whether the exit step of the collection bank runs after the grid step. Surrounding
    // blanks do not count: " 341 " gives "grade|saida edtBanrisulBancoFornecedorTT", while "  "
    // counts as empty and gives "grade" alone.
    const char* cobranca;  // text of the collection bank edit
    // Selects the mode passed to the utilities step: item 1 is recorded as "arrecadacao L" and
    // item 0 as "arrecadacao B". It matters only for code "11".
    int leiaute;           // utilities layout group item
    // The steps in the order they ran, joined by "|". The order is part of the expectation, and an
    // empty text means that no step ran.
    const char* passos;
  } casos[] = {
      {41, "01", DataSetState::Edit, "tabBanrisulContaCorrente", "antes", 1, "", 0,
       "saida edtBanrisulBancoFornecedor|saida ckb_Banrisul_tipo_chave_pix"},
      {41, "05", DataSetState::Edit, "tabBanrisulContaCorrente", "700", 0, "", 0,
       "saida edtBanrisulBancoFornecedor|saida ckb_Banrisul_tipo_chave_pix"},
      {41, "05", DataSetState::Browse, "tabBanrisulContaCorrente", "antes", 0, "", 0,
       "saida edtBanrisulBancoFornecedor|saida ckb_Banrisul_tipo_chave_pix"},
      {41, "43", DataSetState::Edit, "tabBanrisulContaCorrente", "018", 0, "", 0,
       "saida edtBanrisulBancoFornecedor|saida ckb_Banrisul_tipo_chave_pix"},
      {41, "10", DataSetState::Edit, "tabBanrisulContaCorrente", "antes", 1, "", 0,
       "saida edtBanrisulBancoFornecedor|saida ckb_Banrisul_tipo_chave_pix"},
      {41, "45", DataSetState::Edit, "tabBanrisulContaCorrente", "009", 0, "", 0,
       "saida edtBanrisulBancoFornecedor|saida ckb_Banrisul_tipo_chave_pix"},
      {41, "20", DataSetState::Edit, "tabBanrisulTT", "antes", -1, " 341 ", 0,
       "grade|saida edtBanrisulBancoFornecedorTT"},
      {41, "31", DataSetState::Edit, "tabBanrisulTT", "antes", -1, "  ", 0, "grade"},
      {41, "11", DataSetState::Edit, "tabBanrisulContasTributosComCodigoBarras", "antes", -1, "", 1,
       "arrecadacao L"},
      {41, "11", DataSetState::Edit, "tabBanrisulContasTributosComCodigoBarras", "antes", -1, "", 0,
       "arrecadacao B"},
      {41, "99", DataSetState::Edit, "", "antes", -1, "", 0, ""},
      {637, "41", DataSetState::Edit, "tabSofisaContaCorrente", "018", 0, "", 0,
       "saida edtSofisaBancoFornecedor"},
      {637, "03", DataSetState::Edit, "tabSofisaContaCorrente", "700", 0, "", 0,
       "saida edtSofisaBancoFornecedor"},
      {637, "50", DataSetState::Edit, "tabSofisaContaCorrente", "", 1, "", 0,
       "saida edtSofisaBancoFornecedor"},
      {637, "44", DataSetState::Browse, "tabSofisaContaCorrente", "antes", 0, "", 0,
       "saida edtSofisaBancoFornecedor"},
      {637, "11", DataSetState::Edit, "tabSofisaContasTributosComCodigoBarras", "antes", -1, "", 1,
       "arrecadacao L"},
      {637, "31", DataSetState::Edit, "tabSofisaTT", "antes", -1, "237", 0,
       "grade|saida edtSofisaBancoFornecedorTT"},
      {756, "05", DataSetState::Edit, "TbSCreditoCCSicoob", "", 1, "", 0, "saida DBEdit156"},
      {756, "43", DataSetState::Edit, "TbSCreditoCCSicoob", "018", 0, "", 0, "saida DBEdit156"},
      {756, "30", DataSetState::Edit, "TbSDupBancariaSicoob", "antes", -1, "756", 0,
       "grade|saida DBEdtCodBancoFornSicoob"},
      {756, "45", DataSetState::Edit, "", "antes", -1, "", 0, ""},
      {422, "TED", DataSetState::Edit, "tabSafraContaCorrente", "02", 0, "", 0,
       "saida edtSafraBancoFornecedor"},
      {422, "COB", DataSetState::Edit, "tabSafraTitulo", "antes", -1, "422", 0,
       "grade|saida edtSafraBancoFornecedorTT"},
      {422, "11", DataSetState::Edit, "", "antes", -1, "", 0, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo + " " + std::to_string(int(c.estado)));
    // The clearing house starts with a value no bank writes, so a field left untouched ("antes")
    // can be told from one that was cleared ("").
    Cenario s(c.banco, c.codigo, c.estado,
              {{"CODIGO_COMPENSACAO", "antes"}, {"CODIGO_BANCO_FORNECEDOR", 341}});
    // Anything that is not 41, 422 or 637 falls through to the SICOOB controls, so a case for a
    // further bank needs its own branch here or it would be checked against the wrong names.
    const modalidade::ControlesBancoLista& ctl = c.banco == 41    ? modalidade::controlesBanrisul()
                                                 : c.banco == 422 ? modalidade::controlesSafra()
                                                 : c.banco == 637 ? modalidade::controlesSofisa()
                                                                  : modalidade::controlesSicoob();
    s.tela.setTexto(u(ctl.bancoCobranca), u(c.cobranca));
    // The layout group is optional in a bank's control table; a null name means there is nothing
    // to set.
    if (ctl.leiauteArrecadacao) s.tela.setItemIndex(u(ctl.leiauteArrecadacao), c.leiaute);
    AplicaModalidadeBanco(s.ctx);
    const bool mostrada = *c.ativa != 0;
    EXPECT_EQ(s.tela.visivel(u(ctl.pagina)), mostrada);
    if (mostrada) {
      EXPECT_EQ(s.tela.abaAtiva(u(ctl.pagina)), u(c.ativa));
      EXPECT_TRUE(s.tela.visivel(u(c.ativa)));
    }
    // At most one sub-tab may remain visible. A bank without one of these tabs has a null entry,
    // which is skipped. The names are compared by content because the two pointers come from
    // different literals. When no tab is expected, c.ativa is "" and differs from every name, so
    // all tabs must be hidden.
    for (const char* aba :
         {ctl.abaConta, ctl.abaBoleto, ctl.abaArrecadacao, ctl.abaTributo, ctl.abaPix})
      if (aba && std::strcmp(aba, c.ativa) != 0) {
        EXPECT_FALSE(s.tela.visivel(u(aba))) << aba;
      }
    // The favoured party's panel shows even for an unknown code. It is hidden only for the taxes
    // without bar code, which TaxSubTabLayout covers and this table leaves out.
    EXPECT_TRUE(s.tela.visivel(u(ctl.favorecido)));
    EXPECT_EQ(s.texto("CODIGO_COMPENSACAO"), u(c.camara));
    if (c.camaraHabilitada >= 0) {
      EXPECT_EQ(s.tela.habilitado(u(ctl.camara)), c.camaraHabilitada == 1);
    }
    EXPECT_EQ(s.passosRodados(), u(c.passos));
  }
}

TEST(RegrasBancosLista, BanrisulPixControlsFollowTheModality) {
  Cenario pix(41, "45", DataSetState::Edit);
  // The controls start in the opposite of the expected state, so the checks pass only if the page
  // routine really switches them.
  pix.tela.setHabilitado(u("pnlBanrisulPix"), false);
  pix.tela.setSomenteLeitura(u("edt_Banrisul_chave_pix"), true);
  AplicaModalidadeBanco(pix.ctx);
  for (const char* c :
       {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix",
        "edt_Banrisul_chave_pix", "btnBanrisulBancoFornecedor"})
    EXPECT_TRUE(pix.tela.habilitado(u(c))) << c;
  EXPECT_FALSE(pix.tela.somenteLeitura(u("edt_Banrisul_chave_pix")));

  // The reverse case: a TED locks the key and disables the PIX controls, and it unlocks the agency
  // field that was made read-only beforehand.
  Cenario ted(41, "41", DataSetState::Edit);
  ted.tela.setSomenteLeitura(u("edtBanrisulAgenciaFornecedor"), true);
  AplicaModalidadeBanco(ted.ctx);
  for (const char* c :
       {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
    EXPECT_FALSE(ted.tela.habilitado(u(c))) << c;
  EXPECT_TRUE(ted.tela.somenteLeitura(u("edt_Banrisul_chave_pix")));
  EXPECT_FALSE(ted.tela.somenteLeitura(u("edtBanrisulAgenciaFornecedor")));
}

// Taxes without bar code: the exercise as a date or a month, the payment-code controls
// only for the DARF, the favoured panel hidden.
TEST(RegrasBancosLista, TaxSubTabLayout) {
  // tamanho counts the digits of the format shown in the legend, without separators: DDMMAAAA is 8
  // and MMAAAA is 6. Codes "16" and "18" take a full date, "17" and "27" a month, and only "16"
  // shows the payment-code controls.
  const struct {
    int banco;
    const char* codigo;
    const char* legenda;
    int tamanho;
    bool codigos;
  } casos[] = {
      {41, "16", "Exercício (DDMMAAAA)", 8, true},  {41, "17", "Exercício (MMAAAA)", 6, false},
      {41, "18", "Exercício (DDMMAAAA)", 8, false}, {637, "18", "Exercício (DDMMAAAA)", 8, false},
      {637, "17", "Exercício (MMAAAA)", 6, false},  {637, "27", "Exercício (MMAAAA)", 6, false},
      {637, "16", "Exercício (DDMMAAAA)", 8, true}, {756, "18", "Exercício (DDMMAAAA)", 8, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo);
    // Browse state is enough here, because the layout depends on the code and not on whether the
    // record may be written.
    Cenario s(c.banco, c.codigo, DataSetState::Browse);
    // Safra has no case in this table; the last branch serves SICOOB alone.
    const modalidade::ControlesBancoLista& ctl = c.banco == 41    ? modalidade::controlesBanrisul()
                                                 : c.banco == 637 ? modalidade::controlesSofisa()
                                                                  : modalidade::controlesSicoob();
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.tela.abaAtiva(u(ctl.pagina)), u(ctl.abaTributo));
    EXPECT_EQ(s.tela.legenda(u(ctl.lblExercicio)), u(c.legenda));
    EXPECT_EQ(s.tela.tamanhoMaximo(u(ctl.edtExercicio)), c.tamanho);
    for (const char* p : ctl.pagamentoTributo) EXPECT_EQ(s.tela.visivel(u(p)), c.codigos) << p;
    EXPECT_FALSE(s.tela.visivel(u(ctl.favorecido)));
  }
}

TEST(RegrasBancosLista, SofisaPixSubTab) {
  // The two codes exclude each other: "45" enables the key and its type and disables the QR code,
  // "47" does the reverse.
  const struct {
    const char* codigo;
    bool chave;
  } casos[] = {{"45", true}, {"47", false}};
  for (const auto& c : casos) {
    // All three fields start filled, so finding them null afterwards shows that the defaults
    // cleared them. Both keys go, including the one whose control the code has just enabled.
    Cenario s(637, c.codigo, DataSetState::Insert,
              {{"CODIGO_BANCO_FORNECEDOR", 1}, {"CHAVE_PIX", "x"}, {"PIX_QRCODE", "y"}});
    s.ctx.V_ModalidadePagamento = u("30");
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.tela.abaAtiva(u("pgcSofisaTipoDocumentos")), u("tabSofisaPIX"));
    EXPECT_EQ(s.tela.habilitado(u("ckb_Sofisa_tipo_chave_pix")), c.chave);
    EXPECT_EQ(s.tela.habilitado(u("edt_Sofisa_chave_pix")), c.chave);
    EXPECT_EQ(s.tela.habilitado(u("edt_sofisa_pix_qrcode")), !c.chave);
    EXPECT_EQ(s.tela.itemIndex(u("ckb_sofisa_tipo_do_pagamento")), 0);
    EXPECT_EQ(s.texto("FINALIDADE_DOC"), u("01"));
    // The defaults clear the bank data and both keys, and leave the last code applied.
    EXPECT_TRUE(s.valor("CODIGO_BANCO_FORNECEDOR").isNull());
    EXPECT_TRUE(s.valor("CHAVE_PIX").isNull());
    EXPECT_TRUE(s.valor("PIX_QRCODE").isNull());
    EXPECT_EQ(s.ctx.V_ModalidadePagamento, u("30"));
  }
}

TEST(RegrasBancosLista, SafraAccountAndCollectionPages) {
  // For "CHQ" the account tab takes another caption and loses the clearing-house panel. Both
  // option groups were left unset and end on their first item, even though the record is only
  // being edited.
  Cenario cheque(422, "CHQ", DataSetState::Edit);
  AplicaModalidadeBanco(cheque.ctx);
  EXPECT_EQ(cheque.tela.legenda(u("tabSafraContaCorrente")), u("Cheque Administrativo"));
  EXPECT_FALSE(cheque.tela.visivel(u("pnlSafraCamaraCompensacao")));
  EXPECT_EQ(cheque.tela.itemIndex(u("rgSafraTipoDocumento")), 0);
  EXPECT_EQ(cheque.tela.itemIndex(u("rgSafraCodigoOcorrencia")), 0);

  // The same tab under its general caption. The clearing-house group is shown but locked, because
  // the code decides it: "DOC" selects item 0 and stores "01".
  Cenario doc(422, "DOC", DataSetState::Edit);
  AplicaModalidadeBanco(doc.ctx);
  EXPECT_EQ(doc.tela.legenda(u("tabSafraContaCorrente")), u("DOC / TED / Crédito em Conta"));
  EXPECT_TRUE(doc.tela.visivel(u("pnlSafraCamaraCompensacao")));
  EXPECT_EQ(doc.tela.itemIndex(u("rgpSafraCamaraCompensacao")), 0);
  EXPECT_FALSE(doc.tela.habilitado(u("rgpSafraCamaraCompensacao")));
  EXPECT_EQ(doc.texto("CODIGO_COMPENSACAO"), u("01"));

  Cenario cobranca(422, "CAB", DataSetState::Edit);
  // Item 3 is chosen beforehand and must survive, while the document type, left unset, goes to
  // item 0. The page fills in a first item only where nothing was selected.
  cobranca.tela.setItemIndex(u("rgSafraCodigoOcorrenciaTT"), 3);
  AplicaModalidadeBanco(cobranca.ctx);
  EXPECT_EQ(cobranca.tela.legenda(u("tabSafraTitulo")), u("Liquidação de cobrança"));
  EXPECT_EQ(cobranca.tela.itemIndex(u("rgSafraTipoDocumentoTT")), 0);
  EXPECT_EQ(cobranca.tela.itemIndex(u("rgSafraCodigoOcorrenciaTT")), 3);
}

// ---- defaults of a new record ----------------------------------------------------------------

TEST(RegrasBancosLista, DefaultsOfANewRecord) {
  using V = QVariant;
  const struct {
    const char* nome;
    int banco;
    const char* codigo;
    DataSetState estado;
    // The outcome depends on the code applied before: a Banrisul credit after "30" loses
    // ID_TIPO_CODBAR, while the same credit after "03" or after no code keeps the 5.
    const char* anterior;  // V_ModalidadePagamento before the run
    // Lists only the columns that matter to the case; the others are not checked. V() means that
    // the column must be null.
    std::vector<std::pair<const char*, V>> esperado;
    // Equals codigo when the defaults belonging to that code ran, and stays as it was when they
    // did not. Banrisul "05" gets the general defaults and its clearing house but leaves this
    // empty, whereas SICOOB "05" is recorded.
    const char* depois;  // V_ModalidadePagamento after
  } casos[] = {
      {"Banrisul credit",
       41,
       "01",
       DataSetState::Insert,
       "",
       {{"TIPO_PESSOA_FAVORECIDO", "F"},
        {"TIPO_CONTRIBUINTE", V()},
        {"FINALIDADE_TED", "5"},
        {"FINALIDADE_DOC", "98"},
        {"COMP_TIPO_SERVICO", "01"},
        {"INDICATIVO_FORMA_PAGAMENTO", "01"},
        {"CODIGO_COMPENSACAO", V()},
        {"CODIGO_BARRA_BOLETO", V()},
        {"VALOR_DOCUMENTO", V()},
        {"ID_TIPO_CODBAR", 5},
        {"CODIGO_BANCO_FORNECEDOR", V()}},
       "01"},
      {"Banrisul credit after a slip loses the bar-code type",
       41,
       "01",
       DataSetState::Insert,
       "30",
       {{"ID_TIPO_CODBAR", V()}},
       "01"},
      {"Banrisul credit after a DOC keeps it",
       41,
       "01",
       DataSetState::Insert,
       "03",
       {{"ID_TIPO_CODBAR", 5}},
       "01"},
      {"Banrisul savings: only the first step",
       41,
       "05",
       DataSetState::Insert,
       "",
       {{"TIPO_PESSOA_FAVORECIDO", "F"},
        {"TIPO_CONTRIBUINTE", 2},
        {"CODIGO_COMPENSACAO", "700"},
        {"CODIGO_BARRA_BOLETO", "84600000001"},
        {"FINALIDADE_TED", V()}},
       ""},
      {"Banrisul TED", 41, "41", DataSetState::Insert, "", {{"CODIGO_COMPENSACAO", "018"}}, "41"},
      {"Banrisul slip",
       41,
       "30",
       DataSetState::Insert,
       "",
       {{"FINALIDADE_DOC", "3"},
        {"CODIGO_COMPENSACAO", V()},
        {"VALOR_DOCUMENTO", 12.5},
        {"CODIGO_BARRA_BOLETO", V()},
        {"ID_TIPO_CODBAR", 5}},
       "30"},
      {"Banrisul DARF keeps the reference",
       41,
       "16",
       DataSetState::Insert,
       "",
       {{"FINALIDADE_DOC", "3"},
        {"NUMERO_REFERENCIA_TRIBUTO", "REF"},
        {"ID_PARAMETRO_PAGAMENTO_INSS", 1},
        {"VALOR_DOCUMENTO", V()},
        {"ID_TIPO_CODBAR", V()}},
       "16"},
      {"Banrisul GPS drops it",
       41,
       "17",
       DataSetState::Insert,
       "",
       {{"NUMERO_REFERENCIA_TRIBUTO", V()}, {"ID_PARAMETRO_PAGAMENTO_INSS", V()}},
       "17"},
      {"Banrisul unknown code",
       41,
       "99",
       DataSetState::Insert,
       "",
       {{"TIPO_PESSOA_FAVORECIDO", "F"},
        {"TIPO_CONTRIBUINTE", 2},
        {"FINALIDADE_DOC", "98"},
        {"CODIGO_BARRA_BOLETO", "84600000001"}},
       ""},
      {"Banrisul in edit state writes no default",
       41,
       "01",
       DataSetState::Edit,
       "",
       {{"TIPO_PESSOA_FAVORECIDO", "J"}, {"FINALIDADE_TED", V()}, {"ID_TIPO_CODBAR", 5}},
       ""},
      {"Sofisa TED",
       637,
       "41",
       DataSetState::Insert,
       "",
       {{"CODIGO_COMPENSACAO", "018"}, {"FINALIDADE_DOC", "20"}, {"FINALIDADE_TED", "5"}},
       "41"},
      {"Sofisa debit clears the clearing house",
       637,
       "50",
       DataSetState::Insert,
       "",
       {{"CODIGO_COMPENSACAO", V()}},
       "50"},
      {"Sofisa tax 25",
       637,
       "25",
       DataSetState::Insert,
       "",
       {{"FINALIDADE_DOC", "3"}, {"NUMERO_REFERENCIA_TRIBUTO", V()}},
       "25"},
      {"SICOOB DOC forces the purposes",
       756,
       "03",
       DataSetState::Insert,
       "",
       {{"FINALIDADE_DOC", "20"}, {"CODIGO_COMPENSACAO", "700"}, {"COMP_TIPO_SERVICO", "01"}},
       "03"},
      {"SICOOB savings", 756, "05", DataSetState::Insert, "", {{"CODIGO_COMPENSACAO", V()}}, "05"},
      {"Safra any code",
       422,
       "ZZ",
       DataSetState::Insert,
       "",
       {{"TIPO_DOCUMENTO", "OUT"},
        {"INDICATIVO_FORMA_PAGAMENTO", "01"},
        {"TIPO_PESSOA_FAVORECIDO", "F"},
        {"FINALIDADE_DOC", "98"}},
       ""},
      {"Safra credit",
       422,
       "CC",
       DataSetState::Insert,
       "",
       {{"FINALIDADE_DOC", V()},
        {"CODIGO_BARRA_BOLETO", V()},
        {"TIPO_DOCUMENTO", "OUT"},
        {"CODIGO_COMPENSACAO", "03"}},
       "CC"},
      {"Safra collection",
       422,
       "COB",
       DataSetState::Insert,
       "",
       {{"FINALIDADE_DOC", V()},
        {"ID_TIPO_CODBAR", V()},
        {"VALOR_DOCUMENTO", 12.5},
        {"INDICATIVO_FORMA_PAGAMENTO", "01"}},
       "COB"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from the same filled record, so both clearing and keeping can be seen. The
    // person type "J" contradicts the 11-digit number on purpose: it turns to "F" on insert and
    // stays "J" in edit state. FINALIDADE_DOC starts at "98", so a case expecting "98" checks that
    // it is kept, as in the Banrisul credit, while the SICOOB DOC must overwrite it with "20".
    Cenario s(c.banco, c.codigo, c.estado,
              {{"TIPO_PESSOA_FAVORECIDO", "J"},
               {"CNPJ_CPF_FAVORECIDO", "52998224725"},
               {"CODIGO_BANCO_FORNECEDOR", 0},
               {"FINALIDADE_DOC", "98"},
               {"CODIGO_BARRA_BOLETO", "84600000001"},
               {"VALOR_DOCUMENTO", 12.5},
               {"ID_TIPO_CODBAR", 5},
               {"NUMERO_REFERENCIA_TRIBUTO", "REF"},
               {"ID_PARAMETRO_PAGAMENTO_INSS", 1}});
    s.ctx.V_ModalidadePagamento = u(c.anterior);
    s.tela.setLegenda(u("LblTipoCodigoBarraBanrisul"), u("tipo"));
    AplicaModalidadeBanco(s.ctx);
    for (const auto& [coluna, v] : c.esperado) {
      const QVariant atual = s.valor(coluna);
      // Null is tested apart because a null variant converts to an empty text and would pass for
      // an empty string. The other values are compared as text, so an integer 5 and a
      // floating-point 5 from the record count as equal.
      if (v.isNull())
        EXPECT_TRUE(atual.isNull()) << coluna << " = " << atual.toString().toStdString();
      else
        EXPECT_EQ(atual.toString(), v.toString()) << coluna;
    }
    EXPECT_EQ(s.ctx.V_ModalidadePagamento, u(c.depois));
  }
}

TEST(RegrasBancosLista, SicoobPersonTypeFollowsTheFavouredNumber) {
  // Punctuation and blanks are dropped and the remaining characters counted: 14 give "J" and 11
  // give "F". So "57.503.936/0001-52" is 14 characters and gives "J", and the letters in
  // "12ABC34501DE35" count like digits. Other lengths, such as 13, 15 or none, give an empty
  // answer.
  const struct {
    const char* numero;
    const char* tipo;  // "" keeps the record's
  } casos[] = {
      {"57503936000152", "J"},
      {"57.503.936/0001-52", "J"},
      {"12ABC34501DE35", "J"},
      {" 11222333000181 ", "J"},
      {"52998224725", "F"},
      {"529.982.247-25", "F"},
      {"", ""},
      {"   ", ""},
      {"5750393600015", ""},
      {"575039360001520", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(modalidade::TipoPessoaFavorecidoSicoob(u(c.numero)), u(c.tipo)) << c.numero;
}

TEST(RegrasBancosLista, CreditAfterASlipEmptiesTheTypeLabels) {
  Cenario s(41, "01", DataSetState::Insert);
  // The previous code "31" is a slip, which is what triggers the clean-up. The labels and the
  // bar-code edit are filled first, since otherwise finding them empty would prove nothing.
  s.ctx.V_ModalidadePagamento = u("31");
  s.tela.setLegenda(u("LblTipoCodigoBarraBanrisul"), u("tipo"));
  s.tela.setLegenda(u("LblBancoFornBanrisul"), u("banco"));
  s.tela.setTexto(u("edtBanrisulCodBarraTT"), u("123"));
  AplicaModalidadeBanco(s.ctx);
  EXPECT_EQ(s.tela.legenda(u("LblTipoCodigoBarraBanrisul")), QString());
  EXPECT_EQ(s.tela.legenda(u("LblBancoFornBanrisul")), QString());
  EXPECT_EQ(s.tela.texto(u("edtBanrisulCodBarraTT")), QString());

  // The counterpart: going from one account code, "41", to another, "43", must leave the label
  // alone.
  Cenario ted(41, "43", DataSetState::Insert);
  ted.ctx.V_ModalidadePagamento = u("41");
  ted.tela.setLegenda(u("LblTipoCodigoBarraBanrisul"), u("tipo"));
  AplicaModalidadeBanco(ted.ctx);
  EXPECT_EQ(ted.tela.legenda(u("LblTipoCodigoBarraBanrisul")), u("tipo"));
}

}  // namespace

namespace {

// A window that binds only the plain utilities step still has it run.
TEST(RegrasBancosLista, UtilitiesStepWithoutItsModeRunsThePlainOne) {
  Cenario s(756, "11", DataSetState::Edit);
  // Must be cleared after the scenario is built and before the step runs, so that the call has
  // only the plain callback to fall back on. The expected "arrecadacao" then carries no "L" or "B"
  // suffix.
  s.ctx.HabilitaCamposCodBarArrecadacaoModo = nullptr;
  // The callback captures s by reference and is stored inside s.ctx, so it is valid only as long
  // as this scenario lives.
  s.ctx.HabilitaCamposCodBarArrecadacao = [&s] { s.passos << u("arrecadacao"); };
  AplicaModalidadeBanco(s.ctx);
  EXPECT_EQ(s.passosRodados(), u("arrecadacao"));
}

}  // namespace
