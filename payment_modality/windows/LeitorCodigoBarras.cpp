/*
 * Drives a serial bar-code reader: stored parameters become config_, abre() opens the port with
 * it, and the bytes that arrive are cut into readings whose trimmed text goes to the edit chosen
 * by the record's bank and modality. These steps share config_, the port object and
 * ComDataPacketLeitor, which fecha() resets along with the port. A successful abre() and a fecha()
 * both write the labels first and then emit conexaoMudou. setContexto writes no labels itself, so
 * the context has to be set before the port is opened if the labels are to show it.
 */
#include "payment_modality/windows/LeitorCodigoBarras.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSerialPort>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_RotinasInterface.h"
#include "payment_modality/rules/TelaModalidade.h"
#include "platform/widgets/Dialogs.h"

namespace modalidade {

using titulos::BitsParadaSerial;
using titulos::ConfigLeitorSerial;
using titulos::ControleFluxoSerial;
using titulos::ParidadeSerial;

namespace {

// The last enumerator leaves the switch by break and shares the final return, so a value outside
// the enumeration also ends there, here as TwoStop. paridade() and fluxo() are built the same way
// and end in SpaceParity and SoftwareControl.
QSerialPort::StopBits bitsParada(BitsParadaSerial b) {
  switch (b) {
    case BitsParadaSerial::Um:
      return QSerialPort::OneStop;
    case BitsParadaSerial::UmEMeio:
      return QSerialPort::OneAndHalfStop;
    case BitsParadaSerial::Dois:
      break;
  }
  return QSerialPort::TwoStop;
}

QSerialPort::Parity paridade(ParidadeSerial p) {
  switch (p) {
    case ParidadeSerial::Nenhuma:
      return QSerialPort::NoParity;
    case ParidadeSerial::Par:
      return QSerialPort::EvenParity;
    case ParidadeSerial::Impar:
      return QSerialPort::OddParity;
    case ParidadeSerial::Marca:
      return QSerialPort::MarkParity;
    case ParidadeSerial::Espaco:
      break;
  }
  return QSerialPort::SpaceParity;
}

QSerialPort::FlowControl fluxo(ControleFluxoSerial f) {
  switch (f) {
    case ControleFluxoSerial::Nenhum:
      return QSerialPort::NoFlowControl;
    case ControleFluxoSerial::Hardware:
      return QSerialPort::HardwareControl;
    case ControleFluxoSerial::Software:
      break;
  }
  return QSerialPort::SoftwareControl;
}

// Used for both failures of AbreLeitorCodBar, a parameter read that throws and a port that does
// not open. B_LeitorClick does not call it.
void mostraFalha() {
  widgets::Dialogs::message(widgets::MsgIcon::Error, {}, titulos::MsgFalhaLeitor);
}

// The settings dialog of "&Leitor": the port and its line settings, for this showing of
// the editor only.
bool editaConfig(QWidget* pai, ConfigLeitorSerial& c) {
  // The dialog lives on the stack and owns its controls through their parent, so they must be read
  // before this function returns.
  QDialog d(pai);
  d.setObjectName(QStringLiteral("F_ConfigLeitor"));
  d.setWindowTitle(QStringLiteral("Leitor CodBar"));
  auto* form = new QFormLayout(&d);
  auto* porta = new QLineEdit(c.porta, &d);
  porta->setObjectName(QStringLiteral("edPorta"));
  auto* velocidade = new QComboBox(&d);
  velocidade->setObjectName(QStringLiteral("cbVelocidade"));
  for (int v : titulos::VelocidadesLeitor) velocidade->addItem(QString::number(v), v);
  velocidade->setCurrentIndex(velocidade->findData(c.velocidade));
  auto* dados = new QComboBox(&d);
  dados->setObjectName(QStringLiteral("cbBitsDados"));
  // These numbers equal the values of QSerialPort::DataBits (Data5 is 5, Data8 is 8), which lets
  // abre() cast bitsDados directly.
  for (int v = 5; v <= 8; ++v) dados->addItem(QString::number(v), v);
  dados->setCurrentIndex(dados->findData(c.bitsDados));
  auto* parada = new QComboBox(&d);
  parada->setObjectName(QStringLiteral("cbBitsParada"));
  parada->addItems({QStringLiteral("1"), QStringLiteral("1,5"), QStringLiteral("2")});
  // The stop-bit, parity and flow combos carry no item data: the index itself is the enumerator's
  // value. Choosing "1,5", index 1, is read back as the enumerator of value 1, so the items must
  // stay in the numeric order of their enumerations.
  parada->setCurrentIndex(static_cast<int>(c.bitsParada));
  auto* par = new QComboBox(&d);
  par->setObjectName(QStringLiteral("cbParidade"));
  par->addItems({QStringLiteral("Nenhum"), QStringLiteral("Par"), QStringLiteral("Ímpar"),
                 QStringLiteral("Marca"), QStringLiteral("Espaço")});
  par->setCurrentIndex(static_cast<int>(c.paridade));
  auto* fl = new QComboBox(&d);
  fl->setObjectName(QStringLiteral("cbControleFluxo"));
  fl->addItems({QStringLiteral("Nenhum"), QStringLiteral("Hardware"), QStringLiteral("Software")});
  fl->setCurrentIndex(static_cast<int>(c.controleFluxo));
  form->addRow(QStringLiteral("Porta"), porta);
  form->addRow(QStringLiteral("Bits por segundo"), velocidade);
  form->addRow(QStringLiteral("Bits de dados"), dados);
  form->addRow(QStringLiteral("Bits de parada"), parada);
  form->addRow(QStringLiteral("Paridade"), par);
  form->addRow(QStringLiteral("Controle de fluxo"), fl);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(botoes);
  // Nothing has been written to `c` up to here, so a cancelled dialog leaves the caller's settings
  // as they were.
  if (d.exec() != QDialog::Accepted) return false;
  c.porta = porta->text().trimmed();
  c.velocidade = velocidade->currentData().toInt();
  c.bitsDados = dados->currentData().toInt();
  c.bitsParada = static_cast<BitsParadaSerial>(parada->currentIndex());
  c.paridade = static_cast<ParidadeSerial>(par->currentIndex());
  c.controleFluxo = static_cast<ControleFluxoSerial>(fl->currentIndex());
  return true;
}

}  // namespace

LeitorCodigoBarras::LeitorCodigoBarras(data::Session& sessao, QObject* parent)
    : QObject(parent), sessao_(sessao) {
  // The query and the port are children of this object and are reused at each opening; the
  // parameters are bound anew each time. sessao_ is a reference, so the session must outlive this
  // object.
  Q_ParametroPerifericos = new data::Query(sessao_, this);
  Q_ParametroPerifericos->setObjectName(QStringLiteral("Q_ParametroPerifericos"));
  Q_ParametroPerifericos->setSql(
      QStringLiteral("SELECT /*PRG #6018 */ * FROM zorva_pcp.parametro_balanca\n"
                     "WHERE codigo_empresa = :codigo_empresa\n"
                     "  AND estacao = :estacao"));
  ComPortLeitor = new QSerialPort(this);
  ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
  connect(ComPortLeitor, &QSerialPort::readyRead, this, &LeitorCodigoBarras::chegaramDados);
  // A reader unplugged while open: the port closes and the lights go off.
  connect(ComPortLeitor, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // The isOpen() test limits this to a port in use: a resource error raised while opening fails
    // leaves fecha() uncalled, and abre() reports it through its return value.
    if (e == QSerialPort::ResourceError && ComPortLeitor->isOpen()) fecha();
  });
}

