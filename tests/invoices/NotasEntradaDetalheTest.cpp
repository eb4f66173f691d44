#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QDateEdit>
#include <QCoreApplication>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/U_Library.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// Switches of the header editor the configuration table may not carry yet, and a
// record of the tax check's calls (it runs outside any transaction, so each call
// stays recorded; a row in falha_validacao makes it fail).
const char* kConfiguracao = R"SQL(
ALTER TABLE zorva.config_zorva
  ADD COLUMN IF NOT EXISTS gerar_item_entrada numeric(1),
  ADD COLUMN IF NOT EXISTS documento_nota_entrada numeric(1),
  ADD COLUMN IF NOT EXISTS visualiza_numero_complemento numeric(1),
  ADD COLUMN IF NOT EXISTS utiliza_objeto_custo_entrada numeric(1),
  ADD COLUMN IF NOT EXISTS plano_contas_unificado numeric(1);
UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;
CREATE TABLE public.validacoes (sequencial numeric);
CREATE TABLE public.falha_validacao (x int);
CREATE OR REPLACE FUNCTION pkg_nota_entrada.validar_nota_imposto(p_sequencial_nota numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO public.validacoes VALUES (p_sequencial_nota);
  IF EXISTS (SELECT 1 FROM public.falha_validacao) THEN
    RAISE EXCEPTION 'Imposto inconsistente';
  END IF;
END $$;
)SQL";

class NotasEntradaDetalhe : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kConfiguracao)));
    // Errors that reach the application's handler (the error window) are recorded.
    CarregaModulo(db->conn(), erros);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    if (!db) return;
    DescarregaModulo();
  }

  // A demo invoice of company 1 matching `condicao` (over zorva_mat.nota_entrada n).
  double demo(const QString& condicao) {
    const QString chave = db->scalar(
        "SELECT min(n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada n WHERE "
        "n.codigo_empresa = 1 AND " +
        condicao);
    EXPECT_FALSE(chave.isEmpty()) << condicao.toStdString();
    return chave.toDouble();
  }
  // The list run on the invoice's book date, positioned on it.
  void listaNota(double chave) {
    const QDate dia = QDate::fromString(
        db->scalar(
            QStringLiteral(
                "SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
                .arg(chave)),
        Qt::ISODate);
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave)) << chave;
  }
  // Opens the header editor on the invoice from the list and runs `script` in it.
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    listaNota(chave);
    if (HasFatalFailure()) return;
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { lista->B_AlteraClick(); },
                                            [&](QDialog& d) {
                                              auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
                                              ASSERT_NE(w, nullptr);
                                              script(*w);
                                            });
    EXPECT_TRUE(abriu);
  }
  QString coluna(double chave, const char* expressao) {
    return db->scalar(
        QStringLiteral("SELECT %1 FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %2")
            .arg(QString::fromLatin1(expressao))
            .arg(chave));
  }
  data::Field& campo(const char* nome) {
    return lista->Q_Nota_Entrada->fieldByName(QString::fromLatin1(nome));
  }
  int auditorias() {
    return db->scalar("SELECT count(*) FROM zorva.log_zorva WHERE form = 'F_NotasEntradaDetalhe'")
        .toInt();
  }
  // Closes an editor left open by a case: nothing more to check, nothing saved.
  static void fechaSemGravar(TF_NotasEntradaDetalhe& w, widgets::ScriptedDialogs& dialogs) {
    w.alterou_tributacao = false;
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.PageControl1->setTabVisible(w.PageControl1->indexOf(w.TabSheet9), false);
    dialogs.answer(MsgResult::No);
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
  }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
};

