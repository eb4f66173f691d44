// The slip run of the bank-slip work window: the state of one run and its steps, apart
// from any widget. A run turns the open receivable titles of the selected outgoing
// invoices (zorva.clausula_in key 9) or of the selected titles (key 10) into bank slips:
// the slip query read, each title's our number and range warning, the title filled, the
// homologation check, the PDF, the stored row, the e-mail notification; then the new
// slips merged and printed or opened.
//
// The run is given the session, where it tells the clerk what happens as it goes on
// (AcompanhamentoBoletos: messages, the range warning, the divergence report, the
// manager's progress log) and where its slips go (DestinoBoletos: drawn into PDFs,
// merged, opened or printed, queued as e-mail). It never shows a dialog itself:
//
//   recebiveis::ExecucaoBoletos run(sessao, acompanhamento, destino);
//   if (const edocs::Verificacao v = run.abreBoletos("A", 0, hoje, avulso)) {
//     mostra(*v);  // nothing to print, a first title without bank or account
//     return;
//   }
//   const recebiveis::ResultadoBoletos r = run.geraBoletos("A", "N", 0, "", false, true, false);
//   if (r.interrompida) ...  // r.recusa, when there is one, is shown and the run stops
//
// A failure of one title (its our number, its bar code, its PDF, its row) ends the run
// with ErroBoleto, whose text names the title; the slips before it stay stored.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "bank_slips/rules/qzCobranca.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/Recusa.h"
#include "platform/data/Session.h"
#include "receivables/rules/ComponenteBoleto.h"
#include "receivables/rules/ConsultasBoleto.h"
#include "receivables/rules/PreencheTitulo.h"

// What the document manager asks of a run: send, send again or show.
enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

