// Reading the item and invoice rows as plain values, and the first row of a select
// with bound values: what every item editor and its rules read the same way.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/money/Money.h"

namespace data {
class DataSet;
class Session;
}  // namespace data

namespace item_apoio {

// A column of a row; null when the data set has no such column (the invoice row of
// the list does not carry every column of the invoice).
QVariant Coluna(const data::DataSet& ds, const QString& nome);
// The column as a number (null or absent: 0), as a text (null or absent: empty), as
// an amount (to the cent) and as a rate (four decimals).
double Numero(const data::DataSet& ds, const QString& nome);
int Inteiro(const data::DataSet& ds, const QString& nome);
QString Texto(const data::DataSet& ds, const QString& nome);
bool Nulo(const data::DataSet& ds, const QString& nome);
money::Money ValorDe(const data::DataSet& ds, const QString& nome);
money::Rate AliquotaDe(const data::DataSet& ds, const QString& nome);

// One row of a select, its columns by name (any case).
class Linha {
 public:
  QVariant valor(const QString& nome) const { return v_.value(nome.toLower()); }
  double numero(const QString& nome) const { return valor(nome).toDouble(); }
  int inteiro(const QString& nome) const { return qRound(numero(nome)); }
  QString texto(const QString& nome) const { return valor(nome).toString(); }
  bool nulo(const QString& nome) const { return valor(nome).isNull(); }
  void define(const QString& nome, const QVariant& v) { v_.insert(nome.toLower(), v); }

 private:
  QHash<QString, QVariant> v_;
};

// The first row of a select on the session, with its ":name" parameters bound to
// the values given; empty when it returns no row.
std::optional<Linha> PrimeiraLinha(data::Session& db, const QString& sql,
                                   std::initializer_list<std::pair<const char*, QVariant>> params);

}  // namespace item_apoio
