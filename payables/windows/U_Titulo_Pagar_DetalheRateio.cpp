// The title editor's page "Distribuição Financeira": the cost lines of the title, their
// totals, the add, change and delete buttons with their rights, the checks a line passes
// before it is stored, the completeness check, the lines' regeneration from the invoice
// and the distribution by a ready-made table.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "payables/rules/CustoTituloPagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/rules/ConsultasTitulo.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/windows/U_Titulo_Pagar_Parcelas.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/KeyNavigator.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace {

// Keeps the cost lines of one title and their totals. Q_Custo_Titulo_Pagar holds the lines and its
// events run the rules before a line is posted or deleted; Q_Total_Custo holds the sums and is
// read again after changes. The buttons first check the user's right, then save the title where
// needed, and then hand the line to the dialog. A refusal from the rules ends in mostra, which
// shows the message and throws SilentAbort, so code after it does not run. criaConsultasRateio has
// to come before the reopening methods, which use both queries unchecked.
[[noreturn]] void mostra(const titulos::Recusa& r) {
  const widgets::MsgIcon icone =
      r.tipo == titulos::TipoMensagem::Informacao ? widgets::MsgIcon::Information
      : r.tipo == titulos::TipoMensagem::Aviso    ? widgets::MsgIcon::Warning
                                                  : widgets::MsgIcon::Error;
  widgets::Dialogs::message(icone, QString(), r.mensagem, widgets::MsgButtons::Ok);
  throw widgets::SilentAbort();
}

}  // namespace

// Called by criaConsultas. It only builds the queries and ties their events; reabreRateio and
// reabreTotalCusto later give them the title's key and open them.
void TF_Titulo_Pagar_Detalhe::criaConsultasRateio() {
  data::Session& s = db();
  Q_Custo_Titulo_Pagar = new data::Query(s, this);
  Q_Custo_Titulo_Pagar->setObjectName(QStringLiteral("Q_Custo_Titulo_Pagar"));
  Q_Custo_Titulo_Pagar->setSql(titulos::sqlCustoTitulo());
  auto* upd = new data::UpdateSql(Q_Custo_Titulo_Pagar);
  upd->setObjectName(QStringLiteral("Upd_Custo_Titulo_Pagar"));
  titulos::configuraAtualizacaoCusto(*upd);
  Q_Custo_Titulo_Pagar->setUpdateObject(upd);
  // Posted changes wait in the query's cache and are written through the statements of upd, so a
  // post alone does not yet store a line.
  Q_Custo_Titulo_Pagar->setCachedUpdates(true);
  Q_Custo_Titulo_Pagar->afterInsert = [this](data::DataSet&) { Q_Custo_Titulo_PagarAfterInsert(); };
  Q_Custo_Titulo_Pagar->beforePost = [this](data::DataSet&) { Q_Custo_Titulo_PagarBeforePost(); };
  Q_Custo_Titulo_Pagar->beforeDelete = [this](data::DataSet&) {
    Q_Custo_Titulo_PagarBeforeDelete();
  };
  // A scroll while a line is being inserted or edited leaves the totals alone; the insert handler
  // reads them itself at the moment it needs them.
  Q_Custo_Titulo_Pagar->afterScroll = [this](data::DataSet& q) {
    if (q.state() == data::DataSetState::Browse) reabreTotalCusto();
  };
  DS_Custo_Titulo_Pagar = new widgets::DataSource(Q_Custo_Titulo_Pagar, this);
  DS_Custo_Titulo_Pagar->setObjectName(QStringLiteral("DS_Custo_Titulo_Pagar"));
  ui->DBGrid2->setDataSource(DS_Custo_Titulo_Pagar);
  // Lines are changed only through the dialog, so that the right checks of the buttons are not
  // bypassed by typing in the grid.
  ui->DBGrid2->setReadOnly(true);

  Q_Total_Custo = new data::Query(s, this);
  Q_Total_Custo->setObjectName(QStringLiteral("Q_Total_Custo"));
  Q_Total_Custo->setSql(titulos::sqlTotalCusto());
}

