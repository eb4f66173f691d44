/*
 * Checks service-note and livestock-species items before they are posted, writes them out, and
 * regenerates the invoice's tax lines after an edit. liga attaches the handlers to an item query,
 * and modifica opens the matching editor on the current row. A post then runs the checks, and a
 * refusal ends in an exception that stops it, while an accepted row has its updates applied at
 * once. Customer-return items get neither handlers nor tax regeneration. The database session and
 * invoice keys are fetched from the shared context when a handler runs, not when it is attached.
 */
#include "invoices/windows/NotasEntradaOutrosItens.h"

#include <QWidget>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/C_DetailGrid5.h"
#include "frame/U_RotinasInterface.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// A column the dataset lacks reads as null, so callers cannot tell it from an empty one.
QVariant valor(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->value() : QVariant();
}

QString texto(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->asString() : QString();
}

// Does nothing when the dataset has no such column.
void define(data::DataSet& ds, const char* nome, const QVariant& v) {
  if (data::Field* f = ds.findField(QString::fromLatin1(nome))) f->setValue(v);
}

}  // namespace

// The first refusal ends the checks; a shortened description only fills aviso and does not stop
// the write. The row may already have been changed when the deferral check refuses it, because the
// COFINS situation is set before that.
VerificacaoOutroItem VerificaItemNotaServicoAntesGravar(data::Session& db, data::DataSet& item) {
  VerificacaoOutroItem v;
  if ((v.recusa = ValidaNcm(db, texto(item, "NCM")))) return v;
  // Whatever COFINS situation the row held is overwritten, so it always follows PIS.
  define(item, "SITUACAO_TRIBUTARIA_COFINS", valor(item, "SITUACAO_TRIBUTARIA_PIS"));
  if ((v.recusa = VerificaIcmsDiferido(valor(item, "ICMS_DIFERIDO")))) return v;
  const QString descricao = texto(item, "DESCRICAO");
  // A description exactly at the limit is left alone; one 5 characters over loses its last 5.
  if (descricao.size() > TamanhoDescricaoItemNota) {
    define(item, "DESCRICAO", descricao.left(TamanhoDescricaoItemNota));
    // descricao is a copy taken before the cut, so the message gives the original length.
    v.aviso = QStringLiteral(
                  "A descrição do item tem %1 caracteres; serão gravados somente os "
                  "primeiros %2.")
                  .arg(descricao.size())
                  .arg(TamanhoDescricaoItemNota);
  }
  return v;
}

// Only reads the row. A missing CFOP column is refused just like a null one.
std::optional<RecusaItem> VerificaItemEspecieAntesGravar(data::Session& db, data::DataSet& item) {
  if (auto r = ValidaNcm(db, texto(item, "NCM"))) return r;
  if (auto r = VerificaIcmsDiferido(valor(item, "ICMS_DIFERIDO"))) return r;
  if (valor(item, "CODIGO_NATUREZA_OPERACAO").isNull()) {
    RecusaItem r;
    r.texto =
        QStringLiteral("Atenção! Não é possível gravar sem informar o \"CFOP\", verifique. !");
    r.foco = QStringLiteral("DBEdit18");
    return r;
  }
  return std::nullopt;
}

void GeraTributacaoGadoAvulsa(data::Session& db, const QVariant& sequencialNota,
                              const QVariant& codigoEmpresa) {
  db.exec(QStringLiteral(
              "SELECT pkg_tributacao_entrada.gera_trib_gado_avulsa($1::numeric, $2::numeric)"),
          {{sequencialNota}, {codigoEmpresa}});
}

void GeraTributacaoResumida(data::Session& db, const QVariant& sequencialNota) {
  db.exec(QStringLiteral("SELECT pkg_tributacao_entrada.gera_tributacao_resumida($1::numeric)"),
          {{sequencialNota}});
}

// ---- the header's commands ------------------------------------------------------------

