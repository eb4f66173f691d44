// Small helpers the stock-item editor's value and tax handlers share: reading the
// item and invoice rows as plain values, writing a column of the item, one-row
// look-ups with bound values, the release and credit boxes driven from code.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/money/Money.h"
#include "invoice_items/rules/ValoresItem.h"

class QCheckBox;
class TF_NotasEntradaDetalheItem;

namespace data {
class DataSet;
class Field;
class Session;
}  // namespace data
namespace widgets {
class DbCheckBox;
}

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

// Writes a column of the row while it is edited or inserted (a row only shown takes
// no derivation); a value equal to the one held is not written again, so the
// controls bound to it are not told of a change that did not happen.
void PoeColuna(data::DataSet& ds, const QString& nome, const QVariant& v);
inline void PoeColuna(data::DataSet& ds, const QString& nome, money::Money v) {
  PoeColuna(ds, nome, QVariant(v.toDouble()));
}
inline void PoeColuna(data::DataSet& ds, const QString& nome, money::Rate a) {
  PoeColuna(ds, nome, QVariant(a.toDouble()));
}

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

// The boxes checked among the seven release boxes of the editor.
tributacao::Liberacoes LiberacoesMarcadas(const TF_NotasEntradaDetalheItem& j);
widgets::DbCheckBox* CaixaDeLiberacao(const TF_NotasEntradaDetalheItem& j, tributacao::Liberacao l);
bool LiberacaoMarcada(const TF_NotasEntradaDetalheItem& j, tributacao::Liberacao l);

// Sets a box without running its handler (the caller runs it).
void MarcaSemEvento(QCheckBox* caixa, bool marcada);

// verifica_situacao with the item's three situations as they stand and the flags asked.
void Verifica(TF_NotasEntradaDetalheItem& j, tributacao::PedidoVerificacao p);

// True while the ICMS value is being written by a recompute or copied into the
// highlighted ICMS: a change of the ICMS value's text then asks for no copy (the
// recompute copies once at its end).
bool& CopiaIcmsEmCurso();

// Withdraws a release from code: a checked box is unchecked (its column written),
// and in either case the release handler runs for it as a call from code.
void RetiraLiberacao(TF_NotasEntradaDetalheItem& j, tributacao::Liberacao l);

}  // namespace item_apoio
