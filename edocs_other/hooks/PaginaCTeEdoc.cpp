#include "edocs_other/hooks/PaginaCTeEdoc.h"

#include "edocs/hooks/PaginaCTe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs_other/rules/CancelamentoCTe.h"
#include "edocs_other/rules/OperacoesCTe.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/widgets/Dialogs.h"

namespace cte {

edocs::JanelaEdoc& JanelaCTeEdoc::edoc() { return j_; }

QList<double> JanelaCTeEdoc::idsMarcados() {
  QList<double> ids;
  data::Query* q = j_.queryAtiva();
  if (!q || !q->active()) return ids;
  const data::Bookmark marca = q->bookmark();
  for (q->first(); !q->eof(); q->next())
    if (q->fieldByName(QStringLiteral("SEL")).asInteger() == 1)
      ids << q->fieldByName(QStringLiteral("ID_CTE")).asFloat();
  q->gotoBookmark(marca);
  return ids;
}

void JanelaCTeEdoc::marcarSelecionadosCTe(const QList<CTeSelecionado>& processados) {
  try {
    data::Query* q = j_.queryAtiva();
    if (!q) return;
    q->close();
    q->open();
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(0);
      q->post();
    }
    for (const CTeSelecionado& c : processados) {
      if (!q->locate(QStringLiteral("ID_CTE"), c.id_cte)) continue;
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
      q->post();
    }
    q->first();
  } catch (const std::exception& e) {
    j_.RichProgresso->exibirLog(QString::fromUtf8(e.what()), edocs::CorLog::Preto);
  }
}

int JanelaCTeEdoc::indiceModoCTe() { return j_.PainelModo->indiceModo(); }
void JanelaCTeEdoc::setIndiceModoCTe(int indice) { j_.PainelModo->setIndiceModo(indice); }
QString JanelaCTeEdoc::motivoContingenciaSelecionado() {
  return j_.PainelModo->motivoContingenciaSelecionado();
}
void JanelaCTeEdoc::mostrarMotivoContingencia(bool visivel) {
  j_.PainelModo->mostrarMotivoContingencia(visivel);
}
bool JanelaCTeEdoc::statusHabilitado() { return j_.PainelModo->statusHabilitado(); }
void JanelaCTeEdoc::setStatusHabilitado(bool h) { j_.PainelModo->setStatusHabilitado(h); }
void JanelaCTeEdoc::iniciarEsperaStatus() { j_.PainelModo->iniciarEsperaStatus(); }
void JanelaCTeEdoc::mostrarStatus(const StatusCTe& s) {
  j_.PainelModo->mostrarStatus(s.ambiente, s.scan, s.sefaz);
}
void JanelaCTeEdoc::mostrarAmbiente(const QString& a) { j_.PainelModo->mostrarAmbiente(a); }
bool JanelaCTeEdoc::verificaCertificadoVencido(const QString& resposta) {
  return j_.PainelModo->verificaCertificadoVencido(resposta);
}
bool JanelaCTeEdoc::viagemDoRomaneio() { return j_.v_sequencial_romaneio_viagem != 0; }

bool JanelaCTeEdoc::dialogoCancelamento(QString& justificativa) {
  DialogoCancelamentoJanela dialogo(&j_, false, j_.manager().conexao().delimitador());
  edocs::DadosCancelamento dados;
  dialogo.executar({}, QStringLiteral("0"), dados);
  justificativa = dados.justificativa;
  return dados.cancelamento_nota;
}

namespace {

// A run of the page; what escapes it goes to the log in red.
template <typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  JanelaCTeEdoc j(janela);
  try {
    passo(j);
  } catch (const std::exception& e) {
    janela.RichProgresso->exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
  }
}

void abrir(TF_eDoc& janela) {
  edocs::PainelModoEmissao* painel = janela.PainelModo;
  data::Query* q = janela.queryAtiva();
  const int empresa = q ? int(q->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger()) : 0;
  janela.vPermiteContigenciaFSDA = painel->permiteContingenciaFSDA(empresa);
  painel->carregarModos(modosEmissaoCTe());
  edocs::PainelModoEmissao::OutraPagina outra;
  outra.atualizarStatus = [&janela] {
    naPagina(janela, [](JanelaCTe& j) { consultarStatusServicoCTe(j); });
  };
  outra.mudarModo = [&janela](int indice) {
    naPagina(janela, [indice](JanelaCTe& j) {
      mudarModoEmissaoCTe(j, formaEmissaoSelecionadaCTe(indice).descricao);
    });
  };
  painel->setOutraPagina(std::move(outra));
  naPagina(janela, [](JanelaCTe& j) {
    retornaModoCTe(j);
    consultarStatusServicoCTe(j);
  });
}

}  // namespace

void InstalaPaginaCTe() {
  OperacoesPaginaCTe o;
  o.abrir = &abrir;
  o.envia = [](TF_eDoc& j) { naPagina(j, [](JanelaCTe& c) { gerenciaEnvioCTe(c); }); };
  o.resolve = [](TF_eDoc& j) { naPagina(j, [](JanelaCTe& c) { gerenciaResolveCTe(c); }); };
  o.cancela = [](TF_eDoc& j) { naPagina(j, [](JanelaCTe& c) { cancelarCTeFacade(c); }); };
  InstalaOperacoesPaginaCTe(std::move(o));
}

}  // namespace cte
