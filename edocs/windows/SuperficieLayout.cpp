/*
 * Gives the view a scene it owns, drawn with smoothed edges over a light grey background.
 */
#include "edocs/windows/SuperficieLayout.h"

#include <QGraphicsScene>

SuperficieLayout::SuperficieLayout(QWidget* parent) : QGraphicsView(parent) {
  cena_ = new QGraphicsScene(this);
  cena_->setObjectName(QStringLiteral("CenaPagina"));
  setScene(cena_);
  setRenderHint(QPainter::Antialiasing);
  setBackgroundBrush(QColor(200, 200, 200));
}
