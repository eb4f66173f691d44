/*
 * Sends the correction letter (CCe) of an NF-e through the document manager, stores it and e-mails
 * it to the recipient. enviar leads the way: it reads the NF-e, asks the manager for its
 * situation, sends the cleaned text, and on acceptance stores the letter in a transaction before
 * enviarEmail runs. The free functions prepare the text, time and connection, and read the
 * manager's delimited answers. The manager must already have its connection, which
 * conectarManagerEmpresa sets, because the answers are split with that connection's delimiter.
 * Progress goes to the log callback, and enviar reports failures in its result, while consultar
 * and enviarEmail throw.
 */
#include "edocs/operations/CartaCorrecao.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <QTimeZone>

#include "platform/data/Session.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/manager/ParametrosManager.h"
#include "frame/Arquivos.h"
#include "platform/net/UrlEncoding.h"
#include "platform/system/SafeFile.h"

namespace edocs {

namespace {

// What removeCaracteresEnter keeps besides letters, digits and the space; any other character
// except the carriage return is dropped from the text sent.
const QString kEspeciais = QStringLiteral("<>!@#$%¨&*()_-+={}[]?;:,.|/\\\"~^´`");

QString textoOuVazio(const data::Result& r, int col) {
  return r.isNull(0, col) ? QString() : r.text(0, col);
}

}  // namespace

// Only the cedilla loses its mark; other accented letters pass as letters. A carriage return
// becomes two spaces and a line feed is dropped, so "a\r\nb" gives "a  b", while a line feed alone
// leaves no space between the words.
QString removeCaracteresEnter(const QString& texto) {
  QString t = texto;
  t.replace(QStringLiteral("ç"), QStringLiteral("c"));
  t.replace(QStringLiteral("Ç"), QStringLiteral("C"));
  QString r;
  r.reserve(t.size());
  for (const QChar c : t) {
    if (c == u'\r')
      r += QStringLiteral("  ");
    else if (c.isLetterOrNumber() || c == u' ' || kEspeciais.contains(c))
      r += c;
  }
  return r;
}

// Looks through the whole answer but only for upper case, unlike interpretarLinhaConsulta, which
// tests the first field in any case.
bool ehExcecaoCartaCorrecao(const QString& resposta) {
  return resposta.contains(QLatin1String("EXCEPTION"), Qt::CaseSensitive);
}

// Drops up to two leading fields and keeps the rest with its delimiters: "EXCEPTION|x|text|more"
// gives "text|more" for the delimiter "|". With fewer delimiters, it removes the fields it can and
// returns what is left.
QString mensagemExcecaoCartaCorrecao(const QString& resposta, const QString& delimitador) {
  QString resto = resposta;
  if (delimitador.isEmpty()) return resto;
  for (int i = 0; i < 2; ++i) {
    const int p = resto.indexOf(delimitador);
    if (p < 0) break;
    resto.remove(0, p + delimitador.size());
  }
  return resto;
}

// Must run before validaRetorno, which would read an error answer as ordinary fields. The
// exception carries both the shortened message and the full answer.
void validaExceptionCartaCorrecao(const QString& resposta, const QString& delimitador) {
  if (ehExcecaoCartaCorrecao(resposta))
    throw ErroManager(mensagemExcecaoCartaCorrecao(resposta, delimitador), resposta);
}

// The type chooses the layout: 'C' reads a consultation, with the reason in field 2 and the
// situation in field 3, counted from zero; any other type reads the answer to a sending. Absent
// fields come out empty, so a short answer does not fail here.
RetornoCartaCorrecao validaRetorno(const QString& resposta, const QString& delimitador,
                                   QChar tipo) {
  const QStringList f = delimitador.isEmpty() ? QStringList{resposta} : resposta.split(delimitador);
  auto campo = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
  RetornoCartaCorrecao r;
  if (tipo == u'C') {
    r.motivo = campo(2);
    r.situacao = campo(3);
    return r;
  }
  r.situacao = campo(0);
  // A refusal is marked by copying the code into situacao and leaving protocolo empty, and
  // linhasRetorno relies on both. "REJEITADA|x|999|text" gives situacao and cStat "999" and resto
  // "text".
  if (r.situacao != QLatin1String("AUTORIZADA")) {
    r.cStat = campo(2);
    r.situacao = r.cStat;
  } else {
    r.protocolo = campo(1);
    r.cStat = campo(2);
  }
  // Joined again with the delimiter, so that a description which itself contains it is not cut
  // short.
  r.resto = f.size() > 3 ? f.mid(3).join(delimitador) : QString();
  return r;
}

QList<LinhaLog> linhasRetorno(const RetornoCartaCorrecao& r, QChar tipo) {
  if (tipo == u'C') return {{r.motivo, CorLog::Preto}};
  // Recognises the mark validaRetorno leaves on a refusal. An authorised answer keeps the word in
  // situacao, which differs from its code, and gives two black lines instead.
  if (r.protocolo.isEmpty() && r.situacao == r.cStat) return {{r.resto, CorLog::Vermelho}};
  return {{r.cStat, CorLog::Preto}, {r.resto, CorLog::Preto}};
}

QString fusoOuPadrao(const QString& fuso) {
  return fuso.trimmed().isEmpty() ? QStringLiteral("-03:00") : fuso.trimmed();
}

// Gives the local time without its offset, which enviar passes to the manager as a separate value.
// With "-04:00" the shift is 4 * 3600 = 14400 seconds, made negative, so 12:00 UTC becomes 08:00.
QString dataHoraEvento(const QDateTime& instante, const QString& fuso) {
  const QString f = fusoOuPadrao(fuso);
  // Stays in force when the text does not have the form sign, two digits, colon, two digits.
  int segundos = -3 * 3600;
  static const QRegularExpression forma(QStringLiteral("^([+-])(\\d{2}):(\\d{2})$"));
  const QRegularExpressionMatch m = forma.match(f);
  if (m.hasMatch()) {
    segundos = m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60;
    if (m.captured(1) == QLatin1String("-")) segundos = -segundos;
  }
  return instante.toOffsetFromUtc(segundos).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

// The state is joined with LEFT JOIN, so an NF-e without a matching state is still read, with
// orgao and fuso empty. The recipient comes from the supplier of the first linked entry, ordered
// by its sequence number.
NFeCarta lerNFeCarta(data::Session& s, double idNotaFiscal) {
  const data::Result r =
      s.exec(QStringLiteral(
                 "SELECT n.id_nota_fiscal, n.codigo_empresa, n.tipo_documento, n.situacao,"
                 " n.chave_acesso, es.codigo_orgao_sefaz, es.fuso_horario,"
                 " (SELECT f.id_entidade FROM zorva_mat.nota_entrada e"
                 "    JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = e.codigo_fornecedor"
                 "   WHERE e.id_nota_fiscal = n.id_nota_fiscal ORDER BY e.sequencial_nota_entrada"
                 "   LIMIT 1)"
                 "  FROM zorva_nfe.nota_fiscal n"
                 "  JOIN zorva_fis.empresa em ON em.codigo_empresa = n.codigo_empresa"
                 "  LEFT JOIN zorva_mat.estado es ON es.uf = coalesce(n.uf_emitente, em.uf)"
                 " WHERE n.id_nota_fiscal = $1"),
             {{idNotaFiscal}});
  // The 'f' format with no decimals writes the id in full; the default format would show 1234567
  // as 1.23457e+06.
  if (r.rowCount() == 0)
    throw ErroManagerEdoc(QStringLiteral("NFe %1 não encontrada!").arg(idNotaFiscal, 0, 'f', 0));
  NFeCarta n;
  n.id_nota_fiscal = r.text(0, 0).toDouble();
  n.codigo_empresa = r.text(0, 1).toInt();
  n.tipo_documento = r.text(0, 2).toInt();
  n.situacao = r.text(0, 3);
  n.chave_acesso = r.text(0, 4);
  n.orgao = textoOuVazio(r, 5);
  n.fuso = textoOuVazio(r, 6);
  // Left unset when no supplier entity is found; emailsFaturamento then returns no addresses.
  if (!r.isNull(0, 7)) n.id_entidade = r.text(0, 7).toDouble();
  return n;
}

// count(*) gives one row even when there are no letters, so reading row 0 holds and the result is
// 0.
int quantidadeCartas(data::Session& s, double idNotaFiscal) {
  return s
      .exec(QStringLiteral(
                "SELECT count(*) FROM zorva_nfe.nota_fiscal_cce WHERE id_nota_fiscal = $1"),
            {{idNotaFiscal}})
      .text(0, 0)
      .toInt();
}

// Uses the highest number and not the count, so a gap does not lead to a repeated number: stored
// letters 1 and 3 give 4. The first letter gets 1.
int proximoEventoCarta(data::Session& s, double idNotaFiscal) {
  return s
      .exec(QStringLiteral("SELECT coalesce(max(sequencial_evento), 0) + 1"
                           "  FROM zorva_nfe.nota_fiscal_cce WHERE id_nota_fiscal = $1"),
            {{idNotaFiscal}})
      .text(0, 0)
      .toInt();
}

QStringList emailsFaturamento(data::Session& s, const QVariant& idEntidade) {
  QStringList l;
  // Without an entity there is nothing to look up, so the query is skipped and the caller gets an
  // empty list.
  if (idEntidade.isNull() || !idEntidade.isValid()) return l;
  const data::Result r = s.exec(
      QStringLiteral("SELECT email FROM zorva_ven.entidade_email"
                     " WHERE id_entidade = $1 AND tipo_mail = 'FA' ORDER BY id_entidade_email"),
      {{idEntidade}});
  for (int i = 0; i < r.rowCount(); ++i) l << r.text(i, 0);
  return l;
}

void conectarManagerEmpresa(data::Session& s, ManagerEdoc& m, int codigoEmpresa) {
  // The NULL holds the password's place so that the column numbers stay in step with the fields;
  // the password itself comes from senhaManagerEmpresa.
  const data::Result r = s.exec(
      QStringLiteral("SELECT p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, NULL,"
                     " p.edoc_delimitador, regexp_replace(coalesce(e.cgc, ''), '[^0-9]', '', 'g')"
                     "  FROM zorva_nfe.parametros p"
                     "  JOIN zorva_fis.empresa e ON e.codigo_empresa = p.codigo_empresa"
                     " WHERE p.codigo_empresa = $1"),
      {{codigoEmpresa}});
  ParametrosManager p;
  // Without a row the parameters stay null, and aPartirDe then throws its message about the
  // missing host.
  if (r.rowCount() > 0) {
    auto v = [&r](int c) { return r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)); };
    p.host = v(0);
    p.porta = v(1);
    p.grupo = v(2);
    p.usuario = v(3);
    p.senha = senhaManagerEmpresa(s, codigoEmpresa);
    p.delimitador = v(5);
    p.cnpj = r.text(0, 6);
  }
  m.setConexao(ConexaoManager::aPartirDe(p));
  m.setAccept("text/html, */*");
}

