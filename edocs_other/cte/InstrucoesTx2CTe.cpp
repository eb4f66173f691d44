/*
 * Builds the PostgreSQL statements that gather one CT-e's data for its text: a header row, then
 * repeated groups such as documents, cargo, vehicles and drivers, and last the taker's mail
 * addresses. The functions only return SQL text; nothing runs here, and the caller binds the
 * parameters. A CASE without ELSE leaves a field NULL when it does not belong to the layout or the
 * CT-e type, while the WHERE clause drops a whole group. Two shared fragments are pasted into
 * several statements: kCTe supplies the aliases c and lay, and kDocAnterior needs c to be in place
 * already and adds a.
 */
#include "edocs_other/cte/InstrucoesTx2CTe.h"

namespace cte {

namespace {

// The CT-e with its layout letter: '4', '3' or 'A' (the old layout).
const char* kCTe = R"(FROM zorva_fis.cte c
 CROSS JOIN LATERAL (SELECT CASE trim(coalesce(c.versao_modal, ''))
                              WHEN '4.00' THEN '4' WHEN '3.00' THEN '3' ELSE 'A' END AS l) lay)";

}  // namespace

// The header reads the view v_cte, not the table, so it cannot use kCTe and repeats the layout
// rule on v; a change to that rule has to be made in both places. The join to parametros is an
// inner one: a company with no row there yields no header at all. The lateral subqueries have no
// FROM and return exactly one row each, so they add names without multiplying the header. h reads
// lay.l and therefore has to stay after lay.
QString instrucaoTagsCTe() {
  // The flags of f choose between field groups. Taker roles 0 to 3 fill only toma_36; role 4 fills
  // toma_38 and the taker's own data. CST '90' fills cst_624 and its group when the trip starts in
  // the issuer's state, otherwise the OutraUF group: issuer SP with start SP gives cst_624, with
  // start RJ cst_630. A NULL state counts as different, since without the coalesce both groups
  // would stay empty. Outside tipo_ambiente 1 the test text replaces the names of issuer and
  // parties; expedidor and recebedor get it only when they have a CNPJ or CPF.
  return QStringLiteral(R"(SELECT
  CASE WHEN lay.l = 'A' THEN '2.00' ELSE v.versao_modal END AS "versao_2",
  'CTe' || v.chave_acesso AS "id_3",
  v.emitente_uf_codigo_ibge AS "cUF_5", v.cct AS "cCT_6", v.cfop AS "CFOP_7",
  v.cfop_descricao AS "natOp_8",
  CASE WHEN lay.l = 'A' THEN v.forma_pagamento END AS "forpag_9",
  v.modelo_documento_fiscal AS "mod_10", v.serie AS "serie_11", v.numero_documento AS "nCT_12",
  v.data_emissao_formatada || CASE WHEN lay.l <> 'A' THEN coalesce(v.fuso_horario, '') ELSE '' END
    AS "dhEmi_13",
  v.tipo_impressao AS "tpImp_14", v.forma_emissao AS "tpEmis_15", v.chave_acesso_dv AS "cDV_16",
  v.tipo_ambiente AS "tpAmb_17", v.tipo_cte AS "tpCTE_18",
  CASE WHEN lay.l = '3' AND v.tipo_cte = 1 THEN v.chave_acesso_complemento END AS "chCTE_1414",
  v.processo_emissao_cte AS "procEmi_19", v.processo_emissao_cte_versao AS "verProc_20",
  CASE WHEN lay.l = 'A' THEN v.chave_acesso_referenciado END AS "RefCTE_21",
  v.emitente_cidade_codigo_ibge AS "cMunEnv_672", v.emitente_cidade AS "xMunEnv_673",
  v.emitente_uf AS "UFEnv_674", v.modal AS "modal_25", v.tipo_servico AS "tpServ_26",
  v.cidade_ini_cmun AS "cMunIni_27", v.cidade_ini_xmun AS "xMunIni_28", v.cidade_ini_uf AS "UFini_29",
  v.cidade_fim_cmun AS "cMunFim_30", v.cidade_fim_xmun AS "xMunFim_31", v.cidade_fim_uf AS "UFFim_32",
  v.retira AS "retira_33",
  CASE WHEN lay.l <> 'A' THEN
    CASE WHEN tm.nao_contribuinte = 1 THEN 9
         WHEN trim(coalesce(tm.ie, '')) = 'ISENTO' THEN 2 ELSE 1 END END AS "indIEToma_1406",
  CASE WHEN v.tomador_papel IN (0, 1, 2, 3) THEN v.tomador_papel END AS "toma_36",
  CASE WHEN t4 THEN v.tomador_papel END AS "toma_38",
  CASE WHEN t4 THEN v.tomador_cnpj END AS "cnpj_39",
  CASE WHEN t4 THEN v.tomador_cpf END AS "cpf_40",
  CASE WHEN t4 THEN v.tomador_inscricao_estadual END AS "IE_41",
  CASE WHEN t4 THEN v.tomador_razao_social END AS "xNome_42",
  CASE WHEN t4 THEN v.tomador_nome_fantasia END AS "xFant_43",
  CASE WHEN t4 THEN v.tomador_telefone END AS "fone_44",
  CASE WHEN t4 THEN v.tomador_logradouro END AS "xlgr_46",
  CASE WHEN t4 THEN v.tomador_numero END AS "nro_47",
  CASE WHEN t4 THEN v.tomador_complemento END AS "xcpl_48",
  CASE WHEN t4 THEN v.tomador_bairro END AS "xBairro_49",
  CASE WHEN t4 THEN v.tomador_cidade_codigo_ibge END AS "cMun_50",
  CASE WHEN t4 THEN v.tomador_cidade END AS "xMun_51",
  CASE WHEN t4 THEN v.tomador_cep END AS "cep_52",
  CASE WHEN t4 THEN v.tomador_uf END AS "uf_53",
  CASE WHEN t4 THEN v.tomador_pais_codigo_ibge END AS "cPais_54",
  CASE WHEN t4 THEN v.tomador_pais END AS "xPais_55",
  CASE WHEN t4 THEN v.tomador_email END AS "Email_601",
  v.contingencia_data AS "dhCont_602", v.contingencia_justificativa AS "xJust_603",
  v.observacoes_gerais AS "xObs_87",
  v.emitente_cnpj AS "cnpj_95", v.emitente_inscricao_estadual AS "ie_96",
  CASE WHEN v.tipo_ambiente = 1 THEN v.emitente_razao_social ELSE h.nome END AS "xNome_97",
  v.emitente_nome_fantasia AS "xFant_98", v.emitente_logradouro AS "xLgr_100",
  v.emitente_numero AS "nro_101", v.emitente_complemento AS "xCpl_102",
  v.emitente_bairro AS "xBairro_103", v.emitente_cidade_codigo_ibge AS "cMun_104",
  v.emitente_cidade AS "xMun_105", v.emitente_cep AS "cep_106", v.emitente_uf AS "uf_107",
  v.emitente_fone AS "fone_110",
  CASE WHEN lay.l = '4' THEN v.regime_tributario END AS "CRT_1573",
  v.remetente_cnpj AS "cnpj_112", v.remetente_cpf AS "cpf_113",
  v.remetente_inscricao_estadual AS "ie_114",
  CASE WHEN v.tipo_ambiente = 1 THEN v.remetente_razao_social ELSE h.nome END AS "xNome_115",
  v.remetente_nome_fantasia AS "xFant_116", v.remetente_fone AS "fone_117",
  v.remetente_logradouro AS "xLgr_119", v.remetente_numero AS "nro_120",
  v.remetente_complemento AS "xCpl_121", v.remetente_bairro AS "xBairro_122",
  v.remetente_cidade_codigo_ibge AS "cMun_123", v.remetente_cidade AS "xMun_124",
  v.remetente_cep AS "cep_125", v.remetente_uf AS "uf_126",
  v.remetente_pais_codigo_ibge AS "cPais_127", v.remetente_pais AS "xPais_128",
  v.remetente_email AS "email_604",
  v.expedidor_cnpj AS "cnpj_165", v.expedidor_cpf AS "cpf_166",
  v.expedidor_inscricao_estadual AS "ie_167",
  CASE WHEN v.expedidor_cnpj IS NULL AND v.expedidor_cpf IS NULL THEN NULL
       WHEN v.tipo_ambiente = 1 THEN v.expedidor_razao_social ELSE h.nome END AS "xNome_168",
  v.expedidor_fone AS "fone_169", v.expedidor_endereco AS "xLgr_171",
  v.expedidor_numero AS "nro_172", v.expedidor_complemento AS "xCpl_173",
  v.expedidor_bairro AS "xBairro_174", v.expedidor_cidade_codigo_ibge AS "cMun_175",
  v.expedidor_cidade AS "xMun_176", v.expedidor_cep AS "CEP_177", v.expedidor_uf AS "UF_178",
  v.expedidor_pais_codigo_ibge AS "cpais_179", v.expedidor_pais AS "xPais_180",
  v.recebedor_cnpj AS "cnpj_182", v.recebedor_cpf AS "cpf_183",
  v.recebedor_inscricao_estadual AS "ie_184",
  CASE WHEN v.recebedor_cnpj IS NULL AND v.recebedor_cpf IS NULL THEN NULL
       WHEN v.tipo_ambiente = 1 THEN v.recebedor_razao_social ELSE h.nome END AS "xNome_185",
  v.recebedor_fone AS "fone_186", v.recebedor_endereco AS "xLgr_188",
  v.recebedor_numero AS "nro_189", v.recebedor_complemento AS "xCpl_190",
  v.recebedor_bairro AS "xBairro_191", v.recebedor_cidade_codigo_ibge AS "cMun_192",
  v.recebedor_cidade AS "xMun_193", v.recebedor_cep AS "CEP_194", v.recebedor_uf AS "UF_195",
  v.recebedor_pais_codigo_ibge AS "cpais_196", v.recebedor_pais AS "xPais_197",
  v.destinatario_cnpj AS "cnpj_199", v.destinatario_cpf AS "cpf_200",
  v.destinatario_inscri_estadual AS "ie_201",
  CASE WHEN v.tipo_ambiente = 1 THEN v.destinatario_razao_social ELSE h.nome END AS "xNome_202",
  v.destinatario_fone AS "fone_203", v.destinatario_isuf AS "isuf_204",
  v.destinatario_logradouro AS "xLgr_206", v.destinatario_numero AS "nro_207",
  v.destinatario_complemento AS "xCpl_208", v.destinatario_bairro AS "xBairro_209",
  v.destinatario_cidade_cod_ibge AS "cMun_210", v.destinatario_cidade AS "xMun_211",
  v.destinatario_cep AS "cep_212", v.destinatario_uf AS "uf_213",
  v.destinatario_pais_codigo_ibge AS "cPais_214", v.destinatario_pais AS "xPais_215",
  v.destinatario_email AS "email_608",
  v.valor_prestacao_servico_total AS "vTPrest_228", v.valor_prestacao_serv_receber AS "vRec_229",
  CASE WHEN v.icms_cst = '00' AND nsn THEN v.icms_cst END AS "cst_609",
  CASE WHEN v.icms_cst = '00' AND nsn THEN v.icms_base_calculo END AS "vBC_610",
  CASE WHEN v.icms_cst = '00' AND nsn THEN v.icms_aliquota END AS "pICMS_611",
  CASE WHEN v.icms_cst = '00' AND nsn THEN v.icms_valor END AS "vICMS_612",
  CASE WHEN v.icms_cst = '20' AND nsn THEN v.icms_cst END AS "cst_613",
  CASE WHEN v.icms_cst = '20' AND nsn THEN v.icms_aliquota_reducao END AS "pRedBC_614",
  CASE WHEN v.icms_cst = '20' AND nsn THEN v.icms_base_calculo END AS "vBC_615",
  CASE WHEN v.icms_cst = '20' AND nsn THEN v.icms_aliquota END AS "pICMS_616",
  CASE WHEN v.icms_cst = '20' AND nsn THEN v.icms_valor END AS "vICMS_617",
  CASE WHEN v.icms_cst IN ('40', '41', '51') AND nsn THEN v.icms_cst END AS "cst_618",
  CASE WHEN v.icms_cst = '60' THEN v.icms_cst END AS "cst_619",
  CASE WHEN v.icms_cst = '60' THEN v.icms_base_calculo END AS "vBCSTRet_620",
  CASE WHEN v.icms_cst = '60' THEN v.icms_valor END AS "vICMSSTRet_621",
  CASE WHEN v.icms_cst = '60' THEN v.icms_aliquota END AS "pICMSSTRet_622",
  CASE WHEN v.icms_cst = '90' AND mesma_uf THEN v.icms_cst END AS "cst_624",
  CASE WHEN v.icms_cst = '90' AND mesma_uf THEN v.icms_aliquota_reducao END AS "pRedBC_625",
  CASE WHEN v.icms_cst = '90' AND mesma_uf THEN v.icms_base_calculo END AS "vBC_626",
  CASE WHEN v.icms_cst = '90' AND mesma_uf THEN v.icms_aliquota END AS "pICMS_627",
  CASE WHEN v.icms_cst = '90' AND mesma_uf THEN v.icms_valor END AS "vICMS_628",
  CASE WHEN v.icms_cst = '90' AND NOT mesma_uf THEN v.icms_cst END AS "cst_630",
  CASE WHEN v.icms_cst = '90' AND NOT mesma_uf THEN v.icms_aliquota_reducao END AS "pRedBCOutraUF_631",
  CASE WHEN v.icms_cst = '90' AND NOT mesma_uf THEN v.icms_base_calculo END AS "vBCOutraUF_632",
  CASE WHEN v.icms_cst = '90' AND NOT mesma_uf THEN v.icms_aliquota END AS "pICMSOutraUF_633",
  CASE WHEN v.icms_cst = '90' AND NOT mesma_uf THEN v.icms_valor END AS "vICMSOutraUF_634",
  CASE WHEN v.icms_simples_nacional = 1 THEN 1 END AS "indSN_635",
  v.observacoes_fisco AS "infAdFisco_267",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.valor_total_carga END AS "vCarga_671",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.produto_predominante END AS "proPred_271",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.versao_modal END AS "versaoModal_636",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.numero_documento END AS "nfat_637",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.valor_prestacao_servico_total END AS "vOrig_638",
  CAST(NULL AS text) AS "vDesc_639",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.valor_prestacao_servico_total END AS "vLiq_640",
  CASE WHEN v.tipo_cte = 3 THEN v.ctesub_ch_acesso_cte_original END AS "chcte_452",
  CASE WHEN sub AND v.ctesub_chv_nfe_emitido_tomador = 1 THEN v.ctesub_ch_acesso_nfe END
    AS "refNFe_454",
  CASE WHEN sub AND v.ctesub_chv_cte_emitido_tomador = 1 AND lay.l <> '4'
       THEN v.ctesub_ch_acesso_cte END AS "refCTe_463",
  CASE WHEN sub AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_cnpj END AS "cnpj_456",
  CASE WHEN sub AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_modelo_documento END AS "mod_457",
  CASE WHEN sub AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_serie END AS "serie_458",
  CASE WHEN sub AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_numero_documento END AS "nro_460",
  CASE WHEN sub AND v.ctesub_inf_nfe_cte_tomador = 1 THEN v.ctesub_valor_documento END AS "valor_461",
  CASE WHEN sub AND v.ctesub_inf_nfe_cte_tomador = 1
       THEN to_char(v.ctesub_data_emissao, 'YYYY-MM-DD') END AS "dEmi_462",
  CASE WHEN lay.l = 'A' AND v.tipo_cte = 3 AND v.ctesub_tomador_icms = 0
       THEN v.ctesub_ch_acesso_anulacao END AS "refCTeAnu_465",
  CASE WHEN v.tipo_cte = 2 AND lay.l <> '4' THEN v.cteanu_ch_acesso_anulada END AS "chCTe_509",
  CASE WHEN v.tipo_cte = 2 AND lay.l <> '4' THEN v.cteanu_data_declara_nao_icms END AS "dEmi_510",
  CASE WHEN v.tipo_cte IN (0, 3) THEN v.mrodo_rntrc END AS "rntrc_305",
  CASE WHEN lay.l = 'A' AND v.tipo_cte IN (0, 3) THEN v.mrodo_data_previsao_entrega END AS "dPrev_306",
  CASE WHEN lay.l = 'A' AND v.tipo_cte IN (0, 3) THEN v.mrodo_lotacao END AS "lota_307",
  CASE WHEN lay.l = 'A' THEN v.registro_ciot END AS "CIOT_1001",
  v.mrodo_motorista_nome AS "xNome_354", v.mrodo_cpf AS "cpf_355",
  CASE WHEN lay.l = 'A' THEN v.chave_acesso_complemento END AS "chave_467",
  CASE WHEN difal THEN v.difa_base_calc_uf_destino END AS "vBCUFFim_676",
  CASE WHEN difal THEN v.difa_aliquota_uf_destino END AS "pICMSUFFim_677",
  CASE WHEN difal THEN v.difa_aliquota_interestadual END AS "pICMSInter_678",
  CASE WHEN difal THEN v.difa_percentual_partilha END AS "pICMSInterPart_679",
  CASE WHEN difal THEN v.difa_valor_icms_uf_destino END AS "vICMSUFFim_680",
  CASE WHEN difal THEN v.difa_valor_icms_uf_inicio END AS "vICMSUFIni_681",
  CASE WHEN difal THEN v.difa_percentual_combate_pobre END AS "pFCPUFFim_682",
  CASE WHEN difal THEN v.difa_valor_combate_pobreza END AS "vFCPUFFim_683",
  p.cnpj_resp_tecnico AS "CNPJ_471", p.nome_resp_tecnico AS "xContato_472",
  p.email_resp_tecnico AS "email_473", p.fone_resp_tecnico AS "fone_474",
  CASE WHEN coalesce(p.envia_hash_resp_tecnico, 0) = 1 THEN p.id_csrt_resp_tecnico END AS "idCSRT_475",
  CASE WHEN coalesce(p.envia_hash_resp_tecnico, 0) = 1 THEN nullif(CAST(:hashCSRT AS text), '') END
    AS "hashCSRT_476",
  v.id_cte
  FROM zorva_fis.v_cte v
  JOIN zorva_nfe.parametros p ON p.codigo_empresa = v.codigo_empresa
  CROSS JOIN LATERAL (SELECT CASE trim(coalesce(v.versao_modal, ''))
                               WHEN '4.00' THEN '4' WHEN '3.00' THEN '3' ELSE 'A' END AS l) lay
  CROSS JOIN LATERAL (SELECT CASE WHEN lay.l = '4'
                               THEN 'CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
                               ELSE 'CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL'
                               END AS nome) h
  CROSS JOIN LATERAL (SELECT v.tomador_papel = 4 AS t4,
                             coalesce(v.icms_simples_nacional, 0) <> 1 AS nsn,
                             coalesce(v.cidade_ini_uf = v.emitente_uf, false) AS mesma_uf,
                             v.tipo_cte = 3 AND v.ctesub_tomador_icms = 1 AS sub,
                             coalesce(CAST(v.difa_aliquota_uf_destino AS numeric), 0) > 0 AS difal) f
  LEFT JOIN LATERAL (SELECT CASE v.tomador_papel
                              WHEN 0 THEN v.rem_naocontribuinte_icms WHEN 1 THEN v.exp_naocontribuinte_icms
                              WHEN 2 THEN v.rec_naocontribuinte_icms WHEN 3 THEN v.dest_naocontribuinte_icms
                              WHEN 4 THEN v.tom_naocontribuinte_icms END AS nao_contribuinte,
                            CASE v.tomador_papel
                              WHEN 0 THEN v.remetente_inscricao_estadual WHEN 1 THEN v.expedidor_inscricao_estadual
                              WHEN 2 THEN v.recebedor_inscricao_estadual WHEN 3 THEN v.destinatario_inscri_estadual
                              WHEN 4 THEN v.tomador_inscricao_estadual END AS ie) tm ON true
 WHERE v.id_cte = :id_cte)");
}

