/*
 * Loads a document model with its parameters and SQL commands, runs the commands, and turns their
 * rows into filled office files or a listing. ComponentesModelo keeps one query per command: cria
 * builds them, preenche gives them the user's values, and the output functions then open the
 * master queries, so that order matters. When details are linked, moving through a master reopens
 * the queries that depend on it. Office files are printed by way of PDF, converted by an external
 * soffice process. Names of queries, panel values and markers meet in trimmed upper case.
 */
#include "edocs/operations/DocumentoModelo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/documents/ModeloOffice.h"
#include "edocs/operations/SaidasNFe.h"
#include "platform/reports/Listing.h"
#include "platform/reports/Report.h"
#include "platform/system/SafeFile.h"

namespace edocs {

namespace {

// The common key for name lookups: " Cliente" and "CLIENTE" become the same entry. Whatever fills
// or searches the maps of queries, panel values or markers has to go through it.
QString maiusculo(const QString& s) { return s.trimmed().toUpper(); }

// Looks at the type the variant holds, not at its content: the text "12" is not numeric here.
bool numerico(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

// The text a field fills its marker with: dates as the user reads them, the rest as the
// field gives it; null is empty.
QString textoCampo(const data::Field& f) {
  if (f.isNull()) return {};
  switch (f.dataType()) {
    case data::FieldType::Date:
    case data::FieldType::DateTime:
    case data::FieldType::Time:
      return data::formatDisplay(f, f.value());
    default:
      return f.asString();
  }
}

// The match is exact, accent included, and any other word gives Unknown. "Data" becomes DateTime,
// the type preenche tests for before it binds a value as a date.
data::FieldType tipoVariavel(const QString& tipo) {
  if (tipo == QLatin1String("Caracter")) return data::FieldType::String;
  if (tipo == QString::fromUtf8("Numérico")) return data::FieldType::Float;
  if (tipo == QLatin1String("Data")) return data::FieldType::DateTime;
  return data::FieldType::Unknown;
}

// Rethrows a write failure as ErroModeloOffice, so a caller handles it like the other errors of
// document generation.
void gravaArquivo(const QString& caminho, const QByteArray& dados) {
  try {
    sys::writeFile(caminho, dados);
  } catch (const sys::WriteError& e) {
    throw ErroModeloOffice(e.text());
  }
}

// An empty variable counts as unset; in both cases the plain name is used and the system's search
// path finds the program.
QString programaSoffice() {
  return qEnvironmentVariableIsEmpty("ZORVA_SOFFICE") ? QStringLiteral("soffice")
                                                      : qEnvironmentVariable("ZORVA_SOFFICE");
}

}  // namespace

// ---- The model and its rows ------------------------------------------------------------

std::optional<QString> descricaoModeloUsuario(data::Session& s, double numero) {
  // No value means that the view has no such model, which differs from a model whose description
  // is empty.
  const data::Result r =
      s.exec(QStringLiteral("SELECT descricao FROM zorva.vw_modelo_documento_usuario"
                            " WHERE id_modelo_documento = $1"),
             {{numero}});
  if (r.rowCount() == 0) return std::nullopt;
  return r.text(0, 0);
}

QString comandoModelosUsuario() {
  return QStringLiteral(
      "SELECT id_modelo_documento AS \"Código\", descricao AS \"Descrição\""
      " FROM zorva.vw_modelo_documento_usuario");
}

std::optional<ModeloDocumento> leModelo(data::Session& s, double numero) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT id_modelo_documento, descricao, tipo, nome_arquivo, modelo"
                            " FROM zorva.modelo_documento WHERE id_modelo_documento = $1"),
             {{numero}});
  if (r.rowCount() == 0) return std::nullopt;
  ModeloDocumento m;
  m.id = r.text(0, 0).toDouble();
  m.descricao = r.text(0, 1);
  m.tipo = r.text(0, 2);
  m.nomeArquivo = r.text(0, 3);
  m.modelo = r.value(0, 4).toByteArray();
  return m;
}

