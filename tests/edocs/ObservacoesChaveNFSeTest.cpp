// The observation written to every selected document in one transaction, and the NFS-e
// key written into the emission manager's own table over its own connection.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/edocs/Impressao.h"
#include "edocs/windows/U_eDocObservacao.h"
#include "edocs/windows/U_eDocSetaChaveNFSe.h"
#include "platform/widgets/Dialogs.h"

namespace {

// Two of the company's NF-e, each with its outgoing note, as the window's selection.
struct CenarioObs : teste::CenarioEdoc {
  // Kept in the order of the inserts: the first entry belongs to outgoing note 7101, the second to
  // 7102.
  QList<edocs::NFeSelecionada> sel;
  // Takes any existing NF-e as a model so that the remaining fields hold real values, then inserts
  // two new ones and overwrites only the id and the status in each copy. The database must already
  // hold at least one NF-e; its company is used for both.
  CenarioObs() {
    const edocs::NFeSelecionada modelo = notas(QStringLiteral("true"), 1).value(0);
    for (int i = 0; i < 2; ++i) {
      edocs::NFeSelecionada n = modelo;
      n.id_nota_fiscal =
          db.scalar(QStringLiteral("INSERT INTO zorva_nfe.nota_fiscal (codigo_empresa,"
                                   " tipo_documento, situacao, emitente) VALUES (%1, 1, 'D', 0)"
                                   " RETURNING id_nota_fiscal")
                        .arg(modelo.codigo_empresa))
              .toDouble();
      n.situacao = QStringLiteral("D");
      sel << n;
    }
    // Both notes start with the text 'antes', the value the tests look for when a write must leave
    // no trace. The ids are formatted with 'f' and 0 decimals because the default format of a
    // double turns 1000000 into 1e+06.
    const int empresa = sel.value(0).codigo_empresa;
    db.exec(QStringLiteral("INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida,"
                           " codigo_empresa, nota_saida, id_nota_fiscal, observacoes_corpo)"
                           " VALUES (7101, %1, 1, %2, 'antes'), (7102, %1, 2, %3, 'antes')")
                .arg(empresa)
                .arg(QString::number(sel.value(0).id_nota_fiscal, 'f', 0),
                     QString::number(sel.value(1).id_nota_fiscal, 'f', 0)));
    janela.selecao = sel;
  }
  // Reads both notes in one string, a null text shown as a dash, so an untouched pair gives
  // antes|antes.
  QString textos() {
    return db.scalar(
        QStringLiteral("SELECT string_agg(coalesce(observacoes_corpo, '-'), '|' ORDER BY 1) FROM"
                       " zorva_mat.nota_saida WHERE sequencial_nota_saida IN (7101, 7102)"));
  }
  QList<double> ids() const { return {sel.value(0).id_nota_fiscal, sel.value(1).id_nota_fiscal}; }
};

TEST(ObservacoesEdoc, TextoGravadoEmTodasAsNotasSelecionadasAposUmaPergunta) {
  REQUIRE_DATABASE();
  CenarioObs c;
  ASSERT_EQ(c.sel.size(), 2);

  // The NF-e is linked to an outgoing note, which is what makes the type ns; the same type must be
  // passed back when writing.
  const edocs::ObservacaoEdoc linha = edocs::lerObservacaoEdoc(c.sessao, c.sel[0].id_nota_fiscal);
  EXPECT_EQ(linha.tipo, QStringLiteral("ns"));
  EXPECT_EQ(linha.texto, QStringLiteral("antes"));

  // The scripted answer is a refusal: the write returns false and neither note changes.
  c.janela.respostas = {false};
  EXPECT_FALSE(edocs::gravarObservacoesEdoc(c.janela, linha.tipo, c.ids(), QStringLiteral("x")));
  EXPECT_EQ(c.textos(), QStringLiteral("antes|antes"));

  // The second write goes through the dialog, with a line break in the text to show that it is
  // stored as typed. It succeeds only if its own question is answered yes.
  TF_eDocObservacao dlg(c.janela, linha);
  dlg.DBMemo1->setPlainText(QStringLiteral("Entregar\nno portão 2"));
  dlg.B_GravaClick();
  EXPECT_EQ(c.textos(), QStringLiteral("Entregar\nno portão 2|Entregar\nno portão 2"));
  // One question for each attempt, not for each note: the refused one is at index 0 and the
  // dialog's at index 1.
  ASSERT_EQ(c.janela.perguntas.size(), 2);
  EXPECT_EQ(c.janela.perguntas[1],
            QStringLiteral("Atenção! Existe mais de uma NFe selecionada. Esta observação será "
                           "aplicada em todas NFe´s selecionadas.\rCofirma a operação?"));
  EXPECT_FALSE(c.sessao.inTransaction());
  EXPECT_TRUE(c.janela.erros.isEmpty());
}

TEST(ObservacoesEdoc, FalhaNaSegundaNotaDesfazTodas) {
  REQUIRE_DATABASE();
  CenarioObs c;
  ASSERT_EQ(c.sel.size(), 2);
  // The constraint lets 7101 take any text but holds 7102 to 'antes'. The existing rows satisfy
  // it, so it can be added, and only the write to the second note fails.
  c.db.exec(
      QStringLiteral("ALTER TABLE zorva_mat.nota_saida ADD CONSTRAINT obs_teste CHECK"
                     " (sequencial_nota_saida <> 7102 OR observacoes_corpo = 'antes')"));
  EXPECT_FALSE(edocs::gravarObservacoesEdoc(c.janela, QStringLiteral("ns"), c.ids(),
                                            QStringLiteral("novo")));
  // Both texts must be the old ones: an update that succeeded for 7101 has to be undone along with
  // the failure on 7102.
  EXPECT_EQ(c.textos(), QStringLiteral("antes|antes"));
  ASSERT_EQ(c.janela.erros.size(), 1);
  EXPECT_TRUE(c.janela.erros[0].startsWith(QStringLiteral("Problemas ao gravar Observações!\r")));
  EXPECT_FALSE(c.sessao.inTransaction());
}

TEST(ObservacoesEdoc, EntradaCTeENotaCanceladaSomenteLeitura) {
  REQUIRE_DATABASE();
  CenarioObs c;
  ASSERT_EQ(c.sel.size(), 2);
  // one document: no question; an incoming note and a CT-e each in their column
  c.db.exec(
      QStringLiteral("INSERT INTO zorva_fis.cte (id_cte, observacoes_gerais) VALUES (55, 'a')"));
  // A list with a single id is written without asking, which the empty list of questions confirms
  // below.
  EXPECT_TRUE(
      edocs::gravarObservacoesEdoc(c.janela, QStringLiteral("ct"), {55}, QStringLiteral("b")));
  EXPECT_EQ(
      c.db.scalar(QStringLiteral("SELECT observacoes_gerais FROM zorva_fis.cte WHERE id_cte = 55")),
      QStringLiteral("b"));
  EXPECT_TRUE(c.janela.perguntas.isEmpty());
  // With no NF-e id and a CT-e id given, the row is read from the CT-e and its type is ct.
  EXPECT_EQ(edocs::lerObservacaoEdoc(c.sessao, 0, 55).tipo, QStringLiteral("ct"));

  c.janela.selecao = {c.sel[0]};
  // Only the window's selection is marked as cancelled; the database row keeps status D. The
  // read-only state therefore has to come from the selection.
  c.janela.selecao[0].situacao = QStringLiteral("C");
  TF_eDocObservacao dlg(c.janela, edocs::lerObservacaoEdoc(c.sessao, c.sel[0].id_nota_fiscal));
  // FormShow is called directly because the dialog is never displayed. It also leaves the cursor
  // after the last character, position 5 for 'antes'.
  dlg.FormShow();
  EXPECT_TRUE(dlg.DBMemo1->isReadOnly());
  EXPECT_EQ(dlg.DBMemo1->textCursor().position(), 5);
}

// A caller that holds a transaction keeps it: a failing write undoes only the
// observations, a good one stays inside the caller's transaction until it ends.
TEST(ObservacoesEdoc, TransacaoDoChamadorSobrevive) {
  REQUIRE_DATABASE();
  CenarioObs c;
  ASSERT_EQ(c.sel.size(), 2);
  // The same constraint as above: the write to 7102 is the one that fails.
  c.db.exec(
      QStringLiteral("ALTER TABLE zorva_mat.nota_saida ADD CONSTRAINT obs_teste CHECK"
                     " (sequencial_nota_saida <> 7102 OR observacoes_corpo = 'antes')"));
  c.db.exec(
      QStringLiteral("INSERT INTO zorva_fis.cte (id_cte, observacoes_gerais) VALUES (56, 'a')"));
  // Two answers, one for each of the two writes below, since both cover two notes.
  c.janela.respostas = {true, true};

  c.sessao.startTransaction();
  // The caller's own pending change, used to tell whether its transaction outlives the failed
  // write.
  c.sessao.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET observacoes_gerais = 'do chamador' WHERE id_cte = 56"));
  EXPECT_FALSE(edocs::gravarObservacoesEdoc(c.janela, QStringLiteral("ns"), c.ids(),
                                            QStringLiteral("novo")));
  ASSERT_EQ(c.janela.erros.size(), 1);
  EXPECT_TRUE(c.janela.erros[0].startsWith(QStringLiteral("Problemas ao gravar Observações!\r")));
  // PostgreSQL refuses further work in a transaction after an error unless it is rolled back to a
  // savepoint, and a commit would then discard everything. The open transaction and the surviving
  // 'do chamador' after the commit show that the failure was confined to the observations.
  ASSERT_TRUE(c.sessao.inTransaction());
  c.sessao.commit();
  EXPECT_EQ(c.textos(), QStringLiteral("antes|antes"));
  EXPECT_EQ(
      c.db.scalar(QStringLiteral("SELECT observacoes_gerais FROM zorva_fis.cte WHERE id_cte = 56")),
      QStringLiteral("do chamador"));

  // Written inside the caller's transaction: its rollback takes the observations too.
  c.db.exec(QStringLiteral("ALTER TABLE zorva_mat.nota_saida DROP CONSTRAINT obs_teste"));
  c.sessao.startTransaction();
  EXPECT_TRUE(edocs::gravarObservacoesEdoc(c.janela, QStringLiteral("ns"), c.ids(),
                                           QStringLiteral("novo")));
  ASSERT_TRUE(c.sessao.inTransaction());
  // Read through the session that holds the transaction, because the new text is not committed
  // yet.
  EXPECT_EQ(c.sessao
                .exec(QStringLiteral("SELECT observacoes_corpo FROM zorva_mat.nota_saida"
                                     " WHERE sequencial_nota_saida = 7102"))
                .text(0, 0),
            QStringLiteral("novo"));
  c.sessao.rollback();
  EXPECT_EQ(c.textos(), QStringLiteral("antes|antes"));
  // Still the single error of the first attempt; the second write added none.
  EXPECT_EQ(c.janela.erros.size(), 1);
}

// The question appears from the second document on, so 0 and 1 give an empty string. Both note
// types, ns and ne, share the NFe wording and ct has its own. The texts are compared in full,
// including the carriage return.
TEST(ObservacoesEdoc, PerguntaPorTipoEQuantidade) {
  const struct {
    const char* tipo;
    int quantidade;
    const char* pergunta;  // "" none
  } casos[] = {
      {"ns", 1, ""},
      {"ct", 0, ""},
      {"ns", 2,
       "Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em todas "
       "NFe´s selecionadas.\rCofirma a operação?"},
      {"ne", 3,
       "Atenção! Existe mais de uma NFe selecionada. Esta observação será aplicada em todas "
       "NFe´s selecionadas.\rCofirma a operação?"},
      {"ct", 2,
       "Atenção! Existe mais de uma CTe selecionada. Esta observação será aplicada em todas "
       "CTe´s selecionadas.\rCofirma a operação?"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.tipo) + " " + std::to_string(k.quantidade));
    EXPECT_EQ(edocs::perguntaObservacoesEdoc(QString::fromLatin1(k.tipo), k.quantidade),
              QString::fromUtf8(k.pergunta));
  }
}

