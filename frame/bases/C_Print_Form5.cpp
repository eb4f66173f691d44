/*
 * Builds a print dialog window with translated captions and gives its descendants preview, print
 * and export operations. The preview and print clicks go through two guards that hand the
 * descendant's handler, held in a member, to a shared routine together with one common flag. The
 * exports to a path follow one pattern: write under a wait cursor, turn a ReportError into a
 * message box, and return whether the file was written. Printer and print dialog both come from
 * the same member object.
 */
#include "frame/bases/C_Print_Form5.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

#include "platform/data/DataSet.h"
#include "frame/dialogs/U_RelatorioExportar.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/Xlsx.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"

namespace {

const QString kExportado = QStringLiteral("Relatório exportado com sucesso");

// Holds the wait cursor for one scope. Qt keeps override cursors on a stack, so each set needs
// exactly one restore; copying is deleted because a copy would restore a second time.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

widgets::KeyPolicy TF_Print_Form5::keyPolicy() {
  widgets::KeyPolicy p;
  p.grid = widgets::GridEnter::NextColumn;
  p.memo = widgets::MemoEnter::LineBreak;
  p.previewKeys = true;
  return p;
}

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent) {
  setObjectName(QStringLiteral("F_Print_Form5"));
  setWindowTitle(QStringLiteral("Relatorio"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                              QStringLiteral("Exibir o relatório em vídeo"));
  B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"));
  B_Exportar = addToolButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"));
  B_Envia = addToolButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                          QStringLiteral("Enviar E-mail"));
  B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a janela"));
  frame::OcultaBotao(B_Exportar);
  frame::OcultaBotao(B_Envia);
  // Goes through a lambda because the handler takes no arguments while the signal carries a
  // checked flag. The call is virtual, so a descendant's override runs.
  connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(); });

  siLang_F_Print_Form5 = addTranslation(QStringLiteral("siLang_F_Print_Form5"));
  using widgets::Texts;
  const QString w = objectName();
  // Each Texts lists Portuguese, Spanish and English in that order. Entries find their target by
  // object name, so the keys must match the names given to the buttons above.
  siLang_F_Print_Form5->add(w, "windowTitle", Texts{"Relatorio", "Reporte", "Report"});
  siLang_F_Print_Form5->add("B_Visualiza", "text", Texts{"&Visualiza", "&Ver", "&View"});
  siLang_F_Print_Form5->add(
      "B_Visualiza", "toolTip",
      Texts{"Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"});
  siLang_F_Print_Form5->add("B_Imprime", "text", Texts{"&Imprime", "&Imprime", "&Print"});
  siLang_F_Print_Form5->add(
      "B_Imprime", "toolTip",
      Texts{"Imprimir o relatório", "Imprimir el informe", "Print the report"});
  siLang_F_Print_Form5->add("B_Envia", "text", Texts{"&Envia", "&Envia", "&Send"});
  siLang_F_Print_Form5->add("B_Envia", "toolTip",
                            Texts{"Enviar E-mail", "Enviar correo", "Send E-mail"});
  siLang_F_Print_Form5->add("B_Sair", "text", Texts{"&Sair", "&Salir", "E&xit"});
  siLang_F_Print_Form5->add("B_Sair", "toolTip",
                            Texts{"Fechar a janela", "Cierre la ventana", "Close the window"});
  // Comes after the last add, so that the whole table is registered when the texts are applied.
  siLang_F_Print_Form5->apply();

  setKeyPolicy(keyPolicy());
  FormCreate();
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FormCreate() {
  // Events already queued are handled here while the base constructor is still running, so virtual
  // calls they make on this window do not reach a descendant's overrides yet.
  QApplication::processEvents();
  frame::LigaBotoesImpressao(*this);
}

void TF_Print_Form5::FormShow() {}

