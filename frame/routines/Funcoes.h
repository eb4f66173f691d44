#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/data/Params.h"

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data

// Shared routines on the library's session (DataModule_Library->Database1). Each
// runs on a query of its own, freed before it returns; none opens or ends a
// transaction. Database errors are not caught (they reach the error window) unless
// a routine says otherwise.
//
// Values always travel as bound parameters. The tables, columns and conditions of the
// look-ups are texts the program writes, never the user: they are spliced as they
// stand. A sequence name is looked up in the database's catalogue first, without
// regard to case; one the catalogue does not know is refused before anything runs.

// True once a list window has been created (set by the list bases, never reset).
// The audit log writes nothing while it is false.
extern bool ListaCriada;

// ---- Look-ups -------------------------------------------------------------------

// The first column of the first row of
//   SELECT column FROM table WHERE keyColumn = :1
//   AND (extraCondition)                  -- second line, only when not empty
// with the key value bound as text; a null QVariant when there is no row. One
// statement, one round trip. Table, column, key column and extra condition are SQL
// text written by the program: a table list with aliases ("zorva_fis.pais,
// zorva_fis.empresa"), an expression ("COUNT(1)", "nvl(Devolucao,0)"), a qualified
// column ("pais.codigo_pais"). An empty table, column or key column, or one holding
// ";" or a comment, is refused with a DatabaseError before anything runs; any other
// fault of the text is the server's error.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QString& condicaoExtra, const QVariant& valorChave);

// The same statement over several columns, the key bound as the value itself. When a
// row exists: one parameter per column, named as the caller wrote it, typed after the
// column, holding its value as text ("" for null). No row: nothing.
std::optional<data::ParamList> BuscaRegistro(const QString& tabela, const QStringList& colunas,
                                             const QString& colunaChave,
                                             const QString& condicaoExtra,
                                             const QVariant& valorChave);

// A column of zorva.config_zorva (the system switches); null when the table has no
// row or the value is null. The column must exist (names in any case; a name that is
// not a plain identifier is refused before anything runs). One round trip.
QVariant ValorConfiguracao(const QString& coluna);
// The same for several columns in one round trip: the values in the order asked for.
// This is how the configuration is read; a window that needs several values reads
// them together, once per visit.
QVariantList ValoresConfiguracao(const QStringList& colunas);
// The same two on a session given by the caller.
QVariant ValorConfiguracao(data::Session& s, const QString& coluna);
QVariantList ValoresConfiguracao(data::Session& s, const QStringList& colunas);

// The server's date and time (the statement's time, to the second).
QDateTime DataHoraServidor();
// The session's current company; 0 when none is set.
double EmpresaAtual();
// "<Todas>" for a code of 0 or less; otherwise the company's legal name in upper
// case, "" when there is no such company.
QString NomeRazaoSocialEmpresa(double codigoEmpresa);
// The company's line of business; "" when there is no such company.
QString RamoAtividadeEmpresa(double codigoEmpresa);
// The session's database user, in upper case.
QString UsuarioBanco();
// The numeric id of the session's database user.
qint64 CodigoUsuarioBanco();
// The upper-cased smallest name of zorva.parameters (the name of the base).
QString NomeParametroBase();
// `ativa` of the entity; 0 when there is no such entity.
int EntidadeAtiva(double idEntidade);
// Whether a registered API whose name contains `nomeApi` and that has an address
// offers a resource named `nomeRecurso` (names compared in upper case).
bool ExisteRecursoIntegracao(const QString& nomeApi, const QString& nomeRecurso);
// The next value of a sequence ("schema.name", surrounding blanks ignored). Any
// failure is a DatabaseError "Sequence <name> não existe!", except a lost
// connection, which goes on as the data layer raised it.
double ProximoSequencial(const QString& sequence);
// The text of zorva's message package for a raw message; the message itself when
// the package answers blanks.
QString MensagemPacote(const QString& mensagem);
// "Janeiro" .. "Dezembro" for 1 to 12; "" for any other number.
QString NomeMes(int mes);

// ---- Selection lists, record state, audit, rights ----------------------------------

// Removes the session's selection-list rows of a key.
void LimpaClausulaIn(int chave);
// Adds one value to the session's selection list `chave`, in the column of its type:
// integers of up to 32 bits, float and double -> NUMERO; QDate and QDateTime -> DATA;
// QString -> CARACTER. Any other type (64-bit integers, booleans, null...) fails with
// "Tipo de dado inválido!" before anything runs.
void InsereClausulaIn(int chave, const QVariant& valor);
// Whether the current record of a data set has changes: see the .cpp.
bool RegistroAlterado(const data::DataSet* ds);
// Writes an audit row into zorva.log_zorva when the configuration asks for it
// (ativa_log_auditoria = 0), the user is not ZORVA and a list window exists. The row
// goes through the session's second connection, so it stays when the shared session
// rolls back. Never fails the caller.
void RegistraLogAuditoria(const QString& texto, const QString& acao, const QString& form);
// The access check of the print dialogs: always grants.
bool TemPermissao(const QString& acao, const QString& nomeJanela);

// ---- SQL-text and value helpers -----------------------------------------------------

// A query on the shared session with `sql` as its one line, opened; the caller owns it.
std::unique_ptr<data::Query> AbreConsulta(const QString& sql);
// Every occurrence of `antigo` replaced by `novo`, left to right, non-overlapping,
// case-sensitive; an empty `antigo` leaves the text as it is.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
// SubstituiTexto on every line of the query's statement.
void SubstituiTextoSQL(data::Query& q, const QString& antigo, const QString& novo);
// Switches the optional sections of a statement on (`liga`) or off. A live section
// runs from "/*M(I)*/" to "/*M(F)*/"; switched off it becomes one comment from
// "/*M(R)" to "M(R)*/" with every ":" inside doubled, so its parameters are hidden.
void AjustaMarcadoresSQL(data::Query& q, const QStringList& marcadores, bool liga);
// Each line trimmed and followed by one blank, all joined, the whole trimmed.
QString JuntaLinhas(const QString& texto);
// Line breaks removed, then split at each of the delimiter characters (empty parts
// kept: n delimiters give n + 1 parts).
QStringList SeparaLinhas(const QString& texto, const QString& delimitadores);
// `seVerdadeiro` when the condition converts to true, else `seFalso`.
QVariant IIfVariant(const QVariant& condicao, const QVariant& seVerdadeiro,
                    const QVariant& seFalso);

// The user's rights on a window: records `form` as the session's current window,
// then asks the core package (1 means denied; a missing answer grants).
struct DireitosJanela {
  bool NO_Insert = false, NO_Update = false, NO_Delete = false;
};
DireitosJanela LeDireitosJanela(data::Session& s, const QString& form);
