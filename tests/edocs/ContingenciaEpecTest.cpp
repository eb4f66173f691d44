// The EPEC contingency list against the database: the documents listed, the counters,
// the selection, the regeneration and the hand-over to the resolve run.

#include <QDialog>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "tests/edocs/AmbienteModoTeste.h"
#include "platform/data/Query.h"
#include "edocs/rules/ContingenciaEpec.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDocEpec.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

namespace {

// Fixture that leaves exactly three documents in emission form 4 and keeps their ids in the order
// the list shows them. The tests drive the dialog's handlers directly and check the ticks, the
// counters, the log and the database. Most of them pass a scripted resolve run, so that what the
// dialog hands over can be compared with the ticked rows.
class ListaEpec : public teste::AmbienteModo {
 protected:
  void SetUp() override {
    AmbienteModo::SetUp();
    // A skip in the base SetUp returns only from that method, so this one has to stop by itself
    // before it uses the database.
    if (IsSkipped()) return;
    // Three of the company's own NF-e wait in EPEC: two in processing, one refused; the
    // demo's other EPEC documents leave the contingency.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 1 WHERE forma_emissao = 4")));
    // Ordering by document number and then by id gives the tests a fixed sequence, which they
    // compare directly with the rows of the dialog.
    const QString ids = db->scalar(QStringLiteral(
        "SELECT string_agg(id_nota_fiscal::text, ',' ORDER BY numero_documento, id_nota_fiscal) "
        "FROM (SELECT n.id_nota_fiscal, n.numero_documento FROM zorva_nfe.nota_fiscal n "
        "       JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal "
        "      WHERE n.emitente = 0 AND n.situacao IN ('D', 'P') AND n.numero_documento IS NOT "
        "NULL "
        "      ORDER BY n.numero_documento, n.id_nota_fiscal LIMIT 3) x"));
    for (const QString& id : ids.split(u',')) this->ids << id.toDouble();
    // Splitting an empty result still yields one element, which converts to 0, so the size check
    // also catches a database with no matching documents.
    ASSERT_EQ(this->ids.size(), 3) << ids.toStdString();
    // ids[0] and ids[1] become P and ids[2] becomes R. The recipient name MARCA is a marker:
    // regeneration rewrites the name, so a document that still carries it was not regenerated.
    ASSERT_TRUE(
        db->exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 4, "
                                "situacao = CASE id_nota_fiscal WHEN %3 THEN 'R' ELSE 'P' END, "
                                "nome_dest = 'MARCA' WHERE id_nota_fiscal IN (%1, %2, %3)")
                     .arg(this->ids[0])
                     .arg(this->ids[1])
                     .arg(this->ids[2])));
  }

  // A resolve run that records what it was given and authorises the first document.
  TF_eDocContingenciaEPEC::ExecucaoResolver resolverQueAutorizaOPrimeiro() {
    // Only the first document received is authorised. With two handed over, the counters must
    // therefore tell transmitted from authorised: 2 against 1. The ids are recorded before the
    // empty check, and the lambda uses the fixture's recebidos, so it must not outlive the test.
    return [this](edocs::JanelaEdoc& j, const QList<edocs::NFeSelecionada>& selecao) {
      for (const auto& n : selecao) recebidos << n.id_nota_fiscal;
      if (selecao.isEmpty()) return;
      j.sessao().exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' "
                                     "WHERE id_nota_fiscal = $1"),
                      {{selecao[0].id_nota_fiscal}});
      j.log().exibirLog(QStringLiteral("NFe autorizada"), edocs::CorLog::Verde);
    };
  }

  // Collects the ticked ids in list order by walking the dialog's own dataset, which leaves its
  // cursor at the end.
  QList<double> marcados(TF_eDocContingenciaEPEC& d) {
    QList<double> r;
    for (d.Q_Nota->first(); !d.Q_Nota->eof(); d.Q_Nota->next())
      if (d.Q_Nota->fieldByName(QStringLiteral("sel")).asInteger() == 1)
        r << d.Q_Nota->fieldByName(QStringLiteral("id_nota_fiscal")).asFloat();
    return r;
  }
  // Changes the tick through edit and post on the dataset, without going through the grid. A
  // failed locate returns from this helper only; the calling test goes on with the failure
  // recorded.
  void marcar(TF_eDocContingenciaEPEC& d, double id, int sel) {
    ASSERT_TRUE(d.Q_Nota->locate(QStringLiteral("id_nota_fiscal"), id));
    d.Q_Nota->edit();
    d.Q_Nota->fieldByName(QStringLiteral("sel")).setAsInteger(sel);
    d.Q_Nota->post();
  }
  // Reads the ids stored under one key of clausula_in through Database1. They come back sorted by
  // numero, so a comparison checks which ids were stored, not the order of insertion.
  QList<double> chave(int k) {
    QList<double> r;
    const data::Result res = DataModule_Library->Database1->exec(
        QStringLiteral("SELECT numero FROM zorva.clausula_in WHERE chave = $1 ORDER BY numero"),
        {{k}});
    for (int i = 0; i < res.rowCount(); ++i) r << res.value(i, 0).toDouble();
    return r;
  }
  QString nomeDest(double id) {
    return db->scalar(
        QStringLiteral("SELECT nome_dest FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1")
            .arg(id));
  }
  // Joins the three labels into one string: transmitted out of listed, authorised, and not
  // authorised. For example, "2 / 3 | 1 | 2" means two of three handed over, one authorised and
  // two still open.
  QString contadores(TF_eDocContingenciaEPEC& d) {
    return d.lblTransmQTD->text() + QStringLiteral(" | ") + d.lblAutorizadosQTD->text() +
           QStringLiteral(" | ") + d.lblErrosQTD->text();
  }

  // In list order; ids[2] is the refused document, the other two are in processing.
  QList<double> ids;
  QList<double> recebidos;
};

