/*
 * Edits one bar-code layout type of a bank together with the fields that make it up, and copies
 * such a type to another bank. The type's own record belongs to the caller's data source, while
 * its fields sit in a query opened here by the type's key and shared by the grid and the field
 * editor. A type being edited is stored before a field is added or changed, since each field row
 * carries the type's key. Field names are checked against the columns of one payment table, first
 * as a warning on leaving the input and then as a refusal on posting. The copy works apart from
 * these data sets, with direct statements inside one transaction.
 */
#include "payables/windows/U_TipoCodBar.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/WindowChrome.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using frame::guarded;

namespace {

const QString kInformacao = QStringLiteral(".:: Informação ::.");
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// The cast is unchecked, so the data set handed in must really be a data::Query. The hooks use
// this to run their lookups in the same session as the record they are checking.
data::Session& sessaoDe(const data::DataSet& q) {
  return static_cast<const data::Query&>(q).session();
}

// First column of the first row, or an invalid QVariant when there is no row or the value is null.
// Callers that select the constant 1 can therefore use isValid() as a plain existence test.
QVariant primeiro(data::Session& s, const QString& sql, const QVector<data::BoundValue>& v) {
  const data::Result r = s.exec(sql, v);
  return r.rowCount() == 0 || r.isNull(0, 0) ? QVariant() : r.value(0, 0);
}

// Column and object names pass through fromLatin1, so they have to stay within Latin-1.
widgets::DbEdit* campo(QWidget* pai, const char* nome, widgets::DataSource* ds,
                       const char* coluna) {
  auto* e = new widgets::DbEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->bind(ds, QString::fromLatin1(coluna));
  return e;
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QToolButton(pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setText(texto);
  return b;
}

}  // namespace

// ---- the type --------------------------------------------------------------------------------

void TF_TipoCodBar::AntesDeGravarTipo(data::DataSet& tipo) {
  data::Field& padrao = tipo.fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"));
  // Only a type marked as default can clash with another one, so the rest are posted without a
  // query.
  if (padrao.asInteger() != 1) return;
  // The type's own key is left out of the search, otherwise saving an existing default again would
  // find itself. With type 7 as the bank's default, posting 7 passes, while posting type 9 with
  // the mark set finds 7 and is refused.
  const QVariant outro =
      primeiro(sessaoDe(tipo),
               QStringLiteral("SELECT 1 FROM zorva_fin.tipo_codbar WHERE codigo_banco = $1"
                              " AND codigo_barra_padrao = 1 AND id_tipo_codbar <> $2"),
               {data::BoundValue{tipo.fieldByName(QStringLiteral("CODIGO_BANCO")).value()},
                data::BoundValue{tipo.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value()}});
  if (outro.isValid()) {
    widgets::Dialogs::message(
        widgets::MsgIcon::Information, kInformacao,
        QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de "
                       "Barras Padrão para este Banco."));
    // The user has already read the reason, so the exception only has to keep the record from
    // being posted.
    throw widgets::SilentAbort();
  }
  padrao.setValue(1);
}

// Says whether a field name is a column of titulo_pagar_modalidade. It is static and takes the
// session, so the post hook here and the exit check of the field editor apply the same rule.
bool TF_TipoCodBar::CampoValido(data::Session& s, const QString& nome) {
  // The catalogue keeps the names in lower case; the register names them in upper
  // case, and only so.
  if (nome.isEmpty()) return false;
  // The comparison is with the upper-cased column name: for a column stored as "valor", "VALOR" is
  // accepted and "Valor" is not.
  return primeiro(s,
                  QStringLiteral("SELECT 1 FROM information_schema.columns"
                                 " WHERE table_schema = 'zorva_fin'"
                                 " AND table_name = 'titulo_pagar_modalidade'"
                                 " AND upper(column_name) = $1 AND $1 = upper($1)"),
                  {data::BoundValue{nome}})
      .isValid();
}

