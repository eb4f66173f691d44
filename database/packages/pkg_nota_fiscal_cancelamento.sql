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
-- written when the manager confirms it. p_motivo_cancelamento is 'D' (the sale is
-- withdrawn) or 'N' (the order is billed again); the physical reception and the
-- destination order (null when none) are the dialog's and are only checked to exist
-- as numbers here. Only an NF-e that is authorised, being processed or already
-- cancelled can be cancelled; every value is set, never toggled, so a second call with
-- the same arguments leaves everything as the first left it.
CREATE FUNCTION pkg_nota_fiscal.cancelar_nfe(p_id_nota_fiscal numeric, p_reimprime_nota numeric,
    p_justificativa text, p_data_cancelamento timestamp, p_motivo_cancelamento text,
    p_id_recepcao_fisica numeric, p_sequencia_pedido_destino numeric) RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_situacao text;
  v_justificativa text := nullif(trim(p_justificativa), '');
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
  UPDATE zorva_mat.nota_saida
     SET situacao = 'C'
   WHERE id_nota_fiscal = p_id_nota_fiscal AND situacao <> 'C';
END
$$;
