// Correction letters: the text cleaned for the manager, the letter window's reading of
// the manager's answers, and the send, record and e-mail of letters against the fake
// manager and the database.
#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

#include "tests/edocs/CenarioEdoc.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/operations/CartaCorrecao.h"

using teste::CenarioEdoc;

namespace {

namespace r = fake::respostas;

// The value of one line "nome=valor" of a text of CR LF lines.
std::string linha(const std::string& texto, const std::string& nome) {
  // The '=' is part of the prefix, so a name that merely begins another one does not match. What
  // follows the first '=' is returned whole, even when the value holds more of them. nome must be
  // ASCII, because its size in bytes is used as a count of characters.
  for (const QString& l : QString::fromStdString(texto).split(QStringLiteral("\r\n")))
    if (l.startsWith(QString::fromStdString(nome) + u'='))
      return l.mid(int(nome.size()) + 1).toStdString();
  // A marker instead of an empty text keeps a missing line apart from a line with no value.
  return "<ausente>";
}

// The cases fix rules that are easy to upset: lower-case ç becomes c while Ç and ã stay, a CR LF
// pair becomes two spaces, and a lone line feed or tab disappears without leaving a space. The
// ordinal signs º and ª are kept, but the similar degree sign ° is dropped.
TEST(CartaCorrecao, TextoLimpo) {
  const struct {
    QString entrada, saida;
  } casos[] = {
      {QStringLiteral("Correção da descrição; peça"),
       QStringLiteral("Correcão da descricão; peca")},
      {QStringLiteral("CORREÇÃO"), QStringLiteral("CORRECÃO")},
      {QStringLiteral("linha 1\r\nlinha 2"), QStringLiteral("linha 1  linha 2")},
      {QStringLiteral("a\nb\tc"), QStringLiteral("abc")},
      {QStringLiteral("<>!@#$%¨&*()_-+={}[]?;:,.|/\\\"~^´`"),
       QStringLiteral("<>!@#$%¨&*()_-+={}[]?;:,.|/\\\"~^´`")},
      {QStringLiteral("'€§ºª°"), QStringLiteral("ºª")},
      {QStringLiteral("Nº 12, São Paulo"), QStringLiteral("Nº 12, São Paulo")},
  };
  for (const auto& c : casos)
    EXPECT_EQ(edocs::removeCaracteresEnter(c.entrada), c.saida) << c.entrada.toStdString();
}

// The word EXCEPTION counts only in capitals, at the start or inside a later field:
// "EspdManNFeEXCEPTION" is an error, "EspdManNFeException" is not. The message is everything after
// the second delimiter, so "x|EspdManNFeEXCEPTION|a|b" gives "a|b", with its own delimiter kept.
TEST(CartaCorrecao, ExcecaoDoManager) {
  const struct {
    QString resposta;
    bool erro;
    QString mensagem;
  } casos[] = {
      {QStringLiteral("EXCEPTION|EspdManException|Chave inexistente"), true,
       QStringLiteral("Chave inexistente")},
      {QStringLiteral("x|EspdManNFeEXCEPTION|a|b"), true, QStringLiteral("a|b")},
      {QStringLiteral("x|EspdManNFeException|a|b"), false, {}},
      {QStringLiteral("exception|Nome|Mensagem"), false, {}},
      {QStringLiteral("AUTORIZADA|1352|135|Evento registrado"), false, {}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(edocs::ehExcecaoCartaCorrecao(c.resposta), c.erro) << c.resposta.toStdString();
    if (!c.erro) {
      EXPECT_NO_THROW(edocs::validaExceptionCartaCorrecao(c.resposta, QStringLiteral("|")));
      continue;
    }
    try {
      edocs::validaExceptionCartaCorrecao(c.resposta, QStringLiteral("|"));
      // Reached only when the call returned without throwing, which would otherwise pass
      // unnoticed.
      ADD_FAILURE() << c.resposta.toStdString();
    } catch (const edocs::ErroManager& e) {
      EXPECT_EQ(e.mensagem(), c.mensagem);
    }
  }
}

TEST(CartaCorrecao, RetornoDividido) {
  const QString d = QStringLiteral("|");
  // The type letter decides how the fields are read. With 'C' the reason is the third field and
  // the situation the fourth; with 'T' the situation comes first, then the protocol and the code.
  const edocs::RetornoCartaCorrecao c =
      edocs::validaRetorno(QStringLiteral("1352|K|Autorizado o uso da NF-e|AUTORIZADA|0"), d, u'C');
  EXPECT_EQ(c.situacao, QStringLiteral("AUTORIZADA"));
  EXPECT_EQ(c.motivo, QStringLiteral("Autorizado o uso da NF-e"));

  // Only the first three delimiters split an accepted answer; what follows stays in one piece in
  // resto, as "Evento registrado|x".
  const edocs::RetornoCartaCorrecao aceito = edocs::validaRetorno(
      QStringLiteral("AUTORIZADA|135260000000001|135|Evento registrado|x"), d, u'T');
  EXPECT_EQ(aceito.situacao, QStringLiteral("AUTORIZADA"));
  EXPECT_EQ(aceito.protocolo, QStringLiteral("135260000000001"));
  EXPECT_EQ(aceito.cStat, QStringLiteral("135"));
  EXPECT_EQ(aceito.resto, QStringLiteral("Evento registrado|x"));
  EXPECT_EQ(edocs::linhasRetorno(aceito, u'T').first().cor, edocs::CorLog::Preto);

  // In a refusal the code takes the place of the situation, so "REJEITADA" gives way to "573", and
  // the second field, "x", is not taken for a protocol.
  const edocs::RetornoCartaCorrecao recusado =
      edocs::validaRetorno(QStringLiteral("REJEITADA|x|573|Duplicidade de evento"), d, u'T');
  EXPECT_EQ(recusado.situacao, QStringLiteral("573"));
  EXPECT_EQ(recusado.cStat, QStringLiteral("573"));
  EXPECT_TRUE(recusado.protocolo.isEmpty());
  const auto linhas = edocs::linhasRetorno(recusado, u'T');
  ASSERT_EQ(linhas.size(), 1);
  EXPECT_EQ(linhas.first().texto, QStringLiteral("Duplicidade de evento"));
  EXPECT_EQ(linhas.first().cor, edocs::CorLog::Vermelho);
}

// The instant is given in UTC and written in the state's local time without the offset: 15:04:05
// at -04:00 becomes 11:04:05. An empty or unreadable zone gives the same text as -03:00.
TEST(CartaCorrecao, DataHoraNoFusoDoEstado) {
  const QDateTime instante(QDate(2026, 3, 10), QTime(15, 4, 5), Qt::UTC);
  const struct {
    QString fuso, texto;
  } casos[] = {
      {QStringLiteral("-03:00"), QStringLiteral("2026-03-10T12:04:05")},
      {QStringLiteral("-04:00"), QStringLiteral("2026-03-10T11:04:05")},
      {QStringLiteral("-05:00"), QStringLiteral("2026-03-10T10:04:05")},
      {QString(), QStringLiteral("2026-03-10T12:04:05")},
      {QStringLiteral("Brasil"), QStringLiteral("2026-03-10T12:04:05")},
  };
  for (const auto& c : casos)
    EXPECT_EQ(edocs::dataHoraEvento(instante, c.fuso), c.texto) << c.fuso.toStdString();
}

// Names are trimmed and blank entries dropped before the position is worked out, so "A;; ;B;"
// yields two names. A preferred printer that is not in the list, or an empty list, gives position
// 0.
TEST(CartaCorrecao, ListaDeImpressoras) {
  const struct {
    QString lista, preferida;
    QStringList nomes;
    int posicao;
  } casos[] = {
      {QStringLiteral("Padrao; Fiscal ;Expedicao"),
       QStringLiteral("Expedicao"),
       {QStringLiteral("Padrao"), QStringLiteral("Fiscal"), QStringLiteral("Expedicao")},
       2},
      {QStringLiteral("A;; ;B;"),
       QStringLiteral("C"),
       {QStringLiteral("A"), QStringLiteral("B")},
       0},
      {QString(), QStringLiteral("A"), {}, 0},
  };
  for (const auto& c : casos) {
    // Starts at -1 so that an expected 0 proves the function wrote it.
    int posicao = -1;
    EXPECT_EQ(edocs::impressorasCartaCorrecao(c.lista, c.preferida, &posicao), c.nomes);
    EXPECT_EQ(posicao, c.posicao);
  }
}

// An authorised NF-e the company issued, with its addressee entity, its letters
// removed and `enderecos` billing addresses for the addressee.
struct CenarioCarta : CenarioEdoc {
  double id = 0;
  QString chave;
  QStringList log;
  // The callback writes to log through this, so log is declared before cartas: it is built first
  // and destroyed last. Red lines are stored with a leading '!', which lets a test check text and
  // colour in one comparison.
  edocs::CartaCorrecaoNFe cartas{
      sessao, manager, [this](const QString& t, edocs::CorLog c) {
        log << (c == edocs::CorLog::Vermelho ? QStringLiteral("!") : QString()) + t;
      }};

  explicit CenarioCarta(int enderecos) {
    // The joins keep only an NF-e whose addressee is tied to an entity, because the billing
    // addresses below hang on that entity. With no such row the id is 0 and the check after it
    // fails; it is an EXPECT because the ASSERT macros cannot be used in a constructor.
    id = db.scalar(QStringLiteral(
                       "SELECT min(n.id_nota_fiscal) FROM zorva_nfe.nota_fiscal n"
                       "  JOIN zorva_mat.nota_entrada e ON e.id_nota_fiscal = n.id_nota_fiscal"
                       "  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = e.codigo_fornecedor"
                       " WHERE n.emitente = 0 AND n.situacao = 'A' AND f.id_entidade IS NOT NULL"))
             .toDouble();
    EXPECT_GT(id, 0);
    chave = coluna(id, "chave_acesso");
    // Format 'f' with no decimals keeps the id in plain digits. The default format would turn a
    // large double into an exponent, such as 1.23457e+06, and change the number in the SQL.
    const QString n = QString::number(id, 'f', 0);
    // This is a subquery in parentheses, not a value; it is pasted into the DELETE and the INSERT
    // below and resolved by the database each time.
    const QString entidade =
        QStringLiteral(
            "(SELECT f.id_entidade FROM zorva_mat.nota_entrada e JOIN zorva_mat.fornecedor f"
            "  ON f.codigo_fornecedor = e.codigo_fornecedor WHERE e.id_nota_fiscal = %1 LIMIT 1)")
            .arg(n);
    EXPECT_TRUE(db.exec(
        QStringLiteral("DELETE FROM zorva_nfe.nota_fiscal_cce WHERE id_nota_fiscal = ") + n));
    // Addresses already in the demo data would add to the e-mail counts, so they go first and the
    // addressee ends with exactly `enderecos` of them.
    EXPECT_TRUE(db.exec(
        QStringLiteral(
            "DELETE FROM zorva_ven.entidade_email WHERE tipo_mail = 'FA' AND id_entidade = ") +
        entidade));
    // The addresses are numbered from 1, nf1@ to nfN@, and the tests rely on those names to check
    // who was written to and in what order.
    for (int i = 1; i <= enderecos; ++i)
      EXPECT_TRUE(db.exec(
          QStringLiteral("INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade,"
                         " tipo_mail, email) VALUES (nextval('zorva_ven.sq_entidade_email'), %1,"
                         " 'FA', 'nf%2@cliente.com.br')")
              .arg(entidade)
              .arg(i)));
  }
  // Gives one "event:protocol:e-mailed" group per letter in event order, for example
  // "1:13526000000001:true". A missing protocol shows as '-'. With no letters the aggregate is
  // NULL and the result an empty text, which the refusal test compares against.
  QString cartasGravadas() {
    return db.scalar(
        QStringLiteral(
            "SELECT string_agg(sequencial_evento || ':' || coalesce(numero_protocolo, '-')"
            " || ':' || (data_ultimo_email IS NOT NULL), ',' ORDER BY sequencial_evento)"
            " FROM zorva_nfe.nota_fiscal_cce WHERE id_nota_fiscal = ") +
        QString::number(id, 'f', 0));
  }
  // Sending a letter also makes other requests, such as the e-mails, so only the POSTs to the send
  // address are kept, in the order the fake holds them.
  std::vector<fake::Requisicao> envios() const {
    std::vector<fake::Requisicao> l;
    for (const auto& q : fake.requisicoes())
      if (q.metodo == "POST" && q.alvo == "/ManagerAPIWeb/nfe/envia") l.push_back(q);
    return l;
  }
};

TEST(CartaCorrecao, DuasCartasSeguidasTomamEventos1e2) {
  REQUIRE_DATABASE();
  CenarioCarta c(3);
  c.fake.cartasCorrecao();
  const edocs::ResultadoEnvioCarta a = c.cartas.enviar(c.id, QStringLiteral("Primeira correção"));
  // Must come after the first letter is recorded, since the next event number depends on the
  // letters the NF-e already has.
  const edocs::ResultadoEnvioCarta b = c.cartas.enviar(c.id, QStringLiteral("Segunda correção"));
  EXPECT_EQ(a.falha, edocs::ResultadoEnvioCarta::Falha::Nenhuma) << a.mensagem.toStdString();
  EXPECT_EQ(b.falha, edocs::ResultadoEnvioCarta::Falha::Nenhuma) << b.mensagem.toStdString();
  EXPECT_EQ(a.cStat, QStringLiteral("135"));
  EXPECT_TRUE(a.emailEnviado && b.emailEnviado);
  const auto envios = c.envios();
  ASSERT_EQ(envios.size(), 2u);
  EXPECT_EQ(r::campo(envios[0].corpo, "SeqEvento"), "1");
  EXPECT_EQ(r::campo(envios[1].corpo, "SeqEvento"), "2");
  EXPECT_EQ(c.cartasGravadas(), QStringLiteral("1:13526000000001:true,2:13526000000002:true"));
  // The text is stored as typed; three billing addresses, three e-mails per letter.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT texto_correcao FROM zorva_nfe.nota_fiscal_cce"
                                       " WHERE sequencial_evento = 1 AND id_nota_fiscal = ") +
                        QString::number(c.id, 'f', 0)),
            QStringLiteral("Primeira correção"));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/email"), 6);
  EXPECT_EQ(edocs::quantidadeCartas(c.sessao, c.id), 2);
  EXPECT_EQ(edocs::proximoEventoCarta(c.sessao, c.id), 3);
}

