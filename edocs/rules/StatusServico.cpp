/*
 * Turns the manager's service-status answer into a StatusServico and converts emission modes
 * between manager words, combo positions and numeric codes. validarStatus cuts the answer from
 * left to right and hands the mode word to indiceModoStatus for the combo index. The other
 * functions are independent text helpers. Nothing here keeps state between calls, so a result
 * depends on the arguments alone.
 */
#include "edocs/rules/StatusServico.h"

namespace edocs {

namespace {

QString valor(QString v) {
  v.replace(u'|', u' ').replace(u';', u' ');
  return v.trimmed();
}

}  // namespace

// Each step drops the text up to a marker and searches only the rest, so the markers must come in
// this order. The values wait in locals until the last marker is found: an early return through
// falta carries only erro, with indiceModo still -1.
StatusServico validarStatus(const QString& resposta) {
  StatusServico s;
  QString t = resposta;
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t = t.trimmed();
  auto falta = [&](const QString& m) {
    s.erro = QStringLiteral("Retorno de status do Manager eDoc inválido: \"") + m +
             QStringLiteral("\" não encontrado!");
    return s;
  };
  int p = t.indexOf(QLatin1String("AMBIENTE="));
  if (p < 0) return falta(QStringLiteral("AMBIENTE="));
  t.remove(0, p + 9);
  p = t.indexOf(QLatin1String("MODOATUAL"));
  if (p < 0) return falta(QStringLiteral("MODOATUAL"));
  const QString ambiente = valor(t.left(p));
  p = t.indexOf(QLatin1String("MODOATUAL="));
  if (p < 0) return falta(QStringLiteral("MODOATUAL="));
  t.remove(0, p + 10);
  p = t.indexOf(QLatin1String("SCAN="));
  if (p < 0) return falta(QStringLiteral("SCAN="));
  const QString modo = valor(t.left(p));
  // Skips the 5 characters of "SCAN=" and the 4 that follow; the "NORMAL=" step below does the
  // same with 7 and 4.
  t.remove(0, p + 5 + 4);
  p = t.indexOf(QLatin1String("NORMAL="));
  if (p < 0) return falta(QStringLiteral("NORMAL="));
  const QString scan = valor(t.left(p));
  t.remove(0, p + 7 + 4);
  p = t.indexOf(QStringLiteral("[Estatística]"));
  if (p < 0) return falta(QStringLiteral("[Estatística]"));
  s.sefaz = valor(t.left(p));
  s.ambiente = ambiente;
  s.modo = modo;
  s.scan = scan;
  s.indiceModo = indiceModoStatus(modo);
  s.valido = true;
  return s;
}

int indiceModoStatus(const QString& palavra) {
  const QString w = palavra.trimmed().toUpper();
  if (w == QLatin1String("NORMAL")) return 0;
  if (w == QLatin1String("FSDA") || w == QLatin1String("FS")) return 1;
  if (w == QLatin1String("SVCAN") || w == QLatin1String("SVCRS")) return 2;
  if (w == QLatin1String("EPEC")) return 3;
  return -1;
}

QString letraAmbiente(const QString& ambiente) {
  const QString l = ambiente.trimmed().left(1).toUpper();
  return l == QLatin1String("P") || l == QLatin1String("H") ? l : QString();
}

QString palavraModoManager(const QString& descricao) {
  if (descricao == QLatin1String("FS-DA")) return QStringLiteral("FSDA");
  if (descricao == QLatin1String("SVC-AN")) return QStringLiteral("SVCAN");
  if (descricao == QLatin1String("SVC-RS")) return QStringLiteral("SVCRS");
  return descricao;
}

// The index is tested first, so item 1 gives 5 whatever its text says.
int codigoFormaEmissao(int indiceCombo, const QString& textoCombo) {
  if (indiceCombo == 1) return 5;
  if (textoCombo == QLatin1String("SVC-AN")) return 6;
  if (textoCombo == QLatin1String("SVC-RS")) return 7;
  if (textoCombo == QLatin1String("EPEC")) return 4;
  return 1;
}

QStringList motivosContingencia(const QString& lista) {
  QStringList motivos;
  for (const QString& parte : lista.split(u';')) {
    const QString m = parte.trimmed();
    if (!m.isEmpty()) motivos.append(m);
  }
  return motivos;
}

QString textoDocumentosPendentes(int quantidade) {
  return QStringLiteral("Documentos em Contingência não Autorizados: %1 (Transmitir)")
      .arg(quantidade);
}

std::optional<QString> verificaCertificadoVencido(const QString& resposta) {
  const int p = resposta.toUpper().indexOf(QLatin1String("CERTIFICADO VENCIDO EM"));
  if (p < 0) return std::nullopt;
  // The phrase takes 22 of the 43 characters, leaving up to 21 for what follows it; a shorter
  // answer gives what it has.
  return QStringLiteral("Atenção! ") + resposta.mid(p, 43);
}

}  // namespace edocs
