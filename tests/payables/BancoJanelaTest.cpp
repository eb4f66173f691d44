// The bank register and the bar-code layout windows offscreen on the demo banks (user
// JOAO): a new bank's defaults, the approved-bank lock, the layout types' and fields'
// checks, copying and deleting a type, and the statement histories' checks.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "tests/support/FalhaInjetada.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "payables/windows/U_Banco.h"
#include "payables/windows/U_TipoCodBar.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::ModalRunner;
using widgets::MsgResult;

// Each test gets its own database object, connection and bank list window. A test drives the real
// windows from inside their modal loops: ModalRunner opens one, the script handed to it runs while
// that window is up, and the result is then read back with plain SQL. The editors hang off the
// list window and work on its dataset, so no reference to them may outlive `lista`.
class BancoJanela : public ::testing::Test {
 public:
  // The order matters: the module is loaded on the connection before the first window is built,
  // and SET ROLE comes before both, so whatever they run on this connection has that role's rights
  // and not the login's.
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Banco>();
    lista->Q_Banco->open();
  }
  // Pending events run first, while window and connection still exist, so that an error they raise
  // still lands in `erros` and fails the test. The window then goes before the module, and the
  // module before the connection it was loaded on.
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    // SetUp can end before the database object is made; then there is no module to unload and no
    // connection to close.
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  TF_Banco_Detalhe& editor() { return *lista->F_Banco_Detalhe; }
  // Finds a child by object name and type. The result is null when either does not match, so a
  // caller has to check it or be sure of the name.
  template <class W = QWidget>
  static W* w(QWidget& janela, const char* nome) {
    return janela.findChild<W*>(QString::fromLatin1(nome));
  }
  // Imitates a user filling a field and leaving it. setText() alone does not emit textEdited, so
  // the signal is sent by hand, and runExit() then runs the checks made on leaving the field.
  // Those checks may throw SilentAbort out of this function. A missing control fails the test but
  // ends only this function, not the caller.
  static void digita(QWidget& janela, const char* nome, const QString& texto) {
    auto* e = w<widgets::DbEdit>(janela, nome);
    ASSERT_NE(e, nullptr) << nome;
    e->setFocus();
    e->setText(texto);
    emit e->textEdited(texto);
    e->runExit();
  }
  // Opens the bank for change and runs the script inside the editor.
  void abre(int banco, const std::function<void(TF_Banco_Detalhe&)>& script) {
    // The list must stand on the bank before B_AlteraClick(). When the code is not found, the
    // assertion leaves only this function: the script never runs, and the calling test carries on
    // with its next statement.
    ASSERT_TRUE(lista->Q_Banco->locate(QStringLiteral("CODIGO_BANCO"), banco)) << banco;
    EXPECT_TRUE(ModalRunner::withNextModal([&] { lista->B_AlteraClick(); },
                                           [&](QDialog&) { script(editor()); }));
  }
  QString valor(const QString& sql) { return db->scalar(sql); }
  // An editor its script left open is a failure: it is closed without saving.
  // Runs the script's steps on an editor, then closes it when they left it open.
  static void passos(QDialog& d, widgets::ScriptedDialogs& dialogs,
                     const std::function<void()>& f) {
    // Exceptions become test failures here instead of leaving the modal script, so control reaches
    // fechado() whatever happened. An ASSERT that fails inside `f` returns only from `f` and ends
    // up there too.
    try {
      f();
    } catch (const widgets::SilentAbort&) {
      ADD_FAILURE() << "refused";
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    fechado(d, dialogs);
  }
  // Does nothing for a window that has already closed, the normal end after a successful save.
  // Otherwise the failure lists the texts of the messages shown so far, which usually tell why the
  // window refused to close.
  static void fechado(QDialog& d, widgets::ScriptedDialogs& dialogs) {
    if (!d.isVisible()) return;
    QStringList textos;
    for (const auto& m : dialogs.messages()) textos << m.text;
    ADD_FAILURE() << d.objectName().toStdString()
                  << " left open; messages: " << textos.join(QLatin1Char('|')).toStdString();
    // The answer is queued before reject(), so that a question asked on the way out finds a No
    // waiting.
    dialogs.answer(MsgResult::No);
    d.reject();
  }

  // Members are destroyed in reverse order, so the database object goes last. `conexao` is a bare
  // pointer that TearDown finishes by hand, and `erros` is handed to the module at load, so it has
  // to live as long as the module does.
  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Banco> lista;
};

