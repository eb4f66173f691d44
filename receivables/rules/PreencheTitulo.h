// A bank-slip title filled from one row of the slip query: beneficiary, account, wallet,
// values, observation, fixed instruction lines, payer and guarantor; and the texts stored
// with the slip (typeable line, payment place, eight instruction lines).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

#include "bank_slips/rules/qzCobranca.h"
#include "platform/data/Session.h"
#include "receivables/rules/ConsultasBoleto.h"
#include "receivables/rules/TextosBoleto.h"

namespace recebiveis {

// One row of the slip query by column name (lower case).
class LinhaBoleto {
 public:
  LinhaBoleto() = default;
  static LinhaBoleto deResultado(const data::Result& r, int linha);

  QVariant valor(const QString& nome) const { return v_.value(nome.toLower()); }
  bool nulo(const QString& nome) const;
  QString texto(const QString& nome) const;  // "" for null
  double numero(const QString& nome) const;  // 0 for null
  // A money or rate column exactly as the server wrote it (0 for null): `casas`
  // decimals, halves away from zero.
  qint64 decimal(const QString& nome, int casas) const;
  money::Money dinheiro(const QString& nome) const { return money::Money(decimal(nome, 2)); }
  int inteiro(const QString& nome) const { return int(numero(nome)); }
  QDate data(const QString& nome) const;
  void define(const QString& nome, const QVariant& valor) { v_.insert(nome.toLower(), valor); }

 private:
  QHash<QString, QVariant> v_;
  QHash<QString, QString> numeros_;  // the server's text of the numeric columns
};

// A title as the work window starts each slip: the window's design-time values. A new one
// is made for every title, so that nothing of the previous title (guarantor, address,
// discount, species) reaches the next slip.
std::unique_ptr<cobranca::TqzTitulo> NovoTitulo();

// The title's first related invoice and order, and its client and agent codes (the
// observation's placeholders).
struct OrigemTitulo {
  QString notaSaida, numeroPedido, codigoCliente, codigoAgente;
};
OrigemTitulo LeOrigemTitulo(data::Session& s, qlonglong titulo);
// The same for many titles in one statement; a title that is not there has no entry.
QHash<qlonglong, OrigemTitulo> LeOrigensTitulos(data::Session& s, const QList<qlonglong>& titulos);

struct ContextoPreenchimento {
  int codigoBanco = 0;
  QVariant bancoCorrespondente;  // null: none
  QString numeroBoletoTitulo;
  ConfiguracaoBoleto configuracao;
  int opcaoValor = 0;
  int opcaoAbatimento = 0;
  std::optional<DadosCedente> cedente;
  ParametrosBoleto parametros;
  AgenciaBoleto agencia;
  ObservacaoBanco observacao;
  OrigemTitulo origem;
  QDateTime agora;
  // The window's direct printing: the beneficiary code always the account's (nine
  // digits, its digit, the company's bank code as covenant), without the bank rules of
  // 604, 707, 224 and 33 or the 7-position code of 104; the fixed lines of that print.
  bool impressaoDireta = false;
};

struct TextosGuardados {
  QString linhaDigitavel, localPagamento;
  QStringList linhas;       // eight
  QString observacaoBruta;  // V_ObservacaoBoleto
  QString postoAgencia;     // V_PostoAgencia
  QString dadosAgencia;     // V_DadosAgenciaBoleto
  bool valorAbatimento = false, diasProtesto = false;
};

// Fills `t` (fresh from NovoTitulo) and computes the texts to store. The bar code's
// refusal (cobranca::ErroCobranca) passes on.
TextosGuardados PreencheTitulo(cobranca::TqzTitulo& t, const LinhaBoleto& linha,
                               const ContextoPreenchimento& c);

}  // namespace recebiveis
