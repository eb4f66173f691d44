/*
 * Edits one line of a cost split held in a query that the opener supplies through SetDataSources.
 * FormShow reads the configuration and sets up the window. After that, leaving a code field checks
 * the code and loads its description, and a look-up button writes the chosen code and runs the
 * same exit. In unified-chart mode verifica_conta_contabil also decides whether the cost object is
 * filled, cleared or open to typing. plano_contas_unificado and Q_ContaContabil carry that state
 * between handlers, and CodigoEmpresaNota must be set before any of them runs.
 */
#include "invoice_items/windows/U_NotasEntradaDetalheItemObjetoCustoDetalhe.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "invoice_items/rules/ObjetoCustoItem.h"
#include "ui_U_NotasEntradaDetalheItemObjetoCustoDetalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TF_NotasEntradaDetalheItemObjetoCustoDetalhe> F_NotasEntradaDetalheItemObjetoCustoDetalhe;

namespace ed = frame::editor;

namespace {

// FormShow picks the taller height when the fleet box is visible, and the other when it is hidden.
constexpr int kAlturaCombustivel = 325;
constexpr int kAlturaNormal = 240;

QVariant valor(const data::Query& q, const char* campo) {
  return q.fieldByName(QString::fromLatin1(campo)).value();
}

void poe(data::Query& q, const char* campo, const QVariant& v) {
  q.fieldByName(QString::fromLatin1(campo)).setValue(v);
}

}  // namespace

// The members copied from ui only alias widgets that setupUi creates, so setupUi has to run before
// them and before the handlers are attached.
TF_NotasEntradaDetalheItemObjetoCustoDetalhe::TF_NotasEntradaDetalheItemObjetoCustoDetalhe(
    QWidget* parent)
    : TF_DetailGrid2(parent),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItemObjetoCustoDetalhe>()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItemObjetoCustoDetalhe"));
  setWindowTitle(QStringLiteral("Detalhes da Distribuição Financeira"));
  ui->setupUi(clientArea());
  Label2 = ui->Label2;
  DBEdit3 = ui->DBEdit3;
  DBText3 = ui->DBText3;
  DBText4 = ui->DBText4;
  DBEdit2 = ui->DBEdit2;
  b_empenho = ui->b_empenho;
  DBText2 = ui->DBText2;
  DBEdit1 = ui->DBEdit1;
  b_objeto_custo = ui->b_objeto_custo;
  DBText1 = ui->DBText1;
  gpbFrotas = ui->gpbFrotas;
  DBText5 = ui->DBText5;
  edtKMAtual = ui->edtKMAtual;

  // Lines are only changed here: no new record, neither by button nor by key.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  FirstTabField = DBEdit3;
  connect(b_empenho, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_empenhoClick(); }); });
  connect(b_objeto_custo, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_objeto_custoClick(); }); });
  DBEdit1->onExit = [this] { DBEdit1Exit(); };
  DBEdit2->onExit = [this] { DBEdit2Exit(); };
  DBEdit3->onExit = [this] { DBEdit3Exit(); };
  // Mileage shares the amount's exit, so leaving either field does nothing but reopen the totals.
  edtKMAtual->onExit = [this] { DBEdit3Exit(); };
  DBEdit2->onLookup = [this] { b_empenho->click(); };
  // F3 on the cost object only while its look-up is allowed.
  DBEdit1->onLookup = [this] {
    if (b_objeto_custo->isEnabled()) b_objeto_custo->click();
  };
}

TF_NotasEntradaDetalheItemObjetoCustoDetalhe::~TF_NotasEntradaDetalheItemObjetoCustoDetalhe() =
    default;

