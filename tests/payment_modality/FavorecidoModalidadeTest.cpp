// The favoured party's bank data of a payment-modality record on the demo titles: the
// paying bank's exit (name, remittance layout, default favoured bank), the favoured and
// slip bank exits of the sub-tabs, the bank look-ups, the bank register and the
// supplier update inside the record's save.
#include <QDialog>
#include <algorithm>

#include "tests/payment_modality/RegrasModalidadeBanco.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "payment_modality/windows/FavorecidoModalidade.h"
#include "payables/windows/U_Banco.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using modalidade::ContextoModalidade;
using widgets::MsgResult;
using widgets::ScriptedDialogs;

// Bank names as the demo titles' data spells them; the exits must write exactly these texts.
// kNaoLocalizado is the one message expected whenever the paying bank's exit refuses a bank.
const QString kBB = QStringLiteral("Banco do Brasil S.A.");
const QString kBradesco = QStringLiteral("Banco Bradesco S.A.");
const QString kItau = QStringLiteral("Itaú Unibanco S.A.");
const QString kNaoLocalizado = QStringLiteral("Banco não Localizado! Por favor, verifique!");

// Keeps the order in which the messages were shown, so comparing the result with a list checks
// wording, order and number at once.
QStringList textos(const ScriptedDialogs& d) {
  QStringList t;
  for (const auto& m : d.messages()) t << m.text;
  return t;
}

// Runs a step; true when it stopped silently.
bool parou(const std::function<void()>& passo) {
  // Only SilentAbort counts as a stop. Anything else the step throws, a DatabaseError for
  // instance, leaves this function and fails the test instead of passing as a refusal.
  try {
    passo();
  } catch (const widgets::SilentAbort&) {
    return true;
  }
  return false;
}

using Favorecido = RegrasModalidadeBanco;

TEST_F(Favorecido, PayingBankExitNamesTheBankReadsItsLayoutOrRefusesIt) {
  struct Caso {
    const char* nome;
    const char* preparo;  // SQL run first ("" none)
    QVariant banco;
    QString nomeBanco, leiaute;  // expected; an empty layout means refused
    bool mostra;                 // the tabs are shown again
  };
  // The outcomes differ in what is left behind. Bank 745 has its name written before the missing
  // layout stops the exit, while 104 and 999 end with an empty name. An empty or zero code is no
  // refusal: name and layout keep "antes". The CNAB 240 row changes bank 237 and nothing here
  // changes it back, so the row expecting CNAB 500 has to come first.
  const Caso casos[] = {
      {"Pag-For layout", "", 237, kBradesco, QStringLiteral("CNAB 500"), true},
      {"CNAB 240 layout",
       "UPDATE zorva_fin.banco SET leiaute_pagfor = 'CNAB 240' WHERE codigo_banco = 237", 237,
       kBradesco, QStringLiteral("CNAB 240"), true},
      {"no electronic remittance", "", 104, QString(), QString(), false},
      {"no Pag-For layout",
       "UPDATE zorva_fin.banco SET leiaute_pagfor = NULL WHERE codigo_banco = 745", 745,
       QStringLiteral("Banco Citibank S.A."), QString(), false},
      {"unknown bank", "", 999, QString(), QString(), false},
      {"empty", "", QVariant(), QStringLiteral("antes"), QStringLiteral("antes"), true},
      {"zero", "", 0, QStringLiteral("antes"), QStringLiteral("antes"), true},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    if (*k.preparo) {
      // Runs before abre and the exit, so that the exit already finds the changed bank row.
      ASSERT_TRUE(db->exec(QString::fromLatin1(k.preparo)));
    }
    abre(31);
    // Starts with nothing hidden, so a tab found hidden below was hidden by this exit and not
    // while the record was being opened.
    tela.ocultos.clear();
    poe("CODIGO_BANCO_MODALIDADE", k.banco);
    poe("BANCO_MODALIDADE", QStringLiteral("antes"));
    // The marker makes an untouched layout ("antes") distinguishable from one that was emptied by
    // a refusal.
    c.leiaute_pagfor = QStringLiteral("antes");
    ScriptedDialogs dialogs;
    const bool recusado = parou([&] { modalidade::DBEdit2Exit(c); });
    // The expected refusal is derived from the layout column: only the rows for 104, 745 and 999
    // leave it empty. A new row that is not refused must therefore give a layout, even if it is
    // just "antes".
    EXPECT_EQ(recusado, k.leiaute.isEmpty());
    EXPECT_EQ(c.leiaute_pagfor, k.leiaute);
    EXPECT_EQ(f("BANCO_MODALIDADE").asString(), k.nomeBanco);
    // The count is per row: each accepted row expects exactly 1, which relies on abre starting it
    // again from zero.
    EXPECT_EQ(mostraTab, k.mostra ? 1 : 0);
    EXPECT_EQ(textos(dialogs), recusado ? QStringList{kNaoLocalizado} : QStringList{});
    for (const QString& aba : modalidade::abasBancos())
      EXPECT_EQ(tela.visivel(aba), !recusado) << aba.toStdString();
    // An empty paying bank only refreshes the tabs: no default favoured bank.
    if (k.banco.toInt() == 0) {
      EXPECT_TRUE(f("CODIGO_BANCO_FORNECEDOR").isNull());
    }
  }
}

