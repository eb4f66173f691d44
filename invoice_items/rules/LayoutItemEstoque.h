// What the stock-item editor shows, locks and focuses for an item, decided from plain
// values read when the window is shown; the window applies the answer. Every show
// decides anew, so nothing one item showed, hid or locked is carried to the next.
#pragma once

#include <QString>
#include <optional>

namespace item_estoque {

struct EntradaLayoutItem {
  bool inserindo = false;       // the item query is inserting (never from the header)
  bool compraGrade = false;     // configuration compra_grade = 1
  QString utilizaLoteValidade;  // the material's lot control ("S")
  double transferencia = 0;     // the invoice's transfer count
  QString situacaoNota;         // the invoice's SITUACAO
  QString origemNota;           // the invoice's ORIGEM
  // The invoice category's columns; empty when the category row is missing.
  std::optional<double> utilizaQuantidadeCaixa;
  std::optional<double> objetoCustoItem;
  bool aplicacaoDireta = false;           // the item's APLICACAO_DIRETA = 1
  double codigoPais = 0;                  // the company's country code
  QString cfop;                           // the item's CFOP as text
  int realizaApontamentoRemessa = 0;      // the header's remittance-return flag
  int tipoTributacao = -1;                // ICMS tax type of the item's situation; -1 none
  bool valorDesoneracaoLiberado = false;  // the relief value's release box
};

enum class PrimeiroCampo { Caixas, QuantidadeCompra, Almoxarifado };

struct LayoutItem {
  bool almoxarifadoHabilitado = true;  // warehouse field and its button
  bool materialHabilitado = true;      // material field and its button
  PrimeiroCampo primeiroCampo = PrimeiroCampo::Almoxarifado;
  bool abaLote = false;               // tab "Lote Validade"
  bool caixasVisiveis = false;        // boxes label and field
  bool abaDistribuicao = false;       // tab "Distribuição Financeira"
  bool bloqueiaRecebimento = false;   // origin "R": top panel, tabs and lot button disabled
  bool layoutIva = false;             // country 5860: the IVA tab instead of the Brazilian ones
  bool abaDifal = false;              // tab "DIFAL"
  bool painelNotaRemessa = false;     // remittance-note panel after the material panel
  bool icmsDestacadoEditavel = true;  // the highlighted-ICMS field
  bool desoneracaoDestacada = false;  // relief value painted light yellow
};

// The country whose companies declare IVA instead of the Brazilian taxes.
inline constexpr double PaisIva = 5860;

// Lots apply to an item of a lot-controlled material on an invoice that is not a
// transfer and neither cancelled ("C") nor denied ("R").
bool LoteAplica(const QString& utilizaLoteValidade, double transferencia,
                const QString& situacaoNota);

// The DIFAL tab is for interstate ("2") and foreign ("3") entries.
bool AbaDifalVisivel(const QString& cfop);

LayoutItem DecideLayoutItem(const EntradaLayoutItem& e);

}  // namespace item_estoque
