#pragma once

// The user's printing preference of the document manager: whether documents are printed
// by the emission manager and on which of its printers. Read when the window is shown,
// written when it closes.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class Session;
}

namespace edocs {

// The session user's row: by the employee's entity, or by the user's name for a user
// without an employee row.
struct PreferenciaImpressao {
  QVariant id_entidade;  // null: the row is the user's own by name
  QString usuario;
  bool existe = false;  // a row was read
  bool utiliza = false;
  int valorUtiliza = 0;  // utiliza_impressao_edoc as stored (null reads as 0)
  QString impressora;
};

PreferenciaImpressao carregarPreferenciaImpressao(data::Session& s);
// Inserts or updates the row (no transaction of its own).
void gravarPreferenciaImpressao(data::Session& s, const PreferenciaImpressao& p);

// The manager's printers of the ";" list, trimmed, blanks dropped, and the position of
// `preferida` among them (0 when it is not there).
struct ListaImpressoras {
  QStringList nomes;
  int selecionada = 0;
};
ListaImpressoras carregarImpressorasEdoc(const QString& lista, const QString& preferida);

// The printer name sent to the manager: empty for the first entry (the manager's own
// default).
QString impressoraParaManager(const ListaImpressoras& lista, int escolhida);

}  // namespace edocs
