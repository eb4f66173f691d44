/*
 * Runs a search dialog over a given SELECT and returns one column of the row the user accepts. The
 * statement, the filter line and the order line are kept apart in sql_, filtro_ and ordem_, and
 * each search or title click rebuilds the whole text through MontaPesquisa and reopens the query.
 * The typed word travels as a parameter, while column names are quoted into the SQL. The base
 * class owns the controls, the keys and the query; LigaSessao must have bound that query to a
 * session before it is used.
 */
#include "frame/C_PesquisaGlobal2.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "widgets/DataSource.h"
#include "widgets/DbGrid.h"
#include "widgets/KeyNavigator.h"

namespace {

// These comment lines mark where the filter and the order go, and they are written even when those
// parts are empty.
const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Without its colon this is the name B_PesquisaClick uses to set the value, so both must change
// together.
const QString Parametro = QStringLiteral(":VALOR_PESQUISA");

// The word as a LIKE pattern that matches it literally (backslash is the escape
// character PostgreSQL's LIKE uses by default).
QString escapaLike(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (const QChar c : s) {
    // The word 50%_a becomes 50\%\_a. The backslash is escaped too, or one typed by the user would
    // change the meaning of the character after it.
    if (c == u'\\' || c == u'%' || c == u'_') r += u'\\';
    r += c;
  }
  return r;
}

QToolButton* botao(QWidget* parent, const QString& nome, const QString& texto) {
  auto* b = new QToolButton(parent);
  b->setObjectName(nome);
  b->setText(texto);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumSize(70, 26);
  return b;
}

}  // namespace

// Turns an operator and a word into SQL plus the value to bind. "Contendo" with " ana " gives LIKE
// with the value %ana%, "Iniciado" gives ana% and "Finalizado" gives %ana. With ">=" and "10" the
// value stays 10 and the like flag is false.
Comparacao Predicado(const QString& Operador, const QString& Valor) {
  const QString v = Valor.trimmed();
  if (Operador == QLatin1String("Contendo"))
    return {QStringLiteral("LIKE ") + Parametro, u'%' + escapaLike(v) + u'%', true};
  if (Operador == QLatin1String("Iniciado"))
    return {QStringLiteral("LIKE ") + Parametro, escapaLike(v) + u'%', true};
  if (Operador == QLatin1String("Finalizado"))
    return {QStringLiteral("LIKE ") + Parametro, u'%' + escapaLike(v), true};
  // The operator is pasted into the SQL text, so just these six are accepted. Anything else,
  // including the empty text of a combo box without a selection, falls back to "=".
  static const QStringList comparacoes{QStringLiteral("="),  QStringLiteral("<"),
                                       QStringLiteral("<="), QStringLiteral(">"),
                                       QStringLiteral(">="), QStringLiteral("<>")};
  const QString op = comparacoes.contains(Operador) ? Operador : QStringLiteral("=");
  return {op + u' ' + Parametro, v, false};
}

namespace frame {

// Inner quotes are doubled so that the name stays one identifier: a"b becomes "a""b".
QString NomeEntreAspas(const QString& nome) {
  QString n = nome;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}

// Wrapping the statement lets the filter and order refer to its result columns, whatever clauses
// it has of its own. With both parts empty the list has five lines, with both filled seven.
QStringList MontaPesquisa(const QString& sql, const QString& filtro, const QString& ordem) {
  // PostgreSQL wants a name for the sub-select.
  QStringList l{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") X"), MarcaWhere};
  if (!filtro.isEmpty()) l << filtro;
  l << MarcaOrderBy;
  if (!ordem.isEmpty()) l << ordem;
  return l;
}