TEST_F(BancoJanela, NewBankDefaultsCodeExitAndFirstRemittanceNumber) {
  widgets::ScriptedDialogs dialogs;
  EXPECT_TRUE(ModalRunner::withNextModal(
      [&] { lista->B_NovoClick(); },
      [&](QDialog&) {
        // This is the list's own dataset: the editor for a new bank fills the record there, so
        // defaults and unsaved values can be read from it before anything is written.
        data::Query& q = *lista->Q_Banco;
        EXPECT_EQ(q.fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString(),
                  QStringLiteral("CNAB 240"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).asInteger(), 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).asInteger(), 4);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_VENCIMENTO")).asString(),
                  QStringLiteral("BOM PARA "));
        // The two position fields start differently: this one is null, while COLUNA_ANO_CHEQUE3 is
        // zero. The query at the end checks that the null also survives the save.
        EXPECT_TRUE(q.fieldByName(QStringLiteral("LINHA_VENCIMENTO")).isNull());
        EXPECT_EQ(q.fieldByName(QStringLiteral("COLUNA_ANO_CHEQUE3")).asInteger(), 0);
        EXPECT_FALSE(editor().DBEdit_CODIGO_BANCO->readOnly());
        // A stored code brings its name and home page; a new one empties them.
        digita(editor(), "DBEdit_CODIGO_BANCO", QStringLiteral("341"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("NOME")).asString(),
                  QStringLiteral("Itaú Unibanco S.A."));
        EXPECT_EQ(q.fieldByName(QStringLiteral("HOME_PAGE")).asString(),
                  QStringLiteral("www.itau.com.br"));
        digita(editor(), "DBEdit_CODIGO_BANCO", QStringLiteral("999"));
        EXPECT_TRUE(q.fieldByName(QStringLiteral("NOME")).asString().isEmpty());
        EXPECT_TRUE(q.fieldByName(QStringLiteral("HOME_PAGE")).asString().isEmpty());
        // The name has to be typed after the code, since leaving the code field with 999 has just
        // emptied it.
        digita(editor(), "DBEdit_NOME", QStringLiteral("Banco de Teste"));
        // Zero is put in on purpose: the row read back below must hold 1, so saving replaces a
        // first remittance number of zero.
        q.fieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).setValue(0);
        editor().B_GravaClick();
      }));
  // The coalesce is needed because joining a null with || makes the whole string null, which would
  // hide the other four values.
  EXPECT_EQ(valor(QStringLiteral("SELECT nome || '|' || numero_inicial_remessa_pagfor || '|' || "
                                 "leiaute_pagfor || '|' || descricao_vencimento || '|' || "
                                 "coalesce(linha_vencimento::text, 'null') FROM zorva_fin.banco "
                                 "WHERE codigo_banco = 999")),
            QStringLiteral("Banco de Teste|1|CNAB 240|BOM PARA |null"));
}

TEST_F(BancoJanela, PastedIspbIsRefusedOnSave) {
  widgets::ScriptedDialogs dialogs;
  // Answers are used up in the order they are queued: Ok goes to the refusal, No to the question
  // asked when the editor closes. These are the two messages counted after the editor is gone.
  dialogs.answer(MsgResult::Ok);
  dialogs.answer(MsgResult::No);  // leaving without saving
  abre(341, [&](TF_Banco_Detalhe& e) {
    // The value is set on the field itself, passing by whatever the edit control does while
    // typing, so only the check on saving can catch it. It has eight characters, within the length
    // limit, and so is refused for its letter alone.
    lista->Q_Banco->fieldByName(QStringLiteral("CODIGO_ISPB")).setValue(QStringLiteral("6070119A"));
    EXPECT_THROW(e.B_GravaClick(), widgets::SilentAbort);
    ASSERT_GE(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("O Código ISPB deve conter somente números, até 8 dígitos."));
    e.close();
  });
  EXPECT_EQ(dialogs.messages().size(), 2);
  // The stored code still ends in 0, not A: neither the refused save nor the closing wrote the
  // record.
  EXPECT_EQ(
      valor(QStringLiteral("SELECT codigo_ispb FROM zorva_fin.banco WHERE codigo_banco = 341")),
      QStringLiteral("60701190"));
}

