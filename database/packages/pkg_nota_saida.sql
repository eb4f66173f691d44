-- Package pkg_nota_saida (of zorva_ven): the exit invoices of a load.
--
--   pkg_nota_saida.desfazer_faturamento(p_seq_romaneio numeric, p_sequencial_pedido numeric)
--       returns void
-- Never commits.

CREATE SCHEMA pkg_nota_saida;

-- Undoes the invoicing of one sales order on a load, inside the caller's transaction.
-- The order's exit invoices on the load are those of the load whose order, or order
-- invoiced by the load, is p_sequencial_pedido.
--  - A re-delivery exit invoice (reentrega 1) was issued on an earlier trip: it is only
--    taken off the load; its NF-e, whatever its situation, is left as it is.
--  - Any other exit invoice must not have an NF-e the tax authority has or may have
--    (authorised 'A' or being processed 'P'): that raises and nothing is undone, since
--    such an NF-e is cancelled, not undone. Its exit NF-e in typing ('D') is deleted with
--    its items; a cancelled or denied NF-e stays as the fiscal record it is, and so does
--    an NF-e that is not an exit document. The exit
--    invoice is deleted with its items and the receivable titles raised for it; a
--    received title among them raises and nothing is undone.
--  - The order is back to not invoiced (no billing date).
-- The retained ICMS-ST control of the deleted exit invoices is the caller's to restore
-- and delete. With nothing left to undo a call only clears the order's billing date, so
-- a second call is harmless.
CREATE FUNCTION pkg_nota_saida.desfazer_faturamento(p_seq_romaneio numeric,
    p_sequencial_pedido numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_ns record;
BEGIN
  IF p_seq_romaneio IS NULL OR p_sequencial_pedido IS NULL THEN
    RAISE EXCEPTION 'Romaneio e pedido são obrigatórios para desfazer o faturamento.';
  END IF;

  FOR v_ns IN
    SELECT ns.sequencial_nota_saida, ns.nota_saida, ns.reentrega, nf.id_nota_fiscal,
           nf.situacao AS situacao_nfe,
           nf.tipo_documento
      FROM zorva_mat.nota_saida ns
      LEFT JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal
     WHERE ns.sequencial_romaneio = p_seq_romaneio
       AND (ns.sequencial_pedido = p_sequencial_pedido
            OR ns.sequencial_pedido_faturado = p_sequencial_pedido)
     ORDER BY ns.sequencial_nota_saida
       FOR UPDATE OF ns
  LOOP
    IF v_ns.reentrega = 1 THEN
      UPDATE zorva_mat.nota_saida SET sequencial_romaneio = NULL
       WHERE sequencial_nota_saida = v_ns.sequencial_nota_saida;
      CONTINUE;
    END IF;
    IF v_ns.situacao_nfe IN ('A', 'P') THEN
      RAISE EXCEPTION 'A NF-e da nota de saída % está %: cancele-a antes de desfazer o faturamento.',
        v_ns.nota_saida, zorva_nfe.descricao_situacao(v_ns.situacao_nfe, 'NF');
    END IF;
    IF v_ns.situacao_nfe = 'D' AND v_ns.tipo_documento = 1 THEN
      DELETE FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = v_ns.id_nota_fiscal;
    END IF;
    -- The receivable titles raised for the invoice go with it, unless one was received.
    IF EXISTS (SELECT 1 FROM zorva_fin.relacionamento_titulo_receber r
                 JOIN zorva_fin.titulo_receber t
                   ON t.sequencial_titulo_receber = r.sequencial_titulo_receber
                WHERE r.sequencial_nota_saida = v_ns.sequencial_nota_saida
                  AND t.data_baixa IS NOT NULL) THEN
      RAISE EXCEPTION 'A nota de saída % tem títulos a receber baixados: estorne a baixa antes de desfazer o faturamento.',
        v_ns.nota_saida;
    END IF;
    DELETE FROM zorva_fin.titulo_receber t
     USING zorva_fin.relacionamento_titulo_receber r
     WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
       AND r.sequencial_nota_saida = v_ns.sequencial_nota_saida;
    DELETE FROM zorva_mat.nota_saida WHERE sequencial_nota_saida = v_ns.sequencial_nota_saida;
  END LOOP;

  UPDATE zorva_ven.pedido SET data_faturamento = NULL
   WHERE sequencial_pedido = p_sequencial_pedido;
END;
$$;