namespace recebiveis {

// A title whose slip could not be generated; the slips before it are stored.
class ErroBoleto : public std::runtime_error {
 public:
  explicit ErroBoleto(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// What a run tells the clerk while it goes on: each is shown at once, in the order the
// run says it, and the run goes on after it.
class AcompanhamentoBoletos {
 public:
  virtual ~AcompanhamentoBoletos() = default;
  // A message box: its kind, its text and its caption (empty: the service's own).
  virtual void mensagem(const edocs::Recusa& m) = 0;
  // The our-number range warning window, for the account whose range it is.
  virtual void avisoNossoNumero(const QString& texto, const QVariant& conta) = 0;
  // The report of the homologation divergences the session holds, previewed.
  virtual void relatorioDivergencias(data::Session& s) = 0;
  // The document manager's progress log; null when the manager is not open.
  virtual edocs::LogProgresso* log() = 0;
};

// One e-mail of a slip as the notification builder takes it.
struct NotificacaoBoleto {
  qlonglong titulo = 0;  // the key of the notification
  QString tabela, remetente, destinatario, assunto, mensagem, nome;
  QVariant codigoEmpresa, idProcesso, idEntidade;
  QList<QPair<QString, QString>> tags;  // placeholder and value, in the order added
  QString anexo;                        // the slip's file; "" when none
};

// Where a run's slips go: drawn, merged, opened or printed, queued as e-mail.
class DestinoBoletos {
 public:
  virtual ~DestinoBoletos() = default;
  // A run starts and ends: the slips of one run may share what their drawing makes once.
  virtual void iniciaExecucao() {}
  virtual void terminaExecucao() {}
  // The title's slip drawn into a PDF file ("X", PDF only, for the origin): its path;
  // `mensagem` receives the instruction lines as printed on it.
  virtual QString geraPdf(cobranca::TqzTitulo& titulo, const QString& origem,
                          QStringList& mensagem) = 0;
  // The slip just drawn, at `caminho`, is one the print at the end takes.
  virtual void juntaNaImpressao(const QString& caminho) { (void)caminho; }
  // The files, in order, merged into one working file: its path. Throws when they
  // cannot be merged.
  virtual QString junta(const QStringList& boletos) = 0;
  // The file opened with the desktop's viewer, or printed; false when it was not, with
  // the text to tell the clerk in `motivo` (empty: nothing to tell).
  virtual bool entrega(const QString& arquivo, bool abrir, QString& motivo) = 0;
  // The direct printing: the slip of the title object printed, or shown.
  virtual void imprimeTitulo(cobranca::TqzTitulo& titulo, bool visualizar) = 0;
  // The e-mail written as notification rows; false when it was not.
  virtual bool notifica(const NotificacaoBoleto& n) = 0;
  // The folder of the user's own where a stored slip is written to be read again.
  virtual QString pastaTemporaria() = 0;
};

// How a run ended. `interrompida`: it stopped before its end (a refusal of a title, the
// outside component took a slip); `recusa`, when there is one, is for the clerk.
struct ResultadoBoletos {
  bool resultado = true;
  bool interrompida = false;
  std::optional<edocs::Recusa> recusa;
};

// The origin and operation a manager's operation runs with: "A" (the invoices of key 9)
// or, showing from the NFS-e page, "M" (the titles of key 10); "N" sends, "I" shows.
struct GeracaoOperacao {
  QString origem, operacao;
};
GeracaoOperacao GeracaoDaOperacao(TOperacaoBoleto operacao, bool paginaNFSe);

class ExecucaoBoletos {
 public:
  ExecucaoBoletos(data::Session& sessao, AcompanhamentoBoletos& acompanhamento,
                  DestinoBoletos& destino);
  ~ExecucaoBoletos();
  ExecucaoBoletos(const ExecucaoBoletos&) = delete;
  ExecucaoBoletos& operator=(const ExecucaoBoletos&) = delete;

  // ---- what the caller sets (the work window's fields)
  double Empresa = 0;
  int EnviaBoletoApenasSeNaoExistir = 0;
  int Imprimir = 1;                 // 1 prints, 0 shows
  int Faturamento = 0;              // not 0: nothing printed at the end
  double ID_SERASA_PEFIN_ITEM = 0;  // not 0: the slip stored on that credit-bureau item
  // The outside slip component; the unavailable one when not set.
  std::shared_ptr<ComponenteCobreBemX> componente;

  // ---- read when the run is made
  QString Metodo_Faturamento, Calculo_Mora, Calculo_Multa;
  QString sql_boleto_laser, sql_boleto_avulso;

  // ---- the title being handled
  double Seq_Titulo = 0, Codigo_Banco = 0;
  QVariant Banco_Correspondente, conta_correspondente;
  QVariant banco_NN, sequencial_conta;
  QString NumeroBoletoTitulo;
  bool ObservacaoValorAbatimento = false, ObservacaoDiasProtesto = false;
  QString V_PostoAgencia, V_DadosAgenciaBoleto, V_ObservacaoBoleto;
  bool VDivergenciaHomologacao = false;
  // The missing-address lines were written once in the life of the run's window.
  bool AvisoNotificacaoExibido = false;

  // ---- the run
  // The statement of the run's slip query; `avulso`: the separate-slip statement (the
  // manager shows its NF-e or NFS-e page).
  QString sqlDaExecucao(const QString& origem, bool avulso) const;
  // Opens the slip query of a run and checks its first row: the refusal when there is
  // no slip to print, or the first title (without a supplier code) has no bank or no
  // account.
  edocs::Verificacao abreBoletos(const QString& Origem, int OpcaoValor, const QDate& DataBase,
                                 bool avulso);
  // The run over the rows abreBoletos opened (GerarBoleto of the work window).
  ResultadoBoletos geraBoletos(const QString& Origem, const QString& Operacao, int OpcaoValor,
                               const QString& Justificativa, bool regerar, bool Enviar,
                               bool SomenteLinhaDigitavel);
  // The direct printing's slip query (the invoices of key 9, by invoice), checked as
  // abreBoletos does, but for every first title; `nfe`: the manager shows its NF-e page.
  edocs::Verificacao abreImpressaoDireta(bool nfe);
  // Each slip printed (shown when Imprimir is 0) straight from the title object, each
  // with a new our number, nothing stored, e-mailed or merged.
  ResultadoBoletos imprimeDireto();

  // The newest stored slip of the title written to a file of the user's own; its path,
  // "" when the title has none. A failure to write it is told and gives "".
  QString carregarBoleto(double SequencialTitulo);
  bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
  bool ImprimeBoletosGerados(const QStringList& Boletos);
  // The slip's e-mail queued, the file at `Caminho` attached (the newest stored slip when
  // empty); false when the notification failed, or the first time an address is missing.
  bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho, bool Enviar);
  bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
  }
  // The our-number range warning for the bank and account; true when the next number
  // lies beyond the range. Tells the warning; never fails.
  bool VerificaFaixaNossoNumero(const QVariant& banco, const QVariant& conta);
  // The homologation check of the current row; the divergences go to the session's rows.
  void ValidaHomologacaoBoleto();

