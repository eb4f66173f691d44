// The user's manager-printer preference, and the delivery receipts of the selected
// outgoing invoices: paging, copies, and the refusal of invoices without fiscal validity.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/edocs/Impressao.h"
#include "edocs/operations/ComprovantesEdoc.h"
#include "edocs/rules/PreferenciasEdoc.h"
#include "edocs/windows/PainelImpressoraEdoc.h"

namespace {

TEST(PreferenciasEdoc, ListaDeImpressorasEEscolhaPreferida) {
  // The padded name, the blank entry and the closing separator check that names are trimmed and
  // empty ones dropped, which leaves three.
  const QString lista = QStringLiteral("Impressora Padrão eDoc; ; Expedicao ;Faturamento;");
  struct Caso {
    const char* preferida;
    // An index into the cleaned list: Faturamento is 2 here, though it is the fourth piece of the
    // raw text.
    int selecionada;
    const char* enviada;
  } casos[] = {{"Faturamento", 2, "Faturamento"},
               {"Retirada", 0, ""},  // no longer in the list: the first
               {"", 0, ""},
               {"Expedicao", 1, "Expedicao"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.preferida);
    const edocs::ListaImpressoras l =
        edocs::carregarImpressorasEdoc(lista, QString::fromUtf8(c.preferida));
    EXPECT_EQ(l.nomes, (QStringList{QStringLiteral("Impressora Padrão eDoc"),
                                    QStringLiteral("Expedicao"), QStringLiteral("Faturamento")}));
    EXPECT_EQ(l.selecionada, c.selecionada);
    // The first entry stands for the manager's own default and is sent as an empty name; the
    // others are sent as they are listed.
    EXPECT_EQ(edocs::impressoraParaManager(l, l.selecionada), QString::fromUtf8(c.enviada));
  }
}

// The row's owner depends on whether the database user is linked to an employee, so the test saves
// first without that link and then with it.
TEST(PreferenciasEdoc, GravadaELidaPorEntidadeOuPeloProprioUsuario) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  // a user without an employee row keeps a row of their own
  edocs::PreferenciaImpressao p = edocs::carregarPreferenciaImpressao(c.sessao);
  ASSERT_TRUE(p.id_entidade.isNull());
  EXPECT_FALSE(p.existe);
  p.utiliza = true;
  p.impressora = QStringLiteral("Faturamento");
  edocs::gravarPreferenciaImpressao(c.sessao, p);
  p.impressora = QStringLiteral("Expedicao");
  // The second save must replace the row of the first; the count below would be 2 if it inserted
  // again.
  edocs::gravarPreferenciaImpressao(c.sessao, p);
  edocs::PreferenciaImpressao lida = edocs::carregarPreferenciaImpressao(c.sessao);
  EXPECT_TRUE(lida.existe && lida.utiliza);
  EXPECT_EQ(lida.impressora, QStringLiteral("Expedicao"));
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva.usuario_preferencias WHERE"
                                       " id_entidade IS NULL")),
            QStringLiteral("1"));

  // once the user is an employee, the row is the employee's entity's; cleared, no printer
  const QString entidade =
      c.db.scalar(QStringLiteral("SELECT min(id_entidade) FROM zorva_ven.entidade e WHERE NOT"
                                 " EXISTS (SELECT 1 FROM zorva.usuario_preferencias p WHERE"
                                 " p.id_entidade = e.id_entidade)"));
  // The link is made by storing the current database user's name in the employee row. The entity
  // was chosen among those without preferences, so no row can be found for it yet.
  c.db.exec(QStringLiteral("INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username,"
                           " id_entidade) VALUES (99001, 'Teste', zorva.usuario(), %1)")
                .arg(entidade));
  p = edocs::carregarPreferenciaImpressao(c.sessao);
  EXPECT_EQ(p.id_entidade.toString(), entidade);
  // The row saved before under no entity isn't taken over by the employee.
  EXPECT_FALSE(p.existe);
  p.utiliza = false;
  p.impressora = QStringLiteral("Faturamento");
  edocs::gravarPreferenciaImpressao(c.sessao, p);
  // With the option off, the printer given in p is not stored. The coalesce accepts either NULL or
  // an empty text for it.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT utiliza_impressao_edoc || '|' ||"
                                       " coalesce(impressora, '') FROM zorva.usuario_preferencias"
                                       " WHERE id_entidade = %1")
                            .arg(entidade)),
            QStringLiteral("0|"));
}

