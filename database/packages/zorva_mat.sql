-- Standalone routines of schema zorva_mat.
--
--   zorva_mat.atualiza_nota_entrada(p_sequencial_nota numeric) returns void

-- Recomputes the totals of an incoming invoice from its stock items
-- (zorva_mat.item_entrada), after each change of its header:
--   goods (or services)  = sum of the items' valor_mercadoria
--   valor_ipi            = sum of the items' IPI as the document shows it
--                          (valor_ipi_nfe, or valor_ipi when that is null)
--   substituicao_icms    = sum of the items' valor_icms_st (null as 0)
--   valor_total          = total_produtos + valor_servico - descontos + frete
--                          + despesas_acessorias + valor_ipi + substituicao_icms
-- The goods sum goes to total_produtos, except for service and freight categories
-- (servicos = 1 or frete = 1), where it goes to valor_servico and total_produtos is 0.
-- Discount, freight and accessory expenses are the header's own values (typed by the user,
-- spread over the items by pkg_tributacao_entrada.gera_rateio_itens) and are not changed.
-- The tax lines are a product of the items and are neither read nor written here.
-- An invoice without stock items (electricity, freight documents, livestock, description
-- items, customer returns) keeps its totals as they are; an unknown key changes nothing.
-- Writes: the one zorva_mat.nota_entrada row, and only when a value changes.
-- Runs with its owner's rights: the totals follow the items whoever changed them, also
-- for a user without the update right of the invoice list (see
-- zorva_mat.nota_entrada_verifica_direito).
-- Example: items of 100.00 and 50.00 with 10.00 of IPI, header discount 5.00 and freight
-- 20.00 give total_produtos 150.00, valor_ipi 10.00 and valor_total 175.00.
--   SELECT zorva_mat.atualiza_nota_entrada(1234)
CREATE FUNCTION zorva_mat.atualiza_nota_entrada(p_sequencial_nota numeric) RETURNS void
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_mercadoria numeric;
  v_ipi        numeric;
  v_st         numeric;
  v_itens      bigint;
BEGIN
  SELECT count(*), coalesce(sum(i.valor_mercadoria), 0),
         coalesce(sum(coalesce(i.valor_ipi_nfe, i.valor_ipi)), 0),
         coalesce(sum(i.valor_icms_st), 0)
    INTO v_itens, v_mercadoria, v_ipi, v_st
    FROM zorva_mat.item_entrada i
   WHERE i.sequencial_nota_entrada = p_sequencial_nota;

  IF v_itens = 0 THEN
    RETURN;
  END IF;

  UPDATE zorva_mat.nota_entrada n
     SET total_produtos    = x.produtos,
         valor_servico     = x.servico,
         valor_ipi         = v_ipi,
         substituicao_icms = v_st,
         valor_total       = x.produtos + x.servico - n.descontos + n.frete
                             + n.despesas_acessorias + v_ipi + v_st
    FROM (SELECT n2.sequencial_nota_entrada,
                 CASE WHEN s.servico THEN 0 ELSE v_mercadoria END AS produtos,
                 CASE WHEN s.servico THEN v_mercadoria ELSE n2.valor_servico END AS servico
            FROM zorva_mat.nota_entrada n2
            JOIN zorva_mat.categoria_nota_entrada c
              ON c.sequencial_categoria_entrada = n2.sequencial_categoria_entrada
           CROSS JOIN LATERAL (SELECT coalesce(c.servicos, 0) = 1 OR coalesce(c.frete, 0) = 1 AS servico) s
           WHERE n2.sequencial_nota_entrada = p_sequencial_nota) x
   WHERE n.sequencial_nota_entrada = x.sequencial_nota_entrada
     AND (n.total_produtos, n.valor_servico, n.valor_ipi, n.substituicao_icms, n.valor_total)
         IS DISTINCT FROM
         (x.produtos, x.servico, v_ipi, v_st,
          x.produtos + x.servico - n.descontos + n.frete + n.despesas_acessorias + v_ipi + v_st);
END
$$;

