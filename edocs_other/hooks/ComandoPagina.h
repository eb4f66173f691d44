#pragma once

// What the CT-e and MDF-e pages of the document manager share: a command of the page,
// whose failures go to the progress log in red, and the ids of the page's ticked rows.

#include <QList>
#include <QString>
#include <exception>

#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/U_eDoc.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace transporte {

// A command of the page, given the page's side of the runs (`Janela` over the window);
// what escapes it goes to the log in red.
template <typename Janela, typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  Janela j(janela);
  try {
    passo(j);
  } catch (const std::exception& e) {
    janela.RichProgresso->exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
  }
}

// The `coluna` of every ticked row (SEL = 1) of the page's query; its position stays.
inline QList<double> idsMarcados(data::Query* q, const QString& coluna) {
  QList<double> ids;
  if (!q || !q->active()) return ids;
  const data::Bookmark marca = q->bookmark();
  for (q->first(); !q->eof(); q->next())
    if (q->fieldByName(QStringLiteral("SEL")).asInteger() == 1)
      ids << q->fieldByName(coluna).asFloat();
  q->gotoBookmark(marca);
  return ids;
}

}  // namespace transporte
