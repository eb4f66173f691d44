/*
 * Checks the bank-slip and collection codes entered on the editor's bank pages and writes to the
 * record what they yield. Two tables, PaginasBoleto and PaginasArrecadacao, name the controls of
 * each page; the handlers generated by macro find their page there and pass it to shared
 * functions, so bank differences live mostly in data. A slip is read from the screen and checked
 * by confereEntrada before SetarCodBarraBoleto runs. A collection code is read from the record,
 * whole or as four blocks, and both ways end in aplicaCodigoArrecadacao. Refusals go through
 * recusa, which throws SilentAbort, so nothing after them runs.
 */
#include "payment_modality/windows/EntradaCodigoModalidade.h"

#include <QDate>

#include <array>

#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "payment_modality/rules/CodigoArrecadacao.h"
#include "payment_modality/rules/CodigoBarras.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace modalidade {

namespace {

using widgets::Dialogs;
using widgets::MsgButtons;
using widgets::MsgIcon;

const QString Advertencia = QStringLiteral(".:: Advertência ::.");
const QString MsgInformeBanco =
    QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!");
const QString CampoBancoFornecedor = QStringLiteral("CODIGO_BANCO_FORNECEDOR");
const QString CampoCodigoBarra = QStringLiteral("CODIGO_BARRA_BOLETO");
const QString CampoLinha = QStringLiteral("LINHA_DIGITAVEL_BOLETO");

// Blocks are numbered from 1 in the column names, so callers that loop over an array from 0 pass i
// + 1.
QString campoBloco(int n) { return QStringLiteral("LINHA_DIGITAVEL_BLOCO%1").arg(n); }

bool editando(const ContextoModalidade& ctx) {
  if (!ctx.registro) return false;
  const data::DataSetState e = ctx.registro->state();
  return e == data::DataSetState::Edit || e == data::DataSetState::Insert;
}

data::Field* campo(const ContextoModalidade& ctx, const QString& nome) {
  return ctx.registro ? ctx.registro->findField(nome) : nullptr;
}

QString valorTexto(const ContextoModalidade& ctx, const QString& nome) {
  const data::Field* f = campo(ctx, nome);
  return f ? f->asString() : QString();
}

// Text made only of spaces counts as empty. A false result also guarantees that the field exists,
// which callers use to dereference campo() without another test.
bool vazio(const ContextoModalidade& ctx, const QString& nome) {
  const data::Field* f = campo(ctx, nome);
  return !f || f->isNull() || f->asString().trimmed().isEmpty();
}

// Writes happen only while the record is being edited or inserted.
void grava(const ContextoModalidade& ctx, const QString& nome, const QVariant& valor) {
  if (!editando(ctx)) return;
  // A column the record lacks is skipped quietly. The value is set without being compared with the
  // present one, so writing the same value again still reaches the field.
  if (data::Field* f = campo(ctx, nome)) f->setValue(valor);
}

void limpa(const ContextoModalidade& ctx, const QString& nome) {
  if (!editando(ctx)) return;
  if (data::Field* f = campo(ctx, nome)) f->clear();
}

// Callers rely on this not returning and put no return after it. The focus is set after the
// message and before the throw, since the throw ends the handler that called.
[[noreturn]] void recusa(ContextoModalidade& ctx, MsgIcon icone, const QString& titulo,
                         const QString& texto, const QString& foco) {
  Dialogs::message(icone, titulo, texto, MsgButtons::Ok);
  if (ctx.tela) ctx.tela->setFoco(foco);
  throw widgets::SilentAbort();
}

// Gives an invalid date when there is no title or it has no issue date; the callers pass that on
// unchanged to the collection-code rules.
QDate emissaoTitulo(const ContextoModalidade& ctx) {
  if (!ctx.titulo) return {};
  const data::Field* f = ctx.titulo->findField(QStringLiteral("DATA_EMISSAO"));
  return f && !f->isNull() ? f->asDate() : QDate();
}

// Only the ASCII digits pass, unlike QChar::isDigit, which takes other scripts' digits too. Empty
// text gives true, so the callers test the length first.
bool somenteDigitos(const QString& texto) {
  for (const QChar c : texto)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// 13 is the carriage-return character code, accepted beside Qt's two Enter keys for callers that
// pass a character instead of a Qt key.
bool teclaEnter(int tecla) {
  return tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == 13;
}

// Gives 0 when the column is missing; no page carries bank 0, so the page look-up then finds
// nothing.
double bancoModalidade(const ContextoModalidade& ctx) {
  const data::Field* f = campo(ctx, QStringLiteral("CODIGO_BANCO_MODALIDADE"));
  return f ? f->asFloat() : 0;
}

// ---- bank slips ---------------------------------------------------------------------------

PaginaBoleto paginaBoleto(int banco, bool cnab240, const char* pagina, const char* entrada,
                          const char* leiaute, const char* limpar, const char* bancoFav,
                          const char* tipo, const char* pesquisa, const char* legenda,
                          QStringList modalidades, FormaEntradaBoleto forma) {
  // The eight names all have the same type, so two swapped arguments would compile. Rows of the
  // table must follow the parameter order: page, entry, layout, clear button, favoured bank, type,
  // search button, type label.
  PaginaBoleto p;
  p.banco = banco;
  p.cnab240 = cnab240;
  p.pagina = QString::fromLatin1(pagina);
  p.entrada = QString::fromLatin1(entrada);
  p.leiaute = QString::fromLatin1(leiaute);
  p.limpar = QString::fromLatin1(limpar);
  p.bancoFavorecido = QString::fromLatin1(bancoFav);
  p.tipo = QString::fromLatin1(tipo);
  p.pesquisaTipo = QString::fromLatin1(pesquisa);
  p.legendaTipo = QString::fromLatin1(legenda);
  p.modalidades = std::move(modalidades);
  p.forma = forma;
  return p;
}

QList<PaginaBoleto> montaPaginasBoleto() {
  using F = FormaEntradaBoleto;
  // The modality codes of a page decide whether its entry is checked at all: under a modality
  // outside its list confereEntrada returns before looking at the code.
  const QStringList slips = {QStringLiteral("30"), QStringLiteral("31")};
  QList<PaginaBoleto> l = {
      paginaBoleto(1, false, "TabDupBancariaBB", "edtCodBarBB", "rgTipoLayoutBB",
                   "btnApagaCodBarBB", "dbtCodBancoFornBB", "dbtTipoCodBarBB", "psqTipoCodBarBB",
                   "lblTipoCodBarBB", slips, F::A),
      paginaBoleto(237, false, "TabSheet_terceiro", "ed_Codigo_Barra", "rg_Linha_Barra",
                   "SpeedButton1", "edBanco", "dbtTipoCodBar", "psqTipoCodBar", "lblTipoCodBar",
                   {QStringLiteral("31")}, F::A),
      paginaBoleto(237, true, "TabDupBancariaBradesco", "edtCodBarBradesco", "rgTipoLayoutBradesco",
                   "SpeedButton26", "dbtCodBancoFornBradesco", "dbtTipoCodBarBradesco",
                   "psqTipoCodBarbradesco", "lblTipoCodBarBradesco",
                   {QStringLiteral("19"), QStringLiteral("30"), QStringLiteral("31")}, F::A),
      paginaBoleto(399, false, "TabSheet2", "edtCodBarHSBC", "rgTipoLayoutHSBC", "SpeedButton12",
                   "DBEdit13", "dbtTipoCodBarHSBC", "psqTipoCodBarHSBC", "lblTipoCodBarHSBC",
                   {QStringLiteral("31")}, F::A),
      paginaBoleto(356, false, "TabDupBancariaReal", "edtCodBarReal", "rgTipoLayoutReal",
                   "SpeedButton16", "dbtCodBancoFornReal", "dbtTipoCodBarReal", "psqTipoCodBarReal",
                   "lblTipoCodBarReal", slips, F::A),
      paginaBoleto(409, false, "TabDupBancariaUnb", "edtCodBarUnb", "rgTipoLayoutUnb",
                   "SpeedButton18", "dbtCodBancoFornUnb", "dbtTipoCodBarUnb", "psqTipoCodBarUnb",
                   "lblTipoCodBarUnb", slips, F::A),
      paginaBoleto(745, false, "TabDupBancariaCtb", "edtCodBarCtb", "rgTipoLayoutCtb",
                   "SpeedButton20", "dbtCodBancoFornCtb", "dbtTipoCodBarCtb", "psqTipoCodBarCtb",
                   "lblTipoCodBarCtb", {QStringLiteral("081")}, F::A),
      paginaBoleto(341, false, "TabDupBancariaItau", "edtCodBarItau", "rgTipoLayoutItau",
                   "SpeedButton22", "dbtCodBancoFornItau", "dbtTipoCodBarItau", "psqTipoCodBarItau",
                   "lblTipoCodBarItau",
                   {QStringLiteral("13"), QStringLiteral("19"), QStringLiteral("28"),
                    QStringLiteral("30"), QStringLiteral("31")},
                   F::A),
      paginaBoleto(33, false, "TabDupBancariaSantander", "edtCodBarSantander",
                   "rgTipoLayoutSantander", "SpeedButton23", "dbtCodBancoFornSantander",
                   "dbtTipoCodBarSantander", "psqTipoCodBarSantander", "lblTipoCodBarSantander",
                   {QStringLiteral("11"), QStringLiteral("30"), QStringLiteral("31")}, F::A),
      paginaBoleto(756, false, "TbSDupBancariaSicoob", "EdtCodBarraSicoob", "RdGTipoLayoutSicoob",
                   "SpBCodigoBarraSicoob", "DBEdtCodBancoFornSicoob", "DBEdTipoCodBarSicoob",
                   "SpBTipoCodigoBarraSicoob", "LblTipoCodigoBarraSicoob", slips, F::B),
      paginaBoleto(422, false, "tabSafraTitulo", "edtSafraCodBarraTT", "rgpSafraTipoLayout",
                   "btnSafraCodBarraLimpa", "edtSafraBancoFornecedorTT", "edtSafraTipoCodBarraTT",
                   "btnSafraTipoCodigoBarra", "LblTipoCodigoBarraSafra",
                   {QStringLiteral("CAB"), QStringLiteral("COB")}, F::B),
      paginaBoleto(637, false, "tabSofisaTT", "edtSofisaCodBarraTT", "rgpSofisaTipoLayout",
                   "btnSofisaCodBarraLimpa", "edtSofisaBancoFornecedorTT",
                   "edtSofisaTipoCodBarraTT", "btnSofisaTipoCodigoBarra",
                   "LblTipoCodigoBarraSofisa", slips, F::B),
      paginaBoleto(41, false, "tabBanrisulTT", "edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout",
                   "btnBanrisulCodBarraLimpa", "edtBanrisulBancoFornecedorTT",
                   "edtBanrisulTipoCodBarraTT", "btnBanrisulTipoCodigoBarra",
                   "LblTipoCodigoBarraBanrisul", slips, F::B),
  };
  // Two pages differ from the rest. Bank 33 has the checked bar code written to the record by
  // confereEntrada, and bank 745 has its text trimmed before the decision to split it.
  for (PaginaBoleto& p : l) {
    p.gravaCodigoBarras = p.banco == 33;
    p.aparaTexto = p.banco == 745;
  }
  return l;
}

// The name must belong to a page of the table: a miss reaches Q_UNREACHABLE, which is undefined
// behaviour and not an error that could be handled. The reference stays valid because the table
// lives as long as the program.
const PaginaBoleto& paginaBoletoDaEntrada(const char* entrada) {
  const QString nome = QString::fromLatin1(entrada);
  for (const PaginaBoleto& p : PaginasBoleto())
    if (p.entrada == nome) return p;
  Q_UNREACHABLE();
}

// Checks the entry of a page before anything of it reaches the record. Form B first
// needs the issuing bank. A modality that takes no slip, or an empty entry, is not
// checked. The typeable line is checked through its bar code as well, so positions 33
// to 47 (general digit, due factor, amount) cannot pass unexamined.
void confereEntrada(ContextoModalidade& ctx, const PaginaBoleto& p) {
  const QString texto = ctx.tela->texto(p.entrada);
  // This comes before the modality test, so form B asks for the bank even under a modality whose
  // slip is not checked.
  if (p.forma == FormaEntradaBoleto::B && vazio(ctx, CampoBancoFornecedor) &&
      !texto.trimmed().isEmpty())
    recusa(ctx, MsgIcon::Warning, Advertencia, MsgInformeBanco, p.bancoFavorecido);
  if (!p.modalidades.contains(valorTexto(ctx, QStringLiteral("MODALIDADE_PAGAMENTO"))) ||
      texto.isEmpty())
    return;
  // Index 0 means the bar code, and any other index is checked as the typeable line.
  const auto leiaute = ctx.tela->itemIndex(p.leiaute) == 0
                           ? titulos::LeiauteEntrada::CodigoBarra
                           : titulos::LeiauteEntrada::LinhaDigitavel;
  const titulos::ConferenciaBoleto c = titulos::ConfereEntradaBoleto(texto, leiaute);
  if (!c.valido()) recusa(ctx, MsgIcon::Error, QString(), c.mensagem, p.entrada);
  // Reached only after a valid check, because recusa throws. What is stored is the bar code
  // returned by the check, not the text as it was entered.
  if (p.gravaCodigoBarras) grava(ctx, CampoCodigoBarra, c.codigoBarras);
}

// The text of the entry as the split takes it; empty when it must not be split.
bool temTextoParaDividir(const ContextoModalidade& ctx, const PaginaBoleto& p) {
  // Besides empty text, a lone "!" counts as nothing to split. With trimming, an entry of two
  // spaces gives false; on a page without it the same entry gives true.
  QString texto = ctx.tela->texto(p.entrada);
  if (p.aparaTexto) texto = texto.trimmed();
  return !texto.isEmpty() && texto != QLatin1String("!");
}

// ---- utility and tax codes ----------------------------------------------------------------

PaginaArrecadacao paginaArrecadacao(int banco, const char* pagina, const char* leiaute,
                                    const char* codigo, const QString (&blocos)[4],
                                    const char* vencimento, const char* valor,
                                    const char* limpaCodigo, const char* limpaBlocos,
                                    bool focoNoBloco) {
  PaginaArrecadacao p;
  p.banco = banco;
  p.pagina = QString::fromLatin1(pagina);
  p.leiaute = QString::fromLatin1(leiaute);
  p.codigo = QString::fromLatin1(codigo);
  // The parameter is a reference to an array of exactly four names, so a list of another length
  // does not compile.
  for (int i = 0; i < 4; ++i) p.blocos[i] = blocos[i];
  p.vencimento = QString::fromLatin1(vencimento);
  p.valor = QString::fromLatin1(valor);
  p.limpaCodigo = QString::fromLatin1(limpaCodigo);
  p.limpaBlocos = QString::fromLatin1(limpaBlocos);
  p.focoNoBloco = focoNoBloco;
  // Only bank 33 receives the amount in VALOR_DOCUMENTO as well as in VALOR.
  p.valorDocumento = banco == 33;
  return p;
}

QList<PaginaArrecadacao> montaPaginasArrecadacao() {
  // Block 1 has its own prefix because control names are matched with their case, and bank 41
  // spells its first block EdtLinDig1 but the others edtLinDig2 to edtLinDig4, each followed by
  // the page's suffix.
  const auto blocos = [](const char* prefixo1, const char* prefixo, const char* sufixo) {
    QStringList l;
    for (int n = 1; n <= 4; ++n)
      l << QString::fromLatin1(n == 1 ? prefixo1 : prefixo) + QString::number(n) +
               QString::fromLatin1(sufixo);
    return l;
  };
  struct Linha {
    int banco;
    const char *pagina, *leiaute, *codigo, *bloco1, *bloco, *sufixo, *vencimento, *valor,
        *limpaCodigo, *limpaBlocos;
    bool focoNoBloco;
  };
  // The last column says where the focus goes when a block is refused: true returns it to the
  // block being left, false sends it to the whole-code edit or to block 1, depending on the
  // refusal.
  static const Linha linhas[] = {
      {237, "TabContasTributosComCodigoBarras", "rgTipoLayoutBradescoCtaTriComCodigoBarra",
       "edtCodBarraBradescoCtaTriComCodigoBarra", "edtLinDig", "edtLinDig",
       "BradescoCtaTriComCodigoBarra", "edtDataVencimentoCtaTriComCodigoBarra",
       "edtValorCtaTriComCodigoBarra", "SpeedButton27", "SpeedButton13", true},
      {33, "TabContasTributosComCodigoBarrasSantander", "rgTipoLayoutSantanderCtaTriComCodigoBarra",
       "edtCodBarraSantanderCtaTriComCodigoBarra", "edtLinDig", "edtLinDig",
       "SantanderCtaTriComCodigoBarra", "edtDataVencimentoSantanderCtaTriComCodigoBarra",
       "edtValorSantanderCtaTriComCodigoBarra", "SpeedButton24", "SpeedButton28", true},
      {756, "TbSContasTributosComCodigoBarrasSicoob", "RdGTipoLayoutTributosSicoob",
       "EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtLinDig", "EdtLinDig",
       "SicoobCtaTriComCodigoBarra", "EdtDataVencimentoSicoobCtaTriComCodigoBarra",
       "edtValorSicoobCtaTriComCodigoBarra", "SpeedButton30", "SpeedButton32", true},
      {637, "tabSofisaContasTributosComCodigoBarras", "RdGTipoLayoutTributosSofisa",
       "EdtCodBarraSofisaCtaTriComCodigoBarra", "EdtLinDig", "EdtLinDig",
       "SofisaCtaTriComCodigoBarra", "EdtDataVencimentoSofisaCtaTriComCodigoBarra",
       "edtValorSofisaCtaTriComCodigoBarra", "btnCodBarraSofisaCtaTriComCodigoBarra",
       "btnSofisaCodBrrasLimpaLinhaDigitavel", false},
      {41, "tabBanrisulContasTributosComCodigoBarras", "RdGTipoLayoutTributosBanrisul",
       "EdtCodBarraBanrisulCtaTriComCodigoBarra", "EdtLinDig", "edtLinDig",
       "BanrisulCtaTriComCodigoBarra", "edtDataVencimentoBanrisulCtaTriComCodigoBarra",
       "edtValorBanrisulCtaTriComCodigoBarra", "SpeedButton39",
       "btnBanrisulCodBrrasLimpaLinhaDigitavel", false},
  };
  QList<PaginaArrecadacao> l;
  for (const Linha& x : linhas) {
    const QStringList b = blocos(x.bloco1, x.bloco, x.sufixo);
    const QString arr[4] = {b[0], b[1], b[2], b[3]};
    l << paginaArrecadacao(x.banco, x.pagina, x.leiaute, x.codigo, arr, x.vencimento, x.valor,
                           x.limpaCodigo, x.limpaBlocos, x.focoNoBloco);
  }
  return l;
}

// The same contract as paginaBoletoDaEntrada: the name has to be in the table, here as a page's
// whole-code edit.
const PaginaArrecadacao& paginaArrecadacaoDoCodigo(const char* codigo) {
  const QString nome = QString::fromLatin1(codigo);
  for (const PaginaArrecadacao& p : PaginasArrecadacao())
    if (p.codigo == nome) return p;
  Q_UNREACHABLE();
}

// Identifiers 7 and 9 carry a quantity of a reference index, not an amount in reais.
bool valorDeReferencia(const QString& codigo) {
  // The identifier is the third character: a code starting with 847 gives true and one starting
  // with 846 gives false. A code shorter than three characters, an empty one included, gives
  // false.
  return codigo.size() > 2 &&
         (codigo.at(2) == QLatin1Char('7') || codigo.at(2) == QLatin1Char('9'));
}

// Checks a whole collection code and, when it holds, writes it with what it derives.
// Nothing is written when it is refused.
void aplicaCodigoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p,
                             const QString& codigo, const QString& foco, bool gravaCodigo) {
  // Length and digits are tested first so that the decomposition is handed exactly 44 digits, and
  // so that each kind of mistake gets its own message.
  if (codigo.size() != 44)
    recusa(ctx, MsgIcon::Error, QString(), titulos::MsgQuantidadeCodigoArrecadacao, foco);
  if (!somenteDigitos(codigo))
    recusa(ctx, MsgIcon::Error, QString(), titulos::MsgDigitoArrecadacao, foco);
  const titulos::DecomposicaoArrecadacao d =
      titulos::DecompoeCodBarArrecadacao(codigo, emissaoTitulo(ctx));
  if (!d.valido()) recusa(ctx, MsgIcon::Error, QString(), d.mensagem, foco);
  const titulos::TCodBarFEBRABAN& c = d.codigo;
  // False when the code was read from this very column, true when it was put together from the
  // blocks and the column does not have it yet.
  if (gravaCodigo) grava(ctx, CampoCodigoBarra, codigo);
  // A code without a due date leaves the record's date alone, so one entered by hand survives.
  if (c.DataVencimento.isValid())
    grava(ctx, QStringLiteral("DATA_VENCIMENTO_BOLETO"), c.DataVencimento);
  // The blocks and the line are rewritten from the decomposition even when the blocks were the
  // source, so that the bar code, the blocks and the line in the record agree whichever of them
  // was entered.
  grava(ctx, campoBloco(1), c.linhaDigitavelBloco1);
  grava(ctx, campoBloco(2), c.linhaDigitavelBloco2);
  grava(ctx, campoBloco(3), c.linhaDigitavelBloco3);
  grava(ctx, campoBloco(4), c.linhaDigitavelBloco4);
  grava(ctx, CampoLinha, c.linhaDigitavel());
  if (c.valorEmReais) {
    // The amount is held in cents: 12345 becomes 123.45. A quantity of a reference index is not an
    // amount in reais, so it never reaches VALOR here.
    const double valor = double(c.valor.cents()) / 100.0;
    grava(ctx, QStringLiteral("VALOR"), valor);
    if (p.valorDocumento) grava(ctx, QStringLiteral("VALOR_DOCUMENTO"), valor);
  }
  // What the code supplies is locked and what it does not supply stays open: a code with neither a
  // due date nor an amount in reais leaves both edits writable for the user.
  ctx.tela->setSomenteLeitura(p.vencimento, c.DataVencimento.isValid());
  ctx.tela->setSomenteLeitura(p.valor, c.valorEmReais);
}

}  // namespace

