// The payable-title editor's header fields: their look-ups and exit steps, the
// collection place of invoice titles, the favoured party and the origin group.
#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "invoices/windows/BuscaCampo.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "payables/rules/CamposTitulo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace {

BuscaCampo busca5(QString sql, int resultado, QString coluna, int operador, int campo) {
  BuscaCampo b;
  b.dialogo = BuscaCampo::Dialogo::Global5;
  b.sql = std::move(sql);
  b.resultado = resultado;
  b.coluna = std::move(coluna);
  b.palavra = true;
  b.operadorPadrao = operador;
  b.campoPadrao = campo;
  return b;
}

BuscaCampo busca(QString sql, int resultado, QString coluna, bool palavra = false) {
  BuscaCampo b;
  b.sql = std::move(sql);
  b.resultado = resultado;
  b.coluna = std::move(coluna);
  b.palavra = palavra;
  return b;
}

// The search dialog's operators (1-based): "Iniciado" first, "Contendo" third.
constexpr int Iniciado = 1;
constexpr int Contendo = 3;

[[noreturn]] void recusa(widgets::MsgIcon icone, const QString& texto, QWidget* foco = nullptr,
                         const QString& titulo = {}) {
  if (foco && foco->isEnabled()) foco->setFocus();
  widgets::Dialogs::message(icone, titulo, texto, widgets::MsgButtons::Ok);
  throw widgets::SilentAbort();
}

// Applies an exit's decision: its values, then its refusal (the focus on `campo`).
void aplica(data::DataSet& t, const titulos::DecisaoSaida& d, QWidget* campo) {
  for (const auto& [coluna, v] : d.valores) poe(t, coluna.toLatin1().constData(), v);
  if (!d.recusa) return;
  const titulos::Recusa& r = *d.recusa;
  const widgets::MsgIcon icone =
      r.tipo == titulos::TipoMensagem::Informacao ? widgets::MsgIcon::Information
      : r.tipo == titulos::TipoMensagem::Aviso    ? widgets::MsgIcon::Warning
                                                  : widgets::MsgIcon::Error;
  recusa(icone, r.mensagem, d.focaCampo ? campo : nullptr, r.titulo);
}

}  // namespace

// ---- look-ups ----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::ligaBuscas() {
  auto liga = [this](QAbstractButton* botao, widgets::DbEdit* campo,
                     std::function<BuscaCampo()> cria, bool saida = true) {
    auto executa = [this, campo, cria, saida] {
      campo->setFocus();
      const BuscaCampo b = cria();
      const QVariant v = ExecutaBusca(b);
      if (v.isNull() || b.coluna.isEmpty()) return;
      data::Query& t = titulo_();
      ed::edit(t);
      t.fieldByName(b.coluna).setValue(v);
      campo->refresh();
      if (saida && campo->onExit) campo->onExit();
    };
    connect(botao, &QAbstractButton::clicked, this, [executa] { frame::guarded(executa); });
    campo->onLookup = [botao] {
      if (botao->isEnabled()) botao->click();
    };
  };
  liga(ui->b_Empresa, ui->DBEdit20, [] {
    return busca5(titulos::sqlBuscaEmpresas(), 1, QStringLiteral("CODIGO_EMPRESA"), Iniciado, 2);
  });
  liga(ui->B_Local, ui->DBEdit13, [] {
    return busca5(titulos::sqlBuscaEmpresas(), 1, QStringLiteral("CODIGO_EMPRESA_LOCAL"), Iniciado,
                  2);
  });
  liga(ui->B_Especie, ui->DBEdit15,
       [] { return busca(titulos::sqlBuscaEspecie(), 2, QStringLiteral("CODIGO_ESPECIE")); });
  liga(ui->b_Fornecedor, ui->DBEdit2, [] {
    return busca5(titulos::sqlBuscaFornecedor(), 2, QStringLiteral("CODIGO_FORNECEDOR"), Iniciado,
                  1);
  });
  liga(
      ui->B_Contrato, ui->DBEdit18,
      [this] {
        BuscaCampo b = busca5(titulos::sqlBuscaContrato(inteiro(titulo_(), "CODIGO_FORNECEDOR")), 1,
                              QStringLiteral("ID_CONTRATO"), Iniciado, 1);
        return b;
      },
      false);
  liga(ui->b_indice, ui->DBEdit4,
       [] { return busca(titulos::sqlBuscaIndice(), 2, QStringLiteral("CODIGO_INDICE")); });
  liga(ui->b_Banco, ui->DBEdit10,
       [] { return busca(titulos::sqlBuscaBanco(), 2, QStringLiteral("CODIGO_BANCO"), true); });
  connect(ui->btnFavorecido, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { btnFavorecidoClick(); }); });
  ui->edtFavorecido->onLookup = [this] {
    if (ui->btnFavorecido->isEnabled()) ui->btnFavorecido->click();
  };
  // The enrolments of the courses the title's company gives.
  ui->b_Matricula->setToolTip(QStringLiteral("Matrícula"));
  liga(ui->b_Matricula, ui->dbdtDocumento, [this] {
    return busca5(titulos::sqlBuscaMatricula(inteiro(titulo_(), "CODIGO_EMPRESA")), 1,
                  QStringLiteral("DOCUMENTO"), Iniciado, 1);
  });
}

