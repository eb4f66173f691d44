#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <functional>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemObjetoCustoDetalhe.h"
#include "invoices/hooks/EditorItemEstoque.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// The cost split of item 31 (material 114) of the demo invoice 3 of company 1.
const char* kNota = R"SQL(
SELECT n.*, 0 AS transferencia, 'U' AS forma_calculo_difal
  FROM zorva_mat.v_nota_entrada n
 WHERE n.sequencial_nota_entrada = 3
)SQL";
const char* kItens = R"SQL(
SELECT v.* FROM zorva_mat.v_item_entrada v
 WHERE v.sequencial_nota_entrada = 3 ORDER BY v.sequencial_item_entrada
)SQL";
// What item 31 must split: its total less its share of the invoice's discount, plus its
// freight and expenses.
const char* kValorItem31 = R"SQL(
SELECT i.valor_total - CASE WHEN n.descontos > 0 AND n.total_produtos + n.valor_servico > 0
                            THEN i.desconto_nota ELSE 0 END + i.valor_frete + i.despesas_acessorias
  FROM zorva_mat.item_entrada i JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)
 WHERE i.sequencial_item_entrada = 31
)SQL";

class RateioItem : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QStringLiteral(
        "DELETE FROM zorva_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = 3")));
    CarregaModulo(db->conn(), erros);
    valor31 = db->scalar(QString::fromUtf8(kValorItem31)).toDouble();
    ASSERT_GT(valor31, 0);
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    janela.reset();
    dsItem.reset();
    itens.reset();
    upd.reset();
    notaRow.reset();
    if (!db) return;
    DescarregaModulo();
  }

  void abre() {
    data::Session& s = *DataModule_Library->Database1;
    notaRow = std::make_unique<data::Query>(s);
    notaRow->setSql(QString::fromUtf8(kNota));
    notaRow->open();
    itens = std::make_unique<data::Query>(s);
    itens->setSql(QString::fromUtf8(kItens));
    upd = std::make_unique<data::UpdateSql>();
    upd->modifySql = QStringList{
        QStringLiteral("UPDATE zorva_mat.item_entrada SET utilizacao = :utilizacao"
                       " WHERE sequencial_item_entrada = :old_sequencial_item_entrada")};
    itens->setCachedUpdates(true);
    itens->setUpdateObject(upd.get());
    itens->open();
    dsItem = std::make_unique<widgets::DataSource>(itens.get());
    ContextoItemEstoque c;
    c.db = &s;
    c.Q_Item_Entrada = itens.get();
    c.DS_Item_Entrada = dsItem.get();
    c.Q_Nota_Entrada = notaRow.get();
    c.V_PossuiRegimeEspecial = [] { return 0.0; };
    c.vnotaTransferenciaICMS = [] { return 0.0; };
    c.vRealizaApontamentoRetornoNotaRemessa = [] { return 0; };
    c.FORMA_CALCULO_DIFAL = [] { return QStringLiteral("U"); };
    c.CODIGO_PAIS_EMPRESA = [] { return 1058.0; };
    janela = std::make_unique<TF_NotasEntradaDetalheItem>(std::move(c));
  }

  // Opens the editor on item 31, runs `script` and leaves without saving.
  void edita(const std::function<void(TF_NotasEntradaDetalheItem&)>& script) {
    abre();
    ASSERT_TRUE(itens->locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), 31));
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { janela->AlteraRegistro(*itens); },
                                            [&](QDialog&) {
                                              script(*janela);
                                              if (janela->isVisible()) {
                                                dialogs.answer(MsgResult::No);
                                                janela->B_SairClick();
                                              }
                                              if (janela->isVisible())
                                                static_cast<QDialog&>(*janela).QDialog::done(0);
                                            });
    EXPECT_TRUE(abriu);
  }

  void linha(double valor) {
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "INSERT INTO zorva_mat.objeto_custo_item_entrada (sequencial_item_entrada,"
            " sequencial_nota_entrada, codigo_material, codigo_almoxarifado, codigo_empenho, valor)"
            " SELECT 31, 3, codigo_material, codigo_almoxarifado, 3101, %1"
            "   FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = 31")
            .arg(valor, 0, 'f', 2)));
  }
  int linhas31() {
    return db
        ->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.objeto_custo_item_entrada"
                                " WHERE sequencial_item_entrada = 31"))
        .toInt();
  }
  static QString br(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
  }

  std::unique_ptr<TestDatabase> db;
  widgets::ScriptedDialogs dialogs;
  QStringList erros;
  std::unique_ptr<data::Query> notaRow, itens;
  std::unique_ptr<data::UpdateSql> upd;
  std::unique_ptr<widgets::DataSource> dsItem;
  std::unique_ptr<TF_NotasEntradaDetalheItem> janela;
  double valor31 = 0;
};

