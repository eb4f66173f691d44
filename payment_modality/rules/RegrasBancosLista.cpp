/*
 * Sets up the editor's screen and record for four banks: Banrisul, Safra, Sofisa and SICOOB. For
 * each, an AplicaPagina routine shows the sub-tab that fits the modality code, and an
 * AplicaPadroes routine fills the columns of a new record. Both take the bank's control names from
 * a ControlesBancoLista table, which lets the helpers be shared between banks. The state travels
 * in the ContextoModalidade passed in: screen, record, queries, exit callback and the previous
 * modality code, which padroesConta consults before lembra replaces it. Page routines write some
 * columns too, so running one is more than a repaint.
 */
#include "payment_modality/rules/RegrasBancosLista.h"

#include <iterator>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "payment_modality/rules/AplicaModalidade.h"

namespace modalidade {

using namespace regra;

// Like the three statements after it, this takes the single parameter codigo_banco;
// AbreListasModalidadeBanco sets a parameter of that name on the context's list queries before it
// opens them.
QString sqlModalidadePagFor() {
  return QStringLiteral(
      "SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao\n"
      "  FROM zorva_fin.v_descricao_modalidade_pagto\n"
      " WHERE codigo_banco = :codigo_banco\n"
      " ORDER BY descricao_modalidade");
}

QString sqlFinalidadeDocPagto() {
  return QStringLiteral(
      "SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco\n"
      "  FROM zorva_fin.v_finalidade_doc_pagto\n"
      " WHERE codigo_banco = :codigo_banco\n"
      " ORDER BY descricao_finalidade_doc");
}

QString sqlCompTipoServicoPagto() {
  return QStringLiteral(
      "SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco\n"
      "  FROM zorva_fin.v_comp_tipo_servico_pagto\n"
      " WHERE codigo_banco = :codigo_banco\n"
      " ORDER BY descricao_comp_tipo_servico");
}

QString sqlFinalidadeTedPagto() {
  return QStringLiteral(
      "SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco\n"
      "  FROM zorva_fin.v_finalidade_ted_pagto\n"
      " WHERE codigo_banco = :codigo_banco\n"
      " ORDER BY descricao_finalidade_ted");
}

void AbreListasModalidadeBanco(ContextoModalidade& ctx) {
  const double b = banco(ctx);
  for (data::Query* l : {ctx.Q_ModalidadePagFor, ctx.Q_FinalidadeDocPagto,
                         ctx.Q_CompTipoServicoPagto, ctx.Q_FinalidadeTedPagto}) {
    // A context may come without some of the lists. Those it has are closed before the parameter
    // changes and opened after it, so that their rows belong to the current bank.
    if (!l) continue;
    l->close();
    l->paramByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(b);
    l->open();
  }
}

// The entries are matched to the fields of ControlesBancoLista by position, so their order must
// not change. A null entry marks a part the bank's page does not have, here the PIX sub-tab.
// inicioPagina tests the sub-tab entries for null, while the other helpers use theirs untested, so
// a page routine must call only the helpers its table has names for.
const ControlesBancoLista& controlesBanrisul() {
  static const ControlesBancoLista c{
      "pgcBanrisulTipoDocumentos",
      "tabBanrisulContaCorrente",
      "tabBanrisulTT",
      "tabBanrisulContasTributosComCodigoBarras",
      "tabBanrisulTributo",
      nullptr,
      "PnlBanrisulFavorecido",
      "rgpBanrisulCamaraCompensacao",
      "edtBanrisulBancoFornecedor",
      "edtBanrisulBancoFornecedorTT",
      "RdGTipoLayoutTributosBanrisul",
      "edtBanrisulCodBarraTT",
      "LblBancoFornBanrisul",
      "LblTipoCodigoBarraBanrisul",
      {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
       "lblBanrisulTributoCodPagamento", "edtBanrisulTributoCodPagamento",
       "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
      "LblExercicioBanrisul",
      "edtExercicioBanrisul"};
  return c;
}

// Safra has no sub-tab for collection codes, taxes or PIX, hence the null entries and the empty
// list of tax controls. AplicaPaginaSafra accordingly calls neither paginaArrecadacao nor
// paginaTributo.
const ControlesBancoLista& controlesSafra() {
  static const ControlesBancoLista c{"pgcSafraTipoDocumentos",
                                     "tabSafraContaCorrente",
                                     "tabSafraTitulo",
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     "PnlSafraFavorecido",
                                     "rgpSafraCamaraCompensacao",
                                     "edtSafraBancoFornecedor",
                                     "edtSafraBancoFornecedorTT",
                                     nullptr,
                                     "edtSafraCodBarraTT",
                                     "LblBancoFornSafra",
                                     "LblTipoCodigoBarraSafra",
                                     {},
                                     nullptr,
                                     nullptr};
  return c;
}

// The only one of the four tables with a PIX sub-tab. Banrisul handles its PIX code on the account
// sub-tab instead.
const ControlesBancoLista& controlesSofisa() {
  static const ControlesBancoLista c{
      "pgcSofisaTipoDocumentos",
      "tabSofisaContaCorrente",
      "tabSofisaTT",
      "tabSofisaContasTributosComCodigoBarras",
      "tabSofisaTributo",
      "tabSofisaPIX",
      "pnlSofisaFavorecido",
      "rgpSofisaCamaraCompensacao",
      "edtSofisaBancoFornecedor",
      "edtSofisaBancoFornecedorTT",
      "RdGTipoLayoutTributosSofisa",
      "edtSofisaCodBarraTT",
      "LblBancoFornSofisa",
      "LblTipoCodigoBarraSofisa",
      {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia",
       "lblSofisaTributoCodPagamento", "edtSofisaTributoCodPagamento",
       "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
      "LblExercicioSofisa",
      "edtExercicioSofisa"};
  return c;
}

// These names do not follow the pattern of the other three tables, so they cannot be derived from
// the bank's name.
const ControlesBancoLista& controlesSicoob() {
  static const ControlesBancoLista c{
      "PgCSicoob",
      "TbSCreditoCCSicoob",
      "TbSDupBancariaSicoob",
      "TbSContasTributosComCodigoBarrasSicoob",
      "TbSTributoSicoob",
      nullptr,
      "PnlFavorecidoCPF_CNPJSicoob",
      "cxDBRadioGroup28",
      "DBEdit156",
      "DBEdtCodBancoFornSicoob",
      "RdGTipoLayoutTributosSicoob",
      "EdtCodBarraSicoob",
      "LblBancoFornSicoob",
      "LblTipoCodigoBarraSicoob",
      {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob",
       "DBText25"},
      "LblExercicioSicoob",
      "DBEditExercicioSicoob"};
  return c;
}

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// ---- page routines ------------------------------------------------------------------

// Step 1 of every page routine: no sub-tab until the modality names one; the favoured
// panel shown.
void inicioPagina(ContextoModalidade& ctx, const ControlesBancoLista& c) {
  TelaModalidade& t = *ctx.tela;
  // The page control comes back only through mostraAba, so a code that matches no branch leaves
  // the whole page hidden. The favoured panel is shown again below because paginaTributo may have
  // hidden it for an earlier code.
  t.setVisivel(q(c.pagina), false);
  for (const char* aba : {c.abaConta, c.abaBoleto, c.abaArrecadacao, c.abaTributo, c.abaPix})
    if (aba) t.setVisivel(q(aba), false);
  t.setVisivel(q(c.favorecido), true);
}

// Banrisul and Safra start a new record without clearing house and PIX key type.
void limpaCamaraEChave(ContextoModalidade& ctx) {
  // Limited to insertion so that a stored record keeps both values when its page is shown. It has
  // to run before the branches, since several of them write CODIGO_COMPENSACAO anew.
  if (emInsercao(ctx)) limpa(ctx, {"CODIGO_COMPENSACAO", "TIPO_CHAVE"});
}

// inicioPagina has hidden both the page control and its sub-tabs, so both are made visible before
// the sub-tab is made the active one.
void mostraAba(ContextoModalidade& ctx, const ControlesBancoLista& c, const char* aba) {
  TelaModalidade& t = *ctx.tela;
  t.setVisivel(q(c.pagina), true);
  t.setVisivel(q(aba), true);
  t.setAbaAtiva(q(c.pagina), q(aba));
}

// The credit bank's exit names a favoured bank already chosen.
void nomeiaBancoCredito(ContextoModalidade& ctx, const ControlesBancoLista& c) {
  // A null column, or text that is not a number, converts to 0 and counts as no bank. The exit
  // callback is optional, so it is tested before the call.
  if (valor(ctx, "CODIGO_BANCO_FORNECEDOR").toDouble() > 0 && ctx.saida)
    ctx.saida(q(c.bancoCredito));
}

void paginaBoleto(ContextoModalidade& ctx, const ControlesBancoLista& c) {
  mostraAba(ctx, c, c.abaBoleto);
  ctx.run(ctx.MontaGridCamposBoleto);
  // The test reads the edit on the screen, not the record's column as nomeiaBancoCredito does, and
  // blanks alone count as empty.
  if (!ctx.tela->texto(q(c.bancoCobranca)).trimmed().isEmpty() && ctx.saida)
    ctx.saida(q(c.bancoCobranca));
}

void paginaArrecadacao(ContextoModalidade& ctx, const ControlesBancoLista& c) {
  mostraAba(ctx, c, c.abaArrecadacao);
  // Item 1 is the typeable line, in the same order as titulos::LeiauteEntrada; any other index,
  // including no choice, falls to the bar code.
  const bool linha = ctx.tela->itemIndex(q(c.leiauteArrecadacao)) == 1;
  habilitaArrecadacao(ctx, linha ? QStringLiteral("L") : QStringLiteral("B"));
}

// Taxes without bar code: the exercise as a date (8 digits) or a month (6 digits); the
// reference and INSS payment code only for the DARF ("16"); no favoured party.
void paginaTributo(ContextoModalidade& ctx, const ControlesBancoLista& c, bool data) {
  TelaModalidade& t = *ctx.tela;
  mostraAba(ctx, c, c.abaTributo);
  // These controls may still be visible from an earlier 16, so they are hidden for every code
  // first and shown again at the end for that code alone.
  for (const char* p : c.pagamentoTributo) t.setVisivel(q(p), false);
  t.setVisivel(q(c.favorecido), false);
  t.setLegenda(q(c.lblExercicio), data ? QStringLiteral("Exercício (DDMMAAAA)")
                                       : QStringLiteral("Exercício (MMAAAA)"));
  // The limit follows the caption: 15032025 takes 8 characters, 032025 takes 6.
  t.setTamanhoMaximo(q(c.edtExercicio), data ? 8 : 6);
  if (codigo(ctx) == QLatin1String("16"))
    for (const char* p : c.pagamentoTributo) t.setVisivel(q(p), true);
}

void editaveis(TelaModalidade& t, std::initializer_list<const char*> edits) {
  for (const char* e : edits) t.setSomenteLeitura(q(e), false);
}

// Sofisa and SICOOB: the clearing house of a transfer, written while the record is being
// changed (a new record gets it from the defaults routine).
void camaraContaSofisaSicoob(ContextoModalidade& ctx, const ControlesBancoLista& c,
                             const char* transferencias) {
  const QString cod = codigo(ctx);
  TelaModalidade& t = *ctx.tela;
  mostraAba(ctx, c, c.abaConta);
  // An earlier transfer code may have left the group disabled, so it is enabled before the code is
  // looked at.
  t.setHabilitado(q(c.camara), true);
  nomeiaBancoCredito(ctx, c);
  // For a transfer the code settles the clearing house, so the user may not change the group: 03
  // stands for DOC, "700", and the other codes of the list for TED, "018".
  if (pertence(cod, transferencias)) {
    t.setHabilitado(q(c.camara), false);
    if (soEdicao(ctx))
      escreve(ctx, "CODIGO_COMPENSACAO",
              cod == QLatin1String("03") ? QStringLiteral("700") : QStringLiteral("018"));
  } else if (soEdicao(ctx)) {
    // A code that is not a transfer settles no clearing house, so one written for an earlier code
    // must not stay behind.
    limpa(ctx, {"CODIGO_COMPENSACAO"});
  }
}

// Position of a code in a list, or -1 when the list does not have it.
int indiceItem(const titulos::ItemLista* itens, int n, const char* codigo) {
  for (int i = 0; i < n; ++i)
    if (QLatin1String(itens[i].codigo) == QLatin1String(codigo)) return i;
  return -1;
}
// Takes the length from the array type, so a list can grow without a change to its callers.
template <int N>
int indiceItem(const titulos::ItemLista (&itens)[N], const char* codigo) {
  return indiceItem(itens, N, codigo);
}

// ---- defaults routines ------------------------------------------------------------------

#define COLS_BARRAS                                                                 \
  "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",        \
      "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", \
      "DATA_PAGAMENTO_BOLETO"
// The COLS macros expand to bare comma-separated literals, which lets them be mixed with single
// columns inside the braces given to limpa. Macros ignore namespaces, so they are undefined again
// at the end.
#define COLS_FGTS "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"
#define COLS_TRIBUTO                                                                             \
  "CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", \
      "NOME_CONTRIBUINTE", "EXERCICIO", "VALOR_OUTRAS_ENTIDADES"
#define COLS_INSS \
  "CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"
// The favoured party's bank data, cleared only in the PIX branches of the defaults routines, where
// a payment can do without an account.
#define COLS_BANCO_FAV                                                     \
  "CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", \
      "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"

// Step 1 of every defaults routine: an individual favoured party, the contributor type
// 2, and no favoured bank rather than bank 0.
void inicioPadroes(ContextoModalidade& ctx) {
  escreve(ctx, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
  // The 2 lasts only where no later step clears COLS_TRIBUTO. padroesConta and padroesBoleto clear
  // that group; padroesTributo leaves it alone apart from the reference number.
  escreve(ctx, "TIPO_CONTRIBUINTE", 2);
  if (valor(ctx, "CODIGO_BANCO_FORNECEDOR").toDouble() == 0)
    limpa(ctx, {"CODIGO_BANCO_FORNECEDOR"});
}

void esvaziaBoleto(ContextoModalidade& ctx, const ControlesBancoLista& c, bool rotulos) {
  ctx.tela->setTexto(q(c.codigoBarra), QString());
  // With `rotulos` false the captions stay; padroesConta passes false because it blanks them
  // itself, and only when the previous code calls for it.
  if (rotulos) {
    ctx.tela->setLegenda(q(c.lblBanco), QString());
    ctx.tela->setLegenda(q(c.lblTipo), QString());
  }
}

// Used when a record turns into an account or tax payment, where the slip's field grid has no
// meaning; padroesBoleto does not call it.
void fechaGrade(ContextoModalidade& ctx) {
  if (ctx.Q_Grid) ctx.Q_Grid->close();
}

// Call this last: padroesConta compares V_ModalidadePagamento with its list and needs the earlier
// code to be there still.
void lembra(ContextoModalidade& ctx) { ctx.V_ModalidadePagamento = codigo(ctx); }

// The account group of Banrisul, Sofisa and SICOOB. `anteriores`: the previous codes that
// keep the bar-code type; `forcaPadroes`: the purposes written whatever they held;
// `camara`: the code's clearing house ("" clears it).
void padroesConta(ContextoModalidade& ctx, const ControlesBancoLista& c, const char* anteriores,
                  bool forcaPadroes, const QString& camara) {
  TelaModalidade& t = *ctx.tela;
  t.setHabilitado(q(c.camara), true);
  // Removes what a slip, an FGTS payment or a tax may have left in the new record, before the
  // account values are written.
  limpa(ctx, {COLS_BARRAS, "VALOR_DOCUMENTO", COLS_FGTS, COLS_TRIBUTO, COLS_INSS,
              "INDICATIVO_FORMA_PAGAMENTO"});
  esvaziaBoleto(ctx, c, false);
  // Coming from a slip or a tax, the bar-code type of that modality goes.
  if (!ctx.V_ModalidadePagamento.isEmpty() && !pertence(ctx.V_ModalidadePagamento, anteriores)) {
    // An empty previous code means none was remembered, so the type stays. For Banrisul, a change
    // from 20 to 01 clears it, while one from 03 to 01 keeps it, since 03 is in `anteriores`.
    limpa(ctx, {"ID_TIPO_CODBAR"});
    t.setLegenda(q(c.lblBanco), QString());
    t.setLegenda(q(c.lblTipo), QString());
  }
  fechaGrade(ctx);
  // Banrisul passes false and so keeps a purpose the record already holds; Sofisa and SICOOB pass
  // true, which sets the three values back at each run.
  if (forcaPadroes || vazio(ctx, "FINALIDADE_TED"))
    escreve(ctx, "FINALIDADE_TED", QStringLiteral("5"));
  if (forcaPadroes || vazio(ctx, "FINALIDADE_DOC"))
    escreve(ctx, "FINALIDADE_DOC", QStringLiteral("20"));
  if (forcaPadroes || vazio(ctx, "COMP_TIPO_SERVICO"))
    escreve(ctx, "COMP_TIPO_SERVICO", QStringLiteral("01"));
  if (valor(ctx, "INDICATIVO_FORMA_PAGAMENTO").toString().trimmed().isEmpty())
    escreve(ctx, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
  // Without a fixed clearing house the group stays enabled for the user to choose; otherwise the
  // code settles it and the group is locked.
  if (camara.isEmpty()) {
    limpa(ctx, {"CODIGO_COMPENSACAO"});
  } else {
    t.setHabilitado(q(c.camara), false);
    escreve(ctx, "CODIGO_COMPENSACAO", camara);
  }
  lembra(ctx);
}

void padroesBoleto(ContextoModalidade& ctx) {
  // VALOR_DOCUMENTO and ID_TIPO_CODBAR are not in this list, unlike the one in padroesTributo, so
  // a slip keeps its amount and bar-code type.
  limpa(ctx, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
              "INDICATIVO_FORMA_PAGAMENTO", COLS_FGTS, COLS_TRIBUTO, COLS_INSS, COLS_BARRAS});
  escreve(ctx, "FINALIDADE_DOC", QStringLiteral("3"));
  lembra(ctx);
}

void padroesTributo(ContextoModalidade& ctx, const ControlesBancoLista& c) {
  limpa(ctx, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
              "INDICATIVO_FORMA_PAGAMENTO", COLS_BARRAS, "VALOR_DOCUMENTO", "ID_TIPO_CODBAR"});
  esvaziaBoleto(ctx, c, true);
  fechaGrade(ctx);
  // Code 16 keeps the reference number and the INSS payment code, the fields whose controls
  // paginaTributo shows for that code alone.
  if (codigo(ctx) != QLatin1String("16")) limpa(ctx, {"NUMERO_REFERENCIA_TRIBUTO", COLS_INSS});
  escreve(ctx, "FINALIDADE_DOC", QStringLiteral("3"));
  lembra(ctx);
}

// The clearing house of an account code: DOC "700" for "03", TED "018" for the codes of
// `ted`, none otherwise.
QString camaraDe(const QString& cod, const char* ted) {
  // 03 is tested first, so it gives 700 whatever `ted` holds. With Banrisul's list, 41 gives 018
  // and 01 gives an empty text, on which padroesConta clears the column.
  if (cod == QLatin1String("03")) return QStringLiteral("700");
  if (pertence(cod, ted)) return QStringLiteral("018");
  return {};
}

// The supplier's PIX key and key type, for those the record does not have yet.
void chavePixDoFornecedor(ContextoModalidade& ctx) {
  // With both columns filled no query is run. If one is missing, the supplier is read once and
  // only the missing column is written, so a value already there is not replaced.
  if (!vazio(ctx, "CHAVE_PIX") && !vazio(ctx, "TIPO_CHAVE")) return;
  QString chave, tipo;
  if (ctx.sessao) {
    data::Query f(*ctx.sessao);
    f.setSql(QStringLiteral(
        "SELECT chave_pix, tipo_chave FROM zorva_mat.fornecedor WHERE codigo_fornecedor = :1"));
    // The placeholder :1 is addressed by the name "1". The supplier code comes through doTitulo,
    // not from the modality's own columns.
    f.paramByName(QStringLiteral("1")).setAsFloat(doTitulo(ctx, "CODIGO_FORNECEDOR").toDouble());
    f.open();
    if (!f.isEmpty()) {
      chave = f.fieldByName(QStringLiteral("chave_pix")).asString();
      tipo = f.fieldByName(QStringLiteral("tipo_chave")).asString();
    }
  }
  // Both texts are still empty when there is no session or no supplier row, and an empty text is
  // then what gets written.
  if (vazio(ctx, "CHAVE_PIX")) escreve(ctx, "CHAVE_PIX", chave);
  if (vazio(ctx, "TIPO_CHAVE")) escreve(ctx, "TIPO_CHAVE", tipo);
}

}  // namespace

// ---- Banrisul ------------------------------------------------------------------------------

void AplicaPaginaBanrisul(ContextoModalidade& ctx) {
  const ControlesBancoLista& c = controlesBanrisul();
  TelaModalidade& t = *ctx.tela;
  const QString cod = codigo(ctx);
  inicioPagina(ctx, c);
  limpaCamaraEChave(ctx);
  if (pertence(cod, "01, 03, 05, 10, 41, 43, 45")) {
    mostraAba(ctx, c, c.abaConta);
    t.setHabilitado(q(c.camara), true);
    // The PIX controls are locked for every account code and opened again further down for 45
    // alone, so that a change from 45 to 01 leaves none of them open.
    t.setHabilitado(QStringLiteral("pnlBanrisulPix"), false);
    t.setHabilitado(QStringLiteral("ckb_Banrisul_tipo_chave_pix"), false);
    t.setHabilitado(QStringLiteral("ckb_Banrisul_tipo_conta_pix"), false);
    t.setSomenteLeitura(QStringLiteral("edt_Banrisul_chave_pix"), true);
    editaveis(t, {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor",
                  "edtBanrisulDigitoAgenciaFornecedor", "edtBanrisulContaCorrenteFornecedor",
                  "edtBanrisulDigitoContaCorrenteFornecedor"});
    t.setHabilitado(QStringLiteral("btnBanrisulBancoFornecedor"), true);
    nomeiaBancoCredito(ctx, c);
    // Codes 01 and 10 leave the clearing house to the user; for the other five the code settles
    // it, so the group is locked.
    if (pertence(cod, "03, 05, 41, 43, 45")) t.setHabilitado(q(c.camara), false);
    // There is no soEdicao test here, unlike in camaraContaSofisaSicoob, so the write is also
    // requested while a new record is being filled.
    if (pertence(cod, "03, 05"))
      escreve(ctx, "CODIGO_COMPENSACAO", QStringLiteral("700"));
    else if (pertence(cod, "41, 43"))
      escreve(ctx, "CODIGO_COMPENSACAO", QStringLiteral("018"));
    if (cod == QLatin1String("45")) {
      t.setHabilitado(QStringLiteral("pnlBanrisulPix"), true);
      t.setHabilitado(QStringLiteral("ckb_Banrisul_tipo_chave_pix"), true);
      t.setHabilitado(QStringLiteral("ckb_Banrisul_tipo_conta_pix"), true);
      t.setSomenteLeitura(QStringLiteral("edt_Banrisul_chave_pix"), false);
      t.setHabilitado(QStringLiteral("edt_Banrisul_chave_pix"), true);
      escreve(ctx, "CODIGO_COMPENSACAO", QStringLiteral("009"));
    }
    // Runs last in the branch, so that whatever the exit of the key type does to the controls
    // comes after the settings made above.
    if (ctx.saida) ctx.saida(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
  } else if (pertence(cod, "20, 30, 31")) {
    paginaBoleto(ctx, c);
  } else if (cod == QLatin1String("11")) {
    paginaArrecadacao(ctx, c);
  } else if (pertence(cod, "16, 17, 18")) {
    // 17 asks for a month, 16 and 18 for a full date.
    paginaTributo(ctx, c, cod != QLatin1String("17"));
  }
}

void AplicaPadroesBanrisul(ContextoModalidade& ctx) {
  // Defaults belong to new records: outside insertion nothing is written and a stored record keeps
  // its values.
  if (!emInsercao(ctx)) return;
  const ControlesBancoLista& c = controlesBanrisul();
  const QString cod = codigo(ctx);
  inicioPadroes(ctx);
  if (pertence(cod, "01, 03, 10, 41, 43, 45")) {
    // For 45 camaraDe gives an empty text, so padroesConta first clears CODIGO_COMPENSACAO; the
    // step for 45 must come after it to write 009.
    padroesConta(ctx, c, "01, 10, 03, 41, 43, 45", false, camaraDe(cod, "10, 41, 43"));
    if (cod == QLatin1String("45")) {
      escreve(ctx, "CODIGO_COMPENSACAO", QStringLiteral("009"));
      // Only a key of the "Dados Bancários" kind (fifth item) goes with the bank data.
      if (ctx.tela->itemIndex(QStringLiteral("ckb_Banrisul_tipo_chave_pix")) < 4)
        limpa(ctx, {COLS_BANCO_FAV, "TIPO_CHAVE", "CHAVE_PIX"});
      // These columns go whatever the key type is, while the bank data and the key above depend on
      // it.
      limpa(ctx, {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                  "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                  "DATA_PAGAMENTO_BOLETO"});
      // Has to follow the clearing above: a key just emptied is filled from the supplier, and one
      // kept with its bank data is left as it is.
      chavePixDoFornecedor(ctx);
      if (ctx.saida) ctx.saida(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
    }
  } else if (pertence(cod, "20, 30, 31")) {
    padroesBoleto(ctx);
  } else if (pertence(cod, "16, 17, 18")) {
    padroesTributo(ctx, c);
  }
}

// ---- Safra -----------------------------------------------------------------------------------

void AplicaPaginaSafra(ContextoModalidade& ctx) {
  const ControlesBancoLista& c = controlesSafra();
  TelaModalidade& t = *ctx.tela;
  const QString cod = codigo(ctx);
  inicioPagina(ctx, c);
  limpaCamaraEChave(ctx);
  if (pertence(cod, "CC, DOC, TED, CHQ")) {
    mostraAba(ctx, c, c.abaConta);
    const bool cheque = cod == QLatin1String("CHQ");
    // The cheque shares the account sub-tab under another caption and without the clearing-house
    // panel, so the other codes have to set both back.
    t.setVisivel(QStringLiteral("pnlSafraCamaraCompensacao"), !cheque);
    if (cheque) {
      t.setLegenda(q(c.abaConta), QStringLiteral("Cheque Administrativo"));
    } else {
      t.setLegenda(q(c.abaConta), QStringLiteral("DOC / TED / Crédito em Conta"));
      // The group lists the clearing houses by name: DOC "01", TED "02", CC "03".
      for (int i = 0; i < int(std::size(titulos::CamarasSafra)); ++i)
        if (cod == QString::fromUtf16(titulos::CamarasSafra[i].descricao)) {
          // The modality code equals the description in the list, which gives both the item and
          // the column's value: TED is item 1 and writes 02.
          t.setItemIndex(q(c.camara), i);
          escreve(ctx, "CODIGO_COMPENSACAO", q(titulos::CamarasSafra[i].codigo));
        }
      // The code has settled the clearing house, so the group only displays it.
      t.setHabilitado(q(c.camara), false);
    }
    editaveis(t, {"edtSafraBancoFornecedor", "edtSafraAgenciaFornecedor",
                  "edtSafraDigitoAgenciaFornecedor", "edtSafraContaCorrenteFornecedor",
                  "edtSafraDigitoContaCorrenteFornecedor"});
    t.setHabilitado(QStringLiteral("btnSafraBancoFornecedor"), true);
    nomeiaBancoCredito(ctx, c);
    t.setItemIndex(QStringLiteral("rgSafraTipoDocumento"), indiceItem(TiposDocumentoSafra, "OUT"));
    t.setItemIndex(QStringLiteral("rgSafraCodigoOcorrencia"), indiceItem(OcorrenciasSafra, "01"));
  } else if (pertence(cod, "CAB, COB")) {
    paginaBoleto(ctx, c);
    t.setLegenda(q(c.abaBoleto), QStringLiteral("Liquidação de cobrança"));
    // Only an empty choice gets the default here, so a type already picked is kept. The account
    // branch sets its two groups on every run.
    if (t.itemIndex(QStringLiteral("rgSafraTipoDocumentoTT")) < 0)
      t.setItemIndex(QStringLiteral("rgSafraTipoDocumentoTT"),
                     indiceItem(TiposDocumentoSafra, "OUT"));
    if (t.itemIndex(QStringLiteral("rgSafraCodigoOcorrenciaTT")) < 0)
      t.setItemIndex(QStringLiteral("rgSafraCodigoOcorrenciaTT"),
                     indiceItem(OcorrenciasSafra, "01"));
  }
}

void AplicaPadroesSafra(ContextoModalidade& ctx) {
  if (!emInsercao(ctx)) return;
  const ControlesBancoLista& c = controlesSafra();
  const QString cod = codigo(ctx);
  inicioPadroes(ctx);
  // Written ahead of the branches, whose clearing lists leave these two columns out, so the values
  // hold for every Safra code.
  escreve(ctx, "INDICATIVO_FORMA_PAGAMENTO", QStringLiteral("01"));
  escreve(ctx, "TIPO_DOCUMENTO", QStringLiteral("OUT"));
  if (pertence(cod, "CC, DOC, TED, CHQ")) {
    limpa(ctx,
          {COLS_BARRAS, "VALOR_DOCUMENTO", COLS_FGTS, COLS_TRIBUTO, COLS_INSS, "FINALIDADE_DOC"});
    esvaziaBoleto(ctx, c, false);
    fechaGrade(ctx);
    lembra(ctx);
  } else if (pertence(cod, "CAB, COB")) {
    // The bar-code type is cleared for a Safra slip, so the two captions that describe it are
    // blanked as well. VALOR_DOCUMENTO is not in the list and keeps its value.
    limpa(ctx, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", COLS_FGTS,
                COLS_TRIBUTO, COLS_INSS, COLS_BARRAS, "FINALIDADE_DOC", "ID_TIPO_CODBAR"});
    ctx.tela->setLegenda(q(c.lblBanco), QString());
    ctx.tela->setLegenda(q(c.lblTipo), QString());
    lembra(ctx);
  }
}

// ---- Sofisa -----------------------------------------------------------------------------------

void AplicaPaginaSofisa(ContextoModalidade& ctx) {
  const ControlesBancoLista& c = controlesSofisa();
  TelaModalidade& t = *ctx.tela;
  const QString cod = codigo(ctx);
  inicioPagina(ctx, c);
  if (pertence(cod, "01, 03, 04, 05, 41, 43, 44, 50, 70")) {
    // Of these nine codes, 03, 41, 43 and 44 are transfers with a settled clearing house; the
    // other five leave the group enabled.
    camaraContaSofisaSicoob(ctx, c, "03, 41, 43, 44");
  } else if (pertence(cod, "30, 31")) {
    paginaBoleto(ctx, c);
  } else if (cod == QLatin1String("11")) {
    paginaArrecadacao(ctx, c);
  } else if (pertence(cod, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
    // Only 16 and 18 take a full date; the other ten codes take a month.
    paginaTributo(ctx, c, pertence(cod, "16, 18"));
  } else if (pertence(cod, "45, 47")) {
    mostraAba(ctx, c, c.abaPix);
    // 45 pays by key and 47 by QR code, so the key controls and the QR code edit are open in turn,
    // not together.
    const bool chave = cod == QLatin1String("45");
    t.setHabilitado(QStringLiteral("ckb_Sofisa_tipo_chave_pix"), chave);
    t.setHabilitado(QStringLiteral("edt_Sofisa_chave_pix"), chave);
    t.setHabilitado(QStringLiteral("edt_sofisa_pix_qrcode"), !chave);
    t.setItemIndex(QStringLiteral("ckb_sofisa_tipo_do_pagamento"), 0);
    escreve(ctx, "FINALIDADE_DOC", QStringLiteral("01"));
  }
}

void AplicaPadroesSofisa(ContextoModalidade& ctx) {
  if (!emInsercao(ctx)) return;
  const ControlesBancoLista& c = controlesSofisa();
  const QString cod = codigo(ctx);
  inicioPadroes(ctx);
  if (pertence(cod, "01, 03, 05, 41, 43, 44, 50, 70")) {
    // The forced purposes mean that even a change between two account codes sets all three back to
    // their defaults.
    padroesConta(ctx, c, "01, 03, 05, 41, 43, 44", true, camaraDe(cod, "41, 43, 44"));
  } else if (pertence(cod, "30, 31")) {
    padroesBoleto(ctx);
  } else if (pertence(cod, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
    padroesTributo(ctx, c);
  } else if (pertence(cod, "45, 47")) {
    // Unlike Banrisul's 45, the bank data and the key go whatever the key type is, and the
    // supplier's key is not looked up.
    limpa(ctx, {COLS_BANCO_FAV, "TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1",
                "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
                "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
  }
}

// ---- SICOOB -----------------------------------------------------------------------------------

void AplicaPaginaSicoob(ContextoModalidade& ctx) {
  const ControlesBancoLista& c = controlesSicoob();
  const QString cod = codigo(ctx);
  inicioPagina(ctx, c);
  if (pertence(cod, "01, 03, 05, 41, 43")) {
    // 03, 41 and 43 settle the clearing house; 01 and 05 leave it to the user.
    camaraContaSofisaSicoob(ctx, c, "03, 41, 43");
  } else if (pertence(cod, "30, 31")) {
    paginaBoleto(ctx, c);
  } else if (cod == QLatin1String("11")) {
    paginaArrecadacao(ctx, c);
  } else if (pertence(cod, "16, 17, 18")) {
    paginaTributo(ctx, c, cod != QLatin1String("17"));
  }
}

void AplicaPadroesSicoob(ContextoModalidade& ctx) {
  if (!emInsercao(ctx)) return;
  const ControlesBancoLista& c = controlesSicoob();
  const QString cod = codigo(ctx);
  inicioPadroes(ctx);
  if (pertence(cod, "01, 03, 05, 41, 43")) {
    // The codes handled here are also the previous codes that keep the bar-code type, so a change
    // from 01 to 41 keeps it and one from 30 to 41 clears it.
    padroesConta(ctx, c, "01, 03, 05, 41, 43", true, camaraDe(cod, "41, 43"));
  } else if (pertence(cod, "30, 31")) {
    padroesBoleto(ctx);
  } else if (pertence(cod, "16, 17, 18")) {
    padroesTributo(ctx, c);
  }
}

// Tells a company from a person by the length left once dots, slashes and hyphens are out: a
// number written as 00.000.000/0000-00 has 18 characters, of which 14 remain, and gives "J".
// Eleven characters, the length of a CPF, give "F", and any other length an empty text. Only the
// length counts: neither the characters nor the check digits are tested.
QString TipoPessoaFavorecidoSicoob(const QString& numero) {
  QString n = numero.trimmed();
  n.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
  if (n.size() == 14) return QStringLiteral("J");
  if (n.size() == 11) return QStringLiteral("F");
  return {};
}

#undef COLS_BARRAS
#undef COLS_FGTS
#undef COLS_TRIBUTO
#undef COLS_INSS
#undef COLS_BANCO_FAV

}  // namespace modalidade
