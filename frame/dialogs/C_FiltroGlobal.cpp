/*
 * Lets the user compose a selection criterion and an ordering over a query's fields and turns them
 * into a new SELECT around SQL_MAINTABLE. Filtro loads the lists and parameters, then shows the
 * dialog or confirms at once. The buttons append text to MemoWhere; B_OKClick parses that text,
 * test-runs the statement so that it yields no rows, and only then stores ResultCommand and
 * ParametersValues. SQL_MAINTABLE and CONDICAO_EXTRA are read on confirming, so they must be set
 * before that.
 */
#include "frame/dialogs/C_FiltroGlobal.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/routines/FiltroCriterio.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

#include "ui_C_FiltroGlobal.h"

namespace {

const char* const ErroFiltro =
    "Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r";

// Does not return: the message is shown first, then SilentAbort unwinds the handler, so B_OKClick
// never goes on with a criterion that failed to parse.
[[noreturn]] void falhaFiltro(const QString& motivo) {
  widgets::Dialogs::message(widgets::MsgIcon::Error, {}, QString::fromUtf8(ErroFiltro) + motivo);
  throw widgets::SilentAbort();
}

QStringList itens(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

// An ordering item without its " desc" and its quotes, to compare with field names.
QString nomeDoItem(QString item) {
  item = item.trimmed();
  // The 5 is the length of " desc" with its blank: "Data Pedido" desc loses it here, and the
  // quotes go below, leaving Data Pedido.
  if (item.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive)) item.chop(5);
  item = item.trimmed();
  // The size check keeps a lone quote from being taken as both the opening and the closing one.
  if (item.size() >= 2 && item.startsWith(u'"') && item.endsWith(u'"'))
    item = item.mid(1, item.size() - 2);
  return item;
}

}  // namespace

namespace frame {

// The limit is given in seconds and returned in milliseconds: 2.5 gives 2500. The text is read
// with a decimal point whatever the locale, so 2,5 does not parse and gives the default of 30000.
int TempoLimiteFiltroMs() {
  constexpr int padrao = 30000;
  bool ok = false;
  const double segundos = qEnvironmentVariable("ZORVA_FILTRO_TIMEOUT").trimmed().toDouble(&ok);
  // Written as !(segundos > 0) so that NaN, for which each comparison is false, also falls back to
  // the default, as do zero and negative values.
  if (!ok || !(segundos > 0) || !std::isfinite(segundos)) return padrao;
  // The lower bound matters: 0.0004 seconds would round to 0, and a statement_timeout of 0
  // switches the limit off in PostgreSQL. The upper bound is the largest int.
  return int(std::clamp(std::llround(segundos * 1000.0), 1LL, 2147483647LL));
}

QString MensagemTempoLimiteFiltro(int ms) {
  // Whole seconds are shown plainly, others with the Brazilian decimal comma: 30000 gives 30 and
  // 2500 gives 2,5.
  const QString segundos =
      ms % 1000 == 0 ? QString::number(ms / 1000)
                     : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ms / 1000.0, 'g', 6);
  return QStringLiteral(
             "O filtro demorou mais que o limite de %1 segundo(s) e foi interrompido.\r"
             "Restrinja o CRITÉRIO DE SELEÇÃO e tente novamente.")
      .arg(segundos);
}

QInputDialog* CaixaValor(QWidget* parent, const QString& titulo) {
  auto* caixa = new QInputDialog(parent);
  caixa->setObjectName(QStringLiteral("CaixaValor"));
  caixa->setWindowTitle(titulo);
  caixa->setLabelText(titulo);
  caixa->setInputMode(QInputDialog::TextInput);
  caixa->setOkButtonText(QStringLiteral("OK"));
  caixa->setCancelButtonText(QStringLiteral("Cancelar"));
  return caixa;
}

// Cancelling and confirming an empty box both give an empty string, which the expression builders
// take as nothing to add.
QString PedeValor(QWidget* parent, const QString& titulo) {
  // Deletes the box on return; left to its parent, one box per prompt would stay alive as long as
  // the dialog.
  std::unique_ptr<QInputDialog> caixa(CaixaValor(parent, titulo));
  return caixa->exec() == QDialog::Accepted ? caixa->textValue() : QString();
}

