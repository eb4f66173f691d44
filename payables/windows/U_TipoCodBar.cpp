#include "payables/windows/U_TipoCodBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "payables/rules/RegrasTipoCodBar.h"
#include "ui_U_TipoCodBar.h"
#include "ui_U_TipoCodBar_Campo.h"
#include "ui_U_TipoCodBar_Copia.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/WindowChrome.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using frame::guarded;

namespace {

const QString kInformacao = QStringLiteral(".:: Informação ::.");
const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

data::Session& sessaoDe(const data::DataSet& q) {
  return static_cast<const data::Query&>(q).session();
}

}  // namespace

// ---- the type --------------------------------------------------------------------------------

void TF_TipoCodBar::AntesDeGravarTipo(data::DataSet& tipo) {
  const QString recusa = bancos::antesDeGravarTipo(tipo);
  if (recusa.isEmpty()) return;
  widgets::Dialogs::message(widgets::MsgIcon::Information, kInformacao, recusa);
  throw widgets::SilentAbort();
}

bool TF_TipoCodBar::CampoValido(data::Session& s, const QString& nome) {
  return bancos::campoValido(s, nome);
}

TF_TipoCodBar::TF_TipoCodBar(widgets::DataSource* dsTipo, QWidget* parent)
    : TF_DetailGrid2(parent), DS_TipoCodBar(dsTipo), ui(std::make_unique<Ui::TF_TipoCodBar>()) {
  setObjectName(QStringLiteral("F_TipoCodBar"));
  setWindowTitle(QStringLiteral("Tipo de CodBar"));
  resize(620, 420);
  ui->setupUi(clientArea());
  ui->DBText_ID_TIPO_CODBAR->bind(dsTipo, QStringLiteral("ID_TIPO_CODBAR"));
  ui->DBEdit_DESCRICAO->bind(dsTipo, QStringLiteral("DESCRICAO"));
  ui->DBCheckBox_PADRAO->setValues(1, 0);
  ui->DBCheckBox_PADRAO->bind(dsTipo, QStringLiteral("CODIGO_BARRA_PADRAO"));
  FirstTabField = ui->DBEdit_DESCRICAO;
  int i = 0;
  for (QToolButton* b : {ui->B_AdicionaCampo, ui->B_ModificaCampo, ui->B_ExcluiCampo}) {
    connect(b, &QToolButton::clicked, this,
            [this, i] { guarded([this, i] { ChamaCadastroConfigBoleto(i); }); });
    ++i;
  }

  data::Session& s = sessaoDe(*dsTipo->dataSet());
  Q_Config_Boleto = new data::Query(s, this);
  Q_Config_Boleto->setObjectName(QStringLiteral("Q_Config_Boleto"));
  Q_Config_Boleto->setSql(bancos::sqlCamposTipo());
  Q_Config_Boleto->setCachedUpdates(true);
  auto* u = new data::UpdateSql(this);
  bancos::configuraAtualizacaoCampos(*u);
  Q_Config_Boleto->setUpdateObject(u);
  Q_Config_Boleto->afterInsert = [this](data::DataSet& q) {
    bancos::novoCampo(
        q, DS_TipoCodBar->dataSet()->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value());
  };
  Q_Config_Boleto->beforePost = [](data::DataSet& q) {
    const QString recusa = bancos::saidaNomeCampo(q);
    if (recusa.isEmpty()) return;
    widgets::Dialogs::error(recusa);
    throw widgets::SilentAbort();
  };
  DS_Config_Boleto = new widgets::DataSource(Q_Config_Boleto, this);
  DS_Config_Boleto->setObjectName(QStringLiteral("DS_Config_Boleto"));

  cxGridCampos = ui->cxGridCampos;
  auto* leitura = new widgets::DataSource(Q_Config_Boleto, this);
  leitura->setReadOnly(true);
  cxGridCampos->setDataSource(leitura);
  cxGridCampos->setColumns(
      {widgets::column(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"), 110),
       widgets::column(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 50),
       widgets::column(QStringLiteral("NOME_CAMPO"), QStringLiteral("Campo"), 170),
       widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Campo"), 150),
       widgets::column(QStringLiteral("POSICAO"), QStringLiteral("Posição"), 60),
       widgets::column(QStringLiteral("TAMANHO"), QStringLiteral("Tamanho"), 60)});

  F_Config_Boleto = new TF_Config_Boleto(DS_Config_Boleto, this);
}

TF_TipoCodBar::~TF_TipoCodBar() = default;

void TF_TipoCodBar::FormShow() {
  TF_DetailGrid2::FormShow();
  abreCampos();
}

void TF_TipoCodBar::abreCampos() {
  Q_Config_Boleto->close();
  Q_Config_Boleto->paramByName(QStringLiteral("ID_TIPO_CODBAR"))
      .setValue(DS_TipoCodBar->dataSet()->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value());
  Q_Config_Boleto->open();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(int botao) {
  data::Query& tipo = *static_cast<data::Query*>(DS_TipoCodBar->dataSet());
  if (botao == 2) {
    if (Q_Config_Boleto->isEmpty()) return;
    F_Config_Boleto->ExcluiRegistro(*Q_Config_Boleto);
    if (tipo.state() == data::DataSetState::Browse) ed::edit(tipo);
    return;
  }
  // The type is stored before its fields name it.
  if (ed::editing(tipo)) Grava();
  if (tipo.state() == data::DataSetState::Browse) ed::edit(tipo);
  const QVariant atual =
      Q_Config_Boleto->isEmpty()
          ? QVariant()
          : Q_Config_Boleto->fieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).value();
  if (botao == 0) {
    F_Config_Boleto->NovoRegistro(*Q_Config_Boleto);
  } else {
    if (Q_Config_Boleto->isEmpty()) return;
    F_Config_Boleto->AlteraRegistro(*Q_Config_Boleto);
  }
  abreCampos();
  if (atual.isValid()) Q_Config_Boleto->locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);
}