LeitorCodigoBarras::~LeitorCodigoBarras() {
  // Closes the port directly instead of through fecha(), so destruction neither writes to the
  // context's screen nor emits conexaoMudou.
  if (ComPortLeitor->isOpen()) ComPortLeitor->close();
}

const QList<LeitorCodigoBarras::Luz>& LeitorCodigoBarras::luzes() {
  // An empty second name marks a light without a label, and atualizaRotulos skips it. The pointers
  // are to literals, so they stay valid for the whole run.
  static const QList<Luz> l = {
      {"ComLed1", "lblCodBarBrd"},
      {"ComLed2", "lblCodBarHSBC"},
      {"ComLed3", "lblCodBarBrasil"},
      {"ComLed4", "lblCodBarraReal"},
      {"ComLed5", "lblCodBarraUnb"},
      {"ComLed6", "lblCodBarraCtb"},
      {"ComLed7", "lblCodBarraItau"},
      {"ComLed8", "lblCodBarraSantander"},
      {"ComLedSicoob", "LblCodBarSicoob"},
      {"ComLedCtoSicoob", "LblCodBarCtoSicoob"},
      {"ComLed9", ""},
      {"ComLed10", ""},
      {"ComLed11", ""},
      {"ComLed12", ""},
      {"ComLed13", ""},
      {"ComLed14", ""},
  };
  return l;
}

