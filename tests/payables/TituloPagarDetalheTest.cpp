// The payable-title editor offscreen, on the demo titles and on the list's query as the
// module runs it (user JOAO): showing a title, changing and adding one end to end, the
// refusals with their focused field, the origin choice and the state rules applied.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "tests/support/FalhaInjetada.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

class TituloPagarDetalhe : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "UPDATE zorva.config_zorva SET utiliza_academico = %1, aprovacao_pagamento = 0, "
            "moeda_nacional = 1, moeda_estrangeira1 = 2")
            .arg(academico())));
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  virtual int academico() const { return 0; }

  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }
  data::Query& q() { return *lista->Q_TituloPagar; }
  template <class W = QWidget>
  W* w(const char* nome) {
    return editor().findChild<W*>(QString::fromLatin1(nome));
  }
  QString coluna(int chave, const char* expressao) {
    return db->scalar(QStringLiteral("SELECT %1 FROM zorva_fin.titulo_pagar WHERE "
                                     "sequencial_titulo_pagar = %2")
                          .arg(QString::fromLatin1(expressao))
                          .arg(chave));
  }
  // Types into a data-aware edit and leaves it as the user does (the exit step runs).
  void digita(const char* nome, const QString& texto) {
    auto* e = w<widgets::DbEdit>(nome);
    ASSERT_NE(e, nullptr) << nome;
    e->setFocus();
    e->setText(texto);
    emit e->textEdited(texto);
    e->runExit();
  }
  // Opens the title for change (or view, when `alterar` is false) and runs the script
  // inside the editor.
  void abre(int chave, bool alterar, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
    ASSERT_TRUE(lista->AbrePorChave(chave)) << chave;
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] {
          if (alterar)
            editor().AlteraRegistro(q());
          else
            editor().ConsultaRegistro(q());
        },
        [&](QDialog&) { script(editor()); });
    EXPECT_TRUE(abriu);
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

TEST_F(TituloPagarDetalhe, ShowingATitleChangesNothing) {
  // 21: a dollar title, partly paid in reais; viewing it reads its history and leaves
  // the row and the table as they were.
  const QString antes = coluna(21, "titulo_pagar::text");
  widgets::ScriptedDialogs dialogs;
  abre(21, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Título Pagar Detalhe"));
    EXPECT_EQ(e.PageControl1->count(), 12);
    EXPECT_EQ(e.Q_Baixa->recordCount(), 1);
    EXPECT_EQ(q().state(), data::DataSetState::Browse);
    EXPECT_TRUE(w("pnlFechamentoCambio")->isVisible());  // foreign currency
    EXPECT_FALSE(w("DBText28")->isVisible());            // the configured foreign currency 1
    EXPECT_FALSE(w("DBEdit4")->isEnabled());             // a title with payments keeps it
    EXPECT_EQ(w<QLabel>("Label32")->text(), QStringLiteral("Emissão"));
    e.close();
  });
  EXPECT_EQ(q().state(), data::DataSetState::Browse);
  EXPECT_FALSE(q().updatesPending());
  EXPECT_EQ(coluna(21, "titulo_pagar::text"), antes);
  EXPECT_TRUE(dialogs.messages().isEmpty());

  // A national title keeps an exchange closing it may carry: the hidden panel clears it
  // only on a title being changed.
  ASSERT_TRUE(
      db->exec("UPDATE zorva_fin.titulo_pagar SET data_fechamento_cambio = current_date - 3,"
               " valor_fechamento_cambio = 5.1 WHERE sequencial_titulo_pagar = 24"));
  const QString nacional = coluna(24, "titulo_pagar::text");
  abre(24, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_FALSE(w("pnlFechamentoCambio")->isVisible());
    e.close();
  });
  EXPECT_EQ(q().state(), data::DataSetState::Browse);
  EXPECT_FALSE(q().updatesPending());
  EXPECT_EQ(coluna(24, "titulo_pagar::text"), nacional);
}

// The invoices of an invoice title: the grid's columns as the tab names them, the money
// in pt-BR with two places, the advance column included.
TEST_F(TituloPagarDetalhe, LinkedInvoicesGridCaptionsAndMoney) {
  abre(24, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    auto* g = e.findChild<widgets::DbGrid*>(QStringLiteral("cxGridDBTableView2"));
    ASSERT_NE(g, nullptr);
    QStringList legendas;
    for (int c = 0; c < g->model()->columnCount(); ++c)
      legendas << g->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(legendas, QStringList({"Nota Entrada", "Espécie", "Série", "Data Entrada",
                                     "Data Emissão", "Categoria", "Valor Total", "Valor Pago",
                                     "Valor Adiantamento", "Ordem Compra"}));
    ASSERT_GT(g->model()->rowCount(), 0);
    const QString total = g->model()->index(0, 6).data().toString();
    EXPECT_TRUE(total.contains(QLatin1Char(',')) && total.section(QLatin1Char(','), -1).size() == 2)
        << total.toStdString();
    EXPECT_EQ(g->model()->index(0, 8).data().toString(), QStringLiteral("0,00"));
    // The category is read whole, the longest of the register too.
    const QString categoria = g->model()->index(0, 5).data().toString();
    EXPECT_TRUE(categoria.contains(QStringLiteral("COMERCIALIZAÇÃO"))) << categoria.toStdString();
    EXPECT_LE(
        g->fontMetrics().horizontalAdvance(QStringLiteral("8 - COMPRA DE GADO DE PRODUTOR RURAL")) +
            8,
        g->columnWidth(5));
    e.close();
  });
}

