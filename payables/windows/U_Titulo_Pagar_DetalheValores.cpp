// The payable-title editor's amounts: the net value, the amount exits, the currency and
// the displays read from the database (payment history and summary, quotation, cost
// lines, occurrences, linked invoices).
#include <QDate>
#include <utility>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/rules/ConsultasTitulo.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "payables/rules/ValoresTitulo.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/money/Money.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace titulo_detalhe {

// Moves amounts between the title's dataset, the rules in titulos and the labels of the editor.
// The helpers read fields as exact Money or Factor and write only when the value differs. The
// exits that apply a rule share one path: valores copies the row into a struct, the rule changes
// it, gravaValores writes it back and Calcula_Valor_Liquido renews the net value from the row. The
// display queries are built by criaConsultas and then reopened by reabreDisplays for the current
// title, the payment history before the summary that reads it.
money::Money dinheiro(const data::DataSet& q, const char* nome) {
  return dinheiroOuVazio(q, nome).value_or(money::Money{});
}

// Keeps empty apart from zero: an absent or null field gives nullopt, a stored zero gives a Money
// of zero. dinheiro is the variant that merges the two.
std::optional<money::Money> dinheiroOuVazio(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  if (!f || f->isNull()) return std::nullopt;
  return f->asMoney();
}

// An absent or null field gives a default Factor, so callers that must tell empty from zero have
// to ask nulo as well, as poeFator does.
money::Factor fator(const data::DataSet& q, const char* nome) {
  data::Field* f = campo(q, nome);
  if (!f || f->isNull()) return money::Factor{};
  return f->asFactor();
}

// Two nulls or two equal values count as no change, and setValue is not called, so the dataset
// does not see a modification. Going from null to a value, or from a value to null, is a change
// and is written.
void poe(data::DataSet& q, const char* nome, const QVariant& v) {
  data::Field* f = campo(q, nome);
  if (!f) return;
  if (f->isNull() && v.isNull()) return;
  if (!f->isNull() && !v.isNull() && f->value() == v) return;
  f->setValue(v);
}

// The comparison is made on Money, so floating-point noise in the field does not cause a write. An
// empty v clears the field. Null and zero differ here: a zero amount is written over a null field.
void poeDinheiro(data::DataSet& q, const char* nome, const std::optional<money::Money>& v) {
  if (!v) {
    poe(q, nome, QVariant());
    return;
  }
  if (dinheiroOuVazio(q, nome) == v) return;
  // Cents become the decimal value the field stores: 123450 cents are written as 1234.5.
  poe(q, nome, double(v->cents()) / 100.0);
}

// The comparison is made on Factor. The null test comes first because fator reads null as the
// default; without it, a default factor would never be written over an empty field. A factor whose
// units equal One is stored as 1.0.
void poeFator(data::DataSet& q, const char* nome, money::Factor v) {
  if (!nulo(q, nome) && fator(q, nome) == v) return;
  poe(q, nome, double(v.units()) / double(money::Factor::One));
}

// Gives a text form in which equal contents look the same, whatever their type's formatting. An
// absent field, a null one and a blank text all give an empty string and so compare as equal.
QString comparavel(const data::Field* f) {
  if (!f || f->isNull()) return {};
  switch (f->dataType()) {
    case data::FieldType::Float:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
      // Fifteen significant digits hide the noise of binary fractions: 1500.50 gives "1500.5", and
      // 0.1 + 0.2 gives "0.3".
      return QString::number(f->asFloat(), 'g', 15);
    case data::FieldType::Date:
    case data::FieldType::DateTime:
      // The time of day is dropped, so two moments of the same day compare as equal.
      return f->asDate().toString(Qt::ISODate);
    default: {
      const QString t = f->asString().trimmed();
      return t == QStringLiteral(".") ? QString() : t;
    }
  }
}

}  // namespace titulo_detalhe