// With comInternos the filter is always true and hidden parameters come too. A null
// parametro_interno counts as visible. The search flag is set only by 1, the hidden flag by any
// non-zero number.
QList<ParametroModelo> parametrosModelo(data::Session& s, double numero, bool comInternos) {
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT nome, label, tipo, valor_default, tamanho, ordem,"
                 "       coalesce(pesquisa_descricao, 0), coalesce(parametro_interno, 0)"
                 "  FROM zorva.modelo_documento_parametro"
                 " WHERE id_modelo_documento = $1 AND ($2 OR coalesce(parametro_interno, 0) = 0)"
                 " ORDER BY ordem, nome"),
             {{numero}, {comInternos}});
  QList<ParametroModelo> l;
  for (int i = 0; i < r.rowCount(); ++i) {
    ParametroModelo p;
    p.nome = r.text(i, 0);
    p.label = r.text(i, 1);
    p.tipo = r.text(i, 2);
    p.valorDefault = r.text(i, 3);
    p.tamanho = r.text(i, 4).toInt();
    p.ordem = r.text(i, 5).toInt();
    p.pesquisaDescricao = r.text(i, 6).toInt() == 1;
    p.interno = r.text(i, 7).toInt() != 0;
    l << p;
  }
  return l;
}

// The self-join brings the name of each command's master, empty when it has none; mestres() relies
// on that. A missing master sorts as 0, ahead of positive master ids. Commands flagged as searches
// are left out, as they serve comandoPesquisaParametro instead.
QList<ComandoModelo> comandosModelo(data::Session& s, double numero) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT q.id_modelo_documento_query, q.nome, q.comando_sql, m.nome"
                     "  FROM zorva.modelo_documento_query q"
                     "  LEFT JOIN zorva.modelo_documento_query m"
                     "    ON m.id_modelo_documento_query = q.id_query_master"
                     " WHERE q.id_modelo_documento = $1 AND coalesce(q.pesquisa, 0) = 0"
                     " ORDER BY coalesce(q.id_query_master, 0), q.id_modelo_documento_query"),
      {{numero}});
  QList<ComandoModelo> l;
  for (int i = 0; i < r.rowCount(); ++i)
    l << ComandoModelo{r.text(i, 0).toDouble(), r.text(i, 1), r.text(i, 2), r.text(i, 3)};
  return l;
}

// If several parameters share the name, ignoring case, the one with the lowest ordem wins. The
// result is empty when the parameter has no search command.
QString comandoPesquisaParametro(data::Session& s, double numero, const QString& nome) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT q.comando_sql FROM zorva.modelo_documento_parametro p"
                            "  JOIN zorva.modelo_documento_query q"
                            "    ON q.id_modelo_documento_query = p.id_modelo_documento_query"
                            " WHERE p.id_modelo_documento = $1 AND upper(p.nome) = upper($2)"
                            " ORDER BY p.ordem LIMIT 1"),
             {{numero}, {nome}});
  return r.rowCount() ? r.text(0, 0) : QString();
}

// The old rows of the key go first, so afterwards it holds exactly these values, and an empty list
// leaves it with none. Each row fills either numero or caracter, chosen by the value's type.
void substituiClausulaIn(data::Session& s, int chave, const QVariantList& valores) {
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = $1"), {{chave}});
  for (const QVariant& v : valores) {
    if (numerico(v))
      s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES ($1, $2)"),
             {{chave}, {v.toDouble()}});
    else
      s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, caracter) VALUES ($1, $2)"),
             {{chave}, {v.toString()}});
  }
}

// ---- Data components -------------------------------------------------------------------

ComponentesModelo::ComponentesModelo(data::Session& s, QObject* dono, QString prefixo)
    : s_(s), dono_(dono), prefixo_(std::move(prefixo)) {}

ComponentesModelo::~ComponentesModelo() { remove(); }

// The map owns the queries, so pointers obtained earlier from query() or mestres() are invalid
// after this. cria starts with it, which makes rebuilding for another model invalidate them as
// well.
void ComponentesModelo::remove() {
  queries_.clear();
  comandos_.clear();
  modelo_ = 0;
}

