// The payable-title list window offscreen on the demo database: the first search, the
// state boxes, the search controls, the listing, the commands and the record's rules,
// and the operations the invoice header uses on a list it does not show.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractButton>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/money/Money.h"
#include "frame/bases/C_DetailGrid2.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "platform/reports/PageModel.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using namespace titulos;

namespace {

// CorDoTitulo takes today as an argument, so the table stays on 10 March 2026 whatever the clock
// says. Settlement wins over the date: 9 March gives Vencido while open and Padrao once settled. A
// null QDate sorts before any valid date, so a bare "earlier than today" test would colour a title
// without a due date as overdue; the last row expects Aberto instead.
TEST(TituloPagarLista, RowColourByDueDateAndSettlement) {
  const QDate hoje(2026, 3, 10);
  const struct {
    QDate vencimento;
    bool liquidado;
    CorLinha cor;
  } casos[] = {
      {QDate(2026, 3, 9), false, CorLinha::Vencido},
      {QDate(2026, 3, 10), false, CorLinha::Aberto},  // due today is not overdue yet
      {QDate(2026, 3, 11), false, CorLinha::Aberto},
      {QDate(2026, 3, 9), true, CorLinha::Padrao},
      {QDate(), false, CorLinha::Aberto},
  };
  for (const auto& c : casos)
    EXPECT_EQ(CorDoTitulo(hoje, c.vencimento, c.liquidado), c.cor)
        << c.vencimento.toString().toStdString();
}

// With altera at 0, an approval or a seen mark alone makes the title view-only, and a mark of 2
// counts like a mark of 1. With altera at 1 the title stays editable even when both marks are set.
TEST(TituloPagarLista, ChangeIsViewOnlyForSeenOrApprovedTitlesUnlessTheCompanyAllows) {
  const struct {
    double aprovacao, visto, altera;
    bool editavel;
  } casos[] = {
      {0, 0, 0, true}, {1, 0, 0, false}, {0, 2, 0, false}, {1, 1, 1, true}, {0, 1, 1, true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TituloEditavel(c.aprovacao, c.visto, c.altera), c.editavel)
        << c.aprovacao << " " << c.visto << " " << c.altera;
  // The stamp puts the month before the day and does not pad the hour: 3 December at 04:05:09
  // becomes "12/03/2026 4:05:09". Day and month differ here, so swapping them would show.
  EXPECT_EQ(CarimboEmissao(QDateTime(QDate(2026, 12, 3), QTime(4, 5, 9))),
            QStringLiteral("12/03/2026 4:05:09"));
}

// Company 77 of the test, permitted to JOAO and MARIA; company 78 to JOAO only. A client
// that is also a supplier (entity 99101) and one that is not (entity 99102).
const char* kDados = R"SQL(
INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (77, 'Empresa do Teste', 1), (78, 'Empresa Restrita', 1);
INSERT INTO zorva.usuario_empresa (usuario, codigo_empresa, permitido) VALUES
  ('JOAO', 77, 1), ('JOAO', 78, 1), ('MARIA', 77, 1), ('MARIA', 78, 0);
INSERT INTO zorva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar) VALUES (77, NULL), (78, NULL);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, ativo) VALUES (991234, 'Fornecedor do Teste Ltda', 1);
INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome, ativa) VALUES
  (99101, 991234, 'Cliente Fornecedor', 1), (99102, 995555, 'Cliente Apenas', 1);
INSERT INTO zorva_ven.relacionamento_entidade (id_entidade, codigo_tipo_entidade) VALUES (99101, 3), (99102, 1);
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, data_baixa, valor, usuario_criacao)
VALUES
  (990001, 'A-1', 1, '.', 77, 77, 991234, 'D', 1, current_date - 5, current_date + 10, current_date + 10, NULL, 80, 'JOAO'),
  (990002, 'A-2', 1, '.', 77, 77, 991234, 'D', 1, current_date - 30, current_date - 5, current_date - 5, NULL, 150, 'JOAO'),
  (990003, 'A-3', 1, '.', 77, 77, 991234, 'M', 1, current_date - 5, current_date + 5, current_date + 5, NULL, 500, 'JOAO'),
  (990004, 'A-4', 1, '.', 78, 78, 991234, 'D', 1, current_date - 5, current_date + 5, current_date + 5, NULL, 60, 'JOAO'),
  (990005, 'A-5', 1, '.', 77, 77, 991234, 'D', 1, current_date - 20, current_date - 2, current_date - 2, current_date - 1, 100, 'JOAO');
