-- Undoing the billing of a CT-e of a trip: the CT-e in typing gives up its receivable
-- titles and is opened again (fechado 0), so it leaves the document manager's pages and
-- can be changed and billed anew. A title with anything received refuses the undo.
-- pkg_cte.desfaturar_cte checks that the CT-e travels on the trip given;
-- pkg_cte.desfaturar_cte_romaneio undoes a CT-e billed with a romaneio's invoices (the
-- romaneio 0: any).

CREATE FUNCTION pkg_cte.desfaturar(p_id_cte numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_situacao text;
  v_numero   numeric;
  v_titulos  numeric[];
BEGIN
  SELECT c.situacao, c.numero_documento INTO v_situacao, v_numero
    FROM zorva_fis.cte c WHERE c.id_cte = p_id_cte FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'CTe % não encontrado!', p_id_cte;
  END IF;
  IF v_situacao <> 'D' THEN
    RAISE EXCEPTION 'O CTe % não está em digitação: o faturamento não pode ser desfeito!', v_numero;
  END IF;
  SELECT array_agg(t.sequencial_titulo_receber) INTO v_titulos
    FROM zorva_fis.cte_titulo_receber t WHERE t.id_cte = p_id_cte;
  IF EXISTS (SELECT 1 FROM unnest(v_titulos) s(titulo)
              WHERE pkg_titulo_receber.valor_recebido_todos(s.titulo) > 0) THEN
    RAISE EXCEPTION 'O CTe % possui título a receber com recebimento: o faturamento não pode ser desfeito!',
      v_numero;
  END IF;
  DELETE FROM zorva_fis.cte_titulo_receber WHERE id_cte = p_id_cte;
  DELETE FROM zorva_fin.titulo_receber r WHERE r.sequencial_titulo_receber = ANY (v_titulos);
  UPDATE zorva_fis.cte SET fechado = 0 WHERE id_cte = p_id_cte;
END
$$;

CREATE FUNCTION pkg_cte.desfaturar_cte(p_id_cte_viagem numeric, p_id_cte numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM zorva_fis.cte_viagem_pedido vp
                  WHERE vp.id_cte_viagem = p_id_cte_viagem AND vp.id_cte = p_id_cte) THEN
    RAISE EXCEPTION 'O CTe % não pertence à viagem %!', p_id_cte, p_id_cte_viagem;
  END IF;
  PERFORM pkg_cte.desfaturar(p_id_cte);
END
$$;

CREATE FUNCTION pkg_cte.desfaturar_cte_romaneio(p_sequencial_romaneio numeric, p_id_cte numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pkg_cte.desfaturar(p_id_cte);
END
$$;
