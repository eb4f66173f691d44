/*
 * Turns a company's state or a numeric emission code into the mode text shown to the user. The
 * state list in modoSvc also decides the third item of the combo.
 */
#include "edocs/rules/ModoEmissao.h"

namespace edocs {

QString modoSvc(const QString& uf) {
  // The state is trimmed and upper-cased before the lookup, so " sp " gives SVC-AN; an empty or
  // unknown state falls to SVC-RS.
  static const QStringList an = {
      QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("DF"),
      QStringLiteral("ES"), QStringLiteral("MG"), QStringLiteral("PB"), QStringLiteral("RJ"),
      QStringLiteral("RN"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"),
      QStringLiteral("SC"), QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
  return an.contains(uf.trimmed().toUpper()) ? QStringLiteral("SVC-AN") : QStringLiteral("SVC-RS");
}

QStringList modosEmissaoNFe(const QString& uf) {
  return {QStringLiteral("Normal"), QStringLiteral("FS-DA"), modoSvc(uf), QStringLiteral("EPEC")};
}

QString descricaoFormaEmissao(int codigo) {
  // The code alone decides here, without consulting the state.
  switch (codigo) {
    case 4:
      return QStringLiteral("EPEC");
    case 5:
      return QStringLiteral("FS-DA");
    case 6:
      return QStringLiteral("SVC-AN");
    case 7:
      return QStringLiteral("SVC-RS");
    default:
      return QStringLiteral("Normal");
  }
}

}  // namespace edocs
