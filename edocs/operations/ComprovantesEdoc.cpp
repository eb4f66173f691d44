/*
 * Prints delivery receipts, a list of receipt stubs and slaughter traceability pages for the NF-e
 * selected in a window. imprimirComprovantes drives the run: it refuses the selection or asks the
 * clerk what to print, reads the notes into plain structs, builds a document from them and hands
 * it to the output callback. The layout functions work on those structs alone and never touch the
 * session, so the reading has to come first. Positions are absolute millimetres on a 210 x 297
 * sheet, with a running y that each block advances. The traceability query takes its orders from a
 * database table filled just before it runs.
 */
#include "edocs/operations/ComprovantesEdoc.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "platform/data/Session.h"
#include "platform/money/Money.h"
#include "edocs/operations/SaidasNFe.h"
#include "frame/Arquivos.h"
#include "platform/reports/Renderer.h"

namespace edocs {

namespace {

// The note ids are held as doubles; the cast binds them as whole numbers and would drop a
// fraction.
data::BoundValue inteiro(double v) {
  return {QVariant(static_cast<qlonglong>(v)), data::FieldType::Unknown};
}

// Brazilian notation with two decimals: 1234.5 becomes "1.234,50". Quantities are printed through
// it too, not only money.
QString moeda(double v) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// Three decimals, so a weight of 1234.5 reads "1.234,500".
QString peso(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 3); }

// The 6.35 mm margin is repeated by hand in the x, the width and the first y of the drawing code
// below, since items are placed from the edge of the sheet. Changing it here alone does not move
// them.
reports::PageSetup folha() {
  reports::PageSetup p;
  p.margins = {6.35, 6.35, 6.35, 6.35};
  return p;
}

// Item band height and the sheet's half (one copy) in millimetres.
constexpr double kLinha = 4.5;
// The second copy starts this far below the first, at 146.35 mm. A copy with 13 item rows and the
// receipt block takes about 105.5 mm, so it fits the half; more rows or a taller kLinha eat into
// that slack.
constexpr double kCopia = 140.0;

// The box is one kLinha high whatever the font size, so callers advance y by kLinha for each row
// they print.
void texto(reports::Page& p, double x, double y, double w, const QString& t, bool negrito = false,
           reports::HAlign a = reports::HAlign::Left, double tamanho = 8) {
  reports::TextItem i;
  i.box = QRectF(x, y, w, kLinha);
  i.text = t;
  i.font.bold = negrito;
  i.font.pointSize = tamanho;
  i.halign = a;
  p.items.emplace_back(i);
}

void linha(reports::Page& p, double y) {
  reports::LineItem l;
  l.from = QPointF(6.35, y);
  l.to = QPointF(210 - 6.35, y);
  p.items.emplace_back(l);
}

// One copy of one invoice page, from `topo`; returns the height used, which is the same
// for every page: the spacer under the items shrinks by each line printed.
double copia(reports::Page& p, double topo, const NotaComprovante& n, const PaginaComprovante& q,
             const QString& via, bool recibo) {
  const double x = 6.35, w = 210 - 2 * 6.35;
  double y = topo;
  texto(p, x, y, w, QStringLiteral("COMPROVANTE DE ENTREGA"), true, reports::HAlign::Center, 10);
  texto(p, x, y, w, via, true, reports::HAlign::Right);
  y += kLinha + 1;
  texto(p, x, y, w / 2, QStringLiteral("Emitente: ") + n.emitente);
  texto(p, x + w / 2, y, w / 2,
        QStringLiteral("Pag. ") + QString::number(q.quebra) + QLatin1Char('/') +
            QString::number(q.quebra_final),
        false, reports::HAlign::Right);
  y += kLinha;
  texto(p, x, y, w,
        QStringLiteral("Cliente: ") + n.cliente + QStringLiteral("   Nota: ") + n.numero +
            QStringLiteral(" Série: ") + n.serie + QStringLiteral("   Emissão: ") + n.data_emissao);
  y += kLinha;
  texto(p, x, y, w,
        QStringLiteral("Pedido: ") + QString::number(n.sequencial_pedido) +
            QStringLiteral("   Categoria: ") + n.categoria);
  y += kLinha;
  linha(p, y);
  // The offsets and widths of these headings are repeated in the item loop below (22 + 63 = 85, 85
  // + 18 = 103 and so on up to 197). A column has to be moved in both places or the heading no
  // longer stands over its values.
  texto(p, x, y, 22, QStringLiteral("Produto"), true);
  texto(p, x + 22, y, 63, QStringLiteral("Descrição"), true);
  texto(p, x + 85, y, 18, QStringLiteral("Qtde"), true, reports::HAlign::Right);
  texto(p, x + 103, y, 20, QStringLiteral("Peso"), true, reports::HAlign::Right);
  texto(p, x + 124, y, 8, QStringLiteral("Un"), true);
  texto(p, x + 132, y, 20, QStringLiteral("Vlr. Unit."), true, reports::HAlign::Right);
  texto(p, x + 152, y, 17, QStringLiteral("ICMS-ST"), true, reports::HAlign::Right);
  texto(p, x + 169, y, 28, QStringLiteral("Total"), true, reports::HAlign::Right);
  y += kLinha;
  // Room for 13 rows, the number of lines per page imprimirComprovantes asks for. With 2 items
  // printed, 11 rows or 49.5 mm remain and are added after the loop, which keeps the footer and
  // the receipt block at the same height on each page.
  double espaco = 13 * kLinha;
  // The page's range counts from 1 and its end may lie past the last item, hence the second
  // condition and the i - 1 in the access.
  for (int i = q.inicio; i <= q.fim && i <= n.itens.size(); ++i) {
    const ItemComprovante& it = n.itens.at(i - 1);
    texto(p, x, y, 22, it.produto);
    texto(p, x + 22, y, 63, it.descricao);
    texto(p, x + 85, y, 18, moeda(it.quantidade), false, reports::HAlign::Right);
    texto(p, x + 103, y, 20, peso(it.peso), false, reports::HAlign::Right);
    texto(p, x + 124, y, 8, it.unidade);
    texto(p, x + 132, y, 20, moeda(it.valor_unitario), false, reports::HAlign::Right);
    texto(p, x + 152, y, 17, moeda(it.valor_st), false, reports::HAlign::Right);
    texto(p, x + 169, y, 28, moeda(it.total()), false, reports::HAlign::Right);
    y += kLinha;
    espaco -= kLinha;
  }
  // With more than 13 rows on a page the remainder turns negative; the floor at zero stops the
  // footer from being pulled up over the items.
  y += std::max(0.0, espaco);
  linha(p, y);
  // Pages before the last show only a dotted continuation mark. The last one gives the count and
  // the sum for all the items of the note, not just those on that page.
  if (q.quebra != q.quebra_final) {
    texto(p, x, y, w, QStringLiteral("..............."), false, reports::HAlign::Right);
  } else {
    double soma = 0;
    for (const ItemComprovante& it : n.itens) soma += it.total();
    texto(p, x, y, w / 2, QStringLiteral("Itens: ") + QString::number(n.itens.size()), true);
    texto(p, x + w / 2, y, w / 2, QStringLiteral("Total: R$ ") + moeda(soma), true,
          reports::HAlign::Right);
  }
  y += kLinha + 1;
  // The receipt block repeats on each page of the note, always with the full amount of the note.
  if (recibo) {
    texto(p, x, y, w, QStringLiteral("RECIBO"), true, reports::HAlign::Center);
    y += kLinha;
    texto(p, x, y, w, dadosRecibo(n));
    y += kLinha * 2;
    texto(p, x, y, w, QStringLiteral("Assinatura: ______________________________"));
  }
  return y - topo;
}

}  // namespace

