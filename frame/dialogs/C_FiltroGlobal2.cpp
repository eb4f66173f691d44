/*
 * Edits a filter criterion as rows of an in-memory data set and turns them into the WHERE part of
 * a list query. Filtro drives the sequence: Prepara copies the query's statement, field names and
 * parameter values, the modal dialog lets the user edit the rows, and Aplica cuts the copied
 * statement at its marker comments, adds the rows' conditions, test-runs the result and reopens
 * the list with it. Prepara has to run before Aplica, which works on the copies left in trabalho_
 * and ParametersValues. The rows in Q_Criterio outlive a run, so a later call on the same dialog
 * starts from them.
 */
#include "frame/dialogs/C_FiltroGlobal2.h"

#include <QToolBar>
#include <QToolButton>

#include "platform/data/DatabaseError.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/dialogs/C_FiltroGlobal.h"
#include "frame/routines/FiltroCriterio.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

#include "ui_C_FiltroGlobal2.h"

namespace {

// Aplica finds the markers by plain text search, so case and spacing must match exactly. It also
// writes the WHERE marker back into the statement, which is how a later run finds the old
// criterion and replaces it.
const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// Only shows the message; the caller decides whether to return false or to throw.
void erroCriterio(const QString& texto) {
  widgets::Dialogs::message(widgets::MsgIcon::Error, {}, texto);
}

}  // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TF_FiltroGlobal2>()) {
  // The criterion rows live only in memory.
  Q_Criterio = std::make_unique<data::MemDataSet>();
  Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
  Q_Criterio->setFieldDefs({{QStringLiteral("CONECTOR"), data::FieldType::String, 2},
                            {QStringLiteral("CAMPO"), data::FieldType::String, 100},
                            {QStringLiteral("OPERADOR"), data::FieldType::String, 20},
                            {QStringLiteral("VALOR1"), data::FieldType::String, 4000},
                            {QStringLiteral("VALOR2"), data::FieldType::String, 4000}});
  Q_Criterio->setCachedUpdates(true);
  Q_Criterio->open();
  // These two hooks keep a row consistent whatever changes it: a new row gets its defaults, and a
  // new operator clears the values it does not use.
  Q_Criterio->onNewRecord = [this](data::DataSet&) { Q_CriterioNewRecord(); };
  Q_Criterio->fieldByName(QStringLiteral("OPERADOR")).onChange = [this](data::Field&) {
    Q_CriterioOPERADORChange();
  };
  DS_Criterio = new widgets::DataSource(Q_Criterio.get(), this);
  DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));

  ui_->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  B_OK = ui_->B_OK;
  B_Cancela = ui_->B_Cancela;
  DBNavigator1Insert = ui_->DBNavigator1Insert;
  DBNavigator1Delete = ui_->DBNavigator1Delete;

  // The rows, and the controls of the current row.
  DBCtrlGrid1 = ui_->DBCtrlGrid1;
  DBCtrlGrid1->setDataSource(DS_Criterio);
  // The grid only displays the rows and selects the current one; editing goes through the bound
  // controls below it.
  DBCtrlGrid1->setReadOnly(true);
  auto coluna = [](const char* campo, const QString& titulo, int largura) {
    widgets::DbColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = titulo;
    c.width = largura;
    return c;
  };
  // The connector and the second value have no title (a blank one, not the field's name).
  DBCtrlGrid1->setColumns(
      {coluna("CONECTOR", QStringLiteral(" "), 50), coluna("CAMPO", QStringLiteral("Campo"), 160),
       coluna("OPERADOR", QStringLiteral("Operador"), 110),
       coluna("VALOR1", QStringLiteral("Valor"), 130), coluna("VALOR2", QStringLiteral(" "), 130)});
  DBComboBox3 = ui_->DBComboBox3;
  DBComboBox3->setItems({QStringLiteral("E"), QStringLiteral("OU")});
  DBComboBox3->bind(DS_Criterio, QStringLiteral("CONECTOR"));
  DBComboBox1 = ui_->DBComboBox1;
  DBComboBox1->bind(DS_Criterio, QStringLiteral("CAMPO"));
  DBComboBox2 = ui_->DBComboBox2;
  DBComboBox2->setItems(frame::filtro::operadoresLinha());
  DBComboBox2->bind(DS_Criterio, QStringLiteral("OPERADOR"));
  DBEdit1 = ui_->DBEdit1;
  DBEdit1->bind(DS_Criterio, QStringLiteral("VALOR1"));
  DBEdit2 = ui_->DBEdit2;
  DBEdit2->bind(DS_Criterio, QStringLiteral("VALOR2"));

  // Qt does not support exceptions leaving a slot, so each button handler is wrapped here and its
  // exception handed to the application's handler.
  auto guarda = [this](auto f) {
    return [this, f] {
      try {
        f();
      } catch (...) {
        frame::ApplicationObject::handleException(this, std::current_exception());
      }
    };
  };
  connect(B_OK, &QToolButton::clicked, this, guarda([this] { B_OKClick(); }));
  connect(B_Cancela, &QToolButton::clicked, this, guarda([this] { B_CancelaClick(); }));
  connect(DBNavigator1Insert, &QToolButton::clicked, this, guarda([this] {
            // What was typed in the current row's controls goes to its record before insert()
            // makes another row current.
            DS_Criterio->updateRecord();
            Q_Criterio->insert();
          }));
  connect(DBNavigator1Delete, &QToolButton::clicked, this, guarda([this] {
            if (!Q_Criterio->isEmpty()) Q_Criterio->deleteRecord();
          }));
  // The read-only state of the value edits depends on the current row's operator, so it is worked
  // out again when the row, its contents or the whole set changes.
  connect(DS_Criterio, &widgets::DataSource::scrolled, this, [this] { AjustaValores(); });
  connect(DS_Criterio, &widgets::DataSource::recordChanged, this, [this](int) { AjustaValores(); });
  connect(DS_Criterio, &widgets::DataSource::dataSetChanged, this, [this] { AjustaValores(); });
  AjustaValores();
}

