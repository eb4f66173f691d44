#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "TestDatabase.h"
#include "data/Query.h"
#include "data/Session.h"
#include "frame/Application.h"
#include "frame/C_DetailGrid2.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoices/EditorItemEstoque.h"
#include "invoices/NotasEntradaItens.h"
#include "invoices/U_NotasEntrada.h"
#include "invoices/U_NotasEntradaDetalhe.h"
#include "invoices/VistaMemoria.h"
#include "widgets/DataSource.h"
#include "widgets/DbControls.h"
#include "widgets/DbGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/ModalRunner.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// A record of the tax-line generations that committed, with the header's observation
// as the generation saw it; a row in falha_geracao makes the generation fail.
const char* kConfiguracao = R"SQL(
UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;
CREATE TABLE public.geracoes (sequencial numeric, observacoes text);
CREATE TABLE public.falha_geracao (x int);
CREATE OR REPLACE FUNCTION pkg_tributacao_entrada.gera_tributacao_item(p_sequencial_nota numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO public.geracoes
    SELECT p_sequencial_nota, n.observacoes FROM zorva_mat.nota_entrada n
     WHERE n.sequencial_nota_entrada = p_sequencial_nota;
  IF EXISTS (SELECT 1 FROM public.falha_geracao) THEN
    RAISE EXCEPTION 'Falha na geração dos impostos';
  END IF;
END $$;
)SQL";

// The stock-item editor as the header sees it: a record editor with the controls the
// header's steps name, bound to the header's stock items where they show a column.
class EditorFalso : public EditorItemEstoque {
 public:
  explicit EditorFalso(TF_NotasEntradaDetalhe& cabecalho) : janela_(new TF_DetailGrid2) {
    janela_->setObjectName(QStringLiteral("F_NotasEntradaDetalheItem"));
    QWidget* area = janela_->clientArea();
    auto* l = new QVBoxLayout(area);
    const struct {
      const char* nome;
      const char* campo;
    } edits[] = {
        {"DBEdit11", "CODIGO_ALMOXARIFADO"},
        {"DBEdit18", "ICMS"},
        {"DBEdit5", "VALOR_ICMS_NFE"},
        {"DBEdit21", "IPI"},
        {"DBEdit48", "VALOR_IPI_NFE"},
        {"DBEdit53", "ALIQUOTA_PERCENTUAL_PIS"},
        {"DBEdit56", "VALOR_PIS_NFE"},
        {"DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS"},
        {"DBEdit57", "VALOR_COFINS_NFE"},
        {"DBEdit20", "REDUCAO_ICMS"},
        {"DBEdit37", "ALIQUOTA_ICMS_INTERNO"},
        {"edtNotaRemessa", "NOTA_REMESSA"},
        {"DbEdtBaseAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST"},
        {"DbEdtAliquotaAproveitamentoICMSST", "ALIQUOTA_ICMS_ST"},
        {"DbEdtValorAproveitamentoICMSST", "VALOR_ICMS_ST"},
        {"DBLCBFormatoICMSST", "FORMATO_ICMS_ST_RETIDO"},
    };
    for (const auto& e : edits) {
      auto* w = new widgets::DbEdit(area);
      w->setObjectName(QString::fromLatin1(e.nome));
      w->bind(cabecalho.DS_Item_Entrada, QString::fromLatin1(e.campo));
      l->addWidget(w);
    }
    for (const char* nome : {"DBText14", "DBText15"}) {
      auto* t = new widgets::DbText(area);
      t->setObjectName(QString::fromLatin1(nome));
      l->addWidget(t);
    }
    for (const char* nome : {"b_almoxarifado", "b_fornecedor"}) {
      auto* b = new QToolButton(area);
      b->setObjectName(QString::fromLatin1(nome));
      l->addWidget(b);
    }
    janela_->findChild<QWidget*>(QStringLiteral("DBEdit11"))->setEnabled(false);
    janela_->findChild<QWidget*>(QStringLiteral("b_almoxarifado"))->setEnabled(false);
  }

  TF_DetailGrid2& janela() override { return *janela_; }
  void configurarDief(const QString& operacao, const QString& local, double valor) override {
    dief << QStringLiteral("%1|%2|%3").arg(operacao, local).arg(valor);
  }
  double totalLoteItem() override { return totalLote; }
  bool aplicacaoDireta() const override { return aplicacao; }
  void mostraFormatoICMSST() override {
    ++paginaIcmsSt;
    janela_->findChild<QWidget*>(QStringLiteral("DBLCBFormatoICMSST"))->setFocus();
  }
  void mostraCodigoMaterialFornecedor(const QString& codigo) override { codigoFornecedor = codigo; }

  QStringList dief;
  double totalLote = 0;
  bool aplicacao = false;
  int paginaIcmsSt = 0;
  QString codigoFornecedor;

 private:
  std::unique_ptr<TF_DetailGrid2> janela_;
};

