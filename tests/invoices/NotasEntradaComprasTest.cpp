/*
 * Checks the freight, purchase-order and divergence routines for entry invoices against rows
 * seeded in a database. The fixture inserts the suppliers, invoices, orders and divergences before
 * a test runs, and the expected keys refer to those rows. Window tests send key presses and clicks
 * inside scripted modals, then compare the dataset in memory with what SQL finds stored. The order
 * check is called directly in one test and from a beforePost hook in another, so both its verdict
 * and its stored result are covered. Changing a seed row therefore means tracing the case tables
 * again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "invoices/windows/NotasEntradaCompras.h"
#include "invoices/windows/U_Consulta_Divergencia_Baixar.h"
#include "invoices/windows/U_Consulta_Divergencia_Detalhe.h"
#include "invoices/windows/U_NotasEntradaFrete.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using widgets::MsgResult;

// A head office (99101) with two branches (99102, 99104), an unrelated supplier
// (99103); goods invoices of company 1 and 2, a freight invoice with one link and
// one without; purchase orders of the head office, of a branch and of the other
// supplier.
const char* kDados = R"SQL(
INSERT INTO zorva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, frete)
  VALUES (9901, 'Compra do teste', 0), (9902, 'Frete do teste', 1);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, cgc_matriz) VALUES
  (99101, 'Matriz Ltda', '11111111000191', NULL),
  (99102, 'Matriz Ltda Filial 2', '11111111000272', '11111111000191'),
  (99103, 'Outro Fornecedor', '22222222000191', NULL),
  (99104, 'Matriz Ltda Filial 3', '11111111000353', '11111111000191');
INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada,
    nota_entrada, data_emissao, data_livro, situacao, codigo_indice, codigo_fornecedor, valor_total) VALUES
  (99001, 1, 9902, 700, '2031-01-15', '2031-01-15', 'F', 1, 99103, 50),
  (99002, 1, 9901, 10, '2031-01-15', '2031-01-15', 'F', 1, 99101, 1234.5),
  (99003, 1, 9901, 11, '2031-01-15', '2031-01-15', 'F', 1, 99101, 10),
  (99005, 1, 9901, 11, '2031-01-15', '2031-01-15', 'F', 1, 99102, 10),
  (99006, 2, 9901, 13, '2031-01-15', '2031-01-15', 'F', 1, 99101, 10),
  (99007, 1, 9902, 701, '2031-01-15', '2031-01-15', 'F', 1, 99103, 50),
  (99008, 1, 9901, 20, '2031-01-15', '2031-01-15', 'F', 1, 99104, 10),
  (99009, 1, 9901, 21, '2031-01-15', '2031-01-15', 'D', 1, 99101, 10);
INSERT INTO zorva_mat.frete_nota_entrada (sequencial_frete_nota_entrada, sequencial_nota_frete, sequencial_nota_entrada)
  VALUES (99501, 99001, 99002);
INSERT INTO zorva_ger.empenho (codigo_empenho, descricao) VALUES (99601, 'Empenho do teste');
INSERT INTO zorva_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, numero_ordem, codigo_empresa,
    codigo_fornecedor, data_emissao, codigo_empenho) VALUES
  (2031, 1, '  OC-100 ', 1, 99101, '2031-01-10', 99601),
  (2031, 2, 'OC-200', 1, 99102, '2031-01-20', NULL),
  (2031, 3, 'OC-300', 1, 99103, '2031-01-05', NULL);
INSERT INTO zorva_mat.nota_entrada_divergencia (sequencial_nota_entrada, tipo, descricao, valor_a, valor_b) VALUES
  (99009, 'O', 'Sem ordem de compra', 10, 0),
  (99009, 'Q', 'Quantidade maior', 5, 4);
)SQL";

// Adds the seed rows to the routines fixture, plus two readers: nota() gives an editable dataset,
// ligacao() gives the stored state of the one freight link.
class NotasEntradaCompras : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be tested here before
    // the seed script is run through db.
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
  }
  // The header row of an invoice, as the header editor sees it.
  std::unique_ptr<data::Query> nota(int sequencial) {
    auto q = std::make_unique<data::Query>(session());
    // The situation text is a literal, the same for any invoice whatever its SITUACAO. A later
    // "FECHADA" can therefore only come from code that wrote the field.
    q->setSql(QStringLiteral(
                  "SELECT V.*, 'DIVERGÊNCIAS' AS DESCRICAO_SITUACAO FROM ZORVA_MAT.V_NOTA_ENTRADA V"
                  " WHERE V.SEQUENCIAL_NOTA_ENTRADA = %1")
                  .arg(sequencial));
    // Edits stay in the dataset until they are applied, so a test can inspect a changed header
    // without altering the seeded invoice.
    q->setCachedUpdates(true);
    q->open();
    return q;
  }
  // Reads the link with its own SELECT, not from the editor's dataset, so the answer is what was
  // stored and not what is pending on screen.
  QString ligacao() {
    return db->scalar(
        "SELECT sequencial_nota_entrada FROM zorva_mat.frete_nota_entrada"
        " WHERE sequencial_frete_nota_entrada = 99501");
  }
};

// Replaces an edit's text as the user types it.
void digita(widgets::DbEdit* e, const QString& texto) {
  e->setFocus();
  // Selecting all and pressing Backspace empties the edit first. With an empty text no further key
  // is sent and the field stays blank, which the case with no number relies on.
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, texto);
}

// Runs accepted and refused edits of link 99501 through the editor, checking the stored link, the
// dataset and the window after each one.
TEST_F(NotasEntradaCompras,
       FreightEditorRepointsALinkOnlyToAnInvoiceOfTheSupplierNumberAndCompany) {
  data::UpdateSql upd;
  data::Query q(session());
  PreparaFreteNota(q, upd);
  AbreListaNota(q, 99007);
  EXPECT_FALSE(FreteNotaModificavel(q));  // a freight invoice without links
  AbreListaNota(q, 99001);
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_TRUE(FreteNotaModificavel(q));
  EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), 10);
  EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").asString(), "Matriz Ltda");
  EXPECT_EQ(q.fieldByName("VALOR_TOTAL").displayText(), "1.234,50");

  widgets::DataSource ds(&q);
  TF_NotasEntradaFrete w;
  w.SetDataSource(&ds);
  // The company limits which invoices may be linked: number 13 exists for supplier 99101 but in
  // company 2 (99006), so with 1 here it must be refused.
  w.CodigoEmpresaNota = 1;
  EXPECT_EQ(w.windowTitle(), "Rateio de Frete");
  EXPECT_TRUE(w.B_Novo->isHidden());

  const QString naoEncontrada =
      QStringLiteral("Nota de entrada não encontrada para o fornecedor e número informados!");
  const QString naoInteiro =
      QStringLiteral("Número da nota de entrada inválido: informe um número inteiro!");
  // The cases share one link and run in order: it starts at 99002, the first case moves it to
  // 99005, the second to 99003, and the refusals must leave it there. Number 11 exists for both
  // 99102 (99005) and 99101 (99003), so the supplier typed decides which is found. A leading blank
  // in the number is accepted, while "12,5", letters and an empty text are refused as not whole.
  const struct {
    const char* fornecedor;
    const char* numero;
    QString recusa;      // empty: saved
    const char* ligada;  // the goods invoice of the link afterwards
  } casos[] = {
      {"99102", "11", {}, "99005"},             // a branch's invoice of that number
      {"99101", " 11", {}, "99003"},            // the head office's one
      {"99103", "11", naoEncontrada, "99003"},  // the number of another supplier
      {"99101", "13", naoEncontrada, "99003"},  // the number of another company
      {"99101", "12,5", naoInteiro, "99003"},
      {"99101", "abc", naoInteiro, "99003"},
      {"99101", "", naoInteiro, "99003"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.fornecedor) + "/" + c.numero);
    // A new recorder per case, so messages()[0] below belongs to this case and not to an earlier
    // refusal.
    widgets::ScriptedDialogs dialogs;
    // These are captured inside the modal script, since visibility, focus and the edited name can
    // differ once the window has closed.
    bool abertaAposRecusa = false;
    QWidget* foco = nullptr;
    QString nome;
    ASSERT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { w.AlteraRegistro(q); },
        [&](QDialog&) {
          w.activateWindow();
          // Qt gives keyboard focus to a widget only in an active window, so typing before this
          // point would not run the fields' focus and exit steps.
          ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
          digita(w.DBEdit1, QString::fromLatin1(c.fornecedor));
          digita(w.DBEdit2, QString::fromLatin1(c.numero));
          w.B_Grava->click();
          abertaAposRecusa = w.isVisible();
          foco = QApplication::focusWidget();
          nome = q.fieldByName("RAZAO_SOCIAL").asString();
          dialogs.answer(MsgResult::No);  // the close question: drop the change
        }));
    EXPECT_EQ(ligacao(), c.ligada);
    // Saved or refused, an edit must leave neither an open transaction nor a pending change
    // behind.
    EXPECT_FALSE(session().inTransaction());
    EXPECT_FALSE(q.updatesPending());
    if (c.recusa.isEmpty()) {
      EXPECT_FALSE(abertaAposRecusa);
      EXPECT_TRUE(dialogs.messages().isEmpty());
      // After a save the dataset itself must show the new invoice, not just the table.
      EXPECT_EQ(q.fieldByName("SEQUENCIAL_NOTA_ENTRADA").asString(), c.ligada);
    } else {
      EXPECT_TRUE(abertaAposRecusa);
      // At least one, not exactly one: the question on closing may follow the refusal, which must
      // come first.
      ASSERT_GE(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
      EXPECT_EQ(dialogs.messages()[0].text, c.recusa);
      // A refusal returns the user to the number field, even where the supplier is what does not
      // match.
      EXPECT_EQ(foco, w.DBEdit2);
    }
    // The link stood at 99003, whose supplier is "Matriz Ltda", so the other name shows that
    // moving on to the number field looked up the typed code.
    if (QByteArray(c.fornecedor) == "99103") {
      EXPECT_EQ(nome, "Outro Fornecedor");  // the exit step ran
    }
    // Reopens the row from the database so the next case starts at the stored link and not at a
    // dropped edit.
    AbreListaNota(q, 99001);
  }
}

TEST_F(NotasEntradaCompras, FreightEditorSupplierLookUpFillsCodeAndName) {
  data::UpdateSql upd;
  data::Query q(session());
  PreparaFreteNota(q, upd);
  AbreListaNota(q, 99001);
  widgets::DataSource ds(&q);
  TF_NotasEntradaFrete w;
  w.SetDataSource(&ds);
  w.CodigoEmpresaNota = 1;
  widgets::ScriptedDialogs dialogs;
  widgets::ModalRunner::withNextModal(
      [&] { w.AlteraRegistro(q); },
      [&](QDialog&) {
        // F3 in the supplier field runs the look-up; the pick is the row's code.
        ASSERT_TRUE(widgets::ModalRunner::withNextModal(
            [&] {
              w.activateWindow();
              ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
              w.DBEdit1->setFocus();
              QTest::keyClick(w.DBEdit1, Qt::Key_F3);
            },
            [&](QDialog& pesquisa) {
              auto& p = dynamic_cast<TF_PesquisaGlobal2&>(pesquisa);
              // Picks 99104, which is not the supplier of the current link (99101), so the code
              // and name checked afterwards must come from the look-up.
              ASSERT_TRUE(p.Query->locate(QStringLiteral("Código"), 99104))
                  << p.Query->fieldNames().join(",").toStdString() << p.Query->recordCount();
              p.B_OK->click();
            }));
        EXPECT_EQ(q.fieldByName("CODIGO_FORNECEDOR").asInteger(), 99104);
        EXPECT_EQ(q.fieldByName("RAZAO_SOCIAL").asString(), "Matriz Ltda Filial 3");
        // Number 20 belongs to supplier 99104 as invoice 99008, so the save succeeds only if the
        // looked-up code was used.
        digita(w.DBEdit2, QStringLiteral("20"));
        w.B_Grava->click();
      });
  // Had the editor not opened or not saved, the link would still be 99002.
  EXPECT_EQ(ligacao(), "99008");
}

// Suppliers form a family through the tax id of the head office: 99102 and 99104 both carry that
// of 99101 as cgc_matriz, while 99103 stands apart.
TEST_F(NotasEntradaCompras, PurchaseOrderCheckFindsTheOrderInTheSupplierFamily) {
  const QString inexistente =
      QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !");
  // The flag validar turns on the date rule. OC-200 was issued on 2031-01-20 and invoice 99002 on
  // 2031-01-15, so the order is found with false and refused with true. OC-100, of 2031-01-10,
  // passes with true.
  const struct {
    int nota;
    const char* numero;
    bool validar;
    QString recusa;  // empty: found
    int ordem;       // NUMERO_ORDEM_COMPRA written
  } casos[] = {
      {99002, "OC-100", false, {}, 1},     // blanks of the stored number ignored
      {99002, "  OC-100  ", true, {}, 1},  // and of the typed one; issued before the invoice
      {99005, "OC-100", true, {}, 1},      // a branch's invoice, the head office's order
      {99002, "OC-200", false, {}, 2},     // the head office's invoice, a branch's order
      {99008, "OC-200", false, {}, 2},     // a sibling branch
      {99002, "OC-200", true,
       QStringLiteral("A emissão da ordem compra (20/01/2031) não pode ser maior que a emissão da "
                      "nota (15/01/2031) !"),
       0},
      {99002, "OC-300", false, inexistente, 0},  // another supplier's order
      {99002, "OC-999", false, inexistente, 0},
      {99002, "   ", false, inexistente, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.nota) + "/" + c.numero);
    auto n = nota(c.nota);
    data::UpdateSql upd;
    data::Query ordem(session());
    PreparaOrdemCompraEntregue(ordem, upd);
    AbreListaNota(ordem, c.nota);
    // The row is appended but not posted here: the check reads the typed number from the row being
    // edited and writes the order's key back into it.
    ordem.append();
    ordem.fieldByName("SEQUENCIAL_NOTA_ENTRADA").setValue(c.nota);
    ordem.fieldByName("NUMERO_ORDEM").setValue(QString::fromLatin1(c.numero));
    const ResultadoNota r = VerificaOrdemCompraEntregue(ordem, *n, session(), c.validar);
    if (c.recusa.isEmpty()) {
      ASSERT_FALSE(r.has_value()) << r->texto.toStdString();
      EXPECT_EQ(ordem.fieldByName("NUMERO_ORDEM_COMPRA").asInteger(), c.ordem);
      EXPECT_EQ(ordem.fieldByName("ANO_ORDEM_COMPRA").asInteger(), 2031);
      // Order 1 carries commitment 99601 and order 2 has none, so a null is expected to read as an
      // empty string.
      EXPECT_EQ(ordem.fieldByName("CODIGO_EMPENHO").asString(), c.ordem == 1 ? "99601" : "");
    } else {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(r->icone, widgets::MsgIcon::Error);
      EXPECT_EQ(r->texto, c.recusa);
      // A refusal must leave the key unset, so that no half-resolved order can be posted.
      EXPECT_TRUE(ordem.fieldByName("NUMERO_ORDEM_COMPRA").isNull());
    }
  }
}

TEST_F(NotasEntradaCompras, DeliveredOrderCheckedBeforePostIsStoredThroughTheUpdateObject) {
  auto n = nota(99005);
  data::UpdateSql upd;
  data::Query ordem(session());
  PreparaOrdemCompraEntregue(ordem, upd);
  // The hook holds references to ordem and n, so both must outlive any post made through it.
  ordem.beforePost = [&](data::DataSet&) {
    if (VerificaOrdemCompraEntregue(ordem, *n, session(), true)) throw widgets::SilentAbort();
  };
  AbreListaNota(ordem, 99005);
  ordem.append();
  ordem.fieldByName("SEQUENCIAL_NOTA_ENTRADA").setValue(99005);
  ordem.fieldByName("NUMERO_ORDEM").setValue("OC-200");  // issued after the invoice
  // The abort stops the post but keeps the appended row in editing, so the number can be corrected
  // in the same row below.
  EXPECT_THROW(ordem.post(), widgets::SilentAbort);
  ordem.fieldByName("NUMERO_ORDEM").setValue("OC-100");
  ordem.post();
  ordem.applyUpdates();
  ordem.commitUpdates();
  // The typed text was "OC-100", and the stored "2031/1" is the key the check filled in during the
  // post.
  EXPECT_EQ(db->scalar("SELECT ano_ordem_compra || '/' || numero_ordem_compra FROM "
                       "zorva_mat.ordem_compra_entregue"
                       " WHERE sequencial_nota_entrada = 99005"),
            "2031/1");
  // Reopening replaces the cached row with the stored one, so the delete below acts on a row read
  // back from the table.
  AbreListaNota(ordem, 99005);
  ASSERT_EQ(ordem.recordCount(), 1);
  EXPECT_EQ(ordem.fieldByName("VALOR_TOTAL").displayFormat(), kFormatoValor);
  ordem.deleteRecord();
  ordem.applyUpdates();
  EXPECT_EQ(db->scalar("SELECT count(*) FROM zorva_mat.ordem_compra_entregue WHERE "
                       "sequencial_nota_entrada = 99005"),
            "0");
}

// Reaches the colour the divergence grid's delegate gives a cell.
struct Opcao : QStyledItemDelegate {
  using QStyledItemDelegate::initStyleOption;
};

TEST_F(NotasEntradaCompras, DivergenceTextColourByKindSelectionAndFocus) {
  const QColor branco(Qt::white), vermelho(Qt::red), preto(Qt::black);
  // White needs both selection and focus. Otherwise "O" is red and other kinds are black,
  // including an empty kind and a lowercase "o", as the comparison is case-sensitive.
  const struct {
    const char* tipo;
    bool selecionada, foco;
    QColor cor;
  } regra[] = {
      {"O", false, false, vermelho}, {"O", true, false, vermelho}, {"O", false, true, vermelho},
      {"O", true, true, branco},     {"Q", false, false, preto},   {"Q", true, false, preto},
      {"Q", false, true, preto},     {"Q", true, true, branco},    {"", false, false, preto},
      {"o", false, false, preto},
  };
  for (const auto& c : regra)
    EXPECT_EQ(CorTextoDivergencia(QString::fromLatin1(c.tipo), c.selecionada, c.foco), c.cor)
        << c.tipo << c.selecionada << c.foco;

  // The grid draws its rows by that rule, selected or not, while it lacks the focus.
  data::Query compra(session());
  PreparaDivergencias(compra);
  AbreListaNota(compra, 99009);
  ASSERT_EQ(compra.recordCount(), 2);
  EXPECT_EQ(compra.fieldByName("OCORRENCIA").asString(), "Sem ordem de compra");
  widgets::DataSource ds(&compra);
  widgets::DbGrid grade;
  grade.setDataSource(&ds);
  PintaDivergencias(&grade);
  // initStyleOption is protected in Qt. Taking its address through Opcao gives a pointer to the
  // base's virtual member, so the call still reaches the override of the delegate installed on the
  // grid.
  auto* delegado = qobject_cast<QStyledItemDelegate*>(grade.itemDelegate());
  ASSERT_NE(delegado, nullptr);
  for (int linha : {0, 1})
    for (bool selecionada : {false, true}) {
      QStyleOptionViewItem o;
      // No focus flag is set, so a selected row keeps its red or black instead of turning white.
      o.state = selecionada ? QStyle::State_Selected : QStyle::State_None;
      (delegado->*(&Opcao::initStyleOption))(&o, grade.model()->index(linha, 0));
      const QColor esperada = linha == 0 ? vermelho : preto;
      EXPECT_EQ(o.palette.color(QPalette::Active, QPalette::Text), esperada);
      // Qt styles draw selected text with HighlightedText and other text with Text, so both roles
      // must carry the colour.
      EXPECT_EQ(o.palette.color(QPalette::Active, QPalette::HighlightedText), esperada);
    }
  // The value columns on their own background, the others on the grid's.
  for (int coluna = 0; coluna < grade.model()->columnCount(); ++coluna) {
    QStyleOptionViewItem o;
    const QModelIndex i = grade.model()->index(0, coluna);
    (delegado->*(&Opcao::initStyleOption))(&o, i);
    const QString campo = grade.gridModel()->column(coluna)->fieldName.toUpper();
    SCOPED_TRACE(campo.toStdString());
    if (campo == "VALOR_A" || campo == "VALOR_B")
      EXPECT_EQ(o.backgroundBrush.color(), kCorValorDivergencia);
    else
      EXPECT_EQ(o.backgroundBrush.style(), Qt::NoBrush);
  }
}

TEST_F(NotasEntradaCompras, DetailWindowListsTheInvoiceDivergences) {
  TF_Consulta_Divergencia_Detalhe w;
  EXPECT_EQ(w.windowTitle(), "Detalhes Divergências");
  w.SetSequencialNota(99009);
  w.show();
  QAbstractItemModel* m = w.DBGrid1->model();
  ASSERT_EQ(m->rowCount(), 2);
  QStringList titulos, linha;
  for (int c = 0; c < m->columnCount(); ++c) {
    titulos << m->headerData(c, Qt::Horizontal).toString();
    // Row 1 is the second divergence, the "Q" one of invoice 99009.
    linha << m->index(1, c).data().toString();
  }
  EXPECT_EQ(titulos, QStringList({"Tipo", "Ocorrência", "Valor A", "Valor B"}));
  // Compares just the kind and the description, leaving the number format of the two value columns
  // open.
  EXPECT_EQ(linha.mid(0, 2), QStringList({"Q", "Quantidade maior"}));
}

TEST_F(NotasEntradaCompras, ClosingDivergencesWritesTheFiveColumnsOnlyOnOk) {
  const QString usuario = db->scalar("SELECT upper(session_user)");
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    // Each round reads the invoice again. The confirmed round leaves its changes unapplied, so the
    // cancelled round still finds situation "D".
    auto n = nota(99009);
    // The server's clock is read before and after the window runs. In this year-to-second format
    // text order equals time order, so the string comparisons below bound the written date.
    const QString antes = db->scalar("SELECT to_char(sysdate(), 'YYYY-MM-DD HH24:MI:SS')");
    // Starts at the opposite of the expected result, so a call that never assigned it would fail
    // the check.
    bool baixou = !ok;
    ASSERT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { baixou = BaixaDivergencias(*n, session(), nullptr); },
        [&](QDialog& d) {
          auto& j = dynamic_cast<TF_Consulta_Divergencia_Baixar&>(d);
          EXPECT_EQ(F_Consulta_Divergencia_Baixar.data(), &j);
          // The trailing blank is deliberate input: the justification must be stored as typed,
          // without trimming.
          j.Memo1->setPlainText(QStringLiteral("Conferido com o fornecedor "));
          (ok ? j.B_OK : j.B_Cancela)->click();
        }));
    const QString depois = db->scalar("SELECT to_char(sysdate(), 'YYYY-MM-DD HH24:MI:SS')");
    EXPECT_TRUE(F_Consulta_Divergencia_Baixar.isNull());  // released in either case
    EXPECT_EQ(baixou, ok);
    if (ok) {
      // Confirming only fills the fields and leaves the row in editing, so posting remains the
      // caller's step.
      EXPECT_EQ(n->state(), data::DataSetState::Edit);
      EXPECT_EQ(n->fieldByName("USUARIO_BAIXA_DIVERGENCIA").asString(), usuario);
      const QString data =
          n->fieldByName("DATA_BAIXA_DIVERGENCIA").asDateTime().toString("yyyy-MM-dd HH:mm:ss");
      EXPECT_GE(data, antes);
      EXPECT_LE(data, depois);
      EXPECT_EQ(n->fieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").asString(),
                "Conferido com o fornecedor ");
      EXPECT_EQ(n->fieldByName("DESCRICAO_SITUACAO").asString(), "FECHADA");
      EXPECT_EQ(n->fieldByName("SITUACAO").asString(), "F");
    } else {
      // Cancelling must not even put the row in editing, or the caller would see a change nobody
      // made.
      EXPECT_EQ(n->state(), data::DataSetState::Browse);
      EXPECT_FALSE(n->updatesPending());
      EXPECT_TRUE(n->fieldByName("USUARIO_BAIXA_DIVERGENCIA").isNull());
      EXPECT_TRUE(n->fieldByName("DATA_BAIXA_DIVERGENCIA").isNull());
      EXPECT_TRUE(n->fieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").isNull());
      EXPECT_EQ(n->fieldByName("DESCRICAO_SITUACAO").asString(), "DIVERGÊNCIAS");
      EXPECT_EQ(n->fieldByName("SITUACAO").asString(), "D");
    }
  }
}

}  // namespace
