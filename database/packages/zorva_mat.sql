-- Standalone routines of schema zorva_mat.
--
--   zorva_mat.atualiza_nota_entrada(p_sequencial_nota numeric) returns void
--   zorva_mat.f_fator_conversao_compra(p_codigo_material numeric, p_unidade text) returns numeric
--   zorva_mat.f_unidade_compra(p_sequencial_nota_entrada numeric, p_codigo_material numeric) returns text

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
-- zorva.verifica_direito in rights.sql).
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


-- The factor that turns a quantity of a material bought in a unit into its stock unit:
-- the fator_conversao of the material's conversion into that unit
-- (zorva_mat.conversao_unidade, always greater than 0); 1 for the stock unit itself, an
-- equivalent unit (zorva_mat.unidade_equivalente), no unit, a unit without a conversion
-- or a material that does not exist (the purchase quantity is then the stock quantity).
-- Units are compared without regard to case and blanks.
-- Example: a material kept in 'KG' with the conversion 'SC' = 25: 'SC' gives 25, 'KG' 1.
--   SELECT zorva_mat.f_fator_conversao_compra(101, 'SC')   -- 25
CREATE FUNCTION zorva_mat.f_fator_conversao_compra(p_codigo_material numeric, p_unidade text)
  RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(
           (SELECT c.fator_conversao
              FROM zorva_mat.material m
              JOIN zorva_mat.conversao_unidade c ON c.codigo_material = m.codigo_material
             WHERE m.codigo_material = p_codigo_material
               AND upper(trim(c.unidade_medida_conversao)) = upper(trim(p_unidade))
               AND upper(trim(c.unidade_medida_conversao)) <> upper(trim(m.codigo_unidade_medida))
               AND NOT EXISTS (SELECT 1 FROM zorva_mat.unidade_equivalente e
                                WHERE e.codigo_material = m.codigo_material
                                  AND upper(trim(e.codigo_unidade_medida)) = upper(trim(p_unidade)))),
           1)
$$;

-- The unit a material is bought in on an invoice, the first of:
--   1. the unit the invoice's supplier sells it in (zorva_mat.material_fornecedor; of
--      several codes of the supplier for the material, the smallest code);
--   2. the unit of the invoice's NF-e item of that material (zorva_nfe.item_nota of the
--      invoice's stock items, the first item);
--   3. the material's stock unit;
-- where 1 and 2 count only when the material can be counted in that unit: its stock
-- unit, an equivalent unit or a unit it has a conversion into. The unit comes back as
-- the register writes it (zorva_mat.unidade_medida). A material that does not exist
-- gives null; an unknown invoice gives the stock unit.
-- Example: supplier 7 sells material 101 (kept in 'KG', conversion 'SC' = 25) in 'SC':
-- 'SC'; a supplier without its own code and an NF-e item in 'CX', a unit the material
-- has no conversion into: 'KG'.
--   SELECT zorva_mat.f_unidade_compra(1234, 101)
CREATE FUNCTION zorva_mat.f_unidade_compra(p_sequencial_nota_entrada numeric, p_codigo_material numeric)
  RETURNS text
LANGUAGE sql STABLE
AS $$
  WITH m AS (
    SELECT m.codigo_material, m.codigo_unidade_medida
      FROM zorva_mat.material m
     WHERE m.codigo_material = p_codigo_material
  ),
  -- the units the material can be counted in
  u AS (
    SELECT m.codigo_unidade_medida AS unidade FROM m
    UNION ALL
    SELECT e.codigo_unidade_medida FROM zorva_mat.unidade_equivalente e JOIN m USING (codigo_material)
    UNION ALL
    SELECT c.unidade_medida_conversao FROM zorva_mat.conversao_unidade c JOIN m USING (codigo_material)
  ),
  candidata AS (
    SELECT 1 AS ordem, f.codigo_unidade_medida AS unidade, f.codigo_material_fornecedor AS chave
      FROM zorva_mat.nota_entrada n
      JOIN zorva_mat.material_fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
     WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
       AND f.codigo_material = p_codigo_material
    UNION ALL
    SELECT 2, it.unidade, lpad(i.sequencial_item_entrada::text, 12, '0')
      FROM zorva_mat.item_entrada i
      JOIN zorva_nfe.item_nota it ON it.id_item_nota = i.id_item_nota
     WHERE i.sequencial_nota_entrada = p_sequencial_nota_entrada
       AND i.codigo_material = p_codigo_material
  )
  SELECT coalesce(
           (SELECT u.unidade
              FROM candidata c
              JOIN u ON upper(trim(u.unidade)) = upper(trim(c.unidade))
             ORDER BY c.ordem, c.chave
             LIMIT 1),
           (SELECT m.codigo_unidade_medida FROM m))
$$;
