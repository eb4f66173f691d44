/*
 * Builds the PostgreSQL SELECT texts that read one MDF-e, shaping values inside the query (zero
 * padding, decimal places, ISO dates) so they arrive ready for the layout. Nothing is run here and
 * no state is kept: a function returns its text and the caller binds the parameters. Two results
 * match the parameters of other statements: the municipality code from
 * instrucaoTagsMunicipioDescarga selects the documents of the CTe, CT, NFe and NF statements, and
 * the key from instrucaoTagsMDFeSeguro selects the rows of instrucaoTagsMDFeAverbacao. A field
 * that does not apply comes out as NULL, so the column list stays the same in either case.
 */
#include "edocs_other/mdfe/InstrucoesTx2MDFe.h"

namespace mdfe {

QString instrucaoTagsMDFe() {
  // Both joins are LEFT, so the header row survives an MDF-e without a fiscal classification or a
  // company without parameters; their columns are then NULL. Document totals of 0 also become NULL
  // through nullif. The issue date is joined from two to_char calls into one text such as
  // 2024-05-01T10:00:00-03:00. The weight gets 0.0001 added before it is formatted: 12.5 goes out
  // as 12.5001 and 0 as 0.0001. The idCSRT and hashCSRT pair depends on one switch,
  // envia_hash_resp_tecnico = 1, and an empty hash is turned into NULL.
  return QStringLiteral(R"(SELECT
  '3.00' AS "versao_2",
  'MDFe' || v.chave_acesso AS "id_3",
  lpad(v.emitente_uf_codigo_ibge, 2, '0') AS "cUF_5",
  v.tipo_ambiente AS "tpAmb_6",
  v.tipo_emitente AS "tpEmit_7",
  CASE v.tipo_transportador WHEN 'ETC' THEN 1 WHEN 'TAC' THEN 2 WHEN 'CTC' THEN 3 END AS "tpTransp_20",
  lpad(v.modelo_codigo_documento, 2, '0') AS "mod_8",
  v.serie AS "serie_9",
  v.numero_mdfe AS "nMDF_10",
  lpad(CAST(v.id_mdfe AS text), 8, '0') AS "cMDF_11",
  v.chave_acesso_digito AS "cDV_12",
  v.modalidade_transporte AS "modal_13",
  to_char(v.data_emissao, 'YYYY-MM-DD"T"HH24:MI:SS') || to_char(v.data_emissao, 'TZH:TZM') AS "dhEmi_14",
  v.forma_emissao AS "tpEmis_15",
  v.processo_emissao AS "procEmi_16",
  v.processo_emissao_versao AS "verProc_17",
  v.uf_carregamento_inicial AS "UFIni_18",
  v.uf_descarregamento_final AS "UFFim_19",
  v.emitente_cnpj AS "CNPJ_26",
  v.emitente_inscricao_estadual AS "IE_27",
  v.emitente_razao_social AS "xNome_28",
  v.emitente_nome_fantasia AS "xFant_29",
  v.emitente_endereco AS "xLgr_31",
  v.emitente_endereco_numero AS "nro_32",
  v.emitente_complemento AS "xCpl_33",
  v.emitente_bairro AS "xBairro_34",
  lpad(v.emitente_municipio_codigo, 7, '0') AS "cMun_35",
  v.emitente_municipio_nome AS "xMun_36",
  zorva.so_numero(v.emitente_cep) AS "CEP_37",
  v.emitente_uf AS "UF_38",
  v.emitente_fone AS "fone_39",
  v.emitente_email AS "email_40",
  v.processo_emissao_versao AS "versaoModal_42",
  nullif(v.total_quantidade_cte, 0) AS "qCTe_69",
  nullif(v.total_quantidade_ct, 0) AS "qCT_70",
  nullif(v.total_quantidade_nfe, 0) AS "qNFe_71",
  nullif(v.total_quantidade_nf, 0) AS "qNF_72",
  to_char(v.total_valor_mercadoria_transp, 'FM999999990.00') AS "vCarga_73",
  v.total_unidade_medida_carga AS "cUnid_74",
  trim(to_char(v.total_peso_bruto_carga + 0.0001, '999999990.0000')) AS "qCarga_75",
  v.informacao_fisco AS "infAdFisco_79",
  v.informacao_complementar AS "infCpl_80",
  lpad(CAST(v.tipo_carga AS text), 2, '0') AS "tpCarga_200",
  v.produto_predominante AS "xProd_201",
  v.cean AS "cEAN_202",
  zorva.so_numero(c.codigo_ncm) AS "NCM_203",
  zorva.so_numero(v.cep_inicial) AS "CEP_204",
  zorva.so_numero(v.cep_final) AS "CEP_207",
  p.cnpj_resp_tecnico AS "CNPJ_179",
  p.nome_resp_tecnico AS "XCONTATO_180",
  p.email_resp_tecnico AS "EMAIL_181",
  p.fone_resp_tecnico AS "FONE_182",
  CASE WHEN coalesce(p.envia_hash_resp_tecnico, 0) = 1 THEN p.id_csrt_resp_tecnico END AS "idCSRT_183",
  CASE WHEN coalesce(p.envia_hash_resp_tecnico, 0) = 1 THEN nullif(CAST(:hashCSRT AS text), '') END
    AS "hashCSRT_184",
  v.id_mdfe
  FROM zorva_fis.v_mdfe v
  LEFT JOIN zorva_fis.classificacao_fiscal c ON c.id_classificacao_fiscal = v.id_classificacao_fiscal
  LEFT JOIN zorva_nfe.parametros p ON p.codigo_empresa = v.codigo_empresa
 WHERE v.id_mdfe = :ID_MDFE)");
}

QString instrucaoTagsMDFeMunicipioCarregamento() {
  // DISTINCT folds repeated loading places into one row per code and name, after the name is cut
  // to 60 characters. The order is given by column position because PostgreSQL accepts only
  // selected expressions in the ORDER BY of a SELECT DISTINCT.
  return QStringLiteral(R"(SELECT DISTINCT
  lpad(CAST(l.municipio_codigo AS text), 7, '0') AS "cMunCarrega_21",
  left(l.municipio_nome, 60) AS "xMunCarrega_22",
  0 AS fim
  FROM zorva_fis.mdfe_local_carregamento l
 WHERE l.id_mdfe = :ID_MDFE
 ORDER BY 1, 2)");
}

QString instrucaoTagsMDFePercurso() {
  // The states follow the row key and not their abbreviation: sorting by uf would rearrange the
  // route as it was recorded.
  return QStringLiteral(R"(SELECT p.uf AS "UFPer_24", p.id_mdfe_uf_percurso
  FROM zorva_fis.mdfe_uf_percurso p
 WHERE p.id_mdfe = :ID_MDFE
 ORDER BY p.id_mdfe_uf_percurso)");
}

QString instrucaoTagsMunicipioDescarga() {
  // Takes the municipalities from the documents themselves, so one without documents does not
  // appear, and the inner join drops a document with no unloading municipality. Grouping is by
  // IBGE code alone; max() picks one name when several city rows share a code, which keeps one row
  // per code. The code is cast to text just as documentosDoMunicipio casts it for its comparison,
  // so the value can be bound there unchanged.
  return QStringLiteral(R"(SELECT
  CAST(c.codigo_ibge AS text) AS "cMunDescarga_46",
  max(c.descricao) AS "xMunDescarga_47",
  0 AS fim
  FROM zorva_fis.mdfe_documento d
  JOIN zorva_fin.cidade c ON c.id_cidade = d.municipio_descarregamento_id
 WHERE d.id_mdfe = :ID_MDFE
 GROUP BY c.codigo_ibge
 ORDER BY c.codigo_ibge)");
}

namespace {

// The documents of one unloading municipality of the MDF-e, of one kind.
QString documentosDoMunicipio(const char* campos, int modelo) {
  // campos is pasted in front of the key column, so it must end with a comma and may use only the
  // aliases joined here: d (the document), m (its unloading city), c (the CT-e) and nf (the
  // invoice). The LEFT joins keep documents that have no CT-e or invoice row of their own. Both
  // sides of the code comparison are cast to text, so the parameter may be bound as a number or as
  // text. modelo is written into the SQL as a literal; the callers pass fixed values from 1 to 4.
  return QStringLiteral("SELECT ") + QLatin1String(campos) + QStringLiteral(R"(
  d.id_mdfe_documento
  FROM zorva_fis.mdfe_documento d
  JOIN zorva_fin.cidade m ON m.id_cidade = d.municipio_descarregamento_id
  LEFT JOIN zorva_fis.cte c ON c.id_cte = d.id_cte
  LEFT JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = d.id_nota_fiscal
 WHERE d.id_mdfe = :ID_MDFE AND CAST(m.codigo_ibge AS text) = CAST(:CODIGO_MUNICIPIO_IBGE AS text)
   AND d.modelo_tipo = )") +
         QString::number(modelo) + QStringLiteral("\n ORDER BY d.id_mdfe_documento");
}

}  // namespace

QString instrucaoTagsMDFeCTe() {
  // The key of the linked CT-e wins; the key stored on the document row is used when there is no
  // linked row or its key is NULL.
  return documentosDoMunicipio(R"(coalesce(c.chave_acesso, d.chave_acesso) AS "chCTe_49",)", 1);
}

QString instrucaoTagsMDFeCT() {
  // Reads only columns of the document row, so the linked CT-e and invoice play no part. A total
  // of 1500 goes out as 1500.00; FM removes the padding blanks to_char would put in front.
  return documentosDoMunicipio(R"(d.numero_documento AS "nCT_52", d.serie AS "serie_53",
  to_char(d.data_emissao, 'YYYY-MM-DD') AS "dEmi_55",
  to_char(d.valor_total_carga, 'FM99999999990.00') AS "vCarga_56",)",
                               2);
}

