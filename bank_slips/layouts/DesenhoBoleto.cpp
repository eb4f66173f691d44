/*
 * Draws a filled slip as text, line, image and bar code items on the pages of a report document.
 * desenhaBoleto picks the captions of the form, walks the four bands in print order, starts a new
 * page when one does not fit, and gives each printed band a Pincel placed at its top. The drawing
 * functions then work in form units relative to that band, and Pincel turns these into page
 * millimetres. Texts and most choices come ready from FolhaBoleto, so the code here mainly settles
 * positions, wrapping and which variant of a box to use.
 */
#include "bank_slips/layouts/DesenhoBoleto.h"

#include "bank_slips/layouts/Logotipos.h"
#include "platform/reports/TextLayout.h"

namespace boletos {

using reports::HAlign;

// The general form leaves the switch by break and shares the final return, so a value outside the
// enum is also named TBoleto.
QString nomeFormulario(Formulario f) {
  switch (f) {
    case Formulario::TBoleto021:
      return QStringLiteral("TBoleto021");
    case Formulario::TBoleto104:
      return QStringLiteral("TBoleto104");
    case Formulario::TBoletoSemRegistro:
      return QStringLiteral("TBoletoSemRegistro");
    case Formulario::TBoleto:
      break;
  }
  return QStringLiteral("TBoleto");
}

namespace {

// The bands' left edge on the page and their width, in form units: the part of the
// page that the compensation-slip image keeps (x 35 to 762).
constexpr double kEsquerda = 35;
constexpr double kDireita = 727;  // band-relative right edge of the boxes: 3 .. 724
// Left edge of the right-hand column, which holds the due date, our number and the amounts and
// runs to 724.
constexpr double kColunaDireita = 560;

// Must stay above the fonts: objects at namespace level are initialised in the order of their
// definition within a file, and the fonts are built from this name.
const QString kArial = QStringLiteral("Arial");
const reports::Font kRotulo{kArial, 6};
const reports::Font kRotuloPequeno{kArial, 5.5};
const reports::Font kValor{kArial, 8};
const reports::Font kValorNegrito{kArial, 8, true};
const reports::Font kCodigo{kArial, 14, true};
const reports::Font kLinha{kArial, 10, true};
const reports::Font kLegendaNegrito{kArial, 6, true};

// Captions that differ between the forms.
struct Legendas {
  QString cedente = QStringLiteral("Beneficiário");
  QString agenciaCodigo = QStringLiteral("Agência/Código Beneficiário");
  QString pagador = QStringLiteral("Pagador");
  QString cpfPagador = QStringLiteral("CPF/CNPJ do Pagador");
  QString dataDocumento = QStringLiteral("Data do Documento");
  QString usoBanco = QStringLiteral("Uso do Banco");
  QString reciboFixo = QStringLiteral("Recibo do Pagador");
  QString desconto = QStringLiteral("(-) Desconto/Abatimento");
  QString outrasDeducoes = QStringLiteral("(-) Outras Deduções");
  QString moraMulta = QStringLiteral("(+) Mora/Multa");
  QString outrosAcrescimos = QStringLiteral("(+) Outros Acréscimos");
  QString autenticacaoRecibo = QStringLiteral("Autenticação mecânica - Recibo do Pagador");
  bool parcela = false;   // the installment box of the unregistered form
  bool cnr = false;       // "CNR - COBRANÇA NÃO REGISTRADA"
  bool asbace = false;    // the ASBACE key under the instructions
  bool contatos = false;  // the bank-104 contact memo
};

// Starts from the general form's captions, the member defaults, and overrides only what a form
// changes. A caption changed in Legendas therefore changes on each form that does not set it here.
Legendas legendas(Formulario f) {
  Legendas l;
  switch (f) {
    case Formulario::TBoleto104:
      l.desconto = QStringLiteral("(-) Desconto");
      l.outrasDeducoes = QStringLiteral("(-) Outras Deduções/Abatimentos");
      l.moraMulta = QStringLiteral("(+) Mora/Multa/Juros");
      l.contatos = true;
      break;
    case Formulario::TBoleto021:
      l.asbace = true;
      break;
    case Formulario::TBoletoSemRegistro:
      l.cedente = QStringLiteral("Cedente");
      l.agenciaCodigo = QStringLiteral("Agência/Código Cedente");
      l.pagador = QStringLiteral("Sacado");
      l.cpfPagador = QStringLiteral("CPF/CNPJ do Sacado");
      l.dataDocumento = QStringLiteral("Data de Emissão");
      l.usoBanco = QStringLiteral("Para Uso do Banco");
      l.reciboFixo = QStringLiteral("Recibo do Sacado");
      l.autenticacaoRecibo = QStringLiteral("Autenticação mecânica - Recibo do Sacado");
      l.parcela = true;
      l.cnr = true;
      break;
    case Formulario::TBoleto:
      break;
  }
  return l;
}

// The lines a text takes in a box `larguraMm` wide, broken at words (a blank text stays
// one line, as the forms use blank lines to space their instructions).
QStringList linhasNaLargura(const QString& texto, double larguraMm, const reports::Font& f) {
  // A text that already fits is returned untouched, without running the layout.
  if (texto.trimmed().isEmpty() || reports::textWidthMm(f, texto) <= larguraMm) return {texto};
  reports::TextItem i;
  // The height of 10000 mm is just ample room, so that the width alone decides where lines break.
  i.box = QRectF(0, 0, larguraMm, 10000);
  i.text = texto;
  i.font = f;
  i.mode = reports::TextMode::Wrap;
  QStringList linhas;
  for (const reports::TextLine& l : reports::layoutText(i).lines) linhas << l.text;
  // If the layout yields no line, the text is kept whole rather than lost.
  return linhas.isEmpty() ? QStringList{texto} : linhas;
}

// Draws in form units from a band's top-left corner.
class Pincel {
 public:
  // Holds a reference to the page, so the page must outlive the Pincel and stay in place
  // meanwhile. desenhaBoleto builds a new one for each band, after the page has been chosen.
  Pincel(reports::Page& pagina, double topoMm) : p_(pagina), topo_(topoMm) {}

