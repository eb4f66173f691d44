// The stock-item editor's tax handlers over a real item row: what each handler reads,
// which rule it asks and what it copies back onto the row and the controls. The rules
// themselves have their own tables of cases.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoices/windows/VistaControle.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// The situations as the item rules read them, an invoice without discounts, expenses
// or freight, and one stock item of 1,000.00 (ten units) taxed at 12 % with PIS/COFINS
// situation 70.
const char* kDados = R"SQL(
UPDATE zorva_fis.empresa SET incidencia_trib_pis_cofins = 1 WHERE codigo_empresa = 1;
UPDATE zorva_fis.situacao_tributaria_pis_cofins
   SET aliq_pis_nao_cumulativo = 1.65, aliq_cofins_nao_cumulativo = 7.6,
       aliq_pis_cumulativo = 0.65, aliq_cofins_cumulativo = 3,
       possui_excecao_base_pis_cofins = 1, deduz_icms_base_pis = 1,
       incide_custo_medio = 1
 WHERE codigo_situacao_pis_cofins = '50';
UPDATE zorva.config_zorva SET calculo_faturamento = 'METODO_E';
CREATE TEMP TABLE alvo AS
SELECT min(i.sequencial_item_entrada) AS item FROM zorva_mat.item_entrada i
  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada
 WHERE n.codigo_empresa = 1 AND n.codigo_fornecedor > 0 AND i.codigo_natureza_operacao IS NOT NULL;
UPDATE zorva_mat.fornecedor SET forma_calculo_difal = 'U'
 WHERE codigo_fornecedor = (SELECT codigo_fornecedor FROM zorva_mat.v_item_entrada
                             WHERE sequencial_item_entrada = (SELECT item FROM alvo));
UPDATE zorva_mat.nota_entrada n
   SET descontos = 0, despesas_acessorias = 0, frete = 0, valor_servico = 0, total_produtos = 1000
 WHERE n.sequencial_nota_entrada = (SELECT sequencial_nota_entrada FROM zorva_mat.item_entrada
                                     WHERE sequencial_item_entrada = (SELECT item FROM alvo));
UPDATE zorva_mat.item_entrada
   SET valor_mercadoria = 1000, valor_total = 1000, valor_ipi = 0, valor_icms_st = 0,
       quantidade_und = 10, quantidade_conversao = 10, valor_unitario_item = 100,
       percentual_desconto_item = 0, valor_desconto_item = 0, quantidade_caixa = 0,
       codigo_situacao_tributaria = '000', icms = 12, reducao_icms = 0, icms_diferido = 0,
       base_calculo_icms = 1000, valor_icms_nfe = 120, valor_icms_destacado_nfe = 0,
       situacao_tributaria_ipi = '03', ipi = 0, base_calculo_ipi = 1000, valor_ipi_nfe = 0,
       situacao_tributaria_pis = '70', base_calculo_pis = 1000, base_calculo_cofins = 1000,
       aliquota_percentual_pis = 1.65, aliquota_percentual_cofins = 7.6,
       valor_pis_nfe = 16.5, valor_cofins_nfe = 76, ncm = '12345678',
       aliquota_desoneracao = 0, valor_desoneracao = 0, motivo_desoneracao_icms = NULL,
       tributacao_alterada_manual = 0, liberado_valor_icms_nfe = 0, liberado_valor_ipi_nfe = 0,
       liberado_valor_pis_nfe = 0, liberado_valor_cofins_nfe = 0, liberado_valor_iss = 0,
       libera_valor_desoneracao = 0, difal_valor_icms_inicio = 0, difal_valor_icms_destino = 0,
       difal_valor_combate_pobreza = 0, credita_icms = 0, credita_ipi = 0, credita_pis = 0,
       credita_cofins = 0, credita_icms_st = 0, credita_diferencial_aliquota = 0,
       percentual_desconto = 0, valor_desconto = 0, percentual_acrescimo = 0, valor_acrescimo = 0
 WHERE sequencial_item_entrada = (SELECT item FROM alvo);
)SQL";