QString instrucaoTagsMDFeNFe() {
  // The key falls back to the document row as in instrucaoTagsMDFeCTe. The second bar code is
  // computed only for a linked invoice with forma_emissao 5; without a linked invoice the
  // comparison is not true and the field is NULL.
  return documentosDoMunicipio(R"(coalesce(nf.chave_acesso, d.chave_acesso) AS "chNFe_58",
  CASE WHEN nf.forma_emissao = 5 THEN zorva_nfe.chave_acesso_contingencia(nf.id_nota_fiscal) END
    AS "SegCodBarra_59",)",
                               3);
}

QString instrucaoTagsMDFeNF() {
  // The state is that of the unloading city (alias m), not one stored with the issuer, while the
  // number, series, date and value come from the document row.
  return documentosDoMunicipio(R"(d.emitente_cnpj AS "CNPJ_61", m.uf AS "UF_62",
  d.numero_documento AS "nNF_63", d.serie AS "serie_64",
  to_char(d.data_emissao, 'YYYY-MM-DD') AS "dEmi_65",
  to_char(d.valor_total_carga, 'FM99999999990.00') AS "vNF_66",
  d.emitente_pin_suframa AS "PIN_67",)",
                               4);
}

QString instrucaoTagsMDFeLacre() {
  // One row per seal, in key order, so repeated runs list the seals the same way.
  return QStringLiteral(R"(SELECT l.lacre AS "nLacre_77", l.id_mdfe_lacre
  FROM zorva_fis.mdfe_lacre l
 WHERE l.id_mdfe = :ID_MDFE
 ORDER BY l.id_mdfe_lacre)");
}

