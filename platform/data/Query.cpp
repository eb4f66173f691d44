#include "Query.h"

#include <QHash>

#include "DataSetImpl.h"

namespace data {

Query::Query(Session& session, QObject* parent)
    : DataSet(parent), session_(session), sessionAlive_(&session) {}

// No close events while being destroyed: the handlers' owners may be gone already.
Query::~Query() {
  if (sessionAlive_) sessionAlive_->unregisterDataSet(this);
}

void Query::setSql(const QStringList& lines) {
  close();
  sql_ = lines;
  reparse();
}

void Query::setSql(const QString& text) { setSql(text.split(QLatin1Char('\n'))); }

void Query::addSql(const QString& line) {
  close();
  sql_.append(line);
  reparse();
}

void Query::clearSql() { setSql(QStringList()); }

void Query::reparse() {
  parsed_ = parseSql(sqlText());
  parsedValid_ = true;
  params_.rebuild(parsed_.names);
}

ParamList& Query::params() {
  if (!parsedValid_) reparse();
  return params_;
}

const ParamList& Query::params() const {
  return const_cast<Query*>(this)->params();
}

namespace {

QVector<FieldDef> columnsOf(const Result& r) {
  QVector<FieldDef> defs;
  defs.reserve(r.columnCount());
  for (int c = 0; c < r.columnCount(); ++c) {
    const int mod = PQfmod(r.handle(), c);
    const Oid t = PQftype(r.handle(), c);
    int size = 0;
    if ((t == pg::VARCHAROID || t == pg::BPCHAROID) && mod > 4) size = mod - 4;
    defs.append({r.columnName(c), r.columnType(c), size});
  }
  return defs;
}

}  // namespace

Result Query::run() {
  params();
  const QVector<BoundValue> values = params_.bind(parsed_.names);
  return session_.exec(parsed_.sql, values);
}

void Query::doOpen() {
  Result r = run();
  if (PQresultStatus(r.handle()) != PGRES_TUPLES_OK)
    throw DatabaseError::usage(QStringLiteral("A instrução não retorna registros."));
  d_->setColumns(columnsOf(r));
  d_->setResult(std::move(r));
  session_.registerDataSet(this);
}

void Query::doClose() {
  if (sessionAlive_) sessionAlive_->unregisterDataSet(this);
}

void Query::execSql() {
  Result r = run();
  rowsAffected_ = r.rowsAffected();
}

void Query::refresh() {
  if (!active()) {
    open();
    return;
  }
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) {
    if (modified())
      post();
    else
      cancel();
  }
  if (updatesPending())
    throw DatabaseError::usage(
        QStringLiteral("Não é possível atualizar a consulta com alterações pendentes no cache."));
  const int keep = recNo();
  Result r = run();
  if (PQresultStatus(r.handle()) != PGRES_TUPLES_OK)
    throw DatabaseError::usage(QStringLiteral("A instrução não retorna registros."));
  Impl& d = *d_;
  const DataSetState st = d.state;
  d.clearRows();
  d.state = st;
  d.setColumns(columnsOf(r));
  d.setResult(std::move(r));
  d.cur = d.vis.empty() ? -1 : std::clamp(keep, 1, int(d.vis.size())) - 1;
  d.bof = d.cur <= 0;
  d.eof = d.vis.empty();
  d.notify([this] {
    emit dataSetChanged();
    emit scrolled();
  });
}

void Query::setUpdateObject(UpdateSql* u) { updateObject_ = u; }

namespace {

// Where each parameter of an update statement takes its value from.
struct Binding {
  int field = -1;
  bool old = false;
};

struct UpdateStatement {
  QString sql;
  std::vector<Binding> bindings;
};

const char* kindName(UpdateKind k) {
  return k == UpdateKind::Modify ? "alteração" : k == UpdateKind::Insert ? "inclusão" : "exclusão";
}

// The update object's statement of one kind, its parameters mapped to fields:
// ":NAME" the row's new value, ":OLD_NAME" its stored one.
UpdateStatement prepareStatement(const DataSet& ds, UpdateSql& u, UpdateKind kind) {
  const QString text = u.sql(kind).join(QLatin1Char('\n'));
  if (text.trimmed().isEmpty())
    throw DatabaseError::usage(QStringLiteral("O objeto de atualização não tem instrução de %1.")
                                   .arg(QString::fromUtf8(kindName(kind))));
  const ParsedSql p = parseSql(text);
  UpdateStatement st;
  st.sql = p.sql;
  for (const QString& name : p.names) {
    Binding b;
    if (const Field* f = ds.findField(name)) {
      b.field = f->index();
    } else if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) {
      if (const Field* of = ds.findField(name.mid(4))) {
        b.field = of->index();
        b.old = true;
      }
    }
    if (b.field < 0)
      throw DatabaseError::usage(QStringLiteral("Parâmetro sem campo correspondente: %1").arg(name));
    st.bindings.push_back(b);
  }
  return st;
}

