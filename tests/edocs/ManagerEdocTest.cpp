// The emission manager's client against the fake manager: each request as it arrives,
// the identification header, and the ways a request fails.

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/FakeManager.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"

using edocs::ConexaoManager;
using edocs::ManagerEdoc;
using edocs::ParametrosManager;

namespace {

// Digits need no percent-encoding, so the key is expected unchanged in queries and bodies alike.
const QString kChave = QStringLiteral("35240112345678000190550010000001231000001230");

// A complete set that passes validation, so a test can spoil one field and know which one caused
// the message. The values reappear literally in the expected Cookie header and request bodies;
// changing one here means changing those too.
ParametrosManager parametros(int porta) {
  ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = porta;
  p.grupo = QStringLiteral("GRUPO1");
  p.usuario = QStringLiteral("admin");
  p.senha = QStringLiteral("s3cr3t*pw");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  return p;
}

// The second timeout bounds the wait for the answer: tests shorten it to 200 ms to force a
// timeout, or raise it to 120000 ms so that it cannot be what ends the wait.
ManagerEdoc cliente(int porta, net::Timeouts t = {2000, 5000}) {
  return ManagerEdoc(ConexaoManager::aPartirDe(parametros(porta)), t);
}

// Borrows a port from a fake manager and lets the inner scope destroy it before returning. The
// number is then one that was just in use by us and has no listener, so a connection is refused at
// once instead of running into a timeout. It holds as long as no other process takes the port in
// between.
int portaSemServidor() {
  int porta = 0;
  {
    fake::FakeManager f;
    porta = f.porta();
  }
  return porta;
}

}  // namespace

