// Writing installments against the database (user JOAO): the copies with their numbers,
// due dates, values and cost lines; the invoice's remainder on the last one; forecasts;
// and a run that fails half-way, or is refused as a duplicate, leaving nothing behind.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "payables/rules/GeracaoParcelas.h"

using namespace titulos;
using testing_support::TestDatabase;

namespace {

// Each test builds its own TestDatabase, so rows one test changes are not there for the next. Two
// routes reach the data: geraParcelas runs through sessao, while db prepares rows and reads the
// outcome back.
class GeracaoParcelas : public ::testing::Test {
 public:
  // Steps depend on each other: the database must exist before a connection can be opened on it,
  // and the session can only adopt an open connection.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    // The role stays in force for the life of the connection, so whatever sessao runs later has
    // the rights of zorva_user, not those of the login. PQexec hands back a result the caller
    // owns, hence the PQclear around it.
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
  }
  // googletest calls TearDown even when SetUp stops early, so conexao may still be null here. The
  // session goes first, so that it never outlives the connection it adopted; the fixture closes
  // that connection itself.
  void TearDown() override {
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  // "numero|vencimento|valor|origem|emissao|local|custos" of the titles numbered like `padrao`.
  QString titulos(const char* padrao) {
    // The %1 inside LIKE is Qt's placeholder, not an SQL wildcard: the caller brings its own, so
    // "7001-%" lists a whole series and "7001-2" one title. The coalesce matters because a null in
    // the concatenation would make string_agg drop the title; a title without cost lines shows "-"
    // instead. Ordering by key keeps the text stable for comparison.
    return db->scalar(
        QStringLiteral("SELECT string_agg(t.numero_titulo || '|' || t.data_vencimento || '|' || "
                       "t.valor || '|' || t.origem || '|' || t.data_emissao || '|' || "
                       "t.codigo_empresa_local || '|' || coalesce((SELECT string_agg(c.valor::text "
                       "|| '/' || c.codigo_empenho, ' ' ORDER BY c.id_custo_titulo_pagar) FROM "
                       "zorva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = "
                       "t.sequencial_titulo_pagar), '-'), ', ' ORDER BY t.sequencial_titulo_pagar) "
                       "FROM zorva_fin.titulo_pagar t WHERE t.numero_titulo LIKE '%1'")
            .arg(QLatin1String(padrao)));
  }
  // The base date is not itself a due date: with 2026-03-01 and 30 days the first installment
  // falls on 2026-03-31, then 2026-04-30 and 2026-05-30. Tests that need another mode overwrite
  // the fields afterwards.
  PedidoParcelas pedido(double chave, int n) {
    PedidoParcelas p;
    p.chaveTitulo = chave;
    p.quantidade = n;
    p.modo = ModoVencimento::ProjecaoDias;
    p.base = QDate(2026, 3, 1);
    p.dias = 30;
    return p;
  }

  std::unique_ptr<TestDatabase> db;
  // Starts as null so that TearDown can tell whether a connection was ever opened.
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
};

TEST_F(GeracaoParcelas, CopiesTheTitleWithItsCostLines) {
  // Read before the run, as the copies must carry the emission date of the title they come from.
  const QString emissao = db->scalar(QStringLiteral(
      "SELECT data_emissao FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 60"));
  // The quantity counts new titles only: asking for 3 on 7001-1 yields 7001-2 to 7001-4, four in
  // the series.
  const ResultadoParcelas r = geraParcelas(*sessao, pedido(60, 3));
  ASSERT_EQ(r.chaves.size(), 3);
  EXPECT_FALSE(r.ultimaComSaldo);
  // The original is part of the list, so the text also proves that it was left alone. Its due date
  // is read from the database (%1), while the copies have computed ones. Each copy repeats the
  // full 500.00 with both lines, 300.00 + 200.00; the value is not divided among the installments.
  EXPECT_EQ(titulos("7001-%"),
            QStringLiteral("7001-1|%1|500.00|D|%2|1|300.00/3101 200.00/3103, "
                           "7001-2|2026-03-31|500.00|D|%2|1|300.00/3101 200.00/3103, "
                           "7001-3|2026-04-30|500.00|D|%2|1|300.00/3101 200.00/3103, "
                           "7001-4|2026-05-30|500.00|D|%2|1|300.00/3101 200.00/3103")
                .arg(db->scalar(QStringLiteral("SELECT data_vencimento FROM zorva_fin.titulo_pagar "
                                               "WHERE sequencial_titulo_pagar = 60")),
                     emissao));
  // The original due date of a copy is its own, 2026-03-31, and not that of title 60.
  EXPECT_EQ(
      db->scalar(QStringLiteral(
          "SELECT string_agg(DISTINCT usuario_criacao || data_vencimento_original::text, ',') "
          "FROM zorva_fin.titulo_pagar WHERE numero_titulo = '7001-2'")),
      QStringLiteral("JOAO2026-03-31"));
  // Keys come back in the order of creation, so the last one is the highest in the table.
  EXPECT_EQ(r.chaves.last(), db->scalar(QStringLiteral("SELECT max(sequencial_titulo_pagar) FROM "
                                                       "zorva_fin.titulo_pagar"))
                                 .toDouble());
}

TEST_F(GeracaoParcelas, LastInstallmentTakesWhatTheInvoiceLacks) {
  // Title 24 of an invoice; the invoice lacks 1.250,05 beyond its titles: the second
  // installment takes the 0,05 left after the first, and the cost line the difference.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, "
      "codigo_objeto_custo, valor, origem) VALUES (24, 3101, 10, 1250.00, 'M');"
      "UPDATE zorva_mat.nota_entrada n SET valor_total = (SELECT sum(valor) FROM "
      "zorva_fin.titulo_pagar t WHERE t.sequencial_nota_entrada = n.sequencial_nota_entrada) + "
      "1250.05 WHERE n.sequencial_nota_entrada = (SELECT sequencial_nota_entrada FROM "
      "zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 24)")));
  const ResultadoParcelas r = geraParcelas(*sessao, pedido(24, 2));
  ASSERT_EQ(r.parcelas.size(), 2);
  EXPECT_TRUE(r.ultimaComSaldo);
  // Money counts cents here: 5 is the 0,05 left from 1.250,05 after a first installment of
  // 1.250,00.
  EXPECT_EQ(r.parcelas[1].valor, money::Money{5});
  // Keys above 60 pick out just the titles this run wrote. Each one must equal the sum of its cost
  // lines, also the one cut down to 0.05.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT string_agg(t.valor || '=' || (SELECT sum(c.valor) FROM "
                "zorva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = "
                "t.sequencial_titulo_pagar), ' ' ORDER BY t.sequencial_titulo_pagar) FROM "
                "zorva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar > 60")),
            QStringLiteral("1250.00=1250.00 0.05=0.05"));
  // After the run the invoice's titles add up to its total exactly, with no cent over or missing.
  // PostgreSQL gives the comparison as "t".
  EXPECT_EQ(
      db->scalar(QStringLiteral(
          "SELECT n.valor_total = (SELECT sum(t.valor) FROM zorva_fin.titulo_pagar t WHERE "
          "t.sequencial_nota_entrada = n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada "
          "n JOIN zorva_fin.titulo_pagar x ON x.sequencial_nota_entrada = "
          "n.sequencial_nota_entrada WHERE x.sequencial_titulo_pagar = 24")),
      QStringLiteral("t"));
}

