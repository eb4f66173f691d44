/*
 * Derives the stock-item editor's layout from plain values, starting from a fresh LayoutItem on
 * each call and touching no widget.
 */
#include "invoice_items/rules/LayoutItemEstoque.h"

namespace item_estoque {

bool LoteAplica(const QString& utilizaLoteValidade, double transferencia,
                const QString& situacaoNota) {
  return utilizaLoteValidade == QLatin1String("S") && transferencia == 0 &&
         situacaoNota != QLatin1String("C") && situacaoNota != QLatin1String("R");
}

bool AbaDifalVisivel(const QString& cfop) {
  // Trimmed first, so a leading blank does not hide the tab.
  const QString c = cfop.trimmed();
  return c.startsWith(QLatin1Char('2')) || c.startsWith(QLatin1Char('3'));
}

LayoutItem DecideLayoutItem(const EntradaLayoutItem& e) {
  LayoutItem l;
  // Set before the first field is chosen, since that choice reads it; a missing category row hides
  // the boxes.
  l.caixasVisiveis = e.utilizaQuantidadeCaixa && *e.utilizaQuantidadeCaixa == 1;
  l.almoxarifadoHabilitado = e.inserindo;
  if (e.compraGrade) {
    l.materialHabilitado = true;
    l.primeiroCampo = l.caixasVisiveis ? PrimeiroCampo::Caixas : PrimeiroCampo::QuantidadeCompra;
  } else {
    l.materialHabilitado = e.inserindo;
    l.primeiroCampo = PrimeiroCampo::Almoxarifado;
  }
  l.abaLote = LoteAplica(e.utilizaLoteValidade, e.transferencia, e.situacaoNota);
  // Direct application opens the tab even when the category row is missing.
  l.abaDistribuicao = (e.objetoCustoItem && *e.objetoCustoItem != 0) || e.aplicacaoDireta;
  l.bloqueiaRecebimento = e.origemNota == QLatin1String("R");
  l.layoutIva = e.codigoPais == PaisIva;
  l.abaDifal = AbaDifalVisivel(e.cfop);
  l.painelNotaRemessa = e.realizaApontamentoRemessa == 1;
  // With no situation the type is -1, so the field stays editable.
  l.icmsDestacadoEditavel = e.tipoTributacao != 1;
  l.desoneracaoDestacada = e.valorDesoneracaoLiberado;
  return l;
}

}  // namespace item_estoque