// Two panels in turn stand for two openings of the window, so what the second shows can only have
// come through the table.
TEST(PreferenciasEdoc, PainelCarregaEscolheEGravaAoFechar) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  const QString lista = QStringLiteral("Impressora Padrão eDoc;Expedicao;Faturamento");
  // Option and printer as one text, such as "1|Faturamento", so that a single comparison covers
  // both columns.
  auto gravado = [&c] {
    return c.db.scalar(
        QStringLiteral("SELECT utiliza_impressao_edoc || '|' ||"
                       " coalesce(impressora, '') FROM zorva.usuario_preferencias"
                       " WHERE usuario = zorva.usuario()"));
  };
  {
    // no row yet: cleared and hidden; ticking and closing keeps the entry the list shows
    PainelImpressoraEdoc p;
    p.carregarPreferenciasUsuario(c.sessao, lista);
    EXPECT_FALSE(p.CheckUtilizaImpressaoEdoc->isChecked());
    // Asked relative to the panel because the panel itself is never shown, and isVisible would be
    // false for all its children.
    EXPECT_FALSE(p.ComboBoxImpressoras->isVisibleTo(&p));
    p.CheckUtilizaImpressaoEdoc->setChecked(true);
    EXPECT_TRUE(p.ComboBoxImpressoras->isVisibleTo(&p));
    EXPECT_EQ(p.ComboBoxImpressoras->count(), 3);
    EXPECT_EQ(p.impressoraSelecionadaEdoc(), QString());  // the manager's default
    p.gravarPreferenciasUsuario(c.sessao);
    // The stored text is the name on display, although the same choice is sent to the manager as
    // an empty one. Storing the empty name would lose which entry was chosen.
    EXPECT_EQ(gravado(), QStringLiteral("1|Impressora Padrão eDoc"));
  }
  // Changes the stored printer behind the panel, so the next one must read it and select index 2
  // instead of falling back to the first entry.
  c.db.exec(QStringLiteral("UPDATE zorva.usuario_preferencias SET impressora = 'Faturamento'"));
  {
    PainelImpressoraEdoc p;
    p.carregarPreferenciasUsuario(c.sessao, lista);
    EXPECT_TRUE(p.CheckUtilizaImpressaoEdoc->isChecked());
    EXPECT_EQ(p.ComboBoxImpressoras->currentIndex(), 2);
    EXPECT_EQ(p.impressoraSelecionadaEdoc(), QStringLiteral("Faturamento"));
    p.CheckUtilizaImpressaoEdoc->setChecked(false);
    // Unticking alone is enough to send no printer, whatever entry had been loaded.
    EXPECT_EQ(p.impressoraSelecionadaEdoc(), QString());
    p.gravarPreferenciasUsuario(c.sessao);
    EXPECT_EQ(gravado(), QStringLiteral("0|"));
  }
}

// Lines are named P1, P2 and so on, which lets the tests count them by pattern. Each is worth 2 x
// 1.005 + 0.1 = 2.11. The invoice's own total is unrelated to that sum, so the two can't be
// confused, and nota(0) gives a header ready for other lines.
edocs::NotaComprovante nota(int itens) {
  edocs::NotaComprovante n;
  n.numero = QStringLiteral("123");
  n.cliente = QStringLiteral("Mercado Bom Preço");
  n.documento_cliente = QStringLiteral("12345678000190");
  n.valor_total = 1234.5;
  for (int i = 1; i <= itens; ++i) {
    edocs::ItemComprovante it;
    it.produto = QStringLiteral("P%1").arg(i);
    it.quantidade = 2;
    it.valor_unitario = 1.005;
    it.valor_st = 0.1;
    n.itens << it;
  }
  return n;
}