// Adds the labels and buttons to layouts found by name, connects the page and creates its two
// child windows. A layout that is not found just leaves out its group. Run it once: a second call
// would add and connect everything again.
void TF_Titulo_Pagar_Detalhe::ligaRateio() {
  // "Valor Título", "Distribuído" and "A Distribuir" beside the total.
  if (auto* barra = ui->Panel4->findChild<QHBoxLayout*>(QStringLiteral("h25"))) {
    // The second text is the object name by which reabreTotalCusto finds the label again. A name
    // changed here only would leave its label blank.
    const struct {
      const char* rotulo;
      const char* nome;
    } rotulos[] = {{"Valor Título", "L_ValorTitulo"},
                   {"Distribuído", "L_Distribuido"},
                   {"A Distribuir", "L_ADistribuir"}};
    for (const auto& r : rotulos) {
      barra->addWidget(new QLabel(QString::fromUtf8(r.rotulo), ui->Panel4));
      auto* l = new QLabel(ui->Panel4);
      l->setObjectName(QString::fromLatin1(r.nome));
      l->setMinimumWidth(90);
      l->setFrameShape(QFrame::StyledPanel);
      l->setFrameShadow(QFrame::Sunken);
      barra->addWidget(l);
    }
  }
  // The table: its look-up and the apply button.
  if (auto* linha = ui->Panel12->findChild<QHBoxLayout*>(QStringLiteral("h28"))) {
    ui->Label35->setText(QStringLiteral("Tabela"));
    auto* busca = new QToolButton(ui->Panel12);
    busca->setObjectName(QStringLiteral("SpeedButton4"));
    busca->setText(QStringLiteral("..."));
    // The button goes directly after Edit2. If Edit2 were not in this layout, indexOf would give
    // -1 and the button would land at position 0.
    linha->insertWidget(linha->indexOf(ui->Edit2) + 1, busca);
    auto* aplica = new QToolButton(ui->Panel12);
    aplica->setObjectName(QStringLiteral("SpeedButton5"));
    aplica->setText(QStringLiteral("Aplicar"));
    aplica->setToolTip(QStringLiteral("Inclui a Distribuição Financeira com base na Tabela"));
    linha->insertWidget(linha->indexOf(ui->Label39) + 1, aplica);
    // The handlers can throw SilentAbort, and Qt does not support exceptions that leave a slot.
    // Keep the guarded wrapper on new connections too.
    connect(busca, &QToolButton::clicked, this,
            [this] { frame::guarded([this] { SpeedButton4Click(); }); });
    connect(aplica, &QToolButton::clicked, this,
            [this] { frame::guarded([this] { SpeedButton5Click(); }); });
  }
  // editingFinished comes on Enter as well as on losing the focus, so Edit2Exit can run twice for
  // one entry and must stay repeatable.
  connect(ui->Edit2, &QLineEdit::editingFinished, this,
          [this] { frame::guarded([this] { Edit2Exit(); }); });
  if (widgets::KeyNavigator* teclas = keyNavigator())
    teclas->setLookup(ui->Edit2, [this] { frame::guarded([this] { SpeedButton4Click(); }); });

  connect(ui->b_adiciona, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_adicionaClick(); }); });
  connect(ui->b_modifica, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_modificaClick(); }); });
  connect(ui->b_exclui, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_excluiClick(); }); });
  // A double click takes the same path as the button, right check included.
  connect(ui->DBGrid2, &QAbstractItemView::doubleClicked, this,
          [this] { frame::guarded([this] { b_modificaClick(); }); });
  for (QAction* a : {Adiciona1, Modifica1, Exclui1}) ui->DBGrid2->addAction(a);
  ui->DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(Adiciona1, &QAction::triggered, this,
          [this] { frame::guarded([this] { b_adicionaClick(); }); });
  connect(Modifica1, &QAction::triggered, this,
          [this] { frame::guarded([this] { b_modificaClick(); }); });
  connect(Exclui1, &QAction::triggered, this,
          [this] { frame::guarded([this] { b_excluiClick(); }); });

  // Both windows have the editor as parent, so Qt deletes them with it.
  F_Titulo_Pagar_Detalhe_Custo = new TF_Titulo_Pagar_Detalhe_Custo(this);
  F_GerarParcelasContasPagar = new TF_GerarParcelasContasPagar(this);
}

// Reads the lines again for the title on screen. It is needed after anything that writes lines
// straight to the database, as the regeneration and the table do, because the open query does not
// show those rows.
void TF_Titulo_Pagar_Detalhe::reabreRateio() {
  const QVariant chave = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
  Q_Custo_Titulo_Pagar->close();
  Q_Custo_Titulo_Pagar->paramByName(kChave).setValue(chave);
  Q_Custo_Titulo_Pagar->open();
  if (data::Field* v = Q_Custo_Titulo_Pagar->findField(QStringLiteral("VALOR")))
    v->setDisplayFormat(QStringLiteral("##,###,##0.00"));
  ui->DBGrid2->setColumns({
      widgets::column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90,
                      QStringLiteral("##,###,##0.00"), Qt::AlignRight),
      widgets::column(QStringLiteral("DESCRICAO_OBJETO_CUSTO"), QStringLiteral("Objeto Custo"),
                      220),
      widgets::column(QStringLiteral("DESCRICAO_EMPENHO"), QStringLiteral("Empenho"), 260),
  });
  reabreTotalCusto();
}

