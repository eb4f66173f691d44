-- The incoming invoice of a freight letter: what the company bought from the carrier it
-- subcontracted a trip to.
--   pkg_cte.gerar_nota_entrada_carta_frete(id_cte) returns integer   invoices written
--
-- One invoice per letter of the CT-e (zorva_mat.nota_entrada.sequencial_carta_frete), made
-- as a clerk would type the carrier's freight bill:
-- - the supplier is the subcontracted carrier's supplier record (by its entity, else by
--   its CNPJ/CPF); none refuses the letter, nothing is registered on the fly;
-- - the category is the first active freight category (frete = 1) that moves no stock:
--   the categories are the user's register, the invoice takes the kind the register says
--   is a freight bill;
-- - the index is the national currency (config_zorva.moeda_nacional, 1 when unset): a
--   freight contract in Brazil is in reais;
-- - number and series are the CT-e's, the document the letter's 13-digit number, issue
--   date the letter's first printing, entry and book date today;
-- - one item: the CT-e's first transport component (a service material) for the whole
--   subcontracted value, CFOP 1351/2351 (transport bought to perform a transport, inside
--   or from outside the state), ICMS CST 090 (the subcontracted leg is not taxed again),
--   PIS/COFINS CST 70 from a natural person (no credit) and 98 from a company; the tax
--   lines come from the items as every invoice's do (gera_tributacao_item);
-- - the trip order's withholdings INSS, SEST/SENAT and IRRF become tax lines of the kinds
--   of those names (zorva_fis.tipo_imposto with retencao_fonte = 1), on the whole value;
-- - the payable titles are the carrier's: the advance (due the day the letter was
--   issued) and the balance to receive (due on the entry date), each as the invoice
--   header makes a title (number, species, index, origin 'M', the supplier's commitment),
--   each issued on its due date.
--   The withholdings go to the tax authority, toll and insurance stay with the company,
--   so the titles add up to the balance plus the advance, not to the invoice total.
-- A letter that already has its invoice, or whose carrier is one of the companies' own,
-- is skipped; so the routine may run again safely. A letter without subcontracted value
-- or whose deductions exceed it is refused with its message. It never commits.
CREATE FUNCTION pkg_cte.gerar_nota_entrada_carta_frete(p_id_cte numeric) RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  c           record;
  v_feitas    integer := 0;
  v_hoje      date := sysdate()::date;
  v_emissao   date;
  v_numero    text;
  v_total     numeric;
  v_saldo     numeric;
  v_fornecedor numeric;
  v_uf_fornecedor text;
  v_pessoa_fisica boolean;
  v_empenho   numeric;
  v_categoria numeric;
  v_modelo    numeric;
  v_indice    numeric;
  v_cfop      numeric;
  v_material  numeric;
  v_unidade   text;
  v_nota      numeric;
  v_especie   numeric;
  v_complemento text;
  v_parcela   integer := 0;
  v_tipo      numeric;
  r           record;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM zorva_fis.cte WHERE id_cte = p_id_cte) THEN
    RAISE EXCEPTION 'CTe % não encontrado!', p_id_cte;
  END IF;
  FOR c IN
    SELECT cf.id_cte_carta_frete, cf.subcontratado_adiantamento, t.codigo_empresa,
           t.numero_documento, t.serie, e.uf AS uf_empresa, v.subcontratado_id_entidade,
           s.nome AS subcontratado, zorva.so_numero(s.cnpj_cpf) AS cnpj_cpf, s.tipo_entidade,
           vp.total_subcontratacao, vp.valor_seguro, vp.valor_pedagio, vp.valor_inss,
           vp.valor_sistsenat, vp.valor_irrf
      FROM zorva_fis.cte_carta_frete cf
      JOIN zorva_fis.cte t ON t.id_cte = cf.id_cte
      JOIN zorva_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
      JOIN LATERAL (SELECT vp.* FROM zorva_fis.cte_viagem_pedido vp WHERE vp.id_cte = t.id_cte
                     ORDER BY vp.id_cte_viagem LIMIT 1) vp ON true
      JOIN zorva_fis.cte_viagem v ON v.id_cte_viagem = vp.id_cte_viagem
      LEFT JOIN zorva_ven.entidade s ON s.id_entidade = v.subcontratado_id_entidade
     WHERE cf.id_cte = p_id_cte
     ORDER BY cf.id_cte_carta_frete
       FOR UPDATE OF cf
  LOOP
    CONTINUE WHEN EXISTS (SELECT 1 FROM zorva_mat.nota_entrada n
                           WHERE n.sequencial_carta_frete = c.id_cte_carta_frete);
    -- the companies' own fleet: nothing is bought
    CONTINUE WHEN EXISTS (SELECT 1 FROM zorva_fis.empresa x
                           WHERE zorva.so_numero(x.cgc) = c.cnpj_cpf
                              OR zorva.so_numero(x.cgc) IN
                                 (SELECT zorva.so_numero(tr.cgc) FROM zorva_ven.transportadora tr
                                   WHERE tr.id_entidade = c.subcontratado_id_entidade));

    v_numero := lpad(coalesce(c.serie, '') || c.numero_documento::text, 13, '0');
    v_total := coalesce(c.total_subcontratacao, 0);
    IF v_total <= 0 THEN
      RAISE EXCEPTION 'A carta frete % não tem valor de subcontratação: a nota de entrada não pode ser gerada!',
        v_numero;
    END IF;
    v_saldo := v_total - coalesce(c.valor_inss, 0) - coalesce(c.valor_sistsenat, 0)
               - coalesce(c.subcontratado_adiantamento, 0) - coalesce(c.valor_pedagio, 0)
               - coalesce(c.valor_irrf, 0) - coalesce(c.valor_seguro, 0);
    IF v_saldo < 0 THEN
      RAISE EXCEPTION 'Os descontos da carta frete % passam do valor da subcontratação: a nota de entrada não pode ser gerada!',
        v_numero;
    END IF;

    SELECT f.codigo_fornecedor, f.uf, f.codigo_empenho, f.tipo_entidade = 'F' OR length(f.cgc) = 11
      INTO v_fornecedor, v_uf_fornecedor, v_empenho, v_pessoa_fisica
      FROM zorva_mat.fornecedor f
     WHERE f.ativo = 1
       AND (f.id_entidade = c.subcontratado_id_entidade OR f.cgc = c.cnpj_cpf)
     ORDER BY (f.id_entidade = c.subcontratado_id_entidade) DESC, f.codigo_fornecedor
     LIMIT 1;
    IF v_fornecedor IS NULL THEN
      RAISE EXCEPTION 'O subcontratado % não está cadastrado como fornecedor: a nota de entrada da carta frete % não pode ser gerada!',
        coalesce(c.subcontratado, '(sem subcontratado)'), v_numero;
    END IF;

    SELECT g.sequencial_categoria_entrada, g.id_modelo_documento_efd INTO v_categoria, v_modelo
      FROM zorva_mat.categoria_nota_entrada g
     WHERE g.ativa = 1 AND g.frete = 1 AND g.atualiza_estoque_entrada = 'N'
     ORDER BY g.sequencial_categoria_entrada LIMIT 1;
    IF v_categoria IS NULL THEN
      RAISE EXCEPTION 'Nenhuma categoria de nota de entrada de frete ativa: a nota de entrada da carta frete % não pode ser gerada!',
        v_numero;
    END IF;

    v_indice := coalesce((SELECT min(z.moeda_nacional) FROM zorva.config_zorva z), 1);
    v_cfop := CASE WHEN v_uf_fornecedor IS NULL OR v_uf_fornecedor = c.uf_empresa THEN 1351 ELSE 2351 END;
    IF NOT EXISTS (SELECT 1 FROM zorva_mat.natureza_operacao o WHERE o.codigo_natureza_operacao = v_cfop) THEN
      RAISE EXCEPTION 'Natureza de operação % não cadastrada: a nota de entrada da carta frete % não pode ser gerada!',
        v_cfop, v_numero;
    END IF;

    SELECT m.codigo_material, m.codigo_unidade_medida INTO v_material, v_unidade
      FROM zorva_fis.cte_servico_componente sc
      JOIN zorva_fis.cte_componente_transporte ct
        ON ct.id_cte_componente_transporte = sc.id_cte_componente_transporte
      JOIN zorva_mat.material m ON m.codigo_material = ct.codigo_material
     WHERE sc.id_cte = p_id_cte
     ORDER BY sc.id_cte_servico_componente LIMIT 1;
    IF v_material IS NULL THEN
      RAISE EXCEPTION 'O CTe % não tem componente de serviço: a nota de entrada da carta frete % não pode ser gerada!',
        c.numero_documento, v_numero;
    END IF;

    v_emissao := coalesce((SELECT min(x.data)::date FROM zorva_fis.cte_carta_frete_emissao x
                            WHERE x.id_cte_carta_frete = c.id_cte_carta_frete), v_hoje);

    INSERT INTO zorva_mat.nota_entrada
      (codigo_empresa, sequencial_categoria_entrada, nota_entrada, serie, especie, documento,
       data_emissao, data_entrada, data_livro, situacao, origem, codigo_fornecedor, codigo_indice,
       valor_servico, valor_total, uf, uf_destino, forma_pagamento, id_modelo_documento_efd,
       sequencial_carta_frete, observacoes)
    VALUES
      (c.codigo_empresa, v_categoria, c.numero_documento, c.serie, 'CF', v_numero,
       v_emissao, v_hoje, v_hoje, 'A', 'A', v_fornecedor, v_indice,
       v_total, v_total, v_uf_fornecedor, c.uf_empresa,
       CASE WHEN v_saldo > 0 THEN 1 ELSE 0 END, v_modelo, c.id_cte_carta_frete,
       'Carta frete ' || v_numero || ' do CTe ' || c.numero_documento
       || '. Pedágio: ' || replace(to_char(coalesce(c.valor_pedagio, 0), 'FM999999999990.00'), '.', ',')
       || '; Seguro: ' || replace(to_char(coalesce(c.valor_seguro, 0), 'FM999999999990.00'), '.', ',') || '.')
    RETURNING sequencial_nota_entrada INTO v_nota;

    INSERT INTO zorva_mat.item_entrada
      (sequencial_nota_entrada, codigo_material, codigo_unidade_medida, unidade_entrada,
       quantidade, quantidade_und, quantidade_conversao, valor_unitario, valor_unitario_item,
       valor_mercadoria, valor_total, codigo_natureza_operacao, codigo_situacao_tributaria,
       situacao_tributaria_pis, situacao_tributaria_cofins, base_calculo_pis, base_calculo_cofins,
       aliquota_pis, aliquota_cofins, credita_pis, credita_cofins)
    VALUES
      (v_nota, v_material, v_unidade, v_unidade, 1, 1, 1, v_total, v_total, v_total, v_total,
       v_cfop, '090',
       CASE WHEN v_pessoa_fisica THEN '70' ELSE '98' END,
       CASE WHEN v_pessoa_fisica THEN '70' ELSE '98' END, v_total, v_total, 0, 0, 0, 0);
    PERFORM pkg_tributacao_entrada.gera_tributacao_item(v_nota);

    FOR r IN SELECT * FROM (VALUES (1, 'INSS', coalesce(c.valor_inss, 0)),
                                   (2, 'SEST/SENAT', coalesce(c.valor_sistsenat, 0)),
                                   (3, 'IRRF', coalesce(c.valor_irrf, 0))) w (ordem, nome, valor)
              WHERE w.valor > 0 ORDER BY w.ordem LOOP
      SELECT min(ti.codigo_tipo_imposto) INTO v_tipo FROM zorva_fis.tipo_imposto ti
       WHERE upper(trim(ti.descricao)) = r.nome AND ti.retencao_fonte = 1;
      IF v_tipo IS NULL THEN
        RAISE EXCEPTION 'Tipo de imposto retido % não cadastrado: a nota de entrada da carta frete % não pode ser gerada!',
          r.nome, v_numero;
      END IF;
      INSERT INTO zorva_mat.tributacao_entrada
        (sequencial_nota_entrada, codigo_tipo_imposto, codigo_tipo_tributacao,
         codigo_natureza_operacao, base_calculo, aliquota, imposto_creditado, imposto_calculado,
         destacado)
      VALUES (v_nota, v_tipo, 1, v_cfop, v_total, round(r.valor * 100 / v_total, 4), r.valor, 0, 0);
    END LOOP;

    -- The titles as the invoice header makes them.
    SELECT p.complemento_titulo, nullif(p.sequencial_especie_default, 0)
      INTO v_complemento, v_especie
      FROM zorva_mat.parametro_materiais p WHERE p.codigo_empresa = c.codigo_empresa;
    IF v_especie IS NULL THEN
      SELECT min(es.sequencial_especie_titulo) INTO v_especie FROM zorva_fin.especie_titulo es
       WHERE es.codigo_especie = 'DUP'
         AND EXISTS (SELECT 1 FROM zorva_fin.especie_titulo_usuario u
                      WHERE u.id_especie_titulo = es.sequencial_especie_titulo
                        AND u.usuario = upper(trim(zorva.usuario())));
    END IF;
    v_parcela := 0;
    FOR r IN SELECT * FROM (VALUES (1, coalesce(c.subcontratado_adiantamento, 0), v_emissao),
                                   (2, v_saldo, v_hoje)) w (ordem, valor, vencimento)
              WHERE w.valor > 0 ORDER BY w.ordem LOOP
      v_parcela := v_parcela + 1;
      INSERT INTO zorva_fin.titulo_pagar
        (numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
         codigo_empresa_local, codigo_fornecedor, sequencial_nota_entrada, origem, codigo_empenho,
         parcela, codigo_indice, data_emissao, data_vencimento_original, data_vencimento, valor,
         id_cte_viagem)
      SELECT c.numero_documento::text || coalesce(v_complemento, ''), v_especie, '.',
             c.codigo_empresa, coalesce(pkg_zorva.get_empresa(), c.codigo_empresa), v_fornecedor,
             v_nota, 'M', v_empenho, v_parcela, v_indice, r.vencimento, r.vencimento, r.vencimento,
             r.valor, vp.id_cte_viagem
        FROM (SELECT min(x.id_cte_viagem) AS id_cte_viagem FROM zorva_fis.cte_viagem_pedido x
               WHERE x.id_cte = p_id_cte) vp;
    END LOOP;
    v_feitas := v_feitas + 1;
  END LOOP;
  RETURN v_feitas;
END
$$;