// A purchase with stock items: a freight typed in the header is stored, the
// database recalculates the total inside the save, and the list shows both.
TEST_F(NotasEntradaDetalhe, SavedHeaderIsStoredAndTheListShowsTheRecalculatedTotal) {
  widgets::ScriptedDialogs dialogs;
  const double chave = demo(
      "n.origem = 'M' AND n.situacao = 'F' AND n.frete = 0 AND"
      " EXISTS (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)");
  const double total = coluna(chave, "valor_total").toDouble();
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Detalhes Nota Entrada"));
    EXPECT_EQ(w.objectName(), QStringLiteral("F_NotasEntradaDetalhe"));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    campo("FRETE").setAsFloat(123.45);
    campo("OBSERVACOES").setAsString(QStringLiteral("conferida na portaria"));
    w.B_GravaClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(coluna(chave, "observacoes"), QStringLiteral("conferida na portaria"));
  EXPECT_NEAR(coluna(chave, "valor_total").toDouble(), total + 123.45, 0.001);
  data::Query& q = *lista->Q_Nota_Entrada;
  EXPECT_EQ(q.fieldByName("SEQUENCIAL_NOTA_ENTRADA").asFloat(), chave);
  EXPECT_NEAR(q.fieldByName("VALOR_TOTAL").asFloat(), total + 123.45, 0.001);
  EXPECT_EQ(q.fieldByName("OBSERVACOES").asString(), QStringLiteral("conferida na portaria"));
  EXPECT_EQ(q.state(), data::DataSetState::Browse);
  EXPECT_FALSE(q.updatesPending());
  EXPECT_EQ(auditorias(), 0);  // not renumbered
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

// Closing: the question (Yes / No / Cancel), the tax check after a tax change and
// the distribution check of the "Financeiro" page, by "Sair" or by "Grava" with a
// renumbered invoice. An electricity bill: its model asks for no access key.
TEST_F(NotasEntradaDetalhe, ClosingAsksChecksTaxesAndDistributionAndAuditsRenumberingOnce) {
  // With a cost-system date the "Financeiro" page shows for invoices of origin M.
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET data_sistema_custo_ne = DATE '2020-01-01'"));
  const double chave =
      demo("n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL");
  const double total = coluna(chave, "valor_total").toDouble();
  const struct {
    bool grava;          // "Grava" (else "Sair" with the row changed)
    MsgResult resposta;  // to "Dados alterados..."
    bool tributacao;     // a tax line changed during the visit
    bool distribuicaoIgual;
    bool renumera;
    // expected
    bool fecha, gravada, mensagemRateio;
  } casos[] = {
      {false, MsgResult::Yes, false, true, false, true, true, false},
      {false, MsgResult::Yes, true, false, true, false, true, true},
      {false, MsgResult::No, true, true, false, true, false, false},
      {false, MsgResult::No, false, false, false, false, false, true},
      {false, MsgResult::Cancel, true, true, false, false, false, false},
      {false, MsgResult::Cancel, false, false, true, false, false, true},
      {true, MsgResult::None, false, true, true, true, true, false},
      {true, MsgResult::None, true, false, true, false, true, true},
      {true, MsgResult::None, false, true, false, true, true, false},
  };
  int numero = int(coluna(chave, "nota_entrada").toDouble());
  int auditoriasEsperadas = 0;
  int caso = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(caso++);
    widgets::ScriptedDialogs dialogs;
    ASSERT_TRUE(
        db->exec(QStringLiteral(
                     "DELETE FROM zorva_mat.nota_entrada_custo WHERE sequencial_nota_entrada = %1;"
                     "INSERT INTO zorva_mat.nota_entrada_custo (sequencial_nota_entrada, valor)"
                     " VALUES (%1, %2);"
                     "DELETE FROM public.validacoes")
                     .arg(chave)
                     .arg(c.distribuicaoIgual ? total : total - 0.01, 0, 'f', 2)));
    const QString observacao = QStringLiteral("caso %1").arg(caso);
    const int novoNumero = c.renumera ? numero + 1 : numero;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      ASSERT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet9)));
      w.alterou_tributacao = c.tributacao;
      campo("OBSERVACOES").setAsString(observacao);
      campo("NOTA_ENTRADA").setAsInteger(novoNumero);
      if (c.resposta != MsgResult::None) dialogs.answer(c.resposta);
      if (c.grava)
        w.B_GravaClick();
      else
        w.B_SairClick();
      EXPECT_EQ(!w.isVisible(), c.fecha);
      int perguntas = 0;
      bool mensagemRateio = false;
      for (const auto& m : dialogs.messages()) {
        perguntas += m.text == QStringLiteral("Dados alterados. Deseja gravar o registro?");
        if (m.text.startsWith(QStringLiteral("O total do rateio custo ( "))) {
          mensagemRateio = true;
          EXPECT_EQ(m.icon, widgets::MsgIcon::Error);
          EXPECT_TRUE(m.text.contains(QStringLiteral(" ) não confere com o \nvalor da nota ( ")));
        }
      }
      EXPECT_EQ(perguntas, c.grava ? 0 : 1);
      EXPECT_EQ(mensagemRateio, c.mensagemRateio);
      if (mensagemRateio) {
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet9);
        EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
      }
      if (w.isVisible()) fechaSemGravar(w, dialogs);
    });
    EXPECT_EQ(db->scalar("SELECT count(*) FROM public.validacoes").toInt(), c.tributacao ? 1 : 0);
    EXPECT_EQ(coluna(chave, "observacoes") == observacao, c.gravada);
    if (c.gravada) numero = novoNumero;
    EXPECT_EQ(int(coluna(chave, "nota_entrada").toDouble()), numero);
    if (c.grava && c.renumera) ++auditoriasEsperadas;
    EXPECT_EQ(auditorias(), auditoriasEsperadas);
  }
  EXPECT_TRUE(
      db->scalar("SELECT string_agg(observacao, '|') FROM zorva.log_zorva WHERE form = "
                 "'F_NotasEntradaDetalhe'")
          .contains(
              QStringLiteral(
                  "(Alteração) Numero Antigo da Nota: %1 - Numero Novo da Nota: %2 - Usuário: ")
                  .arg(numero - 2)
                  .arg(numero - 1)));
}

