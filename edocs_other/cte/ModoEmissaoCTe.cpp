/*
 * Maps the mode combo's index, the stored emission code and the manager's mode words onto each
 * other, and cuts the manager's status and configuration answers into fields. Nothing here makes a
 * request: callers pass in the answer's text and get a struct back. The status reader consumes its
 * text from left to right, so the markers count only in the order AMBIENTE=, MODOATUAL=, SCAN=,
 * NORMAL=.
 */
#include "edocs_other/cte/ModoEmissaoCTe.h"

namespace cte {

namespace {

// Separators become blanks before the trim, so those at the ends vanish and inner ones stay as
// spaces: "|2;" gives "2".
QString limpa(QString s) {
  s.replace(u'|', u' ').replace(u';', u' ');
  return s.trimmed();
}

// The text after the first `marcador` (and `pular` characters more); false when absent.
bool depois(QString& texto, const QString& marcador, int pular = 0) {
  // The text is cut only on success; when the marker is absent the caller's string is untouched.
  const int i = texto.indexOf(marcador);
  if (i < 0) return false;
  texto = texto.mid(i + marcador.size() + pular);
  return true;
}

// Without the marker the whole remaining text is the value, so a missing end marker is no error.
QString ate(const QString& texto, const QString& marcador) {
  const int i = texto.indexOf(marcador);
  return i < 0 ? texto : texto.left(i);
}

}  // namespace

QStringList modosEmissaoCTe() {
  return {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"),
          QStringLiteral("SVC-SP")};
}

FormaEmissaoCTe formaEmissaoSelecionadaCTe(int indiceCombo) {
  switch (indiceCombo) {
    case 1:
      return {5, QStringLiteral("FS-DA")};
    case 2:
      return {7, QStringLiteral("SVC-RS")};
    case 3:
      return {8, QStringLiteral("SVC-SP")};
    default:
      return {};
  }
}

QString descricaoFormaEmissaoCTe(int codigo) {
  switch (codigo) {
    case 5:
      return QStringLiteral("FS-DA");
    case 7:
      return QStringLiteral("SVC-RS");
    case 8:
      return QStringLiteral("SVC-SP");
    default:
      return QStringLiteral("Normal");
  }
}

// "FS-DA" gives "FSDA" and "SVC-RS" gives "SVCRS", the same spelling interpretarStatusCTe looks up
// in the status answer.
QString palavraModoCTe(const QString& descricao) {
  QString p = descricao;
  return p.remove(u'-').trimmed();
}

StatusCTe interpretarStatusCTe(const QString& texto) {
  StatusCTe s;
  QString t = texto;
  // The fields are filled only after the last marker is found, so a failed reading carries the
  // message alone, with valido false and indiceModo -1.
  const auto falta = [&s](const char* marcador) {
    s.erro = QStringLiteral("A resposta de status do Manager eDoc não traz %1.")
                 .arg(QLatin1String(marcador));
    return s;
  };
  if (!depois(t, QStringLiteral("AMBIENTE="))) return falta("AMBIENTE=");
  const QString ambiente = limpa(ate(t, QStringLiteral("MODOATUAL")));
  if (!depois(t, QStringLiteral("MODOATUAL="))) return falta("MODOATUAL=");
  // The first ten characters only tell how long the mode word is; the word itself is then cut from
  // the start of the text. "SVCRS|..." gives length 5, the word "SVCRS" and index 2.
  const QString dez = t.left(10).toUpper();
  int tamanho = 0;
  if (dez.contains(QLatin1String("NORMAL")))
    tamanho = 6;
  else if (dez.contains(QLatin1String("FSDA")))
    tamanho = 4;
  else if (dez.contains(QLatin1String("SVCRS")) || dez.contains(QLatin1String("SVCSP")))
    tamanho = 5;
  int indice = -1;
  if (tamanho > 0) {
    const QString modo = t.left(tamanho).trimmed();
    const QStringList palavras = {QStringLiteral("Normal"), QStringLiteral("FSDA"),
                                  QStringLiteral("SVCRS"), QStringLiteral("SVCSP")};
    indice = palavras.indexOf(modo);
  }
  if (!depois(t, QStringLiteral("SCAN="), 4)) return falta("SCAN=");
  const QString scan = limpa(ate(t, QStringLiteral("NORMAL=")));
  // Searched after SCAN= has been passed, so a mode word NORMAL earlier in the text cannot be
  // taken for this marker.
  if (!depois(t, QStringLiteral("NORMAL="), 4)) return falta("NORMAL=");
  s.valido = true;
  s.ambiente = ambiente;
  s.indiceModo = indice;
  s.scan = scan;
  s.sefaz = limpa(ate(t, QStringLiteral("[Estatística]")));
  return s;
}

ModoManagerCTe retornaModoCTe(const QString& configuracao) {
  ModoManagerCTe m;
  if (!configuracao.toUpper().contains(QLatin1String("MODOOPERACAO=FSDA"))) return m;
  m.modo = QStringLiteral("CONTINGENCIA");
  const int i = configuracao.indexOf(QLatin1String("AMBIENTE="));
  // "AMBIENTE=" has 9 characters, so i + 9 is the one after it; the bound keeps at() inside the
  // text when the answer ends there, and the null character then reads as "Produção".
  const QChar c = i >= 0 && i + 9 < configuracao.size() ? configuracao.at(i + 9) : QChar();
  m.ambiente = c == u'2' ? QStringLiteral("Homologação") : QStringLiteral("Produção");
  return m;
}

}  // namespace cte