// Drives the real item window over one prepared database row. A test writes columns with poe,
// calls the window's Enter and Exit handlers itself in the order a focus change would give, then
// reads the same row back with n. Each test gets its own fixture, so changes to the row, the
// window's public state and the dialog script do not carry over to the next test, although they do
// carry over between the rounds of a loop inside one test.
class NotasEntradaDetalheItemTributos : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before db is created: TearDown takes a null db to mean that SetUp stopped here and
    // nothing needs undoing.
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
    // alvo is a temporary table made by kDados, so it can be read only on the connection that
    // created it. min() over no matching item yields NULL instead of a key, and the check on chave
    // then stops the test before a window is opened over nothing.
    chave = db->scalar(QStringLiteral("SELECT item FROM alvo")).toDouble();
    ASSERT_GT(chave, 0);
    // Comes before abre, which takes its session from DataModule_Library. The module is given db's
    // own connection, so the queries of the window and those of the test work on the same prepared
    // data.
    CarregaModulo(db->conn(), erros);
    // The scripted dialogs are in place before the window exists, so a message raised while it is
    // being built is recorded too, and a question can be answered without a user.
    dialogos = std::make_unique<widgets::ScriptedDialogs>();
    abre();
  }

  void TearDown() override {
    if (!db) return;
    // Work the handlers left in the event queue runs now, while the window and the row still
    // exist, and an error it reports still lands in erros before the check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Users go before what they use: the window holds plain pointers to fonte, item and nota,
    // fonte points to item, and item points to atualiza. The session belongs to the module, so the
    // module is unloaded only after the queries are gone. db is released last, with the fixture.
    janela.reset();
    fonte.reset();
    item.reset();
    nota.reset();
    atualiza.reset();
    dialogos.reset();
    DescarregaModulo();
  }

  // The item row in edit state, the window over it.
  void abre() {
    data::Session& s = *DataModule_Library->Database1;
    nota = std::make_unique<data::Query>(s);
    // The join adds the company's benefit requirement to the invoice row. It is read when the
    // query opens, so a test that changes it in the database has to close and reopen nota.
    nota->setSql(
        QStringLiteral("SELECT n.*, e.exige_beneficio_fiscal_icms FROM zorva_mat.v_nota_entrada n"
                       "  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
                       " WHERE n.sequencial_nota_entrada = (SELECT sequencial_nota_entrada"
                       "   FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = :item)"));
    nota->paramByName(QStringLiteral("item")).setAsFloat(chave);
    nota->open();
    item = std::make_unique<data::Query>(s);
    item->setSql(QStringLiteral(
        "SELECT * FROM zorva_mat.v_item_entrada WHERE sequencial_item_entrada = :item"));
    item->paramByName(QStringLiteral("item")).setAsFloat(chave);
    atualiza = std::make_unique<data::UpdateSql>();
    // The item is read through a view, so the update names the base table. Only the columns listed
    // here reach the database; others a handler changes, such as the PIS release, exist only in
    // the row in memory and must be checked there. The OLD_ parameter finds the record by the key
    // it had before the edit.
    atualiza->modifySql = QStringList{
        QStringLiteral("UPDATE zorva_mat.item_entrada SET valor_mercadoria = :VALOR_MERCADORIA,"
                       " base_calculo_icms = :BASE_CALCULO_ICMS, valor_icms_nfe = :VALOR_ICMS_NFE,"
                       " liberado_valor_icms_nfe = :LIBERADO_VALOR_ICMS_NFE,"
                       " base_calculo_pis = :BASE_CALCULO_PIS, valor_pis_nfe = :VALOR_PIS_NFE,"
                       " valor_total = :VALOR_TOTAL, valor_unitario = :VALOR_UNITARIO"
                       " WHERE sequencial_item_entrada = :OLD_SEQUENCIAL_ITEM_ENTRADA")};
    item->setUpdateObject(atualiza.get());
    // With cached updates, post keeps the change in memory until applyUpdates runs the statement
    // above. edit() then leaves the row open for changes, which both poe and the handlers depend
    // on.
    item->setCachedUpdates(true);
    item->open();
    item->edit();
    fonte = std::make_unique<widgets::DataSource>(item.get());
    // Stands in for the form that normally opens the editor. The pointers stay owned by the
    // fixture, and the callbacks return fixed answers, so results depend only on the row, the
    // invoice and the rule tables.
    ContextoItemEstoque c;
    c.db = &s;
    c.Q_Item_Entrada = item.get();
    c.DS_Item_Entrada = fonte.get();
    c.Q_Nota_Entrada = nota.get();
    c.V_PossuiRegimeEspecial = [] { return 0.0; };
    c.vnotaTransferenciaICMS = [] { return 0.0; };
    c.vRealizaApontamentoRetornoNotaRemessa = [] { return 0; };
    c.FORMA_CALCULO_DIFAL = [] { return QString(); };
    c.CODIGO_PAIS_EMPRESA = [] { return 1058.0; };
    janela = std::make_unique<TF_NotasEntradaDetalheItem>(std::move(c));
  }

  // Reads the row in memory, not the table, so it sees what a handler wrote before any post.
  double n(const char* campo) const {
    return item->fieldByName(QString::fromLatin1(campo)).asFloat();
  }
  // Sets the column without calling a handler, so a test decides when the rule runs. An empty
  // QVariant clears the column.
  void poe(const char* campo, const QVariant& v) {
    item->fieldByName(QString::fromLatin1(campo)).setValue(v);
  }
  // A release box set as a click sets it (its column written), then its handler.
  void clica(widgets::DbCheckBox* caixa, bool marcada, bool porUsuario) {
    regras::CaixaControle(*caixa).defineMarcada(marcada);
    // The same handler serves the ICMS, PIS, ICMS base and relief boxes, told apart by the pointer
    // passed in. porUsuario separates a user's click from a change made by code, which matters
    // when a release is withdrawn: only the user's click recomputes the value.
    janela->chkLiberadoICMSClick(caixa, porUsuario);
  }
  // Tests that expect no dialog check that this list is empty and print it on failure, so an
  // unexpected refusal shows its own text.
  QStringList textos() const {
    QStringList t;
    for (const auto& m : dialogos->messages()) t << m.text;
    return t;
  }

  std::unique_ptr<TestDatabase> db;
  double chave = 0;
  QStringList erros;
  std::unique_ptr<widgets::ScriptedDialogs> dialogos;
  std::unique_ptr<data::Query> nota, item;
  // Declared after item, so default destruction would free it first while item still points to it.
  // TearDown resets them explicitly in the opposite order.
  std::unique_ptr<data::UpdateSql> atualiza;
  std::unique_ptr<widgets::DataSource> fonte;
  std::unique_ptr<TF_NotasEntradaDetalheItem> janela;
};

