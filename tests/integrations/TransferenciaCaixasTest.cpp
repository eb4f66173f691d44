// The shipped-box transfer between orders: which boxes move and where, the refusal of
// products the target order lacks, the move records, the receipt-consistency rows, the
// copies across the link and the caller's transaction.

#include <gtest/gtest.h>

#include "integrations/rules/caixas/TransferenciaCaixas.h"
#include "tests/integrations/CenarioCaixas.h"

namespace {

using caixas::LadoTransferencia;
using caixas::Link;

QList<caixas::LinhaCaixa> caixasDe(CenarioCaixas& c, double pedido, Link link,
                                   const QList<int>& numeros) {
  QList<caixas::LinhaCaixa> out;
  for (const caixas::LinhaCaixa& l :
       caixas::caixasPedido(c.sessao, pedido, QStringLiteral("0"), link))
    if (numeros.contains(l.numero_caixa.toInt())) out << l;
  return out;
}

QString controles(CenarioCaixas& c, int caixa) {
  return c.db.scalar(
      QStringLiteral(
          "SELECT string_agg(sequencial_pedido_origem || '>' || sequencial_pedido_destino,"
          " ',' ORDER BY id_controle_etiqueta)"
          "  FROM zorva_ven.controle_etiqueta WHERE numero_caixa = %1")
          .arg(caixa));
}

caixas::ResultadoTransferencia move(CenarioCaixas& c, double de, double para,
                                    const QList<int>& numeros, Link linkDe = Link::Local,
                                    Link linkPara = Link::Local) {
  return caixas::TransferirCaixas(c.sessao, caixasDe(c, de, linkDe, numeros),
                                  LadoTransferencia{de, 0, linkDe},
                                  LadoTransferencia{para, 0, linkPara});
}

TEST(TransferenciaCaixas, MoveRecordsFollowTheBoxAndItsWayBack) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  move(c, 9001, 9002, {1001});
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90021"));
  EXPECT_EQ(controles(c, 1001), QStringLiteral("9001>9002"));
  // The server's time and the database user.
  EXPECT_EQ(
      c.db.scalar(QStringLiteral("SELECT usuario_transferencia = zorva.usuario() AND"
                                 " data_transferencia > sysdate() - interval '1 minute'"
                                 " FROM zorva_ven.controle_etiqueta WHERE numero_caixa = 1001")),
      QStringLiteral("t"));
  move(c, 9002, 9001, {1001});  // the way back removes it
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90011"));
  EXPECT_EQ(controles(c, 1001), QString());

  // A box whose only record is A>B and that goes from A to C keeps it and gets A>C.
  c.db.exec(
      QStringLiteral("INSERT INTO zorva_ven.controle_etiqueta VALUES"
                     " (nextval('zorva_ven.sq_controle_etiqueta'), 1002, 9001, 9002,"
                     "  sysdate(), 'ANA')"));
  move(c, 9001, 9004, {1002});
  EXPECT_EQ(controles(c, 1002), QStringLiteral("9001>9002,9001>9004"));

  // The record of the same move again is removed and none is written.
  EXPECT_TRUE(caixas::ExcluirControleEtiqueta(c.sessao, 1002, 9001, 9002));
  EXPECT_EQ(controles(c, 1002), QStringLiteral("9001>9004"));
  EXPECT_FALSE(caixas::ExcluirControleEtiqueta(c.sessao, 1002, 9001, 9003));
  EXPECT_FALSE(caixas::ExcluirControleEtiqueta(c.sessao, 4242, 9001, 9002));
}

