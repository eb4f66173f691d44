/*
 * Shows the correction letters of one NF-e and lets the user write, e-mail again, preview and
 * print them. gerenciarCCE comes first: it loads the invoice into nfe_, which the query, the
 * manager connection and the PDF calls all rely on. The entry window is kept for the life of the
 * list window and calls back into enviarCCE, which leaves its outcome in cStat_ and statusEmail_
 * for that window to decide whether it closes. The print dialog is built anew for each use and
 * borrows the list window's manager and invoice.
 */
#include "edocs/windows/U_CartaCorrecaoEletronica.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/rules/RegrasCartaCorrecao.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/MostraMensagem.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/system/Shell.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"
#include "ui_U_CartaCorrecaoEletronica.h"
#include "ui_U_CartaCorrecaoEletronicaDetalhe.h"
#include "ui_U_CartaCorrecaoEletronicaImpressao.h"

// A QPointer turns null by itself when the window is destroyed, so test it before use.
QPointer<TF_CartaCorrecaoEletronica> F_CartaCorrecaoEletronica;

namespace {

data::Session& sessao() { return *DataModule_Library->Database1; }

// Whether the print system names a default printer (`lpstat -d`).
bool temImpressoraPadrao() {
  // Blocks for up to five seconds. A missing lpstat also makes waitForFinished return false, which
  // counts as no printer. After kill() the second wait lets the process end before its QProcess
  // object is destroyed.
  QProcess p;
  p.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  // "system default destination: NAME"; without one lpstat says so or fails.
  const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
  // The colon matters: "system default destination: LASER" passes, while "no system default
  // destination" fails even with exit code 0.
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
         saida.contains(QLatin1String("destination:"));
}

}  // namespace

TF_CartaCorrecaoEletronica::TF_CartaCorrecaoEletronica(QWidget* parent)
    : TF_EntryGrid5(parent),
      ui(std::make_unique<Ui::TF_CartaCorrecaoEletronica>()),
      manager_({}, edocs::ManagerEdoc::timeoutsPadrao()) {
  setObjectName(QStringLiteral("F_CartaCorrecaoEletronica"));
  setWindowTitle(QStringLiteral("Carta de Correção Eletrônica "));
  resize(820, 460);

  // Only the SQL is set here; reabrir() binds id_nota_fiscal and opens the query once an invoice
  // is known.
  MainTable->setSql(edocs::sqlCartasNFe());

  ui->setupUi(clientArea());
  lblNFe = ui->lblNFe;
  cxGrid1DBTableView1 = ui->cxGrid1DBTableView1;
  cxGrid1DBTableView1->setDataSource(DS_MainTable);
  cxGrid1DBTableView1->setReadOnly(true);
  cxGrid1DBTableView1->setColumns({
      widgets::column(QStringLiteral("SEQUENCIAL_EVENTO"), QStringLiteral("Id Evento"), 70),
      widgets::column(QStringLiteral("NUMERO_PROTOCOLO"), QStringLiteral("Protocolo"), 130),
      widgets::column(QStringLiteral("DATA_REGISTRO_EVENTO"), QStringLiteral("Registrado em"), 130),
      widgets::column(QStringLiteral("CRIACAO"), QStringLiteral("Criado em"), 150),
      widgets::column(QStringLiteral("TEXTO_CORRECAO"), QStringLiteral("Texto Correção"), 260),
      widgets::column(QStringLiteral("EMAIL"), QStringLiteral("Último Email"), 150),
  });
  // A letter never e-mailed is drawn in red.
  cxGrid1DBTableView1->setRowColours([this](int row) -> std::optional<widgets::RowColours> {
    // Values are read by row number because painting covers rows other than the current one. A row
    // without a letter id keeps the normal colours, and an e-mail made only of blanks counts as
    // none.
    const data::Field* carta = MainTable->findField(QStringLiteral("ID_NOTA_FISCAL_CCE"));
    const data::Field* email = MainTable->findField(QStringLiteral("EMAIL"));
    if (!carta || !email || MainTable->isNullAt(row, carta->index())) return std::nullopt;
    if (!MainTable->textAt(row, email->index()).trimmed().isEmpty()) return std::nullopt;
    return widgets::RowColours{QColor(), QColor(Qt::red)};
  });
  Grid = cxGrid1DBTableView1;

  // The inherited toolbar buttons are given new roles: search becomes the e-mail re-send and
  // filter becomes the preview, so their handlers keep the old names.
  B_Pesquisa_Principal->setText(QStringLiteral("&Reenviar Email"));
  B_Pesquisa_Principal->setToolTip(QStringLiteral("Reenviar Email"));
  // A widget placed in a QToolBar is shown or hidden through its QAction, not by its own
  // setVisible, hence the search for the action that holds the button.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == B_Pesquisa_Principal) a->setVisible(true);
  B_Filtro->setText(QStringLiteral("Pre&view"));
  B_Filtro->setToolTip(QStringLiteral("Preview CCe"));
  B_Print->setText(QStringLiteral("Im&prime"));
  B_Print->setToolTip(QStringLiteral("Imprimir CCe"));
  for (QToolButton* b : {B_Altera, B_Exclui, B_Localiza})
    for (QAction* a : ToolBar1->actions())
      if (ToolBar1->widgetForAction(a) == b) a->setVisible(false);
  Reenviar1 = new QAction(QStringLiteral("Reenviar Email"), this);
  PopupMenu1->insertAction(Filtro1, Reenviar1);
  Filtro1->setText(QStringLiteral("Pre&view"));
  Altera1->setVisible(false);
  Exclui1->setVisible(false);

  connect(B_Novo, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_NovoClick(); }); });
  connect(B_Pesquisa_Principal, &QToolButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_Pesquisa_PrincipalClick(); }); });
  // The menu item clicks the button, so both share one guarded handler, and click() does nothing
  // while the button is disabled.
  connect(Reenviar1, &QAction::triggered, B_Pesquisa_Principal, &QToolButton::click);
  connect(DS_MainTable, &widgets::DataSource::scrolled, this, [this] { Atualiza_Tela(); });

  // The entry window has this window as its Qt parent and is also held by a smart pointer. The
  // member is destroyed before the QWidget base deletes its children, so it is not deleted twice.
  detalhe_ = std::make_unique<TF_CartaCorrecaoEletronicaDetalhe>(*this);
}

