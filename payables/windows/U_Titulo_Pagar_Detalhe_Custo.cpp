#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/routines/Funcoes.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace {

bool vazio(const data::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

QString codigoDescricao(const QVariant& codigo, const QString& descricao) {
  return QStringLiteral("(") + codigo.toString().trimmed() + QStringLiteral(") ") +
         descricao.trimmed();
}

QVariant pesquisa(const QString& sql, int resultado, int coluna, int operador) {
  return F_PesquisaGlobal2 ? F_PesquisaGlobal2->Open(sql, resultado, coluna, operador, pgWordSearch)
                           : QVariant();
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe* editor)
    : TF_DetailGrid2(editor), editor_(editor) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
  setWindowTitle(QStringLiteral("Distribuição Financeira"));
  resize(620, 360);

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
  auto linhaDe = [](std::initializer_list<QWidget*> ws) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : ws) l->addWidget(w);
    return l;
  };

  auto* form = new QFormLayout;
  raiz->addLayout(form);
  DBEdit1 = edit(area, "DBEdit1");
  form->addRow(QStringLiteral("Valor"), DBEdit1);
  DBEdit3 = edit(area, "DBEdit3");
  b_empenho = botao(area, "b_empenho");
  DBEditDescricaoEmpenho = edit(area, "DBEditDescricaoEmpenho", true);
  LabelEmpenho = new QLabel(QStringLiteral("Empenho"), area);
  LabelEmpenho->setObjectName(QStringLiteral("LabelEmpenho"));
  form->addRow(LabelEmpenho, linhaDe({DBEdit3, b_empenho, DBEditDescricaoEmpenho}));
  DBEdit2 = edit(area, "DBEdit2");
  b_objeto = botao(area, "b_objeto");
  DBEditDescricaoObjeto = edit(area, "DBEditDescricaoObjeto", true);
  form->addRow(QStringLiteral("Objeto Custo"), linhaDe({DBEdit2, b_objeto, DBEditDescricaoObjeto}));
  L_Conta_Contabil = new QLabel(area);
  L_Conta_Contabil->setObjectName(QStringLiteral("L_Conta_Contabil"));
  form->addRow(QString(), L_Conta_Contabil);
  DBMemo1 = new widgets::DbMemo(area);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setMaximumHeight(70);
  form->addRow(QStringLiteral("Observaçâo"), DBMemo1);

  Panelhistorico = new QWidget(area);
  Panelhistorico->setObjectName(QStringLiteral("Panelhistorico"));
  auto* painel = new QFormLayout(Panelhistorico);
  painel->setContentsMargins(0, 0, 0, 0);
  DBEdit4 = edit(Panelhistorico, "DBEdit4");
  btn_historico = botao(Panelhistorico, "btn_historico");
  DBEditDescricaoHistorico = edit(Panelhistorico, "DBEditDescricaoHistorico", true);
  painel->addRow(QStringLiteral("Histórico Contábil"),
                 linhaDe({DBEdit4, btn_historico, DBEditDescricaoHistorico}));
  raiz->addWidget(Panelhistorico);

  auto* totais = new QFormLayout;
  raiz->addLayout(totais);
  L_Distribuido = new QLabel(area);
  L_Distribuido->setObjectName(QStringLiteral("L_Distribuido"));
  L_ADistribuir = new QLabel(area);
  L_ADistribuir->setObjectName(QStringLiteral("L_ADistribuir"));
  totais->addRow(QStringLiteral("Distribuído"), L_Distribuido);
  totais->addRow(QStringLiteral("A Distribuir"), L_ADistribuir);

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
  DBEdit3->onLookup = [this] {
    if (b_empenho->isEnabled()) b_empenho->click();
  };
  DBEdit2->onLookup = [this] {
    if (b_objeto->isEnabled()) b_objeto->click();
  };
  DBEdit4->onLookup = [this] {
    if (btn_historico->isEnabled()) btn_historico->click();
  };
  connect(b_empenho, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_empenhoClick(); }); });
  connect(b_objeto, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { b_objetoClick(); }); });
  connect(btn_historico, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { btn_historicoClick(); }); });
  DBEdit3->onExit = [this] { DBEdit3Exit(); };
  DBEdit2->onExit = [this] { DBEdit2Exit(); };
  DBEdit4->onExit = [this] { DBEdit4Exit(); };
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() = default;