// Both sources stay with the caller. With null totals the two total texts stay unbound and
// Atualiza_Valores returns without doing anything.
void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::SetDataSources(widgets::DataSource* linha,
                                                                  widgets::DataSource* totais) {
  DBEdit3->bind(linha, QStringLiteral("VALOR"));
  DBEdit2->bind(linha, QStringLiteral("CODIGO_EMPENHO"));
  DBText2->bind(linha, QStringLiteral("DESCRICAO_EMPENHO"));
  DBEdit1->bind(linha, QStringLiteral("CODIGO_OBJETO_CUSTO"));
  DBText1->bind(linha, QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  DBText5->bind(linha, QStringLiteral("QUANTIDADE_COMBUSTIVEL"));
  edtKMAtual->bind(linha, QStringLiteral("KM_ATUAL"));
  totais_ = totais;
  if (totais) {
    DBText3->bind(totais, QStringLiteral("VALOR_DISTRIBUIDO"));
    DBText4->bind(totais, QStringLiteral("A_DISTRIBUIR"));
  }
}

// FormShow and the look-up clicks dereference this pointer directly, so the base's MainTable must
// be set before the window is shown.
data::Query* TF_NotasEntradaDetalheItemObjetoCustoDetalhe::linha() const { return MainTable; }

void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::FormShow() {
  TF_DetailGrid2::FormShow();
  Atualiza_Valores();
  data::Query& q = *linha();
  // Read before the account check and the label, as both depend on it; the exits and look-ups use
  // the stored value as well.
  plano_contas_unificado =
      ValorConfiguracao(q.session(), QStringLiteral("plano_contas_unificado")).toInt();
  // Only a row already in edit state has its account examined at show. The call can change the
  // cost object, so it does more than set the lock.
  if (q.state() == data::DataSetState::Edit && plano_contas_unificado == 1)
    verifica_conta_contabil(valor(q, "CODIGO_EMPENHO"));
  Label2->setText(plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil")
                                              : QStringLiteral("Empenho"));
  const bool combustivel =
      MaterialCombustivel(q.session(), valor(q, "CODIGO_MATERIAL"), CodigoEmpresaNota);
  gpbFrotas->setVisible(combustivel);
  resize(width(), combustivel ? kAlturaCombustivel : kAlturaNormal);
}

// Closing and opening runs the totals query again with the parameters it already has.
void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::Atualiza_Valores() {
  if (!totais_ || !totais_->dataSet()) return;
  totais_->dataSet()->close();
  totais_->dataSet()->open();
}

// The button and the field are locked together. F3 on the field tests the button's enabled state,
// so disabling the button also stops the keyboard look-up.
void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::trancaObjetoCusto(bool trancado) {
  b_objeto_custo->setEnabled(!trancado);
  DBEdit1->setReadOnly(trancado);
}

// Stores the account in Q_ContaContabil, where b_objeto_custoClick reads it later, and also
// returns it for the check made before a post. The row is put into edit first because two of the
// three outcomes write to it.
ContaContabilNota TF_NotasEntradaDetalheItemObjetoCustoDetalhe::verifica_conta_contabil(
    const QVariant& codigoEmpenho) {
  data::Query& q = *linha();
  Q_ContaContabil = LeContaContabil(q.session(), codigoEmpenho, CodigoEmpresaNota);
  ed::edit(q);
  switch (AcaoContaContabil(Q_ContaContabil.possuiCentroCusto, Q_ContaContabil.possuiObjetoCusto)) {
    // The account dictates the cost object, so whatever the line held is overwritten and the user
    // cannot change it.
    case AcaoObjetoCusto::Preenche:
      poe(q, "CODIGO_OBJETO_CUSTO", Q_ContaContabil.codigoObjetoCusto);
      poe(q, "DESCRICAO_OBJETO_CUSTO", Q_ContaContabil.descricaoObjetoCusto);
      trancaObjetoCusto(true);
      break;
    case AcaoObjetoCusto::Libera:
      trancaObjetoCusto(false);
      break;
    // Code and description are cleared together, so no description stays behind without its code.
    case AcaoObjetoCusto::Limpa:
      q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).clear();
      q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).clear();
      trancaObjetoCusto(true);
      break;
  }
  DBEdit1->refresh();
  DBText1->refresh();
  return Q_ContaContabil;
}

// The throw ends the calling handler too, so nothing after a refusal runs, including when a
// look-up click called the exit.
void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::recusa(const QString& texto, QWidget* foco) {
  widgets::Dialogs::warning(texto);
  foco->setFocus();
  throw widgets::SilentAbort();
}

// An empty code returns before any check. Otherwise the account is read first in unified mode, so
// the cost object already matches the new code when the code itself is checked.
void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::DBEdit2Exit() {
  if (DBEdit2->text().trimmed().isEmpty() || !linha()) return;
  data::Query& q = *linha();
  if (plano_contas_unificado == 1) verifica_conta_contabil(valor(q, "CODIGO_EMPENHO"));
  ContextoObjetoCusto ctx;
  ctx.planoContasUnificado = plano_contas_unificado == 1;
  ctx.metodoC = ValorConfiguracao(q.session(), QStringLiteral("calculo_faturamento")).toString() ==
                QLatin1String("METODO_C");
  ctx.codigoEmpresa = CodigoEmpresaNota;
  const QVariant empenho = valor(q, "CODIGO_EMPENHO");
  const QString msg = VerificaEmpenhoLinha(q.session(), ctx, empenho);
  // The text must match the rule's message exactly. An empty message loads the description and
  // passes; a different refusal loads it and then warns; this one warns and leaves the description
  // as it was.
  if (msg != QLatin1String("Empenho não cadastrado ou não permitido para o usuário!")) {
    ed::edit(q);
    poe(q, "DESCRICAO_EMPENHO",
        BuscaValor(QStringLiteral("zorva_ger.empenho"), QStringLiteral("descricao"),
                   QStringLiteral("codigo_empenho"), QString(), empenho));
    DBText2->refresh();
  }
  if (!msg.isEmpty()) recusa(msg, DBEdit2);
}

