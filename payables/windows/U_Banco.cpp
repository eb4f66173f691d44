#include "payables/windows/U_Banco.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "frame/bases/WindowChrome.h"
#include "payables/rules/RegrasBanco.h"
#include "payables/windows/U_TipoCodBar.h"
#include "ui_U_Banco.h"
#include "ui_U_Banco_Cheque.h"
#include "ui_U_Banco_Extrato.h"
#include "ui_U_Banco_Lista.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TF_Banco> F_Banco;

namespace ed = frame::editor;
using frame::guarded;

namespace {

// A check's refusal: shown, and the post stops.
void recusa(const QString& mensagem) {
  if (mensagem.isEmpty()) return;
  widgets::Dialogs::information(mensagem);
  throw widgets::SilentAbort();
}

// What is typed into the edit turns upper or lower case.
void caixa(widgets::DbEdit* e, bool maiusculas) {
  QObject::connect(e, &QLineEdit::textEdited, e, [e, maiusculas](const QString& t) {
    const QString c = maiusculas ? t.toUpper() : t.toLower();
    if (c == t) return;
    const int pos = e->cursorPosition();
    e->setText(c);
    e->setCursorPosition(pos);
  });
}

// The grids show a query without editing it.
widgets::DataSource* leitura(data::Query* q, QObject* dono) {
  auto* d = new widgets::DataSource(q, dono);
  d->setReadOnly(true);
  return d;
}

widgets::DataSource* fonte(data::Query* q, QObject* dono, const char* nome) {
  auto* d = new widgets::DataSource(q, dono);
  d->setObjectName(QString::fromLatin1(nome));
  return d;
}

}  // namespace

// ---- the list ---------------------------------------------------------------------------

TF_Banco::TF_Banco(QWidget* parent) : TF_EntryGrid2(parent), ui(std::make_unique<Ui::TF_Banco>()) {
  setObjectName(QStringLiteral("F_Banco"));
  setWindowTitle(QStringLiteral("Banco"));
  resize(640, 460);
  F_Banco = this;
  data::Session& db = *DataModule_Library->Database1;
  Q_Banco = new data::Query(db, this);
  Q_Banco->setObjectName(QStringLiteral("Q_Banco"));
  Q_Banco->setSql(bancos::sqlBancos());
  Q_Banco->setCachedUpdates(true);
  UpdateSQL1 = new data::UpdateSql(this);
  UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
  bancos::configuraAtualizacao(*UpdateSQL1);
  Q_Banco->setUpdateObject(UpdateSQL1);
  Q_Banco->afterInsert = [](data::DataSet& q) { bancos::novoBanco(q); };
  Q_Banco->beforePost = [](data::DataSet& q) { recusa(bancos::antesDeGravarBanco(q)); };
  DS_Banco = fonte(Q_Banco, this, "DS_Banco");
  MainTable = Q_Banco;

  ui->setupUi(clientArea());
  DBGrid1 = ui->DBGrid1;
  DBGrid1->setDataSource(leitura(Q_Banco, this));
  DBGrid1->setColumns(
      {widgets::column(QStringLiteral("CODIGO_BANCO"), QStringLiteral("Código"), 60),
       widgets::column(QStringLiteral("NOME"), QStringLiteral("Nome"), 300),
       widgets::column(QStringLiteral("HOME_PAGE"), QStringLiteral("Home Page"), 200)});
  Grid = DBGrid1;
  B_Print->setEnabled(true);
  Imprime1->setEnabled(true);
  connect(DBGrid1, &widgets::DbGrid::titleClicked, this,
          [this](const QString& c) { guarded([&] { OnCliqueTitulo(DBGrid1, c); }); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_Altera->click(); });
  connect(B_Novo, &QToolButton::clicked, this, [this] { guarded([this] { B_NovoClick(); }); });

  F_Banco_Detalhe = new TF_Banco_Detalhe(DS_Banco, this);
}

TF_Banco::~TF_Banco() {
  if (F_Banco == this) F_Banco = nullptr;
}

void TF_Banco::B_NovoClick() { F_Banco_Detalhe->NovoRegistro(*Q_Banco); }

