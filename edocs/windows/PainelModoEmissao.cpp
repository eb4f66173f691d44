/*
 * Shows the manager's environment, status and emission mode, and drives mode changes, status
 * readings, the EPEC alert and the certificate warning. The widgets and the state between calls
 * live in Impl. setParametros() comes first, since the mode list, the EPEC timer and the
 * certificate check read its values; the certificate check comes before verificarModoManager(), to
 * which it leaves a flag when the manager is silent. Another document's page can take over the
 * mode change and the status button through the hooks of OutraPagina.
 */
#include "edocs/windows/PainelModoEmissao.h"

#include <QBrush>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/Certificado.h"
#include "edocs/rules/ModoEmissao.h"
#include "edocs/rules/StatusServico.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs/windows/U_eDocEpec.h"
#include "frame/Application.h"
#include "frame/routines/Funcoes.h"
#include "platform/widgets/SilentAbort.h"

namespace edocs {

namespace {

constexpr int kPaisSemConsultaNFe = 5860;  // companies of that country do not consult the NF-e
constexpr int kMarcaDesabilitado = 1;      // the combo item's mark: refused while FS-DA is off

// Rethrows the stored exception to recover its type, so it must be given one, as
// std::current_exception() does inside a catch. The manager's error is tried first, so that its
// own message is used and not what().
QString mensagemDe(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const ErroManagerEdoc& x) {
    return x.mensagem();
  } catch (const std::exception& x) {
    return QString::fromUtf8(x.what());
  } catch (...) {
    return QStringLiteral("Erro desconhecido");
  }
}

QLabel* rotulo(const QString& nome, const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(nome);
  return l;
}

}  // namespace

// The four outer blocks are QPointers because the parent widget may destroy them before the panel
// goes. The plain pointers belong to widgets inside those blocks and are valid only as long as the
// block is.
struct PainelModoEmissao::Impl {
  JanelaEdoc& janela;
  QWidget* pai;
  ParametrosModoEmissao p;
  int codigoPais = 0;
  // True until permiteContingenciaFSDA() reads the company's setting, so no item is marked or
  // refused before that.
  bool vPermiteContigenciaFSDA = true;
  // Set when the first contact with the manager fails; it then stays true for the life of the
  // panel.
  bool FSemControle = false;
  // The manager gave no answer to the certificate check of the opening: the first
  // contact does not wait for it a second time.
  bool semRespostaNaAbertura = false;
  int tagCombo = 0;  // the last accepted item of the combo
  // The modes another document's page put in the combo (empty: the NF-e ones), so that
  // what redraws the combo redraws that page's list.
  QStringList modosPagina;

  QPointer<QGroupBox> GroupBoxEdoc;
  QLabel* lblAmbiente = nullptr;
  QLabel* LBLSituacao = nullptr;
  QLabel* lblSefaz = nullptr;
  QLabel* lblScan = nullptr;
  QComboBox* comboModo = nullptr;
  QToolButton* btnAtualizaStatus = nullptr;
  QGroupBox* GroupBoxMotivoContingencia = nullptr;
  QComboBox* ComboBoxMotivoContingencia = nullptr;
  QLabel* lblInfoDataCertificado = nullptr;

  QPointer<QFrame> pnlAlerta;
  QLabel* lblTextoDocumentosPendentes = nullptr;
  QToolButton* btnContingencia = nullptr;

  QPointer<QFrame> pnlStatusComunicacaoManager;
  QTextEdit* MemoMensagemFalhaComunicacao = nullptr;

  QPointer<QFrame> pnlVerificaCertificado;
  QLabel* lblInfoCertificado = nullptr;

  QTimer* TimerAtualizaStatus = nullptr;
  QTimer* TimerStandBy = nullptr;
  PainelModoEmissao::OutraPagina outraPagina;

  Impl(JanelaEdoc& j, QWidget* w) : janela(j), pai(w) {}
};