// The manager's NFS-e table in a database of its own.
struct CenarioNFSe {
  testing_support::TestDatabase gerenciador;
  // The table name is quoted because PostgreSQL would otherwise fold it to lower case. RPS 77 is
  // rejected and can take a key; 78 is already sent and must stay as it is.
  CenarioNFSe() {
    gerenciador.exec(QStringLiteral(
        "CREATE TABLE \"TspdNFSe\" (nrps text, nprotocolo text, dtautorizacao date, nnota text,"
        " codverificacao text, situacao text);"
        "INSERT INTO \"TspdNFSe\" VALUES ('77', NULL, NULL, NULL, 'x', 'REJEITADA'),"
        " ('78', NULL, NULL, NULL, 'x', 'ENVIADA');"));
  }
};

TEST(ChaveNFSe, ChaveCurtaRecusadaValidaAplicadaELinhaInexistenteAvisada) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  widgets::ScriptedDialogs mensagens;
  TF_eDocSetaChaveNFSe dlg;
  // The second value ends up as the last part of the stored protocol.
  dlg.destino = {c.gerenciador.conninfo(), QStringLiteral("4205407")};

  struct Caso {
    const char *numero, *chave, *mensagem;
    int resultado;
  };
  // The order matters, since all cases share one dialog and one table: the refusals run first and
  // 77 is changed only by the last case. A null message means that any text except the success
  // message will do.
  const Caso casos[] = {
      {"77", "abc-xyz", "Informe a chave!", 0},
      {"", "ABCD-XYZW", "Informe a chave!", 0},
      {"78", "ABCD-XYZW", nullptr, 0},  // not rejected: nothing to update
      {"77", "abcd-xyzw", "Ok, chave aplicada!", QDialog::Accepted},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.chave);
    // Messages and result are cleared before each click, so that the count of one and the result
    // belong to this case alone.
    mensagens.clear();
    dlg.setResult(0);
    dlg.edNFSe->setText(QString::fromLatin1(k.numero));
    dlg.edChave->setText(QString::fromLatin1(k.chave));
    dlg.B_OKClick();
    ASSERT_EQ(mensagens.messages().size(), 1);
    if (k.mensagem)
      EXPECT_EQ(mensagens.messages()[0].text, QString::fromUtf8(k.mensagem));
    else
      EXPECT_NE(mensagens.messages()[0].text, QStringLiteral("Ok, chave aplicada!"));
    EXPECT_EQ(dlg.result(), k.resultado);
  }
  const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  // The key is stored in upper case and joined with today's date, a zero time, a 1 and the
  // destination's code. The verification code goes from x to empty text rather than null, as a
  // null would make the whole concatenation null, and the status moves from REJEITADA to ENVIADA.
  EXPECT_EQ(
      c.gerenciador.scalar(QStringLiteral(
          "SELECT nprotocolo || '|' || (dtautorizacao = current_date) || '|' || nnota || '|'"
          " || codverificacao || '|' || situacao FROM \"TspdNFSe\" WHERE nrps = '77'")),
      QStringLiteral("ABCD-XYZW_") + hoje + QStringLiteral(" 00:00:00_1_4205407|true|77||ENVIADA"));
  EXPECT_EQ(c.gerenciador.scalar(QStringLiteral(
                "SELECT coalesce(nprotocolo, '-') FROM \"TspdNFSe\" WHERE nrps = '78'")),
            QStringLiteral("-"));
}