TEST_F(NotasEntradaDetalheItemTributos, SituacaoEAliquotaDoIcmsRecalculamBaseEValor) {
  // An exempt situation zeroes rate and value and keeps the base at the net value.
  janela->DBEdit23Enter();
  poe("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("040"));
  janela->DBEdit23Exit();
  EXPECT_DOUBLE_EQ(n("ICMS"), 0);
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_NFE"), 0);
  EXPECT_DOUBLE_EQ(n("BASE_CALCULO_ICMS"), 1000);
  EXPECT_EQ(janela->V_CodigoSituacaoTributaria, QStringLiteral("040"));

  // Taxed again at 18 %: the value follows the rate left in the field.
  janela->DBEdit23Enter();
  poe("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000"));
  janela->DBEdit23Exit();
  // The exempt step left the rate at 0, so 18 has to be typed again through its own edit. The
  // value then comes from the full base: 1000 x 18 / 100 = 180.
  janela->DBEdit18Enter();
  poe("ICMS", 18);
  janela->DBEdit18Exit();
  EXPECT_DOUBLE_EQ(janela->aliq_New, 18);
  EXPECT_DOUBLE_EQ(n("BASE_CALCULO_ICMS"), 1000);
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_NFE"), 180);
  EXPECT_TRUE(textos().isEmpty()) << textos().join('|').toStdString();
}

TEST_F(NotasEntradaDetalheItemTributos, SituacaoDoIpiRecalculaBaseEValor) {
  const struct {
    const char* situacao;
    double aliquota, base, valor;
    const char* descricao;
  } casos[] = {{"00", 10, 1000, 100, "Entrada com recuperação de crédito"},
               {"02", 0, 1000, 0, "Entrada isenta"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.situacao);
    // Each round starts from a rate of 10 and an empty base, so the expected figures can only come
    // from the handler. Situation 00 keeps the rate and gives 1000 x 10 / 100 = 100; situation 02
    // clears the rate and the value but still rebuilds the base.
    poe("IPI", 10);
    poe("BASE_CALCULO_IPI", 0);
    janela->DBEdit38Enter();
    poe("SITUACAO_TRIBUTARIA_IPI", QString::fromLatin1(caso.situacao));
    // poe changed only the column, so the edit is reloaded to show the new code before its Exit
    // handler runs.
    janela->DBEdit38->refresh();
    janela->DBEdit38Exit();
    EXPECT_DOUBLE_EQ(n("IPI"), caso.aliquota);
    EXPECT_DOUBLE_EQ(n("BASE_CALCULO_IPI"), caso.base);
    EXPECT_DOUBLE_EQ(n("VALOR_IPI_NFE"), caso.valor);
    EXPECT_EQ(item->fieldByName(QStringLiteral("DESCRICAO_SITUACAO_IPI")).asString(),
              QString::fromUtf8(caso.descricao));
  }
}

