// The manager's consultation lines: fields, situation words, contingency registrations,
// malformed answers and the batch's matching.

#include <gtest/gtest.h>

#include "edocs/manager/RetornoManager.h"

using edocs::LinhaConsulta;
using edocs::PaginaDocumento;
using edocs::ProblemaLinha;

namespace {

// The parser reads parts of the key by position, so the digits matter: 55 at positions 21-22, 1 at
// position 35 and 0 at position 44 all come back as expected fields.
const QString kChave = QStringLiteral("35240112345678000190550010000001231000001230");
// The same key with emission form 4 (EPEC) at position 35.
const QString kChaveEpec = QStringLiteral("35240112345678000190550010000001234000001230");
const QString kXml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe/></nfeProc>");

// Writes the first nine fields of an answer line, from the protocol to the authorisation date;
// resto supplies the tail and must begin with the delimiter. The default tail adds number, series
// and two empty fields, 13 in all, the last one coming from the trailing delimiter. Other tests
// pass a different resto to reach 11, 12, 14 or 15 fields.
QString linha(const QString& chave, const QString& cstat, const QString& motivo,
              const QString& situacao, const QString& resto = QStringLiteral("|123|1||")) {
  return QStringLiteral("135000000000001|") + chave + u'|' + cstat + u'|' + motivo + u'|' +
         situacao + QStringLiteral("|N|||15/01/2024 10:20:30") + resto;
}

}  // namespace

TEST(RetornoManager, ReadsTheFieldsOfAnAuthorisedLine) {
  const QString l = linha(kChave, QStringLiteral("100"), QStringLiteral("Autorizado o uso da NF-e"),
                          QStringLiteral("AUTORIZADA"),
                          QStringLiteral("|123|1||<![CDATA[") + kXml + QStringLiteral("]]>"));
  // The last argument turns a local code into its description. This one only prefixes what it is
  // given, so "desc A" below shows that it receives the mapped code and not the word AUTORIZADA.
  const LinhaConsulta c = edocs::interpretarLinhaConsulta(
      l, 7, QStringLiteral("|"), PaginaDocumento::NFe,
      [](const QString& codigo) { return QStringLiteral("desc ") + codigo; });
  ASSERT_EQ(c.problema, ProblemaLinha::Nenhum) << c.mensagem.toStdString();
  const edocs::TRetornoManager& r = c.retorno;
  EXPECT_EQ(r.id_documento, 7);
  EXPECT_EQ(r.protocolo, QStringLiteral("135000000000001"));
  EXPECT_EQ(r.chaveAcesso, kChave);
  // Check digit, emission form and model have no field of their own in the line; they are cut out
  // of the key, at positions 44, 35 and 21-22.
  EXPECT_EQ(r.digitoChaveAcesso, QStringLiteral("0"));
  EXPECT_EQ(r.formaEmissao, QStringLiteral("1"));
  EXPECT_EQ(r.modeloDocumento, QStringLiteral("55"));
  EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
  EXPECT_EQ(r.situacao, QStringLiteral("A"));
  EXPECT_EQ(r.descricaoSituacao, QStringLiteral("desc A"));
  EXPECT_EQ(r.dataAutorizacao, QStringLiteral("15/01/2024 10:20:30"));
  EXPECT_EQ(r.numero_documento, QStringLiteral("123"));
  EXPECT_EQ(r.serie_documento, QStringLiteral("1"));
  // The thirteenth field arrives wrapped in CDATA, and the wrapper must not reach the stored XML.
  EXPECT_EQ(r.xmlDestinatario, kXml);
  EXPECT_FALSE(r.EPEC);
}

