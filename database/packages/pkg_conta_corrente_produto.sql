-- Package pkg_conta_corrente_produto (of zorva_ven): quantities of the products' current
-- account.
--
--   pkg_conta_corrente_produto.quantidade_convertida(p_sequencial_produto numeric,
--       p_quantidade numeric) returns numeric

CREATE SCHEMA pkg_conta_corrente_produto;

-- A quantity of a sale product (a lot, in the product's own unit) in the stock unit of
-- the product's material: the quantity times the factor of the product's unit among
-- the material's conversions (zorva_mat.f_fator_conversao_compra: one unit of the
-- conversion is fator_conversao stock units; the stock unit itself, an equivalent unit,
-- a product without unit or a unit the material does not convert count 1), rounded to 4
-- decimals (half away from zero), the precision of the items' stock quantities. An
-- unknown product counts its quantity as given; a null quantity gives null.
-- Example: 8 of a product sold in boxes of 50 of a material kept in units give 400.
--   SELECT pkg_conta_corrente_produto.quantidade_convertida(9122, 8)   -- 400.0000
CREATE FUNCTION pkg_conta_corrente_produto.quantidade_convertida(
  p_sequencial_produto numeric, p_quantidade numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT round(p_quantidade *
               coalesce((SELECT zorva_mat.f_fator_conversao_compra(p.codigo_material,
                                                                   p.codigo_unidade_medida)
                           FROM zorva_ven.produto p
                          WHERE p.sequencial_produto = p_sequencial_produto), 1), 4)
$$;