TEST_F(Favorecido, PayingBankExitGivesTheDefaultFavouredBank) {
  // Title 31: a supplier at Bradesco. Title 32: a supplier without bank whose entity has
  // an inactive account at Banco do Brasil and an active one at Itaú. Record 3 of title
  // 38 keeps bank 341 of its own.
  struct Caso {
    const char* nome;
    int titulo, registro;  // registro 0: a new record
    QVariant antes, depois;
    QString nome_;
  };
  // The stored record is the reverse of the new one. A new record with bank 1 typed keeps 1, but
  // record 3 with 1 typed goes back to its stored 341. The name follows whichever code wins, so
  // the second row expects Banco do Brasil although the code did not change. Without a title there
  // is neither code nor name, and "antes" survives.
  const Caso casos[] = {
      {"new record: the supplier's bank", 31, 0, QVariant(), 237, kBradesco},
      {"new record keeps a bank already there", 31, 0, 1, 1, kBB},
      {"supplier without bank: its entity's active account", 32, 0, QVariant(), 341, kItau},
      {"stored record: its own bank replaces what was typed", 38, 3, 1, 341, kItau},
      {"title not stored: no default", 999999, 0, QVariant(), QVariant(), QStringLiteral("antes")},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    abre(k.titulo, k.registro);
    // A paying bank that is accepted, so the exit gets as far as the favoured bank's default in
    // each row.
    poe("CODIGO_BANCO_MODALIDADE", 341);
    poe("CODIGO_BANCO_FORNECEDOR", k.antes);
    poe("BANCO_CREDITO", QStringLiteral("antes"));
    ScriptedDialogs dialogs;
    modalidade::DBEdit2Exit(c);
    // A null converts to 0 here, so this line alone could not tell an empty bank from bank 0; the
    // null check on the next line does.
    EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").value().toInt(), k.depois.toInt());
    EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").isNull(), k.depois.isNull());
    EXPECT_EQ(f("BANCO_CREDITO").asString(), k.nome_);
    EXPECT_EQ(f("BANCO_MODALIDADE").asString(), kItau);
    EXPECT_TRUE(dialogs.messages().isEmpty());
  }
  // A read-only favoured bank is left as it is.
  abre(31);
  poe("CODIGO_BANCO_MODALIDADE", 341);
  // On title 31 the same exit would otherwise fill in 237, as the first row above shows. The call
  // is not wrapped, so an exception from writing to the read-only field would fail the test too.
  f("CODIGO_BANCO_FORNECEDOR").setReadOnly(true);
  modalidade::DBEdit2Exit(c);
  EXPECT_TRUE(f("CODIGO_BANCO_FORNECEDOR").isNull());
}