// ---- bank slips ---------------------------------------------------------------------------

const QList<PaginaBoleto>& PaginasBoleto() {
  // Built once, on the first call, and constant afterwards, so the pointers and references that
  // the look-ups hand out stay valid.
  static const QList<PaginaBoleto> l = montaPaginasBoleto();
  return l;
}

// Only the entry, its clear button, the type edit and its search button are compared; the layout
// group and the favoured-bank edit do not lead to a page here.
const PaginaBoleto* PaginaBoletoDoControle(const QString& controle) {
  for (const PaginaBoleto& p : PaginasBoleto())
    if (controle == p.entrada || controle == p.limpar || controle == p.tipo ||
        controle == p.pesquisaTipo)
      return &p;
  return nullptr;
}

// The layout matters for bank 237 alone, which has two pages: "CNAB 240" selects the one marked
// cnab240 and any other text selects the other. For bank 1 the layout is ignored. The result is
// null for a bank without a slip page.
const PaginaBoleto* PaginaBoletoDoBanco(double banco, const QString& leiaute_pagfor) {
  const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
  for (const PaginaBoleto& p : PaginasBoleto())
    if (p.banco == banco && (p.banco != 237 || p.cnab240 == cnab240)) return &p;
  return nullptr;
}

void SaidaEntradaBoleto(ContextoModalidade& ctx, const PaginaBoleto& p) {
  // The check has to come first: when it refuses, its exception keeps the entry from being split.
  // Under the bar-code layout, leaving the entry does no more than this check.
  confereEntrada(ctx, p);
  if (ctx.tela->itemIndex(p.leiaute) == int(titulos::LeiauteEntrada::LinhaDigitavel) &&
      temTextoParaDividir(ctx, p))
    ctx.run(ctx.SetarCodBarraBoleto);
}