TEST_F(ListaEpec, ListCountersAndSelection) {
  TF_eDocContingenciaEPEC d(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
  EXPECT_EQ(d.B_Grava->text(), QStringLiteral("&Transmitir"));
  d.b_localizaClick();
  ASSERT_EQ(d.Q_Nota->recordCount(), 3);
  // Before any run all three rows count in the last figure, so it covers documents in processing
  // as well as refused ones.
  EXPECT_EQ(contadores(d), QStringLiteral("0 / 3 | 0 | 3"));
  EXPECT_EQ(d.cxGridNFe->model()->rowCount(), 3);
  // Rows in processing or refused come ticked.
  EXPECT_EQ(marcados(d), ids);

  // The argument selects the action: 0 clears all the ticks, 1 sets them all and 2 inverts each
  // one.
  d.marcarDocumentosEPEC(0);
  EXPECT_TRUE(marcados(d).isEmpty());
  d.marcarDocumentosEPEC(1);
  EXPECT_EQ(marcados(d), ids);
  // A click on the selection cell unticks its row.
  QAbstractItemModel* modelo = d.cxGridNFe->model();
  QStyleOptionViewItem opcao;
  // The event goes straight to the delegate, so the cell needs a rectangle that contains the
  // click: (10, 10) lies inside 30 x 20. The index (1, 0) is the selection cell of ids[1].
  opcao.rect = QRect(0, 0, 30, 20);
  QMouseEvent clique(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  ASSERT_TRUE(d.cxGridNFe->itemDelegateForColumn(0)->editorEvent(&clique, modelo, opcao,
                                                                 modelo->index(1, 0)));
  // Two ticked, one not: inverting leaves only the third.
  d.marcarDocumentosEPEC(2);
  // The ticks go from 1, 1, 1 to 1, 0, 1 with the click, and the inversion gives 0, 1, 0, so only
  // ids[1] is left.
  EXPECT_EQ(marcados(d), QList<double>{ids[1]});
  // The ticks stay in the list: nothing is written.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_nfe.nota_fiscal "
                                      "WHERE forma_emissao = 4 AND situacao IN ('P', 'R')")),
            QStringLiteral("3"));
}

