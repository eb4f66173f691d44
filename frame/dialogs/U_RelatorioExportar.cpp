/*
 * Lets the user pick a format and a path, then hands the data set or the report to a print form
 * that the dialog owns for its export methods. The caller sets Q_Registro for a spreadsheet or
 * ppRelatorio for a PDF before the user saves. Both are borrowed, so they must stay valid until
 * then.
 */
#include "frame/dialogs/U_RelatorioExportar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include "frame/Arquivos.h"
#include "frame/bases/C_Print_Form.h"
#include "frame/bases/C_Print_Form5.h"
#include "ui_U_RelatorioExportar.h"
#include "platform/widgets/Dialogs.h"

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent), ui(std::make_unique<Ui::TF_RelatorioExportar>()) {
  setObjectName(QStringLiteral("F_RelatorioExportar"));
  setWindowTitle(QStringLiteral("Exportar"));
  B_Localiza->setText(QStringLiteral("&Salvar"));
  B_Localiza->setToolTip(QStringLiteral("Salvar"));
  frame::OcultaBotao(b_detalhe);
  frame::OcultaBotao(b_imprime);

  ui->setupUi(clientArea());
  cxComboFormaExportar = ui->cxComboFormaExportar;
  caminho = ui->caminho;
  b_arquivo = ui->b_arquivo;
  connect(b_arquivo, &QToolButton::clicked, this, &TF_RelatorioExportar::b_arquivoClick);
  resize(480, 150);
  FormCreate();
}

// Defined here because the header only forward-declares the two types held by unique_ptr, and
// deleting them needs their full definitions.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormCreate() {
  // The exports themselves are those of the print base.
  exportador_ = std::make_unique<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormShow() {
  TF_Consult_Form5::FormShow();
  // Each showing goes back to Excel, whatever format was picked before.
  cxComboFormaExportar->setCurrentIndex(cxComboFormaExportar->findText(QStringLiteral("Excel")));
}

void TF_RelatorioExportar::b_arquivoClick() {
  QString arquivo =
      widgets::Dialogs::saveFile(QStringLiteral("Exportar"), {},
                                 QStringLiteral("Planilhas (*.xlsx);;PDF (*.pdf);;Todos (*.*)"));
  // A cancelled dialog gives an empty name, and the path already in the field stays.
  if (arquivo.isEmpty()) return;
  // The save dialog's default extension.
  arquivo = NomeComExtensaoPadrao(arquivo, QStringLiteral("xlsx"));
  caminho->setText(arquivo);
}

void TF_RelatorioExportar::B_LocalizaClick() {
  TF_Consult_Form5::B_LocalizaClick();
  const QString arquivo = caminho->text();
  if (arquivo.isEmpty()) {
    widgets::Dialogs::information(
        QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
    caminho->setFocus();
    return;
  }
  if (cxComboFormaExportar->currentText() == QStringLiteral("PDF")) {
    // Each format needs its own source: with a null pointer nothing is written.
    if (ppRelatorio) exportador_->exportar_pdf(*ppRelatorio, arquivo + QStringLiteral(".pdf"));
  } else if (cxComboFormaExportar->currentText() == QStringLiteral("Excel")) {
    if (Q_Registro) exportador_->exportar_excel2(*Q_Registro, arquivo);
  }
}