// ---- companies ---------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(const QVariant& codigo, QWidget* c) {
  if (!titulos::empresaPermitida(db(), codigo)) {
    if (c && c->isEnabled()) c->setFocus();
    throw std::runtime_error("Empresa não permitida!");
  }
}

void TF_Titulo_Pagar_Detalhe::DefineEmpresaLocal() {
  data::Query& t = titulo_();
  if (texto(t, "ORIGEM") != QStringLiteral("M")) return;
  const auto local = titulos::localCobranca(db(), valor(t, "CODIGO_EMPRESA"));
  const widgets::FieldColours& cores = widgets::FieldColours::standard();
  if (local) {
    if (editando() && (inserindo() || inteiro(t, "CODIGO_EMPRESA_LOCAL") == 0)) {
      poe(t, "CODIGO_EMPRESA_LOCAL", local->codigo);
      poe(t, "RAZAO_SOCIAL_LOCAL", local->nome);
    }
    ui->DBEdit13->setEnabled(false);
    ui->B_Local->setEnabled(false);
    widgets::paintField(ui->DBEdit13, cores.menu);
  } else {
    ui->DBEdit13->setEnabled(true);
    ui->B_Local->setEnabled(true);
    widgets::paintField(ui->DBEdit13, cores.window);
  }
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit() {
  if (ui->DBEdit20->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  VerificaEmpresaPermitida(valor(t, "CODIGO_EMPRESA"), ui->DBEdit20);
  DefineEmpresaLocal();
  poe(t, "RAZAO_SOCIAL_EMPRESA", titulos::razaoSocialEmpresa(valor(t, "CODIGO_EMPRESA")));
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit() {
  if (ui->DBEdit13->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  VerificaEmpresaPermitida(valor(t, "CODIGO_EMPRESA_LOCAL"), ui->DBEdit13);
  poe(t, "RAZAO_SOCIAL_LOCAL", titulos::razaoSocialEmpresa(valor(t, "CODIGO_EMPRESA_LOCAL")));
}

// ---- species, number, supplier, contract ---------------------------------------------------

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit() {
  data::Query& t = titulo_();
  const titulos::DecisaoSaida d = titulos::saidaEspecie(ui->DBEdit15->text().trimmed());
  if (d.recusa) {
    // The message first; then the species goes from the row.
    widgets::Dialogs::information(d.recusa->mensagem);
    if (editando())
      for (const auto& [coluna, v] : d.valores) poe(t, coluna.toLatin1().constData(), v);
    ui->DBEdit15->refresh();
    ui->DBEdit15->setFocus();
    throw widgets::SilentAbort();
  }
  if (editando()) aplica(t, d, ui->DBEdit15);
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit() {
  data::Query& t = titulo_();
  const QString limpo = titulos::limpaNumeroTitulo(ui->DBEdit1->text());
  if (limpo == texto(t, "NUMERO_TITULO") || !editando()) {
    ui->DBEdit1->refresh();
    return;
  }
  poe(t, "NUMERO_TITULO", limpo.isEmpty() ? QVariant() : QVariant(limpo));
  ui->DBEdit1->refresh();
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit() {
  if (ui->DBEdit2->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  aplica(t, titulos::saidaFornecedor(db(), valor(t, "CODIGO_FORNECEDOR")), ui->DBEdit2);
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit() {
  data::Query& t = titulo_();
  if (titulos::codigoOrigem(RG_Origem->itemIndex(), academico_) != QStringLiteral("T")) return;
  if (ui->DBEdit18->text().trimmed().isEmpty()) return;
  aplica(t, titulos::saidaContrato(db(), valor(t, "ID_CONTRATO"), valor(t, "CODIGO_FORNECEDOR")),
         ui->DBEdit18);
}

// ---- dates and bank ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit() {
  data::Query& t = titulo_();
  if (!ui->DBDateEdit3->isEnabled() || !ui->DBDateEdit3->isVisible()) return;
  if (!nulo(t, "DATA_VENCIMENTO") || nulo(t, "DATA_VENCIMENTO_ORIGINAL") || !editando()) return;
  poe(t, "DATA_VENCIMENTO", valor(t, "DATA_VENCIMENTO_ORIGINAL"));
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit() {
  data::Query& t = titulo_();
  if (nulo(t, "DATA_VENCIMENTO"))
    recusa(widgets::MsgIcon::Information, QStringLiteral("Atenção! Informe a data de vencimento! "),
           ui->DBDateEdit3);
  titulos::ValoresTitulo v = valores();
  if (const auto aviso = titulos::verificaDataDesconto(v)) {
    widgets::Dialogs::information(*aviso);
    if (editando()) poe(t, "DATA_DESCONTO", QVariant());
    if (ui->DBDateEdit4->isEnabled() && ui->DBDateEdit4->isVisible()) ui->DBDateEdit4->setFocus();
  }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit() {
  if (ui->DBEdit10->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  poe(t, "NOME_BANCO", titulos::nomeBanco(valor(t, "CODIGO_BANCO")));
}

// ---- favoured party ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick() {
  data::Query& t = titulo_();
  if (nulo(t, "CODIGO_FORNECEDOR")) {
    widgets::Dialogs::error(QStringLiteral("Informe o Fornecedor!"));
    throw widgets::SilentAbort();
  }
  const QString sql = titulos::sqlBuscaFavorecido(inteiro(t, "CODIGO_FORNECEDOR"));
  const QVariant v = ExecutaBusca(busca5(sql, 1, QStringLiteral("CODIGO_FAVORECIDO"), Contendo, 2));
  if (v.isNull()) return;
  ed::edit(t);
  t.fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setValue(v);
  ui->edtFavorecido->refresh();
  edtFavorecidoExit();
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit() {
  data::Query& t = titulo_();
  if (nulo(t, "CODIGO_FAVORECIDO") || inteiro(t, "CODIGO_FAVORECIDO") == 0 || !editando()) return;
  const titulos::DecisaoFavorecido d =
      titulos::saidaFavorecido(db(), valor(t, "CODIGO_FAVORECIDO"), valor(t, "CODIGO_FORNECEDOR"));
  aplica(t, d, ui->edtFavorecido);
  aplicaMascaraFavorecido(d.tipoPessoa);
}

void TF_Titulo_Pagar_Detalhe::aplicaMascaraFavorecido(const QString& tipoPessoa) {
  const bool juridica = tipoPessoa == QStringLiteral("J");
  ui->lblCNPJ->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
  if (data::Field* f = campo(titulo_(), "CGC_FAVORECIDO"))
    f->setEditMask(titulos::mascaraDocumento(db(), tipoPessoa));
  ui->DBEdit_CGC_FAVORECIDO->refresh();
}

// ---- origin group --------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter() { oldOrigem = RG_Origem->itemIndex(); }

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange() {
  data::Query& t = titulo_();
  if (!t.active()) return;
  const QString o = texto(t, "ORIGEM");
  const int aba = PageControl1->indexOf(ui->TabSheet6);
  PageControl1->setTabVisible(
      aba, o == QStringLiteral("M") || o == QStringLiteral("T") || o == QStringLiteral("A"));
  ui->Label32->setVisible(true);
  const bool contrato = o == QStringLiteral("T") && inteiro(t, "CONTRATO_CAMBIO") == 0;
  for (QWidget* w : {static_cast<QWidget*>(ui->Label40), static_cast<QWidget*>(ui->DBEdit18),
                     static_cast<QWidget*>(ui->B_Contrato)})
    w->setVisible(contrato);
  const bool academica = o == QStringLiteral("C");
  for (QWidget* w :
       {static_cast<QWidget*>(ui->lblDocumento), static_cast<QWidget*>(ui->dbdtDocumento),
        static_cast<QWidget*>(ui->b_Matricula)})
    w->setVisible(academica);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(int indice) {
  data::Query& t = titulo_();
  const int aba = PageControl1->indexOf(ui->TabSheet6);
  const bool daNota = indice <= titulos::IndiceAdiantamento;
  PageControl1->setTabVisible(aba, daNota);
  ui->DBEdit20->setEnabled(!daNota);
  if (indice == 0 && editando()) poe(t, "ORIGEM", QStringLiteral("M"));
  if (t.state() == data::DataSetState::Edit) {
    ui->DBEdit20->setEnabled(!replicacao_ ? true : false);
    ui->DBEdit20->setReadOnly(replicacao_);
    ui->b_Empresa->setEnabled(!replicacao_);
  }
  const widgets::FieldColours& cores = widgets::FieldColours::standard();
  for (QWidget* w : {static_cast<QWidget*>(ui->DBEdit2), static_cast<QWidget*>(ui->DBEdit20)})
    widgets::paintField(w, w->isEnabled() ? cores.window : cores.btnFace);
  DefineEmpresaLocal();
  if (!titulos::perguntaDesvinculoNotas(indice,
                                        Q_NotaEntrada->active() && !Q_NotaEntrada->isEmpty()))
    return;
  const widgets::MsgResult r = widgets::Dialogs::message(
      widgets::MsgIcon::Warning, QString(),
      QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"),
      widgets::MsgButtons::YesNo);
  if (r == widgets::MsgResult::Yes) {
    // Done by the next save, inside its unit of work: cancelling keeps the links.
    desvincularNotas_ = true;
    Q_NotaEntrada->close();
    return;
  }
  if (oldOrigem >= 0 && editando()) poe(t, "ORIGEM", titulos::codigoOrigem(oldOrigem, academico_));
  RG_Origem->refresh();
  RG_OrigemChange();
  if (QRadioButton* b = RG_Origem->button(RG_Origem->itemIndex())) b->setFocus();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit() {
  data::Query& t = titulo_();
  if (texto(t, "ORIGEM") == QStringLiteral("T") && inteiro(t, "CONTRATO_CAMBIO") == 0 &&
      ui->DBEdit18->isVisible() && ui->DBEdit18->isEnabled())
    ui->DBEdit18->setFocus();
}

void TF_Titulo_Pagar_Detalhe::ItensOrigem() {
  QVector<bool> itens;
  for (int i = 0; i < int(titulos::codigosOrigem(academico_).size()); ++i)
    itens << RG_Origem->button(i)->isEnabled();
  const bool grupo =
      titulos::itensOrigemAposGravar(itens, texto(titulo_(), "ORIGEM"), academico_, ListaExibida);
  for (int i = 0; i < itens.size(); ++i) RG_Origem->button(i)->setEnabled(itens[i]);
  if (!grupo) RG_Origem->setEnabled(false);
}
