-- Package pkg_conta_contabil (of zorva_fis): questions about the chart of accounts.
--
--   pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil numeric) returns integer

CREATE SCHEMA pkg_conta_contabil;

-- The number of child accounts of an account (zorva_fis.conta_contabil whose
-- codigo_conta_contabil_pai is it): 0 for a leaf, the accounts that take postings, and
-- for an unknown or null key. Reads only.
--   SELECT pkg_conta_contabil.possui_filhos(10)   -- 2 for a group of two accounts
CREATE FUNCTION pkg_conta_contabil.possui_filhos(p_codigo_conta_contabil numeric) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
  SELECT count(*)::integer
    FROM zorva_fis.conta_contabil c
   WHERE c.codigo_conta_contabil_pai = p_codigo_conta_contabil
$$;
