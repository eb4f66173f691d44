-- Routines the payable-title windows call outside the title package: the supplier's
-- state, the cost lines of a title from its invoice, the orders an invoice delivered,
-- the occurrence types a user may use, and the formatting of tax ids.
--
--   zorva_mat.situacao_fornecedor(fornecedor) returns text
--   pkg_nota_entrada_custo.gera_custo_titulo_pagar(titulo) returns integer
--   pkg_ordem_compra_entregue.concatena_ordem_compra(nota) returns text
--   pkg_ocorrencia_pagar.permissao_usuario(ocorrencia) returns integer
--   zorva.formata_cnpj(text), zorva.formata_cpf(text), zorva.formata_rg_inscricao(text, text, text)

-- The supplier's state for payments: 'I' when the supplier is inactive, 'B' (blocked) when
-- it is active but its entity is not, 'A' otherwise; null for an unknown supplier.
CREATE FUNCTION zorva_mat.situacao_fornecedor(p_fornecedor numeric) RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN f.ativo <> 1 THEN 'I' WHEN e.ativa = 0 THEN 'B' ELSE 'A' END
    FROM zorva_mat.fornecedor f
    LEFT JOIN zorva_ven.entidade e ON e.id_entidade = f.id_entidade
   WHERE f.codigo_fornecedor = p_fornecedor
$$;

CREATE SCHEMA pkg_nota_entrada_custo;

-- Rebuilds the cost lines of a title from the cost distribution of its invoice: each
-- line of zorva_mat.nota_entrada_custo (commitment, cost object) gets its share of the
-- title's value (line value / sum of the invoice's lines), rounded to cents, and the
-- rounding remainder goes to the largest share so that the lines add up to the value
-- exactly. A line whose share comes to 0,00 (a cent of the invoice against a large
-- total) is not written: a title never carries a cost line of nothing. A title without
-- an invoice, or whose invoice has no cost lines (or lines summing to 0), keeps its cost
-- lines. Returns the number of lines written (0: untouched).
CREATE FUNCTION pkg_nota_entrada_custo.gera_custo_titulo_pagar(p_titulo numeric) RETURNS integer
LANGUAGE plpgsql
AS $$
DECLARE
  v_titulo zorva_fin.titulo_pagar%ROWTYPE;
  v_total numeric;
  v_linhas integer;
BEGIN
  SELECT * INTO v_titulo FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  IF NOT FOUND OR v_titulo.sequencial_nota_entrada IS NULL THEN
    RETURN 0;
  END IF;
  SELECT sum(valor), count(*) INTO v_total, v_linhas
    FROM zorva_mat.nota_entrada_custo WHERE sequencial_nota_entrada = v_titulo.sequencial_nota_entrada;
  IF v_linhas = 0 OR v_total = 0 THEN
    RETURN 0;
  END IF;
  DELETE FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = p_titulo;
  INSERT INTO zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, codigo_objeto_custo, valor)
  SELECT p_titulo, l.codigo_empenho, l.codigo_objeto_custo, l.valor
    FROM (SELECT c.codigo_empenho, c.codigo_objeto_custo,
                 c.parte + CASE WHEN c.ordem = 1 THEN v_titulo.valor - sum(c.parte) OVER () ELSE 0 END AS valor
            FROM (SELECT n.codigo_empenho, n.codigo_objeto_custo, round(v_titulo.valor * n.valor / v_total, 2) AS parte,
                         row_number() OVER (ORDER BY n.valor DESC, n.id_nota_entrada_custo) AS ordem
                    FROM zorva_mat.nota_entrada_custo n
                   WHERE n.sequencial_nota_entrada = v_titulo.sequencial_nota_entrada) c) l
   WHERE l.valor <> 0;
  GET DIAGNOSTICS v_linhas = ROW_COUNT;
  RETURN v_linhas;
END
$$;

CREATE SCHEMA pkg_ordem_compra_entregue;