// A user without the update right sees the invoice and can always leave it: the
// distribution check is for those who can correct the distribution.
TEST_F(NotasEntradaDetalhe, AViewOnlyUserLeavesWithoutTheClosingChecks) {
  ASSERT_TRUE(
      db->exec("UPDATE zorva.config_zorva SET data_sistema_custo_ne = DATE '2020-01-01';"
               "INSERT INTO zorva.usuario_form_direito (usuario, form, no_update)"
               " VALUES ('JOAO', 'TF_NOTASENTRADADETALHE', 1)"
               " ON CONFLICT (usuario, form) DO UPDATE SET no_update = 1"));
  const double chave =
      demo("n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL");
  PGconn* joao = db->connect(QStringLiteral("joao"));
  PQclear(PQexec(joao, "SET ROLE zorva_user"));
  PQclear(PQexec(joao, "SELECT zorva.set_nls_parameters()"));
  PQclear(PQexec(joao, "SELECT pkg_zorva.set_empresa(1)"));
  frame::DBSync(joao);
  frame::ApplicationObject::setExceptionHandler(
      [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
  widgets::ScriptedDialogs dialogs;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    EXPECT_TRUE(w.NO_Update);
    ASSERT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheet9)));
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(dialogs.messages().isEmpty());
  lista.reset();
  frame::LibExit();
  PQfinish(joao);
}

// The editor has the list's rights, whatever rows its own window has: a list showing
// "&Visualiza" opens it view-only, one showing "&Altera" lets it save.
TEST_F(NotasEntradaDetalhe, TheEditorTakesTheListsRights) {
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva.usuario_form_direito (usuario, form, no_update) VALUES"
               " ('JOAO', 'TF_NOTASENTRADADETALHE', 0), ('MARIA', 'TF_NOTASENTRADADETALHE', 1)"
               " ON CONFLICT (usuario, form) DO UPDATE SET no_update = excluded.no_update"));
  const double chave = demo(
      "n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL AND"
      " (SELECT c.utiliza_permissao_usuario FROM zorva_mat.categoria_nota_entrada c"
      "   WHERE c.sequencial_categoria_entrada = n.sequencial_categoria_entrada) = 0");
  const struct {
    const char* usuario;
    const char* altera;  // the list's button
    bool somenteLeitura;
  } casos[] = {{"joao", "&Visualiza", true}, {"maria", "&Altera", false}};
  PGconn* anterior = nullptr;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.usuario);
    PGconn* conn = db->connect(QString::fromLatin1(c.usuario));
    PQclear(PQexec(conn, "SET ROLE zorva_user"));
    PQclear(PQexec(conn, "SELECT zorva.set_nls_parameters()"));
    PQclear(PQexec(conn, "SELECT pkg_zorva.set_empresa(1)"));
    lista.reset();
    frame::DBSync(conn);
    if (anterior) PQfinish(anterior);
    anterior = conn;
    frame::ApplicationObject::setExceptionHandler(
        [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
    EXPECT_EQ(lista->B_Altera->text(), QString::fromLatin1(c.altera));
    widgets::ScriptedDialogs dialogs;
    const QString observacao = QStringLiteral("vista por %1").arg(QString::fromLatin1(c.usuario));
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      EXPECT_EQ(w.NO_Update, c.somenteLeitura);
      EXPECT_EQ(w.B_Grava->isEnabled(), !c.somenteLeitura);
      EXPECT_EQ(w.Grava1->isEnabled(), !c.somenteLeitura);
      EXPECT_TRUE(w.B_Sair->isEnabled());
      // A view-only editor looks read-only: its header edits in the frame's read-only
      // colours, none writable; an editor that may save keeps writable ones.
      const QColor somenteLeitura =
          widgets::FieldColours::standard().background(widgets::FieldState::Locked);
      int gravaveis = 0;
      for (widgets::DbEdit* e : w.findChildren<widgets::DbEdit*>()) {
        if (e->dataSource() != w.DS_Nota_Entrada || !e->isVisibleTo(&w)) continue;
        if (c.somenteLeitura) {
          EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
          EXPECT_EQ(e->palette().color(QPalette::Base), somenteLeitura)
              << e->objectName().toStdString();
        } else if (e->isEnabled() && !e->isReadOnly()) {
          ++gravaveis;
          EXPECT_NE(e->palette().color(QPalette::Base), somenteLeitura)
              << e->objectName().toStdString();
        }
      }
      if (!c.somenteLeitura) {
        EXPECT_GT(gravaveis, 0);
      }
      campo("OBSERVACOES").setAsString(observacao);
      if (c.somenteLeitura)
        w.B_SairClick();
      else
        w.B_GravaClick();
      EXPECT_FALSE(w.isVisible());
      if (w.isVisible()) fechaSemGravar(w, dialogs);
    });
    EXPECT_EQ(coluna(chave, "observacoes") == observacao, !c.somenteLeitura);
    // The list's source is lent read-only for the visit only.
    EXPECT_FALSE(lista->DS_Nota_Entrada->readOnly());
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
  }
  lista.reset();
  frame::LibExit();
  PQfinish(anterior);
}

