#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <functional>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/U_Datamodule_Library.h"
#include "invoice_items/windows/RecalculoTributosItens.h"
#include "invoices/hooks/TributosItensEstoque.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// Demo invoice 14: a purchase of two stock items (goods 23263.40 and 5923.50, freight
// 190.61 spread as 151.93 and 38.68, no discount). Item 141 is ICMS situation "020",
// 7 % with a 33.3333 % reduction and the ICMS credited; item 142 carries ICMS ST.
constexpr double kNota = 14;

const char* kPergunta =
    "Existem tributações que foram alteradas manualmente, devido a essa alteração as "
    "tributações serão reprocessadas e as alterações manuais serão perdidas, deseja continuar?";

// The items' columns that a re-apportioning writes, and the invoice's tax lines.
const char* kItens =
    "SELECT string_agg(concat_ws('/', desconto_nota, valor_frete, base_calculo_icms, "
    "valor_icms_nfe, base_calculo_pis, valor_pis_nfe, base_calculo_ipi, valor_total, "
    "valor_unitario, tributacao_alterada_manual, liberado_valor_icms_nfe), ' '"
    " ORDER BY sequencial_item_entrada) FROM zorva_mat.item_entrada"
    " WHERE sequencial_nota_entrada = 14";
const char* kLinhas =
    "SELECT string_agg(concat_ws('/', codigo_tipo_imposto, codigo_tipo_tributacao, "
    "codigo_natureza_operacao, aliquota, base_calculo, imposto_creditado), ' '"
    " ORDER BY codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, aliquota,"
    " base_calculo) FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = 14";

// The fiscal book rule for ICMS and IPI: the bases of type 1 plus the amounts of types
// 2 and 3 against the items' accounting value, and that value against the invoice's
// total, as "ICMS a=vc IPI b=vc total t".
const char* kLivro = R"SQL(
WITH vc AS (
  SELECT sum(i.valor_mercadoria + coalesce(i.valor_ipi_nfe, i.valor_ipi)
             + coalesce(i.valor_icms_st, 0) + i.valor_frete + i.despesas_acessorias
             - i.desconto_nota) AS vc
    FROM zorva_mat.item_entrada i WHERE i.sequencial_nota_entrada = 14),
l AS (
  SELECT coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 1), 0) AS icms,
         coalesce(sum(t.base_calculo) FILTER (WHERE t.codigo_tipo_imposto = 2), 0) AS ipi
    FROM zorva_mat.tributacao_entrada t
   WHERE t.sequencial_nota_entrada = 14 AND t.codigo_tipo_tributacao IN (1, 2, 3))
SELECT 'ICMS ' || l.icms || '=' || vc.vc || ' IPI ' || l.ipi || '=' || vc.vc
       || ' total ' || n.valor_total
  FROM vc, l, zorva_mat.nota_entrada n WHERE n.sequencial_nota_entrada = 14
)SQL";

class RateioNota : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(
        db->exec("UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, "
                 "data_sistema_custo_ne = NULL"));
    CarregaModulo(db->conn(), erros);
    InstalaRecalculoTributosItens(&RecalculaTributosItens);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    InstalaRecalculoTributosItens({});
    if (!db) return;
    DescarregaModulo();
  }
  QString sql(const char* s) { return db->scalar(QString::fromUtf8(s)); }

  // Item 141's ICMS value typed by hand (released), and the items' manual flag.
  void manual(const char* flag) {
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada SET tributacao_alterada_manual = %1"
                                " WHERE sequencial_nota_entrada = 14;"
                                "UPDATE zorva_mat.item_entrada SET valor_icms_nfe = 999.99,"
                                " liberado_valor_icms_nfe = 1 WHERE sequencial_item_entrada = 141;"
                                "SELECT pkg_tributacao_entrada.gera_tributacao_item(14)")
                     .arg(QString::fromLatin1(flag))));
  }

  // Opens the header editor on the invoice and runs `script` in it.
  void abre(const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    const QDate dia = QDate::fromString(
        sql("SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = 14"),
        Qt::ISODate);
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", kNota));
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { lista->B_AlteraClick(); },
                                            [&](QDialog& d) {
                                              auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
                                              ASSERT_NE(w, nullptr);
                                              script(*w);
                                              widgets::ScriptedDialogs fecha;
                                              fecha.answer(MsgResult::No);
                                              w->B_SairClick();
                                              EXPECT_FALSE(w->isVisible());
                                            });
    EXPECT_TRUE(abriu);
  }
  data::Field& desconto() { return lista->Q_Nota_Entrada->fieldByName("DESCONTOS"); }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
};

