/*
 * Wraps a caller's SELECT as a sub-select, so that a filter and an ordering can be added without
 * parsing it, and lets the user pick a row from the result. Open stores the statement, runs it,
 * fills the search panel from the columns it returned and shows the dialog modally; the answer is
 * one column of the current row. Meanwhile a search turns the panel into a WHERE line with one
 * bound parameter, and a title click replaces the ORDER BY line. The pieces stay in sqlPesquisa_,
 * filtro_ and ordem_, from which the statement is assembled again.
 */
#include "frame/dialogs/C_PesquisaGlobal2.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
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
#include "platform/widgets/KeyNavigator.h"

#include "ui_PesquisaFiltrada.h"

using frame::pesquisa::EscapaLike;

namespace {

// Both markers are plain SQL comments that the database ignores; MontaPesquisa writes them even
// when no filter or ordering follows.
const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// AbreOuRestaura looks this parameter up as VALOR_PESQUISA, without the colon, so the two
// spellings have to change together.
const QString Parametro = QStringLiteral(":VALOR_PESQUISA");

}  // namespace

Comparacao Predicado(const QString& Operador, const QString& Valor) {
  const QString v = Valor.trimmed();
  // For " ana " the trimmed word is "ana", and the bound pattern is "%ana%" here, "ana%" for
  // Iniciado and "%ana" for Finalizado.
  if (Operador == QLatin1String("Contendo"))
    return {QStringLiteral("LIKE ") + Parametro, u'%' + EscapaLike(v) + u'%', true};
  if (Operador == QLatin1String("Iniciado"))
    return {QStringLiteral("LIKE ") + Parametro, EscapaLike(v) + u'%', true};
  if (Operador == QLatin1String("Finalizado"))
    return {QStringLiteral("LIKE ") + Parametro, u'%' + EscapaLike(v), true};
  static const QStringList comparacoes{QStringLiteral("="),  QStringLiteral("<"),
                                       QStringLiteral("<="), QStringLiteral(">"),
                                       QStringLiteral(">="), QStringLiteral("<>")};
  // The operator becomes part of the SQL text, not a bound value, so only a listed one is copied.
  // "<=" with "10" gives "<= :VALOR_PESQUISA" and the value "10".
  const QString op = comparacoes.contains(Operador) ? Operador : QStringLiteral("=");
  return {op + u' ' + Parametro, v, false};
}

