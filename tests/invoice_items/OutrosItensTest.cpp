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
#include <vector>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemGado.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemNota.h"
#include "invoices/hooks/EditorOutrosItens.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

using testing_support::TestDatabase;
using widgets::MsgResult;

namespace {

// Each test gets its own database, loaded module and invoice list. A test picks a demo invoice by
// SQL, changes it through the windows inside abreItem, and then reads the stored rows back with
// sql(), so the checks do not depend on what the windows display.
class OutrosItens : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // A failed assertion here leaves SetUp with lista still null, and googletest then skips the
    // test body but still runs TearDown.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL;"
        // the clerk may see the livestock purchases
        " INSERT INTO zorva_mat.categoria_entrada_usuario (sequencial_categoria_entrada, usuario)"
        " VALUES (8, zorva.usuario())")));
    // Errors are gathered in erros, which TearDown expects to be empty. A test that provokes a
    // database error on purpose therefore has to check the list and clear it itself.
    CarregaModulo(db->conn(), erros);
    // The invoice windows reach the two item editors through these registrations, one creator
    // function for each kind of item. They must be in place before a page's modify button is
    // clicked.
    InstalaEditorOutroItem(TipoOutroItem::NotaServico, &CriaEditorItemNota);
    InstalaEditorOutroItem(TipoOutroItem::Especie, &CriaEditorItemGado);
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  // Pending events are processed first, so that an error raised by late work still lands in erros
  // before it is checked. The list window goes next, while the editors, the module and the
  // connection it may use still exist.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    // An empty creator replaces each registration, so that a later test does not inherit the
    // editors installed here.
    InstalaEditorOutroItem(TipoOutroItem::NotaServico, {});
    InstalaEditorOutroItem(TipoOutroItem::Especie, {});
    // googletest runs TearDown even when SetUp ended early. A null db means that SetUp stopped
    // before CarregaModulo, so there is no module to unload.
    if (!db) return;
    DescarregaModulo();
  }
  QString sql(const QString& s) { return db->scalar(s); }

  // Opens the invoice's header from the list and its item page's editor (the page's
  // modify button), then runs `editor` on the editor's window; the header is closed
  // without saving afterwards.
  void abreItem(double chave, const char* botao, const std::function<void(QDialog&)>& editor) {
    // The list is filtered by date, so the invoice's own book date is read and used for both ends
    // of the range. The window then holds that single day, whatever period the demo data covers.
    const QDate dia =
        QDate::fromString(sql(QStringLiteral("SELECT data_livro FROM zorva_mat.nota_entrada"
                                             " WHERE sequencial_nota_entrada = %1")
                                  .arg(chave)),
                          Qt::ISODate);
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    // Places the list on the wanted invoice before B_AlteraClick, as other invoices may share the
    // day. A failed assertion returns from abreItem only: the calling test goes on to its own SQL
    // checks.
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave));
    // Two modal windows are nested here. The outer call handles the header that B_AlteraClick
    // opens, and the inner one hands the editor opened by the page's button to the callback. Each
    // call returns whether a dialog really appeared, and this is checked because otherwise a
    // callback that never ran would leave its expectations silently untested.
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { lista->B_AlteraClick(); },
        [&](QDialog& d) {
          auto& cabecalho = dynamic_cast<TF_NotasEntradaDetalhe&>(d);
          // The page's own button (the header's sub-windows have buttons of the same name).
          QWidget* pagina = cabecalho.findChild<QWidget*>(
              QString::fromLatin1(qstrcmp(botao, "SpeedButton2") == 0 ? "TabSheet7" : "TabSheet8"));
          ASSERT_NE(pagina, nullptr);
          auto* modifica = pagina->findChild<QToolButton*>(QString::fromLatin1(botao));
          ASSERT_NE(modifica, nullptr);
          EXPECT_TRUE(modifica->isEnabled());
          const bool editou =
              widgets::ModalRunner::withNextModal([&] { modifica->click(); }, editor);
          EXPECT_TRUE(editou);
          // The header may already be closed when the editor returns. If it is still open, the
          // answer No is queued before the exit click, because the click may ask its question at
          // once and the modal loop would otherwise have nobody to answer it.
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
    // The result has two pairs, tax type 1 and then tax type 2, each with the summed bases on the
    // left and the value of vc on the right. With items worth 500.00 and matching lines it reads
    // "500.00=500.00 500.00=500.00". The argument vc is a whole SELECT, placed in parentheses as a
    // subquery, so it must return one value and have its own invoice key filled in already. The
    // coalesce turns a tax without lines into 0, not a null that would blank the whole string.
    return sql(QStringLiteral(
                   "SELECT coalesce(sum(base_calculo) FILTER (WHERE codigo_tipo_imposto = 1), 0)"
                   " || '=' || (%2) || ' ' || coalesce(sum(base_calculo) FILTER (WHERE"
                   " codigo_tipo_imposto = 2), 0) || '=' || (%2) FROM zorva_mat.tributacao_entrada"
                   " WHERE codigo_tipo_tributacao IN (1, 2, 3) AND sequencial_nota_entrada = %1")
                   .arg(chave)
                   .arg(vc));
  }

  // Joins the messages shown so far, for searching and for the failure output of the tests.
  QString mensagens() const {
    QStringList t;
    for (const auto& m : dialogs.messages()) t << m.text;
    return t.join(QLatin1Char('|'));
  }

  widgets::ScriptedDialogs dialogs;
  // Members are destroyed in reverse order, so lista, declared after db, goes before the
  // connection even if TearDown did not reset it.
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
};

