/*
 * Asks for the justification of a cancellation and, when billed documents have items shipped with
 * the reader, for its motive: a withdrawn sale with its physical reception, or a new invoicing
 * with a destination order. FormShow resets the state and picks the layout, edits for one such
 * document or a grid over an in-memory dataset for several. Transfers run while the dialog is
 * open, so earlier destinations are remembered and can be undone when the destination changes or
 * the user leaves. Confirming checks the fields and the transfers, fills dados_, sets vConfirma
 * and closes through done, which reads that flag.
 */
#include "edocs/windows/U_eDocCancelamento.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "edocs/hooks/TransferenciaExpedicao.h"
#include "edocs/windows/MostraMensagem.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "ui_U_eDocCancelamento.h"

namespace {

// Blank, non-numeric or out-of-range text gives 0, which the callers read as "nothing informed": "
// 123 " gives 123, "12a" gives 0.
int inteiro(const QLineEdit* e) {
  bool ok = false;
  const int v = e->text().trimmed().toInt(&ok);
  return ok ? v : 0;
}

// Goes through an integer so that a key held as a double shows without decimals: 123.0 becomes
// "123". Null gives an empty text, not "0".
QString numero(const QVariant& v) {
  return v.isNull() || !v.isValid() ? QString() : QString::number(v.toLongLong());
}

// The same names serve the dataset definition, the grid columns and the row lookups, so a change
// of spelling has to happen here and nowhere else.
const char* const kRecepcao = "ID_RECEPCAO_PRODUTO";
const char* const kDestino = "SEQUENCIAL_PEDIDO_DESTINO";
const char* const kFinalizada = "FINALIZADA_TRANFERENCIA_PEDIDO";

// Stops right after "clique novamente em"; the two places that show it append the name of the
// button to click.
const QString kRestaramItens = QStringLiteral(
    "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
    "transferidos para o Pedido de Destino! Por favor, clique novamente em");

}  // namespace