TEST_F(ListaEpec, TransmitHandsTheTickedRowsToTheResolveRun) {
  TF_eDocContingenciaEPEC d(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  d.b_localizaClick();
  // The refused row comes ticked, so it is unticked to show that transmission follows the ticks
  // and not the whole list.
  marcar(d, ids[2], 0);
  d.B_GravaClick();

  EXPECT_EQ(recebidos, (QList<double>{ids[0], ids[1]}));
  // The ticked ids must be stored under both keys, 1 and 2, and the unticked one under neither.
  EXPECT_EQ(chave(1), (QList<double>{ids[0], ids[1]}));
  EXPECT_EQ(chave(2), (QList<double>{ids[0], ids[1]}));
  // Transmitting regenerates nothing.
  for (double id : ids) EXPECT_EQ(nomeDest(id), QStringLiteral("MARCA"));
  // The authorised document stays listed and counts as authorised.
  EXPECT_EQ(d.Q_Nota->recordCount(), 3);
  // The last figure counts ids[1], handed over but not authorised, and ids[2], which was never
  // sent.
  EXPECT_EQ(contadores(d), QStringLiteral("2 / 3 | 1 | 2"));
  EXPECT_TRUE(d.Q_Nota->locate(QStringLiteral("id_nota_fiscal"), ids[0]));
  EXPECT_EQ(d.Q_Nota->fieldByName(QStringLiteral("situacao")).asString(), QStringLiteral("A"));

  // Its own log: the waiting line in red and bold, the run's lines, the end.
  EXPECT_EQ(
      d.RichProgresso->toPlainText(),
      QStringLiteral("Aguarde o processamento em vermelho\nNFe autorizada\nProcesso Concluído"));
  // The first fragment of the first block carries the format of the waiting line.
  const QTextCharFormat primeira =
      d.RichProgresso->document()->firstBlock().begin().fragment().charFormat();
  EXPECT_EQ(primeira.foreground().color(), QColor(0xFF, 0, 0));
  EXPECT_EQ(primeira.fontWeight(), QFont::Bold);
  // The manager window's log got the run's lines too.
  ASSERT_FALSE(janela->linhas.isEmpty());
  // The run's line is the last one in the manager window, so the closing "Processo Concluído" goes
  // only to the dialog's own log.
  EXPECT_EQ(janela->linhas.last().texto, QStringLiteral("NFe autorizada"));
  EXPECT_TRUE(d.B_Grava->isEnabled());
  EXPECT_TRUE(d.b_Resolver->isEnabled());
  // The sending flag must be down and both buttons usable again, or a second transmission could
  // not be started from the same dialog.
  EXPECT_FALSE(d.vEnviandoSefaz);

  // A new opening forgets the handled documents: the authorised one is gone.
  TF_eDocContingenciaEPEC outra(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  // The authorised document stayed in the first dialog because that instance had handled it. A new
  // instance lists only what is still not authorised, so 3 becomes 2.
  outra.b_localizaClick();
  EXPECT_EQ(outra.Q_Nota->recordCount(), 2);
  EXPECT_EQ(contadores(outra), QStringLiteral("0 / 2 | 0 | 2"));
}

TEST_F(ListaEpec, ARunAgainstTheManagerAuthorisesTheTickedDocuments) {
  std::vector<std::string> chaves;
  for (double id : ids)
    chaves.push_back(db->scalar(QStringLiteral("SELECT chave_acesso FROM zorva_nfe.nota_fiscal "
                                               "WHERE id_nota_fiscal = %1")
                                    .arg(id))
                         .toStdString());
  // The scripted manager answers a status query only when the URL contains one of the three access
  // keys, and then reports that key as authorised. Any other request gets a 404. The keys are
  // captured by value, so the handler does not depend on the local vector.
  fake.responder([chaves](const fake::Requisicao& q) {
    if (q.alvo.rfind("/ManagerAPIWeb/nfe/consulta?", 0) == 0)
      for (const std::string& k : chaves)
        if (q.alvo.find(k) != std::string::npos)
          return fake::Resposta{200, "text/plain; charset=utf-8",
                                fake::respostas::autorizada(k) + "\r\n"};
    return fake::Resposta{404, "text/plain", "not scripted"};
  });
  // No resolve run is passed, so the dialog uses its default one, which talks to the scripted
  // manager.
  TF_eDocContingenciaEPEC d(*janela, nullptr);
  d.b_localizaClick();
  marcar(d, ids[2], 0);
  d.B_GravaClick();
  // The situations are joined in list order: AAR means that the two ticked documents were
  // authorised and the unticked one kept its refusal, although the manager would have authorised
  // it too.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT string_agg(situacao, '' ORDER BY numero_documento, "
                                      "id_nota_fiscal) FROM zorva_nfe.nota_fiscal "
                                      "WHERE id_nota_fiscal IN (%1, %2, %3)")
                           .arg(ids[0])
                           .arg(ids[1])
                           .arg(ids[2])),
            QStringLiteral("AAR"));
  EXPECT_EQ(janela->consultasStatus, 1);
  // Both documents sent were authorised, which leaves only the refused one in the last figure.
  EXPECT_EQ(contadores(d), QStringLiteral("2 / 3 | 2 | 1"));
  const QString log = d.RichProgresso->toPlainText();
  // The lines between the opening and the closing come from the run itself, so the log is checked
  // at both ends and for the authorisation text, not as a whole.
  EXPECT_TRUE(log.startsWith(QStringLiteral("Aguarde o processamento em vermelho\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("Autorizado o uso da NF-e"))) << log.toStdString();
  EXPECT_TRUE(log.endsWith(QStringLiteral("Processo Concluído")));
}

TEST_F(ListaEpec, ResolveRegeneratesOnlyTheTickedRows) {
  TF_eDocContingenciaEPEC d(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  d.b_localizaClick();
  marcar(d, ids[2], 0);
  // Unlike B_GravaClick, this handler generates the ticked documents again before handing them to
  // the run.
  d.b_ResolverClick();
  EXPECT_EQ(recebidos, (QList<double>{ids[0], ids[1]}));
  EXPECT_NE(nomeDest(ids[0]), QStringLiteral("MARCA"));
  EXPECT_NE(nomeDest(ids[1]), QStringLiteral("MARCA"));
  EXPECT_EQ(nomeDest(ids[2]), QStringLiteral("MARCA"));
  // Regeneration must leave the document with items, not just a rewritten header.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_nfe.item_nota i "
                                      "WHERE i.id_nota_fiscal = %1")
                           .arg(ids[1]))
                    .toInt() > 0,
            true);
  // Regeneration uses the replication mode on this session, and it must read 0 again afterwards.
  // The second argument makes current_setting return NULL instead of raising an error when the
  // setting was never defined.
  EXPECT_EQ(DataModule_Library->Database1
                ->exec(QStringLiteral("SELECT current_setting('zorva.replication_mode', true)"))
                .text(0, 0),
            QStringLiteral("0"));
}