TEST_F(BancoJanela, ApprovedSlipSettingsLockTheBanksIdentity) {
  // Banco do Brasil's account 1 is approved; once it names an Itaú account as the one
  // it operates through, Itaú is locked too.
  for (const auto& [banco, travado] : {std::pair{1, true}, {237, false}}) {
    // `travado` is copied under its own name because C++17 does not let a lambda capture a
    // structured binding by reference, which the plain [&] would do.
    abre(banco, [&, travado = travado](TF_Banco_Detalhe& e) {
      EXPECT_EQ(e.DBEdit_CODIGO_BANCO->readOnly(), travado);
      EXPECT_EQ(e.DBEdit_NOME->readOnly(), travado);
      EXPECT_EQ(e.DBCheckBox_BANCO_CORRESPONDENTE->isEnabled(), !travado);
      // The home page stays editable in both cases: the lock covers code, name and the
      // correspondent-bank box, not the whole record.
      EXPECT_FALSE(e.DBEdit_HOME_PAGE->readOnly());
      e.close();
    });
  }
  // The link is written straight to the table after the earlier editors have closed. The test does
  // not reopen the list, so the lock has to be picked up when bank 341 is opened below.
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva_fin.conta_corrente SET seq_conta_correspondente = 901 "
                              "WHERE sequencial_conta_corrente = 1")));
  abre(341, [&](TF_Banco_Detalhe& e) {
    EXPECT_TRUE(e.DBEdit_CODIGO_BANCO->readOnly());
    e.close();
  });
}