// Each case stops the send at a different point. The authority's refusal and the manager's
// exception come back from the send itself, so one request is made. In the last case the manager
// does not hold the NF-e as authorised, and no letter leaves.
TEST(CartaCorrecao, RecusasNaoGravamNada) {
  REQUIRE_DATABASE();
  using F = edocs::ResultadoEnvioCarta::Falha;
  const struct {
    const char* nome;
    fake::FakeManager::EnvioCarta envio;
    std::string situacaoNFe;
    F falha;
    QString mensagem;
    int envios;
  } casos[] = {
      {"recusada pela autoridade",
       [](int, const std::string&) {
         return r::cartaRecusada("573", "Rejeicao: Duplicidade de evento");
       },
       "AUTORIZADA", F::Transmissao,
       QStringLiteral(
           "    > 573\r\n    > Autorizado o uso da NF-e\r\rFalha no envio, CCe não registrada."),
       1},
      {"exceção no envio",
       [](int, const std::string&) { return r::excecao("EspdManException", "Texto invalido"); },
       "AUTORIZADA", F::Envio, QStringLiteral("Texto invalido"), 1},
      {"NF-e não autorizada no manager",
       {},
       "CANCELADA",
       F::Transmissao,
       QStringLiteral("NF-e nao autorizada"),
       0},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new scenario for each case, so that requests and rows of one case cannot be counted in the
    // next.
    CenarioCarta c(1);
    c.fake.cartasCorrecao(caso.envio, caso.situacaoNFe);
    const edocs::ResultadoEnvioCarta res = c.cartas.enviar(c.id, QStringLiteral("Texto"));
    EXPECT_EQ(res.falha, caso.falha);
    EXPECT_EQ(res.mensagem, caso.mensagem);
    // 0 is the id reported when no letter was recorded.
    EXPECT_EQ(res.idCarta, 0);
    EXPECT_EQ(int(c.envios().size()), caso.envios);
    EXPECT_EQ(c.cartasGravadas(), QString());
    EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/email"), 0);
  }
}

