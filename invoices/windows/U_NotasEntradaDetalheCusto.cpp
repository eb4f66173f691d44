/*
 * Builds the entry form for one cost distribution line and keeps its codes, descriptions and
 * account consistent while the user types. Look-up buttons and typed input meet in the same exit
 * handlers, which query the session and write their results into the current row of MainTable; the
 * bound controls show that row. The configuration switch read on show selects between two paths:
 * one derives the cost object from the commitment's account, the other derives the account from
 * commitment and cost object. SetDataSource and the company code must be in place before the form
 * is shown, because showing can already query and edit the row. Saving runs the pending exit
 * check, then the line rules, then the store.
 */
#include "invoices/windows/U_NotasEntradaDetalheCusto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/routines/Funcoes.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;

namespace {

// Gives a null value when the search dialog does not exist, so callers handle that case like a
// search without a result and leave the line as it was.
QVariant Pesquisa(const QString& sql, int resultado, const QString& ordem = QString()) {
  return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, resultado, 1, 0, pgWordSearch, ordem)
                           : QVariant();
}

// Text made only of blanks counts as empty, so the exit handlers skip it instead of refusing it as
// an unknown code.
bool Vazio(const data::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

}  // namespace

TF_NotasEntradaDetalheCusto::TF_NotasEntradaDetalheCusto(QWidget* parent) : TF_DetailGrid2(parent) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheCusto"));
  setWindowTitle(QStringLiteral("Detalhes Distribuição Financeira"));

  QWidget* area = clientArea();
  auto* raiz = new QVBoxLayout(area);
  auto edit = [](QWidget* pai, const char* nome, bool leitura = false) {
    auto* e = new widgets::DbEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
    return e;
  };
  auto botao = [](QWidget* pai, const char* nome) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    return b;
  };
  // The returned layout has no parent yet; the form layout that receives it through addRow takes
  // ownership.
  auto linha = [](std::initializer_list<QWidget*> ws) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : ws) l->addWidget(w);
    return l;
  };

  auto* form = new QFormLayout;
  raiz->addLayout(form);
  DBEdit4 = edit(area, "DBEdit4");
  form->addRow(QStringLiteral("Valor"), DBEdit4);
  DBEdit2 = edit(area, "DBEdit2");
  b_empenho = botao(area, "b_empenho");
  DBEditDescricaoEmpenho = edit(area, "DBEditDescricaoEmpenho", true);
  LabelEmpenho = new QLabel(QStringLiteral("Empenho"), area);
  LabelEmpenho->setObjectName(QStringLiteral("LabelEmpenho"));
  form->addRow(LabelEmpenho, linha({DBEdit2, b_empenho, DBEditDescricaoEmpenho}));
  DBEdit1 = edit(area, "DBEdit1");
  b_ObjetoCusto = botao(area, "b_ObjetoCusto");
  DBEditDescricaoObjetoCusto = edit(area, "DBEditDescricaoObjetoCusto", true);
  form->addRow(QStringLiteral("Objeto Custo"),
               linha({DBEdit1, b_ObjetoCusto, DBEditDescricaoObjetoCusto}));

  // The account row sits in its own panel so that FormShow can hide label, field, button and
  // description together.
  Panel1 = new QWidget(area);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* painel = new QFormLayout(Panel1);
  painel->setContentsMargins(0, 0, 0, 0);
  DBEdit3 = edit(Panel1, "DBEdit3");
  b_ContaContabil = botao(Panel1, "b_ContaContabil");
  DBEditDescricaoConta = edit(Panel1, "DBEditDescricaoConta", true);
  painel->addRow(QStringLiteral("Conta Contábil"),
                 linha({DBEdit3, b_ContaContabil, DBEditDescricaoConta}));
  raiz->addWidget(Panel1);

  auto* totais = new QFormLayout;
  raiz->addLayout(totais);
  DBEditDistribuido = edit(area, "DBEditDistribuido", true);
  DBEditADistribuir = edit(area, "DBEditADistribuir", true);
  totais->addRow(QStringLiteral("Distribuído R$ "), DBEditDistribuido);
  totais->addRow(QStringLiteral("A Distribuir R$ "), DBEditADistribuir);

  FirstTabField = DBEdit4;
  // The look-up goes through the button's click, so a disabled button also blocks the look-up from
  // the field. This is how trancaObjetoCusto closes both ways to a locked cost object.
  DBEdit2->onLookup = [this] {
    if (b_empenho->isEnabled()) b_empenho->click();
  };
  DBEdit1->onLookup = [this] {
    if (b_ObjetoCusto->isEnabled()) b_ObjetoCusto->click();
  };
  DBEdit3->onLookup = [this] {
    if (b_ContaContabil->isEnabled()) b_ContaContabil->click();
  };
  // A look-up ends in an exit handler that may throw SilentAbort, and Qt does not support
  // exceptions leaving a slot, hence the run through widgets::guarded.
  connect(b_empenho, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_empenhoClick(); }); });
  connect(b_ObjetoCusto, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_ObjetoCustoClick(); }); });
  connect(b_ContaContabil, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_ContaContabilClick(); }); });
  DBEdit2->onExit = [this] { DBEdit2Exit(); };
  DBEdit1->onExit = [this] { DBEdit1Exit(); };
  DBEdit3->onExit = [this] { DBEdit3Exit(); };
}