QString instrucaoTagsMDFeModalRodoviario() {
  // The lateral subquery works out once, as o, whether the first vehicle has another owner; a NULL
  // flag counts as no. It yields exactly one row, so it never drops the MDF-e. While o is false
  // the owner fields are NULL, and when it is true the owner type sends the same number to the CPF
  // (F) or the CNPJ (J) column. The vehicle combination exists only with NT_2021_001 in force: it
  // is the highest value among the toll vouchers, so 7 gives 07, and NULL without vouchers.
  return QStringLiteral(R"(SELECT
  lpad(v.rntrc, 8, '0') AS "RNTRC_rodo_2",
  v.veiculo1_codigo AS "cInt_rodo_5",
  v.veiculo1_placa AS "placa_rodo_6",
  v.veiculo1_tara AS "tara_rodo_7",
  v.veiculo1_capacidadekg AS "capKG_rodo_8",
  v.veiculo1_capacidadem3 AS "capM3_rodo_9",
  CASE WHEN o AND v.veiculo1_proprietario_tipo = 'F' THEN v.veiculo1_proprietario_cpf_cnpj END
    AS "CPF_rodo_28",
  CASE WHEN o AND v.veiculo1_proprietario_tipo = 'J' THEN v.veiculo1_proprietario_cpf_cnpj END
    AS "CNPJ_rodo_29",
  CASE WHEN o THEN lpad(v.veiculo1_proprietario_rntc, 8, '0') END AS "RNTRC_rodo_11",
  CASE WHEN o THEN v.veiculo1_proprietario_nome END AS "xNome_rodo_30",
  CASE WHEN o THEN v.veiculo1_proprietario_ie END AS "IE_rodo_31",
  CASE WHEN o THEN v.veiculo1_proprietario_uf END AS "UF_rodo_32",
  CASE WHEN o THEN '2' END AS "tpProp_33",
  v.veiculo1_tipo_rodado AS "tpRod_rodo_34",
  v.veiculo1_tipo_carroceria AS "tpCar_rodo_35",
  v.veiculo1_uf AS "UF_rodo_36",
  CASE WHEN CAST(:NT_2021_001 AS integer) = 1 THEN
    (SELECT lpad(CAST(max(p.combinacao_veicular) AS text), 2, '0')
       FROM zorva_fis.mdfe_vale_pedagio p WHERE p.id_mdfe = v.id_mdfe) END AS "CATEGCOMBVEIC_RODO_213",
  v.id_mdfe
  FROM zorva_fis.v_mdfe v
  CROSS JOIN LATERAL (SELECT coalesce(v.veiculo1_outro_proprietario, 0) <> 0 AS o) f
 WHERE v.id_mdfe = :ID_MDFE)");
}

