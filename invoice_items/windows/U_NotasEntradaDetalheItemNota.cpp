#include "invoice_items/windows/U_NotasEntradaDetalheItemNota.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "invoice_items/rules/ItemNota.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "ui_U_NotasEntradaDetalheItemNota.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/EventErrors.h"

using item_nota::Decimal;
using item_nota::EfeitoSituacao;

namespace {

Decimal decimal(const QVariant& v) { return v.isNull() ? Decimal() : Decimal::de(v.toDouble()); }

std::optional<int> inteiro(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  return int(v.toDouble());
}

// A field the tax situation opens (window colour) or closes (inactive-border colour).
void estado(QWidget* w, bool habilitado) {
  widgets::applyFieldState(
      w, habilitado ? widgets::FieldState::Editable : widgets::FieldState::Disabled);
  if (!habilitado)
    widgets::paintField(w, widgets::FieldColours::standard().inactiveBorder,
                        widgets::FieldColours::standard().grayText);
}

}  // namespace

TF_NotasEntradaDetalheItemNota::TF_NotasEntradaDetalheItemNota(ContextoItemNota ctx)
    : TF_DetailGrid5(nullptr),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItemNota>()),
      ctx_(std::move(ctx)) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItemNota"));
  setWindowTitle(QStringLiteral("Detalhe dos Itens  da Nota de Entrada"));
  ui->setupUi(clientArea());
  // The items come from the NF-e: the window only changes them.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);

  widgets::DataSource* ds = ctx_.DS_ItemNotaServico;
  const struct {
    widgets::DbControl* c;
    const char* campo;
  } ligacoes[] = {
      {ui->DBEdit1, "DESCRICAO"},
      {ui->DBEdit2, "CODIGO_UNIDADE_MEDIDA"},
      {ui->DBText2, "DESCRICAO_UNIDADE_MEDIDA"},
      {ui->DBEdit3, "QUANTIDADE"},
      {ui->DBEdit4, "PESO"},
      {ui->DBEdit5, "VALOR_UNITARIO"},
      {ui->DBText1, "Valor Total"},
      {ui->DBEdit11, "CODIGO_CLASSIFICACAO_FISCAL"},
      {ui->DBText13, "DESCRICAO_CLASSIFICACAO_FISCAL"},
      {ui->DBEdit12, "NCM"},
      {ui->txtCfop, "DESCRICAO_NATUREZA_OPERACAO"},
      {ui->DBEdit9, "CODIGO_SITUACAO_TRIBUTARIA"},
      {ui->DBText3, "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {ui->DBEdit6, "ALIQUOTA_ICMS"},
      {ui->DBEdit7, "REDUCAO_ICMS"},
      {ui->Edt_IcmsDiferido, "ICMS_DIFERIDO"},
      {ui->dbeValorIcms, "VALOR_ICMS_NFE"},
      {ui->DBEdit10, "SITUACAO_TRIBUTARIA_IPI"},
      {ui->DBText4, "DESCRICAO_SITUACAO_IPI"},
      {ui->DBEdit8, "ALIQUOTA_IPI"},
      {ui->dbeValorIpi, "VALOR_IPI"},
      {ui->dbeBaseCreditoPisCofins, "CODIGO_BASE_CREDITO_PISCOFINS"},
      {ui->txtDescBaseCreditoPisCofins, "DESCRICAO_BASE_CREDITO"},
      {ui->dbeTipoCreditoPisCofins, "CODIGO_TIPO_CREDITO_PISCOFINS"},
      {ui->txtDescTipoCreditoPisCofins, "DESCRICAO_TIPO_CREDITO"},
      {ui->dbeSituacaoTributariaPisCofins, "SITUACAO_TRIBUTARIA_PIS"},
      {ui->txtDescSituacaoTributariaPisCofins, "DESCRICAO_SITUACAO_PIS_COFINS"},
      {ui->dbeBaseCalculoPisCofins, "BASE_CALCULO_PIS"},
      {ui->dbeAliquotaPis, "ALIQUOTA_PERCENTUAL_PIS"},
      {ui->dbeValorPis, "VALOR_PIS_NFE"},
      {ui->dbeAliquotaCofins, "ALIQUOTA_PERCENTUAL_COFINS"},
      {ui->dbeValorCofins, "VALOR_COFINS_NFE"},
      {ui->dbeCreditoPresumidoPisCofins, "CRED_PRESUMIDO_PISCOFINS"},
      {ui->dbeBaseCalculoIss, "BASE_CALCULO_ISS"},
      {ui->dbeAliquotaIss, "ALIQUOTA_ISS"},
      {ui->dbeValorIss, "VALOR_ISS"},
  };
  for (const auto& l : ligacoes) l.c->bind(ds, QString::fromLatin1(l.campo));

  using J = TF_NotasEntradaDetalheItemNota;
  auto membro = [this](void (J::*m)()) { return [this, m] { (this->*m)(); }; };
  auto sai = [](widgets::DbEdit* e, std::function<void()> f) { e->onExit = std::move(f); };
  // A look-up: the button and F3 in the field run the same action (F3 also while the
  // button is disabled).
  auto busca = [this, membro](widgets::DbEdit* e, QAbstractButton* b, void (J::*m)()) {
    connect(b, &QAbstractButton::clicked, this,
            [this, m] { widgets::guarded(this, [this, m] { (this->*m)(); }); });
    e->onLookup = membro(m);
  };
  sai(ui->DBEdit2, membro(&J::DBEdit2Exit));
  for (widgets::DbEdit* e : {ui->DBEdit3, ui->DBEdit4, ui->DBEdit5})
    sai(e, membro(&J::ValorTotalExit));
  sai(ui->DBEdit6, membro(&J::IcmsExit));
  sai(ui->Edt_IcmsDiferido, membro(&J::IcmsExit));
  sai(ui->DBEdit8, membro(&J::DBEdit8Exit));
  sai(ui->DBEdit9, membro(&J::DBEdit9Exit));
  sai(ui->DBEdit10, membro(&J::DBEdit10Exit));
  sai(ui->DBEdit11, membro(&J::DBEdit11Exit));
  sai(ui->dbeBaseCreditoPisCofins, membro(&J::dbeBaseCreditoPisCofinsExit));
  sai(ui->dbeTipoCreditoPisCofins, membro(&J::dbeTipoCreditoPisCofinsExit));
  sai(ui->dbeSituacaoTributariaPisCofins, membro(&J::dbeSituacaoTributariaPisCofinsExit));
  sai(ui->dbeAliquotaPis, membro(&J::dbeAliquotaPisExit));
  sai(ui->dbeAliquotaCofins, membro(&J::dbeAliquotaCofinsExit));
  sai(ui->dbeBaseCalculoIss, membro(&J::IssExit));
  sai(ui->dbeAliquotaIss, membro(&J::IssExit));
  busca(ui->DBEdit2, ui->SpeedButton1, &J::SpeedButton1Click);
  busca(ui->DBEdit9, ui->SpeedButton2, &J::SpeedButton2Click);
  busca(ui->DBEdit10, ui->SpeedButton3, &J::SpeedButton3Click);
  busca(ui->DBEdit11, ui->b_classificacao_fiscal, &J::b_classificacao_fiscalClick);
  busca(ui->dbeBaseCreditoPisCofins, ui->btnBaseCreditoPisCofins, &J::btnBaseCreditoPisCofinsClick);
  busca(ui->dbeTipoCreditoPisCofins, ui->btnTipoCreditoPisCofins, &J::btnTipoCreditoPisCofinsClick);
  busca(ui->dbeSituacaoTributariaPisCofins, ui->btnSituacaoTributariaPisCofins,
        &J::btnSituacaoTributariaPisCofinsClick);
  connect(ui->pcTrbutacao, &QTabWidget::currentChanged, this, &J::pcTrbutacaoChange);
  // Shown only: the CFOP's name and the descriptions.
  widgets::applyFieldState(ui->DBEdit12, widgets::FieldState::Editable);
  FirstTabField = ui->DBEdit2;
}