TEST(ManagerEdoc, SendsEachRequestAsTheManagerExpects) {
  struct Caso {
    const char* nome;
    // The client comes in as a parameter because the tables are built before the fake manager has
    // a port to connect to.
    std::function<void(ManagerEdoc&)> chamar;
    // The target includes the query, and both target and body are compared in their encoded form,
    // so the order of fields and the choice of escapes are part of what is checked.
    std::string metodo, alvo, corpo;
  };
  const std::string raiz = "/ManagerAPIWeb/";
  const std::string k = kChave.toStdString();
  const Caso casos[] = {
      {"modo", [](ManagerEdoc& m) { m.modo(); }, "GET", raiz + "nfe/modo", ""},
      {"modo cte", [](ManagerEdoc& m) { m.modo("cte"); }, "GET", raiz + "cte/modo", ""},
      {"status", [](ManagerEdoc& m) { m.status(); }, "GET", raiz + "nfe/status", ""},
      {"mudar modo", [](ManagerEdoc& m) { m.mudarModo("SVCAN"); }, "GET",
       raiz + "nfe/modo?Modo=SVCAN", ""},
      {"config", [](ManagerEdoc& m) { m.configuracao("mdfe"); }, "GET",
       raiz + "mdfe/modo?GetConfig=1", ""},
      {"certificado", [](ManagerEdoc& m) { m.vencimentoCertificado("nfe"); }, "GET",
       raiz + "nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=GRUPO1&CNPJ=12345678000190", ""},
      {"certificado nfse",
       [](ManagerEdoc& m) { m.vencimentoCertificado("nfse", QStringLiteral("São Paulo")); }, "GET",
       raiz + "nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=S%C3%A3o%20Paulo&Grupo=GRUPO1&CNPJ="
              "12345678000190",
       ""},
      {"unidade tributada", [](ManagerEdoc& m) { m.imprimirUnidadeTributada(true); }, "GET",
       raiz + "nfe/modo?ImprimirUnidadeTributada=1", ""},
      {"status nfce", [](ManagerEdoc& m) { m.statusNfce(); }, "GET", raiz + "nfce/status", ""},
      {"envia",
       [](ManagerEdoc& m) {
         // The lines are joined with CRLF, with none after the last, and the result is encoded as
         // one value of the field arquivo. So "=" inside a line becomes %3D, "&" becomes %26, a
         // space becomes %20 and not "+", and "ç" becomes its two UTF-8 bytes, %C3%A7.
         m.envia({QStringLiteral("NumLote=7"), QStringLiteral("Formato=tx2"),
                  QStringLiteral("xNome_C03=A & B=C ção")});
       },
       "POST", raiz + "nfe/envia",
       "arquivo=NumLote%3D7%0D%0AFormato%3Dtx2%0D%0AxNome_C03%3DA%20%26%20B%3DC%20%C3%A7%C3%A3o"},
      {"consulta lote", [](ManagerEdoc& m) { m.consultaLote(42); }, "GET",
       raiz + "nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&"
              "Filtro=lote=42",
       ""},
      {"consulta chave", [](ManagerEdoc& m) { m.consultaChave(kChave); }, "GET",
       raiz +
           "nfe/consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
           "dtCancelamento,dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=" +
           k,
       ""},
      {"resolve", [](ManagerEdoc& m) { m.resolve(kChave); }, "POST", raiz + "nfe/resolve",
       "chaveNota=" + k},
      {"descarta", [](ManagerEdoc& m) { m.descarta(kChave); }, "POST", raiz + "nfe/descarta",
       "chaveNota=" + k},
      {"xml", [](ManagerEdoc& m) { m.xml(kChave); }, "GET", raiz + "nfe/xml?ChaveNota=" + k, ""},
      {"cancela",
       [](ManagerEdoc& m) { m.cancela(kChave, QStringLiteral("Erro na emissão & outros")); },
       "POST", raiz + "nfe/cancela",
       "ChaveNota=" + k +
           "&Justificativa=Erro%20na%20emiss%C3%A3o%20%26%20outros&CNPJ=12345678000190&Grupo="
           "GRUPO1"},
      {"xml cancelamento", [](ManagerEdoc& m) { m.xmlCancelamento(kChave); }, "GET",
       raiz + "nfe/consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=" + k,
       ""},
      {"pdf", [](ManagerEdoc& m) { m.enderecoPdf(kChave); }, "GET",
       raiz + "nfe/imprime?ChaveNota=" + k + "&url=1&ModoImpressao=PDF", ""},
      {"imprime", [](ManagerEdoc& m) { m.imprime(kChave, QStringLiteral("HP Fiscal/2")); }, "GET",
       raiz + "nfe/imprime?ChaveNota=" + k +
           "&Impressora=HP%20Fiscal%2F2&ModoImpressao=Impressora&quantidade=1&Url=0",
       ""},
      {"imprime sem impressora", [](ManagerEdoc& m) { m.imprime(kChave, {}); }, "GET",
       raiz + "nfe/imprime?ChaveNota=" + k +
           "&Impressora=&ModoImpressao=Impressora&quantidade=1&Url=0",
       ""},
      {"inutiliza",
       [](ManagerEdoc& m) {
         // The first argument chooses the path, nfe for false and nfse for true. The year is sent
         // with two digits: 26 goes as it is.
         m.inutiliza(false, 26, QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("20"),
                     QStringLiteral("Falha no sistema & salto"));
       },
       "POST", raiz + "nfe/inutiliza",
       "Grupo=GRUPO1&CNPJ=12345678000190&Ano=26&Serie=1&NFIni=10&NFFin=20&Justificativa=Falha%"
       "20no%20sistema%20%26%20salto"},
      {"inutiliza nfse",
       [](ManagerEdoc& m) {
         // A one-digit year is padded, so 5 is sent as Ano=05.
         m.inutiliza(true, 5, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"),
                     QStringLiteral("x"));
       },
       "POST", raiz + "nfse/inutiliza",
       "Grupo=GRUPO1&CNPJ=12345678000190&Ano=05&Serie=A&NFIni=1&NFFin=1&Justificativa=x"},
      {"email",
       [](ManagerEdoc& m) {
         // Unlike envia, the body has no field name in front: the whole text of CRLF-separated
         // lines is encoded, its "=" signs included. The last argument ends up in the subject, so
         // "123" appears after the encoded colon as %3A%20123.
         m.email(kChave, QStringLiteral("compras@cliente.com.br"), QStringLiteral("123"));
       },
       "POST", raiz + "nfe/email",
       "EmailDestinatario%3Dcompras%40cliente.com.br%0D%0AChaveNota%3D" + k +
           "%0D%0AEmailCCo%3D%0D%0AEmailCC%3D%0D%0AAssunto%3DNOTA%20FISCAL%20ELETR%C3%94NICA%20%3A%"
           "20123%0D%0ATexto%3DSegue%20em%20anexo%20o%20XML%20e%20o%20PDF%20da%20Nota%20Fiscal%"
           "20Eletr%C3%B4nica%0D%0AAnexaPDF%3D1"},
      {"carta de correcao", [](ManagerEdoc& m) { m.consultaCartaCorrecao(kChave); }, "GET",
       raiz +
           "nfe/consulta?limite=1&Campos=nprotenvio,chave,motivo,situacao,envemail,email,"
           "dtCancelamento,dtAutorizacao&Filtro=chave=" +
           k,
       ""},
  };
  // Kept apart from the first table because these run after setAccept and expect the changed
  // Accept header.
  const Caso cartas[] = {
      {"envia carta",
       [](ManagerEdoc& m) {
         // Each field travels twice: as a form field of its own and again as a line inside
         // arquivo. The escapes differ between the two: as a form field dhEvento keeps its colons
         // while fuso becomes -03%3A00, but inside arquivo both are encoded. The correction text
         // is encoded once in either place, not twice. The value lote=0 is sent although the
         // caller passes none.
         m.enviaCartaCorrecao(kChave, QStringLiteral("2024-01-15T10:20:30"), QStringLiteral("35"),
                              2, QStringLiteral("Peso bruto & líquido"), QStringLiteral("-03:00"));
       },
       "POST", raiz + "nfe/envia",
       "DOCUMENTO=CCE&chavenota=" + k +
           "&dhEvento=2024-01-15T10:20:30&orgao=35&SeqEvento=2&correcao=Peso%20bruto%20%26%20l%"
           "C3%ADquido&lote=0&fuso=-03%3A00&arquivo=DOCUMENTO%3DCCE%0D%0Achavenota%3D" +
           k +
           "%0D%0AdhEvento%3D2024-01-15T10%3A20%3A30%0D%0Aorgao%3D35%0D%0ASeqEvento%3D2%0D%"
           "0Acorrecao%3DPeso%20bruto%20%26%20l%C3%ADquido%0D%0Alote%3D0%0D%0Afuso%3D-03%3A00"},
      {"pdf da carta", [](ManagerEdoc& m) { m.enderecoPdfCartaCorrecao(kChave); }, "GET",
       raiz + "nfe/imprime?DOCUMENTO=CCE&ChaveNota=" + k + "&url=1&ModoImpressao=PDF", ""},
      {"imprime carta",
       [](ManagerEdoc& m) { m.imprimeCartaCorrecao(kChave, QStringLiteral("Fiscal")); }, "GET",
       raiz + "nfe/imprime?DOCUMENTO=CCE&ChaveNota=" + k +
           "&Impressora=Fiscal&ModoImpressao=Impressora&quantidade=1&Url=0",
       ""},
  };
  fake::FakeManager f;
  // Each request answered in its own form (a cancel's status code and fields, a PDF's
  // address, a cancellation's XML), "OK" otherwise.
  f.responder([](const fake::Requisicao& q) {
    // A plain "OK" would not do here, since cancela refuses an answer that does not begin with a
    // status code, and the call would throw before the request could be compared.
    if (q.alvo == "/ManagerAPIWeb/nfe/cancela")
      return fake::Resposta{200, "text/plain", "135|135240000000001|OK"};
    if (q.alvo.find("Campos=xmlcancdestinatario") != std::string::npos)
      return fake::Resposta{200, "text/plain", "<procCancNFe/>"};
    // rfind with position 0 is a prefix test. Requiring ChaveNota right after the "?" leaves out
    // the correction letter, whose query starts with DOCUMENTO=CCE, and the second condition
    // leaves out printing, which shares the prefix but expects a short text and not an address.
    if (q.alvo.rfind("/ManagerAPIWeb/nfe/imprime?ChaveNota=", 0) == 0 &&
        q.alvo.find("&url=1&ModoImpressao=PDF") != std::string::npos)
      return fake::Resposta{200, "text/plain", "http://127.0.0.1/danfe.pdf"};
    return fake::Resposta{200, "text/plain", "OK"};
  });
  ManagerEdoc m = cliente(f.porta());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // One client and one fake manager serve the whole table, so the record is emptied before each
    // call; otherwise the count below would include earlier cases.
    f.limpar();
    c.chamar(m);
    const auto rs = f.requisicoes();
    // Must be an ASSERT, since front() on an empty list is undefined. It also proves that one call
    // makes exactly one request, with no retry or preliminary query.
    ASSERT_EQ(rs.size(), 1u);
    const fake::Requisicao& r = rs.front();
    EXPECT_EQ(r.metodo, c.metodo);
    EXPECT_EQ(r.alvo, c.alvo);
    EXPECT_EQ(r.corpo, c.corpo);
    // All the identification travels in this single value, with "&" between the fields and ";" at
    // the end. The password is sent as it stands, without percent-encoding, which is why the
    // parameter check refuses those separators inside a value.
    EXPECT_EQ(r.cabecalho("Cookie"),
              "ManagerAPIWeb=cnpj=12345678000190&grupo=GRUPO1&usuario=admin&senha=s3cr3t*pw;");
    EXPECT_EQ(r.cabecalho("Accept"), "*/*");
    EXPECT_EQ(r.cabecalho("Content-Language"), "pt-br");
    EXPECT_FALSE(r.temCabecalho("Content-Encoding"));
    EXPECT_FALSE(r.temCabecalho("Authorization"));
    EXPECT_FALSE(r.temCabecalho("Expect"));
    // The content type goes with a body only, so a GET must not carry one.
    if (c.metodo == "POST")
      EXPECT_EQ(r.cabecalho("Content-Type"), "application/x-www-form-urlencoded");
    else
      EXPECT_FALSE(r.temCabecalho("Content-Type"));
  }
  // The setting stays with the client: it is made once and both requests that follow must show it.
  m.setAccept("text/html, */*");
  for (const Caso& c : cartas) {
    SCOPED_TRACE(c.nome);
    f.limpar();
    c.chamar(m);
    const auto rs = f.requisicoes();
    ASSERT_EQ(rs.size(), 1u);
    EXPECT_EQ(rs[0].metodo, c.metodo);
    EXPECT_EQ(rs[0].alvo, c.alvo);
    EXPECT_EQ(rs[0].corpo, c.corpo);
    EXPECT_EQ(rs[0].cabecalho("Accept"), "text/html, */*");
  }
}

