// Applying the paying bank and the modality: the sub-tab, panels, captions and writes of
// each fixed-list bank by modality code, the controls and radio items enabled, and the
// favoured party's, drawer's and payer's identification filled or cleared afterwards.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include "tests/payment_modality/AplicaModalidadeFixture.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "payment_modality/rules/AplicaModalidade.h"

namespace {

using data::DataSetState;
using modalidade::AplicaModalidadeBanco;
using teste_modalidade::Cenario;

// The expected captions hold accents, as in "Exercício", so literals are decoded as UTF-8. The
// fixture's fromLatin1 is enough for column names and codes, which are plain ASCII, but would
// garble these.
QString u(const char* s) { return QString::fromUtf8(s); }

// Builds the control lists of the tables below from plain literals, decoding each through u. An
// empty `{}` in a table means that the case says nothing about that list, not that no control is
// shown or hidden.
QStringList lista(std::initializer_list<const char*> l) {
  QStringList r;
  for (const char* s : l) r << u(s);
  return r;
}

// A code must equal a whole item of the comma-separated list. A plain substring search would find
// "1" inside "01, 10, 11" and "0" inside "30, 31", and so pick the wrong sub-tab for a mistyped
// code.
TEST(AplicaModalidade, CodeSetsCompareItemsAsExactText) {
  using modalidade::regra::pertence;
  EXPECT_TRUE(pertence(u("03"), "01, 03, 05"));
  EXPECT_FALSE(pertence(u("1"), "01, 10, 11"));
  EXPECT_FALSE(pertence(u("0"), "30, 31"));
  EXPECT_FALSE(pertence(QString(), "01, 02"));
  // A record without a modality matches only a list that spells out the empty item as ''. An empty
  // list holds no item at all, so it does not match even an empty code.
  EXPECT_TRUE(pertence(QString(), "04, ''"));
  EXPECT_FALSE(pertence(QString(), ""));
  EXPECT_TRUE(pertence(u("CAB"), "CAB, COB"));
}

// The sub-tab made active, the controls shown and hidden, and the other groups' steps run,
// by bank and code. `antes` are hidden before the run (to see what is left unchanged).
TEST(AplicaModalidade, SubTabsPanelsAndStepsPerBankAndCode) {
  // Each row asks one page control for its active tab and then checks only the controls it names,
  // so a control missing from the row is not covered. Bank and code choose the rules together:
  // "26" opens the IPVA tab for Santander and Real but leaves Itaú without an active tab. For bank
  // 237 the layout text counts as well: "11" is tested under "CNAB 240", while "cnab 240" sends
  // the bank to PageControl2.
  const struct {
    int banco;
    const char* leiaute;
    const char* codigo;
    const char* pageControl;
    const char* ativa;  // "" none made active
    // A control in both `antes` and `mostrados` must be shown by the run itself. One in both
    // `antes` and `ocultos` must still be hidden afterwards. The two rows for 237, "cnab 240",
    // "31" use this: TabDDA stays visible in the first and stays hidden in the second, so that
    // code does not touch it.
    QStringList antes, mostrados, ocultos;
    const char* passos;
  } casos[] = {
      {1,
       "",
       "01",
       "pgFormaLancBB",
       "TabCreditoCCBB",
       {},
       lista({"TabCreditoCCBB", "pnlFavorecidoBB", "pnlDadosFavorecidoBB", "pnlTipoServPagBB"}),
       lista({"TabDupBancariaBB", "TabTributoBB", "ckPagFGTSBB", "TabPix", "pnlObservacao"}),
       ""},
      {1, "", "04", "pgFormaLancBB", "TabCreditoCCBB", {}, {}, lista({"pnlTipoServPagBB"}), ""},
      {1,
       "",
       "30",
       "pgFormaLancBB",
       "TabDupBancariaBB",
       {},
       lista({"pnlFavorecidoBB", "pnlDadosFavorecidoBB"}),
       lista({"TabCreditoCCBB", "TabTributoBB"}),
       "grade"},
      {1,
       "",
       "22",
       "pgFormaLancBB",
       "TabTributoBB",
       {},
       lista({"pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlValorOutrasEntidadesBB",
              "pnlIeTributoBB", "pnlDividaAtivaTributoBB"}),
       lista({"pnlFavorecidoBB", "pnlDadosFavorecidoBB", "pnlFGTSBB", "pnlReceitaTributoBB",
              "pnlTipoServicoTributoBB", "TabCreditoCCBB"}),
       ""},
      // "1" is none of "01", "10", "11": no sub-tab changes, the "always" rules still run.
      {1, "", "1", "pgFormaLancBB", "", lista({"pnlTipoServPagBB"}),
       lista({"TabCreditoCCBB", "TabDupBancariaBB", "pnlTipoServPagBB"}), lista({"ckPagFGTSBB"}),
       ""},
      {33,
       "",
       "11",
       "pgFormaLancSantander",
       "TabContasTributosComCodigoBarrasSantander",
       {},
       lista({"pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"}),
       lista({"TabCreditoCCSantander", "pnlObservacao"}),
       "grade|arrecadacao B"},
      {33,
       "",
       "03",
       "pgFormaLancSantander",
       "TabCreditoCCSantander",
       {},
       lista({"pnlObservacao", "pnlTipoContaSantander", "pnlCamaraCompensacaoSantander"}),
       lista({"pnlFGTSSantander", "TabIpvaSantander"}),
       ""},
      {33,
       "",
       "35",
       "pgFormaLancSantander",
       "TabCreditoCCSantander",
       {},
       lista({"pnlTipoServicoSantander"}),
       lista({"pnlObservacao", "pnlTipoContaSantander", "pnlCamaraCompensacaoSantander"}),
       ""},
      {33,
       "",
       "26",
       "pgFormaLancSantander",
       "TabIpvaSantander",
       {},
       {},
       lista({"pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"}),
       ""},
      {33,
       "",
       "16",
       "pgFormaLancSantander",
       "TabTributoSantander",
       {},
       lista({"pnlDataExercicioSantander", "pnlValorOutrasEntidadesSantander",
              "pnlTipoServicoTributoSantander"}),
       lista({"pnlReceitaTributoSantander", "pnlParcelaTributoSantander"}),
       ""},
      {341, "", "16", "pgFormaLancItau", "TabTributoItau", lista({"TabCreditoCCItau"}),
       lista({"pnlFavorecidoItau", "pnlDataExercicioItau", "pnlValorOutrasEntidadesItau",
              "pnlCodigoPagamento", "pnlTipoServicoTributoItau", "pnlNumReferenciaItau"}),
       lista({"TabCreditoCCItau", "pnlDadosFavorecidoItau", "TabDupBancariaItau",
              "pnlParcelaTributoItau", "pnlReceitaTributoItau", "pnlHonorarioItau"}),
       ""},
      {341,
       "",
       "13",
       "pgFormaLancItau",
       "TabDupBancariaItau",
       {},
       {},
       lista({"pnlPagadorItau", "TabCreditoCCItau"}),
       "grade"},
      {341, "", "45", "pgFormaLancItau", "", lista({"pnlDadosFavorecidoItau"}),
       lista({"tbPIX", "TabCreditoCCItau"}),
       lista({"pnlDadosFavorecidoItau", "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau"}),
       ""},
      // Only "25" and "27" are vehicle tax for Itaú.
      {341,
       "",
       "26",
       "pgFormaLancItau",
       "",
       {},
       lista({"TabCreditoCCItau", "TabDupBancariaItau", "TabIpvaItau", "pnlDadosFavorecidoItau"}),
       {},
       ""},
      {356,
       "",
       "26",
       "pgFormaLancReal",
       "TabIpvaReal",
       {},
       lista({"pnlParcelaIpvaReal"}),
       lista({"pnlFavorecidoReal", "TabTributoReal"}),
       ""},
      {356, "", "27", "pgFormaLancReal", "TabIpvaReal", {}, {}, lista({"pnlParcelaIpvaReal"}), ""},
      {356,
       "",
       "19",
       "pgFormaLancReal",
       "TabTributoReal",
       {},
       lista({"pnlTipoServicoTributoReal"}),
       lista({"pnlDataExercicio", "pnlValorOutrasEntidadesReal"}),
       ""},
      {356,
       "",
       "01",
       "pgFormaLancReal",
       "TabCreditoCCReal",
       {},
       lista({"pnlFavorecidoReal"}),
       lista({"pnlDataExercicio", "pnlFGTSReal"}),
       ""},
      {409,
       "",
       "07",
       "pgFormaLancUnb",
       "TabTributoUnb",
       {},
       lista({"psqCodPagGPSUnb", "pnlTipoDocumentoTribUnb", "pnlFavorecidoUnb"}),
       lista({"pnlReceitaTributoUnb", "pnlDadosFavorecidoUnb"}),
       ""},
      {409,
       "",
       "05",
       "pgFormaLancUnb",
       "TabTributoUnb",
       {},
       lista({"pnlReceitaTributoUnb"}),
       lista({"psqCodPagGPSUnb", "pnlTipoDocumentoTribUnb"}),
       ""},
      {237,
       "CNAB 240",
       "45",
       "pgFormaLancBradesco",
       "",
       {},
       lista({"TabPix"}),
       lista({"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco",
              "TabIpvaBradeco", "TabContasTributosComCodigoBarras"}),
       ""},
      {237,
       "CNAB 240",
       "11",
       "pgFormaLancBradesco",
       "TabContasTributosComCodigoBarras",
       {},
       {},
       lista({"TabPix", "TabCreditoCCBradesco"}),
       "arrecadacao B"},
      {237, "CNAB 240", "19", "pgFormaLancBradesco", "TabDupBancariaBradesco", {}, {}, {}, "grade"},
      // The layout is compared as exact text: anything but "CNAB 240" is Pag-For.
      {237, "cnab 240", "31", "PageControl2", "", lista({"PageControl2"}),
       lista({"PageControl2", "TabSheet_terceiro", "TabDDA"}),
       lista({"TabSheet_cc", "TabSheet_doc", "TabSheet_ChequeOp"}), ""},
      {237, "cnab 240", "31", "PageControl2", "", lista({"TabDDA"}), {}, lista({"TabDDA"}), ""},
      {237, "", "01", "PageControl2", "TabSheet_cc", lista({"PageControl2"}),
       lista({"TabSheet_cc"}), lista({"PageControl2", "TabSheet_doc", "TabDDA"}), ""},
      {237, "CNAB 500", "02", "PageControl2", "TabSheet_ChequeOp", lista({"PageControl2"}),
       lista({"PageControl2", "TabSheet_ChequeOp"}), lista({"TabSheet_cc"}), ""},
      {745,
       "",
       "073",
       "pgFormaLancCtb",
       "TabCreditoCCCtb",
       {},
       lista({"pnlFilialCCCtb"}),
       lista({"TabDupBancariaCtb"}),
       "filial"},
      {745,
       "",
       "071",
       "pgFormaLancCtb",
       "TabCreditoCCCtb",
       {},
       {},
       lista({"pnlFilialCCCtb"}),
       "filial"},
      // The branch name is not looked up while the credit sub-tab is hidden.
      {745,
       "",
       "081",
       "pgFormaLancCtb",
       "TabDupBancariaCtb",
       {},
       {},
       lista({"TabCreditoCCCtb"}),
       "grade"},
      {399, "", "01", "PageControl3", "", {}, lista({"TabSheet1", "TabSheet2"}), {}, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.leiaute + " " + c.codigo);
    // The scenario is built in place, once per case. Its ctx points at its own tela, registro and
    // titulo, and the recorded steps capture its address, so a copied or moved scenario would
    // still act on the first one.
    Cenario s(c.banco, c.codigo, DataSetState::Edit);
    s.ctx.leiaute_pagfor = u(c.leiaute);
    // The layout and the hidden controls have to be in place before the rules run, as nothing is
    // applied again afterwards.
    for (const QString& a : c.antes) s.tela.setVisivel(a, false);
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.tela.abaAtiva(u(c.pageControl)), u(c.ativa));
    for (const QString& m : c.mostrados) EXPECT_TRUE(s.tela.visivel(m)) << m.toStdString();
    for (const QString& o : c.ocultos) EXPECT_FALSE(s.tela.visivel(o)) << o.toStdString();
    // The steps are compared as one text, joined by "|", which also fixes their order: Santander
    // "11" must give "grade|arrecadacao B". An empty text requires that no step ran, so an
    // unexpected field exit, recorded as "saida ...", fails the case too.
    EXPECT_EQ(s.passosRodados(), u(c.passos));
  }
}

