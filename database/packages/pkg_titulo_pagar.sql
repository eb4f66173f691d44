-- Amounts of payable titles, the rate of an index on a date, and the database's own
-- checks of the title record.
--
--   zorva_fin.valor_indice(indice, data) returns numeric
--   pkg_titulo_pagar.valor_liquidado(titulo, data, indice) returns numeric
--   pkg_titulo_pagar.valor_aberto(titulo [, data]) returns numeric
--   pkg_titulo_pagar.valor_atualizado(titulo, data) returns numeric
--   pkg_titulo_pagar.valor_pago(titulo [, data]) returns numeric
--   pkg_titulo_pagar.concatena_numero_titulo / concatena_data_emissao /
--     concatena_data_vencimento / concatena_obs_titulo_recibo(fornecedor, data) returns text
--   zorva_fin.descricao_titulo(titulo) returns text
--   zorva_fin.valor_liquido_pagar(titulo) returns numeric
--
-- Rates live in the table zorva_fin.cotacao_indice; zorva_fin.valor_indice is the function
-- that reads them. No routine here commits.
--
-- The rate and the three amounts are PL/pgSQL, not SQL functions: lists call them for every
-- title, and they call each other; a SQL function that calls another plans the inner
-- call again each time, a PL/pgSQL one keeps its plans for the session.

-- The value of one unit of the index on a date, in national currency: the rate of the
-- last row of zorva_fin.cotacao_indice on or before that date. The national currency
-- (zorva.config_zorva.moeda_nacional) is worth 1 on any date that has no rate of its own.
-- Null for a null argument or an index without any rate up to that date. It only reads
-- tables: parallel safe, so that a list that calls it may be read by parallel workers.
CREATE FUNCTION zorva_fin.valor_indice(p_indice numeric, p_data date) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
BEGIN
  RETURN (
  SELECT coalesce(
           (SELECT c.valor FROM zorva_fin.cotacao_indice c
             WHERE c.codigo_indice = p_indice AND c.data_cotacao <= p_data
             ORDER BY c.data_cotacao DESC LIMIT 1),
           (SELECT 1::numeric FROM zorva.config_zorva z
             WHERE z.moeda_nacional = p_indice AND p_data IS NOT NULL))
  );
