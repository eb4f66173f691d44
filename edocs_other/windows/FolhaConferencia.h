#pragma once
// The page writer of the conference copies (the DACTE's and the NFS-e's): A4 pages with
// equal margins, text in rows of one height, and on every page a boxed header band with
// the company's logo on its left; the band's own texts are the document's (faixa).

#include <QImage>
#include <QString>

#include "platform/reports/PageModel.h"

namespace conferencia {

class Folha {
 public:
  static constexpr double kLinha = 4.2;

  Folha(reports::Document& doc, const QImage& logo, double margem)
      : y(margem), doc_(doc), logo_(logo), margem_(margem) {}
  virtual ~Folha() = default;
  Folha(const Folha&) = delete;
  Folha& operator=(const Folha&) = delete;

  // The writing line's top, in millimetres from the page's top.
  double y;

  void texto(double x, double w, const QString& t, bool negrito = false, double tam = 7,
             reports::HAlign a = reports::HAlign::Left) {
    reports::TextItem i;
    i.box = QRectF(margem_ + x, y, w, kLinha);
    i.text = t;
    i.font.pointSize = tam;
    i.font.bold = negrito;
    i.halign = a;
    p_->items.emplace_back(i);
  }
  // A rule across the content's width at the writing line.
  void linha() {
    reports::LineItem l;
    l.from = QPointF(margem_, y);
    l.to = QPointF(margem_ + largura(), y);
    p_->items.emplace_back(l);
  }
  // A new page with its header band; the writing line below the band.
  void nova() {
    reports::PageSetup s;
    s.margins = {margem_, margem_, margem_, margem_};
    p_ = &doc_.addPage(s);
    y = margem_;
    reports::RectItem r;
    r.box = QRectF(margem_, y, largura(), 24);
    p_->items.emplace_back(r);
    if (!logo_.isNull()) {
      reports::ImageItem im;
      im.box = QRectF(margem_ + 1, y + 1, 26, 20);
      im.image = logo_;
      im.keepAspect = true;
      p_->items.emplace_back(im);
    }
    const double topo = y;
    y += 1.5;
    faixa(topo);
    y = topo + 26;
  }
  // A new page when `altura` millimetres do not fit on this one.
  void precisa(double altura) {
    if (y + altura > 297 - margem_) nova();
  }
  // A section's title under a rule.
  void secao(const QString& t) {
    precisa(2 * kLinha);
    y += 1;
    linha();
    y += 0.5;
    texto(0, largura(), t, true, 7);
    y += kLinha;
  }
  void campo(double x, double w, const QString& rotulo, const QString& v) {
    texto(x, w, rotulo + QStringLiteral(": ") + v);
  }

 protected:
  double largura() const { return 210 - 2 * margem_; }
  // The band's texts, from the line 1.5 mm under its top (`topo`).
  virtual void faixa(double topo) = 0;

 private:
  reports::Document& doc_;
  const QImage& logo_;
  double margem_;
  reports::Page* p_ = nullptr;
};

}  // namespace conferencia