// What advances already covered of each linked invoice, from each of the three ways a
// title pays invoices: its own invoice, the invoices' due dates, a cattle settlement.
TEST_F(TituloPagarDetalhe, LinkedInvoicesAdvanceFromEachSource) {
  const QString n24 = coluna(24, "sequencial_nota_entrada");
  const QString livre = QStringLiteral(
      "SELECT %1(sequencial_nota_entrada) FROM zorva_mat.nota_entrada n WHERE NOT EXISTS ("
      "SELECT 1 FROM zorva_mat.vencimentos_nota v WHERE v.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)");
  const QString nLivre = db->scalar(livre.arg(QStringLiteral("min")));
  const QString nLivre2 = db->scalar(livre.arg(QStringLiteral("max")));
  ASSERT_FALSE(n24.isEmpty());
  ASSERT_NE(nLivre, nLivre2);
  const auto total = [&](const QString& nota) {
    const double v = db->scalar(QStringLiteral("SELECT valor_total FROM zorva_mat.nota_entrada "
                                               "WHERE sequencial_nota_entrada = %1")
                                    .arg(nota))
                         .toDouble();
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
  };
  // Due dates: the invoice of title 24 is also paid by the advance 34.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "UPDATE zorva_mat.vencimentos_nota SET valor_pago = 1000 WHERE sequencial_titulo_pagar = "
          "24;"
          "DELETE FROM zorva_mat.vencimentos_nota WHERE sequencial_titulo_pagar = 34;"
          "INSERT INTO zorva_mat.vencimentos_nota (sequencial_nota_entrada, "
          "sequencial_titulo_pagar,"
          " valor_pago) VALUES (%1, 34, 300);"
          // a cattle settlement of two invoices, paid by title 33
          "INSERT INTO zorva_pec.acerto (id_acerto, id_ordem_compra_gado, data) SELECT 7702,"
          " min(id_ordem_compra_gado), date '2026-03-15' FROM zorva_pec.ordem_compra_gado;"
          "INSERT INTO zorva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada,"
          " valor_adiantamento) VALUES (7702, %2, 100), (7702, %3, 50.25);"
          "INSERT INTO zorva_pec.acerto_forma_pagamento (id_acerto, sequencial_titulo_pagar)"
          " VALUES (7702, 33);")
          .arg(n24, nLivre, nLivre2)));
  const QString ordem =
      db->scalar(QStringLiteral("SELECT id_ordem_compra_gado FROM zorva_pec.acerto WHERE "
                                "id_acerto = 7702"));
  const auto linhas = [&](int titulo) {
    QList<QStringList> r;
    abre(titulo, false, [&](TF_Titulo_Pagar_Detalhe& e) {
      auto* g = e.findChild<widgets::DbGrid*>(QStringLiteral("cxGridDBTableView2"));
      for (int l = 0; g && l < g->model()->rowCount(); ++l)
        r << QStringList{g->model()->index(l, 7).data().toString(),
                         g->model()->index(l, 8).data().toString(),
                         g->model()->index(l, 9).data().toString()};
      e.close();
    });
    return r;
  };
  const auto sem = [](QList<QStringList> r) {  // without the purchase-order column
    for (auto& l : r) l.removeLast();
    return r;
  };
  EXPECT_EQ(sem(linhas(24)), (QList<QStringList>{{"1.000,00", "300,00"}}));
  EXPECT_EQ(sem(linhas(34)), (QList<QStringList>{{"300,00", "300,00"}}));
  // An advance naming an invoice without due dates covers it with its whole value.
  ASSERT_TRUE(db->exec(
      QStringLiteral("DELETE FROM zorva_mat.vencimentos_nota WHERE sequencial_titulo_pagar = 34;"
                     "UPDATE zorva_fin.titulo_pagar SET sequencial_nota_entrada = %1 WHERE "
                     "sequencial_titulo_pagar = 34")
          .arg(nLivre)));
  EXPECT_EQ(sem(linhas(34)), (QList<QStringList>{{total(nLivre), "2.000,00"}}));
  // The settlement's invoices, each with the settlement's advances and its order and date.
  const QString oc = ordem + QStringLiteral(" - 15/03/2026");
  QList<QStringList> esperado{{total(nLivre), "150,25", oc}, {total(nLivre2), "150,25", oc}};
  QList<QStringList> lidas = linhas(33);
  std::sort(esperado.begin(), esperado.end());
  std::sort(lidas.begin(), lidas.end());
  EXPECT_EQ(lidas, esperado);
}