double ItemComprovante::total() const {
  // Goods sold by "KG" are charged by weight and the rest by quantity; blanks and case in the unit
  // are ignored. For 2 pieces weighing 10.5 in KG at 20.00 with 3.00 of ST, the total is 10.5 x 20
  // + 3 = 213.00 and the 2 plays no part. The result passes through Money, so the sum at the foot
  // adds the same values the rows print.
  const double base =
      unidade.trimmed().compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0 ? peso : quantidade;
  return money::Money::fromDouble(base * valor_unitario + valor_st).toDouble();
}

// Splits the items into pages by rounding the division up. 30 items at 13 lines give (30 + 12) /
// 13 = 3 pages with the ranges 1-13, 14-26 and 27-39; the last range is not cut to 30, so the
// reader of it must check the item count. No items or no lines gives no pages.
QList<PaginaComprovante> quebrasComprovante(int itens, int linhas) {
  QList<PaginaComprovante> l;
  if (itens <= 0 || linhas <= 0) return l;
  const int fim = (itens + linhas - 1) / linhas;
  for (int q = 1; q <= fim; ++q) l.append({q, fim, q * linhas - (linhas - 1), q * linhas});
  return l;
}

// The amount is the total recorded on the NF-e, whereas the foot of the copy adds up the items, so
// the two figures come from different sources.
QString dadosRecibo(const NotaComprovante& n) {
  return QStringLiteral("Recebemos de ") + n.cliente + QStringLiteral(" (") + n.documento_cliente +
         QStringLiteral(") a importância de R$ ") + moeda(n.valor_total);
}