// Downloads only from the host of the current connection, compared without regard to case; the
// port is not compared. Each failure, from a bad address to a failed write, is reported with a
// message for the user.
QString baixarPdfCartaCorrecao(ManagerEdoc& m, const QString& endereco, const QString& chave) {
  const QUrl url(endereco.trimmed(), QUrl::StrictMode);
  const QUrl servidor(m.conexao().serverUrl());
  const bool http = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
  if (!url.isValid() || !http || url.host().isEmpty() ||
      url.host().compare(servidor.host(), Qt::CaseInsensitive) != 0)
    throw ErroManagerEdoc(
        QStringLiteral(
            "O endereço do PDF da CCe não é do Manager eDoc (%1): o arquivo não foi baixado.")
            .arg(url.host().isEmpty() ? endereco.trimmed().left(80) : url.host()));
  // Bounded by the manager's document limit (ErroResposta past it).
  const net::HttpResponse resposta = m.baixar(url.toEncoded());
  if (!resposta.ok())
    throw ErroManagerEdoc(QStringLiteral("Não foi possível baixar o PDF da CCe! ") +
                          (resposta.transportOk() ? QStringLiteral("HTTP %1").arg(resposta.status)
                                                  : resposta.errorText));
  // A successful status does not prove that a PDF came back, since the body could be an error
  // page, so its first bytes are checked before a file is written.
  if (!resposta.body.startsWith("%PDF-"))
    throw ErroManagerEdoc(
        QStringLiteral("O Manager eDoc não devolveu um arquivo PDF da CCe (GET ") + url.path() +
        QStringLiteral(")."));
  QString nome = chave;
  // Leaves only plain letters and digits, so the key cannot bring path separators into the file
  // name.
  nome.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
  // In the module's private folder: a name others can guess in the shared one could be
  // taken or read by them.
  const QString caminho = QDir(PastaTemporaria()).filePath(nome + QStringLiteral(".pdf"));
  try {
    sys::writeFile(caminho, resposta.body);
  } catch (const sys::WriteError& e) {
    throw ErroManagerEdoc(e.text());
  }
  return caminho;
}

