// The window workbench: opens one window of the module by name on a database,
// optionally on a given record, the session set up as the host hands it over and as
// DBSync takes it, so that the windows no entry point of the module reaches can be
// looked at and pictured.
//
//   zorva_workbench --window NAME [--key KEY] [--param NAME=VALUE ...]
//                   [--password-file FILE] [--click NAME ...] [--screenshot FILE]
//                   [--wait MS] [--quit-after MS] [--list] [conninfo]
//
// The connection, the password, the hand-over parameters and the options --click,
// --screenshot, --wait and --quit-after are the stand-in host's. Exit codes: 0 done,
// 1 bad arguments, 2 no connection, 4 the session could not be prepared, 5 a --click
// or the picture was not ready in time, 6 the window could not be opened as asked.
#include <libpq-fe.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>
#include <exception>
#include <memory>

#include "edocs/hooks/CheckoutCartao.h"
#include "edocs/hooks/Reclassificacao.h"
#include "edocs/hooks/PassosRecebiveis.h"
#include "edocs/hooks/TransferenciaExpedicao.h"
#include "frame/Application.h"
#include "frame/U_Library.h"
#include "host/HostSupport.h"
#include "integrations/hooks/CheckoutCartaoCielo.h"
#include "integrations/hooks/ReclassificacaoWebhook.h"
#include "integrations/hooks/TransferenciaCaixasJanela.h"
#include "integrations/rules/caixas/TransferenciaCaixas.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "payables/windows/TitulosNotaJanela.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "receivables/hooks/PassosRecebiveisEdoc.h"
#include "integrations/hooks/MonitoramentoViagemJanela.h"
#include "integrations/hooks/ParceirosNFeIntegracoes.h"
#include "platform/widgets/Dialogs.h"
#include "edocs_other/hooks/PaginaCTeEdoc.h"
#include "edocs_other/hooks/PaginaMDFeEdoc.h"
#include "edocs_other/hooks/EmailsRomaneioEdoc.h"
#include "edocs_other/hooks/PaginaNFSeEdoc.h"
#include "host/workbench/Janelas.h"