void TF_Banco::B_AlteraClick() {
  TF_EntryGrid2::B_AlteraClick();
  if (!Q_Banco->active() || Q_Banco->isEmpty()) return;
  F_Banco_Detalhe->AlteraRegistro(*Q_Banco);
}

void TF_Banco::B_ExcluiClick() {
  TF_EntryGrid2::B_ExcluiClick();
  if (!Q_Banco->active() || Q_Banco->isEmpty()) return;
  F_Banco_Detalhe->ExcluiRegistro(*Q_Banco);
}

// ---- the editor ---------------------------------------------------------------------------

TF_Banco_Detalhe::TF_Banco_Detalhe(widgets::DataSource* dsBanco, QWidget* parent)
    : TF_DetailGrid2(parent), DS_Banco(dsBanco), ui(std::make_unique<Ui::TF_Banco_Detalhe>()) {
  setObjectName(QStringLiteral("F_Banco_Detalhe"));
  setWindowTitle(QStringLiteral("Detalhes do Banco"));
  resize(720, 480);
  ui->setupUi(clientArea());
  if (auto* lista = qobject_cast<TF_Banco*>(parent)) JanelaDireitos = lista;
  data::Session& db = static_cast<data::Query*>(dsBanco->dataSet())->session();
  PageControl1 = ui->PageControl1;
  DBEdit_CODIGO_BANCO = ui->DBEdit_CODIGO_BANCO;
  DBEdit_NOME = ui->DBEdit_NOME;
  DBEdit_HOME_PAGE = ui->DBEdit_HOME_PAGE;
  DBCheckBox_BANCO_CORRESPONDENTE = ui->DBCheckBox_BANCO_CORRESPONDENTE;
  DBEdit_CODIGO_ISPB = ui->DBEdit_CODIGO_ISPB;
  DBComboBox_LEIAUTE_PAGFOR = ui->DBComboBox_LEIAUTE_PAGFOR;
  cxGridTipoCodBar = ui->cxGridTipoCodBar;
  DBGridHistorico = ui->DBGridHistorico;
  DBGridProduto = ui->DBGridProduto;

  // The bank's own fields.
  const struct {
    widgets::DbEdit* edit;
    const char* coluna;
  } campos[] = {{ui->DBEdit_CODIGO_BANCO, "CODIGO_BANCO"},
                {ui->DBEdit_NOME, "NOME"},
                {ui->DBEdit_HOME_PAGE, "HOME_PAGE"},
                {ui->DBEdit_REMESSA, "REMESSA_PAGAMENTO_ELETRONICO"},
                {ui->DBEdit_RETORNO, "RETORNO_PAGAMENTO_ELETRONICO"},
                {ui->DBEdit_CODIGO_ISPB, "CODIGO_ISPB"},
                {ui->DBEdit_VERSAO, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR"},
                {ui->DBEdit_DENSIDADE, "DENSIDADE_GRAVACAO_PAGFOR"},
                {ui->DBEdit_NUMERO_INICIAL, "NUMERO_INICIAL_REMESSA_PAGFOR"},
                {ui->DBEdit_QUANTIDADE_LINHAS, "QUANTIDADE_LINHAS"},
                {ui->DBEdit_LARGURA, "LARGURA"},
                {ui->DBEdit_DIGITO_IMPRESSORA, "DIGITO_IMPRESSORA_CHEQUE"},
                {ui->DBEdit_QUANTIDADE_CHEQUES, "QUANTIDADE_CHEQUES"}};
  for (const auto& c : campos) c.edit->bind(DS_Banco, QString::fromLatin1(c.coluna));
  DBCheckBox_BANCO_CORRESPONDENTE->setValues(1, 0);
  DBCheckBox_BANCO_CORRESPONDENTE->bind(DS_Banco, QStringLiteral("BANCO_CORRESPONDENTE"));
  DBComboBox_LEIAUTE_PAGFOR->setItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"),
                                       QStringLiteral("CNAB 400"), QStringLiteral("CNAB 500"),
                                       QStringLiteral("CNAB 600")});
  DBComboBox_LEIAUTE_PAGFOR->bind(DS_Banco, QStringLiteral("LEIAUTE_PAGFOR"));
  DBEdit_CODIGO_ISPB->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,8}")), DBEdit_CODIGO_ISPB));
  caixa(ui->DBEdit_REMESSA, false);
  caixa(ui->DBEdit_RETORNO, false);
  caixa(DBEdit_CODIGO_ISPB, false);
  caixa(ui->DBEdit_NUMERO_INICIAL, true);
  DBEdit_CODIGO_BANCO->onExit = [this] { DBEdit_CODIGO_BANCOExit(); };
  FirstTabField = DBEdit_CODIGO_BANCO;

  // The drawn cheque: each part opens its position.
  const struct {
    QToolButton* botao;
    const char* parte;
  } partes[] = {
      {ui->btnValor, "Valores"},        {ui->btnExtenso, "Extenso"}, {ui->btnExtenso2, "Extenso2"},
      {ui->btnNominal, "Nominal"},      {ui->btnData, "Data"},       {ui->btnAno, "Ano"},
      {ui->btnVencimento, "Vencimento"}};
  for (const auto& x : partes)
    connect(x.botao, &QToolButton::clicked, this, [this, parte = QString::fromLatin1(x.parte)] {
      guarded([this, &parte] { AbrePosicaoCheque(parte); });
    });

  const struct {
    QToolButton* botao;
    void (TF_Banco_Detalhe::*f)();
  } botoes[] = {{ui->B_AdicionaTipo, &TF_Banco_Detalhe::B_AdicionaTipoClick},
                {ui->B_ModificaTipo, &TF_Banco_Detalhe::B_ModificaTipoClick},
                {ui->B_ExcluiTipo, &TF_Banco_Detalhe::B_ExcluiTipoClick},
                {ui->B_CopiaTipo, &TF_Banco_Detalhe::B_CopiaTipoClick},
                {ui->B_AdicionaHistorico, &TF_Banco_Detalhe::B_AdicionaHistoricoClick},
                {ui->B_ModificaHistorico, &TF_Banco_Detalhe::B_ModificaHistoricoClick},
                {ui->B_ExcluiHistorico, &TF_Banco_Detalhe::B_ExcluiHistoricoClick},
                {ui->B_AdicionaProduto, &TF_Banco_Detalhe::B_AdicionaProdutoClick},
                {ui->B_ExcluiProduto, &TF_Banco_Detalhe::B_ExcluiProdutoClick}};
  for (const auto& b : botoes)
    connect(b.botao, &QToolButton::clicked, this,
            [this, f = b.f] { guarded([this, f] { (this->*f)(); }); });

  // Bar-code layout types.
  Q_TipoCodBar = new data::Query(db, this);
  Q_TipoCodBar->setObjectName(QStringLiteral("Q_TipoCodBar"));
  Q_TipoCodBar->setSql(bancos::sqlTiposCodBar());
  Q_TipoCodBar->setCachedUpdates(true);
  auto* tipos = new data::UpdateSql(this);
  bancos::configuraAtualizacaoTipos(*tipos);
  Q_TipoCodBar->setUpdateObject(tipos);
  Q_TipoCodBar->afterInsert = [this](data::DataSet& q) {
    bancos::novoTipoCodBar(q, codigoBanco());
  };
  Q_TipoCodBar->beforePost = [](data::DataSet& q) { TF_TipoCodBar::AntesDeGravarTipo(q); };
  DS_TipoCodBar = fonte(Q_TipoCodBar, this, "DS_TipoCodBar");
  cxGridTipoCodBar->setDataSource(leitura(Q_TipoCodBar, this));
  cxGridTipoCodBar->setColumns(
      {widgets::column(QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("Código"), 70),
       widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300)});
  // The default type in blue; a selected row keeps the selection's white.
  cxGridTipoCodBar->setRowColours([this](int linha) -> std::optional<widgets::RowColours> {
    data::Field* f = Q_TipoCodBar->findField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    if (!f || Q_TipoCodBar->valueAt(linha, f->index()).toInt() != 1) return std::nullopt;
    return widgets::RowColours{QColor(), QColor(Qt::blue)};
  });
  connect(cxGridTipoCodBar, &QAbstractItemView::doubleClicked, this,
          [this] { guarded([this] { B_ModificaTipoClick(); }); });
  connect(cxGridTipoCodBar, &widgets::DbGrid::titleClicked, this,
          [this](const QString& c) { guarded([&] { OrdenaPorColuna(cxGridTipoCodBar, c); }); });

  // Statement histories.
  Q_Historico = new data::Query(db, this);
  Q_Historico->setObjectName(QStringLiteral("Q_Historico"));
  Q_Historico->setSql(bancos::sqlHistoricos());
  Q_Historico->setCachedUpdates(true);
  auto* historicos = new data::UpdateSql(this);
  bancos::configuraAtualizacaoHistoricos(*historicos);
  Q_Historico->setUpdateObject(historicos);
  Q_Historico->afterInsert = [this](data::DataSet& q) { bancos::novoHistorico(q, codigoBanco()); };
  Q_Historico->beforePost = [](data::DataSet& q) { recusa(bancos::antesDeGravarHistorico(q)); };
  DS_Historico = fonte(Q_Historico, this, "DS_Historico");
  DBGridHistorico->setDataSource(leitura(Q_Historico, this));
  DBGridHistorico->setColumns(
      {widgets::column(QStringLiteral("HISTORICO_CORRESPONDENTE"),
                       QStringLiteral("Descrição Extrato"), 200),
       widgets::column(QStringLiteral("CODIGO_HISTORICO_BANCARIO"),
                       QStringLiteral("Histórico Crédito"), 90),
       widgets::column(QStringLiteral("DESC_HIST_CRE"), QStringLiteral("Descrição"), 150),
       widgets::column(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"),
                       QStringLiteral("Histórico Débito"), 90),
       widgets::column(QStringLiteral("DESC_HIST_DEB"), QStringLiteral("Descrição"), 150)});
  connect(DBGridHistorico, &QAbstractItemView::doubleClicked, this,
          [this] { guarded([this] { B_ModificaHistoricoClick(); }); });
  connect(DBGridHistorico, &widgets::DbGrid::titleClicked, this,
          [this](const QString& c) { guarded([&] { OrdenaPorColuna(DBGridHistorico, c); }); });

  // Financial products: their links are written as they are posted or deleted.
  Q_Produto = new data::Query(db, this);
  Q_Produto->setObjectName(QStringLiteral("Q_Produto"));
  Q_Produto->setSql(bancos::sqlProdutos());
  auto* produtos = new data::UpdateSql(this);
  bancos::configuraAtualizacaoProdutos(*produtos);
  Q_Produto->setUpdateObject(produtos);
  DS_Produto = fonte(Q_Produto, this, "DS_Produto");
  DBGridProduto->setDataSource(leitura(Q_Produto, this));
  DBGridProduto->setColumns(
      {widgets::column(QStringLiteral("ID_PRODUTO_FINANCEIRO"), QStringLiteral("Código"), 70),
       widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300)});

  F_TipoCodBar = new TF_TipoCodBar(DS_TipoCodBar, this);
  F_Extrato = new TF_Banco_Detalhe_Extrato_Bancario(DS_Historico, this);
}

