/*
 * Lays out two A4 reports by hand, placing text, boxes and rules at millimetre coordinates. Small
 * helpers append items to a page, and both builders move a vertical position down and open a new
 * page when the room is used up: the vouchers after three boxes, the stub list when the next row
 * would cross the bottom margin. The page pointer is set by addPage before anything is drawn. An
 * empty list gives a document without pages.
 */
#include "receivables/windows/RelatoriosDocumentosEdoc.h"

#include <QDate>
#include <QLocale>

namespace recebiveis {

namespace {

constexpr double kMargem = 10;
constexpr double kLargura = 210 - 2 * kMargem;
constexpr double kLinha = 5;

// The locale is fixed so the amount reads the same on any machine: 1234.5 gives "R$ 1.234,50".
QString moeda(double v) {
  return QStringLiteral("R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

QString numeroSerie(const QString& numero, const QString& serie) {
  return serie.isEmpty() ? numero : numero + QStringLiteral(" / ") + serie;
}

reports::PageSetup folha() {
  reports::PageSetup p;
  p.margins = {kMargem, kMargem, kMargem, kMargem};
  return p;
}

void texto(reports::Page& p, double x, double y, double w, const QString& t, bool negrito = false,
           reports::HAlign a = reports::HAlign::Left, double tamanho = 9) {
  reports::TextItem i;
  // Sizes above 10 get a box 8 high instead of 5, so the 12 and 16 point lines have room.
  i.box = QRectF(x, y, w, tamanho > 10 ? kLinha * 1.6 : kLinha);
  i.text = t;
  i.font.bold = negrito;
  i.font.pointSize = tamanho;
  i.halign = a;
  p.items.emplace_back(i);
}

void linha(reports::Page& p, double y) {
  reports::LineItem l;
  l.from = QPointF(kMargem, y);
  l.to = QPointF(kMargem + kLargura, y);
  p.items.emplace_back(l);
}

}  // namespace

reports::Document montarVouchers(const QList<cobranca::VoucherDevolucao>& vouchers,
                                 const QImage& logo) {
  reports::Document doc;
  // Boxes start at 10, 86 and 162, and the third ends at 232. A fourth would end at 308, past the
  // page height of 297, hence the page break at every third voucher.
  constexpr double kAltura = 70, kEspaco = 6;
  reports::Page* p = nullptr;
  double topo = 0;
  for (int i = 0; i < vouchers.size(); ++i) {
    const cobranca::VoucherDevolucao& v = vouchers[i];
    if (i % 3 == 0) {
      p = &doc.addPage(folha());
      topo = kMargem;
    }
    reports::RectItem caixa;
    caixa.box = QRectF(kMargem, topo, kLargura, kAltura);
    caixa.radiusMm = 2;
    p->items.emplace_back(caixa);
    if (!logo.isNull()) {
      reports::ImageItem imagem;
      imagem.box = QRectF(kMargem + 3, topo + 3, 40, 18);
      imagem.image = logo;
      imagem.keepAspect = true;
      p->items.emplace_back(imagem);
    }
    const double x = kMargem + 5, w = kLargura - 10;
    double y = topo + 6;
    texto(*p, x, y, w, QStringLiteral("VOUCHER"), true, reports::HAlign::Center, 16);
    texto(*p, x, y, w, QStringLiteral("Nº ") + QString::number(v.voucher), true,
          reports::HAlign::Right, 12);
    y = topo + 26;
    texto(*p, x, y, w, QStringLiteral("Cliente: ") + v.cliente);
    y += kLinha * 1.5;
    texto(*p, x, y, w / 2,
          QStringLiteral("Nota de Devolução: ") + numeroSerie(v.nota_entrada, v.serie_entrada));
    texto(*p, x + w / 2, y, w / 2, QStringLiteral("Data: ") + v.data_devolucao);
    y += kLinha * 1.5;
    texto(*p, x, y, w,
          QStringLiteral("Nota Fiscal de Saída: ") + numeroSerie(v.nota_saida, v.serie_saida));
    y += kLinha * 2.5;
    texto(*p, x, y, w, QStringLiteral("Valor do Voucher: ") + moeda(v.valor_total), true,
          reports::HAlign::Left, 12);
    topo += kAltura + kEspaco;
  }
  return doc;
}

reports::Document montarRelacaoCanhotos(const QList<cobranca::CanhotoPendente>& canhotos) {
  reports::Document doc;
  if (canhotos.isEmpty()) return doc;
  // Columns: customer, invoice, issue, value, days out.
  const double xs[] = {kMargem, kMargem + 92, kMargem + 122, kMargem + 146, kMargem + 174};
  // Each width leaves a gap of 2 before the next column, and the last ends at 184 + 16 = 200, the
  // right margin. Both arrays, the titles and the row values must stay in the same order.
  const double ws[] = {90, 28, 22, 26, 16};
  reports::Page* p = nullptr;
  double y = 0;
  // Captures p and y by reference, so a call moves the row loop to the new page and leaves y at
  // 33.5, just under the header rule.
  auto cabecalho = [&] {
    p = &doc.addPage(folha());
    y = kMargem;
    texto(*p, kMargem, y, kLargura, QStringLiteral("Relação de Canhotos"), true,
          reports::HAlign::Center, 12);
    y += kLinha * 2;
    texto(*p, kMargem, y, kLargura,
          QStringLiteral("Canhotos de notas fiscais não devolvidos até ") +
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
          false, reports::HAlign::Center, 8);
    y += kLinha * 1.5;
    const QString titulos[] = {QStringLiteral("Cliente"), QStringLiteral("Nota / Série"),
                               QStringLiteral("Emissão"), QStringLiteral("Valor"),
                               QStringLiteral("Dias")};
    for (int c = 0; c < 5; ++c)
      texto(*p, xs[c], y, ws[c], titulos[c], true,
            c >= 3 ? reports::HAlign::Right : reports::HAlign::Left);
    y += kLinha;
    linha(*p, y);
    y += 1;
  };
  cabecalho();
  for (const cobranca::CanhotoPendente& c : canhotos) {
    // Tests the row's bottom edge before drawing it. Rows start at 33.5, so the 50th ends at
    // 283.5, while the next would end at 288.5, past the limit of 287, and opens a page.
    if (y + kLinha > 297 - kMargem) cabecalho();
    const QString valores[] = {c.cliente, numeroSerie(c.nota_saida, c.serie), c.data_emissao,
                               moeda(c.valor_total), QString::number(c.dias)};
    for (int k = 0; k < 5; ++k)
      texto(*p, xs[k], y, ws[k], valores[k], false,
            k >= 3 ? reports::HAlign::Right : reports::HAlign::Left);
    y += kLinha;
  }
  linha(*p, y);
  texto(*p, kMargem, y + 1, kLargura,
        QString::number(canhotos.size()) + QStringLiteral(" canhoto(s) pendente(s)"), true,
        reports::HAlign::Right);
  return doc;
}

}  // namespace recebiveis