void TeclaEntradaBoleto(ContextoModalidade& ctx, const PaginaBoleto& p, int tecla) {
  // The text is tested before the check, so Enter on an empty entry does nothing, not even ask for
  // the bank. Unlike the exit, Enter runs the split under either layout.
  if (!teclaEnter(tecla) || !temTextoParaDividir(ctx, p)) return;
  confereEntrada(ctx, p);
  ctx.run(ctx.SetarCodBarraBoleto);
}

// Only the text on the screen is emptied; the columns of the record keep their values.
void LimpaEntradaBoleto(ContextoModalidade& ctx, const PaginaBoleto& p) {
  ctx.tela->setTexto(p.entrada, QString());
  ctx.tela->setFoco(p.entrada);
}

// The order of the columns matters: the caller asks for result column 2, the code. The caller
// binds only :codigo_banco and leaves :WordSearch to the dialog, whose word search it switches on.
QString SqlPesquisaTipoCodBar() {
  return QStringLiteral(
      "SELECT /*PRG #6018 */ descricao AS \"Descrição\", id_tipo_codbar AS \"Código\"\n"
      "  FROM Zorva_Fin.tipo_codbar\n"
      " WHERE Codigo_Banco = :codigo_banco\n"
      "   AND upper(descricao) LIKE :WordSearch");
}