// Builds the widgets and wires them; what depends on the selection waits for FormShow. The widget
// pointers are taken from ui after setupUi, so the connections must stay below those assignments.
TF_eDocCancelamento::TF_eDocCancelamento(QWidget* parent,
                                         const QList<edocs::NFeSelecionada>& selecao,
                                         edocs::DadosCancelamento& dados, bool notaFaturamento,
                                         const QString& delimitador, data::Session* sessao,
                                         edocs::CriaTransferenciaExpedicao transferencia)
    : TF_Single_Form5(parent),
      ui(std::make_unique<Ui::TF_eDocCancelamento>()),
      selecao_(selecao),
      dados_(dados),
      delimitador_(delimitador),
      sessao_(sessao),
      transferencia_(std::move(transferencia)) {
  setObjectName(QStringLiteral("F_eDocCancelamento"));
  setWindowTitle(QStringLiteral("Cancelamento"));
  vNotaFaturamento = notaFaturamento;
  // A caller may pass its own factory for the transfer window; an empty one falls back to the
  // installed one, looked up again at each transfer and not once here.
  if (!transferencia_)
    transferencia_ = [this](QWidget* dono) {
      return TransferenciaExpedicaoInstalada(dono, sessao_);
    };
  // Without the global search window the result is a null QVariant, which the search handlers
  // treat like a search the user gave up.
  pesquisa = [](const QString& sql, int coluna) {
    return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, coluna, 1, 0, pgWordSearch)
                             : QVariant();
  };

  // The toolbar: B_Sair confirms, SpeedButton3 leaves.
  B_Sair->setText(QStringLiteral("&OK"));
  B_Sair->setToolTip(QStringLiteral("Confirma os dados"));
  SpeedButton3 = addToolButton(QStringLiteral("SpeedButton3"), QStringLiteral("&Sair"),
                               QStringLiteral("Fecha a tela"));
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { sairClick(); });
  // The confirming button shows the apply sign, the leaving one the close sign.
  B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  SpeedButton3->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

  ui->setupUi(clientArea());
  pnlJustificativa = ui->pnlJustificativa;
  MemoJustificativaCancelamento = ui->MemoJustificativaCancelamento;
  pnlMotivoCancelamento = ui->pnlMotivoCancelamento;
  rdbDesistenciaVenda = ui->rdbDesistenciaVenda;
  rdbNovoFaturamento = ui->rdbNovoFaturamento;
  pnlRecepcaoFisica = ui->pnlRecepcaoFisica;
  edtRecepcaoFisica = ui->edtRecepcaoFisica;
  spBtnPesquisaRecepFisica = ui->spBtnPesquisaRecepFisica;
  pnlPedidoDestino = ui->pnlPedidoDestino;
  edtPedidoDestino = ui->edtPedidoDestino;
  spBtnPesquisaPedidoDestino = ui->spBtnPesquisaPedidoDestino;
  btnTranferenciaExpedicao = ui->btnTranferenciaExpedicao;
  pnlRealizouTransferencia = ui->pnlRealizouTransferencia;
  ckbRealizaTransferencia = ui->ckbRealizaTransferencia;
  pnlDocumentosItensLeitor = ui->pnlDocumentosItensLeitor;
  grpBoxVariasNotasSelecionadas = ui->grpBoxVariasNotasSelecionadas;
  cxGrid2Level1NotasFat = ui->cxGrid2Level1NotasFat;
  btnPesquisaRecepcaoGrade = ui->btnPesquisaRecepcaoGrade;
  btnPesquisaPedidoGrade = ui->btnPesquisaPedidoGrade;
  botao_tranferencia_pedido = ui->botao_tranferencia_pedido;

  // toggled also fires on the button that loses the mark, hence the test of marcado.
  // revertendoMotivo_ mutes the signal while motivoClicado puts the previous choice back by code.
  connect(rdbDesistenciaVenda, &QRadioButton::toggled, this, [this](bool marcado) {
    if (marcado && !revertendoMotivo_) motivoClicado(true);
  });
  connect(rdbNovoFaturamento, &QRadioButton::toggled, this, [this](bool marcado) {
    if (marcado && !revertendoMotivo_) motivoClicado(false);
  });

  // Several documents: one grid row per document with reader items.
  dtsDocumentosComLeitor = new data::MemDataSet(this);
  dtsDocumentosComLeitor->setObjectName(QStringLiteral("dtsDocumentosComLeitor"));
  // The order of these six fields matters: FormShow appends its rows by position, from the invoice
  // id to the finished flag.
  dtsDocumentosComLeitor->setFieldDefs(
      {{QStringLiteral("ID_NOTA_FISCAL"), data::FieldType::Float},
       {QStringLiteral("NUMERO_DOCUMENTO"), data::FieldType::String},
       {QStringLiteral("SEQUENCIAL_PEDIDO"), data::FieldType::Float},
       {QLatin1String(kRecepcao), data::FieldType::Integer},
       {QLatin1String(kDestino), data::FieldType::Integer},
       {QLatin1String(kFinalizada), data::FieldType::Integer}});
  auto* ds = new widgets::DataSource(dtsDocumentosComLeitor, this);
  cxGrid2Level1NotasFat->setDataSource(ds);
  auto coluna = [](const char* campo, const QString& titulo, int largura, bool soLeitura) {
    widgets::DbColumn c = widgets::column(QLatin1String(campo), titulo, largura);
    c.readOnly = soLeitura;
    return c;
  };
  // The user types the reception or the destination in the grid, while the finished column is
  // read-only because it records the result of a transfer.
  cxGrid2Level1NotasFat->setColumns(
      {coluna("NUMERO_DOCUMENTO", QStringLiteral("Documento"), 90, true),
       coluna(kRecepcao, QStringLiteral("Recepção Física"), 110, false),
       coluna(kDestino, QStringLiteral("Pedido Destino"), 110, false),
       coluna(kFinalizada, QStringLiteral("Transferência Expedição"), 140, true)});

  // editingFinished comes on Enter as well as on loss of focus, so the number is checked in both
  // cases.
  connect(edtRecepcaoFisica, &QLineEdit::editingFinished, this,
          [this] { widgets::guarded(this, [this] { edtRecepcaoFisicaExit(); }); });
  connect(edtPedidoDestino, &QLineEdit::editingFinished, this,
          [this] { widgets::guarded(this, [this] { edtPedidoDestinoExit(); }); });
  const std::pair<QToolButton*, void (TF_eDocCancelamento::*)()> acoes[] = {
      {spBtnPesquisaRecepFisica, &TF_eDocCancelamento::spBtnPesquisaRecepFisicaClick},
      {spBtnPesquisaPedidoDestino, &TF_eDocCancelamento::spBtnPesquisaPedidoDestinoClick},
      {btnTranferenciaExpedicao, &TF_eDocCancelamento::btnTranferenciaExpedicaoClick},
      {btnPesquisaRecepcaoGrade, &TF_eDocCancelamento::btnPesquisaRecepcaoGradeClick},
      {btnPesquisaPedidoGrade, &TF_eDocCancelamento::btnPesquisaPedidoGradeClick},
      {botao_tranferencia_pedido, &TF_eDocCancelamento::botao_tranferencia_pedidoClick}};
  // The method pointer is copied into h because a C++17 lambda cannot capture a structured binding
  // by name, and because acoes is gone by the time a button is clicked.
  for (const auto& [b, acao] : acoes)
    connect(b, &QToolButton::clicked, this,
            [this, h = acao] { widgets::guarded(this, [this, h] { (this->*h)(); }); });
  // The withdrawal's reception is checked again whenever the grid's row or its
  // reception changes.
  auto revalida = [this] {
    // Holds the check back unless the withdrawal is chosen, several documents are in play and the
    // window is on screen. A row with reception 0 passes without a query.
    if (rdbDesistenciaVenda->isChecked() && vVariosDocumentosComLeitor && isVisible())
      ValidarRecepcaoFisica();
  };
  connect(dtsDocumentosComLeitor, &data::DataSet::scrolled, this, revalida);
  // Only a change in the reception column leads to a new check; writing the destination or the
  // finished flag does not. A negative index names no field and is skipped before field(i) is
  // reached.
  connect(dtsDocumentosComLeitor, &data::DataSet::recordChanged, this, [this, revalida](int i) {
    if (i >= 0 && dtsDocumentosComLeitor->field(i).fieldName().compare(QLatin1String(kRecepcao),
                                                                       Qt::CaseInsensitive) == 0)
      revalida();
  });
  resize(560, 300);
}

TF_eDocCancelamento::~TF_eDocCancelamento() = default;

void TF_eDocCancelamento::validaReimpressao(const QString&) {}

