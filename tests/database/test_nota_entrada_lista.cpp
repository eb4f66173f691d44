// The invoice list's statements (the window's own, through the data layer) against the
// demo invoices, and the demo invoices' own consistency (totals, tax ids, access keys).
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <cctype>
#include <set>

#include <QDate>

#include "tests/database/DatabaseTestUtil.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "invoices/windows/NotasEntradaRegras.h"

using namespace dbtest;

namespace {

// A demo user's session as the module runs it: the data layer over the user's
// connection (adopted, so the connection stays the test's).
struct Sessao {
  Conn conn;
  data::Session s;
  Sessao(const testing_support::TestDatabase& db, const std::string& user)
      : conn(appSession(db, user)) {
    s.adopt(conn.get());
  }
  ~Sessao() { s.drop(); }
  PGconn* get() const { return conn.get(); }
};

struct Filtro {
  std::string empresa = "1";
  std::string inicio = "2026-01-01", fim = "2026-12-31";
  std::string chave = "0";
  std::string fechada = "S", cancelada = "S", denegada = "S";
};

// The list's parameters bound as the window binds them (codes as numbers, the period
// as dates, the situation boxes as "S"/"N").
void filtra(data::Query& q, const Filtro& f) {
  q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(std::stod(f.empresa));
  q.paramByName(QStringLiteral("DATA_INICIAL"))
      .setAsDate(QDate::fromString(QString::fromStdString(f.inicio), Qt::ISODate));
  q.paramByName(QStringLiteral("DATA_FINAL"))
      .setAsDate(QDate::fromString(QString::fromStdString(f.fim), Qt::ISODate));
  q.paramByName(QStringLiteral("FECHADA")).setAsString(QString::fromStdString(f.fechada));
  q.paramByName(QStringLiteral("CANCELADA")).setAsString(QString::fromStdString(f.cancelada));
  q.paramByName(QStringLiteral("DENEGADA")).setAsString(QString::fromStdString(f.denegada));
  q.paramByName(QStringLiteral("CHAVE")).setAsFloat(std::stod(f.chave));
}

// The rows of an opened query; NULL reads as "<null>". A failure of the statement is a
// test failure and gives no rows.
Rows linhas(data::Query& q) {
  Rows rows;
  try {
    q.open();
  } catch (const data::DatabaseError& e) {
    ADD_FAILURE() << e.what();
    return rows;
  }
  for (q.first(); !q.eof(); q.next()) {
    std::vector<std::string> row;
    for (int j = 0; j < q.fieldCount(); ++j)
      row.push_back(q.field(j).isNull() ? "<null>" : q.field(j).asString().toStdString());
    rows.push_back(std::move(row));
  }
  return rows;
}

// Runs `outer`, in which "L" is the list's result for the filter (the window's own
// statement), and gives its rows.
Rows consulta(data::Session& s, const Filtro& f, const std::string& outer = "SELECT * FROM L") {
  data::Query q(s);
  q.setSql(QStringList{QStringLiteral("WITH L AS (")} + notas_entrada::SqlNotaEntrada() +
           QStringList{QStringLiteral(")"), QString::fromStdString(outer)});
  filtra(q, f);
  return linhas(q);
}

std::string um(data::Session& s, const Filtro& f, const std::string& outer) {
  const Rows rows = consulta(s, f, outer);
  return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
}

// Modulo-11 check digit with weights 2..peso_max from the right, restarting at 2
// (peso_max 9: CNPJ and access keys; 0: CPF, never restarting).
char dv11(const std::string& digitos, int pesoMax) {
  int soma = 0, peso = 2;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = (pesoMax && peso == pesoMax) ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return resto < 2 ? '0' : char('0' + 11 - resto);
}

bool cnpjCpfValido(const std::string& v) {
  const int peso = v.size() == 14 ? 9 : v.size() == 11 ? 0 : -1;
  if (peso < 0 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::string base = v.substr(0, v.size() - 2);
  const char d1 = dv11(base, peso);
  return v[v.size() - 2] == d1 && v.back() == dv11(base + d1, peso);
}

}  // namespace

// Rules that every row of a company's year must keep, and kinds of rows that must be
// there so that the rules are not kept by an empty list.
TEST(NotaEntradaLista, RowsOfOneCompanyAndYear) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Sessao s(db, "joao");
  const Filtro f;
  const struct {
    const char* regra;
    const char* violacao;  // rows breaking the rule
  } regras[] = {
      {"only the chosen company and period",
       "codigo_empresa <> 1 OR data_livro NOT BETWEEN date '2026-01-01' AND date '2026-12-31'"},
      {"never open, with divergences or with warnings", "situacao IN ('A', 'D', 'V')"},
      // the two parts of the union are disjoint and join by keys only: UNION ALL lists
      // each invoice once, as UNION would
      {"each invoice once",
       "sequencial_nota_entrada IN (SELECT sequencial_nota_entrada FROM L GROUP BY 1 HAVING "
       "count(*) > 1)"},
      {"a closed divergence reads FECHADA",
       "data_baixa_divergencia IS NOT NULL AND descricao_situacao <> 'FECHADA'"},
      {"the party of a return is the customer",
       "desc_origem = 'DEVOLUCAO' AND (codigo_cliente_fornecedor IS DISTINCT FROM codigo_cliente"
       " OR nome_cliente_fornecedor IS DISTINCT FROM razao_social_cliente OR id_devolucao_cliente "
       "= 0)"},
      {"the party of a purchase is the supplier",
       "desc_origem IS NULL AND (codigo_cliente_fornecedor IS DISTINCT FROM codigo_fornecedor"
       " OR nome_cliente_fornecedor IS DISTINCT FROM razao_social_fornecedor OR "
       "id_devolucao_cliente <> 0)"},
      {"a third party's NF-e: the invoice's situation and no emission mode",
       "id_nota_fiscal IN (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE emitente = 1)"
       " AND (desc_situacao <> zorva_nfe.descricao_situacao(situacao, 'NE') OR desc_forma_emissao "
       "IS NOT NULL)"},
      {"the company's own NF-e: its situation and emission mode",
       "id_nota_fiscal IN (SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE emitente = 0)"
       " AND (desc_situacao <> zorva_nfe.descricao_situacao(situacao_nfe, 'NF') OR "
       "desc_forma_emissao IS NULL)"},
      {"without NF-e: the invoice's situation, blank creation",
       "id_nota_fiscal IS NULL AND (desc_situacao NOT IN ('Fechada', 'Cancelada', 'Denegada')"
       " OR desc_forma_emissao IS NOT NULL OR criacao <> ' ')"},
      {"creation is user, day and 12-hour time",
       "id_nota_fiscal IS NOT NULL AND criacao !~ '^[A-Z]+ [0-3][0-9]/[01][0-9]/2026 "
       "(0[1-9]|1[0-2]):[0-5][0-9]$'"},
      {"correction letters counted",
       "cce <> (SELECT count(*) FROM zorva_nfe.nota_fiscal_cce c WHERE c.id_nota_fiscal = "
       "L.id_nota_fiscal)"},
      {"history flag",
       "historico <> (SELECT least(count(*), 1) FROM zorva_mat.historico_alteracao_nf_entrada h"
       " WHERE h.sequencial_nota_entrada = L.sequencial_nota_entrada)"},
      {"cattle invoices are automatic",
       "automatica <> CASE WHEN sequencial_categoria_entrada = 8 THEN 1 ELSE 0 END"},
      {"a property's state wins over the supplier's",
       "id_propriedade_rural IS NOT NULL AND uf_cliente_fornecedor <> (SELECT c.uf FROM "
       "zorva_pec.propriedade_rural p"
       " JOIN zorva_fin.cep e ON e.cep = p.cep JOIN zorva_fin.cidade c ON c.id_cidade = "
       "e.codigo_cidade"
       " WHERE p.id_propriedade_rural = L.id_propriedade_rural)"},
      {"model from the invoice", "codigo_modelo_documento IS NULL"},
      {"final consumers' returns are enquadramento 1",
       "desc_origem = 'DEVOLUCAO' AND codigo_cliente <= 30 AND enquadramento <> 1"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(um(s.s, f, std::string("SELECT count(*) FROM L WHERE ") + r.violacao), "0");
  }
  const struct {
    const char* tipo;
    const char* condicao;
  } tipos[] = {
      {"closed", "situacao = 'F'"},
      {"cancelled", "situacao = 'C'"},
      {"denied", "situacao = 'R'"},
      {"divergences closed", "data_baixa_divergencia IS NOT NULL"},
      {"customer return", "desc_origem = 'DEVOLUCAO'"},
      {"cattle with a property in another state",
       "id_propriedade_rural IS NOT NULL AND uf_cliente_fornecedor <> uf_fornecedor"},
      {"without NF-e", "id_nota_fiscal IS NULL"},
      {"with correction letters", "cce > 0"},
      {"with history", "historico = 1"},
      {"transfer", "transferencia > 0"},
      {"own NF-e in contingency", "desc_forma_emissao NOT IN ('Normal')"},
      {"Simples Nacional supplier", "enquadramento = 2 AND desc_origem IS NULL"},
  };
  for (const auto& t : tipos) {
    SCOPED_TRACE(t.tipo);
    EXPECT_NE(um(s.s, f, std::string("SELECT count(*) FROM L WHERE ") + t.condicao), "0");
  }
}

// The situation boxes, the company choice, the user's companies and categories, and the
// single-invoice key.
TEST(NotaEntradaLista, FiltersOfTheWindow) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Sessao joao(db, "joao");
  Sessao maria(db, "maria");
  const std::string situacoes = "SELECT coalesce(string_agg(DISTINCT situacao, ','), '-') FROM L";
  const struct {
    const char *fechada, *cancelada, *denegada, *esperado;
  } caixas[] = {{"S", "S", "S", "C,F,R"},
                {"S", "N", "N", "F"},
                {"N", "S", "N", "C"},
                {"N", "N", "S", "R"},
                {"N", "N", "N", "-"}};
  for (const auto& c : caixas) {
    SCOPED_TRACE(std::string(c.fechada) + c.cancelada + c.denegada);
    Filtro f;
    f.fechada = c.fechada;
    f.cancelada = c.cancelada;
    f.denegada = c.denegada;
    EXPECT_EQ(um(joao.s, f, situacoes), c.esperado);
  }