void PesquisaTipoCodBar(ContextoModalidade& ctx, const PaginaBoleto& p) {
  ctx.tela->setFoco(p.tipo);
  // Without a bank the search could match nothing useful, so the user is taken to the bank edit,
  // with no message, where SaidaTipoCodBar would show one.
  if (vazio(ctx, CampoBancoFornecedor)) {
    ctx.tela->setFoco(p.bancoFavorecido);
    return;
  }
  TF_PesquisaGlobal* dialogo = F_PesquisaGlobal;
  if (!dialogo) return;
  dialogo->LigaSessao();
  dialogo->Query->close();
  dialogo->Query->setSql(SqlPesquisaTipoCodBar());
  // The field can be dereferenced because vazio returned false above, which it does only for a
  // field that exists.
  dialogo->Query->paramByName(QStringLiteral("codigo_banco"))
      .setAsFloat(campo(ctx, CampoBancoFornecedor)->asFloat());
  dialogo->ResultField = 2;
  dialogo->WordSearch = true;
  const QVariant escolhido = dialogo->Open();
  if (escolhido.isNull()) return;
  grava(ctx, QStringLiteral("ID_TIPO_CODBAR"), escolhido.toDouble());
  // The exit step is called directly so that the label and the field grid follow the type just
  // chosen. A search that brought back nothing has already returned, leaving the record and the
  // label as they were.
  SaidaTipoCodBar(ctx, p);
}

