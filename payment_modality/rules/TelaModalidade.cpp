/*
 * Keeps control flags as membership in sets of names, so a control never touched reads as visible,
 * enabled, editable and unmarked.
 */
#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

namespace {
void marca(QSet<QString>& conjunto, const QString& chave, bool presente) {
  if (presente)
    conjunto.insert(chave);
  else
    conjunto.remove(chave);
}
}  // namespace

// The set holds the exceptions, hence the inverted flag: true removes the name from `ocultos`.
void TelaMemoria::setVisivel(const QString& c, bool v) { marca(ocultos, c, !v); }
void TelaMemoria::setHabilitado(const QString& c, bool v) { marca(desabilitados, c, !v); }
void TelaMemoria::setSomenteLeitura(const QString& c, bool v) { marca(leitura, c, v); }
void TelaMemoria::setMarcado(const QString& c, bool v) { marca(marcados, c, v); }

bool TelaMemoria::itemHabilitado(const QString& c, int i) const {
  return !itensDesabilitados.contains(item(c, i));
}
void TelaMemoria::setItemHabilitado(const QString& c, int i, bool v) {
  // Item 2 of "rg" has the key "rg#2", so disabling the group itself leaves its items' flags
  // alone.
  marca(itensDesabilitados, item(c, i), !v);
}
bool TelaMemoria::itemVisivel(const QString& c, int i) const {
  return !itensOcultos.contains(item(c, i));
}
void TelaMemoria::setItemVisivel(const QString& c, int i, bool v) {
  marca(itensOcultos, item(c, i), !v);
}
void TelaMemoria::setLegendaItem(const QString& c, int i, const QString& t) {
  // Kept apart from `legendas`, so legenda() does not return it.
  legendasItens[item(c, i)] = t;
}

}  // namespace modalidade
