// The rules of the bank register apart from its windows: the statements of the bank
// list and of the bank's layout types, statement histories and financial products
// (with their update objects and the defaults of a new row), the checks before a bank
// or a history is posted, and the decisions of the editor's exits. A check returns
// the message to show (empty: none) and leaves the showing to the window.
#pragma once

#include <QString>
#include <QVariant>

namespace data {
class DataSet;
class Session;
class UpdateSql;
}  // namespace data

namespace bancos {

// ---- the bank ------------------------------------------------------------------

// The list's statement and the update object of the bank list.
QString sqlBancos();
void configuraAtualizacao(data::UpdateSql& u);
// The defaults of a new bank.
void novoBanco(data::DataSet& banco);
// Before a bank is posted: the first remittance number becomes at least 1; the ISPB
// code must be digits only, up to 8. The message of a refusal ("": the bank may be
// posted).
QString antesDeGravarBanco(data::DataSet& banco);
// Whether an account of the bank, or the account another one operates through, has
// approved bank-slip settings (then its code, name and correspondent flag are locked).
bool bancoHomologado(data::Session& s, const QVariant& codigoBanco);

// The code's exit: the name and home page of the bank already stored under the code
// typed (both null when there is none, or no code).
struct DecisaoCodigoBanco {
  QVariant nome, homePage;
};
DecisaoCodigoBanco saidaCodigoBanco(const QVariant& codigoBanco);

// ---- bar-code layout types of the bank ---------------------------------------------

QString sqlTiposCodBar();
void configuraAtualizacaoTipos(data::UpdateSql& u);
// A new type of the bank: its id from the sequence, not the default.
void novoTipoCodBar(data::DataSet& tipo, const QVariant& codigoBanco);
// How many field rows the type has (deleting it asks first when there are any).
int camposDoTipo(data::Session& s, const QVariant& idTipoCodBar);

// ---- statement histories -----------------------------------------------------------

QString sqlHistoricos();
void configuraAtualizacaoHistoricos(data::UpdateSql& u);
void novoHistorico(data::DataSet& historico, const QVariant& codigoBanco);
// The message that refuses a history without a description ("": none).
QString antesDeGravarHistorico(const data::DataSet& historico);
// The search of the bank histories of one kind (`tipo` "C" credit, "D" debit; any
// other kind searches none), by the description typed (:WordSearch).
QString sqlBuscaHistorico(const QString& tipo);

// A credit ("C") or debit ("D") history code left: its description, or the refusal.
struct DecisaoHistorico {
  QVariant descricao;  // shown beside the code and kept in the row
  QString recusa;      // "": accepted; otherwise shown, and the focus stays
  bool limpa = false;  // no code: the description is cleared, nothing else
};
DecisaoHistorico saidaHistorico(data::Session& s, const QVariant& codigo, const QString& tipo);

// ---- financial products ------------------------------------------------------------

QString sqlProdutos();
void configuraAtualizacaoProdutos(data::UpdateSql& u);
// The search of the products the bank does not offer yet: the search dialog takes no
// binds, so the bank is first set as a setting of the session (marcaBancoProduto).
void marcaBancoProduto(data::Session& s, const QVariant& codigoBanco);
QString sqlBuscaProduto();
// The product picked, as a new row of the bank's products (the row is appended).
void novoProduto(data::Session& s, data::DataSet& produtos, const QVariant& codigoBanco,
                 const QVariant& idProduto);

}  // namespace bancos
