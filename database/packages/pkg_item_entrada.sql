-- Package pkg_item_entrada (of zorva_mat): computations of one stock item of an
-- incoming invoice that the item editor asks the database for.
--
--   pkg_item_entrada.calcula_base_dif_aliquota(p_forma_calculo_difal text, p_valor_mercadoria numeric,
--       p_diferencial_aliquota numeric, p_aliquota_estado_origem numeric, p_aliquota_icms_interno numeric,
--       p_libera_base_dif_aliquota numeric, p_base_diferencial_aliquota numeric) returns numeric
--   pkg_item_entrada.calcula_valor_dif_aliquota(p_forma_calculo_difal text, p_valor_mercadoria numeric,
--       p_base_diferencial_aliquota numeric, p_diferencial_aliquota numeric, p_aliquota_icms_interno numeric,
--       p_aliquota_estado_origem numeric) returns numeric
--
-- The DIFAL (the difference between the destination's internal ICMS rate and the
-- origin state's interstate rate) of an item, with m the merchandise value, orig the
-- origin's rate, int the destination's internal rate and diff the rate difference:
--   form 'U' (single base):  base = m                                value = base x diff / 100
--   any other form, 'D' (double base, the tax inside its own base):
--                            base = (m - m x orig / 100) / (1 - int / 100)
--                            value = base x int / 100 - m x orig / 100
-- Each result is computed exactly and rounded once, at the end, to the cent, halves away
-- from zero (the C++ item-tax engine gives the same figures). A null value or rate reads
-- as 0. A negative rate, or an internal rate of 100 % or more, raises an error with the
-- message the item editor shows.
-- Example: m 1000, orig 12, int 18 (diff 6): 'U' base 1000.00, value 60.00; 'D' base
-- 1073.17, value 73.17.

CREATE SCHEMA pkg_item_entrada;

-- Refuses the rates the DIFAL cannot be computed with.
CREATE FUNCTION pkg_item_entrada.verifica_aliquotas_difal(
    p_diferencial_aliquota numeric, p_aliquota_estado_origem numeric,
    p_aliquota_icms_interno numeric) RETURNS void
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
BEGIN
  IF coalesce(p_diferencial_aliquota, 0) < 0 OR coalesce(p_aliquota_estado_origem, 0) < 0
     OR coalesce(p_aliquota_icms_interno, 0) < 0 THEN
    RAISE EXCEPTION 'As alíquotas do DIFAL não podem ser negativas. Por favor verifique!';
  END IF;
  IF coalesce(p_aliquota_icms_interno, 0) >= 100 THEN
    RAISE EXCEPTION 'A alíquota interna de ICMS deve ser menor que 100%%. Por favor verifique!';
  END IF;
END
$$;

-- The DIFAL base of an item; a released base (p_libera_base_dif_aliquota = 1) comes back
-- as given, unchecked and unrounded.
--   SELECT pkg_item_entrada.calcula_base_dif_aliquota('D', 1000, 6, 12, 18, 0, NULL)  -- 1073.17
CREATE FUNCTION pkg_item_entrada.calcula_base_dif_aliquota(
    p_forma_calculo_difal text, p_valor_mercadoria numeric, p_diferencial_aliquota numeric,
    p_aliquota_estado_origem numeric, p_aliquota_icms_interno numeric,
    p_libera_base_dif_aliquota numeric, p_base_diferencial_aliquota numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
  m numeric := coalesce(p_valor_mercadoria, 0);
BEGIN
  IF p_libera_base_dif_aliquota = 1 THEN
    RETURN p_base_diferencial_aliquota;
  END IF;
  PERFORM pkg_item_entrada.verifica_aliquotas_difal(p_diferencial_aliquota, p_aliquota_estado_origem,
                                                    p_aliquota_icms_interno);
  IF trim(p_forma_calculo_difal) = 'U' THEN
    RETURN round(m, 2);
  END IF;
  RETURN round(m * (100 - coalesce(p_aliquota_estado_origem, 0))
               / (100 - coalesce(p_aliquota_icms_interno, 0)), 2);
END
$$;

-- The DIFAL value of an item over the base given.
--   SELECT pkg_item_entrada.calcula_valor_dif_aliquota('D', 1000, 1073.17, 6, 18, 12)  -- 73.17
CREATE FUNCTION pkg_item_entrada.calcula_valor_dif_aliquota(
    p_forma_calculo_difal text, p_valor_mercadoria numeric, p_base_diferencial_aliquota numeric,
    p_diferencial_aliquota numeric, p_aliquota_icms_interno numeric,
    p_aliquota_estado_origem numeric) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
AS $$
DECLARE
  m    numeric := coalesce(p_valor_mercadoria, 0);
  base numeric := coalesce(p_base_diferencial_aliquota, 0);
BEGIN
  PERFORM pkg_item_entrada.verifica_aliquotas_difal(p_diferencial_aliquota, p_aliquota_estado_origem,
                                                    p_aliquota_icms_interno);
  IF trim(p_forma_calculo_difal) = 'U' THEN
    RETURN round(base * coalesce(p_diferencial_aliquota, 0) / 100, 2);
  END IF;
  RETURN round((base * coalesce(p_aliquota_icms_interno, 0)
                - m * coalesce(p_aliquota_estado_origem, 0)) / 100, 2);
END
$$;
