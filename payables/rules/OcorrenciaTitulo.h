// The rules and statements of a payable title's occurrences and attachments: the type of
// an occurrence and what it does to the complement, the facts the delete checks read, the
// history and attachment data sets with their update statements, the title's reload, and
// the due dates and files of the title's invoice.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class Query;
class Result;
class Session;
class UpdateSql;
}  // namespace data

namespace titulos::ocorrencia {

// An occurrence type as the checks read it.
struct Tipo {
  bool existe = false;
  QString descricao;
  QString tipoComplemento;   // "D" date, "C" text, "V" none, other: free text
  QString campoModificacao;  // text types: "U" title number, "R" bank number, "G" "."
  bool temComplemento = false;
  bool permitido = false;  // PERMISSAO_USUARIO
  bool atualizaTitulo = false;
};
Tipo LeTipo(data::Session& s, const QVariant& id);

// How the complement edit stands once a type is chosen.
struct EstadoComplemento {
  bool habilitado = true;
  bool data = false;                // typed as dd/mm/yyyy, stored as its eight digits
  std::optional<QString> proposta;  // the text the edit receives, when any
};
EstadoComplemento ComplementoDoTipo(const Tipo& t, const QString& numeroTitulo,
                                    const QString& numeroTituloBanco);
// The text stored from what was typed: a date type keeps the digits only.
QString ComplementoDigitado(const EstadoComplemento& e, const QString& texto);

QString MensagemSemPermissaoTipo(const QString& usuario, const QString& descricao);

// The look-up of the occurrence types the user may use (description, code).
QString BuscaTiposOcorrencia();

// What the delete checks read, in the order they run.
struct Exclusao {
  std::optional<int> permiteExcluir;  // PERMITE_EXCLUIR_OCORRENCIA; nothing: no employee row
  bool tipoPermitido = true;
  QString usuario;
  qint64 idLogistica = 0;  // the logistics occurrence that created the row, 0 none
};
// The user's right to delete occurrences (PERMITE_EXCLUIR_OCORRENCIA of the employee row;
// 0 when the row has none, nothing without a row) and the user's right on the type.
void LeDireitosExclusao(data::Session& s, const QVariant& idOcorrencia, Exclusao& e);

struct LinhaExcluida {
  bool temNotaEntrada = false;
  QString origem, observacao;
  bool atualizaTitulo = false;
  bool ehAUltimaQueAtualiza = true;  // its creation time is the latest of its kind
};
// Whether an occurrence created at `criacao` is the title's latest of the types that
// update the title (true when the title has none).
bool EhAUltimaQueAtualiza(data::Session& s, const QVariant& chaveTitulo, const QDateTime& criacao);

// The history of a title's occurrences (parameter SEQUENCIAL_TITULO_PAGAR) with what its
// checks read, in cached updates through `upd`.
void PreparaHistorico(data::Query& h, data::UpdateSql& upd);
// The attachments of a title (parameter SEQUENCIAL_TITULO_PAGAR), without their bytes, in
// cached updates through `upd`.
void PreparaAnexos(data::Query& a, data::UpdateSql& upd);

// The title's stored row with the columns the editor's list computes (species code, net
// and updated value).
data::Result LeTitulo(data::Session& s, const QVariant& chaveTitulo);

// The titles of an invoice (parameter SEQUENCIAL_NOTA_ENTRADA): its own when it has no
// due-date rows, and those of its due dates.
void PreparaVencimentosNota(data::Query& q);
// The invoice's own files, then those of its titles (parameter SEQUENCIAL_NOTA_ENTRADA);
// TIPO "N" for the invoice's, "T" for a title's, ID_ANEXO the file's key.
void PreparaAnexosNota(data::Query& q);
// A file of the invoice itself; nothing when it no longer exists.
struct AnexoNota {
  QString nome;
  QByteArray bytes;
};
std::optional<AnexoNota> LeAnexoNota(data::Session& s, const QVariant& idAnexo);

}  // namespace titulos::ocorrencia
