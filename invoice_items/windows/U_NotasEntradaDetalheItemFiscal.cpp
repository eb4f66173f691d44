// The stock-item editor's fiscal codes: the CFOP (with the NCM beside it), the ICMS
// tax situation and the DIEF operation of the substitution.
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Query.h"
#include "invoice_items/rules/BuscasItem.h"
#include "invoice_items/rules/CodigosFiscaisItem.h"
#include "invoice_items/rules/ConsultasItemEstoque.h"
#include "invoice_items/rules/LayoutItemEstoque.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"
#include "invoices/windows/RegrasTributarias.h"
#include "invoices/windows/VistaControle.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// Runs its step when the scope ends, also after an abort.
template <typename F>
class AoSair {
 public:
  explicit AoSair(F f) : f_(std::move(f)) {}
  ~AoSair() { f_(); }
  AoSair(const AoSair&) = delete;
  AoSair& operator=(const AoSair&) = delete;

 private:
  F f_;
};

}  // namespace

void TF_NotasEntradaDetalheItem::configurarDief(const QString& p_operacao,
                                                const QString& p_localOperacao,
                                                double p_valorImposto) {
  const bool exterior = p_localOperacao == QLatin1String("EI");
  lkpcb_Dief->setEnabled(!exterior);
  if (exterior) escreveItem(QStringLiteral("OPERACAO_ST_DIEF"), QVariant());
  qryDief->close();
  qryDief->paramByName(QStringLiteral("P_OPERACAO")).setValue(p_operacao);
  qryDief->paramByName(QStringLiteral("P_TIPO")).setValue(p_localOperacao);
  qryDief->paramByName(QStringLiteral("P_VALOR")).setAsFloat(p_valorImposto);
  qryDief->open();
}

bool TF_NotasEntradaDetalheItem::existeObservacaoImposto(int tipoImposto) {
  return item_estoque::ExisteObservacaoImposto(
      db(), valorItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO")), tipoImposto,
      valorNota(QStringLiteral("CODIGO_EMPRESA")));
}

void TF_NotasEntradaDetalheItem::DBEdit22Enter() {
  Cfop_Old = numeroItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
}

void TF_NotasEntradaDetalheItem::DBEdit22Exit() {
  // The DIFAL tab follows the CFOP whatever happens below.
  AoSair difal([this] { mostraDifal(); });
  const QVariant cfop = valorItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
  if (cfop.isNull()) {
    defineCaixa(cbPis, false);
    defineCaixa(cbCofins, false);
    return;
  }
  auto recusa = [this](const QString& texto) {
    widgets::Dialogs::error(texto);
    if (DBEdit22->isEnabled()) DBEdit22->setFocus();
    throw widgets::SilentAbort();
  };
  if (!regras::ValidaCFOPEntrada(db(), cfop)) {
    escreveItem(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), QVariant());
    throw widgets::SilentAbort();
  }
  const auto natureza = item_estoque::LeNatureza(db(), cfop);
  if (!natureza) recusa(QStringLiteral("CFOP inexistente !"));
  const QString tipo = natureza->tipo;
  const QString direcao = item_estoque::RecusaDirecaoCfop(
      numeroNota(QStringLiteral("EH_FRETE")) == 1, textoNota(QStringLiteral("UF_EMPRESA")),
      textoNota(QStringLiteral("UF_CLIENTE_FORNECEDOR")), tipo);
  if (!direcao.isEmpty()) recusa(direcao);
  escreveItem(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), natureza->nome);

  defineCaixa(cbPis, existeObservacaoImposto(3));
  defineCaixa(cbCofins, existeObservacaoImposto(4));

  configurarDief(natureza->operacao, tipo, numeroItem(QStringLiteral("valor_icms_st")));
  escreveItem(QStringLiteral("OPERACAO_ST_DIEF"),
              item_estoque::OperacaoDiefCfop(numeroItem(QStringLiteral("valor_icms_st")),
                                             numeroItem(QStringLiteral("valor_icms_st_retido")),
                                             natureza->diefComSt, natureza->diefSemSt));

  const item_estoque::CreditoDaCfop credito = item_estoque::AplicaCreditoCfop(
      db(), cfop, Cfop_Old, valorItem(QStringLiteral("CODIGO_BASE_CREDITO")).isNull(),
      valorItem(QStringLiteral("CODIGO_TIPO_CREDITO")).isNull());
  for (const auto& [coluna, valor] : credito.colunas) escreveItem(coluna, valor);
  if (!credito.recusa.isEmpty()) {
    widgets::Dialogs::error(credito.recusa);
    throw widgets::SilentAbort();
  }
}

