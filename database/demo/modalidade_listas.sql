-- Demo lists of the banks whose launch forms come from a list: Banrisul (41), Safra (422),
-- Sofisa (637) and SICOOB (756). The launch forms are those of FEBRABAN's CNAB 240 that
-- each bank's tab handles (Safra's letter codes are its own); the purposes are FEBRABAN's
-- service types, service-type complements and the TED purposes of the payment system.

INSERT INTO zorva_fin.modalidade_pagamento_banco
  (codigo_banco, modalidade_pagamento, descricao_modalidade, tipo, enviar_observacao)
SELECT b.codigo_banco, f.codigo, f.descricao, f.tipo, f.observacao
  FROM (VALUES
        ('01', 'Crédito em Conta Corrente', 'C', 1, '41 637 756'),
        ('03', 'DOC/TED', 'C', 1, '41 637 756'),
        ('04', 'Cartão Salário', 'C', 0, '637'),
        ('05', 'Crédito em Conta Poupança', 'C', 1, '41 637 756'),
        ('10', 'OP à Disposição', 'C', 1, '41'),
        ('11', 'Pagamento de Contas e Tributos com Código de Barras', 'A', 0, '41 637 756'),
        ('16', 'Tributo - DARF Normal', 'T', 0, '41 637 756'),
        ('17', 'Tributo - GPS (Guia da Previdência Social)', 'T', 0, '41 637 756'),
        ('18', 'Tributo - DARF Simples', 'T', 0, '41 637 756'),
        ('19', 'Tributo - IPTU/Prefeituras', 'T', 0, '637'),
        ('20', 'Pagamento com Autenticação', 'B', 1, '41'),
        ('21', 'Tributo - DARJ', 'T', 0, '637'),
        ('22', 'Tributo - GARE-SP ICMS', 'T', 0, '637'),
        ('23', 'Tributo - GARE-SP DR', 'T', 0, '637'),
        ('24', 'Tributo - GARE-SP ITCMD', 'T', 0, '637'),
        ('25', 'Tributo - IPVA', 'T', 0, '637'),
        ('26', 'Tributo - Licenciamento', 'T', 0, '637'),
        ('27', 'Tributo - DPVAT', 'T', 0, '637'),
        ('30', 'Liquidação de Títulos do Próprio Banco', 'B', 0, '41 637 756'),
        ('31', 'Pagamento de Títulos de Outros Bancos', 'B', 0, '41 637 756'),
        ('41', 'TED - Outra Titularidade', 'C', 1, '41 637 756'),
        ('43', 'TED - Mesma Titularidade', 'C', 1, '41 637 756'),
        ('44', 'TED para Transferência de Conta Investimento', 'C', 1, '637'),
        ('45', 'Transferências via PIX', 'P', 0, '41 637'),
        ('47', 'PIX QR-Code', 'P', 0, '637'),
        ('50', 'Débito em Conta Corrente', 'C', 0, '637'),
        ('70', 'Extrato para Gestão de Caixa', 'C', 0, '637'),
        ('CC', 'Crédito em Conta Corrente', 'C', 1, '422'),
        ('DOC', 'DOC', 'C', 1, '422'),
        ('TED', 'TED', 'C', 1, '422'),
        ('CHQ', 'Cheque Administrativo', 'C', 0, '422'),
        ('COB', 'Liquidação de Cobrança Safra', 'B', 0, '422'),
        ('CAB', 'Liquidação de Cobrança de Outros Bancos', 'B', 0, '422'))
       AS f(codigo, descricao, tipo, observacao, bancos)
  JOIN zorva_fin.banco b ON b.codigo_banco::text = ANY (string_to_array(f.bancos, ' '));

-- The same three lists for the four banks.
INSERT INTO zorva_fin.lista_pagamento_banco (lista, codigo_banco, codigo, descricao)
SELECT l.lista, b.codigo_banco, l.codigo, l.descricao
  FROM (VALUES
        -- service types, as the launch forms write them ("3": slips and taxes)
        ('DOC', '01', 'Crédito em Conta'),
        ('DOC', '3', 'Pagamento de Títulos e Tributos'),
        ('DOC', '20', 'Pagamento a Fornecedores'),
        ('DOC', '22', 'Pagamento de Contas, Tributos e Impostos'),
        ('DOC', '30', 'Pagamento de Salários'),
        ('DOC', '98', 'Pagamentos Diversos'),
        -- service-type complements
        ('CTS', '01', 'Crédito em Conta Corrente'),
        ('CTS', '02', 'Pagamento de Aluguel/Condomínio'),
        ('CTS', '03', 'Pagamento de Duplicata/Títulos'),
        ('CTS', '04', 'Pagamento de Dividendos'),
        ('CTS', '05', 'Pagamento de Mensalidade Escolar'),
        ('CTS', '06', 'Pagamento de Salários'),
        ('CTS', '07', 'Pagamento a Fornecedores/Honorários'),
        ('CTS', '08', 'Operações de Câmbio/Fundos/Bolsa de Valores'),
        ('CTS', '09', 'Repasse de Arrecadação/Pagamento de Tributos'),
        ('CTS', '10', 'Transferência Internacional em Real'),
        ('CTS', '11', 'DOC para Poupança'),
        ('CTS', '12', 'DOC para Depósito Judicial'),
        ('CTS', '13', 'Outros'),
        -- TED purposes
        ('TED', '1', 'Pagamento de Impostos, Tributos e Taxas'),
        ('TED', '2', 'Pagamento a Concessionárias de Serviço Público'),
        ('TED', '3', 'Pagamento de Dividendos'),
        ('TED', '4', 'Pagamento de Salários'),
        ('TED', '5', 'Pagamento de Fornecedores'),
        ('TED', '6', 'Pagamento de Honorários'),
        ('TED', '7', 'Pagamento de Aluguéis e Taxas de Condomínio'),
        ('TED', '8', 'Pagamento de Duplicatas e Títulos'),
        ('TED', '9', 'Pagamento de Mensalidade Escolar'),
        ('TED', '10', 'Crédito em Conta'),
        ('TED', '100', 'Depósito Judicial'),
        ('TED', '101', 'Pensão Alimentícia'),
        ('TED', '99999', 'Outros'))
       AS l(lista, codigo, descricao)
 CROSS JOIN zorva_fin.banco b
 WHERE b.codigo_banco IN (41, 422, 637, 756);