// Defaulted here, where the generated Ui class is complete, as its deletion through unique_ptr
// requires.
TF_CartaCorrecaoEletronica::~TF_CartaCorrecaoEletronica() = default;

void TF_CartaCorrecaoEletronica::conectar() {
  edocs::conectarManagerEmpresa(sessao(), manager_, nfe_.codigo_empresa);
}

// Runs the window modally for one invoice. quantidade receives the number of letters before the
// window opens and again after it closes, since letters may have been added meanwhile. A refused
// invoice shows its message and leaves by SilentAbort with quantidade untouched.
void TF_CartaCorrecaoEletronica::gerenciarCCE(int idNotaFiscal, qint16& quantidade) {
  nfe_ = edocs::lerNFeCarta(sessao(), idNotaFiscal);
  if (const auto recusa = edocs::recusaCartaNFe(nfe_.situacao)) {
    edocs::mostraMensagem(*recusa);
    throw widgets::SilentAbort();
  }
  lblNFe->setText(edocs::legendaNFeCarta(nfe_.tipo_documento, nfe_.chave_acesso));
  reabrir(0);
  quantidade = qint16(quantidadeCartas());
  exec();
  reabrir(0);
  quantidade = qint16(quantidadeCartas());
}

int TF_CartaCorrecaoEletronica::quantidadeCartas() const {
  return edocs::quantidadeCartas(sessao(), nfe_.id_nota_fiscal);
}

// Id of the letter under the cursor, or 0 when the table is closed, empty or has a null id;
// callers take any value above 0 as a letter.
double TF_CartaCorrecaoEletronica::cartaAtual() const {
  if (!MainTable->active() || MainTable->isEmpty()) return 0;
  const data::Field& f = MainTable->fieldByName(QStringLiteral("ID_NOTA_FISCAL_CCE"));
  return f.isNull() ? 0 : f.asFloat();
}

// The parameter is bound between close and open so that the query runs for the invoice now in
// nfe_. A carta of 0 skips the search and leaves the cursor where opening put it.
void TF_CartaCorrecaoEletronica::reabrir(double carta) {
  MainTable->close();
  MainTable->paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(nfe_.id_nota_fiscal);
  MainTable->open();
  if (carta > 0) MainTable->locate(QStringLiteral("ID_NOTA_FISCAL_CCE"), carta);
  Atualiza_Tela();
}

