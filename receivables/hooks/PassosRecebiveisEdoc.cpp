/*
 * Connects the receivables steps of the document manager with the windows and services they need.
 * passosRecebiveisEdoc fills a set of callbacks, moves it into the receivables step and adds the
 * card step beside it. The callbacks hold the session and the manager window by reference or
 * pointer, so these must outlive the returned steps.
 */
#include "receivables/hooks/PassosRecebiveisEdoc.h"

#include <memory>

#include "receivables/services/PassosCartaoSupplierPay.h"
#include "receivables/services/RecebiveisEdoc.h"
#include "edocs/hooks/CheckoutCartao.h"
#include "edocs/hooks/PaginaCTe.h"
#include "edocs/operations/ConferenciaNFe.h"
#include "edocs/windows/U_eDoc.h"
#include "frame/Arquivos.h"
#include "frame/Homologacao.h"
#include "frame/dialogs/U_Preview.h"
#include "receivables/windows/RelatoriosDocumentosEdoc.h"
#include "receivables/windows/U_EdocImpressaoBoleto.h"

namespace recebiveis {

namespace {

// The slip work window for one step of the manager.
class JanelaBoletoEdoc : public cobranca::JanelaImpressaoBoleto {
 public:
  JanelaBoletoEdoc(data::Session& s, edocs::JanelaRecebiveis& j,
                   const std::function<void(TF_eDocImpressaoBoleto&)>& prepara)
      : w_(s), j_(j) {
    // Set before prepara runs, so that prepara can still replace it. The callback holds this
    // object's address, which stays put because the window is handed out in a unique_ptr.
    w_.saidas.informacao = [this](const QString& t) { j_.janela().dialogos().informacao(t); };
    if (prepara) prepara(w_);
  }
  void setEmpresa(int empresa) override { w_.Empresa = empresa; }
  void setEnviaBoletoApenasSeNaoExistir(int v) override { w_.setEnviaBoletoApenasSeNaoExistir(v); }
  bool GerenciarGeracaoBoleto(cobranca::TOperacaoBoleto op, bool Enviar,
                              bool SomenteLinhaDigitavel) override {
    // The two enumerations are separate types converted by number, so their values must stay in
    // step; a value added or moved in just one of them would select another operation.
    return w_.GerenciarGeracaoBoleto(static_cast<::TOperacaoBoleto>(static_cast<int>(op)), Enviar,
                                     SomenteLinhaDigitavel);
  }
  void visualizarDuplicatas() override { w_.VisualizarDuplicatas(); }

 private:
  TF_eDocImpressaoBoleto w_;
  edocs::JanelaRecebiveis& j_;
};

// A report shown on the screen in a viewer of its own, released after.
void visualiza(QWidget* dono, const reports::Document& doc) {
  TF_Preview p(dono);
  p.Execute(doc);
}

}  // namespace

// prepara is used only during construction and isn't kept, whereas sessao and janela are held by
// reference for the window's whole life.
std::unique_ptr<cobranca::JanelaImpressaoBoleto> janelaBoletoEdoc(
    data::Session& sessao, edocs::JanelaRecebiveis& janela,
    const std::function<void(TF_eDocImpressaoBoleto&)>& prepara) {
  return std::make_unique<JanelaBoletoEdoc>(sessao, janela, prepara);
}

edocs::PassosRecebiveis passosRecebiveisEdoc(QWidget* gerente, data::Session& sessao,
                                             edocs::JanelaRecebiveis& janela) {
  cobranca::ServicosRecebiveis servicos;
  // Each call builds a new slip window, so no settings carry over from one step to the next.
  servicos.janelaBoletos = [&sessao, &janela]() { return janelaBoletoEdoc(sessao, janela); };
  servicos.verificaHomologacao = &VerificaHomologacaoBoleto;
  // The manager window's own controls and its CT-e pages' documents.
  if (auto* w = qobject_cast<TF_eDoc*>(gerente)) {
    servicos.habilitaControlesImpressao = [w](bool habilitar, bool noErro) {
      w->habilitaControlesImpressao(habilitar, noErro);
    };
    servicos.abaCTeOuMDFeAtiva = [w] { return w->abaCTeAtiva() || w->abaMDFeAtiva(); };
    servicos.documentosCTe = [w] {
      // The hook is read at each call, not when the steps are built; with none installed the call
      // does nothing.
      if (const auto& documentos = operacoesPaginaCTe().documentos) documentos(*w);
    };
  }
  // The company logo of the vouchers is read once per window.
  auto logo = std::make_shared<edocs::LogoJanela>();
  servicos.visualizarVouchers = [gerente, &sessao,
                                 logo](const QList<cobranca::VoucherDevolucao>& v) {
    // The first voucher's company decides the logo for the whole report, so the list must not be
    // empty.
    visualiza(gerente, montarVouchers(v, logo->logo(sessao, v.first().codigo_empresa)));
  };
  servicos.visualizarCanhotos = [gerente](const QList<cobranca::CanhotoPendente>& c) {
    visualiza(gerente, montarRelacaoCanhotos(c));
  };
  // The batch PDF of the registration service goes to the module's private folder.
  servicos.opcoesPlugBoleto.pastaPdf = PastaTemporaria();
  edocs::PassosRecebiveis p;
  // servicos is moved from here, so every callback and option has to be set above this line.
  p.receber = std::make_unique<cobranca::RecebiveisEdoc>(sessao, janela, std::move(servicos));
  p.cartao = std::make_unique<cobranca::PassosCartaoSupplierPay>(sessao, janela.janela().log(),
                                                                 edocs::CheckoutCartaoInstalado());
  return p;
}

}  // namespace recebiveis
