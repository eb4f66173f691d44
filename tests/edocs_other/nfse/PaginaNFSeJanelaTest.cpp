// The document manager opened on the demo's service invoices as another module opens it,
// with the module loaded on a test database and the company's manager pointing at the fake
// manager: only the NFS-e page shows, its status asks nothing of the manager, the ticked
// invoice in typing is sent (the key dialog on its number) and authorised, and its e-mail
// sent again after the question; the checks' refusals are shown before anything runs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocSetaChaveNFSe.h"
#include "edocs_other/hooks/PaginaNFSeEdoc.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "tests/support/FakeManager.h"
#include "tests/support/ModuloCarregado.h"

namespace {

class PaginaNFSe : public ModuloCarregadoTeste {
 protected:
  void SetUp() override {
    ModuloCarregadoTeste::SetUp();
    if (parou()) return;
    nfse::InstalaPaginaNFSe();
    fake.simularManager();
    ASSERT_TRUE(db->exec(
        QStringLiteral("UPDATE zorva_nfe.parametros SET edoc_porta = %1").arg(fake.porta())));
    data::Session& s = *DataModule_Library->Database1;
    s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 5"));
    for (int id : {96001, 96002, 96003})
      s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (5, $1)"),
             {data::BoundValue{id}});
  }
  void liberaJanelas() override { janela.reset(); }

  static void marca(TF_eDoc& w, const QList<int>& ids) {
    data::Query* q = w.Q_NFSe;
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL"))
          .setAsInteger(
              ids.contains(int(q->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asInteger())));
      q->post();
    }
  }
  QString situacoes() {
    return db->scalar(
        QStringLiteral("SELECT string_agg(id_nota_fiscal || situacao, ',' ORDER BY id_nota_fiscal)"
                       " FROM zorva_nfe.nota_fiscal"
                       " WHERE id_nota_fiscal BETWEEN 96001 AND 96003"));
  }

  // The requests whose path holds `parte`.
  int pedidos(const char* parte) const {
    int n = 0;
    for (const auto& r : fake.requisicoes())
      if (r.alvo.find(parte) != std::string::npos) ++n;
    return n;
  }

  widgets::ScriptedDialogs dialogs;
  fake::FakeManager fake;
  std::unique_ptr<TF_eDoc> janela;
};

}  // namespace

TEST_F(PaginaNFSe, EnviaEReenviaEmail) {
  ASSERT_EQ(situacoes(), QStringLiteral("96001D,96002D,96003A"));
  janela = std::make_unique<TF_eDoc>();
  QString depoisEnvio, numeroNoDialogo, log;
  bool soNFSe = false, chave = false;
  int linhas = 0, pedidosAntesDoEnvio = -1;
  dialogs.answer(widgets::MsgResult::Yes);  // "Deseja reenviar o email da NFS-e?"
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarNFSe(5); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        soNFSe = w.PageControl1->currentWidget() == w.TabSheetNFSe &&
                 !w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.TabSheetNFe));
        linhas = w.Q_NFSe->recordCount();
        // The page's status asks nothing of the manager.
        pedidosAntesDoEnvio = 0;
        for (const auto& r : fake.requisicoes())
          if (r.alvo.find("/status") != std::string::npos) ++pedidosAntesDoEnvio;
        marca(w, {96001});
        chave = widgets::ModalRunner::withNextModal([&] { w.btnEnvia->click(); },
                                                    [&](QDialog& d) {
                                                      auto* k =
                                                          qobject_cast<TF_eDocSetaChaveNFSe*>(&d);
                                                      ASSERT_NE(k, nullptr);
                                                      numeroNoDialogo = k->edNFSe->text();
                                                      d.reject();
                                                    });
        depoisEnvio = situacoes();
        marca(w, {96001});
        w.btnReenvia->click();
        log = w.RichProgresso->toPlainText();
      });
  ASSERT_TRUE(aberta);
  EXPECT_TRUE(soNFSe);
  EXPECT_EQ(linhas, 3);
  EXPECT_TRUE(chave);
  EXPECT_EQ(numeroNoDialogo, QStringLiteral("301"));
  EXPECT_EQ(depoisEnvio, QStringLiteral("96001A,96002D,96003A")) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral(
      "E-mail enviado para contasapagar@cliente-servicos.com.br! Nota: 301 ! Destinatário :")))
      << log.toStdString();
  QStringList textos;
  for (const auto& m : dialogs.messages()) textos << m.text;
  EXPECT_EQ(textos, QStringList{QStringLiteral("Deseja reenviar o email da NFS-e?")});
}

