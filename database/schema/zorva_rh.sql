-- Schema zorva_rh: employees, the users' finer rights live on their employee row.

CREATE SCHEMA zorva_rh;

-- username is the database user in upper case (compared with zorva.usuario()).
-- Permission columns: 1 allows, 0 refuses; what a null means is each caller's rule.
CREATE TABLE zorva_rh.funcionario (
  codigo_funcionario          numeric(10) PRIMARY KEY,
  nome                        text NOT NULL,
  username                    text UNIQUE CHECK (username = upper(username)),
  id_entidade                 numeric(10) REFERENCES zorva_ven.entidade,
  cte_permitir_faturar        numeric(1),
  visualizar_titulo_pagar     numeric(1),
  permite_excluir_ocorrencia  numeric(1),
  permite_excluir_distrib_fin numeric(1),
  alterar_distribuicao        numeric(1),
  alterar_valor_nota          numeric(1)    -- may change the totals of invoices of origin F, E and D
);
