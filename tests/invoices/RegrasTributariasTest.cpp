#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "TestDatabase.h"
#include "data/Query.h"
#include "data/Session.h"
#include "invoices/RegrasTributarias.h"
#include "invoices/VistaControle.h"
#include "invoices/VistaMemoria.h"
#include "widgets/DataSource.h"
#include "widgets/DbControls.h"
#include "widgets/Dialogs.h"
#include "widgets/FieldColours.h"

namespace {

using regras::CorCampo;
using testing_support::TestDatabase;

// A fresh database and a session on it.
class RegrasTributarias : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    s.adopt(db->conn());
  }
  void TearDown() override { s.drop(); }

  std::unique_ptr<TestDatabase> db;
  data::Session s;
};

// ---- the views over the controls -----------------------------------------------------

class VistasControle : public RegrasTributarias {
 protected:
  void SetUp() override {
    RegrasTributarias::SetUp();
    if (IsSkipped()) return;
    q = std::make_unique<data::Query>(s);
    q->setSql(QStringLiteral(
        "SELECT 12.5::numeric AS aliquota, NULL::numeric AS valor, 'N'::text AS libera"));
    q->setCachedUpdates(true);
    q->open();
    ds = std::make_unique<widgets::DataSource>(q.get());
  }
  void TearDown() override {
    ds.reset();
    q.reset();
    RegrasTributarias::TearDown();
  }
  std::unique_ptr<data::Query> q;
  std::unique_ptr<widgets::DataSource> ds;
};

TEST_F(VistasControle, EditReadsAndWritesItsDataFieldAndOwnsItsState) {
  QWidget janela;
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
  EXPECT_EQ(aliquota->text(), QStringLiteral("0"));
  v.defineValor(QVariant());
  EXPECT_TRUE(q->fieldByName(QStringLiteral("VALOR")).isNull());

  a.defineSomenteLeitura(true);
  EXPECT_TRUE(aliquota->readOnly());
  EXPECT_TRUE(a.somenteLeitura());
  a.defineSomenteLeitura(false);
  EXPECT_FALSE(aliquota->readOnly());

  // Enabled is the control's own flag: a disabled window does not disable the view.
  janela.setEnabled(false);
  EXPECT_TRUE(a.habilitado());
  janela.setEnabled(true);
  a.defineHabilitado(false);
  EXPECT_FALSE(aliquota->isEnabled());
  EXPECT_FALSE(a.habilitado());
  a.defineHabilitado(true);
  EXPECT_TRUE(aliquota->isEnabled());

  // An unbound control has no value and writes nothing.
  widgets::DbEdit solto(&janela);
  regras::CampoControle nada(solto);
  nada.defineValor(5);
  EXPECT_FALSE(nada.valor().isValid());
}

TEST_F(VistasControle, ColoursArePaintedFromThePalette) {
  widgets::FieldColours cores;  // distinct colours, to tell every state apart
  cores.window = QColor(1, 1, 1);
  cores.windowText = QColor(2, 2, 2);
  cores.menu = QColor(3, 3, 3);
  cores.btnFace = QColor(4, 4, 4);
  cores.grayText = QColor(5, 5, 5);
  cores.highlight = QColor(6, 6, 6);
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
    widgets::paintField(&e, QColor(), inicial);
    regras::CampoControle v(e, cores);
    EXPECT_EQ(v.cor(), CorCampo::Janela);
    v.defineCor(c.cor);
    EXPECT_EQ(v.cor(), c.cor);
    EXPECT_EQ(e.palette().color(QPalette::Base), c.fundo) << int(c.cor);
    EXPECT_EQ(e.palette().color(QPalette::Text), c.texto) << int(c.cor);
  }
}

TEST_F(VistasControle, CheckingTheBoxWritesItsColumnEvenWhenDisabled) {
  widgets::DbCheckBox caixa;
  caixa.setValues(QStringLiteral("S"), QStringLiteral("N"));
  caixa.bind(ds.get(), QStringLiteral("LIBERA"));
  regras::CaixaControle c(caixa);
  EXPECT_FALSE(c.marcada());

  c.defineHabilitada(false);
  EXPECT_FALSE(caixa.isEnabled());
  EXPECT_FALSE(c.habilitada());
  c.defineMarcada(true);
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
}

}  // namespace