TF_NotasEntradaDetalheItemNota::~TF_NotasEntradaDetalheItemNota() = default;

data::Session& TF_NotasEntradaDetalheItemNota::db() const {
  return ctx_.db ? *ctx_.db : *DataModule_Library->Database1;
}

QVariant TF_NotasEntradaDetalheItemNota::valor(const char* campo) const {
  const data::Field* f = MainTable ? MainTable->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->value() : QVariant();
}

QString TF_NotasEntradaDetalheItemNota::texto(const char* campo) const {
  const data::Field* f = MainTable ? MainTable->findField(QString::fromLatin1(campo)) : nullptr;
  return f ? f->asString() : QString();
}

bool TF_NotasEntradaDetalheItemNota::editando() const {
  return MainTable && frame::editor::editing(*MainTable);
}

void TF_NotasEntradaDetalheItemNota::escreve(const char* campo, const QVariant& v) {
  if (!editando()) return;
  if (data::Field* f = MainTable->findField(QString::fromLatin1(campo))) {
    if (f->value() != v || f->isNull() != v.isNull()) f->setValue(v);
  }
}

QVariant TF_NotasEntradaDetalheItemNota::busca(const QString& sql, int retorno, int pesquisa) {
  return F_PesquisaGlobal5->Open(sql, retorno, pesquisa, 1, pgWordSearch);
}