// Both the type and the bank must match. A type kept from another bank therefore gives empty text,
// and the label goes blank instead of showing a description that belongs elsewhere.
QString DescricaoTipoCodBar(data::Session& s, const QVariant& idTipo, double banco) {
  if (idTipo.isNull()) return {};  // no type, no row
  data::Query q(s);
  q.setSql(
      QStringLiteral("SELECT /*PRG #6018 */ descricao FROM zorva_fin.tipo_codbar\n"
                     " WHERE id_tipo_codbar = :id_tipo_codbar AND codigo_banco = :codigo_banco"));
  q.paramByName(QStringLiteral("id_tipo_codbar")).setAsFloat(idTipo.toDouble());
  q.paramByName(QStringLiteral("codigo_banco")).setAsFloat(banco);
  q.open();
  return q.isEmpty() ? QString() : q.field(0).asString();
}

void SaidaTipoCodBar(ContextoModalidade& ctx, const PaginaBoleto& p) {
  if (vazio(ctx, CampoBancoFornecedor))
    recusa(ctx, MsgIcon::Warning, Advertencia, MsgInformeBanco, p.bancoFavorecido);
  // Without a session the label is left alone, but the grid is still built below.
  if (ctx.sessao) {
    const data::Field* tipo = campo(ctx, QStringLiteral("ID_TIPO_CODBAR"));
    const QVariant id = tipo && !tipo->isNull() ? tipo->value() : QVariant();
    const double banco = campo(ctx, CampoBancoFornecedor)->asFloat();
    // The forms differ when the look-up fails: form A carries on to build the grid, while form B
    // lets the exception out and the grid is not rebuilt.
    if (p.forma == FormaEntradaBoleto::A) {
      // A failed look-up leaves the label as it was.
      try {
        ctx.tela->setLegenda(p.legendaTipo, DescricaoTipoCodBar(*ctx.sessao, id, banco));
      } catch (const data::DatabaseError&) {
      }
    } else {
      ctx.tela->setLegenda(p.legendaTipo, DescricaoTipoCodBar(*ctx.sessao, id, banco));
    }
  }
  ctx.run(ctx.MontaGridCamposBoleto);
}

