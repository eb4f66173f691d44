// The payment-modality editor offscreen, opened from the payable-title editor on records
// of every paying bank (user JOAO, the module's connection): the tab of the paying bank,
// an untouched opening, the Banrisul PIX refusals at save, the field grid and the split
// of a bank slip's bar code, and the control names every rule works on.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QComboBox>
#include <QBoxLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

#include "tests/support/FalhaInjetada.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/bases/WindowChrome.h"
#include "payment_modality/rules/AplicaModalidade.h"
#include "payment_modality/rules/ChavePix.h"
#include "payment_modality/rules/CodigoBarras.h"
#include "payment_modality/windows/FormasLancamento.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeLeiaute.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

// googletest finds this by argument-dependent lookup, so it has to stand in the global namespace,
// where QString lives, and not in the unnamed one below. Without it a failed comparison would not
// show the strings as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using testing_support::TestDatabase;
using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;

// The tabs that abasVisiveis asks about, in the order in which it reports them. A tab that is not
// listed here goes unnoticed when it is wrongly shown, so a new bank tab has to be added.
constexpr const char* abas[] = {"TabBrasil",          "TabSantander", "tabBanrisul", "TabBradesco",
                                "TabBradescoCNAB240", "TabItau",      "TabReal",     "TabHSBC",
                                "TabUnibanco",        "tabSafra",     "tabSofisa",   "TabCitibank",
                                "TbSSicoob"};

// Records every control name a rule reads or writes, and keeps the values as TelaMemoria.
class TelaGravadora : public modalidade::TelaMemoria {
 public:
  // Mutable because the const queries record too. A set is enough, since only the question whether
  // a control exists is asked of each name, however often the rules touch it.
  mutable QSet<QString> nomes;
// Each override records the name and then hands the call to TelaMemoria, so the rules read back
// what they wrote and take the same branches as on an ordinary in-memory screen.
#define GRAVA(nome) nomes.insert(nome)
  bool visivel(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::visivel(c);
  }
  void setVisivel(const QString& c, bool v) override {
    GRAVA(c);
    TelaMemoria::setVisivel(c, v);
  }
  bool habilitado(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::habilitado(c);
  }
  void setHabilitado(const QString& c, bool v) override {
    GRAVA(c);
    TelaMemoria::setHabilitado(c, v);
  }
  bool somenteLeitura(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::somenteLeitura(c);
  }
  void setSomenteLeitura(const QString& c, bool v) override {
    GRAVA(c);
    TelaMemoria::setSomenteLeitura(c, v);
  }
  void setCorBotao(const QString& c) override {
    GRAVA(c);
    TelaMemoria::setCorBotao(c);
  }
  QString legenda(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::legenda(c);
  }
  void setLegenda(const QString& c, const QString& t) override {
    GRAVA(c);
    TelaMemoria::setLegenda(c, t);
  }
  QString abaAtiva(const QString& p) const override {
    GRAVA(p);
    return TelaMemoria::abaAtiva(p);
  }
  // Both names are kept, the page control's and the page's, because a rule that activates a page
  // needs the two of them to exist in the window.
  void setAbaAtiva(const QString& p, const QString& a) override {
    GRAVA(p);
    GRAVA(a);
    TelaMemoria::setAbaAtiva(p, a);
  }
  int itemIndex(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::itemIndex(c);
  }
  void setItemIndex(const QString& c, int i) override {
    GRAVA(c);
    TelaMemoria::setItemIndex(c, i);
  }
  // For the calls on a single item only the group's name is recorded. The index is not, so this
  // class tells nothing about whether the group has that many items.
  bool itemHabilitado(const QString& c, int i) const override {
    GRAVA(c);
    return TelaMemoria::itemHabilitado(c, i);
  }
  void setItemHabilitado(const QString& c, int i, bool v) override {
    GRAVA(c);
    TelaMemoria::setItemHabilitado(c, i, v);
  }
  bool itemVisivel(const QString& c, int i) const override {
    GRAVA(c);
    return TelaMemoria::itemVisivel(c, i);
  }
  void setItemVisivel(const QString& c, int i, bool v) override {
    GRAVA(c);
    TelaMemoria::setItemVisivel(c, i, v);
  }
  void setLegendaItem(const QString& c, int i, const QString& t) override {
    GRAVA(c);
    TelaMemoria::setLegendaItem(c, i, t);
  }
  QString texto(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::texto(c);
  }
  void setTexto(const QString& c, const QString& t) override {
    GRAVA(c);
    TelaMemoria::setTexto(c, t);
  }
  bool marcado(const QString& c) const override {
    GRAVA(c);
    return TelaMemoria::marcado(c);
  }
  void setMarcado(const QString& c, bool v) override {
    GRAVA(c);
    TelaMemoria::setMarcado(c, v);
  }
  void setFoco(const QString& c) override {
    GRAVA(c);
    TelaMemoria::setFoco(c);
  }
#undef GRAVA
};

// Fixture that gives each test a TestDatabase, a connection for the user joao, the loaded module
// and the title list form. Tests prepare and read rows through db and drive the windows through
// lista and abreRegistro. Whatever is still in erros at the end fails the test, so a test that
// provokes an error has to check it and clear the list.
class ModalidadeJanela : public ::testing::Test {
 public:
  // The steps build on each other: the database gives the connection, the module is loaded with
  // that connection, and the list form is created last. TearDown takes them apart in the opposite
  // order.
  void SetUp() override {
    REQUIRE_DATABASE();
    // The title editor opens the modality editor through the factory the module
    // installs at load.
    InstalaEditorModalidade(&editorModalidadeJanela);
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    // From here on the connection works with the rights of the role zorva_user, so the windows are
    // exercised under that role, while the tests' own inserts and read-backs go through db.
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  // Pending events run first, so that an error they raise still reaches erros before it is
  // checked. The form goes before the module is unloaded, and the connection is closed last
  // because the module was loaded with it.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    // db is still null when SetUp ended before creating it, and then there is no module to unload
    // and no connection to close.
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }

  // A record of title 31 for the paying bank, straight into the table.
  void insereRegistro(int id, int banco, const char* modalidade, const QString& extra = {},
                      const QString& valores = {}) {
    // extra continues the column list and valores the value list, so both begin with a comma and
    // must match in number, as ", moeda" with ", '7'". The three texts go into one arg call, which
    // fills %3 to %5 in a single pass and does not take a percent sign inside one of them for a
    // placeholder.
    ASSERT_TRUE(db->exec(
        QStringLiteral("INSERT INTO zorva_fin.titulo_pagar_modalidade (id_titulo_pagar_modalidade, "
                       "sequencial_titulo_pagar, codigo_banco_modalidade, modalidade_pagamento, "
                       "descricao_modalidade, valor%4) VALUES (%1, 31, %2, '%3', 'Demo', 10.00%5)")
            .arg(id)
            .arg(banco)
            .arg(QString::fromLatin1(modalidade), extra, valores)));
  }
  // The whole row as one text, so comparing two calls reveals a change in any column. A row that
  // does not exist gives an empty string, which the delete test relies on.
  QString registro(int id) {
    return db->scalar(QStringLiteral("SELECT m::text FROM zorva_fin.titulo_pagar_modalidade m "
                                     "WHERE id_titulo_pagar_modalidade = %1")
                          .arg(id));
  }

  // Opens title 31 for change and, inside its editor, the modality record `id` (a new
  // record for 0) in the modality editor; the script runs in that window.
  void abreRegistro(int id, const std::function<void(Janela&)>& script, int titulo = 31) {
    // A fatal assertion in here or in a script leaves just the function or lambda it stands in.
    // The calling test goes on, so it should not count on the script having reached its end.
    ASSERT_TRUE(lista->AbrePorChave(titulo));
    // withNextModal takes the action that opens a window and the script to run inside it. The
    // calls are nested, so the caller's script runs with the title editor and the modality editor
    // both open, and the title editor is closed after the inner window has gone. The results are
    // checked because a window that never opened would otherwise look like a script without
    // failures.
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { editor().AlteraRegistro(*lista->Q_TituloPagar); },
        [&](QDialog&) {
          TF_Titulo_Pagar_Detalhe& e = editor();
          data::Query& m = *e.Q_Titulo_Modalidade;
          // The change button works on the query's current record, so the cursor has to stand on
          // the wanted one first. A new record needs no position.
          if (id) {
            ASSERT_TRUE(m.locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id)) << id;
          }
          const bool modal = widgets::ModalRunner::withNextModal(
              [&] {
                if (id)
                  e.AbaModalidade->SpeedButton2Click();
                else
                  e.AbaModalidade->SpeedButton1Click();
              },
              [&](QDialog&) { script(*F_Titulo_Pagar_Detalhe_Modalidade.data()); });
          EXPECT_TRUE(modal);
          e.close();
        });
    EXPECT_TRUE(abriu);
  }

  QStringList abasVisiveis(Janela& j) {
    QStringList r;
    // The question goes to the screen interface that the rules write to, so the answer reflects
    // what the rules decided for each tab.
    for (const char* a : abas)
      if (j.tela().visivel(QString::fromLatin1(a))) r << QString::fromLatin1(a);
    return r;
  }

  std::unique_ptr<TestDatabase> db;
  // A raw libpq handle owned by the fixture: SetUp obtains it and TearDown has to close it with
  // PQfinish, since nothing does so by itself.
  PGconn* conexao = nullptr;
  // Handed to CarregaModulo, after which errors of the windows arrive here as texts. The tests
  // with injected failures expect exactly one entry and then empty the list.
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

