/*
 * Builds the trip monitoring window, ties its buttons to the operations of operacoes_ and writes
 * their log. The constructor creates the client, builds the operations on it and lets four
 * integration modules install their members there. FormShow then loads the parameters and opens
 * the queries with the company and romaneio held in estado_, the state object also handed to the
 * client. A click goes through its handler to botao, which locks the buttons while the operation
 * runs. Log lines end in exibirLog, which picks between the manager's log and the window's own
 * memo.
 */
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include "edocs/rules/ContextoEdoc.h"
#include "frame/U_Datamodule_Library.h"
#include "integrations/rules/pathfind/MembrosPathfind.h"
#include "integrations/rules/roteirizador/MembrosRoteirizador.h"
#include "integrations/rules/ravex_rest/MembrosRavex.h"
#include "integrations/rules/trafegus/MembrosTrafegus.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "ui_U_IntegracaoMonitoramentoViagens.h"

// A QPointer turns null by itself when the window is destroyed, so test it before use.
QPointer<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;

using integracoes::CorLog;
using integracoes::OperacoesViagem;

namespace {

// With a null session the library data module is dereferenced, so it must already exist when the
// window is created without one.
data::Session& sessaoPadrao(data::Session* s) { return s ? *s : *DataModule_Library->Database1; }

// Preto leaves the switch and shares the final return, so a colour added to CorLog without a case
// here comes out black. Destaque follows the palette of the running application instead of a fixed
// value.
QColor corDe(CorLog c) {
  switch (c) {
    case CorLog::Vermelho:
      return QColor(0xFF, 0x00, 0x00);
    case CorLog::Verde:
      return QColor(0x00, 0x80, 0x00);
    case CorLog::Destaque:
      return QGuiApplication::palette().color(QPalette::Highlight);
    case CorLog::Preto:
      break;
  }
  return QColor(0, 0, 0);
}

}  // namespace

TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget* parent,
                                                                     data::Session* sessao,
                                                                     const sys::Clock& relogio)
    : TF_Single_Form(parent),
      sessao_(sessaoPadrao(sessao)),
      ui(std::make_unique<Ui::TF_IntegracaoMonitoramentoViagens>()) {
  setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
  setWindowTitle(QStringLiteral("Integração Monitoramento de Viagens"));
  resize(809, 468);
  ui->setupUi(clientArea());
  // These pointers are copies of what setupUi created, so they can only be filled after it.
  memoRetorno = ui->memoRetorno;
  btn_Envia = ui->btn_Envia;
  btnCorrige = ui->btnCorrige;
  btnCancela = ui->btnCancela;
  btnEnviaCarga = ui->btnEnviaCarga;
  btnEnviaPedidos = ui->btnEnviaPedidos;
  btnProcessaRetorno = ui->btnProcessaRetorno;
  btnCancelaRota = ui->btnCancelaRota;
  // The router's and the order window's operations are opened from outside this module.
  for (QPushButton* b : {btnEnviaCarga, btnEnviaPedidos, btnProcessaRetorno, btnCancelaRota})
    b->hide();

  cliente_ = std::make_unique<integracoes::ClienteMonitoramento>(sessao_, estado_, *this, relogio);
  // While a request waits the window repaints; input waits for the answer.
  cliente_->setEspera([](int) {
    // Qt keeps the excluded input events and delivers them when events are next processed without
    // this flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  });
  // The operations are built on the client, so it has to exist first; the modules below then need
  // the operations object.
  operacoes_ = std::make_unique<OperacoesViagem>(*cliente_);
  integracoes::pathfind::InstalaMembros(*operacoes_);
  integracoes::trafegus::InstalaMembros(*operacoes_);
  integracoes::roteirizador::InstalaMembros(*operacoes_);
  integracoes::ravex_rest::InstalaMembros(*operacoes_);

  Q_Parametros = new data::Query(sessao_, this);
  Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
  Q_Romaneio = new data::Query(sessao_, this);
  Q_Romaneio->setObjectName(QStringLiteral("Q_Romaneio"));
  Q_Romaneio->setSql(integracoes::SqlRomaneio());
  Q_BuscaAjudanteRomaneio = new data::Query(sessao_, this);
  Q_BuscaAjudanteRomaneio->setObjectName(QStringLiteral("Q_BuscaAjudanteRomaneio"));
  Q_BuscaAjudanteRomaneio->setSql(integracoes::SqlBuscaAjudanteRomaneio());
  DS_Romaneio = new widgets::DataSource(Q_Romaneio, this);
  DS_Romaneio->setObjectName(QStringLiteral("DS_Romaneio"));
  DS_Romaneio->setReadOnly(true);
  ui->dbRomaneio->bind(DS_Romaneio, QStringLiteral("sequencial_romaneio"));
  ui->dbCodTransportador->bind(DS_Romaneio, QStringLiteral("id_entidade_motorista"));
  ui->dbTransportador->bind(DS_Romaneio, QStringLiteral("nome"));
  ui->dbPlaca->bind(DS_Romaneio, QStringLiteral("placa_veiculo"));

  // The test runs when an operation asks, not now, so it sees the query as FormShow left it.
  // FormShow opens this query only for layout "T"; closed or empty it answers false before the
  // field is read.
  operacoes_->possuiEntregador = [this] {
    return Q_BuscaAjudanteRomaneio->active() && !Q_BuscaAjudanteRomaneio->isEmpty() &&
           Q_BuscaAjudanteRomaneio->fieldByName(QStringLiteral("possui_entregador")).asInteger() ==
               1;
  };

  const std::pair<QPushButton*, void (TF_IntegracaoMonitoramentoViagens::*)()> acoes[] = {
      {btn_Envia, &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick},
      {btnCorrige, &TF_IntegracaoMonitoramentoViagens::btnCorrigeClick},
      {btnCancela, &TF_IntegracaoMonitoramentoViagens::btnCancelaClick},
      {btnEnviaCarga, &TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick},
      {btnEnviaPedidos, &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick},
      {btnProcessaRetorno, &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick},
      {btnCancelaRota, &TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick},
  };
  // The copy f = f is needed because a structured binding cannot be captured directly by a lambda
  // before C++20.
  for (const auto& [b, f] : acoes)
    connect(b, &QPushButton::clicked, this,
            [this, f = f] { widgets::guarded(this, [this, f] { (this->*f)(); }); });
}

// Defined here because deleting the Ui object needs its complete type, which the ui header
// included above provides.
TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() = default;

// The log is kept as a plain pointer and not owned: it must outlive its use here or be replaced by
// another call. A null log or an empty visivel sends the lines to the memo.
void TF_IntegracaoMonitoramentoViagens::setLogGerente(edocs::LogProgresso* log,
                                                      std::function<bool()> visivel) {
  logGerente_ = log;
  gerenteVisivel_ = std::move(visivel);
}

void TF_IntegracaoMonitoramentoViagens::FormShow() {
  TF_Single_Form::FormShow();
  operacoes_->carregaParametros();
  const QString layout = estado_.layout;
  // Layout "P" opens Q_Romaneio alone and "T" opens both queries. "X" opens nothing, unless vForm
  // is "Faturamento", when Q_Romaneio is opened.
  if (layout != QLatin1String("X") || estado_.vForm == QLatin1String("Faturamento")) {
    for (data::Query* q : {Q_Romaneio, Q_BuscaAjudanteRomaneio}) {
      if (q == Q_BuscaAjudanteRomaneio && layout != QLatin1String("T")) continue;
      // Closing first lets a window shown again run the query with the current company and
      // romaneio.
      q->close();
      q->paramByName(QStringLiteral("codigo_empresa")).setAsInteger(estado_.vCodigoEmpresa);
      q->paramByName(QStringLiteral("sequencial_romaneio")).setAsFloat(estado_.vSequencialRomaneio);
      q->open();
    }
    // Pathfind shows the driver's code beside the name.
    if (layout == QLatin1String("P"))
      ui->dbCodTransportador->bind(DS_Romaneio, QStringLiteral("codigo_motorista"));
  }
}

void TF_IntegracaoMonitoramentoViagens::habilitaBotoes(bool on) {
  for (QPushButton* b : {btn_Envia, btnCorrige, btnCancela, btnEnviaCarga, btnEnviaPedidos,
                         btnProcessaRetorno, btnCancelaRota})
    b->setEnabled(on);
}

// The running check comes before the buttons are touched. Otherwise a nested call would enable
// them again on its way out, while the outer operation was still working.
void TF_IntegracaoMonitoramentoViagens::botao(const QString& acao,
                                              void (OperacoesViagem::*operacao)(const QString&,
                                                                                QString&, double),
                                              bool recursoDoMembro) {
  if (operacoes_->emOperacao()) return;
  habilitaBotoes(false);
  // The destructor enables the buttons on a normal return and also when the operation throws.
  struct Reabilita {
    TF_IntegracaoMonitoramentoViagens* j;
    ~Reabilita() { j->habilitaBotoes(true); }
  } reabilita{this};
  operacoes_->executaBotao(acao, operacao, recursoDoMembro);
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick() {
  botao(QStringLiteral("Envia"), &OperacoesViagem::OperacaoEnvia, true);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick() {
  botao(QStringLiteral("Resolve"), &OperacoesViagem::OperacaoResolve, false);
}

// Checked before the question so that nobody is asked to confirm during a running operation. botao
// checks again after the answer.
void TF_IntegracaoMonitoramentoViagens::btnCancelaClick() {
  if (operacoes_->emOperacao()) return;
  if (!widgets::Dialogs::confirm(QStringLiteral("Atenção! Confirma o cancelamento?!"))) return;
  botao(QStringLiteral("Cancela"), &OperacoesViagem::OperacaoCancela, false);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick() {
  botao(QStringLiteral("Envia Carga"), &OperacoesViagem::OperacaoEnviaCarga, false);
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick() {
  botao(QStringLiteral("Envia Pedido"), &OperacoesViagem::OperacaoEnviaPedido, false);
}

void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick() {
  botao(QStringLiteral("Processa Retorno"), &OperacoesViagem::OperacaoRoteirizadorRetorno, false);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick() {
  botao(QStringLiteral("Cancela Rota"), &OperacoesViagem::OperacaoRoteirizadorCancelaRotas, false);
}

// A line goes to one place, never both. The manager's log is used only while visivel says so,
// asked anew for each line; the empty function is ruled out first because calling it would throw.
void TF_IntegracaoMonitoramentoViagens::exibirLog(const QString& texto, CorLog cor) {
  if (logGerente_ && gerenteVisivel_ && gerenteVisivel_()) {
    logGerente_->exibirLog(texto, cor);
    return;
  }
  // A separate cursor appends at the end without moving the user's own cursor or selection in the
  // memo.
  QTextCursor c(memoRetorno->document());
  c.movePosition(QTextCursor::End);
  QTextCharFormat formato;
  formato.setForeground(corDe(cor));
  // Black lines are in normal weight; the other colours are bold.
  formato.setFontWeight(cor == CorLog::Preto ? QFont::Normal : QFont::Bold);
  c.insertText(texto + u'\n', formato);
  memoRetorno->verticalScrollBar()->setValue(memoRetorno->verticalScrollBar()->maximum());
  // Lets the new line be painted while an operation still holds the thread, with user input held
  // back.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
