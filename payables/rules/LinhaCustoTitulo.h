// The statements of the payable title's cost-line editor: whether the accounting history
// shows, the history's look-up and names, the cost object a line may take, and the ledger
// account the line posts to.
#pragma once

#include <QString>
#include <QVariant>

namespace data {
class Session;
}

namespace titulos {

// The commitment as the line shows it: "(code) description", both trimmed.
QString descricaoEmpenhoLinha(const QVariant& codigo, const QString& descricao);

// Whether the line shows its accounting history: the accounting parameter
// p$_visualiza_historico_titulo_pagar is 1.
bool visualizaHistorico(data::Session& s);

// The look-up of the accounting histories (code, description), by description.
QString buscaHistorico();
// The key and the description of a history code (null when there is none).
QVariant idHistorico(const QVariant& codigo);
QVariant descricaoHistorico(const QVariant& codigo);

// The cost object of a line checked against the objects its commitment (or, with the
// unified chart, its account) allows: `buscaObjetos` is that look-up's statement, with
// the columns "Código" and "Descrição". Found, its description; else the refusal.
struct ObjetoCustoLinha {
  QString descricao;
  QString recusa;
};
ObjetoCustoLinha verificaObjetoCustoLinha(data::Session& s, const QString& buscaObjetos,
                                          bool unificado, const QVariant& codigoObjetoCusto);

// The ledger account a line posts to, "number - name", from the commitment and the cost
// object, in the company or else in a company the company is a branch of; empty when
// there is none.
QString contaDaLinha(data::Session& s, const QVariant& codigoEmpenho, const QVariant& codigoEmpresa,
                     const QVariant& codigoObjetoCusto);

}  // namespace titulos