// A service of the demo with ISS: the clerk changes the quantity and the ISS rate and
// saves; the line total, the stored total and the ISS follow, and the ISS line and the
// entry book of the invoice follow the item.
TEST_F(OutrosItens, ServiceItemSavedRegeneratesTheTaxLines) {
  // min() gives the same invoice on every run over the same demo data. Without a match it yields
  // null, and the assertion below then stops the test before any window opens.
  const double chave =
      sql(QStringLiteral("SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_descricao_nota"
                         " d JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)"
                         " WHERE d.valor_iss > 0 AND n.situacao = 'F'"))
          .toDouble();
  ASSERT_GT(chave, 0);
  // The lowest item id is the row the editor is expected to open on. The callback asserts this
  // first, since the SQL checks after the save read the item by this id.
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
    // Setting a field from code moves no focus, so the exit handler of the control is called by
    // hand to trigger the calculation: 3 x 125.50 = 376.50.
    w.ValorTotalExit();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("Valor Total")).asFloat(), 376.5);
    itens.fieldByName(QStringLiteral("BASE_CALCULO_ISS")).setValue(376.5);
    itens.fieldByName(QStringLiteral("ALIQUOTA_ISS")).setValue(4);
    // The same for the ISS fields: 4 % of 376.50 is 15.06.
    w.IssExit();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("VALOR_ISS")).asFloat(), 15.06);
    // A description longer than the item keeps is cut, and the user is told.
    itens.fieldByName(QStringLiteral("DESCRICAO")).setValue(QString(300, QLatin1Char('x')));
    w.B_Grava->click();
    // A closed editor is the sign that the save went through; if it stayed open, the messages
    // shown explain why.
    EXPECT_FALSE(w.isVisible()) << mensagens().toStdString();
    EXPECT_TRUE(mensagens().contains(
        QStringLiteral("A descrição do item tem 300 caracteres; serão gravados somente os "
                       "primeiros 250.")))
        << mensagens().toStdString();
  });
  EXPECT_EQ(sql(QStringLiteral("SELECT descricao FROM zorva_pec.item_descricao_nota"
                               " WHERE id_item_descricao_nota = %1")
                    .arg(item)),
            QString(250, QLatin1Char('x')));
  // Read as text, so the stored scale is checked too: 3 comes back as 3.00.
  EXPECT_EQ(sql(QStringLiteral("SELECT quantidade || '|' || valor_total_item || '|' || valor_iss"
                               " FROM zorva_pec.item_descricao_nota WHERE"
                               " id_item_descricao_nota = %1")
                    .arg(item)),
            QStringLiteral("3.00|376.50|15.06"));
  // The ISS lines, tax type 11, must hold one line for each rate, with the bases and amounts of
  // its items added up. Items of 376.50 and 100.00, both at 4 % with 15.06 and 4.00 of ISS, would
  // give 476.50|4.00|19.06. Items with no ISS amount take no part.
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
  // Kept as query text because livro needs the SELECT itself, while total is its value. The
  // accounting value of a service item is its total plus IPI, with a missing IPI counted as 0.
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
  // Here the key of the opened item is not looked up; the count at the end of the test shows that
  // one item was changed.
  abreItem(chave, "SpeedButton3", [&](QDialog& e) {
    auto& w = dynamic_cast<TF_NotasEntradaDetalheItemEspecie&>(e);
    data::Query& itens = *w.MainTable;
    itens.fieldByName(QStringLiteral("ALIQUOTA_ICMS")).setValue(12);
    // The exit handlers run in the order of a user leaving the fields, first the rate and then the
    // deferral. With the deferral at 0 the ICMS base must equal the whole item total.
    w.DBEdit6Exit();
    itens.fieldByName(QStringLiteral("ICMS_DIFERIDO")).setValue(0);
    w.Edt_IcmsDiferidoExit();
    const double total = itens.fieldByName(QStringLiteral("VALOR_TOTAL")).asFloat();
    EXPECT_EQ(itens.fieldByName(QStringLiteral("BASE_CALCULO_ICMS")).asFloat(), total);
    // The expected amount is 12 % rounded to cents: a total of 1234.56 gives 14814.72, rounded to
    // 14815, so 148.15.
    EXPECT_DOUBLE_EQ(itens.fieldByName(QStringLiteral("VALOR_ICMS_NFE")).asFloat(),
                     std::round(total * 12) / 100);
    w.B_Grava->click();
    EXPECT_FALSE(w.isVisible()) << mensagens().toStdString();
  });
  // Compares the sums over the whole invoice, so the lines must agree with all its livestock items
  // and not just with the edited one.
  EXPECT_EQ(sql(QStringLiteral("SELECT sum(base_calculo) || '|' || sum(imposto_creditado) FROM"
                               " zorva_mat.tributacao_entrada WHERE sequencial_nota_entrada = %1"
                               " AND codigo_tipo_imposto = 1 AND codigo_tipo_tributacao = 1")
                    .arg(chave)),
            sql(QStringLiteral("SELECT sum(base_calculo_icms) || '|' || sum(valor_icms_nfe) FROM"
                               " zorva_pec.item_especie_nota WHERE sequencial_nota_entrada = %1")
                    .arg(chave)));
  // For livestock the accounting value also includes the ICMS ST, next to the IPI.
  const QString vc = QStringLiteral(
                         "SELECT sum(valor_total + coalesce(valor_ipi_nfe, 0) +"
                         " coalesce(valor_icms_st, 0)) FROM zorva_pec.item_especie_nota WHERE"
                         " sequencial_nota_entrada = %1")
                         .arg(chave);
  const QString total = sql(vc);
  EXPECT_EQ(livro(chave, vc),
            total + QLatin1Char('=') + total + QLatin1Char(' ') + total + QLatin1Char('=') + total);
  // Exactly one item may carry the new rate without deferral; a higher count would mean that the
  // save reached other items of the invoice.
  EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM zorva_pec.item_especie_nota WHERE"
                               " sequencial_nota_entrada = %1 AND icms_diferido = 0 AND"
                               " aliquota_icms = 12")
                    .arg(chave)),
            QStringLiteral("1"));
}

