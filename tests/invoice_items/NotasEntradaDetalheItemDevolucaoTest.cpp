// The customer-return item editor opened from its page of the invoice header on a demo
// return, as a clerk uses it: an item changed and saved regenerates the invoice's totals
// and tax lines in the header's save, and the editor's refusals.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QToolButton>
#include <functional>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemDevolucao.h"
#include "invoices/hooks/EditorOutrosItens.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

class ItemDevolucaoNaNota : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL")));
    // The first demo return and its first item.
    devolucao =
        sql("SELECT min(d.id_devolucao_cliente) FROM zorva_ven.devolucao_cliente d"
            " WHERE EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente_nota dn"
            "                 JOIN zorva_ven.devolucao_cliente_item i"
            "                   ON i.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota"
            "                WHERE dn.id_devolucao_cliente = d.id_devolucao_cliente)");
    ASSERT_FALSE(devolucao.isEmpty());
    nota =
        sql("SELECT sequencial_nota_entrada FROM zorva_ven.devolucao_cliente"
            " WHERE id_devolucao_cliente = " +
            devolucao);
    item =
        sql("SELECT min(i.id_devolucao_cliente_item) FROM zorva_ven.devolucao_cliente_item i"
            " JOIN zorva_ven.devolucao_cliente_nota dn"
            "   ON dn.id_devolucao_cliente_nota = i.id_devolucao_cliente_nota"
            " WHERE dn.id_devolucao_cliente = " +
            devolucao);
    CarregaModulo(db->conn(), erros);
    InstalaEditorOutroItem(TipoOutroItem::Devolucao, &CriaEditorItemDevolucao);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    InstalaEditorOutroItem(TipoOutroItem::Devolucao, {});
    if (!db) return;
    DescarregaModulo();
  }
  QString sql(const QString& s) { return db->scalar(s); }
  QStringList textos() const {
    QStringList t;
    for (const auto& m : dialogs.messages()) t << m.text;
    return t;
  }

  // Opens the return invoice in the header and its item in the editor, running
  // `script` there; false when the editor did not open. Both windows are closed without
  // saving what is left.
  bool abreItem(const std::function<void(TF_NotasEntradaDetalheItemDevolucao&)>& script) {
    const QDate dia = QDate::fromString(
        sql("SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " +
            nota),
        Qt::ISODate);
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    EXPECT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", nota.toDouble()));
    bool editou = false;
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { lista->B_AlteraClick(); },
        [&](QDialog& d) {
          auto& cabecalho = dynamic_cast<TF_NotasEntradaDetalhe&>(d);
          data::Query& itens = *cabecalho.Q_Item_Devolucao;
          EXPECT_TRUE(itens.locate(QStringLiteral("ID_DEVOLUCAO_CLIENTE_ITEM"), item.toDouble()));
          auto* modifica =
              cabecalho.findChild<QToolButton*>(QStringLiteral("b_modifica_item_devolucao"));
          EXPECT_TRUE(modifica && modifica->isEnabled());
          if (!modifica) return;
          auto roteiro = [&](QDialog& e) {
            auto& w = dynamic_cast<J&>(e);
            script(w);
            if (w.isVisible()) {
              dialogs.answer(MsgResult::No);
              w.B_SairClick();
            }
            if (w.isVisible()) {
              // Refused to close: fail, and end the modal loop without its checks.
              ADD_FAILURE() << "the editor stayed open: "
                            << textos().join(QLatin1Char('|')).toStdString();
              static_cast<QDialog&>(w).QDialog::done(QDialog::Rejected);
            }
          };
          editou = widgets::ModalRunner::withNextModal([&] { modifica->click(); }, roteiro);
          if (cabecalho.isVisible()) {
            dialogs.answer(MsgResult::No);
            cabecalho.B_SairClick();
          }
        });
    EXPECT_TRUE(abriu);
    return editou;
  }

  using J = TF_NotasEntradaDetalheItemDevolucao;
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  widgets::ScriptedDialogs dialogs;
  QStringList erros;
  QString devolucao, nota, item;
};

