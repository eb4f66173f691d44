#pragma once

// The load page ("Romaneio") and the cattle purchase-order page ("Ordem de Compra") of
// the document manager: their statements, and the load page's own commands that hand
// the selection to windows of other parts of the module (the term of commitment printed
// from a document model, the sanitary certificates, the observations). Those windows
// reach the page through JanelasCarga, which the module fills where it puts the parts
// together; a command whose window is not there says so and does nothing.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace edocs {

// The NF-e of the loads listed under CLAUSULA_IN key 14, ordered by number: SEL ticks
// the NF-e still to be sent (in typing or being processed); REENTREGA "Sim" for an
// invoice travelling again on a re-delivery, QTDE_REENTREGA the re-delivery orders of
// the row's load.
QStringList sqlRomaneio();
// The NF-e a cattle purchase order was settled by (parameter ID_ORDEM_COMPRA_GADO).
QStringList sqlOrdemCompra();
// The CT-e of a load's NF-e for the trip page (parameter SEQUENCIAL_ROMANEIO). The CT-e
// come with the other electronic documents: until then the statement reads no row.
QStringList sqlViagemCteNfe();

// Windows of other parts of the module that the load page opens.
struct JanelasCarga {
  // A document model printed without showing it: the model and its parameters (name,
  // text value).
  std::function<void(double id_documento, const QList<QPair<QString, QString>>& parametros)>
      imprimeDocumentoSemTela;
  // The sanitary-certificate window of one selected NF-e (its exit invoice and company),
  // shown modally.
  std::function<void(const NFeSelecionada& nfe)> certificadoSanitario;
  // The observation window over the selection, shown modally.
  std::function<void(const QList<NFeSelecionada>& selecao)> observacoes;
};

// The distinct loads of the exit invoices of the NF-e under CLAUSULA_IN key 1, in
// ascending order, joined by carriage return and line feed.
QString romaneiosDaSelecao(data::Session& s);

// "Termo Compromisso": the document model of the term (the company's sales parameter,
// null when not set up) printed for the loads of the ticked rows.
void termoCompromisso(JanelaEdoc& janela, const QVariant& id_documento_termo,
                      const JanelasCarga& janelas);

// "Certificados": one certificate window per selected NF-e, in order (the selection
// already checked).
void certificados(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                  const JanelasCarga& janelas);

// The observations may be changed only while every selected NF-e is in typing, or when
// one of them is cancelled; false after the warning.
bool verificaSelecaoObservacoes(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);
// "Observações": the check, then the observation window.
void observacoes(JanelaEdoc& janela, const JanelasCarga& janelas);

}  // namespace edocs