double TF_NotasEntradaDetalheItemNota::valorTotal() const {
  return item_nota::ValorTotal(texto("CODIGO_UNIDADE_MEDIDA"), decimal(valor("VALOR_UNITARIO")),
                               decimal(valor("QUANTIDADE")), decimal(valor("PESO")))
      .real();
}

// ---- showing -------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::FormShow() {
  TF_DetailGrid5::FormShow();
  const bool autorizado =
      ctx_.usuario_autorizado_alterar_notas && ctx_.usuario_autorizado_alterar_notas();
  for (widgets::DbEdit* e : {ui->DBEdit3, ui->DBEdit4, ui->DBEdit5}) {
    e->setReadOnly(!autorizado);
    widgets::applyFieldState(
        e, autorizado ? widgets::FieldState::Editable : widgets::FieldState::Locked);
  }
  DBEdit9Exit();
  try {
    DBEdit10Exit();
  } catch (const widgets::SilentAbort&) {
    // The IPI situation was refused with its message: the window opens all the same,
    // without the rest of the showing.
    return;
  }
  dbeSituacaoTributariaPisCofinsExit();
  ui->pcTrbutacao->setCurrentWidget(ui->tbsIcms);
  if (ui->DBEdit2->isEnabled()) ui->DBEdit2->setFocus();
}

// ---- values ----------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::ValorTotalExit() {
  if (!RegistroAlterado(MainTable)) return;
  const double total = valorTotal();
  escreve("Valor Total", total);
  // The stored total follows the line total, so that the tax lines follow the item.
  escreve("VALOR_TOTAL_ITEM", item_nota::ValorTotalItem(Decimal::de(total)).toDouble());
}

void TF_NotasEntradaDetalheItemNota::IcmsExit() {
  escreve("VALOR_ICMS_NFE",
          item_nota::ValorIcms(decimal(valor("Valor Total")), decimal(valor("ALIQUOTA_ICMS")),
                               decimal(valor("ICMS_DIFERIDO")))
              .toDouble());
}

void TF_NotasEntradaDetalheItemNota::DBEdit8Exit() {
  escreve("VALOR_IPI",
          item_nota::ValorAliquota(decimal(valor("Valor Total")), decimal(valor("ALIQUOTA_IPI")))
              .toDouble());
}

void TF_NotasEntradaDetalheItemNota::dbeAliquotaPisExit() {
  escreve("VALOR_PIS_NFE", item_nota::ValorAliquota(decimal(valor("Valor Total")),
                                                    decimal(valor("ALIQUOTA_PERCENTUAL_PIS")))
                               .toDouble());
}

void TF_NotasEntradaDetalheItemNota::dbeAliquotaCofinsExit() {
  escreve("VALOR_COFINS_NFE", item_nota::ValorAliquota(decimal(valor("Valor Total")),
                                                       decimal(valor("ALIQUOTA_PERCENTUAL_COFINS")))
                                  .toDouble());
}

void TF_NotasEntradaDetalheItemNota::IssExit() {
  // A service's ISS: its base is the line total until one is typed.
  if (valor("BASE_CALCULO_ISS").isNull() && !valor("ALIQUOTA_ISS").isNull())
    escreve("BASE_CALCULO_ISS", valor("Valor Total"));
  escreve("VALOR_ISS", item_nota::ValorAliquota(decimal(valor("BASE_CALCULO_ISS")),
                                                decimal(valor("ALIQUOTA_ISS")))
                           .toDouble());
}