// The page shows its own buttons only (no load or purchase-order buttons), and its
// "Imprime" has the manager print the ticked authorised invoice.
TEST_F(PaginaNFSe, SoOsBotoesDaPaginaEImprime) {
  janela = std::make_unique<TF_eDoc>();
  QStringList visiveis, observacoes;
  fake.limpar();
  const bool aberta =
      widgets::ModalRunner::withNextModal([&] { janela->gerenciarNFSe(5); },
                                          [&](QDialog&) {
                                            TF_eDoc& w = *janela;
                                            for (QPushButton* b : w.findChildren<QPushButton*>()) {
                                              if (!b->isVisibleTo(&w) || b->objectName().isEmpty())
                                                continue;
                                              visiveis << b->objectName();
                                              if (b->text() == QStringLiteral("Observações"))
                                                observacoes << b->objectName();
                                            }
                                            marca(w, {96003});
                                            w.btnImprime->click();
                                          });
  ASSERT_TRUE(aberta);
  EXPECT_TRUE(observacoes.isEmpty()) << observacoes.join(u' ').toStdString();
  for (const char* nome : {"btnEnvia", "btnResolve", "btnCancela", "btnImprime", "btnPreview",
                           "btnReenvia", "btnDocumentos"})
    EXPECT_TRUE(visiveis.contains(QLatin1String(nome))) << nome;
  for (const char* nome : {"btnExportaRomaneioExcel", "btnDesfazer", "btnObservacoesRomaneio",
                           "btnObservacoesCompraGado", "btnComprovante", "btnTermoCompromisso",
                           "BtnCertificados", "btnEncerra"})
    EXPECT_FALSE(visiveis.contains(QLatin1String(nome))) << nome;
  std::vector<std::string> imprime;
  for (const auto& r : fake.requisicoes())
    if (r.alvo.rfind("/ManagerAPIWeb/nfse/imprime", 0) == 0) imprime.push_back(r.alvo);
  ASSERT_EQ(imprime.size(), 1u);
  EXPECT_NE(imprime[0].find("NumRPS=303&SerieRPS=1"), std::string::npos) << imprime[0];
  EXPECT_NE(imprime[0].find("&ModoImpressao=Impressora&quantidade=1&Url=0"), std::string::npos)
      << imprime[0];
  QStringList textos;
  for (const auto& m : dialogs.messages()) textos << m.text;
  EXPECT_EQ(textos, QStringList{QStringLiteral("Documentos impressos na impressora padrão!")});
}

