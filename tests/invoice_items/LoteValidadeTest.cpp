/*
 * Checks the rules for an item's expiry lots at two levels: first as plain function calls on
 * values held in memory, then through the item editor running on a test database. In the window
 * tests the fixture loads the module, abreNota opens the invoice and item queries and builds the
 * editor on them, and edita shows it modally and runs a script inside that modal loop. Scripts act
 * on the grid through digita and vaiPara and compare what reached the tables with gravados.
 * abreNota has to come before edita, and test data that the invoice query reads has to be written
 * before abreNota.
 */
#include "invoice_items/rules/LoteValidade.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/U_Datamodule_Library.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using namespace lote_validade;

namespace {

// A fixed clock for VerificaLote, so the date cases do not depend on the day the test runs: 11
// March passes, 10 March and earlier are refused.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(9, 30));

}  // namespace

// The checks of a lot before it is stored, in their order, with the column the grid
// moves to.
TEST(LoteValidade, VerificaLoteRecusaComOTextoEAColuna) {
  // The earliest expiry date that is accepted, one day after kAgora.
  const QVariant item(31.0), amanha(QDate(2026, 3, 11));
  const struct {
    const char* nome;
    LoteDigitado lote;
    bool clickAdiciona;
    const char* texto;
    // -1 means that the refusal names no column. In accepted cases it is only a filler, since the
    // column is compared on refusals alone.
    int coluna;
  } casos[] = {
      {"completo", {5.0, amanha, "AF2301", item}, false, "", -1},
      {"quantidade zero",
       {0.0, amanha, "AF2301", item},
       false,
       "Quantidade do Lote não pode ser zero! ",
       ColunaQuantidade},
      {"quantidade nula conta como zero",
       {QVariant(), amanha, "AF2301", item},
       false,
       "Quantidade do Lote não pode ser zero! ",
       ColunaQuantidade},
      {"sem validade",
       {5.0, QVariant(), "AF2301", item},
       false,
       "Data de Validade não pode ser nula! ",
       ColunaValidade},
      {"sem lote de fábrica",
       {5.0, amanha, QVariant(), item},
       false,
       "Número do Lote não pode ser nulo! ",
       ColunaLoteFabrica},
      {"lote de fábrica em branco",
       {5.0, amanha, "   ", item},
       false,
       "Número do Lote não pode ser nulo! ",
       ColunaLoteFabrica},
      {"validade hoje",
       {5.0, QDate(2026, 3, 10), "AF2301", item},
       false,
       "Data de Validade tem que ser maior que a Data Atual !",
       ColunaValidade},
      {"validade passada",
       {5.0, QDate(2025, 12, 31), "AF2301", item},
       false,
       "Data de Validade tem que ser maior que a Data Atual !",
       ColunaValidade},
      {"sem item",
       {5.0, amanha, "AF2301", QVariant()},
       false,
       "Sequencial Item Entrada não pode ser nulo !",
       -1},
      // the first failure wins
      {"zero e sem validade",
       {0.0, QVariant(), QVariant(), item},
       false,
       "Quantidade do Lote não pode ser zero! ",
       ColunaQuantidade},
      {"sem validade e sem lote",
       {5.0, QVariant(), QVariant(), item},
       false,
       "Data de Validade não pode ser nula! ",
       ColunaValidade},
      // a lot being added is checked for its item only
      {"adicionando vazio", {0.0, QVariant(), QVariant(), item}, true, "", -1},
      {"adicionando sem item",
       {0.0, QVariant(), QVariant(), QVariant()},
       true,
       "Sequencial Item Entrada não pode ser nulo !",
       -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const RecusaLote r = VerificaLote(c.lote, kAgora, c.clickAdiciona);
    EXPECT_EQ(r.texto, QString::fromUtf8(c.texto));
    // An empty expected text stands for an accepted lot, so the flag and the message have to agree
    // in each case.
    EXPECT_EQ(r.recusado(), *c.texto != 0);
    if (r.recusado()) {
      EXPECT_EQ(r.coluna, c.coluna);
    }
  }
}

TEST(LoteValidade, TotalDoLoteNaoPassaDaQuantidadeDaNota) {
  const QString excesso =
      QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !");
  // The comparison works at 4 decimals: 10.00004 counts as 10.0000 and fits in 10, while 10.0001
  // does not. 0.1 + 0.2 is slightly above 0.3 as a double, so a bare "greater than" would refuse
  // the last case.
  const struct {
    double total, nota;
    bool recusa;
  } casos[] = {
      {10, 10, false},
      {9.9999, 10, false},
      {10.0001, 10, true},
      {11, 10, true},
      {10.00004, 10, false},  // beyond the 4 decimals quantities are kept
                              // in
      {0.1 + 0.2, 0.3, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(VerificaTotalLote(c.total, c.nota), c.recusa ? excesso : QString())
        << c.total << " " << c.nota;
  }
}

// Leaving a column posts the lot on the last column in use, and on the quantity or the
// expiry date once the lot is complete.
TEST(LoteValidade, SaidaDeColunaGrava) {
  const LoteDigitado completo{5.0, QDate(2026, 3, 11), "AF2301", 31.0};
  // Same lot without its batch number, which is enough to make it incomplete.
  const LoteDigitado semLote{5.0, QDate(2026, 3, 11), QVariant(), 31.0};
  const struct {
    // compra decides which column is the last in use. With 0, leaving ColunaLoteFabrica posts even
    // an incomplete lot; with 1 that column no longer posts, even for a complete lot, and
    // ColunaReferencia takes its place.
    int coluna, compra;
    LoteDigitado lote;
    bool grava;
  } casos[] = {
      {ColunaQuantidade, 0, completo, true}, {ColunaValidade, 0, completo, true},
      {ColunaQuantidade, 0, semLote, false}, {ColunaUnidade, 0, completo, false},
      {ColunaLoteFabrica, 0, semLote, true}, {ColunaLoteFabrica, 1, completo, false},
      {ColunaReferencia, 1, semLote, true},  {ColunaDocumento, 1, completo, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(SaidaColunaGrava(c.coluna, c.compra, c.lote), c.grava)
        << c.coluna << " compra " << c.compra;
  }
}

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// The invoice row and the stock items as the header gives them to the editor.
const char* kNota = R"SQL(
SELECT n.*, 0 AS transferencia, 0 AS liminar_excluir_icms_base_pis, 'U' AS forma_calculo_difal
  FROM zorva_mat.v_nota_entrada n
 WHERE n.sequencial_nota_entrada = :sequencial_nota_entrada
)SQL";
// The stock item's own ncm wins and the invoice item's fills in when it is null. The inner join
// drops stock items that have no invoice item.
const char* kItens = R"SQL(
SELECT v.*, COALESCE(v.ncm, inf.ncm) AS ncm_item
  FROM zorva_mat.v_item_entrada v
  JOIN zorva_nfe.item_nota inf ON inf.id_item_nota = v.id_item_nota
 WHERE v.sequencial_nota_entrada = :sequencial_nota_entrada
 ORDER BY v.sequencial_item_entrada
)SQL";

// The stock-item editor on a demo item of a lot-controlled material, opened as the
// header opens it, with the module loaded on the test database.
class LoteValidadeJanela : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
  }
  void TearDown() override {
    // Pending events run while the windows still exist, so that an error they raise is in erros
    // before it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Released in the reverse order of abreNota: the editor holds plain pointers to the data
    // source and the queries, the data source points to itens, and itens points to upd. The module
    // goes last because the queries were opened on its session.
    janela.reset();
    dsItem.reset();
    itens.reset();
    upd.reset();
    notaRow.reset();
    // GoogleTest runs TearDown even when SetUp ended early, and db is then still null with no
    // module loaded.
    if (db) DescarregaModulo();
  }

  void abreNota(double nota) {
    data::Session& s = *DataModule_Library->Database1;
    notaRow = std::make_unique<data::Query>(s);
    notaRow->setSql(QString::fromUtf8(kNota));
    notaRow->paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(nota);
    notaRow->open();
    ASSERT_FALSE(notaRow->isEmpty());
    itens = std::make_unique<data::Query>(s);
    itens->setSql(QString::fromUtf8(kItens));
    itens->paramByName(QStringLiteral("sequencial_nota_entrada")).setAsFloat(nota);
    upd = std::make_unique<data::UpdateSql>();
    // The cached update of an item writes utilizacao alone and finds the row by the key it had
    // when it was read.
    upd->modifySql = QStringList{
        QStringLiteral("UPDATE zorva_mat.item_entrada SET utilizacao = :utilizacao"),
        QStringLiteral(" WHERE sequencial_item_entrada = :old_sequencial_item_entrada")};
    itens->setCachedUpdates(true);
    itens->setUpdateObject(upd.get());
    itens->open();
    dsItem = std::make_unique<widgets::DataSource>(itens.get());
    ContextoItemEstoque c;
    // The context carries plain pointers. The fixture keeps ownership of the queries and the data
    // source, which must outlive janela.
    c.db = &s;
    c.Q_Item_Entrada = itens.get();
    c.DS_Item_Entrada = dsItem.get();
    c.Q_Nota_Entrada = notaRow.get();
    // Fixed answers to the questions the editor asks of the header that opens it.
    c.V_PossuiRegimeEspecial = [] { return 0.0; };
    c.vnotaTransferenciaICMS = [] { return 0.0; };
    c.vRealizaApontamentoRetornoNotaRemessa = [] { return 0; };
    // Same value that kNota selects as forma_calculo_difal, so the row and the callback agree.
    c.FORMA_CALCULO_DIFAL = [] { return QStringLiteral("U"); };
    c.CODIGO_PAIS_EMPRESA = [] { return 1058.0; };
    janela = std::make_unique<TF_NotasEntradaDetalheItem>(std::move(c));
  }

  // Opens the editor on `item`, runs `script`, then closes it without saving the item.
  void edita(double item, const std::function<void(TF_NotasEntradaDetalheItem&)>& script) {
    // AlteraRegistro receives the query and no key, so the cursor has to be on the item
    // beforehand.
    ASSERT_TRUE(itens->locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item)) << item;
    auto roteiro = [&](QDialog&) {
      script(*janela);
      // The script may have closed the editor already. If not, it is closed here with "No" queued
      // first, because the question comes up during B_SairClick.
      if (janela->isVisible()) {
        dialogs.answer(MsgResult::No);
        janela->B_SairClick();
      }
      if (janela->isVisible()) {
        ADD_FAILURE() << "the editor stayed open";
        // The qualified call goes past any override of done() in the editor, so the modal loop
        // ends even if the window refuses to close. Otherwise the test would hang here.
        static_cast<QDialog&>(*janela).QDialog::done(QDialog::Rejected);
      }
    };
    // The result is false when no modal window opened, in which case the script never ran and its
    // checks would be missing unnoticed.
    EXPECT_TRUE(
        widgets::ModalRunner::withNextModal([&] { janela->AlteraRegistro(*itens); }, roteiro));
  }

  // Types `texto` into column `coluna` of the grid's current row, as the user does:
  // the selection moves to the cell (leaving the previous column) and the cell is edited.
  void digita(TF_NotasEntradaDetalheItem& w, int coluna, const QString& texto) {
    // Moving first matters: leaving the previous column can itself post the row.
    vaiPara(w, coluna);
    QAbstractItemModel* m = w.DBGrid2->model();
    // recNo() counts from 1 and model rows from 0, so the second lot, recNo 2, is row 1.
    const QModelIndex i = m->index(w.Q_LoteValidade->recNo() - 1, coluna);
    EXPECT_TRUE(m->setData(i, texto, Qt::EditRole)) << coluna;
  }
  void vaiPara(TF_NotasEntradaDetalheItem& w, int coluna) {
    w.DBGrid2->setCurrentIndex(w.DBGrid2->model()->index(w.Q_LoteValidade->recNo() - 1, coluna));
  }

  // The item's stored lots: quantity|batch, by key.
  std::string gravados(int item) {
    // Without lots the aggregate is null and the tests see an empty string. Only lots owned by the
    // item are listed, not parts transferred to it. concat_ws skips nulls, so a lot with no batch
    // number would show its quantity alone.
    return db
        ->scalar(QStringLiteral("SELECT string_agg(concat_ws('|', quantidade, "
                                "numero_lote_fabrica), ';' ORDER BY id_lote_validade)"
                                " FROM zorva_mat.lote_validade"
                                " WHERE sequencial_item_entrada = %1")
                     .arg(item))
        .toStdString();
  }
  QStringList textos() {
    // Messages since the last dialogs.clear(), oldest first.
    QStringList t;
    for (const auto& m : dialogs.messages()) t << m.text;
    return t;
  }

  // Declared first so that it is destroyed last, after the objects that use its connection.
  std::unique_ptr<TestDatabase> db;
  widgets::ScriptedDialogs dialogs;
  QStringList erros;
  std::unique_ptr<data::Query> notaRow, itens;
  std::unique_ptr<data::UpdateSql> upd;
  std::unique_ptr<widgets::DataSource> dsItem;
  std::unique_ptr<TF_NotasEntradaDetalheItem> janela;
};

}  // namespace

