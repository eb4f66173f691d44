-- What the load page of the document manager and its cancellation dialog read of the
-- sales side: the carrier and shipping of a load, the sales orders on it with their
-- items and the boxes shipped for them, the product groups and compositions that keep
-- a shipment from moving by itself, the physical receptions of returned goods, and the
-- customers in the meat-traceability service.

-- A carrier whose trucks travel under a trip-monitoring system (1; null reads as 0).
ALTER TABLE zorva_ven.transportadora
  ADD COLUMN IF NOT EXISTS utiliza_sistema_monitoramento numeric(1);

-- The load's carrier, and whether the load has left the company (expedido 1).
ALTER TABLE zorva_ven.romaneio
  ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric(10)
                           REFERENCES zorva_ven.transportadora,
  ADD COLUMN IF NOT EXISTS expedido                  numeric(1) NOT NULL DEFAULT 0
                           CHECK (expedido IN (0, 1));

-- A customer whose purchases are reported to the traceability service (1).
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS ativo_safe_trace numeric(1);

-- A sales order's situation ('D' in typing, 'A' approved, 'C' cancelled; an invoiced
-- order has its billing date) and the load it travels on.
ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS situacao            varchar(1) NOT NULL DEFAULT 'A'
                           CHECK (situacao IN ('D', 'A', 'C')),
  ADD COLUMN IF NOT EXISTS data_emissao        date,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric(10) REFERENCES zorva_ven.romaneio;
CREATE INDEX IF NOT EXISTS pedido_romaneio ON zorva_ven.pedido (sequencial_romaneio);

-- A product shipped only as part of a composition built on the load (1), and a material
-- that is a virtual composition of others (1).
ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS romaneio_composicao numeric(1);
ALTER TABLE zorva_mat.material
  ADD COLUMN IF NOT EXISTS composicao_virtual numeric(1);

-- 1 when the material is a virtual composition, else 0 (also for an unknown material).
CREATE OR REPLACE FUNCTION zorva_mat.composicao_virtual(p_codigo_material numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT m.composicao_virtual FROM zorva_mat.material m
                    WHERE m.codigo_material = p_codigo_material), 0)
$$;

-- The items of a sales order; modo_embarque 'L' when its boxes are shipped by reading
-- their labels with the reader (they then move between orders box by box), 'M' when
-- they are loaded by hand.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_item_pedido;
CREATE TABLE IF NOT EXISTS zorva_ven.item_pedido (
  sequencial_item_pedido numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_item_pedido'),
  sequencial_pedido      numeric(10) NOT NULL REFERENCES zorva_ven.pedido ON DELETE CASCADE,
  sequencial_produto     numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  quantidade             numeric(15,4) NOT NULL DEFAULT 0,
  modo_embarque          varchar(1) NOT NULL DEFAULT 'M' CHECK (modo_embarque IN ('L', 'M'))
);
CREATE INDEX IF NOT EXISTS item_pedido_pedido ON zorva_ven.item_pedido (sequencial_pedido);

-- The boxes (batches) read for an order item when it was shipped.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_item_pedido_lote;
CREATE TABLE IF NOT EXISTS zorva_ven.item_pedido_lote (
  id_item_pedido_lote    numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_item_pedido_lote'),
  sequencial_item_pedido numeric(10) NOT NULL REFERENCES zorva_ven.item_pedido ON DELETE CASCADE,
  codigo_caixa           text NOT NULL,
  peso                   numeric(15,3)
);
CREATE INDEX IF NOT EXISTS item_pedido_lote_item ON zorva_ven.item_pedido_lote (sequencial_item_pedido);

-- Product groups: a product and the product that may take its place in a shipment.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_grupo_produto_item;
CREATE TABLE IF NOT EXISTS zorva_ven.grupo_produto_item (
  id_grupo_produto_item         numeric(10) PRIMARY KEY
                                DEFAULT nextval('zorva_ven.seq_grupo_produto_item'),
  descricao_grupo               text NOT NULL,
  sequencial_produto            numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  sequencial_produto_substituto numeric(10) REFERENCES zorva_ven.produto
);

-- Physical receptions of goods that come back for an exit invoice (sequencial_nota):
-- tipo_recepcao 'N' a normal reception typed at the dock, 'A' an automatic one; a
-- reception is closed when it has its closing date.
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_recepcao_produto;
CREATE TABLE IF NOT EXISTS zorva_ven.recepcao_produto (
  id_recepcao_produto numeric(10) PRIMARY KEY DEFAULT nextval('zorva_ven.seq_recepcao_produto'),
  codigo_empresa      numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  sequencial_nota     numeric(10) NOT NULL REFERENCES zorva_mat.nota_saida ON DELETE CASCADE,
  tipo_recepcao       varchar(1) NOT NULL DEFAULT 'N' CHECK (tipo_recepcao IN ('N', 'A')),
  data_recepcao       timestamp NOT NULL DEFAULT sysdate(),
  data_encerramento   timestamp
);
CREATE INDEX IF NOT EXISTS recepcao_produto_nota ON zorva_ven.recepcao_produto (sequencial_nota);
CREATE SEQUENCE IF NOT EXISTS zorva_ven.seq_item_recepcao_produto;
CREATE TABLE IF NOT EXISTS zorva_ven.item_recepcao_produto (
  id_item_recepcao_produto numeric(10) PRIMARY KEY
                           DEFAULT nextval('zorva_ven.seq_item_recepcao_produto'),
  id_recepcao_produto      numeric(10) NOT NULL REFERENCES zorva_ven.recepcao_produto
                           ON DELETE CASCADE,
  sequencial_produto       numeric(10) NOT NULL REFERENCES zorva_ven.produto,
  quantidade               numeric(15,4) NOT NULL DEFAULT 0
);

-- What a cancelled exit invoice left behind: the sale withdrawn ('D', with the reception
-- of the returned goods) or invoiced again ('N', to the destination order when its
-- boxes moved to another order).
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS motivo_cancelamento       varchar(1)
                           CHECK (motivo_cancelamento IN ('D', 'N')),
  ADD COLUMN IF NOT EXISTS id_recepcao_produto       numeric(10),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_destino numeric(10);