// The status display: shown at the opening without a request, then not again until its
// cool-down ends, when the next send shows it before it sends; after the send, the
// bank-slip step of the receivables on the invoices the run processed, and those ticked
// again. The refusals of the checks are warnings shown before anything runs: a clerk who
// may only view invoices, an empty selection, a resolve of an invoice in typing, the
// e-mail of an invoice not authorised (no question is asked).
TEST_F(PaginaNFSe, StatusERecusas) {
  janela = std::make_unique<TF_eDoc>();
  QStringList aoAbrir, depoisDeRepetir, aoEnviar;
  bool bloqueadoAoAbrir = false, bloqueadoAoEnviar = false;
  int enviosRecusados = -1;
  QString situacoesRecusadas, depoisEnvio, logEnvio, linhaDepois;
  const QString negar = QStringLiteral(
      "INSERT INTO zorva.usuario_form_direito (usuario, form, no_insert, no_update, no_delete)"
      " VALUES (zorva.usuario(), 'TF_NOTASENTRADA', 0, 1, 1)");
  const bool aberta = widgets::ModalRunner::withNextModal(
      [&] { janela->gerenciarNFSe(5); },
      [&](QDialog&) {
        TF_eDoc& w = *janela;
        auto* ambiente = w.findChild<QLabel*>(QStringLiteral("lblAmbiente"));
        auto* sefaz = w.findChild<QLabel*>(QStringLiteral("lblSefaz"));
        auto* scan = w.findChild<QLabel*>(QStringLiteral("lblScan"));
        ASSERT_TRUE(ambiente && sefaz && scan);
        auto textos = [&] { return QStringList{ambiente->text(), sefaz->text(), scan->text()}; };
        aoAbrir = textos();
        bloqueadoAoAbrir = !w.PainelModo->statusHabilitado();
        ambiente->setText(QStringLiteral("x"));
        w.PainelModo->btnAtualizaStatusClick();
        depoisDeRepetir = textos();

        ASSERT_TRUE(db->exec(negar));
        marca(w, {96001});
        const int antes = int(fake.requisicoes().size());
        w.btnEnvia->click();
        enviosRecusados = int(fake.requisicoes().size()) - antes;
        situacoesRecusadas = situacoes();
        ASSERT_TRUE(db->exec(QStringLiteral(
            "DELETE FROM zorva.usuario_form_direito WHERE form = 'TF_NOTASENTRADA'")));
        marca(w, {});
        w.btnEnvia->click();
        marca(w, {96001});
        w.btnResolve->click();
        w.btnReenvia->click();

        // The cool-down ends: the send shows the status again, then sends.
        w.PainelModo->TimerAtualizaStatusTimer();
        widgets::ModalRunner::withNextModal([&] { w.btnEnvia->click(); },
                                            [&](QDialog& d) {
                                              aoEnviar = textos();
                                              bloqueadoAoEnviar = !w.PainelModo->statusHabilitado();
                                              d.reject();
                                            });
        depoisEnvio = situacoes();
        logEnvio = w.RichProgresso->toPlainText();
        data::Query* q = w.Q_NFSe;
        if (q->locate(QStringLiteral("ID_NOTA_FISCAL"), 96001))
          linhaDepois = q->fieldByName(QStringLiteral("SITUACAO")).asString() +
                        q->fieldByName(QStringLiteral("SEL")).asString();
      });
  ASSERT_TRUE(aberta);
  EXPECT_EQ(aoAbrir, (QStringList{"Produção", "-", "-"}));
  EXPECT_TRUE(bloqueadoAoAbrir);
  EXPECT_EQ(depoisDeRepetir, (QStringList{"x", "-", "-"}));
  EXPECT_EQ(aoEnviar, (QStringList{"Produção", "-", "-"}));
  EXPECT_TRUE(bloqueadoAoEnviar);
  EXPECT_EQ(pedidos("/status"), 0);
  EXPECT_EQ(enviosRecusados, 0);
  EXPECT_EQ(situacoesRecusadas, QStringLiteral("96001D,96002D,96003A"));
  EXPECT_EQ(depoisEnvio, QStringLiteral("96001A,96002D,96003A"));
  // The page's rows read again (authorised) and 96001 ticked, which the query alone does not.
  EXPECT_EQ(linhaDepois, QStringLiteral("A1"));
  // The run's lines, its empty line, then the bank-slip step on the invoice it processed.
  EXPECT_EQ(logEnvio, QStringLiteral("Montando lote de envio NFSe...\n"
                                     "NFSe 301 adicionada ao lote.\n"
                                     "Enviando Lote...aguardando retorno...\n"
                                     "NFS-e: 301 : NFS-e autorizada pela prefeitura\n"
                                     "\n"
                                     "Boletos de 1 NF-e: integração não disponível, nada foi "
                                     "enviado."));
  QStringList textos;
  for (const auto& m : dialogs.messages()) {
    EXPECT_EQ(m.icon, widgets::MsgIcon::Warning) << m.text.toStdString();
    textos << m.text;
  }
  EXPECT_EQ(textos,
            (QStringList{edocs::recusaSomenteConsulta(),
                         QStringLiteral("Atenção! Selecione uma nota para prosseguir! "),
                         QStringLiteral("Atenção! Somente é permitido resolver NFe em "
                                        "Processamento!\rUtilize o botão enviar caso tenha NFe "
                                        "em Digitação."),
                         QStringLiteral("Para a(s) NFSe(s) 301 selecionada(s) não é permitido "
                                        "envio de email! Somente é permitido enviar e-mail de "
                                        "NFSes Autorizadas ou Canceladas! ")}));
}
