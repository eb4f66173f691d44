// The documents of selected CT-e on the demo trip: which kinds are offered, the refusal of
// a CT-e of normal emission not yet authorised, one contract and one declaration per CT-e
// with key 17 on that CT-e, boxes cleared by the user, and the missing office suite.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QToolButton>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "edocs/documents/ModeloOffice.h"
#include "edocs/operations/DocumentoModelo.h"
#include "edocs/windows/U_ImprimeDocumento.h"
#include "edocs/windows/U_eDocImpressaoDocumentos.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

using testing_support::TestDatabase;

namespace {

// Drives the document window over the demo trip's CT-e and catches each way out of it: mostrados
// reads the files meant for the desktop, saidas notes the freight letter and supply printouts, and
// dialogs keeps the messages. The selection does not reach the window as an argument: abre writes
// it to the database first, then builds the window, sets its two callbacks and calls FormShow.
// SetUp must have loaded the module by then, because abre uses DataModule_Library. Tests then
// change the boxes and call the click handler.
class ImpressaoDocumentosCte : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
    ASSERT_TRUE(db->exec(
        QStringLiteral("INSERT INTO zorva.grupo_documento_usuario (id_grupo_documento, usuario)"
                       " VALUES (1, zorva.usuario())")));
  }
  // The window goes before the module it works on is unloaded. db is null when SetUp stopped
  // before creating it, and then there is no module to unload.
  void TearDown() override {
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    janela.reset();
    if (db) DescarregaModulo();
  }

  TF_eDocImpressaoDocumentos& abre(const QVariantList& ctes) {
    // Replaces the selection stored under 16, so a test may call abre several times with different
    // CT-e.
    edocs::substituiClausulaIn(*DataModule_Library->Database1, 16, ctes);
    // Destroys the window of an earlier call, so a reference returned by that call must not be
    // used afterwards.
    janela = std::make_unique<TF_eDocImpressaoDocumentos>();
    // The callbacks take the place of the real printouts, and the flag lets the tests tell
    // printing from preview.
    janela->imprimeCartaFrete = [this](bool imprimir) {
      saidas << (imprimir ? "CA impressa" : "CA vista");
    };
    janela->previewAbastecimentoViagem = [this](bool imprimir) {
      saidas << (imprimir ? "AB impresso" : "AB visto");
    };
    janela->FormShow();
    return *janela;
  }

  // The text of each document handed to the desktop while `passo` runs.
  QStringList mostrados(const std::function<void()>& passo) {
    QStringList textos;
    // The redirection lasts as long as this object, so passo has to run inside this function. Each
    // file is read at the moment it is handed over, and the result does not depend on its staying
    // on disk.
    sys::ScopedShellActions acoes(
        [&textos](const QString& p) {
          QFile f(p);
          f.open(QIODevice::ReadOnly);
          textos << edocs::textoDocumento(f.readAll());
          return true;
        },
        {});
    passo();
    return textos;
  }

  widgets::ScriptedDialogs dialogs;
  // Members are destroyed in reverse order, so the window below would still go before its database
  // if TearDown had not released it.
  std::unique_ptr<TestDatabase> db;
  QStringList erros;
  std::unique_ptr<TF_eDocImpressaoDocumentos> janela;
  QStringList saidas;
};

TEST_F(ImpressaoDocumentosCte, TiposOferecidosPelaSelecao) {
  // One CT-e that allows a kind is enough for the whole selection: 903 alone offers only the
  // declaration, yet together with 901 and 902 all four boxes are offered.
  struct Caso {
    QVariantList ctes;
    bool contrato, declaracao, carta, abastecimento;
  } casos[] = {
      {{901, 902, 903}, true, true, true, true},
      {{903}, false, true, false, false},  // not on the subcontracted trip
      {{902}, true, true, false, true},    // no freight letter of its own
  };
  for (const Caso& c : casos) {
    TF_eDocImpressaoDocumentos& w = abre(c.ctes);
    // A box counts as offered only when it is both enabled and ticked on opening.
    EXPECT_EQ(w.chkContrato->isEnabled() && w.chkContrato->isChecked(), c.contrato);
    EXPECT_EQ(w.chkDeclaracao->isEnabled() && w.chkDeclaracao->isChecked(), c.declaracao);
    EXPECT_EQ(w.chkCartaFrete->isEnabled() && w.chkCartaFrete->isChecked(), c.carta);
    EXPECT_EQ(w.chkAbastecimento->isEnabled() && w.chkAbastecimento->isChecked(), c.abastecimento);
  }
  // A CT-e replaced by another offers no declaration.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, tipo_cte, situacao,"
      " id_cte_substituido) VALUES (904, 1, 104, 3, 'A', 903)")));
  // The window is opened again so that it reads the new row, in which 904 names 903 as the CT-e it
  // replaces.
  EXPECT_FALSE(abre({903}).chkDeclaracao->isEnabled());
}

