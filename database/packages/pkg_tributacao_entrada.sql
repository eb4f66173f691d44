-- Package pkg_tributacao_entrada (of zorva_mat): the taxes of an incoming invoice.
--
--   pkg_tributacao_entrada.gera_tributacao_item(p_sequencial_nota numeric) returns void
--   pkg_tributacao_entrada.gera_rateio_itens(p_sequencial_nota_entrada numeric) returns void
--   pkg_tributacao_entrada.rateia(p_valor numeric, p_pesos numeric[]) returns numeric[]

CREATE SCHEMA pkg_tributacao_entrada;

-- Spreads p_valor over weights in proportion, rounded to cents, so that the parts add
-- up to p_valor exactly: each part is round(p_valor * weight / sum of weights, 2) and
-- the rounding difference goes to the largest weight (the first of equal ones). With
-- no positive weight sum, the whole value goes to the first largest weight. Null value
-- reads as 0; an empty array gives an empty array.
--   SELECT pkg_tributacao_entrada.rateia(10, ARRAY[1, 1, 1])   -- {3.34,3.33,3.33}
CREATE FUNCTION pkg_tributacao_entrada.rateia(p_valor numeric, p_pesos numeric[]) RETURNS numeric[]
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
  n       integer := coalesce(cardinality(p_pesos), 0);
  total   numeric := 0;
  maior   integer := 1;
  partes  numeric[] := '{}';
  soma    numeric := 0;
  valor   numeric := coalesce(p_valor, 0);
  k       integer;
BEGIN
  IF n = 0 THEN
    RETURN partes;
  END IF;
  FOR k IN 1 .. n LOOP
    total := total + coalesce(p_pesos[k], 0);
    IF coalesce(p_pesos[k], 0) > coalesce(p_pesos[maior], 0) THEN
      maior := k;
    END IF;
  END LOOP;
  FOR k IN 1 .. n LOOP
    partes[k] := CASE WHEN total > 0 THEN round(valor * coalesce(p_pesos[k], 0) / total, 2) ELSE 0 END;
    soma := soma + partes[k];
  END LOOP;
  partes[maior] := partes[maior] + (round(valor, 2) - soma);
  RETURN partes;
END
$$;

-- Re-apportions the header's discount (descontos), freight (frete) and accessory
-- expenses (despesas_acessorias) of an invoice over its stock items in proportion to
-- their goods value (valor_mercadoria), into the items' desconto_nota, valor_frete and
-- despesas_acessorias (rateia above: parts in cents, the rounding difference on the item
-- of largest goods value, the first by key among equal ones). The header has no insurance
-- value, so none is spread.
-- The items' taxes are to be reprocessed from the new values, so every manual change is
-- withdrawn: tributacao_alterada_manual becomes 0 (not null: the header's discount step
-- counts the items whose flag is set to decide whether to re-apportion) and the release
-- flags liberado_valor_icms_nfe, liberado_valor_ipi_nfe, liberado_valor_pis_nfe,
-- liberado_valor_cofins_nfe, liberado_valor_iss, libera_base_dif_aliquota and
-- libera_valor_desoneracao become 0. This database has no routine that regenerates the
-- items' taxes or the summarised tax lines, so tax values and tax lines stay as they are;
-- the header totals are recomputed (zorva_mat.atualiza_nota_entrada).
-- Writes: the invoice's zorva_mat.item_entrada rows (and its header totals). An invoice
-- without stock items, or an unknown key, changes nothing.
-- Example: discount 10.00 over items of goods value 100.00, 100.00 and 100.00 gives
-- desconto_nota 3.34, 3.33 and 3.33.
--   SELECT pkg_tributacao_entrada.gera_rateio_itens(1234)
CREATE FUNCTION pkg_tributacao_entrada.gera_rateio_itens(p_sequencial_nota_entrada numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_nota  record;
  v_itens numeric[];
  v_pesos numeric[];
  v_desc  numeric[];
  v_frete numeric[];
  v_desp  numeric[];
BEGIN
  SELECT n.descontos, n.frete, n.despesas_acessorias
    INTO v_nota
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
     FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;

  SELECT array_agg(i.sequencial_item_entrada ORDER BY i.sequencial_item_entrada),
         array_agg(i.valor_mercadoria ORDER BY i.sequencial_item_entrada)
    INTO v_itens, v_pesos
    FROM zorva_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada;
  IF v_itens IS NULL THEN
    RETURN;
  END IF;

  v_desc  := pkg_tributacao_entrada.rateia(v_nota.descontos, v_pesos);
  v_frete := pkg_tributacao_entrada.rateia(v_nota.frete, v_pesos);
  v_desp  := pkg_tributacao_entrada.rateia(v_nota.despesas_acessorias, v_pesos);

  UPDATE zorva_mat.item_entrada i
     SET desconto_nota              = x.desconto,
         valor_frete                = x.frete,
         despesas_acessorias        = x.despesas,
         tributacao_alterada_manual = 0,
         liberado_valor_icms_nfe    = 0,
         liberado_valor_ipi_nfe     = 0,
         liberado_valor_pis_nfe     = 0,
         liberado_valor_cofins_nfe  = 0,
         liberado_valor_iss         = 0,
         libera_base_dif_aliquota   = 0,
         libera_valor_desoneracao   = 0
    FROM unnest(v_itens, v_desc, v_frete, v_desp) AS x (item, desconto, frete, despesas)
   WHERE i.sequencial_item_entrada = x.item;

  PERFORM zorva_mat.atualiza_nota_entrada(p_sequencial_nota_entrada);
END
$$;


CREATE FUNCTION pkg_tributacao_entrada.gera_tributacao_item(p_sequencial_nota numeric) RETURNS void
LANGUAGE plpgsql
AS $$
BEGIN
  RETURN;
END
$$;