TEST(AplicaModalidade, CaptionsOfTaxAndPagForSubTabs) {
  // The date mask belongs to the pair of bank and code, not to the code alone. For "18" Banco do
  // Brasil asks for MMAAAA, Itaú for DDMMAAAA, and Real for DDMMAAAA in quotes. The quotes and the
  // spelling are part of the expected text, so these captions cannot be merged into one shared by
  // the banks.
  const struct {
    int banco;
    const char* leiaute;
    const char* codigo;
    const char* controle;
    const char* legenda;
  } casos[] = {
      {1, "", "16", "lblExercicioBB", "Exercício (DDMMAAAA)"},
      {1, "", "18", "lblExercicioBB", "Exercício (MMAAAA)"},
      {1, "", "21", "lblExercicioBB", "Exercício (MMAAAA) / N° Parcela"},
      {356, "", "18", "lblExercicio", "Exercício (\"DDMMAAAA\")"},
      {356, "", "19", "lblExercicio", "antes"},
      {33, "", "17", "lblExercicioSantander", "Exercício (\"MMAAAA\")"},
      {341, "", "18", "lblExercicioItau", "Exercício (DDMMAAAA)"},
      {237, "CNAB 240", "22", "lblExercicioBradesco", "Exercício (MMAAAA)"},
      {409, "", "05", "lblExercicioUnb", "Exercício (AAAAMMDD)"},
      {409, "", "07", "lblExercicioUnb", "Exercício (AAAAMM)"},
      {237, "", "01", "TabSheet_cc", "Crédito em Conta Corrente"},
      {237, "", "05", "TabSheet_cc", "Crédito em Conta Corrente Real Time"},
      {237, "", "08", "TabSheet_doc", "TED STR"},
      {237, "", "30", "TabDDA", "Rastreamento de Titulos (DDA)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo);
    // The record is only being browsed here, so the captions must follow the modality even when no
    // column may be written.
    Cenario s(c.banco, c.codigo, DataSetState::Browse);
    s.ctx.leiaute_pagfor = u(c.leiaute);
    // The marker "antes" separates a caption that was set from one left alone. Real with "19"
    // expects the marker back, since that code does not change lblExercicio.
    s.tela.setLegenda(u(c.controle), u("antes"));
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.tela.legenda(u(c.controle)), u(c.legenda));
  }
}