  static double mm(double u) { return reports::pixelsToMm(u); }
  // Adds the band's left edge before converting: x(3) is 38 units, about 10.05 mm from the page's
  // edge.
  double x(double u) const { return mm(kEsquerda + u); }
  // topo_ is already in millimetres, so only u is converted.
  double y(double u) const { return topo_ + mm(u); }
  QRectF caixa(double l, double t, double w, double h) const {
    return QRectF(x(l), y(t), mm(w), mm(h));
  }

  void texto(double l, double t, double w, double h, const QString& s, const reports::Font& f,
             HAlign a = HAlign::Left) {
    // An empty text adds no item, so callers can pass boxes the fill left blank without testing
    // them.
    if (s.isEmpty()) return;
    reports::TextItem i;
    i.box = caixa(l, t, w, h);
    i.text = s;
    i.font = f;
    i.halign = a;
    p_.items.emplace_back(std::move(i));
  }
  // A caption over a box and its value under it.
  void campo(double l, double t, double r, const QString& rotulo, const QString& valor,
             const reports::Font& f = kValor, HAlign a = HAlign::Left) {
    // r is the right edge of the box, not its width. For a box from 560 to 724 the value starts at
    // 564 and is 156 wide, so right-aligned amounts end at 720, four units inside the frame.
    texto(l + 4, t + 1, r - l - 6, 9, rotulo, kRotulo);
    texto(l + 4, t + 10, r - l - 8, 13, valor, f, a);
  }
  void linha(double x1, double y1, double x2, double y2, double larguraMm = 0.2) {
    reports::LineItem i;
    i.from = QPointF(x(x1), y(y1));
    i.to = QPointF(x(x2), y(y2));
    i.widthMm = larguraMm;
    p_.items.emplace_back(i);
  }
  void horizontal(double t, double l = 3, double r = 724, double larguraMm = 0.2) {
    linha(l, t, r, t, larguraMm);
  }
  void vertical(double l, double t, double b, double larguraMm = 0.2) {
    linha(l, t, l, b, larguraMm);
  }
  // The dashed line to cut along, across the band.
  void corte(double t) {
    // Dashes of 7 units with gaps of 5. The last one starts at 723 and std::min cuts it to end at
    // 724, level with the frame.
    for (double l = 3; l < 724; l += 12) linha(l, t, std::min(l + 7, 724.0), t, 0.15);
    texto(560, t - 9, 164, 8, QStringLiteral("Corte na linha pontilhada"), kRotuloPequeno,
          HAlign::Right);
  }
  void imagem(double l, double t, double w, double h, const QImage& img) {
    // A missing picture adds nothing to the page and leaves its area blank.
    if (img.isNull()) return;
    p_.items.emplace_back(reports::ImageItem{caixa(l, t, w, h), img, true});
  }
  void barras(double l, double t, double h, const QString& digitos) {
    reports::BarcodeItem b;
    // A narrow element of 0.254 mm: the 44 digits take 102.9 mm.
    b.moduleMm = 0.254;
    b.wideRatio = 3.0;
    b.data = digitos;
    // In interleaved 2 of 5 a digit has three narrow and two wide elements, 3 + 2 * 3 = 9 modules.
    // 44 digits make 396, the start pattern adds 4 and the stop pattern 5, which gives the 405
    // modules of the box. The width is fixed, so another number of digits or another wideRatio
    // needs a new count.
    b.box = QRectF(x(l), y(t), 405 * b.moduleMm, mm(h));
    p_.items.emplace_back(std::move(b));
  }