// One refusal of an editor: the field set, the step run (the save, or a field's exit)
// and the message shown; the field gets its value back afterwards.
struct Recusa {
  // Names the case in the failure output.
  const char* caso;
  const char* campo;
  // An invalid QVariant() stands for a field left empty.
  QVariant valor;
  std::function<void()> passo;
  // Compared as a whole with the last message shown, so the wording and punctuation must match the
  // editor's.
  QString mensagem;
};

// Runs each refusal in the open editor: its message is the last one shown, the editor
// stays open, and after all of them the editor is left without saving.
void recusas(QDialog& janela, data::Query& itens, widgets::ScriptedDialogs& dialogs,
             const std::vector<Recusa>& casos) {
  for (const Recusa& c : casos) {
    SCOPED_TRACE(c.caso);
    data::Field& f = itens.fieldByName(QString::fromLatin1(c.campo));
    // All cases share one open editor, so the old value is kept and put back. Otherwise a bad NCM
    // from one case would still be there in the next and could be refused in place of the field
    // under test.
    const QVariant antes = f.value();
    f.setValue(c.valor);
    // Drops the messages of earlier cases, so that the last one can only come from this step.
    dialogs.clear();
    try {
      // A refusal may leave the step by throwing SilentAbort once the message has been shown,
      // which is an expected way out here. Any other exception still fails the test.
      c.passo();
    } catch (const widgets::SilentAbort&) {
    }
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages().last().text, c.mensagem);
    EXPECT_TRUE(janela.isVisible());
    // The step may have taken the query out of edit mode, and the field can only be restored while
    // it is being edited.
    if (!frame::editor::editing(itens)) itens.edit();
    itens.fieldByName(QString::fromLatin1(c.campo)).setValue(antes);
  }
}