// Demo item 141: 820 l of herbicide whose NF-e declares two batches (24.6 and 16.4
// gallons of 20 l) and which has no lots yet; its family keeps the purchase's document
// and reference, so a lot is posted when leaving "Referência".
TEST_F(LoteValidadeJanela, PrimeiraVisitaGeraOsLotesEOsDigitadosRespeitamAsRegras) {
  ASSERT_EQ(gravados(141), "");
  // Today is the database's date, not this machine's, so the typed dates are placed around the
  // server's day.
  const QDate hoje =
      QDate::fromString(db->scalar(QStringLiteral("SELECT current_date")), Qt::ISODate);
  const QString validade = hoje.addDays(400).toString(QStringLiteral("dd/MM/yyyy"));
  abreNota(14);
  edita(141, [&](TF_NotasEntradaDetalheItem& w) {
    w.PageControl1->setCurrentWidget(w.TabLoteValidade);
    // Gallons become litres: 24.6 x 20 = 492 and 16.4 x 20 = 328, together the item's 820.
    const std::string gerados = "492.0000|742512141A;328.0000|742512141B";
    EXPECT_EQ(gravados(141), gerados);
    EXPECT_EQ(w.Q_LoteValidade->recordCount(), 2);
    EXPECT_EQ(w.DBTextTotalLote->text(), QStringLiteral("820,000"));
    EXPECT_TRUE(w.b_ModificaLote->isEnabled());
    // Another visit shows them again and creates nothing.
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.PageControl1->setCurrentWidget(w.TabLoteValidade);
    EXPECT_EQ(gravados(141), gerados);

    // The second lot changed through "Modifica": stored when the quantity is left.
    w.Q_LoteValidade->last();
    w.b_ModificaLote->click();
    ASSERT_EQ(w.Q_LoteValidade->state(), data::DataSetState::Edit);
    // 300 replaces 328, giving 492 + 300 = 792 and leaving 28 free for the first case below.
    digita(w, ColunaQuantidade, QStringLiteral("300"));
    // This lot already has its date and batch number, so leaving the quantity is enough to post
    // it.
    vaiPara(w, ColunaNumero);
    EXPECT_EQ(w.Q_LoteValidade->state(), data::DataSetState::Browse);
    EXPECT_EQ(gravados(141), "492.0000|742512141A;300.0000|742512141B");
    EXPECT_EQ(w.DBTextTotalLote->text(), QStringLiteral("792,000"));

    // The order matters: the first case uses up the 28 that were free, so each later quantity of 1
    // would make 821. The date and batch cases still get their own message, which shows that those
    // checks come before the total.
    const struct {
      const char* nome;
      const char *quantidade, *lote;
      QString validade;
      const char* recusa;
    } casos[] = {
        {"cabe no que falta", "28", "NOVO-1", validade, ""},
        {"passa da nota", "1", "NOVO-2", validade,
         "Quantidade do Lote não pode ser maior que a Quantidade da Nota !"},
        {"quantidade zero", "0", "NOVO-3", validade, "Quantidade do Lote não pode ser zero! "},
        {"sem validade", "1", "NOVO-4", QString(), "Data de Validade não pode ser nula! "},
        {"vencida", "1", "NOVO-5", hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
         "Data de Validade tem que ser maior que a Data Atual !"},
        {"vence hoje", "1", "NOVO-6", hoje.toString(QStringLiteral("dd/MM/yyyy")),
         "Data de Validade tem que ser maior que a Data Atual !"},
        {"sem lote de fábrica", "1", "", validade, "Número do Lote não pode ser nulo! "},
    };
    std::string esperado = "492.0000|742512141A;300.0000|742512141B";
    for (const auto& c : casos) {
      SCOPED_TRACE(c.nome);
      // Leaves only this case's messages for the exact comparison below.
      dialogs.clear();
      w.Adiciona1->trigger();
      ASSERT_EQ(w.Q_LoteValidade->state(), data::DataSetState::Insert);
      digita(w, ColunaQuantidade, QString::fromUtf8(c.quantidade));
      // The batch number is typed last so that the lot stays incomplete until then. With it filled
      // in earlier, leaving the expiry date would already post the row.
      if (!c.validade.isEmpty()) digita(w, ColunaValidade, c.validade);
      if (*c.lote) digita(w, ColunaLoteFabrica, QString::fromUtf8(c.lote));
      vaiPara(w, ColunaReferencia);
      vaiPara(w, ColunaNumero);  // leaves "Referência": the lot is posted
      if (*c.recusa) {
        EXPECT_EQ(textos(), QStringList{QString::fromUtf8(c.recusa)});
        EXPECT_EQ(w.Q_LoteValidade->state(), data::DataSetState::Insert);
        // A refused lot stays in insert state; cancelling it lets the next case start from stored
        // rows only.
        w.Q_LoteValidade->cancel();
      } else {
        EXPECT_EQ(textos(), QStringList());
        EXPECT_EQ(w.Q_LoteValidade->state(), data::DataSetState::Browse);
        // Quantities are stored with 4 decimals, so "28" adds ";28.0000|NOVO-1".
        esperado += std::string(";") + c.quantidade + ".0000|" + c.lote;
      }
      EXPECT_EQ(gravados(141), esperado);
    }
    // 492 + 300 + 28: the refused cases left the total alone.
    EXPECT_EQ(w.DBTextTotalLote->text(), QStringLiteral("820,000"));
  });
  // The lots match the item: the editor closed and kept them.
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(gravados(141), "492.0000|742512141A;300.0000|742512141B;28.0000|NOVO-1");
}