TEST_F(NotasEntradaDetalheItemTributos, IcmsDeTipoUmCopiadoNoIcmsDestacado) {
  janela->V_CodigoTipoTributacao = 1;
  // A value typed in the ICMS value edit.
  poe("VALOR_ICMS_NFE", 77);
  janela->DBEdit5Exit();
  // The row starts with 0 in this column, so 77 can only be the copy made on leaving the edit.
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_DESTACADO_NFE"), 77);
  // A value the recompute writes is copied once it has finished.
  janela->DBEdit18Enter();
  poe("ICMS", 18);
  janela->DBEdit18Exit();
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_NFE"), 180);
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_DESTACADO_NFE"), 180);
  // Another tax type keeps the highlighted ICMS as typed.
  janela->V_CodigoTipoTributacao = 2;
  poe("VALOR_ICMS_NFE", 5);
  janela->DBEdit5Exit();
  // The 5 typed above is not copied: 180 is what the earlier recompute left here.
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_DESTACADO_NFE"), 180);
}

TEST_F(NotasEntradaDetalheItemTributos, ValorDaMercadoriaAlteradoRetiraLiberacoesERecalcula) {
  clica(janela->chkLiberadoICMS, true, true);
  // 50 and, below, 3 are deliberately not what the rates give (120 and 16.5), so a released value
  // that survived the change would show up in the checks.
  poe("VALOR_ICMS_NFE", 50);
  clica(janela->chkLiberadoPIS, true, true);
  poe("VALOR_PIS_NFE", 3);

  janela->DBEdit14Enter();
  poe("VALOR_MERCADORIA", 2000);
  janela->DBEdit14Exit();

  EXPECT_FALSE(janela->chkLiberadoICMS->isChecked());
  EXPECT_DOUBLE_EQ(n("LIBERADO_VALOR_ICMS_NFE"), 0);
  EXPECT_DOUBLE_EQ(n("LIBERADO_VALOR_PIS_NFE"), 0);
  EXPECT_DOUBLE_EQ(janela->valor_total_New, 2000);
  EXPECT_DOUBLE_EQ(n("VALOR_TOTAL"), 2000);
  EXPECT_DOUBLE_EQ(n("BASE_CALCULO_ICMS"), 2000);
  // The 12 % rate applies to the new goods value: 2000 x 12 / 100 = 240. PIS follows in the same
  // way, 2000 x 1.65 / 100 = 33, and the unit cost is 2000 / 10 = 200.
  EXPECT_DOUBLE_EQ(n("VALOR_ICMS_NFE"), 240);
  EXPECT_DOUBLE_EQ(n("BASE_CALCULO_PIS"), 2000);
  // Situation 70 is of tax type 3: its PIS value is recomputed too.
  EXPECT_DOUBLE_EQ(n("VALOR_PIS_NFE"), 33);
  // The landed cost of the ten units: nothing credited.
  EXPECT_DOUBLE_EQ(n("VALOR_UNITARIO"), 200);
  EXPECT_TRUE(textos().isEmpty()) << textos().join('|').toStdString();

  // What the handlers wrote is what the row stores.
  item->post();
  item->applyUpdates();
  item->commitUpdates();
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT concat_ws(' ', valor_mercadoria, base_calculo_icms,"
                                " valor_icms_nfe, liberado_valor_icms_nfe, valor_pis_nfe,"
                                " valor_unitario::numeric(15,2))"
                                " FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = %1")
                     .arg(chave)),
      QStringLiteral("2000.00 2000.00 240.00 0 33.00 200.00"));
}