// Clears the outcome of an earlier send, as the same window object can be shown again.
void TF_CartaCorrecaoEletronica::FormShow() {
  TF_EntryGrid5::FormShow();
  cStat_.clear();
  statusEmail_ = false;
  Atualiza_Tela();
}

void TF_CartaCorrecaoEletronica::MainTableAfterOpen() {
  TF_EntryGrid5::MainTableAfterOpen();
  Atualiza_Tela();
}

// Re-send, preview and print need a current letter, so their buttons and menu items are switched
// together. It does nothing until the toolbar button exists.
void TF_CartaCorrecaoEletronica::Atualiza_Tela() {
  if (!B_Print) return;
  const bool carta = cartaAtual() > 0;
  for (QToolButton* b : {B_Print, B_Pesquisa_Principal, B_Filtro}) b->setEnabled(carta);
  for (QAction* a : {Reenviar1, Filtro1, Imprime1})
    if (a) a->setEnabled(carta);
}

void TF_CartaCorrecaoEletronica::exibirLog(const QString& texto, edocs::CorLog cor) {
  QTextEdit* log = detalhe_->logProgresso;
  const bool vermelho = cor == edocs::CorLog::Vermelho;
  // Escaping has to come before the line breaks are inserted; in the reverse order the break tags
  // would be escaped too and appear as text.
  const QString html = texto.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<br>"));
  log->append(vermelho ? QStringLiteral("<b><span style=\"color:#ff0000\">") + html +
                             QStringLiteral("</span></b>")
                       : QStringLiteral("<span style=\"color:#000000\">") + html +
                             QStringLiteral("</span>"));
  // During a re-send from the list the entry window is closed, so the focus is left alone.
  if (detalhe_->isVisible()) log->setFocus();
  // Repaints the log while a send keeps the event loop busy. It also delivers pending clicks,
  // which is why enviarCCE disables the entry controls beforehand.
  QApplication::processEvents();
}

void TF_CartaCorrecaoEletronica::B_NovoClick() {
  if (!edocs::podeAlterarDocumentos(sessao())) {
    widgets::Dialogs::warning(edocs::recusaSomenteConsulta());
    return;
  }
  // The entry window is reused, so the previous letter's text and log are removed first.
  detalhe_->limparFormulario();
  detalhe_->exec();
  // The current id is read before reabrir closes the table, so the cursor stays on the same
  // letter, including one enviarCCE has just located.
  reabrir(cartaAtual());
}

// Sends the text typed in the entry window. Standard exceptions are turned into a transmission
// failure instead of leaving the method, so the controls are enabled again and the caller can
// still read the outcome.
void TF_CartaCorrecaoEletronica::enviarCCE() {
  cStat_.clear();
  statusEmail_ = false;
  detalhe_->habilitarControles(false);
  detalhe_->logProgresso->clear();
  edocs::ResultadoEnvioCarta r;
  try {
    conectar();
    edocs::CartaCorrecaoNFe carta(sessao(), manager_,
                                  [this](const QString& t, edocs::CorLog c) { exibirLog(t, c); });
    // The memo separates lines with a bare line feed; the letter is sent with carriage return and
    // line feed pairs.
    r = carta.enviar(nfe_.id_nota_fiscal, detalhe_->cxMemoTextoCorrecao->toPlainText().replace(
                                              QLatin1Char('\n'), QStringLiteral("\r\n")));
  } catch (const std::exception& e) {
    // When the send throws, r was never assigned, so its other fields still hold their defaults
    // and those are what cStat_ and statusEmail_ receive.
    r.falha = edocs::ResultadoEnvioCarta::Falha::Transmissao;
    r.mensagem = QString::fromUtf8(e.what());
    exibirLog(r.mensagem, edocs::CorLog::Vermelho);
  }
  cStat_ = r.cStat;
  statusEmail_ = r.emailEnviado;
  // Shows the new letter in the list and makes it current, even if a later step such as the e-mail
  // failed.
  if (r.idCarta > 0) reabrir(r.idCarta);
  detalhe_->habilitarControles(true);
  // Translates the result's failure into the enum the message rule takes; anything other than
  // Envio or Transmissao becomes Nenhuma.
  const edocs::FalhaEnvioCarta falha = r.falha == edocs::ResultadoEnvioCarta::Falha::Envio
                                           ? edocs::FalhaEnvioCarta::Envio
                                       : r.falha == edocs::ResultadoEnvioCarta::Falha::Transmissao
                                           ? edocs::FalhaEnvioCarta::Transmissao
                                           : edocs::FalhaEnvioCarta::Nenhuma;
  if (const auto m = edocs::mensagemFalhaEnvioCarta(falha, r.mensagem)) edocs::mostraMensagem(*m);
}