TEST_F(Favorecido, ExitsOverUnchangedDataLeaveTheRecordUnmodified) {
  // Record 3 of title 38 (paying bank 33, favoured bank 341) opened for a change: the
  // exits the editor runs when it opens write what is already there.
  abre(38, 3);
  // The name must already be in place. If it were empty, the exits would have something to write
  // and the check for an unmodified record would fail for another reason.
  ASSERT_EQ(f("BANCO_CREDITO").asString(), kItau);
  ScriptedDialogs dialogs;
  modalidade::DBEdit2Exit(c);
  for (const char* e : {"DBEdit19", "dbeCodBancoFornItau", "DBEdit6", "DBEdit115"})
    modalidade::SaidaBancoFavorecido(c, QString::fromLatin1(e));
  // Writing an equal value must not count as a change, or merely opening a record and leaving it
  // would look like an edit to be saved.
  EXPECT_FALSE(registro->modified());
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // The layout lives in the context and not in the record, so the exit can set it while the record
  // stays unmodified.
  EXPECT_EQ(c.leiaute_pagfor, QStringLiteral("CNAB 240"));
}

TEST_F(Favorecido, CreditSubTabExitsNameTheFavouredBank) {
  struct Caso {
    const char* edit;
    QVariant banco;
    QString nome;      // BANCO_CREDITO afterwards ("antes": untouched)
    bool camaraLimpa;  // CODIGO_COMPENSACAO emptied
    QString mensagem;  // "" none; a message stops the exit
    int painelDda;     // Panel14: -1 untouched, 0 hidden, 1 shown
  };
  const QString naoEncontrado = QStringLiteral("Banco não encontrado. Verifique!");
  const QString fornecedor =
      QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!");
  const QString antes = QStringLiteral("antes");
  // The edits differ mainly on empty and unknown codes. An empty code leaves the name alone in
  // dbeCodBancoForn but clears it in dbeCodBancoFornReal. Unknown bank 999 clears the name
  // silently in dbeCodBancoFornItau, and with a message and a stop in dbeCodBancoFornBradesco and
  // DBEdit156, each with its own wording. Only dbeCodBancoForn with bank 1 empties the clearing
  // code, and only DBEdit115 is expected to switch Panel14: shown for 341, hidden for 237 or no
  // bank.
  const Caso casos[] = {
      {"dbeCodBancoForn", 1, kBB, true, {}, -1},
      {"dbeCodBancoForn", 341, kItau, false, {}, -1},
      {"dbeCodBancoForn", QVariant(), antes, false, {}, -1},
      {"dbeCodBancoFornReal", QVariant(), QString(), false, {}, -1},
      {"dbeCodBancoFornItau", 999, QString(), false, {}, -1},
      {"dbeCodBancoFornBradesco", 999, QString(), false, naoEncontrado, -1},
      {"dbeCodBancoFornBradesco", 237, kBradesco, false, {}, -1},
      {"DBEdit156", 999, QString(), false, fornecedor, -1},
      {"edtSafraBancoFornecedor", QVariant(), antes, false, {}, -1},
      {"edtSafraBancoFornecedor", 237, kBradesco, false, {}, -1},
      {"DBEdit6", 0, antes, false, {}, -1},
      {"DBEdit6", 341, kItau, false, {}, -1},
      {"DBEdit19", 999, QString(), false, {}, -1},
      {"DBEdit115", 237, kBradesco, false, {}, 0},
      {"DBEdit115", QVariant(), QString(), false, {}, 0},
      {"DBEdit115", 341, kItau, false, {}, 1},
  };
  // One record serves all the rows, so each row must set again every field and control it checks.
  abre(31);
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.edit) + " " + k.banco.toString().toStdString());
    poe("CODIGO_BANCO_FORNECEDOR", k.banco);
    poe("BANCO_CREDITO", antes);
    poe("CODIGO_COMPENSACAO", QStringLiteral("018"));
    tela.ocultos.clear();
    // The panel starts in the opposite state to the expected one: visible for a row expecting 0,
    // hidden for a row expecting 1. An exit that did nothing would fail both. Rows with -1 make no
    // check on it.
    tela.setVisivel(QStringLiteral("Panel14"), k.painelDda != 1);
    tela.foco.clear();
    ScriptedDialogs dialogs;
    // The exit returns true for an edit it handles. When it refuses the bank, the exception leaves
    // the lambda before that check, and parou reports the stop.
    const bool recusado = parou(
        [&] { EXPECT_TRUE(modalidade::SaidaBancoFavorecido(c, QString::fromLatin1(k.edit))); });
    EXPECT_EQ(recusado, !k.mensagem.isEmpty());
    EXPECT_EQ(textos(dialogs), k.mensagem.isEmpty() ? QStringList{} : QStringList{k.mensagem});
    EXPECT_EQ(f("BANCO_CREDITO").asString(), k.nome);
    EXPECT_EQ(f("CODIGO_COMPENSACAO").isNull(), k.camaraLimpa);
    if (k.painelDda >= 0) {
      EXPECT_EQ(tela.visivel(QStringLiteral("Panel14")), k.painelDda == 1);
    }
  }
  // An edit that is not a favoured bank edit gives false, which tells the caller that nothing was
  // handled.
  EXPECT_FALSE(modalidade::SaidaBancoFavorecido(c, QStringLiteral("DBEdit26")));
}