// A part of another item's lot transferred to item 141: its quantity is the transfer's,
// changed and removed in the transfer row; the lot itself stays with its own item.
TEST_F(LoteValidadeJanela, LoteTransferidoMudaSoATransferencia) {
  // 720 of its own plus 100 transferred make up the item's 820. The second INSERT writes one
  // transfer for each lot of item 91, so the record count checked below relies on that item having
  // a single lot.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_mat.lote_validade (sequencial_item_entrada, sequencial_produto,"
      " quantidade, data_validade, numero_lote_fabrica)"
      " VALUES (141, 118, 720, current_date + 300, 'PROPRIO');"
      "INSERT INTO zorva_mat.lote_validade_transferencia (id_lote_validade,"
      " sequencial_item_entrada, quantidade)"
      " SELECT id_lote_validade, 141, 100 FROM zorva_mat.lote_validade"
      " WHERE sequencial_item_entrada = 91")));
  // Gives the lot's quantity, then its transfers. Once no transfer is left the subquery is null
  // and concat_ws drops it with its separator, so "600.0000|90.0000" becomes "600.0000".
  const QString lote91 = QStringLiteral(
      "SELECT concat_ws('|', quantidade, (SELECT string_agg(t.quantidade::text, ',')"
      " FROM zorva_mat.lote_validade_transferencia t WHERE t.id_lote_validade = "
      "l.id_lote_validade))"
      " FROM zorva_mat.lote_validade l WHERE sequencial_item_entrada = 91");
  abreNota(14);
  edita(141, [&](TF_NotasEntradaDetalheItem& w) {
    w.PageControl1->setCurrentWidget(w.TabLoteValidade);
    ASSERT_EQ(w.Q_LoteValidade->recordCount(), 2);
    EXPECT_EQ(w.DBTextTotalLote->text(), QStringLiteral("820,000"));
    // A transferred row keeps the number of the item that owns the lot, which tells it apart from
    // item 141's own row.
    ASSERT_TRUE(w.Q_LoteValidade->locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), 91.0));
    // The 100 of the transfer, not the 600 of the lot it comes from.
    EXPECT_EQ(w.Q_LoteValidade->fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 100);
    w.b_ModificaLote->click();
    digita(w, ColunaQuantidade, QStringLiteral("90"));
    vaiPara(w, ColunaNumero);
    EXPECT_EQ(db->scalar(lote91), QStringLiteral("600.0000|90.0000"));
    EXPECT_EQ(gravados(141), "720.0000|PROPRIO");

    // Queued before the trigger because the deletion asks for confirmation while it runs.
    dialogs.answer(MsgResult::Yes);
    w.Exclui1->trigger();
    EXPECT_EQ(db->scalar(lote91), QStringLiteral("600.0000"));
    EXPECT_EQ(gravados(141), "720.0000|PROPRIO");
    EXPECT_EQ(w.Q_LoteValidade->recordCount(), 1);
    EXPECT_EQ(w.DBTextTotalLote->text(), QStringLiteral("720,000"));
    // With the transfer gone the lots add up to only 720. The own lot is raised straight in the
    // table so that they match the item's 820 again when edita closes the editor.
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_mat.lote_validade SET quantidade = 820 WHERE "
                                "sequencial_item_entrada = 141")));
  });
}