// One row for each document of model 1, 4 or 55 linked to the CT-e; models 0, 10 and 99 come from
// instrucaoTagsCTeInfOutros. CT-e types 1 and 2 and services 3 and 4 give no rows. The coalesce
// lets a NULL tipo_servico through as 0; a bare NOT IN would yield NULL and lose the documents.
QString instrucaoTagsCTeInfNFe() {
  // Model 55 is identified by its access key and PIN alone, so the number, date and amount fields
  // stay NULL for it; models 1 and 4 do the reverse and are written as '01' and '04'. In the
  // amount masks FM removes the leading blanks and the zeros force the digits: 1234.5 becomes
  // "1234.50", 0 becomes "0.00", and NULL stays NULL. The literal point keeps the decimal mark
  // independent of the server's locale.
  return QStringLiteral(R"(SELECT
  CASE WHEN d.modelo <> 55 THEN lpad(CAST(d.modelo AS text), 2, '0') END AS "mod_605",
  CASE WHEN d.modelo <> 55 THEN d.serie END AS "serie_132",
  CASE WHEN d.modelo <> 55 THEN d.numero END AS "nDoc_133",
  CASE WHEN d.modelo <> 55 THEN to_char(d.data_emissao, 'YYYY-MM-DD') END AS "dEmi_134",
  CASE WHEN d.modelo <> 55 THEN to_char(d.base_calculo_icms, 'FM9999999999990.00') END AS "vBC_135",
  CASE WHEN d.modelo <> 55 THEN to_char(d.valor_icms, 'FM9999999999990.00') END AS "vICMS_136",
  CASE WHEN d.modelo <> 55 THEN to_char(d.base_calculo_icms_st, 'FM9999999999990.00') END AS "vBCST_137",
  CASE WHEN d.modelo <> 55 THEN to_char(d.valor_icms_st, 'FM9999999999990.00') END AS "vST_138",
  CASE WHEN d.modelo <> 55 THEN to_char(d.valor_total_produtos, 'FM9999999999990.00') END AS "vProd_139",
  CASE WHEN d.modelo <> 55 THEN to_char(d.valor_total, 'FM9999999999990.00') END AS "vNF_140",
  CASE WHEN d.modelo <> 55 THEN d.codigo_natureza_operacao END AS "nCFOP_141",
  CASE WHEN d.modelo = 55 THEN d.nfe_chave_acesso END AS "chave_156",
  CASE WHEN d.modelo = 55 THEN d.nfe_pin END AS "pin_157",
  d.id_cte_documento
  )") + QLatin1String(kCTe) +
         QStringLiteral(R"(
  JOIN zorva_fis.cte_documento d ON d.id_cte = c.id_cte
 WHERE c.id_cte = :id_cte AND d.modelo IN (1, 4, 55)
   AND c.tipo_cte NOT IN (1, 2) AND coalesce(c.tipo_servico, 0) NOT IN (3, 4)
 ORDER BY d.id_cte_documento)");
}

