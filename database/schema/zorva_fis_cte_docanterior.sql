-- The previous documents of a trip order: a redispatch or subcontracting trip names, on
-- the order that carries the CT-e, the CT-e of the earlier carrier (by key) and the role
-- of their issuer (emissor_doc_anterior_papel: 0 sender, 1 dispatcher, 2 receiver,
-- 3 addressee, 4 taker; null: the issuer is the entity whose CNPJ the key carries). A
-- CT-e on a trip order takes its previous documents from the order; a CT-e without one
-- keeps its own (zorva_fis.cte_docanterior).
ALTER TABLE zorva_fis.cte_viagem_pedido
  ADD COLUMN IF NOT EXISTS emissor_doc_anterior_papel numeric(1)
                           CHECK (emissor_doc_anterior_papel BETWEEN 0 AND 4);

CREATE SEQUENCE IF NOT EXISTS zorva_fis.sq_viagem_pedido_docanterior;
CREATE TABLE IF NOT EXISTS zorva_fis.viagem_pedido_docanterior (
  id_viagem_pedido_docanterior numeric(10) PRIMARY KEY
                               DEFAULT nextval('zorva_fis.sq_viagem_pedido_docanterior'),
  id_cte_viagem_pedido         numeric(10) NOT NULL
                               REFERENCES zorva_fis.cte_viagem_pedido (id_cte_viagem_pedido)
                               ON DELETE CASCADE,
  chave_acesso                 varchar(44) NOT NULL
);
CREATE INDEX IF NOT EXISTS viagem_pedido_docanterior_pedido
  ON zorva_fis.viagem_pedido_docanterior (id_cte_viagem_pedido);

-- The state registration and state of an entity: the issuer of a previous document
-- without a role is named by them.
ALTER TABLE zorva_ven.entidade
  ADD COLUMN IF NOT EXISTS rg_inscricao text,
  ADD COLUMN IF NOT EXISTS uf           varchar(2);

-- The text of a CT-e looks its trip orders and previous documents up by the CT-e.
CREATE INDEX IF NOT EXISTS cte_viagem_pedido_cte ON zorva_fis.cte_viagem_pedido (id_cte);
CREATE INDEX IF NOT EXISTS cte_docanterior_cte ON zorva_fis.cte_docanterior (id_cte);