// The payment-history summary of a dollar title partly paid in reais: every amount in
// pt-BR with two places, each caption level with the values of its row in every column.
TEST_F(TituloPagarDetalhe, PaymentHistorySummaryFormatsAndRows) {
  abre(21, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    e.PageControl1->setCurrentWidget(w("TabSheet3"));
    e.resize(1100, 700);
    QCoreApplication::processEvents();
    const QRegularExpression dinheiro(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    const char* rotulos[] = {"lbOriginal",     "lbAtualizado",   "LbNacional",
                             "LbEstrangeira1", "LbEstrangeira2", "lbEmAberto"};
    const char* colunas[][6] = {
        {"DBText_VALOR_TITULO", "DBText_VALOR_ATUALIZADO_N", "lbLiquidadoN", "lbLiquidado1E",
         "lbLiquidado2E", "lbAbertoN"},
        {"DBText_VALOR_TOTAL", "DBText_VALOR_ATUALIZADO_DOLAR", "DBText_VALOR_LIQUIDO_DOLAR",
         "DBText_VALOR_LIQUIDO_DOLAR1", "DBText_VALOR_LIQUIDO_DOLAR2",
         "DBText_VALOR_ATUALIZADO_DOLAR2"},
        {"DBText_VALOR_CAMBIO", "DBText_COTACAO_HOJE", "lbCotacaoVazia1", "lbCotacaoVazia2",
         "lbCotacaoVazia3", "DBText_COTACAO_HOJE2"},
    };
    QWidget* aba = w("TabSheet3");
    const auto centro = [&](QWidget* x) { return x->mapTo(aba, QPoint(0, x->height() / 2)).y(); };
    int linhas = 0;
    for (int l = 0; l < 6; ++l) {
      auto* r = w<QLabel>(rotulos[l]);
      ASSERT_NE(r, nullptr) << rotulos[l];
      if (!r->isVisible()) continue;
      ++linhas;
      for (int c = 0; c < 3; ++c) {
        auto* v = w<QLabel>(colunas[c][l]);
        ASSERT_NE(v, nullptr) << colunas[c][l];
        if (!v->isVisible()) continue;
        EXPECT_NEAR(centro(v), centro(r), 1) << rotulos[l] << ' ' << colunas[c][l];
        if (c < 2) {
          EXPECT_TRUE(dinheiro.match(v->text()).hasMatch())
              << colunas[c][l] << " \"" << v->text().toStdString() << '"';
        }
      }
    }
    EXPECT_GE(linhas, 4);
    e.close();
  });
}

TEST_F(TituloPagarDetalhe, SuppliersCnpjShownWithItsMask) {
  const QString cgc = db->scalar(QStringLiteral(
      "SELECT f.cgc FROM zorva_fin.titulo_pagar t JOIN zorva_mat.fornecedor f ON "
      "f.codigo_fornecedor = t.codigo_fornecedor WHERE t.sequencial_titulo_pagar = 35"));
  ASSERT_EQ(cgc.size(), 14);
  abre(35, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    auto* t = e.findChild<widgets::DbText*>(QStringLiteral("DBText_CGC_FORNECEDOR"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(),
              QStringLiteral("%1.%2.%3/%4-%5")
                  .arg(cgc.mid(0, 2), cgc.mid(2, 3), cgc.mid(5, 3), cgc.mid(8, 4), cgc.mid(12, 2)));
    e.close();
  });
}

TEST_F(TituloPagarDetalhe, DailyQuotationForAThirdIndex) {
  // 32 is kept in IGP-M, neither the national currency nor the foreign currency 1.
  abre(32, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_TRUE(w("DBText28")->isVisible());
    EXPECT_FALSE(w("pMoedaEstrangeira")->isHidden());
    e.close();
  });
}

TEST_F(TituloPagarDetalhe, ChangeSavesTheTypedFieldsAndTheirExits) {
  // 31: other expenses in reais. The number is cleaned, the fine follows its
  // percentage, and the save stores them.
  widgets::ScriptedDialogs dialogs;
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    digita("DBEdit1", QStringLiteral("NF$123/ÁÇ"));
    digita("dbMultaPerc", QStringLiteral("2"));
    EXPECT_EQ(q().fieldByName(QStringLiteral("MULTA")).asFloat(), 64.0);  // 2 % of 3 200
    e.B_GravaClick();
  });
  EXPECT_EQ(coluna(31, "numero_titulo"), QStringLiteral("NF.123/AÇ"));
  EXPECT_EQ(coluna(31, "multa"), QStringLiteral("64.00"));
  EXPECT_EQ(coluna(31, "juros_multa"), QStringLiteral("2.0000"));
}

