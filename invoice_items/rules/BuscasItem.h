// The look-ups of the item editors: for each search button, the statement the global
// search dialog lists (its column aliases are the grid's captions), the 1-based column
// whose value is picked, and the column and operator the dialog starts on.
#pragma once

#include <QString>

namespace item_buscas {

struct Busca {
  QString sql;
  int resultado = 1;
  int campoPadrao = 1;
  int operadorPadrao = 1;
};

// ---- the stock-item editor ---------------------------------------------------------
Busca Almoxarifado();   // b_almoxarifado (active warehouses)
Busca MaterialAtivo();  // b_fornecedor (active materials)
Busca NotaRemessa();    // btnNotaRemessa (issued storage remittances)
// b_cfop: the CFOPs of the type `tipo` (one of TipoNaturezaBusca's fixed texts; all
// CFOPs when empty).
Busca CfopEstoque(const QString& tipo);
Busca SituacaoIcmsEstoque();       // b_STributaria
Busca SituacaoIpiEstoque();        // SpeedButton11 (situations of entries)
Busca RubroIva();                  // B_Rubro (the IVA heading is the ICMS situation)
Busca SituacaoPisCofinsEstoque();  // b_sit_pis_cofins (situations of entries)
// b_base_credito and b_tipo_credito: the credit bases and types set up for the CFOP.
Busca BaseCreditoEstoque(double cfop);
Busca TipoCreditoEstoque(double cfop);

// ---- the description-item editor ---------------------------------------------------
Busca UnidadeMedidaNota();        // SpeedButton1
Busca SituacaoIcmsNota();         // SpeedButton2
Busca SituacaoIpiNota();          // SpeedButton3
Busca ClassificacaoFiscalNota();  // b_classificacao_fiscal
Busca BaseCreditoNota();          // btnBaseCreditoPisCofins
Busca TipoCreditoNota();          // btnTipoCreditoPisCofins
Busca SituacaoPisCofinsNota();    // btnSituacaoTributariaPisCofins (situations of entries)

// ---- the livestock-item editor -----------------------------------------------------
Busca EspecieGado();                  // SpeedButton2
Busca UnidadeMedidaGado();            // SpeedButton3
Busca CfopGado(const QString& tipo);  // b_cfop (the CFOPs of the type `tipo`)
Busca SituacaoIcmsGado();             // b_STributaria
Busca SituacaoIpiGado();              // b_pesquisa_st_ipi
Busca BaseCreditoGado();              // b_base_credito
Busca TipoCreditoGado();              // b_tipo_credito
Busca SituacaoPisCofinsGado();        // b_sit_pis_cofins

// ---- the customer-return item editor -----------------------------------------------
Busca Produto();                           // b_produto
Busca CfopDevolucao(const QString& tipo);  // btn_cfop (as CfopEstoque)
Busca SituacaoIcmsDevolucao();             // btn_STributaria
Busca SituacaoIpiDevolucao();              // Btn_STributariaIPI (situations of entries)
Busca SituacaoPisCofinsDevolucao();        // b_sit_pis_cofins
Busca BaseCreditoDevolucao(double cfop);   // b_base_credito
Busca TipoCreditoDevolucao(double cfop);   // b_tipo_credito

}  // namespace item_buscas
