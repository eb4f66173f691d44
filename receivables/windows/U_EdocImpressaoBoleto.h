// The bank-slip work window of the document manager: never shown, it holds the slip
// query, the title object and the state of one run. A run turns the open receivable
// titles of the selected outgoing invoices (zorva.clausula_in key 9) or of the selected
// titles (key 10) into bank slips: our number, the title filled, the homologation check,
// the PDF, the stored row, the e-mail notification; then the new slips merged and printed
// or opened.
//
// The entry for the next steps of the manager:
//
//   TF_eDocImpressaoBoleto w(sessao);
//   w.Empresa = empresa;
//   w.setEnviaBoletoApenasSeNaoExistir(1);
//   recebiveis::PreencheClausulaIn(sessao, 9, notas);
//   w.GerenciarGeracaoBoleto(opEnviar, /*Enviar*/ true, /*SomenteLinhaDigitavel*/ false);
//
// A validation that told the user ends the run with widgets::SilentAbort; a failure of
// one title (its our number, its bar code, its PDF, its row) ends it with
// recebiveis::ErroBoleto, whose text names the title; the slips before it stay stored.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "bank_slips/layouts/Boleto.h"
#include "bank_slips/rules/qzCobranca.h"
#include "platform/data/Session.h"
#include "platform/reports/PdfWriter.h"
#include "receivables/rules/ConsultasBoleto.h"
#include "receivables/rules/PreencheTitulo.h"
#include "receivables/windows/ComponenteBoleto.h"

namespace edocs {
class LogProgresso;
}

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

enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

class TF_eDocImpressaoBoleto : public QObject {
  Q_OBJECT
 public:
  // On the data module's session when none is given.
  explicit TF_eDocImpressaoBoleto(QObject* parent = nullptr);
  explicit TF_eDocImpressaoBoleto(data::Session& sessao, QObject* parent = nullptr);
  ~TF_eDocImpressaoBoleto() override;

  QString caption() const { return QStringLiteral("Detalhe Nota Faturada"); }

  // ---- fields of the window
  double Empresa = 0;
  int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
  void setEnviaBoletoApenasSeNaoExistir(int v) { FEnviaBoletoApenasSeNaoExistir = v; }
  int Imprimir = 1;
  int Faturamento = 0;
  double ID_SERASA_PEFIN_ITEM = 0;
  QString Metodo_Faturamento, Calculo_Mora, Calculo_Multa;
  QString sql_boleto_laser, sql_boleto_avulso;
  double Seq_Titulo = 0, Codigo_Banco = 0;
  QVariant Banco_Correspondente, conta_correspondente;
  QVariant banco_NN, sequencial_conta;
  QString NumeroBoletoTitulo;
  bool ObservacaoValorAbatimento = false, ObservacaoDiasProtesto = false;
  QString V_PostoAgencia, V_DadosAgenciaBoleto, V_ObservacaoBoleto;
  bool VDivergenciaHomologacao = false;
  bool AvisoNotificacaoExibido = false;

  recebiveis::SaidasBoleto saidas;
  recebiveis::GerenteBoleto gerente;
  // The outside slip component; the unavailable one when not set.
  std::shared_ptr<recebiveis::ComponenteCobreBemX> componente;
  // The title object the window fills for each slip (qzBoleto).
  const cobranca::TqzTitulo& tituloBoleto() const { return *qzBoleto; }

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
  QString ultimoArquivoJunto() const { return ultimoJunto_; }
  // The rows of the last run's slip query.
  const data::Result* linhasExecucao() const { return linhas_.get(); }

 private:
  data::Session& s_;
  int FEnviaBoletoApenasSeNaoExistir = 0;
  std::unique_ptr<data::Result> linhas_;
  int linhaAtual_ = -1;
  recebiveis::LinhaBoleto linha_;
  recebiveis::ParametrosBoleto parametros_;
  std::optional<recebiveis::DadosCedente> cedente_;
  std::unique_ptr<cobranca::TqzTitulo> qzBoleto;
  QString ultimoJunto_;
  // What a run reads once rather than once a title (the run changes none of it): the
  // titles' origins, and the agency data and observation of each account.
  QHash<qlonglong, recebiveis::OrigemTitulo> origens_;
  QHash<QString, recebiveis::AgenciaBoleto> agencias_;
  QHash<QString, recebiveis::ObservacaoBanco> observacoes_;
  // The session's divergence rows are known to be empty: cleared by this window and
  // none recorded since.
  bool semDivergencias_ = false;
  // The merged print of the slips this run draws, written as each slip is drawn (while
  // the server stores it) instead of reading the files back at the end.
  // The fonts and images of the run's slip files, made once for the run; the merged print
  // shares them and takes each slip's pages as the slip's file has them.
  std::unique_ptr<reports::PdfRun> pdfRun_;
  struct JuntaEmCurso;
  std::unique_ptr<JuntaEmCurso> junta_;
  void juntaNaImpressao(const QString& caminho, const reports::Document& paginas);
  // The homologation row read with a title's our number (title, row), for its check.
  std::optional<std::pair<qlonglong, recebiveis::Homologacao>> homologacaoLida_;
  // Statements of a run sent without waiting: the homologation key of the current slip
  // (its answer taken before the slip is stored) and the next title's our number, sent
  // as the current slip is drawn (title, statement).
  data::Pending chaveEnviada_;
  std::optional<std::pair<qlonglong, data::Pending>> numeroEnviado_;
  std::optional<std::pair<int, recebiveis::LinhaBoleto>> proximaLinha_;  // (row, its values)
  void validaHomologacao(bool esperaChave);
  void esqueceExecucao();
  bool juntaPaginas(const QStringList& boletos, QString& junto);
  // The warning of a range row already read (VerificaFaixaNossoNumero without the read).
  bool avisaFaixa(const std::optional<recebiveis::DadosFaixa>& faixa, const QVariant& conta);
  // The account whose homologation row the current row's slip is checked against.
  QVariant contaHomologacao() const;

  void erro(const QString& t);
  void aviso(const QString& t);
  void informacao(const QString& t);
  // Opens or prints the file (the outputs set in `saidas` first); a refusal is told
  // through erro, with where the file is.
  bool entregaArquivo(const QString& arquivo, bool abrir);
  void abreConsulta(const QString& sql, int opcaoValor, const QDate& dataBase);
  void confereContaPrimeiraLinha();
  recebiveis::TextosGuardados preencheTitulo(int opcaoValor, bool impressaoDireta = false);
  void imprimeBoletoCobreBemX();
  void tomaNossoNumero(qlonglong titulo);
  void enviaProximoNossoNumero(bool regerar, bool somenteLinhaDigitavel);
  QString descricaoTitulo() const;
};