// Takes the documents that instrucaoTagsCTeInfNFe leaves aside, so a model must stay in only one
// of the two lists or its document would be written twice. Here only CT-e type 1 is excluded: type
// 2 can return rows from this statement although it returns none from the other. A document whose
// model is in neither list does not reach the text.
QString instrucaoTagsCTeInfOutros() {
  // The model doubles as the document type once padded to two digits, so 0 becomes '00'. Only 99
  // carries a description, and the delivery forecast is NULL when the document has no such date.
  return QStringLiteral(R"(SELECT
  lpad(CAST(d.modelo AS text), 2, '0') AS "tpDoc_159",
  CASE WHEN d.modelo = 99 THEN 'Outros' END AS "descOutros_160",
  d.numero AS "nDoc_161", to_char(d.data_emissao, 'YYYY-MM-DD') AS "dEmi_162",
  to_char(d.valor_total, 'FM9999999999990.00') AS "vDocFisc_163",
  to_char(d.data_previsao_entrega, 'YYYY-MM-DD') AS "dPrev_801",
  d.id_cte_documento
  FROM zorva_fis.cte c
  JOIN zorva_fis.cte_documento d ON d.id_cte = c.id_cte
 WHERE c.id_cte = :id_cte AND d.modelo IN (0, 10, 99)
   AND c.tipo_cte <> 1 AND coalesce(c.tipo_servico, 0) NOT IN (3, 4)
 ORDER BY d.id_cte_documento)");
}