// The delimiter goes into the check along with the text. An empty answer means accepted; otherwise
// the answer is itself the message shown.
bool TF_eDocCancelamento::validaJustificativa(const QString& justificativa) {
  const QString problema = edocs::validarJustificativa(justificativa, delimitador_);
  if (problema.isEmpty()) return true;
  widgets::Dialogs::error(problema);
  return false;
}

// The first document's company stands for the whole selection in the parameters, searches and
// checks. An empty selection gives 0.
int TF_eDocCancelamento::empresa() const {
  return selecao_.isEmpty() ? 0 : selecao_.first().codigo_empresa;
}

// Finds the first selected document with at least one reader item, even when several have them.
// Callers that need exactly one also test vQtdNfeSelecComLeitor or the state of the widgets. The
// pointer refers into selecao_ and is null when no document qualifies.
const edocs::NFeSelecionada* TF_eDocCancelamento::documentoUnico() const {
  for (const edocs::NFeSelecionada& n : selecao_)
    if (n.qtd_itens_leitor >= 1) return &n;
  return nullptr;
}

// The order being cancelled in the dataset's current row, which is the source of a transfer. Like
// inteiroLinha, it gives 0 when there is no row to read.
double TF_eDocCancelamento::origemLinha() const {
  data::DataSet& d = *dtsDocumentosComLeitor;
  return d.active() && !d.isEmpty() ? d.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat()
                                    : 0;
}

int TF_eDocCancelamento::inteiroLinha(const char* campo) const {
  data::DataSet& d = *dtsDocumentosComLeitor;
  return d.active() && !d.isEmpty() ? int(d.fieldByName(QLatin1String(campo)).asInteger()) : 0;
}

// Writes and posts one field of the current row, and does nothing without a row. The dataset's
// change signal is connected to the reception check, so a write to that column can bring up its
// warning.
void TF_eDocCancelamento::gravaLinha(const char* campo, int valor) {
  data::DataSet& d = *dtsDocumentosComLeitor;
  if (!d.active() || d.isEmpty()) return;
  d.edit();
  d.fieldByName(QLatin1String(campo)).setAsInteger(valor);
  d.post();
}

// The order of the steps counts: the rows are loaded and counted first, the parameters and panels
// follow from the count, and the two layout methods come last because they read those panels and
// flags.
void TF_eDocCancelamento::FormShow() {
  TF_Single_Form5::FormShow();
  oldPedido = newPedido = 0;
  edtRecepcaoFisica->clear();
  edtPedidoDestino->clear();
  ckbRealizaTransferencia->setChecked(false);
  destinoAnterior_.clear();

  // The documents whose order shipped items with the reader, each with its reception
  // and destination cleared.
  dtsDocumentosComLeitor->close();
  dtsDocumentosComLeitor->open();
  dtsDocumentosComLeitor->emptyDataSet();
  vQtdNfeSelecComLeitor = 0;
  for (const edocs::NFeSelecionada& n : selecao_) {
    // Documents without reader items get no row and ask for no motive. With quantities 0, 3 and 5
    // in the selection, the grid has two rows and the count is 2.
    if (n.qtd_itens_leitor < 1) continue;
    ++vQtdNfeSelecComLeitor;
    // A missing order stays null in the row instead of turning into order 0. The three zeros are
    // the reception, the destination and the finished flag, where 0 means not informed or not
    // done.
    dtsDocumentosComLeitor->appendRow(
        {n.id_nota_fiscal, numero(n.numero_documento),
         n.sequencial_pedido.isNull() ? QVariant() : QVariant(n.sequencial_pedido.toDouble()), 0, 0,
         0});
  }
  dtsDocumentosComLeitor->first();
  vExistePedidoItensLeitor = vQtdNfeSelecComLeitor > 0;
  vPossuiItensLeitor = vExistePedidoItensLeitor;

  // The company's parameters are read only for a billing invoice with a session and a selection;
  // otherwise the defaults of the structure apply.
  const edocs::ParametrosCancelamentoCarga p =
      sessao_ && !selecao_.isEmpty() && vNotaFaturamento
          ? edocs::lerParametrosCancelamento(*sessao_, empresa())
          : edocs::ParametrosCancelamentoCarga{};
  vExigeRecepcaoFisicaDesistencia = p.exigeRecepcao;
  vRecepcaoAutomatica = p.recepcaoAutomatica;
  const bool r = vExigeRecepcaoFisicaDesistencia;
  const bool um = vQtdNfeSelecComLeitor == 1;
  pnlRecepcaoFisica->setVisible(r && vExistePedidoItensLeitor && um);
  pnlRecepcaoFisica->setEnabled(r && vExistePedidoItensLeitor && um);
  edtRecepcaoFisica->setEnabled(r);
  spBtnPesquisaRecepFisica->setEnabled(r);
  pnlPedidoDestino->setVisible(vExistePedidoItensLeitor && um);
  pnlMotivoCancelamento->setVisible(vExistePedidoItensLeitor);
  pnlDocumentosItensLeitor->setVisible(r && vQtdNfeSelecComLeitor > 1);
  // isHidden tells whether the panel itself was hidden, while isVisible would also be false when a
  // parent is not on screen yet. The other methods test the panels in the same way.
  vVariosDocumentosComLeitor = !pnlDocumentosItensLeitor->isHidden();
  // Without a billing invoice, a selection or a session, just the justification is asked. Clearing
  // vExistePedidoItensLeitor also makes layoutMotivo return early, so the panels hidden here stay
  // hidden.
  if (!vNotaFaturamento || selecao_.isEmpty() || !sessao_) {
    pnlMotivoCancelamento->hide();
    pnlRecepcaoFisica->hide();
    pnlPedidoDestino->hide();
    pnlDocumentosItensLeitor->hide();
    vExistePedidoItensLeitor = vPossuiItensLeitor = false;
    vVariosDocumentosComLeitor = false;
  }
  layoutMotivo();
  layoutTransferencia();
  MemoJustificativaCancelamento->setFocus();
}

