-- What a manifest's trip document reads of its places, invoices and vehicle: the
-- customers' addresses and coordinates, the delivery places of the orders, the order in
-- which the orders are loaded, the states and values of the outgoing invoices, the
-- vehicle plate's state, and the manifest's cancellation ('C').

ALTER TABLE zorva_ven.romaneio
  ADD COLUMN IF NOT EXISTS situacao varchar(1);

-- The outgoing invoice's state of origin and of destination, and its total value.
ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS uf          varchar(2),
  ADD COLUMN IF NOT EXISTS uf_dest     varchar(2),
  ADD COLUMN IF NOT EXISTS valor_total numeric(15,2);

ALTER TABLE zorva_fro.equipamento
  ADD COLUMN IF NOT EXISTS uf_placa varchar(2);

-- The customer's address and its coordinates (decimal degrees, as text).
ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS endereco       text,
  ADD COLUMN IF NOT EXISTS numero         text,
  ADD COLUMN IF NOT EXISTS bairro         text,
  ADD COLUMN IF NOT EXISTS cep            varchar(9),
  ADD COLUMN IF NOT EXISTS refe_latitude  text,
  ADD COLUMN IF NOT EXISTS refe_longitude text;

-- Other places where a customer receives goods.
CREATE TABLE IF NOT EXISTS zorva_fin.local_entrega (
  sequencial_local_entrega numeric(10) PRIMARY KEY,
  codigo_cliente           numeric(10) NOT NULL REFERENCES zorva_fin.cliente ON DELETE CASCADE,
  endereco                 text,
  numero                   text,
  bairro                   text,
  cep                      varchar(9),
  codigo_cidade            numeric(10) REFERENCES zorva_fin.cidade,
  uf                       varchar(2),
  latitude                 text,
  longitude                text
);

-- The order's delivery place, the customer the goods go to when another than the
-- buyer, and its place in the loading of the manifest (loaded first, delivered last).
ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_cliente_remessa   numeric(10) REFERENCES zorva_fin.cliente,
  ADD COLUMN IF NOT EXISTS sequencial_local_entrega numeric(10) REFERENCES zorva_fin.local_entrega,
  ADD COLUMN IF NOT EXISTS ordem_carregamento       numeric(5);