// The components that make up the price of the service, in the order of their ids. The name is
// reached in two steps, from the component to its transport component and from there to the
// material; both joins are inner, so a component with either link missing disappears from the
// list, its value included. Type 1 CT-e take their components from
// instrucaoTagsCTeComplementoCompPrest instead.
QString instrucaoTagsCTeCompPrest() {
  // The name is cut to 15 characters, not rejected: "Frete por Quilometro" is written as "Frete
  // por Quilo". Two materials that differ only after the 15th character therefore look the same in
  // the text.
  return QStringLiteral(R"(SELECT
  left(m.nome_material, 15) AS "xNome_231",
  to_char(s.valor, 'FM99999999999990.00') AS "vComp_232",
  s.id_cte_servico_componente
  FROM zorva_fis.cte c
  JOIN zorva_fis.cte_servico_componente s ON s.id_cte = c.id_cte
  JOIN zorva_fis.cte_componente_transporte t
    ON t.id_cte_componente_transporte = s.id_cte_componente_transporte
  JOIN zorva_mat.material m ON m.codigo_material = t.codigo_material
 WHERE c.id_cte = :id_cte AND c.tipo_cte <> 1
 ORDER BY s.id_cte_servico_componente)");
}

// The cargo quantities, one row per cte_carga record, only for CT-e types 0 and 3, the same types
// for which the header fills vCarga_671 and proPred_271.
QString instrucaoTagsCTeCarga() {
  // The measure name registered for the unit in v_cte_tipo_medida wins over the one stored with
  // the cargo. The LEFT JOIN and the coalesce go together: a unit unknown to the view keeps its
  // row and falls back to g.tipo_medida, where an inner join would lose the quantity. Quantities
  // always carry four decimals, so 12.5 becomes "12.5000".
  return QStringLiteral(R"(SELECT
  g.codigo_unidade_medida AS "cUnid_274",
  coalesce(tm.tipo_medida, g.tipo_medida) AS "tpMed_275",
  to_char(g.quantidade, 'FM999999999990.0000') AS "qCarga_276",
  g.id_cte_carga
  FROM zorva_fis.cte c
  JOIN zorva_fis.cte_carga g ON g.id_cte = c.id_cte
  LEFT JOIN zorva_fis.v_cte_tipo_medida tm ON tm.codigo_unidade_medida = g.codigo_unidade_medida
 WHERE c.id_cte = :id_cte AND c.tipo_cte IN (0, 3)
 ORDER BY g.id_cte_carga)");
}

