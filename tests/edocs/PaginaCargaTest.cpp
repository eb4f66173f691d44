// The load and cattle purchase-order entries of the document manager window on the demo
// loads: what each page lists, the ICMS payment guide that locks a purchase order's
// cancellation, and the load page's commands that hand the ticked rows to other
// windows (the term of commitment's document model, the sanitary certificates).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <memory>

#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/windows/U_eDoc.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

using testing_support::TestDatabase;

namespace {

// Drives the document manager window through its public entries and click handlers, with a fake
// HTTP manager and a test database behind it. Entries that open the window run under
// ModalRunner::withNextModal: its second callback inspects the window while it is open, and its
// result tells whether one opened at all. Page commands are tried without a modal loop, on rows
// loaded by abreRomaneio. Loads reach the page through the clausula_in list under key 14, and
// message boxes land in the shared scripted dialogs, so a test clears these before an action whose
// messages it counts.
class PaginaCarga : public ModuloCarregadoTeste {
 protected:
  void SetUp() override {
    ModuloCarregadoTeste::SetUp();
    // A return in the base SetUp ends just that function, so the stop has to be tested again here;
    // janela then stays null.
    if (parou()) return;
    fake.autorizarTudo();
    // The expiry is computed as one year from today. A fixed date would one day come close enough
    // to raise a certificate notice, and the load entry test expects no message at all.
    fake.quando("GET", "/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO",
                fake::Resposta{200, "text/plain; charset=utf-8",
                               QDate::currentDate()
                                   .addYears(1)
                                   .toString(QStringLiteral("dd/MM/yyyy 23:59:59"))
                                   .toStdString()});
    // The fake's port is known at run time and goes into the parameters before the window is
    // built, so the window cannot pick up another port.
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
    janela = std::make_unique<TF_eDoc>();
  }
  // Lets the base class destroy the window ahead of the fixture's members. Resetting an empty
  // pointer does nothing, so this also holds after a SetUp that stopped early.
  void liberaJanelas() override { janela.reset(); }

  // Counts through the session of DataModule_Library, not through db, so the rows are seen as the
  // application's own connection sees them.
  static int naLista(int chave) {
    return DataModule_Library->Database1
        ->exec(QStringLiteral("SELECT count(*) FROM zorva.clausula_in WHERE chave = $1"),
               {data::BoundValue{chave}})
        .value(0, 0)
        .toInt();
  }

  // The rows of a page's query, one text per row of the given columns.
  static QStringList linhas(data::DataSet& q, const QStringList& colunas) {
    QStringList r;
    // Walks the dataset itself, so its cursor is left at the end. Values are taken as display
    // text, which is why the expectations hold forms such as "1.500,00" and "Não".
    for (q.first(); !q.eof(); q.next()) {
      QStringList l;
      for (const QString& c : colunas) l << q.fieldByName(c).displayText();
      r << l.join(QLatin1Char(' '));
    }
    return r;
  }

  QStringList textos() const {
    QStringList t;
    for (const auto& m : dialogs.messages()) t << m.text;
    return t;
  }

  // The load page of the demo loads listed, without showing the window.
  void abreRomaneio(const QList<int>& cargas) {
    // Adds to the list under key 14 without emptying it first.
    for (int c : cargas) InsereClausulaIn(14, double(c));
    // Keeps the page change from firing the tab widget's signals, so the query is opened by the
    // lines below and not by a page-change handler. The blocker lasts until the function returns.
    const QSignalBlocker semTroca(janela->PageControl1);
    janela->PageControl1->setCurrentWidget(janela->TabSheetRomaneio);
    // A query left open by an earlier call would keep its old rows; closing it first makes the
    // second call in the certificates test see the updated situations.
    janela->Q_Romaneio->close();
    janela->Q_Romaneio->open();
  }

  // Members are destroyed in reverse order, so the window goes first, while the fake manager and
  // the scripted dialogs still exist. Keep janela last.
  widgets::ScriptedDialogs dialogs;
  fake::FakeManager fake;
  std::unique_ptr<TF_eDoc> janela;
};

}  // namespace

