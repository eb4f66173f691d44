// The modality editor's widgets bound to the rules: the context's steps, every control's
// exit, click and change by the control's name, the keys of the entry edits and memos,
// the field grid's events and the serial reader.
#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "payment_modality/rules/AplicaModalidade.h"
#include "payment_modality/windows/CamposModalidade.h"
#include "payment_modality/windows/EntradaCodigoModalidade.h"
#include "payment_modality/windows/FavorecidoModalidade.h"
#include "payment_modality/windows/FormasLancamento.h"
#include "payment_modality/windows/LeitorCodigoBarras.h"
#include "payment_modality/windows/PixModalidade.h"
#include "payment_modality/rules/RegrasBancosLista.h"
#include "payment_modality/windows/TributosModalidade.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeLeiaute.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeTela.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/EventErrors.h"

namespace {

using namespace modalidade;

// The rules that answer the change of a combo or radio group, by the control's name.
struct Mudanca {
  // Looked up with controle() when ligaRegras connects the table; a name that finds no widget is
  // passed over without an error.
  const char* controle;
  // Receives the context alone, so a step shared by two controls has to learn from the context
  // which bank it is working for.
  void (*passo)(ContextoModalidade&);
};
// The kind of widget, not the table, decides which signal is connected. One step may serve several
// names: rgpSafraCamaraCompensacao runs the same function as rgpBanrisulCamaraCompensacao.
constexpr Mudanca mudancas[] = {
    {"dbFormaLancamento", &dbFormaLancamentoChange},
    {"dbFormaLancamentoReal", &dbFormaLancamentoRealChange},
    {"dbFormaLancamentoUnb", &dbFormaLancamentoUnbChange},
    {"dbFormaLancamentoCtb", &dbFormaLancamentoCtbChange},
    {"dbFormaLancamentoItau", &dbFormaLancamentoItauChange},
    {"dbFormaLancamentoSantander", &dbFormaLancamentoSantanderChange},
    {"DBCBFormaLancamentoBradesco", &DBCBFormaLancamentoBradescoChange},
    {"DBComboBox1", &DBComboBox1Change},
    {"DBComboBox2", &DBComboBox2Change},
    {"cmbBanrisulModalidade", &cmbBanrisulModalidadeChange},
    {"cmbSafraModalidade", &cmbSafraModalidadeChange},
    {"cmbSofisaModalidade", &cmbSofisaModalidadeChange},
    {"DBLkC_ModalidadeSicoob", &DBLkC_ModalidadeSicoobChange},
    {"rgpBanrisulCamaraCompensacao", &rgpBanrisulCamaraCompensacaoClick},
    {"rgpSafraCamaraCompensacao", &rgpBanrisulCamaraCompensacaoClick},
    {"cxTipoChave", &cxTipoChavePropertiesChange},
    {"cxDBRG_tipo_chave_pix", &cxDBRG_tipo_chave_pixPropertiesChange},
    {"ckb_Sofisa_tipo_chave_pix", &ckb_Sofisa_tipo_chave_pixPropertiesChange},
    {"ckb_Banrisul_tipo_chave_pix", &ckb_Barisul_tipo_chave_pixPropertiesChange},
    {"TirvelRadioGroup2", &TirvelRadioGroup2Click},
    {"rg_Linha_Barra", &rg_Linha_BarraClick},
};

// Runs `passo` for an object's focus leaving or a key pressed on it.
class Filtro : public QObject {
 public:
  // Either function may be empty, which turns that half of the filter off. `dono` becomes the
  // QObject parent, so the filter is destroyed with it and needs no other owner.
  Filtro(QObject* dono, std::function<void(QObject*)> saida,
         std::function<bool(QObject*, QKeyEvent*)> tecla)
      : QObject(dono), saida_(std::move(saida)), tecla_(std::move(tecla)) {}

