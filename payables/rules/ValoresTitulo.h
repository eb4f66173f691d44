// The amounts of a payable title as the editor works them out: the net value, the
// recomputations on leaving an amount field, the conversion of a new title's value into
// national currency and the rules of what the currency displays show. Pure functions of
// the title's amounts and an injected "today".
#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "platform/money/Money.h"

namespace titulos {

struct ValoresTitulo {
  money::Money valor;  // in the title's currency
  money::Money abatimento;
  money::Money despesas;                           // entered, never part of the net value
  std::optional<money::Money> desconto;            // empty stays empty
  QString descTipoDesconto = QStringLiteral("%");  // "%" percent of valor, "$" amount
  QDate dataDesconto;                              // last day the discount applies
  money::Money descontoDiario;                     // per day paid before the original due date
  money::Money multa;
  money::Factor jurosMulta;  // fine in percent of valor
  money::Money moraDiaria;
  money::Factor jurosMora;  // daily late interest in percent of valor
  money::Money valorJuros;
  money::Money taxaBoleto;
  QDate dataVencimentoOriginal;
  QDate dataVencimento;
  QDate dataBaixa;  // set: settled
};

// The net value on the day `hoje`: 0 for a settled title; else valor less a positive
// abatement, plus the fine and the daily late interest when overdue (a Saturday or Sunday
// due date paid on the following Monday is not overdue), plus interest, less the discount
// while it runs and the daily discount per day before the original due date (with an
// abatement only one of the two: the discount when there is one), plus the bank-slip fee.
// A title without original due date is never overdue.
money::Money valorLiquido(const ValoresTitulo& t, QDate hoje);

// Leaving the fine percentage: with a positive percentage the fine becomes that percent of
// the value.
void aplicaPercentualMulta(ValoresTitulo& t);
// Leaving the late-interest percentage: a positive percentage sets the daily late
// interest; daily late interest and an interest amount then exclude each other (the
// interest amount goes).
void aplicaPercentualMora(ValoresTitulo& t);
// Leaving the interest amount: with both set, the daily late interest and its percentage go.
void aplicaJuros(ValoresTitulo& t);
// Leaving the daily discount: with both positive, the discount and its date go.
void aplicaDescontoDiario(ValoresTitulo& t);
// Leaving the discount: a discount other than 0 clears the daily discount. Returns whether
// the discount date is to be enabled (false also empties it).
bool aplicaDesconto(ValoresTitulo& t);
// Leaving the fine or the discount date: a discount date later than the due date is
// refused (the date is emptied); returns the information to show, or nothing.
std::optional<QString> verificaDataDesconto(ValoresTitulo& t);

// The rate of an index as the editor reads it: 1 when the statement found no row, 0 when
// the database gave null.
money::Factor valorIndiceHoje(bool achouLinha, const std::optional<money::Factor>& valor);

// A new title's value in national currency, worked out when its value is typed. The
// editor tests the index code 1 itself (not the configured national currency): index 1
// keeps VALOR_TITULO = valor and VALOR_TOTAL = valor × rate; any other index the reverse.
struct ConversaoInclusao {
  money::Money valorTotal;       // the foreign-currency column
  money::Money valorTitulo;      // national currency ("Original")
  money::Money valorAtualizado;  // valor × rate
  money::Money valorAberto;      // valor
};
ConversaoInclusao converteInclusao(money::Money valor, qint64 codigoIndice, money::Factor taxa);
// The same conversion with the national currency as the configuration names it
// (MOEDA_NACIONAL); index 1 counts as national only when the configuration has none.
ConversaoInclusao converteNovoTitulo(money::Money valor, qint64 codigoIndice,
                                     std::optional<qint64> moedaNacional, money::Factor taxa);

// The list's columns of a title in a foreign currency (index other than the national one):
// VALOR_TITULO at the title's rate (a contract title's exchange contract rate when it has
// one, else today's rate), and the updated values from the settled part (rounded to cents
// first) at today's rate. A national title keeps VALOR_TITULO = valor; its updated value
// is the database's, and in the title's currency it is that ÷ today's rate.
money::Money valorTituloNacional(money::Money valor, bool estrangeira, money::Factor taxaTitulo);
money::Money valorAtualizadoEstrangeiro(money::Money valor, money::Factor liquidado,
                                        money::Factor taxaHoje);
money::Money valorAtualizadoDolar(money::Money valor, money::Factor liquidado);

// "Cotação Dia" shows for an index that is set and is neither the national currency nor
// the configured foreign currency 1; its text is the date, " - " and the rate with three
// decimals ("FM9990D000": no padding, decimal comma).
bool mostraCotacaoDia(std::optional<qint64> indice, std::optional<qint64> moedaNacional,
                      std::optional<qint64> moedaEstrangeira1);
QString textoCotacaoDia(QDate dia, money::Factor taxa);
// The exchange-closing panel shows when the configured national currency could be read
// and differs from the title's index.
bool mostraFechamentoCambio(std::optional<qint64> moedaNacional, qint64 indice);

}  // namespace titulos
