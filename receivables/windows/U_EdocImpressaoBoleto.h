// The bank-slip work window of the document manager: never shown, it holds the slip run
// (receivables/rules/ExecucaoBoletos) and wires it to the message boxes, the range
// warning window, the divergence report, the slip layouts and the merged print, the
// desktop's viewer and CUPS, and the notification builder. A run turns the open
// receivable titles of the selected outgoing invoices (zorva.clausula_in key 9) or of the
// selected titles (key 10) into bank slips.
//
// The entry for the next steps of the manager:
//
//   TF_eDocImpressaoBoleto w(sessao);
//   w.Empresa = empresa;
//   w.setEnviaBoletoApenasSeNaoExistir(1);
//   recebiveis::PreencheClausulaIn(sessao, 9, notas);
//   w.GerenciarGeracaoBoleto(opEnviar, /*Enviar*/ true, /*SomenteLinhaDigitavel*/ false);
//
// A refusal is shown and ends the run with widgets::SilentAbort; a failure of one title
// (its our number, its bar code, its PDF, its row) ends it with recebiveis::ErroBoleto,
// whose text names the title; the slips before it stay stored.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "bank_slips/layouts/Boleto.h"
#include "bank_slips/rules/qzCobranca.h"
#include "platform/data/Session.h"
#include "platform/reports/PdfWriter.h"
#include "receivables/rules/ComponenteBoleto.h"
#include "receivables/rules/ExecucaoBoletos.h"

namespace edocs {
class LogProgresso;
}

namespace recebiveis {

// Where a run speaks and prints. Empty members: the message boxes, the range warning
// window, the desktop's viewer and CUPS, the report viewer; tests put their own.
struct SaidasBoleto {
  std::function<void(const QString&)> erro, aviso, informacao;
  std::function<void(const QString& mensagem, const QVariant& conta)> avisoNossoNumero;
  std::function<bool(const QString&arquivo)> abre, imprime;
  std::function<void(data::Session&)> relatorioDivergencias;
  // The slip's PDF (the library's rendering when empty): its path, the lines printed.
  std::function<QString(cobranca::TqzTitulo&, const QString& origem, QStringList& mensagem)>
      geraPdf;
  // Where the direct printing shows and prints each slip (the report viewer and the
  // default printer when empty).
  boletos::Apresentacao apresentacao;
  // The duplicates' pages (the report viewer when empty).
  std::function<void(const reports::Document&)> duplicatas;
};

// What the run asks of the document manager; empty members read the open manager.
struct GerenteBoleto {
  std::function<bool()> mostraNFeOuNFSe;      // the manager is showing its NF-e or NFS-e page
  std::function<bool()> mostraNFSe;           // ... its NFS-e page
  std::function<bool()> mostraNFe;            // ... its NF-e page
  std::function<edocs::LogProgresso*()> log;  // its progress log, null when not open
};

}  // namespace recebiveis

class TF_eDocImpressaoBoleto : public QObject {
  Q_OBJECT
 public:
  // On the data module's session when none is given.
  explicit TF_eDocImpressaoBoleto(QObject* parent = nullptr);
  explicit TF_eDocImpressaoBoleto(data::Session& sessao, QObject* parent = nullptr);
  ~TF_eDocImpressaoBoleto() override;

  QString caption() const { return QStringLiteral("Detalhe Nota Faturada"); }

  // ---- fields of the window, handed to the run at each operation
  double Empresa = 0;
  int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
  void setEnviaBoletoApenasSeNaoExistir(int v) { FEnviaBoletoApenasSeNaoExistir = v; }
  int Imprimir = 1;
  int Faturamento = 0;
  double ID_SERASA_PEFIN_ITEM = 0;

  recebiveis::SaidasBoleto saidas;
  recebiveis::GerenteBoleto gerente;
  // The outside slip component; the unavailable one when not set.
  std::shared_ptr<recebiveis::ComponenteCobreBemX> componente;
  // The run and its state (the title being handled, the configuration it read).
  const recebiveis::ExecucaoBoletos& execucao() const { return *execucao_; }
  // The title object the run fills for each slip (qzBoleto).
  const cobranca::TqzTitulo& tituloBoleto() const { return execucao_->tituloBoleto(); }

  // ---- operations
  bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);
  bool GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor,
                   const QDate& DataBase, const QString& Justificativa, bool regerar, bool Enviar,
                   bool SomenteLinhaDigitavel);
  // The newest stored slip of the title written to a file of the user's own; its path,
  // "" when the title has none. A failure to write it is shown and gives "".
  QString carregarBoleto(double SequencialTitulo);
  bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
  bool ImprimeBoletosGerados(const QStringList& Boletos);
  bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
  bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
  QString BuscaEmailsEntidade(const QVariant& entidade);
  // The our-number range warning for the bank and account; true when the next number
  // lies beyond the range. Shows the warning; never fails.
  bool VerificaFaixaNossoNumero(const QVariant& banco, const QVariant& conta);
  // The homologation check of the current row; the divergences go to the session's rows.
  void ValidaHomologacaoBoleto();
  // The hidden "&Impressão" button: the slips of the invoices of key 9 printed (shown
  // when Imprimir is 0) straight from the title object, each with a new our number,
  // nothing stored, e-mailed or merged.
  void B_ImpressaoLaserClick();
  // The duplicates of the invoices of key 8 (Q_Duplicata) previewed in their report;
  // false, after telling the user, when the invoices have none.
  bool VisualizarDuplicatas();

  // The statement of the run's slip query (for the tests and the manager's checks).
  QString sqlDaExecucao(const QString& origem) const;
  // The path of the merged file of the last run's print ("" when none).
  QString ultimoArquivoJunto() const { return execucao_->ultimoArquivoJunto(); }
  // The rows of the last run's slip query.
  const data::Result* linhasExecucao() const { return execucao_->linhasExecucao(); }

 private:
  data::Session& s_;
  int FEnviaBoletoApenasSeNaoExistir = 0;
  // The run's messages and outputs, over `saidas`, `gerente` and the module's services.
  class Ligacao;
  std::unique_ptr<Ligacao> ligacao_;
  std::unique_ptr<recebiveis::ExecucaoBoletos> execucao_;
  // The run with the window's fields set.
  recebiveis::ExecucaoBoletos& execucao();
  // The manager shows its NF-e or NFS-e page: the separate-slip statement.
  bool avulso() const;
  // A refusal shown; an interrupted run ends with SilentAbort.
  bool aplica(const recebiveis::ResultadoBoletos& r);
};