TF_NotasEntradaDetalheCusto::~TF_NotasEntradaDetalheCusto() = default;

// The descriptions are fields of the line itself, so an exit handler updates the read-only
// controls by writing the row. The two totals come from a separate source and are not touched by
// editing the line here.
void TF_NotasEntradaDetalheCusto::SetDataSource(widgets::DataSource* linhas,
                                                widgets::DataSource* totais) {
  DBEdit4->bind(linhas, QStringLiteral("VALOR"));
  DBEdit2->bind(linhas, QStringLiteral("CODIGO_EMPENHO"));
  DBEditDescricaoEmpenho->bind(linhas, QStringLiteral("DESCRICAO_EMPENHO"));
  DBEdit1->bind(linhas, QStringLiteral("CODIGO_OBJETO_CUSTO"));
  DBEditDescricaoObjetoCusto->bind(linhas, QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  DBEdit3->bind(linhas, QStringLiteral("CONTA"));
  DBEditDescricaoConta->bind(linhas, QStringLiteral("DESCRICAO_CONTA_CONTABIL"));
  DBEditDistribuido->bind(totais, QStringLiteral("VALOR_DISTRIBUIDO"));
  DBEditADistribuir->bind(totais, QStringLiteral("A_DISTRIBUIR"));
}

void TF_NotasEntradaDetalheCusto::FormShow() {
  FirstTabField = DBEdit4;
  TF_DetailGrid2::FormShow();
  // Set after the base class's show, so when the flag was cleared beforehand, an exit handler
  // fired during that show returns without checking.
  vchecaFormShow = true;
  // Only the value 1 turns the unified chart on; a missing value, text that is not a number, or 2
  // all give 0.
  plano_contas_unificado =
      ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() == 1 ? 1 : 0;
  const bool unificado = plano_contas_unificado == 1;
  LabelEmpenho->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
  Panel1->setVisible(!unificado);
  // Nothing of the previous line's account stays locked.
  trancaObjetoCusto(false);
  // Only a line opened for change has its account rule applied again, to restore the lock that
  // belongs to its commitment. A line being inserted starts with the cost object free until a
  // commitment is entered. The call can also rewrite CONTA and the cost object.
  if (unificado && MainTable && MainTable->state() == data::DataSetState::Edit)
    verifica_conta_contabil(MainTable->fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
}

void TF_NotasEntradaDetalheCusto::trancaObjetoCusto(bool trancado) {
  widgets::applyFieldState(
      DBEdit1, trancado ? widgets::FieldState::Disabled : widgets::FieldState::Editable);
  b_ObjetoCusto->setEnabled(!trancado);
}

// The exception ends the calling handler at once, so nothing after a refusal is written to the
// row. Focus is moved only to a control that can take it, after the message has closed.
void TF_NotasEntradaDetalheCusto::recusa(const QString& texto, QWidget* foco) {
  widgets::Dialogs::warning(texto);
  if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
  throw widgets::SilentAbort();
}

// Needs MainTable set, and puts the row into editing even when the values end up the same. CONTA
// receives the commitment code itself, without a search for another account. The returned flags
// let the callers narrow the cost object search or check to this account.
ContaContabilNota TF_NotasEntradaDetalheCusto::verifica_conta_contabil(
    const QVariant& codigoEmpenho) {
  data::Query& l = *MainTable;
  const ContaContabilNota c = LeContaContabil(l.session(), codigoEmpenho, codigoEmpresa);
  ed::edit(l);
  l.fieldByName(QStringLiteral("CONTA")).setValue(codigoEmpenho);
  data::Field& objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
  data::Field& descricao = l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  // The pair possuiCentroCusto, possuiObjetoCusto decides: 1 and 1 fills the single cost object
  // and locks it; 1 and 3 leaves the present object and frees the field; 0 with anything clears
  // and locks it.
  if (c.possuiCentroCusto == 1 && c.possuiObjetoCusto == 1) {
    objeto.setValue(c.codigoObjetoCusto);
    descricao.setValue(c.descricaoObjetoCusto);
    trancaObjetoCusto(true);
  } else if (c.possuiCentroCusto != 0) {
    trancaObjetoCusto(false);
  } else {
    objeto.clear();
    descricao.clear();
    trancaObjetoCusto(true);
  }
  return c;
}

// A value set by code has not passed through the field's exit, so the handler is called explicitly
// and a picked code gets the same checks as a typed one. The other two look-ups work the same way.
void TF_NotasEntradaDetalheCusto::b_empenhoClick() {
  DBEdit2->setFocus();
  const QVariant v = Pesquisa(BuscaEmpenhoDistribuicao(unificado(), codigoEmpresa), 2);
  if (v.isNull()) return;
  ed::edit(*MainTable);
  MainTable->fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(v);
  DBEdit2->refresh();
  DBEdit2Exit();
}

void TF_NotasEntradaDetalheCusto::b_ObjetoCustoClick() {
  DBEdit1->setFocus();
  data::Query& l = *MainTable;
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  // With the unified chart the account rule runs before the search opens, so the line may already
  // have changed even if nothing is then chosen. Otherwise a default ContaContabilNota is passed.
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant v =
      Pesquisa(BuscaObjetoCustoDistribuicao(unificado(), codigoEmpresa, empenho, conta), 2);
  if (v.isNull()) return;
  ed::edit(l);
  l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(v);
  DBEdit1->refresh();
  DBEdit1Exit();
}

void TF_NotasEntradaDetalheCusto::b_ContaContabilClick() {
  DBEdit3->setFocus();
  const QVariant v =
      Pesquisa(BuscaContaDistribuicao(codigoEmpresa), 1, QStringLiteral("Classificação"));
  if (v.isNull()) return;
  ed::edit(*MainTable);
  MainTable->fieldByName(QStringLiteral("CONTA")).setValue(v);
  DBEdit3->refresh();
  DBEdit3Exit();
}

// Used without the unified chart. The account depends on both commitment and cost object, so both
// exit handlers call this. When no account is found CONTA keeps its value; when one is found,
// DBEdit3Exit completes the line and may refuse it.
void TF_NotasEntradaDetalheCusto::contaDoEmpenho() {
  data::Query& l = *MainTable;
  const QVariant conta =
      ContaDoEmpenho(l.session(), l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value(),
                     codigoEmpresa, l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
  if (conta.isNull()) return;
  ed::edit(l);
  l.fieldByName(QStringLiteral("CONTA")).setValue(conta);
  DBEdit3->refresh();
  DBEdit3Exit();
}

void TF_NotasEntradaDetalheCusto::DBEdit2Exit() {
  if (!vchecaFormShow || !MainTable) return;
  data::Query& l = *MainTable;
  const data::Field& campo = l.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
  if (Vazio(campo)) return;
  const QVariant empenho = campo.value();
  // This step comes before the commitment's own check below, so CONTA and the cost object can
  // already be changed when the code is refused.
  if (unificado())
    verifica_conta_contabil(empenho);
  else
    contaDoEmpenho();
  const std::optional<QString> d =
      EmpenhoDistribuicao(l.session(), unificado(), codigoEmpresa, empenho);
  if (!d) recusa(MsgEmpenhoDistribuicao(unificado()), DBEdit2);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_EMPENHO")).setValue(*d);
}

void TF_NotasEntradaDetalheCusto::DBEdit1Exit() {
  if (!vchecaFormShow || !MainTable) return;
  data::Query& l = *MainTable;
  if (Vazio(l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")))) return;
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  // Read only after the account rule, which may have replaced the typed code: if the user typed 50
  // and the rule filled 12, it is 12 that gets checked and described.
  const QVariant objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
  if (objeto.isNull()) return;  // cleared by the account rule
  const ObjetoCustoDistribuicao r = VerificaObjetoCustoDistribuicao(
      l.session(), unificado(), codigoEmpresa, empenho, objeto, conta);
  if (!r.recusa.isEmpty()) recusa(r.recusa, DBEdit1);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(r.descricao);
  // A different cost object can lead to a different account, so the account is looked up again
  // once the object is accepted.
  if (!unificado()) contaDoEmpenho();
}

// Resolves the CONTA code to an active account of the company and stores that account's
// CODIGO_CONTA_CONTABIL and description beside it, so the three fields describe the same account.
// contaDoEmpenho relies on this too.
void TF_NotasEntradaDetalheCusto::DBEdit3Exit() {
  if (!vchecaFormShow || !MainTable) return;
  data::Query& l = *MainTable;
  const data::Field& campo = l.fieldByName(QStringLiteral("CONTA"));
  if (Vazio(campo)) return;
  const std::optional<ContaDistribuicao> c =
      ContaAtivaDistribuicao(l.session(), campo.value(), codigoEmpresa);
  if (!c) recusa(QStringLiteral("Conta contábil não cadastrada ou inativa!"), DBEdit3);
  ed::edit(l);
  l.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).setValue(c->codigoContaContabil);
  l.fieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).setValue(c->descricao);
}

void TF_NotasEntradaDetalheCusto::Grava() {
  // The exit check of the field being left comes first: the line checks see the code
  // it accepted (and what it filled).
  ExecutaOnExit();
  // The line rules apply only to a row being inserted or changed; a row in browse state goes
  // straight to the save call.
  if (MainTable && ed::editing(*MainTable)) {
    ContextoLinhaDistribuicao c;
    // The header's switch and this editor's own are passed separately, since one is handed over by
    // the header and the other read on show.
    c.unificadoCabecalho = planoContasCabecalho == 1;
    c.unificadoEditor = unificado();
    // Lets the line rules call the account rule on this form, so a check can also edit the row and
    // change the cost object's lock.
    c.contaContabil = [this](const QVariant& e) { return verifica_conta_contabil(e); };
    const RecusaDistribuicao r =
        VerificaLinhaDistribuicao(MainTable->session(), *MainTable, codigoEmpresa, c);
    if (!r.texto.isEmpty()) {
      // The flag only picks the kind of message; both kinds stop the save.
      if (r.erro)
        widgets::Dialogs::error(r.texto);
      else
        widgets::Dialogs::warning(r.texto);
      // The rule names the control by its object name, so the names given in the constructor must
      // stay in step with the rules. If no control matches, the focus stays where it is.
      if (auto* w = findChild<QWidget*>(r.foco); w && w->isEnabled() && w->isVisible())
        w->setFocus();
      // Leaves before ed::save, with the row still in editing and the user's input kept for
      // correction.
      throw widgets::SilentAbort();
    }
  }
  ed::save(*MainTable, OnCommit);
}
