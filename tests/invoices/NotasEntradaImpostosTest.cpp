/*
 * Checks the tax lines of an incoming invoice from the plain calculation up to the windows that
 * edit them. Some tests call the rule functions directly on a query, others open an editor over
 * that query through a data source, and the last group goes through the invoice list and its
 * header window. The fixture holds the database, query, data source and window they share, and the
 * usual order is prepare the query, open it for an invoice, attach the source, then run a script
 * while the dialog is modal. Results are mostly read back with separate SQL, so they show what was
 * stored and not what the screen holds.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoices/rules/NotasEntradaImpostos.h"
#include "invoices/windows/NotasEntradaItens.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "invoices/windows/U_NotasEntradaDetalheOutrosImpostos.h"
#include "invoices/windows/U_NotasEntradaDetalheTributacao.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// Fixture with the module loaded on a TestDatabase. Tests fill lista, fonte or janela as they need
// them, and TearDown releases whatever was filled and fails if erros received anything.
class NotasEntradaImpostos : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Released in order of dependence: the data source points at the query, and both query and
    // window use the session that unloading the module takes away.
    fonte.reset();
    lista.reset();
    janela.reset();
    if (!db) return;
    DescarregaModulo();
  }
  // Valid once SetUp has loaded the module, since it goes through the library data module.
  data::Session& sessao() { return *DataModule_Library->Database1; }

  // The invoice as the rules see it, read from the database.
  NotaImposto notaImposto(double chave) {
    NotaImposto n;
    n.sequencialNota = chave;
    n.categoria = db->scalar(QStringLiteral("SELECT sequencial_categoria_entrada FROM"
                                            " zorva_mat.nota_entrada WHERE"
                                            " sequencial_nota_entrada = %1")
                                 .arg(chave))
                      .toInt();
    // Freight is derived from the category: 5 gives 1, anything else 0. The country below is fixed
    // at 1058 and not read from the invoice, so a test about another country overrides it.
    n.ehFrete = n.categoria.toInt() == 5 ? 1 : 0;
    n.codigoPais = 1058;
    return n;
  }
  // The demo use-and-consumption invoice with withholdings.
  double notaComRetencoes() {
    const QString chave = db->scalar(
        "SELECT min(t.sequencial_nota_entrada) FROM zorva_mat.tributacao_entrada t"
        " WHERE t.codigo_tipo_imposto = 21");
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. An empty key would come back as 0.
    EXPECT_FALSE(chave.isEmpty());
    return chave.toDouble();
  }
  // The other taxes of the invoice in their editor, opened new or on the first line.
  void abreOutra(double chave, bool nova,
                 const std::function<void(TF_NotasEntradaDetalheOutraTributacao&)>& script,
                 bool devolucao = false) {
    // A test may call this in a loop, so the old source is dropped before the query it points at
    // is replaced.
    fonte.reset();
    lista = std::make_unique<data::Query>(sessao());
    PreparaOutraTributacao(*lista, upd);
    NotaImposto n = notaImposto(chave);
    n.devolucao = devolucao;
    AbreOutraTributacao(*lista, n);
    // Runs when the editor appends a line and ties it to the invoice. The key is captured by value
    // because the hook stays on the query after this helper returns.
    lista->afterInsert = [chave](data::DataSet& linha) { IniciaOutraTributacao(linha, chave); };
    fonte = std::make_unique<widgets::DataSource>(lista.get());
    auto editor = std::make_unique<TF_NotasEntradaDetalheOutraTributacao>();
    editor->SetDataSource(fonte.get());
    // The editor gets its own copy of the invoice data, including the return flag set above, and
    // needs it before it opens.
    editor->nota = n;
    // The script runs while the editor is modal and must leave it closed, or the call that opened
    // it would not return.
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { nova ? editor->NovoRegistro(*lista) : editor->AlteraRegistro(*lista); },
        [&](QDialog&) { script(*editor); });
    EXPECT_TRUE(abriu);
  }
  // The answer is given before the click because the question comes up while the click is still
  // being handled. No discards the pending line.
  static void fechaSemGravar(TF_DetailGrid2& janela, widgets::ScriptedDialogs& dialogs) {
    dialogs.answer(MsgResult::No);
    janela.B_Sair->click();
  }
  // Writes to the dataset and not to the control, so no field-exit handler runs by itself; tests
  // that depend on one call it explicitly.
  static void define(data::DataSet& q, const char* campo, const QVariant& v) {
    q.fieldByName(QString::fromLatin1(campo)).setValue(v);
  }
  // Counts the invoice's tax lines of whatever kind, so a line stored by mistake shows up even
  // under another kind.
  int linhas(double chave) {
    return db
        ->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.tributacao_entrada"
                                " WHERE sequencial_nota_entrada = %1")
                     .arg(chave))
        .toInt();
  }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> janela;
  std::unique_ptr<data::Query> lista;
  // Kept in the fixture because the queries are prepared with it and go on being used after the
  // helper that prepared them has returned.
  data::UpdateSql upd;
  std::unique_ptr<widgets::DataSource> fonte;
  QStringList erros;
};

// The value of a typed tax: base × rate / 100 in cents, half away from zero, in fixed
// point (0.30 × 5 % = 0.015 reads 0.01 in binary floating point); negatives refused.
TEST(ValorImposto, RoundsToCentsHalfAwayFromZeroAndRefusesNegatives) {
  const struct {
    double base, aliquota;
    // No value means the calculation refuses the input, which differs from 0.0, a valid tax of
    // nothing when base or rate is zero.
    std::optional<double> valor;
  } casos[] = {
      {2500, 1.5, 37.50}, {0.50, 1.5, 0.01}, {0.30, 5, 0.02},          {1000.01, 4.65, 46.50},
      {0, 11, 0.0},       {100, 0, 0.0},     {-10, 1.5, std::nullopt}, {10, -1.5, std::nullopt}};
  // For instance 1000.01 × 4.65 / 100 = 46.500465 gives 46.50, and 0.50 × 1.5 / 100 = 0.0075 gives
  // 0.01. Presence is compared first so that an unexpected refusal is reported and not
  // dereferenced.
  for (const auto& c : casos) {
    const std::optional<double> v = ValorImposto(c.base, c.aliquota);
    EXPECT_EQ(v.has_value(), c.valor.has_value()) << c.base << " " << c.aliquota;
    if (v && c.valor) {
      EXPECT_DOUBLE_EQ(*v, *c.valor) << c.base << " " << c.aliquota;
    }
  }
  // A null base counts as zero and is not refused.
  EXPECT_DOUBLE_EQ(*ValorImposto(QVariant(), 1.5), 0.0);
}

// The tax-line editor: no "Novo"; only the observation reaches the database, and a
// regeneration of the lines keeps it.
TEST_F(NotasEntradaImpostos, TaxLineEditorStoresOnlyTheObservationAndRegenerationKeepsIt) {
  widgets::ScriptedDialogs dialogs;
  // The join demands an invoice with items, since the regeneration at the end of the test builds
  // the lines from them.
  const double chave =
      db->scalar(
            "SELECT min(t.sequencial_nota_entrada) FROM zorva_mat.tributacao_entrada t"
            "  JOIN zorva_mat.item_entrada i USING (sequencial_nota_entrada)"
            " WHERE t.codigo_tipo_imposto = 1 AND t.codigo_tipo_tributacao = 1")
          .toDouble();
  ASSERT_GT(chave, 0);
  lista = std::make_unique<data::Query>(sessao());
  PreparaGridTributacao(*lista, upd);
  AbreGridTributacao(*lista, chave, 0);
  ASSERT_TRUE(lista->locate("CODIGO_TIPO_TRIBUTACAO", 1));
  // The key is taken now so that later reads go to this same row, wherever the query's cursor has
  // moved.
  const double linha = lista->fieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").asFloat();
  // Reads the stored column, bypassing lista, whose pending edits would hide whether something
  // reached the table.
  auto guardado = [&](const char* c) {
    return db->scalar(QStringLiteral("SELECT %1 FROM zorva_mat.tributacao_entrada"
                                     " WHERE sequencial_tributacao_entrada = %2")
                          .arg(QString::fromLatin1(c))
                          .arg(linha));
  };
  const QString base = guardado("base_calculo");
  fonte = std::make_unique<widgets::DataSource>(lista.get());
  TF_NotasEntradaDetalheTributacao editor;
  editor.SetDataSource(fonte.get());
  // The window is not shown yet, when isVisible would be false for any child. isVisibleTo tells
  // whether the button itself was hidden.
  EXPECT_FALSE(editor.B_Novo->isVisibleTo(&editor));
  EXPECT_FALSE(editor.Novo1->isVisible());
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { editor.AlteraRegistro(*lista); },
      [&](QDialog&) {
        EXPECT_FALSE(editor.B_Novo->isVisible());
        EXPECT_FALSE(editor.DBEdit6->isEnabled());
        EXPECT_FALSE(editor.cxDBRadioGroup1->isEnabled());
        EXPECT_TRUE(editor.DBEdit9->isEnabled());
        // A base changed behind the window does not reach the database either.
        define(*lista, "BASE_CALCULO", 1);
        // Both fields are changed in the same edit, so the save has a base to leave out as well as
        // an observation to store.
        define(*lista, "OBSERVACOES", QStringLiteral("Conferido pelo fiscal"));
        editor.B_Grava->click();
        // Closes the editor if saving left it open, so that the modal call can return.
        if (editor.isVisible()) editor.B_Sair->click();
      });
  EXPECT_TRUE(abriu);
  EXPECT_EQ(guardado("observacoes"), QStringLiteral("Conferido pelo fiscal"));
  EXPECT_EQ(guardado("base_calculo"), base);

  // Identifies the line by kind, taxation type, operation nature and rate, because regeneration
  // may write it again under another key. A null in one of the four would make the SQL
  // concatenation null and the line would not be found.
  const QString chaveLinha =
      QStringLiteral("%1|%2|%3|%4")
          .arg(guardado("codigo_tipo_imposto"), guardado("codigo_tipo_tributacao"),
               guardado("codigo_natureza_operacao"), guardado("aliquota"));
  GeraTributacaoItem(sessao(), chave);
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT observacoes FROM zorva_mat.tributacao_entrada"
                                      " WHERE sequencial_nota_entrada = %1"
                                      "   AND codigo_tipo_imposto || '|' || codigo_tipo_tributacao"
                                      "       || '|' || codigo_natureza_operacao || '|' || aliquota"
                                      "       = '%2'")
                           .arg(chave)
                           .arg(chaveLinha)),
            QStringLiteral("Conferido pelo fiscal"));
  // No dialog is expected anywhere in this flow, so any message is a failure.
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

// Each refusal of a new other-tax line: its message, the field it focuses, the line
// still open and nothing stored.
TEST_F(NotasEntradaImpostos, EachRefusedOtherTaxShowsItsMessageFocusAndStoresNothing) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComRetencoes();
  // A nature taken from the invoice's own items, so that the cases which fill it in are not
  // refused because of it.
  const QVariant cfop = db->scalar(QStringLiteral("SELECT min(codigo_natureza_operacao) FROM"
                                                  " zorva_mat.item_entrada WHERE"
                                                  " sequencial_nota_entrada = %1")
                                       .arg(chave));
  const int antes = linhas(chave);
  // One row per refusal. A null codigoRetencao leaves the withholding code untouched and natureza
  // false leaves the operation nature blank; foco is the object name of the control that must hold
  // the focus.
  const struct {
    int tipo;
    const char* codigoRetencao;
    bool natureza;
    double base;
    const char* mensagem;
    const char* foco;
  } casos[] = {
      {1, nullptr, true, 100, MsgTipoImpostoInvalido, campos_imposto::Imposto},
      {11, nullptr, true, 100, MsgTipoImpostoInvalido, campos_imposto::Imposto},
      {23, nullptr, true, 100, MsgTipoImpostoInvalido, campos_imposto::Imposto},
      {20, nullptr, true, 100, MsgCodigoRetencaoObrigatorio, campos_imposto::CodigoRetencao},
      {20, "5952", true, 100, MsgRetencaoNaoPermitida, campos_imposto::CodigoRetencao},
      {21, nullptr, false, 100, MsgNaturezaObrigatoria, campos_imposto::Natureza},
      {21, nullptr, true, -100, MsgValorNegativo, campos_imposto::Base},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    abreOutra(chave, true, [&](TF_NotasEntradaDetalheOutraTributacao& e) {
      data::Query& q = *lista;
      define(q, "CODIGO_TIPO_IMPOSTO", c.tipo);
      // Leaving the kind field can already refuse it. That abort is swallowed and its message
      // cleared below, so the single message counted later comes from the save.
      try {
        e.DBEdit4Exit();  // shows the withholding-code panel for kind 20
      } catch (const widgets::SilentAbort&) {
      }
      dialogs.clear();
      if (c.codigoRetencao) define(q, "CODIGO_RETENCAO", QString::fromLatin1(c.codigoRetencao));
      if (c.natureza) define(q, "CODIGO_NATUREZA_OPERACAO", cfop);
      define(q, "BASE_CALCULO", c.base);
      define(q, "ALIQUOTA", 1.5);
      // The kind may have been refused on exit, yet the save must refuse it again by itself, as
      // the user can press the button regardless.
      e.B_Grava->click();
      ASSERT_EQ(dialogs.messages().size(), 1) << c.tipo << c.mensagem;
      EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.mensagem)) << c.tipo;
      ASSERT_NE(e.focusWidget(), nullptr) << c.mensagem;
      EXPECT_EQ(e.focusWidget()->objectName(), QString::fromLatin1(c.foco)) << c.mensagem;
      EXPECT_TRUE(e.isVisible());
      // Insert state shows that the refused line is still pending with its values, ready to be
      // corrected.
      EXPECT_EQ(q.state(), data::DataSetState::Insert);
      fechaSemGravar(e, dialogs);
    });
    // Counted after the line was discarded, so this covers both the refused save and the closing.
    EXPECT_EQ(linhas(chave), antes) << c.mensagem;
  }
}

// Base and rate exits give the same rounded value, whichever was left last.
TEST_F(NotasEntradaImpostos, BaseAndRateExitsGiveOneRoundedValueLeftLastWins) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComRetencoes();
  abreOutra(chave, true, [&](TF_NotasEntradaDetalheOutraTributacao& e) {
    data::Query& q = *lista;
    auto valor = [&] { return q.fieldByName("IMPOSTO_CREDITADO").asFloat(); };
    // 2500 × 1.5 / 100 = 37.50, worked out when the first of the two fields is left.
    define(q, "BASE_CALCULO", 2500);
    define(q, "ALIQUOTA", 1.5);
    e.DBEdit1Exit();
    EXPECT_DOUBLE_EQ(valor(), 37.50);
    define(q, "BASE_CALCULO", 0.50);
    // The other field's exit has to recalculate as well: 0.50 × 1.5 / 100 = 0.0075, stored as
    // 0.01.
    e.DBEdit2Exit();
    EXPECT_DOUBLE_EQ(valor(), 0.01);
    // 0.30 × 5 / 100 = 0.015 becomes 0.02. Leaving the second field with nothing changed must give
    // the same value again.
    define(q, "ALIQUOTA", 5);
    define(q, "BASE_CALCULO", 0.30);
    e.DBEdit1Exit();
    EXPECT_DOUBLE_EQ(valor(), 0.02);
    e.DBEdit2Exit();
    EXPECT_DOUBLE_EQ(valor(), 0.02);
    // A negative product is refused and the value kept.
    define(q, "BASE_CALCULO", -1);
    e.B_Grava->setFocus();
    // -1 × 5 / 100 is negative, so the exit aborts before touching the value, which stays at the
    // 0.02 of the previous step.
    EXPECT_THROW(e.DBEdit2Exit(), widgets::SilentAbort);
    EXPECT_DOUBLE_EQ(valor(), 0.02);
    // The messages are not cleared in this test, so a count of one also proves that the earlier
    // exits were silent.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(MsgValorNegativo));
    fechaSemGravar(e, dialogs);
  });
}

// The kind decides the withholding-code panel (INCLUIR_DIRF), the fixed rate and the
// "Destacado" mark; a permitted code is stored by its key.
TEST_F(NotasEntradaImpostos, KindDecidesWithholdingCodePanelFixedRateAndStoresTheCode) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComRetencoes();
  const QVariant cfop = db->scalar(QStringLiteral("SELECT min(codigo_natureza_operacao) FROM"
                                                  " zorva_mat.item_entrada WHERE"
                                                  " sequencial_nota_entrada = %1")
                                       .arg(chave));
  const int antes = linhas(chave);
  abreOutra(chave, true, [&](TF_NotasEntradaDetalheOutraTributacao& e) {
    data::Query& q = *lista;
    EXPECT_FALSE(e.TirvelDBCheckBox1->isVisible());
    // Fixed rate, no withholding code, withheld at source: the mark shows unchecked.
    define(q, "ALIQUOTA", 2);
    // The rate of 2 is already in place when the kind is chosen; finding 11 afterwards shows that
    // the kind's fixed rate replaces a typed one.
    define(q, "CODIGO_TIPO_IMPOSTO", 21);
    e.DBEdit4Exit();
    EXPECT_DOUBLE_EQ(q.fieldByName("ALIQUOTA").asFloat(), 11);
    EXPECT_FALSE(e.DBEdit2->isEnabled());
    EXPECT_FALSE(e.PanelCodigoRetencao->isVisible());
    EXPECT_TRUE(e.TirvelDBCheckBox1->isVisible());
    EXPECT_EQ(q.fieldByName("DESTACADO").asFloat(), 0);
    EXPECT_EQ(q.fieldByName("NOME_IMPOSTO").asString(), QStringLiteral("INSS"));
    // IRRF asks for its code; an unknown one is refused at the field.
    define(q, "CODIGO_TIPO_IMPOSTO", 20);
    // The same line changes kind, so the rate locked by kind 21 has to be released and the hidden
    // panel brought up.
    e.DBEdit4Exit();
    EXPECT_TRUE(e.DBEdit2->isEnabled());
    EXPECT_TRUE(e.PanelCodigoRetencao->isVisible());
    define(q, "CODIGO_RETENCAO", QStringLiteral("0"));
    EXPECT_THROW(e.DBEdit6Exit(), widgets::SilentAbort);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(MsgCodigoRetencaoNaoLocalizado));
    define(q, "CODIGO_RETENCAO", QStringLiteral("1708"));
    e.DBEdit6Exit();
    // The description is filled in by the field's exit, which shows that the code was looked up
    // and not merely accepted as text.
    EXPECT_FALSE(q.fieldByName("DESCRICAO_CODIGO_RETENCAO").asString().isEmpty());
    define(q, "CODIGO_NATUREZA_OPERACAO", cfop);
    e.DBEdit5Exit();
    define(q, "BASE_CALCULO", 2500);
    define(q, "ALIQUOTA", 1.5);
    // Called by hand because writing to the dataset does not recalculate; the stored 37.50 checked
    // below comes from this exit.
    e.DBEdit1Exit();
    e.B_Grava->click();
    // Still the one message from the unknown code, so the save itself raised none.
    EXPECT_EQ(dialogs.messages().size(), 1);
    if (e.isVisible()) fechaSemGravar(e, dialogs);
  });
  EXPECT_EQ(linhas(chave), antes + 1);
  // The highest key is the line just stored. The join through the retention id shows that the code
  // was saved as a reference. The expected text reads code 1708, value 37.50, mark 0 and origin M,
  // where lines written by the routine carry A.
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT codigo_retencao || '|' || imposto_creditado || '|' ||"
                                " destacado || '|' || origem FROM zorva_mat.tributacao_entrada"
                                " JOIN zorva_fis.tipo_retencao_irrf USING (id_tipo_retencao_irrf)"
                                " WHERE sequencial_nota_entrada = %1"
                                " ORDER BY sequencial_tributacao_entrada DESC LIMIT 1")
                     .arg(chave)),
      QStringLiteral("1708|37.50|0|M"));
}

// A kind restricted to some categories is refused on the others, allowed on its own.
TEST_F(NotasEntradaImpostos, KindRestrictedToCategoriesIsRefusedElsewhere) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComRetencoes();
  lista = std::make_unique<data::Query>(sessao());
  PreparaOutraTributacao(*lista, upd);
  NotaImposto n = notaImposto(chave);
  AbreOutraTributacao(*lista, n);
  // The new line merely carries the kind into the rule. It is not posted, and the cancel at the
  // end drops it.
  lista->append();
  define(*lista, "CODIGO_TIPO_IMPOSTO", 23);  // livestock purchases only
  // The rule is called without a window and returns its decision, so the refusal text and the
  // field to focus can be compared directly.
  DecisaoTipoImposto d = SaidaTipoImposto(sessao(), *lista, n, true, false);
  ASSERT_TRUE(d.recusa);
  EXPECT_EQ(d.recusa->texto, QString::fromUtf8(MsgImpostoNaoPermitido));
  EXPECT_EQ(d.recusa->foco, QString::fromLatin1(campos_imposto::Imposto));
  // Changes the category in the copy handed to the rule, not in the database. With the same line
  // and kind 23 the refusal disappears, while the rate stays locked.
  n.categoria = 8;
  d = SaidaTipoImposto(sessao(), *lista, n, true, false);
  EXPECT_FALSE(d.recusa);
  EXPECT_FALSE(d.aliquotaHabilitada);
  lista->cancel();
}

// The list by country and freight: a Brazilian invoice lists only typed-in kinds, a
// freight invoice its ISS too, another country every kind of taxation type 1.
TEST_F(NotasEntradaImpostos, ListFiltersKindsByCountryAndFreight) {
  const double chave = notaComRetencoes();
  // Adds kinds 11 and 1 to an invoice whose listed kinds are 20, 21 and 22, so the filter has
  // lines to hide in one case and show in another.
  ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO zorva_mat.tributacao_entrada"
                                      " (sequencial_nota_entrada, codigo_tipo_imposto,"
                                      "  codigo_tipo_tributacao, base_calculo, aliquota,"
                                      "  imposto_creditado)"
                                      " VALUES (%1, 11, 1, 10, 5, 0.5), (%1, 1, 1, 10, 12, 1.2)")
                           .arg(chave)));
  lista = std::make_unique<data::Query>(sessao());
  PreparaOutraTributacao(*lista, upd);
  // Opens the list for a country and freight flag and returns the distinct kinds, sorted so that
  // the comparison does not depend on row order.
  auto tipos = [&](int pais, int frete) {
    NotaImposto n = notaImposto(chave);
    n.codigoPais = pais;
    n.ehFrete = frete;
    AbreOutraTributacao(*lista, n);
    QList<int> t;
    for (lista->first(); !lista->eof(); lista->next())
      if (!t.contains(lista->fieldByName("CODIGO_TIPO_IMPOSTO").asFloat()))
        t << int(lista->fieldByName("CODIGO_TIPO_IMPOSTO").asFloat());
    std::sort(t.begin(), t.end());
    return t;
  };
  // Neither added kind is listed here.
  EXPECT_EQ(tipos(1058, 0), (QList<int>{20, 21, 22}));
  // The freight flag brings in kind 11. Kind 1 stays out, so country 55 is treated like 1058 and
  // not as a foreign one.
  EXPECT_EQ(tipos(55, 1), (QList<int>{11, 20, 21, 22}));
  // Another country lists both added kinds even though the freight flag is 0.
  EXPECT_EQ(tipos(5860, 0), (QList<int>{1, 11, 20, 21, 22}));
}

// From the header: the "Impostos" page lists the invoice's withholdings, and each
// group's "Modifica" opens its line in its editor.
TEST_F(NotasEntradaImpostos, HeaderPageListsOtherTaxesAndOpensBothEditors) {
  widgets::ScriptedDialogs dialogs;
  ASSERT_TRUE(
      db->exec("UPDATE zorva.config_zorva SET ativa_log_auditoria = 0,"
               " data_sistema_custo_ne = NULL"));
  const double chave = notaComRetencoes();
  janela.reset(TF_NotasEntrada::Create());
  janela->show();
  // The list is narrowed to the invoice's book date so that the row can be located in it.
  const QDate dia =
      QDate::fromString(db->scalar(QStringLiteral("SELECT data_livro FROM zorva_mat.nota_entrada"
                                                  " WHERE sequencial_nota_entrada = %1")
                                       .arg(chave)),
                        Qt::ISODate);
  janela->TirvelDateTimeEdit1->setDate(dia);
  janela->TirvelDateTimeEdit2->setDate(dia);
  janela->b_executaClick();
  ASSERT_TRUE(janela->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave));
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { janela->B_AlteraClick(); },
      [&](QDialog& d) {
        auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
        ASSERT_NE(w, nullptr);
        // The page is brought to the front before its queries and buttons are examined, as a user
        // would do.
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        ASSERT_TRUE(w->Q_Outra_Tributacao->active());
        EXPECT_EQ(w->Q_Outra_Tributacao->recordCount(), 3);
        // Compares the objects themselves: the grid must show the header's own query, because the
        // editor opened next works on that query's current line.
        EXPECT_EQ(w->findChild<widgets::DbGrid*>(QStringLiteral("DBGrid5"))->dataSet(),
                  w->Q_Outra_Tributacao);
        auto* modifica = w->findChild<QToolButton*>(QStringLiteral("b_modifica_outros_impostos"));
        ASSERT_TRUE(modifica->isEnabled());
        // A second modal inside the first: the header's script is suspended here until the editor
        // closes.
        bool outra = widgets::ModalRunner::withNextModal(
            [&] { modifica->click(); },
            [&](QDialog& e) {
              auto* o = qobject_cast<TF_NotasEntradaDetalheOutraTributacao*>(&e);
              ASSERT_NE(o, nullptr);
              // Opening from the header must edit the current line and not append one, hence Edit
              // state and no button for a new line.
              EXPECT_EQ(w->Q_Outra_Tributacao->state(), data::DataSetState::Edit);
              EXPECT_FALSE(o->B_Novo->isVisibleTo(o));
              o->B_Sair->click();
            });
        EXPECT_TRUE(outra);
        auto* tributacao = w->findChild<QToolButton*>(QStringLiteral("b_update_tributacao"));
        ASSERT_TRUE(w->Q_Grid_Tributacao->active() && !w->Q_Grid_Tributacao->isEmpty());
        bool linha = widgets::ModalRunner::withNextModal(
            [&] { tributacao->click(); },
            [&](QDialog& e) {
              auto* t = qobject_cast<TF_NotasEntradaDetalheTributacao*>(&e);
              ASSERT_NE(t, nullptr);
              EXPECT_EQ(t->nota_devolucao, 0);
              t->B_Sair->click();
            });
        EXPECT_TRUE(linha);
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        // Given before leaving, in case closing the header asks about its pending edit.
        dialogs.answer(MsgResult::No);
        w->B_SairClick();
      });
  EXPECT_TRUE(abriu);
}

// A cattle withholding the routine wrote (FUNRURAL, kind 23) whose value the user
// changes is the user's from then on: the next run of the description items' hook keeps
// it and writes no second line of its own beside it. Deleting the line gives the
// withholding back to the routine.
TEST_F(NotasEntradaImpostos, ChangedWithholdingOfTheRoutineIsKept) {
  widgets::ScriptedDialogs dialogs;
  const QString chave = db->scalar(
      "SELECT min(t.sequencial_nota_entrada) FROM zorva_mat.tributacao_entrada t"
      " WHERE t.codigo_tipo_imposto = 23 AND t.origem = 'A'");
  ASSERT_FALSE(chave.isEmpty());
  // The call is kept as text because the test runs it at several points: after the user's change
  // and again after the deletion.
  const QString gera =
      "SELECT pkg_tributacao_entrada.gera_trib_gado_avulsa(n.sequencial_nota_entrada,"
      " n.codigo_empresa) FROM zorva_mat.nota_entrada n"
      " WHERE n.sequencial_nota_entrada = " +
      chave;
  // Gives the count and the values in one text: one line of 12.34 reads 1|12.34, while a second
  // line would change both parts.
  const QString funrural =
      "SELECT count(*) || '|' || string_agg(imposto_creditado::text, ',')"
      " FROM zorva_mat.tributacao_entrada WHERE codigo_tipo_imposto = 23"
      " AND sequencial_nota_entrada = " +
      chave;
  const QString daRotina = db->scalar(funrural);
  // The test needs exactly one line from the routine to start with. Its text is kept for
  // comparison after the line is deleted and written again.
  ASSERT_TRUE(daRotina.startsWith(QStringLiteral("1|"))) << daRotina.toStdString();

  lista = std::make_unique<data::Query>(sessao());
  PreparaOutraTributacao(*lista, upd);
  const NotaImposto n = notaImposto(chave.toDouble());
  AbreOutraTributacao(*lista, n);
  // Places the query on the withholding, since the editor changes the current line.
  ASSERT_TRUE(lista->locate(QStringLiteral("CODIGO_TIPO_IMPOSTO"), 23));
  fonte = std::make_unique<widgets::DataSource>(lista.get());
  auto editor = std::make_unique<TF_NotasEntradaDetalheOutraTributacao>();
  editor->SetDataSource(fonte.get());
  editor->nota = n;
  const bool abriu =
      widgets::ModalRunner::withNextModal([&] { editor->AlteraRegistro(*lista); },
                                          [&](QDialog&) {
                                            // An amount written directly and not through a base or
                                            // rate exit, so it stands for a value the user
                                            // decided.
                                            define(*lista, "IMPOSTO_CREDITADO", 12.34);
                                            editor->B_Grava->click();
                                            if (editor->isVisible())
                                              fechaSemGravar(*editor, dialogs);
                                          });
  EXPECT_TRUE(abriu);
  EXPECT_EQ(db->scalar(funrural), QStringLiteral("1|12.34"));
  // Run twice, because a duplicate or an overwrite might appear only when the routine meets the
  // result of its own previous run.
  ASSERT_TRUE(db->exec(gera));
  ASSERT_TRUE(db->exec(gera));
  EXPECT_EQ(db->scalar(funrural), QStringLiteral("1|12.34"));

  // Removed with plain SQL, outside the editor, so the routine finds no line of this kind and must
  // produce its original result again.
  ASSERT_TRUE(
      db->exec("DELETE FROM zorva_mat.tributacao_entrada WHERE codigo_tipo_imposto = 23"
               " AND sequencial_nota_entrada = " +
               chave));
  ASSERT_TRUE(db->exec(gera));
  EXPECT_EQ(db->scalar(funrural), daRotina);
}

// An invoice whose item carries an ICMS value released by hand (not base x rate): after
// an observation of a tax line is stored, the header closes, its tax check accepting the
// lines the items give.
TEST_F(NotasEntradaImpostos, ReleasedIcmsValueLetsTheHeaderCloseAfterAnObservation) {
  widgets::ScriptedDialogs dialogs;
  const QString chave = db->scalar(
      "SELECT min(t.sequencial_nota_entrada) FROM zorva_mat.tributacao_entrada t"
      " JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)"
      " WHERE t.codigo_tipo_imposto = 1 AND t.codigo_tipo_tributacao = 1 AND n.codigo_empresa = 1"
      " AND t.imposto_creditado > 20");
  ASSERT_FALSE(chave.isEmpty());
  // Lowers one item's ICMS by 10, so that 30.00 would become 20.00 and no longer equal base ×
  // rate, and marks the value as released. The lines are then regenerated so that they agree with
  // the items before the header opens.
  ASSERT_TRUE(db->exec(
      "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;"
      "UPDATE zorva_mat.item_entrada SET liberado_valor_icms_nfe = 1,"
      " valor_icms_nfe = valor_icms_nfe - 10"
      " WHERE sequencial_item_entrada = (SELECT min(i.sequencial_item_entrada)"
      "   FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = " +
      chave +
      "   AND i.valor_icms_nfe > 10 AND i.credita_icms = 1);"
      "SELECT pkg_tributacao_entrada.gera_tributacao_item(" +
      chave + ")"));
  janela.reset(TF_NotasEntrada::Create());
  janela->show();
  const QDate dia = QDate::fromString(
      db->scalar("SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " +
                 chave),
      Qt::ISODate);
  janela->TirvelDateTimeEdit1->setDate(dia);
  janela->TirvelDateTimeEdit2->setDate(dia);
  janela->b_executaClick();
  ASSERT_TRUE(janela->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave.toDouble()));
  // Recorded while the dialog still exists and checked after it is gone.
  bool fechou = false;
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { janela->B_AlteraClick(); },
      [&](QDialog& d) {
        auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
        ASSERT_NE(w, nullptr);
        w->PageControl1->setCurrentWidget(w->TabSheet3);
        // The button edits the grid's current line, so the ICMS line must be selected first.
        ASSERT_TRUE(w->Q_Grid_Tributacao->locate("CODIGO_TIPO_IMPOSTO", 1));
        auto* tributacao = w->findChild<QToolButton*>(QStringLiteral("b_update_tributacao"));
        const bool linha = widgets::ModalRunner::withNextModal(
            [&] { tributacao->click(); },
            [&](QDialog& e) {
              auto* t = qobject_cast<TF_NotasEntradaDetalheTributacao*>(&e);
              ASSERT_NE(t, nullptr);
              // Written through the header's query, the same one the editor is working on.
              define(*w->Q_Grid_Tributacao, "OBSERVACOES", QStringLiteral("Valor liberado"));
              t->B_Grava->click();
              if (t->isVisible()) t->B_Sair->click();
            });
        EXPECT_TRUE(linha);
        // Saving the observation must reach the header as a change to the taxes; without this
        // flag, closing would not exercise the check this test is about.
        EXPECT_TRUE(w->alterou_tributacao);
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        dialogs.answer(MsgResult::No);
        w->B_SairClick();
        // Lets events queued by the closing run before visibility is read.
        QCoreApplication::processEvents();
        fechou = !w->isVisible();
        // Way out for a failed closing: with the flag cleared the header is asked to close again,
        // so the modal call can return and the failure is reported through fechou.
        if (w->isVisible()) {
          w->alterou_tributacao = false;
          dialogs.answer(MsgResult::No);
          w->B_SairClick();
        }
      });
  EXPECT_TRUE(abriu);
  EXPECT_TRUE(fechou) << erros.join(QLatin1Char('|')).toStdString();
  // One line and no more carries the text, so the observation was stored and not copied to other
  // lines.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva_mat.tributacao_entrada"
                       " WHERE observacoes = 'Valor liberado' AND sequencial_nota_entrada = " +
                       chave),
            QStringLiteral("1"));
}

// On a customer return the editor is read-only: only "Sair" is available.
TEST_F(NotasEntradaImpostos, CustomerReturnOpensTheEditorReadOnly) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComRetencoes();
  // Opens an existing line, with the last argument marking the invoice as a customer return.
  abreOutra(
      chave, false,
      [&](TF_NotasEntradaDetalheOutraTributacao& e) {
        for (widgets::DbEdit* c : e.findChildren<widgets::DbEdit*>())
          EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        // Compares every tool button with B_Sair, so a button added to the editor later is covered
        // without changing the test.
        for (QToolButton* b : e.findChildren<QToolButton*>())
          EXPECT_EQ(b->isEnabled(), b == e.B_Sair) << b->objectName().toStdString();
        EXPECT_FALSE(e.TirvelDBCheckBox1->isEnabled());
        EXPECT_TRUE(e.Sair1->isEnabled());
        // No answer is prepared, since with nothing editable there should be no question on
        // leaving; the loop after the dialog reports any that appears.
        e.B_Sair->click();
      },
      true);
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

}  // namespace