  const std::string empresas =
      "SELECT coalesce(string_agg(DISTINCT codigo_empresa::text, ','), '-') FROM L";
  const std::string categoria8 =
      "SELECT CASE WHEN count(*) > 0 THEN 't' ELSE 'f' END FROM L WHERE "
      "sequencial_categoria_entrada = 8";
  const struct {
    Sessao* sessao;
    const char *empresa, *empresas, *gado;
  } escolhas[] = {
      {&joao, "0", "1,12,2", "t"},  // "<Todas>": every permitted company
      {&maria, "0", "1,2", "f"},    // company 12 refused, cattle category not hers
      {&maria, "12", "-", "f"},    {&joao, "12", "12", "t"}, {&maria, "2", "2", "f"},
  };
  for (const auto& e : escolhas) {
    SCOPED_TRACE(std::string(PQuser(e.sessao->get())) + " empresa " + e.empresa);
    Filtro f;
    f.empresa = e.empresa;
    EXPECT_EQ(um(e.sessao->s, f, empresas), e.empresas);
    EXPECT_EQ(um(e.sessao->s, f, categoria8), e.gado);
  }

  // A period of one day, and one invoice by its key whatever the period.
  Filtro dia;
  dia.inicio = dia.fim = "2026-03-10";
  EXPECT_EQ(um(joao.s, dia, "SELECT count(*) FROM L WHERE data_livro <> date '2026-03-10'"), "0");
  EXPECT_NE(um(joao.s, dia, "SELECT count(*) FROM L"), "0");
  const std::string chave = value(joao.get(),
                                  "SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada "
                                  "WHERE codigo_empresa = 1 AND situacao = 'F'");
  Filtro uma;
  uma.chave = chave;
  EXPECT_EQ(um(joao.s, uma, "SELECT count(*) || ':' || min(sequencial_nota_entrada) FROM L"),
            "1:" + chave);