TEST_F(ListaEpec, ARegenerationErrorStopsTheRunBeforeAnyResolution) {
  TF_eDocContingenciaEPEC d(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  d.b_localizaClick();
  // The refused document cannot be generated again.
  d.marcarDocumentosEPEC(0);
  // Only the refused document is ticked, so the regeneration error cannot be mixed with a document
  // that succeeds.
  marcar(d, ids[2], 1);
  EXPECT_THROW(d.b_ResolverClick(), data::DatabaseError);
  // An empty list shows that regeneration comes before the hand-over: its error leaves the handler
  // before the resolve run is called.
  EXPECT_TRUE(recebidos.isEmpty());
  // The exception leaves the handler, yet the buttons, the sending flag and the replication mode
  // must be restored on that path as well.
  EXPECT_TRUE(d.B_Grava->isEnabled());
  EXPECT_TRUE(d.b_Resolver->isEnabled());
  EXPECT_FALSE(d.vEnviandoSefaz);
  EXPECT_EQ(DataModule_Library->Database1
                ->exec(QStringLiteral("SELECT current_setting('zorva.replication_mode', true)"))
                .text(0, 0),
            QStringLiteral("0"));
}

// The replication mode's switch-off is part of the regeneration: when the database
// refuses it, the regeneration fails with the database's error, keeps nothing and
// hands nothing to the resolve run.
TEST_F(ListaEpec, AFailingSwitchOffOfTheReplicationModeFailsTheRegeneration) {
  // Replaces the switch-off function with one that raises, so the failure comes only after the
  // regeneration has begun.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "CREATE OR REPLACE FUNCTION pkg_rpl.disable_replication_mode() RETURNS void "
      "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'modo de replicação preso'; END $$")));
  data::Session& s = janela->sessao();
  // Caught by hand because both the kind and the message are checked; EXPECT_THROW would check
  // only the type.
  try {
    edocs::regenerarNFeEPEC(s, ids[0]);
    // Without this line a call that throws nothing would skip the catch block and pass unnoticed.
    ADD_FAILURE() << "the regeneration looked like a success";
  } catch (const data::DatabaseError& e) {
    EXPECT_EQ(e.kind(), data::ErrorKind::Raised);
    EXPECT_EQ(e.message(), QStringLiteral("modo de replicação preso"));
  }
  // The marker is back and no transaction is open, so the rewritten document was rolled back and
  // the session can be used again.
  EXPECT_EQ(nomeDest(ids[0]), QStringLiteral("MARCA"));
  EXPECT_FALSE(s.inTransaction());

  TF_eDocContingenciaEPEC d(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  d.b_localizaClick();
  // The same failure through the dialog: the handler lets the error out, the run receives nothing
  // and the button is enabled again.
  EXPECT_THROW(d.b_ResolverClick(), data::DatabaseError);
  EXPECT_TRUE(recebidos.isEmpty());
  EXPECT_EQ(nomeDest(ids[0]), QStringLiteral("MARCA"));
  EXPECT_TRUE(d.b_Resolver->isEnabled());
}