TEST_F(PaginaCarga, TheLoadEntryListsTheNFeOfTheListedLoadsAndEmptiesTheList) {
  InsereClausulaIn(14, 501);
  QStringList romaneio, abas;
  int carga = 0;
  // Results are copied to locals while the window is open and compared after it closes; if no
  // window opened, the ASSERT below stops the test before empty locals are compared.
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarRomaneio(); },
      [&](QDialog&) {
        romaneio =
            linhas(*janela->Q_Romaneio, {"ID_NOTA_FISCAL", "SEL", "REENTREGA", "QTDE_REENTREGA",
                                         "VALOR_TOTAL", "PESO_BRUTO", "SEQUENCIAL_PEDIDO"});
        // A hidden tab still counts in count(), so visibility is asked per index.
        for (int i = 0; i < janela->PageControl1->count(); ++i)
          if (janela->PageControl1->isTabVisible(i)) abas << janela->PageControl1->tabText(i);
        carga = janela->v_sequencial_romaneio_selecionado;
        EXPECT_TRUE(janela->abaRomaneioVisivel());
        EXPECT_TRUE(janela->Panel4->isVisible());
        EXPECT_TRUE(janela->btnTermoCompromisso->isVisible());
      });
  ASSERT_TRUE(aberta);
  // The page opens on the manager of the loads' company, without a word.
  EXPECT_EQ(textos(), QStringList{}) << textos().join(u'|').toStdString();
  // Ordered by number; the NF-e still in typing ticked; the re-delivered invoice marked
  // and counted for the whole load.
  EXPECT_EQ(romaneio,
            (QStringList{"95001 1 Não 1 1.500,00 420,500 501", "95002 1 Não 1 3.000,00 841,000 502",
                         "95003 0 Sim 1 4.500,00 1.261,500 503"}));
  EXPECT_EQ(abas, QStringList{"Romaneio"});
  EXPECT_EQ(carga, 501);
  // The entry consumes the list; otherwise load 501 would still be listed when the next entry asks
  // for 502.
  EXPECT_EQ(naLista(14), 0);

  // A load without NF-e opens nothing and says nothing.
  InsereClausulaIn(14, 502);
  dialogs.clear();
  EXPECT_FALSE(
      widgets::ModalRunner::withNextModal([&] { janela->gerenciarRomaneio(); }, [](QDialog&) {}));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_EQ(naLista(14), 0);
}

