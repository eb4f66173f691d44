// The payable-title editor's header fields apart from the window: the statements of
// their look-ups and the steps of their exits. An exit step reads what it needs through
// the session and returns a decision (the values to set, the refusal to show); the
// window applies it to the title's row and shows the refusal. Nothing here changes the
// row.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

#include "payables/rules/RegrasTitulo.h"

namespace data {
class DataSet;
class Session;
}  // namespace data

namespace titulos {

// ---- look-ups --------------------------------------------------------------------------

// The companies the user may work for (company and local company fields).
QString sqlBuscaEmpresas();
// The species the user may use.
QString sqlBuscaEspecie();
// The active suppliers.
QString sqlBuscaFornecedor();
// The supply, service and guarantee contracts of no supplier or of the one given.
QString sqlBuscaContrato(qint64 codigoFornecedor);
QString sqlBuscaIndice();
// The banks by name (:wordsearch).
QString sqlBuscaBanco();
// The enrolments of the courses the company gives.
QString sqlBuscaMatricula(qint64 codigoEmpresa);
// The favoured parties of the supplier's accounts.
QString sqlBuscaFavorecido(qint64 codigoFornecedor);

// ---- what the exits read -----------------------------------------------------------------

// The user's collection place of the title's company (code and name); nothing without one.
struct LocalCobranca {
  QVariant codigo;
  QString nome;
};
std::optional<LocalCobranca> localCobranca(data::Session& s, const QVariant& codigoEmpresa);
// p$dias_emissao_titulo_avulso (0 without it).
qint64 diasEmissaoAvulso(data::Session& s);
// Whether the company is among the user's.
bool empresaPermitida(data::Session& s, const QVariant& codigoEmpresa);
// The company's legal name (null when there is none).
QVariant razaoSocialEmpresa(const QVariant& codigoEmpresa);
// The bank's name (null when there is none).
QVariant nomeBanco(const QVariant& codigoBanco);
// The edit mask of the favoured party's document: CNPJ for a legal person ("J"), CPF
// otherwise.
QString mascaraDocumento(data::Session& s, const QString& tipoPessoa);

// ---- exits -----------------------------------------------------------------------------

// What an exit sets in the row (in this order) and the refusal it ends with, if any.
struct DecisaoSaida {
  QList<QPair<QString, QVariant>> valores;
  std::optional<Recusa> recusa;
  // Only when `recusa` is set: whether the focus goes to the field left.
  bool focaCampo = true;
  void poe(const char* campo, const QVariant& v) {
    valores.append({QString::fromLatin1(campo), v});
  }
};

// The species typed (as text): its description, or the refusal that also empties the
// species (code and description).
DecisaoSaida saidaEspecie(const QString& codigo);
// The supplier: its name, document and kind of person (only the name, emptied, when no
// active supplier has the code); then refused when its entity is inactive (an error,
// the focus left alone) or when it is blocked (a warning, "Fornecedor bloqueado").
DecisaoSaida saidaFornecedor(data::Session& s, const QVariant& codigoFornecedor);
// The contract of a contract title: refused when it is not a supply, service or
// guarantee contract of no supplier or of the title's.
DecisaoSaida saidaContrato(data::Session& s, const QVariant& idContrato,
                           const QVariant& codigoFornecedor);
// The favoured party among the supplier's accounts: its name, document, bank, agency
// and account (the texts shown and the account's parts); none: the texts shown emptied
// and refused. `tipoPessoa` is the account's kind of person, for the document's mask.
struct DecisaoFavorecido : DecisaoSaida {
  QString tipoPessoa;
};
DecisaoFavorecido saidaFavorecido(data::Session& s, const QVariant& codigoFavorecido,
                                  const QVariant& codigoFornecedor);

}  // namespace titulos