void TF_CartaCorrecaoEletronica::B_Pesquisa_PrincipalClick() {
  const double carta = cartaAtual();
  if (carta <= 0) return;
  if (widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QStringLiteral("Atenção"),
                                edocs::perguntaReenvioCarta(),
                                widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  try {
    conectar();
    edocs::CartaCorrecaoNFe envio(sessao(), manager_,
                                  [this](const QString& t, edocs::CorLog c) { exibirLog(t, c); });
    const QString ultimo = envio.enviarEmail(carta, true);
    edocs::mostraMensagem(edocs::mensagemReenvioCarta(ultimo));
    // Reopening rereads the e-mail column, on which the row's colour depends, and returns to the
    // same letter.
    reabrir(carta);
  } catch (const std::exception& e) {
    edocs::mostraMensagem(edocs::mensagemFalhaReenvioCarta(QString::fromUtf8(e.what())));
  }
}

void TF_CartaCorrecaoEletronica::B_FiltroClick() {
  conectar();
  const QString endereco = manager_.enderecoPdfCartaCorrecao(nfe_.chave_acesso);
  // The manager's answer is checked for an error before it is used as a download address, so this
  // call must stay ahead of the download.
  edocs::validaExceptionCartaCorrecao(endereco, manager_.conexao().delimitador());
  const QString arquivo = edocs::baixarPdfCartaCorrecao(manager_, endereco, nfe_.chave_acesso);
  if (!sys::openWithDefaultProgram(arquivo))
    throw edocs::ErroManagerEdoc(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo);
}

void TF_CartaCorrecaoEletronica::B_PrintClick() {
  TF_CartaCorrecaoEletronicaImpressao dialogo(*this);
  dialogo.v_cte = 0;
  dialogo.exec();
}

// ---- entry window ---------------------------------------------------------------------

TF_CartaCorrecaoEletronicaDetalhe::TF_CartaCorrecaoEletronicaDetalhe(
    TF_CartaCorrecaoEletronica& cartas)
    : QDialog(&cartas),
      ui(std::make_unique<Ui::TF_CartaCorrecaoEletronicaDetalhe>()),
      cartas_(cartas) {
  ui->setupUi(this);
  cxMemoTextoCorrecao = ui->cxMemoTextoCorrecao;
  logProgresso = ui->logProgresso;
  B_Grava = ui->B_Grava;
  B_Sair = ui->B_Sair;
  connect(B_Grava, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_GravaClick(); }); });
  connect(B_Sair, &QPushButton::clicked, this, &QDialog::reject);
}

TF_CartaCorrecaoEletronicaDetalhe::~TF_CartaCorrecaoEletronicaDetalhe() = default;

void TF_CartaCorrecaoEletronicaDetalhe::limparFormulario() {
  cxMemoTextoCorrecao->clear();
  logProgresso->clear();
}

void TF_CartaCorrecaoEletronicaDetalhe::habilitarControles(bool on) {
  B_Grava->setEnabled(on);
  B_Sair->setEnabled(on);
  cxMemoTextoCorrecao->setEnabled(on);
}

// The send must run first, because the decision reads the status and e-mail flag it leaves behind.
// Unless the decision says to close, the window stays open with the text still in place.
void TF_CartaCorrecaoEletronicaDetalhe::B_GravaClick() {
  cartas_.enviarCCE();
  const edocs::DecisaoGravaCarta d =
      edocs::decideGravaCarta(cartas_.getcStat(), cartas_.getcStatusEmail());
  if (d.mensagem) edocs::mostraMensagem(*d.mensagem);
  if (d.fechar) accept();
}

