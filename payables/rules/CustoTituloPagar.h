// The database side of a payable title's cost lines: the checks a line passes before it
// is stored (whoever posts it), the facts the rights and lock rules read, and the
// regeneration of the lines from the title's invoice.
#pragma once

#include <QDate>
#include <QVariant>

#include <functional>
#include <optional>

#include "invoices/rules/NotasEntradaVerificacao.h"
#include "payables/rules/RateioTitulo.h"

namespace data {
class DataSet;
class Session;
}  // namespace data

namespace titulos {

// What the line checks read besides the line.
struct ContextoLinhaCusto {
  int planoContasUnificado = 0;  // the editor's chart mode: decides the user checks
  bool metodoC = false;          // CALCULO_FATURAMENTO "METODO_C": no user checks
  // The account of the line's commitment as the line editor last read it.
  ContaContabilNota conta;
  // The line editor's account rule (it reads the account again and may fill or clear the
  // line's cost object); set only while the editor works with the unified chart.
  std::function<ContaContabilNota(const QVariant& codigoEmpenho)> verificaConta;
  QVariant codigoEmpresa;
  EntradaBloqueioNota bloqueio;
};

// Every check of a cost line before it is stored, in order: the user's commitment and
// cost object, the commitment with the cost object, the commitment's group, the minimum
// term, with the unified chart the account's rules (which may clear the cost object),
// and the invoice lock; then the history's key from its code. A refusal names the field
// to focus (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO) when it has one.
std::optional<Recusa> verificaLinhaCusto(data::Session& s, data::DataSet& linha,
                                         const ContextoLinhaCusto& c);

// The rights of the session's user over the distribution of a title.
DireitosDistribuicaoTitulo leDireitosDistribuicao(data::Session& s,
                                                  const QString& situacaoAprovacao,
                                                  const QString& origem);
// The facts of the invoice lock for a title (its invoice, origin and the cut date).
EntradaBloqueioNota leBloqueioNota(data::Session& s, const QVariant& sequencialNota,
                                   const QString& origemTitulo);

// The stored state of a title's distribution: its value, whether it has lines, their sum.
struct RateioGravado {
  money::Money valorTitulo;
  bool temLinhas = false;
  money::Money soma;
};
RateioGravado leRateioGravado(data::Session& s, const QVariant& chaveTitulo);

// Whether the title's lines are due to be rebuilt from its invoice (`valorAtual`: the
// value being edited), and the rebuild itself (inside the caller's unit of work).
bool regeneracaoDevida(data::Session& s, const QVariant& chaveTitulo,
                       const QVariant& sequencialNota, const QDate& dataEmissao,
                       money::Money valorAtual);
void regeneraCustos(data::Session& s, const QVariant& chaveTitulo);

}  // namespace titulos
