-- Demo fleet parameters: at company 1 the materials of group 1 and family 3
-- (fuels and lubricants) are fuels; the diesel (105) is one, so its cost split shows the
-- quantity filled and the odometer.
UPDATE zorva_mat.material SET codigo_grupo = 1 WHERE codigo_material = 105;
INSERT INTO zorva_fro.parametro_empresa (codigo_empresa, codigo_grupo_combustivel, codigo_familia_combustivel)
VALUES (1, 1, 3);
