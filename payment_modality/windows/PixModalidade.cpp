/*
 * Gives the PIX pages one shared set of handlers, driven by a table that names each page's
 * key-type group, key memo and QR-code memo. The control handlers at the end look up their page by
 * group name and pass it to the common type-change, key-press or exit function. Typing and maximum
 * length follow the item selected on screen, while the check on exit reads TIPO_CHAVE and
 * CHAVE_PIX from the record. Banrisul's click handler stands apart and locks or unlocks the
 * bank-data controls. The handlers use ctx.tela without testing it, so it must be set before they
 * run.
 */
#include "payment_modality/windows/PixModalidade.h"

#include "platform/data/DataSet.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace modalidade {

namespace {

PaginaPix paginaPix(int banco, const char* pagina, const char* grupo, const char* chave,
                    const char* qrCode, bool limpa) {
  PaginaPix p;
  p.banco = banco;
  p.pagina = QString::fromLatin1(pagina);
  p.grupoTipo = QString::fromLatin1(grupo);
  p.chave = QString::fromLatin1(chave);
  p.qrCode = QString::fromLatin1(qrCode);
  p.limpaAoTrocarTipo = limpa;
  return p;
}

// `grupo` must be the grupoTipo of a row in PaginasPix(): past the loop Q_UNREACHABLE gives
// undefined behaviour, not an error. Renaming a group in the table means changing the handlers'
// literals too. The reference points into a static list and stays valid.
const PaginaPix& paginaDoGrupo(const char* grupo) {
  const QString nome = QString::fromLatin1(grupo);
  for (const PaginaPix& p : PaginasPix())
    if (p.grupoTipo == nome) return p;
  Q_UNREACHABLE();
}

// Guards the writes to CHAVE_PIX, so a record that is merely being browsed is not changed by a
// type change or by leaving the memo.
bool editando(const ContextoModalidade& ctx) {
  if (!ctx.registro) return false;
  const data::DataSetState e = ctx.registro->state();
  return e == data::DataSetState::Edit || e == data::DataSetState::Insert;
}

data::Field* campo(const ContextoModalidade& ctx, const char* nome) {
  return ctx.registro ? ctx.registro->findField(QString::fromLatin1(nome)) : nullptr;
}

// The key type item of the record's TIPO_CHAVE ("01" is item 0); -1 for none.
int itemDoRegistro(const ContextoModalidade& ctx) {
  const data::Field* f = campo(ctx, "TIPO_CHAVE");
  const auto tipo = titulos::TipoChavePixDoCodigo(f ? f->asString() : QString());
  return tipo ? int(*tipo) : -1;
}

}  // namespace

// Only the 341 row sets limpaAoTrocarTipo. The group names here are the keys that paginaDoGrupo
// searches for.
const QList<PaginaPix>& PaginasPix() {
  static const QList<PaginaPix> l = {
      paginaPix(341, "tbPIX", "cxTipoChave", "memoChave", "memoQRCode", true),
      paginaPix(237, "TabPix", "cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode", false),
      paginaPix(637, "tabSofisaPIX", "ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix",
                "edt_sofisa_pix_qrcode", false),
      paginaPix(41, "pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", "",
                false),
  };
  return l;
}

const PaginaPix* PaginaPixDoControle(const QString& controle) {
  // The page's own name is not compared, so it finds nothing. The isEmpty() test keeps an empty
  // `controle` from matching a page that has no QR-code memo.
  for (const PaginaPix& p : PaginasPix())
    if (controle == p.grupoTipo || controle == p.chave ||
        (!p.qrCode.isEmpty() && controle == p.qrCode))
      return &p;
  return nullptr;
}

void TipoChavePixAlterado(ContextoModalidade& ctx, const PaginaPix& p) {
  if (p.limpaAoTrocarTipo && editando(ctx))
    if (data::Field* f = campo(ctx, "CHAVE_PIX")) f->clear();
  // The limit comes from the group's selected item, so it is set even when the record is not being
  // edited.
  ctx.tela->setTamanhoMaximo(p.chave,
                             titulos::TamanhoMaximoChavePix(ctx.tela->itemIndex(p.grupoTipo)));
}

titulos::TeclaChavePix TeclaChavePixDigitada(ContextoModalidade& ctx, const PaginaPix& p,
                                             const QString& texto, QChar tecla) {
  // Changes neither memo nor record: the caller receives the decision and has to apply it.
  return titulos::FiltraTeclaChavePix(ctx.tela->itemIndex(p.grupoTipo), texto, tecla);
}

void SaidaChavePix(ContextoModalidade& ctx, const PaginaPix& p) {
  data::Field* chave = campo(ctx, "CHAVE_PIX");
  if (!chave) return;
  const QString atual = chave->asString();
  // The type is taken from the record, not from the group on screen, so the result is the same
  // whichever page is showing.
  const titulos::SaidaChavePix r = titulos::ConfereChavePix(itemDoRegistro(ctx), atual);
  if (!r.valido()) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, QString(), r.mensagem,
                              widgets::MsgButtons::Ok);
    ctx.tela->setFoco(p.chave);
    // The exception unwinds through the exit handler, so whatever its caller meant to do next does
    // not run. The message and the focus must come before it.
    throw widgets::SilentAbort();
  }
  // An accepted key "abc" that returns as "ABC" is written back; one already in upper case is not,
  // which spares the record a needless change.
  if (r.chave != atual && editando(ctx)) chave->setValue(r.chave);
}

