/*
 * Keeps the register of banks: a list over a query with cached updates, and an editor bound to the
 * list's own data source, so both work on the same current row. The editor's tabs hold three
 * sub-lists (bar-code types, statement histories, financial products), reloaded by bank code on
 * each show. Commands that add to a sub-list first go through garanteBanco, which saves a bank
 * still being edited so that the child row has a stored bank to point to. Small modal windows edit
 * the cheque positions directly in the bank row. Refused input shows a message and then throws
 * SilentAbort, which ends the action at that point.
 */
#include "payables/windows/U_Banco.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "frame/bases/WindowChrome.h"
#include "payables/windows/U_TipoCodBar.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

// The bank list last created, set by its constructor and cleared by its destructor. As a QPointer
// it also turns null if the window is destroyed, so users must test it before use.
QPointer<TF_Banco> F_Banco;

namespace ed = frame::editor;
using frame::guarded;

namespace {

// The columns the register writes back (everything but the read-only part).
const char* const kEscritas[] = {"CODIGO_BANCO",
                                 "NOME",
                                 "HOME_PAGE",
                                 "BANCO_CORRESPONDENTE",
                                 "CODIGO_ISPB",
                                 "REMESSA_PAGAMENTO_ELETRONICO",
                                 "RETORNO_PAGAMENTO_ELETRONICO",
                                 "LEIAUTE_PAGFOR",
                                 "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
                                 "DENSIDADE_GRAVACAO_PAGFOR",
                                 "NUMERO_INICIAL_REMESSA_PAGFOR",
                                 "QUANTIDADE_LINHAS",
                                 "LARGURA",
                                 "DIGITO_IMPRESSORA_CHEQUE",
                                 "QUANTIDADE_CHEQUES",
                                 "IMPRESSAO_OITAVOS",
                                 "LINHA_VALOR",
                                 "COLUNA_VALOR",
                                 "LINHA_EXTENSO1",
                                 "COLUNA_EXTENSO1",
                                 "LINHA_EXTENSO2",
                                 "COLUNA_EXTENSO2",
                                 "LINHA_NOMINAL",
                                 "COLUNA_NOMINAL",
                                 "LINHA_DATA",
                                 "COLUNA_DATA",
                                 "LINHA_ANO",
                                 "COLUNA_ANO",
                                 "LINHA_VENCIMENTO",
                                 "COLUNA_VENCIMENTO",
                                 "COLUNA_VALOR_CHEQUE2",
                                 "COLUNA_EXTENSO1_CHEQUE2",
                                 "COLUNA_EXTENSO2_CHEQUE2",
                                 "COLUNA_NOMINAL_CHEQUE2",
                                 "COLUNA_DATA_CHEQUE2",
                                 "COLUNA_ANO_CHEQUE2",
                                 "COLUNA_VALOR_CHEQUE3",
                                 "COLUNA_EXTENSO1_CHEQUE3",
                                 "COLUNA_EXTENSO2_CHEQUE3",
                                 "COLUNA_NOMINAL_CHEQUE3",
                                 "COLUNA_DATA_CHEQUE3",
                                 "COLUNA_ANO_CHEQUE3",
                                 "DESCRICAO_VENCIMENTO",
                                 "ANO_QUANTIDADE_CASAS",
                                 "TAXA",
                                 "ENDERECO",
                                 "CIDADE",
                                 "CEP",
                                 "SEQUENCIAL_CONTA_GARANTIDA",
                                 "INCIDE_FLUXO",
                                 "SEQUENCIAL_CONTA_COBRANCA",
                                 "TIPO_NUMERACAO_BOLETO",
                                 "NUMERO_DOCUMENTO_BOLETO"};

// The cheque columns a new bank starts at 0 (the due date's two are left empty).
const char* const kZeradas[] = {"LINHA_VALOR",
                                "COLUNA_VALOR",
                                "LINHA_EXTENSO1",
                                "COLUNA_EXTENSO1",
                                "LINHA_EXTENSO2",
                                "COLUNA_EXTENSO2",
                                "LINHA_NOMINAL",
                                "COLUNA_NOMINAL",
                                "LINHA_DATA",
                                "COLUNA_DATA",
                                "LINHA_ANO",
                                "COLUNA_ANO",
                                "COLUNA_VALOR_CHEQUE2",
                                "COLUNA_EXTENSO1_CHEQUE2",
                                "COLUNA_EXTENSO2_CHEQUE2",
                                "COLUNA_NOMINAL_CHEQUE2",
                                "COLUNA_DATA_CHEQUE2",
                                "COLUNA_ANO_CHEQUE2",
                                "COLUNA_VALOR_CHEQUE3",
                                "COLUNA_EXTENSO1_CHEQUE3",
                                "COLUNA_EXTENSO2_CHEQUE3",
                                "COLUNA_NOMINAL_CHEQUE3",
                                "COLUNA_DATA_CHEQUE3",
                                "COLUNA_ANO_CHEQUE3",
                                "IMPRESSAO_OITAVOS",
                                "QUANTIDADE_CHEQUES",
                                "LARGURA",
                                "QUANTIDADE_LINHAS"};

// Sets one column of the current row by name. The row must already be in insertion or editing, as
// it is in the afterInsert handlers and after append, where this is called.
void poe(data::DataSet& q, const char* campo, const QVariant& v) {
  q.fieldByName(QString::fromLatin1(campo)).setValue(v);
}

// Builds an edit bound to one column of the source. The parent widget owns it, and the object name
// is what identifies the control from outside, so it must stay unique within its window.
widgets::DbEdit* campo(QWidget* pai, const char* nome, widgets::DataSource* ds,
                       const char* coluna) {
  auto* e = new widgets::DbEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->bind(ds, QString::fromLatin1(coluna));
  return e;
}

// What is typed into the edit turns upper or lower case.
void caixa(widgets::DbEdit* e, bool maiusculas) {
  // Qt emits textEdited for typing but not for setText, so the correction below does not call this
  // handler again, and values loaded from the record keep their case. Setting the text sends the
  // cursor to the end, hence the saved position: typing "b" in the middle of "AC" gives "ABC" with
  // the cursor still after the B.
  QObject::connect(e, &QLineEdit::textEdited, e, [e, maiusculas](const QString& t) {
    const QString c = maiusculas ? t.toUpper() : t.toLower();
    if (c == t) return;
    const int pos = e->cursorPosition();
    e->setText(c);
    e->setCursorPosition(pos);
  });
}

QToolButton* botao(QWidget* pai, const char* nome, const QString& texto) {
  auto* b = new QToolButton(pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setText(texto);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// Gives a query a named data source owned by dono. These are the writable sources the editors bind
// to; the grids get separate read-only ones over the same query.
widgets::DataSource* fonte(data::Query* q, QObject* dono, const char* nome) {
  auto* d = new widgets::DataSource(q, dono);
  d->setObjectName(QString::fromLatin1(nome));
  return d;
}

// A statement's first value with the binds given, null when there is no row.
QVariant primeiro(data::Session& s, const QString& sql, const QVector<data::BoundValue>& v) {
  // No row and a null first column both come back as an invalid QVariant, so a caller that must
  // tell them apart has to select something that is never null, as VerificaBancoHomologacao does
  // with SELECT 1.
  const data::Result r = s.exec(sql, v);
  return r.rowCount() == 0 || r.isNull(0, 0) ? QVariant() : r.value(0, 0);
}

}  // namespace

// ---- the list ---------------------------------------------------------------------------

QString TF_Banco::sqlBancos() {
  // The left join keeps banks that have no current account. The outer SELECT turns the account's
  // number and name into plain columns of BANCOS; they are shown with the bank but are not in
  // kEscritas, so they are never written back.
  return QStringLiteral(
      "SELECT * FROM (\n"
      "SELECT /*PRG# 3466*/ B.*, CC.NUMERO_CONTA, CC.NOME AS NOME_CONTA_CORRENTE\n"
      "  FROM ZORVA_FIN.BANCO B\n"
      "  LEFT JOIN ZORVA_FIN.CONTA_CORRENTE CC\n"
      "    ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
      " ORDER BY B.CODIGO_BANCO\n"
      ") BANCOS");
}

// Builds the three write statements from kEscritas, so a new writable column needs adding only
// there. For NOME the loop yields the name "NOME", the value ":NOME" and the assignment "NOME =
// :NOME".
void TF_Banco::configuraAtualizacao(data::UpdateSql& u) {
  QStringList nomes, valores, atribuicoes;
  for (const char* c : kEscritas) {
    const QString n = QString::fromLatin1(c);
    // The first remittance number is the one column with a fallback in the statement itself: a
    // null reaches the table as 1, on insertion and on update alike. It backs up the same rule in
    // antesDeGravarBanco.
    const QString v = n == QLatin1String("NUMERO_INICIAL_REMESSA_PAGFOR")
                          ? QStringLiteral("nvl(:NUMERO_INICIAL_REMESSA_PAGFOR,1)")
                          : QLatin1Char(':') + n;
    // The two lists grow in the same pass, which keeps column and value at the same position in
    // the INSERT; adding to one without the other would shift the values that follow.
    nomes << n;
    valores << v;
    atribuicoes << n + QStringLiteral(" = ") + v;
  }
  u.insertSql = QStringList{
      QStringLiteral("INSERT INTO ZORVA_FIN.BANCO (%1)").arg(nomes.join(QStringLiteral(", "))),
      QStringLiteral("VALUES (%1)").arg(valores.join(QStringLiteral(", ")))};
  // CODIGO_BANCO is itself among the assigned columns, so the row has to be found by the code it
  // had before the change. Changing bank 1 to 2 must run with OLD_CODIGO_BANCO = 1, or no row
  // would match.
  u.modifySql = QStringList{QStringLiteral("UPDATE ZORVA_FIN.BANCO SET"),
                            atribuicoes.join(QStringLiteral(",\n")),
                            QStringLiteral("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
  u.deleteSql = QStringList{QStringLiteral("DELETE FROM ZORVA_FIN.BANCO"),
                            QStringLiteral("WHERE CODIGO_BANCO = :OLD_CODIGO_BANCO")};
}

// Starting values of a new bank, run from the query's afterInsert so that they are in the row
// before the user types. Columns not named here or in kZeradas stay null.
void TF_Banco::novoBanco(data::DataSet& q) {
  poe(q, "BANCO_CORRESPONDENTE", 0);
  poe(q, "TIPO_NUMERACAO_BOLETO", QStringLiteral("B"));
  poe(q, "NUMERO_DOCUMENTO_BOLETO", QStringLiteral("T"));
  for (const char* c : kZeradas) poe(q, c, 0);
  // This and the values around it must match what the controls offer: 4 is the stored value of "4
  // - AAAA" in the year window, and "CNAB 240" is one of the texts in the layout combo.
  poe(q, "ANO_QUANTIDADE_CASAS", 4);
  poe(q, "DESCRICAO_VENCIMENTO", QStringLiteral("BOM PARA "));
  poe(q, "LEIAUTE_PAGFOR", QStringLiteral("CNAB 240"));
  poe(q, "NUMERO_INICIAL_REMESSA_PAGFOR", 1);
}

// Last check before a bank row is posted: it repairs the remittance number without asking, but
// refuses a bad ISPB code. The throw leaves beforePost, so the row is not posted and the user
// stays with the typed values.
void TF_Banco::antesDeGravarBanco(data::DataSet& q) {
  data::Field& n = q.fieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR"));
  // Null, 0 and negative numbers all become 1, so a remittance sequence cannot start below 1.
  if (n.isNull() || n.asFloat() < 1) n.setValue(1);
  // Typed keys are filtered in the edit; a pasted text is checked here.
  const QString ispb = q.fieldByName(QStringLiteral("CODIGO_ISPB")).asString().trimmed();
  // The pattern accepts an empty code, which makes the field optional: "" and "00000000" pass,
  // "1234567a" and nine digits do not. Being static, it is compiled once.
  static const QRegularExpression digitos(QStringLiteral("^[0-9]{0,8}$"));
  if (!digitos.match(ispb).hasMatch()) {
    widgets::Dialogs::information(
        QStringLiteral("O Código ISPB deve conter somente números, até 8 dígitos."));
    throw widgets::SilentAbort();
  }
}

// The order matters here: the query gets its SQL and update object first, then the data source is
// made over it, and the editor comes last because its controls bind to that source and it takes
// its session from that query. DataModule_Library must exist before a list is created.
TF_Banco::TF_Banco(QWidget* parent) : TF_EntryGrid2(parent) {
  setObjectName(QStringLiteral("F_Banco"));
  setWindowTitle(QStringLiteral("Banco"));
  resize(640, 460);
  F_Banco = this;
  data::Session& db = *DataModule_Library->Database1;
  Q_Banco = new data::Query(db, this);
  Q_Banco->setObjectName(QStringLiteral("Q_Banco"));
  Q_Banco->setSql(sqlBancos());
  // Posted rows are held in the query and reach the table through UpdateSQL1 when the updates are
  // applied, not at the post itself.
  Q_Banco->setCachedUpdates(true);
  UpdateSQL1 = new data::UpdateSql(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  configuraAtualizacao(*UpdateSQL1);
  Q_Banco->setUpdateObject(UpdateSQL1);
  Q_Banco->afterInsert = [](data::DataSet& q) { novoBanco(q); };
  Q_Banco->beforePost = [](data::DataSet& q) { antesDeGravarBanco(q); };
  DS_Banco = fonte(Q_Banco, this, "DS_Banco");
  MainTable = Q_Banco;

  auto* l = new QVBoxLayout(clientArea());
  l->setContentsMargins(0, 0, 0, 0);
  DBGrid1 = new widgets::DbGrid(clientArea());
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // The grid looks at the same query through a second, read-only source, so nothing can be typed
  // into its cells while DS_Banco stays writable for the editor. Both follow the same current row.
  auto* leitura = new widgets::DataSource(Q_Banco, this);
  leitura->setReadOnly(true);
  DBGrid1->setDataSource(leitura);
  DBGrid1->setColumns(
      {widgets::column(QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"), 60),
       widgets::column(QStringLiteral("NOME"), QStringLiteral("Nome"), 300),
       widgets::column(QStringLiteral("HOME_PAGE"), QStringLiteral("Home Page"), 200)});
  l->addWidget(DBGrid1);
  Grid = DBGrid1;
  B_Print->setEnabled(true);
  Imprime1->setEnabled(true);
  connect(DBGrid1, &widgets::DbGrid::titleClicked, this,
          [this](const QString& c) { guarded([&] { OnCliqueTitulo(DBGrid1, c); }); });
  // Going through the button's click rather than the handler keeps the button's state in force: Qt
  // ignores click() on a disabled button, so a double click cannot open what the button forbids.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_Altera->click(); });
  connect(B_Novo, &QToolButton::clicked, this, [this] { guarded([this] { B_NovoClick(); }); });

  // Created with the list as its parent, which owns it and which the editor recognises by its type
  // to set JanelaDireitos.
  F_Banco_Detalhe = new TF_Banco_Detalhe(DS_Banco, this);
}

TF_Banco::~TF_Banco() {
  // The test matters when a second list has been created meanwhile: the pointer then belongs to
  // that one and must not be cleared by the first one going away.
  if (F_Banco == this) F_Banco = nullptr;
}

// Insertion needs no current row, so unlike changing and deleting there is no test for an empty
// list.
void TF_Banco::B_NovoClick() { F_Banco_Detalhe->NovoRegistro(*Q_Banco); }

void TF_Banco::B_AlteraClick() {
  TF_EntryGrid2::B_AlteraClick();
  // Tested after the base handler, so it sees the query as that left it. A closed or empty list
  // has no current row for the editor to work on.
  if (!Q_Banco->active() || Q_Banco->isEmpty()) return;
  F_Banco_Detalhe->AlteraRegistro(*Q_Banco);
}

void TF_Banco::B_ExcluiClick() {
  TF_EntryGrid2::B_ExcluiClick();
  // Same condition as for changing: without a current row there is nothing to delete, and the
  // command ends quietly.
  if (!Q_Banco->active() || Q_Banco->isEmpty()) return;
  F_Banco_Detalhe->ExcluiRegistro(*Q_Banco);
}

// ---- the editor ---------------------------------------------------------------------------

TF_Banco_Detalhe::TF_Banco_Detalhe(widgets::DataSource* dsBanco, QWidget* parent)
    : TF_DetailGrid2(parent), DS_Banco(dsBanco) {
  setObjectName(QStringLiteral("F_Banco_Detalhe"));
  setWindowTitle(QStringLiteral("Detalhes do Banco"));
  resize(720, 480);
  // Set only when the parent is the bank list; under another parent the member keeps whatever the
  // base gave it.
  if (auto* lista = qobject_cast<TF_Banco*>(parent)) JanelaDireitos = lista;
  // The sub-queries run in the session of the list's query, so they see what the bank's own
  // statements see. The cast requires that the source's data set really is a data::Query, a
  // condition banco() relies on as well.
  data::Session& db = static_cast<data::Query*>(dsBanco->dataSet())->session();
  QWidget* area = clientArea();
  auto* raiz = new QVBoxLayout(area);

  // Header.
  auto* cab = new QGridLayout;
  DBEdit_CODIGO_BANCO = campo(area, "DBEdit_CODIGO_BANCO", DS_Banco, "CODIGO_BANCO");
  DBEdit_NOME = campo(area, "DBEdit_NOME", DS_Banco, "NOME");
  DBEdit_HOME_PAGE = campo(area, "DBEdit_HOME_PAGE", DS_Banco, "HOME_PAGE");
  DBCheckBox_BANCO_CORRESPONDENTE = new widgets::DbCheckBox(area);
  DBCheckBox_BANCO_CORRESPONDENTE->setObjectName(QStringLiteral("DBCheckBox_BANCO_CORRESPONDENTE"));
  DBCheckBox_BANCO_CORRESPONDENTE->setText(QStringLiteral("Banco Correspondente"));
  DBCheckBox_BANCO_CORRESPONDENTE->setValues(1, 0);
  DBCheckBox_BANCO_CORRESPONDENTE->bind(DS_Banco, QStringLiteral("BANCO_CORRESPONDENTE"));
  cab->addWidget(new QLabel(QStringLiteral("Banco"), area), 0, 0);
  cab->addWidget(DBEdit_CODIGO_BANCO, 1, 0);
  cab->addWidget(new QLabel(QStringLiteral("Nome"), area), 0, 1);
  cab->addWidget(DBEdit_NOME, 1, 1);
  cab->addWidget(new QLabel(QStringLiteral("Página Web"), area), 2, 0, 1, 2);
  cab->addWidget(DBEdit_HOME_PAGE, 3, 0, 1, 2);
  cab->addWidget(DBCheckBox_BANCO_CORRESPONDENTE, 3, 2);
  cab->setColumnStretch(1, 1);
  raiz->addLayout(cab);
  // Leaving the code fetches the name and home page of a bank already stored under it. It is
  // hooked up after the edits are created because the handler writes the fields those edits show.
  DBEdit_CODIGO_BANCO->onExit = [this] { DBEdit_CODIGO_BANCOExit(); };
  FirstTabField = DBEdit_CODIGO_BANCO;

  PageControl1 = new QTabWidget(area);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  raiz->addWidget(PageControl1, 1);

  // Electronic payment.
  {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabPagamentoEletronico"));
    auto* f = new QFormLayout(p);
    auto* remessa = campo(p, "DBEdit_REMESSA", DS_Banco, "REMESSA_PAGAMENTO_ELETRONICO");
    auto* retorno = campo(p, "DBEdit_RETORNO", DS_Banco, "RETORNO_PAGAMENTO_ELETRONICO");
    caixa(remessa, false);
    caixa(retorno, false);
    f->addRow(QStringLiteral("Gera Remessa"), remessa);
    f->addRow(QStringLiteral("Processa Retorno"), retorno);
    DBComboBox_LEIAUTE_PAGFOR = new widgets::DbComboBox(p);
    DBComboBox_LEIAUTE_PAGFOR->setObjectName(QStringLiteral("DBComboBox_LEIAUTE_PAGFOR"));
    // These texts have no separate stored values, and novoBanco writes "CNAB 240" into the same
    // column, so a change of wording here has to be made there too.
    DBComboBox_LEIAUTE_PAGFOR->setItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"),
                                         QStringLiteral("CNAB 400"), QStringLiteral("CNAB 500"),
                                         QStringLiteral("CNAB 600")});
    DBComboBox_LEIAUTE_PAGFOR->bind(DS_Banco, QStringLiteral("LEIAUTE_PAGFOR"));
    f->addRow(QStringLiteral("Leiaute"), DBComboBox_LEIAUTE_PAGFOR);
    DBEdit_CODIGO_ISPB = campo(p, "DBEdit_CODIGO_ISPB", DS_Banco, "CODIGO_ISPB");
    // Filters the code while it is typed, with the same range of 0 to 8 digits that
    // antesDeGravarBanco checks before the post. The two patterns must be changed together.
    DBEdit_CODIGO_ISPB->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,8}")), DBEdit_CODIGO_ISPB));
    caixa(DBEdit_CODIGO_ISPB, false);
    f->addRow(QStringLiteral("Codigo ISPB"), DBEdit_CODIGO_ISPB);
    auto* versao = campo(p, "DBEdit_VERSAO", DS_Banco, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR");
    versao->setMaxLength(3);
    f->addRow(QStringLiteral("Versão Layout Arquivo"), versao);
    auto* densidade = campo(p, "DBEdit_DENSIDADE", DS_Banco, "DENSIDADE_GRAVACAO_PAGFOR");
    densidade->setMaxLength(5);
    f->addRow(QStringLiteral("Densidade Gravação Remessa"), densidade);
    auto* numero = campo(p, "DBEdit_NUMERO_INICIAL", DS_Banco, "NUMERO_INICIAL_REMESSA_PAGFOR");
    numero->setMaxLength(5);
    caixa(numero, true);
    f->addRow(QStringLiteral("Número Inícial Remessa"), numero);
    PageControl1->addTab(p, QStringLiteral("Pagamento Eletrônico"));
  }

  // Cheque: the form's size and the drawn cheque whose parts open their positions.
  {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabCheque"));
    auto* v = new QVBoxLayout(p);
    auto* f = new QGridLayout;
    const struct {
      const char* rotulo;
      const char* nome;
      const char* coluna;
    } tamanhos[] = {{"Quantidade Linhas", "DBEdit_QUANTIDADE_LINHAS", "QUANTIDADE_LINHAS"},
                    {"Largura", "DBEdit_LARGURA", "LARGURA"},
                    {"Digito Impressora", "DBEdit_DIGITO_IMPRESSORA", "DIGITO_IMPRESSORA_CHEQUE"},
                    {"Quantidade Cheques", "DBEdit_QUANTIDADE_CHEQUES", "QUANTIDADE_CHEQUES"}};
    int i = 0;
    for (const auto& t : tamanhos) {
      f->addWidget(new QLabel(QString::fromUtf8(t.rotulo), p), 0, i);
      f->addWidget(campo(p, t.nome, DS_Banco, t.coluna), 1, i);
      ++i;
    }
    v->addLayout(f);
    auto* cheque = new QGroupBox(p);
    cheque->setObjectName(QStringLiteral("pnlCheque"));
    auto* g = new QGridLayout(cheque);
    // One row per part of the drawn cheque: the button, its sample text, the key handed to
    // AbrePosicaoCheque, and its place in the grid. The key must equal a parte in kPosicoes. The
    // sample amount 1.234,78 is spelled out over two buttons, "Hum mil, Duzentos e trinta e quatro
    // reais e Setenta e" and "Oito Centavos", because the two lines of words have separate
    // positions.
    const struct {
      const char* nome;
      const char* texto;
      const char* parte;
      int linha, coluna;
    } partes[] = {
        {"btnValor", "&R$ 1.234,78", "Valores", 0, 3},
        {"btnExtenso", "(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ", "Extenso", 1, 0},
        {"btnExtenso2", "&Oito Centavos)****************************", "Extenso2", 2, 0},
        {"btnNominal", "No&me da Empresa", "Nominal", 3, 0},
        {"btnData", "C&idade, Dia de Mês ", "Data", 4, 1},
        {"btnAno", "&Ano", "Ano", 4, 2},
        {"btnVencimento", "&Vencimento", "Vencimento", 5, 0},
    };
    g->addWidget(new QLabel(QStringLiteral("Pague por este cheque"), cheque), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Nominal a"), cheque), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Assinatura"), cheque), 5, 3);
    for (const auto& x : partes) {
      // The source texts hold accented letters as UTF-8, as in "Mês"; read as Latin-1 each of them
      // would show as two wrong characters. The ASCII object names and column names can use
      // Latin-1.
      QToolButton* b = botao(cheque, x.nome, QString::fromUtf8(x.texto));
      g->addWidget(b, x.linha, x.coluna);
      // The key is copied into the lambda, because the table is a local of this constructor and is
      // gone when the button is clicked.
      connect(b, &QToolButton::clicked, this, [this, parte = QString::fromLatin1(x.parte)] {
        guarded([this, &parte] { AbrePosicaoCheque(parte); });
      });
    }
    v->addWidget(cheque, 1);
    PageControl1->addTab(p, QStringLiteral("Cheque"));
  }

  // Bar-code layout types.
  {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabTipoCodBar"));
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    // Ties each button to its handler through a member pointer, so a new command is one more row.
    // The connection below copies the pointer, as this table does not outlive the constructor.
    const struct {
      const char* nome;
      const char* texto;
      void (TF_Banco_Detalhe::*f)();
    } bs[] = {{"B_AdicionaTipo", "Adiciona", &TF_Banco_Detalhe::B_AdicionaTipoClick},
              {"B_ModificaTipo", "Modifica", &TF_Banco_Detalhe::B_ModificaTipoClick},
              {"B_ExcluiTipo", "Exclui", &TF_Banco_Detalhe::B_ExcluiTipoClick},
              {"B_CopiaTipo", "&Copia", &TF_Banco_Detalhe::B_CopiaTipoClick}};
    for (const auto& b : bs) {
      QToolButton* w = botao(p, b.nome, QString::fromLatin1(b.texto));
      h->addWidget(w);
      connect(w, &QToolButton::clicked, this,
              [this, f = b.f] { guarded([this, f] { (this->*f)(); }); });
    }
    h->addStretch(1);
    auto* legenda = new QLabel(QStringLiteral("Código de Barra Padrão"), p);
    legenda->setStyleSheet(QStringLiteral("color: blue"));
    h->addWidget(legenda);
    v->addLayout(h);
    Q_TipoCodBar = new data::Query(db, this);
    Q_TipoCodBar->setObjectName(QStringLiteral("Q_TipoCodBar"));
    // The line break after the "--" mark is part of the syntax: it ends the SQL comment, and
    // without it the FROM and the rest of the statement would be swallowed.
    Q_TipoCodBar->setSql(
        QStringLiteral("SELECT t.* --PRG# 3467\n"
                       "  FROM zorva_fin.tipo_codbar t\n"
                       " WHERE t.codigo_banco = :codigo_banco\n"
                       " ORDER BY t.id_tipo_codbar"));
    Q_TipoCodBar->setCachedUpdates(true);
    auto* u = new data::UpdateSql(this);
    u->insertSql = QStringList{
        QStringLiteral("INSERT INTO ZORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO,"
                       " CODIGO_BARRA_PADRAO)"),
        QStringLiteral(
            "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)")};
    u->modifySql = QStringList{
        QStringLiteral("UPDATE ZORVA_FIN.TIPO_CODBAR SET CODIGO_BANCO = :CODIGO_BANCO,"
                       " DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO"),
        QStringLiteral("WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR")};
    u->deleteSql = QStringList{QStringLiteral("DELETE FROM ZORVA_FIN.TIPO_CODBAR"),
                               QStringLiteral("WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR")};
    Q_TipoCodBar->setUpdateObject(u);
    // Runs as a type is inserted. The bank code is read at that moment, not when the editor is
    // built, so it is the code of the bank then on screen; B_AdicionaTipoClick has garanteBanco
    // store that bank first. A new type starts as not the default one.
    Q_TipoCodBar->afterInsert = [this](data::DataSet& q) {
      poe(q, "ID_TIPO_CODBAR",
          QVariant::fromValue(
              qint64(ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_TIPO_CODBAR")))));
      poe(q, "CODIGO_BANCO", codigoBanco());
      poe(q, "CODIGO_BARRA_PADRAO", 0);
    };
    Q_TipoCodBar->beforePost = [](data::DataSet& q) { TF_TipoCodBar::AntesDeGravarTipo(q); };
    DS_TipoCodBar = fonte(Q_TipoCodBar, this, "DS_TipoCodBar");
    cxGridTipoCodBar = new widgets::DbGrid(p);
    cxGridTipoCodBar->setObjectName(QStringLiteral("cxGridTipoCodBar"));
    auto* leitura = new widgets::DataSource(Q_TipoCodBar, this);
    leitura->setReadOnly(true);
    cxGridTipoCodBar->setDataSource(leitura);
    cxGridTipoCodBar->setColumns(
        {widgets::column(QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("Código"), 70),
         widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300)});
    // The default type in blue; a selected row keeps the selection's white.
    cxGridTipoCodBar->setRowColours([this](int linha) -> std::optional<widgets::RowColours> {
      // Asked per grid row, so it reads the value at linha rather than the current row. A missing
      // column gives the normal colours, and so does a null, because its toInt is 0 and only 1
      // marks the default type.
      data::Field* f = Q_TipoCodBar->findField(QStringLiteral("CODIGO_BARRA_PADRAO"));
      if (!f || Q_TipoCodBar->valueAt(linha, f->index()).toInt() != 1) return std::nullopt;
      return widgets::RowColours{QColor(), QColor(Qt::blue)};
    });
    connect(cxGridTipoCodBar, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { B_ModificaTipoClick(); }); });
    connect(cxGridTipoCodBar, &widgets::DbGrid::titleClicked, this,
            [this](const QString& c) { guarded([&] { OrdenaPorColuna(cxGridTipoCodBar, c); }); });
    v->addWidget(cxGridTipoCodBar, 1);
    PageControl1->addTab(p, QStringLiteral("Tipos de Códigos de Barra"));
  }

  // Statement histories.
  {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabExtrato"));
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    const struct {
      const char* nome;
      const char* texto;
      void (TF_Banco_Detalhe::*f)();
    } bs[] = {{"B_AdicionaHistorico", "&Adiciona", &TF_Banco_Detalhe::B_AdicionaHistoricoClick},
              {"B_ModificaHistorico", "&Modifica", &TF_Banco_Detalhe::B_ModificaHistoricoClick},
              {"B_ExcluiHistorico", "&Exclui", &TF_Banco_Detalhe::B_ExcluiHistoricoClick}};
    for (const auto& b : bs) {
      QToolButton* w = botao(p, b.nome, QString::fromLatin1(b.texto));
      h->addWidget(w);
      connect(w, &QToolButton::clicked, this,
              [this, f = b.f] { guarded([this, f] { (this->*f)(); }); });
    }
    h->addStretch(1);
    v->addLayout(h);
    Q_Historico = new data::Query(db, this);
    Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
    // The same history table is joined twice, HC for the credit code and HD for the debit code.
    // Both are left joins because either code may be empty; an inner join would drop a line that
    // has just one of them.
    Q_Historico->setSql(QStringLiteral(
        "SELECT /*PRG# 3467*/ H.*, HC.DESCRICAO AS DESC_HIST_CRE, HD.DESCRICAO AS DESC_HIST_DEB\n"
        "  FROM ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO H\n"
        "  LEFT JOIN ZORVA_FIN.HISTORICO_BANCARIO HC\n"
        "    ON HC.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO\n"
        "  LEFT JOIN ZORVA_FIN.HISTORICO_BANCARIO HD\n"
        "    ON HD.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB\n"
        " WHERE H.CODIGO_BANCO = :CODIGO_BANCO\n"
        " ORDER BY H.ID_HISTOR_CONCILIACAO_EXTRATO"));
    Q_Historico->setCachedUpdates(true);
    auto* u = new data::UpdateSql(this);
    // Shared column list of the INSERT. The VALUES below are written out by hand and matched by
    // position, the ID first and then these six in the same order, so an added column must go to
    // the same place in both, and into the UPDATE.
    const QString cols = QStringLiteral(
        "CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO,"
        " CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO");
    u->insertSql = QStringList{
        QStringLiteral("INSERT INTO ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"
                       " (ID_HISTOR_CONCILIACAO_EXTRATO, %1)")
            .arg(cols),
        QStringLiteral(
            "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE,"
            " :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO,"
            " :FORMA_BUSCA_HIST_BANCARIO)")};
    u->modifySql = QStringList{
        QStringLiteral(
            "UPDATE ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET CODIGO_BANCO = :CODIGO_BANCO,"
            " HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,"
            " CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,"
            " CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB,"
            " ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO,"
            " FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO"),
        QStringLiteral("WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
    u->deleteSql = QStringList{
        QStringLiteral("DELETE FROM ZORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"),
        QStringLiteral("WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")};
    Q_Historico->setUpdateObject(u);
    // A new line starts with "Atualiza Extrato" ticked, as 1 is the checkbox's checked value, and
    // with 0 as the search form, which is "Texto Exato" in the radio group. The bank code is read
    // at the time of insertion.
    Q_Historico->afterInsert = [this](data::DataSet& q) {
      poe(q, "ID_HISTOR_CONCILIACAO_EXTRATO",
          QVariant::fromValue(qint64(
              ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")))));
      poe(q, "CODIGO_BANCO", codigoBanco());
      poe(q, "ATUALIZA_EXTRATO", 1);
      poe(q, "FORMA_BUSCA_HIST_BANCARIO", 0);
    };
    // The text is trimmed before the test, so a description made only of blanks is refused like an
    // empty one. The line stays unposted until a text is given.
    Q_Historico->beforePost = [](data::DataSet& q) {
      if (q.fieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE"))
              .asString()
              .trimmed()
              .isEmpty()) {
        widgets::Dialogs::information(QStringLiteral("Campo descrição precisa ser preenchido."));
        throw widgets::SilentAbort();
      }
    };
    DS_Historico = fonte(Q_Historico, this, "DS_Historico");
    DBGridHistorico = new widgets::DbGrid(p);
    DBGridHistorico->setObjectName(QStringLiteral("DBGridHistorico"));
    auto* leitura = new widgets::DataSource(Q_Historico, this);
    leitura->setReadOnly(true);
    DBGridHistorico->setDataSource(leitura);
    DBGridHistorico->setColumns(
        {widgets::column(QStringLiteral("HISTORICO_CORRESPONDENTE"),
                         QStringLiteral("Descrição Extrato"), 200),
         widgets::column(QStringLiteral("CODIGO_HISTORICO_BANCARIO"),
                         QStringLiteral("Histórico Crédito"), 90),
         widgets::column(QStringLiteral("DESC_HIST_CRE"), QStringLiteral("Descrição"), 150),
         widgets::column(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"),
                         QStringLiteral("Histórico Débito"), 90),
         widgets::column(QStringLiteral("DESC_HIST_DEB"), QStringLiteral("Descrição"), 150)});
    connect(DBGridHistorico, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { B_ModificaHistoricoClick(); }); });
    connect(DBGridHistorico, &widgets::DbGrid::titleClicked, this,
            [this](const QString& c) { guarded([&] { OrdenaPorColuna(DBGridHistorico, c); }); });
    v->addWidget(DBGridHistorico, 1);
    PageControl1->addTab(p, QStringLiteral("Extrato Bancário"));
  }

  // Financial products.
  {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("TabProdutos"));
    auto* v = new QVBoxLayout(p);
    auto* h = new QHBoxLayout;
    QToolButton* a = botao(p, "B_AdicionaProduto", QStringLiteral("Adiciona"));
    QToolButton* e = botao(p, "B_ExcluiProduto", QStringLiteral("Exclui"));
    connect(a, &QToolButton::clicked, this,
            [this] { guarded([this] { B_AdicionaProdutoClick(); }); });
    connect(e, &QToolButton::clicked, this,
            [this] { guarded([this] { B_ExcluiProdutoClick(); }); });
    h->addWidget(a);
    h->addWidget(e);
    h->addStretch(1);
    v->addLayout(h);
    Q_Produto = new data::Query(db, this);
    Q_Produto->setObjectName(QStringLiteral("Q_Produto"));
    // The description comes from the product table and is there for the grid; the statements below
    // write just the link's own columns. With the inner join, a link is listed only if its product
    // exists.
    Q_Produto->setSql(
        QStringLiteral("SELECT BP.*, P.DESCRICAO\n"
                       "  FROM ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
                       "  JOIN ZORVA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = "
                       "BP.ID_PRODUTO_FINANCEIRO\n"
                       " WHERE BP.CODIGO_BANCO = :CODIGO_BANCO\n"
                       " ORDER BY BP.ID_BANCO_PRODUTO_FINANCEIRO"));
    // Product links are written as they are posted or deleted.
    auto* u = new data::UpdateSql(this);
    u->insertSql = QStringList{
        QStringLiteral("INSERT INTO ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO"
                       " (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO)"),
        QStringLiteral(
            "VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)")};
    u->modifySql = QStringList{
        QStringLiteral("UPDATE ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO SET ID_PRODUTO_FINANCEIRO ="
                       " :ID_PRODUTO_FINANCEIRO"),
        QStringLiteral("WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")};
    u->deleteSql = QStringList{
        QStringLiteral("DELETE FROM ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO"),
        QStringLiteral("WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")};
    Q_Produto->setUpdateObject(u);
    DS_Produto = fonte(Q_Produto, this, "DS_Produto");
    DBGridProduto = new widgets::DbGrid(p);
    DBGridProduto->setObjectName(QStringLiteral("DBGridProduto"));
    auto* leitura = new widgets::DataSource(Q_Produto, this);
    leitura->setReadOnly(true);
    DBGridProduto->setDataSource(leitura);
    DBGridProduto->setColumns(
        {widgets::column(QStringLiteral("ID_PRODUTO_FINANCEIRO"), QStringLiteral("Código"), 70),
         widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300)});
    v->addWidget(DBGridProduto, 1);
    PageControl1->addTab(p, QStringLiteral("Produtos Financeiros"));
  }

  // The two sub-editors come last because they bind to the data sources created in the tabs above.
  // They share the rows of the grids, so what they write is seen there without any copying.
  F_TipoCodBar = new TF_TipoCodBar(DS_TipoCodBar, this);
  F_Extrato = new TF_Banco_Detalhe_Extrato_Bancario(DS_Historico, this);
}

TF_Banco_Detalhe::~TF_Banco_Detalhe() = default;

// The bank's query is not the editor's own: it is the list's, reached through the shared source.
// Moving or closing it here moves or closes the list.
data::Query& TF_Banco_Detalhe::banco() const {
  return *static_cast<data::Query*>(DS_Banco->dataSet());
}

// Null while a new bank has no code yet. The callers deal with that: VerificaBancoHomologacao
// answers false for it, and the sub-lists open empty.
QVariant TF_Banco_Detalhe::codigoBanco() const {
  return banco().fieldByName(QStringLiteral("CODIGO_BANCO")).value();
}

// Order of a show: MainTable is set before the base runs, so the base finds the bank's query
// there; then the first tab is chosen, the sub-lists are loaded for this bank, and the identifying
// fields are locked or freed.
void TF_Banco_Detalhe::FormShow() {
  MainTable = &banco();
  TF_DetailGrid2::FormShow();
  PageControl1->setCurrentIndex(0);
  abreSubRegistros();
  // A bank being inserted is always open for editing, as it has no stored accounts to look up. For
  // a stored one, the answer decides: a homologated account locks the code, the name and the
  // correspondent mark.
  if (banco().state() == data::DataSetState::Insert)
    HabilitaDadosBanco(true);
  else
    HabilitaDadosBanco(!VerificaBancoHomologacao(codigoBanco()));
}

// Loads the three sub-lists for the bank on screen. Each statement has the bank code as its one
// bind, so a further sub-list can join this loop if it follows the same form.
void TF_Banco_Detalhe::abreSubRegistros() {
  for (data::Query* q : {Q_TipoCodBar, Q_Historico, Q_Produto}) {
    // An already open query would go on showing the previous bank's rows, so it is closed before
    // the bind changes. With a null code the comparison in SQL matches no row, which leaves a new
    // bank's lists empty instead of failing.
    q->close();
    q->paramByName(QStringLiteral("CODIGO_BANCO")).setValue(codigoBanco());
    q->open();
  }
}

// Tells whether some account of the bank has a boleto homologation, its own or through another
// account. If account 10 belongs to this bank and account 20 names 10 in seq_conta_correspondente,
// a homologation row for 20 is enough to answer true.
bool TF_Banco_Detalhe::VerificaBancoHomologacao(const QVariant& codigo) {
  if (codigo.isNull()) return false;
  // The statement stops at the first hit, since one is enough; a hit gives the value 1 and so a
  // valid QVariant, while no row gives an invalid one.
  return primeiro(banco().session(),
                  QStringLiteral("SELECT 1 FROM zorva_fin.agencia a\n"
                                 "  JOIN zorva_fin.conta_corrente c ON c.sequencial_agencia = "
                                 "a.sequencial_agencia\n"
                                 " WHERE a.codigo_banco = $1\n"
                                 "   AND (EXISTS (SELECT 1 FROM zorva_fin.homologacao_boleto h\n"
                                 "                 WHERE h.sequencial_conta_corrente = "
                                 "c.sequencial_conta_corrente)\n"
                                 "        OR EXISTS (SELECT 1 FROM zorva_fin.conta_corrente o\n"
                                 "                     JOIN zorva_fin.homologacao_boleto h\n"
                                 "                       ON h.sequencial_conta_corrente = "
                                 "o.sequencial_conta_corrente\n"
                                 "                    WHERE o.seq_conta_correspondente = "
                                 "c.sequencial_conta_corrente))\n"
                                 " LIMIT 1"),
                  {data::BoundValue{codigo}})
      .isValid();
}

// Covers the fields that identify the bank. The home page and the controls on the tabs are not
// touched, so they remain as they are for a locked bank.
void TF_Banco_Detalhe::HabilitaDadosBanco(bool habilita) {
  HabilitaEdicaoCampo(DBEdit_CODIGO_BANCO, habilita);
  HabilitaEdicaoCampo(DBEdit_NOME, habilita);
  DBCheckBox_BANCO_CORRESPONDENTE->setEnabled(habilita);
}

void TF_Banco_Detalhe::DBEdit_CODIGO_BANCOExit() {
  data::Query& q = banco();
  // Leaving the field also happens while the record is merely being viewed; writing to the fields
  // is then not allowed, so nothing is looked up.
  if (!ed::editing(q)) return;
  const QVariant codigo = codigoBanco();
  // Both start null and are filled only if the code has a stored row, so an empty or unknown code
  // clears the name and the home page. What comes back is the stored row's content, not what was
  // typed in those two fields before.
  QVariant nome, pagina;
  if (!codigo.isNull()) {
    const auto t = BuscaRegistro(QStringLiteral("ZORVA_FIN.BANCO"),
                                 {QStringLiteral("NOME"), QStringLiteral("HOME_PAGE")},
                                 QStringLiteral("CODIGO_BANCO"), QString(), codigo);
    if (t) {
      nome = t->byName(QStringLiteral("NOME")).value();
      pagina = t->byName(QStringLiteral("HOME_PAGE")).value();
    }
  }
  q.fieldByName(QStringLiteral("NOME")).setValue(nome);
  q.fieldByName(QStringLiteral("HOME_PAGE")).setValue(pagina);
}

// Makes sure the bank exists in the table before a child row refers to it. A record in insertion
// or editing is saved and then put back into editing, so the user can carry on in the same window;
// a record not being edited is stored already. If the saving throws, the caller stops before
// opening its sub-editor.
void TF_Banco_Detalhe::garanteBanco() {
  data::Query& q = banco();
  if (!ed::editing(q)) return;
  Grava();
  ed::edit(q);
}

// ---- layout types ---------------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaTipoClick() {
  // Has to come before the insertion: the new type takes its bank code from the bank row, and that
  // bank must be stored by then.
  garanteBanco();
  F_TipoCodBar->NovoRegistro(*Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ModificaTipoClick() {
  // Tested before garanteBanco, so a double click on an empty grid does not save the bank for
  // nothing.
  if (Q_TipoCodBar->isEmpty()) return;
  garanteBanco();
  F_TipoCodBar->AlteraRegistro(*Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ExcluiTipoClick() {
  if (!Q_TipoCodBar->active() || Q_TipoCodBar->isEmpty()) {
    widgets::Dialogs::message(
        widgets::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."),
        QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
    throw widgets::SilentAbort();
  }
  const QVariant id = Q_TipoCodBar->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
  // Counts the field definitions that hang on this type. A count of 0, or no answer at all, goes
  // straight to the deletion; with 3, say, the user is first asked whether they may go too, and
  // anything but Yes stops here.
  const QVariant n =
      BuscaValor(QStringLiteral("ZORVA_FIN.CONFIG_BOLETO"), QStringLiteral("COUNT(1)"),
                 QStringLiteral("ID_TIPO_CODBAR"), QString(), id);
  if (!n.isNull() && n.toInt() > 0 &&
      widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation, QStringLiteral(".:: Confirmação ::."),
          QStringLiteral("Existem registros de campos para esse tipo de CodBar.\n"
                         "Deseja excluir eles para poder continuar?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    throw widgets::SilentAbort();
  // The fields go with the type, in the type's own deletion: answering No to it
  // keeps both.
  F_TipoCodBar->ExcluiRegistro(*Q_TipoCodBar);
  // The bank ends up in editing after the deletion. The test avoids asking for it again on a row
  // already being edited or inserted.
  if (!ed::editing(banco())) ed::edit(banco());
}

void TF_Banco_Detalhe::B_CopiaTipoClick() {
  if (!Q_TipoCodBar->active() || Q_TipoCodBar->isEmpty()) {
    widgets::Dialogs::message(
        widgets::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."),
        QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
    return;
  }
  // Remembered before the dialog opens, for two uses: it is the source of the copy, and it is the
  // row to return to once the list has been read again.
  const QVariant atual = Q_TipoCodBar->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
  {
    // The block limits the dialog's life: it is destroyed before the query is opened again, and
    // exec() returns only when the user is done with it.
    TF_Copia_Config_Boleto copia(this);
    copia.codigoBancoOrigem = codigoBanco().toDouble();
    copia.idTipoCodBarOrigem = atual.toDouble();
    copia.exec();
  }
  // The open query still holds the rows read earlier, so it is closed and opened to fetch what the
  // copying stored. That puts it on the first row, and the locate below brings back the type the
  // user had selected.
  Q_TipoCodBar->close();
  Q_TipoCodBar->open();
  Q_TipoCodBar->locate(QStringLiteral("ID_TIPO_CODBAR"), atual);
}

// ---- statement histories ---------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaHistoricoClick() {
  // As for the types, the bank is stored first, because the new line copies the bank code in
  // afterInsert.
  garanteBanco();
  F_Extrato->NovoRegistro(*Q_Historico);
}

void TF_Banco_Detalhe::B_ModificaHistoricoClick() {
  if (Q_Historico->isEmpty()) return;
  garanteBanco();
  F_Extrato->AlteraRegistro(*Q_Historico);
}

void TF_Banco_Detalhe::B_ExcluiHistoricoClick() {
  if (Q_Historico->isEmpty()) return;
  // Deleting also saves the bank first, so a refused bank, for instance one with a bad ISPB code,
  // stops the deletion before it begins.
  garanteBanco();
  F_Extrato->ExcluiRegistro(*Q_Historico);
}

// ---- financial products -------------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaProdutoClick() {
  garanteBanco();
  // The search dialog takes a statement without binds: the bank reaches it through a
  // setting of the session.
  banco().session().exec(QStringLiteral("SELECT set_config('zorva.banco_produto', $1, false)"),
                         {data::BoundValue{codigoBanco().toString()}});
  // The false given to set_config keeps the setting for the session instead of the current
  // transaction, so it is still there when the dialog runs this statement. Settings hold text,
  // hence the toString on the way in and the cast to numeric here. Products already linked to the
  // bank are left out, so the same link cannot be picked twice.
  const QVariant produto = F_PesquisaGlobal5->Open(
      QStringLiteral(
          "SELECT P.ID_PRODUTO_FINANCEIRO AS \"Código\", P.DESCRICAO AS \"Descrição\"\n"
          "  FROM ZORVA_FIN.PRODUTO_FINANCEIRO P\n"
          " WHERE NOT EXISTS (SELECT 1 FROM ZORVA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
          "                    WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO\n"
          "                      AND BP.CODIGO_BANCO =\n"
          "                          CAST(current_setting('zorva.banco_produto') AS numeric))"),
      1, 2, 1, pgWordSearch);
  // A null means nothing was chosen. Leaving before the append avoids an empty row that would have
  // to be cancelled.
  if (produto.isNull()) return;
  Q_Produto->append();
  poe(*Q_Produto, "ID_BANCO_PRODUTO_FINANCEIRO",
      QVariant::fromValue(
          qint64(ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO")))));
  poe(*Q_Produto, "CODIGO_BANCO", codigoBanco());
  poe(*Q_Produto, "ID_PRODUTO_FINANCEIRO", produto);
  // The insert statement does not carry the description; it is set so that the grid shows the new
  // line complete without reading the list again.
  poe(*Q_Produto, "DESCRICAO",
      BuscaValor(QStringLiteral("ZORVA_FIN.PRODUTO_FINANCEIRO"), QStringLiteral("DESCRICAO"),
                 QStringLiteral("ID_PRODUTO_FINANCEIRO"), QString(), produto));
  // This query has no cached updates, so the link is written here, independently of a later save
  // of the bank. That is why garanteBanco had to store the bank at the start.
  Q_Produto->post();
}

void TF_Banco_Detalhe::B_ExcluiProdutoClick() {
  if (Q_Produto->isEmpty()) return;
  if (!ed::editing(banco())) ed::edit(banco());
  if (widgets::Dialogs::message(widgets::MsgIcon::Confirmation,
                                QStringLiteral(".:: Confirmação ::."),
                                QStringLiteral("Deseja excluir o registro ?"),
                                widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  Q_Produto->deleteRecord();
}

// ---- cheque positions
// -----------------------------------------------------------------------------

void TF_Banco_Detalhe::AbrePosicaoCheque(const QString& parte) {
  // The window binds to the bank's own source, so positions typed there are already in the bank
  // row when exec() returns, and nothing needs copying back. They are stored with the bank.
  TF_Detalhe_Banco_Cheque d(parte, DS_Banco, this);
  d.exec();
}

namespace {

// Describes one position window: parte is the key it is opened by, nome its object name, legenda
// its title in UTF-8, and linha and coluna the bank columns that hold the position.
struct PosicaoCheque {
  const char* parte;
  const char* nome;
  const char* legenda;
  const char* linha;
  const char* coluna;
};
// One window class serves all the cheque's parts through this table. The keys repeat those of the
// cheque's buttons, and the columns must also be in kEscritas, or what is typed would not be
// written to the table.
const PosicaoCheque kPosicoes[] = {
    {"Valores", "F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR",
     "COLUNA_VALOR"},
    {"Extenso", "F_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...", "LINHA_EXTENSO1",
     "COLUNA_EXTENSO1"},
    {"Extenso2", "F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...", "LINHA_EXTENSO2",
     "COLUNA_EXTENSO2"},
    {"Nominal", "F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL",
     "COLUNA_NOMINAL"},
    {"Data", "F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA",
     "COLUNA_DATA"},
    {"Ano", "F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO"},
    {"Vencimento", "F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO",
     "COLUNA_VENCIMENTO"},
};

}  // namespace

// A small window over the bank row for one part of the cheque: its line and column, plus one extra
// control for the year and the due date.
TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(const QString& parte, widgets::DataSource* ds,
                                                 QWidget* parent)
    : TF_Global_Form(parent) {
  // Starts on the first entry, so an unknown key opens the "Valores" window instead of leaving a
  // null pointer to be read below.
  const PosicaoCheque* p = &kPosicoes[0];
  for (const PosicaoCheque& x : kPosicoes)
    if (parte == QLatin1String(x.parte)) p = &x;
  setObjectName(QString::fromLatin1(p->nome));
  setWindowTitle(QString::fromUtf8(p->legenda));
  QToolButton* sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
  connect(sair, &QToolButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });
  auto* f = new QFormLayout(clientArea());
  auto* linha = campo(clientArea(), "DBEdit_Linha", ds, p->linha);
  auto* coluna = campo(clientArea(), "DBEdit_Coluna", ds, p->coluna);
  // Keeps the two positions to whole numbers; without a range given, the validator accepts what
  // fits in an int.
  linha->setValidator(new QIntValidator(linha));
  coluna->setValidator(new QIntValidator(coluna));
  f->addRow(QStringLiteral("Linha"), linha);
  f->addRow(QStringLiteral("Coluna"), coluna);
  // This is a member of the window, not the query helper of the same name further up, which it
  // hides here.
  primeiro = linha;
  // Two parts have something more to set: the year its number of digits, where the texts stand for
  // the stored 4 and 2, and the due date the words printed with it, which novoBanco starts as "BOM
  // PARA ".
  if (parte == QLatin1String("Ano")) {
    auto* casas = new widgets::DbComboBox(clientArea());
    casas->setObjectName(QStringLiteral("DBComboBox_ANO_QUANTIDADE_CASAS"));
    casas->setItems({QStringLiteral("4 - AAAA"), QStringLiteral("2 - AA")}, {4, 2});
    casas->bind(ds, QStringLiteral("ANO_QUANTIDADE_CASAS"));
    f->addRow(QStringLiteral("Qtd. Caracteres"), casas);
  } else if (parte == QLatin1String("Vencimento")) {
    f->addRow(QStringLiteral("Descrição"),
              campo(clientArea(), "DBEdit_DESCRICAO_VENCIMENTO", ds, "DESCRICAO_VENCIMENTO"));
  }
}

void TF_Detalhe_Banco_Cheque::B_SairClick() {
  // The value being typed reaches the record before the window goes.
  widgets::DbControl::runFocusedExit(this);
  close();
}

// ---- statement-history editor
// ---------------------------------------------------------------------

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(widgets::DataSource* ds,
                                                                     QWidget* parent)
    : TF_DetailGrid2(parent) {
  // The editor of a statement-history line. It ties the text found on a statement to a credit and
  // a debit history; each code is checked in HistoricoExit, which also shows its description.
  setObjectName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
  setWindowTitle(QStringLiteral("Banco Extrato Bancário"));
  resize(520, 260);
  QWidget* a = clientArea();
  auto* f = new QFormLayout(a);
  auto* forma = new widgets::DbRadioGroup(a);
  forma->setObjectName(QStringLiteral("RG_FormaBusca"));
  forma->setTitle(QStringLiteral("Forma Busca"));
  // The stored values are 0 and 1 in this order, and the 0 set on insertion therefore selects the
  // exact match.
  forma->setItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")}, {0, 1});
  forma->bind(ds, QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
  f->addRow(forma);
  DBEdit_HISTORICO_CORRESPONDENTE =
      campo(a, "DBEdit_HISTORICO_CORRESPONDENTE", ds, "HISTORICO_CORRESPONDENTE");
  caixa(DBEdit_HISTORICO_CORRESPONDENTE, true);
  f->addRow(QStringLiteral("Descrição"), DBEdit_HISTORICO_CORRESPONDENTE);
  const struct {
    const char* rotulo;
    const char* nome;
    const char* coluna;
    const char* tipo;
    const char* botao;
    const char* descricao;
  } historicos[] = {{"Histórico Bancário Crédito", "DBEdit_CREDITO", "CODIGO_HISTORICO_BANCARIO",
                     "C", "B_Credito", "edt_DescricaoCredito"},
                    {"Histórico Bancário Débito", "DBEdit_DEBITO", "CODIGO_HISTORICO_BANCARIO_DEB",
                     "D", "B_Debito", "edt_DescricaoDebito"}};
  // Builds the credit and the debit row from the same code: an edit for the code, a search button
  // and a read-only description. The type letter carries the difference through to the search, the
  // check and the member pointers set at the end of the loop.
  for (const auto& h : historicos) {
    auto* linha = new QHBoxLayout;
    auto* e = campo(a, h.nome, ds, h.coluna);
    auto* b = botao(a, h.botao, QStringLiteral("..."));
    auto* d = new QLineEdit(a);
    d->setObjectName(QString::fromLatin1(h.descricao));
    d->setReadOnly(true);
    linha->addWidget(e);
    linha->addWidget(b);
    linha->addWidget(d, 1);
    f->addRow(QString::fromUtf8(h.rotulo), linha);
    const QString tipo = QString::fromLatin1(h.tipo);
    // The letter is copied into the handlers because they run long after the loop's variables are
    // gone.
    e->onExit = [this, tipo] { HistoricoExit(tipo); };
    // The edit's lookup is sent to the button, so both ways lead through the one search below.
    e->onLookup = [b] { b->click(); };
    connect(b, &QToolButton::clicked, this, [this, e, tipo] {
      guarded([&] {
        // The search window is shared, so its query, result column and search mode are set afresh
        // on each use; what an earlier caller left there must not be relied on.
        TF_PesquisaGlobal* p = F_PesquisaGlobal;
        if (!p) return;
        p->LigaSessao();
        p->Query->close();
        // The search is narrowed to histories of this row's type, C or D, so a code picked here
        // passes the type check in HistoricoExit. The description is compared in capitals, which
        // requires the WordSearch value to be in capitals as well.
        p->Query->setSql(
            QStringLiteral(
                "SELECT H.DESCRICAO AS \"Descrição\", H.CODIGO_HISTORICO_BANCARIO AS \"Código\"\n"
                "  FROM ZORVA_FIN.HISTORICO_BANCARIO H\n"
                "  JOIN ZORVA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = "
                "H.CODIGO_ESPECIE_MOVIMENTO\n"
                " WHERE E.TIPO = '%1' AND upper(H.DESCRICAO) LIKE :WordSearch")
                .arg(tipo));
        // Counted from 1: the code is the second column of the SELECT above, after the
        // description. Changing the order of the columns means changing this number.
        p->ResultField = 2;
        p->WordSearch = true;
        const QVariant codigo = p->Open();
        // The tests run in this order so that a cancelled search never puts the record into
        // editing, and the field is written only if the source agreed to edit.
        if (codigo.isNull() || !e->dataSource() || !e->dataSource()->edit()) return;
        e->field()->setValue(codigo);
        e->refresh();
        e->setFocus();
        // Called by hand because the focus has just gone back to the edit, so its exit has not run
        // for the new code; without this the description beside it would stay that of the old one.
        HistoricoExit(tipo);
      });
    });
    (tipo == QLatin1String("C") ? DBEdit_CREDITO : DBEdit_DEBITO) = e;
    (tipo == QLatin1String("C") ? edt_DescricaoCredito : edt_DescricaoDebito) = d;
  }
  auto* atualiza = new widgets::DbCheckBox(a);
  atualiza->setObjectName(QStringLiteral("DBCheckBox_ATUALIZA_EXTRATO"));
  atualiza->setText(QStringLiteral("Atualiza Extrato"));
  atualiza->setValues(1, 0);
  atualiza->bind(ds, QStringLiteral("ATUALIZA_EXTRATO"));
  f->addRow(atualiza);
  FirstTabField = DBEdit_HISTORICO_CORRESPONDENTE;
}

// The descriptions are not bound to the source, so they are filled from the joined columns on each
// show. Without a MainTable there is no row to read and they stay as they were.
void TF_Banco_Detalhe_Extrato_Bancario::FormShow() {
  TF_DetailGrid2::FormShow();
  if (MainTable) {
    edt_DescricaoCredito->setText(
        MainTable->fieldByName(QStringLiteral("DESC_HIST_CRE")).asString());
    edt_DescricaoDebito->setText(
        MainTable->fieldByName(QStringLiteral("DESC_HIST_DEB")).asString());
  }
}

// Clears what the previous line left in the two unbound descriptions, since no binding does it for
// a new record, and puts the user on the text, which is required.
void TF_Banco_Detalhe_Extrato_Bancario::Novo() {
  TF_DetailGrid2::Novo();
  edt_DescricaoCredito->clear();
  edt_DescricaoDebito->clear();
  DBEdit_HISTORICO_CORRESPONDENTE->setFocus();
}

// Checks a typed or picked code and fills its description. The letter chooses the pair of
// controls: "C" the credit ones, anything else the debit ones.
void TF_Banco_Detalhe_Extrato_Bancario::HistoricoExit(const QString& tipo) {
  const bool credito = tipo == QLatin1String("C");
  widgets::DbEdit* e = credito ? DBEdit_CREDITO : DBEdit_DEBITO;
  QLineEdit* d = credito ? edt_DescricaoCredito : edt_DescricaoDebito;
  data::Field* f = e->field();
  // An empty code is allowed and simply empties the description, so a line may have a credit
  // history, a debit history, both or neither.
  if (!f || f->isNull() || f->asString().trimmed().isEmpty()) {
    d->clear();
    return;
  }
  // The type is not a column of the history; it belongs to its kind of movement, hence the join.
  // The query runs in the session of the data set that holds the field.
  const data::Result r =
      static_cast<data::Query&>(f->dataSet())
          .session()
          .exec(QStringLiteral("SELECT H.DESCRICAO, E.TIPO FROM ZORVA_FIN.HISTORICO_BANCARIO H\n"
                               "  JOIN ZORVA_FIN.ESPECIE_MOVIMENTO E\n"
                               "    ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO\n"
                               " WHERE H.CODIGO_HISTORICO_BANCARIO = $1"),
                {data::BoundValue{f->value()}});
  // Shows the reason, returns the focus to the code and throws. The throw is essential: the lines
  // after the first refusal read row 0 of the result, which does not exist when the code was not
  // found.
  const auto recusa = [e](const QString& texto) {
    widgets::Dialogs::information(texto);
    e->setFocus();
    throw widgets::SilentAbort();
  };
  if (r.rowCount() == 0) recusa(QStringLiteral("Histórico Bancário Inexistente."));
  // The lookup button already filters by type, so this catches codes typed by hand: one whose
  // movement is "D" entered in the credit edit is refused.
  if (r.value(0, 1).toString() != tipo)
    recusa(credito ? QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")
                   : QStringLiteral("Histórico Bancário não é do tipo 'Débito'."));
  d->setText(r.value(0, 0).toString());
  // Puts the description in the row too, so the grid and the next FormShow have it without another
  // query. The history's write statements do not name these columns, so it goes no further than
  // the loaded row.
  MainTable
      ->fieldByName(credito ? QStringLiteral("DESC_HIST_CRE") : QStringLiteral("DESC_HIST_DEB"))
      .setValue(r.value(0, 0));
}