// Runs passo inside a read-only transaction under the time limit. Exceeding the limit ends in a
// warning and SilentAbort; other database errors reach the caller unchanged.
void ExecutaFiltro(data::Session& sessao, const std::function<void()>& passo) {
  const int ms = TempoLimiteFiltroMs();
  try {
    data::Transaction leitura(sessao);
    leitura.setReadOnly();
    // The last argument, true, makes the setting local to this transaction, so the session's own
    // limit applies again after the rollback. set_config is a function and so accepts the value as
    // a bound parameter, which SET does not; a number without unit means milliseconds.
    sessao.exec(QStringLiteral("SELECT set_config('statement_timeout', $1, true)"),
                {data::BoundValue{QString::number(ms), data::FieldType::String}});
    passo();
    leitura.rollback();  // it only read
  } catch (const data::DatabaseError& e) {
    // 57014 is PostgreSQL's query_canceled, the state reported when statement_timeout expires.
    if (e.sqlState() != QLatin1String("57014")) throw;
    widgets::Dialogs::message(widgets::MsgIcon::Warning, {}, MensagemTempoLimiteFiltro(ms));
    throw widgets::SilentAbort();
  }
}

}  // namespace frame

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TF_FiltroGlobal>()) {
  ui_->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  // Expressao, ExpressaoLike and B_PeriodoClick ask for values through this field instead of
  // calling PedeValor themselves.
  InputValor = [this](const QString& titulo) { return frame::PedeValor(this, titulo); };

  PageControl1 = ui_->PageControl1;
  ListFieldWhere = ui_->ListFieldWhere;
  MemoWhere = ui_->MemoWhere;
  B_Limpar = ui_->B_Limpar;
  B_Restaurar = ui_->B_Restaurar;
  GroupBox_Operadores = ui_->GroupBox_Operadores;
  B_Igual = ui_->B_Igual;
  B_AbreParenteses = ui_->B_AbreParenteses;
  B_FechaParenteses = ui_->B_FechaParenteses;
  B_Diferente = ui_->B_Diferente;
  B_Iniciado = ui_->B_Iniciado;
  B_Ou = ui_->B_Ou;
  B_E = ui_->B_E;
  B_Finalizado = ui_->B_Finalizado;
  B_Contendo = ui_->B_Contendo;
  B_Periodo = ui_->B_Periodo;
  B_MenorIgual = ui_->B_MenorIgual;
  B_Menor = ui_->B_Menor;
  B_MaiorIgual = ui_->B_MaiorIgual;
  B_Maior = ui_->B_Maior;
  ListFieldOrder = ui_->ListFieldOrder;
  ListFieldOrderSelect = ui_->ListFieldOrderSelect;
  B_Adiciona = ui_->B_Adiciona;
  B_Remove = ui_->B_Remove;
  ckDesc = ui_->ckDesc;
  B_OK = ui_->B_OK;
  B_Cancela = ui_->B_Cancela;

  // Every handler runs guarded: what escapes reaches the application's handler.
  auto liga = [this](auto* emissor, auto sinal, void (TF_FiltroGlobal::*h)()) {
    // The slot takes no arguments, so the same helper serves clicked(bool) and itemDoubleClicked
    // with its item.
    connect(emissor, sinal, this, [this, h] {
      try {
        (this->*h)();
      } catch (...) {
        frame::ApplicationObject::handleException(this, std::current_exception());
      }
    });
  };
  liga(B_OK, &QToolButton::clicked, &TF_FiltroGlobal::B_OKClick);
  liga(B_Cancela, &QToolButton::clicked, &TF_FiltroGlobal::B_CancelaClick);
  liga(B_Limpar, &QPushButton::clicked, &TF_FiltroGlobal::B_LimparClick);
  liga(B_Restaurar, &QPushButton::clicked, &TF_FiltroGlobal::B_RestaurarClick);
  liga(B_Igual, &QPushButton::clicked, &TF_FiltroGlobal::B_IgualClick);
  liga(B_Diferente, &QPushButton::clicked, &TF_FiltroGlobal::B_DiferenteClick);
  liga(B_Menor, &QPushButton::clicked, &TF_FiltroGlobal::B_MenorClick);
  liga(B_Maior, &QPushButton::clicked, &TF_FiltroGlobal::B_MaiorClick);
  liga(B_MenorIgual, &QPushButton::clicked, &TF_FiltroGlobal::B_MenorIgualClick);
  liga(B_MaiorIgual, &QPushButton::clicked, &TF_FiltroGlobal::B_MaiorIgualClick);
  liga(B_Iniciado, &QPushButton::clicked, &TF_FiltroGlobal::B_IniciadoClick);
  liga(B_Contendo, &QPushButton::clicked, &TF_FiltroGlobal::B_ContendoClick);
  liga(B_Finalizado, &QPushButton::clicked, &TF_FiltroGlobal::B_FinalizadoClick);
  liga(B_Periodo, &QPushButton::clicked, &TF_FiltroGlobal::B_PeriodoClick);
  liga(B_E, &QPushButton::clicked, &TF_FiltroGlobal::B_EClick);
  liga(B_Ou, &QPushButton::clicked, &TF_FiltroGlobal::B_OuClick);
  liga(B_AbreParenteses, &QPushButton::clicked, &TF_FiltroGlobal::B_AbreParentesesClick);
  liga(B_FechaParenteses, &QPushButton::clicked, &TF_FiltroGlobal::B_FechaParentesesClick);
  liga(B_Adiciona, &QPushButton::clicked, &TF_FiltroGlobal::B_AdicionaClick);
  liga(B_Remove, &QPushButton::clicked, &TF_FiltroGlobal::B_RemoveClick);
  liga(ListFieldOrder, &QListWidget::itemDoubleClicked, &TF_FiltroGlobal::B_AdicionaClick);
  liga(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, &TF_FiltroGlobal::B_RemoveClick);
}