  const struct {
    PGconn* sessao;
    const char *empresa, *permissao;
  } permissoes[] = {{maria.get(), "12", "0"},
                    {maria.get(), "1", "1"},
                    {joao.get(), "12", "1"},
                    {maria.get(), "99", "0"}};
  for (const auto& p : permissoes) {
    SCOPED_TRACE(std::string(PQuser(p.sessao)) + " " + p.empresa);
    EXPECT_EQ(call(p.sessao, "zorva.permissao_empresa", p.empresa), p.permissao);
  }
}

// Captions and colours of the situation boxes: the three the list shows are named and
// told apart by colour.
TEST(NotaEntradaLista, SituationBoxes) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Conn s = appSession(db, "maria");
  const Rows rows = query(s.get(),
                          "SELECT t.situacao, t.cor_label FROM unnest(ARRAY['C', 'R', 'F']) l,"
                          " zorva_nfe.descricao_situacao_telas(l) t");
  ASSERT_EQ(rows.size(), 3u);
  std::set<std::string> cores;
  for (const auto& r : rows) {
    EXPECT_GT(r[0].size(), 1u) << "caption " << r[0];
    EXPECT_EQ(r[1].rfind("cl", 0), 0u) << "colour " << r[1];
    cores.insert(r[1]);
  }
  EXPECT_EQ(rows[0][0], "Canceladas");
  EXPECT_EQ(rows[1][0], "Denegadas");
  EXPECT_EQ(rows[2][0], "Fechadas");
  EXPECT_EQ(cores.size(), 3u);
}