TEST_F(ModalidadeJanela, OpensOnTheTabOfItsPayingBankOnly) {
  // Bank 237 appears twice, because its tab depends on the layout as well as on the bank. Bank 104
  // has no tab of its own and must leave all of them hidden.
  const struct {
    int banco;
    const char* leiaute;  // the bank's LEIAUTE_PAGFOR
    const char* aba;      // "" for none
  } casos[] = {
      {1, "CNAB 240", "TabBrasil"},
      {33, nullptr, "TabSantander"},
      {41, nullptr, "tabBanrisul"},
      {237, "CNAB 500", "TabBradesco"},
      {237, "CNAB 240", "TabBradescoCNAB240"},
      {341, nullptr, "TabItau"},
      {356, nullptr, "TabReal"},
      {399, nullptr, "TabHSBC"},
      {409, nullptr, "TabUnibanco"},
      {422, nullptr, "tabSafra"},
      {637, nullptr, "tabSofisa"},
      {745, nullptr, "TabCitibank"},
      {756, nullptr, "TbSSicoob"},
      {104, nullptr, ""},
  };
  int id = 50;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    // The layout is read from the bank's row, so it has to be written before the record is opened.
    // A null entry leaves the row as the demo data has it.
    if (c.leiaute) {
      ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fin.banco SET leiaute_pagfor = '%1' "
                                          "WHERE codigo_banco = %2")
                               .arg(QString::fromLatin1(c.leiaute))
                               .arg(c.banco)));
    }
    // Each case gets a record of its own, numbered 51 to 64 for the fourteen cases, all of them on
    // title 31.
    insereRegistro(++id, c.banco, "01");
    // While this object lives, message boxes do not wait for a user: their texts are collected in
    // messages() and the replies come from those queued with answer().
    widgets::ScriptedDialogs dialogs;
    abreRegistro(id, [&](Janela& j) {
      EXPECT_EQ(j.windowTitle(), QStringLiteral("Modalidade de Pagamento"));
      // The complete list of visible tabs is compared, not just the expected one, so a second
      // bank's tab left showing fails too.
      EXPECT_EQ(abasVisiveis(j), *c.aba ? QStringList{QString::fromLatin1(c.aba)} : QStringList{});
      if (*c.aba) {
        EXPECT_EQ(j.tela().abaAtiva(QStringLiteral("PageControl1")), QString::fromLatin1(c.aba));
      }
      // The header works whatever the bank.
      auto* banco = j.findChild<widgets::DbEdit*>(QStringLiteral("DBEdit2"));
      ASSERT_NE(banco, nullptr);
      EXPECT_EQ(banco->text(), QString::number(c.banco));
      j.close();
    });
  }
}

TEST_F(ModalidadeJanela, OpeningARecordAndClosingItUntouchedChangesNothing) {
  // 1: Bradesco account credit of title 35 through the demo; the others typed here.
  insereRegistro(60, 1, "31");
  // This record also carries the supplier's bank, branch and account, so an opening that refilled
  // or reformatted those columns would be noticed.
  insereRegistro(61, 341, "01",
                 QStringLiteral(", codigo_banco_fornecedor, codigo_agencia_fornecedor, "
                                "conta_corrente_fornecedor"),
                 QStringLiteral(", 341, '1234', '99887'"));
  for (int id : {60, 61}) {
    SCOPED_TRACE(id);
    const QString antes = registro(id);
    widgets::ScriptedDialogs dialogs;
    abreRegistro(id, [&](Janela& j) {
      // Messages shown while the window opened are dropped, so that what is counted below comes
      // from closing alone.
      dialogs.clear();
      // If opening had altered a field, closing would ask whether to save, and that question would
      // appear among the messages. The comparison of the whole row afterwards covers a change
      // stored without asking.
      j.B_Sair->click();
      EXPECT_FALSE(j.isVisible());
      EXPECT_TRUE(dialogs.messages().isEmpty())
          << (dialogs.messages().isEmpty() ? "" : dialogs.messages()[0].text.toStdString());
    });
    EXPECT_EQ(registro(id), antes);
  }
}

TEST_F(ModalidadeJanela, BanrisulPixRulesAtSave) {
  const QString caption = QStringLiteral(".:: Opção Não Disponível ::.");
  const struct {
    const char* modalidade;
    int camara;     // item of rgpBanrisulCamaraCompensacao
    int tipoChave;  // item of ckb_Banrisul_tipo_chave_pix, -1 none
    const char* chave;
    const char* recusa;  // nullptr: saved
  } casos[] = {
      {"01", 2, -1, "",
       "Atenção: Somente é permitido PIX para Forma de Lançamento = "
       "\"Transferências via PIX\""},
      {"45", 2, -1, "",
       "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
       "obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique"},
      {"45", 2, 1, "  ",
       "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
       "obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique"},
      {"45", 2, 4, "", nullptr},
      {"01", 0, -1, "", nullptr},
  };
  // The records are numbered 71 to 75, one for each case, so a refused case cannot influence the
  // next one.
  int id = 70;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.modalidade) + " " + std::to_string(c.tipoChave));
    insereRegistro(++id, 41, c.modalidade);
    widgets::ScriptedDialogs dialogs;
    abreRegistro(id, [&](Janela& j) {
      modalidade::TelaModalidade& t = j.tela();
      // The clearing house is set on every case, because the rule compares it with the launch
      // form: item 2 is the PIX choice, which form 01 must refuse and form 45 may use.
      t.setItemIndex(QStringLiteral("rgpBanrisulCamaraCompensacao"), c.camara);
      // The supplier's key type comes with the record; the case's replaces it.
      data::Field& tipo = j.MainTable->fieldByName(QStringLiteral("TIPO_CHAVE"));
      if (c.tipoChave < 0)
        tipo.clear();
      else
        t.setItemIndex(QStringLiteral("ckb_Banrisul_tipo_chave_pix"), c.tipoChave);
      // The third case writes two blanks and still expects the refusal for the key, so a blank key
      // counts as none. The fourth has key type item 4 and an empty key and is saved, since that
      // type identifies the account by bank data.
      j.MainTable->fieldByName(QStringLiteral("CHAVE_PIX")).setValue(QString::fromLatin1(c.chave));
      // The account of a PIX by bank data: "02" a payment account.
      if (c.tipoChave == 4) t.setItemIndex(QStringLiteral("ckb_Banrisul_tipo_conta_pix"), 1);
      dialogs.clear();
      j.B_Grava->click();
      // A successful save closes the window by itself, so there is nothing left to answer or to
      // close.
      if (!c.recusa) {
        EXPECT_FALSE(j.isVisible());
        return;
      }
      ASSERT_EQ(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].caption, caption);
      EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Information);
      EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.recusa));
      EXPECT_TRUE(j.isVisible());
      // The refusal must leave the record in insert or edit state; in Browse the typed values
      // would already have been stored or given up.
      EXPECT_NE(j.MainTable->state(), data::DataSetState::Browse);
      // The record still has unsaved changes, so closing asks about them. The reply has to be
      // queued before close() is called, because the question is put during that call.
      dialogs.answer(widgets::MsgResult::No);
      j.close();
    });
    if (!c.recusa) {
      // Read after the window has gone. Item 2 of the clearing-house group is stored as "009" and
      // item 0, the other one saved here, as "700".
      EXPECT_EQ(db->scalar(QStringLiteral("SELECT codigo_compensacao FROM "
                                          "zorva_fin.titulo_pagar_modalidade WHERE "
                                          "id_titulo_pagar_modalidade = %1")
                               .arg(id)),
                c.camara == 2 ? QStringLiteral("009") : QStringLiteral("700"));
      if (c.tipoChave == 4) {
        // Item 1 of the account-type group, chosen above, is stored as the code "02": the item
        // counts from zero and the code from one.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipo_conta FROM "
                                            "zorva_fin.titulo_pagar_modalidade WHERE "
                                            "id_titulo_pagar_modalidade = %1")
                                 .arg(id)),
                  QStringLiteral("02"));
      }
    }
  }
}

// A PIX key that reaches the record without being typed key by key (pasted, its edit
// never left) meets the checks of its exit at the save, by "&Grava" and by the question
// on closing: what the key edit refuses is never stored, and a CPF/CNPJ typed with its
// mask is stored as its digits.
TEST_F(ModalidadeJanela, PixKeysAreCheckedBeforeTheRecordIsSaved) {
  const struct {
    const char* caso;
    int tipo;  // item of cxTipoChave
    QString chave;
    QString recusa;    // empty: saved
    QString guardada;  // the key stored
  } casos[] = {
      {"random key of 10 000 characters",
       3,
       QString(10000, QLatin1Char('a')),
       titulos::MsgChaveTamanho.arg(36),
       {}},
      {"e-mail with a line break",
       1,
       QStringLiteral("pagar@forn\necedor.com.br"),
       titulos::MsgChaveEmail,
       {}},
      {"CPF with its mask", 2, QStringLiteral("123.456.789-09"), {}, QStringLiteral("12345678909")},
      {"CNPJ with its mask",
       2,
       QStringLiteral("11.222.333/0001-81"),
       {},
       QStringLiteral("11222333000181")},
  };
  int id = 80;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Both ways of saving are run for each case, each with a record of its own. Four cases twice
    // over give the records 81 to 88.
    for (const bool pelaPergunta : {false, true}) {
      SCOPED_TRACE(pelaPergunta ? "Sair, Sim" : "Grava");
      // Purpose and account type are filled in beforehand, so that the key is the one thing left
      // for the save to object to; the test accepts no other message.
      insereRegistro(++id, 341, "45", QStringLiteral(", finalidade_doc, tipo_conta"),
                     QStringLiteral(", '20', '01'"));
      const QString antes = registro(id);
      widgets::ScriptedDialogs dialogs;
      abreRegistro(id, [&](Janela& j) {
        // The item counts from zero and the stored code from one, so item 2, used by the two cases
        // that are saved, is read back below as "03".
        j.tela().setItemIndex(QStringLiteral("cxTipoChave"), c.tipo);
        j.MainTable->fieldByName(QStringLiteral("CHAVE_PIX")).setValue(c.chave);
        dialogs.clear();
        if (pelaPergunta) {
          // Yes is queued before the click, since the question appears while the click is still
          // being handled. The key check then runs as part of the save that this answer starts.
          dialogs.answer(widgets::MsgResult::Yes);
          j.B_Sair->click();
        } else {
          j.B_Grava->click();
        }
        QStringList textos;
        for (const auto& m : dialogs.messages()) textos << m.text;
        if (pelaPergunta) {
          // On this path the question comes first. Taking it off leaves the same list for both
          // paths: empty for a save, or the single refusal.
          ASSERT_FALSE(textos.isEmpty());
          EXPECT_EQ(textos.takeFirst(),
                    QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        }
        if (c.recusa.isEmpty()) {
          EXPECT_TRUE(textos.isEmpty()) << textos.join(u'|').toStdString();
          EXPECT_FALSE(j.isVisible());
          return;
        }
        // The list must hold the refusal and nothing more, so a second message for the same key,
        // for instance from another check on the way, would fail here.
        EXPECT_EQ(textos, QStringList{c.recusa});
        EXPECT_TRUE(j.isVisible());
        dialogs.answer(widgets::MsgResult::No);
        j.close();
      });
      if (c.recusa.isEmpty()) {
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipo_chave || '|' || chave_pix FROM "
                                            "zorva_fin.titulo_pagar_modalidade WHERE "
                                            "id_titulo_pagar_modalidade = %1")
                                 .arg(id)),
                  QStringLiteral("03|") + c.guardada);
      } else {
        // The whole row is compared, so a refused key must not have let the key type or any other
        // column be stored without it.
        EXPECT_EQ(registro(id), antes);
      }
    }
  }
}

