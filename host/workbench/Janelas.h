// The windows the workbench opens by name: each opener creates what its window needs
// (the list it belongs to, the record it shows), calls `pronto` right before the
// window itself opens, and returns once it is closed.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

namespace bancada {

// A window that cannot be opened as asked (no such record, the user may not see it).
struct Recusa : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Janela {
  QString nome;       // the window's class
  QString descricao;  // what it shows and what --key names
  bool precisaChave = false;
  std::function<void(const QVariant& chave, const std::function<void()>& pronto)> abre;
};

// The registered windows, in the order --list shows them. A new window is one more
// entry of this list (Janelas.cpp).
const std::vector<Janela>& Janelas();
const Janela* JanelaPorNome(const QString& nome);

}  // namespace bancada