TEST(RetornoManager, MapsTheSituationWords) {
  struct Caso {
    const char* palavra;
    const char* motivo;
    bool epec;
    const char* codigo;
  };
  // The word picks the code, but the reason text or the EPEC flag can turn it into P: REJEITADA
  // with an invalid IE gives D, and P once the flag is set. The text also outweighs a final word,
  // as in AUTORIZADA with a Duplicidade reason. The match must stay narrow, because AUTORIZADA
  // with "Autorizado o uso da NF-e" is still A. INUTILIZADA differs: D when plain, the unchanged
  // word with the flag or an "autorizado" reason. Words without a mapping come back as they are.
  const Caso casos[] = {
      {"AUTORIZADA", "Autorizado o uso da NF-e", false, "A"},
      {"autorizada", "", false, "A"},
      {"CANCELADA", "", false, "C"},
      {"DENEGADA", "", false, "G"},
      {"ENCERRADA", "", false, "E"},
      {"REJEITADA", "Rejeicao: IE invalida", false, "D"},
      {"REJEITADA", "Rejeicao: Autorizado o uso", false, "P"},
      {"REJEITADA", "Rejeicao: IE invalida", true, "P"},
      {"INUTILIZADA", "", false, "D"},
      {"INUTILIZADA", "numero autorizado", false, "INUTILIZADA"},
      {"INUTILIZADA", "", true, "INUTILIZADA"},
      {"REGISTRADA", "", false, "REGISTRADA"},
      {"ENVIADA", "", false, "ENVIADA"},
      {"QUALQUER", "", false, "QUALQUER"},
      {"", "", false, ""},
      {"AUTORIZADA", "Rejeicao: Duplicidade de NF-e", false, "P"},
      {"CANCELADA", "Cancelamento indevido", false, "P"},
      {"REJEITADA", "Lote em processamento", false, "P"},
      {"DENEGADA", "Existe CT-e ja autorizado", false, "P"},
      {"", "duplicidade", false, "P"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.palavra << " / " << c.motivo << " / " << c.epec);
    EXPECT_EQ(
        edocs::mapearSituacao(QString::fromUtf8(c.palavra), QString::fromUtf8(c.motivo), c.epec),
        QString::fromUtf8(c.codigo));
  }
}

