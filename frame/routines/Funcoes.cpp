#include "frame/routines/Funcoes.h"

#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/SessaoBiblioteca.h"

bool ListaCriada = false;

namespace {

data::Session& sessao() { return frame::sessaoBiblioteca(); }

// ---- Names checked against the catalogue ----------------------------------------

QString quoteIdent(const QString& name) {
  QString s = name;
  s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

const QRegularExpression& identifierRe() {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re;
}

const QRegularExpression& relationRe() {
  static const QRegularExpression re(
      QStringLiteral("^(?:([A-Za-z_][A-Za-z0-9_$]*)\\.)?([A-Za-z_][A-Za-z0-9_$]*)$"));
  return re;
}

struct Resolved {
  QString relation;     // "schema"."name", as the catalogue spells it
  QStringList columns;  // quoted, in the order asked for
};

// Finds a relation (kinds: pg_class.relkind letters) and some of its columns in the
// catalogue, names compared without regard to case (an exact spelling wins). Without
// a schema the relation must be visible on the search path. Refuses what it does not
// find, before any statement of the caller runs.
Resolved resolve(data::Session& s, const QString& nome, const QString& kinds, const QString& what,
                 const QStringList& colunas = {}) {
  const QString name = nome.trimmed();
  const auto m = relationRe().match(name);
  if (!m.hasMatch())
    throw data::DatabaseError::usage(QStringLiteral("Nome de %1 inválido: %2").arg(what, nome));
  QStringList wanted;
  for (const QString& c : colunas) {
    const QString col = c.trimmed();
    if (!identifierRe().match(col).hasMatch())
      throw data::DatabaseError::usage(QStringLiteral("Nome de coluna inválido: %1").arg(c));
    wanted << col.toLower();
  }
  // The empty schema text travels as NULL: then the search path decides.
  const data::Result r = s.exec(
      QStringLiteral(
          "WITH rel AS ("
          " SELECT c.oid, n.nspname, c.relname"
          "   FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
          "  WHERE strpos($3::text, c.relkind::text) > 0"
          "    AND lower(c.relname) = lower($2::text)"
          "    AND CASE WHEN $1::text IS NULL THEN pg_catalog.pg_table_is_visible(c.oid)"
          "             ELSE lower(n.nspname) = lower($1::text) END"
          "  ORDER BY (c.relname = $2::text) DESC, (n.nspname = $1::text) DESC NULLS LAST"
          "  LIMIT 1)"
          " SELECT rel.nspname, rel.relname, a.attname"
          "   FROM rel LEFT JOIN pg_catalog.pg_attribute a"
          "     ON a.attrelid = rel.oid AND a.attnum > 0 AND NOT a.attisdropped"
          "    AND lower(a.attname) = ANY (string_to_array($4::text, ','))"),
      {{m.captured(1), data::FieldType::String},
       {m.captured(2), data::FieldType::String},
       {kinds, data::FieldType::String},
       {wanted.join(QLatin1Char(',')), data::FieldType::String}});
  if (r.rowCount() == 0)
    throw data::DatabaseError::usage(
        QStringLiteral("%1 não encontrada: %2").arg(what.left(1).toUpper() + what.mid(1), name));
  Resolved out;
  out.relation = quoteIdent(r.text(0, 0)) + QLatin1Char('.') + quoteIdent(r.text(0, 1));
  QHash<QString, QString> found;  // lower-case name -> catalogue spelling
  for (int i = 0; i < r.rowCount(); ++i) {
    if (r.isNull(i, 2)) continue;
    const QString att = r.text(i, 2);
    const QString key = att.toLower();
    if (!found.contains(key) || att == key) found.insert(key, att);
  }
  for (int i = 0; i < colunas.size(); ++i) {
    const QString col = colunas[i].trimmed();
    // An exact spelling wins over another one that differs only in case.
    QString att = found.value(wanted[i]);
    for (int k = 0; k < r.rowCount(); ++k)
      if (!r.isNull(k, 2) && r.text(k, 2) == col) att = col;
    if (att.isEmpty())
      throw data::DatabaseError::usage(
          QStringLiteral("Coluna não encontrada em %1: %2").arg(name, col));
    out.columns << quoteIdent(att);
  }
  return out;
}

// A value as the text the server reads back in its column's type.
QString textoDoValor(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QTime:
      return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
      return v.toString();
  }
}

QStringList statementLines(const QString& select, const QString& tabela, const QString& chave,
                           const QString& condicao) {
  QStringList lines{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(select, tabela, chave)};
  if (!condicao.isEmpty()) lines << QStringLiteral("AND (%1)").arg(condicao);
  return lines;
}

// A table list, a column expression or a key column that the program wrote. They are
// spliced as they stand (aliases, several tables, "COUNT(1)", "nvl(x,0)"); what the
// user typed never reaches them, it travels bound. Refused here, before anything
// runs: an empty text, and what would end the statement or hide the rest of it.
QString textoDoPrograma(const QString& texto, const char* papel) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || t.contains(QLatin1Char(';')) || t.contains(QLatin1String("--")) ||
      t.contains(QLatin1String("/*")))
    throw data::DatabaseError::usage(
        QStringLiteral("Texto de %1 inválido: %2").arg(QLatin1String(papel), texto));
  return t;
}

