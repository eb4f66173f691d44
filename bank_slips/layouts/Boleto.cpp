/*
 * Turns a title into a document of drawn pages, then sends those pages to the viewer, the printer,
 * a PDF file or an image. The form is filled and drawn before output starts, so an error in the
 * fill leaves nothing half done. Apresentacao can replace the viewer, the printer and the clock,
 * and the slip's date comes from that clock. The bar code pictures stand apart and are painted
 * directly from an element string.
 */
#include "bank_slips/layouts/Boleto.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "bank_slips/layouts/DesenhoBoleto.h"
#include "bank_slips/layouts/PreencheBoleto.h"
#include "frame/Arquivos.h"
#include "frame/dialogs/U_Preview.h"
#include "platform/reports/Renderer.h"

namespace boletos {

namespace {

const sys::Clock& relogio(const Apresentacao& a) {
  return a.relogio ? *a.relogio : sys::Clock::system();
}

void mostra(const reports::Document& doc, const QString& titulo, const Apresentacao& a) {
  // A replacement receives the title untrimmed, and no preview window is built here.
  if (a.visualizar) return a.visualizar(doc, titulo);
  TF_Preview preview(a.parent);
  preview.setWindowTitle(titulo.trimmed());
  preview.Execute(doc);
}

void imprime(const reports::Document& doc, const QString& titulo, const Apresentacao& a) {
  if (a.imprimir) return a.imprimir(doc, titulo);
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(titulo.trimmed());
  reports::printDocument(doc, printer);
}

// A piece of a file name: letters, digits, "-" and "_" only, so that no text of the
// title leads out of the folder.
QString parteDoNome(const QString& s) {
  QString out;
  for (QChar c : s)
    if (c.isLetterOrNumber() || c == u'-' || c == u'_') out += c;
  return out;
}

QString nomePdf(const cobranca::TqzTitulo& t, const QDateTime& agora) {
  const QString digitos = agora.toString(QStringLiteral("ddMMyyyyhhmmss"));
  const QString base =
      QStringLiteral("Tit") + parteDoNome(t.NossoNumero) + parteDoNome(t.NumeroDocumento) + digitos;
  const QDir pasta(PastaTemporaria());
  QString nome = base + QStringLiteral(".pdf");
  // The stamp counts whole seconds, so the same title written twice within one second would get
  // the same name. While the first file exists, the second ends in "_2.pdf" and the third in
  // "_3.pdf".
  for (int n = 2; QFileInfo::exists(pasta.filePath(nome)); ++n)
    nome = base + u'_' + QString::number(n) + QStringLiteral(".pdf");
  return pasta.filePath(nome);
}

}  // namespace

reports::Document documentoBoleto(cobranca::TqzTitulo& titulo, const QDate& hoje,
                                  FolhaBoleto* folha) {
  const FolhaBoleto f = preencheBoleto(titulo, hoje);
  if (folha) *folha = f;
  return desenhaBoleto(f);
}

void Visualizar(cobranca::TqzTitulo& titulo, const Apresentacao& a) {
  FolhaBoleto f;
  const reports::Document doc = documentoBoleto(titulo, relogio(a).now().date(), &f);
  mostra(doc, f.titulo, a);
}

void Imprimir(cobranca::TqzTitulo& titulo, const Apresentacao& a) {
  FolhaBoleto f;
  const reports::Document doc = documentoBoleto(titulo, relogio(a).now().date(), &f);
  imprime(doc, f.titulo, a);
}

QString GerarPDF(cobranca::TqzTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                 QStringList& MensagemInstrucao, const Apresentacao& a, reports::Document* paginas,
                 reports::PdfRun* run) {
  Q_UNUSED(OrigemGeracao);
  // One clock reading serves both the slip's date and the file name, so the two agree even around
  // midnight.
  const QDateTime agora = relogio(a).now();
  FolhaBoleto f;
  reports::Document doc = documentoBoleto(titulo, agora.date(), &f);
  // Handed over before the file is written, so the caller has the lines even when a later step
  // throws.
  MensagemInstrucao = f.via1.txtInstrucoes;
  const QString arquivo = nomePdf(titulo, agora);
  reports::PdfInfo info;
  info.title = f.titulo.trimmed();
  info.run = run;
  reports::writePdf(doc, arquivo, info, sys::Durability::Transient);
  // The test is case-sensitive and at most one branch runs; other values, the empty one included,
  // only write the file.
  if (Operacao.startsWith(u'I'))
    imprime(doc, f.titulo, a);
  else if (Operacao.startsWith(u'V'))
    mostra(doc, f.titulo, a);
  // The move comes last because imprime and mostra still read doc.
  if (paginas) *paginas = std::move(doc);
  return arquivo;
}

QImage ImagemBoleto(cobranca::TqzTitulo& titulo, const Apresentacao& a) {
  const FolhaBoleto f = preencheBoleto(Formulario::TBoleto, titulo, relogio(a).now().date());
  const reports::Document doc = desenhaBoleto(f);
  // desenhaBoleto adds a page before it draws, so front() exists. Bands that moved on to a second
  // page are not in the picture.
  return reports::renderPage(doc.pages.front(), 96.0)
      .convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

QImage ImagemFichaCompensacao(cobranca::TqzTitulo& titulo, const Apresentacao& a) {
  const QImage boleto = ImagemBoleto(titulo, a);
  // std::max keeps the height valid for a low picture. With a picture 1123 pixels high, altura is
  // 404 and the 403 rows from 720 down are stretched over it.
  const int altura = std::max(1, boleto.height() - 719);
  QImage ficha(boleto.width(), altura, QImage::Format_RGB32);
  ficha.fill(Qt::white);
  QPainter p(&ficha);
  p.drawImage(QRectF(0, 0, ficha.width(), altura), boleto,
              QRectF(35, 720, 762 - 35, boleto.height() - 720));
  p.end();
  return ficha;
}

QImage imagemCodigoBarras(const QString& elementos) {
  constexpr int kAltura = 50;
  // std::all_of is true for an empty string, hence the separate test.
  const bool valido =
      !elementos.isEmpty() && std::all_of(elementos.begin(), elementos.end(),
                                          [](QChar c) { return c == u'0' || c == u'1'; });
  if (!valido) {
    QImage img(40, kAltura, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawText(QPointF(0, QFontMetricsF(p.font()).ascent()), QStringLiteral("Erro"));
    return img;
  }
  int largura = 0;
  // The width must be known before the image is created, so the elements are walked twice. "100"
  // takes 3 + 1 + 1 = 5 pixels: black at 0 to 2, white at 3, black at 4.
  for (QChar c : elementos) largura += c == u'1' ? 3 : 1;
  QImage img(largura, kAltura, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  int x = 0;
  for (qsizetype i = 0; i < elementos.size(); ++i) {
    const int w = elementos[i] == u'1' ? 3 : 1;
    if (i % 2 == 0) p.fillRect(x, 0, w, kAltura, Qt::black);
    x += w;
  }
  return img;
}

QImage Imagem(const cobranca::TqzCobCodBar& codigo) {
  return imagemCodigoBarras(codigo.Elementos());
}

}  // namespace boletos