// The demo invoices: totals are the sums of their items, tax ids and access keys carry
// valid check digits, and each key tells the document it belongs to.
TEST(NotaEntradaDemo, TotalsTaxIdsAndAccessKeys) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  // stock items: valor_total = items (goods + IPI) + freight; every kind of item summed;
  // the goods are the products, or the service value in a category of services or freight
  // (the CT-e's freight line), as the header's totals routine keeps them
  EXPECT_EQ(
      value(c,
            "SELECT count(*) FROM zorva_mat.nota_entrada n"
            " JOIN zorva_mat.categoria_nota_entrada k USING (sequencial_categoria_entrada)"
            " JOIN (SELECT sequencial_nota_entrada s, sum(valor_total) t, sum(valor_mercadoria) m,"
            "              sum(valor_ipi) i FROM zorva_mat.item_entrada GROUP BY 1) x"
            "   ON x.s = n.sequencial_nota_entrada"
            " WHERE n.valor_total <> x.t + n.frete OR n.valor_ipi <> x.i"
            "    OR CASE WHEN k.servicos = 1 OR k.frete = 1 THEN n.valor_servico + n.total_produtos"
            "            ELSE n.total_produtos END <> x.m"
            "    OR (k.servicos = 1 OR k.frete = 1) AND n.total_produtos <> 0"),
      "0");
  EXPECT_EQ(
      value(c,
            "SELECT count(*) FROM zorva_mat.nota_entrada n"
            " JOIN (SELECT sequencial_nota_entrada s, sum(valor_total) t FROM "
            "zorva_pec.item_especie_nota"
            "        GROUP BY 1) x ON x.s = n.sequencial_nota_entrada WHERE n.valor_total <> x.t"),
      "0");
  EXPECT_EQ(
      value(c,
            "SELECT count(*) FROM zorva_mat.nota_entrada n"
            " JOIN zorva_ven.devolucao_cliente d ON d.sequencial_nota_entrada = "
            "n.sequencial_nota_entrada"
            " JOIN (SELECT dn.id_devolucao_cliente dv, sum(round(i.quantidade * i.valor_unitario, "
            "2)) t"
            "         FROM zorva_ven.devolucao_cliente_nota dn JOIN "
            "zorva_ven.devolucao_cliente_item i"
            "           ON i.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota GROUP BY 1) x"
            "   ON x.dv = d.id_devolucao_cliente WHERE n.valor_total <> x.t"),
      "0");
  // the document's items add up to the invoice's goods (a CT-e's to its service value)
  EXPECT_EQ(value(c,
                  "SELECT count(*) FROM zorva_mat.nota_entrada n"
                  " JOIN (SELECT id_nota_fiscal f, sum(valor_total) t FROM zorva_nfe.item_nota "
                  "GROUP BY 1) x"
                  "   ON x.f = n.id_nota_fiscal WHERE CASE WHEN n.id_modelo_documento_efd = 10"
                  " THEN n.valor_servico ELSE n.total_produtos END <> x.t"),
            "0");
  // every invoice has items, and a tax line when it has taxed items
  EXPECT_EQ(value(c,
                  "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE NOT EXISTS"
                  " (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = "
                  "n.sequencial_nota_entrada"
                  "  UNION ALL SELECT 1 FROM zorva_pec.item_especie_nota i WHERE "
                  "i.sequencial_nota_entrada = n.sequencial_nota_entrada"
                  "  UNION ALL SELECT 1 FROM zorva_pec.item_descricao_nota i WHERE "
                  "i.sequencial_nota_entrada = n.sequencial_nota_entrada"
                  "  UNION ALL SELECT 1 FROM zorva_ven.devolucao_cliente d WHERE "
                  "d.sequencial_nota_entrada = n.sequencial_nota_entrada)"),
            "0");
  EXPECT_EQ(value(c,
                  "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE NOT EXISTS"
                  " (SELECT 1 FROM zorva_mat.tributacao_entrada t WHERE t.sequencial_nota_entrada "
                  "= n.sequencial_nota_entrada)"),
            "0");

  // tax ids of suppliers, customers, carriers and companies
  const Rows ids =
      query(c,
            "SELECT cgc FROM zorva_mat.fornecedor UNION ALL SELECT cgc FROM zorva_fin.cliente"
            " UNION ALL SELECT cgc FROM zorva_ven.transportadora UNION ALL SELECT cgc FROM "
            "zorva_fis.empresa");
  EXPECT_GE(ids.size(), 120u);
  for (const auto& r : ids) EXPECT_TRUE(cnpjCpfValido(r[0])) << r[0];

  // access keys: cUF of the issuer's state, AAMM of the issue, the issuer's CNPJ, the
  // document's model (55, or 57 for a carrier's CT-e), series, number, emission mode, check
  // digit; the invoice carries its document's key
  const Rows chaves = query(
      c,
      "SELECT n.chave_acesso, es.codigo_orgao_sefaz::text, to_char(n.data_emissao, 'YYMM'),"
      " n.cnpj_emitente, lpad(n.serie, 3, '0'), lpad(n.numero_documento::text, 9, '0'),"
      " n.forma_emissao::text, coalesce(e.chave_acesso_nfe, '<none>'),"
      " CASE WHEN e.id_nota_fiscal IS NULL AND n.tipo_documento = 1 AND EXISTS"
      "   (SELECT 1 FROM zorva_mat.nota_saida s WHERE s.id_nota_fiscal = n.id_nota_fiscal)"
      "   THEN 'saida' ELSE 'entrada' END,"
      " CASE WHEN n.modelo = '57' AND e.id_modelo_documento_efd = 10 THEN '57' ELSE '55' END"
      " FROM zorva_nfe.nota_fiscal n"
      " JOIN zorva_mat.estado es ON es.codigo_orgao_sefaz::text = substr(n.chave_acesso, 1, 2)"
      " LEFT JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal");
  EXPECT_EQ(chaves.size(), std::stoul(value(c, "SELECT count(*) FROM zorva_nfe.nota_fiscal")));
  EXPECT_GT(chaves.size(), 2000u);
  for (const auto& k : chaves) {
    const std::string& chave = k[0];
    ASSERT_EQ(chave.size(), 44u) << chave;
    EXPECT_EQ(chave.back(), dv11(chave.substr(0, 43), 9)) << chave;
    EXPECT_EQ(chave.substr(2, 4), k[2]) << chave;
    EXPECT_EQ(chave.substr(6, 14), k[3]) << chave;
    EXPECT_TRUE(cnpjCpfValido(chave.substr(6, 14))) << chave;
    EXPECT_EQ(chave.substr(20, 2), k[9]) << chave;
    EXPECT_EQ(chave.substr(22, 3), k[4]) << chave;
    EXPECT_EQ(chave.substr(25, 9), k[5]) << chave;
    EXPECT_EQ(chave.substr(34, 1), k[6]) << chave;
    // the NF-e of an exit invoice (a load's) belongs to no incoming invoice
    if (k[8] != "saida") {
      EXPECT_EQ(k[7], chave);
    }
  }
}

