#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

#include "platform/data/Types.h"

// The criteria of the filter dialogs. What the user types (or composes with the
// dialogs' buttons) is never sent to the database as it stands: it is parsed into
// a small grammar over the list's own columns and the operators the dialogs offer,
// and every literal becomes a bound parameter. What the database receives is the
// statement written here.
//
//   criterio   := ou
//   ou         := e { OR e }
//   e          := nao { AND nao }
//   nao        := NOT nao | '(' ou ')' | predicado
//   predicado  := coluna ( op valor
//                        | [NOT] LIKE texto
//                        | [NOT] BETWEEN valor AND valor
//                        | [NOT] IN '(' valor { ',' valor } ')'
//                        | IS [NOT] NULL )
//   op         := '=' | '<>' | '!=' | '<' | '<=' | '>' | '>='
//   coluna     := "NOME" | NOME            (a listed field, case-insensitive)
//   valor      := ['-'] número | 'texto' | TO_DATE('dd/mm/aaaa', 'DD-MM-YYYY')
//
// Numbers take "." or "," as decimal separator ("," only outside IN lists, where it
// separates the values). Anything else (a sub-select, ';', a comment, a function, a
// parameter marker, a column that the list does not have) is refused with the reason.
namespace frame::filtro {

// A column the user may name: a field of the list's query.
struct Coluna {
  QString nome;
  data::FieldType tipo = data::FieldType::Unknown;
};

// How a column's literals are written and bound: text fields, date-time fields
// (date and timestamp columns), and every other class.
enum class Classe { Texto, Data, Outro };
Classe classeDe(data::FieldType t);

// A literal of the criterion, bound by name.
struct Valor {
  QString nome;
  QVariant valor;
  data::FieldType tipo = data::FieldType::Unknown;
  bool operator==(const Valor& o) const {
    return nome == o.nome && valor == o.valor && tipo == o.tipo;
  }
};

// A criterion as the database receives it: SQL with ":NOME" parameters and their values.
struct Criterio {
  QString sql;
  QVector<Valor> valores;
};

// A criterion refused by the grammar; motivo() says why, in the user's words.
class ErroCriterio : public std::runtime_error {
 public:
  explicit ErroCriterio(const QString& motivo);
  const QString& motivo() const { return motivo_; }

 private:
  QString motivo_;
};

// Names for the bound values ("FILTRO_1", "FILTRO_2", ...), never one that the
// statement already uses.
class Nomes {
 public:
  explicit Nomes(QStringList emUso = {}) : emUso_(std::move(emUso)) {}
  QString proximo();

 private:
  QStringList emUso_;
  int seq_ = 0;
};

// Parses the text of a criterion. An empty (or blank) text gives an empty criterion.
Criterio analisa(const QString& texto, const QVector<Coluna>& colunas, Nomes& nomes);

// The ordering of the filter dialog: items "NOME" or "NOME desc" (the name possibly
// in double quotes), each a listed column; the result is the items joined by ",",
// every name quoted, " desc" kept.
QString ordenacao(const QStringList& itens, const QVector<Coluna>& colunas);

// A name as an SQL identifier, and a text as an SQL string literal.
QString identificador(const QString& nome);
QString textoSql(const QString& valor);

// A date as the application writes it (d/m/yyyy, an optional time after a blank);
// nullopt when the text is not a valid date.
std::optional<QDateTime> lerData(const QString& texto);

// The literal a filter button appends for a typed value of a column of class `c`:
// texts between apostrophes, dates as TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY'), other
// values as typed. nullopt when a date column gets a value that is not a date.
std::optional<QString> literal(Classe c, const QString& valor);

// One criterion row of the table-based filter dialog.
struct Linha {
  QString conector;  // "E", "OU" (ignored on the first row)
  QString campo;
  QString operador;  // IGUAL, DIFERENTE, MAIOR, MAIOR IGUAL, MENOR, MENOR IGUAL,
                     // INICIADO, FINALIZADO, CONTENDO, ENTRE, DENTRO, NULO
  QString valor1, valor2;
};

// The operators of the table-based dialog, sorted as its combo lists them.
QStringList operadoresLinha();

// The statement line of one row: the connector ("AND", "OR", empty on the first
// row), two blanks, the quoted column, the operator and its bound value(s). Throws
// ErroCriterio for a column that is not listed, an unknown operator or a value that
// does not parse; a date column given a value that is not a date throws DataInvalida.
QString linha(const Linha& l, bool primeira, const QVector<Coluna>& colunas, Nomes& nomes,
              QVector<Valor>& valores);

class DataInvalida : public std::runtime_error {
 public:
  DataInvalida() : std::runtime_error("data inválida") {}
};

}  // namespace frame::filtro