  // The title object filled for each slip (qzBoleto).
  const cobranca::TqzTitulo& tituloBoleto() const { return *qzBoleto; }
  // The path of the merged file of the last run's print ("" when none).
  QString ultimoArquivoJunto() const { return ultimoJunto_; }
  // The rows of the last run's slip query.
  const data::Result* linhasExecucao() const { return linhas_.get(); }

 private:
  data::Session& s_;
  AcompanhamentoBoletos& acompanhamento_;
  DestinoBoletos& destino_;
  std::unique_ptr<data::Result> linhas_;
  int linhaAtual_ = -1;
  LinhaBoleto linha_;
  ParametrosBoleto parametros_;
  std::optional<DadosCedente> cedente_;
  std::unique_ptr<cobranca::TqzTitulo> qzBoleto;
  QString ultimoJunto_;
  // What a run reads once rather than once a title (the run changes none of it): the
  // titles' origins, and the agency data and observation of each account.
  QHash<qlonglong, OrigemTitulo> origens_;
  QHash<QString, AgenciaBoleto> agencias_;
  QHash<QString, ObservacaoBanco> observacoes_;
  // The session's divergence rows are known to be empty: cleared by this run and none
  // recorded since.
  bool semDivergencias_ = false;
  // The homologation row read with a title's our number (title, row), for its check.
  std::optional<std::pair<qlonglong, Homologacao>> homologacaoLida_;
  // Statements of a run sent without waiting: the homologation key of the current slip
  // (its answer taken before the slip is stored) and the next title's our number, sent
  // as the current slip is drawn (title, statement).
  data::Pending chaveEnviada_;
  std::optional<std::pair<qlonglong, data::Pending>> numeroEnviado_;
  std::optional<std::pair<int, LinhaBoleto>> proximaLinha_;  // (row, its values)

  void validaHomologacao(bool esperaChave);
  // The account whose homologation row the current row's slip is checked against.
  QVariant contaHomologacao() const;
  void esqueceExecucao();
  // The warning of a range row already read (VerificaFaixaNossoNumero without the read).
  bool avisaFaixa(const std::optional<DadosFaixa>& faixa, const QVariant& conta);
  void erro(const QString& t);
  // Opens or prints the file; a refusal is told as an error, with where the file is.
  bool entregaArquivo(const QString& arquivo, bool abrir);
  void abreConsulta(const QString& sql, int opcaoValor, const QDate& dataBase);
  edocs::Verificacao confereContaPrimeiraLinha() const;
  TextosGuardados preencheTitulo(int opcaoValor, bool impressaoDireta = false);
  void imprimeBoletoCobreBemX();
  void tomaNossoNumero(qlonglong titulo);
  void enviaProximoNossoNumero(bool regerar, bool somenteLinhaDigitavel);
  QString descricaoTitulo() const;
};

}  // namespace recebiveis
