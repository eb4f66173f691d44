#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "frame/bases/C_Form5.h"
#include "platform/reports/Report.h"

class QPrinter;
class QToolButton;

namespace data {
class Query;
class Session;
}  // namespace data

namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets
namespace Ui {
class TF_ProcessarContabilizacaoInconsistencia;
}

// The accounting inconsistencies of this session (zorva_fis.inconsistencia_contabilizacao),
// listed after an on-line accounting error, with their printed list. Created by the
// error window for one use.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
  Q_OBJECT
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(data::Session& session,
                                                    QWidget* parent = nullptr);
  ~TF_ProcessarContabilizacaoInconsistencia() override;

  // Every column of the list plus the first 250 characters of descricao_erro as
  // descricao, ordered by data, then especie.
  data::Query* Q_Inconsistencia = nullptr;
  widgets::DataSource* DS_Inconsistencia = nullptr;
  widgets::DbGrid* cxGrid1 = nullptr;
  QToolButton* B_Imprime = nullptr;

  // The A4 list of the same rows, with the whole descricao_erro of each.
  reports::Report Relatorio;

  // The company line and the period line of the report.
  QString sEmpresaContabil;
  QString sPeriodoContabil;

  // Sets up the printer before printing; false cancels. The print dialog by default;
  // tests put their own here so that nothing waits for a user.
  std::function<bool(QPrinter& printer, int pageCount)> PrintSetup;

  void FormCreate();
  void B_ImprimeClick();
  void RelatorioBeforePrint();

  // The report's pages for the rows now in Q_Inconsistencia (after RelatorioBeforePrint).
  reports::Document PreparaRelatorio();

  // Names of the report's label elements (in its column header band).
  static const QString pplbEmpresa;
  static const QString pplbPeriodo;

 protected:
  void FormShow() override;

 private:
  void montaRelatorio();
  void atualizaBotoes();

  std::unique_ptr<Ui::TF_ProcessarContabilizacaoInconsistencia> ui;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
