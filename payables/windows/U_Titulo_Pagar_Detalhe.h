#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid2.h"
#include "platform/money/Money.h"
#include "payables/rules/EstadoTituloEditor.h"
#include "payables/rules/RateioTitulo.h"
#include "payables/rules/RegrasTitulo.h"
#include "payables/rules/ValoresTitulo.h"

class OcorrenciasTitulo;
class QAbstractButton;
class TF_GerarParcelasContasPagar;
class TF_Titulo_Pagar_Detalhe_Custo;
class QLabel;
class QTabWidget;
namespace modalidade {
class AbaModalidade;
}

namespace data {
class Query;
class Session;
}  // namespace data
namespace widgets {
class DataSource;
class DbControl;
class DbEdit;
class DbGrid;
class DbRadioGroup;
}  // namespace widgets
namespace Ui {
class TF_Titulo_Pagar_Detalhe;
}
namespace titulos {
struct ContextoLinhaCusto;
}

// The editor of one payable title: the current row of the title list's query (its data
// source is handed over at creation; the list and the editor share that one query).
// Every header and document control is bound to it; the editor owns the displays around
// the title (payment history and its summary, quotation, cost lines, occurrences, linked
// invoices) as queries of its own, reopened at each show.
//
// Each show lays the controls out again from the title (EstadoTituloEditor) after
// starting from a clean window, so nothing one title locked is carried to the next;
// showing a title changes nothing in it. Saving is the record-editor protocol on the
// list's query: the list's checks run as the row is posted, and the detachment of the
// title's invoices that the origin choice asked for runs inside the same unit of work,
// so that cancelling the editor keeps the links.
//
// The cost lines (page "Distribuição Financeira", U_Titulo_Pagar_DetalheRateio.cpp) are
// edited by the line editor and split into installments by the installment generator,
// both created with the editor; the occurrences and attachments are kept by
// OcorrenciasTitulo. The payment modality is a window of its own not built here: its
// button is present and follows the state rules, and clicking it does nothing.
class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
  Q_OBJECT
  // The list sets it by name before each opening.
  Q_PROPERTY(bool AtivaOuDesativa MEMBER AtivaOuDesativa)

 public:
  // `dsTitulo`: the list's DS_TituloPagar (its data set is Q_TituloPagar); a list as
  // the parent lends the editor its rights.
  explicit TF_Titulo_Pagar_Detalhe(widgets::DataSource* dsTitulo, QWidget* parent = nullptr);
  ~TF_Titulo_Pagar_Detalhe() override;

  // ---- fields other windows read or set ------------------------------------------------
  bool AtivaOuDesativa = true;  // set by the opener: false opens view-only
  bool altera_distribuicao = false;
  int plano_contas_unificado = 0;
  bool gerou_parcela = false;
  QString sql_baixa;
  int oldOrigem = -1;
  // What the list tells the editor before each show: it is on screen (its `v_origem` is
  // "T"), the title was added from an invoice (its `titulo` is 1) and its
  // ALTERA_TITULO_PAGAR.
  bool ListaExibida = false;
  int titulo = 0;
  int AlteraTituloPagar = 0;

  // ---- data sets --------------------------------------------------------------------
  widgets::DataSource* DS_TituloPagar = nullptr;  // the list's, not owned
  data::Query* Q_Baixa = nullptr;
  widgets::DataSource* DS_Baixa = nullptr;
  data::Query* Q_Resumo = nullptr;
  data::Query* Q_Cotacao = nullptr;
  data::Query* Q_Custo_Titulo_Pagar = nullptr;
  widgets::DataSource* DS_Custo_Titulo_Pagar = nullptr;
  data::Query* Q_Total_Custo = nullptr;
  data::Query* Q_HistoricoOcorrencia = nullptr;
  widgets::DataSource* DS_HistoricoOcorrencia = nullptr;
  data::Query* Q_NotaEntrada = nullptr;
  widgets::DataSource* DS_NotaEntrada = nullptr;
  data::Query* Q_Total = nullptr;
  data::Query* Q_TipoBaixa = nullptr;
  data::Query* Q_TitulosAdiantamento = nullptr;
  data::Query* Q_ConversaoOrigem = nullptr;
  data::Query* Q_ConversaoDestino = nullptr;
  data::Query* Q_HistoricoCancelamentoPagFor = nullptr;
  data::Query* Q_HistoricoCancelamento = nullptr;
  QVariant sequencialConversao_;
  // The occurrence and attachment tabs (their data sets, dialogs and buttons).
  OcorrenciasTitulo* Ocorrencias = nullptr;
  // The payment-modality records of the title, their totals and the tab that shows them.
  data::Query* Q_Titulo_Modalidade = nullptr;
  widgets::DataSource* DS_Titulo_Modalidade = nullptr;
  data::Query* Q_Total_Modalidade = nullptr;
  modalidade::AbaModalidade* AbaModalidade = nullptr;

  // ---- controls other code reaches ----------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  widgets::DbRadioGroup* RG_Origem = nullptr;

  // ---- operations ---------------------------------------------------------------------
  // The light save of a sub-record's way in: the title posted and applied in one unit of
  // work (with the pending invoice detachment), then put back into editing.
  void Gravar(data::Query& ds);
  void Grava() override;
  // The control states of the editable flag, with the rest of the show's rules.
  void AtivaDesativaControle();
  // VALOR_ATUALIZADO from the database and the net value, while editing.
  void Calcula_Valor_Liquido();
  money::Money CalculaValorLiquidoTitulo(QDate hoje) const;
  void MostraFechamentoCambio();
  QString BuscaCifraMoeda(const QVariant& codigo);
  money::Factor ValorIndiceHoje(const QVariant& codigo);
  void MostraPaineisMoeda(bool estrangeira);
  void DefineEmpresaLocal();
  // Raises "Empresa não permitida!" with the focus on `controle` when the company is not
  // among the user's.
  void VerificaEmpresaPermitida(const QVariant& codigo, QWidget* controle);
  // The origin items after a save and on entering edit (the list's handlers call it).
  void ItensOrigem();
  // Whether the origin choice left an invoice detachment for the next save.
  bool desvinculoPendente() const { return desvincularNotas_; }
  // The state of the controls the last show decided.
  const titulos::EstadoEditor& estado() const { return estado_; }
  void mostraSituacaoBaixa();

  // ---- cost distribution ----------------------------------------------------------------
  TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;  // owned
  // Refuses (information, silent stop) the action 0 add, 1 change, 2 delete.
  bool VerificaPermissaoDistribuicao(int acao);
  // Refuses (error, silent stop) a title whose stored lines do not add up to its value.
  void Verifica_Rateio();
  // Rebuilds the lines from the title's invoice when that is due.
  void GeraCustoTituloPagar();
  // The line editor's save: the line and, when due, the regeneration in one unit of work.
  void gravaLinhaCusto();
  void reabreTotalCusto();
  titulos::TotaisRateio totaisCusto() const;
  void b_adicionaClick();
  void b_modificaClick();
  void b_excluiClick();
  void SpeedButton4Click();
  void Edit2Exit();
  void SpeedButton5Click();

  // ---- handlers -----------------------------------------------------------------------
  void B_NovoClick() override;
  void B_GravaClick() override;
  void PageControl1Change(int index);
  void b_parcelaClick();
  // header fields
  void DBEdit20Exit();
  void DBEdit13Exit();
  void DBEdit15Exit();
  void DBEdit1Exit();
  void DBEdit2Exit();
  void DBEdit18Exit();
  void DBDateEdit2Exit();
  void DBDateEdit3Exit();
  void DBEdit10Exit();
  void edtFavorecidoExit();
  void btnFavorecidoClick();
  // amounts
  void DBEdit7Exit();
  void dbMultaPercExit();
  void dbMoraPercExit();
  void DBEdit8Exit();
  void DBEdit9Exit();
  void DBEdit12Exit();
  void DBEdit16Exit();
  void TirvelDBCalcEdit4Exit();
  void DBComboBox1Exit();
  void dbEdtTaxaBoletoExit();
  void DBEdit4Exit();
  // origin
  void RG_OrigemEnter();
  void RG_OrigemChange();
  void RG_OrigemClick(int indice);
  void RG_OrigemExit();

 protected:
  void FormShow() override;
  bool FormClose() override;

 private:
  data::Query& titulo_() const;
  data::Session& db() const;
  bool editando() const;
  bool inserindo() const;
  bool academico() const { return academico_; }
  QWidget* controle(const QString& nome) const;
  widgets::DbEdit* edit(const char* nome) const;
  void criaConsultas();
  void criaConsultasRateio();
  void ligaRateio();
  void reabreRateio();
  bool valorAlterado() const;
  titulos::ContextoLinhaCusto contextoLinhaCusto();
  void Q_Custo_Titulo_PagarAfterInsert();
  void Q_Custo_Titulo_PagarBeforePost();
  void Q_Custo_Titulo_PagarBeforeDelete();
  void ligaCampos();
  void ligaBuscas();
  void ligaSaidas();
  void montaOrigem();
  // The window as the next show starts it: every managed control enabled, writable,
  // visible, and its field colour.
  void limpaEstado();
  void aplicaEstado(const titulos::EstadoEditor& e);
  void pintaCampos();
  titulos::EntradaEstadoEditor entradaEstado();
  void reabreDisplays();
  void reabreBaixa();
  void reabreResumo();
  void alinhaResumo();
  void reabreCotacao();
  void reabreNotas();
  void criaConsultasHistorico();
  void reabreHistoricos();
  void mostraCotacaoDia(bool recalcula);
  void aplicaMascaraFavorecido(const QString& tipoPessoa);
  // Refuses (message, focus, silent stop) a change of a field the title's approval or
  // the list's change lock keeps.
  void verificaBloqueios();
  // Runs inside the save's unit of work, after the title was applied.
  void aplicaDesvinculo();
  void salva(const std::function<void()>& depois);
  // The close's checks of a title being changed (false keeps the window open), and
  // what every close leaves behind.
  bool verificaFechamento();
  void aoFechar();
  [[noreturn]] void mostraRecusa(const titulos::Recusa& r);
  titulos::ValoresTitulo valores() const;
  void gravaValores(const titulos::ValoresTitulo& v);

  std::unique_ptr<Ui::TF_Titulo_Pagar_Detalhe> ui;
  titulos::EstadoEditor estado_;
  bool academico_ = false;
  bool replicacao_ = false;
  bool aprovacaoPagamento_ = false;
  bool metodoC_ = false;
  QVariant moedaNacional_, moedaEstrangeira1_;
  bool desvincularNotas_ = false;
  bool mostrando_ = false;
  bool gerandoCusto_ = false;  // the title's save inside the regeneration runs the value exit
};