QString instrucaoTagsCTeSeguro() {
  // The endorsement number goes out for type 0 alone, so a type 3 CT-e lists the insurer and
  // policy without it. A cargo value of zero is left out instead of being written as "0.00", and a
  // NULL value ends the same way because NULL <> 0 is not true. The kCTe text passes through
  // QLatin1String, so it must stay plain ASCII; an accented letter saved as UTF-8 would turn into
  // two characters.
  return QStringLiteral(R"(SELECT
  s.responsavel_seguro AS "respSeg_299", s.nome_seguradora AS "xSeg_300",
  s.numero_apolice AS "nApol_301",
  CASE WHEN c.tipo_cte = 0 THEN s.numero_averbacao END AS "nAver_302",
  CASE WHEN s.valor_carga <> 0 THEN to_char(s.valor_carga, 'FM99999999999990.00') END AS "vCarga_675",
  s.id_cte_seguro
  )") + QLatin1String(kCTe) +
         QStringLiteral(R"(
  JOIN zorva_fis.cte_seguro s ON s.id_cte = c.id_cte
 WHERE c.id_cte = :id_cte AND c.tipo_cte IN (0, 3) AND lay.l = 'A'
 ORDER BY s.id_cte_seguro)");
}

// The previous documents of a CT-e with the role of their issuer: those of its trip
// orders when it is on one, else its own.
const char* const kDocAnterior = R"(
  JOIN (SELECT vp.id_cte, vp.emissor_doc_anterior_papel AS papel, a.chave_acesso,
               a.id_viagem_pedido_docanterior AS ordem
          FROM zorva_fis.cte_viagem_pedido vp
          JOIN zorva_fis.viagem_pedido_docanterior a
            ON a.id_cte_viagem_pedido = vp.id_cte_viagem_pedido
        UNION ALL
        SELECT a.id_cte, o.emissor_doc_anterior_papel, a.chave_acesso, a.id_cte_docanterior
          FROM zorva_fis.cte_docanterior a
          JOIN zorva_fis.cte o ON o.id_cte = a.id_cte
         WHERE NOT EXISTS (SELECT 1 FROM zorva_fis.cte_viagem_pedido vp
                            WHERE vp.id_cte = a.id_cte)) a ON a.id_cte = c.id_cte)";