// Builds the four blocks as children of `pai` without placing them in its layout; the accessors
// below hand them out for that. Only the "Gerenciador e-Doc" group starts visible.
PainelModoEmissao::PainelModoEmissao(JanelaEdoc& janela, QWidget* pai)
    : QObject(pai), d(new Impl(janela, pai)) {
  // The "Gerenciador e-Doc" group.
  d->GroupBoxEdoc = new QGroupBox(QStringLiteral("Gerenciador e-Doc"), pai);
  d->GroupBoxEdoc->setObjectName(QStringLiteral("GroupBoxEdoc"));
  auto* grade = new QGridLayout(d->GroupBoxEdoc);
  grade->addWidget(
      rotulo(QStringLiteral("LBLAmbienteTitulo"), QStringLiteral("Ambiente:"), d->GroupBoxEdoc), 0,
      0);
  d->lblAmbiente = rotulo(QStringLiteral("lblAmbiente"), {}, d->GroupBoxEdoc);
  grade->addWidget(d->lblAmbiente, 0, 1);
  d->LBLSituacao =
      rotulo(QStringLiteral("LBLSituacao"), QStringLiteral("Situação:"), d->GroupBoxEdoc);
  grade->addWidget(d->LBLSituacao, 1, 0);
  d->lblSefaz = rotulo(QStringLiteral("lblSefaz"), {}, d->GroupBoxEdoc);
  grade->addWidget(d->lblSefaz, 1, 1);
  grade->addWidget(
      rotulo(QStringLiteral("LBLScanTitulo"), QStringLiteral("Contingência:"), d->GroupBoxEdoc), 2,
      0);
  d->lblScan = rotulo(QStringLiteral("lblScan"), {}, d->GroupBoxEdoc);
  grade->addWidget(d->lblScan, 2, 1);
  grade->addWidget(
      rotulo(QStringLiteral("LBLModoTitulo"), QStringLiteral("Modo:"), d->GroupBoxEdoc), 3, 0);
  auto* linhaModo = new QHBoxLayout;
  d->comboModo = new QComboBox(d->GroupBoxEdoc);
  d->comboModo->setObjectName(QStringLiteral("comboModo"));
  // The order matters: item 0 is treated as the normal mode and item 1 as FS-DA by position, here
  // and in the lists loaded later.
  d->comboModo->addItems({QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SCAN"),
                          QStringLiteral("EPEC")});
  linhaModo->addWidget(d->comboModo, 1);
  d->btnAtualizaStatus = new QToolButton(d->GroupBoxEdoc);
  d->btnAtualizaStatus->setObjectName(QStringLiteral("btnAtualizaStatus"));
  d->btnAtualizaStatus->setText(QStringLiteral("Atualiza"));
  d->btnAtualizaStatus->setToolTip(QStringLiteral("Consulta e Atualiza Status Serviço"));
  linhaModo->addWidget(d->btnAtualizaStatus);
  grade->addLayout(linhaModo, 3, 1);
  d->GroupBoxMotivoContingencia =
      new QGroupBox(QStringLiteral("Motivo Contingência"), d->GroupBoxEdoc);
  d->GroupBoxMotivoContingencia->setObjectName(QStringLiteral("GroupBoxMotivoContingencia"));
  auto* motivo = new QVBoxLayout(d->GroupBoxMotivoContingencia);
  // Only the combo in the box: the motive costs the panel little height when it shows.
  motivo->setContentsMargins(6, 2, 6, 2);
  d->ComboBoxMotivoContingencia = new QComboBox(d->GroupBoxMotivoContingencia);
  d->ComboBoxMotivoContingencia->setObjectName(QStringLiteral("ComboBoxMotivoContingencia"));
  motivo->addWidget(d->ComboBoxMotivoContingencia);
  d->GroupBoxMotivoContingencia->hide();
  grade->addWidget(d->GroupBoxMotivoContingencia, 4, 0, 1, 2);
  grade->addWidget(rotulo(QStringLiteral("LBLDataCertificado"), QStringLiteral("Data Certificado"),
                          d->GroupBoxEdoc),
                   5, 0);
  d->lblInfoDataCertificado = rotulo(QStringLiteral("lblInfoDataCertificado"), {}, d->GroupBoxEdoc);
  grade->addWidget(d->lblInfoDataCertificado, 5, 1);

  // The EPEC alert strip.
  d->pnlAlerta = new QFrame(pai);
  d->pnlAlerta->setObjectName(QStringLiteral("pnlAlerta"));
  // The selectors use the object name set above, so the two must change together or the strip
  // loses its colours.
  d->pnlAlerta->setStyleSheet(
      QStringLiteral("#pnlAlerta { background: #FF0000; } #pnlAlerta QLabel { color: white; "
                     "font-weight: bold; }"));
  auto* alerta = new QHBoxLayout(d->pnlAlerta);
  d->lblTextoDocumentosPendentes = rotulo(QStringLiteral("lblTextoDocumentosPendentes"),
                                          textoDocumentosPendentes(0), d->pnlAlerta);
  alerta->addWidget(d->lblTextoDocumentosPendentes, 1);
  d->btnContingencia = new QToolButton(d->pnlAlerta);
  d->btnContingencia->setObjectName(QStringLiteral("btnContingencia"));
  d->btnContingencia->setText(QStringLiteral("..."));
  d->btnContingencia->setToolTip(
      QStringLiteral("Visualizar e Transmitir Documentos EPEC não Autorizados"));
  alerta->addWidget(d->btnContingencia);
  d->pnlAlerta->hide();
  // Hidden and disabled go together; TrataIndicadoresContingencia() switches both by the number of
  // pending documents.
  d->pnlAlerta->setEnabled(false);

  // The communication-failure panel.
  d->pnlStatusComunicacaoManager = new QFrame(pai);
  d->pnlStatusComunicacaoManager->setObjectName(QStringLiteral("pnlStatusComunicacaoManager"));
  auto* falha = new QVBoxLayout(d->pnlStatusComunicacaoManager);
  d->MemoMensagemFalhaComunicacao = new QTextEdit(d->pnlStatusComunicacaoManager);
  d->MemoMensagemFalhaComunicacao->setObjectName(QStringLiteral("MemoMensagemFalhaComunicacao"));
  d->MemoMensagemFalhaComunicacao->setReadOnly(true);
  falha->addWidget(d->MemoMensagemFalhaComunicacao);
  d->pnlStatusComunicacaoManager->hide();

  // The certificate-expiry strip.
  d->pnlVerificaCertificado = new QFrame(pai);
  d->pnlVerificaCertificado->setObjectName(QStringLiteral("pnlVerificaCertificado"));
  auto* cert = new QHBoxLayout(d->pnlVerificaCertificado);
  cert->setContentsMargins(4, 2, 4, 2);  // one line of text, also when it is empty
  d->lblInfoCertificado =
      rotulo(QStringLiteral("lblInfoCertificado"), {}, d->pnlVerificaCertificado);
  d->lblInfoCertificado->setAlignment(Qt::AlignCenter);
  d->lblInfoCertificado->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
  cert->addWidget(d->lblInfoCertificado);
  d->pnlVerificaCertificado->hide();

  // The status cool-down runs from the start, as the button's first enabling.
  d->TimerAtualizaStatus = new QTimer(this);
  d->TimerAtualizaStatus->setObjectName(QStringLiteral("TimerAtualizaStatus"));
  // 180000 ms is three minutes. The timeout handler stops the timer, so each start gives one
  // enabling of the button.
  d->TimerAtualizaStatus->setInterval(180000);
  d->TimerAtualizaStatus->start();
  d->TimerStandBy = new QTimer(this);
  d->TimerStandBy->setObjectName(QStringLiteral("TimerStandBy"));
  // One minute is only a starting value and the timer is not started here:
  // HabilitarControleContingenciaEPEC() sets the interval of the parameters and starts it.
  d->TimerStandBy->setInterval(60000);

  // Wraps a method as a slot that lets no exception out into Qt's event loop. SilentAbort is
  // swallowed, since its thrower has already told the user; anything else goes to the
  // application's handler. The generic parameter list absorbs signal arguments such as the bool of
  // clicked.
  auto guarda = [this](auto metodo) {
    return [this, metodo](auto&&...) {
      try {
        (this->*metodo)();
      } catch (const widgets::SilentAbort&) {
      } catch (...) {
        frame::ApplicationObject::handleException(d->GroupBoxEdoc, std::current_exception());
      }
    };
  };
  connect(d->TimerAtualizaStatus, &QTimer::timeout, this,
          guarda(&PainelModoEmissao::TimerAtualizaStatusTimer));
  connect(d->TimerStandBy, &QTimer::timeout, this, guarda(&PainelModoEmissao::TimerStandByTimer));
  connect(d->btnAtualizaStatus, &QToolButton::clicked, this,
          guarda(&PainelModoEmissao::btnAtualizaStatusClick));
  connect(d->btnContingencia, &QToolButton::clicked, this,
          guarda(&PainelModoEmissao::btnContingenciaClick));
  // Written out because this slot needs the index, which guarda() drops. activated is emitted for
  // user choices only, so the setCurrentIndex() calls inside comboModoCloseUp() do not enter it
  // again.
  connect(d->comboModo, &QComboBox::activated, this, [this](int indice) {
    try {
      comboModoCloseUp(indice);
    } catch (const widgets::SilentAbort&) {
    } catch (...) {
      frame::ApplicationObject::handleException(d->GroupBoxEdoc, std::current_exception());
    }
  });
}