data::Query& TF_Titulo_Pagar_Detalhe_Custo::linha() const { return *editor_->Q_Custo_Titulo_Pagar; }

QVariant TF_Titulo_Pagar_Detalhe_Custo::empresa() const {
  return valor(*editor_->DS_TituloPagar->dataSet(), "CODIGO_EMPRESA");
}

bool TF_Titulo_Pagar_Detalhe_Custo::origemTravada() const {
  return texto(linha(), "ORIGEM") == QLatin1String("A");
}

void TF_Titulo_Pagar_Detalhe_Custo::trancaObjeto(bool trancado) {
  widgets::applyFieldState(DBEdit2,
                           trancado ? widgets::FieldState::Locked : widgets::FieldState::Editable);
  b_objeto->setEnabled(!trancado);
}

void TF_Titulo_Pagar_Detalhe_Custo::recusa(const QString& texto, QWidget* foco) {
  widgets::Dialogs::warning(texto);
  if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
  throw widgets::SilentAbort();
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
  plano_contas_unificado =
      ValorConfiguracao(linha().session(), QStringLiteral("plano_contas_unificado")).toInt();
  const bool livre = !origemTravada();
  for (QWidget* w : {static_cast<QWidget*>(DBEdit3), static_cast<QWidget*>(b_empenho),
                     static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(b_objeto)})
    w->setEnabled(livre);
  widgets::applyFieldState(DBEdit2,
                           livre ? widgets::FieldState::Editable : widgets::FieldState::Disabled);
  data::Query& l = linha();
  if (l.state() == data::DataSetState::Insert)
    L_Conta_Contabil->clear();
  else
    DBEdit2Exit();
  if (l.state() == data::DataSetState::Edit && unificado())
    verifica_conta_contabil(l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
  LabelEmpenho->setText(unificado() ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
  L_Conta_Contabil->setVisible(!unificado());
  const data::Result h = l.session().exec(
      QStringLiteral("SELECT valor_n FROM zorva_fis.parametro_contabil WHERE nome = "
                     "'p$_visualiza_historico_titulo_pagar'"));
  Panelhistorico->setVisible(h.rowCount() == 1 && h.value(0, 0).toInt() == 1);
  mostraTotais();
  TF_DetailGrid2::FormShow();
}

bool TF_Titulo_Pagar_Detalhe_Custo::FormClose() {
  if (!TF_DetailGrid2::FormClose()) return false;
  editor_->reabreTotalCusto();
  return true;
}

ContaContabilNota TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(
    const QVariant& codigo_empenho) {
  data::Query& l = linha();
  Q_ContaContabil = LeContaContabil(l.session(), codigo_empenho, empresa());
  ed::edit(l);
  data::Field& objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
  data::Field& descricao = l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  switch (titulos::objetoCustoDaConta(Q_ContaContabil.possuiCentroCusto,
                                      Q_ContaContabil.possuiObjetoCusto)) {
    case titulos::ObjetoCustoConta::Preenche:
      objeto.setValue(Q_ContaContabil.codigoObjetoCusto);
      descricao.setValue(Q_ContaContabil.descricaoObjetoCusto);
      trancaObjeto(true);
      break;
    case titulos::ObjetoCustoConta::Libera:
      if (!origemTravada()) trancaObjeto(false);
      break;
    case titulos::ObjetoCustoConta::Limpa:
      objeto.clear();
      descricao.clear();
      trancaObjeto(true);
      break;
  }
  return Q_ContaContabil;
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick() {
  DBEdit3->setFocus();
  const QVariant v = pesquisa(BuscaEmpenhoDistribuicao(unificado(), empresa()), 2, 1, 0);
  if (v.isNull()) return;
  ed::edit(linha());
  linha().fieldByName(QStringLiteral("CODIGO_EMPENHO")).setValue(v);
  DBEdit3->refresh();
  DBEdit3Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick() {
  DBEdit2->setFocus();
  data::Query& l = linha();
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant v =
      pesquisa(BuscaObjetoCustoDistribuicao(unificado(), empresa(), empenho, conta), 2, 1, 0);
  if (v.isNull()) return;
  ed::edit(l);
  l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(v);
  DBEdit2->refresh();
  DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick() {
  DBEdit4->setFocus();
  const QVariant v = pesquisa(QStringLiteral("SELECT /*PRG #6101*/ codigo_historico AS \"Código\", "
                                             "descricao AS \"Descrição\"\n"
                                             "  FROM zorva_fis.historico ORDER BY descricao"),
                              1, 2, 2);
  if (v.isNull()) return;
  data::Query& l = linha();
  ed::edit(l);
  l.fieldByName(QStringLiteral("CODIGO_HISTORICO")).setValue(v);
  l.fieldByName(QStringLiteral("ID_HISTORICO"))
      .setValue(BuscaValor(QStringLiteral("ZORVA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"),
                           QStringLiteral("CODIGO_HISTORICO"), QString(), v));
  DBEdit4->refresh();
  DBEdit4Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit() {
  if (!DBEdit3->isEnabled()) return;
  data::Query& l = linha();
  const data::Field& campo = l.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
  if (vazio(campo)) return;
  const QVariant empenho = campo.value();
  if (unificado()) verifica_conta_contabil(empenho);
  const std::optional<QString> d =
      EmpenhoDistribuicao(l.session(), unificado(), empresa(), empenho);
  if (!d) recusa(MsgEmpenhoDistribuicao(unificado()), DBEdit3);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_EMPENHO")).setValue(codigoDescricao(empenho, *d));
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit() {
  data::Query& l = linha();
  if (!l.active() || (l.isEmpty() && l.state() == data::DataSetState::Browse)) return;
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  if (!DBEdit2->isEnabled()) {
    mostraConta();
    return;
  }
  if (vazio(l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")))) return;
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
  if (objeto.isNull()) return;  // cleared by the account's rule
  const data::Result r = l.session().exec(
      QStringLiteral("SELECT x.\"Descrição\" FROM (%1) x WHERE x.\"Código\" = $1")
          .arg(BuscaObjetoCustoDistribuicao(unificado(), empresa(), empenho, conta)),
      {{objeto.toDouble()}});
  if (r.rowCount() == 0)
    recusa(unificado()
               ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não "
                                "permitido para o usuário, pode não estar ativo ou não pertencer a "
                                "esta conta contábil! Verifique no cadastro de Conta Contábil!")
               : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não "
                                "permitido para o usuário, pode não estar ativo ou não pertencer a "
                                "este empenho! Verifique no cadastro de empenho!"),
           DBEdit2);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(r.text(0, 0));
  mostraConta();
}

// The ledger account the line posts to: its number, " - " and its name.
void TF_Titulo_Pagar_Detalhe_Custo::mostraConta() {
  data::Query& l = linha();
  const data::Result r = l.session().exec(
      QStringLiteral("SELECT cc.conta || ' - ' || cc.descricao FROM zorva_fis.conta_contabil cc\n"
                     " WHERE cc.conta = zorva_fin.procura_conta_empenho($1, $2, $3)\n"
                     "   AND (cc.codigo_empresa = $2 OR cc.codigo_empresa IN\n"
                     "        (SELECT f.codigo_empresa FROM zorva_fis.filial f\n"
                     "          WHERE f.codigo_empresa_filial = $2))\n"
                     " ORDER BY CASE WHEN cc.codigo_empresa = $2 THEN 0 ELSE 1 END LIMIT 1"),
      {{l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value(), data::FieldType::Float},
       {empresa(), data::FieldType::Float},
       {l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value(), data::FieldType::Float}});
  L_Conta_Contabil->setText(r.rowCount() ? r.text(0, 0) : QString());
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit() {
  data::Query& l = linha();
  const data::Field& codigo = l.fieldByName(QStringLiteral("CODIGO_HISTORICO"));
  if (!ed::editing(l)) return;
  l.fieldByName(QStringLiteral("DESCRICAO_HISTORICO"))
      .setValue(vazio(codigo)
                    ? QVariant()
                    : BuscaValor(QStringLiteral("ZORVA_FIS.HISTORICO"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("CODIGO_HISTORICO"), QString(), codigo.value()));
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick() {
  if (DBEdit3->text().trimmed().isEmpty()) {
    widgets::Dialogs::information(QStringLiteral("Cadastre um empenho válido!"));
    DBEdit3->setFocus();
    throw widgets::SilentAbort();
  }
  TF_DetailGrid2::B_GravaClick();
}

void TF_Titulo_Pagar_Detalhe_Custo::Grava() {
  ExecutaOnExit();
  editor_->gravaLinhaCusto();
}
