#pragma once

// Document models: a printable document kept in zorva.modelo_documento with the
// statements that feed it (zorva.modelo_documento_query) and their parameters
// (zorva.modelo_documento_parametro). A report model (kind "R") prints the rows of its
// first master statement as a listing of the report engine (the templates of the former
// report engine cannot be read here); any other kind is an ODT or DOCX document whose
// <<FIELD>> markers are filled with the fields of each record of the master statements,
// one document per record. Documents are shown with the desktop's program and printed
// through LibreOffice's headless conversion to PDF and the print system.
//
// The statements are run as they are stored: running them is what a model is for. Who
// may change them is the database's business (only members of a document group that
// edits models, see database/schema/zorva_modelo_documento.sql).

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>

namespace data {
class Query;
class Session;
}  // namespace data
namespace reports {
class Report;
}

namespace edocs {

// ---- For code callers ------------------------------------------------------------------

// One value for a parameter of the model, by the parameter's name. A list parameter takes
// several values as one text, separated by a carriage return and a line feed.
struct ParametroDocumento {
  QString nome;
  QVariant valor;
};
using ParametrosDocumento = QList<ParametroDocumento>;

// Shows, respectively prints, model ID with the given values without showing the window
// (TF_ImprimeDocumento, created and released here). Items that name no parameter of the
// model's panel are ignored. Messages go to the user as the window gives them.
void VisualizaDocumentoSemTela(const ParametrosDocumento& Params, double ID);
void ImprimeDocumentoSemTela(const ParametrosDocumento& Params, double ID);

// ---- The model and its rows ------------------------------------------------------------

struct ModeloDocumento {
  double id = 0;
  QString descricao;
  QString tipo;  // "R" report model, anything else an office document
  QString nomeArquivo;
  QByteArray modelo;
  bool relatorio() const { return tipo == QLatin1String("R"); }
};

struct ParametroModelo {
  QString nome, label, tipo, valorDefault;
  int tamanho = 0;
  int ordem = 0;
  bool pesquisaDescricao = false;
  bool interno = false;
};

struct ComandoModelo {
  double id = 0;
  QString nome;
  QString sql;
  QString nomeMaster;  // empty for a master statement
};

// The description of model `numero` when it is one of the session user's models (its
// folder belongs to a group that lists the user); nothing otherwise.
std::optional<QString> descricaoModeloUsuario(data::Session& s, double numero);
// The statement of the user's models for the search dialog ("Código", "Descrição").
QString comandoModelosUsuario();
std::optional<ModeloDocumento> leModelo(data::Session& s, double numero);
// The parameters in ORDEM; without the hidden ones unless asked.
QList<ParametroModelo> parametrosModelo(data::Session& s, double numero, bool comInternos);
// The statements that are not look-ups, master statements first.
QList<ComandoModelo> comandosModelo(data::Session& s, double numero);
// The look-up statement of a parameter (name compared without regard to case); empty
// when it has none.
QString comandoPesquisaParametro(data::Session& s, double numero, const QString& nome);

// Replaces the session's CLAUSULA_IN rows of `chave` by the values (texts, numbers).
void substituiClausulaIn(data::Session& s, int chave, const QVariantList& valores);

// ---- Data components -------------------------------------------------------------------

// What the parameter panel holds for one visible parameter.
struct ValorPainel {
  enum class Tipo { Texto, Data, Lista };
  Tipo tipo = Tipo::Texto;
  QString texto;
  QDate data;
  QStringList linhas;
  int ordem = 0;
};
// By parameter name in upper case.
using Painel = QHash<QString, ValorPainel>;

// The queries of one model, one per statement that is not a look-up, named prefix +
// NOME ("RBqry_" in the model window, "RBspd_" in the CT-e documents window) and owned by
// `dono`, so the window finds them by name while they exist.
class ComponentesModelo {
 public:
  ComponentesModelo(data::Session& s, QObject* dono, QString prefixo = QStringLiteral("RBqry_"));
  ~ComponentesModelo();
  ComponentesModelo(const ComponentesModelo&) = delete;
  ComponentesModelo& operator=(const ComponentesModelo&) = delete;

  // Builds the queries of model `numero` (nothing is opened). Each bind variable named
  // after a parameter is typed by its TIPO ("Caracter", "Numérico", "Data") and takes its
  // default, unless the parameter is hidden. With `ligaDetalhes` a detail statement takes
  // its bind variables from the fields of its master's current record and is reopened
  // whenever the master moves; otherwise every statement runs on its own variables.
  void cria(double numero, bool ligaDetalhes = false);
  // The panel's values into the variables of the same name (a date variable the date,
  // any other the text), and the lines of every list under its ORDEM key of CLAUSULA_IN.
  void preenche(const Painel& painel);
  // Frees the queries.
  void remove();

  double modelo() const { return modelo_; }
  const QList<ComandoModelo>& comandos() const { return comandos_; }
  data::Query* query(const QString& nome) const;
  // The master statements' queries in their order.
  QList<data::Query*> mestres() const;

 private:
  void atualizaDetalhes(data::Query& mestre);

  data::Session& s_;
  QObject* dono_;
  QString prefixo_;
  double modelo_ = 0;
  bool ligaDetalhes_ = false;
  QList<ComandoModelo> comandos_;
  std::map<QString, std::unique_ptr<data::Query>> queries_;  // by NOME in upper case
};

// ---- Output ----------------------------------------------------------------------------

// The file name of a model's document: the last part of NOME_ARQUIVO ("/" and "\" both
// separate) with the extension of the document's format.
QString nomeArquivoModelo(const ModeloDocumento& m);

// One document per record of every master statement, each a copy of the model with its
// markers filled from that record's fields (null as empty), written into `pasta` as the
// model's file name followed by "_" and the document's number from 0. A model without
// master statements gives the model once, unchanged (none when `semMestreUmaVez` is
// false). The master queries are reopened. Throws ErroModeloOffice.
QStringList geraDocumentosOffice(const ModeloDocumento& m, ComponentesModelo& componentes,
                                 const QString& pasta, bool semMestreUmaVez = true);

// The report of a report model: the rows of its first master statement as a listing,
// titled with the model's description. Queries are reopened.
reports::Report relatorioModelo(const ModeloDocumento& m, ComponentesModelo& componentes);

// Whether office documents can be printed: LibreOffice's soffice (or the program
// ZORVA_SOFFICE names) is found.
bool conversorPdfDisponivel();
// Converts the documents to PDF in `pasta` with LibreOffice headless (ZORVA_SOFFICE names
// another program with the same arguments), on a profile of its own; the PDF paths, in
// order. Throws ErroModeloOffice when the conversion fails or does not end in time.
QStringList converteParaPdf(const QStringList& documentos, const QString& pasta);
// Converts and sends each document to the default printer (imprimirArquivoPdf). Throws
// ErroModeloOffice or ErroSaida.
void imprimeDocumentosOffice(const QStringList& documentos, const QString& pasta);

}  // namespace edocs
