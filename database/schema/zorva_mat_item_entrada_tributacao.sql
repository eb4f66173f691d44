-- What the tax lines read of each stock item (pkg_tributacao_entrada.partes_item), one
-- row per zorva_mat.item_entrada, kept by a trigger on the item's own writes: every path
-- that inserts or changes an item (the item editors, the header's re-apportionment, the
-- recalculations, plain SQL) keeps its row right, and deleting the item deletes it. A
-- load that fires no triggers (session_replication_role = replica) leaves its items
-- without rows: after it, "UPDATE zorva_mat.item_entrada SET valor_mercadoria =
-- valor_mercadoria" writes them.
-- - perfil: one text of the item's values that decide its lines (CFOP, the ICMS, IPI,
--   PIS and COFINS situations and credit boxes, the rates; the ST, DIFAL and ISS rates
--   only where the item carries a value of them), the text of the row of them, as
--   '(1102,100,1,18.0000,...)' (a null is empty, a text with a comma or quote is quoted,
--   so no two lists of values give the same text). Items of equal perfil give the same
--   lines, so the lines sum the items of one perfil in one pass over one column.
-- - the amounts the lines sum, in cents (bigint): vc the accounting value (goods + IPI +
--   ICMS ST + freight + accessory expenses - the invoice's discount share); the ICMS base
--   and value; b_diferida the deferred share of the base (icms_diferido % of it, to the
--   cent); isentas the part of vc the base reduction removed (base x reducao / (100 -
--   reducao) to the cent, at most vc less the base, all of that at 100 %); the ST base
--   and value, the DIFAL base and value, the ST, DIFAL and ISS bases only where the item
--   carries a value of them; IPI (valor_ipi_nfe, else valor_ipi), PIS, COFINS and ISS
--   bases and values. Null where the item's column is null.
-- - after them, the deciding values themselves, as the lines use them.
CREATE TABLE zorva_mat.item_entrada_tributacao (
  sequencial_item_entrada numeric(10) PRIMARY KEY
                          REFERENCES zorva_mat.item_entrada ON DELETE CASCADE ON UPDATE CASCADE,
  sequencial_nota_entrada numeric(10) NOT NULL,
  perfil                  text COLLATE "C" NOT NULL,
  vc                      bigint NOT NULL,
  b_icms                  bigint,
  v_icms                  bigint,
  b_diferida              bigint,
  isentas                 bigint,
  b_st                    bigint,
  v_st                    bigint,
  b_dif                   bigint,
  v_dif                   bigint,
  b_ipi                   bigint,
  v_ipi                   bigint,
  b_pis                   bigint,
  v_pis                   bigint,
  b_cofins                bigint,
  v_cofins                bigint,
  b_iss                   bigint,
  v_iss                   bigint,
  cfop                    numeric,
  cst_icms                varchar,
  credita_icms            numeric,
  icms                    numeric,
  reducao                 numeric,
  aliquota_st             numeric,
  diferencial             numeric,
  interna                 numeric,
  cst_ipi                 varchar,
  credita_ipi             numeric,
  ipi                     numeric,
  cst_pis                 varchar,
  credita_pis             numeric,
  aliquota_pis            numeric,
  cst_cofins              varchar,
  credita_cofins          numeric,
  aliquota_cofins         numeric,
  aliquota_iss            numeric
);
CREATE INDEX item_entrada_tributacao_nota ON zorva_mat.item_entrada_tributacao (sequencial_nota_entrada);

-- Writes the item's row of zorva_mat.item_entrada_tributacao from its columns (insert,
-- or over the row it had). Its one statement is planned once per session: the plan is
-- the same for every item, and planning it would cost more than the write.
CREATE FUNCTION zorva_mat.item_entrada_tributacao_grava() RETURNS trigger
LANGUAGE plpgsql
SET plan_cache_mode = force_generic_plan
AS $$
BEGIN
  INSERT INTO zorva_mat.item_entrada_tributacao AS t
  SELECT NEW.sequencial_item_entrada, NEW.sequencial_nota_entrada,
         k::text,
         (x.vc * 100)::bigint,
         (NEW.base_calculo_icms * 100)::bigint,
         (NEW.valor_icms_nfe * 100)::bigint,
         (CASE WHEN NEW.icms_diferido > 0
               THEN round(coalesce(NEW.base_calculo_icms, 0) * least(NEW.icms_diferido, 100) / 100, 2)
          END * 100)::bigint,
         (CASE WHEN NEW.reducao_icms > 0
               THEN CASE WHEN NEW.reducao_icms >= 100
                         THEN greatest(x.vc - coalesce(NEW.base_calculo_icms, 0), 0)
                         ELSE least(greatest(x.vc - coalesce(NEW.base_calculo_icms, 0), 0),
                                    round(coalesce(NEW.base_calculo_icms, 0) * NEW.reducao_icms
                                          / (100 - NEW.reducao_icms), 2)) END
          END * 100)::bigint,
         (CASE WHEN NEW.valor_icms_st <> 0 THEN NEW.base_calculo_icms_st END * 100)::bigint,
         (NEW.valor_icms_st * 100)::bigint,
         (CASE WHEN NEW.valor_diferencial_aliquota <> 0 THEN NEW.base_diferencial_aliquota END * 100)::bigint,
         (NEW.valor_diferencial_aliquota * 100)::bigint,
         (NEW.base_calculo_ipi * 100)::bigint,
         (coalesce(NEW.valor_ipi_nfe, NEW.valor_ipi) * 100)::bigint,
         (NEW.base_calculo_pis * 100)::bigint,
         (NEW.valor_pis_nfe * 100)::bigint,
         (NEW.base_calculo_cofins * 100)::bigint,
         (NEW.valor_cofins_nfe * 100)::bigint,
         (CASE WHEN NEW.valor_iss <> 0 THEN NEW.base_calculo_iss END * 100)::bigint,
         (NEW.valor_iss * 100)::bigint,
         k.*
    FROM (SELECT NEW.valor_mercadoria + coalesce(NEW.valor_ipi_nfe, NEW.valor_ipi)
                 + coalesce(NEW.valor_icms_st, 0) + NEW.valor_frete
                 + NEW.despesas_acessorias - NEW.desconto_nota AS vc) x
   CROSS JOIN (
     SELECT NEW.codigo_natureza_operacao AS cfop, NEW.codigo_situacao_tributaria AS cst_icms,
            NEW.credita_icms, NEW.icms, NEW.reducao_icms AS reducao,
            CASE WHEN NEW.valor_icms_st <> 0 THEN NEW.aliquota_icms_st END AS aliquota_st,
            CASE WHEN NEW.valor_diferencial_aliquota <> 0 THEN NEW.diferencial_aliquota END AS diferencial,
            CASE WHEN NEW.valor_diferencial_aliquota <> 0 THEN NEW.aliquota_icms_interno END AS interna,
            NEW.situacao_tributaria_ipi AS cst_ipi, NEW.credita_ipi, NEW.ipi,
            NEW.situacao_tributaria_pis AS cst_pis, NEW.credita_pis,
            coalesce(NEW.aliquota_percentual_pis, NEW.aliquota_pis, 0) AS aliquota_pis,
            coalesce(NEW.situacao_tributaria_cofins, NEW.situacao_tributaria_pis) AS cst_cofins,
            NEW.credita_cofins,
            coalesce(NEW.aliquota_percentual_cofins, NEW.aliquota_cofins, 0) AS aliquota_cofins,
            CASE WHEN NEW.valor_iss <> 0 THEN NEW.aliquota_iss END AS aliquota_iss) k
  ON CONFLICT (sequencial_item_entrada) DO UPDATE
     SET (sequencial_nota_entrada, perfil, vc, b_icms, v_icms, b_diferida, isentas, b_st, v_st,
          b_dif, v_dif, b_ipi, v_ipi, b_pis, v_pis, b_cofins, v_cofins, b_iss, v_iss,
          cfop, cst_icms, credita_icms, icms, reducao, aliquota_st, diferencial, interna,
          cst_ipi, credita_ipi, ipi, cst_pis, credita_pis, aliquota_pis,
          cst_cofins, credita_cofins, aliquota_cofins, aliquota_iss)
       = (EXCLUDED.sequencial_nota_entrada, EXCLUDED.perfil, EXCLUDED.vc, EXCLUDED.b_icms,
          EXCLUDED.v_icms, EXCLUDED.b_diferida, EXCLUDED.isentas, EXCLUDED.b_st, EXCLUDED.v_st,
          EXCLUDED.b_dif, EXCLUDED.v_dif, EXCLUDED.b_ipi, EXCLUDED.v_ipi, EXCLUDED.b_pis,
          EXCLUDED.v_pis, EXCLUDED.b_cofins, EXCLUDED.v_cofins, EXCLUDED.b_iss, EXCLUDED.v_iss,
          EXCLUDED.cfop, EXCLUDED.cst_icms, EXCLUDED.credita_icms, EXCLUDED.icms,
          EXCLUDED.reducao, EXCLUDED.aliquota_st, EXCLUDED.diferencial, EXCLUDED.interna,
          EXCLUDED.cst_ipi, EXCLUDED.credita_ipi, EXCLUDED.ipi, EXCLUDED.cst_pis,
          EXCLUDED.credita_pis, EXCLUDED.aliquota_pis, EXCLUDED.cst_cofins,
          EXCLUDED.credita_cofins, EXCLUDED.aliquota_cofins, EXCLUDED.aliquota_iss);
  RETURN NULL;
