-- Schema zorva_mat: incoming invoices. States, transport modes, suppliers, natures of
-- operation (CFOP), materials, invoice categories, the invoice header and its view, stock
-- items, tax lines, change history, transfers, per-company parameters.
-- Flags are numeric(1), 1 meaning yes; where a flag may be null the reader says how it
-- reads null.

-- States, keyed by their abbreviation; codigo_orgao_sefaz is the IBGE code of the state
-- that the NF-e access key begins with (cUF).
CREATE TABLE zorva_mat.estado (
  uf                 varchar(2) PRIMARY KEY,
  nome               text NOT NULL,
  codigo_orgao_sefaz numeric(2)
);

-- Transport modes (road, rail, ...). utiliza_placa = 1 asks for the vehicle plate.
CREATE SEQUENCE zorva_mat.seq_modalidade_transporte;
CREATE TABLE zorva_mat.modalidade_transporte (
  id_modalidade_transporte     numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_modalidade_transporte'),
  codigo_modalidade_transporte numeric(4) NOT NULL UNIQUE,
  descricao                    text NOT NULL,
  utiliza_placa                numeric(1) NOT NULL DEFAULT 0 CHECK (utiliza_placa IN (0, 1))
);

-- Suppliers. cgc the CNPJ or CPF, digits only; tipo_entidade 'F' natural person, 'J'
-- company. forma_calculo_difal: 'U' single base, 'D' double base (null reads as 'U').
CREATE SEQUENCE zorva_mat.seq_fornecedor;
CREATE TABLE zorva_mat.fornecedor (
  codigo_fornecedor             numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_fornecedor'),
  razao_social                  text NOT NULL,
  nome_fantasia                 text,
  cgc                           varchar(14),
  tipo_entidade                 char(1) CHECK (tipo_entidade IN ('F', 'J')),
  inscricao_estadual            text,
  uf                            varchar(2) REFERENCES zorva_mat.estado,
  codigo_cidade                 numeric(10) REFERENCES zorva_fin.cidade,
  id_pais                       numeric(10) REFERENCES zorva_fis.pais,   -- a foreign supplier's (uf 'EX') country
  id_entidade                   numeric(10) REFERENCES zorva_ven.entidade,
  forma_calculo_difal           char(1) CHECK (forma_calculo_difal IN ('U', 'D')),
  liminar_excluir_icms_base_pis numeric(1),   -- court order: ICMS out of the PIS/COFINS base
  natureza_estabelecimento      numeric(1),
  cgc_matriz                    varchar(14),  -- CNPJ of the head office of a branch supplier, digits only
  ativo                         numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1))
);
CREATE INDEX fornecedor_cgc ON zorva_mat.fornecedor (cgc);

ALTER TABLE zorva_fis.controle_timbrado
  ADD FOREIGN KEY (codigo_fornecedor) REFERENCES zorva_mat.fornecedor ON DELETE CASCADE;

-- Natures of operation: the CFOP (four digits) and its name (descricao, also read as
-- nome); operacao 'E' entry codes (1xxx, 2xxx, 3xxx), 'S' exit codes; tipo_natureza 'DE'
-- inside the state (1xxx, 5xxx), 'FE' from or to another state (2xxx, 6xxx), 'EI' foreign
-- trade (3xxx, 7xxx). operacao_st_dief and operacao_st_dief_sem: the DIEF operation of
-- an entry of that CFOP with and without ICMS ST (zorva_fis.v_op_st_dief_entrada).
CREATE TABLE zorva_mat.natureza_operacao (
  codigo_natureza_operacao numeric(4) PRIMARY KEY,
  descricao                text NOT NULL,
  nome                     text GENERATED ALWAYS AS (descricao) STORED,
  operacao                 char(1) NOT NULL CHECK (operacao IN ('E', 'S')),
  tipo_natureza            varchar(2) CHECK (tipo_natureza IN ('DE', 'FE', 'EI')),
  operacao_st_dief         numeric(2),
  operacao_st_dief_sem     numeric(2)
);

-- Units of measure ('KG', 'UN', 'SC', ...).
CREATE TABLE zorva_mat.unidade_medida (
  codigo_unidade_medida text PRIMARY KEY,
  descricao             text NOT NULL
);

-- Material families; lote_validade_compra = 1: the lots of their purchases carry the
-- document and reference they came with.
CREATE TABLE zorva_mat.familia (
  codigo_familia       numeric(6) PRIMARY KEY,
  descricao            text NOT NULL,
  lote_validade_compra numeric(1) NOT NULL DEFAULT 0 CHECK (lote_validade_compra IN (0, 1))
);