// A NUL pasted into an edit (nothing shows it) can never be stored: leaving the window
// names the field that holds it and closes without saving.
TEST_F(ModalidadeJanela, ANulInAFieldIsNamedAndSairClosesWithoutSaving) {
  insereRegistro(90, 341, "45", QStringLiteral(", finalidade_doc, tipo_conta, tipo_chave"),
                 QStringLiteral(", '20', '01', '04'"));
  const QString antes = registro(90);
  widgets::ScriptedDialogs dialogs;
  abreRegistro(90, [&](Janela& j) {
    // The text goes in through the memo itself, with the focus on it, and not through the field,
    // because this test is about what a user can paste into the control.
    auto* memo = qobject_cast<widgets::DbMemo*>(j.controle(QStringLiteral("memoChave")));
    ASSERT_NE(memo, nullptr);
    memo->setFocus();
    // The zero character sits between the two halves and makes a key of 8 + 1 + 4 = 13 characters.
    // PostgreSQL text cannot contain that character, so a save with it could not succeed.
    memo->setPlainText(QStringLiteral("7f6844d0") + QChar(0) + QStringLiteral("de89"));
    dialogs.clear();
    j.B_Sair->click();
    // Exactly one message is expected, the warning. The usual question about saving must not come
    // as well, and for that reason no reply is queued.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("O campo \"Chave PIX\" contém um caractere invisível (NUL) que não "
                             "pode ser gravado.\r\nA janela será fechada sem gravar as "
                             "alterações."));
    EXPECT_FALSE(j.isVisible());
    // Reached only when the expectation above has failed. The window is then closed with No, so
    // that the modal call ends and the test can report instead of waiting.
    if (j.isVisible()) {
      dialogs.answer(widgets::MsgResult::No);
      j.close();
    }
  });
  EXPECT_EQ(registro(90), antes);
}

// A radio group with nothing to choose shows no empty frame, on every launch form of the
// banks that have such groups (Banco do Brasil's collection service type, Real's
// clearing house and service types); the field grid's value edit carries no second
// "Valor" beside the grid's own column.
TEST_F(ModalidadeJanela, NoEmptyRadioGroupAndNoSecondValueCaptionIsShown) {
  // Lists the visible radio groups that hold no button, by object name, so that a failure says
  // which group is empty.
  const auto vazios = [](Janela& j) {
    QStringList r;
    for (QGroupBox* g : j.findChildren<QGroupBox*>()) {
      if (!g->isVisible()) continue;
      // Both radio-group classes pass through the search for QGroupBox, and so do ordinary frames.
      // Only these two are judged, because a plain frame without radio buttons is nothing unusual.
      const bool grupo = qobject_cast<widgets::DbRadioGroup*>(g) ||
                         qobject_cast<modalidade::janela::GrupoOpcoes*>(g);
      if (grupo && g->findChildren<QRadioButton*>().isEmpty()) r << g->objectName();
    }
    return r;
  };
  const struct {
    int banco;
    const char* lista;
  } bancos[] = {{1, "dbFormaLancamento"}, {356, "dbFormaLancamentoReal"}};
  for (const auto& b : bancos) {
    SCOPED_TRACE(b.banco);
    widgets::ScriptedDialogs dialogs;
    abreRegistro(0, [&](Janela& j) {
      auto* banco = qobject_cast<widgets::DbEdit*>(j.controle(QStringLiteral("DBEdit2")));
      ASSERT_NE(banco, nullptr);
      banco->setText(QString::number(b.banco));
      // Qt emits textEdited for typing by the user and not for setText, so it is sent by hand.
      // runExit then does what leaving the field does, which lets the window turn to the bank's
      // page.
      emit banco->textEdited(banco->text());
      banco->runExit();
      auto* cb = j.findChild<QComboBox*>(QString::fromLatin1(b.lista));
      ASSERT_NE(cb, nullptr);
      for (int i = 0; i < cb->count(); ++i) {
        cb->setCurrentIndex(i);
        // setCurrentIndex does not emit activated either, as Qt keeps that signal for a choice
        // made by the user. Without it the form's rules would not run.
        emit cb->activated(i);
        // Queued events are worked off before the groups are judged, so that visibility is read
        // from the settled page.
        QCoreApplication::processEvents();
        EXPECT_EQ(vazios(j), QStringList()) << cb->itemText(i).toStdString();
      }
      dialogs.answer(widgets::MsgResult::No);
      j.close();
    });
  }
  // The demo's stored Banco do Brasil slip (record 11 of title 4), its field grid filled.
  widgets::ScriptedDialogs dialogs;
  abreRegistro(
      11,
      [&](Janela& j) {
        QStringList valor;
        for (QLabel* l : j.findChildren<QLabel*>())
          if (l->isVisible() && l->text() == QLatin1String("Valor")) valor << l->objectName();
        // The value edit itself has to be on show, otherwise the absence of its caption in the
        // next check would prove nothing.
        EXPECT_TRUE(j.controle(QStringLiteral("dbeCampoBoletoBB"))->isVisible());
        EXPECT_FALSE(valor.contains(QStringLiteral("legenda_dbeCampoBoletoBB")))
            << valor.join(u' ').toStdString();
        EXPECT_EQ(vazios(j), QStringList());
        dialogs.answer(widgets::MsgResult::No);
        j.close();
      },
      4);
}

TEST_F(ModalidadeJanela, BankSlipBarCodeIsSplitByTheLayoutAndShownInTheGrid) {
  // Banco do Brasil's default type: bank 1-3, currency 4, digit 5, due factor 6-9,
  // amount 10-19.
  const int tipoBB =
      db->scalar(QStringLiteral("SELECT id_tipo_codbar FROM zorva_fin.tipo_codbar "
                                "WHERE codigo_banco = 1 AND codigo_barra_padrao = 1"))
          .toInt();
  // The currency starts as 7, while both codes used below have a 9 in position 4. The column
  // therefore shows whether a split has written to the record.
  insereRegistro(80, 1, "31", QStringLiteral(", moeda"), QStringLiteral(", '7'"));
  widgets::ScriptedDialogs dialogs;
  abreRegistro(80, [&](Janela& j) {
    auto* codigo = j.findChild<QLineEdit*>(QStringLiteral("edtCodBarBB"));
    ASSERT_NE(codigo, nullptr);
    data::DataSet& r = *j.MainTable;
    r.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(tipoBB);
    // Too short for the layout: the message names both lengths, the record stays.
    codigo->setText(QStringLiteral("001933737000015000"));
    dialogs.clear();
    // SetarCodBarraBoleto shows its message and then throws SilentAbort to stop the running
    // action. Called directly, no event handler stands in between, so the exception arrives here.
    EXPECT_THROW(j.SetarCodBarraBoleto(), widgets::SilentAbort);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text.toStdString(),
              QStringLiteral("Atenção! Quantidade de dígitos do Código de Barra é insuficiente "
                             "para a parametrização desse banco!\r\nExistem campos parametrizados "
                             "que vão até a posição 19 e o código de barras informado possui "
                             "apenas 18 posições.")
                  .toStdString());
    EXPECT_EQ(r.fieldByName(QStringLiteral("MOEDA")).asString(), QStringLiteral("7"));
    // The 18 digits would have been enough for the currency in position 4, yet it stays 7 and the
    // amount stays null: the length is checked before any field is written.
    EXPECT_TRUE(r.fieldByName(QStringLiteral("VALOR_DOCUMENTO")).isNull());

    // The first 19 digits read 001, 9, 3, 3737 and 0000150000: bank, currency, check digit, due
    // factor and amount. The amount has two implied decimals, so 0000150000 is 1500.00. The 25
    // zeros bring the code to its full 44 digits.
    codigo->setText(QStringLiteral("0019337370000150000") + QString(25, u'0'));
    dialogs.clear();
    j.SetarCodBarraBoleto();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(r.fieldByName(QStringLiteral("MOEDA")).asString(), QStringLiteral("9"));
    EXPECT_EQ(r.fieldByName(QStringLiteral("DIGITO_CODIGO_BARRA")).asString(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(r.fieldByName(QStringLiteral("FATOR_VENCIMENTO")).asFloat(), 3737);
    EXPECT_DOUBLE_EQ(r.fieldByName(QStringLiteral("VALOR_DOCUMENTO")).asFloat(), 1500.0);
    // The grid lists the layout's fields with the record's values.
    data::MemDataSet& g = *j.Q_Grid;
    ASSERT_TRUE(g.active());
    QStringList linhas;
    for (g.first(); !g.eof(); g.next())
      linhas << g.fieldByName(QStringLiteral("NOME_CAMPO")).asString() + u'=' +
                    g.fieldByName(QStringLiteral("VALOR_CAMPO")).asString();
    // The order of the grid's rows is not what is being tested, so the lines are sorted before
    // they are compared as one text.
    linhas.sort();
    EXPECT_EQ(linhas.join(u' ').toStdString(),
              QStringLiteral("CODIGO_BANCO=1 DIGITO_CODIGO_BARRA=3 FATOR_VENCIMENTO=3737 "
                             "MOEDA=9 VALOR_DOCUMENTO=1500")
                  .toStdString());
    // A value corrected in the grid reaches the record when the row is left.
    ASSERT_TRUE(g.locate(QStringLiteral("NOME_CAMPO"), QStringLiteral("MOEDA")));
    g.edit();
    g.fieldByName(QStringLiteral("VALOR_CAMPO")).setValue(QStringLiteral("8"));
    g.post();
    // post() changes the grid's own in-memory row; moving to the first row is what leaves the
    // edited one.
    g.first();
    EXPECT_EQ(r.fieldByName(QStringLiteral("MOEDA")).asString(), QStringLiteral("8"));
    // The typeable-line layout retitles the label; type 1 has no such fields.
    j.tela().setItemIndex(QStringLiteral("rgTipoLayoutBB"), 1);
    EXPECT_EQ(j.tela().legenda(QStringLiteral("lblCodBarBB")), QStringLiteral("Linha Digitável"));
    EXPECT_FALSE(g.active());
    // Changing the layout closes the grid but must not touch the code already in the edit, which
    // still has its 44 digits.
    EXPECT_EQ(codigo->text().size(), 44);
    dialogs.answer(widgets::MsgResult::No);
    j.close();
  });
}

TEST_F(ModalidadeJanela, EachBanksLaunchFormsGiveTheSubTabsAndPanelsOfItsTable) {
  // Every item of each fixed launch-form list, picked as the user picks it: the record
  // takes the item's code, and the bank's table says which sub-tab is active and shown
  // and whether the favoured panels show.
  namespace d = modalidade::descritor;
  // The expectations are read from the descriptor tables and not written out again, so a row added
  // to a table is covered without a change here. abas is a reference to the table that the
  // descriptor function returns.
  const struct {
    int banco;
    const char* leiaute;
    modalidade::ListaForma lista;
    const d::BancoAbas& abas;
  } casos[] = {
      {1, nullptr, modalidade::ListaForma::BancoBrasil, d::bancoBrasil()},
      {33, nullptr, modalidade::ListaForma::Santander, d::santander()},
      {341, nullptr, modalidade::ListaForma::Itau, d::itau()},
      {356, nullptr, modalidade::ListaForma::Real, d::real()},
      {409, nullptr, modalidade::ListaForma::Unibanco, d::unibanco()},
      {745, nullptr, modalidade::ListaForma::Citibank, d::citibank()},
      {237, "CNAB 240", modalidade::ListaForma::BradescoCnab240, d::bradescoCnab240()},
  };
  int id = 100;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.banco);
    if (c.leiaute) {
      ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fin.banco SET leiaute_pagfor = '%1' "
                                          "WHERE codigo_banco = %2")
                               .arg(QString::fromLatin1(c.leiaute))
                               .arg(c.banco)));
    }
    insereRegistro(++id, c.banco, "01");
    widgets::ScriptedDialogs dialogs;
    abreRegistro(id, [&](Janela& j) {
      // The name of the list control comes from the same module as its forms, so the test does not
      // depend on knowing each combo's name.
      const char* nomeLista = modalidade::bancoForma(c.lista).controle;
      auto* lista = j.findChild<QComboBox*>(QString::fromLatin1(nomeLista));
      ASSERT_NE(lista, nullptr) << nomeLista;
      modalidade::TelaModalidade& t = j.tela();
      const auto formas = modalidade::formasLancamento(c.lista);
      // Index i is used below both for the combo's item and for the entry in formas. The counts
      // have to agree first, or the code would be looked up for the wrong item.
      ASSERT_EQ(lista->count(), static_cast<int>(formas.size()));
      for (int i = 0; i < lista->count(); ++i) {
        const QString codigo = QString::fromLatin1(formas[size_t(i)].codigo);
        SCOPED_TRACE(codigo.toStdString());
        // The forms are picked one after another in the same window, so each one has to produce
        // its own state from whatever the form before it left behind.
        lista->setCurrentIndex(i);
        emit lista->activated(i);
        EXPECT_EQ(j.MainTable->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString(),
                  codigo);
        const d::LinhaAba* linha = d::linha(c.abas, codigo);
        // A code without a row in the table says nothing about tabs or panels, so for it only the
        // stored code is checked.
        if (!linha) continue;
        if (linha->ativa) {
          EXPECT_EQ(t.abaAtiva(QString::fromLatin1(c.abas.pageControl)),
                    QString::fromLatin1(linha->ativa));
          EXPECT_TRUE(t.visivel(QString::fromLatin1(linha->ativa)));
        }
        // Mantem means that the form leaves the panel as it was, which depends on the form picked
        // before, so nothing is expected of it. Otherwise the panel shows for Mostra and is hidden
        // for the remaining state.
        if (c.abas.favorecido && linha->favorecido != d::Estado::Mantem) {
          EXPECT_EQ(t.visivel(QString::fromLatin1(c.abas.favorecido)),
                    linha->favorecido == d::Estado::Mostra);
        }
        if (c.abas.dados && linha->dados != d::Estado::Mantem) {
          EXPECT_EQ(t.visivel(QString::fromLatin1(c.abas.dados)),
                    linha->dados == d::Estado::Mostra);
        }
        // These are the further controls that a row names one by one, each with the visibility it
        // must have after the form is picked.
        for (const d::Visivel& v : linha->visiveis)
          EXPECT_EQ(t.visivel(QString::fromLatin1(v.controle)), v.visivel) << v.controle;
      }
      dialogs.answer(widgets::MsgResult::No);
      j.close();
    });
  }
}

