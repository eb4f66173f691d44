/*
 * Checks the stock-item side of the incoming-invoice windows, and the rules and item lists behind
 * it, against a real test database. The fixture loads the module on that database, installs a fake
 * item editor and shows the invoice list. Window tests then go list, header window, item editor,
 * each modal driven by a script that runs while it is open, while rule and list tests call the
 * check and preparation functions on queries of their own. A replaced tax-line generation leaves
 * rows in public.geracoes, so counting them tells whether a header save went through with its
 * generation. The editor pointer, the collected errors and the list's current record are shared
 * between the fixture and the scripts, so the editor must be installed before a header window
 * opens.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/bases/C_DetailGrid2.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "invoices/hooks/EditorItemEstoque.h"
#include "invoices/windows/NotasEntradaItens.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "invoices/windows/VistaMemoria.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

// Readable texts in the failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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
INSERT INTO zorva_fis.classificacao_fiscal (codigo_ncm, descricao)
SELECT DISTINCT substr(x.n, 1, 4) || '.' || substr(x.n, 5, 2) || '.' || substr(x.n, 7, 2),
       'Classificação ' || x.n
  FROM (SELECT coalesce(i.ncm, inf.ncm) AS n FROM zorva_mat.item_entrada i
          JOIN zorva_nfe.item_nota inf ON inf.id_item_nota = i.id_item_nota) x
 WHERE x.n IS NOT NULL AND NOT EXISTS (SELECT 1 FROM zorva_fis.classificacao_fiscal c
                                        WHERE zorva.so_numero(c.codigo_ncm) = x.n);
)SQL";

// The stock-item editor as the header sees it: a record editor with the controls the
// header's steps name, bound to the header's stock items where they show a column.
class EditorFalso : public EditorItemEstoque {
 public:
  // The edits hang on the header's own data source, so a value set on the header's item query is
  // what they show. Object names matter more than layout here: header and tests find the controls
  // with findChild, and a renamed one would come back as null. The controls are children of the
  // window's client area and are destroyed with it.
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
    // Unlike the edits, these texts are bound to no column; they are there to be found by name.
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
    // Both warehouse controls start disabled so that finding them enabled later proves that
    // opening the item did it. b_fornecedor starts enabled for the opposite reason: the test
    // expects it disabled.
    janela_->findChild<QWidget*>(QStringLiteral("DBEdit11"))->setEnabled(false);
    janela_->findChild<QWidget*>(QStringLiteral("b_almoxarifado"))->setEnabled(false);
  }

  TF_DetailGrid2& janela() override { return *janela_; }
  // Each call is kept as one "operation|place|value" entry. The first arg() fills both texts at
  // once and the second fills %3 with the number in its short form, so 4.25 ends the entry as
  // "|4.25", the form the tests compare with.
  void configurarDief(const QString& operacao, const QString& local, double valor) override {
    dief << QStringLiteral("%1|%2|%3").arg(operacao, local).arg(valor);
  }
  // The lot total is whatever the test put in totalLote. It starts at 0, so a test that saves an
  // item sets it to the item's QUANTIDADE_UND first, otherwise the lots could disagree with the
  // item.
  double totalLoteItem() override { return totalLote; }
  bool aplicacaoDireta() const override { return aplicacao; }
  // Leaves two traces, a counter and the focus on the format field, so a test can tell a request
  // for this page from a check that merely focuses a control.
  void mostraFormatoICMSST() override {
    ++paginaIcmsSt;
    janela_->findChild<QWidget*>(QStringLiteral("DBLCBFormatoICMSST"))->setFocus();
  }
  void mostraCodigoMaterialFornecedor(const QString& codigo) override { codigoFornecedor = codigo; }

  // Entries in call order, so last() is the most recent configuration.
  QStringList dief;
  double totalLote = 0;
  // The answer given for direct use; set to true, it is expected to reach the stored item as
  // aplicacao_direta = 1.
  bool aplicacao = false;
  // Grows over the life of the editor and is not reset between cases; compare differences, not the
  // value itself.
  int paginaIcmsSt = 0;
  QString codigoFornecedor;

 private:
  // Owns the window, so janela() is valid just as long as this editor exists.
  std::unique_ptr<TF_DetailGrid2> janela_;
};

// Gives each test a loaded module, an open invoice list and a fake editor, plus helpers that open
// the windows and read the tables directly. The helpers that open windows return only when the
// modal is closed again.
class NotasEntradaItens : public ::testing::Test {
 protected:
  // The order matters: the database and its replaced functions first, then the module on that
  // connection, then the editor factory, and last the list from which header windows are opened.
  // erros goes to the module, and the tests read from it the errors that reached the error window.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kConfiguracao)));
    CarregaModulo(db->conn(), erros);
    // Ownership of the editor passes to the caller of this function; the fixture keeps a plain
    // pointer so that scripts can set its answers and read its records. The function captures
    // this, which is why TearDown replaces it.
    InstalaEditorItemEstoque([this](TF_NotasEntradaDetalhe& cabecalho) {
      auto e = std::make_unique<EditorFalso>(cabecalho);
      editor = e.get();
      return e;
    });
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    // Events still queued are run first, so an error they raise is in erros before the next line
    // looks at it.
    QCoreApplication::processEvents();
    // An error that a test provokes on purpose has to be cleared by that test, or it fails here.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The list goes while the module and the connection are still there, and the empty function
    // then drops the one that captured this fixture.
    lista.reset();
    InstalaEditorItemEstoque({});
    // GoogleTest calls TearDown even when SetUp stopped early; without a database the module was
    // not loaded and there is nothing to unload.
    if (!db) return;
    DescarregaModulo();
  }

  // The demo purchase of company 1 with the most stock items that have an NF-e item.
  double notaComItens() {
    // The key as second sort term settles ties in favour of the lowest one, so repeated runs on
    // the same data use the same invoice. When nothing matches, the failure is recorded and the
    // key returned is 0, since the check does not stop the test.
    const QString chave = db->scalar(
        "SELECT n.sequencial_nota_entrada FROM zorva_mat.nota_entrada n"
        "  JOIN zorva_mat.item_entrada i ON i.sequencial_nota_entrada = n.sequencial_nota_entrada"
        " WHERE n.codigo_empresa = 1 AND n.origem = 'M' AND n.situacao = 'F'"
        "   AND i.id_item_nota IS NOT NULL"
        " GROUP BY n.sequencial_nota_entrada ORDER BY count(*) DESC, 1 LIMIT 1");
    EXPECT_FALSE(chave.isEmpty());
    return chave.toDouble();
  }
  // Opens the invoice from the list as a user would and runs the script inside its header window.
  // The script has to close the window itself, as each one here does with B_Sair. A failed ASSERT
  // in this helper or in a script leaves only that function, so the test goes on after the call.
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    const QDate dia = QDate::fromString(
        db->scalar(
            QStringLiteral(
                "SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
                .arg(chave)),
        Qt::ISODate);
    // Both ends of the period take the invoice's own book date, which narrows the list to one day
    // that must contain the invoice.
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    // The modify command works on the list's current row, so the cursor has to be on the invoice
    // before it is called.
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave)) << chave;
    // B_AlteraClick blocks until the window closes, so the script is handed over beforehand and
    // runs from inside the modal. The result tells whether a modal came up at all; without that
    // check a script that did not run would pass unnoticed.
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
    // Works only inside a header script, as a second modal on top of the first. Clicking the
    // button, rather than calling its handler, also requires that it is enabled.
    auto* botao = w.findChild<QToolButton*>(QStringLiteral("b_modifica_item"));
    ASSERT_NE(botao, nullptr);
    // The cast needs no check of its own: the window that opens is the one the fake editor created
    // as a TF_DetailGrid2.
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { botao->click(); }, [&](QDialog& d) { script(static_cast<TF_DetailGrid2&>(d)); });
    EXPECT_TRUE(abriu);
  }
  // The answer is queued before the click because the question about unsaved changes appears while
  // the click is still running. "No" throws the changes away.
  static void fechaSemGravar(TF_DetailGrid2& janela, widgets::ScriptedDialogs& dialogs) {
    dialogs.answer(MsgResult::No);
    janela.B_Sair->click();
  }
  // The expression goes into the statement as SQL text over the alias i, so a test can ask for one
  // column or several joined by ||. It reads the table, not the values held in the window's query.
  QString item(double sequencial, const char* expressao) {
    return db->scalar(QStringLiteral("SELECT %1 FROM zorva_mat.item_entrada i"
                                     " WHERE i.sequencial_item_entrada = %2")
                          .arg(QString::fromLatin1(expressao))
                          .arg(sequencial));
  }
  // The same for the header over the alias n, to set what is stored against what campoNota() still
  // holds unsaved.
  QString nota(double chave, const char* expressao) {
    return db->scalar(
        QStringLiteral("SELECT %1 FROM zorva_mat.nota_entrada n WHERE sequencial_nota_entrada = %2")
            .arg(QString::fromLatin1(expressao))
            .arg(chave));
  }
  // The header window edits the current record of the list's query, so this field is the one the
  // window works with. A value set here stays unsaved until the header is saved.
  data::Field& campoNota(const char* nome) {
    return lista->Q_Nota_Entrada->fieldByName(QString::fromLatin1(nome));
  }
  // The module's own session, so rules called directly run on the same connection setup as the
  // windows.
  data::Session& sessao() { return *DataModule_Library->Database1; }

  // Declared first and so destroyed last, after the list that depends on it.
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  // Points to the editor created most recently and does not own it; used from scripts, while the
  // header window that asked for it is open.
  EditorFalso* editor = nullptr;
  // Collected error texts; a test ends with it empty.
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
  // One row would not do: the page has to be seen moving from the last row to the first.
  ASSERT_GT(itens, 1);
  // Each item gets a supplier code made from its own key, so the code shown by the editor
  // identifies the row it came from.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada SET codigo_material_fornecedor"
                                      " = 'F-' || sequencial_item_entrada"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    data::Query& q = *w.Q_Item_Entrada;
    // The items are already open when the window appears, before their page is entered.
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), itens);
    auto* grade = w.findChild<widgets::DbGrid*>(QStringLiteral("DBGrid3"));
    EXPECT_EQ(grade->dataSet(), &q);
    EXPECT_EQ(grade->columns().value(9).caption, QStringLiteral("ICMS"));
    EXPECT_TRUE(w.findChild<QToolButton*>(QStringLiteral("b_modifica_item"))->isEnabled());
    // The editor is created with the header window, not on the first edit, so its record can be
    // read before an item is opened.
    ASSERT_NE(editor, nullptr);
    // Entering the page ends on the first row, whose supplier code the editor shows.
    q.last();
    // The cursor was left on the last row, so ending on row 1 with that row's code can only come
    // from entering the page.
    w.PageControl1->setCurrentWidget(w.TabSheet2);
    EXPECT_EQ(q.recNo(), 1);
    const double primeiro = q.fieldByName("SEQUENCIAL_ITEM_ENTRADA").asFloat();
    // The key prints without decimals, which matches the text the UPDATE built from it.
    EXPECT_EQ(editor->codigoFornecedor, QStringLiteral("F-%1").arg(primeiro));
    EXPECT_EQ(q.fieldByName("CODIGO_MATERIAL_FORNECEDOR").displayText(), editor->codigoFornecedor);
    EXPECT_EQ(q.fieldByName("VALOR_TOTAL").displayFormat(), QStringLiteral("###,###,##0.00"));
    // A click on a column title orders the list by it (the statement keeps its joins).
    emit grade->titleClicked(QStringLiteral("NOME_MATERIAL"));
    // Ordering reopens the statement; still being active with the same number of rows shows that
    // the new order did not break it.
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.recordCount(), itens);
    QStringList nomes;
    // The names are taken in the order the query gives them and compared with a sorted copy, which
    // also works with repeated names. The copy is sorted by character code, so the names in the
    // data must collate the same way in the database.
    for (q.first(); !q.eof(); q.next()) nomes << q.fieldByName("NOME_MATERIAL").asString();
    QStringList ordenados = nomes;
    std::sort(ordenados.begin(), ordenados.end());
    EXPECT_EQ(nomes, ordenados);
    // Reordering and the loop moved the cursor; the editor opens on the current row, so it is put
    // back on the item the next checks expect.
    ASSERT_TRUE(q.locate("SEQUENCIAL_ITEM_ENTRADA", primeiro));

    editaItem(w, [&](TF_DetailGrid2& janela) {
      EXPECT_TRUE(janela.findChild<QWidget*>(QStringLiteral("DBEdit11"))->isEnabled());
      EXPECT_TRUE(janela.findChild<QWidget*>(QStringLiteral("b_almoxarifado"))->isEnabled());
      // Created enabled by the fake, so the header must have disabled it on opening.
      EXPECT_FALSE(janela.findChild<QWidget*>(QStringLiteral("b_fornecedor"))->isEnabled());
      EXPECT_TRUE(q.fieldByName("CODIGO_MATERIAL").readOnly());
      // Pressing the button already puts the item in edit; the script does not call edit() itself.
      EXPECT_EQ(q.state(), data::DataSetState::Edit);
      EXPECT_EQ(q.fieldByName("SEQUENCIAL_ITEM_ENTRADA").asFloat(), primeiro);
      // Nothing was changed, so leaving asks nothing and no answer is queued. A question here
      // would be caught by the message check at the end.
      janela.B_Sair->click();
    });
    EXPECT_EQ(q.state(), data::DataSetState::Browse);
    w.B_Sair->click();
  });
  EXPECT_TRUE(db->scalar("SELECT count(*) FROM public.geracoes").toInt() == 0);
  // No message is expected in the whole test; one that appears fails it with its own text.
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

// An invoice without stock items leaves the command disabled, and the command then
// does nothing.
TEST_F(NotasEntradaItens, WithoutStockItemsTheModifyCommandIsDisabled) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComItens();
  // The items stay in the table but lose their NF-e item, and the list takes only those that have
  // one, so it opens empty.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.item_entrada SET id_item_nota = NULL"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    EXPECT_TRUE(w.Q_Item_Entrada->active());
    EXPECT_TRUE(w.Q_Item_Entrada->isEmpty());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("b_modifica_item"))->isEnabled());
    EXPECT_FALSE(w.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->isEnabled());
    // The handler is called directly because click() on a disabled button does nothing in Qt and
    // would prove nothing about the handler's own guard.
    bool abriu =
        widgets::ModalRunner::withNextModal([&] { w.b_modifica_itemClick(); }, [](QDialog&) {});
    EXPECT_FALSE(abriu);
    w.B_Sair->click();
  });
}

// Each check that refuses a stock item: its message byte for byte (and title), the
// editor field it focuses or the "ICMS ST" page it shows; the editor stays open and
// nothing of the item or the header is stored.
TEST_F(NotasEntradaItens, EachRefusedCheckShowsItsMessageAndFocusAndStoresNothing) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComItens();
  // A fingerprint of every column: the items' rows as text in key order, then the header's row.
  // Taken again at the end, it shows a change in any column without naming them. The single arg()
  // fills both places of %1, and the grouping on n.* lets the header's row stand beside the
  // aggregate.
  const QString antes = db->scalar(
      QStringLiteral("SELECT md5(string_agg(i::text, '|' ORDER BY i.sequencial_item_entrada))"
                     " || md5(n::text) FROM zorva_mat.item_entrada i, zorva_mat.nota_entrada n"
                     " WHERE i.sequencial_nota_entrada = %1 AND n.sequencial_nota_entrada = %1"
                     " GROUP BY n.*")
          .arg(chave));
  using Altera = std::function<void(TF_NotasEntradaDetalhe&, data::Query&)>;
  // Builds a step that sets the listed fields in order. The list is captured by value because the
  // step runs long after define() has returned.
  auto define = [](std::vector<std::pair<const char*, QVariant>> valores) -> Altera {
    return [valores](TF_NotasEntradaDetalhe&, data::Query& q) {
      for (const auto& [campo, v] : valores) q.fieldByName(QString::fromLatin1(campo)).setValue(v);
    };
  };
  // One refusal per entry. A null situacao means no substitution and no base reduction; an empty
  // titulo leaves the caption unchecked and a null foco leaves the focus unchecked.
  const struct Caso {
    const char* nome;
    const char* situacao;  // the item's ICMS situation, set for the case (SQL)
    Altera altera;
    const char* texto;
    const char* titulo;
    const char* foco;
    bool paginaIcmsSt;
  } casos[] = {
      {"diferimento acima de 100", nullptr, define({{"ICMS_DIFERIDO", 100.01}}),
       "Atenção! Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!",
       "Atenção", nullptr, false},
      {"diferimento negativo", nullptr, define({{"ICMS_DIFERIDO", -0.01}}),
       "Atenção! Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor "
       "verifique!",
       "Atenção", nullptr, false},
      {"lote divergente", nullptr,
       [this](TF_NotasEntradaDetalhe&, data::Query& q) {
         // The lot total counts only for items that use lots, so the flag is set along with it.
         // The total is one more than the quantity: 10 units against lots adding up to 11.
         q.fieldByName("UTILIZA_LOTE_VALIDADE").setValue(QStringLiteral("S"));
         editor->totalLote = q.fieldByName("QUANTIDADE_UND").asFloat() + 1;
       },
       "Quantidade da Nota divergente da Quantidade do Lote!", "", nullptr, false},
      {"ST sem base", "substituicao_tributaria = 1, codigo_tipo_reducao = 0",
       define({{"BASE_CALCULO_ICMS_ST", 0}, {"ALIQUOTA_ICMS_ST", 18}, {"VALOR_ICMS_ST", 9}}),
       "Informe Base Calculo ICMS ST ", "", "DbEdtBaseAproveitamentoICMSST", false},
      {"ST sem aliquota", "substituicao_tributaria = 1, codigo_tipo_reducao = 0",
       define(
           {{"BASE_CALCULO_ICMS_ST", 50}, {"ALIQUOTA_ICMS_ST", QVariant()}, {"VALOR_ICMS_ST", 9}}),
       "Informe Aliquota ICMS ST ", "", "DbEdtAliquotaAproveitamentoICMSST", false},
      {"ST sem valor", "substituicao_tributaria = 1, codigo_tipo_reducao = 0",
       define({{"BASE_CALCULO_ICMS_ST", 50}, {"ALIQUOTA_ICMS_ST", 18}, {"VALOR_ICMS_ST", 0}}),
       "Informe Valor ICMS ST ", "", "DbEdtValorAproveitamentoICMSST", false},
      {"ST retido sem formato", nullptr,
       define({{"VALOR_ICMS_ST", 9}, {"FORMATO_ICMS_ST_RETIDO", QVariant()}}),
       "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é "
       "Obrigatório Informar o Formato!",
       "", "DBLCBFormatoICMSST", true},
      {"ST retido no formato 2 sem base", nullptr,
       define({{"VALOR_ICMS_ST", 9},
               {"FORMATO_ICMS_ST_RETIDO", 2},
               {"BASE_CALCULO_ICMS_ST_RETIDO", 0},
               {"ALIQUOTA_ICMS_ST_RETIDO", 18},
               {"VALOR_ICMS_ST_RETIDO", 9}}),
       "Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da "
       "Entrada no Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!",
       "", "DBLCBFormatoICMSST", true},
      {"ST retido no formato 1 sem valor", nullptr,
       define({{"VALOR_ICMS_ST", 9}, {"FORMATO_ICMS_ST_RETIDO", 1}, {"VALOR_ICMS_ST_RETIDO", 0}}),
       "Quando ICMS ST Sem Aproveitamento de Crédito for informado o Formato, é Obrigatório "
       "Informar o valor de ICMS ST!",
       "", "DBLCBFormatoICMSST", true},
      {"NCM desconhecido", nullptr, define({{"NCM_ITEM", QStringLiteral("12345678")}}),
       "NCM desconhecido! Favor informar um NCM que já esteja no cadastro de Classificação "
       "Fiscal!",
       "", nullptr, false},
      {"nota de remessa obrigatória", nullptr,
       [](TF_NotasEntradaDetalhe& w, data::Query& q) {
         // Set on the window itself instead of through the invoice's category; the loop puts it
         // back to 0 after the case.
         w.vRealizaApontamentoRetornoNotaRemessa = 1;
         q.fieldByName("SEQUENCIAL_NOTA_SAIDA").clear();
       },
       "Operação não permitida! A Categoria Nota Entrada está configurada para Realizar "
       "apontamento de Retorno por Nota de Remessa, portanto, torna-se obrigatório o "
       "preenchimento da Nota Remessa!",
       "", "edtNotaRemessa", false},
      {"redução sem alíquota", "substituicao_tributaria = 0, codigo_tipo_reducao = 1",
       define({{"REDUCAO_ICMS", 0}}),
       "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar "
       "a Aliquota de Redução.",
       "", "DBEdit20", false},
      {"DIFAL dupla sem alíquota interna", nullptr,
       [this](TF_NotasEntradaDetalhe&, data::Query& q) {
         // The one case that also needs the header changed: form "D" together with a rate
         // difference of 6 makes the missing internal rate an error. The loop restores the
         // header's form afterwards.
         campoNota("FORMA_CALCULO_DIFAL").setValue(QStringLiteral("D"));
         q.fieldByName("DIFERENCIAL_ALIQUOTA").setValue(6);
         q.fieldByName("ALIQUOTA_ICMS_INTERNO").clear();
       },
       "Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna "
       "referente ao Diferencial de Alíquota.",
       "", "DBEdit37", false},
  };
  // All cases run on the same item in one header window, so whatever a case changes outside the
  // item has to be put back before the next one.
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    data::Query& q = *w.Q_Item_Entrada;
    // The cases rewrite the row of this situation code rather than the item, so the code stays the
    // same throughout.
    const QString cst = q.fieldByName("CODIGO_SITUACAO_TRIBUTARIA").asString();
    ASSERT_FALSE(cst.isEmpty());
    // Kept as a QVariant so that a null form is restored as null and not as an empty text.
    const QVariant difal = campoNota("FORMA_CALCULO_DIFAL").value();
    // Both columns come back in one text such as "1,0" and are split again after the loop.
    const QString situacaoOriginal = db->scalar(
        QStringLiteral("SELECT substituicao_tributaria || ',' || codigo_tipo_reducao FROM"
                       " zorva_fis.situacao_tributaria WHERE codigo_situacao_tributaria = '%1'")
            .arg(cst));
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      // The item's situation as the case needs it: no substitution and no base
      // reduction unless the case says otherwise.
      ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fis.situacao_tributaria SET %1"
                                          " WHERE codigo_situacao_tributaria = '%2'")
                               .arg(QString::fromLatin1(c.situacao ? c.situacao
                                                                   : "substituicao_tributaria = 0,"
                                                                     " codigo_tipo_reducao = 0"),
                                    cst)));
      // Messages of the previous case, the question on closing included, are dropped so that the
      // count below belongs to this case.
      dialogs.clear();
      const int paginas = editor->paginaIcmsSt;
      editaItem(w, [&](TF_DetailGrid2& janela) {
        // The lots agree with the item and it has no ST unless the case says otherwise.
        editor->totalLote = q.fieldByName("QUANTIDADE_UND").asFloat();
        // This neutral state is set before the case's own change, which may then override it; the
        // other way round it would erase what the case had just set.
        q.fieldByName("VALOR_ICMS_ST").setValue(0);
        q.fieldByName("FORMATO_ICMS_ST_RETIDO").clear();
        c.altera(w, q);
        janela.B_Grava->click();
        EXPECT_TRUE(janela.isVisible());
        EXPECT_EQ(q.state(), data::DataSetState::Edit);
        // Exactly one message: the first check that refuses ends the save. It is an ASSERT because
        // front() needs an element.
        ASSERT_EQ(dialogs.messages().size(), 1);
        const widgets::ShownMessage& m = dialogs.messages().front();
        EXPECT_EQ(m.text, QString::fromUtf8(c.texto));
        // Cases without a title skip the caption, so those captions are not pinned by this test.
        if (*c.titulo) {
          EXPECT_EQ(m.caption, QString::fromUtf8(c.titulo));
        }
        EXPECT_EQ(m.icon, widgets::MsgIcon::Error);
        // focusWidget() on the window gives the child that last took the focus within it, so this
        // does not depend on the window being the active one.
        if (c.foco) {
          ASSERT_NE(janela.focusWidget(), nullptr);
          EXPECT_EQ(janela.focusWidget()->objectName(), QString::fromLatin1(c.foco));
        }
        // The counter runs across cases, so the difference is what this save added: 1 when the ST
        // page was shown, otherwise 0.
        EXPECT_EQ(editor->paginaIcmsSt - paginas, c.paginaIcmsSt ? 1 : 0);
        // Leaving with "No" throws away this case's values, so the next case starts from the
        // stored item.
        fechaSemGravar(janela, dialogs);
        EXPECT_FALSE(janela.isVisible());
      });
      // Only the two flags together are ruled out here; one of them alone may remain set.
      EXPECT_FALSE(w.v_AlterouQuery && w.v_ConfirmaAlteracao);
      // The lot total, the window's flag and the header's form were changed outside the item, so
      // cancelling the item does not undo them.
      w.vRealizaApontamentoRetornoNotaRemessa = 0;
      editor->totalLote = 0;
      campoNota("FORMA_CALCULO_DIFAL").setValue(difal);
    }
    // The situation belongs to a shared table, so its first values are written back while the code
    // is still at hand.
    const QStringList original = situacaoOriginal.split(QLatin1Char(','));
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fis.situacao_tributaria"
                                        "   SET substituicao_tributaria = %1,"
                                        "       codigo_tipo_reducao = %2"
                                        " WHERE codigo_situacao_tributaria = '%3'")
                             .arg(original.value(0), original.value(1), cst)));
    w.B_Sair->click();
    EXPECT_FALSE(w.isVisible());
  });
  // The same fingerprint as at the start, taken after the header window has closed, so a write
  // made on closing would show too.
  EXPECT_EQ(
      db->scalar(
          QStringLiteral("SELECT md5(string_agg(i::text, '|' ORDER BY i.sequencial_item_entrada))"
                         " || md5(n::text) FROM zorva_mat.item_entrada i, zorva_mat.nota_entrada n"
                         " WHERE i.sequencial_nota_entrada = %1 AND n.sequencial_nota_entrada = %1"
                         " GROUP BY n.*")
              .arg(chave)),
      antes);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM public.geracoes"), QStringLiteral("0"));
}

// An item saved unchanged regenerates nothing and leaves the header unsaved; a changed
// one is stored with the quantity, direct use and ST the rules derive, the header takes
// the items' ST total, and the header is saved with the tax lines regenerated inside
// the same unit (the generation sees the saved header).
TEST_F(NotasEntradaItens, AChangedItemSavesTheHeaderAndRegeneratesTheTaxLinesAnUnchangedOneNot) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComItens();
  // A null observation is read as empty, and so is the later reading, so the two can be compared.
  const QString observacao = nota(chave, "coalesce(observacoes, '')");
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    data::Query& q = *w.Q_Item_Entrada;
    const double sequencial = q.fieldByName("SEQUENCIAL_ITEM_ENTRADA").asFloat();
    // The header now has an unsaved change in both steps. The first save must leave it unsaved and
    // the second must store it, which makes it the marker for whether the header was written.
    campoNota("OBSERVACOES").setAsString(QStringLiteral("conferida no recebimento"));

    // Saving closes the editor even when nothing changed; only the lot total is set, to agree with
    // the quantity.
    editaItem(w, [&](TF_DetailGrid2& janela) {
      editor->totalLote = q.fieldByName("QUANTIDADE_UND").asFloat();
      janela.B_Grava->click();
      EXPECT_FALSE(janela.isVisible());
    });
    EXPECT_EQ(db->scalar("SELECT count(*) FROM public.geracoes"), QStringLiteral("0"));
    EXPECT_EQ(nota(chave, "coalesce(observacoes, '')"), observacao);
    // Saving an unchanged item must not mark the header as altered.
    EXPECT_FALSE(w.v_AlterouQuery);

    // Now the item's situation charges no ST on the entry: the retained ST is what it carries.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fis.situacao_tributaria"
                                        "   SET substituicao_tributaria = 0"
                                        " WHERE codigo_situacao_tributaria = '%1'")
                             .arg(q.fieldByName("CODIGO_SITUACAO_TRIBUTARIA").asString())));
    // The value is read from the editor at saving, so it can be set before the item is opened.
    editor->aplicacao = true;
    editaItem(w, [&](TF_DetailGrid2& janela) {
      // Without a unit quantity the stock quantity is the conversion quantity.
      q.fieldByName("QUANTIDADE_UND").clear();
      // With the unit quantity cleared, 0 is the lot total that agrees with it.
      editor->totalLote = 0;
      q.fieldByName("QUANTIDADE_CONVERSAO").setValue(7.5);
      // Format 1 asks for a retained value other than zero, so the format and 4.25 go together;
      // without either of them the save would be refused.
      q.fieldByName("FORMATO_ICMS_ST_RETIDO").setValue(1);
      q.fieldByName("VALOR_ICMS_ST_RETIDO").setValue(4.25);
      q.fieldByName("VALOR_ICMS_ST").setValue(4.25);
      ASSERT_FALSE(editor->dief.isEmpty());
      // Changing the fields is enough to reconfigure the editor, before any save. The last entry
      // must carry the new value along with the item's own operation and nature.
      EXPECT_TRUE(editor->dief.last().endsWith(QStringLiteral("|4.25")));
      EXPECT_EQ(editor->dief.last(), q.fieldByName("OPERACAO").asString() + QLatin1Char('|') +
                                         q.fieldByName("TIPO_NATUREZA").asString() +
                                         QStringLiteral("|4.25"));
      janela.B_Grava->click();
      EXPECT_FALSE(janela.isVisible());
      // Stored at once, and the header's ST total follows the stored items (the
      // header itself is saved after the editor closes).
      EXPECT_EQ(item(sequencial, "valor_icms_st"), QStringLiteral("4.25"));
      // The header's total in memory is compared with a sum over the table, so it must include the
      // item just stored and the other items' values as well.
      EXPECT_DOUBLE_EQ(campoNota("SUBSTITUICAO_ICMS").asFloat(),
                       db->scalar(QStringLiteral("SELECT coalesce(sum(valor_icms_st), 0)"
                                                 "  FROM zorva_mat.item_entrada"
                                                 " WHERE sequencial_nota_entrada = %1")
                                      .arg(chave))
                           .toDouble());
    });
    // The cleared unit quantity is stored as zero while the stock quantity takes the 7.5 of the
    // conversion.
    EXPECT_EQ(item(sequencial, "quantidade"), QStringLiteral("7.5000"));
    EXPECT_EQ(item(sequencial, "quantidade_und"), QStringLiteral("0.0000"));
    EXPECT_EQ(item(sequencial, "aplicacao_direta"), QStringLiteral("1"));
    // Without substitution in the situation the credited base is stored as zero, while the
    // retained value of 4.25 stays.
    EXPECT_EQ(item(sequencial, "base_calculo_icms_st"), QStringLiteral("0.00"));
    // One generation for this invoice. The replaced function copies the observation from the table
    // while it runs, so finding the new text in its row proves that the header had been written
    // before the generation started.
    EXPECT_EQ(db->scalar("SELECT count(*) || '|' || min(sequencial) || '|' || min(observacoes)"
                         "  FROM public.geracoes"),
              QStringLiteral("1|%1|conferida no recebimento").arg(chave));
    EXPECT_EQ(nota(chave, "observacoes"), QStringLiteral("conferida no recebimento"));
    // The window is still open after the save, so the header goes back to editing for the next
    // change.
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    // Here both flags must be down, since the header has just been saved.
    EXPECT_FALSE(w.v_AlterouQuery || w.v_ConfirmaAlteracao);
    // The tax lines are open again, ready to show what the generation left.
    EXPECT_TRUE(w.Q_Grid_Tributacao->active());
    w.B_Sair->click();
  });
  for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
}

// A failing generation undoes the header's save with it: the error reaches the error
// window, the header stays being edited with the user's change, nothing of it stored.
TEST_F(NotasEntradaItens, AFailingGenerationLeavesTheHeaderUnsaved) {
  widgets::ScriptedDialogs dialogs;
  const double chave = notaComItens();
  const QString observacao = nota(chave, "coalesce(observacoes, '')");
  // One row is enough for the replaced generation to raise its error, after it has inserted its
  // own record.
  ASSERT_TRUE(db->exec("INSERT INTO public.falha_geracao VALUES (1)"));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    data::Query& q = *w.Q_Item_Entrada;
    campoNota("OBSERVACOES").setAsString(QStringLiteral("não gravar"));
    editaItem(w, [&](TF_DetailGrid2& janela) {
      editor->totalLote = q.fieldByName("QUANTIDADE_UND").asFloat();
      // Adding 1 makes the item really differ from the stored one; an unchanged item would skip
      // the header save and the generation would not run.
      q.fieldByName("QUANTIDADE_CONVERSAO")
          .setValue(q.fieldByName("QUANTIDADE_CONVERSAO").asFloat() + 1);
      janela.B_Grava->click();
      // The editor closes normally because the item was accepted; the failure comes later, when
      // the header is saved.
      EXPECT_FALSE(janela.isVisible());
    });
    // Exactly one error, checked before front() reads it.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.front().contains(QStringLiteral("Falha na geração dos impostos")));
    // This error was wanted; left in place it would fail the test in TearDown.
    erros.clear();
    // The user keeps the text typed and can try again, while the table still has the old
    // observation.
    EXPECT_EQ(lista->Q_Nota_Entrada->state(), data::DataSetState::Edit);
    EXPECT_EQ(campoNota("OBSERVACOES").asString(), QStringLiteral("não gravar"));
    EXPECT_EQ(nota(chave, "coalesce(observacoes, '')"), observacao);
    // The failing generation had inserted a row before raising its error, so a count of zero shows
    // that its work was undone.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM public.geracoes"), QStringLiteral("0"));
    // The header still has an unsaved change, so leaving asks; "No" discards it and the stored
    // text is checked once more after closing.
    dialogs.answer(MsgResult::No);
    w.B_Sair->click();
  });
  EXPECT_EQ(nota(chave, "coalesce(observacoes, '')"), observacao);
}

// The checks on their own: deferral bounds, the NCM rule, the ST format matrix and the
// stock quantity, on an item being edited (nothing is posted).
TEST_F(NotasEntradaItens, DeferralBoundsAndTheNcmRule) {
  // Both bounds belong to the accepted range and a null deferral passes: 100 and 0 are accepted,
  // while 100.01 and -0.01 are the nearest refused values.
  for (const auto& [p, recusado] : {std::pair{QVariant(100), false},
                                    {QVariant(0), false},
                                    {QVariant(), false},
                                    {QVariant(100.01), true},
                                    {QVariant(-0.01), true}}) {
    SCOPED_TRACE(p.toString().toStdString());
    EXPECT_EQ(VerificaIcmsDiferido(p).has_value(), recusado);
  }
  data::Session& s = sessao();
  // Takes a code stored with dots and passes its digits alone, as with 8482.10.10 and 84821010, so
  // the rule has to compare without punctuation. Codes beginning with 99 are left out because they
  // would pass without being found.
  const QString conhecido = db->scalar(
      "SELECT zorva.so_numero(codigo_ncm) FROM zorva_fis.classificacao_fiscal"
      " WHERE codigo_ncm LIKE '%.%' AND zorva.so_numero(codigo_ncm) NOT LIKE '99%' LIMIT 1");
  ASSERT_FALSE(conhecido.isEmpty());
  EXPECT_FALSE(ValidaNcm(s, conhecido).has_value());
  // Four ways of not being in the table: empty, unknown, text with quotes, which is compared as a
  // plain value, and the first four digits of a known code, because the whole code has to match.
  for (const QString& ncm : {QStringLiteral(""), QStringLiteral("00000001"),
                             QStringLiteral("8471' OR '1'='1"), conhecido.left(4)}) {
    SCOPED_TRACE(ncm.toStdString());
    const auto r = ValidaNcm(s, ncm);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->texto, QStringLiteral("NCM desconhecido! Favor informar um NCM que já esteja no "
                                       "cadastro de Classificação Fiscal!"));
  }
  // "99" passes without a look-up: with the classifications gone any look-up fails.
  ASSERT_TRUE(db->exec("ALTER TABLE zorva_fis.classificacao_fiscal RENAME TO classificacao_fora"));
  EXPECT_FALSE(ValidaNcm(s, QStringLiteral("99")).has_value());
  EXPECT_FALSE(ValidaNcm(s, QStringLiteral("99887766")).has_value());
  // The counterpart that gives the two lines above their meaning: a code that does need the
  // look-up fails now, so those two cannot have queried the table.
  EXPECT_THROW(ValidaNcm(s, QStringLiteral("98887766")), std::exception);
  // The table gets its name back before the test ends.
  ASSERT_TRUE(db->exec("ALTER TABLE zorva_fis.classificacao_fora RENAME TO classificacao_fiscal"));
}

// Calls the check made before saving on a query of its own, without windows. Each case edits the
// row, runs the check, looks at both the verdict and the fields the check rewrote, and cancels, so
// the stored item is the starting point each time.
TEST_F(NotasEntradaItens, StFormatMatrixAndStockQuantityOfAnItemBeingChecked) {
  widgets::ScriptedDialogs dialogs;
  data::Session& s = sessao();
  const double chave = notaComItens();
  data::Query q(s);
  data::UpdateSql upd;
  // The preparation fills in the statement and its parameter, so it has to come before the value
  // is set and the query opened.
  PreparaItemEntrada(q, upd);
  q.paramByName("sequencial_nota_entrada").setValue(chave);
  q.open();
  ASSERT_FALSE(q.isEmpty());
  // A situation that charges no ST on the entry.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fis.situacao_tributaria"
                                      "   SET substituicao_tributaria = 0, codigo_tipo_reducao = 0"
                                      " WHERE codigo_situacao_tributaria = '%1'")
                           .arg(q.fieldByName("CODIGO_SITUACAO_TRIBUTARIA").asString())));
  data::Query n(s);
  n.setSql(QStringLiteral("SELECT 'U' AS FORMA_CALCULO_DIFAL, 0 AS CODIGO_FORNECEDOR"));
  n.open();
  // Ten in-memory fields take the place of the editor's controls. They are given by position, so
  // their order must follow the members of CamposItemEstoque.
  regras::CampoMemoria v[10];
  CamposItemEstoque campos{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
  ContextoItemEstoque ctx;
  // Reads the quantity each time it is called, so the lots agree with the item in every case, also
  // after a case changes the quantity.
  ctx.totalLote = [&q] { return q.fieldByName("QUANTIDADE_UND").asFloat(); };
  const QString material = q.fieldByName("CODIGO_MATERIAL").asString();
  // Registers a unit for this material with a conversion of 8, used by the quantity cases at the
  // end.
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_mat.unidade_medida VALUES ('CXT', 'Caixa do teste')"
                     " ON CONFLICT DO NOTHING;"
                     "INSERT INTO zorva_mat.conversao_unidade VALUES (%1, 'CXT', 8)")
          .arg(material)));
  const char* formato1 =
      "Quando ICMS ST Sem Aproveitamento de Crédito for informado o Formato, é "
      "Obrigatório Informar o valor de ICMS ST!";
  const char* formato2 =
      "Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da "
      "Entrada no Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!";
  const char* semFormato =
      "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor "
      "de ICMS ST, é Obrigatório Informar o Formato!";
  // The order is ST value, format, then retained base, rate and value; null and zero count alike
  // as missing. A format given with no ST still asks for the retained value, and format 3 is
  // treated as no format. With format 2, a missing base or rate gives that format's own message,
  // but a missing value gives the message of format 1.
  const struct {
    QVariant valorSt, formato, baseRetido, aliquotaRetido, valorRetido;
    const char* recusa;  // nullptr: passes
  } casos[] = {
      {0, QVariant(), 0, 0, 0, nullptr},    {9, QVariant(), 0, 0, 0, semFormato},
      {9, 3, 50, 18, 9, semFormato},        {9, 1, 0, 0, 9, nullptr},
      {9, 1, 50, 18, QVariant(), formato1}, {0, 1, 0, 0, 0, formato1},
      {9, 2, 50, 18, 9, nullptr},           {9, 2, 0, 18, 9, formato2},
      {9, 2, 50, QVariant(), 9, formato2},  {9, 2, 50, 18, 0, formato1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(c.valorSt.toString(), c.formato.toString(), c.baseRetido.toString(),
                          c.aliquotaRetido.toString(), c.valorRetido.toString())
                     .toStdString());
    // The row is put in edit before its fields can be set; the check then works on these values
    // without anything being posted.
    q.edit();
    q.fieldByName("VALOR_ICMS_ST").setValue(c.valorSt);
    q.fieldByName("FORMATO_ICMS_ST_RETIDO").setValue(c.formato);
    q.fieldByName("BASE_CALCULO_ICMS_ST_RETIDO").setValue(c.baseRetido);
    q.fieldByName("ALIQUOTA_ICMS_ST_RETIDO").setValue(c.aliquotaRetido);
    q.fieldByName("VALOR_ICMS_ST_RETIDO").setValue(c.valorRetido);
    // A base of 10 is planted so that the zero expected afterwards can only come from the check.
    q.fieldByName("BASE_CALCULO_ICMS_ST").setValue(10);
    const VerificacaoItem r = VerificaItemEstoqueAntesGravar(s, q, n, ctx, campos);
    EXPECT_EQ(r.recusa.has_value(), c.recusa != nullptr);
    // Entered only when a refusal was both expected and given; a mismatch has been reported above,
    // and an empty result must not be read.
    if (r.recusa && c.recusa) {
      EXPECT_EQ(r.recusa->texto, QString::fromUtf8(c.recusa));
      EXPECT_TRUE(r.recusa->paginaIcmsSt);
    }
    // Without substitution the credited ST is cleared whatever the outcome.
    EXPECT_EQ(q.fieldByName("BASE_CALCULO_ICMS_ST").asFloat(), 0);
    // Drops the values of the case and those the check wrote, so the next case does not inherit
    // them.
    q.cancel();
  }
  // The stock quantity: converted by the material's conversion of the entry unit; the
  // conversion quantity when there is no unit quantity.
  const struct {
    // 40 CXT with a conversion of 8 gives a stock quantity of 5. With no unit quantity the
    // conversion is not applied and the 3.25 of QUANTIDADE_CONVERSAO is taken as it is.
    QVariant und;
    QString unidade;
    double quantidade;
  } quantidades[] = {{40, QStringLiteral("CXT"), 5}, {QVariant(), QStringLiteral("CXT"), 3.25}};
  for (const auto& c : quantidades) {
    q.edit();
    q.fieldByName("QUANTIDADE_UND").setValue(c.und);
    q.fieldByName("UNIDADE_ENTRADA").setValue(c.unidade);
    q.fieldByName("QUANTIDADE_CONVERSAO").setValue(3.25);
    q.fieldByName("VALOR_ICMS_ST").setValue(0);
    const VerificacaoItem r = VerificaItemEstoqueAntesGravar(s, q, n, ctx, campos);
    EXPECT_FALSE(r.recusa.has_value());
    // Comparing with an optional requires both that the check gave an answer and that the answer
    // is true.
    EXPECT_EQ(r.alterou, std::optional<bool>(true));
    // The check writes the stock quantity into the row itself, so it has to be read before
    // cancel().
    EXPECT_DOUBLE_EQ(q.fieldByName("QUANTIDADE").asFloat(), c.quantidade);
    q.cancel();
  }
}

// The four item lists open on demo invoices with their computed columns, and each
// modify statement writes the columns it takes from other fields (one statement each).
TEST_F(NotasEntradaItens, ItemListsOpenAndTheirModifyStatementsWriteWhatTheyList) {
  data::Session& s = sessao();
  // Closing first lets the same query be opened again after a save, so that computed columns come
  // fresh from the database.
  auto abreLista = [&](data::Query& q, const char* parametro, const QVariant& chave) {
    q.close();
    q.paramByName(QString::fromLatin1(parametro)).setValue(chave);
    q.open();
  };
  // The three calls go together and in this order: post() ends the edit of the row, and the tables
  // are read only after the pending change has been applied and accepted.
  auto grava = [](data::Query& q) {
    q.post();
    q.applyUpdates();
    q.commitUpdates();
  };

  {  // Stock items: only those with an NF-e item; the computed columns; the modify.
    const double chave = notaComItens();
    // The first item loses its NCM and average cost to force the fallbacks. The last one gets a
    // cost of 12.5, a difference of 6, an internal rate of 18 and no origin rate, to force the
    // derived rate. The added item has no NF-e item and must not be listed.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_mat.item_entrada SET ncm = NULL, custo_medio = 0"
                       " WHERE sequencial_item_entrada = (SELECT min(sequencial_item_entrada)"
                       " FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = %1"
                       " AND id_item_nota IS NOT NULL);"
                       "UPDATE zorva_mat.item_entrada SET custo_medio = 12.5,"
                       " diferencial_aliquota = 6, aliquota_icms_interno = 18,"
                       " aliquota_estado_origem = NULL"
                       " WHERE sequencial_item_entrada = (SELECT max(sequencial_item_entrada)"
                       " FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = %1"
                       " AND id_item_nota IS NOT NULL);"
                       "INSERT INTO zorva_mat.item_entrada (sequencial_nota_entrada,"
                       " codigo_material) SELECT %1, min(codigo_material)"
                       " FROM zorva_mat.material")
            .arg(chave)));
    data::Query q(s);
    data::UpdateSql upd;
    PreparaItemEntrada(q, upd);
    abreLista(q, "sequencial_nota_entrada", chave);
    // scalar() returns text, so the count is turned into text for the comparison.
    EXPECT_EQ(
        QString::number(q.recordCount()),
        db->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.item_entrada WHERE"
                                  " sequencial_nota_entrada = %1 AND id_item_nota IS NOT NULL")
                       .arg(chave)));
    // Items are not added from this list, so it has no insert statement.
    EXPECT_TRUE(upd.insertSql.isEmpty());
    const double primeiro = q.fieldByName("SEQUENCIAL_ITEM_ENTRADA").asFloat();
    // The item's own NCM was cleared, so the one shown comes from the NF-e item.
    EXPECT_EQ(q.fieldByName("NCM_ITEM").asString(),
              db->scalar(QStringLiteral("SELECT n.ncm FROM zorva_mat.item_entrada i JOIN"
                                        " zorva_nfe.item_nota n ON n.id_item_nota = i.id_item_nota"
                                        " WHERE i.sequencial_item_entrada = %1")
                             .arg(primeiro)));
    // With an average cost of zero the column shows the unit value instead.
    EXPECT_EQ(q.fieldByName("CUSTO_MEDIO_1").asFloat(), q.fieldByName("VALOR_UNITARIO").asFloat());
    // The code is padded to six digits, so material 42 reads "000042 - " and its name, and the
    // whole is cut to 200 characters.
    EXPECT_EQ(q.fieldByName("MATERIAL").asString(),
              QStringLiteral("%1 - %2")
                  .arg(q.fieldByName("CODIGO_MATERIAL").asInteger(), 6, 10, QLatin1Char('0'))
                  .arg(q.fieldByName("NOME_MATERIAL").asString())
                  .left(200));
    // The warehouse code is padded to four digits: 7 gives "0007 - ".
    EXPECT_TRUE(
        q.fieldByName("ALMOXARIFADO")
            .asString()
            .startsWith(QStringLiteral("%1 - ").arg(
                q.fieldByName("CODIGO_ALMOXARIFADO").asInteger(), 4, 10, QLatin1Char('0'))));
    // The rows come in key order, so the last one is the item prepared with the highest key.
    q.last();
    EXPECT_EQ(q.fieldByName("CUSTO_MEDIO_1").asFloat(), 12.5);
    // The origin state's rate derived from the internal rate and the difference.
    EXPECT_EQ(q.fieldByName("ALIQUOTAESTADOORIGEM").asFloat(), 12);
    q.first();
    // On a row without a positive difference there is nothing to derive from and the rate has to
    // stay null.
    EXPECT_TRUE(q.fieldByName("ALIQUOTAESTADOORIGEM").isNull() ||
                q.fieldByName("DIFERENCIAL_ALIQUOTA").asFloat() > 0);
    q.first();
    q.edit();
    // Only the percentage fields and the PIS situation are set; the statement must copy the rates
    // to aliquota_pis and aliquota_cofins and the situation to COFINS.
    q.fieldByName("ALIQUOTA_PERCENTUAL_PIS").setValue(1.65);
    q.fieldByName("ALIQUOTA_PERCENTUAL_COFINS").setValue(7.6);
    q.fieldByName("SITUACAO_TRIBUTARIA_PIS").setValue(QStringLiteral("73"));
    // The two cleared fields must be stored as zeros and not as nulls. The joined text below
    // depends on it, because || gives null as soon as one part is null.
    q.fieldByName("VALOR_DESCONTO").clear();
    q.fieldByName("ALIQUOTA_DESONERACAO").clear();
    q.fieldByName("NCM").setValue(QStringLiteral("84821010"));
    grava(q);
    EXPECT_EQ(item(primeiro,
                   "aliquota_pis || '|' || aliquota_cofins || '|' || aliquota_percentual_pis || '|'"
                   " || situacao_tributaria_pis || '|' || situacao_tributaria_cofins || '|' ||"
                   " valor_desconto || '|' || aliquota_desoneracao || '|' || ncm"),
              QStringLiteral("1.6500|7.6000|1.6500|73|73|0.00|0.0000|84821010"));
    // The NF-e items, with their ICMS situation.
    data::Query nfe(s);
    PreparaItemNFe(nfe);
    abreLista(nfe, "ID_NOTA_FISCAL", nota(chave, "id_nota_fiscal"));
    // The expected count uses the same inner join, so NF-e items whose situation is not in the
    // table are left out on both sides.
    EXPECT_EQ(QString::number(nfe.recordCount()),
              db->scalar(QStringLiteral("SELECT count(*) FROM zorva_nfe.item_nota n JOIN"
                                        " zorva_fis.situacao_tributaria t ON"
                                        " t.codigo_situacao_tributaria ="
                                        " n.codigo_situacao_tributaria WHERE n.id_nota_fiscal = %1")
                             .arg(nota(chave, "id_nota_fiscal"))));
    // Keeps the comparison above from passing with zero on both sides.
    EXPECT_GT(nfe.recordCount(), 0);
    // The whole text is compared, the double space before WHERE included. Deletion goes by the key
    // as it was before editing, hence the OLD_ parameter.
    EXPECT_EQ(upd.deleteSql.join(QLatin1Char(' ')),
              QStringLiteral("DELETE FROM ZORVA_MAT.ITEM_ENTRADA  WHERE SEQUENCIAL_ITEM_ENTRADA = "
                             ":OLD_SEQUENCIAL_ITEM_ENTRADA"));
  }

  {  // Description items: the total of the quantities, the "Valor Total" by unit, the
     // description cut to 250 characters, the IPI value in its own column.
    const QString chave =
        db->scalar("SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_descricao_nota");
    // Without such an invoice the statements below would be built with an empty key.
    ASSERT_FALSE(chave.isEmpty());
    // The existing rows become 4 units at 2.5, a total of 10. The added one is sold by weight: its
    // 2.5 kg at 10 give 25, whereas its quantity of 3 would give 30, so the two ways of totalling
    // cannot be confused.
    ASSERT_TRUE(db->exec(
        QStringLiteral("INSERT INTO zorva_mat.unidade_medida VALUES ('KG', 'Quilograma')"
                       " ON CONFLICT DO NOTHING;"
                       "UPDATE zorva_pec.item_descricao_nota SET id_item_nota ="
                       " (SELECT min(id_item_nota) FROM zorva_nfe.item_nota), quantidade = 4,"
                       " valor_unitario = 2.5, codigo_unidade_medida = 'UN'"
                       " WHERE sequencial_nota_entrada = %1;"
                       "INSERT INTO zorva_pec.item_descricao_nota (sequencial_nota_entrada,"
                       " id_item_nota, descricao, codigo_unidade_medida, quantidade, peso,"
                       " valor_unitario) SELECT %1, min(id_item_nota), 'Sal grosso', 'KG', 3,"
                       " 2.5, 10 FROM zorva_nfe.item_nota")
            .arg(chave)));
    data::Query q(s);
    data::UpdateSql upd;
    PreparaItemNotaServico(q, upd);
    abreLista(q, "SEQUENCIAL_NOTA_ENTRADA", chave);
    ASSERT_GE(q.recordCount(), 2);
    const double total = db->scalar(QStringLiteral("SELECT sum(quantidade) FROM"
                                                   " zorva_pec.item_descricao_nota WHERE"
                                                   " sequencial_nota_entrada = %1")
                                        .arg(chave))
                             .toDouble();
    // The sum over all the invoice's rows, repeated on the row and read here from the first one.
    EXPECT_EQ(q.fieldByName("QUANTIDADE_TOTAL").asFloat(), total);
    EXPECT_EQ(q.fieldByName("Valor Total").asFloat(), 10);
    q.last();
    EXPECT_EQ(q.fieldByName("Valor Total").asFloat(), 25);  // 2.5 kg at 10
    EXPECT_EQ(q.fieldByName("Valor Total").displayFormat(), QStringLiteral(",0.00"));
    const double id = q.fieldByName("ID_ITEM_DESCRICAO_NOTA").asFloat();
    q.edit();
    // Longer than the limit, so the stored length of 250 shows that the statement cuts the text
    // instead of failing.
    q.fieldByName("DESCRICAO").setValue(QString(300, QLatin1Char('d')));
    q.fieldByName("VALOR_IPI").setValue(12.34);
    // Set in the row but not written by the statement, which is why "-" is expected for it in the
    // table.
    q.fieldByName("CODIGO_NATUREZA_OPERACAO").setValue(5102);
    grava(q);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT length(descricao) || '|' || valor_ipi || '|' ||"
                                        " coalesce(codigo_natureza_operacao::text, '-') FROM"
                                        " zorva_pec.item_descricao_nota WHERE"
                                        " id_item_descricao_nota = %1")
                             .arg(id)),
              QStringLiteral("250|12.34|-"));
  }

  {  // Livestock items: the species, the products' total, the ICMS and COFINS
     // situations taken from the ICMS and PIS ones.
    const QString id = db->scalar(
        "SELECT min(e.id_item_especie_nota) FROM zorva_pec.item_especie_nota e"
        " JOIN zorva_nfe.item_nota n ON n.id_item_nota = e.id_item_nota");
    ASSERT_FALSE(id.isEmpty());
    const QString chave = db->scalar(QStringLiteral("SELECT sequencial_nota_entrada FROM"
                                                    " zorva_pec.item_especie_nota WHERE"
                                                    " id_item_especie_nota = %1")
                                         .arg(id));
    data::Query q(s);
    data::UpdateSql upd;
    PreparaItemEspecieNota(q, upd);
    abreLista(q, "SEQUENCIAL_NOTA_ENTRADA", chave);
    // The invoice may have several of these items, so the cursor is put on the one whose key was
    // read.
    ASSERT_TRUE(q.locate("ID_ITEM_ESPECIE_NOTA", id.toDouble()));
    EXPECT_FALSE(q.fieldByName("DESCRICAO").asString().isEmpty());
    EXPECT_DOUBLE_EQ(
        q.fieldByName("TOTAL DOS PRODUTOS").asFloat(),
        q.fieldByName("QUANTIDADE").asFloat() * q.fieldByName("VALOR_UNITARIO").asFloat());
    q.edit();
    // One field feeds two columns, so 90 is expected in both ICMS situation columns; likewise the
    // 70 given for PIS is expected for COFINS.
    q.fieldByName("CODIGO_SITUACAO_TRIBUTARIA").setValue(QStringLiteral("90"));
    q.fieldByName("SITUACAO_TRIBUTARIA_PIS").setValue(QStringLiteral("70"));
    q.fieldByName("ICMS_DIFERIDO").setValue(40);
    grava(q);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT codigo_situacao_tributaria || '|' ||"
                                        " situacao_tributaria_icms || '|' ||"
                                        " situacao_tributaria_cofins || '|' || icms_diferido"
                                        " FROM zorva_pec.item_especie_nota WHERE"
                                        " id_item_especie_nota = %1")
                             .arg(id)),
              QStringLiteral("90|90|70|40.0000"));
  }

  {  // Return items: the product's and exit invoice's columns, the total by unit, the
     // COFINS situation and base taken from the PIS ones, the relief values rounded.
    ASSERT_TRUE(db->exec(
        "INSERT INTO zorva_mat.unidade_medida VALUES ('KG', 'Quilograma') ON CONFLICT DO NOTHING;"
        "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao,"
        "   codigo_material, codigo_unidade_medida)"
        " SELECT DISTINCT i.sequencial_produto, 'P' || i.sequencial_produto, m.nome_material,"
        "        m.codigo_material, 'KG'"
        "   FROM zorva_ven.devolucao_cliente_item i"
        "   JOIN zorva_mat.material m ON m.codigo_material = i.sequencial_produto"
        "  WHERE NOT EXISTS (SELECT 1 FROM zorva_ven.produto p"
        "                     WHERE p.sequencial_produto = i.sequencial_produto)"));
    const QString id = db->scalar(
        "SELECT min(id_devolucao_cliente_item) FROM"
        " zorva_ven.devolucao_cliente_item");
    ASSERT_FALSE(id.isEmpty());
    // Unit KG with a weight of zero makes the total fall back on the quantity: 3 x 3.335 is
    // 10.005, shown as 10.01. The unit is set on the product because the item takes it from there.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_ven.devolucao_cliente_item SET peso = 0,"
                                        " quantidade = 3, valor_unitario = 3.335"
                                        " WHERE id_devolucao_cliente_item = %1;"
                                        "UPDATE zorva_ven.produto SET codigo_unidade_medida = 'KG'"
                                        " WHERE sequencial_produto = (SELECT sequencial_produto"
                                        " FROM zorva_ven.devolucao_cliente_item"
                                        " WHERE id_devolucao_cliente_item = %1)")
                             .arg(id)));
    // The item does not hold the entry invoice's key itself; it is reached through the return's
    // invoice and then the return.
    const QString chave = db->scalar(
        QStringLiteral("SELECT d.sequencial_nota_entrada FROM zorva_ven.devolucao_cliente d"
                       " JOIN zorva_ven.devolucao_cliente_nota n ON n.id_devolucao_cliente ="
                       " d.id_devolucao_cliente JOIN zorva_ven.devolucao_cliente_item i ON"
                       " i.id_devolucao_cliente_nota = n.id_devolucao_cliente_nota"
                       " WHERE i.id_devolucao_cliente_item = %1")
            .arg(id));
    data::Query q(s);
    data::UpdateSql upd;
    PreparaItemDevolucao(q, upd);
    abreLista(q, "sequencial_nota_entrada", chave);
    ASSERT_TRUE(q.locate("ID_DEVOLUCAO_CLIENTE_ITEM", id.toDouble()));
    EXPECT_EQ(q.fieldByName("CODIGO_PRODUTO").asString(),
              db->scalar(QStringLiteral("SELECT codigo_produto FROM zorva_ven.produto"
                                        " WHERE sequencial_produto = %1")
                             .arg(q.fieldByName("SEQUENCIAL_PRODUTO").asString())));
    EXPECT_EQ(q.fieldByName("CODIGO_UNIDADE_MEDIDA").asString(), QStringLiteral("KG"));
    EXPECT_EQ(q.fieldByName("VALOR_TOTAL").asFloat(), 10.01);  // no weight: 3 x 3.335
    EXPECT_FALSE(q.fieldByName("ID_DEVOLUCAO_CLIENTE").isNull());
    q.edit();
    q.fieldByName("SITUACAO_TRIBUTARIA_PIS").setValue(QStringLiteral("70"));
    q.fieldByName("BASE_CALCULO_PIS").setValue(123.45);
    // Three decimals on purpose: 1.005 must be stored as 1.01 and 2.344 as 2.34.
    q.fieldByName("VALOR_DESCONTO_ICMS_ISENTO").setValue(1.005);
    q.fieldByName("BASE_ICMS_ISENTAS_OUTRAS").setValue(2.344);
    // From here the weight decides the total: 1.5 x 3.335 is 5.0025, which rounds to 5.
    q.fieldByName("PESO").setValue(1.5);
    grava(q);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT situacao_tributaria_cofins || '|' ||"
                                        " base_calculo_cofins || '|' || valor_desconto_icms_isento"
                                        " || '|' || base_icms_isentas_outras || '|' || peso FROM"
                                        " zorva_ven.devolucao_cliente_item WHERE"
                                        " id_devolucao_cliente_item = %1")
                             .arg(id)),
              QStringLiteral("70|123.45|1.01|2.34|1.500"));
    // The total is computed by the query, so it is opened again to see the new weight, and the
    // cursor has to be placed again as well.
    abreLista(q, "sequencial_nota_entrada", chave);
    ASSERT_TRUE(q.locate("ID_DEVOLUCAO_CLIENTE_ITEM", id.toDouble()));
    EXPECT_EQ(q.fieldByName("VALOR_TOTAL").asFloat(), 5);  // 1.5 kg at 3.335
  }
}

// The tax-line grid: the ICMS, IPI, PIS, COFINS and (not for freight) ISS lines,
// ordered by taxation type; "IVA" for ICMS in country 5860; only the observation is
// written.
TEST_F(NotasEntradaItens, TaxLineGridShowsItsKindsAndWritesOnlyTheObservation) {
  const double chave = notaComItens();
  // Six lines with the invoice's own ones removed, so the expected lists are complete. At most
  // five are shown, which proves that the grid filters by kind of tax. The taxation types differ
  // from the order of the kinds, so ordering by one cannot pass for the other.
  ASSERT_TRUE(db->exec(
      QStringLiteral("DELETE FROM zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = %1;"
                     "INSERT INTO zorva_mat.tributacao_entrada (sequencial_nota_entrada,"
                     " codigo_tipo_imposto, codigo_tipo_tributacao, base_calculo, aliquota,"
                     " imposto_creditado) VALUES"
                     " (%1, 11, 1, 100, 5, 5), (%1, 1, 3, 100, 0, 0), (%1, 2, 2, 100, 0, 0),"
                     " (%1, 3, 1, 100, 1.65, 1.65), (%1, 4, 5, 100, 7.6, 7.6),"
                     " (%1, 6, 1, 100, 1.5, 1.5)")
          .arg(chave)));
  data::Session& s = sessao();
  data::Query q(s);
  data::UpdateSql upd;
  PreparaGridTributacao(q, upd);
  // Reads the rows in grid order as "tax/taxation" and leaves the cursor on the first row, which
  // the edit further down depends on.
  auto linhas = [&q] {
    QStringList l;
    for (q.first(); !q.eof(); q.next())
      l << q.fieldByName("TIPO_IMPOSTO").asString() + QLatin1Char('/') +
               q.fieldByName("TRIBUTACAO").asString();
    q.first();
    return l.join(QLatin1Char(' '));
  };
  AbreGridTributacao(q, chave, 0);
  EXPECT_EQ(linhas(), QStringLiteral("ISS/Tributado PIS/Tributado IPI/Isentas ICMS/Outras "
                                     "COFINS/Substituição Tributária"));
  // The same invoice opened with 1 instead of 0 loses only its ISS line.
  AbreGridTributacao(q, chave, 1);
  EXPECT_EQ(linhas(), QStringLiteral("PIS/Tributado IPI/Isentas ICMS/Outras "
                                     "COFINS/Substituição Tributária"));
  EXPECT_EQ(q.fieldByName("ALIQUOTA").displayFormat(), QStringLiteral("##,###,##0.0000"));
  EXPECT_EQ(q.fieldByName("IMPOSTO_CREDITADO").displayFormat(), QStringLiteral("#,###,###,##0.00"));
  // The country is changed before the grid is opened again, because the name of the tax comes with
  // the rows.
  ASSERT_TRUE(db->exec("UPDATE zorva.config_zorva SET codigo_pais_empresa = 5860"));
  AbreGridTributacao(q, chave, 1);
  EXPECT_TRUE(linhas().contains(QStringLiteral("IVA/Outras")));

  // Lines come from the generation, so the grid has neither an insert nor a delete statement.
  EXPECT_TRUE(upd.insertSql.isEmpty());
  EXPECT_TRUE(upd.deleteSql.isEmpty());
  // The cursor is on the PIS line, the first one after the last reading.
  q.edit();
  q.fieldByName("OBSERVACOES").setValue(QStringLiteral("conferido"));
  // Changed in the row only to show that it does not reach the table.
  q.fieldByName("BASE_CALCULO").setValue(999);
  q.post();
  q.applyUpdates();
  q.commitUpdates();
  // In order of kind the third entry is the PIS line, the one with the observation. Its base is
  // still 100.00 in spite of the 999, and the other five lines are untouched.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT string_agg(base_calculo || ':' ||"
                                      " coalesce(observacoes, ''), ',' ORDER BY"
                                      " codigo_tipo_imposto) FROM zorva_mat.tributacao_entrada"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)),
            QStringLiteral("100.00:,100.00:,100.00:conferido,100.00:,100.00:,100.00:"));
}

}  // namespace