// ---- codes and situations ----------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::DBEdit2Exit() {
  const QString unidade = texto("CODIGO_UNIDADE_MEDIDA");
  if (unidade.isEmpty()) return;
  escreve("DESCRICAO_UNIDADE_MEDIDA",
          BuscaValor(QStringLiteral("zorva_mat.unidade_medida"), QStringLiteral("descricao"),
                     QStringLiteral("codigo_unidade_medida"), QString(), unidade));
}

void TF_NotasEntradaDetalheItemNota::DBEdit9Exit() {
  const QString codigo = texto("CODIGO_SITUACAO_TRIBUTARIA");
  const QVariant descricao =
      codigo.isEmpty()
          ? QVariant()
          : BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria"), QStringLiteral("descricao"),
                       QStringLiteral("codigo_situacao_tributaria"), QString(), codigo);
  escreve("DESCRICAO_SITUACAO_TRIBUTARIA", descricao);
  if (descricao.isNull()) return;
  const QVariant tipo = BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria"),
                                   QStringLiteral("codigo_tipo_tributacao"),
                                   QStringLiteral("codigo_situacao_tributaria"), QString(), codigo);
  HabilitaCampoDiferimento(codigo, ui->Edt_IcmsDiferido);
  const EfeitoSituacao e = item_nota::EfeitoSituacaoIcms(tipo.isNull() ? 0 : inteiro(tipo));
  estado(ui->DBEdit6, e == EfeitoSituacao::Habilita);
  estado(ui->dbeValorIcms, e == EfeitoSituacao::Habilita);
  if (e == EfeitoSituacao::ZeraEDesabilita) {
    estado(ui->Edt_IcmsDiferido, false);
    for (const char* c : {"ALIQUOTA_ICMS", "VALOR_ICMS_NFE", "ICMS_DIFERIDO"}) escreve(c, 0);
  }
}

void TF_NotasEntradaDetalheItemNota::DBEdit10Exit() {
  const QString codigo = texto("SITUACAO_TRIBUTARIA_IPI");
  if (!codigo.isEmpty())
    escreve(
        "DESCRICAO_SITUACAO_IPI",
        BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria_ipi"), QStringLiteral("descricao"),
                   QStringLiteral("codigo_situacao_ipi"), QString(), codigo));
  const QVariant descricao = codigo.isEmpty() ? QVariant() : valor("DESCRICAO_SITUACAO_IPI");
  if (auto msg = item_nota::VerificaSituacaoIpi(descricao)) {
    widgets::Dialogs::error(*msg);
    if (ui->DBEdit10->isVisible()) ui->DBEdit10->setFocus();
    throw widgets::SilentAbort();
  }
  const QVariant tipo = BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria_ipi"),
                                   QStringLiteral("codigo_tipo_tributacao"),
                                   QStringLiteral("codigo_situacao_ipi"), QString(), codigo);
  const bool habilita = item_nota::EfeitoSituacaoIpi(inteiro(tipo)) == EfeitoSituacao::Habilita;
  estado(ui->DBEdit8, habilita);
  estado(ui->dbeValorIpi, habilita);
  if (!habilita) {
    escreve("ALIQUOTA_IPI", 0);
    escreve("VALOR_IPI", 0);
  }
}

void TF_NotasEntradaDetalheItemNota::DBEdit11Exit() {
  const QVariant codigo = valor("CODIGO_CLASSIFICACAO_FISCAL");
  if (codigo.isNull() || codigo.toString().isEmpty()) {
    escreve("DESCRICAO_CLASSIFICACAO_FISCAL", QString());
    escreve("ID_CLASSIFICACAO_FISCAL", QVariant());
    return;
  }
  const QString tabela = QStringLiteral("zorva_fis.classificacao_fiscal");
  escreve("DESCRICAO_CLASSIFICACAO_FISCAL",
          BuscaValor(tabela, QStringLiteral("substr(descricao, 1, 250)"),
                     QStringLiteral("codigo_ncm"), QString(), codigo.toString()));
  escreve("ID_CLASSIFICACAO_FISCAL",
          BuscaValor(tabela, QStringLiteral("id_classificacao_fiscal"),
                     QStringLiteral("codigo_ncm"), QString(), codigo.toString()));
}