// Trim as the old platform did: every character up to the blank (controls included).
QString trimBlanks(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s.at(b).unicode() <= 0x20) ++b;
  while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

}  // namespace

// ---- Look-ups ----------------------------------------------------------------------

QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& colunaChave,
                    const QString& condicaoExtra, const QVariant& valorChave) {
  data::Session& s = sessao();
  data::Query q(s);
  q.setSql(statementLines(textoDoPrograma(coluna, "coluna"), textoDoPrograma(tabela, "tabela"),
                          textoDoPrograma(colunaChave, "coluna chave"), condicaoExtra));
  q.paramByName(QStringLiteral("1")).setAsString(textoDoValor(valorChave));
  q.open();
  if (q.isEmpty()) return {};
  return q.field(0).value();
}

std::optional<data::ParamList> BuscaRegistro(const QString& tabela, const QStringList& colunas,
                                             const QString& colunaChave,
                                             const QString& condicaoExtra,
                                             const QVariant& valorChave) {
  data::Session& s = sessao();
  if (colunas.isEmpty())
    throw data::DatabaseError::usage(
        QStringLiteral("Nenhuma coluna informada para %1").arg(tabela));
  QStringList select;
  for (const QString& c : colunas) select << textoDoPrograma(c, "coluna");
  data::Query q(s);
  q.setSql(statementLines(select.join(QStringLiteral(", ")), textoDoPrograma(tabela, "tabela"),
                          textoDoPrograma(colunaChave, "coluna chave"), condicaoExtra));
  q.paramByName(QStringLiteral("1")).setValue(valorChave);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  QStringList names;
  for (const QString& c : colunas) names << c.trimmed();
  data::ParamList out;
  out.rebuild(names);
  for (int i = 0; i < colunas.size(); ++i) {
    data::Param& p = out.byName(names[i]);
    const data::Field& f = q.field(i);
    p.setAsString(f.asString());
    p.setDataType(f.dataType());
  }
  return out;
}

QVariant ValorConfiguracao(const QString& coluna) { return ValorConfiguracao(sessao(), coluna); }

QVariantList ValoresConfiguracao(const QStringList& colunas) {
  return ValoresConfiguracao(sessao(), colunas);
}

QVariant ValorConfiguracao(data::Session& s, const QString& coluna) {
  return ValoresConfiguracao(s, QStringList{coluna}).value(0);
}

QVariantList ValoresConfiguracao(data::Session& s, const QStringList& colunas) {
  if (colunas.isEmpty()) return {};
  QStringList select;
  for (const QString& c : colunas) {
    const QString col = c.trimmed();
    if (!identifierRe().match(col).hasMatch())
      throw data::DatabaseError::usage(QStringLiteral("Nome de coluna inválido: %1").arg(c));
    // The table's columns are spelt in lower case: unquoted names of any case find them.
    select << quoteIdent(col.toLower());
  }
  const data::Result r = s.exec(QStringLiteral("SELECT %1 FROM zorva.config_zorva LIMIT 1")
                                    .arg(select.join(QStringLiteral(", "))));
  QVariantList out;
  for (int i = 0; i < colunas.size(); ++i)
    out << (r.rowCount() == 0 || r.isNull(0, i) ? QVariant() : r.value(0, i));
  return out;
}

