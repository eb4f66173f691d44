-- What the Ravex REST trip provider reads of the orders, customers, products, fleet,
-- manifests and invoices: the customer's type, e-mail and contact; the order's value and
-- remarks; the product's gross weight, price and unit as the agricultural agency writes
-- it; the fleet type's capacities and the vehicle's asset number and tare; the
-- manifest's departure and final distance; the volumes of the outgoing invoices and of
-- the NF-e items; which outgoing invoice a return undoes; and the entity's telephone.

ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS sequencial_tipo_cliente numeric(10) REFERENCES zorva_fin.tipo_cliente,
  ADD COLUMN IF NOT EXISTS e_mail                  text,
  ADD COLUMN IF NOT EXISTS contato                 text;

ALTER TABLE zorva_ven.pedido
  ADD COLUMN IF NOT EXISTS valor      numeric(15,2),
  ADD COLUMN IF NOT EXISTS observacao text;

ALTER TABLE zorva_ven.produto
  ADD COLUMN IF NOT EXISTS peso_bruto           numeric(15,4),
  ADD COLUMN IF NOT EXISTS preco_venda          numeric(15,4),
  ADD COLUMN IF NOT EXISTS unidade_medida_indea text;

-- Capacities of a fleet type in cubic metres and in kilograms.
ALTER TABLE zorva_fro.tipo_frota
  ADD COLUMN IF NOT EXISTS capacidade_m3 numeric(15,3),
  ADD COLUMN IF NOT EXISTS capacidade_kg numeric(15,3);

ALTER TABLE zorva_fro.equipamento
  ADD COLUMN IF NOT EXISTS numero_patrimonio text,
  ADD COLUMN IF NOT EXISTS tara_kg           numeric(15,3);

-- The fleet's equipment as the fleet lists read it.
CREATE OR REPLACE VIEW zorva_fro.v_equipamento AS
SELECT e.codigo AS codigo_equipamento, e.descricao, e.placa AS numero_placa,
       e.numero_patrimonio, e.tara_kg, e.tipo_rodado, e.codigo_tipo_frota AS codigo_tipo,
       e.codigo_proprietario, e.id_integracao_ravex
  FROM zorva_fro.equipamento e;

ALTER TABLE zorva_ven.romaneio
  ADD COLUMN IF NOT EXISTS data_saida timestamp,
  ADD COLUMN IF NOT EXISTS km_final   numeric(15,3);

ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS quantidade_volumes numeric(15,3);
ALTER TABLE zorva_nfe.item_nota
  ADD COLUMN IF NOT EXISTS quantidade_volumes numeric(15,3);

-- The outgoing invoice a return undoes (none for a return to a supplier).
ALTER TABLE zorva_mat.nota_devolucao
  ADD COLUMN IF NOT EXISTS sequencial_nota_saida numeric(10);

-- The entity's telephone as registered (with its punctuation).
CREATE SCHEMA IF NOT EXISTS pkg_entidade;
CREATE OR REPLACE FUNCTION pkg_entidade.telefone_entidade(p_id_entidade numeric)
RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT e.fone FROM zorva_ven.entidade e WHERE e.id_entidade = p_id_entidade);
END
$$;