TEST_F(ModalidadeJanela, ARecordOfEachKindIsTypedCheckedAndSaved) {
  // New records of title 31, typed through the controls as the user types them, saved
  // with "&Grava" and read back.
  const auto escolhe = [](Janela& j, const char* lista, const char* codigo) {
    auto* cb = j.findChild<QComboBox*>(QString::fromLatin1(lista));
    ASSERT_NE(cb, nullptr) << lista;
    const QStringList itens = modalidade::ItensFormaLancamento(QString::fromLatin1(lista));
    // The items are descriptions, so the wanted one is found by picking each in turn until the
    // record holds the code. The rules of the forms passed on the way run as well, and the wanted
    // form has to cope with what they set.
    for (int i = 0; i < cb->count(); ++i) {
      cb->setCurrentIndex(i);
      emit cb->activated(i);
      if (j.MainTable->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString() ==
          QLatin1String(codigo))
        return;
    }
    // Reached when no item gave the code. The failure is recorded here, since the save further on
    // would otherwise run with the last form tried.
    ADD_FAILURE() << "no item with code " << codigo << " in " << lista;
  };
  const auto digita = [](Janela& j, const char* nome, const QString& texto) {
    QWidget* w = j.controle(QString::fromLatin1(nome));
    ASSERT_NE(w, nullptr) << nome;
    // The kind of control decides how its exit is run: DbEdit and DbMemo have runExit, while for a
    // plain line edit the window's saida is called with the control's name.
    if (auto* e = qobject_cast<widgets::DbEdit*>(w)) {
      e->setText(texto);
      emit e->textEdited(texto);
      e->runExit();
    } else if (auto* m = qobject_cast<widgets::DbMemo*>(w)) {
      m->setPlainText(texto);
      m->runExit();
    } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
      l->setFocus();
      l->setText(texto);
      j.saida(QString::fromLatin1(nome));
    }
  };
  // A Banco do Brasil slip for the title's own amount, its general check digit found by
  // the check itself.
  const QString valorTitulo = db->scalar(QStringLiteral(
      "SELECT valor FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 31"));
  // The amount in cents, padded to the ten digits of the bar code: 123.45 becomes 0000012345.
  // Rounding matters, because a product such as 0.29 * 100 lies just below 29 as a double and
  // would be cut to 28.
  const QString centavos =
      QStringLiteral("%1").arg(qRound64(valorTitulo.toDouble() * 100), 10, 10, QLatin1Char('0'));
  QString boleto;
  // Puts each digit from 1 to 9 in position 5 until ConfereCodigoBarras accepts the whole. The
  // parts add up to 4 + 1 + 4 + 10 + 25 = 44 digits.
  for (int dv = 1; dv <= 9 && boleto.isEmpty(); ++dv) {
    const QString c = QStringLiteral("0019") + QString::number(dv) + QStringLiteral("0000") +
                      centavos + QStringLiteral("0000001234567890123456789");
    if (titulos::ConfereCodigoBarras(c).valido()) boleto = c;
  }
  // This also proves that a digit was found, because boleto stays empty when none is accepted.
  ASSERT_EQ(boleto.size(), 44);
  // The table below keeps only the pointer from c_str(), so the string needs a name and a life as
  // long as the table's. A temporary would leave the pointer dangling.
  const std::string esperadoBoleto = "31|" + valorTitulo.toStdString();
  // leitura is an SQL expression that goes into the SELECT as it stands. Its columns are joined
  // with a bar so that one scalar covers them all; a null in one of them makes the whole result
  // null and fails the comparison.
  const struct {
    const char* tipo;
    int banco;
    const char* lista;
    const char* codigo;
    std::function<void(Janela&)> digitacao;
    const char* leitura;  // columns read back
    const char* esperado;
  } casos[] = {
      {"boleto", 1, "dbFormaLancamento", "31",
       [&](Janela& j) {
         // The slip's bank gives the record its default bar-code type.
         digita(j, "dbtCodBancoFornBB", QStringLiteral("1"));
         digita(j, "edtCodBarBB", boleto);
         // Enter splits the code into the record by the type's layout.
         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         // sendEvent returns after the control has handled the key, so the split has already
         // filled the record when the save is clicked.
         QCoreApplication::sendEvent(j.controle(QStringLiteral("edtCodBarBB")), &enter);
       },
       "modalidade_pagamento || '|' || valor_documento", esperadoBoleto.c_str()},
      {"pix", 341, "dbFormaLancamentoItau", "45",
       [&](Janela& j) {
         // Item 1 is stored as "02", and the key typed in small letters is expected back in
         // capitals.
         j.tela().setItemIndex(QStringLiteral("cxTipoChave"), 1);
         digita(j, "memoChave", QStringLiteral("pagar@fornecedor.com.br"));
       },
       "modalidade_pagamento || '|' || tipo_chave || '|' || chave_pix",
       "45|02|PAGAR@FORNECEDOR.COM.BR"},
      {"conta de consumo", 237, "DBCBFormaLancamentoBradesco", "11",
       [&](Janela& j) {
         // A collection code of 44 digits. Digits 5 to 15 hold the amount in cents, 00000012345
         // for 123.45.
         digita(j, "edtCodBarraBradescoCtaTriComCodigoBarra",
                QStringLiteral("82680000001234501232025013100000000000000000"));
         digita(j, "edtDataVencimentoCtaTriComCodigoBarra", QStringLiteral("31/12/2025"));
         digita(j, "edtDataPagamentoBradescoCtaTriComCodigoBarra", QStringLiteral("30/12/2025"));
       },
       "modalidade_pagamento || '|' || codigo_barra_boleto",
       "11|82680000001234501232025013100000000000000000"},
      {"tributo sem código de barras", 1, "dbFormaLancamento", "16",
       [&](Janela& j) {
         // Here the period is typed as eight digits without separators and must be stored as
         // exactly those digits.
         digita(j, "dbeExercicioDataExercicioBB", QStringLiteral("31122025"));
         digita(j, "dbeOutrasEntidadesValorOutrasEntidadesBB", QStringLiteral("0"));
       },
       "modalidade_pagamento || '|' || exercicio", "16|31122025"},
      {"doc", 341, "dbFormaLancamentoItau", "03",
       [&](Janela& j) {
         digita(j, "dbeCodBancoFornItau", QStringLiteral("341"));
         digita(j, "dbAgFornItau", QStringLiteral("4321"));
         digita(j, "dbCcFornItau", QStringLiteral("12345"));
       },
       "modalidade_pagamento || '|' || codigo_banco_fornecedor || '|' || "
       "codigo_agencia_fornecedor || '|' || conta_corrente_fornecedor",
       "03|341|4321|12345"},
  };
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237")));
  int n = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    widgets::ScriptedDialogs dialogs;
    // Counted before and after, because the read-back takes the record with the highest number.
    // That is the new one only if exactly one was added.
    const int antes = db->scalar(QStringLiteral("SELECT count(*) FROM "
                                                "zorva_fin.titulo_pagar_modalidade WHERE "
                                                "sequencial_titulo_pagar = 31"))
                          .toInt();
    abreRegistro(0, [&](Janela& j) {
      // The paying bank goes first, since it decides which page and launch-form list are in use.
      // The form follows, and then the fields that the form opens.
      digita(j, "DBEdit2", QString::number(c.banco));
      digita(j, "DBEdit3", QStringLiteral("10,00"));
      escolhe(j, c.lista, c.codigo);
      // The title's supplier is a company: the favoured party's person type follows.
      j.MainTable->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))
          .setValue(QStringLiteral("J"));
      c.digitacao(j);
      dialogs.clear();
      j.B_Grava->click();
      // No message is expected at the save. Each one is reported with its text, which tells more
      // than the bare fact that the window stayed open.
      for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
      EXPECT_FALSE(j.isVisible());
      if (j.isVisible()) {
        dialogs.answer(widgets::MsgResult::No);
        j.close();
      }
    });
    ++n;
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade "
                                        "WHERE sequencial_titulo_pagar = 31"))
                  .toInt(),
              antes + 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1 FROM zorva_fin.titulo_pagar_modalidade WHERE "
                                        "sequencial_titulo_pagar = 31 ORDER BY "
                                        "id_titulo_pagar_modalidade DESC LIMIT 1")
                             .arg(QString::fromLatin1(c.leitura)))
                  .toStdString(),
              c.esperado);
  }
}