INSERT INTO zorva_fin.item_pagamento_eletronico (sequencial_titulo_pagar, retorno) VALUES (990001, NULL);
INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, usuario) VALUES (990003, 'V', 'MARIA');
)SQL";

// SetUp gives a test its own TestDatabase with the rows of kDados but does not log in. The test
// calls entra itself, so it can first change settings or add rows through db, and then opens the
// window with lista or mostrada.
class TituloPagarJanela : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, but GoogleTest still calls TearDown,
  // which therefore has to cope with a login that did not take place.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
  }
  void TearDown() override {
    // The window goes first, because its queries work on the connection that is closed below; the
    // module is unloaded while that connection is still open.
    janela.reset();
    // conexao is still null when the test ended before entra, and then there is no loaded module
    // to unload.
    if (!conexao) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  // The role is switched before the module loads, so the statements the module runs are checked
  // against the rights of zorva_user and not those of the login. Names are passed in lower case
  // although the rows of kDados hold them in capitals; the listing's footer expects "JOAO" for
  // "joao".
  void entra(const char* usuario) {
    conexao = db->connect(QLatin1String(usuario));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
  }
  // Creates the window without showing it, which is how the invoice header uses it, and also
  // publishes it in the global F_Titulo_Pagar. The fixture owns it: the reference lasts until
  // TearDown or the next call of lista or mostrada.
  TF_Titulo_Pagar& lista() {
    janela = std::make_unique<TF_Titulo_Pagar>();
    F_Titulo_Pagar = janela.get();
    return *janela;
  }
  // Showing the window is what runs the first search; the tests read rows right after this call
  // without pressing B_Pesquisa.
  TF_Titulo_Pagar& mostrada() {
    lista().show();
    return *janela;
  }
  // Selects the company but runs no handler of the closing list; a test that wants that step calls
  // Combo_EmpresaCloseUp afterwards, the others go on to B_Pesquisa. The ASSERT leaves this helper
  // alone, so a missing company is recorded as a failure and the calling test still continues.
  void escolheEmpresa(double codigo) {
    const int i = janela->Combo_Empresa->findData(codigo);
    ASSERT_GE(i, 0) << codigo;
    janela->Combo_Empresa->setCurrentIndex(i);
  }
  // Gives the keys of the whole list, not just of the rows fetched so far, which is why readRest
  // comes before the walk. The walk leaves the cursor at the end, so a test that needs a current
  // row has to position it again. Being a set, the result does not show a row listed twice.
  std::set<int> chaves() {
    std::set<int> r;
    data::Query& q = *janela->Q_TituloPagar;
    q.readRest();
    for (q.first(); !q.eof(); q.next())
      r.insert(int(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat()));
    return r;
  }
  // Reads through db and not through the window's conexao, so it sees a row saved by the window
  // once that work is committed.
  std::string valor(const char* sql) { return db->scalar(QLatin1String(sql)).toStdString(); }

  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  // Handed over once at login and filled later, while the windows' handlers run. Most tests end by
  // expecting it empty, so that an error shown to the user cannot pass unnoticed.
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> janela;
};