void TF_NotasEntradaDetalheItemNota::dbeBaseCreditoPisCofinsExit() {
  if (ui->dbeBaseCreditoPisCofins->text().isEmpty()) {
    escreve("CODIGO_BASE_CREDITO_PISCOFINS", QVariant());
    escreve("DESCRICAO_BASE_CREDITO", QVariant());
    return;
  }
  escreve("DESCRICAO_BASE_CREDITO",
          BuscaValor(QStringLiteral("zorva_fis.base_credito_pis_cofins"),
                     QStringLiteral("descricao"), QStringLiteral("codigo_credito"), QString(),
                     valor("CODIGO_BASE_CREDITO_PISCOFINS").toDouble()));
}

void TF_NotasEntradaDetalheItemNota::dbeTipoCreditoPisCofinsExit() {
  if (ui->dbeTipoCreditoPisCofins->text().isEmpty()) {
    escreve("CODIGO_TIPO_CREDITO_PISCOFINS", QVariant());
    escreve("DESCRICAO_TIPO_CREDITO", QVariant());
    return;
  }
  escreve("DESCRICAO_TIPO_CREDITO",
          BuscaValor(QStringLiteral("zorva_fis.tipo_credito_pis_cofins"),
                     QStringLiteral("descricao"), QStringLiteral("codigo_credito"), QString(),
                     valor("CODIGO_TIPO_CREDITO_PISCOFINS").toDouble()));
}

void TF_NotasEntradaDetalheItemNota::dbeSituacaoTributariaPisCofinsExit() {
  if (!ui->dbeSituacaoTributariaPisCofins->text().isEmpty()) {
    escreve("DESCRICAO_SITUACAO_PIS_COFINS",
            BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria_pis_cofins"),
                       QStringLiteral("descricao"), QStringLiteral("codigo_situacao_pis_cofins"),
                       QStringLiteral("operacao = 'E'"), texto("SITUACAO_TRIBUTARIA_PIS")));
  } else {
    for (const char* c :
         {"SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS", "DESCRICAO_SITUACAO_PIS_COFINS"})
      escreve(c, QVariant());
  }
  verifica_situacao_pis_cofins(texto("SITUACAO_TRIBUTARIA_PIS").toInt());
}

void TF_NotasEntradaDetalheItemNota::verifica_situacao_pis_cofins(int codigo) {
  // The code as the situation table keeps it: two digits.
  const QVariant tipo = BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria_pis_cofins"),
                                   QStringLiteral("codigo_tipo_tributacao"),
                                   QStringLiteral("codigo_situacao_pis_cofins"), QString(),
                                   QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')));
  const bool habilita = item_nota::EfeitoSituacaoPisCofins(tipo.isNull() ? 0 : *inteiro(tipo)) ==
                        EfeitoSituacao::Habilita;
  if (!habilita)
    for (const char* c : {"ALIQUOTA_PERCENTUAL_PIS", "VALOR_PIS_NFE", "ALIQUOTA_PERCENTUAL_COFINS",
                          "VALOR_COFINS_NFE", "CRED_PRESUMIDO_PISCOFINS"})
      escreve(c, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->dbeAliquotaPis, ui->dbeAliquotaCofins,
                                                    ui->dbeValorPis, ui->dbeValorCofins})
    estado(w, habilita);
}

// ---- look-ups ------------------------------------------------------------------------

void TF_NotasEntradaDetalheItemNota::SpeedButton1Click() {
  ui->DBEdit2->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT /*PRG# 6975*/ codigo_unidade_medida AS "
                                          "\"Código\", descricao AS \"Unidade de Medida\"\n"
                                          "  FROM zorva_mat.unidade_medida"),
                           1, 1);
  if (v.isNull()) return;
  escreve("CODIGO_UNIDADE_MEDIDA", v);
  DBEdit2Exit();
}

void TF_NotasEntradaDetalheItemNota::SpeedButton2Click() {
  ui->DBEdit9->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT /*PRG# 6975*/ codigo_situacao_tributaria AS "
                                          "\"Código\", descricao AS \"Descrição\"\n"
                                          "  FROM zorva_fis.situacao_tributaria"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_SITUACAO_TRIBUTARIA", v);
  DBEdit9Exit();
}

