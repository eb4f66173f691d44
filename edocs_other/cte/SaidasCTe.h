#pragma once

// The CT-e outputs of the document manager: the authorised or cancelled XML exported
// from the emission manager into a folder, the CT-e e-mailed by the manager to its
// taker's billing addresses, and the selection checks of these and of the observations.

#include <QList>
#include <QString>
#include <functional>

#include "edocs_other/cte/JanelaCTe.h"

namespace cte {

// Only authorised or cancelled CT-e; false after the warning.
bool verificaSelecaoExportaXMLCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao);
bool verificaSelecaoReenviarEmailCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao);
// Only CT-e in typing, something selected; false after the warning.
bool verificaSelecaoObservacoesCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao);

// The XML of one CT-e saved as `pasta`/<key>.xml: whole or not at all (a temporary file
// beside it renamed over it). A failure shows "Problemas ao exportar XML!" with its
// reason, enables the buttons again and throws with the same text.
void exportarXmlCTe(JanelaCTe& janela, const QString& chave, const QString& pasta);
// "Exporta XML" on a CT-e page: the check, the question, the folder, every CT-e; the
// success line names the folder.
void exportarXmlCTeFacade(JanelaCTe& janela, const std::function<QString()>& escolherPasta);

// The taker of a CT-e by its tomador_papel (0 sender, 1 shipper, 2 receiver, 3 recipient,
// 4 another payer): its entity and name; entity 0 and no name for any other value.
struct TomadorCTe {
  double id_entidade = 0;
  QString nome;
};
TomadorCTe tomadorCTe(data::Session& s, double id_cte);

// The manager asked to mail one CT-e to each "FA" address of the entity; logged, never
// thrown (the buttons are enabled again on a failure).
void enviarEmailCTe(JanelaCTe& janela, const QString& chave, const QString& nome,
                    const QString& numero, double entidade);
void gerenciaReenvioEmailsCte(JanelaCTe& janela, const QList<CTeSelecionado>& selecao);
// "Reenvia Email" on a CT-e page.
void reenviarEmailCTeFacade(JanelaCTe& janela);

// "Imprime" on a CT-e page: the manager prints the DACTE of every ticked CT-e that is
// authorised or cancelled (or issued in a contingency mode) on its default printer; the
// others are listed as not printed.
void imprimeCTe(JanelaCTe& janela);
// "Preview" on a CT-e page: the DACTE PDFs of the authorised or cancelled (and FS-DA)
// CT-e downloaded from the manager, merged into "Dactes<ddMMyyyyhhmmss>.pdf" and opened;
// the conference copy of the others shown.
void previewCTe(JanelaCTe& janela);

}  // namespace cte