// C++ destroys the members before QObject deletes the children. Left to the parent, these controls
// and DS_Criterio would outlive Q_Criterio, which is a member; deleting them here also takes them
// off the parent's child list.
TF_FiltroGlobal2::~TF_FiltroGlobal2() {
  // The controls go before the rows they show.
  delete DBCtrlGrid1;
  delete DBComboBox1;
  delete DBComboBox2;
  delete DBComboBox3;
  delete DBEdit1;
  delete DBEdit2;
  delete DS_Criterio;
}

// Keeps a pointer to MTable, which must therefore stay alive until Aplica has finished. The
// criterion rows are not cleared.
void TF_FiltroGlobal2::Prepara(data::Query& MTable) {
  mTable_ = &MTable;
  const QStringList campos = MTable.fieldNames();
  DBComboBox1->setItems(campos);
  CampoDefault = campos.isEmpty() ? QString() : campos.first();
  ParametersValues.clear();
  // Copies the values of the whole current statement, including those of an earlier criterion.
  // Aplica uses the leading ones for the new statement and the full list when it has to restore
  // the old one.
  for (const data::Param& p : MTable.params()) ParametersValues.push_back(p);
  trabalho_ = MTable.sql();
  OK = false;
  Q_Criterio->first();
}

// Aplica's result is not passed on; the caller reads OK, which Prepara sets to false and which
// stays so on cancel or failure.
void TF_FiltroGlobal2::Filtro(data::Query& MTable) {
  Prepara(MTable);
  if (exec() != QDialog::Accepted) return;
  Aplica();
}