END
$$;
CREATE FUNCTION zorva_fin.valor_indice(p_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT zorva_fin.valor_indice(p_indice, p_data::date) $$;

CREATE SCHEMA pkg_titulo_pagar;

-- The part of the title's face value settled by its payments dated on or before p_data
-- (the payments' valor_bruto), in the index p_indice: in the title's own index as stored,
-- in any other index converted at the rates of each payment's date (title's index to
-- national, national to p_indice). Not rounded; callers round to cents. 0 without
-- payments; null for an unknown title or when a needed rate is missing.
CREATE FUNCTION pkg_titulo_pagar.valor_liquidado(p_titulo numeric, p_data date, p_indice numeric)
RETURNS numeric
LANGUAGE plpgsql STABLE
AS $$
BEGIN
  RETURN (
  SELECT CASE WHEN count(p.id_pagamento_titulo) > count(c.valor) THEN NULL  -- a rate is missing
              ELSE coalesce(sum(c.valor), 0) END
    FROM zorva_fin.titulo_pagar t
    LEFT JOIN zorva_fin.pagamento_titulo p
      ON p.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.data_pagamento <= p_data
    LEFT JOIN LATERAL (
      SELECT CASE WHEN p_indice IS NULL OR p_indice = t.codigo_indice THEN p.valor_bruto
                  ELSE p.valor_bruto * zorva_fin.valor_indice(t.codigo_indice, p.data_pagamento)
                       / nullif(zorva_fin.valor_indice(p_indice, p.data_pagamento), 0) END AS valor) c ON true
   WHERE t.sequencial_titulo_pagar = p_titulo
   GROUP BY t.sequencial_titulo_pagar
  );
END
$$;

-- What is still owed of the face value on p_data (default today), in the title's index:
-- 0 once the title is settled (data_baixa on or before p_data, cancellation included);
-- otherwise valor less a positive abatimento less the settled part, never below 0.
CREATE FUNCTION pkg_titulo_pagar.valor_aberto(p_titulo numeric, p_data date DEFAULT current_date)
RETURNS numeric
LANGUAGE plpgsql STABLE
AS $$
BEGIN
  RETURN (
  SELECT CASE WHEN t.data_baixa IS NOT NULL AND t.data_baixa <= p_data THEN 0
              ELSE greatest(t.valor - greatest(t.abatimento, 0)
                            - pkg_titulo_pagar.valor_liquidado(t.sequencial_titulo_pagar, p_data, t.codigo_indice), 0)
         END
    FROM zorva_fin.titulo_pagar t
   WHERE t.sequencial_titulo_pagar = p_titulo
  );
END
$$;

-- What paying the open part on p_data costs, in the title's index, rounded to cents:
-- the open value; when p_data is after data_vencimento plus multa and mora_diaria per day
-- late; plus valor_juros; less the discount while p_data is not after data_desconto
-- (tipo_desconto 'P': desconto percent of valor, 'V': desconto itself); less
-- desconto_diario per day before data_vencimento_original. Never below 0; 0 once settled.
-- Weekend moves of the due date and the bank-slip fee are the window's (its net value).
CREATE FUNCTION pkg_titulo_pagar.valor_atualizado(p_titulo numeric, p_data date) RETURNS numeric
LANGUAGE plpgsql STABLE
AS $$
BEGIN
  RETURN (
  SELECT CASE WHEN a.aberto = 0 THEN 0 ELSE round(greatest(
           a.aberto
           + CASE WHEN p_data > t.data_vencimento
                  THEN greatest(t.multa, 0) + greatest(t.mora_diaria, 0) * (p_data - t.data_vencimento)
                  ELSE 0 END
           + greatest(t.valor_juros, 0)
           - CASE WHEN t.data_desconto >= p_data AND coalesce(t.desconto, 0) > 0
                  THEN CASE WHEN t.tipo_desconto = 'P' THEN t.desconto / 100 * t.valor ELSE t.desconto END
                  ELSE 0 END
           - CASE WHEN t.data_vencimento_original > p_data
                  THEN greatest(t.desconto_diario, 0) * (t.data_vencimento_original - p_data)
                  ELSE 0 END, 0), 2) END
    FROM zorva_fin.titulo_pagar t
    CROSS JOIN LATERAL (SELECT pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar, p_data) AS aberto) a
   WHERE t.sequencial_titulo_pagar = p_titulo
  );
