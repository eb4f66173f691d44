/*
 * Prints the payment history of one payable title, with a summary that follows what the editor
 * window shows. LigaHistoricoPagamento connects the editor's print button; a click finds the title
 * and payment data and passes them to ImprimeHistoricoPagamento, which stops when there are no
 * payments. Otherwise ResumoDaTela collects the totals, captions and visibility of the editor's
 * labels, Prepara builds the report bands from them, and the preview opens. Prepara has to run
 * before the preview, as it supplies both the data set and the bands.
 */
#include "payables/windows/RelatorioHistoricoPagamento.h"

#include <QAbstractButton>
#include <QLabel>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "frame/bases/C_DetailGrid2.h"
#include "frame/bases/WindowChrome.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/money/Money.h"

using reports::BandKind;
using reports::HAlign;

namespace titulos {

QString FormataResumo(money::Money v) { return v.formatted(); }

namespace {

// The amount a label shows ("1.234,56"); nothing when it shows none.
std::optional<money::Money> valorDoRotulo(const QWidget& janela, const char* nome) {
  // A missing label, or a child of that name that is not a QLabel, gives nothing, so the caller
  // can fall back on the field.
  const auto* l = janela.findChild<const QLabel*>(QString::fromLatin1(nome));
  if (!l) return std::nullopt;
  return money::Money::fromText(l->text());
}

// A missing field, a null value or a data set without rows counts as zero.
money::Money valorDoCampo(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  if (!f || f->isNull() || ds.isEmpty()) return {};
  return f->asMoney();
}

// A line of the screen is shown when its caption or its value is.
bool linhaVisivel(const QWidget& janela, const char* legenda, const char* valor) {
  const auto* a = janela.findChild<const QWidget*>(QString::fromLatin1(legenda));
  const auto* b = janela.findChild<const QWidget*>(QString::fromLatin1(valor));
  // An editor with neither widget has nothing hidden, so the line is printed.
  if (!a && !b) return true;
  // isHidden tells whether the widget itself was hidden; isVisible would also be false when a
  // parent, such as a tab page not in front, is not showing.
  return (a && !a->isHidden()) || (b && !b->isHidden());
}

QString legenda(const QWidget& janela, const char* nome, const QString& padrao) {
  const auto* l = janela.findChild<const QLabel*>(QString::fromLatin1(nome));
  return l && !l->text().isEmpty() ? l->text() : padrao;
}

}  // namespace

// What the screen shows comes first and the title's field is the fallback. The two settled amounts
// have no field to fall back on and become zero. For the captions, the text already in the struct
// is the fallback.
ResumoHistorico ResumoDaTela(const QWidget& editor, const data::DataSet& titulo) {
  ResumoHistorico r;
  r.original = valorDoRotulo(editor, "DBText_VALOR_TITULO").value_or(valorDoCampo(titulo, "VALOR"));
  r.atualizado = valorDoRotulo(editor, "DBText_VALOR_ATUALIZADO_N")
                     .value_or(valorDoCampo(titulo, "VALOR_ATUALIZADO"));
  r.liquidadoNacional = valorDoRotulo(editor, "lbLiquidadoN").value_or(money::Money{});
  r.liquidadoEstrangeira = valorDoRotulo(editor, "lbLiquidado1E").value_or(money::Money{});
  r.emAberto = valorDoRotulo(editor, "lbAbertoN").value_or(valorDoCampo(titulo, "VALOR_ABERTO"));
  r.nacionalVisivel = linhaVisivel(editor, "LbNacional", "lbLiquidadoN");
  r.estrangeiraVisivel = linhaVisivel(editor, "LbEstrangeira1", "lbLiquidado1E");
  r.legendaNacional = legenda(editor, "LbNacional", r.legendaNacional);
  r.legendaEstrangeira = legenda(editor, "LbEstrangeira1", r.legendaEstrangeira);
  return r;
}

}  // namespace titulos