// The SQL copies the invoice and the item through temporary tables, so only the differing columns
// need naming. An UPDATE reads the old values on its right-hand side, so nota_complemento receives
// the original number although nota_entrada is raised in the same statement. The invoice copy gets
// its key first because the item copy refers to it.
TEST_F(NotasEntradaDetalheItemTributos, CustoMedioSomaANotaQueComplementa) {
  // Invoice B complements the edited item's invoice (same supplier): its first item of
  // the same material, 800.00 for two units, joins the landed cost.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "CREATE TEMP TABLE nb AS SELECT * FROM zorva_mat.nota_entrada WHERE "
          "sequencial_nota_entrada ="
          " (SELECT sequencial_nota_entrada FROM zorva_mat.item_entrada WHERE "
          "sequencial_item_entrada = %1);"
          "UPDATE nb SET nota_complemento = nota_entrada, serie_complemento = serie,"
          " nota_entrada = nota_entrada + 500000, total_produtos = 800,"
          " sequencial_nota_entrada = nextval('zorva_mat.seq_nota_entrada');"
          "INSERT INTO zorva_mat.nota_entrada SELECT * FROM nb;"
          "CREATE TEMP TABLE ib AS SELECT * FROM zorva_mat.item_entrada WHERE "
          "sequencial_item_entrada = %1;"
          "UPDATE ib SET sequencial_nota_entrada = (SELECT sequencial_nota_entrada FROM nb),"
          " sequencial_item_entrada = nextval('zorva_mat.seq_item_entrada'), id_item_nota = NULL,"
          " valor_mercadoria = 800, quantidade_und = 2;"
          "INSERT INTO zorva_mat.item_entrada SELECT * FROM ib;")
          .arg(chave)));
  janela->DBEdit9Exit();
  EXPECT_DOUBLE_EQ(n("VALOR_UNITARIO"), 150);  // (1000 + 800) / (10 + 2)
}

TEST_F(NotasEntradaDetalheItemTributos, RecusaDaRegraMostraAMensagemEMantemOValor) {
  // The unit price back from the goods value cannot take a 100 % item discount.
  poe("VALOR_UNITARIO_ITEM", 0);
  // At a 100 % discount ten units come to 0 at any price, so no unit price can give goods worth
  // 1000. The 0 set above marks the price as untouched.
  poe("PERCENTUAL_DESCONTO_ITEM", 100);
  janela->DBEdit14Enter();
  janela->DBEdit14Exit();
  EXPECT_DOUBLE_EQ(n("VALOR_UNITARIO_ITEM"), 0);
  // Stops the test here if no message was recorded, because front() must not be called on an empty
  // list.
  ASSERT_FALSE(dialogos->messages().isEmpty());
  EXPECT_EQ(dialogos->messages().front().icon, widgets::MsgIcon::Error);
  EXPECT_FALSE(dialogos->messages().front().text.isEmpty());
}

TEST_F(NotasEntradaDetalheItemTributos, BaseLiberadaPerguntaAntesDeReprocessar) {
  const struct {
    MsgResult resposta;
    double base;
  } casos[] = {{MsgResult::No, 900}, {MsgResult::Yes, 1000}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.base);
    clica(janela->chkLiberadaBaseICMS, true, true);
    // 900 differs from the 1000 the rule computes, so the final base shows which answer was
    // followed. The tax is recomputed either way: 900 x 12 / 100 = 108 after No, 1000 x 12 / 100 =
    // 120 after Yes.
    poe("BASE_CALCULO_ICMS", 900);
    // The previous round left 5 boxes; going back to 0 makes the next 5 a change from nothing
    // again.
    poe("QUANTIDADE_CAIXA", 0);
    // Drops messages from the click above and from the previous round, so the count below covers
    // this handler alone. The answer must be scripted beforehand because the question opens inside
    // DBEdit19Exit.
    dialogos->clear();
    dialogos->answer(caso.resposta);

    // Boxes from nothing to 5: no release (nothing was there before) but the question.
    janela->DBEdit19Enter();
    poe("QUANTIDADE_CAIXA", 5);
    janela->DBEdit19Exit();

    ASSERT_EQ(dialogos->messages().size(), 1);
    const auto& m = dialogos->messages().front();
    EXPECT_EQ(m.icon, widgets::MsgIcon::Confirmation);
    EXPECT_EQ(m.buttons, widgets::MsgButtons::YesNo);
    EXPECT_EQ(m.text,
              QStringLiteral("Este item sofreu alterações que poderão refletir nos campos "
                             "Base de Cálculo de ICMS e Valor Imposto! Deseja reprocessar o "
                             "valor destes campos? "));
    EXPECT_TRUE(janela->chkLiberadaBaseICMS->isChecked());
    EXPECT_DOUBLE_EQ(n("BASE_CALCULO_ICMS"), caso.base);
    EXPECT_NEAR(n("VALOR_ICMS_NFE"), caso.base * 12 / 100, 1e-9);
  }
}

