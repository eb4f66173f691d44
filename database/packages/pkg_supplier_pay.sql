-- zorva_ven.pkg_supplier_pay: the supplier-financing (Supplier Pay) dialogue of an NF-e.
-- The service is not reached from the database: each routine records its request in the
-- outbox zorva.integracao_saida and acts on the answer the outbox holds for it. No answer
-- yet: the request stays pending and the routine ends normally (the request is queued);
-- "OK": done; any other answer: the service's refusal, raised as the routine's error (the
-- raise undoes the routine's statement, so the refusal stays in the outbox for the next
-- try). A request already pending for the same routine and NF-e is not queued twice.
CREATE SCHEMA pkg_supplier_pay;

CREATE FUNCTION pkg_supplier_pay.dialogo(p_rotina text, p_chave numeric, p_requisicao jsonb)
RETURNS text LANGUAGE plpgsql AS $$
DECLARE
  v_id       numeric;
  v_resposta text;
BEGIN
  SELECT id_integracao_saida, resposta INTO v_id, v_resposta
    FROM zorva.integracao_saida
   WHERE rotina = p_rotina AND chave = p_chave AND situacao = 'R' AND requisicao IS NULL
   ORDER BY id_integracao_saida
   LIMIT 1
     FOR UPDATE;
  IF FOUND THEN
    UPDATE zorva.integracao_saida
       SET requisicao = p_requisicao, data_requisicao = sysdate()
     WHERE id_integracao_saida = v_id;
    RETURN coalesce(v_resposta, 'OK');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM zorva.integracao_saida
                  WHERE rotina = p_rotina AND chave = p_chave AND situacao = 'P') THEN
    INSERT INTO zorva.integracao_saida (rotina, chave, requisicao, data_requisicao)
    VALUES (p_rotina, p_chave, p_requisicao, sysdate());
  END IF;
  RETURN 'PENDENTE';
END $$;

-- The NF-e as the service is told of it.
CREATE FUNCTION pkg_supplier_pay.requisicao(p_id_nota_fiscal numeric) RETURNS jsonb
LANGUAGE sql STABLE AS $$
  SELECT jsonb_build_object(
           'id_nota_fiscal', nf.id_nota_fiscal, 'chave_acesso', nf.chave_acesso,
           'numero', nf.numero_documento, 'serie', nf.serie, 'valor_total', nf.valor_total,
           'cnpj_destinatario', nf.cnpj_destinatario,
           'transacao', (SELECT p.supplier_codigo_transacao
                           FROM zorva_mat.nota_saida ns
                           JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido
                          WHERE ns.id_nota_fiscal = nf.id_nota_fiscal
                          LIMIT 1))
    FROM zorva_nfe.nota_fiscal nf
   WHERE nf.id_nota_fiscal = p_id_nota_fiscal
$$;

CREATE FUNCTION pkg_supplier_pay.conclui(p_rotina text, p_id_nota_fiscal numeric) RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
  v_resposta text;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = p_id_nota_fiscal) THEN
    RAISE EXCEPTION 'Supplier Pay: NF-e % não encontrada.', p_id_nota_fiscal;
  END IF;
  v_resposta := pkg_supplier_pay.dialogo('zorva_ven.pkg_supplier_pay.' || p_rotina, p_id_nota_fiscal,
                                         pkg_supplier_pay.requisicao(p_id_nota_fiscal));
  IF v_resposta NOT IN ('OK', 'PENDENTE') THEN
    RAISE EXCEPTION '%', v_resposta;
  END IF;
  RETURN v_resposta;
END $$;

-- Asks the service to confirm the pre-authorisation of the NF-e's sale before it is sent.
CREATE PROCEDURE pkg_supplier_pay.revalidarpreautorizacao(p_id_nota_fiscal numeric)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pkg_supplier_pay.conclui('revalidarpreautorizacao', p_id_nota_fiscal);
END $$;

-- Tells the service of the NF-e that invoiced the financed sale.
CREATE PROCEDURE pkg_supplier_pay.enviarfaturamento(p_id_nota_fiscal numeric)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pkg_supplier_pay.conclui('enviarfaturamento', p_id_nota_fiscal);
END $$;

-- Asks the service for the bank slips of the financed sale.
CREATE PROCEDURE pkg_supplier_pay.solicitarboletos(p_id_nota_fiscal numeric)
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pkg_supplier_pay.conclui('solicitarboletos', p_id_nota_fiscal);
END $$;

-- Tells the service of the NF-e's cancellation; once the service took it, the NF-e is
-- marked cancelled there (supplier_pay_data_cancelada) and is not sent again.
CREATE PROCEDURE pkg_supplier_pay.cancelarfaturamento(p_id_nota_fiscal numeric)
LANGUAGE plpgsql AS $$
BEGIN
  IF pkg_supplier_pay.conclui('cancelarfaturamento', p_id_nota_fiscal) = 'OK' THEN
    UPDATE zorva_nfe.nota_fiscal SET supplier_pay_data_cancelada = sysdate()
     WHERE id_nota_fiscal = p_id_nota_fiscal;
  END IF;
END $$;
