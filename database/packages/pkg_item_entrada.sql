-- Package pkg_item_entrada (of zorva_mat): computations of one stock item of an
-- incoming invoice that the item editor asks the database for.
--
--   pkg_item_entrada.calcula_base_dif_aliquota(p_forma_calculo_difal text, p_valor_mercadoria numeric,
--       p_diferencial_aliquota numeric, p_aliquota_estado_origem numeric, p_aliquota_icms_interno numeric,
--       p_libera_base_dif_aliquota numeric, p_base_diferencial_aliquota numeric) returns numeric
--   pkg_item_entrada.calcula_valor_dif_aliquota(p_forma_calculo_difal text, p_valor_mercadoria numeric,
--       p_base_diferencial_aliquota numeric, p_diferencial_aliquota numeric, p_aliquota_icms_interno numeric,
--       p_aliquota_estado_origem numeric) returns numeric

CREATE SCHEMA pkg_item_entrada;

CREATE FUNCTION pkg_item_entrada.calcula_base_dif_aliquota(
    p_forma_calculo_difal text, p_valor_mercadoria numeric, p_diferencial_aliquota numeric,
    p_aliquota_estado_origem numeric, p_aliquota_icms_interno numeric,
    p_libera_base_dif_aliquota numeric, p_base_diferencial_aliquota numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
BEGIN
  RETURN 0;
END
$$;

CREATE FUNCTION pkg_item_entrada.calcula_valor_dif_aliquota(
    p_forma_calculo_difal text, p_valor_mercadoria numeric, p_base_diferencial_aliquota numeric,
    p_diferencial_aliquota numeric, p_aliquota_icms_interno numeric,
    p_aliquota_estado_origem numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
BEGIN
  RETURN 0;
END
$$;
