// The installments of a payable title: the due dates by the chosen mode, the numbers
// that follow the title's own, the value of each and the cost lines each one carries.
// The title stays as it is and counts as the installment before the first one created.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "platform/money/Money.h"

namespace titulos {

enum class ModoVencimento {
  DataFixa = 0,      // every installment on the base date
  DiaFixo = 1,       // the base date plus i months (the month's end rule below)
  ProjecaoDias = 2,  // the base date plus i times the days between installments
};

// The date `meses` months later, by the month-end rule of the ledger: a date on the last
// day of its month, or one whose day the target month lacks, goes to the target month's
// last day (31 January + 1 is the end of February; 28 February 2023 + 1 is 31 March).
QDate somaMeses(const QDate& data, int meses);

// The due date of installment `i` (1 for the first created).
QDate vencimentoParcela(ModoVencimento modo, const QDate& base, int i, int dias);

// A title number split as the installments read it: what comes before the first "-" or
// "/", the installment part, and what follows a second one.
struct NumeroDecomposto {
  QString prefixo;
  QString parcela;
  QString sufixo;
};
NumeroDecomposto decompoeNumero(const QString& numero);
// The number of the installment `i` after the title numbered `numero`: the prefix, "-",
// the title's installment part plus i (1 - 1 + i when the part is no whole number), and
// "/" with the suffix when there is one. 123-1 → 123-2, 123-3; A-01-B → A-2/B; 500 → -501.
QString numeroParcela(const QString& numero, int i);

// The cost lines of one installment of value `total` copied from the title's lines
// (in their order), always adding up to the installment. When the lines already add up
// to it each keeps its value; otherwise each takes its share of the installment, in
// proportion to its value, to the cent (the running sum rounded, halves to even), so a
// line of a positive installment is never negative. A line may come out 0,00 (nothing
// to write). Lines that sum to zero or less, or hold a negative one, have no proportion:
// the last one takes the difference. No lines, none.
QList<money::Money> copiaCustos(const QList<money::Money>& linhas, money::Money total);

// What a run of the generator reads.
struct EntradaParcelas {
  int quantidade = 0;  // installments to create; 0 or less creates none
  ModoVencimento modo = ModoVencimento::ProjecaoDias;
  QDate base;
  int dias = 30;
  QString numeroTitulo;
  money::Money valorTitulo;
  bool previsao = false;  // the new titles are forecasts: no invoice remainder
  // The title's invoice: its total less every title of it (the source included), before
  // the run. Nothing for a title without an invoice.
  std::optional<money::Money> saldoNota;
  QList<money::Money> custos;  // the title's cost lines
};
struct Parcela {
  QString numero;
  QDate vencimento;
  money::Money valor;
  QList<money::Money> custos;
};
// One installment per pass. Each takes the title's value, except the last one of a title
// of an invoice (not a forecast): when the invoice still lacks something after the others,
// that one takes exactly what lacks, so the invoice's titles add up to its total.
QList<Parcela> planoParcelas(const EntradaParcelas& e);

}  // namespace titulos