TEST_F(TituloPagarDetalhe, NewTitleSavedEndToEnd) {
  const QString fornecedor = db->scalar(
      "SELECT min(codigo_fornecedor) FROM zorva_mat.fornecedor WHERE ativo = 1 AND "
      "zorva_mat.situacao_fornecedor(codigo_fornecedor) <> 'B'");
  ASSERT_FALSE(fornecedor.isEmpty());
  const int antes = db->scalar("SELECT count(*) FROM zorva_fin.titulo_pagar").toInt();
  widgets::ScriptedDialogs dialogs;
  ASSERT_FALSE(lista->AbrePorChave(-1));
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { editor().NovoRegistro(q()); },
      [&](QDialog&) {
        TF_Titulo_Pagar_Detalhe& e = editor();
        EXPECT_EQ(q().state(), data::DataSetState::Insert);
        EXPECT_EQ(q().fieldByName(QStringLiteral("ORIGEM")).asString(), QStringLiteral("D"));
        EXPECT_TRUE(w("RG_Origem")->isEnabled());
        EXPECT_TRUE(w("DBEdit20")->isEnabled());
        digita("DBEdit2", fornecedor);
        digita("DBEdit1", QStringLiteral("REC-77"));
        digita("DBDateEdit2",
               QDate::currentDate().addDays(20).toString(QStringLiteral("dd/MM/yyyy")));
        digita("DBEdit7", QStringLiteral("1234,56"));
        // a new title in national currency: the value converts to itself
        EXPECT_EQ(q().fieldByName(QStringLiteral("VALOR_TITULO")).asFloat(), 1234.56);
        EXPECT_EQ(q().fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat(), 1234.56);
        e.B_GravaClick();
      });
  ASSERT_TRUE(abriu);
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva_fin.titulo_pagar").toInt(), antes + 1);
  const QString chave = db->scalar(
      "SELECT sequencial_titulo_pagar FROM zorva_fin.titulo_pagar WHERE numero_titulo = 'REC-77'");
  ASSERT_FALSE(chave.isEmpty());
  EXPECT_EQ(coluna(chave.toInt(),
                   "valor || '|' || origem || '|' || codigo_fornecedor || '|' || "
                   "data_vencimento::text || '|' || usuario_criacao"),
            QStringLiteral("1234.56|D|%1|%2|JOAO")
                .arg(fornecedor, QDate::currentDate().addDays(20).toString(Qt::ISODate)));
}

TEST_F(TituloPagarDetalhe, RefusalsReachTheUserWithTheirField) {
  // Each refusal: its message, the focused control, and nothing stored.
  const QString antes = coluna(31, "titulo_pagar::text");
  const struct {
    const char* caso;
    std::function<void(TituloPagarDetalhe&, TF_Titulo_Pagar_Detalhe&)> age;
    const char* mensagem;
    const char* foco;  // nothing: not checked
  } casos[] = {
      {"empty number at Grava",
       [](TituloPagarDetalhe& t, TF_Titulo_Pagar_Detalhe& e) {
         t.q().fieldByName(QStringLiteral("NUMERO_TITULO")).clear();
         e.B_GravaClick();
       },
       "Numero do Titulo Precisa Ser Preenchido !", nullptr},
      {"empty due date",
       [](TituloPagarDetalhe& t, TF_Titulo_Pagar_Detalhe&) { t.digita("DBDateEdit3", QString()); },
       "Atenção! Informe a data de vencimento! ", "DBDateEdit3"},
      {"species the user may not use",
       [](TituloPagarDetalhe& t, TF_Titulo_Pagar_Detalhe&) { t.digita("DBEdit15", "XYZ"); },
       "Espécie de título não permitida para o usuário! Por favor, verifique!", "DBEdit15"},
      {"discount date after the due date",
       [](TituloPagarDetalhe& t, TF_Titulo_Pagar_Detalhe&) {
         t.digita("DBDateEdit4", QDate::currentDate().addDays(30).toString("dd/MM/yyyy"));
       },
       "ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do "
       "Título!",
       nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    widgets::ScriptedDialogs dialogs;
    abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      try {
        c.age(*this, e);
      } catch (const widgets::SilentAbort&) {
      }
      ASSERT_FALSE(dialogs.messages().isEmpty());
      EXPECT_EQ(dialogs.messages().first().text, QString::fromUtf8(c.mensagem));
      if (c.foco) {
        EXPECT_EQ(QApplication::focusWidget(), w(c.foco));
      }
      dialogs.answer(MsgResult::No);  // the close question: nothing saved
      e.close();
    });
    EXPECT_EQ(coluna(31, "titulo_pagar::text"), antes);
  }
}