TEST(CartaCorrecao, NFeNaoAutorizadaRecusadaSemPedido) {
  REQUIRE_DATABASE();
  CenarioCarta c(1);
  c.fake.cartasCorrecao();
  const double outra =
      c.db.scalar(QStringLiteral("SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal"
                                 " WHERE situacao <> 'A'"))
          .toDouble();
  ASSERT_GT(outra, 0);
  // Here it is the situation in the database that refuses, before the manager is asked anything.
  // The CANCELADA case above is the other side: the database says 'A' and the manager disagrees.
  const edocs::ResultadoEnvioCarta res = c.cartas.enviar(outra, QStringLiteral("Texto"));
  EXPECT_EQ(res.falha, edocs::ResultadoEnvioCarta::Falha::Transmissao);
  EXPECT_EQ(
      res.mensagem,
      QStringLiteral("Somente é possível gerar carta de correção eletrônica para NFe Autorizada!"));
  EXPECT_TRUE(c.fake.requisicoes().empty());
}

TEST(CartaCorrecao, TextoComCaracteresDoFormularioChegaInteiro) {
  REQUIRE_DATABASE();
  CenarioCarta c(1);
  c.fake.cartasCorrecao();
  // '&', '=', '+' and '%' all have a meaning in a form body, so each would damage the text if sent
  // as it is. The ç is there to show that the cleaning happens before the encoding.
  const QString texto = QStringLiteral("Preço R$ 10 & 20% = 5+5; ç");
  ASSERT_EQ(c.cartas.enviar(c.id, texto).falha, edocs::ResultadoEnvioCarta::Falha::Nenhuma);
  const auto envios = c.envios();
  ASSERT_EQ(envios.size(), 1u);
  // A reference into envios, which must stay alive until the last check.
  const std::string& corpo = envios[0].corpo;
  // Nine fields, each value encoded: none of the text's characters splits a field.
  EXPECT_EQ(std::count(corpo.begin(), corpo.end(), '&'), 8) << corpo;
  const std::string limpo = edocs::removeCaracteresEnter(texto).toStdString();
  EXPECT_EQ(r::decodificar(r::campo(corpo, "correcao")), limpo);
  EXPECT_EQ(r::campo(corpo, "chavenota"), c.chave.toStdString());
  EXPECT_EQ(r::campo(corpo, "lote"), "0");
  // The letter travels twice: as a field of its own and inside arquivo, a text of nome=valor lines
  // encoded as a single field. It has to be decoded before its lines can be read.
  const std::string arquivo = r::decodificar(r::campo(corpo, "arquivo"));
  EXPECT_EQ(linha(arquivo, "correcao"), limpo);
  EXPECT_EQ(linha(arquivo, "SeqEvento"), "1");
  EXPECT_EQ(linha(arquivo, "DOCUMENTO"), "CCE");
  EXPECT_FALSE(linha(arquivo, "orgao").empty());
  // Six characters is the length of an offset such as "-03:00".
  EXPECT_EQ(linha(arquivo, "fuso").size(), 6u);
}

