#pragma once

// Correction letters (CC-e) of an authorised NF-e: the text cleaned for the manager,
// the letter window's own reading of the manager's answers, and the send, the record
// and the e-mail of a letter. The letter is sent first; only an accepted letter opens
// the unit of work that stores it, so a refused or failed send writes nothing.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "edocs/manager/RetornoManager.h"

namespace data {
class Session;
}

namespace edocs {

class ManagerEdoc;

// "ç"/"Ç" become "c"/"C"; letters, digits, blanks and the characters
// <>!@#$%¨&*()_-+={}[]?;:,.|/\"~^´` are kept; a carriage return becomes two blanks;
// anything else (line feeds, tabs, other symbols) is dropped.
QString removeCaracteresEnter(const QString& texto);

// The letter window's error answer: the answer holds "EXCEPTION" in that case; the
// message is what follows the second delimiter (the whole answer after the first one
// when there is no second, the whole answer when there is none).
bool ehExcecaoCartaCorrecao(const QString& resposta);
QString mensagemExcecaoCartaCorrecao(const QString& resposta, const QString& delimitador);
// Throws ErroManager with that message on an error answer.
void validaExceptionCartaCorrecao(const QString& resposta, const QString& delimitador);

// One answer of the manager split into the values the letter window keeps.
struct RetornoCartaCorrecao {
  QString situacao;   // the NF-e's (consultation) or the send's first field
  QString motivo;     // consultation: the reason
  QString protocolo;  // accepted send: the letter's protocol number
  QString cStat;      // send: the letter's status code ("135" registered)
  QString resto;      // send: the fields after the third, joined by the delimiter
};
// tipo 'C': fields nprotenvio, chave, motivo, situacao, ...; tipo 'T' (send):
// situation, protocol, status code, rest. A send whose first field is not
// "AUTORIZADA" keeps no protocol and its status code replaces the situation.
RetornoCartaCorrecao validaRetorno(const QString& resposta, const QString& delimitador, QChar tipo);
// The log lines an answer gives (consultation: the reason in black; accepted send:
// status code and rest in black; refused send: the rest in red).
QList<LinhaLog> linhasRetorno(const RetornoCartaCorrecao& r, QChar tipo);

// The event's date and time as the state's clock shows it ("yyyy-MM-ddTHH:mm:ss"):
// `instante` seen at the offset `fuso` ("-03:00"); an unreadable offset is Brasília's.
QString dataHoraEvento(const QDateTime& instante, const QString& fuso);
// "-03:00" when the state has none.
QString fusoOuPadrao(const QString& fuso);

// The NF-e a letter is written for.
struct NFeCarta {
  double id_nota_fiscal = 0;
  int codigo_empresa = 0;
  int tipo_documento = 0;
  QString situacao, chave_acesso, orgao, fuso;
  QVariant id_entidade;  // the addressee's entity (its billing addresses), null when unknown
};
// Throws ErroManagerEdoc when the NF-e does not exist.
NFeCarta lerNFeCarta(data::Session& s, double idNotaFiscal);
// The number of letters of an NF-e and the sequence the next one takes.
int quantidadeCartas(data::Session& s, double idNotaFiscal);
int proximoEventoCarta(data::Session& s, double idNotaFiscal);
// The billing addresses ('FA') of an entity, in their order of registration.
QStringList emailsFaturamento(data::Session& s, const QVariant& idEntidade);
// The manager connection of a company (checked: a missing setting throws with its name).
void conectarManagerEmpresa(data::Session& s, ManagerEdoc& m, int codigoEmpresa);

// Downloads the PDF whose address the manager gave for the NF-e's last letter into the
// module's temporary folder (PastaTemporaria) as {chave}.pdf and returns its path. Only an http(s)
// address on the manager's own host is fetched; any other throws ErroManagerEdoc naming the host.
QString baixarPdfCartaCorrecao(ManagerEdoc& m, const QString& endereco, const QString& chave);

// The printers of the manager ("a; b;;c") trimmed, blanks dropped, and the position of
// the preferred one (0 when it is not there).
QStringList impressorasCartaCorrecao(const QString& lista, const QString& preferida, int* posicao);

using LogCarta = std::function<void(const QString& texto, CorLog cor)>;

struct ResultadoEnvioCarta {
  enum class Falha { Nenhuma, Envio, Transmissao };
  Falha falha = Falha::Nenhuma;
  QString mensagem;    // of the failure
  QString cStat;       // the letter's status code of the last answer
  double idCarta = 0;  // the stored letter, 0 when none
  int seqEvento = 0;   // the sequence it was sent with
  bool emailEnviado = false;
};

class CartaCorrecaoNFe {
 public:
  CartaCorrecaoNFe(data::Session& s, ManagerEdoc& m, LogCarta log);

  // Consultation, send, then the record of an accepted letter in one unit of work
  // (the letter and its protocol), and its e-mail to the addressee's billing
  // addresses. The text goes cleaned to the manager and is stored as typed.
  ResultadoEnvioCarta enviar(double idNotaFiscal, const QString& textoDigitado);

  // E-mails the letter's XML to each billing address of the NF-e's addressee (one
  // request each) and dates the letter's last e-mail. No address: a resend throws
  // "Não Existe Emails Cadastrados para o Destinatário.", a send only logs it in red.
  // Returns the last address reached ("" when none).
  QString enviarEmail(double idCarta, bool reenviando);

  // The manager's answer for the consultation of the NF-e (situation and reason).
  RetornoCartaCorrecao consultar(const QString& chave);

 private:
  data::Session& s_;
  ManagerEdoc& m_;
  LogCarta log_;
};

}  // namespace edocs