TEST_F(TituloPagarDetalhe, ApprovalLockHoldsAtTheSave) {
  // 24 approved with approval control on: its value control is disabled, and a value
  // changed behind the controls is refused by the save with the value focused.
  ASSERT_TRUE(
      db->exec("UPDATE zorva.config_zorva SET aprovacao_pagamento = 1;"
               "UPDATE zorva_fin.titulo_pagar SET situacao_aprovacao = 'A' WHERE "
               "sequencial_titulo_pagar = 24"));
  const QString antes = coluna(24, "valor");
  widgets::ScriptedDialogs dialogs;
  abre(24, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_FALSE(w("DBEdit7")->isEnabled());
    EXPECT_TRUE(w("DBEdit1")->isEnabled());
    q().fieldByName(QStringLiteral("VALOR")).setAsFloat(1.0);
    EXPECT_THROW(e.Grava(), widgets::SilentAbort);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().text,
              QStringLiteral("Atenção! Este campo não pode ser alterado neste título!"));
    dialogs.answer(MsgResult::No);
    e.close();
  });
  EXPECT_EQ(coluna(24, "valor"), antes);
}

TEST_F(TituloPagarDetalhe, DetachingTheInvoicesWaitsForTheSave) {
  // 22: an invoice title with its due-date link. Choosing "Outras Despesas" asks; "Sim"
  // detaches only when the title is saved, so cancelling keeps the link.
  const auto links = [&] {
    return db->scalar(
                 "SELECT count(*) FROM zorva_mat.vencimentos_nota WHERE "
                 "sequencial_titulo_pagar = 22")
               .toInt() +
           (coluna(22, "sequencial_nota_entrada").isEmpty() ? 0 : 10);
  };
  ASSERT_EQ(links(), 11);
  for (bool grava : {false, true}) {
    SCOPED_TRACE(grava);
    widgets::ScriptedDialogs dialogs;
    abre(22, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      dialogs.answer(MsgResult::Yes);
      e.RG_OrigemEnter();
      e.RG_Origem->button(titulos::IndiceOutrasDespesas)->click();
      ASSERT_FALSE(dialogs.messages().isEmpty());
      EXPECT_EQ(dialogs.messages().first().text,
                QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a "
                               "exclusão?"));
      EXPECT_TRUE(e.desvinculoPendente());
      EXPECT_EQ(links(), 11);
      if (grava) {
        e.B_GravaClick();
      } else {
        dialogs.answer(MsgResult::No);
        e.close();
      }
    });
    EXPECT_EQ(links(), grava ? 0 : 11);
    EXPECT_EQ(coluna(22, "origem"), grava ? QStringLiteral("D") : QStringLiteral("M"));
  }
}

// The save that detaches the invoices writes the title, clears its invoice and deletes
// its due-date links: a failure at any of them, or at the commit, stores nothing and
// keeps the editor open with the new origin and the detachment still to be done.
TEST_F(TituloPagarDetalhe, AFailedWriteOfTheSaveStoresNothing) {
  using Q = FalhaInjetada::Quando;
  const struct {
    const char* caso;
    const char* tabela;
    const char* operacao;
    const char* condicao;
    Q quando;
  } casos[] = {
      {"the title", "zorva_fin.titulo_pagar", "UPDATE", "NEW.origem IS DISTINCT FROM OLD.origem",
       Q::NaEscrita},
      {"its invoice", "zorva_fin.titulo_pagar", "UPDATE",
       "NEW.origem IS NOT DISTINCT FROM OLD.origem", Q::NaEscrita},
      {"its due-date links", "zorva_mat.vencimentos_nota", "DELETE", "true", Q::NaEscrita},
      {"the commit", "zorva_mat.vencimentos_nota", "DELETE", "true", Q::NoCommit},
  };
  const auto links = [&] {
    return db->scalar(
                 "SELECT count(*) FROM zorva_mat.vencimentos_nota WHERE "
                 "sequencial_titulo_pagar = 22")
               .toInt() +
           (coluna(22, "sequencial_nota_entrada").isEmpty() ? 0 : 10);
  };
  const QString antes = coluna(22, "titulo_pagar::text");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    widgets::ScriptedDialogs dialogs;
    abre(22, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      dialogs.answer(MsgResult::Yes);
      e.RG_OrigemEnter();
      e.RG_Origem->button(titulos::IndiceOutrasDespesas)->click();
      ASSERT_TRUE(e.desvinculoPendente());
      FalhaInjetada falha(*db, QString::fromLatin1(c.tabela), QString::fromLatin1(c.operacao),
                          QString::fromLatin1(c.condicao), c.quando);
      e.B_Grava->click();
      EXPECT_TRUE(e.isVisible());
      ASSERT_EQ(erros.size(), 1);
      EXPECT_TRUE(erros[0].contains(FalhaInjetada::texto())) << erros[0].toStdString();
      erros.clear();
      EXPECT_EQ(links(), 11);
      EXPECT_EQ(coluna(22, "titulo_pagar::text"), antes);
      EXPECT_EQ(q().state(), data::DataSetState::Edit);
      EXPECT_EQ(q().fieldByName(QStringLiteral("ORIGEM")).asString(), QStringLiteral("D"));
      EXPECT_TRUE(e.desvinculoPendente());
      dialogs.answer(MsgResult::No);
      e.close();
      EXPECT_FALSE(e.isVisible());
    });
    EXPECT_EQ(links(), 11);
    EXPECT_EQ(coluna(22, "titulo_pagar::text"), antes);
  }
  // A save after a failed one stores the title and the detachment, once.
  widgets::ScriptedDialogs dialogs;
  abre(22, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    dialogs.answer(MsgResult::Yes);
    e.RG_OrigemEnter();
    e.RG_Origem->button(titulos::IndiceOutrasDespesas)->click();
    {
      FalhaInjetada falha(*db, QStringLiteral("zorva_mat.vencimentos_nota"),
                          QStringLiteral("DELETE"), QStringLiteral("true"), Q::NoCommit);
      e.B_Grava->click();
      ASSERT_EQ(erros.size(), 1);
      erros.clear();
    }
    e.B_Grava->click();
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(coluna(22, "origem"), QStringLiteral("D"));
}