TEST(ManagerEdoc, AnotherCnpjReplacesTheCompanysInTheHeader) {
  fake::FakeManager f;
  f.quando("GET", "/", {200, "text/plain", "OK"});
  // The second argument takes the place of the CNPJ in the parameters; group, user and password
  // still come from them.
  ManagerEdoc m(ConexaoManager::aPartirDe(parametros(f.porta()), QStringLiteral("99887766000155")));
  m.modo("mdfe");
  ASSERT_EQ(f.requisicoes().size(), 1u);
  EXPECT_EQ(f.requisicoes()[0].cabecalho("Cookie"),
            "ManagerAPIWeb=cnpj=99887766000155&grupo=GRUPO1&usuario=admin&senha=s3cr3t*pw;");
}

// The manager's own error answer is an ErroManager for the checked requests and an
// answer like any other for the unchecked ones; a transport failure is never an
// ErroManager, and no error text shows the password.
TEST(ManagerEdoc, TellsManagerErrorsFromTransportFailures) {
  // The same exception text is served to resolve and to the batch consultation below, so the
  // difference in outcome comes from the request and not from the answer.
  const std::string excecao =
      fake::respostas::excecao("EspdManNFeHandleNotFoundException", "NFe não localizada");
  fake::FakeManager f;
  f.quando("POST", "/ManagerAPIWeb/nfe/resolve", {200, "text/plain; charset=utf-8", excecao});
  f.quando("GET", "/ManagerAPIWeb/nfe/consulta", {200, "text/plain; charset=utf-8", excecao});
  f.quando("GET", "/ManagerAPIWeb/nfe/status", {500, "text/html", "<html>Internal</html>"});
  f.quando("GET", "/ManagerAPIWeb/nfe/modo",
           {503, "text/html; charset=iso-8859-1", "<html><body>Service Unavailable</body></html>"});
  // The fourth value is the delay in milliseconds and the last makes the fake manager drop the
  // connection. The status line has already gone out by then, which is why the "dropped" case
  // expects status 200 together with Dropped.
  f.quando("GET", "/ManagerAPIWeb/nfe/xml", {200, "text/plain", "", 0, true});
  ManagerEdoc m = cliente(f.porta());

  try {
    m.resolve(kChave);
    FAIL() << "no error";
  } catch (const edocs::ErroManager& e) {
    // The message is the exception's name and its text joined by a space, without the leading
    // marker word or the delimiters.
    EXPECT_EQ(e.mensagem(), QStringLiteral("EspdManNFeHandleNotFoundException NFe não localizada"));
  }
  // The batch consultation hands the error text back untouched, so its caller has to look for an
  // error in the result instead of relying on an exception.
  EXPECT_EQ(m.consultaLote(1), QString::fromStdString(excecao));

  struct Caso {
    const char* nome;
    std::function<void(ManagerEdoc&)> chamar;
    // None means that the HTTP exchange itself completed and the status is what made it fail, as
    // with 500 and 503. A caller has to look at both values to tell the cases apart.
    net::TransportError tipo;
    int status;
  };
  const Caso casos[] = {
      {"500", [](ManagerEdoc& x) { x.status(); }, net::TransportError::None, 500},
      {"html error page", [](ManagerEdoc& x) { x.modo(); }, net::TransportError::None, 503},
      {"dropped", [](ManagerEdoc& x) { x.xml(kChave); }, net::TransportError::Dropped, 200},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      c.chamar(m);
      // ADD_FAILURE records the problem and lets the loop go on, where FAIL would leave the test
      // and hide the remaining cases.
      ADD_FAILURE() << "no error";
    } catch (const edocs::ErroManager&) {
      ADD_FAILURE() << "a manager error";
    } catch (const edocs::ErroTransporte& e) {
      EXPECT_EQ(e.tipo(), c.tipo);
      EXPECT_EQ(e.status(), c.status);
      // Only the start of the password is searched for, so a message showing it with the "*"
      // percent-encoded would be caught as well.
      EXPECT_FALSE(e.mensagem().contains(QStringLiteral("s3cr3t")));
    }
  }
  try {
    m.status();
  } catch (const edocs::ErroTransporte& e) {
    EXPECT_EQ(
        e.mensagem(),
        QStringLiteral(
            "O Manager eDoc respondeu com o status HTTP 500 (GET /ManagerAPIWeb/nfe/status)"));
  }
}