TEST_F(NotasEntradaDetalheItemTributos, CaixaDeLiberacaoPorUsuarioOuPorCodigo) {
  // The pairs that unmark a box differ only in porUsuario. With ICMS typed as 50, the user's click
  // brings back 1000 x 12 / 100 = 120, while the same change by code keeps 50. Marking without a
  // situation is refused: the box and its column return to 0 and the edit stays read-only.
  const struct {
    const char* nome;
    const char* caixa;
    bool comSituacao;
    bool marca;
    bool porUsuario;
    const char* coluna;
    const char* valor;
    double digitado;
    double esperado;     // the value after the handler
    int liberado;        // the release column after it
    int somenteLeitura;  // of the value edit; -1: the situation's check decides
  } casos[] = {
      {"ICMS desmarcado pelo usuário", "chkLiberadoICMS", true, false, true,
       "LIBERADO_VALOR_ICMS_NFE", "VALOR_ICMS_NFE", 50, 120, 0, -1},
      {"ICMS desmarcado por código", "chkLiberadoICMS", true, false, false,
       "LIBERADO_VALOR_ICMS_NFE", "VALOR_ICMS_NFE", 50, 50, 0, -1},
      {"ICMS marcado sem situação", "chkLiberadoICMS", false, true, true, "LIBERADO_VALOR_ICMS_NFE",
       "VALOR_ICMS_NFE", 50, 50, 0, true},
      {"ICMS marcado", "chkLiberadoICMS", true, true, true, "LIBERADO_VALOR_ICMS_NFE",
       "VALOR_ICMS_NFE", 50, 50, 1, 0},
      {"PIS desmarcado pelo usuário", "chkLiberadoPIS", true, false, true, "LIBERADO_VALOR_PIS_NFE",
       "VALOR_PIS_NFE", 3, 16.5, 0, -1},
      {"PIS desmarcado por código", "chkLiberadoPIS", true, false, false, "LIBERADO_VALOR_PIS_NFE",
       "VALOR_PIS_NFE", 3, 3, 0, -1},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Looks the control up by its object name and gives null if there is none, hence the assertion
    // before use.
    auto* caixa = janela->findChild<widgets::DbCheckBox*>(QString::fromLatin1(caso.caixa));
    ASSERT_TRUE(caixa);
    const bool icms = QByteArray(caso.caixa) == "chkLiberadoICMS";
    // A case that unmarks needs a marked box first. This is done as code and before the typed
    // value is set, so the preparation cannot affect the result.
    if (!caso.marca) clica(caixa, true, false);
    poe(icms ? "CODIGO_SITUACAO_TRIBUTARIA" : "SITUACAO_TRIBUTARIA_PIS",
        caso.comSituacao ? QVariant(icms ? "000" : "70") : QVariant());
    poe(caso.valor, caso.digitado);
    clica(caixa, caso.marca, caso.porUsuario);
    EXPECT_EQ(caixa->isChecked(), caso.liberado == 1);
    EXPECT_DOUBLE_EQ(n(caso.coluna), caso.liberado);
    EXPECT_DOUBLE_EQ(n(caso.valor), caso.esperado);
    auto* edicao = janela->findChild<widgets::DbEdit*>(icms ? "DBEdit5" : "DBEdit56");
    if (caso.somenteLeitura >= 0) {
      EXPECT_EQ(edicao->readOnly(), caso.somenteLeitura == 1);
    }
    // Back to a released value held by nobody.
    poe(icms ? "CODIGO_SITUACAO_TRIBUTARIA" : "SITUACAO_TRIBUTARIA_PIS", icms ? "000" : "70");
    // Unmarks as code, so nothing is recomputed and the next case starts from an unreleased box.
    // The value left behind does not matter, as each case types its own.
    clica(caixa, false, false);
  }
}

