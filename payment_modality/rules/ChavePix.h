// PIX keys of a payment-modality record: the key types with their stored codes, the
// typing filter of the key edit and the check made when the key is left.
#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace titulos {

// The items of the key-type group, in their order; DadosBancarios only on Banrisul's.
enum class TipoChavePix { Telefone = 0, Email = 1, CpfCnpj = 2, Aleatoria = 3, DadosBancarios = 4 };

struct DescricaoTipoChavePix {
  TipoChavePix tipo;
  const char16_t* legenda;
  const char* codigo;  // TIPO_CHAVE
  int tamanhoMaximo;
  bool somenteDigitos;
};

inline constexpr DescricaoTipoChavePix TiposChavePix[] = {
    {TipoChavePix::Telefone, u"Telefone", "01", 14, true},
    {TipoChavePix::Email, u"E-mail", "02", 77, false},
    {TipoChavePix::CpfCnpj, u"CPF/CNPJ", "03", 14, true},
    {TipoChavePix::Aleatoria, u"Chave Aleatória", "04", 36, false},
    {TipoChavePix::DadosBancarios, u"Dados Bancários", "05", 36, false},
};

inline const QString MsgChaveEmail =
    QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.");
inline const QString MsgChaveCpfCnpjTamanho =
    QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.");
inline const QString MsgChaveCpfCnpjDigito =
    QStringLiteral("Tipo Chave CPF/CNPJ com dígito verificador inválido!\r\nFavor verificar.");
// %1: the most characters the key type takes.
inline const QString MsgChaveTamanho = QStringLiteral(
    "A chave PIX pode conter no máximo %1 caracteres para este tipo de chave!\r\nFavor "
    "verificar.");
inline const QString MsgChaveCaractere = QStringLiteral(
    "A chave PIX contém caracteres que este tipo de chave não aceita!\r\nFavor verificar.");

// The stored code of a type ("01".."05") and back; nothing for an unknown code.
QString CodigoTipoChavePix(TipoChavePix tipo);
std::optional<TipoChavePix> TipoChavePixDoCodigo(const QString& codigo);

// The key edit's maximum length for a group item (-1 or any other item: 36).
int TamanhoMaximoChavePix(int item);

// What a key typed into the key edit does, `texto` being the edit's text before it.
struct TeclaChavePix {
  bool aceita = true;                 // false: the key is discarded
  std::optional<QString> textoAntes;  // set: the text becomes this first ("+55" prefix)
};
// Telephone and CPF/CNPJ take digits and backspace only, CPF/CNPJ also a letter while
// the key holds fewer than twelve characters (an alphanumeric CNPJ). On a telephone key whose text
// is one digit, the next key first turns the text into "+55" and that digit.
TeclaChavePix FiltraTeclaChavePix(int item, const QString& texto, QChar tecla);

// The text after one key typed at the end of `texto`, with the filter, the prefix and
// the maximum length (backspace removes the last character).
QString DigitaChavePix(int item, const QString& texto, QChar tecla);

// The check when the key is left, and again before the record is saved: what the key
// edit would not let be typed is refused too, so that a pasted key meets the same rules.
// An empty key passes. Any key longer than its type's maximum length, or holding a line
// break or another control character, is refused; an e-mail must contain "@" and no
// blank; a telephone is digits after an optional "+". A CPF/CNPJ is taken without its
// mask and blanks ("123.456.789-09" is the CPF 12345678909) and must then be 11 or 14 characters
// long with valid check digits. Otherwise the key is kept, in upper case as the payment
// files carry it (a CPF/CNPJ as its digits).
struct SaidaChavePix {
  QString chave;
  QString mensagem;
  bool valido() const { return mensagem.isEmpty(); }
};
SaidaChavePix ConfereChavePix(int item, const QString& chave);

// Banrisul's key-type group: the favoured party's bank data can be typed (and the bank
// looked up) with "Dados Bancários" chosen, with no item chosen (-1) or when the group is
// disabled; a key type 0 to 3 locks them.
bool DadosBancariosEditaveisPix(int item, bool grupoHabilitado);

}  // namespace titulos
