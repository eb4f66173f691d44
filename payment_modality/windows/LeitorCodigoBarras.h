// The workstation's serial bar-code reader of the payment-modality editor: opens the
// port with the settings stored for the company and workstation, cuts what it delivers
// into readings and puts each one into the entry edit of the record's paying bank and
// modality. A reader that is not configured is simply off; one that cannot be opened
// gives a message and the editor goes on without it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "payment_modality/rules/LeitorSerialConfig.h"

class QSerialPort;
class QWidget;

namespace data {
class Query;
class Session;
}  // namespace data

namespace modalidade {

struct ContextoModalidade;

class LeitorCodigoBarras : public QObject {
  Q_OBJECT
 public:
  // `sessao`: where the workstation's settings are read (the shared session).
  explicit LeitorCodigoBarras(data::Session& sessao, QObject* parent = nullptr);
  ~LeitorCodigoBarras() override;

  // Where readings go: the editor's controls and record. Null: readings are dropped.
  void setContexto(ContextoModalidade* contexto) { contexto_ = contexto; }

  // Closes the port, applies the settings of the current company and this workstation
  // (none stored: the port stays closed, no message) and opens it. Any failure shows
  // the reader's error message; the port stays closed.
  void AbreLeitorCodBar();
  // The same for a given company and workstation name (the workstation in upper case).
  void AbreLeitorCodBar(int empresa, const QString& estacao);

  // "&Leitor": closes the port, shows the settings dialog, opens the port again when it
  // is closed. Nothing is stored; errors are ignored.
  void B_LeitorClick(QWidget* pai);

  // One reading: trimmed, it replaces the text of the paying bank's entry edit. No
  // record: nothing; a bank without an entry edit: the no-bank message.
  void ComDataPacketLeitorPacket(const QString& texto);

  bool aberto() const;
  const titulos::ConfigLeitorSerial& config() const { return config_; }
  void setConfig(const titulos::ConfigLeitorSerial& c) { config_ = c; }
  // The device the port was (or would be) opened on.
  QString dispositivo() const;

  // The editor's reader lights and the labels their state writes (a light without a
  // label has an empty one).
  struct Luz {
    const char* led;
    const char* rotulo;
  };
  static const QList<Luz>& luzes();

 signals:
  // The port was opened or closed: the lights follow it.
  void conexaoMudou(bool aberta);

 private:
  bool abre();
  void fecha();
  void chegaramDados();
  void atualizaRotulos(bool aberta);

  data::Session& sessao_;
  data::Query* Q_ParametroPerifericos = nullptr;
  QSerialPort* ComPortLeitor = nullptr;
  titulos::ConfigLeitorSerial config_;
  titulos::SeparadorLeituras ComDataPacketLeitor;
  ContextoModalidade* contexto_ = nullptr;
};

}  // namespace modalidade