TEST_F(TituloPagarJanela, ShownListSearchesTheOpenTitlesOfEveryCompany) {
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  // These two values tell how the list was opened: "T" and false when it is shown, "O" and true
  // after AbreParaInclusao.
  EXPECT_EQ(j.v_origem, QStringLiteral("T"));
  EXPECT_FALSE(j.titulo);
  EXPECT_EQ(j.Combo_Empresa->currentText(), QStringLiteral("<Todas>"));
  // Open and not yet due, of every permitted company.
  const std::set<int> vistos = chaves();
  // 990001 falls due in ten days, 990003 and 990004 in five. 990004 belongs to company 78, so its
  // presence shows that the list is not held to a single company.
  for (int k : {990001, 990003, 990004}) EXPECT_TRUE(vistos.count(k)) << k;
  // 990002 fell due five days ago and 990005 was paid yesterday.
  for (int k : {990002, 990005}) EXPECT_FALSE(vistos.count(k)) << k;
  data::Query& q = *j.Q_TituloPagar;
  // Goes over the demo database's own rows too, so the default criterion is checked on more than
  // the five titles of kDados.
  for (q.first(); !q.eof(); q.next()) {
    EXPECT_TRUE(q.fieldByName(QStringLiteral("DATA_BAIXA")).isNull());
    EXPECT_GE(q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDate(), QDate::currentDate());
  }
  // Open of any due date: the demo's open titles of companies 1 and 12, not the paid (1)
  // nor the cancelled one (23).
  j.CheckBox3->setChecked(true);
  j.B_Pesquisa->click();
  const std::set<int> abertos = chaves();
  for (int k : {2, 21, 22, 24, 31, 32, 990002}) EXPECT_TRUE(abertos.count(k)) << k;
  for (int k : {1, 23, 990005}) EXPECT_FALSE(abertos.count(k)) << k;
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TituloPagarJanela, StateBoxesAndTheirInterplay) {
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  // One company is chosen so that exact sets can be compared below: the demo's titles and 990004
  // of company 78 stay out.
  escolheEmpresa(77);
  j.Combo_EmpresaCloseUp();
  // PagFor checks "Abertos" and "Vencidos" and unchecks "Liquidados"; "Liquidados"
  // unchecks PagFor.
  j.CheckBox2->setChecked(true);
  // click() emits clicked() as a user's press does, while setChecked() emits just toggled().
  // "Liquidados" was checked beforehand so that its being unchecked by this press can be seen.
  j.CheckBox4->click();
  EXPECT_TRUE(j.CheckBox4->isChecked());
  EXPECT_TRUE(j.CheckBox1->isChecked());
  EXPECT_TRUE(j.CheckBox3->isChecked());
  EXPECT_FALSE(j.CheckBox2->isChecked());
  // Among the titles of kDados, 990001 is the one with an electronic payment item, and the item's
  // retorno is null.
  j.B_Pesquisa->click();
  EXPECT_EQ(chaves(), (std::set<int>{990001}));  // waiting for the bank's return
  j.CheckBox2->click();
  EXPECT_FALSE(j.CheckBox4->isChecked());

  // With no box checked the search does not filter by state, so the result equals that of the
  // three boxes together. "Vencidos" alone means open and overdue: 990005 fell due two days ago
  // but is paid, which leaves 990002.
  const struct {
    bool abertos, liquidados, vencidos;
    std::set<int> esperado;
  } casos[] = {
      {true, false, true, {990001, 990002, 990003}},  // open, any due date
      {true, true, true, {990001, 990002, 990003, 990005}},
      {false, false, false, {990001, 990002, 990003, 990005}},
      {false, false, true, {990002}},
      {false, true, false, {990005}},
  };
  for (const auto& c : casos) {
    // to_string turns a bool into 0 or 1, so the first case is traced as "101": open, not settled,
    // overdue.
    SCOPED_TRACE(std::to_string(c.abertos) + std::to_string(c.liquidados) +
                 std::to_string(c.vencidos));
    j.CheckBox1->setChecked(c.abertos);
    j.CheckBox2->setChecked(c.liquidados);
    j.CheckBox3->setChecked(c.vencidos);
    j.B_Pesquisa->click();
    EXPECT_EQ(chaves(), c.esperado);
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TituloPagarJanela, SearchStartsFromTheDesignedStatementEachTime) {
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  escolheEmpresa(77);
  j.CheckBox1->setChecked(true);
  j.CheckBox2->setChecked(true);
  j.CheckBox3->setChecked(true);
  j.ComboBox1->setCurrentIndex(9);  // "Valor": comparisons only
  EXPECT_EQ(j.ComboBox2->itemText(0), QStringLiteral("="));
  // The operator is chosen after the field, because choosing the field refills this list: it
  // starts with "=" for index 9 and with "Contendo" for index 0.
  j.ComboBox2->setCurrentText(QStringLiteral("<="));
  j.Word_Search->setText(QStringLiteral("100"));
  j.B_Pesquisa->click();
  // The values are 80, 150, 500 and 100. "<= 100" keeps 990001 and, the bound being included,
  // 990005.
  EXPECT_EQ(chaves(), (std::set<int>{990001, 990005}));
  j.ComboBox2->setCurrentText(QStringLiteral(">"));
  j.B_Pesquisa->click();
  // Had the earlier "<= 100" stayed in the statement beside "> 100", no row could meet both and
  // the set would be empty. Titles of 150 and 500 show that the first criterion was dropped.
  EXPECT_EQ(chaves(), (std::set<int>{990002, 990003}));
  // The company choice reopens with the search as it stands.
  escolheEmpresa(0);
  // Code 0 is the entry for every company, and no search button is pressed here. 990004 now comes
  // within reach by its company, so its absence is due to the value criterion still being in
  // force.
  j.Combo_EmpresaCloseUp();
  EXPECT_TRUE(chaves().count(990003));
  EXPECT_FALSE(chaves().count(990004));  // 60 is not above 100

  j.ComboBox1->setCurrentIndex(0);
  EXPECT_EQ(j.ComboBox2->itemText(0), QStringLiteral("Contendo"));
  j.Word_Search->setText(QStringLiteral("a-"));
  j.B_Pesquisa->click();
  // The text was typed as "a-" and reaches the parameter in capitals with a wildcard on both
  // sides, so it finds "A-2" wherever the typed part stands in the number.
  EXPECT_EQ(j.Q_TituloPagar->paramByName(QStringLiteral("NUMERO_TITULO")).value().toString(),
            QStringLiteral("%A-%"));
  EXPECT_TRUE(chaves().count(990002));
  // A value that is not a number reaches the error window; the list stays closed.
  j.ComboBox1->setCurrentIndex(9);
  j.Word_Search->setText(QStringLiteral("cem"));
  j.B_Pesquisa->click();
  EXPECT_FALSE(j.Q_TituloPagar->active());
  // A count of one also shows that the searches before this one raised no error.
  EXPECT_EQ(erros.size(), 1);
}

TEST_F(TituloPagarJanela, ListingPrintsTheRowsTotalsAndFooter) {
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  escolheEmpresa(77);
  // "Abertos" keeps the state it has when the window opens. With these two boxes added the list
  // holds the four titles of company 77, and the total looked for below is 80 + 150 + 500 + 100 =
  // 830,00.
  j.CheckBox2->setChecked(true);
  j.CheckBox3->setChecked(true);
  j.B_Pesquisa->click();
  // The time is passed in, so the footer can be compared exactly: 3 December comes out month first
  // and with a 24-hour clock, "12/03/2026 14:05:09".
  const QDateTime quando(QDate(2026, 12, 3), QTime(14, 5, 9));
  const reports::Document doc = j.RelatorioListagem(quando).build();
  ASSERT_EQ(doc.pages.size(), 1u);
  const QStringList textos = doc.pages[0].texts();
  // contains() compares whole entries of the list, so a text has to be printed as one piece with
  // exactly this wording, not merely appear inside a longer one.
  for (const char* t :
       {"Listagem de Títulos a Pagar", "Empresa:", "(77) Empresa do Teste", "Vr. Original",
        "Vr.Pago", "Total", "830,00", "ZORVA - Sistemas Corporativos",
        "Emissão: 12/03/2026 14:05:09", "Página 1 de 1", "Usuário: JOAO", "A-5"})
    EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
  // The print command shows the same in the viewer.
  int mostrados = 0;
  // While this object lives, the document that would open in the viewer goes to the lambda, which
  // counts it.
  frame::ScopedPreview visor([&](const reports::Document&) { ++mostrados; });
  j.B_Print->click();
  EXPECT_EQ(mostrados, 1);
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TituloPagarJanela, DeleteFollowsTheListsRulesAndTheDatabasesChecks) {
  // Switched on before the login; the refusal of the seen title 990002 further down depends on it.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET aprovacao_pagamento = 1")));
  entra("maria");
  TF_Titulo_Pagar& j = mostrada();
  escolheEmpresa(77);
  j.CheckBox2->setChecked(true);
  j.CheckBox3->setChecked(true);
  j.B_Pesquisa->click();
  EXPECT_FALSE(chaves().count(990004));  // company 78 is not hers
  // No answer is scripted, and the deletion of 990005 below still goes through, so the question
  // "Deseja excluir registro?" is taken as confirmed.
  widgets::ScriptedDialogs dialogos;
  // Messages are cleared first so that first() and last() speak of this deletion alone. The delete
  // command works on the current row, hence the locate before the click.
  auto exclui = [&](int chave) {
    dialogos.clear();
    ASSERT_TRUE(j.Q_TituloPagar->locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), double(chave)));
    j.B_Exclui->click();
  };
  auto existe = [&](int chave) {
    return db->scalar(
               QStringLiteral(
                   "SELECT count(*) FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                   .arg(chave)) == QLatin1String("1");
  };
  // Origin "M" from a shown list.
  exclui(990003);
  // 990003 has two grounds for refusal, origin "M" and a seen mark by MARIA while approval is on.
  // The message expected is the one about the origin.
  ASSERT_GE(dialogos.messages().size(), 1);
  EXPECT_EQ(dialogos.messages().last().text,
            QStringLiteral(
                "Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, "
                "Adiantamentos e Conversão por suas respectivas Telas!"));
  EXPECT_TRUE(existe(990003));
  // The company withdrawn since the list was read: the database refuses.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva.usuario_empresa SET permitido = 0 WHERE usuario = "
                              "'MARIA' AND codigo_empresa = 77")));
  // The row is still in the list read earlier, so the command gets as far as the database. Its
  // refusal arrives in erros and not among the dialogs.
  exclui(990001);
  EXPECT_TRUE(existe(990001));
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros.last().contains(QStringLiteral("Empresa não permitida para este usuário!")))
      << erros.last().toStdString();
  // The permission is given back so that the next refusal comes from the seen mark and not from
  // the company again.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva.usuario_empresa SET permitido = 1 WHERE usuario = "
                              "'MARIA' AND codigo_empresa = 77")));
  // Seen titles are kept while payments are approved.
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fin.titulo_pagar_aprovacao (sequencial_titulo_pagar, tipo, "
                     "usuario) VALUES (990002, 'V', 'JOAO')")));
  // The mark was added after the search that filled the list, and the deletion still has to take
  // it into account.
  exclui(990002);
  EXPECT_EQ(dialogos.messages().last().text,
            QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"));
  EXPECT_TRUE(existe(990002));
  // An other-expenses title goes.
  exclui(990005);
  EXPECT_FALSE(existe(990005));
  EXPECT_EQ(dialogos.messages().first().text, QStringLiteral("Deseja excluir registro?"));
}