// An invoice of origin "R": the lots can only change their expiry date.
TEST_F(LoteValidadeJanela, NotaDeRecebimentoSoMudaAValidade) {
  // The origin is changed before abreNota, since the invoice row is read there. The lot already
  // covers the 820, so nothing is missing when the editor closes.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_mat.nota_entrada SET origem = 'R' WHERE sequencial_nota_entrada = 14;"
      "INSERT INTO zorva_mat.lote_validade (sequencial_item_entrada, sequencial_produto,"
      " quantidade, data_validade, numero_lote_fabrica)"
      " VALUES (141, 118, 820, current_date + 300, 'L-1')")));
  const QDate hoje =
      QDate::fromString(db->scalar(QStringLiteral("SELECT current_date")), Qt::ISODate);
  abreNota(14);
  edita(141, [&](TF_NotasEntradaDetalheItem& w) {
    w.PageControl1->setCurrentWidget(w.TabLoteValidade);
    EXPECT_FALSE(w.b_ModificaLote->isEnabled());
    EXPECT_FALSE(w.Adiciona1->isEnabled());
    EXPECT_FALSE(w.Exclui1->isEnabled());
    QAbstractItemModel* m = w.DBGrid2->model();
    // The lock is per column: within the same row the quantity is read-only and the date can be
    // edited.
    EXPECT_FALSE(m->flags(m->index(0, ColunaQuantidade)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, ColunaValidade)) & Qt::ItemIsEditable);
    // Whatever else the row holds, only the date is written.
    w.Q_LoteValidade->edit();
    // Setting fields directly goes around the grid's lock, so this tests the write itself. Had
    // these values been stored, the query below would give 500.0000 and OUTRO.
    w.Q_LoteValidade->fieldByName(QStringLiteral("QUANTIDADE")).setValue(500);
    w.Q_LoteValidade->fieldByName(QStringLiteral("NUMERO_LOTE_FABRICA"))
        .setValue(QStringLiteral("OUTRO"));
    w.Q_LoteValidade->fieldByName(QStringLiteral("DATA_VALIDADE")).setValue(hoje.addDays(10));
    w.Q_LoteValidade->post();
    // Subtracting two dates gives whole days in PostgreSQL, hence the 10.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT concat_ws('|', quantidade, numero_lote_fabrica,"
                                        " data_validade - current_date)"
                                        " FROM zorva_mat.lote_validade"
                                        " WHERE sequencial_item_entrada = 141")),
              QStringLiteral("820.0000|L-1|10"));
  });
}
