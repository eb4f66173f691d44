// The rules of the banks, one unit per bank (qzCob + code), registered by the name
// "TqzBanco" + the three-digit code. A bank is served exactly when its rules are
// registered, and an operation a bank does not publish is an empty member: the core
// (qzCobranca.h) tells "no rules for the bank" and "operation not published" apart and
// raises the message of each.
//
// The operations keep no state: each works from the title or the collection it is given.
// `hoje` is today's date, read by the rules of bank 237 for a correspondent 422.
#pragma once

#include "bank_slips/rules/qzCobranca.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace cnab {
class Gravacao;
}

namespace cobranca {

// A field that a bank's rule fits to a width: longer, it would be cut to its rightmost
// digits. ConferirLarguras refuses such a title.
struct TLimiteCampo {
  QString nome;   // "o nosso número", "a conta", ... as the message names it
  QString valor;  // the title's text
  int largura = 0;
};

struct TqzRegrasBanco {
  QString Codigo;  // "001"

  std::function<QString()> GetNomeBanco;
  // The 25-digit free field of the bar code (positions 20 to 44).
  std::function<QString(const TqzTitulo& ATitulo, const QDate& hoje)> GetCampoLivreCodigoBarra;
  // The check digit of the title's our number (two digits for 021; "P" for 237, 329, 457).
  std::function<QString(const TqzTitulo& ATitulo, const QDate& hoje)> CalcularDigitoNossoNumero;
  // The texts of the slip's agency/beneficiary-code, our-number, wallet, species and
  // bank-use boxes; they arrive with the caller's defaults.
  std::function<void(const TqzTitulo& ATitulo, const QDate& hoje, QString& AAgenciaCodigoCedente,
                     QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento,
                     QString& AUsoBanco)>
      FormatarBoleto;
  // Empties Remessa, fills it with the remittance file of the collection's titles and
  // answers whether the file is complete.
  std::function<bool(TqzCobranca& ACobranca, QStringList& Remessa)> GerarRemessa;
  // Fills the collection's file data and titles from the lines of a return file.
  std::function<bool(TqzCobranca& ACobranca, const QStringList& Retorno)> LerRetorno;
  // Not published operations: the same files as bytes, for the banks that have them. The
  // collection has the remittance's records (Latin-1, CRLF after every record) written
  // into its file as they are made, and hands the reader the return's lines as views into
  // the file's bytes; the files are those of GerarRemessa and LerRetorno, without a text a
  // line.
  std::function<bool(TqzCobranca& ACobranca, cnab::Gravacao& Remessa)> GravarArquivoRemessa;
  std::function<bool(TqzCobranca& ACobranca, const std::vector<QByteArrayView>& Retorno)>
      LerArquivoRetorno;
  // Bank 399 only: the day of the year of a date. Nothing calls it.
  std::function<int(const QDate& DT)> DataJuliano;

  // Not a published operation: the widths the bank's rules fit the title's fields to
  // (ConferirLarguras).
  std::function<std::vector<TLimiteCampo>(const TqzTitulo& ATitulo, const QDate& hoje)>
      LimitesCampos;
  // Nor this: the widths the bank's slip texts (FormatarBoleto) fit the fields to, which
  // the slip checks besides the bar code's (ConferirLarguras with `impressos`).
  std::function<std::vector<TLimiteCampo>(const TqzTitulo& ATitulo, const QDate& hoje)>
      LimitesImpressos;
};

// The rules registered under "TqzBanco" + code (the code as Formatar(code, 3) gives it);
// nullptr when none. The 27 banks are registered at the first look-up, in their order.
const TqzRegrasBanco* ProcurarRegrasBanco(const QString& nomeClasse);
// The rules of a bank code ("1", "001"): ProcurarRegrasBanco("TqzBanco" + F(code, 3)).
const TqzRegrasBanco* RegrasDoBanco(const QString& codigo);
// The registered class names in their order of registration.
QStringList ClassesRegistradas();
// Registers (or replaces) rules under "TqzBanco" + their Codigo; the rules must outlive
// the library (a static object).
void RegistrarRegrasBanco(const TqzRegrasBanco& regras);

// The texts of the remittance operations of a bank without files ("not available").
QString MensagemRemessaIndisponivel(const QString& codigo, const QString& nome);
QString MensagemRetornoIndisponivel(const QString& codigo, const QString& nome);

}  // namespace cobranca