 protected:
  // Focus events are observed and always passed on; a key press is swallowed only when `tecla_`
  // returns true.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusOut && saida_) {
      auto* f = static_cast<QFocusEvent*>(e);
      // Switching to another window or opening a popup also takes the focus away, but the user has
      // not left the control, so the exit rule does not run then.
      if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason) {
        auto* w = qobject_cast<QWidget*>(o);
        try {
          saida_(o);
        } catch (...) {
          // A refused exit keeps the focus where it was.
          if (w) w->setFocus();
          // Has to stay inside the catch block, because std::current_exception() is null once the
          // handler has ended.
          widgets::handleEventError(o, std::current_exception());
        }
      }
    } else if (e->type() == QEvent::KeyPress && tecla_) {
      // Starts as false so that, when the key rule ends without giving an answer, the key still
      // reaches the widget.
      bool tratado = false;
      widgets::guarded(o, [&] { tratado = tecla_(o, static_cast<QKeyEvent*>(e)); });
      return tratado;
    }
    return false;
  }

 private:
  std::function<void(QObject*)> saida_;
  std::function<bool(QObject*, QKeyEvent*)> tecla_;
};

}  // namespace

// The exit of a control by name: the rule that knows the name runs.
void TF_Titulo_Pagar_Detalhe_Modalidade::saida(const QString& c) {
  // Exact names registered in `saidas_` win over the rules below. An entry holding an empty
  // function is treated as absent and the search goes on.
  if (auto it = saidas_.constFind(c); it != saidas_.cend() && *it) {
    (*it)();
    return;
  }
  // Each of these returns true when it has dealt with the name, and the || stops at the first that
  // does, so their order decides who answers a name known to two of them.
  if (SaidaBancoFavorecido(ctx_, c) || SaidaCodigoPagamentoInss(ctx_, c) ||
      SaidaCampoModalidade(ctx_, c))
    return;
  // Belonging to a slip page settles the matter: a control of the page that is neither its entry
  // nor its type leaves here with no rule run.
  if (const PaginaBoleto* p = PaginaBoletoDoControle(c)) {
    if (c == p->entrada)
      SaidaEntradaBoleto(ctx_, *p);
    else if (c == p->tipo)
      SaidaTipoCodBar(ctx_, *p);
    return;
  }
  if (const PaginaArrecadacao* p = PaginaArrecadacaoDoControle(c)) {
    // The code field and the blocks have separate rules; the block rule also gets the name, since
    // one page has several blocks and must know which was left.
    if (c == p->codigo)
      SaidaCodigoArrecadacao(ctx_, *p);
    else if (std::find(std::begin(p->blocos), std::end(p->blocos), c) != std::end(p->blocos))
      SaidaBlocoArrecadacao(ctx_, *p, c);
    return;
  }
  // Unlike the two page look-ups above, a PIX control other than the key is not stopped here and
  // goes on to the last test.
  if (const PaginaPix* p = PaginaPixDoControle(c); p && c == p->chave) {
    SaidaChavePix(ctx_, *p);
    return;
  }
  if (c == QLatin1String("dbeFilialCitiBank")) dbeFilialCitiBankExit(ctx_);
}

// Takes the same path as saida: first the rules that recognise the name themselves, then the
// pages, then fixed names. A name nobody knows does nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::clique(const QString& c) {
  if (CliqueBancoFavorecido(ctx_, c) || CliqueCodigoPagamentoInss(ctx_, c)) return;
  if (const PaginaBoleto* p = PaginaBoletoDoControle(c)) {
    if (c == p->limpar)
      LimpaEntradaBoleto(ctx_, *p);
    else if (c == p->pesquisaTipo)
      PesquisaTipoCodBar(ctx_, *p);
    return;
  }
  if (const PaginaArrecadacao* p = PaginaArrecadacaoDoControle(c)) {
    if (c == p->limpaCodigo)
      LimpaCodigoArrecadacao(ctx_, *p);
    else if (c == p->limpaBlocos)
      LimpaBlocosArrecadacao(ctx_, *p);
    return;
  }
  // Reached only by names that no rule or page above has claimed.
  if (c == QLatin1String("psqFilialCitiBank"))
    psqFilialCitiBankClick(ctx_);
  else if (c == QLatin1String("psqCodPagGPSUnb"))
    psqCodPagGPSUnbClick(ctx_);
  else if (c == QLatin1String("psqTipoDocUnb"))
    psqTipoDocUnbClick(ctx_);
  else if (c == QLatin1String("B_AtualizaCadForn"))
    B_AtualizaCadFornClick(ctx_);
  else if (c == QLatin1String("B_Leitor"))
    leitor_->B_LeitorClick(this);
}

