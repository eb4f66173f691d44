/*
 * Lists accounting inconsistencies from one query in a read-only grid and prints the same rows as
 * a banded report. The constructor sets the query's SQL without opening it, ties the grid to it
 * and builds the report layout once, with the company and period texts left empty. Each print
 * fills those two texts, builds a document from the layout and sends it to the printer set up by
 * PrintSetup. The print button follows the query: it is enabled only while the query is open and
 * has rows.
 */
#include "frame/dialogs/U_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/DateFormat.h"
#include "frame/routines/Funcoes.h"
#include "platform/reports/Frame.h"
#include "platform/reports/Renderer.h"
#include "ui_U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EventErrors.h"

// Starts null, and neither the constructor nor the destructor touches it, so its value is up to
// the code that creates the window.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

// These names link two steps: montaRelatorio gives them to the empty header texts, and
// RelatorioBeforePrint finds the texts by them. An element named otherwise would simply stay
// blank.
const QString TF_ProcessarContabilizacaoInconsistencia::pplbEmpresa = QStringLiteral("pplbEmpresa");
const QString TF_ProcessarContabilizacaoInconsistencia::pplbPeriodo = QStringLiteral("pplbPeriodo");

namespace {

// The accepted choices stay in the printer passed in, which B_ImprimeClick then prints to.
bool dialogoImpressao(QWidget* parent, QPrinter& printer, int pageCount) {
  QPrintDialog dlg(&printer, parent);
  dlg.setMinMax(1, pageCount);
  dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    data::Session& session, QWidget* parent)
    : TF_Single_Form5(parent),
      ui(std::make_unique<Ui::TF_ProcessarContabilizacaoInconsistencia>()) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
  resize(760, 420);

  // Created before the query's signal is connected, because atualizaBotoes uses the button without
  // testing it for null.
  B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"), B_Sair);
  B_Imprime->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  B_Imprime->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  connect(B_Imprime, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_ImprimeClick(); }); });

  Q_Inconsistencia = new data::Query(session, this);
  Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
  // The query returns each description twice: descricao, cut to 250 characters, feeds the grid's
  // last column, while descricao_erro, which comes with ic.*, gives the report the full text.
  Q_Inconsistencia->setSql(
      QStringList{QStringLiteral("SELECT ic.*, substr(ic.descricao_erro, 1, 250) AS descricao"),
                  QStringLiteral("  FROM zorva_fis.inconsistencia_contabilizacao ic"),
                  QStringLiteral(" ORDER BY ic.data, ic.especie")});
  connect(Q_Inconsistencia, &data::DataSet::dataSetChanged, this,
          &TF_ProcessarContabilizacaoInconsistencia::atualizaBotoes);

  DS_Inconsistencia = new widgets::DataSource(Q_Inconsistencia, this);
  DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
  DS_Inconsistencia->setReadOnly(true);

  ui->setupUi(clientArea());
  cxGrid1 = ui->cxGrid1;
  cxGrid1->setDataSource(DS_Inconsistencia);
  cxGrid1->setReadOnly(true);
  auto coluna = [](const char* campo, const QString& titulo, int largura) {
    widgets::DbColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = titulo;
    c.width = largura;
    return c;
  };
  cxGrid1->setColumns({coluna("CODIGO_EMPRESA", QStringLiteral("Empresa"), 60),
                       coluna("DATA", QStringLiteral("Data"), 130),
                       coluna("CHAVE", QStringLiteral("Chave"), 80),
                       coluna("ESPECIE", QStringLiteral("Espécie"), 60),
                       coluna("DOCUMENTO", QStringLiteral("Documento"), 100),
                       coluna("DESCRICAO", QStringLiteral("Descrição"), 300)});
  // The description is the last column, so it takes whatever width the others leave over.
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  cxGrid1->verticalHeader()->hide();
  frame::applyGridStyles(cxGrid1);

  // Held as a replaceable function, so the dialog can be swapped for another setup; returning
  // false cancels the print.
  PrintSetup = [this](QPrinter& printer, int pageCount) {
    return dialogoImpressao(this, printer, pageCount);
  };

  // Needs Q_Inconsistencia to exist, since the layout is bound to it here and keeps using it for
  // later prints.
  montaRelatorio();
  // No change signal has come from the query yet, so the button's first state is set by hand.
  atualizaBotoes();
  FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::montaRelatorio() {
  using namespace reports;
  Relatorio.page = PageSetup{};  // A4 portrait
  Relatorio.setDataSet(Q_Inconsistencia);
  ReportFrame moldura;
  moldura.title = QStringLiteral("Relação Inconsistências Contabilização");
  applyFrame(Relatorio, moldura);

  Font rotulo;
  rotulo.bold = true;
  Font texto;
  texto.pointSize = 7;
  // Copied from the detail font, so the column titles keep the 7-point size of the rows and differ
  // only in being bold.
  Font titulo = texto;
  titulo.bold = true;

  // The company and the period, then the column titles, on every page.
  Band& cabecalho = Relatorio.band(BandKind::ColumnHeader, 19);
  cabecalho.addText({0, 1, 18, 5}, QStringLiteral("Empresa:"), rotulo);
  Element& empresa = cabecalho.addText({19, 1, 0, 5}, QString(), rotulo);
  empresa.name = pplbEmpresa;
  empresa.anchor = Anchor::Span;
  cabecalho.addText({0, 6, 18, 5}, QStringLiteral("Período:"), rotulo);
  Element& periodo = cabecalho.addText({19, 6, 0, 5}, QString(), rotulo);
  periodo.name = pplbPeriodo;
  periodo.anchor = Anchor::Span;

  struct Coluna {
    double x, largura;
    QString titulo, campo;
    HAlign alinhamento;
  };
  // One table places both the titles and the detail fields, which keeps them aligned. Each column
  // must end before the next begins: Documento starts at 85 and is 30 wide, so it ends at 115, and
  // the description starts at 117.
  const Coluna colunas[] = {
      {0, 13, QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), HAlign::Right},
      {15, 30, QStringLiteral("Data"), QStringLiteral("DATA"), HAlign::Left},
      {46, 20, QStringLiteral("Chave"), QStringLiteral("CHAVE"), HAlign::Right},
      {68, 16, QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), HAlign::Left},
      {85, 30, QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), HAlign::Left},
  };
  // The description stays out of the table because its field wraps and spans, unlike the
  // fixed-width columns.
  constexpr double xDescricao = 117;
  for (const Coluna& c : colunas)
    cabecalho.addText({c.x, 13, c.largura, 4}, c.titulo, titulo, c.alinhamento);
  cabecalho.addText({xDescricao, 13, 60, 4}, QStringLiteral("Descrição"), titulo);
  cabecalho.addLine({0, 18}, {0, 18}, 0.2).anchor = Anchor::Span;

  // One row per inconsistency; the description is the whole descricao_erro, wrapped,
  // and the row grows to hold it.
  Band& detalhe = Relatorio.band(BandKind::Detail, 5);
  detalhe.stretch = true;
  for (const Coluna& c : colunas)
    detalhe.addField({c.x, 0.5, c.largura, 4}, c.campo, texto, c.alinhamento);
  Element& descricao = detalhe.addField({xDescricao, 0.5, 0, 4}, QStringLiteral("DESCRICAO_ERRO"),
                                        texto, HAlign::Left, TextMode::Wrap);
  descricao.anchor = Anchor::Span;
}

