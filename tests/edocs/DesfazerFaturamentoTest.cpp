// Undoing a load's invoicing against PostgreSQL: one unit of work per row, the retained
// ICMS-ST units given back, the refusals before anything is undone, and the load page's
// billing-date control.

#include <gtest/gtest.h>

#include "tests/edocs/CenarioEdoc.h"
#include "edocs/rules/DesfazerFaturamento.h"

namespace {

using edocs::LinhaRomaneio;

// A load of the company of a demo NF-e in typing (order 9001) and of an authorised one
// (order 9002), each order with its exit invoice, and the retained ICMS-ST units the first
// invoice and another exit invoice used from one incoming item.
struct Cenario : teste::CenarioEdoc {
  // The two NF-e behind the two rows of load 500: one that can be undone and one that must refuse.
  edocs::NFeSelecionada digitacao, autorizada;
  QString notaEntrada, material;
  double quantidade = 0;
  int empresa = 0;

  // Builds on demo data: the first NF-e found in each situation, then rows with fixed numbers
  // (500, 9001, 9002, 7001, 7002, 7999) that the tests name directly. `value(0)` gives a default
  // record when nothing is found, which is why the first test checks the ids before going on.
  Cenario() {
    digitacao = notas(QStringLiteral("situacao = 'D'"), 1).value(0);
    autorizada = notas(QStringLiteral("situacao = 'A'"), 1).value(0);
    empresa = digitacao.codigo_empresa;
    // the order's own exit NF-e in typing
    digitacao.id_nota_fiscal =
        db.scalar(
              QStringLiteral("INSERT INTO zorva_nfe.nota_fiscal (codigo_empresa, tipo_documento,"
                             " situacao, emitente) VALUES (%1, 1, 'D', 0) RETURNING id_nota_fiscal")
                  .arg(empresa))
            .toDouble();
    // Shared by the two reads below. The fixed order makes both take the same incoming item, so
    // the invoice and the material belong together.
    const QString item = QStringLiteral(
        " FROM zorva_mat.item_entrada WHERE codigo_material IS NOT NULL AND quantidade > 5"
        " ORDER BY sequencial_item_entrada LIMIT 1");
    notaEntrada = db.scalar(QStringLiteral("SELECT sequencial_nota_entrada") + item);
    material = db.scalar(QStringLiteral("SELECT codigo_material") + item);
    // Summed over all items of that invoice and material, not just the one picked, because the
    // units given back are worked out from this total.
    quantidade =
        db.scalar(QStringLiteral("SELECT sum(quantidade) FROM zorva_mat.item_entrada WHERE "
                                 "sequencial_nota_entrada = %1 AND codigo_material = %2")
                      .arg(notaEntrada, material))
            .toDouble();
    // Both ICMS-ST rows start with 0 units available: 7001 used 3 and 7999 used 2 of the same
    // incoming material. Undoing 7001 therefore has to show up as a change in the row of 7999,
    // which belongs to another exit invoice.
    db.exec(
        QStringLiteral(
            "INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (500, %1);"
            "INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
            " data_faturamento) VALUES (9001, 1, %1, DATE '2026-03-10'),"
            " (9002, 2, %1, DATE '2026-03-10');"
            "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida,"
            " id_nota_fiscal, sequencial_pedido, sequencial_pedido_faturado, sequencial_romaneio)"
            " VALUES (7001, %1, 1, %2, 9001, 9001, 500), (7002, %1, 2, %3, 9002, 9002, 500);"
            "INSERT INTO zorva_ven.controle_icmsst_retido (sequencial_nota_saida,"
            " sequencial_nota_entrada, codigo_material, unidades_utilizadas, unidades_disponiveis)"
            " VALUES (7001, %4, %5, 3, 0), (7999, %4, %5, 2, 0);")
            .arg(empresa)
            .arg(QString::number(digitacao.id_nota_fiscal, 'f', 0),
                 QString::number(autorizada.id_nota_fiscal, 'f', 0), notaEntrada, material));
    // The window's selection and the ticked rows from `linhas()` are separate inputs; a test that
    // changes one has to keep the other in step unless the difference is the point.
    janela.selecao = {digitacao, autorizada};
  }

