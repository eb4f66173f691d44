// The printout of a payable title's payment history (the editor's "Histórico Pagamento"
// tab, button "Im&prime"): the title, one line per payment and the summary of the
// original, updated, settled and open values as the screen shows them. The summary
// hides the settled line the screen hides, the rows below moving up; every print lays
// the rows out afresh, so a print never inherits the moves of an earlier one.
#pragma once

#include <QString>

#include "frame/bases/U_Relatorio_Default.h"
#include "platform/money/Money.h"

class QWidget;
class TF_DetailGrid2;

namespace data {
class DataSet;
}

namespace titulos {

// The summary as the screen shows it.
struct ResumoHistorico {
  money::Money original;              // the title's VALOR
  money::Money atualizado;            // the screen's updated value (VALOR_ATUALIZADO)
  money::Money liquidadoNacional;     // settled in the national currency
  money::Money liquidadoEstrangeira;  // settled in the first foreign currency
  money::Money emAberto;              // the history's open value
  // Whether the screen shows each settled line, with its caption.
  bool nacionalVisivel = true;
  bool estrangeiraVisivel = true;
  QString legendaNacional = QStringLiteral("Liquidado");
  QString legendaEstrangeira = QStringLiteral("Liquidado");
};

// "1.234,56", "-0,50" ("#,0.00;-#,0.00").
QString FormataResumo(money::Money v);

// The summary as the editor's "Histórico Pagamento" tab shows it, read from its
// controls (the title row gives what a control lacks).
ResumoHistorico ResumoDaTela(const QWidget& editor, const data::DataSet& titulo);

}  // namespace titulos

// The report RB_Relatorio: A4 portrait, margins 6.35 mm, the footer "ZORVA - Sistemas
// Corporativos (RB)" with the issue date-time and the page of the page count.
class RelatorioHistoricoPagamento : public TF_RelatorioBase {
 public:
  RelatorioHistoricoPagamento();

  // Names of the summary rows (their caption and value elements end in "Titulo" and
  // "Valor": "Original" gives "OriginalTitulo" and "OriginalValor").
  static inline const char* const Linhas[] = {"Original", "Atualizado", "LiquidadoNacional",
                                              "LiquidadoEstrangeira", "EmAberto"};

  // Lays the report out for a title (the list's current row) and its history (one
  // line per row), with the summary as given.
  void Prepara(const data::DataSet& titulo, const data::DataSet& baixa,
               const titulos::ResumoHistorico& resumo);

 protected:
  void BeforePrint() override;
};

// The print: an empty history shows "Não há Dados para Imprimir! " and stops silently
// (SilentAbort); otherwise the report in the viewer.
void ImprimeHistoricoPagamento(QWidget& editor, const data::DataSet& titulo,
                               const data::DataSet& baixa);

// Connects the title editor's b_imprimir to the print, on the editor's title and its
// Q_Baixa.
void LigaHistoricoPagamento(TF_DetailGrid2& editor);