TEST(ManagerEdoc, ARefusedConnectionAndASilentManagerAreTransportFailures) {
  {
    ManagerEdoc m = cliente(portaSemServidor());
    try {
      m.consultaChave(kChave);
      FAIL() << "no error";
    } catch (const edocs::ErroTransporte& e) {
      EXPECT_EQ(e.tipo(), net::TransportError::Connect);
      EXPECT_TRUE(
          e.mensagem().startsWith(QStringLiteral("Falha de comunicação com o Manager eDoc! ")));
      EXPECT_FALSE(e.mensagem().contains(QStringLiteral("s3cr3t")));
      // Filtro belongs to the query of consultaChave, which also carries the document key. Its
      // absence shows that the message does not quote the full address.
      EXPECT_FALSE(e.mensagem().contains(QStringLiteral("Filtro")));
    }
  }
  fake::FakeManager f;
  f.quando("GET", "/ManagerAPIWeb/nfe/status", {200, "text/plain", "late", 5000});
  // The connection succeeds and the answer is due after 5000 ms, but the client waits only 200 ms
  // for it. The failure must therefore be a Timeout and not a Connect.
  ManagerEdoc m = cliente(f.porta(), {2000, 200});
  try {
    m.status();
    FAIL() << "no error";
  } catch (const edocs::ErroTransporte& e) {
    EXPECT_EQ(e.tipo(), net::TransportError::Timeout);
  }
}

TEST(ManagerEdoc, ARequestWithoutAConnectionFailsBeforeTheNetwork) {
  // A default-constructed client has no host to call. No fake manager is started either, and the
  // failure has the same type as a network one, so callers need no separate catch.
  ManagerEdoc m;
  EXPECT_THROW(m.status(), edocs::ErroTransporte);
}