// Sets the two header texts: the company's name in capitals, and a period with the server's
// current day on both sides of " a ". They are worked out once, at construction;
// RelatorioBeforePrint copies whatever they hold at each print.
void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
  sEmpresaContabil = NomeRazaoSocialEmpresa(EmpresaAtual()).toUpper();
  const QString hoje = DataHoraServidor().date().toString(QLatin1String(frame::ShortDateFormat));
  sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() { TF_Single_Form5::FormShow(); }

// Runs on every change of the query and once from the constructor. The query is asked whether it
// is empty only when it is open.
void TF_ProcessarContabilizacaoInconsistencia::atualizaBotoes() {
  B_Imprime->setEnabled(Q_Inconsistencia->active() && !Q_Inconsistencia->isEmpty());
}

// Writes the company and period into the layout itself, so each print overwrites the texts of the
// one before.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
  using namespace reports;
  Band* cabecalho = Relatorio.findBand(BandKind::ColumnHeader);
  auto escreve = [cabecalho](const QString& nome, const QString& valor) {
    // A missing band, a missing element or an element that is not a text leaves a null pointer,
    // and the value is then skipped without an error.
    Element* e = cabecalho ? cabecalho->find(nome) : nullptr;
    if (auto* t = e ? std::get_if<TextItem>(&e->item) : nullptr) t->text = valor;
  };
  escreve(pplbEmpresa, sEmpresaContabil);
  escreve(pplbPeriodo, sPeriodoContabil);
}

// The texts must be written before build, because the document is made from the layout as it
// stands at that moment.
reports::Document TF_ProcessarContabilizacaoInconsistencia::PreparaRelatorio() {
  RelatorioBeforePrint();
  return Relatorio.build();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
  // The document is built before the printer is set up, because its page count limits the range
  // offered in the dialog. An empty one returns without asking the user anything.
  const reports::Document doc = PreparaRelatorio();
  if (doc.isEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrintSetup || !PrintSetup(printer, doc.pageCount())) return;
  reports::printDocument(doc, printer);
}
