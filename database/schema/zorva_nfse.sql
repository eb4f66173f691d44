-- The service invoice (NFS-e): an outgoing invoice of services, sent to the city hall as an
-- RPS through the emission manager. What its RPS text reads besides the NF-e's own
-- columns: the services of the outgoing note with their withheld taxes and ISS rate, the
-- note's municipal activity code, the municipal registrations of the company and of the
-- taker, the company's billing address, and the receivable titles of the note with their
-- due dates and billing addresses.

ALTER TABLE zorva_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS valor_unitario           numeric(21, 10) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS valor_total              numeric(15, 2) NOT NULL DEFAULT 0,
  ADD COLUMN IF NOT EXISTS base_calculo_pis         numeric(15, 2),
  ADD COLUMN IF NOT EXISTS aliquota_pis             numeric(7, 4),
  ADD COLUMN IF NOT EXISTS base_calculo_cofins      numeric(15, 2),
  ADD COLUMN IF NOT EXISTS aliquota_cofins          numeric(7, 4),
  ADD COLUMN IF NOT EXISTS csll                     numeric(7, 4),   -- rates, in percent
  ADD COLUMN IF NOT EXISTS irrf                     numeric(7, 4),
  ADD COLUMN IF NOT EXISTS inss                     numeric(7, 4),
  ADD COLUMN IF NOT EXISTS aliquota_issqn_nfe       numeric(7, 4),
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao text;

ALTER TABLE zorva_mat.nota_saida
  ADD COLUMN IF NOT EXISTS codigo_atividade_servico text;

ALTER TABLE zorva_fis.empresa
  ADD COLUMN IF NOT EXISTS inscricao_municipal text,
  ADD COLUMN IF NOT EXISTS email_financeiro    text;

ALTER TABLE zorva_ven.entidade
  ADD COLUMN IF NOT EXISTS inscricao_municipal text;

ALTER TABLE zorva_fin.cliente
  ADD COLUMN IF NOT EXISTS endereco_cobranca text;

ALTER TABLE zorva_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS data_vencimento date,
  ADD COLUMN IF NOT EXISTS codigo_cliente  numeric(10) REFERENCES zorva_fin.cliente;

-- The receivable titles an outgoing note generated.
CREATE TABLE IF NOT EXISTS zorva_fin.relacionamento_titulo_receber (
  sequencial_nota_saida     numeric(10) NOT NULL REFERENCES zorva_mat.nota_saida ON DELETE CASCADE,
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES zorva_fin.titulo_receber ON DELETE CASCADE,
  PRIMARY KEY (sequencial_nota_saida, sequencial_titulo_receber)
);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_titulo
  ON zorva_fin.relacionamento_titulo_receber (sequencial_titulo_receber);