// Santander names its sub-tabs after the launch form shown by its list, or the record's
// description when the list shows none.
TEST(AplicaModalidade, SantanderCaptionsNameTheLaunchForm) {
  // Both sources are filled with different texts, which shows the precedence: "DOC/TED" from the
  // list wins over "guardada" from the record. On the credit tab the launch form is the whole
  // caption. In this test the variable `lista` hides the helper function of the same name.
  Cenario lista(33, "03", DataSetState::Edit, {{"DESCRICAO_MODALIDADE", "guardada"}});
  lista.tela.setTexto(u("dbFormaLancamentoSantander"), u("DOC/TED"));
  AplicaModalidadeBanco(lista.ctx);
  EXPECT_EQ(lista.tela.legenda(u("TabCreditoCCSantander")), u("DOC/TED"));
  // The outer page control is switched too: PageControl1 selects the bank's own tab, and the
  // sub-tabs lie on a control of their own.
  EXPECT_EQ(lista.tela.abaAtiva(u("PageControl1")), u("TabSantander"));

  // The list shows no text here, so the record's description is used. On the tax tab it follows a
  // fixed prefix instead of replacing the whole caption.
  Cenario guardada(33, "16", DataSetState::Edit,
                   {{"DESCRICAO_MODALIDADE", "Tributo - DARF Normal"}});
  AplicaModalidadeBanco(guardada.ctx);
  EXPECT_EQ(guardada.tela.legenda(u("TabTributoSantander")),
            u("Tributos e Impostos SEM código de barras - Tributo - DARF Normal"));
}

