#pragma once

// A title printed as a bank slip: preview, print, PDF and the slip's pictures, all
// drawn from the same pages (DesenhoBoleto.h) of the form its bank prints on.
//
// Every operation fills the form first; a refusal of the fill (an our number blank or
// zero, a bank without rules, a title that would print a wrong number) passes on as
// cobranca::ErroCobranca and nothing is shown, printed or written.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

#include "bank_slips/layouts/FolhaBoleto.h"
#include "bank_slips/rules/qzCobranca.h"
#include "platform/reports/PageModel.h"
#include "platform/reports/PdfWriter.h"
#include "platform/system/Clock.h"

class QWidget;

namespace boletos {

// Where a slip is shown and printed. Empty members: the report viewer (TF_Preview)
// and the system's default printer. Tests put their own here.
struct Apresentacao {
  std::function<void(const reports::Document& doc, const QString& titulo)> visualizar;
  std::function<void(const reports::Document& doc, const QString& titulo)> imprimir;
  QWidget* parent = nullptr;
  const sys::Clock* relogio = nullptr;  // the system's clock when null
};

// The pages of the title's slip and, in `folha`, what the fill left in its boxes.
reports::Document documentoBoleto(cobranca::TqzTitulo& titulo, const QDate& hoje,
                                  FolhaBoleto* folha = nullptr);

// Fills the title's form and shows it in the report viewer.
void Visualizar(cobranca::TqzTitulo& titulo, const Apresentacao& a = {});
// Fills the title's form and prints it.
void Imprimir(cobranca::TqzTitulo& titulo, const Apresentacao& a = {});

// Fills the title's form, hands back its instruction lines in MensagemInstrucao, writes
// the PDF file in the module's private temporary folder ("Tit", our number, document
// number, the digits of now, ".pdf") and returns its full path; then prints it when
// Operacao begins with "I" or shows it when Operacao begins with "V". OrigemGeracao is
// kept for the callers: the PDF is written straight from the pages, so no PDF printer is
// chosen for it. A PDF already written stays when printing or showing fails. The file is
// a working file of the process (whole or absent, not synced to the disk): what must
// last is stored by the caller. `paginas`, when given, receives the pages written, so
// that a caller that merges slips need not read the file again. `run`, when given, shares
// the fonts and images with the other slips written with it (reports::PdfRun).
QString GerarPDF(cobranca::TqzTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                 QStringList& MensagemInstrucao, const Apresentacao& a = {},
                 reports::Document* paginas = nullptr, reports::PdfRun* run = nullptr);

// The first page of the general form filled for the title (whatever its bank), at the
// form's 96 dots per inch, in black and white.
QImage ImagemBoleto(cobranca::TqzTitulo& titulo, const Apresentacao& a = {});
// The part of ImagemBoleto from x 35 to 762 and from y 720 to its bottom, stretched into
// an image as wide as ImagemBoleto and 719 pixels less high.
QImage ImagemFichaCompensacao(cobranca::TqzTitulo& titulo, const Apresentacao& a = {});

// The picture of an interleaved 2 of 5 element string (cobranca::Intercalado2de5): 50
// pixels high, a narrow element one pixel wide and a wide one three, the elements at
// even positions black bars; "Erro" (a code that is not all digits) draws that word.
QImage imagemCodigoBarras(const QString& elementos);
// The picture of a bar code's symbol (TqzCobCodBar.Imagem).
QImage Imagem(const cobranca::TqzCobCodBar& codigo);

}  // namespace boletos
