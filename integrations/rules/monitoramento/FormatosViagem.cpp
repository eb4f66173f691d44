/*
 * Builds number and date texts by editing characters or fixed format strings, and TextoCampo sends
 * Float columns through DecimalComVirgula while other types pass unchanged.
 */
#include "integrations/rules/monitoramento/FormatosViagem.h"

#include "platform/data/Session.h"

namespace integracoes {

QString DecimalComVirgula(const QString& textoServidor) {
  QString t = textoServidor;
  const qsizetype ponto = t.indexOf(u'.');
  if (ponto >= 0) t[ponto] = u',';
  return t;
}

QString PrimeiraVirgulaPorPonto(const QString& texto) {
  QString t = texto;
  const qsizetype virgula = t.indexOf(u',');
  if (virgula >= 0) t[virgula] = u'.';
  return t;
}

QString DataIsoComFuso(const QDateTime& local) {
  const QString base = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // The offset is in seconds and loses its sign before the division, so -10800 gives 180 minutes,
  // written as "03:00" behind a separate minus.
  const int offset = local.offsetFromUtc();
  if (offset == 0) return base + u'Z';
  const int minutos = qAbs(offset) / 60;
  return base + (offset < 0 ? u'-' : u'+') +
         QStringLiteral("%1:%2")
             .arg(minutos / 60, 2, 10, QChar(u'0'))
             .arg(minutos % 60, 2, 10, QChar(u'0'));
}

QString DataIsoZ(const QDateTime& armazenado) {
  return armazenado.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QString TextoCampo(const data::Result& r, int linha, int coluna) {
  // Tested before the text is read, so a null numeric column gives an empty text and not a zero.
  if (r.isNull(linha, coluna)) return {};
  const QString t = r.text(linha, coluna);
  return r.columnType(coluna) == data::FieldType::Float ? DecimalComVirgula(t) : t;
}

}  // namespace integracoes