// ---- a field ----------------------------------------------------------------------------------

TF_Config_Boleto::TF_Config_Boleto(widgets::DataSource* ds, QWidget* parent)
    : TF_DetailGrid2(parent), ui(std::make_unique<Ui::TF_Config_Boleto>()) {
  setObjectName(QStringLiteral("F_Config_Boleto"));
  setWindowTitle(QStringLiteral("Detalhes Pagamento Eletrônico"));
  resize(460, 280);
  ui->setupUi(clientArea());
  DBEdit_NOME_CAMPO = ui->DBEdit_NOME_CAMPO;
  B_Campo = ui->B_Campo;
  const struct {
    widgets::DbEdit* edit;
    const char* coluna;
  } campos[] = {{ui->DBEdit_ORDEM, "ORDEM"},
                {ui->DBEdit_NOME_CAMPO, "NOME_CAMPO"},
                {ui->DBEdit_DESCRICAO, "DESCRICAO"},
                {ui->DBEdit_POSICAO, "POSICAO"},
                {ui->DBEdit_TAMANHO, "TAMANHO"}};
  for (const auto& c : campos) c.edit->bind(ds, QString::fromLatin1(c.coluna));
  ui->RG_TIPO->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")},
                        {0, 1});
  ui->RG_TIPO->bind(ds, QStringLiteral("TIPO"));
  FirstTabField = DBEdit_NOME_CAMPO;
  DBEdit_NOME_CAMPO->onExit = [this] { DBEdit_NOME_CAMPOExit(); };
  DBEdit_NOME_CAMPO->onLookup = [this] { B_Campo->click(); };
  connect(B_Campo, &QToolButton::clicked, this, [this] { guarded([this] { B_CampoClick(); }); });
}

TF_Config_Boleto::~TF_Config_Boleto() = default;

void TF_Config_Boleto::DBEdit_NOME_CAMPOExit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  // On leaving the field it only warns; the save refuses.
  const QString recusa = bancos::saidaNomeCampo(*MainTable);
  if (!recusa.isEmpty()) widgets::Dialogs::error(recusa);
}