QStringList recusadosComprovante(data::Session& s, const QList<NFeSelecionada>& selecao) {
  QStringList l;
  for (const NFeSelecionada& n : selecao) {
    // Situations "A" and "C", and any emission form other than 1, are accepted without a query.
    // What is left passes only if the category of its order is flagged in
    // gera_doc_sem_validade_fiscal.
    if (n.situacao == QLatin1String("A") || n.situacao == QLatin1String("C") ||
        n.forma_emissao != 1)
      continue;
    // An aggregate without GROUP BY returns one row even when nothing matches, so reading row 0 is
    // valid; coalesce turns that null into 0, and a note with no nota_saida is therefore refused.
    const data::Result r =
        s.exec(QStringLiteral("SELECT coalesce(max(c.gera_doc_sem_validade_fiscal), 0) FROM"
                              " zorva_mat.nota_saida ns JOIN zorva_ven.categoria_pedido c ON"
                              " c.codigo_categoria_pedido = ns.codigo_categoria_pedido"
                              " WHERE ns.id_nota_fiscal = $1"),
               {inteiro(n.id_nota_fiscal)});
    if (r.text(0, 0).toInt() == 0) l << n.numero_documento.toString();
  }
  return l;
}

QString avisoRecusaComprovante(const QStringList& numeros) {
  return QStringLiteral("Os Documentos ") + numeros.join(QStringLiteral(", ")) +
         QStringLiteral(
             " não serão impressos pois não se encontram Autorizados, Cancelados ou "
             "Denegados!");
}

// Keeps the order of the selection but may return fewer notes than were selected: one without a
// nota_saida, or whose nota_saida has no items, is left out silently. Callers must be ready for an
// empty list.
QList<NotaComprovante> lerNotasComprovante(data::Session& s, const QList<NFeSelecionada>& selecao) {
  QList<NotaComprovante> notas;
  for (const NFeSelecionada& sel : selecao) {
    // Several nota_saida rows may point to one NF-e; the lowest sequencial_nota_saida is taken,
    // and the items read below belong to that row alone.
    const data::Result c = s.exec(
        QStringLiteral("SELECT nf.numero_documento, nf.serie, coalesce(nf.nome_dest, ''),"
                       " coalesce(nf.cnpj_destinatario, ''), coalesce(nf.nome_emitente, ''),"
                       " coalesce(cp.descricao, ''), to_char(nf.data_emissao, 'DD/MM/YYYY'),"
                       " coalesce(nf.chave_acesso, ''), coalesce(ns.sequencial_pedido, 0),"
                       " coalesce(nf.valor_total, 0), ns.sequencial_nota_saida"
                       " FROM zorva_nfe.nota_fiscal nf JOIN zorva_mat.nota_saida ns"
                       "  ON ns.id_nota_fiscal = nf.id_nota_fiscal"
                       " LEFT JOIN zorva_ven.categoria_pedido cp"
                       "  ON cp.codigo_categoria_pedido = ns.codigo_categoria_pedido"
                       " WHERE nf.id_nota_fiscal = $1 ORDER BY ns.sequencial_nota_saida LIMIT 1"),
        {inteiro(sel.id_nota_fiscal)});
    if (c.rowCount() == 0) continue;
    NotaComprovante n;
    n.id_nota_fiscal = sel.id_nota_fiscal;
    n.codigo_empresa = sel.codigo_empresa;
    n.numero = c.text(0, 0);
    n.serie = c.text(0, 1);
    n.cliente = c.text(0, 2);
    n.documento_cliente = c.text(0, 3);
    n.emitente = c.text(0, 4);
    n.categoria = c.text(0, 5);
    n.data_emissao = c.text(0, 6);
    n.chave_acesso = c.text(0, 7);
    n.sequencial_pedido = c.text(0, 8).toLongLong();
    n.valor_total = c.text(0, 9).toDouble();
    const data::Result i =
        s.exec(QStringLiteral(
                   "SELECT p.codigo_produto, p.descricao, coalesce(p.codigo_unidade_medida, ''),"
                   " i.quantidade, i.valor_unitario, coalesce(i.peso_liquido, 0),"
                   " coalesce(i.valor_icms_st, 0) FROM zorva_ven.item_saida_produto i"
                   " JOIN zorva_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
                   " WHERE i.sequencial_nota_saida = $1 ORDER BY i.sequencial_item_saida"),
               {{QVariant(c.text(0, 10).toLongLong()), data::FieldType::Unknown}});
    for (int k = 0; k < i.rowCount(); ++k) {
      ItemComprovante it;
      it.produto = i.text(k, 0);
      it.descricao = i.text(k, 1);
      it.unidade = i.text(k, 2);
      it.quantidade = i.text(k, 3).toDouble();
      it.valor_unitario = i.text(k, 4).toDouble();
      it.peso = i.text(k, 5).toDouble();
      it.valor_st = i.text(k, 6).toDouble();
      n.itens << it;
    }
    if (!n.itens.isEmpty()) notas << n;
  }
  return notas;
}

