/*
 * Edits one cost line: the constructor builds the fields, SetDataSource binds them to the line and
 * to the totals, and FormShow adapts the labels to the chart of accounts at each opening. Grava
 * puts VerificaLinhaDistribuicao ahead of the base's save and leaves by an exception when the line
 * is refused. codigoEmpresa has to be set before saving, because that check receives it.
 */
#include "invoices/U_NotasEntradaDetalheCusto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/Funcoes.h"
#include "invoices/NotasEntradaCusto.h"
#include "widgets/DataSource.h"
#include "widgets/DbControls.h"
#include "widgets/Dialogs.h"
#include "widgets/SilentAbort.h"

namespace ed = frame::editor;

TF_NotasEntradaDetalheCusto::TF_NotasEntradaDetalheCusto(QWidget* parent) : TF_DetailGrid2(parent) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheCusto"));
  setWindowTitle(QStringLiteral("Detalhes Distribuição Financeira"));

  QWidget* area = clientArea();
  auto* raiz = new QVBoxLayout(area);
  // The object names are more than labels: Grava finds the field to focus by name, so a renamed
  // field no longer receives the focus after a refusal.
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
  // The look-up goes through the button's click, so disabling a button also blocks the look-up
  // started from its field.
  DBEdit2->onLookup = [this] {
    if (b_empenho->isEnabled()) b_empenho->click();
  };
  DBEdit1->onLookup = [this] {
    if (b_ObjetoCusto->isEnabled()) b_ObjetoCusto->click();
  };
  DBEdit3->onLookup = [this] {
    if (b_ContaContabil->isEnabled()) b_ContaContabil->click();
  };
}

TF_NotasEntradaDetalheCusto::~TF_NotasEntradaDetalheCusto() = default;

void TF_NotasEntradaDetalheCusto::SetDataSource(widgets::DataSource* linhas,
                                                widgets::DataSource* totais) {
  // The line's fields and the totals follow two different sources, so typing a value does not by
  // itself change the totals.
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
  // Set again before the base's FormShow, so that each opening starts from the value field.
  FirstTabField = DBEdit4;
  TF_DetailGrid2::FormShow();
  vchecaFormShow = true;
  // Only 1 counts as unified. A configuration that is empty or not a number converts to 0 and
  // keeps the separate ledger account visible.
  plano_contas_unificado =
      ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() == 1 ? 1 : 0;
  const bool unificado = plano_contas_unificado == 1;
  LabelEmpenho->setText(unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
  Panel1->setVisible(!unificado);
}

void TF_NotasEntradaDetalheCusto::Grava() {
  // The checks write CODIGO_CONTA_CONTABIL into the row, so they run only while it is being
  // edited. A browsed row goes straight to the base.
  if (MainTable && ed::editing(*MainTable)) {
    const RecusaDistribuicao r =
        VerificaLinhaDistribuicao(MainTable->session(), *MainTable, codigoEmpresa);
    if (!r.texto.isEmpty()) {
      if (r.erro)
        widgets::Dialogs::error(r.texto);
      else
        widgets::Dialogs::warning(r.texto);
      // Under the unified chart Panel1 is hidden, so DBEdit3 is not visible and gets no focus.
      if (auto* w = findChild<QWidget*>(r.foco); w && w->isEnabled() && w->isVisible())
        w->setFocus();
      // Leaves before the base's Grava, so the refused line is not stored; the message has already
      // been shown.
      throw widgets::SilentAbort();
    }
  }
  TF_DetailGrid2::Grava();
}
