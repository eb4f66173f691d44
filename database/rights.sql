-- Rights over the rows the module writes: which window's right each table needs, and the
-- one guard that checks it where the row is stored, so that a user who may not change
-- something through the module's windows cannot change it through any other client.
--
-- zorva.direito_tabela is the whole policy: one row per table (or view) the application
-- role may write.
--   form      the window whose rights decide (upper case, as in zorva.usuario_form_direito);
--             null: every user of the module writes it (logs, session-private scratch rows,
--             outgoing notifications: they record, they do not decide)
--   insere, altera, exclui
--             the right of that window an INSERT, UPDATE or DELETE needs ('INSERT',
--             'UPDATE' or 'DELETE'). A row that belongs to a larger record (an item of an
--             invoice, a cost line of a title) needs the record's update right whatever
--             is done to the row.
--   mensagem  the refusal, a format() text whose %1$s is the user; null: the standard text
--             naming the user, the action and the table.
-- grants.sql grants INSERT, UPDATE and DELETE on exactly these tables and SELECT only on
-- every other one; the guard (trigger and function verifica_direito) is on every table
-- with a form, named to run after a table's own checks, whose texts are the windows'.
--
-- The guard refuses, for the session's user (zorva.usuario()):
--   - the action, when the window's right is denied (no_insert, no_update or no_delete = 1
--     for the form; a missing row allows, as for the windows);
--   - a row of a company the user may not see (zorva.permissao_empresa), old or new, on a
--     table with the column codigo_empresa.
-- A refused row fails its statement, so nothing of it stays written. Routines that
-- rebuild rows on behalf of an action the windows allow run with their owner's rights
-- (SECURITY DEFINER, fixed search_path): a statement whose current role is not the
-- session's user or a role the user belongs to is theirs, and they check the caller's
-- right themselves where the action needs one (zorva.exige_direito). The foreign keys'
-- cascades run as the table's owner as well and are let through: deleting an invoice,
-- which needs the header's delete right, takes its items, tax lines and due-date links
-- with it. The cluster's superusers (loads, tests' set-up) are not guarded.
--   UPDATE zorva_mat.item_entrada ... by JOAO (no_update on TF_NOTASENTRADA)   refused
--   pkg_tributacao_entrada.gera_tributacao_item(...) by JOAO                    allowed

CREATE TABLE zorva.direito_tabela (
  tabela   text PRIMARY KEY CHECK (tabela = lower(tabela)),
  form     text CHECK (form = upper(form)),
  insere   text CHECK (insere IN ('INSERT', 'UPDATE', 'DELETE')),
  altera   text CHECK (altera IN ('INSERT', 'UPDATE', 'DELETE')),
  exclui   text CHECK (exclui IN ('INSERT', 'UPDATE', 'DELETE')),
  mensagem text,
  CHECK ((form IS NULL) = (insere IS NULL) AND (form IS NULL) = (altera IS NULL)
         AND (form IS NULL) = (exclui IS NULL))
);