TEST_F(BancoJanela, LayoutTypeFieldsOrderNamesAndTheSingleDefault) {
  widgets::ScriptedDialogs dialogs;
  abre(748, [&](TF_Banco_Detalhe& e) {
    // A new type of the bank, not its default; its fields numbered 1, 2 in order.
    EXPECT_TRUE(ModalRunner::withNextModal(
        [&] { e.B_AdicionaTipoClick(); },
        [&](QDialog& d) {
          // The cast is unchecked, so the layout type window must be the very next modal that
          // B_AdicionaTipoClick() opens. The same holds for the other casts of this kind in these
          // tests.
          auto& tipo = static_cast<TF_TipoCodBar&>(d);
          passos(d, dialogs, [&] {
            digita(tipo, "DBEdit_DESCRICAO", QStringLiteral("Sicredi linha"));
            // The script types neither an order nor a description. The query at the end expects
            // both to be filled in: the order counts 1, 2 as the fields are added, and the
            // description repeats the field name.
            for (const char* nome : {"NOSSO_NUMERO", "CARTEIRA"}) {
              EXPECT_TRUE(ModalRunner::withNextModal(
                  [&] { tipo.ChamaCadastroConfigBoleto(0); },
                  [&](QDialog& c) {
                    passos(c, dialogs, [&] {
                      digita(c, "DBEdit_NOME_CAMPO", QString::fromLatin1(nome));
                      digita(c, "DBEdit_POSICAO", QStringLiteral("20"));
                      digita(c, "DBEdit_TAMANHO", QStringLiteral("5"));
                      tipo.F_Config_Boleto->B_GravaClick();
                    });
                  }));
            }
            // A name in lower case is no column of the record: a warning on leaving it, a
            // refusal on saving.
            dialogs.clear();
            EXPECT_TRUE(ModalRunner::withNextModal(
                [&] { tipo.ChamaCadastroConfigBoleto(0); },
                [&](QDialog& c) {
                  // Leaving the field gives the first message but throws nothing, so the script
                  // goes on to the save, which gives the same text again and does throw.
                  digita(c, "DBEdit_NOME_CAMPO", QStringLiteral("nosso_numero"));
                  EXPECT_THROW(tipo.F_Config_Boleto->B_GravaClick(), widgets::SilentAbort);
                  EXPECT_TRUE(c.isVisible());
                  tipo.F_Config_Boleto->Cancela();  // leaving without saving
                  c.reject();
                }));
            ASSERT_GE(dialogs.messages().size(), 2);
            EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Nome de Campo Inválido!"));
            EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("Nome de Campo Inválido!"));
            // A second default of the bank is refused.
            dialogs.clear();
            // The flag is set on the bank editor's own dataset, the one the type window is
            // editing, so the save sees it without the check box being touched.
            e.Q_TipoCodBar->fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setValue(1);
            EXPECT_THROW(tipo.B_GravaClick(), widgets::SilentAbort);
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral(".:: Informação ::."));
            EXPECT_EQ(dialogs.messages()[0].text,
                      QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de "
                                     "Barras Padrão para este Banco."));
            // Back to 0, or the next save would be refused as well and passos() would report it.
            // The final query also filters on 0, so it finds the type only when it was saved as
            // not the default.
            e.Q_TipoCodBar->fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setValue(0);
            tipo.B_GravaClick();
          });
        }));
    e.close();
  });
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT string_agg(c.nome_campo || ':' || c.ordem || ':' || c.descricao, ',' ORDER BY "
          "c.ordem) "
          "FROM zorva_fin.tipo_codbar t JOIN zorva_fin.config_boleto c USING (id_tipo_codbar) "
          "WHERE t.codigo_banco = 748 AND t.descricao = 'Sicredi linha' AND t.codigo_barra_padrao "
          "= 0")),
      QStringLiteral("NOSSO_NUMERO:1:NOSSO_NUMERO,CARTEIRA:2:CARTEIRA"));
}
TEST_F(BancoJanela, CopyIsNeverTheDestinationsDefault) {
  widgets::ScriptedDialogs dialogs;
  const QString antes =
      valor(QStringLiteral("SELECT count(*) FROM zorva_fin.tipo_codbar WHERE codigo_banco = 341"));
  abre(237, [&](TF_Banco_Detalhe& e) {
    // The source must be the bank's default type, flag 1. Only then does the 0 expected on the
    // copy show that the flag is dropped and not merely carried over.
    ASSERT_TRUE(e.Q_TipoCodBar->locate(QStringLiteral("CODIGO_BARRA_PADRAO"), 1));
    // An unknown destination keeps the dialog open; a known one copies and closes it.
    EXPECT_TRUE(ModalRunner::withNextModal(
        [&] { e.B_CopiaTipoClick(); },
        [&](QDialog& d) {
          auto& c = static_cast<TF_Copia_Config_Boleto&>(d);
          EXPECT_EQ(c.lblBancoOrigem->text(), QStringLiteral("237 - Banco Bradesco S.A."));
          c.edtBancoDestino->setText(QStringLiteral("998"));
          c.B_OKClick();
          EXPECT_TRUE(c.isVisible());
          ASSERT_EQ(dialogs.messages().size(), 1);
          EXPECT_EQ(
              dialogs.messages()[0].text,
              QStringLiteral(
                  "Banco Destino informado (998) não encontrado !\nInforme um Banco válido!"));
          c.edtBancoDestino->setText(QStringLiteral("341"));
          c.B_OKClick();
          EXPECT_FALSE(c.isVisible());
        }));
    e.close();
  });
  EXPECT_EQ(
      valor(QStringLiteral("SELECT count(*) FROM zorva_fin.tipo_codbar WHERE codigo_banco = 341"))
          .toInt(),
      antes.toInt() + 1);
  // Reads the type with the highest id of bank 341, taken to be the copy. Each field shows as
  // name, order and bank: CODIGO_BANCO1@341 is field CODIGO_BANCO, order 1, bank 341. The @341 on
  // all eight shows that the fields were moved to the destination bank and did not keep 237.
  EXPECT_EQ(
      valor(QStringLiteral(
          "SELECT t.codigo_barra_padrao || '|' || t.descricao || '|' || "
          "(SELECT string_agg(c.nome_campo || c.ordem || '@' || c.codigo_banco, ',' ORDER BY "
          "c.tipo, c.ordem) "
          "   FROM zorva_fin.config_boleto c WHERE c.id_tipo_codbar = t.id_tipo_codbar) "
          "FROM zorva_fin.tipo_codbar t WHERE t.codigo_banco = 341 ORDER BY t.id_tipo_codbar DESC "
          "LIMIT 1")),
      QStringLiteral(
          "0|Padrão Banco Bradesco S.A.|CODIGO_BANCO1@341,MOEDA2@341,DIGITO_CODIGO_BARRA3@341,"
          "FATOR_VENCIMENTO4@341,VALOR_DOCUMENTO5@341,CODIGO_EMPRESA_LOCAL6@341,"
          "CARTEIRA7@341,NOSSO_NUMERO8@341"));
}