QList<LinhaRastreabilidade> lerRastreabilidade(data::Session& s, const QList<qlonglong>& pedidos) {
  // The orders reach the query through clausula_in under key 13. Rows of an earlier run are still
  // there, so they are deleted first; otherwise their orders would show up in this report. With an
  // empty list the query finds nothing.
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = 13"));
  for (qlonglong p : pedidos)
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES (13, $1)"),
           {{QVariant(p), data::FieldType::Unknown}});
  // The value here is weight times unit price whatever the unit, rounded by the database: 12.345 x
  // 10.10 = 124.6845 gives 124.68. A lot lacking its species, product or order drops out through
  // the inner joins, while a missing customer only leaves the name blank.
  const data::Result r = s.exec(QStringLiteral(
      "SELECT r.sequencial_pedido, r.sequencia_abate, coalesce(e.descricao, ''),"
      " to_char(r.data_abate, 'DD/MM/YYYY'), pr.codigo_produto, pr.descricao,"
      " coalesce(c.razao_social, ''), coalesce(r.forma_pagamento, ''),"
      " coalesce(to_char(r.data_vencimento, 'DD/MM/YYYY'), ''), r.quantidade, r.peso,"
      " r.valor_unitario, round(r.peso * r.valor_unitario, 2)"
      " FROM zorva_pec.rastreabilidade_abate r"
      " JOIN zorva_pec.especie_gado e ON e.id_especie_gado = r.id_especie_gado"
      " JOIN zorva_ven.produto pr ON pr.sequencial_produto = r.sequencial_produto"
      " JOIN zorva_ven.pedido pe ON pe.sequencial_pedido = r.sequencial_pedido"
      " LEFT JOIN zorva_fin.cliente c ON c.codigo_cliente = pe.codigo_cliente"
      " WHERE r.sequencial_pedido IN (SELECT numero FROM zorva.clausula_in WHERE chave = 13)"
      " ORDER BY r.sequencial_pedido, r.data_abate, r.sequencia_abate"));
  QList<LinhaRastreabilidade> l;
  for (int k = 0; k < r.rowCount(); ++k) {
    LinhaRastreabilidade x;
    x.sequencial_pedido = r.text(k, 0).toLongLong();
    x.sequencia_abate = r.text(k, 1).toLongLong();
    x.especie = r.text(k, 2);
    x.data_abate = r.text(k, 3);
    x.produto = r.text(k, 4);
    x.descricao = r.text(k, 5);
    x.cliente = r.text(k, 6);
    x.forma_pagamento = r.text(k, 7);
    x.vencimento = r.text(k, 8);
    x.quantidade = r.text(k, 9).toDouble();
    x.peso = r.text(k, 10).toDouble();
    x.valor_unitario = r.text(k, 11).toDouble();
    x.valor_total = r.text(k, 12).toDouble();
    l << x;
  }
  return l;
}

