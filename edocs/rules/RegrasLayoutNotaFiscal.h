#pragma once

// The decisions of the pre-printed invoice layout windows apart from their widgets:
// the list's statements, the check before the designer opens, the preview's refusal
// and the write of a layout's document.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "edocs/rules/Recusa.h"

namespace data {
class Session;
}

namespace edocs {

// The statements of the list: every layout by its code, and the cached updates of a
// row (:ID_LAYOUT_NOTA_FISCAL, :DESCRICAO, :OLD_ID_LAYOUT_NOTA_FISCAL).
struct SqlLayouts {
  QStringList consulta, insere, altera, exclui;
};
SqlLayouts sqlLayouts();
// The sequence a new layout takes its code from.
QString sequenciaLayout();

// "A&brir Arquivo": a row without description is refused (nothing saved, no
// designer); a row being inserted or edited is saved first and kept in edit.
struct DecisaoAbrirLayout {
  std::optional<Recusa> recusa;
  bool gravarAntes = false;
};
DecisaoAbrirLayout decideAbrirLayout(const QString& descricao, bool editando);

// The preview needs an invoice of a category on the layout (`nota` > 0).
std::optional<Recusa> recusaVisualizacaoLayout(double nota);

// The row's layout document written in one unit of work; a row that is not there
// throws.
void gravarDocumentoLayout(data::Session& s, double idLayout, const QByteArray& documento);

}  // namespace edocs