TEST_F(NotasEntradaDetalheItemTributos, BotaoDoDifalPerguntaSoComValores) {
  // The target value is 1000 x (18 - 12) / 100 = 60. A destination value of 0 is filled in without
  // asking; with 5 already there, the user decides whether it is replaced.
  const struct {
    double destinoAntes;
    bool pergunta;
    MsgResult resposta;
    double destinoDepois;
  } casos[] = {
      {0, false, MsgResult::None, 60},
      {5, true, MsgResult::No, 5},
      {5, true, MsgResult::Yes, 60},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.destinoAntes);
    poe("DIFAL_ALIQUOTA_ICMS_DESTINO", 18);
    poe("DIFAL_ALIQUOTA_INTERESTADUAL", 12);
    // Cleared in every round, so the 100 checked further down cannot be left over from an earlier
    // calculation.
    poe("DIFAL_PERCENTUAL_PARTILHA", QVariant());
    poe("DIFAL_VALOR_ICMS_DESTINO", caso.destinoAntes);
    dialogos->clear();
    if (caso.pergunta) dialogos->answer(caso.resposta);
    janela->btnCalculoDifalClick();
    if (caso.pergunta) {
      ASSERT_EQ(dialogos->messages().size(), 1);
      EXPECT_EQ(dialogos->messages().front().icon, widgets::MsgIcon::Confirmation);
      EXPECT_EQ(dialogos->messages().front().buttons, widgets::MsgButtons::YesNo);
      EXPECT_EQ(dialogos->messages().front().text,
                QStringLiteral("Deseja recalcular o DIFAL? Os valores da aba DIFAL serão "
                               "atualizados."));
    } else {
      EXPECT_TRUE(dialogos->messages().isEmpty());
    }
    EXPECT_DOUBLE_EQ(n("DIFAL_VALOR_ICMS_DESTINO"), caso.destinoDepois);
    // 60 marks the rounds in which the calculation ran. After No, the share was left empty, so
    // these columns are not checked.
    if (caso.destinoDepois == 60) {
      // An empty share is taken as the destination's whole and written back.
      EXPECT_DOUBLE_EQ(n("DIFAL_PERCENTUAL_PARTILHA"), 100);
      EXPECT_DOUBLE_EQ(n("DIFAL_BASE_ICMS_DESTINO"), 1000);
      EXPECT_FALSE(item->fieldByName(QStringLiteral("FORMA_CALCULO_DIFAL")).isNull());
    }
  }
}

TEST_F(NotasEntradaDetalheItemTributos, DesoneracaoRecalculadaQuandoAReducaoMuda) {
  const struct {
    double reducao;
    double desonerado;
    bool comMotivo;
  } casos[] = {{0, 50, true}, {10, 0, false}};
  // A situation whose base may be reduced.
  poe("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("020"));
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.reducao);
    poe("VALOR_DESONERACAO", 50);
    poe("MOTIVO_DESONERACAO_ICMS", 9);
    janela->DBEdit20Enter();
    poe("REDUCAO_ICMS", caso.reducao);
    janela->DBEdit20Exit();
    // Without a registered benefit a changed reduction clears the relieved value.
    EXPECT_DOUBLE_EQ(n("VALOR_DESONERACAO"), caso.desonerado);
    EXPECT_EQ(!item->fieldByName(QStringLiteral("MOTIVO_DESONERACAO_ICMS")).isNull(),
              caso.comMotivo);
    // Each point of reduction takes 1 % off the 1000 base: 10 gives 900.
    EXPECT_DOUBLE_EQ(n("BASE_CALCULO_ICMS"), 1000 - caso.reducao * 10);
  }
}

TEST_F(NotasEntradaDetalheItemTributos, DesoneracaoComBeneficioCadastradoBuscaOCodigoDeAjuste) {
  // The company requires a registered benefit and holds one for situation 040; the
  // adjustment code comes from the company's state and the invoice's category.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "UPDATE zorva_fis.empresa SET exige_beneficio_fiscal_icms = 1 WHERE codigo_empresa = 1;"
          "INSERT INTO zorva_fis.empresa_beneficio_icms VALUES (1, '040', 'BENEF01');"
          "DELETE FROM zorva_mat.categoria_ajustes_efd WHERE finalidade = 'ID';"
          "INSERT INTO zorva_mat.categoria_ajustes_efd (uf, finalidade,"
          " sequencial_categoria_entrada, codigo_ajuste) SELECT n.uf_empresa, 'ID', "
          "n.sequencial_categoria_entrada, 'AJ9001'"
          " FROM zorva_mat.v_nota_entrada n JOIN zorva_mat.item_entrada i"
          " ON i.sequencial_nota_entrada = n.sequencial_nota_entrada"
          " WHERE i.sequencial_item_entrada = %1")
          .arg(chave)));
  // Reopened so that the invoice row carries the benefit requirement just switched on; the row
  // opened in SetUp still holds the earlier value.
  nota->close();
  nota->open();
  janela->DBEdit23Enter();
  poe("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("040"));
  janela->DBEdit23Exit();
  // The relief below depends on this tax type, so the test stops here if situation 040 did not
  // lead to it.
  ASSERT_EQ(janela->V_CodigoTipoTributacao, 2);
  poe("POSSUI_RESOLUCAO_ICMS_SEFAZ", 1);
  // Emptied so that the adjustment code checked at the end has to come from the lookup. The
  // release box is then marked as code, to show that changing the rate withdraws it.
  poe("COD_AJUSTE_ICMS_DESONERADO", QVariant());
  clica(janela->chkLiberadaValorDesoneracao, true, false);

  janela->DBEdit25Enter();
  poe("ALIQUOTA_DESONERACAO", 12);
  janela->DBEdit25Exit();

  // An exempt situation with a resolution under "METODO_E": 1,000.00 / 0.88 x 0.12.
  EXPECT_DOUBLE_EQ(n("VALOR_DESONERACAO"), 136.36);
  EXPECT_DOUBLE_EQ(n("MOTIVO_DESONERACAO_ICMS"), 9);
  EXPECT_EQ(item->fieldByName(QStringLiteral("COD_AJUSTE_ICMS_DESONERADO")).asString(),
            QStringLiteral("AJ9001"));
  EXPECT_DOUBLE_EQ(n("LIBERA_VALOR_DESONERACAO"), 0);
  EXPECT_FALSE(janela->chkLiberadaValorDesoneracao->isChecked());
}