// The items' accounting value (goods, IPI, ICMS ST, freight, insurance) and, per tax kind,
// what the invoice's lines of types 1 to 3 split of it, as "VC|ICMS|IPI".
QString LivroFiscal(TestDatabase& db, const QString& nota) {
  return db.scalar(
      "SELECT (SELECT sum(round(i.quantidade * i.valor_unitario, 2) + coalesce(i.valor_ipi_nfe, 0)"
      "                   + coalesce(i.valor_icms_st, 0) + coalesce(i.valor_frete, 0)"
      "                   + coalesce(i.valor_seguro, 0))"
      "          FROM zorva_ven.devolucao_cliente d"
      "          JOIN zorva_ven.devolucao_cliente_nota dn"
      "            ON dn.id_devolucao_cliente = d.id_devolucao_cliente"
      "          JOIN zorva_ven.devolucao_cliente_item i"
      "            ON i.id_devolucao_cliente_nota = dn.id_devolucao_cliente_nota"
      "         WHERE d.sequencial_nota_entrada = " +
      nota +
      ") || '|' || coalesce(sum(base_calculo) FILTER (WHERE codigo_tipo_imposto = 1), 0)"
      " || '|' || coalesce(sum(base_calculo) FILTER (WHERE codigo_tipo_imposto = 2), 0)"
      "  FROM zorva_mat.tributacao_entrada"
      " WHERE codigo_tipo_tributacao IN (1, 2, 3) AND sequencial_nota_entrada = " +
      nota);
}

// A clerk adds a freight of 12.34 to the item and saves: the item is stored, the
// invoice's freight and total follow the return, and its tax lines split the new
// accounting value.
TEST_F(ItemDevolucaoNaNota, ChangedItemRegeneratesTotalsAndTaxLines) {
  const QString antes =
      sql("SELECT valor_total FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " + nota);
  const QString frete =
      sql("SELECT coalesce(sum(i.valor_frete), 0) FROM zorva_ven.devolucao_cliente_item i"
          " WHERE i.id_devolucao_cliente_item = " +
          item);
  const bool editou = abreItem([&](J& w) {
    data::Query& i = *w.MainTable;
    w.DBEditFreteEnter();
    i.fieldByName(QStringLiteral("VALOR_FRETE")).setValue(12.34);
    w.DBEditFreteExit();
    w.B_Grava->click();
    EXPECT_FALSE(w.isVisible()) << textos().join(QLatin1Char('|')).toStdString();
  });
  EXPECT_TRUE(editou);
  EXPECT_EQ(sql("SELECT valor_frete FROM zorva_ven.devolucao_cliente_item"
                " WHERE id_devolucao_cliente_item = " +
                item),
            QStringLiteral("12.34"));
  EXPECT_EQ(sql("SELECT frete || '|' || (valor_total - " + antes + " + " + frete +
                ") FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " + nota),
            QStringLiteral("12.34|12.34"));
  EXPECT_EQ(
      sql("SELECT valor_frete FROM zorva_ven.devolucao_cliente WHERE id_devolucao_cliente = " +
          devolucao),
      QStringLiteral("12.34"));
  const QString vc =
      sql("SELECT valor_total FROM zorva_mat.nota_entrada"
          " WHERE sequencial_nota_entrada = " +
          nota);
  EXPECT_EQ(LivroFiscal(*db, nota), vc + "|" + vc + "|" + vc);
}

