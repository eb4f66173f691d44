/*
 * Exercises the stock item editor of entry invoices through its own handlers, against a PostgreSQL
 * test database, and checks what it shows, derives, refuses and stores. One fixture builds the
 * editor over an invoice row and its items and runs a script inside the modal loop, reading
 * results from the shared item dataset. The other goes through the invoice list and the header
 * editor, so that saved values travel into the tax lines. Two plain tests cover rule functions
 * that need neither window nor database. Seeded rows and the order of enter, edit and exit calls
 * decide the outcomes.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoice_items/rules/CodigosFiscaisItem.h"
#include "invoice_items/rules/LayoutItemEstoque.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoices/hooks/EditorItemEstoque.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgIcon;
using widgets::MsgResult;

// Registers the cases rely on, over the demo invoice 3 of company 1 (GO) and its four
// stock items 31 to 34: warehouses, CFOP types and DIEF operations, credit set-ups,
// tax observations, a conversion of material 114 into sacks, a supplier's code and a
// storage remittance of material 114 to the invoice's supplier (entity 137).
const char* kDados = R"SQL(
INSERT INTO zorva_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo)
VALUES (11, 'Almoxarifado Central', 1, 1), (12, 'Almoxarifado Desativado', 1, 0)
ON CONFLICT (codigo_almoxarifado) DO UPDATE SET nome = excluded.nome, ativo = excluded.ativo;
UPDATE zorva_mat.natureza_operacao
   SET tipo_natureza = CASE left(codigo_natureza_operacao::text, 1)
                         WHEN '1' THEN 'DE' WHEN '5' THEN 'DE' WHEN '3' THEN 'EI' ELSE 'FE' END,
       operacao_st_dief = NULL, operacao_st_dief_sem = NULL;
INSERT INTO zorva_mat.natureza_operacao (codigo_natureza_operacao, descricao, operacao, tipo_natureza)
VALUES (3102, 'Compra para comercialização - exterior', 'E', 'EI')
ON CONFLICT (codigo_natureza_operacao) DO UPDATE SET tipo_natureza = 'EI';
UPDATE zorva_mat.natureza_operacao SET operacao_st_dief = 1, operacao_st_dief_sem = 5
 WHERE codigo_natureza_operacao IN (1102, 2102);
DELETE FROM zorva_fis.base_credito_cfop;
DELETE FROM zorva_fis.tipo_credito_cfop;
INSERT INTO zorva_fis.base_credito_pis_cofins (codigo_credito, descricao)
VALUES (1, 'Aquisição de bens para revenda'), (2, 'Aquisição de bens utilizados como insumo')
ON CONFLICT (codigo_credito) DO NOTHING;
INSERT INTO zorva_fis.tipo_credito_pis_cofins (codigo_credito, descricao)
VALUES (101, 'Crédito vinculado à receita tributada no mercado interno')
ON CONFLICT (codigo_credito) DO NOTHING;
INSERT INTO zorva_fis.base_credito_cfop (codigo_base_credito, codigo_natureza_operacao)
VALUES (2, 1102), (1, 1102), (1, 2102), (1, 3102), (1, 2556), (1, 2152);
INSERT INTO zorva_fis.tipo_credito_cfop (codigo_tipo_credito, codigo_natureza_operacao)
VALUES (101, 1102), (101, 2102), (101, 3102), (101, 2556);
DELETE FROM zorva_mat.observacao_imposto;
INSERT INTO zorva_mat.observacao_imposto (sequencial_natureza_operacao, codigo_tipo_imposto, codigo_empresa)
VALUES (1102, 3, NULL), (1102, 4, 2);
UPDATE zorva_mat.item_entrada
   SET codigo_natureza_operacao = 1102, codigo_almoxarifado = 11
 WHERE sequencial_item_entrada = 32;
INSERT INTO zorva_mat.conversao_unidade (codigo_material, unidade_medida_conversao, fator_conversao)
VALUES (114, 'PC', 25) ON CONFLICT DO NOTHING;
INSERT INTO zorva_mat.material_fornecedor (codigo_fornecedor, codigo_material_fornecedor, codigo_material)
VALUES (37, 'FORN-114', 114) ON CONFLICT DO NOTHING;
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material)
VALUES (9114, 'P114', 'Produto do material 114', 114) ON CONFLICT DO NOTHING;
INSERT INTO zorva_ven.categoria_pedido (codigo_categoria_pedido, descricao, remessa_armazenagem)
VALUES (901, 'Remessa para armazenagem', 1), (902, 'Venda', 0) ON CONFLICT DO NOTHING;
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, uf, id_entidade)
SELECT 9037, razao_social, uf, id_entidade FROM zorva_mat.fornecedor WHERE codigo_fornecedor = 37
ON CONFLICT DO NOTHING;
INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, situacao,
                                  codigo_cliente, codigo_categoria_pedido)
VALUES (7001, 1, 555, 'I', 9037, 901), (7002, 1, 556, 'I', 9037, 902), (7003, 1, 557, 'C', 9037, 901);
INSERT INTO zorva_ven.item_saida_produto (sequencial_item_saida, sequencial_nota_saida, sequencial_produto)
VALUES (1, 7001, 9114), (2, 7002, 9114), (3, 7003, 9114);
)SQL";

// The invoice row as the invoice list carries it (the columns the editor reads).
const char* kNota = R"SQL(
SELECT n.*, n.uf_fornecedor AS uf_cliente_fornecedor, 0 AS transferencia,
       COALESCE(f.liminar_excluir_icms_base_pis, 0) AS liminar_excluir_icms_base_pis,
       COALESCE(f.forma_calculo_difal, 'U') AS forma_calculo_difal,
       COALESCE(c.solicitar_boletim_ocorrencia, 0) AS solicitar_boletim_ocorrencia
  FROM zorva_mat.v_nota_entrada n
  JOIN zorva_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada
  LEFT JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = n.codigo_fornecedor
 WHERE n.sequencial_nota_entrada = :sequencial_nota_entrada
)SQL";

// The header's stock items of an invoice, and the columns these cases save.
const char* kItens = R"SQL(
SELECT v.*, COALESCE(v.ncm, inf.ncm) AS ncm_item
  FROM zorva_mat.v_item_entrada v
  JOIN zorva_nfe.item_nota inf ON inf.id_item_nota = v.id_item_nota
 WHERE v.sequencial_nota_entrada = :sequencial_nota_entrada
 ORDER BY v.sequencial_item_entrada
)SQL";
// Statement the cached-update object applies for a changed item. Just the columns named here are
// written, so a case that wants to check another stored column has to add it first. The row is
// found through the old_ key parameter.
const char* kGravaItem = R"SQL(
UPDATE zorva_mat.item_entrada
   SET codigo_natureza_operacao = :codigo_natureza_operacao,
       codigo_situacao_tributaria = :codigo_situacao_tributaria,
       codigo_base_credito = :codigo_base_credito, codigo_tipo_credito = :codigo_tipo_credito,
       operacao_st_dief = :operacao_st_dief, utilizacao = :utilizacao,
       quantidade_und = :quantidade_und, quantidade_conversao = :quantidade_conversao,
       valor_icms_destacado_nfe = :valor_icms_destacado_nfe,
       codigo_material_fornecedor = :codigo_material_fornecedor,
       sequencial_nota_saida = :sequencial_nota_saida
 WHERE sequencial_item_entrada = :old_sequencial_item_entrada
)SQL";

// One split line of item 31 equal to the value it must split, so that closing passes.
#define kRateioItem31                                                                       \
  "INSERT INTO zorva_mat.objeto_custo_item_entrada (sequencial_item_entrada,"               \
  " sequencial_nota_entrada, codigo_material, codigo_almoxarifado, codigo_empenho, valor)"  \
  " SELECT i.sequencial_item_entrada, i.sequencial_nota_entrada, i.codigo_material,"        \
  " i.codigo_almoxarifado, 3101, i.valor_total - CASE WHEN n.descontos > 0 AND"             \
  " n.total_produtos + n.valor_servico > 0 THEN i.desconto_nota ELSE 0 END + i.valor_frete" \
  " + i.despesas_acessorias FROM zorva_mat.item_entrada i JOIN zorva_mat.nota_entrada n"    \
  " USING (sequencial_nota_entrada) WHERE i.sequencial_item_entrada = 31"

// Fixture for the editor on its own. A case calls abreNota to build datasets, context and window
// for one invoice, then edita to show the window on one item and run a script in it. Script and
// window work on the same itens row: the script sets a field through campo, calls a handler and
// reads the derived columns back from that row.
class NotasEntradaDetalheItem : public ::testing::Test {
 protected:
  void SetUp() override {
    // This check can leave SetUp before db exists, which is why TearDown tests db before unloading
    // the module.
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // The seed rows go in before the module is loaded, so the module starts over data that is
    // already complete.
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
    // The module works on this test's own connection and is handed the erros list. TearDown
    // requires that list to be empty, so an error recorded there fails a case even when its own
    // expectations hold.
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    // Pending events run while the window and its datasets still exist, and before erros is
    // examined, so an error they record is still counted against this case.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Dependents go first: the window holds pointers to the data source and the queries, the data
    // source points to itens, and itens points to upd. The module is unloaded after them, while db
    // is still open, since db is destroyed with the fixture.
    janela.reset();
    dsItem.reset();
    itens.reset();
    upd.reset();
    notaRow.reset();
    if (!db) return;
    DescarregaModulo();
  }

  // The editor over invoice `nota`, built as the header builds it.
  void abreNota(double nota) {
    // Table-driven cases call this once per entry, so the previous window and datasets are dropped
    // first, in the same order as in TearDown. Otherwise replacing notaRow would destroy a query
    // the old window's context still points to.
    janela.reset();
    dsItem.reset();
    itens.reset();
    upd.reset();
    notaRow.reset();
    // Both queries and the editor's context use the module's session, so the editor and the
    // datasets it works on share one.
    data::Session& s = *DataModule_Library->Database1;
    notaRow = std::make_unique<data::Query>(s);
    notaRow->setSql(QString::fromUtf8(kNota));
    notaRow->paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(nota);
    notaRow->open();
    // The editor needs a header row to read from. If the invoice is not found, the fatal assertion
    // ends this helper before a window is built.
    ASSERT_FALSE(notaRow->isEmpty());
    itens = std::make_unique<data::Query>(s);
    itens->setSql(QString::fromUtf8(kItens));
    itens->paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(nota);
    upd = std::make_unique<data::UpdateSql>();
    upd->modifySql = QString::fromUtf8(kGravaItem).split(QLatin1Char('\n'));
    // Field changes stay in the dataset until they are applied, and upd then supplies the
    // statement. The write needs its own UPDATE because kItens reads a view joined to another
    // table. Both settings are made before the query is opened.
    itens->setCachedUpdates(true);
    itens->setUpdateObject(upd.get());
    itens->open();
    dsItem = std::make_unique<widgets::DataSource>(itens.get());
    // The context carries raw pointers to objects the fixture owns, so these must outlive janela.
    // Values that differ between cases are passed as functions capturing this: the editor gets
    // regimeEspecial, apontamentoRemessa and pais as they stand at the moment of the call, not as
    // they were when the window was built.
    ContextoItemEstoque c;
    c.db = &s;
    c.Q_Item_Entrada = itens.get();
    c.DS_Item_Entrada = dsItem.get();
    c.Q_Nota_Entrada = notaRow.get();
    c.V_PossuiRegimeEspecial = [this] { return regimeEspecial; };
    c.vnotaTransferenciaICMS = [] { return 0.0; };
    c.vRealizaApontamentoRetornoNotaRemessa = [this] { return apontamentoRemessa; };
    c.FORMA_CALCULO_DIFAL = [] { return QStringLiteral("U"); };
    c.CODIGO_PAIS_EMPRESA = [this] { return pais; };
    janela = std::make_unique<TF_NotasEntradaDetalheItem>(std::move(c));
  }

  // Opens the editor on `item` and runs `script` in it; the editor is then closed
  // without saving unless the script closed it.
  void edita(double item, const std::function<void(TF_NotasEntradaDetalheItem&)>& script) {
    // AlteraRegistro is given the dataset, not a key, so the cursor must already stand on the
    // wanted item. If the item is not among the invoice's rows, the helper ends here and the
    // script does not run.
    ASSERT_TRUE(itens->locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item)) << item;
    auto roteiro = [&](QDialog&) {
      script(*janela);
      if (janela->isVisible()) {
        // The answer is queued before the click because the question comes up, and must be
        // answered, inside that call. Answering No leaves the stored item untouched, which lets a
        // script change fields freely.
        dialogs.answer(MsgResult::No);
        janela->B_SairClick();
      }
      if (janela->isVisible()) {
        // Refused to close: fail, and end the modal loop without its checks.
        ADD_FAILURE() << "the editor stayed open";
        // The qualified name switches off virtual dispatch, so the base class ends the dialog and
        // an override in the editor does not run. Without this the modal loop would go on and the
        // test would hang.
        static_cast<QDialog&>(*janela).QDialog::done(QDialog::Rejected);
      }
    };
    // The result tells whether a modal window came up. It is checked because a window that did not
    // open would leave the script unrun, and the case would pass without having evaluated one
    // expectation of it.
    const bool abriu =
        widgets::ModalRunner::withNextModal([&] { janela->AlteraRegistro(*itens); }, roteiro);
    EXPECT_TRUE(abriu);
  }

  // Gives the field of the row under the cursor, so the same name yields another item's value once
  // edita has located another item. The reference allows both reading and setValue.
  data::Field& campo(const char* nome) { return itens->fieldByName(QString::fromLatin1(nome)); }
  // Asks for the tab's own visibility flag, which holds also for pages that are not in front. A
  // page missing from the widget has index -1 and counts as not visible.
  bool abaVisivel(QTabWidget* abas, QWidget* aba) { return abas->isTabVisible(abas->indexOf(aba)); }
  // Message texts recorded since the last dialogs.clear(), in order. Cases compare the whole list,
  // so an unexpected extra message fails them just as a missing one does.
  QStringList textos() {
    QStringList t;
    for (const auto& m : dialogs.messages()) t << m.text;
    return t;
  }

  // Members are destroyed in reverse order of declaration, so db comes first to outlive the
  // queries and janela comes after the datasets it points to. Keep that order when adding members.
  std::unique_ptr<TestDatabase> db;
  // Records the message boxes and plays back the answers queued with answer(). As a fixture member
  // it is in place before a case opens its window.
  widgets::ScriptedDialogs dialogs;
  QStringList erros;
  std::unique_ptr<data::Query> notaRow, itens;
  std::unique_ptr<data::UpdateSql> upd;
  std::unique_ptr<widgets::DataSource> dsItem;
  std::unique_ptr<TF_NotasEntradaDetalheItem> janela;
  // Defaults handed to the editor through the context. With pais at 1058 the IVA page stays
  // hidden; the case that expects it sets 5860 before opening the invoice.
  double regimeEspecial = 0, pais = 1058;
  int apontamentoRemessa = 0;
};

// Looks at the window as constructed, without showing it on an item, so captions and data bindings
// must already be in place before AlteraRegistro is called.
TEST_F(NotasEntradaDetalheItem, FormaControlesComOsNomesECaptionsDoProjeto) {
  abreNota(3);
  auto& w = *janela;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Detalhes Item Entrada - Suprimentos"));
  EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.TabSheet2)),
            QStringLiteral("Distribuição Financeira"));
  const QStringList abas{"ICMS", "ICMS ST", "IPI", "PIS/COFINS", "ISS", "IVA", "DIFAL"};
  for (int i = 0; i < abas.size(); ++i) EXPECT_EQ(w.PageControl2->tabText(i), abas[i]);
  // Ties captions to pages by position: index 1 is "ICMS ST" and index 6 is "DIFAL" in the list
  // above, so a page moved without its caption is caught here.
  EXPECT_EQ(w.PageControl2->widget(1), w.TabSheet4);
  EXPECT_EQ(w.PageControl2->widget(6), w.tbDifal);
  EXPECT_EQ(w.CheckBox1->text(), QStringLiteral("Aplicação Direta"));
  EXPECT_EQ(w.CBICMSST->text(), QStringLiteral("ICMS ST(+)"));
  EXPECT_EQ(w.cbDifal->text(), QStringLiteral("DIF(+)"));
  // Every data-aware control is bound to the header's item source.
  EXPECT_EQ(w.DBEdit22->dataSource(), dsItem.get());
  EXPECT_EQ(w.DBEdit22->dataField(), QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
  EXPECT_EQ(w.chkLiberadoICMS->dataField(), QStringLiteral("LIBERADO_VALOR_ICMS_NFE"));
  EXPECT_EQ(w.DbEdtValorSAproveitamentoICMSST->dataField(), QStringLiteral("VALOR_ICMS_ST"));
}

// Which pages, fields and panels the show sets up for which item, invoice and company.
TEST_F(NotasEntradaDetalheItem, MostraConformeItemNotaEEmpresa) {
  // One situation and the layout expected for it. Entries are filled by position and omitted
  // trailing members keep their defaults, so {"lotes", sql, 1058, 0, 31, true} turns on lote alone
  // and still expects the DIFAL page. A new member belongs at the end, or the entries below shift
  // their meaning.
  struct Caso {
    const char* nome;
    const char* sql;  // run before the invoice is opened
    double pais = 1058;
    int apontamento = 0;
    double item = 31;
    bool lote = false, distribuicao = false, caixas = false, iva = false, difal = true;
    bool bloqueado = false, remessa = false;
  };
  // The order of the cases matters, because the reset after each one restores flags but keeps
  // inserted rows. The lot from "lotes" is still there for the cancelled invoice, where its page
  // must be hidden all the same. "aplicação direta" deletes the earlier split line before
  // inserting its own, since two lines would add up to twice the value to be split. The lot of 8
  // equals item 31's stock quantity, so that closing passes.
  const Caso casos[] = {
      {"comum", ""},
      {"lotes",
       "UPDATE zorva_mat.material SET utiliza_lote_validade = 'S' WHERE codigo_material = 114;"
       "INSERT INTO zorva_mat.lote_validade (sequencial_item_entrada, sequencial_produto, "
       "quantidade)"
       " VALUES (31, 9114, 8)",
       1058, 0, 31, true},
      {"lotes de nota cancelada",
       "UPDATE zorva_mat.material SET utiliza_lote_validade = 'S' WHERE codigo_material = 114;"
       "UPDATE zorva_mat.nota_entrada SET situacao = 'C' WHERE sequencial_nota_entrada = 3"},
      {"categoria com rateio",
       "UPDATE zorva_mat.categoria_nota_entrada SET objeto_custo_item_nota_entrada = 1"
       " WHERE sequencial_categoria_entrada = 3;" kRateioItem31,
       1058, 0, 31, false, true},
      {"aplicação direta",
       "UPDATE zorva_mat.item_entrada SET aplicacao_direta = 1 WHERE sequencial_item_entrada = 31;"
       "DELETE FROM zorva_mat.objeto_custo_item_entrada;" kRateioItem31,
       1058, 0, 31, false, true},
      {"caixas",
       "UPDATE zorva_mat.categoria_nota_entrada SET utiliza_quantidade_caixa = 1"
       " WHERE sequencial_categoria_entrada = 3",
       1058, 0, 31, false, false, true},
      {"IVA", "", 5860, 0, 31, false, false, false, true},
      {"CFOP do estado", "", 1058, 0, 32, false, false, false, false, false},
      {"recebimento",
       "UPDATE zorva_mat.nota_entrada SET origem = 'R' WHERE sequencial_nota_entrada = 3", 1058, 0,
       31, false, false, false, false, true, true},
      {"nota de remessa", "", 1058, 1, 31, false, false, false, false, true, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (*c.sql) {
      ASSERT_TRUE(db->exec(QString::fromUtf8(c.sql)));
    }
    // Both values have to be set before the editor is shown, since the context functions read them
    // when the editor asks. Each case assigns both, so nothing is carried over from the case
    // before.
    pais = c.pais;
    apontamentoRemessa = c.apontamento;
    abreNota(3);
    edita(c.item, [&](TF_NotasEntradaDetalheItem& w) {
      EXPECT_EQ(abaVisivel(w.PageControl1, w.TabLoteValidade), c.lote);
      EXPECT_EQ(abaVisivel(w.PageControl1, w.TabSheet2), c.distribuicao);
      EXPECT_EQ(w.DBEdit19->isVisible(), c.caixas);
      EXPECT_EQ(w.lblQuantidadeCaixa->isVisible(), c.caixas);
      EXPECT_EQ(abaVisivel(w.PageControl2, w.TabIVA), c.iva);
      // With IVA on, its page replaces TabSheet3 and TabSheet7 and comes to the front, and the
      // ICMS check box and DBEdit6 disappear. DBEdit10 stays visible either way.
      EXPECT_EQ(abaVisivel(w.PageControl2, w.TabSheet3), !c.iva);
      EXPECT_EQ(abaVisivel(w.PageControl2, w.TabSheet7), !c.iva);
      EXPECT_EQ(w.PageControl2->currentWidget(), c.iva ? w.TabIVA : w.TabSheet3);
      EXPECT_EQ(w.cbIcms->isVisible(), !c.iva);
      EXPECT_EQ(w.DBEdit6->isVisible(), !c.iva);
      EXPECT_TRUE(w.DBEdit10->isVisible());
      // The page depends on the item's CFOP: kDados gives item 32 the in-state code 1102, and that
      // is the one case expecting it hidden.
      EXPECT_EQ(abaVisivel(w.PageControl2, w.tbDifal), c.difal);
      EXPECT_EQ(w.Panel1->isEnabled(), !c.bloqueado);
      EXPECT_EQ(w.TabSheet1->isEnabled(), !c.bloqueado);
      EXPECT_EQ(w.TabSheet2->isEnabled(), !c.bloqueado);
      // Asks whether the button is enabled up to, but not including, the lot page. A plain
      // isEnabled would also reflect the state of the page itself and its parents, which differs
      // between cases for other reasons.
      EXPECT_EQ(w.b_ModificaLote->isEnabledTo(w.TabLoteValidade), !c.bloqueado);
      EXPECT_EQ(w.pnlNotaSaida->isVisible(), c.remessa);
      // Checks order, not just visibility: the panel right after pnlMaterial must be the
      // remittance panel when that applies, and the manufacturer code panel otherwise. The editor
      // therefore has to move a panel on show, and move it back for the next item.
      auto* l = static_cast<QBoxLayout*>(w.GroupBox3->layout());
      EXPECT_EQ(
          l->indexOf(c.remessa ? static_cast<QWidget*>(w.pnlNotaSaida) : w.pnlCodigoFabricante),
          l->indexOf(w.pnlMaterial) + 1);
      // Identification and quantities are never edited here.
      EXPECT_TRUE(w.DBEdit1->readOnly());
      EXPECT_TRUE(w.DBEdit13->readOnly());
      EXPECT_TRUE(w.DBEdit14->readOnly());
      EXPECT_TRUE(w.Edit1->isReadOnly());
      EXPECT_FALSE(w.b_almoxarifado->isEnabled());
      EXPECT_FALSE(w.b_fornecedor->isEnabled());
      EXPECT_FALSE(w.btnNotaRemessa->isEnabled());
      EXPECT_FALSE(w.CheckBox1->isEnabled());
      EXPECT_FALSE(w.DBLookupComboBox1->isEnabled());
      // Material 114 is kept and bought in 'UN', its equivalent unit is 'UND': both unit
      // boxes show the item's unit.
      if (c.item == 31) {
        EXPECT_EQ(w.DBLookupComboBox1->currentText(), QStringLiteral("UN - Unidade"));
        EXPECT_EQ(w.DBLookupComboBox2->currentText(), QStringLiteral("UN - Unidade"));
      }
      EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    });
    // The window goes before the rows behind it are reset, so no open editor is left standing on
    // the old values.
    janela.reset();
    // Restores the flags the cases switch on, back to invoice state 'F' and origin 'M'. Lots and
    // split lines are left in place, and later cases take that into account. A case that changes
    // another column needs its reset added here.
    db->exec(
        QStringLiteral("UPDATE zorva_mat.material SET utiliza_lote_validade = 'N';"
                       "UPDATE zorva_mat.nota_entrada SET situacao = 'F', origem = 'M'"
                       " WHERE sequencial_nota_entrada = 3;"
                       "UPDATE zorva_mat.categoria_nota_entrada"
                       "   SET objeto_custo_item_nota_entrada = 0, utiliza_quantidade_caixa = 0;"
                       "UPDATE zorva_mat.item_entrada SET aplicacao_direta = 0"));
  }
}

// The CFOP's direction against the company's (GO) and the partner's states.
TEST_F(NotasEntradaDetalheItem, SaidaDoCfopConfereADirecao) {
  // Partner state, freight flag and code to try, with the message expected. An empty message means
  // the code must be accepted and its description brought in.
  struct Caso {
    const char* ufParceiro;
    int frete;
    double cfop;
    const char* mensagem;  // empty: accepted
  };
  // The company is in GO. A partner in GO needs a CFOP of type DE, one in EX needs EI, and one in
  // another state needs FE. kDados sets these types from the first digit, so 2102 is FE: refused
  // for GO and for EX, accepted for MT. The last entry repeats the refused GO and 2102 pair with
  // the freight flag on.
  const Caso casos[] = {
      {"GO", 0, 2102, "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"},
      {"GO", 0, 1102, ""},
      {"EX", 0, 1102, "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
      {"EX", 0, 2102, "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
      {"EX", 0, 3102, ""},
      {"MT", 0, 1102, "Não pode utilizar esta CFOP, pois não é Fora do Estado!"},
      {"MT", 0, 2102, ""},
      {"GO", 1, 2102, ""},  // a freight invoice takes any CFOP
  };
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_mat.estado (uf, nome) VALUES ('EX', 'Exterior') ON CONFLICT DO NOTHING")));
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                     .arg(QString::fromLatin1(c.ufParceiro))
                     .arg(c.frete)
                     .arg(c.cfop)
                     .toStdString());
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_mat.fornecedor SET uf = '%1' WHERE codigo_fornecedor = 37;"
                       "UPDATE zorva_mat.categoria_nota_entrada SET frete = %2"
                       " WHERE sequencial_categoria_entrada = 3")
            .arg(QString::fromLatin1(c.ufParceiro))
            .arg(c.frete)));
    // The invoice is opened anew for each case because the partner's state reaches the editor
    // through the row read by kNota. An editor left open would go on judging by the previous
    // state.
    abreNota(3);
    edita(31, [&](TF_NotasEntradaDetalheItem& w) {
      dialogs.clear();
      campo("CODIGO_NATUREZA_OPERACAO").setValue(c.cfop);
      // A marker text: if it is still there after the exit, the description was not touched, and
      // if it is replaced, the lookup ran.
      campo("DESCRICAO_NATUREZA_OPERACAO").setValue(QStringLiteral("anterior"));
      if (*c.mensagem) {
        // A refusal shows one error and then throws SilentAbort, which stops the exit. That is why
        // the description must still hold the marker afterwards.
        EXPECT_THROW(w.DBEdit22Exit(), widgets::SilentAbort);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(campo("DESCRICAO_NATUREZA_OPERACAO").asString(), QStringLiteral("anterior"));
      } else {
        w.DBEdit22Exit();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << textos().join(QLatin1Char('|')).toStdString();
        // The expected name is read from the table, so the check does not depend on the wording in
        // the demo data.
        EXPECT_EQ(campo("DESCRICAO_NATUREZA_OPERACAO").asString(),
                  db->scalar(QStringLiteral("SELECT nome FROM zorva_mat.natureza_operacao"
                                            " WHERE codigo_natureza_operacao = %1")
                                 .arg(c.cfop)));
      }
      // The DIFAL tab follows the CFOP, also after a refusal.
      EXPECT_EQ(abaVisivel(w.PageControl2, w.tbDifal), c.cfop >= 2000);
    });
    janela.reset();
  }
}

// Credit base and type, PIS/COFINS marks and DIEF operation that come with a CFOP.
TEST_F(NotasEntradaDetalheItem, SaidaDoCfopTrazCreditoMarcasEDief) {
  // Item 32 carries 1102, an in-state code, so the supplier is moved to GO first. With a supplier
  // in another state the exit would stop at the direction check and not reach the credit columns.
  ASSERT_TRUE(db->exec(
      QStringLiteral("UPDATE zorva_mat.fornecedor SET uf = 'GO' WHERE codigo_fornecedor = 37")));
  abreNota(3);
  edita(32, [&](TF_NotasEntradaDetalheItem& w) {
    // Unchanged code: a base chosen by hand stays; the missing type comes in.
    w.DBEdit22Enter();
    // The set-up lists bases 1 and 2 for 1102. Had the exit derived the base again it would have
    // taken the smallest, 1, so a remaining 2 proves that the manual choice was respected.
    campo("CODIGO_BASE_CREDITO").setValue(2);
    campo("CODIGO_TIPO_CREDITO").clear();
    w.DBEdit22Exit();
    EXPECT_EQ(campo("CODIGO_BASE_CREDITO").asFloat(), 2);
    EXPECT_EQ(campo("CODIGO_TIPO_CREDITO").asFloat(), 101);
    EXPECT_EQ(
        campo("DESCRICAO_TIPO_CREDITO").asString(),
        db->scalar(
            "SELECT descricao FROM zorva_fis.tipo_credito_pis_cofins WHERE codigo_credito = 101"));
    // PIS observed for every company, COFINS only for company 2.
    EXPECT_TRUE(w.cbPis->isChecked());
    EXPECT_FALSE(w.cbCofins->isChecked());
    // No ST value: the DIEF operation "without"; the list for "DE" and 0.
    EXPECT_EQ(campo("OPERACAO_ST_DIEF").asFloat(), 5);

    // A changed code takes the set-up's smallest base.
    w.DBEdit22Enter();
    // 2556 is an out-of-state code, so the supplier moves to MT along with it. DBEdit22Enter ran
    // before the change and remembered 1102, which is how the exit can tell that the code is a
    // different one.
    campo("CODIGO_NATUREZA_OPERACAO").setValue(2556);
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_mat.fornecedor SET uf = 'MT' WHERE codigo_fornecedor = 37")));
    // Reading the row again brings the supplier's new state to the open editor, which holds a
    // pointer to this same query. Without it, 2556 would be judged against GO and refused.
    notaRow->close();
    notaRow->open();
    w.DBEdit22Exit();
    // kDados has tax observations for 1102 alone, so the PIS mark set by the earlier exit must be
    // taken off again with the new code.
    EXPECT_FALSE(w.cbPis->isChecked());
    EXPECT_EQ(campo("CODIGO_BASE_CREDITO").asFloat(), 1);
    EXPECT_EQ(
        campo("DESCRICAO_BASE_CREDITO").asString(),
        db->scalar(
            "SELECT descricao FROM zorva_fis.base_credito_pis_cofins WHERE codigo_credito = 1"));

    // A base without a type: the four columns are cleared and the CFOP named.
    dialogs.clear();
    w.DBEdit22Enter();
    // kDados gives 2152 a credit base but no credit type. The code fits a supplier in MT, so the
    // direction check passes and the refusal comes from the incomplete credit set-up.
    campo("CODIGO_NATUREZA_OPERACAO").setValue(2152);
    EXPECT_THROW(w.DBEdit22Exit(), widgets::SilentAbort);
    EXPECT_EQ(textos(),
              QStringList{QStringLiteral(
                  "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no "
                  "cadastro de Natureza de Operação, para o CFOP 2152! Por favor, verifique!")});
    for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
                          "DESCRICAO_TIPO_CREDITO"})
      EXPECT_TRUE(campo(c).isNull()) << c;

    // No CFOP: both marks go off.
    w.cbPis->setChecked(true);
    // Both marks are switched on by hand first, so that finding them off shows the exit cleared
    // them. The empty code raises no abort here, although no credit set-up can exist for it.
    w.cbCofins->setChecked(true);
    campo("CODIGO_NATUREZA_OPERACAO").clear();
    w.DBEdit22Exit();
    EXPECT_FALSE(w.cbPis->isChecked());
    EXPECT_FALSE(w.cbCofins->isChecked());
  });
}

// Calls configurarDief directly with operation, CFOP type and ST value, and reads the resulting
// list from qryDief. For entries, a value of 10 narrows the DE and FE lists to code 1, while 0
// gives 3, 4, 5 for DE and adds 2 for FE.
TEST_F(NotasEntradaDetalheItem, ListaDief) {
  // An empty codigos and vazia are different outcomes: the EI entry still expects the leading null
  // row with no codes after it, while the "S" entry expects no rows whatever.
  struct Caso {
    const char* operacao;
    const char* tipo;
    double valor;
    QList<int> codigos;  // after the empty entry; none at all when the list is empty
    bool vazia = false;
  };
  const Caso casos[] = {
      {"E", "DE", 0, {3, 4, 5}}, {"E", "DE", 10, {1}}, {"E", "FE", 0, {2, 3, 4, 5}},
      {"E", "FE", 10, {1}},      {"E", "EI", 10, {}},  {"S", "DE", 0, {}, true},
  };
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                       .arg(QString::fromLatin1(c.operacao), QString::fromLatin1(c.tipo))
                       .arg(c.valor)
                       .toStdString());
      // A chosen operation is put in before each call, so that the check at the end can tell a
      // cleared column from an untouched one.
      campo("OPERACAO_ST_DIEF").setValue(3);
      w.configurarDief(QString::fromLatin1(c.operacao), QString::fromLatin1(c.tipo), c.valor);
      data::Query& q = *w.qryDief;
      if (c.vazia) {
        EXPECT_TRUE(q.isEmpty());
      } else {
        ASSERT_FALSE(q.isEmpty());
        // The first row is the null entry that lets the user choose nothing. It is checked on its
        // own, and the loop below starts with next() so that it does not end up among the codes.
        q.first();
        EXPECT_TRUE(q.fieldByName(QStringLiteral("CODIGO")).isNull());
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), QStringLiteral("NULL"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRITIVO")).asString(),
                  QStringLiteral(" - NULL"));
        QList<int> codigos;
        for (q.next(); !q.eof(); q.next())
          codigos << int(q.fieldByName(QStringLiteral("CODIGO")).asFloat());
        EXPECT_EQ(codigos, c.codigos);
      }
      // For type EI the operation does not apply: the combo box is disabled and the value 3 set
      // above must be gone. For the other types in the table, even with an empty list, the value
      // stays.
      const bool exterior = QString::fromLatin1(c.tipo) == QLatin1String("EI");
      EXPECT_EQ(w.lkpcb_Dief->isEnabled(), !exterior);
      EXPECT_EQ(campo("OPERACAO_ST_DIEF").isNull(), exterior);
    }
  });
}

// The identification and quantity exits: their messages, aborts and derived columns.
TEST_F(NotasEntradaDetalheItem, SaidasDaIdentificacaoEQuantidades) {
  // Valid and invalid entries alternate on purpose. Messages are collected over the whole sequence
  // and counted once, so an exit that should pass silently is also checked to have added nothing.
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    dialogs.clear();
    campo("CODIGO_ALMOXARIFADO").setValue(12);  // inactive
    // A refused warehouse also loses its code, so the invalid value cannot stay in the row after
    // the abort.
    EXPECT_THROW(w.DBEdit11Exit(), widgets::SilentAbort);
    EXPECT_TRUE(campo("CODIGO_ALMOXARIFADO").isNull());
    campo("CODIGO_ALMOXARIFADO").setValue(11);
    w.DBEdit11Exit();
    EXPECT_EQ(campo("NOME_ALMOXARIFADO").asString(), QStringLiteral("Almoxarifado Central"));

    w.Edit1->setText(QStringLiteral("NAO-EXISTE"));
    // Unlike the warehouse, an unknown supplier code gives a message without throwing. The valid
    // code that follows is found through the material_fornecedor row seeded for supplier 37 and is
    // written to the item.
    w.Edit1Exit();  // no abort
    w.Edit1->setText(QStringLiteral("FORN-114"));
    w.Edit1Exit();
    EXPECT_EQ(campo("CODIGO_MATERIAL_FORNECEDOR").asString(), QStringLiteral("FORN-114"));

    campo("SEQUENCIAL_NOTA_SAIDA").setValue(1);
    // 556 belongs to outgoing invoice 7002, whose category 902 is not a storage remittance. The
    // refusal must also remove the 1 placed in the column above, while 555 resolves to 7001.
    w.edtNotaRemessa->setText(QStringLiteral("556"));  // not a storage remittance
    EXPECT_THROW(w.edtNotaRemessaExit(), widgets::SilentAbort);
    EXPECT_TRUE(campo("SEQUENCIAL_NOTA_SAIDA").isNull());
    w.edtNotaRemessa->setText(QStringLiteral("555"));
    w.edtNotaRemessaExit();
    EXPECT_EQ(campo("SEQUENCIAL_NOTA_SAIDA").asFloat(), 7001);
    // Leaving the field empty is a valid way to remove the link: the column is cleared and no
    // message is added.
    w.edtNotaRemessa->setText(QString());
    w.edtNotaRemessaExit();
    EXPECT_TRUE(campo("SEQUENCIAL_NOTA_SAIDA").isNull());

    campo("QUANTIDADE_UND").setValue(0);
    EXPECT_THROW(w.DBEdit2Exit(), widgets::SilentAbort);

    // Four refusals, four messages: warehouse, supplier code, remittance and quantity. The
    // assertion is fatal because the lines below index into the list.
    ASSERT_EQ(dialogs.messages().size(), 4);
    const auto& m = dialogs.messages();
    EXPECT_EQ(m[0].text, QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema !"));
    EXPECT_EQ(m[0].icon, MsgIcon::Error);
    EXPECT_EQ(m[1].text, QStringLiteral("Código Material Fornecedor não Cadastrado !"));
    EXPECT_EQ(m[1].icon, MsgIcon::Error);
    EXPECT_EQ(m[2].text,
              QStringLiteral("Atenção! Nota Remessa não localizada. Por favor verifique."));
    EXPECT_EQ(m[2].icon, MsgIcon::Information);
    EXPECT_EQ(m[3].text, QStringLiteral("Quantidade de estoque deve ser maior que ZERO !"));
    EXPECT_EQ(m[3].icon, MsgIcon::Error);

    // A service material passes with no stock quantity.
    dialogs.clear();
    // The material is changed in the database with the editor already open and the quantity still
    // zero. That the exit now passes shows that it looks up the material type when it runs, not
    // when the item is shown.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva_mat.material SET tipo_material = 'S' WHERE codigo_material = 114")));
    w.DBEdit2Exit();
    EXPECT_TRUE(dialogs.messages().isEmpty());
  });
}

// Changing the material brings its name, stock unit and classification and the
// invoice's purchase unit; a failing purchase-unit function leaves the unit as it was.
TEST_F(NotasEntradaDetalheItem, SaidaDoMaterial) {
  // Runs the material exit twice, first with a working purchase-unit function and then with one
  // that raises an error, to show which columns depend on that function and which do not.
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    campo("CODIGO_MATERIAL").setValue(115);
    w.DBEdit1Exit();
    EXPECT_EQ(
        campo("NOME_MATERIAL").asString(),
        db->scalar("SELECT nome_material FROM zorva_mat.material WHERE codigo_material = 115"));
    EXPECT_EQ(
        campo("UNIDADE_ENTRADA").asString(),
        db->scalar(
            "SELECT codigo_unidade_medida FROM zorva_mat.material WHERE codigo_material = 115"));
    EXPECT_EQ(campo("CODIGO_UNIDADE_MEDIDA").asString(),
              db->scalar("SELECT zorva_mat.f_unidade_compra(3, 115)"));
    // Two empty texts would satisfy the comparison above, so this makes sure that the function
    // really returned a unit.
    EXPECT_FALSE(campo("CODIGO_UNIDADE_MEDIDA").asString().isEmpty());

    // Replaces the function with one that fails for every call. The signature has to match the
    // existing one, or PostgreSQL would create a second function beside it and the editor would go
    // on using the first.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION zorva_mat.f_unidade_compra(p_sequencial_nota_entrada numeric,"
        " p_codigo_material numeric)"
        " RETURNS text LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'sem unidade'; END $$")));
    // A known unit is set before the exit. After the failure, the name must follow material 114
    // while "PC" stays, so the error neither stops the rest of the exit nor blanks the unit.
    campo("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("PC"));
    campo("CODIGO_MATERIAL").setValue(114);
    w.DBEdit1Exit();
    EXPECT_EQ(
        campo("NOME_MATERIAL").asString(),
        db->scalar("SELECT nome_material FROM zorva_mat.material WHERE codigo_material = 114"));
    EXPECT_EQ(campo("CODIGO_UNIDADE_MEDIDA").asString(), QStringLiteral("PC"));
  });
}

// Purchase quantity in sacks of 25: the stock quantity follows the factor, and only
// when the purchase quantity changed since the show.
TEST_F(NotasEntradaDetalheItem, QuantidadeDeCompraConverteAoEstoque) {
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    // The show remembers the item's purchase quantity, 8, and DBEdit2Enter compares against it.
    // With no change there is no conversion, even though the unit was switched to "PC", whose
    // factor would have given 200.
    EXPECT_EQ(w.Qtde_Old, 8);
    campo("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("PC"));
    w.DBEdit2Enter();  // unchanged: nothing converted
    EXPECT_EQ(campo("QUANTIDADE_UND").asFloat(), 8);
    // Two sacks at the seeded factor of 25 give 50, kept in Qtde_Conv and written to the stock
    // quantity. The exit that follows must accept this figure and leave it as it is.
    campo("QUANTIDADE_CONVERSAO").setValue(2);
    w.DBEdit2Enter();
    EXPECT_EQ(w.Qtde_Conv, 50);
    EXPECT_EQ(campo("QUANTIDADE_UND").asFloat(), 50);
    w.DBEdit2Exit();
    EXPECT_EQ(campo("QUANTIDADE_UND").asFloat(), 50);
  });
}

// Each show starts from the item shown: what one item remembered, derived or laid out
// never reaches the next.
TEST_F(NotasEntradaDetalheItem, NadaPassaDeUmItemAoOutro) {
  // The same window is shown twice, on item 31 and then on item 32, with no abreNota between them.
  // State kept in the editor's members is therefore what is being tested.
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    campo("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("PC"));
    campo("QUANTIDADE_CONVERSAO").setValue(3);
    w.DBEdit2Enter();
    // Fills the editor's memory with figures unlike those of item 32: 3 sacks of 25 give 75, and
    // the two enter handlers store the situation and the CFOP of item 31.
    EXPECT_EQ(w.Qtde_Conv, 75);
    w.DBEdit23Enter();
    w.DBEdit22Enter();
    EXPECT_TRUE(abaVisivel(w.PageControl2, w.tbDifal));
  });
  edita(32, [&](TF_NotasEntradaDetalheItem& w) {
    // Each remembered value must come from item 32 as shown, without an enter handler having been
    // called: quantities of 26, CFOP 1102 and situation "090", whose tax type is 3.
    EXPECT_EQ(w.Qtde_Old, 26);
    EXPECT_EQ(w.Qtde_Conv, 26);
    EXPECT_EQ(w.Cfop_Old, 1102);
    EXPECT_EQ(w.sit_trib_Old, QStringLiteral("090"));
    EXPECT_EQ(w.sit_trib_New, QStringLiteral("090"));
    EXPECT_EQ(w.valor_total_Old, campo("VALOR_MERCADORIA").asFloat());
    EXPECT_EQ(w.V_CodigoTipoTributacao, 3);
    EXPECT_FALSE(abaVisivel(w.PageControl2, w.tbDifal));
    // The stock quantity's exit works from this item's own derived quantity.
    campo("QUANTIDADE_CONVERSAO").setValue(30);
    campo("QUANTIDADE_UND").setValue(30);
    // Called without DBEdit2Enter, so the typed 30 has not been converted. The exit puts back the
    // quantity derived at show, 26; a 75 here would mean that item 31's figure had survived.
    w.DBEdit2Exit();
    EXPECT_EQ(campo("QUANTIDADE_UND").asFloat(), 26);
  });
  // The first item was not saved.
  EXPECT_EQ(
      db->scalar(
          "SELECT quantidade_und FROM zorva_mat.item_entrada WHERE sequencial_item_entrada = 31"),
      QStringLiteral("8.0000"));
}

// Changing the ICMS situation: its description and tax type, the highlighted ICMS
// cleared and opened for typing, the ICMS value's release withdrawn; an empty situation
// only clears the description.
TEST_F(NotasEntradaDetalheItem, SaidaDaSituacaoICMS) {
  // The stored highlighted ICMS of 1 is a marker. For a situation taxed throughout the editor must
  // replace it on show with the ICMS value, and the release flag gives the later withdrawal
  // something to take away.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_mat.item_entrada SET valor_icms_destacado_nfe = 1, liberado_valor_icms_nfe = 1"
      " WHERE sequencial_item_entrada = 33")));
  abreNota(3);
  edita(33, [&](TF_NotasEntradaDetalheItem& w) {
    // "000" is taxed throughout: the ICMS value is the highlighted ICMS.
    EXPECT_EQ(w.V_CodigoTipoTributacao, 1);
    // While the highlighted ICMS is taken from the ICMS value, it cannot be typed over. Changing
    // to a situation of another tax type opens the field below.
    EXPECT_FALSE(w.Edt_ValorIcmsDestacadoNfe->isEnabled());
    const double icms = campo("VALOR_ICMS_NFE").asFloat();
    EXPECT_GT(icms, 0);
    EXPECT_EQ(campo("VALOR_ICMS_DESTACADO_NFE").asFloat(), icms);
    // Unchanged situation: nothing is withdrawn or cleared.
    w.DBEdit23Exit();
    EXPECT_EQ(campo("VALOR_ICMS_DESTACADO_NFE").asFloat(), icms);
    EXPECT_TRUE(w.chkLiberadoICMS->isChecked());

    // The enter handler remembers "000", so the exit can see that "090" is a change. The exit
    // tried above without a change left both the value and the release alone.
    w.DBEdit23Enter();
    campo("CODIGO_SITUACAO_TRIBUTARIA").setValue(QStringLiteral("090"));
    w.DBEdit23Exit();
    EXPECT_EQ(campo("DESCRICAO_SITUACAO_TRIBUTARIA").asString(), QStringLiteral("Outras"));
    EXPECT_EQ(w.V_CodigoTipoTributacao, 3);
    EXPECT_EQ(campo("VALOR_ICMS_DESTACADO_NFE").asFloat(), 0);
    EXPECT_FALSE(w.chkLiberadoICMS->isChecked());
    EXPECT_TRUE(w.Edt_ValorIcmsDestacadoNfe->isEnabled());

    campo("CODIGO_SITUACAO_TRIBUTARIA").clear();
    w.DBEdit23Exit();
    EXPECT_TRUE(campo("DESCRICAO_SITUACAO_TRIBUTARIA").isNull());
  });
}

// Closing an item with lots whose total differs from the stock quantity keeps the
// window open in edit state; with matching lots the empty ones are dropped.
TEST_F(NotasEntradaDetalheItem, FechaConfereOTotalDosLotes) {
  // The lots add up to 5 + 2 + 0 = 7 against a stock quantity of 8. The zero lot does not affect
  // the sum and is there to show what closing does with empty lots.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_mat.material SET utiliza_lote_validade = 'S' WHERE codigo_material = 114;"
      "INSERT INTO zorva_mat.lote_validade (sequencial_item_entrada, sequencial_produto, "
      "quantidade)"
      " VALUES (31, 9114, 5), (31, 9114, 2), (31, 9114, 0)")));
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    EXPECT_EQ(w.totalLoteItem(), 7);
    dialogs.clear();
    // No answer is queued because the lot check refuses before a question is asked. A message
    // comes up and the window stays open.
    w.B_SairClick();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(textos(),
              QStringList{QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!")});
    EXPECT_EQ(itens->state(), data::DataSetState::Edit);
    // One more unit brings the lots to 8. It is inserted behind the open editor's back, so the
    // second close can pass only if the total is read again from the database.
    ASSERT_TRUE(
        db->exec(QStringLiteral("INSERT INTO zorva_mat.lote_validade (sequencial_item_entrada, "
                                "sequencial_produto, quantidade)"
                                " VALUES (31, 9114, 1)")));
    dialogs.answer(MsgResult::No);
    w.B_SairClick();
    EXPECT_FALSE(w.isVisible());
  });
  // Four lots were inserted and the one with quantity 0 is gone, leaving 5, 2 and 1. The clean-up
  // happens even though the closing question was answered No.
  EXPECT_EQ(
      db->scalar("SELECT count(*) FROM zorva_mat.lote_validade WHERE sequencial_item_entrada = 31"),
      QStringLiteral("3"));
}

// The controls run their handlers: leaving a field runs its exit (also read-only
// ones), F3 clicks the field's search button only while it is enabled, and entering
// the CFOP remembers it.
TEST_F(NotasEntradaDetalheItem, ControlesChamamSeusManipuladores) {
  // Other cases call the handlers by name; this one goes through the controls, to show that each
  // is connected to the right handler.
  abreNota(3);
  edita(31, [&](TF_NotasEntradaDetalheItem& w) {
    dialogs.clear();
    campo("CODIGO_ALMOXARIFADO").setValue(12);
    // Guards the point of the next line: the field cannot be edited here, and its exit still has
    // to run and check the code.
    EXPECT_TRUE(w.DBEdit11->readOnly() || !w.DBEdit11->isEnabled());
    EXPECT_THROW(w.DBEdit11->runExit(), widgets::SilentAbort);
    EXPECT_EQ(textos(),
              QStringList{QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema !")});

    // The purchase quantity's exit converts into the stock quantity.
    campo("CODIGO_UNIDADE_MEDIDA").setValue(QStringLiteral("PC"));
    // Four sacks of 25 give a stock quantity of 100. The exit of DBEdit13 reaches the same
    // conversion that other cases trigger through DBEdit2Enter.
    campo("QUANTIDADE_CONVERSAO").setValue(4);
    w.DBEdit13->runExit();
    EXPECT_EQ(campo("QUANTIDADE_UND").asFloat(), 100);

    // The NCM field shares the CFOP's exit.
    dialogs.clear();
    campo("CODIGO_NATUREZA_OPERACAO").setValue(1102);  // inside the state, partner in MT
    EXPECT_THROW(w.DBEdit24->runExit(), widgets::SilentAbort);
    EXPECT_EQ(
        textos(),
        QStringList{QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!")});

    // The supplier's code leaves as the data-aware fields do.
    campo("CODIGO_NATUREZA_OPERACAO").setValue(2556);
    // The remembered code is wiped so that finding 2556 at the end can be due only to the CFOP
    // field having been entered.
    w.Cfop_Old = 0;
    // Qt delivers focus changes to widgets of the active window, so the window is activated first.
    // Otherwise setFocus would just note the wish and neither the exit nor the enter handler would
    // run.
    QApplication::setActiveWindow(&w);
    w.Edit1->setFocus();
    dialogs.clear();
    w.Edit1->setText(QStringLiteral("NAO-EXISTE"));
    // One focus move tests two connections: Edit1 loses focus and runs its exit, giving the
    // message, and DBEdit22 gains focus and runs its enter handler.
    w.DBEdit22->setFocus();
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Código Material Fornecedor não Cadastrado !")});
    // Entering the CFOP field remembered its code.
    EXPECT_EQ(w.Cfop_Old, 2556);

    // F3 on a field whose search button the show disabled offers nothing.
    int buscas = 0;
    // Counts real clicks of the search button. The show disables that button for an existing item,
    // so calling the field's lookup hook must leave the count at zero.
    QObject::connect(w.b_almoxarifado, &QAbstractButton::clicked, [&] { ++buscas; });
    ASSERT_TRUE(w.DBEdit11->onLookup);
    w.DBEdit11->onLookup();
    EXPECT_EQ(buscas, 0);
  });
}

// The first field and the warehouse and material locks: purchases by grid let the
// material change and start on the quantities; an item being inserted keeps both free.
TEST(LayoutItemEstoque, PrimeiroCampoETravas) {
  using item_estoque::PrimeiroCampo;
  // The first three members are the input, the rest the expected layout. The function under test
  // works on plain values, so no window or database is involved.
  struct Caso {
    bool inserindo, compraGrade, caixas;
    bool almoxarifado, material;
    PrimeiroCampo primeiro;
  };
  // Inserting frees both fields. Without inserting, the material is free for a grid purchase alone
  // and the warehouse stays locked. The box count moves the first field to Caixas just for grid
  // purchases: the fourth entry has boxes but no grid and still starts at the warehouse.
  const Caso casos[] = {
      {false, false, false, false, false, PrimeiroCampo::Almoxarifado},
      {false, true, false, false, true, PrimeiroCampo::QuantidadeCompra},
      {false, true, true, false, true, PrimeiroCampo::Caixas},
      {true, false, true, true, true, PrimeiroCampo::Almoxarifado},
      {true, true, true, true, true, PrimeiroCampo::Caixas},
  };
  for (const Caso& c : casos) {
    item_estoque::EntradaLayoutItem e;
    e.inserindo = c.inserindo;
    e.compraGrade = c.compraGrade;
    // Left at its default when the case has no boxes, so the default itself is also checked to
    // mean "not used".
    if (c.caixas) e.utilizaQuantidadeCaixa = 1;
    const item_estoque::LayoutItem l = item_estoque::DecideLayoutItem(e);
    EXPECT_EQ(l.almoxarifadoHabilitado, c.almoxarifado) << c.inserindo << c.compraGrade << c.caixas;
    EXPECT_EQ(l.materialHabilitado, c.material) << c.inserindo << c.compraGrade << c.caixas;
    EXPECT_EQ(l.primeiroCampo, c.primeiro) << c.inserindo << c.compraGrade << c.caixas;
  }
}

// The search's CFOP type and the DIEF operation a CFOP brings for the item's ST values.
TEST(CodigosFiscaisItem, BuscaDoCfopEOperacaoDief) {
  using item_estoque::OperacaoDiefCfop;
  using item_estoque::TipoNaturezaBusca;
  // With GO as the company's state, the partner's state decides: the same state gives DE, EX gives
  // EI, another state gives FE. A true first argument gives an empty type, even for states that
  // would otherwise give FE.
  EXPECT_EQ(TipoNaturezaBusca(false, QStringLiteral("GO"), QStringLiteral("GO")),
            QStringLiteral("DE"));
  EXPECT_EQ(TipoNaturezaBusca(false, QStringLiteral("GO"), QStringLiteral("EX")),
            QStringLiteral("EI"));
  EXPECT_EQ(TipoNaturezaBusca(false, QStringLiteral("GO"), QStringLiteral("SP")),
            QStringLiteral("FE"));
  EXPECT_EQ(TipoNaturezaBusca(true, QStringLiteral("GO"), QStringLiteral("SP")), QString());
  const QVariant com(1), sem(5);
  // Either of the two ST values above zero selects the "with" operation, so 0 and 3.5 is enough.
  // Zero and negative values count as no ST and give the "without" one.
  EXPECT_EQ(OperacaoDiefCfop(0, 0, com, sem), sem);
  EXPECT_EQ(OperacaoDiefCfop(-1, 0, com, sem), sem);
  EXPECT_EQ(OperacaoDiefCfop(10, 0, com, sem), com);
  EXPECT_EQ(OperacaoDiefCfop(0, 3.5, com, sem), com);
  // The code arrives as a floating-point value and must be written as a whole number, because it
  // is shown to the user and compared as text.
  EXPECT_EQ(item_estoque::TextoCfop(QVariant(2152.0)), QStringLiteral("2152"));
}

// ---- the whole road: the header editor, its stock item, the tax lines -------------------

const char* kCaminho = R"SQL(
UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;
INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao)
SELECT DISTINCT substr(x.n, 1, 4) || '.' || substr(x.n, 5, 2) || '.' || substr(x.n, 7, 2),
       'Classificação ' || x.n
  FROM (SELECT coalesce(i.ncm, inf.ncm) AS n FROM zorva_mat.item_entrada i
          JOIN zorva_nfe.item_nota inf ON inf.id_item_nota = i.id_item_nota) x
 WHERE x.n IS NOT NULL AND NOT EXISTS (SELECT 1 FROM zorva_fis.classificacao_fiscal c
                                        WHERE zorva.so_numero(c.codigo_ncm) = x.n);
)SQL";

// Fixture for the complete route, with the invoice list as the starting window. Unlike the fixture
// above it builds no editor itself: the header editor creates one through the installed hook, so
// the real context and the real saving are exercised.
class CaminhoDoItem : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // Among other settings, this adds a classification for each NCM the items use that has none
    // yet. The digits are regrouped as 4, 2 and 2, so 12345678 is stored as 1234.56.78, and the
    // comparison uses digits alone to avoid adding a code twice.
    ASSERT_TRUE(db->exec(QString::fromUtf8(kCaminho)));
    CarregaModulo(db->conn(), erros);
    // The header reaches the item editor through this hook, so the factory has to be in place
    // before a case opens an invoice. TearDown puts an empty one back once the list is gone, so
    // that it does not reach later tests.
    InstalaEditorItemEstoque(&CriaEditorItemEstoque);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    InstalaEditorItemEstoque({});
    if (!db) return;
    DescarregaModulo();
  }
  QString sql(const QString& s) { return db->scalar(s); }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
};

// A clerk opens the demo invoice 3, modifies its stock item 31 (goods 280.64, ICMS
// situation "090", no ICMS), makes it taxed throughout ("000") at 18 % with the ICMS
// credited, and saves: the editor recomputes base and value, the item is stored, and
// the header's save regenerates the invoice's tax lines from it.
TEST_F(CaminhoDoItem, SituacaoEAliquotaDoItemChegamAsLinhasDeImposto) {
  widgets::ScriptedDialogs dialogs;
  const double chave = 3, item = 31;
  const QString linha = QStringLiteral(
      "SELECT count(*) || '|' || coalesce(sum(base_calculo), 0) || '|' || "
      "coalesce(sum(imposto_creditado), 0) FROM zorva_mat.tributacao_entrada"
      " WHERE sequencial_nota_entrada = 3 AND codigo_tipo_imposto = 1"
      "   AND codigo_tipo_tributacao = 1 AND aliquota = 18");
  // Establishes that no such tax line exists beforehand. The line found at the end can then only
  // come from this edit.
  ASSERT_EQ(sql(linha), QStringLiteral("0|0|0"));
  const QDate dia = QDate::fromString(
      sql("SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = 3"),
      Qt::ISODate);
  // The invoice's own book date is used as both ends of the list's period, so the search covers
  // the day on which invoice 3 is found, whatever date the demo data gives it.
  lista->TirvelDateTimeEdit1->setDate(dia);
  lista->TirvelDateTimeEdit2->setDate(dia);
  lista->b_executaClick();
  ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave));

  // Two modal loops are nested: the outer script runs in the header editor and clicks the modify
  // button, and the inner script runs in the item editor that the click opens. Each call returns
  // once its window has closed.
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { lista->B_AlteraClick(); },
      [&](QDialog& d) {
        // A cast to a reference throws if another kind of dialog came up, so the script cannot
        // carry on in the wrong window.
        auto& cabecalho = dynamic_cast<TF_NotasEntradaDetalhe&>(d);
        data::Query& itens = *cabecalho.Q_Item_Entrada;
        ASSERT_TRUE(itens.locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item));
        // The button is looked up by object name and clicked, so that its connection to the item
        // editor is tested as well. The null check comes first because the inner call uses the
        // pointer.
        auto* modifica = cabecalho.findChild<QToolButton*>(QStringLiteral("b_modifica_item"));
        ASSERT_NE(modifica, nullptr);
        const bool editou = widgets::ModalRunner::withNextModal(
            [&] { modifica->click(); },
            [&](QDialog& e) {
              auto& w = dynamic_cast<TF_NotasEntradaDetalheItem&>(e);
              auto campo = [&](const char* c) -> data::Field& {
                return itens.fieldByName(QString::fromLatin1(c));
              };
              EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").asString(), QStringLiteral("090"));
              // Enter, change, exit is the sequence a user's typing would cause. The exit acts on
              // the difference from the value remembered on entry, so skipping the first call
              // would hide the change.
              w.DBEdit23Enter();
              campo("CODIGO_SITUACAO_TRIBUTARIA").setValue(QStringLiteral("000"));
              w.DBEdit23Exit();
              // The change to "000" alone brings in the base, taken from the goods value of
              // 280.64. The rate is still to be set, so the ICMS value is checked after the next
              // exit.
              EXPECT_EQ(campo("BASE_CALCULO_ICMS").asFloat(), 280.64);
              w.DBEdit18Enter();
              campo("ICMS").setValue(18);
              w.DBEdit18Exit();
              // 18 % of 280.64 is 50.5152, rounded to 50.52. The exit of the rate field does the
              // calculation, not the assignment above it.
              EXPECT_EQ(campo("VALOR_ICMS_NFE").asFloat(), 50.52);
              w.cbIcms->setChecked(true);
              EXPECT_EQ(campo("CREDITA_ICMS").asFloat(), 1);
              w.B_Grava->click();
              // A save that is refused leaves the window open. The collected message texts are
              // then added to the failure, since they give the reason.
              EXPECT_FALSE(w.isVisible()) << QStringList([&] {
                                               QStringList t;
                                               for (const auto& m : dialogs.messages()) t << m.text;
                                               return t;
                                             }())
                                                 .join(QLatin1Char('|'))
                                                 .toStdString();
            });
        EXPECT_TRUE(editou);
        // If the header is still open, its modal loop has to be ended or the outer call would not
        // return. The answer is again queued before the click that raises the question.
        if (cabecalho.isVisible()) {
          dialogs.answer(MsgResult::No);
          cabecalho.B_SairClick();
        }
      });
  EXPECT_TRUE(abriu);
  // Reads the item from the table, not from the dataset, to prove that the values were written.
  // The text form shows the column scales too, hence 18.0000 for the rate.
  EXPECT_EQ(sql("SELECT codigo_situacao_tributaria || '|' || icms || '|' || base_calculo_icms"
                " || '|' || valor_icms_nfe || '|' || credita_icms FROM zorva_mat.item_entrada"
                " WHERE sequencial_item_entrada = 31"),
            QStringLiteral("000|18.0000|280.64|50.52|1"));
  // The same query that gave 0|0|0 at the start now finds one line at 18 %, with the item's base
  // and its credited ICMS. This shows that the item's values reached the invoice's tax lines.
  EXPECT_EQ(sql(linha), QStringLiteral("1|280.64|50.52"));
}

}  // namespace
