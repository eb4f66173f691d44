-- Package pkg_tabela_rateio_item (of zorva_ger), the part for payable titles.
--
--   pkg_tabela_rateio_item.incluir_custo_titulo_pagar(p_id_tabela_rateio numeric,
--       p_sequencial_titulo_pagar numeric) returns void

-- Writes the cost distribution of a payable title (zorva_fin.custo_titulo_pagar) from a
-- distribution table: one line of origin 'T' per item of the table, with its commitment
-- and cost object, and the value percentual % of the amount to distribute, in cents, the
-- rounding difference on the line of the largest percentage (the first item among equal
-- ones). The amount to distribute is the title's valor minus the lines that stay: lines
-- of any other origin are kept, the lines of an earlier table are replaced, so applying
-- a table twice leaves the title distributed once.
-- Refused, with a message and nothing written: an unknown, inactive or empty table, a
-- table of another company, a table whose percentages do not add up to 100, an unknown
-- title, and a title with nothing left to distribute.
-- Example: a title of 100,00 and a table of 50%, 30% and 20% gets 50,00, 30,00, 20,00.
--   SELECT pkg_tabela_rateio_item.incluir_custo_titulo_pagar(2, 21)
CREATE FUNCTION pkg_tabela_rateio_item.incluir_custo_titulo_pagar(
    p_id_tabela_rateio numeric, p_sequencial_titulo_pagar numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_titulo   record;
  v_itens    numeric[];
  v_pesos    numeric[];
  v_valores  numeric[];
  v_achado   boolean;
  v_mantidas numeric;
  v_saldo    numeric;
BEGIN
  SELECT t.sequencial_titulo_pagar, t.codigo_empresa, t.valor
    INTO v_titulo
    FROM zorva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar = p_sequencial_titulo_pagar
     FOR UPDATE;
  v_achado := FOUND;
  SELECT r.itens, r.percentuais INTO v_itens, v_pesos
    FROM pkg_tabela_rateio_item.itens_tabela(
           p_id_tabela_rateio, v_titulo.codigo_empresa,
           CASE WHEN NOT v_achado THEN
             format('Título a pagar %s não encontrado!', coalesce(p_sequencial_titulo_pagar::text, '(vazio)'))
           END,
           'neste título') r;

  DELETE FROM zorva_fin.custo_titulo_pagar c
   WHERE c.sequencial_titulo_pagar = v_titulo.sequencial_titulo_pagar
     AND c.origem = 'T';

  SELECT coalesce(sum(c.valor), 0) INTO v_mantidas
    FROM zorva_fin.custo_titulo_pagar c
   WHERE c.sequencial_titulo_pagar = v_titulo.sequencial_titulo_pagar;
  v_saldo := v_titulo.valor - v_mantidas;
  IF v_saldo <= 0 THEN
    RAISE EXCEPTION 'Não há saldo a ser distribuído no título: valor do título %, já distribuído %!',
      pkg_nota_entrada.formata_valor(v_titulo.valor), pkg_nota_entrada.formata_valor(v_mantidas);
  END IF;

  v_valores := pkg_tributacao_entrada.rateia(v_saldo, v_pesos);

  INSERT INTO zorva_fin.custo_titulo_pagar
    (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor, origem)
  SELECT v_titulo.sequencial_titulo_pagar, i.codigo_empenho, i.codigo_objeto_custo, x.valor, 'T'
    FROM unnest(v_itens, v_valores) WITH ORDINALITY AS x (item, valor, ordem)
    JOIN zorva_ger.tabela_rateio_item i ON i.id_tabela_rateio_item = x.item
   ORDER BY x.ordem;
END
$$;