PesquisaFiltrada::PesquisaFiltrada(QWidget* parent, const QString& gridName,
                                   const QString& searchName, const QString& searchCaption,
                                   const QStringList& operadores)
    : QDialog(parent) {
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  resize(620, 400);
  DataSource1 = new widgets::DataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DataSource1->setReadOnly(true);

  main_ = new QVBoxLayout(this);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  B_OK = botao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
  B_Cancela = botao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
  ToolBar1->addWidget(B_OK);
  ToolBar1->addWidget(B_Cancela);
  B_Tabela = botao(this, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
  B_Tabela->hide();
  main_->addWidget(ToolBar1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  panelLayout_ = new QHBoxLayout(Panel1);
  panelLayout_->setContentsMargins(0, 0, 0, 0);
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(false);
  ComboBox1->setMinimumContentsLength(12);
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->setEditable(false);
  ComboBox2->addItems(operadores);
  RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
  RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
  // Radio buttons under one parent exclude each other, so one of the three is on from the start
  // and LinhaFiltro folds both sides to upper case by default.
  RadioMaiuscula->setChecked(true);
  RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
  RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
  RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
  RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
  search_ = botao(Panel1, searchName, searchCaption);
  panelLayout_->addWidget(Word_Search, 1);
  panelLayout_->addWidget(ComboBox1);
  panelLayout_->addWidget(ComboBox2);
  panelLayout_->addWidget(RadioMaiuscula);
  panelLayout_->addWidget(RadioMinuscula);
  panelLayout_->addWidget(RadioIdentico);
  panelLayout_->addWidget(search_);
  main_->addWidget(Panel1);

  grid_ = new widgets::DbGrid(this);
  grid_->setObjectName(gridName);
  grid_->setDataSource(DataSource1);
  grid_->setReadOnly(true);
  main_->addWidget(grid_, 1);

  // Popup menus: the window's, and the search panel's.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
  OK1->setObjectName(QStringLiteral("OK1"));
  OK1->setShortcut(QKeySequence(Qt::Key_Return));
  Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
  Cancela1->setObjectName(QStringLiteral("Cancela1"));
  Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
  Pesquisa1 = PopupMenu1->addAction(searchCaption);
  Pesquisa1->setObjectName(QStringLiteral("Pesquisa1"));
  Pesquisa1->setShortcut(QKeySequence(Qt::Key_F3));
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
  Localizar1->setObjectName(QStringLiteral("Localizar1"));
  Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
  // The shortcuts are shown in the menus; the key handler below runs them.
  for (QAction* a : {OK1, Cancela1, Pesquisa1, Localizar1}) a->setShortcutContext(Qt::WidgetShortcut);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(grid_->viewport()->mapToGlobal(p)); });
  Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Panel1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu2->popup(Panel1->mapToGlobal(p)); });

  connect(B_OK, &QToolButton::clicked, this, [this] { guarda([this] { B_OKClick(); }); });
  connect(B_Cancela, &QToolButton::clicked, this, [this] { guarda([this] { B_CancelaClick(); }); });
  connect(search_, &QToolButton::clicked, this, [this] { guarda([this] { Pesquisar(); }); });
  connect(OK1, &QAction::triggered, B_OK, &QToolButton::click);
  connect(Cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);
  connect(Pesquisa1, &QAction::triggered, this, [this] { guarda([this] { Pesquisar(); }); });
  connect(Localizar1, &QAction::triggered, this, [this] { guarda([this] { Pesquisar(); }); });

  // Keys, seen before the focused control: Enter searches inside the search panel
  // and picks the row elsewhere; Esc cancels; F3 searches when the panel is in use.
  widgets::KeyPolicy politica;
  // Switches off the navigator's own Enter handling, since here Enter means search or pick and not
  // moving to the next control.
  politica.enterMovesOn = false;
  keys_ = new widgets::KeyNavigator(this, politica);
  keys_->keyPress = [this](QKeyEvent* k) {
    // The keypad flag is masked out so that the keypad's Enter counts as a plain one. Keys with
    // Shift, Ctrl or Alt are left to the focused control.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (k->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        QWidget* f = focusWidget();
        if (Panel1->isVisible() && f && Panel1->isAncestorOf(f))
          Localizar1->trigger();
        else
          OK1->trigger();
        return true;
      }
      case Qt::Key_Escape: Cancela1->trigger(); return true;
      case Qt::Key_F3:
        // F3 is used up even while searching is disabled, so it does not reach the focused
        // control.
        if (Pesquisa1->isEnabled()) Pesquisa1->trigger();
        return true;
      default: return false;
    }
  };
}