// The data source must already have its query attached, because the session for the field list is
// taken from it during construction.
TF_TipoCodBar::TF_TipoCodBar(widgets::DataSource* dsTipo, QWidget* parent)
    : TF_DetailGrid2(parent), DS_TipoCodBar(dsTipo) {
  setObjectName(QStringLiteral("F_TipoCodBar"));
  setWindowTitle(QStringLiteral("Tipo de CodBar"));
  resize(620, 420);
  QWidget* a = clientArea();
  auto* v = new QVBoxLayout(a);
  auto* f = new QFormLayout;
  auto* codigo = new widgets::DbText(a);
  codigo->setObjectName(QStringLiteral("DBText_ID_TIPO_CODBAR"));
  codigo->bind(dsTipo, QStringLiteral("ID_TIPO_CODBAR"));
  f->addRow(QStringLiteral("Código"), codigo);
  auto* descricao = campo(a, "DBEdit_DESCRICAO", dsTipo, "DESCRICAO");
  f->addRow(QStringLiteral("Descrição"), descricao);
  auto* padrao = new widgets::DbCheckBox(a);
  padrao->setObjectName(QStringLiteral("DBCheckBox_PADRAO"));
  padrao->setText(QStringLiteral("Padrão"));
  // Checked is stored as 1 and unchecked as 0; AntesDeGravarTipo tests for that same 1.
  padrao->setValues(1, 0);
  padrao->bind(dsTipo, QStringLiteral("CODIGO_BARRA_PADRAO"));
  f->addRow(padrao);
  v->addLayout(f);
  FirstTabField = descricao;

  auto* h = new QHBoxLayout;
  // The position in these arrays is the action code given to ChamaCadastroConfigBoleto: 0 adds, 1
  // modifies, 2 deletes. Reordering the buttons means changing that method too.
  const char* const nomes[] = {"B_AdicionaCampo", "B_ModificaCampo", "B_ExcluiCampo"};
  const char* const textos[] = {"Adiciona", "Modifica", "Exclui"};
  for (int i = 0; i < 3; ++i) {
    QToolButton* b = botao(a, nomes[i], QString::fromLatin1(textos[i]));
    h->addWidget(b);
    connect(b, &QToolButton::clicked, this,
            [this, i] { guarded([this, i] { ChamaCadastroConfigBoleto(i); }); });
  }
  h->addStretch(1);
  v->addLayout(h);

  data::Session& s = sessaoDe(*dsTipo->dataSet());
  Q_Config_Boleto = new data::Query(s, this);
  Q_Config_Boleto->setObjectName(QStringLiteral("Q_Config_Boleto"));
  // Rows are read from a view, which also supplies the DESCRICAO_TIPO text shown in the grid.
  // Changes go to the Config_Boleto table through the statements below, and these leave that text
  // out.
  Q_Config_Boleto->setSql(
      QStringLiteral("Select /*PRG# 3467*/ * from Zorva_Fin.v_Config_Boleto\n"
                     " where ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
                     " order by Tipo, Ordem"));
  Q_Config_Boleto->setCachedUpdates(true);
  auto* u = new data::UpdateSql(this);
  u->insertSql = QStringList{
      QStringLiteral(
          "insert into Zorva_Fin.Config_Boleto (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR,"
          " CODIGO_BANCO, TIPO, ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO)"),
      QStringLiteral(
          "values (:SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :CODIGO_BANCO, :TIPO, :ORDEM,"
          " :NOME_CAMPO, :DESCRICAO, :POSICAO, :TAMANHO)")};
  // The row is located by the :OLD_ key and not by the current one, as in the delete statement
  // below.
  u->modifySql = QStringList{
      QStringLiteral("update Zorva_Fin.Config_Boleto set ID_TIPO_CODBAR = :ID_TIPO_CODBAR,"
                     " CODIGO_BANCO = :CODIGO_BANCO, TIPO = :TIPO, ORDEM = :ORDEM,"
                     " NOME_CAMPO = :NOME_CAMPO, DESCRICAO = :DESCRICAO, POSICAO = :POSICAO,"
                     " TAMANHO = :TAMANHO"),
      QStringLiteral("where SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
  u->deleteSql =
      QStringList{QStringLiteral("delete from Zorva_Fin.Config_Boleto"),
                  QStringLiteral("where SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO")};
  Q_Config_Boleto->setUpdateObject(u);
  // Fills in what the user does not have to type: a fresh key from the sequence, the owning type,
  // kind 0 and the next order number. The owning type must have its key by now, as it is copied
  // into the row and also used to find the order.
  Q_Config_Boleto->afterInsert = [this](data::DataSet& q) {
    const QVariant tipo =
        DS_TipoCodBar->dataSet()->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
    q.fieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))
        .setValue(QVariant::fromValue(
            qint64(ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_CONFIG_BOLETO")))));
    q.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(tipo);
    q.fieldByName(QStringLiteral("TIPO")).setValue(0);
    // The next order is the highest one used plus one, counted within this type and kind 0. Orders
    // 1, 2 and 5 give 6, so gaps are not filled, and a type without fields starts at 1.
    q.fieldByName(QStringLiteral("ORDEM"))
        .setValue(primeiro(sessaoDe(q),
                           QStringLiteral("SELECT nvl(max(ordem),0)+1 FROM zorva_fin.config_boleto"
                                          " WHERE id_tipo_codbar = $1 AND tipo = $2"),
                           {data::BoundValue{tipo}, data::BoundValue{0}}));
  };
  // The check that decides whether a field is stored: an unknown name shows the error and the
  // exception stops the post, whichever way the name was entered.
  Q_Config_Boleto->beforePost = [](data::DataSet& q) {
    const QString nome = q.fieldByName(QStringLiteral("NOME_CAMPO")).asString();
    if (!CampoValido(sessaoDe(q), nome)) {
      widgets::Dialogs::error(QStringLiteral("Nome de Campo Inválido!"));
      throw widgets::SilentAbort();
    }
    data::Field& d = q.fieldByName(QStringLiteral("DESCRICAO"));
    // The name stands in for a blank description only on a new row. When an existing row is
    // edited, a description the user has cleared stays empty.
    if (q.state() == data::DataSetState::Insert && d.asString().trimmed().isEmpty())
      d.setValue(nome);
  };
  DS_Config_Boleto = new widgets::DataSource(Q_Config_Boleto, this);
  DS_Config_Boleto->setObjectName(QStringLiteral("DS_Config_Boleto"));

  cxGridCampos = new widgets::DbGrid(a);
  cxGridCampos->setObjectName(QStringLiteral("cxGridCampos"));
  // A second source over the same query keeps the grid read-only, while the field editor goes on
  // writing through DS_Config_Boleto. Both follow the same current row.
  auto* leitura = new widgets::DataSource(Q_Config_Boleto, this);
  leitura->setReadOnly(true);
  cxGridCampos->setDataSource(leitura);
  cxGridCampos->setColumns(
      {widgets::column(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 110),
       widgets::column(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 50),
       widgets::column(QStringLiteral("NOME_CAMPO"), QStringLiteral("Campo"), 170),
       widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Campo"), 150),
       widgets::column(QStringLiteral("POSICAO"), QStringLiteral("Posição"), 60),
       widgets::column(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 60)});
  v->addWidget(cxGridCampos, 1);

  // The field editor is built once and reused for each add, change and delete. It receives the
  // writable source.
  F_Config_Boleto = new TF_Config_Boleto(DS_Config_Boleto, this);
}

TF_TipoCodBar::~TF_TipoCodBar() = default;

void TF_TipoCodBar::FormShow() {
  TF_DetailGrid2::FormShow();
  abreCampos();
}

// Loads the fields of the type that is current at this moment. The query is closed first so that
// the new parameter value takes effect when it opens again.
void TF_TipoCodBar::abreCampos() {
  Q_Config_Boleto->close();
  Q_Config_Boleto->paramByName(QStringLiteral("ID_TIPO_CODBAR"))
      .setValue(DS_TipoCodBar->dataSet()->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value());
  Q_Config_Boleto->open();
}

// Runs the button with the given code: 2 deletes, 0 adds, anything else modifies.
void TF_TipoCodBar::ChamaCadastroConfigBoleto(int botao) {
  data::Query& tipo = *static_cast<data::Query*>(DS_TipoCodBar->dataSet());
  // Deleting needs no save of the type first, because a listed field already refers to it. This
  // path also leaves without reloading the list.
  if (botao == 2) {
    if (Q_Config_Boleto->isEmpty()) return;
    F_Config_Boleto->ExcluiRegistro(*Q_Config_Boleto);
    if (tipo.state() == data::DataSetState::Browse) ed::edit(tipo);
    return;
  }
  // The type is stored before its fields name it.
  if (ed::editing(tipo)) Grava();
  // Saving can leave the type in browse state, so it is put back into editing and the user can go
  // on changing it in the open window. The same is done after a delete.
  if (tipo.state() == data::DataSetState::Browse) ed::edit(tipo);
  // The key is noted before the editor runs, because the reload below loses the current row. It
  // stays invalid when the list is empty, and then no row is looked for afterwards.
  const QVariant atual =
      Q_Config_Boleto->isEmpty()
          ? QVariant()
          : Q_Config_Boleto->fieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).value();
  if (botao == 0) {
    F_Config_Boleto->NovoRegistro(*Q_Config_Boleto);
  } else {
    // With nothing to modify the method ends here, but by this point a type under edit has already
    // been saved.
    if (Q_Config_Boleto->isEmpty()) return;
    F_Config_Boleto->AlteraRegistro(*Q_Config_Boleto);
  }
  // The reload brings back the view's order and its kind text, which a change of kind or order
  // would leave outdated.
  abreCampos();
  // The cursor returns to the row that was current before the editor opened. After an add that is
  // the earlier row and not the new one: standing on key 40 and adding 41 leads back to 40.
  if (atual.isValid()) Q_Config_Boleto->locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);
}

// ---- a field ----------------------------------------------------------------------------------

TF_Config_Boleto::TF_Config_Boleto(widgets::DataSource* ds, QWidget* parent)
    : TF_DetailGrid2(parent) {
  setObjectName(QStringLiteral("F_Config_Boleto"));
  setWindowTitle(QStringLiteral("Detalhes Pagamento Eletrônico"));
  resize(460, 280);
  QWidget* a = clientArea();
  auto* f = new QFormLayout(a);
  f->addRow(QStringLiteral("Ordem"), campo(a, "DBEdit_ORDEM", ds, "ORDEM"));
  auto* linha = new QHBoxLayout;
  DBEdit_NOME_CAMPO = campo(a, "DBEdit_NOME_CAMPO", ds, "NOME_CAMPO");
  B_Campo = botao(a, "B_Campo", QStringLiteral("..."));
  B_Campo->setToolTip(QStringLiteral("Pesquisa Proprietário"));
  linha->addWidget(DBEdit_NOME_CAMPO, 1);
  linha->addWidget(B_Campo);
  f->addRow(QStringLiteral("Campo"), linha);
  f->addRow(QStringLiteral("Descrição"), campo(a, "DBEdit_DESCRICAO", ds, "DESCRICAO"));
  f->addRow(QStringLiteral("Posição"), campo(a, "DBEdit_POSICAO", ds, "POSICAO"));
  f->addRow(QStringLiteral("Tamanho"), campo(a, "DBEdit_TAMANHO", ds, "TAMANHO"));
  auto* tipo = new widgets::DbRadioGroup(a);
  tipo->setObjectName(QStringLiteral("RG_TIPO"));
  tipo->setTitle(QStringLiteral(" Tipo "));
  // The captions pair with the stored values by position: the first writes 0, which is also what a
  // new field starts with, and the second writes 1.
  tipo->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")}, {0, 1});
  tipo->bind(ds, QStringLiteral("TIPO"));
  f->addRow(tipo);
  FirstTabField = DBEdit_NOME_CAMPO;
  DBEdit_NOME_CAMPO->onExit = [this] { DBEdit_NOME_CAMPOExit(); };
  // The lookup goes through the button's click, so it runs the same guarded search as the mouse
  // does.
  DBEdit_NOME_CAMPO->onLookup = [this] { B_Campo->click(); };
  connect(B_Campo, &QToolButton::clicked, this, [this] { guarded([this] { B_CampoClick(); }); });
}

// Gives early feedback while typing. For a valid name on a new row it also fills a blank
// description at once, so the user sees before saving what the post hook would otherwise put
// there.
void TF_Config_Boleto::DBEdit_NOME_CAMPOExit() {
  // Without a table, or with the record merely being viewed, there is nothing to check and nothing
  // may be written.
  if (!MainTable || !ed::editing(*MainTable)) return;
  const QString nome = MainTable->fieldByName(QStringLiteral("NOME_CAMPO")).asString();
  if (!TF_TipoCodBar::CampoValido(MainTable->session(), nome)) {
    // On leaving the field it only warns; the save refuses.
    widgets::Dialogs::error(QStringLiteral("Nome de Campo Inválido!"));
    return;
  }
  data::Field& d = MainTable->fieldByName(QStringLiteral("DESCRICAO"));
  if (MainTable->state() == data::DataSetState::Insert && d.asString().trimmed().isEmpty())
    d.setValue(nome);
}

void TF_Config_Boleto::B_CampoClick() {
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p || !MainTable) return;
  p->LigaSessao();
  p->Query->close();
  // The names are offered in upper case because CampoValido accepts no other form. A column picked
  // from this list therefore passes the check.
  p->Query->setSql(QStringLiteral(
      "SELECT /*PRG# 3496*/ upper(column_name) AS \"Nome do Campo\"\n"
      "  FROM information_schema.columns\n"
      " WHERE table_schema = 'zorva_fin' AND table_name = 'titulo_pagar_modalidade'\n"
      " ORDER BY ordinal_position"));
  p->ResultField = 1;
  // The statement has no :WordSearch parameter, unlike the bank search further down, so the search
  // by word is switched off.
  p->WordSearch = false;
  const QVariant nome = p->Open();
  // A null result means nothing was chosen. The record must also agree to enter editing before its
  // field is written; otherwise the choice is dropped.
  if (nome.isNull() || !DBEdit_NOME_CAMPO->dataSource() || !DBEdit_NOME_CAMPO->dataSource()->edit())
    return;
  MainTable->fieldByName(QStringLiteral("NOME_CAMPO")).setValue(nome);
  // The value was set on the field and not typed into the input, so the input is told to show it.
  DBEdit_NOME_CAMPO->refresh();
}

