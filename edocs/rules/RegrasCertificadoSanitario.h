#pragma once

// The statements and decisions of the sanitary certificate / transit guide window apart
// from its widgets: the outgoing invoice of an NF-e, the printing parameters shown when
// the window opens, the product lines, and the checks of a print (a document type, the
// configured routine, product lines).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "edocs/rules/Recusa.h"

namespace data {
class Session;
}

namespace edocs {

// What the window needs of the outgoing invoice and of the manager's current NF-e.
struct NotaCertificado {
  qlonglong sequencialNotaSaida = 0;
  qlonglong notaSaida = 0;
  int codigoEmpresa = 0;
  QString nomeEmpresa;  // the manager's NOME_EMPRESA
  QString cidade;       // the manager's CIDADE
};

// The first outgoing invoice of the NF-e, or the warning that it has none.
struct NotaCertificadoLida {
  std::optional<NotaCertificado> nota;
  std::optional<Recusa> aviso;
};
NotaCertificadoLida lerNotaCertificado(data::Session& s, double idNotaFiscal);

// The printing parameters of the company, shown when the window opens: the series,
// degrees and copies (when the company has parameters) and the SIF number (the
// current company's, only when the company informs it).
struct ParametrosCertificado {
  std::optional<QString> serie;
  std::optional<QString> graus;
  std::optional<double> vias;
  bool informaSif = false;
  QString sif;
};
ParametrosCertificado lerParametrosCertificado(data::Session& s, int codigoEmpresa,
                                               double empresaAtual);

// The company's data printed on the forms (:CODIGO_EMPRESA).
QStringList sqlDadosImpressaoCertificado();
// The product lines of the outgoing invoice (:NOTA_SAIDA, situation 'I'), one row per
// product description, unit, product and invoice, with the invoice-wide consignee,
// destination, numbers and totals. `sif`: the first column is the product code with
// the plant's SIF number, and there is no issue date.
QString sqlRelatorioCertificado(bool sif);

// The print routines the company configured (imprime_guia_transito and
// imprime_certificado_inspecao), trimmed.
struct RotinasConfiguradas {
  QString guia, certificado;
};
RotinasConfiguradas lerRotinasConfiguradas(data::Session& s);
// The guide routine whose product lines carry the SIF number.
QString rotinaGuiaComSif();

// A print of the document type `tipo` (0 guide, 1 certificate, -1 none chosen) is
// refused without a type.
std::optional<Recusa> recusaTipoCertificado(int tipo);
// Then: the routine of the type and whether the product lines carry the SIF
// number.
struct DecisaoImpressaoCertificado {
  bool guia = false;
  QString rotina;
  bool relatorioComSif = false;
};
DecisaoImpressaoCertificado decideImpressaoCertificado(int tipo, const RotinasConfiguradas& r);
// The error when the routine is empty or not one the module knows (`conhecida`).
std::optional<Recusa> recusaRotinaCertificado(bool guia, const QString& rotina, bool conhecida);
// The error of an invoice without product lines.
Recusa mensagemSemProdutosCertificado();

// Whether the invoice's products are edible (comestivel of its first distinct product
// row); empty when the invoice has no product.
std::optional<int> produtoComestivelCertificado(data::Session& s, qlonglong notaSaida);
// The company bills by "METODO_C" (calculo_faturamento).
bool faturamentoMetodoC(data::Session& s);

}  // namespace edocs
