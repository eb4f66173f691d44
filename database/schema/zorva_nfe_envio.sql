-- The NF-e sends: the batch numbers the document manager gives its sends, and the
-- recipient's cancellation XML the manager returns for a cancelled NF-e.
CREATE SEQUENCE IF NOT EXISTS zorva_nfe.sq_numero_lote;

ALTER TABLE zorva_nfe.nota_fiscal ADD COLUMN IF NOT EXISTS xml_cancelamento text;

-- The parties of an NF-e the company issues for an incoming invoice, for its e-mail: the
-- addressee's entity (the supplier's, or the customer's for a customer's invoice) and
-- the carrier's; null when the invoice names none.
CREATE FUNCTION zorva_nfe.entidade_destinatario(p_id_nota_fiscal numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(f.id_entidade, c.id_entidade)
    FROM zorva_mat.nota_entrada e
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = e.codigo_fornecedor
    LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = e.codigo_cliente
   WHERE e.id_nota_fiscal = p_id_nota_fiscal
   ORDER BY e.sequencial_nota_entrada
   LIMIT 1
$$;

CREATE FUNCTION zorva_nfe.entidade_transportadora(p_id_nota_fiscal numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT t.id_entidade
    FROM zorva_mat.nota_entrada e
    JOIN zorva_ven.transportadora t ON t.sequencial_transportadora = e.sequencial_transportadora
   WHERE e.id_nota_fiscal = p_id_nota_fiscal
   ORDER BY e.sequencial_nota_entrada
   LIMIT 1
$$;

-- The movement type that reverses (as an exit) an incoming invoice of the category when
-- its NF-e is cancelled; an entry NF-e whose category does not update the stock needs one
-- before it is sent.
ALTER TABLE zorva_mat.categoria_nota_entrada
  ADD COLUMN IF NOT EXISTS tipo_movimentacao_cancelamento numeric(10);
