/*
 * Lists the recorded field changes of one entry invoice, with old and new values, in a read-only
 * grid. Showing the window reopens the query, and the query's beforeOpen hook fills its parameter
 * from FSequencialNota just before it runs, so the key must be in place by then. A click on a
 * column title goes through DBGrid1TitleClick to reorder the rows.
 */
#include "invoices/windows/U_HistoricoAlteracaoNFEntrada.h"

#include <QHeaderView>

#include "platform/data/Query.h"
#include "frame/bases/C_EntryGrid2.h"
#include "frame/U_Datamodule_Library.h"
#include "ui_U_HistoricoAlteracaoNFEntrada.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EventErrors.h"

QPointer<TF_HistoricoAlteracaoNFEntrada> F_HistoricoAlteracaoNFEntrada;

TF_HistoricoAlteracaoNFEntrada::TF_HistoricoAlteracaoNFEntrada(QWidget* parent)
    : TF_Single_Form(parent), ui(std::make_unique<Ui::TF_HistoricoAlteracaoNFEntrada>()) {
  setObjectName(QStringLiteral("F_HistoricoAlteracaoNFEntrada"));
  setWindowTitle(QStringLiteral("Histórico de alterações Efetuadas..."));
  resize(760, 420);
  ui->setupUi(clientArea());
  DBGrid1 = ui->DBGrid1;

  Q_Historico = new data::Query(*DataModule_Library->Database1, this);
  Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
  // Both values are cut to their first 255 characters, so a change beyond that point does not
  // show: two texts of 300 characters that differ only at the 280th look equal here. Changes with
  // the same date are ordered by table and then by field.
  Q_Historico->setSql(
      QStringList{QStringLiteral("SELECT H.DATA, H.USUARIO, H.NOME_TABELA, H.NOME_CAMPO,"),
                  QStringLiteral("       substr(H.VALOR_ANTERIOR, 1, 255) AS VALOR_ANTERIOR,"),
                  QStringLiteral("       substr(H.VALOR_NOVO, 1, 255) AS VALOR_NOVO"),
                  QStringLiteral("  FROM ZORVA_MAT.HISTORICO_ALTERACAO_NF_ENTRADA H"),
                  QStringLiteral(" WHERE H.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
                  QStringLiteral(" ORDER BY H.DATA, H.NOME_TABELA, H.NOME_CAMPO")});
  // Hooked to the query rather than called from FormShow, so that any open, wherever it comes
  // from, binds the key held at that moment.
  Q_Historico->beforeOpen = [this](data::DataSet&) { Q_HistoricoBeforeOpen(); };
  dsHistorico = new widgets::DataSource(Q_Historico, this);
  dsHistorico->setObjectName(QStringLiteral("dsHistorico"));
  dsHistorico->setReadOnly(true);

  DBGrid1->setDataSource(dsHistorico);
  DBGrid1->setReadOnly(true);
  DBGrid1->setColumns({
      widgets::column(QStringLiteral("DATA"), QStringLiteral("Data"), 130),
      widgets::column(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90),
      widgets::column(QStringLiteral("NOME_TABELA"), QStringLiteral("Tabela"), 130),
      widgets::column(QStringLiteral("NOME_CAMPO"), QStringLiteral("Campo"), 130),
      widgets::column(QStringLiteral("VALOR_ANTERIOR"), QStringLiteral("Valor Anterior"), 130),
      widgets::column(QStringLiteral("VALOR_NOVO"), QStringLiteral("Valor Novo"), 130),
  });
  // The columns take 740 of the window's 760; Valor Novo, the last one, stretches over the
  // remainder.
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  frame::applyGridStyles(DBGrid1);
  // The column name is captured by value, so the inner handler has its own copy and does not
  // depend on the signal's argument.
  connect(DBGrid1, &widgets::DbGrid::titleClicked, this, [this](const QString& campo) {
    widgets::guarded(this, [this, campo] { DBGrid1TitleClick(campo); });
  });
}

TF_HistoricoAlteracaoNFEntrada::~TF_HistoricoAlteracaoNFEntrada() = default;

void TF_HistoricoAlteracaoNFEntrada::Q_HistoricoBeforeOpen() {
  Q_Historico->paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(FSequencialNota);
}

void TF_HistoricoAlteracaoNFEntrada::FormShow() {
  TF_Single_Form::FormShow();
  try {
    // Closed first so that a window shown a second time runs the query again, with the current
    // key, instead of keeping the earlier rows.
    Q_Historico->close();
    Q_Historico->open();
  } catch (...) {
    // As the exception is captured here, a failed query leaves the window shown and its error is
    // passed on separately.
    widgets::raiseLater(std::current_exception());
  }
}

void TF_HistoricoAlteracaoNFEntrada::DBGrid1TitleClick(const QString& fieldName) {
  // Ordered by the column as the result names it.
  const data::Field* f = Q_Historico->findField(fieldName);
  // When the result has no such field, findField gives null and the clicked name is used as it
  // came.
  OrdenaPorColuna(DBGrid1, f ? f->fieldName() : fieldName);
}