END
$$;

-- On an insert, and on an update that writes one of the columns the row above is made
-- of (an update of other columns only, such as the quantities checked, leaves it alone).
CREATE TRIGGER item_entrada_tributacao AFTER INSERT OR UPDATE OF
    sequencial_item_entrada, sequencial_nota_entrada, valor_mercadoria, valor_frete,
    despesas_acessorias, desconto_nota, codigo_natureza_operacao, codigo_situacao_tributaria,
    icms, reducao_icms, base_calculo_icms, valor_icms_nfe, credita_icms, icms_diferido,
    base_calculo_icms_st, aliquota_icms_st, valor_icms_st, ipi, situacao_tributaria_ipi,
    base_calculo_ipi, valor_ipi, valor_ipi_nfe, credita_ipi, situacao_tributaria_pis,
    situacao_tributaria_cofins, base_calculo_pis, base_calculo_cofins, aliquota_pis,
    aliquota_cofins, aliquota_percentual_pis, aliquota_percentual_cofins, valor_pis_nfe,
    valor_cofins_nfe, credita_pis, credita_cofins, base_calculo_iss, aliquota_iss, valor_iss,
    diferencial_aliquota, aliquota_icms_interno, base_diferencial_aliquota,
    valor_diferencial_aliquota
  ON zorva_mat.item_entrada
  FOR EACH ROW EXECUTE FUNCTION zorva_mat.item_entrada_tributacao_grava();

-- Items already in the database when the trigger is created get their rows now (none on
-- a new database).
UPDATE zorva_mat.item_entrada SET valor_mercadoria = valor_mercadoria
 WHERE NOT EXISTS (SELECT 1 FROM zorva_mat.item_entrada_tributacao t
                    WHERE t.sequencial_item_entrada = item_entrada.sequencial_item_entrada);