// Utilities with FGTS: the tax sub-tab beside the collection one with only the FGTS panel;
// without FGTS the tax sub-tab goes and the purpose becomes "98".
TEST(AplicaModalidade, FgtsUtilitiesOfBancoDoBrasilAndReal) {
  // The collection tab stays active in each row; FGTS only decides whether the tax tab appears
  // beside it. A null PAGAMENTO_FGTS gives the same result as 0, as the third row shows.
  // `tributoVisivel` serves for both the tab and its FGTS panel, which appear and go together.
  const struct {
    int banco;
    QVariant fgts;
    const char* pageControl;
    const char* ativa;
    const char* abaTributo;
    const char* painelFgts;
    const char* outroPainel;
    bool tributoVisivel;
    const char* finalidade;
  } casos[] = {
      {1, 1, "pgFormaLancBB", "TabDupBancariaBB", "TabTributoBB", "pnlFGTSBB", "pnlDataExercicioBB",
       true, "22"},
      {1, 0, "pgFormaLancBB", "TabDupBancariaBB", "TabTributoBB", "pnlFGTSBB", "pnlDataExercicioBB",
       false, "98"},
      {1, QVariant(), "pgFormaLancBB", "TabDupBancariaBB", "TabTributoBB", "pnlFGTSBB",
       "pnlDataExercicioBB", false, "98"},
      {356, 1, "pgFormaLancReal", "TabDupBancariaReal", "TabTributoReal", "pnlFGTSReal",
       "pnlDataExercicio", true, "22"},
      {356, 0, "pgFormaLancReal", "TabDupBancariaReal", "TabTributoReal", "pnlFGTSReal",
       "pnlDataExercicio", false, "98"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " FGTS " + c.fgts.toString().toStdString());
    // FINALIDADE_DOC starts as "22", a value the rules have to leave alone when FGTS is paid.
    // Without FGTS it becomes "98", so a row expecting "98" proves a write and a row expecting
    // "22" proves that there was none.
    Cenario s(c.banco, "11", DataSetState::Edit,
              {{"PAGAMENTO_FGTS", c.fgts}, {"FINALIDADE_DOC", "22"}});
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.tela.abaAtiva(u(c.pageControl)), u(c.ativa));
    EXPECT_EQ(s.tela.visivel(u(c.abaTributo)), c.tributoVisivel);
    EXPECT_EQ(s.tela.visivel(u(c.painelFgts)), c.tributoVisivel);
    // The other tax panels stay hidden even while the tax tab is visible, otherwise the user would
    // see the fields of a common tax next to the FGTS ones.
    EXPECT_FALSE(s.tela.visivel(u(c.outroPainel)));
    EXPECT_EQ(s.texto("FINALIDADE_DOC"), u(c.finalidade));
    // Only the slip grid is rebuilt. Santander's "11" also runs the collection step, while Banco
    // do Brasil and Real do not.
    EXPECT_EQ(s.passosRodados(), u("grade"));
  }
}

