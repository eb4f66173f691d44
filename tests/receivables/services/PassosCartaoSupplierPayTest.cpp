// The card and supplier-financing steps of the document manager over PostgreSQL: which
// NF-e of the selection each step takes, its log lines, the NF-e set to processing when
// it fails, the outbox of the supplier-financing routines and the card checkout.
#include <gtest/gtest.h>

#include <QMap>

#include "receivables/services/PassosCartaoSupplierPay.h"
#include "edocs/rules/SituacaoNFe.h"
#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

using namespace cobranca;
using edocs::CorLog;

namespace {

// Runs the steps against a seeded database and checks three traces of each run: the log lines with
// their colours, the situation stored for each NF-e, and the outbox rows or checkout calls left
// behind. Answers of the supplier-financing service are placed in the outbox before a step runs,
// while the checkout is replaced by an object that records its calls and replies from maps. Steps
// change the situation of an NF-e and pick by it, so within a test the order of calls matters and
// situations are set back between runs.
struct Log : edocs::LogProgresso {
  QList<QPair<QString, CorLog>> linhas;
  void exibirLog(const QString& t, CorLog c) override { linhas << qMakePair(t, c); }
  void limparLog() override { linhas.clear(); }
};

// Stands in for the card service. Both operations write to one list, each with its own prefix, so
// a test can check which orders were asked and in what order. An order without an entry in the
// maps is accepted, so a test only names its failures.
struct Checkout : edocs::CheckoutCartao {
  QStringList chamadas;
  QMap<QString, QString> consulta, captura;  // order -> answer ("OK" when absent)
  QString ConsultarPagamentoCheckoutOrderNumber(const QString& p) override {
    chamadas << QStringLiteral("consulta ") + p;
    return consulta.value(p, QStringLiteral("OK"));
  }
  QString CapturarTransacao(const QString& p) override {
    chamadas << QStringLiteral("captura ") + p;
    return captura.value(p, QStringLiteral("OK"));
  }
};

// Each test has its own fixture and seed, so a situation changed by one test does not reach the
// next.
class PassosCartaoSupplierPayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    s.adopt(db->conn());
    // A nota_saida row ties each NF-e to its client and order. Client 9103 has credit analysis
    // form 1, which keeps 9404 and 9405 out of the financing steps. Species 9201 has API
    // integration and brings its orders to the checkout, while 9202 is a card without it. A failed
    // seed ends the test here, before its body runs.
    ASSERT_TRUE(db->exec(QStringLiteral(R"(
      INSERT INTO zorva_fin.tipo_analise_credito (id_tipo_analise_credito, descricao, supplier_envio_nfe_fsda)
      VALUES (901, 'envia em FS-DA', 1), (902, 'não envia em FS-DA', 0);
      INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, forma_analise_credito, id_tipo_analise_credito)
      VALUES (9101, 'Financiado FS-DA', 2, 901), (9102, 'Financiado', 2, 902), (9103, 'À vista', 1, NULL);
      INSERT INTO zorva_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, tipo_integracao_api)
      VALUES (9201, 'Cartão checkout', 'CT', 1), (9202, 'Cartão maquininha', 'CT', 0);
      INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                                    id_especie_cobranca, supplier_codigo_transacao)
      VALUES (9301, 71, 1, 9102, 9201, 'TX-1'), (9302, 72, 1, 9101, 9201, NULL),
             (9303, 73, 1, 9102, 9201, NULL), (9304, 74, 1, 9103, 9202, NULL),
             (9305, 75, 1, 9103, 9201, NULL);
      -- 9401 authorised; 9402 in processing in FS-DA (its type sends those); 9403 in
      -- processing in FS-DA (its type does not); 9404 a client paying at once; 9405
      -- authorised, no Supplier Pay.
      INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie,
                                         numero_documento, situacao, forma_emissao, valor_total)
      VALUES (9401, 1, 1, '1', 'NF-e', 501, 'A', 1, 1500.00),
             (9402, 1, 1, '1', 'NF-e', 502, 'P', 5, 800.00),
             (9403, 1, 1, '1', 'NF-e', 503, 'P', 5, 300.00),
             (9404, 1, 1, '1', 'NF-e', 504, 'A', 1, 120.00),
             (9405, 1, 1, '1', 'NF-e', 505, 'A', 1, 2000.00);
      INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, codigo_cliente,
                                        id_nota_fiscal, sequencial_pedido)
      VALUES (9501, 1, 501, 9102, 9401, 9301), (9502, 1, 502, 9101, 9402, 9302),
             (9503, 1, 503, 9102, 9403, 9303), (9504, 1, 504, 9103, 9404, 9304),
             (9505, 1, 505, 9103, 9405, 9305);
    )")));
    // The steps receive no list of NF-e; the selection is what these rows under key 1 hold.
    for (const int id : {9401, 9402, 9403, 9404, 9405})
      s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (1, $1)"),
             {{id, data::FieldType::Integer}});
  }

  QString situacao(int id) {
    return db->scalar(
        QStringLiteral("SELECT situacao FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = %1")
            .arg(id));
  }
  // An answer of the supplier-financing service, given before the request.
  void responde(const QString& rotina, int id, const QString& resposta) {
    // The row is inserted as already answered ('R') and without a requisicao. That column is
    // filled when a step sends its request, so a null there later shows that no request was kept.
    db->exec(
        QStringLiteral(
            "INSERT INTO zorva.integracao_saida (rotina, chave, resposta, situacao, data_resposta)"
            " VALUES ('zorva_ven.pkg_supplier_pay.%1', %2, '%3', 'R', sysdate())")
            .arg(rotina)
            .arg(id)
            .arg(resposta));
  }

  // Declared before the session so that it is destroyed after it: members go in reverse order, and
  // the session works on this database's connection.
  std::unique_ptr<testing_support::TestDatabase> db;
  data::Session s;
  Log log;
};