  // Two ticked rows of load 500, one for each order. The second is a copy of the first with its
  // own NF-e, order and exit invoice, so load, tick and re-delivery mark are equal in both.
  QList<LinhaRomaneio> linhas() const {
    LinhaRomaneio a;
    a.sel = true;
    a.id_nota_fiscal = digitacao.id_nota_fiscal;
    a.sequencial_romaneio = 500;
    a.sequencial_pedido = 9001;
    a.sequencial_nota_saida = 7001;
    a.reentrega = QStringLiteral("Não");
    LinhaRomaneio b = a;
    b.id_nota_fiscal = autorizada.id_nota_fiscal;
    b.sequencial_pedido = 9002;
    b.sequencial_nota_saida = 7002;
    return {a, b};
  }

  // Packs what an undo changes into one string: exit invoices of the load, billing dates of the
  // two orders, units available per ICMS-ST row. In SQL a null part makes the whole string null,
  // so it only serves while each of the three parts still has rows; '-' keeps a cleared date
  // visible.
  QString estado() {
    return db.scalar(QStringLiteral(
        "SELECT (SELECT string_agg(sequencial_nota_saida::text, ',' ORDER BY 1) FROM"
        " zorva_mat.nota_saida WHERE sequencial_romaneio = 500) || '/' ||"
        " (SELECT string_agg(coalesce(data_faturamento::text, '-'), ',' ORDER BY sequencial_pedido)"
        " FROM zorva_ven.pedido WHERE sequencial_pedido IN (9001, 9002)) || '/' ||"
        " (SELECT string_agg(sequencial_nota_saida || ':' || unidades_disponiveis::numeric(15,0),"
        " ',' ORDER BY 1) FROM zorva_ven.controle_icmsst_retido)"));
  }
};

// The state right after the constructor. A test that expects a refusal compares with it to prove
// that nothing was touched.
const QString kAntes = QStringLiteral("7001,7002/2026-03-10,2026-03-10/7001:0,7999:0");

}  // namespace

TEST(DesfazerFaturamento, CadaLinhaEmSuaTransacao) {
  REQUIRE_DATABASE();
  Cenario c;
  ASSERT_GT(c.digitacao.id_nota_fiscal, 0);
  ASSERT_GT(c.autorizada.id_nota_fiscal, 0);
  ASSERT_FALSE(c.notaEntrada.isEmpty());
  ASSERT_EQ(c.estado(), kAntes);

  // No callback is passed here, so it is optional. For the units: if the total were 10, row 7999
  // would go from 0 to 10 - 2 = 8, its own 2 used units staying taken, and row 7001 disappears.
  edocs::desfazerFaturamento(c.janela, c.linhas());

  // The order in typing is undone and its ICMS-ST units given back to the other exit
  // invoice's row; the authorised NF-e's order refuses and stays invoiced.
  EXPECT_EQ(c.estado(), QStringLiteral("7002/-,2026-03-10/7999:%1").arg(c.quantidade - 2));
  // No situation is read back for the NF-e in typing any more, while the authorised one keeps its
  // 'A'.
  EXPECT_EQ(c.coluna(c.digitacao.id_nota_fiscal, "situacao"), QString());
  EXPECT_EQ(c.coluna(c.autorizada.id_nota_fiscal, "situacao"), QStringLiteral("A"));
  ASSERT_EQ(c.janela.erros.size(), 1);
  EXPECT_TRUE(c.janela.erros[0].contains(QStringLiteral("cancele-a")))
      << c.janela.erros[0].toStdString();
  // One refused row is enough to hold back the completion message, even though the other row was
  // undone.
  EXPECT_TRUE(c.janela.informacoes.isEmpty());
  // The window's controls are switched off once and on again once for the whole run, also when a
  // row fails.
  EXPECT_EQ(c.janela.habilitacoes, (QList<QPair<bool, bool>>{{false, false}, {true, true}}));
  // The refused row must not leave its transaction open, or later statements on this session would
  // join it.
  EXPECT_FALSE(c.sessao.inTransaction());

  // A failing webhook rolls its row back; a second run with the refused row unticked
  // finishes.
  QList<LinhaRomaneio> l = c.linhas();
  // The tick and the window's selection are changed together, so that the authorised NF-e takes no
  // part in the next two runs.
  l[1].sel = false;
  c.janela.selecao = {c.digitacao};
  // The first run cleared the date of order 9001; it is put back so that the rollback has
  // something to preserve.
  c.db.exec(QStringLiteral("UPDATE zorva_ven.pedido SET data_faturamento = DATE '2026-03-10'"));
  // The callback takes the place of the post to the partner, and the text of its exception is what
  // the window must show as the error.
  edocs::desfazerFaturamento(c.janela, l,
                             [](qlonglong) { throw std::runtime_error("webhook fora"); });
  // Index 1, because error 0 is the refusal of the first run. `value()` yields an empty string if
  // there is no second error, so the check fails without reading out of range.
  EXPECT_EQ(c.janela.erros.value(1), QStringLiteral("webhook fora"));
  EXPECT_EQ(
      c.db.scalar("SELECT data_faturamento FROM zorva_ven.pedido WHERE sequencial_pedido = 9001"),
      QStringLiteral("2026-03-10"));
  edocs::desfazerFaturamento(c.janela, l);
  // One message after three runs: neither the run with a refused row nor the one with the failing
  // callback reported completion.
  EXPECT_EQ(c.janela.informacoes, QStringList{QStringLiteral("Processamento Concluído!")});
  EXPECT_EQ(
      c.db.scalar("SELECT data_faturamento FROM zorva_ven.pedido WHERE sequencial_pedido = 9001"),
      QString());
}