// Follows the steps of DBEdit2Exit but does not read the account again. The line's current
// commitment is passed along, so the cost object is judged together with it.
void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::DBEdit1Exit() {
  if (DBEdit1->text().trimmed().isEmpty() || !linha()) return;
  data::Query& q = *linha();
  ContextoObjetoCusto ctx;
  ctx.planoContasUnificado = plano_contas_unificado == 1;
  ctx.metodoC = ValorConfiguracao(q.session(), QStringLiteral("calculo_faturamento")).toString() ==
                QLatin1String("METODO_C");
  ctx.codigoEmpresa = CodigoEmpresaNota;
  const QVariant objeto = valor(q, "CODIGO_OBJETO_CUSTO");
  const QString msg =
      VerificaObjetoCustoLinha(q.session(), ctx, valor(q, "CODIGO_EMPENHO"), objeto);
  // Compared by exact text, as in DBEdit2Exit: rewording the rule's message would make an unknown
  // code load a description.
  if (msg != QLatin1String("Objeto Custo não cadastrado ou não permitido para o usuário!")) {
    ed::edit(q);
    poe(q, "DESCRICAO_OBJETO_CUSTO",
        BuscaValor(QStringLiteral("zorva_ger.objeto_custo"), QStringLiteral("descricao"),
                   QStringLiteral("codigo_objeto_custo"), QString(), objeto));
    DBText1->refresh();
  }
  if (!msg.isEmpty()) recusa(msg, DBEdit1);
}

void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::DBEdit3Exit() { Atualiza_Valores(); }

void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::b_objeto_custoClick() {
  data::Query& q = *linha();
  // Refreshes Q_ContaContabil for the code now in the line, because the next test and the account
  // parameter below depend on it.
  if (plano_contas_unificado == 1) verifica_conta_contabil(valor(q, "CODIGO_EMPENHO"));
  // With possuiObjetoCusto at 2 the search is limited to the account; at 1 or 0 it is not.
  const bool porConta = plano_contas_unificado == 1 && Q_ContaContabil.possuiObjetoCusto > 1;
  F_PesquisaGlobal->LigaSessao();
  data::Query& p = *F_PesquisaGlobal->Query;
  p.close();
  p.clearSql();
  p.setSql(SqlPesquisaObjetoCusto(plano_contas_unificado == 1, porConta));
  // The parameters must match the SQL chosen above: commitment and company without the unified
  // chart, the account when porConta is true, and none in the remaining case.
  if (plano_contas_unificado != 1) {
    p.paramByName(QStringLiteral("codigo_empenho")).setValue(valor(q, "CODIGO_EMPENHO"));
    p.paramByName(QStringLiteral("codigo_empresa")).setValue(CodigoEmpresaNota);
  } else if (porConta) {
    p.paramByName(QStringLiteral("codigo_conta_contabil"))
        .setValue(Q_ContaContabil.codigoContaContabil);
  }
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const QVariant codigo = F_PesquisaGlobal->Open();
  // A null result means nothing was chosen, so no code is written.
  if (codigo.isNull()) return;
  ed::edit(q);
  poe(q, "CODIGO_OBJETO_CUSTO", codigo);
  DBEdit1->refresh();
  // The code was set here and not typed, so the exit is called directly to check it and load the
  // description.
  DBEdit1Exit();
}

void TF_NotasEntradaDetalheItemObjetoCustoDetalhe::b_empenhoClick() {
  data::Query& q = *linha();
  F_PesquisaGlobal->LigaSessao();
  data::Query& p = *F_PesquisaGlobal->Query;
  p.close();
  p.clearSql();
  p.setSql(SqlPesquisaEmpenho(plano_contas_unificado == 1));
  // The company is bound in both modes, unlike in the cost-object search.
  p.paramByName(QStringLiteral("codigo_empresa")).setValue(CodigoEmpresaNota);
  F_PesquisaGlobal->ResultField = 2;
  F_PesquisaGlobal->WordSearch = true;
  const QVariant codigo = F_PesquisaGlobal->Open();
  if (codigo.isNull()) return;
  ed::edit(q);
  poe(q, "CODIGO_EMPENHO", codigo);
  DBEdit2->refresh();
  // In unified mode this exit also refills, frees or clears the cost object for the chosen
  // account.
  DBEdit2Exit();
}