TEST_F(ImpressaoDocumentosCte, NormalNaoAutorizadoParaTudo) {
  // Only the freight letter stays ticked, and 901 could have it. CT-e 103 still stops the run, and
  // the empty saidas shows that the check comes before any output.
  TF_eDocImpressaoDocumentos& w = abre({901, 903});
  w.chkContrato->setChecked(false);
  w.chkDeclaracao->setChecked(false);
  w.chkAbastecimento->setChecked(false);
  QStringList docs;
  EXPECT_THROW(docs = mostrados([&] { w.B_VisualizaClick(w.B_Visualiza); }), widgets::SilentAbort);
  EXPECT_TRUE(docs.isEmpty());
  EXPECT_TRUE(saidas.isEmpty());
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("O CT-e 103 Não esta com situação Autorizada! Por favor Verifique."));
}

TEST_F(ImpressaoDocumentosCte, NenhumTipoMarcado) {
  TF_eDocImpressaoDocumentos& w = abre({901});
  for (QCheckBox* c : {w.chkContrato, w.chkDeclaracao, w.chkCartaFrete, w.chkAbastecimento})
    c->setChecked(false);
  // One handler serves both buttons and takes the button as its argument, which decides between
  // printing and preview. With no kind ticked it aborts after the message.
  EXPECT_THROW(w.B_VisualizaClick(w.B_Imprime), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("É Necessário Informar um Tipo de Documento!"));
}

TEST_F(ImpressaoDocumentosCte, ModelosPorCteComSuaChave) {
  // 902 is in contingency: not authorised yet, printed all the same.
  TF_eDocImpressaoDocumentos& w = abre({901, 902});
  if (w.Software == QLatin1String("NENHUM")) GTEST_SKIP() << "LibreOffice is not installed";
  // Leaves the freight letter as the only output that does not go through the office suite.
  w.chkAbastecimento->setChecked(false);
  const QStringList docs = mostrados([&] { w.B_VisualizaClick(w.B_Visualiza); });
  ASSERT_EQ(docs.size(), 4);  // per CT-e, by kind: the contract (CO), then the declaration (DE)
  EXPECT_TRUE(docs[0].contains(QStringLiteral("CONTRATO DE PRESTAÇÃO")));
  // The contract writes a comma after the number and the declaration a blank, so these texts check
  // the kind of document as well as its CT-e.
  EXPECT_TRUE(docs[0].contains(QStringLiteral("CT-e nº 101,")));
  EXPECT_TRUE(docs[1].contains(QStringLiteral("DECLARAÇÃO")));
  EXPECT_TRUE(docs[1].contains(QStringLiteral("CT-e nº 101 ")));
  EXPECT_TRUE(docs[2].contains(QStringLiteral("CT-e nº 102,")));
  EXPECT_TRUE(docs[3].contains(QStringLiteral("CT-e nº 102 ")));
  // Counts the documents made from templates, two for each of the two CT-e; the freight letter is
  // not among them.
  EXPECT_EQ(w.cont, 4);
  EXPECT_EQ(saidas, QStringList{QStringLiteral("CA vista")});
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Processo Concluído!"));
}

TEST_F(ImpressaoDocumentosCte, SemSuiteOfficeErroPorContrato) {
  TF_eDocImpressaoDocumentos& w = abre({901, 902});
  // Forced after opening, so the test behaves alike whether or not an office suite is installed.
  w.Software = QStringLiteral("NENHUM");
  w.chkDeclaracao->setChecked(false);
  const QStringList docs = mostrados([&] { w.B_VisualizaClick(w.B_Imprime); });
  EXPECT_TRUE(docs.isEmpty());
  EXPECT_EQ(saidas, (QStringList{QStringLiteral("CA impressa"), QStringLiteral("AB impresso")}));
  // One error for the contract of each CT-e, then the closing message: the missing suite does not
  // stop the letter or the supply printout.
  ASSERT_EQ(dialogs.messages().size(), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(dialogs.messages()[i].text, edocs::kSemSoftwareOffice);
    EXPECT_EQ(dialogs.messages()[i].icon, widgets::MsgIcon::Error);
  }
  EXPECT_EQ(dialogs.messages()[2].text, QStringLiteral("Processo Concluído!"));
}

// A click on the toolbar prints once: a letter printed twice would be taken for its own
// reprint.
TEST_F(ImpressaoDocumentosCte, UmCliqueUmaImpressao) {
  TF_eDocImpressaoDocumentos& w = abre({901});
  w.Software = QStringLiteral("NENHUM");
  w.chkContrato->setChecked(false);
  w.chkDeclaracao->setChecked(false);
  // click() goes through the button's signal, unlike the direct calls in the other tests, so a
  // handler connected twice would show up here as four entries.
  w.B_Imprime->click();
  EXPECT_EQ(saidas, (QStringList{QStringLiteral("CA impressa"), QStringLiteral("AB impresso")}));
  w.B_Visualiza->click();
  EXPECT_EQ(saidas.size(), 4);
  EXPECT_EQ(saidas.mid(2), (QStringList{QStringLiteral("CA vista"), QStringLiteral("AB visto")}));
  // One closing message per click. Contract and declaration are unticked, so the missing suite
  // adds no errors.
  EXPECT_EQ(dialogs.messages().size(), 2);
}

}  // namespace
