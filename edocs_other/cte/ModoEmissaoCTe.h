#pragma once

// The CT-e emission modes of the mode combo, the mode selected in it, and the manager's
// CT-e status and configuration answers read into what the window shows.

#include <QString>
#include <QStringList>

namespace cte {

// The combo's items by index: "Normal", "FS-DA", "SVC-RS", "SVC-SP".
QStringList modosEmissaoCTe();

// The emission form of a combo index: 1 "FS-DA" code 5, 2 "SVC-RS" 7, 3 "SVC-SP" 8, any
// other index (none selected) 1 "Normal".
struct FormaEmissaoCTe {
  int codigo = 1;
  QString descricao = QStringLiteral("Normal");
};
FormaEmissaoCTe formaEmissaoSelecionadaCTe(int indiceCombo);

// The description of a stored emission code (1, 5, 7, 8); others "Normal".
QString descricaoFormaEmissaoCTe(int codigo);

// The word the manager takes for a mode: the description without "-", trimmed.
QString palavraModoCTe(const QString& descricao);

// The status answer read: the environment, the current mode's combo index (-1 leaves the
// combo as it is), the contingency and authority statuses. valido is false (with erro)
// when one of the markers AMBIENTE=, MODOATUAL=, SCAN=, NORMAL= is missing: then nothing
// was learnt and the window changes nothing.
struct StatusCTe {
  bool valido = false;
  QString erro;
  QString ambiente;
  int indiceModo = -1;
  QString scan;
  QString sefaz;
};
StatusCTe interpretarStatusCTe(const QString& texto);

// The configuration answer: "CONTINGENCIA" when it holds MODOOPERACAO=FSDA (in any
// case), else "NORMAL"; in contingency the environment's text ("Homologação" when the
// character after "AMBIENTE=" is 2, else "Produção").
struct ModoManagerCTe {
  QString modo = QStringLiteral("NORMAL");
  QString ambiente;  // only in contingency
};
ModoManagerCTe retornaModoCTe(const QString& configuracao);

}  // namespace cte
