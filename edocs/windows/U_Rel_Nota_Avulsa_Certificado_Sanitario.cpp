/*
 * Prints the sanitary certificate or transit guide of one outgoing invoice as text cells laid over
 * a plant's form. FormShow fills the fields from the company's parameters; both buttons lead to
 * imprime, which picks the configured routine, reads Q_Relatorio, sets the geometry and lets the
 * routine fill paginas_. The routine works on the window itself: counters, totals and the diversos
 * state are shared with rodape, so the product lines must be printed before the footer is built.
 * The finished pages go to Visualizador or, through a temporary PDF, to the printer.
 */
#include "edocs/windows/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"

#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/windows/MostraMensagem.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/NumEdit.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Preview.h"
#include "frame/Arquivos.h"
#include "platform/reports/Renderer.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "ui_U_Rel_Nota_Avulsa_Certificado_Sanitario.h"

using edocs::CelulasTexto;
using edocs::TipoDocumentoCertificado;

namespace {

// What is typed in `e` is shown in capitals.
void maiusculas(QLineEdit* e) {
  // textEdited fires for typing and not for setText, so the correction does not call itself again.
  // setText sends the cursor to the end, hence the saved position: typing in the middle of a word
  // goes on where it was.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toUpper()) {
      const int pos = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(pos);
    }
  });
}

// A column the query does not bring gives an empty text instead of an error, so one routine can
// run over both forms of the report query.
QString texto(const data::DataSet& q, const char* coluna) {
  const data::Field* f = q.findField(QString::fromLatin1(coluna));
  return f ? f->asString() : QString();
}

// The print routine of the plants' forms: the product lines from line 10, twelve a
// page, the first line's consignee and destination kept for the footer, and the
// plant's footer on the last page.
edocs::RotinaCertificado rotinaPadrao(
    std::function<CelulasTexto(const edocs::RodapeCertificado&, bool metodoC)> totais) {
  // The footer builder is captured by value, so the routine stays usable after rotinaPadrao has
  // returned and its argument is gone.
  return [totais](TF_Rel_Nota_Avulsa_Certificado_Sanitario& w) {
    data::Query& q = *w.Q_Relatorio;
    w.LinIni = 10;
    w.Lin = w.LinIni;
    w.Col = 0;
    w.Total_Quantidade = 0;
    w.Total_Peso = 0;
    // The first row's values go into diversos before the loop, because VerificaDiversos passes
    // that state on with each row and rodape takes the consignee from it.
    q.first();
    w.diversos.Consignatario_Ini = texto(q, "CONSIGNATARIO_INI");
    w.diversos.Destino_Ini = texto(q, "DESTINO_INI");
    // The presence of the column, not a flag, tells which report query ran and whether the product
    // code precedes the description.
    const bool comSif = q.findField(QStringLiteral("CODIGO_PRODUTO_SIF")) != nullptr;
    for (; !q.eof(); q.next()) {
      if (w.Lin > w.LinIni + 11) {
        w.NovaPagina();
        w.Lin = w.LinIni;
      }
      const double quantidade = q.fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
      const double peso = q.fieldByName(QStringLiteral("PESO")).asFloat();
      w.Imprime(w.Lin, w.Col + 5,
                w.RemoveChar(comSif ? texto(q, "CODIGO_PRODUTO_SIF") + QStringLiteral(" ") +
                                          texto(q, "DESCRICAO")
                                    : texto(q, "DESCRICAO")));
      w.Imprime(w.Lin, w.Col + 62, texto(q, "NATUREZA_VOLUME"));
      w.Imprime(w.Lin, w.Col + 80, edocs::quantidadeCertificado(quantidade));
      w.Imprime(w.Lin, w.Col + 95, edocs::pesoCertificado(peso));
      // The totals run over the whole invoice; a page break does not reset them.
      w.Total_Quantidade += quantidade;
      w.Total_Peso += peso;
      w.VerificaDiversos();
      ++w.Lin;
    }
    // rodape reads its texts from the current row, so the query is put on the last product line
    // once the loop has run out.
    q.last();
    // rodape is called after the loop, when the totals and the diversos decision are complete.
    w.ImprimeTotais(totais(w.rodape(), w.metodoC()));
  };
}

}  // namespace

