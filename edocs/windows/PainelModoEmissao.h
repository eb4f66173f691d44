#pragma once

// The emission-mode part of the document manager window: the "Gerenciador e-Doc" group
// (environment, authority and contingency labels, the mode combo, the status button, the
// contingency motive, the certificate's date), the EPEC alert strip, the
// communication-failure panel and the certificate-expiry strip, with the status
// cool-down and EPEC timers. TF_eDoc places the four widgets in its layout and forwards
// its JanelaEdoc calls about modes and status to this object.

#include <QObject>
#include <QString>
#include <QVariant>

#include "edocs/operations/ContextoEdoc.h"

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

 private:
  struct Impl;
  Impl* d;
};

}  // namespace edocs
