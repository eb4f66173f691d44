#pragma once

// The payable-title record as the list window and the title editor share it: the
// statement of Q_TituloPagar (the titles a user may see, with their derived columns and
// the optional conditions switched by markers), its update object, the step that runs
// before every open (criteria, today, the user, the search) and the display formats.
//
// The pure part (which criteria the state boxes switch on, how a search value is cased
// and wrapped, which parameter a search field binds, how a comparison is rewritten)
// works on values and texts only, so that it is tested without a database.

#include <QString>
#include <QStringList>

namespace data {
class DataSet;
class Query;
class UpdateSql;
}  // namespace data

namespace titulos {

// ---- pure part ------------------------------------------------------------------------

// The twenty optional conditions of the statement, by marker name ("CRITERIO-A", ...).
const QStringList& CriteriosTitulo();

// The state criteria that the parameters aberto, liquidado and vencido ("S"/"N", any
// other text counts as unset) switch on: A+B, F, A, D, C, A+C, or none (all titles).
QStringList CriteriosEstado(const QString& aberto, const QString& liquidado,
                            const QString& vencido);

// How the search text is cased.
enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

// Whether the operator compares by pattern ("Contendo", "Iniciado", "Finalizado").
bool OperadorPadrao(const QString& operador);

// The search value: trimmed, cased, and wrapped in "%" by the operator.
QString ValorPesquisa(const QString& texto, const QString& operador, CaixaPesquisa caixa);

// The search fields in the order of the list's field choice.
enum class TipoPesquisa { Texto, Numero, Data };
struct CampoPesquisa {
  QString item;       // the text of the field choice
  QString parametro;  // the statement's parameter
  TipoPesquisa tipo;
};
const QList<CampoPesquisa>& CamposPesquisa();
// The marker of a search field ("CRITERIO-07" for 7).
QString CriterioPesquisa(int campo);
// The operators a search field offers: comparisons only for the key, the dates and
// the value; the three patterns first for the others.
QStringList OperadoresPesquisa(int campo);

// Every line of `sql` that holds `criterio` with each "=" replaced by "LIKE" (pattern
// operators) or by the operator itself. Other lines stay as they are.
QString AjustaOperadorCriterio(const QString& sql, const QString& criterio,
                               const QString& operador);

// ---- the query ------------------------------------------------------------------------

// The statement of Q_TituloPagar as designed: every criterion switched on. A list keeps
// this text and sets it back before each search.
QStringList SqlTituloPagar();

// The keys of the titles `sql` lists, in its order, with its parameters: `sql` being the
// list's statement as the before-open step leaves it (its criteria switched, a search's
// operator set), the same conditions on the title and the joins they read, without the
// columns. For the list's statement narrowed by the filter or ordered by a column
// ("SELECT * FROM (" ... ") X" and its conditions and order, once or more), that
// statement reading the key column only. Empty for a statement of another form.
QStringList SqlChavesTituloPagar(const QStringList& sql);

// The statement of the rows of a few titles (a part of the list read by its keys): `sql`
// (the list's statement as the before-open step leaves it, or a statement around it, as
// the filter's) with each title's aggregates read for that title alone instead of grouped
// for every title. The same columns and values. Empty for a statement of another form.
QStringList SqlLinhasTituloPagar(const QStringList& sql);

// Sets the statement, the update object (modify, insert and delete of the title, with
// its storage rules) and cached updates on. The caller assigns the before-open and
// after-open steps (AntesAbrirTituloPagar, FormataTituloPagar).
void PreparaTituloPagar(data::Query& q, data::UpdateSql& upd);

// The list's search as the before-open step reads it. An empty text searches nothing.
struct PesquisaTitulo {
  QString texto;
  int campo = 0;
  QString operador = QStringLiteral("Contendo");
  CaixaPesquisa caixa = CaixaPesquisa::Maiusculas;
};

// The step before every open, whoever opens: every criterion off; HOJE (the server's
// day) and USUARIO (the session's user); U when the user may see only his own titles,
// U2 always; E for a company, R for the titles waiting for the bank; the key, or the
// state criteria; then the search. The parameters callers set (EMPRESA, CHAVE,
// aberto, liquidado, vencido, RETORNO_PAGFOR) are read by name; those left unset read
// as 0 or empty. A search value that is not a number or a date where one is needed
// fails with the conversion error, and the query stays closed.
void AntesAbrirTituloPagar(data::Query& q, const PesquisaTitulo& pesquisa = {});

// The display formats of the amounts and rates.
void FormataTituloPagar(data::DataSet& q);

}  // namespace titulos