TEST_F(Favorecido, CollectionSubTabExitsShowTheBankAndChooseItsDefaultLayoutOnce) {
  // The default type is read from the table instead of being written as a fixed id. No row would
  // convert to 0, which in the cases below means a null type, hence the assertion that it is above
  // 0.
  const double padrao341 =
      valor(QStringLiteral(
                "SELECT id_tipo_codbar FROM zorva_fin.tipo_codbar WHERE codigo_banco = 341 AND "
                "codigo_barra_padrao = 1"))
          .toDouble();
  ASSERT_GT(padrao341, 0);
  struct Caso {
    const char* nome;
    const char* edit;
    QVariant banco;
    double novoAntes;
    QVariant tipoAntes;
    QString rotulo;
    double tipoDepois;  // 0: null
    double novoDepois;
    bool recusado;
  };
  // NovoCodBanco holds the bank the type was last chosen for, and the default is looked up only
  // when the code differs. With 341 over 0 the type becomes the default of 341; with 341 over 341
  // the chosen 102 stays. With 999 over 341 no default exists, so 102 stays but NovoCodBanco still
  // moves to 999. The refused row leaves it at 0, so the bank does not count as seen.
  const Caso casos[] = {
      {"a new bank takes its default type", "dbtCodBancoFornBB", 341, 0, QVariant(), kItau,
       padrao341, 341, false},
      {"the same bank keeps the chosen type", "dbtCodBancoFornBB", 341, 341, 102, kItau, 102, 341,
       false},
      {"a bank without default keeps the type", "edBanco", 999, 341, 102, QString(), 102, 999,
       false},
      {"no bank and no type: the default of none", "DBEdit13", QVariant(), 341, QVariant(),
       QString(), 0, 0, false},
      {"unknown bank on Bradesco CNAB 240 is told", "dbtCodBancoFornBradesco", 999, 0, QVariant(),
       QString(), 0, 0, true},
      {"SICOOB names the bank", "DBEdtCodBancoFornSicoob", 237, 237, 5, kBradesco, 5, 237, false},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    abre(31);
    poe("CODIGO_BANCO_FORNECEDOR", k.banco);
    poe("ID_TIPO_CODBAR", k.tipoAntes);
    c.NovoCodBanco = k.novoAntes;
    ScriptedDialogs dialogs;
    EXPECT_EQ(parou([&] { modalidade::SaidaBancoFavorecido(c, QString::fromLatin1(k.edit)); }),
              k.recusado);
    // The bank edit's entry supplies its caption label and its type edit. The iterator is used
    // directly, so a new row must name an edit listed in editsBancoCobranca(). qstrcmp compares
    // the characters, where == would compare the pointers.
    const auto& e = *std::find_if(modalidade::editsBancoCobranca().begin(),
                                  modalidade::editsBancoCobranca().end(),
                                  [&](const auto& x) { return qstrcmp(x.edit, k.edit) == 0; });
    EXPECT_EQ(tela.legenda(QString::fromLatin1(e.rotulo)), k.rotulo);
    // A null type reads as 0 here, which is how the table writes it.
    EXPECT_EQ(f("ID_TIPO_CODBAR").asFloat(), k.tipoDepois);
    EXPECT_EQ(c.NovoCodBanco, k.novoDepois);
    // The type edit's exit runs unless the exit was refused.
    EXPECT_EQ(saidas, k.recusado ? QStringList{} : QStringList{QString::fromLatin1(e.tipoCodBar)});
    EXPECT_EQ(dialogs.messages().size(), k.recusado ? 1 : 0);
    if (k.recusado) {
      // A refused exit puts the focus back on the edit, so the user can correct the code.
      EXPECT_EQ(tela.foco, QString::fromLatin1(k.edit));
    }
    // The exits that were run pile up in this list, and the next row compares it as a whole.
    saidas.clear();
  }
}