bool LeitorCodigoBarras::aberto() const { return ComPortLeitor->isOpen(); }

// Worked out from config_ at each call, not read from the port; abre() passes this same text to
// setPortName.
QString LeitorCodigoBarras::dispositivo() const { return titulos::DispositivoPorta(config_.porta); }

void LeitorCodigoBarras::AbreLeitorCodBar() {
  AbreLeitorCodBar(static_cast<int>(EmpresaAtual()), NomeEstacao());
}

void LeitorCodigoBarras::AbreLeitorCodBar(int empresa, const QString& estacao) {
  if (ComPortLeitor->isOpen()) fecha();
  try {
    Q_ParametroPerifericos->close();
    Q_ParametroPerifericos->paramByName(QStringLiteral("codigo_empresa")).setAsInteger(empresa);
    // The comparison uses the upper-case name, so "caixa01" looks for the row of "CAIXA01".
    Q_ParametroPerifericos->paramByName(QStringLiteral("estacao")).setAsString(estacao.toUpper());
    Q_ParametroPerifericos->open();
    if (Q_ParametroPerifericos->isEmpty()) return;
    // A column the result lacks gives an invalid QVariant instead of stopping the whole
    // configuration.
    auto valor = [this](const char* coluna) {
      data::Field* f = Q_ParametroPerifericos->findField(QString::fromLatin1(coluna));
      return f ? f->value() : QVariant();
    };
    titulos::ParametrosLeitor p;
    p.porta = valor("porta_leitor");
    p.bitsSegundos = valor("bits_segundos_leitor");
    p.bitsDados = valor("bits_dados_leitor");
    p.bitsParada = valor("bits_parada_leitor");
    p.paridade = valor("paridade_leitor");
    p.controleFluxo = valor("controle_fluxo_leitor");
    // The current config_ is the starting point and the row's values are applied to it. With no
    // row the function has already returned, so config_ keeps its previous content.
    config_ = titulos::AplicaParametrosLeitor(config_, p);
  } catch (const std::exception&) {
    mostraFalha();
    return;
  }
  // The port may have been closed already, in which case fecha() did not run above; bytes left
  // from an earlier connection must not become the start of the first new reading.
  ComDataPacketLeitor = titulos::SeparadorLeituras();
  if (!abre()) mostraFalha();
}

