// The whole NF-e road against the simulated manager the demo runs: one NF-e sent,
// consulted, corrected, printed, mailed, exported, cancelled and a range voided, each
// step read back from the database; and an NF-e left in processing by a cancel that
// failed, resolved afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/edocs/CenarioEdoc.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/operations/CartaCorrecao.h"
#include "edocs/rules/InutilizacaoEdoc.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/operations/SaidasNFe.h"

using teste::CenarioEdoc;

namespace {

const char* const kDigitacao = "situacao = 'D' AND forma_emissao = 1";
const QString kJustificativa = QStringLiteral("Valores digitados com erro no pedido");

struct DialogoTeste : edocs::DialogoCancelamento {
  void executar(const QList<edocs::NFeSelecionada>&, const QString&,
                edocs::DadosCancelamento& d) override {
    d.dadosCancelamento(kJustificativa, QStringLiteral("D"), 0, 0, 0, true);
  }
};

// The NF-e as the window's selection reads it now.
edocs::NFeSelecionada relida(CenarioEdoc& c, double id) {
  const auto l = c.notas(QStringLiteral("id_nota_fiscal = ") + QString::number(id, 'f', 0), 1);
  return l.isEmpty() ? edocs::NFeSelecionada{} : l.first();
}

// A date written by the manager is today's or earlier (never a day ahead).
bool ateHoje(CenarioEdoc& c, double id, const char* coluna) {
  return c.coluna(id, (QStringLiteral("(") + QString::fromUtf8(coluna) +
                       QStringLiteral(" IS NOT NULL AND ") + QString::fromUtf8(coluna) +
                       QStringLiteral(" <= now() AND ") + QString::fromUtf8(coluna) +
                       QStringLiteral(" > now() - interval '1 day')::text"))
                          .toUtf8()
                          .constData()) == QLatin1String("true");
}

}  // namespace

