-- Package pkg_item_nota (of zorva_nfe): the items of an NF-e the company issues itself.
--
--   pkg_item_nota.gerar_item_nfe(p_item numeric, p_origem text, p_regerar numeric)
--       returns numeric
-- Never commits.

CREATE SCHEMA pkg_item_nota;

-- (Re)generates the NF-e item of a stock item of an incoming invoice (origins 'ES', 'NE',
-- 'FE', 'DV': zorva_mat.item_entrada p_item) and returns its id. The item belongs to the
-- invoice's NF-e (pkg_nota_fiscal.gerar_nfe first); it is the stock item's own
-- (item_entrada.id_item_nota), else a new one numbered after the last. Product, NCM,
-- CFOP, units, quantities and values, discount, freight and other expenses (the item's
-- share of the invoice's), ICMS with its relief, ST and retained ST, IPI, PIS and
-- COFINS and the interstate DIFAL are copied from the stock item; the NF-e's totals are
-- summed again. p_regerar 0 leaves an existing item as it is. Running it twice gives the
-- same rows. Raises for an unknown item or origin, and when the invoice has no NF-e of
-- its own in typing or processing.
CREATE FUNCTION pkg_item_nota.gerar_item_nfe(p_item numeric, p_origem text, p_regerar numeric)
  RETURNS numeric
LANGUAGE plpgsql
AS $$
DECLARE
  v_ie   zorva_mat.item_entrada%ROWTYPE;
  v_nota zorva_nfe.nota_fiscal%ROWTYPE;
  v_id   numeric;
BEGIN
  IF upper(p_origem) NOT IN ('ES', 'NE', 'FE', 'DV') THEN
    RAISE EXCEPTION 'Origem % de NF-e não gerada por este pacote!', p_origem;
  END IF;
  SELECT * INTO v_ie FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = p_item;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'Item de entrada % não encontrado!', p_item;
  END IF;
  SELECT n.* INTO v_nota
    FROM zorva_mat.nota_entrada ne
    JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = ne.id_nota_fiscal
   WHERE ne.sequencial_nota_entrada = v_ie.sequencial_nota_entrada
   FOR UPDATE OF n;
  IF NOT FOUND OR coalesce(v_nota.emitente, 1) <> 0 OR v_nota.situacao NOT IN ('D', 'P') THEN
    RAISE EXCEPTION 'A nota de entrada % não tem NF-e própria em digitação!', v_ie.sequencial_nota_entrada;
  END IF;
  v_id := (SELECT id_item_nota FROM zorva_nfe.item_nota
            WHERE id_item_nota = v_ie.id_item_nota AND id_nota_fiscal = v_nota.id_nota_fiscal);
  IF v_id IS NOT NULL AND coalesce(p_regerar, 1) = 0 THEN
    RETURN v_id;
  END IF;
  IF v_id IS NULL THEN
    INSERT INTO zorva_nfe.item_nota (id_nota_fiscal, numero_item)
    SELECT v_nota.id_nota_fiscal, coalesce(max(numero_item), 0) + 1
      FROM zorva_nfe.item_nota WHERE id_nota_fiscal = v_nota.id_nota_fiscal
    RETURNING id_item_nota INTO v_id;
    UPDATE zorva_mat.item_entrada SET id_item_nota = v_id WHERE sequencial_item_entrada = p_item;
  END IF;

  UPDATE zorva_nfe.item_nota i
     SET codigo_produto = lpad(m.codigo_material::text, 6, '0'),
         descricao = m.nome_material, ncm = coalesce(v_ie.ncm, m.ncm),
         cfop = v_ie.codigo_natureza_operacao,
         unidade = coalesce(v_ie.unidade_entrada, v_ie.codigo_unidade_medida, m.codigo_unidade_medida),
         quantidade = v_ie.quantidade,
         valor_unitario = v_ie.valor_unitario,
         valor_total = v_ie.valor_mercadoria,
         unidade_tributavel = coalesce(v_ie.codigo_unidade_medida, m.codigo_unidade_medida),
         quantidade_tributavel = coalesce(nullif(v_ie.quantidade_und, 0), v_ie.quantidade),
         valor_unitario_tributavel = round(v_ie.valor_mercadoria
                                           / nullif(coalesce(nullif(v_ie.quantidade_und, 0), v_ie.quantidade), 0), 10),
         valor_desconto = nullif(v_ie.valor_desconto + v_ie.desconto_nota, 0),
         valor_frete = nullif(v_ie.valor_frete, 0),
         valor_outros = nullif(v_ie.despesas_acessorias, 0),
         codigo_situacao_tributaria = v_ie.codigo_situacao_tributaria,
         origem_mercadoria = coalesce(left(v_ie.codigo_situacao_tributaria, 1), '0')::numeric,
         modalidade_bc = 3,
         reducao_bc = nullif(v_ie.reducao_icms, 0),
         base_calculo_icms = v_ie.base_calculo_icms,
         aliquota_icms = v_ie.icms,
         valor_icms = coalesce(v_ie.valor_icms_destacado_nfe, v_ie.valor_icms_nfe),
         valor_icms_deson = nullif(v_ie.valor_desoneracao, 0),
         motivo_deson = v_ie.motivo_desoneracao_icms,
         percentual_diferimento = v_ie.icms_diferido,
         modalidade_bc_st = CASE WHEN v_ie.valor_icms_st > 0 THEN 4 END,
         mva_st = v_ie.iva_inciso,
         reducao_bc_st = nullif(v_ie.aliquota_reducao_icms_st, 0),
         base_calculo_icms_st = v_ie.base_calculo_icms_st,
         aliquota_icms_st = v_ie.aliquota_icms_st,
         valor_icms_st = v_ie.valor_icms_st,
         base_st_retido = v_ie.base_calculo_icms_st_retido,
         valor_st_retido = v_ie.valor_icms_st_retido,
         situacao_tributaria_ipi = v_ie.situacao_tributaria_ipi,
         enquadramento_ipi = '999',
         base_calculo_ipi = v_ie.base_calculo_ipi,
         aliquota_ipi = v_ie.ipi,
         valor_ipi = coalesce(v_ie.valor_ipi_nfe, v_ie.valor_ipi),
         situacao_tributaria_pis = v_ie.situacao_tributaria_pis,
         base_calculo_pis = v_ie.base_calculo_pis,
         aliquota_pis = v_ie.aliquota_percentual_pis,
         valor_pis = v_ie.valor_pis_nfe,
         situacao_tributaria_cofins = v_ie.situacao_tributaria_cofins,
         base_calculo_cofins = v_ie.base_calculo_cofins,
         aliquota_cofins = v_ie.aliquota_percentual_cofins,
         valor_cofins = v_ie.valor_cofins_nfe,
         difal_base_uf_dest = v_ie.difal_base_icms_destino,
         difal_aliquota_uf_dest = v_ie.difal_aliquota_icms_destino,
         difal_aliquota_inter = v_ie.difal_aliquota_interestadual,
         difal_percentual_partilha = v_ie.difal_percentual_partilha,
         difal_aliquota_fcp_uf_dest = v_ie.difal_percentual_pobreza,
         difal_valor_fcp_uf_dest = v_ie.difal_valor_combate_pobreza,
         difal_valor_icms_uf_dest = v_ie.difal_valor_icms_destino,
         difal_valor_icms_uf_remet = v_ie.difal_valor_icms_inicio,
         sequencial_item_origem = p_item
    FROM zorva_mat.material m
   WHERE i.id_item_nota = v_id AND m.codigo_material = v_ie.codigo_material;
  PERFORM pkg_nota_fiscal.totalizar_nfe(v_nota.id_nota_fiscal);
  RETURN v_id;
END
$$;