void TF_NotasEntradaDetalheItem::b_cfopClick() {
  DBEdit22->setFocus();
  const QString tipo = item_estoque::TipoNaturezaBusca(
      numeroNota(QStringLiteral("EH_FRETE")) == 1, textoNota(QStringLiteral("UF_EMPRESA")),
      textoNota(QStringLiteral("UF_CLIENTE_FORNECEDOR")));
  const QVariant v = item_apoio::Pesquisa(item_buscas::CfopEstoque(tipo));
  if (v.isNull()) return;
  escreveItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), v);
  DBEdit22Exit();
}

void TF_NotasEntradaDetalheItem::DBEdit23Exit() {
  if (DBEdit23->text().isEmpty()) {
    escreveItem(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"), QVariant());
    return;
  }
  sit_trib_New = textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
  const bool mudou = sit_trib_New != sit_trib_Old;
  if (mudou) RetiraLiberacao(chkLiberadoICMS);

  const double regime = ctx_.V_PossuiRegimeEspecial ? ctx_.V_PossuiRegimeEspecial() : 0;
  const double transferencia = ctx_.vnotaTransferenciaICMS ? ctx_.vnotaTransferenciaICMS() : 0;
  {
    regras::CampoControle aliquota(*DBEdit18), valor(*DBEdit5);
    regras::CaixaControle caixa(*chkLiberadoICMS);
    if (!regras::ValidaSituacaoTributariaICMS(db(), sit_trib_New, false, aliquota, transferencia,
                                              valor, &caixa, QString(), regime)) {
      PageControl2->setCurrentWidget(TabSheet3);
      if (DBEdit23->isEnabled()) DBEdit23->setFocus();
      throw widgets::SilentAbort();
    }
  }
  const QString codigo = sit_trib_New.trimmed();
  if (!codigo.isEmpty()) {
    escreveItem(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"),
                item_estoque::DescricaoSituacaoIcms(db(), codigo));
    V_CodigoTipoTributacao = item_estoque::TipoTributacaoSituacaoIcms(db(), codigo);
  }
  if (textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Informe uma situação tributária válida"));
    if (DBEdit23->isEnabled()) DBEdit23->setFocus();
  }
  HabilitaCamposDesoneracao(DBEdit25, DBEdit26, regime);
  const QString ipi = textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
  const QString pis = textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"));
  verifica_situacao(textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")), ipi, pis, false, mudou,
                    !chkLiberadoICMS->isChecked(), false, false, false, false, false, false, false,
                    false);
  Valor_Unitario(DBEdit23);
  if (DBEdit18->isVisible() && DBEdit18->isEnabled()) DBEdit18->setFocus();
  if (mudou) escreveItem(QStringLiteral("VALOR_ICMS_DESTACADO_NFE"), 0);
  habilitaIcmsDestacado();
  if (mudou && numeroNota(QStringLiteral("LIMINAR_EXCLUIR_ICMS_BASE_PIS")) == 1)
    verifica_situacao(textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")),
                      textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")),
                      textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")), false, false, false,
                      false, false, true, false, !chkLiberadoPIS->isChecked(),
                      !chkLiberadoCOFINS->isChecked(), false, false);
  if (mudou) CalculaDesoneracao();
}

void TF_NotasEntradaDetalheItem::b_STributariaClick() {
  DBEdit23->setFocus();
  const QVariant v = item_apoio::Pesquisa(item_buscas::SituacaoIcmsEstoque());
  if (v.isNull()) return;
  escreveItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), v);
  DBEdit23Exit();
}