TEST(ManagerEdoc, ErrorAnswersAreSplitByTheDelimiter) {
  struct Caso {
    const char* resposta;
    bool erro;
    const char* mensagem;
  };
  // The marker, EXCEPTION or Erro, is matched at the start without regard to case and needs no
  // delimiter after it. The message puts a space between two parts: "exception|Nome|texto" gives
  // "Nome texto". With fewer than three fields the first part is empty and the space stays, so
  // "OK|Modo alterado" gives " Modo alterado" with a leading blank.
  const Caso casos[] = {
      {"EXCEPTION|EspdManNFeHandleNotFoundException|NFe não localizada", true,
       "EspdManNFeHandleNotFoundException NFe não localizada"},
      {"exception|Nome|texto", true, "Nome texto"},
      {"Erro|TException sem segundo", true, " TException sem segundo"},
      {"EXCEPTION sem delimitador", true, " EXCEPTION sem delimitador"},
      {"OK|Modo alterado", false, " Modo alterado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    const QString r = QString::fromUtf8(c.resposta);
    EXPECT_EQ(ManagerEdoc::ehRespostaErro(r), c.erro);
    // mensagemErro formats whatever it is given, a good answer included. It does not decide
    // whether there was an error; ehRespostaErro does, and without needing the delimiter.
    EXPECT_EQ(ManagerEdoc::mensagemErro(r, QStringLiteral("|")), QString::fromUtf8(c.mensagem));
  }
}

TEST(ParametrosManager, ChecksTheConnectionParametersInOrder) {
  struct Caso {
    const char* nome;
    std::function<void(ParametrosManager&)> mudar;
    const char* mensagem;
  };
  // The refused characters are those that would change the request's shape. A password of
  // "a&senha=x" would add a second senha field to the Cookie, ";" would end the value early, and a
  // line break would begin a new header. A host with a path or "?" would likewise alter the
  // address being built.
  const Caso casos[] = {
      {"ok", [](ParametrosManager&) {}, ""},
      {"host",
       [](ParametrosManager& p) {
         // Host and port are both cleared, yet only the host is reported: the check stops at the
         // first problem, and the host comes first.
         p.host = {};
         p.porta = {};
       },
       "Atenção! Host não configurado!"},
      {"porta",
       [](ParametrosManager& p) {
         // The same idea one step on: with port and group both missing, the port is reported.
         p.porta = {};
         p.grupo = {};
       },
       "Atenção! Porta não configurada!"},
      {"grupo", [](ParametrosManager& p) { p.grupo = {}; }, "Atenção! Grupo não configurado!"},
      {"usuario", [](ParametrosManager& p) { p.usuario = {}; },
       "Atenção! Usuario não configurado!"},
      {"senha", [](ParametrosManager& p) { p.senha = {}; }, "Atenção! Senha não configurada!"},
      {"delimitador", [](ParametrosManager& p) { p.delimitador = {}; },
       "Atenção! Delimitador não configurado!"},
      {"senha com &", [](ParametrosManager& p) { p.senha = QStringLiteral("a&senha=x"); },
       "Atenção! A Senha contém caracteres não permitidos (\";\", \"&\" ou quebra de linha)!"},
      {"usuario com ;", [](ParametrosManager& p) { p.usuario = QStringLiteral("u;x"); },
       "Atenção! O Usuario contém caracteres não permitidos (\";\", \"&\" ou quebra de linha)!"},
      {"grupo com quebra", [](ParametrosManager& p) { p.grupo = QStringLiteral("g\r\nX: y"); },
       "Atenção! O Grupo contém caracteres não permitidos (\";\", \"&\" ou quebra de linha)!"},
      {"host com caminho", [](ParametrosManager& p) { p.host = QStringLiteral("h/x?"); },
       "Atenção! Host inválido!"},
      {"porta texto", [](ParametrosManager& p) { p.porta = QStringLiteral("80a"); },
       "Atenção! Porta inválida!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts from a fresh valid set, so changes do not pile up from one row to the next.
    ParametrosManager p = parametros(8080);
    c.mudar(p);
    EXPECT_EQ(edocs::validarParametrosManager(p), QString::fromUtf8(c.mensagem));
    // An empty message means that the parameters are accepted. For all other rows, building the
    // connection must fail with the very text that the validation returned, so the two cannot
    // drift apart.
    if (*c.mensagem) {
      try {
        ConexaoManager::aPartirDe(p);
        ADD_FAILURE() << "accepted";
      } catch (const edocs::ErroManagerEdoc& e) {
        EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
      }
    }
  }
  const ConexaoManager c = ConexaoManager::aPartirDe(parametros(8080));
  // The server address is scheme, host and port only, with no trailing slash; the /ManagerAPIWeb/
  // path is not part of it.
  EXPECT_EQ(c.serverUrl(), QStringLiteral("http://127.0.0.1:8080"));
  EXPECT_EQ(c.delimitador(), QStringLiteral("|"));
}

TEST(ParametrosManager, ThePasswordSettingReplacesTheStoredOne) {
  qputenv("ZORVA_EDOC_SENHA", "da-configuracao");
  EXPECT_EQ(edocs::senhaManager(QStringLiteral("guardada")).toString(),
            QStringLiteral("da-configuracao"));
  // Environment variables belong to the whole process, so the setting has to be removed before the
  // stored password can be seen to apply.
  qunsetenv("ZORVA_EDOC_SENHA");
  EXPECT_EQ(edocs::senhaManager(QStringLiteral("guardada")).toString(), QStringLiteral("guardada"));
  // With neither a setting nor a stored value the result stays null, not an empty text, so "no
  // password" remains distinguishable.
  EXPECT_TRUE(edocs::senhaManager(QVariant()).isNull());
}

// The answers of cancel, resolve, discard, print and PDF address are read in the form
// each request expects: an HTML page, garbage or an empty body is an ErroResposta that
// names the request, and the good answers pass as they came.
TEST(ManagerEdoc, ReadsEachAnswerInTheFormItsRequestExpects) {
  struct Pedido {
    const char* nome;
    std::function<QString(ManagerEdoc&)> chamar;
    // Method and path without the query, so neither the key nor other arguments appear in the
    // error.
    std::string pedido;  // as the message names it
    std::string boa;     // a good answer
  };
  // The order matters: the table of special forms further down picks its calls by index, for
  // example 0 for cancela, 4 for the PDF address and 7 for envia. A new row belongs at the end, or
  // those indexes must be adjusted.
  const Pedido pedidos[] = {
      {"cancela", [](ManagerEdoc& m) { return m.cancela(kChave, QStringLiteral("Erro de valor")); },
       "POST /ManagerAPIWeb/nfe/cancela", "135|135240000000099|Evento registrado"},
      {"resolve", [](ManagerEdoc& m) { return m.resolve(kChave); },
       "POST /ManagerAPIWeb/nfe/resolve", "OK|Normal"},
      {"descarta", [](ManagerEdoc& m) { return m.descarta(kChave); },
       "POST /ManagerAPIWeb/nfe/descarta", "OK|Descartada"},
      {"imprime", [](ManagerEdoc& m) { return m.imprime(kChave, {}); },
       "GET /ManagerAPIWeb/nfe/imprime", "OK"},
      {"endereço do pdf", [](ManagerEdoc& m) { return m.enderecoPdf(kChave); },
       "GET /ManagerAPIWeb/nfe/imprime", "http://127.0.0.1:1/pdf/a.pdf"},
      {"mudar modo", [](ManagerEdoc& m) { return m.mudarModo(QStringLiteral("Normal")); },
       "GET /ManagerAPIWeb/nfe/modo", "OK|Modo de emissao alterado para Normal"},
      {"unidade tributada", [](ManagerEdoc& m) { return m.imprimirUnidadeTributada(true); },
       "GET /ManagerAPIWeb/nfe/modo", "OK"},
      {"envia", [](ManagerEdoc& m) { return m.envia({QStringLiteral("NUMLOTE=7")}); },
       "POST /ManagerAPIWeb/nfe/envia", "OK"},
      {"email",
       [](ManagerEdoc& m) {
         return m.email(kChave, QStringLiteral("a@b.com"), QStringLiteral("10"));
       },
       "POST /ManagerAPIWeb/nfe/email", "OK,Email enviado com sucesso"},
  };
  // Each of these must be refused by every request in the table above, even though the status is
  // 200. Blanks and line breaks alone count as empty. The binary body is given with its length, 8,
  // because a string built from the literal alone would stop at its zero byte.
  const struct {
    const char* nome;
    std::string tipo, corpo;
    const char* motivo;
  } ruins[] = {
      {"html", "text/html", "<html><body><h1>Bem-vindo</h1></body></html>", "página HTML"},
      {"vazia", "text/plain", "", "veio vazia"},
      {"brancos", "text/plain", " \r\n ", "veio vazia"},
      {"lixo", "application/octet-stream", std::string("\x01\x9f\x00\x02zz|\x10", 8),
       "não são texto"},
  };
  fake::FakeManager f;
  ManagerEdoc m = cliente(f.porta());
  for (const Pedido& p : pedidos) {
    for (const auto& r : ruins) {
      SCOPED_TRACE(std::string(p.nome) + ": " + r.nome);
      // The responder captures the loop variable by reference, so it must be replaced before the
      // next request is made; every pass, and the good answer after the loop, installs a new one.
      f.responder([&](const fake::Requisicao&) { return fake::Resposta{200, r.tipo, r.corpo}; });
      try {
        p.chamar(m);
        ADD_FAILURE() << "accepted";
      } catch (const edocs::ErroResposta& e) {
        EXPECT_EQ(e.pedido().toStdString(), p.pedido);
        EXPECT_TRUE(e.mensagem().startsWith(
            QStringLiteral("O Manager eDoc devolveu uma resposta inválida a ") +
            QString::fromStdString(p.pedido) + QStringLiteral(": ")))
            << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(r.motivo)))
            << e.mensagem().toStdString();
      }
    }
    SCOPED_TRACE(p.nome);
    f.responder([&](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain; charset=utf-8", p.boa};
    });
    // The accepted answer comes back whole, delimiters included, so splitting it into fields is
    // left to the caller.
    EXPECT_EQ(p.chamar(m).toStdString(), p.boa);
  }
  // Forms of their own: a cancel answer must start with its status code, the resolve's
  // carries fields, a printer's is one line, the PDF's an http address.
  const struct {
    std::function<QString(ManagerEdoc&)> chamar;
    std::string corpo;
  } formas[] = {
      {pedidos[0].chamar, "Cancelamento registrado"},
      {pedidos[0].chamar, "OK|135240000000099|Evento registrado"},
      {pedidos[1].chamar, "OK\r\nResolvida"},
      {pedidos[3].chamar, "OK\r\nSet-Cookie: x"},
      {pedidos[4].chamar, "C:\\temp\\danfe.pdf"},
      {pedidos[4].chamar, "file:///etc/passwd"},
      {pedidos[5].chamar, "OK\r\nModo de emissao alterado"},
      {pedidos[7].chamar, "OK\nlote 7"},
  };
  for (const auto& k : formas) {
    SCOPED_TRACE(k.corpo);
    f.responder([&](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain", k.corpo};
    });
    EXPECT_THROW(k.chamar(m), edocs::ErroResposta);
  }
  // The manager's own error answer is still its error.
  f.responder([](const fake::Requisicao&) {
    return fake::Resposta{200, "text/plain", fake::respostas::excecao("EspdMan", "Sem acesso")};
  });
  // This text does not begin with a status code either, so the error check has to come before the
  // form check; in the opposite order it would surface as an ErroResposta and the manager's own
  // explanation would be lost.
  EXPECT_THROW(m.cancela(kChave, QStringLiteral("Erro de valor")), edocs::ErroManager);
}

