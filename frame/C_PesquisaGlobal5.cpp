/*
 * Runs a modal search over a caller's SQL and returns one field of the chosen row. Open stores the
 * statement, order and style, clears the filter, opens the query and blocks in exec(). Meanwhile
 * searches and title clicks close the query, change filtro_ or ordem_, rebuild the text with
 * frame::MontaPesquisa and open it again. sql_ itself stays as given, so a new search replaces the
 * former filter instead of adding to it.
 */
#include "frame/C_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

#include "data/Query.h"
#include "frame/U_Datamodule_Library.h"
#include "widgets/DbGrid.h"

namespace {

bool ehRowid(const QString& nome) { return nome.toUpper() == QLatin1String("ROWID"); }

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : frame::PesquisaFiltrada(parent, QStringLiteral("DBGrid1"), QStringLiteral("B_Localiza"),
                              QStringLiteral("&Localizar"),
                              {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                               QStringLiteral("Contendo"), QStringLiteral("="),
                               QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                               QStringLiteral(">="), QStringLiteral("<>")}) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
  setWindowTitle(QStringLiteral("Pesquisa"));
  B_Localiza = botaoPesquisa();
  B_Localiza->setEnabled(false);
  connect(Word_Search, &QLineEdit::textChanged, this,
          [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
  connect(grade(), &widgets::DbGrid::titleClicked, this,
          [this](const QString& f) { guarda([this, f] { DBGrid1TitleClick(f); }); });
  connect(grade(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) B_OK->click();
  });
  // Load builds this dialog before the data module, so the session may not exist yet; Open calls
  // LigaSessao again in any case.
  if (DataModule_Library) LigaSessao();
}

void TF_PesquisaGlobal5::EscondeRowid() {
  bool escondeu = false;
  for (int i = 0; i < Query->fieldCount(); ++i) {
    data::Field& f = Query->field(i);
    if (ehRowid(f.fieldName()) && f.visible()) {
      f.setVisible(false);
      escondeu = true;
    }
  }
  if (escondeu) grade()->setColumns({});  // rebuilt from the visible fields
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
  LigaSessao();
  Query->close();
  // Installed before the first open; the hook stays on the query, so reopening after a search or
  // sort hides ROWID too.
  Query->afterOpen = [this](data::DataSet&) { EscondeRowid(); };
  sql_ = SQL;
  filtro_.clear();
  ordem_ = OrderField.trimmed().isEmpty()
               ? QString()
               : QStringLiteral("ORDER BY ") + frame::NomeEntreAspas(OrderField.trimmed());
  style_ = Style;
  Query->setSql(frame::MontaPesquisa(sql_, filtro_, ordem_));
  Query->open();
  const bool painel = Style == pgWordSearch;
  Panel1->setVisible(painel);
  B_Localiza->setVisible(painel);
  Pesquisa1->setEnabled(painel);
  if (painel) {
    QStringList nomes = Query->fieldNames();
    nomes.erase(std::remove_if(nomes.begin(), nomes.end(), ehRowid), nomes.end());
    PreencheColunas(nomes);
    SelecionaItem(ComboBox1, DefaultField);
    SelecionaItem(ComboBox2, DefaultOperator);
  }
  QVariant resultado;
  // ResultField counts from 1 over all the query's fields, a hidden ROWID included: with ROWID
  // first, 1 returns it and 2 the field after it. Cancel, an empty result or a number out of range
  // leaves an invalid QVariant. The value has to be read before the close below.
  if (exec() == QDialog::Accepted && Query->active() && ResultField >= 1 &&
      ResultField <= Query->fieldCount() && !Query->isEmpty())
    resultado = Query->field(ResultField - 1).value();
  Query->close();
  return resultado;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // style_ is already set here, because Open stores it before exec() shows the dialog.
  if (style_ == pgWordSearch) {
    Word_Search->setFocus(Qt::OtherFocusReason);
    Word_Search->selectAll();
  } else {
    grade()->setFocus(Qt::OtherFocusReason);
  }
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
  // The button, its menu item and Enter search only while there is a word.
  if (!B_Localiza->isEnabled()) return;
  if (!Query->active()) Query->open();
  QString valor;
  // LinhaFiltro returns the condition and fills valor, which is bound below as VALOR_PESQUISA; an
  // empty condition ends the search with the old filter kept.
  const QString linha = LinhaFiltro(valor);
  if (linha.isEmpty()) return;
  Query->close();
  filtro_ = linha;
  Query->setSql(frame::MontaPesquisa(sql_, filtro_, ordem_));
  Query->paramByName(QStringLiteral("VALOR_PESQUISA")).setAsString(valor);
  Query->open();
  // A single match is taken at once by pressing OK for the user.
  if (Query->recordCount() == 1)
    B_OK->click();
  else
    Query->first();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& fieldName) {
  if (fieldName.isEmpty() || sql_.isEmpty()) return;
  Query->close();
  ordem_ = QStringLiteral("ORDER BY ") + frame::NomeEntreAspas(fieldName);
  Query->setSql(frame::MontaPesquisa(sql_, filtro_, ordem_));
  Query->open();
}
