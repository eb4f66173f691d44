#pragma once

// Shows a rule's message through the message service, with its caption (the
// service's own for its icon when it has none).

#include "edocs/rules/Recusa.h"
#include "platform/widgets/Dialogs.h"

namespace edocs {

inline void mostraMensagem(const Recusa& m) {
  const widgets::MsgIcon icone = m.icone == IconeMensagem::Informacao
                                     ? widgets::MsgIcon::Information
                                 : m.icone == IconeMensagem::Aviso ? widgets::MsgIcon::Warning
                                                                   : widgets::MsgIcon::Error;
  widgets::Dialogs::message(icone, m.titulo, m.texto);
}

}  // namespace edocs