// Starts with the four edit controls disabled and enables just those of the current motive. While
// no motive is marked, the layout is that of the new invoicing.
void TF_eDocCancelamento::layoutMotivo() {
  for (QWidget* w :
       {static_cast<QWidget*>(edtRecepcaoFisica), static_cast<QWidget*>(spBtnPesquisaRecepFisica),
        static_cast<QWidget*>(edtPedidoDestino), static_cast<QWidget*>(spBtnPesquisaPedidoDestino)})
    w->setEnabled(false);
  if (!vNotaFaturamento || !vExistePedidoItensLeitor) return;
  const bool desistencia = rdbDesistenciaVenda->isChecked();
  if (vQtdNfeSelecComLeitor == 1) {
    if (desistencia) {
      // Changing the motive empties the other motive's field, so a number typed before the change
      // cannot reach the confirmation. motivoClicado undoes the transfer first, since the
      // destination is needed for that.
      edtPedidoDestino->clear();
      ckbRealizaTransferencia->setChecked(false);
      pnlRecepcaoFisica->show();
      // The reception panel shows for the withdrawal even when the company does not require a
      // reception, but then its edit and search button stay disabled.
      const bool habilita = vExigeRecepcaoFisicaDesistencia && !pnlRecepcaoFisica->isHidden();
      edtRecepcaoFisica->setEnabled(habilita);
      spBtnPesquisaRecepFisica->setEnabled(habilita);
    } else {
      edtRecepcaoFisica->clear();
      edtPedidoDestino->setEnabled(true);
      spBtnPesquisaPedidoDestino->setEnabled(true);
    }
    return;
  }
  const bool varios = vQtdNfeSelecComLeitor > 1;
  // The new invoicing needs a destination per document, so its grid shows whenever there are
  // several. The withdrawal needs the grid only if a reception is required or automatic; with
  // neither, there is nothing to fill in.
  const bool mostra =
      desistencia ? varios && (vExigeRecepcaoFisicaDesistencia || vRecepcaoAutomatica) : varios;
  pnlDocumentosItensLeitor->setVisible(mostra);
  widgets::DbGridModel* m = cxGrid2Level1NotasFat->gridModel();
  // sectionOf gives a negative number for a column the grid does not have, and such a column is
  // left alone.
  auto mostraColuna = [&](const char* campo, bool v) {
    const int secao = m->sectionOf(QLatin1String(campo));
    if (secao >= 0) cxGrid2Level1NotasFat->setColumnHidden(secao, !v);
  };
  mostraColuna(kRecepcao, desistencia);
  mostraColuna(kDestino, !desistencia);
  btnPesquisaRecepcaoGrade->setVisible(desistencia);
  btnPesquisaRecepcaoGrade->setEnabled(!vRecepcaoAutomatica);
  btnPesquisaPedidoGrade->setVisible(!desistencia);
  // With automatic reception the withdrawal's grid can be looked at but not typed in, and its
  // search button is disabled above.
  cxGrid2Level1NotasFat->setReadOnly(desistencia && vRecepcaoAutomatica);
}

// Must run after layoutMotivo, because it tells one document from several by whether that method
// left the grid panel hidden. Unlike layoutMotivo, it needs the new invoicing to be really marked
// before it offers a transfer.
void TF_eDocCancelamento::layoutTransferencia() {
  const bool novo = rdbNovoFaturamento->isChecked();
  const bool varios = !pnlDocumentosItensLeitor->isHidden();
  const bool umComLeitor = vNotaFaturamento && vExistePedidoItensLeitor && !varios && novo;
  btnTranferenciaExpedicao->setVisible(umComLeitor);
  pnlRealizouTransferencia->setVisible(umComLeitor);
  const bool colunas = varios && novo;
  const int secao = cxGrid2Level1NotasFat->gridModel()->sectionOf(QLatin1String(kFinalizada));
  if (secao >= 0) cxGrid2Level1NotasFat->setColumnHidden(secao, !colunas);
  botao_tranferencia_pedido->setVisible(colunas);
}

void TF_eDocCancelamento::motivoClicado(bool desistencia) {
  // Going back to the withdrawal undoes the transfers of the new invoicing first.
  if (desistencia && !desfazerTransferencias()) {
    // The undo failed, so the new invoicing is marked again. The layout has not been touched yet
    // and still matches it, which is why returning here is enough.
    revertendoMotivo_ = true;
    rdbNovoFaturamento->setChecked(true);
    revertendoMotivo_ = false;
    return;
  }
  layoutMotivo();
  layoutTransferencia();
}

