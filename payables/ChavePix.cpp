/*
 * Filters what is typed into a Pix key, checks the finished key, and maps key types to and from
 * their codes, mostly by the item index of the chosen type. DigitaChavePix applies the verdict of
 * FiltraTeclaChavePix to the text. ConfereChavePix judges the whole key, using the check-digit
 * functions for item 2. Nothing here keeps state between calls.
 */
#include "payables/ChavePix.h"

namespace titulos {

namespace {

constexpr QChar Backspace(8);

bool ehDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool somenteDigitos(const QString& texto) {
  for (const QChar c : texto)
    if (!ehDigito(c)) return false;
  return true;
}

// Needs a non-empty text, which the callers ensure by testing the length first. Without this test
// 11111111111 would pass, because its check digits do match.
bool digitoRepetido(const QString& texto) { return texto.count(texto.at(0)) == texto.size(); }

// Modulo 11 over the digits with the weights given, left to right: 0 when the remainder
// is below 2, else 11 - r.
int digitoPesos(const QString& digitos, const int* pesos, int n) {
  int soma = 0;
  for (int i = 0; i < n; ++i) soma += digitos.at(i).digitValue() * pesos[i];
  // For 111444777 with weights 10 down to 2 the sum is 162, the remainder 8 and the digit 3.
  const int resto = soma % 11;
  return resto < 2 ? 0 : 11 - resto;
}

}  // namespace

QString CodigoTipoChavePix(TipoChavePix tipo) {
  for (const auto& d : TiposChavePix)
    if (d.tipo == tipo) return QString::fromLatin1(d.codigo);
  return {};
}

std::optional<TipoChavePix> TipoChavePixDoCodigo(const QString& codigo) {
  for (const auto& d : TiposChavePix)
    if (codigo == QLatin1String(d.codigo)) return d.tipo;
  return std::nullopt;
}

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
  if ((item == 0 || item == 2) && !ehDigito(tecla) && tecla != Backspace) {
    r.aceita = false;
    return r;
  }
  // With "9" already typed, the next key finds it turned into "+559"; the limit of 14 then holds
  // the prefix and 11 digits.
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
  if (novo.size() >= TamanhoMaximoChavePix(item)) return novo;
  return novo + tecla;
}

SaidaChavePix ConfereChavePix(int item, const QString& chave) {
  const QString aparada = chave.trimmed();
  // Blank keys pass: both checks apply to non-empty text only.
  if (item == 1 && !aparada.isEmpty() && !aparada.contains(QLatin1Char('@')))
    return {{}, MsgChaveEmail};
  if (item == 2 && !aparada.isEmpty()) {
    // Other lengths stop here, so the next test can read 11 as CPF and the rest as CNPJ.
    if (aparada.size() != 11 && aparada.size() != 14) return {{}, MsgChaveCpfCnpjTamanho};
    if (aparada.size() == 11 ? !CpfValido(aparada) : !CnpjValido(aparada))
      return {{}, MsgChaveCpfCnpjDigito};
  }
  return {chave.toUpper(), {}};
}

bool DadosBancariosEditaveisPix(int item, bool grupoHabilitado) {
  return !grupoHabilitado || item < 0 || item == int(TipoChavePix::DadosBancarios);
}

bool CpfValido(const QString& cpf) {
  if (cpf.size() != 11 || !somenteDigitos(cpf) || digitoRepetido(cpf)) return false;
  static constexpr int pesos1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int pesos2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
  // The second digit's sum includes the first check digit, hence ten digits.
  return digitoPesos(cpf, pesos1, 9) == cpf.at(9).digitValue() &&
         digitoPesos(cpf, pesos2, 10) == cpf.at(10).digitValue();
}

bool CnpjValido(const QString& cnpj) {
  if (cnpj.size() != 14 || !somenteDigitos(cnpj) || digitoRepetido(cnpj)) return false;
  static constexpr int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  return digitoPesos(cnpj, pesos1, 12) == cnpj.at(12).digitValue() &&
         digitoPesos(cnpj, pesos2, 13) == cnpj.at(13).digitValue();
}

}  // namespace titulos