// Builds the queries without opening them. Hidden parameters are read too, because they need their
// type even though they take no default. With ligaDetalhes the parameters stay unbound here and
// get their values from the master's rows.
void ComponentesModelo::cria(double numero, bool ligaDetalhes) {
  remove();
  modelo_ = numero;
  ligaDetalhes_ = ligaDetalhes;
  comandos_ = comandosModelo(s_, numero);
  const QList<ParametroModelo> parametros = parametrosModelo(s_, numero, true);
  for (const ComandoModelo& c : comandos_) {
    auto q = std::make_unique<data::Query>(s_, dono_);
    q->setObjectName(prefixo_ + c.nome);
    q->setSql(c.sql);
    for (const ParametroModelo& p : parametros) {
      data::Param* v = q->params().find(p.nome);
      if (!v) continue;
      if (ligaDetalhes) continue;  // the CT-e documents bind no parameter
      // The type has to be in place before preenche runs, since preenche chooses between date and
      // text by the type of the query's parameter.
      v->setDataType(tipoVariavel(p.tipo));
      // A hidden parameter takes no default: null until a caller's code sets it.
      if (p.interno || p.valorDefault.isEmpty())
        v->clear();
      else
        v->setValue(p.valorDefault);
    }
    // Two commands whose names differ only in case or outer spaces share one key, and the later
    // one replaces the earlier.
    queries_[maiusculo(c.nome)] = std::move(q);
  }
  // This waits until the loop has stored all the queries, because mestres() looks them up. Sharing
  // the handler with afterOpen loads the details as soon as the master opens. Only commands
  // without a master get it, so the linking is one level deep.
  if (ligaDetalhes) {
    for (data::Query* m : mestres()) {
      m->afterScroll = [this, m](data::DataSet&) { atualizaDetalhes(*m); };
      m->afterOpen = m->afterScroll;
    }
  }
}

// Reopens each detail of this master for its current row. A detail parameter takes the master
// field of the same name; without such a field, or with an empty master, it becomes null. The
// master's name is its object name with the prefix cut off, so cria must keep setting it that way.
void ComponentesModelo::atualizaDetalhes(data::Query& mestre) {
  const QString nomeMestre = maiusculo(mestre.objectName().mid(prefixo_.size()));
  for (const ComandoModelo& c : comandos_) {
    if (maiusculo(c.nomeMaster) != nomeMestre) continue;
    data::Query* d = query(c.nome);
    if (!d) continue;
    try {
      d->close();
      for (data::Param& p : d->params()) {
        const data::Field* f = mestre.isEmpty() ? nullptr : mestre.findField(p.name());
        if (f)
          p.setValue(f->value());
        else
          p.clear();
      }
      d->open();
    } catch (const std::exception&) {
      // A detail that cannot be read leaves its master's document as it is.
    }
  }
}

// Closes every query and sets its parameters, so that the next open uses the new values. A
// parameter that the panel does not mention keeps what it had, such as the default from cria.
void ComponentesModelo::preenche(const Painel& painel) {
  QList<int> chaves;
  for (const ComandoModelo& c : comandos_) {
    data::Query* q = query(c.nome);
    if (!q) continue;
    q->close();
    for (data::Param& p : q->params()) {
      const auto v = painel.constFind(maiusculo(p.name()));
      if (v == painel.cend()) continue;
      if (p.dataType() == data::FieldType::DateTime) {
        if (v->data.isValid())
          p.setAsDateTime(v->data.startOfDay());
        else
          p.clear();
      } else {
        // For parameters of other types a list gives its first line and a date its display form,
        // so 5 March 2024 is bound as "05/03/2024". Empty text becomes null rather than an empty
        // string.
        const QString texto = v->tipo == ValorPainel::Tipo::Lista
                                  ? v->linhas.value(0)
                                  : (v->tipo == ValorPainel::Tipo::Data
                                         ? v->data.toString(QStringLiteral("dd/MM/yyyy"))
                                         : v->texto);
        if (texto.isEmpty())
          p.clear();
        else
          p.setAsString(texto);
      }
    }
  }
  // Lists are also written whole to clausula_in under their ordem, where a command can select from
  // them once it is opened. If two lists share an ordem, the first one met is kept. Blank lines
  // are dropped; the others keep their spaces.
  for (const ValorPainel& v : painel) {
    if (v.tipo != ValorPainel::Tipo::Lista || chaves.contains(v.ordem)) continue;
    chaves << v.ordem;
    QVariantList linhas;
    for (const QString& l : v.linhas)
      if (!l.trimmed().isEmpty()) linhas << l;
    substituiClausulaIn(s_, v.ordem, linhas);
  }
}

