-- Package pkg_nota_fiscal (of zorva_nfe), the cancellation of an NF-e in the database:
--
--   pkg_nota_fiscal.cancelar_nfe(p_id_nota_fiscal numeric, p_reimprime_nota numeric,
--       p_justificativa text, p_data_cancelamento timestamp, p_motivo_cancelamento text,
--       p_id_recepcao_fisica numeric, p_sequencia_pedido_destino numeric) returns void
--
-- It does not commit: the document manager runs it inside the transaction it holds open
-- around the manager's answer.

-- Records the cancellation of an NF-e on the business side: the justification on the
-- NF-e and, for an NF-e that billed an exit invoice, that invoice marked cancelled
-- ('C'). The NF-e's own situation, protocol and date are the manager's answer and are
-- written when the manager confirms it. Only an NF-e that is authorised, being
-- processed or already cancelled can be cancelled.
--
-- What becomes of the sale of the exit invoice (p_motivo_cancelamento):
--  - 'D', the customer withdrew from the sale: the sales order is cancelled. A physical
--    reception, when given, must be a closed normal reception of this exit invoice with
--    items (the returned goods are back); it is recorded on the invoice.
--  - 'N', the goods are invoiced again: without a destination order the same order goes
--    back to not invoiced (no billing date) to be invoiced anew; with one (its shipped
--    boxes were moved there), the destination must be another approved order of the
--    company, it is recorded on the invoice and the origin order is cancelled, since
--    its goods now travel on the destination.
-- Every value is set, never toggled, so a second call with the same arguments leaves
-- everything as the first left it.
CREATE FUNCTION pkg_nota_fiscal.cancelar_nfe(p_id_nota_fiscal numeric, p_reimprime_nota numeric,
    p_justificativa text, p_data_cancelamento timestamp, p_motivo_cancelamento text,
    p_id_recepcao_fisica numeric, p_sequencia_pedido_destino numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_situacao text;
  v_justificativa text := nullif(trim(p_justificativa), '');
  v_motivo text;
  v_recepcao numeric;
  v_destino numeric;
  v_ns record;
BEGIN
  SELECT situacao INTO v_situacao FROM zorva_nfe.nota_fiscal
   WHERE id_nota_fiscal = p_id_nota_fiscal FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'NF-e % não encontrada!', p_id_nota_fiscal;
  END IF;
  IF v_situacao NOT IN ('A', 'P', 'C') THEN
    RAISE EXCEPTION 'Somente é permitido cancelar uma NF-e Autorizada (NF-e %, situação %)!',
      p_id_nota_fiscal, v_situacao;
  END IF;
  IF coalesce(p_motivo_cancelamento, 'D') NOT IN ('D', 'N') THEN
    RAISE EXCEPTION 'Motivo de cancelamento % inválido!', p_motivo_cancelamento;
  END IF;
  IF v_justificativa IS NULL THEN
    RAISE EXCEPTION 'A justificativa do cancelamento deve ser informada!';
  END IF;
  UPDATE zorva_nfe.nota_fiscal
     SET justificativa_cancelamento = v_justificativa
   WHERE id_nota_fiscal = p_id_nota_fiscal
     AND justificativa_cancelamento IS DISTINCT FROM v_justificativa;
  v_motivo := coalesce(p_motivo_cancelamento, 'D');
  v_recepcao := CASE WHEN p_id_recepcao_fisica >= 1 THEN p_id_recepcao_fisica END;
  v_destino := CASE WHEN p_sequencia_pedido_destino >= 1 THEN p_sequencia_pedido_destino END;
  IF v_motivo = 'N' THEN
    v_recepcao := NULL;
  ELSE
    v_destino := NULL;
  END IF;

  FOR v_ns IN
    SELECT ns.sequencial_nota_saida, ns.sequencial_pedido, ns.codigo_empresa
      FROM zorva_mat.nota_saida ns
     WHERE ns.id_nota_fiscal = p_id_nota_fiscal
       FOR UPDATE
  LOOP
    IF v_recepcao IS NOT NULL THEN
      PERFORM 1 FROM zorva_ven.recepcao_produto r
       WHERE r.id_recepcao_produto = v_recepcao
         AND r.sequencial_nota = v_ns.sequencial_nota_saida
         AND r.tipo_recepcao = 'N' AND r.data_encerramento IS NOT NULL
         AND EXISTS (SELECT 1 FROM zorva_ven.item_recepcao_produto i
                      WHERE i.id_recepcao_produto = r.id_recepcao_produto);
      IF NOT FOUND THEN
        RAISE EXCEPTION 'A Recepção Física % não está encerrada ou não pertence à nota de saída!',
          v_recepcao;
      END IF;
    END IF;
    IF v_destino IS NOT NULL THEN
      PERFORM 1 FROM zorva_ven.pedido p
       WHERE p.sequencial_pedido = v_destino AND p.situacao = 'A'
         AND p.codigo_empresa = v_ns.codigo_empresa
         AND p.sequencial_pedido IS DISTINCT FROM v_ns.sequencial_pedido;
      IF NOT FOUND THEN
        RAISE EXCEPTION 'O Pedido de Destino % não é um outro pedido aprovado da empresa!', v_destino;
      END IF;
    END IF;

    UPDATE zorva_mat.nota_saida
       SET situacao = 'C', motivo_cancelamento = v_motivo, id_recepcao_produto = v_recepcao,
           sequencial_pedido_destino = v_destino
     WHERE sequencial_nota_saida = v_ns.sequencial_nota_saida;

    IF v_motivo = 'D' OR v_destino IS NOT NULL THEN
      UPDATE zorva_ven.pedido SET situacao = 'C'
       WHERE sequencial_pedido = v_ns.sequencial_pedido AND situacao <> 'C';
    ELSE
      UPDATE zorva_ven.pedido SET data_faturamento = NULL
       WHERE sequencial_pedido = v_ns.sequencial_pedido AND data_faturamento IS NOT NULL;
    END IF;
  END LOOP;
END
$$;