QDateTime DataHoraServidor() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("SELECT sysdate() AS \"Data\""));
  q.open();
  return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

double EmpresaAtual() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("select pkg_zorva.get_empresa() EMPRESA"));
  q.open();
  return q.fieldByName(QStringLiteral("EMPRESA")).asFloat();
}

QString NomeRazaoSocialEmpresa(double codigoEmpresa) {
  if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
  data::Query q(sessao());
  q.setSql(QStringLiteral(
      "SELECT razao_social AS nome FROM zorva_fis.empresa WHERE codigo_empresa = :empresa"));
  q.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
  q.open();
  if (q.isEmpty()) return {};
  return q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

QString RamoAtividadeEmpresa(double codigoEmpresa) {
  data::Query q(sessao());
  q.setSql(QStringLiteral(
      "SELECT ramo_atividade FROM zorva_fis.empresa WHERE codigo_empresa = :CODIGO_EMPRESA"));
  q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(codigoEmpresa);
  q.open();
  if (q.isEmpty()) return {};
  return q.fieldByName(QStringLiteral("RAMO_ATIVIDADE")).asString();
}

QString UsuarioBanco() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("select zorva.usuario() as \"USER\""));
  q.open();
  return q.fieldByName(QStringLiteral("USER")).asString();
}

qint64 CodigoUsuarioBanco() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("SELECT zorva.codigo_usuario() AS codigo_user"));
  q.open();
  return q.fieldByName(QStringLiteral("CODIGO_USER")).asInteger();
}

QString NomeParametroBase() {
  data::Query q(sessao());
  q.setSql(QStringLiteral("SELECT upper(min(name)) AS name FROM zorva.parameters"));
  q.open();
  return q.fieldByName(QStringLiteral("NAME")).asString();
}

int EntidadeAtiva(double idEntidade) {
  data::Query q(sessao());
  q.setSql(QStringLiteral("SELECT ativa FROM zorva_ven.entidade WHERE id_entidade = :id_entidade"));
  q.paramByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
  q.open();
  if (q.isEmpty()) return 0;
  return int(q.fieldByName(QStringLiteral("ATIVA")).asInteger());
}

bool ExisteRecursoIntegracao(const QString& nomeApi, const QString& nomeRecurso) {
  data::Query q(sessao());
  // "Contains" is a plain substring test (strpos), so "%" or "_" in a name are not
  // wildcards; an empty API name is contained in every name.
  q.setSql(QStringList{
      QStringLiteral("SELECT count(*) AS quantidade"),
      QStringLiteral("  FROM zorva_mat.integracao_api a"),
      QStringLiteral(
          "  JOIN zorva_mat.integracao_recurso r ON r.id_integracao_api = a.id_integracao_api"),
      QStringLiteral(
          " WHERE strpos(upper(a.nome), coalesce(upper(CAST(:nomeApi AS text)), '')) > 0"),
      QStringLiteral("   AND a.url IS NOT NULL"),
      QStringLiteral("   AND upper(r.nome_recurso) = upper(CAST(:NomeRecurso AS text))")});
  q.paramByName(QStringLiteral("nomeApi")).setAsString(nomeApi);
  q.paramByName(QStringLiteral("NomeRecurso")).setAsString(nomeRecurso);
  q.open();
  return q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() > 0;
}

double ProximoSequencial(const QString& sequence) {
  const QString nome = sequence.trimmed();
  try {
    data::Session& s = sessao();
    const Resolved r = resolve(s, nome, QStringLiteral("S"), QStringLiteral("sequence"));
    data::Query q(s);
    // The checked name travels as a value: nothing of it is spliced into the text.
    q.setSql(QStringLiteral("SELECT nextval(CAST(:sequencia AS regclass)) AS sequencial"));
    q.paramByName(QStringLiteral("sequencia")).setAsString(r.relation);
    q.open();
    return q.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
  } catch (const std::exception& e) {
    // The user sees the one message; the cause stays in the detail. A lost connection
    // is no missing sequence: it goes on as it came, in the data layer's words.
    const auto* db = dynamic_cast<const data::DatabaseError*>(&e);
    if (db && db->kind() == data::ErrorKind::ConnectionLost) throw;
    throw data::DatabaseError(db ? db->sqlState() : QString(),
                              QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"),
                              db ? db->message() : QString::fromUtf8(e.what()));
  }
}

