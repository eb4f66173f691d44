/*
 * Runs the window that lists payable titles: it searches, colours, prints and deletes them, and
 * hands new or changed ones to an editor working on the same data source. A search restores the
 * statement kept at creation, sets its parameters and opens the query, whose before-open handler
 * then applies the search controls. Inserts, edits, posts and deletes pass through the query's
 * event handlers, which read the facts they need from the database, ask separate rule functions
 * for a verdict and throw to stop a refused operation. The kept statement, the PagFor flag, the
 * origin letter and the title flag are shared by these paths, so they must be set before the query
 * opens or the editor is called.
 */
#include "payables/windows/U_Titulo_Pagar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <map>
#include <optional>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/C_DetailGrid2.h"
#include "frame/FuncoesJanela.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "frame/bases/WindowChrome.h"
#include "payables/windows/ReciboPagamento.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/reports/Report.h"
#include "ui_U_Titulo_Pagar.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/money/Money.h"

// A QPointer, so it turns null by itself when the window is destroyed and can be tested instead of
// dangling.
QPointer<TF_Titulo_Pagar> F_Titulo_Pagar;

using frame::guarded;

namespace titulos {

// Settlement is tested first, so a paid title keeps the default colour however late it was. The
// comparison is strict: a title due on the 10th is still Aberto on the 10th and becomes Vencido on
// the 11th. A missing due date can't be overdue and gives Aberto.
CorLinha CorDoTitulo(QDate hoje, QDate vencimento, bool liquidado) {
  if (liquidado) return CorLinha::Padrao;
  if (vencimento.isValid() && hoje > vencimento) return CorLinha::Vencido;
  return CorLinha::Aberto;
}

// Month comes first, and the hour has no leading zero while minutes and seconds do: 5 March at
// nine in the morning, seven minutes and three seconds past, prints as 03/05, the year, then
// 9:07:03.
QString CarimboEmissao(const QDateTime& quando) {
  return quando.toString(QStringLiteral("MM/dd/yyyy H:mm:ss"));
}

// An approval or a visa locks the title, and the company's parameter lifts the lock. With no
// approval, one visa and the parameter at 0 the result is false; with the parameter at 1 it is
// true. With neither approval nor visa the parameter is not looked at.
bool TituloEditavel(double existeAprovacao, double existeVisto, double alteraTituloPagar) {
  if (existeAprovacao <= 0 && existeVisto <= 0) return true;
  return alteraTituloPagar != 0;
}

}  // namespace titulos

using namespace titulos;

namespace {

// Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
// keeps them matched even when opening the query throws.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QString sn(const QCheckBox* c) {
  return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

// The "PagFor" column: a box, ticked when the title waits for the bank's return.
class CaixaPagFor : public QStyledItemDelegate {
 public:
  CaixaPagFor(data::DataSet* titulos, QObject* parent)
      : QStyledItemDelegate(parent), titulos_(titulos) {}
  // The style draws the cell first, so selection and focus look like the other columns, and the
  // box goes on top. The box is 13 pixels wide at an offset of 14, which leaves 13 on its right in
  // a column of 40; this is why montaGrade holds the column at that width.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // Without this the raw value of the field would be drawn underneath the box.
    o.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
    const data::Field* f = titulos_ ? titulos_->findField(QStringLiteral("RETORNO")) : nullptr;
    // The row number in the view is used directly as the row in the dataset, so the current record
    // doesn't move while painting. A dataset that is gone, or one without the field, gives an
    // unticked box.
    const bool marcado = f && titulos_->valueAt(index.row(), f->index()).toDouble() != 0;
    const QRect caixa(option.rect.topLeft() + QPoint(14, 2), QSize(13, 13));
    p->save();
    p->setPen(QPen(option.palette.color(QPalette::Text), 1));
    p->setBrush(Qt::white);
    // An outline drawn with a one-pixel pen covers one pixel more than the rectangle's width and
    // height, so both are reduced by one to keep the box at 13 pixels.
    p->drawRect(caixa.adjusted(0, 0, -1, -1));
    if (marcado) {
      p->setPen(QPen(Qt::black, 2));
      p->drawLine(caixa.left() + 3, caixa.center().y(), caixa.center().x() - 1, caixa.bottom() - 3);
      p->drawLine(caixa.center().x() - 1, caixa.bottom() - 3, caixa.right() - 3, caixa.top() + 3);
    }
    p->restore();
  }

 private:
  // The delegate doesn't own the query. The QPointer reads null if the query is destroyed first,
  // and paint tests for that.
  QPointer<data::DataSet> titulos_;
};

// Zero-based position of RETORNO in the column table of montaGrade. The alignment, the delegate
// and the fixed width all go by this number, so a column added before RETORNO or moved across it
// means changing it too.
const int kColunaPagFor = 10;

// A value of the row read as exact cents (the database keeps cents; a converted amount
// is rounded to them as shown).
money::Money centavos(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  return money::Money::fromDouble(v.toDouble());
}

// Keeps "no code" apart from code 0, which a plain asFloat would not show. It also takes a null
// pointer, so the result of findField can be passed straight in. Codes travel as doubles, which
// hold whole numbers exactly up to 2 to the 53rd.
std::optional<qint64> codigo(const data::Field* f) {
  if (!f || f->isNull()) return std::nullopt;
  return qint64(f->asFloat());
}

// The reverse of codigo: an empty optional clears the field to null rather than writing 0, so a
// code read by one and written by the other comes back unchanged.
void poeCodigo(data::Field& f, const std::optional<qint64>& v) {
  if (v)
    f.setAsFloat(double(*v));
  else
    f.clear();
}

}  // namespace