// The issuer of the previous documents: the party of the CT-e named by the role; without
// a role, the CNPJ inside the previous document's key and the entity that has it.
QString instrucaoCTeDocAnteriorEmissor() {
  // DISTINCT folds the previous documents of one issuer into a single row, which works because the
  // last column is c.id_cte, equal in all rows; adding a.ordem or the key would bring the
  // repetition back. Without a role the CNPJ is characters 7 to 20 of the key, after two digits of
  // state and four of year and month. The entity join is LEFT and holds only when papel is NULL:
  // if no entity has that CNPJ, the number still goes out and the IE, state and name stay NULL.
  return QStringLiteral(R"(SELECT DISTINCT
  CASE a.papel
    WHEN 0 THEN c.remetente_cnpj WHEN 1 THEN c.expedidor_cnpj WHEN 2 THEN c.recebedor_cnpj
    WHEN 3 THEN c.destinatario_cnpj WHEN 4 THEN c.tomador_cnpj
    ELSE substr(a.chave_acesso, 7, 14) END AS "CNPJ_284",
  CASE a.papel
    WHEN 0 THEN c.remetente_inscricao_estadual WHEN 1 THEN c.expedidor_inscricao_estadual
    WHEN 2 THEN c.recebedor_inscricao_estadual WHEN 3 THEN c.destinatario_inscricao_estadual
    WHEN 4 THEN c.tomador_inscricao_estadual ELSE e.rg_inscricao END AS "IE_286",
  CASE a.papel
    WHEN 0 THEN c.remetente_uf WHEN 1 THEN c.expedidor_uf WHEN 2 THEN c.recebedor_uf
    WHEN 3 THEN c.destinatario_uf WHEN 4 THEN c.tomador_uf ELSE e.uf END AS "UF_287",
  CASE a.papel
    WHEN 0 THEN c.remetente_razao_social WHEN 1 THEN c.expedidor_razao_social
    WHEN 2 THEN c.recebedor_razao_social WHEN 3 THEN c.destinatario_razao_social
    WHEN 4 THEN c.tomador_razao_social ELSE e.nome END AS "xNome_288",
  c.id_cte
  FROM zorva_fis.cte c)") +
         QLatin1String(kDocAnterior) + QStringLiteral(R"(
  LEFT JOIN zorva_ven.entidade e ON a.papel IS NULL
                                AND e.cnpj_cpf = substr(a.chave_acesso, 7, 14)
 WHERE c.id_cte = :id_cte AND coalesce(c.tipo_servico, 0) NOT IN (3, 4))");
}

// The keys of the previous documents, for the same CT-e as instrucaoCTeDocAnteriorEmissor, so the
// service filter of the two has to change together; otherwise an issuer could appear without its
// documents or the reverse. Service 4 is handled by instrucaoTagsCTeDocMultimodal.
QString instrucaoCteDocAnterior() {
  // a.ordem holds ids from two different tables, yet they never mix within one CT-e: the second
  // half of kDocAnterior skips a CT-e that is on a trip order. That also means a CT-e whose trip
  // orders have no previous documents returns nothing here, even when cte_docanterior has rows for
  // it.
  return QStringLiteral(R"(SELECT a.chave_acesso AS "chCTe_1410", a.ordem
  FROM zorva_fis.cte c)") +
         QLatin1String(kDocAnterior) + QStringLiteral(R"(
 WHERE c.id_cte = :id_cte AND coalesce(c.tipo_servico, 0) NOT IN (3, 4)
 ORDER BY a.ordem)");
}