TEST_F(PaginaCarga, ThePurchaseOrderEntryReadsTheGuideThatLocksItsCancellation) {
  const QString ordem =
      db->scalar(QStringLiteral("SELECT id_ordem_compra_gado FROM zorva_pec.acerto"
                                " WHERE id_acerto = 501"));
  ASSERT_FALSE(ordem.isEmpty());
  // The expected ids are built by a separate SQL statement, ordered by document number and then
  // id, and joined by spaces just as the page's rows are joined below.
  const QString notas = db->scalar(QStringLiteral(
      "SELECT string_agg(n.id_nota_fiscal::text, ' ' ORDER BY n.numero_documento,"
      " n.id_nota_fiscal) FROM zorva_pec.acerto_nota_fiscal a JOIN zorva_nfe.nota_fiscal n"
      " ON n.sequencial_nota = a.sequencial_nota_entrada AND n.origem = 'FE'"
      " WHERE a.id_acerto = 501"));
  ASSERT_FALSE(notas.isEmpty());
  // The guide is read for the company of the page's first NF-e.
  const QString empresa = db->scalar(
      QStringLiteral("SELECT codigo_empresa FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
      notas.section(QLatin1Char(' '), 0, 0));

  // A null parametro means that the company has no parameter row, which is a different case from a
  // row holding 0.
  struct Caso {
    const char* nome;
    const char* parametro;  // informar_guia_recolhimento of the company
    bool guia;              // the order has a guide
    bool esperado;
  };
  const Caso casos[] = {{"sem parâmetro", nullptr, true, false},
                        {"parâmetro 0", "0", true, false},
                        {"parâmetro 1 sem guia", "1", false, false},
                        {"parâmetro 1 com guia", "1", true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Both tables are emptied on each turn. Without this, "parâmetro 1 sem guia" would find the
    // guide inserted by the case before it.
    db->exec(
        QStringLiteral("DELETE FROM zorva_pec.parametro_ordem_compra_gado;"
                       "DELETE FROM zorva_pec.ordem_compra_guia_rec_icms"));
    if (c.parametro)
      db->exec(QStringLiteral("INSERT INTO zorva_pec.parametro_ordem_compra_gado VALUES (%1, %2)")
                   .arg(empresa, QLatin1String(c.parametro)));
    if (c.guia)
      db->exec(QStringLiteral("INSERT INTO zorva_pec.ordem_compra_guia_rec_icms"
                              " (id_ordem_compra_gado, numero_guia) VALUES (%1, '0042')")
                   .arg(ordem));
    QStringList ids;
    // Both start at the value that fails: where true is expected guia starts false, so a callback
    // that never assigns them cannot pass.
    bool guia = !c.esperado, colunaId = true;
    const bool aberta = widgets::ModalRunner::withNextModal(
        [&] { janela->gerenciarOrdemCompra(ordem.toInt()); },
        [&](QDialog&) {
          ids = linhas(*janela->Q_OrdemCompra, {"ID_NOTA_FISCAL"});
          guia = janela->V_ExistGuiaRecolhimento;
          // isColumnHidden takes a section index, so the field name is translated first.
          const int secao =
              janela->DBTVOrdemCompra->gridModel()->sectionOf(QStringLiteral("ID_NOTA_FISCAL"));
          colunaId = !janela->DBTVOrdemCompra->isColumnHidden(secao);
          EXPECT_TRUE(janela->abaOrdemCompraVisivel());
        });
    ASSERT_TRUE(aberta);
    EXPECT_EQ(ids.join(QLatin1Char(' ')), notas);
    EXPECT_EQ(guia, c.esperado);
    EXPECT_FALSE(colunaId);
    EXPECT_FALSE(janela->V_ExistGuiaRecolhimento);  // cleared when the window returns
  }

  // An order without settled NF-e.
  dialogs.clear();
  // No settlement points to this order, so no window opens; unlike the load entry, this one says
  // why.
  EXPECT_FALSE(widgets::ModalRunner::withNextModal([&] { janela->gerenciarOrdemCompra(999999); },
                                                   [](QDialog&) {}));
  EXPECT_EQ(textos(),
            QStringList{QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado")});
}

TEST_F(PaginaCarga, TheNFeEntryOfASettlementRefusesItsCancellationWhileTheOrderHasAGuide) {
  // An authorised settlement NF-e of the order of settlement 501.
  const QString nfe = db->scalar(QStringLiteral(
      "SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal WHERE emitente = 0 AND situacao = 'A'"
      " AND tipo_documento = 0"));
  ASSERT_FALSE(nfe.isEmpty());
  const QString empresa = db->scalar(
      QStringLiteral("SELECT codigo_empresa FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ") +
      nfe);
  // Meets both conditions of the lock: parameter 1 for the NF-e's company and a guide for the
  // order. The link row may already exist, hence ON CONFLICT DO NOTHING.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "UPDATE zorva_nfe.nota_fiscal SET origem = 'FE' WHERE id_nota_fiscal = %1;"
          "INSERT INTO zorva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada)"
          " SELECT 501, sequencial_nota FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1"
          " ON CONFLICT DO NOTHING;"
          "DELETE FROM zorva_pec.parametro_ordem_compra_gado;"
          "INSERT INTO zorva_pec.parametro_ordem_compra_gado VALUES (%2, 1);"
          "INSERT INTO zorva_pec.ordem_compra_guia_rec_icms (id_ordem_compra_gado, numero_guia)"
          " SELECT id_ordem_compra_gado, '0042' FROM zorva_pec.acerto WHERE id_acerto = 501")
          .arg(nfe, empresa)));
  bool guia = false;
  QStringList mensagens;
  widgets::ModalRunner::withNextModal([&] { janela->gerenciarNFe(nfe.toInt()); },
                                      [&](QDialog&) {
                                        guia = janela->V_ExistGuiaRecolhimento;
                                        // Drops messages from the opening, so the single one
                                        // counted below comes from the cancel click.
                                        dialogs.clear();
                                        // A Yes is ready for a confirmation question, so the
                                        // refusal cannot be the effect of a declined one.
                                        dialogs.answer(widgets::MsgResult::Yes);
                                        janela->btnCancelaClick();
                                        mensagens = textos();
                                      });
  EXPECT_TRUE(guia);
  ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(mensagens[0].contains(QStringLiteral("Guia(s) de Recolhimento de ICMS")));
  // Read back from the database: the NF-e is still authorised.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT situacao FROM zorva_nfe.nota_fiscal"
                                      " WHERE id_nota_fiscal = ") +
                       nfe),
            QStringLiteral("A"));
}