// The access key shows with the list's mask in a field wide enough for it; the item
// and tax pages show their grids' titles with no rows; the item commands, whose
// editors the window does not have yet, are disabled.
TEST_F(NotasEntradaDetalhe, TheKeyIsMaskedAndPagesWithoutEditorsAreDisabled) {
  const double chave = demo("n.chave_acesso_nfe IS NOT NULL AND n.situacao = 'F'");
  const QString guardada = coluna(chave, "chave_acesso_nfe");
  ASSERT_EQ(guardada.size(), 44);
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    widgets::DbEdit* e = w.DBEdit_ChaveAcessoNFe;
    QString esperada = guardada;
    for (int pos : {2, 7, 10, 14, 18, 23, 26, 29, 33, 43, 53})
      esperada.insert(pos, pos == 10 || pos == 14 ? '.' : pos == 18 ? '/' : '-');
    EXPECT_EQ(e->text(), esperada);
    EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(esperada) + 8);
    EXPECT_EQ(campo("CHAVE_ACESSO_NFE").asString(), guardada);

    const struct {
      const char* grade;
      const char* primeiroTitulo;
    } grades[] = {{"DBGrid3", "Material"}, {"DBGrid10", "Serviço"}, {"DBGrid1", "Produto"},
                  {"DBGrid2", "Produto"},  {"DBGrid8", "Produto"},  {"DBGrid4", "Tipo Imposto"},
                  {"DBGrid5", "Imposto"}};
    for (const auto& g : grades) {
      auto* grade = w.findChild<widgets::DbGrid*>(QString::fromLatin1(g.grade));
      ASSERT_NE(grade, nullptr) << g.grade;
      EXPECT_GT(grade->model()->columnCount(), 0) << g.grade;
      EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(),
                QString::fromUtf8(g.primeiroTitulo))
          << g.grade;
    }
    for (const char* nome : {"b_modifica_item", "SpeedButton1", "SpeedButton2", "SpeedButton3",
                             "b_modifica_item_devolucao", "b_modifica_outros_impostos"}) {
      auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(nome));
      ASSERT_NE(b, nullptr) << nome;
      EXPECT_FALSE(b->isEnabled()) << nome;
    }
    // The tax pages have their editors: a tax line opens from "Modifica"; with no
    // other tax listed its "Modifica" is disabled; the tax lines' add and delete stay
    // hidden.
    EXPECT_TRUE(w.findChild<QAbstractButton*>(QStringLiteral("b_update_tributacao"))->isEnabled());
    EXPECT_TRUE(w.findChild<QAction*>(QStringLiteral("Modificar1"))->isEnabled());
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("ModificaOutrosImpostos"))->isEnabled());
    for (const char* nome : {"Adicionar1", "Excluir1"}) {
      auto* a = w.findChild<QAction*>(QString::fromLatin1(nome));
      ASSERT_NE(a, nullptr) << nome;
      EXPECT_FALSE(a->isVisible()) << nome;
    }
    w.B_SairClick();
    if (w.isVisible()) {
      widgets::ScriptedDialogs dialogs;
      fechaSemGravar(w, dialogs);
    }
  });
}

// On an invoice with stock items the save recomputes the totals from the items: their
// fields are locked. Without items they are typed in.
TEST_F(NotasEntradaDetalhe, TotalsOfAnInvoiceWithStockItemsAreLocked) {
  const char* comItens =
      "EXISTS (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)";
  const struct {
    QString condicao;
    bool travados;
  } casos[] = {
      {QStringLiteral("n.origem = 'M' AND n.situacao = 'F' AND %1").arg(QLatin1String(comItens)),
       true},
      {QStringLiteral("n.origem = 'M' AND n.situacao = 'F' AND NOT %1")
           .arg(QLatin1String(comItens)),
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.travados);
    const double chave = demo(c.condicao);
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      for (const char* nome : {"DBEdit37", "DBEdit42"}) {
        auto* campoTotal = w.findChild<widgets::DbEdit*>(QString::fromLatin1(nome));
        ASSERT_NE(campoTotal, nullptr) << nome;
        EXPECT_EQ(campoTotal->isEnabled(), !c.travados) << nome;
      }
      w.B_SairClick();
      EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(dialogs.messages().isEmpty());
  }
}

// The refused check keeps the window open once, with its message; the user, who can
// change no tax value here, is not held: closing again closes, without a second check.
TEST_F(NotasEntradaDetalhe, AFailingTaxCheckKeepsTheWindowOpen) {
  widgets::ScriptedDialogs dialogs;
  const double chave =
      demo("n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL");
  ASSERT_TRUE(db->exec("INSERT INTO public.falha_validacao VALUES (1)"));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    w.alterou_tributacao = true;
    w.B_SairClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("Imposto inconsistente")))
        << erros[0].toStdString();
    erros.clear();
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.PageControl1->setTabVisible(w.PageControl1->indexOf(w.TabSheet9), false);
    dialogs.answer(MsgResult::No);
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
    // a second check would have failed again and reached the error window
    EXPECT_TRUE(erros.isEmpty());
    if (w.isVisible()) fechaSemGravar(w, dialogs);
  });
}