// The counterpart of instrucaoCteDocAnterior for service 4. The two filters exclude each other, so
// a key is written under one field name or the other, never under both.
QString instrucaoTagsCTeDocMultimodal() {
  // No coalesce is needed on tipo_servico here: a NULL does not equal 4, so the row is dropped,
  // and the same CT-e is served by instrucaoCteDocAnterior, which reads NULL as 0.
  return QStringLiteral(R"(SELECT a.chave_acesso AS "ChCTeMultimodal_1415", a.ordem
  FROM zorva_fis.cte c)") +
         QLatin1String(kDocAnterior) + QStringLiteral(R"(
 WHERE c.id_cte = :id_cte AND c.tipo_servico = 4
 ORDER BY a.ordem)");
}

// Only a complementary CT-e (tipo_cte 1) gets rows. The first half lists its cte_complemento
// records under chave_467; the second adds one row for version 4 and up with the key stored on the
// CT-e itself as chCTE_1414. The header fills that same field only for layout '3', so the two
// statements do not write it twice.
QString instrucaoTagsCTeComplemento() {
  // The version test takes the first character as a number: '4.00' gives 4 and adds the row,
  // '3.00' gives 3 and does not. A NULL or blank version becomes '0', since casting an empty
  // string to integer would fail; any other version has to start with a digit. The CAST in the
  // first half fixes the column as text for the union. ordem puts the extra row last and is left
  // out of the outer SELECT. That row has a NULL id.
  return QStringLiteral(R"(SELECT "chave_467", "chCTE_1414", id_cte_complemento FROM (
SELECT k.chave_acesso_complemento AS "chave_467", CAST(NULL AS text) AS "chCTE_1414",
       k.id_cte_complemento, 0 AS ordem
  FROM zorva_fis.cte c
  JOIN zorva_fis.cte_complemento k ON k.id_cte = c.id_cte
 WHERE c.id_cte = :id_cte AND c.tipo_cte = 1
UNION ALL
SELECT NULL, c.chave_acesso_complemento, NULL, 1
  FROM zorva_fis.cte c
 WHERE c.id_cte = :id_cte AND c.tipo_cte = 1
   AND CAST(coalesce(nullif(substr(trim(c.versao_modal), 1, 1), ''), '0') AS integer) >= 4) r
 ORDER BY ordem, id_cte_complemento)");
}

// Runs once for each complement, with the id from the last column of instrucaoTagsCTeComplemento.
// The extra version 4 row has a NULL id there, and since a comparison with NULL is never true, it
// finds no components.
QString instrucaoTagsCTeComplementoCompPrest() {
  // Unlike the service components, the material is linked directly to the record and its name goes
  // out in full, without the cut to 15 characters. The inner join drops a component whose material
  // does not exist.
  return QStringLiteral(R"(SELECT m.nome_material AS "xNome_471",
  to_char(k.valor, 'FM99999999999990.00') AS "vComp_472", k.id_cte_complemento_componente
  FROM zorva_fis.cte_complemento_componente k
  JOIN zorva_mat.material m ON m.codigo_material = k.codigo_material
 WHERE k.id_cte_complemento = :id_cte_complemento
 ORDER BY k.id_cte_complemento_componente)");
}

// Toll vouchers follow the same rule as the insurance: old layout only, CT-e types 0 and 3.
QString instrucaoTagsCTeValePedagio() {
  // Both CNPJ fields are brought to exactly 14 characters with blanks on the left, not zeros, so
  // an 11-character result gets three leading spaces. lpad also cuts anything longer than 14 and
  // leaves NULL as NULL, so a voucher without a payer has no CNPJPg_1004.
  return QStringLiteral(R"(SELECT
  lpad(zorva.so_numero(p.cnpj_fornecedor), 14, ' ') AS "CNPJForn_1002",
  p.numero_comprovante AS "nCompra_1003",
  lpad(zorva.so_numero(p.cnpj_pagamento), 14, ' ') AS "CNPJPg_1004",
  p.id_cte_vale_pedagio
  )") + QLatin1String(kCTe) +
         QStringLiteral(R"(
  JOIN zorva_fis.cte_vale_pedagio p ON p.id_cte = c.id_cte
 WHERE c.id_cte = :id_cte AND c.tipo_cte IN (0, 3) AND lay.l = 'A'
 ORDER BY p.id_cte_vale_pedagio)");
}