TEST(ComprovanteEntrega, TrezeLinhasPorPaginaDuasViasETotaisNaUltima) {
  // The sizes sit on both sides of the limit: 14 lines need a second page for just one of them,
  // while 13 fill one page exactly and must not open an empty one.
  const reports::Document doc = edocs::montarComprovante({nota(14), nota(13)}, 13, true);
  ASSERT_EQ(doc.pageCount(), 3);
  struct Caso {
    int pagina;
    // Numbering starts again with each invoice; the document's three pages are not numbered
    // through.
    const char* pag;
    int itens;
    // Whether the dots that announce a continuation are expected; they appear just where the same
    // invoice goes on to another page.
    bool pontos;
  } casos[] = {{0, "Pag. 1/2", 13, true}, {1, "Pag. 2/2", 1, false}, {2, "Pag. 1/1", 13, false}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.pag);
    const QStringList t = doc.pages[size_t(k.pagina)].texts();
    // Both copies share the sheet, so what a copy shows once is counted twice.
    EXPECT_EQ(t.count(QString::fromLatin1(k.pag)), 2);
    EXPECT_EQ(t.count(QStringLiteral("1a. Via")), 1);
    EXPECT_EQ(t.count(QStringLiteral("2a. Via")), 1);
    EXPECT_EQ(t.count(QStringLiteral("...............")), k.pontos ? 2 : 0);
    // Anchored at both ends so that only product codes match and "Pag. 1/2" doesn't. The first
    // page must give 2 x 13 = 26.
    EXPECT_EQ(t.filter(QRegularExpression(QStringLiteral("^P\\d+$"))).size(), 2 * k.itens);
    EXPECT_EQ(t.count(QStringLiteral("RECIBO")), 2);
  }
  const QStringList ultima = doc.pages[1].texts();
  EXPECT_TRUE(ultima.contains(QStringLiteral("Itens: 14")));
  // 14 x round(2 x 1.005 + 0.1, 2)
  EXPECT_TRUE(ultima.contains(QStringLiteral("Total: R$ 29,54")));
  // The receipt takes the invoice's total of 1,234.50 and not the 29.54 its lines add up to.
  EXPECT_TRUE(ultima.contains(QStringLiteral(
      "Recebemos de Mercado Bom Preço (12345678000190) a importância de R$ 1.234,50")));

  // every page's copies stand at the same heights whatever the number of lines
  auto topoRecibo = [](const reports::Page& p) {
    std::vector<double> y;
    for (const auto* t : p.itemsOf<reports::TextItem>())
      if (t->text == QLatin1String("RECIBO")) y.push_back(t->box.top());
    return y;
  };
  // The first page has 13 lines and the second a single one. Equal heights mean the space for
  // lines is fixed, and the comparison also covers the number of receipts.
  EXPECT_EQ(topoRecibo(doc.pages[0]), topoRecibo(doc.pages[1]));
  // no payment receipt when the sales parameters do not ask for it
  EXPECT_FALSE(edocs::montarComprovante({nota(1)}, 13, false)
                   .pages[0]
                   .texts()
                   .contains(QStringLiteral("RECIBO")));
}

