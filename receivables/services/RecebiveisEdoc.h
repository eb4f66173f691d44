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

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

#include "receivables/services/U_PlugBoleto.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/JanelaRecebiveis.h"
#include "edocs/rules/ReenvioBoletos.h"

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

// One customer-return voucher of an NF-e: a return invoice, linked to the NF-e's order by
// its return report, whose customer took the return as a credit not yet spent. The
// voucher's number is the return invoice's key.
struct VoucherDevolucao {
  qlonglong voucher = 0;
  QString nota_entrada, serie_entrada, nota_saida, serie_saida, cliente, data_devolucao;
  double valor_total = 0;
  int codigo_empresa = 0;
};
// The return vouchers of the NF-e, by voucher.
QList<VoucherDevolucao> lerVouchers(data::Session& s, double idNotaFiscal);

// One outgoing invoice whose signed delivery stub has not come back: of a customer of the
// loads under CLAUSULA_IN key 14, older than its company's tolerance in days, when the
// company prints the list (zorva_ven.parametros).
struct CanhotoPendente {
  QString cliente, nota_saida, serie, data_emissao;
  double valor_total = 0;
  int dias = 0;
  int codigo_empresa = 0;
};
// By customer, issue date and invoice.
QList<CanhotoPendente> lerCanhotosPendentes(data::Session& s);

struct ServicosRecebiveis {
  // The manager window's print panel (pre-printed invoices): its buttons switched off or
  // on around the "Documentos" run; whether a CT-e or the MDF-e page is shown; the
  // document-model window of the ticked CT-e (CLAUSULA_IN key 16). Empty: the manager's
  // action buttons are switched instead; no CT-e page; nothing shown.
  std::function<void(bool habilitar, bool habilitarNoErro)> habilitaControlesImpressao;
  std::function<bool()> abaCTeOuMDFeAtiva;
  std::function<void()> documentosCTe;
  // The slip print window. Empty: the local generation reports that it is not available.
  std::function<std::unique_ptr<JanelaImpressaoBoleto>()> janelaBoletos;
  // VerificaHomologacaoBoleto: whether the pair of account and species is homologated for
  // slips (it warns the user itself when not). Empty: every pair passes.
  std::function<bool(const QString& conta, double sequencialContaCorrente,
                     double idEspecieCobranca)>
      verificaHomologacao;
  // The previews of the return vouchers ("VOUCHER") and of the pending-receipt list
  // ("Relação de Canhotos"); called only with rows. Empty: not shown.
  std::function<void(const QList<VoucherDevolucao>&)> visualizarVouchers;
  std::function<void(const QList<CanhotoPendente>&)> visualizarCanhotos;
  // The registration service's client. Empty: from the workstation's settings.
  std::function<std::unique_ptr<ClientePlugBoleto>()> clientePlugBoleto;
  // The waits and the PDF folder of the registration road.
  OpcoesPlugBoleto opcoesPlugBoleto;
};

class RecebiveisEdoc : public edocs::PassosReceber, public edocs::ReenvioEmailBoletos {
 public:
  RecebiveisEdoc(data::Session& s, edocs::JanelaRecebiveis& janela, ServicosRecebiveis servicos);
  ~RecebiveisEdoc() override;

  void gerenciarEnvioBoletos(const QList<edocs::NFeSelecionada>& processadas) override;
  // The e-mail resend: the local generation of the selection's authorised NF-e again.
  void reenviarEmailBoletos(const QList<edocs::NFeSelecionada>& selecao) override;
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
  // Opens them for the page (see Visi) with their value by OPCAO_VALOR (0 face value,
  // 1 open on DATA_BASE, other updated to DATA_BASE, which is then the due date). The
  // manager's roads use the face value.
  void abrirParametrosPlugBoleto(int OPCAO_VALOR, const QDate& DATA_BASE);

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