TF_FiltroGlobal::~TF_FiltroGlobal() = default;

// Returns the filtered SELECT, or the query's present text when the user cancels. MTable keeps the
// address of MainTable after the return, so the query must live as long as the dialog's handlers
// can run.
QString TF_FiltroGlobal::Filtro(data::Query& MainTable, bool Oculto) {
  MTable = &MainTable;
  // The query's own parameters are the starting set; after a cancel ParametersValues still holds
  // exactly these, matching the unchanged SQL that is returned.
  parametrosLista_.clear();
  for (const data::Param& p : MainTable.params())
    parametrosLista_.push_back({p.value(), p.name(), p.dataType()});
  ParametersValues = parametrosLista_;
  ParametersCount = int(ParametersValues.size());

  ListFieldWhere->clear();
  ListFieldWhere->addItems(MainTable.fieldNames());
  // The chosen ordering is kept from SetOrderCommaText or an earlier call, so its fields are held
  // back from the available list, compared without regard to case.
  QStringList escolhidos;
  for (const QString& item : itens(ListFieldOrderSelect)) escolhidos << nomeDoItem(item);
  ListFieldOrder->clear();
  for (const QString& nome : MainTable.fieldNames())
    if (!escolhidos.contains(nome, Qt::CaseInsensitive)) ListFieldOrder->addItem(nome);

  // The point B_RestaurarClick goes back to.
  StrWhere = MemoWhere->toPlainText();

  if (Oculto) {
    // Called directly and not through the guarded connection, so a failed criterion reaches the
    // caller of Filtro as an exception.
    B_OKClick();
    return ResultCommand;
  }
  if (exec() == QDialog::Accepted) return ResultCommand;
  return MainTable.sqlText();
}