void TF_Config_Boleto::B_CampoClick() {
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p || !MainTable) return;
  p->LigaSessao();
  p->Query->close();
  p->Query->setSql(bancos::sqlBuscaCampo());
  p->ResultField = 1;
  p->WordSearch = false;
  const QVariant nome = p->Open();
  if (nome.isNull() || !DBEdit_NOME_CAMPO->dataSource() || !DBEdit_NOME_CAMPO->dataSource()->edit())
    return;
  MainTable->fieldByName(QStringLiteral("NOME_CAMPO")).setValue(nome);
  DBEdit_NOME_CAMPO->refresh();
}

// ---- the copy ---------------------------------------------------------------------------------

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget* parent)
    : TFilter(parent), ui(std::make_unique<Ui::TF_Copia_Config_Boleto>()) {
  setObjectName(QStringLiteral("F_Copia_Config_Boleto"));
  setWindowTitle(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
  auto* corpo = new QWidget(this);
  ui->setupUi(corpo);
  lblBancoOrigem = ui->lblBancoOrigem;
  lblTipoCodBar = ui->lblTipoCodBar;
  edtBancoDestino = ui->edtBancoDestino;
  edtBancoDestino->setValidator(new QIntValidator(0, 9999, edtBancoDestino));
  B_BancoDestino = ui->B_BancoDestino;
  lblNomeBancoDestino = ui->lblNomeBancoDestino;
  if (auto* l = qobject_cast<QBoxLayout*>(layout())) l->insertWidget(1, corpo);
  auto* f3 = new QAction(edtBancoDestino);
  f3->setShortcut(QKeySequence(Qt::Key_F3));
  f3->setShortcutContext(Qt::WidgetShortcut);
  edtBancoDestino->addAction(f3);
  connect(f3, &QAction::triggered, B_BancoDestino, &QToolButton::click);
  connect(B_BancoDestino, &QToolButton::clicked, this,
          [this] { guarded([this] { B_BancoDestinoClick(); }); });
  connect(edtBancoDestino, &QLineEdit::editingFinished, this,
          [this] { guarded([this] { edtBancoDestinoExit(); }); });
}

TF_Copia_Config_Boleto::~TF_Copia_Config_Boleto() = default;

void TF_Copia_Config_Boleto::showEvent(QShowEvent* e) {
  TFilter::showEvent(e);
  guarded([this] {
    const QVariant nome = bancos::nomeBanco(codigoBancoOrigem);
    lblBancoOrigem->setText(QString::number(qint64(codigoBancoOrigem)) + QStringLiteral(" - ") +
                            nome.toString());
    const QVariant tipo = bancos::descricaoTipo(idTipoCodBarOrigem);
    lblTipoCodBar->setText(QString::number(qint64(idTipoCodBarOrigem)) + QStringLiteral(" - ") +
                           tipo.toString());
    edtBancoDestino->setFocus();
  });
}

void TF_Copia_Config_Boleto::edtBancoDestinoExit() {
  const qint64 codigo = edtBancoDestino->text().trimmed().toLongLong();
  lblNomeBancoDestino->setText(codigo == 0 ? QString() : bancos::nomeBanco(codigo).toString());
}

void TF_Copia_Config_Boleto::B_BancoDestinoClick() {
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return;
  p->LigaSessao();
  p->Query->close();
  p->Query->setSql(bancos::sqlBuscaBanco());
  p->ResultField = 2;
  p->WordSearch = true;
  const QVariant codigo = p->Open();
  if (codigo.isNull()) return;
  edtBancoDestino->setText(QString::number(codigo.toLongLong()));
  edtBancoDestinoExit();
}

void TF_Copia_Config_Boleto::B_OKClick() {
  data::Session& s = *DataModule_Library->Database1;
  const QString recusa = bancos::recusaBancoDestino(edtBancoDestino->text());
  if (!recusa.isEmpty()) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, kAdvertencia, recusa);
    edtBancoDestino->setFocus();
    return;
  }
  try {
    bancos::copiaTipo(s, idTipoCodBarOrigem, edtBancoDestino->text().trimmed().toLongLong());
  } catch (const std::exception& e) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, kAdvertencia,
                              QStringLiteral("Problemas ao Copiar Tipo. Processo Cancelado!\n\n") +
                                  QString::fromUtf8(e.what()));
  }
  close();
}
