-- Package pkg_titulo_receber (of zorva_fin) and the routines the bank slips call: the our
-- number of a title, the beneficiary code as the banks print it, the open and updated
-- values of a receivable, the instalment of a title and the amount in words.
--
--   pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber numeric) returns numeric
--   pkg_titulo_receber.largura_nosso_numero(p_banco numeric, p_prefixo text) returns the
--     width of the bank's our number
--   pkg_titulo_receber.faixa_nosso_numero(p_banco numeric, p_conta numeric) returns the
--     range row of the warning
--   pkg_titulo_receber.geranossonumero_faixa(p_titulo numeric, p_banco numeric, p_conta numeric)
--     returns the number and the range row of the warning
--   pkg_titulo_receber.valor_atualizado(p_titulo numeric, p_data date) returns numeric
--   pkg_remessa.formata_codigo_cedente(p_banco numeric, p_codigo text) returns text
--   zorva_fin.parcela(p_titulo numeric) returns text
--   zorva.extenso(p_valor numeric) returns text
--
-- pkg_titulo_receber.valor_aberto is in schema/zorva_fin_titulo_pagar_historico.sql (the
-- payables read it too). Only geranossonumero writes; none of them commits.

-- The width of a bank's our number as its slip and bar code take it (the bank rules fit
-- the number to it): bank 001 takes 17 digits after a covenant of 7 (covenant + a
-- sequence of 10, as the bank publishes it) and 11 otherwise; bank 104 17 (the two-digit
-- wallet and emission + 15). Null for a bank the library does not know.
CREATE FUNCTION pkg_titulo_receber.largura_nosso_numero(p_banco numeric, p_prefixo text)
RETURNS integer
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE p_banco::integer
           WHEN 1 THEN CASE WHEN length(coalesce(p_prefixo, '')) = 7 THEN 17 ELSE 11 END
           WHEN 4 THEN 7 WHEN 21 THEN 8 WHEN 33 THEN 12 WHEN 104 THEN 17
           WHEN 212 THEN 10 WHEN 224 THEN 10 WHEN 246 THEN 10 WHEN 604 THEN 10
           WHEN 643 THEN 10 WHEN 707 THEN 10
           WHEN 107 THEN 11 WHEN 237 THEN 11 WHEN 741 THEN 11 WHEN 275 THEN 15 WHEN 329 THEN 11
           WHEN 341 THEN 8 WHEN 347 THEN 6 WHEN 356 THEN 15 WHEN 399 THEN 10 WHEN 409 THEN 10
           WHEN 422 THEN 8 WHEN 453 THEN 7 WHEN 457 THEN 11 WHEN 479 THEN 8 WHEN 653 THEN 8
           WHEN 745 THEN 11 WHEN 748 THEN 8 WHEN 756 THEN 7
         END
$$;

-- The our number of a title. A title that already has one (not null, not 0) keeps it, so
-- generating its slip again reuses the number. Otherwise the counter is the bank's
-- numero_boleto when the bank numbers per bank (tipo_numeracao_boleto 'B' or null), else
-- the numero_boleto of the title's account (the bank's default account when the title
-- names none). Title and counter rows are locked, so two sessions never get the same
-- number; the caller commits at once to free the counter. next = counter + 1, and at
-- least the account's nosso_numero_ini; beyond nosso_numero_fim (when set) the routine
-- raises with the range-end text of the warning and writes nothing.
-- The number stored is the account's prefixo_boleto (its digits: the covenant, or the
-- wallet and emission of bank 104) followed by next, zero-filled between them to the
-- width of the bank's our number (largura_nosso_numero); without a prefix, next alone.
-- A prefix and counter that do not fit the width raise, never cut: a number cut to fit
-- would be another title's. The bank rules only fit the number to its width and compute
-- its check digit; no check digit is stored.
-- A number handed out stays with its title even when its slip is refused later (gaps in
-- the bank's sequence are allowed; reuse is not).
-- Runs with its owner's rights: whoever may print a slip gets its number, also a user who
-- may not change the title or the bank's counters themselves (rights.sql).
CREATE FUNCTION pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber numeric)
RETURNS numeric
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  t        record;
  v_tipo   text;
  v_conta  numeric;
  v_cont   numeric;
  v_prox   numeric;
  v_pref   text;
  v_larg   integer;
  v_numero numeric;
  c        record;
