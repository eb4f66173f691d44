#include "frame/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/Funcoes.h"
#include "frame/U_Library.h"
#include "ui_U_ProcessarContabilizacaoInconsistencia.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    data::Session& session, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TF_ProcessarContabilizacaoInconsistencia>()) {
  ui->setupUi(this);
  cxGrid1 = ui->cxGrid1;
  B_Imprime = ui->B_Imprime;
  // The A4 report "Relação Inconsistências Contabilização" is printed through the
  // report engine, which this frame does not have yet: the button stays, disabled.
  B_Imprime->setEnabled(false);
  connect(ui->B_Sair, &QPushButton::clicked, this, &QDialog::accept);

  Q_Inconsistencia = new data::Query(session, this);
  Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
  Q_Inconsistencia->setSql(QStringList{
      QStringLiteral("SELECT ic.*, substr(ic.descricao_erro, 1, 250) AS descricao"),
      QStringLiteral("  FROM zorva_fis.inconsistencia_contabilizacao ic"),
      QStringLiteral(" ORDER BY ic.data, ic.especie")});

  auto* model = new frame::DataSetTableModel(
      *Q_Inconsistencia,
      {{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa")},
       {QStringLiteral("DATA"), QStringLiteral("Data")},
       {QStringLiteral("CHAVE"), QStringLiteral("Chave")},
       {QStringLiteral("ESPECIE"), QStringLiteral("Espécie")},
       {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")},
       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}},
      this);
  cxGrid1->setModel(model);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  cxGrid1->verticalHeader()->hide();
  FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
  sEmpresaContabil = NomeRazaoSocialEmpresa(EmpresaAtual()).toUpper();
  const QString hoje = DataHoraServidor().date().toString(QLatin1String(frame::ShortDateFormat));
  sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

namespace frame {

DataSetTableModel::DataSetTableModel(data::DataSet& ds, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(ds), columns_(std::move(columns)) {
  auto reset = [this] {
    beginResetModel();
    endResetModel();
  };
  connect(&ds_, &data::DataSet::dataSetChanged, this, reset);
  connect(&ds_, &data::DataSet::rowsChanged, this, [this](int first, int last) {
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
  });
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !ds_.active() ? 0 : ds_.recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_.size();
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole || !ds_.active()) return {};
  if (index.row() >= ds_.recordCount() || index.column() >= columns_.size()) return {};
  const data::Field* f = ds_.findField(columns_[index.column()].field);
  if (!f) return {};
  return data::formatDisplay(*f, ds_.valueAt(index.row(), f->index()));
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
    return {};
  return columns_[section].caption;
}

}  // namespace frame
