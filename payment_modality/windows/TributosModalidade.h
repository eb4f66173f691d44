// The tax sub-tabs of the payment-modality editor: the social-security (INSS) payment
// code looked up in the human-resources table of INSS payment parameters, the
// Unibanco revenue code and document type picked from the table of GPS payment codes,
// and the "Pagamento de FGTS" check boxes.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

// How an INSS payment code edit names its parameter.
enum class SaidaCodigoInss {
  Avisa,      // an unknown code is told and clears the parameter's key and description
  Silencioso  // an unknown code empties the description and the key, without a message
};
struct EditCodigoInss {
  const char* edit;   // bound to CODIGO_PARAMETRO_PAG_INSS
  const char* botao;  // its look-up
  SaidaCodigoInss saida;
};
const std::vector<EditCodigoInss>& editsCodigoInss();

// The GPS payment codes as one select over dual: columns "Código" (number),
// "Descrição" and "Tipo documento" (the kind of identifier the payment carries),
// ordered by the kind and the code.
QString SQL_TipoDocUnb();
// The description of a GPS payment code ("" for a code not in the table).
QString DescricaoCodigoGps(int codigo);

// The exit of an INSS payment code edit, or the look-up of its button; false for a
// name that is none of them.
bool SaidaCodigoPagamentoInss(ContextoModalidade& c, const QString& edit);
bool CliqueCodigoPagamentoInss(ContextoModalidade& c, const QString& botao);
void dbtCodigoPagamentoItauExit(ContextoModalidade& c);
void dbtCodigoPagamentoBradescoExit(ContextoModalidade& c);
void Edt_CodigoPagamentoSicoobExit(ContextoModalidade& c);
void edtSofisaTributoCodPagamentoExit(ContextoModalidade& c);
void edtBanrisulTributoCodPagamentoExit(ContextoModalidade& c);
void DBEdit11Exit(ContextoModalidade& c);

// Unibanco: the GPS code into CODIGO_RECEITA_TRIBUTO, its document type into
// TIPO_DOCUMENTO (both as text).
void psqCodPagGPSUnbClick(ContextoModalidade& c);
void psqTipoDocUnbClick(ContextoModalidade& c);

// The FGTS check boxes (bound to PAGAMENTO_FGTS) and their change step: in insert state
// a checked box makes the contributor kind 2; in edit and insert state the bank and
// modality are applied again; nothing while the record is only browsed.
const QStringList& caixasPagamentoFgts();
void PagamentoFgtsAlterado(ContextoModalidade& c);
void cxDBCheckBox1PropertiesChange(ContextoModalidade& c);
void ckPagFGTSRealPropertiesChange(ContextoModalidade& c);
void CkBPgtoFGTSSicoobPropertiesChange(ContextoModalidade& c);

}  // namespace modalidade