namespace {

// What the module does when it is loaded: the windows behind the entry points and
// the header's editors, then the frame.
void carregaModulo() {
  frame::ApplicationObject::ensureGui();
  frame::setNotasEntradaFactory([]() -> QDialog* { return TF_NotasEntrada::Create(); });
  InstalaEditorItemEstoque(&CriaEditorItemEstoque);
  InstalaTitulosNota(&CriaTitulosNota);
  InstalaEditorModalidade(&editorModalidadeJanela);
  edocs::InstalaMonitoramentoViagem(&monitoramentoViagemJanela);
  edocs::InstalaParceirosNFe(parceirosNFeIntegracoes());
  edocs::InstalaPassosRecebiveis(&recebiveis::passosRecebiveisEdoc);
  edocs::InstalaCheckoutCartao(&CriaCheckoutCartao);
  InstalaTransferenciaExpedicao(&CriaTransferenciaCaixas);
  edocs::instalaLeituraPedidoOutraBase(&caixas::lerPedidoDestinoMaster);
  InstalaReclassificacao(&PostaReclassificacaoCarga);
  cte::InstalaPaginaCTe();
  mdfe::InstalaPaginaMDFe();
  nfse::InstalaPaginaNFSe();
  expedicao::InstalaEmailsRomaneio();
  frame::Load();
}

int lista() {
  for (const bancada::Janela& j : bancada::Janelas())
    std::printf("%s\t%s\n", j.nome.toUtf8().constData(), j.descricao.toUtf8().constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zorva_workbench"));

  QCommandLineParser cmd;
  cmd.setApplicationDescription(QStringLiteral("Opens one window of the module by name"));
  cmd.addHelpOption();
  QCommandLineOption windowOpt(QStringLiteral("window"), QStringLiteral("Window to open."),
                               QStringLiteral("NAME"));
  QCommandLineOption keyOpt(QStringLiteral("key"), QStringLiteral("Record to open it on."),
                            QStringLiteral("KEY"));
  QCommandLineOption listOpt(QStringLiteral("list"), QStringLiteral("List the windows."));
  QCommandLineOption paramOpt(QStringLiteral("param"),
                              QStringLiteral("Hand-over parameter (repeatable)."),
                              QStringLiteral("NAME=VALUE"));
  QCommandLineOption passwordOpt(QStringLiteral("password-file"),
                                 QStringLiteral("File whose first line is the database password "
                                                "(else PGPASSWORD)."),
                                 QStringLiteral("FILE"));
  QCommandLineOption shotOpt(QStringLiteral("screenshot"),
                             QStringLiteral("Save the window on top into FILE."),
                             QStringLiteral("FILE"));
  QCommandLineOption quitOpt(QStringLiteral("quit-after"),
                             QStringLiteral("Close the windows MS after the last click and the "
                                            "picture."),
                             QStringLiteral("MS"));
  QCommandLineOption clickOpt(
      QStringLiteral("click"),
      QStringLiteral("Click the button NAME of the window on top once it "
                     "is ready (repeatable, in order; before the picture)."),
      QStringLiteral("NAME"));
  QCommandLineOption waitOpt(QStringLiteral("wait"),
                             QStringLiteral("How long each click and the picture wait for the "
                                            "window to be ready (default 30000)."),
                             QStringLiteral("MS"), QStringLiteral("30000"));
  cmd.addOptions(
      {windowOpt, keyOpt, listOpt, paramOpt, passwordOpt, clickOpt, shotOpt, waitOpt, quitOpt});
  cmd.addPositionalArgument(QStringLiteral("conninfo"), QStringLiteral("libpq connection string"));
  cmd.process(app);

  if (cmd.isSet(listOpt)) return lista();
  const bancada::Janela* janela = bancada::JanelaPorNome(cmd.value(windowOpt));
  if (!janela) {
    std::fprintf(stderr, "zorva_workbench: --window takes one of the names --list shows\n");
    return 1;
  }
  QVariant chave;
  if (cmd.isSet(keyOpt)) {
    // A number, or numbers joined by "/" or "," (a record of a title, a list of ids).
    const QString texto = cmd.value(keyOpt).trimmed();
    bool ok = false;
    const double k = texto.toDouble(&ok);
    static const QRegularExpression varios(QStringLiteral("^\\d+([/,]\\d+)+$"));
    if (ok)
      chave = k;
    else if (varios.match(texto).hasMatch())
      chave = texto;
    else {
      std::fprintf(stderr, "zorva_workbench: --key takes a number (or numbers joined by / or ,)\n");
      return 1;
    }
  } else if (janela->precisaChave) {
    std::fprintf(stderr, "zorva_workbench: %s needs --key\n", janela->nome.toUtf8().constData());
    return 1;
  }
  const QStringList positional = cmd.positionalArguments();
  if (positional.size() > 1) {
    std::fprintf(stderr, "zorva_workbench: one connection string at most\n");
    return 1;
  }
  bool quitOk = true;
  const int quitAfter = cmd.isSet(quitOpt) ? cmd.value(quitOpt).toInt(&quitOk) : -1;
  bool waitOk = true;
  const int waitMs = cmd.value(waitOpt).toInt(&waitOk);
  if (!quitOk || (cmd.isSet(quitOpt) && quitAfter < 0) || !waitOk || waitMs < 0) {
    std::fprintf(stderr, "zorva_workbench: --quit-after and --wait take milliseconds\n");
    return 1;
  }

  QString password;
  if (!host::readPassword(cmd.isSet(passwordOpt) ? cmd.value(passwordOpt) : QString(), password))
    return 1;
  PGconn* conn = host::connectSession(positional.value(0), password);
  if (!conn) return 2;
  std::vector<host::HandOver> rows;
  if (!host::handOverRows(conn, cmd.values(paramOpt), rows)) {
    PQfinish(conn);
    return 1;
  }
  if (!host::prepareSession(conn, host::companyOf(rows)) || !host::writeHandOver(conn, rows)) {
    PQfinish(conn);
    return 4;
  }

  int status = 0;
  // The windows run modal, one inside the other: the script's closing never quits a loop
  // of ours.
  host::Script script(cmd.values(clickOpt), cmd.value(shotOpt), quitAfter, waitMs, true);
  // An unattended closing leaves what the windows hold unsaved: every question the
  // closing asks is answered No.
  std::unique_ptr<widgets::ScriptedDialogs> fechamento;
  script.beforeClosing = [&fechamento] {
    fechamento = std::make_unique<widgets::ScriptedDialogs>();
    for (int i = 0; i < 20; ++i) fechamento->answer(widgets::MsgResult::No);
  };
  try {
    carregaModulo();
    frame::DBSync(conn);
    janela->abre(chave, [&script] { script.start(); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorva_workbench: %s: %s\n", janela->nome.toUtf8().constData(), e.what());
    status = 6;
  }
  if (status == 0 && script.failed()) status = 5;
  if (status == 0) {
    if (const QString step = script.pending(); !step.isEmpty()) {
      std::fprintf(stderr, "zorva_workbench: %s: the windows closed before it\n",
                   step.toUtf8().constData());
      status = 5;
    }
  }
  try {
    frame::LibExit();
    frame::Unload();
  } catch (...) {
  }
  PQfinish(conn);
  return status;
}