namespace {

// The traceability pages: the logo and the title, then two lines per slaughter lot (the
// lot, and its customer and payment).
void paginasRastreabilidade(reports::Document& doc, const QList<LinhaRastreabilidade>& linhas,
                            const QImage& logo) {
  const double x = 6.35, w = 210 - 2 * 6.35, fimFolha = 297 - 6.35;
  reports::Page* p = nullptr;
  double y = 0;
  // Starts a sheet and points p at it with y just below the column headings, at 27.85 mm. It must
  // run once before the first lot, because p is null until then.
  auto novaPagina = [&] {
    p = &doc.addPage(folha());
    y = 6.35;
    if (!logo.isNull()) {
      reports::ImageItem i;
      i.box = QRectF(x, y, 30, 15);
      i.image = logo;
      i.keepAspect = true;
      p->items.emplace_back(i);
    }
    texto(*p, x, y + 5, w, QStringLiteral("RASTREABILIDADE"), true, reports::HAlign::Center, 10);
    y += 17;
    linha(*p, y);
    texto(*p, x, y, 18, QStringLiteral("Pedido"), true);
    texto(*p, x + 18, y, 30, QStringLiteral("Espécie"), true);
    texto(*p, x + 48, y, 14, QStringLiteral("Seq."), true, reports::HAlign::Right);
    texto(*p, x + 64, y, 20, QStringLiteral("Abate"), true);
    texto(*p, x + 84, y, 12, QStringLiteral("Qtde"), true, reports::HAlign::Right);
    texto(*p, x + 98, y, 40, QStringLiteral("Produto"), true);
    texto(*p, x + 138, y, 18, QStringLiteral("Peso"), true, reports::HAlign::Right);
    texto(*p, x + 156, y, 17, QStringLiteral("Vlr. Unit."), true, reports::HAlign::Right);
    texto(*p, x + 173, y, 24, QStringLiteral("Total"), true, reports::HAlign::Right);
    y += kLinha;
  };
  novaPagina();
  for (const LinhaRastreabilidade& l : linhas) {
    // A lot takes two rows and a 1 mm gap, 10 mm in all, and is never split between sheets. From
    // 27.85 mm down to 290.65 mm that leaves room for 26 lots.
    if (y + 2 * kLinha + 1 > fimFolha) novaPagina();
    texto(*p, x, y, 18, QString::number(l.sequencial_pedido));
    texto(*p, x + 18, y, 30, l.especie);
    texto(*p, x + 48, y, 14, QString::number(l.sequencia_abate), false, reports::HAlign::Right);
    texto(*p, x + 64, y, 20, l.data_abate);
    texto(*p, x + 84, y, 12, moeda(l.quantidade), false, reports::HAlign::Right);
    texto(*p, x + 98, y, 40, l.produto + QStringLiteral(" - ") + l.descricao);
    texto(*p, x + 138, y, 18, peso(l.peso), false, reports::HAlign::Right);
    texto(*p, x + 156, y, 17, moeda(l.valor_unitario), false, reports::HAlign::Right);
    texto(*p, x + 173, y, 24, moeda(l.valor_total), false, reports::HAlign::Right);
    y += kLinha;
    texto(*p, x, y, w,
          QStringLiteral("Cliente: ") + l.cliente + QStringLiteral("   Pagamento: ") +
              l.forma_pagamento + QStringLiteral("   Vencimento: ") + l.vencimento);
    y += kLinha;
    linha(*p, y);
    y += 1;
  }
}

}  // namespace

reports::Document montarComprovante(const QList<NotaComprovante>& notas, int linhas, bool recibo,
                                    const QList<LinhaRastreabilidade>& rastreabilidade,
                                    const QImage& logo) {
  reports::Document doc;
  // Traceability rows suppress the receipt block on the copies even when the caller asked for it.
  const bool comRecibo = recibo && rastreabilidade.isEmpty();
  for (const NotaComprovante& n : notas) {
    for (const PaginaComprovante& q : quebrasComprovante(int(n.itens.size()), linhas)) {
      reports::Page& p = doc.addPage(folha());
      copia(p, 6.35, n, q, QStringLiteral("1a. Via"), comRecibo);
      copia(p, 6.35 + kCopia, n, q, QStringLiteral("2a. Via"), comRecibo);
    }
  }
  // The traceability pages follow the delivery receipts and are not produced alone: without a page
  // from the notes the document stays empty, which the caller takes as nothing to print.
  if (!rastreabilidade.isEmpty() && !doc.isEmpty())
    paginasRastreabilidade(doc, rastreabilidade, logo);
  return doc;
}