BEGIN
  SELECT tr.numero_titulo_banco, tr.codigo_banco, tr.sequencial_conta_corrente
    INTO t
    FROM zorva_fin.titulo_receber tr
   WHERE tr.sequencial_titulo_receber = p_sequencial_titulo_receber
     FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Título a receber % não encontrado.', p_sequencial_titulo_receber;
  END IF;
  IF coalesce(t.numero_titulo_banco, 0) <> 0 THEN
    RETURN t.numero_titulo_banco;
  END IF;
  IF t.codigo_banco IS NULL THEN
    RAISE EXCEPTION 'O título % não está relacionado a nenhum banco.', p_sequencial_titulo_receber;
  END IF;

  SELECT coalesce(b.tipo_numeracao_boleto, 'B') AS tipo, b.numero_boleto, b.nome,
         coalesce(t.sequencial_conta_corrente, b.sequencial_conta_corrente) AS conta
    INTO c
    FROM zorva_fin.banco b
   WHERE b.codigo_banco = t.codigo_banco
     FOR UPDATE;
  v_tipo := c.tipo;
  v_conta := c.conta;
  IF v_tipo = 'B' THEN
    v_cont := coalesce(c.numero_boleto, 0);
  ELSE
    IF v_conta IS NULL THEN
      RAISE EXCEPTION 'Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!';
    END IF;
    SELECT coalesce(cc.numero_boleto, 0) INTO v_cont
      FROM zorva_fin.conta_corrente cc WHERE cc.sequencial_conta_corrente = v_conta
       FOR UPDATE;
  END IF;

  SELECT cc.nosso_numero_ini, cc.nosso_numero_fim,
         regexp_replace(coalesce(cc.prefixo_boleto, ''), '[^0-9]', '', 'g') AS prefixo,
         cc.numero_conta || '-' || coalesce(cc.digito, '') || '(' || coalesce(cc.nome, '') || ')' AS nome_conta
    INTO c
    FROM zorva_fin.conta_corrente cc WHERE cc.sequencial_conta_corrente = v_conta;
  v_prox := coalesce(v_cont, 0) + 1;
  IF c.nosso_numero_ini IS NOT NULL AND v_prox < c.nosso_numero_ini THEN
    v_prox := c.nosso_numero_ini;
  END IF;
  IF c.nosso_numero_fim IS NOT NULL AND v_prox > c.nosso_numero_fim THEN
    RAISE EXCEPTION '%',
      'A faixa de nosso-número '
      || CASE WHEN v_tipo = 'B' THEN 'acabou!' ELSE 'da conta corrente ' || c.nome_conta || ' acabou!' END
      || chr(13) || 'Nosso-Número: ' || ' Atual  -> ' || v_prox::text || ' Limite -> ' || c.nosso_numero_fim::text
      || chr(13) || 'Entre em contato com o Banco '
      || (SELECT b.nome FROM zorva_fin.banco b WHERE b.codigo_banco = t.codigo_banco)
      || ', para obter uma nova faixa.'
      USING ERRCODE = 'P0001';
  END IF;

  v_pref := coalesce(c.prefixo, '');
  IF v_pref = '' THEN
    v_numero := v_prox;
  ELSE
    v_larg := pkg_titulo_receber.largura_nosso_numero(t.codigo_banco, v_pref);
    IF v_larg IS NULL THEN
      RAISE EXCEPTION 'O banco % não tem largura de nosso número conhecida para o prefixo %.',
        t.codigo_banco, v_pref USING ERRCODE = 'P0001';
    END IF;
    IF length(v_pref) + length(v_prox::bigint::text) > v_larg THEN
      RAISE EXCEPTION 'O nosso número % com o prefixo % não cabe nas % posições do banco %.',
        v_prox, v_pref, v_larg, t.codigo_banco USING ERRCODE = 'P0001';
    END IF;
    v_numero := (v_pref || lpad(v_prox::bigint::text, v_larg - length(v_pref), '0'))::numeric;
  END IF;

  IF v_tipo = 'B' THEN
    UPDATE zorva_fin.banco SET numero_boleto = v_prox WHERE codigo_banco = t.codigo_banco;
  ELSE
    UPDATE zorva_fin.conta_corrente SET numero_boleto = v_prox WHERE sequencial_conta_corrente = v_conta;
  END IF;
  UPDATE zorva_fin.titulo_receber SET numero_titulo_banco = v_numero
   WHERE sequencial_titulo_receber = p_sequencial_titulo_receber;
  RETURN v_numero;
