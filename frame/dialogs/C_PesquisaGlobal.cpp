/*
 * Lets the user pick a row from a query's result and returns one of its values, and reorders a
 * grid's query by editing the statement text. Open binds the session, has FormShow fill the grid,
 * either directly or through a word search, runs the dialog and copies the picked row into Results
 * before closing the query. A click on a column title goes through OrdenaGridPorTitulo, which gets
 * the new text from OrdenaSqlPorTitulo and puts the old one back on failure. Clicks handled
 * through guarda have their errors dealt with there, whereas errors raised in Open before the
 * dialog shows go to its caller.
 */
#include "frame/dialogs/C_PesquisaGlobal.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/dialogs/PesquisaPecas.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/KeyNavigator.h"
#include "platform/widgets/SilentAbort.h"

#include "ui_C_PesquisaGlobal.h"

// Null until a dialog is assigned, which is why LigaPesquisas tests each pointer.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The ordering state lives in the statement itself: OrdenaSqlPorTitulo looks for the Asc text to
// choose the next direction, so it has to be found exactly as it was written.
const QString Asc = QStringLiteral(" ASC /* ORDER ASC */");
const QString Desc = QStringLiteral(" DESC /* ORDER DESC */");

// Restoring in the destructor also covers an exception. Override cursors form a stack, so a copy
// would restore once too often; hence the deleted copy operations.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// Counting digits, "_" and "$" as name characters keeps names such as where_x from being taken for
// the keyword.
bool letraDeNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Where the statement's own WHERE and ORDER BY are: the first of each outside
// brackets, literals, quoted names and comments (-1 when absent).
struct Cortes {
  // Character positions: where is the first letter of the keyword and fimWhere the one just past
  // it. In "select a from t where b = 1" they are 16 and 21, and orderBy stays -1.
  int where = -1, fimWhere = -1, orderBy = -1;
};

// Scans once from left to right, tracking the bracket depth in nivel and comparing words only at
// depth 0, so a subquery's WHERE is passed over. It returns at the first ORDER BY; an unclosed
// literal or comment runs to the end of the text.
Cortes procuraCortes(const QString& s) {
  Cortes r;
  const int n = int(s.size());
  int nivel = 0;
  int i = 0;
  // Enters on the opening quote and leaves i just past the closing one. A doubled quote is part of
  // the text: in 'it''s' the middle pair is skipped and the last quote closes.
  auto fecha = [&](QChar aspa) {
    ++i;
    while (i < n) {
      if (s[i] == aspa) {
        if (i + 1 < n && s[i + 1] == aspa) {
          i += 2;
          continue;
        }
        ++i;
        return;
      }
      ++i;
    }
  };
  while (i < n) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      fecha(c);
    } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
      while (i < n && s[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
      const int fim = int(s.indexOf(QStringLiteral("*/"), i + 2));
      i = fim < 0 ? n : fim + 2;
    } else if (c == u'(') {
      ++nivel;
      ++i;
    } else if (c == u')') {
      --nivel;
      ++i;
    } else if (c.isLetter() && (i == 0 || !letraDeNome(s[i - 1]))) {
      // The whole word is consumed at once, which keeps a keyword inside a longer name from
      // matching.
      int j = i;
      while (j < n && letraDeNome(s[j])) ++j;
      if (nivel == 0) {
        const QString palavra = s.mid(i, j - i).toLower();
        if (palavra == QLatin1String("where") && r.where < 0) {
          r.where = i;
          r.fimWhere = j;
        } else if (palavra == QLatin1String("order")) {
          int k = j;
          while (k < n && s[k].isSpace()) ++k;
          // "by" must end there as well: "order bytes" is not an ordering.
          if (k + 1 < n && s.mid(k, 2).toLower() == QLatin1String("by") &&
              (k + 2 >= n || !letraDeNome(s[k + 2]))) {
            r.orderBy = i;
            return r;
          }
        }
      }
      i = j;
    } else {
      ++i;
    }
  }
  return r;
}

}  // namespace