// Enabling of edits, groups and single radio items (grupo#item). `antes` are disabled
// before the run, to see what a code leaves unchanged.
TEST(AplicaModalidade, EnablingPerBankAndCode) {
  // `favorecido` is the title's favoured-party code, and it can reverse a result: Santander "03"
  // enables the bank field with 0 and disables it with 7. "grupo#item" names one item of a radio
  // group, counted from 0, so that a group can stay usable with some of its choices closed.
  const struct {
    int banco;
    const char* leiaute;
    const char* codigo;
    int favorecido;
    // Disabling a control first tells three outcomes apart. dbeReferenciaTributoSantander,
    // disabled beforehand, is enabled again by "16" and remains disabled with "18", though its
    // label is enabled there. "17" disables it without any help from `antes`.
    QStringList antes, habilitados, desabilitados;
  } casos[] = {
      {1,
       "",
       "02",
       0,
       {},
       lista({"dbeCodBancoForn", "rgTipoServicoBB#0"}),
       lista({"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"})},
      {1, "", "10", 0, {}, {}, lista({"dbeCodBancoForn", "dbAgFornBB"})},
      {1,
       "",
       "05",
       0,
       {},
       lista({"dbAgFornBB", "rgTipoServicoDupBB"}),
       lista({"rgTipoServicoBB#0"})},
      {1, "", "31", 0, {}, {}, lista({"rgTipoServicoDupBB"})},
      {1,
       "",
       "99",
       0,
       lista({"dbAgFornBB", "dbeCodBancoForn", "rgTipoServicoDupBB"}),
       lista({"dbAgFornBB", "dbeCodBancoForn", "rgTipoServicoBB#0", "rgTipoServicoDupBB"}),
       {}},
      {33, "", "03", 0, {}, lista({"dbeCodBancoFornSantander", "psqBancoSantander1"}), {}},
      {33, "", "03", 7, {}, {}, lista({"dbeCodBancoFornSantander", "psqBancoSantander1"})},
      {33, "", "01", 0, {}, {}, lista({"dbeCodBancoFornSantander", "psqBancoSantander1"})},
      {33,
       "",
       "16",
       0,
       lista({"dbeReferenciaTributoSantander"}),
       lista({"dbeReferenciaTributoSantander", "lblReferenciaTributoSantander"}),
       {}},
      {33, "", "17", 0, {}, {}, lista({"dbeReferenciaTributoSantander"})},
      {33, "", "18", 0, lista({"dbeReferenciaTributoSantander"}),
       lista({"lblReferenciaTributoSantander"}), lista({"dbeReferenciaTributoSantander"})},
      {356,
       "",
       "01",
       0,
       {},
       lista({"dbCcFornReal"}),
       lista({"dbeCodBancoFornReal", "psqBancoReal1"})},
      {356,
       "",
       "02",
       0,
       {},
       lista({"dbeCodBancoFornReal"}),
       lista({"dbCcFornReal", "dbDigCcFornReal"})},
      {356, "", "30", 0, {}, {}, lista({"rgTipoServicoDupReal"})},
      {409,
       "",
       "",
       0,
       {},
       lista({"rgTipoServicoUnb#4", "rgTipoServicoUnb#5"}),
       lista({"rgTipoServicoUnb#0", "rgTipoServicoUnb#1", "rgTipoServicoUnb#2",
              "rgTipoServicoUnb#3", "rgCamaraCompensacaoUnb#2"})},
      {409,
       "",
       "01",
       0,
       {},
       lista({"rgTipoServicoUnb#0", "rgTipoServicoUnb#3", "rgCamaraCompensacaoUnb#2"}),
       lista({"rgTipoServicoUnb#4", "rgTipoServicoUnb#5"})},
      {409, "", "05", 0, {}, {}, lista({"dbeReferenciaTributoUnb", "lblReferenciaTributoUnb"})},
      {341,
       "",
       "60",
       0,
       {},
       lista({"rgTipoServicoItau#4", "rgTipoServicoItau#9"}),
       lista({"rgTipoServicoItau#0", "rgTipoServicoItau#1", "rgTipoServicoItau#2",
              "rgTipoServicoItau#3", "rgTipoServicoItau#5", "rgTipoServicoItau#6",
              "rgTipoServicoItau#7", "rgTipoServicoItau#8"})},
      {341,
       "",
       "99",
       0,
       {},
       lista({"dbAgFornItau", "lblDigContaFornItau"}),
       lista({"rgTipoServicoItau#0", "rgTipoServicoItau#8", "rgTipoServicoDupItau#0",
              "rgTipoServicoDupItau#1", "rgTipoServicoDupItau#2"})},
      {341,
       "",
       "13",
       0,
       {},
       lista({"rgTipoServicoDupItau#0", "rgTipoServicoDupItau#1"}),
       lista({"rgTipoServicoDupItau#2"})},
      {341, "", "45", 0, {}, lista({"cxTipoChave", "memoChave"}), lista({"memoQRCode"})},
      {341, "", "47", 0, {}, lista({"memoQRCode"}), lista({"cxTipoChave", "memoChave"})},
      {341, "", "01", 0, lista({"memoQRCode"}), {}, lista({"memoQRCode"})},
      {237,
       "CNAB 240",
       "04",
       0,
       {},
       lista({"rgTipoServicoBradesco#4"}),
       lista({"rgTipoServicoBradesco#0", "rgTipoServicoBradesco#3", "rgTipoServicoBradesco#5",
              "rgTipoServicoBradesco#9"})},
      {237, "CNAB 240", "10", 0, {}, {}, lista({"dbAgFornBradesco", "lblDigContaFornBradesco"})},
      {237,
       "CNAB 240",
       "13",
       0,
       {},
       lista({"rgTipoServicoDupBradesco#1"}),
       lista({"rgTipoServicoDupBradesco#0"})},
      {237,
       "CNAB 240",
       "47",
       0,
       {},
       lista({"DBM_pix_qrcode"}),
       lista({"cxDBRG_tipo_chave_pix", "DBM_chave_pix"})},
  };
  for (const auto& c : casos) {
    // The code is put in quotes in the trace because one row has an empty code, which would
    // otherwise be invisible in a failure message.
    SCOPED_TRACE(std::to_string(c.banco) + " '" + c.codigo + "' favorecido " +
                 std::to_string(c.favorecido));
    // The favoured party goes into the title's row, not into the modality record. The fixture
    // writes these values over its defaults, where the code is 0, meaning no favoured party.
    Cenario s(c.banco, c.codigo, DataSetState::Edit, {}, {{"CODIGO_FAVORECIDO", c.favorecido}});
    s.ctx.leiaute_pagfor = u(c.leiaute);
    for (const QString& a : c.antes) {
      // "rgTipoServicoBB#0" splits into the group "rgTipoServicoBB" and item 0. Without a "#"
      // indexOf returns -1 and the name is taken as a whole control. The fixture's habilitado
      // splits names in the same way, so both sides of the check read them alike.
      const int i = a.indexOf(QLatin1Char('#'));
      if (i < 0)
        s.tela.setHabilitado(a, false);
      else
        s.tela.setItemHabilitado(a.left(i), a.mid(i + 1).toInt(), false);
    }
    AplicaModalidadeBanco(s.ctx);
    for (const QString& h : c.habilitados)
      EXPECT_TRUE(teste_modalidade::habilitado(s.tela, h)) << h.toStdString();
    for (const QString& d : c.desabilitados)
      EXPECT_FALSE(teste_modalidade::habilitado(s.tela, d)) << d.toStdString();
  }
}