TF_Banco_Detalhe::~TF_Banco_Detalhe() = default;

data::Query& TF_Banco_Detalhe::banco() const {
  return *static_cast<data::Query*>(DS_Banco->dataSet());
}

QVariant TF_Banco_Detalhe::codigoBanco() const {
  return banco().fieldByName(QStringLiteral("CODIGO_BANCO")).value();
}

void TF_Banco_Detalhe::FormShow() {
  MainTable = &banco();
  TF_DetailGrid2::FormShow();
  PageControl1->setCurrentIndex(0);
  abreSubRegistros();
  if (banco().state() == data::DataSetState::Insert)
    HabilitaDadosBanco(true);
  else
    HabilitaDadosBanco(!VerificaBancoHomologacao(codigoBanco()));
}

void TF_Banco_Detalhe::abreSubRegistros() {
  for (data::Query* q : {Q_TipoCodBar, Q_Historico, Q_Produto}) {
    q->close();
    q->paramByName(QStringLiteral("CODIGO_BANCO")).setValue(codigoBanco());
    q->open();
  }
}

bool TF_Banco_Detalhe::VerificaBancoHomologacao(const QVariant& codigo) {
  return bancos::bancoHomologado(banco().session(), codigo);
}

void TF_Banco_Detalhe::HabilitaDadosBanco(bool habilita) {
  HabilitaEdicaoCampo(DBEdit_CODIGO_BANCO, habilita);
  HabilitaEdicaoCampo(DBEdit_NOME, habilita);
  DBCheckBox_BANCO_CORRESPONDENTE->setEnabled(habilita);
}