// A record and the title's "Valor Carteira" that follows it are stored together: a
// failure at either write, or at the commit, stores neither and leaves the window open
// with what was typed; the next "&Grava" stores both.
TEST_F(ModalidadeJanela, AFailedWriteStoresNeitherTheRecordNorTheTitle) {
  using Q = FalhaInjetada::Quando;
  // The first two cases break one of the two writes. The third lets both through and fails at the
  // commit, which shows that neither write is committed on its own.
  const FalhaInjetada::Caso casos[] = {
      {"the record", "zorva_fin.titulo_pagar_modalidade", "INSERT", Q::NaEscrita},
      {"the title", "zorva_fin.titulo_pagar", "UPDATE", Q::NaEscrita},
      {"the commit", "zorva_fin.titulo_pagar", "UPDATE", Q::NoCommit},
  };
  const QString titulo = QStringLiteral(
      "SELECT t::text FROM zorva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 31");
  // Without coalesce the sum over no rows would be null, and so would the whole text. With it, a
  // title without records gives "0|0", which can be compared.
  const QString registros = QStringLiteral(
      "SELECT count(*) || '|' || coalesce(sum(valor), 0) FROM zorva_fin.titulo_pagar_modalidade "
      "WHERE sequencial_titulo_pagar = 31");
  const auto digita = [](Janela& j, const char* nome, const QString& texto) {
    auto* e = qobject_cast<widgets::DbEdit*>(j.controle(QString::fromLatin1(nome)));
    ASSERT_NE(e, nullptr) << nome;
    e->setText(texto);
    emit e->textEdited(texto);
    e->runExit();
  };
  // Every round ends with a real save on the same title, so the records pile up. The expected
  // totals further down assume that title 31 has none at the start.
  int gravados = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const QString tituloAntes = db->scalar(titulo);
    const QString registrosAntes = db->scalar(registros);
    widgets::ScriptedDialogs dialogs;
    abreRegistro(0, [&](Janela& j) {
      digita(j, "DBEdit2", QStringLiteral("341"));
      digita(j, "DBEdit3", QStringLiteral("10,00"));
      j.MainTable->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))
          .setValue(QStringLiteral("J"));
      {
        // The fault lives as long as this object, and the block exists to end it before the second
        // click. The condition "true" applies it without distinction between rows.
        FalhaInjetada falha(*db, QString::fromLatin1(c.tabela), QString::fromLatin1(c.operacao),
                            QStringLiteral("true"), c.quando);
        j.B_Grava->click();
        EXPECT_TRUE(j.isVisible());
        // The record must still be in insert or edit state with its typed values; otherwise the
        // second click would have nothing to store.
        EXPECT_TRUE(frame::editor::editing(*j.MainTable));
        EXPECT_EQ(j.MainTable->fieldByName(QStringLiteral("VALOR")).asFloat(), 10.0);
        EXPECT_EQ(j.MainTable->fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).asInteger(),
                  341);
        // One failure gives one entry, even where two writes are involved. The list is then
        // emptied, because TearDown fails the test for anything left in it.
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros[0].contains(FalhaInjetada::texto())) << erros[0].toStdString();
        erros.clear();
        EXPECT_EQ(db->scalar(registros), registrosAntes);
        EXPECT_EQ(db->scalar(titulo), tituloAntes);
        // The title being edited behind this window must not have been posted or cancelled by the
        // rollback, since the next save writes to it again.
        EXPECT_TRUE(frame::editor::editing(*lista->Q_TituloPagar));
      }
      // Without the fault the same values are stored, once, with the title.
      dialogs.clear();
      // The same window and the same record are used again, so this also shows that the failed
      // attempt left nothing behind that would make the insert run twice or be refused.
      j.B_Grava->click();
      EXPECT_FALSE(j.isVisible());
      for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
      if (j.isVisible()) {
        dialogs.answer(widgets::MsgResult::No);
        j.close();
      }
      // Both stored by the save itself, before the title editor goes on.
      ++gravados;
      // Expected are 1|10.00, 2|20.00 and 3|30.00 for the three rounds. A record stored twice, or
      // one kept from the failed attempt, would change both numbers.
      EXPECT_EQ(db->scalar(registros), QStringLiteral("%1|%2.00").arg(gravados).arg(10 * gravados));
      const double liquido =
          lista->Q_TituloPagar->fieldByName(QStringLiteral("VALOR_LIQUIDO")).asFloat();
      // The stored amount is the net value less 10.00 for each record saved so far. The tolerance
      // of a tenth of a cent allows for the arithmetic in doubles.
      EXPECT_NEAR(db->scalar(QStringLiteral("SELECT valor_carteira FROM zorva_fin.titulo_pagar "
                                            "WHERE sequencial_titulo_pagar = 31"))
                      .toDouble(),
                  liquido - 10.0 * gravados, 0.001);
    });
  }
}

// Deleting a record moves the title's "Valor Carteira" too: both or neither.
TEST_F(ModalidadeJanela, AFailedDeleteKeepsTheRecordAndTheTitle) {
  using Q = FalhaInjetada::Quando;
  const FalhaInjetada::Caso casos[] = {
      {"the record", "zorva_fin.titulo_pagar_modalidade", "DELETE", Q::NaEscrita},
      {"the title", "zorva_fin.titulo_pagar", "UPDATE", Q::NaEscrita},
      {"the commit", "zorva_fin.titulo_pagar", "UPDATE", Q::NoCommit},
  };
  // Inserted by SQL, so the title's own row is not adjusted for it. Both snapshots are taken
  // afterwards and describe the state that every failed deletion has to preserve.
  insereRegistro(80, 341, "01");
  const QString titulo = QStringLiteral(
      "SELECT t::text FROM zorva_fin.titulo_pagar t WHERE sequencial_titulo_pagar = 31");
  const QString tituloAntes = db->scalar(titulo);
  const QString registroAntes = registro(80);
  widgets::ScriptedDialogs dialogs;
  // abreRegistro is not used here, because deletion is a button of the title editor and no
  // modality window is opened for it.
  ASSERT_TRUE(lista->AbrePorChave(31));
  EXPECT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { editor().AlteraRegistro(*lista->Q_TituloPagar); },
      [&](QDialog&) {
        TF_Titulo_Pagar_Detalhe& e = editor();
        data::Query& m = *e.Q_Titulo_Modalidade;
        for (const auto& c : casos) {
          SCOPED_TRACE(c.caso);
          // Positioned again in each round, so that the delete button works on record 80 wherever
          // the round before left the cursor.
          ASSERT_TRUE(m.locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 80));
          FalhaInjetada falha(*db, QString::fromLatin1(c.tabela), QString::fromLatin1(c.operacao),
                              QStringLiteral("true"), c.quando);
          dialogs.clear();
          dialogs.answer(widgets::MsgResult::Yes);  // "Deseja excluir registro?"
          // The button's method is called directly and not through a click, so frame::guarded has
          // to keep the exception away from the test body. The failure is then looked for in
          // erros.
          frame::guarded([&] { e.AbaModalidade->SpeedButton3Click(); });
          ASSERT_EQ(erros.size(), 1);
          EXPECT_TRUE(erros[0].contains(FalhaInjetada::texto())) << erros[0].toStdString();
          erros.clear();
          EXPECT_EQ(registro(80), registroAntes);
          EXPECT_EQ(db->scalar(titulo), tituloAntes);
          // The table has kept the row, as checked above; the editor's query must still offer it
          // too, or the list on the screen would differ from the database.
          EXPECT_TRUE(m.locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 80));
          EXPECT_TRUE(frame::editor::editing(*lista->Q_TituloPagar));
        }
        // After three failures the same deletion runs without a fault and must go through, which
        // shows that the failed rounds left no half-open state.
        ASSERT_TRUE(m.locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 80));
        dialogs.answer(widgets::MsgResult::Yes);
        frame::guarded([&] { e.AbaModalidade->SpeedButton3Click(); });
        EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(registro(80), QString());
        // Without records the whole net value is the carteira.
        EXPECT_NEAR(db->scalar(QStringLiteral("SELECT valor_carteira FROM zorva_fin.titulo_pagar "
                                              "WHERE sequencial_titulo_pagar = 31"))
                        .toDouble(),
                    lista->Q_TituloPagar->fieldByName(QStringLiteral("VALOR_LIQUIDO")).asFloat(),
                    0.001);
        dialogs.answer(widgets::MsgResult::No);
        e.close();
      }));
  // Checked again after the title editor was closed with No. The deletion has been committed by
  // itself and does not come back when the title's changes are given up.
  EXPECT_EQ(registro(80), QString());
}