// The certificate's expiry: one line, or nothing when the manager knows no certificate
// (the window says so); a page, garbage or more lines are refused.
TEST(ManagerEdoc, CertificateExpiryIsALineOrNothing) {
  fake::FakeManager f;
  ManagerEdoc m = cliente(f.porta());
  // Unlike the requests in the previous test, this one accepts an empty body and returns it as
  // empty text. The binary row again passes its length, so that the zero byte and what follows it
  // are really sent.
  const struct {
    std::string corpo;
    bool aceita;
  } casos[] = {
      {"31/12/2027 23:59:59", true},
      {"", true},
      {"<html><body>Login</body></html>", false},
      {std::string("\x01\x9f\x00zz", 5), false},
      {"31/12/2027\r\nSet-Cookie: x", false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.corpo);
    f.responder([&](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain", k.corpo};
    });
    if (k.aceita)
      EXPECT_EQ(m.vencimentoCertificado(QStringLiteral("nfe")).toStdString(), k.corpo);
    else
      EXPECT_THROW(m.vencimentoCertificado(QStringLiteral("nfe")), edocs::ErroResposta);
  }
}

// The cancellation's XML: nothing when the manager has none, else the XML of a
// cancellation, well formed; a page, garbage or another document is refused.
TEST(ManagerEdoc, CancellationXmlIsNothingOrACancellation) {
  const std::string bom =
      "<procCancNFe versao=\"1.00\"><retEvento><infEvento><chNFe>1</chNFe></infEvento>"
      "</retEvento></procCancNFe>";
  const struct {
    std::string corpo;
    const char* motivo;  // empty: accepted as it came
  } casos[] = {
      {"", ""},
      {" \r\n", ""},
      {bom, ""},
      {"<![CDATA[" + bom + "]]>", ""},
      {"<html><body><h1>Bem-vindo</h1></body></html>", "não é o XML de um cancelamento"},
      {"<html><body><p>Erro<br></body></html>", "não é um XML bem formado"},
      {bom.substr(0, 40), "não é um XML bem formado"},
      {std::string("<procCancNFe>\0</procCancNFe>", 28), "não são texto"},
      {"\x01\x9f garbage", "não são texto"},
      {"<!DOCTYPE x><procCancNFe/>", "declaração de tipo"},
  };
  fake::FakeManager f;
  ManagerEdoc m = cliente(f.porta());
  for (const auto& k : casos) {
    SCOPED_TRACE(k.corpo);
    f.responder([&](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain", k.corpo};
    });
    // Rows without a reason are the accepted ones: the text is compared and the error part is
    // skipped.
    if (!*k.motivo) {
      EXPECT_EQ(m.xmlCancelamento(kChave).toStdString(), k.corpo);
      continue;
    }
    try {
      m.xmlCancelamento(kChave);
      ADD_FAILURE() << "accepted";
    } catch (const edocs::ErroResposta& e) {
      // The XML is fetched through a consultation, so the error names that path and not one of its
      // own.
      EXPECT_EQ(e.pedido(), QStringLiteral("GET /ManagerAPIWeb/nfe/consulta"));
      EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(k.motivo))) << e.mensagem().toStdString();
    }
  }
}