// The order matters: the controls exist before the pointers to them are copied, the query and its
// data source before montaGrade attaches the grid, and FormCreate runs last because it keeps the
// prepared statement as the starting point of later searches.
TF_Titulo_Pagar::TF_Titulo_Pagar(QWidget* parent)
    : TF_EntryGrid2(parent), ui(std::make_unique<Ui::TF_Titulo_Pagar>()) {
  setObjectName(QStringLiteral("F_Titulo_Pagar"));
  setWindowTitle(QStringLiteral("Título a Pagar"));
  resize(1000, 580);
  ui->setupUi(clientArea());
  Combo_Empresa = ui->Combo_Empresa;
  CheckBox1 = ui->CheckBox1;
  CheckBox2 = ui->CheckBox2;
  CheckBox3 = ui->CheckBox3;
  CheckBox4 = ui->CheckBox4;
  ComboBox1 = ui->ComboBox1;
  ComboBox2 = ui->ComboBox2;
  Word_Search = ui->Word_Search;
  RB_Maiusculas = ui->RB_Maiusculas;
  RB_Minusculas = ui->RB_Minusculas;
  RB_Identico = ui->RB_Identico;
  B_Pesquisa = ui->B_Pesquisa;
  DBGrid1 = ui->DBGrid1;

  data::Session& db = *DataModule_Library->Database1;
  Q_TituloPagar = new data::Query(db, this);
  Q_TituloPagar->setObjectName(QStringLiteral("Q_TituloPagar"));
  UpdateSQL1 = new data::UpdateSql(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  // Must run before FormCreate, which copies the query's text into sql_titulo_pagar.
  PreparaTituloPagar(*Q_TituloPagar, *UpdateSQL1);
  // The grid paints the first rows, the rest follows: the titles' keys are found first,
  // and the rows with their amounts and descriptions are read by key for the parts in use
  // only, sixteen parts of 250 rows kept in memory (the others read again when needed); a
  // part reads its titles' aggregates for those titles alone, also a part of the filtered
  // list read again.
  Q_TituloPagar->setFetchInChunks(250);
  // The callback receives the lines of the statement and returns a pair made from them, one that
  // finds the keys and one that reads rows by key, so both follow whatever criteria the statement
  // carries. Sixteen parts of 250 rows come to 4000 rows held at once.
  Q_TituloPagar->setWindowedRead(
      QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 16, [](const QStringList& sql) {
        return data::Query::KeyedStatements{SqlChavesTituloPagar(sql), SqlLinhasTituloPagar(sql)};
      });
  // These handlers run inside the query's own open, insert, edit, post and delete calls. Code that
  // drives the query directly therefore passes through the same rules as the buttons, and a
  // handler refuses an operation by throwing out of it.
  Q_TituloPagar->beforeOpen = [this](data::DataSet&) { Q_TituloPagarBeforeOpen(); };
  Q_TituloPagar->afterOpen = [this](data::DataSet&) { Q_TituloPagarAfterOpen(); };
  Q_TituloPagar->afterInsert = [this](data::DataSet&) { Q_TituloPagarAfterInsert(); };
  Q_TituloPagar->beforePost = [this](data::DataSet&) { Q_TituloPagarBeforePost(); };
  Q_TituloPagar->afterEdit = [this](data::DataSet&) { Q_TituloPagarAfterEdit(); };
  Q_TituloPagar->afterPost = [this](data::DataSet&) { Q_TituloPagarAfterPost(); };
  Q_TituloPagar->beforeDelete = [this](data::DataSet&) { Q_TituloPagarBeforeDelete(); };
  DS_TituloPagar = new widgets::DataSource(Q_TituloPagar, this);
  DS_TituloPagar->setObjectName(QStringLiteral("DS_TituloPagar"));

  Q_Empresa = new data::Query(db, this);
  Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
  // Code 0 is added as an entry for the whole set of companies; the form starts on it and inserts
  // treat it as "no company chosen". The other entries are limited to companies the user is
  // permitted and carry their code in the text, so company 3 shows as (03) followed by its name.
  Q_Empresa->setSql(QStringList{
      QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM ("),
      QStringLiteral("  SELECT 0 CODIGO_EMPRESA, '<Todas>' RAZAO_SOCIAL"),
      QStringLiteral("  UNION ALL"),
      QStringLiteral(
          "  SELECT E.CODIGO_EMPRESA, '(' || TO_CHAR(E.CODIGO_EMPRESA, 'FM09') || ') ' ||"),
      QStringLiteral("         E.RAZAO_SOCIAL"), QStringLiteral("    FROM ZORVA_FIS.EMPRESA E"),
      QStringLiteral("   WHERE ZORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1) EMPRESAS"),
      QStringLiteral(" ORDER BY RAZAO_SOCIAL")});
  Q_BloqueiaAlteracaoTitulo = new data::Query(db, this);
  Q_BloqueiaAlteracaoTitulo->setObjectName(QStringLiteral("Q_BloqueiaAlteracaoTitulo"));
  Q_BloqueiaAlteracaoTitulo->setSql(
      QStringList{QStringLiteral("SELECT ALTERA_TITULO_PAGAR FROM ZORVA_FIN.PARAMETROS"),
                  QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA")});

  B_Recibo = addToolButton(QStringLiteral("B_Recibo"), QStringLiteral("&Recibo"),
                           QStringLiteral("Imprime o recibo de pagamento"), B_Sair);
  // Stays hidden until FormShow has read the setting that turns receipts on.
  B_Recibo->setVisible(false);
  F_Titulo_Pagar_DataPagamento = new TF_Titulo_Pagar_DataPagamento(this);

  montaGrade();
  ligaComandos();
  FormCreate();
}

TF_Titulo_Pagar::~TF_Titulo_Pagar() {
  // The editor goes with the list, then the base's step: the query closes.
  F_Titulo_Pagar_Detalhe.esquece(this);
  // detalhe_ is null when the editor was never built, and deleting null does nothing. Leaving this
  // to Qt's clean-up of children would delete the editor after this class's own members are gone,
  // although its OnCommit still points back here.
  delete detalhe_.data();
  if (Q_TituloPagar) Q_TituloPagar->close();
}

void TF_Titulo_Pagar::FormCreate() {
  MainTable = Q_TituloPagar;
  // The editor is this list's from now on; it is built when first reached (a list only
  // looked at never builds it).
  F_Titulo_Pagar_Detalhe.aguarda(this, [this] { criaDetalhe(); });
  // Holds "O" until FormShow changes it to "T". PreparaDetalhe and the delete check only ask
  // whether it differs from "O", which tells them the list itself has been shown.
  v_origem = QStringLiteral("O");
  // The statement as prepared, before a search touches it. Each way of opening the list starts by
  // putting this text back, so criteria left by one search don't carry over into the next.
  sql_titulo_pagar = Q_TituloPagar->sqlText();
  Q_BloqueiaAlteracaoTitulo->paramByName(QStringLiteral("CODIGO_EMPRESA"))
      .setAsFloat(EmpresaAtual());
  Q_BloqueiaAlteracaoTitulo->open();
}

void TF_Titulo_Pagar::criaDetalhe() {
  detalhe_ = new TF_Titulo_Pagar_Detalhe(DS_TituloPagar, this);
  // A saved title's cost lines are regenerated in the unit of work of its save, once
  // its row is written.
  const std::function<void(bool)> commit = detalhe_->OnCommit;
  // The editor's own step is copied first, because a wrapper that read OnCommit when called would
  // call itself. The costs come before that step, so an exception while generating them keeps it
  // from being reached. A deletion skips the costs, since the title they belong to is going away.
  detalhe_->OnCommit = [this, commit](bool exclusao) {
    if (!exclusao) GeraCustoTituloPagar();
    if (commit) commit(exclusao);
  };
}

void TF_Titulo_Pagar::montaGrade() {
  DBGrid1->setDataSource(DS_TituloPagar);
  // The grid only displays; changes go through the editor, which a double-click opens.
  DBGrid1->setReadOnly(true);
  DBGrid1->setMultiSelect(true);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  const Coluna colunas[] = {
      {"CODIGO_EMPRESA", "Empresa", 60},
      {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
      {"CODIGO_ESPECIE", "Espécie", 50},
      {"NUMERO_TITULO", "Número", 90},
      {"CODIGO_FORNECEDOR", "Fornecedor", 70},
      {"RAZAO_SOCIAL_FORNECEDOR", "Favorecido", 200},
      {"DATA_VENCIMENTO", "Vencimento", 84},
      {"CIFRA", "Moeda", 45},
      {"VALOR", "Valor", 90},
      {"SITUACAO", "Situação", 80},
      {"RETORNO", "PagFor", 40},
      {"VALOR_ATUALIZADO", "Valor Atualizado", 100},
      {"VALOR_PAGO", "Valor Pago", 90},
      {"NUMERO_TITULO_BANCO", "Nº Título Banco", 100},
      {"DATA_VENCIMENTO_ORIGINAL", "Vencto Original", 90},
      {"DATA_BAIXA", "Liquidação", 84},
      {"CODIGO_TIPO_BAIXA", "Tipo Baixa", 70},
      {"DESCRICAO_MODALIDADE_PAGAMENTO", "Modalidade Pagamento", 140},
      {"CODIGO_BANCO_PAGAMENTO", "Banco Pagamento", 100},
      {"CODIGO_AGENCIA_PAGAMENTO", "Agência Pagamento", 110},
      {"NUMERO_CONTA_PAGAMENTO", "Conta Corrente Pagamento", 150},
      {"DOCUMENTO_PAGAMENTO", "Documento Pagamento", 150},
  };
  QVector<widgets::DbColumn> definicoes;
  for (const Coluna& c : colunas)
    definicoes << widgets::column(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo),
                                  c.largura);
  definicoes[kColunaPagFor].alignment = Qt::AlignCenter;
  DBGrid1->setColumns(definicoes);
  // A view doesn't take ownership of its delegate, so the grid is given as parent to have it freed
  // with the grid.
  DBGrid1->setItemDelegateForColumn(kColunaPagFor, new CaixaPagFor(Q_TituloPagar, DBGrid1));
  // Red while overdue, blue while open (the workstation's day). The grid asks for the
  // colours of every cell it paints: the day is read again once a second, not per cell
  // (reading the local clock's day looks up the time zone each time).
  DBGrid1->setRowColours([this, hoje = QDate(), lido = QElapsedTimer()](
                             int row) mutable -> std::optional<widgets::RowColours> {
    const data::Field* venc = Q_TituloPagar->findField(QStringLiteral("DATA_VENCIMENTO"));
    const data::Field* baixa = Q_TituloPagar->findField(QStringLiteral("DATA_BAIXA"));
    // Without both date fields no state can be worked out, and the row keeps the grid's own
    // colours.
    if (!venc || !baixa) return std::nullopt;
    // The captured timer starts invalid, which forces a reading on the first call. The lambda is
    // mutable so that the day and the timer survive between calls; after midnight the colours
    // follow at the first paint that finds the second expired.
    if (!lido.isValid() || lido.hasExpired(1000)) {
      hoje = QDate::currentDate();
      lido.start();
    }
    // A title counts as settled as soon as DATA_BAIXA holds a value; the date itself isn't
    // compared with anything.
    switch (CorDoTitulo(hoje, Q_TituloPagar->valueAt(row, venc->index()).toDate(),
                        !Q_TituloPagar->isNullAt(row, baixa->index()))) {
      case CorLinha::Vencido:
        return widgets::RowColours{QColor(), QColor(Qt::red)};
      case CorLinha::Aberto:
        return widgets::RowColours{QColor(), QColor(Qt::blue)};
      case CorLinha::Padrao:
        break;
    }
    return std::nullopt;
  });
  // The "PagFor" column keeps its width.
  connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int largura) {
            // Setting the width back emits sectionResized again, and the test against 40 ends that
            // loop: a drag to 55 resizes to 40, the second signal arrives with 40 and nothing more
            // happens.
            if (section == kColunaPagFor && largura != 40)
              DBGrid1->horizontalHeader()->resizeSection(kColunaPagFor, 40);
          });
  connect(DBGrid1, &widgets::DbGrid::titleClicked, this,
          [this](const QString& campo) { guarded([&] { OnCliqueTitulo(DBGrid1, campo); }); });
  // click() on a disabled button does nothing, so a double-click obeys the same permissions as the
  // button.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_Altera->click(); });
}

void TF_Titulo_Pagar::ligaComandos() {
  B_Print->setEnabled(true);
  Imprime1->setEnabled(true);
  // The handlers can throw, mostraRecusa among others, and Qt doesn't support exceptions leaving a
  // slot. A new command should be connected through guarded in the same way.
  connect(B_Novo, &QToolButton::clicked, this, [this] { guarded([this] { B_NovoClick(); }); });
  connect(B_Recibo, &QToolButton::clicked, this, [this] { guarded([this] { B_ReciboClick(); }); });
  connect(B_Pesquisa, &QPushButton::clicked, this,
          [this] { guarded([this] { B_PesquisaClick(); }); });
  // This signal also fires when code changes the index, which is why FormShow blocks it while
  // resetting the field and then calls the handler itself.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { guarded([this] { ComboBox1Change(); }); });
  // clicked comes from the user only, not from setChecked. With toggled, CheckBox4Click clearing
  // CheckBox2 would run CheckBox2Click, which would at once untick CheckBox4 again.
  connect(CheckBox4, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBox4Click(); }); });
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { guarded([this] { CheckBox2Click(); }); });
  // activated fires only when the user picks an entry, so filling the list doesn't start a search.
  connect(Combo_Empresa, &QComboBox::activated, this,
          [this] { guarded([this] { Combo_EmpresaCloseUp(); }); });
  // No index change has been signalled yet, so the operators of the initial field are filled in by
  // hand.
  ComboBox1Change();
}