// Copies the screen into the fields that go to the caller, with the number of the other motive
// forced to 0. A withdrawal with reception 55 gives "D", 55 and 0; a new invoicing to order 300
// gives "N", 0 and 300. No motive marked also gives "N".
void TF_eDocCancelamento::lerDadosMotivo() {
  const bool desistencia = rdbDesistenciaVenda->isChecked();
  vMotivoCancelamento = desistencia ? QStringLiteral("D") : QStringLiteral("N");
  vRecepcaoFisica = desistencia ? inteiro(edtRecepcaoFisica) : 0;
  vPedidoDestino = desistencia ? 0 : inteiro(edtPedidoDestino);
}

// ---- reception ----------------------------------------------------------------------

bool TF_eDocCancelamento::ValidarRecepcaoFisica() {
  // Without a session there is nothing to check against, so the answer is accepted, as in the
  // checks of the destination order.
  if (!sessao_) return true;
  const edocs::NFeSelecionada* unico = documentoUnico();
  qlonglong recepcao = 0;
  double nfe = 0;
  QString documento;
  // The edit counts when there is one document and something was typed; otherwise the current grid
  // row is read. With one document and an empty edit, that row still holds reception 0 from
  // FormShow, so the check passes.
  if (vQtdNfeSelecComLeitor == 1 && unico && !edtRecepcaoFisica->text().trimmed().isEmpty()) {
    recepcao = inteiro(edtRecepcaoFisica);
    nfe = unico->id_nota_fiscal;
    documento = numero(unico->numero_documento);
  } else if (dtsDocumentosComLeitor->active() && !dtsDocumentosComLeitor->isEmpty()) {
    recepcao = inteiroLinha(kRecepcao);
    nfe = dtsDocumentosComLeitor->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asFloat();
    documento = dtsDocumentosComLeitor->fieldByName(QStringLiteral("NUMERO_DOCUMENTO")).asString();
  }
  // A missing reception is not refused here; whether it is mandatory is decided at the
  // confirmation.
  if (recepcao == 0) return true;
  if (edocs::recepcaoFisicaEncerrada(*sessao_, recepcao, empresa(), nfe)) return true;
  const QString motivo = QStringLiteral(
      "não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! "
      "Por favor, verifique!");
  // With several documents the message names the one refused, since the user could not tell it
  // from the reception alone.
  widgets::Dialogs::warning(
      vVariosDocumentosComLeitor
          ? QStringLiteral("Documento Nº ") + documento + QStringLiteral(", ") + motivo
          : QStringLiteral("Não é possível cancelar a Nota porque a Recepção Física informada não "
                           "foi Encerrado! Por favor, verifique!"));
  return false;
}

// Sends the user back to the edit after a refusal; the refused number stays there to be corrected.
void TF_eDocCancelamento::edtRecepcaoFisicaExit() {
  if (!ValidarRecepcaoFisica()) edtRecepcaoFisica->setFocus();
}

// ---- destination order ----------------------------------------------------------------

bool TF_eDocCancelamento::ValidaPedido(double vOrigem, double vDestino, double vOldDestino) {
  if (!sessao_) return true;
  const QString recusa = edocs::validaPedido(*sessao_, vOrigem, vDestino, vOldDestino, empresa());
  if (recusa.isEmpty()) return true;
  widgets::Dialogs::warning(recusa);
  return false;
}

// Takes the destination from the edit or from the grid row, by the same rule as the reception.
// Destination 0 passes, because its absence is handled at the confirmation.
bool TF_eDocCancelamento::ValidaPedidoDestino() {
  if (!sessao_) return true;
  const bool pelaEdicao =
      vQtdNfeSelecComLeitor == 1 && !edtPedidoDestino->text().trimmed().isEmpty();
  const int destino = pelaEdicao ? inteiro(edtPedidoDestino) : inteiroLinha(kDestino);
  if (destino == 0) return true;
  // A destination whose transfer is done is not checked again.
  if (pelaEdicao ? ckbRealizaTransferencia->isChecked() : inteiroLinha(kFinalizada) > 0)
    return true;
  const edocs::DecisaoPedidoDestino decisao =
      edocs::validaPedidoDestino(edocs::lerPedidoDestino(*sessao_, destino, empresa()));
  if (!decisao.recusa) return true;
  edocs::mostraMensagem(*decisao.recusa);
  // Some refusals also wipe the number. It is cleared where it was read from: in the edit if that
  // is on screen and filled, otherwise in the grid row.
  if (decisao.limpaDestino) {
    if (!edtPedidoDestino->isHidden() && !edtPedidoDestino->text().trimmed().isEmpty()) {
      edtPedidoDestino->clear();
      ckbRealizaTransferencia->setChecked(false);
    } else {
      gravaLinha(kDestino, 0);
    }
  }
  return false;
}

// Accepts a new destination only after the transfer to the previous one is undone. With oldPedido
// 100 and 200 typed, 200 is checked, the transfer to 100 is undone and oldPedido becomes 200. If
// 200 is refused or the undo fails, the edit returns to 100. Emptying the edit skips the check but
// still undoes 100.
void TF_eDocCancelamento::edtPedidoDestinoExit() {
  if (!ValidaPedidoDestino()) return;
  const edocs::NFeSelecionada* unico = documentoUnico();
  const double origem = unico ? unico->sequencial_pedido.toDouble() : 0;
  newPedido = inteiro(edtPedidoDestino);
  if (newPedido > 0 && !ValidaPedido(origem, newPedido, oldPedido)) {
    // The refused number does not stay in the edit.
    newPedido = oldPedido;
    edtPedidoDestino->setText(oldPedido > 0 ? QString::number(qlonglong(oldPedido)) : QString());
  }
  if (oldPedido > 0 && oldPedido != newPedido) {
    if (!desfaz(origem, oldPedido)) {
      edtPedidoDestino->setText(QString::number(qlonglong(oldPedido)));
      newPedido = oldPedido;
    } else {
      ckbRealizaTransferencia->setChecked(false);
    }
  }
  oldPedido = newPedido;
}

