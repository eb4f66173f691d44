#pragma once

#include <QString>
#include <optional>

#include "platform/widgets/MessageKinds.h"

// A refusal of a step of the invoice header (a check before the row is written, a
// field's exit step): the message to show, and where the header editor puts the
// user (the "Dados" page, the field to focus, by object name; empty: no focus).
//
// The window shows it with Mostra() and then stops the step silently.
struct RecusaNota {
  QString texto;
  widgets::MsgIcon icone = widgets::MsgIcon::Error;
  bool paginaDados = false;  // activate TabSheet1 ("Dados") first
  QString foco;              // objectName of the editor field to focus
};

using ResultadoNota = std::optional<RecusaNota>;  // empty: the step passed

inline RecusaNota Recusa(widgets::MsgIcon icone, QString texto, QString foco = {},
                         bool paginaDados = false) {
  return RecusaNota{std::move(texto), icone, paginaDados, std::move(foco)};
}