TEST_F(ListaEpec, OpenedFromTheAlertStripInTheNormalMode) {
  edocs::PainelModoEmissao painel(*janela, nullptr);
  edocs::ParametrosModoEmissao p;
  p.codigo_empresa = 1;
  painel.setParametros(p);
  painel.carregarModosEmissaoNFe();
  // Starts at -1 so that a callback that never read the list cannot be taken for an empty list.
  int linhas = -1;
  // The first function opens the dialog modally and the second one acts on it while it is open.
  // Closing it through B_SairClick lets btnContingenciaClick return.
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { painel.btnContingenciaClick(); },
      [&](QDialog& dlg) {
        auto* lista = qobject_cast<TF_eDocContingenciaEPEC*>(&dlg);
        ASSERT_NE(lista, nullptr);
        // The test does not call b_localizaClick here, so the three rows show that opening from
        // the panel already loads the list.
        linhas = lista->Q_Nota->recordCount();
        lista->B_SairClick();
      });
  EXPECT_TRUE(abriu);
  EXPECT_EQ(linhas, 3);

  // With nothing waiting, an empty list and 0 of 0.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET forma_emissao = 1")));
  TF_eDocContingenciaEPEC vazia(*janela, nullptr, resolverQueAutorizaOPrimeiro());
  vazia.b_localizaClick();
  // The list must open without an error when the query returns no rows, with every counter at
  // zero.
  EXPECT_TRUE(vazia.Q_Nota->isEmpty());
  EXPECT_EQ(contadores(vazia), QStringLiteral("0 / 0 | 0 | 0"));
}

}  // namespace