// Every answer is bounded: text answers by the small limit, XML and batch consultations
// by the document's; past it the answer is refused, naming the request, before it is
// held whole (a 512 MiB XML never reaches memory).
TEST(ManagerEdoc, BoundsEveryAnswer) {
  fake::FakeManager f;
  const std::string kib(1024, 'x');
  fake::Resposta grande{200, "text/plain", kib};
  // The 1 KiB body is sent 524288 times over, so the fake manager does not have to hold 512 MiB
  // either.
  grande.repeticoes = 512 * 1024;  // 512 MiB
  fake::Resposta doisKib{200, "text/plain", kib + kib};
  // The size lies between the two limits set below, 1 KiB and 64 KiB. The same body is therefore
  // refused for the single key and accepted for the batch, which shows which limit each request
  // uses.
  fake::Resposta trintaKib{200, "text/plain", std::string(30 * 1024, 'y')};
  f.quando("GET", "/ManagerAPIWeb/nfe/status", doisKib);
  f.quando("GET", "/ManagerAPIWeb/nfe/xml", grande);
  // Both consultations share a path and differ in how the query begins: the batch starts with
  // Campos, the single key with limite=1. The rules rely on that order.
  f.quando("GET", "/ManagerAPIWeb/nfe/consulta?Campos", trintaKib);
  f.quando("GET", "/ManagerAPIWeb/nfe/consulta?limite=1&Campos=nprotenvio", trintaKib);
  f.quando("GET", "/ManagerAPIWeb/nfe/modo", {200, "text/plain", "OK|Normal"});
  // The first limit is for text answers and the second for documents, both in bytes. They are set
  // this low so that small bodies are enough to exceed them.
  ManagerEdoc m(ConexaoManager::aPartirDe(parametros(f.porta())), {2000, 30000},
                edocs::LimitesResposta{1024, 64 * 1024});
  const struct {
    const char* nome;
    std::function<QString(ManagerEdoc&)> chamar;
    const char* mensagem;  // nullptr: accepted
  } casos[] = {
      {"status de 2 KiB", [](ManagerEdoc& x) { return x.status(); },
       "A resposta do Manager eDoc a GET /ManagerAPIWeb/nfe/status passa do limite de 1 KiB e foi "
       "recusada."},
      {"xml de 512 MiB", [](ManagerEdoc& x) { return x.xml(kChave); },
       "A resposta do Manager eDoc a GET /ManagerAPIWeb/nfe/xml passa do limite de 64 KiB e foi "
       "recusada."},
      {"consulta de uma chave de 30 KiB", [](ManagerEdoc& x) { return x.consultaChave(kChave); },
       "A resposta do Manager eDoc a GET /ManagerAPIWeb/nfe/consulta passa do limite de 1 KiB e "
       "foi recusada."},
      {"lote de 30 KiB", [](ManagerEdoc& x) { return x.consultaLote(3); }, nullptr},
      {"modo", [](ManagerEdoc& x) { return x.modo(); }, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      const QString r = c.chamar(m);
      EXPECT_EQ(c.mensagem, nullptr) << "accepted";
      EXPECT_FALSE(r.isEmpty());
    } catch (const edocs::ErroResposta& e) {
      ASSERT_NE(c.mensagem, nullptr) << e.mensagem().toStdString();
      EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
    }
  }
  // The bound is 64 MiB, far above the client's 64 KiB limit, which leaves room for data already
  // in the network buffers when the client stops reading. It is still an eighth of the full body,
  // so staying under it proves that the transfer was cut short.
  EXPECT_LT(f.bytesRepetidosEnviados(), std::size_t(64) << 20);

  // The limits are settings (KiB), with defaults for what is missing or malformed.
  const struct {
    const char *texto, *documento;
    // The settings are in KiB and the results in bytes: "16" gives 16384 and "2048" gives 2097152.
    // Missing, non-numeric and negative values fall back to 1 MiB for text and 64 MiB for
    // documents.
    qint64 bytesTexto, bytesDocumento;
  } ajustes[] = {
      {nullptr, nullptr, 1 << 20, qint64(64) << 20},
      {"16", "2048", 16 * 1024, 2048 * 1024},
      {"abc", "-5", 1 << 20, qint64(64) << 20},
  };
  for (const auto& a : ajustes) {
    // A null entry removes the variable instead of skipping it, so no row inherits the value set
    // by the one before.
    a.texto ? qputenv("ZORVA_EDOC_LIMITE_TEXTO_KB", a.texto)
            : qunsetenv("ZORVA_EDOC_LIMITE_TEXTO_KB");
    a.documento ? qputenv("ZORVA_EDOC_LIMITE_DOCUMENTO_KB", a.documento)
                : qunsetenv("ZORVA_EDOC_LIMITE_DOCUMENTO_KB");
    const edocs::LimitesResposta l = edocs::LimitesResposta::padrao();
    EXPECT_EQ(l.texto, a.bytesTexto);
    EXPECT_EQ(l.documento, a.bytesDocumento);
  }
  // Leaves the process environment without these settings for whatever test runs next.
  qunsetenv("ZORVA_EDOC_LIMITE_TEXTO_KB");
  qunsetenv("ZORVA_EDOC_LIMITE_DOCUMENTO_KB");
}