TEST(CartaCorrecao, ReenvioDeEmailPorEndereco) {
  REQUIRE_DATABASE();
  CenarioCarta c(3);
  c.fake.cartasCorrecao();
  const edocs::ResultadoEnvioCarta res = c.cartas.enviar(c.id, QStringLiteral("Texto"));
  ASSERT_GT(res.idCarta, 0);
  // enviar has already e-mailed the three addresses; without this the count below would include
  // those requests.
  c.fake.limpar();
  // The value returned is the last address written to, so with three addresses it is nf3.
  EXPECT_EQ(c.cartas.enviarEmail(res.idCarta, true), QStringLiteral("nf3@cliente.com.br"));
  const auto pedidos = c.fake.requisicoes();
  ASSERT_EQ(pedidos.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string linhas = r::decodificar(pedidos[i].corpo);
    // One request per address, in the order the addresses were inserted: request 0 goes to nf1,
    // request 2 to nf3.
    EXPECT_EQ(r::campo(linhas, "EmailDestinatario"),
              "nf" + std::to_string(i + 1) + "@cliente.com.br");
    EXPECT_EQ(r::campo(linhas, "DOCUMENTO"), "CCE");
    EXPECT_EQ(r::campo(linhas, "ChaveNota"), c.chave.toStdString());
  }
  // Without an address: the resend refuses, the send only logs it.
  EXPECT_TRUE(c.db.exec(QStringLiteral(
      "DELETE FROM zorva_ven.entidade_email WHERE email LIKE 'nf%@cliente.com.br'")));
  EXPECT_THROW(c.cartas.enviarEmail(res.idCarta, true), edocs::ErroManagerEdoc);
  EXPECT_EQ(c.cartas.enviarEmail(res.idCarta, false), QString());
  // The '!' comes from the scenario's callback, so this also requires the line to have been logged
  // in red.
  EXPECT_TRUE(
      c.log.contains(QStringLiteral("!Não Existe Emails Cadastrados para o Destinatário.")));
}