// The demo's books as a company keeps them: each supplier numbers a series once, state
// registrations have their state's length, names carry no codes, electricity comes
// from the company's state's utility, freight CT-e from carriers with their keys,
// transfers stay within one CNPJ root, every typed-in invoice's cost distribution adds
// up to its total, and the anchor day (the template's 2026-03-10) holds a day's work.
TEST(NotaEntradaDemo, BooksOfARealCompany) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  const char* kTamanhoIe =
      "(VALUES ('AC', 13), ('AL', 9), ('AM', 9), ('AP', 9), ('BA', 9), ('CE', 9), ('DF', 13), "
      "('ES', 9),"
      " ('GO', 9), ('MA', 9), ('MG', 13), ('MS', 9), ('MT', 11), ('PA', 9), ('PB', 9), ('PE', 9), "
      "('PI', 9),"
      " ('PR', 10), ('RJ', 8), ('RN', 9), ('RO', 14), ('RR', 9), ('RS', 10), ('SC', 9), ('SE', 9), "
      "('SP', 12),"
      " ('TO', 9)) t (uf, tamanho)";
  const struct {
    const char* regra;
    std::string violacao;  // a query counting the rows that break the rule
  } regras[] = {
      {"a supplier's series and number once",
       "SELECT count(*) FROM (SELECT 1 FROM zorva_mat.nota_entrada WHERE codigo_fornecedor IS NOT "
       "NULL"
       " GROUP BY codigo_fornecedor, serie, nota_entrada HAVING count(*) > 1) x"},
      {"state registrations of their state's length",
       std::string(
           "SELECT count(*) FROM (SELECT uf, inscricao_estadual ie FROM zorva_mat.fornecedor"
           " UNION ALL SELECT uf, inscricao_estadual FROM zorva_fin.cliente WHERE "
           "inscricao_estadual IS NOT NULL"
           " UNION ALL SELECT uf, inscricao_estadual FROM zorva_ven.transportadora"
           " UNION ALL SELECT uf, inscricao_estadual FROM zorva_fis.empresa"
           " UNION ALL SELECT ci.uf, p.inscricao_estadual FROM zorva_pec.propriedade_rural p"
           "   JOIN zorva_fin.cep e ON e.cep = p.cep JOIN zorva_fin.cidade ci ON ci.id_cidade = "
           "e.codigo_cidade) r"
           " LEFT JOIN ") +
           kTamanhoIe +
           " ON t.uf = r.uf"
           " WHERE r.ie !~ '^[0-9]+$' OR t.tamanho IS DISTINCT FROM length(r.ie)"},
      {"names without codes",
       "SELECT count(*) FROM (SELECT razao_social n FROM zorva_mat.fornecedor UNION ALL SELECT "
       "nome_fantasia"
       " FROM zorva_mat.fornecedor UNION ALL SELECT razao_social FROM zorva_fin.cliente UNION ALL "
       "SELECT nome"
       " FROM zorva_ven.entidade UNION ALL SELECT descricao FROM zorva_pec.propriedade_rural) x"
       " WHERE n ~ '[0-9]' OR n IS NULL"},
      {"electricity from one utility of the company's state",
       "SELECT count(*) FROM (SELECT n.codigo_empresa FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
       " WHERE n.id_modelo_documento_efd = 3 GROUP BY n.codigo_empresa"
       " HAVING count(DISTINCT f.codigo_fornecedor) <> 1 OR bool_or(f.uf <> e.uf)"
       "     OR bool_or(f.razao_social !~ 'Energia')) x"},
      {"freight from a carrier, with the CT-e's key",
       "SELECT count(*) FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " WHERE n.id_modelo_documento_efd = 10 AND (n.chave_acesso_nfe IS NULL"
       "   OR NOT EXISTS (SELECT 1 FROM zorva_ven.transportadora t WHERE t.cgc = f.cgc))"},
      {"transfers between establishments of one CNPJ root",
       "SELECT count(*) FROM zorva_mat.nota_entrada n"
       " JOIN zorva_mat.entrada_transferencia t ON t.sequencial_nota_entrada = "
       "n.sequencial_nota_entrada"
       " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
       " JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
       " JOIN zorva_fis.empresa o ON o.codigo_empresa = t.codigo_empresa_origem"
       " WHERE o.cgc <> f.cgc OR left(f.cgc, 8) <> left(e.cgc, 8) OR o.codigo_empresa = "
       "e.codigo_empresa"},
      {"the cost system's date before every invoice",
       "SELECT count(*) FROM zorva.config_zorva WHERE data_sistema_custo_ne IS NULL"
       " OR data_sistema_custo_ne > (SELECT min(data_entrada) FROM zorva_mat.nota_entrada)"},
      {"a typed-in invoice's distribution adds up to its total",
       "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE n.origem = 'M' AND n.valor_total <>"
       " (SELECT coalesce(sum(c.valor), 0) FROM zorva_mat.nota_entrada_custo c"
       "   WHERE c.sequencial_nota_entrada = n.sequencial_nota_entrada)"},
      {"bulk goods at a few reais, tyres by the unit",
       "SELECT count(*) FROM zorva_mat.item_entrada i JOIN zorva_mat.material m USING "
       "(codigo_material)"
       " WHERE (m.codigo_unidade_medida IN ('KG', 'L') AND i.valor_unitario > 200)"
       "    OR (m.nome_material LIKE 'Pneu%' AND (i.quantidade > 50 OR i.valor_unitario < 500))"
       "    OR i.valor_mercadoria > 500000"},
      {"the book dates: the two months up to the anchor day",
       "SELECT count(*) FROM zorva_mat.nota_entrada"
       " WHERE data_livro NOT BETWEEN date '2026-03-10' - 60 AND date '2026-03-10' OR data_emissao "
       "> data_livro"},
      {"a day's worth of invoices of company 1 in the list of the anchor day",
       "SELECT CASE WHEN count(*) < 20 THEN 1 ELSE 0 END FROM zorva_mat.nota_entrada WHERE "
       "codigo_empresa = 1"
       " AND data_livro = date '2026-03-10' AND situacao IN ('F', 'C', 'R')"},
  };
  for (const auto& r : regras) {
    SCOPED_TRACE(r.regra);
    EXPECT_EQ(value(c, r.violacao), "0");
  }

  // the CT-e keys: the carrier's state, the issue's month, its CNPJ, model 57, series and
  // number, a valid check digit
  const Rows chaves = query(
      c,
      "SELECT n.chave_acesso_nfe, es.codigo_orgao_sefaz::text, to_char(n.data_emissao, 'YYMM'),"
      " f.cgc, lpad(n.serie, 3, '0'), lpad(n.nota_entrada::text, 9, '0')"
      " FROM zorva_mat.nota_entrada n"
      " JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor"
      " JOIN zorva_mat.estado es ON es.uf = f.uf WHERE n.id_modelo_documento_efd = 10");
  EXPECT_FALSE(chaves.empty());
  for (const auto& k : chaves) {
    const std::string& chave = k[0];
    ASSERT_EQ(chave.size(), 44u) << chave;
    EXPECT_EQ(chave.back(), dv11(chave.substr(0, 43), 9)) << chave;
    EXPECT_EQ(chave.substr(0, 2), k[1]) << chave;
    EXPECT_EQ(chave.substr(2, 4), k[2]) << chave;
    EXPECT_EQ(chave.substr(6, 14), k[3]) << chave;
    EXPECT_EQ(chave.substr(20, 2), "57") << chave;
    EXPECT_EQ(chave.substr(22, 3), k[4]) << chave;
    EXPECT_EQ(chave.substr(25, 9), k[5]) << chave;
  }
}

