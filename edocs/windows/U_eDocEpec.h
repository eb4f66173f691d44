#pragma once

// The NF-e issued in EPEC contingency that still wait for their authorisation: the list
// (over every company, with the documents already handled in this opening), the
// selection, the counters, the regeneration of the NF-e data and the hand-over to the
// document manager's resolve run, with a progress log of its own.

#include <QList>
#include <functional>
#include <memory>

#include "edocs/rules/ContextoEdoc.h"
#include "frame/bases/C_DetailGrid5.h"

class QLabel;
class QTextEdit;
class QToolButton;

namespace Ui {
class TF_eDocContingenciaEPEC;
}
namespace data {
class Query;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
class DbGrid;
}  // namespace widgets

class TF_eDocContingenciaEPEC : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  // The resolve run the rows are handed to (the NF-e road's unless a caller gives one).
  using ExecucaoResolver =
      std::function<void(edocs::JanelaEdoc&, const QList<edocs::NFeSelecionada>&)>;

  explicit TF_eDocContingenciaEPEC(edocs::JanelaEdoc& janela, QWidget* parent = nullptr,
                                   ExecucaoResolver resolver = {});
  ~TF_eDocContingenciaEPEC() override;

  data::Query* Q_Nota = nullptr;
  widgets::DbGrid* cxGridNFe = nullptr;
  QLabel* lblTransmQTD = nullptr;
  QLabel* lblAutorizadosQTD = nullptr;
  QLabel* lblErrosQTD = nullptr;
  QTextEdit* RichProgresso = nullptr;
  QToolButton* btnGrava = nullptr;
  QToolButton* b_Resolver = nullptr;
  QToolButton* b_localiza = nullptr;
  QToolButton* btnSelecionarTodos = nullptr;
  QToolButton* btnDesmarcarTodos = nullptr;
  QToolButton* btnInverterSelecao = nullptr;
  QToolButton* btnExportarExcel = nullptr;

  bool vEnviandoSefaz = false;
  int qtdEnvio = 0;

  // Regenerates one document's NF-e rows from its source document (header, then each
  // item) in one unit of work under the replication bracket.
  void regenerarNFeEPEC(double id_nota_fiscal);
  // The transmission (false) or the resolution with regeneration (true) of the ticked rows.
  void processarDocumentosEPEC(bool regenerar);
  // 0 none, 1 all, 2 invert.
  void marcarDocumentosEPEC(int modo);

  void B_GravaClick() override;
  void b_ResolverClick();
  void b_localizaClick();
  void B_SairClick() override;

  // The progress log: one line, bold unless black.
  void exibirLog(const QString& texto, edocs::CorLog cor = edocs::CorLog::Preto);

 protected:
  void FormShow() override;

 private:
  class JanelaDaLista;
  void abrirNotas();
  void postarEdicao();
  void atualizarContadores();
  void habilitarControles(bool habilitar);

  edocs::JanelaEdoc& janela_;
  ExecucaoResolver resolver_;
  std::unique_ptr<Ui::TF_eDocContingenciaEPEC> ui;
  widgets::DataSource* dsNota_ = nullptr;
  data::UpdateSql* upd_Nota = nullptr;
  int qtdTotal_ = 0;
};