-- The purchase orders an invoice delivered, as their document numbers (trimmed) in
-- year and number order, separated by ', '; null when the invoice delivered none.
CREATE FUNCTION pkg_ordem_compra_entregue.concatena_ordem_compra(p_nota numeric) RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT string_agg(trim(o.numero_ordem), ', ' ORDER BY e.ano_ordem_compra, e.numero_ordem_compra)
    FROM zorva_mat.ordem_compra_entregue e
    JOIN zorva_mat.ordem_compra o
      ON o.ano_ordem_compra = e.ano_ordem_compra AND o.numero_ordem_compra = e.numero_ordem_compra
   WHERE e.sequencial_nota_entrada = p_nota
$$;

CREATE SCHEMA pkg_ocorrencia_pagar;

-- 1 when the session's user may use the occurrence type: the type lists the user in
-- zorva_fin.ocorrencia_pagar_usuario, or lists nobody (open to all), or the user is the
-- product's user or a superuser. 0 otherwise, and 0 for an unknown type.
CREATE FUNCTION pkg_ocorrencia_pagar.permissao_usuario(p_ocorrencia numeric) RETURNS integer
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM zorva_fin.ocorrencia_pagar o WHERE o.id_ocorrencia_pagar = p_ocorrencia) THEN 0
              WHEN pkg_titulo_pagar.usuario_geral() THEN 1
              WHEN NOT EXISTS (SELECT 1 FROM zorva_fin.ocorrencia_pagar_usuario u
                                WHERE u.id_ocorrencia_pagar = p_ocorrencia) THEN 1
              WHEN EXISTS (SELECT 1 FROM zorva_fin.ocorrencia_pagar_usuario u
                            WHERE u.id_ocorrencia_pagar = p_ocorrencia AND u.usuario = zorva.usuario()) THEN 1
              ELSE 0 END
$$;

-- A CNPJ as 99.999.999/9999-99 and a CPF as 999.999.999-99, from its digits and
-- capital letters (other characters are dropped first). A CNPJ may be alphanumeric: capital
-- letters or digits in its first twelve positions, two check digits at the end
-- (12ABC34501DE35 gives 12.ABC.345/01DE-35). A text that does not come to such 14
-- characters (a CPF: 11 digits) comes back as it was given; null stays null.
CREATE FUNCTION zorva.formata_cnpj(p_cnpj text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE WHEN d ~ '^[0-9A-Z]{12}[0-9]{2}$'
              THEN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' ||
                   substr(d, 9, 4) || '-' || substr(d, 13, 2)
              ELSE p_cnpj END
    FROM (SELECT regexp_replace(p_cnpj, '[^0-9A-Z]', '', 'g') AS d) x
$$;
CREATE FUNCTION zorva.formata_cpf(p_cpf text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE WHEN length(d) = 11
              THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2)
              ELSE p_cpf END
    FROM (SELECT regexp_replace(p_cpf, '[^0-9]', '', 'g') AS d) x
$$;

-- A state registration (person type 'J') as the state writes it: São Paulo's 12 digits
-- as 999.999.999.999, Goiás's 9 as 99.999.999-9, Paraná's 10 as 99999999-99; "ISENTO"
-- and any other state or length come back trimmed as given. For a person (type 'F')
-- the text is an identity card number and comes back trimmed.
CREATE FUNCTION zorva.formata_rg_inscricao(p_inscricao text, p_tipo_pessoa text, p_uf text) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT CASE
           WHEN upper(coalesce(p_tipo_pessoa, 'J')) <> 'J' THEN trim(p_inscricao)
           WHEN upper(p_uf) = 'SP' AND length(d) = 12
             THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '.' || substr(d, 10, 3)
           WHEN upper(p_uf) = 'GO' AND length(d) = 9
             THEN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '-' || substr(d, 9, 1)
           WHEN upper(p_uf) = 'PR' AND length(d) = 10
             THEN substr(d, 1, 8) || '-' || substr(d, 9, 2)
           ELSE trim(p_inscricao) END
    FROM (SELECT CASE WHEN trim(p_inscricao) ~ '^[0-9./ -]+$'
                      THEN regexp_replace(p_inscricao, '[^0-9]', '', 'g') END AS d) x
$$;
