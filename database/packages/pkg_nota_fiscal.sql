-- Package pkg_nota_fiscal (of zorva_nfe): the NF-e the company issues itself, its number,
-- series and access key, its regeneration from the source document, the carrier rule, the
-- emission mode, the denial; and the replication-mode bracket (pkg_rpl).
--
--   pkg_rpl.enable_replication_mode() / pkg_rpl.disable_replication_mode()
--   pkg_rpl.replication_mode() returns boolean
--   pkg_nota_fiscal.digito_chave(p_chave43 text) returns integer
--   pkg_nota_fiscal.codigo_numerico(p_semente text, p_numero numeric) returns text
--   pkg_nota_fiscal.montar_chave(p_cuf numeric, p_emissao timestamp, p_cnpj text,
--       p_modelo text, p_serie numeric, p_numero numeric, p_forma_emissao numeric,
--       p_codigo_numerico text) returns text
--   pkg_nota_fiscal.numerar_nfe(p_id_nota numeric) returns text
--   pkg_nota_fiscal.totalizar_nfe(p_id_nota numeric) returns void
--   pkg_nota_fiscal.gerar_nfe(p_sequencial_nota numeric, p_origem text, p_regerar numeric)
--       returns numeric
--   pkg_nota_fiscal.validaregratransportadora(p_id_nota numeric) returns void
--   pkg_nota_fiscal.denegar_nfe_facade(p_id_nota numeric) returns void
--   pkg_nota_fiscal.setarformaemissao(p_id_nota numeric, p_forma_emissao numeric,
--       p_justificativa text) returns void
--   pkg_nota_fiscal.linha_digitavel_nota(p_sequencial_nota numeric) returns text
-- None of them commits.

CREATE SCHEMA pkg_rpl;

-- Switches the session into replication mode (session variable zorva.replication_mode
-- = '1'): changes made now are the replicated copy of a document and are not replicated
-- again. Lasts until disable_replication_mode or the end of the session.
CREATE FUNCTION pkg_rpl.enable_replication_mode() RETURNS void
LANGUAGE sql
AS $$ SELECT set_config('zorva.replication_mode', '1', false); $$;

-- Switches replication mode off again (zorva.replication_mode = '0').
CREATE FUNCTION pkg_rpl.disable_replication_mode() RETURNS void
LANGUAGE sql
AS $$ SELECT set_config('zorva.replication_mode', '0', false); $$;

-- True while the session is in replication mode.
CREATE FUNCTION pkg_rpl.replication_mode() RETURNS boolean
LANGUAGE sql STABLE
AS $$ SELECT coalesce(current_setting('zorva.replication_mode', true), '0') = '1'; $$;

CREATE SCHEMA pkg_nota_fiscal;

-- Check digit (cDV) of an access key from its first 43 digits, modulo 11: weights 2 to
-- 9 from the rightmost digit leftwards, starting again at 2; r = the weighted sum mod
-- 11; 0 when r is 0 or 1, else 11 - r. Null when the text is not 43 digits.
CREATE FUNCTION pkg_nota_fiscal.digito_chave(p_chave43 text) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
  SELECT CASE WHEN r < 2 THEN 0 ELSE 11 - r END
    FROM (SELECT sum(substr(p_chave43, 44 - k, 1)::integer * (2 + (k - 1) % 8)) % 11 AS r
            FROM generate_series(1, 43) k) s
   WHERE p_chave43 ~ '^[0-9]{43}$'
$$;