// An address stored with a line break loses it before it becomes a line of the e-mail
// text: no hidden copy is added, and the log says so.
TEST(CartaCorrecao, EmailGuardadoComQuebraDeLinha) {
  REQUIRE_DATABASE();
  CenarioCarta c(1);
  c.fake.cartasCorrecao();
  // The E'' literal makes PostgreSQL turn \r\n into a real line break, which a plain literal would
  // keep as four characters.
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_ven.entidade_email SET email = "
                               "E'nf1@cliente.com.br\\r\\nEmailCCo=espiao@fora.com'"
                               " WHERE email = 'nf1@cliente.com.br'")));
  const edocs::ResultadoEnvioCarta res = c.cartas.enviar(c.id, QStringLiteral("Texto"));
  ASSERT_GT(res.idCarta, 0);
  c.fake.limpar();
  // The send e-mails the letter too, so its log lines are dropped, and the single warning expected
  // below belongs to the resend.
  c.log.clear();
  c.cartas.enviarEmail(res.idCarta, true);
  const auto pedidos = c.fake.requisicoes();
  ASSERT_EQ(pedidos.size(), 1u);
  const QStringList linhas =
      QString::fromStdString(r::decodificar(pedidos[0].corpo)).split(QStringLiteral("\r\n"));
  // The e-mail text has eight lines; a break that survived in the address would make nine and put
  // a second EmailCCo among them.
  ASSERT_EQ(linhas.size(), 8) << linhas.join('|').toStdString();
  // The break is removed but the rest of the stored text is kept, so the two parts run together in
  // the recipient's value, while the real EmailCCo line stays empty.
  EXPECT_EQ(linhas[1],
            QStringLiteral("EmailDestinatario=nf1@cliente.com.brEmailCCo=espiao@fora.com"));
  EXPECT_EQ(linhas[3], QStringLiteral("EmailCCo="));
  EXPECT_TRUE(c.log.filter(QStringLiteral("quebras de linha")).size() == 1 &&
              c.log.filter(QStringLiteral("quebras de linha")).first().startsWith(u'!'))
      << c.log.join('|').toStdString();
}

