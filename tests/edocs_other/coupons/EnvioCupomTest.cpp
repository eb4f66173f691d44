// Coupons sent, consulted, resolved, cancelled and voided as NFC-e against the fake
// manager over an injected connection; bad answers never applied; two threads at once.
#include <gtest/gtest.h>

#include <thread>

#include "tests/edocs_other/coupons/CenarioCupom.h"
#include "tests/support/FalhaInjetada.h"

using cupons::TFormaEmissao;
using cupons::TTipoEnvioNFCe;
using teste::CenarioCupom;
using teste::kChave;

namespace r = fake::respostas;

namespace {

const std::string kConsulta = "/ManagerAPIWeb/nfce/consulta";

std::string linhaAutorizada(const QString& chave) {
  return "141240000000009|" + chave.toStdString() +
         "|100|Autorizado o uso da NF-e|AUTORIZADA|N||||1|1||";
}

}  // namespace

TEST(EnvioCupom, EnviaConsultaCancelaEInutiliza) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  ASSERT_TRUE(c.g->EnviarNFCe(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
  EXPECT_EQ(c.situacao(501), "A");
  EXPECT_FALSE(c.coluna(501, "numero_protocolo").isEmpty());
  EXPECT_FALSE(c.coluna(501, "data_autorizacao").isEmpty());
  EXPECT_TRUE(c.coluna(501, "txt2").startsWith("Formato=tx2\r\nNumLote="));
  EXPECT_TRUE(c.coluna(501, "xml_sefaz").startsWith("<nfeProc>"));
  EXPECT_TRUE(c.fita.contem("   Autorizado o uso da NFCe"));
  // The send's body is one "arquivo" field; the consultation's order is encoded.
  bool enviou = false, consultou = false;
  for (const fake::Requisicao& q : c.manager.requisicoes()) {
    if (q.alvo == "/ManagerAPIWeb/nfce/envia") {
      enviou = q.corpo.rfind("arquivo=Formato%3Dtx2%0D%0ANumLote%3D", 0) == 0;
      EXPECT_EQ(q.cabecalho("Cookie"),
                "ManagerAPIWeb=cnpj=12345678000190&grupo=LOJA1&usuario=pdv&senha=segredo;");
    }
    if (q.alvo.rfind(kConsulta + "?&Campos=", 0) == 0)
      consultou = q.alvo.find("&Ordem=handle%20desc") != std::string::npos;
  }
  EXPECT_TRUE(enviou);
  EXPECT_TRUE(consultou);

  // A second send of an authorised coupon is refused before any request.
  const int pedidos = int(c.manager.requisicoes().size());
  EXPECT_FALSE(c.g->EnviarNFCe(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
  EXPECT_EQ(int(c.manager.requisicoes().size()), pedidos);
  ASSERT_FALSE(c.ui.avisos.isEmpty());
  EXPECT_TRUE(
      c.ui.avisos.last().startsWith("Atenção! Somente é permitido enviar NFCe em Digitação!"));

  const cupons::TRetornoManager consulta =
      c.g->ConsultarNFCe(501, kChave, &c.fita, TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(consulta.situacao, "A");
  EXPECT_EQ(consulta.descricaoRetorno, "Autorizado o uso da NFCe");

  c.g->CancelarNFCe(501, kChave, QStringLiteral("Cliente desistiu & pediu = estorno"), &c.fita,
                    QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(501), "C");
  EXPECT_FALSE(c.coluna(501, "cancelamento_protocolo").isEmpty());
  EXPECT_EQ(c.coluna(501, "cancelamento_motivo"), "Cliente desistiu & pediu = estorno");
  EXPECT_EQ(c.db.scalar("SELECT string_agg(recebimento_enviado::text, ',' ORDER BY 1)"
                        " FROM zorva_pdv.cupom_recebimento WHERE id_cupom = 501"),
            "1,1,1")
      << "no active form of code 05: receipts stay as they are";
  EXPECT_TRUE(c.fita.contem("   Evento Registrado e Vinculado a NFCe!"));
  for (const fake::Requisicao& q : c.manager.requisicoes())
    if (q.alvo == "/ManagerAPIWeb/nfce/cancela") {
      EXPECT_EQ(r::decodificar(r::campo(q.corpo, "Justificativa")),
                "Cliente desistiu & pediu = estorno");
    }

  const cupons::TRetornoManager inut =
      c.g->InutilizarNFCe("1", "130", "135", QStringLiteral("Numeração pulada & perdida"), false,
                          TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(inut.codigoRetorno, "102");
  const fake::Requisicao ultimo = c.manager.requisicoes().back();
  EXPECT_EQ(ultimo.alvo, "/ManagerAPIWeb/nfce/inutiliza");
  const std::string ano = QDate::currentDate().toString("yy").toStdString();
  EXPECT_EQ(ultimo.corpo.substr(0, 7), "Ano=" + ano + "&");
  EXPECT_EQ(r::decodificar(r::campo(ultimo.corpo, "Justificativa")), "Numeração pulada & perdida");
  // Shown to the caller, the answer "|102|" comes as a failure carrying its description.
  try {
    c.g->InutilizarNFCe("1", "136", "136", QStringLiteral("Numeração pulada"), true,
                        TTipoEnvioNFCe::teNFCE);
    ADD_FAILURE() << "no failure";
  } catch (const cupons::ErroCupom& e) {
    EXPECT_EQ(e.mensagem(), "Inutilizacao de numero homologado");
  }
}

TEST(EnvioCupom, CancelamentoSemConfirmacaoVolta) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  ASSERT_TRUE(c.g->EnviarNFCe(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
  // The manager accepts the cancel but its consultation still says authorised.
  c.manager.quando("POST", "/ManagerAPIWeb/nfce/cancela",
                   {200, "text/plain", "135260000000001|135|Evento registrado"});
  c.manager.quando("GET", kConsulta, {200, "text/plain", linhaAutorizada(kChave)});
  c.g->CancelarNFCe(501, kChave, QStringLiteral("Desistência do cliente"), &c.fita,
                    QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(501), "A");
  EXPECT_EQ(c.coluna(501, "cancelamento_protocolo"), "");
  EXPECT_FALSE(c.sessao.inTransaction());
  // Inside a transaction of the caller the refused cancellation undoes its own writes
  // and leaves the caller's transaction open.
  c.sessao.startTransaction();
  c.g->CancelarNFCe(501, kChave, QStringLiteral("Desistência do cliente"), &c.fita,
                    QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(501), "A");
  EXPECT_EQ(c.coluna(501, "cancelamento_motivo"), "");
  EXPECT_TRUE(c.sessao.inTransaction());
  c.sessao.rollback();

  // A cash closing after the coupon's creation blocks the cancellation.
  c.db.exec("INSERT INTO zorva_pdv.fechamento VALUES (1, 7, sysdate())");
  c.g->CancelarNFCe(501, kChave, QStringLiteral("Desistência do cliente"), &c.fita,
                    QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(501), "A");
  ASSERT_FALSE(c.ui.erros.isEmpty());
  EXPECT_EQ(c.ui.erros.last(),
            "Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado.");

  // A coupon not authorised is not cancelled.
  c.g->CancelarNFCe(502, teste::kChave2, QStringLiteral("Desistência do cliente"), &c.fita,
                    QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(502), "D");
  EXPECT_TRUE(c.ui.avisos.last().contains("na situação \"Autorizada\"!"));
}

// The cancellation confirmed by the manager whose protocol cannot be stored: the coupon's
// cancellation is rolled back and the clerk reads why, in the words of the system.
TEST(EnvioCupom, ProtocoloDeCancelamentoQueNaoSeGrava) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  ASSERT_TRUE(c.g->EnviarNFCe(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
  FalhaInjetada falha(c.db, QStringLiteral("zorva_pdv.cupom"), QStringLiteral("UPDATE"),
                      QStringLiteral("NEW.cancelamento_protocolo IS NOT NULL"));
  c.g->CancelarNFCe(501, kChave, QStringLiteral("Cliente desistiu"), &c.fita,
                    QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(501), "A");
  ASSERT_FALSE(c.ui.erros.isEmpty());
  EXPECT_EQ(c.ui.erros.last().toStdString(),
            "Ocorreu um erro durante o cancelamento do Cupom! Ocorreu o seguinte erro ao atualizar "
            "no banco de dados o XML de cancelamento: falha injetada em cupom (UPDATE)");
  EXPECT_FALSE(c.sessao.inTransaction());
}

// Answers that must not be applied: the coupon keeps its situation and the log says why.
TEST(EnvioCupom, RespostasRuinsNaoSaoAplicadas) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    fake::Resposta resposta;
    const char* noLog;
  } casos[] = {
      {"lixo", {200, "text/plain", "<html>erro interno</html>"}, "não pôde ser lida"},
      {"tempo esgotado", {200, "text/plain", "", 3000}, "não respondeu"},
      {"recusa",
       {200, "text/plain", r::excecao("EspdManNFCeException", "Servico paralisado")},
       "Servico paralisado"},
      {"outro cupom", {200, "text/plain", linhaAutorizada(teste::kChave2)}, "de outro documento"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioCupom c;
    c.db.exec("UPDATE zorva_pdv.cupom SET situacao = 'P' WHERE id_cupom = 501");
    c.manager.quando("GET", kConsulta, k.resposta);
    EXPECT_ANY_THROW(
        c.g->ReenviarNFCe(501, &c.fita, TFormaEmissao{}, "CAIXA1", TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(c.situacao(501), "P");
    EXPECT_TRUE(c.fita.contem(QString::fromUtf8(k.noLog))) << c.fita.texto().toStdString();

    // The resolve neither discards nor moves the coupon on such an answer.
    c.fita.limpar();
    EXPECT_EQ(c.g->ResolverNFCe(501, kChave, &c.fita, TTipoEnvioNFCe::teNFCE), "");
    EXPECT_EQ(c.situacao(501), "P");
    EXPECT_EQ(c.contar(c.manager, "POST /ManagerAPIWeb/nfce/descarta"), 0);
    EXPECT_TRUE(c.fita.contem(QString::fromUtf8(k.noLog)));

    // The send: the answer is not applied; the coupon stays in processing for a resolve.
    c.db.exec("UPDATE zorva_pdv.cupom SET situacao = 'D' WHERE id_cupom = 501");
    c.fita.limpar();
    EXPECT_FALSE(c.g->EnviarNFCe(501, &c.fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(c.situacao(501), "P");
    EXPECT_TRUE(c.fita.contem(QString::fromUtf8(k.noLog)));
  }
}

TEST(EnvioCupom, ReenvioResolveEDescarte) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  // Unknown to the manager and in processing: back to typing and sent again.
  c.db.exec("UPDATE zorva_pdv.cupom SET situacao = 'P' WHERE id_cupom = 501");
  EXPECT_TRUE(
      c.g->ReenviarNFCe(501, &c.fita, TFormaEmissao{}, "CAIXA1", TTipoEnvioNFCe::teNFCE, 0));
  EXPECT_EQ(c.situacao(501), "A");
  // Known as authorised: nothing is sent again.
  const int envios = c.contar(c.manager, "POST /ManagerAPIWeb/nfce/envia");
  EXPECT_TRUE(
      c.g->ReenviarNFCe(501, &c.fita, TFormaEmissao{}, "CAIXA1", TTipoEnvioNFCe::teNFCE, 0));
  EXPECT_EQ(c.contar(c.manager, "POST /ManagerAPIWeb/nfce/envia"), envios);

  // An ignored coupon the manager does not have is annulled.
  c.db.exec(
      "UPDATE zorva_pdv.cupom SET situacao = 'I', situacao_cupom_ignorado = 'N'"
      " WHERE id_cupom = 502");
  EXPECT_FALSE(
      c.g->ReenviarNFCe(502, &c.fita, TFormaEmissao{}, "CAIXA1", TTipoEnvioNFCe::teNFCE, 0));
  EXPECT_EQ(c.situacao(502), "B");
  EXPECT_TRUE(c.fita.contem("Documento Não encontrado. Cupom foi ANULADA"));

  // A resolve the manager refuses: discarded and back to typing, unless the document is
  // on hold.
  c.db.exec("UPDATE zorva_pdv.cupom SET situacao = 'P' WHERE id_cupom = 501");
  c.manager.quando(
      "GET", kConsulta,
      {200, "text/plain", "|" + kChave.toStdString() + "|105|Lote em processamento|P|N|||||1|1||"});
  c.manager.quando("POST", "/ManagerAPIWeb/nfce/resolve",
                   {200, "text/plain", r::excecao("EspdManNFCeStandByException", "Aguarde")});
  c.g->ResolverNFCe(501, kChave, &c.fita, TTipoEnvioNFCe::teNFCE);
  EXPECT_EQ(c.situacao(501), "D");
  EXPECT_EQ(c.contar(c.manager, "POST /ManagerAPIWeb/nfce/descarta"), 0);
  EXPECT_TRUE(c.g->exceptionStandBy);
}

TEST(EnvioCupom, DuasThreadsDuasSessoes) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  // Coupon 502 in the normal form with its own key.
  c.db.exec(
      "UPDATE zorva_pdv.cupom SET tipo_emissao_nfce = 1,"
      " chave_acesso = '35240612345678000190650010000001241000001245' WHERE id_cupom = 502");
  bool ok[2] = {false, false};
  QString erros[2];
  auto enviar = [&](int i, double id) {
    PGconn* conn = c.db.connect();
    {
      data::Session s;
      s.adopt(conn);
      cupons::GerenciadorCupons g(s);
      cupons::LogCupomMemoria fita;
      try {
        g.setAmbiente(QStringLiteral("Produção"));
        g.setarParametrosEDocNFCe(1, cupons::TTipoConexao::tcDBE, 7,
                                  cupons::TOrigemEnvio_Log::oeThreadEnvio);
        ok[i] = g.EnviarNFCe(id, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE);
        if (!ok[i]) erros[i] = fita.texto();
      } catch (const std::exception& e) {
        erros[i] = QString::fromUtf8(e.what());
      }
      s.drop();
    }
    PQfinish(conn);
  };
  std::thread a(enviar, 0, 501.0), b(enviar, 1, 502.0);
  a.join();
  b.join();
  EXPECT_TRUE(ok[0]) << erros[0].toStdString();
  EXPECT_TRUE(ok[1]) << erros[1].toStdString();
  EXPECT_EQ(c.situacao(501), "A");
  EXPECT_EQ(c.situacao(502), "A");
  EXPECT_EQ(c.coluna(501, "chave_acesso"), kChave);
  EXPECT_EQ(c.coluna(502, "chave_acesso"), "35240612345678000190650010000001241000001245");
  EXPECT_NE(c.coluna(501, "numero_protocolo"), c.coluna(502, "numero_protocolo"));
  EXPECT_TRUE(c.coluna(501, "txt2").contains("ID_A03=NFCE" + kChave));
  EXPECT_FALSE(c.coluna(502, "txt2").contains(kChave));
  // Each coupon's log is its own.
  EXPECT_FALSE(c.coluna(501, "log_operacao_venda").isEmpty());
}
