#include "edocs/windows/U_CartaCorrecaoEletronica.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/system/Shell.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TF_CartaCorrecaoEletronica> F_CartaCorrecaoEletronica;

namespace {

data::Session& sessao() { return *DataModule_Library->Database1; }

QString cr() { return QStringLiteral("\r"); }

// Whether the print system names a default printer (`lpstat -d`).
bool temImpressoraPadrao() {
  QProcess p;
  p.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(1000);
    return false;
  }
  // "system default destination: NAME"; without one lpstat says so or fails.
  const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
         saida.contains(QLatin1String("destination:"));
}

}  // namespace

TF_CartaCorrecaoEletronica::TF_CartaCorrecaoEletronica(QWidget* parent)
    : TF_EntryGrid5(parent), manager_({}, edocs::ManagerEdoc::timeoutsPadrao()) {
  setObjectName(QStringLiteral("F_CartaCorrecaoEletronica"));
  setWindowTitle(QStringLiteral("Carta de Correção Eletrônica "));
  resize(820, 460);

  MainTable->setSql(QStringList{
      QStringLiteral("SELECT c.id_nota_fiscal_cce, n.id_nota_fiscal, c.sequencial_evento,"),
      QStringLiteral("       c.numero_protocolo, c.data_registro_evento, c.texto_correcao,"),
      QStringLiteral("       CASE WHEN c.id_nota_fiscal_cce IS NOT NULL THEN"),
      QStringLiteral("         to_char(c.data_registro_evento, 'DD/MM/YYYY HH24:MI') || ' ' || "
                     "coalesce(c.usuario, '') END AS criacao,"),
      QStringLiteral("       CASE WHEN c.data_ultimo_email IS NOT NULL THEN"),
      QStringLiteral("         to_char(c.data_ultimo_email, 'DD/MM/YYYY HH24:MI') || ' ' || "
                     "coalesce(c.usuario_ultimo_email, '') END AS email"),
      QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
      QStringLiteral(
          "  LEFT JOIN zorva_nfe.nota_fiscal_cce c ON c.id_nota_fiscal = n.id_nota_fiscal"),
      QStringLiteral(" WHERE n.id_nota_fiscal = :id_nota_fiscal"),
      QStringLiteral(" ORDER BY c.sequencial_evento")});

  lblNFe = new QLabel(clientArea());
  cxGrid1DBTableView1 = new widgets::DbGrid(clientArea());
  cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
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
    const data::Field* carta = MainTable->findField(QStringLiteral("ID_NOTA_FISCAL_CCE"));
    const data::Field* email = MainTable->findField(QStringLiteral("EMAIL"));
    if (!carta || !email || MainTable->isNullAt(row, carta->index())) return std::nullopt;
    if (!MainTable->textAt(row, email->index()).trimmed().isEmpty()) return std::nullopt;
    return widgets::RowColours{QColor(), QColor(Qt::red)};
  });
  Grid = cxGrid1DBTableView1;
  auto* l = new QVBoxLayout(clientArea());
  l->addWidget(lblNFe);
  l->addWidget(cxGrid1DBTableView1, 1);

  B_Pesquisa_Principal->setText(QStringLiteral("&Reenviar Email"));
  B_Pesquisa_Principal->setToolTip(QStringLiteral("Reenviar Email"));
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
  connect(Reenviar1, &QAction::triggered, B_Pesquisa_Principal, &QToolButton::click);
  connect(DS_MainTable, &widgets::DataSource::scrolled, this, [this] { Atualiza_Tela(); });

  detalhe_ = std::make_unique<TF_CartaCorrecaoEletronicaDetalhe>(*this);
}

TF_CartaCorrecaoEletronica::~TF_CartaCorrecaoEletronica() = default;

void TF_CartaCorrecaoEletronica::conectar() {
  edocs::conectarManagerEmpresa(sessao(), manager_, nfe_.codigo_empresa);
}

