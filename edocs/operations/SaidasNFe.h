#pragma once

// The outputs of the selected NF-e: printing and preview of the PDFs the manager renders,
// the e-mail the manager sends, and the export of the authorised XML files.
//
// PDFs are fetched only from the manager's own host (scheme, host and port of its
// address); any other address, a failed download or an answer that is not a PDF stops
// the operation with a message and nothing is printed. Downloaded files live in a folder
// of their own inside the module's temporary folder and are removed when the operation
// ends (the preview keeps only the merged file it hands to the viewer).
//
// Printing goes through the print system's `lp` (ZORVA_LP names another program with the
// same arguments), run to its end so that its refusal reaches the user.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/PdfManager.h"

namespace edocs {

class LogoJanela;

// How a selected document is printed and shown:
//   Local   a document of normal emission that is not authorised (only a local
//           conference copy can be made of it);
//   Servico a service invoice through the manager (NFS-e page visible);
//   Manager an NF-e through the manager.
enum class ClasseSaida { Local, Servico, Manager };
ClasseSaida classeSaida(const NFeSelecionada& nfe, bool abaNFSeVisivel = false);

// Sends the file to the default printer (ImprimeArquivo) and waits for the print system's
// answer. Throws ErroSaida with TextoFalhaImpressao when the program cannot start, does
// not answer or refuses the file (no printer configured among others); the file named
// there is a copy kept with the module's temporary folder.
void imprimirArquivoPdf(const QString& arquivo);

// The print's closing message: "Documentos impressos na impressora padrão!" when nothing
// was refused, else the warning naming the refused documents (and that the others, when
// `feitos` > 0, were printed).
void avisarRecusadas(JanelaEdoc& j, const QStringList& recusadas, int feitos);

// "Danfe" + ddMMyyyyhhmmss + ".pdf" of the current time.
QString nomeArquivoDanfe();

// Whether the manager prints the tributary unit of the selection's documents: when an
// item of one of them has a tributary unit other than its unit, and always in the
// installation whose base is "DRUMKAL".
bool imprimeUnidadeTributada(data::Session& s, const QList<NFeSelecionada>& selecao);
// Tells the manager so (its answer checked) before it renders the documents.
void configurarUnidadeTributada(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);

// The four operations of the window's buttons on the NF-e page. Each disables the
// action buttons while it works and enables them again when it ends.
// `impressora`: the manager printer chosen in the window, empty for the manager's own
// default. `escolherPasta` asks for the export folder and answers empty on cancel.
// `logo`: the window's company logo for the local conference copy (none: no logo).
void imprimeFacade(JanelaEdoc& janela, const QString& impressora = {}, LogoJanela* logo = nullptr);
void previewFacade(JanelaEdoc& janela, LogoJanela* logo = nullptr);
void reenviarEmailFacade(JanelaEdoc& janela);
// ENVIAR_EMAIL_BOLETO of the company's financial parameters is 1.
bool enviaEmailBoleto(data::Session& s, int codigo_empresa);
void exportarXmlFacade(JanelaEdoc& janela, const std::function<QString()>& escolherPasta);

// One manager e-mail request per billing address ('FA') of the addressee entity; none,
// a red log line. A manager error (an unreachable manager, a refusal, an answer that is
// not its confirmation) is logged in red and ends this document's e-mail; its text is
// the answer (empty when every request went through).
QString enviarEmailNFeManager(JanelaEdoc& janela, const QString& chave, const QString& nomeDest,
                              const QString& numero, const QVariant& idEntidadeDest);

// Refuses (with its warning) a selection with a document neither authorised nor
// cancelled, or an empty one.
bool verificaSelecaoExportaXml(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);

// Writes the authorised XML of one NF-e as pasta + "/" + key + ".xml". On failure shows
// "Problemas ao exportar XML!" and its message and throws ErroSaida with the same text.
void exportarXmlDocumentos(JanelaEdoc& janela, const QString& chave, const QString& pasta);

}  // namespace edocs