// Rebuilds the statement as the text before WHERE, the condition and a new ordering; the old ORDER
// BY is dropped. Whatever stands between WHERE and ORDER BY, a GROUP BY included, travels with the
// condition.
QString OrdenaSqlPorTitulo(const QString& sql, const QString& fieldName) {
  const Cortes c = procuraCortes(sql);
  const int fimCondicao = c.orderBy >= 0 ? c.orderBy : int(sql.size());
  QString mantido, condicao;
  if (c.where >= 0) {
    mantido = sql.left(c.where);
    condicao = sql.mid(c.fimWhere, fimCondicao - c.fimWhere).trimmed();
  } else {
    mantido = sql.left(fimCondicao);
  }
  const QString coluna = frame::NomeEntreAspas(fieldName);
  // The first click on a column gives Asc, the second finds that text and gives Desc, and the
  // third no longer finds it and gives Asc again. Another column starts at Asc.
  const QString direcao = sql.contains(QStringLiteral(" order by ") + coluna + Asc) ? Desc : Asc;
  QString novo = mantido;
  if (!condicao.isEmpty()) novo += QStringLiteral(" where ") + condicao;
  // A line comment at the end would swallow the ordering.
  if (novo.mid(novo.lastIndexOf(u'\n') + 1).contains(QLatin1String("--"))) novo += u'\n';
  return novo + QStringLiteral(" order by ") + coluna + direcao;
}

