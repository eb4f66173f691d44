-- Package pkg_conta_corrente_estoque: quantities of the stock's current account.
--
--   pkg_conta_corrente_estoque.quantidade_convertida(p_codigo_material numeric,
--       p_quantidade numeric, p_unidade text) returns numeric

CREATE SCHEMA pkg_conta_corrente_estoque;

-- A quantity in the material's stock unit expressed in another unit of the material
-- (the entry unit of an item), through the material's conversions
-- (zorva_mat.conversao_unidade: one unit of the conversion is fator_conversao stock
-- units):
--   the stock unit itself, an equivalent unit (zorva_mat.unidade_equivalente) or no
--   unit                     the quantity as given
--   a unit with a conversion quantity / fator_conversao, rounded to 4 decimals (half
--                            away from zero), the precision of the items' quantities
--   any other unit, or a material that does not exist
--                            the quantity as given: nothing is known to convert it by
-- A null quantity gives null. Units are compared without regard to case and blanks.
-- Example: 1,000 kg of a material kept in 'KG' with the conversion 'SC' = 25 kg give
-- 40 in 'SC'; 10 kg give 0.4.
--   SELECT pkg_conta_corrente_estoque.quantidade_convertida(101, 1000, 'SC')   -- 40.0000
CREATE FUNCTION pkg_conta_corrente_estoque.quantidade_convertida(
  p_codigo_material numeric, p_quantidade numeric, p_unidade text) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT CASE
           WHEN p_quantidade IS NULL THEN NULL
           ELSE coalesce(
                  (SELECT round(p_quantidade / c.fator_conversao, 4)
                     FROM zorva_mat.material m
                     JOIN zorva_mat.conversao_unidade c ON c.codigo_material = m.codigo_material
                    WHERE m.codigo_material = p_codigo_material
                      AND upper(trim(c.unidade_medida_conversao)) = upper(trim(p_unidade))
                      AND upper(trim(c.unidade_medida_conversao)) <> upper(trim(m.codigo_unidade_medida))
                      AND NOT EXISTS (SELECT 1 FROM zorva_mat.unidade_equivalente e
                                       WHERE e.codigo_material = m.codigo_material
                                         AND upper(trim(e.codigo_unidade_medida)) = upper(trim(p_unidade)))),
                  p_quantidade)
         END
$$;
