// A send and its batch consultation through the client against the fake manager's
// scripts, read back by the answer parser.

#include <gtest/gtest.h>

#include "tests/support/FakeManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/manager/RetornoManager.h"

namespace {

// Builds a client for the fake manager on the local machine. The delimiter set here must be the
// one the tests hand to the parser, or the answers would not split into fields.
edocs::ManagerEdoc cliente(int porta) {
  edocs::ParametrosManager p;
  p.host = QStringLiteral("127.0.0.1");
  p.porta = porta;
  p.grupo = QStringLiteral("G");
  p.usuario = QStringLiteral("u");
  p.senha = QStringLiteral("s");
  p.delimitador = QStringLiteral("|");
  p.cnpj = QStringLiteral("12345678000190");
  return edocs::ManagerEdoc(edocs::ConexaoManager::aPartirDe(p), {2000, 5000});
}

const QString kK1 = QStringLiteral("35240112345678000190550010000001231000001230");
const QString kK2 = QStringLiteral("35240112345678000190550010000001241000001241");
// Position 35 is 4, the EPEC emission form, where the two keys above have 1.
const QString kEpec = QStringLiteral("35240112345678000190550010000001254000001252");

}  // namespace

TEST(RoteiroManager, AManagerThatAuthorisesWhatItReceives) {
  fake::FakeManager f;
  f.autorizarTudo();
  edocs::ManagerEdoc m = cliente(f.porta());
  // Each INCLUIR to SALVAR block is one document, and NumLote is the number consulted afterwards.
  // The key field is written once in capitals and once in small letters, and both documents must
  // come back authorised.
  m.envia({QStringLiteral("NumLote=77"), QStringLiteral("Formato=tx2"), QStringLiteral("INCLUIR"),
           QStringLiteral("ID_A03=NFe") + kK1, QStringLiteral("xNome_E04=Açougue & Cia"),
           QStringLiteral("SALVAR"), QStringLiteral("INCLUIR"), QStringLiteral("id_a03=NFe") + kK2,
           QStringLiteral("SALVAR")});
  const auto linhas = edocs::lerConsulta(m.consultaLote(77), QStringLiteral("|"));
  const edocs::RespostaLote lote = edocs::associarAoLote(linhas, {kK1, kK2});
  // No warning means that no line was malformed, repeated or for a key outside the batch.
  EXPECT_TRUE(lote.avisos.isEmpty()) << lote.avisos.join(u'\n').toStdString();
  ASSERT_EQ(lote.respostas.size(), 2);
  for (const auto& [i, l] : lote.respostas) {
    EXPECT_EQ(l.retorno.situacao, QStringLiteral("A"));
    EXPECT_TRUE(l.retorno.xmlDestinatario.startsWith(QStringLiteral("<nfeProc")));
  }
  // Another batch number is unknown to it: no line.
  EXPECT_EQ(edocs::lerConsulta(m.consultaLote(78), QStringLiteral("|"))[0].problema,
            edocs::ProblemaLinha::Vazia);
}

TEST(RoteiroManager, ScriptedAnswerLinesReadAsTheirSituations) {
  struct Caso {
    const char* nome;
    std::string linha;
    const char* modo;
    const char* situacao;
  };
  // The two rejections differ in code and reason: the schema failure is D, the duplicate P. The
  // EPEC line is read with its own mode.
  const Caso casos[] = {
      {"autorizada", fake::respostas::autorizada(kK1.toStdString()), "Normal", "A"},
      {"rejeitada",
       fake::respostas::rejeitada(kK1.toStdString(), "225", "Rejeicao: Falha no Schema"), "Normal",
       "D"},
      {"rejeitada duplicidade",
       fake::respostas::rejeitada(kK1.toStdString(), "204", "Rejeicao: Duplicidade de NF-e"),
       "Normal", "P"},
      {"denegada", fake::respostas::denegada(kK1.toStdString()), "Normal", "G"},
      {"epec registrada", fake::respostas::epecRegistrada(kEpec.toStdString()), "EPEC", "P"},
  };
  fake::FakeManager f;
  edocs::ManagerEdoc m = cliente(f.porta());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Replaces the previous row's answer. The request is ignored, so asking for kK1 also returns
    // the line of kEpec. Capturing the row by reference works because the request is made within
    // the same iteration.
    f.responder([&](const fake::Requisicao&) {
      return fake::Resposta{200, "text/plain; charset=utf-8", c.linha + "\r\n"};
    });
    const QString resposta = m.consultaChave(kK1);
    // This function takes a single line, unlike lerConsulta, which splits the answer, so the final
    // line break is trimmed off first.
    const edocs::LinhaConsulta l = edocs::processarRetornoManager(
        1, resposta.trimmed(), QString::fromUtf8(c.modo), QStringLiteral("|"));
    EXPECT_TRUE(l.aplicavel()) << l.mensagem.toStdString();
    EXPECT_EQ(l.retorno.situacao, QString::fromUtf8(c.situacao));
  }
}
