/*
 * Runs the payment-modality window of a title: it shows the tab of the record's bank, fills
 * supplier defaults, checks PIX and bank rules on saving, and closes quietly when the user changed
 * nothing. The title editor reaches it through the EditorModalidade object at the end, which
 * builds the window when a record is first opened. The constructor wires queries, controls and a
 * shared context, ctx_, through which the rule functions read the record and call back into the
 * window. FormShow then prepares the record in a fixed order and takes a snapshot that FormClose
 * compares. Both saving and deleting carry the title's "Valor Carteira" along in the same
 * operation.
 */
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "payment_modality/rules/AplicaModalidade.h"
#include "payment_modality/windows/CamposModalidade.h"
#include "payment_modality/windows/FormasLancamento.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payment_modality/windows/PixModalidade.h"
#include "payment_modality/rules/RegrasBancosLista.h"
#include "payment_modality/windows/TributosModalidade.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeLeiaute.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeTela.h"
#include "ui_U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

// A QPointer turns null by itself when the window is destroyed, so code using this global has to
// test it first. The constructor overwrites it, so it refers to the window built last.
QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;

namespace modalidade {

namespace {

struct AbaBanco {
  double banco;
  const char* aba;
  int leiaute;  // 0 any, 1 Pag-For (not "CNAB 240"), 2 "CNAB 240"
};

// The first matching row wins. Bank 237 has two rows, told apart by layout 1 and 2, so exactly one
// of them fits whatever the layout text is; the other banks have one row with layout 0.
constexpr AbaBanco abasBancos[] = {
    {1, "TabBrasil", 0},
    {33, "TabSantander", 0},
    {41, "tabBanrisul", 0},
    {237, "TabBradesco", 1},
    {237, "TabBradescoCNAB240", 2},
    {341, "TabItau", 0},
    {356, "TabReal", 0},
    {399, "TabHSBC", 0},
    {409, "TabUnibanco", 0},
    {422, "tabSafra", 0},
    {637, "tabSofisa", 0},
    {745, "TabCitibank", 0},
    {756, "TbSSicoob", 0},
};

bool cnab240(const QString& leiaute) { return leiaute == QLatin1String("CNAB 240"); }

// For layouts 1 and 2 both sides of the comparison are booleans that must agree. Bank 237 with an
// empty layout gives cnab240 = false: row 1 has (1 == 2) = false and matches, row 2 does not. With
// "CNAB 240" the outcome is reversed. An empty or unknown text therefore counts as Pag-For.
bool mostraAba(const AbaBanco& a, double banco, const QString& leiaute) {
  if (a.banco != banco) return false;
  return a.leiaute == 0 || (a.leiaute == 2) == cnab240(leiaute);
}

}  // namespace

// Returns an empty name for a bank without a row, such as the -1 that MostraTabBanco passes when
// no record is open. The codes are compared as exact doubles, which holds because they are whole
// numbers.
QString abaDoBanco(double banco, const QString& leiaute_pagfor) {
  for (const AbaBanco& a : abasBancos)
    if (mostraAba(a, banco, leiaute_pagfor)) return QString::fromLatin1(a.aba);
  return {};
}

}  // namespace modalidade

namespace ed = frame::editor;