// ---- searches -------------------------------------------------------------------------

void TF_eDocCancelamento::spBtnPesquisaRecepFisicaClick() {
  const edocs::NFeSelecionada* unico = documentoUnico();
  if (!sessao_ || !unico || !pesquisa) return;
  // The search statement takes no parameters, so the company and the invoice have to be prepared
  // in the session before it is opened.
  edocs::prepararPesquisaCancelamento(*sessao_, empresa(), unico->id_nota_fiscal);
  const QVariant v = pesquisa(edocs::sqlPesquisaRecepcaoFisica(), 1);
  if (v.isNull()) return;
  edtRecepcaoFisica->setText(numero(v));
  // setText does not emit editingFinished, so the check is called by hand to treat a searched
  // number like a typed one.
  edtRecepcaoFisicaExit();
}

void TF_eDocCancelamento::spBtnPesquisaPedidoDestinoClick() {
  if (!sessao_ || !pesquisa) return;
  // The destination search is not tied to an invoice, hence the 0 in place of its id.
  edocs::prepararPesquisaCancelamento(*sessao_, empresa(), 0);
  const QVariant v = pesquisa(edocs::sqlPesquisaPedidoDestino(), 1);
  if (v.isNull()) return;
  edtPedidoDestino->setText(numero(v));
  // Goes through the same path as typing, which also undoes a transfer to the previous
  // destination.
  edtPedidoDestinoExit();
}

void TF_eDocCancelamento::btnPesquisaRecepcaoGradeClick() {
  if (!sessao_ || !pesquisa || dtsDocumentosComLeitor->isEmpty()) return;
  edocs::prepararPesquisaCancelamento(
      *sessao_, empresa(),
      dtsDocumentosComLeitor->fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asFloat());
  const QVariant v = pesquisa(edocs::sqlPesquisaRecepcaoFisica(), 1);
  if (v.isNull()) return;
  // Writing the row sets off the reception check connected in the constructor, so it is not called
  // here.
  gravaLinha(kRecepcao, int(v.toLongLong()));
}

void TF_eDocCancelamento::btnPesquisaPedidoGradeClick() {
  if (!sessao_ || !pesquisa || dtsDocumentosComLeitor->isEmpty()) return;
  edocs::prepararPesquisaCancelamento(*sessao_, empresa(), 0);
  const QVariant v = pesquisa(edocs::sqlPesquisaPedidoDestino(), 1);
  if (v.isNull()) return;
  gravaLinha(kDestino, int(v.toLongLong()));
}

// ---- transfers ------------------------------------------------------------------------

bool TF_eDocCancelamento::transfere(double origem, double destino) {
  std::unique_ptr<edocs::TransferenciaExpedicao> t = transferencia_(this);
  return t && t->SetarPedidoOrigemDestino(origem, destino);
}

// Here the lack of a transfer window counts as success, the opposite of transfere: otherwise done
// could not close the dialog.
bool TF_eDocCancelamento::desfaz(double origem, double destino) {
  std::unique_ptr<edocs::TransferenciaExpedicao> t = transferencia_(this);
  return !t || t->DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
}

void TF_eDocCancelamento::btnTranferenciaExpedicaoClick() {
  // Refreshes vPedidoDestino from the edit; with the withdrawal marked it becomes 0 and the method
  // stops at the next test.
  lerDadosMotivo();
  const edocs::NFeSelecionada* unico = documentoUnico();
  if (vPedidoDestino <= 0 || !unico) return;
  const bool finalizada = transfere(unico->sequencial_pedido.toDouble(), vPedidoDestino);
  ckbRealizaTransferencia->setChecked(finalizada);
  // Recorded even when items remained, because part of them may already be at the destination and
  // a later change of order has to undo that.
  oldPedido = vPedidoDestino;
  if (finalizada)
    widgets::Dialogs::information(QStringLiteral("Transferência Concluída"));
  else
    widgets::Dialogs::warning(kRestaramItens + QStringLiteral(" \"Transferência Expedição\""));
}

void TF_eDocCancelamento::botao_tranferencia_pedidoClick() {
  if (!rdbNovoFaturamento->isChecked() || dtsDocumentosComLeitor->isEmpty()) return;
  const int destino = inteiroLinha(kDestino);
  if (destino <= 0) return;
  const bool finalizada = transfere(origemLinha(), destino);
  gravaLinha(kFinalizada, finalizada ? 1 : 0);
  // The destination is kept per invoice, whether or not the transfer was completed, so that the
  // Enter handler of the grid can undo it if the cell is given another order.
  destinoAnterior_[dtsDocumentosComLeitor->fieldByName(QStringLiteral("ID_NOTA_FISCAL"))
                       .asFloat()] = destino;
  if (finalizada) widgets::Dialogs::information(QStringLiteral("Transferência Concluída"));
}