// ---- the copy ---------------------------------------------------------------------------------

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget* parent) : TFilter(parent) {
  setObjectName(QStringLiteral("F_Copia_Config_Boleto"));
  setWindowTitle(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
  auto* corpo = new QWidget(this);
  auto* f = new QFormLayout(corpo);
  lblBancoOrigem = new QLabel(corpo);
  lblBancoOrigem->setObjectName(QStringLiteral("lblBancoOrigem"));
  lblTipoCodBar = new QLabel(corpo);
  lblTipoCodBar->setObjectName(QStringLiteral("lblTipoCodBar"));
  f->addRow(QStringLiteral("Banco Origem"), lblBancoOrigem);
  f->addRow(QStringLiteral("Tipo CodBar"), lblTipoCodBar);
  auto* linha = new QHBoxLayout;
  edtBancoDestino = new QLineEdit(corpo);
  edtBancoDestino->setObjectName(QStringLiteral("edtBancoDestino"));
  // Limits typing to whole numbers from 0 to 9999. Whether such a bank exists is checked later, on
  // OK.
  edtBancoDestino->setValidator(new QIntValidator(0, 9999, edtBancoDestino));
  B_BancoDestino = new QToolButton(corpo);
  B_BancoDestino->setObjectName(QStringLiteral("B_BancoDestino"));
  B_BancoDestino->setText(QStringLiteral("..."));
  lblNomeBancoDestino = new QLabel(corpo);
  lblNomeBancoDestino->setObjectName(QStringLiteral("lblNomeBancoDestino"));
  linha->addWidget(edtBancoDestino);
  linha->addWidget(B_BancoDestino);
  linha->addWidget(lblNomeBancoDestino, 1);
  f->addRow(QStringLiteral("Banco Destino"), linha);
  // The body goes in at position 1 of the layout inherited from the filter window, after its first
  // item. This happens only if that layout is a box layout.
  if (auto* l = qobject_cast<QBoxLayout*>(layout())) l->insertWidget(1, corpo);
  auto* f3 = new QAction(edtBancoDestino);
  f3->setShortcut(QKeySequence(Qt::Key_F3));
  // F3 works only while the destination input itself has the focus, so it does not react elsewhere
  // in the window.
  f3->setShortcutContext(Qt::WidgetShortcut);
  edtBancoDestino->addAction(f3);
  connect(f3, &QAction::triggered, B_BancoDestino, &QToolButton::click);
  connect(B_BancoDestino, &QToolButton::clicked, this,
          [this] { guarded([this] { B_BancoDestinoClick(); }); });
  // Qt emits this on Enter and on loss of focus, so the bank's name is looked up when typing ends
  // and not at each digit.
  connect(edtBancoDestino, &QLineEdit::editingFinished, this,
          [this] { guarded([this] { edtBancoDestinoExit(); }); });
}

// The caller has to set codigoBancoOrigem and idTipoCodBarOrigem before showing the window. Both
// captions are built from them each time it is shown, so the same window can serve another source.
void TF_Copia_Config_Boleto::showEvent(QShowEvent* e) {
  TFilter::showEvent(e);
  guarded([this] {
    const QVariant nome = BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("Nome"),
                                     QStringLiteral("codigo_banco"), QString(), codigoBancoOrigem);
    lblBancoOrigem->setText(QString::number(qint64(codigoBancoOrigem)) + QStringLiteral(" - ") +
                            nome.toString());
    const QVariant tipo =
        BuscaValor(QStringLiteral("ZORVA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"),
                   QStringLiteral("ID_TIPO_CODBAR"), QString(), idTipoCodBarOrigem);
    lblTipoCodBar->setText(QString::number(qint64(idTipoCodBarOrigem)) + QStringLiteral(" - ") +
                           tipo.toString());
    edtBancoDestino->setFocus();
  });
}

