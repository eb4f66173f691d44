// What the units of the payable-title editor share: reading the title's fields by name
// (absent columns read as empty) and the look-ups of the configuration they repeat.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/money/Money.h"

namespace titulo_detalhe {

extern const QString kChave;

inline data::Field* campo(const data::DataSet& q, const char* nome) {
  return q.findField(QString::fromLatin1(nome));
}
inline QVariant valor(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  return f ? f->value() : QVariant();
}
inline QString texto(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  return f ? f->asString().trimmed() : QString();
}
inline qint64 inteiro(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  return f ? f->asInteger() : 0;
}
inline bool nulo(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  return !f || f->isNull();
}
// An amount of the row, exact to the cent (0 for empty).
money::Money dinheiro(const data::DataSet& q, const char* nome);
std::optional<money::Money> dinheiroOuVazio(const data::DataSet& q, const char* nome);
money::Factor fator(const data::DataSet& q, const char* nome);
// Writes an amount when it differs from the field's (nothing is touched otherwise).
void poeDinheiro(data::DataSet& q, const char* nome, const std::optional<money::Money>& v);
void poeFator(data::DataSet& q, const char* nome, money::Factor v);
// Writes a value when it differs (absent fields are skipped).
void poe(data::DataSet& q, const char* nome, const QVariant& v);
// A field's value as the save's lock compares it: numbers without trailing zeros,
// dates as ISO, texts trimmed, "." of an empty bank number as empty.
QString comparavel(const data::Field* f);

}  // namespace titulo_detalhe