const QHash<QString, edocs::RotinaCertificado>& edocs::RotinasCertificado() {
  // Built on the first call and kept for the life of the program, so the returned reference and
  // iterators into it stay valid. Builders without a METODO_C variant are wrapped in a lambda that
  // drops the flag.
  static const QHash<QString, RotinaCertificado> rotinas = {
      {QStringLiteral("ex_impressao_certificado_sanitario_quenfar"),
       rotinaPadrao(ImprimeTotaisCertificadoSanitario)},
      {QStringLiteral("ex_impressao_certificado_sanitario_pradomar"),
       rotinaPadrao([](const RodapeCertificado& r, bool) {
         return ImprimeTotaisCertificadoSanitarioPradomar(r);
       })},
      {QStringLiteral("ex_impressao_guia_transito_quenfar"),
       rotinaPadrao(ImprimeTotaisGuiaTransitoQuenfar)},
      {rotinaGuiaComSif(), rotinaPadrao(ImprimeTotaisGuiaTransitoQuenfar)},
      {QStringLiteral("ex_impressao_guia_transito_quenfar_vetrona"),
       rotinaPadrao(ImprimeTotaisGuiaTransitoQuenfarVetrona)},
      {QStringLiteral("ex_impressao_guia_transito_pradomar"),
       rotinaPadrao(
           [](const RodapeCertificado& r, bool) { return ImprimeTotaisGuiaTransitoPradomar(r); })},
      {QStringLiteral("ex_impressao_guia_transito_lunterra"),
       rotinaPadrao(
           [](const RodapeCertificado& r, bool) { return ImprimeTotaisGuiaTransitoLunterra(r); })},
  };
  return rotinas;
}

// Either a warning or an invoice comes back from the reading: nota is dereferenced on the strength
// of aviso being empty.
void edocs::abreCertificadoSanitario(data::Session& s, double id_nota_fiscal, QWidget* pai) {
  const NotaCertificadoLida lida = lerNotaCertificado(s, id_nota_fiscal);
  if (lida.aviso) {
    mostraMensagem(*lida.aviso);
    return;
  }
  TF_Rel_Nota_Avulsa_Certificado_Sanitario janela(*lida.nota, pai);
  janela.exec();
}

TF_Rel_Nota_Avulsa_Certificado_Sanitario::TF_Rel_Nota_Avulsa_Certificado_Sanitario(
    const edocs::NotaCertificado& nota, QWidget* parent)
    : TF_Print_Form(parent),
      ui(std::make_unique<Ui::TF_Rel_Nota_Avulsa_Certificado_Sanitario>()),
      nota_(nota) {
  setObjectName(QStringLiteral("F_Rel_Nota_Avulsa_Certificado_Sanitario"));
  setWindowTitle(QStringLiteral("Parâmetros de Impressão do Certificado / Guia"));

  // The public pointers below are aliases of the form's widgets, so setupUi has to run before they
  // are taken.
  ui->setupUi(clientArea());
  rgTipoDocumento = ui->rgTipoDocumento;
  edSerie = ui->edSerie;
  edGrau1 = ui->edGrau1;
  edGrau2 = ui->edGrau2;
  edVias = ui->edVias;
  TirvelDateTimeEdit3 = ui->TirvelDateTimeEdit3;
  edNumeroLacre = ui->edNumeroLacre;
  edtEstabelecimentoOrigem = ui->edtEstabelecimentoOrigem;
  edMeioTransporte = ui->edMeioTransporte;
  edPlaca = ui->edPlaca;
  Memo1 = ui->Memo1;
  EdtSif = ui->EdtSif;
  lblSif = ui->lblSif;
  // The ids given here are the numbers tipoDocumento returns and imprime works with.
  tipos_ = new QButtonGroup(this);
  tipos_->addButton(ui->rgTipoDocumento0, 0);
  tipos_->addButton(ui->rgTipoDocumento1, 1);
  edVias->setDecimals(0);
  edVias->setShowSeparator(true);
  // Three copies stand until FormShow finds a number in the company's parameters.
  edVias->setValue(3);
  for (QLineEdit* e : {edtEstabelecimentoOrigem, edMeioTransporte, edPlaca}) maiusculas(e);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  // The data module and its connection must exist before this window is built; both are
  // dereferenced here.
  data::Session& db = *DataModule_Library->Database1;
  Q_Verifica_Imprime_Dados = new data::Query(db, this);
  Q_Verifica_Imprime_Dados->setObjectName(QStringLiteral("Q_Verifica_Imprime_Dados"));
  Q_Verifica_Imprime_Dados->setSql(edocs::sqlDadosImpressaoCertificado());
  Q_Relatorio = new data::Query(db, this);
  Q_Relatorio->setObjectName(QStringLiteral("Q_Relatorio"));
  sqlRelatorio_ = edocs::sqlRelatorioCertificado(false);

  Visualizador = [this](const reports::Document& doc) {
    TF_Preview p(this);
    p.setWindowTitle(QStringLiteral("Rdprint Preview"));
    p.Execute(doc);
  };
}

