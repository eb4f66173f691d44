// The rules of a payable title's cost distribution (its lines in
// ZORVA_FIN.CUSTO_TITULO_PAGAR): who may change it, whether the lines add up to the
// title, the minimum due term a line's commitment sets, the commitment group, the lock of
// titles whose costs the invoice manages, and what a new line proposes. Each rule is a
// function of facts the window reads; a refusal carries the user's text and its kind.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

#include "invoices/rules/ContaObjetoCusto.h"
#include "platform/money/Money.h"
#include "payables/rules/RegrasTitulo.h"

namespace titulos {

enum class AcaoDistribuicao { Adicionar = 0, Alterar = 1, Excluir = 2 };

// "adicionar", "alterar", "excluir".
QString palavraAcao(AcaoDistribuicao acao);

// What the rights check reads: the user's employee row and the title.
struct DireitosDistribuicaoTitulo {
  bool temFuncionario = false;                  // a ZORVA_RH.FUNCIONARIO row of the user
  std::optional<int> permiteExcluirDistribFin;  // PERMITE_EXCLUIR_DISTRIB_FIN (null: empty)
  std::optional<int> alterarDistribuicao;       // ALTERAR_DISTRIBUICAO
  bool aprovacaoPagamento = false;              // APROVACAO_PAGAMENTO = 1
  QString situacaoAprovacao;
  QString origem;
};
// Nothing when the action is allowed. The distribution is closed to a user without an
// employee row or whose PERMITE_EXCLUIR_DISTRIB_FIN is 0; with payment approval on, an
// approved or visaed title that is not a forecast also needs ALTERAR_DISTRIBUICAO other
// than 0. An empty right counts as 0, as the row's integer reads it.
std::optional<Recusa> verificaPermissaoDistribuicao(AcaoDistribuicao acao,
                                                    const DireitosDistribuicaoTitulo& d);

// Whether the lines add up to the title. Checked only for a title open for editing, with a
// value, whose species requires a complete distribution. Both sides are compared in cents
// (the stored amounts are cents already), so the workstation's number format plays no part.
struct EntradaVerificaRateio {
  bool editavel = true;  // AtivaOuDesativa
  money::Money valorTitulo;
  bool especieObrigaRateio = false;
  money::Money somaLinhas;  // the stored lines; no line is 0
};
std::optional<Recusa> verificaRateio(const EntradaVerificaRateio& e);

// The minimum due term that applies: the commitment's (0 or more) replaces the company's;
// -1 means the commitment has none.
qint64 prazoMinimo(qint64 minimoEmpresa, qint64 minimoEmpenho);
// Refused when the minimum is positive and the days from emission to due date are fewer.
std::optional<Recusa> verificaPrazoMinimo(qint64 minimoEmpresa, qint64 minimoEmpenho, qint64 dias);

// A line's commitment must belong to a group of expenses ("D") or non-operating ("I").
// `tipoGrupo` empty: the commitment has no group (or is unknown).
std::optional<Recusa> verificaGrupoEmpenho(const QString& tipoGrupo);

// The lock of titles whose costs come from their invoice: the title and its invoice are of
// origin "M" and the invoice was entered on or after the day the invoice took over its
// titles' costs (Data_Sistema_Custo_NE; no date, no lock).
struct EntradaBloqueioNota {
  bool temNota = false;
  QString origemTitulo;
  QString origemNota;
  QDate dataEntradaNota;
  QDate dataSistemaCusto;
};
bool custoGeridoPelaNota(const EntradaBloqueioNota& e);
// The refusal of the lock: a new line, a line whose commitment or cost object changed, and
// every deletion (`mudouDestino` true).
std::optional<Recusa> verificaBloqueioNota(const EntradaBloqueioNota& e, bool mudouDestino);

// Whether the lines are regenerated from the invoice: a title of an invoice without lines or
// whose value changed, issued on or after Data_Sistema_Custo_NE.
bool regeneracaoDevida(bool temNota, bool temLinhas, bool valorMudou, const QDate& dataSistemaCusto,
                       const QDate& dataEmissao);

// The totals of the page: without lines the whole value is still to distribute.
struct TotaisRateio {
  bool temLinhas = false;
  money::Money distribuido;
  money::Money aDistribuir;
};
TotaisRateio totaisRateio(money::Money valorTitulo, bool temLinhas, money::Money somaLinhas);
// The warning after a line was deleted, when something is left to distribute.
std::optional<QString> avisoRestante(money::Money valorTitulo, const TotaisRateio& t);
// An amount as a field gives it as text: Brazilian decimal comma, no grouping, no
// trailing zeros ("1234,5", "100").
QString valorComoTexto(money::Money v);

// What the account of a line's commitment does to its cost object (unified chart): the
// rule both cost-line editors share.
using ::ObjetoCustoConta;
using ::objetoCustoDaConta;

}  // namespace titulos
