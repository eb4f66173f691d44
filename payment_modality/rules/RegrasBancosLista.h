// The paying banks whose modalities come from a list per bank: Banrisul (41), Safra
// (422), Sofisa (637) and SICOOB (756). Each has a page routine, which shows the sub-tab
// of the modality and sets the controls in any record state, and a defaults routine,
// which, while the record is being inserted, clears the columns that do not belong to
// the modality and writes its defaults. The editor's four lists of each bank (modalities,
// DOC purposes, service-type complements, TED purposes) are read from the views of
// zorva_fin by the paying bank.
#pragma once

#include <QString>

#include "payment_modality/rules/ListasModalidade.h"
#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

// The statements of the editor's four lists (bind codigo_banco as a number).
QString sqlModalidadePagFor();      // modalidade_pagamento, descricao_modalidade, codigo_banco,
                                    // tipo, eviar_observacao; by description
QString sqlFinalidadeDocPagto();    // finalidade_doc, descricao_finalidade_doc, codigo_banco
QString sqlCompTipoServicoPagto();  // comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco
QString sqlFinalidadeTedPagto();    // finalidade_ted, descricao_finalidade_ted, codigo_banco

// Reopens the four lists for the record's paying bank (the queries that are set).
void AbreListasModalidadeBanco(ContextoModalidade& ctx);

void AplicaPaginaBanrisul(ContextoModalidade& ctx);
void AplicaPadroesBanrisul(ContextoModalidade& ctx);
void AplicaPaginaSafra(ContextoModalidade& ctx);
void AplicaPadroesSafra(ContextoModalidade& ctx);
void AplicaPaginaSofisa(ContextoModalidade& ctx);
void AplicaPadroesSofisa(ContextoModalidade& ctx);
void AplicaPaginaSicoob(ContextoModalidade& ctx);
void AplicaPadroesSicoob(ContextoModalidade& ctx);

// SICOOB's pages show the favoured party's number but no person type, and the save
// checks that number as the type asks (a CPF for "F"). Before the save the type follows
// the number: "J" for fourteen positions (a CNPJ, masked or not), "F" for eleven (a
// CPF); an empty text keeps the type (no number, or one of neither length, which the
// save refuses as before).
QString TipoPessoaFavorecidoSicoob(const QString& numero);

// The controls of a list-driven bank's tab that the routines use (null: the bank has
// none). The bank exits and the Banrisul key-type click run through the context's
// `saida` with the control's name.
struct ControlesBancoLista {
  const char* pagina;  // the sub-tab page control
  const char* abaConta;
  const char* abaBoleto;
  const char* abaArrecadacao;
  const char* abaTributo;
  const char* abaPix;
  const char* favorecido;
  const char* camara;               // the clearing-house group (CODIGO_COMPENSACAO)
  const char* bancoCredito;         // the credit bank edit, whose exit names the bank
  const char* bancoCobranca;        // the collection bank edit of the bank-slip sub-tab
  const char* leiauteArrecadacao;   // "Código de Barra", "Linha Digitável"
  const char* codigoBarra;          // the bar-code edit of the bank-slip sub-tab
  const char* lblBanco;             // its bank-name label
  const char* lblTipo;              // its bar-code-type label
  const char* pagamentoTributo[6];  // reference number and INSS payment-code controls
  const char* lblExercicio;
  const char* edtExercicio;
};
const ControlesBancoLista& controlesBanrisul();
const ControlesBancoLista& controlesSafra();
const ControlesBancoLista& controlesSofisa();
const ControlesBancoLista& controlesSicoob();

// Items of Safra's document-type groups (rgSafraTipoDocumento, rgSafraTipoDocumentoTT)
// and occurrence groups (rgSafraCodigoOcorrencia, rgSafraCodigoOcorrenciaTT), in the
// order the tab lists them.
inline constexpr titulos::ItemLista TiposDocumentoSafra[] = {{"OUT", u"Outros"}};
inline constexpr titulos::ItemLista OcorrenciasSafra[] = {{"01", u"Inclusão"}};

}  // namespace modalidade
