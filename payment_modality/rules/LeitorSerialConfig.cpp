/*
 * Turns a stored settings row into serial-port settings and handles what the reader sends.
 * AplicaParametrosLeitor lays the row over the current settings, LimiteLinuxLeitor and
 * DispositivoPorta relate the result to a Linux serial port, SeparadorLeituras gathers bytes until
 * a reading is complete, and EditDestinoLeitura names the edit it goes to. Only SeparadorLeituras
 * keeps state between calls, so each port needs an instance of its own.
 */
#include "payment_modality/rules/LeitorSerialConfig.h"

#include <algorithm>
#include <cmath>

namespace titulos {

namespace {

// Reads a whole number through the variant's text, so the text "9600" and the number 9600.0 both
// give 9600. Null, text that is not a number and fractions such as 7.5 give nothing, which lets
// the caller keep its current setting.
std::optional<int> inteiro(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toString().trimmed().toDouble(&ok);
  if (!ok || d != std::floor(d)) return std::nullopt;
  return int(d);
}

}  // namespace

ConfigLeitorSerial AplicaParametrosLeitor(ConfigLeitorSerial atual, const ParametrosLeitor& p) {
  // Unlike the rate and the data bits, the port is replaced in every case: a null column gives an
  // empty name.
  atual.porta = p.porta.toString();

  if (const auto v = inteiro(p.bitsSegundos);
      v && std::ranges::find(VelocidadesLeitor, *v) != std::end(VelocidadesLeitor))
    atual.velocidade = *v;
  if (const auto v = inteiro(p.bitsDados); v && *v >= 5 && *v <= 8) atual.bitsDados = *v;

  bool ok = false;
  // Both 1.0 and 1.5 have exact binary forms, so comparing them with == is reliable. A null column
  // leaves ok false and ends as two stop bits.
  const double parada = p.bitsParada.isNull() ? 0 : p.bitsParada.toString().toDouble(&ok);
  atual.bitsParada = ok && parada == 1.0   ? BitsParadaSerial::Um
                     : ok && parada == 1.5 ? BitsParadaSerial::UmEMeio
                                           : BitsParadaSerial::Dois;

  const QString paridade = p.paridade.toString();
  atual.paridade = paridade == QLatin1String("Nenhum")   ? ParidadeSerial::Nenhuma
                   : paridade == QLatin1String("Par")    ? ParidadeSerial::Par
                   : paridade == QStringLiteral("Ímpar") ? ParidadeSerial::Impar
                   : paridade == QLatin1String("Marca")  ? ParidadeSerial::Marca
                                                         : ParidadeSerial::Espaco;

  const QString fluxo = p.controleFluxo.toString();
  if (fluxo == QLatin1String("Nenhum"))
    atual.controleFluxo = ControleFluxoSerial::Nenhum;
  else if (fluxo == QLatin1String("Hardware"))
    atual.controleFluxo = ControleFluxoSerial::Hardware;
  else if (fluxo == QLatin1String("Software"))
    atual.controleFluxo = ControleFluxoSerial::Software;
  return atual;
}

QString LimiteLinuxLeitor(const ConfigLeitorSerial& config) {
  if (config.bitsParada == BitsParadaSerial::UmEMeio)
    return QStringLiteral("1,5 bit de parada não é possível nesta estação.");
  return {};
}

QString DispositivoPorta(const QString& porta) {
  const QString nome = porta.trimmed();
  if (nome.startsWith(QLatin1Char('/'))) return nome;
  if (nome.size() > 3 && nome.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
    bool ok = false;
    const int n = nome.mid(3).toInt(&ok);
    // COM1 gives /dev/ttyS0, since Linux counts these ports from 0. COM0 fails the test and falls
    // through to the general rule, which gives /dev/COM0.
    if (ok && n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
  }
  if (nome.isEmpty()) return {};
  return QStringLiteral("/dev/") + nome;
}

QStringList SeparadorLeituras::recebe(const QByteArray& dados) {
  pendente_ += dados;
  QStringList leituras;
  qsizetype fim;
  // One call can complete several readings or none. The search runs over the joined buffer, so a
  // CR that ends one delivery and the LF that starts the next still make one line end.
  while ((fim = pendente_.indexOf("\r\n")) >= 0) {
    leituras << QString::fromLatin1(pendente_.left(fim)).trimmed();
    pendente_.remove(0, fim + 2);
  }
  return leituras;
}

std::optional<QString> EditDestinoLeitura(int banco, const QString& modalidade,
                                          const QString& leiautePagfor) {
  // Modality 11 picks the first name of each pair given to par, any other modality the second.
  // Banks with a single name ignore the modality.
  const bool arrecadacao = modalidade == QLatin1String("11");
  const auto par = [&](const char* contas, const char* outras) {
    return QString::fromLatin1(arrecadacao ? contas : outras);
  };
  switch (banco) {
    case 1:
      return QStringLiteral("edtCodBarBB");
    case 33:
      return par("edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander");
    case 41:
      return par("EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT");
    case 237:
      // The layout text is compared exactly; with any other layout, bank 237 has one edit for all
      // modalities.
      if (leiautePagfor == QLatin1String("CNAB 240"))
        return par("edtCodBarraBradescoCtaTriComCodigoBarra", "edtCodBarBradesco");
      return QStringLiteral("ed_Codigo_Barra");
    case 341:
      return QStringLiteral("edtCodBarItau");
    case 356:
      return QStringLiteral("edtCodBarReal");
    case 399:
      return QStringLiteral("edtCodBarHSBC");
    case 409:
      return QStringLiteral("edtCodBarUnb");
    case 637:
      return par("EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT");
    case 745:
      return QStringLiteral("edtCodBarCtb");
    case 756:
      return par("EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob");
    default:
      return std::nullopt;
  }
}

}  // namespace titulos
