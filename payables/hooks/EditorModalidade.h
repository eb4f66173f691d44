// What the payable-title editor asks of the payment-modality editor: to add, change
// or delete one of the title's modality records (always the current row of the title
// editor's Q_Titulo_Modalidade), and, while a record is being stored, to write the
// values of its bar-code field grid into the record and to tell the paying bank's
// remittance layout.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace data {
class Query;
}
class TF_Titulo_Pagar_Detalhe;

class EditorModalidade {
 public:
  virtual ~EditorModalidade() = default;

  // Inserts a row into `modalidades` (its new-record defaults run) and edits it; returns
  // when the editor closes.
  virtual void NovoRegistro(data::Query& modalidades) = 0;
  // Edits the current row (view-only when the title cannot be changed).
  virtual void AlteraRegistro(data::Query& modalidades, bool somenteConsulta) = 0;
  // Asks and deletes the current row, written at once.
  virtual void ExcluiRegistro(data::Query& modalidades) = 0;

  // Writes the values of the bar-code field grid into the record; all of them when
  // `todosCampos`, else only those the user changed.
  virtual void SetaValorCampoBoleto(bool todosCampos) = 0;
  // The paying bank's LEIAUTE_PAGFOR for the record being edited ("CNAB 240" selects
  // the Bradesco CNAB 240 rules).
  virtual QString leiaute_pagfor() const = 0;
};

// Until the modality editor is installed: adding and changing say it is not available
// and change nothing; deleting asks and deletes the record as any record editor does;
// no grid values; the layout is the paying bank's stored one.
std::unique_ptr<EditorModalidade> editorModalidadeIndisponivel();

// The text shown when the modality editor cannot be opened.
QString textoEditorModalidadeIndisponivel();

// The payment-modality editor belongs to the modality library, which builds on this
// one; the module installs its factory before the first title editor opens. Until then
// (and with an empty factory) a title editor gets editorModalidadeIndisponivel().
using FabricaEditorModalidade =
    std::function<std::unique_ptr<EditorModalidade>(TF_Titulo_Pagar_Detalhe& editor)>;
void InstalaEditorModalidade(FabricaEditorModalidade fabrica);
// The modality editor of a title editor: the installed one, else the unavailable one.
std::unique_ptr<EditorModalidade> CriaEditorModalidade(TF_Titulo_Pagar_Detalhe& editor);