// Of the five NF-e only two are told: 9401, authorised, and 9402, in processing but of a type that
// sends in FS-DA. No answer is prepared for 9401, and a request merely queued is logged as OK. A
// refusal is logged in red and does not raise, unlike in the pre-authorisation and cancellation
// steps.
TEST_F(PassosCartaoSupplierPayTest, TheInvoicingGoesToTheServiceForTheNFeItMayBeToldOf) {
  responde(QStringLiteral("enviarfaturamento"), 9402,
           QStringLiteral("Limite de crédito insuficiente"));
  PassosCartaoSupplierPay p(s, log, {});
  p.enviarFaturamentoSupplierPay();
  const QList<QPair<QString, CorLog>> esperadas = {
      {QStringLiteral("Supplier Pay - Enviando Faturamento ...NF-e 501"), CorLog::Preto},
      {QStringLiteral("Supplier Pay - Faturamento OK"), CorLog::Verde},
      {QStringLiteral("Supplier Pay - Enviando Faturamento ...NF-e 502"), CorLog::Preto},
      {QStringLiteral("Limite de crédito insuficiente"), CorLog::Vermelho},
  };
  EXPECT_EQ(log.linhas, esperadas);
  // 9402 was seeded as 'P' and must stay there. In the outbox text below its last part is blank
  // because its requisicao is null, while 9401 shows number 501.
  EXPECT_EQ(situacao(9402), QStringLiteral("P"));
  // 9401's request waits for its answer in the outbox, with the NF-e it tells of; the
  // refusal of 9402 stays as the service gave it (raised, it undid its own statement) for
  // the next try; 9403 (FS-DA, its type does not send) was not asked.
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT string_agg(chave || ':' || situacao || ':' || "
                                "coalesce(requisicao->>'numero', ''), ','"
                                " ORDER BY chave) FROM zorva.integracao_saida"
                                " WHERE rotina = 'zorva_ven.pkg_supplier_pay.enviarfaturamento'"
                                "   AND chave BETWEEN 9401 AND 9405")),
      QStringLiteral("9401:P:501,9402:R:"));
  // Asked again, a request still pending is not queued twice.
  p.enviarFaturamentoSupplierPay();
  EXPECT_EQ(
      db->scalar(QStringLiteral("SELECT count(*) FROM zorva.integracao_saida WHERE chave = 9401")),
      QStringLiteral("1"));
}

TEST_F(PassosCartaoSupplierPayTest, ARefusedPreAuthorisationStopsTheSend) {
  responde(QStringLiteral("revalidarpreautorizacao"), 9403,
           QStringLiteral("Pré-autorização vencida"));
  PassosCartaoSupplierPay p(s, log, {});
  try {
    p.validarPreAutorizacoesSupplierPay();
    // Reached only when nothing was thrown; without it a step that ignored the refusal would skip
    // the catch and go on to the log checks.
    FAIL() << "the refusal must stop the send";
  } catch (const edocs::ErroEdoc& e) {
    EXPECT_EQ(e.mensagem(), QStringLiteral("Pré-autorização vencida"));
  }
  // Every financed NF-e of the selection is asked (whatever its situation), in order.
  ASSERT_EQ(log.linhas.size(), 7);
  // Seven lines are two full groups of three, for 9401 and 9402, plus the opening line of 9403,
  // whose group is cut short by the exception.
  EXPECT_EQ(log.linhas[0].first,
            QStringLiteral("Supplier Pay - Validando Pré-Autorizações...NF-e 501"));
  // No answer was prepared for 9401, so the text shown is empty; a missing answer does not stop
  // the send, only a refusal does.
  EXPECT_EQ(log.linhas[1], qMakePair(QString(), CorLog::Verde));
  EXPECT_EQ(log.linhas[2],
            qMakePair(QStringLiteral("Supplier Pay - Pré-Autorizações - Ok"), CorLog::Verde));
  EXPECT_EQ(log.linhas[6].first,
            QStringLiteral("Supplier Pay - Validando Pré-Autorizações...NF-e 503"));
  // The refusal of 9403 leaves the NF-e checked before it as they were.
  EXPECT_EQ(situacao(9401), QStringLiteral("A"));
}