-- Materials of the stock: the stock unit (codigo_unidade_medida), NCM (eight digits)
-- and fiscal classification, family, whether lots and expiry dates are controlled
-- ('S'/'N'), and the type: 'M' goods, 'S' service (no stock quantity), 'P' fixed asset.
CREATE TABLE zorva_mat.material (
  codigo_material         numeric(10) PRIMARY KEY,
  nome_material           text NOT NULL,
  codigo_unidade_medida   text NOT NULL REFERENCES zorva_mat.unidade_medida,
  ncm                     varchar(8),
  utiliza_lote_validade   char(1) NOT NULL DEFAULT 'N' CHECK (utiliza_lote_validade IN ('S', 'N')),
  id_classificacao_fiscal numeric(10) REFERENCES zorva_fis.classificacao_fiscal,
  codigo_familia          numeric(6) REFERENCES zorva_mat.familia,
  tipo_material           char(1) NOT NULL DEFAULT 'M' CHECK (tipo_material IN ('M', 'S', 'P')),
  ativo                   numeric(1) NOT NULL DEFAULT 1 CHECK (ativo IN (0, 1))
);

-- Invoice categories: what an incoming invoice is (purchase for stock, service, freight,
-- customer return, ...) and which steps it takes. atualiza_estoque_entrada 'S'/'N';
-- utiliza_permissao_usuario = 1 restricts the category to the users of
-- categoria_entrada_usuario. id_modelo_documento_efd is the default document model.
CREATE SEQUENCE zorva_mat.seq_categoria_nota_entrada;
CREATE TABLE zorva_mat.categoria_nota_entrada (
  sequencial_categoria_entrada   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_categoria_nota_entrada'),
  descricao                      text NOT NULL,
  ativa                          numeric(1) NOT NULL DEFAULT 1 CHECK (ativa IN (0, 1)),
  utiliza_permissao_usuario      numeric(1) NOT NULL DEFAULT 0 CHECK (utiliza_permissao_usuario IN (0, 1)),
  atualiza_estoque_entrada       char(1) NOT NULL DEFAULT 'S' CHECK (atualiza_estoque_entrada IN ('S', 'N')),
  estoque                        numeric(1),
  servicos                       numeric(1),
  frete                          numeric(1),
  livro_fiscal                   numeric(1),
  conta_debito                   numeric(1),
  objeto_custo_item_nota_entrada numeric(1),
  devolucao                      numeric(1),
  imprime_nota_devolucao         numeric(1),   -- the company prints (issues) the invoice itself
  registro_88_grf                numeric(1),
  importacao                     numeric(1),
  nota_complemento               numeric(1),
  informar_equipamento_item      numeric(1),
  realizar_apontamento_ret_rem   numeric(1),   -- items must name the remittance they return
  nota_transferencia_icms        numeric(1),
  possui_regime_especial         numeric(1),
  ressarcimento_st               numeric(1),
  controle_patrimonial           numeric(1),   -- generates assets
  validar_emissao_ordem_compra   numeric(1),
  solicitar_boletim_ocorrencia   numeric(1),
  utiliza_quantidade_caixa       numeric(1),   -- items show the boxes or pieces
  id_modelo_documento_efd        numeric(10) REFERENCES zorva_fis.modelo_documento_efd
);

-- Users allowed to use a restricted category (usuario in upper case, as zorva.usuario()).
CREATE TABLE zorva_mat.categoria_entrada_usuario (
  sequencial_categoria_entrada numeric(10) NOT NULL REFERENCES zorva_mat.categoria_nota_entrada ON DELETE CASCADE,
  usuario                      text NOT NULL CHECK (usuario = upper(usuario)),
  PRIMARY KEY (sequencial_categoria_entrada, usuario)
);