// Copying a type writes the type and its fields: a failure at either, or at the commit,
// copies nothing, says so and closes the copy dialog; the bank stays open.
TEST_F(BancoJanela, AFailedWriteOfTheCopyCopiesNothing) {
  using Q = FalhaInjetada::Quando;
  const struct {
    const char* caso;
    const char* tabela;
    Q quando;
  } casos[] = {
      {"the type", "zorva_fin.tipo_codbar", Q::NaEscrita},
      {"its fields", "zorva_fin.config_boleto", Q::NaEscrita},
      {"the commit", "zorva_fin.config_boleto", Q::NoCommit},
  };
  // Types and fields are counted together as one "types|fields" string, so a type left without its
  // fields, or the reverse, also shows as a difference.
  const QString copias = QStringLiteral(
      "SELECT (SELECT count(*) FROM zorva_fin.tipo_codbar WHERE codigo_banco = 341) || '|' || "
      "(SELECT count(*) FROM zorva_fin.config_boleto WHERE codigo_banco = 341)");
  const QString antes = valor(copias);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    widgets::ScriptedDialogs dialogs;
    abre(237, [&](TF_Banco_Detalhe& e) {
      ASSERT_TRUE(e.Q_TipoCodBar->locate(QStringLiteral("CODIGO_BARRA_PADRAO"), 1));
      const int tipos = e.Q_TipoCodBar->recordCount();
      // The fault is set up inside the script, once the bank is open and the type located, so the
      // copy is the first thing to meet it.
      FalhaInjetada falha(*db, QString::fromLatin1(c.tabela), QStringLiteral("INSERT"),
                          QStringLiteral("true"), c.quando);
      EXPECT_TRUE(
          ModalRunner::withNextModal([&] { e.B_CopiaTipoClick(); },
                                     [&](QDialog& d) {
                                       auto& copia = static_cast<TF_Copia_Config_Boleto&>(d);
                                       copia.edtBancoDestino->setText(QStringLiteral("341"));
                                       // Goes through the button's click and not straight to the
                                       // handler, so the failure takes the same path as a user's
                                       // click.
                                       copia.B_OK->click();
                                       EXPECT_FALSE(copia.isVisible());
                                       // A dialog still open would keep its modal loop running and
                                       // the test would never get on, so it is closed after the
                                       // failure is noted.
                                       if (copia.isVisible()) copia.reject();
                                     }));
      ASSERT_EQ(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral(".:: Advertência ::."));
      EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
          QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n")));
      EXPECT_TRUE(dialogs.messages()[0].text.contains(FalhaInjetada::texto()));
      EXPECT_TRUE(e.isVisible());
      // Checks the rows held by the open window; the count after the editor closes checks the
      // tables. A failed copy must leave both as they were.
      EXPECT_EQ(e.Q_TipoCodBar->recordCount(), tipos);
      e.close();
    });
    EXPECT_EQ(valor(copias), antes);
  }
}

TEST_F(BancoJanela, DeletingATypeTakesItsFieldsOnlyWithIt) {
  const QString tipo =
      valor(QStringLiteral("SELECT id_tipo_codbar FROM zorva_fin.tipo_codbar WHERE codigo_banco = "
                           "341 AND codigo_barra_padrao = 1"));
  const QString campos =
      QStringLiteral("SELECT count(*) FROM zorva_fin.config_boleto WHERE id_tipo_codbar = ") + tipo;
  ASSERT_EQ(valor(campos), QStringLiteral("5"));
  // No has to come first, since the Yes round removes the type for good. In the No round the
  // fields' deletion is accepted but the type's is not, and all 5 fields must still be there:
  // agreeing to the first question alone deletes nothing.
  for (MsgResult tipoResposta : {MsgResult::No, MsgResult::Yes}) {
    widgets::ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);  // delete its fields
    dialogs.answer(tipoResposta);    // delete the type
    abre(341, [&](TF_Banco_Detalhe& e) {
      ASSERT_TRUE(e.Q_TipoCodBar->locate(QStringLiteral("ID_TIPO_CODBAR"), tipo.toInt()));
      e.B_ExcluiTipoClick();
      e.close();
    });
    ASSERT_GE(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral(".:: Confirmação ::."));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Existem registros de campos para esse tipo de "
                             "CodBar.\nDeseja excluir eles para poder continuar?"));
    const bool foi = tipoResposta == MsgResult::Yes;
    EXPECT_EQ(valor(campos), foi ? QStringLiteral("0") : QStringLiteral("5"));
    EXPECT_EQ(
        valor(QStringLiteral("SELECT count(*) FROM zorva_fin.tipo_codbar WHERE id_tipo_codbar = ") +
              tipo),
        foi ? QStringLiteral("0") : QStringLiteral("1"));
  }
  // Nothing to delete or copy.
  widgets::ScriptedDialogs dialogs;
  abre(104, [&](TF_Banco_Detalhe& e) {
    ASSERT_TRUE(
        db->exec(QStringLiteral("DELETE FROM zorva_fin.tipo_codbar WHERE codigo_banco = 104")));
    // The rows were deleted behind the window's back, so the dataset is closed and opened again to
    // see that the bank has no types left.
    e.Q_TipoCodBar->close();
    e.Q_TipoCodBar->open();
    // With no type to work on, deleting aborts by exception while copying just shows its message
    // and returns, so only the first call is wrapped.
    EXPECT_THROW(e.B_ExcluiTipoClick(), widgets::SilentAbort);
    e.B_CopiaTipoClick();
    e.close();
  });
  ASSERT_EQ(dialogs.messages().size(), 2);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
  EXPECT_EQ(dialogs.messages()[1].text,
            QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
  EXPECT_EQ(dialogs.messages()[1].caption, QStringLiteral(".:: Advertência ::."));
}