// A lost connection leaves a way out: whether the close question is answered "Sim" or
// "Não", the editor closes without saving and says that what was typed is lost.
TEST_F(TituloPagarDetalhe, ALostConnectionStillLetsTheEditorClose) {
  const QString antes = coluna(31, "titulo_pagar::text");
  for (MsgResult resposta : {MsgResult::No, MsgResult::Yes}) {
    SCOPED_TRACE(resposta == MsgResult::Yes ? "Sim" : "Não");
    widgets::ScriptedDialogs dialogs;
    abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      digita("DBEdit1", QStringLiteral("PERDIDO-1"));
      ASSERT_TRUE(
          db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(conexao))));
      dialogs.clear();
      dialogs.answer(resposta);
      e.B_Sair->click();
      EXPECT_FALSE(e.isVisible());
      if (e.isVisible()) {
        // Out without the checks that need the database.
        e.AtivaOuDesativa = false;
        dialogs.answer(MsgResult::No);
        e.reject();
      }
    });
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(dialogs.messages()[1].text, frame::editor::lostConnectionCloseMessage());
    EXPECT_EQ(dialogs.messages()[1].icon, widgets::MsgIcon::Warning);
    EXPECT_EQ(q().state(), data::DataSetState::Browse);
    EXPECT_FALSE(q().updatesPending());
    EXPECT_EQ(coluna(31, "titulo_pagar::text"), antes);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // A connection of the next attempt.
    erros.clear();
    lista.reset();
    DescarregaModulo();
    PQfinish(conexao);
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
}

TEST_F(TituloPagarDetalhe, DeclinedDetachRestoresTheOriginAndAdvanceNeverAsks) {
  widgets::ScriptedDialogs dialogs;
  abre(22, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    e.RG_OrigemEnter();
    e.RG_Origem->button(titulos::IndiceAdiantamento)->setEnabled(true);
    e.RG_Origem->button(titulos::IndiceAdiantamento)->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    e.RG_Origem->button(0)->click();
    e.RG_OrigemEnter();
    dialogs.answer(MsgResult::No);
    e.RG_Origem->button(4)->click();  // "Previsões"
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(q().fieldByName(QStringLiteral("ORIGEM")).asString(), QStringLiteral("M"));
    EXPECT_FALSE(e.desvinculoPendente());
    dialogs.answer(MsgResult::No);
    e.close();
  });
}

// Suppliers and a favoured party of the test: 990001 pays through its account in favour
// of 990002 (a person); 990003's entity is inactive; 990004 is blocked.
const char* kPartes = R"SQL(
INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade, ativa) VALUES
  (990001, 'Pagadora', '11222333000181', 'J', 1), (990002, 'Favorecida', '12345678909', 'F', 1),
  (990003, 'Inativa', '11444777000161', 'J', 0);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, id_entidade, ativo) VALUES
  (990001, 'Fornecedor Pagador', '11222333000181', 990001, 1),
  (990002, 'Pessoa Favorecida', '12345678909', 990002, 1),
  (990003, 'Fornecedor de Entidade Inativa', '11444777000161', 990003, 1),
  (990004, 'Fornecedor Bloqueado', '11555888000100', NULL, 1);