END
$$;
CREATE FUNCTION pkg_titulo_pagar.valor_atualizado(p_titulo numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE
AS $$ SELECT pkg_titulo_pagar.valor_atualizado(p_titulo, p_data::date) $$;

-- The money paid for the title up to p_data (default today), in national currency: the
-- net amounts of its payments (valor_liquido, additions and deductions included), each
-- payment in a foreign currency converted at its own rate (valor_cotacao). 0 without
-- payments; null for an unknown title.
CREATE FUNCTION pkg_titulo_pagar.valor_pago(p_titulo numeric, p_data date DEFAULT current_date)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT round(coalesce(sum(CASE WHEN p.moeda_pagamento = z.moeda_nacional THEN p.valor_liquido
                                 ELSE p.valor_liquido * p.valor_cotacao END), 0), 2)
    FROM zorva_fin.titulo_pagar t
    LEFT JOIN zorva.config_zorva z ON true
    LEFT JOIN zorva_fin.pagamento_titulo p
      ON p.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.data_pagamento <= p_data
   WHERE t.sequencial_titulo_pagar = p_titulo
   GROUP BY t.sequencial_titulo_pagar
$$;

-- The titles a receipt covers: the supplier's titles with a payment on p_data, or with
-- any payment when p_data is null. The four texts below join one column of them, in key
-- order, each distinct value once, separated by ', '; null when there is none.
CREATE FUNCTION pkg_titulo_pagar.titulos_recibo(p_fornecedor numeric, p_data date)
RETURNS SETOF zorva_fin.titulo_pagar
LANGUAGE sql STABLE
AS $$
  SELECT t.* FROM zorva_fin.titulo_pagar t
   WHERE t.codigo_fornecedor = p_fornecedor
     AND EXISTS (SELECT 1 FROM zorva_fin.pagamento_titulo p
                  WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar
                    AND (p_data IS NULL OR p.data_pagamento = p_data))
   ORDER BY t.sequencial_titulo_pagar
$$;

CREATE FUNCTION pkg_titulo_pagar.junta(p_valores text[]) RETURNS text
LANGUAGE sql IMMUTABLE
AS $$
  SELECT nullif(string_agg(v, ', ' ORDER BY o), '')
    FROM (SELECT v, min(o) AS o FROM unnest(p_valores) WITH ORDINALITY u(v, o)
           WHERE coalesce(trim(v), '') <> '' GROUP BY v) d
$$;

CREATE FUNCTION pkg_titulo_pagar.concatena_numero_titulo(p_fornecedor numeric, p_data date) RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT pkg_titulo_pagar.junta(array_agg(trim(numero_titulo) ORDER BY sequencial_titulo_pagar))
        FROM pkg_titulo_pagar.titulos_recibo(p_fornecedor, p_data) $$;

CREATE FUNCTION pkg_titulo_pagar.concatena_data_emissao(p_fornecedor numeric, p_data date) RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT pkg_titulo_pagar.junta(array_agg(to_char(data_emissao, 'DD/MM/YYYY') ORDER BY sequencial_titulo_pagar))
        FROM pkg_titulo_pagar.titulos_recibo(p_fornecedor, p_data) $$;

CREATE FUNCTION pkg_titulo_pagar.concatena_data_vencimento(p_fornecedor numeric, p_data date) RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT pkg_titulo_pagar.junta(array_agg(to_char(data_vencimento, 'DD/MM/YYYY') ORDER BY sequencial_titulo_pagar))
        FROM pkg_titulo_pagar.titulos_recibo(p_fornecedor, p_data) $$;

CREATE FUNCTION pkg_titulo_pagar.concatena_obs_titulo_recibo(p_fornecedor numeric, p_data date) RETURNS text
LANGUAGE sql STABLE
AS $$ SELECT pkg_titulo_pagar.junta(array_agg(trim(observacao) ORDER BY sequencial_titulo_pagar))
        FROM pkg_titulo_pagar.titulos_recibo(p_fornecedor, p_data) $$;

-- Who the title pays, as the payee text of lists and receipts: the favoured party's name
-- typed on the title, else the favoured supplier's legal name, else the client's, else
-- the supplier's. Null for an unknown title or one without any party.
CREATE FUNCTION zorva_fin.descricao_titulo(p_titulo numeric) RETURNS text
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(nullif(trim(t.razao_social_favorecido), ''), fav.razao_social, c.razao_social, f.razao_social)
    FROM zorva_fin.titulo_pagar t
    LEFT JOIN zorva_mat.fornecedor fav ON fav.codigo_fornecedor = t.codigo_favorecido
    LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = t.codigo_cliente
    LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor
   WHERE t.sequencial_titulo_pagar = p_titulo
$$;

-- The amount a receipt pays today for the title: its updated value today plus the
-- bank-slip fee, 0 once settled.
CREATE FUNCTION zorva_fin.valor_liquido_pagar(p_titulo numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT CASE WHEN v.atualizado = 0 THEN 0 ELSE v.atualizado + coalesce(t.taxa_boleto, 0) END
    FROM zorva_fin.titulo_pagar t
    CROSS JOIN LATERAL (SELECT pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar, current_date)
                          AS atualizado) v
   WHERE t.sequencial_titulo_pagar = p_titulo
$$;

-- Whether the session's user is the product's user or a database superuser: they see
-- every company and every species.
CREATE FUNCTION pkg_titulo_pagar.usuario_geral() RETURNS boolean
LANGUAGE sql STABLE
AS $$
  SELECT zorva.usuario() = 'ZORVA'
      OR coalesce((SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = session_user), false)
$$;

-- The checks a delete must pass whoever deletes, in this order: the title's company and
-- collection place are permitted to the user, its species is allowed to him, and, with
-- payment approval on (config_zorva.aprovacao_pagamento = 1), the title has no approval,
-- visa or refusal in its history. The texts are the ones the windows show.
CREATE FUNCTION pkg_titulo_pagar.antes_excluir() RETURNS trigger
LANGUAGE plpgsql
AS $$
DECLARE
  v_aprovado integer;
  v_vistado integer;
  v_reprovado integer;
BEGIN
  IF NOT pkg_titulo_pagar.usuario_geral() THEN
    IF zorva.permissao_empresa(OLD.codigo_empresa) <> 1 THEN
      RAISE EXCEPTION 'Empresa não permitida para este usuário! ';
    END IF;
    IF OLD.codigo_empresa_local IS NOT NULL AND zorva.permissao_empresa(OLD.codigo_empresa_local) <> 1 THEN
      RAISE EXCEPTION 'Local de Cobrança não permitido para este usuário! ';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM zorva_fin.especie_titulo_usuario u
                    WHERE u.id_especie_titulo = OLD.sequencial_especie_titulo
                      AND u.usuario = zorva.usuario()) THEN
      RAISE EXCEPTION 'Espécie de título não permitida para o usuário! Por favor, verifique!';
    END IF;
  END IF;
  IF (SELECT aprovacao_pagamento FROM zorva.config_zorva) = 1 THEN
    SELECT count(*) FILTER (WHERE tipo = 'A'), count(*) FILTER (WHERE tipo = 'V'),
           count(*) FILTER (WHERE tipo = 'R')
      INTO v_aprovado, v_vistado, v_reprovado
      FROM zorva_fin.titulo_pagar_aprovacao WHERE sequencial_titulo_pagar = OLD.sequencial_titulo_pagar;
    IF v_aprovado > 0 THEN
      RAISE EXCEPTION 'Atenção! Não é permitido excluir um título já aprovado!';
    ELSIF v_vistado > 0 THEN
      RAISE EXCEPTION 'Atenção! Não é permitido excluir um título já vistado!';
    ELSIF v_reprovado > 0 THEN
      RAISE EXCEPTION 'Atenção! Não é permitido excluir um título reprovado!';
    END IF;
  END IF;
  RETURN OLD;
END
$$;
CREATE TRIGGER titulo_pagar_antes_excluir BEFORE DELETE ON zorva_fin.titulo_pagar
  FOR EACH ROW EXECUTE FUNCTION pkg_titulo_pagar.antes_excluir();

-- The favoured party of an approved title stays as approved: a change of
-- codigo_favorecido (0, null and negative codes all mean none) on a row stored as
-- approved is refused, whoever writes it.
CREATE FUNCTION pkg_titulo_pagar.antes_alterar() RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  IF OLD.situacao_aprovacao = 'A'
     AND (CASE WHEN OLD.codigo_favorecido > 0 THEN OLD.codigo_favorecido END)
         IS DISTINCT FROM (CASE WHEN NEW.codigo_favorecido > 0 THEN NEW.codigo_favorecido END) THEN
    RAISE EXCEPTION 'Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso necessário desfaça o processo de aprovação!';
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER titulo_pagar_antes_alterar BEFORE UPDATE OF codigo_favorecido ON zorva_fin.titulo_pagar
  FOR EACH ROW EXECUTE FUNCTION pkg_titulo_pagar.antes_alterar();
