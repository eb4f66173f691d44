// Printing, preview, e-mail and XML export of selected NF-e against the fake manager:
// the manager's printing, the PDFs downloaded, merged and handed to the print system
// (a recording program in place of lp), the refused downloads leaving nothing behind,
// one e-mail request per billing address, and the export stopping at a manager error.
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/support/FalhaInjetada.h"
#include "tests/edocs/Impressao.h"
#include "edocs/operations/SaidasNFe.h"
#include "frame/Arquivos.h"
#include "platform/system/Pdf.h"
#include "platform/system/Shell.h"

using teste::CenarioEdoc;

namespace {

namespace r = fake::respostas;

fake::Resposta texto(std::string corpo) {
  return {200, "text/plain; charset=utf-8", std::move(corpo)};
}

edocs::NFeSelecionada nota(int numero, const QString& situacao, int formaEmissao = 1, int pdf = 0) {
  edocs::NFeSelecionada n;
  n.id_nota_fiscal = numero;
  n.numero_documento = numero;
  n.serie = QStringLiteral("1");
  n.situacao = situacao;
  n.forma_emissao = formaEmissao;
  n.imprime_documento_pdf = pdf;
  n.chave_acesso =
      QStringLiteral("352603123456780001905500100000%1").arg(numero, 14, 10, QLatin1Char('0'));
  return n;
}

// The processed XML of an NF-e as the manager exports it.
std::string xmlNFe(const std::string& chave, const std::string& chaveProtocolo = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
         "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe" +
         chave +
         "\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe><protNFe><infProt><chNFe>" +
         (chaveProtocolo.empty() ? chave : chaveProtocolo) +
         "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

// The print program while it lives: a script that records its arguments and keeps a copy
// of the file it got (the original is removed once printing is over), or one that fails
// as lp does without a default printer.
class ImpressoraTeste {
 public:
  explicit ImpressoraTeste(bool semImpressora = false) {
    const QString script = pasta_.filePath(QStringLiteral("lp.sh"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    if (semImpressora)
      f.write("#!/bin/sh\necho 'lp: Error - no default destination available.' >&2\nexit 1\n");
    else
      f.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + pasta_.filePath("args") +
               "'\ncp \"$1\" '" + pasta_.filePath("impresso.pdf") + "'\n")
                  .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ZORVA_LP", script.toUtf8());
  }
  ~ImpressoraTeste() { qunsetenv("ZORVA_LP"); }

  QStringList argumentos() const {
    QFile f(pasta_.filePath(QStringLiteral("args")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  QString impresso() const { return pasta_.filePath(QStringLiteral("impresso.pdf")); }

 private:
  QTemporaryDir pasta_;
};

// The operations' own folders left in the module's temporary folder.
QStringList sobras() {
  return QDir(PastaTemporaria())
      .entryList({QStringLiteral("impressao-*"), QStringLiteral("visualizacao-*")},
                 QDir::AllEntries | QDir::NoDotAndDotDot);
}

const std::string kUnidadeTributada = "/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=";

// A manager whose PDF addresses are given per key and that takes the tributary-unit
// setting; the other requests get 404.
void enderecosPdf(fake::FakeManager& f, std::map<std::string, std::string> enderecos) {
  f.responder([enderecos](const fake::Requisicao& q) {
    if (q.alvo.rfind(kUnidadeTributada, 0) == 0) return texto("OK");
    for (const auto& [chave, endereco] : enderecos)
      if (q.alvo == "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + chave + "&url=1&ModoImpressao=PDF")
        return texto(endereco);
    return fake::Resposta{404, "text/plain", "not scripted"};
  });
}

}  // namespace

TEST(SaidasNFe, ClasseDeCadaDocumento) {
  using edocs::ClasseSaida;
  EXPECT_EQ(edocs::classeSaida(nota(1, "A")), ClasseSaida::Manager);
  EXPECT_EQ(edocs::classeSaida(nota(1, "P")), ClasseSaida::Local);
  EXPECT_EQ(edocs::classeSaida(nota(1, "C")), ClasseSaida::Local);
  // Issued in contingency: always through the manager.
  EXPECT_EQ(edocs::classeSaida(nota(1, "P", 4)), ClasseSaida::Manager);
  EXPECT_EQ(edocs::classeSaida(nota(1, "A"), true), ClasseSaida::Servico);
}

TEST(SaidasNFe, ImpressaoPeloManager) {
  CenarioEdoc c;
  c.fake.quando("GET", "/ManagerAPIWeb/nfe/imprime?", texto("OK"));
  c.fake.quando("GET", kUnidadeTributada, texto("OK"));
  auto& j = c.janela;

  j.selecao = {nota(11, "A")};
  edocs::imprimeFacade(j);
  EXPECT_EQ(c.pedidos(), (std::vector<std::string>{"GET " + kUnidadeTributada + "0",
                                                   "GET /ManagerAPIWeb/nfe/imprime?ChaveNota=" +
                                                       nota(11, "A").chave_acesso.toStdString() +
                                                       "&Impressora=&ModoImpressao=Impressora&"
                                                       "quantidade=1&Url=0"}));
  EXPECT_EQ(j.informacoes, QStringList{"Documentos impressos na impressora padrão!"});
  EXPECT_EQ(j.habilitacoes.last(), qMakePair(true, false));

  // A pending NF-e of normal emission is refused by number; the others still print.
  c.fake.limpar();
  j.selecao = {nota(12, "P"), nota(13, "A"), nota(14, "P", 4)};
  edocs::imprimeFacade(j);
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/nfe/imprime?"), 2);
  EXPECT_EQ(j.avisos.last(),
            "Os Documentos 12 não serão impressos pois não se encontram Autorizados, Cancelados "
            "ou Denegados!\rOS outros Documentos Selecionados foram impressos!");

  c.fake.limpar();
  j.selecao = {nota(15, "P"), nota(16, "D")};
  edocs::imprimeFacade(j);
  EXPECT_TRUE(c.pedidos().empty());
  EXPECT_EQ(j.avisos.last(),
            "Os Documentos 15, 16 não serão impressos pois não se encontram Autorizados, "
            "Cancelados ou Denegados!");

  j.selecao = {};
  edocs::imprimeFacade(j);
  EXPECT_EQ(j.avisos.last(), "Nenhum Documento Selecionado para ser Impresso!");
}

// Before the manager renders a selection it is told whether to print the tributary
// unit: when an item of a selected NF-e has a tributary unit other than its unit, or
// always in the "DRUMKAL" installation. A refused setting stops the printing.
TEST(SaidasNFe, UnidadeTributadaAntesDaImpressao) {
  const struct {
    const char* nome;
    const char* preparo;  // :id is the selected NF-e
    const char* flag;
  } casos[] = {
      {"mesma unidade",
       "UPDATE zorva_nfe.item_nota SET unidade_tributavel = unidade"
       " WHERE id_nota_fiscal = :id",
       "0"},
      {"sem unidade tributável",
       "UPDATE zorva_nfe.item_nota SET unidade_tributavel = NULL"
       " WHERE id_nota_fiscal = :id",
       "0"},
      {"outra unidade",
       "UPDATE zorva_nfe.item_nota SET unidade_tributavel = unidade || 'X'"
       " WHERE id_nota_fiscal = :id AND numero_item = (SELECT min(numero_item)"
       " FROM zorva_nfe.item_nota WHERE id_nota_fiscal = :id)",
       "1"},
      {"DRUMKAL",
       "UPDATE zorva_nfe.item_nota SET unidade_tributavel = unidade"
       " WHERE id_nota_fiscal = :id;"
       "DELETE FROM zorva.parameters; INSERT INTO zorva.parameters (name)"
       " VALUES ('drumkal')",
       "1"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioEdoc c;
    auto& j = c.janela;
    j.selecao = c.notas(QStringLiteral("situacao = 'A' AND EXISTS (SELECT 1 FROM"
                                       " zorva_nfe.item_nota i WHERE i.id_nota_fiscal ="
                                       " nota_fiscal.id_nota_fiscal)"),
                        1);
    ASSERT_EQ(j.selecao.size(), 1);
    const QString id = QString::number(j.selecao.first().id_nota_fiscal, 'f', 0);
    ASSERT_TRUE(c.db.exec(QString::fromUtf8(k.preparo).replace(":id", id)));
    c.fake.quando("GET", kUnidadeTributada, texto("OK"));
    c.fake.quando("GET", "/ManagerAPIWeb/nfe/imprime?", texto("OK"));
    edocs::imprimeFacade(j);
    ASSERT_FALSE(c.pedidos().empty());
    EXPECT_EQ(c.pedidos().front(), "GET " + kUnidadeTributada + k.flag);
    EXPECT_EQ(c.contar("GET /ManagerAPIWeb/nfe/imprime?"), 1);
  }
  // The manager refuses the setting: nothing is printed and the user is told.
  CenarioEdoc c;
  auto& j = c.janela;
  j.selecao = {nota(81, "A")};
  c.fake.quando("GET", kUnidadeTributada, texto(r::excecao("EModo", "Modo indisponível")));
  c.fake.quando("GET", "/ManagerAPIWeb/nfe/imprime?", texto("OK"));
  edocs::imprimeFacade(j);
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/nfe/imprime?"), 0);
  ASSERT_EQ(j.erros.size(), 1);
  EXPECT_TRUE(j.erros.first().contains("Modo indisponível")) << j.erros.first().toStdString();
}

TEST(SaidasNFe, PdfsJuntadosImpressosEVisualizados) {
  CenarioEdoc c;
  auto& j = c.janela;
  j.selecao = {nota(21, "A", 1, 1), nota(22, "A", 1, 1), nota(23, "P", 1, 1), nota(24, "A", 1, 1)};
  // The authorised ones have PDFs of one, two and three pages, in selection order.
  std::map<std::string, std::string> enderecos;
  std::vector<std::string> caminhos;
  for (const auto& n : j.selecao)
    if (n.situacao == "A") {
      const std::string k = n.chave_acesso.toStdString();
      caminhos.push_back("/pdf/" + k + ".pdf");
      enderecos[k] = c.fake.endereco(caminhos.back());
    }
  enderecosPdf(c.fake, enderecos);
  for (size_t i = 0; i < caminhos.size(); ++i)
    c.fake.servirPdf(caminhos[i], static_cast<int>(i) + 1);

  ImpressoraTeste impressora;
  edocs::imprimeFacade(j);
  ASSERT_EQ(impressora.argumentos().size(), 1) << j.erros.join("; ").toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("/Danfe\\d{14}\\.pdf$"))
                  .match(impressora.argumentos().first())
                  .hasMatch());
  EXPECT_EQ(sys::pdfPageSizes(impressora.impresso()).size(), 1 + 2 + 3);
  EXPECT_EQ(j.avisos.last(),
            "Os Documentos 23 não serão impressos pois não se encontram Autorizados, Cancelados "
            "ou Denegados!\rOS outros Documentos Selecionados foram impressos!");
  EXPECT_TRUE(sobras().isEmpty()) << sobras().join(", ").toStdString();

  // The preview opens the same merged file, which stays for the viewer alone.
  QStringList abertos;
  sys::ScopedShellActions acoes(
      [&](const QString& p) {
        abertos << p;
        return true;
      },
      {});
  edocs::previewFacade(j);
  // The merged file first, then the local conference copy of the pending NF-e 23.
  ASSERT_EQ(abertos.size(), 2) << j.textoLog().toStdString();
  EXPECT_EQ(sys::pdfPageSizes(abertos.first()).size(), 6);
  EXPECT_TRUE(QFileInfo(abertos.last()).fileName().startsWith(QStringLiteral("Conferencia")));
  EXPECT_TRUE(j.textoLog().contains("Donwload realizado com sucesso, abrindo arquivo ..."));
  EXPECT_TRUE(sobras().isEmpty()) << sobras().join(", ").toStdString();
}

TEST(SaidasNFe, DownloadsRecusados) {
  struct Caso {
    const char* nome;
    std::function<std::string(fake::FakeManager&)> preparar;  // answers the PDF address
    const char* mensagem;
  };
  const std::vector<Caso> casos = {
      {"outro host",
       [](fake::FakeManager& f) {
         f.servirPdf("/pdf/a.pdf", 1);
         return "http://localhost:" + std::to_string(f.porta()) + "/pdf/a.pdf";
       },
       "fora do seu servidor"},
      {"outra porta", [](fake::FakeManager&) { return std::string("http://127.0.0.1:1/a.pdf"); },
       "fora do seu servidor"},
      {"html",
       [](fake::FakeManager& f) {
         f.quando("GET", "/pdf/h.pdf",
                  {200, "text/html", "<html><body>Erro ao gerar o PDF</body></html>"});
         return f.endereco("/pdf/h.pdf");
       },
       "não devolveu um arquivo PDF"},
      {"404", [](fake::FakeManager& f) { return f.endereco("/pdf/inexistente.pdf"); }, "404"},
      {"exceção", [](fake::FakeManager&) { return r::excecao("EPdf", "DANFE não encontrado"); },
       "EPdf DANFE não encontrado"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CenarioEdoc c;
    auto& j = c.janela;
    j.selecao = {nota(31, "A", 1, 1), nota(32, "A", 1, 1)};
    const std::string primeira = nota(31, "A").chave_acesso.toStdString();
    enderecosPdf(c.fake, {});
    const std::string endereco = caso.preparar(c.fake);
    // The second document's PDF is fine: the first failure stops the walk anyway.
    const std::string boa = c.fake.servirPdf("/pdf/boa.pdf", 1);
    c.fake.quando("GET", "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + primeira, texto(endereco));
    c.fake.quando("GET", "/ManagerAPIWeb/nfe/imprime?", texto(boa));

    ImpressoraTeste impressora;
    edocs::imprimeFacade(j);
    EXPECT_TRUE(impressora.argumentos().isEmpty());
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros.first().contains(QString::fromUtf8(caso.mensagem)))
        << j.erros.first().toStdString();
    EXPECT_TRUE(j.informacoes.isEmpty());
    EXPECT_EQ(c.contar("GET /pdf/boa.pdf"), 0);

    QStringList abertos;
    sys::ScopedShellActions acoes(
        [&](const QString& p) {
          abertos << p;
          return true;
        },
        {});
    edocs::previewFacade(j);
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Vermelho);
    EXPECT_TRUE(sobras().isEmpty()) << sobras().join(", ").toStdString();
  }
}

TEST(SaidasNFe, SemImpressoraConfigurada) {
  CenarioEdoc c;
  auto& j = c.janela;
  j.selecao = {nota(41, "A", 1, 1)};
  enderecosPdf(c.fake,
               {{nota(41, "A").chave_acesso.toStdString(), c.fake.endereco("/pdf/41.pdf")}});
  c.fake.servirPdf("/pdf/41.pdf", 1);
  ImpressoraTeste semImpressora(true);
  edocs::imprimeFacade(j);
  ASSERT_EQ(j.erros.size(), 1);
  EXPECT_TRUE(j.erros.first().contains("Nenhuma impressora padrão configurada"));
  EXPECT_TRUE(j.informacoes.isEmpty());
  EXPECT_TRUE(sobras().isEmpty());
}

TEST(SaidasNFe, EmailPorEnderecoDeCobranca) {
  CenarioEdoc c;
  const QString comDois = c.db.scalar("SELECT min(id_entidade) FROM zorva_ven.entidade");
  const QString semNenhum =
      c.db.scalar("SELECT min(id_entidade) FROM zorva_ven.entidade WHERE id_entidade > " + comDois);
  for (const char* linha : {"'FA', 'compras@cliente.com.br'", "'FA', 'fiscal@cliente.com.br'",
                            "'CO', 'vendas@cliente.com.br'"})
    ASSERT_TRUE(c.db.exec(QStringLiteral("INSERT INTO zorva_ven.entidade_email (id_entidade_email,"
                                         " id_entidade, tipo_mail, email) VALUES"
                                         " (nextval('zorva_ven.sq_entidade_email'), %1, %2)")
                              .arg(comDois, QString::fromUtf8(linha))));
  c.fake.quando("POST", "/ManagerAPIWeb/nfe/email", texto("Email enviado"));
  auto& j = c.janela;
  auto a = nota(51, "A");
  a.id_entidade_dest = comDois.toDouble();
  a.nome_dest = QStringLiteral("Cliente Um");
  auto b = nota(52, "C");
  b.id_entidade_dest = semNenhum.toDouble();
  b.nome_dest = QStringLiteral("Cliente Dois");
  j.selecao = {a, b};

  edocs::reenviarEmailFacade(j);
  EXPECT_EQ(j.perguntas, QStringList{"Deseja reenviar o email da nota Fiscal eletrônica?"});
  std::vector<std::string> destinatarios;
  for (const fake::Requisicao& q : c.fake.requisicoes()) {
    ASSERT_EQ(q.metodo + " " + q.alvo, "POST /ManagerAPIWeb/nfe/email");
    const QStringList linhas =
        QString::fromStdString(r::decodificar(q.corpo)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas.filter(QRegularExpression("^EmailDestinatario=")).size(), 1);
    EXPECT_TRUE(linhas.contains("ChaveNota=" + a.chave_acesso));
    destinatarios.push_back(linhas.first().toStdString());
  }
  EXPECT_EQ(destinatarios, (std::vector<std::string>{"EmailDestinatario=compras@cliente.com.br",
                                                     "EmailDestinatario=fiscal@cliente.com.br"}));
  EXPECT_TRUE(j.textoLog().contains("Email enviado! Nota: 51 ! Destinatário :Cliente Um"));
  EXPECT_EQ(j.linhas.last().texto,
            "Não  existe email cadastrado para destinatário: Cliente Dois, nota :52");
  EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Vermelho);

  // A pending NF-e in the selection refuses all of it.
  c.fake.limpar();
  j.selecao = {a, nota(53, "P")};
  edocs::reenviarEmailFacade(j);
  EXPECT_TRUE(c.pedidos().empty());
  EXPECT_TRUE(j.avisos.last().startsWith("Para a(s) nota(s) 53 selecionada(s)"));

  // The manager drops the connection, or answers a page that is no confirmation: the
  // clerk is told in a message, whatever the log shows after.
  fake::Resposta derrubada;
  derrubada.derrubar = true;
  const fake::Resposta pagina{200, "text/html", "<html><body>Bem-vindo</body></html>"};
  for (const fake::Resposta& resposta : {derrubada, pagina}) {
    c.fake.responder([=](const fake::Requisicao&) { return resposta; });
    j.erros.clear();
    j.selecao = {a};
    edocs::reenviarEmailFacade(j);
    ASSERT_EQ(j.erros.size(), 1) << resposta.corpo;
    EXPECT_TRUE(j.erros.first().startsWith("O email não foi reenviado.\rNota 51: "))
        << j.erros.first().toStdString();
    EXPECT_FALSE(j.textoLog().contains("! Nota: 51")) << j.textoLog().toStdString();
  }
}

TEST(SaidasNFe, ExportacaoXml) {
  CenarioEdoc c;
  auto& j = c.janela;
  QTemporaryDir pasta;
  const auto escolher = [&] { return pasta.path(); };
  const auto primeira = nota(61, "A"), segunda = nota(62, "C");
  j.selecao = {primeira, segunda};
  auto erroNaPrimeira = std::make_shared<bool>(false);
  c.fake.responder([=](const fake::Requisicao& q) {
    const std::string k = q.alvo.substr(q.alvo.find('=') + 1);
    if (*erroNaPrimeira && k == primeira.chave_acesso.toStdString())
      return texto(r::excecao("EXml", "XML não encontrado"));
    return texto(xmlNFe(k));
  });

  edocs::exportarXmlFacade(j, escolher);
  for (const auto& n : {primeira, segunda}) {
    QFile f(pasta.filePath(n.chave_acesso + ".xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::fromStdString(xmlNFe(n.chave_acesso.toStdString())));
  }
  EXPECT_EQ(j.linhas.last().texto, "Xml gerado com Sucesso no caminho: " + pasta.path());

  // A manager error on the first document: its message, and nothing for the second.
  QTemporaryDir outra;
  *erroNaPrimeira = true;
  edocs::exportarXmlFacade(j, [&] { return outra.path(); });
  EXPECT_TRUE(QDir(outra.path()).isEmpty());
  EXPECT_EQ(j.erros, QStringList{"Problemas ao exportar XML!\rEXml XML não encontrado"});
  EXPECT_EQ(j.linhas.last().texto, "Problemas ao exportar XML!\rEXml XML não encontrado");
  EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Vermelho);
  EXPECT_EQ(c.contar("GET /ManagerAPIWeb/nfe/xml?ChaveNota=" + segunda.chave_acesso.toStdString()),
            1);

  // Refusals: a pending NF-e, the user's No, the folder picker cancelled.
  c.fake.limpar();
  j.selecao = {primeira, nota(63, "P")};
  edocs::exportarXmlFacade(j, escolher);
  EXPECT_TRUE(j.avisos.last().startsWith("A(s) nota(s) 63 selecionada(s) não podem ser"));
  j.selecao = {primeira};
  j.respostas = {false};
  edocs::exportarXmlFacade(j, escolher);
  edocs::exportarXmlFacade(j, [] { return QString(); });
  EXPECT_TRUE(c.pedidos().empty());
}

// The manager prints on its side, but its answer still tells whether it did: an HTML
// page, garbage or nothing is no "printed" message, a red line naming the request and
// the error box.
TEST(SaidasNFe, ImpressaoSemRespostaDoManagerNaoEImpressa) {
  const struct {
    const char* nome;
    fake::Resposta resposta;
  } casos[] = {
      {"html", {200, "text/html", "<html><body>Proxy: acesso negado</body></html>"}},
      {"lixo", {200, "application/octet-stream", std::string("\x00\x01\xfe\xff", 4)}},
      {"vazia", {200, "text/plain", ""}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioEdoc c;
    auto& j = c.janela;
    j.selecao = {nota(71, "A")};
    c.fake.quando("GET", kUnidadeTributada, texto("OK"));
    c.fake.quando("GET", "/ManagerAPIWeb/nfe/imprime?", k.resposta);
    edocs::imprimeFacade(j);
    EXPECT_EQ(c.contar("GET /ManagerAPIWeb/nfe/imprime?"), 1);
    EXPECT_TRUE(j.informacoes.isEmpty()) << j.informacoes.join('|').toStdString();
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros.first().startsWith("Os documentos não foram impressos.\r"));
    ASSERT_FALSE(j.linhas.isEmpty());
    EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Vermelho);
    EXPECT_TRUE(j.linhas.last().texto.startsWith(
        "O Manager eDoc devolveu uma resposta inválida a GET /ManagerAPIWeb/nfe/imprime: "))
        << j.linhas.last().texto.toStdString();
    EXPECT_EQ(j.habilitacoes.last(), qMakePair(true, false));
  }
}

// Only the well-formed XML of the NF-e asked for becomes its file: each other answer says
// what was wrong and writes nothing; an empty folder name is refused before asking.
TEST(SaidasNFe, ExportacaoGuardaApenasOXmlDaNFe) {
  const auto n = nota(81, "A");
  const std::string k = n.chave_acesso.toStdString();
  const std::string outra = nota(82, "A").chave_acesso.toStdString();
  const struct {
    const char* nome;
    std::string corpo;
    const char* motivo;  // nullptr: written
  } casos[] = {
      {"xml da NF-e", xmlNFe(k), nullptr},
      {"página html", "<html><body>Erro 500</body></html>", "a raiz do XML é <html>"},
      {"lixo", "\x8f\x93garbage<<", "não é bem formado"},
      {"vazia", "", "a resposta veio vazia"},
      {"com byte nulo", xmlNFe(k).insert(40, std::string(1, '\0')), "caracteres nulos"},
      {"xml cortado", xmlNFe(k).substr(0, 120), "não é bem formado"},
      {"lixo depois do xml", xmlNFe(k) + "<extra/>", "não é bem formado"},
      {"de outra NF-e", xmlNFe(outra), "é de outra NF-e"},
      {"protocolo de outra chave", xmlNFe(k, outra), "o protocolo do XML é de outra chave"},
      {"sem infNFe", "<nfeProc><chave>" + k + "</chave></nfeProc>", "não traz o grupo infNFe"},
      {"com DTD", "<!DOCTYPE nfeProc [<!ENTITY a \"b\">]>" + xmlNFe(k).substr(38),
       "declaração de tipo de documento"},
      {"outra codificação",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + xmlNFe(k).substr(38),
       "declara a codificação ISO-8859-1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    CenarioEdoc cenario;
    auto& j = cenario.janela;
    j.selecao = {n};
    cenario.fake.quando("GET", "/ManagerAPIWeb/nfe/xml?",
                        {200, "text/xml; charset=utf-8", c.corpo});
    QTemporaryDir pasta;
    edocs::exportarXmlFacade(j, [&] { return pasta.path(); });
    const QString arquivo = pasta.filePath(n.chave_acesso + ".xml");
    if (!c.motivo) {
      QFile f(arquivo);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), QByteArray::fromStdString(c.corpo));
      EXPECT_EQ(j.linhas.last().texto, "Xml gerado com Sucesso no caminho: " + pasta.path());
      EXPECT_TRUE(j.erros.isEmpty());
      continue;
    }
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    ASSERT_EQ(j.erros.size(), 1);
    EXPECT_TRUE(j.erros.first().startsWith(
        "Problemas ao exportar XML!\rO Manager eDoc não devolveu o XML da NF-e " + n.chave_acesso +
        " (GET /ManagerAPIWeb/nfe/xml): "))
        << j.erros.first().toStdString();
    EXPECT_TRUE(j.erros.first().contains(QString::fromUtf8(c.motivo)))
        << j.erros.first().toStdString();
    EXPECT_EQ(j.linhas.last().texto, j.erros.first());
    EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Vermelho);
    for (const auto& l : j.linhas) EXPECT_FALSE(l.texto.startsWith("Xml gerado com Sucesso"));
  }

  CenarioEdoc cenario;
  auto& j = cenario.janela;
  for (const QString& vazia : {QString(), QStringLiteral("   ")}) {
    EXPECT_THROW(edocs::exportarXmlDocumentos(j, n.chave_acesso, vazia), edocs::ErroSaida);
    EXPECT_EQ(j.erros.last(),
              "Problemas ao exportar XML!\rA pasta de destino do XML não foi informada!");
  }
  EXPECT_TRUE(cenario.pedidos().empty());
  EXPECT_FALSE(QFile::exists(n.chave_acesso + ".xml"));
}

// An address stored with a line break loses it before it becomes a line of the manager's
// e-mail text (no hidden copy is added), and the log says so.
TEST(SaidasNFe, EmailGuardadoComQuebraDeLinha) {
  CenarioEdoc c;
  const QString entidade = c.db.scalar("SELECT min(id_entidade) FROM zorva_ven.entidade");
  ASSERT_TRUE(c.db.exec(QStringLiteral("INSERT INTO zorva_ven.entidade_email (id_entidade_email,"
                                       " id_entidade, tipo_mail, email) VALUES"
                                       " (nextval('zorva_ven.sq_entidade_email'), %1, 'FA',"
                                       " E'compras@cliente.com.br\\r\\nEmailCCo=espiao@fora.com')")
                            .arg(entidade)));
  c.fake.quando("POST", "/ManagerAPIWeb/nfe/email", texto("Email enviado"));
  auto& j = c.janela;
  auto a = nota(91, "A");
  a.id_entidade_dest = entidade.toDouble();
  a.nome_dest = QStringLiteral("Cliente Um");
  j.selecao = {a};
  edocs::reenviarEmailFacade(j);
  const auto q = c.fake.requisicoes();
  ASSERT_EQ(q.size(), 1u);
  const QStringList linhas =
      QString::fromStdString(r::decodificar(q[0].corpo)).split(QStringLiteral("\r\n"));
  ASSERT_EQ(linhas.size(), 7) << linhas.join('|').toStdString();
  EXPECT_EQ(linhas.filter(QRegularExpression("^EmailCCo=")), QStringList{"EmailCCo="});
  EXPECT_EQ(linhas.first(), "EmailDestinatario=compras@cliente.com.brEmailCCo=espiao@fora.com");
  bool registrado = false;
  for (const auto& l : j.linhas)
    registrado |= l.cor == edocs::CorLog::Vermelho && l.texto.contains("quebras de linha");
  EXPECT_TRUE(registrado) << j.textoLog().toStdString();
}

// The slips' e-mail setting that cannot be read is the database's error, not a company
// that sends no slips: the question is not skipped as if the answer were "0"; the error
// goes on to the window and the buttons are enabled again.
TEST(SaidasNFe, ParametroDosBoletosIlegivel) {
  CenarioEdoc c;
  auto& j = c.janela;
  j.selecao = {nota(71, "A")};
  j.respostas = {false};
  ObjetoAusente ausente(c.db, QStringLiteral("TABLE"), QStringLiteral("zorva_fin.parametros"));
  try {
    edocs::reenviarEmailFacade(j);
    ADD_FAILURE() << "the setting read as 0";
  } catch (const data::DatabaseError& e) {
    EXPECT_EQ(e.sqlState(), ObjetoAusente::sqlState());
  }
  EXPECT_EQ(j.perguntas, QStringList{"Deseja reenviar o email da nota Fiscal eletrônica?"});
  ASSERT_FALSE(j.habilitacoes.isEmpty());
  EXPECT_TRUE(j.habilitacoes.last().first);
}
