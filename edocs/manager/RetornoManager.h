#pragma once

// The manager's answer about one document: its consultation line read into a record,
// the manager's situation word mapped to the local situation code, a contingency
// registration recognised, the batch's lines matched to the batch's documents, and the
// coloured log line of an answer. Nothing here throws on bad input: a line that cannot
// be read gives a problem with a clear message and no local code.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace edocs {

// The page of the document manager an answer belongs to: the MDF-e page reads fields 13
// and 14 as the closing date and protocol, the others field 13 as the processed XML.
enum class PaginaDocumento { NFe, CTe, MDFe, NFSe };

struct TRetornoManager {
  double id_documento = 0;
  QString protocolo;
  QString chaveAcesso;
  QString digitoChaveAcesso;
  QString formaEmissao;
  QString modeloDocumento;
  QString codigoRetorno;
  QString descricaoRetorno;
  QString situacao;
  QString descricaoSituacao;
  QString eMailEnviado;
  QString destinatariosEmail;
  QString descricaoFormaEmissao;
  QString dataCancelamento;
  QString dataAutorizacao;
  QString numero_documento;
  QString serie_documento;
  QString protocoloCancelamento;
  QString xmlDestinatario;
  QString dataEncerramento;
  QString protocoloEncerramento;
  QString retorno_completo;
  bool EPEC = false;
};

enum class ProblemaLinha {
  Nenhum,
  Vazia,                 // a blank answer
  RespostaErro,          // the manager's error answer in the leading field
  CamposInsuficientes,   // fewer than the ten delimited fields before the series
  CamposDemais,          // text after the last field that is not the expected XML
  ChaveInvalida,         // the key is not 44 digits
  SituacaoDesconhecida,  // a situation word the manager is not known to send
};

struct LinhaConsulta {
  TRetornoManager retorno;
  ProblemaLinha problema = ProblemaLinha::Nenhum;
  QString mensagem;  // for the progress log; empty without a problem
  // Whether the answer may be applied to its document: read, with a key, and not
  // refused; an unknown situation word is applied as the word (nothing changes).
  bool aplicavel() const {
    return problema == ProblemaLinha::Nenhum || problema == ProblemaLinha::SituacaoDesconhecida;
  }
};

// The processed XML of field 13: the first 9 characters (the wrapper) dropped, cut after
// "</nfeProc>" ("</cteProc>" on the CT-e page); empty when the closing tag is missing.
QString extrairXmlProcessado(const QString& texto, bool cte = false);

// The local code of a manager situation word ("AUTORIZADA" → "A", …), the reason
// overrides applied last.
QString mapearSituacao(const QString& palavra, const QString& descricaoRetorno, bool epec);

// The description of a local situation code, from the database when a caller has one.
using DescreverSituacao = std::function<QString(const QString& codigo)>;

// One consultation line: fields 1 to 10 each up to the next delimiter, fields 11 and 12
// up to the next delimiter or the end, then the XML (or the MDF-e's closing fields).
LinhaConsulta interpretarLinhaConsulta(const QString& linha, double id, const QString& delimitador,
                                       PaginaDocumento pagina = PaginaDocumento::NFe,
                                       const DescreverSituacao& descrever = {});

// Every non-blank line of a consultation's answer; a blank answer gives one Vazia line.
QList<LinhaConsulta> lerConsulta(const QString& resposta, const QString& delimitador,
                                 PaginaDocumento pagina = PaginaDocumento::NFe,
                                 const DescreverSituacao& descrever = {});

// Whether the line (in upper case) is a contingency registration in the mode the
// window sent with ("FS-DA", "CONTINGENCIA", "DPEC", "EPEC").
bool registroContingencia(const QString& linha, const QString& modo);

// An answer line read as the send reads it: the EPEC waiting note for cstat 468, and a
// registration's code, "P", "Processamento" and text.
LinhaConsulta processarRetornoManager(double id, const QString& linha, const QString& modo,
                                      const QString& delimitador,
                                      PaginaDocumento pagina = PaginaDocumento::NFe,
                                      const DescreverSituacao& descrever = {});

// The lines of a batch consultation matched to the batch's documents by access key.
struct RespostaLote {
  QList<QPair<int, LinhaConsulta>> respostas;  // index into the batch's keys, its line
  QStringList avisos;                          // what could not be applied, for the log
  QList<int> semResposta;                      // documents no line answered
};
RespostaLote associarAoLote(const QList<LinhaConsulta>& linhas, const QStringList& chavesDoLote);

// Destaque: the system highlight colour, for what had been done before.
enum class CorLog { Preto, Vermelho, Verde, Destaque };

struct LinhaLog {
  QString texto;
  CorLog cor = CorLog::Preto;
};

// The progress-log line of an answer, with the prefix the operation gives ("NFe").
LinhaLog textoRetornoManager(const TRetornoManager& r, const QString& prefixo);

}  // namespace edocs
