/*
 * Handles PIX keys in two stages that share one length limit per key type. While typing, each key
 * goes through a filter that may reject it or rewrite the text first, and then the length limit
 * applies. When the whole key is checked, the result is either a normalised key or an empty key
 * with a message. Nothing is kept between calls, so the caller passes the item and text each time.
 */
#include "payment_modality/rules/ChavePix.h"

#include <QRegularExpression>

#include <algorithm>

#include "frame/routines/Rotinas.h"

namespace titulos {

namespace {

constexpr QChar Backspace(8);

// ASCII only: QChar::isDigit would also accept digits of other scripts.
bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool ehLetra(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

}  // namespace

QString CodigoTipoChavePix(TipoChavePix tipo) {
  for (const auto& d : TiposChavePix)
    if (d.tipo == tipo) return QString::fromLatin1(d.codigo);
  return {};
}

// The match is exact, so "1" does not find "01".
std::optional<TipoChavePix> TipoChavePixDoCodigo(const QString& codigo) {
  for (const auto& d : TiposChavePix)
    if (codigo == QLatin1String(d.codigo)) return d.tipo;
  return std::nullopt;
}

// These limits repeat tamanhoMaximo of TiposChavePix without reading it; change both together.
int TamanhoMaximoChavePix(int item) {
  switch (item) {
    case 0:
    case 2:
      return 14;
    case 1:
      return 77;
    default:
      return 36;
  }
}

TeclaChavePix FiltraTeclaChavePix(int item, const QString& texto, QChar tecla) {
  TeclaChavePix r;
  // A CPF/CNPJ key may be an alphanumeric CNPJ: letters in its first twelve positions
  // (upper case when the key is left).
  const bool letraCnpj = item == 2 && ehLetra(tecla) && texto.size() < 12;
  if ((item == 0 || item == 2) && !ehDigito(tecla) && tecla != Backspace && !letraCnpj) {
    r.aceita = false;
    return r;
  }
  // With "5" in the edit, typing "1" gives "+5551": the prefix goes in before the new digit is
  // appended.
  if (item == 0 && texto.size() == 1 && ehDigito(texto.at(0)))
    r.textoAntes = QStringLiteral("+55") + texto;
  return r;
}

QString DigitaChavePix(int item, const QString& texto, QChar tecla) {
  const TeclaChavePix f = FiltraTeclaChavePix(item, texto, tecla);
  if (!f.aceita) return texto;
  QString novo = f.textoAntes.value_or(texto);
  if (tecla == Backspace) {
    novo.chop(1);
    return novo;
  }
  // Measured after the prefix is added, so "+55" uses three of the telephone's 14 characters.
  if (novo.size() >= TamanhoMaximoChavePix(item)) return novo;
  return novo + tecla;
}

SaidaChavePix ConfereChavePix(int item, const QString& chave) {
  const QString aparada = chave.trimmed();
  if (aparada.isEmpty()) return {chave.toUpper(), {}};
  const auto tamanho = [&] { return MsgChaveTamanho.arg(TamanhoMaximoChavePix(item)); };
  // Other_Format catches invisible characters such as a zero-width space, which trimmed() leaves
  // in place.
  const bool controle = std::any_of(aparada.cbegin(), aparada.cend(), [](QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
  });
  if (item == 1) {
    const bool branco =
        std::any_of(aparada.cbegin(), aparada.cend(), [](QChar c) { return c.isSpace(); });
    if (!aparada.contains(QLatin1Char('@')) || branco || controle) return {{}, MsgChaveEmail};
  }
  if (controle) return {{}, MsgChaveCaractere};
  // Must come before the length check below: a masked CNPJ has 18 characters but only 14 once
  // stripped.
  if (item == 2) {
    // The key typed with its mask is the same key: only its digits (and letters) count.
    QString numero = aparada.toUpper();
    numero.remove(QRegularExpression(QStringLiteral("[./\\-\\s]")));
    if (numero.size() != 11 && numero.size() != 14) return {{}, MsgChaveCpfCnpjTamanho};
    if (numero.size() == 11 ? !::CpfValido(numero) : !::CnpjValido(numero))
      return {{}, MsgChaveCpfCnpjDigito};
    return {numero, {}};
  }
  if (aparada.size() > TamanhoMaximoChavePix(item)) return {{}, tamanho()};
  if (item == 0) {
    const QStringView digitos = QStringView(aparada).mid(aparada.startsWith(u'+') ? 1 : 0);
    // all_of is true for an empty range, so a lone "+" needs the isEmpty test to be refused.
    if (digitos.isEmpty() || !std::all_of(digitos.cbegin(), digitos.cend(), ehDigito))
      return {{}, MsgChaveCaractere};
  }
  return {chave.toUpper(), {}};
}

bool DadosBancariosEditaveisPix(int item, bool grupoHabilitado) {
  return !grupoHabilitado || item < 0 || item == int(TipoChavePix::DadosBancarios);
}

}  // namespace titulos