data::Query* ComponentesModelo::query(const QString& nome) const {
  const auto it = queries_.find(maiusculo(nome));
  return it == queries_.end() ? nullptr : it->second.get();
}

// Follows the order of comandos_, which fixes the numbering of the generated files and which query
// the listing uses.
QList<data::Query*> ComponentesModelo::mestres() const {
  QList<data::Query*> l;
  for (const ComandoModelo& c : comandos_)
    if (c.nomeMaster.isEmpty())
      if (data::Query* q = query(c.nome)) l << q;
  return l;
}

// ---- Output ----------------------------------------------------------------------------

QString nomeArquivoModelo(const ModeloDocumento& m) {
  QString nome = m.nomeArquivo;
  // The stored name may be a full Windows path, so backslashes are unified and only the last part
  // is kept: "C:\modelos\carta.v2.doc" gives the base "carta.v2". If nothing usable remains, model
  // 7 becomes "modelo_7".
  nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
  nome = nome.section(QLatin1Char('/'), -1).trimmed();
  QString base = QFileInfo(nome).completeBaseName();
  if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
    base = QStringLiteral("modelo_%1").arg(m.id, 0, 'f', 0);
  // The extension comes from the content of the model, not from the stored name, so the file's
  // name matches its real format.
  return base + extensaoOffice(formatoOffice(leZip(m.modelo)));
}

// Writes one file per row of every master and returns the paths in that order. Numbering runs on
// across masters: two rows from one and three from the next give _0 to _4.
QStringList geraDocumentosOffice(const ModeloDocumento& m, ComponentesModelo& componentes,
                                 const QString& pasta, bool semMestreUmaVez) {
  const QString nome = nomeArquivoModelo(m);
  const QFileInfo info(nome);
  auto caminho = [&](int n) {
    return QDir(pasta).filePath(info.completeBaseName() + QLatin1Char('_') + QString::number(n) +
                                QLatin1Char('.') + info.suffix());
  };
  QStringList documentos;
  const QList<data::Query*> mestres = componentes.mestres();
  if (mestres.isEmpty()) {
    // Without a master there are no rows to fill from: the result is either no file or, when the
    // caller asks for it, one copy of the model with its markers untouched.
    if (!semMestreUmaVez) return documentos;
    documentos << caminho(0);
    gravaArquivo(documentos.last(), m.modelo);
    return documentos;
  }
  for (data::Query* q : mestres) {
    // Closing first makes the query run again with its current parameters, even if it was left
    // open.
    q->close();
    q->open();
    for (q->first(); !q->eof(); q->next()) {
      ValoresMarcadores valores;
      for (int i = 0; i < q->fieldCount(); ++i) {
        const data::Field& f = q->field(i);
        valores.insert(maiusculo(f.fieldName()), textoCampo(f));
      }
      const QString arquivo = caminho(documentos.size());
      gravaArquivo(arquivo, substituiMarcadores(m.modelo, valores));
      documentos << arquivo;
    }
  }
  return documentos;
}

