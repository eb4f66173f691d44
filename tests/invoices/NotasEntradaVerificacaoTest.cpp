/*
 * Exercises the checks that run before an entry invoice is saved, and the recalculation that
 * follows the save, against a PostgreSQL test database and the real list window. The fixture seeds
 * a chart of accounts, picks one stored invoice and opens the list on it; the tests then edit that
 * row and pass it to the rules. Two connections are in play: the superuser one behind db, which
 * prepares and inspects stored data, and the user's one, on which the window and the rules work.
 * The table-driven tests prepare each case in a transaction on the user's session and roll it
 * back, so one row serves them all. abreLista has to come before anything that needs the query or
 * the issue date.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QComboBox>
#include <QDateEdit>
#include <functional>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/U_Library.h"
#include "invoices/rules/NotasEntradaVerificacao.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgIcon;

// Registers the chart-of-accounts checks read: commitments 50xx and the ledger accounts
// of the same number (company 1 unless said), cost objects 80x.
const char* kPlanoContas = R"SQL(
INSERT INTO zorva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (801, 'Obra A', 1), (802, 'Obra B', 1), (803, 'Obra C', 1), (804, 'Obra encerrada', 0);
INSERT INTO zorva_fis.conta_contabil
    (codigo_conta_contabil, codigo_empresa, conta, descricao, possui_centro_custo, codigo_conta_contabil_pai) VALUES
  (99001, 1, 5001, 'Manutenção', 1, NULL),          -- cost objects 801, 802 and the inactive 804
  (99002, 1, 5002, 'Combustível', 0, NULL),         -- no cost centre
  (99003, 2, 5003, 'Aluguel da matriz', 1, NULL),   -- of company 2 only; cost object 803
  (99004, 1, 5004, 'Despesas gerais', 0, NULL),     -- has a child account
  (99005, 1, 5005, 'Despesas gerais - água', 0, 99004),
  (99006, 1, 5006, 'Empenho inativo', 0, NULL),
  (99007, 1, 5007, 'Empenho não financeiro', 0, NULL);
INSERT INTO zorva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (99001, 801), (99001, 802), (99001, 804), (99003, 803);
INSERT INTO zorva_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro) VALUES
  (5001, 'Manutenção', 1, 1), (5002, 'Combustível', 1, 1), (5003, 'Aluguel', 1, 1),
  (5004, 'Despesas gerais', 1, 1), (5005, 'Água', 1, 1), (5006, 'Inativo', 0, 1),
  (5007, 'Não financeiro', 1, 0), (5008, 'Sem conta', 1, 1);
)SQL";

// The invoice of the tests: a closed purchase of company 1 (category 3, neither printing
// its invoices nor generating assets) with an authorised NF-e, a valid access key, and an
// entry after its issue, issued after January.
const char* kEscolheNota = R"SQL(
SELECT min(n.sequencial_nota_entrada)
  FROM zorva_mat.nota_entrada n
  JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = n.id_nota_fiscal
 WHERE n.codigo_empresa = 1 AND n.situacao = 'F' AND nf.situacao = 'A'
   AND n.sequencial_categoria_entrada = 3 AND n.chave_acesso_nfe IS NOT NULL
   AND n.codigo_cliente IS NULL
   AND extract(month FROM n.data_emissao) > 1 AND n.data_entrada > n.data_emissao
   AND EXISTS (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada)
)SQL";

// GoogleTest builds a new fixture object for each test, so database, window and connection are not
// shared between tests. What is ready depends on the stage: seq is set by SetUp, whereas propria,
// janela and emissao are filled by abreLista.
class NotasEntradaVerificacao : public ::testing::Test {
 protected:
  // A fatal assertion here ends SetUp and keeps the test body from running, but TearDown still
  // runs. That is why TearDown has to cope with members that were not filled yet.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // fromUtf8 keeps the accented descriptions intact on their way to the server. The codes
    // inserted here are the ones the cases use: commitment 5001, for instance, leads to account
    // 99001 because that account's number in conta is also 5001.
    ASSERT_TRUE(db->exec(QString::fromUtf8(kPlanoContas)));
    // The cases' fixtures write registers the module only reads, in the module's session
    // (undone after each case): in this database the application role may write them.
    ASSERT_TRUE(
        db->exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON zorva_mat.categoria_nota_entrada,"
                                " zorva_mat.ordem_compra, zorva_ven.boletim_ocorrencia_dev,"
                                " zorva_ven.boletim_ocorrencia_dev_item, zorva_fis.conta_contabil,"
                                " zorva_fis.conta_contabil_objeto_custo, zorva_fis.filial,"
                                " zorva_ger.empenho, zorva_ger.objeto_custo TO zorva_user")));
    // min() returns one row even when no invoice qualifies, and then it is NULL, which ends up as
    // 0 in seq. The assertion below turns that into a failure here, before a case edits the wrong
    // row or none.
    seq = db->scalar(QString::fromUtf8(kEscolheNota)).toLongLong();
    ASSERT_NE(seq, 0);
    frame::Load();
  }
  // The order matters. The window goes first, while the connection its query uses is still open;
  // the frame is shut down next, and the connection is closed last. db itself is destroyed later,
  // together with the fixture object.
  void TearDown() override {
    janela.reset();
    // db is null when SetUp ended before creating the database, and then there is neither a loaded
    // frame nor a connection to undo.
    if (!db) return;
    frame::LibExit();
    frame::Unload();
    // propria stays null in a run that stopped before abreLista opened it.
    if (propria) PQfinish(propria);
  }
  // The list, on MARIA's session (companies 1 and 2; not 12, nor the category 8 that
  // only JOAO and ANA use), on the invoice's book day, positioned on it.
  data::Query& abreLista() {
    // Role, language parameters and company belong to the connection, so they are set on this one
    // before it is handed to the frame. After SET ROLE the statements run with the rights of
    // zorva_user, which is why SetUp grants that role the writes the fixtures need. libpq leaves
    // each result to the caller, hence the PQclear around each call.
    propria = db->connect(QStringLiteral("maria"));
    PQclear(PQexec(propria, "SET ROLE zorva_user"));
    PQclear(PQexec(propria, "SELECT zorva.set_nls_parameters()"));
    PQclear(PQexec(propria, "SELECT pkg_zorva.set_empresa(1)"));
    frame::DBSync(propria);
    // The book day is read through the superuser connection, independent of what the list shows,
    // and parsed as ISO text. Using it for both date fields narrows the list to a single day.
    const QDate livro = QDate::fromString(
        db->scalar(
            QStringLiteral(
                "SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
                .arg(seq)),
        Qt::ISODate);
    // The window is created after DBSync, so that it finds the prepared user connection. The
    // fixture owns it from here on, and with it the query that this method returns.
    janela.reset(TF_NotasEntrada::Create());
    janela->show();
    // The company is found by its item data, not by its position, so the order of the combo's
    // entries does not matter. findData gives -1 if company 1 is not offered, which would leave
    // the combo without a selection.
    janela->Combo_Empresa->setCurrentIndex(janela->Combo_Empresa->findData(1.0));
    janela->TirvelDateTimeEdit1->setDate(livro);
    janela->TirvelDateTimeEdit2->setDate(livro);
    // Runs the list with the filters just set; company and dates must therefore be in place before
    // this call.
    janela->b_executaClick();
    data::Query& q = *janela->Q_Nota_Entrada;
    // A non-fatal check, because GoogleTest's ASSERT macros return without a value and cannot be
    // used in a function that returns something. If the invoice is not in the list, the failure is
    // recorded here and the later ones follow from it.
    EXPECT_TRUE(q.locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), double(seq)));
    // Taken from the located row, so the date offsets of the cases are relative to the very
    // invoice they edit.
    emissao = q.fieldByName(QStringLiteral("DATA_EMISSAO")).asDate();
    // The reference points into the window and is valid until TearDown resets janela.
    return q;
  }
  // A statement on the test's invoice ("%1" is its key), run as the superuser.
  QString daNota(const char* sql) const { return QString::fromUtf8(sql).arg(seq); }
  // Gives a day relative to the issue date as text ready for SQL. With an issue date of 10 March
  // 2026, dia(-5) is 2026-03-05 and dia(3) is 2026-03-13. It reads emissao, so it is meaningful
  // only after abreLista.
  QString dia(int deslocamento) const {
    return emissao.addDays(deslocamento).toString(QStringLiteral("yyyy-MM-dd"));
  }

  // Declared first and so destroyed last, after the members that work on this database.
  std::unique_ptr<TestDatabase> db;
  // A raw libpq handle owned by the fixture; TearDown releases it with PQfinish.
  PGconn* propria = nullptr;
  std::unique_ptr<TF_NotasEntrada> janela;
  // 0 stands for no invoice found; SetUp does not let a test start with it.
  qint64 seq = 0;
  QDate emissao;
};

using Altera = std::function<void(data::Query&)>;

// Writes one field of the current row the way a user's input would change it. The row must already
// be in edit state. Cases pass QVariant() or QString() when they want the field empty.
void poe(data::Query& q, const char* campo, const QVariant& v) {
  q.fieldByName(QString::fromLatin1(campo)).setValue(v);
}

// Runs one case on the list's row: the statements of its fixture inside a transaction
// of the module's session (undone afterwards), the user's changes in edit state, the
// checks; the row's edit is cancelled afterwards.
ResultadoNota verifica(data::Query& q, const QStringList& preparo, const Altera& altera,
                       const ContextoVerificacao& ctx) {
  // The fixture statements must go through the query's own session: they are not committed, so the
  // checks can see them only from inside the same transaction.
  data::Session& s = q.session();
  data::Transaction tx(s);
  for (const QString& sql : preparo) s.exec(sql);
  // Edit state begins after the fixture statements and before the changes, so the row's fields can
  // be set below.
  q.edit();
  // Some cases spoil only the stored data and leave Altera empty; calling an empty std::function
  // would throw.
  if (altera) altera(q);
  // The result is taken before the edit is cancelled, since the checks need the changed row. It
  // holds a value when the save is refused and is empty when the row passes.
  ResultadoNota r = VerificaNotaAntesGravar(q, s, ctx);
  // Cancel puts the row back and the rollback puts the tables back; the next case relies on both,
  // as it works on the same row.
  q.cancel();
  tx.rollback();
  return r;
}

// Switches on the access key group only: presence of the key, numeric series, registered state,
// and agreement between key and invoice. With a default context the same defects pass, as the case
// with the disabled key field shows.
ContextoVerificacao comChave() {
  ContextoVerificacao c;
  c.chaveAcessoHabilitada = true;
  return c;
}
// Switches on the rules for commitment, ledger account and cost object. Without it even the
// inactive commitment 5006 is accepted.
ContextoVerificacao planoUnificado() {
  ContextoVerificacao c;
  c.planoContasUnificado = 1;
  return c;
}
// Switches on the comparison of the issue date with the orders delivered by the invoice; the
// passing test covers the same situation with it off.
ContextoVerificacao validaOrdens() {
  ContextoVerificacao c;
  c.validarEmissaoCompra = true;
  return c;
}

// Each row of the table gives a preparation, an edit and a context, and expects one refusal with
// its exact text, icon, page and focus. Rows with two defects at once pin down the order of the
// checks, because only the first one found is reported. Moving a check in the rules can therefore
// break these rows although each rule still works alone.
TEST_F(NotasEntradaVerificacao, EachFaultIsRefusedWithItsMessageAndPlace) {
  data::Query& q = abreLista();
  // Makes the invoice's own category a printing one. Only the cases that list this statement see
  // the change, as it is rolled back with them.
  const QString categoria3Imprime = QStringLiteral(
      "UPDATE zorva_mat.categoria_nota_entrada SET imprime_nota_devolucao = 1"
      " WHERE sequencial_categoria_entrada = 3");
  // Orders returned by the invoice: 7001 on the report itself, 7002 and 7003 on the
  // items of a report that names none; the one billed last (7002) decides.
  const QStringList pedidosDevolvidos{
      QStringLiteral(
          "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, "
          "data_faturamento)"
          " VALUES (990001, 7001, 1, '%1'), (990002, 7002, 1, '%2'), (990003, 7003, 1, '%3')")
          .arg(dia(-5), dia(3), dia(1)),
      daNota("INSERT INTO zorva_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, "
             "sequencial_nota_entrada,"
             " sequencial_pedido, data_ocorrencia) VALUES (99001, %1, 990001, '2026-01-01'), "
             "(99002, %1, NULL, '2026-01-01')"),
      QStringLiteral("INSERT INTO zorva_ven.boletim_ocorrencia_dev_item "
                     "(id_boletim_ocorrencia_dev, sequencial_pedido)"
                     " VALUES (99002, 990003), (99002, 990002)"),
  };
  // The order copies the invoice's issue date, so at first the two are equal and nothing is wrong.
  // Once the case moves the issue one day back, the order is the later one: with both on the 10th,
  // the invoice goes to the 9th and the order stays on the 10th. The second statement links the
  // order to the invoice as delivered.
  const QStringList ordemPosterior{
      daNota("INSERT INTO zorva_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, "
             "numero_ordem, codigo_empresa,"
             " codigo_fornecedor, data_emissao)"
             " SELECT 2026, 990001, '990001', 1, codigo_fornecedor, data_emissao FROM "
             "zorva_mat.nota_entrada"
             " WHERE sequencial_nota_entrada = %1"),
      daNota("INSERT INTO zorva_mat.ordem_compra_entregue (sequencial_nota_entrada, "
             "ano_ordem_compra, numero_ordem_compra)"
             " VALUES (%1, 2026, 990001)"),
  };
  // A lambda cannot capture a fixture member by name, so the date is copied to a local that the
  // cases capture by value.
  const QDate e = emissao;
  // One text covers five different causes: inactive commitment, non-financial commitment, account
  // with children, account of another company, and no account at all. Texts are compared whole, so
  // accents, spelling and the trailing space are part of what is expected.
  const QString contaInvalida = QStringLiteral(
      "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
      "É necessário configurá-la no cadastro de Plano de Contas! ");
  // Shared by three causes: an object outside the account's list, an inactive object that is in
  // the list, and an empty object although the account has a list.
  const QString objetoNaoPermitido = QStringLiteral(
      "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
  // Builds the edit for a commitment and cost object pair. The inner lambda captures by value,
  // since it is run long after this call has returned; an empty QVariant leaves the row without a
  // cost object.
  auto empenho = [](int codigo, QVariant objeto) {
    return [codigo, objeto](data::Query& q) {
      poe(q, "CODIGO_EMPENHO", codigo);
      poe(q, "CODIGO_OBJETO_CUSTO", objeto);
    };
  };
  // One record per refusal; the fields from texto on are compared with the result, the others
  // drive the case.
  const struct {
    // Labels the failure messages, the only way to tell which row of the table failed.
    const char* caso;
    // Run in the order listed, so a statement may depend on the rows of the one before it.
    QStringList preparo;
    Altera altera;
    ContextoVerificacao ctx;
    QString texto;
    MsgIcon icone;
    // Compared with paginaDados of the result.
    bool pagina;
    // The control named in the refusal; an empty string where the refusal names none.
    QString foco;
  } casos[] = {
      {"no document model",
       {},
       [](data::Query& q) { poe(q, "CODIGO_MODELO_DOCUMENTO", QString()); },
       {},
       QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "),
       MsgIcon::Error,
       true,
       QStringLiteral("DBEdtModeloDocumento")},
      {"model first, dates later",
       {},
       [e](data::Query& q) {
         // Two defects on purpose: the entry also falls before the issue. The model's message is
         // expected, so that check has to come before the date check.
         poe(q, "CODIGO_MODELO_DOCUMENTO", QString());
         poe(q, "DATA_ENTRADA", e.addDays(-1));
       },
       {},
       QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "),
       MsgIcon::Error,
       true,
       QStringLiteral("DBEdtModeloDocumento")},
      {"company the user may not see",
       {},
       [](data::Query& q) { poe(q, "CODIGO_EMPRESA", 12); },
       {},
       QStringLiteral("Empresa 12 não cadastrada ou não permitida para o usuário!"),
       MsgIcon::Warning,
       false,
       QStringLiteral("DBEdit5")},
      {"unknown company",
       {},
       [](data::Query& q) { poe(q, "CODIGO_EMPRESA", 77); },
       {},
       QStringLiteral("Empresa 77 não cadastrada ou não permitida para o usuário!"),
       MsgIcon::Warning,
       false,
       QStringLiteral("DBEdit5")},
      {"unknown category",
       {},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 999); },
       {},
       QStringLiteral("Categoria 999 não cadastrada!"),
       MsgIcon::Warning,
       false,
       QStringLiteral("DBEdit28")},
      {"inactive category",
       {},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 9); },
       {},
       QStringLiteral("Categoria 9 inativa!"),
       MsgIcon::Warning,
       false,
       QStringLiteral("DBEdit28")},
      {"category of other users",
       {},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 8); },
       {},
       QStringLiteral("Categoria 8 não permitida para o usuário!"),
       MsgIcon::Warning,
       false,
       QStringLiteral("DBEdit28")},
      {"renumbering a transmitted invoice",
       {},
       [](data::Query& q) {
         // Adding one guarantees a number different from the stored one. The category does not
         // print here, so the refusal comes from the authorised NF-e alone.
         poe(q, "NOTA_ENTRADA", q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asInteger() + 1);
       },
       {},
       QStringLiteral("Esta nota já foi transmitida, impossível alterar sua numeração!"),
       MsgIcon::Error,
       false,
       QStringLiteral("DBEdit4")},
      {"renumbering and a new series under a printing category",
       {categoria3Imprime},
       [](data::Query& q) {
         // Number and series change together. The passing test makes the same pair of changes
         // under the non-printing category and expects no refusal, so here it is the category that
         // decides.
         poe(q, "NOTA_ENTRADA", q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asInteger() + 1);
         poe(q, "SERIE", QStringLiteral("2"));
       },
       {},
       QStringLiteral("Não é permitido alterar série, espécie ou numeração de notas quando "
                      "Categoria Imprime Nota "
                      "Devolução! Pois notas com esta opção são transmitidas!"),
       MsgIcon::Error,
       false,
       QStringLiteral("DBEdit4")},
      {"new species under a printing category, NF-e not authorised",
       {categoria3Imprime,
        daNota("UPDATE zorva_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal ="
               " (SELECT id_nota_fiscal FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada "
               "= %1)")},
       [](data::Query& q) { poe(q, "ESPECIE", QStringLiteral("NF")); },
       {},
       QStringLiteral("Não é permitido alterar série, espécie ou numeração de notas quando "
                      "Categoria Imprime Nota "
                      "Devolução! Pois notas com esta opção são transmitidas!"),
       MsgIcon::Error,
       false,
       QStringLiteral("DBEdit4")},
      {"supplier tax id without supplier",
       {},
       [](data::Query& q) { poe(q, "CGC_FORNECEDOR", QStringLiteral("11111111111111")); },
       {},
       QStringLiteral("Fornecedor não cadastrado para o CNPJ/CPF 11111111111111!"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit1")},
      {"customer tax id without customer",
       {},
       [](data::Query& q) { poe(q, "CGC_CLIENTE", QStringLiteral("22222222222222")); },
       {},
       QStringLiteral("Cliente não cadastrado para o CNPJ/CPF 22222222222222!"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit1")},
      {"issue moved before a delivered order's", ordemPosterior,
       [e](data::Query& q) { poe(q, "DATA_EMISSAO", e.addDays(-1)); }, validaOrdens(),
       QStringLiteral(
           "ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"),
       MsgIcon::Error, false, QString()},
      {"entry before issue",
       {},
       [e](data::Query& q) { poe(q, "DATA_ENTRADA", e.addDays(-1)); },
       {},
       QStringLiteral("ATENÇÃO: A data emissão da nota não pode ser maior que a data entrada!"),
       MsgIcon::Error,
       false,
       QString()},
      {"dates before the access key",
       {},
       [e](data::Query& q) {
         // The key is missing as well, and its check is switched on, yet the date message is
         // expected: the dates are compared before the key is looked at.
         poe(q, "DATA_ENTRADA", e.addDays(-1));
         poe(q, "CHAVE_ACESSO_NFE", QString());
       },
       comChave(),
       QStringLiteral("ATENÇÃO: A data emissão da nota não pode ser maior que a data entrada!"),
       MsgIcon::Error,
       false,
       QString()},
      {"issued before the last billing of a returned order",
       pedidosDevolvidos,
       {},
       {},
       QStringLiteral("ATENÇÃO: A data emissão da nota de devolução não pode ser menor que a data "
                      "faturamento do "
                      "pedido devolvido! Pedido: 7002 Data Faturamento: ") +
           e.addDays(3).toString(QStringLiteral("dd/MM/yyyy")),
       MsgIcon::Error,
       false,
       QString()},
      {"cost object not listed for the account",
       {},
       empenho(5001, 803),
       planoUnificado(),
       objetoNaoPermitido,
       MsgIcon::Error,
       false,
       QString()},
      {"inactive cost object listed for the account",
       {},
       empenho(5001, 804),
       planoUnificado(),
       objetoNaoPermitido,
       MsgIcon::Error,
       false,
       QString()},
      {"no cost object where the account lists some",
       {},
       empenho(5001, QVariant()),
       planoUnificado(),
       objetoNaoPermitido,
       MsgIcon::Error,
       false,
       QString()},
      {"inactive commitment",
       {},
       empenho(5006, QVariant()),
       planoUnificado(),
       contaInvalida,
       MsgIcon::Error,
       false,
       QString()},
      {"non-financial commitment",
       {},
       empenho(5007, QVariant()),
       planoUnificado(),
       contaInvalida,
       MsgIcon::Error,
       false,
       QString()},
      {"account with child accounts",
       {},
       empenho(5004, QVariant()),
       planoUnificado(),
       contaInvalida,
       MsgIcon::Error,
       false,
       QString()},
      {"account of another company",
       {},
       empenho(5003, QVariant()),
       planoUnificado(),
       contaInvalida,
       MsgIcon::Error,
       false,
       QString()},
      {"commitment without account",
       {},
       empenho(5008, QVariant()),
       planoUnificado(),
       contaInvalida,
       MsgIcon::Error,
       false,
       QString()},
      {"to a printing category",
       {},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 7); },
       {},
       QStringLiteral(
           "Não é possível alterar a categoria 3 que não imprime nota, para a 7 que imprime!"),
       MsgIcon::Error,
       false,
       QString()},
      {"from a printing category",
       {categoria3Imprime},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 2); },
       {},
       QStringLiteral(
           "Não é possível alterar a categoria 3 que imprime nota, para a 2 que não imprime!"),
       MsgIcon::Error,
       false,
       QString()},
      {"to an asset category",
       {QStringLiteral("UPDATE zorva_mat.categoria_nota_entrada SET controle_patrimonial = 1"
                       " WHERE sequencial_categoria_entrada = 2")},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 2); },
       {},
       QStringLiteral(
           "Não é possível alterar a categoria 3 que Não Gera Patrimonio/Bem, para a 2 que Gera "
           "Patrimonio/Bem!"),
       MsgIcon::Error,
       false,
       QString()},
      {"from an asset category",
       {QStringLiteral("UPDATE zorva_mat.categoria_nota_entrada SET controle_patrimonial = 1"
                       " WHERE sequencial_categoria_entrada = 3")},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 2); },
       {},
       QStringLiteral(
           "Não é possível alterar a categoria 3 que Gera Patrimonio/Bem, para a 2 que Não Gera "
           "Patrimonio/Bem!"),
       MsgIcon::Error,
       false,
       QString()},
      {"no access key",
       {},
       [](data::Query& q) { poe(q, "CHAVE_ACESSO_NFE", QString()); },
       comChave(),
       QStringLiteral(
           "Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit_ChaveAcessoNFe")},
      {"series 1A",
       {},
       [](data::Query& q) { poe(q, "SERIE", QStringLiteral("1A")); },
       comChave(),
       QStringLiteral(
           "Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit44")},
      {"empty series",
       {},
       [](data::Query& q) { poe(q, "SERIE", QString()); },
       comChave(),
       QStringLiteral(
           "Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit44")},
      {"state not registered",
       {},
       [](data::Query& q) { poe(q, "UF_CLIENTE_FORNECEDOR", QStringLiteral("XX")); },
       comChave(),
       QStringLiteral("Estado (XX) Informado no Cadastro do fornecedor, Não Informado no Cadastro "
                      "de Estado, Por "
                      "Favor Verifique o Cadastro!"),
       MsgIcon::Warning,
       false,
       QString()},
      {"state without tax authority code",
       {},
       [](data::Query& q) { poe(q, "UF_CLIENTE_FORNECEDOR", QStringLiteral("EX")); },
       comChave(),
       QStringLiteral(
           "É Necessário informar o Código do Orgão Sefaz para o Estado EX, Essa Código deve ser "
           "informado no Cadastro de estado!"),
       MsgIcon::Warning,
       false,
       QString()},
      {"key of another month",
       {},
       [e](data::Query& q) { poe(q, "DATA_EMISSAO", e.addMonths(-1)); },
       comChave(),
       QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n   Mês "
                      "Inválido\nPor "
                      "Favor Corrija a Informação e Tente Novamente!"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit_ChaveAcessoNFe")},
      {"key with a wrong check digit",
       {},
       [](data::Query& q) {
         // An NF-e access key has 44 digits, the last of which, at index 43, is the check digit.
         // The replacement differs whatever the digit was: a 0 becomes 1, and anything else, say
         // 7, becomes 0. The other 43 digits still match the invoice, so only the check digit can
         // cause the refusal.
         QString k = q.fieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).asString();
         k[43] = QLatin1Char(k[43] == QLatin1Char('0') ? '1' : '0');
         poe(q, "CHAVE_ACESSO_NFE", k);
       },
       comChave(),
       QStringLiteral("Chave de Acesso Inválida!\n"),
       MsgIcon::Warning,
       true,
       QStringLiteral("DBEdit_ChaveAcessoNFe")},
  };
  // Collects messages for the whole run of the table, so that the final expectation covers each
  // case at once.
  widgets::ScriptedDialogs dialogs;
  // The cases share one row and one session; verifica restores both after each of them, so their
  // order in the table has no meaning.
  for (const auto& c : casos) {
    const ResultadoNota r = verifica(q, c.preparo, c.altera, c.ctx);
    // An empty result means the rules let the defect through. It is reported and the loop goes on,
    // because reading through the empty optional below would be undefined.
    if (!r) {
      ADD_FAILURE() << c.caso << ": passed";
      continue;
    }
    // Non-fatal comparisons, so one wrong text does not hide the remaining cases.
    EXPECT_EQ(r->texto, c.texto) << c.caso;
    EXPECT_EQ(r->icone, c.icone) << c.caso;
    EXPECT_EQ(r->paginaDados, c.pagina) << c.caso;
    EXPECT_EQ(r->foco, c.foco) << c.caso;
  }
  EXPECT_TRUE(dialogs.messages().isEmpty());  // the caller shows the refusal
}

// The counterpart of the refusals: rows close to the limits that must pass, with the values the
// checks themselves put into the row. It does not use verifica, which cancels the edit before
// returning and would discard those values.
TEST_F(NotasEntradaVerificacao, PassingPathsAndTheValuesTheyLeaveInTheRow) {
  data::Query& q = abreLista();
  // Makes company 1 a branch of company 2. Commitment 5003 has an account in company 2 only, and
  // it becomes acceptable for the invoice through this row; in the refusal test, without it, the
  // same commitment is rejected.
  ASSERT_TRUE(db->exec(
      "INSERT INTO zorva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (2, 1)"));
  const QDate e = emissao;
  // Another supplier, the first of its tax id.
  const QString outroFornecedor = db->scalar(daNota(
      "SELECT codigo_fornecedor || ' ' || cgc FROM zorva_mat.fornecedor f"
      " WHERE cgc IS NOT NULL AND codigo_fornecedor <> (SELECT codigo_fornecedor FROM "
      "zorva_mat.nota_entrada"
      " WHERE sequencial_nota_entrada = %1) AND NOT EXISTS (SELECT 1 FROM zorva_mat.fornecedor g"
      " WHERE g.cgc = f.cgc AND g.codigo_fornecedor < f.codigo_fornecedor) ORDER BY "
      "codigo_fornecedor LIMIT 1"));
  // The query returns code and tax id joined by a blank; section 0 is the code and section 1 the
  // tax id.
  const QString codigoOutro = outroFornecedor.section(QLatin1Char(' '), 0, 0);
  const QString cgcOutro = outroFornecedor.section(QLatin1Char(' '), 1, 1);
  // The chosen invoice has no customer, so a customer code found in the row afterwards can only
  // come from this tax id.
  const QString cliente =
      db->scalar(QStringLiteral("SELECT codigo_cliente || ' ' || cgc FROM zorva_fin.cliente WHERE "
                                "cgc IS NOT NULL ORDER BY codigo_cliente LIMIT 1"));
  // Cuts the invoice's link to its NF-e, which removes the reason to refuse a new number.
  const QString renumera = daNota(
      "UPDATE zorva_mat.nota_entrada SET id_nota_fiscal = NULL WHERE sequencial_nota_entrada = %1");
  // A field to read after the checks and the value it must hold; an empty QVariant expects the
  // field to be null.
  struct Esperado {
    const char* campo;
    QVariant valor;
  };
  const struct {
    const char* caso;
    QStringList preparo;
    Altera altera;
    ContextoVerificacao ctx;
    // An empty list means that passing is all the case asks for.
    std::vector<Esperado> depois;
  } casos[] = {
      {"unchanged, every check on",
       {},
       {},
       [] {
         // Builds the context in place with the three groups switched on together, which an
         // untouched row must satisfy. The lambda is called at once, as a table entry has to be an
         // expression.
         ContextoVerificacao c = comChave();
         c.planoContasUnificado = 1;
         c.validarEmissaoCompra = true;
         return c;
       }(),
       {}},
      {"renumbering without an NF-e row",
       {renumera},
       [](data::Query& q) { poe(q, "NOTA_ENTRADA", 1); },
       {},
       {{"NOTA_ENTRADA", 1.0}}},
      {"renumbering with a new series, category not printing",
       {},
       [](data::Query& q) {
         // The NF-e is still authorised. Changing the number alone is refused in the other test;
         // with a new series alongside it the row passes.
         poe(q, "NOTA_ENTRADA", q.fieldByName(QStringLiteral("NOTA_ENTRADA")).asInteger() + 1);
         poe(q, "SERIE", QStringLiteral("2"));
       },
       {},
       {}},
      {"key field disabled: no key, series 1A",
       {},
       [](data::Query& q) {
         // Three defects that are each refused when the access key group is on. The default
         // context leaves the group off, so all of them must go unnoticed together.
         poe(q, "CHAVE_ACESSO_NFE", QString());
         poe(q, "SERIE", QStringLiteral("1A"));
         poe(q, "UF_CLIENTE_FORNECEDOR", QStringLiteral("XX"));
       },
       {},
       {}},
      {"entry on the issue day",
       {},
       [e](data::Query& q) { poe(q, "DATA_ENTRADA", e); },
       comChave(),
       {}},
      {"tax ids give the codes",
       {},
       [&](data::Query& q) {
         // The edit sets only tax ids. The expected values are the codes, so the checks must look
         // both up and write them into the row. Capturing by reference is enough, because the
         // table is used up before the test ends.
         poe(q, "CGC_FORNECEDOR", cgcOutro);
         poe(q, "CGC_CLIENTE", cliente.section(QLatin1Char(' '), 1, 1));
       },
       {},
       {{"CODIGO_FORNECEDOR", codigoOutro.toDouble()},
        {"CODIGO_CLIENTE", cliente.section(QLatin1Char(' '), 0, 0).toDouble()}}},
      {"later order, issue date unchanged",
       {daNota("INSERT INTO zorva_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, "
               "numero_ordem, codigo_empresa,"
               " codigo_fornecedor, data_emissao) SELECT 2026, 990001, '990001', 1, "
               "codigo_fornecedor, data_emissao + 1"
               " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1"),
        daNota("INSERT INTO zorva_mat.ordem_compra_entregue VALUES (%1, 2026, 990001)")},
       [](data::Query& q) { poe(q, "OBSERVACOES", QStringLiteral("conferida")); },
       validaOrdens(),
       {}},
      {"earlier issue, category without the order check",
       {daNota("INSERT INTO zorva_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, "
               "numero_ordem, codigo_empresa,"
               " codigo_fornecedor, data_emissao) SELECT 2026, 990001, '990001', 1, "
               "codigo_fornecedor, data_emissao"
               " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1"),
        daNota("INSERT INTO zorva_mat.ordem_compra_entregue VALUES (%1, 2026, 990001)")},
       [e](data::Query& q) { poe(q, "DATA_EMISSAO", e.addDays(-1)); },
       {},
       {}},
      {"returned orders billed up to the issue day",
       {QStringLiteral("INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, "
                       "codigo_empresa, data_faturamento)"
                       " VALUES (990001, 7001, 1, '%1'), (990002, 7002, 1, '%2')")
            .arg(e.addDays(-9).toString(Qt::ISODate), e.toString(Qt::ISODate)),
        daNota("INSERT INTO zorva_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, "
               "sequencial_nota_entrada,"
               " sequencial_pedido, data_ocorrencia) VALUES (99001, %1, 990001, '2026-01-01'), "
               "(99002, %1, 990002, '2026-01-01')")},
       {},
       {},
       {}},
      {"account's listed cost object",
       {},
       [](data::Query& q) {
         // 802 is active and listed for account 99001, so it passes and must stay as entered.
         poe(q, "CODIGO_EMPENHO", 5001);
         poe(q, "CODIGO_OBJETO_CUSTO", 802);
       },
       planoUnificado(),
       {{"CODIGO_OBJETO_CUSTO", 802.0}}},
      {"account without cost centre clears the cost object",
       {},
       [](data::Query& q) {
         // Account 99002 keeps no cost centre. The object 801 is therefore emptied in the row
         // instead of being refused, although it is not in any list of that account.
         poe(q, "CODIGO_EMPENHO", 5002);
         poe(q, "CODIGO_OBJETO_CUSTO", 801);
       },
       planoUnificado(),
       {{"CODIGO_OBJETO_CUSTO", QVariant()}}},
      {"account of the head office of the branch",
       {},
       [](data::Query& q) {
         // Company 1 has no account 5003 of its own here, so the search goes on to company 2, its
         // head office. Object 803 is the one listed for that account, 99003, and is kept.
         poe(q, "CODIGO_EMPENHO", 5003);
         poe(q, "CODIGO_OBJETO_CUSTO", 803);
       },
       planoUnificado(),
       {{"CODIGO_OBJETO_CUSTO", 803.0}}},
      {"chart of accounts not unified",
       {},
       [](data::Query& q) { poe(q, "CODIGO_EMPENHO", 5006); },
       {},
       {}},
      {"category deactivated since, unchanged",
       {QStringLiteral("UPDATE zorva_mat.categoria_nota_entrada SET ativa = 0 WHERE "
                       "sequencial_categoria_entrada = 3")},
       [](data::Query& q) { poe(q, "OBSERVACOES", QStringLiteral("conferida")); },
       {},
       {}},
      {"between categories of equal flags",
       {},
       [](data::Query& q) { poe(q, "SEQUENCIAL_CATEGORIA_ENTRADA", 2); },
       {},
       {}},
  };
  // Follows the same steps as verifica, with the field comparisons placed between the check and
  // the cancel.
  for (const auto& c : casos) {
    data::Session& s = q.session();
    data::Transaction tx(s);
    for (const QString& sql : c.preparo) s.exec(sql);
    q.edit();
    if (c.altera) c.altera(q);
    const ResultadoNota r = VerificaNotaAntesGravar(q, s, c.ctx);
    // If a case is refused after all, the message of the refusal is printed next to its label,
    // which shows at once which rule objected.
    EXPECT_FALSE(r.has_value()) << c.caso << ": " << (r ? r->texto.toStdString() : std::string());
    for (const Esperado& d : c.depois) {
      const data::Field& f = q.fieldByName(QString::fromLatin1(d.campo));
      // Null is compared separately because an empty QVariant converts to 0: without this line a
      // cost object of 0 would pass for a cleared one.
      EXPECT_EQ(f.isNull(), d.valor.isNull()) << c.caso << " " << d.campo;
      EXPECT_EQ(f.asFloat(), d.valor.toDouble()) << c.caso << " " << d.campo;
    }
    // The edit is dropped before the rollback, and the next case starts again from the row as it
    // was read.
    q.cancel();
    tx.rollback();
  }
}

// Calls the account lookup directly, company by company, and then checks that a lookup supplied by
// the editor replaces it inside the rules.
TEST_F(NotasEntradaVerificacao, AccountOfACommitmentPrefersTheCompanysOwn) {
  // Company 1 becomes a branch of company 2 and also gets its own account for commitment 5003.
  // Both 99013 and the head office's 99003 now fit company 1, which is the choice under test.
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (2, 1);"
               "INSERT INTO zorva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, "
               "conta, descricao,"
               " possui_centro_custo) VALUES (99013, 1, 5003, 'Aluguel da filial', 0)"));
  data::Query& q = abreLista();
  data::Session& s = q.session();
  // Inputs first, then the expected lookup result field by field.
  const struct {
    int empenho, empresa;
    bool encontrada;
    double conta;
    // objetos counts the listed cost objects, inactive ones included: account 99001 lists 801, 802
    // and 804, so 3 is expected although 804 is inactive.
    int centro, objetos;
    // Filled when the account lists a single object: one entry gives 803 with its description,
    // while three entries or none leave it empty.
    QVariant objeto;
    QString descricao;
  } casos[] = {
      {5001, 1, true, 99001, 1, 3, QVariant(), {}},
      {5003, 2, true, 99003, 1, 1, 803.0, QStringLiteral("Obra C")},
      {5003, 1, true, 99013, 0, 0, QVariant(), {}},  // its own, not the head office's
      {5002, 2, false, 0, 0, 0, QVariant(), {}},     // company 2 is nobody's branch
  };
  for (const auto& c : casos) {
    // This part only reads, so it needs no transaction; the rows it depends on were stored before
    // the window was opened.
    const ContaContabilNota r = LeContaContabil(s, c.empenho, c.empresa);
    EXPECT_EQ(r.encontrada, c.encontrada) << c.empenho << "/" << c.empresa;
    // Where no account is found the expected number is 0, which is also what an empty QVariant
    // converts to.
    EXPECT_EQ(r.codigoContaContabil.toDouble(), c.conta) << c.empenho << "/" << c.empresa;
    EXPECT_EQ(r.possuiCentroCusto, c.centro) << c.empenho << "/" << c.empresa;
    EXPECT_EQ(r.possuiObjetoCusto, c.objetos) << c.empenho << "/" << c.empresa;
    EXPECT_EQ(r.codigoObjetoCusto.isNull(), c.objeto.isNull()) << c.empenho << "/" << c.empresa;
    EXPECT_EQ(r.codigoObjetoCusto.toDouble(), c.objeto.toDouble()) << c.empenho << "/" << c.empresa;
    EXPECT_EQ(r.descricaoObjetoCusto, c.descricao) << c.empenho << "/" << c.empresa;
  }
  // The editor's own account rule, when given, is the one the checks use.
  ContextoVerificacao ctx = planoUnificado();
  // Records the commitments the rules ask about, to prove that the supplied lookup was really
  // called.
  QList<double> pedidos;
  // Returns the ordinary account of company 1 but reports an empty list of cost objects.
  // Commitment 5001 with object 803 is refused when the rules do the lookup themselves; it can
  // pass here only if they rely on this answer.
  ctx.verificaContaContabil = [&](const QVariant& empenho) {
    pedidos << empenho.toDouble();
    ContaContabilNota conta = LeContaContabil(s, empenho, 1);
    conta.possuiObjetoCusto = 0;  // the editor found no list for it
    return conta;
  };
  const ResultadoNota r = verifica(
      q, {},
      [](data::Query& q) {
        poe(q, "CODIGO_EMPENHO", 5001);
        poe(q, "CODIGO_OBJETO_CUSTO", 803);
      },
      ctx);
  // Passing shows that the altered answer was used, and the list below shows that it was asked for
  // once, with the commitment from the row.
  EXPECT_FALSE(r.has_value());
  EXPECT_EQ(pedidos, QList<double>{5001});
}

// Follows one edit through two refused saves and a successful one, using the editor's own edit and
// save calls. It checks three places at each stage: the row in memory, the stored invoice, and the
// order of check, write and recalculation.
TEST_F(NotasEntradaVerificacao, RefusedSaveChangesNothingAndTheRecalculationFollowsTheWrite) {
  data::Query& q = abreLista();
  data::Session& s = q.session();
  // The default context is enough, since both refusals provoked below belong to checks that need
  // no switch.
  const ContextoVerificacao ctx;
  QStringList recusas;
  // Runs before the row is written. Throwing SilentAbort stops the post at that point, and
  // recording the text first lets the test see which check refused and in what order.
  q.beforePost = [&](data::DataSet&) {
    if (ResultadoNota r = VerificaNotaAntesGravar(q, s, ctx)) {
      recusas << r->texto;
      throw widgets::SilentAbort();
    }
  };
  // Handed to save to run after the write. It takes the key from the row, not from seq, and
  // ignores the flag it receives.
  const auto recalcula = [&](bool) {
    AtualizaNotaEntrada(s, q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value());
  };
  // Joins the columns the edits could touch, plus the total, into a single text, so one comparison
  // covers them all. concat_ws leaves out null columns, which does no harm as the same query is
  // used before and after.
  const QString gravada = daNota(
      "SELECT concat_ws('|', observacoes, data_entrada, descontos, codigo_fornecedor, valor_total)"
      " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1");
  // Read over the superuser connection, which sees only what the module has committed.
  const QString antes = db->scalar(gravada);
  // Both originals are kept before editing: the total for the final sum, the supplier code to show
  // that a failed lookup leaves it alone.
  const double total = q.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
  const double fornecedor = q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asFloat();
  // Looks for a different supplier that has the lowest code of its tax id. The test later expects
  // exactly that code to be derived from the tax id, which would be ambiguous if another supplier
  // with the same id came first.
  const QString outro = db->scalar(
      QStringLiteral(
          "SELECT codigo_fornecedor || ' ' || cgc FROM zorva_mat.fornecedor f WHERE cgc IS NOT NULL"
          " AND codigo_fornecedor <> %1 AND NOT EXISTS (SELECT 1 FROM zorva_mat.fornecedor g"
          " WHERE g.cgc = f.cgc AND g.codigo_fornecedor < f.codigo_fornecedor) ORDER BY 1 LIMIT 1")
          .arg(fornecedor));

  // From here to the last save the row stays in one continuous edit; the refusals do not restart
  // it.
  frame::editor::edit(q);
  poe(q, "OBSERVACOES", QStringLiteral("Conferida pelo depósito"));
  poe(q, "DESCONTOS", 10.0);
  // A tax id of nobody: refused, and the supplier code is not lost on the way.
  poe(q, "CGC_FORNECEDOR", QStringLiteral("11111111111111"));
  // The refusal travels out of save as the exception itself, so the caller can tell that nothing
  // was stored.
  EXPECT_THROW(frame::editor::save(q, recalcula), widgets::SilentAbort);
  EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asFloat(), fornecedor);
  // Another supplier's tax id, with the entry before the issue: the code follows the
  // tax id and stays in the row; nothing is written.
  poe(q, "CGC_FORNECEDOR", outro.section(QLatin1Char(' '), 1, 1));
  // The supplier is valid this time and the date is the only defect left.
  poe(q, "DATA_ENTRADA", emissao.addDays(-1));
  EXPECT_THROW(frame::editor::save(q, recalcula), widgets::SilentAbort);
  // Exactly two entries, in this order: each attempt ran the checks once and stopped at its first
  // defect.
  EXPECT_EQ(
      recusas,
      (QStringList{QStringLiteral("Fornecedor não cadastrado para o CNPJ/CPF 11111111111111!"),
                   QStringLiteral(
                       "ATENÇÃO: A data emissão da nota não pode ser maior que a data entrada!")}));
  // The stored invoice is unchanged, total included, so neither the write nor the recalculation
  // took place.
  EXPECT_EQ(db->scalar(gravada), antes);
  // The user must be able to correct and save again, so the row has to remain in edit state with
  // what was typed, the bad date included.
  EXPECT_EQ(q.state(), data::DataSetState::Edit);
  EXPECT_EQ(q.fieldByName(QStringLiteral("OBSERVACOES")).asString(),
            QStringLiteral("Conferida pelo depósito"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_ENTRADA")).asDate(), emissao.addDays(-1));
  EXPECT_EQ(q.fieldByName(QStringLiteral("DESCONTOS")).asFloat(), 10.0);
  // The code was derived before the date was refused and is not taken back. The next save starts
  // from it.
  EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).asFloat(),
            outro.section(QLatin1Char(' '), 0, 0).toDouble());

  // Corrected, the same save writes the row and then recalculates the stored invoice
  // from it: the discount just written is in the total, although the row still holds
  // the total it was read with.
  poe(q, "DATA_ENTRADA", emissao);
  frame::editor::save(q, recalcula);
  // Still two refusals: the corrected row passed, an entry on the issue day being allowed.
  EXPECT_EQ(recusas.size(), 2);
  // A successful save leaves edit state and keeps no change waiting to be written.
  EXPECT_EQ(q.state(), data::DataSetState::Browse);
  EXPECT_FALSE(q.updatesPending());
  // The comparison of the two dates appears as t in the joined text, and the discount as 10.00.
  // Reading through the other connection also proves that the save was committed.
  EXPECT_EQ(
      db->scalar(daNota("SELECT concat_ws('|', observacoes, data_entrada = data_emissao, "
                        "descontos, codigo_fornecedor)"
                        " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")),
      QStringLiteral("Conferida pelo depósito|t|10.00|") + outro.section(QLatin1Char(' '), 0, 0));
  // The original total was kept before the edit, so the difference has to be the discount: a total
  // of 500 would now be stored as 490.
  EXPECT_EQ(
      db
          ->scalar(daNota(
              "SELECT valor_total FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1"))
          .toDouble(),
      total - 10.0);
}

// Covers the two forms of a missing key, null and zero, and then a real key as the control.
TEST_F(NotasEntradaVerificacao, RecalculationSkipsAnInvoiceWithoutKey) {
  data::Query& q = abreLista();
  data::Session& s = q.session();
  // The discount is written straight to the table, which leaves the stored total out of date. Any
  // recalculation of this invoice would now show as a change of 10.
  ASSERT_TRUE(db->exec(daNota(
      "UPDATE zorva_mat.nota_entrada SET descontos = 10 WHERE sequencial_nota_entrada = %1")));
  const QString total =
      daNota("SELECT valor_total FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1");
  // Read after the discount was stored, yet it is still the old total, because nothing has
  // recalculated it.
  const QString antes = db->scalar(total);
  // Both values must be taken as no invoice: the call returns without failing and the total stays
  // as it was.
  for (const QVariant& vazia : {QVariant(), QVariant(0.0)}) {
    AtualizaNotaEntrada(s, vazia);
    EXPECT_EQ(db->scalar(total), antes);
  }
  // With the real key the pending discount is finally applied. Without this step the loop above
  // would also pass if the function did nothing at all.
  AtualizaNotaEntrada(s, double(seq));
  EXPECT_EQ(db->scalar(total).toDouble(), antes.toDouble() - 10.0);
}

}  // namespace
