#pragma once

// Undoing the invoicing of the ticked rows of the load page: each row (one sales order of
// the load) is its own unit of work, committed on its own; a failing row is rolled back,
// reported, and ends the run, while the rows before it stay undone.

#include <QDate>
#include <QString>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

// One row of the load page's query (the NF-e of the load's orders).
struct LinhaRomaneio {
  bool sel = false;
  double id_nota_fiscal = 0;
  qlonglong sequencial_romaneio = 0;
  qlonglong sequencial_pedido = 0;
  qlonglong sequencial_nota_saida = 0;
  QString reentrega;       // "Sim" / "Não"
  int qtde_reentrega = 0;  // re-delivery orders of the load
  int forma_emissao = 1;
  QDate data_saida_entrada;
  int codigo_empresa = 0;
};

// The right that guards the undo (the user's rights on it as on a window: a denied
// update refuses it).
inline constexpr const char* kDireitoDesfazerFaturamento = "DESFAZER_FATURAMENTO";

// Whether the session's user may undo an invoicing. The window recorded as current is
// left as it was.
bool podeDesfazerFaturamento(data::Session& s);

// The undo's refusals, worded by the page in front: nothing ticked, and a ticked document
// that is not in typing.
QString recusaSemSelecaoDesfazer(PaginaDocumento pagina);
QString recusaSituacaoDesfazer(PaginaDocumento pagina);

// The selection check of the undo; false after its warning (worded by the active page).
bool verificaSelecaoFaturamento(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);

// Gives back to the incoming invoices the retained ICMS-ST units an exit invoice used,
// and deletes its control rows. Neither commits.
void restaurarUnidadesICMSSTRetido(data::Session& s, qlonglong sequencial_nota_saida);
void excluirControleICMSSTRetido(data::Session& s, qlonglong sequencial_nota_saida);

// The button "Desfazer Faturamento" over the rows of the load page. `reclassificacao`
// (when set) sends the reclassification webhook of a load with operation "D" once the
// row's undo has run, before it is committed; a throw rolls that row back.
void desfazerFaturamento(JanelaEdoc& janela, const QList<LinhaRomaneio>& linhas,
                         const std::function<void(qlonglong)>& reclassificacao = {});

// The billing-date control of the load page before a send, resolve or cancel: every
// normal-mode row is checked against the company's billing date; false after the first
// refusal's error message.
bool controlarDataFaturamentoRomaneio(JanelaEdoc& janela, const QList<LinhaRomaneio>& linhas,
                                      const QDate& dataFaturamento, int codigoEmpresa);

}  // namespace edocs