// The one title editor: the editor of the title list made last, released with that list.
// The list does not build it when it is made (a list that is only looked at never needs
// it): whoever reaches the editor through here first has it built then, on the list's
// record, so that it is there for every caller as if the list had built it at once.
// Building it runs the event loop (its sub-windows' creation does): what runs meanwhile
// finds no editor, never a half-built one.
class EditorDaLista {
 public:
  // The editor, built now when the list made last has not built it yet.
  TF_Titulo_Pagar_Detalhe* data() const;
  operator TF_Titulo_Pagar_Detalhe*() const { return data(); }
  TF_Titulo_Pagar_Detalhe* operator->() const { return data(); }
  // The editor when it is built, without building it.
  TF_Titulo_Pagar_Detalhe* existente() const { return construindo_ ? nullptr : editor_.data(); }
  // An editor made: this one from now on.
  EditorDaLista& operator=(TF_Titulo_Pagar_Detalhe* e);
  // A list made: its editor, built by `cria` when first reached, is the one from now on.
  void aguarda(const QObject* lista, std::function<void()> cria);
  // A list released: its editor, if not built yet, is never built.
  void esquece(const QObject* lista);

 private:
  mutable QPointer<TF_Titulo_Pagar_Detalhe> editor_;
  mutable QPointer<const QObject> lista_;
  mutable std::function<void()> cria_;
  mutable bool construindo_ = false;
};
extern EditorDaLista F_Titulo_Pagar_Detalhe;