// Deleted by hand because Qt would normally delete children in the order they were created, which
// puts the source before the grid that uses it. A child deleted here leaves its parent's list, so
// it is not deleted twice.
PesquisaFiltrada::~PesquisaFiltrada() {
  // The grid and the source go before the query they show.
  delete grid_;
  grid_ = nullptr;
  delete DataSource1;
  DataSource1 = nullptr;
  delete Query;
  Query = nullptr;
}

// Used by the slots so that an exception is handed to handleException, with this dialog, and does
// not pass through Qt's signal code.
void PesquisaFiltrada::guarda(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    ApplicationObject::handleException(this, std::current_exception());
  }
}

// Creates the query on first use and again when the library's session is a different object. With
// the same session the existing query stays. Throws when there is no session to bind to.
void PesquisaFiltrada::LigaSessao() {
  data::Session* s = DataModule_Library ? DataModule_Library->Database1 : nullptr;
  if (!s) throw std::runtime_error("the library is not loaded");
  if (Query && sessao_ == s) return;
  // The source lets go of the old query before it is deleted, so the grid is not left showing a
  // destroyed object.
  DataSource1->setDataSet(nullptr);
  delete Query;
  Query = new data::Query(*s, this);
  Query->setObjectName(QStringLiteral("Query"));
  sessao_ = s;
  DataSource1->setDataSet(Query);
}

// The entries keep the order of the names, so the column number given to Open matches the position
// in this list.
void PesquisaFiltrada::PreencheColunas(const QStringList& nomes) {
  ComboBox1->clear();
  ComboBox1->addItems(nomes);
}

// n counts from 1: with nine entries, 1 selects index 0 and 9 selects index 8, while 0 or 10
// clears the selection.
void PesquisaFiltrada::SelecionaItem(QComboBox* c, int n) {
  c->setCurrentIndex(n >= 1 && n <= c->count() ? n - 1 : -1);
}

// Builds the WHERE line and returns the value to bind through valor. Column Nome, "Contendo",
// upper case and the word ana give WHERE Upper("Nome") LIKE :VALOR_PESQUISA with %ANA%. Without a
// chosen column or a query, both results are empty.
QString PesquisaFiltrada::LinhaFiltro(QString& valor) const {
  const QString coluna = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
  valor.clear();
  if (coluna.isEmpty() || !Query) return {};
  // The column's type decides about the cast below, so the query's fields must be known at this
  // point. A column that is not found is treated as not being text.
  const data::Field* f = Query->findField(coluna);
  const bool texto = f && (f->dataType() == data::FieldType::String ||
                           f->dataType() == data::FieldType::Memo);
  QString palavra = Word_Search->text();
  // The word is folded the same way as the column expression further down; if the two differed,
  // matching rows would be missed.
  if (RadioMaiuscula->isChecked())
    palavra = palavra.toUpper();
  else if (RadioMinuscula->isChecked())
    palavra = palavra.toLower();
  const Comparacao c = Predicado(ComboBox2->currentText(), palavra);
  // A column that is not text meets Upper, Lower and LIKE as text.
  QString expressao = NomeEntreAspas(coluna);
  // A number column compared with ">" under "Idêntico" stays uncast. Under upper or lower case it
  // is compared as text, where 9 comes after 10.
  if (!texto && (c.like || !RadioIdentico->isChecked()))
    expressao = QStringLiteral("CAST(") + expressao + QStringLiteral(" AS text)");
  if (RadioMaiuscula->isChecked())
    expressao = QStringLiteral("Upper(") + expressao + u')';
  else if (RadioMinuscula->isChecked())
    expressao = QStringLiteral("Lower(") + expressao + u')';
  valor = c.valor;
  return QStringLiteral("WHERE ") + expressao + u' ' + c.sql;
}