TEST_F(Favorecido, LookUpsWriteTheChosenBankAndRunTheExit) {
  abre(31);
  QStringList listados;
  // Builds the handler that plays the user while the search window is open. It notes every code
  // offered, then cancels for a null code or else picks the given one. The code is captured by
  // value so that the handler does not depend on the argument's lifetime; listados is shared by
  // reference, so the test can read it after the window closes.
  auto escolhe = [&](const QVariant& codigo) {
    return [&listados, codigo](QDialog&) {
      data::Query* q = F_PesquisaGlobal->Query;
      listados.clear();
      for (q->first(); !q->eof(); q->next()) listados << q->field(1).asString();
      if (codigo.isNull()) return F_PesquisaGlobal->reject();
      // Listing leaves the query at its end, so it must be moved to the wanted row before
      // accepting: the row it stands on is the one chosen.
      q->locate(q->field(1).fieldName(), codigo);
      F_PesquisaGlobal->accept();
    };
  };
  // The favoured bank of Banco do Brasil's credit sub-tab; cancelling changes nothing.
  ASSERT_TRUE(widgets::ModalRunner::withNextModal([&] { modalidade::psqBancoBB1Click(c); },
                                                  escolhe(QVariant())));
  EXPECT_TRUE(f("CODIGO_BANCO_FORNECEDOR").isNull());
  // Bank 104 is offered as a favoured bank although the paying bank's exit refuses it; the paying
  // bank's look-up further down must not list it.
  EXPECT_TRUE(listados.contains(QStringLiteral("104")));
  ASSERT_TRUE(
      widgets::ModalRunner::withNextModal([&] { modalidade::psqBancoBB1Click(c); }, escolhe(1)));
  EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").asInteger(), 1);
  EXPECT_EQ(f("BANCO_CREDITO").asString(), kBB);
  EXPECT_EQ(tela.foco, QStringLiteral("dbeCodBancoForn"));
  // The DOC sub-tab's look-up names the bank through the Pag-For credit exit.
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { modalidade::CliqueBancoFavorecido(c, QStringLiteral("SpeedButton3")); }, escolhe(341)));
  EXPECT_EQ(f("BANCO_CREDITO").asString(), kItau);
  // The paying bank's look-up lists only the banks of electronic remittance.
  ASSERT_TRUE(
      widgets::ModalRunner::withNextModal([&] { modalidade::SpeedButton6Click(c); }, escolhe(341)));
  EXPECT_FALSE(listados.contains(QStringLiteral("104")));
  EXPECT_TRUE(listados.contains(QStringLiteral("237")));
  // Choosing from the list must have the same effect as typing the code and leaving the edit:
  // code, name and remittance layout are all set.
  EXPECT_EQ(f("CODIGO_BANCO_MODALIDADE").asInteger(), 341);
  EXPECT_EQ(f("BANCO_MODALIDADE").asString(), kItau);
  EXPECT_EQ(c.leiaute_pagfor, QStringLiteral("CNAB 240"));
}

TEST_F(Favorecido, BankRegisterOpensModally) {
  abre(31);
  for (const QString& botao : {QStringLiteral("SpeedButton7"), QStringLiteral("cadBanco")}) {
    // Set from inside the handler, while the window is open. The cast gives null for any other
    // dialog class, so opening the wrong window fails the check.
    bool cadastro = false;
    EXPECT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { EXPECT_TRUE(modalidade::CliqueBancoFavorecido(c, botao)); },
        [&](QDialog& d) { cadastro = qobject_cast<TF_Banco*>(&d) != nullptr; }));
    EXPECT_TRUE(cadastro) << botao.toStdString();
  }
  // The global pointer must be null once the window has closed, so that nothing can reach a window
  // that is gone.
  EXPECT_EQ(F_Banco, nullptr);
}

