#pragma once

// What the e-document operations (send, resolve, discard, consultation by key, modes and
// contingency, the EPEC list, the certificate and numbering checks) get from the document
// manager window: the shared database session, the manager's client, the progress log,
// the messages and questions to the user, the selection of the active page, the window's
// emission-mode controls, and the steps of other subsystems that the NF-e road runs after
// a send. TF_eDoc implements JanelaEdoc; tests implement it with a recorder, so every
// operation runs without widgets against the fake manager and the database.
//
// Everything here is called on the user-interface thread; exibirLog lets the window
// repaint between steps.

#include <QList>
#include <QString>
#include <QVariant>

#include "edocs/manager/RetornoManager.h"

namespace data {
class Session;
}

namespace edocs {

class ManagerEdoc;

// One row of the selected-documents query (Q_NFeSelecionada): the NF-e whose ids stand
// under CLAUSULA_IN key 1, ordered by creation date, series, kind and number.
struct NFeSelecionada {
  double id_nota_fiscal = 0;
  QString serie;
  QString especie;
  QVariant numero_documento;  // null before the NF-e is numbered
  QString situacao;           // "D", "P", "A", "C", "G", …
  QString chave_acesso;
  QString situacao_nota;  // description of the situation
  QString modo;           // description of the emission mode
  QVariant id_entidade_dest;
  QString nome_dest;
  QVariant sequencial_nota;
  int tipo_documento = 0;  // 1 exit, 0 entry
  int forma_emissao = 1;
  int codigo_empresa = 0;
  QString linha_digitavel;
  int imprime_documento_pdf = 0;
  QVariant sequencial_pedido;
  int qtd_itens_leitor = 0;  // items of the billed order shipped with the reader
};

// The progress log (RichProgresso): one line per call; black regular, red and green bold.
class LogProgresso {
 public:
  virtual ~LogProgresso() = default;
  virtual void exibirLog(const QString& texto, CorLog cor = CorLog::Preto) = 0;
  virtual void limparLog() = 0;
};

// Message boxes and questions, each with an OK button unless it asks.
class DialogosEdoc {
 public:
  virtual ~DialogosEdoc() = default;
  virtual void aviso(const QString& texto) = 0;       // warning
  virtual void erro(const QString& texto) = 0;        // error
  virtual void informacao(const QString& texto) = 0;  // information
  // Yes/No; true on Yes.
  virtual bool pergunta(const QString& texto, const QString& titulo = QString()) = 0;
};

// The receivables step run after every NF-e send (bank slips of the authorised invoices),
// and the NF-e part of the "Documentos" button (duplicates, slips, return vouchers and the
// pending-receipt list of the selection).
class PassosReceber {
 public:
  virtual ~PassosReceber() = default;
  virtual void gerenciarEnvioBoletos(const QList<NFeSelecionada>& processadas) = 0;
  virtual void imprimirDocumentos() {}
};

// The card-capture and supplier-payment steps of the load page's sends and cancellations.
class PassosCartao {
 public:
  virtual ~PassosCartao() = default;
  virtual void validarPreAutorizacoesSupplierPay() = 0;
  virtual void consultarPagamentosCartao() = 0;
  virtual void enviarFaturamentoSupplierPay() = 0;
  virtual void solicitarBoletosSupplierPay() = 0;
  virtual void capturarTransacoesCartao() = 0;
  virtual void cancelarSupplierPay(double id_nota_fiscal) = 0;
};

// The partner steps (trip monitoring and traceability) over the loads of the selection.
class PassosParceiros {
 public:
  virtual ~PassosParceiros() = default;
  virtual void enviarViagemMonitoramento() = 0;
  virtual void cancelarViagemMonitoramento() = 0;
  virtual void enviarRastreabilidadeSafeTrace() = 0;
  // Run after every send ("Iniciando Integração Trafegus").
  virtual void iniciarIntegracaoMonitoramentoViagem() = 0;
};

// What an operation asks of the window it runs in.
class JanelaEdoc {
 public:
  virtual ~JanelaEdoc() = default;

  virtual data::Session& sessao() = 0;
  // The manager's client, set up for the active page's company (its delimiter in
  // manager().conexao().delimitador()).
  virtual ManagerEdoc& manager() = 0;
  virtual LogProgresso& log() = 0;
  virtual DialogosEdoc& dialogos() = 0;
  virtual PassosReceber& passosReceber() = 0;
  virtual PassosCartao& passosCartao() = 0;
  virtual PassosParceiros& passosParceiros() = 0;

  // Fills CLAUSULA_IN key 1 from the visible page and returns the selected documents
  // read again.
  virtual QList<NFeSelecionada> selecionarNFe() = 0;
  // Reopens the active page's query and ticks the processed rows again (the NF-e page
  // shows its cancellation group for a cancelled NF-e).
  virtual void marcarSelecionadosNFe(const QList<NFeSelecionada>& processadas) = 0;
  // Enables or disables the action buttons around a long operation.
  virtual void habilitaBotoes(bool habilitar, bool reabilitarExtras) = 0;

  // The emission-mode controls: the mode code of the selected combo item (1 Normal,
  // 4 EPEC, 5 FS-DA, 6 SVC-AN, 7 SVC-RS) and its description, the contingency motive
  // (empty when none is chosen).
  virtual int formaEmissaoSelecionadaNFe() = 0;
  virtual QString descricaoFormaEmissaoSelecionadaNFe() = 0;
  virtual QString motivoContingenciaSelecionado() = 0;
  // The NF-e status at the service and its display; throws when the manager fails.
  virtual void consultarStatusServico() = 0;
  // The manager did not answer when the window opened: send, resolve and cancel refuse.
  virtual bool semControle() = 0;
  // The environment the status showed ("Homologação", "Produção"; empty before a status
  // was read): its first letter tells the NF-e text which technical notes are in force.
  virtual QString textoAmbiente() { return {}; }
  // The manager printer the window shows chosen (empty: the manager's own default), which
  // the NF-e text names for its printing.
  virtual QString impressoraEdoc() { return {}; }
  // NAO_ENVIAR_TRANSP_OP_INTERMUN of the company's sales parameters (0 without a row).
  virtual int naoEnviaTransporteIntermunicipal() { return 0; }

  // The document page in front (the undo of an invoicing words its refusals by it).
  virtual PaginaDocumento paginaAtiva() { return PaginaDocumento::NFe; }
  // Which page is shown: the NF-e entry shows only the NF-e page.
  virtual bool abaRomaneioVisivel() = 0;
  virtual bool abaOrdemCompraVisivel() = 0;
  // Sales parameters of the active page's company.
  virtual bool utilizaSistemaMonitoramento() = 0;
  virtual bool utilizaIntegracaoSafeTrace() = 0;
};

}  // namespace edocs