// The recalculation inside the save fails after it wrote: nothing of the save is
// stored, the window stays open with what the user typed, and a second save goes
// through once the database is fixed.
TEST_F(NotasEntradaDetalhe, ASaveFailingHalfWayStoresNothingAndKeepsTheUsersValues) {
  widgets::ScriptedDialogs dialogs;
  const double chave =
      demo("n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL");
  const QString antes = coluna(chave, "coalesce(observacoes, '-') || '|' || valor_total");
  ASSERT_TRUE(
      db->exec("CREATE OR REPLACE FUNCTION zorva_mat.atualiza_nota_entrada(p_sequencial_nota "
               "numeric) RETURNS void"
               " LANGUAGE plpgsql AS $$ BEGIN"
               "   UPDATE zorva_mat.nota_entrada SET valor_total = 0 WHERE sequencial_nota_entrada "
               "= p_sequencial_nota;"
               "   RAISE EXCEPTION 'recalculo falhou';"
               " END $$"));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    campo("OBSERVACOES").setAsString(QStringLiteral("nova observação"));
    EXPECT_THROW(w.B_GravaClick(), data::DatabaseError);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    EXPECT_EQ(campo("OBSERVACOES").asString(), QStringLiteral("nova observação"));
    EXPECT_EQ(coluna(chave, "coalesce(observacoes, '-') || '|' || valor_total"), antes);
    EXPECT_FALSE(lista->Q_Nota_Entrada->session().inTransaction());
    ASSERT_TRUE(db->exec(
        "CREATE OR REPLACE FUNCTION zorva_mat.atualiza_nota_entrada(p_sequencial_nota numeric)"
        " RETURNS void LANGUAGE plpgsql AS $$ BEGIN END $$"));
    w.B_GravaClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(coluna(chave, "observacoes"), QStringLiteral("nova observação"));
}

// A refusal of the checks before the row is written puts the user on the "Dados"
// page, in the field it names, and keeps the row being edited.
TEST_F(NotasEntradaDetalhe, ARefusedSaveShowsTheDataPageAndFocusesTheField) {
  widgets::ScriptedDialogs dialogs;
  const double chave =
      demo("n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL");
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    w.PageControl1->setCurrentWidget(w.TabSheet9);
    campo("CODIGO_MODELO_DOCUMENTO").clear();
    EXPECT_THROW(w.B_GravaClick(), widgets::SilentAbort);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    EXPECT_EQ(w.focusWidget(), w.findChild<QWidget*>("DBEdtModeloDocumento"));
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().text,
              QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "));
    EXPECT_EQ(dialogs.messages().last().icon, widgets::MsgIcon::Error);
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    fechaSemGravar(w, dialogs);
  });
  EXPECT_FALSE(coluna(chave, "id_modelo_documento_efd").isEmpty());
}

// Saves the window makes in the middle of a visit store the header and keep it in
// editing, but audit no renumbering: only "Grava" does.
TEST_F(NotasEntradaDetalhe, SavesInTheMiddleOfAVisitAuditNoRenumbering) {
  widgets::ScriptedDialogs dialogs;
  const double chave =
      demo("n.origem = 'M' AND n.id_modelo_documento_efd = 3 AND n.id_nota_fiscal IS NULL");
  const int numero = int(coluna(chave, "nota_entrada").toDouble());
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    campo("NOTA_ENTRADA").setAsInteger(numero + 7);
    w.SpeedButton12Click();  // no table chosen: the header is only saved
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    EXPECT_EQ(int(coluna(chave, "nota_entrada").toDouble()), numero + 7);
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(auditorias(), 0);
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Leaving the discount field: items without taxes changed by hand are re-apportioned
// at once, after the header is stored; with such an item the user is asked first,
// and No puts the discount back. Items never released by hand are left alone.
TEST_F(NotasEntradaDetalhe, LeavingTheDiscountReapportionsAfterSavingOrRestoresIt) {
  ASSERT_TRUE(db->exec(
      "CREATE TABLE public.rateios (sequencial numeric, descontos numeric);"
      "CREATE OR REPLACE FUNCTION "
      "pkg_tributacao_entrada.gera_rateio_itens(p_sequencial_nota_entrada numeric)"
      " RETURNS void LANGUAGE sql AS $$ INSERT INTO public.rateios SELECT sequencial_nota_entrada, "
      "descontos"
      " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = p_sequencial_nota_entrada $$"));
  const double chave = demo(
      "n.origem = 'M' AND n.situacao = 'F' AND n.descontos = 0 AND"
      " EXISTS (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)");
  const struct {
    const char* manual;  // tributacao_alterada_manual of the items
    MsgResult resposta;
    bool pergunta, rateia;
    double descontoNaLinha;
  } casos[] = {
      {"NULL", MsgResult::None, false, false, 10},
      {"0", MsgResult::None, false, true, 10},
      {"1", MsgResult::Yes, true, true, 10},
      {"1", MsgResult::No, true, false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.manual + std::string(" ") + std::to_string(int(c.resposta)));
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "UPDATE zorva_mat.item_entrada SET tributacao_alterada_manual = %1"
            " WHERE sequencial_nota_entrada = %2;"
            "UPDATE zorva_mat.nota_entrada SET descontos = 0 WHERE sequencial_nota_entrada = %2;"
            "DELETE FROM public.rateios")
            .arg(QString::fromLatin1(c.manual))
            .arg(chave)));
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      if (c.resposta != MsgResult::None) dialogs.answer(c.resposta);
      campo("DESCONTOS").setAsFloat(10);
      w.DBEdit39->runExit();
      EXPECT_EQ(dialogs.messages().size(), c.pergunta ? 1 : 0);
      if (c.pergunta) {
        EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
      }
      EXPECT_DOUBLE_EQ(campo("DESCONTOS").asFloat(), c.descontoNaLinha);
      EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
      widgets::ScriptedDialogs fecha;
      fecha.answer(MsgResult::No);
      w.B_SairClick();
      EXPECT_FALSE(w.isVisible());
    });
    // The package saw the discount already stored.
    EXPECT_EQ(db->scalar("SELECT string_agg(descontos::text, ',') FROM public.rateios"),
              c.rateia ? QStringLiteral("10.00") : QString());
    EXPECT_EQ(coluna(chave, "descontos").toDouble(), c.rateia ? 10 : 0);
  }
}