void TF_CartaCorrecaoEletronica::gerenciarCCE(int idNotaFiscal, qint16& quantidade) {
  nfe_ = edocs::lerNFeCarta(sessao(), idNotaFiscal);
  if (nfe_.situacao != QLatin1String("A")) {
    widgets::Dialogs::message(
        widgets::MsgIcon::Warning, QStringLiteral("Atenção"),
        QStringLiteral(
            "Somente é possível gerar carta de correção eletrônica para NFe Autorizada!"));
    throw widgets::SilentAbort();
  }
  lblNFe->setText((nfe_.tipo_documento == 1 ? QStringLiteral("NF-e de saída ")
                                            : QStringLiteral("NF-e de entrada ")) +
                  QStringLiteral("- chave ") + nfe_.chave_acesso);
  reabrir(0);
  quantidade = qint16(quantidadeCartas());
  exec();
  reabrir(0);
  quantidade = qint16(quantidadeCartas());
}

int TF_CartaCorrecaoEletronica::quantidadeCartas() const {
  return edocs::quantidadeCartas(sessao(), nfe_.id_nota_fiscal);
}

double TF_CartaCorrecaoEletronica::cartaAtual() const {
  if (!MainTable->active() || MainTable->isEmpty()) return 0;
  const data::Field& f = MainTable->fieldByName(QStringLiteral("ID_NOTA_FISCAL_CCE"));
  return f.isNull() ? 0 : f.asFloat();
}

void TF_CartaCorrecaoEletronica::reabrir(double carta) {
  MainTable->close();
  MainTable->paramByName(QStringLiteral("id_nota_fiscal")).setAsFloat(nfe_.id_nota_fiscal);
  MainTable->open();
  if (carta > 0) MainTable->locate(QStringLiteral("ID_NOTA_FISCAL_CCE"), carta);
  Atualiza_Tela();
}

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
  const QString html = texto.toHtmlEscaped().replace(QLatin1Char('\r'), QStringLiteral("<br>"));
  log->append(vermelho ? QStringLiteral("<b><span style=\"color:#ff0000\">") + html +
                             QStringLiteral("</span></b>")
                       : QStringLiteral("<span style=\"color:#000000\">") + html +
                             QStringLiteral("</span>"));
  if (detalhe_->isVisible()) log->setFocus();
  QApplication::processEvents();
}

void TF_CartaCorrecaoEletronica::B_NovoClick() {
  if (!edocs::podeAlterarDocumentos(sessao())) {
    widgets::Dialogs::warning(edocs::recusaSomenteConsulta());
    return;
  }
  detalhe_->limparFormulario();
  detalhe_->exec();
  reabrir(cartaAtual());
}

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
    r = carta.enviar(nfe_.id_nota_fiscal, detalhe_->cxMemoTextoCorrecao->toPlainText().replace(
                                              QLatin1Char('\n'), QStringLiteral("\r\n")));
  } catch (const std::exception& e) {
    r.falha = edocs::ResultadoEnvioCarta::Falha::Transmissao;
    r.mensagem = QString::fromUtf8(e.what());
    exibirLog(r.mensagem, edocs::CorLog::Vermelho);
  }
  cStat_ = r.cStat;
  statusEmail_ = r.emailEnviado;
  if (r.idCarta > 0) reabrir(r.idCarta);
  detalhe_->habilitarControles(true);
  if (r.falha == edocs::ResultadoEnvioCarta::Falha::Envio)
    widgets::Dialogs::error(QStringLiteral("Problemas ao enviar CCe!") + cr() + r.mensagem);
  else if (r.falha == edocs::ResultadoEnvioCarta::Falha::Transmissao)
    widgets::Dialogs::error(QStringLiteral("Ocorreu um erro durante a transmissão da CCe.") + cr() +
                            QStringLiteral("Verifique a mensagem destacada em vermelho no campo "
                                           "\"Progresso da Operação\" !"));
}