// Blank pieces are skipped and the position counts only the names kept: "A; B;;C" with "B"
// preferred gives A, B, C and position 1. Without a match the position is 0, also for an empty
// list, so the caller must check the size before using it.
QStringList impressorasCartaCorrecao(const QString& lista, const QString& preferida, int* posicao) {
  QStringList l;
  int achada = -1;
  for (const QString& peca : lista.split(u';')) {
    const QString nome = peca.trimmed();
    if (nome.isEmpty()) continue;
    // Taken before the name is appended, when the size equals the index the name will get; the
    // first match wins.
    if (achada < 0 && nome == preferida.trimmed()) achada = int(l.size());
    l << nome;
  }
  if (posicao) *posicao = achada < 0 ? 0 : achada;
  return l;
}

// The methods call log_ without testing it first, so the caller has to pass one that can be
// called.
CartaCorrecaoNFe::CartaCorrecaoNFe(data::Session& s, ManagerEdoc& m, LogCarta log)
    : s_(s), m_(m), log_(std::move(log)) {}

// Throws when the answer is an exception text, so callers go on only with a record that was read.
// The reason is logged for every other answer, authorised or not.
RetornoCartaCorrecao CartaCorrecaoNFe::consultar(const QString& chave) {
  const QString resposta = m_.consultaCartaCorrecao(chave);
  validaExceptionCartaCorrecao(resposta, m_.conexao().delimitador());
  const RetornoCartaCorrecao r = validaRetorno(resposta, m_.conexao().delimitador(), u'C');
  for (const LinhaLog& l : linhasRetorno(r, u'C')) log_(l.texto, l.cor);
  return r;
}