// Enter in the grid's column of the chosen motive: the destination that replaces one
// already transferred undoes that transfer first (or returns to it), then the row is
// checked and the next row of the same column follows.
void TF_eDocCancelamento::cxGrid2Level1NotasFatEnter() {
  data::DataSet& d = *dtsDocumentosComLeitor;
  if (!d.active() || d.isEmpty()) return;
  const QModelIndex atual = cxGrid2Level1NotasFat->currentIndex();
  widgets::DbGridModel* m = cxGrid2Level1NotasFat->gridModel();
  const bool desistencia = rdbDesistenciaVenda->isChecked();
  const int coluna = m->sectionOf(QLatin1String(desistencia ? kRecepcao : kDestino));
  // Enter acts only in the column that belongs to the motive, reception or destination; in the
  // others it changes nothing.
  if (!atual.isValid() || atual.column() != coluna) return;
  if (!desistencia) {
    const double nfe = d.fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asFloat();
    const int anterior = destinoAnterior_.value(nfe, 0);
    const int destino = inteiroLinha(kDestino);
    // With 100 transferred and 200 in the cell, the transfer to 100 is undone first. If that
    // fails, the cell goes back to 100, so the row keeps showing where the items are.
    if (anterior > 0 && anterior != destino) {
      if (!desfaz(origemLinha(), anterior)) {
        gravaLinha(kDestino, anterior);
      } else {
        // The finished flag has to be cleared before the check below, since ValidaPedidoDestino
        // accepts a finished row without looking at its destination.
        gravaLinha(kFinalizada, 0);
        destinoAnterior_.remove(nfe);
      }
    }
    if (ValidaPedidoDestino() && inteiroLinha(kDestino) > 0)
      destinoAnterior_[nfe] = inteiroLinha(kDestino);
  } else {
    ValidarRecepcaoFisica();
  }
  // On the last row the cursor stays where it is.
  if (atual.row() + 1 < m->rowCount())
    cxGrid2Level1NotasFat->setCurrentIndex(m->index(atual.row() + 1, coluna));
}

void TF_eDocCancelamento::keyPressEvent(QKeyEvent* e) {
  const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  // Enter in the grid is consumed here and not handed to the base class, so it moves through the
  // rows without acting on the dialog.
  if (enter && cxGrid2Level1NotasFat->hasFocus()) {
    cxGrid2Level1NotasFatEnter();
    return;
  }
  // F3 stands for the search button next to the focused edit, and works only while that button is
  // enabled. In other places the key goes on to the base class.
  if (e->key() == Qt::Key_F3) {
    if (edtRecepcaoFisica->hasFocus() && spBtnPesquisaRecepFisica->isEnabled()) {
      spBtnPesquisaRecepFisica->click();
      return;
    }
    if (edtPedidoDestino->hasFocus() && spBtnPesquisaPedidoDestino->isEnabled()) {
      spBtnPesquisaPedidoDestino->click();
      return;
    }
  }
  TF_Single_Form5::keyPressEvent(e);
}

// Returns false when an undo fails, and both callers then keep the current state: the motive is
// put back or the dialog stays open. After a confirmation it does nothing, so the transfers
// remain.
bool TF_eDocCancelamento::desfazerTransferencias() {
  if (!vNotaFaturamento || selecao_.isEmpty() || vConfirma) return true;
  bool resultado = true;
  const edocs::NFeSelecionada* unico = documentoUnico();
  // An enabled destination edit means one document and a motive other than the withdrawal, because
  // layoutMotivo enables it in that case alone.
  if (edtPedidoDestino->isEnabled() && inteiro(edtPedidoDestino) > 0 && unico) {
    resultado = desfaz(unico->sequencial_pedido.toDouble(), inteiro(edtPedidoDestino));
    if (resultado) ckbRealizaTransferencia->setChecked(false);
  } else if (!pnlDocumentosItensLeitor->isHidden() && rdbNovoFaturamento->isChecked()) {
    data::DataSet& d = *dtsDocumentosComLeitor;
    for (d.first(); !d.eof(); d.next()) {
      const int destino = inteiroLinha(kDestino);
      if (destino <= 0) continue;
      resultado = desfaz(origemLinha(), destino);
      // Stops at the first failure. If the second of three rows fails, the first is already undone
      // and marked so, while the second and third keep their flags.
      if (!resultado) break;
      gravaLinha(kFinalizada, 0);
    }
  }
  return resultado;
}

// ---- OK and Exit ----------------------------------------------------------------------

