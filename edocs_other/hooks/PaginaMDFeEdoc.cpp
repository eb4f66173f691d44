#include "edocs_other/hooks/PaginaMDFeEdoc.h"
#include "platform/widgets/Dialogs.h"

#include <QPushButton>

#include "edocs/hooks/PaginaMDFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/windows/LogProgressoEdoc.h"
#include "edocs/windows/PainelModoEmissao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocCancelamento.h"
#include "edocs/windows/U_eDocObservacao.h"
#include "edocs_other/mdfe/EventosMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "frame/Arquivos.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace mdfe {

edocs::JanelaEdoc& JanelaMDFeEdoc::edoc() { return j_; }

QList<double> JanelaMDFeEdoc::idsMarcados() {
  QList<double> ids;
  data::Query* q = j_.Q_MDFe;
  if (!q || !q->active()) return ids;
  const data::Bookmark marca = q->bookmark();
  for (q->first(); !q->eof(); q->next())
    if (q->fieldByName(QStringLiteral("SEL")).asInteger() == 1)
      ids << q->fieldByName(QStringLiteral("ID_MDFE")).asFloat();
  q->gotoBookmark(marca);
  return ids;
}

void JanelaMDFeEdoc::marcarSelecionadosMDFe(const QList<MDFeSelecionado>& processados) {
  try {
    data::Query* q = j_.Q_MDFe;
    q->close();
    q->open();
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(0);
      q->post();
    }
    for (const MDFeSelecionado& m : processados) {
      if (!q->locate(QStringLiteral("ID_MDFE"), m.id_mdfe)) continue;
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
      q->post();
    }
    q->first();
  } catch (const std::exception& e) {
    j_.RichProgresso->exibirLog(QString::fromUtf8(e.what()), edocs::CorLog::Preto);
  }
}

int JanelaMDFeEdoc::indiceModoMDFe() { return j_.PainelModo->indiceModo(); }
void JanelaMDFeEdoc::setIndiceModoMDFe(int indice) { j_.PainelModo->setIndiceModo(indice); }
QString JanelaMDFeEdoc::motivoContingenciaSelecionado() {
  return j_.PainelModo->motivoContingenciaSelecionado();
}
void JanelaMDFeEdoc::mostrarMotivoContingencia(bool v) {
  j_.PainelModo->mostrarMotivoContingencia(v);
}
bool JanelaMDFeEdoc::statusHabilitado() { return j_.PainelModo->statusHabilitado(); }
void JanelaMDFeEdoc::setStatusHabilitado(bool h) { j_.PainelModo->setStatusHabilitado(h); }
void JanelaMDFeEdoc::iniciarEsperaStatus() { j_.PainelModo->iniciarEsperaStatus(); }
void JanelaMDFeEdoc::mostrarStatus(const QString& ambiente, const QString& sefaz) {
  j_.PainelModo->mostrarStatus(ambiente, QString(), sefaz);
}
bool JanelaMDFeEdoc::verificaCertificadoVencido(const QString& resposta) {
  return j_.PainelModo->verificaCertificadoVencido(resposta);
}

bool JanelaMDFeEdoc::dialogoCancelamento(QString& justificativa) {
  DialogoCancelamentoJanela dialogo(&j_, false, j_.manager().conexao().delimitador());
  edocs::DadosCancelamento dados;
  dialogo.executar({}, QStringLiteral("0"), dados);
  justificativa = dados.justificativa;
  return dados.cancelamento_nota;
}

QString instrucaoPesquisaCondutor() {
  return QStringLiteral(
      "SELECT f.codigo_funcionario \"Código\",        e.cnpj_cpf \"CPF\",        f.nome \"Nome\"   "
      "FROM zorva_rh.funcionario f,        zorva_ven.entidade e   WHERE f.id_entidade = "
      "e.id_entidade   and   f.codigo_funcao in  (select c.codigo_funcao_motorista from "
      "zorva.config_zorva c)  ORDER BY f.codigo_funcionario  ");
}