// Every launch form of every paying bank, in the real window: the form picked in its list,
// then every edit the page shows enabled and writable typed as the clerk types it (in the
// window's order, each left through its exit), saved with "&Grava" and each typed column
// read back from the stored record.
struct BancoLista {
  // The bank is typed into the header of a new record, which is what brings up the page holding
  // the list named below.
  int banco;
  const char* leiaute;  // the bank's LEIAUTE_PAGFOR, nullptr as the demo has it
  const char* lista;    // the launch-form list
};
// Gives the parameter a readable form in googletest's output. A null layout is printed as an empty
// text, because streaming a null character pointer is undefined.
void PrintTo(const BancoLista& b, std::ostream* os) {
  *os << b.banco << ' ' << (b.leiaute ? b.leiaute : "") << ' ' << b.lista;
}
// As a parameterised suite, each bank is a test of its own with a new fixture. It can be run
// alone, and its changes to the title and the layout stay out of the other banks' fixtures.
class ModalidadeJanelaBanco : public ModalidadeJanela,
                              public ::testing::WithParamInterface<BancoLista> {};

TEST_P(ModalidadeJanelaBanco, EveryLaunchFormIsTypedFieldByFieldAndSaved) {
  // What is typed into an edit of each column, and the column's stored text.
  const QHash<QString, std::pair<QString, QString>> valores = {
      {"VALOR", {"10,00", "10.00"}},
      {"CODIGO_BANCO_FORNECEDOR", {"237", "237"}},
      {"CODIGO_AGENCIA_FORNECEDOR", {"4321", "4321"}},
      {"DIGITO_AGENCIA_FORNECEDOR", {"7", "7"}},
      {"CONTA_CORRENTE_FORNECEDOR", {"0098765", "0098765"}},
      {"DIGITO_CONTA_FORNECEDOR", {"3", "3"}},
      {"RAZAO_SOCIAL_FAVORECIDO", {"Favorecido Digitado", "Favorecido Digitado"}},
      {"CNPJ_CPF_FAVORECIDO", {"52998224725", "52998224725"}},
      {"TIPO_CONTRIBUINTE", {"2", "2"}},
      {"ID_CONTRIBUINTE", {"12ABC34501DE35", "12ABC34501DE35"}},
      {"NOME_CONTRIBUINTE", {"Contribuinte Digitado", "Contribuinte Digitado"}},
      {"RENAVAM", {"00123456789", "00123456789"}},
      {"NOVO_RENAVAM", {"00987654321", "00987654321"}},
      {"PLACA", {"ABC1D23", "ABC1D23"}},
      {"UNIDADE_FEDERATIVA", {"SP", "SP"}},
      {"CODIGO_MUNICIPIO", {"3550308", "3550308"}},
      {"EXERCICIO", {"2026", "2026"}},
      {"CODIGO_RASTREAMENTO", {"DDA0001", "DDA0001"}},
      {"RAZAO_SOCIAL_PAGADOR", {"Pagador Digitado", "Pagador Digitado"}},
      {"CNPJ_CPF_PAGADOR", {"11444777000161", "11444777000161"}},
      {"RAZAO_SOCIAL_SACADOR", {"Sacador Digitado", "Sacador Digitado"}},
      {"CNPJ_CPF_SACADOR", {"11222333000181", "11222333000181"}},
      {"INDICATIVO_FORMA_PAGAMENTO", {"01", "01"}},
      {"INSTRUCAO", {"Instrucao digitada", "Instrucao digitada"}},
      {"CODIGO_RECEITA_TRIBUTO", {"6106", "6106"}},
      {"NUMERO_REFERENCIA_TRIBUTO", {"998877", "998877"}},
      {"INSCRICAO_ESTADUAL", {"110042490114", "110042490114"}},
      {"CODIGO_DIVIDA_ATIVA", {"5544", "5544"}},
      {"NUMERO_PARCELA_NOTIFICACAO", {"3", "3"}},
      {"VALOR_OUTRAS_ENTIDADES", {"1,50", "1.50"}},
      {"VALOR_RECEITA_BRUTA_ACUMULADA", {"2,25", "2.25"}},
      {"VALOR_HONORARIO", {"3,75", "3.75"}},
      {"ID_FGTS", {"1234567890123456", "1234567890123456"}},
      {"NUMERO_LACRE_CONECT_SOCIAL", {"123456789", "123456789"}},
      {"DIGITO_LACRE_CONECT_SOCIAL", {"12", "12"}},
      {"CODIGO_FILIAL", {"010", "010"}},
      {"MOEDA", {"9", "9"}},
      {"CAMPO_LIVRE", {"0000001234567890123456789", "0000001234567890123456789"}},
      {"DIGITO_CODIGO_BARRA", {"1", "1"}},
      {"RECONHECIMENTO_DIVIDA", {"1", "1"}},
      {"CODIGO_MOTIVO_ALEGACAO", {"1", "1"}},
      {"DATA_VENCIMENTO_BOLETO", {"31/12/2026", "2026-12-31"}},
      {"DATA_PAGAMENTO_BOLETO", {"30/12/2026", "2026-12-30"}},
      {"TIPO_DOCUMENTO", {"01", "01"}},
      {"CODIGO_BARRA_BOLETO",
       {"82680000001234501232025013100000000000000000",
        "82680000001234501232025013100000000000000000"}},
      {"PIX_QRCODE",
       {"00020126580014BR.GOV.BCB.PIX0136123e4567", "00020126580014BR.GOV.BCB.PIX0136123e4567"}},
  };
  // Typed by the bar-code, PIX and look-up tests, which know their valid values.
  const QSet<QString> outros = {"VALOR_CAMPO",
                                "ID_TIPO_CODBAR",
                                "DESCRICAO_PARAMETRO_PAG_INSS",
                                "LINHA_DIGITAVEL_BLOCO1",
                                "LINHA_DIGITAVEL_BLOCO2",
                                "LINHA_DIGITAVEL_BLOCO3",
                                "LINHA_DIGITAVEL_BLOCO4",
                                "CHAVE_PIX",
                                "CODIGO_PARAMETRO_PAG_INSS",
                                "HORA_CONSULTA_SALDO",
                                "CODIGO_BANCO_MODALIDADE"};
  // Collects the columns of edits that a page opened for typing but that have no entry in valores.
  // They fail the test at its end, so a new column cannot slip through without a value to type.
  QStringList semValor;
  int formas = 0;
  const BancoLista& b = GetParam();
  // The title's open amount is that of the utility bill typed below.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_fin.titulo_pagar SET valor = 123.45 WHERE sequencial_titulo_pagar = 31")));
  {
    if (b.leiaute) {
      ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_fin.banco SET leiaute_pagfor = '%1' "
                                          "WHERE codigo_banco = %2")
                               .arg(QString::fromLatin1(b.leiaute))
                               .arg(b.banco)));
    }
    // The number of items is known only inside the window, so the loop has no limit here. A round
    // whose item lies past the end leaves fim true and stops it. So does a round that fails before
    // its item is chosen, which keeps a failure from repeating for ever.
    for (int item = 0;; ++item) {
      bool fim = true;  // until the window shows the list's item
      QString codigo;
      QHash<QString, QString> esperado;  // column: stored text
      widgets::ScriptedDialogs dialogs;
      abreRegistro(0, [&](Janela& j) {
        // Whatever happens below, the window is left closed.
        const std::shared_ptr<void> fecha(nullptr, [&](void*) {
          // A shared_ptr built with a deleter runs it even for a null pointer, so this serves as a
          // scope guard. It covers every way out of the lambda, including the returns inside
          // ASSERT and FAIL.
          if (j.isVisible()) {
            dialogs.answer(widgets::MsgResult::No);
            j.close();
          }
        });
        auto* banco = qobject_cast<widgets::DbEdit*>(j.controle(QStringLiteral("DBEdit2")));
        ASSERT_NE(banco, nullptr);
        banco->setText(QString::number(b.banco));
        emit banco->textEdited(banco->text());
        // runExit is called directly, so a refusal arrives here as SilentAbort. It is turned into
        // a failure that carries the message the user would have seen.
        try {
          banco->runExit();
        } catch (const widgets::SilentAbort&) {
          FAIL() << "the paying bank " << b.banco << " refused: "
                 << (dialogs.messages().isEmpty() ? "" : dialogs.messages()[0].text.toStdString());
        }
        auto* cb = j.findChild<QComboBox*>(QString::fromLatin1(b.lista));
        ASSERT_NE(cb, nullptr) << b.lista;
        if (item >= cb->count()) return;
        fim = false;
        cb->setCurrentIndex(item);
        emit cb->activated(item);
        codigo = j.MainTable->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString();
        // The title's supplier is a company: the favoured party's person type follows.
        j.MainTable->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))
            .setValue(QStringLiteral("J"));
        // Tells whether the clerk could type into the control now. isVisibleTo looks at the hidden
        // state of the control and its parents up to the window, and a control that is not bound
        // to data gives no DbControl and is left out.
        const auto mostrado = [&](QWidget* w) {
          auto* d = widgets::DbControl::of(w);
          return d && w->isVisibleTo(&j) && w->isEnabled() && !d->readOnly() && d->canWrite();
        };
        // The favoured party's number last: its person type may follow the name typed.
        for (const bool numeroFavorecido : {false, true})
          for (const auto& c : modalidade::janela::controles()) {
            QWidget* w = j.controle(QString::fromLatin1(c.nome));
            // Asked for each control when its turn comes and not once beforehand, because the exit
            // of an earlier edit may have shown, hidden or locked it.
            if (!w || !mostrado(w)) continue;
            const QString coluna = widgets::DbControl::of(w)->dataField().toUpper();
            // The two flags are compared: the first pass skips the favoured party's number and the
            // second takes nothing else.
            if ((coluna == QLatin1String("CNPJ_CPF_FAVORECIDO")) != numeroFavorecido) continue;
            if (c.tipo == modalidade::janela::Tipo::DbRadio) {
              // A group with no choice: the clerk picks its first item.
              auto* g = qobject_cast<widgets::DbRadioGroup*>(w);
              // Groups are dealt with in the first pass only, and one that already has a choice
              // keeps it.
              if (numeroFavorecido || !g || g->itemIndex() >= 0) continue;
              // button(i) gives null past the last item, which ends the loop. The first button
              // that is enabled and on show is clicked, since an item shut off by the rules is not
              // open to the clerk.
              for (int i = 0; g->button(i); ++i)
                if (g->button(i)->isEnabled() && g->button(i)->isVisibleTo(&j)) {
                  g->button(i)->click();
                  break;
                }
              continue;
            }
            if (c.tipo != modalidade::janela::Tipo::DbEdit &&
                c.tipo != modalidade::janela::Tipo::DbMemo)
              continue;
            if (outros.contains(coluna)) continue;
            if (!valores.contains(coluna)) {
              // The control is passed over and the round goes on, so one run names all the columns
              // that lack a value.
              semValor << coluna;
              continue;
            }
            // value() returns a copy, so the two replacements below hold for this control and do
            // not change the table. The person type decides the favoured party's number: 14 digits
            // for "J", otherwise the table's 11.
            auto [texto, gravado] = valores.value(coluna);
            if (coluna == QLatin1String("CODIGO_BANCO_FORNECEDOR"))
              texto = gravado = QString::number(b.banco);  // an account at the paying bank
            // The favoured party's number as its person type asks.
            if (numeroFavorecido &&
                j.MainTable->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).asString() ==
                    QLatin1String("J"))
              texto = gravado = QStringLiteral("11222333000181");
            w->setFocus();
            try {
              if (auto* e = qobject_cast<widgets::DbEdit*>(w)) {
                e->setText(texto);
                emit e->textEdited(texto);
                e->runExit();
              } else if (auto* m = qobject_cast<widgets::DbMemo*>(w)) {
                m->setPlainText(texto);
                m->runExit();
              }
            } catch (const widgets::SilentAbort&) {
              ADD_FAILURE() << c.nome << " refused " << texto.toStdString();
            }
            // Keyed by column: where two edits of a page share one, the later entry replaces the
            // earlier, just as the later typing does in the record.
            esperado.insert(coluna, gravado);
          }
        dialogs.clear();
        j.B_Grava->click();
        // A form for accounts at another bank: the clerk names another favoured bank.
        if (j.isVisible() && dialogs.messages().size() == 1 &&
            dialogs.messages()[0].text.contains(QStringLiteral("bancos diferentes"))) {
          // Any bank but the payer will do. 237 serves for all of them except when it is the payer
          // itself, and then 341 takes its place.
          const QString outro = b.banco == 237 ? QStringLiteral("341") : QStringLiteral("237");
          for (const auto& c : modalidade::janela::controles()) {
            auto* e = qobject_cast<widgets::DbEdit*>(j.controle(QString::fromLatin1(c.nome)));
            if (!e || !mostrado(e) ||
                e->dataField().toUpper() != QLatin1String("CODIGO_BANCO_FORNECEDOR"))
              continue;
            e->setText(outro);
            emit e->textEdited(outro);
            e->runExit();
            // Replaces the paying bank entered in the first pass, since the record will now be
            // stored with the other one.
            esperado.insert(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), outro);
          }
          dialogs.clear();
          j.B_Grava->click();
        }
        // The list was emptied before each click, so what is left comes from the last save. The
        // person type, number and name are added because they were filled by the rules as well as
        // typed, and a refusal often cannot be understood without them.
        for (const auto& m : dialogs.messages())
          ADD_FAILURE() << b.banco << " " << codigo.toStdString() << ": " << m.text.toStdString()
                        << " ["
                        << j.MainTable->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))
                               .asString()
                               .toStdString()
                        << "|"
                        << j.MainTable->fieldByName(QStringLiteral("CNPJ_CPF_FAVORECIDO"))
                               .asString()
                               .toStdString()
                        << "|"
                        << j.MainTable->fieldByName(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))
                               .asString()
                               .toStdString()
                        << "]";
      });
      if (fim) break;
      // Nothing was typed that could be read back, so the form is not counted among those tested.
      if (esperado.isEmpty()) continue;
      ++formas;
      SCOPED_TRACE(std::to_string(b.banco) + " " + codigo.toStdString());
      // Shared by the read-backs and by the DELETE at the end of the round. The lower limit on the
      // number keeps records up to 20 out of both, and because each round deletes its own record,
      // one row is left to match.
      const QString ultimo = QStringLiteral(
          "FROM zorva_fin.titulo_pagar_modalidade WHERE sequencial_titulo_pagar = 31 AND "
          "id_titulo_pagar_modalidade > 20");
      EXPECT_EQ(db->scalar(QStringLiteral("SELECT modalidade_pagamento ") + ultimo).toStdString(),
                codigo.toStdString());
      // Compared as PostgreSQL writes the column as text, so the typed "31/12/2026" is expected as
      // 2026-12-31 and "1,50" as 1.50.
      for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT %1::text ").arg(it.key().toLower()) + ultimo)
                      .toStdString(),
                  it.value().toStdString())
            << it.key().toStdString();
      if (b.banco == 756) {
        // SICOOB's pages show no person type: the stored one follows the stored number.
        const QString numero =
            db->scalar(QStringLiteral("SELECT cnpj_cpf_favorecido ") + ultimo).trimmed();
        // Without a number there is nothing for the person type to follow. With one, 14 characters
        // must give "J" and any other length "F".
        if (!numero.isEmpty()) {
          EXPECT_EQ(
              db->scalar(QStringLiteral("SELECT tipo_pessoa_favorecido ") + ultimo).toStdString(),
              numero.size() == 14 ? "J" : "F")
              << numero.toStdString();
        }
      }
      // The next form starts from the title's whole amount again.
      ASSERT_TRUE(db->exec(QStringLiteral("DELETE ") + ultimo));
    }
  }
  // Guards against a pass without content: a loop that ended in its first rounds would otherwise
  // have compared next to nothing.
  EXPECT_GT(formas, 1);
  semValor.removeDuplicates();
  EXPECT_TRUE(semValor.isEmpty()) << semValor.join(u' ').toStdString();
}