void TF_NotasEntradaDetalheItemNota::SpeedButton3Click() {
  ui->DBEdit10->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT /*PRG# 6975*/ codigo_situacao_ipi AS "
                                          "\"Código\", descricao AS \"Descrição\"\n"
                                          "  FROM zorva_fis.situacao_tributaria_ipi"),
                           1, 2);
  if (v.isNull()) return;
  escreve("SITUACAO_TRIBUTARIA_IPI", v);
  DBEdit10Exit();
}

void TF_NotasEntradaDetalheItemNota::b_classificacao_fiscalClick() {
  ui->DBEdit11->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT /*PRG# 6975*/ codigo_ncm AS \"Código\","
                                          " substr(descricao, 1, 250) AS \"Descrição\"\n"
                                          "  FROM zorva_fis.classificacao_fiscal"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_CLASSIFICACAO_FISCAL", v);
  DBEdit11Exit();
}

void TF_NotasEntradaDetalheItemNota::btnBaseCreditoPisCofinsClick() {
  if (ui->dbeBaseCreditoPisCofins->isEnabled()) ui->dbeBaseCreditoPisCofins->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT /*PRG #1757*/ codigo_credito AS \"Código\","
                                          " descricao AS \"Descrição\"\n"
                                          "  FROM zorva_fis.base_credito_pis_cofins\n"
                                          " ORDER BY codigo_credito"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_BASE_CREDITO_PISCOFINS", v);
  dbeBaseCreditoPisCofinsExit();
}

void TF_NotasEntradaDetalheItemNota::btnTipoCreditoPisCofinsClick() {
  if (ui->dbeTipoCreditoPisCofins->isEnabled()) ui->dbeTipoCreditoPisCofins->setFocus();
  const QVariant v = busca(QStringLiteral("SELECT /*PRG #1757*/ codigo_credito AS \"Código\","
                                          " descricao AS \"Descrição\"\n"
                                          "  FROM zorva_fis.tipo_credito_pis_cofins\n"
                                          " ORDER BY codigo_credito"),
                           1, 2);
  if (v.isNull()) return;
  escreve("CODIGO_TIPO_CREDITO_PISCOFINS", v);
  dbeTipoCreditoPisCofinsExit();
}

void TF_NotasEntradaDetalheItemNota::btnSituacaoTributariaPisCofinsClick() {
  if (ui->dbeSituacaoTributariaPisCofins->isEnabled())
    ui->dbeSituacaoTributariaPisCofins->setFocus();
  const QVariant v =
      busca(QStringLiteral("SELECT /*PRG #4489*/ codigo_situacao_pis_cofins AS \"Código\","
                           " substr(descricao, 1, 254) AS \"Descrição\"\n"
                           "  FROM zorva_fis.situacao_tributaria_pis_cofins\n"
                           " WHERE operacao = 'E'\n"
                           " ORDER BY codigo_situacao_pis_cofins"),
            1, 2);
  if (v.isNull()) return;
  escreve("SITUACAO_TRIBUTARIA_PIS", v);
  escreve("SITUACAO_TRIBUTARIA_COFINS", v);
  dbeSituacaoTributariaPisCofinsExit();
}

void TF_NotasEntradaDetalheItemNota::pcTrbutacaoChange(int) {
  QWidget* pagina = ui->pcTrbutacao->currentWidget();
  QWidget* campo = pagina == ui->tbsIcms        ? static_cast<QWidget*>(ui->DBEdit9)
                   : pagina == ui->tbsIpi       ? static_cast<QWidget*>(ui->DBEdit10)
                   : pagina == ui->tbsPisCofins ? static_cast<QWidget*>(ui->dbeBaseCreditoPisCofins)
                                                : nullptr;
  if (campo && campo->isEnabled() && campo->isVisible()) campo->setFocus();
}

// ---- the header's factory ------------------------------------------------------------

std::unique_ptr<EditorOutroItem> CriaEditorItemNota(TF_NotasEntradaDetalhe& cabecalho) {
  ContextoItemNota c;
  TF_NotasEntradaDetalhe* h = &cabecalho;
  c.db = DataModule_Library->Database1;
  c.DS_ItemNotaServico = cabecalho.DS_ItemNotaServico;
  c.usuario_autorizado_alterar_notas = [h] { return h->usuario_autorizado_alterar_notas(); };
  return std::make_unique<TF_NotasEntradaDetalheItemNota>(std::move(c));
}
