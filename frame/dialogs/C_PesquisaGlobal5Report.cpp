/*
 * Searches a caller's statement with an optional active/inactive filter and optional multi-row
 * selection, and returns the chosen values as strings. The caller fills parametrosPesquisa and
 * calls Open, which opens the statement once to learn its columns, lays out the grid and panels,
 * and searches at once; a single hit is accepted without showing the dialog. Ticks are kept in the
 * query's SEL field, written through DefineSel and collected by Valores. The parameters are reset
 * after each Open, so they have to be filled again before the next one.
 */
#include "frame/dialogs/C_PesquisaGlobal5Report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "platform/data/Query.h"
#include "frame/dialogs/PesquisaPecas.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"

#include "ui_C_PesquisaGlobal5Report.h"

namespace {

// Field names are upper-cased before being compared with this, so it has to stay in capitals.
const QString Sel = QStringLiteral("SEL");

// The selection column: a check box, ticked for 1; a click or Space flips it.
class CaixaSelecao : public QStyledItemDelegate {
 public:
  // The delegate does not write to the model; it passes the row number to `alterna`, which makes
  // the change in the query.
  CaixaSelecao(QObject* parent, std::function<void(int)> alterna)
      : QStyledItemDelegate(parent), alterna_(std::move(alterna)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool marcado = index.data(Qt::DisplayRole).toString().trimmed() == QLatin1String("1");
    // Without its text the cell draws only the check box, not the 0 or 1 behind it.
    opt.text.clear();
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.checkState = marcado ? Qt::Checked : Qt::Unchecked;
    const QWidget* w = opt.widget;
    // An option without a widget falls back to the application's style.
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
    // A button press falls through to false, so a click flips the box on release only.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      alterna_(index.row());
      return true;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
      alterna_(index.row());
      return true;
    }
    return false;
  }

 private:
  std::function<void(int)> alterna_;
};

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : frame::PesquisaFiltrada(
          parent, QStringLiteral("cxGrid1"), QStringLiteral("B_Localiza"),
          QStringLiteral("&Localizar"),
          {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
           QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
           QStringLiteral(">="), QStringLiteral("<>")}),
      ui_(std::make_unique<Ui::TF_PesquisaGlobal5Report>()) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
  setWindowTitle(QStringLiteral("Pesquisa"));
  B_Localiza = botaoPesquisa();

  // The form holds this dialog's own panels; they take their places in the base's
  // layout (and leave the form's holder empty).
  QWidget pecas;
  // `pecas` is destroyed when the constructor ends. Inserting the panels into the dialog's layouts
  // below gives them a new parent, which keeps them and their buttons alive.
  ui_->setupUi(&pecas);
  pnlAtivo = ui_->pnlAtivo;
  chkAtivos = ui_->chkAtivos;
  chkInativos = ui_->chkInativos;
  pnlMultiplasSelecao = ui_->pnlMultiplasSelecao;
  b_SelecionarTodos = ui_->b_SelecionarTodos;
  b_DesmarcarTodos = ui_->b_DesmarcarTodos;
  b_InverterSelecao = ui_->b_InverterSelecao;
  // The flag boxes on the options row, before its closing stretch; the selection
  // buttons below the search panel.
  layoutPainel()->insertWidget(layoutPainel()->count() - 1, pnlAtivo);
  layoutPrincipal()->insertWidget(layoutPrincipal()->indexOf(Panel1) + 1, pnlMultiplasSelecao);

  widgets::DbGrid* grid = grade();
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  widgets::GridLook look;
  look.selection = {QColor(0x0A, 0x24, 0x6A), QColor(Qt::white), {}};
  // The selected row keeps its colours while the focus is elsewhere, for instance in the search
  // box.
  look.inactiveSelection = look.selection;
  grid->setLook(look);
  grid->setRowColours([this](int row) -> std::optional<widgets::RowColours> {
    widgets::RowColours c;
    c.text = QColor(Qt::black);
    if (!campoAtivo_.isEmpty() && Query && Query->active()) {
      if (const data::Field* f = Query->findField(campoAtivo_)) {
        const QVariant v = Query->valueAt(row, f->index());
        // Only a flag equal to 1 stays black; a null, 0 or other value turns the row red.
        if (v.isNull() || v.toDouble() != 1.0) c.text = QColor(Qt::red);
      }
    }
    return c;
  });

  // `clicked` fires for the user's clicks but not for setChecked, so Open can preset both boxes
  // without starting a search.
  connect(chkAtivos, &QCheckBox::clicked, this, [this] { guarda([this] { B_LocalizaClick(); }); });
  connect(chkInativos, &QCheckBox::clicked, this,
          [this] { guarda([this] { B_LocalizaClick(); }); });
  connect(b_SelecionarTodos, &QToolButton::clicked, this,
          [this] { guarda([this] { b_SelecionarTodosClick(); }); });
  connect(b_DesmarcarTodos, &QToolButton::clicked, this,
          [this] { guarda([this] { b_DesmarcarTodosClick(); }); });
  connect(b_InverterSelecao, &QToolButton::clicked, this,
          [this] { guarda([this] { b_InverterSelecaoClick(); }); });
  // This dialog does not call LigaGrade, because its double click has to tick the row before
  // accepting.
  connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) guarda([this] { cxGrid1DblClick(); });
  });
  // The check box serves the first column while the selection column is shown.
  caixa_ =
      new CaixaSelecao(grid, [this](int row) { guarda([this, row] { AlternaSelecao(row); }); });
  ResetaParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