// The split must match the item's value to the cent; no split at all is refused too.
TEST_F(RateioItem, ClosingCheckComparesTheSplitWithTheItemInCents) {
  const struct {
    const char* nome;
    QList<double> linhas;  // parts of the item's value (the last takes the rest + desvio)
    double desvio;
    bool aceita;
  } casos[] = {
      {"exato em duas linhas", {0.6}, 0, true},
      {"um centavo a menos", {}, -0.01, false},
      {"um centavo a mais em duas linhas", {0.6}, 0.01, false},
      {"sem rateio", {}, 0, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM zorva_mat.objeto_custo_item_entrada")));
    double soma = 0;
    for (double parte : c.linhas) {
      const double v = std::round(valor31 * parte * 100) / 100;
      linha(v);
      soma += v;
    }
    const bool vazio = c.linhas.isEmpty() && c.desvio == 0 && !c.aceita;
    if (!vazio) {
      linha(valor31 - soma + c.desvio);
      soma = valor31 + c.desvio;
    } else {
      soma = 0;
    }
    dialogs.clear();
    bool aceito = true;
    edita([&](TF_NotasEntradaDetalheItem& w) { aceito = w.Verifica_Rateio(); });
    EXPECT_EQ(aceito, c.aceita);
    if (c.aceita) {
      for (const auto& m : dialogs.messages())
        EXPECT_FALSE(m.text.startsWith(QStringLiteral("O total do rateio")))
            << m.text.toStdString();
    } else {
      ASSERT_FALSE(dialogs.messages().isEmpty());
      EXPECT_EQ(dialogs.messages().first().text,
                QStringLiteral("O total do rateio custo ( ") + br(soma) +
                    QStringLiteral(" ) não confere com o \nvalor da nota ( ") + br(valor31) +
                    QStringLiteral(" ) !"));
    }
  }
}

// A category that asks for the split keeps the window open while the split is empty.
TEST_F(RateioItem, EmptySplitKeepsTheWindowOpenWhenTheCategoryAsksForIt) {
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_mat.categoria_nota_entrada SET objeto_custo_item_nota_entrada = 1"
      " WHERE sequencial_categoria_entrada = 3")));
  bool ficou = false;
  edita([&](TF_NotasEntradaDetalheItem& w) {
    dialogs.answer(MsgResult::No);
    w.B_SairClick();
    ficou = w.isVisible();
  });
  EXPECT_TRUE(ficou);
}

TEST_F(RateioItem, ThirdColumnIsTheAccountWithTheUnifiedChart) {
  for (int unificado : {0, 1}) {
    SCOPED_TRACE(unificado);
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET plano_contas_unificado = %1")
                             .arg(unificado)));
    QString titulo;
    edita([&](TF_NotasEntradaDetalheItem& w) {
      ASSERT_EQ(w.DBGrid1->columns().size(), 5);
      titulo = w.DBGrid1->columns().at(2).caption;
    });
    EXPECT_EQ(titulo, unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
  }
}

// "Adiciona" opens the line editor on a new line that is stored with the next key and the
// item's material, warehouse and invoice; "Exclui" removes it after the question.
TEST_F(RateioItem, LineAddedAndDeletedThroughTheCommands) {
  edita([&](TF_NotasEntradaDetalheItem& w) {
    EXPECT_FALSE(w.b_modify_obj_custo_empenho->isEnabled());
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { w.b_novo_obj_custo_empenhoClick(); },
        [&](QDialog&) {
          data::Query& q = *w.Q_Objeto_Custo_Empenho;
          q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(3101);
          q.fieldByName(QStringLiteral("VALOR")).setValue(123.45);
          w.linhaRateio->B_GravaClick();
        });
    EXPECT_TRUE(abriu);
    EXPECT_EQ(linhas31(), 1);
    EXPECT_EQ(w.Q_Objeto_Custo_Empenho->recordCount(), 1);
    EXPECT_TRUE(w.b_modify_obj_custo_empenho->isEnabled());
    EXPECT_EQ(w.Q_Total_Custo->fieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).asFloat(), 123.45);
    dialogs.answer(MsgResult::Yes);
    w.b_exclui_obj_custo_empenhoClick();
    EXPECT_EQ(linhas31(), 0);
    EXPECT_FALSE(w.b_modify_obj_custo_empenho->isEnabled());
  });
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.objeto_custo_item_entrada"
                                      " WHERE id_objeto_custo_item_entrada IS NULL"))
                .toInt(),
            0);
}

// The split totals of an item of 600,00 (freight 10,00, expenses 5,00) on an invoice of
// products 1.000,00 with a discount of 100,00 and a line of 200,00 already split; the
// note discount is left out of a_distribuir once some item carries a discount of its own.
TEST_F(RateioItem, SplitTotalsShareTheInvoiceDiscount) {
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_mat.nota_entrada SET total_produtos = 1000, valor_servico = 0,"
      " descontos = 100 WHERE sequencial_nota_entrada = 3;"
      "UPDATE zorva_mat.item_entrada SET valor_desconto_item = 0 WHERE sequencial_nota_entrada = 3;"
      "UPDATE zorva_mat.item_entrada SET valor_total = 600, valor_mercadoria = 600,"
      " valor_frete = 10, despesas_acessorias = 5 WHERE sequencial_item_entrada = 31")));
  linha(200);
  const auto totais = [&](double desconto) {
    return db->scalar(
        QStringLiteral("SELECT concat_ws(' ', valor_distribuido, a_distribuir_, valor_total,"
                       " valor_mercadoria, a_distribuir, round(vlr_aux, 2))"
                       "  FROM pkg_objeto_custo_item.total_custo(%1, 114, 3)")
            .arg(desconto));
  };
  EXPECT_EQ(totais(0), QStringLiteral("200.00 355.00 605.00 600.00 355.00 545.00"));
  EXPECT_EQ(totais(1), QStringLiteral("200.00 355.00 605.00 600.00 415.00 545.00"));
}

}  // namespace