// Malformed answers give a clear problem and no local code, never a crash.
TEST(RetornoManager, MalformedLinesGiveAProblemAndNoSituation) {
  struct Caso {
    const char* nome;
    QString linha;
    ProblemaLinha problema;
    const char* inicioMensagem;
  };
  // The order of the parser's checks shows here. Three blanks count as empty, not as one field.
  // Text without a delimiter is a single field, hence too few. The EXCEPTION line has just three
  // fields, yet must be reported as an error answer, so it has to be recognised before the fields
  // are counted. Five good fields are still too few, and the tail "|123|1||x|y|z" makes 15, which
  // is too many.
  const Caso casos[] = {
      {"vazia", QStringLiteral("   "), ProblemaLinha::Vazia, "O Manager eDoc não retornou dados!"},
      {"lixo", QStringLiteral("\x01\x02 garbage ÿ"), ProblemaLinha::CamposInsuficientes,
       "Retorno do Manager eDoc com campos a menos: "},
      {"html", QStringLiteral("<html><body><h1>502 Bad Gateway</h1></body></html>"),
       ProblemaLinha::CamposInsuficientes, "Retorno do Manager eDoc com campos a menos: "},
      {"poucos campos",
       QStringLiteral("1412|") + kChave + QStringLiteral("|100|Autorizado|AUTORIZADA"),
       ProblemaLinha::CamposInsuficientes, "Retorno do Manager eDoc com campos a menos: "},
      {"campos demais",
       linha(kChave, QStringLiteral("100"), QStringLiteral("ok"), QStringLiteral("AUTORIZADA"),
             QStringLiteral("|123|1||x|y|z")),
       ProblemaLinha::CamposDemais, "Retorno do Manager eDoc com campos a mais: "},
      {"chave curta",
       linha(QStringLiteral("3524011234"), QStringLiteral("100"), QStringLiteral("ok"),
             QStringLiteral("AUTORIZADA")),
       ProblemaLinha::ChaveInvalida,
       "Chave de acesso inválida no retorno do Manager eDoc: 3524011234"},
      {"excecao", QStringLiteral("EXCEPTION|EspdManNFeHandleNotFoundException|NFe não localizada"),
       ProblemaLinha::RespostaErro, " EspdManNFeHandleNotFoundException NFe não localizada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const LinhaConsulta l = edocs::interpretarLinhaConsulta(c.linha, 3, QStringLiteral("|"));
    EXPECT_EQ(l.problema, c.problema);
    EXPECT_FALSE(l.aplicavel());
    EXPECT_TRUE(l.retorno.situacao.isEmpty());
    // The document id is filled in even when the line is refused, so the caller still knows which
    // document the problem belongs to.
    EXPECT_EQ(l.retorno.id_documento, 3);
    // Only the beginning is compared, because some messages go on to quote the line. The expected
    // text is trimmed first, so the blanks at the ends of the table's entries play no part.
    EXPECT_TRUE(l.mensagem.startsWith(QString::fromUtf8(c.inicioMensagem).trimmed()))
        << l.mensagem.toStdString();
  }
}

// A problem does not always block the answer: an unknown word is reported, yet aplicavel() stays
// true and the word itself is kept as the situation. Code that tests problema against Nenhum
// instead of asking aplicavel() would drop such answers.
TEST(RetornoManager, KeepsAnUnknownWordAndSaysSo) {
  const LinhaConsulta l = edocs::interpretarLinhaConsulta(
      linha(kChave, QStringLiteral("100"), QStringLiteral("ok"), QStringLiteral("PERDIDA")), 1,
      QStringLiteral("|"));
  EXPECT_EQ(l.problema, ProblemaLinha::SituacaoDesconhecida);
  EXPECT_TRUE(l.aplicavel());
  EXPECT_EQ(l.retorno.situacao, QStringLiteral("PERDIDA"));
  EXPECT_EQ(l.mensagem, QStringLiteral("Situação desconhecida no retorno do Manager eDoc: "
                                       "\"PERDIDA\" (chave ") +
                            kChave + u')');
}

TEST(RetornoManager, ReadsTheLastFieldsByPage) {
  // A by-key line of exactly 12 fields without a trailing delimiter.
  LinhaConsulta l = edocs::interpretarLinhaConsulta(
      linha(kChave, QStringLiteral("101"), QStringLiteral("Cancelamento homologado"),
            QStringLiteral("CANCELADA"), QStringLiteral("|123|1|135240000099999")),
      1, QStringLiteral("|"));
  EXPECT_EQ(l.problema, ProblemaLinha::Nenhum);
  // The twelfth field is the cancellation protocol: nine fields from linha, then number, series
  // and this one.
  EXPECT_EQ(l.retorno.protocoloCancelamento, QStringLiteral("135240000099999"));
  EXPECT_EQ(l.retorno.situacao, QStringLiteral("C"));
  // Eleven fields: the series without a trailing delimiter.
  l = edocs::interpretarLinhaConsulta(linha(kChave, QStringLiteral("100"), QStringLiteral("ok"),
                                            QStringLiteral("AUTORIZADA"), QStringLiteral("|123|2")),
                                      1, QStringLiteral("|"));
  EXPECT_EQ(l.retorno.serie_documento, QStringLiteral("2"));
  // With eleven fields there is no twelfth to read, so the protocol must stay empty and the short
  // line must not be read past its end.
  EXPECT_TRUE(l.retorno.protocoloCancelamento.isEmpty());
  // The MDF-e page: closing date and protocol.
  const QString mdfe = QStringLiteral("35240112345678000190580010000001231000001230");
  // Fourteen fields: the twelfth is empty, the thirteenth is the closing date and the fourteenth
  // its protocol. The page argument decides this reading, since on the NF-e page the thirteenth
  // field is the XML.
  l = edocs::interpretarLinhaConsulta(
      linha(mdfe, QStringLiteral("132"), QStringLiteral("Encerramento homologado"),
            QStringLiteral("ENCERRADA"),
            QStringLiteral("|123|1||20/01/2024 08:00:00|935240000000001")),
      1, QStringLiteral("|"), PaginaDocumento::MDFe);
  EXPECT_EQ(l.problema, ProblemaLinha::Nenhum) << l.mensagem.toStdString();
  EXPECT_EQ(l.retorno.dataEncerramento, QStringLiteral("20/01/2024 08:00:00"));
  EXPECT_EQ(l.retorno.protocoloEncerramento, QStringLiteral("935240000000001"));
  EXPECT_EQ(l.retorno.situacao, QStringLiteral("E"));
  // The closing date stands where the other page has its XML, so it must not end up there as well.
  EXPECT_TRUE(l.retorno.xmlDestinatario.isEmpty());
  // An XML that holds the delimiter stays whole; what follows its closing tag goes.
  l = edocs::interpretarLinhaConsulta(
      linha(kChave, QStringLiteral("100"), QStringLiteral("ok"), QStringLiteral("AUTORIZADA"),
            QStringLiteral("|123|1||<![CDATA[<nfeProc><x>a|b</x></nfeProc>]]>")),
      1, QStringLiteral("|"));
  // Splitting this line at each delimiter gives 14 pieces, with the XML cut between a and b. The
  // pieces from the thirteenth on have to be joined again before the XML is extracted.
  EXPECT_EQ(l.retorno.xmlDestinatario, QStringLiteral("<nfeProc><x>a|b</x></nfeProc>"));
}

TEST(RetornoManager, ExtractsTheProcessedXml) {
  struct Caso {
    QString texto;
    bool cte;
    QString xml;
  };
  // The flag selects the root element searched for, nfeProc or cteProc. What precedes the opening
  // tag need not be CDATA: nine digits are skipped just as well, and "resto" after the closing tag
  // is dropped. Without a closing tag the result is empty, not a partial document.
  const Caso casos[] = {
      {QStringLiteral("<![CDATA[<nfeProc>a</nfeProc>]]>"), false,
       QStringLiteral("<nfeProc>a</nfeProc>")},
      {QStringLiteral("123456789<cteProc>b</cteProc>resto"), true,
       QStringLiteral("<cteProc>b</cteProc>")},
      {QStringLiteral("<![CDATA[<nfeProc>sem fim"), false, QString()},
      {QStringLiteral("curto"), false, QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    EXPECT_EQ(edocs::extrairXmlProcessado(c.texto, c.cte), c.xml);
  }
}

TEST(RetornoManager, RecognisesContingencyRegistrationsByTheModeSent) {
  struct Caso {
    const char* nome;
    QString linha;
    const char* modo;
    bool registrada;
    const char* codigo;
    const char* situacao;
    const char* descricao;
  };
  const QString d = QStringLiteral("|");
  // A registration needs both the mode sent and its own return code: 999 for FS-DA, 124 for EPEC.
  // The key does not decide, as the FS-DA row uses a key with emission form 1, and 999 under
  // Normal is no registration. A registration becomes P and gets a fixed description in place of
  // the manager's reason. Code 468 is not a registration, but also ends as P, with the request to
  // wait added after the reason.
  const Caso casos[] = {
      {"fs-da",
       linha(kChave, QStringLiteral("999"), QStringLiteral("Registrada"),
             QStringLiteral("REGISTRADA")),
       "FS-DA", true, "999", "P", "NFe emitida em Contingência FS-DA"},
      {"fs-da sem 999",
       linha(kChave, QStringLiteral("100"), QStringLiteral("x"), QStringLiteral("REGISTRADA")),
       "FS-DA", false, "100", "REGISTRADA", "x"},
      {"epec recebido",
       linha(kChaveEpec, QStringLiteral("124"), QStringLiteral("EPEC RECEBIDO"),
             QStringLiteral("REGISTRADA")),
       "EPEC", true, "124", "P", "NFe emitida em Contingência EPEC"},
      {"epec enviado",
       linha(kChaveEpec, QStringLiteral("124"), QStringLiteral("EPEC enviado"),
             QStringLiteral("ENVIADA")),
       "EPEC", true, "124", "P", "NFe emitida em Contingência EPEC"},
      {"epec sem 124",
       linha(kChaveEpec, QStringLiteral("100"), QStringLiteral("EPEC RECEBIDO"),
             QStringLiteral("ENVIADA")),
       "EPEC", false, "100", "ENVIADA", "EPEC RECEBIDO"},
      {"normal",
       linha(kChave, QStringLiteral("999"), QStringLiteral("x"), QStringLiteral("REGISTRADA")),
       "Normal", false, "999", "REGISTRADA", "x"},
      {"epec 468",
       linha(kChaveEpec, QStringLiteral("468"), QStringLiteral("Rejeicao: NF-e com EPEC"),
             QStringLiteral("REJEITADA")),
       "Normal", false, "468", "P",
       "Rejeicao: NF-e com EPEC\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz "
       "Nacional e Realize a Trasmissão da NFe Novamente."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString modo = QString::fromUtf8(c.modo);
    // Both functions judge the same raw line, and their verdicts must agree: the fields checked
    // below depend on the registration.
    EXPECT_EQ(edocs::registroContingencia(c.linha, modo), c.registrada);
    const LinhaConsulta l = edocs::processarRetornoManager(5, c.linha, modo, d);
    EXPECT_EQ(l.retorno.codigoRetorno, QString::fromUtf8(c.codigo));
    EXPECT_EQ(l.retorno.situacao, QString::fromUtf8(c.situacao));
    EXPECT_EQ(l.retorno.descricaoRetorno, QString::fromUtf8(c.descricao));
    // The mode is stored for registrations alone. textoRetornoManager relies on it to tell a
    // registered contingency in P from a P that needs attention.
    EXPECT_EQ(l.retorno.descricaoFormaEmissao, c.registrada ? modo : QString());
    if (c.registrada) {
      EXPECT_EQ(l.retorno.descricaoSituacao, QStringLiteral("Processamento"));
    }
  }
}

TEST(RetornoManager, MatchesTheBatchLinesToTheBatchsDocuments) {
  const QString outra = QStringLiteral("35240112345678000190550010000009991000009990");
  const QString terceira = QStringLiteral("35240112345678000190550010000001241000001240");
  // Five pieces of text with one blank among them: a wanted key, a foreign key, the blank,
  // garbage, and the wanted key again with another result.
  const QString resposta =
      linha(kChave, QStringLiteral("100"), QStringLiteral("ok"), QStringLiteral("AUTORIZADA")) +
      QStringLiteral("\r\n") +
      linha(outra, QStringLiteral("100"), QStringLiteral("ok"), QStringLiteral("AUTORIZADA")) +
      QStringLiteral("\r\n\r\ngarbage\r\n") +
      linha(kChave, QStringLiteral("204"), QStringLiteral("Duplicidade"),
            QStringLiteral("REJEITADA")) +
      QStringLiteral("\r\n");
  const auto linhas = edocs::lerConsulta(resposta, QStringLiteral("|"));
  // The blank line between the answers is dropped, while garbage still counts as a line with its
  // own problem.
  ASSERT_EQ(linhas.size(), 4);
  const edocs::RespostaLote lote = edocs::associarAoLote(linhas, {terceira, kChave});
  ASSERT_EQ(lote.respostas.size(), 1);
  // Positions refer to the list of keys passed in: terceira is 0 and kChave is 1. The first answer
  // for kChave wins, so the situation is A and the later 204 only leads to a warning.
  EXPECT_EQ(lote.respostas[0].first, 1);
  EXPECT_EQ(lote.respostas[0].second.retorno.situacao, QStringLiteral("A"));
  EXPECT_EQ(lote.semResposta, QList<int>{0});
  // Warnings follow the order of the answer lines: foreign key, garbage, repetition.
  ASSERT_EQ(lote.avisos.size(), 3);
  EXPECT_EQ(lote.avisos[0], QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") + outra +
                                QStringLiteral(" não pertence ao lote!"));
  EXPECT_EQ(lote.avisos[1], QStringLiteral("Retorno do Manager eDoc com campos a menos: garbage"));
  EXPECT_EQ(lote.avisos[2], QStringLiteral("Retorno do Manager eDoc repetido para a chave ") +
                                kChave + QStringLiteral(": mantido o primeiro!"));

  // An answer with nothing but a line break gives one entry marked Vazia, not an empty list, so a
  // caller may look at the first entry without checking the size.
  const auto vazia = edocs::lerConsulta(QStringLiteral("\r\n"), QStringLiteral("|"));
  ASSERT_EQ(vazia.size(), 1);
  EXPECT_EQ(vazia[0].problema, ProblemaLinha::Vazia);
  // The empty entry belongs to no document, so the only key of the batch stays unanswered.
  EXPECT_EQ(edocs::associarAoLote(vazia, {kChave}).semResposta, QList<int>{0});
}

TEST(RetornoManager, WritesTheLogLineOfAnAnswer) {
  struct Caso {
    const char* situacao;
    const char* forma;
    edocs::CorLog cor;
    const char* texto;
  };
  // P is green only when an emission form is present, which marks a registered contingency;
  // otherwise it is red. Colour and text are separate choices: green lines leave the return code
  // out, while the black REGISTRADA line shows it.
  const Caso casos[] = {
      {"A", "", edocs::CorLog::Verde, "NFe: 123 : motivo"},
      {"C", "", edocs::CorLog::Verde, "NFe: 123 : motivo"},
      {"P", "EPEC", edocs::CorLog::Verde, "NFe: 123 : motivo"},
      {"P", "FS-DA", edocs::CorLog::Verde, "NFe: 123 : motivo"},
      {"P", "", edocs::CorLog::Vermelho, "NFe: 123 : Código 204  motivo"},
      {"D", "", edocs::CorLog::Vermelho, "NFe: 123 : Código 204  motivo"},
      {"G", "", edocs::CorLog::Vermelho, "NFe: 123 : Código 204  motivo"},
      {"REGISTRADA", "", edocs::CorLog::Preto, "NFe: 123 : Código 204  motivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.situacao << " " << c.forma);
    edocs::TRetornoManager r;
    r.situacao = QString::fromUtf8(c.situacao);
    r.descricaoFormaEmissao = QString::fromUtf8(c.forma);
    r.numero_documento = QStringLiteral("123");
    // The blanks around the code are deliberate input: the expected text has one space before 204
    // and two after it.
    r.codigoRetorno = QStringLiteral(" 204 ");
    r.descricaoRetorno = QStringLiteral("motivo");
    const edocs::LinhaLog l = edocs::textoRetornoManager(r, QStringLiteral("NFe"));
    EXPECT_EQ(l.cor, c.cor);
    EXPECT_EQ(l.texto, QString::fromUtf8(c.texto));
  }
}