TEST_F(PassosCartaoSupplierPayTest, ACancellationIsToldOnceAndARefusalIsRaised) {
  db->exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'C', data_cancelamento = sysdate()"
      " WHERE id_nota_fiscal IN (9401, 9403)"));
  // The empty last argument is the checkout factory, which the cancellation does not need.
  PassosCartaoSupplierPay p(s, log, {});
  // 9403's order has no Supplier Pay transaction: nothing to tell.
  p.cancelarSupplierPay(9403);
  EXPECT_TRUE(log.linhas.isEmpty());

  responde(QStringLiteral("cancelarfaturamento"), 9401, QStringLiteral("OK"));
  p.cancelarSupplierPay(9401);
  // value(1) is the line after the announcement. On a shorter log it returns a default pair, so a
  // missing line fails the comparison instead of reading out of bounds.
  EXPECT_EQ(log.linhas.value(1),
            qMakePair(QStringLiteral("Supplier Pay - Cancelamento Ok"), CorLog::Verde));
  // This date is what makes the cancellation happen once: the next call finds it filled and logs
  // nothing.
  EXPECT_FALSE(
      db->scalar(QStringLiteral("SELECT supplier_pay_data_cancelada FROM zorva_nfe.nota_fiscal"
                                " WHERE id_nota_fiscal = 9401"))
          .isEmpty());
  log.linhas.clear();
  p.cancelarSupplierPay(9401);  // already cancelled at Supplier Pay
  EXPECT_TRUE(log.linhas.isEmpty());

  // Clears the date so that 9401 can be told again; otherwise the call would return early and
  // never meet the refusal.
  db->exec(
      QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET supplier_pay_data_cancelada = NULL"
                     " WHERE id_nota_fiscal = 9401"));
  // This is the second answer for the same NF-e and routine. The last check counts one row without
  // a requisicao, so the accepted answer must have had its request written and only the refused
  // one lacks it.
  responde(QStringLiteral("cancelarfaturamento"), 9401, QStringLiteral("Título já liquidado"));
  EXPECT_THROW(p.cancelarSupplierPay(9401), edocs::ErroEdoc);
  // The situation moves from 'C' to 'P' although the request was rolled back, so this change must
  // survive the rollback. The session must also be left with no transaction open.
  EXPECT_EQ(situacao(9401), QStringLiteral("P"));
  EXPECT_FALSE(s.inTransaction());
  // The refused request was rolled back with the transaction: the answer waits still.
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva.integracao_saida"
                                      " WHERE chave = 9401 AND requisicao IS NULL")),
            QStringLiteral("1"));
}