// True means the port is open, the labels are written and conexaoMudou(true) was emitted. On false
// the port is closed and neither has happened. The caller decides whether to show a message.
bool LeitorCodigoBarras::abre() {
  if (!titulos::LimiteLinuxLeitor(config_).isEmpty()) return false;
  ComPortLeitor->setPortName(dispositivo());
  if (!ComPortLeitor->open(QIODevice::ReadWrite)) return false;
  // The port is already open, so each setter acts on the device and its result tells whether the
  // setting was taken. The chain stops at the first refusal, and the port is closed rather than
  // left half configured.
  const bool ok =
      ComPortLeitor->setBaudRate(config_.velocidade) &&
      ComPortLeitor->setDataBits(static_cast<QSerialPort::DataBits>(config_.bitsDados)) &&
      ComPortLeitor->setStopBits(bitsParada(config_.bitsParada)) &&
      ComPortLeitor->setParity(paridade(config_.paridade)) &&
      ComPortLeitor->setFlowControl(fluxo(config_.controleFluxo));
  if (!ok) {
    ComPortLeitor->close();
    return false;
  }
  // The reader takes no data-terminal-ready signal; a line without modem signals (a
  // pseudo-terminal, some adapters) refuses to set it, which does not matter.
  if (config_.controleFluxo == ControleFluxoSerial::Hardware)
    ComPortLeitor->setDataTerminalReady(false);
  // Drops the error that a refused setDataTerminalReady may have left, so error() does not report
  // it on a working port.
  ComPortLeitor->clearError();
  atualizaRotulos(true);
  emit conexaoMudou(true);
  return true;
}

// Closes before notifying, so whoever receives conexaoMudou(false) finds aberto() already false.
// The new separator discards a reading that was cut off midway.
void LeitorCodigoBarras::fecha() {
  ComPortLeitor->close();
  ComDataPacketLeitor = titulos::SeparadorLeituras();
  atualizaRotulos(false);
  emit conexaoMudou(false);
}

void LeitorCodigoBarras::B_LeitorClick(QWidget* pai) {
  if (ComPortLeitor->isOpen()) fecha();
  // The dialog edits a copy. Cancelling keeps config_, yet the port is still opened below, with
  // the old settings.
  ConfigLeitorSerial c = config_;
  if (editaConfig(pai, c)) config_ = c;
  // The modal dialog runs its own event loop, so the port's state is asked again instead of
  // assumed.
  if (!ComPortLeitor->isOpen()) abre();
}

void LeitorCodigoBarras::chegaramDados() {
  // Serial data comes in arbitrary pieces: one readyRead may hold part of a reading or several, so
  // the returned list can be empty or have more than one entry.
  const QStringList leituras = ComDataPacketLeitor.recebe(ComPortLeitor->readAll());
  for (const QString& l : leituras) ComDataPacketLeitorPacket(l);
}

void LeitorCodigoBarras::ComDataPacketLeitorPacket(const QString& texto) {
  const QString leitura = texto.trimmed();
  if (!contexto_ || !contexto_->registro || !contexto_->registro->active()) return;
  data::DataSet& r = *contexto_->registro;
  data::Field* banco = r.findField(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
  data::Field* modalidade = r.findField(QStringLiteral("MODALIDADE_PAGAMENTO"));
  // A missing or null bank is passed as 0 and a missing modality as empty text, so the rule
  // decides these cases too; no destination leads to the message below.
  const std::optional<QString> destino = titulos::EditDestinoLeitura(
      banco && !banco->isNull() ? static_cast<int>(banco->asInteger()) : 0,
      modalidade ? modalidade->asString() : QString(), contexto_->leiaute_pagfor);
  if (!destino) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {}, titulos::MsgLeitorSemBanco);
    return;
  }
  if (contexto_->tela) contexto_->tela->setTexto(*destino, leitura);
}

void LeitorCodigoBarras::atualizaRotulos(bool aberta) {
  // The port can work without a screen: opening and closing go on, just without labels.
  if (!contexto_ || !contexto_->tela) return;
  for (const Luz& l : luzes())
    if (*l.rotulo)
      contexto_->tela->setLegenda(
          QString::fromLatin1(l.rotulo),
          aberta ? titulos::TextoLeitorAtivado : titulos::TextoLeitorDesativado);
}

}  // namespace modalidade