// ---- the displays' queries ----------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::criaConsultas() {
  // Builds the queries, sources and columns without opening anything; the parameters are set by
  // the reabre methods. The queries belong to the window as Qt children. Run it before any of
  // those methods, which use the pointers unchecked.
  data::Session& s = db();
  auto consulta = [&](const char* nome) {
    auto* q = new data::Query(s, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  // The sources are read-only: these grids show what the database returns and are no way to change
  // it.
  auto fonte = [this](data::Query* q, const char* nome) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setReadOnly(true);
    return d;
  };

  // The title's history: its payments, the invoice payments (approved or awaiting
  // approval), the reversed payments and the reversals, each with the open and settled
  // values of the whole title. A reversal carries the reversed amounts with their sign
  // turned, so that the settled sum leaves a reversed payment out.
  Q_Baixa = consulta("Q_Baixa");
  // This is the default statement; reabreBaixa puts sql_baixa in its place whenever that text is
  // not empty.
  Q_Baixa->setSql(titulos::sqlBaixa());
  DS_Baixa = fonte(Q_Baixa, "DS_Baixa");
  const QString dinheiroFmt = QStringLiteral("##,###,##0.00");
  ui->DBGrid1->setDataSource(DS_Baixa);
  ui->DBGrid1->setColumns({
      widgets::column(QStringLiteral("CONCILIADO"), QStringLiteral("Conc."), 40),
      widgets::column(QStringLiteral("DATA"), QStringLiteral("Data"), 80),
      widgets::column(QStringLiteral("CODIGO_TIPO_BAIXA"), QStringLiteral("Tipo"), 45),
      widgets::column(QStringLiteral("CIFRA"), QStringLiteral("Moeda"), 45),
      widgets::column(QStringLiteral("BRUTO"), QStringLiteral("Bruto"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("ACRESCIMOS"), QStringLiteral("Acréscimos"), 80, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("DESCONTOS"), QStringLiteral("Descontos"), 80, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("LIQUIDO"), QStringLiteral("Líquido"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_COTACAO"), QStringLiteral("Cotação"), 70, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("BANCO"), QStringLiteral("Banco"), 50),
      widgets::column(QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 60),
      widgets::column(QStringLiteral("CONTA"), QStringLiteral("Conta"), 70),
      widgets::column(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 130),
      widgets::column(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 110),
      widgets::column(QStringLiteral("OBSERVACAO"), QStringLiteral("Observações"), 160),
      widgets::column(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 70),
      widgets::column(QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data Criação"), 120),
  });
  // Reversals in red, the rest in black.
  ui->DBGrid1->setRowColours([this](int row) -> std::optional<widgets::RowColours> {
    // valueAt reads the row being coloured, which need not be the query's current one. A result
    // without the ESTORNO column leaves the rows uncoloured.
    data::Field* f = Q_Baixa->findField(QStringLiteral("ESTORNO"));
    if (!f || Q_Baixa->valueAt(row, f->index()).toInt() != 1) return std::nullopt;
    return widgets::RowColours{QColor(), QColor(Qt::red)};
  });

  // The settled amounts by the currency paid in.
  Q_Resumo = consulta("Q_Resumo");
  Q_Resumo->setSql(titulos::sqlResumo());

  // The quotation: a contract title keeps its rate, any other takes its issue date's.
  Q_Cotacao = consulta("Q_Cotacao");
  Q_Cotacao->setSql(titulos::sqlCotacao());

  // The cost page's queries are built here as well, because reabreDisplays opens them together
  // with the rest.
  criaConsultasRateio();

  Q_HistoricoOcorrencia = consulta("Q_HistoricoOcorrencia");
  Q_HistoricoOcorrencia->setSql(titulos::sqlHistoricoOcorrencia());
  DS_HistoricoOcorrencia = fonte(Q_HistoricoOcorrencia, "DS_HistoricoOcorrencia");
  ui->DBGrid4->setDataSource(DS_HistoricoOcorrencia);
  ui->DBGrid4->setColumns({
      widgets::column(QStringLiteral("ID_HISTORICO_OCORRENCIA"), QStringLiteral("Id"), 50),
      widgets::column(QStringLiteral("DATA"), QStringLiteral("Data"), 80),
      widgets::column(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 80),
      widgets::column(QStringLiteral("ID_OCORRENCIA_PAGAR"), QStringLiteral("Ocorrência"), 70),
      widgets::column(QStringLiteral("DESCRICAO_OCORRENCIA"), QStringLiteral("Descrição"), 220),
      widgets::column(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 160),
  });

  // The invoices the title belongs to: the one it names and those of its due dates.
  Q_NotaEntrada = consulta("Q_NotaEntrada");
  Q_NotaEntrada->setSql(titulos::sqlNotaEntrada());
  DS_NotaEntrada = fonte(Q_NotaEntrada, "DS_NotaEntrada");
  ui->cxGridDBTableView2->setDataSource(DS_NotaEntrada);
  ui->cxGridDBTableView2->setColumns({
      widgets::column(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota Entrada"), 80),
      widgets::column(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 50),
      widgets::column(QStringLiteral("SERIE"), QStringLiteral("Série"), 40),
      widgets::column(QStringLiteral("DATA_ENTRADA"), QStringLiteral("Data Entrada"), 80),
      widgets::column(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Data Emissão"), 80),
      // wide enough for the longest category of the register ("8 - COMPRA DE GADO ...")
      widgets::column(QStringLiteral("DESC_CATEGORIA"), QStringLiteral("Categoria"), 280),
      widgets::column(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, dinheiroFmt,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("ADIANTAMENTO"), QStringLiteral("Valor Adiantamento"), 110,
                      dinheiroFmt, Qt::AlignRight),
      widgets::column(QStringLiteral("ORDEM_COMPRA"), QStringLiteral("Ordem Compra"), 130),
  });
  // The grids for advances, conversions and cancellations complete the set; reabreHistoricos needs
  // their queries to exist.
  criaConsultasHistorico();
}

// Loads the displays for the title now in the dataset. reabreBaixa has to precede reabreResumo,
// which takes the open amount from Q_Baixa; the other way round, it would show the amount of the
// title displayed before.
void TF_Titulo_Pagar_Detalhe::reabreDisplays() {
  reabreBaixa();
  reabreResumo();
  reabreCotacao();
  const QVariant chave = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
  Q_HistoricoOcorrencia->close();
  Q_HistoricoOcorrencia->paramByName(kChave).setValue(chave);
  Q_HistoricoOcorrencia->open();
  reabreRateio();
  reabreNotas();
  reabreHistoricos();
}

// Reopens the payment history, the source of the open amount in the summary and of the print
// button's state.
void TF_Titulo_Pagar_Detalhe::reabreBaixa() {
  Q_Baixa->close();
  // The statement is replaced before the parameters are set, since they belong to its text. A
  // statement in sql_baixa therefore has to offer the parameters sequencial and HOJE too.
  if (!sql_baixa.isEmpty()) Q_Baixa->setSql(sql_baixa);
  Q_Baixa->paramByName(QStringLiteral("sequencial"))
      .setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  // The date comes from the server, so the clock of the workstation has no say in the history.
  Q_Baixa->paramByName(QStringLiteral("HOJE")).setValue(DataHoraServidor().date());
  Q_Baixa->open();
  // Printing is offered only when there is at least one row of history.
  ui->b_imprimir->setEnabled(!Q_Baixa->isEmpty());
}

void TF_Titulo_Pagar_Detalhe::reabreNotas() {
  Q_NotaEntrada->close();
  Q_NotaEntrada->paramByName(kChave).setValue(valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR"));
  Q_NotaEntrada->open();
}

// Reads the quotation for the title as it stands on screen, saved or not. DBEdit7Exit calls this
// again for a new title, because its currency and date may have been typed since the last opening.
void TF_Titulo_Pagar_Detalhe::reabreCotacao() {
  data::Query& t = titulo_();
  Q_Cotacao->close();
  // The origin chosen in the radio group comes first; the title's ORIGEM field is used only when
  // the group gives no code.
  const QString origem = titulos::codigoOrigem(RG_Origem->itemIndex(), academico_);
  Q_Cotacao->paramByName(QStringLiteral("ORIGEM"))
      .setValue(origem.isEmpty() ? texto(t, "ORIGEM") : origem);
  Q_Cotacao->paramByName(QStringLiteral("VALOR")).setValue(valor(t, "VALOR_CAMBIO"));
  // In spite of its name, the parameter HOJE receives the title's issue date here, not the current
  // day.
  Q_Cotacao->paramByName(QStringLiteral("HOJE")).setValue(valor(t, "DATA_EMISSAO"));
  Q_Cotacao->paramByName(QStringLiteral("CODIGO_INDICE")).setValue(valor(t, "CODIGO_INDICE"));
  Q_Cotacao->open();
}

// Shows the settled sums and decides which foreign-currency rows appear: none, one or two. It
// expects Q_Baixa to be reopened already, for the open amount at the end.
void TF_Titulo_Pagar_Detalhe::reabreResumo() {
  data::Query& t = titulo_();
  Q_Resumo->close();
  Q_Resumo->paramByName(QStringLiteral("sequencial")).setValue(valor(t, "SEQUENCIAL_TITULO_PAGAR"));
  Q_Resumo->open();
  const data::Query& r = *Q_Resumo;
  const auto cifra = [](const QString& c) {
    return QStringLiteral(" (") + c + QStringLiteral(") ");
  };
  ui->pMoedaNacional->setTitle(QStringLiteral("Moeda Nacional") +
                               cifra(texto(r, "CIFRA_NACIONAL")));
  // The title is set anew on each call because a branch below appends to it; without this, the
  // currency signs would pile up from one title to the next.
  ui->pMoedaEstrangeira->setTitle(texto(t, "CIFRA"));
  // A title counts as foreign only when both its currency and the configured national one are
  // known and differ. If either is missing, it is shown as national and the foreign panels stay
  // hidden.
  const bool estrangeira = !moedaNacional_.isNull() && !nulo(t, "CODIGO_INDICE") &&
                           inteiro(t, "CODIGO_INDICE") != moedaNacional_.toLongLong();
  if (estrangeira) ui->pMoedaEstrangeira->setTitle(BuscaCifraMoeda(valor(t, "CODIGO_INDICE")));
  MostraPaineisMoeda(estrangeira);

  const bool contaInternacional = inteiro(r, "CONTA_MOEDA_INTERNACIONAL") == 1;
  const bool temEstrangeira1 = !nulo(r, "MOEDA_ESTRANGEIRA1");
  const bool temPagamentoEstrangeiro = !nulo(r, "MOEDA_INTERNACIONAL1");
  ui->lbLiquidadoN->setText(dinheiro(r, "VALOR_LIQUIDADO_N").formatted());
  // valor_liquidado1_e / 2_e: the configured foreign currency unless it was not paid in,
  // or the currencies paid in when asked to.
  const money::Money e1 = !contaInternacional && dinheiro(r, "SOMA_ESTRANGEIRA1").cents() != 0
                              ? dinheiro(r, "SOMA_ESTRANGEIRA1")
                              : dinheiro(r, "SOMA_INTERNACIONAL1");
  // The second amount follows the same choice as the first. With contaInternacional false,
  // SOMA_ESTRANGEIRA2 at 0 and SOMA_INTERNACIONAL2 at 250.00, e2 becomes 250.00; with
  // SOMA_ESTRANGEIRA2 at 80.00 it would be 80.00.
  const money::Money e2 = !contaInternacional && dinheiro(r, "SOMA_ESTRANGEIRA2").cents() != 0
                              ? dinheiro(r, "SOMA_ESTRANGEIRA2")
                              : dinheiro(r, "SOMA_INTERNACIONAL2");
  ui->lbLiquidado1E->setText(e1.formatted());
  ui->lbLiquidado2E->setText(e2.formatted());
  bool linha1 = false, linha2 = false;
  // No foreign currency to report: both rows keep the false set above and are hidden.
  if (!temEstrangeira1 && !contaInternacional && !temPagamentoEstrangeiro) {
  } else if (!contaInternacional && !temPagamentoEstrangeiro) {
    // Only the configured foreign currency is present, so one row is enough and it takes that
    // currency's sign.
    linha1 = true;
    ui->LbEstrangeira1->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_ESTRANGEIRA1")));
  } else {
    // Here the currencies actually paid in are shown. Their sign is added to the panel's title,
    // and each row appears only if its currency is filled in.
    ui->pMoedaEstrangeira->setTitle(ui->pMoedaEstrangeira->title() +
                                    cifra(texto(r, "CIFRA_INTERNACIONAL1")));
    linha1 = temPagamentoEstrangeiro;
    linha2 = !nulo(r, "MOEDA_INTERNACIONAL2");
    ui->LbEstrangeira1->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_INTERNACIONAL1")));
    ui->LbEstrangeira2->setText(QStringLiteral("Liquidado") +
                                cifra(texto(r, "CIFRA_INTERNACIONAL2")));
  }
  // The caption, the amount and the other cells of a row are switched together, so that the
  // columns of the summary keep the same number of rows.
  for (QWidget* w :
       {static_cast<QWidget*>(ui->LbEstrangeira1), static_cast<QWidget*>(ui->lbLiquidado1E),
        static_cast<QWidget*>(ui->lbCotacaoVazia2),
        static_cast<QWidget*>(ui->DBText_VALOR_LIQUIDO_DOLAR1)})
    w->setVisible(linha1);
  for (QWidget* w :
       {static_cast<QWidget*>(ui->LbEstrangeira2), static_cast<QWidget*>(ui->lbLiquidado2E),
        static_cast<QWidget*>(ui->lbCotacaoVazia3),
        static_cast<QWidget*>(ui->DBText_VALOR_LIQUIDO_DOLAR2)})
    w->setVisible(linha2);
  // "Em Aberto": the history's open value, or the updated value without history.
  ui->lbAbertoN->setText(Q_Baixa->active() && !Q_Baixa->isEmpty()
                             ? dinheiro(*Q_Baixa, "VALOR_ABERTO").formatted()
                             : dinheiro(t, "VALOR_ATUALIZADO").formatted());
  // False, because showing a title must not write COTACAO_DIA into it; only the visibility is set.
  mostraCotacaoDia(false);
}

// The summary reads as one table: the caption column and the value columns have rows of
// one height, packed from the top under a title of the same height, and every value sits
// right-aligned in the same sunken cell, whether a bound display or a computed label.
void TF_Titulo_Pagar_Detalhe::alinhaResumo() {
  // The title is one space and not empty, because a QGroupBox without a title reserves no line for
  // it and the captions would sit higher than their values.
  ui->pRotulos->setTitle(QStringLiteral(" "));
  QGroupBox* colunas[] = {ui->pRotulos, ui->pMoedaNacional, ui->pCotacao, ui->pMoedaEstrangeira};
  // Two passes are needed: the first finds the tallest label of all the columns, the second gives
  // that height to each. Hints of 17, 21 and 19 pixels make all the rows 21 high.
  int altura = 0;
  for (QGroupBox* g : colunas)
    for (QLabel* c : g->findChildren<QLabel*>()) {
      if (g != ui->pRotulos) {
        // The frame is set before the size hint is read, since it adds to the height the label
        // asks for.
        c->setFrameShape(QFrame::StyledPanel);
        c->setFrameShadow(QFrame::Sunken);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      } else {
        c->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      }
      altura = std::max(altura, c->sizeHint().height());
    }
  for (QGroupBox* g : colunas) {
    for (QLabel* c : g->findChildren<QLabel*>()) c->setFixedHeight(altura);
    // The stretch takes up the spare height below the last row, which packs the rows at the top. A
    // column with another kind of layout is left as it is.
    if (auto* v = qobject_cast<QVBoxLayout*>(g->layout())) v->addStretch(1);
  }
}

// Shared by the summary and by the currency's exit, so that both show the same panels for the same
// answer. The national panel and the legend do not depend on the currency.
void TF_Titulo_Pagar_Detalhe::MostraPaineisMoeda(bool estrangeira) {
  ui->pLegenda->setVisible(true);
  ui->pMoedaNacional->setVisible(true);
  ui->pCotacao->setVisible(estrangeira);
  ui->pMoedaEstrangeira->setVisible(estrangeira);
}

// Uses a query of its own, so no open display is disturbed. A currency that is not found gives an
// empty text, and the panel's title is then blank.
QString TF_Titulo_Pagar_Detalhe::BuscaCifraMoeda(const QVariant& codigo) {
  data::Query q(db());
  q.setSql(titulos::sqlCifraMoeda());
  q.paramByName(QStringLiteral("CODIGO_MOEDA")).setValue(codigo);
  q.open();
  return q.isEmpty() ? QString() : q.field(0).asString();
}

// Reads the index value for the server's current date. The rule is told two things separately,
// whether a row exists and whether it holds a value, so a missing row and a null value remain
// distinct cases.
money::Factor TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const QVariant& codigo) {
  data::Query q(db());
  q.setSql(titulos::sqlValorIndice());
  q.paramByName(QStringLiteral("INDICE")).setValue(codigo);
  q.paramByName(QStringLiteral("DATA")).setValue(DataHoraServidor().date());
  q.open();
  std::optional<money::Factor> v;
  if (!q.isEmpty() && !q.field(0).isNull()) v = q.field(0).asFactor();
  return titulos::valorIndiceHoje(!q.isEmpty(), v);
}

// Shows or hides the day's quotation by the title's currency and the configured ones. The text is
// computed again only when recalcula is set, the display applies and the title is being edited, so
// viewing a title changes nothing in it.
void TF_Titulo_Pagar_Detalhe::mostraCotacaoDia(bool recalcula) {
  data::Query& t = titulo_();
  // A null code must stay empty: toLongLong would turn it into 0, which the rule would take for a
  // currency code.
  const auto opcional = [](const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
  };
  const bool mostra = titulos::mostraCotacaoDia(
      opcional(valor(t, "CODIGO_INDICE")), opcional(moedaNacional_), opcional(moedaEstrangeira1_));
  ui->Label45->setVisible(mostra);
  ui->DBText28->setVisible(mostra);
  if (mostra && recalcula && editando()) {
    // One reading of the server's date labels the text, while ValorIndiceHoje reads the date again
    // for the rate.
    const QDate hoje = DataHoraServidor().date();
    poe(t, "COTACAO_DIA",
        titulos::textoCotacaoDia(hoje, ValorIndiceHoje(valor(t, "CODIGO_INDICE"))));
  }
}

// The panel for closing the exchange depends on the title's currency and the national one. Called
// when the currency is left, so a change of currency can also clear the closing's data.
void TF_Titulo_Pagar_Detalhe::MostraFechamentoCambio() {
  data::Query& t = titulo_();
  // Stays empty when the configuration holds no national currency or when its look-up throws; the
  // rule then decides without it.
  std::optional<qint64> nacional;
  try {
    const QVariant v = titulos::moedaNacional(db());
    if (!v.isNull()) nacional = v.toLongLong();
  } catch (const std::exception&) {
  }
  const bool mostra = titulos::mostraFechamentoCambio(nacional, inteiro(t, "CODIGO_INDICE"));
  ui->pnlFechamentoCambio->setVisible(mostra);
  // Hidden, the closing is cleared: only on a title being changed, never by showing one.
  if (!mostra && editando()) {
    poe(t, "DATA_FECHAMENTO_CAMBIO", QVariant());
    // The amount is cleared to zero and not to null, unlike the date above. An empty amount
    // therefore becomes 0 as well.
    poeDinheiro(t, "VALOR_FECHAMENTO_CAMBIO", money::Money{});
  }
}

// ---- the net value -----------------------------------------------------------------------

titulos::ValoresTitulo TF_Titulo_Pagar_Detalhe::valores() const {
  // Copies the row into the struct the rules work on, so that they need no dataset. Empty amounts
  // become zero; only DESCONTO keeps empty apart from zero. Changes to the struct reach the title
  // only through gravaValores.
  const data::Query& t = titulo_();
  titulos::ValoresTitulo v;
  v.valor = dinheiro(t, "VALOR");
  v.abatimento = dinheiro(t, "ABATIMENTO");
  v.despesas = dinheiro(t, "DESPESAS");
  v.desconto = dinheiroOuVazio(t, "DESCONTO");
  v.descTipoDesconto = texto(t, "DESC_TIPO_DESCONTO");
  // When the description is empty, the stored type decides: "V" gives "$", and anything else, an
  // empty type included, gives "%".
  if (v.descTipoDesconto.isEmpty())
    v.descTipoDesconto = texto(t, "TIPO_DESCONTO") == QStringLiteral("V") ? QStringLiteral("$")
                                                                          : QStringLiteral("%");
  // An empty field gives an invalid QDate, which is how the rules see that there is no date.
  // gravaValores turns an invalid discount date back into an empty field.
  v.dataDesconto = valor(t, "DATA_DESCONTO").toDate();
  v.descontoDiario = dinheiro(t, "DESCONTO_DIARIO");
  v.multa = dinheiro(t, "MULTA");
  v.jurosMulta = fator(t, "JUROS_MULTA");
  v.moraDiaria = dinheiro(t, "MORA_DIARIA");
  v.jurosMora = fator(t, "JUROS_MORA");
  v.valorJuros = dinheiro(t, "VALOR_JUROS");
  v.taxaBoleto = dinheiro(t, "TAXA_BOLETO");
  v.dataVencimentoOriginal = valor(t, "DATA_VENCIMENTO_ORIGINAL").toDate();
  v.dataVencimento = valor(t, "DATA_VENCIMENTO").toDate();
  v.dataBaixa = valor(t, "DATA_BAIXA").toDate();
  return v;
}

// Writes back eight fields only; a rule that changes another member of v would need its field
// added here. There is no test of the edit state, so callers check editando first. Amounts that
// valores read from null fields come back as zero.
void TF_Titulo_Pagar_Detalhe::gravaValores(const titulos::ValoresTitulo& v) {
  data::Query& t = titulo_();
  poeDinheiro(t, "MULTA", v.multa);
  poeFator(t, "JUROS_MULTA", v.jurosMulta);
  poeDinheiro(t, "MORA_DIARIA", v.moraDiaria);
  poeFator(t, "JUROS_MORA", v.jurosMora);
  poeDinheiro(t, "VALOR_JUROS", v.valorJuros);
  poeDinheiro(t, "DESCONTO_DIARIO", v.descontoDiario);
  if (v.desconto != dinheiroOuVazio(t, "DESCONTO")) poeDinheiro(t, "DESCONTO", v.desconto);
  // An invalid date is written as an empty field, which is how a rule removes the discount date.
  poe(t, "DATA_DESCONTO", v.dataDesconto.isValid() ? QVariant(v.dataDesconto) : QVariant());
}

// Works from the row on screen for the given day and writes nothing, so it can also be asked for a
// date other than today.
money::Money TF_Titulo_Pagar_Detalhe::CalculaValorLiquidoTitulo(QDate hoje) const {
  return titulos::valorLiquido(valores(), hoje);
}

// Renews two amounts from different sources: VALOR_ATUALIZADO is read from the database by the
// title's key, while VALOR_LIQUIDO is computed from the row on screen. It therefore has to run
// after gravaValores.
void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
  // Outside editing nothing is written. Exits such as DBEdit9Exit rely on this test and make none
  // of their own.
  if (!editando()) return;
  data::Query& t = titulo_();
  data::Query q(db());
  q.setSql(titulos::sqlValorAtualizado());
  // A title without a key asks for key 0.
  q.paramByName(QStringLiteral("CHAVE")).setValue(inteiro(t, "SEQUENCIAL_TITULO_PAGAR"));
  q.open();
  // If the query finds no row, the updated value becomes zero.
  poeDinheiro(t, "VALOR_ATUALIZADO",
              q.isEmpty() ? money::Money{} : dinheiro(q, "valor_atualizado"));
  poeDinheiro(t, "VALOR_LIQUIDO", CalculaValorLiquidoTitulo(QDate::currentDate()));
}

// ---- amount exits -------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit() {
  // The fine is derived only from a percentage above zero, so an amount typed directly with no
  // percentage is kept. The net value is renewed in both cases.
  if (editando() && fator(titulo_(), "JUROS_MULTA").units() > 0) {
    titulos::ValoresTitulo v = valores();
    titulos::aplicaPercentualMulta(v);
    gravaValores(v);
  }
  Calcula_Valor_Liquido();
}

// Unlike the fine's exit, this one tests no percentage: the rule also runs for zero and decides
// itself what that means for the late interest.
void TF_Titulo_Pagar_Detalhe::dbMoraPercExit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaPercentualMora(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

// The result is stored before the net value is computed, because Calcula_Valor_Liquido reads the
// row again and not the struct v.
void TF_Titulo_Pagar_Detalhe::DBEdit12Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaJuros(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

// This amount feeds no other field, so only the net value has to follow.
void TF_Titulo_Pagar_Detalhe::DBEdit9Exit() { Calcula_Valor_Liquido(); }

// The daily discount has a rule of its own, apart from the discount that shares aplicaDesconto
// with its type.
void TF_Titulo_Pagar_Detalhe::DBEdit16Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  titulos::aplicaDescontoDiario(v);
  gravaValores(v);
  Calcula_Valor_Liquido();
}

// The answer of aplicaDesconto steers the entry: when true, the type and date controls are opened
// and the focus goes to the type; when false, they are closed and the focus goes to the daily
// discount if that is enabled.
void TF_Titulo_Pagar_Detalhe::TirvelDBCalcEdit4Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  const bool data = titulos::aplicaDesconto(v);
  gravaValores(v);
  // Enabling has to come before setFocus, since a disabled control does not take the focus.
  ui->DBDateEdit4->setEnabled(data);
  ui->DBComboBox1->setEnabled(data);
  if (data)
    ui->DBComboBox1->setFocus();
  else if (ui->DBEdit16->isEnabled())
    ui->DBEdit16->setFocus();
  Calcula_Valor_Liquido();
}

// The type changes what the discount means, so the same rule runs again. Only the date control is
// switched here, because the user is just leaving the type; the focus then goes on to the date or
// to the daily discount.
void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit() {
  if (!editando()) return;
  titulos::ValoresTitulo v = valores();
  const bool data = titulos::aplicaDesconto(v);
  gravaValores(v);
  ui->DBDateEdit4->setEnabled(data);
  if (data)
    ui->DBDateEdit4->setFocus();
  else if (ui->DBEdit16->isEnabled())
    ui->DBEdit16->setFocus();
  Calcula_Valor_Liquido();
}

// The date is checked even when the title is only being viewed, but a refused date is cleared only
// while editing. The focus returns to the date if its control can take it.
void TF_Titulo_Pagar_Detalhe::DBEdit8Exit() {
  titulos::ValoresTitulo v = valores();
  if (const auto aviso = titulos::verificaDataDesconto(v)) {
    widgets::Dialogs::information(*aviso);
    if (editando()) poe(titulo_(), "DATA_DESCONTO", QVariant());
    if (ui->DBDateEdit4->isEnabled() && ui->DBDateEdit4->isVisible()) ui->DBDateEdit4->setFocus();
  }
  // Runs after the clearing above, so the net value is computed without the refused date.
  Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit() {
  if (editando() && dinheiro(titulo_(), "TAXA_BOLETO").cents() != 0) Calcula_Valor_Liquido();
}

// Leaving the value: the cost lines spread again over the new value when the invoice
// manages them, the fine and late-interest percentages again and, on a new title, its
// value in national currency by the configured national currency.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit() {
  // This may save the title, and a refused save throws, in which case nothing below runs. It comes
  // first so that the percentages below work on the row as it stands after that save.
  GeraCustoTituloPagar();
  dbMultaPercExit();
  dbMoraPercExit();
  // The conversion below is only for a title being inserted; an existing title keeps its stored
  // values.
  if (!inserindo()) return;
  data::Query& t = titulo_();
  // The quotation is read again with the currency and date typed so far, since its values are
  // copied into the title at the end.
  reabreCotacao();
  // The conversion uses the index value of the server's current day. If no national currency is
  // configured, the rule receives an empty code and not 0.
  const money::Factor taxa = ValorIndiceHoje(valor(t, "CODIGO_INDICE"));
  const auto c = titulos::converteNovoTitulo(
      dinheiro(t, "VALOR"), inteiro(t, "CODIGO_INDICE"),
      moedaNacional_.isNull() ? std::nullopt : std::optional<qint64>(moedaNacional_.toLongLong()),
      taxa);
  // The converted amounts go through poeDinheiro, so leaving the value again without a change
  // writes none of them a second time.
  poeDinheiro(t, "VALOR_TOTAL", c.valorTotal);
  poeDinheiro(t, "VALOR_TITULO", c.valorTitulo);
  poeDinheiro(t, "VALOR_ATUALIZADO", c.valorAtualizado);
  poeDinheiro(t, "VALOR_ABERTO", c.valorAberto);
  poe(t, "VALOR_CAMBIO", valor(*Q_Cotacao, "VALOR_CAMBIO"));
  poe(t, "COTACAO_HOJE", valor(*Q_Cotacao, "COTACAO_HOJE"));
}

// Leaving the currency renews what depends on it: the description, the number formats, the day's
// quotation, the panel for closing the exchange and the currency panels.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit() {
  data::Query& t = titulo_();
  if (editando()) {
    if (!ui->DBEdit4->text().trimmed().isEmpty()) {
      poe(t, "DESCRICAO_INDICE", titulos::descricaoIndice(valor(t, "CODIGO_INDICE")));
    } else {
      // An empty currency is reported and the focus goes back to the field.
      widgets::Dialogs::warning(QStringLiteral("Moeda Inválida"));
      ui->DBEdit4->setFocus();
    }
    // The related amounts take the display format of VALOR, so that they show as many decimals as
    // the title's value. Fields missing from the row are skipped.
    if (data::Field* v = campo(t, "VALOR"))
      for (const char* n : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
        if (data::Field* f = campo(t, n)) f->setDisplayFormat(v->displayFormat());
  }
  // True, because another currency makes the stored text of the day's quotation out of date; it is
  // still written only while the title is being edited.
  mostraCotacaoDia(true);
  MostraFechamentoCambio();
  const bool estrangeira =
      !moedaNacional_.isNull() && inteiro(t, "CODIGO_INDICE") != moedaNacional_.toLongLong();
  MostraPaineisMoeda(estrangeira);
  if (estrangeira) ui->pMoedaEstrangeira->setTitle(BuscaCifraMoeda(valor(t, "CODIGO_INDICE")));
}

// ---- advances, conversion and cancellation histories -------------------------------------

void TF_Titulo_Pagar_Detalhe::criaConsultasHistorico() {
  // Builds the queries and grids for advances, conversions and cancellations. Like criaConsultas,
  // it opens nothing; reabreHistoricos does that for each title.
  data::Session& s = db();
  auto consulta = [&](const char* nome) {
    auto* q = new data::Query(s, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  // Ties a query to its grid through a read-only source, which the window owns as parent.
  auto grade = [this](data::Query* q, const char* nome, widgets::DbGrid* g) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setReadOnly(true);
    g->setDataSource(d);
  };
  const QString dinheiroFmt = QStringLiteral(",0.00");
  // The second section, after the semicolon, is the pattern for negative amounts, with the minus
  // written out.
  const QString comSinal = QStringLiteral(",0.00;-,0.00");
  using widgets::column;
  // Captions are read as UTF-8 because of their accents; the field names are plain ASCII, for
  // which Latin-1 is enough.
  auto c = [](const char* campo, const char* legenda, int largura) {
    return column(QString::fromLatin1(campo), QString::fromUtf8(legenda), largura);
  };

  // What compensated an advance (origin "A"): reimbursements by receivables, invoices by
  // their due-date links, the advance's occurrence, the one invoice it names, and the
  // titles paid with it. A refused advance, one without a commitment on its cost lines or
  // one that pays a travel advance compensates nothing but those payments.
  Q_Total = consulta("Q_Total");
  // Has no grid: its figures go to the four labels that reabreHistoricos fills.
  Q_Total->setSql(titulos::sqlTotalAdiantamento());

  // The titles this advance paid, and the advances that paid this title.
  Q_TipoBaixa = consulta("Q_TipoBaixa");
  Q_TipoBaixa->setSql(titulos::sqlTipoBaixa());
  grade(Q_TipoBaixa, "DS_TipoBaixa", ui->cxGridDBTableView1);
  ui->cxGridDBTableView1->setColumns({
      c("CHAVE", "Chave", 60),
      c("NUMERO_TITULO", "Número", 90),
      c("FORNECEDOR", "Fornecedor", 200),
      c("DATA_BAIXA", "Data Baixa", 80),
      column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, dinheiroFmt,
             Qt::AlignRight),
  });

  Q_TitulosAdiantamento = consulta("Q_TitulosAdiantamento");
  Q_TitulosAdiantamento->setSql(titulos::sqlTitulosAdiantamento());
  grade(Q_TitulosAdiantamento, "DS_TitulosAdiantamento", ui->DBGrid6);
  ui->DBGrid6->setColumns({
      c("CHAVE", "Chave", 60),
      c("NUMERO_TITULO", "Número Título", 100),
      column(QStringLiteral("VALOR_TITULO"), QStringLiteral("Valor Título"), 90, comSinal,
             Qt::AlignRight),
      c("DATA_BAIXA", "Data Baixa", 80),
      c("FORNECEDOR", "Fornecedor", 200),
      column(QStringLiteral("VALOR_PAGO"), QStringLiteral("Valor Pago"), 90, comSinal,
             Qt::AlignRight),
  });

  // The two sides of the conversion the title took part in.
  Q_ConversaoOrigem = consulta("Q_ConversaoOrigem");
  Q_ConversaoOrigem->setSql(titulos::sqlConversaoOrigem());
  Q_ConversaoDestino = consulta("Q_ConversaoDestino");
  Q_ConversaoDestino->setSql(titulos::sqlConversaoDestino());
  // One list serves both grids, so the two sides of a conversion keep the same columns.
  const QVector<widgets::DbColumn> colunasConversao{
      c("LOCAL", "Local", 45),
      c("EMPRESA", "Empresa", 55),
      c("CHAVE", "Chave", 60),
      c("ESP", "Esp", 40),
      c("NUMERO_TITULO", "Número Título", 100),
      c("EMISSAO", "Emissão", 80),
      c("VENCIMENTO", "Vencimento", 80),
      column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, comSinal, Qt::AlignRight),
  };
  grade(Q_ConversaoOrigem, "DS_ConversaoOrigem", ui->dbg_Origem);
  grade(Q_ConversaoDestino, "DS_ConversaoDestino", ui->dbg_Destino);
  // The title being edited in navy, the others in black.
  for (auto [g, q] : {std::pair{ui->dbg_Origem, Q_ConversaoOrigem},
                      std::pair{ui->dbg_Destino, Q_ConversaoDestino}}) {
    g->setColumns(colunasConversao);
    // A plain copy of the pointer for the lambda below, because capturing a structured binding is
    // not allowed before C++20.
    data::Query* qq = q;
    g->setRowColours([this, qq](int row) -> std::optional<widgets::RowColours> {
      data::Field* f = qq->findField(QStringLiteral("CHAVE"));
      // The key is read each time a row is coloured, so the mark follows the title now in the
      // dataset without setting the colours again. A title without a key marks no row.
      const QVariant atual = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
      if (!f || atual.isNull() || qq->valueAt(row, f->index()).toLongLong() != atual.toLongLong())
        return std::nullopt;
      return widgets::RowColours{QColor(), QColor(0, 0, 128)};
    });
  }

  Q_HistoricoCancelamentoPagFor = consulta("Q_HistoricoCancelamentoPagFor");
  Q_HistoricoCancelamentoPagFor->setSql(titulos::sqlHistoricoCancelamentoPagFor());
  grade(Q_HistoricoCancelamentoPagFor, "DS_HistoricoCancelamentoPagFor", ui->DBGrid5);
  ui->DBGrid5->setColumns({
      c("DATA_CANCELAMENTO", "Cancelamento", 120),
      c("USUARIO", "Usuário", 80),
      c("PAGAMENTO_ELETRONICO", "Pagamento Eletrônico", 110),
      c("MODALIDADE", "Modalidade", 160),
      c("RETORNO", "Retorno", 80),
      c("MOTIVO", "Motivo", 200),
  });

  Q_HistoricoCancelamento = consulta("Q_HistoricoCancelamento");
  // This history is kept apart from the one above, which concerns electronic payments and has its
  // own statement and columns.
  Q_HistoricoCancelamento->setSql(titulos::sqlHistoricoCancelamento());
  grade(Q_HistoricoCancelamento, "DS_HistoricoCancelamento", ui->DBGrid7);
  ui->DBGrid7->setColumns({
      c("CANCELAMENTO", "Cancelamento", 120),
      c("USUARIO", "Usuário", 80),
      c("BAIXA", "Baixa", 80),
      column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, QStringLiteral("##,###,##0.00"),
             Qt::AlignRight),
  });
}

// Reopens the histories for the current title. The conversion's key has to be found before its two
// sides can be opened, so those come last.
void TF_Titulo_Pagar_Detalhe::reabreHistoricos() {
  const QVariant chave = valor(titulo_(), "SEQUENCIAL_TITULO_PAGAR");
  // The parameter's name is passed in because the statements do not agree on it. Each query is
  // closed first, so that it runs again with the new key.
  auto reabre = [&](data::Query* q, const char* parametro, const QVariant& v) {
    q->close();
    q->paramByName(QString::fromLatin1(parametro)).setValue(v);
    q->open();
  };
  reabre(Q_Total, "CHAVE", chave);
  reabre(Q_TipoBaixa, "CHAVE", chave);
  reabre(Q_TitulosAdiantamento, "sequencial_titulo_pagar", chave);
  reabre(Q_HistoricoCancelamentoPagFor, "SEQUENCIAL_TITULO_PAGAR", chave);
  reabre(Q_HistoricoCancelamento, "SEQUENCIAL_TITULO_PAGAR", chave);
  // Without a row the labels stay blank, which keeps "nothing to show" apart from an amount of
  // 0.00.
  for (auto [campo, nome] :
       {std::pair{ui->DBText_VALOR_ADIANTAMENTO, "VALOR_ADIANTAMENTO"},
        std::pair{ui->DBText_T_COMPENSADO, "T_COMPENSADO"},
        std::pair{ui->DBText_T_RESARCIDO, "T_RESARCIDO"}, std::pair{ui->DBText_SALDO, "SALDO"}})
    campo->setText(Q_Total->isEmpty() ? QString() : dinheiro(*Q_Total, nome).formatted());
  // The total is a column of the rows themselves, so the current row is enough and nothing is
  // added up here.
  ui->DBText_TOTAL_PAGO->setText(Q_TitulosAdiantamento->isEmpty()
                                     ? QString()
                                     : dinheiro(*Q_TitulosAdiantamento, "TOTAL_PAGO").formatted());

  // The conversion the title came from or went into.
  sequencialConversao_ = QVariant();
  // The key was reset just above, so a title without a conversion does not keep the one of the
  // title shown before. A title without a key skips the look-up.
  if (!chave.isNull()) {
    data::Query q(db());
    q.setSql(titulos::sqlConversao());
    q.paramByName(QStringLiteral("CHAVE")).setValue(chave);
    q.open();
    if (!q.isEmpty()) {
      sequencialConversao_ = q.fieldByName(QStringLiteral("sequencial_conversao")).value();
      ui->DBText_SEQUENCIAL_CONVERSAO->setText(sequencialConversao_.toString());
      ui->DBText_DATA_CONVERSAO->setText(q.fieldByName(QStringLiteral("data_conversao"))
                                             .asDate()
                                             .toString(QStringLiteral("dd/MM/yyyy")));
      ui->DBText_VALOR_CONVERSAO->setText(dinheiro(q, "valor").formatted());
    }
  }
  // The three labels are filled only when a conversion is found; otherwise they have to be
  // cleared, or they would still show the previous title's.
  if (sequencialConversao_.isNull())
    for (QLabel* l : {static_cast<QLabel*>(ui->DBText_SEQUENCIAL_CONVERSAO),
                      static_cast<QLabel*>(ui->DBText_DATA_CONVERSAO),
                      static_cast<QLabel*>(ui->DBText_VALOR_CONVERSAO)})
      l->clear();
  // Both sides are reopened even with a null key, so that the grids do not keep the rows of the
  // title shown before.
  reabre(Q_ConversaoOrigem, "SEQUENCIAL_CONVERSAO", sequencialConversao_);
  reabre(Q_ConversaoDestino, "SEQUENCIAL_CONVERSAO", sequencialConversao_);
}