namespace frame {

// The name a"b becomes "a""b". PostgreSQL matches a quoted name with its exact upper and lower
// case, so the caller must pass the column's own spelling.
QString NomeEntreAspas(const QString& nome) {
  QString n = nome;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}

// The filter stands outside the sub-select, so it can name the result columns of `sql`, aliases
// included, and does not collide with a WHERE inside it.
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
    : QDialog(parent), ui_(std::make_unique<::Ui::PesquisaFiltrada>()) {
  DataSource1 = new widgets::DataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DataSource1->setReadOnly(true);

  ui_->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  main_ = ui_->mainLayout;
  pesquisa::MontaBarra(*this, *ui_);
  Panel1 = ui_->Panel1;
  panelLayout_ = ui_->panelLayout;
  Word_Search = ui_->Word_Search;
  ComboBox1 = ui_->ComboBox1;
  ComboBox2 = ui_->ComboBox2;
  ComboBox2->addItems(operadores);
  RadioMaiuscula = ui_->RadioMaiuscula;
  RadioMinuscula = ui_->RadioMinuscula;
  RadioIdentico = ui_->RadioIdentico;
  // The search button and the grid are named and captioned by each dialog.
  search_ = ui_->B_Pesquisa;
  search_->setObjectName(searchName);
  search_->setText(searchCaption);
  grid_ = ui_->DBGrid1;
  grid_->setObjectName(gridName);
  grid_->setDataSource(DataSource1);
  grid_->setReadOnly(true);
  pesquisa::MascaraDocumentos(grid_);
  ajuste_ = new pesquisa::AjusteColunas(grid_);

  // Popup menus: the window's, and the search panel's.
  pesquisa::MontaMenus(*this, searchCaption, grid_);

  pesquisa::LigaOkCancela(*this);
  // Pesquisar is pure virtual in this class; the lambda calls it only when the signal fires, by
  // which time the derived dialog is constructed.
  connect(search_, &QToolButton::clicked, this, [this] { guarda([this] { Pesquisar(); }); });
  connect(Pesquisa1, &QAction::triggered, this, [this] { guarda([this] { Pesquisar(); }); });
  connect(Localizar1, &QAction::triggered, this, [this] { guarda([this] { Pesquisar(); }); });

  keys_ = pesquisa::InstalaTeclas(*this);
}

// Defined here because the header only forward-declares Ui::PesquisaFiltrada, and unique_ptr needs
// the complete type to delete it.
PesquisaFiltrada::~PesquisaFiltrada() { pesquisa::Desmonta(grid_, DataSource1, Query); }

void PesquisaFiltrada::guarda(const std::function<void()>& f) { pesquisa::Guarda(this, f); }

void PesquisaFiltrada::LigaSessao() { pesquisa::LigaConsulta(this, Query, sessao_, DataSource1); }

void PesquisaFiltrada::PreencheColunas(const QStringList& nomes) {
  ComboBox1->clear();
  ComboBox1->addItems(nomes);
}

// With nine items, n = 3 selects index 2, while 0 or 10 selects nothing. No column means no filter
// in LinhaFiltro; no operator falls back to "=" in Predicado.
void PesquisaFiltrada::SelecionaItem(QComboBox* c, int n) {
  c->setCurrentIndex(n >= 1 && n <= c->count() ? n - 1 : -1);
}

QString PesquisaFiltrada::LinhaFiltro(QString& valor) const {
  const QString coluna = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
  valor.clear();
  if (coluna.isEmpty() || !Query) return {};
  const data::Field* f = Query->findField(coluna);
  // A column the query does not know leaves f null and is treated like one that is not text.
  const bool texto =
      f && (f->dataType() == data::FieldType::String || f->dataType() == data::FieldType::Memo);
  QString palavra = Word_Search->text();
  if (RadioMaiuscula->isChecked())
    palavra = palavra.toUpper();
  else if (RadioMinuscula->isChecked())
    palavra = palavra.toLower();
  const Comparacao c = Predicado(ComboBox2->currentText(), palavra);
  // A column that is not text meets Upper, Lower and LIKE as text.
  QString expressao = NomeEntreAspas(coluna);
  // With RadioIdentico, a numeric column under "<" stays uncast and keeps its numeric order; as
  // text, "9" would sort after "10".
  if (!texto && (c.like || !RadioIdentico->isChecked()))
    expressao = QStringLiteral("CAST(") + expressao + QStringLiteral(" AS text)");
  // The column is folded the same way as the word above: "Ana" under RadioMaiuscula compares
  // Upper("NOME") with "ANA".
  if (RadioMaiuscula->isChecked())
    expressao = QStringLiteral("Upper(") + expressao + u')';
  else if (RadioMinuscula->isChecked())
    expressao = QStringLiteral("Lower(") + expressao + u')';
  valor = c.valor;
  return QStringLiteral("WHERE ") + expressao + u' ' + c.sql;
}

void PesquisaFiltrada::AbreMontada() {
  Query->setSql(MontaPesquisa(sqlPesquisa_, filtro_, ordem_));
  Query->open();
}

void PesquisaFiltrada::MostraPainel(bool painel, QToolButton* botao, const QStringList& colunas,
                                    int DefaultField, int DefaultOperator) {
  Panel1->setVisible(painel);
  botao->setVisible(painel);
  Pesquisa1->setEnabled(painel);
  // The columns go in before the selection, because SelecionaItem checks its number against the
  // current item count.
  if (painel) {
    PreencheColunas(colunas);
    SelecionaItem(ComboBox1, DefaultField);
    SelecionaItem(ComboBox2, DefaultOperator);
  }
}

// The value is read before the query closes. A closed or empty query, or a ResultField outside 1
// to fieldCount, gives a null result even after OK.
QVariant PesquisaFiltrada::Escolhe(int ResultField) {
  QVariant resultado;
  if (exec() == QDialog::Accepted && Query->active() && ResultField >= 1 &&
      ResultField <= Query->fieldCount() && !Query->isEmpty())
    resultado = Query->field(ResultField - 1).value();
  Query->close();
  return resultado;
}

void PesquisaFiltrada::AbreOuRestaura(const QStringList& sql, const QString& valor) {
  const QStringList sqlAnterior = Query->sql();
  const data::Param* p = Query->params().find(QStringLiteral("VALOR_PESQUISA"));
  // The old value is copied out here, before setSql replaces the statement that the parameter
  // belongs to.
  const QVariant valorAnterior = p ? p->value() : QVariant();
  const bool aberta = Query->active();
  Query->close();
  try {
    Query->setSql(sql);
    if (data::Param* q = Query->params().find(QStringLiteral("VALOR_PESQUISA")))
      q->setAsString(valor);
    Query->open();
  } catch (...) {
    // A search the database refuses (a word the column's type cannot read) leaves
    // the statement and the rows of the search before it, so that the next search
    // starts from there and not from the refused one.
    try {
      Query->close();
      Query->setSql(sqlAnterior);
      if (data::Param* q = Query->params().find(QStringLiteral("VALOR_PESQUISA")))
        q->setValue(valorAnterior);
      if (aberta) Query->open();
    } catch (...) {
      Query->close();
    }
    // A failure while restoring is swallowed above, so what the caller gets is the error of the
    // refused search.
    throw;
  }
}

bool PesquisaFiltrada::AplicaFiltro() {
  // LinhaFiltro reads the column's type from the query's fields, so the query has to be open
  // first.
  if (!Query->active()) Query->open();
  QString valor;
  const QString linha = LinhaFiltro(valor);
  if (linha.isEmpty()) return false;
  AbreOuRestaura(MontaPesquisa(sqlPesquisa_, linha, ordem_), valor);
  // Stored only after the search has opened; a refused filter therefore never reaches a later
  // reordering.
  filtro_ = linha;
  return true;
}

// Replaces the whole ordering, so only the last clicked column counts. Before Open has stored a
// statement there is nothing to order.
void PesquisaFiltrada::OrdenaPorColuna(const QString& fieldName) {
  if (fieldName.isEmpty() || sqlPesquisa_.isEmpty()) return;
  Query->close();
  ordem_ = QStringLiteral("ORDER BY ") + NomeEntreAspas(fieldName);
  AbreMontada();
}

void PesquisaFiltrada::LigaGrade() {
  connect(grid_, &widgets::DbGrid::titleClicked, this,
          [this](const QString& f) { guarda([this, f] { OrdenaPorColuna(f); }); });
  // Goes through the OK button so that a double click and the button share one path.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) B_OK->click();
  });
}