void TF_CartaCorrecaoEletronica::B_Pesquisa_PrincipalClick() {
  const double carta = cartaAtual();
  if (carta <= 0) return;
  if (widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation, QStringLiteral("Atenção"),
          QStringLiteral("Deseja reenviar XML da Carta de Correção Eletrônica ?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  try {
    conectar();
    edocs::CartaCorrecaoNFe envio(sessao(), manager_,
                                  [this](const QString& t, edocs::CorLog c) { exibirLog(t, c); });
    const QString ultimo = envio.enviarEmail(carta, true);
    widgets::Dialogs::information(
        QStringLiteral(
            "XML da Carta de Correção Eletrônica enviado com sucesso para o Destinatário "
            "da NFe!") +
        cr() + QStringLiteral("Enviada para: ") + ultimo);
    reabrir(carta);
  } catch (const std::exception& e) {
    widgets::Dialogs::error(QStringLiteral("Problemas ao reenviar e-mail!") + cr() +
                            QString::fromUtf8(e.what()));
  }
}

void TF_CartaCorrecaoEletronica::B_FiltroClick() {
  conectar();
  const QString endereco = manager_.enderecoPdfCartaCorrecao(nfe_.chave_acesso);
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
    : QDialog(&cartas), cartas_(cartas) {
  setObjectName(QStringLiteral("F_CartaCorrecaoEletronicaDetalhe"));
  setWindowTitle(QStringLiteral("Carta de Correcao Eletrônica Detalhe"));
  resize(640, 420);
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Texto da Correção"), this));
  cxMemoTextoCorrecao = new QPlainTextEdit(this);
  cxMemoTextoCorrecao->setObjectName(QStringLiteral("cxMemoTextoCorrecao"));
  l->addWidget(cxMemoTextoCorrecao, 1);
  l->addWidget(new QLabel(QStringLiteral("Progresso da Operação"), this));
  logProgresso = new QTextEdit(this);
  logProgresso->setObjectName(QStringLiteral("logProgresso"));
  logProgresso->setReadOnly(true);
  l->addWidget(logProgresso, 1);
  auto* botoes = new QHBoxLayout;
  B_Grava = new QPushButton(QStringLiteral("&OK"), this);
  B_Grava->setObjectName(QStringLiteral("B_Grava"));
  B_Sair = new QPushButton(QStringLiteral("&Sair"), this);
  B_Sair->setObjectName(QStringLiteral("B_Sair"));
  botoes->addStretch();
  botoes->addWidget(B_Grava);
  botoes->addWidget(B_Sair);
  l->addLayout(botoes);
  connect(B_Grava, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_GravaClick(); }); });
  connect(B_Sair, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_CartaCorrecaoEletronicaDetalhe::limparFormulario() {
  cxMemoTextoCorrecao->clear();
  logProgresso->clear();
}

void TF_CartaCorrecaoEletronicaDetalhe::habilitarControles(bool on) {
  B_Grava->setEnabled(on);
  B_Sair->setEnabled(on);
  cxMemoTextoCorrecao->setEnabled(on);
}

void TF_CartaCorrecaoEletronicaDetalhe::B_GravaClick() {
  cartas_.enviarCCE();
  if (cartas_.getcStat() != QLatin1String("135")) return;
  if (cartas_.getcStatusEmail())
    widgets::Dialogs::information(QStringLiteral("Carta de Correção enviada com sucesso! "));
  else
    widgets::Dialogs::warning(
        QStringLiteral("Carta de Correção enviada com sucesso! ") + QStringLiteral("\r") +
        QStringLiteral("ATENÇÃO: Ocorreu um erro de envio de e-mail do xml ao destinatário. Por "
                       "favor execute o reenvio de e-mail manualmente na tela anterior."));
  accept();
}

// ---- print dialog ---------------------------------------------------------------------

TF_CartaCorrecaoEletronicaImpressao::TF_CartaCorrecaoEletronicaImpressao(
    TF_CartaCorrecaoEletronica& cartas)
    : QDialog(&cartas), cartas_(cartas) {
  setObjectName(QStringLiteral("F_CartaCorrecaoEletronicaImpressao"));
  setWindowTitle(QStringLiteral("Carta de Correção Eletrônica - Impressão"));
  auto* l = new QVBoxLayout(this);
  auto* grupo = new QGroupBox(QStringLiteral("Gerenciador e-Doc"), this);
  auto* g = new QVBoxLayout(grupo);
  g->addWidget(new QLabel(QStringLiteral("Impressão"), grupo));
  CheckUtilizaImpressaoEdoc = new QCheckBox(QStringLiteral("Utilizar Gerenciador eDoc"), grupo);
  CheckUtilizaImpressaoEdoc->setObjectName(QStringLiteral("CheckUtilizaImpressaoEdoc"));
  ComboBoxImpressoras = new QComboBox(grupo);
  ComboBoxImpressoras->setObjectName(QStringLiteral("ComboBoxImpressoras"));
  g->addWidget(CheckUtilizaImpressaoEdoc);
  g->addWidget(ComboBoxImpressoras);
  l->addWidget(grupo);
  B_Print = new QPushButton(QStringLiteral("&Imprime"), this);
  B_Print->setObjectName(QStringLiteral("B_Print"));
  B_Print->setToolTip(QStringLiteral("Imprimir CCe"));
  l->addWidget(B_Print);

  // The user's preference and the company's printers of the manager.
  data::Session& s = sessao();
  const data::Result pref = s.exec(QStringLiteral(
      "SELECT p.utiliza_impressao_edoc, p.impressora FROM zorva.usuario_preferencias p"
      "  JOIN zorva_rh.funcionario f ON f.id_entidade = p.id_entidade"
      " WHERE upper(trim(f.username)) = upper(trim(zorva.usuario())) LIMIT 1"));
  const data::Result par = s.exec(
      QStringLiteral("SELECT impressoras_edoc FROM zorva_nfe.parametros WHERE codigo_empresa = $1"),
      {{cartas.nfe().codigo_empresa}});
  impressoras_ = par.rowCount() ? par.text(0, 0) : QString();
  const bool usa = pref.rowCount() > 0 && pref.text(0, 0).toInt() != 0;
  preferida_ = pref.rowCount() ? pref.text(0, 1) : QString();
  connect(CheckUtilizaImpressaoEdoc, &QCheckBox::toggled, this,
          [this] { CheckUtilizaImpressaoEdocClick(); });
  CheckUtilizaImpressaoEdoc->setChecked(usa);
  CheckUtilizaImpressaoEdocClick();
  connect(B_Print, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_PrintClick(); }); });
}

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
  ComboBoxImpressoras->setCurrentIndex(ComboBoxImpressoras->count() ? posicao : -1);
}

QString TF_CartaCorrecaoEletronicaImpressao::impressoraSelecionadaCCe() const {
  if (!CheckUtilizaImpressaoEdoc->isChecked() || ComboBoxImpressoras->currentIndex() <= 0)
    return {};
  return ComboBoxImpressoras->currentText();
}

void TF_CartaCorrecaoEletronicaImpressao::B_PrintClick() {
  edocs::ManagerEdoc& m = cartas_.manager();
  edocs::conectarManagerEmpresa(sessao(), m, cartas_.nfe().codigo_empresa);
  const QString chave = cartas_.nfe().chave_acesso;
  if (CheckUtilizaImpressaoEdoc->isChecked()) {
    m.imprimeCartaCorrecao(chave, impressoraSelecionadaCCe());
  } else {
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
  widgets::Dialogs::information(QStringLiteral("Documento impresso na impressora padrão!"));
}
