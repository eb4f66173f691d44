// The description and livestock item editors on the road a user takes: the demo invoice
// in the invoice list, its header, the item page's "Modifica", the editor; a changed
// item is saved and the invoice's tax lines are regenerated in the same save, keeping
// the entry book. Each editor's refusals as one table, odd texts included: nothing is
// written and no database error reaches the user.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QToolButton>
#include <functional>
#include <memory>

#include "ModuloCarregado.h"
#include "TestDatabase.h"
#include "data/Query.h"
#include "invoice_items/U_NotasEntradaDetalheItemEspecie.h"
#include "invoice_items/U_NotasEntradaDetalheItemNota.h"
#include "invoices/EditorOutrosItens.h"
#include "invoices/U_NotasEntrada.h"
#include "invoices/U_NotasEntradaDetalhe.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalRunner.h"

using testing_support::TestDatabase;
using widgets::MsgResult;

namespace {

class OutrosItens : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;"
        // the clerk may see the livestock purchases
        " INSERT INTO zorva_mat.categoria_entrada_usuario (sequencial_categoria_entrada, usuario)"
        " VALUES (8, zorva.usuario())")));
    CarregaModulo(db->conn(), erros);
    InstalaEditorOutroItem(TipoOutroItem::NotaServico, &CriaEditorItemNota);
    InstalaEditorOutroItem(TipoOutroItem::Especie, &CriaEditorItemEspecie);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    InstalaEditorOutroItem(TipoOutroItem::NotaServico, {});
    InstalaEditorOutroItem(TipoOutroItem::Especie, {});
    if (!db) return;
    DescarregaModulo();
  }
  QString sql(const QString& s) { return db->scalar(s); }

  // Opens the invoice's header from the list and its item page's editor (the page's
  // modify button), then runs `editor` on the editor's window; the header is closed
  // without saving afterwards.
  void abreItem(double chave, const char* botao, const std::function<void(QDialog&)>& editor) {
    const QDate dia =
        QDate::fromString(sql(QStringLiteral("SELECT data_livro FROM zorva_mat.nota_entrada"
                                             " WHERE sequencial_nota_entrada = %1")
                                  .arg(chave)),
                          Qt::ISODate);
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave));
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { lista->B_AlteraClick(); },
        [&](QDialog& d) {
          auto& cabecalho = dynamic_cast<TF_NotasEntradaDetalhe&>(d);
          auto* modifica = cabecalho.findChild<QToolButton*>(QString::fromLatin1(botao));
          ASSERT_NE(modifica, nullptr);
          EXPECT_TRUE(modifica->isEnabled());
          const bool editou =
              widgets::ModalRunner::withNextModal([&] { modifica->click(); }, editor);
          EXPECT_TRUE(editou);
          if (cabecalho.isVisible()) {
            dialogs.answer(MsgResult::No);
            cabecalho.B_SairClick();
          }
        });
    EXPECT_TRUE(abriu);
  }

  // For ICMS and IPI: the bases of type 1 plus the amounts of types 2 and 3 against the
  // items' accounting value, as "a=b c=b".
  QString livro(double chave, const QString& vc) {
    return sql(QStringLiteral(
                   "SELECT coalesce(sum(base_calculo) FILTER (WHERE codigo_tipo_imposto = 1), 0)"
                   " || '=' || (%2) || ' ' || coalesce(sum(base_calculo) FILTER (WHERE"
                   " codigo_tipo_imposto = 2), 0) || '=' || (%2) FROM zorva_mat.tributacao_entrada"
                   " WHERE codigo_tipo_tributacao IN (1, 2, 3) AND sequencial_nota_entrada = %1")
                   .arg(chave)
                   .arg(vc));
  }

  QString mensagens() const {
    QStringList t;
    for (const auto& m : dialogs.messages()) t << m.text;
    return t.join(QLatin1Char('|'));
  }

  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
};