-- Numeric code (cNF, eight digits) of an NF-e: derived from p_semente (the NF-e's id and
-- emitter, so a regeneration keeps it) and never one the authorities refuse: not the
-- document number on eight digits, not one digit repeated, not an ascending run of
-- digits (12345678, 90123456, ...); such a code is moved on by one until it is none.
CREATE FUNCTION pkg_nota_fiscal.codigo_numerico(p_semente text, p_numero numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
  v_codigo bigint := ('x' || left(md5(p_semente), 15))::bit(60)::bigint % 100000000;
  v_texto  text;
BEGIN
  LOOP
    v_texto := lpad(v_codigo::text, 8, '0');
    EXIT WHEN v_texto <> lpad(coalesce(p_numero, -1)::text, 8, '0')
          AND v_texto !~ '^(.)\1{7}$'
          AND strpos('01234567890123456789', v_texto) = 0;
    v_codigo := (v_codigo + 1) % 100000000;
  END LOOP;
  RETURN v_texto;
END
$$;

-- The 44-digit access key: cUF (2), AAMM of the emission (4), the emitter's CNPJ or
-- CPF on 14 digits, model (2), series (3), number (9), tpEmis (1), cNF (8) and the check
-- digit (digito_chave). Null when a part is missing or does not fit its width.
CREATE FUNCTION pkg_nota_fiscal.montar_chave(p_cuf numeric, p_emissao timestamp, p_cnpj text,
    p_modelo text, p_serie numeric, p_numero numeric, p_forma_emissao numeric,
    p_codigo_numerico text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT c || pkg_nota_fiscal.digito_chave(c)
    FROM (SELECT lpad(p_cuf::text, 2, '0') || to_char(p_emissao, 'YYMM')
                 || lpad(zorva.so_numero(p_cnpj), 14, '0') || lpad(p_modelo, 2, '0')
                 || lpad(p_serie::text, 3, '0') || lpad(p_numero::text, 9, '0')
                 || p_forma_emissao::text || p_codigo_numerico AS c) s
   WHERE c ~ '^[0-9]{43}$'
$$;

-- Gives an NF-e of the company its series, number, numeric code and access key, and
-- returns the key. The series is the NF-e's own, else the company's series of raw
-- material entries (zorva_ven.parametros), else 1; the number is the NF-e's own, else
-- one above the highest number the company issued in that model and series (the rows of
-- the company are locked so that two sessions never take the same number). The numeric
-- code is the NF-e's own, else the one of the key it already carries, else a new one; the
-- key is rebuilt from the current data on every call (the emission mode can have
-- changed), so an NF-e whose data did not change keeps its key. The emitter's CNPJ and
-- name are the company's, and the incoming invoice of the NF-e carries its key.
-- Raises when the NF-e is not the company's own or the company's state is unknown.
CREATE FUNCTION pkg_nota_fiscal.numerar_nfe(p_id_nota numeric) RETURNS text
LANGUAGE plpgsql
AS $$
DECLARE
  v_nota   zorva_nfe.nota_fiscal%ROWTYPE;
  v_cuf    numeric;
  v_cnpj   text;
  v_serie  text;
  v_numero numeric;
  v_codigo text;
  v_chave  text;
BEGIN
  SELECT * INTO v_nota FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = p_id_nota FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'NF-e % não encontrada!', p_id_nota;
  END IF;
  IF coalesce(v_nota.emitente, 1) <> 0 THEN
    RAISE EXCEPTION 'A NF-e % não é emitida pela empresa!', p_id_nota;
  END IF;
  SELECT es.codigo_orgao_sefaz, e.cgc INTO v_cuf, v_cnpj
    FROM zorva_fis.empresa e LEFT JOIN zorva_mat.estado es ON es.uf = e.uf
   WHERE e.codigo_empresa = v_nota.codigo_empresa;
  IF v_cuf IS NULL THEN
    RAISE EXCEPTION 'Estado da empresa % sem código de UF!', v_nota.codigo_empresa;
  END IF;
  v_serie := coalesce(nullif(trim(v_nota.serie), ''),
                      (SELECT nullif(trim(p.serie_materia_prima), '') FROM zorva_ven.parametros p
                        WHERE p.codigo_empresa = v_nota.codigo_empresa), '1');
  v_numero := v_nota.numero_documento;
  IF v_numero IS NULL THEN
    -- one numbering at a time per company, until the transaction ends (the company's
    -- row is read-only to the application, so it is not the lock)
    PERFORM pg_advisory_xact_lock(hashtext('zorva_nfe.numero_documento'), v_nota.codigo_empresa::integer);
    SELECT coalesce(max(numero_documento), 0) + 1 INTO v_numero
      FROM zorva_nfe.nota_fiscal
     WHERE codigo_empresa = v_nota.codigo_empresa AND modelo = v_nota.modelo
       AND serie = v_serie AND emitente = 0;
  END IF;
  v_codigo := coalesce(v_nota.codigo_numerico,
                       CASE WHEN v_nota.chave_acesso ~ '^[0-9]{44}$' THEN substr(v_nota.chave_acesso, 36, 8) END,
                       pkg_nota_fiscal.codigo_numerico(p_id_nota::text || '/' || v_cnpj, v_numero));
  v_chave := pkg_nota_fiscal.montar_chave(v_cuf, coalesce(v_nota.data_emissao, sysdate()), v_cnpj,
                                          v_nota.modelo, v_serie::numeric, v_numero,
                                          v_nota.forma_emissao, v_codigo);
  IF v_chave IS NULL THEN
    RAISE EXCEPTION 'Não foi possível gerar a chave de acesso da NF-e %!', p_id_nota;
  END IF;
  UPDATE zorva_nfe.nota_fiscal
     SET serie = v_serie, numero_documento = v_numero, codigo_numerico = v_codigo,
         digito_verificador = right(v_chave, 1)::numeric, chave_acesso = v_chave,
         cnpj_emitente = v_cnpj,
         nome_emitente = coalesce(nome_emitente, (SELECT razao_social FROM zorva_fis.empresa
                                                   WHERE codigo_empresa = v_nota.codigo_empresa)),
         uf_emitente = coalesce(uf_emitente, (SELECT uf FROM zorva_fis.empresa
                                               WHERE codigo_empresa = v_nota.codigo_empresa))
   WHERE id_nota_fiscal = p_id_nota;
  UPDATE zorva_mat.nota_entrada SET chave_acesso_nfe = v_chave
   WHERE id_nota_fiscal = p_id_nota AND chave_acesso_nfe IS DISTINCT FROM v_chave;
  RETURN v_chave;
END
$$;

-- Sums the items of an NF-e into its totals row (created when missing): bases, taxes
-- (ICMS and ST with their FCP), products, freight, insurance, discount, other expenses
-- and the interstate DIFAL shares; vNF = products - discount + ST + freight + insurance
-- + other + IPI + import tax. The transport retention columns are kept.
CREATE FUNCTION pkg_nota_fiscal.totalizar_nfe(p_id_nota numeric) RETURNS void
LANGUAGE sql
AS $$
  INSERT INTO zorva_nfe.nota_fiscal_total AS t
    (id_nota_fiscal, valor_bc, valor_icms, valor_icms_deson, valor_fcp, valor_bc_st, valor_st,
     valor_fcp_st, valor_fcp_st_ret, valor_produtos, valor_frete, valor_seguro, valor_desconto,
     valor_ii, valor_ipi, valor_pis, valor_cofins, valor_outros, valor_nf, valor_tot_trib,
     valor_fcp_uf_dest, valor_icms_uf_dest, valor_icms_uf_remet)
  SELECT p_id_nota, s.bc, s.icms, s.deson, s.fcp, s.bcst, s.st, s.fcpst, 0, s.prod, s.frete,
         s.seguro, s.descto, s.ii, s.ipi, s.pis, s.cofins, s.outros,
         s.prod - s.descto + s.st + s.frete + s.seguro + s.outros + s.ipi + s.ii, s.trib,
         s.fcpdest, s.icmsdest, s.icmsremet
    FROM (SELECT coalesce(sum(base_calculo_icms), 0) bc, coalesce(sum(valor_icms), 0) icms,
                 sum(valor_icms_deson) deson, coalesce(sum(valor_fcp), 0) fcp,
                 coalesce(sum(base_calculo_icms_st), 0) bcst, coalesce(sum(valor_icms_st), 0) st,
                 coalesce(sum(valor_fcp_st), 0) fcpst, coalesce(sum(valor_total), 0) prod,
                 coalesce(sum(valor_frete), 0) frete, coalesce(sum(valor_seguro), 0) seguro,
                 coalesce(sum(valor_desconto), 0) descto, coalesce(sum(valor_ii), 0) ii,
                 coalesce(sum(valor_ipi), 0) ipi, coalesce(sum(valor_pis), 0) pis,
                 coalesce(sum(valor_cofins), 0) cofins, coalesce(sum(valor_outros), 0) outros,
                 coalesce(sum(valor_tot_trib), 0) trib,
                 coalesce(sum(difal_valor_fcp_uf_dest), 0) fcpdest,
                 coalesce(sum(difal_valor_icms_uf_dest), 0) icmsdest,
                 coalesce(sum(difal_valor_icms_uf_remet), 0) icmsremet
            FROM zorva_nfe.item_nota WHERE id_nota_fiscal = p_id_nota) s
  ON CONFLICT (id_nota_fiscal) DO UPDATE
     SET valor_bc = EXCLUDED.valor_bc, valor_icms = EXCLUDED.valor_icms,
         valor_icms_deson = EXCLUDED.valor_icms_deson, valor_fcp = EXCLUDED.valor_fcp,
         valor_bc_st = EXCLUDED.valor_bc_st, valor_st = EXCLUDED.valor_st,
         valor_fcp_st = EXCLUDED.valor_fcp_st, valor_produtos = EXCLUDED.valor_produtos,
         valor_frete = EXCLUDED.valor_frete, valor_seguro = EXCLUDED.valor_seguro,
         valor_desconto = EXCLUDED.valor_desconto, valor_ii = EXCLUDED.valor_ii,
         valor_ipi = EXCLUDED.valor_ipi, valor_pis = EXCLUDED.valor_pis,
         valor_cofins = EXCLUDED.valor_cofins, valor_outros = EXCLUDED.valor_outros,
         valor_nf = EXCLUDED.valor_nf, valor_tot_trib = EXCLUDED.valor_tot_trib,
         valor_fcp_uf_dest = EXCLUDED.valor_fcp_uf_dest,
         valor_icms_uf_dest = EXCLUDED.valor_icms_uf_dest,
         valor_icms_uf_remet = EXCLUDED.valor_icms_uf_remet;
$$;

-- (Re)generates the NF-e header of an incoming invoice the company issues itself
-- (origins 'ES', 'NE', 'FE', 'DV': zorva_mat.nota_entrada p_sequencial_nota) and returns
-- its id. The NF-e is the invoice's own (nota_entrada.id_nota_fiscal), else the one of
-- that source and origin, else a new one in typing, linked to the invoice. Its header
-- (company, category, model, addressee = the supplier or the customer, dates, additional
-- information), transport, volumes, billing (the invoice's payable titles as duplicates)
-- and payment (15 bank slip with duplicates, else 90 no payment) are written again from
-- the invoice; the items are gerar_item_nfe's. Number and key are kept or assigned
-- (numerar_nfe), totals summed (totalizar_nfe). p_regerar 0 leaves an existing NF-e as
-- it is. Running it twice gives the same rows. Raises for an unknown invoice or origin,
-- an NF-e of a third party, or one already authorised, cancelled, denied or closed.
CREATE FUNCTION pkg_nota_fiscal.gerar_nfe(p_sequencial_nota numeric, p_origem text,
    p_regerar numeric) RETURNS numeric
LANGUAGE plpgsql
AS $$
DECLARE
  v_ne     zorva_mat.nota_entrada%ROWTYPE;
  v_id     numeric;
  v_nota   zorva_nfe.nota_fiscal%ROWTYPE;
  v_dest   record;
  v_frete  numeric;
  v_dups   numeric;
BEGIN
  IF upper(p_origem) NOT IN ('ES', 'NE', 'FE', 'DV') THEN
    RAISE EXCEPTION 'Origem % de NF-e não gerada por este pacote!', p_origem;
  END IF;
  SELECT * INTO v_ne FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = p_sequencial_nota;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Nota de entrada % não encontrada!', p_sequencial_nota;
  END IF;
  v_id := coalesce(v_ne.id_nota_fiscal,
                   (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal
                     WHERE sequencial_nota = p_sequencial_nota AND origem = upper(p_origem)
                     ORDER BY id_nota_fiscal LIMIT 1));
  IF v_id IS NOT NULL THEN
    SELECT * INTO v_nota FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = v_id FOR UPDATE;
    IF coalesce(v_nota.emitente, 1) <> 0 THEN
      RAISE EXCEPTION 'A NF-e % da nota de entrada % é de emissão de terceiros!', v_id, p_sequencial_nota;
    END IF;
    IF v_nota.situacao NOT IN ('D', 'P') THEN
      RAISE EXCEPTION 'A NF-e % está %: não pode ser gerada novamente!', v_id,
        lower(zorva_nfe.descricao_situacao(v_nota.situacao, 'NF'));
    END IF;
    IF coalesce(p_regerar, 1) = 0 THEN
      RETURN v_id;
    END IF;
  ELSE
    INSERT INTO zorva_nfe.nota_fiscal (codigo_empresa, tipo_documento, emitente, situacao, origem,
                                       sequencial_nota, data_emissao)
    VALUES (v_ne.codigo_empresa, 0, 0, 'D', upper(p_origem), p_sequencial_nota,
            coalesce(v_ne.data_emissao::timestamp, date_trunc('second', sysdate())))
    RETURNING id_nota_fiscal INTO v_id;
    UPDATE zorva_mat.nota_entrada SET id_nota_fiscal = v_id
     WHERE sequencial_nota_entrada = p_sequencial_nota;
  END IF;

  SELECT coalesce(f.cgc, c.cgc) AS cgc, coalesce(f.razao_social, c.razao_social) AS nome,
         coalesce(f.inscricao_estadual, c.inscricao_estadual) AS ie,
         coalesce(f.uf, c.uf) AS uf, cid.codigo_ibge, cid.descricao AS municipio,
         coalesce(c.consumidor_final, 0) AS consumidor_final, c.suframa,
         pa.codigo_pais, upper(pa.nome) AS pais
    INTO v_dest
    FROM (SELECT 1) x
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = v_ne.codigo_fornecedor
    LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = v_ne.codigo_cliente AND f.codigo_fornecedor IS NULL
    LEFT JOIN zorva_fin.cidade cid ON cid.id_cidade = coalesce(f.codigo_cidade, c.codigo_cidade)
    LEFT JOIN zorva_fis.pais pa ON pa.id_pais = coalesce(f.id_pais, c.id_pais);

  UPDATE zorva_nfe.nota_fiscal
     SET codigo_empresa = v_ne.codigo_empresa, tipo_documento = 0, modelo = '55',
         especie = coalesce(v_ne.especie, especie),
         categoria = v_ne.sequencial_categoria_entrada,
         id_modelo_documento_efd = v_ne.id_modelo_documento_efd,
         natureza_operacao = coalesce(
           (SELECT left(o.descricao, 60) FROM zorva_mat.item_entrada i
              JOIN zorva_mat.natureza_operacao o ON o.codigo_natureza_operacao = i.codigo_natureza_operacao
             WHERE i.sequencial_nota_entrada = p_sequencial_nota
             ORDER BY i.sequencial_item_entrada LIMIT 1), 'ENTRADA'),
         data_saida_entrada = v_ne.data_entrada::timestamp,
         cnpj_destinatario = v_dest.cgc, nome_dest = v_dest.nome,
         dest_inscricao_estadual = nullif(upper(trim(v_dest.ie)), 'ISENTO'),
         dest_indicador_ie = CASE WHEN v_dest.uf = 'EX' OR nullif(trim(v_dest.ie), '') IS NULL THEN 9
                                  WHEN upper(trim(v_dest.ie)) = 'ISENTO' THEN 2 ELSE 1 END,
         dest_uf = v_dest.uf, dest_codigo_municipio = v_dest.codigo_ibge,
         dest_municipio = v_dest.municipio,
         dest_codigo_pais = CASE WHEN v_dest.uf = 'EX' THEN v_dest.codigo_pais ELSE 1058 END,
         dest_pais = CASE WHEN v_dest.uf = 'EX' THEN v_dest.pais ELSE 'BRASIL' END,
         dest_suframa = v_dest.suframa, consumidor_final = v_dest.consumidor_final,
         informacoes_complementares = v_ne.observacoes,
         peso_bruto = v_ne.peso_bruto, valor_total = v_ne.valor_total
   WHERE id_nota_fiscal = v_id;

  v_frete := CASE upper(coalesce(v_ne.tipo_frete, '9')) WHEN 'C' THEN 0 WHEN 'F' THEN 1
               ELSE CASE WHEN v_ne.tipo_frete ~ '^[0-49]$' THEN v_ne.tipo_frete::numeric ELSE 9 END END;
  DELETE FROM zorva_nfe.nota_fiscal_transporte WHERE id_nota_fiscal = v_id;
  INSERT INTO zorva_nfe.nota_fiscal_transporte (id_nota_fiscal, modalidade_frete, transp_cnpj_cpf,
              transp_nome, transp_ie, transp_uf, placa, uf_placa)
  SELECT v_id, v_frete, t.cgc, t.razao_social, t.inscricao_estadual, t.uf,
         upper(nullif(translate(v_ne.placa_veiculo, '- .', ''), '')), v_ne.uf_placa
    FROM (SELECT 1) x
    LEFT JOIN zorva_ven.transportadora t ON t.sequencial_transportadora = v_ne.sequencial_transportadora;

  DELETE FROM zorva_nfe.nota_fiscal_volume WHERE id_nota_fiscal = v_id;
  IF v_ne.especie_volumes IS NOT NULL OR v_ne.peso_bruto IS NOT NULL OR v_ne.peso_liquido IS NOT NULL THEN
    INSERT INTO zorva_nfe.nota_fiscal_volume (id_nota_fiscal, especie, peso_liquido, peso_bruto)
    VALUES (v_id, v_ne.especie_volumes, v_ne.peso_liquido, v_ne.peso_bruto);
  END IF;

  DELETE FROM zorva_nfe.nota_fiscal_duplicata WHERE id_nota_fiscal = v_id;
  DELETE FROM zorva_nfe.nota_fiscal_fatura WHERE id_nota_fiscal = v_id;
  INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor)
  SELECT v_id, row_number() OVER (ORDER BY t.data_vencimento, t.sequencial_titulo_pagar),
         t.data_vencimento, t.valor
    FROM zorva_mat.vencimentos_nota v
    JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = v.sequencial_titulo_pagar
   WHERE v.sequencial_nota_entrada = p_sequencial_nota AND t.valor > 0;
  SELECT sum(valor) INTO v_dups FROM zorva_nfe.nota_fiscal_duplicata WHERE id_nota_fiscal = v_id;
  IF v_dups IS NOT NULL THEN
    INSERT INTO zorva_nfe.nota_fiscal_fatura (id_nota_fiscal, numero_fatura, valor_original,
                                              valor_desconto, valor_liquido)
    VALUES (v_id, v_ne.nota_entrada::text, v_dups, 0, v_dups);
  END IF;
  DELETE FROM zorva_nfe.nota_fiscal_pagamento WHERE id_nota_fiscal = v_id;
  INSERT INTO zorva_nfe.nota_fiscal_pagamento (id_nota_fiscal, sequencia, tipo_pagamento, valor)
  VALUES (v_id, 1, CASE WHEN v_dups IS NULL THEN '90' ELSE '15' END, coalesce(v_dups, 0));

  PERFORM pkg_nota_fiscal.numerar_nfe(v_id);
  PERFORM pkg_nota_fiscal.totalizar_nfe(v_id);
  RETURN v_id;
END
$$;

-- The carrier rule of an NF-e before it is sent: with freight mode 9 (no transport) the
-- document names no carrier and no vehicle; with a carrier hired (modes 0, 1 and 2) the
-- carrier has a CNPJ or CPF (11 or 14 digits) and a state; a vehicle plate needs its
-- state. Raises the first breach as a message for the user; an NF-e without transport
-- data counts as mode 9.
CREATE FUNCTION pkg_nota_fiscal.validaregratransportadora(p_id_nota numeric) RETURNS void
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  v record;
BEGIN
  SELECT n.numero_documento, coalesce(t.modalidade_frete, 9) AS modalidade, t.transp_cnpj_cpf,
         t.transp_nome, t.transp_uf, t.placa, t.uf_placa
    INTO v
    FROM zorva_nfe.nota_fiscal n
    LEFT JOIN zorva_nfe.nota_fiscal_transporte t ON t.id_nota_fiscal = n.id_nota_fiscal
   WHERE n.id_nota_fiscal = p_id_nota;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'NF-e % não encontrada!', p_id_nota;
  END IF;
  IF v.modalidade = 9 AND (v.transp_cnpj_cpf IS NOT NULL OR v.transp_nome IS NOT NULL OR v.placa IS NOT NULL) THEN
    RAISE EXCEPTION 'NF-e %: modalidade de frete "Sem Ocorrência de Transporte" não pode informar transportadora ou veículo!', v.numero_documento;
  END IF;
  IF v.modalidade IN (0, 1, 2) THEN
    IF length(coalesce(zorva.so_numero(v.transp_cnpj_cpf), '')) NOT IN (11, 14) THEN
      RAISE EXCEPTION 'NF-e %: informe o CNPJ/CPF da transportadora!', v.numero_documento;
    END IF;
    IF v.transp_uf IS NULL THEN
      RAISE EXCEPTION 'NF-e %: informe a UF da transportadora!', v.numero_documento;
    END IF;
  END IF;
  IF v.placa IS NOT NULL AND v.uf_placa IS NULL THEN
    RAISE EXCEPTION 'NF-e %: informe a UF da placa do veículo!', v.numero_documento;
  END IF;
END
$$;

-- Records the denial of an NF-e by the authorities: situation 'G', the transmitting user,
-- and its incoming invoice (if any) in situation 'R' (denied). A denied NF-e keeps its
-- number and key (the number is used up). Calling it again changes nothing more. Raises
-- for an unknown NF-e. Runs with its owner's rights, so it checks the caller's right to
-- change NF-e itself (the manager's resolve is refused to a user who may only view).
CREATE FUNCTION pkg_nota_fiscal.denegar_nfe_facade(p_id_nota numeric) RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp
AS $$
BEGIN
  PERFORM zorva.exige_direito('zorva_nfe.nota_fiscal', 'UPDATE');
  UPDATE zorva_nfe.nota_fiscal
     SET situacao = 'G', usuario_transmissao = coalesce(usuario_transmissao, zorva.usuario())
   WHERE id_nota_fiscal = p_id_nota;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'NF-e % não encontrada!', p_id_nota;
  END IF;
  UPDATE zorva_mat.nota_entrada SET situacao = 'R'
   WHERE id_nota_fiscal = p_id_nota AND situacao <> 'R';
END
$$;

-- Stores the emission mode (tpEmis: 1 normal, 4 EPEC, 5 FS-DA, 6 SVC-AN, 7 SVC-RS) of an
-- NF-e and, for a contingency mode, its motive (trimmed) and the time it started; back to
-- 1 clears both. The access key is rebuilt, since tpEmis is one of its digits. Raises for
-- an unknown NF-e or mode, and for a contingency without a motive of 15 to 256 characters.
CREATE FUNCTION pkg_nota_fiscal.setarformaemissao(p_id_nota numeric, p_forma_emissao numeric,
    p_justificativa text) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_motivo text := nullif(trim(p_justificativa), '');
  v_emitente numeric;
BEGIN
  IF p_forma_emissao IS NULL OR p_forma_emissao NOT IN (1, 4, 5, 6, 7) THEN
    RAISE EXCEPTION 'Forma de emissão % inválida!', p_forma_emissao;
  END IF;
  IF p_forma_emissao <> 1 AND length(coalesce(v_motivo, '')) NOT BETWEEN 15 AND 256 THEN
    RAISE EXCEPTION 'O motivo da contingência deve ter de 15 a 256 caracteres!';
  END IF;
  UPDATE zorva_nfe.nota_fiscal
     SET forma_emissao = p_forma_emissao,
         justificativa_contingencia = CASE WHEN p_forma_emissao = 1 THEN NULL ELSE v_motivo END,
         data_contingencia = CASE WHEN p_forma_emissao = 1 THEN NULL
                                  WHEN forma_emissao = p_forma_emissao THEN coalesce(data_contingencia, sysdate())
                                  ELSE sysdate() END
   WHERE id_nota_fiscal = p_id_nota
  RETURNING emitente INTO v_emitente;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'NF-e % não encontrada!', p_id_nota;
  END IF;
  IF v_emitente = 0 AND (SELECT chave_acesso IS NOT NULL FROM zorva_nfe.nota_fiscal
                          WHERE id_nota_fiscal = p_id_nota) THEN
    PERFORM pkg_nota_fiscal.numerar_nfe(p_id_nota);
  END IF;
END
$$;

-- The typeable line of the bank slip of an invoice (zorva_mat.nota_entrada, or the
-- source of an NF-e by sequencial_nota): the line of its NF-e's first duplicate (by due
-- date and number) that has one; for an outgoing invoice (an NF-e of origin 'VE') without
-- such a duplicate, the line of its first receivable title (by due date and key) that has
-- a stored slip; null when no slip was issued.
CREATE FUNCTION pkg_nota_fiscal.linha_digitavel_nota(p_sequencial_nota numeric) RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(
    (SELECT d.linha_digitavel
       FROM zorva_nfe.nota_fiscal n
       JOIN zorva_nfe.nota_fiscal_duplicata d ON d.id_nota_fiscal = n.id_nota_fiscal
      WHERE n.sequencial_nota = p_sequencial_nota AND d.linha_digitavel IS NOT NULL
      ORDER BY d.vencimento, d.numero
      LIMIT 1),
    (SELECT t.linha_digitavel_boleto
       FROM zorva_fin.relacionamento_titulo_receber r
       JOIN zorva_fin.titulo_receber t ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
      WHERE r.sequencial_nota_saida = p_sequencial_nota
        AND EXISTS (SELECT 1 FROM zorva_nfe.nota_fiscal n
                     WHERE n.sequencial_nota = p_sequencial_nota AND n.origem = 'VE')
        AND EXISTS (SELECT 1 FROM zorva_fin.titulo_receber_boleto b
                     WHERE b.sequencial_titulo_receber = t.sequencial_titulo_receber)
      ORDER BY t.data_vencimento, t.sequencial_titulo_receber
      LIMIT 1))
$$;
