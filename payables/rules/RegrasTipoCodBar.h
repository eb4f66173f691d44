// The rules of a bank's bar-code layout types apart from their windows: the check of a
// type before it is posted (one default type per bank), the statements of a type's
// fields with their update object, defaults and checks, the look-ups of the field and
// bank searches, and the copy of a type with its fields to another bank. A check
// returns the message to show ("": none) and leaves the showing to the window.
#pragma once

#include <QString>
#include <QVariant>

namespace data {
class DataSet;
class Session;
class UpdateSql;
}  // namespace data

namespace bancos {

// ---- the type ------------------------------------------------------------------

// Before a type is posted: a bank has one default type at most.
QString antesDeGravarTipo(data::DataSet& tipo);

// ---- the type's fields -----------------------------------------------------------

QString sqlCamposTipo();
void configuraAtualizacaoCampos(data::UpdateSql& u);
// A new field of the type: its sequence number, the type, bar code (0) and the next
// order among the type's bar-code fields.
void novoCampo(data::DataSet& campo, const QVariant& idTipoCodBar);
// Whether `nome` is, exactly as typed, a column of the payment-modality record.
bool campoValido(data::Session& s, const QString& nome);
// The field's name left (on leaving the edit) or the field posted: the message of an
// invalid name ("": valid); a valid name is also the description of a new field that
// has none.
QString saidaNomeCampo(data::DataSet& campo);
// The columns of the payment-modality record, for the field search.
QString sqlBuscaCampo();

// ---- the copy --------------------------------------------------------------------

// The banks by name (:WordSearch), for the destination search.
QString sqlBuscaBanco();
// The bank's name; null when there is none.
QVariant nomeBanco(const QVariant& codigoBanco);
// The type's description; null when there is none.
QVariant descricaoTipo(const QVariant& idTipoCodBar);
// The refusal of a destination bank that does not exist ("": it exists); `digitado`
// is the text as typed.
QString recusaBancoDestino(const QString& digitado);
// The type and its fields as a new type of the destination bank, in one unit of
// work (never the destination's default). Errors of the database propagate, and
// nothing is copied.
void copiaTipo(data::Session& s, const QVariant& idTipoCodBarOrigem, qint64 bancoDestino);

}  // namespace bancos