QString instrucaoTagsMDFeCiotRodoviario() {
  // A row counts only with both the registration and the responsible CNPJ filled.
  // instrucaoTagsMDFeContratante repeats this condition to decide whether a CIOT exists, so the
  // two must change together.
  return QStringLiteral(R"(SELECT
  lpad(c.registro_ciot, 12, '0') AS "CIOT_rodo_3",
  c.cnpj_responsavel_ciot AS "CNPJ_rodo_161",
  c.id_mdfe_ciot
  FROM zorva_fis.mdfe_ciot c
 WHERE c.id_mdfe = :ID_MDFE AND c.registro_ciot IS NOT NULL AND c.cnpj_responsavel_ciot IS NOT NULL
 ORDER BY c.id_mdfe_ciot)");
}

QString instrucaoTagsMDFeCondutor() {
  // Lists the drivers in key order, one row per recorded driver, with the CPF passed on as stored.
  return QStringLiteral(
      R"(SELECT m.nome AS "xNome_rodo_13", m.cpf AS "CPF_rodo_14", m.id_mdfe_motorista
  FROM zorva_fis.mdfe_motorista m
 WHERE m.id_mdfe = :ID_MDFE
 ORDER BY m.id_mdfe_motorista)");
}

QString instrucaoTagsMDFeReboque() {
  // Vehicles 2 to 4 are column groups of the same view row, so each gets a SELECT of its own and
  // UNION ALL stacks them as rows. A vehicle without a code is filtered out, leaving from none to
  // three rows.
  QString sql;
  for (int n = 2; n <= 4; ++n) {
    // For n = 2 the prefix is v.veiculo2_, so %1placa becomes v.veiculo2_placa. The first arg()
    // fills each %1 and the second fills %2 with n, which makes the order of the two calls matter.
    const QString p = QStringLiteral("v.veiculo%1_").arg(n);
    if (!sql.isEmpty()) sql += QStringLiteral("\nUNION ALL\n");
    sql += QStringLiteral(R"(SELECT
  %1codigo AS "cInt_rodo_16", %1placa AS "placa_rodo_17", %1tara AS "tara_rodo_18",
  %1capacidadekg AS "capKG_rodo_19", %1capacidadem3 AS "capM3_rodo_20",
  CASE WHEN o AND %1proprietario_tipo = 'F' THEN %1proprietario_cpf_cnpj END AS "CPF_rodo_37",
  CASE WHEN o AND %1proprietario_tipo = 'J' THEN %1proprietario_cpf_cnpj END AS "CNPJ_rodo_38",
  CASE WHEN o THEN lpad(%1proprietario_rntc, 8, '0') END AS "RNTRC_rodo_22",
  CASE WHEN o THEN %1proprietario_nome END AS "xNome_rodo_39",
  CASE WHEN o THEN %1proprietario_ie END AS "IE_rodo_40",
  CASE WHEN o THEN %1proprietario_uf END AS "UF_rodo_41",
  CASE WHEN o THEN '2' END AS "tpProp_42",
  %1tipo_carroceria AS "tpCar_rodo_43", %1uf AS "UF_rodo_44",
  %2 AS ordem
  FROM zorva_fis.v_mdfe v
  CROSS JOIN LATERAL (SELECT coalesce(%1outro_proprietario, 0) <> 0 AS o) f
 WHERE v.id_mdfe = :ID_MDFE AND %1codigo IS NOT NULL)")
               .arg(p)
               .arg(n);
  }
  // Placed after the last SELECT, the ORDER BY sorts the whole union; ordem holds 2, 3 or 4, so
  // the trailers keep their vehicle order.
  return sql + QStringLiteral("\n ORDER BY ordem");
}