class NotasEntradaItens : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kConfiguracao)));
    frame::Load();
    PGconn* c = db->conn();
    PQclear(PQexec(c, "SELECT zorva.set_nls_parameters()"));
    PQclear(PQexec(c, "SELECT pkg_zorva.set_empresa(1)"));
    frame::DBSync(c);
    frame::ApplicationObject::setExceptionHandler(
        [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    InstalaEditorItemEstoque([this](TF_NotasEntradaDetalhe& cabecalho) {
      auto e = std::make_unique<EditorFalso>(cabecalho);
      editor = e.get();
      return e;
    });
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    InstalaEditorItemEstoque({});
    if (!db) return;
    frame::LibExit();
    frame::Unload();
  }

  // The demo purchase of company 1 with the most stock items that have an NF-e item.
  double notaComItens() {
    const QString chave = db->scalar(
        "SELECT n.sequencial_nota_entrada FROM zorva_mat.nota_entrada n"
        "  JOIN zorva_mat.item_entrada i ON i.sequencial_nota_entrada = n.sequencial_nota_entrada"
        " WHERE n.codigo_empresa = 1 AND n.origem = 'M' AND n.situacao = 'F'"
        "   AND i.id_item_nota IS NOT NULL"
        " GROUP BY n.sequencial_nota_entrada ORDER BY count(*) DESC, 1 LIMIT 1");
    EXPECT_FALSE(chave.isEmpty());
    return chave.toDouble();
  }
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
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
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { lista->B_AlteraClick(); },
                                            [&](QDialog& d) {
                                              auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
                                              ASSERT_NE(w, nullptr);
                                              script(*w);
                                            });
    EXPECT_TRUE(abriu);
  }
  // Opens the current stock item in its editor through the page's button.
  void editaItem(TF_NotasEntradaDetalhe& w, const std::function<void(TF_DetailGrid2&)>& script) {
    auto* botao = w.findChild<QToolButton*>(QStringLiteral("b_modifica_item"));
    ASSERT_NE(botao, nullptr);
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { botao->click(); }, [&](QDialog& d) { script(static_cast<TF_DetailGrid2&>(d)); });
    EXPECT_TRUE(abriu);
  }
  static void fechaSemGravar(TF_DetailGrid2& janela, widgets::ScriptedDialogs& dialogs) {
    dialogs.answer(MsgResult::No);
    janela.B_Sair->click();
  }
  QString item(double sequencial, const char* expressao) {
    return db->scalar(QStringLiteral("SELECT %1 FROM zorva_mat.item_entrada i"
                                     " WHERE i.sequencial_item_entrada = %2")
                          .arg(QString::fromLatin1(expressao))
                          .arg(sequencial));
  }
  QString nota(double chave, const char* expressao) {
    return db->scalar(
        QStringLiteral("SELECT %1 FROM zorva_mat.nota_entrada n WHERE sequencial_nota_entrada = %2")
            .arg(QString::fromLatin1(expressao))
            .arg(chave));
  }
  data::Field& campoNota(const char* nome) {
    return lista->Q_Nota_Entrada->fieldByName(QString::fromLatin1(nome));
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  EditorFalso* editor = nullptr;
  QStringList erros;
};

// The stock-item page: its grid on the list, its button enabled by rows, the editor
// opened with the warehouse free and the material fixed, the supplier's code of the
// current row in the editor; entering the page moves through the rows.
TEST_F(NotasEntradaItens, StockItemPageListsTheItemsAndOpensTheEditorOnTheCurrentOne) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComItens();
  const int itens = db->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.item_entrada"
                                              " WHERE sequencial_nota_entrada = %1"
                                              "   AND id_item_nota IS NOT NULL")
                                   .arg(chave))
                        .toInt();
  ASSERT_GT(itens, 1);
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada SET codigo_material_fornecedor"
                                      " = 'F-' || sequencial_item_entrada"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    data::Query& q = *w.Q_Item_Entrada;
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), itens);
    auto* grade = w.findChild<widgets::DbGrid*>(QStringLiteral("DBGrid3"));
    EXPECT_EQ(grade->dataSet(), &q);
    EXPECT_EQ(grade->columns().value(9).caption, QStringLiteral("ICMS"));
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("b_modifica_item"))->isEnabled());
    ASSERT_NE(editor, nullptr);
    // Entering the page ends on the first row, whose supplier code the editor shows.
    q.last();
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_EQ(q.recNo(), 1);
    const double primeiro = q.fieldByName("SEQUENCIAL_ITEM_ENTRADA").asFloat();
    EXPECT_EQ(editor->codigoFornecedor, QStringLiteral("F-%1").arg(primeiro));
    EXPECT_EQ(q.fieldByName("CODIGO_MATERIAL_FORNECEDOR").displayText(), editor->codigoFornecedor);
    EXPECT_EQ(q.fieldByName("VALOR_TOTAL").displayFormat(), QStringLiteral("###,###,##0.00"));

    editaItem(w, [&](TF_DetailGrid2& janela) {
      EXPECT_TRUE(janela.findChild<QWidget*>(QStringLiteral("DBEdit11"))->isEnabled());
      EXPECT_TRUE(janela.findChild<QWidget*>(QStringLiteral("b_almoxarifado"))->isEnabled());
      EXPECT_FALSE(janela.findChild<QWidget*>(QStringLiteral("b_fornecedor"))->isEnabled());
      EXPECT_TRUE(q.fieldByName("CODIGO_MATERIAL").readOnly());
      EXPECT_EQ(q.state(), data::DataSetState::Edit);
      EXPECT_EQ(q.fieldByName("SEQUENCIAL_ITEM_ENTRADA").asFloat(), primeiro);
      janela.B_Sair->click();
    });
    EXPECT_EQ(q.state(), data::DataSetState::Browse);
    w.B_Sair->click();
  });
  EXPECT_TRUE(db->scalar("SELECT count(*) FROM public.geracoes").toInt() == 0);
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

// An invoice without stock items leaves the command disabled, and the command then
// does nothing.
TEST_F(NotasEntradaItens, WithoutStockItemsTheModifyCommandIsDisabled) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComItens();
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada SET id_item_nota = NULL"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    EXPECT_TRUE(w.Q_Item_Entrada->active());
    EXPECT_TRUE(w.Q_Item_Entrada->isEmpty());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("b_modifica_item"))->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->isEnabled());
    bool abriu =
        widgets::ModalRunner::withNextModal([&] { w.b_modifica_itemClick(); }, [](QDialog&) {});
    EXPECT_FALSE(abriu);
    w.B_Sair->click();
  });
}

}  // namespace
