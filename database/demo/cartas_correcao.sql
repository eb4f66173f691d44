-- Demo: the states' time zones, the letters' id sequence after the letters already
-- there, billing addresses for the addressee of the first authorised NF-e the company
-- issued itself, and two letters on that NF-e (the last never e-mailed); the first demo
-- user prints on a printer of the emission manager.
UPDATE zorva_mat.estado
   SET fuso_horario = CASE WHEN uf = 'AC' THEN '-05:00'
                           WHEN uf IN ('AM', 'RO', 'RR', 'MT', 'MS') THEN '-04:00'
                           ELSE '-03:00' END;

CREATE TEMPORARY TABLE demo_cce AS
SELECT n.id_nota_fiscal, n.data_autorizacao, f.id_entidade
  FROM zorva_nfe.nota_fiscal n
  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal
  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = e.codigo_fornecedor
 WHERE n.emitente = 0 AND n.situacao = 'A' AND f.id_entidade IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM zorva_nfe.nota_fiscal_cce c WHERE c.id_nota_fiscal = n.id_nota_fiscal)
 ORDER BY n.id_nota_fiscal
 LIMIT 1;

SELECT setval('zorva_nfe.sq_nota_fiscal_cce',
              greatest(1, (SELECT coalesce(max(id_nota_fiscal_cce), 0) FROM zorva_nfe.nota_fiscal_cce))::bigint);

INSERT INTO zorva_nfe.nota_fiscal_cce
  (id_nota_fiscal_cce, id_nota_fiscal, sequencial_evento, texto_correcao, numero_protocolo,
   data_registro_evento, xml, data_ultimo_email, usuario_ultimo_email, usuario)
SELECT nextval('zorva_nfe.sq_nota_fiscal_cce'), d.id_nota_fiscal, s.seq, s.texto,
       '9' || lpad((d.id_nota_fiscal * 10 + s.seq)::text, 14, '0'),
       coalesce(d.data_autorizacao, timestamp '2026-01-05 09:00') + make_interval(days => s.seq),
       NULL,
       CASE WHEN s.seq = 1 THEN coalesce(d.data_autorizacao, timestamp '2026-01-05 09:00') + interval '1 day 1 hour' END,
       CASE WHEN s.seq = 1 THEN 'JOAO' END,
       'JOAO'
  FROM demo_cce d
 CROSS JOIN (VALUES (1, 'Correção da descrição do item 1: caixa de papelão ondulado.'),
                    (2, 'Inclusão nos dados adicionais do número do pedido de compra 4512.')) s(seq, texto);

INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
SELECT nextval('zorva_ven.sq_entidade_email'), d.id_entidade, 'FA', a.email
  FROM demo_cce d
 CROSS JOIN (VALUES ('faturamento@fornecedor.com.br'), ('fiscal@fornecedor.com.br')) a(email)
ON CONFLICT DO NOTHING;
DROP TABLE demo_cce;

INSERT INTO zorva.usuario_preferencias (id_entidade, utiliza_impressao_edoc, impressora)
SELECT f.id_entidade, 1, 'Expedicao'
  FROM zorva_rh.funcionario f
 WHERE f.id_entidade IS NOT NULL
 ORDER BY f.codigo_funcionario
 LIMIT 1
ON CONFLICT DO NOTHING;
