// The payment-modality editor's controls as the rules see them: the widgets of the
// window found by object name.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade::janela {

// The widget side of TelaModalidade: the rules pass names, positions and texts, and this class
// turns them into calls on Qt widgets. It refers to the widgets without owning them.
class TelaWidgets : public TelaModalidade {
 public:
  // `controles`: the window's named widgets (what the layout builder returned).
  explicit TelaWidgets(QHash<QString, QWidget*> controles);

  // Null for an unknown name and for a widget destroyed since construction, so the result must be
  // tested before use.
  QWidget* widget(const QString& nome) const;

  bool visivel(const QString& c) const override;
  void setVisivel(const QString& c, bool v) override;
  bool habilitado(const QString& c) const override;
  void setHabilitado(const QString& c, bool v) override;
  bool somenteLeitura(const QString& c) const override;
  void setSomenteLeitura(const QString& c, bool v) override;
  void setCorBotao(const QString& c) override;
  QString legenda(const QString& c) const override;
  void setLegenda(const QString& c, const QString& t) override;
  QString abaAtiva(const QString& p) const override;
  void setAbaAtiva(const QString& p, const QString& a) override;
  int itemIndex(const QString& c) const override;
  // Positions count from zero. On a bound radio group whose record is being edited this writes the
  // field, so it can change data and not just the display.
  void setItemIndex(const QString& c, int i) override;
  bool itemHabilitado(const QString& c, int i) const override;
  void setItemHabilitado(const QString& c, int i, bool v) override;
  bool itemVisivel(const QString& c, int i) const override;
  void setItemVisivel(const QString& c, int i, bool v) override;
  void setLegendaItem(const QString& c, int i, const QString& t) override;
  QString texto(const QString& c) const override;
  void setTexto(const QString& c, const QString& t) override;
  bool marcado(const QString& c) const override;
  void setMarcado(const QString& c, bool v) override;
  void setFoco(const QString& c) override;

 private:
  // The key stays after its widget is destroyed; the lookup then gives null instead of a dangling
  // pointer.
  QHash<QString, QPointer<QWidget>> w_;
};

}  // namespace modalidade::janela