// OK's decision without the dialog: what is shown, where the focus goes, whether it
// closes; a destination that is not configured throws and writes nothing.
TEST(ChaveNFSe, DecisaoDoOK) {
  REQUIRE_DATABASE();
  CenarioNFSe c;
  const edocs::DestinoChaveNFSe destino{c.gerenciador.conninfo(), QStringLiteral("4205407")};
  // The date is a parameter here, so the stored protocol can be compared with a fixed text.
  const QDate hoje(2026, 3, 9);
  // The key in the first case is 9 characters long with its blanks, as many as a valid one, but 7
  // once trimmed, so trimming has to come before the check. The last case repeats 77 after it was
  // applied: the row is no longer rejected, so it is not found again.
  const struct {
    const char *numero, *chave, *mensagem;
    bool aviso, focaChave, fecha;
  } casos[] = {
      {"77", " abcd-xy ", "Informe a chave!", true, true, false},
      {"  ", "ABCD-XYZW", "Informe a chave!", true, true, false},
      {"78", "ABCD-XYZW",
       "Nenhuma NFSe rejeitada com o RPS 78 foi encontrada; a chave não foi aplicada.", true, false,
       false},
      {" 77 ", " abcd-xyzw ", "Ok, chave aplicada!", false, false, true},
      {"77", "ABCD-XYZW",
       "Nenhuma NFSe rejeitada com o RPS 77 foi encontrada; a chave não foi aplicada.", true, false,
       false},  // already applied
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.numero) + "/" + k.chave);
    const edocs::DecisaoChaveNFSe d = edocs::aplicarChaveDigitada(
        destino, QString::fromLatin1(k.chave), QString::fromLatin1(k.numero), hoje);
    EXPECT_EQ(d.mensagem.texto, QString::fromUtf8(k.mensagem));
    EXPECT_EQ(d.mensagem.icone,
              k.aviso ? edocs::IconeMensagem::Aviso : edocs::IconeMensagem::Informacao);
    // Focus returns to the key only when the input is refused; a row that was not found leaves it
    // alone, and only success closes the dialog.
    EXPECT_EQ(d.focaChave, k.focaChave);
    EXPECT_EQ(d.fecha, k.fecha);
  }
  // 9 March 2026 is written with the day first and padded to two digits. The repeated attempt on
  // 77 left this protocol in place.
  EXPECT_EQ(
      c.gerenciador.scalar(QStringLiteral("SELECT nprotocolo FROM \"TspdNFSe\" WHERE nrps = '77'")),
      QStringLiteral("ABCD-XYZW_09/03/2026 00:00:00_1_4205407"));

  // The connection string is empty while the key and number pass the input checks, as the third
  // case above shows, so the exception comes from the destination.
  EXPECT_THROW(edocs::aplicarChaveDigitada({QString(), QStringLiteral("4205407")},
                                           QStringLiteral("ABCD-XYZW"), QStringLiteral("78"), hoje),
               std::runtime_error);
  EXPECT_EQ(c.gerenciador.scalar(QStringLiteral(
                "SELECT coalesce(nprotocolo, '-') FROM \"TspdNFSe\" WHERE nrps = '78'")),
            QStringLiteral("-"));
}

}  // namespace