OutrosItensNota::OutrosItensNota(ContextoOutrosItens ctx) : ctx_(std::move(ctx)) {}
OutrosItensNota::~OutrosItensNota() = default;

// Creates the editor on first use and keeps it for later calls. Returns null when there is no
// factory or it yields nothing; the pointer stays owned by editores_.
EditorOutroItem* OutrosItensNota::editor(TipoOutroItem tipo) {
  auto& e = editores_[static_cast<std::size_t>(tipo)];
  if (!e && ctx_.criaEditor) e = ctx_.criaEditor(tipo);
  return e.get();
}

// Never returns normally: it throws even when the text is empty, since the check has then shown
// its own message. It looks in editores_ directly so that a refusal does not create an editor.
void OutrosItensNota::recusa(TipoOutroItem tipo, const RecusaItem& r) {
  if (EditorOutroItem* e = editores_[static_cast<std::size_t>(tipo)].get()) {
    if (!r.foco.isEmpty())
      if (auto* w = e->janela().findChild<QWidget*>(r.foco)) FocaControle(w);
  }
  if (!r.texto.isEmpty()) widgets::Dialogs::message(r.icone, r.titulo, r.texto);
  throw widgets::SilentAbort();
}

void OutrosItensNota::liga(TipoOutroItem tipo, data::Query& itens) {
  switch (tipo) {
    case TipoOutroItem::NotaServico:
      itens.beforePost = [this](data::DataSet& item) {
        const VerificacaoOutroItem v = VerificaItemNotaServicoAntesGravar(ctx_.db(), item);
        // recusa throws, so the warning below appears only for a row that passed.
        if (v.recusa) recusa(TipoOutroItem::NotaServico, *v.recusa);
        if (!v.aviso.isEmpty())
          widgets::Dialogs::message(widgets::MsgIcon::Information, QStringLiteral("Atenção"),
                                    v.aviso);
      };
      break;
    case TipoOutroItem::Especie:
      itens.beforePost = [this](data::DataSet& item) {
        if (auto r = VerificaItemEspecieAntesGravar(ctx_.db(), item))
          recusa(TipoOutroItem::Especie, *r);
      };
      break;
    case TipoOutroItem::Devolucao:
      // Returns instead of breaking, so afterPost is not set for returns.
      return;
  }
  // Written at once: inside the editor's save it is part of that unit; on its own it is
  // stored now.
  itens.afterPost = [this, &itens](data::DataSet&) {
    itens.applyUpdates();
    // Inside a transaction this step is left to whoever opened it.
    if (!ctx_.db().inTransaction()) itens.commitUpdates();
  };
}

// Does nothing if the list is closed or empty, or no editor can be had.
void OutrosItensNota::modifica(TipoOutroItem tipo, data::Query& itens) {
  if (!itens.active() || itens.isEmpty()) return;
  EditorOutroItem* e = editor(tipo);
  if (!e) return;
  TF_DetailGrid5& janela = e->janela();
  switch (tipo) {
    case TipoOutroItem::NotaServico:
      // The description comes from the NF-e item and is not changed here.
      if (auto* w = janela.findChild<QWidget*>(QStringLiteral("DBEdit1"))) w->setEnabled(false);
      // Set before the editor opens; deletions skip the regeneration.
      janela.OnCommit = [this](bool exclusao) {
        if (!exclusao)
          GeraTributacaoGadoAvulsa(ctx_.db(), ctx_.sequencialNota(), ctx_.codigoEmpresa());
      };
      break;
    case TipoOutroItem::Especie:
      janela.OnCommit = [this](bool exclusao) {
        if (!exclusao) GeraTributacaoResumida(ctx_.db(), ctx_.sequencialNota());
      };
      break;
    case TipoOutroItem::Devolucao:
      break;
  }
  janela.AlteraRegistro(itens);
  // Runs once AlteraRegistro returns, whether or not anything was saved.
  if (ctx_.reabreTributacao) ctx_.reabreTributacao();
}
