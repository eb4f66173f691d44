-- The demo's cargo insurance: insurer 1 takes registrations by web service (the fake
-- insurer of the demo, at the address of the setting ZORVA_SEGURO_ATM_URL), insurer 2 on
-- paper only. CT-e 901, 902 and 903 are insured by company 1 as their issuer with insurer
-- 1, not yet registered; 906 with insurer 2. The trip orders of 901 and 902 and the
-- manifest 951 that carries 902 name the same policy.

INSERT INTO zorva_fis.seguradora (id_seguradora, nome, cnpj, utiliza_web_service, codigo_atm,
                                  usuario_web_service, senha_web_service,
                                  bo_enviar_averbacao_pendente, numero_dia_envio) VALUES
  (1, 'Cerrado Seguros S.A.', '33444555000172', 1, '10427', 'serraazul.averba', 'demo-atm-2026', 1, 30),
  (2, 'Planalto Seguradora Ltda.', '22333444000160', 0, NULL, NULL, NULL, 0, NULL);

INSERT INTO zorva_fis.cte_seguro (id_cte_seguro, id_cte, responsavel_seguro, nome_seguradora,
                                  numero_apolice, valor_carga, id_seguradora, situacao_averbacao)
SELECT 9000 + c.id_cte, c.id_cte, 4,
       CASE WHEN c.id_cte = 906 THEN 'Planalto Seguradora Ltda.' ELSE 'Cerrado Seguros S.A.' END,
       CASE WHEN c.id_cte = 906 THEN 'PL-2026-0088' ELSE 'RCTR-C 0104271' END,
       c.valor_total_carga, CASE WHEN c.id_cte = 906 THEN 2 ELSE 1 END, 'P'
  FROM zorva_fis.cte c
 WHERE c.id_cte IN (901, 902, 903, 906);
SELECT setval('zorva_fis.sq_cte_seguro', 10000);

INSERT INTO zorva_fis.cte_viagem_pedido_seguro (id_cte_viagem_pedido, id_seguradora, numero_apolice)
SELECT vp.id_cte_viagem_pedido, 1, 'RCTR-C 0104271'
  FROM zorva_fis.cte_viagem_pedido vp
 WHERE vp.id_cte IN (901, 902);

INSERT INTO zorva_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel,
                                   id_seguradora, nome_seguradora, cnpj_seguradora, numero_apolice)
VALUES (9511, 951, 4, '23456789000195', 1, 'Cerrado Seguros S.A.', '33444555000172', 'RCTR-C 0104271');
SELECT setval('zorva_fis.sq_mdfe_seguro', 10000);

-- The freight letter of 901 (trip 1, subcontracted to Transportes Cerrado) with its
-- contract values, and the trip's two fuelling orders at the road's stations; JOAO may
-- reprint letters as clean copies.
UPDATE zorva_fis.cte_viagem_pedido
   SET total_subcontratacao = 3800.00, valor_seguro = 45.60, valor_pedagio = 120.00,
       valor_inss = 83.60, valor_sistsenat = 9.50, valor_irrf = 0
 WHERE id_cte_viagem = 1 AND id_cte = 901;
UPDATE zorva_fis.cte_carta_frete
   SET subcontratado_adiantamento = 1500.00, valor_combinado = 3800.00,
       quantidade_entregue = 32000, percentual_tolerancia = 0.25, tipo_tolerancia = 'P',
       outros_descontos = 0
 WHERE id_cte_carta_frete = 1;
UPDATE zorva_fis.cte_viagem_abastecimento a
   SET numero_ordem = 7000 + a.id_cte_viagem_abastecimento,
       fornecedor = CASE a.id_cte_viagem_abastecimento WHEN 1 THEN 'Posto Trevo BR-153 Ltda.'
                                                       ELSE 'Auto Posto Rio Claro Ltda.' END,
       fornecedor_cnpj = CASE a.id_cte_viagem_abastecimento WHEN 1 THEN '11444777000161'
                                                            ELSE '22555888000172' END,
       placa = 'GOX4F21', combustivel = 'ÓLEO DIESEL S10',
       completar_tanque = CASE a.id_cte_viagem_abastecimento WHEN 2 THEN 1 ELSE 0 END,
       responsavel = 'MARIA', data_ordem = DATE '2026-03-09';
INSERT INTO zorva_fis.parametros_usuario_2via (usuario) VALUES ('JOAO');

-- The authorised XML of 901 as the emission manager returned it, which its insurance
-- registration sends.
UPDATE zorva_fis.cte
   SET arquivo_cte = '<cteProc xmlns="http://www.portalfiscal.inf.br/cte" versao="4.00"><CTe><infCte Id="CTe52261223456789000195570010000001011100001010" versao="4.00"/></CTe><protCTe versao="4.00"><infProt><chCTe>52261223456789000195570010000001011100001010</chCTe><nProt>152260000012345</nProt><cStat>100</cStat></infProt></protCTe></cteProc>'
 WHERE id_cte = 901;