END
$$;

-- The row the our-number range warning reads for bank p_banco and account p_conta: the
-- numbering type, the slip number it counts, the bank's and the account's names, the
-- range and the warning's settings. No row when the bank and account give none.
CREATE FUNCTION pkg_titulo_receber.faixa_nosso_numero(p_banco numeric, p_conta numeric)
RETURNS TABLE (tipo text, numero_boleto numeric, nome_banco text, nome_conta text,
               nosso_numero_ini numeric, nosso_numero_fim numeric, flag_mensagem numeric,
               quantidade_resta_msg numeric)
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(b.tipo_numeracao_boleto, 'B')::text,
         (CASE coalesce(b.tipo_numeracao_boleto, 'B') WHEN 'B' THEN coalesce(b.numero_boleto, 0)
               WHEN 'C' THEN coalesce(cc.numero_boleto, 0) ELSE 0 END)::numeric,
         b.nome::text,
         (cc.numero_conta || '-' || coalesce(cc.digito, '') || '(' || coalesce(cc.nome, '') || ')')::text,
         cc.nosso_numero_ini::numeric, cc.nosso_numero_fim::numeric,
         coalesce(cc.flag_mensagem, 0)::numeric, coalesce(cc.quantidade_resta_msg, 0)::numeric
    FROM zorva_fin.banco b
    JOIN zorva_fin.agencia ag ON ag.codigo_banco = b.codigo_banco
    JOIN zorva_fin.conta_corrente cc ON cc.sequencial_agencia = ag.sequencial_agencia
   WHERE b.codigo_banco = p_banco AND cc.sequencial_conta_corrente = p_conta
   LIMIT 1
$$;

-- The our number of a title (geranossonumero) and then, in the same call, the range
-- warning's row (faixa_nosso_numero) as it stands once the number is taken: a slip run
-- asks for both in one round trip. The range columns are null when the bank and
-- account give no row.
CREATE FUNCTION pkg_titulo_receber.geranossonumero_faixa(p_titulo numeric, p_banco numeric, p_conta numeric)
RETURNS TABLE (numero numeric, tipo text, numero_boleto numeric, nome_banco text, nome_conta text,
               nosso_numero_ini numeric, nosso_numero_fim numeric, flag_mensagem numeric,
               quantidade_resta_msg numeric)
LANGUAGE plpgsql
AS $$
DECLARE
  v_numero numeric := pkg_titulo_receber.geranossonumero(p_titulo);
BEGIN
  RETURN QUERY
  SELECT v_numero, f.tipo, f.numero_boleto, f.nome_banco, f.nome_conta, f.nosso_numero_ini,
         f.nosso_numero_fim, f.flag_mensagem, f.quantidade_resta_msg
    FROM (SELECT 1) um
    LEFT JOIN pkg_titulo_receber.faixa_nosso_numero(p_banco, p_conta) f ON true;
END
$$;