void TF_Banco_Detalhe::DBEdit_CODIGO_BANCOExit() {
  data::Query& q = banco();
  if (!ed::editing(q)) return;
  const bancos::DecisaoCodigoBanco d = bancos::saidaCodigoBanco(codigoBanco());
  q.fieldByName(QStringLiteral("NOME")).setValue(d.nome);
  q.fieldByName(QStringLiteral("HOME_PAGE")).setValue(d.homePage);
}

void TF_Banco_Detalhe::garanteBanco() {
  data::Query& q = banco();
  if (!ed::editing(q)) return;
  Grava();
  ed::edit(q);
}

// ---- layout types ---------------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaTipoClick() {
  garanteBanco();
  F_TipoCodBar->NovoRegistro(*Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ModificaTipoClick() {
  if (Q_TipoCodBar->isEmpty()) return;
  garanteBanco();
  F_TipoCodBar->AlteraRegistro(*Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ExcluiTipoClick() {
  if (!Q_TipoCodBar->active() || Q_TipoCodBar->isEmpty()) {
    widgets::Dialogs::message(
        widgets::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."),
        QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"));
    throw widgets::SilentAbort();
  }
  const QVariant id = Q_TipoCodBar->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
  if (bancos::camposDoTipo(banco().session(), id) > 0 &&
      widgets::Dialogs::message(
          widgets::MsgIcon::Confirmation, QStringLiteral(".:: Confirmação ::."),
          QStringLiteral("Existem registros de campos para esse tipo de CodBar.\n"
                         "Deseja excluir eles para poder continuar?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    throw widgets::SilentAbort();
  // The fields go with the type, in the type's own deletion: answering No to it
  // keeps both.
  F_TipoCodBar->ExcluiRegistro(*Q_TipoCodBar);
  if (!ed::editing(banco())) ed::edit(banco());
}

void TF_Banco_Detalhe::B_CopiaTipoClick() {
  if (!Q_TipoCodBar->active() || Q_TipoCodBar->isEmpty()) {
    widgets::Dialogs::message(
        widgets::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."),
        QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"));
    return;
  }
  const QVariant atual = Q_TipoCodBar->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).value();
  {
    TF_Copia_Config_Boleto copia(this);
    copia.codigoBancoOrigem = codigoBanco().toDouble();
    copia.idTipoCodBarOrigem = atual.toDouble();
    copia.exec();
  }
  Q_TipoCodBar->close();
  Q_TipoCodBar->open();
  Q_TipoCodBar->locate(QStringLiteral("ID_TIPO_CODBAR"), atual);
}

// ---- statement histories ---------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaHistoricoClick() {
  garanteBanco();
  F_Extrato->NovoRegistro(*Q_Historico);
}

void TF_Banco_Detalhe::B_ModificaHistoricoClick() {
  if (Q_Historico->isEmpty()) return;
  garanteBanco();
  F_Extrato->AlteraRegistro(*Q_Historico);
}

void TF_Banco_Detalhe::B_ExcluiHistoricoClick() {
  if (Q_Historico->isEmpty()) return;
  garanteBanco();
  F_Extrato->ExcluiRegistro(*Q_Historico);
}

// ---- financial products -------------------------------------------------------------------------

void TF_Banco_Detalhe::B_AdicionaProdutoClick() {
  garanteBanco();
  bancos::marcaBancoProduto(banco().session(), codigoBanco());
  const QVariant produto =
      F_PesquisaGlobal5->Open(bancos::sqlBuscaProduto(), 1, 2, 1, pgWordSearch);
  if (produto.isNull()) return;
  bancos::novoProduto(banco().session(), *Q_Produto, codigoBanco(), produto);
}

void TF_Banco_Detalhe::B_ExcluiProdutoClick() {
  if (Q_Produto->isEmpty()) return;
  if (!ed::editing(banco())) ed::edit(banco());
  if (widgets::Dialogs::message(widgets::MsgIcon::Confirmation,
                                QStringLiteral(".:: Confirmação ::."),
                                QStringLiteral("Deseja excluir o registro ?"),
                                widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  Q_Produto->deleteRecord();
}

// ---- cheque positions
// -----------------------------------------------------------------------------

void TF_Banco_Detalhe::AbrePosicaoCheque(const QString& parte) {
  TF_Detalhe_Banco_Cheque d(parte, DS_Banco, this);
  d.exec();
}

namespace {

struct PosicaoCheque {
  const char* parte;
  const char* nome;
  const char* legenda;
  const char* linha;
  const char* coluna;
};
const PosicaoCheque kPosicoes[] = {
    {"Valores", "F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR",
     "COLUNA_VALOR"},
    {"Extenso", "F_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...", "LINHA_EXTENSO1",
     "COLUNA_EXTENSO1"},
    {"Extenso2", "F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...", "LINHA_EXTENSO2",
     "COLUNA_EXTENSO2"},
    {"Nominal", "F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL",
     "COLUNA_NOMINAL"},
    {"Data", "F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA",
     "COLUNA_DATA"},
    {"Ano", "F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO"},
    {"Vencimento", "F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO",
     "COLUNA_VENCIMENTO"},
};

}  // namespace

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(const QString& parte, widgets::DataSource* ds,
                                                 QWidget* parent)
    : TF_Global_Form(parent), ui(std::make_unique<Ui::TF_Detalhe_Banco_Cheque>()) {
  const PosicaoCheque* p = &kPosicoes[0];
  for (const PosicaoCheque& x : kPosicoes)
    if (parte == QLatin1String(x.parte)) p = &x;
  setObjectName(QString::fromLatin1(p->nome));
  setWindowTitle(QString::fromUtf8(p->legenda));
  QToolButton* sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
  connect(sair, &QToolButton::clicked, this, [this] { guarded([this] { B_SairClick(); }); });
  ui->setupUi(clientArea());
  ui->DBEdit_Linha->bind(ds, QString::fromLatin1(p->linha));
  ui->DBEdit_Coluna->bind(ds, QString::fromLatin1(p->coluna));
  ui->DBEdit_Linha->setValidator(new QIntValidator(ui->DBEdit_Linha));
  ui->DBEdit_Coluna->setValidator(new QIntValidator(ui->DBEdit_Coluna));
  primeiro = ui->DBEdit_Linha;
  // The year's digits only for the year, the due-date text only for the due date.
  if (parte == QLatin1String("Ano")) {
    ui->DBComboBox_ANO_QUANTIDADE_CASAS->setItems(
        {QStringLiteral("4 - AAAA"), QStringLiteral("2 - AA")}, {4, 2});
    ui->DBComboBox_ANO_QUANTIDADE_CASAS->bind(ds, QStringLiteral("ANO_QUANTIDADE_CASAS"));
  } else {
    ui->layoutPosicaoCheque->removeRow(ui->DBComboBox_ANO_QUANTIDADE_CASAS);
  }
  if (parte == QLatin1String("Vencimento"))
    ui->DBEdit_DESCRICAO_VENCIMENTO->bind(ds, QStringLiteral("DESCRICAO_VENCIMENTO"));
  else
    ui->layoutPosicaoCheque->removeRow(ui->DBEdit_DESCRICAO_VENCIMENTO);
}

TF_Detalhe_Banco_Cheque::~TF_Detalhe_Banco_Cheque() = default;

void TF_Detalhe_Banco_Cheque::B_SairClick() {
  // The value being typed reaches the record before the window goes.
  widgets::DbControl::runFocusedExit(this);
  close();
}

// ---- statement-history editor
// ---------------------------------------------------------------------

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(widgets::DataSource* ds,
                                                                     QWidget* parent)
    : TF_DetailGrid2(parent), ui(std::make_unique<Ui::TF_Banco_Detalhe_Extrato_Bancario>()) {
  setObjectName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
  setWindowTitle(QStringLiteral("Banco Extrato Bancário"));
  resize(520, 260);
  ui->setupUi(clientArea());
  ui->RG_FormaBusca->setItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")},
                              {0, 1});
  ui->RG_FormaBusca->bind(ds, QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
  DBEdit_HISTORICO_CORRESPONDENTE = ui->DBEdit_HISTORICO_CORRESPONDENTE;
  DBEdit_HISTORICO_CORRESPONDENTE->bind(ds, QStringLiteral("HISTORICO_CORRESPONDENTE"));
  caixa(DBEdit_HISTORICO_CORRESPONDENTE, true);
  DBEdit_CREDITO = ui->DBEdit_CREDITO;
  DBEdit_DEBITO = ui->DBEdit_DEBITO;
  edt_DescricaoCredito = ui->edt_DescricaoCredito;
  edt_DescricaoDebito = ui->edt_DescricaoDebito;
  const struct {
    widgets::DbEdit* edit;
    QToolButton* botao;
    const char* coluna;
    const char* tipo;
  } historicos[] = {{DBEdit_CREDITO, ui->B_Credito, "CODIGO_HISTORICO_BANCARIO", "C"},
                    {DBEdit_DEBITO, ui->B_Debito, "CODIGO_HISTORICO_BANCARIO_DEB", "D"}};
  for (const auto& h : historicos) {
    widgets::DbEdit* e = h.edit;
    QToolButton* b = h.botao;
    e->bind(ds, QString::fromLatin1(h.coluna));
    const QString tipo = QString::fromLatin1(h.tipo);
    e->onExit = [this, tipo] { HistoricoExit(tipo); };
    e->onLookup = [b] { b->click(); };
    connect(b, &QToolButton::clicked, this, [this, e, tipo] {
      guarded([&] {
        TF_PesquisaGlobal* p = F_PesquisaGlobal;
        if (!p) return;
        p->LigaSessao();
        p->Query->close();
        p->Query->setSql(bancos::sqlBuscaHistorico(tipo));
        p->ResultField = 2;
        p->WordSearch = true;
        const QVariant codigo = p->Open();
        if (codigo.isNull() || !e->dataSource() || !e->dataSource()->edit()) return;
        e->field()->setValue(codigo);
        e->refresh();
        e->setFocus();
        HistoricoExit(tipo);
      });
    });
  }
  ui->DBCheckBox_ATUALIZA_EXTRATO->setValues(1, 0);
  ui->DBCheckBox_ATUALIZA_EXTRATO->bind(ds, QStringLiteral("ATUALIZA_EXTRATO"));
  FirstTabField = DBEdit_HISTORICO_CORRESPONDENTE;
}

TF_Banco_Detalhe_Extrato_Bancario::~TF_Banco_Detalhe_Extrato_Bancario() = default;

void TF_Banco_Detalhe_Extrato_Bancario::FormShow() {
  TF_DetailGrid2::FormShow();
  if (MainTable) {
    edt_DescricaoCredito->setText(
        MainTable->fieldByName(QStringLiteral("DESC_HIST_CRE")).asString());
    edt_DescricaoDebito->setText(
        MainTable->fieldByName(QStringLiteral("DESC_HIST_DEB")).asString());
  }
}

void TF_Banco_Detalhe_Extrato_Bancario::Novo() {
  TF_DetailGrid2::Novo();
  edt_DescricaoCredito->clear();
  edt_DescricaoDebito->clear();
  DBEdit_HISTORICO_CORRESPONDENTE->setFocus();
}

void TF_Banco_Detalhe_Extrato_Bancario::HistoricoExit(const QString& tipo) {
  const bool credito = tipo == QLatin1String("C");
  widgets::DbEdit* e = credito ? DBEdit_CREDITO : DBEdit_DEBITO;
  QLineEdit* d = credito ? edt_DescricaoCredito : edt_DescricaoDebito;
  data::Field* f = e->field();
  if (!f) {
    d->clear();
    return;
  }
  const bancos::DecisaoHistorico h =
      bancos::saidaHistorico(static_cast<data::Query&>(f->dataSet()).session(), f->value(), tipo);
  if (h.limpa) {
    d->clear();
    return;
  }
  if (!h.recusa.isEmpty()) {
    widgets::Dialogs::information(h.recusa);
    e->setFocus();
    throw widgets::SilentAbort();
  }
  d->setText(h.descricao.toString());
  MainTable
      ->fieldByName(credito ? QStringLiteral("DESC_HIST_CRE") : QStringLiteral("DESC_HIST_DEB"))
      .setValue(h.descricao);
}