// Bank 237 is entered once for each layout, because each layout has a page and a launch-form list
// of its own.
INSTANTIATE_TEST_SUITE_P(Bancos, ModalidadeJanelaBanco,
                         ::testing::Values(BancoLista{1, nullptr, "dbFormaLancamento"},
                                           BancoLista{33, nullptr, "dbFormaLancamentoSantander"},
                                           BancoLista{41, nullptr, "cmbBanrisulModalidade"},
                                           BancoLista{237, "CNAB 500", "DBComboBox1"},
                                           BancoLista{237, "CNAB 240",
                                                      "DBCBFormaLancamentoBradesco"},
                                           BancoLista{341, nullptr, "dbFormaLancamentoItau"},
                                           BancoLista{356, nullptr, "dbFormaLancamentoReal"},
                                           BancoLista{399, nullptr, "DBComboBox2"},
                                           BancoLista{409, nullptr, "dbFormaLancamentoUnb"},
                                           BancoLista{422, nullptr, "cmbSafraModalidade"},
                                           BancoLista{637, nullptr, "cmbSofisaModalidade"},
                                           BancoLista{745, nullptr, "dbFormaLancamentoCtb"},
                                           BancoLista{756, nullptr, "DBLkC_ModalidadeSicoob"}),
                         [](const ::testing::TestParamInfo<BancoLista>& i) {
                           // Test names must be unique and free of blanks. The character at index
                           // 5 of "CNAB 240" is the 2, so the two entries for bank 237 become
                           // Banco237 and Banco237Cnab240.
                           return "Banco" + std::to_string(i.param.banco) +
                                  (i.param.leiaute && i.param.leiaute[5] == '2' ? "Cnab240" : "");
                         });

TEST_F(ModalidadeJanela, LookUpAndRegisterButtonsCarryTheirHints) {
  const QString pesquisa = QStringLiteral("Pesquisa Banco");
  const QString cadastro = QStringLiteral("Cadastrar Bancos");
  const struct {
    const char* botao;
    // Refers to one of the two strings above, which live until the end of the test, and so does
    // not copy them for each row.
    const QString& dica;
  } casos[] = {
      {"SpeedButton6", pesquisa},
      {"psqTipoCodBarBB", pesquisa},
      {"psqTipoCodBar", pesquisa},
      {"psqTipoCodBarbradesco", pesquisa},
      {"psqTipoCodBarHSBC", pesquisa},
      {"psqTipoCodBarReal", pesquisa},
      {"psqTipoCodBarUnb", pesquisa},
      {"psqTipoCodBarCtb", pesquisa},
      {"psqTipoCodBarItau", pesquisa},
      {"psqTipoCodBarSantander", pesquisa},
      {"SpBTipoCodigoBarraSicoob", pesquisa},
      {"btnSafraTipoCodigoBarra", pesquisa},
      {"btnSofisaTipoCodigoBarra", pesquisa},
      {"btnBanrisulTipoCodigoBarra", pesquisa},
      {"cadBanco", cadastro},
      {"SpeedButton15", cadastro},
      {"SpeedButton17", cadastro},
      {"SpeedButton19", cadastro},
      {"SpeedButton21", cadastro},
      {"SpeedButton14", cadastro},
      {"SpeedButton25", cadastro},
      {"SpeedButton11", cadastro},
      {"SpeedButton5", cadastro},
      {"SpeedButton31", cadastro},
      {"SpeedButton36", cadastro},
      {"SpeedButton35", cadastro},
      {"btnCadastraBancoSafra", cadastro},
      {"SpeedButton7", cadastro},
  };
  insereRegistro(60, 1, "31");
  widgets::ScriptedDialogs dialogs;
  abreRegistro(60, [&](Janela& j) {
    // The buttons belong to the pages of many banks, but the window holds them all whichever page
    // is showing, so one opened record is enough to check every one.
    for (const auto& c : casos) {
      QWidget* b = j.controle(QString::fromLatin1(c.botao));
      ASSERT_NE(b, nullptr) << c.botao;
      EXPECT_EQ(b->toolTip(), c.dica) << c.botao;
    }
    EXPECT_EQ(j.B_AtualizaCadForn->toolTip(),
              QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    j.B_Sair->click();
  });
}

// The row layout that holds `w` itself, searched from `l` down.
QBoxLayout* linhaDe(QLayout* l, QWidget* w) {
  // A widget or spacer item has no layout of its own, so the recursion below passes null for it
  // and ends here.
  if (!l) return nullptr;
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* it = l->itemAt(i);
    // The innermost layout is returned. The cast gives null when that is a grid or a form and not
    // a box, so a widget placed there counts as having no row.
    if (it->widget() == w) return qobject_cast<QBoxLayout*>(l);
    // Only nested layouts are followed, not the layouts of child widgets. Callers therefore start
    // from the layout of the widget's own parent.
    if (QBoxLayout* r = linhaDe(it->layout(), w)) return r;
  }
  return nullptr;
}