TEST(CartaCorrecao, PdfSoDoProprioManager) {
  REQUIRE_DATABASE();
  CenarioCarta c(0);
  c.fake.cartasCorrecao();
  // The address comes from the manager object, so it is one the download accepts.
  const QString endereco = c.manager.enderecoPdfCartaCorrecao(c.chave);
  const QString arquivo = edocs::baixarPdfCartaCorrecao(c.manager, endereco, c.chave);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  // The downloaded file is left on disk for the caller, who has to remove it.
  f.remove();
  // Another host, a local file and a text that is no address at all: each must be refused with the
  // same exception type.
  for (const char* fora : {"http://manager.invalid/pdf/x.pdf", "file:///etc/passwd", "nada"}) {
    EXPECT_THROW(edocs::baixarPdfCartaCorrecao(c.manager, QString::fromLatin1(fora), c.chave),
                 edocs::ErroManagerEdoc)
        << fora;
  }
  EXPECT_EQ(c.contar("GET /pdf/"), 1);

  // From its own manager, what is not a PDF, or is past the document limit, is not kept.
  c.fake.quando("GET", "/pdf/html.pdf", {200, "text/html", "<html>Erro</html>"});
  // The body starts with "%PDF" so that only its size can get it refused. Its 1024 filler bytes
  // repeated 4096 times come to 4 MiB, far above the 64 KiB set below.
  fake::Resposta enorme{200, "application/pdf", "%PDF-1.4\n" + std::string(1024, 'x')};
  enorme.repeticoes = 4096;
  c.fake.quando("GET", "/pdf/enorme.pdf", enorme);
  // Set only now, so that the first download ran under the usual limits. The HTML page, at 17
  // bytes, fits these too, so it can only be refused for its content.
  c.manager.setLimites({1024, 64 * 1024});
  for (const char* caminho : {"/pdf/html.pdf", "/pdf/enorme.pdf"}) {
    SCOPED_TRACE(caminho);
    EXPECT_THROW(edocs::baixarPdfCartaCorrecao(
                     c.manager, QString::fromStdString(c.fake.endereco(caminho)), c.chave),
                 edocs::ErroManagerEdoc);
  }
  // 4 << 20 is 4194304, the 1024 × 4096 bytes of filler. Staying below it shows that the download
  // was cut off on the way, not measured after being read whole.
  EXPECT_LT(c.fake.bytesRepetidosEnviados(), std::size_t(4) << 20);
}

}  // namespace