// Works in stages: parse, combine the conditions, build the real and the test statement, run the
// test, publish. A failure in any stage throws before accept(), so the dialog is not closed and
// the previous result stays.
void TF_FiltroGlobal::B_OKClick() {
  namespace f = frame::filtro;
  QVector<f::Coluna> colunas;
  if (MTable)
    for (int i = 0; i < MTable->fieldCount(); ++i)
      colunas.push_back({MTable->field(i).fieldName(), MTable->field(i).dataType()});
  // The names already in use go into nomes before the criterion is parsed, because both groups of
  // parameters are later bound by name to one statement.
  QStringList emUso;
  for (const ParametroFiltro& p : parametrosLista_) emUso << p.nome;
  f::Nomes nomes(emUso);

  f::Criterio criterio;
  QString ordem;
  try {
    criterio = f::analisa(MemoWhere->toPlainText(), colunas, nomes);
    if (ListFieldOrderSelect->count() > 0)
      ordem = f::ordenacao(itens(ListFieldOrderSelect), colunas);
  } catch (const f::ErroCriterio& e) {
    falhaFiltro(e.motivo());
  }

  // The extra condition is the program's own (set by code, never typed).
  const QString m = criterio.sql.trimmed();
  // Each part gets its own parentheses so that an OR inside it cannot change the whole: A = 1 OR B
  // = 2 with the extra C = 3 becomes (A = 1 OR B = 2) AND (C = 3). The " and 1 = 0" of the test
  // relies on this too.
  const QString e = CONDICAO_EXTRA.trimmed();
  QString c;
  if (!m.isEmpty() && !e.isEmpty())
    c = QStringLiteral("(") + m + QStringLiteral(") AND (") + e + QStringLiteral(")");
  else if (!m.isEmpty())
    c = QStringLiteral("(") + m + QStringLiteral(")");
  else if (!e.isEmpty())
    c = QStringLiteral("(") + e + QStringLiteral(")");

  // No blank is needed in front: SQL treats a comment as white space, so it parts the order by
  // from the X or the condition before it.
  const QString parteOrdem =
      ordem.isEmpty() ? QString() : QStringLiteral("/* Clausula ORDER BY */ order by ") + ordem;
  // As a subquery, the inner SQL can have its own where or order by, and the criterion refers to
  // its result columns.
  const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");

  // A copy, so that another OK after a failed test starts again from the query's own parameters
  // and does not pile up those of the earlier attempt.
  QVector<ParametroFiltro> parametros = parametrosLista_;
  for (const f::Valor& v : criterio.valores) parametros.push_back({v.valor, v.nome, v.tipo});

  const QString resultado =
      base + (c.isEmpty() ? QString() : QStringLiteral(" where ") + c) + parteOrdem;
  // The same text as the result plus a condition that is never true: the server still checks
  // syntax, names and types, but no row comes back.
  const QString teste =
      base +
      (c.isEmpty() ? QStringLiteral(" where 1 = 0")
                   : QStringLiteral(" where ") + c + QStringLiteral(" and 1 = 0")) +
      parteOrdem;

  // The library's shared database comes first; the filtered query's own session serves only when
  // that one is not there.
  data::Session* sessao = DataModule_Library && DataModule_Library->Database1
                              ? DataModule_Library->Database1
                              : (MTable ? &MTable->session() : nullptr);
  if (!sessao) throw std::logic_error("TF_FiltroGlobal: no session for the test run");
  Query1 = std::make_unique<data::Query>(*sessao);
  Query1->setObjectName(QStringLiteral("Query1"));
  try {
    Query1->setSql(teste);
    for (const ParametroFiltro& p : parametros) {
      // A parameter the statement does not mention is passed over here, but it stays in the list
      // given to the caller.
      if (data::Param* q = Query1->params().find(p.nome)) {
        q->setValue(p.valor);
        q->setDataType(p.tipo);
      }
    }
    frame::ExecutaFiltro(*sessao, [this] {
      Query1->open();
      Query1->close();
    });
  } catch (const data::DatabaseError& err) {
    // Closed before the message, which waits for the user. An expired time limit does not arrive
    // here, as ExecutaFiltro has already turned it into SilentAbort.
    Query1->close();
    falhaFiltro(err.message());
  }

  // Set only after the test run has passed, and without its 1 = 0. The statement and its
  // parameters belong together, so they change in the same place.
  ResultCommand = resultado;
  ParametersValues = parametros;
  ParametersCount = int(parametros.size());
  accept();
}

void TF_FiltroGlobal::B_CancelaClick() { reject(); }

// StrWhere is left alone, so B_RestaurarClick can still bring back the text Filtro started with.
void TF_FiltroGlobal::B_LimparClick() { MemoWhere->clear(); }

void TF_FiltroGlobal::B_RestaurarClick() { MemoWhere->setPlainText(StrWhere); }

// A list can have a current item that is not selected; that counts as no field, and the answer is
// empty.
QString TF_FiltroGlobal::campoSelecionado() const {
  const QListWidgetItem* it = ListFieldWhere->currentItem();
  return it && it->isSelected() ? it->text() : QString();
}

// Adds at the end of the memo, wherever the cursor is. Empty text returns early because
// setPlainText would also discard the undo history.
void TF_FiltroGlobal::anexa(const QString& texto) {
  if (texto.isEmpty()) return;
  MemoWhere->setPlainText(MemoWhere->toPlainText() + texto);
}