TEST_F(PassosCartaoSupplierPayTest, TheCardPreAuthorisationIsCheckedAndCaptured) {
  // Orders 9301 (NF-e 9401, 1.500,00) and 9305 (NF-e 9405, 2.000,00) pay by the checkout;
  // 9302 and 9303 too but their NF-e are not authorised; 9304's card is not the checkout's.
  db->exec(QStringLiteral(R"(
    INSERT INTO zorva_ven.historico_transacao_cartao
      (sequencial_pedido, operacao, data, vigencia_autorizacao, valor, status)
    VALUES (9301, 'F', sysdate() - interval '2 day', sysdate() + interval '5 day', 1500.00, 7),
           (9301, 'F', sysdate() - interval '1 day', sysdate() - interval '1 hour', 1500.00, 7),
           (9305, 'F', sysdate(), sysdate() + interval '5 day', 1999.99, 2);
  )"));
  Checkout c;
  // The step owns the client it gets from the factory, so each call hands out a small forwarder to
  // c. The calls and answers stay in c, which must outlive the step.
  auto fabrica = [&c](data::Session&) {
    struct Ref : edocs::CheckoutCartao {
      Checkout& c;
      explicit Ref(Checkout& x) : c(x) {}
      QString ConsultarPagamentoCheckoutOrderNumber(const QString& p) override {
        return c.ConsultarPagamentoCheckoutOrderNumber(p);
      }
      QString CapturarTransacao(const QString& p) override { return c.CapturarTransacao(p); }
    };
    // Built as a pointer to the interface so that the lambda's deduced return type is the one the
    // factory needs, not a pointer to the local type.
    return std::unique_ptr<edocs::CheckoutCartao>(new Ref(c));
  };
  PassosCartaoSupplierPay p(s, log, fabrica);
  p.consultarPagamentosCartao();
  // Both orders are consulted although the first is refused: one failure does not stop the others.
  EXPECT_EQ(c.chamadas,
            (QStringList{QStringLiteral("consulta 9301"), QStringLiteral("consulta 9305")}));
  QStringList vermelhas;
  for (const auto& l : log.linhas)
    if (l.second == CorLog::Vermelho) vermelhas << l.first;
  EXPECT_EQ(
      vermelhas,
      (QStringList{QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido 9301 expirou!"),
                   QStringLiteral("O Valor da Nota Fiscal (2.000,00) ultrapassa o valor Pré "
                                  "Autorizado no Cartão de Crédito (1.999,99)")}));
  // Both are now out of the authorised situation and would not be picked again, which is why they
  // are set back to 'A' before the next run.
  EXPECT_EQ(situacao(9401), QStringLiteral("P"));
  EXPECT_EQ(situacao(9405), QStringLiteral("P"));

  // A status other than paid or authorised; a consult that fails.
  db->exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (9401, 9405);"
      "UPDATE zorva_ven.historico_transacao_cartao SET status = 3, valor = 5000,"
      " vigencia_autorizacao = sysdate() + interval '1 day'"));
  // All history rows now have status 3, with the amount and validity made sufficient, so only the
  // status can refuse 9301. 9305 has that status too, but its failed consult is reported instead,
  // so the service's answer is looked at before the history.
  c.consulta[QStringLiteral("9305")] = QStringLiteral("Pedido não encontrado no checkout");
  log.linhas.clear();
  p.consultarPagamentosCartao();
  EXPECT_EQ(log.linhas.value(1).first,
            QStringLiteral(
                "A Pré Autorização do Cartão de Crédito do Pedido 9301 está com status (Negado)"));
  // Each order logs two lines, an announcement and a result, so index 3 is the result of the
  // second order.
  EXPECT_EQ(log.linhas.value(3),
            qMakePair(QStringLiteral("Pedido não encontrado no checkout"), CorLog::Vermelho));

  // The capture: one refused, one taken.
  db->exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET situacao = 'A' WHERE id_nota_fiscal IN (9401, 9405)"));
  c.captura[QStringLiteral("9301")] = QStringLiteral("Transação não autorizada");
  log.linhas.clear();
  // The history still says status 3 for both orders, yet 9305 is captured: this step goes by the
  // checkout's answer and does not repeat the checks of the consult, which has to run before it.
  p.capturarTransacoesCartao();
  const QList<QPair<QString, CorLog>> captura = {
      {QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NF-e 501"),
       CorLog::Preto},
      {QStringLiteral("Transação não autorizada"), CorLog::Vermelho},
      {QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NF-e 505"),
       CorLog::Preto},
      {QStringLiteral("Integração Vendas Cartão - Transação OK"), CorLog::Verde},
  };
  EXPECT_EQ(log.linhas, captura);
  // Only the refused NF-e goes to processing; the captured one stays authorised and can be sent.
  EXPECT_EQ(situacao(9401), QStringLiteral("P"));
  EXPECT_EQ(situacao(9405), QStringLiteral("A"));

  // Without a checkout client every card NF-e is reported and left to be sent again.
  PassosCartaoSupplierPay semCheckout(s, log, {});
  log.linhas.clear();
  // 9401 was set to 'P' by the refused capture, so 9405 is the one reported here.
  semCheckout.capturarTransacoesCartao();
  EXPECT_EQ(log.linhas.value(1),
            qMakePair(QStringLiteral("O serviço de checkout de cartão não está disponível."),
                      CorLog::Vermelho));
}

TEST(DescricaoStatusCartao, TheTextsOfTheStatuses) {
  const QStringList textos = {QStringLiteral("Pendente"),  QStringLiteral("Pago"),
                              QStringLiteral("Negado"),    QStringLiteral("Expirado"),
                              QStringLiteral("Cancelado"), QStringLiteral("Não Finalizado"),
                              QStringLiteral("Autorizado")};
  // Statuses start at 1 while the list starts at 0: index 2, "Negado", is status 3, and index 6,
  // "Autorizado", is status 7.
  for (int i = 0; i < textos.size(); ++i) EXPECT_EQ(DescricaoStatusCartao(i + 1), textos[i]);
  EXPECT_EQ(DescricaoStatusCartao(9), QStringLiteral("Chargeback"));
  // Zero is not taken as the first status: it gets the same text as 9, not "Pendente".
  EXPECT_EQ(DescricaoStatusCartao(0), QStringLiteral("Chargeback"));
}

}  // namespace
