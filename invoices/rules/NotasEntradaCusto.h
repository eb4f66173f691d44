#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "invoices/rules/NotasEntradaVerificacao.h"

namespace data {
class DataSet;
class Session;
}  // namespace data

// Rules of the invoice's financial cost distribution (the lines of
// ZORVA_MAT.NOTA_ENTRADA_CUSTO edited on the header's "Financeiro" page).

// What the current database user may do with the lines. Changing a line and deleting
// one both need the right PERMITE_EXCLUIR_DISTRIB_FIN (a user who may delete a line may
// delete it and add it again changed); either needs ALTERAR_DISTRIBUICAO too when
// payment approval is on and the invoice has an approved or visaed title that is not a
// forecast.
struct DireitosDistribuicao {
  bool possuiFuncionario = false;  // the user has a row in ZORVA_RH.FUNCIONARIO
  int permiteExcluir = 0;          // PERMITE_EXCLUIR_DISTRIB_FIN
  int alterarDistribuicao = 0;     // ALTERAR_DISTRIBUICAO
};

enum class OperacaoDistribuicao { Alterar, Excluir };

// Empty when allowed; otherwise the information text of the refusal.
QString RecusaDireitoDistribuicao(const DireitosDistribuicao& d, OperacaoDistribuicao op,
                                  bool aprovacaoPagamento, bool possuiTituloAprovado);

// The rights of the database user, read from ZORVA_RH.FUNCIONARIO.
DireitosDistribuicao LeDireitosDistribuicao(data::Session& db);
// Whether the invoice has a payable title approved or visaed ("A", "V") whose origin is
// not "P".
bool PossuiTituloAprovado(data::Session& db, const QVariant& sequencialNota);
// The full rights check of a change or a delete: empty when allowed.
QString VerificaDireitoDistribuicao(data::Session& db, const QVariant& sequencialNota,
                                    OperacaoDistribuicao op);

// Whether the line's commitment comes from the items' cost split of the invoice.
bool DistribuicaoDoItem(data::Session& db, const QVariant& sequencialNota,
                        const QVariant& codigoEmpenho);

// A new line: its key, the invoice, origin "M" and the value still to distribute.
void IniciaDistribuicao(data::DataSet& linha, const QVariant& sequencialNota, const QVariant& id,
                        double aDistribuir);

// The checks of a line before it is stored. `foco` names the editor field to focus.
struct RecusaDistribuicao {
  QString texto;
  QString foco;
  bool erro = true;  // error box; otherwise a warning
};
// What the checks read of the two windows.
struct ContextoLinhaDistribuicao {
  // The header's unified-chart switch: it decides how a cost object is permitted to the
  // user (tied to the commitment, or to an account of the commitment's number). A cost
  // object the user may not charge is refused in either mode, whatever number of cost
  // objects the header's account lists.
  bool unificadoCabecalho = false;
  // The line editor's switch and its account rule for the line's commitment (may fill,
  // or clear, the line's cost object); with the switch on the account checks run.
  bool unificadoEditor = false;
  std::function<ContaContabilNota(const QVariant& codigoEmpenho)> contaContabil;
};
// Empty text when the line passes, in this order: a line with commitment and cost
// object needs the cost object permitted to the user (tied to the commitment for the
// company in ZORVA_GER.EMPENHO_CONTA, or with the header's unified chart, to an account
// of the commitment's number) and a commitment of a group of type "D" or "I"; a line
// without commitment passes; CONTA must be a last-level account of the company (writes
// CODIGO_CONTA_CONTABIL); with the editor's unified chart the account rule runs, the
// cost object must be an active one the account lists (when it lists any), is cleared
// when the account has no cost centre, and the commitment must be an active financial
// one naming a last-level account of the company.
RecusaDistribuicao VerificaLinhaDistribuicao(data::Session& db, data::DataSet& linha,
                                             const QVariant& codigoEmpresa,
                                             const ContextoLinhaDistribuicao& contexto = {});

// ---- the line editor's look-ups and exit checks ----------------------------------

// The look-up lists (statements for the search dialog whose column aliases are the
// captions). `codigoEmpresa` and `codigoEmpenho` are numbers from the rows, written
// into the statement as numbers. Commitments: "Descrição" and the code (column 2).
QString BuscaEmpenhoDistribuicao(bool unificado, const QVariant& codigoEmpresa);
// Cost objects "Descrição", "Código" (column 2) of the user, active; with the unified
// chart only those the account lists when it lists more than one, otherwise those tied
// to the commitment for the company.
QString BuscaObjetoCustoDistribuicao(bool unificado, const QVariant& codigoEmpresa,
                                     const QVariant& codigoEmpenho, const ContaContabilNota& conta);
// Active last-level accounts "Conta" (column 1), "Classificação", "Descrição" of the
// company or of a company it is a branch of; ordered by "Classificação".
QString BuscaContaDistribuicao(const QVariant& codigoEmpresa);

// The commitment's description when it is in its look-up list; empty otherwise.
std::optional<QString> EmpenhoDistribuicao(data::Session& db, bool unificado,
                                           const QVariant& codigoEmpresa,
                                           const QVariant& codigoEmpenho);
// The warning when a typed commitment is not in its list.
QString MsgEmpenhoDistribuicao(bool unificado);

// A typed cost object: the warning that refuses it (empty when it passes) and its
// description.
struct ObjetoCustoDistribuicao {
  QString recusa;
  QString descricao;
};
ObjetoCustoDistribuicao VerificaObjetoCustoDistribuicao(data::Session& db, bool unificado,
                                                        const QVariant& codigoEmpresa,
                                                        const QVariant& codigoEmpenho,
                                                        const QVariant& codigoObjetoCusto,
                                                        const ContaContabilNota& conta);

// The account number of a commitment without the unified chart: the account tied to
// the commitment, else the one tied in ZORVA_GER.EMPENHO_CONTA to it, the company and
// the cost object, else the company's account whose number is the commitment code.
QVariant ContaDoEmpenho(data::Session& db, const QVariant& codigoEmpenho,
                        const QVariant& codigoEmpresa, const QVariant& codigoObjetoCusto);

// A typed account number: the active last-level account of the company (or of a
// company it is a branch of), its key and name; empty when there is none.
struct ContaDistribuicao {
  QVariant codigoContaContabil;
  QString descricao;
};
std::optional<ContaDistribuicao> ContaAtivaDistribuicao(data::Session& db, const QVariant& conta,
                                                        const QVariant& codigoEmpresa);