INSERT INTO zorva_fin.conta_corrente_entidade
  (id_entidade, id_entidade_favorecido, codigo_banco, codigo_agencia, digito_agencia, conta_corrente,
   digito_conta, tipo_pessoa) VALUES (990001, 990002, 237, '1234', '5', '98765', '0', 'F');
UPDATE zorva.config_zorva SET mascara_cpf = '999.999.999-99;_', mascara_cnpj = '99.999.999/9999-99;_';
CREATE OR REPLACE FUNCTION zorva_mat.situacao_fornecedor(p_fornecedor numeric) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT CASE WHEN p_fornecedor = 990004 THEN 'B' ELSE 'A' END $$;
)SQL";

TEST_F(TituloPagarDetalhe, HeaderFieldExits) {
  ASSERT_TRUE(db->exec(QString::fromUtf8(kPartes)));
  // data replicated: the owner company may be typed on a stored title
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET utiliza_replicacao_dados = 1"));
  const struct {
    const char* caso;
    const char* campo;
    const char* texto;
    const char* mensagem;  // "": none
    const char* foco;      // nothing: not checked
    const char* nome;      // RAZAO_SOCIAL_FORNECEDOR afterwards; nothing: not checked
  } casos[] = {
      {"supplier of an inactive entity", "DBEdit2", "990003",
       "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de "
       "Entidades! ",
       nullptr, "Fornecedor de Entidade Inativa"},
      {"blocked supplier", "DBEdit2", "990004",
       "Não é possível realizar esta operação com um fornecedor bloqueado", "DBEdit2",
       "Fornecedor Bloqueado"},
      {"unknown supplier: the name goes, the save refuses later", "DBEdit2", "99999999", "",
       nullptr, ""},
      {"company not permitted", "DBEdit20", "99", "Empresa não permitida!", "DBEdit20", nullptr},
      {"favoured party without an account for the supplier", "edtFavorecido", "990004",
       "Favorecido inválido, ou não ativo no Sistema!", "edtFavorecido", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    widgets::ScriptedDialogs dialogs;
    abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      QString texto;
      try {
        digita(c.campo, QString::fromLatin1(c.texto));
      } catch (const widgets::SilentAbort&) {
        texto = dialogs.messages().value(0).text;
      } catch (const std::exception& x) {
        texto = QString::fromUtf8(x.what());  // errors go to the error window
      }
      if (texto.isEmpty()) texto = dialogs.messages().value(0).text;
      EXPECT_EQ(texto, QString::fromUtf8(c.mensagem));
      if (c.foco) {
        EXPECT_EQ(QApplication::focusWidget(), w(c.foco));
      }
      if (c.nome) {
        EXPECT_EQ(q().fieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).asString(),
                  QString::fromUtf8(c.nome));
      }
      if (QString::fromLatin1(c.texto) == QStringLiteral("990004") &&
          QString::fromLatin1(c.campo) == QStringLiteral("DBEdit2")) {
        EXPECT_EQ(dialogs.messages().value(0).caption, QStringLiteral("Fornecedor bloqueado"));
        EXPECT_EQ(dialogs.messages().value(0).icon, widgets::MsgIcon::Warning);
      }
      dialogs.answer(MsgResult::No);
      e.close();
    });
  }
}

TEST_F(TituloPagarDetalhe, FavouredPartyFillsItsAccountCaptionAndMask) {
  ASSERT_TRUE(db->exec(QString::fromUtf8(kPartes)));
  widgets::ScriptedDialogs dialogs;
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    q().fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setAsFloat(990001);
    digita("edtFavorecido", QStringLiteral("990002"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const auto f = [&](const char* n) {
      return q().fieldByName(QString::fromLatin1(n)).asString();
    };
    EXPECT_EQ(f("RAZAO_FAVORECIDO"), QStringLiteral("Pessoa Favorecida"));
    EXPECT_EQ(f("BANCO_FAV"), QStringLiteral("237-Banco Bradesco S.A."));
    EXPECT_EQ(f("CODIGO_AGENCIA_FAV"), QStringLiteral("1234-5"));
    EXPECT_EQ(f("CONTA_CORRENTE_FAV"), QStringLiteral("98765-0"));
    EXPECT_EQ(w<QLabel>("lblCNPJ")->text(), QStringLiteral("CPF"));
    EXPECT_EQ(q().fieldByName(QStringLiteral("CGC_FAVORECIDO")).editMask(),
              QStringLiteral("999.999.999-99;_"));
    // a code of 0 leaves the favoured columns as they are
    q().fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setAsFloat(0);
    e.edtFavorecidoExit();
    EXPECT_EQ(f("BANCO_FAV"), QStringLiteral("237-Banco Bradesco S.A."));
    dialogs.answer(MsgResult::No);
    e.close();
  });
}

