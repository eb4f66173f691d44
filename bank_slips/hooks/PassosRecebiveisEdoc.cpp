/*
 * Assembles the steps behind the receivables window: one part registers and handles the slips, the
 * other takes card payment through the installed checkout. Both get the caller's session, so the
 * parts work on the same one.
 */
#include "bank_slips/hooks/PassosRecebiveisEdoc.h"

#include "bank_slips/services/PassosCartaoSupplierPay.h"
#include "bank_slips/services/RecebiveisEdoc.h"
#include "edocs/hooks/CheckoutCartao.h"
#include "frame/Arquivos.h"
#include "frame/Homologacao.h"

namespace cobranca {

edocs::PassosRecebiveis passosRecebiveisEdoc(QWidget*, data::Session& sessao,
                                             edocs::JanelaRecebiveis& janela) {
  ServicosRecebiveis servicos;
  servicos.verificaHomologacao = &VerificaHomologacaoBoleto;
  // The batch PDF of the registration service goes to the module's private folder.
  servicos.opcoesPlugBoleto.pastaPdf = PastaTemporaria();
  // The settings in servicos must be complete by here: the std::move below hands them to
  // RecebiveisEdoc.
  edocs::PassosRecebiveis p;
  p.receber = std::make_unique<RecebiveisEdoc>(sessao, janela, std::move(servicos));
  p.cartao = std::make_unique<PassosCartaoSupplierPay>(sessao, janela.janela().log(),
                                                       edocs::CheckoutCartaoInstalado());
  return p;
}

}  // namespace cobranca