// Columns a modality writes, by record state: some only while inserting, none in browse.
TEST(AplicaModalidade, WritesOfAModalityByRecordState) {
  // The same bank and code appear under different states to show when a write happens.
  // TIPO_DOCUMENTO and CAMPO_LIVRE get their value only on insert, so editing keeps what the user
  // stored. FINALIDADE_DOC is also rewritten while editing, but not while browsing. The "41" row
  // shows a modality that leaves the column alone.
  const struct {
    int banco;
    const char* leiaute;
    const char* codigo;
    DataSetState estado;
    const char* coluna;
    const char* esperado;
  } casos[] = {
      {237, "", "01", DataSetState::Insert, "TIPO_DOCUMENTO", "05"},
      {237, "", "01", DataSetState::Edit, "TIPO_DOCUMENTO", "antes"},
      {237, "", "07", DataSetState::Insert, "CAMPO_LIVRE", "C"},
      {237, "", "07", DataSetState::Edit, "CAMPO_LIVRE", "antes"},
      {33, "", "11", DataSetState::Edit, "FINALIDADE_DOC", "98"},
      {33, "", "11", DataSetState::Browse, "FINALIDADE_DOC", "antes"},
      {341, "", "45", DataSetState::Edit, "FINALIDADE_DOC", "20"},
      {341, "", "47", DataSetState::Insert, "FINALIDADE_DOC", "20"},
      {237, "CNAB 240", "45", DataSetState::Edit, "FINALIDADE_DOC", "01"},
      {237, "CNAB 240", "41", DataSetState::Edit, "FINALIDADE_DOC", "antes"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo + " " + c.coluna);
    // The column is given the marker before the fixture posts the record, so that even a browsed
    // record holds a value the run could be seen to overwrite.
    Cenario s(c.banco, c.codigo, c.estado, {{c.coluna, "antes"}});
    s.ctx.leiaute_pagfor = u(c.leiaute);
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.texto(c.coluna), u(c.esperado));
  }
  // These Pix codes also select a radio item on the screen. No column holds that choice, so it is
  // read from the recorded controls: item 2 for Itaú "45", item 0 for Bradesco "47" under "CNAB
  // 240".
  Cenario itau(341, "45", DataSetState::Edit);
  AplicaModalidadeBanco(itau.ctx);
  EXPECT_EQ(itau.tela.itemIndex(u("cxDBRG_itau_pix")), 2);
  Cenario bradesco(237, "47", DataSetState::Edit);
  bradesco.ctx.leiaute_pagfor = u("CNAB 240");
  AplicaModalidadeBanco(bradesco.ctx);
  EXPECT_EQ(bradesco.tela.itemIndex(u("cxDBRG_tipo_do_pagamento")), 0);
}

// A stored record whose columns already hold what its modality writes is left unmodified,
// so that opening it and closing it asks nothing.
TEST(AplicaModalidade, UnchangedDataLeavesTheRecordUnmodified) {
  const struct {
    int banco;
    const char* leiaute;
    const char* codigo;
    // Valores is an initializer_list, which only views its pairs and does not own them. Written
    // inside the braces of the table, the pairs live as long as `casos`. Assigning a list to this
    // member later would leave it pointing at pairs already destroyed.
    teste_modalidade::Valores extras;
  } casos[] = {
      {33, "", "11", {{"FINALIDADE_DOC", "98"}}},
      {341, "", "45", {{"FINALIDADE_DOC", "20"}}},
      {237, "CNAB 240", "47", {{"FINALIDADE_DOC", "01"}}},
      {1, "", "11", {{"FINALIDADE_DOC", "98"}, {"PAGAMENTO_FGTS", 0}}},
      {341,
       "",
       "30",
       {{"RAZAO_SOCIAL_FAVORECIDO", "Fav"},
        {"RAZAO_SOCIAL_SACADOR", "Sac"},
        {"CNPJ_CPF_FAVORECIDO", "52998224725"},
        {"CNPJ_CPF_SACADOR", "11222333000181"}}},
      {41, "", "05", {{"CODIGO_COMPENSACAO", "700"}}},
      {41, "", "45", {{"CODIGO_COMPENSACAO", "009"}}},
      {637, "", "41", {{"CODIGO_COMPENSACAO", "018"}}},
      {637, "", "01", {}},
      {422, "", "TED", {{"CODIGO_COMPENSACAO", "02"}}},
  };
  // Writing an equal value must not count as a change. In the Itaú "30" row the drawer's document
  // differs from the favoured party's, so the run must also keep a drawer that is already filled
  // instead of copying over it. Bank 637 with "01" starts with no extras and must still write
  // nothing.
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.banco) + " " + c.codigo);
    Cenario s(c.banco, c.codigo, DataSetState::Edit, c.extras);
    s.ctx.leiaute_pagfor = u(c.leiaute);
    // Rules out a record already marked as modified by its preparation, which would make the last
    // check blame the rules for a change they did not make.
    ASSERT_FALSE(s.registro.modified());
    AplicaModalidadeBanco(s.ctx);
    EXPECT_FALSE(s.registro.modified());
  }
}

TEST(AplicaModalidade, PagForDdaDetailsOnlyForAnotherBanksSlip) {
  // The slip's bank decides whether the panel appears: none and 237, the paying bank itself, hide
  // it, and another bank, here 1, shows it. No layout is set, so the Pag-For rules apply.
  const struct {
    QVariant banco;
    bool visivel;
  } casos[] = {{QVariant(), false}, {237, false}, {1, true}};
  for (const auto& c : casos) {
    Cenario s(237, "30", DataSetState::Edit, {{"CODIGO_BANCO_FORNECEDOR", c.banco}});
    // The panel starts in the opposite state of the one expected, so each case passes only if the
    // run really sets it. A rule that merely left it alone would fail in both directions.
    s.tela.setVisivel(u("Panel14"), !c.visivel);
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.tela.visivel(u("Panel14")), c.visivel) << c.banco.toString().toStdString();
  }
}

// ---- the favoured party's, drawer's and payer's identification -----------------------------