void TeclaTipoCodBar(ContextoModalidade& ctx, const PaginaBoleto& p, int tecla) {
  if (tecla != Qt::Key_F3) return;
  // F3 must not open a search that the page itself is withholding. Form B shows that by hiding the
  // search button and form A by disabling it, except for bank 1, where the type edit is the one to
  // ask.
  bool pode;
  if (p.forma == FormaEntradaBoleto::B)
    pode = ctx.tela->visivel(p.pesquisaTipo);
  else if (p.banco == 1)
    pode = ctx.tela->habilitado(p.tipo);
  else
    pode = ctx.tela->habilitado(p.pesquisaTipo);
  if (pode) PesquisaTipoCodBar(ctx, p);
}

// 0 stands for a bank with no default type. If several rows are marked as default, the first one
// returned is used, as the query sets no order.
double TipoCodBarPadrao(data::Session& s, double banco) {
  data::Query q(s);
  q.setSql(
      QStringLiteral("SELECT ID_TIPO_CODBAR FROM ZORVA_FIN.TIPO_CODBAR\n"
                     " WHERE CODIGO_BANCO = :codigo_banco AND CODIGO_BARRA_PADRAO = 1"));
  q.paramByName(QStringLiteral("codigo_banco")).setAsFloat(banco);
  q.open();
  return q.isEmpty() ? 0 : q.field(0).asFloat();
}

// A missing session gives the same 0 as a bank without a default, so callers have one case to
// handle.
double TipoCodBarPadrao(ContextoModalidade& ctx, double banco) {
  return ctx.sessao ? TipoCodBarPadrao(*ctx.sessao, banco) : 0;
}

void rg_Linha_BarraClick(ContextoModalidade& ctx) {
  const int item = ctx.tela->itemIndex(QStringLiteral("rg_Linha_Barra"));
  // An index other than 0 or 1 empties the label instead of leaving the text of the earlier
  // choice.
  ctx.tela->setLegenda(QStringLiteral("lb_Linha_Barra"),
                       item == 0   ? titulos::TextoLeiauteCodigoBarra
                       : item == 1 ? titulos::TextoLeiauteLinhaDigitavel
                                   : QString());
  const data::Field* banco = campo(ctx, CampoBancoFornecedor);
  // With a bank present its exit step is run again through ctx.saida, as if the user had left
  // edBanco; without one only the field grid is rebuilt.
  if (!banco || banco->isNull())
    ctx.run(ctx.MontaGridCamposBoleto);
  else if (ctx.saida)
    ctx.saida(QStringLiteral("edBanco"));
}