// Defined here, where the Ui class is complete: the header merely declares it, and unique_ptr
// needs the full type to delete it.
TF_Rel_Nota_Avulsa_Certificado_Sanitario::~TF_Rel_Nota_Avulsa_Certificado_Sanitario() = default;

int TF_Rel_Nota_Avulsa_Certificado_Sanitario::tipoDocumento() const { return tipos_->checkedId(); }

// A number without a button leaves the present choice as it is.
void TF_Rel_Nota_Avulsa_Certificado_Sanitario::setTipoDocumento(int tipo) {
  if (QAbstractButton* b = tipos_->button(tipo)) b->setChecked(true);
}

// Q_Verifica_Imprime_Dados is opened here and left open for rodape. A parameter that was not found
// leaves its field unchanged.
void TF_Rel_Nota_Avulsa_Certificado_Sanitario::FormShow() {
  TF_Print_Form::FormShow();
  Q_Verifica_Imprime_Dados->close();
  Q_Verifica_Imprime_Dados->paramByName(QStringLiteral("CODIGO_EMPRESA"))
      .setAsInteger(nota_.codigoEmpresa);
  Q_Verifica_Imprime_Dados->open();

  const edocs::ParametrosCertificado p = edocs::lerParametrosCertificado(
      *DataModule_Library->Database1, nota_.codigoEmpresa, EmpresaAtual());
  if (p.serie) edSerie->setText(*p.serie);
  if (p.graus) edGrau1->setText(*p.graus);
  if (p.vias) edVias->setValue(*p.vias);
  // Cleared even when the field is hidden, so that rodape does not carry an old SIF text to the
  // footer.
  EdtSif->clear();
  EdtSif->setVisible(p.informaSif);
  lblSif->setVisible(p.informaSif);
  if (p.informaSif) EdtSif->setText(p.sif);
}

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::B_VisualizaClick(QObject* Sender) {
  // The sender decides between preview and print: called with another object than B_Visualiza,
  // either handler prints.
  imprime(Sender == static_cast<QObject*>(B_Visualiza));
}

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::B_ImprimeClick(QObject* Sender) {
  imprime(Sender == static_cast<QObject*>(B_Visualiza));
}

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::imprime(bool visualiza) {
  const int tipo = tipoDocumento();
  if (const auto recusa = edocs::recusaTipoCertificado(tipo)) {
    edocs::mostraMensagem(*recusa);
    return;
  }
  const edocs::DecisaoImpressaoCertificado d = edocs::decideImpressaoCertificado(
      tipo, edocs::lerRotinasConfiguradas(*DataModule_Library->Database1));
  if (d.relatorioComSif) sqlRelatorio_ = edocs::sqlRelatorioCertificado(true);
  Q_Relatorio->close();
  Q_Relatorio->setSql(sqlRelatorio_);
  Q_Relatorio->paramByName(QStringLiteral("NOTA_SAIDA")).setAsInteger(nota_.sequencialNotaSaida);
  Q_Relatorio->open();
  // An invoice without products ends the click by an exception after the message, while the other
  // refusals here simply return.
  if (Q_Relatorio->isEmpty()) {
    edocs::mostraMensagem(edocs::mensagemSemProdutosCertificado());
    throw widgets::SilentAbort();
  }
  const auto docTipo = d.guia ? TipoDocumentoCertificado::GuiaTransito
                              : TipoDocumentoCertificado::CertificadoSanitario;
  // The product check is handed over as a callable, so its query, and the abort it may raise,
  // happen only if geometriaCertificado asks for it.
  geometria_ = edocs::geometriaCertificado(
      docTipo, d.rotina, geometria_, [this] { return VerificaProdutoComestivelNaoComestivel(); },
      layout_comestivel);

  // Starts over with one empty page, so a print after a preview does not add to the pages of the
  // first run.
  paginas_ = {CelulasTexto()};
  const auto& rotinas = edocs::RotinasCertificado();
  const auto it = rotinas.find(d.rotina);
  if (const auto recusa = edocs::recusaRotinaCertificado(d.guia, d.rotina, it != rotinas.end())) {
    // The job is closed without content: nothing reaches the printer.
    paginas_.clear();
    edocs::mostraMensagem(*recusa);
    return;
  }
  (*it)(*this);
  const reports::Document doc = edocs::documentoTexto(geometria_, paginas_);
  if (visualiza) {
    Visualizador(doc);
    return;
  }
  // The folder and the PDF in it are deleted when pasta goes out of scope, so the file exists
  // until imprimirArquivoPdf has returned.
  QTemporaryDir pasta(PastaTemporaria() + QStringLiteral("/certificado-XXXXXX"));
  const QString arquivo = pasta.filePath(QStringLiteral("certificado.pdf"));
  try {
    reports::writePdf(doc, arquivo, {windowTitle()});
    edocs::imprimirArquivoPdf(arquivo);
  } catch (const edocs::ErroSaida& e) {
    widgets::Dialogs::error(e.mensagem());
  }
}

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::Imprime(int linha, int coluna, const QString& texto,
                                                       const QString& fonte) {
  if (paginas_.isEmpty()) paginas_.append(CelulasTexto());
  paginas_.last().append({linha, coluna, texto, fonte});
}

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::NovaPagina() { paginas_.append(CelulasTexto()); }

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::ImprimeTotais(const CelulasTexto& celulas) {
  // Imprime appends to the last page, so the footer lands on the page of the last product lines.
  for (const auto& c : celulas) Imprime(c.linha, c.coluna, c.texto, c.fonte);
}