namespace {

data::DataSet* registroDe(TF_Titulo_Pagar_Detalhe* e) {
  return e ? e->Q_Titulo_Modalidade : nullptr;
}

bool emEdicao(const data::DataSet* d) {
  return d && (d->state() == data::DataSetState::Edit || d->state() == data::DataSetState::Insert);
}

// A null or closed dataset and a missing column all give an empty text, so callers can test for a
// value without checking the record first. They can't tell a missing column from an empty one.
QString texto(const data::DataSet* d, const char* coluna) {
  if (!d || !d->active()) return {};
  data::Field* f = d->findField(QString::fromLatin1(coluna));
  return f ? f->asString() : QString();
}

// Follows the same rule as texto, with 0 as the answer; comparisons such as "favorecido == 0"
// therefore also hold when there is no title or no such column.
double numero(const data::DataSet* d, const char* coluna) {
  if (!d || !d->active()) return 0;
  data::Field* f = d->findField(QString::fromLatin1(coluna));
  return f ? f->asFloat() : 0;
}

// A query of the window over one of the per-bank list views.
data::Query* listaDoBanco(data::Session& s, QObject* dono, const char* nome, const QString& sql) {
  // The query is a child of the window and goes with it. It is left closed here, because its bank
  // parameter is not known until MostraTabBanco runs.
  auto* q = new data::Query(s, dono);
  q->setObjectName(QString::fromLatin1(nome));
  q->setSql(sql);
  return q;
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(
    TF_Titulo_Pagar_Detalhe* editor)
    : TF_DetailGrid2(editor),
      ui(std::make_unique<Ui::TF_Titulo_Pagar_Detalhe_Modalidade>()),
      editor_(editor) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
  setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
  resize(980, 700);
  F_Titulo_Pagar_Detalhe_Modalidade = this;

  B_AtualizaCadForn = addToolButton(
      QStringLiteral("B_AtualizaCadForn"), QStringLiteral("&Atualizar Fornecedor"),
      QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"), B_Sair);
  B_Leitor = addToolButton(
      QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"),
      QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"), B_Sair);

  // The session belongs to the title editor's query, and the context later keeps its address, so
  // the editor has to outlive this window.
  data::Session& s = editor_->Q_Titulo_Modalidade->session();
  dsRegistro_ = editor_->DS_Titulo_Modalidade;
  Q_Grid = new data::MemDataSet(this);
  Q_Grid->setObjectName(QStringLiteral("Q_Grid"));
  Q_Grid->setFieldDefs({{QStringLiteral("DESCRICAO_CAMPO")},
                        {QStringLiteral("VALOR_CAMPO")},
                        {QStringLiteral("NOME_CAMPO")}});
  Q_Grid->setCachedUpdates(true);
  // The grid shows the layout's fields; the user corrects values, never adds rows.
  Q_Grid->beforeInsert = [](data::DataSet&) { throw widgets::SilentAbort(); };
  // The same step runs on both sides of a move: here while the row being left is still current,
  // and in afterScroll once the new row is.
  Q_Grid->beforeScroll = [this](data::DataSet&) { SetaValorCampoBoleto(false); };
  Q_Grid->afterScroll = [this](data::DataSet&) { SetaValorCampoBoleto(false); };
  DS_Grid = new widgets::DataSource(Q_Grid, this);
  DS_Grid->setObjectName(QStringLiteral("DS_Grid"));

  Q_ModalidadePagFor =
      listaDoBanco(s, this, "Q_ModalidadePagFor", modalidade::sqlModalidadePagFor());
  Q_FinalidadeDocPagto =
      listaDoBanco(s, this, "Q_FinalidadeDocPagto", modalidade::sqlFinalidadeDocPagto());
  Q_CompTipoServicoPagto =
      listaDoBanco(s, this, "Q_CompTipoServicoPagto", modalidade::sqlCompTipoServicoPagto());
  Q_FinalidadeTedPagto =
      listaDoBanco(s, this, "Q_FinalidadeTedPagto", modalidade::sqlFinalidadeTedPagto());
  DS_ModalidadePagFor = new widgets::DataSource(Q_ModalidadePagFor, this);
  Q_EmpresaLocal = new data::Query(s, this);
  Q_EmpresaLocal->setObjectName(QStringLiteral("Q_EmpresaLocal"));
  Q_EmpresaLocal->setSql(modalidade::sqlEmpresaLocal());

  // The order matters: the controls must exist before prepara can collect them by name, and both
  // tela_ and controle() work from that collection. The combo set-up below finds its controls
  // through it too.
  ui->setupUi(clientArea());
  controles_ = modalidade::janela::prepara(clientArea(), dsRegistro_, DS_Grid);
  tela_ = std::make_unique<modalidade::janela::TelaWidgets>(controles_);
  for (const char* n : {"cmbBanrisulModalidade", "cmbSafraModalidade", "cmbSofisaModalidade",
                        "DBLkC_ModalidadeSicoob"})
    if (auto* cb = qobject_cast<widgets::DbLookupCombo*>(controle(QString::fromLatin1(n))))
      cb->setList(DS_ModalidadePagFor, QStringLiteral("modalidade_pagamento"),
                  QStringLiteral("descricao_modalidade"));
  // The purpose lists of the list-driven banks' account sub-tabs.
  const struct {
    data::Query* lista;
    const char* codigo;
    const char* descricao;
    const char* prefixo;
  } listas[] = {
      {Q_FinalidadeDocPagto, "finalidade_doc", "descricao_finalidade_doc", "cmbFinalidadeDoc"},
      {Q_CompTipoServicoPagto, "comp_tipo_servico", "descricao_comp_tipo_servico",
       "cmbCompTipoServico"},
      {Q_FinalidadeTedPagto, "finalidade_ted", "descricao_finalidade_ted", "cmbFinalidadeTed"},
  };
  for (const auto& l : listas) {
    // One data source per list is shared by the combos of the three banks. Their names are put
    // together from prefix and bank, for example "cmbFinalidadeDoc" + "Sicoob" =
    // "cmbFinalidadeDocSicoob"; a name that is missing or is no look-up combo is skipped by the
    // cast.
    auto* ds = new widgets::DataSource(l.lista, this);
    for (const char* banco : {"Banrisul", "Sofisa", "Sicoob"})
      if (auto* cb = qobject_cast<widgets::DbLookupCombo*>(
              controle(QString::fromLatin1(l.prefixo) + QString::fromLatin1(banco))))
        cb->setList(ds, QString::fromLatin1(l.codigo), QString::fromLatin1(l.descricao));
  }

  // Creation: the statement texts of the fixed lists and of the grid's rows.
  SQL_TipoDocUnb = modalidade::SQL_TipoDocUnb();
  // The modalidade:: prefix is required: inside this class the bare name would find the member
  // being assigned, not the function.
  SQL_FilialCitiBank = modalidade::SQL_FilialCitiBank();
  // Yields a single row made purely from its three parameters, with the same three columns that
  // Q_Grid defines.
  SQL_Boleto = QStringLiteral(
      "SELECT :DESCRICAO_CAMPO AS descricao_campo, :VALOR_CAMPO AS valor_campo, "
      ":NOME_CAMPO AS nome_campo FROM dual");

  // The rule functions see the window through these pointers alone, so they are filled before the
  // controls and rules are connected. The pointers own nothing; the callbacks capture this window
  // and must not be called after it is gone.
  ctx_.tela = tela_.get();
  ctx_.registro = registroDe(editor_);
  ctx_.titulo = editor_->DS_TituloPagar ? editor_->DS_TituloPagar->dataSet() : nullptr;
  ctx_.sessao = &s;
  ctx_.Q_ModalidadePagFor = Q_ModalidadePagFor;
  ctx_.Q_FinalidadeDocPagto = Q_FinalidadeDocPagto;
  ctx_.Q_CompTipoServicoPagto = Q_CompTipoServicoPagto;
  ctx_.Q_FinalidadeTedPagto = Q_FinalidadeTedPagto;
  ctx_.Q_EmpresaLocal = Q_EmpresaLocal;
  ctx_.Q_Grid = Q_Grid;
  ctx_.MostraTabBanco = [this] { MostraTabBanco(); };
  ctx_.MontaGridCamposBoleto = [this] { MontaGridCamposBoleto(); };
  ctx_.saida = [this](const QString& c) { saida(c); };
  ligaControles();
  ligaRegras();
  // The record and the title's "Valor Carteira" that follows it are stored in one unit
  // of work: a failure of either leaves both as they were and the window open.
  OnCommit = [this](bool) {
    // Does nothing when the editor has no modality tab; the record is then stored on its own.
    if (editor_->AbaModalidade) editor_->AbaModalidade->gravaCarteira();
  };
}

// The body of a destructor runs before the members are destroyed, so the context lets go of the
// screen object before tela_ frees it.
TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() { ctx_.tela = nullptr; }

modalidade::TelaModalidade& TF_Titulo_Pagar_Detalhe_Modalidade::tela() { return *tela_; }

// An unknown name gives null, which is why callers cast the result and test it before use.
QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::controle(const QString& nome) const {
  return controles_.value(nome);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ligaControles() {
  // The bank-slip layout groups retitle their label and rebuild the field grid (the
  // Bradesco Pag-For group has its own step).
  QSet<QString> grupos;
  // The 12 banks are asked with both layouts, 24 look-ups in all, and the set keeps each group
  // name once. Without it, a group returned for both layouts would be connected twice and
  // rgTipoLayoutClick would run twice for one choice.
  for (double banco : {1., 33., 41., 237., 341., 356., 399., 409., 422., 637., 745., 756.})
    for (const QString& leiaute : {QString(), QStringLiteral("CNAB 240")})
      grupos.insert(QString::fromLatin1(modalidade::controlesCodigoBarra(banco, leiaute).grupo));
  grupos.remove(QStringLiteral("rg_Linha_Barra"));
  for (const QString& nome : grupos)
    if (auto* g = qobject_cast<modalidade::janela::GrupoOpcoes*>(controle(nome)))
      connect(g, &modalidade::janela::GrupoOpcoes::escolhido, this,
              [this, nome] { widgets::guarded(this, [&] { rgTipoLayoutClick(nome); }); });
}

// Brings the window in line with the record's bank: one tab at most stays visible, the lists are
// reloaded for the banks that use them, and the bank's modality rules run last, when tab and lists
// are ready. With a closed record every bank tab is hidden.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
  data::DataSet* r = ctx_.registro;
  const bool aberto = r && r->active();
  const double banco = aberto ? numero(r, "CODIGO_BANCO_MODALIDADE") : -1;
  const QString aba = aberto ? modalidade::abaDoBanco(banco, ctx_.leiaute_pagfor) : QString();
  for (const char* n :
       {"TabBrasil", "TabSantander", "tabBanrisul", "TabBradesco", "TabBradescoCNAB240", "TabItau",
        "TabReal", "TabHSBC", "TabUnibanco", "tabSafra", "tabSofisa", "TabCitibank", "TbSSicoob"}) {
    const QString nome = QString::fromLatin1(n);
    // When no tab fits, aba is empty and equals none of the names, so this hides them all.
    tela_->setVisivel(nome, nome == aba);
  }
  if (!aba.isEmpty()) tela_->setAbaAtiva(QStringLiteral("PageControl1"), aba);
  ctx_.V_ModalidadePagamento.clear();
  if (aberto && (banco == 41 || banco == 422 || banco == 637 || banco == 756))
    for (data::Query* q :
         {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
      // The query is closed before its parameter changes and reopened after, so that the rows
      // belong to the new bank. For banks outside the four, the queries are left as they were.
      q->close();
      q->paramByName(QStringLiteral("codigo_banco")).setValue(banco);
      q->open();
    }
  ctx_.run(ctx_.AplicaModalidadeBanco);
}

// Prepares the window for the current record. The order carries meaning: layout before tab, resets
// before the bank rules are applied again, supplier defaults before the PIX clears, and the
// snapshot after everything that may write to the record.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow() {
  FirstTabField = controle(QStringLiteral("DBEdit2"));
  MainTable = editor_->Q_Titulo_Modalidade;
  ctx_.registro = MainTable;
  data::DataSet* r = ctx_.registro;
  // "&Novo" inserts: it follows the insert right as the title editor's own buttons do.
  B_Novo->setEnabled(!NO_Insert);
  Novo1->setEnabled(!NO_Insert);
  // Has to come before MostraTabBanco, which chooses between the two tabs of bank 237 by this
  // text. A new record does not read it, so the context keeps the layout it already holds.
  if (r->state() == data::DataSetState::Edit) ctx_.leiaute_pagfor = texto(r, "LEIAUTE_PAGFOR");
  tela_->setVisivel(QStringLiteral("pnlPagadorItau"), false);
  MostraTabBanco();
  TF_DetailGrid2::FormShow();
  // Drops the rows left from an earlier show before the exit of DBEdit19 is run for this record.
  Q_Grid->close();
  const QString mod = texto(r, "MODALIDADE_PAGAMENTO");
  // For modalities 45 and 47 the exit step of DBEdit19 is skipped, even if that edit holds a text.
  const bool pix = mod == QLatin1String("45") || mod == QLatin1String("47");
  if (!pix && !tela_->texto(QStringLiteral("DBEdit19")).isEmpty())
    saida(QStringLiteral("DBEdit19"));
  for (const char* n :
       {"ed_Codigo_Barra", "edtCodBarHSBC", "edtCodBarBB", "edtCodBarReal", "edtCodBarUnb",
        "edtCodBarCtb", "edtCodBarItau", "edtCodBarSantander", "edtCodBarBradesco"})
    tela_->setTexto(QString::fromLatin1(n), QString());
  for (const char* n :
       {"rg_Linha_Barra", "rgTipoLayoutHSBC", "rgTipoLayoutBB", "rgTipoLayoutReal",
        "rgTipoLayoutUnb", "rgTipoLayoutCtb", "rgTipoLayoutItau", "rgTipoLayoutSantander",
        "rgTipoLayoutBradesco", "RdGTipoLayoutSicoob", "RdGTipoLayoutTributosSicoob",
        "rgTipoLayoutSantanderCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra"})
    tela_->setItemIndex(QString::fromLatin1(n), 0);
  modalidade::ReaplicaFormaLancamento(ctx_);
  tela_->setVisivel(QStringLiteral("TabPix"), false);
  // A stored record is shown as it was stored (the launch-form rules of Banco do Brasil
  // run for a new one only), so that opening and closing it changes nothing.
  modalidade::AplicaFormaLancamentoBBInicio(ctx_);
  // MostraTabBanco has already run this once, but the bar-code edits, layout groups and launch
  // form have been reset since, so the bank's rules are applied again on the final state.
  ctx_.run(ctx_.AplicaModalidadeBanco);
  // Must stay ahead of limpaPix: for a new record with modality 45 the supplier's account data
  // filled in here are cleared again there. In the reverse order they would remain.
  if (r->state() == data::DataSetState::Insert) padroesDoFornecedor();
  limpaPix();
  const double favorecido = numero(ctx_.titulo, "CODIGO_FAVORECIDO");
  // Updating the supplier's register is offered when the title names no favoured party; code 0
  // also stands for a missing title.
  B_AtualizaCadForn->setEnabled(favorecido == 0);
  saida(QStringLiteral("AbreLeitorCodBar"));
  if (favorecido > 0) aplicaFavorecidoSomenteLeitura();
  ctx_.NovoCodBanco = numero(r, "CODIGO_BANCO_FORNECEDOR");
  // Taken last, so that what the steps above wrote counts as the starting state. A later step that
  // changes the record would make FormClose treat its change as the user's.
  inicio_ = retrato();
}

// Turns every field into text in field order, so two snapshots can be compared as plain lists. A
// closed record gives an empty list, which FormClose takes as "no snapshot" and not as
// "unchanged".
QStringList TF_Titulo_Pagar_Detalhe_Modalidade::retrato() const {
  QStringList r;
  const data::DataSet* d = ctx_.registro;
  if (!d || !d->active()) return r;
  for (int i = 0; i < d->fieldCount(); ++i)
    r << data::valueText(d->field(i).dataType(), d->field(i).value());
  return r;
}

namespace {

// The row layout that holds `w`, searched from `l` down.
QBoxLayout* linhaDoControle(QLayout* l, QWidget* w) {
  // This test also ends the recursion: layout() is null for items that hold a widget or a spacer.
  // If the control sits in a layout that is not a box, the result is null and the caller falls
  // back to the column name.
  if (!l) return nullptr;
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* it = l->itemAt(i);
    if (it->widget() == w) return qobject_cast<QBoxLayout*>(l);
    if (QBoxLayout* r = linhaDoControle(it->layout(), w)) return r;
  }
  return nullptr;
}

// How the window names a control to the user: the caption beside it on its row, else
// the column it is bound to.
QString nomeDoControle(QWidget* w, const widgets::DbControl& c) {
  QWidget* pai = w->parentWidget();
  if (QBoxLayout* linha = pai ? linhaDoControle(pai->layout(), w) : nullptr) {
    QString rotulo;
    // Walks from the start of the row up to the control and keeps the last label with text, that
    // is, the nearest one before it. Labels after the control belong to something else and are not
    // reached.
    for (int i = 0; i < linha->count(); ++i) {
      QWidget* x = linha->itemAt(i)->widget();
      if (x == w) break;
      if (auto* l = qobject_cast<QLabel*>(x); l && !l->text().trimmed().isEmpty())
        rotulo = l->text();
    }
    // Removes the shortcut mark, then trailing colons and blanks in any mix: "&Conta : " becomes
    // "Conta".
    rotulo.remove(QLatin1Char('&'));
    while (rotulo.endsWith(QLatin1Char(':')) || rotulo.endsWith(QLatin1Char(' '))) rotulo.chop(1);
    if (!rotulo.isEmpty()) return rotulo;
  }
  return c.field() ? c.field()->displayLabel() : w->objectName();
}

// Other kinds of control give an empty text. FormClose then finds no NUL in it and passes the
// database error on.
QString textoDoControle(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  return {};
}

}  // namespace

// Returns true when the window may close. A record in edit state that equals the opening snapshot
// is cancelled without a question; everything else goes to the base class. New records never take
// the shortcut, even when untouched.
bool TF_Titulo_Pagar_Detalhe_Modalidade::FormClose() {
  if (auto* d = widgets::DbControl::of(focusWidget())) {
    try {
      // The focused control may hold a text not yet written to its field. It is committed first,
      // because the snapshot comparison below reads fields and would otherwise miss the last thing
      // typed.
      d->commit();
    } catch (const data::DatabaseError&) {
      // A text holding a NUL (pasted, never seen) can never be stored: the window names
      // the field and closes without saving, instead of refusing every exit.
      QWidget* w = d->widget();
      // Only a text with a NUL is handled here; any other database error is thrown again, so the
      // window stays open and the user's input is kept.
      if (!textoDoControle(w).contains(QChar(0))) throw;
      widgets::Dialogs::message(
          widgets::MsgIcon::Warning, QString(),
          QStringLiteral("O campo \"%1\" contém um caractere invisível (NUL) que não pode ser "
                         "gravado.\r\nA janela será fechada sem gravar as alterações.")
              .arg(nomeDoControle(w, *d)),
          widgets::MsgButtons::Ok);
      Cancela();
      return true;
    }
  }
  // The start lays a stored record out for its bank (the favoured, payer and drawer
  // data, the default bar-code type, the PIX clears); none of that is the user's change.
  if (MainTable && MainTable->state() == data::DataSetState::Edit && !inicio_.isEmpty() &&
      retrato() == inicio_) {
    Cancela();
    return true;
  }
  return TF_DetailGrid2::FormClose();
}

// Copies the supplier's bank account data into the new record, one look-up per field. Fields that
// already hold a value keep it, and an empty answer is not written.
void TF_Titulo_Pagar_Detalhe_Modalidade::padroesDoFornecedor() {
  data::DataSet* r = ctx_.registro;
  // Without a title, or with a null supplier code, the look-ups run with an empty text as the key.
  // The explicit return type lets both kinds of result leave the lambda as a QVariant.
  const QVariant fornecedor = [&]() -> QVariant {
    if (!ctx_.titulo) return QString();
    data::Field* f = ctx_.titulo->findField(QStringLiteral("Codigo_Fornecedor"));
    return f && !f->isNull() ? f->value() : QVariant(QString());
  }();
  const struct {
    const char* campo;
    const char* coluna;
  } padroes[] = {{"codigo_banco_fornecedor", "codigo_banco"},
                 {"conta_corrente_fornecedor", "conta_corrente_fornecedor"},
                 {"digito_conta_fornecedor", "digito_conta_corrente"},
                 {"codigo_agencia_fornecedor", "codigo_agencia"},
                 {"digito_agencia_fornecedor", "digito_agencia"}};
  for (const auto& p : padroes) {
    data::Field* f = r->findField(QString::fromLatin1(p.campo));
    if (!f || !f->asString().isEmpty()) continue;
    // One missing or failing look-up leaves its field and the next ones are tried.
    try {
      const QVariant v =
          BuscaValor(QStringLiteral("zorva_mat.fornecedor"), QString::fromLatin1(p.coluna),
                     QStringLiteral("codigo_fornecedor"), QString(), fornecedor);
      if (v.isValid() && !v.isNull() && !v.toString().isEmpty()) f->setValue(v);
    } catch (const std::exception&) {
    }
  }
}

// Clears the data that the PIX modality does not use. Modality 45 clears the account columns and
// the QR code; 47, in edit state alone, clears the account columns, the key and its type. Other
// modalities leave the record alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::limpaPix() {
  data::DataSet* r = ctx_.registro;
  const QString mod = texto(r, "MODALIDADE_PAGAMENTO");
  const bool transferencia = mod == QLatin1String("45");
  const bool qr = mod == QLatin1String("47") && r->state() == data::DataSetState::Edit;
  if (!transferencia && !qr) return;
  QStringList colunas{
      QStringLiteral("CODIGO_BANCO_FORNECEDOR"),   QStringLiteral("BANCO_CREDITO"),
      QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"),
      QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR")};
  if (transferencia)
    colunas << QStringLiteral("PIX_QRCODE");
  else
    colunas << QStringLiteral("TIPO_CHAVE") << QStringLiteral("CHAVE_PIX");
  // Fields can be written in edit or insert state only, so a record that is merely browsed is left
  // as it is.
  if (!emEdicao(r)) return;
  // Only what holds a value changes: a record whose data are already clear stays as it was.
  for (const QString& c : colunas)
    if (data::Field* f = r->findField(c); f && !f->isNull()) f->clear();
}

// Locks the favoured party's data when the title already names that party: first the look-up
// buttons, then the controls bound to its columns.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaFavorecidoSomenteLeitura() {
  for (const char* n :
       {"SpeedButton29", "SpeedButton2", "SpeedButton8", "psqBancoBB1", "psqBancoReal1",
        "psqBancoUnb1", "psqBancoCtb1", "psqBancoItau1", "psqBancoSantander1", "psqBancoBradesco"})
    tela_->setHabilitado(QString::fromLatin1(n), false);
  static const QStringList favorecido{
      QStringLiteral("CODIGO_BANCO_FORNECEDOR"),   QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"),
      QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("DIGITO_CONTA_FORNECEDOR"),
      QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"),   QStringLiteral("CONTA_CORRENTE_FORNECEDOR"),
      QStringLiteral("CNPJ_CPF_FAVORECIDO")};
  // Going by bound column instead of control name reaches the matching edits of every bank tab,
  // including any added to the table later.
  const auto tabela = modalidade::janela::controles();
  for (auto it = tabela.rbegin(); it != tabela.rend(); ++it) {
    const QString nome = QString::fromLatin1(it->nome);
    const QString coluna = QString::fromLatin1(it->coluna);
    if (it->tipo == modalidade::janela::Tipo::DbEdit) {
      if (favorecido.contains(coluna, Qt::CaseInsensitive)) tela_->setSomenteLeitura(nome, true);
      // Asks the screen and not the list above, so edits that were read-only for another reason
      // get the button colour too.
      if (tela_->somenteLeitura(nome)) tela_->setCorBotao(nome);
    } else if (it->tipo == modalidade::janela::Tipo::DbRadio &&
               coluna.compare(QLatin1String("TIPO_PESSOA_FAVORECIDO"), Qt::CaseInsensitive) == 0) {
      tela_->setSomenteLeitura(nome, true);
    }
  }
}

// Runs the checks before the base class stores anything; a refusal throws, so the save is not
// reached. The key check applies to modality 45 at any bank, while the blocks after it are
// specific to banks 41 and 756.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
  data::DataSet* r = ctx_.registro;
  // The key is checked as its exit checks it, whichever way the save was reached (a key
  // pasted and never left, the question on closing).
  if (texto(r, "MODALIDADE_PAGAMENTO") == QLatin1String("45")) modalidade::DBM_chave_pixExit(ctx_);
  if (numero(r, "CODIGO_BANCO_MODALIDADE") == 41) {
    const QString caption = QStringLiteral(".:: Opção Não Disponível ::.");
    const QString mod = texto(r, "MODALIDADE_PAGAMENTO");
    // Shows the message and throws, so it does not return. The checks below rely on this: after
    // the test for tipo < 0, tipo is known to be 0 or more.
    const auto recusa = [&](const QString& t) {
      widgets::Dialogs::message(widgets::MsgIcon::Information, caption, t);
      throw widgets::SilentAbort();
    };
    // Index 2 of the clearing choice goes with modality 45 alone; with any other modality the save
    // is refused.
    if (tela_->itemIndex(QStringLiteral("rgpBanrisulCamaraCompensacao")) == 2 &&
        mod != QLatin1String("45"))
      recusa(
          QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = "
                         "\"Transferências via PIX\""));
    if (mod == QLatin1String("45")) {
      const int tipo = tela_->itemIndex(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
      if (tipo < 0)
        recusa(
            QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
                           "obrigatório o campo \"Tipo PIX\" prenchido! Por favor verifique"));
      // Kinds 0 to 3 need a key, and blanks don't count: kind 1 with "  " is refused. Kind 4 or
      // higher is accepted with an empty key.
      if (tipo <= 3 && tela_->texto(QStringLiteral("edt_Banrisul_chave_pix")).trimmed().isEmpty())
        recusa(
            QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é "
                           "obrigatório o campo \"CHAVE PIX\" prenchido! Por favor verifique"));
    }
  }
  if (numero(r, "CODIGO_BANCO_MODALIDADE") == 756 && emEdicao(r)) {
    // The person kind is derived from the favoured party's document number. It is written only if
    // the function returns one and it differs from the stored value, so a record that already
    // agrees is not touched.
    const QString tipo = modalidade::TipoPessoaFavorecidoSicoob(texto(r, "CNPJ_CPF_FAVORECIDO"));
    if (!tipo.isEmpty() && tipo != texto(r, "TIPO_PESSOA_FAVORECIDO"))
      r->fieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO")).setValue(tipo);
  }
  TF_DetailGrid2::Grava();
}