void PesquisaFiltrada::B_OKClick() { accept(); }

void PesquisaFiltrada::B_CancelaClick() { reject(); }

}  // namespace frame

// --- TF_PesquisaGlobal2 ------------------------------------------------------

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : frame::PesquisaFiltrada(
          parent, QStringLiteral("DBGrid1"), QStringLiteral("B_Pesquisa"),
          QStringLiteral("&Pesquisar"),
          {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
           QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
           QStringLiteral(">="), QStringLiteral("<>")}) {
  setObjectName(QStringLiteral("F_PesquisaGlobal2"));
  setWindowTitle(QStringLiteral("Pesquisa"));
  B_Pesquisa = botaoPesquisa();
  LigaGrade();
  // LigaSessao throws without the library, so the dialog can still be constructed then; Open calls
  // it again.
  if (DataModule_Library) LigaSessao();
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style) {
  // The filter and ordering of the previous use are cleared before AbreMontada, and the field
  // names are read after it, since they come from the open query.
  LigaSessao();
  Query->close();
  sqlPesquisa_ = SQL;
  filtro_.clear();
  ordem_.clear();
  AbreMontada();
  MostraPainel(Style == pgWordSearch, B_Pesquisa, Query->fieldNames(), DefaultField,
               DefaultOperator);
  return Escolhe(ResultField);
}
void TF_PesquisaGlobal2::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // isVisibleTo also takes a hidden parent into account, so the grid gets the focus when
  // MostraPainel has hidden the panel.
  if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
    Word_Search->setFocus(Qt::OtherFocusReason);
  else
    grade()->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal2::B_PesquisaClick() { AplicaFiltro(); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(const QString& fieldName) { OrdenaPorColuna(fieldName); }