// The shares behind those figures: 0,01 x 1000/1250 = 0,008, which rounds to 0,01, and 0,01 x
// 250/1250 = 0,002, which rounds to 0,00. In the setup the title's value is set before the invoice
// total, because that total is summed from the titles.
TEST_F(GeracaoParcelas, ARemainderIsSpreadOverTheLinesWithoutNegativeOrZeroLines) {
  // Title 24 (1.250,00) in two lines; the invoice lacks 1.250,01: the second installment
  // is 0,01. Its lines take their share, 0,01 and 0,00: the zero line is not written (the
  // last line taking the difference would have been -999,99).
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, "
      "codigo_objeto_custo, valor, origem) VALUES (24, 3101, 10, 1000.00, 'M'), "
      "(24, 3103, 10, 250.00, 'M');"
      "UPDATE zorva_fin.titulo_pagar SET valor = 1250.00 WHERE sequencial_titulo_pagar = 24;"
      "UPDATE zorva_mat.nota_entrada n SET valor_total = (SELECT sum(valor) FROM "
      "zorva_fin.titulo_pagar t WHERE t.sequencial_nota_entrada = n.sequencial_nota_entrada) + "
      "1250.01 WHERE n.sequencial_nota_entrada = (SELECT sequencial_nota_entrada FROM "
      "zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 24)")));
  const ResultadoParcelas r = geraParcelas(*sessao, pedido(24, 2));
  ASSERT_EQ(r.parcelas.size(), 2);
  EXPECT_EQ(r.parcelas[1].valor, money::Money{1});
  // Lines are listed one by one instead of summed, since a zero line would not change a sum but
  // would show up here as "0.00/3103".
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT string_agg(t.valor || '=' || (SELECT string_agg(c.valor || '/' || "
                "c.codigo_empenho, ' ' ORDER BY c.id_custo_titulo_pagar) FROM "
                "zorva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = "
                "t.sequencial_titulo_pagar), ', ' ORDER BY t.sequencial_titulo_pagar) FROM "
                "zorva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar > 60")),
            QStringLiteral("1250.00=1000.00/3101 250.00/3103, 0.01=0.01/3101"));
}

