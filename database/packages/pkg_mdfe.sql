-- The MDF-e's stored routines and its view (schema pkg_mdfe is created with the CT-e's):
--   pkg_mdfe.descricao_forma_emissao(code) returns text     "Normal", "Contingência"
--   pkg_mdfe.descricao_tipo_emitente(code) returns text
--   zorva_nfe.chave_acesso_contingencia(id) returns text    the NF-e's FS-DA key (36 digits)
--   zorva_fis.v_mdfe                                        the columns of the MDF-e text

CREATE FUNCTION pkg_mdfe.descricao_forma_emissao(p_forma numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE p_forma WHEN 1 THEN 'Normal' WHEN 2 THEN 'Contingência' ELSE CAST(p_forma AS text) END
$$;

CREATE FUNCTION pkg_mdfe.descricao_tipo_emitente(p_tipo numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE p_tipo WHEN 1 THEN 'Prestador de serviço de transporte'
                     WHEN 2 THEN 'Transportador de Carga Própria'
                     WHEN 3 THEN 'Prestador de serviço de transporte com CT-e globalizado'
                     ELSE CAST(p_tipo AS text) END
$$;

-- The key of the FS-DA form of an NF-e ("dados da NF-e" of the contingency DANFE, as the
-- NF-e taxpayer's manual lays it out): the state's IBGE code, the emission form, the
-- issuer's CNPJ, the invoice total in cents on 14 digits, 1 when the invoice has ICMS of
-- its own (2 without), 2 (no ICMS of substitution kept here), the issue day, and a
-- modulo-11 check digit. Null when the invoice has no key.
CREATE FUNCTION zorva_nfe.chave_acesso_contingencia(p_id_nota_fiscal numeric) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
  n     record;
  base  text;
  soma  integer := 0;
  peso  integer := 2;
  resto integer;
BEGIN
  SELECT nf.chave_acesso, nf.forma_emissao, nf.valor_total, nf.data_emissao,
         (SELECT coalesce(sum(i.valor_icms), 0) FROM zorva_nfe.item_nota i
           WHERE i.id_nota_fiscal = nf.id_nota_fiscal) AS icms
    INTO n FROM zorva_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = p_id_nota_fiscal;
  IF n.chave_acesso IS NULL THEN
    RETURN NULL;
  END IF;
  base := substr(n.chave_acesso, 1, 2) || CAST(n.forma_emissao AS text)
          || substr(n.chave_acesso, 7, 14)
          || lpad(CAST(round(coalesce(n.valor_total, 0) * 100) AS bigint)::text, 14, '0')
          || CASE WHEN n.icms > 0 THEN '1' ELSE '2' END || '2'
          || to_char(coalesce(n.data_emissao, sysdate()), 'DD');
  FOR i IN REVERSE length(base)..1 LOOP
    soma := soma + CAST(substr(base, i, 1) AS integer) * peso;
    peso := CASE WHEN peso = 9 THEN 2 ELSE peso + 1 END;
  END LOOP;
  resto := soma % 11;
  RETURN base || CASE WHEN resto < 2 THEN '0' ELSE CAST(11 - resto AS text) END;
END
$$;

-- The columns of an MDF-e as its text reads them: the manifest, its issuer (the
-- company) and its four vehicles, and the counts of its documents by kind.
CREATE OR REPLACE VIEW zorva_fis.v_mdfe AS
SELECT m.id_mdfe, m.codigo_empresa, m.situacao AS situacao_mdfe, m.numero_documento AS numero_mdfe,
       m.chave_acesso, substr(m.chave_acesso, 44, 1) AS chave_acesso_digito,
       m.modelo_codigo_documento, m.serie, m.tipo_ambiente, m.tipo_emitente, m.tipo_transportador,
       m.modalidade_transporte, m.data_emissao, m.forma_emissao, m.processo_emissao,
       m.processo_emissao_versao, m.uf_carregamento_inicial, m.uf_descarregamento_final,
       m.informacao_fisco, m.informacao_complementar, m.tipo_carga, m.produto_predominante,
       m.cean, m.id_classificacao_fiscal, m.cep_inicial, m.cep_final, m.rntrc,
       m.total_peso_bruto_carga, m.total_unidade_medida_carga, m.total_valor_mercadoria_transp,
       (SELECT count(*) FROM zorva_fis.mdfe_documento d
         WHERE d.id_mdfe = m.id_mdfe AND d.modelo_tipo = 1) AS total_quantidade_cte,
       (SELECT count(*) FROM zorva_fis.mdfe_documento d
         WHERE d.id_mdfe = m.id_mdfe AND d.modelo_tipo = 2) AS total_quantidade_ct,
       (SELECT count(*) FROM zorva_fis.mdfe_documento d
         WHERE d.id_mdfe = m.id_mdfe AND d.modelo_tipo = 3) AS total_quantidade_nfe,
       (SELECT count(*) FROM zorva_fis.mdfe_documento d
         WHERE d.id_mdfe = m.id_mdfe AND d.modelo_tipo = 4) AS total_quantidade_nf,
       -- the issuer: the company
       zorva.so_numero(e.cgc) AS emitente_cnpj, e.inscricao_estadual AS emitente_inscricao_estadual,
       e.razao_social AS emitente_razao_social, e.nome_fantasia AS emitente_nome_fantasia,
       e.endereco AS emitente_endereco, e.numero AS emitente_endereco_numero,
       e.complemento AS emitente_complemento, e.bairro AS emitente_bairro,
       e.cidade_codigo_ibge AS emitente_municipio_codigo, e.cidade AS emitente_municipio_nome,
       e.cep AS emitente_cep, e.uf AS emitente_uf, zorva.so_numero(e.telefone) AS emitente_fone,
       e.email AS emitente_email, zorva_fis.codigo_ibge_uf(e.uf) AS emitente_uf_codigo_ibge,
       ee.id_entidade AS emitente_id_entidade,
       v1.codigo AS veiculo1_codigo, v1.placa AS veiculo1_placa, v1.tara AS veiculo1_tara,
       v1.capacidade_kg AS veiculo1_capacidadekg, v1.capacidade_m3 AS veiculo1_capacidadem3,
       v1.tipo_rodado AS veiculo1_tipo_rodado, v1.tipo_carroceria AS veiculo1_tipo_carroceria,
       v1.uf AS veiculo1_uf, v1.outro_proprietario AS veiculo1_outro_proprietario,
       v1.proprietario_tipo AS veiculo1_proprietario_tipo,
       v1.proprietario_cpf_cnpj AS veiculo1_proprietario_cpf_cnpj,
       v1.proprietario_rntc AS veiculo1_proprietario_rntc,
       v1.proprietario_nome AS veiculo1_proprietario_nome,
       v1.proprietario_ie AS veiculo1_proprietario_ie, v1.proprietario_uf AS veiculo1_proprietario_uf,
       v2.codigo AS veiculo2_codigo, v2.placa AS veiculo2_placa, v2.tara AS veiculo2_tara,
       v2.capacidade_kg AS veiculo2_capacidadekg, v2.capacidade_m3 AS veiculo2_capacidadem3,
       v2.tipo_carroceria AS veiculo2_tipo_carroceria, v2.uf AS veiculo2_uf,
       v2.outro_proprietario AS veiculo2_outro_proprietario,
       v2.proprietario_tipo AS veiculo2_proprietario_tipo,
       v2.proprietario_cpf_cnpj AS veiculo2_proprietario_cpf_cnpj,
       v2.proprietario_rntc AS veiculo2_proprietario_rntc,
       v2.proprietario_nome AS veiculo2_proprietario_nome,
       v2.proprietario_ie AS veiculo2_proprietario_ie, v2.proprietario_uf AS veiculo2_proprietario_uf,
       v3.codigo AS veiculo3_codigo, v3.placa AS veiculo3_placa, v3.tara AS veiculo3_tara,
       v3.capacidade_kg AS veiculo3_capacidadekg, v3.capacidade_m3 AS veiculo3_capacidadem3,
       v3.tipo_carroceria AS veiculo3_tipo_carroceria, v3.uf AS veiculo3_uf,
       v3.outro_proprietario AS veiculo3_outro_proprietario,
       v3.proprietario_tipo AS veiculo3_proprietario_tipo,
       v3.proprietario_cpf_cnpj AS veiculo3_proprietario_cpf_cnpj,
       v3.proprietario_rntc AS veiculo3_proprietario_rntc,
       v3.proprietario_nome AS veiculo3_proprietario_nome,
       v3.proprietario_ie AS veiculo3_proprietario_ie, v3.proprietario_uf AS veiculo3_proprietario_uf,
       v4.codigo AS veiculo4_codigo, v4.placa AS veiculo4_placa, v4.tara AS veiculo4_tara,
       v4.capacidade_kg AS veiculo4_capacidadekg, v4.capacidade_m3 AS veiculo4_capacidadem3,
       v4.tipo_carroceria AS veiculo4_tipo_carroceria, v4.uf AS veiculo4_uf,
       v4.outro_proprietario AS veiculo4_outro_proprietario,
       v4.proprietario_tipo AS veiculo4_proprietario_tipo,
       v4.proprietario_cpf_cnpj AS veiculo4_proprietario_cpf_cnpj,
       v4.proprietario_rntc AS veiculo4_proprietario_rntc,
       v4.proprietario_nome AS veiculo4_proprietario_nome,
       v4.proprietario_ie AS veiculo4_proprietario_ie, v4.proprietario_uf AS veiculo4_proprietario_uf
  FROM zorva_fis.mdfe m
  JOIN zorva_fis.empresa e ON e.codigo_empresa = m.codigo_empresa
  LEFT JOIN LATERAL (SELECT x.id_entidade FROM zorva_ven.entidade x
                      WHERE x.cnpj_cpf = zorva.so_numero(e.cgc)
                      ORDER BY x.id_entidade LIMIT 1) ee ON true
  LEFT JOIN zorva_fis.mdfe_veiculo v1 ON v1.id_mdfe = m.id_mdfe AND v1.ordem = 1
  LEFT JOIN zorva_fis.mdfe_veiculo v2 ON v2.id_mdfe = m.id_mdfe AND v2.ordem = 2
  LEFT JOIN zorva_fis.mdfe_veiculo v3 ON v3.id_mdfe = m.id_mdfe AND v3.ordem = 3
  LEFT JOIN zorva_fis.mdfe_veiculo v4 ON v4.id_mdfe = m.id_mdfe AND v4.ordem = 4;