// Leaving the discount after a change: without manual taxes the values are spread and
// every item's taxes recomputed at once; with them the question comes first, Yes does
// the same and No restores the discount and changes nothing. A re-apportioning drops
// the value typed by hand (item 141's ICMS goes back to its base × 7 %), regenerates
// the tax lines from the items and keeps the fiscal book rule.
TEST_F(RateioNota, LeavingTheDiscountReprocessesTheItemsTaxes) {
  const struct {
    const char* manual;
    MsgResult resposta;
    bool pergunta, rateia;
  } casos[] = {
      // No first: it changes nothing, and each re-apportioning recomputes everything
      // from the goods and the header again.
      {"1", MsgResult::No, true, false},
      {"0", MsgResult::None, false, true},
      {"1", MsgResult::Yes, true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.manual) + " " + std::to_string(int(c.resposta)));
    ASSERT_TRUE(db->exec(
        "UPDATE zorva_mat.nota_entrada SET descontos = 0 WHERE sequencial_nota_entrada = 14"));
    manual(c.manual);
    const QString itensAntes = sql(kItens), linhasAntes = sql(kLinhas);
    widgets::ScriptedDialogs dialogs;
    if (c.resposta != MsgResult::None) dialogs.answer(c.resposta);
    abre([&](TF_NotasEntradaDetalhe& w) {
      desconto().setAsFloat(100);
      w.DBEdit39->runExit();
      ASSERT_EQ(dialogs.messages().size(), c.pergunta ? 1u : 0u);
      if (c.pergunta) {
        EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(kPergunta));
      }
      EXPECT_DOUBLE_EQ(desconto().asFloat(), c.rateia ? 100 : 0);
      EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
      // What the editor shows is what was stored.
      if (c.rateia) {
        ASSERT_TRUE(w.Q_Item_Entrada->locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), 141.0));
        EXPECT_DOUBLE_EQ(w.Q_Item_Entrada->fieldByName("VALOR_ICMS_NFE").asFloat(), 1089.00);
      }
    });
    EXPECT_EQ(sql("SELECT descontos FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = 14")
                  .toDouble(),
              c.rateia ? 100 : 0);
    if (!c.rateia) {
      EXPECT_EQ(sql(kItens), itensAntes);
      EXPECT_EQ(sql(kLinhas), linhasAntes);
      continue;
    }
    // Discount spread by goods value; item 141: net 23263.40 + its exact shares of the freight and
    // the discount, reduced by 33.3333 %, at 7 %; the manual flags withdrawn.
    EXPECT_EQ(sql("SELECT string_agg(desconto_nota || '/' || tributacao_alterada_manual || '/' ||"
                  " liberado_valor_icms_nfe, ' ' ORDER BY sequencial_item_entrada)"
                  " FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = 14"),
              QStringLiteral("79.70/0/0 20.30/0/0"));
    EXPECT_EQ(sql("SELECT base_calculo_icms || '/' || valor_icms_nfe FROM zorva_mat.item_entrada"
                  " WHERE sequencial_item_entrada = 141"),
              QStringLiteral("15557.09/1089.00"));
    // The credited ICMS line follows the recomputed item.
    EXPECT_EQ(
        sql("SELECT base_calculo || '/' || imposto_creditado FROM zorva_mat.tributacao_entrada"
            " WHERE sequencial_nota_entrada = 14 AND codigo_tipo_imposto = 1"
            " AND codigo_tipo_tributacao = 1"),
        QStringLiteral("15557.09/1089.00"));
    const QString livro = sql(kLivro);
    const QString vc = livro.section(QLatin1Char('='), 1, 1).section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(livro, QStringLiteral("ICMS %1=%1 IPI %1=%1 total %1").arg(vc));
    // Goods 29186.90 + ST + freight 190.61 − discount 100.00.
    EXPECT_EQ(
        vc, QStringLiteral("%1").arg(29186.90 + 190.61 - 100 +
                                         sql("SELECT sum(valor_icms_st) FROM zorva_mat.item_entrada"
                                             " WHERE sequencial_nota_entrada = 14")
                                             .toDouble(),
                                     0, 'f', 2));
  }
}