TEST_F(NotasEntradaDetalheItemTributos, SituacaoPisCofinsBuscaAliquotasComValoresLigados) {
  // The supplier is a company; its classification holds the NCM with its dots.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "UPDATE zorva_mat.fornecedor SET id_entidade = 4 WHERE codigo_fornecedor = "
          "(SELECT codigo_fornecedor FROM zorva_mat.v_item_entrada WHERE sequencial_item_entrada = "
          "%1);"
          "INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao)"
          " VALUES ('1234.56.78', 'Teste');"
          "INSERT INTO zorva_fis.classificacao_fiscal_pc (id_classificacao_fiscal,"
          " codigo_natureza_operacao, codigo_situacao_pis_cofins, aliquota_pis, aliquota_cofins)"
          " SELECT currval('zorva_fis.seq_classificacao_fiscal'), codigo_natureza_operacao, '50',"
          " 2.1, 9.9 FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = %1")
          .arg(chave)));
  const struct {
    // The first NCM matches the registered one once the dots are ignored and takes its special
    // rates, 2.1 and 9.9. The second contains an apostrophe, which would end a quoted literal if
    // it were pasted into the SQL text; bound as a value it simply matches nothing, and the rates
    // of situation 50 apply, 1.65 and 7.6.
    const char* ncm;
    double pis, cofins;
  } casos[] = {{"12345678", 2.1, 9.9}, {"12'45678", 1.65, 7.6}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.ncm);
    poe("NCM", QString::fromLatin1(caso.ncm));
    // Flag and situation go back to their starting values in each round, so the move from 70 to 50
    // is a real change the second time too and the flag checked below must have been written by
    // the handler.
    poe("POSSUI_EXCECAO_BASE_PIS_COFINS", 0);
    poe("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("70"));
    janela->DBEdit51Enter();
    poe("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50"));
    janela->DBEdit51->refresh();
    janela->DBEdit51Exit();
    EXPECT_DOUBLE_EQ(n("ALIQUOTA_PERCENTUAL_PIS"), caso.pis);
    EXPECT_DOUBLE_EQ(n("ALIQUOTA_PERCENTUAL_COFINS"), caso.cofins);
    // On the 1000 base the first case gives 21 for PIS and 99 for COFINS, the second 16.5 and 76.
    // The second also shows that the special rates of the first round are replaced, not kept.
    EXPECT_NEAR(n("VALOR_PIS_NFE"), 1000 * caso.pis / 100, 0.001);
    EXPECT_NEAR(n("VALOR_COFINS_NFE"), 1000 * caso.cofins / 100, 0.001);
    // The situation's base flags follow it on either path.
    EXPECT_EQ(int(n("POSSUI_EXCECAO_BASE_PIS_COFINS")), 1);
    EXPECT_FALSE(item->fieldByName(QStringLiteral("DESCRICAO_SITUACAO_PIS_COFINS")).isNull());
    // Type 1 with average-cost incidence: both credit marks on and locked, and the
    // credited rate follows the new one.
    EXPECT_TRUE(janela->cbPis->isChecked());
    EXPECT_TRUE(janela->cbCofins->isChecked());
    EXPECT_FALSE(janela->cbPis->isEnabled());
    EXPECT_DOUBLE_EQ(n("CREDITA_PIS"), 1);
    EXPECT_DOUBLE_EQ(n("ALIQUOTA_PIS"), caso.pis);
    EXPECT_DOUBLE_EQ(n("ALIQUOTA_COFINS"), caso.cofins);
  }
}

}  // namespace