// Gives blank, field, operator and literal, ready to follow what the memo already holds. It is
// empty when no field is selected or no value was entered, and anexa then adds nothing.
QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
  const QString valor = InputValor(titulo);
  // Checked after the prompt, so the message about a missing field comes even when the prompt was
  // cancelled.
  const QString campo = campoSelecionado();
  if (campo.isEmpty()) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {},
                              QStringLiteral("Selecione um campo disponível!"));
    return {};
  }
  if (valor.isEmpty()) return {};
  // The field's type decides how the typed text is written as a literal; a field the query does
  // not know is handled as Unknown.
  const data::Field* f = MTable ? MTable->findField(campo) : nullptr;
  const auto classe = frame::filtro::classeDe(f ? f->dataType() : data::FieldType::Unknown);
  const auto lit = frame::filtro::literal(classe, valor);
  if (!lit) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {},
                              QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
    // Thrown rather than returned, so comparacao never reaches anexa and the memo keeps its text.
    throw widgets::SilentAbort();
  }
  return QLatin1Char(' ') + frame::filtro::identificador(campo) + QLatin1Char(' ') + operador +
         QLatin1Char(' ') + *lit;
}

// Here the field is checked before the prompt, and its absence is an exception that the guarded
// connection passes to the application's handler. An opcao other than 1 or 2 means "Finalizado
// por".
QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
  const QString campo = campoSelecionado();
  if (campo.isEmpty()) throw std::runtime_error("Nenhum campo foi selecionado !");
  const QString titulo = opcao == 1   ? QStringLiteral("Iniciado por")
                         : opcao == 2 ? QStringLiteral("Contendo")
                                      : QStringLiteral("Finalizado por");
  QString valor = InputValor(titulo).trimmed();
  if (valor.isEmpty()) return {};
  // Doubles the quotes so that they stay inside the SQL string: D'Agua becomes D''Agua.
  valor.replace(u'\'', QStringLiteral("''"));
  // For the value Sil the patterns are Sil%, %Sil% and %Sil, in the order of the options.
  const QString padrao = opcao == 1   ? valor + QLatin1Char('%')
                         : opcao == 2 ? QLatin1Char('%') + valor + QLatin1Char('%')
                                      : QLatin1Char('%') + valor;
  return QLatin1Char(' ') + frame::filtro::identificador(campo) + QStringLiteral(" like '") +
         padrao + QLatin1Char('\'');
}

void TF_FiltroGlobal::comparacao(const QString& titulo, const QString& operador) {
  anexa(Expressao(titulo, operador));
}

void TF_FiltroGlobal::B_IgualClick() {
  comparacao(QStringLiteral("Valor igual a"), QStringLiteral("="));
}
void TF_FiltroGlobal::B_DiferenteClick() {
  comparacao(QStringLiteral("Diferente de"), QStringLiteral("<>"));
}
void TF_FiltroGlobal::B_MenorClick() {
  comparacao(QStringLiteral("Menor que"), QStringLiteral("<"));
}
void TF_FiltroGlobal::B_MaiorClick() {
  comparacao(QStringLiteral("Maior que"), QStringLiteral(">"));
}
void TF_FiltroGlobal::B_MenorIgualClick() {
  comparacao(QStringLiteral("Menor ou igual a"), QStringLiteral("<="));
}
void TF_FiltroGlobal::B_MaiorIgualClick() {
  comparacao(QStringLiteral("Maior ou igual a"), QStringLiteral(">="));
}
void TF_FiltroGlobal::B_IniciadoClick() { anexa(ExpressaoLike(1)); }
void TF_FiltroGlobal::B_ContendoClick() { anexa(ExpressaoLike(2)); }
void TF_FiltroGlobal::B_FinalizadoClick() { anexa(ExpressaoLike(3)); }

// Both prompts appear even when the first is cancelled, and one empty answer is enough to add
// nothing. BETWEEN includes both ends, so 10 and 20 also match rows with exactly 10 or 20.
void TF_FiltroGlobal::B_PeriodoClick() {
  const QString campo = campoSelecionado();
  if (campo.isEmpty()) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {},
                              QStringLiteral("Selecione um campo disponível!"));
    return;
  }
  const QString v1 = InputValor(QStringLiteral("Valor Inicial"));
  const QString v2 = InputValor(QStringLiteral("Valor Final"));
  if (v1.isEmpty() || v2.isEmpty()) return;
  const data::Field* f = MTable ? MTable->findField(campo) : nullptr;
  const auto classe = frame::filtro::classeDe(f ? f->dataType() : data::FieldType::Unknown);
  // Both ends use the same class, so the two literals are written in the same form.
  const auto l1 = frame::filtro::literal(classe, v1);
  const auto l2 = frame::filtro::literal(classe, v2);
  if (!l1 || !l2) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, {},
                              QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
    throw widgets::SilentAbort();
  }
  anexa(QLatin1Char(' ') + frame::filtro::identificador(campo) + QStringLiteral(" BETWEEN ") + *l1 +
        QStringLiteral(" AND ") + *l2);
}