// The company selector: the permitted companies with their code, and "<Todas>".
TEST(NotaEntradaLista, CompanySelector) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const struct {
    const char *user, *esperado;
  } casos[] = {
      {"maria", "( 01) Agropecuária Serra Azul Ltda.|( 02) Frigorífico Rio Claro S.A.|<Todas>"},
      {"joao",
       "( 01) Agropecuária Serra Azul Ltda.|( 02) Frigorífico Rio Claro S.A."
       "|( 12) Comércio de Insumos Vale Verde Ltda.|<Todas>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.user);
    Sessao s(db, c.user);
    data::Query q(s.s);
    q.setSql(notas_entrada::SqlEmpresa());
    std::string nomes;
    for (const auto& r : linhas(q)) nomes += (nomes.empty() ? "" : "|") + r[1];
    EXPECT_EQ(nomes, c.esperado);
  }
}

// The list's update writes the row's values back, with its exceptions: empty values
// written as 0, no conference as "N", customer 0 as none, and the carrier of an invoice
// issued by the company kept.
TEST(NotaEntradaLista, UpdateOfTheRow) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  Sessao s(db, "maria");  // a clerk with the update right
  // Every invoice the clerk's list shows.
  Filtro todas;
  todas.empresa = "0";
  todas.inicio = "1900-01-01";
  todas.fim = "2100-12-31";
  // One invoice of a supplier with a carrier and one customer return.
  const std::string compra = um(s.s, todas,
                                "SELECT min(sequencial_nota_entrada) FROM L"
                                " WHERE origem = 'M' AND sequencial_transportadora IS NOT NULL");
  const std::string devolucao =
      um(s.s, todas, "SELECT min(sequencial_nota_entrada) FROM L WHERE origem = 'D'");
  ASSERT_NE(compra, "<null>");
  ASSERT_NE(devolucao, "<null>");
  // The row as the list reads it, changed and written back by the list's update
  // object (cached updates, one statement that must touch exactly one row).
  auto grava = [&](const std::string& chave, const std::map<std::string, QVariant>& mudancas) {
    data::Query q(s.s);
    q.setSql(notas_entrada::SqlNotaEntrada());
    Filtro f = todas;
    f.chave = chave;
    filtra(q, f);
    data::UpdateSql upd;
    upd.modifySql = notas_entrada::SqlAtualizacaoNotaEntrada();
    q.setUpdateObject(&upd);
    q.setCachedUpdates(true);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    q.edit();
    for (const auto& [coluna, valor] : mudancas)
      q.fieldByName(QString::fromStdString(coluna)).setValue(valor);
    q.post();
    EXPECT_NO_THROW(q.applyUpdates());
  };
  grava(compra, {{"VALOR_IPI", QVariant()},
                 {"FRETE", QVariant()},
                 {"CONFERIDA", QVariant()},
                 {"CODIGO_CLIENTE", 0},
                 {"SEQUENCIAL_TRANSPORTADORA", 2},
                 {"OBSERVACOES", QStringLiteral("Conferida no recebimento.")},
                 {"DATA_EMISSAO", QDate(2026, 2, 3)}});
  EXPECT_EQ(value(s.get(),
                  "SELECT concat_ws('|', valor_ipi, frete, conferida, "
                  "coalesce(codigo_cliente::text, 'null'),"
                  " sequencial_transportadora, observacoes, data_emissao)"
                  " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                      compra),
            "0.00|0.00|N|null|2|Conferida no recebimento.|2026-02-03");
  grava(devolucao, {{"SEQUENCIAL_TRANSPORTADORA", 3}, {"VALOR_TOTAL", QVariant()}});
  EXPECT_EQ(
      value(s.get(),
            "SELECT concat_ws('|', coalesce(sequencial_transportadora::text, 'null'), valor_total,"
            " codigo_cliente IS NOT NULL) FROM zorva_mat.nota_entrada WHERE "
            "sequencial_nota_entrada = " +
                devolucao),
      "null|0.00|t");
}