// Blocks that have a parent are left for it to delete, and one already destroyed reads as null and
// is skipped.
PainelModoEmissao::~PainelModoEmissao() {
  // Widgets without a window to own them go with the panel.
  for (QWidget* w : {static_cast<QWidget*>(d->GroupBoxEdoc), static_cast<QWidget*>(d->pnlAlerta),
                     static_cast<QWidget*>(d->pnlStatusComunicacaoManager),
                     static_cast<QWidget*>(d->pnlVerificaCertificado)})
    if (w && !w->parent()) delete w;
  delete d;
}

QWidget* PainelModoEmissao::grupoGerenciador() const { return d->GroupBoxEdoc; }
QWidget* PainelModoEmissao::faixaAlerta() const { return d->pnlAlerta; }
QWidget* PainelModoEmissao::painelFalhaComunicacao() const {
  return d->pnlStatusComunicacaoManager;
}
QWidget* PainelModoEmissao::faixaCertificado() const { return d->pnlVerificaCertificado; }

// Stores the parameters and refills the motives, but does not redraw the mode list: that takes a
// call to carregarModosEmissaoNFe() afterwards, which reads the company's state from here.
void PainelModoEmissao::setParametros(const ParametrosModoEmissao& p) {
  d->p = p;
  try {
    d->codigoPais =
        ::ValorConfiguracao(d->janela.sessao(), QStringLiteral("codigo_pais_empresa")).toInt();
  } catch (const std::exception&) {
    // A failed reading counts as no country code, and 0 leaves the NF-e consultation on.
    d->codigoPais = 0;
  }
  carregarMotivosContingencia(p.edoc_motivos_contingencia);
}