void TF_Print_Form5::GuardaVisualiza(QObject* Sender) {
  // Passes the same BotaoClicado as GuardaImprime, so preview and print share one guard state
  // instead of having one each.
  frame::ExecutaProtegido(BotaoClicado, this, EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::GuardaImprime(QObject* Sender) {
  frame::ExecutaProtegido(BotaoClicado, this, EventoImprimeFilho, Sender);
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}
void TF_Print_Form5::B_ImprimeClick(QObject*) {}

QPrinter& TF_Print_Form5::printer() { return impressora_.printer(); }

QPrintDialog* TF_Print_Form5::PrintDialog1() { return impressora_.dialog(this); }

void TF_Print_Form5::B_ConfiguraClick() { PrintDialog1()->exec(); }
void TF_Print_Form5::B_SairClick() { close(); }
void TF_Print_Form5::ToolButton6Click() { close(); }

void TF_Print_Form5::Preview(QObject*, const reports::Report& report) {
  // Nothing is caught here: a failure while building or showing the report goes on to the caller,
  // unlike in the exports.
  frame::PreviewReport(report.build(), this);
}

bool TF_Print_Form5::confirmaSobrescrever(const QString& arquivo) const {
  // A path that does not exist yet is accepted without a question. Otherwise only an explicit Yes
  // gives true.
  if (!QFileInfo::exists(arquivo)) return true;
  return widgets::Dialogs::message(
             widgets::MsgIcon::Warning, {},
             QStringLiteral(
                 "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
             widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
}

// False means either that the user refused to overwrite or that writing failed; only the failure
// shows an error.
bool TF_Print_Form5::exportar_excel(const data::DataSet& Q_Registro, const QString& arquivo,
                                    int NumeroTotalColunas) {
  if (!confirmaSobrescrever(arquivo)) return false;
  try {
    BusyCursor busy;
    reports::XlsxOptions o;
    o.sheetName = QStringLiteral("Planilha1");
    o.widths = reports::ColumnWidthRule::ByContent;
    // Negative counts become 0, which stands for all fields: -3 gives 0, while 5 stays 5.
    o.maxColumns = std::max(0, NumeroTotalColunas);
    reports::exportXlsx(Q_Registro, arquivo, o);
  } catch (const reports::ReportError& e) {
    // The busy object was destroyed when the try block was left, so the message appears with the
    // normal cursor.
    widgets::Dialogs::error(e.text());
    return false;
  }
  widgets::Dialogs::information(kExportado);
  return true;
}

bool TF_Print_Form5::exportar_excel2(const data::DataSet& Q_Registro, const QString& arquivo) {
  try {
    BusyCursor busy;
    reports::XlsxOptions o;
    o.sheetName = QStringLiteral("Relatório");
    o.widths = reports::ColumnWidthRule::Fixed;
    reports::exportXlsx(Q_Registro, arquivo, o);
  } catch (const reports::ReportError& e) {
    // The reason goes below the message, so that the user knows what to fix.
    widgets::Dialogs::information(
        QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                       "Office ou OpenOffice.\r\n") +
        e.text());
    return false;
  }
  // Asked only once the file is written. The result stays true whether the user declines or the
  // file cannot be opened.
  if (widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation, QStringLiteral(".:: Processo Concluído ::."),
          QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
          widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes)
    AbrePlanilha(arquivo);
  return true;
}

void TF_Print_Form5::AbrePlanilha(const QString& arquivo) {
  if (sys::openWithDefaultProgram(arquivo)) return;
  widgets::Dialogs::message(
      widgets::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."),
      QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                     "Verifique se algum destes softwares estão instalado!"));
}

bool TF_Print_Form5::exportar_pdf(const reports::Report& relatorio, const QString& arquivo) {
  if (!confirmaSobrescrever(arquivo)) return false;
  try {
    BusyCursor busy;
    // Building the report is inside the try as well, so a ReportError raised there is shown like a
    // write error.
    reports::writePdf(relatorio.build(), arquivo);
  } catch (const reports::ReportError& e) {
    widgets::Dialogs::error(e.text());
    return false;
  }
  widgets::Dialogs::information(kExportado);
  return true;
}

void TF_Print_Form5::exportar_relatorio(const data::DataSet* Q_Registro,
                                        const reports::Report* relatorio, int NumeroTotalColunas) {
  // The dialog only borrows both pointers. exec blocks until it closes, so the data set and report
  // must stay alive for that long; its result is not passed back.
  TF_RelatorioExportar dlg(this);
  dlg.Q_Registro = Q_Registro;
  dlg.ppRelatorio = relatorio;
  dlg.NumeroTotalColunas = NumeroTotalColunas;
  dlg.exec();
}