// ---- the seam of the title editor -----------------------------------------------------------

namespace {

// Connects the title editor to the window. The window is built on first need and reused; since a
// QPointer holds it, a destroyed window is noticed and a new one is built at the next request.
class EditorJanela : public EditorModalidade {
 public:
  explicit EditorJanela(TF_Titulo_Pagar_Detalhe& e) : editor_(e) {}
  void NovoRegistro(data::Query& q) override { janela().NovoRegistro(q); }
  void AlteraRegistro(data::Query& q, bool somenteConsulta) override {
    if (somenteConsulta)
      janela().ConsultaRegistro(q);
    else
      janela().AlteraRegistro(q);
  }
  void ExcluiRegistro(data::Query& q) override {
    // Declining leaves both the record and the title untouched.
    if (!widgets::Dialogs::confirm(QStringLiteral("Deseja excluir registro?"))) return;
    // The record goes with the title's "Valor Carteira" that follows it, or neither.
    ed::remove(q, [this](bool) {
      if (editor_.AbaModalidade) editor_.AbaModalidade->gravaCarteira();
    });
  }
  void SetaValorCampoBoleto(bool todos) override {
    // Does not build a window just for this: with none open there is no field grid to update.
    if (janela_) janela_->SetaValorCampoBoleto(todos);
  }
  QString leiaute_pagfor() const override {
    // Before any window exists the layout is empty, which abaDoBanco treats as Pag-For.
    return janela_ ? janela_->contexto().leiaute_pagfor : QString();
  }

 private:
  TF_Titulo_Pagar_Detalhe_Modalidade& janela() {
    if (!janela_) janela_ = new TF_Titulo_Pagar_Detalhe_Modalidade(&editor_);
    return *janela_;
  }
  TF_Titulo_Pagar_Detalhe& editor_;
  QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

}  // namespace

// The returned object keeps a reference to the editor, so it must not be used after the editor is
// gone.
std::unique_ptr<EditorModalidade> editorModalidadeJanela(TF_Titulo_Pagar_Detalhe& editor) {
  return std::make_unique<EditorJanela>(editor);
}