TEST_F(TituloPagarJanela, HeaderAddInsertsANewTitleWithItsDefaults) {
  entra("joao");
  TF_Titulo_Pagar& j = lista();  // never shown
  j.AbreParaInclusao();
  data::Query& q = *j.Q_TituloPagar;
  // The window was not shown, so the query reaches the insert state through AbreParaInclusao
  // alone.
  EXPECT_EQ(q.state(), data::DataSetState::Insert);
  EXPECT_TRUE(j.titulo);
  EXPECT_EQ(j.v_origem, QStringLiteral("O"));
  // The key is there before anything is saved.
  EXPECT_GT(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat(), 0);
  EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_ESPECIE")).asString(), QStringLiteral("DUP"));

  // Filled as the header fills it, then saved: the defaults reach the database.
  q.fieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("4512-NF a 3"));
  q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(991234);
  q.fieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))
      .setAsString(QStringLiteral("Fornecedor do Teste Ltda"));
  q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(QDate::currentDate());
  q.fieldByName(QStringLiteral("VALOR")).setAsFloat(999.99);
  frame::editor::save(q, {});
  const double chave = q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat();
  // The key is a double, and arg() would by default print it with six significant digits, turning
  // 1234567 into 1.23457e+06. Format 'f' with no decimals writes it as a whole number that the
  // query can match.
  EXPECT_EQ(
      db->scalar(
            QStringLiteral(
                "SELECT numero_titulo || '|' || origem || '|' || codigo_fornecedor || '|' || valor "
                "|| '|' || codigo_especie FROM zorva_fin.titulo_pagar t "
                "JOIN zorva_fin.especie_titulo e USING (sequencial_especie_titulo) "
                "WHERE sequencial_titulo_pagar = %1")
                .arg(chave, 0, 'f', 0))
          .toStdString(),
      "4512-NF a 3|D|991234|999.99|DUP");
  // The title just saved is visible by key; one of a refused company is not.
  EXPECT_TRUE(j.AbrePorChave(chave));
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TituloPagarJanela, HeaderReachesOnlyTitlesTheUserMaySee) {
  entra("maria");
  TF_Titulo_Pagar& j = lista();
  // MARIA has company 77 permitted and company 78 set to 0. The refused title is reported by the
  // return value, and erros stays empty.
  EXPECT_TRUE(j.AbrePorChave(990001));
  EXPECT_FALSE(j.AbrePorChave(990004));  // company 78
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

TEST_F(TituloPagarJanela, NewTitleSavedFromTheListThroughItsEditor) {
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  escolheEmpresa(77);
  j.Combo_EmpresaCloseUp();
  data::Query& q = *j.Q_TituloPagar;
  QString falha;
  widgets::ScriptedDialogs dialogos;
  // The script has to be in place before B_Novo is pressed, because the click does not return
  // while the modal editor is open.
  widgets::NextModal editor([&](QDialog& d) {
    // Checked before anything else because the static_cast further down is valid for this editor
    // only; on another kind of window it would be undefined behaviour.
    if (d.objectName() != QLatin1String("F_Titulo_Pagar_Detalhe")) {
      falha = QStringLiteral("unexpected window ") + d.objectName();
      return;
    }
    if (q.state() != data::DataSetState::Insert) falha = QStringLiteral("not inserting");
    q.fieldByName(QStringLiteral("NUMERO_TITULO")).setAsString(QStringLiteral("NOVO-77"));
    q.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(991234);
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"))
        .setAsString(QStringLiteral("Fornecedor do Teste Ltda"));
    q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(QDate::currentDate().addDays(20));
    q.fieldByName(QStringLiteral("VALOR")).setAsFloat(1234.56);
    static_cast<TF_DetailGrid2&>(d).B_Grava->click();
    if (d.isVisible()) {  // not saved: say why, and leave nothing to ask about
      falha = QStringLiteral("editor still open: ") + erros.join(QLatin1Char('|'));
      for (const widgets::ShownMessage& m : dialogos.messages()) falha += QLatin1Char('|') + m.text;
      // Drops the row being edited and then the changes still held by the query, after the reasons
      // have been gathered in falha.
      q.cancel();
      q.cancelUpdates();
    }
  });
  j.B_Novo->click();
  EXPECT_TRUE(editor.seen());
  EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
  // A successful save is expected to say nothing, so whatever was shown becomes a failure with its
  // own text.
  for (const widgets::ShownMessage& m : dialogos.messages()) ADD_FAILURE() << m.text.toStdString();
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
  // The script typed number, supplier, due date and value; the rest was filled in on the way. The
  // company is the one chosen in the list, while the local company is 1, kDados having left that
  // parameter of company 77 null. Joined to text, the comparison of dates reads "true" and not
  // "t".
  EXPECT_EQ(
      valor(
          "SELECT codigo_empresa || '|' || codigo_empresa_local || '|' || origem || '|' || valor "
          "|| '|' ||"
          " usuario_criacao || '|' || (data_emissao = current_date) || '|' || modalidade_pagamento"
          " FROM zorva_fin.titulo_pagar WHERE numero_titulo = 'NOVO-77'"),
      "77|1|D|1234.56|JOAO|true|00");
}

// "G&erar Parcelas" on a title opened from the list: available on an open title, never
// on a paid one (990005), whether the title opens for change or only to be seen.
TEST_F(TituloPagarJanela, InstallmentsAreNotOfferedOnAPaidTitle) {
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  escolheEmpresa(77);
  j.Combo_EmpresaCloseUp();
  // The order of the cases counts: the row inserted for the third stays in the database, so 990005
  // has to be tried without the mark before it is tried with it.
  const struct {
    int titulo;
    const char* aprovacao;  // a row of zorva_fin.titulo_pagar_aprovacao: view-only
    bool parcelas;
  } casos[] = {{990001, nullptr, true}, {990005, nullptr, false}, {990005, "V", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.titulo) + (c.aprovacao ? " seen" : ""));
    if (c.aprovacao) {
      ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO zorva_fin.titulo_pagar_aprovacao "
                                          "(sequencial_titulo_pagar, tipo, usuario) VALUES (%1, "
                                          "'%2', 'MARIA')")
                               .arg(c.titulo)
                               .arg(QLatin1String(c.aprovacao))));
    }
    ASSERT_TRUE(j.AbrePorChave(c.titulo));
    widgets::ScriptedDialogs dialogos;
    // Stays empty when the button is not found, which keeps "no such button" apart from "button
    // disabled".
    std::optional<bool> habilitado;
    widgets::NextModal editor([&](QDialog& d) {
      if (auto* b = d.findChild<QAbstractButton*>(QStringLiteral("b_parcela")))
        habilitado = b->isEnabled();
      // The answer is queued before close(), in case closing the editor asks something.
      dialogos.answer(widgets::MsgResult::No);
      d.close();
    });
    j.B_AlteraClick();
    EXPECT_TRUE(editor.seen());
    // Has to be fatal, since reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(habilitado.has_value());
    EXPECT_EQ(*habilitado, c.parcelas);
  }
}

}  // namespace