-- The updated value of a receivable on p_data: the open value; when p_data is after the
-- due date, plus the fine (multa percent of the value) and mora_diaria per day late; less
-- the discount (desconto percent of the value) while p_data is not after data_desconto.
-- Never below 0; 0 once settled. Rounded half away from zero to cents at the end only.
CREATE FUNCTION pkg_titulo_receber.valor_atualizado(p_titulo numeric, p_data date) RETURNS numeric
LANGUAGE plpgsql STABLE
AS $$
BEGIN
  RETURN (
  SELECT CASE WHEN a.aberto <= 0 THEN 0 ELSE round(greatest(
           a.aberto
           + CASE WHEN p_data > t.data_vencimento
                  THEN t.valor * greatest(coalesce(t.multa, 0), 0) / 100
                       + greatest(coalesce(t.mora_diaria, 0), 0) * (p_data - t.data_vencimento)
                  ELSE 0 END
           - CASE WHEN t.data_desconto >= p_data AND coalesce(t.desconto, 0) > 0
                  THEN t.valor * t.desconto / 100 ELSE 0 END, 0), 2) END
    FROM zorva_fin.titulo_receber t
    CROSS JOIN LATERAL (SELECT pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, p_data) AS aberto) a
   WHERE t.sequencial_titulo_receber = p_titulo
  );
END
$$;
CREATE FUNCTION pkg_titulo_receber.valor_atualizado(p_titulo numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT pkg_titulo_receber.valor_atualizado(p_titulo, CAST(p_data AS date)) $$;

-- The beneficiary code as the bank's slip and remittance header print it: digits only,
-- left-padded with zeros to the width of the bank's field (341 and 653: agency account of
-- five digits and its digit, six; 104: sixteen); other banks get the digits unchanged. A
-- code longer than the width raises rather than being cut. Null for a null code.
CREATE SCHEMA pkg_remessa;
CREATE FUNCTION pkg_remessa.formata_codigo_cedente(p_banco numeric, p_codigo text) RETURNS text
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
  v_digitos text := regexp_replace(coalesce(p_codigo, ''), '[^0-9]', '', 'g');
  v_largura integer := CASE p_banco WHEN 341 THEN 6 WHEN 653 THEN 6 WHEN 104 THEN 16 END;
BEGIN
  IF p_codigo IS NULL THEN
    RETURN NULL;
  END IF;
  IF v_largura IS NULL THEN
    RETURN v_digitos;
  END IF;
  IF length(v_digitos) > v_largura THEN
    RAISE EXCEPTION 'Código do cedente % maior que as % posições do banco %.', v_digitos, v_largura, p_banco;
  END IF;
  RETURN lpad(v_digitos, v_largura, '0');
END
$$;

-- The instalment of a title as 'n/m': its place among the receivable titles of its
-- outgoing invoice (by due date, then key) and their count. A title without an invoice
-- is '1/1'; null for an unknown title.
CREATE FUNCTION zorva_fin.parcela(p_titulo numeric) RETURNS text
LANGUAGE sql STABLE
AS $$
  WITH irmaos AS (
    SELECT t.sequencial_titulo_receber,
           row_number() OVER (ORDER BY t.data_vencimento NULLS LAST, t.sequencial_titulo_receber) AS n,
           count(*) OVER () AS m
      FROM zorva_fin.titulo_receber t
     -- the invoice as a scalar sub-select, so the siblings are one hashed look-up, not
     -- a sub-plan run again for every title
     WHERE t.sequencial_titulo_receber IN (
             SELECT r.sequencial_titulo_receber
               FROM zorva_fin.relacionamento_titulo_receber r
              WHERE r.sequencial_nota_saida = (SELECT min(r1.sequencial_nota_saida)
                                                 FROM zorva_fin.relacionamento_titulo_receber r1
                                                WHERE r1.sequencial_titulo_receber = p_titulo))
  )
  SELECT coalesce((SELECT i.n || '/' || i.m FROM irmaos i WHERE i.sequencial_titulo_receber = p_titulo),
                  '1/1')
   WHERE EXISTS (SELECT 1 FROM zorva_fin.titulo_receber t WHERE t.sequencial_titulo_receber = p_titulo)
$$;

-- zorva.extenso, the amount in words, is the module's one rule (schema/zorva_nfse.sql).
