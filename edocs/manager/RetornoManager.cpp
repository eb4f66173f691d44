/*
 * Reads the delimited answer lines of the document manager and turns them into records, local
 * codes and log lines. interpretarLinhaConsulta does the central work: it cuts the fields from
 * left to right, checks the key, maps the situation word and records any problem in the result.
 * lerConsulta applies it to each line of a longer answer, and associarAoLote then finds each
 * line's document by its key. processarRetornoManager builds on the same reading and adds the
 * contingency rules of the sending mode. The functions share no changing state; the set of known
 * words is filled once and then only read.
 */
#include "edocs/manager/RetornoManager.h"

#include <QSet>

#include "edocs/manager/ManagerEdoc.h"

namespace edocs {

namespace {

// Keeps a long line, such as one carrying XML, from filling the message: 121 characters come out
// as the first 120 and an ellipsis.
QString resumo(const QString& linha) {
  constexpr int limite = 120;
  return linha.size() <= limite ? linha : linha.left(limite) + QStringLiteral("…");
}

// Compares with "0" to "9" directly, because QChar::isDigit would also accept the digits of other
// scripts.
bool chaveValida(const QString& chave) {
  if (chave.size() != 44) return false;
  for (const QChar c : chave)
    if (c < u'0' || c > u'9') return false;
  return true;
}

const QSet<QString>& palavrasConhecidas() {
  static const QSet<QString> p = {QStringLiteral("ENCERRADA"),  QStringLiteral("AUTORIZADA"),
                                  QStringLiteral("CANCELADA"),  QStringLiteral("DENEGADA"),
                                  QStringLiteral("REJEITADA"),  QStringLiteral("INUTILIZADA"),
                                  QStringLiteral("REGISTRADA"), QStringLiteral("ENVIADA"),
                                  QStringLiteral("RECEBIDA"),   QStringLiteral("PROCESSAMENTO")};
  return p;
}

// The text up to the next delimiter, the rest consumed through it; false without one.
bool campo(QString& resto, const QString& d, QString& valor) {
  const int p = resto.indexOf(d);
  // Neither resto nor valor is touched in this case, which is what lets campoFinal take the whole
  // rest.
  if (p < 0) return false;
  valor = resto.left(p);
  resto.remove(0, p + d.size());
  return true;
}

// The same, or the whole rest when no delimiter follows.
void campoFinal(QString& resto, const QString& d, QString& valor) {
  if (!campo(resto, d, valor)) {
    valor = resto;
    resto.clear();
  }
}

// Clears the fields read so far, so that a refused line carries no half-filled record; only the
// document id survives for the caller.
LinhaConsulta comProblema(LinhaConsulta l, ProblemaLinha p, QString mensagem) {
  const double id = l.retorno.id_documento;
  l.retorno = TRetornoManager{};
  l.retorno.id_documento = id;
  l.problema = p;
  l.mensagem = std::move(mensagem);
  return l;
}

}  // namespace

QString extrairXmlProcessado(const QString& texto, bool cte) {
  const QString fim = cte ? QStringLiteral("</cteProc>") : QStringLiteral("</nfeProc>");
  // The closing tag is searched after the cut, so a text of nine characters or fewer gives an
  // empty result.
  const QString xml = texto.mid(9);
  const int p = xml.indexOf(fim);
  return p < 0 ? QString() : xml.left(p + fim.size());
}

// The word is compared without regard to case or outer spaces, and one without a code comes back
// trimmed but in its own case. "REJEITADA" gives "D", or "P" when the reason contains "AUTORIZADO"
// or epec is true.
QString mapearSituacao(const QString& palavra, const QString& descricaoRetorno, bool epec) {
  const QString p = palavra.trimmed();
  const QString w = p.toUpper();
  const QString motivo = descricaoRetorno.toUpper();
  QString codigo;
  if (w == QLatin1String("ENCERRADA"))
    codigo = QStringLiteral("E");
  else if (w == QLatin1String("AUTORIZADA"))
    codigo = QStringLiteral("A");
  else if (w == QLatin1String("CANCELADA"))
    codigo = QStringLiteral("C");
  else if (w == QLatin1String("DENEGADA"))
    codigo = QStringLiteral("G");
  else if (w == QLatin1String("REJEITADA"))
    codigo = motivo.contains(QLatin1String("AUTORIZADO")) || epec ? QStringLiteral("P")
                                                                  : QStringLiteral("D");
  else if (w == QLatin1String("INUTILIZADA"))
    codigo = motivo.contains(QLatin1String("AUTORIZADO")) || epec ? p : QStringLiteral("D");
  else
    codigo = p;
  // Tested after the word, so these reasons win over its code: "AUTORIZADA" with a reason
  // containing "DUPLICIDADE" gives "P", not "A".
  for (const char* s :
       {"INDEVIDO", "EXISTE CT-E JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE"})
    if (motivo.contains(QLatin1String(s))) return QStringLiteral("P");
  return codigo;
}

LinhaConsulta interpretarLinhaConsulta(const QString& linha, double id, const QString& d,
                                       PaginaDocumento pagina, const DescreverSituacao& descrever) {
  LinhaConsulta l;
  l.retorno.id_documento = id;
  if (linha.trimmed().isEmpty())
    return comProblema(l, ProblemaLinha::Vazia,
                       QStringLiteral("O Manager eDoc não retornou dados!"));
  // An empty delimiter would be found at position 0 each time and consume nothing, so the fields
  // would all come out empty instead of the line being refused.
  if (d.isEmpty())
    return comProblema(l, ProblemaLinha::CamposInsuficientes,
                       QStringLiteral("Delimitador do Manager eDoc não configurado!"));
  // Tested before the fields are cut, because an error answer with fewer fields would otherwise be
  // reported as a short line and its message lost.
  const QString primeiro = linha.section(d, 0, 0);
  if (primeiro.toUpper().contains(QLatin1String("EXCEPTION")))
    return comProblema(l, ProblemaLinha::RespostaErro, ManagerEdoc::mensagemErro(linha, d));

  TRetornoManager& r = l.retorno;
  QString resto = linha;
  // The order of these pointers is the order of the fields in the line. With "|" as the delimiter,
  // "123|KEY|100|…" puts "123" in protocolo, "KEY" in chaveAcesso and "100" in codigoRetorno, so
  // moving an entry shifts values into the wrong members.
  QString* const campos[] = {&r.protocolo,          &r.chaveAcesso,      &r.codigoRetorno,
                             &r.descricaoRetorno,   &r.situacao,         &r.eMailEnviado,
                             &r.destinatariosEmail, &r.dataCancelamento, &r.dataAutorizacao,
                             &r.numero_documento};
  for (QString* c : campos)
    if (!campo(resto, d, *c))
      return comProblema(
          l, ProblemaLinha::CamposInsuficientes,
          QStringLiteral("Retorno do Manager eDoc com campos a menos: ") + resumo(linha));
  // The line may end before or within these two: once resto is empty, campoFinal just gives an
  // empty value.
  campoFinal(resto, d, r.serie_documento);
  campoFinal(resto, d, r.protocoloCancelamento);

  // The positions cut from the key below rely on its 44 digits. NFSe answers skip the test, and a
  // short key there gives shorter or empty parts, since right and mid accept positions past the
  // end.
  if (pagina != PaginaDocumento::NFSe && !chaveValida(r.chaveAcesso))
    return comProblema(l, ProblemaLinha::ChaveInvalida,
                       QStringLiteral("Chave de acesso inválida no retorno do Manager eDoc: ") +
                           resumo(r.chaveAcesso));
  r.digitoChaveAcesso = r.chaveAcesso.right(1);
  // Offsets count from zero: the emission form is the 35th digit and the model the 21st and 22nd.
  // A key with "55" as its model and "4" as its form therefore sets EPEC even when the line does
  // not mention it.
  r.formaEmissao = r.chaveAcesso.mid(34, 1);
  r.modeloDocumento = r.chaveAcesso.mid(20, 2);
  r.EPEC = r.modeloDocumento == QLatin1String("55") &&
           (linha.contains(QLatin1String(" EPEC ")) || r.formaEmissao == QLatin1String("4"));

  if (pagina == PaginaDocumento::MDFe) {
    campoFinal(resto, d, r.dataEncerramento);
    campoFinal(resto, d, r.protocoloEncerramento);
    if (!resto.trimmed().isEmpty())
      return comProblema(
          l, ProblemaLinha::CamposDemais,
          QStringLiteral("Retorno do Manager eDoc com campos a mais: ") + resumo(linha));
  } else if (!resto.trimmed().isEmpty()) {
    // Text after the closing tag is dropped without a problem, but a remainder without the tag
    // refuses the whole line.
    r.xmlDestinatario = extrairXmlProcessado(resto, pagina == PaginaDocumento::CTe);
    if (r.xmlDestinatario.isEmpty())
      return comProblema(
          l, ProblemaLinha::CamposDemais,
          QStringLiteral("Retorno do Manager eDoc com campos a mais: ") + resumo(linha));
  }

  // Taken before r.situacao is overwritten with the local code, because the test below needs the
  // manager's word: "AUTORIZADA" is in the set, "A" is not.
  const QString palavra = r.situacao.trimmed().toUpper();
  r.situacao = mapearSituacao(r.situacao, r.descricaoRetorno, r.EPEC);
  if (!r.situacao.isEmpty())
    r.descricaoSituacao = pagina == PaginaDocumento::NFSe ? r.situacao
                          : descrever                     ? descrever(r.situacao)
                                                          : QString();
  // Unlike the other problems, this one keeps the record filled, so the line still counts as
  // applicable and its message serves as a warning.
  if (!palavrasConhecidas().contains(palavra)) {
    l.problema = ProblemaLinha::SituacaoDesconhecida;
    l.mensagem = QStringLiteral("Situação desconhecida no retorno do Manager eDoc: \"") +
                 resumo(palavra) + QStringLiteral("\" (chave ") + r.chaveAcesso + u')';
  }
  return l;
}

QList<LinhaConsulta> lerConsulta(const QString& resposta, const QString& delimitador,
                                 PaginaDocumento pagina, const DescreverSituacao& descrever) {
  QList<LinhaConsulta> linhas;
  QString texto = resposta;
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  // The id is 0 because the document is not known yet; in a batch, associarAoLote finds it by the
  // access key.
  for (const QString& l : texto.split(u'\n'))
    if (!l.trimmed().isEmpty())
      linhas.append(interpretarLinhaConsulta(l, 0, delimitador, pagina, descrever));
  if (linhas.isEmpty()) linhas.append(interpretarLinhaConsulta({}, 0, delimitador, pagina));
  return linhas;
}

// Searches the whole line and not one field, so "999" or "124" counts wherever it stands. "ENVIAD"
// covers both "ENVIADO" and "ENVIADA", and a mode outside these four is never a registration.
bool registroContingencia(const QString& linha, const QString& modo) {
  const QString u = linha.toUpper();
  auto tem = [&](const char* s) { return u.contains(QLatin1String(s)); };
  if (modo == QLatin1String("FS-DA")) return tem("REGISTRADA") && tem("999");
  if (modo == QLatin1String("CONTINGENCIA")) return tem("REGISTRADA");
  if (modo == QLatin1String("DPEC")) return tem("DPEC") && tem("124") && tem("RECEBIDO");
  if (modo == QLatin1String("EPEC"))
    return tem("EPEC") && tem("124") && (tem("RECEBIDO") || tem("ENVIAD"));
  return false;
}

LinhaConsulta processarRetornoManager(double id, const QString& linha, const QString& modo,
                                      const QString& delimitador, PaginaDocumento pagina,
                                      const DescreverSituacao& descrever) {
  LinhaConsulta l = interpretarLinhaConsulta(linha, id, delimitador, pagina, descrever);
  // A line that could not be read leaves here, so contingency words inside it do not turn it into
  // a registration.
  if (!l.aplicavel()) return l;
  TRetornoManager& r = l.retorno;
  if (r.EPEC && r.codigoRetorno == QLatin1String("468"))
    r.descricaoRetorno += QStringLiteral(
        "\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional e Realize a "
        "Trasmissão da NFe Novamente.");
  // Runs last because it replaces the mapped situation and the whole description, including the
  // note added above. In mode "FS-DA" a registered line ends with code "999", situation "P" and
  // the text "NFe emitida em Contingência FS-DA".
  if (registroContingencia(linha, modo)) {
    const bool fsda = modo == QLatin1String("FS-DA") || modo == QLatin1String("CONTINGENCIA");
    r.codigoRetorno = fsda ? QStringLiteral("999") : QStringLiteral("124");
    r.situacao = QStringLiteral("P");
    r.descricaoSituacao = QStringLiteral("Processamento");
    r.descricaoRetorno = modo == QLatin1String("CONTINGENCIA")
                             ? QStringLiteral("MDFe emitido em Contingência")
                             : QStringLiteral("NFe emitida em Contingência ") + modo;
    r.descricaoFormaEmissao = modo;
    // A registration may carry a situation word outside the known set; the problem is cleared so
    // that an accepted registration is not shown as a warning.
    l.problema = ProblemaLinha::Nenhum;
    l.mensagem.clear();
  }
  return l;
}

// For the keys K0 and K1 and lines for K1, K1 and K9, the result is one answer with index 1, two
// warnings (one repeated, one not in the batch) and index 0 in semResposta. A line with an unknown
// situation word gives both an answer and a warning.
RespostaLote associarAoLote(const QList<LinhaConsulta>& linhas, const QStringList& chavesDoLote) {
  RespostaLote resultado;
  QList<bool> respondida(chavesDoLote.size(), false);
  for (const LinhaConsulta& l : linhas) {
    if (!l.aplicavel()) {
      resultado.avisos.append(l.mensagem);
      continue;
    }
    // indexOf gives the first match, so if a key stands twice in the batch, only its first
    // position can be answered.
    const int i = chavesDoLote.indexOf(l.retorno.chaveAcesso);
    if (i < 0) {
      resultado.avisos.append(QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") +
                              l.retorno.chaveAcesso + QStringLiteral(" não pertence ao lote!"));
      continue;
    }
    if (respondida[i]) {
      resultado.avisos.append(QStringLiteral("Retorno do Manager eDoc repetido para a chave ") +
                              l.retorno.chaveAcesso + QStringLiteral(": mantido o primeiro!"));
      continue;
    }
    if (!l.mensagem.isEmpty()) resultado.avisos.append(l.mensagem);
    respondida[i] = true;
    resultado.respostas.append({i, l});
  }
  for (int i = 0; i < chavesDoLote.size(); ++i)
    if (!respondida[i]) resultado.semResposta.append(i);
  return resultado;
}

LinhaLog textoRetornoManager(const TRetornoManager& r, const QString& prefixo) {
  const QString simples = prefixo + QStringLiteral(": ") + r.numero_documento +
                          QStringLiteral(" : ") + r.descricaoRetorno;
  const QString comCodigo = prefixo + QStringLiteral(": ") + r.numero_documento +
                            QStringLiteral(" : Código ") + r.codigoRetorno.trimmed() +
                            QStringLiteral("  ") + r.descricaoRetorno;
  const QString& s = r.situacao;
  const QString& forma = r.descricaoFormaEmissao;
  const bool contingencia = forma == QLatin1String("FS-DA") || forma == QLatin1String("DPEC") ||
                            forma == QLatin1String("SCAN") || forma == QLatin1String("EPEC");
  // This test must come before the next one: "P" is green without the code when the document went
  // out in one of these contingency forms, and red with the code otherwise.
  if ((s == QLatin1String("P") && contingencia) || s == QLatin1String("C"))
    return {simples, CorLog::Verde};
  if (s == QLatin1String("P") || s == QLatin1String("D") || s == QLatin1String("G"))
    return {comCodigo, CorLog::Vermelho};
  if (s == QLatin1String("A")) return {simples, CorLog::Verde};
  return {comCodigo, CorLog::Preto};
}

}  // namespace edocs