reports::Document montarRelacaoCanhotos(const QList<NotaComprovante>& notas) {
  reports::Document doc;
  if (notas.isEmpty()) return doc;
  reports::Page* p = &doc.addPage(folha());
  double y = 6.35;
  texto(*p, 6.35, y, 197, QStringLiteral("RELAÇÃO DE CANHOTOS"), true, reports::HAlign::Center, 10);
  y += kLinha * 2;
  for (const NotaComprovante& n : notas) {
    // Asks for 13.5 mm although an entry uses 10. The title is printed on the first sheet only, so
    // later sheets start their entries right at the top margin.
    if (y + kLinha * 3 > 297 - 6.35) {
      p = &doc.addPage(folha());
      y = 6.35;
    }
    texto(*p, 6.35, y, 197,
          n.cliente + QStringLiteral("   Nota: ") + n.numero + QLatin1Char('/') + n.serie +
              QStringLiteral("   Emissão: ") + n.data_emissao + QStringLiteral("   Valor: R$ ") +
              moeda(n.valor_total));
    y += kLinha;
    texto(*p, 6.35, y, 197, QStringLiteral("Chave: ") + n.chave_acesso);
    y += kLinha;
    linha(*p, y);
    y += 1;
  }
  return doc;
}

void saidaDocumento(const reports::Document& doc, const QString& nome, bool visualizar) {
  QTemporaryDir pasta(QDir(PastaTemporaria()).filePath(QStringLiteral("comprovante-XXXXXX")));
  // A viewer goes on reading the PDF after this function returns, so for a preview the folder is
  // left on disk. For a print it is deleted when pasta goes out of scope, which means
  // imprimirArquivoPdf has to be finished with the file by the time it returns.
  pasta.setAutoRemove(!visualizar);
  const QString arquivo = pasta.filePath(
      nome + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
      QStringLiteral(".pdf"));
  reports::writePdf(doc, arquivo);
  if (!visualizar) {
    imprimirArquivoPdf(arquivo);
    return;
  }
  QString motivo;
  // ErroSaida is the type imprimirComprovantes reports to the clerk; another exception type would
  // end the run there without a message.
  if (!AbreArquivo(arquivo, &motivo)) throw ErroSaida(TextoFalhaAbertura(motivo, arquivo));
}

void imprimirComprovantes(
    JanelaEdoc& janela, const std::function<bool(EscolhaComprovantes&)>& escolher, bool recibo,
    const std::function<void(const reports::Document&, const QString&, bool)>& saida,
    LogoJanela* logo) {
  try {
    const QList<NFeSelecionada> selecao = janela.selecionarNFe();
    if (selecao.isEmpty()) {
      janela.dialogos().aviso(
          QStringLiteral("Nenhum Documento Selecionado para Impressão do Comprovante!"));
      return;
    }
    const QStringList recusados = recusadosComprovante(janela.sessao(), selecao);
    // A single refused note stops the whole run, including the notes that were accepted; the clerk
    // has to change the selection and start again.
    if (!recusados.isEmpty()) {
      janela.dialogos().aviso(avisoRecusaComprovante(recusados));
      return;
    }
    EscolhaComprovantes e;
    // A false answer means the clerk gave up, and nothing has been read for printing or written to
    // clausula_in by then.
    if (!escolher(e)) return;
    const QList<NotaComprovante> notas = lerNotasComprovante(janela.sessao(), selecao);
    if (e.entrega && !notas.isEmpty()) {
      QList<qlonglong> pedidos;
      // Notes may share an order; each order is listed once so that clausula_in gets one row for
      // it.
      for (const NotaComprovante& n : notas)
        if (!pedidos.contains(n.sequencial_pedido)) pedidos << n.sequencial_pedido;
      const QList<LinhaRastreabilidade> rastreabilidade =
          lerRastreabilidade(janela.sessao(), pedidos);
      // The logo appears only on the traceability pages, so it is fetched only when there are rows
      // for them. The company of the first note decides which logo is used for the whole document.
      const QImage imagem = rastreabilidade.isEmpty() || !logo
                                ? QImage()
                                : logo->logo(janela.sessao(), notas.first().codigo_empresa);
      const reports::Document d = montarComprovante(notas, 13, recibo, rastreabilidade, imagem);
      if (!d.isEmpty()) saida(d, QStringLiteral("Comprovante"), e.visualizar);
    }
    // Independent of the delivery choice: with both ticked, the clerk gets two separate outputs,
    // receipts first.
    if (e.canhotos) {
      const reports::Document d = montarRelacaoCanhotos(notas);
      if (!d.isEmpty()) saida(d, QStringLiteral("Canhotos"), e.visualizar);
    }
  } catch (const ErroSaida& e) {
    // a print or an opening the desktop refused: the clerk is told why
    janela.log().exibirLog(e.mensagem(), CorLog::Vermelho);
    janela.dialogos().erro(e.mensagem());
  } catch (const std::exception&) {
    // the run ends without a message
  }
}

}  // namespace edocs