TEST(TransferenciaCaixas, RefusedProductStaysAndTheOthersMoveWithTheirRecords) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  // The source order's category keeps receipt-consistency rows.
  c.db.exec(QStringLiteral(
      "INSERT INTO zorva_ven.categoria_pedido (codigo_categoria_pedido, descricao,"
      " gera_consistencia_entrada) VALUES (901, 'Consistente', 1);"
      "UPDATE zorva_ven.pedido SET sequencial_categoria_pedido = 901 WHERE sequencial_pedido = "
      "9001;"
      "INSERT INTO zorva_ven.consistencia_item_recepcao (sequencial_pedido, numero_caixa)"
      " VALUES (9001, 1001), (9001, 1003);"));
  const caixas::ResultadoTransferencia r = move(c, 9001, 9002, {1001, 1003});
  EXPECT_EQ(r.movidas, QList<double>{900101});
  const QString produto103 = caixasDe(c, 9001, Link::Local, {1003}).value(0).produto;
  ASSERT_FALSE(produto103.isEmpty());
  EXPECT_EQ(r.recusa, caixas::mensagemRecusaProdutos() + QLatin1Char('\r') + produto103);
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90021"));
  EXPECT_EQ(c.itemDaCaixa(1003), QStringLiteral("90011"));
  // The moved box has its record although another was refused; the refused box keeps
  // its consistency row; the target item is shipped and adds its box up.
  EXPECT_EQ(controles(c, 1001), QStringLiteral("9001>9002"));
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT string_agg(numero_caixa::text, ',')"
                                       " FROM zorva_ven.consistencia_item_recepcao")),
            QStringLiteral("1003"));
  EXPECT_EQ(c.db.scalar(
                QStringLiteral("SELECT expedido || ' ' || quantidade_expedido::int"
                               " FROM zorva_ven.item_pedido WHERE sequencial_item_pedido = 90021")),
            QStringLiteral("1 1"));
  EXPECT_EQ(
      c.db.scalar(QStringLiteral(
          "SELECT string_agg(chave || ':' || numero, ',' ORDER BY chave) FROM zorva.clausula_in")),
      QStringLiteral("1:90011,2:90021"));

  // Several boxes of one product that the target lacks: one line for it, nothing moves.
  c.db.exec(QStringLiteral("UPDATE zorva_ven.item_pedido_lote SET sequencial_produto = 102"));
  const caixas::ResultadoTransferencia nada = move(c, 9002, 9004, {1001});
  const caixas::ResultadoTransferencia tres = move(c, 9001, 9004, {1002, 1003});
  EXPECT_TRUE(nada.movidas.isEmpty());
  EXPECT_EQ(tres.recusa.count(QLatin1Char('\r')), 1);
  EXPECT_EQ(c.itemDaCaixa(1002), QStringLiteral("90011"));
}

TEST(TransferenciaCaixas, TargetItemByProductCompositionOrChosenItem) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  // Order 9003's item 90031 is made of a product made of 101; a second item of 102.
  c.db.exec(
      QStringLiteral("INSERT INTO zorva_ven.composicao VALUES (102, 103), (103, 101);"
                     "INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                     " sequencial_produto) VALUES (90032, 9003, 103);"));
  const auto lista = caixasDe(c, 9001, Link::Local, {1001});
  // Item 0: the direct composition (103 has 101) comes before the composition of one.
  caixas::TransferirCaixas(c.sessao, lista, {9001, 0, Link::Local}, {9003, 0, Link::Local});
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90032"));
  caixas::TransferirCaixas(c.sessao, caixasDe(c, 9001, Link::Local, {1002}), {9001, 0, Link::Local},
                           {9003, 90031, Link::Local});
  EXPECT_EQ(c.itemDaCaixa(1002), QStringLiteral("90031"));
}

