-- The CT-e's stored routines and its view:
--   zorva_fis.codigo_ibge_uf(uf) returns text            the state's IBGE code ("52" for GO)
--   zorva_fis.fuso_cte(instant, zone) returns text       "-03:00": the zone's offset then
--   pkg_cte.descricao_situacao(code) returns text         "Digitação", "Autorizada", ...
--   pkg_cte.cancelar_cte(id, date, situation)             undoes the CT-e's effects
--   pkg_mdfe.descricao_situacao(code) returns text
--   pkg_zorva.set_usuario(user)
--   pkg_titulo_receber.valor_recebido_todos(title) returns numeric
--   zorva_fis.v_cte                                       the columns of the CT-e text

CREATE FUNCTION zorva_fis.codigo_ibge_uf(p_uf text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE upper(p_uf)
    WHEN 'RO' THEN '11' WHEN 'AC' THEN '12' WHEN 'AM' THEN '13' WHEN 'RR' THEN '14'
    WHEN 'PA' THEN '15' WHEN 'AP' THEN '16' WHEN 'TO' THEN '17' WHEN 'MA' THEN '21'
    WHEN 'PI' THEN '22' WHEN 'CE' THEN '23' WHEN 'RN' THEN '24' WHEN 'PB' THEN '25'
    WHEN 'PE' THEN '26' WHEN 'AL' THEN '27' WHEN 'SE' THEN '28' WHEN 'BA' THEN '29'
    WHEN 'MG' THEN '31' WHEN 'ES' THEN '32' WHEN 'RJ' THEN '33' WHEN 'SP' THEN '35'
    WHEN 'PR' THEN '41' WHEN 'SC' THEN '42' WHEN 'RS' THEN '43' WHEN 'MS' THEN '50'
    WHEN 'MT' THEN '51' WHEN 'GO' THEN '52' WHEN 'DF' THEN '53' END
$$;

-- The UTC offset of a time zone at an instant, as the layout writes it ("-03:00").
CREATE FUNCTION zorva_fis.fuso_cte(p_instante timestamptz, p_zona text) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN s < 0 THEN '-' ELSE '+' END
         || lpad((abs(s) / 3600)::text, 2, '0') || ':' || lpad((abs(s) % 3600 / 60)::text, 2, '0')
    FROM (SELECT extract(epoch FROM
                   (coalesce(p_instante, now()) AT TIME ZONE coalesce(p_zona, 'America/Sao_Paulo'))
                   - (coalesce(p_instante, now()) AT TIME ZONE 'UTC'))::integer AS s) o
$$;

CREATE SCHEMA pkg_cte;

CREATE FUNCTION pkg_cte.descricao_situacao(p_situacao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE p_situacao WHEN 'D' THEN 'Digitação' WHEN 'P' THEN 'Processamento'
                         WHEN 'A' THEN 'Autorizada' WHEN 'G' THEN 'Denegada'
                         WHEN 'C' THEN 'Cancelada' ELSE p_situacao END
$$;

-- The CT-e's effects undone in the database when the CT-e is cancelled ('C') or denied
-- ('G'): its receivable titles are removed from it and deleted, and it takes the
-- situation (a cancellation also its date, when it has none). A title with a receipt stops
-- the cancellation (the receipt must be undone first).
CREATE FUNCTION pkg_cte.cancelar_cte(p_id_cte numeric, p_data timestamp, p_situacao text)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  t numeric;
BEGIN
  IF p_situacao NOT IN ('C', 'G') THEN
    RAISE EXCEPTION 'Situação de cancelamento inválida: %', p_situacao;
  END IF;
  PERFORM 1 FROM zorva_fis.cte WHERE id_cte = p_id_cte FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'CTe % não encontrado', p_id_cte;
  END IF;
  FOR t IN SELECT sequencial_titulo_receber FROM zorva_fis.cte_titulo_receber
            WHERE id_cte = p_id_cte LOOP
    IF pkg_titulo_receber.valor_recebido_todos(t) > 0 THEN
      RAISE EXCEPTION 'O título a receber % do CTe possui recebimentos', t;
    END IF;
    DELETE FROM zorva_fis.cte_titulo_receber
     WHERE id_cte = p_id_cte AND sequencial_titulo_receber = t;
    DELETE FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber = t;
  END LOOP;
  UPDATE zorva_fis.cte
     SET situacao = p_situacao,
         data_cancelamento = CASE WHEN p_situacao = 'C'
                                  THEN coalesce(data_cancelamento, p_data, sysdate())
                                  ELSE data_cancelamento END
   WHERE id_cte = p_id_cte;
END
$$;
CREATE FUNCTION pkg_cte.cancelar_cte(p_id_cte numeric, p_data text, p_situacao text)
RETURNS void LANGUAGE sql AS $$
  SELECT pkg_cte.cancelar_cte(p_id_cte, to_timestamp(p_data, 'DD/MM/YYYY HH24:MI:SS')::timestamp,
                              p_situacao)
$$;

-- The user an operation is recorded for (the session's user unless set).
CREATE FUNCTION pkg_zorva.set_usuario(p_usuario text) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('zorva.usuario_operacao', coalesce(p_usuario, ''), false) $$;

CREATE SCHEMA pkg_mdfe;
CREATE FUNCTION pkg_mdfe.descricao_situacao(p_situacao text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE p_situacao WHEN 'D' THEN 'Digitação' WHEN 'P' THEN 'Processamento'
                         WHEN 'A' THEN 'Autorizada' WHEN 'E' THEN 'Encerrada'
                         WHEN 'C' THEN 'Cancelada' WHEN 'G' THEN 'Denegada' ELSE p_situacao END
$$;

-- Everything received on a receivable title, whatever the date.
CREATE FUNCTION pkg_titulo_receber.valor_recebido_todos(p_titulo numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(r.valor_recebido), 0) FROM zorva_fin.titulo_receber r
   WHERE r.sequencial_titulo_receber = p_titulo
$$;

-- The columns of a CT-e as its text reads them. Values are text as they go into the text:
-- amounts with a decimal point and two places ("FM9999999999990.00", rates too),
-- quantities as stored, dates as the layout writes them.
CREATE OR REPLACE VIEW zorva_fis.v_cte AS
SELECT c.id_cte, c.codigo_empresa, c.situacao, c.fechado, c.tipo_cte,
       c.versao_modal, c.chave_acesso, c.modelo_documento_fiscal, c.serie,
       c.numero_documento, c.forma_emissao, c.forma_pagamento, c.tipo_impressao,
       c.tipo_ambiente, c.processo_emissao_cte, c.processo_emissao_cte_versao,
       c.chave_acesso_complemento, c.chave_acesso_referenciado, c.modal, c.tipo_servico,
       c.cidade_ini_cmun, c.cidade_ini_xmun, c.cidade_ini_uf, c.cidade_fim_cmun,
       c.cidade_fim_xmun, c.cidade_fim_uf, c.retira, c.tomador_papel,
       c.contingencia_justificativa, c.observacoes_gerais, c.observacoes_fisco,
       c.cfop, c.cfop_descricao, c.produto_predominante, c.registro_ciot,
       c.mrodo_rntrc, c.mrodo_lotacao, c.mrodo_motorista_nome, c.mrodo_cpf,
       c.icms_cst, c.icms_simples_nacional,
       c.rem_naocontribuinte_icms, c.exp_naocontribuinte_icms, c.rec_naocontribuinte_icms,
       c.dest_naocontribuinte_icms, c.tom_naocontribuinte_icms,
       -- the key's parts: the random code (8 digits before the check digit) and the check digit
       substr(c.chave_acesso, 36, 8) AS cct,
       substr(c.chave_acesso, 44, 1) AS chave_acesso_dv,
       -- the issue date in the issuer's time zone, and that zone's offset on that date
       to_char(c.data_emissao AT TIME ZONE coalesce(e.fuso_horario, 'America/Sao_Paulo'),
               'YYYY-MM-DD"T"HH24:MI:SS') AS data_emissao_formatada,
       zorva_fis.fuso_cte(c.data_emissao, e.fuso_horario) AS fuso_horario,
       to_char(c.contingencia_data, 'YYYY-MM-DD"T"HH24:MI:SS') AS contingencia_data,
       to_char(c.mrodo_data_previsao_entrega, 'YYYY-MM-DD') AS mrodo_data_previsao_entrega,
       -- the issuer: the company
       zorva.so_numero(e.cgc) AS emitente_cnpj, e.inscricao_estadual AS emitente_inscricao_estadual,
       e.razao_social AS emitente_razao_social, e.nome_fantasia AS emitente_nome_fantasia,
       e.endereco AS emitente_logradouro, e.numero AS emitente_numero,
       e.complemento AS emitente_complemento, e.bairro AS emitente_bairro,
       e.cidade_codigo_ibge AS emitente_cidade_codigo_ibge, e.cidade AS emitente_cidade,
       e.cep AS emitente_cep, e.uf AS emitente_uf, zorva.so_numero(e.telefone) AS emitente_fone,
       zorva_fis.codigo_ibge_uf(e.uf) AS emitente_uf_codigo_ibge,
       e.regime_tributario,
       -- the sender
       c.remetente_cnpj, c.remetente_cpf, c.remetente_inscricao_estadual,
       c.remetente_razao_social, c.remetente_nome_fantasia, c.remetente_fone,
       c.remetente_logradouro, c.remetente_numero, c.remetente_complemento, c.remetente_bairro,
       c.remetente_cidade_codigo_ibge, c.remetente_cidade, c.remetente_cep, c.remetente_uf,
       c.remetente_pais_codigo_ibge, c.remetente_pais, c.remetente_email,
       -- the shipper (its street is "endereco")
       c.expedidor_cnpj, c.expedidor_cpf, c.expedidor_inscricao_estadual,
       c.expedidor_razao_social, c.expedidor_fone, c.expedidor_logradouro AS expedidor_endereco,
       c.expedidor_numero, c.expedidor_complemento, c.expedidor_bairro,
       c.expedidor_cidade_codigo_ibge, c.expedidor_cidade, c.expedidor_cep, c.expedidor_uf,
       c.expedidor_pais_codigo_ibge, c.expedidor_pais,
       -- the receiver
       c.recebedor_cnpj, c.recebedor_cpf, c.recebedor_inscricao_estadual,
       c.recebedor_razao_social, c.recebedor_fone, c.recebedor_logradouro AS recebedor_endereco,
       c.recebedor_numero, c.recebedor_complemento, c.recebedor_bairro,
       c.recebedor_cidade_codigo_ibge, c.recebedor_cidade, c.recebedor_cep, c.recebedor_uf,
       c.recebedor_pais_codigo_ibge, c.recebedor_pais,
       -- the recipient (abbreviated names of the layout's first version)
       c.destinatario_cnpj, c.destinatario_cpf,
       c.destinatario_inscricao_estadual AS destinatario_inscri_estadual,
       c.destinatario_razao_social, c.destinatario_fone, c.destinatario_isuf,
       c.destinatario_logradouro, c.destinatario_numero, c.destinatario_complemento,
       c.destinatario_bairro, c.destinatario_cidade_codigo_ibge AS destinatario_cidade_cod_ibge,
       c.destinatario_cidade, c.destinatario_cep, c.destinatario_uf,
       c.destinatario_pais_codigo_ibge, c.destinatario_pais, c.destinatario_email,
       -- the other payer (tomador_papel 4)
       c.tomador_cnpj, c.tomador_cpf, c.tomador_inscricao_estadual, c.tomador_razao_social,
       c.tomador_nome_fantasia, c.tomador_fone AS tomador_telefone, c.tomador_logradouro,
       c.tomador_numero, c.tomador_complemento, c.tomador_bairro,
       c.tomador_cidade_codigo_ibge, c.tomador_cidade, c.tomador_cep, c.tomador_uf,
       c.tomador_pais_codigo_ibge, c.tomador_pais, c.tomador_email,
       -- amounts and the ICMS
       to_char(c.valor_prestacao_servico_total, 'FM9999999999990.00') AS valor_prestacao_servico_total,
       to_char(c.valor_prestacao_serv_receber, 'FM9999999999990.00') AS valor_prestacao_serv_receber,
       to_char(c.valor_total_carga, 'FM9999999999990.00') AS valor_total_carga,
       to_char(c.icms_base_calculo, 'FM9999999999990.00') AS icms_base_calculo,
       to_char(c.icms_aliquota, 'FM9999999999990.00') AS icms_aliquota,
       to_char(c.icms_valor, 'FM9999999999990.00') AS icms_valor,
       to_char(c.icms_aliquota_reducao, 'FM9999999999990.00') AS icms_aliquota_reducao,
       -- the ICMS of the destination state (DIFAL)
       to_char(c.difa_base_calc_uf_destino, 'FM9999999999990.00') AS difa_base_calc_uf_destino,
       to_char(c.difa_aliquota_uf_destino, 'FM9999999999990.00') AS difa_aliquota_uf_destino,
       to_char(c.difa_aliquota_interestadual, 'FM9999999999990.00') AS difa_aliquota_interestadual,
       to_char(c.difa_percentual_partilha, 'FM9999999999990.00') AS difa_percentual_partilha,
       to_char(c.difa_valor_icms_uf_destino, 'FM9999999999990.00') AS difa_valor_icms_uf_destino,
       to_char(c.difa_valor_icms_uf_inicio, 'FM9999999999990.00') AS difa_valor_icms_uf_inicio,
       to_char(c.difa_percentual_combate_pobre, 'FM9999999999990.00') AS difa_percentual_combate_pobre,
       to_char(c.difa_valor_combate_pobreza, 'FM9999999999990.00') AS difa_valor_combate_pobreza,
       -- substitution and annulment
       c.ctesub_ch_acesso_cte_original, c.ctesub_tomador_icms, c.ctesub_chv_nfe_emitido_tomador,
       c.ctesub_chv_cte_emitido_tomador, c.ctesub_inf_nfe_cte_tomador, c.ctesub_ch_acesso_nfe,
       c.ctesub_ch_acesso_cte, c.ctesub_ch_acesso_anulacao, c.ctesub_cnpj,
       c.ctesub_modelo_documento, c.ctesub_serie, c.ctesub_numero_documento,
       to_char(c.ctesub_valor_documento, 'FM9999999999990.00') AS ctesub_valor_documento,
       c.ctesub_data_emissao, c.cteanu_ch_acesso_anulada,
       to_char(c.cteanu_data_declara_nao_icms, 'YYYY-MM-DD') AS cteanu_data_declara_nao_icms
  FROM zorva_fis.cte c
  JOIN zorva_fis.empresa e ON e.codigo_empresa = c.codigo_empresa;
