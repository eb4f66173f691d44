#pragma once

// The refusal a check of the document windows hands back, and any other message a rule
// leaves for its window to show: its kind, its text and its caption. A rule never shows
// one itself; the window (or the manager's page) shows it through its message service.

#include <QString>
#include <optional>

namespace edocs {

enum class IconeMensagem { Informacao, Aviso, Erro };

struct Recusa {
  IconeMensagem icone = IconeMensagem::Erro;
  QString texto;
  QString titulo;  // empty: the service's own caption

  static Recusa aviso(const QString& texto) { return {IconeMensagem::Aviso, texto, {}}; }
  static Recusa erro(const QString& texto) { return {IconeMensagem::Erro, texto, {}}; }
  static Recusa informacao(const QString& texto) { return {IconeMensagem::Informacao, texto, {}}; }

  friend bool operator==(const Recusa&, const Recusa&) = default;
};

// What a check answers: nothing when the run may go on, else the refusal to show.
using Verificacao = std::optional<Recusa>;

}  // namespace edocs
