/*
 * Loads and saves the user's printing choice and turns the manager's printer list into a position
 * and back into a name. Loading settles which key identifies the row, entity or user name, and
 * saving relies on that same key in the structure.
 */
#include "edocs/rules/PreferenciasEdoc.h"

#include "platform/data/Session.h"

namespace edocs {

namespace {
data::BoundValue valor(const QVariant& v) { return {v, data::FieldType::Unknown}; }
}  // namespace

PreferenciaImpressao carregarPreferenciaImpressao(data::Session& s) {
  PreferenciaImpressao p;
  // The one-row subquery with a LEFT JOIN yields a row even for a user without an employee, so the
  // user name can be read without testing the row count.
  const data::Result f = s.exec(QStringLiteral(
      "SELECT id_entidade, zorva.usuario() FROM (SELECT 1) u LEFT JOIN zorva_rh.funcionario f"
      " ON upper(f.username) = trim(zorva.usuario()) ORDER BY f.id_entidade LIMIT 1"));
  p.usuario = f.text(0, 1);
  if (!f.isNull(0, 0)) p.id_entidade = f.text(0, 0).toLongLong();
  const data::Result r =
      p.id_entidade.isNull()
          ? s.exec(QStringLiteral("SELECT utiliza_impressao_edoc, impressora FROM"
                                  " zorva.usuario_preferencias WHERE usuario = $1"),
                   {valor(p.usuario)})
          : s.exec(QStringLiteral("SELECT utiliza_impressao_edoc, impressora FROM"
                                  " zorva.usuario_preferencias WHERE id_entidade = $1"),
                   {valor(p.id_entidade)});
  if (r.rowCount() > 0) {
    p.existe = true;
    p.valorUtiliza = r.text(0, 0).toInt();
    // Any nonzero value counts as on. Saving writes 1 or 0, so a stored 2 becomes 1, while
    // valorUtiliza still shows what was read.
    p.utiliza = p.valorUtiliza != 0;
    p.impressora = r.text(0, 1);
  }
  return p;
}

void gravarPreferenciaImpressao(data::Session& s, const PreferenciaImpressao& p) {
  const QVariant utiliza = p.utiliza ? 1 : 0;
  // Switching the option off also drops the printer name, so no old choice remains in the row.
  const QVariant impressora = p.utiliza ? QVariant(p.impressora) : QVariant(QString());
  if (p.id_entidade.isNull())
    s.exec(QStringLiteral("INSERT INTO zorva.usuario_preferencias (usuario, utiliza_impressao_edoc,"
                          " impressora) VALUES ($1, $2, $3) ON CONFLICT (usuario) DO UPDATE SET"
                          " utiliza_impressao_edoc = EXCLUDED.utiliza_impressao_edoc,"
                          " impressora = EXCLUDED.impressora"),
           {valor(p.usuario), valor(utiliza), valor(impressora)});
  else
    s.exec(QStringLiteral("INSERT INTO zorva.usuario_preferencias (id_entidade,"
                          " utiliza_impressao_edoc, impressora) VALUES ($1, $2, $3) ON CONFLICT"
                          " (id_entidade) DO UPDATE SET"
                          " utiliza_impressao_edoc = EXCLUDED.utiliza_impressao_edoc,"
                          " impressora = EXCLUDED.impressora"),
           {valor(p.id_entidade), valor(utiliza), valor(impressora)});
}

ListaImpressoras carregarImpressorasEdoc(const QString& lista, const QString& preferida) {
  ListaImpressoras l;
  for (const QString& parte : lista.split(QLatin1Char(';'))) {
    const QString nome = parte.trimmed();
    if (nome.isEmpty()) continue;
    // The position is taken before the name is appended. "A; B ;;C" with "C" preferred gives A, B,
    // C and position 2; if a name is repeated, its last occurrence wins.
    if (nome == preferida.trimmed() && !preferida.trimmed().isEmpty())
      l.selecionada = int(l.nomes.size());
    l.nomes << nome;
  }
  return l;
}

QString impressoraParaManager(const ListaImpressoras& lista, int escolhida) {
  // A position that is negative or past the end also falls back to the empty name.
  if (escolhida <= 0 || escolhida >= lista.nomes.size()) return {};
  return lista.nomes.at(escolhida);
}

}  // namespace edocs
