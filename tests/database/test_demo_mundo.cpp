// The demo data as a possible world on its load date (the template's 2026-03-10): nothing
// happened after that day, titles follow their invoices, and the bank slips' bar codes
// carry the check digit and the due factor a bank would print.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "tests/database/DatabaseTestUtil.h"

using namespace dbtest;

namespace {

const char* const kDataCarga = "2026-03-10";

// The bar code's general check digit (position 5): modulo 11 over the other 43 digits,
// weights 2 to 9 from the right; 0, 10 and 11 give 1.
char dvCodigoBarras(const std::string& codigo) {
  const std::string base = codigo.substr(0, 4) + codigo.substr(5);
  int soma = 0, peso = 2;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int dv = 11 - soma % 11;
  return dv == 0 || dv > 9 ? '1' : char('0' + dv);
}

}  // namespace

// Every date and time of the demo lies on or before the load date, but for the dates that
// are deadlines by nature (due dates, validities, discount limits).
TEST(DemoMundo, NoDateAfterTheLoadDate) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const Rows colunas = query(c, R"sql(
SELECT c.table_schema, c.table_name, c.column_name
  FROM information_schema.columns c
  JOIN information_schema.tables t USING (table_schema, table_name)
 WHERE t.table_type = 'BASE TABLE' AND c.table_schema LIKE 'zorva%'
   AND c.data_type IN ('date', 'timestamp without time zone', 'timestamp with time zone')
   AND c.column_name !~ '(vencimento|validade|vigencia|desconto)'
 ORDER BY 1, 2, 3)sql");
  ASSERT_GT(colunas.size(), 50u);
  for (const auto& col : colunas) {
    const std::string nome = col[0] + "." + col[1] + "." + col[2];
    EXPECT_EQ(value(c, "SELECT count(*) FROM \"" + col[0] + "\".\"" + col[1] + "\" WHERE \"" +
                           col[2] + "\"::date > date '" + kDataCarga + "'"),
              "0")
        << nome;
  }
}

// The demo loaded at any hour of its day, here just after midnight and at noon of the
// template's date: no date or time it fills lies after the moment of the load (but for
// the deadlines), and the times moved before it keep their order (a cancellation or a
// correction letter after its NF-e's authorisation).
TEST(DemoMundo, NoTimeAfterTheMomentOfALoadAtAnyHour) {
  REQUIRE_DATABASE();
  int n = 0;
  for (const char* hora : {"00:00:30", "12:00:00"}) {
    SCOPED_TRACE(hora);
    const QString nome =
        QStringLiteral("t_momento_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
    QProcess carga;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"PGHOST", "PGPORT", "PGUSER"})
      if (const QString z = qEnvironmentVariable((std::string("ZORVA_") + v).c_str()); !z.isEmpty())
        env.insert(QLatin1String(v), z);
    carga.setProcessEnvironment(env);
    carga.setProcessChannelMode(QProcess::MergedChannels);
    carga.start(QStringLiteral(ZORVA_DATABASE_DIR "/load"),
                {nome, QStringLiteral("--date"), QLatin1String(kDataCarga),
                 QStringLiteral("--time"), QLatin1String(hora)});
    ASSERT_TRUE(carga.waitForFinished(300000));
    ASSERT_EQ(carga.exitCode(), 0) << carga.readAll().toStdString();
    Conn c(PQconnectdb(testing_support::clusterConninfo(nome).toUtf8().constData()));
    ASSERT_EQ(PQstatus(c.get()), CONNECTION_OK);
    const std::string momento = std::string(kDataCarga) + " " + hora;
    const Rows colunas = query(c.get(), R"sql(
SELECT c.table_schema, c.table_name, c.column_name, c.data_type
  FROM information_schema.columns c
  JOIN information_schema.tables t USING (table_schema, table_name)
 WHERE t.table_type = 'BASE TABLE' AND c.table_schema LIKE 'zorva%'
   AND c.data_type IN ('date', 'timestamp without time zone', 'timestamp with time zone')
   AND c.column_name !~ '(vencimento|validade|vigencia|desconto)'
 ORDER BY 1, 2, 3)sql");
    ASSERT_GT(colunas.size(), 50u);
    for (const auto& col : colunas) {
      const std::string limite = col[3] == "date" ? "date '" + std::string(kDataCarga) + "'"
                                                  : "timestamp '" + momento + "'";
      EXPECT_EQ(value(c.get(), "SELECT count(*) FROM \"" + col[0] + "\".\"" + col[1] +
                                   "\" WHERE \"" + col[2] + "\" > " + limite),
                "0")
          << col[0] << "." << col[1] << "." << col[2];
    }
    EXPECT_EQ(value(c.get(),
                    "SELECT count(*) FROM zorva_nfe.nota_fiscal"
                    " WHERE data_cancelamento < data_autorizacao"),
              "0");
    EXPECT_EQ(value(c.get(),
                    "SELECT count(*) FROM zorva_nfe.nota_fiscal_cce e JOIN zorva_nfe.nota_fiscal "
                    "n USING (id_nota_fiscal) WHERE e.data_registro_evento < n.data_autorizacao"),
              "0");
    c.reset();
    PGconn* admin = PQconnectdb(testing_support::clusterConninfo().toUtf8().constData());
    PQclear(PQexec(
        admin, ("DROP DATABASE IF EXISTS \"" + nome.toStdString() + "\" WITH (FORCE)").c_str()));
    PQfinish(admin);
  }
}