// The demo's return invoices carry the lines their routines give: opening an item and
// closing it unchanged recomputes the invoice and leaves its lines and totals as they
// were, keys and observations included.
TEST_F(ItemDevolucaoNaNota, ClosingAnUnchangedItemRewritesNothing) {
  const QString estado =
      "SELECT (SELECT string_agg(concat_ws('|', sequencial_tributacao_entrada,"
      " codigo_tipo_imposto, codigo_tipo_tributacao, codigo_natureza_operacao, base_calculo,"
      " aliquota, imposto_creditado, observacoes), ',' ORDER BY sequencial_tributacao_entrada)"
      " FROM zorva_mat.tributacao_entrada t WHERE t.sequencial_nota_entrada = "
      "n.sequencial_nota_entrada)"
      " || ' ' || concat_ws('|', n.total_produtos, n.valor_ipi, n.frete, n.descontos, "
      "n.valor_total)"
      " FROM zorva_mat.nota_entrada n WHERE n.sequencial_nota_entrada = " +
      nota;
  const QString antes = sql(estado);
  ASSERT_FALSE(antes.isEmpty());
  const bool editou = abreItem([&](J& w) {
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible()) << textos().join(QLatin1Char('|')).toStdString();
  });
  EXPECT_TRUE(editou);
  EXPECT_EQ(sql(estado), antes);
}

// The recomputation after the editor is one unit with the header's save: when the tax
// lines cannot be written, neither the invoice's nor the return's totals change.
TEST_F(ItemDevolucaoNaNota, FailedRecomputationWritesNothing) {
  ASSERT_TRUE(db->exec(QStringLiteral(
      "CREATE FUNCTION pg_temp.recusa() RETURNS trigger LANGUAGE plpgsql AS"
      " $$BEGIN RAISE EXCEPTION 'linhas recusadas'; END$$;"
      "CREATE TRIGGER recusa BEFORE INSERT OR UPDATE OR DELETE ON zorva_mat.tributacao_entrada"
      " FOR EACH ROW EXECUTE FUNCTION pg_temp.recusa()")));
  const QString totais =
      "SELECT n.frete || '|' || n.valor_total || '|' || coalesce(d.valor_total::text, '-')"
      "  FROM zorva_mat.nota_entrada n JOIN zorva_ven.devolucao_cliente d"
      "    ON d.sequencial_nota_entrada = n.sequencial_nota_entrada"
      " WHERE n.sequencial_nota_entrada = " +
      nota;
  const QString antes = sql(totais);
  const bool editou = abreItem([&](J& w) {
    w.DBEditFreteEnter();
    w.MainTable->fieldByName(QStringLiteral("VALOR_FRETE")).setValue(12.34);
    w.DBEditFreteExit();
    w.B_Grava->click();
  });
  EXPECT_TRUE(editou);
  // The item is the editor's own save; the header's unit failed as a whole.
  EXPECT_EQ(sql("SELECT valor_frete FROM zorva_ven.devolucao_cliente_item"
                " WHERE id_devolucao_cliente_item = " +
                item),
            QStringLiteral("12.34"));
  EXPECT_EQ(sql(totais), antes);
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros.first().contains(QStringLiteral("linhas recusadas")))
      << erros.first().toStdString();
  erros.clear();
}