TEST(ComprovanteEntrega, TotalDaLinhaPeloPesoNosItensVendidosPorKg) {
  struct Caso {
    // Blanks and letter case don't matter: "kg " is charged by weight too. An empty unit goes by
    // quantity, so 4 x 2.5 gives 10 and the weight of 99 is ignored.
    const char* unidade;
    double quantidade, peso, unitario, st, total;
  } casos[] = {{"KG", 2, 512.4, 18.75, 0, 9607.5},    // the weight, not the two carcasses
               {"kg ", 3, 10.005, 1, 0.1, 10.11},     // 10.005 + 0.1, rounded
               {"CX", 10, 200, 64.9, 23.37, 672.37},  // volumes plus the ICMS-ST
               {"", 4, 99, 2.5, 0, 10},
               // 1.005 is stored as 1.00499...: the half cent it stands for goes up
               {"UN", 1, 0, 1.005, 0, 1.01}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.unidade);
    edocs::ItemComprovante it;
    it.unidade = QString::fromLatin1(c.unidade);
    it.quantidade = c.quantidade;
    it.peso = c.peso;
    it.valor_unitario = c.unitario;
    it.valor_st = c.st;
    // The tolerance is a few units in the last place, far below a cent, so total() itself must do
    // the rounding.
    EXPECT_DOUBLE_EQ(it.total(), c.total);
  }

  // the line shows the weight, the ICMS-ST and that total; the invoice total sums them
  edocs::NotaComprovante n = nota(0);
  edocs::ItemComprovante kg;
  kg.produto = QStringLiteral("BV0301");
  kg.unidade = QStringLiteral("KG");
  kg.quantidade = 2;
  // The weight, not the quantity of 2, makes this line's value: 512.4 x 18.75 = 9607.50.
  kg.peso = 512.4;
  kg.valor_unitario = 18.75;
  edocs::ItemComprovante cx;
  cx.produto = QStringLiteral("BV0302");
  cx.unidade = QStringLiteral("CX");
  cx.quantidade = 10;
  cx.valor_unitario = 64.9;
  cx.valor_st = 23.37;
  n.itens = {kg, cx};
  const QStringList t = edocs::montarComprovante({n}, 13, false).pages[0].texts();
  // Weights print with three decimals and values with two. Each text must appear once on each of
  // the two copies.
  for (const char* texto : {"512,400", "9.607,50", "23,37", "672,37"})
    EXPECT_EQ(t.count(QString::fromLatin1(texto)), 2) << texto;
  // 9,607.50 + 672.37 = 10,279.87: the invoice total adds line totals that are already rounded, so
  // it agrees with what the lines show.
  EXPECT_EQ(t.count(QStringLiteral("Total: R$ 10.279,87")), 2);
}

TEST(ComprovanteEntrega, RastreabilidadeEmPaginaPropriaComLogoESemRecibo) {
  edocs::LinhaRastreabilidade r;
  r.sequencial_pedido = 501;
  r.especie = QStringLiteral("Boi");
  r.sequencia_abate = 1201;
  r.data_abate = QStringLiteral("14/12/2026");
  r.produto = QStringLiteral("BV0301");
  r.descricao = QStringLiteral("Carcaça");
  r.cliente = QStringLiteral("Mercado Bom Preço");
  r.forma_pagamento = QStringLiteral("Boleto 28 dias");
  r.vencimento = QStringLiteral("13/01/2027");
  r.peso = 256.2;
  r.valor_total = 4803.75;
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);

  // The receipt is asked for here as well, to check that traceability rows take precedence over
  // it. The 14 lines give two pages and the rows add the third.
  const reports::Document doc = edocs::montarComprovante({nota(14)}, 13, true, {r, r}, logo);
  ASSERT_EQ(doc.pageCount(), 3);
  for (int p = 0; p < 2; ++p) {
    EXPECT_FALSE(doc.pages[size_t(p)].texts().contains(QStringLiteral("RECIBO")));
    EXPECT_FALSE(doc.pages[size_t(p)].texts().contains(QStringLiteral("RASTREABILIDADE")));
  }
  const reports::Page& ultima = doc.pages[2];
  const QStringList t = ultima.texts();
  EXPECT_TRUE(t.contains(QStringLiteral("RASTREABILIDADE")));
  // The row was passed twice, so two occurrences mean that this page carries a single copy, unlike
  // the invoice pages.
  EXPECT_EQ(t.count(QStringLiteral("1201")), 2);
  EXPECT_EQ(t.count(QStringLiteral("4.803,75")), 2);
  EXPECT_TRUE(t.contains(QStringLiteral(
      "Cliente: Mercado Bom Preço   Pagamento: Boleto 28 dias   Vencimento: 13/01/2027")));
  // Stops the test here if there is no image, since the next line reads the first one.
  ASSERT_EQ(ultima.itemsOf<reports::ImageItem>().size(), 1u);
  EXPECT_EQ(ultima.itemsOf<reports::ImageItem>()[0]->image, logo);

  // without traceability rows: no page of its own, and the foot when asked for
  EXPECT_EQ(edocs::montarComprovante({nota(14)}, 13, true, {}, logo).pageCount(), 2);
}