TEST_F(TituloPagarDetalhe, LightSaveKeepsTheTitleInEditing) {
  widgets::ScriptedDialogs dialogs;
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    q().fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("gravado no meio"));
    e.Gravar(q());
    EXPECT_EQ(q().state(), data::DataSetState::Edit);
    EXPECT_EQ(coluna(31, "observacao"), QStringLiteral("gravado no meio"));
    e.close();
  });
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TituloPagarDetalhe, UsersCollectionPlaceOfInvoiceTitles) {
  // JOAO's invoice titles of company 1 go to company 12: a new one gets it, a stored one
  // keeps its own, and both are locked; other expenses keep theirs free.
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_fin.parametro_local_cobranca (codigo_empresa, usuario, "
               "codigo_empresa_local) VALUES (1, 'JOAO', 12)"));
  const struct {
    int chave;
    bool travado;
    const char* local;
  } casos[] = {{22, true, "1"}, {31, false, "1"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chave);
    widgets::ScriptedDialogs dialogs;
    abre(c.chave, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      EXPECT_EQ(w("DBEdit13")->isEnabled(), !c.travado);
      EXPECT_EQ(w("B_Local")->isEnabled(), !c.travado);
      EXPECT_EQ(q().fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).asString(),
                QString::fromLatin1(c.local));
      dialogs.answer(MsgResult::No);
      e.close();
    });
  }
  widgets::ScriptedDialogs dialogs;
  ASSERT_FALSE(lista->AbrePorChave(-1));
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { editor().NovoRegistro(q()); },
      [&](QDialog&) {
        TF_Titulo_Pagar_Detalhe& e = editor();
        EXPECT_TRUE(w("DBEdit13")->isEnabled());
        e.RG_Origem->button(0)->click();
        EXPECT_FALSE(w("DBEdit13")->isEnabled());
        EXPECT_EQ(q().fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).asString(),
                  QStringLiteral("12"));
        dialogs.answer(MsgResult::No);
        e.close();
      }));
}

class TituloPagarDetalheAcademico : public TituloPagarDetalhe {
 public:
  int academico() const override { return 1; }
};

TEST_F(TituloPagarDetalhe, OriginItemsSevenWithoutTheAcademicSwitch) {
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_EQ(e.RG_Origem->button(5)->text(), QStringLiteral("Conversão"));
    EXPECT_EQ(e.RG_Origem->button(7), nullptr);
    EXPECT_FALSE(e.RG_Origem->button(5)->isEnabled());
    EXPECT_FALSE(e.RG_Origem->button(6)->isEnabled());  // Folha Pagamento while editing
    EXPECT_FALSE(e.RG_Origem->button(2)->isEnabled());
    EXPECT_TRUE(e.RG_Origem->button(3)->isEnabled());
    e.close();
  });
}

TEST_F(TituloPagarDetalheAcademico, OriginItemsEightWithIt) {
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_EQ(e.RG_Origem->button(5)->text(), QStringLiteral("Acadêmico"));
    EXPECT_EQ(e.RG_Origem->button(6)->text(), QStringLiteral("Conversão"));
    EXPECT_TRUE(e.RG_Origem->button(5)->isEnabled());
    EXPECT_FALSE(e.RG_Origem->button(6)->isEnabled());
    EXPECT_FALSE(e.RG_Origem->button(7)->isEnabled());
    e.close();
  });
}

TEST_F(TituloPagarDetalhe, ContractAndPayrollTitlesInTheWindow) {
  ASSERT_TRUE(db->exec(
      "UPDATE zorva_fin.titulo_pagar SET origem = 'T' WHERE sequencial_titulo_pagar = 31;"
      "UPDATE zorva_fin.titulo_pagar SET origem = 'L' WHERE sequencial_titulo_pagar = 32"));
  abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_FALSE(e.B_Novo->isEnabled());
    EXPECT_FALSE(e.Novo1->isVisible());
    EXPECT_TRUE(e.Novo1->shortcut().isEmpty());
    EXPECT_TRUE(w("DBEdit18")->isVisibleTo(&e));  // no exchange contract: the contract shows
    e.close();
  });
  abre(32, true, [&](TF_Titulo_Pagar_Detalhe& e) {
    EXPECT_TRUE(e.B_Novo->isEnabled());  // the next title starts from a clean window
    EXPECT_TRUE(e.Novo1->isVisible());
    for (const char* n : {"DBEdit7", "DBEdit1", "DBDateEdit3", "edmObservacao", "RG_Origem"})
      EXPECT_FALSE(w(n)->isEnabled()) << n;
    EXPECT_TRUE(w("edmObservacaoPagEletronico")->isEnabled());
    e.close();
  });
}

}  // namespace
