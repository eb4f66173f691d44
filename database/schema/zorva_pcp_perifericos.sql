-- Peripheral settings per company and workstation (scales, bar-code readers), kept by
-- the production module; this module only reads the bar-code reader's columns.
CREATE SCHEMA IF NOT EXISTS zorva_pcp;

CREATE TABLE IF NOT EXISTS zorva_pcp.parametro_balanca (
  codigo_empresa        numeric(4)  NOT NULL REFERENCES zorva_fis.empresa,
  estacao               varchar(15) NOT NULL,
  porta_leitor          varchar(60),
  bits_segundos_leitor  numeric(6),
  bits_dados_leitor     numeric(1),
  bits_parada_leitor    numeric(2, 1),
  paridade_leitor       varchar(10),
  controle_fluxo_leitor varchar(10),
  PRIMARY KEY (codigo_empresa, estacao)
);
COMMENT ON TABLE zorva_pcp.parametro_balanca IS
  'Peripherals of a workstation (estacao: the workstation name in upper case, as the module '
  'names it). The bar-code reader: porta_leitor (COMn, a device path or a name under /dev), '
  'bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor (1, 1.5 or 2), paridade_leitor '
  '(Nenhum, Par, Ímpar, Marca; anything else is space), controle_fluxo_leitor (Nenhum, '
  'Hardware, Software). No row: the reader is off.';