void TF_PesquisaGlobal5Report::ResetaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

QStringList TF_PesquisaGlobal5Report::MontaSql(const QString& filtro,
                                               const QString& linhaAtivo) const {
  // The ORDER BY marker is only a comment, so a line after it still continues the WHERE: WHERE
  // "NOME" = :VALOR_PESQUISA, then AND "ATIVO" = 1. That is why linhaAtivo needs a non-empty
  // filtro when it holds a condition.
  QStringList l{QStringLiteral("SELECT T.*  FROM ("), sql_, QStringLiteral(") T "),
                QStringLiteral("/* Clausula WHERE */")};
  if (!filtro.isEmpty()) l << filtro;
  l << QStringLiteral("/* Clausula ORDER BY */");
  // Null leaves the line out; an empty but non-null string adds a blank line.
  if (!linhaAtivo.isNull()) l << linhaAtivo;
  return l;
}

// Exceptions end here: a failure gives an empty optional, just as a cancel does. After a pick the
// optional holds a list, which may itself be empty.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
  std::optional<QStringList> resposta;
  try {
    LigaSessao();
    Query->close();
    // Ticking a row edits and posts SEL on this query; no method of this class applies the cached
    // changes.
    Query->setCachedUpdates(true);
    TParametrosPesquisa& p = parametrosPesquisa;
    multi_ = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi_);
    // Only a first guess, since the word may appear anywhere in the text. A statement with just
    // INATIVO passes it, but the comparison with the real column names below then finds no match.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
      p.nomeCampoAtivo = QStringLiteral("ATIVO");

    sql_ = p.Sql;
    campoAtivo_.clear();
    // This first run has no filter and no flag line; it is needed for the field names and types
    // that the rest relies on.
    Query->setSql(MontaSql({}, QString()));
    Query->open();

    // The active flag is a column of the statement (never a name spliced in as given).
    QStringList nomes = Query->fieldNames();
    if (!p.nomeCampoAtivo.isEmpty())
      for (const QString& n : nomes)
        if (n.toUpper() == p.nomeCampoAtivo.trimmed().toUpper()) campoAtivo_ = n;
    // B_LocalizaClick reads this panel's state to decide whether to add the flag condition.
    pnlAtivo->setVisible(!campoAtivo_.isEmpty());
    if (!campoAtivo_.isEmpty()) nomes.removeAll(campoAtivo_);

    // Grid columns: the selection column (multi-select), then up to nine data columns;
    // the active flag is never shown.
    QVector<widgets::DbColumn> colunas;
    int dados = 0;
    for (const QString& n : nomes) {
      widgets::DbColumn c;
      c.fieldName = n;
      // SEL becomes the check box column only when it is the first name; anywhere else it counts
      // as data. With SEL and twelve others, the grid shows SEL and nine of them, while the search
      // list still offers all twelve.
      if (multi_ && n.toUpper() == Sel && colunas.isEmpty()) {
        c.caption = QStringLiteral(" ");
        c.width = 28;
      } else {
        if (dados == 9) continue;
        ++dados;
      }
      colunas << c;
    }
    widgets::DbGrid* grid = grade();
    const bool caixa = multi_ && !colunas.isEmpty() && colunas.first().fieldName.toUpper() == Sel;
    // The dialog can be opened again with other parameters, so a null delegate takes the check box
    // off a column 0 that is no longer SEL.
    grid->setItemDelegateForColumn(0, caixa ? caixa_ : nullptr);
    grid->setColumns(colunas);
    // A few columns share the width; more are fitted to their content.
    ajusteColunas()->setRepartir(nomes.size() <= 3);
    // DefaultField therefore counts neither SEL nor the active flag.
    if (multi_)
      nomes.erase(std::remove_if(nomes.begin(), nomes.end(),
                                 [](const QString& n) { return n.toUpper() == Sel; }),
                  nomes.end());
    PreencheColunas(nomes);
    SelecionaItem(ComboBox1, p.DefaultField.toInt());
    SelecionaItem(ComboBox2, p.DefaultOperator.toInt());

    // As the dialog shows: active rows only, searched at once; one row picks itself.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // The search below may click OK before the dialog is shown. Clearing the result first keeps an
    // Accepted from an earlier use from passing as a pick now.
    setResult(QDialog::Rejected);
    B_LocalizaClick();
    // When the search has already accepted, the short circuit skips exec and the dialog never
    // appears.
    const bool escolhido = result() == QDialog::Accepted || exec() == QDialog::Accepted;
    // Valores needs ResultField and the open query, so it runs before the reset and the close.
    if (escolhido) resposta = Valores();
    ResetaParametros();
    Query->close();
  } catch (...) {
    ResetaParametros();
    resposta.reset();
    try {
      if (Query) Query->close();
    } catch (...) {
    }
  }
  return resposta;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Word_Search->setFocus(Qt::OtherFocusReason);
  Word_Search->selectAll();
}