QString MensagemPacote(const QString& mensagem) {
  data::Query q(sessao());
  q.setSql(QStringLiteral("SELECT pkg_erro.mensagem_pkg(:mensagem) AS mensagem"));
  q.paramByName(QStringLiteral("mensagem")).setAsString(mensagem);
  q.open();
  const QString texto = q.fieldByName(QStringLiteral("MENSAGEM")).asString();
  return trimBlanks(texto).isEmpty() ? mensagem : texto;
}

QString NomeMes(int mes) {
  static const char* const nomes[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                      "Maio",     "Junho",     "Julho",    "Agosto",
                                      "Setembro", "Outubro",   "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12) return {};
  return QString::fromUtf8(nomes[mes - 1]);
}

// ---- Selection lists, record state, audit, rights ------------------------------------

void LimpaClausulaIn(int chave) {
  data::Query q(sessao());
  q.setSql(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = :Chave"));
  q.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
  q.execSql();
}

void InsereClausulaIn(int chave, const QVariant& valor) {
  QString destino;
  switch (valor.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::Double:
      destino = QStringLiteral("NUMERO ) ");
      break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      destino = QStringLiteral("DATA )");
      break;
    case QMetaType::QString:
      destino = QStringLiteral("CARACTER ) ");
      break;
    default:
      throw std::invalid_argument("Tipo de dado inválido!");
  }
  data::Query q(sessao());
  q.setSql(QStringLiteral("INSERT INTO zorva.clausula_in ( CHAVE , ") + destino +
           QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
  q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
  // As text: the server converts it to the column's type.
  q.paramByName(QStringLiteral("DADOS")).setAsString(textoDoValor(valor));
  q.execSql();
}

// The current record has changes when, looking at the fields in order, one of them
//  - is a blob whose value differs from the stored one (in any state);
//  - in edit state, shows another text than its stored value (null equals "");
//  - in insert state, is not null (defaults given to a new record count).
// No data set, a closed one or one without a current record: false.
bool RegistroAlterado(const data::DataSet* ds) {
  if (!ds || !ds->active()) return false;
  const data::DataSetState st = ds->state();
  if (st == data::DataSetState::Browse && ds->isEmpty()) return false;
  for (int i = 0; i < ds->fieldCount(); ++i) {
    const data::Field& f = ds->field(i);
    if (f.dataType() == data::FieldType::Blob &&
        f.value().toByteArray() != f.oldValue().toByteArray())
      return true;
    if (st == data::DataSetState::Edit &&
        data::valueText(f.dataType(), f.value()) != data::valueText(f.dataType(), f.oldValue()))
      return true;
    if (st == data::DataSetState::Insert && !f.isNull()) return true;
  }
  return false;
}

void RegistraLogAuditoria(const QString& texto, const QString& acao, const QString& form) {
  try {
    if (!ListaCriada) return;
    // The switch is inverted on purpose: 0 turns the audit log on. The configurations
    // stored in the installations rely on it, so it stays as it always was; null (or
    // any other value) leaves the log off.
    bool ok = false;
    const QVariant ativa = ValorConfiguracao(QStringLiteral("ativa_log_auditoria"));
    const double valor = ativa.isNull() ? 1 : ativa.toDouble(&ok);
    if (!ok || valor != 0) return;
    if (UsuarioBanco() == QLatin1String("ZORVA")) return;
    // The second connection commits the row on its own: it stays when the shared
    // session rolls back, and it never commits the caller's open transaction.
    data::Query q(sessao().autonomous());
    q.setSql(QStringList{
        QStringLiteral("INSERT INTO zorva.log_zorva (usuario, data, form, action, observacao)"),
        QStringLiteral("VALUES (zorva.usuario(), sysdate(), :form, :action, :log)")});
    q.paramByName(QStringLiteral("form")).setAsString(form);
    q.paramByName(QStringLiteral("action")).setAsString(acao);
    q.paramByName(QStringLiteral("log")).setAsString(texto);
    q.execSql();
  } catch (...) {
    // Logging never fails the caller.
  }
}

bool TemPermissao(const QString& /*acao*/, const QString& /*nomeJanela*/) { return true; }

// ---- SQL-text and value helpers -------------------------------------------------------

std::unique_ptr<data::Query> AbreConsulta(const QString& sql) {
  auto q = std::make_unique<data::Query>(sessao());
  q->clearSql();
  q->addSql(sql);
  q->open();
  return q;
}

QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo) {
  if (antigo.isEmpty()) return texto;
  QString out = texto;
  out.replace(antigo, novo, Qt::CaseSensitive);
  return out;
}

void SubstituiTextoSQL(data::Query& q, const QString& antigo, const QString& novo) {
  QStringList lines = q.sql();
  for (QString& l : lines) l = SubstituiTexto(l, antigo, novo);
  q.setSql(lines);
}

void AjustaMarcadoresSQL(data::Query& q, const QStringList& marcadores, bool liga) {
  QString texto = q.sqlText();
  for (const QString& m : marcadores) {
    const QString abreR = QStringLiteral("/*") + m + QStringLiteral("(R)");
    const QString fechaR = m + QStringLiteral("(R)*/");
    const QString abreI = QStringLiteral("/*") + m + QStringLiteral("(I)*/");
    const QString fechaF = QStringLiteral("/*") + m + QStringLiteral("(F)*/");
    const QString& procuraAbre = liga ? abreR : abreI;
    const QString& procuraFecha = liga ? fechaR : fechaF;
    const QString& novoAbre = liga ? abreI : abreR;
    const QString& novoFecha = liga ? fechaF : fechaR;
    for (;;) {
      const qsizetype ini = texto.indexOf(procuraAbre);
      if (ini < 0) break;
      const qsizetype fim = texto.indexOf(procuraFecha, ini + procuraAbre.size());
      if (fim < 0) break;
      QString dentro = texto.mid(ini + procuraAbre.size(), fim - ini - procuraAbre.size());
      if (liga)
        dentro.replace(QStringLiteral("::"), QStringLiteral(":"));
      else
        dentro.replace(QStringLiteral(":"), QStringLiteral("::"));
      texto =
          texto.left(ini) + novoAbre + dentro + novoFecha + texto.mid(fim + procuraFecha.size());
    }
  }
  q.setSql(texto);
}

QString JuntaLinhas(const QString& texto) {
  // Lines end at CR, LF or CR LF; a break at the very end opens no further line.
  QStringList linhas;
  QString atual;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      linhas << atual;
      atual.clear();
      if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
        ++i;
    } else {
      atual += c;
    }
  }
  if (!atual.isEmpty()) linhas << atual;
  QString out;
  for (const QString& l : linhas) out += trimBlanks(l) + QLatin1Char(' ');
  return trimBlanks(out);
}