QString instrucaoTagsMDFeValePedagio() {
  // The voucher type is the only column tied to NT_2021_001; with the flag at 0 it is NULL and the
  // rest of the row is unaffected.
  return QStringLiteral(R"(SELECT
  p.vale_pedagio_fornecedor_cnpj AS "CNPJForn_rodo_25",
  p.vale_pedagio_responsavel_cnpj AS "CNPJPg_rodo_26",
  p.vale_pedagio_num_comprovante AS "nCompra_rodo_27",
  to_char(p.valor, 'FM999999990.00') AS "vValePed_rodo_71",
  CASE WHEN CAST(:NT_2021_001 AS integer) = 1 THEN p.tipo END AS "tpValePed_rodo_212",
  p.id_mdfe_vale_pedagio
  FROM zorva_fis.mdfe_vale_pedagio p
 WHERE p.id_mdfe = :ID_MDFE
 ORDER BY p.id_mdfe_vale_pedagio)");
}

QString instrucaoTagsMDFeContratante() {
  // Contracting parties are returned only when the MDF-e has neither a complete CIOT (registration
  // and responsible CNPJ both filled) nor a toll voucher. A CIOT with one of the two missing does
  // not hold them back, whereas a single voucher row does. With NT_2022_001 at 0 the contract
  // number and value are NULL but the rows remain.
  return QStringLiteral(R"(SELECT
  c.cpf_contratante AS "CPF_rodo_172",
  c.cnpj_contratante AS "CNPJ_rodo_173",
  c.nome_contratante AS "xNome_210",
  c.id_estrangeiro AS "idEstrangeiro_211",
  CASE WHEN CAST(:NT_2022_001 AS integer) = 1 THEN c.numero_contrato END AS "NroContrato_219",
  CASE WHEN CAST(:NT_2022_001 AS integer) = 1
       THEN to_char(c.valor_global_contrato, 'FM99999999990.00') END AS "vContratoGlobal_220",
  c.id_mdfe_contratante
  FROM zorva_fis.mdfe_contratante c
 WHERE c.id_mdfe = :ID_MDFE
   AND NOT EXISTS (SELECT 1 FROM zorva_fis.mdfe_ciot t
                    WHERE t.id_mdfe = c.id_mdfe AND t.registro_ciot IS NOT NULL
                      AND t.cnpj_responsavel_ciot IS NOT NULL)
   AND NOT EXISTS (SELECT 1 FROM zorva_fis.mdfe_vale_pedagio p WHERE p.id_mdfe = c.id_mdfe)
 ORDER BY c.id_mdfe_contratante)");
}