// Every caption sits in the row of what it names: no label stands alone in a row, none is
// repeated beside its own control, the account labels the enabling rules name are the
// account edits' captions, and each slip page's bar-code caption, type description and
// bank name share the row of their edits.
TEST_F(ModalidadeJanela, EveryLabelSitsBesideTheControlItNames) {
  insereRegistro(61, 341, "01");
  widgets::ScriptedDialogs dialogs;
  abreRegistro(61, [&](Janela& j) {
    QStringList sos, repetidos;
    for (QLabel* l : j.findChildren<QLabel*>()) {
      QWidget* pai = l->parentWidget();
      QBoxLayout* linha = pai ? linhaDe(pai->layout(), l) : nullptr;
      // Only horizontal rows are judged. A label in a vertical box, in a grid or outside any
      // layout is passed over.
      if (!linha || linha->direction() != QBoxLayout::LeftToRight) continue;
      bool acompanhado = false;
      QStringList textos;
      for (int i = 0; i < linha->count(); ++i) {
        QWidget* w = linha->itemAt(i)->widget();
        // Spacers and nested layouts have no widget and neither accompany a label nor repeat it.
        if (!w) continue;
        if (auto* r = qobject_cast<QLabel*>(w))
          textos << r->text();
        else
          acompanhado = true;
      }
      // Any widget that is not a label counts as company. A row of labels only is therefore
      // reported, unless the label has no name to report it by.
      if (!acompanhado && !l->objectName().isEmpty()) sos << l->objectName();
      // The row's texts include the label's own, so a repetition starts at two.
      if (!l->text().isEmpty() && textos.count(l->text()) > 1) repetidos << l->objectName();
    }
    sos.sort();
    EXPECT_TRUE(sos.isEmpty()) << sos.join(u' ').toStdString();
    EXPECT_TRUE(repetidos.isEmpty()) << repetidos.join(u' ').toStdString();
    // Two controls share a row when the search finds the same layout object for both. A name the
    // window does not know gives false, so a renamed control fails its pair instead of being
    // skipped.
    const auto mesmaLinha = [&](const char* a, const char* b) {
      QWidget* x = j.controle(QString::fromLatin1(a));
      QWidget* y = j.controle(QString::fromLatin1(b));
      if (!x || !y) return false;
      QBoxLayout* lx = linhaDe(x->parentWidget()->layout(), x);
      // The test of lx is needed because two controls without a row would both give null and
      // compare as equal.
      return lx && lx == linhaDe(y->parentWidget()->layout(), y);
    };
    const char* pares[][2] = {
        {"lblAgFornItau", "dbAgFornItau"},
        {"lblDigAgFornItau", "dbDigAgFornItau"},
        {"lblContaFornItau", "dbCcFornItau"},
        {"lblDigContaFornItau", "dbDigCcFornItau"},
        {"lblAgFornBradesco", "dbAgFornBradesco"},
        {"lblDigContaFornBradesco", "dbDigCcFornBradesco"},
        {"lblCodBarBB", "edtCodBarBB"},
        {"lblTipoCodBarBB", "dbtTipoCodBarBB"},
        {"lblBancoForn", "dbtCodBancoFornBB"},
        {"lb_Linha_Barra", "ed_Codigo_Barra"},
        {"Label20", "edtCodBarHSBC"},
        {"Label21", "DBEdit13"},
        {"Label296", "EdtCodBarraSicoob"},
        {"lblExercicioBB", "dbeExercicioDataExercicioBB"},
        {"Label3", "TirvelDBDateTimeEdit1"},
        {"Label310", "Edt_CodigoPagamentoSicoob"},
        {"psqBancoItau", "dbtCodBancoFornItau"},
        {"SpeedButton2", "DBEdit19"},
    };
    for (const auto& p : pares) EXPECT_TRUE(mesmaLinha(p[0], p[1])) << p[0] << ' ' << p[1];
    EXPECT_EQ(static_cast<QLabel*>(j.controle(QStringLiteral("lblDigAgFornItau")))->text(),
              QStringLiteral("Dígito Agência"));
    // The DOC page's account type, where its purpose step sends the focus.
    EXPECT_TRUE(j.controle(QStringLiteral("TabSheet_doc"))
                    ->isAncestorOf(j.controle(QStringLiteral("TirvelDBRadioGroup1"))));
    dialogs.answer(widgets::MsgResult::No);
    j.close();
  });
}

TEST_F(ModalidadeJanela, EveryControlTheRulesTouchIsInTheWindow) {
  // Every bank with the modality codes its launch forms give (and a few it does not),
  // in insert and edit state, through the steps the window binds; each control name a
  // rule uses must be one of the window's.
  insereRegistro(90, 1, "01");
  // The empty string at the end stands for a record whose launch form has not been chosen yet.
  const QStringList codigos{QStringLiteral("01"),
                            QStringLiteral("02"),
                            QStringLiteral("03"),
                            QStringLiteral("04"),
                            QStringLiteral("05"),
                            QStringLiteral("06"),
                            QStringLiteral("07"),
                            QStringLiteral("08"),
                            QStringLiteral("10"),
                            QStringLiteral("11"),
                            QStringLiteral("13"),
                            QStringLiteral("16"),
                            QStringLiteral("17"),
                            QStringLiteral("18"),
                            QStringLiteral("19"),
                            QStringLiteral("20"),
                            QStringLiteral("21"),
                            QStringLiteral("22"),
                            QStringLiteral("25"),
                            QStringLiteral("27"),
                            QStringLiteral("28"),
                            QStringLiteral("30"),
                            QStringLiteral("31"),
                            QStringLiteral("35"),
                            QStringLiteral("41"),
                            QStringLiteral("43"),
                            QStringLiteral("45"),
                            QStringLiteral("47"),
                            QStringLiteral("60"),
                            QStringLiteral("071"),
                            QStringLiteral("073"),
                            QStringLiteral("081"),
                            QStringLiteral("CC"),
                            QStringLiteral("CAB"),
                            QStringLiteral("COB"),
                            QStringLiteral("99"),
                            QString()};
  widgets::ScriptedDialogs dialogs;
  abreRegistro(90, [&](Janela& j) {
    TelaGravadora gravadora;
    modalidade::ContextoModalidade& ctx = j.contexto();
    // The window's own screen is kept and put back after the loops. The recorder is local to this
    // lambda, and the window still has to close with a valid screen in its context.
    modalidade::TelaModalidade* tela = ctx.tela;
    ctx.tela = &gravadora;
    data::DataSet& r = *j.MainTable;
    // Twelve banks, two layouts and 37 codes give 888 combinations, all in one window. The record
    // is only changed in memory and is given up at the end.
    for (double banco : {1., 33., 41., 237., 341., 356., 399., 409., 422., 637., 745., 756.})
      for (const QString& leiaute : {QString(), QStringLiteral("CNAB 240")})
        for (const QString& codigo : codigos) {
          ctx.leiaute_pagfor = leiaute;
          r.fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setValue(banco);
          r.fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setValue(codigo);
          // A step that throws also ends its combination, so the steps after it are not run for
          // that one and depend on the other combinations to reach them.
          try {
            ctx.run(ctx.AplicaFormaLancamentoBB);
            ctx.run(ctx.AplicaModalidadeBanco);
            ctx.run(ctx.HabilitaCamposCodBarArrecadacao);
            ctx.run(ctx.dbeFilialCitiBankExit);
          } catch (const std::exception&) {
            // A rule that refuses still names its controls before it does.
          }
        }
    // From here on the context points to the real screen again, so the lookups and the closing
    // below do not go to the recorder.
    ctx.tela = tela;
    QStringList ausentes;
    // The comparison is made once, after all the runs, so that a failure lists every unknown name
    // together and not just the first.
    for (const QString& n : gravadora.nomes)
      if (!j.controle(n)) ausentes << n;
    ausentes.sort();
    EXPECT_TRUE(ausentes.isEmpty()) << ausentes.join(u' ').toStdString();
    // The table's own names are the window's too.
    for (const auto& c : modalidade::janela::controles())
      EXPECT_NE(j.controle(QString::fromLatin1(c.nome)), nullptr) << c.nome;
    dialogs.answer(widgets::MsgResult::No);
    j.close();
  });
}

}  // namespace

namespace {

// Every stored record of the demo opens as it was written: its launch form chosen in
// its bank's list (the stored description is one of the list's items) and its PIX key.
TEST_F(ModalidadeJanela, TheDemosStoredRecordsOpenWithWhatTheyHold) {
  // For bank 237 the list is DBComboBox1, the one tested above with the layout CNAB 500. The table
  // therefore fits only while the demo data does not put that bank on CNAB 240.
  const QHash<int, QString> listas = {
      {1, "dbFormaLancamento"},       {33, "dbFormaLancamentoSantander"},
      {41, "cmbBanrisulModalidade"},  {237, "DBComboBox1"},
      {341, "dbFormaLancamentoItau"}, {356, "dbFormaLancamentoReal"},
      {399, "DBComboBox2"},           {409, "dbFormaLancamentoUnb"},
      {422, "cmbSafraModalidade"},    {637, "cmbSofisaModalidade"},
      {745, "dbFormaLancamentoCtb"},  {756, "DBLkC_ModalidadeSicoob"}};
  // All records come as one text with a line for each, because scalar returns a single value.
  // concat_ws leaves out nulls, so coalesce is needed to keep an empty fifth part where there is
  // no PIX key; without it c[4] below would not exist.
  const QStringList linhas =
      db->scalar(
            "SELECT string_agg(concat_ws('|', id_titulo_pagar_modalidade, "
            "sequencial_titulo_pagar, codigo_banco_modalidade, descricao_modalidade, "
            "coalesce(chave_pix, '')), E'\\n' ORDER BY 1) "
            "FROM zorva_fin.titulo_pagar_modalidade")
          .split('\n');
  // An empty result would still split into one empty line, so the number of lines is checked
  // before the loop relies on them.
  ASSERT_GE(linhas.size(), 10);
  for (const QString& linha : linhas) {
    const QStringList c = linha.split('|');
    const int id = c[0].toInt(), titulo = c[1].toInt(), banco = c[2].toInt();
    SCOPED_TRACE(linha.toStdString());
    // value() would return an empty name for an unlisted bank and the checks would then ask about
    // no control at all, so such a bank fails here.
    ASSERT_TRUE(listas.contains(banco));
    abreRegistro(
        id,
        [&](Janela& j) {
          const QString lista = listas.value(banco);
          EXPECT_GE(j.tela().itemIndex(lista), 0)
              << "no launch form chosen in " << lista.toStdString();
          // The fourth part of the line is the stored description, and the list has to show
          // exactly that text.
          EXPECT_EQ(j.tela().texto(lista), c[3]);
          if (!c[4].isEmpty()) {
            const QStringList chaves = {"DBM_chave_pix", "edt_Sofisa_chave_pix", "memoChave",
                                        "edt_Banrisul_chave_pix"};
            bool mostrada = false;
            // Each of these edits belongs to a different page, so it is enough that one of them
            // shows the stored key.
            for (const QString& e : chaves) mostrada = mostrada || j.tela().texto(e) == c[4];
            EXPECT_TRUE(mostrada) << "PIX key not shown";
          }
        },
        titulo);
  }
}

}  // namespace