reports::Report relatorioModelo(const ModeloDocumento& m, ComponentesModelo& componentes) {
  const QList<data::Query*> mestres = componentes.mestres();
  // Only the first master feeds the listing. With no master the report gets no columns and a null
  // query, leaving just the title.
  data::Query* q = mestres.isEmpty() ? nullptr : mestres.first();
  std::vector<reports::ListingColumn> colunas;
  if (q) {
    q->close();
    q->open();
    for (int i = 0; i < q->fieldCount(); ++i) {
      const data::Field& f = q->field(i);
      reports::ListingColumn c;
      c.caption = f.fieldName();
      c.fieldName = f.fieldName();
      // Columns are as wide as their caption but never under 14 characters: "UF" gets 14, a name
      // of 20 letters gets 20.
      c.widthChars = std::max<qsizetype>(f.fieldName().size(), 14);
      colunas.push_back(c);
    }
  }
  reports::ListingOptions opcoes;
  opcoes.frame.title = m.descricao;
  return reports::listingReport(colunas, q, opcoes);
}

bool conversorPdfDisponivel() {
  const QString programa = programaSoffice();
  // An absolute path is tested directly; any other name is searched for in the system's path.
  return QFileInfo(programa).isAbsolute() ? QFileInfo(programa).isExecutable()
                                          : !QStandardPaths::findExecutable(programa).isEmpty();
}

// Converts all the documents in one soffice run. The returned paths are worked out beforehand from
// each document's base name, so base names must be distinct, as the numbering in
// geraDocumentosOffice makes them.
QStringList converteParaPdf(const QStringList& documentos, const QString& pasta) {
  if (documentos.isEmpty()) return {};
  // A profile of its own: a LibreOffice the user has open does not take the job over.
  QTemporaryDir perfil(QDir(pasta).filePath(QStringLiteral("perfil-XXXXXX")));
  // The profile is created inside the output folder, so a folder that is missing or cannot be
  // written to ends here. It is deleted when the function returns.
  if (!perfil.isValid())
    throw ErroModeloOffice(QStringLiteral("Não foi possível preparar a conversão do documento."));
  QStringList argumentos{
      QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil.path()).toString(),
      QStringLiteral("--headless"),
      QStringLiteral("--norestore"),
      QStringLiteral("--convert-to"),
      QStringLiteral("pdf"),
      QStringLiteral("--outdir"),
      QFileInfo(pasta).absoluteFilePath()};
  QStringList pdfs;
  for (const QString& d : documentos) {
    const QFileInfo f(d);
    argumentos << f.absoluteFilePath();
    pdfs << QDir(pasta).filePath(f.completeBaseName() + QStringLiteral(".pdf"));
  }
  QProcess p;
  // Error output is merged into the normal output so that the message built below from readAll()
  // includes both.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programaSoffice(), argumentos);
  if (!p.waitForStarted(10000))
    throw ErroModeloOffice(
        QStringLiteral("Não foi possível executar o LibreOffice (%1) para converter o documento.")
            .arg(programaSoffice()));
  // The conversion of a few pages takes seconds; one that hangs is ended.
  if (!p.waitForFinished(180000)) {
    // After the kill, a short wait lets the process end before its QProcess object and then its
    // profile folder are destroyed.
    p.kill();
    p.waitForFinished(2000);
    throw ErroModeloOffice(QStringLiteral("O LibreOffice não concluiu a conversão do documento."));
  }
  // Success is judged by the presence of every expected PDF, not by the exit code; the first one
  // absent raises the error with what the program wrote.
  for (const QString& pdf : pdfs)
    if (!QFileInfo::exists(pdf))
      throw ErroModeloOffice(QStringLiteral("O LibreOffice não converteu o documento em PDF: %1")
                                 .arg(QString::fromLocal8Bit(p.readAll()).trimmed()));
  return pdfs;
}

void imprimeDocumentosOffice(const QStringList& documentos, const QString& pasta) {
  // lp hands the file to the spooler and returns (bounded in imprimirArquivoPdf); the
  // spooler keeps its own copy, so nothing here waits for the queue to drain.
  for (const QString& pdf : converteParaPdf(documentos, pasta)) imprimirArquivoPdf(pdf);
}

}  // namespace edocs