void TF_Titulo_Pagar::B_ReciboClick() { ::B_ReciboClick(*this, *F_Titulo_Pagar_DataPagamento); }

void TF_Titulo_Pagar::keyPressEvent(QKeyEvent* e) {
  // Only a bare F9 searches; combinations with Shift, Ctrl or Alt go on to the base class like the
  // other keys.
  if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
    guarded([this] { B_PesquisaClick(); });
    return;
  }
  TF_EntryGrid2::keyPressEvent(e);
}

void TF_Titulo_Pagar::abreEmpresas() {
  Q_Empresa->close();
  Q_Empresa->open();
  // Clearing and refilling move the current index several times; the blocker keeps those signals
  // back until the list is complete and set to its first choice.
  const QSignalBlocker bloqueio(Combo_Empresa);
  Combo_Empresa->clear();
  for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
    Combo_Empresa->addItem(Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                           Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
  Q_Empresa->locate(QStringLiteral("CODIGO_EMPRESA"), 0);
  // The codes were stored as doubles, so the search value is a double as well. If the entry isn't
  // found the index becomes -1, which empresaEscolhida reads as 0.
  Combo_Empresa->setCurrentIndex(Combo_Empresa->findData(0.0));
}

// Without a selection the result is 0, the same code as the entry for the whole set of companies,
// so callers have one case to handle.
double TF_Titulo_Pagar::empresaEscolhida() const {
  const int i = Combo_Empresa->currentIndex();
  return i < 0 ? 0 : Combo_Empresa->itemData(i).toDouble();
}

void TF_Titulo_Pagar::FormShow() {
  guarded([this] {
    abreEmpresas();
    {
      const QSignalBlocker bloqueio(ComboBox1);
      ComboBox1->setCurrentIndex(0);
    }
    // Called directly because the signal was blocked just above, and because setting index 0 on a
    // box already at 0 would signal nothing anyway.
    ComboBox1Change();
    ComboBox2->setCurrentIndex(0);
    B_Recibo->setVisible(
        ValorConfiguracao(Q_TituloPagar->session(), QStringLiteral("Recibo_Titulo_Pagar"))
            .toDouble() == 1);
    // Marks ordinary use of the list. AbreParaInclusao sets it to true, and PreparaDetalhe passes
    // it on to the editor.
    titulo = false;
    v_origem = QStringLiteral("T");
    // The first search, as the search button runs it, opened by the base's step below
    // once it has read the user's rights: reading them while the list's keys are still
    // coming would first read every key.
    retornoPagFor_ = CheckBox4->isChecked() ? 1 : 0;
    // The same steps as reabre up to, but not including, the open. New parameters belong after
    // setSql here too, since they are looked up in the statement just set.
    Q_TituloPagar->close();
    Q_TituloPagar->setSql(sql_titulo_pagar);
    poeParametros(empresaEscolhida(), 0, sn(CheckBox1), sn(CheckBox2), sn(CheckBox3));
  });
  TF_EntryGrid2::FormShow();
  // The filter narrows the search of the moment: it builds on the statement with every
  // criterion off, which the open step switches on as the search asks. On the designed
  // statement (every criterion on) its test would need the parameters of every search
  // field, and the supplier's is a parameter of its criterion only.
  guarded([this] {
    // A scratch query that is never opened: it only carries the text while the criteria are
    // switched off, so the statement and rows of the list stay untouched.
    data::Query semCriterios(Q_TituloPagar->session());
    semCriterios.setSql(sql_titulo_pagar);
    AjustaMarcadoresSQL(semCriterios, CriteriosTitulo(), false);
    SQL_INICIAL_Filtro = semCriterios.sqlText();
  });
}

// A key of 0 goes with an ordinary search, a positive key asks for one title, and -1 is used to
// find none. The three states take "S" or "N"; an empty string is sent as null, which is how
// AbreParaInclusao calls it.
void TF_Titulo_Pagar::poeParametros(double empresa, double chave, const QString& aberto,
                                    const QString& liquidado, const QString& vencido) {
  data::Query& q = *Q_TituloPagar;
  q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
  q.paramByName(QStringLiteral("Usuario")).setAsString(UsuarioBanco());
  q.paramByName(QStringLiteral("Chave")).setAsFloat(chave);
  auto estado = [&](const char* nome, const QString& v) {
    data::Param& p = q.paramByName(QLatin1String(nome));
    if (v.isEmpty()) {
      // A cleared parameter has no value to take a type from, so the type is stated before the
      // null is set.
      p.setDataType(data::FieldType::String);
      p.clear();
    } else {
      p.setAsString(v);
    }
  };
  estado("aberto", aberto);
  estado("liquidado", liquidado);
  estado("vencido", vencido);
  // Taken from the member rather than from the check box. It changes when FormShow or a search
  // sets it, so picking another company reuses the value of the last search.
  q.paramByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(retornoPagFor_);
}

// Closing comes first, then the original text, then the parameters that belong to that text, then
// the open. The word typed in the search box isn't handled here: the before-open handler adds it
// during open().
void TF_Titulo_Pagar::reabre() {
  BusyCursor espera;
  Q_TituloPagar->close();
  Q_TituloPagar->setSql(sql_titulo_pagar);
  poeParametros(empresaEscolhida(), 0, sn(CheckBox1), sn(CheckBox2), sn(CheckBox3));
  Q_TituloPagar->open();
}

void TF_Titulo_Pagar::B_PesquisaClick() {
  // Read here and not in reabre, so ticking the box takes effect with the next search and not when
  // the company changes.
  retornoPagFor_ = CheckBox4->isChecked() ? 1 : 0;
  reabre();
}

void TF_Titulo_Pagar::Combo_EmpresaCloseUp() { reabre(); }

// The operators depend on the chosen field, so the old list is discarded and the first operator of
// the new one becomes current. An operator chosen earlier is not kept.
void TF_Titulo_Pagar::ComboBox1Change() {
  ComboBox2->clear();
  ComboBox2->addItems(OperadoresPesquisa(ComboBox1->currentIndex()));
  ComboBox2->setCurrentIndex(0);
}

// Ticking PagFor sets the states that go with it: open and overdue on, settled off. Unticking it
// leaves the other boxes as they are.
void TF_Titulo_Pagar::CheckBox4Click() {
  if (!CheckBox4->isChecked()) return;
  CheckBox1->setChecked(true);
  CheckBox3->setChecked(true);
  CheckBox2->setChecked(false);
}

// Any click on this box ends the PagFor combination, whether it ticks or unticks it.
void TF_Titulo_Pagar::CheckBox2Click() { CheckBox4->setChecked(false); }

// The controls are read at the moment of opening, so every path that opens the query picks them
// up, including AbrePorChave and AbreParaInclusao. Upper case applies when neither of the other
// two options is selected.
void TF_Titulo_Pagar::Q_TituloPagarBeforeOpen() {
  PesquisaTitulo p;
  p.texto = Word_Search->text();
  p.campo = ComboBox1->currentIndex();
  p.operador = ComboBox2->currentText();
  p.caixa = RB_Minusculas->isChecked() ? CaixaPesquisa::Minusculas
            : RB_Identico->isChecked() ? CaixaPesquisa::Identico
                                       : CaixaPesquisa::Maiusculas;
  AntesAbrirTituloPagar(*Q_TituloPagar, p);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterOpen() { FormataTituloPagar(*Q_TituloPagar); }

// ---- the title's rules ------------------------------------------------------------------

void TF_Titulo_Pagar::focaCampo(const QString& campo) {
  // Placing the focus shouldn't build an editor, so only one that already exists is used; without
  // it the refusal is still shown.
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe.existente();
  if (!detalhe || campo.isEmpty()) return;
  for (QWidget* w : detalhe->findChildren<QWidget*>()) {
    const auto* c = dynamic_cast<const widgets::DbControl*>(w);
    // The first control bound to the field is taken. The walk below climbs from it to the editor
    // and brings forward each tab page on the way, so nested tabs work too. It looks at the
    // grandparent because QTabWidget keeps its pages inside an internal stacked widget.
    if (!c || c->dataField().compare(campo, Qt::CaseInsensitive) != 0) continue;
    // The page that holds it comes to the front first.
    for (QWidget* filho = w; filho && filho != detalhe; filho = filho->parentWidget())
      if (auto* abas = qobject_cast<QTabWidget*>(
              filho->parentWidget() ? filho->parentWidget()->parentWidget() : nullptr))
        if (abas->indexOf(filho) >= 0) abas->setCurrentWidget(filho);
    if (w->isEnabled()) w->setFocus();
    return;
  }
}

// Does not return: each path ends in an exception, and that is what stops the post or delete that
// called it. Statements placed after a call to it would not run. Conversion errors leave as a
// database error, without moving the focus or opening a dialog here.
void TF_Titulo_Pagar::mostraRecusa(const Recusa& r) {
  using widgets::MsgIcon;
  if (r.tipo == TipoMensagem::ErroConversao) throw data::DatabaseError::usage(r.mensagem);
  focaCampo(r.campo);
  const MsgIcon icone = r.tipo == TipoMensagem::Informacao ? MsgIcon::Information
                        : r.tipo == TipoMensagem::Aviso    ? MsgIcon::Warning
                                                           : MsgIcon::Error;
  widgets::Dialogs::message(icone, r.titulo, r.mensagem);
  // The user has already read and closed the message, so this exception carries no text of its
  // own.
  throw widgets::SilentAbort();
}

void TF_Titulo_Pagar::Q_TituloPagarAfterInsert() {
  data::Query& q = *Q_TituloPagar;
  data::Query l(q.session());
  // One row brings the new key and the session's context. Advancing a sequence isn't undone by a
  // rollback, so a cancelled insert leaves a gap in the keys.
  l.setSql(QStringList{
      QStringLiteral("SELECT /*PRG #4043*/ NEXTVAL('ZORVA_FIN.SQ_TITULO_PAGAR') SEQUENCIAL,"),
      QStringLiteral("       PKG_ZORVA.GET_EMPRESA() EMPRESA_ATUAL,"),
      QStringLiteral("       (SELECT P.CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM ZORVA_FIN.PARAMETROS P"),
      QStringLiteral("         WHERE P.CODIGO_EMPRESA = PKG_ZORVA.GET_EMPRESA()) LOCAL_PARAMETRO,"),
      QStringLiteral(
          "       ZORVA.CODIGO_USUARIO() CODIGO_USUARIO, TRIM(ZORVA.USUARIO()) USUARIO")});
  l.open();
  ContextoInclusao c;
  c.proximoSequencial = qint64(l.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat());
  c.empresaLista = qint64(empresaEscolhida());
  c.empresaAtual = qint64(l.fieldByName(QStringLiteral("EMPRESA_ATUAL")).asFloat());
  c.localCobrancaParametro = codigo(l.findField(QStringLiteral("LOCAL_PARAMETRO")));
  c.codigoUsuario = l.fieldByName(QStringLiteral("CODIGO_USUARIO")).asInteger();
  c.usuario = l.fieldByName(QStringLiteral("USUARIO")).asString();
  c.hoje = QDate::currentDate();
  // The company filtered in the list wins over the session's: with the list on 3 and the session
  // on 1 the new title belongs to 3, and with the list on 0 it belongs to 1. Name and currency
  // index are then read for that company.
  const qint64 empresa = c.empresaLista != 0 ? c.empresaLista : c.empresaAtual;
  data::Query e(q.session());
  e.setSql(QStringList{
      QStringLiteral("SELECT E.SEQUENCIAL_ESPECIE_TITULO, E.CODIGO_ESPECIE, E.DESCRICAO"),
      QStringLiteral("  FROM ZORVA_FIN.ESPECIE_TITULO E"),
      QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U"),
      QStringLiteral("                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"),
      QStringLiteral("                  AND U.USUARIO = :USUARIO)"),
      QStringLiteral(" ORDER BY E.SEQUENCIAL_ESPECIE_TITULO")});
  // The species permissions are matched on the upper-case user name, as the check before posting
  // also does in its own statement.
  e.paramByName(QStringLiteral("USUARIO")).setAsString(c.usuario.toUpper());
  e.open();
  for (e.first(); !e.eof(); e.next())
    c.especiesPermitidas << Especie{
        qint64(e.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).asFloat()),
        e.fieldByName(QStringLiteral("CODIGO_ESPECIE")).asString(),
        e.fieldByName(QStringLiteral("DESCRICAO")).asString()};
  data::Query i(q.session());
  i.setSql(QStringList{
      QStringLiteral("SELECT E.CODIGO_INDICE, I.DESCRICAO, E.RAZAO_SOCIAL,"),
      QStringLiteral("       (SELECT L.RAZAO_SOCIAL FROM ZORVA_FIS.EMPRESA L WHERE "
                     "L.CODIGO_EMPRESA = :LOCAL) LOCAL"),
      QStringLiteral("  FROM ZORVA_FIS.EMPRESA E"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE"),
      QStringLiteral(" WHERE E.CODIGO_EMPRESA = :EMPRESA")});
  i.paramByName(QStringLiteral("EMPRESA")).setAsFloat(double(empresa));
  // The company set in the parameters comes first, then the session's company; the company
  // filtered in the list plays no part in this one.
  i.paramByName(QStringLiteral("LOCAL"))
      .setAsFloat(double(c.localCobrancaParametro.value_or(c.empresaAtual)));
  i.open();
  // A company that isn't found, or one without an index, leaves the index members at their initial
  // values, and novoTitulo has to cope with that.
  if (!i.isEmpty() && !i.fieldByName(QStringLiteral("CODIGO_INDICE")).isNull()) {
    c.indiceEmpresa = qint64(i.fieldByName(QStringLiteral("CODIGO_INDICE")).asFloat());
    c.descricaoIndiceEmpresa = i.fieldByName(QStringLiteral("DESCRICAO")).asString();
  }
  // The decisions about defaults are taken in novoTitulo from the context alone; what follows only
  // copies its answer into the record.
  const NovoTitulo n = novoTitulo(c);
  const Titulo& t = n.titulo;
  auto campo = [&](const char* nome) -> data::Field& { return q.fieldByName(QLatin1String(nome)); };
  campo("SEQUENCIAL_TITULO_PAGAR").setAsFloat(double(t.sequencial));
  campo("CODIGO_EMPRESA").setAsFloat(double(t.codigoEmpresa));
  campo("RAZAO_SOCIAL_EMPRESA")
      .setAsString(i.isEmpty() ? QString()
                               : i.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
  poeCodigo(campo("CODIGO_EMPRESA_LOCAL"), t.codigoEmpresaLocal);
  campo("RAZAO_SOCIAL_LOCAL")
      .setAsString(i.isEmpty() ? QString() : i.fieldByName(QStringLiteral("LOCAL")).asString());
  campo("CODIGO_USUARIO").setAsFloat(double(t.codigoUsuario));
  campo("ORIGEM").setAsString(t.origem);
  campo("USUARIO_CRIACAO").setAsString(t.usuarioCriacao);
  campo("MODALIDADE_PAGAMENTO").setAsString(t.modalidadePagamento);
  // Amounts start at zero instead of null, so sums and displays have a number to work with from
  // the first moment.
  for (const char* zero :
       {"VALOR", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
        "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS",
        "VALOR_CARTEIRA", "TAXA_BOLETO", "VALOR_FECHAMENTO_CAMBIO"})
    campo(zero).setAsFloat(0);
  campo("TIPO_DESCONTO").setAsString(t.tipoDesconto);
  campo("DESC_TIPO_DESCONTO").setAsString(t.descTipoDesconto);
  campo("SEQUENCIAL_ESPECIE_TITULO").setAsFloat(double(t.sequencialEspecie));
  campo("CODIGO_ESPECIE").setAsString(t.codigoEspecie);
  campo("DESCRICAO_ESPECIE_TITULO").setAsString(n.descricaoEspecie);
  campo("CODIGO_INDICE").setAsFloat(double(t.codigoIndice));
  campo("DESCRICAO_INDICE").setAsString(t.descricaoIndice);
  campo("DATA_EMISSAO").setAsDate(t.dataEmissao);
}

// Works in three steps: the record is copied into a plain Titulo, the facts the rules need are
// read into a context, and verificaAntesGravar judges the two. The rules may adjust the Titulo, so
// changed members are written back before a refusal is raised.
void TF_Titulo_Pagar::Q_TituloPagarBeforePost() {
  data::Query& q = *Q_TituloPagar;
  auto f = [&](const char* nome) -> data::Field& { return q.fieldByName(QLatin1String(nome)); };
  Titulo t;
  t.sequencial = qint64(f("SEQUENCIAL_TITULO_PAGAR").asFloat());
  t.codigoEmpresa = qint64(f("CODIGO_EMPRESA").asFloat());
  t.codigoEmpresaLocal = codigo(&f("CODIGO_EMPRESA_LOCAL"));
  t.codigoFornecedor = codigo(&f("CODIGO_FORNECEDOR"));
  t.razaoSocialFornecedor = f("RAZAO_SOCIAL_FORNECEDOR").asString();
  t.origem = f("ORIGEM").asString();
  t.modalidadePagamento = f("MODALIDADE_PAGAMENTO").asString();
  t.codigoEspecie = f("CODIGO_ESPECIE").asString();
  t.sequencialEspecie = qint64(f("SEQUENCIAL_ESPECIE_TITULO").asFloat());
  t.documento = f("DOCUMENTO").asString();
  t.favorecido = f("FAVORECIDO").asString();
  t.codigoFavorecido = codigo(&f("CODIGO_FAVORECIDO"));
  t.idContaCorrenteEntidade = codigo(&f("ID_CONTA_CORRENTE_ENTIDADE"));
  t.idContrato = codigo(&f("ID_CONTRATO"));
  t.contratoCambio = qint64(f("CONTRATO_CAMBIO").asFloat());
  t.dataEmissao = f("DATA_EMISSAO").asDate();
  t.dataVencimento = f("DATA_VENCIMENTO").asDate();
  // Guarded by a null test, unlike ABATIMENTO below, so a discount that was left blank keeps the
  // member's initial state.
  if (!f("DESCONTO").isNull()) t.desconto = f("DESCONTO").asMoney();
  t.dataDesconto = f("DATA_DESCONTO").asDate();
  t.descTipoDesconto = f("DESC_TIPO_DESCONTO").asString();
  t.tipoDesconto = f("TIPO_DESCONTO").asString();
  t.abatimento = f("ABATIMENTO").asMoney();
  t.codigoIndice = qint64(f("CODIGO_INDICE").asFloat());
  t.codigoUsuario = qint64(f("CODIGO_USUARIO").asFloat());
  t.usuarioCriacao = f("USUARIO_CRIACAO").asString();

  ContextoGravacao c;
  c.estado = q.state() == data::DataSetState::Insert ? Estado::Inserindo : Estado::Alterando;
  c.hoje = QDate::currentDate();
  data::Query e(q.session());
  e.setSql(QStringList{
      QStringLiteral("SELECT E.CODIGO_ESPECIE, E.SEQUENCIAL_ESPECIE_TITULO,"),
      QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U"),
      QStringLiteral(
          "                          WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"),
      QStringLiteral("                            AND U.USUARIO = UPPER(TRIM(ZORVA.USUARIO())))"),
      QStringLiteral("            THEN 1 ELSE 0 END PERMITIDA"),
      QStringLiteral("  FROM ZORVA_FIN.ESPECIE_TITULO E")});
  e.open();
  for (e.first(); !e.eof(); e.next()) {
    const qint64 chave =
        qint64(e.fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).asFloat());
    // Every species is recorded by its code, and the permitted ones again by key. With both sets a
    // code that doesn't exist can be told from one the user may not use.
    c.especies.insert(e.fieldByName(QStringLiteral("CODIGO_ESPECIE")).asString(), chave);
    if (e.fieldByName(QStringLiteral("PERMITIDA")).asInteger() == 1)
      c.especiesPermitidas.insert(chave);
  }
  data::Query l(q.session());
  // The statement has no FROM at its outer level, so it returns exactly one row even when nothing
  // matches: a missing record shows as a null column and a count as 0. That is why the fields are
  // read below without testing for an empty result.
  l.setSql(QStringList{
      QStringLiteral("SELECT ZORVA_FIN.DESCRICAO_TITULO(:CHAVE) DESCRICAO,"),
      QStringLiteral("  (SELECT P.DIAS_VENCIMENTO_FUTURO_PAGAR FROM ZORVA_FIN.PARAMETROS P"),
      QStringLiteral("    WHERE P.CODIGO_EMPRESA = :LOCAL) DIAS_VENCIMENTO,"),
      QStringLiteral("  (SELECT F.SITUACAO FROM ZORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = "
                     ":FORNECEDOR)"),
      QStringLiteral("    SITUACAO_FORNECEDOR,"),
      QStringLiteral("  (SELECT EN.ATIVA FROM ZORVA_MAT.FORNECEDOR F JOIN ZORVA_VEN.ENTIDADE EN"),
      QStringLiteral(
          "      ON EN.ID_ENTIDADE = F.ID_ENTIDADE WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR)"),
      QStringLiteral("    ENTIDADE_ATIVA,"),
      QStringLiteral("  (SELECT COUNT(*) FROM ZORVA_FIN.CONTRATO C WHERE C.ID_CONTRATO = "
                     ":CONTRATO) CONTRATOS,"),
      QStringLiteral("  (SELECT TC.TIPO FROM ZORVA_FIN.CONTRATO C JOIN ZORVA_FIN.TIPO_CONTRATO TC"),
      QStringLiteral(
          "      ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO WHERE C.ID_CONTRATO = :CONTRATO)"),
      QStringLiteral("    TIPO_CONTRATO,"),
      QStringLiteral("  (SELECT C.CODIGO_FORNECEDOR FROM ZORVA_FIN.CONTRATO C WHERE C.ID_CONTRATO "
                     "= :CONTRATO)"),
      QStringLiteral("    FORNECEDOR_CONTRATO,"),
      QStringLiteral(
          "  (SELECT SUM(CAST(REPLACE(NULLIF(TRIM(H.COMPLEMENTO), ''), ',', '.') AS NUMERIC))"),
      QStringLiteral(
          "     FROM ZORVA_FIN.HISTORICO_OCORRENCIA H JOIN ZORVA_FIN.OCORRENCIA_PAGAR O"),
      QStringLiteral("       ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"),
      QStringLiteral("    WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND O.TIPO_COMPLEMENTO = 'N'"),
      QStringLiteral("      AND O.CAMPO_MODIFICACAO = 'A' AND O.TIPO_MODIFICACAO = 'A'"),
      QStringLiteral("      AND O.ATUALIZA_TITULO = 1) ABATIMENTO,"),
      QStringLiteral("  (SELECT COUNT(*) FROM ZORVA.EMPRESAS_PERMITIDAS EP WHERE EP.CODIGO_EMPRESA "
                     "= :EMPRESA)"),
      QStringLiteral("    EMPRESA_PERMITIDA,"),
      QStringLiteral(
          "  (SELECT COUNT(*) FROM ZORVA.EMPRESAS_PERMITIDAS EP WHERE EP.CODIGO_EMPRESA = :LOCAL)"),
      QStringLiteral("    LOCAL_PERMITIDO,"),
      QStringLiteral("  (SELECT C.VALOR_N FROM ZORVA_FIS.PARAMETRO_CONTABIL C"),
      QStringLiteral("    WHERE C.NOME = 'p$dias_emissao_titulo_avulso') DIAS_EMISSAO,"),
      QStringLiteral(
          "  (SELECT CCE.ID_CONTA_CORRENTE_ENTIDADE FROM ZORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"),
      QStringLiteral("     JOIN ZORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE"),
      QStringLiteral(
          "     JOIN ZORVA_MAT.FORNECEDOR FV ON FV.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO"),
      QStringLiteral(
          "    WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR AND FV.CODIGO_FORNECEDOR = :FAVORECIDO"),
      QStringLiteral("    ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1) CONTA_FAVORECIDO,"),
      QStringLiteral("  (SELECT COUNT(*) FROM ZORVA_ACAD.MATRICULA M"),
      QStringLiteral("     JOIN ZORVA_ACAD.SERIE S ON S.ID_SERIE = M.ID_SERIE"),
      QStringLiteral("     JOIN ZORVA_ACAD.CURSO CU ON CU.ID_CURSO = S.ID_CURSO"),
      QStringLiteral("    WHERE M.ID_MATRICULA = :MATRICULA AND CU.CODIGO_EMPRESA = :EMPRESA"),
      QStringLiteral("      AND M.ID_PESSOA_CONTRATANTE IS NOT NULL) MATRICULA_DA_EMPRESA,"),
      QStringLiteral("  (SELECT T.SITUACAO_APROVACAO FROM ZORVA_FIN.TITULO_PAGAR T"),
      QStringLiteral("    WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE) SITUACAO_GRAVADA")});
  auto numero = [&](const char* nome, const std::optional<qint64>& v) {
    data::Param& p = l.paramByName(QLatin1String(nome));
    // The type is set before the value so that an absent code is sent as a typed null. A
    // comparison with null matches no row, so its subqueries simply find nothing.
    p.setDataType(data::FieldType::Float);
    if (v)
      p.setAsFloat(double(*v));
    else
      p.clear();
  };
  numero("CHAVE", t.sequencial);
  numero("LOCAL", t.codigoEmpresaLocal);
  numero("FORNECEDOR", t.codigoFornecedor);
  numero("CONTRATO", t.idContrato);
  numero("EMPRESA", t.codigoEmpresa);
  numero("FAVORECIDO", t.codigoFavorecido);
  bool matriculaNumerica = false;
  const qint64 matricula = t.documento.trimmed().toLongLong(&matriculaNumerica);
  // The document is tried as an enrolment number: " 1234 " is trimmed and looked up as 1234, while
  // "NF-12" doesn't convert and is sent as null, which makes the count 0 and the flag false.
  numero("MATRICULA", matriculaNumerica ? std::optional<qint64>(matricula) : std::nullopt);
  l.open();
  auto g = [&](const char* nome) -> data::Field& { return l.fieldByName(QLatin1String(nome)); };
  c.descricaoTitulo = g("DESCRICAO").asString();
  c.matriculaDaEmpresa = g("MATRICULA_DA_EMPRESA").asInteger() > 0;
  // A save made without the editor leaves the flag at its initial value instead of building the
  // editor just to ask it.
  if (TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe.existente())
    if (data::Query* custos = detalhe->Q_Custo_Titulo_Pagar)
      c.editorTemLinhasCusto = custos->active() && !custos->isEmpty();
  c.diasVencimentoFuturo = codigo(&g("DIAS_VENCIMENTO"));
  // Null stays unset, so the rules can tell an unknown supplier from one whose status is merely
  // blank.
  if (!g("SITUACAO_FORNECEDOR").isNull())
    c.situacaoFornecedor = g("SITUACAO_FORNECEDOR").asString();
  if (!g("ENTIDADE_ATIVA").isNull()) c.entidadeFornecedorAtiva = g("ENTIDADE_ATIVA").asFloat() != 0;
  // The count, not the type, decides whether there is a contract, because an existing contract
  // whose type has no text must still be recognised.
  if (g("CONTRATOS").asFloat() > 0)
    c.contrato = Contrato{g("TIPO_CONTRATO").asString(), codigo(&g("FORNECEDOR_CONTRATO"))};
  // The query turns decimal commas into points before adding, so complements of "12,50" and "7,5"
  // arrive as 20.00. Blank complements are left out, and with no matching line the sum is null and
  // the member stays unset.
  if (!g("ABATIMENTO").isNull()) c.somaAbatimentoOcorrencias = g("ABATIMENTO").asMoney();
  c.empresaPermitida = g("EMPRESA_PERMITIDA").asFloat() > 0;
  c.localPermitido = g("LOCAL_PERMITIDO").asFloat() > 0;
  c.diasEmissaoAvulso = qint64(g("DIAS_EMISSAO").asFloat());
  c.contaFavorecido = codigo(&g("CONTA_FAVORECIDO"));
  // The value the payee field had before this change, which lets the rules notice that the payee
  // was replaced. A new title or a payee that was blank before leaves it unset.
  const QVariant anterior = f("CODIGO_FAVORECIDO").oldValue();
  if (anterior.isValid() && !anterior.isNull())
    c.codigoFavorecidoAnterior = qint64(anterior.toDouble());
  c.situacaoAprovacaoGravada = g("SITUACAO_GRAVADA").asString();

  const std::optional<Recusa> r = verificaAntesGravar(t, c);
  // What the checks adjusted, also when one of them refuses later on.
  f("MODALIDADE_PAGAMENTO").setAsString(t.modalidadePagamento);
  // After a conversion error only the payment modality is written back; with any other outcome,
  // refusals included, the remaining adjustments are kept in the record as well.
  if (!r || r->tipo != TipoMensagem::ErroConversao) {
    f("SEQUENCIAL_ESPECIE_TITULO").setAsFloat(double(t.sequencialEspecie));
    f("FAVORECIDO").setAsString(t.favorecido);
    // Goes from whole cents to the field's unit: 1250 cents become 12.50.
    f("ABATIMENTO").setAsFloat(double(t.abatimento.cents()) / 100.0);
    f("TIPO_DESCONTO").setAsString(t.tipoDesconto);
    poeCodigo(f("ID_CONTA_CORRENTE_ENTIDADE"), t.idContaCorrenteEntidade);
  }
  // Kept last, since it throws: the adjustments above are then in the record when the user returns
  // to it, and the post does not go ahead.
  if (r) mostraRecusa(*r);
}

// The row in the list may be older than the database, so approval state and due date are read
// again as an edit begins. Otherwise the user could work from, and write back, values that
// somebody else has changed meanwhile.
void TF_Titulo_Pagar::Q_TituloPagarAfterEdit() {
  data::Query& q = *Q_TituloPagar;
  data::Query l(q.session());
  l.setSql(QStringList{
      QStringLiteral("SELECT SITUACAO_APROVACAO, DATA_VENCIMENTO,"),
      QStringLiteral(
          "       CASE SITUACAO_APROVACAO WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado'"),
      QStringLiteral(
          "            WHEN 'A' THEN 'Aprovado' WHEN 'R' THEN 'Não Aprovado' END SITUACAO"),
      QStringLiteral("  FROM ZORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE")});
  l.paramByName(QStringLiteral("CHAVE"))
      .setAsInteger(qint64(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat()));
  l.open();
  if (TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe.existente())
    if (detalhe->isVisible()) detalhe->ItensOrigem();
  // The title has no stored row any more, so there is nothing to refresh and the record keeps what
  // it shows.
  if (l.isEmpty()) return;
  q.fieldByName(QStringLiteral("SITUACAO_APROVACAO"))
      .setAsString(l.fieldByName(QStringLiteral("SITUACAO_APROVACAO")).asString());
  q.fieldByName(QStringLiteral("SITUACAO"))
      .setAsString(l.fieldByName(QStringLiteral("SITUACAO")).asString());
  const QDate vencimento = l.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDate();
  // Assigned only when it differs, so that merely starting an edit doesn't touch an unchanged due
  // date.
  if (q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDate() != vencimento)
    q.fieldByName(QStringLiteral("DATA_VENCIMENTO")).setAsDate(vencimento);
}

void TF_Titulo_Pagar::Q_TituloPagarAfterPost() {
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
  if (!detalhe) return;
  // The owner company of a saved title no longer changes while data is replicated.
  if (!Q_TituloPagar->fieldByName(QStringLiteral("CODIGO_EMPRESA")).isNull() &&
      ValorConfiguracao(Q_TituloPagar->session(), QStringLiteral("utiliza_replicacao_dados"))
              .toDouble() == 1) {
    // The company can be changed by typing in this field or through the button below, so both are
    // closed. They are looked up by object name: renaming either one in the editor would silently
    // leave it open.
    if (auto* empresa = detalhe->findChild<widgets::DbEdit*>(QStringLiteral("DBEdit20"))) {
      empresa->setReadOnly(true);
      widgets::paintField(empresa, widgets::FieldColours::standard().btnFace);
    }
    if (auto* botao = detalhe->findChild<QAbstractButton*>(QStringLiteral("b_Empresa")))
      botao->setEnabled(false);
  }
  if (detalhe->isVisible()) detalhe->ItensOrigem();
}

// Called from the wrapped OnCommit of the editor, after the title's row is written and before the
// editor's own commit step. The work is done by the database function; this method only passes the
// key and refreshes what is on screen.
void TF_Titulo_Pagar::GeraCustoTituloPagar() {
  data::Query& q = *Q_TituloPagar;
  if (!q.active() || q.isEmpty()) return;
  data::Query g(q.session());
  g.setSql(QStringLiteral("SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar(:TITULO) LINHAS"));
  g.paramByName(QStringLiteral("TITULO"))
      .setAsFloat(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
  g.open();
  // With no lines reported there is nothing new to show, so the editor's cost lines keep their
  // position.
  if (g.fieldByName(QStringLiteral("LINHAS")).asInteger() == 0) return;
  // The editor's cost lines show the regenerated distribution.
  if (TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe.existente())
    if (data::Query* custos = detalhe->Q_Custo_Titulo_Pagar)
      if (custos->active() && custos->state() == data::DataSetState::Browse) {
        // Reached only while the lines are in browse state, because closing the query during an
        // edit would throw away what the user is typing.
        custos->close();
        custos->open();
      }
}

// The totals are aggregates without a GROUP BY, so a title with no history still returns a row,
// with zeros, and no test for an empty result is needed. Deletion is refused by throwing from
// mostraRecusa; falling through to the end permits it.
void TF_Titulo_Pagar::Q_TituloPagarBeforeDelete() {
  data::Query& q = *Q_TituloPagar;
  data::Query l(q.session());
  l.setSql(QStringList{
      QStringLiteral("SELECT /*PRG #4043*/ (SELECT C.APROVACAO_PAGAMENTO FROM ZORVA.CONFIG_ZORVA "
                     "C) CONTROLE,"),
      QStringLiteral("       COUNT(*) FILTER (WHERE A.TIPO = 'A') APROVADO,"),
      QStringLiteral("       COUNT(*) FILTER (WHERE A.TIPO = 'V') VISTADO,"),
      QStringLiteral("       COUNT(*) FILTER (WHERE A.TIPO = 'R') REPROVADO"),
      QStringLiteral(
          "  FROM ZORVA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE")});
  l.paramByName(QStringLiteral("CHAVE"))
      .setAsFloat(q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
  l.open();
  HistoricoAprovacao h;
  h.aprovado = l.fieldByName(QStringLiteral("APROVADO")).asInteger();
  h.vistado = l.fieldByName(QStringLiteral("VISTADO")).asInteger();
  h.reprovado = l.fieldByName(QStringLiteral("REPROVADO")).asInteger();
  if (auto r = verificaAntesExcluir(q.fieldByName(QStringLiteral("ORIGEM")).asString(),
                                    v_origem != QLatin1String("O"),
                                    l.fieldByName(QStringLiteral("CONTROLE")).asFloat() == 1, h))
    mostraRecusa(*r);
}

// ---- commands ---------------------------------------------------------------------------

bool TF_Titulo_Pagar::alteraTituloPagar(double empresa) {
  // The parameter belongs to a company, so the query is reopened for the one asked about and stays
  // on it afterwards. A company without a parameter row counts as not permitted.
  Q_BloqueiaAlteracaoTitulo->close();
  Q_BloqueiaAlteracaoTitulo->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
  Q_BloqueiaAlteracaoTitulo->open();
  return !Q_BloqueiaAlteracaoTitulo->isEmpty() &&
         Q_BloqueiaAlteracaoTitulo->fieldByName(QStringLiteral("ALTERA_TITULO_PAGAR")).asFloat() !=
             0;
}

// Has to run before the editor is told to insert, change, show or delete, because it passes on the
// mode and rights that the editor works with.
void TF_Titulo_Pagar::PreparaDetalhe(bool editavel) {
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
  if (!detalhe) return;
  detalhe->AtivaOuDesativa = editavel;
  detalhe->ListaExibida = v_origem != QLatin1String("O");
  detalhe->titulo = titulo ? 1 : 0;
  // The right is that of the title's own company, which may differ from the session's. With a
  // closed or empty list there is no such title, and the session's company is used.
  const data::Field* empresa = Q_TituloPagar->active() && !Q_TituloPagar->isEmpty()
                                   ? Q_TituloPagar->findField(QStringLiteral("CODIGO_EMPRESA"))
                                   : nullptr;
  detalhe->AlteraTituloPagar =
      alteraTituloPagar(empresa ? empresa->asFloat() : EmpresaAtual()) ? 1 : 0;
}

// Prepares the editor as editable and enables its b_parcela button, which B_AlteraClick disables
// for existing titles. Since the editor is kept between uses, each command has to set the button
// again.
void TF_Titulo_Pagar::B_NovoClick() {
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
  if (!detalhe) return;
  PreparaDetalhe(true);
  if (auto* parcela = detalhe->findChild<QAbstractButton*>(QStringLiteral("b_parcela")))
    parcela->setEnabled(true);
  detalhe->NovoRegistro(*Q_TituloPagar);
}

void TF_Titulo_Pagar::B_AlteraClick() {
  TF_EntryGrid2::B_AlteraClick();
  data::Query& q = *Q_TituloPagar;
  if (!q.active() || q.isEmpty()) return;
  // A locked title can still be opened: the same button then leads to ConsultaRegistro instead of
  // AlteraRegistro. The right is checked for the company of the selected title.
  const bool editavel =
      TituloEditavel(q.fieldByName(QStringLiteral("EXISTE_APROVACAO")).asFloat(),
                     q.fieldByName(QStringLiteral("EXISTE_VISTO")).asFloat(),
                     alteraTituloPagar(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat()));
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
  if (!detalhe) return;
  PreparaDetalhe(editavel);
  if (editavel) {
    if (auto* parcela = detalhe->findChild<QAbstractButton*>(QStringLiteral("b_parcela")))
      parcela->setEnabled(false);
    detalhe->AlteraRegistro(q);
  } else {
    detalhe->ConsultaRegistro(q);
  }
}

void TF_Titulo_Pagar::B_ExcluiClick() {
  TF_EntryGrid2::B_ExcluiClick();
  data::Query& q = *Q_TituloPagar;
  if (!q.active() || q.isEmpty()) return;
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
  if (!detalhe) return;
  // Passed as editable even for approved titles; whether the deletion may go ahead is decided
  // later, in Q_TituloPagarBeforeDelete.
  PreparaDetalhe(true);
  detalhe->ExcluiRegistro(q);
}

// ---- listing ----------------------------------------------------------------------------

namespace {

// The sums of `campos` over the titles the list lists, computed by the server from the
// list's own statement and parameters, each value taken to the cent as the listing shows
// it: one statement instead of every row of a long list read into the window. Nothing
// when the list holds changes not yet written (then the window's rows are what it sums).
std::optional<std::map<QString, money::Money>> totaisDaLista(const data::Query& q,
                                                             const QStringList& campos) {
  if (!q.active() || q.updatesPending()) return std::nullopt;
  QStringList somas;
  // Rounding to six places first removes the noise of converted amounts: 2.6749999999 becomes
  // 2.675000 and then 2.68, while rounding straight to cents would give 2.67.
  for (const QString& c : campos)
    somas << QStringLiteral("SUM(ROUND(ROUND(X.%1, 6), 2)) %1").arg(c);
  data::Query t(q.session());
  t.setSql(QStringLiteral("SELECT ") + somas.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (\n") + q.sqlText() + QStringLiteral("\n) X"));
  // Copied by name from the open list, so the sums cover the same search the user sees. Parameters
  // that the new statement doesn't contain are skipped.
  for (const data::Param& p : q.params())
    if (data::Param* x = t.params().find(p.name())) *x = p;
  t.open();
  std::map<QString, money::Money> r;
  // Over an empty list SUM returns null rather than 0; text that can't be read as an amount then
  // becomes a default Money.
  for (const QString& c : campos)
    r[c] = money::Money::fromText(t.fieldByName(c).asString()).value_or(money::Money());
  return r;
}

}  // namespace

// Builds the layout and the totals but doesn't step through the rows, since the detail band and
// its functions are evaluated when the report is built. It expects the list to be open.
reports::Report TF_Titulo_Pagar::RelatorioListagem(const QDateTime& emissao) const {
  using namespace reports;
  Report r;
  r.setDataSet(Q_TituloPagar);
  r.page.margins = Margins{6.35, 6.35, 6.35, 6.35};
  r.options.printedAt = emissao;
  const Font normal;
  Font negrito;
  negrito.bold = true;
  Font titulo = negrito;
  titulo.pointSize = 12;

  Band& cab = r.band(BandKind::PageHeader, 30);
  if (!logotipo_.isNull()) cab.addImage({0, 0, 30, 14}, logotipo_, true);
  cab.addText({35, 0, 150, 7}, QStringLiteral("Listagem de Títulos a Pagar"), titulo);
  cab.addText({35, 8, 15, 5}, QStringLiteral("Empresa:"), negrito);
  cab.addText({51, 8, 140, 5}, Combo_Empresa->currentText(), normal);
  const struct {
    const QCheckBox* caixa;
    const char* nome;
  } caixas[] = {{CheckBox1, "Abertos"},
                {CheckBox2, "Liquidados"},
                {CheckBox3, "Vencidos"},
                {CheckBox4, "PagFor"}};
  // The four boxes stand 28 apart, at 35, 63, 91 and 119.
  double x = 35;
  for (const auto& c : caixas) {
    cab.addRect({x, 15, 3, 3});
    if (c.caixa->isChecked())
      cab.addText({x, 14.6, 3, 4}, QStringLiteral("X"), negrito, HAlign::Center);
    cab.addText({x + 4, 14.5, 22, 4}, QLatin1String(c.nome), normal);
    x += 28;
  }
  struct Coluna {
    const char* titulo;
    const char* campo;
    double x, largura;
    bool valor;
  };
  // Each position is the previous one plus its width, from 0 + 8 = 8 up to 180 + 17 = 197, where
  // the rules across the page also end. Widening a column means moving the ones after it. The last
  // member marks amounts: right-aligned, shown in cents and totalled.
  const Coluna colunas[] = {
      {"Emp.", "CODIGO_EMPRESA", 0, 8, false},
      {"Chave", "SEQUENCIAL_TITULO_PAGAR", 8, 13, false},
      {"Esp.", "CODIGO_ESPECIE", 21, 9, false},
      {"Número", "NUMERO_TITULO", 30, 20, false},
      {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 50, 45, false},
      {"Emissão", "DATA_EMISSAO", 95, 16, false},
      {"Vencimento", "DATA_VENCIMENTO", 111, 17, false},
      {"Vr. Original", "VALOR", 128, 18, true},
      {"Vr. Aberto", "VALOR_ABERTO", 146, 17, true},
      {"Vr. Atualizado", "VALOR_ATUALIZADO", 163, 17, true},
      {"Vr.Pago", "VALOR_PAGO", 180, 17, true},
  };
  for (const Coluna& c : colunas)
    cab.addText({c.x, 24, c.largura, 5}, QString::fromUtf8(c.titulo), negrito,
                c.valor ? HAlign::Right : HAlign::Left);
  cab.addLine({0, 29.5}, {197, 29.5});

  Band& det = r.band(BandKind::Detail, 4.5);
  for (const Coluna& c : colunas) {
    // A copy of the name is captured by the function below, because it runs after this method has
    // returned and the loop variables are gone.
    const QString campo = QLatin1String(c.campo);
    if (c.valor)
      det.addFunction(
          {c.x, 0, c.largura, 4.5},
          [campo](const BandContext& b) { return centavos(b.value(campo)).formatted(); }, normal,
          HAlign::Right);
    else
      det.addField({c.x, 0, c.largura, 4.5}, campo, normal);
  }

  Band& total = r.band(BandKind::Summary, 7);
  total.addLine({128, 0.5}, {197, 0.5});
  total.addText({95, 1.5, 30, 5}, QStringLiteral("Total"), negrito);
  QStringList somados;
  for (const Coluna& c : colunas)
    if (c.valor) somados << QLatin1String(c.campo);
  // Asked of the server once, while the layout is made; each total function keeps its own copy of
  // the result.
  const auto totais = totaisDaLista(*Q_TituloPagar, somados);
  for (const Coluna& c : colunas) {
    if (!c.valor) continue;
    const QString campo = QLatin1String(c.campo);
    total.addFunction(
        {c.x, 1.5, c.largura, 5},
        [campo, totais](const BandContext& b) {
          // The key is sure to be there, as the map was filled from the same amount columns this
          // loop goes through.
          if (totais) return totais->at(campo).formatted();
          // Fallback for a list with unwritten changes: the rows in the window are added up in
          // cents. It counts on B_PrintClick having read the remaining rows beforehand.
          money::Money soma;
          const data::Field* f = b.dataSet ? b.dataSet->findField(campo) : nullptr;
          if (f)
            for (int i = 0; i < b.dataSet->recordCount(); ++i)
              soma = soma + centavos(b.dataSet->valueAt(i, f->index()));
          return soma.formatted();
        },
        negrito, HAlign::Right);
  }

  Band& rod = r.band(BandKind::PageFooter, 8);
  rod.addLine({0, 0.5}, {197, 0.5});
  rod.addText({0, 1.5, 60, 5}, QStringLiteral("ZORVA - Sistemas Corporativos"), normal);
  rod.addText({62, 1.5, 50, 5}, QStringLiteral("Emissão: ") + CarimboEmissao(emissao), normal);
  rod.addSystem({112, 1.5, 35, 5}, QStringLiteral("Página {page} de {pages}"), normal);
  rod.addText({147, 1.5, 50, 5}, QStringLiteral("Usuário: ") + UsuarioBanco(), normal,
              HAlign::Right);
  return r;
}

void TF_Titulo_Pagar::B_PrintClick() {
  if (!logotipoLido_) {
    // Set before the attempt, so a logo that can't be read is not tried again at each print.
    logotipoLido_ = true;
    logotipo_ = LogotipoEmpresa();  // a failure leaves the picture empty
  }
  // The list normally holds only the parts in use; the listing needs every row, so the rest is
  // brought in before the report is made.
  Q_TituloPagar->readRest();
  // Keeps the grid from following the report as it moves through the rows. The destructor switches
  // the controls back on even if building or previewing throws.
  struct Controles {
    data::DataSet* d;
    explicit Controles(data::DataSet* ds) : d(ds) { d->disableControls(); }
    ~Controles() { d->enableControls(); }
  } controles(Q_TituloPagar);
  const reports::Report r = RelatorioListagem(QDateTime::currentDateTime());
  frame::PreviewReport(r.build(), this);
}

// ---- invoice header ---------------------------------------------------------------------

bool TF_Titulo_Pagar::AbrePorChave(const QVariant& chave) {
  abreEmpresas();
  Q_TituloPagar->close();
  Q_TituloPagar->setSql(sql_titulo_pagar);
  // No company filter and the three states switched on, so the title is found whether it is open,
  // settled or overdue. The key does the narrowing.
  poeParametros(0, chave.toDouble(), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"));
  Q_TituloPagar->open();
  return !Q_TituloPagar->isEmpty();
}

// abreEmpresas leaves the company at 0, so the insert that follows takes the session's company.
// The empty states are sent as nulls.
void TF_Titulo_Pagar::AbreParaInclusao() {
  abreEmpresas();
  Q_TituloPagar->close();
  Q_TituloPagar->setSql(sql_titulo_pagar);
  // No title has a negative key: the query opens empty, only to insert.
  poeParametros(0, -1, QString(), QString(), QString());
  Q_TituloPagar->open();
  // Set before append so the flag is already in place when the insert handlers run; PreparaDetalhe
  // later hands it to the editor.
  titulo = true;
  Q_TituloPagar->append();
}