-- An amount of money in Portuguese words, as the cheques and slips write it
-- (payables/rules ValorExtenso): 1234.56 is "mil duzentos e trinta e quatro reais e
-- cinquenta e seis centavos"; 1 is "um real", 0.01 "um centavo", 1000000 "um milhão de
-- reais" (a round million or billion takes "de"). Groups of three digits are joined by a
-- blank, the last by " e " when it is under a hundred or a round hundred ("mil e cem",
-- "mil e vinte", "um milhão e cem mil"). The amount is
-- rounded to cents first (half away from zero); a negative amount is written as its
-- absolute value preceded by "menos "; zero is "zero reais". NULL gives NULL. Amounts up
-- to 999 999 999 999 999,99.
CREATE OR REPLACE FUNCTION zorva.extenso_centena(p numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  unidades text[] := ARRAY['um', 'dois', 'três', 'quatro', 'cinco', 'seis', 'sete', 'oito',
                           'nove', 'dez', 'onze', 'doze', 'treze', 'quatorze', 'quinze',
                           'dezesseis', 'dezessete', 'dezoito', 'dezenove'];
  dezenas text[] := ARRAY['dez', 'vinte', 'trinta', 'quarenta', 'cinquenta', 'sessenta',
                          'setenta', 'oitenta', 'noventa'];
  centenas text[] := ARRAY['cento', 'duzentos', 'trezentos', 'quatrocentos', 'quinhentos',
                           'seiscentos', 'setecentos', 'oitocentos', 'novecentos'];
  n int := p::int;
  c int := n / 100;
  r int := n % 100;
  partes text[] := '{}';
BEGIN
  IF n = 0 THEN RETURN ''; END IF;
  IF n = 100 THEN RETURN 'cem'; END IF;
  IF c > 0 THEN partes := partes || centenas[c]; END IF;
  IF r > 0 AND r < 20 THEN
    partes := partes || unidades[r];
  ELSIF r >= 20 THEN
    partes := partes || CASE WHEN r % 10 = 0 THEN dezenas[r / 10]
                             ELSE dezenas[r / 10] || ' e ' || unidades[r % 10] END;
  END IF;
  RETURN array_to_string(partes, ' e ');
END $$;

CREATE OR REPLACE FUNCTION zorva.extenso(p_valor numeric) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v numeric;
  inteiro numeric;
  centavos int;
  grupos int[] := '{}';
  singular text[] := ARRAY['', 'mil', 'milhão', 'bilhão', 'trilhão'];
  plural text[] := ARRAY['', 'mil', 'milhões', 'bilhões', 'trilhões'];
  g int;
  i int;
  texto text := '';
  pedaco text;
  reais text;
  resto numeric;
BEGIN
  IF p_valor IS NULL THEN RETURN NULL; END IF;
  v := round(abs(p_valor), 2);
  IF v >= 1000000000000000 THEN
    RAISE EXCEPTION 'Valor grande demais para ser escrito por extenso: %', p_valor;
  END IF;
  inteiro := trunc(v);
  centavos := ((v - inteiro) * 100)::int;
  resto := inteiro;
  WHILE resto > 0 LOOP
    grupos := grupos || (resto % 1000)::int;
    resto := trunc(resto / 1000);
  END LOOP;
  -- groups from the highest down
  FOR i IN REVERSE coalesce(array_length(grupos, 1), 0)..1 LOOP
    g := grupos[i];
    CONTINUE WHEN g = 0;
    IF i = 1 THEN
      pedaco := zorva.extenso_centena(g);
    ELSIF i = 2 THEN
      pedaco := CASE WHEN g = 1 THEN 'mil' ELSE zorva.extenso_centena(g) || ' mil' END;
    ELSE
      pedaco := zorva.extenso_centena(g) || ' ' || CASE WHEN g = 1 THEN singular[i] ELSE plural[i] END;
    END IF;
    IF texto = '' THEN
      texto := pedaco;
    ELSIF (g < 100 OR g % 100 = 0)
          AND NOT EXISTS (SELECT 1 FROM unnest(grupos[1:i - 1]) x WHERE x <> 0) THEN
      texto := texto || ' e ' || pedaco;
    ELSE
      texto := texto || ' ' || pedaco;
    END IF;
  END LOOP;
  IF inteiro = 0 THEN
    reais := CASE WHEN centavos = 0 THEN 'zero reais' ELSE '' END;
  ELSIF inteiro = 1 THEN
    reais := texto || ' real';
  ELSIF inteiro >= 1000000 AND inteiro % 1000000 = 0 THEN
    reais := texto || ' de reais';
  ELSE
    reais := texto || ' reais';
  END IF;
  IF centavos > 0 THEN
    pedaco := zorva.extenso_centena(centavos) || CASE WHEN centavos = 1 THEN ' centavo' ELSE ' centavos' END;
    reais := CASE WHEN reais = '' THEN pedaco ELSE reais || ' e ' || pedaco END;
  END IF;
  RETURN CASE WHEN p_valor < 0 AND v > 0 THEN 'menos ' || reais ELSE reais END;
END $$;

-- The addressee's entity of an invoice the company issues for an outgoing note (a service
-- invoice, an invoice of a manifest): the customer's; an incoming invoice's as before.
CREATE OR REPLACE FUNCTION zorva_nfe.entidade_destinatario(p_id_nota_fiscal numeric) RETURNS numeric
LANGUAGE sql STABLE
AS $$
  SELECT coalesce(
    (SELECT coalesce(f.id_entidade, c.id_entidade)
       FROM zorva_mat.nota_entrada e
       LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = e.codigo_fornecedor
       LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = e.codigo_cliente
      WHERE e.id_nota_fiscal = p_id_nota_fiscal
      ORDER BY e.sequencial_nota_entrada
      LIMIT 1),
    (SELECT c.id_entidade
       FROM zorva_mat.nota_saida s
       JOIN zorva_fin.cliente c ON c.codigo_cliente = s.codigo_cliente
      WHERE s.id_nota_fiscal = p_id_nota_fiscal
      ORDER BY s.sequencial_nota_saida
      LIMIT 1))
$$;