void TF_Copia_Config_Boleto::edtBancoDestinoExit() {
  // Blank text converts to 0, which clears the name without a lookup. Leading zeros do not matter:
  // "0012" looks up bank 12.
  const qint64 codigo = edtBancoDestino->text().trimmed().toLongLong();
  lblNomeBancoDestino->setText(
      codigo == 0 ? QString()
                  : BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("Nome"),
                               QStringLiteral("codigo_banco"), QString(), codigo)
                        .toString());
}

void TF_Copia_Config_Boleto::B_BancoDestinoClick() {
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return;
  p->LigaSessao();
  p->Query->close();
  p->Query->setSql(
      QStringLiteral("SELECT /*PRG #3564*/ Nome AS \"Nome\", codigo_banco AS \"Código\"\n"
                     "  FROM ZORVA_FIN.Banco WHERE upper(Nome) LIKE :WordSearch\n"
                     " ORDER BY Nome"));
  // Result columns count from 1, so 2 returns the bank's code although the list shows the name
  // first.
  p->ResultField = 2;
  p->WordSearch = true;
  const QVariant codigo = p->Open();
  // Closing the search without a choice leaves the typed code and its name as they were.
  if (codigo.isNull()) return;
  edtBancoDestino->setText(QString::number(codigo.toLongLong()));
  // Setting the text from code does not make Qt emit editingFinished, so the name is refreshed by
  // hand.
  edtBancoDestinoExit();
}