// The discount just re-apportioned is the baseline: leaving the field again with the
// same value asks nothing and re-apportions nothing, even when an item was changed by
// hand meanwhile; another value asks again.
TEST_F(RateioNota, LeavingTheDiscountAgainWithTheSameValueDoesNothing) {
  manual("0");
  widgets::ScriptedDialogs dialogs;
  abre([&](TF_NotasEntradaDetalhe& w) {
    desconto().setAsFloat(100);
    w.DBEdit39->runExit();
    ASSERT_TRUE(dialogs.messages().isEmpty());
    ASSERT_TRUE(
        db->exec("UPDATE zorva_mat.item_entrada SET tributacao_alterada_manual = 1,"
                 " valor_icms_nfe = 5 WHERE sequencial_item_entrada = 141"));
    w.DBEdit39->runExit();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(sql("SELECT valor_icms_nfe FROM zorva_mat.item_entrada"
                  " WHERE sequencial_item_entrada = 141"),
              QStringLiteral("5.00"));
    dialogs.answer(MsgResult::No);
    desconto().setAsFloat(50);
    w.DBEdit39->runExit();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(kPergunta));
    EXPECT_DOUBLE_EQ(desconto().asFloat(), 100);
  });
}

// A step that fails after the items were recomputed (the tax-line generator) undoes
// the whole re-apportioning: header, items and tax lines stay as stored, no transaction
// is left open, and the row keeps the discount the user typed.
TEST_F(RateioNota, AFailureHalfWayLeavesTheDatabaseAsItWas) {
  manual("0");
  ASSERT_TRUE(
      db->exec("CREATE OR REPLACE FUNCTION pkg_tributacao_entrada.gera_tributacao_item("
               "p_sequencial_nota numeric) RETURNS void LANGUAGE plpgsql AS $$ BEGIN"
               "  DELETE FROM zorva_mat.tributacao_entrada"
               "   WHERE sequencial_nota_entrada = p_sequencial_nota;"
               "  RAISE EXCEPTION 'geração falhou';"
               " END $$"));
  const QString itensAntes = sql(kItens), linhasAntes = sql(kLinhas);
  widgets::ScriptedDialogs dialogs;
  abre([&](TF_NotasEntradaDetalhe& w) {
    desconto().setAsFloat(100);
    try {
      w.DBEdit39->runExit();
      ADD_FAILURE() << "the exit step did not fail";
    } catch (const data::DatabaseError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("geração falhou")))
          << e.what();
    }
    EXPECT_FALSE(lista->Q_Nota_Entrada->session().inTransaction());
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(desconto().asFloat(), 100);
  });
  EXPECT_EQ(sql("SELECT descontos FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = 14"),
            QStringLiteral("0.00"));
  EXPECT_EQ(sql(kItens), itensAntes);
  EXPECT_EQ(sql(kLinhas), linhasAntes);
}

// Under the supplier's court order the highlighted ICMS and the poverty-fund value
// leave the PIS and COFINS bases by the item's own rule when it has one, else by the
// company's: item 142 (net value 5962.18, highlighted ICMS 417.35, poverty fund 10.00)
// takes both out of the PIS base only, whatever the company says.
TEST_F(RateioNota, TheCourtOrderDeductionsFollowTheItemsOwnRule) {
  ASSERT_TRUE(db->exec(
      "UPDATE zorva_mat.fornecedor SET liminar_excluir_icms_base_pis = 1"
      " WHERE codigo_fornecedor = (SELECT codigo_fornecedor FROM zorva_mat.nota_entrada"
      "                             WHERE sequencial_nota_entrada = 14);"
      "UPDATE zorva_fis.empresa SET deduz_icms_pis = 0, deduz_icms_cofins = 1,"
      " deduz_fecp_base_pis = 0, deduz_fecp_base_cofins = 1 WHERE codigo_empresa = 1;"
      "UPDATE zorva_mat.item_entrada SET valor_icms_destacado_nfe = 417.35,"
      " difal_valor_combate_pobreza = 10, deduz_icms_base_pis = 1, deduz_icms_base_cofins = 0,"
      " deduz_fecp_base_pis = 1, deduz_fecp_base_cofins = 0"
      " WHERE sequencial_item_entrada = 142"));
  const struct {
    int excecao;
    const char* bases;
  } casos[] = {{1, "5534.83/5962.18"}, {0, "5962.18/5534.83"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.excecao);
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada"
                                        " SET possui_excecao_base_pis_cofins = %1"
                                        " WHERE sequencial_item_entrada = 142")
                             .arg(c.excecao)));
    RecalculaTributosItens(*DataModule_Library->Database1, kNota, {});
    EXPECT_EQ(sql("SELECT base_calculo_pis || '/' || base_calculo_cofins"
                  " FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = 142"),
              QString::fromLatin1(c.bases));
  }
}

}  // namespace