TEST_F(PaginaCarga, TheSelectionOfTheLoadPageCarriesTheOrderAndItsReaderItems) {
  abreRomaneio({501});
  // Row 95003 opens unticked, so without this it would be missing from the selection.
  janela->b_SelecionarTodosClick();
  const QList<edocs::NFeSelecionada> s = janela->selecionarNFe();
  QStringList lidas;
  for (const auto& n : s)
    lidas << QStringLiteral("%1 %2 %3")
                 .arg(n.id_nota_fiscal)
                 .arg(n.sequencial_pedido.toInt())
                 .arg(n.qtd_itens_leitor);
  // Order 502 was loaded by hand; 501 and 503 shipped items with the reader.
  EXPECT_EQ(lidas, (QStringList{"95001 501 1", "95002 502 0", "95003 503 1"}));
}

TEST_F(PaginaCarga, TheTermOfCommitmentPrintsItsModelForTheLoadsOfTheTickedRows) {
  // A second load with one NF-e in typing.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (610, 1);"
      "INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento,"
      " numero_documento, situacao, emitente) VALUES (96100, 1, 1, 8200, 'D', 0);"
      "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida,"
      " id_nota_fiscal, sequencial_romaneio) VALUES (96110, 1, 8200, 96100, 610)")));
  QList<QPair<double, QList<QPair<QString, QString>>>> impressos;
  // Replaces the printing hook, so the model id and its parameters are recorded and nothing is
  // printed.
  janela->janelasCarga.imprimeDocumentoSemTela = [&](double id,
                                                     const QList<QPair<QString, QString>>& p) {
    impressos.append({id, p});
  };
  abreRomaneio({501, 610});

  // Not set up: the warning, nothing printed.
  janela->btnTermoCompromissoClick();
  EXPECT_EQ(textos(), QStringList{QStringLiteral(
                          "É necessário parametrizar o documento referente ao Termo de "
                          "Compromisso nos Parâmetros Comerciais aba Faturamento. Verifique!")});
  EXPECT_TRUE(impressos.isEmpty());

  db->exec(
      QStringLiteral("UPDATE zorva_ven.parametros SET id_documento_termo_compromisso = 77 WHERE "
                     "codigo_empresa = 1"));
  // Closing the query makes the next click read the new document id instead of a row fetched
  // earlier.
  janela->Q_ParametrosVendas->close();
  dialogs.clear();
  // The ticked rows (the NF-e in typing) of both loads.
  janela->btnTermoCompromissoClick();
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // Three ticked rows give one print. 95001 and 95002 both belong to load 501, which appears once
  // in the value, followed by 610 after a line break.
  ASSERT_EQ(impressos.size(), 1);
  EXPECT_EQ(impressos[0].first, 77);
  EXPECT_EQ(impressos[0].second,
            (QList<QPair<QString, QString>>{
                {QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("501\r\n610")}}));
}

TEST_F(PaginaCarga, CertificatesOpenOncePerSelectedNFeAndOnlyForAuthorisedOnes) {
  QList<double> certificados;
  janela->janelasCarga.certificadoSanitario = [&](const edocs::NFeSelecionada& n) {
    certificados << n.id_nota_fiscal;
  };
  abreRomaneio({501});
  // The NF-e in typing are refused.
  janela->BtnCertificadosClick();
  EXPECT_TRUE(certificados.isEmpty());
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
      QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) 8101,8102 ")));

  db->exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (95001, 95002)"));
  // Loaded again because the open rows still carry the situation from before the update.
  abreRomaneio({501});
  janela->b_SelecionarTodosClick();
  dialogs.clear();
  janela->BtnCertificadosClick();
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // One call per NF-e, in page order, including 95003, which was unticked until the select-all.
  EXPECT_EQ(certificados, (QList<double>{95001, 95002, 95003}));
}
