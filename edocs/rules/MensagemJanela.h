#pragma once

// The message a rule of the document windows hands back to its window: the window
// shows it through its message service; a rule never shows one itself.

#include <QString>
#include <optional>

namespace edocs {

enum class IconeMensagem { Informacao, Aviso, Erro };

struct MensagemJanela {
  IconeMensagem icone = IconeMensagem::Erro;
  QString texto;
  QString titulo;  // empty: the service's own caption

  friend bool operator==(const MensagemJanela&, const MensagemJanela&) = default;
};

}  // namespace edocs