// The fixed-day mode goes from January 31 to the last day of February, the 28th. The 30 days left
// over from pedido() must not count: they would give March 2. Origin becomes P, and emission and
// place come from the request, not from title 60.
TEST_F(GeracaoParcelas, ForecastsTakeTheirEmissionAndPlace) {
  PedidoParcelas p = pedido(60, 1);
  p.previsao = true;
  p.empresaLocal = 12.0;
  p.emissao = QDate(2026, 2, 20);
  p.modo = ModoVencimento::DiaFixo;
  p.base = QDate(2026, 1, 31);
  geraParcelas(*sessao, p);
  EXPECT_EQ(titulos("7001-2"),
            QStringLiteral("7001-2|2026-02-28|500.00|P|2026-02-20|12|300.00/3101 200.00/3103"));
}

TEST_F(GeracaoParcelas, AFailureHalfWayLeavesNothing) {
  const QString antes = titulos("7001-%");
  // Counts the whole table, so cost lines left without their title would be noticed too.
  const QString linhas =
      db->scalar(QStringLiteral("SELECT count(*) FROM zorva_fin.custo_titulo_pagar"));
  // The second copy fails in the database.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "CREATE FUNCTION zorva_fin.falha_parcela() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "IF NEW.numero_titulo = '7001-3' THEN RAISE EXCEPTION 'falha no meio'; END IF; RETURN NEW; "
      "END $$; CREATE TRIGGER falha_parcela BEFORE INSERT ON zorva_fin.titulo_pagar FOR EACH ROW "
      "EXECUTE FUNCTION zorva_fin.falha_parcela()")));
  EXPECT_THROW(geraParcelas(*sessao, pedido(60, 3)), data::DatabaseError);
  // geraParcelas must end its own transaction before the exception leaves it; the same session is
  // used again for the second run below.
  EXPECT_FALSE(sessao->inTransaction());
  EXPECT_EQ(titulos("7001-%"), antes);
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_fin.custo_titulo_pagar")),
            linhas);

  // A run refused as a duplicate at its third number keeps nothing either.
  ASSERT_TRUE(
      db->exec(QStringLiteral("DROP TRIGGER falha_parcela ON zorva_fin.titulo_pagar;"
                              "UPDATE zorva_fin.titulo_pagar SET numero_titulo = '7001-4' "
                              "WHERE sequencial_titulo_pagar = 31")));
  // The number alone does not make a duplicate: title 31 also needs the supplier and species of
  // title 60. The refusal names the company as well, which this setup leaves as it is.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_fin.titulo_pagar t SET codigo_fornecedor = s.codigo_fornecedor, "
      "sequencial_especie_titulo = s.sequencial_especie_titulo FROM zorva_fin.titulo_pagar s "
      "WHERE s.sequencial_titulo_pagar = 60 AND t.sequencial_titulo_pagar = 31")));
  // A try block instead of EXPECT_THROW, because the message and its type are examined;
  // ADD_FAILURE covers a run that ends without refusing.
  try {
    geraParcelas(*sessao, pedido(60, 3));
    ADD_FAILURE() << "no refusal";
  } catch (const RecusaParcelas& e) {
    EXPECT_EQ(e.recusa.mensagem,
              QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo "
                             "número, fornecedor, espécie e empresa!"));
    EXPECT_EQ(e.recusa.tipo, TipoMensagem::Aviso);
  }
  // The two are 7001-1 and title 31, renumbered to 7001-4. Had the run kept its first copies,
  // 7001-2 and 7001-3 would make it four.
  EXPECT_EQ(db->scalar(QStringLiteral(
                "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE numero_titulo LIKE '7001-%'")),
            QStringLiteral("2"));
}

}  // namespace
