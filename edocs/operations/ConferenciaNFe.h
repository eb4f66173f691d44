#pragma once

// The local conference copy of the NF-e the manager does not print: a DANFE-like report of
// a document of normal emission that is not authorised (or of a cancelled one, with the
// "Cancelado" title, when the company asks for it). It carries no access key, bar code or
// protocol: it is not a fiscal document.

#include <QImage>
#include <QList>
#include <QString>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"
#include "platform/reports/PageModel.h"

namespace edocs {

// The three title labels: "Documento" / "para" / "Conferência", or "Documento" / " " /
// "Cancelado" for a cancelled document.
QStringList titulosConferencia(bool cancelada);

// The report of the NF-e of `ids` in that order (one or more pages each). `logo` may be
// null.
reports::Document montarConferencia(data::Session& s, const QList<double>& ids, bool cancelada,
                                    const QImage& logo = {});

// NFE_TARJA_CANCELADA of the sales parameters of the NF-e's company (0 when not set).
int tarjaCancelada(data::Session& s, const NFeSelecionada& nfe);

// The company logo, read at most once per window: the first call loads it (a failure
// leaves it null), later calls answer the same image.
class LogoJanela {
 public:
  const QImage& logo(data::Session& s, int codigo_empresa);
  int leituras() const { return leituras_; }

 private:
  bool lido_ = false;
  int leituras_ = 0;
  QImage logo_;
};

// Where the report goes: (document, file name prefix, preview).
using SaidaRelatorio = std::function<void(const reports::Document&, const QString&, bool)>;

// Preview road: the local documents of the selection in one conference copy; refused with
// "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!" when the
// last selected row is cancelled and its company prints no stripe.
void previewConferencia(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                        const SaidaRelatorio& saida, const QImage& logo = {});
// Print road: when the last selected row is cancelled and its company prints the stripe,
// the cancelled copy of the local documents goes to the printer. True when printed.
bool imprimeConferenciaCancelada(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                                 const SaidaRelatorio& saida, const QImage& logo = {});

}  // namespace edocs