 private:
  reports::Page& p_;
  double topo_;
};

// The bank-name area and the code box of a band's first line.
void cabecalho(Pincel& d, const ViaBoleto& v, double base) {
  // A logo that keeps the name label beside it takes the left half of the area.
  const bool ambos = v.banco.logo != Logo::Nenhum && !v.banco.txtNomeBanco.isEmpty();
  // base is the height of the thick rule that closes the heading, and the logo, name and code box
  // are sized from it. With both logo and name, the logo ends at 83 and the name runs from 86 to
  // 166, just short of the code box at 168.
  d.imagem(3, 2, ambos ? 80 : 160, base - 4, logotipo(v.banco.logo));
  d.texto(ambos ? 86 : 4, 6, ambos ? 80 : 162, base - 8, v.banco.txtNomeBanco,
          reports::Font{kArial, v.banco.pontos, true});
  d.vertical(168, 6, base, 0.5);
  d.vertical(236, 6, base, 0.5);
  d.texto(168, 6, 68, base - 6, v.txtCodigoBanco, kCodigo, HAlign::Center);
  d.horizontal(base, 3, 724, 0.5);
}

// Copies 1 to 3: `via` 1, 2 or 3; `dy` moves the rows of the compensation copy's
// design up in the shorter copies.
void desenhaVia(Pincel& d, const ViaBoleto& v, const Legendas& l, int via) {
  const double dy = via == 3 ? 0 : via == 1 ? -2 : -4;
  // The row edges of the copy, top to bottom. With dy 0 the frame of copy 3 runs from 32 to 306;
  // copy 1 has it from 30 to 304 and copy 2 from 28 to 302. Row heights are the same in all three,
  // so a changed row must be changed for all of them.
  const double y1 = 32 + dy, y2 = 58 + dy, y3 = 90 + dy, y4 = 114 + dy, y5 = 138 + dy,
               y6 = 248 + dy, y7 = 306 + dy;
  const double c = kColunaDireita;

  cabecalho(d, v, y1);
  if (via == 1) {
    // The fixed caption and the typeable line take nearly the same place, at 10 and 11. The fill
    // has to choose one of them, because nothing here stops both from being drawn.
    if (l.reciboFixo.size() && v.lblReciboSacado)
      d.texto(240, 10, 484, 16, l.reciboFixo, kLinha, HAlign::Right);
    d.texto(240, 2, 484, 9, v.lblReciboPagador, kRotulo, HAlign::Right);
    d.texto(240, 11, 484, 16, v.txtLinhaDigitavel, kLinha, HAlign::Right);
  } else if (via == 2) {
    d.texto(240, 10, 484, 16, QStringLiteral("Ficha de Registro"), kLinha, HAlign::Right);
  } else {
    d.texto(240, 11, 484, 16, v.txtLinhaDigitavel, kLinha, HAlign::Right);
  }

  // The frame of the boxes.
  d.vertical(3, y1, y7);
  d.vertical(724, y1, y7);
  // The right column ends at y6, because the payer's box below it spans the full width.
  d.vertical(c, y1, y6);
  for (double t : {y2, y3, y4, y5, y6, y7}) d.horizontal(t);
  // Four rules 22 units apart split the 110 units between y5 and y6 into the five amount boxes.
  for (int k = 1; k < 5; ++k) d.horizontal(y5 + 22 * k, c, 724);

  // Place of payment and due date.
  d.texto(8, y1 + 1, c - 10, 9, v.lblLocalPagamento, kRotulo);
  d.texto(8, y1 + 11, c - 10, 13, v.txtLocalPagamento,
          reports::Font{kArial, v.pontosLocalPagamento});
  d.campo(c, y1, 724, QStringLiteral("Vencimento"), v.txtDataVencimento, kValorNegrito,
          HAlign::Right);

  // Beneficiary.
  const PosicaoCedente& pc = v.posicaoCedente;
  d.texto(8, pc.cabecalhoTop, 40, 9, l.cedente, kRotuloPequeno);
  d.texto(pc.nomeLeft, pc.nomeTop, c - pc.nomeLeft - 4, 12, v.txtNomeCedente, kValor);
  // The two-part address wins as soon as either part has text, and the unregistered form uses it
  // even when both are empty. txtEnderecoCedente is then not printed.
  if (l.cnr || !v.txtCedenteRuaNumeroComplementoBairro.isEmpty() ||
      !v.txtCedenteCEPEstado.isEmpty()) {
    d.texto(48, pc.enderecoTop, 290, 11, v.txtCedenteRuaNumeroComplementoBairro, kRotulo);
    d.texto(340, pc.enderecoTop, c - 344, 11, v.txtCedenteCEPEstado, kRotulo);
  } else {
    d.texto(48, pc.enderecoTop, c - 52, 11, v.txtEnderecoCedente, kRotulo);
  }
  d.campo(c, y2, 724, l.agenciaCodigo, v.txtAgenciaCodigoCedente, kValor, HAlign::Right);

  // Document line.
  if (l.parcela) {
    const double x[] = {3, 100, 220, 290, 360, 410, c};
    // The loop skips the first and the last edge, since the frame and the right column's line are
    // already drawn there. The same holds for the loops over x below.
    for (int k = 1; k < 6; ++k) d.vertical(x[k], y3, y4);
    d.campo(x[0], y3, x[1], l.dataDocumento, v.txtDataDocumento);
    d.campo(x[1], y3, x[2], QStringLiteral("Número do Documento"), v.txtNumeroDocumento);
    d.campo(x[2], y3, x[3], QStringLiteral("Parcela"), v.txtParcela);
    d.campo(x[3], y3, x[4], QStringLiteral("Espécie Doc."), v.txtEspecieDocumento);
    d.campo(x[4], y3, x[5], QStringLiteral("Aceite"), v.txtAceite);
    d.campo(x[5], y3, x[6], QStringLiteral("Data do Processamento"), v.txtDataProcessamento);
  } else {
    const double x[] = {3, 110, 250, 330, 380, c};
    for (int k = 1; k < 5; ++k) d.vertical(x[k], y3, y4);
    d.campo(x[0], y3, x[1], l.dataDocumento, v.txtDataDocumento);
    d.campo(x[1], y3, x[2], QStringLiteral("Número do Documento"), v.txtNumeroDocumento);
    d.campo(x[2], y3, x[3], QStringLiteral("Espécie Doc."), v.txtEspecieDocumento);
    d.campo(x[3], y3, x[4], QStringLiteral("Aceite"), v.txtAceite);
    d.campo(x[4], y3, x[5], QStringLiteral("Data do Processamento"), v.txtDataProcessamento);
  }
  d.campo(c, y3, 724, QStringLiteral("Nosso Número"), v.txtNossoNumero, kValorNegrito,
          HAlign::Right);

  // Bank-use line.
  {
    const double x[] = {3, 110, 170, 250, 330, 440, c};
    for (int k = 1; k < 6; ++k) d.vertical(x[k], y4, y5);
    d.campo(x[0], y4, x[1], l.usoBanco, v.txtUsoBanco);
    d.campo(x[1], y4, x[2], QStringLiteral("CIP"), v.txtCIP);
    d.campo(x[2], y4, x[3], QStringLiteral("Carteira"), v.txtCarteira);
    d.campo(x[3], y4, x[4], QStringLiteral("Espécie"), v.txtEspecieMoeda);
    d.campo(x[4], y4, x[5], QStringLiteral("Quantidade"), v.txtQuantidadeMoeda);
    d.campo(x[5], y4, x[6], QStringLiteral("Valor"), v.txtValorMoeda);
  }
  d.campo(c, y4, 724, QStringLiteral("(=) Valor do Documento"), v.txtValorDocumento, kValorNegrito,
          HAlign::Right);

  // Instructions and the amounts beside them.
  d.texto(8, y5 + 1, c - 10, 9, v.lblInstrucoes, kRotulo);
  // With the ASBACE key the instructions stop 13 units above y6, which leaves the key its own line
  // at y6 - 12.
  const double fimInstrucoes = l.asbace ? y6 - 13 : y6 - 1;
  // Lines are 11 units apart and start 12 below y5, so the box holds eight of them, the last at y5
  // + 89. On the form with the ASBACE key it holds seven.
  double t = y5 + 12;
  // a line longer than the box (an expanded observation) wraps inside it
  for (const QString& s : v.txtInstrucoes) {
    for (const QString& parte : linhasNaLargura(s, Pincel::mm(c - 12), kValor)) {
      // The break leaves only the inner loop, but t no longer changes, so the following
      // instructions fail the same test. Whatever does not fit is left out without notice.
      if (t + 11 > fimInstrucoes) break;
      d.texto(8, t, c - 12, 12, parte, kValor);
      // Advances for blank lines too, although texto draws nothing for an empty one; this keeps
      // the spacing between instructions.
      t += 11;
    }
  }
  if (l.asbace) d.texto(8, y6 - 12, c - 12, 11, v.txtChaveASBACE, kValorNegrito);
  d.campo(c, y5, 724, l.desconto, v.txtValorDescontoAbatimento, kValor, HAlign::Right);
  // This caption and the one of the other additions come from the fill, which may empty them,
  // while the captions around them come from Legendas.
  d.campo(c, y5 + 22, 724, v.lblOutrasDeducoes, v.txtValorDescontoAbatimentoB, kValor,
          HAlign::Right);
  d.campo(c, y5 + 44, 724, l.moraMulta, v.txtValorMoraMulta, kValor, HAlign::Right);
  d.campo(c, y5 + 66, 724, v.lblOutrosAcrescimos, v.txtValorMoraMultaB, kValor, HAlign::Right);
  d.campo(c, y5 + 88, 724, QStringLiteral("(=) Valor Cobrado"), v.txtValorCobrado, kValorNegrito,
          HAlign::Right);

  // Payer, guarantor and write-off code.
  d.texto(8, y6 + 3, 40, 9, l.pagador, kRotulo);
  d.texto(48, y6 + 2, 350, 12, v.txtSacadoNome, kValorNegrito);
  d.texto(400, y6 + 3, 110, 9, l.cpfPagador, kRotulo);
  d.texto(480, y6 + 2, 240, 12, v.txtSacadoCPFCGC, kValor, HAlign::Right);
  d.texto(48, y6 + 14, 672, 11, v.txtSacadoRuaNumeroComplemento, kValor);
  d.texto(48, y6 + 25, 672, 11, v.txtSacadoCEPBairroCidadeEstado, kValor);
  d.texto(8, y6 + 42, 90, 9, v.lblSacadoAvalista, kRotulo);
  d.texto(100, y6 + 41, 290, 12, v.txtSacadoAvalistaNome, kValor);
  d.texto(400, y6 + 41, 155, 12, v.txtSacadoAvalistaCPFCGC, kValor);
  d.texto(c + 4, y6 + 34, 156, 9, QStringLiteral("Código de Baixa"), kRotulo);
  d.texto(c + 4, y6 + 43, 156, 12, v.txtCodigoBaixa, kValor, HAlign::Right);

  // On copy 3 the bar code takes the left side under the frame, so the legend moves to the right
  // and down, below the authentication caption. The other copies have the left side free.
  if (l.cnr)
    d.texto(via == 3 ? 420 : 8, via == 3 ? y7 + 16 : y7 + 3, via == 3 ? 304 : 300, 10,
            QStringLiteral("CNR - COBRANÇA NÃO REGISTRADA"), kLegendaNegrito,
            via == 3 ? HAlign::Right : HAlign::Left);
  if (via == 1) {
    d.texto(400, y7 + 3, 324, 9, l.autenticacaoRecibo, kLegendaNegrito, HAlign::Right);
    // The cut line lies inside the band, 10 units above its end, so it moves with the band height.
    // Copy 3 closes the slip and has none.
    d.corte(kAlturaVia1 - 10);
  } else if (via == 2) {
    d.texto(400, y7 + 3, 324, 9, QStringLiteral("Autenticação mecânica - Ficha de Registro"),
            kLegendaNegrito, HAlign::Right);
    d.corte(kAlturaFichaRegistro - 10);
  } else {
    d.texto(400, y7 + 3, 324, 9, QStringLiteral("Autenticação mecânica - Ficha de Compensação"),
            kLegendaNegrito, HAlign::Right);
    // The bars run from 316 to 365 in a band of 378 units. They end near 392 across, which keeps
    // them clear of the texts that start at 420.
    d.barras(3, y7 + 10, 49, v.codigoBarras);
    if (!v.txtLinhaDigitavel4.isEmpty())
      d.texto(420, y7 + 16, 304, 14, v.txtLinhaDigitavel4, kValorNegrito, HAlign::Right);
    if (l.contatos) {
      const QString memo[] = {
          QStringLiteral(
              "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"),
          QStringLiteral("Para pessoas com deficiência auditiva ou de fala: 0800 726 2492"),
          QStringLiteral("Ouvidoria: 0800 725 7474 - caixa.gov.br")};
      // The three lines start at 338, 347 and 356, so the last one ends level with the foot of the
      // bars.
      for (int k = 0; k < 3; ++k)
        d.texto(420, y7 + 32 + 9 * k, 304, 9, memo[k], kRotulo, HAlign::Right);
    }
  }
}

// Draws the delivery receipt with a grid of its own: title data to the left of m, the reasons for
// non-delivery to the right, and a full-width row to sign at the bottom. It shares only the
// heading and the captions with the copies.
void desenhaEntrega(Pincel& d, const ViaBoleto& v, const Legendas& l) {
  const double y1 = 30, y2 = 56, y3 = 82, y4 = 108, y5 = 134, y6 = 168, m = 480;
  cabecalho(d, v, y1);
  d.texto(240, 10, 484, 16, QStringLiteral("Comprovante de Entrega"), kLinha, HAlign::Right);

  d.vertical(3, y1, y6);
  d.vertical(724, y1, y6);
  d.vertical(m, y1, y5);
  // These rules stop at m so that they do not cross the list of reasons.
  for (double t : {y2, y3, y4}) d.horizontal(t, 3, m);
  d.horizontal(y5);
  d.horizontal(y6);

  // One line down to y3 serves the first two rows, which is why their fields share the edge at
  // 370.
  d.vertical(370, y1, y3);
  d.texto(8, y1 + 1, 360, 9, v.lblLocalPagamento, kRotulo);
  d.texto(8, y1 + 11, 360, 13, v.txtLocalPagamento, reports::Font{kArial, v.pontosLocalPagamento});
  d.campo(370, y1, m, QStringLiteral("Vencimento"), v.txtDataVencimento, kValorNegrito,
          HAlign::Right);
  d.campo(3, y2, 370, l.cedente, v.txtNomeCedente);
  d.campo(370, y2, m, l.agenciaCodigo, v.txtAgenciaCodigoCedente, kValor, HAlign::Right);

  const double x[] = {3, 92, 200, 320, 370, m};
  for (int k = 1; k < 5; ++k) d.vertical(x[k], y3, y4);
  d.campo(x[0], y3, x[1], QStringLiteral("Número do Documento"), v.txtNumeroDocumento);
  d.campo(x[1], y3, x[2], QStringLiteral("Data do Processamento"), v.txtDataProcessamento);
  d.campo(x[2], y3, x[3], QStringLiteral("Nosso Número"), v.txtNossoNumero);
  d.campo(x[3], y3, x[4], QStringLiteral("Espécie"), v.txtEspecieMoeda);
  d.campo(x[4], y3, x[5], QStringLiteral("(=) Valor do Documento"), v.txtValorDocumento,
          kValorNegrito, HAlign::Right);
  d.campo(3, y4, m, l.pagador, v.txtSacadoNome);

  const QString motivos[] = {QStringLiteral("(  ) Mudou-se"),
                             QStringLiteral("(  ) Ausente"),
                             QStringLiteral("(  ) Não existe nº indicado"),
                             QStringLiteral("(  ) Recusado"),
                             QStringLiteral("(  ) Não procurado"),
                             QStringLiteral("(  ) Falecido"),
                             QStringLiteral("(  ) Desconhecido"),
                             QStringLiteral("(  ) Endereço insuficiente"),
                             QStringLiteral("(  ) Outros(anotar no verso)")};
  // The first five reasons fill the left column and the other four the right one, 20 units apart.
  // Index 7 lands at x 604 and y 30 + 4 + 2 * 20 = 74. A tenth reason would still fit this pattern
  // if the loop limit grew with the array.
  for (int k = 0; k < 9; ++k)
    d.texto(k < 5 ? m + 6 : m + 124, y1 + 4 + 20 * (k % 5), 118, 10, motivos[k], kRotulo);

  const double z[] = {3, 250, 350, 560, 724};
  for (int k = 1; k < 4; ++k) d.vertical(z[k], y5, y6);
  // The values in this row are empty on purpose of the form: the boxes are filled in by hand on
  // delivery.
  d.campo(z[0], y5, z[1], QStringLiteral("Recebi(emos) o bloqueto"), {});
  d.campo(z[1], y5, z[2], QStringLiteral("Data"), {});
  d.campo(z[2], y5, z[3], QStringLiteral("Assinatura"), {});
  d.campo(z[3], y5, z[4], QStringLiteral("Entregador"), {});
  d.corte(kAlturaComprovanteEntrega - 6);
}

}  // namespace

reports::PageSetup paginaBoleto() {
  reports::PageSetup s;
  s.paper = reports::PaperSize::a4();
  // The side margins are zero because Pincel measures from the page's edge and adds kEsquerda
  // itself.
  s.margins = {0, 10, 0, 10};
  return s;
}

// Opens a new page before drawing, so slips appended to one document do not share a page and a
// slip without printed bands still yields one page.
void desenhaBoleto(const FolhaBoleto& folha, reports::Document& doc) {
  const reports::PageSetup setup = paginaBoleto();
  const Legendas l = legendas(folha.formulario);
  const double fim = setup.sizeMm().height() - setup.margins.bottom;
  reports::Page* pagina = &doc.addPage(setup);
  double topo = setup.margins.top;

  // The references point to the band-name constants and into folha, both of which outlive the
  // loop, so no band is copied.
  struct Banda {
    const QString& nome;
    double altura;
    const ViaBoleto& via;
    int tipo;  // 0 delivery, 1 to 3 the copies
  };
  const Banda bandas[] = {{kBandaEntrega, kAlturaComprovanteEntrega, folha.entrega, 0},
                          {kBandaVia1, kAlturaVia1, folha.via1, 1},
                          {kBandaFichaRegistro, kAlturaFichaRegistro, folha.via2, 2},
                          {kBandaFichaCompensacao, kAlturaFichaCompensacao, folha.via3, 3}};
  for (const Banda& b : bandas) {
    // A band that is switched off takes no space, and the next one moves up.
    if (!b.via.impressa) continue;
    const double altura = reports::pixelsToMm(b.altura);
    // A4 leaves 277 mm between the margins, about 1047 units. The first three bands take 187 + 367
    // + 339 = 893, so copy 3 with its 378 goes to a second page; without the registration copy the
    // sum is 932 and one page is enough. The 1e-6 absorbs rounding, and the second condition keeps
    // a band taller than the page from adding an empty page before it.
    if (topo + altura > fim + 1e-6 && topo > setup.margins.top) {
      pagina = &doc.addPage(setup);
      topo = setup.margins.top;
    }
    Pincel d(*pagina, topo);
    if (b.tipo == 0)
      desenhaEntrega(d, b.via, l);
    else
      desenhaVia(d, b.via, l, b.tipo);
    reports::BandPlacement bp;
    // Records where the band was placed, in millimetres like topo, on the same page that received
    // its drawing.
    bp.kind = b.tipo == 0   ? reports::BandKind::Title
              : b.tipo == 3 ? reports::BandKind::Summary
                            : reports::BandKind::Detail;
    bp.name = b.nome;
    bp.top = topo;
    bp.height = altura;
    pagina->bands.push_back(bp);
    topo += altura;
  }
}

reports::Document desenhaBoleto(const FolhaBoleto& folha) {
  reports::Document doc;
  desenhaBoleto(folha, doc);
  return doc;
}

}  // namespace boletos
