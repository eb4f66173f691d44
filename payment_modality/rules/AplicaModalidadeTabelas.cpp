// The sub-tabs, panels, captions, writes and enabling of the banks whose launch forms
// are fixed lists, one table per bank, and the code that applies a table.
#include <algorithm>
#include <cstring>
#include <optional>

#include "payment_modality/rules/AplicaModalidade.h"

namespace modalidade::descritor {

namespace {

// Short names that keep the tables readable. In the visibility rules and rows they mean show, hide
// and leave; as the last field of an enabling rule the same values mean enable, disable and leave.
constexpr Estado M = Estado::Mostra;
constexpr Estado O = Estado::Oculta;
constexpr Estado K = Estado::Mantem;

// ---- tax tables ---------------------------------------------------------------------

const TabelaTributo kTributosBB{
    "lblExercicioBB",
    {"pnlFGTSBB", "pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
     "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB",
     "pnlTipoServicoTributoBB"},
    {
        {"16", {"pnlDataExercicioBB", "pnlValorOutrasEntidadesBB"}, "Exercício (DDMMAAAA)"},
        {"17", {"pnlDataExercicioBB", "pnlValorOutrasEntidadesBB"}, "Exercício (MMAAAA)"},
        {"18",
         {"pnlDataExercicioBB", "pnlReceitaTributoBB", "pnlValorOutrasEntidadesBB"},
         "Exercício (MMAAAA)"},
        {"21", {"pnlDataExercicioBB", "pnlIeTributoBB"}, "Exercício (MMAAAA) / N° Parcela"},
        {"22, 23, 24",
         {"pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlValorOutrasEntidadesBB",
          "pnlIeTributoBB", "pnlDividaAtivaTributoBB"},
         "Exercício (MMAAAA)"},
    }};

// Real and Santander share the layout (Santander has no "19"); the captions carry quotes.
TabelaTributo tributosRealSantander(const char* rotulo, const char* fgts, const char* exercicio,
                                    const char* parcela, const char* receita, const char* outras,
                                    const char* ie, const char* divida, const char* servico,
                                    bool com19) {
  // The list of panels is what aplicaTributos walks, so a panel named in a column but missing here
  // would not be shown. The FGTS panel is listed but belongs to no column, so each matching tax
  // code hides it.
  TabelaTributo t{rotulo, {fgts, exercicio, parcela, receita, outras, ie, divida, servico}, {}};
  // The service panel is in each column. The instalment, state registration and active-debt panels
  // appear only for "22, 23, 24", and the revenue panel only for "18".
  t.colunas = {
      {"16", {exercicio, outras, servico}, "Exercício (\"DDMMAAAA\")"},
      {"17", {exercicio, outras, servico}, "Exercício (\"MMAAAA\")"},
      {"18", {exercicio, receita, outras, servico}, "Exercício (\"DDMMAAAA\")"},
      {"22, 23, 24", {exercicio, parcela, ie, divida, servico}, "Exercício (\"MMAAAA\")"},
  };
  // Shows the service panel alone. The null caption leaves the exercise label with the text it
  // had, which does not matter while that label's panel is hidden.
  if (com19) t.colunas.push_back({"19", {servico}, nullptr});
  return t;
}

// The arguments are matched by position and are all plain strings, so swapping two compiles and
// simply shows the wrong panel.
const TabelaTributo kTributosReal = tributosRealSantander(
    "lblExercicio", "pnlFGTSReal", "pnlDataExercicio", "pnlParcelaTributoReal",
    "pnlReceitaTributoReal", "pnlValorOutrasEntidadesReal", "pnlIeTributoReal",
    "pnlDividaAtivaTributoReal", "pnlTipoServicoTributoReal", true);
// No "19" column, in step with the Santander table, where no row holds that code.
const TabelaTributo kTributosSantander = tributosRealSantander(
    "lblExercicioSantander", "pnlFGTSSantander", "pnlDataExercicioSantander",
    "pnlParcelaTributoSantander", "pnlReceitaTributoSantander", "pnlValorOutrasEntidadesSantander",
    "pnlIeTributoSantander", "pnlDividaAtivaTributoSantander", "pnlTipoServicoTributoSantander",
    false);

// Itaú and Bradesco CNAB 240 share the layout.
TabelaTributo tributosItauBradesco(const char* rotulo, const char* exercicio, const char* parcela,
                                   const char* receita, const char* outras, const char* ie,
                                   const char* divida, const char* honorario,
                                   const char* codPagamento, const char* servico,
                                   const char* referencia) {
  // Payment code and reference number appear only for "16", and the fee panel only for "22". Code
  // "17" shows three of the ten panels (exercise, other entities, service) and hides the other
  // seven.
  return {
      rotulo,
      {exercicio, parcela, receita, outras, ie, divida, honorario, codPagamento, servico,
       referencia},
      {
          {"16", {exercicio, outras, codPagamento, servico, referencia}, "Exercício (DDMMAAAA)"},
          {"17", {exercicio, outras, servico}, "Exercício (MMAAAA)"},
          {"18", {exercicio, receita, outras, servico}, "Exercício (DDMMAAAA)"},
          {"22", {exercicio, parcela, ie, divida, honorario, servico}, "Exercício (MMAAAA)"},
      }};
}

const TabelaTributo kTributosItau = tributosItauBradesco(
    "lblExercicioItau", "pnlDataExercicioItau", "pnlParcelaTributoItau", "pnlReceitaTributoItau",
    "pnlValorOutrasEntidadesItau", "pnlIeTributoItau", "pnlDividaAtivaTributoItau",
    "pnlHonorarioItau", "pnlCodigoPagamento", "pnlTipoServicoTributoItau", "pnlNumReferenciaItau");
// This layout has no FGTS panel, and neither bank that uses it has a row with the Fgts step.
const TabelaTributo kTributosBradesco = tributosItauBradesco(
    "lblExercicioBradesco", "pnlDataExercicioBradesco", "pnlParcelaTributoBradesco",
    "pnlReceitaTributoBradesco", "pnlValorOutrasEntidadesBradesco", "pnlIeTributoBradesco",
    "pnlDividaAtivaTributoBradesco", "pnlHonorarioBradesco", "pnlCodigoPagamentoBradesco",
    "pnlTipoServicoTributoBradesco", "pnlNumReferenciaBradesco");

// Modality codes mean different things from bank to bank: here "05", "06" and "07" are taxes,
// while "05" is a credit at several others. The FGTS, instalment, state registration and
// active-debt panels belong to no column, so all three codes hide them.
const TabelaTributo kTributosUnb{
    "lblExercicioUnb",
    {"pnlFGTSUnb", "pnlDataExercicioUnb", "pnlParcelaTributoUnb", "pnlReceitaTributoUnb",
     "pnlValorOutrasEntidadesUnb", "pnlIeTributoUnb", "pnlDividaAtivaTributoUnb",
     "pnlTipoServicoTributoUnb", "pnlTipoDocumentoTribUnb"},
    {
        {"05",
         {"pnlDataExercicioUnb", "pnlReceitaTributoUnb", "pnlValorOutrasEntidadesUnb",
          "pnlTipoServicoTributoUnb"},
         "Exercício (AAAAMMDD)"},
        {"06",
         {"pnlDataExercicioUnb", "pnlValorOutrasEntidadesUnb", "pnlTipoServicoTributoUnb"},
         "Exercício (AAAAMMDD)"},
        {"07",
         {"pnlDataExercicioUnb", "pnlValorOutrasEntidadesUnb", "pnlTipoServicoTributoUnb",
          "pnlTipoDocumentoTribUnb"},
         "Exercício (AAAAMM)"},
    }};

// ---- enabling shared by several banks -------------------------------------------------

// The favoured party's account edits (and labels): enabled except for the administrative
// credit ("02") and the payment order ("10").
void contas(std::vector<RegraCodigo>& r, std::initializer_list<const char*> controles) {
  // Item -1 addresses the control as a whole. The empty first set matches nothing, so "02" and
  // "10" switch the control off and any other code, the empty one included, switches it on.
  for (const char* c : controles) r.push_back({c, -1, "", "02, 10", M});
}

// Items of a radio group, each enabled for the codes listed with it and disabled for the
// others.
void itens(std::vector<RegraCodigo>& r, const char* grupo,
           std::initializer_list<const char*> porItem) {
  // The position in the list is the item's index in the radio group, so the order must follow the
  // group's own. Inserting a set in the middle shifts the ones after it, and items past the end of
  // the list are not touched.
  int i = 0;
  // One rule per item, with the rest set to disabled. An item is enabled only by the codes listed
  // for it, so an empty code disables it unless '' is listed.
  for (const char* codigos : porItem) r.push_back({grupo, i++, codigos, "", O});
}

// The PIX key controls: the key type and key for a key ("45"), the QR code for "47".
void pix(std::vector<RegraCodigo>& r, const char* tipo, const char* chave, const char* qrcode) {
  // "45" enables type and key and disables the QR code; "47" does the reverse. Any other code
  // leaves the three as they were, which is harmless while the PIX tab is hidden.
  r.push_back({tipo, -1, "45", "47", K});
  r.push_back({chave, -1, "45", "47", K});
  r.push_back({qrcode, -1, "47", "45", K});
}

// The tax sub-tab and the FGTS panel are named at the end of the table because code "11" uses the
// Fgts step. That step brings the tax sub-tab back beside the slip sub-tab when the record is an
// FGTS payment.
BancoAbas montaBancoBrasil() {
  BancoAbas b{"pgFormaLancBB",
              {"TabCreditoCCBB", "TabDupBancariaBB", "TabTributoBB"},
              "pnlFavorecidoBB",
              "pnlDadosFavorecidoBB",
              {
                  {.codigos = "01, 02, 03, 04, 05, 10",
                   .ativa = "TabCreditoCCBB",
                   .favorecido = M,
                   .dados = M},
                  {.codigos = "30, 31",
                   .ativa = "TabDupBancariaBB",
                   .favorecido = M,
                   .dados = M,
                   .passos = Grade},
                  {.codigos = "11",
                   .ativa = "TabDupBancariaBB",
                   .favorecido = M,
                   .dados = O,
                   .passos = Fgts | Grade},
                  {.codigos = "16, 17, 18, 21, 22, 23, 24",
                   .ativa = "TabTributoBB",
                   .favorecido = O,
                   .dados = O,
                   .passos = Tributos},
              },
              &kTributosBB,
              "TabTributoBB",
              "pnlFGTSBB"};
  // Two shapes of rule: the first hides its panel only for "04" and shows it otherwise, the second
  // shows the FGTS choice only for "11" and hides it otherwise.
  b.visibilidade = {{"pnlTipoServPagBB", -1, "", "04", M}, {"ckPagFGTSBB", -1, "11", "", O}};
  contas(b.habilitacao, {"dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"});
  // The bank code is switched off for "10" only, so with "02" it stays enabled while the account
  // edits above are disabled.
  b.habilitacao.push_back({"dbeCodBancoForn", -1, "", "10", M});
  // Only item 0 of the group depends on the code, being disabled for "05"; its other items are not
  // switched here.
  b.habilitacao.push_back({"rgTipoServicoBB", 0, "", "05", M});
  b.habilitacao.push_back({"rgTipoServicoDupBB", -1, "", "30, 31", M});
  return b;
}

BancoAbas montaSantander() {
  // Shared by the sub-tab list and three rows. Rows refer to sub-tabs by name, and aplica compares
  // the text, so the spelling must match the list.
  const char* credito = "TabCreditoCCSantander";
  // "%1" is replaced with the launch form's description that aplicaSantander looks up before it
  // applies the table.
  const char* tributo = "Tributos e Impostos SEM código de barras - %1";
  BancoAbas b{"pgFormaLancSantander",
              {credito, "TabDupBancariaSantander", "TabTributoSantander", "TabIpvaSantander",
               "TabContasTributosComCodigoBarrasSantander"},
              "pnlFavorecidoSantander",
              "pnlDadosFavorecidoSantander",
              {
                  {.codigos = "01, 05, 10",
                   .ativa = credito,
                   .favorecido = M,
                   .dados = M,
                   .visiveis = {{"pnlFGTSSantander", false},
                                {"pnlTipoContaSantander", false},
                                {"pnlCamaraCompensacaoSantander", false},
                                {"pnlTipoServicoSantander", true}},
                   .legenda = "%1"},
                  {.codigos = "03",
                   .ativa = credito,
                   .favorecido = M,
                   .dados = M,
                   .visiveis = {{"pnlFGTSSantander", false},
                                {"pnlTipoContaSantander", true},
                                {"pnlCamaraCompensacaoSantander", true},
                                {"pnlTipoServicoSantander", true}},
                   .legenda = "%1"},
                  {.codigos = "20, 35",
                   .ativa = credito,
                   .favorecido = M,
                   .dados = M,
                   .visiveis = {{"pnlTipoContaSantander", false},
                                {"pnlCamaraCompensacaoSantander", false},
                                {"pnlTipoServicoSantander", true}},
                   .legenda = "%1"},
                  {.codigos = "30, 31",
                   .ativa = "TabDupBancariaSantander",
                   .favorecido = M,
                   .dados = M,
                   .legenda = "%1",
                   .passos = Grade},
                  {.codigos = "11",
                   .ativa = "TabContasTributosComCodigoBarrasSantander",
                   .favorecido = M,
                   .dados = M,
                   .legenda = "%1",
                   .passos = ArrecadacaoB | Grade,
                   .escritas = {{"FINALIDADE_DOC", "98"}}},
                  {.codigos = "16, 17, 18, 22, 23, 24",
                   .ativa = "TabTributoSantander",
                   .favorecido = O,
                   .dados = O,
                   .legenda = tributo,
                   .passos = Tributos},
                  {.codigos = "25, 26, 27",
                   .ativa = "TabIpvaSantander",
                   .favorecido = O,
                   .dados = O,
                   .legenda = tributo},
              },
              &kTributosSantander};
  // The title's note for the electronic payment goes with these modalities only.
  b.visibilidade = {{"pnlObservacao", -1, "01, 03, 05, 10, 20", "", O}};
  // "16" enables the reference label and edit and "17" disables them; other codes leave them as
  // last set. The favoured bank's controls are absent from this table because they also depend on
  // the title, and aplicaSantander sets them afterwards.
  b.habilitacao = {{"lblReferenciaTributoSantander", -1, "16", "17", K},
                   {"dbeReferenciaTributoSantander", -1, "16", "17", K}};
  return b;
}

// The PIX row names no active page, so the page control keeps its current one. tbPIX is first
// hidden with the other sub-tabs and then shown again by the row's visiveis. The credit sub-tab is
// listed as kept for PIX and for the taxes, so its visibility is left alone there.
BancoAbas montaItau() {
  const char* credito = "TabCreditoCCItau";
  BancoAbas b{"pgFormaLancItau",
              {credito, "TabDupBancariaItau", "TabTributoItau", "TabIpvaItau", "tbPIX"},
              "pnlFavorecidoItau",
              "pnlDadosFavorecidoItau",
              {
                  {.codigos = "01, 02, 03, 05, 06, 07, 10, 41, 43, 60",
                   .ativa = credito,
                   .favorecido = M,
                   .dados = M},
                  {.codigos = "13, 19, 28",
                   .ativa = "TabDupBancariaItau",
                   .favorecido = M,
                   .dados = M,
                   .visiveis = {{"pnlPagadorItau", false}},
                   .passos = Grade},
                  {.codigos = "30, 31",
                   .ativa = "TabDupBancariaItau",
                   .favorecido = M,
                   .dados = M,
                   .visiveis = {{"pnlPagadorItau", true}},
                   .passos = Grade},
                  {.codigos = "16, 17, 18, 22",
                   .ativa = "TabTributoItau",
                   .favorecido = M,
                   .dados = O,
                   .mantidas = {credito},
                   .passos = Tributos},
                  {.codigos = "25, 27", .ativa = "TabIpvaItau", .favorecido = M, .dados = O},
                  {.codigos = "45, 47", .mantidas = {credito}, .visiveis = {{"tbPIX", true}}},
              },
              &kTributosItau};
  // The labels are listed with their edits so that both are switched together.
  contas(b.habilitacao,
         {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau", "lblAgFornItau",
          "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"});
  // Items 9 and 10 ("90" Benefícios, "98" Diversos) are never switched.
  itens(b.habilitacao, "rgTipoServicoItau",
        {"01, 02, 03, 05, 10, 41", "01, 02, 03, 10, 41",
         "01, 02, 03, 05, 06, 07, 10, 13, 30, 31, 41, 43", "16, 17, 18, 19, 21, 22, 25, 27, 28, 29",
         "01, 02, 03, 10, 41, 60", "01, 02, 03, 05, 10, 41", "01, 02, 03, 10, 41",
         "01, 02, 03, 10, 41", "01, 02, 03, 05, 06, 07, 10, 13, 30, 31, 41, 43"});
  // Items 0 and 1 share their codes and item 2 has its own: "28" enables item 2 and disables the
  // first two, "30" does the opposite.
  itens(b.habilitacao, "rgTipoServicoDupItau", {"13, 30, 31", "13, 30, 31", "19, 28"});
  pix(b.habilitacao, "cxTipoChave", "memoChave", "memoQRCode");
  // Item 2 and the text "20" form a pair: the group's selection and the column it is bound to must
  // say the same, so change them together.
  b.escolhas = {{"45, 47", "cxDBRG_itau_pix", 2, "FINALIDADE_DOC", "20"}};
  return b;
}

// The credit codes are split into two rows because "01, 02, 03, 10" also hide the exercise and
// FGTS panels, while "20, 41, 43" leave those two as they are.
BancoAbas montaReal() {
  BancoAbas b{
      "pgFormaLancReal",
      {"TabCreditoCCReal", "TabDupBancariaReal", "TabTributoReal", "TabIpvaReal"},
      "pnlFavorecidoReal",
      "pnlDadosFavorecidoReal",
      {
          {.codigos = "01, 02, 03, 10",
           .ativa = "TabCreditoCCReal",
           .favorecido = M,
           .dados = M,
           .visiveis = {{"pnlDataExercicio", false}, {"pnlFGTSReal", false}}},
          {.codigos = "20, 41, 43", .ativa = "TabCreditoCCReal", .favorecido = M, .dados = M},
          {.codigos = "30, 31",
           .ativa = "TabDupBancariaReal",
           .favorecido = M,
           .dados = M,
           .passos = Grade},
          {.codigos = "11",
           .ativa = "TabDupBancariaReal",
           .favorecido = M,
           .dados = O,
           .passos = Fgts | Grade},
          {.codigos = "16, 17, 18, 19, 22, 23, 24",
           .ativa = "TabTributoReal",
           .favorecido = O,
           .dados = O,
           .passos = Tributos},
          {.codigos = "25, 26, 27", .ativa = "TabIpvaReal", .favorecido = O, .dados = O},
      },
      &kTributosReal,
      "TabTributoReal",
      "pnlFGTSReal"};
  // The instalment panel is shown for all codes but "27", even those that never open the IPVA
  // sub-tab; it is the sub-tab's own visibility that keeps it out of sight there.
  b.visibilidade = {{"pnlParcelaIpvaReal", -1, "", "27", M}, {"ckPagFGTSReal", -1, "11", "", O}};
  // Only the account number and its digit follow the shared account rule for this bank.
  contas(b.habilitacao, {"dbCcFornReal", "dbDigCcFornReal"});
  // For "01", a credit in an account of the bank itself, the favoured bank's code cannot be
  // chosen, so this edit and the search control below are disabled together.
  b.habilitacao.push_back({"dbeCodBancoFornReal", -1, "", "01", M});
  b.habilitacao.push_back({"psqBancoReal1", -1, "", "01", M});
  b.habilitacao.push_back({"rgTipoServicoDupReal", -1, "", "30, 31", M});
  // Code "16" enables and "17" disables; with other codes the label and edit keep the state they
  // had.
  b.habilitacao.push_back({"lblReferenciaTributo", -1, "16", "17", K});
  b.habilitacao.push_back({"dbeReferenciaTributo", -1, "16", "17", K});
  return b;
}

// Three rows only: credits, slips and taxes. The tax row keeps the favoured party's name panel
// shown but hides its identification panel, so on insert identificacoes blanks the person type and
// tax id.
BancoAbas montaUnibanco() {
  BancoAbas b{
      "pgFormaLancUnb",
      {"TabCreditoCCUnb", "TabDupBancariaUnb", "TabTributoUnb"},
      "pnlFavorecidoUnb",
      "pnlDadosFavorecidoUnb",
      {
          {.codigos = "01, 02, 03, 04", .ativa = "TabCreditoCCUnb", .favorecido = M, .dados = M},
          {.codigos = "30, 31",
           .ativa = "TabDupBancariaUnb",
           .favorecido = M,
           .dados = M,
           .passos = Grade},
          {.codigos = "05, 06, 07",
           .ativa = "TabTributoUnb",
           .favorecido = M,
           .dados = O,
           .passos = Tributos},
      },
      &kTributosUnb};
  // The tax table already shows this panel for "05" and hides it for "06" and "07". The rule adds
  // the codes that never reach the tax table, such as "01", for which the panel is hidden too.
  b.visibilidade = {{"pnlReceitaTributoUnb", -1, "05", "", O},
                    {"psqCodPagGPSUnb", -1, "07", "", O}};
  // Item 2 of the clearing group is available for "01" alone. The reference controls are on for
  // "06" and "07", off for "05" and unchanged for other codes.
  b.habilitacao = {{"rgCamaraCompensacaoUnb", 2, "01", "", O},
                   {"lblReferenciaTributoUnb", -1, "06, 07", "05", K},
                   {"dbeReferenciaTributoUnb", -1, "06, 07", "05", K}};
  // Items 0 to 3 go with "01" and "02". Items 4 and 5 go with "04" and, through '', with a record
  // that has no modality yet. Code "03" is in none of the sets, so it disables all six.
  itens(b.habilitacao, "rgTipoServicoUnb",
        {"01, 02", "01, 02", "01, 02", "01, 02", "04, ''", "04, ''"});
  return b;
}

// Unlike Itaú's, the PIX row keeps no other sub-tab: the five others are hidden and TabPix, hidden
// in the same pass, is shown again by visiveis. No page is made active by the row. Code "11"
// switches the utilities entry to the bar code but does not rebuild the slip grid.
BancoAbas montaBradescoCnab240() {
  BancoAbas b{"pgFormaLancBradesco",
              {"TabCreditoCCBradesco", "TabDupBancariaBradesco", "TabTributoBradesco",
               "TabIpvaBradeco", "TabContasTributosComCodigoBarras", "TabPix"},
              "pnlFavorecidoBradesco",
              "pnlDadosFavorecidoBradesco",
              {
                  {.codigos = "01, 02, 03, 04, 05, 10, 41, 43",
                   .ativa = "TabCreditoCCBradesco",
                   .favorecido = M,
                   .dados = M},
                  {.codigos = "19, 30, 31",
                   .ativa = "TabDupBancariaBradesco",
                   .favorecido = M,
                   .dados = M,
                   .passos = Grade},
                  {.codigos = "11",
                   .ativa = "TabContasTributosComCodigoBarras",
                   .favorecido = M,
                   .dados = M,
                   .passos = ArrecadacaoB},
                  {.codigos = "16, 17, 18, 22",
                   .ativa = "TabTributoBradesco",
                   .favorecido = M,
                   .dados = O,
                   .passos = Tributos},
                  {.codigos = "25, 27", .ativa = "TabIpvaBradeco", .favorecido = M, .dados = O},
                  {.codigos = "45, 47", .visiveis = {{"TabPix", true}}},
              },
              &kTributosBradesco};
  // Edits and labels alike are off for "02" and "10" and on for any other code.
  contas(b.habilitacao, {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco",
                         "dbDigCcFornBradesco", "lblAgFornBradesco", "lblDigAgFornBradesco",
                         "lblContaFornBradesco", "lblDigContaFornBradesco"});
  // Items from 10 on are never switched.
  itens(b.habilitacao, "rgTipoServicoBradesco",
        {"01, 02, 03, 05, 10, 41", "01, 02, 03, 10, 41", "01, 02, 03, 05, 10, 30, 31, 41, 43",
         "16, 17, 18, 19, 21, 22, 25, 27", "01, 02, 03, 04, 10, 41", "01, 02, 03, 05, 10, 41",
         "01, 02, 03, 10, 41", "01, 02, 03, 10, 41", "01, 02, 03, 05, 10, 41",
         "01, 02, 03, 05, 06, 10, 30, 31, 41, 43"});
  // Code "19" enables item 2 alone; "30" and "31" enable items 0 and 1 and disable item 2.
  itens(b.habilitacao, "rgTipoServicoDupBradesco", {"30, 31", "13, 30, 31", "19, 28"});
  pix(b.habilitacao, "cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode");
  // Item 0 and "01" must be changed together, since the group is bound to that column.
  b.escolhas = {{"45, 47", "cxDBRG_tipo_do_pagamento", 0, "FINALIDADE_DOC", "01"}};
  return b;
}

// The two null names say that this layout has no favoured-party panels to switch, and there are no
// tax, visibility or enabling rules either. A code without a row therefore changes nothing here.
// The defaults for "01" and "07" are written only on insert, so editing a saved record does not
// put them back. For "30", aplicaBradescoPagFor adds a further step after this table.
BancoAbas montaBradescoPagFor() {
  // The page control is made visible by every modality but the account credit.
  return {
      "PageControl2",
      {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"},
      nullptr,
      nullptr,
      {
          {.codigos = "01",
           .ativa = "TabSheet_cc",
           .legenda = "Crédito em Conta Corrente",
           .escritas = {{"TIPO_DOCUMENTO", "05", true}}},
          {.codigos = "05",
           .ativa = "TabSheet_cc",
           .legenda = "Crédito em Conta Corrente Real Time",
           .passos = MostraPagina},
          {.codigos = "02", .ativa = "TabSheet_ChequeOp", .passos = MostraPagina},
          {.codigos = "03",
           .ativa = "TabSheet_doc",
           .legenda = "DOC - Documento de Ordem de Crédito",
           .passos = MostraPagina},
          {.codigos = "07",
           .ativa = "TabSheet_doc",
           .legenda = "TED CIP",
           .passos = MostraPagina,
           .escritas = {{"CAMPO_LIVRE", "C", true}}},
          {.codigos = "08", .ativa = "TabSheet_doc", .legenda = "TED STR", .passos = MostraPagina},
          // Another bank's slip: its page is shown without becoming the active one.
          {.codigos = "31",
           .mantidas = {"TabDDA"},
           .visiveis = {{"TabSheet_terceiro", true}},
           .passos = MostraPagina},
          {.codigos = "30",
           .ativa = "TabDDA",
           .legenda = "Rastreamento de Titulos (DDA)",
           .passos = MostraPagina},
      }};
}

// The codes have three digits and are compared as text, so "71" would not find the row of "071".
BancoAbas montaCitibank() {
  BancoAbas b{"pgFormaLancCtb",
              {"TabCreditoCCCtb", "TabDupBancariaCtb"},
              "pnlFavorecidoCtb",
              "pnlDadosFavorecidoCtb",
              {
                  {.codigos = "071, 072, 073, 083",
                   .ativa = "TabCreditoCCCtb",
                   .favorecido = M,
                   .dados = M},
                  {.codigos = "081",
                   .ativa = "TabDupBancariaCtb",
                   .favorecido = M,
                   .dados = M,
                   .passos = Grade},
              }};
  // The branch panel is shown for "073" only, and hidden for any other code, the empty one
  // included.
  b.visibilidade = {{"pnlFilialCCCtb", -1, "073", "", O}};
  return b;
}

// Decoded as UTF-8 because the captions hold accented letters, as in "Exercício"; Latin-1 would
// garble them.
QString q(const char* s) { return QString::fromUtf8(s); }

// A null name or Mantem makes no call at all, which lets a bank without such panels share the same
// code path.
void aplicaEstado(TelaModalidade& t, const char* controle, Estado e) {
  if (controle && e != Estado::Mantem) t.setVisivel(q(controle), e == Estado::Mostra);
}

// Whether a rule turns its control on (true), off (false) or leaves it (no value).
std::optional<bool> decide(const RegraCodigo& r, const QString& codigo) {
  // The switch-on set is asked first, so a code listed in both sets turns the control on.
  if (regra::pertence(codigo, r.liga)) return true;
  if (regra::pertence(codigo, r.desliga)) return false;
  // No value means that the caller makes no call and the control keeps whatever state an earlier
  // code or bank gave it.
  if (r.resto == Estado::Mantem) return std::nullopt;
  return r.resto == Estado::Mostra;
}

// Only the first column holding the code is applied. If none holds it, panels and caption stay as
// they were, so a code added to a bank's tax row also needs a column in its tax table.
void aplicaTributos(TelaModalidade& t, const TabelaTributo& tab, const QString& codigo) {
  for (const ColunaTributo& c : tab.colunas) {
    if (!regra::pertence(codigo, c.codigos)) continue;
    for (const char* p : tab.paineis) {
      // Names are compared by their text, not their address, since equal literals need not share
      // storage. For Banco do Brasil's "21", two of the eight panels match and are shown, and the
      // other six are hidden.
      const bool mostra = std::any_of(c.mostrados.begin(), c.mostrados.end(),
                                      [p](const char* m) { return std::strcmp(m, p) == 0; });
      t.setVisivel(q(p), mostra);
    }
    // Without a caption, as for Real's "19", the label keeps the text of the previous code.
    if (c.legenda) t.setLegenda(q(tab.rotulo), q(c.legenda));
    return;
  }
}

// Utilities with the FGTS choice: only the FGTS panel of the tax panels, shown with the
// tax sub-tab beside the utilities one for an FGTS payment; otherwise the purpose "98".
void aplicaFgts(ContextoModalidade& ctx, const BancoAbas& b) {
  TelaModalidade& t = *ctx.tela;
  // A null column converts to 0 and so counts as a payment without FGTS.
  const double fgts = regra::valor(ctx, "PAGAMENTO_FGTS").toDouble();
  const bool pagamentoFgts = fgts == 1;
  // Each panel is compared with painelFgts when the payment is FGTS, so a bank with a tax table
  // and a row with the Fgts step must name that panel; strcmp does not accept null.
  if (b.tributos)
    for (const char* p : b.tributos->paineis)
      t.setVisivel(q(p), pagamentoFgts && std::strcmp(p, b.painelFgts) == 0);
  // The row has already hidden this sub-tab along with the others, so it must be shown again after
  // that pass, not before.
  if (b.abaTributo) t.setVisivel(q(b.abaTributo), pagamentoFgts);
  // Only 0 or null writes the purpose. With 1 the column keeps its value, and with any other
  // number the tax panels are hidden but nothing is written.
  if (fgts == 0) regra::escreve(ctx, "FINALIDADE_DOC", QStringLiteral("98"));
}

}  // namespace

// Each table is built on the first call and kept for the life of the program, so references to it
// and row pointers from linha stay valid. Being const, it can be shared by all callers.
const BancoAbas& bancoBrasil() {
  static const BancoAbas b = montaBancoBrasil();
  return b;
}
const BancoAbas& santander() {
  static const BancoAbas b = montaSantander();
  return b;
}
const BancoAbas& itau() {
  static const BancoAbas b = montaItau();
  return b;
}
const BancoAbas& real() {
  static const BancoAbas b = montaReal();
  return b;
}
const BancoAbas& unibanco() {
  static const BancoAbas b = montaUnibanco();
  return b;
}
const BancoAbas& bradescoCnab240() {
  static const BancoAbas b = montaBradescoCnab240();
  return b;
}
const BancoAbas& bradescoPagFor() {
  static const BancoAbas b = montaBradescoPagFor();
  return b;
}
const BancoAbas& citibank() {
  static const BancoAbas b = montaCitibank();
  return b;
}

// The first row holding the code wins, so a code repeated in a later row of the same bank would
// have no effect there. The pointer refers into the table and lives as long as it does.
const LinhaAba* linha(const BancoAbas& b, const QString& codigo) {
  for (const LinhaAba& l : b.linhas)
    if (regra::pertence(codigo, l.codigos)) return &l;
  return nullptr;
}

// The row sets up the sub-tabs first, then the rule lists run. With a code that has no row, the
// empty one for example, the sub-tabs stay as they were but visibility, enabling and choices are
// still worked out. The record must exist, as the caller has checked, for the screen is changed
// without asking again.
void aplica(ContextoModalidade& ctx, const BancoAbas& b, const QString& descricao) {
  TelaModalidade& t = *ctx.tela;
  const QString codigo = regra::codigo(ctx);
  if (const LinhaAba* l = linha(b, codigo)) {
    // Rows without this step leave the page control as it is; they do not hide it.
    if (l->passos & MostraPagina) t.setVisivel(q(b.pageControl), true);
    if (l->ocultaOutras)
      for (const char* aba : b.abas) {
        // A sub-tab escapes hiding if it is the row's active one or is listed as kept. For Itaú's
        // "16", TabTributoItau and TabCreditoCCItau stay, while the slip, IPVA and PIX sub-tabs
        // are hidden.
        const bool fica = (l->ativa && std::strcmp(aba, l->ativa) == 0) ||
                          std::any_of(l->mantidas.begin(), l->mantidas.end(),
                                      [aba](const char* m) { return std::strcmp(m, aba) == 0; });
        if (!fica) t.setVisivel(q(aba), false);
      }
    // A row that names no active page leaves the user's current page choice alone, as the PIX rows
    // do.
    if (l->ativa) {
      t.setVisivel(q(l->ativa), true);
      t.setAbaAtiva(q(b.pageControl), q(l->ativa));
    }
    // Must follow the hiding pass: tbPIX, TabPix and TabSheet_terceiro are hidden there as
    // ordinary sub-tabs and reappear only through this list.
    for (const Visivel& v : l->visiveis) t.setVisivel(q(v.controle), v.visivel);
    aplicaEstado(t, b.favorecido, l->favorecido);
    aplicaEstado(t, b.dados, l->dados);
    // The caption belongs to the active sub-tab, so a row without one gets none. With the
    // description "X", a caption ending in "- %1" ends in "- X"; callers that pass no description
    // leave that place empty.
    if (l->legenda && l->ativa)
      t.setLegenda(q(l->ativa), q(l->legenda).replace(QStringLiteral("%1"), descricao));
    // Runs after visiveis, so for a tax code the tax table has the last word on its own panels.
    if ((l->passos & Tributos) && b.tributos) aplicaTributos(t, *b.tributos, codigo);
    // Depends on the hiding pass above being finished, because it may show the tax sub-tab again.
    if (l->passos & Fgts) aplicaFgts(ctx, b);
    for (const Escrita& e : l->escritas)
      if (!e.soInsercao || regra::emInsercao(ctx)) regra::escreve(ctx, e.coluna, q(e.valor));
    // The two callbacks come after the row's sub-tabs and writes, so they find the screen and
    // record already set for the new code.
    if (l->passos & Grade) ctx.run(ctx.MontaGridCamposBoleto);
    if (l->passos & ArrecadacaoB) regra::habilitaArrecadacao(ctx, QStringLiteral("B"));
  }
  // These rules come after the row and override it where both name the same control. A rule
  // without a decision makes no call.
  for (const RegraCodigo& r : b.visibilidade)
    if (const auto v = decide(r, codigo)) {
      // A negative item means the whole control; otherwise it is the index of one radio item.
      if (r.item < 0)
        t.setVisivel(q(r.controle), *v);
      else
        t.setItemVisivel(q(r.controle), r.item, *v);
    }
  // Enabling is kept apart from visibility: a control may be enabled here while the sub-tab
  // holding it is hidden, and it is then ready when a later code shows that sub-tab.
  for (const RegraCodigo& r : b.habilitacao)
    if (const auto v = decide(r, codigo)) {
      if (r.item < 0)
        t.setHabilitado(q(r.controle), *v);
      else
        t.setItemHabilitado(q(r.controle), r.item, *v);
    }
  for (const Escolha& e : b.escolhas)
    if (regra::pertence(codigo, e.codigos)) {
      // The group is set directly and the column separately, so the two agree at once. Outside
      // edit or insert escreve drops the write, and only the selection on the screen changes.
      t.setItemIndex(q(e.grupo), e.item);
      regra::escreve(ctx, e.coluna, q(e.valor));
    }
}

}  // namespace modalidade::descritor