// At most four vehicles (the first four typed), by vehicle type descending: the trailers
// (tpVeic 1) first.
QString instrucaoTagsCTeVeiculos() {
  // The inner LIMIT picks the four vehicles by id before the outer ORDER BY sorts them by type:
  // ids 1 (tipo_rodado '01'), 2 and 3 ('00') come out as 2, 3, 1. Sorting needs tipo_veiculo,
  // because tpVeic_339 is NULL outside the old layout; the outer SELECT then hides it. The old
  // layout gets the full vehicle record, with owner fields only for property type 'T' and the CPF
  // or CNPJ chosen by proprietario_tipo. The other layouts get just the plate, as a 'PLACA' label
  // and text pair.
  return QStringLiteral(R"(SELECT "cInt_332", "renavam_333", "placa_334", "tara_335", "capKG_336",
       "capM3_337", "tpProp_338", "tpVeic_339", "tpRod_340", "tpCar_341", "uf_342", "CPF_344",
       "CNPJ_345", "RNTRC_346", "xNome_347", "IE_348", "UF_349", "tpProp_350", "xCampo_89",
       "xTexto_90", id_cte_veiculo FROM (
SELECT
  CASE WHEN a THEN w.codigo_equipamento END AS "cInt_332",
  CASE WHEN a THEN lpad(w.renavam, 9, '0') END AS "renavam_333",
  CASE WHEN a THEN w.placa END AS "placa_334",
  CASE WHEN a THEN w.tara END AS "tara_335",
  CASE WHEN a THEN w.capacidade_kg END AS "capKG_336",
  CASE WHEN a THEN coalesce(w.capacidade_m3, 0) END AS "capM3_337",
  CASE WHEN a THEN w.tipo_propriedade_veiculo END AS "tpProp_338",
  CASE WHEN a THEN CASE WHEN coalesce(w.tipo_rodado, '00') = '00' THEN 1 ELSE 0 END END AS "tpVeic_339",
  CASE WHEN a THEN w.tipo_rodado END AS "tpRod_340",
  CASE WHEN a THEN coalesce(w.tipo_carroceria, '00') END AS "tpCar_341",
  CASE WHEN a THEN w.uf END AS "uf_342",
  CASE WHEN a AND terc AND w.proprietario_tipo = 'F'
       THEN lpad(zorva.so_numero(w.proprietario_cpf_cnpj), 11, '0') END AS "CPF_344",
  CASE WHEN a AND terc AND w.proprietario_tipo = 'J'
       THEN lpad(zorva.so_numero(w.proprietario_cpf_cnpj), 14, '0') END AS "CNPJ_345",
  CASE WHEN a AND terc THEN lpad(w.proprietario_rntrc, 8, '0') END AS "RNTRC_346",
  CASE WHEN a AND terc THEN w.proprietario_nome END AS "xNome_347",
  CASE WHEN a AND terc THEN CASE WHEN upper(trim(w.proprietario_ie)) = 'ISENTO' THEN 'ISENTO'
                                  ELSE zorva.so_numero(w.proprietario_ie) END END AS "IE_348",
  CASE WHEN a AND terc THEN w.proprietario_uf END AS "UF_349",
  CASE WHEN a AND terc THEN 2 END AS "tpProp_350",
  CASE WHEN NOT a THEN 'PLACA' END AS "xCampo_89",
  CASE WHEN NOT a THEN w.placa END AS "xTexto_90",
  CASE WHEN coalesce(w.tipo_rodado, '00') = '00' THEN 1 ELSE 0 END AS tipo_veiculo,
  w.id_cte_veiculo
  )") + QLatin1String(kCTe) +
         QStringLiteral(R"(
  JOIN LATERAL (SELECT * FROM zorva_fis.cte_veiculo x WHERE x.id_cte = c.id_cte
                 ORDER BY x.id_cte_veiculo LIMIT 4) w ON true
  CROSS JOIN LATERAL (SELECT lay.l = 'A' AS a, w.tipo_propriedade_veiculo = 'T' AS terc) f
 WHERE c.id_cte = :id_cte AND c.tipo_cte IN (0, 3)) r
 ORDER BY tipo_veiculo DESC, id_cte_veiculo)");
}

// One row per driver in either layout, for CT-e types 0 and 3. The layout only decides which pair
// of columns is filled, so the four fields are never all set in the same row.
QString instrucaoTagsCTeMotoristas() {
  // The old layout has driver fields of its own; the CPF is filled with zeros on the left, so a
  // 10-digit number that lost its leading zero gets it back. The newer layouts send the name as a
  // labelled note in xCampo_89 and xTexto_90, the same fields instrucaoTagsCTeVeiculos uses for
  // plates, and leave out the CPF.
  return QStringLiteral(R"(SELECT
  CASE WHEN lay.l = 'A' THEN m.nome END AS "xNome_354",
  CASE WHEN lay.l = 'A' THEN lpad(zorva.so_numero(m.cpf), 11, '0') END AS "CPF_355",
  CASE WHEN lay.l <> 'A' THEN 'MOTORISTA' END AS "xCampo_89",
  CASE WHEN lay.l <> 'A' THEN m.nome END AS "xTexto_90",
  m.id_cte_motorista
  )") + QLatin1String(kCTe) +
         QStringLiteral(R"(
  JOIN zorva_fis.cte_motorista m ON m.id_cte = c.id_cte
 WHERE c.id_cte = :id_cte AND c.tipo_cte IN (0, 3)
 ORDER BY m.id_cte_motorista)");
}

// The taker's billing addresses (type "FA"); a taker without one gives one row with no
// address.
QString instrucaoEnvEmail() {
  // The VALUES list turns the five party columns into rows, and the role test keeps the one that
  // is the taker: role 3 leaves only 'Destinatario'. The 'FA' test has to stay in the ON clause;
  // in the WHERE it would remove a taker with no such address instead of returning it with a NULL
  // EMAIL. A taker without a linked entity, or a CT-e without a role, gives no row. The sort
  // column must be one of the selected ones because of DISTINCT.
  return QStringLiteral(R"(SELECT DISTINCT p.entidade AS "ENTIDADE", e.id_entidade AS "ID_ENTIDADE",
       e.nome AS "NOME", m.email AS "EMAIL"
  FROM zorva_fis.cte c
  CROSS JOIN LATERAL (VALUES (4, 'Tomador', c.tomador_id_entidade),
                             (0, 'Remetente', c.remetente_id_entidade),
                             (3, 'Destinatario', c.destinatario_id_entidade),
                             (2, 'Recebedor', c.recebedor_id_entidade),
                             (1, 'Expedidor', c.expedidor_id_entidade)) p(papel, entidade, id_entidade)
  JOIN zorva_ven.entidade e ON e.id_entidade = p.id_entidade
  LEFT JOIN zorva_ven.entidade_email m ON m.id_entidade = e.id_entidade AND m.tipo_mail = 'FA'
 WHERE c.id_cte = :id_cte AND p.papel = c.tomador_papel
 ORDER BY "EMAIL")");
}

}  // namespace cte