namespace {

// The summary rows' tops, in millimetres from the top of the band, as designed.
constexpr double kLinhas[] = {9.26, 13.49, 17.73, 21.96, 26.19};

// One column of the history: caption, position, width, alignment and the columns it
// reads (the first the history has).
struct Coluna {
  const char* titulo;
  double x, largura;
  HAlign alinhamento;
  QStringList campos;
};

// Positions and widths are in millimetres; the last column ends at 176 + 21 = 197, where the rule
// under the captions ends too. A column with two field names serves histories that name it either
// way.
const Coluna kColunas[] = {
    {"Conc.", 0, 9, HAlign::Left, {"CONCILIADO"}},
    {"Data", 9, 17, HAlign::Left, {"DATA"}},
    {"Tipo", 26, 10, HAlign::Left, {"CODIGO_TIPO_BAIXA"}},
    {"Moeda", 36, 11, HAlign::Left, {"CIFRA"}},
    {"Bruto", 47, 18, HAlign::Right, {"VALOR_BRUTO", "BRUTO"}},
    {"Acréscimos", 65, 18, HAlign::Right, {"ACRESCIMOS"}},
    {"Descontos", 83, 17, HAlign::Right, {"DESCONTOS"}},
    {"Líquido", 100, 18, HAlign::Right, {"VALOR_LIQUIDO", "LIQUIDO"}},
    {"Banco", 119, 10, HAlign::Left, {"CODIGO_BANCO", "BANCO"}},
    {"Agência", 129, 12, HAlign::Left, {"CODIGO_AGENCIA", "AGENCIA"}},
    {"Conta", 141, 15, HAlign::Left, {"NUMERO_CONTA", "CONTA"}},
    {"Documento", 156, 20, HAlign::Left, {"DOCUMENTO"}},
    {"Usuário", 176, 21, HAlign::Left, {"USUARIO"}},
};

// The alignment doubles as the type: right-aligning a column also makes textoDe read it as money.
bool ehDinheiro(const Coluna& c) { return c.alinhamento == HAlign::Right; }

QString textoDe(const data::DataSet& ds, int linha, const QStringList& campos, bool dinheiro) {
  for (const QString& nome : campos) {
    const data::Field* f = ds.findField(nome);
    if (!f) continue;
    // The row being printed is read by position, not through the field's current value, so the
    // field is used only to find its column index.
    const int i = ds.fieldNames().indexOf(f->fieldName());
    if (i < 0) continue;
    // The first name the data set has decides: a null there prints blank and the next name is not
    // tried.
    if (ds.isNullAt(linha, i)) return QString();
    // Text that cannot be read as an amount prints as zero, not blank.
    if (dinheiro)
      return titulos::FormataResumo(
          money::Money::fromText(ds.valueAt(linha, i).toString()).value_or(money::Money{}));
    const QVariant v = ds.valueAt(linha, i);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
      return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    return ds.textAt(linha, i);
  }
  return QString();
}

// Reads the title's current record, unlike textoDe, which is given a row. Dates lose their time of
// day, and a missing field, null value or empty data set gives an empty text.
QString campoTitulo(const data::DataSet& t, const char* nome) {
  const data::Field* f = t.findField(QString::fromLatin1(nome));
  if (!f || t.isEmpty() || f->isNull()) return QString();
  const QVariant v = f->value();
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
  return f->asString();
}

}  // namespace

RelatorioHistoricoPagamento::RelatorioHistoricoPagamento()
    : TF_RelatorioBase(QStringLiteral("ZORVA - Sistemas Corporativos (RB)")) {
  report_.page.margins = reports::Margins{6.35, 6.35, 6.35, 6.35};
  QRLabel1.setCaption(QStringLiteral("Histórico Pagamento"));
  reports::Band& rodape = report_.band(BandKind::PageFooter);
  // The footer elements are found by name and left alone when absent. std::get throws if the
  // element found is not a text item.
  if (reports::Element* e = rodape.find(reports::frame::kIssuedLabel))
    std::get<reports::TextItem>(e->item).text = QStringLiteral("Emissão :");
  if (reports::Element* e = rodape.find(reports::frame::kPage))
    std::get<reports::TextItem>(e->item).text = QStringLiteral("{page} de {pages}");
}