const QStringList& ControlesDadosBancariosBanrisul() {
  static const QStringList l = {
      QStringLiteral("edtBanrisulBancoFornecedor"),
      QStringLiteral("edtBanrisulAgenciaFornecedor"),
      QStringLiteral("edtBanrisulDigitoAgenciaFornecedor"),
      QStringLiteral("edtBanrisulContaCorrenteFornecedor"),
      QStringLiteral("edtBanrisulDigitoContaCorrenteFornecedor"),
      QStringLiteral("btnBanrisulBancoFornecedor"),
  };
  return l;
}

void ckb_Banrisul_tipo_chave_pixClick(ContextoModalidade& ctx) {
  const QString grupo = QStringLiteral("ckb_Banrisul_tipo_chave_pix");
  const bool editaveis =
      titulos::DadosBancariosEditaveisPix(ctx.tela->itemIndex(grupo), ctx.tela->habilitado(grupo));
  const QStringList& c = ControlesDadosBancariosBanrisul();
  // The bound i + 1 < size leaves out the last entry: with six names, i runs from 0 to 4 and sets
  // five edits read-only or editable. The sixth, the button, is enabled or disabled instead. A new
  // edit must go before the button.
  for (int i = 0; i + 1 < c.size(); ++i) ctx.tela->setSomenteLeitura(c[i], !editaveis);
  ctx.tela->setHabilitado(c.last(), editaveis);
}

// Each key-press handler names its page by the key-type group, not by the memo that raised the
// event.
titulos::TeclaChavePix memoChaveKeyPress(ContextoModalidade& ctx, const QString& texto,
                                         QChar tecla) {
  return TeclaChavePixDigitada(ctx, paginaDoGrupo("cxTipoChave"), texto, tecla);
}
titulos::TeclaChavePix DBM_chave_pixKeyPress(ContextoModalidade& ctx, const QString& texto,
                                             QChar tecla) {
  return TeclaChavePixDigitada(ctx, paginaDoGrupo("cxDBRG_tipo_chave_pix"), texto, tecla);
}
titulos::TeclaChavePix edt_Sofisa_chave_pixKeyPress(ContextoModalidade& ctx, const QString& texto,
                                                    QChar tecla) {
  return TeclaChavePixDigitada(ctx, paginaDoGrupo("ckb_Sofisa_tipo_chave_pix"), texto, tecla);
}
titulos::TeclaChavePix edt_Banrisul_chave_pixKeyPress(ContextoModalidade& ctx, const QString& texto,
                                                      QChar tecla) {
  return TeclaChavePixDigitada(ctx, paginaDoGrupo("ckb_Banrisul_tipo_chave_pix"), texto, tecla);
}

// The page of this group has limpaAoTrocarTipo set, so here a change of type also clears CHAVE_PIX
// while editing.
void cxTipoChavePropertiesChange(ContextoModalidade& ctx) {
  TipoChavePixAlterado(ctx, paginaDoGrupo("cxTipoChave"));
}
void cxDBRG_tipo_chave_pixPropertiesChange(ContextoModalidade& ctx) {
  TipoChavePixAlterado(ctx, paginaDoGrupo("cxDBRG_tipo_chave_pix"));
}
void ckb_Sofisa_tipo_chave_pixPropertiesChange(ContextoModalidade& ctx) {
  TipoChavePixAlterado(ctx, paginaDoGrupo("ckb_Sofisa_tipo_chave_pix"));
}
// The literal follows the table's spelling, "ckb_Banrisul", which differs from the spelling in
// this function's name.
void ckb_Barisul_tipo_chave_pixPropertiesChange(ContextoModalidade& ctx) {
  TipoChavePixAlterado(ctx, paginaDoGrupo("ckb_Banrisul_tipo_chave_pix"));
}

void memoChaveExit(ContextoModalidade& ctx) { SaidaChavePix(ctx, paginaDoGrupo("cxTipoChave")); }
// The page passed here decides just where the focus goes after a refusal; the check itself uses
// the record's fields, which is why it also serves records of other banks.
void DBM_chave_pixExit(ContextoModalidade& ctx) {
  SaidaChavePix(ctx, paginaDoGrupo("cxDBRG_tipo_chave_pix"));
}
void edt_Sofisa_chave_pixExit(ContextoModalidade& ctx) {
  SaidaChavePix(ctx, paginaDoGrupo("ckb_Sofisa_tipo_chave_pix"));
}
void edt_Banrisul_chave_pixExit(ContextoModalidade& ctx) {
  SaidaChavePix(ctx, paginaDoGrupo("ckb_Banrisul_tipo_chave_pix"));
}

}  // namespace modalidade