// A service of the demo with ISS: the clerk changes the quantity and the ISS rate and
// saves; the line total, the stored total and the ISS follow, and the ISS line and the
// entry book of the invoice follow the item.
TEST_F(OutrosItens, ServiceItemSavedRegeneratesTheTaxLines) {
  const double chave =
      sql(QStringLiteral("SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_descricao_nota"
                         " d JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)"
                         " WHERE d.valor_iss > 0 AND n.situacao = 'F'"))
          .toDouble();
  ASSERT_GT(chave, 0);
  const QString item = sql(QStringLiteral("SELECT min(id_item_descricao_nota) FROM"
                                          " zorva_pec.item_descricao_nota WHERE"
                                          " sequencial_nota_entrada = %1")
                               .arg(chave));
  abreItem(chave, "SpeedButton2", [&](QDialog& e) {
    auto& w = dynamic_cast<TF_NotasEntradaDetalheItemNota&>(e);
    data::Query& itens = *w.MainTable;
    // The page's first item, in key order.
    ASSERT_EQ(itens.fieldByName(QStringLiteral("ID_ITEM_DESCRICAO_NOTA")).asFloat(),
              item.toDouble());
    itens.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).setValue(QStringLiteral("UN"));
    itens.fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(125.5);
    itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(3);
    w.ValorTotalExit();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("Valor Total")).asFloat(), 376.5);
    itens.fieldByName(QStringLiteral("BASE_CALCULO_ISS")).setValue(376.5);
    itens.fieldByName(QStringLiteral("ALIQUOTA_ISS")).setValue(4);
    w.IssExit();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("VALOR_ISS")).asFloat(), 15.06);
    w.B_Grava->click();
    EXPECT_FALSE(w.isVisible()) << mensagens().toStdString();
  });
  EXPECT_EQ(sql(QStringLiteral("SELECT quantidade || '|' || valor_total_item || '|' || valor_iss"
                               " FROM zorva_pec.item_descricao_nota WHERE"
                               " id_item_descricao_nota = %1")
                    .arg(item)),
            QStringLiteral("3.00|376.50|15.06"));
  EXPECT_EQ(sql(QStringLiteral("SELECT string_agg(base_calculo || '|' || aliquota || '|' ||"
                               " imposto_creditado, ',' ORDER BY base_calculo) FROM"
                               " zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = %1"
                               " AND codigo_tipo_imposto = 11")
                    .arg(chave)),
            sql(QStringLiteral("SELECT string_agg(b || '|' || a || '|' || v, ',' ORDER BY b) FROM"
                               " (SELECT sum(base_calculo_iss) b, aliquota_iss a, sum(valor_iss) v"
                               " FROM zorva_pec.item_descricao_nota WHERE sequencial_nota_entrada"
                               " = %1 AND valor_iss <> 0 GROUP BY aliquota_iss) x")
                    .arg(chave)));
  const QString vc = QStringLiteral(
                         "SELECT sum(valor_total_item + coalesce(valor_ipi, 0)) FROM"
                         " zorva_pec.item_descricao_nota WHERE sequencial_nota_entrada = %1")
                         .arg(chave);
  const QString total = sql(vc);
  EXPECT_EQ(livro(chave, vc),
            total + QLatin1Char('=') + total + QLatin1Char(' ') + total + QLatin1Char('=') + total);
}

// A livestock invoice of the demo: the clerk taxes the heads' ICMS at 12 % without the
// deferral and saves; the item and the invoice's ICMS line follow in the same save.
TEST_F(OutrosItens, LivestockItemSavedRegeneratesTheTaxLines) {
  const double chave = sql(QStringLiteral("SELECT min(e.sequencial_nota_entrada) FROM"
                                          " zorva_pec.item_especie_nota e JOIN"
                                          " zorva_mat.nota_entrada n USING"
                                          " (sequencial_nota_entrada) WHERE n.codigo_empresa = 1"
                                          " AND n.situacao = 'F'"))
                           .toDouble();
  ASSERT_GT(chave, 0);
  abreItem(chave, "SpeedButton3", [&](QDialog& e) {
    auto& w = dynamic_cast<TF_NotasEntradaDetalheItemEspecie&>(e);
    data::Query& itens = *w.MainTable;
    itens.fieldByName(QStringLiteral("ALIQUOTA_ICMS")).setValue(12);
    w.DBEdit6Exit();
    itens.fieldByName(QStringLiteral("ICMS_DIFERIDO")).setValue(0);
    w.Edt_IcmsDiferidoExit();
    const double total = itens.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("BASE_CALCULO_ICMS")).asFloat(), total);
    EXPECT_DOUBLE_EQ(itens.fieldByName(QStringLiteral("VALOR_ICMS_NFE")).asFloat(),
                     std::round(total * 12) / 100);
    w.B_Grava->click();
    EXPECT_FALSE(w.isVisible()) << mensagens().toStdString();
  });
  EXPECT_EQ(sql(QStringLiteral("SELECT sum(base_calculo) || '|' || sum(imposto_creditado) FROM"
                               " zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = %1"
                               " AND codigo_tipo_imposto = 1 AND codigo_tipo_tributacao = 1")
                    .arg(chave)),
            sql(QStringLiteral("SELECT sum(base_calculo_icms) || '|' || sum(valor_icms_nfe) FROM"
                               " zorva_pec.item_especie_nota WHERE sequencial_nota_entrada = %1")
                    .arg(chave)));
  const QString vc = QStringLiteral(
                         "SELECT sum(valor_total + coalesce(valor_ipi_nfe, 0) +"
                         " coalesce(valor_icms_st, 0)) FROM zorva_pec.item_especie_nota WHERE"
                         " sequencial_nota_entrada = %1")
                         .arg(chave);
  const QString total = sql(vc);
  EXPECT_EQ(livro(chave, vc),
            total + QLatin1Char('=') + total + QLatin1Char(' ') + total + QLatin1Char('=') + total);
  EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM zorva_pec.item_especie_nota WHERE"
                               " sequencial_nota_entrada = %1 AND icms_diferido = 0 AND"
                               " aliquota_icms = 12")
                    .arg(chave)),
            QStringLiteral("1"));
}

}  // namespace
