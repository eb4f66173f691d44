#pragma once

// Print routines chosen per installation: a text column of ZORVA.CONFIG_ZORVA names
// the routine, and the module finds it among its own print routines by that name
// (trimmed, letter case significant) and calls it.
//
// The module's routines register here under the names an installation may
// configure, each with the arguments its callers pass (one table per argument
// list). A window that offers such a printout catches ErroCarregandoDll alone
// around the look-up and the call and shows its own message; any other exception,
// those of the routine included, goes on.

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

// No routine answers to the configured name (empty, or not one of the module's).
class ErroCarregandoDll : public std::runtime_error {
 public:
  ErroCarregandoDll() : std::runtime_error("erro tratado") {}
};

namespace impressao {

// The value of a configuration column (ValorConfiguracao); null when it has none.
QVariant LeConfiguracao(const QString& coluna);

template <class... Args>
class RotinasImpressao {
 public:
  using Rotina = std::function<void(Args...)>;

  // Registers (or replaces) the routine exported under `nome`.
  static void Registra(const QString& nome, Rotina rotina) {
    tabela().insert(nome, std::move(rotina));
  }
  static void Remove(const QString& nome) { tabela().remove(nome); }

  // The routine that a configured value names: the value as text (null is the
  // empty text), trimmed, compared with letter case. ErroCarregandoDll when it is
  // empty or names no routine.
  static const Rotina& Localiza(const QVariant& nomeConfigurado) {
    const QString nome =
        nomeConfigurado.isNull() ? QString() : nomeConfigurado.toString().trimmed();
    if (nome.isEmpty()) throw ErroCarregandoDll();
    const auto it = tabela().constFind(nome);
    if (it == tabela().constEnd() || !*it) throw ErroCarregandoDll();
    return *it;
  }

  // Reads the configuration column, finds its routine and calls it.
  static void Executa(const QString& colunaConfiguracao, Args... args) {
    const Rotina& r = Localiza(LeConfiguracao(colunaConfiguracao));
    Rotina copia = r;  // the routine may register or remove routines itself
    copia(std::forward<Args>(args)...);
  }

 private:
  static QHash<QString, Rotina>& tabela() {
    static QHash<QString, Rotina> t;
    return t;
  }
};

}  // namespace impressao