bool TF_FiltroGlobal2::Aplica() {
  namespace f = frame::filtro;
  if (!mTable_) return false;
  // Repeats the flush of B_OKClick because Aplica is public and can run without the dialog; an
  // unposted row would otherwise miss the loop below.
  DS_Criterio->updateRecord();
  if (Q_Criterio->state() == data::DataSetState::Edit ||
      Q_Criterio->state() == data::DataSetState::Insert)
    Q_Criterio->post();

  // Cut the statement at its markers (a marker on the first line does not count).
  QStringList trabalho = trabalho_;
  int w = -1, b = -1;
  for (int i = 1; i < trabalho.size(); ++i) {
    if (trabalho[i].contains(MarcadorWhere)) w = i;
    if (trabalho[i].contains(MarcadorOrderBy)) b = i;
  }
  QStringList ordem;
  if (b > 0) {
    ordem = trabalho.mid(b);
    trabalho = trabalho.mid(0, b);
  }
  // A WHERE marker placed after the ORDER BY marker has already left with ordem, so it causes no
  // cut here.
  if (w > 0 && w < trabalho.size()) trabalho = trabalho.mid(0, w);

  // The statement's own parameters come first: they keep their values by position.
  const QStringList proprios = data::parseSql(trabalho.join(QLatin1Char('\n'))).names;
  // The names are read after the cut, so parameters of a replaced criterion are not among them.
  f::Nomes nomes(proprios);
  // The rows hold their values as text; the column list supplies the data type that goes with each
  // field name.
  QVector<f::Coluna> colunas;
  for (int i = 0; i < mTable_->fieldCount(); ++i)
    colunas.push_back({mTable_->field(i).fieldName(), mTable_->field(i).dataType()});

  QVector<f::Valor> valores;
  bool primeira = true;
  try {
    for (Q_Criterio->first(); !Q_Criterio->eof(); Q_Criterio->next()) {
      f::Linha l{Q_Criterio->fieldByName(QStringLiteral("CONECTOR")).asString(),
                 Q_Criterio->fieldByName(QStringLiteral("CAMPO")).asString(),
                 Q_Criterio->fieldByName(QStringLiteral("OPERADOR")).asString(),
                 Q_Criterio->fieldByName(QStringLiteral("VALOR1")).asString(),
                 Q_Criterio->fieldByName(QStringLiteral("VALOR2")).asString()};
      const QString texto = f::linha(l, primeira, colunas, nomes, valores);
      // The marker and WHERE are written once, ahead of the first condition. Two rows give four
      // lines: marker, WHERE, first condition, second condition. Without rows nothing is added and
      // the list is reopened unfiltered by this dialog.
      if (primeira) trabalho << MarcadorWhere << QStringLiteral("WHERE ");
      trabalho << texto;
      primeira = false;
    }
  } catch (const f::ErroCriterio& e) {
    erroCriterio(QStringLiteral("Erro no Critério de Seleção!\r") + e.motivo());
    return false;
  } catch (const f::DataInvalida&) {
    // An invalid date ends the caller's step with SilentAbort, while the other criterion errors
    // return false.
    erroCriterio(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
    throw widgets::SilentAbort();
  }

  // Binds the statement's own parameters by position and the criterion's by name. The position
  // loop stops at the shortest of the three lists, so leftover values of an earlier criterion are
  // not assigned to new parameters.
  auto atribui = [&](data::Query& q) {
    for (int i = 0; i < proprios.size() && i < ParametersValues.size() && i < q.params().count();
         ++i) {
      q.params()[i].setValue(ParametersValues[i].value());
      q.params()[i].setDataType(ParametersValues[i].dataType());
    }
    for (const f::Valor& v : valores) {
      data::Param& p = q.paramByName(v.nome);
      p.setValue(v.valor);
      p.setDataType(v.tipo);
    }
  };

  // The test: the rebuilt statement with its "1 = 0" line, itself wrapped so that
  // no row can come back whatever the connectors.
  data::Session* sessao = DataModule_Library && DataModule_Library->Database1
                              ? DataModule_Library->Database1
                              : &mTable_->session();
  // The test runs on the library's session when there is one, otherwise on the list's; the list
  // itself is reopened on its own session below.
  QryTeste = std::make_unique<data::Query>(*sessao);
  QryTeste->setObjectName(QStringLiteral("QryTeste"));
  try {
    QStringList teste;
    // The 1 = 0 line needs WHERE when no row wrote one and AND otherwise. With an OU between rows
    // the inner condition could still let rows through, which the outer WHERE 1 = 0 stops. The
    // ordering in ordem is not part of the test.
    teste << QStringLiteral("SELECT * FROM (") << trabalho
          << (primeira ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"))
          << QStringLiteral(") TESTE WHERE 1 = 0");
    QryTeste->setSql(teste);
    atribui(*QryTeste);
    frame::ExecutaFiltro(*sessao, [this] {
      QryTeste->open();
      QryTeste->close();
    });
  } catch (const widgets::SilentAbort&) {
    QryTeste->close();
    throw;
  } catch (const std::exception&) {
    QryTeste->close();
    erroCriterio(QStringLiteral("Erro no Critério de Seleção!"));
    return false;
  }

  // The filtered list is read as the test was run; a failure leaves the list with
  // the statement and values it had.
  const QStringList anterior = mTable_->sql();
  // Binds the full saved value list, since the old statement still has its earlier criterion's
  // parameters. If reopening fails too, the list is left closed and the exception is swallowed, so
  // the caller reports the first failure.
  auto restaura = [&] {
    try {
      mTable_->close();
      mTable_->setSql(anterior);
      for (int i = 0; i < ParametersValues.size() && i < mTable_->params().count(); ++i) {
        mTable_->params()[i].setValue(ParametersValues[i].value());
        mTable_->params()[i].setDataType(ParametersValues[i].dataType());
      }
      mTable_->open();
    } catch (...) {
      mTable_->close();
    }
  };
  try {
    frame::ExecutaFiltro(mTable_->session(), [&] {
      mTable_->setSql(trabalho + ordem);
      // Has to follow setSql, because it fills the parameters of the statement just set.
      atribui(*mTable_);
      mTable_->open();
    });
  } catch (const data::DatabaseError&) {
    // A database error is reported and returns false; anything else is rethrown, but in both cases
    // after the list has been restored.
    restaura();
    erroCriterio(QStringLiteral("Erro no Critério de Seleção!"));
    return false;
  } catch (...) {
    restaura();
    throw;
  }
  OK = true;
  return true;
}

// Copies as many fields as the shorter record has: five against three copies the first three.
// `origem` is left past its last row, not on the row it was at.
void TF_FiltroGlobal2::CopiaCriterios(data::DataSet& origem, data::DataSet& destino) {
  destino.close();
  destino.open();
  for (origem.first(); !origem.eof(); origem.next()) {
    destino.append();
    for (int i = 0; i < origem.fieldCount() && i < destino.fieldCount(); ++i)
      destino.field(i).setValue(origem.field(i).value());
    destino.post();
  }
}

void TF_FiltroGlobal2::B_OKClick() {
  // Posting comes before accept(), so if it throws the dialog stays open with the row still there.
  DS_Criterio->updateRecord();
  if (Q_Criterio->state() == data::DataSetState::Edit ||
      Q_Criterio->state() == data::DataSetState::Insert)
    Q_Criterio->post();
  accept();
}

void TF_FiltroGlobal2::B_CancelaClick() { reject(); }

void TF_FiltroGlobal2::Q_CriterioNewRecord() {
  Q_Criterio->fieldByName(QStringLiteral("CONECTOR")).setAsString(QStringLiteral("E"));
  Q_Criterio->fieldByName(QStringLiteral("OPERADOR")).setAsString(QStringLiteral("IGUAL"));
  data::Field& campo = Q_Criterio->fieldByName(QStringLiteral("CAMPO"));
  // A column already set on the new row is kept; the default is the list's first field, or empty
  // when it has none.
  if (campo.isNull()) campo.setAsString(CampoDefault);
}

// NULO clears both values, ENTRE keeps both and any other operator keeps the first. Going from
// ENTRE with 1 and 5 to IGUAL leaves 1 and clears 5, so no hidden value reaches the statement.
void TF_FiltroGlobal2::Q_CriterioOPERADORChange() {
  const QString op = Q_Criterio->fieldByName(QStringLiteral("OPERADOR")).asString();
  if (op == u"NULO") Q_Criterio->fieldByName(QStringLiteral("VALOR1")).clear();
  if (op != u"ENTRE") Q_Criterio->fieldByName(QStringLiteral("VALOR2")).clear();
  AjustaValores();
}

void TF_FiltroGlobal2::AjustaValores() {
  // An operator change can call this before the constructor has assigned the edits.
  if (!DBEdit1 || !DBEdit2) return;
  // Without a current row the operator counts as empty: the first edit stays editable and the
  // second is read-only.
  const QString op = Q_Criterio->active() && !Q_Criterio->isEmpty()
                         ? Q_Criterio->fieldByName(QStringLiteral("OPERADOR")).asString()
                         : QString();
  const bool v1 = op == u"NULO";
  const bool v2 = op != u"ENTRE";
  // The qualified name selects DbControl's setReadOnly rather than one the edit gets from another
  // class.
  DBEdit1->widgets::DbControl::setReadOnly(v1);
  DBEdit1->setCursor(v1 ? Qt::ForbiddenCursor : Qt::IBeamCursor);
  DBEdit2->widgets::DbControl::setReadOnly(v2);
  DBEdit2->setCursor(v2 ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}
