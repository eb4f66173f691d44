/*
 * Runs the wrapped-statement search with a ROWID column kept out of sight and a shortcut for a
 * single hit. Open installs a hook that hides ROWID, sets the starting order, opens the statement
 * and hands over to the base class for the panel and the modal loop. A search filters through
 * AplicaFiltro and then either accepts the dialog or goes to the first row.
 */
#include "frame/dialogs/C_PesquisaGlobal5.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

#include "platform/data/Query.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/DbGrid.h"

namespace {

bool ehRowid(const QString& nome) { return nome.toUpper() == QLatin1String("ROWID"); }

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : frame::PesquisaFiltrada(
          parent, QStringLiteral("DBGrid1"), QStringLiteral("B_Localiza"),
          QStringLiteral("&Localizar"),
          {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
           QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
           QStringLiteral(">="), QStringLiteral("<>")}) {
  setObjectName(QStringLiteral("F_PesquisaGlobal5"));
  setWindowTitle(QStringLiteral("Pesquisa"));
  B_Localiza = botaoPesquisa();
  // The box starts empty; from here on textChanged keeps the button in step with it.
  B_Localiza->setEnabled(false);
  connect(Word_Search, &QLineEdit::textChanged, this,
          [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
  LigaGrade();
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
  // Clearing the columns only when a field was really hidden leaves the grid alone otherwise.
  if (escondeu) grade()->setColumns({});  // rebuilt from the visible fields
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                  int DefaultOperator, pgStyle Style, const QString& OrderField) {
  LigaSessao();
  Query->close();
  // Set before AbreMontada so that the first opening already runs it.
  Query->afterOpen = [this](data::DataSet&) { EscondeRowid(); };
  sqlPesquisa_ = SQL;
  filtro_.clear();
  ordem_ = OrderField.trimmed().isEmpty()
               ? QString()
               : QStringLiteral("ORDER BY ") + frame::NomeEntreAspas(OrderField.trimmed());
  style_ = Style;
  AbreMontada();
  QStringList nomes = Query->fieldNames();
  // ROWID leaves the choice list but not the query, so the two numbers count differently. With
  // ROWID, COD, NOME, a DefaultField of 2 is NOME and a ResultField of 2 is COD.
  nomes.erase(std::remove_if(nomes.begin(), nomes.end(), ehRowid), nomes.end());
  MostraPainel(Style == pgWordSearch, B_Localiza, nomes, DefaultField, DefaultOperator);
  return Escolhe(ResultField);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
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
  if (!AplicaFiltro()) return;
  // The single row is the current one, so accepting here lets Escolhe read its value.
  if (Query->recordCount() == 1)
    B_OK->click();
  else
    Query->first();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const QString& fieldName) { OrdenaPorColuna(fieldName); }