void TF_Rel_Nota_Avulsa_Certificado_Sanitario::VerificaDiversos() {
  edocs::VerificaDiversos(diversos, texto(*Q_Relatorio, "CONSIGNATARIO"),
                          texto(*Q_Relatorio, "DESTINO"));
}

// Looks the products up by notaSaida, while the report query is bound to sequencialNotaSaida; the
// two numbers are not interchangeable. No answer aborts the print with a message.
int TF_Rel_Nota_Avulsa_Certificado_Sanitario::VerificaProdutoComestivelNaoComestivel() {
  const std::optional<int> comestivel =
      edocs::produtoComestivelCertificado(*DataModule_Library->Database1, nota_.notaSaida);
  if (!comestivel) {
    edocs::mostraMensagem(edocs::mensagemSemProdutosCertificado());
    throw widgets::SilentAbort();
  }
  return *comestivel;
}

bool TF_Rel_Nota_Avulsa_Certificado_Sanitario::metodoC() const {
  return edocs::faturamentoMetodoC(*DataModule_Library->Database1);
}

// Needs Q_Relatorio on a row and Q_Verifica_Imprime_Dados open. Called from the routine after
// last(), it takes the line texts from the last product row.
edocs::RodapeCertificado TF_Rel_Nota_Avulsa_Certificado_Sanitario::rodape() const {
  edocs::RodapeCertificado r;
  for (const char* c : {"NOTAS", "PONTO_EMBARQUE", "REMETENTE", "EMBARCADOR",
                        "ESTABELECIMENTO_ORIGEM", "DESTINO", "CIDADE"})
    r.linha.insert(QString::fromLatin1(c), texto(*Q_Relatorio, c));
  // The row test comes first, so a company without print data gives false and its field is not
  // read.
  r.imprimeDadosEmpresa =
      !Q_Verifica_Imprime_Dados->isEmpty() &&
      Q_Verifica_Imprime_Dados->fieldByName(QStringLiteral("IMPRIME_DADOS_CERTIFICADO"))
              .asInteger() == 1;
  r.nomePlanta = texto(*Q_Verifica_Imprime_Dados, "NOME_PLANTA_CERTIFICADO");
  r.sifPlanta = texto(*Q_Verifica_Imprime_Dados, "SIF_PLANTA_CERTIFICADO");
  r.totalPeso = Total_Peso;
  r.totalQuantidade = Total_Quantidade;
  r.consignatarioIni = diversos.Consignatario_Ini;
  r.imprimeDiversos = diversos.ImprimeDiversos;
  r.serie = edSerie->text();
  r.grau1 = edGrau1->text();
  r.grau2 = edGrau2->text();
  r.numeroLacre = edNumeroLacre->text();
  r.meioTransporte = edMeioTransporte->text();
  r.estabelecimentoOrigem = edtEstabelecimentoOrigem->text();
  r.sif = EdtSif->text();
  r.vias = int(edVias->Value());
  r.horaLacre = TirvelDateTimeEdit3->time();
  r.nomeEmpresa = nota_.nomeEmpresa;
  r.cidadeEmpresa = nota_.cidade;
  r.hoje = QDate::currentDate();
  r.col = Col;
  return r;
}
