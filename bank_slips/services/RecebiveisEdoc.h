#pragma once

// The document manager's receivables steps: after every NF-e send, the slips of the
// invoices' receivable titles by the remittance type of their account ("SM" or none:
// generated here by the slip print window; "PM", "PA": registered at the registration
// service, whose PDFs are stored with the titles and printed; anything else: nothing);
// and the NF-e part of the "Documentos" button (duplicates, slip preview, return vouchers
// and the pending-receipt list of the selection).
//
// The id lists go to the statements through the session's CLAUSULA_IN (7 the NF-e, 8 the
// invoices whose titles are duplicates, 9 those whose titles are slips, 10 the titles of
// the NF-e page's NF-e, 12 the titles just registered, 13 the romaneio page's romaneios);
// every key is cleared before it is filled and at the end of the step that filled it.

#include <QString>
#include <functional>
#include <memory>

#include "bank_slips/services/U_PlugBoleto.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/JanelaRecebiveis.h"

namespace data {
class Query;
class Session;
}  // namespace data

namespace cobranca {

enum class TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

// The slip print window, created for one step: its company, whether it generates a slip
// only for titles that have none, the generation of the slips of the invoices under key 9
// and the preview of the duplicates of the invoices under key 8.
class JanelaImpressaoBoleto {
 public:
  virtual ~JanelaImpressaoBoleto() = default;
  virtual void setEmpresa(int empresa) = 0;
  virtual void setEnviaBoletoApenasSeNaoExistir(int valor) = 0;
  virtual bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar,
                                      bool SomenteLinhaDigitavel) = 0;
  virtual void visualizarDuplicatas() = 0;
};

struct ServicosRecebiveis {
  // The slip print window. Empty: the local generation reports that it is not available.
  std::function<std::unique_ptr<JanelaImpressaoBoleto>()> janelaBoletos;
  // VerificaHomologacaoBoleto: whether the pair of account and species is homologated for
  // slips (it warns the user itself when not). Empty: every pair passes.
  std::function<bool(const QString& conta, double sequencialContaCorrente, double idEspecieCobranca)>
      verificaHomologacao;
  // The previews of the return vouchers of an NF-e and of the pending-receipt list.
  std::function<void(double idNotaFiscal)> visualizarVouchers;
  std::function<void()> visualizarCanhotos;
  // The registration service's client. Empty: from the workstation's settings.
  std::function<std::unique_ptr<ClientePlugBoleto>()> clientePlugBoleto;
  // The waits and the PDF folder of the registration road.
  OpcoesPlugBoleto opcoesPlugBoleto;
};

class RecebiveisEdoc : public edocs::PassosReceber {
 public:
  RecebiveisEdoc(data::Session& s, edocs::JanelaRecebiveis& janela, ServicosRecebiveis servicos);
  ~RecebiveisEdoc() override;

  void gerenciarEnvioBoletos(const QList<edocs::NFeSelecionada>& processadas) override;
  void imprimirDocumentos() override;

  void gerarBoletosNotasAutorizadas(const QList<edocs::NFeSelecionada>& notas,
                                    TOperacaoBoleto Operacao);
  void enviarBoletosPlugBoleto();
  // "SM" when the first title's account has no remittance type, or there is no title.
  QString tipoRemessaContaPadrao();
  bool verificarHomologacaoContas();
  // True when no open title is related to the invoices under key 9.
  bool titulosReceberBaixados();
  // Our number of one title, in a transaction of its own; false (with the reason in the
  // log) when the database refused it.
  bool gerarNossoNumeroTitulo(double titulo);

  // The registration titles (Q_ParametrosPlugBoleto) as last opened.
  data::Query& parametrosPlugBoleto() { return *Q_ParametrosPlugBoleto; }

 private:
  void abrirParametrosPlugBoleto();
  void limpa(int chave);
  void insere(int chave, const QList<double>& valores);
  struct Documentos {
    bool boletos = false, duplicatas = false;
    int empresa = 0;
  };
  Documentos documentosFinanceiros(bool duplicatasAparte);

  data::Session& s_;
  edocs::JanelaRecebiveis& janela_;
  ServicosRecebiveis servicos_;
  std::unique_ptr<data::Query> Q_ParametrosPlugBoleto;
  std::unique_ptr<data::Query> Q_SolicitaPlugBoleto;
};

}  // namespace cobranca
