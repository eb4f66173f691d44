// Writing the installments of a payable title: the new titles (copies of the title with
// their own number, due date and value) and their cost lines, all in one unit of work, so
// that a run either creates every installment or none.
#pragma once

#include <QDate>
#include <QList>
#include <QVariant>

#include <stdexcept>

#include "payables/rules/ParcelasTitulo.h"
#include "payables/rules/RegrasTitulo.h"

namespace data {
class Session;
}

namespace titulos {

struct PedidoParcelas {
  double chaveTitulo = 0;  // the title the installments are copied from
  int quantidade = 0;
  ModoVencimento modo = ModoVencimento::ProjecaoDias;
  QDate base;
  int dias = 30;
  bool previsao = false;  // the new titles are forecasts (origin "P")
  // For forecasts: the local company and the emission date of the new titles (empty: the
  // title's own).
  QVariant empresaLocal;
  QDate emissao;
};

struct ResultadoParcelas {
  QList<Parcela> parcelas;
  QList<double> chaves;         // the keys of the new titles, in order
  bool ultimaComSaldo = false;  // the last one took the invoice's remainder
};

// A run refused before anything stays written (a title with one of the new numbers exists).
class RecusaParcelas : public std::runtime_error {
 public:
  explicit RecusaParcelas(Recusa r);
  Recusa recusa;
};

// Creates the installments. The title is read from the database (locked for the run, and
// with it its invoice, whose remainder goes to the last installment). Inside the caller's
// transaction it becomes part of it; otherwise it commits on success. Any failure (a
// refusal, a database error) undoes every installment of the run and propagates.
ResultadoParcelas geraParcelas(data::Session& s, const PedidoParcelas& p);
// The installments a run would create now (numbers, due dates, values), nothing written.
QList<Parcela> previaParcelas(data::Session& s, const PedidoParcelas& p);

}  // namespace titulos