QString instrucaoTagsMDFeSeguro() {
  // The responsible party's code is translated on the way out: 4 becomes 1, 5 becomes 2, and other
  // values pass unchanged.
  return QStringLiteral(R"(SELECT
  CASE s.responsavel_seguro WHEN 4 THEN 1 WHEN 5 THEN 2 ELSE s.responsavel_seguro END AS "respSeg_153",
  s.cnpj_responsavel AS "CNPJ_154",
  s.nome_seguradora AS "xSeg_156",
  s.cnpj_seguradora AS "CNPJ_157",
  s.numero_apolice AS "nApol_158",
  s.id_mdfe_seguro
  FROM zorva_fis.mdfe_seguro s
 WHERE s.id_mdfe = :ID_MDFE
 ORDER BY s.id_mdfe_seguro)");
}

QString instrucaoTagsMDFeAverbacao() {
  // Filters by the insurance and not by the MDF-e, so it has to be run once per insurance row.
  // Numbers that are NULL or blank are skipped.
  return QStringLiteral(R"(SELECT a.numero_averbacao AS "nAver_159", a.id_mdfe_seguro_averbacao
  FROM zorva_fis.mdfe_seguro_averbacao a
 WHERE a.id_mdfe_seguro = :ID_MDFE_SEGURO AND trim(coalesce(a.numero_averbacao, '')) <> ''
 ORDER BY a.id_mdfe_seguro_averbacao)");
}

