-- The routines the box transfer calls after moving boxes between order items. They
-- never commit.
CREATE SCHEMA pkg_item_pedido_lote;

-- Recomputes what an order item's boxes add up to: the shipped quantity (each box's
-- quantity, 1 when it has none) and weight; an item without boxes ships nothing.
CREATE FUNCTION pkg_item_pedido_lote.atualiza_item_pedido(p_sequencial_item_pedido numeric)
RETURNS void LANGUAGE sql AS $$
  UPDATE zorva_ven.item_pedido i
     SET quantidade_expedido = coalesce(t.quantidade, 0),
         quantidade_peso     = coalesce(t.peso, 0)
    FROM (SELECT sum(coalesce(l.quantidade, 1)) AS quantidade, sum(l.peso) AS peso
            FROM zorva_ven.item_pedido_lote l
           WHERE l.sequencial_item_pedido = p_sequencial_item_pedido) t
   WHERE i.sequencial_item_pedido = p_sequencial_item_pedido;
$$;

-- After a box moved to another item of the same database: the item it now belongs to
-- adds it up again (the item it left is recomputed by the caller's after-move step).
CREATE FUNCTION pkg_item_pedido_lote.atualiza_consist_item_recepcao(p_id_item_pedido_lote numeric)
RETURNS void LANGUAGE sql AS $$
  SELECT pkg_item_pedido_lote.atualiza_item_pedido(l.sequencial_item_pedido)
    FROM zorva_ven.item_pedido_lote l
   WHERE l.id_item_pedido_lote = p_id_item_pedido_lote;
$$;