// ---- the supplier update -------------------------------------------------------------

class AtualizaFornecedor : public RegrasModalidadeBanco {
 public:
  // Replaces the base fixture's SetUp with nothing; each test signs in through entra as the user
  // it needs before it opens a record.
  void SetUp() override {}
  // Every column of the title's supplier, as one text.
  QString fornecedor(int titulo, const QString& exceto = QString()) {
    // The excluded columns go into a text array literal, and jsonb drops those keys. For
    // "tipo_chave,chave_pix" the text holds every column but these two. Comparing it before and
    // after an update shows that no other column changed, including columns added to the table
    // later.
    return valor(
        QStringLiteral("SELECT (to_jsonb(f) - '{%2}'::text[])::text FROM zorva_mat.fornecedor f "
                       "JOIN zorva_fin.titulo_pagar t ON t.codigo_fornecedor = "
                       "f.codigo_fornecedor WHERE t.sequencial_titulo_pagar = %1")
            .arg(titulo)
            .arg(exceto));
  }
  QString colunas(int titulo, const QString& lista) {
    // concat_ws skips nulls. An agency stored as null gives "104|3|000456|X", with four values,
    // while an empty text would give "104||3|000456|X". The replace puts the alias before each
    // name, as in "f.tipo_chave,f.chave_pix", because the joined tables may share column names.
    return valor(QStringLiteral("SELECT concat_ws('|', %2) FROM zorva_mat.fornecedor f JOIN "
                                "zorva_fin.titulo_pagar t ON t.codigo_fornecedor = "
                                "f.codigo_fornecedor WHERE t.sequencial_titulo_pagar = %1")
                     .arg(titulo)
                     .arg(QStringLiteral("f.") +
                          QString(lista).replace(QLatin1Char(','), QStringLiteral(",f."))));
  }
  int registros(int titulo) {
    return valor(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade WHERE "
                                "sequencial_titulo_pagar = %1")
                     .arg(titulo))
        .toInt();
  }
  // Only bank and agency vary between the cases. The account's leading zeros and the digit X show
  // that these values travel as text and not as numbers.
  void contaDoFavorecido(const QVariant& banco, const QString& agencia) {
    poe("CODIGO_BANCO_FORNECEDOR", banco);
    poe("CODIGO_AGENCIA_FORNECEDOR", agencia);
    poe("DIGITO_AGENCIA_FORNECEDOR", QStringLiteral("3"));
    poe("CONTA_CORRENTE_FORNECEDOR", QStringLiteral("000456"));
    poe("DIGITO_CONTA_FORNECEDOR", QStringLiteral("X"));
  }
};

// The order of the columns here is the order of the values in the expected texts, for example
// "1|0012|3|000456|X".
const QString kBancarios = QStringLiteral(
    "codigo_banco,codigo_agencia,digito_agencia,conta_corrente_fornecedor,digito_conta_corrente");
const QString kPix = QStringLiteral("tipo_chave,chave_pix");
// Compared character by character with what the dialog shows, the carriage return included, so a
// change to the message has to be made here as well.
const QString kConfirma = QStringLiteral(
    "Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no "
    "cadastro do fornecedor?");
const QString kAtualizados = QStringLiteral("Dados atualizados!");
const QString kNaoAtualizou =
    QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!");

