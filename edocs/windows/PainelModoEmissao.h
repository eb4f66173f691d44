#pragma once

// The emission-mode part of the document manager window: the "Gerenciador e-Doc" group
// (environment, authority and contingency labels, the mode combo, the status button, the
// contingency motive, the certificate's date), the EPEC alert strip, the
// communication-failure panel and the certificate-expiry strip, with the status
// cool-down and EPEC timers. TF_eDoc places the four widgets in its layout and forwards
// its JanelaEdoc calls about modes and status to this object.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"

class QComboBox;
class QWidget;

namespace edocs {

// The manager parameters of the active page's company that the panel reads.
struct ParametrosModoEmissao {
  int codigo_empresa = 0;
  QString uf_empresa;                 // decides the SVC mode offered
  QString edoc_motivos_contingencia;  // ";"-separated
  int ativa_controle_epec = 0;
  int controle_epec_intervalo = 0;  // minutes
  QVariant qtd_dias_notificacao;    // null: 50
  QString edoc_grupo, cnpj, cidade;
};

class PainelModoEmissao : public QObject {
  Q_OBJECT
 public:
  PainelModoEmissao(JanelaEdoc& janela, QWidget* pai);
  ~PainelModoEmissao() override;

  QWidget* grupoGerenciador() const;        // GroupBoxEdoc
  QWidget* faixaAlerta() const;             // pnlAlerta
  QWidget* painelFalhaComunicacao() const;  // pnlStatusComunicacaoManager
  QWidget* faixaCertificado() const;        // pnlVerificaCertificado

  void setParametros(const ParametrosModoEmissao& p);

  // Opening: the first contact with the manager (sets semControle and the failure panel).
  void verificarModoManager();
  bool semControle() const;
  void carregarModosEmissaoNFe();
  void carregarMotivosContingencia(const QString& motivos);
  // Reads the company's FS-DA permission and applies it to the mode combo (a plain
  // list when permitted; FS-DA greyed out and refused when not).
  bool permiteContingenciaFSDA(int codigo_empresa);
  void VerificaVencimentoCertificado(const QString& tipo);
  void HabilitarControleContingenciaEPEC(bool habilitar);
  void TrataIndicadoresContingencia();

  int formaEmissaoSelecionadaNFe() const;
  QString descricaoFormaEmissaoSelecionadaNFe() const;
  QString motivoContingenciaSelecionado() const;
  // Throws when the manager fails or its answer cannot be read.
  void consultarStatusServico();
  // The status button's enabling (part of the window's habilitaBotoes).
  void setStatusHabilitado(bool habilitado);

  // The status refresh of the NF-e page: its failure is logged in red.
  void btnAtualizaStatusClick();
  // The end of the status cool-down: the button is enabled again.
  void TimerAtualizaStatusTimer();
  // The EPEC pending-documents check (a failure is logged in red).
  void TimerStandByTimer();
  // The EPEC list (only in the Normal mode).
  void btnContingenciaClick();
  // The user chose the combo item `indice`: the FS-DA guard, the question, the change
  // at the manager and the EPEC timer re-armed.
  void comboModoCloseUp(int indice);
  // Changes the NF-e mode at the manager; a refusal is an error box and a fresh status.
  void mudarModoEmissaoNFe(const QString& descricao);
  // Logs the manager's answer to a mode change (the text after the first delimiter).
  void validarModo(const QString& retorno);
  // Marks an item the combo refuses: " (Desabilitado)" appended to an item already
  // marked, while FS-DA is not permitted.
  void desabilitarItemCombo(QComboBox* combo, int indice, bool ativo);
  // True (with the failure panel showing the text) when the answer says the
  // certificate expired; otherwise the panel is hidden.
  bool verificaCertificadoVencido(const QString& retorno);
  void exibirMensagemFalhaComunicacao(bool visivel, const QString& texto);

  // What the pages of the other documents (the CT-e page) use of the group: their own
  // mode list, the combo's index, the motive group, the labels, the status button and its
  // cool-down; and, while such a page shows, their status refresh and mode change in place
  // of the NF-e ones (empty functions: the NF-e ones).
  void carregarModos(const QStringList& modos);
  int indiceModo() const;
  void setIndiceModo(int indice);
  void mostrarMotivoContingencia(bool visivel);
  void mostrarStatus(const QString& ambiente, const QString& scan, const QString& sefaz);
  void mostrarAmbiente(const QString& ambiente);
  bool statusHabilitado() const;
  void iniciarEsperaStatus();
  void pararEsperaStatus();
  void habilitarModo(bool habilitado);
  struct OutraPagina {
    std::function<void()> atualizarStatus;
    std::function<void(int indice)> mudarModo;
  };
  void setOutraPagina(OutraPagina pagina);

 private:
  // sempre: also during the cool-down and in FS-DA or EPEC (after a refused change).
  void lerStatusServico(bool sempre);
  struct Impl;
  Impl* d;
};

}  // namespace edocs