// A silent manager: the window's wait hears of the request while it waits and may give
// up; the request then fails as a manager that did not answer, at once.
TEST(ManagerEdoc, TheWaitForASilentManagerCanBeGivenUp) {
  struct Espera : edocs::EsperaManager {
    QStringList pedidos;
    int chamadas = 0, terminos = 0;
    // Returning true keeps waiting and false gives up. The counter is raised before the
    // comparison, so calls one to four return true and the fifth returns false.
    bool aguardando(const QString& pedido, int) override {
      if (!pedidos.contains(pedido)) pedidos << pedido;
      return ++chamadas < 5;
    }
    void terminou() override { ++terminos; }
  } espera;
  fake::FakeManager f;
  // The answer is due after 60 seconds and the client would wait 120, so neither can end the call
  // first: only the wait object can, and the test finishes quickly.
  f.quando("GET", "/ManagerAPIWeb/nfe/modo", {200, "text/plain", "OK|Normal", 60000});
  ManagerEdoc m = cliente(f.porta(), {2000, 120000});
  // The client is given a pointer, so the object must outlive its use; it is declared before the
  // client and is therefore destroyed after it.
  m.setEspera(&espera);
  try {
    m.modo();
    FAIL() << "no error";
  } catch (const edocs::ErroTransporte& e) {
    // Giving up has a type of its own, distinct from Timeout, while semResposta() still classes it
    // with the managers that did not answer.
    EXPECT_EQ(e.tipo(), net::TransportError::Cancelled);
    EXPECT_TRUE(e.semResposta());
    EXPECT_EQ(e.mensagem(), QStringLiteral("Falha de comunicação com o Manager eDoc! A espera pela "
                                           "resposta a GET /ManagerAPIWeb/nfe/modo foi "
                                           "interrompida."));
  }
  // Exactly five calls: once the wait has said no it is not asked again. The end is announced
  // once, even though the request failed.
  EXPECT_EQ(espera.chamadas, 5);
  EXPECT_EQ(espera.terminos, 1);
  EXPECT_EQ(espera.pedidos, QStringList{QStringLiteral("GET /ManagerAPIWeb/nfe/modo")});
}

// A value of one line of the manager's e-mail text cannot add lines: an address stored
// with a line break and a hidden-copy line still makes seven lines, the hidden copy empty.
TEST(ManagerEdoc, ValuesOfALineStayInTheirLine) {
  const struct {
    QString valor;
    bool quebra;
    QString sem;
  } casos[] = {
      {QStringLiteral("a@b.com"), false, QStringLiteral("a@b.com")},
      {QStringLiteral("a@b.com\r\nEmailCCo=x@y"), true, QStringLiteral("a@b.comEmailCCo=x@y")},
      {QStringLiteral("a\nb\rc"), true, QStringLiteral("abc")},
      {QStringLiteral("a") + QChar(0x2028) + QChar(0x85) + QStringLiteral("\v\fb"), true,
       QStringLiteral("ab")},
      {QStringLiteral("tab\tfica"), false, QStringLiteral("tab\tfica")},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(edocs::temQuebraDeLinha(c.valor), c.quebra) << c.valor.toStdString();
    EXPECT_EQ(edocs::semQuebraDeLinha(c.valor), c.sem);
  }
  fake::FakeManager f;
  f.quando("POST", "/ManagerAPIWeb/nfe/email", {200, "text/plain", "Email enviado"});
  ManagerEdoc m = cliente(f.porta());
  m.email(kChave, QStringLiteral("compras@cliente.com.br\r\nEmailCCo=espiao@fora.com"),
          QStringLiteral("123\n"));
  ASSERT_EQ(f.requisicoes().size(), 1u);
  // The body is one encoded text, so it has to be decoded before its real line breaks can be
  // counted.
  const QStringList linhas =
      QString::fromStdString(fake::respostas::decodificar(f.requisicoes()[0].corpo))
          .split(QStringLiteral("\r\n"));
  // The indexes below depend on this count, so the test stops here if it is wrong.
  ASSERT_EQ(linhas.size(), 7) << linhas.join('|').toStdString();
  // The extra text is not dropped: without its line break it is merely glued to the address, where
  // it can no longer act as a field.
  EXPECT_EQ(linhas[0],
            QStringLiteral("EmailDestinatario=compras@cliente.com.brEmailCCo=espiao@fora.com"));
  EXPECT_EQ(linhas[2], QStringLiteral("EmailCCo="));
  // The number went in as "123\n"; without the removal the subject would end in a stray line feed.
  EXPECT_EQ(linhas[4], QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : 123"));
}