// The blanks on both sides keep the word from running into the expressions around it.
void TF_FiltroGlobal::B_EClick() { anexa(QStringLiteral(" AND ")); }
void TF_FiltroGlobal::B_OuClick() { anexa(QStringLiteral(" OR ")); }
void TF_FiltroGlobal::B_AbreParentesesClick() { anexa(QStringLiteral(" ( ")); }
void TF_FiltroGlobal::B_FechaParentesesClick() { anexa(QStringLiteral(" ) ")); }

void TF_FiltroGlobal::B_AdicionaClick() {
  QListWidgetItem* it = ListFieldOrder->currentItem();
  if (!it) return;
  // The name is copied first because the item is deleted on the next line; takeItem hands its
  // ownership to the caller.
  const QString nome = it->text();
  delete ListFieldOrder->takeItem(ListFieldOrder->row(it));
  // The direction is fixed at this moment as part of the item's text; changing ckDesc later does
  // not touch items already chosen. nomeDoItem removes the same suffix.
  ListFieldOrderSelect->addItem(ckDesc->isChecked() ? nome + QStringLiteral(" desc") : nome);
}

// The field returns without its " desc" and at the end of the available list, not at its former
// place; the next Filtro restores the query's order.
void TF_FiltroGlobal::B_RemoveClick() {
  QListWidgetItem* it = ListFieldOrderSelect->currentItem();
  if (!it) return;
  const QString nome = nomeDoItem(it->text());
  delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(it));
  ListFieldOrder->addItem(nome);
}

// Replaces the chosen ordering only. The available list is not adjusted until Filtro rebuilds it,
// so this belongs before that call.
void TF_FiltroGlobal::SetOrderCommaText(const QString& texto) {
  ListFieldOrderSelect->clear();
  ListFieldOrderSelect->addItems(FromCommaText(texto));
}

QString TF_FiltroGlobal::OrderCommaText() const { return CommaText(itens(ListFieldOrderSelect)); }

// The list window keeps the ordering as the comma text of a string list: items
// separated by commas, an item with a blank, comma or double quote between double
// quotes (inner ones doubled).
QString TF_FiltroGlobal::CommaText(const QStringList& lista) {
  QStringList out;
  for (const QString& s : lista) {
    bool aspas = false;
    // Control characters count as blanks too, matching what FromCommaText skips. Nome and Data
    // desc are written as Nome,"Data desc".
    for (QChar c : s) aspas = aspas || c.unicode() <= ' ' || c == u',' || c == u'"';
    if (aspas) {
      QString q = s;
      q.replace(u'"', QStringLiteral("\"\""));
      out << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      out << s;
    }
  }
  return out.join(QLatin1Char(','));
}

// Reads back what CommaText writes. Outside quotes a blank separates items just as a comma does,
// so a b,c gives a, b and c.
QStringList TF_FiltroGlobal::FromCommaText(const QString& texto) {
  QStringList out;
  const int n = int(texto.size());
  int i = 0;
  // The bounds test is inside, so the loops below may ask about the position just past the end.
  auto branco = [&](int k) { return k < n && texto[k].unicode() <= ' '; };
  while (branco(i)) ++i;
  while (i < n) {
    QString item;
    if (texto[i] == u'"') {
      ++i;
      while (i < n) {
        if (texto[i] == u'"') {
          // Two quotes in a row stand for one inside the item; a single one closes it. Without a
          // closing quote the item runs to the end of the text.
          if (i + 1 < n && texto[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += texto[i++];
      }
    } else {
      while (i < n && texto[i] != u',' && !branco(i)) item += texto[i++];
    }
    // Empty items count: a,,b gives a, an empty string and b.
    out << item;
    while (branco(i)) ++i;
    if (i < n && texto[i] == u',') {
      ++i;
      while (branco(i)) ++i;
      // A comma at the very end announces one more item, so a, gives a and an empty string; the
      // outer loop would stop without adding it.
      if (i >= n) out << QString();
    }
  }
  return out;
}