// The header save and the re-apportioning of the discount are one unit of work: a
// re-apportioning that fails stores no discount, the row stays being edited with the
// typed one, and closing with "No" leaves the invoice as it was.
TEST_F(NotasEntradaDetalhe, AFailingReapportioningStoresNoDiscount) {
  ASSERT_TRUE(
      db->exec("CREATE OR REPLACE FUNCTION "
               "pkg_tributacao_entrada.gera_rateio_itens(p_sequencial_nota_entrada numeric)"
               " RETURNS void LANGUAGE plpgsql AS $$ BEGIN"
               "   UPDATE zorva_mat.item_entrada SET desconto_nota = 1 WHERE "
               "sequencial_nota_entrada = p_sequencial_nota_entrada;"
               "   RAISE EXCEPTION 'rateio falhou';"
               " END $$"));
  const double chave = demo(
      "n.origem = 'M' AND n.situacao = 'F' AND n.descontos = 0 AND"
      " EXISTS (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)");
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada SET tributacao_alterada_manual = 0"
                              " WHERE sequencial_nota_entrada = %1")
                   .arg(chave)));
  const QString itens = QStringLiteral(
      "SELECT string_agg(coalesce(desconto_nota::text, '-'), ',' ORDER BY sequencial_item_entrada)"
      " FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = %1");
  const QString antes = db->scalar(itens.arg(chave));
  widgets::ScriptedDialogs dialogs;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    campo("DESCONTOS").setAsFloat(10);
    try {
      w.DBEdit39->runExit();
      ADD_FAILURE() << "the exit step did not fail";
    } catch (const data::DatabaseError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("rateio falhou")))
          << e.what();
    }
    EXPECT_EQ(coluna(chave, "descontos").toDouble(), 0);
    EXPECT_EQ(db->scalar(itens.arg(chave)), antes);
    EXPECT_FALSE(lista->Q_Nota_Entrada->session().inTransaction());
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(campo("DESCONTOS").asFloat(), 10);
    dialogs.answer(MsgResult::No);
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
  });
  int perguntas = 0;
  for (const auto& m : dialogs.messages())
    perguntas += m.text == QStringLiteral("Dados alterados. Deseja gravar o registro?");
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(coluna(chave, "descontos").toDouble(), 0);
  EXPECT_EQ(db->scalar(itens.arg(chave)), antes);
  EXPECT_DOUBLE_EQ(lista->Q_Nota_Entrada->fieldByName("DESCONTOS").asFloat(), 0);
}