void PesquisaFiltrada::B_OKClick() { accept(); }

void PesquisaFiltrada::B_CancelaClick() { reject(); }

}  // namespace frame

// --- TF_PesquisaGlobal2 ------------------------------------------------------

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : frame::PesquisaFiltrada(parent, QStringLiteral("DBGrid1"), QStringLiteral("B_Pesquisa"),
                              QStringLiteral("&Pesquisar"),
                              {QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                               QStringLiteral("Finalizado"), QStringLiteral("="),
                               QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                               QStringLiteral(">="), QStringLiteral("<>")}) {
  setObjectName(QStringLiteral("F_PesquisaGlobal2"));
  setWindowTitle(QStringLiteral("Pesquisa"));
  B_Pesquisa = botaoPesquisa();
  connect(grade(), &widgets::DbGrid::titleClicked, this,
          [this](const QString& f) { guarda([this, f] { DBGrid1TitleClick(f); }); });
  // A double click goes through the OK button and so picks the row the same way; clicks outside a
  // row are ignored.
  connect(grade(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) B_OK->click();
  });
  // The dialog may be built before the library module exists; Open then does the binding.
  if (DataModule_Library) LigaSessao();
}

// Shows the dialog modally and returns the chosen value. ResultField, DefaultField and
// DefaultOperator count from 1. The result is an invalid QVariant when the user cancels, no row is
// there or ResultField is out of range. Filter and order of an earlier call are cleared first.
QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
  LigaSessao();
  Query->close();
  sql_ = SQL;
  filtro_.clear();
  ordem_.clear();
  Query->setSql(frame::MontaPesquisa(sql_, filtro_, ordem_));
  // Opened before the panel is filled, because the column list comes from the fields of the
  // result.
  Query->open();
  const bool painel = Style == pgWordSearch;
  // Panel, search button and F3 are switched together. With the panel hidden, Enter picks the row.
  Panel1->setVisible(painel);
  B_Pesquisa->setVisible(painel);
  Pesquisa1->setEnabled(painel);
  if (painel) {
    PreencheColunas(Query->fieldNames());
    SelecionaItem(ComboBox1, DefaultField);
    SelecionaItem(ComboBox2, DefaultOperator);
  }
  QVariant resultado;
  if (exec() == QDialog::Accepted && Query->active() && ResultField >= 1 &&
      ResultField <= Query->fieldCount() && !Query->isEmpty())
    resultado = Query->field(ResultField - 1).value();
  Query->close();
  return resultado;
}

// The starting focus decides what the first Enter does: in the word field it searches, in the grid
// it picks the row.
void TF_PesquisaGlobal2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
    Word_Search->setFocus(Qt::OtherFocusReason);
  else
    grade()->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
  // LinhaFiltro looks up the column among the query's fields, so a closed query is opened again
  // first.
  if (!Query->active()) Query->open();
  QString valor;
  const QString linha = LinhaFiltro(valor);
  // Without a chosen column there is nothing to filter by, and the rows on screen and the previous
  // filter stay.
  if (linha.isEmpty()) return;
  Query->close();
  filtro_ = linha;
  Query->setSql(frame::MontaPesquisa(sql_, filtro_, ordem_));
  // Set after setSql, because the parameter comes from the filter line just added to the text.
  Query->paramByName(QStringLiteral("VALOR_PESQUISA")).setAsString(valor);
  Query->open();
}

// Sorts by the clicked column while keeping filtro_, and later searches keep this order in turn.
// No direction is written, so a second click on the same title gives the same order. Ignored until
// Open has supplied a statement.
void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& fieldName) {
  if (fieldName.isEmpty() || sql_.isEmpty()) return;
  Query->close();
  ordem_ = QStringLiteral("ORDER BY ") + frame::NomeEntreAspas(fieldName);
  Query->setSql(frame::MontaPesquisa(sql_, filtro_, ordem_));
  Query->open();
}