TEST_F(AtualizaFornecedor, WritesOnlyTheFavouredBankDataWithTheRecordsSave) {
  entra(QStringLiteral("joao"));
  struct Caso {
    const char* nome;
    int pagador;
    const char* modalidade;
    QVariant banco;
    QString agencia;
    QString bancarios, pix;  // the supplier's columns afterwards
    bool chequeChave;        // the PIX key check ran
  };
  const QString pixAntes = QStringLiteral("02|financeiro@fornecedor.com.br");
  // Paying bank and modality together decide which columns are written. Modality 45 paid by bank 1
  // still writes the bank data, 341|77|3|000456|X, and leaves the key alone. Paid by 341 it writes
  // only the key, 03|12345678909, and the supplier keeps 237|1234|5|0045678|9.
  const Caso casos[] = {
      {"bank data, leading zeros kept", 1, "01", 1, QStringLiteral("0012"),
       QStringLiteral("1|0012|3|000456|X"), pixAntes, false},
      {"an empty agency stays empty", 1, "01", 104, QString(), QStringLiteral("104|3|000456|X"),
       pixAntes, false},
      {"PIX on a bank without PIX sub-tab: bank data", 1, "45", 341, QStringLiteral("77"),
       QStringLiteral("341|77|3|000456|X"), pixAntes, false},
      {"PIX on Itaú: only the key", 341, "45", 1, QStringLiteral("0012"),
       QStringLiteral("237|1234|5|0045678|9"), QStringLiteral("03|12345678909"), true},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // Taken before the update, without the seven columns that may change.
    const QString outras = fornecedor(31, kBancarios + QLatin1Char(',') + kPix);
    const int antes = registros(31);
    abre(31);
    poe("CODIGO_BANCO_MODALIDADE", k.pagador);
    poe("MODALIDADE_PAGAMENTO", QString::fromLatin1(k.modalidade));
    contaDoFavorecido(k.banco, k.agencia);
    // A key is typed in every row, also where it must not be written, so an update that copied it
    // regardless of the modality would be noticed.
    poe("TIPO_CHAVE", QStringLiteral("03"));
    poe("CHAVE_PIX", QStringLiteral("12345678909"));
    ScriptedDialogs dialogs;
    dialogs.answer(MsgResult::Yes);
    modalidade::B_AtualizaCadFornClick(c);
    EXPECT_EQ(textos(dialogs), (QStringList{kConfirma, kAtualizados}));
    EXPECT_EQ(colunas(31, kBancarios), k.bancarios);
    EXPECT_EQ(colunas(31, kPix), k.pix);
    EXPECT_EQ(fornecedor(31, kBancarios + QLatin1Char(',') + kPix), outras);
    EXPECT_EQ(saidas, k.chequeChave ? QStringList{QStringLiteral("DBM_chave_pix")} : QStringList{});
    // The record is stored with the data the supplier received.
    EXPECT_EQ(registros(31), antes + 1);
    EXPECT_EQ(registro->state(), data::DataSetState::Browse);
    // The supplier update is attached to the save as a step. It must be gone afterwards, or a
    // later save of the record could run it again.
    EXPECT_FALSE(static_cast<bool>(c.passoDaGravacao));
    saidas.clear();
    // Puts the supplier back to its first values. The next row's unchanged columns,
    // 237|1234|5|0045678|9 or the e-mail key, are expected from that state.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva_mat.fornecedor SET codigo_banco = 237, codigo_agencia = '1234', "
        "digito_agencia = '5', conta_corrente_fornecedor = '0045678', digito_conta_corrente = '9', "
        "tipo_chave = '02', chave_pix = 'financeiro@fornecedor.com.br' WHERE codigo_fornecedor = "
        "(SELECT codigo_fornecedor FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = "
        "31)")));
  }
}

