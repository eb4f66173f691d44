-- Package pkg_lote_validade (of zorva_mat): lots and expiry dates of the stock items.
--
--   pkg_lote_validade.gera_lote_validade(p_sequencial_item numeric,
--       p_codigo_material numeric) returns integer

CREATE SCHEMA pkg_lote_validade;

-- Creates the lots of a stock item from the traceability groups of its NF-e item
-- (zorva_nfe.item_nota_rastro): one lot per group, with its batch number, its expiry
-- date and its quantity. Returns how many lots it created.
--   Nothing is created when the item (of that material) does not exist, has no NF-e item
--   or no traceability group, already has lots (its own or transferred to it), or its
--   material has no product: it runs once, on an item without lots.
--   The product of the lots is the material's product sold in the NF-e item's unit (the
--   unit the groups count in; the item's purchase unit when the NF-e item has none), else
--   the one in the material's stock unit (or without a unit), else the material's first
--   product. A group's quantity becomes the stock quantity through the factor of the
--   NF-e's unit and then the product's unit through the factor of the product's unit
--   (zorva_mat.f_fator_conversao_compra), rounded to 4 decimals (half away from zero).
--   The item's row is locked first, so that two sessions never both create the lots.
--   Never commits.
-- Example: an NF-e item of 120 doses in two groups, 'AF2301' 80 and 'AF2302' 40, gives an
-- item of vaccines (kept in doses) two lots of 80 and 40 doses.
-- Runs with its owner's rights: the lots the NF-e declares are there for whoever opens
-- the item, also a user who may only view it (see zorva.verifica_direito in rights.sql).
--   SELECT pkg_lote_validade.gera_lote_validade(1234, 104)   -- 2
CREATE FUNCTION pkg_lote_validade.gera_lote_validade(
    p_sequencial_item numeric, p_codigo_material numeric) RETURNS integer
LANGUAGE plpgsql
SECURITY DEFINER
SET search_path = pg_catalog, public, pg_temp
AS $$
DECLARE
  v_item    record;
  v_produto record;
  v_criados integer;
BEGIN
  SELECT i.sequencial_item_entrada, i.id_item_nota,
         coalesce(nullif(trim(inf.unidade), ''), i.codigo_unidade_medida) AS unidade,
         m.codigo_unidade_medida AS unidade_estoque
    INTO v_item
    FROM zorva_mat.item_entrada i
    JOIN zorva_mat.material m ON m.codigo_material = i.codigo_material
    LEFT JOIN zorva_nfe.item_nota inf ON inf.id_item_nota = i.id_item_nota
   WHERE i.sequencial_item_entrada = p_sequencial_item
     AND i.codigo_material = p_codigo_material
     FOR UPDATE OF i;
  IF NOT FOUND OR v_item.id_item_nota IS NULL THEN
    RETURN 0;
  END IF;
  IF EXISTS (SELECT 1 FROM zorva_mat.lote_validade WHERE sequencial_item_entrada = p_sequencial_item)
     OR EXISTS (SELECT 1 FROM zorva_mat.lote_validade_transferencia
                 WHERE sequencial_item_entrada = p_sequencial_item) THEN
    RETURN 0;
  END IF;

  SELECT p.sequencial_produto, p.codigo_unidade_medida
    INTO v_produto
    FROM zorva_ven.produto p
   WHERE p.codigo_material = p_codigo_material
   ORDER BY CASE
              WHEN upper(trim(p.codigo_unidade_medida)) = upper(trim(v_item.unidade)) THEN 0
              WHEN p.codigo_unidade_medida IS NULL
                OR upper(trim(p.codigo_unidade_medida)) = upper(trim(v_item.unidade_estoque)) THEN 1
              ELSE 2
            END,
            p.sequencial_produto
   LIMIT 1;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;

  INSERT INTO zorva_mat.lote_validade
    (sequencial_item_entrada, sequencial_produto, quantidade, data_validade, numero_lote_fabrica)
  SELECT p_sequencial_item, v_produto.sequencial_produto,
         round(r.quantidade * zorva_mat.f_fator_conversao_compra(p_codigo_material, v_item.unidade)
               / zorva_mat.f_fator_conversao_compra(p_codigo_material, v_produto.codigo_unidade_medida), 4),
         r.data_validade, r.numero_lote
    FROM zorva_nfe.item_nota_rastro r
   WHERE r.id_item_nota = v_item.id_item_nota
   ORDER BY r.id_item_nota_rastro;
  GET DIAGNOSTICS v_criados = ROW_COUNT;
  RETURN v_criados;
END
$$;
