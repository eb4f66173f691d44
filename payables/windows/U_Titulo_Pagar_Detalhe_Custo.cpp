/*
 * Runs the window that edits one cost line of a payable title, splitting its value by commitment
 * (empenho), cost object and history code. The row belongs to the parent editor's
 * Q_Custo_Titulo_Pagar, so controls, searches and exit handlers all work on that shared dataset. A
 * search button hands its pick to the matching exit handler, which looks the code up and fills in
 * the description. With the unified chart of accounts, the commitment's ledger account is worked
 * out first, because it decides which cost objects fit. Saving runs the exit handling and then
 * leaves the write to the parent editor.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"

#include <QLabel>
#include <QToolButton>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/routines/Funcoes.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "payables/rules/LinhaCustoTitulo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace {

// A code made up of spaces counts as blank too: "  " trims to "" and gives true, just like a null
// field.
bool vazio(const data::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

// Gives a null QVariant when the search form doesn't exist; the click handlers take null as
// nothing chosen and leave the row alone.
QVariant pesquisa(const QString& sql, int resultado, int coluna, int operador) {
  return F_PesquisaGlobal2 ? F_PesquisaGlobal2->Open(sql, resultado, coluna, operador, pgWordSearch)
                           : QVariant();
}

EditorLinhaCusto::Partes partes() {
  EditorLinhaCusto::Partes p;
  p.observacaoHistorico = true;
  p.objetoTrancado = widgets::FieldState::Locked;
  return p;
}

}  // namespace

// The base class builds the controls from partes() before this body runs. The editor is kept as a
// plain pointer and its data sources are used throughout, so it must outlive this window.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe* editor)
    : EditorLinhaCusto(editor, partes()), editor_(editor) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
  setWindowTitle(QStringLiteral("Distribuição Financeira"));
  resize(620, 360);

  // These members are second names for controls the base already created. No new widgets are made,
  // so a change through either name affects the same control.
  DBEdit1 = campoValor;
  LabelEmpenho = rotuloEmpenho;
  DBEdit3 = campoEmpenho;
  b_empenho = botaoEmpenho;
  DBEditDescricaoEmpenho = descricaoEmpenho;
  DBEdit2 = campoObjeto;
  b_objeto = botaoObjeto;
  DBEditDescricaoObjeto = descricaoObjeto;
  L_Conta_Contabil = contaEmpenho;
  DBMemo1 = campoObservacao;
  Panelhistorico = painelHistorico;
  DBEdit4 = campoHistorico;
  btn_historico = botaoHistorico;
  DBEditDescricaoHistorico = descricaoHistorico;
  L_Distribuido = distribuidoRotulo;
  L_ADistribuir = aDistribuirRotulo;
  const std::pair<QWidget*, const char*> nomes[] = {
      {DBEdit1, "DBEdit1"},
      {LabelEmpenho, "LabelEmpenho"},
      {DBEdit3, "DBEdit3"},
      {b_empenho, "b_empenho"},
      {DBEditDescricaoEmpenho, "DBEditDescricaoEmpenho"},
      {DBEdit2, "DBEdit2"},
      {b_objeto, "b_objeto"},
      {DBEditDescricaoObjeto, "DBEditDescricaoObjeto"},
      {L_Conta_Contabil, "L_Conta_Contabil"},
      {DBMemo1, "DBMemo1"},
      {Panelhistorico, "Panelhistorico"},
      {DBEdit4, "DBEdit4"},
      {btn_historico, "btn_historico"},
      {DBEditDescricaoHistorico, "DBEditDescricaoHistorico"},
      {L_Distribuido, "L_Distribuido"},
      {L_ADistribuir, "L_ADistribuir"},
  };
  for (const auto& [w, nome] : nomes) w->setObjectName(QString::fromLatin1(nome));

  // The controls bind to the parent's data source, so what is typed here lands in the row that the
  // parent later saves.
  widgets::DataSource* ds = editor_->DS_Custo_Titulo_Pagar;
  DBEdit1->bind(ds, QStringLiteral("VALOR"));
  DBEdit3->bind(ds, QStringLiteral("CODIGO_EMPENHO"));
  DBEditDescricaoEmpenho->bind(ds, QStringLiteral("DESCRICAO_EMPENHO"));
  DBEdit2->bind(ds, QStringLiteral("CODIGO_OBJETO_CUSTO"));
  DBEditDescricaoObjeto->bind(ds, QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  DBMemo1->bind(ds, QStringLiteral("OBSERVACAO"));
  DBEdit4->bind(ds, QStringLiteral("CODIGO_HISTORICO"));
  DBEditDescricaoHistorico->bind(ds, QStringLiteral("DESCRICAO_HISTORICO"));

  FirstTabField = DBEdit1;
  ligaBusca(DBEdit3, b_empenho, [this] { b_empenhoClick(); });
  ligaBusca(DBEdit2, b_objeto, [this] { b_objetoClick(); });
  ligaBusca(DBEdit4, btn_historico, [this] { btn_historicoClick(); });
  DBEdit3->onExit = [this] { DBEdit3Exit(); };
  DBEdit2->onExit = [this] { DBEdit2Exit(); };
  DBEdit4->onExit = [this] { DBEdit4Exit(); };
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() = default;

// Fetched from the editor at each call, so no separate copy of the row is held here.
data::Query& TF_Titulo_Pagar_Detalhe_Custo::linha() const { return *editor_->Q_Custo_Titulo_Pagar; }

// The company comes from the title being edited, not from the cost line.
QVariant TF_Titulo_Pagar_Detalhe_Custo::empresa() const {
  return valor(*editor_->DS_TituloPagar->dataSet(), "CODIGO_EMPRESA");
}

// Origin "A" locks the commitment and the cost object: FormShow disables their fields and buttons,
// and verifica_conta_contabil passes the lock on to the account rule.
bool TF_Titulo_Pagar_Detalhe_Custo::origemTravada() const {
  return texto(linha(), "ORIGEM") == QLatin1String("A");
}

void TF_Titulo_Pagar_Detalhe_Custo::mostraTotais() {
  const titulos::TotaisRateio t = editor_->totaisCusto();
  L_Distribuido->setText(t.distribuido.formatted());
  L_ADistribuir->setText(t.aDistribuir.formatted());
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow() {
  FirstTabField = DBEdit1;
  B_Grava->setEnabled(true);
  Grava1->setEnabled(true);
  B_Novo->setEnabled(true);
  // Read again each time the window is shown, ahead of the unificado() tests below. A setting that
  // isn't a number converts to 0.
  plano_contas_unificado =
      ValorConfiguracao(linha().session(), QStringLiteral("plano_contas_unificado")).toInt();
  const bool livre = !origemTravada();
  for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(b_empenho),
                     static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(b_objeto)})
    w->setEnabled(livre);
  widgets::applyFieldState(DBEdit2,
                           livre ? widgets::FieldState::Editable : widgets::FieldState::Disabled);
  data::Query& l = linha();
  // A new line has no account to show yet. An existing one goes through DBEdit2Exit, which
  // refreshes the account label even when the object field is disabled, so the enabling above has
  // to come first.
  if (l.state() == data::DataSetState::Insert)
    L_Conta_Contabil->clear();
  else
    DBEdit2Exit();
  if (l.state() == data::DataSetState::Edit && unificado())
    verifica_conta_contabil(l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
  mostraPlano(unificado());
  L_Conta_Contabil->setVisible(!unificado());
  Panelhistorico->setVisible(titulos::visualizaHistorico(l.session()));
  mostraTotais();
  TF_DetailGrid2::FormShow();
}

bool TF_Titulo_Pagar_Detalhe_Custo::FormClose() {
  // If the base refuses to close, the parent's cost total is not reopened and the window stays as
  // it is.
  if (!TF_DetailGrid2::FormClose()) return false;
  editor_->reabreTotalCusto();
  return true;
}

// Looks up the account for the commitment, keeps it in Q_ContaContabil and applies it to the
// current row. This can clear the row's cost object, so callers should read CODIGO_OBJETO_CUSTO
// after the call, not before.
ContaContabilNota TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(
    const QVariant& codigo_empenho) {
  data::Query& l = linha();
  Q_ContaContabil = LeContaContabil(l.session(), codigo_empenho, empresa());
  aplicaContaObjeto(l, Q_ContaContabil, !origemTravada());
  return Q_ContaContabil;
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick() {
  DBEdit3->setFocus();
  const QVariant v = pesquisa(BuscaEmpenhoDistribuicao(unificado(), empresa()), 2, 1, 0);
  if (v.isNull()) return;
  escolhido(linha(), DBEdit3, QStringLiteral("CODIGO_EMPENHO"), v, [this] { DBEdit3Exit(); });
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick() {
  DBEdit2->setFocus();
  data::Query& l = linha();
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  // Without the unified chart an empty account is passed to the search; with it, the account is
  // recalculated here so the list matches the commitment now in the row.
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant v =
      pesquisa(BuscaObjetoCustoDistribuicao(unificado(), empresa(), empenho, conta), 2, 1, 0);
  if (v.isNull()) return;
  escolhido(l, DBEdit2, QStringLiteral("CODIGO_OBJETO_CUSTO"), v, [this] { DBEdit2Exit(); });
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick() {
  DBEdit4->setFocus();
  const QVariant v = pesquisa(titulos::buscaHistorico(), 1, 2, 2);
  if (v.isNull()) return;
  data::Query& l = linha();
  ed::edit(l);
  l.fieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(v);
  // The code and its internal id are stored together; setting just one would leave the row
  // pointing at two different histories.
  l.fieldByName(QStringLiteral("ID_HISTORICO")).setValue(titulos::idHistorico(v));
  DBEdit4->refresh();
  DBEdit4Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit() {
  // On a locked line the field is disabled, so its commitment is neither checked again nor
  // rewritten.
  if (!DBEdit3->isEnabled()) return;
  data::Query& l = linha();
  const data::Field& campo = l.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
  if (vazio(campo)) return;
  const QVariant empenho = campo.value();
  if (unificado()) verifica_conta_contabil(empenho);
  const std::optional<QString> d =
      EmpenhoDistribuicao(l.session(), unificado(), empresa(), empenho);
  // An empty result means the commitment was not found. The code below dereferences d, so recusa
  // must not return here.
  if (!d) recusa(MsgEmpenhoDistribuicao(unificado()), DBEdit3);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_EMPENHO"))
      .setValue(titulos::descricaoEmpenhoLinha(empenho, *d));
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit() {
  data::Query& l = linha();
  // Without an open dataset or a current row there is nothing to read. An empty dataset in Insert
  // state still passes, since it holds the new line.
  if (!l.active() || (l.isEmpty() && l.state() == data::DataSetState::Browse)) return;
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  // A locked object is not validated; the account label is refreshed and the row stays untouched.
  if (!DBEdit2->isEnabled()) {
    mostraConta();
    return;
  }
  if (vazio(l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")))) return;
  // Must run before the object is read, since applying the account may blank it.
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
  if (objeto.isNull()) return;  // cleared by the account's rule
  const titulos::ObjetoCustoLinha r = titulos::verificaObjetoCustoLinha(
      l.session(), BuscaObjetoCustoDistribuicao(unificado(), empresa(), empenho, conta),
      unificado(), objeto);
  // An empty refusal text means the object was accepted; otherwise the text is the message shown
  // against the field.
  if (!r.recusa.isEmpty()) recusa(r.recusa, DBEdit2);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(r.descricao);
  mostraConta();
}

// The ledger account the line posts to: its number, " - " and its name.
void TF_Titulo_Pagar_Detalhe_Custo::mostraConta() {
  data::Query& l = linha();
  L_Conta_Contabil->setText(titulos::contaDaLinha(
      l.session(), l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value(), empresa(),
      l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value()));
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit() {
  data::Query& l = linha();
  const data::Field& codigo = l.fieldByName(QStringLiteral("CODIGO_HISTORICO"));
  // Unlike the other exit handlers, this one doesn't put the row into edit, so merely leaving the
  // field changes nothing. btn_historicoClick calls edit first and therefore gets past this test.
  if (!ed::editing(l)) return;
  // A blank code writes null, so clearing the history also removes its old description.
  l.fieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
      .setValue(vazio(codigo) ? QVariant() : titulos::descricaoHistorico(codigo.value()));
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick() {
  // Tests the text on screen, so spaces alone are refused. The exception then keeps the base save
  // from being reached.
  if (DBEdit3->text().trimmed().isEmpty()) {
    widgets::Dialogs::information(QStringLiteral("Cadastre um empenho válido!"));
    DBEdit3->setFocus();
    throw widgets::SilentAbort();
  }
  TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Custo::Grava() {
  // Comes before the write so that an exception raised here leaves the line unsaved.
  ExecutaOnExit();
  editor_->gravaLinhaCusto();
}
