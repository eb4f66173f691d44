-- Package pkg_objeto_custo_item (of zorva_mat): the cost split of a stock item.
--
--   pkg_objeto_custo_item.total_custo(p_valor_desconto numeric, p_material numeric,
--       p_nota_entrada numeric) returns one row

CREATE SCHEMA pkg_objeto_custo_item;

-- The split totals of the invoice's item of a material (the first item of that material
-- when the invoice has several): what its split lines add up to and what is left to split.
-- tp is the invoice's products total plus its service value; the invoice's discount is
-- shared over the items by their total (a_distribuir_, vlr_aux) or, for a_distribuir,
-- by their goods value, and only when no item carries a discount of its own
-- (p_valor_desconto stands for the item's own discount, the other items' are read).
-- Example: an item of 1.000,00 on an invoice of 1.000,00 without discount, with lines of
-- 600,00 and 400,00, gives valor_distribuido 1.000,00 and a_distribuir 0.
--   SELECT * FROM pkg_objeto_custo_item.total_custo(0, 101, 1234)
CREATE FUNCTION pkg_objeto_custo_item.total_custo(
    p_valor_desconto numeric, p_material numeric, p_nota_entrada numeric)
RETURNS TABLE (valor_distribuido numeric, a_distribuir_ numeric, valor_total numeric,
               valor_mercadoria numeric, a_distribuir numeric, vlr_aux numeric)
LANGUAGE plpgsql STABLE
AS $$
DECLARE
  v_item      record;
  v_nota      record;
  v_tp        numeric;
  v_dist      numeric;
  v_rateio    numeric;
  v_perc      numeric;
  v_outros    numeric;
  v_desc_nota numeric;
BEGIN
  SELECT i.sequencial_item_entrada, COALESCE(i.valor_total, 0) AS valor_total,
         COALESCE(i.despesas_acessorias, 0) AS despesas, COALESCE(i.valor_frete, 0) AS frete,
         COALESCE(i.valor_mercadoria, 0) AS mercadoria
    INTO v_item
    FROM zorva_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_nota_entrada AND i.codigo_material = p_material
   ORDER BY i.sequencial_item_entrada
   LIMIT 1;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  SELECT COALESCE(n.total_produtos, 0) AS total_produtos,
         COALESCE(n.valor_servico, 0) AS valor_servico, COALESCE(n.descontos, 0) AS descontos
    INTO v_nota
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_nota_entrada;
  v_tp := v_nota.total_produtos + v_nota.valor_servico;
  SELECT COALESCE(sum(o.valor), 0) INTO v_dist
    FROM zorva_mat.objeto_custo_item_entrada o
   WHERE o.sequencial_nota_entrada = p_nota_entrada AND o.codigo_material = p_material;
  v_rateio := CASE WHEN v_tp > 0 THEN v_nota.descontos * v_item.valor_total / v_tp ELSE 0 END;
  v_perc := CASE WHEN v_tp = 0 OR v_nota.descontos = 0 THEN 0
                 ELSE v_nota.descontos * 100 / v_tp END;
  SELECT COALESCE(sum(i.valor_desconto_item), 0) INTO v_outros
    FROM zorva_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_nota_entrada
     AND i.sequencial_item_entrada <> v_item.sequencial_item_entrada;
  v_desc_nota := CASE WHEN v_outros + COALESCE(p_valor_desconto, 0) > 0 OR v_tp = 0 THEN 0
                      ELSE round(v_nota.descontos * v_item.mercadoria / v_tp, 2) END;

  valor_distribuido := v_dist;
  a_distribuir_ := COALESCE(round(v_item.valor_total + v_item.despesas + v_item.frete - v_rateio, 2)
                            - v_dist, 0);
  valor_total := v_item.valor_total + v_item.despesas;
  valor_mercadoria := v_item.mercadoria;
  a_distribuir := COALESCE(round(CASE WHEN v_perc = 0 THEN valor_total + v_item.frete
                                      ELSE valor_total + v_item.frete - v_desc_nota END, 2)
                           - v_dist, 0);
  vlr_aux := v_item.valor_total + v_item.despesas - v_rateio;
  RETURN NEXT;
END;
$$;