// Leaving the category field lays the window out again for the new category and
// makes the row changes it asks for; the access key follows the row the rules
// changed (a category that prints its returns prints the invoice: no key typed).
TEST_F(NotasEntradaDetalhe, LeavingTheCategoryAppliesItsRules) {
  widgets::ScriptedDialogs dialogs;
  const double chave = demo(
      "n.origem = 'M' AND n.situacao = 'F' AND n.sequencial_categoria_entrada = 3 AND "
      "n.codigo_fornecedor IS NOT NULL");
  const struct {
    int categoria;
    const char *rotulo, *campo;
    bool itensEstoque, servicoFrete, ufDestino, cgcFornecedor, chaveAcesso;
  } casos[] = {
      {5, "Fornecedor", "CGC_FORNECEDOR", false, true, true, true, true},  // freight on purchases
      {7, "Cliente", "CGC_CLIENTE", true, false, false, false, false},     // sales return
      {3, "Fornecedor", "CGC_FORNECEDOR", true, false, false, false,
       true},  // the return cleared it
  };
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    ASSERT_FALSE(campo("CGC_FORNECEDOR").isNull());
    for (const auto& c : casos) {
      SCOPED_TRACE(c.categoria);
      campo("SEQUENCIAL_CATEGORIA_ENTRADA").setAsInteger(c.categoria);
      w.DBEdit28->runExit();
      EXPECT_EQ(w.findChild<QLabel*>("Label1")->text(), QString::fromLatin1(c.rotulo));
      EXPECT_EQ(w.DBEdit1->dataField(), QString::fromLatin1(c.campo));
      auto aba = [&](QWidget* p) {
        return w.PageControl1->isTabVisible(w.PageControl1->indexOf(p));
      };
      EXPECT_EQ(aba(w.TabSheet2), c.itensEstoque);
      EXPECT_EQ(aba(w.TabSheet10), c.servicoFrete);
      EXPECT_EQ(w.findChild<QWidget*>("DBLookupComboBox1")->isVisibleTo(&w), c.ufDestino);
      EXPECT_EQ(!campo("CGC_FORNECEDOR").isNull(), c.cgcFornecedor);
      EXPECT_FALSE(campo("NOME_CATEGORIA").asString().isEmpty());
      EXPECT_EQ(w.DBEdit_ChaveAcessoNFe->isEnabled(), c.chaveAcesso);
    }
    widgets::ScriptedDialogs fecha;
    fecha.answer(MsgResult::No);
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_EQ(coluna(chave, "sequencial_categoria_entrada"), QStringLiteral("3"));
}

// What every named control of the window shows: visible, enabled, writable, the
// captions of plain labels and groups, the pages' tabs and the tax-id binding.
std::map<QString, QString> aparencia(TF_NotasEntradaDetalhe& w) {
  std::map<QString, QString> r;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    if (c->window() != &w || c->objectName().isEmpty() ||
        c->objectName().startsWith(QLatin1String("qt_")))
      continue;
    QString s = QStringLiteral("%1%2").arg(c->isVisibleTo(&w)).arg(c->isEnabled());
    if (auto* d = dynamic_cast<widgets::DbControl*>(c))
      s += QStringLiteral(" ro=%1 %2").arg(d->readOnly()).arg(d->dataField());
    else if (auto* l = qobject_cast<QLabel*>(c))
      s += QLatin1Char(' ') + l->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) s += QLatin1Char(' ') + g->title();
    r[c->objectName()] = s;
  }
  for (int i = 0; i < w.PageControl1->count(); ++i)
    r[QStringLiteral("tab:") + w.PageControl1->widget(i)->objectName()] =
        QString::number(w.PageControl1->isTabVisible(i));
  return r;
}

TEST_F(NotasEntradaDetalhe, NothingOfOneInvoiceIsCarriedToTheNext) {
  widgets::ScriptedDialogs dialogs;
  const double compra = demo(
      "n.origem = 'M' AND n.situacao = 'F' AND n.sequencial_categoria_entrada = 3 AND"
      " EXISTS (SELECT 1 FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)");
  const double devolucao = demo(
      "EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente d WHERE d.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)");
  std::map<QString, QString> sozinha, depois, outra;
  auto olha = [&](std::map<QString, QString>& destino) {
    return [&](TF_NotasEntradaDetalhe& w) {
      destino = aparencia(w);
      widgets::ScriptedDialogs nada;
      nada.answer(MsgResult::No);
      w.B_SairClick();
      EXPECT_FALSE(w.isVisible());
    };
  };
  abre(compra, olha(sozinha));
  abre(devolucao, olha(outra));
  abre(compra, olha(depois));
  EXPECT_NE(outra, sozinha);  // the two invoices are laid out differently
  EXPECT_EQ(outra.at("Label1"), sozinha.at("Label1").left(2) + QStringLiteral(" Cliente"));
  for (const auto& [nome, estado] : sozinha) EXPECT_EQ(depois[nome], estado) << nome.toStdString();
  EXPECT_EQ(dialogs.messages().size(), 0);
}