void OrdenaGridPorTitulo(widgets::DbGrid* grid, const QString& fieldName) {
  auto* q = grid ? qobject_cast<data::Query*>(grid->dataSet()) : nullptr;
  if (!q || fieldName.isEmpty()) return;
  BusyCursor ampulheta;
  // Saved before setSql so that the handler can put back both the statement and the open state; a
  // query that was closed is not reopened on failure. Should that reopening throw, its exception
  // leaves instead of SilentAbort.
  const QStringList anterior = q->sql();
  const bool aberta = q->active();
  try {
    q->setSql(OrdenaSqlPorTitulo(q->sqlText(), fieldName));
    q->open();
  } catch (const std::exception&) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {}, QStringLiteral("Erro no filtro!"));
    q->setSql(anterior);
    if (aberta) q->open();
    throw widgets::SilentAbort();
  }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TF_PesquisaGlobal>()) {
  DataSource1 = new widgets::DataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DataSource1->setReadOnly(true);

  ui_->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  frame::pesquisa::MontaBarra(*this, *ui_);
  Panel1 = ui_->Panel1;
  Word_Search = ui_->Word_Search;
  B_Pesquisa = ui_->B_Pesquisa;
  Label1 = ui_->Label1;
  RadioButton1 = ui_->RadioButton1;
  RadioButton2 = ui_->RadioButton2;
  RadioButton3 = ui_->RadioButton3;
  DBGrid1 = ui_->DBGrid1;
  DBGrid1->setDataSource(DataSource1);
  DBGrid1->setReadOnly(true);
  frame::pesquisa::MascaraDocumentos(DBGrid1);
  new frame::pesquisa::AjusteColunas(DBGrid1);

  // The constructor does not assign B_OK, Pesquisa1 or Localizar1 itself; the helpers that receive
  // *this do, so they have to run before the connections that use them.
  frame::pesquisa::MontaMenus(*this, QStringLiteral("Pesquisar"), DBGrid1);

  frame::pesquisa::LigaOkCancela(*this);
  connect(B_Pesquisa, &QToolButton::clicked, this,
          [this] { guarda([this] { B_PesquisaClick(); }); });
  connect(Pesquisa1, &QAction::triggered, B_Pesquisa, &QToolButton::click);
  connect(Localizar1, &QAction::triggered, this, [this] {
    guarda([this] {
      B_PesquisaClick();
      // Focus moves to the rows after the search, so the arrow keys work at once; if the search
      // throws, it stays where it was.
      DBGrid1->setFocus(Qt::OtherFocusReason);
    });
  });
  connect(DBGrid1, &widgets::DbGrid::titleClicked, this,
          [this](const QString& f) { guarda([this, f] { DBGrid1TitleClick(f); }); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    // Clicking B_OK gives a double click on a row the same path as the button.
    if (i.isValid()) B_OK->click();
  });

  keys_ = frame::pesquisa::InstalaTeclas(*this);
  // Without a data module the query is bound later, by LigaPesquisas or by Open.
  if (DataModule_Library) LigaSessao();
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() { frame::pesquisa::Desmonta(DBGrid1, DataSource1, Query); }

void TF_PesquisaGlobal::guarda(const std::function<void()>& f) { frame::pesquisa::Guarda(this, f); }

// Query can be replaced here, so do not hold on to a copy of the pointer across a change of data
// module. sessao_ is a QPointer and turns null when its session is destroyed.
void TF_PesquisaGlobal::LigaSessao() {
  frame::pesquisa::LigaConsulta(this, Query, sessao_, DataSource1);
}

// Called by Open before exec(), not by the show event. With WordSearch on, the cleared word still
// runs a search: its pattern is "%%" or "%", which matches any value that is not null.
void TF_PesquisaGlobal::FormShow() {
  Pesquisa1->setEnabled(WordSearch);
  Word_Search->clear();
  Panel1->setVisible(WordSearch);
  Query->close();
  if (WordSearch) {
    B_PesquisaClick();
  } else {
    Query->open();
  }
}

// Focus is given here because FormShow runs before the window is on screen.
void TF_PesquisaGlobal::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (WordSearch)
    Word_Search->setFocus(Qt::OtherFocusReason);
  else
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

QVariant TF_PesquisaGlobal::Open() {
  LigaSessao();
  FormShow();
  QVariant resultado;
  // Accepting with a closed query, as after a failed search, returns null and leaves Results
  // alone. An open query without rows fills Results with one null per column.
  if (exec() == QDialog::Accepted && Query->active()) {
    const int n = Query->fieldCount();
    const bool linha = !Query->isEmpty();
    Results.clear();
    Results.reserve(n);
    for (int i = 0; i < n; ++i) Results << (linha ? Query->field(i).value() : QVariant());
    // ResultField counts from 1: with 2 the value is Results[1]. Outside 1..n the result stays
    // null, though Results is filled.
    if (ResultField >= 1 && ResultField <= n) resultado = Results[ResultField - 1];
  }
  Query->close();
  return resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int n) const {
  return n >= 1 && n <= Results.size() ? Results[n - 1] : QVariant();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
  // Escaping comes before the wildcards are added, so those stay active. Typing " jo " gives JO,
  // then "JO%", "%JO" or "%JO%" depending on the mode.
  const QString palavra = frame::pesquisa::EscapaLike(Word_Search->text().toUpper().trimmed());
  QString padrao;
  if (RadioButton2->isChecked())
    padrao = palavra + u'%';
  else if (RadioButton3->isChecked())
    padrao = u'%' + palavra;
  else
    padrao = u'%' + palavra + u'%';
  Query->close();
  // A statement without :WordSearch is allowed; it is simply reopened unfiltered.
  if (data::Param* p = Query->params().find(QStringLiteral("WordSearch"))) p->setAsString(padrao);
  Query->open();
}

void TF_PesquisaGlobal::B_OKClick() { accept(); }

void TF_PesquisaGlobal::B_CancelaClick() { reject(); }

void TF_PesquisaGlobal::DBGrid1TitleClick(const QString& fieldName) {
  OrdenaGridPorTitulo(DBGrid1, fieldName);
}

namespace frame {

void LigaPesquisas() {
  // LigaSessao throws when the library is not loaded, so the call does nothing until it is.
  if (!DataModule_Library) return;
  if (F_PesquisaGlobal) F_PesquisaGlobal->LigaSessao();
  if (F_PesquisaGlobal2) F_PesquisaGlobal2->LigaSessao();
  if (F_PesquisaGlobal5) F_PesquisaGlobal5->LigaSessao();
  if (F_PesquisaGlobal5Report) F_PesquisaGlobal5Report->LigaSessao();
}

}  // namespace frame
