#include "integrations/rules/caixas/LinkMaster.h"

#include <QRegularExpression>
#include <QUuid>

#include "platform/data/Session.h"

namespace caixas {

namespace {

const QString kConexao = QStringLiteral("zorva.conexao_link('MASTER')");

// The remote text as a format() pattern: quotes doubled for the literal, % doubled,
// each $N the N-th argument (%N$s for a number, %N$L for a quoted text).
QString formato(const QString& sql, const QList<Param>& params, QString& argumentos) {
  QString t = sql;
  t.replace(QLatin1Char('%'), QStringLiteral("%%"));
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  static const QRegularExpression marca(QStringLiteral("\\$(\\d+)"));
  QString out;
  qsizetype de = 0;
  for (auto it = marca.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const int n = m.captured(1).toInt();
    const bool texto = n >= 1 && n <= params.size() && params[n - 1] == Param::Texto;
    out += t.mid(de, m.capturedStart() - de);
    out +=
        QLatin1Char('%') + QString::number(n) + QLatin1Char('$') + QLatin1Char(texto ? 'L' : 's');
    de = m.capturedEnd();
  }
  out += t.mid(de);
  for (int i = 0; i < params.size(); ++i)
    argumentos +=
        QStringLiteral(", CAST($%1 AS %2)")
            .arg(i + 1)
            .arg(params[i] == Param::Texto ? QStringLiteral("text") : QStringLiteral("numeric"));
  return out;
}

}  // namespace

QString textoLink(Link l) {
  switch (l) {
    case Link::Local:
      return QStringLiteral("LOCAL");
    case Link::Remoto:
      return QStringLiteral("REMOTO");
    case Link::Nenhum:
      break;
  }
  return {};
}

QString sobreLink(const QString& sql, const QList<Param>& params, const QString& colunas) {
  QString argumentos;
  const QString f = formato(sql, params, argumentos);
  return QStringLiteral("SELECT * FROM dblink(%1, format('%2'%3)) AS r(%4)")
      .arg(kConexao, f, argumentos, colunas);
}

QString comandoSobreLink(const QString& sql, const QList<Param>& params) {
  QString argumentos;
  const QString f = formato(sql, params, argumentos);
  return QStringLiteral("SELECT dblink_exec(%1, format('%2'%3)) AS status")
      .arg(kConexao, f, argumentos);
}

QString rotinaSobreLink(const QString& sql, const QList<Param>& params) {
  // dblink_exec takes no statement that returns rows: the call is counted instead.
  return sobreLink(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(") chamada"),
                   params, QStringLiteral("chamadas bigint"));
}

bool linkConfigurado(data::Session& s) {
  return s.exec(QStringLiteral("SELECT zorva.link_existe('MASTER')")).value(0, 0).toBool();
}

UnidadeRemota::~UnidadeRemota() noexcept {
  if (!iniciada_ || confirmada_) return;
  try {
    if (preparada_)
      s_.exec(QStringLiteral("SELECT dblink_exec(%1, format('ROLLBACK PREPARED %L', $1::text))")
                  .arg(kConexao),
              {data::BoundValue{gid_}});
    else
      s_.exec(QStringLiteral("SELECT dblink_exec(%1, 'ROLLBACK')").arg(kConexao));
  } catch (...) {
    // The remote side ends its transaction by itself when the link's connection goes.
  }
}

void UnidadeRemota::inicia() {
  if (iniciada_) return;
  s_.exec(QStringLiteral("SELECT dblink_exec(%1, 'BEGIN')").arg(kConexao));
  iniciada_ = true;
}

void UnidadeRemota::prepara() {
  if (!iniciada_ || preparada_) return;
  const bool aceita =
      s_.exec(QStringLiteral("SELECT zorva.link_aceita_preparacao('MASTER')")).value(0, 0).toBool();
  if (!aceita) {
    // Without two phases the remote side is committed first: a failure of the local
    // commit after it leaves the remote work done (see the README).
    s_.exec(QStringLiteral("SELECT dblink_exec(%1, 'COMMIT')").arg(kConexao));
    confirmada_ = true;
    return;
  }
  gid_ = QStringLiteral("zorva_caixas_") + QUuid::createUuid().toString(QUuid::Id128);
  s_.exec(QStringLiteral("SELECT dblink_exec(%1, format('PREPARE TRANSACTION %L', $1::text))")
              .arg(kConexao),
          {data::BoundValue{gid_}});
  preparada_ = true;
}

void UnidadeRemota::confirma() {
  if (!iniciada_ || confirmada_) return;
  if (!preparada_) prepara();
  if (confirmada_) return;
  s_.exec(QStringLiteral("SELECT dblink_exec(%1, format('COMMIT PREPARED %L', $1::text))")
              .arg(kConexao),
          {data::BoundValue{gid_}});
  confirmada_ = true;
}

}  // namespace caixas
