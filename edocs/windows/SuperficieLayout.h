#pragma once

// The layout designer's drawing surface: the form's page to scale in a scene of its
// own (millimetres), where the designer places a box for each field and the user drags
// them. Placed in the designer's form as a custom widget.

#include <QGraphicsView>

class QGraphicsScene;

class SuperficieLayout : public QGraphicsView {
  Q_OBJECT
 public:
  explicit SuperficieLayout(QWidget* parent = nullptr);

  QGraphicsScene* cena() const { return cena_; }

 private:
  QGraphicsScene* cena_ = nullptr;
};