void checkOne(UpdateKind kind, const Result& r) {
  const int n = r.rowsAffected();
  if (n != 1)
    throw DatabaseError::rowCount(
        QStringLiteral("A %1 do registro afetou %2 linhas em vez de uma: o registro foi "
                       "alterado ou excluído por outro usuário.")
            .arg(QString::fromUtf8(kindName(kind)))
            .arg(n));
}

FieldType bindType(const Field& f) {
  return f.dataType() == FieldType::Memo ? FieldType::String : f.dataType();
}

}  // namespace

// Without cached updates a post or delete goes to the database at once, through the
// update object; the data set keeps the change only when it was written.
void Query::writeRow(UpdateKind kind) {
  if (!updateObject_)
    throw DatabaseError::usage(QStringLiteral(
        "A consulta é somente leitura: não há objeto de atualização para gravar as alterações."));
  Impl& d = *d_;
  const UpdateStatement st = prepareStatement(*this, *updateObject_, kind);
  const int ri = d.editing() ? d.editRow : d.curRow();
  QVector<BoundValue> values;
  for (const Binding& b : st.bindings) {
    QVariant v;
    if (b.old)
      v = kind == UpdateKind::Insert ? QVariant() : d.storedValue(quint32(ri), b.field);
    else
      v = d.editingRow(ri) ? d.buf[size_t(b.field)] : d.rowValue(quint32(ri), b.field);
    values.append({std::move(v), bindType(*d.fields[size_t(b.field)])});
  }
  const Result r = session_.exec(st.sql, values);
  if (updateObject_->checkRowCount) checkOne(kind, r);
}

void Query::applyUpdates() {
  if (!active())
    throw DatabaseError::usage(QStringLiteral("Operação não permitida: o conjunto de dados está fechado."));
  if (state() == DataSetState::Edit || state() == DataSetState::Insert) {
    if (modified())
      post();
    else
      cancel();
  }
  if (!cachedUpdates_)
    throw DatabaseError::usage(QStringLiteral("As atualizações em cache não estão ativas."));
  const std::vector<quint32> rows = pendingRows();
  if (rows.empty()) return;
  if (!updateObject_)
    throw DatabaseError::usage(
        QStringLiteral("A consulta não tem objeto de atualização para gravar as alterações."));
  Impl& d = *d_;

  // One statement per kind present, parsed and mapped to fields once.
  auto kindOf = [&](quint32 ri) {
    const UpdateStatus s = d.rows[ri].status;
    return s == UpdateStatus::Modified ? UpdateKind::Modify
           : s == UpdateStatus::Inserted ? UpdateKind::Insert : UpdateKind::Delete;
  };
  QStringList statements;
  UpdateStatement prepared[3];
  int statementOf[3] = {-1, -1, -1};
  for (quint32 ri : rows) {
    const int k = int(kindOf(ri));
    if (statementOf[k] >= 0) continue;
    prepared[k] = prepareStatement(*this, *updateObject_, kindOf(ri));
    statementOf[k] = int(statements.size());
    statements.append(prepared[k].sql);
  }

  const bool checkCount = updateObject_->checkRowCount;
  session_.execBatch(
      statements, int(rows.size()),
      [&](int i, QVector<BoundValue>& values) {
        const quint32 ri = rows[size_t(i)];
        const UpdateKind kind = kindOf(ri);
        for (const Binding& b : prepared[int(kind)].bindings) {
          QVariant v;
          if (b.old)
            v = kind == UpdateKind::Insert ? QVariant() : d.storedValue(ri, b.field);
          else
            v = d.rowValue(ri, b.field);
          values.append({std::move(v), bindType(*d.fields[size_t(b.field)])});
        }
        return statementOf[int(kind)];
      },
      [&](int i, const Result& r) {
        if (checkCount) checkOne(kindOf(rows[size_t(i)]), r);
      });
}

}  // namespace data