bool PainelModoEmissao::semControle() const { return d->FSemControle; }

// ---- modes ------------------------------------------------------------------------

void PainelModoEmissao::carregarModosEmissaoNFe() {
  carregarModos(modosEmissaoNFe(d->p.uf_empresa));
  // carregarModos() has just recorded the list as a page's own. Emptying the record afterwards
  // marks the combo as holding the NF-e modes, so this must stay the second step.
  d->modosPagina.clear();
}

// Replaces the items and keeps the selected position, not the selected text. With item 3 selected,
// a new list of two items falls back to item 0, while a list of four keeps item 3.
void PainelModoEmissao::carregarModos(const QStringList& modos) {
  d->modosPagina = modos;
  QComboBox* c = d->comboModo;
  const int indice = c->currentIndex();
  // Keeps clear() and addItems() from announcing index changes while the list is half built.
  const QSignalBlocker bloqueio(c);
  c->clear();
  c->addItems(modos);
  if (!d->vPermiteContigenciaFSDA) {
    c->setItemData(1, kMarcaDesabilitado, Qt::UserRole);
    c->setItemData(1, QBrush(Qt::gray), Qt::ForegroundRole);
    // This comes after the mark is set, because desabilitarItemCombo() passes over an item that
    // does not carry it.
    desabilitarItemCombo(c, 1, true);
  }
  c->setCurrentIndex(indice >= 0 && indice < c->count() ? indice : 0);
}

void PainelModoEmissao::carregarMotivosContingencia(const QString& motivos) {
  d->ComboBoxMotivoContingencia->clear();
  d->ComboBoxMotivoContingencia->addItems(motivosContingencia(motivos));
  // No motive is selected at first, so motivoContingenciaSelecionado() returns an empty text until
  // the user picks one.
  d->ComboBoxMotivoContingencia->setCurrentIndex(-1);
}

bool PainelModoEmissao::permiteContingenciaFSDA(int codigo_empresa) {
  // The answer is stored before the list is rebuilt, since carregarModos() reads it. Rebuilding
  // also drops the mark and the suffix of an earlier refusal once the mode is permitted again.
  d->vPermiteContigenciaFSDA = edocs::permiteContingenciaFSDA(d->janela.sessao(), codigo_empresa);
  // Not permitted: the combo draws FS-DA greyed out and refuses it.
  d->comboModo->setProperty("desenhoProprio", !d->vPermiteContigenciaFSDA);
  // The list stays the page's own (the MDF-e page's "Contingência" is no FS-DA).
  if (d->modosPagina.isEmpty())
    carregarModosEmissaoNFe();
  else
    carregarModos(QStringList(d->modosPagina));
  return d->vPermiteContigenciaFSDA;
}

// Adds " (Desabilitado)" to a marked item. Nothing happens when FS-DA is permitted, `ativo` is
// false, or the index is outside the combo.
void PainelModoEmissao::desabilitarItemCombo(QComboBox* combo, int indice, bool ativo) {
  if (d->vPermiteContigenciaFSDA || !combo || !ativo || indice < 0 || indice >= combo->count())
    return;
  if (combo->itemData(indice, Qt::UserRole).toInt() != kMarcaDesabilitado) return;
  // A disabled item cannot be the last accepted one, so -1, no selection, takes its place.
  if (combo == d->comboModo && combo->currentIndex() == indice) d->tagCombo = -1;
  const QString texto = combo->itemText(indice);
  // The test keeps a second call on the same item from adding the suffix twice.
  if (!texto.endsWith(QLatin1String(" (Desabilitado)")))
    combo->setItemText(indice, texto + QStringLiteral(" (Desabilitado)"));
}

// The code is worked out from both the position and the text of the item; the description below
// starts from this code, so the two agree.
int PainelModoEmissao::formaEmissaoSelecionadaNFe() const {
  return codigoFormaEmissao(d->comboModo->currentIndex(), d->comboModo->currentText());
}

QString PainelModoEmissao::descricaoFormaEmissaoSelecionadaNFe() const {
  return descricaoFormaEmissao(formaEmissaoSelecionadaNFe());
}