TEST(ComprovanteEntrega, NotaDaCargaDemoLidaComPesoStERastreabilidadeDoPedido) {
  REQUIRE_DATABASE();
  teste::CenarioEdoc c;
  const QList<edocs::NFeSelecionada> sel = c.notas(QStringLiteral("id_nota_fiscal = 95001"), 1);
  ASSERT_EQ(sel.size(), 1);
  const QList<edocs::NotaComprovante> notas = edocs::lerNotasComprovante(c.sessao, sel);
  ASSERT_EQ(notas.size(), 1);
  ASSERT_EQ(notas[0].itens.size(), 2);
  EXPECT_DOUBLE_EQ(notas[0].itens[0].total(), 9607.5);  // 512.4 kg x 18.75
  EXPECT_DOUBLE_EQ(notas[0].itens[1].total(), 672.37);  // 10 boxes x 64.90 + 23.37
  // This order number is the key with which the traceability is read below.
  EXPECT_EQ(notas[0].sequencial_pedido, 501);

  // A leftover from an earlier query under the same key, which the read must clear before it puts
  // its own order in.
  c.db.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (13, 502)"));
  const QList<edocs::LinhaRastreabilidade> r =
      edocs::lerRastreabilidade(c.sessao, {notas[0].sequencial_pedido});
  // Order 502 has no rows in the demo, so the leftover wouldn't show in this count; that is why
  // the key table itself is checked further down.
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0].sequencia_abate, 1201);
  EXPECT_EQ(r[1].sequencia_abate, 1202);
  EXPECT_DOUBLE_EQ(r[0].valor_total, 4803.75);  // 256.2 x 18.75
  EXPECT_EQ(r[0].forma_pagamento, QStringLiteral("Boleto 28 dias"));
  EXPECT_FALSE(r[0].cliente.isEmpty());
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT string_agg(numero::text, ',') FROM"
                                       " zorva.clausula_in WHERE chave = 13")),
            QStringLiteral("501"));
  EXPECT_TRUE(edocs::lerRastreabilidade(c.sessao, {502}).isEmpty());
}

