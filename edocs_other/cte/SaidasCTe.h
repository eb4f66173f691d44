#pragma once

// The CT-e outputs of the document manager: the authorised or cancelled XML exported
// from the emission manager into a folder, the CT-e e-mailed by the manager to its
// taker's billing addresses, and the selection checks of these and of the observations.

#include <QList>
#include <QString>
#include <QStringList>

#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/cte/JanelaCTe.h"

namespace cte {

// Only authorised or cancelled CT-e, something ticked.
edocs::Verificacao verificaSelecaoExportaXMLCTe(const QList<CTeSelecionado>& selecao);
edocs::Verificacao verificaSelecaoReenviarEmailCTe(const QList<CTeSelecionado>& selecao);
// Only CT-e in typing, something selected.
edocs::Verificacao verificaSelecaoObservacoesCTe(const QList<CTeSelecionado>& selecao);
// The printing and the preview: something ticked.
edocs::Verificacao verificaSelecaoImpressaoCTe(const QList<CTeSelecionado>& selecao);

// The XML of one CT-e saved as `pasta`/<key>.xml: whole or not at all (a temporary file
// beside it renamed over it). A failure throws "Problemas ao exportar XML!" with its
// reason.
void exportarXmlCTe(const edocs::Execucao& e, const QString& chave, const QString& pasta);
// "Exporta XML" on a CT-e page after the check, the question and the folder: every CT-e;
// the success line names the folder. A failure ends the run in red; its text comes back
// as the error box to show.
edocs::Verificacao exportarXmlSelecaoCTe(const edocs::Execucao& e,
                                         const QList<CTeSelecionado>& selecao,
                                         const QString& pasta);

// The taker of a CT-e by its tomador_papel (0 sender, 1 shipper, 2 receiver, 3 recipient,
// 4 another payer): its entity and name; entity 0 and no name for any other value.
struct TomadorCTe {
  double id_entidade = 0;
  QString nome;
};
TomadorCTe tomadorCTe(data::Session& s, double id_cte);

// The manager asked to mail one CT-e to each "FA" address of the entity; logged, never
// thrown.
void enviarEmailCTe(const edocs::Execucao& e, const QString& chave, const QString& nome,
                    const QString& numero, double entidade);
// "Reenvia Email" on a CT-e page after its check: each CT-e to its taker.
void gerenciaReenvioEmailsCte(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao);

// "Imprime" on a CT-e page after its check: the manager prints the DACTE of every ticked
// CT-e that is authorised or cancelled (or issued in a contingency mode) on its default
// printer; the messages to show name the printed and the others.
QList<edocs::Recusa> imprimeCTe(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao);
// "Preview" on a CT-e page after its check: the DACTE PDFs of the authorised or cancelled
// (and FS-DA) CT-e downloaded from the manager into `pasta`, for the page to merge into
// `nome` ("Dactes<ddMMyyyyhhmmss>.pdf") and open; the others are the conference copies
// it shows. A DACTE that cannot be had is said in the log.
struct PreviewCTe {
  QStringList arquivos;
  QString nome;
  QList<double> conferencia;
};
PreviewCTe previewCTe(const edocs::Execucao& e, const QList<CTeSelecionado>& selecao,
                      const QString& pasta);

}  // namespace cte
