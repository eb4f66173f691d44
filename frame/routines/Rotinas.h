// Rotinas: class-less utility routines shared by the module's windows.
//
// Texts: padding and trimming ("blank" is the space character only).
// Numbers: a digits-only format and a tolerant text-to-number conversion.
// Check digits: modulo 10 and 11 as used by Brazilian bank documents, and the
// checks of the FEBRABAN 44-digit bar code and 47-digit typeable line.
// Digests and encoders: SHA-1 (FIPS 180) with an incremental context, hex,
// 6-bit and URL encodings.
//
// None of these routines throws: input that cannot be read answers the
// routine's "invalid" value (false, an empty text, -1 or the given default).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------
// Texts

// `caractere` repeated `quantidade` times; empty when the count is 0 or less.
QString RepeteCaractere(QChar caractere, int quantidade);

QString RemoveBrancosDireita(const QString& texto);
QString RemoveBrancosEsquerda(const QString& texto);
// Trailing, then leading blanks removed.
QString RemoveBrancos(const QString& texto);

// Blanks to the left: (largura - length of the text as given) blanks, then the
// trimmed text. The fill count uses the untrimmed length, so a text with
// surrounding blanks comes out shorter than `largura`.
QString PreencheEsquerda(const QString& texto, int largura);
// The same with "0" as the fill character.
QString PreencheZerosEsquerda(const QString& texto, int largura);

// Copy of `texto` with `quantidade` characters deleted from `posicao` (1-based).
// Positions outside the text, or a count of 0 or less, change nothing.
QString RemoveTrecho(const QString& texto, int posicao, int quantidade);

struct TDataHoraDecomposta {
  quint16 Ano = 0;
  quint16 Mes = 0;
  quint16 Dia = 0;
  quint16 Hora = 0;
  quint16 Minuto = 0;
  quint16 Segundo = 0;
  quint16 Milissegundo = 0;
  friend bool operator==(const TDataHoraDecomposta&, const TDataHoraDecomposta&) = default;
};
// Year, month, day, hour, minute, second, millisecond of the local date-time.
// An invalid date-time gives all zeros.
TDataHoraDecomposta DecompoeDataHora(const QDateTime& dataHora);

// The digits of the text as a number of at least 15 digits with leading zeros;
// "000000000000000" when there are none. More than 15 digits are kept; past 15
// significant digits the value is that of the nearest double.
QString SomenteNumeros15(const QString& texto);

// Reads a number written with "," as decimal separator and "." as thousands
// separator, whatever the locale: every "." is dropped, then "," is the decimal
// point. Blanks around the number and a leading sign are allowed. Anything else
// (letters, an exponent, digits of other scripts, an empty text, an infinite or
// undefined value) answers `padrao`.
double TextoParaFloat(const QString& texto, double padrao);

// Full path of the shared library (or program) that holds this code, not that
// of the host program that loaded it. Empty when it cannot be found.
QString CaminhoModulo();

// ---------------------------------------------------------------------------
// Check digits and bank documents

// Modulo 11 over `digitos`, weighted from the rightmost digit leftwards with
// 2, 3, ..., pesoMaximo, 2, 3, ... With `restoBruto` the answer is the text of
// the weighted sum modulo 11; otherwise 11 - r when r > 1, else "0".
// Empty when the text holds anything other than digits.
QString DigitoModulo11(const QString& digitos, int pesoMaximo, bool restoBruto);

// Check digit of a number of at most 7 digits, zero-padded to 7 and weighted
// 2, 7, 6, 5, 4, 3, 2 from the left: 0 when r is 0 or 1, else 11 - r.
// Empty for a longer text or one that is not all digits.
QString DigitoVerificador7(const QString& numero);

// Modulo 10 (weights 2, 1, ..., two-digit products reduced to the sum of their
// digits) or modulo 11 (weights 2..9) over the digits of `digitos`, from the
// right; characters that are not digits are skipped. The digit is 0 when the
// remainder is 0; 10 - r for modulo 10; 0 when r is 1, else 11 - r, for
// modulo 11. -1 for any other modulus.
int CalculaDigitoModulo(const QString& digitos, int modulo);

// FEBRABAN bar code: position 5 is the modulo 11 check digit of the other 43
// positions (weights 2..9 from position 44 leftwards; 1 when r is 0, 1 or 10,
// else 11 - r). False for a text that is not exactly 44 characters long or that
// holds a character that is not a digit.
bool ValidaCodigoBarras(const QString& codigo);

// FEBRABAN typeable line: the modulo 10 digits of its three fields (positions
// 1-9 against 10, 11-20 against 21, 22-31 against 32). Positions 33 to 47 (the
// general check digit, due-date factor and amount) are not examined. False for a
// text that is not exactly 47 characters long or that holds a character that is not
// a digit in positions 1 to 32.
bool ValidaLinhaDigitavel(const QString& linha);

// CPF and CNPJ check digits, the one check of every CPF and CNPJ the module reads.
// A CPF is 11 digits ('0'..'9'). A CNPJ is 14 positions: the first twelve digits or
// capital letters 'A'..'Z' (the alphanumeric CNPJ the tax authority issues since July
// 2026), the last two digits. Every position counts as its character code less 48
// ('0' is 0, 'A' 17, 'Z' 42); each check digit is the modulo 11 of the positions before
// it, weighted 2..9 from the right: 0 when the remainder is below 2, else 11 - r.
// The separators of the usual masks ('.', '/', '-') are skipped; any other character
// (a blank, a small letter, a digit of another script) makes the number invalid, as
// does a number made of one repeated character.
bool CpfValido(const QString& cpf);
bool CnpjValido(const QString& cnpj);
// A CPF or CNPJ as it is shown: "529.982.247-25", "11.222.333/0001-81",
// "12.ABC.345/01DE-35". A text that is neither 11 digits nor 14 positions of a CNPJ is
// shown as it is.
QString FormataCpfCnpj(const QString& numero);

// ---------------------------------------------------------------------------
// SHA-1 (FIPS 180)

using TSHA1Digest = std::array<quint8, 20>;

struct TSHA1Contexto {
  quint32 Estado[5];
  quint32 ContagemAlta;   // message length in bits, high word
  quint32 ContagemBaixa;  // message length in bits, low word
  quint8 Buffer[64];
  quint32 Pendentes;  // bytes waiting in Buffer
};

void SHA1Inicia(TSHA1Contexto& contexto);
void SHA1Atualiza(TSHA1Contexto& contexto, const void* dados, qsizetype quantidade);
void SHA1Atualiza(TSHA1Contexto& contexto, const QByteArray& dados);
// Pads, writes the digest and clears the context.
void SHA1Finaliza(TSHA1Contexto& contexto, TSHA1Digest& digest);

// Digest of the first n bytes of the text's UTF-16LE image, n being the number
// of characters: "abc" digests the bytes 61 00 62. Other systems that check
// these hashes compute them the same way, so this must not be "fixed".
void SHA1Texto(const QString& texto, TSHA1Digest& digest);

// 40 lower-case hexadecimal characters, high nibble first.
QString DigestParaHex(const TSHA1Digest& digest);

// Packs the character codes (8 bits each) into 6-bit groups over the alphabet
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/"; leftover
// bits are shifted left to fill the last group; no padding. Empty when a
// character has a code of 256 or more.
QString Codifica6Bits(const QString& texto);

// Form/URL encoding: letters, digits and ! $ ' ( ) * - . @ _ are kept, a blank
// becomes "+", every other character is written as its UTF-8 bytes, "%XX" each.
QString CodificaURL(const QString& texto);