QStringList TF_PesquisaGlobal5Report::Valores() {
  QStringList valores;
  if (!Query->active() || Query->isEmpty()) return valores;
  // The caller's columns, SEL not counted.
  QVector<int> colunas;
  // With SEL, COD, NOME in multi-select, colunas is {1, 2} and a ResultField of 2 reads NOME.
  for (int i = 0; i < Query->fieldCount(); ++i)
    if (!(multi_ && Query->field(i).fieldName().toUpper() == Sel)) colunas << i;
  const int n = parametrosPesquisa.ResultField.toInt();
  if (n < 1 || n > colunas.size()) return valores;
  const data::Field& campo = Query->field(colunas[n - 1]);
  // A single row counts as chosen even when it is not ticked; without multi-select the current row
  // is the answer.
  if (!multi_ || Query->recordCount() == 1) {
    if (multi_) Query->first();
    valores << campo.asString();
    return valores;
  }
  const data::Field* sel = Query->findField(Sel);
  if (!sel) return valores;
  const data::Bookmark b = Query->bookmark();
  Query->disableControls();
  // `campo` and `sel` follow the query's current record, so moving the cursor is enough to read
  // each row. No ticked row gives an empty list.
  for (Query->first(); !Query->eof(); Query->next())
    if (sel->asInteger() == 1) valores << campo.asString();
  Query->gotoBookmark(b);
  Query->enableControls();
  return valores;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
  // isHidden tells whether the panel itself was hidden. isVisible would also be false during the
  // first search, which runs before the dialog is shown.
  if (!pnlAtivo->isHidden() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
    widgets::Dialogs::information(
        QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    return;
  }
  if (!Query->active()) Query->open();
  QString valor;
  QString filtro = LinhaFiltro(valor);
  QString linhaAtivo;  // null: no line
  if (!pnlAtivo->isHidden()) {
    const QString campo = frame::NomeEntreAspas(campoAtivo_);
    // One ticked box adds = 1 or = 0; with both ticked the line stays empty and the flag does not
    // restrict the rows.
    if (chkAtivos->isChecked() && !chkInativos->isChecked())
      linhaAtivo = QStringLiteral(" AND ") + campo + QStringLiteral(" = 1 ");
    else if (chkInativos->isChecked() && !chkAtivos->isChecked())
      linhaAtivo = QStringLiteral(" AND ") + campo + QStringLiteral(" = 0 ");
    else
      linhaAtivo = QLatin1String("");
    // Without a search column the active-flag line still needs a WHERE.
    if (filtro.isEmpty()) filtro = QStringLiteral("WHERE 1 = 1");
  }
  // A refused search puts the previous statement and value back and throws, so the row count below
  // is not reached.
  AbreOuRestaura(MontaSql(filtro, linhaAtivo), valor);
  if (Query->recordCount() == 1)
    B_OK->click();
  else
    Query->first();
}

// Writes to the current record, so callers position the query first.
void TF_PesquisaGlobal5Report::DefineSel(int valor) {
  data::Field* sel = Query->findField(Sel);
  if (!sel) return;
  Query->edit();
  sel->setAsInteger(valor);
  Query->post();
}

void TF_PesquisaGlobal5Report::MarcaTodos(Marca m) {
  if (!multi_ || !Query->active() || Query->isEmpty()) return;
  data::Field* sel = Query->findField(Sel);
  if (!sel) return;
  // The walk moves the cursor through every row; the bookmark brings the user back to the starting
  // row, and the disabled controls keep the grid from following.
  const data::Bookmark b = Query->bookmark();
  Query->disableControls();
  try {
    for (Query->first(); !Query->eof(); Query->next()) {
      // Inverting turns 1 into 0 and any other value into 1.
      const int v = m == Marca::Liga      ? 1
                    : m == Marca::Desliga ? 0
                                          : (sel->asInteger() == 1 ? 0 : 1);
      DefineSel(v);
    }
    Query->gotoBookmark(b);
  } catch (...) {
    // Controls are enabled again on failure too, or the grid would stay cut off from the query.
    Query->enableControls();
    throw;
  }
  Query->enableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { MarcaTodos(Marca::Liga); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { MarcaTodos(Marca::Desliga); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { MarcaTodos(Marca::Inverte); }

void TF_PesquisaGlobal5Report::AlternaSelecao(int row) {
  if (!multi_ || !Query->active() || row < 0 || row >= Query->recordCount()) return;
  data::Field* sel = Query->findField(Sel);
  if (!sel) return;
  // Grid rows count from 0 and record numbers from 1, so row 4 is record 5. The flipped row also
  // becomes the current one.
  Query->setRecNo(row + 1);
  DefineSel(sel->asInteger() == 1 ? 0 : 1);
}

void TF_PesquisaGlobal5Report::cxGrid1DblClick() {
  // In multi-select the double-clicked row is added to those already ticked, and Valores returns
  // them all.
  if (multi_ && Query->active() && !Query->isEmpty()) DefineSel(1);
  B_OK->click();
}
