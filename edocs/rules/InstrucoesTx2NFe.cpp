/*
 * Holds the SQL statements that read a stored NF-e and shape it into the fields of the NF-e
 * layout. Column aliases join a layout tag with its field id, and amounts and dates are mostly
 * formatted as text in the database, so callers receive values ready to write. One statement gives
 * the header row and another the items; the rest add repeated or optional groups, tied back by the
 * note's id or by id_item_nota. Version '3...' and later layouts share statements, with flags
 * deciding which columns are filled. Nothing is executed here: the caller binds the named
 * placeholders, whose spelling varies between statements.
 */
#include "edocs/rules/InstrucoesTx2NFe.h"

namespace edocs::documents {

// Rules used by several columns are worked out once in the lateral row v, which has no FROM and so
// yields exactly one row per note. Destination is 3 for a foreign addressee, 1 for the issuer's
// own state and 2 otherwise. Vehicle data normally goes only for layout 3, foreign or same-state
// notes: SP to PR under 4.00 leaves the plate null. With :NAO_ENVIA_TRANSP non-zero, state and
// municipality must both match the issuer's. The CSRT pair needs a later layout, the company's
// switch and the technical note in force.
QString instrucaoTagsNFe() {
  // Keep the line breaks of this text: it holds a "--" comment that would swallow the rest if the
  // lines were joined. Later layouts report FCP apart, so it is taken out of the ICMS total: 180
  // with 20 of FCP gives 160.00, while layout 3 keeps 180.00. The addressee's number is a CNPJ at
  // 14 characters, a CPF below that, and goes to the foreign id when the state is 'EX'.
  // Contingency date and reason are filled only when the emission form is not 1, and environment 2
  // replaces the addressee's name with the fixed test text.
  return QStringLiteral(R"SQL(
SELECT n.versao_xml AS "versao_A02",
       'NFe' || n.chave_acesso AS "ID_A03",
       left(n.chave_acesso, 2) AS "cUF_B02",
       coalesce(n.codigo_numerico, n.id_nota_fiscal::text) AS "cNF_B03",
       n.natureza_operacao AS "natOp_B04",
       CASE WHEN v.layout3 THEN n.indicador_pagamento::text END AS "indPag_B05",
       coalesce(nullif(n.modelo, ''), '55') AS "mod_B06",
       n.serie AS "serie_B07",
       n.numero_documento::text AS "nNF_B08",
       NULL::text AS "dEmi_B09",
       to_char(n.data_emissao, 'YYYY-MM-DD"T"HH24:MI:SS') || '-03:00' AS "dhEmi_B09",
       NULL::text AS "dSaiEnt_B10",
       to_char(n.data_saida_entrada, 'YYYY-MM-DD"T"HH24:MI:SS') || '-03:00' AS "dhSaiEnt_B10",
       NULL::text AS "hSaiEnt_B10a",
       n.tipo_documento::text AS "tpNF_B11",
       n.codigo_municipio_fg::text AS "cMunFG_B12",
       '1' AS "tpImp_B21",
       n.forma_emissao::text AS "tpEmis_B22",
       n.digito_verificador::text AS "cDV_B23",
       n.ambiente::text AS "tpAmb_B24",
       n.finalidade::text AS "finNFe_B25",
       CASE WHEN n.consumidor_final = 1 OR coalesce(n.valor_icms_uf_dest, 0) > 0
                 OR n.dest_inscricao_estadual IS NULL OR n.dest_indicador_ie IN (9, 2)
            THEN '1' ELSE '0' END AS "indFinal_B25a",
       CASE WHEN n.finalidade IN (2, 3) THEN '0' ELSE '9' END AS "indPres_B25b",
       CASE WHEN NOT zorva_pdv.nota_tecnica_vigente('2020.006', n.codigo_empresa, n.modelo, '1.00', CAST(:AMBIENTE AS text))
                 OR n.finalidade IN (2, 3) THEN NULL
            WHEN n.tipo_documento = 1 THEN coalesce(n.indicador_intermediador, 0)::text
            ELSE '0' END AS "indIntermed_b25c",
       '0' AS "procEmi_B26",
       'ZORVA' AS "verProc_B27",
       CASE WHEN n.forma_emissao <> 1 THEN to_char(n.data_contingencia, 'YYYY-MM-DD"T"HH24:MI:SS') || '-03:00' END AS "dhCont_B28",
       CASE WHEN n.forma_emissao <> 1 THEN n.justificativa_contingencia END AS "xJust_B29",
       CASE WHEN NOT n.emit_pessoa_fisica THEN n.cnpj_emit END AS "CNPJ_C02",
       CASE WHEN n.emit_pessoa_fisica THEN zorva.so_numero(n.cnpj_emit) END AS "CPF_C02a",
       n.emit_razao_social AS "xNome_C03",
       n.emit_fantasia AS "xFant_C04",
       n.emit_logradouro AS "xLgr_C06",
       n.emit_numero AS "nro_C07",
       n.emit_complemento AS "xCpl_C08",
       n.emit_bairro AS "xBairro_C09",
       n.codigo_municipio_fg::text AS "cMun_C10",
       n.emit_municipio AS "xMun_C11",
       n.emit_uf AS "UF_C12",
       n.emit_cep AS "CEP_C13",
       '1058' AS "cPais_C14",
       'BRASIL' AS "xPais_C15",
       nullif(zorva.so_numero(n.emit_fone), '') AS "fone_C16",
       nullif(zorva.so_numero(n.emit_ie), '') AS "IE_C17",
       NULL::text AS "IEST_C18",
       n.regime_tributario::text AS "CRT_C21",
       CASE WHEN coalesce(n.cnpj_destinatario, '') = '' OR n.dest_uf = 'EX' THEN ' '
            WHEN length(n.cnpj_destinatario) = 14 THEN n.cnpj_destinatario END AS "CNPJ_E02",
       CASE WHEN n.dest_uf <> 'EX' AND length(n.cnpj_destinatario) < 14 THEN n.cnpj_destinatario END AS "CPF_E03",
       CASE WHEN n.dest_uf = 'EX' THEN coalesce(n.cnpj_destinatario, '') END AS "idEstrangeiro_E03a",
       CASE WHEN n.ambiente = 2 THEN 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
            ELSE n.nome_dest END AS "xNome_E04",
       n.dest_indicador_ie::text AS "indIEDest_E16a",
       n.dest_logradouro AS "xLgr_E06",
       n.dest_numero AS "nro_E07",
       NULL::text AS "xCpl_E08",
       n.dest_bairro AS "xBairro_E09",
       CASE WHEN n.dest_uf = 'EX' THEN '9999999' ELSE n.dest_codigo_municipio::text END AS "cMun_E10",
       CASE WHEN n.dest_uf = 'EX' THEN 'EXTERIOR' ELSE n.dest_municipio END AS "xMun_E11",
       n.dest_uf AS "UF_E12",
       n.dest_cep AS "CEP_E13",
       n.dest_codigo_pais::text AS "cPais_E14",
       n.dest_pais AS "xPais_E15",
       nullif(zorva.so_numero(n.dest_fone), '') AS "fone_E16",
       CASE WHEN n.dest_inscricao_estadual IS NULL OR n.dest_indicador_ie IN (9, 2) THEN NULL
            ELSE n.dest_inscricao_estadual END AS "IE_E17",
       nullif(trim(n.dest_suframa), '') AS "ISUF_E18",
       left(trim(n.dest_email), 60) AS "email_E19",
       CASE WHEN v.sem_icms THEN '0.00' ELSE round(coalesce(n.valor_bc, 0), 2)::text END AS "vBC_W03",
       CASE WHEN v.sem_icms THEN '0.00'
            WHEN v.layout3 THEN round(coalesce(n.valor_icms, 0), 2)::text
            ELSE round(coalesce(n.valor_icms, 0) - coalesce(n.valor_fcp, 0), 2)::text END AS "vICMS_W04",
       round(n.valor_icms_deson, 2)::text AS "vICMSDeson_W04a",
       round(coalesce(n.valor_bc_st, 0), 2)::text AS "vBCST_W05",
       round(coalesce(n.valor_st, 0) - coalesce(n.valor_fcp_st, 0) - coalesce(n.valor_fcp_st_ret, 0), 2)::text AS "vST_W06",
       CASE WHEN NOT v.layout3 THEN round(coalesce(n.valor_fcp_st, 0), 2)::text END AS "vFCPST_W06a",
       CASE WHEN NOT v.layout3 THEN round(coalesce(n.valor_fcp_st_ret, 0), 2)::text END AS "vFCPSTRet_W06b",
       round(coalesce(n.valor_produtos, 0), 2)::text AS "vProd_W07",
       round(coalesce(n.valor_frete, 0), 2)::text AS "vFrete_W08",
       round(coalesce(n.valor_seguro, 0), 2)::text AS "vSeg_W09",
       round(coalesce(n.valor_desconto, 0), 2)::text AS "vDesc_W10",
       round(coalesce(n.valor_ii, 0), 2)::text AS "vII_W11",
       round(coalesce(n.valor_ipi, 0), 2)::text AS "vIPI_W12",
       CASE WHEN NOT v.layout3 THEN '0.00' END AS "vIPIDevol_W12a",
       round(coalesce(n.valor_pis, 0), 2)::text AS "vPIS_W13",
       round(coalesce(n.valor_cofins, 0), 2)::text AS "vCOFINS_W14",
       round(coalesce(n.valor_outros, 0), 2)::text AS "vOutro_W15",
       round(coalesce(n.valor_nf, 0), 2)::text AS "vNF_W16",
       round(coalesce(n.valor_tot_trib, 0), 2)::text AS "vTotTrib_W16a",
       n.modalidade_frete::text AS "modFrete_X02",
       CASE WHEN coalesce(n.transp_uf, '') <> 'EX' AND length(n.transp_cnpj_cpf) = 14 THEN n.transp_cnpj_cpf END AS "CNPJ_X04",
       CASE WHEN coalesce(n.transp_uf, '') <> 'EX' AND length(n.transp_cnpj_cpf) < 14 THEN n.transp_cnpj_cpf END AS "CPF_X05",
       CASE WHEN n.transp_cnpj_cpf IS NOT NULL OR n.transp_uf = 'EX' THEN n.transp_nome END AS "xNome_X06",
       CASE WHEN n.transp_cnpj_cpf IS NOT NULL OR n.transp_uf = 'EX' THEN n.transp_ie END AS "IE_X07",
       CASE WHEN n.transp_cnpj_cpf IS NOT NULL OR n.transp_uf = 'EX' THEN n.transp_endereco END AS "xEnder_X08",
       CASE WHEN n.transp_cnpj_cpf IS NOT NULL OR n.transp_uf = 'EX' THEN n.transp_municipio END AS "xMun_X09",
       CASE WHEN n.transp_cnpj_cpf IS NOT NULL OR n.transp_uf = 'EX' THEN n.transp_uf END AS "UF_X10",
       CASE WHEN v.veiculo THEN n.placa END AS "placa_X19",
       CASE WHEN v.veiculo AND n.placa IS NOT NULL THEN n.uf_placa END AS "UF_X20",
       CASE WHEN v.veiculo THEN n.rntc END AS "RNTC_X21",
       CASE WHEN v.veiculo THEN nullif(upper(translate(n.placa_reboque, '- .', '')), '') END AS "placa_X23",
       CASE WHEN v.veiculo AND n.placa_reboque IS NOT NULL THEN n.uf_reboque END AS "UF_X24",
       n.vol_quantidade::text AS "qVol_X27",
       n.vol_especie AS "esp_X28",
       n.vol_marca AS "marca_X29",
       round(n.vol_peso_liquido, 3)::text AS "pesoL_X31",
       round(n.vol_peso_bruto, 3)::text AS "pesoB_X32",
       n.vol_lacres AS "nLacre_X34",
       n.informacoes_complementares AS "infCpl_Z03",
       nullif(CAST(:impressora_edoc AS text), '') AS "impressora",
       v.id_dest::text AS "idDest_B11a",
       CASE WHEN coalesce(n.valor_icms_uf_dest, 0) > 0 THEN round(coalesce(n.valor_fcp_uf_dest, 0), 2)::text END AS "vFCPUFDest_W04c",
       CASE WHEN coalesce(n.valor_icms_uf_dest, 0) > 0 THEN round(n.valor_icms_uf_dest, 2)::text END AS "vICMSUFDest_W04e",
       CASE WHEN coalesce(n.valor_icms_uf_dest, 0) > 0 THEN round(coalesce(n.valor_icms_uf_remet, 0), 2)::text END AS "vICMSUFRemet_W04g",
       CASE WHEN v.layout3 THEN NULL
            WHEN n.dest_indicador_ie = 9 AND v.id_dest = 2 THEN '0'
            ELSE round(coalesce(n.valor_fcp, 0), 2)::text END AS "vFCP_W04h",
       CASE WHEN coalesce(n.ret_valor_icms, 0) <> 0 THEN round(n.ret_valor_servico, 2)::text END AS "vServ_X12",
       CASE WHEN coalesce(n.ret_valor_icms, 0) <> 0 THEN round(n.ret_valor_bc, 2)::text END AS "vBCRet_X13",
       CASE WHEN coalesce(n.ret_valor_icms, 0) <> 0 THEN round(n.ret_aliquota, 4)::text END AS "pICMSRet_X14",
       CASE WHEN coalesce(n.ret_valor_icms, 0) <> 0 THEN round(n.ret_valor_icms, 2)::text END AS "vICMSRet_X15",
       CASE WHEN coalesce(n.ret_valor_icms, 0) <> 0 THEN n.ret_cfop::text END AS "CFOP_X16",
       CASE WHEN coalesce(n.ret_valor_icms, 0) <> 0 THEN n.codigo_municipio_fg::text END AS "cMunFG_X17",
       CASE WHEN NOT v.layout3 THEN n.resp_tecnico_cnpj END AS "CNPJ_ZD02",
       CASE WHEN NOT v.layout3 THEN n.resp_tecnico_contato END AS "XCONTATO_ZD04",
       CASE WHEN NOT v.layout3 THEN n.resp_tecnico_email END AS "EMAIL_ZD05",
       CASE WHEN NOT v.layout3 THEN n.resp_tecnico_fone END AS "FONE_ZD06",
       CASE WHEN v.csrt THEN n.id_csrt_resp_tecnico END AS "idCSRT_ZD08",
       CASE WHEN v.csrt THEN nullif(CAST(:hashCSRT AS text), '') END AS "hashCSRT_ZD09",
       n.id_nota_fiscal AS id_nota
  FROM zorva_nfe.vw_nfe2 n
 CROSS JOIN LATERAL (
   SELECT CASE WHEN n.dest_uf = 'EX' THEN 3 WHEN n.dest_uf = n.emit_uf THEN 1 ELSE 2 END AS id_dest,
          CASE WHEN coalesce(CAST(:NAO_ENVIA_TRANSP AS numeric), 0) = 0
               THEN n.versao_xml LIKE '3%' OR n.dest_uf = 'EX' OR n.dest_uf = n.emit_uf
               ELSE n.dest_uf = n.emit_uf AND n.dest_codigo_municipio = n.codigo_municipio_fg END AS veiculo,
          n.versao_xml NOT LIKE '3%' AND n.envia_hash_resp_tecnico = 1
            AND zorva_pdv.nota_tecnica_vigente('2020.005', n.codigo_empresa, n.modelo, '1.20', CAST(:AMBIENTE AS text)) AS csrt,
          n.versao_xml LIKE '3%' AS layout3,
          -- a Simples Nacional company sends no ICMS totals unless an item has code 900
          n.regime_tributario = 1 AND NOT EXISTS (
            SELECT 1 FROM zorva_nfe.item_nota i900
             WHERE i900.id_nota_fiscal = n.id_nota_fiscal
               AND lpad(coalesce(i900.codigo_situacao_tributaria, ''), 3, '0') = '900') AS sem_icms) v
 WHERE n.id_nota_fiscal = :id_nota
)SQL");
}

// Everything about ICMS depends on reading the three-character tag_icms, done in the inner row t.
// Normally the first character is the origin and the last two the CST: '110' is origin 1, CST 10.
// The codes 101, 102, 201 and 202 are always CSOSN, but '300' or '500' could be either, so those
// count as CSOSN only for tax regime 1; elsewhere '500' reads as origin 5, CST 00. The flags in c
// then say which groups an item fills, and columns outside its groups are null. A new tax code has
// to be added to each flag it concerns.
QString instrucaoTagsNFeItem() {
  // Several flags mix AND with OR and rely on AND binding first, so a condition added at the end
  // of one needs parentheses. In later layouts the FCP share leaves the ICMS rate and value: 20%
  // with 2% of FCP gives 18.0000. Item numbers are counted again from 1, so stored items 1, 3 and
  // 7 go out as 1, 2 and 3, though the customer's order line falls back to the stored number,
  // '000007'. Freight, insurance, discount and other costs that round to 0.00 become null. PIS and
  // COFINS codes '01', '02', '05' and those above 9 fill the rate columns.
  return QStringLiteral(R"SQL(
SELECT row_number() OVER (ORDER BY i.numero_item)::text AS "nItem_H02",
       i.codigo_produto AS "cProd_I02",
       coalesce(nullif(i.dun14, ''), nullif(i.ean, ''), CASE WHEN c.layout3 THEN ' ' ELSE 'SEM GTIN' END) AS "cEAN_I03",
       NULL::text AS "cBarra_I03a",
       i.descricao AS "xProd_I04",
       i.ncm AS "NCM_I05",
       i.cest AS "CEST_I05c",
       CASE WHEN i.cest IS NOT NULL THEN 'S' END AS "indEscala_I05d",
       NULL::text AS "CNPJFab_I05e",
       i.codigo_beneficio AS "cBenef_I05f",
       NULL::text AS "EXTIPI_I06",
       i.cfop::text AS "CFOP_I08",
       i.unidade AS "uCom_I09",
       round(i.quantidade, 4)::text AS "qCom_I10",
       round(i.valor_unitario, 10)::text AS "vUnCom_I10a",
       round(i.valor_total, 2)::text AS "vProd_I11",
       coalesce(nullif(i.ean_tributavel, ''), nullif(i.ean, ''), CASE WHEN c.layout3 THEN ' ' ELSE 'SEM GTIN' END) AS "cEANTrib_I12",
       NULL::text AS "cBarraTrib_I71",
       coalesce(i.unidade_tributavel, i.unidade) AS "uTrib_I13",
       round(coalesce(i.quantidade_tributavel, i.quantidade), 4)::text AS "qTrib_I14",
       round(coalesce(i.valor_unitario_tributavel, i.valor_unitario), 10)::text AS "vUnTrib_I14a",
       nullif(round(coalesce(i.valor_frete, 0), 2)::text, '0.00') AS "vFrete_I15",
       nullif(round(coalesce(i.valor_seguro, 0), 2)::text, '0.00') AS "vSeg_I16",
       nullif(round(coalesce(i.valor_desconto, 0), 2)::text, '0.00') AS "vDesc_I17",
       nullif(round(coalesce(i.valor_outros, 0), 2)::text, '0.00') AS "vOutro_I17a",
       '1' AS "indTot_I17b",
       i.informacoes_adicionais AS "infAdProd_V01",
       CASE WHEN c.csosn AND i.regime_tributario = 1 THEN '0'
            WHEN left(c.tag, 1) = '9' THEN '0' ELSE left(c.tag, 1) END AS "orig_N11",
       CASE WHEN NOT c.csosn THEN c.cst END AS "CST_N12",
       CASE WHEN (NOT c.csosn AND c.cst NOT IN ('30', '40', '41', '50', '60')) OR c.tag = '900'
            THEN i.modalidade_bc::text END AS "modBC_N13",
       CASE WHEN c.proprio THEN round(coalesce(i.base_calculo_icms, 0), 2)::text END AS "vBC_N15",
       CASE WHEN c.proprio THEN round(coalesce(i.aliquota_icms, 0) - CASE WHEN c.layout3 THEN 0 ELSE coalesce(i.aliquota_fcp, 0) END, 4)::text END AS "pICMS_N16",
       CASE WHEN c.proprio THEN round(coalesce(i.valor_icms, 0) - CASE WHEN c.layout3 THEN 0 ELSE coalesce(i.valor_fcp, 0) END, 2)::text END AS "vICMS_N17",
       CASE WHEN c.fcp AND c.cst <> '00' THEN round(coalesce(i.base_calculo_icms, 0), 2)::text END AS "vBCFCP_N17a",
       CASE WHEN c.fcp THEN round(i.aliquota_fcp, 4)::text END AS "pFCP_N17b",
       CASE WHEN c.fcp THEN round(coalesce(i.valor_fcp, 0), 2)::text END AS "vFCP_N17c",
       CASE WHEN c.st AND coalesce(i.aliquota_fcp_st, 0) <> 0 THEN round(coalesce(i.base_calculo_icms_st, 0), 2)::text END AS "vBCFCPST_N23a",
       CASE WHEN c.st AND coalesce(i.aliquota_fcp_st, 0) <> 0 THEN round(i.aliquota_fcp_st, 4)::text END AS "pFCPST_N23b",
       CASE WHEN c.st AND coalesce(i.aliquota_fcp_st, 0) <> 0 THEN round(coalesce(i.valor_fcp_st, 0), 2)::text END AS "vFCPST_N23d",
       CASE WHEN c.retido THEN '0.0000' END AS "pST_N26a",
       CASE WHEN c.retido THEN '0.00' END AS "vICMSSubstituto_N26b",
       CASE WHEN c.retido THEN '0.00' END AS "vBCFCPSTRet_N27a",
       CASE WHEN c.retido THEN '0.0000' END AS "pFCPSTRet_N27b",
       CASE WHEN c.retido THEN '0.00' END AS "vFCPSTRet_N27d",
       CASE WHEN c.desonerado THEN round(i.valor_icms_deson, 2)::text END AS "vICMSDeson_N28a",
       CASE WHEN c.st THEN i.modalidade_bc_st::text END AS "modBCST_N18",
       CASE WHEN c.st AND i.modalidade_bc_st = 4 THEN round(i.mva_st, 4)::text END AS "pMVAST_N19",
       CASE WHEN c.st THEN round(coalesce(i.base_calculo_icms_st, 0), 2)::text END AS "vBCST_N21",
       CASE WHEN c.st THEN round(coalesce(i.aliquota_icms_st, 0) - coalesce(i.aliquota_fcp_st, 0), 4)::text END AS "pICMSST_N22",
       CASE WHEN c.st THEN round(coalesce(i.valor_icms_st, 0) - coalesce(i.valor_fcp_st, 0), 2)::text END AS "vICMSST_N23",
       CASE WHEN c.reducao THEN nullif(round(coalesce(i.reducao_bc, 0), 2)::text, '0.00') END AS "pRedBC_N14",
       CASE WHEN c.st THEN nullif(round(coalesce(i.reducao_bc_st, 0), 2)::text, '0.00') END AS "pRedBCST_N20",
       CASE WHEN c.desonerado THEN i.motivo_deson::text END AS "motDesICMS_N28",
       CASE WHEN c.diferido THEN round(coalesce(i.valor_icms_operacao, 0), 2)::text END AS "VICMSOP_N16A",
       CASE WHEN c.diferido THEN round(coalesce(i.percentual_diferimento, 0), 4)::text END AS "PDIF_N16B",
       CASE WHEN c.diferido THEN round(coalesce(i.valor_icms_diferido, 0), 2)::text END AS "VICMSDIF_N16C",
       CASE WHEN c.retido THEN round(coalesce(i.base_st_retido, 0), 2)::text END AS "vBCSTRet_N26",
       CASE WHEN c.retido THEN round(coalesce(i.valor_st_retido, 0), 2)::text END AS "vICMSSTRet_N27",
       CASE WHEN c.retido THEN '0.00' END AS "vBCSTDest_N31",
       CASE WHEN c.retido THEN '0.00' END AS "vICMSSTDest_N32",
       NULL::text AS "vICMSDeson_N27a",
       CASE WHEN c.csosn THEN c.tag END AS "CSOSN_N12a",
       CASE WHEN c.tag IN ('101', '201', '900') AND coalesce(i.aliquota_credito_sn, 0) <> 0 THEN round(i.aliquota_credito_sn, 4)::text END AS "pCredSN_N29",
       CASE WHEN c.tag IN ('101', '201', '900') AND coalesce(i.valor_credito_sn, 0) <> 0 THEN round(i.valor_credito_sn, 2)::text END AS "vCredICMSSN_N30",
       lpad(coalesce(i.enquadramento_ipi, '999'), 3, '0') AS "cEnq_O06",
       i.situacao_tributaria_ipi AS "CST_O09",
       CASE WHEN c.ipi THEN round(coalesce(i.base_calculo_ipi, 0), 2)::text END AS "vBC_O10",
       CASE WHEN c.ipi THEN round(coalesce(i.aliquota_ipi, 0), 4)::text END AS "pIPI_O13",
       CASE WHEN c.ipi THEN round(coalesce(i.valor_ipi, 0), 2)::text END AS "vIPI_O14",
       CASE WHEN coalesce(i.valor_ii, 0) <> 0 THEN round(coalesce(i.base_ii, 0), 2)::text END AS "vBC_P02",
       CASE WHEN coalesce(i.valor_ii, 0) <> 0 THEN round(coalesce(i.despesas_aduaneiras, 0), 2)::text END AS "vDespAdu_P03",
       CASE WHEN coalesce(i.valor_ii, 0) <> 0 THEN round(i.valor_ii, 2)::text END AS "vII_P04",
       CASE WHEN coalesce(i.valor_ii, 0) <> 0 THEN round(coalesce(i.valor_iof, 0), 2)::text END AS "vIOF_P05",
       i.situacao_tributaria_pis AS "CST_Q06",
       CASE WHEN c.pis_aliquota THEN round(coalesce(i.base_calculo_pis, 0), 2)::text END AS "vBC_Q07",
       CASE WHEN c.pis_aliquota THEN round(coalesce(i.aliquota_pis, 0), 4)::text END AS "pPis_Q08",
       CASE WHEN c.pis_aliquota OR i.situacao_tributaria_pis = '03' THEN round(coalesce(i.valor_pis, 0), 2)::text END AS "vPIS_Q09",
       CASE WHEN i.situacao_tributaria_pis = '03' THEN round(coalesce(i.quantidade_tributavel, i.quantidade), 4)::text END AS "qBCProd_Q10",
       CASE WHEN i.situacao_tributaria_pis = '03' THEN round(coalesce(i.valor_pis, 0), 4)::text END AS "vAliqProd_Q11",
       i.situacao_tributaria_cofins AS "CST_S06",
       CASE WHEN c.cofins_aliquota THEN round(coalesce(i.base_calculo_cofins, 0), 2)::text END AS "vBC_S07",
       CASE WHEN c.cofins_aliquota THEN round(coalesce(i.aliquota_cofins, 0), 4)::text END AS "pcofins_S08",
       CASE WHEN c.cofins_aliquota OR i.situacao_tributaria_cofins = '03' THEN round(coalesce(i.valor_cofins, 0), 2)::text END AS "vcofins_S11",
       CASE WHEN i.situacao_tributaria_cofins = '03' THEN round(coalesce(i.quantidade_tributavel, i.quantidade), 4)::text END AS "qBCProd_S09",
       CASE WHEN i.situacao_tributaria_cofins = '03' THEN round(coalesce(i.valor_cofins, 0), 4)::text END AS "vAliqProd_S10",
       NULL::text AS "cProdANP_L102",
       NULL::text AS "UFCons_L120",
       round(coalesce(i.valor_tot_trib, 0), 2)::text AS "vTotTrib_M02",
       NULL::text AS "UFCons_LA06",
       NULL::text AS "cProdANP_LA02",
       NULL::text AS "descANP_LA03",
       NULL::text AS "nRECOPI_LB01",
       CASE WHEN c.difal THEN round(coalesce(i.difal_base_uf_dest, 0), 2)::text END AS "vBCUFDest_NA03",
       CASE WHEN c.difal AND coalesce(i.difal_valor_fcp_uf_dest, 0) <> 0 THEN round(coalesce(i.difal_base_fcp_uf_dest, i.difal_base_uf_dest, 0), 2)::text END AS "vBCFCPUfDest_NA04",
       CASE WHEN c.difal THEN round(coalesce(i.difal_aliquota_fcp_uf_dest, 0), 4)::text END AS "pFCPUFDest_NA05",
       CASE WHEN c.difal THEN round(i.difal_aliquota_uf_dest, 4)::text END AS "pICMSUFDest_NA07",
       CASE WHEN c.difal THEN round(coalesce(i.difal_aliquota_inter, 0), 2)::text END AS "pICMSInter_NA09",
       CASE WHEN c.difal THEN round(coalesce(i.difal_percentual_partilha, 100), 4)::text END AS "pICMSInterPart_NA11",
       CASE WHEN c.difal THEN round(coalesce(i.difal_valor_fcp_uf_dest, 0), 2)::text END AS "vFCPUFDest_NA13",
       CASE WHEN c.difal THEN round(coalesce(i.difal_valor_icms_uf_dest, 0), 2)::text END AS "vICMSUFDest_NA15",
       CASE WHEN c.difal THEN round(coalesce(i.difal_valor_icms_uf_remet, 0), 2)::text END AS "vICMSUFRemet_NA17",
       NULL::text AS "xPED_I30",
       NULL::text AS "nItemPed_I31",
       nullif(zorva.so_numero(i.pedido_cliente), '') AS "xPED_I60",
       CASE WHEN nullif(zorva.so_numero(i.pedido_cliente), '') IS NOT NULL
            THEN lpad(coalesce(i.item_pedido_cliente, i.numero_item)::text, 6, '0') END AS "nItemPed_I61",
       i.id_item_nota
  FROM zorva_nfe.vw_item_nfe2 i
 CROSS JOIN LATERAL (
   SELECT t.tag, t.cst, t.csosn, i.versao_xml LIKE '3%' AS layout3,
          NOT t.csosn AND t.cst IN ('00', '10', '20', '51', '70', '90') AND NOT (t.cst = '51' AND coalesce(i.base_calculo_icms, 0) = 0)
            OR t.tag = '900' AS proprio,
          NOT t.csosn AND t.cst IN ('00', '10', '20', '51', '70', '90') AND coalesce(i.aliquota_fcp, 0) <> 0
            AND NOT (i.dest_indicador_ie = 9 AND i.dest_uf <> i.emit_uf AND i.dest_uf <> 'EX') AS fcp,
          NOT t.csosn AND t.cst IN ('10', '30', '70', '90') OR t.tag IN ('201', '202', '203', '900') AS st,
          NOT t.csosn AND t.cst = '60' OR t.tag = '500' AS retido,
          NOT t.csosn AND t.cst IN ('20', '51', '70', '90') OR t.tag = '900' AS reducao,
          t.tag = '051' AND coalesce(i.percentual_diferimento, 0) > 0 AS diferido,
          coalesce(i.valor_icms_deson, 0) <> 0
            AND (t.tag = '090' OR t.cst IN ('30', '51') OR (i.codigo_beneficio IS NOT NULL AND i.motivo_deson IS NOT NULL)) AS desonerado,
          i.situacao_tributaria_ipi IN ('00', '49', '50', '99') AS ipi,
          i.situacao_tributaria_pis IN ('01', '02', '05') OR i.situacao_tributaria_pis ~ '^[0-9]+$' AND i.situacao_tributaria_pis::numeric > 9 AS pis_aliquota,
          i.situacao_tributaria_cofins IN ('01', '02', '05') OR i.situacao_tributaria_cofins ~ '^[0-9]+$' AND i.situacao_tributaria_cofins::numeric > 9 AS cofins_aliquota,
          coalesce(i.difal_aliquota_uf_dest, 0) > 0 AS difal
     FROM (SELECT i.tag_icms AS tag, right(i.tag_icms, 2) AS cst,
                  i.tag_icms IN ('101', '102', '201', '202')
                    OR (i.regime_tributario = 1 AND i.tag_icms IN ('103', '203', '300', '400', '500', '900')) AS csosn) t) c
 WHERE i.id_nota_fiscal = :id_nota_fiscal
 ORDER BY i.numero_item
)SQL");
}

// Invoice group of the note. The amounts have no coalesce, unlike the header's totals, so a
// missing amount stays null instead of turning into 0.00.
QString instrucaoTagsNFeFatura() {
  return QStringLiteral(
      "SELECT numero_fatura AS \"nFat_Y03\", round(valor_original, 2)::text AS \"vOrig_Y04\","
      " round(valor_desconto, 2)::text AS \"vDesc_Y05\", round(valor_liquido, 2)::text AS"
      " \"vLiq_Y06\", id_nota_fiscal AS id_nota FROM zorva_nfe.nota_fiscal_fatura"
      " WHERE id_nota_fiscal = :id_nota");
}

// Instalments of the invoice. Those with a zero or null amount are left out, since a null fails
// the test valor > 0 too. The number is padded to three digits, 1 becoming '001', while the sort
// uses the stored number, then the due date and the amount, so that instalments sharing a number
// still come in a steady order.
QString instrucaoTagsNFeDuplicatas() {
  return QStringLiteral(
      "SELECT lpad(numero::text, 3, '0') AS \"nDup_Y08\", to_char(vencimento, 'YYYY-MM-DD') AS"
      " \"dVenc_Y09\", round(valor, 2)::text AS \"vDup_Y10\", id_nota_fiscal AS id_nota"
      " FROM zorva_nfe.vw_fatura2 WHERE id_nota_fiscal = :id_nota AND valor > 0"
      " ORDER BY numero, vencimento, valor");
}

// The flags in g are tested from the strongest identification down, so a reference fills a single
// group: producer note, NF-e key, CT-e key, receipt number and, failing all of these, paper
// invoice. The receipt group depends on numero_coo being present, not on the kind. A row with no
// key, printer 2 and receipt 123 gives '2D', '002' and '000123'; give that row an NF-e key and
// only refNFe is filled. Missing models default to '01' for paper, '04' for producer notes and
// '2D' for receipts, and a producer without state registration goes as 'ISENTO'.
QString instrucaoTagsNFeReferenciadas() {
  // One row per reference, the kinds in their order. A producer note (kind 8) goes as
  // BA11-BA18, a fiscal-printer receipt (kind 6 without key) as BA21-BA23, a document
  // with a key as refNFe (or refCTe), any other paper invoice as BA04-BA09.
  return QStringLiteral(R"SQL(
SELECT CASE WHEN r.tipo <> 8 THEN r.chave_referenciada END AS "refNFe_BA02",
       CASE WHEN g.papel THEN r.codigo_uf::text END AS "cUF_BA04",
       CASE WHEN g.papel THEN r.ano_mes END AS "AAMM_BA05",
       CASE WHEN g.papel THEN r.cnpj END AS "CNPJ_BA06",
       CASE WHEN g.papel THEN coalesce(r.modelo, '01') END AS "mod_BA07",
       CASE WHEN g.papel THEN r.serie::text END AS "serie_BA08",
       CASE WHEN g.papel THEN r.numero::text END AS "nNF_BA09",
       CASE WHEN g.produtor THEN r.codigo_uf::text END AS "cUF_BA11",
       CASE WHEN g.produtor THEN r.ano_mes END AS "AAMM_BA12",
       CASE WHEN g.produtor THEN r.cnpj END AS "CNPJ_BA13",
       CASE WHEN g.produtor THEN r.cpf END AS "CPF_BA14",
       CASE WHEN g.produtor THEN coalesce(r.inscricao_estadual, 'ISENTO') END AS "IE_BA15",
       CASE WHEN g.produtor THEN coalesce(r.modelo, '04') END AS "mod_BA16",
       CASE WHEN g.produtor THEN coalesce(r.serie, 0)::text END AS "serie_BA17",
       CASE WHEN g.produtor THEN r.numero::text END AS "nNF_BA18",
       CASE WHEN r.tipo <> 8 AND r.chave_referenciada IS NULL THEN r.chave_cte END AS "refCTe_BA19",
       CASE WHEN g.ecf THEN coalesce(r.modelo, '2D') END AS "mod_BA21",
       CASE WHEN g.ecf THEN lpad(r.numero_ecf::text, 3, '0') END AS "nECF_BA22",
       CASE WHEN g.ecf THEN lpad(r.numero_coo::text, 6, '0') END AS "nCOO_BA23",
       r.id_nota_fiscal AS id_nota
  FROM zorva_nfe.nota_fiscal_referenciada r
 CROSS JOIN LATERAL (
   SELECT r.tipo = 8 AS produtor,
          r.tipo <> 8 AND r.chave_referenciada IS NULL AND r.chave_cte IS NULL AND r.numero_coo IS NOT NULL AS ecf,
          r.tipo <> 8 AND r.chave_referenciada IS NULL AND r.chave_cte IS NULL AND r.numero_coo IS NULL AS papel) g
 WHERE r.id_nota_fiscal = :id_nota
 ORDER BY r.tipo, r.id_nota_fiscal_referenciada
)SQL");
}

// The same two stored values, state and place, go to one pair of columns or the other, and the
// unused pair is null. The layout is read from the company's parameters, where a missing row or
// version counts as '4.00'; the left join keeps the export data of a company without parameters. A
// note with no export row returns nothing.
QString instrucaoTagsNFeExportacao() {
  // Layout 3 names the place of shipment, the later layout the place of exit.
  return QStringLiteral(R"SQL(
SELECT CASE WHEN l.layout3 THEN x.uf_embarque END AS "UFEmbarq_ZA02",
       CASE WHEN NOT l.layout3 THEN x.uf_embarque END AS "UFSaidaPais_ZA02",
       CASE WHEN l.layout3 THEN x.local_embarque END AS "xLocEmbarq_ZA03",
       CASE WHEN NOT l.layout3 THEN x.local_embarque END AS "xLocExporta_ZA03",
       x.id_nota_fiscal AS id_nota
  FROM zorva_nfe.nota_fiscal_exportacao x
  JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = x.id_nota_fiscal
  LEFT JOIN zorva_nfe.parametros p ON p.codigo_empresa = n.codigo_empresa
 CROSS JOIN LATERAL (SELECT coalesce(p.versao_xml, '4.00') LIKE '3%' AS layout3) l
 WHERE x.id_nota_fiscal = :id_nota
)SQL");
}

// People or companies allowed to download the XML, each with the CNPJ and CPF as stored. Sorting
// by the row's own id gives the same order each time the note is read.
QString instrucaoTagsNFeAutorizaXML() {
  return QStringLiteral(
      "SELECT cnpj AS \"CNPJ_GA02\", cpf AS \"CPF_GA03\", id_nota_fiscal AS id_nota"
      " FROM zorva_nfe.nota_fiscal_autoriza_xml WHERE id_nota_fiscal = :id_nota"
      " ORDER BY id_nota_fiscal_autoriza_xml");
}

// Free field and text pairs for the taxpayer's remarks. No order is requested, so nothing may
// depend on the sequence in which they arrive.
QString instrucaoObsCont() {
  return QStringLiteral(
      "SELECT campo AS \"xCampo_Z05\", texto AS \"xTexto_Z06\", id_nota_fiscal AS id_nota"
      " FROM zorva_nfe.nota_fiscal_obs_cont WHERE id_nota_fiscal = :id_nota");
}

// Import declarations of all the note's items in a single read, sorted by item so that the rows of
// one item come together. id_item_nota is the link to the rows of instrucaoTagsNFeItem and must
// stay in the column list. Dates go out as year, month and day without a time, and a missing date
// or AFRMM amount stays null. The two third-party columns are always null but keep their place in
// the result.
QString instrucaoTagsNFeItemDI() {
  return QStringLiteral(
      "SELECT d.numero_di AS \"nDI_I19\", to_char(data_di, 'YYYY-MM-DD') AS \"dDI_I20\","
      " local_desembaraco AS \"xLocDesemb_I21\", uf_desembaraco AS \"UFDesemb_I22\","
      " NULL::text AS \"ufTerceiro_I23e\", to_char(data_desembaraco, 'YYYY-MM-DD') AS"
      " \"dDesemb_I23\", via_transporte::text AS \"tpViaTransp_I23a\", round(valor_afrmm, 2)::text"
      " AS \"vAFRMM_I23b\", tipo_intermedio::text AS \"tpIntermedio_I23c\", NULL::text AS"
      " \"cnpj_I23d\", codigo_exportador AS \"cExportador_I24\", d.id_item_nota"
      " FROM zorva_nfe.item_nota_di d JOIN zorva_nfe.item_nota i USING (id_item_nota)"
      " WHERE i.id_nota_fiscal = :id_nota_fiscal ORDER BY d.id_item_nota");
}

// Additions of the import declarations. The path to the note runs from addition to declaration to
// item, because only the item holds the note's id. What each row carries back is the item's id,
// not the declaration's, and the rows are sorted by item, addition number and sequence.
QString instrucaoTagsNFeItemDIAdicoes() {
  return QStringLiteral(
      "SELECT a.numero_adicao::text AS \"nAdicao_I26\", a.sequencia_adicao::text AS"
      " \"nSeqAdic_I27\", a.codigo_fabricante AS \"cFabricante_I28\", round(a.valor_desconto, "
      "2)::text"
      " AS \"vDescDI_I29\", NULL::text AS \"nDraw_I29a\", d.id_item_nota"
      " FROM zorva_nfe.item_nota_di_adicao a JOIN zorva_nfe.item_nota_di d USING (id_item_nota_di)"
      " JOIN zorva_nfe.item_nota i ON i.id_item_nota = d.id_item_nota"
      " WHERE i.id_nota_fiscal = :id_nota_fiscal"
      " ORDER BY d.id_item_nota, a.numero_adicao, a.sequencia_adicao");
}

// Direct exports, at most one row per item. DISTINCT ON keeps the first row of each item in the
// inner order, so the lowest id_item_nota_exportacao wins: with rows 11 and 12 for one item, 11 is
// kept. PostgreSQL requires that inner ORDER BY to begin with the DISTINCT ON column, so the two
// must be changed together. The drawback number comes from the item itself, not from the export
// row.
QString instrucaoTagsNFeItemExportacao() {
  return QStringLiteral(
      "SELECT x.numero_drawback AS \"nDraw_I51\", x.numero_registro AS \"nRE_I53\","
      " x.chave_nfe AS \"chNFe_I54\", round(x.quantidade, 4)::text AS \"qExport_I55\","
      " x.id_item_nota FROM (SELECT DISTINCT ON (e.id_item_nota) e.*, i.numero_drawback"
      " FROM zorva_nfe.item_nota_exportacao e JOIN zorva_nfe.item_nota i USING (id_item_nota)"
      " WHERE i.id_nota_fiscal = :id_nota_fiscal AND e.indireta = 0"
      " ORDER BY e.id_item_nota, e.id_item_nota_exportacao) x ORDER BY x.id_item_nota");
}

// Counterpart of instrucaoTagsNFeItemExportacao for rows marked indirect. Here every row is
// returned, so an item may have several, each with its own registration, key and quantity. The
// flag is compared with 1 here and 0 there, so no row can appear in both.
QString instrucaoDetExportIndireta() {
  return QStringLiteral(
      "SELECT e.numero_registro AS \"nRE_I53\", e.chave_nfe AS \"chNFe_I54\","
      " round(e.quantidade, 4)::text AS \"qExport_I55\", e.id_item_nota"
      " FROM zorva_nfe.item_nota_exportacao e JOIN zorva_nfe.item_nota i USING (id_item_nota)"
      " WHERE i.id_nota_fiscal = :id_nota_fiscal AND e.indireta = 1"
      " ORDER BY e.id_item_nota, e.id_item_nota_exportacao");
}

// Items with a drawback number, whether or not they have an export row. Null, empty and all-blank
// numbers are filtered out by the trim, but the value returned is the stored one, with any
// surrounding blanks.
QString instrucaoBuscaDrawBack() {
  return QStringLiteral(
      "SELECT numero_drawback, id_item_nota FROM zorva_nfe.item_nota"
      " WHERE id_nota_fiscal = :id_nota_fiscal AND nullif(trim(numero_drawback), '') IS NOT NULL");
}

// The brand's code is its position in the array, counted from 1 and padded to two digits: VISA
// gives '01' and ELO, in sixth place, '06'. The order of the array is therefore data, and a new
// brand may go only where its code matches its position. Trim and upper-case make ' visa ' match
// as well. An unknown or null brand finds no position, which the coalesce turns into '99'. The
// intermediary's columns are filled only when :ENVIOU_B25C is '1', and empty placeholders count as
// null.
QString instrucaoTagsNFePagamentoCartao() {
  // The last card transaction of the sale; the brand's code of the layout's table, "99"
  // for any other brand.
  return QStringLiteral(R"SQL(
SELECT c.tipo_pagamento AS "TPAG_YA02",
       c.descricao AS "xPag_YA02a",
       round(c.valor, 2)::text AS "VPAG_YA03",
       c.tipo_integracao::text AS "TPINTEGRA_YA04A",
       c.cnpj_credenciadora AS "CNPJ_YA05",
       coalesce(lpad(array_position(ARRAY['VISA', 'MASTERCARD', 'AMERICAN EXPRESS', 'SOROCRED',
         'DINERS CLUB', 'ELO', 'HIPERCARD', 'AURA', 'CABAL', 'ALELO', 'BANES CARD', 'CALCARD',
         'CREDZ', 'DISCOVER', 'GOODCARD', 'GREENCARD', 'HIPER', 'JCB', 'MAIS', 'MAXVAN',
         'POLICARD', 'REDECOMPRAS', 'SODEXO', 'VALECARD', 'VEROCHEQUE', 'VR', 'TICKET'],
         upper(trim(c.bandeira)))::text, 2, '0'), '99') AS "TBAND_YA06",
       c.autorizacao AS "CAUT_YA07",
       '0.00' AS "VTROCO_YA09",
       CASE WHEN CAST(:ENVIOU_B25C AS text) = '1' THEN nullif(CAST(:CNPJ_INTERMED AS text), '') END AS "CNPJ_YB02",
       CASE WHEN CAST(:ENVIOU_B25C AS text) = '1' THEN nullif(CAST(:ID_PERFIL AS text), '') END AS "idCadIntTran_YB02",
       c.id_nota_fiscal
  FROM zorva_nfe.nota_fiscal_cartao c
 WHERE c.id_nota_fiscal = :id_nota_fiscal
 ORDER BY c.data_transacao DESC, c.id_nota_fiscal_cartao DESC
 LIMIT 1
)SQL");
}

// The note's payments, one row each in their stored sequence, unlike the single row of
// instrucaoTagsNFePagamentoCartao. Type '90' goes with '0.00' whatever amount is stored. A company
// on layout 3 gets no rows at all, while one without parameters is taken as '4.00' and does. The
// left join matters for that last case: an inner join would drop the payments of such a company.
QString instrucaoParteNFe() {
  return QStringLiteral(
      "SELECT g.tipo_pagamento AS \"TPAG_YA02\", g.descricao AS \"XPAG_YA02A\","
      " CASE WHEN g.tipo_pagamento = '90' THEN '0.00' ELSE round(g.valor, 2)::text END AS "
      "\"VPAG_YA03\","
      " g.tipo_integracao::text AS \"TPINTEGRA_YA04a\", g.cnpj_credenciadora AS \"CNPJ_YA05\","
      " g.id_nota_fiscal FROM zorva_nfe.nota_fiscal_pagamento g"
      " JOIN zorva_nfe.nota_fiscal n USING (id_nota_fiscal)"
      " LEFT JOIN zorva_nfe.parametros p ON p.codigo_empresa = n.codigo_empresa"
      " WHERE g.id_nota_fiscal = :ID_NOTA_FISCAL AND coalesce(p.versao_xml, '4.00') NOT LIKE '3%'"
      " ORDER BY g.sequencia");
}

// Turns two placeholders into a result row without reading any table, so the intermediary can be
// handled like the other groups. A null :CNPJ_INTERMED gives no row. An empty text is not null in
// PostgreSQL and would give a row with an empty CNPJ, so the caller has to bind a real null to
// leave the group out. The casts give the placeholders a type the server could not infer from the
// null test alone.
QString instrucaoParteYB() {
  return QStringLiteral(
      "SELECT CAST(:CNPJ_INTERMED AS text) AS \"CNPJ_YB02\", CAST(:ID_PERFIL AS text) AS"
      " \"idCadIntTran_YB03\", 0 AS chave WHERE CAST(:CNPJ_INTERMED AS text) IS NOT NULL");
}

// Gathers what is needed to decide on the intermediary data: the note's direction, the date
// technical note 2020.006 takes effect for this company, model and environment, and the server's
// clock. Returning both dates lets the caller compare them without relying on the workstation's
// time. The intermediary comes from the order category, and a note without a matching category
// still returns its row, with those two columns null.
QString instrucaoDadosPagamento() {
  return QStringLiteral(
      "SELECT n.tipo_documento, zorva_pdv.datavigencianotatecnica('2020.006', n.codigo_empresa,"
      " n.modelo, '1.00', CAST(:AMBIENTE AS text)) AS vigencia, sysdate() AS servidor,"
      " c.cnpj_intermediador, c.identificacao_perfil"
      " FROM zorva_nfe.nota_fiscal n LEFT JOIN zorva_ven.categoria_pedido c"
      " ON c.codigo_categoria_pedido = n.categoria WHERE n.id_nota_fiscal = :id_nota");
}

// The second column tells the two groups apart. UNION ALL keeps duplicates, so an address
// registered for both parties appears twice, once as 'D' and once as 'T'. The ORDER BY applies to
// the whole union and uses column positions: 'D' sorts before 'T', and within each the lowest
// address id comes first. Only addresses of type 'FA' are read, and a party without one simply
// adds no rows. :id_nota occurs in both halves.
QString instrucaoEmailsNFe() {
  // The billing addresses of the addressee ('D') and of the carrier ('T').
  return QStringLiteral(R"SQL(
SELECT m.email, 'D' AS destinatario, n.numero_documento, m.id_entidade_email
  FROM zorva_nfe.nota_fiscal n
  JOIN zorva_ven.entidade_email m
    ON m.id_entidade = zorva_nfe.entidade_destinatario(n.id_nota_fiscal)
 WHERE n.id_nota_fiscal = :id_nota AND m.tipo_mail = 'FA'
UNION ALL
SELECT m.email, 'T', n.numero_documento, m.id_entidade_email
  FROM zorva_nfe.nota_fiscal n
  JOIN zorva_ven.entidade_email m
    ON m.id_entidade = zorva_nfe.entidade_transportadora(n.id_nota_fiscal)
 WHERE n.id_nota_fiscal = :id_nota AND m.tipo_mail = 'FA'
 ORDER BY 2, 4
)SQL");
}

}  // namespace edocs::documents