TEST(ManagerSimulado, UmaNFePercorreOGerenciador) {
  REQUIRE_DATABASE();
  CenarioEdoc c;
  c.fake.simularManager();
  auto& j = c.janela;
  j.selecao = c.notas(kDigitacao, 2);
  ASSERT_EQ(j.selecao.size(), 2);

  // Sent: each NF-e authorised with a protocol and a date of its own.
  edocs::btnEnviaClick(j);
  QStringList protocolos;
  for (const auto& n : j.selecao) {
    SCOPED_TRACE(n.id_nota_fiscal);
    EXPECT_EQ(c.coluna(n.id_nota_fiscal, "situacao"), "A") << j.textoLog().toStdString();
    const QString protocolo = c.coluna(n.id_nota_fiscal, "numero_protocolo");
    EXPECT_EQ(protocolo.size(), 15);
    protocolos << protocolo;
    EXPECT_TRUE(ateHoje(c, n.id_nota_fiscal, "data_autorizacao"));
    const QString chave = c.coluna(n.id_nota_fiscal, "chave_acesso");
    EXPECT_TRUE(
        c.coluna(n.id_nota_fiscal, "arquivo_nfe").contains(QStringLiteral("<chNFe>") + chave));
  }
  EXPECT_NE(protocolos[0], protocolos[1]);

  const double id = j.selecao[0].id_nota_fiscal;
  edocs::NFeSelecionada nfe = relida(c, id);
  ASSERT_EQ(nfe.situacao, "A");
  j.selecao = {nfe};

  // Consulted: the manager tells what the database holds.
  const edocs::TRetornoManager consulta = edocs::consultarNFeManager(j, nfe.chave_acesso, id);
  EXPECT_EQ(consulta.situacao, "A");
  EXPECT_EQ(consulta.protocolo, protocolos[0]);

  // Corrected twice: each letter registered with its sequence and protocol.
  edocs::CartaCorrecaoNFe carta(c.sessao, c.manager, [](const QString&, edocs::CorLog) {});
  for (int seq = 1; seq <= 2; ++seq) {
    const edocs::ResultadoEnvioCarta r = carta.enviar(
        id, QStringLiteral("Correção do endereço de entrega, carta ") + QString::number(seq));
    EXPECT_EQ(r.falha, edocs::ResultadoEnvioCarta::Falha::Nenhuma) << r.mensagem.toStdString();
    EXPECT_EQ(r.cStat, "135");
    EXPECT_EQ(r.seqEvento, seq);
  }
  EXPECT_EQ(edocs::quantidadeCartas(c.sessao, id), 2);

  // Printed on the manager's printer and as its PDF.
  edocs::imprimeFacade(j);
  EXPECT_EQ(j.informacoes.value(0), "Documentos impressos na impressora padrão!");
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString pdf = pasta.filePath(QStringLiteral("danfe.pdf"));
  edocs::baixarPdfManager(c.manager, c.manager.enderecoPdf(nfe.chave_acesso).trimmed(), pdf);
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains(nfe.chave_acesso.toLatin1()));

  // Mailed to the addressee's billing address.
  const QString entidade = c.db.scalar(
      QStringLiteral(
          "SELECT f.id_entidade FROM zorva_mat.nota_entrada e JOIN zorva_mat.fornecedor f"
          " ON f.codigo_fornecedor = e.codigo_fornecedor WHERE e.id_nota_fiscal = ") +
      QString::number(id, 'f', 0));
  ASSERT_FALSE(entidade.isEmpty());
  c.db.exec(QStringLiteral("INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade,"
                           " tipo_mail, email) VALUES (nextval('zorva_ven.sq_entidade_email'), ") +
            entidade + QStringLiteral(", 'FA', 'compras@cliente.com.br') ON CONFLICT DO NOTHING"));
  j.linhas.clear();
  edocs::enviarEmailNFeManager(j, nfe.chave_acesso, QStringLiteral("Cliente"),
                               nfe.numero_documento.toString(), entidade.toDouble());
  ASSERT_FALSE(j.linhas.isEmpty());
  EXPECT_EQ(j.linhas.last().cor, edocs::CorLog::Verde) << j.textoLog().toStdString();
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/nfe/email"), 1);

  // Exported: the file is the authorised XML of the key.
  edocs::exportarXmlDocumentos(j, nfe.chave_acesso, pasta.path());
  QFile xml(QDir(pasta.path()).filePath(nfe.chave_acesso + QStringLiteral(".xml")));
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  const QByteArray conteudo = xml.readAll();
  EXPECT_TRUE(conteudo.startsWith("<nfeProc"));
  EXPECT_TRUE(conteudo.contains(protocolos[0].toLatin1()));

  // Cancelled: a protocol and a date of its own, the justification, the recipient's XML.
  DialogoTeste dialogo;
  edocs::btnCancelaClick(j, dialogo, {});
  EXPECT_EQ(c.coluna(id, "situacao"), "C") << j.textoLog().toStdString();
  const QString cancelamento = c.coluna(id, "numero_protocolo_cancelamento");
  EXPECT_EQ(cancelamento.size(), 15);
  EXPECT_NE(cancelamento, protocolos[0]);
  EXPECT_TRUE(ateHoje(c, id, "data_cancelamento"));
  EXPECT_EQ(c.coluna(id, "justificativa_cancelamento"), kJustificativa);
  EXPECT_TRUE(c.coluna(id, "xml_cancelamento").contains(cancelamento));
  // A cancelled NF-e takes no more letters.
  EXPECT_NE(carta.enviar(id, QStringLiteral("Correção depois do cancelamento")).falha,
            edocs::ResultadoEnvioCarta::Falha::Nenhuma);
  EXPECT_EQ(edocs::quantidadeCartas(c.sessao, id), 2);

  // A range voided and stored with the manager's protocol.
  edocs::FaixaInutilizacao faixa;
  faixa.codigo_empresa = nfe.codigo_empresa;
  faixa.id = edocs::proximoIdInutilizacao(c.sessao, edocs::TipoInutilizacao::NFe);
  const int inicial = c.db.scalar(QStringLiteral("SELECT coalesce(max(numero_final), 0) + 1"
                                                 " FROM zorva_mat.inutilizacao_nfe"))
                          .toInt();
  faixa.numero_inicial = inicial;
  faixa.numero_final = inicial + 2;
  faixa.serie = QStringLiteral("1");
  faixa.motivo = QStringLiteral("Numeração pulada por falha do sistema");
  const edocs::ProtocoloInutilizacao p =
      edocs::inutilizarFaixaManager(c.sessao, c.manager, 26, faixa);
  EXPECT_EQ(p.protocolo.size(), 15);
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT numero_protocolo FROM zorva_mat.inutilizacao_nfe"
                                       " WHERE numero_inicial = %1")
                            .arg(inicial)),
            p.protocolo);
}

// A cancel that failed in any way leaves the NF-e in processing; a later resolve settles
// it from what the manager says, and the cancel can be made again.
TEST(ManagerSimulado, CancelamentoQueFalhouSeResolve) {
  REQUIRE_DATABASE();
  namespace r = fake::respostas;
  const std::pair<const char*, fake::Resposta> falhas[] = {
      {"exceção do manager",
       {200, "text/plain", r::excecao("EspdManNFeException", "Rejeicao: Falha no Schema XML")}},
      {"resposta ilegível", {200, "text/html", "<html><body>erro</body></html>"}},
      {"pedido desconhecido", {404, "text/plain", "not found"}},
  };
  for (const auto& [nome, falha] : falhas) {
    SCOPED_TRACE(nome);
    CenarioEdoc c;
    auto& j = c.janela;
    const auto autorizadas = c.notas("situacao = 'A' AND chave_acesso IS NOT NULL", 1);
    ASSERT_EQ(autorizadas.size(), 1);
    const double id = autorizadas[0].id_nota_fiscal;
    j.selecao = autorizadas;
    c.fake.responder([&](const fake::Requisicao&) { return falha; });
    DialogoTeste dialogo;
    edocs::btnCancelaClick(j, dialogo, {});
    ASSERT_EQ(c.coluna(id, "situacao"), "P");

    c.fake.simularManager();
    j.selecao = {relida(c, id)};
    edocs::btnResolveClick(j);
    EXPECT_EQ(c.coluna(id, "situacao"), "A") << j.textoLog().toStdString();
    j.selecao = {relida(c, id)};
    edocs::btnCancelaClick(j, dialogo, {});
    EXPECT_EQ(c.coluna(id, "situacao"), "C") << j.textoLog().toStdString();
  }
}