TEST(DemoMundo, TitlesFollowTheirInvoices) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const struct {
    const char* regra;
    const char* violacao;
  } regras[] = {
      {"issued on or after the invoice, created after its entry",
       "SELECT count(*) FROM zorva_fin.titulo_pagar t JOIN zorva_mat.nota_entrada n USING "
       "(sequencial_nota_entrada)"
       " WHERE t.data_emissao < n.data_emissao OR t.data_criacao::date < n.data_entrada"},
      {"in the invoice's currency",
       "SELECT count(*) FROM zorva_fin.titulo_pagar t JOIN zorva_mat.nota_entrada n USING "
       "(sequencial_nota_entrada)"
       " WHERE t.codigo_indice IS DISTINCT FROM n.codigo_indice"},
      {"paid, settled and approved after being created",
       "SELECT count(*) FROM zorva_fin.titulo_pagar t WHERE t.data_pagamento < t.data_emissao"
       " OR t.data_baixa < t.data_emissao OR EXISTS (SELECT 1 FROM zorva_fin.pagamento_titulo p"
       "   WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND p.data_pagamento < "
       "t.data_emissao)"
       " OR EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar_aprovacao a"
       "   WHERE a.sequencial_titulo_pagar = t.sequencial_titulo_pagar AND a.data < "
       "t.data_criacao)"},
      {"credits to an account of the title's own supplier",
       "SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade m"
       " JOIN zorva_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
       " JOIN zorva_mat.fornecedor o ON o.codigo_fornecedor <> t.codigo_fornecedor"
       "  AND o.codigo_banco = m.codigo_banco_fornecedor AND o.codigo_agencia = "
       "m.codigo_agencia_fornecedor"
       "  AND o.conta_corrente_fornecedor = m.conta_corrente_fornecedor"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(value(c, r.violacao), "0");
  }
}

// The slips' bar codes: 44 digits, the check digit, the due factor of the slip's due date in
// the cycle that began at 1000 on 2025-02-22, and the amount in cents.
TEST(DemoMundo, SlipBarCodesAsABankPrintsThem) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const Rows boletos = query(db.conn(), R"sql(
SELECT codigo_barra_boleto, lpad((data_vencimento_boleto - date '2025-02-22' + 1000)::text, 4, '0'),
       lpad(round(valor_documento * 100)::text, 10, '0')
  FROM zorva_fin.titulo_pagar_modalidade WHERE codigo_barra_boleto IS NOT NULL)sql");
  ASSERT_FALSE(boletos.empty());
  for (const auto& b : boletos) {
    const std::string& codigo = b[0];
    ASSERT_EQ(codigo.size(), 44u) << codigo;
    EXPECT_EQ(codigo[4], dvCodigoBarras(codigo)) << codigo;
    EXPECT_EQ(codigo.substr(5, 4), b[1]) << codigo;
    EXPECT_EQ(codigo.substr(9, 10), b[2]) << codigo;
  }
}

