/*
 * Prepares three lists attached to an entry invoice, colours one of them, checks a typed purchase
 * order and closes divergences. A Prepara function gives a list its statement, and AbreListaNota
 * then fills it through the parameter name the statements share. The two editable lists also get
 * update statements and cached updates; the divergence list gets a select alone. The order check
 * returns a refusal or writes the order's key into the row, and has to run before the post because
 * the insert takes that key. Closing divergences changes the invoice row and leaves posting to the
 * caller.
 */
#include "invoices/windows/NotasEntradaCompras.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <memory>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "invoices/windows/U_Consulta_Divergencia_Baixar.h"
#include "platform/widgets/DbGrid.h"

namespace {

// AbreListaNota looks the parameter up by this name, so a list statement that spells it
// differently cannot be opened through it.
const QString kParametroNota = QStringLiteral("sequencial_nota_entrada");

// A list without a VALOR_TOTAL column is left as it is.
void formataValorTotal(data::DataSet& q) {
  if (data::Field* f = q.findField(QStringLiteral("VALOR_TOTAL")))
    f->setDisplayFormat(kFormatoValor);
}

// A date as the messages show it: the day, and the time only when there is one.
QString textoData(const QDateTime& d) {
  // Midnight stands for "no time", so a value stamped exactly 00:00:00 is also shown as a day
  // alone.
  if (d.time() == QTime(0, 0)) return d.date().toString(QStringLiteral("dd/MM/yyyy"));
  return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// Brings both column kinds to one comparable type: a plain date becomes the start of its day, and
// null becomes an invalid QDateTime, which callers test with isValid.
QDateTime comoDataHora(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
  return v.toDateTime();
}

// A column absent from the data set reads as empty text, so callers treat it like a blank one.
QString textoCampo(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->asString() : QString();
}

// The orders of the invoice supplier's family whose document number, trimmed, is
// the typed one. The family of a reference tax id: the suppliers with that tax id,
// those that share their head office, the head office itself and the branches of
// the reference.
const QString kSqlOrdemCompra = QStringLiteral(
    "SELECT OC.NUMERO_ORDEM_COMPRA, OC.ANO_ORDEM_COMPRA, OC.CODIGO_EMPENHO, OC.DATA_EMISSAO\n"
    "  FROM ZORVA_MAT.ORDEM_COMPRA OC\n"
    " WHERE trim(OC.NUMERO_ORDEM) = NULLIF(trim($1::text), '')\n"
    "   AND OC.CODIGO_FORNECEDOR IN (\n"
    "         SELECT F.CODIGO_FORNECEDOR FROM ZORVA_MAT.FORNECEDOR F WHERE F.CGC = $2::text\n"
    "         UNION\n"
    "         SELECT F.CODIGO_FORNECEDOR FROM ZORVA_MAT.FORNECEDOR F\n"
    "          WHERE F.CGC_MATRIZ IN (SELECT R.CGC_MATRIZ FROM ZORVA_MAT.FORNECEDOR R WHERE R.CGC "
    "= $2::text)\n"
    "         UNION\n"
    "         SELECT F.CODIGO_FORNECEDOR FROM ZORVA_MAT.FORNECEDOR F\n"
    "          WHERE F.CGC IN (SELECT R.CGC_MATRIZ FROM ZORVA_MAT.FORNECEDOR R WHERE R.CGC = "
    "$2::text)\n"
    "         UNION\n"
    "         SELECT F.CODIGO_FORNECEDOR FROM ZORVA_MAT.FORNECEDOR F WHERE F.CGC_MATRIZ = "
    "$2::text)\n"
    " ORDER BY OC.ANO_ORDEM_COMPRA DESC, OC.NUMERO_ORDEM_COMPRA DESC\n"
    " LIMIT 1");

// Draws the divergence cells in the colour of their kind, the value columns on
// their own background; the cell itself is drawn as the grid draws any cell.
class CorDivergencia : public QStyledItemDelegate {
 public:
  explicit CorDivergencia(widgets::DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call fills the option from the model and has to come first, or it could overwrite
    // the colours set below.
    QStyledItemDelegate::initStyleOption(option, index);
    QString tipo;
    if (data::DataSet* ds = grid_->dataSet()) {
      if (data::Field* f = ds->findField(QStringLiteral("TIPO"))) {
        // The row is compared with recordCount before the text is read; a row beyond the records
        // keeps an empty tipo and is coloured as an ordinary kind.
        if (index.row() < ds->recordCount()) tipo = ds->textAt(index.row(), f->index());
      }
    }
    const bool selecionada = option->state.testFlag(QStyle::State_Selected);
    const QColor cor = CorTextoDivergencia(tipo, selecionada, grid_->hasFocus());
    if (const widgets::DbColumn* c = grid_->gridModel()->column(index.column())) {
      if (c->fieldName.compare(QLatin1String("VALOR_A"), Qt::CaseInsensitive) == 0 ||
          c->fieldName.compare(QLatin1String("VALOR_B"), Qt::CaseInsensitive) == 0)
        option->backgroundBrush = kCorValorDivergencia;
    }
    // The style picks the palette group from the widget's state and uses HighlightedText for
    // selected cells. Setting both roles in all three groups keeps the chosen colour when the
    // window is inactive or the grid disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      option->palette.setColor(g, QPalette::Text, cor);
      option->palette.setColor(g, QPalette::HighlightedText, cor);
    }
  }

 private:
  widgets::DbGrid* grid_;
};

}  // namespace