QString JanelaMDFeEdoc::escolherCondutor() {
  if (!F_PesquisaGlobal5) return {};
  const QVariant v = F_PesquisaGlobal5->Open(instrucaoPesquisaCondutor(), 1, 2, 3, pgWordSearch);
  return v.isNull() ? QString() : v.toString();
}

QString JanelaMDFeEdoc::escolherPasta() {
  return widgets::Dialogs::chooseFolder(QStringLiteral("Selecione a pasta"));
}

QString JanelaMDFeEdoc::pastaTemporaria() { return PastaTemporaria(); }

void JanelaMDFeEdoc::abrirPdfs(const QStringList& arquivos, const QString& nome) {
  QString saida;
  JuntaArquivosPDF(arquivos, nome, saida);
  QString motivo;
  if (!AbreArquivo(saida, &motivo))
    j_.RichProgresso->exibirLog(TextoFalhaAbertura(motivo, saida), edocs::CorLog::Vermelho);
}

namespace {

// A run of the page; what escapes it goes to the log in red.
template <typename F>
void naPagina(TF_eDoc& janela, F&& passo) {
  JanelaMDFeEdoc j(janela);
  try {
    passo(j);
  } catch (const std::exception& e) {
    janela.RichProgresso->exibirLog(edocs::mensagemErro(e), edocs::CorLog::Vermelho);
  }
}

void abrir(TF_eDoc& janela) {
  edocs::PainelModoEmissao* painel = janela.PainelModo;
  painel->carregarModos(modosEmissaoMDFe());
  edocs::PainelModoEmissao::OutraPagina outra;
  outra.atualizarStatus = [&janela] {
    naPagina(janela, [](JanelaMDFe& j) { consultarStatusServicoMDFe(j); });
  };
  outra.mudarModo = [&janela](int indice) {
    naPagina(janela, [indice](JanelaMDFe& j) {
      mudarModoEmissaoMDFe(j, formaEmissaoSelecionadaMDFe(indice).descricao);
    });
  };
  painel->setOutraPagina(std::move(outra));
  // The page's own button, connected once per window.
  if (auto* b = janela.findChild<QPushButton*>(QStringLiteral("btnInserirCondutor"));
      b && !b->property("ligadoMDFe").toBool()) {
    b->setProperty("ligadoMDFe", true);
    QObject::connect(b, &QPushButton::clicked, &janela, [&janela] {
      naPagina(janela, [](JanelaMDFe& j) { inserirCondutorMDFe(j); });
    });
  }
  if (auto* b = janela.findChild<QPushButton*>(QStringLiteral("btnObservacaoMDFe"));
      b && !b->property("ligadoMDFe").toBool()) {
    b->setProperty("ligadoMDFe", true);
    QObject::connect(b, &QPushButton::clicked, &janela, [&janela] {
      naPagina(janela, [&janela](JanelaMDFe& j) {
        if (!podeAlterarMDFe(j)) return;
        edocs::ObservacaoEdoc linha;
        linha.tipo = QStringLiteral("mdf");
        if (!observacaoMDFe(j, linha.id, linha.texto)) return;
        TF_eDocObservacao dialogo(janela, linha, &janela);
        const double id = linha.id;
        dialogo.selecionarCTe = [id] { return QList<double>{id}; };
        dialogo.exec();
        janela.Q_MDFe->close();
        janela.Q_MDFe->open();
      });
    });
  }
  naPagina(janela, [](JanelaMDFe& j) { consultarStatusServicoMDFe(j); });
}

}  // namespace

void InstalaPaginaMDFe() {
  OperacoesPaginaMDFe o;
  o.abrir = &abrir;
  o.envia = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { gerenciaEnvioMDFe(m); }); };
  o.resolve = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { gerenciaResolveMDFe(m); }); };
  o.cancela = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { cancelarMDFeFacade(m); }); };
  o.encerra = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { encerrarFacade(m); }); };
  o.reenvia = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { reenviarEmailMDFeFacade(m); }); };
  o.exporta = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { exportarXmlMDFeFacade(m); }); };
  o.preview = [](TF_eDoc& j) { naPagina(j, [](JanelaMDFe& m) { previewMDFe(m); }); };
  InstalaOperacoesPaginaMDFe(std::move(o));
}

}  // namespace mdfe