INSERT INTO zorva.direito_tabela (tabela, form, insere, altera, exclui, mensagem)
SELECT t, f, i, a, e, m
  FROM (VALUES
  -- the invoice list: the header by its own rights, every other row of the invoice by
  -- its update right
  ('zorva_mat.nota_entrada', 'TF_NOTASENTRADA', 'INSERT', 'UPDATE', 'DELETE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.item_entrada', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.item_entrada_tributacao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_pec.item_descricao_nota', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_pec.item_especie_nota', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_ven.devolucao_cliente', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_ven.devolucao_cliente_item', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.tributacao_entrada', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.nota_entrada_custo', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.lote_validade', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.lote_validade_transferencia', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.objeto_custo_item_entrada', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.frete_nota_entrada', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.ordem_compra_entregue', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  ('zorva_mat.nota_entrada_divergencia', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  -- the freight letters an invoice is generated from (locked while it is)
  ('zorva_fis.cte_carta_frete', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário %1$s sem permissão para alterar notas de entrada!'),
  -- the document manager: NF-e, CT-e, MDF-e, coupons, the slips' credit-bureau items and
  -- what the sends and cancellations write (orders, loads, traceability), by the invoice
  -- list's update right, as the manager's send and cancel decide
  ('zorva_nfe.nota_fiscal', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.item_nota', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_cce', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_duplicata', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_fatura', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_pagamento', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_total', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_transporte', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_nfe.nota_fiscal_volume', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_mat.nota_saida', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_mat.inutilizacao_nfe', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.cte', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.cte_inutilizacao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.cte_seguro', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.cte_titulo_receber', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.cte_viagem_pedido_seguro', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.cte_carta_frete_emissao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.mdfe', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.mdfe_motorista', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fis.mdfe_seguro_averbacao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_pdv.cupom', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_pdv.cupom_recebimento', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_pdv.pdv', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_pdv.pdv_log_tipo_emissao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_fin.serasa_pefin_item', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.controle_icmsst_retido', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.pedido', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.item_pedido', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.item_pedido_lote', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.consistencia_item_recepcao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.controle_etiqueta', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.historico_transacao_cartao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.romaneio', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.pedido_integracao', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.safetrace', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva_ven.safetrace_pedido', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  ('zorva.integracao_saida', 'TF_NOTASENTRADA', 'UPDATE', 'UPDATE', 'UPDATE', 'Usuário não possui permissão para alterar notas fiscais: somente é permitida a consulta dos documentos eletrônicos!'),
  -- the receivable titles and their slips, written when the slips are printed (printing
  -- stays open to a clerk who may only view invoices) by the slip window's rights
  ('zorva_fin.titulo_receber', 'TF_EDOCIMPRESSAOBOLETO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.titulo_receber_boleto', 'TF_EDOCIMPRESSAOBOLETO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  -- the trip-monitoring integration: the registers it brings in from the partners
  ('zorva_fro.equipamento', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_fro.proprietario', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_fro.tipo_frota', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_rh.funcionario', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_ven.produto', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_fin.cliente', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_fin.tipo_cliente', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_ven.retorno_roteirizador', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_ven.retorno_roteirizador_inconsis', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_ven.retorno_roteirizador_pedido', 'TF_INTEGRACAOMONITORAMENTOVIAGENS', 'INSERT', 'UPDATE', 'DELETE', NULL),
  -- the title list: the title by its own rights, its cost lines, occurrences,
  -- attachments and modality records by its update right
  ('zorva_fin.titulo_pagar', 'TF_TITULO_PAGAR', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_fin.custo_titulo_pagar', 'TF_TITULO_PAGAR', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.historico_ocorrencia', 'TF_TITULO_PAGAR', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.titulo_pagar_anexos', 'TF_TITULO_PAGAR', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.titulo_pagar_modalidade', 'TF_TITULO_PAGAR', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  -- the links of a title to its invoice's due dates, undone from the title's editor
  ('zorva_mat.vencimentos_nota', 'TF_TITULO_PAGAR', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  -- the bank register: the bank by its own rights, its products, bar-code layouts,
  -- statement history, accounts' counters and slip homologation by its update right
  ('zorva_fin.banco', 'TF_BANCO', 'INSERT', 'UPDATE', 'DELETE', NULL),
  ('zorva_fin.banco_produto_financeiro', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.tipo_codbar', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.config_boleto', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.historico_conciliacao_extrato', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.conta_corrente', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.homologacao_boleto', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  ('zorva_fin.historico_homologacao', 'TF_BANCO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  -- the print layouts of invoices
  ('zorva_fis.layout_nota_fiscal', 'TF_LAYOUTNOTAFISCAL', 'INSERT', 'UPDATE', 'DELETE', NULL),
  -- the supplier register (the payee's bank account and PIX key, from the modality editor)
  ('zorva_mat.fornecedor', 'TF_FORNECEDOR', 'UPDATE', 'UPDATE', 'UPDATE',
   'Usuário sem permissão para alterar o cadastro de fornecedores!'),
  -- the e-mail dialog: the addresses it keeps of a customer
  ('zorva_ven.entidade_email', 'TF_NOTIFY', 'INSERT', 'UPDATE', 'DELETE', NULL),
  -- the document manager's printing preferences
  ('zorva.usuario_preferencias', 'TF_EDOC', 'INSERT', 'UPDATE', 'DELETE', NULL),
  -- the statements of the document models: their own guard decides by the user's document
  -- groups (zorva.modelo_documento_query_direito), the models' window by its rights
  ('zorva.modelo_documento_query', 'TF_IMPRIMEDOCUMENTO', 'UPDATE', 'UPDATE', 'UPDATE', NULL),
  -- the sales parameters, kept by the host's parameter window (the workbench's road
  -- set-ups write them as that window would)
  ('zorva_ven.parametros', 'TF_PARAMETROS_VENDA', 'INSERT', 'UPDATE', 'DELETE', NULL),
  -- written by every user of the module: audit and integration logs, session-private
  -- scratch rows, outgoing notifications
  ('zorva.log_zorva', NULL, NULL, NULL, NULL, NULL),
  ('zorva_mat.integracao_log', NULL, NULL, NULL, NULL, NULL),
  ('zorva.zorva_session', NULL, NULL, NULL, NULL, NULL),
  ('zorva.clausula_in', NULL, NULL, NULL, NULL, NULL),
  ('zorva_fis.inconsistencia_contabilizacao', NULL, NULL, NULL, NULL, NULL),
  ('zorva_fin.divergencia_homologacao_boleto', NULL, NULL, NULL, NULL, NULL),
  ('zorva.notificacao', NULL, NULL, NULL, NULL, NULL),
  ('zorva.notificacao_anexo', NULL, NULL, NULL, NULL, NULL)
  ) AS v(t, f, i, a, e, m);

-- The session user's right to insert into, update or delete from (p_operacao) a table of
-- the policy: raises the rule's refusal when the window's right is denied. The guard
-- calls it for each row; a routine with its owner's rights that writes on behalf of an
-- action the windows refuse to a user who may only view calls it itself first.
--   PERFORM zorva.exige_direito('zorva_nfe.nota_fiscal', 'UPDATE');
CREATE FUNCTION zorva.exige_direito(p_tabela text, p_operacao text) RETURNS void
LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_usuario text := zorva.usuario();
  regra zorva.direito_tabela%ROWTYPE;
  direito text;
  acao text := CASE p_operacao WHEN 'INSERT' THEN 'incluir' WHEN 'UPDATE' THEN 'alterar'
                               ELSE 'excluir' END;
BEGIN
  IF (SELECT rolsuper FROM pg_roles WHERE rolname = session_user) THEN
    RETURN;
  END IF;
  SELECT * INTO regra FROM zorva.direito_tabela d WHERE d.tabela = p_tabela;
  IF regra.form IS NULL THEN
    RAISE EXCEPTION 'Usuário % sem permissão para % registros de %: a tabela não tem regra de direitos!',
      v_usuario, acao, p_tabela;
  END IF;
  direito := CASE p_operacao WHEN 'INSERT' THEN regra.insere WHEN 'UPDATE' THEN regra.altera
                             ELSE regra.exclui END;
  IF EXISTS (SELECT 1 FROM zorva.usuario_form_direito d
              WHERE d.usuario = v_usuario AND d.form = regra.form
                AND CASE direito WHEN 'INSERT' THEN d.no_insert WHEN 'UPDATE' THEN d.no_update
                                 ELSE d.no_delete END = 1) THEN
    RAISE EXCEPTION '%', format(coalesce(regra.mensagem,
                                'Usuário %1$s sem permissão para %2$s registros de %3$s (direitos da janela %4$s)!'),
                                v_usuario, acao, regra.tabela, regra.form);
  END IF;
END
$$;

-- The guard. Its argument, when given, says the table has a company column
-- (codigo_empresa): the company of the old row and of the new one are read from it
-- directly (a whole row turned into JSON for one column cost more than the rest of the
-- guard).
CREATE FUNCTION zorva.verifica_direito() RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  tabela text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;
  acao text := CASE TG_OP WHEN 'INSERT' THEN 'incluir' WHEN 'UPDATE' THEN 'alterar'
                          ELSE 'excluir' END;
  empresa text;
BEGIN
  IF NOT pg_has_role(session_user, current_user, 'MEMBER')
     OR (SELECT rolsuper FROM pg_roles WHERE rolname = session_user) THEN
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
  END IF;
  PERFORM zorva.exige_direito(tabela, TG_OP);
  IF TG_NARGS > 0 THEN
    FOREACH empresa IN ARRAY ARRAY[CASE WHEN TG_OP <> 'INSERT' THEN OLD.codigo_empresa::text END,
                                   CASE WHEN TG_OP <> 'DELETE' THEN NEW.codigo_empresa::text END]
    LOOP
      IF empresa IS NOT NULL AND zorva.permissao_empresa(empresa::numeric) <> 1 THEN
        RAISE EXCEPTION 'Usuário % sem permissão para % registros da empresa % em %!',
          zorva.usuario(), acao, empresa, tabela;
      END IF;
    END LOOP;
  END IF;
  RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END
$$;

-- The guard on every table of the policy with a window.
DO $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT d.tabela::regclass AS tabela,
                  EXISTS (SELECT 1 FROM pg_attribute a
                           WHERE a.attrelid = d.tabela::regclass AND a.attname = 'codigo_empresa'
                             AND NOT a.attisdropped) AS por_empresa
             FROM zorva.direito_tabela d
            WHERE d.form IS NOT NULL
  LOOP
    EXECUTE format('CREATE TRIGGER verifica_direito BEFORE INSERT OR UPDATE OR DELETE ON %s'
                   ' FOR EACH ROW EXECUTE FUNCTION zorva.verifica_direito(%s)',
                   r.tabela, CASE WHEN r.por_empresa THEN '''codigo_empresa''' ELSE '' END);
  END LOOP;
END
$$;