void AbreListaNota(data::Query& q, const QVariant& sequencialNota) {
  q.close();
  // The list is closed first so that open runs the statement again with the new key instead of
  // keeping the previous invoice's rows.
  q.paramByName(kParametroNota).setValue(sequencialNota);
  q.open();
}

// ---- freight links ----------------------------------------------------------------

void PreparaFreteNota(data::Query& q, data::UpdateSql& upd) {
  // The parameter is matched against the freight side of the link (SEQUENCIAL_NOTA_FRETE), while
  // the joined columns describe the goods invoice on the other side. Both joins are inner, so a
  // link whose goods invoice or supplier is not found does not appear.
  q.setSql(QStringList{
      QStringLiteral("SELECT FN.SEQUENCIAL_FRETE_NOTA_ENTRADA, FN.SEQUENCIAL_NOTA_FRETE,"),
      QStringLiteral("       FN.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.ESPECIE,"),
      QStringLiteral("       N.DATA_ENTRADA, N.VALOR_TOTAL, F.RAZAO_SOCIAL, F.CODIGO_FORNECEDOR"),
      QStringLiteral("  FROM ZORVA_MAT.FRETE_NOTA_ENTRADA FN"),
      QStringLiteral("  JOIN ZORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
                     "FN.SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral("  JOIN ZORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"),
      QStringLiteral(" WHERE FN.SEQUENCIAL_NOTA_FRETE = :sequencial_nota_entrada"),
      QStringLiteral(" ORDER BY FN.SEQUENCIAL_FRETE_NOTA_ENTRADA")});
  // The select joins three tables, so these statements name the link table as the one to write;
  // number, total and supplier are display data and are not stored.
  upd.modifySql = {
      QStringLiteral("UPDATE ZORVA_MAT.FRETE_NOTA_ENTRADA"),
      QStringLiteral("   SET SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE,"),
      QStringLiteral("       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral(" WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA")};
  upd.insertSql = {
      QStringLiteral("INSERT INTO ZORVA_MAT.FRETE_NOTA_ENTRADA"),
      QStringLiteral(
          "  (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA)"),
      QStringLiteral("VALUES (:SEQUENCIAL_FRETE_NOTA_ENTRADA, :SEQUENCIAL_NOTA_FRETE, "
                     ":SEQUENCIAL_NOTA_ENTRADA)")};
  upd.deleteSql = {
      QStringLiteral("DELETE FROM ZORVA_MAT.FRETE_NOTA_ENTRADA"),
      QStringLiteral(" WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA")};
  // The query receives the address of upd, so the caller has to keep upd alive for as long as q
  // uses it.
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  q.afterOpen = [](data::DataSet& ds) { FormataFreteNota(ds); };
}

void FormataFreteNota(data::DataSet& q) { formataValorTotal(q); }

bool FreteNotaModificavel(const data::DataSet& q) { return q.active() && !q.isEmpty(); }

// ---- delivered purchase orders ----------------------------------------------------

void PreparaOrdemCompraEntregue(data::Query& q, data::UpdateSql& upd) {
  q.setSql(
      QStringList{QStringLiteral("SELECT * FROM ZORVA_MAT.V_ORDEM_COMPRA_ENTREGUE"),
                  QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada")});
  // Invoice, year and order number are both the row's key and its editable content. The OLD_
  // values find the stored row even when the user has switched it to another order: changing order
  // 7 to 9 looks for 7 and writes 9.
  upd.modifySql = {QStringLiteral("UPDATE ZORVA_MAT.ORDEM_COMPRA_ENTREGUE"),
                   QStringLiteral("   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,"),
                   QStringLiteral("       ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA,"),
                   QStringLiteral("       NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA"),
                   QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA"),
                   QStringLiteral("   AND ANO_ORDEM_COMPRA = :OLD_ANO_ORDEM_COMPRA"),
                   QStringLiteral("   AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA")};
  upd.insertSql = {
      QStringLiteral("INSERT INTO ZORVA_MAT.ORDEM_COMPRA_ENTREGUE"),
      QStringLiteral("  (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)"),
      QStringLiteral("VALUES (:SEQUENCIAL_NOTA_ENTRADA, :ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA)")};
  upd.deleteSql = {QStringLiteral("DELETE FROM ZORVA_MAT.ORDEM_COMPRA_ENTREGUE"),
                   QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA"),
                   QStringLiteral("   AND ANO_ORDEM_COMPRA = :OLD_ANO_ORDEM_COMPRA"),
                   QStringLiteral("   AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA")};
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  q.afterOpen = [](data::DataSet& ds) { FormataOrdemCompraEntregue(ds); };
}

void FormataOrdemCompraEntregue(data::DataSet& q) { formataValorTotal(q); }

// An empty result lets the post go on. The row's typed NUMERO_ORDEM is the search text, and the
// order's real key is derived from it.
ResultadoNota VerificaOrdemCompraEntregue(data::Query& ordem, data::Query& nota, data::Session& db,
                                          bool validarEmissao) {
  // The head office's tax id is preferred as the reference, which lets an order placed with one
  // branch match an invoice from another. The supplier's own id serves when the first is blank or
  // its column is absent.
  QString referencia = textoCampo(nota, "CGC_MATRIZ").trimmed();
  if (referencia.isEmpty()) referencia = textoCampo(nota, "CGC_FORNECEDOR").trimmed();

  // A blank order number becomes NULL in the statement and matches nothing, so it ends in the
  // refusal below. When several orders of the family share the number, the latest year wins, then
  // the highest order number: 2023/4 is taken before 2022/15.
  const data::Result r =
      db.exec(kSqlOrdemCompra,
              {{ordem.fieldByName(QStringLiteral("NUMERO_ORDEM")).asString()}, {referencia}});
  if (r.rowCount() == 0)
    return Recusa(
        widgets::MsgIcon::Error,
        QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !"));

  // The dates are compared before anything is written, so that a refused post
  // leaves the row as the user typed it.
  if (validarEmissao) {
    const QDateTime emissaoOrdem = comoDataHora(r.value(0, 3));
    const QDateTime emissaoNota =
        comoDataHora(nota.fieldByName(QStringLiteral("DATA_EMISSAO")).value());
    // The comparison is skipped when either date is missing, and equal moments pass. Times count
    // too: an order stamped 14:30 on the day of an invoice dated without a time is later than it
    // and is refused, with the time in the message.
    if (emissaoOrdem.isValid() && emissaoNota.isValid() && emissaoOrdem > emissaoNota)
      return Recusa(widgets::MsgIcon::Error,
                    QStringLiteral("A emissão da ordem compra (") + textoData(emissaoOrdem) +
                        QStringLiteral(") não pode ser maior que a emissão da nota (") +
                        textoData(emissaoNota) + QStringLiteral(") !"));
  }

  // Year and number are what the insert and modify statements of PreparaOrdemCompraEntregue store;
  // the typed document number is not among their columns. CODIGO_EMPENHO stays in the row and is
  // not written by them.
  ordem.fieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).setValue(r.value(0, 0));
  ordem.fieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).setValue(r.value(0, 1));
  ordem.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(r.value(0, 2));
  return std::nullopt;
}

// ---- divergences ------------------------------------------------------------------

void PreparaDivergencias(data::Query& q) {
  // TIPO is selected because the grid's delegate reads it from the data set to choose the text
  // colour.
  q.setSql(QStringList{QStringLiteral("SELECT DESCRICAO AS OCORRENCIA, VALOR_A, VALOR_B, TIPO"),
                       QStringLiteral("  FROM ZORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"),
                       QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
                       QStringLiteral(" ORDER BY ID_NOTA_ENTRADA_DIVERGENCIA")});
}

QColor CorTextoDivergencia(const QString& tipo, bool selecionada, bool gradeComFoco) {
  // Tested first, so focus outranks the kind: a selected "O" row is white while the grid has the
  // focus and turns red when the focus moves away.
  if (selecionada && gradeComFoco) return QColor(Qt::white);
  if (tipo == QLatin1String("O")) return QColor(Qt::red);
  return QColor(Qt::black);
}

void PintaDivergencias(widgets::DbGrid* grid) {
  if (!grid) return;
  // A view does not take ownership of its delegate; the grid passed as parent destroys it.
  grid->setItemDelegate(new CorDivergencia(grid));
}

bool BaixaDivergencias(data::Query& nota, data::Session& db, QWidget* parent) {
  const auto dialogo = std::make_unique<TF_Consulta_Divergencia_Baixar>(parent);
  F_Consulta_Divergencia_Baixar = dialogo.get();
  // Closing the window counts like Cancel, and the invoice row has not been touched at this point.
  if (dialogo->exec() != QDialog::Accepted) return false;
  GravaBaixaDivergencias(nota, db, dialogo->Memo1->toPlainText());
  return true;
}

void GravaBaixaDivergencias(data::Query& nota, data::Session& db, const QString& justificativa) {
  // User and time come from the server, not from the workstation, and are read before the row
  // enters edit state, so an exception here leaves the invoice unchanged.
  const data::Result r = db.exec(QStringLiteral("SELECT zorva.usuario(), sysdate()"));
  frame::editor::edit(nota);
  nota.fieldByName(QStringLiteral("USUARIO_BAIXA_DIVERGENCIA")).setValue(r.value(0, 0));
  nota.fieldByName(QStringLiteral("DATA_BAIXA_DIVERGENCIA")).setValue(r.value(0, 1));
  nota.fieldByName(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).setValue(justificativa);
  // The description is set together with the code so that the row on display agrees with SITUACAO
  // "F" before it is read again.
  nota.fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).setValue(QStringLiteral("FECHADA"));
  nota.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("F"));
}
