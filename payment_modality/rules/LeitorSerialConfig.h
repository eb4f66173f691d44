// Settings of the workstation's serial bar-code reader: the stored row read into port
// settings, the port name mapped to a Linux device, the readings cut into packets and
// the entry edit each reading goes to.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace titulos {

enum class ParidadeSerial { Nenhuma, Par, Impar, Marca, Espaco };
enum class BitsParadaSerial { Um, UmEMeio, Dois };
enum class ControleFluxoSerial { Nenhum, Hardware, Software };

inline constexpr int VelocidadesLeitor[] = {2400, 4800, 9600, 14400, 19200, 38400};

struct ConfigLeitorSerial {
  QString porta = QStringLiteral("COM2");
  int velocidade = 9600;
  int bitsDados = 8;
  BitsParadaSerial bitsParada = BitsParadaSerial::Um;
  ParidadeSerial paridade = ParidadeSerial::Nenhuma;
  ControleFluxoSerial controleFluxo = ControleFluxoSerial::Hardware;

  friend bool operator==(const ConfigLeitorSerial&, const ConfigLeitorSerial&) = default;
};

// The reader's columns of a workstation's peripheral-settings row.
struct ParametrosLeitor {
  QVariant porta;          // porta_leitor
  QVariant bitsSegundos;   // bits_segundos_leitor
  QVariant bitsDados;      // bits_dados_leitor
  QVariant bitsParada;     // bits_parada_leitor
  QVariant paridade;       // paridade_leitor
  QVariant controleFluxo;  // controle_fluxo_leitor
};

// The row applied over `atual`: a rate or a data-bit count not understood, and a flow
// control text not understood, leave the current setting; stop bits 1 and 1.5 are one
// and one and a half, anything else two; parity "Nenhum", "Par", "Ímpar" and "Marca"
// compared exactly, any other text (or none) is space.
ConfigLeitorSerial AplicaParametrosLeitor(ConfigLeitorSerial atual,
                                          const ParametrosLeitor& parametros);

// Why the port cannot take these settings on Linux (empty: it can): one and a half stop
// bits do not exist in termios.
QString LimiteLinuxLeitor(const ConfigLeitorSerial& config);

// The device of a port name: "COMn" (any case) is /dev/ttyS(n-1); a path is kept; any
// other name is taken under /dev ("ttyUSB0" -> "/dev/ttyUSB0").
QString DispositivoPorta(const QString& porta);

inline const QString MsgFalhaLeitor = QStringLiteral(
    "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no "
    "cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
inline const QString MsgLeitorSemBanco =
    QStringLiteral("Atenção!\rInforme o Banco da Modalidade para Ler o Codbar!");
inline const QString TextoLeitorAtivado = QStringLiteral("Leitor CodBar ativado");
inline const QString TextoLeitorDesativado = QStringLiteral("Leitor CodBar desativado");

// Cuts what the port delivers into readings ended by CR LF, each trimmed. Bytes after
// the last line end wait for the next call.
class SeparadorLeituras {
 public:
  QStringList recebe(const QByteArray& dados);

 private:
  QByteArray pendente_;
};

// The entry edit that a reading replaces, by paying bank, modality and (for 237) the
// bank's remittance layout; nothing for a bank without one (the caller shows
// MsgLeitorSemBanco).
std::optional<QString> EditDestinoLeitura(int bancoModalidade, const QString& modalidade,
                                          const QString& leiautePagfor);

}  // namespace titulos
