-- Demo users: employees, rights per window and company permissions.
--   ZORVA  the product's user: every company, every right.
--   JOAO   may not change or delete invoices (TF_NOTASENTRADA: the list, its header
--          editor, which follows the list's rights, and the database); companies 1, 2, 12.
--   MARIA  companies 1 and 2 only (12 is not permitted).
--   ANA    companies 1, 2, 12; may not invoice CT-e; sees only payable titles she created;
--          may neither change nor delete the lines of an invoice's cost distribution
--          (both need permite_excluir_distrib_fin).

INSERT INTO zorva_rh.funcionario
  (codigo_funcionario, nome, username, id_entidade, cte_permitir_faturar, visualizar_titulo_pagar,
   permite_excluir_ocorrencia, permite_excluir_distrib_fin, alterar_distribuicao)
VALUES
  (1, 'João Batista Ferreira', 'JOAO', 1, 1, 1, 1, 1, 1),
  (2, 'Maria Aparecida Souza', 'MARIA', 2, 1, 1, 0, 1, 1),
  (3, 'Ana Carolina Lima', 'ANA', 3, 0, 0, 1, 0, 1);

INSERT INTO zorva.usuario_form_direito (usuario, form, no_insert, no_update, no_delete) VALUES
  ('JOAO', 'TF_NOTASENTRADA', 0, 1, 1),
  ('MARIA', 'TF_NOTASENTRADA', 0, 0, 0);

INSERT INTO zorva.usuario_empresa (usuario, codigo_empresa, permitido) VALUES
  ('JOAO', 1, 1), ('JOAO', 2, 1), ('JOAO', 12, 1),
  ('MARIA', 1, 1), ('MARIA', 2, 1), ('MARIA', 12, 0),
  ('ANA', 1, 1), ('ANA', 2, 1), ('ANA', 12, 1);