TEST_F(AtualizaFornecedor, NothingIsWrittenWhenRefusedOrWhenEitherWriteFails) {
  entra(QStringLiteral("joao"));
  const QString bancarios = colunas(31, kBancarios);
  const int antes = registros(31);
  // Makes one attempt and checks that neither the supplier nor the number of records changed.
  // prepara runs after the record is open and filled, so it can break that very record. The result
  // puts the outcome first, "recusado" or "erro", and then the messages, although those were shown
  // before the exception arrived here.
  auto tenta = [&](const std::function<void()>& prepara, MsgResult resposta) {
    abre(31);
    poe("CODIGO_BANCO_MODALIDADE", 1);
    contaDoFavorecido(1, QStringLiteral("0012"));
    prepara();
    ScriptedDialogs dialogs;
    dialogs.answer(resposta);
    QStringList t;
    try {
      modalidade::B_AtualizaCadFornClick(c);
    } catch (const widgets::SilentAbort&) {
      t << QStringLiteral("recusado");
    } catch (const data::DatabaseError&) {
      t << QStringLiteral("erro");
    }
    EXPECT_EQ(colunas(31, kBancarios), bancarios);
    EXPECT_EQ(registros(31), antes);
    // The record is still being edited, with what was typed.
    EXPECT_TRUE(frame::editor::editing(*registro));
    EXPECT_EQ(f("CODIGO_AGENCIA_FORNECEDOR").asString(), QStringLiteral("0012"));
    return t + textos(dialogs);
  };
  // Answering No is an ordinary return: no exception and no message after the question.
  EXPECT_EQ(tenta([] {}, MsgResult::No), QStringList{kConfirma});
  // The record's save refused by its own checks.
  EXPECT_EQ(
      tenta([&] { registro->beforePost = [](data::DataSet&) { throw widgets::SilentAbort(); }; },
            MsgResult::Yes),
      (QStringList{QStringLiteral("recusado"), kConfirma, kNaoAtualizou}));
  // The record written and the supplier updated, then the unit of work failing.
  EXPECT_EQ(tenta([&] { falhaAposPasso = true; }, MsgResult::Yes),
            (QStringList{QStringLiteral("erro"), kConfirma, kNaoAtualizou}));
  // Must be switched off before the last attempt, which would otherwise fail through this flag and
  // not through the missing supplier.
  falhaAposPasso = false;
  // The supplier's row failing (a title whose supplier is gone): the record goes too.
  EXPECT_EQ(tenta(
                [&] {
                  // Points the context's title at a supplier code that has no row, so the update
                  // finds nothing to change. This must count as a failure and undo the record. The
                  // stored title keeps its supplier, since tenta still finds the bank columns
                  // through it.
                  tituloLinha->edit();
                  tituloLinha->fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(999999);
                  tituloLinha->post();
                },
                MsgResult::Yes),
            (QStringList{QStringLiteral("recusado"), kConfirma, kNaoAtualizou}));
}

class SemDireito : public AtualizaFornecedor {
 public:
  void SetUp() override { entra(QStringLiteral("ana")); }
};

TEST_F(SemDireito, AUserWhoMayNotChangeSuppliersCannotUpdateOne) {
  // Without this the test would prove nothing: if the demo user had the right, the refusals below
  // would not be about permission.
  ASSERT_FALSE(modalidade::PodeAlterarFornecedor(*sessao));
  const QString bancarios = colunas(31, kBancarios);
  abre(31);
  poe("CODIGO_BANCO_MODALIDADE", 1);
  contaDoFavorecido(1, QStringLiteral("0012"));
  ScriptedDialogs dialogs;
  dialogs.answer(MsgResult::Yes);
  EXPECT_TRUE(parou([&] { modalidade::B_AtualizaCadFornClick(c); }));
  // The question comes first and the right is checked only after Yes, so both messages appear, in
  // this order.
  EXPECT_EQ(
      textos(dialogs),
      (QStringList{kConfirma, QStringLiteral("Usuário sem permissão para alterar o cadastro de "
                                             "fornecedores!")}));
  EXPECT_EQ(colunas(31, kBancarios), bancarios);
  // The new record is still open for insertion, so the refusal costs the user nothing that was
  // typed.
  EXPECT_EQ(registro->state(), data::DataSetState::Insert);
  // The statement itself refuses too, and the session's current window is kept.
  sessao->exec(QStringLiteral("SELECT pkg_zorva.set_form('TF_TITULO_PAGAR_DETALHE_MODALIDADE')"));
  // Called directly, without the button's own check of the right. The refusal now comes from the
  // database, as a DatabaseError and not a SilentAbort.
  EXPECT_THROW(modalidade::AtualizaBancoFornecedor(c), data::DatabaseError);
  // The window name set above must survive the failed update, because later statements of the same
  // session would otherwise run under another window's name.
  EXPECT_EQ(sessao->exec(QStringLiteral("SELECT pkg_zorva.get_form()")).text(0, 0),
            QStringLiteral("TF_TITULO_PAGAR_DETALHE_MODALIDADE"));
  EXPECT_EQ(colunas(31, kBancarios), bancarios);
}

}  // namespace