void TF_eDocCancelamento::SpeedButton3Click() {
  if (!validaJustificativa(MemoJustificativaCancelamento->toPlainText())) return;
  const bool varios = !pnlDocumentosItensLeitor->isHidden();
  const bool desistencia = rdbDesistenciaVenda->isChecked();
  if (vNotaFaturamento && vExistePedidoItensLeitor) {
    if (!desistencia && !rdbNovoFaturamento->isChecked()) {
      widgets::Dialogs::warning(
          QStringLiteral("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!"));
      return;
    }
    if (varios) {
      data::DataSet& d = *dtsDocumentosComLeitor;
      // Returning from inside the loop leaves the dataset on the row that lacks its number, the
      // same one the message names.
      for (d.first(); !d.eof(); d.next()) {
        const QString documento = d.fieldByName(QStringLiteral("NUMERO_DOCUMENTO")).asString();
        if (desistencia && vExigeRecepcaoFisicaDesistencia && inteiroLinha(kRecepcao) == 0) {
          widgets::Dialogs::warning(
              QStringLiteral("ATENÇÃO!\nPara o motivo \"Desistência da Venda\" é obrigatório "
                             "informar uma Recepção Física encerrada para Documento Nº ") +
              documento +
              QStringLiteral(",\n e a mesma se encontra sem preenchimento! Por favor, verifique!"));
          return;
        }
        if (!desistencia && inteiroLinha(kDestino) == 0) {
          widgets::Dialogs::warning(
              QStringLiteral("ATENÇÃO!\nPara o motivo \"Novo Faturamento\" é obrigatório informar "
                             "um Pedido de Destino para Documento Nº ") +
              documento +
              QStringLiteral(",\n e o mesmo se encontra sem preenchimento! Por favor, verifique!"));
          return;
        }
      }
    } else {
      if (desistencia && vExigeRecepcaoFisicaDesistencia &&
          edtRecepcaoFisica->text().trimmed().isEmpty()) {
        widgets::Dialogs::warning(QStringLiteral(
            "ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção "
            "Física encerrada e a mesma se encontra sem preenchimento! Por favor, verifique!"));
        edtRecepcaoFisica->setFocus();
        return;
      }
      if (!desistencia && edtPedidoDestino->text().trimmed().isEmpty()) {
        widgets::Dialogs::warning(QStringLiteral(
            "ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de "
            "Destino e o mesmo se encontra sem preenchimento! Por favor, verifique!"));
        edtPedidoDestino->setFocus();
        return;
      }
    }
    if (!desistencia) {
      bool completa = true;
      // The panel shows only for one document under the new invoicing, so a hidden panel means
      // this checkbox has no say and the grid's flags decide.
      if (!pnlRealizouTransferencia->isHidden() && !ckbRealizaTransferencia->isChecked())
        completa = false;
      if (varios) {
        data::DataSet& d = *dtsDocumentosComLeitor;
        // One unfinished row is enough to refuse the confirmation of the whole selection.
        for (d.first(); !d.eof(); d.next())
          if (inteiroLinha(kFinalizada) != 1) completa = false;
      }
      if (!completa) {
        widgets::Dialogs::warning(QStringLiteral("ATENÇÃO!\n") + kRestaramItens +
                                  QStringLiteral(" \"Transferência Expedição."));
        return;
      }
    }
  }
  if (sessao_ && !selecao_.isEmpty() && edocs::cancelamentoSemReimpressao(*sessao_, empresa()))
    imprime = 0;
  lerDadosMotivo();
  // The grid's rows go to the run with the data: each document keeps its own.
  dados_.variosDocumentosComLeitor = vNotaFaturamento && vExistePedidoItensLeitor && varios;
  // Emptied even when the grid is not in use, so numbers from an earlier run cannot be taken for
  // the answers of this one.
  dados_.recepcaoDocumento.clear();
  dados_.pedidoDestinoDocumento.clear();
  if (dados_.variosDocumentosComLeitor) {
    data::DataSet& d = *dtsDocumentosComLeitor;
    for (d.first(); !d.eof(); d.next()) {
      const double nfe = d.fieldByName(QStringLiteral("ID_NOTA_FISCAL")).asFloat();
      // Fills the map of the chosen motive, keyed by invoice id, and leaves the other empty. Under
      // the withdrawal a 0 may be stored when the company does not require the reception.
      if (desistencia)
        dados_.recepcaoDocumento[nfe] = inteiroLinha(kRecepcao);
      else
        dados_.pedidoDestinoDocumento[nfe] = inteiroLinha(kDestino);
    }
  }
  dados_.dadosCancelamento(MemoJustificativaCancelamento->toPlainText(), vMotivoCancelamento,
                           imprime, vRecepcaoFisica, vPedidoDestino, true);
  // Must come before accept, which ends in done: with the flag still false, done would undo the
  // transfers just confirmed.
  vConfirma = true;
  accept();
}

// Hands over what is on screen with the confirmation argument false, then rejects. The transfers
// are undone afterwards in done, which may still refuse to close.
void TF_eDocCancelamento::sairClick() {
  lerDadosMotivo();
  dados_.variosDocumentosComLeitor = false;
  dados_.dadosCancelamento(MemoJustificativaCancelamento->toPlainText(), vMotivoCancelamento, 0,
                           vRecepcaoFisica, vPedidoDestino, false);
  reject();
}

void TF_eDocCancelamento::done(int r) {
  // Leaving without confirming undoes the transfers made; a failed undo keeps the
  // dialog open.
  if (!vConfirma && !desfazerTransferencias()) return;
  TF_Single_Form5::done(r);
}

// B_Sair is the toolbar button labelled OK in the constructor, so despite its name it confirms.
void TF_eDocCancelamento::B_SairClick() { SpeedButton3Click(); }

// Esc leaves without confirming.
void TF_eDocCancelamento::Sair1Click() { SpeedButton3->click(); }

// Builds a new dialog for each run, so no motive or transfer state carries over. The result of
// exec is not used: the caller learns the outcome from dados, filled on both ways out.
void DialogoCancelamentoJanela::executar(const QList<edocs::NFeSelecionada>& selecao,
                                         const QString& tipo, edocs::DadosCancelamento& dados) {
  TF_eDocCancelamento dialogo(janela_, selecao, dados, notaFaturamento_, delimitador_, sessao_,
                              transferencia_);
  dialogo.MemoJustificativaCancelamento->clear();
  dialogo.validaReimpressao(tipo);
  dialogo.exec();
}