TEST(TransferenciaCaixas, CopiesAcrossTheLinkTakeTheReceivingKeyAndClearTheirFields) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  move(c, 9001, 9101, {1001}, Link::Local, Link::Remoto);
  EXPECT_EQ(c.itemDaCaixa(1001), QString());
  EXPECT_EQ(c.master.scalar(QStringLiteral(
                "SELECT concat_ws('|', id_item_pedido_lote, sequencial_item_pedido, codigo_caixa,"
                " id_lote, peso, data_producao, sequencial_produto, quantidade, peso_embalagem,"
                " liberado, usuario_criacao, sequencial_conta_corrente, data_devolucao,"
                " id_item_recepcao_produto, id_item_saida_produto, conta_corrente_cancelada)"
                " FROM zorva_ven.item_pedido_lote WHERE numero_caixa = 1001")),
            QStringLiteral("700001|91011|CX1001|71|1234.560|2026-03-01|101|1.0000|0.500|1|") +
                c.db.scalar(QStringLiteral("SELECT zorva.usuario()")));
  EXPECT_EQ(c.master.scalar(QStringLiteral("SELECT expedido FROM zorva_ven.item_pedido"
                                           " WHERE sequencial_item_pedido = 91011")),
            QStringLiteral("1"));
  EXPECT_EQ(controles(c, 1001), QStringLiteral("9001>9101"));

  // Back from the master: a new local key, and the master's box is gone.
  c.db.exec(QStringLiteral("SELECT setval('zorva_ven.sq_item_pedido_lote', 800000)"));
  move(c, 9101, 9002, {1001}, Link::Remoto, Link::Local);
  EXPECT_EQ(c.itemDaCaixaMaster(1001), QString());
  EXPECT_EQ(
      c.db.scalar(QStringLiteral("SELECT id_item_pedido_lote || '|' || sequencial_item_pedido"
                                 " FROM zorva_ven.item_pedido_lote WHERE numero_caixa = 1001")),
      QStringLiteral("800001|90021"));
  // Both phases done: nothing is left prepared, no replication mode is left on.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_xacts")),
            QStringLiteral("0"));
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT pkg_rpl.replication_mode()")), QStringLiteral("f"));

  // Between two master orders the box is re-pointed there.
  move(c, 9002, 9101, {1001}, Link::Local, Link::Remoto);
  c.master.exec(
      QStringLiteral("UPDATE zorva_ven.item_pedido SET sequencial_produto = 101"
                     " WHERE sequencial_item_pedido = 91021"));
  move(c, 9101, 9102, {1001}, Link::Remoto, Link::Remoto);
  EXPECT_EQ(c.itemDaCaixaMaster(1001), QStringLiteral("91021"));
}

TEST(TransferenciaCaixas, LeavesTheCallersTransactionOpenAndUndoesEverythingOnError) {
  REQUIRE_DATABASE();
  CenarioCaixas c;
  c.sessao.startTransaction();
  move(c, 9001, 9002, {1001});
  EXPECT_TRUE(c.sessao.inTransaction());
  c.sessao.rollback();
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90011"));
  EXPECT_EQ(controles(c, 1001), QString());

  // A failure on the master after a local step: nothing stays on either side.
  c.master.exec(
      QStringLiteral("DROP FUNCTION pkg_item_pedido_lote.atualiza_item_pedido(numeric) CASCADE"));
  try {
    move(c, 9001, 9101, {1001}, Link::Local, Link::Remoto);
    ADD_FAILURE() << "the move went on";
  } catch (const std::exception& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("atualiza_item_pedido")))
        << e.what();
  }
  EXPECT_EQ(c.itemDaCaixa(1001), QStringLiteral("90011"));
  EXPECT_EQ(c.itemDaCaixaMaster(1001), QString());
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT pkg_rpl.replication_mode()")), QStringLiteral("f"));
}

TEST(TransferenciaCaixas, ChecksBeforeMovingInOrder) {
  struct Caso {
    bool vazia, desfazendo;
    double itemOrigem, itemDestino;
    int selecionadas;
    double origem, destino;
    QString mensagem;
    bool silenciosa;
  };
  const Caso casos[] = {
      {true, false, 0, 0, 0, 1, 2, QStringLiteral("Nenhum Registro encontrado para transferir !"),
       false},
      {true, true, 0, 0, 0, 1, 2, {}, true},
      {false, false, 5, 0, 1, 1, 2, QStringLiteral("Selecione o item de destino!"), false},
      {false, false, 0, 0, 0, 1, 2,
       QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na "
                      "linha desejada !"),
       false},
      {false, false, 0, 0, 1, 0, 2,
       QStringLiteral("É necessário selecionar o pedido onde se encontram as etiquetas !"), false},
      {false, false, 0, 0, 1, 1, 0,
       QStringLiteral("É necessário selecionar o pedido para onde serão movidas as etiquetas !"),
       false},
      {false, false, 5, 6, 1, 1, 2, {}, false},
  };
  for (const Caso& k : casos) {
    const caixas::Verificacao v = caixas::verificaTransferencia(
        k.vazia, k.desfazendo, k.itemOrigem, k.itemDestino, k.selecionadas, k.origem, k.destino);
    EXPECT_EQ(v.mensagem, k.mensagem);
    EXPECT_EQ(v.silenciosa, k.silenciosa);
  }
}

}  // namespace