// The sums come from a query of their own, not from the grid's rows. The dialog is refreshed only
// while visible, and the pointer is tested because the dialog is created separately, in
// ligaRateio.
void TF_Titulo_Pagar_Detalhe::reabreTotalCusto() {
  Q_Total_Custo->close();
  Q_Total_Custo->paramByName(kChave).setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  Q_Total_Custo->open();
  const titulos::TotaisRateio t = totaisCusto();
  ui->DBText_TOTAL_CUSTO->setText(t.distribuido.formatted());
  const struct {
    const char* nome;
    money::Money v;
  } rotulos[] = {{"L_ValorTitulo", dinheiro(titulo_(), "VALOR")},
                 {"L_Distribuido", t.distribuido},
                 {"L_ADistribuir", t.aDistribuir}};
  for (const auto& r : rotulos)
    if (auto* l = ui->Panel4->findChild<QLabel*>(QString::fromLatin1(r.nome)))
      l->setText(r.v.formatted());
  if (F_Titulo_Pagar_Detalhe_Custo && F_Titulo_Pagar_Detalhe_Custo->isVisible())
    F_Titulo_Pagar_Detalhe_Custo->mostraTotais();
}

// Without a row in Q_Total_Custo the rule gets a zero sum and its own remainder stands. With a
// row, the query's A_DISTRIBUIR replaces the remainder returned by totaisRateio.
titulos::TotaisRateio TF_Titulo_Pagar_Detalhe::totaisCusto() const {
  const bool temLinhas = Q_Total_Custo->active() && !Q_Total_Custo->isEmpty();
  titulos::TotaisRateio t = titulos::totaisRateio(
      dinheiro(titulo_(), "VALOR"), temLinhas,
      temLinhas ? dinheiro(*Q_Total_Custo, "VALOR_DISTRIBUIDO") : money::Money{});
  if (temLinhas) t.aDistribuir = dinheiro(*Q_Total_Custo, "A_DISTRIBUIR");
  return t;
}

// ---- rights and checks ------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe::VerificaPermissaoDistribuicao(int acao) {
  // acao is cast to AcaoDistribuicao: the buttons pass 0 to add, 1 to change and 2 to delete, so
  // the enum's values must keep matching. The rights are read at each call from the title's
  // approval status and origin. The result is true or an exception, never false.
  data::Query& t = titulo_();
  const titulos::DireitosDistribuicaoTitulo d =
      titulos::leDireitosDistribuicao(db(), texto(t, "SITUACAO_APROVACAO"), texto(t, "ORIGEM"));
  if (auto r =
          titulos::verificaPermissaoDistribuicao(static_cast<titulos::AcaoDistribuicao>(acao), d))
    mostra(*r);
  return true;
}

// Passes at once when the title is not editable, has a zero value or is of a kind that needs no
// distribution. The stored lines are read only after these tests.
void TF_Titulo_Pagar_Detalhe::Verifica_Rateio() {
  data::Query& t = titulo_();
  titulos::EntradaVerificaRateio e;
  e.editavel = AtivaOuDesativa;
  e.valorTitulo = dinheiro(t, "VALOR");
  if (!e.editavel || e.valorTitulo.cents() == 0) return;
  e.especieObrigaRateio = titulos::especieObrigaRateio(valor(t, "CODIGO_ESPECIE"));
  if (!e.especieObrigaRateio) return;
  // The sum is that of the lines in the database, so a line still waiting in the cache does not
  // count.
  e.somaLinhas = titulos::leRateioGravado(db(), valor(t, "SEQUENCIAL_TITULO_PAGAR")).soma;
  if (auto r = titulos::verificaRateio(e)) {
    // This and the return to edit state must come before mostra, which throws.
    if (F_GerarParcelasContasPagar) F_GerarParcelasContasPagar->v_new_sequencial = 0;
    ed::edit(t);
    mostra(*r);
  }
}