// Meant to run once, when `controles_` is already filled and `ctx_.sessao` is set. A second run
// would add connections and filters again, so each click would run its rule twice.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaRegras() {
  ContextoModalidade& c = ctx_;
  // The rules know only the context, so the steps they need from the form or from each other are
  // handed to them as functions. They capture `this` and read `ctx_` at the time of the call.
  c.AplicaModalidadeBanco = [this] { modalidade::AplicaModalidadeBanco(ctx_); };
  c.AplicaFormaLancamentoBB = [this] { modalidade::AplicaFormaLancamentoBB(ctx_); };
  c.SetarCodBarraBoleto = [this] { SetarCodBarraBoleto(); };
  c.SetaValorCampoBoleto = [this](bool todos) { SetaValorCampoBoleto(todos); };
  c.HabilitaCamposCodBarArrecadacao = [this] { modalidade::HabilitaCamposCodBarArrecadacao(ctx_); };
  // A separate member for the overload that takes a mode, as one function member can hold only one
  // signature.
  c.HabilitaCamposCodBarArrecadacaoModo = [this](const QString& modo) {
    modalidade::HabilitaCamposCodBarArrecadacao(ctx_, modo);
  };
  c.dbeFilialCitiBankExit = [this] { modalidade::dbeFilialCitiBankExit(ctx_); };
  c.TirvelRadioGroup2Click = [this] { modalidade::TirvelRadioGroup2Click(ctx_); };
  c.TipoCodBarPadrao = [this](double banco) { return modalidade::TipoCodBarPadrao(ctx_, banco); };
  c.Grava = [this] { Grava(); };
  // A step the save asks for runs inside its unit of work, after the record was written.
  OnCommit = [this](bool excluido) {
    // `passoDaGravacao` is read at commit time, so a rule may set it long after this wiring. A
    // deletion never runs it.
    if (!excluido && ctx_.passoDaGravacao) ctx_.passoDaGravacao();
  };

  // This handler needs no context and is assigned directly; the two scroll handlers need `ctx_`
  // and so go through lambdas.
  Q_Grid->beforeInsert = &modalidade::Q_GridBeforeInsert;
  Q_Grid->beforeScroll = [this](data::DataSet&) { Q_GridBeforeScroll(ctx_); };
  Q_Grid->afterScroll = [this](data::DataSet&) { Q_GridAfterScroll(ctx_); };

  leitor_ = new LeitorCodigoBarras(*ctx_.sessao, this);
  // The reader gets the context before any of its signals or commands are connected below.
  leitor_->setContexto(&ctx_);
  // There is one connection state for every light: all turn green when it opens and grey when it
  // closes. A light whose label is not found is skipped.
  connect(leitor_, &LeitorCodigoBarras::conexaoMudou, this, [this](bool aberta) {
    for (const LeitorCodigoBarras::Luz& l : LeitorCodigoBarras::luzes())
      if (auto* led = qobject_cast<QLabel*>(controle(QString::fromLatin1(l.led))))
        led->setStyleSheet(aberta ? QStringLiteral("color: #00C000;")
                                  : QStringLiteral("color: #808080;"));
  });
  // Makes the opening of the reader reachable as an exit: saida("AbreLeitorCodBar") finds this
  // entry before trying any other rule.
  saidas_.insert(QStringLiteral("AbreLeitorCodBar"), [this] { leitor_->AbreLeitorCodBar(); });

  // The launch-form lists.
  for (const modalidade::janela::Controle& d : modalidade::janela::controles())
    if (d.tipo == modalidade::janela::Tipo::DbCombo)
      if (auto* cb = qobject_cast<widgets::DbComboBox*>(controle(QString::fromLatin1(d.nome)))) {
        // An empty result means there is no launch-form list for this combo, which then keeps the
        // items it already has.
        const QStringList itens = ItensFormaLancamento(QString::fromLatin1(d.nome));
        if (!itens.isEmpty()) cb->setItems(itens);
      }
  for (const char* n : {"DBComboBox1", "DBComboBox2"})
    if (QWidget* cb = controle(QString::fromLatin1(n)))
      cb->installEventFilter(new DescartaTeclas(cb));

  // Changes the user makes in combos and radio groups.
  for (const Mudanca& m : mudancas) {
    // When the name finds nothing, `w` is null, the three casts below all fail and the entry is
    // skipped.
    QWidget* w = controle(QString::fromLatin1(m.controle));
    const auto passo = [this, p = m.passo] { widgets::guarded(this, [&] { p(ctx_); }); };
    if (auto* cb = qobject_cast<QComboBox*>(w)) {
      // `activated` comes only from the user's choice, even of the item already chosen; a rule
      // that sets the index by code does not start the step again.
      connect(cb, &QComboBox::activated, this, passo);
    } else if (auto* g = qobject_cast<widgets::DbRadioGroup*>(w)) {
      // Stops at the first null button, so the group's items must be in place by now; buttons
      // created later would have no step.
      for (int i = 0; QRadioButton* b = g->button(i); ++i)
        connect(b, &QAbstractButton::clicked, this, passo);
    } else if (auto* g = qobject_cast<modalidade::janela::GrupoOpcoes*>(w)) {
      // This signal also follows changes made by the program, so a rule that sets the item of such
      // a group starts its step too.
      connect(g, &modalidade::janela::GrupoOpcoes::escolhido, this, passo);
    }
  }
  // This group is in the table above as well. Qt calls slots in the order of connection, so one
  // click runs the table's step first and this one second.
  if (auto* g = qobject_cast<widgets::DbRadioGroup*>(
          controle(QStringLiteral("ckb_Banrisul_tipo_chave_pix"))))
    for (int i = 0; QRadioButton* b = g->button(i); ++i)
      connect(b, &QAbstractButton::clicked, this,
              [this] { widgets::guarded(this, [&] { ckb_Banrisul_tipo_chave_pixClick(ctx_); }); });
  // The utility pages' layout groups.
  for (const PaginaArrecadacao& p : PaginasArrecadacao())
    if (auto* g = qobject_cast<modalidade::janela::GrupoOpcoes*>(controle(p.leiaute))) {
      // Drops whatever the table loop connected from this group to the form, leaving the layout
      // rule as the only answer. It must therefore come after that loop; before it, both steps
      // would run.
      disconnect(g, nullptr, this, nullptr);
      // The lambda keeps a reference to the page, not a copy, so the page list has to last as long
      // as the connection.
      connect(g, &modalidade::janela::GrupoOpcoes::escolhido, this,
              [this, &p] { widgets::guarded(this, [&] { LeiauteArrecadacaoClick(ctx_, p); }); });
    }
  // The FGTS boxes.
  for (const QString& n : caixasPagamentoFgts())
    if (auto* b = qobject_cast<QAbstractButton*>(controle(n)))
      connect(b, &QAbstractButton::clicked, this,
              [this] { widgets::guarded(this, [&] { PagamentoFgtsAlterado(ctx_); }); });
  // A bank tab chosen by the user applies the bank and modality again.
  if (auto* pg = qobject_cast<QTabWidget*>(controle(QStringLiteral("PageControl1"))))
    connect(pg, &QTabWidget::tabBarClicked, this,
            [this] { widgets::guarded(this, [&] { PageControl1Change(ctx_); }); });

  // Buttons.
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
    if (auto* b = qobject_cast<QToolButton*>(it.value()))
      connect(b, &QToolButton::clicked, this,
              [this, nome = it.key()] { widgets::guarded(this, [&] { clique(nome); }); });
  // These two are reached through the form's own members and go by their object names, which must
  // match the names tested in clique.
  for (QToolButton* b : {B_AtualizaCadForn, B_Leitor})
    connect(b, &QToolButton::clicked, this,
            [this, nome = b->objectName()] { widgets::guarded(this, [&] { clique(nome); }); });

  // The field grid's value edits: each edits the value of the grid's current row, whose
  // column is already captioned "Valor", so the edit carries no caption of its own (the
  // page's "Valor" is the record's amount).
  for (const QString& n : editsValorCampoBoleto()) {
    // Set before the general loop below, which passes over controls that already have an onExit;
    // in the reverse order the loop would give these edits the by-name exit first.
    if (auto* d = widgets::DbControl::of(controle(n)))
      d->onExit = [this] { SaidaValorCampoBoleto(ctx_); };
    if (auto* rotulo = findChild<QLabel*>(QStringLiteral("legenda_") + n)) rotulo->hide();
  }
  // Every other data-aware control's exit, by name.
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it)
    if (auto* d = widgets::DbControl::of(it.value()); d && !d->onExit)
      d->onExit = [this, nome = it.key()] { saida(nome); };

  // Plain edits: their exit by name; the keys of the bank-slip entries and the PIX keys.
  auto* filtro = new Filtro(
      this, [this](QObject* o) { saida(o->objectName()); },
      [this](QObject* o, QKeyEvent* k) -> bool {
        const QString n = o->objectName();
        if (const PaginaBoleto* p = PaginaBoletoDoControle(n)) {
          // The rule acts on the key but does not consume it: false is returned afterwards, so the
          // edit still handles the key as usual.
          if (n == p->entrada) TeclaEntradaBoleto(ctx_, *p, k->key());
          if (n == p->tipo) TeclaTipoCodBar(ctx_, *p, k->key());
          return false;
        }
        if (const PaginaPix* p = PaginaPixDoControle(n);
            p && n == p->chave && !k->text().isEmpty()) {
          auto* memo = qobject_cast<QPlainTextEdit*>(o);
          if (!memo) return false;
          const titulos::TeclaChavePix t =
              TeclaChavePixDigitada(ctx_, *p, memo->toPlainText(), k->text().at(0));
          if (t.textoAntes) {
            memo->setPlainText(*t.textoAntes);
            memo->moveCursor(QTextCursor::End);
          }
          return !t.aceita;
        }
        return false;
      });
  for (auto it = controles_.cbegin(); it != controles_.cend(); ++it) {
    QWidget* w = it.value();
    // A line edit with no data binding has no onExit, so its exit has to be noticed through the
    // focus event.
    const bool plano = qobject_cast<QLineEdit*>(w) && !widgets::DbControl::of(w);
    // True for any memo of a PIX page; the filter itself compares the name with the page's key
    // field before acting.
    const bool chave = PaginaPixDoControle(it.key()) && qobject_cast<QPlainTextEdit*>(w);
    if (plano) w->installEventFilter(filtro);
    // The exit function is null here because data-aware controls already leave through onExit;
    // passing one as well would run their exit rule twice.
    if (chave || (widgets::DbControl::of(w) && PaginaBoletoDoControle(it.key())))
      w->installEventFilter(new Filtro(this, nullptr, [this](QObject* o, QKeyEvent* k) -> bool {
        const QString n = o->objectName();
        if (const PaginaBoleto* p = PaginaBoletoDoControle(n)) {
          if (n == p->tipo) TeclaTipoCodBar(ctx_, *p, k->key());
          return false;
        }
        const PaginaPix* p = PaginaPixDoControle(n);
        auto* memo = qobject_cast<QPlainTextEdit*>(o);
        // Keys without text, such as the arrows or Shift, are left to the memo, which also keeps
        // text().at(0) from reading an empty string.
        if (!p || !memo || k->text().isEmpty() || n != p->chave) return false;
        const titulos::TeclaChavePix t =
            TeclaChavePixDigitada(ctx_, *p, memo->toPlainText(), k->text().at(0));
        // The rule may want the text changed before the key goes in. setPlainText puts the cursor
        // at the start, so it is moved to the end: with "123." set and "4" accepted, the memo
        // reads "123.4" and not "4123.".
        if (t.textoAntes) {
          memo->setPlainText(*t.textoAntes);
          memo->moveCursor(QTextCursor::End);
        }
        // A refused key is reported as handled, so the memo never receives it; an accepted one is
        // typed by the memo itself.
        return !t.aceita;
      }));
  }
}
