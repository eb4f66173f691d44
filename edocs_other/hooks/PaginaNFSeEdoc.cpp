#include "edocs_other/hooks/PaginaNFSeEdoc.h"

#include "edocs/hooks/PaginaNFSe.h"
#include "edocs/operations/ComprovantesEdoc.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocSetaChaveNFSe.h"
#include "edocs_other/windows/ConferenciaNFSe.h"
#include "frame/Arquivos.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace nfse {

edocs::JanelaEdoc& JanelaNFSeEdoc::edoc() { return j_; }

QList<edocs::NFeSelecionada> JanelaNFSeEdoc::selecionarNFSe() { return j_.selecionarNFSe(); }

QString JanelaNFSeEdoc::cidadeEmpresa() {
  data::Query* q = j_.Q_Parametros;
  return q && q->active() && !q->isEmpty() ? q->fieldByName(QStringLiteral("CIDADE")).asString()
                                           : QString();
}

QString JanelaNFSeEdoc::cnpjEmpresa() { return j_.manager().conexao().cnpj(); }

bool JanelaNFSeEdoc::impressoraPadraoEscolhida() { return j_.impressoraEdoc().isEmpty(); }

void JanelaNFSeEdoc::dialogoChaveNFSe(const QString& numeroRps) {
  TF_eDocSetaChaveNFSe dialogo(&j_);
  dialogo.edNFSe->setText(numeroRps);
  dialogo.exec();
}

bool JanelaNFSeEdoc::statusHabilitado() { return j_.PainelModo->statusHabilitado(); }
void JanelaNFSeEdoc::setStatusHabilitado(bool h) { j_.PainelModo->setStatusHabilitado(h); }

void JanelaNFSeEdoc::mostrarStatusNFSe() {
  edocs::PainelModoEmissao* p = j_.PainelModo;
  p->mostrarStatus(QStringLiteral("Produção"), QStringLiteral("-"), QStringLiteral("-"));
  p->setIndiceModo(0);
  p->habilitarModo(false);
  p->mostrarMotivoContingencia(false);
  p->pararEsperaStatus();
}

namespace {

template <typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  JanelaNFSeEdoc j(janela);
  try {
    passo(j);
  } catch (const std::exception& e) {
    janela.RichProgresso->exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
  }
}

void abrir(TF_eDoc& janela) {
  edocs::PainelModoEmissao* painel = janela.PainelModo;
  painel->carregarModos({QStringLiteral("Normal")});
  edocs::PainelModoEmissao::OutraPagina outra;
  outra.atualizarStatus = [&janela] {
    naPagina(janela, [](JanelaNFSe& j) { consultarStatusServicoNFSe(j); });
  };
  outra.mudarModo = [](int) {};
  painel->setOutraPagina(std::move(outra));
  naPagina(janela, [](JanelaNFSe& j) { consultarStatusServicoNFSe(j); });
}

}  // namespace

void InstalaPaginaNFSe() {
  OperacoesPaginaNFSe o;
  o.abrir = &abrir;
  o.envia = [](TF_eDoc& j) { naPagina(j, [](JanelaNFSe& n) { gerenciaEnvioNFSe(n); }); };
  o.resolve = [](TF_eDoc& j) { naPagina(j, [](JanelaNFSe& n) { gerenciaResolveNFSe(n); }); };
  o.reenviaEmail = [](TF_eDoc& j) {
    naPagina(j, [](JanelaNFSe& n) { gerenciaReenvioemailsNFSe(n); });
  };
  o.atualizaStatus = [](TF_eDoc& j) {
    naPagina(j, [](JanelaNFSe& n) { consultarStatusServicoNFSe(n); });
  };
  o.preview = [](TF_eDoc& j) {
    naPagina(j, [&j](JanelaNFSe& n) {
      previewNFSe(n, edocs::saidaDocumento, &j.logoJanela(), [&j](const QString& arquivo) {
        QString motivo;
        if (!AbreArquivo(arquivo, &motivo))
          j.RichProgresso->exibirLog(TextoFalhaAbertura(motivo, arquivo), edocs::CorLog::Vermelho);
      });
    });
  };
  o.imprime = [](TF_eDoc& j) {
    naPagina(j, [&j](JanelaNFSe& n) {
      imprimeNFSe(n, j.impressoraEdoc(), edocs::saidaDocumento, &j.logoJanela(),
                  [](const QString& arquivo) { edocs::imprimirArquivoPdf(arquivo); });
    });
  };
  InstalaOperacoesPaginaNFSe(std::move(o));
}

}  // namespace nfse