const QString kNcm = QStringLiteral(
    "NCM desconhecido! Favor informar um NCM que já esteja no cadastro de Classificação Fiscal!");
const QString kDiferidoMaior = QStringLiteral(
    "Atenção! Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!");
const QString kDiferidoMenor = QStringLiteral(
    "Atenção! Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!");
// An NCM that would change a statement that spliced it.
const QString kNcmAspas = QStringLiteral("0102' OR '1'='1");

TEST_F(OutrosItens, DescriptionItemRefusals) {
  const double chave =
      sql(QStringLiteral("SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_descricao_nota"
                         " d JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)"
                         " WHERE d.valor_iss > 0 AND n.situacao = 'F'"))
          .toDouble();
  // Casts whole rows to text, so a change in any column of the invoice's items shows up when the
  // value from before is compared with the one after.
  const QString linha = QStringLiteral(
                            "SELECT string_agg(d::text, ',') FROM zorva_pec.item_descricao_nota d"
                            " WHERE sequencial_nota_entrada = %1")
                            .arg(chave);
  const QString antes = sql(linha);
  abreItem(chave, "SpeedButton2", [&](QDialog& e) {
    auto& w = dynamic_cast<TF_NotasEntradaDetalheItemNota&>(e);
    auto grava = [&w] { w.B_Grava->click(); };
    // The deferral values lie just outside the accepted range of 0 to 100. The NCM and deferral
    // cases go through the save, while the IPI situation is refused as soon as its field is left,
    // so those cases call the exit handler.
    recusas(w, *w.MainTable, dialogs,
            {{"no NCM", "NCM", QVariant(), grava, kNcm},
             {"an NCM of no classification", "NCM", QStringLiteral("12345678"), grava, kNcm},
             {"an NCM with quotes", "NCM", kNcmAspas, grava, kNcm},
             {"deferral above 100 %", "ICMS_DIFERIDO", 100.01, grava, kDiferidoMaior},
             {"deferral below 0 %", "ICMS_DIFERIDO", -0.01, grava, kDiferidoMenor},
             {"an unknown IPI situation", "SITUACAO_TRIBUTARIA_IPI", QStringLiteral("9'"),
              [&w] { w.DBEdit10Exit(); }, QStringLiteral("Situação Tributária do IPI inválida!")},
             {"no IPI situation", "SITUACAO_TRIBUTARIA_IPI", QVariant(), [&w] { w.DBEdit10Exit(); },
              QStringLiteral("Situação Tributária do IPI inválida!")}});
    // The values are restored by now but the query may still be in edit mode, so the edit is
    // cancelled before the window closes.
    w.Cancela();
    w.close();
  });
  EXPECT_EQ(sql(linha), antes);
}