TEST_F(BancoJanela, StatementHistoryChecks) {
  widgets::ScriptedDialogs dialogs;
  abre(341, [&](TF_Banco_Detalhe& e) {
    EXPECT_TRUE(ModalRunner::withNextModal(
        [&] { e.B_AdicionaHistoricoClick(); },
        [&](QDialog& d) {
          passos(d, dialogs, [&] {
            // Code 99 does not exist, while 20 and 10 exist but are each put in the field of the
            // opposite kind. That 10 is a valid credit is shown further on, where the credit field
            // accepts it.
            const struct {
              const char* campo;
              const char* codigo;
              const char* mensagem;
            } casos[] = {
                {"DBEdit_CREDITO", "99", "Histórico Bancário Inexistente."},
                {"DBEdit_CREDITO", "20", "Histórico Bancário não é do tipo 'Crédito'."},
                {"DBEdit_DEBITO", "10", "Histórico Bancário não é do tipo 'Débito'."},
            };
            for (const auto& c : casos) {
              dialogs.clear();
              // The refusal is thrown by the exit check inside digita(), after the text has been
              // set, so the bad code is still in the control afterwards.
              EXPECT_THROW(digita(d, c.campo, QString::fromLatin1(c.codigo)), widgets::SilentAbort)
                  << c.codigo;
              ASSERT_EQ(dialogs.messages().size(), 1) << c.codigo;
              // The messages hold accented letters and are read as UTF-8; the codes and control
              // names are plain ASCII, for which fromLatin1 is enough.
              EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(c.mensagem));
              // The code is cleared before the next case, so that leaving it refuses nothing.
              digita(d, c.campo, QString());
            }
            digita(d, "DBEdit_CREDITO", QStringLiteral("10"));
            EXPECT_EQ(w<QLineEdit>(d, "edt_DescricaoCredito")->text(),
                      QStringLiteral("Depósito em conta"));
            dialogs.clear();
            // The credit code alone is not enough: the save is refused until the matching
            // statement text is filled in, and the window stays open for the second try.
            EXPECT_THROW(e.F_Extrato->B_GravaClick(), widgets::SilentAbort);
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0].text,
                      QStringLiteral("Campo descrição precisa ser preenchido."));
            digita(d, "DBEdit_HISTORICO_CORRESPONDENTE", QStringLiteral("PIX RECEBIDO"));
            e.F_Extrato->B_GravaClick();
          });
        }));
    e.close();
  });
  // Only the 10 was typed. The 1 and the 0 were never set by the script, so they are the values a
  // new history gets by itself.
  EXPECT_EQ(valor(QStringLiteral(
                "SELECT codigo_historico_bancario || '|' || atualiza_extrato || '|' || "
                "forma_busca_hist_bancario FROM zorva_fin.historico_conciliacao_extrato "
                "WHERE codigo_banco = 341 AND historico_correspondente = 'PIX RECEBIDO'")),
            QStringLiteral("10|1|0"));
}
}  // namespace
