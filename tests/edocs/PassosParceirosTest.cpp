// The partner steps: which loads each trip-monitoring step acts on, the log of a walk in
// which one load fails, and the billing-date control of the load page.

#include <gtest/gtest.h>

#include <stdexcept>

#include "edocs/rules/DataFaturamento.h"
#include "edocs/rules/PassosExternos.h"

namespace {

using edocs::RomaneioMonitoramento;

// Lines and colours are kept in two parallel lists, so entry i of cores is the colour of entry i
// of linhas. The checks by index further down, such as cores[2], rely on that pairing.
struct Log : edocs::LogProgresso {
  QStringList linhas;
  QList<edocs::CorLog> cores;
  void exibirLog(const QString& t, edocs::CorLog c) override {
    linhas << t;
    cores << c;
  }
  void limparLog() override { linhas.clear(), cores.clear(); }
};

// Hands back the lists exactly as a test filled them, without filtering. Whatever is left out of
// the service calls was therefore left out by PassosExternos.
struct Fonte : edocs::FonteRomaneios {
  QList<RomaneioMonitoramento> envio, viagem;
  QList<qlonglong> safeTrace;
  QList<RomaneioMonitoramento> romaneiosEnvioXmlMonitoramento() override { return envio; }
  QList<RomaneioMonitoramento> romaneiosMonitoramentoViagem() override { return viagem; }
  QList<qlonglong> romaneiosSafeTrace() override { return safeTrace; }
  // This 7 comes back as the last number of each recorded call, as in "enviarViagem 13 7".
  int codigoEmpresa() override { return 7; }
};

// Answers OK except for load 13, which throws.
struct Servico : edocs::ServicoParceirosRegistro {
  edocs::RetornoParceiro enviarViagem(qlonglong r, int e) override {
    // The base call comes first, so the attempt for load 13 is already in chamadas when the
    // exception leaves this method.
    ServicoParceirosRegistro::enviarViagem(r, e);
    if (r == 13) throw std::runtime_error("tempo esgotado");
    // The text returned here must reach the log: load 14 gives "viagem 14", expected right after
    // the success line.
    return {1, QStringLiteral("viagem %1").arg(r)};
  }
  void integrarSafeTrace(qlonglong r, int e) override {
    ServicoParceirosRegistro::integrarSafeTrace(r, e);
    if (r == 13) throw std::runtime_error("recusado");
  }
};

// The defaults describe a load that uses monitoring and has neither pending nor approved notes, so
// a table row spells out just the values it varies.
RomaneioMonitoramento romaneio(qlonglong seq, const char* status, int pendentes = 0,
                               int aprovadas = 0, int utiliza = 1) {
  RomaneioMonitoramento r;
  r.sequencial_romaneio = seq;
  r.status_monitoramento = QString::fromLatin1(status);
  r.possui_nota_pendentes = pendentes;
  r.possui_nota_aprovadas = aprovadas;
  r.utiliza_monitoramento = utiliza;
  r.protocolo_envio_moni = QStringLiteral("PR%1").arg(seq);
  return r;
}

}  // namespace

TEST(PassosParceiros, ChoosesTheLoadsOfEachStep) {
  struct Caso {
    RomaneioMonitoramento r;
    bool envia, cancela, inicia;
  };
  // Rows are meant to be read in pairs. Load 1 ("P") is sent and started, and one pending note in
  // load 2 turns both off. Load 8 ("0") may be started but not sent, so the two steps don't share
  // one condition.
  const Caso casos[] = {
      {romaneio(1, "P"), true, false, true},
      {romaneio(2, "P", 1), false, false, false},     // a pending note blocks everything
      {romaneio(3, "M", 0, 0), false, true, false},   // monitored, no approved note
      {romaneio(4, "M", 0, 2), false, false, false},  // monitored, approved notes remain
      {romaneio(5, "A", 0, 0), false, true, false},
      {romaneio(6, "A", 1, 0), false, false, false},
      {romaneio(7, "A", 0, 1), false, false, false},
      {romaneio(8, "0"), false, false, true},
      {romaneio(9, "P", 0, 0, 0), false, false, false},  // monitoring not used
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.r.sequencial_romaneio);
    EXPECT_EQ(edocs::deveEnviarViagem(c.r), c.envia);
    EXPECT_EQ(edocs::deveCancelarViagem(c.r), c.cancela);
    EXPECT_EQ(edocs::deveIniciarMonitoramentoViagem(c.r), c.inicia);
  }
}