// What the demo's papers hold: the carriers' CT-e bill their freight as one service line
// on the items page, the imports carry the import taxes on their items and totals, and no
// title a clerk would pay today goes through a bank that no longer operates.
TEST(DemoMundo, CteServiceLinesImportTaxesAndPayingBanks) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  ASSERT_NE(
      value(c, "SELECT count(*) FROM zorva_mat.nota_entrada WHERE id_modelo_documento_efd = 10"),
      "0");
  ASSERT_NE(value(c,
                  "SELECT count(DISTINCT sequencial_nota_entrada) FROM zorva_mat.item_entrada"
                  " WHERE codigo_natureza_operacao = 3102"),
            "0");
  const struct {
    const char* regra;
    const char* violacao;
  } regras[] = {
      {"a CT-e has one stock line, the freight service, of its whole service value",
       "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE n.id_modelo_documento_efd = 10"
       " AND ((SELECT count(*) FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada ="
       " n.sequencial_nota_entrada AND i.codigo_material = 125 AND i.codigo_natureza_operacao % "
       "1000"
       " = 353 AND i.valor_mercadoria = n.valor_servico AND i.quantidade = 1) <> 1"
       " OR (SELECT count(*) FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada ="
       " n.sequencial_nota_entrada) <> 1"
       " OR EXISTS (SELECT 1 FROM zorva_pec.item_descricao_nota d WHERE d.sequencial_nota_entrada ="
       " n.sequencial_nota_entrada) OR n.valor_total <> n.valor_servico)"},
      {"an imported item pays II on its customs value, an expense of the item",
       "SELECT count(*) FROM zorva_mat.item_entrada i JOIN zorva_nfe.item_nota t"
       " ON t.id_item_nota = i.id_item_nota WHERE i.codigo_natureza_operacao = 3102"
       " AND (t.valor_ii IS NULL OR t.valor_ii <= 0 OR t.base_ii <> i.valor_mercadoria"
       " OR t.valor_ii <> round(t.base_ii * CASE i.codigo_material WHEN 104 THEN 4 ELSE 8 END / "
       "100, 2))"},
      {"an imported item's IPI base holds the II, its PIS/COFINS are the import ones",
       "SELECT count(*) FROM zorva_mat.item_entrada i JOIN zorva_nfe.item_nota t"
       " ON t.id_item_nota = i.id_item_nota WHERE i.codigo_natureza_operacao = 3102"
       " AND (i.base_calculo_ipi <> i.valor_mercadoria + t.valor_ii"
       " OR (i.situacao_tributaria_pis = '50' AND (i.aliquota_pis <> 2.1 OR i.aliquota_cofins"
       " <> 9.65 OR i.valor_pis_nfe <> round(i.valor_mercadoria * 0.021, 2)"
       " OR i.valor_cofins_nfe <> round(i.valor_mercadoria * 0.0965, 2)))"
       " OR t.valor_pis <> i.valor_pis_nfe OR t.valor_cofins <> i.valor_cofins_nfe)"},
      {"an imported item's ICMS is within its own base over goods, II, IPI, PIS and COFINS",
       "SELECT count(*) FROM zorva_mat.item_entrada i JOIN zorva_nfe.item_nota t"
       " ON t.id_item_nota = i.id_item_nota WHERE i.codigo_natureza_operacao = 3102"
       " AND (i.base_calculo_icms <> round((i.valor_mercadoria + t.valor_ii + i.valor_ipi"
       " + i.valor_pis_nfe + i.valor_cofins_nfe) / (1 - i.icms / 100), 2)"
       " OR i.valor_icms_nfe <> round(i.base_calculo_icms * i.icms / 100, 2))"},
      {"an import's NF-e totals carry its II, in the document's value",
       "SELECT count(*) FROM zorva_nfe.nota_fiscal_total t"
       " JOIN (SELECT id_nota_fiscal, sum(valor_ii) ii, sum(valor_total) prod, sum(valor_ipi) ipi"
       "         FROM zorva_nfe.item_nota GROUP BY 1 HAVING sum(valor_ii) > 0) s USING "
       "(id_nota_fiscal)"
       " WHERE t.valor_ii <> s.ii OR t.valor_nf <> s.prod + s.ipi + s.ii + t.valor_st + "
       "t.valor_frete"
       " + t.valor_seguro + t.valor_outros - t.valor_desconto"},
      {"every import NF-e has its II",
       "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE EXISTS (SELECT 1 FROM"
       " zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada"
       " AND i.codigo_natureza_operacao = 3102) AND NOT EXISTS (SELECT 1 FROM"
       " zorva_nfe.nota_fiscal_total t WHERE t.id_nota_fiscal = n.id_nota_fiscal AND t.valor_ii > "
       "0)"},
      {"a bank that no longer operates pays no title still open",
       "SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade m"
       " JOIN zorva_fin.titulo_pagar t USING (sequencial_titulo_pagar)"
       " WHERE (m.codigo_banco_modalidade IN (275, 356, 399, 409, 745)"
       "        OR m.codigo_banco_fornecedor IN (275, 356, 399, 409, 745))"
       "   AND t.data_baixa IS NULL"},
      {"every paying bank's tab has a record to open",
       "SELECT count(*) FROM unnest(ARRAY[1, 33, 41, 237, 341, 356, 399, 409, 422, 637, 745, 756]) "
       "b"
       " WHERE NOT EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar_modalidade m"
       "                    WHERE m.codigo_banco_modalidade = b)"},
      {"the company's own accounts are at banks that operate",
       "SELECT count(*) FROM zorva_fin.conta_corrente c JOIN zorva_fin.agencia a USING"
       " (sequencial_agencia) WHERE a.codigo_banco IN (275, 356, 399, 409, 745)"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(value(c, r.violacao), "0");
  }
}