QString instrucaoTagsMDFeInfPag() {
  // pix is derived from nt1, so its lateral subquery must follow the one that defines the flags.
  // It is true only with NT_2021_001 in force and a non-blank key; bank, branch and CNPJIPEF are
  // then NULL. With the flag at 0 a stored key is ignored and the bank details go out instead. The
  // missing branch digit is replaced by an empty text because NULL would wipe out the whole
  // branch: 1234 and 5 give 12345, 1234 and NULL give 1234. The advance is filled only for payment
  // type 1, as 0.00 when none is stored.
  return QStringLiteral(R"(SELECT
  e.nome AS "xnome_185",
  CASE WHEN e.tipo_entidade = 'F' THEN e.cnpj_cpf END AS "CPF_186",
  CASE WHEN e.tipo_entidade = 'J' THEN e.cnpj_cpf END AS "CNPJ_187",
  CASE WHEN e.tipo_entidade = 'E' THEN e.cnpj_cpf END AS "idEstrangeiro_188",
  to_char(coalesce(pf.valor_contrato, 0), 'FM99999999990.00') AS "vContrato_189",
  CASE WHEN nt1 AND pf.transporte_alto_desempenho = 1 THEN pf.transporte_alto_desempenho END
    AS "indAltoDesemp_214",
  pf.tipo_pagamento AS "indPag_190",
  CASE WHEN nt1 THEN pf.chave_pix END AS "PIX_215",
  CASE WHEN NOT pix THEN lpad(pf.codigo_banco, 3, '0') END AS "codBanco_191",
  CASE WHEN NOT pix THEN pf.agencia || coalesce(pf.digito_agencia, '') END AS "codAgencia_192",
  CASE WHEN NOT pix THEN pf.cnpj_epef END AS "CNPJIPEF_193",
  CASE WHEN CAST(:NT_2021_002 AS integer) = 1 AND pf.tipo_pagamento = 1
       THEN to_char(coalesce(pf.valor_adiantamento, 0), 'FM99999999990.00') END AS "vAdiant_216",
  CASE WHEN nt3 AND pf.permite_antecipar_adiantamento > 0 THEN pf.permite_antecipar_adiantamento END
    AS "indAntecipaAdiant_217",
  CASE WHEN nt3 THEN coalesce(pf.antecipacao_parcela, 0) END AS "tpAntecip_218",
  pf.id_mdfe_pagamento_frete
  FROM zorva_fis.mdfe_pagamento_frete pf
  LEFT JOIN zorva_ven.entidade e ON e.id_entidade = pf.id_responsavel_pagamento
  CROSS JOIN LATERAL (SELECT CAST(:NT_2021_001 AS integer) = 1 AS nt1,
                             CAST(:NT_2022_001 AS integer) = 1 AS nt3) n
  CROSS JOIN LATERAL (SELECT nt1 AND trim(coalesce(pf.chave_pix, '')) <> '' AS pix) k
 WHERE pf.id_mdfe = :ID_MDFE
 ORDER BY pf.id_mdfe_pagamento_frete)");
}

QString instrucaoTagsMDFeComp() {
  // Collects the components of every freight payment of the MDF-e into one list, grouped by
  // payment through the order. The inner join to the component types leaves out a component whose
  // type is not in that view.
  return QStringLiteral(R"(SELECT
  lpad(CAST(c.tipo_componente AS text), 2, '0') AS "tpComp_194",
  to_char(c.valor_componente, 'FM99999999990.00') AS "vComp_195",
  left(t.descricao, 60) AS "xComp_196",
  c.id_mdfe_componentes_pag_frete
  FROM zorva_fis.mdfe_pagamento_frete pf
  JOIN zorva_fis.mdfe_componentes_pag_frete c ON c.id_mdfe_pagamento_frete = pf.id_mdfe_pagamento_frete
  JOIN zorva_fis.v_tipo_componente_frete t ON t.tipo_componente = c.tipo_componente
 WHERE pf.id_mdfe = :ID_MDFE
 ORDER BY pf.id_mdfe_pagamento_frete, c.id_mdfe_componentes_pag_frete)");
}

QString instrucaoTagsMDFeInfPrazo() {
  // Numbers the instalments by due date, with the key deciding between equal dates; the final
  // ORDER BY repeats the window's order so rows come out as 001, 002, 003. Numbering happens after
  // the WHERE, so skipped payments leave no gaps, and it runs on across the payments of the MDF-e
  // instead of restarting at each one. Only payments of type 1 have instalments here.
  return QStringLiteral(R"(SELECT
  lpad(CAST(row_number() OVER (ORDER BY p.data_vencimento, p.id_mdfe_pagamento_prazo) AS text), 3, '0')
    AS "nParcela_197",
  to_char(p.data_vencimento, 'YYYY-MM-DD') AS "dVenc_198",
  to_char(p.valor_contrato, 'FM99999999990.00') AS "vParcela_199",
  p.id_mdfe_pagamento_prazo
  FROM zorva_fis.mdfe_pagamento_frete pf
  JOIN zorva_fis.mdfe_pagamento_prazo p ON p.id_mdfe_pagamento_frete = pf.id_mdfe_pagamento_frete
 WHERE pf.id_mdfe = :ID_MDFE AND coalesce(pf.tipo_pagamento, 0) = 1
 ORDER BY p.data_vencimento, p.id_mdfe_pagamento_prazo)");
}

}  // namespace mdfe