// The partner's name kept on the invoice (the list ordered by that name reads it through
// its index) stays the name the list computes through every write that can change it:
// of the invoice, of its supplier and of its customer. Checked over every invoice, and
// over the clerk's list itself.
TEST(NotaEntradaLista, PartnerNameKeptOnTheInvoice) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  PGconn* c = db.conn();
  Sessao s(db, "joao");
  Filtro todas;
  todas.empresa = "0";
  todas.inicio = "1900-01-01";
  todas.fim = "2100-12-31";
  const std::string divergentes =
      "SELECT count(*) FROM zorva_mat.v_nota_entrada n"
      "  LEFT JOIN zorva_fin.cliente cl ON cl.codigo_cliente = n.codigo_cliente"
      " WHERE n.nome_participante IS DISTINCT FROM"
      "       CASE WHEN n.cgc_fornecedor IS NULL THEN cl.razao_social"
      "            ELSE n.razao_social_fornecedor END";
  const std::string naLista =
      "SELECT count(*) FROM L JOIN zorva_mat.nota_entrada n"
      "    ON n.sequencial_nota_entrada = L.sequencial_nota_entrada"
      " WHERE n.nome_participante IS DISTINCT FROM L.nome_cliente_fornecedor";
  // Names from both registers, so that each side of the name is exercised.
  ASSERT_NE(value(c,
                  "SELECT count(*) FROM zorva_mat.v_nota_entrada WHERE cgc_fornecedor IS NOT "
                  "NULL"),
            "0");
  ASSERT_NE(value(c,
                  "SELECT count(*) FROM zorva_mat.v_nota_entrada WHERE cgc_fornecedor IS NULL "
                  "AND codigo_cliente IS NOT NULL"),
            "0");
  const std::string fornecedor = value(
      c,
      "SELECT min(codigo_fornecedor) FROM zorva_mat.v_nota_entrada WHERE cgc_fornecedor IS NOT "
      "NULL");
  const std::string cliente = value(c,
                                    "SELECT min(codigo_cliente) FROM zorva_mat.v_nota_entrada "
                                    "WHERE cgc_fornecedor IS NULL AND codigo_cliente IS NOT NULL");
  ASSERT_NE(fornecedor, "<null>");
  ASSERT_NE(cliente, "<null>");
  const std::string nota = value(c,
                                 "SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada "
                                 "WHERE codigo_fornecedor = " +
                                     fornecedor);
  const struct {
    const char* passo;
    std::string sql;
  } passos[] = {
      {"as loaded", "SELECT 1"},
      {"supplier renamed",
       "UPDATE zorva_mat.fornecedor SET razao_social = 'AAA Renomeado' WHERE codigo_fornecedor = " +
           fornecedor},
      {"supplier's tax id cleared (the customer's name)",
       "UPDATE zorva_mat.fornecedor SET cgc = NULL WHERE codigo_fornecedor = " + fornecedor},
      {"supplier's tax id given back",
       "UPDATE zorva_mat.fornecedor SET cgc = '11222333000181' WHERE codigo_fornecedor = " +
           fornecedor},
      {"customer renamed",
       "UPDATE zorva_fin.cliente SET razao_social = 'ZZZ Renomeado' WHERE codigo_cliente = " +
           cliente},
      {"invoice's supplier changed to one without a register",
       "UPDATE zorva_mat.nota_entrada SET codigo_fornecedor = 987654 WHERE "
       "sequencial_nota_entrada = " +
           nota},
      {"supplier inserted under that code",
       "INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc) "
       "VALUES (987654, 'Fornecedor Novo', '11444777000161')"},
      {"that supplier deleted",
       "DELETE FROM zorva_mat.fornecedor WHERE codigo_fornecedor = 987654"},
      {"invoice's supplier and customer changed",
       "UPDATE zorva_mat.nota_entrada SET codigo_fornecedor = " + fornecedor +
           ", codigo_cliente = " + cliente + " WHERE sequencial_nota_entrada = " + nota},
      {"the kept name written by hand",
       "UPDATE zorva_mat.nota_entrada SET nome_participante = 'forjado'"},
  };
  for (const auto& p : passos) {
    SCOPED_TRACE(p.passo);
    query(c, p.sql);
    EXPECT_EQ(value(c, divergentes), "0");
    EXPECT_EQ(um(s.s, todas, naLista), "0");
  }
  EXPECT_EQ(value(c,
                  "SELECT nome_participante FROM zorva_mat.nota_entrada WHERE "
                  "sequencial_nota_entrada = " +
                      nota),
            "AAA Renomeado");
}