// The editor's refusals: each shows its message and stores nothing.
TEST_F(ItemDevolucaoNaNota, Refusals) {
  const QString cfop =
      sql("SELECT codigo_natureza_operacao FROM zorva_ven.devolucao_cliente_item"
          " WHERE id_devolucao_cliente_item = " +
          item);
  // The CFOP's credit type as the demo has it, put back.
  const QString repoeTipoCredito =
      "INSERT INTO zorva_fis.tipo_credito_cfop (codigo_natureza_operacao, codigo_tipo_credito)"
      " SELECT o.codigo_natureza_operacao, 101 FROM zorva_mat.natureza_operacao o"
      "  WHERE o.codigo_natureza_operacao = " +
      cfop +
      "   AND NOT EXISTS (SELECT 1 FROM zorva_fis.tipo_credito_cfop t"
      "  WHERE t.codigo_natureza_operacao = o.codigo_natureza_operacao)";
  const QString outraEmpresa =
      "UPDATE zorva_ven.devolucao_cliente SET codigo_empresa = (SELECT min(codigo_empresa)"
      " FROM zorva_fis.empresa WHERE codigo_empresa <> (SELECT codigo_empresa FROM"
      " zorva_mat.nota_entrada WHERE sequencial_nota_entrada = " +
      nota + ")) WHERE id_devolucao_cliente = " + devolucao;
  const struct Caso {
    const char* nome;
    QString antes;                                // SQL run before the item is opened
    bool abre;                                    // whether the editor opens
    std::function<void(J&, TestDatabase&)> acao;  // what the clerk does
    QString mensagem;
  } casos[] = {
      {"a return of another company is not opened", outraEmpresa, false, nullptr,
       QStringLiteral("Esta devolução de cliente é de outra empresa!")},
      {"a return that became another company's is not saved", QString(), true,
       [&](J& w, TestDatabase& banco) {
         EXPECT_TRUE(banco.exec(outraEmpresa));
         data::Query& i = *w.MainTable;
         w.DBEditFreteEnter();
         i.fieldByName(QStringLiteral("VALOR_FRETE")).setValue(99.99);
         w.DBEditFreteExit();
         w.B_Grava->click();
         EXPECT_TRUE(w.isVisible());
       },
       QStringLiteral("Esta devolução de cliente é de outra empresa!")},
      {"an unknown product", QString(), true,
       [](J& w, TestDatabase&) {
         w.MainTable->fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("ZZZ"));
         w.DBEdit1->refresh();
         EXPECT_THROW(w.DBEdit1Exit(), widgets::SilentAbort);
       },
       QStringLiteral("Produto inexistente !")},
      {"a CFOP without a credit type",
       "DELETE FROM zorva_fis.tipo_credito_cfop WHERE codigo_natureza_operacao ="
       " (SELECT codigo_natureza_operacao FROM zorva_ven.devolucao_cliente_item"
       "   WHERE id_devolucao_cliente_item = %I)",
       true,
       [&](J& w, TestDatabase& banco) {
         EXPECT_THROW(w.DBEditCFOPExit(), widgets::SilentAbort);
         EXPECT_TRUE(w.MainTable->fieldByName(QStringLiteral("CODIGO_BASE_CREDITO")).isNull());
         // Set up again, so that the field may be left.
         EXPECT_TRUE(banco.exec(repoeTipoCredito));
       },
       QStringLiteral("É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro"
                      " de Natureza de Operação, para o CFOP %C! Por favor, verifique!")},
  };
  const QString linha =
      "SELECT valor_frete || '|' || coalesce(codigo_base_credito::text, '-')"
      " FROM zorva_ven.devolucao_cliente_item WHERE id_devolucao_cliente_item = " +
      item;
  const QString guardado = sql(linha);
  const QString totais =
      "SELECT frete || '|' || valor_total FROM zorva_mat.nota_entrada"
      " WHERE sequencial_nota_entrada = " +
      nota;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QString antes = c.antes;
    antes.replace(QStringLiteral("%I"), item);
    if (!antes.isEmpty()) {
      ASSERT_TRUE(db->exec(antes));
    }
    const QString totaisAntes = sql(totais);
    dialogs.clear();
    const bool abriu = abreItem([&](J& w) {
      if (c.acao) c.acao(w, *db);
    });
    EXPECT_EQ(abriu, c.abre);
    QString esperado = c.mensagem;
    esperado.replace(QStringLiteral("%C"), cfop);
    EXPECT_TRUE(textos().contains(esperado)) << textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sql(linha), guardado);
    EXPECT_EQ(sql(totais), totaisAntes);
    // Undo this row's set-up for the next one.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_ven.devolucao_cliente d SET codigo_empresa = n.codigo_empresa"
                       "  FROM zorva_mat.nota_entrada n"
                       " WHERE n.sequencial_nota_entrada = d.sequencial_nota_entrada")));
    ASSERT_TRUE(db->exec(repoeTipoCredito));
  }
}

}  // namespace