// ---- print dialog ---------------------------------------------------------------------

TF_CartaCorrecaoEletronicaImpressao::TF_CartaCorrecaoEletronicaImpressao(
    TF_CartaCorrecaoEletronica& cartas)
    : QDialog(&cartas),
      ui(std::make_unique<Ui::TF_CartaCorrecaoEletronicaImpressao>()),
      cartas_(cartas) {
  ui->setupUi(this);
  CheckUtilizaImpressaoEdoc = ui->CheckUtilizaImpressaoEdoc;
  ComboBoxImpressoras = ui->ComboBoxImpressoras;
  B_Print = ui->B_Print;

  // The user's preference and the company's printers of the manager.
  const edocs::PreferenciaImpressaoCarta pref =
      edocs::lerPreferenciaImpressaoCarta(sessao(), cartas.nfe().codigo_empresa);
  impressoras_ = pref.impressoras;
  preferida_ = pref.preferida;
  const bool usa = pref.utilizaEdoc;
  connect(CheckUtilizaImpressaoEdoc, &QCheckBox::toggled, this,
          [this] { CheckUtilizaImpressaoEdocClick(); });
  CheckUtilizaImpressaoEdoc->setChecked(usa);
  // setChecked emits toggled only when the state changes. If the box is already unchecked and the
  // preference is false, no signal comes, so this direct call sets up the printer list. Running
  // twice is harmless, as the handler clears the list first.
  CheckUtilizaImpressaoEdocClick();
  connect(B_Print, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_PrintClick(); }); });
}

TF_CartaCorrecaoEletronicaImpressao::~TF_CartaCorrecaoEletronicaImpressao() = default;

void TF_CartaCorrecaoEletronicaImpressao::CheckUtilizaImpressaoEdocClick() {
  ComboBoxImpressoras->clear();
  if (!CheckUtilizaImpressaoEdoc->isChecked()) {
    ComboBoxImpressoras->hide();
    return;
  }
  ComboBoxImpressoras->show();
  int posicao = 0;
  ComboBoxImpressoras->addItems(
      edocs::impressorasCartaCorrecao(impressoras_, preferida_, &posicao));
  // With no printers the index is -1, meaning no selection; otherwise it is the position the rule
  // reported through posicao.
  ComboBoxImpressoras->setCurrentIndex(ComboBoxImpressoras->count() ? posicao : -1);
}

QString TF_CartaCorrecaoEletronicaImpressao::impressoraSelecionadaCCe() const {
  return edocs::impressoraEscolhidaCarta(CheckUtilizaImpressaoEdoc->isChecked(),
                                         ComboBoxImpressoras->currentIndex(),
                                         ComboBoxImpressoras->currentText());
}

// Two routes: with the box checked the manager prints on the chosen printer, otherwise the PDF is
// downloaded and printed from this computer. Errors are thrown to the guarded click handler.
void TF_CartaCorrecaoEletronicaImpressao::B_PrintClick() {
  edocs::ManagerEdoc& m = cartas_.manager();
  edocs::conectarManagerEmpresa(sessao(), m, cartas_.nfe().codigo_empresa);
  const QString chave = cartas_.nfe().chave_acesso;
  if (CheckUtilizaImpressaoEdoc->isChecked()) {
    m.imprimeCartaCorrecao(chave, impressoraSelecionadaCCe());
  } else {
    // Tested before the PDF is requested, so nothing is downloaded when there is nowhere to print
    // it.
    if (!temImpressoraPadrao())
      throw edocs::ErroManagerEdoc(QStringLiteral(
          "Nenhuma impressora padrão configurada neste computador: a CCe não foi impressa."));
    const QString endereco = m.enderecoPdfCartaCorrecao(chave);
    edocs::validaExceptionCartaCorrecao(endereco, m.conexao().delimitador());
    const QString arquivo = edocs::baixarPdfCartaCorrecao(m, endereco, chave);
    if (!sys::printFile(arquivo))
      throw edocs::ErroManagerEdoc(
          QStringLiteral("Nenhuma impressora padrão configurada: não foi possível imprimir ") +
          arquivo);
  }
  // The local route throws on failure, so it gets here only after printFile reported success.
  widgets::Dialogs::information(QStringLiteral("Documento impresso na impressora padrão!"));
}
