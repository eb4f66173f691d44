#pragma once

#include <QString>
#include <QVariant>

namespace data {
class DataSet;
class Session;
}  // namespace data

// Rules of the invoice's financial cost distribution (the lines of
// ZORVA_MAT.NOTA_ENTRADA_CUSTO edited on the header's "Financeiro" page).

// What the current database user may do with the lines. Changing a line needs the
// user's own change right; deleting one needs the delete right. Either needs the
// change right too when payment approval is on and the invoice has an approved or
// visaed title that is not a forecast.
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

// Amounts compared in cents.
qint64 Centavos(double valor);

// A new line: its key, the invoice, origin "M" and the value still to distribute.
void IniciaDistribuicao(data::DataSet& linha, const QVariant& sequencialNota, const QVariant& id,
                        double aDistribuir);

// The checks of a line before it is stored. `foco` names the editor field to focus.
struct RecusaDistribuicao {
  QString texto;
  QString foco;
  bool erro = true;  // error box; otherwise a warning
};
// Empty text when the line passes. Writes CODIGO_CONTA_CONTABIL from CONTA.
RecusaDistribuicao VerificaLinhaDistribuicao(data::Session& db, data::DataSet& linha,
                                             const QVariant& codigoEmpresa);
