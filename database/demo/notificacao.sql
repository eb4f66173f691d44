-- Demo notification processes, a template per process and e-mail addresses of the
-- demo entities (financial and purchasing ones, and the employees' own).

-- the demo entities get codes as the customer register would give them
UPDATE zorva_ven.entidade SET codigo_entidade = 1000 + id_entidade
 WHERE id_entidade IN (1, 2, 3, 4) AND codigo_entidade IS NULL;

INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, remetente_default) VALUES
  (1, 'Envio de boletos', 'financeiro@demonstracao.com.br'),
  (2, 'Compras', 'compras@demonstracao.com.br');

INSERT INTO zorva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem) VALUES
  (1, 1, 'Boleto - <EMPRESA_RAZAO_SOCIAL>',
   'Prezado cliente <CLIENTE_RAZAO_SOCIAL>, segue em anexo o boleto: <LISTA_ANEXO>.'),
  (2, 2, 'Pedido de compra',
   'Prezado fornecedor, segue em anexo o pedido de compra: <LISTA_ANEXO>.');

INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) VALUES
  (1, 1, 'PE', 'joao.ferreira@demonstracao.com.br'),
  (2, 2, 'PE', 'maria.souza@demonstracao.com.br'),
  (3, 3, 'PE', 'ana.lima@demonstracao.com.br'),
  (4, 4, 'FI', 'financeiro@boaviagem.com.br'),
  (5, 4, 'CP', 'compras@boaviagem.com.br'),
  (6, 4, 'CO', 'comercial@boaviagem.com.br');
SELECT setval('zorva_ven.sq_entidade_email', 6);