-- The incoming invoice header.
--   situacao: 'A' open, 'F' closed, 'C' cancelled, 'R' denied, 'D' with divergences,
--             'V' with warnings; a divergence closed by hand sets data_baixa_divergencia.
--   origem:   'M' typed in, 'D' issued by the company (customer return or own entry),
--             'R' received electronically, 'F' rural producer, 'E' livestock entry,
--             'A' automatic.
--   data_livro: the day the invoice enters the fiscal books (the list's period).
-- Values are never null (the screens write 0 for an empty value).
CREATE SEQUENCE zorva_mat.seq_nota_entrada;
CREATE TABLE zorva_mat.nota_entrada (
  sequencial_nota_entrada      numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_nota_entrada'),
  codigo_empresa               numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  sequencial_categoria_entrada numeric(10) NOT NULL REFERENCES zorva_mat.categoria_nota_entrada,
  nota_entrada                 numeric(9) NOT NULL,
  serie                        text,
  especie                      text,
  documento                    text,
  numero_complemento           numeric(9),
  nota_complemento             numeric(9),    -- a complementary invoice: the number and series
  serie_complemento            text,          -- of the invoice it complements (same partner)
  data_emissao                 date,
  data_entrada                 date,
  data_livro                   date NOT NULL,
  situacao                     varchar(1) NOT NULL DEFAULT 'A',
  origem                       varchar(1) NOT NULL DEFAULT 'M',
  conferida                    varchar(1) NOT NULL DEFAULT 'N',
  codigo_fornecedor            numeric(10),   -- 0 when the tax id matched no supplier
  codigo_cliente               numeric(10) REFERENCES zorva_fin.cliente,
  codigo_indice                numeric(4) NOT NULL REFERENCES zorva_fin.indice,
  total_produtos               numeric(15,2) NOT NULL DEFAULT 0,
  descontos                    numeric(15,2) NOT NULL DEFAULT 0,
  frete                        numeric(15,2) NOT NULL DEFAULT 0,
  despesas_acessorias          numeric(15,2) NOT NULL DEFAULT 0,
  valor_ipi                    numeric(15,2) NOT NULL DEFAULT 0,
  substituicao_icms            numeric(15,2) NOT NULL DEFAULT 0,
  valor_servico                numeric(15,2) NOT NULL DEFAULT 0,
  valor_total                  numeric(15,2) NOT NULL DEFAULT 0,
  uf                           varchar(2) REFERENCES zorva_mat.estado,
  uf_destino                   varchar(2) REFERENCES zorva_mat.estado,
  nota_saida                   numeric(9),
  observacoes                  text,
  observacao_manual_livro      text,
  codigo_objeto_custo          numeric(10),
  codigo_empenho               numeric(10),
  usuario_baixa_divergencia    text,
  data_baixa_divergencia       timestamp,
  justificativa_baixa_divergen varchar(250),
  usuario_baixa_ajuste         text,
  data_baixa_ajuste            timestamp,
  id_propriedade_rural         numeric(10),
  id_ordem_compra_gado         numeric(10),
  tipo_frete                   varchar(1),    -- freight mode (modFrete) as the screens store it: 'C' for 0
                                              -- (issuer), 'F' for 1 (addressee), the digit otherwise
                                              -- (2 third party, 3 and 4 own transport, 9 none)
  sequencial_transportadora    numeric(10) REFERENCES zorva_ven.transportadora,
  id_modalidade_transporte     numeric(10) REFERENCES zorva_mat.modalidade_transporte,
  especie_volumes              text,
  placa_veiculo                varchar(8),
  uf_placa                     varchar(2),
  peso_bruto                   numeric(15,3),
  peso_liquido                 numeric(15,3),
  chave_acesso_nfe             varchar(44),
  id_modelo_documento_efd      numeric(10) REFERENCES zorva_fis.modelo_documento_efd,
  id_controle_timbrado         numeric(10) REFERENCES zorva_fis.controle_timbrado,
  forma_pagamento              numeric(1),    -- 0 cash, 1 on credit
  codigo_tipo_ligacao          numeric(2),
  codigo_grupo_tensao          numeric(2),
  origem_frete                 numeric(10) REFERENCES zorva_fin.cidade,
  destino_frete                numeric(10) REFERENCES zorva_fin.cidade,
  id_nota_fiscal               numeric(10) REFERENCES zorva_nfe.nota_fiscal,
  -- the partner's name as the invoice list shows it (the supplier's name when the supplier
  -- has a tax id, otherwise the customer's), kept by the triggers below so that the list
  -- ordered by that name finds its first rows through an index
  nome_participante            text
);
CREATE INDEX nota_entrada_empresa_livro ON zorva_mat.nota_entrada (codigo_empresa, data_livro);
-- the invoice list ordered by number: its first rows in that order without sorting them all
CREATE INDEX nota_entrada_numero ON zorva_mat.nota_entrada (nota_entrada);
CREATE INDEX nota_entrada_nota_fiscal ON zorva_mat.nota_entrada (id_nota_fiscal);
CREATE INDEX nota_entrada_fornecedor ON zorva_mat.nota_entrada (codigo_fornecedor);
-- the complementary invoices of an invoice (the landed cost's chain)
CREATE INDEX nota_entrada_complemento ON zorva_mat.nota_entrada (nota_complemento, serie_complemento)
  WHERE nota_complemento IS NOT NULL;
-- the invoice list ordered by the partner's name: its first rows in that order without
-- sorting them all, the period checked on the index (equal names come sorted by key as
-- they are read); a customer's invoices (a rename)
CREATE INDEX nota_entrada_participante
  ON zorva_mat.nota_entrada (codigo_empresa, nome_participante, data_livro, sequencial_nota_entrada);
CREATE INDEX nota_entrada_cliente ON zorva_mat.nota_entrada (codigo_cliente);

-- nome_participante: written on every insert and on every change of the invoice's
-- supplier or customer (or of the column itself), and rewritten on the invoices of a
-- supplier or customer whose name or tax id changes, or of a supplier inserted or deleted
-- under a code invoices hold (the supplier's code has no foreign key). A load that fires
-- no triggers (session_replication_role = replica) copies the column as it is.
CREATE FUNCTION zorva_mat.nome_participante(p_fornecedor numeric, p_cliente numeric)
RETURNS text LANGUAGE sql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT CASE WHEN f.cgc IS NULL THEN cl.razao_social ELSE f.razao_social END
    FROM (SELECT 1) x
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = p_fornecedor
    LEFT JOIN zorva_fin.cliente cl ON cl.codigo_cliente = p_cliente
$$;

CREATE FUNCTION zorva_mat.nota_entrada_nome_participante() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  NEW.nome_participante := zorva_mat.nome_participante(NEW.codigo_fornecedor, NEW.codigo_cliente);
  RETURN NEW;
END
$$;
CREATE TRIGGER nota_entrada_nome_participante
  BEFORE INSERT OR UPDATE OF codigo_fornecedor, codigo_cliente, nome_participante
  ON zorva_mat.nota_entrada
  FOR EACH ROW EXECUTE FUNCTION zorva_mat.nota_entrada_nome_participante();

-- The register's rename rewrites invoices whatever the user may change of them (the
-- invoices of other companies included): it runs with its owner's rights.
CREATE FUNCTION zorva_mat.participante_renomeia() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  codigos numeric[];
BEGIN
  IF TG_TABLE_NAME = 'fornecedor' THEN
    IF TG_OP = 'INSERT' THEN
      codigos := ARRAY[NEW.codigo_fornecedor];
    ELSIF TG_OP = 'DELETE' THEN
      codigos := ARRAY[OLD.codigo_fornecedor];
    ELSIF NEW.codigo_fornecedor IS DISTINCT FROM OLD.codigo_fornecedor
          OR NEW.cgc IS DISTINCT FROM OLD.cgc
          OR NEW.razao_social IS DISTINCT FROM OLD.razao_social THEN
      codigos := ARRAY[OLD.codigo_fornecedor, NEW.codigo_fornecedor];
    END IF;
    IF codigos IS NOT NULL THEN
      UPDATE zorva_mat.nota_entrada n
         SET nome_participante = zorva_mat.nome_participante(n.codigo_fornecedor, n.codigo_cliente)
       WHERE n.codigo_fornecedor = ANY (codigos);
    END IF;
  ELSE
    IF TG_OP = 'UPDATE' AND (NEW.codigo_cliente IS DISTINCT FROM OLD.codigo_cliente
                             OR NEW.razao_social IS DISTINCT FROM OLD.razao_social) THEN
      UPDATE zorva_mat.nota_entrada n
         SET nome_participante = zorva_mat.nome_participante(n.codigo_fornecedor, n.codigo_cliente)
       WHERE n.codigo_cliente IN (OLD.codigo_cliente, NEW.codigo_cliente);
    END IF;
  END IF;
  RETURN NULL;
END
$$;
CREATE TRIGGER fornecedor_nome_participante
  AFTER INSERT OR UPDATE OR DELETE ON zorva_mat.fornecedor
  FOR EACH ROW EXECUTE FUNCTION zorva_mat.participante_renomeia();
CREATE TRIGGER cliente_nome_participante
  AFTER UPDATE ON zorva_fin.cliente
  FOR EACH ROW EXECUTE FUNCTION zorva_mat.participante_renomeia();

-- Inserting, changing or deleting an invoice, or any of its rows, needs the rights of the
-- invoice list (TF_NOTASENTRADA), checked where the row is stored: rights.sql.

-- The header with the names the screens show beside its codes: the supplier's tax id,
-- name and state, the company's name, the category's name and its freight flag
-- (eh_frete, 0 or 1), the descriptions of the commitment and cost object (zorva_ger), and
-- the supplier's head-office tax id (cgc_matriz) and the company's state (uf_empresa).
CREATE VIEW zorva_mat.v_nota_entrada AS
  SELECT n.*,
         f.cgc                       AS cgc_fornecedor,
         f.razao_social              AS razao_social_fornecedor,
         f.uf                        AS uf_fornecedor,
         e.razao_social              AS razao_social_empresa,
         c.descricao                 AS nome_categoria,
         coalesce(c.frete, 0)        AS eh_frete,
         emp.descricao               AS descricao_empenho,
         oc.descricao                AS descricao_objeto_custo,
         f.cgc_matriz                AS cgc_matriz,
         e.uf                        AS uf_empresa
    FROM zorva_mat.nota_entrada n
    JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa
    JOIN zorva_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
    LEFT JOIN zorva_ger.empenho emp ON emp.codigo_empenho = n.codigo_empenho
    LEFT JOIN zorva_ger.objeto_custo oc ON oc.codigo_objeto_custo = n.codigo_objeto_custo;

-- Stock items of an invoice, one per NF-e item (id_item_nota). Values and rates of the
-- item's taxes: ICMS (and its relief, substitution, retained substitution), IPI, PIS,
-- COFINS, ISS and DIFAL; liberado_* = 1 when the value was released for typing by hand.
CREATE SEQUENCE zorva_mat.seq_item_entrada;
CREATE TABLE zorva_mat.item_entrada (
  sequencial_item_entrada        numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_item_entrada'),
  sequencial_nota_entrada        numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  id_item_nota                   numeric(10) REFERENCES zorva_nfe.item_nota,
  codigo_material                numeric(10) REFERENCES zorva_mat.material,
  codigo_almoxarifado            numeric(4),
  codigo_unidade_medida          text,
  unidade_entrada                text,
  utilizacao                     text,
  aplicacao_direta               numeric(1) NOT NULL DEFAULT 0,
  quantidade                     numeric(15,4) NOT NULL DEFAULT 0,
  quantidade_und                 numeric(15,4) NOT NULL DEFAULT 0,
  quantidade_conversao           numeric(15,4) NOT NULL DEFAULT 0,
  quantidade_conferida           numeric(15,4) NOT NULL DEFAULT 0,
  quantidade_caixa               numeric(10),
  valor_unitario                 numeric(21,10) NOT NULL DEFAULT 0,
  valor_unitario_item            numeric(21,10),
  valor_mercadoria               numeric(15,2) NOT NULL DEFAULT 0,
  valor_total                    numeric(15,2) NOT NULL DEFAULT 0,
  percentual_desconto            numeric(7,4) NOT NULL DEFAULT 0,
  percentual_acrescimo           numeric(7,4) NOT NULL DEFAULT 0,
  valor_desconto                 numeric(15,2) NOT NULL DEFAULT 0,
  valor_acrescimo                numeric(15,2) NOT NULL DEFAULT 0,
  percentual_desconto_item       numeric(7,4),
  valor_desconto_item            numeric(15,2),
  desconto_nota                  numeric(15,2) NOT NULL DEFAULT 0,  -- the item's share of the invoice's
  valor_frete                    numeric(15,2) NOT NULL DEFAULT 0,  -- discount, freight and accessory
  despesas_acessorias            numeric(15,2) NOT NULL DEFAULT 0,  -- expenses (pkg_tributacao_entrada)
  custo_medio                    numeric(21,6),
  ncm                            varchar(8),
  codigo_natureza_operacao       numeric(4) REFERENCES zorva_mat.natureza_operacao,
  codigo_situacao_tributaria     varchar(3),
  icms                           numeric(7,4) NOT NULL DEFAULT 0,   -- ICMS rate
  reducao_icms                   numeric(7,4) NOT NULL DEFAULT 0,
  base_calculo_icms              numeric(15,2),
  valor_icms_nfe                 numeric(15,2),
  valor_icms_destacado_nfe       numeric(15,2),
  credita_icms                   numeric(1) NOT NULL DEFAULT 0,
  icms_diferido                  numeric(7,4),
  aliquota_desoneracao           numeric(7,4) NOT NULL DEFAULT 0,
  valor_desoneracao              numeric(15,2) NOT NULL DEFAULT 0,
  libera_valor_desoneracao       numeric(1),
  motivo_desoneracao_icms        numeric(2),
  cod_ajuste_icms_desonerado     text,
  base_calculo_icms_st           numeric(15,2),
  aliquota_icms_st               numeric(7,4),
  aliquota_reducao_icms_st       numeric(7,4),
  valor_icms_st                  numeric(15,2),
  credita_icms_st                numeric(1),
  iva_inciso                     numeric(7,4),
  iva_caixa                      numeric(7,4),
  formato_icms_st_retido         numeric(1),
  base_calculo_icms_st_retido    numeric(15,2),
  aliquota_red_icms_st_retido    numeric(7,4),
  aliquota_icms_st_retido        numeric(7,4),
  valor_icms_st_retido           numeric(15,2),
  operacao_st_dief               numeric(2),
  ipi                            numeric(7,4) NOT NULL DEFAULT 0,   -- IPI rate
  situacao_tributaria_ipi        varchar(2),
  base_calculo_ipi               numeric(15,2),
  valor_ipi                      numeric(15,2) NOT NULL DEFAULT 0,
  valor_ipi_nfe                  numeric(15,2),
  credita_ipi                    numeric(1) NOT NULL DEFAULT 0,
  situacao_tributaria_pis        varchar(2),
  situacao_tributaria_cofins     varchar(2),
  codigo_base_credito            numeric(2),
  codigo_tipo_credito            numeric(3),
  base_calculo_pis               numeric(15,2),
  base_calculo_cofins            numeric(15,2),
  aliquota_pis                   numeric(7,4),
  aliquota_cofins                numeric(7,4),
  aliquota_percentual_pis        numeric(7,4),
  aliquota_percentual_cofins     numeric(7,4),
  valor_pis_nfe                  numeric(15,2),
  valor_cofins_nfe               numeric(15,2),
  credita_pis                    numeric(1),
  credita_cofins                 numeric(1),
  credito_presumido_pis_cofins   numeric(1),
  base_calculo_iss               numeric(15,2),
  aliquota_iss                   numeric(7,4),
  valor_iss                      numeric(15,2),
  diferencial_aliquota           numeric(7,4),
  aliquota_icms_interno          numeric(7,4),
  aliquota_estado_origem         numeric(7,4),
  base_diferencial_aliquota      numeric(15,2),
  valor_diferencial_aliquota     numeric(15,2) NOT NULL DEFAULT 0,
  libera_base_dif_aliquota       numeric(1),
  credita_diferencial_aliquota   numeric(1),
  forma_calculo_difal            char(1),
  difal_base_icms_destino        numeric(15,2),
  difal_aliquota_icms_destino    numeric(7,4),
  difal_valor_icms_destino       numeric(15,2),
  difal_aliquota_reducao_destino numeric(7,4),
  difal_percentual_partilha      numeric(7,4),
  difal_percentual_pobreza       numeric(7,4),
  difal_valor_combate_pobreza    numeric(15,2),
  difal_valor_icms_inicio        numeric(15,2),
  difal_aliquota_interestadual   numeric(7,4),
  liberado_valor_icms_nfe        numeric(1),
  liberado_valor_ipi_nfe         numeric(1),
  liberado_valor_pis_nfe         numeric(1),
  liberado_valor_cofins_nfe      numeric(1),
  liberado_valor_iss             numeric(1),
  tributacao_alterada_manual     numeric(1),
  sequencial_nota_saida          numeric(10),   -- the remittance an item returns
  anulacao_proporcional          numeric(1),
  codigo_material_fornecedor     text,          -- the supplier's own code of the material
  possui_resolucao_icms_sefaz    numeric(1),    -- falls under a state ICMS resolution (relief)
  possui_excecao_base_pis_cofins numeric(1),    -- copied from the PIS/COFINS situation: its own
  deduz_icms_base_pis            numeric(1),    -- base rule, ICMS and the poverty fund out of
  deduz_icms_base_cofins         numeric(1),    -- the PIS and COFINS bases
  deduz_fecp_base_pis            numeric(1),
  deduz_fecp_base_cofins         numeric(1)
);
CREATE INDEX item_entrada_nota ON zorva_mat.item_entrada (sequencial_nota_entrada);

-- Tax lines of an invoice: one per tax kind, taxation type and nature of operation,
-- written by the tax routines. codigo_tipo_imposto 1 ICMS, 2 IPI, 3 PIS, 4 COFINS,
-- 11 ISS, other codes taxes and withholdings typed in (zorva_fis.tipo_imposto); codigo_tipo_tributacao 1 taxed, 2 exempt, 3 other, 4 difference,
-- 5 tax substitution. origem 'M' for a line created by hand; imposto_calculado 1 for a
-- computed line.
CREATE SEQUENCE zorva_mat.sq_tributacao_entrada;
CREATE TABLE zorva_mat.tributacao_entrada (
  sequencial_tributacao_entrada numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.sq_tributacao_entrada'),
  sequencial_nota_entrada       numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  codigo_tipo_imposto           numeric(2) NOT NULL,
  codigo_tipo_tributacao        numeric(2) NOT NULL CHECK (codigo_tipo_tributacao BETWEEN 1 AND 5),
  codigo_natureza_operacao      numeric(4) REFERENCES zorva_mat.natureza_operacao,
  base_calculo                  numeric(15,2) NOT NULL DEFAULT 0,
  aliquota                      numeric(7,4) NOT NULL DEFAULT 0,
  aliquota_icms_corresp         numeric(7,4),
  imposto_creditado             numeric(15,2) NOT NULL DEFAULT 0,
  reducao_base_icms             numeric(7,4),
  imposto_calculado             numeric(1) NOT NULL DEFAULT 1,
  origem                        varchar(1),
  observacoes                   text,
  destacado                     numeric(1),    -- other taxes: 1 when the document shows the value
  id_tipo_retencao_irrf         numeric(10) REFERENCES zorva_fis.tipo_retencao_irrf
);
CREATE INDEX tributacao_entrada_nota ON zorva_mat.tributacao_entrada (sequencial_nota_entrada);

-- The tax lines with the nature's name and the taxation type as text.
CREATE VIEW zorva_mat.v_tributacao_entrada AS
  SELECT t.*,
         o.descricao AS descricao_natureza_operacao,
         CASE t.codigo_tipo_tributacao
           WHEN 1 THEN 'Tributado'
           WHEN 2 THEN 'Isentas'
           WHEN 3 THEN 'Outras'
           WHEN 4 THEN 'Diferença'
           WHEN 5 THEN 'Substituição Tributária'
         END AS tributacao
    FROM zorva_mat.tributacao_entrada t
    LEFT JOIN zorva_mat.natureza_operacao o ON o.codigo_natureza_operacao = t.codigo_natureza_operacao;

-- Recorded changes of an invoice and of its items: which column of which table changed,
-- from what to what, by whom and when. Written by the database, read by the screens.
CREATE TABLE zorva_mat.historico_alteracao_nf_entrada (
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  data                    timestamp NOT NULL DEFAULT sysdate(),
  usuario                 text NOT NULL DEFAULT zorva.usuario(),
  nome_tabela             text NOT NULL,
  nome_campo              text NOT NULL,
  valor_anterior          text,
  valor_novo              text
);
CREATE INDEX historico_alteracao_nf_entrada_nota ON zorva_mat.historico_alteracao_nf_entrada (sequencial_nota_entrada, data);

-- Incoming invoices that receive a transfer between the group's companies: the exit
-- invoice of the sending company that each one receives.
CREATE TABLE zorva_mat.entrada_transferencia (
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  sequencial_nota_saida   numeric(10) NOT NULL,
  codigo_empresa_origem   numeric(4) REFERENCES zorva_fis.empresa,
  PRIMARY KEY (sequencial_nota_entrada, sequencial_nota_saida)
);

-- Per-company parameters of the invoice screens: the mask of the invoice number
-- (companies of country 5860) and the default electricity connection type and voltage
-- group.
CREATE TABLE zorva_mat.nota_entrada_parametros (
  codigo_empresa           numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  mascara_numero_documento text
);

CREATE TABLE zorva_mat.parametro_materiais (
  codigo_empresa      numeric(4) PRIMARY KEY REFERENCES zorva_fis.empresa ON DELETE CASCADE,
  codigo_tipo_ligacao numeric(2),
  codigo_grupo_tensao numeric(2)
);

-- The company's country as the invoice screens read it (BACEN code; 5860 Paraguay takes
-- the stamped-form panel and the number mask).
ALTER TABLE zorva.config_zorva ADD COLUMN IF NOT EXISTS codigo_pais_empresa numeric(4);

-- Tax kinds restricted to some categories (zorva_fis.tipo_imposto.permitir_todas_categorias = 0).
CREATE TABLE zorva_fis.tipo_imposto_categoria_entrada (
  codigo_tipo_imposto          numeric(2) NOT NULL REFERENCES zorva_fis.tipo_imposto ON DELETE CASCADE,
  sequencial_categoria_entrada numeric(10) NOT NULL REFERENCES zorva_mat.categoria_nota_entrada ON DELETE CASCADE,
  PRIMARY KEY (codigo_tipo_imposto, sequencial_categoria_entrada)
);

-- Purchase orders, keyed by year and number; numero_ordem is the order's document number
-- as the supplier's invoice quotes it. situacao: 'A' open, 'P' partly delivered,
-- 'E' delivered, 'C' cancelled.
CREATE TABLE zorva_mat.ordem_compra (
  ano_ordem_compra    numeric(4) NOT NULL,
  numero_ordem_compra numeric(10) NOT NULL,
  numero_ordem        text NOT NULL,
  codigo_empresa      numeric(4) NOT NULL REFERENCES zorva_fis.empresa,
  codigo_fornecedor   numeric(10) NOT NULL REFERENCES zorva_mat.fornecedor,
  data_emissao        date NOT NULL,
  codigo_empenho      numeric(10) REFERENCES zorva_ger.empenho,
  valor_total         numeric(15,2) NOT NULL DEFAULT 0,
  situacao            varchar(1) NOT NULL DEFAULT 'A' CHECK (situacao IN ('A', 'P', 'E', 'C')),
  PRIMARY KEY (ano_ordem_compra, numero_ordem_compra)
);
CREATE INDEX ordem_compra_numero_ordem ON zorva_mat.ordem_compra (trim(numero_ordem));
CREATE INDEX ordem_compra_fornecedor ON zorva_mat.ordem_compra (codigo_fornecedor);

-- The purchase orders an invoice delivers.
CREATE TABLE zorva_mat.ordem_compra_entregue (
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  ano_ordem_compra        numeric(4) NOT NULL,
  numero_ordem_compra     numeric(10) NOT NULL,
  PRIMARY KEY (sequencial_nota_entrada, ano_ordem_compra, numero_ordem_compra),
  FOREIGN KEY (ano_ordem_compra, numero_ordem_compra) REFERENCES zorva_mat.ordem_compra
);
CREATE INDEX ordem_compra_entregue_ordem ON zorva_mat.ordem_compra_entregue (ano_ordem_compra, numero_ordem_compra);

-- Delivered orders with the order's data: document number, supplier, issue date,
-- commitment and its description, total.
CREATE VIEW zorva_mat.v_ordem_compra_entregue AS
  SELECT e.sequencial_nota_entrada,
         e.ano_ordem_compra,
         e.numero_ordem_compra,
         o.numero_ordem,
         o.codigo_empresa,
         o.codigo_fornecedor,
         f.razao_social AS razao_social_fornecedor,
         o.data_emissao,
         o.codigo_empenho,
         emp.descricao  AS descricao_empenho,
         o.valor_total,
         o.situacao
    FROM zorva_mat.ordem_compra_entregue e
    JOIN zorva_mat.ordem_compra o
      ON o.ano_ordem_compra = e.ano_ordem_compra AND o.numero_ordem_compra = e.numero_ordem_compra
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = o.codigo_fornecedor
    LEFT JOIN zorva_ger.empenho emp ON emp.codigo_empenho = o.codigo_empenho;

-- Freight links: the freight invoice sequencial_nota_frete pays the transport of the
-- goods invoice sequencial_nota_entrada.
CREATE SEQUENCE zorva_mat.seq_frete_nota_entrada;
CREATE TABLE zorva_mat.frete_nota_entrada (
  sequencial_frete_nota_entrada numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_frete_nota_entrada'),
  sequencial_nota_frete         numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  sequencial_nota_entrada       numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  UNIQUE (sequencial_nota_frete, sequencial_nota_entrada),
  CHECK (sequencial_nota_frete <> sequencial_nota_entrada)
);
CREATE INDEX frete_nota_entrada_nota ON zorva_mat.frete_nota_entrada (sequencial_nota_entrada);

-- Divergences found between an invoice and its purchase, written by the conference.
-- tipo: 'O' against the purchase order (no order, order of another supplier), 'Q'
-- quantity, 'P' unit price, 'V' value, 'I' tax; valor_a is the invoice's value and
-- valor_b the value it was compared with.
CREATE SEQUENCE zorva_mat.seq_nota_entrada_divergencia;
CREATE TABLE zorva_mat.nota_entrada_divergencia (
  id_nota_entrada_divergencia numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.seq_nota_entrada_divergencia'),
  sequencial_nota_entrada     numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  tipo                        varchar(1) NOT NULL,
  descricao                   text NOT NULL,
  valor_a                     numeric(21,4),
  valor_b                     numeric(21,4)
);
CREATE INDEX nota_entrada_divergencia_nota ON zorva_mat.nota_entrada_divergencia (sequencial_nota_entrada);

-- Financial cost distribution of an invoice: value charged to a commitment, cost object
-- and ledger account. origem: 'M' typed in the header editor, 'I' from the items' cost
-- split, 'T' generated from a distribution table (id_tabela_rateio).
CREATE SEQUENCE zorva_mat.sq_nota_entrada_custo;
CREATE TABLE zorva_mat.nota_entrada_custo (
  id_nota_entrada_custo   numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.sq_nota_entrada_custo'),
  sequencial_nota_entrada numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  codigo_empenho          numeric(10) REFERENCES zorva_ger.empenho,
  codigo_objeto_custo     numeric(10) REFERENCES zorva_ger.objeto_custo,
  codigo_conta_contabil   numeric(10) REFERENCES zorva_fis.conta_contabil,
  valor                   numeric(15,2) NOT NULL DEFAULT 0,
  origem                  varchar(1) NOT NULL DEFAULT 'M' CHECK (origem IN ('M', 'I', 'T')),
  id_tabela_rateio        numeric(10) REFERENCES zorva_ger.tabela_rateio ON DELETE SET NULL
);
CREATE INDEX nota_entrada_custo_nota ON zorva_mat.nota_entrada_custo (sequencial_nota_entrada);

-- Cost split of the stock items: the part of an item charged to a commitment and cost
-- object (the distribution lines of origin 'I' sum these per commitment).
CREATE SEQUENCE zorva_mat.sq_objeto_custo_item_entrada;
CREATE TABLE zorva_mat.objeto_custo_item_entrada (
  id_objeto_custo_item_entrada numeric(10) PRIMARY KEY DEFAULT nextval('zorva_mat.sq_objeto_custo_item_entrada'),
  sequencial_item_entrada      numeric(10) NOT NULL REFERENCES zorva_mat.item_entrada ON DELETE CASCADE,
  sequencial_nota_entrada      numeric(10) NOT NULL REFERENCES zorva_mat.nota_entrada ON DELETE CASCADE,
  codigo_material              numeric(10),   -- the item's material and warehouse
  codigo_almoxarifado          numeric(4),
  codigo_empenho               numeric(10) REFERENCES zorva_ger.empenho,
  codigo_objeto_custo          numeric(10) REFERENCES zorva_ger.objeto_custo,
  percentual                   numeric(7,4),
  valor                        numeric(15,2) NOT NULL DEFAULT 0
);
CREATE INDEX objeto_custo_item_entrada_nota ON zorva_mat.objeto_custo_item_entrada (sequencial_nota_entrada, codigo_empenho);
CREATE INDEX objeto_custo_item_entrada_item ON zorva_mat.objeto_custo_item_entrada (sequencial_item_entrada);