TEST(PassosParceiros, OneFailingLoadIsLoggedAndTheNextFollows) {
  Log log;
  Fonte fonte;
  Servico servico;
  // The failing load comes first, to show that the loop goes on after an exception. Load 2 has a
  // pending note and must be passed over without a call or a log line.
  fonte.envio = {romaneio(13, "P"), romaneio(2, "P", 1), romaneio(14, "P")};
  fonte.safeTrace = {13, 14};
  // The steps get the log, the source and the service from outside, so these are declared earlier
  // and outlive passos.
  edocs::PassosExternos passos(log, &fonte, &servico);

  passos.enviarViagemMonitoramento();
  passos.enviarRastreabilidadeSafeTrace();

  // Load 13 appears in both steps although it failed, and load 2 in neither.
  EXPECT_EQ(servico.chamadas, (QStringList{"enviarViagem 13 7", "enviarViagem 14 7",
                                           "integrarSafeTrace 13 7", "integrarSafeTrace 14 7"}));
  EXPECT_EQ(
      log.linhas,
      (QStringList{" ", "Iniciando o envio do XML da Viagem... Romaneio: 13",
                   "Falha ao enviar o XML da Viagem Monitoramento do Romaneio: 13. Erro: tempo "
                   "esgotado",
                   " ", "Iniciando o envio do XML da Viagem... Romaneio: 14",
                   "Envio do XML Concluído!", "viagem 14",
                   // the failed traceability send of load 13 names the load and why
                   " ", "Iniciando o envio do XML da Safe Trace... Romaneio: 13",
                   "Falha ao enviar o XML da Safe Trace do Romaneio: 13. Erro: recusado", " ",
                   "Iniciando o envio do XML da Safe Trace... Romaneio: 14",
                   "Envio do XML Concluído!"}));
  EXPECT_EQ(log.cores[2], edocs::CorLog::Vermelho);
  EXPECT_EQ(log.cores[5], edocs::CorLog::Verde);
  EXPECT_EQ(log.cores[9], edocs::CorLog::Vermelho);
  // Together with the two checks above, this proves that no line other than the two failures is
  // red.
  EXPECT_EQ(log.cores.count(edocs::CorLog::Vermelho), 2);
}

TEST(PassosParceiros, UnintegratedServiceReportsNothingSent) {
  Log log;
  Fonte fonte;
  // By the table of the first test, "M" without approved notes is to be cancelled and "P" is to be
  // started. Both loads pass the selection, so the error lines come from the service and not from
  // an empty list.
  fonte.envio = {romaneio(3, "M")};
  fonte.viagem = {romaneio(4, "P")};
  // No service is passed, so the steps work with what the constructor uses by default.
  edocs::PassosExternos passos(log, &fonte);

  passos.cancelarViagemMonitoramento();
  passos.iniciarIntegracaoMonitoramentoViagem();

  // The spacing is part of the check: the cancel step writes an empty string before its title,
  // while the start step writes a single blank after it.
  EXPECT_EQ(log.linhas, (QStringList{"", "Iniciando o cancelamento da Integração da Viagem...",
                                     "Erro: integração não disponível, nada foi enviado.",
                                     "Iniciando Integração Trafegus", " ",
                                     "Erro: integração não disponível, nada foi enviado."}));
}

TEST(DataFaturamento, OnlyAnOpenDateEqualToTheExitDatePasses) {
  const QDate dia(2026, 3, 10);
  const QString naoAberta =
      QStringLiteral("Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
  // The status is a QVariant so that a null value can be told from an empty text. An empty
  // mensagem means the date is accepted.
  struct Caso {
    QVariant situacao;
    QDate saida;
    QString mensagem;
  };
  // The first four rows use the matching exit date, so the status alone causes the refusal. With
  // status "A" the date decides: one day earlier and one day later have different messages, and
  // only 10/03 against 10/03 passes.
  const Caso casos[] = {
      {QVariant(), dia, naoAberta},
      {QStringLiteral("P"), dia, naoAberta},
      {QStringLiteral(""), dia, naoAberta},
      {QStringLiteral("F"), dia,
       QStringLiteral("Operação não permitida! A Data de Faturamento escolhida está Fechada! ")},
      {QStringLiteral("A"), dia.addDays(-1),
       QStringLiteral("Operação não permitida! A nota selecionada não pertence a mesma data de "
                      "faturamento escolhida na tela principal! (Data Saída Nota: 09/03/2026 "
                      "Data de Faturamento: 10/03/2026)")},
      {QStringLiteral("A"), dia.addDays(1),
       QStringLiteral("A Data Movimento 11/03/2026 maior que a Data do Faturamento 10/03/2026")},
      {QStringLiteral("A"), dia, QString()},
  };
  for (const Caso& c : casos) {
    // The rows have no name, so status and exit date identify the one that fails.
    SCOPED_TRACE(c.situacao.toString().toStdString() + " " + c.saida.toString().toStdString());
    EXPECT_EQ(edocs::validarDataFaturamento(c.situacao, dia, c.saida), c.mensagem);
  }
}

// A load whose company's provider is none the trip window speaks to leaves no line.
TEST(PassosParceiros, ATripTheWindowDoesNotServeIsNotReported) {
  // Code -1 with an empty text is the answer under test. Unlike the service left at its default,
  // it must not lead to an error line.
  struct ForaDaJanela : edocs::ServicoParceirosRegistro {
    edocs::RetornoParceiro integrarMonitoramentoViagem(qlonglong, int) override { return {-1, {}}; }
  } servico;
  Log log;
  Fonte fonte;
  // A "P" load without pending notes qualifies for the start, so the service really is asked.
  fonte.viagem = {romaneio(21, "P")};
  edocs::PassosExternos passos(log, &fonte, &servico);
  passos.iniciarIntegracaoMonitoramentoViagem();
  // The title and the blank line are written before the service answers for the load, so they
  // remain even though nothing is reported.
  EXPECT_EQ(log.linhas, (QStringList{"Iniciando Integração Trafegus", " "}));
}
