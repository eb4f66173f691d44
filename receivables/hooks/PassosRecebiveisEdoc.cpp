#include "receivables/hooks/PassosRecebiveisEdoc.h"

#include "bank_slips/services/PassosCartaoSupplierPay.h"
#include "bank_slips/services/RecebiveisEdoc.h"
#include "edocs/hooks/CheckoutCartao.h"
#include "frame/Arquivos.h"
#include "frame/Homologacao.h"
#include "receivables/windows/U_EdocImpressaoBoleto.h"

namespace recebiveis {

namespace {

// The slip work window for one step of the manager.
class JanelaBoletoEdoc : public cobranca::JanelaImpressaoBoleto {
 public:
  JanelaBoletoEdoc(data::Session& s, edocs::JanelaRecebiveis& j, const std::function<void(TF_eDocImpressaoBoleto&)>& prepara)
      : w_(s), j_(j) {
    w_.saidas.informacao = [this](const QString& t) { j_.janela().dialogos().informacao(t); };
    if (prepara) prepara(w_);
  }
  void setEmpresa(int empresa) override { w_.Empresa = empresa; }
  void setEnviaBoletoApenasSeNaoExistir(int v) override { w_.setEnviaBoletoApenasSeNaoExistir(v); }
  bool GerenciarGeracaoBoleto(cobranca::TOperacaoBoleto op, bool Enviar,
                              bool SomenteLinhaDigitavel) override {
    return w_.GerenciarGeracaoBoleto(static_cast<::TOperacaoBoleto>(static_cast<int>(op)), Enviar,
                                     SomenteLinhaDigitavel);
  }
  void visualizarDuplicatas() override { w_.VisualizarDuplicatas(); }

 private:
  TF_eDocImpressaoBoleto w_;
  edocs::JanelaRecebiveis& j_;
};

}  // namespace

std::unique_ptr<cobranca::JanelaImpressaoBoleto> janelaBoletoEdoc(
    data::Session& sessao, edocs::JanelaRecebiveis& janela, const std::function<void(TF_eDocImpressaoBoleto&)>& prepara) {
  return std::make_unique<JanelaBoletoEdoc>(sessao, janela, prepara);
}

edocs::PassosRecebiveis passosRecebiveisEdoc(QWidget*, data::Session& sessao,
                                             edocs::JanelaRecebiveis& janela) {
  cobranca::ServicosRecebiveis servicos;
  servicos.janelaBoletos = [&sessao, &janela]() { return janelaBoletoEdoc(sessao, janela); };
  servicos.verificaHomologacao = &VerificaHomologacaoBoleto;
  // The batch PDF of the registration service goes to the module's private folder.
  servicos.opcoesPlugBoleto.pastaPdf = PastaTemporaria();
  edocs::PassosRecebiveis p;
  p.receber = std::make_unique<cobranca::RecebiveisEdoc>(sessao, janela, std::move(servicos));
  p.cartao = std::make_unique<cobranca::PassosCartaoSupplierPay>(sessao, janela.janela().log(),
                                                                 edocs::CheckoutCartaoInstalado());
  return p;
}

}  // namespace recebiveis