QString PainelModoEmissao::motivoContingenciaSelecionado() const {
  return d->ComboBoxMotivoContingencia->currentText();
}

// Handles a choice in three steps: refuse a disabled item, ask the user to confirm, then hand the
// change to the other page or carry out the NF-e one.
void PainelModoEmissao::comboModoCloseUp(int indice) {
  QComboBox* c = d->comboModo;
  // FS-DA goes back to item 0 with a warning. The SilentAbort ends the slot before the question,
  // so nothing is sent to the manager.
  if (!d->vPermiteContigenciaFSDA && indice == 1) {
    c->setCurrentIndex(0);
    d->tagCombo = 0;
    d->janela.dialogos().aviso(
        QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."));
    throw widgets::SilentAbort();
  }
  // A marked item is refused: the combo goes back to the last accepted one.
  if (!d->vPermiteContigenciaFSDA && indice >= 0 &&
      c->itemData(indice, Qt::UserRole).toInt() == kMarcaDesabilitado) {
    c->setCurrentIndex(d->tagCombo);
    return;
  }
  // From the combo's signal the index is already current; this serves a direct call with another
  // index.
  if (indice >= 0 && indice != c->currentIndex()) c->setCurrentIndex(indice);
  d->tagCombo = c->currentIndex();
  if (!d->janela.dialogos().pergunta(
          QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")))
    return;
  // A page with its own hook does the whole change, so neither the NF-e request nor the EPEC timer
  // below runs for it.
  if (d->outraPagina.mudarModo) {
    d->outraPagina.mudarModo(c->currentIndex());
    return;
  }
  mudarModoEmissaoNFe(descricaoFormaEmissaoSelecionadaNFe());
  // mudarModoEmissaoNFe() reports a failed request itself and returns, so the EPEC control is also
  // set up after a change that did not succeed.
  HabilitarControleContingenciaEPEC(true);
}

// Asks the manager for the new mode and shows its answer. Success shows or hides the motive box;
// an exception on the way ends in one catch that logs it in red, tells the user, and reads the
// mode back from the manager.
void PainelModoEmissao::mudarModoEmissaoNFe(const QString& descricao) {
  LogProgresso& log = d->janela.log();
  try {
    const QString palavra = palavraModoManager(descricao);
    log.limparLog();
    log.exibirLog(QStringLiteral("Solicitando alteração de modo ..."));
    const QString retorno = d->janela.manager().mudarModo(palavra);
    log.exibirLog(QStringLiteral("recuperando retorno ..."));
    // The reply is checked for a manager error before its text is logged as the new mode, so that
    // an error leads to the catch and not to the success message.
    d->janela.manager().validaException(retorno);
    validarModo(retorno);
    // Any mode but the normal one is a contingency and needs a motive, so the box opens and the
    // message asks for it.
    if (descricao.toUpper() != QLatin1String("NORMAL")) {
      d->GroupBoxMotivoContingencia->show();
      d->janela.dialogos().informacao(
          QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") + descricao +
          QStringLiteral("\nInforme o Motivo da Contingência."));
    } else {
      d->GroupBoxMotivoContingencia->hide();
      d->janela.dialogos().informacao(QStringLiteral("Modo de Emissão alterado com sucesso para ") +
                                      descricao);
    }
  } catch (...) {
    const QString mensagem = mensagemDe(std::current_exception());
    log.exibirLog(mensagem, CorLog::Vermelho);
    d->janela.dialogos().erro(
        QStringLiteral(
            "Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\n") +
        mensagem);
    // The manager stayed in its mode: the combo shows it again, whatever was chosen and
    // even during the cool-down.
    try {
      // `true` also passes the rule that FS-DA and EPEC are not consulted, which would otherwise
      // stop the reading for a combo left on one of them. The inner catch only logs, so that a
      // second failure opens no second dialog.
      lerStatusServico(true);
    } catch (...) {
      log.exibirLog(mensagemDe(std::current_exception()), CorLog::Vermelho);
    }
  }
}

// Logs what follows the first delimiter and rejects nothing. If the delimiter were "|", the reply
// "1|NORMAL " would log "NORMAL"; a reply without the delimiter is logged whole.
void PainelModoEmissao::validarModo(const QString& retorno) {
  const QString& delimitador = d->janela.manager().conexao().delimitador();
  const int p = delimitador.isEmpty() ? -1 : retorno.indexOf(delimitador);
  const QString resto = p < 0 ? retorno : retorno.mid(p + delimitador.size());
  d->janela.log().exibirLog(resto.trimmed());
}

// ---- service status ---------------------------------------------------------------

void PainelModoEmissao::consultarStatusServico() { lerStatusServico(false); }

// Reads the service status and brings the labels, the combo and the motive box in line with it.
// `sempre` skips the cool-down and the mode test, but not the country test. Failures are thrown to
// the caller, which decides how to show them.
void PainelModoEmissao::lerStatusServico(bool sempre) {
  if (d->codigoPais == kPaisSemConsultaNFe) return;
  if (!sempre) {
    // A disabled button stands for a cool-down still running, or for a reading already under way.
    if (!d->btnAtualizaStatus->isEnabled()) return;
    const QString descricao = descricaoFormaEmissaoSelecionadaNFe();
    if (descricao == QLatin1String("FS-DA") || descricao == QLatin1String("EPEC")) return;
  }
  try {
    // Disabled before the request, because events may be processed during the wait and a second
    // click would start another reading.
    d->btnAtualizaStatus->setEnabled(false);
    d->janela.log().exibirLog(QStringLiteral("Consultando Status do Serviço..."));
    const QString resposta = d->janela.manager().status();
    // An expired certificate puts its text in the failure panel and ends the reading with the
    // labels and the combo as they were. For other replies the same call hides that panel.
    if (verificaCertificadoVencido(resposta)) return;
    const StatusServico s = validarStatus(resposta);
    if (!s.valido) {
      // Nothing was learnt: the manager's own error first, else what is missing.
      d->janela.manager().validaException(resposta);
      throw ErroManagerEdoc(s.erro);
    }
    // Remembered before the list is reloaded, and used below when the reply names no known mode (a
    // negative index).
    const int anterior = d->comboModo->currentIndex();
    carregarModosEmissaoNFe();
    d->lblAmbiente->setText(s.ambiente);
    d->lblScan->setText(s.scan);
    d->lblSefaz->setText(s.sefaz);
    d->comboModo->setCurrentIndex(s.indiceModo >= 0 ? s.indiceModo : anterior);
    // The mode read from the manager counts as accepted, so a refused choice later returns to it.
    d->tagCombo = d->comboModo->currentIndex();
    d->GroupBoxMotivoContingencia->setVisible(d->comboModo->currentIndex() != 0);
    // Outside EPEC, an error carried by a valid reply is raised only now, after the labels and the
    // combo show what was read, and the cool-down starts only if there was none. In EPEC the timer
    // is stopped, so no timeout enables the button.
    if (s.modo.toUpper() != QLatin1String("EPEC")) {
      d->janela.manager().validaException(resposta);
      d->TimerAtualizaStatus->start();
    } else {
      d->TimerAtualizaStatus->stop();
    }
    // Reached only when the reading went through; after a failure the lines already logged stay
    // for the user.
    d->janela.log().limparLog();
  } catch (const ErroManagerEdoc&) {
    // Passed on unchanged, so that mensagemDe() can still use the manager's own message.
    throw;
  } catch (...) {
    // toStdString() gives UTF-8, which mensagemDe() decodes again with fromUtf8(), so accented
    // text survives the trip.
    throw std::runtime_error(mensagemDe(std::current_exception()).toStdString());
  }
}

void PainelModoEmissao::setStatusHabilitado(bool habilitado) {
  d->btnAtualizaStatus->setEnabled(habilitado);
}

void PainelModoEmissao::btnAtualizaStatusClick() {
  // With a hook set, the click belongs to the other page, and neither the country test nor the
  // NF-e reading applies.
  if (d->outraPagina.atualizarStatus) {
    d->outraPagina.atualizarStatus();
    return;
  }
  if (d->codigoPais == kPaisSemConsultaNFe) return;
  // A failure ends here as a red line in the log. verificarModoManager() relies on this too: a
  // failed status reading does not reach its catch and pass for a failed contact.
  try {
    consultarStatusServico();
  } catch (...) {
    d->janela.log().exibirLog(mensagemDe(std::current_exception()), CorLog::Vermelho);
  }
}

void PainelModoEmissao::TimerAtualizaStatusTimer() {
  d->btnAtualizaStatus->setEnabled(true);
  // Stopped so that the timer does not fire again; the next successful reading starts it anew.
  d->TimerAtualizaStatus->stop();
}

// ---- first contact and the failure panel ------------------------------------------

void PainelModoEmissao::verificarModoManager() {
  try {
    // Thrown only to reach the catch below without asking the manager again; its text is not
    // shown, as the panel has a fixed message.
    if (d->semRespostaNaAbertura)
      throw ErroManagerEdoc(QStringLiteral("O Manager eDoc não respondeu na abertura."));
    // Only the fact that the call returns matters here, and its reply is not used.
    d->janela.manager().modo(QStringLiteral("nfe"));
    // The panel is hidden before the status is read, since that reading may open it again with the
    // text of an expired certificate.
    exibirMensagemFalhaComunicacao(false, {});
    btnAtualizaStatusClick();
  } catch (...) {
    d->FSemControle = true;
    exibirMensagemFalhaComunicacao(
        true,
        QStringLiteral(
            "Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo."));
  }
}

// Switches between the working view and the failure panel: the e-Doc group and the progress group
// are visible exactly when the panel is not.
void PainelModoEmissao::exibirMensagemFalhaComunicacao(bool visivel, const QString& texto) {
  QTextEdit* memo = d->MemoMensagemFalhaComunicacao;
  QFont fonte = memo->font();
  Qt::Alignment alinhamento;
  // Long texts are set small and left-aligned, short ones large, bold and centred under two blank
  // lines. The message of verificarModoManager() has 78 characters and takes the large form.
  if (texto.size() > 99) {
    memo->setPlainText(texto);
    fonte.setPointSize(8);
    fonte.setBold(false);
    alinhamento = Qt::AlignLeft;
  } else {
    memo->setPlainText(QStringLiteral("\r\n\r\n") + texto);
    fonte.setPointSize(12);
    fonte.setBold(true);
    alinhamento = Qt::AlignHCenter;
  }
  memo->setFont(fonte);
  // Alignment belongs to the text blocks, so it is merged over the whole document after
  // setPlainText() has created them.
  QTextCursor cursor(memo->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat bloco;
  bloco.setAlignment(alinhamento);
  cursor.mergeBlockFormat(bloco);

  // Hidden and asked to show, or shown and asked to hide, is a change. It must be worked out
  // before setVisible(), and isHidden() also gives the right answer while the parent window is not
  // on screen yet.
  const bool mudou = d->pnlStatusComunicacaoManager->isHidden() == visivel;
  d->pnlStatusComunicacaoManager->setVisible(visivel);
  d->GroupBoxEdoc->setVisible(!visivel);
  if (d->pai)
    if (auto* progresso = d->pai->findChild<QWidget*>(QStringLiteral("GroupBoxProgresso")))
      progresso->setVisible(!visivel);
  // Only a change of the panel touches the buttons, so that a status reading does not
  // cut its own cool-down short.
  if (mudou) d->janela.habilitaBotoes(!visivel, true);
}

// Returns true for an expired certificate. Without a text the panel is told to hide, so this call
// both opens and closes it.
bool PainelModoEmissao::verificaCertificadoVencido(const QString& retorno) {
  const std::optional<QString> texto = edocs::verificaCertificadoVencido(retorno);
  exibirMensagemFalhaComunicacao(texto.has_value(), texto.value_or(QString()));
  return texto.has_value();
}

// ---- EPEC control ----------------------------------------------------------------

void PainelModoEmissao::HabilitarControleContingenciaEPEC(bool habilitar) {
  // Only the value 1 turns the control on; with any other the timer is stopped and no alert is
  // looked for.
  if (d->p.ativa_controle_epec != 1) {
    d->TimerStandBy->stop();
    return;
  }
  // A zero interval would make the timer fire without pause, so it is stopped and the user is
  // warned. SilentAbort then ends the caller's action without a second message.
  if (d->p.controle_epec_intervalo == 0) {
    d->TimerStandBy->stop();
    d->janela.dialogos().aviso(
        QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos "
                       "Parametros da NFe. Por favor Verique!"));
    throw widgets::SilentAbort();
  }
  // The parameter is in minutes: 5 gives 300000 ms.
  d->TimerStandBy->setInterval(d->p.controle_epec_intervalo * 60000);
  if (habilitar)
    d->TimerStandBy->start();
  else
    d->TimerStandBy->stop();
}

// Counts the pending EPEC documents and shows the alert strip when there are some. With another
// emission code or the control off, it returns and leaves the strip as it was.
void PainelModoEmissao::TrataIndicadoresContingencia() {
  if (formaEmissaoSelecionadaNFe() != 1 || d->p.ativa_controle_epec != 1) return;
  int quantidade = 0;
  std::exception_ptr falha;
  try {
    quantidade = documentosEPECPendentes(d->janela.sessao(), d->p.codigo_empresa);
  } catch (...) {
    // The error is held back so that the strip is first set as for zero documents; it is rethrown
    // at the end, and no old count stays on screen.
    falha = std::current_exception();
  }
  d->lblTextoDocumentosPendentes->setText(textoDocumentosPendentes(quantidade));
  d->pnlAlerta->setVisible(quantidade > 0);
  d->pnlAlerta->setEnabled(quantidade > 0);
  if (falha) std::rethrow_exception(falha);
}

// Runs unattended at each interval, so a failed count becomes a red line in the log and the timer
// goes on.
void PainelModoEmissao::TimerStandByTimer() {
  try {
    TrataIndicadoresContingencia();
  } catch (...) {
    d->janela.log().exibirLog(mensagemDe(std::current_exception()), CorLog::Vermelho);
  }
}

void PainelModoEmissao::btnContingenciaClick() {
  // The pending documents can be sent only in the normal mode. In another one the user is warned
  // and the list does not open.
  if (descricaoFormaEmissaoSelecionadaNFe().toUpper() != QLatin1String("NORMAL")) {
    d->janela.dialogos().aviso(
        QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as "
                       "transmissões. Por Favor Verifique"));
    throw widgets::SilentAbort();
  }
  // exec() returns when the list is closed, so the count that follows already sees the documents
  // it sent.
  TF_eDocContingenciaEPEC lista(d->janela, d->pai);
  lista.exec();
  // The strip follows what the run changed.
  TrataIndicadoresContingencia();
}

// ---- certificate -------------------------------------------------------------------

void PainelModoEmissao::VerificaVencimentoCertificado(const QString& tipo) {
  // Everything the last check left is cleared first, so that each early return below leaves the
  // strip hidden and the flag false unless it sets it.
  d->lblInfoCertificado->clear();
  d->pnlVerificaCertificado->hide();
  d->semRespostaNaAbertura = false;
  AvisoCertificado aviso;
  try {
    // The expiry is judged against the date that dataServidor() gives for the session and the
    // number of warning days in the parameters.
    const QString resposta = d->janela.manager().vencimentoCertificado(tipo, d->p.cidade);
    aviso = avaliarVencimentoCertificado(resposta, dataServidor(d->janela.sessao()),
                                         d->p.qtd_dias_notificacao);
  } catch (const ErroTransporte& e) {
    // A transport error that came with an answer is shown as a certificate problem. One without an
    // answer sets the flag that spares verificarModoManager() a second wait.
    if (!e.semResposta()) {
      d->janela.dialogos().erro(
          QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o "
                         "cadastro no Manager eDoc!\n") +
          e.mensagem());
      return;
    }
    // A manager that does not answer says nothing of the certificate.
    d->semRespostaNaAbertura = true;
    d->janela.dialogos().erro(
        QStringLiteral(
            "Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo.\n") +
        e.mensagem());
    return;
  } catch (...) {
    d->janela.dialogos().erro(
        QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o "
                       "cadastro no Manager eDoc!\n") +
        mensagemDe(std::current_exception()));
    return;
  }
  // An error found in the answer ends the check before the date or the strip is touched.
  if (!aviso.erro.isEmpty()) {
    d->janela.dialogos().erro(aviso.erro);
    return;
  }
  // An empty date keeps the one already on the label.
  if (!aviso.dataCertificado.isEmpty()) d->lblInfoDataCertificado->setText(aviso.dataCertificado);
  if (aviso.vermelho) d->lblInfoDataCertificado->setStyleSheet(QStringLiteral("color: #FF0000;"));
  d->lblInfoCertificado->setText(aviso.texto);
  // The strip appears only when there is a warning to show, so a certificate that is far from its
  // end takes no room.
  d->pnlVerificaCertificado->setVisible(!aviso.texto.isEmpty());
}

