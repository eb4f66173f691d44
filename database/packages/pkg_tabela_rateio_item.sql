-- Package pkg_tabela_rateio_item (of zorva_ger): distribution tables applied to invoices.
--
--   pkg_tabela_rateio_item.itens_tabela(p_id_tabela_rateio numeric, p_codigo_empresa numeric,
--       p_documento_ausente text, p_no_documento text, OUT itens numeric[],
--       OUT percentuais numeric[])
--   pkg_tabela_rateio_item.incluir_nota_entrada_custo(p_id_tabela_rateio numeric,
--       p_sequencial_nota_entrada numeric) returns void

CREATE SCHEMA pkg_tabela_rateio_item;

-- The items of a distribution table about to be applied to a document (an invoice, a
-- payable title) of company p_codigo_empresa: their keys and percentages, in the order of
-- the keys. Refused, in this order: an unknown table, an inactive table, the document not
-- found (p_documento_ausente is then the refusal; NULL when the document was found), a
-- table of another company (p_no_documento ends that message: 'nesta nota'), a table
-- without items, and a table whose percentages do not add up to 100.
--   SELECT * FROM pkg_tabela_rateio_item.itens_tabela(3, 1, NULL, 'nesta nota')
CREATE FUNCTION pkg_tabela_rateio_item.itens_tabela(
    p_id_tabela_rateio numeric, p_codigo_empresa numeric, p_documento_ausente text,
    p_no_documento text, OUT itens numeric[], OUT percentuais numeric[])
LANGUAGE plpgsql
AS $$
DECLARE
  v_tabela record;
  v_total  numeric;
BEGIN
  SELECT t.id_tabela_rateio, t.descricao, t.codigo_empresa, t.ativa
    INTO v_tabela
    FROM zorva_ger.tabela_rateio t
   WHERE t.id_tabela_rateio = p_id_tabela_rateio;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Tabela de rateio % não cadastrada!', coalesce(p_id_tabela_rateio::text, '(vazia)');
  END IF;
  IF v_tabela.ativa <> 1 THEN
    RAISE EXCEPTION 'A tabela de rateio % - % está inativa!', v_tabela.id_tabela_rateio, v_tabela.descricao;
  END IF;
  IF p_documento_ausente IS NOT NULL THEN
    RAISE EXCEPTION '%', p_documento_ausente;
  END IF;
  IF v_tabela.codigo_empresa IS NOT NULL AND v_tabela.codigo_empresa <> p_codigo_empresa THEN
    RAISE EXCEPTION 'A tabela de rateio % - % pertence a outra empresa (%) e não pode ser usada %!',
      v_tabela.id_tabela_rateio, v_tabela.descricao, v_tabela.codigo_empresa, p_no_documento;
  END IF;

  SELECT array_agg(i.id_tabela_rateio_item ORDER BY i.id_tabela_rateio_item),
         array_agg(i.percentual ORDER BY i.id_tabela_rateio_item),
         sum(i.percentual)
    INTO itens, percentuais, v_total
    FROM zorva_ger.tabela_rateio_item i
   WHERE i.id_tabela_rateio = v_tabela.id_tabela_rateio;
  IF itens IS NULL THEN
    RAISE EXCEPTION 'A tabela de rateio % - % não possui itens!', v_tabela.id_tabela_rateio, v_tabela.descricao;
  END IF;
  IF v_total <> 100 THEN
    RAISE EXCEPTION 'Os percentuais da tabela de rateio % - % somam %, e devem somar 100%%!',
      v_tabela.id_tabela_rateio, v_tabela.descricao, translate(to_char(v_total, 'FM990.0000'), '.', ',') || '%';
  END IF;
END
$$;

-- Writes the financial cost distribution of an invoice (zorva_mat.nota_entrada_custo)
-- from a distribution table (zorva_ger.tabela_rateio_item): one line of origin 'T' per
-- item of the table, with its commitment, cost object and ledger account, and the value
-- percentual % of the amount to distribute, in cents, the rounding difference on the line
-- of the largest percentage (the first item among equal ones).
-- The amount to distribute is the invoice's valor_total minus the lines that stay: the
-- lines typed by hand (origem 'M') and those of the items' cost split ('I') are kept; the
-- lines of an earlier table ('T') are replaced. So applying a table twice, or another
-- table afterwards, leaves the invoice fully distributed once.
-- Refused, with a message and nothing written: an unknown, inactive or empty table, a
-- table of another company, a table whose percentages do not add up to 100, an unknown
-- invoice, and an invoice with nothing left to distribute.
-- Example: an invoice of 1.000,00 with a manual line of 100,00 and a table of 50%, 25%
-- and 25% gets lines of 450,00, 225,00 and 225,00 (and keeps its manual line).
--   SELECT pkg_tabela_rateio_item.incluir_nota_entrada_custo(3, 1234)
CREATE FUNCTION pkg_tabela_rateio_item.incluir_nota_entrada_custo(
    p_id_tabela_rateio numeric, p_sequencial_nota_entrada numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_nota     record;
  v_itens    numeric[];
  v_pesos    numeric[];
  v_valores  numeric[];
  v_achado   boolean;
  v_mantidas numeric;
  v_saldo    numeric;
BEGIN
  SELECT n.sequencial_nota_entrada, n.codigo_empresa, n.valor_total
    INTO v_nota
    FROM zorva_mat.nota_entrada n
   WHERE n.sequencial_nota_entrada = p_sequencial_nota_entrada
     FOR UPDATE;
  v_achado := FOUND;
  SELECT r.itens, r.percentuais INTO v_itens, v_pesos
    FROM pkg_tabela_rateio_item.itens_tabela(
           p_id_tabela_rateio, v_nota.codigo_empresa,
           CASE WHEN NOT v_achado THEN
             format('Nota de entrada %s não encontrada!', coalesce(p_sequencial_nota_entrada::text, '(vazia)'))
           END,
           'nesta nota') r;

  DELETE FROM zorva_mat.nota_entrada_custo c
   WHERE c.sequencial_nota_entrada = v_nota.sequencial_nota_entrada
     AND c.origem = 'T';

  SELECT coalesce(sum(c.valor), 0) INTO v_mantidas
    FROM zorva_mat.nota_entrada_custo c
   WHERE c.sequencial_nota_entrada = v_nota.sequencial_nota_entrada;
  v_saldo := v_nota.valor_total - v_mantidas;
  IF v_saldo <= 0 THEN
    RAISE EXCEPTION 'Não há saldo a ser distribuído na nota: valor da nota %, já distribuído %!',
      pkg_nota_entrada.formata_valor(v_nota.valor_total), pkg_nota_entrada.formata_valor(v_mantidas);
  END IF;

  v_valores := pkg_tributacao_entrada.rateia(v_saldo, v_pesos);

  INSERT INTO zorva_mat.nota_entrada_custo
    (sequencial_nota_entrada, codigo_empenho, codigo_objeto_custo, codigo_conta_contabil, valor, origem,
     id_tabela_rateio)
  SELECT v_nota.sequencial_nota_entrada, i.codigo_empenho, i.codigo_objeto_custo, i.codigo_conta_contabil,
         x.valor, 'T', p_id_tabela_rateio
    FROM unnest(v_itens, v_valores) WITH ORDINALITY AS x (item, valor, ordem)
    JOIN zorva_ger.tabela_rateio_item i ON i.id_tabela_rateio_item = x.item
   ORDER BY x.ordem;
END
$$;