TEST_F(OutrosItens, LivestockItemRefusals) {
  const double chave = sql(QStringLiteral("SELECT min(e.sequencial_nota_entrada) FROM"
                                          " zorva_pec.item_especie_nota e JOIN"
                                          " zorva_mat.nota_entrada n USING"
                                          " (sequencial_nota_entrada) WHERE n.codigo_empresa = 1"
                                          " AND n.situacao = 'F'"))
                           .toDouble();
  const QString linha = QStringLiteral(
                            "SELECT string_agg(e::text, ',') FROM zorva_pec.item_especie_nota e"
                            " WHERE sequencial_nota_entrada = %1")
                            .arg(chave);
  const QString antes = sql(linha);
  abreItem(chave, "SpeedButton3", [&](QDialog& e) {
    auto& w = dynamic_cast<TF_NotasEntradaDetalheItemEspecie&>(e);
    data::Query& nota = *lista->Q_Nota_Entrada;
    // The refusal of a CFOP depends on where the supplier is. The import code 3102 fits neither
    // case, so the expected text follows from whether company and supplier are in the same state.
    const bool mesmoEstado = nota.fieldByName(QStringLiteral("UF_EMPRESA")).asString() ==
                             nota.fieldByName(QStringLiteral("UF_CLIENTE_FORNECEDOR")).asString();
    auto grava = [&w] { w.B_Grava->click(); };
    recusas(
        w, *w.MainTable, dialogs,
        {{"no NCM", "NCM", QVariant(), grava, kNcm},
         {"an NCM with quotes", "NCM", kNcmAspas, grava, kNcm},
         {"deferral above 100 %", "ICMS_DIFERIDO", 100.01, grava, kDiferidoMaior},
         {"deferral below 0 %", "ICMS_DIFERIDO", -0.01, grava, kDiferidoMenor},
         {"no CFOP", "CODIGO_NATUREZA_OPERACAO", QVariant(), grava,
          QStringLiteral("Atenção! Não é possível gravar sem informar o \"CFOP\", verifique. !")},
         {"an import CFOP", "CODIGO_NATUREZA_OPERACAO", 3102, [&w] { w.DBEdit18Exit(); },
          mesmoEstado
              ? QStringLiteral("Não pode utilizar esta CFOP, pois não é de Dentro do Estado!")
              : QStringLiteral("Não pode utilizar esta CFOP, pois não é Fora do Estado!")},
         {"no ICMS situation", "CODIGO_SITUACAO_TRIBUTARIA", QVariant(), [&w] { w.DBEdit20Exit(); },
          QStringLiteral("Informe uma situação tributária válida")},
         {"an IPI situation with quotes", "SITUACAO_TRIBUTARIA_IPI", QStringLiteral("0'"),
          [&w] { w.DBEdit38Exit(); }, QStringLiteral("Informe uma situação tributária válida")}});
    w.Cancela();
    w.close();
  });
  EXPECT_EQ(sql(linha), antes);
}

// The tax lines are part of the item's save: when their generation fails, the item is
// not stored either, and the editor keeps the user's change for another try.
TEST_F(OutrosItens, FailingTaxLinesStoreNothing) {
  const double chave =
      sql(QStringLiteral("SELECT min(sequencial_nota_entrada) FROM zorva_pec.item_descricao_nota"
                         " d JOIN zorva_mat.nota_entrada n USING (sequencial_nota_entrada)"
                         " WHERE d.valor_iss > 0 AND n.situacao = 'F'"))
          .toDouble();
  // The trigger fires before each row inserted, updated or deleted in the tax lines, so whichever
  // statement touches a row first raises the error.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "CREATE FUNCTION pg_temp.recusa() RETURNS trigger LANGUAGE plpgsql AS"
      " $$ BEGIN RAISE EXCEPTION 'linhas recusadas no teste'; END $$;"
      " CREATE TRIGGER recusa BEFORE INSERT OR UPDATE OR DELETE ON zorva_mat.tributacao_entrada"
      " FOR EACH ROW EXECUTE FUNCTION pg_temp.recusa()")));
  const QString linha = QStringLiteral(
                            "SELECT string_agg(d::text, ',') FROM zorva_pec.item_descricao_nota d"
                            " WHERE sequencial_nota_entrada = %1")
                            .arg(chave);
  const QString antes = sql(linha);
  abreItem(chave, "SpeedButton2", [&](QDialog& e) {
    auto& w = dynamic_cast<TF_NotasEntradaDetalheItemNota&>(e);
    data::Query& itens = *w.MainTable;
    itens.fieldByName(QStringLiteral("QUANTIDADE")).setValue(7);
    w.ValorTotalExit();
    w.B_Grava->click();
    // The window stays open with the quantity still at 7, so the failed save has not discarded the
    // user's input.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(itens.fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 7);
    w.Cancela();
    w.close();
  });
  EXPECT_EQ(sql(linha), antes);
  // Shows that the save failed at the trigger and not at some earlier check. The list is then
  // cleared, since TearDown would report this expected error as a failure.
  EXPECT_TRUE(erros.join(QLatin1Char('|')).contains(QStringLiteral("linhas recusadas no teste")))
      << erros.join(QLatin1Char('|')).toStdString();
  erros.clear();
}

}  // namespace