// A filter on a list of more than one part (250 rows): the list's own read still pending
// beside the filter's test, the filtered list scrolled to its end holds every row of the
// criterion, its later parts read after the filter's unit of work ended.
TEST_F(TituloPagarJanela, AFilterOnAListOfManyPartsListsEveryRowToItsEnd) {
  // The titles have the values 1 to 1200, belong to company 77 and fall due in ten days, so the
  // default search lists them together with the open titles of kDados.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, "
      "sequencial_especie_titulo, numero_titulo_banco, codigo_empresa, codigo_empresa_local, "
      "codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original, "
      "data_vencimento, valor, usuario_criacao) "
      "SELECT 991000 + g, 'L-' || g, 1, '.', 77, 77, 991234, 'D', 1, current_date - 5, "
      "current_date + 10, current_date + 10, g, 'JOAO' FROM generate_series(1, 1200) g")));
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  data::Query& q = *j.Q_TituloPagar;
  // Makes sure the case is the intended one: the read is still going on, or more than one part of
  // 250 rows has already come in.
  ASSERT_TRUE(q.fetching() || q.rowsRead() > 250);
  // Values 201 to 1200 make 1000 rows. The second count leaves out A-2, overdue, and A-5, paid,
  // although both have the same supplier: the filter works on top of the state boxes and does not
  // replace them.
  const struct {
    const char* criterio;
    int linhas;
  } casos[] = {
      {"X.VALOR > 200 AND X.CODIGO_EMPRESA = 77", 1000 + 1},   // and A-3 (500)
      {"X.RAZAO_SOCIAL_FORNECEDOR LIKE '%Teste%'", 1200 + 3},  // and A-1, A-3, A-4
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.criterio);
    j.B_Pesquisa->click();  // the unfiltered list again, its read pending
    widgets::ScriptedDialogs dialogs;
    EXPECT_NO_THROW(j.AplicaFiltro(QString::fromLatin1(c.criterio)));
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
    ASSERT_TRUE(q.active());
    // Looked at before the list is scrolled, so no transaction is open when the remaining parts
    // are read.
    EXPECT_EQ(PQtransactionStatus(conexao), PQTRANS_IDLE);
    // the filtered list reads its keys first; a part's rows are read with its titles'
    // aggregates read for them alone
    EXPECT_FALSE(q.keyedStatements().keys.isEmpty());
    EXPECT_FALSE(q.keyedStatements().rows.isEmpty());
    j.DBGrid1->scrollToBottom();
    q.last();
    EXPECT_EQ(q.recordCount(), c.linhas);
    // A right count could hide a row repeated at the border of two parts while another is missing;
    // counting distinct keys rules that out.
    std::set<int> vistas;
    for (q.first(); !q.eof(); q.next())
      vistas.insert(int(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat()));
    EXPECT_EQ(int(vistas.size()), c.linhas);
  }
  // Ordered by a column (both ways), the filtered list lists its rows in that order.
  for (int vez = 0; vez < 2; ++vez) {
    // The first call orders ascending and the second descending. The filter of the last case still
    // applies, hence 1203 rows. The values 60, 80 and 500 occur twice, which is_sorted accepts.
    j.OnCliqueTitulo(j.DBGrid1, QStringLiteral("VALOR"));
    EXPECT_FALSE(q.keyedStatements().keys.isEmpty());
    q.last();
    ASSERT_EQ(q.recordCount(), 1203);
    std::vector<double> valores;
    for (q.first(); !q.eof(); q.next())
      valores.push_back(q.fieldByName(QStringLiteral("VALOR")).asFloat());
    EXPECT_TRUE(vez ? std::is_sorted(valores.rbegin(), valores.rend())
                    : std::is_sorted(valores.begin(), valores.end()));
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// The listing of a list of many parts: its totals, summed by the server, are the sums of
// every listed row's values to the cent (foreign titles' converted amounts among them),
// as the window's rows give them.
TEST_F(TituloPagarJanela, ListingTotalsOfManyPartsAreTheSumsOfEveryRow) {
  // The rows are spread on purpose: three currency indexes by g % 3, due dates from three days ago
  // to sixteen days ahead, fines from 0 to 6, and payments of g / 3 on every fifth title, 140 in
  // number. The value 10.005 * g + 0.333 brings in fractions of a cent, where different ways of
  // rounding would drift apart.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.titulo_pagar (sequencial_titulo_pagar, numero_titulo, "
      "sequencial_especie_titulo, numero_titulo_banco, codigo_empresa, codigo_empresa_local, "
      "codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original, "
      "data_vencimento, valor, multa, usuario_criacao) "
      "SELECT 991000 + g, 'L-' || g, 1, '.', 77, 77, 991234, 'D', 1 + g % 3, current_date - 5, "
      "current_date - 3 + g % 20, current_date - 3 + g % 20, 10.005 * g + 0.333, g % 7, 'JOAO' "
      "FROM generate_series(1, 700) g;"
      "INSERT INTO zorva_fin.pagamento_titulo (sequencial_titulo_pagar, data_pagamento, "
      "valor_bruto, valor_liquido, moeda_pagamento) SELECT 991000 + g, current_date - 1, "
      "g / 3.0, g / 3.0, 1 FROM generate_series(1, 700, 5) g")));
  entra("joao");
  TF_Titulo_Pagar& j = mostrada();
  escolheEmpresa(77);
  j.CheckBox3->setChecked(true);  // open, of any due date
  j.B_Pesquisa->click();
  data::Query& q = *j.Q_TituloPagar;
  // The rows are read to the end first; otherwise the expected sums would cover just the parts
  // fetched so far.
  q.readRest();
  ASSERT_GT(q.recordCount(), 600);
  QStringList esperados;
  for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO", "VALOR_PAGO"}) {
    const int f = q.fieldByName(QLatin1String(campo)).index();
    // Each value is turned into Money before it is added, so the expected total is the sum of the
    // converted row values and not the conversion of one long sum of doubles. Missing values are
    // skipped.
    money::Money soma;
    for (int i = 0; i < q.recordCount(); ++i)
      if (q.valueAt(i, f).isValid() && !q.valueAt(i, f).isNull())
        soma = soma + money::Money::fromDouble(q.valueAt(i, f).toDouble());
    esperados << soma.formatted();
  }
  const reports::Document doc = j.RelatorioListagem(QDateTime::currentDateTime()).build();
  // Fatal because the totals are looked up on the last page, and with a single page the test would
  // say nothing about a long listing.
  ASSERT_GT(doc.pages.size(), 1u);
  const QStringList textos = doc.pages.back().texts();
  for (const QString& t : esperados) EXPECT_TRUE(textos.contains(t)) << t.toStdString();
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}
