// The rules of a stock item's fiscal codes over plain values: the CFOP's direction
// against the invoice's states, the CFOP search's type, the DIEF operation that comes
// with a CFOP and the PIS/COFINS credit base and type taken from the CFOP's set-up.
// The editor reads the rows, calls these and applies the answers.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace item_estoque {

// The partner's state of an invoice from abroad.
inline constexpr char UfExterior[] = "EX";

// The refusal of a CFOP type ("DE", "FE", "EI") for an invoice between the company's
// and the partner's states; empty when accepted. A freight invoice is never refused.
QString RecusaDirecaoCfop(bool ehFrete, const QString& ufEmpresa, const QString& ufParceiro,
                          const QString& tipoNatureza);

// The CFOP type the search offers: empty for a freight invoice (every code), "DE" for
// the same state, "EI" for a partner abroad, "FE" otherwise.
QString TipoNaturezaBusca(bool ehFrete, const QString& ufEmpresa, const QString& ufParceiro);

// The DIEF operation of a CFOP: the one "without" ST when neither the ST value nor the
// retained ST value is above 0.
QVariant OperacaoDiefCfop(double valorIcmsSt, double valorIcmsStRetido,
                          const QVariant& operacaoStDief, const QVariant& operacaoStDiefSem);

// The CFOP's PIS/COFINS credit set-up (the smallest base and type it allows).
struct CreditoCfop {
  QVariant base, descricaoBase;
  QVariant tipo, descricaoTipo;
};

struct DecisaoCreditoCfop {
  // No complete set-up: the four credit columns are cleared and `mensagem` shown.
  bool limpa = false;
  QString mensagem;
  bool tomaBase = false;  // the base and its description from the set-up
  bool tomaTipo = false;  // the type and its description from the set-up
};

// `cfop` as stored (numeric), `cfopAnterior` the code remembered when the field was
// entered. An unchanged code keeps a base and a type already chosen.
DecisaoCreditoCfop DecideCreditoCfop(const std::optional<CreditoCfop>& setup, const QVariant& cfop,
                                     double cfopAnterior, bool baseItemNula, bool tipoItemNulo);

// A CFOP code as the messages show it ("1102").
QString TextoCfop(const QVariant& cfop);

}  // namespace item_estoque