// Gathers what verificaLinhaCusto needs besides the line itself. The context refers to the
// dialog's account query and calls back into the dialog, so use it at once and do not keep it
// beyond the dialog's life.
titulos::ContextoLinhaCusto TF_Titulo_Pagar_Detalhe::contextoLinhaCusto() {
  data::Query& t = titulo_();
  titulos::ContextoLinhaCusto c;
  c.planoContasUnificado = plano_contas_unificado;
  c.metodoC = metodoC_;
  c.codigoEmpresa = valor(t, "CODIGO_EMPRESA");
  c.bloqueio =
      titulos::leBloqueioNota(db(), valor(t, "SEQUENCIAL_NOTA_ENTRADA"), texto(t, "ORIGEM"));
  if (TF_Titulo_Pagar_Detalhe_Custo* d = F_Titulo_Pagar_Detalhe_Custo) {
    c.conta = d->Q_ContaContabil;
    // The callback is set only when the dialog's plano_contas_unificado is 1; otherwise
    // verificaConta stays unset.
    if (d->plano_contas_unificado == 1)
      c.verificaConta = [d](const QVariant& e) { return d->verifica_conta_contabil(e); };
  }
  return c;
}

// Fills in the key from the sequence, the link to the title and a suggested value, the amount
// still to distribute. If A_DISTRIBUIR comes back as 400.00, the new line opens with 400.00.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert() {
  data::Query& l = *Q_Custo_Titulo_Pagar;
  l.fieldByName(QStringLiteral("ID_CUSTO_TITULO_PAGAR"))
      .setValue(ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_CUSTO_TITULO_PAGAR")));
  l.fieldByName(kChave).setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  // Must precede the next line: the afterScroll handler skips the totals during an insert, and
  // totaisCusto would work from old ones.
  reabreTotalCusto();
  l.fieldByName(QStringLiteral("VALOR")).setValue(totaisCusto().aDistribuir.toDouble());
}

// A refused line is not posted, because mostra throws out of the event.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost() {
  data::Query& l = *Q_Custo_Titulo_Pagar;
  if (auto r = titulos::verificaLinhaCusto(db(), l, contextoLinhaCusto())) {
    if (TF_Titulo_Pagar_Detalhe_Custo* d = F_Titulo_Pagar_Detalhe_Custo; d && d->isVisible()) {
      // Only these two fields have a control to go to; for another field the focus stays where it
      // is. It is moved before the message, since nothing runs after mostra.
      QWidget* foco = r->campo == QLatin1String("CODIGO_EMPENHO")        ? d->DBEdit3
                      : r->campo == QLatin1String("CODIGO_OBJETO_CUSTO") ? d->DBEdit2
                                                                         : nullptr;
      if (foco && foco->isEnabled()) foco->setFocus();
    }
    mostra(*r);
  }
}

// The invoice's lock is read afresh for each deletion, and the exception from mostra stops the
// delete.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete() {
  data::Query& t = titulo_();
  const titulos::EntradaBloqueioNota b =
      titulos::leBloqueioNota(db(), valor(t, "SEQUENCIAL_NOTA_ENTRADA"), texto(t, "ORIGEM"));
  if (auto r = titulos::verificaBloqueioNota(b, true)) mostra(*r);
}

// Whether a regeneration is due is asked inside the save's callback, with the title's value as it
// stands in the dataset, saved or not.
void TF_Titulo_Pagar_Detalhe::gravaLinhaCusto() {
  data::Query& t = titulo_();
  const QVariant chave = valor(t, "SEQUENCIAL_TITULO_PAGAR");
  bool regenerou = false;
  // The line and, when due, the lines rebuilt from the invoice: one unit of work.
  ed::save(*Q_Custo_Titulo_Pagar, [&](bool) {
    if (titulos::regeneracaoDevida(db(), chave, valor(t, "SEQUENCIAL_NOTA_ENTRADA"),
                                   valor(t, "DATA_EMISSAO").toDate(), dinheiro(t, "VALOR"))) {
      titulos::regeneraCustos(db(), chave);
      regenerou = true;
    }
  });
  // The reopening waits until ed::save has returned, because it closes the very query being saved.
  if (regenerou) reabreRateio();
}

// Run on leaving the title's value. It changes no line unless regeneracaoDevida says the lines are
// due to be rebuilt.
void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar() {
  // Moving the focus or saving the title below can trigger the value's exit, which leads back
  // here. The flag ignores that nested call, and the rollback object resets it on each way out,
  // exceptions included.
  if (gerandoCusto_) return;
  QScopedValueRollback<bool> emCurso(gerandoCusto_, true);
  if (ui->DBEdit7->hasFocus() && ui->dbMultaPerc->isEnabled()) ui->dbMultaPerc->setFocus();
  data::Query& t = titulo_();
  const QVariant chave = valor(t, "SEQUENCIAL_TITULO_PAGAR");
  if (!titulos::regeneracaoDevida(db(), chave, valor(t, "SEQUENCIAL_NOTA_ENTRADA"),
                                  valor(t, "DATA_EMISSAO").toDate(), dinheiro(t, "VALOR")))
    return;
  // The new value is stored by the title's own save (with its checks) before the lines
  // are spread over it.
  if (t.state() == data::DataSetState::Edit) Gravar(t);
  // regeneraCustos gets only the key, so a value typed on screen reaches it through the save
  // above. An exception before commit leaves the rebuilt lines uncommitted.
  data::Transaction tx(db());
  titulos::regeneraCustos(db(), chave);
  tx.commit();
  reabreRateio();
}