// The trip page lists a trip's CT-e only when their issuer has the CNPJ of the company
// that issues the trip: every demo trip with closed CT-e names that company.
TEST(DemoMundo, EveryCteTripOpensOnTheTripPage) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  ASSERT_NE(value(c,
                  "SELECT count(DISTINCT vp.id_cte_viagem) FROM zorva_fis.cte_viagem_pedido vp"
                  " JOIN zorva_fis.cte t ON t.id_cte = vp.id_cte WHERE t.fechado = 1"),
            "0");
  EXPECT_EQ(
      value(c,
            "SELECT coalesce(string_agg(v.id_cte_viagem::text, ','), '')"
            "  FROM zorva_fis.cte_viagem v"
            " WHERE EXISTS (SELECT 1 FROM zorva_fis.cte_viagem_pedido vp JOIN zorva_fis.cte t"
            "                 ON t.id_cte = vp.id_cte"
            "                WHERE vp.id_cte_viagem = v.id_cte_viagem AND t.fechado = 1)"
            "   AND NOT EXISTS (SELECT 1 FROM zorva_fis.cte_viagem_pedido vp"
            "                     JOIN zorva_fis.cte t ON t.id_cte = vp.id_cte"
            "                     JOIN zorva_fis.empresa e ON e.codigo_empresa = t.codigo_empresa"
            "                     JOIN zorva_fis.empresa ev ON ev.codigo_empresa = v.codigo_empresa"
            "                    WHERE vp.id_cte_viagem = v.id_cte_viagem AND t.fechado = 1"
            "                      AND zorva.so_numero(e.cgc) = zorva.so_numero(ev.cgc))"),
      "");
}

// Amounts of the size a Brazilian company sees on such papers: an electricity bill of some
// tens of megawatt-hours at a tariff of well under two reais, cattle at the prices of the
// arroba for each kind of animal, veterinary vaccines by the dose, and imports in lots
// worth their clearance.
TEST(DemoMundo, AmountsOfAPlausibleSize) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const struct {
    const char* regra;
    const char* violacao;
  } regras[] = {
      {"electricity: 1 to 200 MWh a month at R$ 0,50 to 1,50 the kWh",
       "SELECT count(*) FROM zorva_pec.item_descricao_nota d JOIN zorva_mat.nota_entrada n"
       " USING (sequencial_nota_entrada) WHERE n.id_modelo_documento_efd = 3"
       " AND (d.codigo_unidade_medida <> 'KWH' OR d.quantidade NOT BETWEEN 1000 AND 200000"
       "      OR d.valor_unitario NOT BETWEEN 0.50 AND 1.50)"},
      {"cattle: a fat steer R$ 4.500 to 7.500 a head, a calf R$ 1.500 to 3.500, 1 to 200 heads",
       "SELECT count(*) FROM zorva_pec.item_especie_nota i JOIN zorva_pec.especie_gado e"
       " USING (id_especie_gado) WHERE i.quantidade NOT BETWEEN 1 AND 200"
       " OR i.valor_unitario NOT BETWEEN CASE e.descricao WHEN 'Boi gordo' THEN 4500"
       "   WHEN 'Vaca gorda' THEN 3500 WHEN 'Bezerro' THEN 1500 WHEN 'Bezerra' THEN 1500"
       "   ELSE 2500 END"
       "  AND CASE e.descricao WHEN 'Boi gordo' THEN 7500 WHEN 'Vaca gorda' THEN 6000"
       "   WHEN 'Bezerro' THEN 3500 WHEN 'Bezerra' THEN 3500 ELSE 5000 END"},
      {"vaccines: R$ 0,80 to 3,00 the dose",
       "SELECT count(*) FROM zorva_mat.item_entrada WHERE codigo_material = 104"
       " AND valor_mercadoria / nullif(quantidade_und, 0) NOT BETWEEN 0.80 AND 3.00"},
      {"imports: at least R$ 10.000 a document",
       "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE EXISTS (SELECT 1 FROM"
       " zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada"
       " AND i.codigo_natureza_operacao = 3102) AND n.total_produtos < 10000"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(value(c, r.violacao), "0");
  }
}