int PainelModoEmissao::indiceModo() const { return d->comboModo->currentIndex(); }

// Selects a mode without the question and without a request to the manager. The accepted item is
// read back from the combo, which holds -1 if the index was out of range.
void PainelModoEmissao::setIndiceModo(int indice) {
  const QSignalBlocker bloqueio(d->comboModo);
  d->comboModo->setCurrentIndex(indice);
  d->tagCombo = d->comboModo->currentIndex();
}

void PainelModoEmissao::mostrarMotivoContingencia(bool visivel) {
  d->GroupBoxMotivoContingencia->setVisible(visivel);
}

void PainelModoEmissao::mostrarStatus(const QString& ambiente, const QString& scan,
                                      const QString& sefaz) {
  d->lblAmbiente->setText(ambiente);
  d->lblScan->setText(scan);
  d->lblSefaz->setText(sefaz);
}

void PainelModoEmissao::mostrarAmbiente(const QString& ambiente) {
  d->lblAmbiente->setText(ambiente);
}

bool PainelModoEmissao::statusHabilitado() const { return d->btnAtualizaStatus->isEnabled(); }

// Starts the three minutes again from zero. It does not disable the button; that is a separate
// call to setStatusHabilitado().
void PainelModoEmissao::iniciarEsperaStatus() { d->TimerAtualizaStatus->start(); }

// With the timer stopped the button keeps its present state until setStatusHabilitado() or a new
// start changes it.
void PainelModoEmissao::pararEsperaStatus() { d->TimerAtualizaStatus->stop(); }

void PainelModoEmissao::habilitarModo(bool habilitado) { d->comboModo->setEnabled(habilitado); }

// Replaces both hooks at once; an empty function gives its action back to the NF-e handling.
void PainelModoEmissao::setOutraPagina(OutraPagina pagina) { d->outraPagina = std::move(pagina); }

}  // namespace edocs