// Defines six handlers for a page. With ed_Codigo_Barra as entrada it makes ed_Codigo_BarraExit
// and ed_Codigo_BarraKeyDown, and the clear, search and type names get theirs in the same way. The
// page is found by the entry's name in all six, so that name must be spelt exactly as in
// montaPaginasBoleto.
#define MODALIDADE_DEFINE_BOLETO(entrada, limpar, pesquisa, tipo)    \
  void entrada##Exit(ContextoModalidade& ctx) {                      \
    SaidaEntradaBoleto(ctx, paginaBoletoDaEntrada(#entrada));        \
  }                                                                  \
  void entrada##KeyDown(ContextoModalidade& ctx, int tecla) {        \
    TeclaEntradaBoleto(ctx, paginaBoletoDaEntrada(#entrada), tecla); \
  }                                                                  \
  void limpar##Click(ContextoModalidade& ctx) {                      \
    LimpaEntradaBoleto(ctx, paginaBoletoDaEntrada(#entrada));        \
  }                                                                  \
  void pesquisa##Click(ContextoModalidade& ctx) {                    \
    PesquisaTipoCodBar(ctx, paginaBoletoDaEntrada(#entrada));        \
  }                                                                  \
  void tipo##Exit(ContextoModalidade& ctx) {                         \
    SaidaTipoCodBar(ctx, paginaBoletoDaEntrada(#entrada));           \
  }                                                                  \
  void tipo##KeyDown(ContextoModalidade& ctx, int tecla) {           \
    TeclaTipoCodBar(ctx, paginaBoletoDaEntrada(#entrada), tecla);    \
  }
// A name in this list that the page table lacks still compiles; it would show only when its
// handler runs. Add a page to both places together.
MODALIDADE_PAGINAS_BOLETO(MODALIDADE_DEFINE_BOLETO)
#undef MODALIDADE_DEFINE_BOLETO

// ---- utility and tax codes ----------------------------------------------------------------

const QList<PaginaArrecadacao>& PaginasArrecadacao() {
  static const QList<PaginaArrecadacao> l = montaPaginasArrecadacao();
  return l;
}

// The four blocks are compared one by one after the single controls, so any control of a page
// leads to the same row. Null means that the control belongs to no collection page.
const PaginaArrecadacao* PaginaArrecadacaoDoControle(const QString& controle) {
  for (const PaginaArrecadacao& p : PaginasArrecadacao()) {
    if (controle == p.codigo || controle == p.leiaute || controle == p.limpaCodigo ||
        controle == p.limpaBlocos || controle == p.vencimento || controle == p.valor)
      return &p;
    for (const QString& b : p.blocos)
      if (controle == b) return &p;
  }
  return nullptr;
}

// Each bank has a single row in this table, so no layout is needed to choose. A bank with slips
// only, such as 1, gives null.
const PaginaArrecadacao* PaginaArrecadacaoDoBanco(double banco) {
  for (const PaginaArrecadacao& p : PaginasArrecadacao())
    if (p.banco == banco) return &p;
  return nullptr;
}

void HabilitaCamposCodBarArrecadacao(ContextoModalidade& ctx, const QString& modo) {
  const PaginaArrecadacao* p = PaginaArrecadacaoDoBanco(bancoModalidade(ctx));
  if (!p) return;
  const bool codigo = modo == QLatin1String("B");
  // The whole-code edit and the blocks are never writable together: "B" opens the code and locks
  // the blocks, and any other mode does the opposite.
  ctx.tela->setSomenteLeitura(p->codigo, !codigo);
  for (const QString& b : p->blocos) ctx.tela->setSomenteLeitura(b, codigo);
  const QString atual = valorTexto(ctx, CampoCodigoBarra);
  // The lock follows the code now in the record, not the mode, so switching between code and
  // blocks does not reopen a due date that the code supplies.
  ctx.tela->setSomenteLeitura(p->vencimento,
                              titulos::TemVencimentoCodBarArrecadacao(atual, emissaoTitulo(ctx)));
  // Only a reference quantity leaves the amount to be typed. An empty code is not one, so the
  // amount is locked until a code says otherwise.
  ctx.tela->setSomenteLeitura(p->valor, !valorDeReferencia(atual));
}

void HabilitaCamposCodBarArrecadacao(ContextoModalidade& ctx) {
  const PaginaArrecadacao* p = PaginaArrecadacaoDoBanco(bancoModalidade(ctx));
  if (!p) return;
  // Banks 237 and 33 start with the whole code open whatever their layout group shows; the other
  // pages follow the group, where index 1 opens the blocks.
  const bool sempreCodigo = p->banco == 237 || p->banco == 33;
  HabilitaCamposCodBarArrecadacao(ctx, !sempreCodigo && ctx.tela->itemIndex(p->leiaute) == 1
                                           ? QStringLiteral("L")
                                           : QStringLiteral("B"));
}

void SaidaCodigoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p) {
  // The code is taken from the record and not from the screen, so the edit must have delivered its
  // value before this runs. An empty code ends the step without a message.
  const QString codigo = valorTexto(ctx, CampoCodigoBarra);
  if (codigo.isEmpty()) return;
  aplicaCodigoArrecadacao(ctx, p, codigo, p.codigo, false);
}

void SaidaBlocoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p,
                           const QString& bloco) {
  // Under the bar-code layout the blocks are derived values, so leaving one must not trigger a
  // check.
  if (ctx.tela->itemIndex(p.leiaute) != int(titulos::LeiauteEntrada::LinhaDigitavel)) return;
  // n counts from 0, as p.blocos does, while the columns read below count from 1. It stays -1 for
  // a name that is not a block of this page, and the step then ends.
  int n = -1;
  for (int i = 0; i < 4; ++i)
    if (p.blocos[i] == bloco) n = i;
  if (n < 0) return;
  std::array<QString, 4> blocos;
  for (int i = 0; i < 4; ++i) blocos[size_t(i)] = valorTexto(ctx, campoBloco(i + 1));
  const QString& texto = blocos[size_t(n)];
  if (texto.isEmpty()) return;
  // Four blocks of 12 make 48 digits against the 44 of the bar code: each block has 11 digits of
  // the code and one check digit of its own.
  if (texto.size() != 12) recusa(ctx, MsgIcon::Warning, QString(), titulos::MsgTamanhoBloco, bloco);
  // Block 1 must be complete first because the check below needs it whichever block is being left.
  // When block 1 is itself the one being left, the size test above has already settled this.
  if (blocos[0].size() < 12)
    recusa(ctx, MsgIcon::Warning, QString(), titulos::MsgBloco1Primeiro,
           p.focoNoBloco ? bloco : p.codigo);
  // Digits are tested before the block rule runs, so that the rule is never handed letters and the
  // user gets the more fitting message.
  const QString mensagem = somenteDigitos(texto)
                               ? titulos::ConfereBlocoArrecadacao(texto, blocos[0])
                               : titulos::MsgDigitoBloco;
  if (!mensagem.isEmpty())
    recusa(ctx, MsgIcon::Error, QString(), mensagem, p.focoNoBloco ? bloco : p.blocos[0]);
  const QString codigo = titulos::CodigoDosBlocosArrecadacao(blocos);
  // An empty result means that the blocks do not make a whole code yet, which is normal while the
  // user fills them one after another, so nothing is written or reported.
  if (codigo.isEmpty()) return;
  // The code was only just put together, so it has to be stored too; a refusal returns the focus
  // to the block being left.
  aplicaCodigoArrecadacao(ctx, p, codigo, bloco, true);
}

// The user's click is obeyed for banks 237 and 33 as well, since this calls the form that takes a
// mode and so bypasses their fixed start in "B".
void LeiauteArrecadacaoClick(ContextoModalidade& ctx, const PaginaArrecadacao& p) {
  HabilitaCamposCodBarArrecadacao(
      ctx, ctx.tela->itemIndex(p.leiaute) == 0 ? QStringLiteral("B") : QStringLiteral("L"));
}

// Only the bar code is cleared; the blocks and the typeable line stay until LimpaBlocosArrecadacao
// is used. Outside edit or insert mode just the focus moves.
void LimpaCodigoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p) {
  ctx.tela->setFoco(p.codigo);
  limpa(ctx, CampoCodigoBarra);
}

// The page is not needed because the block and line columns are shared by the collection pages.
// The whole bar code is left in place.
void LimpaBlocosArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao&) {
  for (int n = 1; n <= 4; ++n) limpa(ctx, campoBloco(n));
  limpa(ctx, CampoLinha);
}

// Defines five handlers for a page, each finding it by the name of the whole-code edit. The block
// exit also takes the name of the block being left, because one handler serves the four blocks
// although it is named after the first.
#define MODALIDADE_DEFINE_ARRECADACAO(codigo, bloco1, leiaute, limpaCodigo, limpaBlocos) \
  void codigo##Exit(ContextoModalidade& ctx) {                                           \
    SaidaCodigoArrecadacao(ctx, paginaArrecadacaoDoCodigo(#codigo));                     \
  }                                                                                      \
  void bloco1##Exit(ContextoModalidade& ctx, const QString& bloco) {                     \
    SaidaBlocoArrecadacao(ctx, paginaArrecadacaoDoCodigo(#codigo), bloco);               \
  }                                                                                      \
  void leiaute##Click(ContextoModalidade& ctx) {                                         \
    LeiauteArrecadacaoClick(ctx, paginaArrecadacaoDoCodigo(#codigo));                    \
  }                                                                                      \
  void limpaCodigo##Click(ContextoModalidade& ctx) {                                     \
    LimpaCodigoArrecadacao(ctx, paginaArrecadacaoDoCodigo(#codigo));                     \
  }                                                                                      \
  void limpaBlocos##Click(ContextoModalidade& ctx) {                                     \
    LimpaBlocosArrecadacao(ctx, paginaArrecadacaoDoCodigo(#codigo));                     \
  }
MODALIDADE_PAGINAS_ARRECADACAO(MODALIDADE_DEFINE_ARRECADACAO)
#undef MODALIDADE_DEFINE_ARRECADACAO

}  // namespace modalidade