// An outgoing invoice in typing of normal emission, with its note, category and items.
struct CenarioComprovante : teste::CenarioEdoc {
  edocs::NFeSelecionada nfe;
  // What was output, in order: the document's name with its page count, as in "Comprovante/2", and
  // whether it was to be previewed.
  QList<std::pair<QString, bool>> saidas;
  CenarioComprovante() {
    // With no matching NF-e, value(0) gives a default one instead of failing, so the test asserts
    // the id before relying on it.
    nfe = notas(QStringLiteral("situacao = 'D' AND forma_emissao = 1"), 1).value(0);
    // The 14 items pass the 13 lines of a page, which makes the receipts two pages long. The
    // category is created without leave to print documents that lack fiscal validity.
    db.exec(QStringLiteral(
                "INSERT INTO zorva_ven.categoria_pedido (codigo_categoria_pedido, descricao)"
                " VALUES (9901, 'Venda balcão');"
                "INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao)"
                " VALUES (99001, 'P1', 'Picanha');"
                "INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa,"
                " nota_saida, id_nota_fiscal, codigo_categoria_pedido) VALUES (7201, %1, 1, %2,"
                " 9901);"
                "INSERT INTO zorva_ven.item_saida_produto (sequencial_item_saida,"
                " sequencial_nota_saida, sequencial_produto, quantidade, valor_unitario)"
                " SELECT 99000 + g, 7201, 99001, g, 10 FROM generate_series(1, 14) g;")
                .arg(nfe.codigo_empresa)
                .arg(QString::number(nfe.id_nota_fiscal, 'f', 0)));
    janela.selecao = {nfe};
  }
  void imprimir(bool entrega, bool canhotos) {
    // Both callbacks stand in for the user's side: the first fills in the choices and confirms
    // them, the second records each document instead of showing or printing it.
    edocs::imprimirComprovantes(
        janela,
        [&](edocs::EscolhaComprovantes& e) {
          e = {entrega, canhotos, true};
          return true;
        },
        false,
        [this](const reports::Document& d, const QString& nome, bool visualizar) {
          saidas.append({nome + QLatin1Char('/') + QString::number(d.pageCount()), visualizar});
        });
  }
};

TEST(ComprovanteEntrega, NotaSemValidadeFiscalRecusadaSalvoCategoriaQuePermite) {
  REQUIRE_DATABASE();
  CenarioComprovante c;
  ASSERT_GT(c.nfe.id_nota_fiscal, 0);
  // Both kinds are asked for and both refused, with one warning for the whole request and not one
  // for each kind.
  c.imprimir(true, true);
  EXPECT_TRUE(c.saidas.isEmpty());
  ASSERT_EQ(c.janela.avisos.size(), 1);
  EXPECT_EQ(c.janela.avisos[0],
            QStringLiteral("Os Documentos ") + c.nfe.numero_documento.toString() +
                QStringLiteral(" não serão impressos pois não se encontram Autorizados, "
                               "Cancelados ou Denegados!"));

  // Only the category changes; the NF-e is still in typing, so the output that follows comes from
  // this permission.
  c.db.exec(
      QStringLiteral("UPDATE zorva_ven.categoria_pedido SET gera_doc_sem_validade_fiscal = 1"
                     " WHERE codigo_categoria_pedido = 9901"));
  c.imprimir(true, true);
  // Receipts come first and stubs after them, as separate documents.
  EXPECT_EQ(c.saidas, (QList<std::pair<QString, bool>>{{QStringLiteral("Comprovante/2"), true},
                                                       {QStringLiteral("Canhotos/1"), true}}));
  c.saidas.clear();
  c.imprimir(false, true);
  EXPECT_EQ(c.saidas, (QList<std::pair<QString, bool>>{{QStringLiteral("Canhotos/1"), true}}));

  // the order's slaughter traceability adds a page of its own
  c.db.exec(QStringLiteral(
      "UPDATE zorva_mat.nota_saida SET sequencial_pedido = 502 WHERE sequencial_nota_saida = 7201;"
      "INSERT INTO zorva_pec.rastreabilidade_abate (sequencial_pedido, id_especie_gado,"
      " sequencia_abate, data_abate, quantidade, sequencial_produto, peso, valor_unitario)"
      " SELECT 502, min(id_especie_gado), 77, current_date, 1, 99001, 250, 18"
      " FROM zorva_pec.especie_gado"));
  c.saidas.clear();
  c.imprimir(true, false);
  // Two pages for the 14 lines and one for the slaughter row of order 502.
  EXPECT_EQ(c.saidas, (QList<std::pair<QString, bool>>{{QStringLiteral("Comprovante/3"), true}}));
  c.saidas.clear();
  c.imprimir(false, true);
  // The traceability belongs to the receipts, so the stubs keep their single page.
  EXPECT_EQ(c.saidas, (QList<std::pair<QString, bool>>{{QStringLiteral("Canhotos/1"), true}}));
}

}  // namespace
