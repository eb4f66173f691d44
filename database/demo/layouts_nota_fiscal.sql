-- Demo: the layouts of the pre-printed invoices of company 12, which prints its
-- invoices on 18 x 18 cm forms instead of issuing NF-e. The general form serves every
-- incoming-invoice category but the customer returns, which print on a form of their
-- own whose items go on as many forms as they need. Sales-order categories get the
-- general form too.
INSERT INTO zorva_fis.layout_nota_fiscal (id_layout_nota_fiscal, descricao, layout)
VALUES
(1, 'Formulário Nota Fiscal 18x18', $json$
{
  "versao": 1,
  "pagina": {"largura": 180, "altura": 180},
  "fonte": {"familia": "DejaVu Sans", "tamanho": 8},
  "campos": [
    {"campo": "RBpp_NotaFiscal.ENTRADA", "x": 118, "y": 14, "largura": 5, "altura": 5, "alinhamento": "centro"},
    {"campo": "RBpp_NotaFiscal.SAIDA", "x": 132, "y": 14, "largura": 5, "altura": 5, "alinhamento": "centro"},
    {"campo": "RBpp_NotaFiscal.NUMERO_DOCUMENTO", "x": 148, "y": 8, "largura": 27, "altura": 6, "alinhamento": "direita", "formato": "000000", "fonte": {"tamanho": 11, "negrito": true}},
    {"campo": "RBpp_NotaFiscal.NATUREZA_OPERACAO", "x": 5, "y": 30, "largura": 100, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DATA_EMISSAO", "x": 145, "y": 30, "largura": 30, "altura": 5, "formato": "dd/mm/yyyy"},
    {"campo": "RBpp_NotaFiscal.NOME_DEST", "x": 5, "y": 40, "largura": 110, "altura": 5},
    {"campo": "RBpp_NotaFiscal.CNPJ_DESTINATARIO", "x": 120, "y": 40, "largura": 55, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_ENDERECO", "x": 5, "y": 46, "largura": 90, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_BAIRRO", "x": 98, "y": 46, "largura": 45, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_CEP", "x": 145, "y": 46, "largura": 30, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_MUNICIPIO", "x": 5, "y": 52, "largura": 70, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_UF", "x": 78, "y": 52, "largura": 10, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_INSCRICAO_ESTADUAL", "x": 120, "y": 52, "largura": 55, "altura": 5},
    {"campo": "RBpp_NotaFiscal.VALOR_PRODUTOS", "x": 140, "y": 132, "largura": 35, "altura": 5, "alinhamento": "direita", "formato": "#,0.00"},
    {"campo": "RBpp_NotaFiscal.VALOR_TOTAL", "x": 140, "y": 138, "largura": 35, "altura": 5, "alinhamento": "direita", "formato": "#,0.00", "fonte": {"negrito": true}},
    {"campo": "RBpp_NotaFiscal.TRANSP_NOME", "x": 5, "y": 146, "largura": 80, "altura": 5},
    {"campo": "RBpp_NotaFiscal.PLACA_VEICULO", "x": 90, "y": 146, "largura": 25, "altura": 5},
    {"campo": "RBpp_NotaFiscal.PESO_BRUTO", "x": 140, "y": 146, "largura": 35, "altura": 5, "alinhamento": "direita", "formato": "#,0.000"},
    {"campo": "RBpp_NotaFiscal.CONDICAO_PAGAMENTO", "x": 5, "y": 154, "largura": 170, "altura": 5},
    {"campo": "RBpp_NotaFiscal.INFORMACOES_COMPLEMENTARES", "x": 5, "y": 160, "largura": 120, "altura": 15, "quebraLinha": true}
  ],
  "itens": {
    "topo": 64, "alturaLinha": 4.5, "linhas": 14, "continua": false,
    "campos": [
      {"campo": "RBpp_ItemNota.CODIGO_PRODUTO", "x": 5, "y": 0, "largura": 20, "altura": 4.5},
      {"campo": "RBpp_ItemNota.DESCRICAO", "x": 26, "y": 0, "largura": 70, "altura": 4.5},
      {"campo": "RBpp_ItemNota.UNIDADE", "x": 97, "y": 0, "largura": 10, "altura": 4.5},
      {"campo": "RBpp_ItemNota.QUANTIDADE", "x": 108, "y": 0, "largura": 20, "altura": 4.5, "alinhamento": "direita", "formato": "#,0.00"},
      {"campo": "RBpp_ItemNota.VALOR_UNITARIO", "x": 129, "y": 0, "largura": 22, "altura": 4.5, "alinhamento": "direita", "formato": "#,0.00"},
      {"campo": "RBpp_ItemNota.VALOR_TOTAL", "x": 152, "y": 0, "largura": 23, "altura": 4.5, "alinhamento": "direita", "formato": "#,0.00"}
    ]
  }
}
$json$),
(2, 'Formulário Devolução de Venda', $json$
{
  "versao": 1,
  "pagina": {"largura": 180, "altura": 180},
  "fonte": {"familia": "DejaVu Sans", "tamanho": 8},
  "campos": [
    {"texto": "DEVOLUÇÃO DE VENDA", "x": 60, "y": 20, "largura": 60, "altura": 6, "alinhamento": "centro", "fonte": {"tamanho": 10, "negrito": true}},
    {"campo": "RBpp_NotaFiscal.ENTRADA", "x": 118, "y": 14, "largura": 5, "altura": 5, "alinhamento": "centro"},
    {"campo": "RBpp_NotaFiscal.NUMERO_DOCUMENTO", "x": 148, "y": 8, "largura": 27, "altura": 6, "alinhamento": "direita", "formato": "000000", "fonte": {"tamanho": 11, "negrito": true}},
    {"campo": "RBpp_NotaFiscal.DATA_EMISSAO", "x": 145, "y": 30, "largura": 30, "altura": 5, "formato": "dd/mm/yyyy"},
    {"campo": "RBpp_NotaFiscal.NOME_DEST", "x": 5, "y": 40, "largura": 110, "altura": 5},
    {"campo": "RBpp_NotaFiscal.CNPJ_DESTINATARIO", "x": 120, "y": 40, "largura": 55, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_MUNICIPIO", "x": 5, "y": 46, "largura": 70, "altura": 5},
    {"campo": "RBpp_NotaFiscal.DEST_UF", "x": 78, "y": 46, "largura": 10, "altura": 5},
    {"campo": "RBpp_ItemNota.TOTAL_QUANTIDADE", "x": 108, "y": 140, "largura": 20, "altura": 5, "alinhamento": "direita", "formato": "#,0.00"},
    {"campo": "RBpp_NotaFiscal.VALOR_TOTAL", "x": 140, "y": 140, "largura": 35, "altura": 5, "alinhamento": "direita", "formato": "#,0.00", "fonte": {"negrito": true}},
    {"campo": "RBpp_NotaFiscal.INFORMACOES_COMPLEMENTARES", "x": 5, "y": 150, "largura": 170, "altura": 20, "quebraLinha": true}
  ],
  "itens": {
    "topo": 60, "alturaLinha": 5, "linhas": 8, "continua": true,
    "campos": [
      {"campo": "RBpp_ItemNota.NUMERO_ITEM", "x": 5, "y": 0, "largura": 8, "altura": 5, "alinhamento": "direita"},
      {"campo": "RBpp_ItemNota.TEXTO_ITEM", "x": 15, "y": 0, "largura": 90, "altura": 5},
      {"campo": "RBpp_ItemNota.QUANTIDADE", "x": 108, "y": 0, "largura": 20, "altura": 5, "alinhamento": "direita", "formato": "#,0.00"},
      {"campo": "RBpp_ItemNota.VALOR_TOTAL", "x": 140, "y": 0, "largura": 35, "altura": 5, "alinhamento": "direita", "formato": "#,0.00"}
    ]
  }
}
$json$);
SELECT setval('zorva_fis.sq_layout_nota_fiscal', 2);

UPDATE zorva_mat.categoria_nota_entrada
   SET id_layout_nota_fiscal = CASE WHEN sequencial_categoria_entrada = 7 THEN 2 ELSE 1 END;
UPDATE zorva_ven.categoria_pedido SET id_layout_nota_fiscal = 1;
