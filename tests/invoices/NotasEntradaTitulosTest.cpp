/*
 * Tests the link between an incoming invoice and its payable titles. The first tests call plain
 * rule functions with tables of input and expected result. The rest drive the real list and header
 * windows against a test database: the fixture picks an invoice, a script runs inside the modal
 * header editor, and the outcome is read from the stored rows, the captured dialogs and a shared
 * call record. A fake of the title windows, supplied through an installed factory, writes that
 * record, so it must be reset before a further operation is checked within one test.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <functional>
#include <memory>
#include <set>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/U_Datamodule_Library.h"
#include "invoices/rules/NotasEntradaTitulos.h"
#include "invoices/hooks/TitulosNota.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgIcon;
using widgets::MsgResult;

// ---- pure rules --------------------------------------------------------------------------

TEST(TitulosNotaRegras, EntryDateLock) {
  // An empty optional is a third answer, distinct from false: the rule takes no decision. A closed
  // list, the origin DEVOLUCAO or the status A gives it whether or not there are due dates, which
  // is why the last two come in pairs.
  const struct {
    EntradaDataEntrada e;
    std::optional<bool> habilitada;
  } casos[] = {
      {{true, true, false, "", "F"}, true},
      {{true, false, false, "", "F"}, false},        // a due date
      {{true, true, true, "", ""}, false},           // a stock item
      {{true, false, true, "", ""}, false},          // both
      {{false, true, false, "", ""}, std::nullopt},  // the list closed
      {{true, true, false, "DEVOLUCAO", ""}, std::nullopt},
      {{true, false, true, "DEVOLUCAO", ""}, std::nullopt},
      {{true, true, false, "", "A"}, std::nullopt},
      {{true, false, false, "", "A"}, std::nullopt},
  };
  // The rows have no names, so a failure prints the input fields to identify the case.
  for (const auto& c : casos)
    EXPECT_EQ(DataEntradaHabilitada(c.e), c.habilitada)
        << c.e.vencimentosAbertos << c.e.semVencimentos << c.e.possuiItensEstoque
        << c.e.descOrigem.toStdString() << c.e.situacaoNfe.toStdString();
}

TEST(TitulosNotaRegras, TitleNumber) {
  // The complement number arrives as a double but is shown without decimals: "123", "/NF" and 2.0
  // give "123/NF a 2". An invalid variant and a null string both count as no number, so the " a "
  // part is left out.
  const struct {
    const char* nota;
    const char* complemento;
    QVariant numeroComplemento;
    const char* esperado;
  } casos[] = {
      {"123", "", QVariant(), "123"},
      {"123", "/NF", QVariant(), "123/NF"},
      {"123", "/NF", QVariant(2.0), "123/NF a 2"},
      {"123", "", QVariant(15.0), "123 a 15"},
      {"123", "-", QVariant(QString()), "123-"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(NumeroTituloNota(QString::fromLatin1(c.nota), QString::fromLatin1(c.complemento),
                               c.numeroComplemento),
              QString::fromLatin1(c.esperado));
}

TEST(TitulosNotaRegras, CentsOfTextAndTheirFormat) {
  // Amounts are compared as whole cents, read from plain decimal text with a point. 999.994999
  // stays at 99999 because only the part beyond the second decimal decides, while 999.995 rounds
  // up to 100000. Empty text, an exponent and text already formatted with thousands separators are
  // refused with an empty optional instead of giving 0.
  const struct {
    const char* texto;
    std::optional<qint64> centavos;
    const char* formatado;
  } casos[] = {
      {"1000", 100000, "1.000,00"},
      {"999.99", 99999, "999,99"},
      {"999.995", 100000, "1.000,00"},  // halves away from zero
      {"999.994999", 99999, "999,99"},
      {"-0.005", -1, "-0,01"},
      {"0.1", 10, "0,10"},
      {"12345678.9", 1234567890, "12.345.678,90"},
      {"", std::nullopt, ""},
      {"1e3", std::nullopt, ""},
      {"1.000,00", std::nullopt, ""},
      {"abc", std::nullopt, ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CentavosDeTexto(QString::fromLatin1(c.texto)), c.centavos) << c.texto;
    // Refused texts have no cents to format, so their third column is not compared.
    if (c.centavos) {
      EXPECT_EQ(FormataCentavos(*c.centavos), QString::fromUtf8(c.formatado));
    }
  }
}

// ---- the header's operations on the test database --------------------------------------

// The title windows as the header sees them, over the title view: a new row is
// stored in zorva_fin.titulo_pagar with the fields the header fills; a title comes
// back only when its key is among `visiveis`. Every call is recorded.
struct UsoTitulos {
  // Calls in the order they happen; the tests compare the whole list, so an extra or missing call
  // fails as well.
  QStringList chamadas;
  // Keys are held as double because that is the form the lookup converts them to before searching
  // here.
  std::set<double> visiveis;
  // A copy is needed because the query that holds the row is destroyed with the fake, before the
  // test looks at the values.
  QVariantMap novo;           // the new row's fields as the editor was shown
  bool novoPendente = false;  // ... still to be saved by the editor
  // Counts deletions that went through without an exception.
  int excluiu = 0;
};

// The factory makes a fresh object per request, while the record it writes to belongs to the
// fixture and outlives it. The row it offers is a real dataset on the test database, so what the
// header fills in can also be stored and read back.
class TitulosFalsos : public TitulosNota {
 public:
  // The query is bound to the shared library connection, so that data module has to exist before
  // an object of this class is made.
  explicit TitulosFalsos(UsoTitulos& uso) : uso_(uso), q_(*DataModule_Library->Database1) {
    // The four NULL columns add fields that the header fills for display but the statement below
    // does not store. Without them fieldByName would have no such field to fill.
    q_.setSql(
        QStringLiteral("SELECT T.*, CAST(NULL AS TEXT) AS NOTA_ENTRADA,"
                       "       CAST(NULL AS TEXT) AS DESCRICAO_ESPECIE_TITULO,"
                       "       CAST(NULL AS TEXT) AS CODIGO_ESPECIE,"
                       "       CAST(NULL AS TEXT) AS RAZAO_SOCIAL_FORNECEDOR"
                       "  FROM ZORVA_FIN.TITULO_PAGAR T WHERE SEQUENCIAL_TITULO_PAGAR = :chave"));
    // Lists the stored columns only; the number of the invoice, the species texts and the
    // supplier's name stay in memory.
    upd_.insertSql = {QStringLiteral(
        "INSERT INTO ZORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, DATA_EMISSAO,"
        " DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, CODIGO_INDICE, ORIGEM, VALOR,"
        " NUMERO_TITULO_BANCO, CODIGO_EMPENHO, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO)"
        " VALUES (:SEQUENCIAL_TITULO_PAGAR, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA,"
        " :CODIGO_EMPRESA_LOCAL, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO_ORIGINAL,"
        " :DATA_VENCIMENTO, :CODIGO_INDICE, :ORIGEM, :VALOR, :NUMERO_TITULO_BANCO,"
        " :CODIGO_EMPENHO, :NUMERO_TITULO, :SEQUENCIAL_ESPECIE_TITULO)")};
    q_.setUpdateObject(&upd_);
    // With cached updates a posted row stays in memory until it is applied. That lets mostraEditor
    // tell a title already stored from one still waiting for the editor.
    q_.setCachedUpdates(true);
    // The key is taken from the sequence as soon as the row is inserted, so it is known before the
    // title reaches the table and other rows can refer to it.
    q_.afterInsert = [](data::DataSet& d) {
      d.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
          .setValue(DataModule_Library->Database1
                        ->exec(QStringLiteral("SELECT nextval('zorva_fin.sq_titulo_pagar')"))
                        .value(0, 0));
    };
  }
  // Recorded by the destructor, so "libera" at the end of a call list proves that the header let
  // go of the object after its other calls.
  ~TitulosFalsos() override { uso_.chamadas << QStringLiteral("libera"); }

  void novoTitulo() override {
    uso_.chamadas << QStringLiteral("novo");
    // The query has to be open before a row can be inserted. The key only serves to open it; a
    // title that happens to have it is left alone.
    abre(1);
    q_.insert();
  }
  bool abreTitulo(const QVariant& chave) override {
    uso_.chamadas << QStringLiteral("abre");
    abre(chave);
    // Both conditions count: the row must exist and the test must have listed its key. A stored
    // title that is not listed therefore looks like one the user has no right to see.
    return !q_.isEmpty() && uso_.visiveis.count(chave.toDouble()) > 0;
  }
  data::Query& titulo() override { return q_; }
  void preparaEditor(bool ocultaNovo) override {
    uso_.chamadas << (ocultaNovo ? QStringLiteral("prepara oculta") : QStringLiteral("prepara"));
  }
  void mostraEditor() override {
    uso_.chamadas << QStringLiteral("mostra");
    // Unquoted PostgreSQL column names come back in lower case, so the names are turned to upper
    // case to match the lookups in the tests.
    for (const QString& n : q_.fieldNames()) uso_.novo[n.toUpper()] = q_.fieldByName(n).value();
    // True while the row is still a fresh insert or has changes not yet applied; false once the
    // header has stored it before showing the editor.
    uso_.novoPendente = q_.updateStatus() == data::UpdateStatus::Inserted || q_.updatesPending();
  }
  void altera() override { uso_.chamadas << QStringLiteral("altera"); }
  bool exclui(data::Query& titulos) override {
    uso_.chamadas << QStringLiteral("exclui");
    // Deletes the current row of the header's own dataset, passed in as an argument, not the row
    // opened in q_. The header must therefore still stand on the right title.
    frame::editor::remove(titulos, {});
    ++uso_.excluiu;
    return true;
  }

 private:
  void abre(const QVariant& chave) {
    // Closed first so that the reopening runs the statement again with the new key.
    q_.close();
    q_.paramByName(QStringLiteral("chave")).setValue(chave);
    q_.open();
  }
  UsoTitulos& uso_;
  data::Query q_;
  data::UpdateSql upd_;
};

// Prepares the database, the module, the fake and the list window in that order, and takes them
// down in reverse. Tests choose an invoice with nota(), change the data with SQL and then go
// through abre(), since the header works on the row selected in the list.
class NotasEntradaTitulos : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET ativa_log_auditoria = 0, data_sistema_custo_ne = NULL")));
    // The session's user may use every species.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "INSERT INTO zorva_fin.especie_titulo_usuario (id_especie_titulo, usuario)"
        " SELECT sequencial_especie_titulo, upper(session_user) FROM zorva_fin.especie_titulo"
        " ON CONFLICT DO NOTHING")));
    // Whatever lands in erros during the test makes TearDown fail, even when the test's own checks
    // passed.
    CarregaModulo(db->conn(), erros);
    // The lambda captures the fixture and hands out a new fake per call, all writing to the same
    // record.
    InstalaTitulosNota([this] { return std::make_unique<TitulosFalsos>(uso); });
    lista.reset(TF_NotasEntrada::Create());
    lista->show();
  }
  void TearDown() override {
    // Lets events still in the queue run first, so that errors they raise are in the list before
    // it is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The factory holds a pointer to this fixture and has to be removed before the fixture is
    // destroyed.
    InstalaTitulosNota({});
    lista.reset();
    // googletest calls TearDown even when SetUp stopped early. A null db means the module was not
    // loaded, so there is nothing to unload.
    if (!db) return;
    DescarregaModulo();
  }

  // A demo invoice of company 1 with a supplier, without stock items or titles.
  double nota() {
    // Requiring no items, titles or customer returns gives the tests a neutral start, where
    // whatever locks or adds up comes from rows they insert themselves.
    const QString chave = db->scalar(QStringLiteral(
        "SELECT min(n.sequencial_nota_entrada) FROM zorva_mat.nota_entrada n"
        " WHERE n.codigo_empresa = 1 AND n.codigo_fornecedor > 0 AND n.valor_total > 0"
        "   AND n.origem = 'M'"
        "   AND n.situacao IN ('F', 'D', 'C', 'R')"
        "   AND NOT EXISTS (SELECT 1 FROM zorva_mat.item_entrada i"
        "                    WHERE i.sequencial_nota_entrada = n.sequencial_nota_entrada)"
        "   AND NOT EXISTS (SELECT 1 FROM zorva_fin.titulo_pagar t"
        "                    WHERE t.sequencial_nota_entrada = n.sequencial_nota_entrada)"
        "   AND NOT EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente d"
        "                    WHERE d.sequencial_nota_entrada = n.sequencial_nota_entrada)"));
    // min() over no rows is NULL and reads as an empty string. A function that returns a value
    // cannot use ASSERT, so the failure is only noted here and callers must check HasFailure()
    // before using the key.
    EXPECT_FALSE(chave.isEmpty());
    return chave.toDouble();
  }
  // Opens the header editor on the invoice from the list and runs `script` in it.
  void abre(double chave, const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
    const QDate dia = QDate::fromString(
        db->scalar(
            QStringLiteral(
                "SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
                .arg(chave)),
        Qt::ISODate);
    // Both ends of the list's period are set to the invoice's book date, so the list is read for
    // the day on which the invoice is found.
    lista->TirvelDateTimeEdit1->setDate(dia);
    lista->TirvelDateTimeEdit2->setDate(dia);
    lista->b_executaClick();
    // A failing ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(lista->Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave)) << chave;
    // B_AlteraClick blocks while the header is open, so the script has to be handed over
    // beforehand and runs from inside the modal dialog.
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { lista->B_AlteraClick(); },
        [&](QDialog& d) {
          auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
          ASSERT_NE(w, nullptr);
          // An ASSERT that fails in the script returns from the script alone, so the lines below
          // still close the window and the modal call can end.
          script(*w);
          w->alterou_tributacao = false;
          w->PageControl1->setTabVisible(w->PageControl1->indexOf(w->TabSheet9), false);
          widgets::ScriptedDialogs fecha;
          // A question raised while leaving is answered with No. The object is created only now,
          // so the answer cannot be used up by a dialog of the script.
          fecha.answer(MsgResult::No);
          w->B_SairClick();
        });
    EXPECT_TRUE(abriu);
  }
  // A title of the invoice stored directly; its key.
  QString titulo(double chaveNota, const char* origem, const char* valor = "100.00") {
    // The value goes into the statement as an unquoted number and must be decimal text with a
    // point. Company 1, currency 1 and the dates are fixed; tests that need others insert their
    // own rows.
    return db->scalar(
        QStringLiteral("INSERT INTO zorva_fin.titulo_pagar (codigo_empresa, codigo_indice,"
                       " data_emissao, data_vencimento, valor, origem, sequencial_nota_entrada)"
                       " VALUES (1, 1, DATE '2026-03-01', DATE '2026-04-01', %1, '%2', %3)"
                       " RETURNING sequencial_titulo_pagar")
            .arg(QString::fromLatin1(valor), QString::fromLatin1(origem))
            .arg(chaveNota));
  }
  QString sql(const QString& s) { return db->scalar(s); }

  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<TF_NotasEntrada> lista;
  QStringList erros;
  UsoTitulos uso;
  widgets::ScriptedDialogs qualquer;  // no message box ever waits for a user
};

TEST_F(NotasEntradaTitulos, EntryDateIsLockedByADueDateATitleOrAStockItem) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  const QString material =
      sql(QStringLiteral("SELECT min(codigo_material) FROM zorva_mat.material"));
  // Each case prepares one reason alone, so a wrong result points to the rule that failed.
  const struct {
    const char* caso;
    std::function<void()> prepara;
    bool habilitada;
  } casos[] = {
      {"nothing", [] {}, true},
      {"a title of the invoice", [&] { titulo(chave, "M"); }, false},
      {"a due-date row",
       [&] {
         // The title is created on the invoice and then detached, leaving the vencimentos_nota row
         // as the only link. Otherwise the date would be locked by the title and the case would
         // prove nothing about due-date rows.
         const QString t = titulo(chave, "M");
         db->exec(QStringLiteral("UPDATE zorva_fin.titulo_pagar SET sequencial_nota_entrada = NULL"
                                 " WHERE sequencial_titulo_pagar = %1;"
                                 "INSERT INTO zorva_mat.vencimentos_nota (sequencial_nota_entrada,"
                                 " sequencial_titulo_pagar) VALUES (%2, %1)")
                      .arg(t)
                      .arg(chave));
       },
       false},
      {"a stock item",
       [&] {
         db->exec(QStringLiteral("INSERT INTO zorva_mat.item_entrada (sequencial_nota_entrada,"
                                 " codigo_material) VALUES (%1, %2)")
                      .arg(chave)
                      .arg(material));
       },
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Removes what the previous case linked to the invoice. The title detached by the due-date
    // case is not matched by the last DELETE, but once its vencimentos_nota row is gone it no
    // longer belongs to this invoice.
    db->exec(
        QStringLiteral("DELETE FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = %1;"
                       "DELETE FROM zorva_mat.vencimentos_nota WHERE sequencial_nota_entrada = %1;"
                       "DELETE FROM zorva_fin.titulo_pagar WHERE sequencial_nota_entrada = %1")
            .arg(chave));
    c.prepara();
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      // Looked up by its object name; the null check stops the script before the pointer is used.
      auto* data = w.findChild<QWidget*>(QStringLiteral("DBDateEdit3"));
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->isEnabled(), c.habilitada);
    });
  }
}

TEST_F(NotasEntradaTitulos, EachTitlesValueTakesItsOwnCurrencysMaskAndTheCompanyIsChecked) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  // Three titles: the national currency, the IGP-M (four decimals), a currency whose
  // mask is empty.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "UPDATE zorva_fin.indice SET mascara = '' WHERE codigo_indice = 3;"
          "INSERT INTO zorva_fin.titulo_pagar (codigo_empresa, codigo_indice, data_emissao,"
          " data_vencimento, valor, sequencial_nota_entrada)"
          " VALUES (1, 1, DATE '2026-03-01', DATE '2026-04-01', 10, %1),"
          "        (1, 4, DATE '2026-03-01', DATE '2026-04-02', 20, %1),"
          "        (1, 3, DATE '2026-03-01', DATE '2026-04-03', 30, %1)")
          .arg(chave)));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) {
    data::Query& q = *w.Q_Titulo_Pagar;
    ASSERT_EQ(q.recordCount(), 3);
    const char* mascaras[] = {",0.00", ",0.0000", ""};
    // Rows are expected in the order of insertion, which is also the order of the due dates.
    // Moving the cursor must change the mask of VALOR to that row's currency, while MULTA keeps
    // one fixed mask. Record numbers start at 1, hence i + 1.
    for (int i = 0; i < 3; ++i) {
      q.setRecNo(i + 1);
      EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).displayFormat(),
                QString::fromLatin1(mascaras[i]))
          << i;
      EXPECT_EQ(q.fieldByName(QStringLiteral("MULTA")).displayFormat(),
                QStringLiteral("##,###,##0.00"));
    }
    // Before a post the row keeps a company the user may see, and loses one it may not.
    const struct {
      // Company 1 survives the post; 9999 is expected to come back as null, with the post itself
      // still going through.
      QVariant empresa;
      QVariant fica;
    } empresas[] = {{1.0, 1.0}, {9999.0, QVariant()}};
    for (const auto& e : empresas) {
      q.first();
      q.edit();
      q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(e.empresa);
      q.post();
      EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value(), e.fica);
    }
    // Drops the posted changes so that closing the header does not store them.
    q.cancelUpdates();
  });
}

TEST_F(NotasEntradaTitulos, AddingFillsTheTitleFromTheInvoiceAndStoresItWithItsCostLine) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  // The company's complement and species, the supplier's commitment, a delivered
  // order in a foreign currency with a commitment, the company's cost object.
  const QString empenho = sql(QStringLiteral("SELECT min(codigo_empenho) FROM zorva_ger.empenho"));
  const QString objeto =
      sql(QStringLiteral("SELECT min(codigo_objeto_custo) FROM zorva_ger.objeto_custo"));
  ASSERT_FALSE(empenho.isEmpty());
  ASSERT_FALSE(objeto.isEmpty());
  // The figures are chosen to be traceable: invoice total 1000, complement "/NF" with number 3,
  // and a delivered order of 400 in a quoted currency. The last statement turns on the switch that
  // has the title stored before the editor opens; the next test runs without it.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "INSERT INTO zorva_mat.parametro_materiais (codigo_empresa, complemento_titulo,"
          " sequencial_especie_default) VALUES (1, '/NF', 2)"
          " ON CONFLICT (codigo_empresa) DO UPDATE SET complemento_titulo = '/NF',"
          " sequencial_especie_default = 2;"
          "UPDATE zorva_mat.nota_entrada SET numero_complemento = 3, valor_total = 1000"
          " WHERE sequencial_nota_entrada = %1;"
          "UPDATE zorva_mat.fornecedor SET codigo_empenho = %2 WHERE codigo_fornecedor ="
          " (SELECT codigo_fornecedor FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = "
          "%1);"
          "UPDATE zorva_fis.empresa SET codigo_objeto_custo = %3 WHERE codigo_empresa = 1;"
          "INSERT INTO zorva_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, numero_ordem,"
          " codigo_empresa, codigo_fornecedor, data_emissao, codigo_empenho, valor_total,"
          " codigo_indice)"
          " SELECT 2026, 99001, 'OC99001', 1, codigo_fornecedor, DATE '2026-02-01', %2, 400,"
          " (SELECT min(codigo_indice) FROM zorva_fin.cotacao_indice)"
          "   FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1;"
          "INSERT INTO zorva_mat.ordem_compra_entregue VALUES (%1, 2026, 99001);"
          "UPDATE zorva.config_zorva SET insere_titulo_automatico_nf = 1")
          .arg(chave)
          .arg(empenho, objeto)));
  // Rate of the order's currency on the invoice's issue date. It may be empty, which the expected
  // cost below treats as 1.
  const QString taxa = sql(
      QStringLiteral(
          "SELECT zorva_fin.valor_indice((SELECT codigo_indice FROM zorva_mat.ordem_compra"
          " WHERE numero_ordem_compra = 99001), (SELECT data_emissao FROM zorva_mat.nota_entrada"
          " WHERE sequencial_nota_entrada = %1))")
          .arg(chave));
  const QString entrada =
      sql(QStringLiteral(
              "SELECT data_entrada FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
              .arg(chave));
  uso.visiveis.clear();
  abre(chave, [&](TF_NotasEntradaDetalhe& w) { w.b_add_vencimentoClick(nullptr); });

  // There is no "abre", because adding does not look up an existing title; the empty visiveis has
  // no effect on it.
  EXPECT_EQ(uso.chamadas, (QStringList{"novo", "prepara", "mostra", "libera"}));
  EXPECT_FALSE(uso.novoPendente);  // saved before the editor opened
  const QString numero =
      sql(QStringLiteral(
              "SELECT nota_entrada FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
              .arg(chave));
  const QString fornecedor = sql(
      QStringLiteral(
          "SELECT codigo_fornecedor FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
          .arg(chave));
  const struct {
    const char* campo;
    QString esperado;
  } campos[] = {
      {"SEQUENCIAL_NOTA_ENTRADA", QString::number(chave)},
      {"NOTA_ENTRADA", numero},
      {"CODIGO_EMPRESA", "1"},
      {"CODIGO_EMPRESA_LOCAL", "1"},
      {"CODIGO_FORNECEDOR", fornecedor},
      {"DATA_EMISSAO", entrada},
      {"DATA_VENCIMENTO_ORIGINAL", entrada},
      {"DATA_VENCIMENTO", entrada},
      {"CODIGO_INDICE", "1"},
      {"ORIGEM", "M"},
      {"VALOR", "1000"},
      {"NUMERO_TITULO_BANCO", "."},
      {"CODIGO_EMPENHO", empenho},
      {"NUMERO_TITULO", numero + "/NF a 3"},
      {"SEQUENCIAL_ESPECIE_TITULO", "2"},
      {"DESCRICAO_ESPECIE_TITULO", "Título"},
      {"CODIGO_ESPECIE", "TIT"},
      {"RAZAO_SOCIAL_FORNECEDOR",
       sql(QStringLiteral(
               "SELECT razao_social FROM zorva_mat.fornecedor WHERE codigo_fornecedor = %1")
               .arg(fornecedor))},
  };
  for (const auto& c : campos) {
    const QVariant v = uso.novo.value(QString::fromLatin1(c.campo));
    // The snapshot keeps the field types, so dates are compared as ISO text and doubles with 15
    // significant digits. The default of six digits would alter larger keys and amounts.
    const QString t = v.typeId() == QMetaType::QDate    ? v.toDate().toString(Qt::ISODate)
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15)
                                                        : v.toString();
    EXPECT_EQ(t, c.esperado) << c.campo;
  }
  // Stored with one cost line: the order's share of the invoice, in national currency.
  const QString titulo = uso.novo.value("SEQUENCIAL_TITULO_PAGAR").toString();
  // In SQL, joining with a NULL gives NULL, so a missing part would make the whole text empty and
  // fail the comparison.
  EXPECT_EQ(sql(QStringLiteral("SELECT numero_titulo || '|' || valor || '|' || origem FROM "
                               "zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                    .arg(titulo)),
            numero + "/NF a 3|1000.00|M");
  // The count must be 1, so each min() is simply the value of that single line. The amount is the
  // order in national currency, divided by the invoice total and multiplied by the title's value:
  // at a rate of 5 it is 400 * 5 / 1000 * 1000 = 2000.00, and with no rate or a rate of 0 it is
  // 400.00.
  EXPECT_EQ(sql(QStringLiteral("SELECT count(*) || '|' || min(codigo_objeto_custo) || '|' ||"
                               " min(codigo_empenho) || '|' || min(valor) FROM"
                               " zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = %1")
                    .arg(titulo)),
            QStringLiteral("1|%1|%2|%3")
                .arg(objeto, empenho,
                     sql(QStringLiteral("SELECT round(400 * coalesce(nullif(%1::numeric, 0), 1)"
                                        " / 1000 * 1000, 2)")
                             .arg(taxa.isEmpty() ? QStringLiteral("NULL") : taxa))));
}

TEST_F(NotasEntradaTitulos, WithoutTheSwitchNothingIsStoredBeforeTheEditor) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  // Counted before the header opens, to show that neither adding the title nor closing the header
  // leaves a row behind.
  const QString antes = sql(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar"));
  abre(chave, [&](TF_NotasEntradaDetalhe& w) { w.b_add_vencimentoClick(nullptr); });
  EXPECT_EQ(uso.chamadas, (QStringList{"novo", "prepara", "mostra", "libera"}));
  // The calls are the same as with the switch on; only this flag shows that the row was handed to
  // the editor unsaved.
  EXPECT_TRUE(uso.novoPendente);
  // No company species: the user's "DUP".
  EXPECT_EQ(uso.novo.value("CODIGO_ESPECIE").toString(), QStringLiteral("DUP"));
  EXPECT_EQ(sql(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar")), antes);
}

TEST_F(NotasEntradaTitulos, ACustomerMustBeASupplierWithItsOwnSupplierRecord) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  // The invoice from a customer: its entity, and a supplier record of that entity.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome)"
          " VALUES (99001, 88001, 'Cliente Fornecedor');"
          "INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, id_entidade)"
          " VALUES (88001, 'Cliente Fornecedor', 99001);"
          "INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, id_entidade)"
          " VALUES (77001, 'Cliente Fornecedor', 99001);"
          "UPDATE zorva_mat.nota_entrada SET codigo_fornecedor = 0, codigo_cliente = 88001,"
          " id_modelo_documento_efd = NULL"
          " WHERE sequencial_nota_entrada = %1")
          .arg(chave)));
  // The cases build on each other: relation rows are not removed, so the last case has both type 1
  // and type 3. An additional customer relation must not prevent acceptance.
  const struct {
    const char* caso;
    const char* prepara;
    bool aceito;
  } casos[] = {
      {"not related as a supplier", "", false},
      {"related as a customer only",
       "INSERT INTO zorva_ven.relacionamento_entidade VALUES (99001, 1)", false},
      {"related as a supplier", "INSERT INTO zorva_ven.relacionamento_entidade VALUES (99001, 3)",
       true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The first case has no statement to run, and its empty text is skipped.
    if (*c.prepara) {
      ASSERT_TRUE(db->exec(QString::fromLatin1(c.prepara)));
    }
    // Starts a clean call record, since a refused case must show no calls at all. The fake of the
    // previous case is already gone.
    uso = UsoTitulos{};
    // Created per case, so that the messages read below belong to this one.
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) { w.b_add_vencimentoClick(nullptr); });
    if (c.aceito) {
      EXPECT_EQ(uso.chamadas, (QStringList{"novo", "prepara", "mostra", "libera"}));
      // The title takes 77001, the supplier that shares the customer's entity, and not the
      // customer's own code 88001.
      EXPECT_EQ(uso.novo.value("CODIGO_FORNECEDOR").toDouble(), 77001.0);
      EXPECT_EQ(uso.novo.value("RAZAO_SOCIAL_FORNECEDOR").toString(),
                QStringLiteral("Cliente Fornecedor"));
    } else {
      EXPECT_TRUE(uso.chamadas.isEmpty()) << uso.chamadas.join(',').toStdString();
      // Stops before the first message is read from an empty list.
      ASSERT_FALSE(dialogs.messages().isEmpty());
      EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Warning);
      EXPECT_EQ(dialogs.messages()[0].text,
                QStringLiteral("Atenção! Este cliente não é um fornecedor!"));
    }
  }
  // With no supplier record of the customer's entity the title is refused too.
  ASSERT_TRUE(
      db->exec(QStringLiteral("DELETE FROM zorva_mat.fornecedor WHERE codigo_fornecedor = 77001")));
  // The type 3 relation from the last case is still stored, so this refusal can only come from the
  // missing supplier record.
  uso = UsoTitulos{};
  widgets::ScriptedDialogs dialogs;
  abre(chave, [&](TF_NotasEntradaDetalhe& w) { w.b_add_vencimentoClick(nullptr); });
  EXPECT_TRUE(uso.chamadas.isEmpty());
  ASSERT_FALSE(dialogs.messages().isEmpty());
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Atenção! Este cliente não é um fornecedor!"));
}

TEST_F(NotasEntradaTitulos, ChangingOrDeletingATitleTheUserCannotSeeIsRefused) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  const QString t = titulo(chave, "M");
  const struct {
    const char* caso;
    // A pointer to the click handler lets both operations run through the same loop and checks.
    void (TF_NotasEntradaDetalhe::*operacao)(QObject*);
    const char* mensagem;
  } casos[] = {
      {"change", &TF_NotasEntradaDetalhe::b_modifica_vencimentoClick,
       "Usuário não possui direitos para alterar este vencimento !"},
      {"delete", &TF_NotasEntradaDetalhe::b_exclui_vencimentoClick,
       "Usuário não possui direitos para excluir este vencimento !"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    uso = UsoTitulos{};
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) { (w.*c.operacao)(nullptr); });
    // The title is opened to find out whether the user may see it and then released; the editor is
    // not prepared and nothing is deleted.
    EXPECT_EQ(uso.chamadas, (QStringList{"abre", "libera"}));
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.mensagem));
    // The title must still exist and still belong to the invoice, so a refused delete has not
    // unlinked it either.
    EXPECT_EQ(sql(QStringLiteral("SELECT sequencial_nota_entrada FROM zorva_fin.titulo_pagar"
                                 " WHERE sequencial_titulo_pagar = %1")
                      .arg(t)),
              QString::number(chave));
  }
  // Visible: the change command, the editor without its new-record command.
  uso = UsoTitulos{};
  // The same stored title is now listed as visible; nothing else changes between the refusal and
  // this success.
  uso.visiveis.insert(t.toDouble());
  abre(chave, [&](TF_NotasEntradaDetalhe& w) { w.b_modifica_vencimentoClick(nullptr); });
  EXPECT_EQ(uso.chamadas, (QStringList{"abre", "prepara oculta", "altera", "libera"}));
}

TEST_F(NotasEntradaTitulos, AdvancesAndContractsAreUnlinkedOthersDeleted) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  // Origins A and T keep their row and lose only the link to the invoice; M and D lose the row.
  const struct {
    const char* origem;
    bool fica;
  } casos[] = {{"A", true}, {"T", true}, {"M", false}, {"D", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.origem);
    const QString t = titulo(chave, c.origem);
    uso = UsoTitulos{};
    uso.visiveis.insert(t.toDouble());
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      // The delete command works on the current row of the header's list, so the cursor is placed
      // on the title first.
      ASSERT_TRUE(w.Q_Titulo_Pagar->locate("SEQUENCIAL_TITULO_PAGAR", t.toDouble()));
      w.b_exclui_vencimentoClick(nullptr);
      // The list is read again.
      EXPECT_FALSE(w.Q_Titulo_Pagar->locate("SEQUENCIAL_TITULO_PAGAR", t.toDouble()));
    });
    // Separates the two outcomes: "livre" means the row exists without an invoice, an empty result
    // means the row is gone.
    const QString linha =
        sql(QStringLiteral("SELECT coalesce(sequencial_nota_entrada::text, 'livre') FROM"
                           " zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = %1")
                .arg(t));
    // Unlinking does not go through the title windows, so the record stays empty although the key
    // was listed as visible.
    if (c.fica) {
      EXPECT_EQ(linha, QStringLiteral("livre"));
      EXPECT_TRUE(uso.chamadas.isEmpty());
      EXPECT_TRUE(dialogs.messages().isEmpty());
    } else {
      EXPECT_EQ(linha, QString());
      EXPECT_EQ(uso.chamadas, (QStringList{"abre", "exclui", "libera"}));
    }
  }
}

TEST_F(NotasEntradaTitulos, DueDatesMustAddUpToTheInvoiceTotalToTheCent) {
  const double chave = nota();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.nota_entrada SET valor_total = 1000"
                                      " WHERE sequencial_nota_entrada = %1")
                           .arg(chave)));
  // Whether the titles must match the total is decided by the invoice's category, so the loop
  // switches the rule on that row.
  const QString categoria =
      sql(QStringLiteral("SELECT sequencial_categoria_entrada FROM zorva_mat.nota_entrada"
                         " WHERE sequencial_nota_entrada = %1")
              .arg(chave));
  const QString recusa999 = QStringLiteral(
      "O total dos vencimentos ( 999,99 ) não confere com o \nvalor total da nota ( 1.000,00 ) !");
  // Both sides are compared after rounding to cents. 1000.004 becomes 1.000,00 and passes against
  // 1000.00, while 1000.005 becomes 1.000,01 and is refused. The nearest double to 1000.005 lies
  // slightly below it, so rounding the binary value directly would miss this case. Having no
  // titles counts as a sum of 0,00 and is refused, but an invoice total of 0 is not checked.
  const struct {
    const char* caso;
    int obrigatorio;
    QStringList valores;   // the titles
    QVariant totalNaTela;  // the header's total as typed (null: as stored)
    QString mensagem;      // empty: passes
  } casos[] = {
      {"999,99 against 1.000,00", 1, {"500.00", "499.99"}, {}, recusa999},
      {"equal", 1, {"500.00", "500.00"}, {}, {}},
      {"no titles",
       1,
       {},
       {},
       "O total dos vencimentos ( 0,00 ) não confere com o \nvalor total da nota ( 1.000,00 ) !"},
      {"less than half a cent above", 1, {"1000.00"}, QVariant(1000.004), {}},
      {"half a cent above",
       1,
       {"1000.00"},
       QVariant(1000.005),
       "O total dos vencimentos ( 1.000,00 ) não confere com o \nvalor total da nota ( 1.000,01 ) "
       "!"},
      {"category without the rule", 0, {"1.00"}, {}, {}},
      {"total 0", 1, {"1.00"}, QVariant(0.0), {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Clears the titles of the previous case, since leftovers would enter the sum, and sets the
    // category's rule for this one.
    db->exec(
        QStringLiteral("DELETE FROM zorva_fin.titulo_pagar WHERE sequencial_nota_entrada = %1;"
                       "UPDATE zorva_mat.categoria_nota_entrada SET obrigatorio_titulo_pagar = %2"
                       " WHERE sequencial_categoria_entrada = %3")
            .arg(chave)
            .arg(c.obrigatorio)
            .arg(categoria));
    // The temporary byte array lives until the call ends, so the pointer passed to titulo() stays
    // valid for as long as it is used.
    for (const QString& v : c.valores) titulo(chave, "M", v.toLatin1().constData());
    widgets::ScriptedDialogs dialogs;
    abre(chave, [&](TF_NotasEntradaDetalhe& w) {
      // The header edits the list window's dataset, so a total set here is the one the check
      // reads.
      data::Query& q = *lista->Q_Nota_Entrada;
      if (c.totalNaTela.isValid()) {
        // A field can be set only in edit mode. The value is not posted, so the check has to see
        // the total on the screen and not the stored 1000.
        frame::editor::edit(q);
        q.fieldByName(QStringLiteral("VALOR_TOTAL")).setValue(c.totalNaTela);
      }
      bool parou = false;
      // Verifica_Vencimento refuses by showing its message and throwing. The exception is caught
      // within the script so that the window is still closed in the usual way.
      try {
        w.Verifica_Vencimento();
      } catch (const widgets::SilentAbort&) {
        parou = true;
      }
      EXPECT_EQ(parou, !c.mensagem.isEmpty());
      if (c.mensagem.isEmpty()) {
        EXPECT_TRUE(dialogs.messages().isEmpty());
      } else {
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Error);
        EXPECT_EQ(dialogs.messages()[0].text, c.mensagem);
        // After a refusal the invoice must be in edit mode, also in the cases that typed no total,
        // so that the user can correct it.
        EXPECT_TRUE(frame::editor::editing(q));
      }
      // Discards a typed total before the header closes, so the next case starts again from the
      // stored 1000.
      if (frame::editor::editing(q)) q.cancel();
    });
  }
}

}  // namespace