// ---- buttons --------------------------------------------------------------------------------

bool TF_Titulo_Pagar_Detalhe::valorAlterado() const {
  // Compares with the value the field had before the pending change. A missing field counts as
  // unchanged. The buttons use it to save the title before they touch its lines.
  data::Field* f = campo(titulo_(), "VALOR");
  return f && f->value() != f->oldValue();
}

// The right is checked first, so a refused user causes no save. The title is saved before the
// dialog opens because the new line carries the title's key and takes its suggested value from the
// totals.
void TF_Titulo_Pagar_Detalhe::b_adicionaClick() {
  VerificaPermissaoDistribuicao(0);
  data::Query& t = titulo_();
  if (editando() || valorAlterado()) Gravar(t);
  F_Titulo_Pagar_Detalhe_Custo->NovoRegistro(*Q_Custo_Titulo_Pagar);
  // Adding a line leaves the title in edit state even if it was only being viewed.
  ed::edit(t);
  PageControl1Change(PageControl1->currentIndex());
  reabreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick() {
  VerificaPermissaoDistribuicao(1);
  // The menu and the double click also lead here without regard to the button, so its enabled
  // state is tested again.
  if (!ui->b_modifica->isEnabled() || Q_Custo_Titulo_Pagar->isEmpty()) return;
  data::Query& t = titulo_();
  if (inserindo() || valorAlterado()) Gravar(t);
  F_Titulo_Pagar_Detalhe_Custo->AlteraRegistro(*Q_Custo_Titulo_Pagar);
  reabreTotalCusto();
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick() {
  VerificaPermissaoDistribuicao(2);
  if (Q_Custo_Titulo_Pagar->isEmpty()) return;
  F_Titulo_Pagar_Detalhe_Custo->ExcluiRegistro(*Q_Custo_Titulo_Pagar);
  // The totals are reopened before the warning, which would otherwise judge the sum from before
  // the deletion.
  reabreTotalCusto();
  if (auto aviso = titulos::avisoRestante(dinheiro(titulo_(), "VALOR"), totaisCusto()))
    widgets::Dialogs::warning(*aviso);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click() {
  ui->Edit2->setFocus();
  if (!F_PesquisaGlobal5) return;
  const QVariant v =
      F_PesquisaGlobal5->Open(titulos::sqlBuscaTabelaRateio(), 1, 2, 2, pgWordSearch);
  if (v.isNull()) return;
  // setText does not emit editingFinished, so the description is refreshed by the direct call
  // below. A search closed without a choice returned earlier and left the code as it was.
  ui->Edit2->setText(v.toString());
  Edit2Exit();
}

// Text that is not a whole number, such as an empty box or "12a", makes toLongLong report failure
// and clears the description.
void TF_Titulo_Pagar_Detalhe::Edit2Exit() {
  const QString codigo = ui->Edit2->text().trimmed();
  bool numero = false;
  const qint64 id = codigo.toLongLong(&numero);
  ui->Label39->setText(numero ? titulos::descricaoTabelaRateio(id) : QString());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click() {
  data::Query& t = titulo_();
  // A title in edit state is saved here while DATA_BAIXA is empty; with a date there, only a new
  // title or a changed value leads to a save.
  if (inserindo() || valorAlterado() ||
      (t.state() == data::DataSetState::Edit && nulo(t, "DATA_BAIXA")))
    Gravar(t);
  const QString codigo = ui->Edit2->text().trimmed();
  if (codigo.isEmpty()) return;
  bool numero = false;
  const qint64 id = codigo.toLongLong(&numero);
  if (!numero) {
    widgets::Dialogs::error(QStringLiteral("'%1' não é um número válido").arg(codigo));
    throw widgets::SilentAbort();
  }
  if (!widgets::Dialogs::confirm(
          QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") +
          ui->Label39->text() + QLatin1Char('?')))
    return;
  // The rule gets only the table's number and the title's key, so what was typed in the title
  // counts only once saved, as done above.
  data::Transaction tx(db());
  titulos::incluiCustoTabelaRateio(db(), id, valor(t, "SEQUENCIAL_TITULO_PAGAR"));
  tx.commit();
  reabreRateio();
}