TEST(AplicaModalidade, NewRecordTakesTheSupplierWhereTheTabShowsTheFavoured) {
  // The supplier's name and its identification are judged separately, by the panels the chosen
  // sub-tab leaves visible. Itaú taxes show pnlFavorecidoItau but hide pnlDadosFavorecidoItau, so
  // the name stays while person type and document end up empty. Banco do Brasil taxes hide both
  // panels, so nothing remains. A bank without rules here, or none at all, keeps the full copy.
  const struct {
    const char* nome;
    int banco;
    const char* leiaute;
    const char* codigo;
    const char* razao;  // expected RAZAO_SOCIAL_FAVORECIDO
    const char* tipo;
    const char* cnpj;
  } casos[] = {
      {"BB credit shows both", 1, "", "01", "Fornecedor Demo Ltda", "J", "11222333000181"},
      {"BB tax hides both", 1, "", "16", "", "", ""},
      {"Itaú tax hides the identification only", 341, "", "17", "Fornecedor Demo Ltda", "", ""},
      {"HSBC keeps what its tab shows", 399, "", "01", "Fornecedor Demo Ltda", "J",
       "11222333000181"},
      {"a bank outside the table clears nothing", 104, "", "01", "Fornecedor Demo Ltda", "J",
       "11222333000181"},
      {"no paying bank", 0, "", "", "Fornecedor Demo Ltda", "J", "11222333000181"},
      {"Pag-For whose tab is hidden", 237, "", "01", "", "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A 0 in the table stands for a null bank, which is how a record without a paying bank is
    // stored. The state is left out, so the fixture keeps the record in insert, where the
    // supplier's data is copied.
    Cenario s(c.banco ? QVariant(c.banco) : QVariant(), c.codigo);
    s.ctx.leiaute_pagfor = u(c.leiaute);
    // With the bank's whole tab hidden, the favoured party is not on show either, so what came
    // from the supplier is cleared for Pag-For as well.
    if (c.banco == 237) s.tela.setVisivel(u("TabBradesco"), false);
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.texto("RAZAO_SOCIAL_FAVORECIDO"), u(c.razao));
    EXPECT_EQ(s.texto("TIPO_PESSOA_FAVORECIDO"), u(c.tipo));
    EXPECT_EQ(s.texto("CNPJ_CPF_FAVORECIDO"), u(c.cnpj));
  }
}

// A record being inserted that moves to a tax loses what the supplier gave it on the
// credit sub-tab.
TEST(AplicaModalidade, MovingToATaxClearsTheFavouredOfAnEarlierRun) {
  // The same record goes through the rules twice without being posted, as when the user changes
  // the modality before saving. The second run has to undo what the first one filled in.
  Cenario s(1, "01");
  AplicaModalidadeBanco(s.ctx);
  // Without this the null checks at the end would also pass if the first run had copied nothing.
  ASSERT_EQ(s.texto("CNPJ_CPF_FAVORECIDO"), u("11222333000181"));
  s.registro.fieldByName(u("MODALIDADE_PAGAMENTO")).setValue(u("16"));
  AplicaModalidadeBanco(s.ctx);
  // The columns go back to null, not to an empty text, so the record does not store a blank
  // favoured party.
  EXPECT_TRUE(s.valor("RAZAO_SOCIAL_FAVORECIDO").isNull());
  EXPECT_TRUE(s.valor("CNPJ_CPF_FAVORECIDO").isNull());
}

TEST(AplicaModalidade, EditStateKeepsTheFavouredButFillsTheItauDrawer) {
  // Two things would change the favoured party on insert: the title names another one, "Outro",
  // and the tax tab hides the panels. While editing neither applies, and the stored name and
  // document stay.
  Cenario s(1, "16", DataSetState::Edit,
            {{"RAZAO_SOCIAL_FAVORECIDO", "Favorecido Guardado"},
             {"TIPO_PESSOA_FAVORECIDO", "F"},
             {"CNPJ_CPF_FAVORECIDO", "52998224725"}},
            {{"CODIGO_FAVORECIDO", 7}, {"RAZAO_FAVORECIDO", "Outro"}});
  AplicaModalidadeBanco(s.ctx);
  EXPECT_EQ(s.texto("RAZAO_SOCIAL_FAVORECIDO"), u("Favorecido Guardado"));
  EXPECT_EQ(s.texto("CNPJ_CPF_FAVORECIDO"), u("52998224725"));
  // The Itaú favoured panel keeps its flag on every other tab.
  EXPECT_EQ(s.texto("RAZAO_SOCIAL_SACADOR"), u("Favorecido Guardado"));
  // The drawer is copied from the record's own favoured party, not from the title's, which would
  // have given "Outro". It happens although the paying bank is 1, because the rule looks at the
  // flag of pnlFavorecidoItau and not at the bank.
  EXPECT_EQ(s.texto("TIPO_PESSOA_SACADOR"), u("F"));
  EXPECT_EQ(s.texto("CNPJ_CPF_SACADOR"), u("52998224725"));

  // The same bank and code with that one panel hidden: the drawer stays null, so the panel's flag
  // alone turns the copy on or off.
  Cenario oculto(1, "16", DataSetState::Edit, {{"RAZAO_SOCIAL_FAVORECIDO", "Favorecido Guardado"}});
  oculto.tela.setVisivel(u("pnlFavorecidoItau"), false);
  AplicaModalidadeBanco(oculto.ctx);
  EXPECT_TRUE(oculto.valor("RAZAO_SOCIAL_SACADOR").isNull());

  // Here the bank is Itaú itself, but a browsed record takes no writes, so the drawer remains
  // empty.
  Cenario consulta(341, "01", DataSetState::Browse, {{"RAZAO_SOCIAL_FAVORECIDO", "X"}});
  AplicaModalidadeBanco(consulta.ctx);
  EXPECT_TRUE(consulta.valor("RAZAO_SOCIAL_SACADOR").isNull());
}