// The refusals of the selection check are worded by the page in front.
TEST(DesfazerFaturamento, RecusasPorPagina) {
  REQUIRE_DATABASE();
  using edocs::PaginaDocumento;
  // The texts are held as UTF-8 because of their accents and turned into QString only when
  // compared.
  const struct {
    PaginaDocumento pagina;
    const char* semSelecao;
    const char* emDigitacao;
  } casos[] = {
      {PaginaDocumento::NFe, "Selecione uma nota para prosseguir!",
       "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"},
      {PaginaDocumento::CTe, "Selecione um CTe para prosseguir!",
       "Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"},
      {PaginaDocumento::MDFe, "Selecione um MDFe para processeguir!",
       "Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!"},
      {PaginaDocumento::NFSe, "Selecione uma nota para prosseguir!",
       "Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.semSelecao);
    // A new scenario per page, since `avisos` is compared as a whole and would otherwise carry the
    // texts of the page before.
    Cenario c;
    c.janela.pagina = k.pagina;
    // The link to the invoiced order is what lets an authorised NF-e through this check; in the
    // first test it passes here and is refused later, with the "cancele-a" text. Without the link
    // the check itself refuses.
    c.db.exec(QStringLiteral("UPDATE zorva_mat.nota_saida SET sequencial_pedido_faturado = NULL"));
    // Empty selection first, then the two NF-e; the expected warnings below follow this order.
    EXPECT_FALSE(edocs::verificaSelecaoFaturamento(c.janela, {}));
    EXPECT_FALSE(edocs::verificaSelecaoFaturamento(c.janela, c.janela.selecao));
    EXPECT_EQ(c.janela.avisos,
              (QStringList{QString::fromUtf8(k.semSelecao), QString::fromUtf8(k.emDigitacao)}));
  }
}

// The partner's reclassification document covers the whole load: one post per load and
// run, whatever the number of its order rows ticked.
TEST(DesfazerFaturamento, UmaReclassificacaoPorRomaneio) {
  REQUIRE_DATABASE();
  Cenario c;
  // Puts the second NF-e in typing too, so that neither row is refused and both reach the point
  // where the load is posted.
  c.db.exec(
      QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'D' WHERE id_nota_fiscal = %1")
          .arg(QString::number(c.autorizada.id_nota_fiscal, 'f', 0)));
  QList<qlonglong> postados;
  edocs::desfazerFaturamento(c.janela, c.linhas(),
                             [&](qlonglong romaneio) { postados.append(romaneio); });
  EXPECT_TRUE(c.janela.erros.isEmpty()) << c.janela.erros.value(0).toStdString();
  EXPECT_EQ(c.janela.informacoes, QStringList{QStringLiteral("Processamento Concluído!")});
  // Both ticked rows are of load 500, so a post per row would give 500 twice.
  EXPECT_EQ(postados, QList<qlonglong>{500});
  // The row that caused no post must be undone as well, hence 2. `estado()` would not do here:
  // with both exit invoices gone its first part is null.
  EXPECT_EQ(
      c.db.scalar("SELECT count(*) FROM zorva_ven.pedido WHERE sequencial_pedido IN (9001, 9002)"
                  " AND data_faturamento IS NULL"),
      QStringLiteral("2"));
}

// Each case stops the run at a different point, and the questions asked and the warnings shown
// prove which one. The state must equal `kAntes` in all of them.
TEST(DesfazerFaturamento, RecusasAntesDeDesfazer) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    bool semDireito;
    bool selecaoVazia;
    bool semPedidoFaturado;
    int reentregas;  // re-delivery orders of the load; the first row is one
    // Answers in the order in which the questions come: a single false stops at the confirmation,
    // true and then false gets past it and stops at the re-delivery question.
    QList<bool> respostas;
    QStringList perguntas;
    QString aviso;
  };
  const QString confirma =
      QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?");
  const QString reentrega = QStringLiteral(
      "Atenção! Este Romaneio possui pedidos de Reentrega que não foram selecionados. Deseja "
      "continuar?");
  const Caso casos[] = {
      {"sem direito",
       true,
       false,
       false,
       0,
       {},
       {},
       QStringLiteral("Usuário sem permissão para desfazer o faturamento.")},
      {"sem seleção",
       false,
       true,
       false,
       0,
       {},
       {},
       QStringLiteral("Selecione uma nota para prosseguir!")},
      {"autorizada sem pedido faturado",
       false,
       false,
       true,
       0,
       {},
       {},
       QStringLiteral("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!")},
      {"não confirma", false, false, false, 0, {false}, {confirma}, {}},
      {"reentrega não selecionada",
       false,
       false,
       false,
       2,
       {true, false},
       {confirma, reentrega},
       {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    Cenario c;
    // The right is looked up under the form name DESFAZER_FATURAMENTO, and `no_update` = 1 takes
    // it away from the current user.
    if (k.semDireito)
      c.db.exec(
          QStringLiteral("INSERT INTO zorva.usuario_form_direito (usuario, form, no_update)"
                         " VALUES (zorva.usuario(), 'DESFAZER_FATURAMENTO', 1)"));
    // Only the window's selection is emptied; the rows passed below stay ticked. The refusal
    // therefore comes from the selection and not from the ticks.
    if (k.selecaoVazia) c.janela.selecao.clear();
    if (k.semPedidoFaturado)
      c.db.exec(
          QStringLiteral("UPDATE zorva_mat.nota_saida SET sequencial_pedido_faturado = NULL"));
    c.janela.respostas = k.respostas;
    QList<LinhaRomaneio> l = c.linhas();
    // The count belongs to the load, so it is repeated on each of its rows. In the last case it is
    // 2 while only the first row is marked "Sim": 1 ticked out of 2 makes the question appear.
    // With a count of 0 it does not.
    for (LinhaRomaneio& x : l) x.qtde_reentrega = k.reentregas;
    l[0].reentrega = QStringLiteral("Sim");
    edocs::desfazerFaturamento(c.janela, l);
    EXPECT_EQ(c.janela.perguntas, k.perguntas);
    // An empty `aviso` means that no warning at all is expected: a user who answers no gets no
    // further message.
    EXPECT_EQ(c.janela.avisos, k.aviso.isEmpty() ? QStringList() : QStringList{k.aviso});
    EXPECT_EQ(c.estado(), kAntes);
  }
}

TEST(DesfazerFaturamento, DataDeFaturamentoDoRomaneio) {
  REQUIRE_DATABASE();
  Cenario c;
  const QDate dia(2026, 3, 10);
  // Enters 10 March for the company. Without such a row a day is refused whatever the dates of the
  // rows, as the last call shows.
  c.db.exec(QStringLiteral("INSERT INTO zorva_fis.controle_data_faturamento VALUES (%1, DATE "
                           "'2026-03-10', 'A')")
                .arg(c.empresa));
  QList<LinhaRomaneio> l = c.linhas();
  l[0].data_saida_entrada = dia;
  // Row 0 leaves on the billing day itself, which is accepted; row 1 leaves one day later, on 11
  // March.
  l[1].data_saida_entrada = dia.addDays(1);
  l[1].forma_emissao = 5;  // contingency rows are not checked
  EXPECT_TRUE(edocs::controlarDataFaturamentoRomaneio(c.janela, l, dia, c.empresa));
  // The same dates as before: only the form of issue changes, and that alone turns the result to
  // false.
  l[1].forma_emissao = 1;
  EXPECT_FALSE(edocs::controlarDataFaturamentoRomaneio(c.janela, l, dia, c.empresa));
  EXPECT_EQ(c.janela.erros,
            QStringList{QStringLiteral(
                "A Data Movimento 11/03/2026 maior que a Data do Faturamento 10/03/2026")});
  // The row entered above is for 10 March, so asking for 11 March brings the other refusal, now
  // the second error in the list.
  EXPECT_FALSE(edocs::controlarDataFaturamentoRomaneio(c.janela, l, dia.addDays(1), c.empresa));
  EXPECT_TRUE(c.janela.erros.value(1).contains(QStringLiteral("não foi aberta")));
}