ResultadoEnvioCarta CartaCorrecaoNFe::enviar(double idNotaFiscal, const QString& textoDigitado) {
  ResultadoEnvioCarta res;
  try {
    const NFeCarta nfe = lerNFeCarta(s_, idNotaFiscal);
    // Checks the locally stored situation first, so that nothing is sent to the manager for an
    // NF-e that is not authorised here; the manager's own view is checked after the consultation.
    if (nfe.situacao != QLatin1String("A"))
      throw ErroManagerEdoc(QStringLiteral(
          "Somente é possível gerar carta de correção eletrônica para NFe Autorizada!"));
    // Read once and used for the sending, the stored row and the result, so that the three carry
    // the same number.
    res.seqEvento = proximoEventoCarta(s_, idNotaFiscal);
    log_(QStringLiteral("Configurando transmissão"), CorLog::Preto);
    log_(QStringLiteral("Consultando situação da NFe..."), CorLog::Preto);
    const RetornoCartaCorrecao consulta = consultar(nfe.chave_acesso);
    if (consulta.situacao != QLatin1String("AUTORIZADA")) throw ErroManagerEdoc(consulta.motivo);

    RetornoCartaCorrecao envio;
    // Separates failures while sending, which return with Falha::Envio and do not log their
    // message here, from the others, which reach the outer handler, are logged and give
    // Falha::Transmissao.
    try {
      // The event time comes from the database clock, not from the workstation's.
      const QDateTime agora = s_.exec(QStringLiteral("SELECT now()")).value(0, 0).toDateTime();
      // Trimmed after the cleaning, because a trailing line break has become spaces by then. The
      // letter is stored further down with the text as typed, not with this cleaned form.
      const QString correcao = removeCaracteresEnter(textoDigitado).trimmed();
      const QString resposta =
          m_.enviaCartaCorrecao(nfe.chave_acesso, dataHoraEvento(agora, nfe.fuso), nfe.orgao,
                                res.seqEvento, correcao, fusoOuPadrao(nfe.fuso));
      validaExceptionCartaCorrecao(resposta, m_.conexao().delimitador());
      envio = validaRetorno(resposta, m_.conexao().delimitador(), u'T');
      // Set before the situation is judged, so that the caller also gets the code of a refusal.
      res.cStat = envio.cStat;
      for (const LinhaLog& l : linhasRetorno(envio, u'T')) log_(l.texto, l.cor);
    } catch (const std::exception& e) {
      res.falha = ResultadoEnvioCarta::Falha::Envio;
      res.mensagem = QString::fromUtf8(e.what());
      return res;
    }
    // Stands outside the inner try, so a refusal by the manager ends as Falha::Transmissao and
    // nothing is stored.
    if (envio.situacao != QLatin1String("AUTORIZADA"))
      throw ErroManagerEdoc(QStringLiteral("    > ") + envio.cStat + QStringLiteral("\r\n    > ") +
                            consulta.motivo +
                            QStringLiteral("\r\rFalha no envio, CCe não registrada."));

    // Accepted: the letter and its protocol in one unit of work. The NF-e's row is
    // locked so that two letters of the same NF-e are numbered one after the other;
    // the sequence sent is the one stored (a second writer of it is refused).
    {
      data::Transaction t(s_);
      s_.exec(QStringLiteral(
                  "SELECT 1 FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1 FOR UPDATE"),
              {{idNotaFiscal}});
      const data::Result ins =
          s_.exec(QStringLiteral(
                      "INSERT INTO zorva_nfe.nota_fiscal_cce (id_nota_fiscal_cce, id_nota_fiscal,"
                      " texto_correcao, sequencial_evento, data_registro_evento, xml)"
                      " VALUES (nextval('zorva_nfe.sq_nota_fiscal_cce'), $1, $2, $3, sysdate(), '')"
                      " RETURNING id_nota_fiscal_cce"),
                  {{idNotaFiscal}, {textoDigitado}, {res.seqEvento}});
      res.idCarta = ins.text(0, 0).toDouble();
      try {
        s_.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal_cce SET numero_protocolo = $1"
                               " WHERE id_nota_fiscal_cce = $2"),
                {{envio.protocolo}, {res.idCarta}});
      } catch (const std::exception& e) {
        log_(QStringLiteral(
                 "Evento registrado porém houve erro ao recuperar número do protocolo! Erro ") +
                 QString::fromUtf8(e.what()),
             CorLog::Vermelho);
      }
      t.commit();
    }
    log_(QStringLiteral("CCe enviada com sucesso!"), CorLog::Preto);
    // Comes after the commit, so an error while sending the e-mail does not remove the stored
    // letter; it is reported by the handler below, with res.idCarta already set.
    res.emailEnviado = !enviarEmail(res.idCarta, false).isEmpty();
  } catch (const std::exception& e) {
    res.falha = ResultadoEnvioCarta::Falha::Transmissao;
    res.mensagem = QString::fromUtf8(e.what());
    log_(res.mensagem, CorLog::Vermelho);
  }
  return res;
}