void RelatorioHistoricoPagamento::BeforePrint() {
  // The logo on every print (its tag is never set).
  QRImage1.Tag = 0;
  CarregaLogotipo();
}

// Each band is removed before it is built again, so a second call replaces the contents and does
// not add to them.
void RelatorioHistoricoPagamento::Prepara(const data::DataSet& titulo, const data::DataSet& baixa,
                                          const titulos::ResumoHistorico& resumo) {
  using reports::Font;
  const Font normal;
  Font negrito;
  negrito.bold = true;
  // The report is given the address of the payments, not a copy, and the detail cells read their
  // rows from the data set when they are drawn.
  report_.setDataSet(&baixa);

  // The title and the column captions.
  report_.removeBand(BandKind::Title);
  reports::Band& cab = report_.band(BandKind::Title, 26);
  const struct {
    const char* rotulo;
    const char* campo;
    double x, y;
  } dados[] = {
      {"Empresa:", "RAZAO_SOCIAL_EMPRESA", 0, 0},
      {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR", 0, 5},
      {"Vencimento:", "DATA_VENCIMENTO", 0, 10},
      {"N° Título:", "NUMERO_TITULO", 60, 10},
      {"Valor:", "VALOR", 130, 10},
  };
  for (const auto& d : dados) {
    cab.addText({d.x, d.y, 20, 4.5}, QString::fromUtf8(d.rotulo), negrito).name =
        QStringLiteral("Rotulo_") + QString::fromLatin1(d.campo);
    // VALOR goes through the money format, so a missing amount prints as zero while the other
    // fields print blank.
    const QString valor =
        QString::fromLatin1(d.campo) == QLatin1String("VALOR")
            ? titulos::FormataResumo(
                  money::Money::fromText(campoTitulo(titulo, d.campo)).value_or(money::Money{}))
            : campoTitulo(titulo, d.campo);
    // Values start 21 mm after their caption. The two company names, at x 0 and above y 10, get
    // 170 mm; the others share their line and get 45 mm.
    cab.addText({d.x + 21, d.y, d.x == 0 && d.y < 10 ? 170.0 : 45.0, 4.5}, valor, normal).name =
        QString::fromLatin1(d.campo);
  }
  report_.removeBand(BandKind::ColumnHeader);
  reports::Band& colunas = report_.band(BandKind::ColumnHeader, 6);
  for (const Coluna& c : kColunas)
    colunas.addText({c.x, 0.5, c.largura, 4.5}, QString::fromUtf8(c.titulo), negrito,
                    c.alinhamento);
  colunas.addLine({0, 5.5}, {197, 5.5}, 0.2);

  // One line per payment.
  report_.removeBand(BandKind::Detail);
  reports::Band& linha = report_.band(BandKind::Detail, 4.5);
  for (const Coluna& c : kColunas) {
    // The lambda runs later, once per printed row, so it takes its own copies of the names and the
    // money flag.
    const QStringList campos = c.campos;
    const bool dinheiro = ehDinheiro(c);
    linha
        .addFunction(
            {c.x, 0, c.largura, 4.2},
            [campos, dinheiro](const reports::BandContext& ctx) {
              return ctx.dataSet ? textoDe(*ctx.dataSet, ctx.row, campos, dinheiro) : QString();
            },
            normal, c.alinhamento)
        .name = campos.first();
  }

  // The summary, laid out as designed and then as the screen shows it: a hidden
  // settled line is left out and the rows below it move up.
  report_.removeBand(BandKind::Summary);
  reports::Band& resumoBanda = report_.band(BandKind::Summary, 32);
  resumoBanda.addLine({120, 1}, {197, 1}, 0.2);
  // valores, textos, visivel and topo run parallel to kLinhas: index 2 is the national settled
  // amount, 3 the foreign one and 4 the open amount. A new row has to be added to all of them.
  const money::Money valores[] = {resumo.original, resumo.atualizado, resumo.liquidadoNacional,
                                  resumo.liquidadoEstrangeira, resumo.emAberto};
  QString textos[] = {QStringLiteral("Original"), QStringLiteral("Atualizado"),
                      QStringLiteral("Liquidado"), QStringLiteral("Liquidado"),
                      QStringLiteral("Em Aberto")};
  bool visivel[] = {true, true, true, true, true};
  double topo[std::size(kLinhas)];
  std::copy(std::begin(kLinhas), std::end(kLinhas), std::begin(topo));
  // With the foreign line hidden, the open amount moves from 26.19 up to 21.96. The remaining
  // settled line takes its caption from the screen; when both are printed, both read "Liquidado".
  // This test comes first, so with both lines hidden the national one is still printed.
  if (!resumo.estrangeiraVisivel) {
    visivel[3] = false;
    topo[4] = kLinhas[3];
    textos[2] = resumo.legendaNacional;
  } else if (!resumo.nacionalVisivel) {
    // With only the national line hidden, two rows move up: the foreign one from 21.96 to 17.73
    // and the open amount from 26.19 to 21.96.
    visivel[2] = false;
    topo[3] = kLinhas[2];
    topo[4] = kLinhas[3];
    textos[3] = resumo.legendaEstrangeira;
  }
  for (size_t i = 0; i < std::size(kLinhas); ++i) {
    const QString nome = QString::fromLatin1(Linhas[i]);
    reports::Element& l = resumoBanda.addText({120, topo[i], 40, 4.2}, textos[i], negrito);
    l.name = nome + QStringLiteral("Titulo");
    // A hidden row is still added, with visible off, so its elements can be found by name. Its top
    // may equal that of the row that moved up.
    l.visible = visivel[i];
    reports::Element& v = resumoBanda.addText(
        {160, topo[i], 37, 4.2}, titulos::FormataResumo(valores[i]), normal, HAlign::Right);
    v.name = nome + QStringLiteral("Valor");
    v.visible = visivel[i];
  }
}

void ImprimeHistoricoPagamento(QWidget& editor, const data::DataSet& titulo,
                               const data::DataSet& baixa) {
  // A closed payment query is treated like an empty one. After the message, SilentAbort leaves the
  // print action; the button's handler runs it inside frame::guarded.
  if (!baixa.active() || baixa.isEmpty()) {
    widgets::Dialogs::information(QStringLiteral("Não há Dados para Imprimir! "));
    throw widgets::SilentAbort();
  }
  RelatorioHistoricoPagamento r;
  r.Prepara(titulo, baixa, titulos::ResumoDaTela(editor, titulo));
  r.Preview(&editor);
}

void LigaHistoricoPagamento(TF_DetailGrid2& editor) {
  auto* botao = editor.findChild<QAbstractButton*>(QStringLiteral("b_imprimir"));
  // An editor without this button is left as it is, with no error.
  if (!botao) return;
  // The editor is also the connection's context, so the connection ends with it. The QPointer
  // turns null if the editor is destroyed, which the test inside the lambda relies on.
  QPointer<TF_DetailGrid2> e(&editor);
  QObject::connect(botao, &QAbstractButton::clicked, &editor, [e] {
    frame::guarded([e] {
      if (!e || !e->MainTable) return;
      // Q_Baixa is looked up at each click, not when connecting, so it may be created after this
      // function ran. Without it the click does nothing.
      auto* baixa = e->findChild<data::Query*>(QStringLiteral("Q_Baixa"));
      if (!baixa) return;
      ImprimeHistoricoPagamento(*e, *e->MainTable, *baixa);
    });
  });
}
