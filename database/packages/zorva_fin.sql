-- Standalone routines of schema zorva_fin.
--
--   zorva_fin.procura_conta_empenho(p_codigo_empenho numeric, p_codigo_empresa numeric,
--                                   p_codigo_objeto_custo numeric) returns numeric

-- The ledger account (its number, conta) that a posting to a commitment and cost object
-- of a company goes to. In order:
--   1. the account of the commitment's link to that company and cost object
--      (zorva_ger.empenho_conta);
--   2. the same link of the company of which the company is a branch (zorva_fis.filial),
--      the head office's first;
--   3. the account tied to the commitment itself (zorva_ger.empenho.codigo_conta_contabil);
-- null when none of them has an account (also for an unknown commitment). Reads only.
-- Example, with the demo: commitment 3101 of company 1 and cost object 20 gives 3101
-- (account 3); company 12, a branch of 1, finds the same link of company 1 when its own
-- has no account.
--   SELECT zorva_fin.procura_conta_empenho(3101, 1, 20)
CREATE FUNCTION zorva_fin.procura_conta_empenho(p_codigo_empenho numeric, p_codigo_empresa numeric,
                                                p_codigo_objeto_custo numeric) RETURNS numeric
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT x.conta
    FROM (SELECT cc.conta, 1 AS ordem, 0 AS empresa
            FROM zorva_ger.empenho_conta ec
            JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = ec.codigo_conta_contabil
           WHERE ec.codigo_empenho = p_codigo_empenho
             AND ec.codigo_empresa = p_codigo_empresa
             AND ec.codigo_objeto_custo = p_codigo_objeto_custo
          UNION ALL
          SELECT cc.conta, 2, ec.codigo_empresa
            FROM zorva_fis.filial f
            JOIN zorva_ger.empenho_conta ec ON ec.codigo_empresa = f.codigo_empresa
            JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = ec.codigo_conta_contabil
           WHERE f.codigo_empresa_filial = p_codigo_empresa
             AND ec.codigo_empenho = p_codigo_empenho
             AND ec.codigo_objeto_custo = p_codigo_objeto_custo
          UNION ALL
          SELECT cc.conta, 3, 0
            FROM zorva_ger.empenho e
            JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = e.codigo_conta_contabil
           WHERE e.codigo_empenho = p_codigo_empenho) x
   ORDER BY x.ordem, x.empresa
   LIMIT 1
$$;
