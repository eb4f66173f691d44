/*
 * Exercises the tax-entry rules in two settings: over in-memory fields and boxes, and over real
 * data-bound controls. Fixtures stack up: the base one opens a test database and session, one
 * derived fixture adds a single-row query for the control views, and another loads the tax codes
 * and records the dialogs shown. The table-driven tests usually start each field in the opposite
 * of the expected state, call one rule, then compare its answer, the message text and the
 * resulting colours, locks and values. The last part covers how the DIFAL form is chosen and how
 * its base and value are worked out, with parameter rows inserted and deleted between cases.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "invoices/windows/RegrasTributarias.h"
#include "invoices/windows/VistaControle.h"
#include "invoices/windows/VistaMemoria.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"

namespace {

using regras::CorCampo;
using testing_support::TestDatabase;

// A fresh database and a session on it.
class RegrasTributarias : public ::testing::Test {
 protected:
  void SetUp() override {
    // When this skips the test, it returns from this SetUp only, leaving db null. Derived fixtures
    // therefore ask IsSkipped() before they touch db or s.
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    s.adopt(db->conn());
  }
  // Runs after a skipped SetUp too, so the session may be dropped without having adopted a
  // connection.
  void TearDown() override { s.drop(); }

  // Declared before s on purpose: members are destroyed in reverse order, so the session goes
  // before the database whose connection it adopted.
  std::unique_ptr<TestDatabase> db;
  data::Session s;
};

// ---- the views over the controls -----------------------------------------------------

class VistasControle : public RegrasTributarias {
 protected:
  void SetUp() override {
    RegrasTributarias::SetUp();
    if (IsSkipped()) return;
    // The one row is made of constants with no table behind it: a filled number, a NULL number and
    // an 'N' flag, one for each situation the view tests need. The tests look the columns up in
    // upper case, so field names have to match regardless of case.
    q = std::make_unique<data::Query>(s);
    q->setSql(QStringLiteral(
        "SELECT 12.5::numeric AS aliquota, NULL::numeric AS valor, 'N'::text AS libera"));
    // Set before open(), so the edits and the post() made by the tests work on the cached row; the
    // SELECT names no table they could be saved to.
    q->setCachedUpdates(true);
    q->open();
    ds = std::make_unique<widgets::DataSource>(q.get());
  }
  // Takes things down in reverse order of dependence: the data source points at the query, and the
  // query runs on the session that the base TearDown drops.
  void TearDown() override {
    ds.reset();
    q.reset();
    RegrasTributarias::TearDown();
  }
  std::unique_ptr<data::Query> q;
  std::unique_ptr<widgets::DataSource> ds;
};

// Follows one view through value, read-only and enabled state, checking both ends each time: what
// the view reports and what the control or the query field holds.
TEST_F(VistasControle, EditReadsAndWritesItsDataFieldAndOwnsItsState) {
  QWidget janela;
  // The window owns both edits as their Qt parent, so nothing here deletes them. The views hold no
  // ownership and are declared after the window, so they are gone before it destroys the edits.
  auto* aliquota = new widgets::DbEdit(&janela);
  auto* valor = new widgets::DbEdit(&janela);
  aliquota->bind(ds.get(), QStringLiteral("ALIQUOTA"));
  valor->bind(ds.get(), QStringLiteral("VALOR"));
  regras::CampoControle a(*aliquota), v(*valor);

  EXPECT_DOUBLE_EQ(a.valor().toDouble(), 12.5);
  EXPECT_TRUE(v.valor().isNull());

  // Writing into the browsing row puts it into edit state, as typing would.
  a.defineValor(0);
  EXPECT_EQ(q->state(), data::DataSetState::Edit);
  EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("ALIQUOTA")).asFloat(), 0);
  // The control's text has to follow the field, so a value written by a rule is visible at once
  // without the user leaving the row.
  EXPECT_EQ(aliquota->text(), QStringLiteral("0"));
  // An empty QVariant stands for NULL; the column must not end up as 0, which the rules could not
  // tell from a typed zero.
  v.defineValor(QVariant());
  EXPECT_TRUE(q->fieldByName(QStringLiteral("VALOR")).isNull());

  a.defineSomenteLeitura(true);
  EXPECT_TRUE(aliquota->readOnly());
  EXPECT_TRUE(a.somenteLeitura());
  a.defineSomenteLeitura(false);
  EXPECT_FALSE(aliquota->readOnly());

  // Enabled is the control's own flag: a disabled window does not disable the view.
  janela.setEnabled(false);
  // QWidget::isEnabled() is false for a child of a disabled window, so the view cannot simply
  // return it. A rule that runs while the window is disabled would otherwise take its fields for
  // locked.
  EXPECT_TRUE(a.habilitado());
  // Needed for the checks below: with the window still disabled, aliquota->isEnabled() would stay
  // false even after defineHabilitado(true).
  janela.setEnabled(true);
  a.defineHabilitado(false);
  EXPECT_FALSE(aliquota->isEnabled());
  EXPECT_FALSE(a.habilitado());
  a.defineHabilitado(true);
  EXPECT_TRUE(aliquota->isEnabled());

  // An unbound control has no value and writes nothing.
  widgets::DbEdit solto(&janela);
  // The control is a stack object with a parent, which works because it is declared after the
  // window and so destroyed first, removing itself from the parent's children.
  regras::CampoControle nada(solto);
  nada.defineValor(5);
  // Checks isValid() and not isNull(), because a null QVariant can still be valid. No column gives
  // an invalid value, which is a stronger statement than a column holding NULL.
  EXPECT_FALSE(nada.valor().isValid());
}

// Checks each colour state against the palette entries it should paint. Destacado and Travado set
// both background and text, while Menu and Janela set the background alone, so the text painted
// beforehand must survive.
TEST_F(VistasControle, ColoursArePaintedFromThePalette) {
  widgets::FieldColours cores;  // distinct colours, to tell every state apart
  cores.window = QColor(1, 1, 1);
  cores.windowText = QColor(2, 2, 2);
  cores.menu = QColor(3, 3, 3);
  cores.btnFace = QColor(4, 4, 4);
  cores.grayText = QColor(5, 5, 5);
  cores.highlight = QColor(6, 6, 6);
  // Differs from every colour in cores, so finding it afterwards proves that the text was left
  // alone and not repainted with a similar colour.
  const QColor inicial(9, 9, 9);
  const struct {
    CorCampo cor;
    QColor fundo, texto;  // the text of Menu and Janela is left as it was
  } casos[] = {
      {CorCampo::Destacado, cores.highlight, cores.windowText},
      {CorCampo::Travado, cores.btnFace, cores.grayText},
      {CorCampo::Menu, cores.menu, inicial},
      {CorCampo::Janela, cores.window, inicial},
  };
  for (const auto& c : casos) {
    widgets::DbEdit e;
    e.bind(ds.get(), QStringLiteral("ALIQUOTA"));
    // Gives the text a known starting colour before the view exists; the Menu and Janela rows look
    // for it again at the end.
    widgets::paintField(&e, QColor(), inicial);
    regras::CampoControle v(e, cores);
    // A new view reports Janela whatever was painted on the control earlier: its state is what was
    // last set through it, not something read back from the palette.
    EXPECT_EQ(v.cor(), CorCampo::Janela);
    v.defineCor(c.cor);
    EXPECT_EQ(v.cor(), c.cor);
    EXPECT_EQ(e.palette().color(QPalette::Base), c.fundo) << int(c.cor);
    EXPECT_EQ(e.palette().color(QPalette::Text), c.texto) << int(c.cor);
  }
}

// A rule may change a box the user cannot click, and the mark must still reach the column. The
// test then takes the two cases where it does not: a box without a column, and a read-only source.
TEST_F(VistasControle, CheckingTheBoxWritesItsColumnEvenWhenDisabled) {
  widgets::DbCheckBox caixa;
  // Maps checked to 'S' and unchecked to 'N'. The row starts with 'N', so the bound box has to
  // begin unchecked.
  caixa.setValues(QStringLiteral("S"), QStringLiteral("N"));
  caixa.bind(ds.get(), QStringLiteral("LIBERA"));
  regras::CaixaControle c(caixa);
  EXPECT_FALSE(c.marcada());

  c.defineHabilitada(false);
  EXPECT_FALSE(caixa.isEnabled());
  EXPECT_FALSE(c.habilitada());
  c.defineMarcada(true);
  // The write puts the browsing row into edit state although the box is disabled: disabling stops
  // the user, not the code.
  EXPECT_EQ(q->state(), data::DataSetState::Edit);
  EXPECT_EQ(q->fieldByName(QStringLiteral("LIBERA")).asString(), QStringLiteral("S"));
  EXPECT_TRUE(caixa.isChecked());
  EXPECT_TRUE(c.marcada());
  c.defineMarcada(false);
  EXPECT_EQ(q->fieldByName(QStringLiteral("LIBERA")).asString(), QStringLiteral("N"));
  EXPECT_FALSE(c.marcada());
  c.defineHabilitada(true);
  EXPECT_TRUE(c.habilitada());

  widgets::DbCheckBox solta;
  regras::CaixaControle semColuna(solta);
  semColuna.defineMarcada(true);
  EXPECT_TRUE(solta.isChecked());

  // A view-only source: the mark changes, the column does not.
  q->post();
  // The post() above comes first because the earlier writes left the row in Edit. From Browse, the
  // state check below can show that a write through a read-only source does not start an edit.
  ds->setReadOnly(true);
  c.defineMarcada(true);
  EXPECT_TRUE(c.marcada());
  EXPECT_EQ(q->state(), data::DataSetState::Browse);
  // The column still holds the 'N' written before the post, while the box shows a mark: here the
  // two differ by design.
  EXPECT_EQ(q->fieldByName(QStringLiteral("LIBERA")).asString(), QStringLiteral("N"));
}

// ---- field states ---------------------------------------------------------------------

using regras::CaixaMemoria;
using regras::CampoMemoria;

// A checked box makes its field editable and highlighted, an unchecked one makes it read-only and
// greyed. Passing no box is allowed: the answer is still true and the field stays as it was.
TEST(RegrasTributariasEstados, BoxUnlocksItsFieldOnlyWhenChecked) {
  for (bool marcada : {true, false}) {
    CampoMemoria campo;
    // Starts at the opposite of the expected lock. For a checked box the field begins read-only
    // and must end editable, so a rule that did nothing would fail.
    campo.defineSomenteLeitura(marcada);
    CaixaMemoria caixa(marcada);
    EXPECT_TRUE(regras::HabilitaCampoPorCheck(campo, &caixa));
    EXPECT_EQ(campo.somenteLeitura(), !marcada);
    EXPECT_EQ(campo.cor(), marcada ? CorCampo::Destacado : CorCampo::Travado);
  }
  CampoMemoria campo;
  campo.defineSomenteLeitura(true);
  // Menu is a colour this rule does not paint, so finding it afterwards shows the field was not
  // touched.
  campo.defineCor(CorCampo::Menu);
  EXPECT_TRUE(regras::HabilitaCampoPorCheck(campo, nullptr));
  EXPECT_TRUE(campo.somenteLeitura());
  EXPECT_EQ(campo.cor(), CorCampo::Menu);
}

// The box is available only when both values are above zero; otherwise it is disabled and
// unchecked. The third field then follows the box as it ends up, not as it began: with 0, 12 and a
// checked box, the box loses its mark and the field is locked.
TEST(RegrasTributariasEstados, BoxNeedsBothValuesAboveZero) {
  // NULL and negative values count as not above zero, while 0.001 is enough, so the limit is
  // exactly zero with no rounding. The second row shows that enabling the box does not check it.
  const struct {
    QVariant primeiro, segundo;
    bool marcada;
    bool habilitada, marcadaDepois;  // the box afterwards
  } casos[] = {
      {100, 12, true, true, true},
      {100, 12, false, true, false},
      {0, 12, true, false, false},
      {100, QVariant(), true, false, false},
      {-5, 12, true, false, false},
      {0.001, 0.001, true, true, true},
      {QVariant(), QVariant(), false, false, false},
  };
  for (const auto& c : casos) {
    CampoMemoria a(c.primeiro), b(c.segundo), terceiro;
    CaixaMemoria caixa(c.marcada);
    // Box and third field both start opposite to the expected result. In the first row the box
    // begins disabled and the field read-only; they must end enabled and editable.
    caixa.defineHabilitada(!c.habilitada);
    terceiro.defineSomenteLeitura(c.marcadaDepois);
    EXPECT_TRUE(regras::HabilitaCheckPorValores(a, b, terceiro, &caixa));
    const QString caso = c.primeiro.toString() + " " + c.segundo.toString();
    EXPECT_EQ(caixa.habilitada(), c.habilitada) << caso.toStdString();
    EXPECT_EQ(caixa.marcada(), c.marcadaDepois) << caso.toStdString();
    EXPECT_EQ(terceiro.somenteLeitura(), !c.marcadaDepois) << caso.toStdString();
    EXPECT_EQ(terceiro.cor(), c.marcadaDepois ? CorCampo::Destacado : CorCampo::Travado)
        << caso.toStdString();
  }
  CampoMemoria a(1), b(1), terceiro;
  EXPECT_TRUE(regras::HabilitaCheckPorValores(a, b, terceiro, nullptr));
  // Without a box the third field keeps its defaults even though both values are above zero: the
  // lock follows the box, not the values.
  EXPECT_FALSE(terceiro.somenteLeitura());
  EXPECT_EQ(terceiro.cor(), CorCampo::Janela);
}

// The difference has no sign: 12 to 18 and 18 to 12 both give 6. EXPECT_EQ compares the doubles
// bit for bit in effect, and plain 17.5 - 12.3 gives 5.199999999999999, so the result has to be
// rounded or computed in decimal to equal 5.2.
TEST(RegrasTributariasEstados, RateDifferenceIsExact) {
  EXPECT_EQ(regras::CalculaPercentualDifal(12, 18), 6);
  EXPECT_EQ(regras::CalculaPercentualDifal(18, 12), 6);
  EXPECT_EQ(regras::CalculaPercentualDifal(17.5, 12.3), 5.2);
  EXPECT_EQ(regras::CalculaPercentualDifal(0, 4.0001), 4.0001);
}

// ---- the checks against the database -------------------------------------------------

// Situations, CFOPs and credits of the checks' cases (upserted: the demo may hold some).
const char* kCadastros = R"SQL(
INSERT INTO zorva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, codigo_tipo_tributacao, diferimento) VALUES
  ('T00', 'Tributada', 1, 0), ('T51', 'Diferida', 1, 1), ('T40', 'Isenta', 2, 0), ('090', 'Outras', 3, 0)
  ON CONFLICT (codigo_situacao_tributaria) DO UPDATE
  SET codigo_tipo_tributacao = EXCLUDED.codigo_tipo_tributacao, diferimento = EXCLUDED.diferimento;
INSERT INTO zorva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, ressarcimento_st) VALUES
  (9901, 'Ressarcimento de ST', 1), (9902, 'Sem ressarcimento', 0);
INSERT INTO zorva_fis.situacao_tributaria_ipi
  (codigo_situacao_ipi, descricao, operacao, codigo_tipo_tributacao, tributado_aliquota_zero) VALUES
  ('T1', 'Tributada', 'E', 1, 0), ('TZ', 'Alíquota zero', 'E', 1, 1), ('T2', 'Isenta', 'E', 2, 0),
  ('TS', 'Saída', 'S', 1, 0);
INSERT INTO zorva_fis.situacao_tributaria_pis_cofins
  (codigo_situacao_pis_cofins, descricao, operacao, codigo_tipo_tributacao, tributado_aliquota_zero, permite_pessoa_fisica) VALUES
  ('P1', 'Tributada', 'E', 1, 0, 1), ('PZ', 'Alíquota zero', 'E', 1, 1, 1), ('P2', 'Isenta', 'E', 2, 0, 1),
  ('P3', 'Sem crédito', 'E', 3, 0, 1), ('P4', 'Outra', 'E', 4, 0, 1), ('PS', 'Saída', 'S', 1, 0, 1),
  ('PN', 'Só empresas', 'E', 1, 0, 0);
INSERT INTO zorva_mat.natureza_operacao (codigo_natureza_operacao, descricao, operacao) VALUES
  (1991, 'Entrada do teste', 'E'), (5991, 'Saída do teste', 'S');
INSERT INTO zorva_fis.tipo_credito_pis_cofins (codigo_credito, descricao) VALUES
  (991, 'Tipo do Teste'), (992, 'Tipo de Saída');
INSERT INTO zorva_fis.tipo_credito_cfop (codigo_tipo_credito, codigo_natureza_operacao) VALUES
  (991, 1991), (992, 5991);
INSERT INTO zorva_fis.base_credito_pis_cofins (codigo_credito, descricao) VALUES
  (91, 'Base do Teste'), (92, 'Base de Saída');
INSERT INTO zorva_fis.base_credito_cfop (codigo_base_credito, codigo_natureza_operacao) VALUES
  (91, 1991), (92, 5991);
INSERT INTO zorva_ven.entidade (id_entidade, nome, tipo_entidade) VALUES
  (99101, 'Pessoa Física', 'F'), (99102, 'Empresa', 'J');
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, tipo_entidade, id_entidade, forma_calculo_difal) VALUES
  (99101, 'Produtor', 'J', 99101, NULL), (99102, 'Empresa', 'F', 99102, 'D'),
  (99103, 'Produtor sem entidade', 'F', NULL, 'D');
)SQL";

class RegrasBanco : public RegrasTributarias {
 protected:
  void SetUp() override {
    RegrasTributarias::SetUp();
    if (IsSkipped()) return;
    // fromUtf8 matters because the script has accented text. The supplier rows carry the opposite
    // person type to their entities (99101 is 'J' with an 'F' entity, 99102 the reverse), so a
    // test can tell which of the two a rule reads.
    ASSERT_TRUE(db->exec(QString::fromUtf8(kCadastros)));
  }
  // The one message shown, as "icon|caption|text" (empty: none; "+" joins several).
  QString mensagens() const {
    // A message offering more than an Ok button gets an extra "|?", which erro() does not produce.
    // Comparing with erro() therefore also checks that there was exactly one message and that it
    // asked no question.
    QStringList m;
    for (const auto& x : dialogs.messages())
      m << QString::number(int(x.icon)) + "|" + x.caption + "|" + x.text +
               (x.buttons == widgets::MsgButtons::Ok ? "" : "|?");
    return m.join('+');
  }
  // Builds the expected text in the format of mensagens(), so icon, caption and wording are
  // compared in one go. The texts must match to the last character, including trailing spaces.
  static QString erro(const char* texto) {
    return QString::number(int(widgets::MsgIcon::Error)) + "|Erro|" + QString::fromUtf8(texto);
  }
  // Holds the messages recorded so far. The case loops clear it at the start of each round, or a
  // message from one case would be joined to the next one's.
  widgets::ScriptedDialogs dialogs;
};

const char* kAliquotaICMS = "A alíquota de ICMS deve ser maior que zero. Por favor verifique!";
const char* kValorICMS = "O valor de ICMS deve ser maior que zero. Por favor verifique!";

// Covers how the situation, the check flag, the two numeric flags and the category decide the
// state of rate, value and box. Here a zero rate or value only produces a message and the answer
// stays true; false is kept for a code that is not registered.
TEST_F(RegrasBanco, IcmsSituationLocksTheRateAndFreesTheBox) {
  // The rate is checked before the value: with both at 0 only the rate message appears. The check
  // is silent for a deferred situation (T51) and for a category with reimbursement (9901), while a
  // category that is not a number ("x") counts as having none.
  const struct {
    const char* situacao;
    bool verifica;
    double transferencia, regime;
    const char* categoria;
    double aliquota, valor;
    bool marcada;
    const char* mensagem;  // nullptr: none
    bool aliquotaAberta;   // enabled, else disabled and zeroed
    bool caixaAberta;      // else disabled and unchecked
    CorCampo corValor;
    bool valorSomenteLeitura;
  } casos[] = {
      // Taxed: the zero rate or value is told, the answer stays true.
      {"T00", true, 0, 0, "", 0, 0, false, kAliquotaICMS, true, true, CorCampo::Travado, false},
      {"T00", true, 0, 0, "9902", 12, 0, true, kValorICMS, true, true, CorCampo::Destacado, false},
      {"T00", true, 0, 0, "x", 0, 5, false, kAliquotaICMS, true, true, CorCampo::Travado, false},
      {"T51", true, 0, 0, "", 12, 0, false, nullptr, true, true, CorCampo::Travado, false},
      {"T00", true, 0, 0, "9901", 0, 0, false, nullptr, true, true, CorCampo::Travado, false},
      {"T00", false, 0, 0, "", 0, 0, true, nullptr, true, true, CorCampo::Destacado, false},
      {"T00", false, 1, 0, "", 0, 0, false, nullptr, true, true, CorCampo::Travado, false},
      // 090 under a flag keeps the rate and frees the box; unchecked, the value is locked.
      {"090", false, 1, 0, "", 12, 5, false, nullptr, true, true, CorCampo::Travado, true},
      {"090", true, 0, 1, "", 12, 5, true, nullptr, true, true, CorCampo::Destacado, false},
      // A non-taxed situation under a flag, or unchecked without flags, locks and zeroes.
      {"T40", true, 1, 0, "", 12, 5, true, nullptr, false, false, CorCampo::Travado, false},
      {"T40", true, 0, 1, "", 12, 5, true, nullptr, false, false, CorCampo::Travado, false},
      {"T40", false, 0, 0, "", 12, 5, false, nullptr, false, false, CorCampo::Travado, false},
      {"090", false, 0, 0, "", 12, 5, true, nullptr, false, false, CorCampo::Travado, false},
      {"T40", true, 0, 0, "", 12, 5, true, nullptr, true, false, CorCampo::Travado, false},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    // Every state starts as the opposite of what the case expects.
    CampoMemoria aliquota(c.aliquota), valor(c.valor);
    aliquota.defineHabilitado(!c.aliquotaAberta);
    // Destacado is not a possible end colour for the rate here, which must become Janela or Menu,
    // so the rule has to repaint it. The Menu given to the value field below serves the same end.
    aliquota.defineCor(CorCampo::Destacado);
    valor.defineSomenteLeitura(!c.valorSomenteLeitura);
    valor.defineCor(CorCampo::Menu);
    CaixaMemoria caixa(c.marcada);
    caixa.defineHabilitada(!c.caixaAberta);
    const std::string caso = std::string(c.situacao) + " " + std::to_string(c.transferencia) + " " +
                             std::to_string(c.regime) + " " + std::to_string(c.verifica);
    EXPECT_TRUE(regras::ValidaSituacaoTributariaICMS(s, QString::fromLatin1(c.situacao), c.verifica,
                                                     aliquota, c.transferencia, valor, &caixa,
                                                     QString::fromLatin1(c.categoria), c.regime))
        << caso;
    EXPECT_EQ(mensagens(), c.mensagem ? erro(c.mensagem) : QString()) << caso;
    EXPECT_EQ(aliquota.habilitado(), c.aliquotaAberta) << caso;
    EXPECT_EQ(aliquota.cor(), c.aliquotaAberta ? CorCampo::Janela : CorCampo::Menu) << caso;
    // Locking the rate also clears what was typed: 12 and 5 both become 0, the value field
    // included. While the rate stays open, both keep their numbers.
    EXPECT_EQ(aliquota.valor().toDouble(), c.aliquotaAberta ? c.aliquota : 0) << caso;
    EXPECT_EQ(valor.valor().toDouble(), c.aliquotaAberta ? c.valor : 0) << caso;
    EXPECT_EQ(caixa.habilitada(), c.caixaAberta) << caso;
    // Closing the box removes its mark, while opening it adds none, so it ends checked only if it
    // began checked and is allowed.
    EXPECT_EQ(caixa.marcada(), c.marcada && c.caixaAberta) << caso;
    EXPECT_EQ(valor.cor(), c.corValor) << caso;
    // Colour and lock are separate results. An unchecked T00 leaves the value painted Travado but
    // not read-only; in this table only 090 under a flag with an unchecked box locks it.
    EXPECT_EQ(valor.somenteLeitura(), c.valorSomenteLeitura) << caso;
  }

  // Without a box only the rate is handled; an unknown code changes nothing.
  CampoMemoria aliquota(12), valor(5);
  valor.defineCor(CorCampo::Menu);
  EXPECT_TRUE(regras::ValidaSituacaoTributariaICMS(s, "T40", false, aliquota, 0, valor, nullptr,
                                                   QString(), 0));
  // The two Menu colours mean different things: on the value field it is the one set above and
  // shows that nothing repainted it, while on the rate it is the result of locking, since a new
  // CampoMemoria starts as Janela.
  EXPECT_EQ(valor.cor(), CorCampo::Menu);
  EXPECT_EQ(aliquota.cor(), CorCampo::Menu);
  dialogs.clear();
  CampoMemoria a2(12), v2(5);
  CaixaMemoria cx(true);
  // "T4" is a prefix of the registered "T40", so this also shows that the code must match as a
  // whole.
  EXPECT_FALSE(regras::ValidaSituacaoTributariaICMS(s, "T4", true, a2, 1, v2, &cx, QString(), 0));
  EXPECT_EQ(mensagens(),
            erro("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
  // escritas counts value writes only: neither the constructor's initial value nor colour and
  // enabled changes add to it. Zero means the rule did not write even the same number back.
  EXPECT_EQ(a2.escritas + v2.escritas, 0);
  EXPECT_TRUE(a2.habilitado() && cx.habilitada() && cx.marcada());
  EXPECT_EQ(a2.cor(), CorCampo::Janela);
}

// Differs from the ICMS rule in two ways: a failed check answers false and leaves the fields
// alone, and with the check flag on an accepted situation keeps the rate open whatever its type.
// With the flag off, T1 keeps it open while TZ and T2 lock it.
TEST_F(RegrasBanco, IpiSituationWithCheckValuesNeverLocksTheRate) {
  const char* aliquotaIPI = "A alíquota de IPI deve ser maior que zero. Por favor verifique!";
  const char* valorIPI = "O valor de IPI deve ser maior que zero. Por favor verifique!";
  const char* naoCadastrada =
      "Código Situação Tributária de IPI não cadastrado. Por Favor verifique!";
  const char* saida =
      "Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor "
      "verifique!";
  enum Aliquota { Intocada, Aberta, Travada };
  // TZ is taxed at zero, so zeros pass with the check on, and its box stays available even when
  // the rate is locked. T2 is exempt and loses the box in both modes. An exit code (TS) and an
  // unknown one (T9) are refused with different messages.
  const struct {
    const char* situacao;
    bool verifica;
    double aliquota, valor;
    bool marcada;
    bool resposta;
    const char* mensagem;
    Aliquota estado;
    bool caixaAberta;  // and, when checked, the value editable and highlighted
  } casos[] = {
      {"T1", true, 0, 5, true, false, aliquotaIPI, Intocada, false},
      {"T1", true, 5, 0, true, false, valorIPI, Intocada, false},
      {"T1", true, 5, 2, true, true, nullptr, Aberta, true},
      {"T1", false, 0, 0, false, true, nullptr, Aberta, true},
      {"TZ", true, 0, 0, true, true, nullptr, Aberta, true},
      {"TZ", false, 5, 2, true, true, nullptr, Travada, true},
      {"T2", true, 5, 2, true, true, nullptr, Aberta, false},
      {"T2", false, 5, 2, true, true, nullptr, Travada, false},
      {"TS", true, 5, 2, true, false, saida, Intocada, false},
      {"T9", true, 5, 2, true, false, naoCadastrada, Intocada, false},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    CampoMemoria aliquota(c.aliquota), valor(c.valor);
    aliquota.defineCor(CorCampo::Destacado);
    aliquota.defineHabilitado(c.estado != Aberta);
    valor.defineCor(CorCampo::Menu);
    CaixaMemoria caixa(c.marcada);
    caixa.defineHabilitada(!c.caixaAberta);
    const std::string caso = std::string(c.situacao) + " " + std::to_string(c.verifica);
    EXPECT_EQ(regras::ValidaSituacaoTributariaIPI(s, QString::fromLatin1(c.situacao), c.verifica,
                                                  aliquota, valor, &caixa),
              c.resposta)
        << caso;
    EXPECT_EQ(mensagens(), c.mensagem ? erro(c.mensagem) : QString()) << caso;
    // Refused cases must leave no trace: colours, values and the mark are still those set above.
    // The remaining checks describe accepted cases, so they are skipped.
    if (c.estado == Intocada) {
      EXPECT_EQ(aliquota.cor(), CorCampo::Destacado) << caso;
      EXPECT_EQ(valor.cor(), CorCampo::Menu) << caso;
      EXPECT_EQ(aliquota.escritas + valor.escritas, 0) << caso;
      EXPECT_EQ(caixa.marcada(), c.marcada) << caso;
      continue;
    }
    const bool aberta = c.estado == Aberta;
    EXPECT_EQ(aliquota.habilitado(), aberta) << caso;
    EXPECT_EQ(aliquota.cor(), aberta ? CorCampo::Janela : CorCampo::Menu) << caso;
    EXPECT_EQ(aliquota.valor().toDouble(), aberta ? c.aliquota : 0) << caso;
    EXPECT_EQ(valor.valor().toDouble(), aberta ? c.valor : 0) << caso;
    EXPECT_EQ(caixa.habilitada(), c.caixaAberta) << caso;
    // The value can be edited only when the box is both allowed and checked. For T2 the box starts
    // checked but is not allowed, so it loses its mark and the value becomes read-only and greyed.
    const bool libera = c.caixaAberta && c.marcada;
    EXPECT_EQ(caixa.marcada(), libera) << caso;
    EXPECT_EQ(valor.somenteLeitura(), !libera) << caso;
    EXPECT_EQ(valor.cor(), libera ? CorCampo::Destacado : CorCampo::Travado) << caso;
  }
}

// One situation governs two rate and value pairs, each with its own box. Unlike the IPI rule, an
// exempt situation locks the fields even with the check on, and the boxes may be updated although
// the answer is false.
TEST_F(RegrasBanco, PisCofinsSituationLocksAllFourOrAnswersFalse) {
  const char* aliquotaPC = "A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!";
  const char* valorPC = "O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!";
  const char* naoCadastrada =
      "Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!";
  const char* saida =
      "Código Situação Tributária de PIS/Cofins informado não é de operações de entrada. Por "
      "Favor verifique!";
  enum Campos { Intocados, Abertos, Travados };
  // One zero in either pair is enough to refuse P1, as the first two rows show with the COFINS
  // rate and then its value. P3 opens the fields without that check, PZ locks them but keeps the
  // boxes, and P4 is refused with no message and closes the boxes.
  const struct {
    const char* situacao;
    bool verifica;
    double aPis, vPis, aCofins, vCofins;
    bool resposta;
    const char* mensagem;
    Campos campos;
    bool caixas;  // whether the boxes were handled (and allowed, for types 1 and 3)
    bool caixasAbertas;
  } casos[] = {
      {"P1", true, 1.65, 10, 0, 20, false, aliquotaPC, Intocados, true, true},
      {"P1", true, 1.65, 10, 7.6, 0, false, valorPC, Intocados, true, true},
      {"P1", true, 1.65, 10, 7.6, 20, true, nullptr, Abertos, true, true},
      {"P1", false, 0, 0, 0, 0, true, nullptr, Abertos, true, true},
      {"P3", true, 0, 0, 0, 0, true, nullptr, Abertos, true, true},
      {"P2", true, 1.65, 10, 7.6, 20, true, nullptr, Travados, true, false},
      {"PZ", true, 0, 0, 0, 0, true, nullptr, Travados, true, true},
      {"P4", true, 1.65, 10, 7.6, 20, false, nullptr, Intocados, true, false},
      {"PS", true, 1.65, 10, 7.6, 20, false, saida, Intocados, false, false},
      {"P9", true, 1.65, 10, 7.6, 20, false, naoCadastrada, Intocados, false, false},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    CampoMemoria aPis(c.aPis), vPis(c.vPis), aCofins(c.aCofins), vCofins(c.vCofins);
    // Same order as iniciais below: rate, value, rate, value. The loops rely on it, taking even
    // positions as rates and odd ones as values.
    CampoMemoria* const campos[] = {&aPis, &vPis, &aCofins, &vCofins};
    const double iniciais[] = {c.aPis, c.vPis, c.aCofins, c.vCofins};
    for (CampoMemoria* f : campos) {
      f->defineHabilitado(c.campos != Abertos);
      f->defineCor(CorCampo::Destacado);
    }
    vPis.defineSomenteLeitura(false);  // the PIS box is checked, the COFINS one is not
    vCofins.defineSomenteLeitura(false);
    CaixaMemoria caixaPis(true), caixaCofins(false);
    caixaPis.defineHabilitada(!c.caixasAbertas);
    caixaCofins.defineHabilitada(!c.caixasAbertas);
    const std::string caso = std::string(c.situacao) + " " + std::to_string(c.verifica);
    EXPECT_EQ(regras::ValidaSituacaoTributariaPisCofins(s, QString::fromLatin1(c.situacao),
                                                        c.verifica, aPis, vPis, aCofins, vCofins,
                                                        &caixaPis, &caixaCofins),
              c.resposta)
        << caso;
    EXPECT_EQ(mensagens(), c.mensagem ? erro(c.mensagem) : QString()) << caso;
    for (int i = 0; i < 4; ++i) {
      CampoMemoria& f = *campos[i];
      if (c.campos == Intocados) {
        EXPECT_EQ(f.escritas, 0) << caso << " " << i;
        // Only the rates keep their colour for certain here. The boxes may have been handled even
        // in a refused case, and they repaint the value fields at the odd positions.
        if (i % 2 == 0) {
          EXPECT_EQ(f.cor(), CorCampo::Destacado) << caso << " " << i;
        }
        continue;
      }
      const bool aberto = c.campos == Abertos;
      EXPECT_EQ(f.habilitado(), aberto) << caso << " " << i;
      EXPECT_EQ(f.valor().toDouble(), aberto ? iniciais[i] : 0) << caso << " " << i;
      if (i % 2 == 0) {
        EXPECT_EQ(f.cor(), aberto ? CorCampo::Janela : CorCampo::Menu) << caso << " " << i;
      }
    }
    // For an exit or unknown code the rule stops before the boxes, so the mark, the highlight and
    // the open COFINS value must be as they were set up.
    if (!c.caixas) {
      EXPECT_TRUE(caixaPis.marcada()) << caso;
      EXPECT_EQ(vPis.cor(), CorCampo::Destacado) << caso;
      EXPECT_FALSE(vCofins.somenteLeitura()) << caso;
      continue;
    }
    EXPECT_EQ(caixaPis.habilitada(), c.caixasAbertas) << caso;
    EXPECT_EQ(caixaCofins.habilitada(), c.caixasAbertas) << caso;
    // The PIS box began checked, so it keeps its mark exactly when it is allowed. The COFINS box
    // began unchecked, which is why its value field must end locked and greyed below, whether or
    // not the box is allowed.
    EXPECT_EQ(caixaPis.marcada(), c.caixasAbertas) << caso;
    EXPECT_EQ(vPis.cor(), c.caixasAbertas ? CorCampo::Destacado : CorCampo::Travado) << caso;
    EXPECT_EQ(vPis.somenteLeitura(), !c.caixasAbertas) << caso;
    EXPECT_EQ(vCofins.cor(), CorCampo::Travado) << caso;
    EXPECT_TRUE(vCofins.somenteLeitura()) << caso;
  }
  // Without boxes the fields alone are handled.
  CampoMemoria a(1), b(1), c(1), d(1);
  EXPECT_TRUE(
      regras::ValidaSituacaoTributariaPisCofins(s, "P2", false, a, b, c, d, nullptr, nullptr));
  // Both values started at 1, so a sum of 0 shows that the exempt situation cleared each pair even
  // with no boxes passed.
  EXPECT_EQ(b.valor().toDouble() + d.valor().toDouble(), 0);
}

TEST_F(RegrasBanco, CfopMustBeAnEntryCode) {
  const struct {
    QVariant cfop;
    bool resposta;
    const char* mensagem;
  } casos[] = {
      {1991, true, nullptr},
      {1991.0, true, nullptr},
      {5991, false, "O CFOP informado não é de Entrada! Por favor, verifique! "},
      {1992, false, "É necessário informar um CFOP válido! Por favor verifique!"},
      {QVariant(), false, "É necessário informar um CFOP válido! Por favor verifique!"},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    EXPECT_EQ(regras::ValidaCFOPEntrada(s, c.cfop), c.resposta) << c.cfop.toString().toStdString();
    EXPECT_EQ(mensagens(), c.mensagem ? erro(c.mensagem) : QString())
        << c.cfop.toString().toStdString();
  }
}

// Runs two rules of the same signature through one table: the credit type and the credit base must
// each be linked to the CFOP given. Codes 992 and 92 exist but are linked to 5991, so they are
// refused for 1991.
TEST_F(RegrasBanco, CreditCodeMustBeAllowedForTheCfop) {
  using Valida = bool (*)(data::Session&, regras::VistaCampo&, const QVariant&, const QVariant&);
  const struct {
    Valida valida;
    QVariant cfop, codigo;
    const char* descricao;  // nullptr: emptied, with the message
    const char* mensagem;
  } casos[] = {
      {regras::ValidaTipoCreditoCFOP, 1991, 991, "Tipo do Teste", nullptr},
      {regras::ValidaTipoCreditoCFOP, 1991, 992, nullptr,
       "Tipo de Crédito não permitido para o CFOP 1991! "},
      {regras::ValidaTipoCreditoCFOP, 5991.0, 991, nullptr,
       "Tipo de Crédito não permitido para o CFOP 5991! "},
      {regras::ValidaBaseCreditoCFOP, 1991, 91, "Base do Teste", nullptr},
      {regras::ValidaBaseCreditoCFOP, 1991, 92, nullptr,
       "Base de Crédito não permitido para o CFOP 1991! "},
      {regras::ValidaBaseCreditoCFOP, 1991, QVariant(), nullptr,
       "Base de Crédito não permitido para o CFOP 1991! "},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    // Starts with an old text so that a refused code has to clear it; otherwise the screen would
    // go on showing the description of a code no longer accepted.
    CampoMemoria descricao(QStringLiteral("anterior"));
    const std::string caso =
        c.cfop.toString().toStdString() + " " + c.codigo.toString().toStdString();
    EXPECT_EQ(c.valida(s, descricao, c.cfop, c.codigo), c.descricao != nullptr) << caso;
    // One write in either outcome: the description found, or NULL. Exactly 1 rules out clearing
    // the field first and then filling it, as well as leaving it alone.
    EXPECT_EQ(descricao.escritas, 1) << caso;
    if (c.descricao)
      EXPECT_EQ(descricao.valor().toString(), QString::fromUtf8(c.descricao)) << caso;
    else
      EXPECT_TRUE(descricao.valor().isNull()) << caso;
    EXPECT_EQ(mensagens(), c.mensagem ? erro(c.mensagem) : QString()) << caso;
  }
}

// The rule refuses only when the situation forbids natural persons and the supplier is one. The
// entity's type decides when there is an entity, the supplier's own type otherwise; an unknown
// supplier, an unknown situation or no supplier passes without a message.
TEST_F(RegrasBanco, NaturalPersonNeedsASituationThatAllowsIt) {
  // The text contains a carriage return between its sentences, and it is compared as is, so
  // changing the line break in the rule breaks this test.
  const QString aviso =
      QString::number(int(widgets::MsgIcon::Warning)) +
      QStringLiteral(
          "|..:: Atenção ::..|Situação Tributária PN de Pis/Cofins não permitida para "
          "pessoa física!\rVerifique o parâmetro \"Permite Lançamento para Pessoa "
          "Fisica\" no cadastro de Situação Tributária de Pis/Cofins.");
  const struct {
    const char* situacao;
    QVariant fornecedor;
    bool resposta;
  } casos[] = {
      {"PN", 99101, false},  // the entity is a natural person (the supplier row says J)
      {"P1", 99101, true},  {"PN", 99102, true},  // a company entity
      {"PN", 99103, false},                       // no entity: the supplier's own type
      {"PN", 99999, true},  {"P9", 99101, true}, {"PN", QVariant(), true},
  };
  for (const auto& c : casos) {
    dialogs.clear();
    const std::string caso = std::string(c.situacao) + " " + c.fornecedor.toString().toStdString();
    EXPECT_EQ(regras::ValidaPessoaFisicaPisCofins(s, QString::fromLatin1(c.situacao), c.fornecedor),
              c.resposta)
        << caso;
    EXPECT_EQ(mensagens(), c.resposta ? QString() : aviso) << caso;
  }
}

// ---- DIFAL ----------------------------------------------------------------------------

class FormaDifal : public RegrasBanco {
 protected:
  // Adds one classification with the DIFAL exception and one without, both with form 'D'. A "D"
  // for material 99002 would thus betray that the exception flag was ignored. The config row is
  // inserted only if absent and then updated, so both settings hold either way.
  void SetUp() override {
    RegrasBanco::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec(QStringLiteral(R"SQL(
INSERT INTO zorva_mat.estado (uf, nome) VALUES ('SP', 'São Paulo'), ('GO', 'Goiás') ON CONFLICT DO NOTHING;
INSERT INTO zorva_mat.unidade_medida (codigo_unidade_medida, descricao) VALUES ('UN', 'Unidade') ON CONFLICT DO NOTHING;
INSERT INTO zorva_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao, possui_excecao_regra_difal, forma_calculo_difal) VALUES
  (99001, '1001.10.10', 'Com exceção', 1, 'D'), (99002, '1001.10.20', 'Sem exceção', 0, 'D');
INSERT INTO zorva_mat.material (codigo_material, nome_material, codigo_unidade_medida, id_classificacao_fiscal) VALUES
  (99001, 'Com exceção', 'UN', 99001), (99002, 'Sem exceção', 'UN', 99002);
INSERT INTO zorva.config_zorva (ativa_nota_entrada_unificada) SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM zorva.config_zorva);
UPDATE zorva.config_zorva SET ativa_nota_entrada_unificada = 1, inicio_imposto_entrada_auto = DATE '2025-01-01';
)SQL")));
    // The default item agrees with the rows made by parametro() in states and category, and its
    // other fields match when a row leaves them at 0 or NULL. Tests change single fields from here
    // to see which one decides.
    e.situacao = QStringLiteral("000");
    e.ufOrigem = QStringLiteral("SP");
    e.ufDestino = QStringLiteral("GO");
    e.fornecedor = 99101;  // its form is null
    e.material = 99002;
    e.categoria = 9902;
    e.naturezaEstabelecimento = 1;
    e.enquadramentoEstabelecimento = 2;
    e.classificacaoFiscal = 99002;
    e.cfop = 2102;
    // The time of day is there on purpose: a row whose final date is 2026-03-10 must still match
    // an entry at 15:30 on that day.
    e.dataEntrada = QDateTime(QDate(2026, 3, 10), QTime(15, 30));
  }
  // One parameter row of the item's states and category.
  void parametro(int natureza, int enquadramento, int classificacao, const char* forma,
                 const QString& resto = {}) {
    // resto is split at its first '=': "data_inicial, data_final=DATE '...', DATE '...'" adds two
    // columns and two values to the INSERT. A null forma becomes an unquoted SQL NULL. The
    // function must return void, as ASSERT_TRUE leaves it with a bare return.
    ASSERT_TRUE(db->exec(
        QStringLiteral("INSERT INTO zorva_fis.parametro_imp_ent_icms (uf_origem, uf_destino,"
                       " sequencial_categoria_entrada, natureza_estabelecimento,"
                       " enquadramento_estabelecimento, id_classificacao_fiscal,"
                       " difal_forma_calculo%1) VALUES ('SP', 'GO', 9902, %2, %3, %4, %5%6)")
            .arg(resto.isEmpty() ? QString() : ", " + resto.section('=', 0, 0),
                 QString::number(natureza), QString::number(enquadramento),
                 QString::number(classificacao),
                 forma ? QStringLiteral("'%1'").arg(forma) : QStringLiteral("NULL"),
                 resto.isEmpty() ? QString() : ", " + resto.section('=', 1))));
  }
  // Called between cases so that an earlier row cannot win over the one being tested; the order of
  // insertion counts too.
  void semParametros() { ASSERT_TRUE(db->exec("DELETE FROM zorva_fis.parametro_imp_ent_icms")); }
  QString forma() { return regras::BuscaFormaCalculoDifal(s, e); }
  regras::EntradaFormaDifal e;
};

// Walks down the order of sources: a matching parameter row, then the classification's exception,
// then the supplier, then "U". A source that is found but holds a null form still ends the search
// with an empty string; "U" is only for when there is no row to read.
TEST_F(FormaDifal, ClassificationExceptionThenSupplierThenU) {
  EXPECT_EQ(forma(), QString());  // the supplier's row, with a null form
  e.fornecedor = 99102;
  EXPECT_EQ(forma(), QStringLiteral("D"));
  e.fornecedor = 99999;
  EXPECT_EQ(forma(), QStringLiteral("U"));  // no row at all
  e.fornecedor = QVariant();
  EXPECT_EQ(forma(), QStringLiteral("U"));
  e.material = 99001;  // its classification has the exception
  EXPECT_EQ(forma(), QStringLiteral("D"));
  e.fornecedor = 99101;
  EXPECT_EQ(forma(), QStringLiteral("D"));  // the exception comes before the supplier
  parametro(0, 0, 0, "U");
  EXPECT_EQ(forma(), QStringLiteral("U"));  // any parameter row comes before both
  semParametros();
  parametro(1, 0, 0, nullptr);
  EXPECT_EQ(forma(), QString());  // the first row's null form
}

// Compares each pattern with its neighbour in the list, which fixes the whole order. The number of
// filled columns is not enough: among rows with one filled, nature comes first, then the fiscal
// classification, then the establishment classification.
TEST_F(FormaDifal, MoreFilledParameterRowsComeFirst) {
  // The fill patterns (nature, classification, fiscal classification) in their order.
  const int padroes[][3] = {{1, 2, 99002}, {1, 2, 0},     {1, 0, 99002}, {0, 2, 99002},
                            {1, 0, 0},     {0, 0, 99002}, {0, 2, 0},     {0, 0, 0}};
  for (int i = 0; i + 1 < 8; ++i) {
    semParametros();
    const int* depois = padroes[i + 1];
    const int* antes = padroes[i];
    // The row expected to lose goes in first. Since the first registered wins among equals, "D"
    // can only come from the pattern's rank.
    parametro(depois[0], depois[1], depois[2], "U");  // registered first
    parametro(antes[0], antes[1], antes[2], "D");
    EXPECT_EQ(forma(), QStringLiteral("D")) << i;
  }
  // Rows of one pattern: the first registered.
  semParametros();
  // With equal patterns the order of insertion decides, so the "U" inserted first wins over the
  // later "D".
  parametro(1, 0, 0, "U");
  parametro(1, 0, 0, "D");
  EXPECT_EQ(forma(), QStringLiteral("U"));
}

TEST_F(FormaDifal, ParameterRowsMatchTheItem) {
  // Makes the two outcomes distinct: the parameter rows say "U", so "D" means the row was passed
  // over and the supplier answered.
  e.fornecedor = 99102;  // "D" when no parameter row matches
  // A 0 or NULL in the row accepts any item, and a filled column must be equal. Both dates are
  // inclusive: a row valid from and to 2026-03-10 matches the entry of that day, one starting on
  // the 11th or ending on the 9th does not.
  const struct {
    int natureza, enquadramento, classificacao;
    const char* resto;  // more columns as "names=values"
    bool casa;
  } casos[] = {
      {1, 2, 99002, "", true},
      {3, 0, 0, "", false},
      {0, 3, 0, "", false},
      {0, 0, 99001, "", false},
      {0, 0, 0, "codigo_natureza_operacao=2102", true},
      {0, 0, 0, "codigo_natureza_operacao=1102", false},
      {0, 0, 0, "codigo_situacao_tributaria='000'", true},
      {0, 0, 0, "codigo_situacao_tributaria='020'", false},
      {0, 0, 0, "data_inicial, data_final=DATE '2026-03-10', DATE '2026-03-10'", true},
      {0, 0, 0, "data_inicial=DATE '2026-03-11'", false},
      {0, 0, 0, "data_final=DATE '2026-03-09'", false},
      {0, 0, 0, "data_final=DATE '2026-03-10'", true},
      {0, 0, 0, "sequencial_categoria_entrada=9901", false},
      {0, 0, 0, "uf_origem='GO'", false},
  };
  for (const auto& c : casos) {
    semParametros();
    QString resto = QString::fromLatin1(c.resto);
    // A column given twice (category, origin) replaces the row's own.
    if (resto.startsWith("sequencial") || resto.startsWith("uf_")) {
      // These columns are already in the INSERT of parametro(), and SQL refuses a column named
      // twice. The row is therefore inserted with the usual values and then updated, with resto
      // used directly as the SET clause.
      parametro(c.natureza, c.enquadramento, c.classificacao, "U");
      ASSERT_TRUE(db->exec("UPDATE zorva_fis.parametro_imp_ent_icms SET " + resto));
    } else {
      parametro(c.natureza, c.enquadramento, c.classificacao, "U", resto);
    }
    EXPECT_EQ(forma(), QString::fromLatin1(c.casa ? "U" : "D")) << c.resto << " " << c.natureza;
  }

  // An item that gives no nature, classification, CFOP or situation matches any row.
  semParametros();
  // A row that differs from the default item in nature, both classifications, CFOP and situation.
  // It is passed over first and accepted once the item leaves those fields empty, with 0, NULL and
  // an empty string all counting as not given.
  parametro(3, 4, 99001, "U", "codigo_natureza_operacao, codigo_situacao_tributaria=1102, '020'");
  EXPECT_EQ(forma(), QStringLiteral("D"));
  e.naturezaEstabelecimento = 0;
  e.enquadramentoEstabelecimento = QVariant();
  e.classificacaoFiscal = 0;
  e.cfop = QVariant();
  e.situacao = QString();
  EXPECT_EQ(forma(), QStringLiteral("U"));

  // Without the automatic entry taxes the parameter rows do not count.
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET inicio_imposto_entrada_auto = NULL"));
  EXPECT_EQ(forma(), QStringLiteral("D"));
  // Puts the start date back and turns off the other setting, so each of the two is shown to
  // disable the parameter rows by itself. The matching "U" row is still in the table both times.
  ASSERT_TRUE(
      db->exec("UPDATE zorva.config_zorva SET inicio_imposto_entrada_auto = DATE "
               "'2025-01-01', ativa_nota_entrada_unificada = 0"));
  EXPECT_EQ(forma(), QStringLiteral("D"));
}

// Checks the joint calculation and the two separate functions against the same figures, so they
// cannot drift apart.
TEST_F(RegrasBanco, DifalBaseAndValueComeFromTheDatabase) {
  // For "U" the base stays 1000 and the value is 6% of it, 60. For "D" the base is 1000 * (1 -
  // 0.12) / (1 - 0.18) = 1073.17, and the value is 1073.17 * 0.18 - 1000 * 0.12 = 73.17. With a
  // released base of 1500 the same formula gives 270 - 120 = 150.
  const struct {
    const char* forma;
    int libera;
    double baseAtual, base, valor;
  } casos[] = {
      {"U", 0, 0, 1000, 60},
      {"D", 0, 0, 1073.17, 73.17},
      {"D", 1, 1500, 1500, 150},  // a released base stays; the value follows it
  };
  for (const auto& c : casos) {
    // Neither result can be -1, so an output the call failed to set would show up. The call takes
    // valor before base, and both are doubles, so swapping them would compile.
    double valor = -1, base = -1;
    regras::CalculaBaseValorDifal(s, QString::fromLatin1(c.forma), valor, base, 1000, 6, 12, 18,
                                  c.libera, c.baseAtual);
    EXPECT_DOUBLE_EQ(base, c.base) << c.forma << c.libera;
    EXPECT_DOUBLE_EQ(valor, c.valor) << c.forma << c.libera;
    EXPECT_DOUBLE_EQ(regras::CalculaBaseDifal(s, QString::fromLatin1(c.forma), 1000, 6, 12, 18,
                                              c.libera, c.baseAtual),
                     c.base);
    // Takes the base as an argument instead of working it out, so the expected base is passed in.
    // In the last row that is the released 1500, not the 1073.17 of the formula.
    EXPECT_DOUBLE_EQ(
        regras::CalculaValorDifal(s, QString::fromLatin1(c.forma), 1000, 6, 12, 18, c.base),
        c.valor);
  }
}

}  // namespace
