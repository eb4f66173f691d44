/*
 * Reads columns from a data set without failing when it is closed or lacks the column, and fetches
 * a query's first row as a detached Linha. Numero, Inteiro and Nulo go through Coluna, while the
 * text, money and rate readers ask the field itself.
 */
#include "invoice_items/rules/LinhaItem.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace item_apoio {

// A closed set, an absent column and a null value all give an invalid QVariant, so callers cannot
// tell them apart.
QVariant Coluna(const data::DataSet& ds, const QString& nome) {
  if (!ds.active()) return {};
  const data::Field* f = ds.findField(nome);
  if (!f || f->isNull()) return {};
  return f->value();
}

double Numero(const data::DataSet& ds, const QString& nome) { return Coluna(ds, nome).toDouble(); }

// Goes through double and rounds to nearest instead of truncating: 2.7 gives 3.
int Inteiro(const data::DataSet& ds, const QString& nome) { return qRound(Numero(ds, nome)); }

QString Texto(const data::DataSet& ds, const QString& nome) {
  const data::Field* f = ds.active() ? ds.findField(nome) : nullptr;
  return f ? f->asString() : QString();
}

bool Nulo(const data::DataSet& ds, const QString& nome) { return Coluna(ds, nome).isNull(); }

money::Money ValorDe(const data::DataSet& ds, const QString& nome) {
  const data::Field* f = ds.active() ? ds.findField(nome) : nullptr;
  return f ? f->asMoney() : money::Money();
}

money::Rate AliquotaDe(const data::DataSet& ds, const QString& nome) {
  const data::Field* f = ds.active() ? ds.findField(nome) : nullptr;
  return f ? f->asRate() : money::Rate();
}

std::optional<Linha> PrimeiraLinha(data::Session& db, const QString& sql,
                                   std::initializer_list<std::pair<const char*, QVariant>> params) {
  data::Query q(db);
  q.setSql(sql);
  for (const auto& [nome, valor] : params) q.paramByName(QString::fromLatin1(nome)).setValue(valor);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // The values are copied out because the query is local and ends with this function.
  Linha l;
  for (int i = 0; i < q.fieldCount(); ++i) {
    const data::Field& f = q.field(i);
    // A null column is still defined, with an invalid QVariant as its value.
    l.define(f.fieldName(), f.isNull() ? QVariant() : f.value());
  }
  return l;
}

}  // namespace item_apoio
