// The statements that give the TX2 fields of an NF-e: each column alias is a field name,
// quoted so that it keeps its letter case, each value is text as the field goes, and
// every statement ends with a key column that is not written.
#pragma once

#include <QString>

namespace edocs::documents {

// Header (one row): parameters id_nota, impressora_edoc, NAO_ENVIA_TRANSP, AMBIENTE
// (the environment letter, 'P' or 'H'), hashCSRT.
QString instrucaoTagsNFe();
// Items, by item number: parameters id_nota_fiscal, AMBIENTE.
QString instrucaoTagsNFeItem();
// Billing: the invoice (id_nota) and its duplicates (id_nota) above zero by number,
// due date and value.
QString instrucaoTagsNFeFatura();
QString instrucaoTagsNFeDuplicatas();
// Referenced documents of the nine kinds in their order, authorised parties, the
// taxpayer's observation (id_nota).
QString instrucaoTagsNFeReferenciadas();
QString instrucaoTagsNFeAutorizaXML();
QString instrucaoObsCont();
// Export fields of the header (id_nota).
QString instrucaoTagsNFeExportacao();
// Item-level data of every item of the NF-e (id_nota_fiscal), one statement each, every
// row ending with its item's id_item_nota: the import declarations and their additions
// (by item, addition), the items' own export fields (the first per item), their indirect
// exports and their drawback numbers.
QString instrucaoTagsNFeItemDI();
QString instrucaoTagsNFeItemDIAdicoes();
QString instrucaoTagsNFeItemExportacao();
QString instrucaoDetExportIndireta();
QString instrucaoBuscaDrawBack();
// The last card transaction of the NF-e's sale (id_nota_fiscal, ENVIOU_B25C,
// CNPJ_INTERMED, ID_PERFIL).
QString instrucaoTagsNFePagamentoCartao();
// The NF-e's payment forms (ID_NOTA_FISCAL) and the intermediary group (CNPJ_INTERMED,
// ID_PERFIL). The group's row holds its parameters only: the NF-e reader makes it itself
// (LeitorTx2NFe) instead of asking the server.
QString instrucaoParteNFe();
QString instrucaoParteYB();
// Type, company, model and the in-force date of technical note 2020.006 v1 for the
// environment (id_nota, AMBIENTE), with the server's clock and the intermediary of the
// NF-e's order category (CNPJ and profile).
QString instrucaoDadosPagamento();
// The billing e-mail addresses of the addressee ('D') and of the carrier ('T'), with the
// NF-e's number (id_nota).
QString instrucaoEmailsNFe();

}  // namespace edocs::documents
