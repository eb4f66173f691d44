-- Schema zorva_fro: the fleet. Per company, the material group and family that make a
-- material a fuel (its purchases carry the quantity filled and the vehicle's odometer).
--
-- Also the columns the fleet adds to the registers it reads: the material's group and,
-- on the cost split of the stock items, the odometer reading and the fuel quantity
-- (added only where the tables do not carry them yet).

CREATE SCHEMA IF NOT EXISTS zorva_fro;

CREATE TABLE IF NOT EXISTS zorva_fro.parametro_empresa (
  codigo_empresa             numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  codigo_grupo_combustivel   numeric(6),
  codigo_familia_combustivel numeric(6)
);

ALTER TABLE zorva_mat.material
  ADD COLUMN IF NOT EXISTS codigo_grupo numeric(6);

ALTER TABLE zorva_mat.objeto_custo_item_entrada
  ADD COLUMN IF NOT EXISTS km_atual numeric(10),
  ADD COLUMN IF NOT EXISTS quantidade_combustivel numeric(15,4);