// Returns the last address used, or an empty string when there is none on the first sending. On a
// resend, a missing address is an error instead, because the e-mail is then the whole purpose of
// the call.
QString CartaCorrecaoNFe::enviarEmail(double idCarta, bool reenviando) {
  const data::Result c = s_.exec(
      QStringLiteral(
          "SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal_cce WHERE id_nota_fiscal_cce = $1"),
      {{idCarta}});
  if (c.rowCount() == 0) throw ErroManagerEdoc(QStringLiteral("Carta de correção não encontrada!"));
  const NFeCarta nfe = lerNFeCarta(s_, c.text(0, 0).toDouble());
  log_(QStringLiteral("Carregando dados de email do Destinatário..."), CorLog::Preto);
  const QStringList enderecos = emailsFaturamento(s_, nfe.id_entidade);
  const QString semEmail = QStringLiteral("Não Existe Emails Cadastrados para o Destinatário.");
  if (enderecos.isEmpty()) {
    if (reenviando) throw ErroManagerEdoc(semEmail);
    log_(semEmail, CorLog::Vermelho);
    return {};
  }
  log_(QStringLiteral("Enviando XML para destinatarios..."), CorLog::Preto);
  // Each address gets its own request. An error stops the loop and leaves the method, so later
  // addresses are not tried and the date of the last e-mail is not updated, even if earlier ones
  // were sent.
  for (const QString& guardado : enderecos) {
    log_(QStringLiteral("Configurando envio de email..."), CorLog::Preto);
    log_(QStringLiteral("Carregando parâmetros..."), CorLog::Preto);
    // One line of the manager's e-mail text: a line break stored with the address would
    // add a line of its own.
    const QString endereco = semQuebraDeLinha(guardado);
    if (endereco != guardado)
      log_(QStringLiteral("O email \"") + endereco +
               QStringLiteral("\" do destinatário tinha quebras de linha, retiradas no envio."),
           CorLog::Vermelho);
    const QStringList linhas = {
        QStringLiteral("DOCUMENTO=CCE"),
        QStringLiteral("EmailDestinatario=") + endereco,
        QStringLiteral("ChaveNota=") + semQuebraDeLinha(nfe.chave_acesso),
        QStringLiteral("EmailCCo="),
        QStringLiteral("EmailCC="),
        QStringLiteral("Assunto=Envio de Nota Fiscal Eletrônica"),
        QStringLiteral("Texto=Segue em anexo o XML da Carta de Correção Eletrônica"),
        QStringLiteral("AnexaPDF=1")};
    log_(QStringLiteral("Enviando email..."), CorLog::Preto);
    const QString resposta = m_.post(QStringLiteral("/ManagerAPIWeb/nfe/email"),
                                     net::encodeUrlValue(linhas.join(QStringLiteral("\r\n"))));
    // Any answer without the exception word counts as accepted by the manager.
    validaExceptionCartaCorrecao(resposta, m_.conexao().delimitador());
  }
  if (!reenviando)
    log_(QStringLiteral("    > XML enviado para ") + enderecos.last(), CorLog::Preto);
  // Reached only after the request for each address was accepted, so the stored date and user
  // stand for a complete sending.
  s_.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal_cce SET data_ultimo_email = sysdate(),"
                         " usuario_ultimo_email = zorva.usuario() WHERE id_nota_fiscal_cce = $1"),
          {{idCarta}});
  return enderecos.last();
}

}  // namespace edocs
