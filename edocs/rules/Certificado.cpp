/*
 * Turns two text answers into values for display, keeping no state and calling neither database
 * nor manager. The expiry answer is parsed, counted in days and matched to one warning; the
 * configuration answer is searched line by line.
 */
#include "edocs/rules/Certificado.h"

#include <QDateTime>
#include <QStringList>

namespace edocs {

AvisoCertificado avaliarVencimentoCertificado(const QString& resposta, const QDate& hoje,
                                              const QVariant& qtdDiasNotificacao) {
  AvisoCertificado a;
  const QString data = resposta.trimmed();
  if (data.isEmpty()) {
    a.texto = QStringLiteral("Data de Validade do Certificado não encontrada!");
    return a;
  }
  // The bare date is the second try, read as midnight; the time plays no further part, since days
  // are counted between dates.
  QDateTime vencimento = QDateTime::fromString(data, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  if (!vencimento.isValid())
    vencimento = QDateTime(QDate::fromString(data, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
  if (!vencimento.isValid()) {
    a.erro = QStringLiteral(
                 "Não foi possível localizar o certificado digital. Favor verifique o cadastro no "
                 "Manager eDoc!\n") +
             QStringLiteral("Data de validade inválida: ") + data.left(60);
    return a;
  }
  a.dataCertificado = data;
  bool ok = false;
  int periodo = qtdDiasNotificacao.isNull() ? 50 : qtdDiasNotificacao.toInt(&ok);
  // Text that is no number would leave a period of 0 and silence the early warning, so it counts
  // as 50 too.
  if (!qtdDiasNotificacao.isNull() && !ok) periodo = 50;
  const qint64 dias = hoje.daysTo(vencimento.date());
  // With a period of 50, 49 days left still warn and 50 leave the text empty.
  if (dias > 0 && dias < periodo)
    a.texto = QStringLiteral("Faltam %1 Dia(s) para vencer o Certificado Digital!").arg(dias);
  else if (dias == 0)
    a.texto = QStringLiteral("O Certificado Digital Vence Hoje!");
  else if (dias < 0)
    a.texto = QStringLiteral("O Certificado Digital expirou!");
  a.vermelho = !a.texto.isEmpty();
  return a;
}

QString numeroAutomatico(const QString& respostaConfiguracao) {
  QString t = respostaConfiguracao;
  // A CR LF pair becomes two line feeds; the empty line between them has no equals sign and is
  // skipped.
  t.replace(u'\r', u'\n');
  for (const QString& linha : t.split(u'\n')) {
    const int eq = linha.indexOf(u'=');
    if (eq < 0) continue;
    if (linha.left(eq).trimmed().compare(QLatin1String("NumeroAutomatico"), Qt::CaseInsensitive) ==
        0)
      return linha.mid(eq + 1).trimmed();
  }
  return {};
}

}  // namespace edocs