QStringList SeparaLinhas(const QString& texto, const QString& delimitadores) {
  QString limpo = texto;
  limpo.remove(QLatin1Char('\r'));
  limpo.remove(QLatin1Char('\n'));
  QStringList partes;
  QString atual;
  for (const QChar c : limpo) {
    if (delimitadores.contains(c)) {
      partes << atual;
      atual.clear();
    } else {
      atual += c;
    }
  }
  partes << atual;
  return partes;
}

QVariant IIfVariant(const QVariant& condicao, const QVariant& seVerdadeiro,
                    const QVariant& seFalso) {
  return condicao.toBool() ? seVerdadeiro : seFalso;
}

DireitosJanela LeDireitosJanela(data::Session& s, const QString& form) {
  s.exec(QStringLiteral("SELECT pkg_zorva.set_form($1)"), {data::BoundValue{QVariant(form)}});
  const data::Result r =
      s.exec(QStringLiteral("SELECT COALESCE(pkg_zorva.get_no_insert(),0) AS no_insert, "
                            "COALESCE(pkg_zorva.get_no_update(),0) AS no_update, "
                            "COALESCE(pkg_zorva.get_no_delete(),0) AS no_delete"));
  auto denied = [&r](int col) { return r.rowCount() > 0 && r.value(0, col).toInt() == 1; };
  return {denied(0), denied(1), denied(2)};
}
