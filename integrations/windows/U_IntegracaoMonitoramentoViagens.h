#pragma once

// The trip-monitoring window: hands the trip of one shipping manifest to the REST API of
// the company's monitoring provider (Pathfind, Trafegus or the Ravex REST API) and keeps
// the manifest's monitoring state. The document manager drives it unseen after a send:
// vCodigoEmpresa and vSequencialRomaneio set, FormShow, btn_EnviaClick, then the text
// of memoRetorno and vViagemFaturada read back. While the manager is visible the
// progress lines go into the manager's log instead of memoRetorno.

#include <QPointer>
#include <functional>
#include <memory>

#include "frame/bases/C_Form.h"
#include "integrations/rules/monitoramento/OperacoesViagem.h"

class QPushButton;
class QTextEdit;
namespace data {
class Query;
class Session;
}  // namespace data
namespace edocs {
class LogProgresso;
}
namespace widgets {
class DataSource;
}
namespace Ui {
class TF_IntegracaoMonitoramentoViagens;
}

class TF_IntegracaoMonitoramentoViagens : public TF_Single_Form,
                                          public integracoes::SaidaMonitoramento {
  Q_OBJECT
 public:
  // On the shared session unless a session is given.
  explicit TF_IntegracaoMonitoramentoViagens(QWidget* parent = nullptr,
                                             data::Session* sessao = nullptr,
                                             const sys::Clock& relogio = sys::Clock::system());
  ~TF_IntegracaoMonitoramentoViagens() override;

  // The state fields (vCodigoEmpresa, vSequencialRomaneio, the failure fields …).
  integracoes::EstadoViagem& estado() { return estado_; }
  integracoes::ClienteMonitoramento& cliente() { return *cliente_; }
  integracoes::OperacoesViagem& operacoes() { return *operacoes_; }

  // The document manager's log, used while `visivel` answers true.
  void setLogGerente(edocs::LogProgresso* log, std::function<bool()> visivel);

  data::Query* Q_Parametros = nullptr;
  data::Query* Q_Romaneio = nullptr;
  data::Query* Q_BuscaAjudanteRomaneio = nullptr;
  widgets::DataSource* DS_Romaneio = nullptr;
  QTextEdit* memoRetorno = nullptr;
  QPushButton* btn_Envia = nullptr;
  QPushButton* btnCorrige = nullptr;
  QPushButton* btnCancela = nullptr;
  QPushButton* btnEnviaCarga = nullptr;
  QPushButton* btnEnviaPedidos = nullptr;
  QPushButton* btnProcessaRetorno = nullptr;
  QPushButton* btnCancelaRota = nullptr;

  void FormShow() override;
  void btn_EnviaClick();
  void btnCorrigeClick();
  void btnCancelaClick();
  void btnEnviaCargaClick();
  void btnEnviaPedidosClick();
  void btnProcessaRetornoClick();
  void btnCancelaRotaClick();

  void exibirLog(const QString& texto, integracoes::CorLog cor) override;

 private:
  void botao(const QString& acao,
             void (integracoes::OperacoesViagem::*operacao)(const QString&, QString&, double),
             bool recursoDoMembro);
  void habilitaBotoes(bool on);

  data::Session& sessao_;
  integracoes::EstadoViagem estado_;
  std::unique_ptr<integracoes::ClienteMonitoramento> cliente_;
  std::unique_ptr<integracoes::OperacoesViagem> operacoes_;
  edocs::LogProgresso* logGerente_ = nullptr;
  std::function<bool()> gerenteVisivel_;
  std::unique_ptr<Ui::TF_IntegracaoMonitoramentoViagens> ui;
};

extern QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;
