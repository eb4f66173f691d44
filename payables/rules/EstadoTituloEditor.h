// What the payable-title editor shows and lets the user change, decided from the title
// and its context: the items of the origin group, the question before a title leaves
// the invoice origins, and the state of the window's controls at each show. The editor
// only applies the answer; the rules are plain functions tested as tables.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace titulos {

// ---- origin group --------------------------------------------------------------------

// The origin codes in the group's order: M, T, A, D, P, [C], O, L ("Acadêmico" only with
// the academic switch on), and their captions.
QStringList codigosOrigem(bool academico);
QStringList legendasOrigem(bool academico);
// The item of a code; -1 when the group has none.
int indiceOrigem(const QString& codigo, bool academico);
// The code of an item; empty out of range.
QString codigoOrigem(int indice, bool academico);
// "Conversão" and "Folha Pagamento": 5 and 6 without the academic item, 6 and 7 with it.
int indiceConversao(bool academico);
int indiceFolhaPagamento(bool academico);
constexpr int IndiceAdiantamento = 2;
constexpr int IndiceOutrasDespesas = 3;

// Choosing an item after "Adiantamento" (other expenses, forecast and the ones after
// them) detaches the title from its invoices, after a question; nothing to ask without
// linked invoices.
bool perguntaDesvinculoNotas(int indice, bool temNotas);

// The availability of the items as the editor creates them: all but "Adiantamento".
QVector<bool> itensOrigemIniciais(bool academico);
// The restriction of "Outras Despesas" and "Previsões" titles while the list window is
// on screen: only "Outras Despesas" stays among the items 0 to 6 (with the academic item
// the last one, "Folha Pagamento", keeps its state).
void restringeOrigemAvulso(QVector<bool>& itens, const QString& origem, bool listaExibida);
// After a save and on entering edit: "Conversão" (unless the title is one, whose whole
// group is then disabled), "Folha Pagamento" and "Adiantamento" disabled, then the
// restriction above. Returns whether the group itself stays enabled.
bool itensOrigemAposGravar(QVector<bool>& itens, const QString& origem, bool academico,
                           bool listaExibida);

// ---- control states at each show -------------------------------------------------------

enum class ModoTitulo { Inserindo, Alterando, Consultando };

// What the show reads: the title, the configuration, the user's rights and the opener's
// flags.
struct EntradaEstadoEditor {
  ModoTitulo modo = ModoTitulo::Inserindo;
  QString origem;                   // ORIGEM
  QString situacaoAprovacao;        // SITUACAO_APROVACAO of the row
  bool aprovacaoPagamento = false;  // APROVACAO_PAGAMENTO = 1
  bool academico = false;           // utiliza_academico = 1
  bool replicacao = false;          // utiliza_replicacao_dados = 1
  bool planoContasUnificado = false;
  bool metodoC = false;                     // CALCULO_FATURAMENTO = "METODO_C"
  bool editavel = true;                     // the opener's AtivaOuDesativa
  bool alteraTituloPagar = false;           // the list's ALTERA_TITULO_PAGAR is not 0
  std::optional<bool> alterarDistribuicao;  // the user's ALTERAR_DISTRIBUICAO; nothing: no row
  bool listaExibida = false;                // the list window is on screen
  bool tituloDaNota = false;   // the list's flag `titulo` is 1 (added from the invoice)
  bool temPagamentos = false;  // the payment history has rows
  qint64 contratoCambio = 0;   // exchange contracts of the title
  bool integrado = false;      // DATA_INTEGRACAO set and NUMERO_RECNO_DATAFLEX not 0
  bool recnoGravado = false;   // the stored NUMERO_RECNO_DATAFLEX is set
  std::optional<qint64> diasAteVencimento;  // stored original due date − today
  QString situacaoGravada;                  // the stored SITUACAO_APROVACAO
  bool impostoRetido = false;               // SEQUENCIAL_TRIBUTACAO_ENTRADA set
  bool baixado = false;                     // DATA_BAIXA set: the title is paid
  bool localCobrancaUsuario = false;        // the user's collection place for the company
  bool fechamentoCambio = false;            // the exchange-closing panel shows
  bool dataEmissaoLiberada = false;         // the issue-date window allows typing it
  bool temConversao = false;                // the conversion has destination titles
  bool temTitulosAdiantamento = false;
  bool temCancelamentoPagFor = false;
};

// The answer. Controls are named as in the window; a control absent from a map keeps
// the state the window starts each show with (enabled, writable, visible).
struct EstadoEditor {
  QHash<QString, bool> habilitado;
  QHash<QString, bool> somenteLeitura;  // edits, memos and the origin group
  QHash<QString, bool> visivel;         // controls and tabs
  QVector<bool> itensOrigem;            // per item of the origin group
  // A withheld-tax title: every control of the header and of the tabs is locked first
  // (edits read-only, the rest disabled); the maps then hold only what the later steps
  // set again.
  bool bloqueioGeral = false;
  bool novoVisivel = true;          // the base's "Novo" button and menu item (hidden: no shortcut)
  bool alteraDistribuicao = false;  // the editor's altera_distribuicao
  QString legendaNotaEntrada;       // "Nota Entrada" or "Compensação"
  QString legendaEmissao;           // "Emissão" or "Movimento"

  bool habilitadoEm(const QString& controle) const { return habilitado.value(controle, true); }
  bool somenteLeituraEm(const QString& controle) const {
    return somenteLeitura.value(controle, false);
  }
  bool visivelEm(const QString& controle) const { return visivel.value(controle, true); }
};

// The control states of the show, its steps applied in their order (each may undo an
// earlier one): the rules by state and approval, the integration record, the editable
// flag, the "METODO_C" local-company rules, the currency of a title with payments, the
// company of a new title, the collection place, the origin items, the payroll lock, the
// exchange closing, the advance and the other-expenses restrictions, the lock of a
// changed title while the list is on screen, the withheld-tax lock, the reopened
// forecast, the tabs shown by data, the contract's missing "Novo", the invoice's fixed
// company and supplier, and the issue date.
EstadoEditor estadoEditor(const EntradaEstadoEditor& e);

}  // namespace titulos
