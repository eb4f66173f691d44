#pragma once

// The printouts of the freight letters (three copies of each letter on a page: the
// driver's, the carrier's and the issuer's) and of the trips' fuelling orders, and the
// print runs of the document manager that the document-printing dialog calls.

#include <QImage>
#include <functional>

class QWidget;

#include "edocs_other/cte/CartaFreteCTe.h"
#include "platform/reports/PageModel.h"

namespace edocs {
class DialogosEdoc;
}

namespace cte {

// `semValor` puts the "Sem Valor" marks on every copy; `semCabecalho` answers for a CT-e
// whose carrier asks for its letters without the issuer's header.
reports::Document montarCartasFrete(const QList<CartaFrete>& cartas, bool semValor,
                                    const std::function<bool(double id_cte)>& semCabecalho = {},
                                    const QImage& logo = {});
reports::Document montarAbastecimentos(const QList<AbastecimentoViagem>& ordens,
                                       const QImage& logo = {});

// Where a printout goes (document, file name prefix, preview) and the reprint question
// (its text; the "Modo Rascunho." box in and out; false on No).
using SaidaCarta = std::function<void(const reports::Document&, const QString&, bool)>;
using PerguntaReimpressao = std::function<bool(const QString& texto, bool& rascunho)>;

// The freight letters of the selected CT-e (under CLAUSULA_IN key 1): first prints with
// their emission rows written before printing, then the reprints (`direto` prints,
// otherwise previews).
void imprimeCartaFrete(data::Session& s, edocs::DialogosEdoc& dialogos,
                       const QList<CTeSelecionado>& selecao, bool direto, const SaidaCarta& saida,
                       const PerguntaReimpressao& pergunta, const QImage& logo = {});
void reimprimirCartaFrete(data::Session& s, const QList<CartaFrete>& cartas, bool direto,
                          const SaidaCarta& saida, const PerguntaReimpressao& pergunta,
                          const QImage& logo = {});
// The fuelling orders of the selected CT-e's trips.
void previewAbastecimentoViagem(data::Session& s, edocs::DialogosEdoc& dialogos,
                                const QList<CTeSelecionado>& selecao, bool direto,
                                const SaidaCarta& saida, const QImage& logo = {});

// The reprint question as a dialog: caption "Reimpressão de Carta frete", Yes/No, with
// the "Modo Rascunho." box.
bool perguntaReimpressaoJanela(QWidget* pai, const QString& texto, bool& rascunho);

}  // namespace cte
