#include "edocs/operations/ComprovantesEdoc.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>

#include "data/Session.h"
#include "edocs/operations/SaidasNFe.h"
#include "files/Arquivos.h"
#include "reports/Renderer.h"

namespace edocs {

namespace {

data::BoundValue inteiro(double v) {
  return {QVariant(static_cast<qlonglong>(v)), data::FieldType::Unknown};
}

QString moeda(double v) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

reports::PageSetup folha() {
  reports::PageSetup p;
  p.margins = {6.35, 6.35, 6.35, 6.35};
  return p;
}

// Item band height and the sheet's half (one copy) in millimetres.
constexpr double kLinha = 4.5;
constexpr double kCopia = 140.0;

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
  texto(p, x, y, 25, QStringLiteral("Produto"), true);
  texto(p, x + 25, y, 85, QStringLiteral("Descrição"), true);
  texto(p, x + 110, y, 20, QStringLiteral("Qtde"), true, reports::HAlign::Right);
  texto(p, x + 130, y, 10, QStringLiteral("Un"), true);
  texto(p, x + 140, y, 25, QStringLiteral("Vlr. Unit."), true, reports::HAlign::Right);
  texto(p, x + 165, y, 32, QStringLiteral("Total"), true, reports::HAlign::Right);
  y += kLinha;
  double espaco = 13 * kLinha;
  for (int i = q.inicio; i <= q.fim && i <= n.itens.size(); ++i) {
    const ItemComprovante& it = n.itens.at(i - 1);
    texto(p, x, y, 25, it.produto);
    texto(p, x + 25, y, 85, it.descricao);
    texto(p, x + 110, y, 20, moeda(it.quantidade), false, reports::HAlign::Right);
    texto(p, x + 130, y, 10, it.unidade);
    texto(p, x + 140, y, 25, moeda(it.valor_unitario), false, reports::HAlign::Right);
    texto(p, x + 165, y, 32, moeda(it.total()), false, reports::HAlign::Right);
    y += kLinha;
    espaco -= kLinha;
  }
  y += std::max(0.0, espaco);
  linha(p, y);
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
  return std::round((quantidade * valor_unitario + valor_st) * 100.0) / 100.0;
}

QList<PaginaComprovante> quebrasComprovante(int itens, int linhas) {
  QList<PaginaComprovante> l;
  if (itens <= 0 || linhas <= 0) return l;
  const int fim = (itens + linhas - 1) / linhas;
  for (int q = 1; q <= fim; ++q) l.append({q, fim, q * linhas - (linhas - 1), q * linhas});
  return l;
}

QString dadosRecibo(const NotaComprovante& n) {
  return QStringLiteral("Recebemos de ") + n.cliente + QStringLiteral(" (") + n.documento_cliente +
         QStringLiteral(") a importância de R$ ") + moeda(n.valor_total);
}

QStringList recusadosComprovante(data::Session& s, const QList<NFeSelecionada>& selecao) {
  QStringList l;
  for (const NFeSelecionada& n : selecao) {
    if (n.situacao == QLatin1String("A") || n.situacao == QLatin1String("C") ||
        n.forma_emissao != 1)
      continue;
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

QList<NotaComprovante> lerNotasComprovante(data::Session& s, const QList<NFeSelecionada>& selecao) {
  QList<NotaComprovante> notas;
  for (const NFeSelecionada& sel : selecao) {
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
                   " i.quantidade, i.valor_unitario FROM zorva_ven.item_saida_produto i"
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
      n.itens << it;
    }
    if (!n.itens.isEmpty()) notas << n;
  }
  return notas;
}

reports::Document montarComprovante(const QList<NotaComprovante>& notas, int linhas, bool recibo,
                                    const QStringList& rastreabilidade) {
  reports::Document doc;
  for (const NotaComprovante& n : notas) {
    for (const PaginaComprovante& q : quebrasComprovante(int(n.itens.size()), linhas)) {
      reports::Page& p = doc.addPage(folha());
      const bool comRecibo = recibo && rastreabilidade.isEmpty();
      copia(p, 6.35, n, q, QStringLiteral("1a. Via"), comRecibo);
      copia(p, 6.35 + kCopia, n, q, QStringLiteral("2a. Via"), comRecibo);
    }
  }
  if (!rastreabilidade.isEmpty() && !doc.isEmpty()) {
    reports::Page& p = doc.addPage(folha());
    double y = 6.35;
    texto(p, 6.35, y, 197, QStringLiteral("RASTREABILIDADE"), true, reports::HAlign::Center, 10);
    y += kLinha + 1;
    for (const QString& l : rastreabilidade) {
      texto(p, 6.35, y, 197, l);
      y += kLinha;
    }
  }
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
  pasta.setAutoRemove(!visualizar);
  const QString arquivo = pasta.filePath(
      nome + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
      QStringLiteral(".pdf"));
  reports::writePdf(doc, arquivo);
  if (visualizar)
    AbreArquivo(arquivo);
  else
    imprimirArquivoPdf(arquivo);
}

void imprimirComprovantes(
    JanelaEdoc& janela, const std::function<bool(EscolhaComprovantes&)>& escolher, bool recibo,
    const std::function<void(const reports::Document&, const QString&, bool)>& saida) {
  try {
    const QList<NFeSelecionada> selecao = janela.selecionarNFe();
    if (selecao.isEmpty()) {
      janela.dialogos().aviso(
          QStringLiteral("Nenhum Documento Selecionado para Impressão do Comprovante!"));
      return;
    }
    const QStringList recusados = recusadosComprovante(janela.sessao(), selecao);
    if (!recusados.isEmpty()) {
      janela.dialogos().aviso(avisoRecusaComprovante(recusados));
      return;
    }
    EscolhaComprovantes e;
    if (!escolher(e)) return;
    const QList<NotaComprovante> notas = lerNotasComprovante(janela.sessao(), selecao);
    if (e.entrega) {
      const reports::Document d = montarComprovante(notas, 13, recibo);
      if (!d.isEmpty()) saida(d, QStringLiteral("Comprovante"), e.visualizar);
    }
    if (e.canhotos) {
      const reports::Document d = montarRelacaoCanhotos(notas);
      if (!d.isEmpty()) saida(d, QStringLiteral("Canhotos"), e.visualizar);
    }
  } catch (const std::exception&) {
    // the run ends without a message
  }
}

}  // namespace edocs