TEST(AplicaModalidade, TitleWithAFavouredPartyGivesItsAccount) {
  // A title with a favoured party gives the new record that party's name, document and bank
  // account in place of the supplier's. Bank, agency, account and both check digits come from the
  // title's *_CCE columns and land in the record's *_FORNECEDOR columns, in spite of that name.
  Cenario s(33, "03", DataSetState::Insert, {},
            {{"CODIGO_FAVORECIDO", 7},
             {"RAZAO_FAVORECIDO", "Favorecida S.A."},
             {"CGC_FAVORECIDO", "11444777000161"},
             {"CODIGO_BANCO_FAVORECIDO_CCE", 341},
             {"AGENCIA_FAVORECIDO_CCE", "0012"},
             {"DIGITO_AGENCIA_CCE", "3"},
             {"CONTA_FAVORECIDO_CCE", "98765"},
             {"DIGITO_CONTA_FAVORECIDO_CCE", "0"}});
  AplicaModalidadeBanco(s.ctx);
  EXPECT_EQ(s.texto("RAZAO_SOCIAL_FAVORECIDO"), u("Favorecida S.A."));
  EXPECT_EQ(s.texto("CNPJ_CPF_FAVORECIDO"), u("11444777000161"));
  EXPECT_EQ(s.texto("TIPO_PESSOA_FAVORECIDO"), u("J"));  // the supplier's, as the title has it
  // CODIGO_BANCO columns are numeric in the fixture and are compared as a number. The agency is
  // text, so "0012" keeps its leading zeros; as a number it would come back as 12.
  EXPECT_EQ(s.valor("CODIGO_BANCO_FORNECEDOR").toDouble(), 341);
  EXPECT_EQ(s.texto("CODIGO_AGENCIA_FORNECEDOR"), u("0012"));
  EXPECT_EQ(s.texto("DIGITO_AGENCIA_FORNECEDOR"), u("3"));
  EXPECT_EQ(s.texto("CONTA_CORRENTE_FORNECEDOR"), u("98765"));
  EXPECT_EQ(s.texto("DIGITO_CONTA_FORNECEDOR"), u("0"));
}

// The payer of the Itaú collection comes from the title's company, read from the database.
TEST(AplicaModalidade, ItauPayerIsTheTitlesCompany) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  data::Session sessao;
  PGconn* conexao = db.connect();
  sessao.adopt(conexao);
  // The test takes the lowest company code present instead of assuming one, then reads the
  // expected name and document with its own queries, so the rules are compared with the table and
  // not with themselves.
  const QString empresa = db.scalar(u("SELECT min(codigo_empresa) FROM zorva_fis.empresa"));
  const QString razao =
      db.scalar(u("SELECT razao_social FROM zorva_fis.empresa WHERE codigo_empresa = ") + empresa);
  const QString cgc =
      db.scalar(u("SELECT cgc FROM zorva_fis.empresa WHERE codigo_empresa = ") + empresa);
  // An empty name would equal the empty column of a payer that was never filled, and the
  // comparison below would prove nothing.
  ASSERT_FALSE(razao.isEmpty());
  {
    // The query uses the session, so this inner block ends its life before the session lets go of
    // the connection. The three scenarios share the query through a plain pointer and have to stay
    // inside the block with it.
    data::Query q(sessao);
    q.setSql(modalidade::sqlEmpresaLocal());
    Cenario s(341, "30", DataSetState::Edit, {}, {{"CODIGO_EMPRESA_LOCAL", empresa.toDouble()}});
    s.ctx.Q_EmpresaLocal = &q;
    AplicaModalidadeBanco(s.ctx);
    EXPECT_EQ(s.texto("RAZAO_SOCIAL_PAGADOR"), razao);
    EXPECT_EQ(s.texto("CNPJ_CPF_PAGADOR"), cgc);
    // The person type follows from the length of the document: 11 digits, a CPF, gives "F", and a
    // 14-digit CNPJ gives "J".
    EXPECT_EQ(s.texto("TIPO_PESSOA_PAGADOR"), cgc.size() == 11 ? u("F") : u("J"));

    // A payer whose name is already filled is left as it is, down to the missing document. The
    // name alone decides, so a stored payer is not mixed with the company's data.
    Cenario preenchido(341, "30", DataSetState::Edit, {{"RAZAO_SOCIAL_PAGADOR", "Pagador"}},
                       {{"CODIGO_EMPRESA_LOCAL", empresa.toDouble()}});
    preenchido.ctx.Q_EmpresaLocal = &q;
    AplicaModalidadeBanco(preenchido.ctx);
    EXPECT_EQ(preenchido.texto("RAZAO_SOCIAL_PAGADOR"), u("Pagador"));
    EXPECT_TRUE(preenchido.valor("CNPJ_CPF_PAGADOR").isNull());

    // Company 9999 is expected to have no row. The payer then stays null and the run goes on
    // without an error.
    Cenario semEmpresa(341, "30", DataSetState::Edit, {}, {{"CODIGO_EMPRESA_LOCAL", 9999}});
    semEmpresa.ctx.Q_EmpresaLocal = &q;
    AplicaModalidadeBanco(semEmpresa.ctx);
    EXPECT_TRUE(semEmpresa.valor("RAZAO_SOCIAL_PAGADOR").isNull());
  }
  // The test opened the connection and also closes it. The session gives it up first, so that it
  // no longer holds a connection PQfinish has freed.
  sessao.drop();
  PQfinish(conexao);
}

}  // namespace