// Checks the destination and then makes the copy. An unknown bank keeps the window open for
// correction; once the copy has been tried the window closes, whether it succeeded or reported an
// error.
void TF_Copia_Config_Boleto::B_OKClick() {
  data::Session& s = *DataModule_Library->Database1;
  const QString digitado = edtBancoDestino->text().trimmed();
  const qint64 destino = digitado.toLongLong();
  // Asks for the code by that same code, purely to learn whether the bank exists. Blank input is
  // looked up as bank 0.
  if (BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("codigo_banco"),
                 QStringLiteral("codigo_banco"), QString(), destino)
          .isNull()) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, kAdvertencia,
                              QStringLiteral("Banco Destino informado (") + digitado +
                                  QStringLiteral(") não encontrado !\nInforme um Banco válido!"));
    edtBancoDestino->setFocus();
    return;
  }
  try {
    // /*PRG #3564*/ the type and its fields, in one unit of work; a copy is never the
    // destination bank's default.
    data::Transaction t(s);
    // The new type takes its key from the sequence and hands it back through RETURNING, as the
    // fields need it. Copying type 7 to bank 12 might create type 31 with bank 12, the description
    // of 7 and the default mark at 0.
    const data::Result novo = s.exec(
        QStringLiteral("INSERT INTO zorva_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao,"
                       " codigo_barra_padrao)\n"
                       "SELECT nextval('zorva_fin.sq_tipo_codbar'), $2, descricao, 0\n"
                       "  FROM zorva_fin.tipo_codbar WHERE id_tipo_codbar = $1\n"
                       "RETURNING id_tipo_codbar"),
        {data::BoundValue{idTipoCodBarOrigem}, data::BoundValue{destino}});
    // No row comes back if the source type no longer exists, and then there is no new key to read.
    // Otherwise each field of the source is inserted with its own new key, under the new type and
    // the destination bank; in the example above, the fields of 7 are repeated under 31.
    if (novo.rowCount() == 1)
      s.exec(QStringLiteral(
                 "INSERT INTO zorva_fin.config_boleto (sequencial_config_boleto, id_tipo_codbar,"
                 " codigo_banco, ordem, descricao, nome_campo, posicao, tamanho, tipo)\n"
                 "SELECT nextval('zorva_fin.sq_config_boleto'), $2, $3, ordem, descricao,"
                 " nome_campo, posicao, tamanho, tipo\n"
                 "  FROM zorva_fin.config_boleto WHERE id_tipo_codbar = $1\n"
                 " ORDER BY tipo, ordem"),
             {data::BoundValue{idTipoCodBarOrigem}, data::BoundValue{novo.value(0, 0)},
              data::BoundValue{destino}});
    // Committing only after both inserts keeps a type from being stored without its fields when
    // the second one fails.
    t.commit();
  } catch (const std::exception& e) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, kAdvertencia,
                              QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n") +
                                  QString::fromUtf8(e.what()));
  }
  close();
}