// "Grava" after a refusal: the row stays in editing with what the clerk typed, and the
// next "Grava" checks what is on screen now.
TEST_F(NotasEntradaDetalhe, AfterARefusalTheCorrectionOnScreenIsWhatTheNextGravaChecks) {
  widgets::ScriptedDialogs dialogs;
  const double chave =
      db->scalar(
            "SELECT min(n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada n"
            " WHERE n.codigo_empresa = 1 AND n.origem = 'M' AND n.id_modelo_documento_efd = 3"
            " AND n.id_nota_fiscal IS NULL AND n.data_entrada IS NOT NULL")
          .toDouble();
  ASSERT_NE(chave, 0);
  const QDate entrada = QDate::fromString(coluna(chave, "data_entrada"), Qt::ISODate);
  const QString recusa =
      QStringLiteral("ATENÇÃO: A data emissão da nota não pode ser maior que a data entrada!");
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    auto* emissao = w.findChild<widgets::DbEdit*>(QStringLiteral("DBDateEdit5"));
    ASSERT_NE(emissao, nullptr);
    auto digita = [&](const QDate& d) {
      emissao->setFocus();
      const QString texto = d.toString(QStringLiteral("dd/MM/yyyy"));
      emissao->setText(texto);
      emit emissao->textEdited(texto);
    };
    // Two refusals in a row, each of what is typed, then the correction goes through.
    for (int dias : {1, 2}) {
      digita(entrada.addDays(dias));
      EXPECT_THROW(w.B_GravaClick(), widgets::SilentAbort);
      ASSERT_FALSE(dialogs.messages().isEmpty());
      EXPECT_EQ(dialogs.messages().last().text, recusa);
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
      EXPECT_EQ(lista->Q_Nota_Entrada->fieldByName(QStringLiteral("DATA_EMISSAO")).asDate(),
                entrada.addDays(dias));
    }
    const qsizetype mostradas = dialogs.messages().size();
    digita(entrada.addDays(-1));
    w.B_GravaClick();
    EXPECT_FALSE(w.isVisible());
    for (qsizetype i = mostradas; i < dialogs.messages().size(); ++i)
      ADD_FAILURE() << dialogs.messages()[i].text.toStdString();
  });
  EXPECT_EQ(coluna(chave, "data_emissao"), entrada.addDays(-1).toString(Qt::ISODate));
}

}  // namespace

// Opening an invoice and leaving it untouched changes nothing: the show handler's
// steps write only what differs, so closing asks no question, whatever the kind of
// invoice and whatever it leaves empty.
TEST_F(NotasEntradaDetalhe, AnUntouchedInvoiceClosesWithoutAQuestion) {
  const struct {
    const char* condicao;
    // the connection type and voltage group emptied (the demo stores 0)
    bool eletricaVazia = false;
  } casos[] = {
      {"n.origem = 'M'"},
      {"n.origem = 'M'", true},
      {"EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente d WHERE d.sequencial_nota_entrada = "
       "n.sequencial_nota_entrada)"},
      {"n.origem = 'D'"},
      {"n.origem IN ('F', 'E')"},
      {"n.origem = 'R'"},
      {"n.data_baixa_divergencia IS NOT NULL"},
  };
  for (const auto& c : casos) {
    const char* caso = c.condicao;
    SCOPED_TRACE(testing::Message()
                 << caso << (c.eletricaVazia ? " (electricity codes empty)" : ""));
    // Closed invoices of open categories: the list shows them to anyone with its
    // default boxes.
    QString condicao =
        QStringLiteral(
            "n.situacao = 'F' AND %1 AND (SELECT c.utiliza_permissao_usuario"
            " FROM zorva_mat.categoria_nota_entrada c"
            " WHERE c.sequencial_categoria_entrada = n.sequencial_categoria_entrada) = 0")
            .arg(QString::fromLatin1(caso));
    // A model without the electricity panel, whose show zeroes the codes.
    if (c.eletricaVazia)
      condicao += QStringLiteral(
          " AND n.id_modelo_documento_efd IN (SELECT m.id_modelo_documento_efd"
          " FROM zorva_fis.modelo_documento_efd m WHERE m.codigo NOT IN ('06', '28', '29'))");
    const QString existe = db->scalar(
        QStringLiteral(
            "SELECT count(*) FROM zorva_mat.nota_entrada n WHERE n.codigo_empresa = 1 AND ") +
        condicao);
    if (existe.toInt() == 0) {
      EXPECT_FALSE(c.eletricaVazia) << "no invoice to empty the codes of";
      continue;
    }
    const double chave = demo(condicao);
    if (c.eletricaVazia) {
      ASSERT_TRUE(
          db->exec(QStringLiteral("UPDATE zorva_mat.nota_entrada SET codigo_tipo_ligacao = NULL,"
                                  " codigo_grupo_tensao = NULL WHERE sequencial_nota_entrada = %1")
                       .arg(chave)));
    }
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      data::Query& q = *lista->Q_Nota_Entrada;
      if (c.eletricaVazia) {
        EXPECT_TRUE(q.fieldByName("CODIGO_TIPO_LIGACAO").isNull());
        EXPECT_TRUE(q.fieldByName("CODIGO_GRUPO_TENSAO").isNull());
      }
      for (int i = 0; i < q.fieldCount(); ++i) {
        const data::Field& f = q.field(i);
        EXPECT_EQ(f.value(), f.oldValue()) << f.fieldName().toStdString();
      }
      w.B_SairClick();
      EXPECT_FALSE(w.isVisible());
      for (const widgets::ShownMessage& m : dialogs.messages())
        ADD_FAILURE() << m.text.toStdString();
      if (w.isVisible()) fechaSemGravar(w, dialogs);
    });
  }
}
