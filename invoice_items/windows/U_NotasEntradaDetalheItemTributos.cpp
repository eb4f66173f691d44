// The stock-item editor's tax handlers: the tax-situation check, the IPI situation and
// the IVA heading, PIS and COFINS, the ICMS relief, the DIFAL group and tab, and the
// manual release of tax values. What is computed and decided belongs to the items
// library (VerificaSituacao.h, PisCofinsItem.h, TributacaoItem.h, LiberacaoManual.h)
// and to the tax-rule checks (RegrasTributarias.h); here the row, the invoice and the
// look-ups are read into their inputs and the answers copied back onto the row and
// the controls.
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "frame/routines/Funcoes.h"
#include "invoice_items/rules/BuscasItem.h"
#include "invoice_items/rules/ConsultasItemEstoque.h"
#include "invoice_items/windows/LiberacaoManual.h"
#include "invoice_items/rules/PisCofinsItem.h"
#include "invoice_items/rules/TributacaoItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"
#include "invoice_items/rules/VerificaSituacao.h"
#include "invoices/windows/RegrasTributarias.h"
#include "invoices/windows/VistaControle.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/EventErrors.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

using namespace item_apoio;
using tributacao::Liberacao;
using tributacao::Pedido;
using tributacao::PedidoVerificacao;

namespace {

using J = TF_NotasEntradaDetalheItem;

const widgets::FieldColours& Cores() { return widgets::FieldColours::standard(); }

// Enables or disables a control and paints it.
void Estado(QWidget* w, bool habilitado, const QColor& fundo) {
  // A null control is skipped, so a caller such as HabilitaCamposDesoneracao may pass a control it
  // does not have.
  if (!w) return;
  w->setEnabled(habilitado);
  widgets::paintField(w, fundo);
}

// The library names its colours abstractly and knows nothing of Qt palettes; this is where the
// names become real colours. A new CorCampo value needs its case here, or it is painted in the
// window colour.
QColor CorDoEstado(tributacao::CorCampo c) {
  switch (c) {
    case tributacao::CorCampo::Janela:
      return Cores().window;
    case tributacao::CorCampo::Cinza:
      return Cores().inactiveBorder;
    case tributacao::CorCampo::Branca:
      return QColor(Qt::white);
    case tributacao::CorCampo::Menu:
      return Cores().menu;
  }
  // Reached only by a value outside the four cases, which then looks like an ordinary editable
  // field.
  return Cores().window;
}

// The library decides the enabled state and the colour as one pair. Applying them together keeps a
// disabled field from being left with the colour of its earlier state.
void Aplica(QWidget* w, const tributacao::EstadoCampo& e) {
  Estado(w, e.habilitado, CorDoEstado(e.cor));
}

// A control can take the focus: shown, enabled and focusable.
void FocaSePuder(QWidget* w) {
  // A control on a tab page that is not showing counts as not visible, so the focus then stays
  // where it is instead of moving to something the user cannot see.
  if (w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) w->setFocus();
}

// Handed to VerificaSituacao as its way of asking the user, which keeps dialogs out of the
// library. Anything but an explicit Yes counts as a refusal.
bool Sim(const QString& pergunta) {
  return widgets::Dialogs::message(widgets::MsgIcon::Confirmation, QString(), pergunta,
                                   widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes;
}

// The company's deductions of the PIS and COFINS bases (null read as 0).
tributacao::DeducoesPisCofins DeducoesEmpresa(J& j) {
  return item_estoque::DeducoesEmpresa(j.db(), Numero(j.nota(), "CODIGO_EMPRESA"));
}

// A flag is true only when its column holds exactly 1; a 0 or a 2 both read as false.
tributacao::FlagsBasePisCofins FlagsDoItem(const data::DataSet& i) {
  tributacao::FlagsBasePisCofins f;
  f.possuiExcecao = Inteiro(i, "POSSUI_EXCECAO_BASE_PIS_COFINS") == 1;
  f.deduzIcmsPis = Inteiro(i, "DEDUZ_ICMS_BASE_PIS") == 1;
  f.deduzIcmsCofins = Inteiro(i, "DEDUZ_ICMS_BASE_COFINS") == 1;
  f.deduzFecpPis = Inteiro(i, "DEDUZ_FECP_BASE_PIS") == 1;
  f.deduzFecpCofins = Inteiro(i, "DEDUZ_FECP_BASE_COFINS") == 1;
  return f;
}

// The counterpart of FlagsDoItem: true is stored as 1 and false as 0, so what is written here
// reads back the same. The five columns are written together, so no flag from an earlier tax
// situation survives.
void GravaFlags(data::DataSet& i, const tributacao::FlagsBasePisCofins& f) {
  PoeColuna(i, "POSSUI_EXCECAO_BASE_PIS_COFINS", int(f.possuiExcecao));
  PoeColuna(i, "DEDUZ_ICMS_BASE_PIS", int(f.deduzIcmsPis));
  PoeColuna(i, "DEDUZ_ICMS_BASE_COFINS", int(f.deduzIcmsCofins));
  PoeColuna(i, "DEDUZ_FECP_BASE_PIS", int(f.deduzFecpPis));
  PoeColuna(i, "DEDUZ_FECP_BASE_COFINS", int(f.deduzFecpCofins));
}

// The DIFAL form of the item by the tax rules.
QString FormaDifal(J& j) {
  // On an incoming invoice the goods travel from the supplier to the company, so the supplier's
  // state is the origin and the company's the destination. The answer may be empty; the callers
  // then store null in FORMA_CALCULO_DIFAL instead of an empty text.
  const data::Query& i = j.item();
  const data::Query& n = j.nota();
  regras::EntradaFormaDifal e;
  e.situacao = Texto(i, "CODIGO_SITUACAO_TRIBUTARIA");
  e.ufOrigem = Texto(n, "UF_CLIENTE_FORNECEDOR");
  e.ufDestino = Texto(n, "UF_EMPRESA");
  e.fornecedor = Coluna(n, "CODIGO_FORNECEDOR");
  e.material = Coluna(i, "CODIGO_MATERIAL");
  e.categoria = Inteiro(n, "SEQUENCIAL_CATEGORIA_ENTRADA");
  e.naturezaEstabelecimento = Inteiro(n, "NATUREZA_ESTABELECIMENTO");
  e.enquadramentoEstabelecimento = Coluna(n, "ENQUADRAMENTO");
  e.classificacaoFiscal = Coluna(i, "ID_CLASSIFICACAO_FISCAL");
  e.cfop = Coluna(i, "CODIGO_NATUREZA_OPERACAO");
  e.dataEntrada = Coluna(n, "DATA_ENTRADA").toDateTime();
  return regras::BuscaFormaCalculoDifal(j.db(), e);
}

}  // namespace

// ---- the tax-situation check -----------------------------------------------------------

void TF_NotasEntradaDetalheItem::verifica_situacao(
    const QString& situacao_icms, const QString& situacao_ipi, const QString& situacao_pis_cofins,
    bool pergunta, bool atualiza_base, bool atualiza_valor_imposto, bool atualiza_base_ipi,
    bool atualiza_valor_ipi, bool atualiza_base_pis_cofins, bool atualiza_base_iss,
    bool atualiza_valor_pis, bool atualiza_valor_cofins, bool atualiza_valor_iss,
    bool atualiza_valor_desoneracao) {
  using namespace tributacao;
  // Works in three stages: the row, the invoice and the context are gathered into e, the library
  // decides, and the answer is copied to the row, the controls and the editor's fields. The row is
  // not written before the decision is complete, so the rule works on one consistent set of
  // values.
  data::Query& i = item();
  data::Query& n = nota();
  EntradaVerificaSituacao e;
  e.situacaoICMS = situacao_icms;
  e.situacaoIPI = situacao_ipi;
  e.situacaoPisCofins = situacao_pis_cofins;

  // The situations' rows; a code without a row reads as type 0.
  item_estoque::LeSituacoes(db(), Coluna(i, "CODIGO_NATUREZA_OPERACAO"), e);

  // These are copies. The writes further down do not alter e, so the order in which the columns
  // are written back has no effect on the result.
  e.valorMercadoria = ValorDe(i, "VALOR_MERCADORIA");
  e.valorTotal = ValorDe(i, "VALOR_TOTAL");
  e.aliquotaICMS = AliquotaDe(i, "ICMS");
  e.reducaoICMS = AliquotaDe(i, "REDUCAO_ICMS");
  e.baseICMS = ValorDe(i, "BASE_CALCULO_ICMS");
  e.valorICMS = ValorDe(i, "VALOR_ICMS_NFE");
  e.icmsDiferido = AliquotaDe(i, "ICMS_DIFERIDO");
  e.aliquotaIPI = AliquotaDe(i, "IPI");
  e.valorIPI = ValorDe(i, "VALOR_IPI");
  e.baseIPI = ValorDe(i, "BASE_CALCULO_IPI");
  e.formatoSTRetido = Inteiro(i, "FORMATO_ICMS_ST_RETIDO");
  e.valorSTRetido = ValorDe(i, "VALOR_ICMS_ST_RETIDO");
  e.basePis = ValorDe(i, "BASE_CALCULO_PIS");
  e.baseCofins = ValorDe(i, "BASE_CALCULO_COFINS");
  e.aliquotaPis = AliquotaDe(i, "ALIQUOTA_PERCENTUAL_PIS");
  e.aliquotaCofins = AliquotaDe(i, "ALIQUOTA_PERCENTUAL_COFINS");
  e.icmsDestacado = ValorDe(i, "VALOR_ICMS_DESTACADO_NFE");
  e.valorCombatePobreza = ValorDe(i, "DIFAL_VALOR_COMBATE_POBREZA");
  e.baseISS = ValorDe(i, "BASE_CALCULO_ISS");
  e.aliquotaISS = AliquotaDe(i, "ALIQUOTA_ISS");
  e.creditaICMS = Inteiro(i, "CREDITA_ICMS");
  e.creditaICMSST = Inteiro(i, "CREDITA_ICMS_ST");
  e.creditaIPI = Inteiro(i, "CREDITA_IPI");
  e.aliquotaDesoneracao = AliquotaDe(i, "ALIQUOTA_DESONERACAO");
  e.valorDesoneracao = ValorDe(i, "VALOR_DESONERACAO");
  e.emEdicao = editando();

  e.descontos = ValorDe(n, "DESCONTOS");
  e.despesasAcessorias = ValorDe(n, "DESPESAS_ACESSORIAS");
  e.frete = ValorDe(n, "FRETE");
  e.totalProdutos = ValorDe(n, "TOTAL_PRODUTOS");
  e.valorServico = ValorDe(n, "VALOR_SERVICO");
  e.exclusaoPisCofins.liminar = Inteiro(n, "LIMINAR_EXCLUIR_ICMS_BASE_PIS") == 1;
  // The deductions matter only under the injunction and with at least one cent of highlighted
  // ICMS; otherwise the four flags keep their defaults. An item with its own exception uses its
  // own flags, so blank company deductions are passed and the company look-up is skipped.
  if (e.exclusaoPisCofins.liminar && e.icmsDestacado.cents() > 0) {
    const auto d =
        DeducoesAplicaveis(FlagsDoItem(i), FlagsDoItem(i).possuiExcecao ? DeducoesPisCofins{}
                                                                        : DeducoesEmpresa(*this));
    e.exclusaoPisCofins.deduzIcmsPis = d.icmsPis;
    e.exclusaoPisCofins.deduzIcmsCofins = d.icmsCofins;
    e.exclusaoPisCofins.deduzFecpPis = d.fecpPis;
    e.exclusaoPisCofins.deduzFecpCofins = d.fecpCofins;
  }
  // The context callbacks are optional. An unset one counts as "no", and testing it first avoids
  // calling an empty function.
  e.transferenciaICMS = ctx_.vnotaTransferenciaICMS && ctx_.vnotaTransferenciaICMS() == 1;
  e.regimeEspecial = ctx_.V_PossuiRegimeEspecial && ctx_.V_PossuiRegimeEspecial() == 1;
  e.aliquotaDigitada = money::Rate::fromDouble(aliq_New);
  e.sitTribNew = sit_trib_New;
  // This list is positional and its entries are all bool, so swapping two of them would still
  // compile while requesting the wrong recalculation. Keep the order equal to that of the fields
  // in the structure.
  e.pedidos = {pergunta,
               atualiza_base,
               atualiza_valor_imposto,
               atualiza_base_ipi,
               atualiza_valor_ipi,
               atualiza_base_pis_cofins,
               atualiza_base_iss,
               atualiza_valor_pis,
               atualiza_valor_cofins,
               atualiza_valor_iss,
               atualiza_valor_desoneracao};

  ResultadoVerificaSituacao r;
  try {
    // Sim goes in as a callback, so the rule can put a question to the user halfway through and
    // continue according to the answer.
    r = VerificaSituacao(e, Sim);
  } catch (const ErroTributacao& erro) {
    // Leaving here means that the columns, the controls, the editor's fields and the credit marks
    // all stay as they were before the call.
    widgets::Dialogs::error(erro.mensagem());
    return;
  }

  // The row. The ICMS value's own change would copy it into the highlighted ICMS
  // while the other columns are still being written: the copy waits for the end.
  const QVariant icmsAntes = Coluna(i, "VALOR_ICMS_NFE");
  {
    // The earlier value is kept instead of assuming false: if an outer call has already set the
    // flag, it must still be set when this block ends.
    const bool copiando = CopiaIcmsEmCurso();
    CopiaIcmsEmCurso() = true;
    // Restoring in a destructor covers the case where one of the column writes throws. Otherwise
    // the flag would stay set and later ICMS changes would no longer be copied.
    struct Fim {
      bool v;
      ~Fim() { CopiaIcmsEmCurso() = v; }
    } fim{copiando};
    // Each value here is optional. An unset one means "leave the column alone", which differs from
    // a zero: a base of 0.00 is written, a missing base keeps what the row has.
    const ValoresGravados& g = r.gravados;
    if (g.icmsDiferido) PoeColuna(i, "ICMS_DIFERIDO", *g.icmsDiferido);
    if (g.reducaoICMS) PoeColuna(i, "REDUCAO_ICMS", *g.reducaoICMS);
    if (g.aliquotaICMS) PoeColuna(i, "ICMS", *g.aliquotaICMS);
    if (g.baseICMS) PoeColuna(i, "BASE_CALCULO_ICMS", *g.baseICMS);
    if (g.valorICMS) PoeColuna(i, "VALOR_ICMS_NFE", *g.valorICMS);
    if (g.aliquotaIPI) PoeColuna(i, "IPI", *g.aliquotaIPI);
    if (g.baseIPI) PoeColuna(i, "BASE_CALCULO_IPI", *g.baseIPI);
    if (g.valorIPI) PoeColuna(i, "VALOR_IPI_NFE", *g.valorIPI);
    if (g.zeraSTComCredito)
      for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST",
                            "ANULACAO_PROPORCIONAL"})
        PoeColuna(i, QString::fromLatin1(c), 0);
    // The format is cleared to null and not to 0, because DbEdtValorAproveitamentoICMSSTExit
    // distinguishes a row without a format from one whose format is 0. The base and the rates are
    // plain numbers and go to 0.
    if (g.limpaSTRetido) {
      PoeColuna(i, "FORMATO_ICMS_ST_RETIDO", QVariant());
      for (const char* c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO",
                            "ALIQUOTA_RED_ICMS_ST_RETIDO"})
        PoeColuna(i, QString::fromLatin1(c), 0);
    }
    if (g.valorICMSST) PoeColuna(i, "VALOR_ICMS_ST", *g.valorICMSST);
    if (g.basePis) PoeColuna(i, "BASE_CALCULO_PIS", *g.basePis);
    if (g.baseCofins) PoeColuna(i, "BASE_CALCULO_COFINS", *g.baseCofins);
    if (g.valorPis) PoeColuna(i, "VALOR_PIS_NFE", *g.valorPis);
    if (g.valorCofins) PoeColuna(i, "VALOR_COFINS_NFE", *g.valorCofins);
    if (g.baseISS) PoeColuna(i, "BASE_CALCULO_ISS", *g.baseISS);
    if (g.valorISS) PoeColuna(i, "VALOR_ISS", *g.valorISS);
    if (g.valorDesoneracao) PoeColuna(i, "VALOR_DESONERACAO", *g.valorDesoneracao);
  }

  // The controls.
  const EstadosCampos& c = r.campos;
  Aplica(DBEdit37, c.aliquotaInterna);
  Aplica(DBEdit45, c.diferencialAliquota);
  Aplica(edtIcmsDiferido, c.diferimento);
  Aplica(DBEdit20, c.reducaoICMS);
  // The states of the ICMS rate and base are optional, unlike those above: when the rule has no
  // opinion, the two fields keep their present state and colour.
  if (c.aliquotaICMS) Aplica(DBEdit18, *c.aliquotaICMS);
  if (c.baseICMS) Aplica(DBEdit4, *c.baseICMS);
  // The group box and its edits receive the same state one by one, since the colour is painted on
  // each control separately.
  for (QWidget* w : std::initializer_list<QWidget*>{
           GBAproveitamentoCreditoICMSST, DbEdtBaseAproveitamentoICMSST,
           DbEdtAliquotaAproveitamentoICMSST, DbEdtReducaoAproveitamentoICMSST,
           DbEdtValorAproveitamentoICMSST, DbEdtAnulacaoProporcional})
    Aplica(w, c.grupoSTComCredito);
  Aplica(GBSemAproveitamentoCreditoICMSST, c.grupoSTSemCredito);
  Aplica(DBLCBFormatoICMSST, c.grupoSTSemCredito);
  Aplica(DbEdtValorSAproveitamentoICMSST, c.valorSTSemCredito);
  for (QWidget* w : std::initializer_list<QWidget*>{DbEdtBaseSAproveitamentoICMSST,
                                                    DbEdtAliquotaSAproveitamentoICMSST,
                                                    DbEdtReducaoSAproveitamentoICMSST})
    Aplica(w, c.retidosST);
  // The edit is bound to its column at run time. From here on it shows the retained ST amount, and
  // what is typed in it belongs to that column.
  if (c.valorSTNoRetido)
    DbEdtValorSAproveitamentoICMSST->setDataField(QStringLiteral("VALOR_ICMS_ST_RETIDO"));

  // The editor's fields.
  V_Codigo_TipoTributacao = r.editor.tipoTributacao;
  V_Diferimento = r.editor.diferimento;
  V_CodigoTipoReducao = r.editor.tipoReducao;
  V_CodigoSituacaoTributaria = r.editor.codigoSituacao;
  // The code just checked becomes the old one. DBEditRubroExit compares against it, so leaving the
  // field again with the same code does not request a new base and value.
  sit_trib_Old = r.editor.sitTribOld;
  // The two relief amounts are replaced only when the rule produced them; otherwise the figures of
  // the previous check remain.
  if (r.editor.valorICMSDesoneracao) V_Valor_ICMS = r.editor.valorICMSDesoneracao->toDouble();
  if (r.editor.valorDesonerado) V_Valor_Desonerado = r.editor.valorDesonerado->toDouble();

  // Must come after the row has been written, because CalculaDifal reads the ICMS base from the
  // row and would otherwise work with the old one.
  if (r.verificaDifal) VerificaCalculoDifal();

  // The credit marks, each box's handler after it (PIS and COFINS both set first).
  MarcaSemEvento(cbIcms, r.credito.icms);
  // MarcaSemEvento sets the box silently, so its handler is called by hand. It therefore runs
  // exactly once here, even when the mark has not changed.
  cbIcmsClick();
  MarcaSemEvento(CBICMSST, r.credito.icmsST);
  CBICMSSTClick();
  MarcaSemEvento(cbIpi, r.credito.ipi);
  cbIpiClick();
  MarcaSemEvento(cbPis, r.credito.pis);
  MarcaSemEvento(cbCofins, r.credito.cofins);
  cbPisClick();
  cbCofinsClick();

  // This is the postponed copy. By now the flag has its earlier value again and the other columns
  // are final. It is skipped when the value is the same: 18.00 before and after does nothing,
  // 18.00 turned into 12.00 runs the handler once.
  if (!widgets::sameValue(icmsAntes, Coluna(i, "VALOR_ICMS_NFE"))) DBEdit5Change();
}

void TF_NotasEntradaDetalheItem::DBEdit38Exit() {
  data::Query& i = item();
  sitTribIPINew = Texto(i, "SITUACAO_TRIBUTARIA_IPI");
  // An empty field has no description to show and nothing to check. Throwing instead of returning
  // also stops whatever the caller meant to do next.
  if (DBEdit38->text().isEmpty()) {
    PoeColuna(i, "DESCRICAO_SITUACAO_IPI", QVariant());
    throw widgets::SilentAbort();
  }
  const bool mudou = sitTribIPINew != sitTribIPIOld;
  // A manual release belongs to the situation it was given for. It is withdrawn before the
  // validation and the request below, since both depend on the state of the release.
  if (mudou) item_apoio::RetiraLiberacao(*this, Liberacao::Ipi);
  // These adapters let the rule check work on the controls without knowing their widget classes.
  // They refer to the live controls, so what the check does through them shows on the form.
  regras::CampoControle aliquota(*DBEdit21), valor(*DBEdit48);
  regras::CaixaControle caixa(*chkLiberadoIPI);
  if (!regras::ValidaSituacaoTributariaIPI(db(), sitTribIPINew, false, aliquota, valor, &caixa)) {
    // The tab page is brought forward first, because a field on a hidden page cannot show the
    // focus.
    PageControl2->setCurrentWidget(TabSheet5);
    DBEdit38->setFocus();
    throw widgets::SilentAbort();
  }
  PoeColuna(i, "DESCRICAO_SITUACAO_IPI", item_estoque::DescricaoSituacaoIpi(db(), sitTribIPINew));
  PedidoVerificacao p;
  // The base is redone only for a new code, the value whenever it has not been released by hand.
  // With an unchanged code and the release marked, neither is requested and the typed value
  // stands; with an unchanged code and no release, only the value is redone.
  p.define(Pedido::AtualizaBaseIpi, mudou);
  p.define(Pedido::AtualizaValorIpi, !LiberacaoMarcada(*this, Liberacao::Ipi));
  Verifica(*this, p);
}

void TF_NotasEntradaDetalheItem::SpeedButton11Click() {
  // Choosing from the search has to end as if the code had been typed: the column is set, the edit
  // is refreshed because the exit handler tests its text, and the handler is called. That handler
  // may throw SilentAbort, hence the guarded call.
  widgets::guarded(this, [this] {
    DBEdit38->setFocus();
    const QVariant v = Pesquisa(item_buscas::SituacaoIpiEstoque());
    // A null answer means nothing was chosen, so the present code stays and no check runs.
    if (v.isNull()) return;
    PoeColuna(item(), "SITUACAO_TRIBUTARIA_IPI", v);
    DBEdit38->refresh();
    DBEdit38Exit();
  });
}

void TF_NotasEntradaDetalheItem::DBEditRubroExit() {
  // The IVA heading shares its column with the ICMS tax situation. It is therefore validated as an
  // ICMS situation, but with the IVA rate and value controls in place of the ICMS ones.
  data::Query& i = item();
  const QString codigo = Texto(i, "CODIGO_SITUACAO_TRIBUTARIA");
  regras::CampoControle aliquota(*DBEditAliquotaIVA), valor(*DBEditImpostoIVA);
  // A missing context callback is passed on as 0, meaning no transfer and no special regime. The
  // null pointer stands where chkLiberadoICMSClick passes its release box; the IVA tab hands over
  // none.
  if (!regras::ValidaSituacaoTributariaICMS(
          db(), codigo, false, aliquota,
          ctx_.vnotaTransferenciaICMS ? ctx_.vnotaTransferenciaICMS() : 0, valor, nullptr,
          QString(), ctx_.V_PossuiRegimeEspecial ? ctx_.V_PossuiRegimeEspecial() : 0)) {
    PageControl2->setCurrentWidget(TabIVA);
    DBEditRubro->setFocus();
    throw widgets::SilentAbort();
  }
  if (!codigo.trimmed().isEmpty()) {
    PoeColuna(i, "DESCRICAO_SITUACAO_TRIBUTARIA",
              item_estoque::DescricaoSituacaoIcms(db(), codigo));
  }
  if (DBEditRubro->text().isEmpty()) {
    widgets::Dialogs::error(QStringLiteral("Informe uma situação tributária válida"));
    DBEditRubro->setFocus();
  }
  sit_trib_New = codigo;
  // Without an old code there is nothing to compare, so the first code does not count as a change.
  // From empty to "00" no recalculation is requested; from "00" to "20" both the base and the
  // value are.
  const bool mudou = sit_trib_New != sit_trib_Old && !sit_trib_Old.isEmpty();
  PedidoVerificacao p;
  p.define(Pedido::AtualizaValorImposto, mudou).define(Pedido::AtualizaBase, mudou);
  Verifica(*this, p);
  Valor_Unitario();
}

void TF_NotasEntradaDetalheItem::B_RubroClick() {
  widgets::guarded(this, [this] {
    DBEditRubro->setFocus();
    const QVariant v = Pesquisa(item_buscas::RubroIva());
    if (v.isNull()) return;
    PoeColuna(item(), "CODIGO_SITUACAO_TRIBUTARIA", v);
    DBEditRubro->refresh();
    DBEditRubroExit();
  });
}

// The empty request asks for no recalculation. The check still runs, so the ST fields are enabled
// and painted for the chosen format.
void TF_NotasEntradaDetalheItem::DBLCBFormatoICMSSTExit() { Verifica(*this, {}); }

void TF_NotasEntradaDetalheItem::DBLCBFormatoICMSSTCloseUp() {
  // Closing the list applies the format at once, without waiting for the user to leave the
  // control.
  widgets::guarded(this, [this] { Verifica(*this, {}); });
}

// ---- PIS and COFINS --------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::DBEdit51Exit() {
  using namespace tributacao;
  // Runs the tax check up to twice: once for the new situation with the rates already on the row,
  // and again if the look-up further down brings other rates.
  data::Query& i = item();
  if (DBEdit51->text().isEmpty()) {
    PoeColuna(i, "DESCRICAO_SITUACAO_PIS_COFINS", QVariant());
    throw widgets::SilentAbort();
  }
  const QString codigo = Texto(i, "SITUACAO_TRIBUTARIA_PIS");
  sit_trib_pis_cofins_new = codigo;
  const bool mudou = sit_trib_pis_cofins_new != sit_trib_pis_cofins_old;
  // One situation code serves both taxes, so a change withdraws both releases, even if only one of
  // them was marked.
  if (mudou) {
    item_apoio::RetiraLiberacao(*this, Liberacao::Pis);
    item_apoio::RetiraLiberacao(*this, Liberacao::Cofins);
  }
  {
    regras::CampoControle aliqPis(*DBEdit53), valorPis(*DBEdit56), aliqCofins(*DBEdit54),
        valorCofins(*DBEdit57);
    regras::CaixaControle caixaPis(*chkLiberadoPIS), caixaCofins(*chkLiberadoCOFINS);
    if (!regras::ValidaSituacaoTributariaPisCofins(db(), codigo, false, aliqPis, valorPis,
                                                   aliqCofins, valorCofins, &caixaPis,
                                                   &caixaCofins)) {
      PageControl2->setCurrentWidget(TabSheet6);
      DBEdit51->setFocus();
      throw widgets::SilentAbort();
    }
  }
  PoeColuna(i, "DESCRICAO_SITUACAO_PIS_COFINS",
            item_estoque::DescricaoSituacaoPisCofins(db(), codigo));
  // LiberacoesMarcadas is read here and not earlier, so that the request reflects the releases
  // withdrawn above for a changed code.
  Verifica(*this, PedidoSaidaSituacaoPisCofins(mudou, LiberacoesMarcadas(*this)));

  // The rates of the situation for the item's NCM, CFOP and supplier.
  item_estoque::EntradaSituacaoPisCofins e;
  e.situacao = codigo;
  e.fornecedor = Coluna(i, "CODIGO_FORNECEDOR");
  e.ncm = Texto(i, "NCM");
  e.cfop = Texto(i, "CODIGO_NATUREZA_OPERACAO");
  e.empresa = Numero(nota(), "CODIGO_EMPRESA");
  e.mudou = mudou;
  const auto escolha = item_estoque::DecideSituacaoPisCofins(db(), e);
  // No decision means that the credit boxes, the flags and the rates keep what they have, and the
  // check already made is the final one.
  if (!escolha) return;
  cbPis->setChecked(escolha->creditos.marcadas);
  cbCofins->setChecked(escolha->creditos.marcadas);
  // The decision says "disabled" while Qt asks for "enabled", hence the negation.
  cbPis->setEnabled(!escolha->creditos.desabilitadas);
  cbCofins->setEnabled(!escolha->creditos.desabilitadas);
  // The flags must be on the row before the next check, because verifica_situacao reads them from
  // there through FlagsDoItem to settle the deductions from the two bases.
  if (escolha->flags) GravaFlags(i, *escolha->flags);
  if (escolha->aliquotas) {
    PoeColuna(i, "ALIQUOTA_PERCENTUAL_PIS", escolha->aliquotas->pis);
    PoeColuna(i, "ALIQUOTA_PERCENTUAL_COFINS", escolha->aliquotas->cofins);
    // The first check used the rates that were on the row at that time. With new ones written, the
    // values that depend on them have to be worked out again.
    Verifica(*this, PedidoSaidaSituacaoPisCofins(mudou, LiberacoesMarcadas(*this)));
  }
}

void TF_NotasEntradaDetalheItem::DBEdit49Exit() {
  // The credit base is optional: an empty field is accepted without validation and the user may
  // move on.
  if (DBEdit49->text().isEmpty()) return;
  regras::CampoControle descricao(*DBText14);
  if (!regras::ValidaBaseCreditoCFOP(db(), descricao, Coluna(item(), "CODIGO_NATUREZA_OPERACAO"),
                                     Coluna(item(), "CODIGO_BASE_CREDITO"))) {
    FocaSePuder(DBEdit49);
    throw widgets::SilentAbort();
  }
}

void TF_NotasEntradaDetalheItem::DBEdit50Exit() {
  data::Query& i = item();
  // The test is on the column and not on the text of the edit. A null type is accepted, and the
  // description of the former type is removed with it.
  if (Nulo(i, "CODIGO_TIPO_CREDITO")) {
    PoeColuna(i, "DESCRICAO_TIPO_CREDITO", QVariant());
    return;
  }
  regras::CampoControle descricao(*DBText15);
  if (!regras::ValidaTipoCreditoCFOP(db(), descricao, Coluna(i, "CODIGO_NATUREZA_OPERACAO"),
                                     Coluna(i, "CODIGO_TIPO_CREDITO")))
    throw widgets::SilentAbort();
}

void TF_NotasEntradaDetalheItem::b_sit_pis_cofinsClick() {
  widgets::guarded(this, [this] {
    DBEdit51->setFocus();
    const QVariant v = Pesquisa(item_buscas::SituacaoPisCofinsEstoque());
    if (v.isNull()) return;
    PoeColuna(item(), "SITUACAO_TRIBUTARIA_PIS", v);
    DBEdit51->refresh();
    DBEdit51Exit();
  });
}

void TF_NotasEntradaDetalheItem::b_base_creditoClick() {
  widgets::guarded(this, [this] {
    DBEdit49->setFocus();
    // The search is given the item's CFOP, the same one DBEdit49Exit validates against, so the
    // list and the check work for the same operation. The credit type below follows the same
    // pattern.
    const QVariant v =
        Pesquisa(item_buscas::BaseCreditoEstoque(Numero(item(), "CODIGO_NATUREZA_OPERACAO")));
    if (v.isNull()) return;
    PoeColuna(item(), "CODIGO_BASE_CREDITO", v);
    DBEdit49->refresh();
    DBEdit49Exit();
  });
}

void TF_NotasEntradaDetalheItem::b_tipo_creditoClick() {
  widgets::guarded(this, [this] {
    DBEdit50->setFocus();
    const QVariant v =
        Pesquisa(item_buscas::TipoCreditoEstoque(Numero(item(), "CODIGO_NATUREZA_OPERACAO")));
    if (v.isNull()) return;
    PoeColuna(item(), "CODIGO_TIPO_CREDITO", v);
    DBEdit50->refresh();
    DBEdit50Exit();
  });
}

void TF_NotasEntradaDetalheItem::CalculaBasePisCofins(double mercadoria, double despesas,
                                                      double descontos) {
  using namespace tributacao;
  // Applies only under the injunction that excludes ICMS from the PIS base. Without it the method
  // returns before touching anything, and the bases on the row stand.
  data::Query& i = item();
  EntradaBasePisCofins e;
  e.liminarExcluirIcms = Inteiro(nota(), "LIMINAR_EXCLUIR_ICMS_BASE_PIS") == 1;
  if (!e.liminarExcluirIcms) return;
  e.mercadoria = Decimal::de(mercadoria);
  e.despesas = Decimal::de(despesas);
  e.descontos = Decimal::de(descontos);
  e.icmsDestacado = ValorDe(i, "VALOR_ICMS_DESTACADO_NFE");
  e.valorCombatePobreza = ValorDe(i, "DIFAL_VALOR_COMBATE_POBREZA");
  e.item = FlagsDoItem(i);
  // An item with its own exception ignores the company's deductions, so they are looked up only
  // when it has none.
  if (!e.item.possuiExcecao) e.empresa = DeducoesEmpresa(*this);
  // The namespace has to be written out: inside the class the plain name finds this method, which
  // hides the library function despite the using directive. An empty result leaves both bases
  // unchanged.
  if (const auto b = tributacao::CalculaBasePisCofins(e)) {
    PoeColuna(i, "BASE_CALCULO_PIS", b->pis);
    PoeColuna(i, "BASE_CALCULO_COFINS", b->cofins);
  }
}

// ---- ICMS relief -----------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::HabilitaCamposDesoneracao(widgets::DbEdit* aliquota,
                                                           widgets::DbEdit* valor,
                                                           double regimeEspecial) {
  const data::Query& n = nota();
  data::Query& i = item();
  // With the occurrence report requested and either a relief reason or a required fiscal benefit,
  // the rate is open and the value opens only when released by hand. Otherwise both follow the
  // special regime. For example, report 1, a reason present and the release unmarked gives an open
  // rate and a closed value, even with regime 1.
  const bool boletim = Inteiro(n, "SOLICITAR_BOLETIM_OCORRENCIA") == 1;
  const bool motivo = !Texto(i, "MOTIVO_DESONERACAO_ICMS").isEmpty();
  bool comAliquota, comValor;
  if (boletim && (motivo || Inteiro(n, "EXIGE_BENEFICIO_FISCAL_ICMS") == 1)) {
    comAliquota = true;
    comValor = chkLiberadaValorDesoneracao->isChecked();
  } else {
    comAliquota = comValor = regimeEspecial == 1;
  }
  Estado(aliquota, comAliquota, comAliquota ? Cores().window : Cores().menu);
  Estado(valor, comValor, comValor ? Cores().window : Cores().menu);
  // The amounts are reset only when nothing at all supports a relief: no report, no reason and no
  // special regime. The columns come from the controls passed in, so a control that is null or not
  // bound to a field is left out.
  if (Inteiro(n, "SOLICITAR_BOLETIM_OCORRENCIA") == 0 && !motivo && regimeEspecial == 0) {
    if (valor && valor->field()) PoeColuna(i, valor->dataField(), 0);
    if (aliquota && aliquota->field()) PoeColuna(i, aliquota->dataField(), 0);
  }
}

bool TF_NotasEntradaDetalheItem::PossuiBeneficioICMS(const QString& situacao,
                                                     const QVariant& empresa) {
  return item_estoque::PossuiBeneficioIcms(db(), situacao, empresa);
}

QString TF_NotasEntradaDetalheItem::BuscaCodigoAjusteDesoneracao(const QString& uf,
                                                                 const QVariant& categoria) {
  return item_estoque::CodigoAjusteDesoneracao(db(), uf, categoria);
}

void TF_NotasEntradaDetalheItem::CalculaDesoneracao() {
  using namespace tributacao;
  // Reads the deferral, the reduction type and the situation code that verifica_situacao left in
  // the editor's fields, so that check has to run first for them to match the row.
  data::Query& i = item();
  const data::Query& n = nota();
  EntradaDesoneracao e;
  e.metodo = ValorConfiguracao(db(), QStringLiteral("calculo_faturamento")).toString();
  e.tipoTributacao = V_CodigoTipoTributacao;
  e.diferimento = V_Diferimento;
  e.tipoReducao = V_CodigoTipoReducao;
  e.resolucao = Inteiro(i, "POSSUI_RESOLUCAO_ICMS_SEFAZ");
  e.exigeBeneficio = Inteiro(n, "EXIGE_BENEFICIO_FISCAL_ICMS") == 1;
  e.aliquotaDesoneracao = AliquotaDe(i, "ALIQUOTA_DESONERACAO");
  // The registered benefit is looked up only when the company requires one and the relief rate is
  // above zero. In the other cases the answer keeps its default and the query is saved.
  if (e.exigeBeneficio && e.aliquotaDesoneracao.units() > 0)
    e.beneficioCadastrado =
        PossuiBeneficioICMS(V_CodigoSituacaoTributaria, Coluna(n, "CODIGO_EMPRESA"));
  e.suframa = Texto(n, "SUFRAMA");
  e.dataEntrada = Coluna(n, "DATA_ENTRADA").toDateTime();
  e.validadeSuframa = Coluna(n, "DATA_VALIDADE_SUFRAMA").toDateTime();
  e.orgaoPublico = Inteiro(n, "ORGAO_PUBLICO") == 1;
  e.reducaoICMS = AliquotaDe(i, "REDUCAO_ICMS");
  e.baseICMS = ValorDe(i, "BASE_CALCULO_ICMS");
  e.mercadoria = ValorDe(i, "VALOR_MERCADORIA");
  e.codigoAjusteAtual = Texto(i, "COD_AJUSTE_ICMS_DESONERADO");
  // A code already on the row wins. Only a blank one is looked up by the company's state and the
  // entry category, so a code chosen earlier is not replaced by the look-up.
  e.codigoAjuste = !e.codigoAjusteAtual.isEmpty()
                       ? e.codigoAjusteAtual
                       : BuscaCodigoAjusteDesoneracao(Texto(n, "UF_EMPRESA"),
                                                      Coluna(n, "SEQUENCIAL_CATEGORIA_ENTRADA"));
  e.valor = ValorDe(i, "VALOR_DESONERACAO");
  // The reason stays unset when the column is null, so the rule can tell "no reason" from a reason
  // numbered 0.
  if (!Nulo(i, "MOTIVO_DESONERACAO_ICMS")) e.motivo = Inteiro(i, "MOTIVO_DESONERACAO_ICMS");
  Desoneracao d;
  try {
    d = tributacao::CalculaDesoneracao(e);
  } catch (const ErroTributacao& erro) {
    widgets::Dialogs::error(erro.mensagem());
    // Nothing has been written yet, so the relief value, reason and adjustment code on the row
    // remain as they were.
    return;
  }
  PoeColuna(i, "LIBERA_VALOR_DESONERACAO", d.liberaValor ? 1 : 0);
  // The release box is bound to the column just written. It has to show the new value because
  // HabilitaCamposDesoneracao reads the box and not the row.
  chkLiberadaValorDesoneracao->refresh();
  PoeColuna(i, "VALOR_DESONERACAO", d.valor);
  // A missing reason or adjustment code is stored as null, which is what the reads above expect
  // when the item is calculated again.
  PoeColuna(i, "MOTIVO_DESONERACAO_ICMS", d.motivo ? QVariant(*d.motivo) : QVariant());
  PoeColuna(i, "COD_AJUSTE_ICMS_DESONERADO",
            d.codigoAjuste.isEmpty() ? QVariant() : QVariant(d.codigoAjuste));
}

// ---- DIFAL -----------------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::VerificaCalculoDifal() {
  if (!editando()) return;
  const data::Query& i = item();
  // The DIFAL form is looked up with these four codes, so the calculation waits until the user has
  // filled them in. A code made only of spaces counts as missing, and no message is shown.
  for (const char* c : {"CODIGO_MATERIAL", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NATUREZA_OPERACAO",
                        "CODIGO_SITUACAO_TRIBUTARIA"})
    if (Texto(i, QString::fromLatin1(c)).trimmed().isEmpty()) return;
  CalculaDifal();
}

void TF_NotasEntradaDetalheItem::CalculaDifal() {
  data::Query& i = item();
  const QString forma = FormaDifal(*this);
  PoeColuna(i, "FORMA_CALCULO_DIFAL", forma.isEmpty() ? QVariant() : QVariant(forma));
  // The form has already been stored at this point, since it does not depend on the amount. With a
  // zero or negative goods value, the DIFAL base and value on the row are left alone.
  if (Numero(i, "VALOR_MERCADORIA") <= 0) return;
  double valor = 0, base = 0;
  // The value and the base come back through the two variables. The present base is sent along
  // with the state of the release box, so the rule knows whether that base was released by hand.
  regras::CalculaBaseValorDifal(
      db(), forma, valor, base, Numero(i, "BASE_CALCULO_ICMS"), Numero(i, "DIFERENCIAL_ALIQUOTA"),
      Numero(i, "ALIQUOTA_ESTADO_ORIGEM"), Numero(i, "ALIQUOTA_ICMS_INTERNO"),
      chkliberadifaliq->isChecked() ? 1 : 0, Numero(i, "BASE_DIFERENCIAL_ALIQUOTA"));
  PoeColuna(i, "VALOR_DIFERENCIAL_ALIQUOTA", valor);
  PoeColuna(i, "BASE_DIFERENCIAL_ALIQUOTA", base);
}

void TF_NotasEntradaDetalheItem::chkliberadifaliqClick() {
  widgets::guarded(this, [this] {
    if (!editando()) return;
    // Taking the release away replaces a typed base with the calculated one. This has to come
    // before HabilitaCampoPorCheck, which may change the enabled state being tested here.
    if (!chkliberadifaliq->isChecked() && DBEditbasedif->isEnabled() && DBEditbasedif->isVisible())
      CalculaDifal();
    regras::CampoControle base(*DBEditbasedif);
    regras::CaixaControle caixa(*chkliberadifaliq);
    regras::HabilitaCampoPorCheck(base, &caixa);
  });
}

void TF_NotasEntradaDetalheItem::tbDifalShow() { FocaSePuder(edtDifalBaseIcmsDestino); }

void TF_NotasEntradaDetalheItem::btnCalculoDifalClick() {
  widgets::guarded(this, [this] {
    const data::Query& i = item();
    // The question protects amounts that already exist. If all three are zero there is nothing to
    // lose and the calculation starts without asking; a single amount such as 0.01 is enough to
    // bring up the question.
    const bool temValores = Numero(i, "DIFAL_VALOR_ICMS_INICIO") > 0 ||
                            Numero(i, "DIFAL_VALOR_ICMS_DESTINO") > 0 ||
                            Numero(i, "DIFAL_VALOR_COMBATE_POBREZA") > 0;
    if (!temValores ||
        widgets::Dialogs::message(
            widgets::MsgIcon::Confirmation, QString(),
            QStringLiteral("Deseja recalcular o DIFAL? Os valores da aba DIFAL serão atualizados."),
            widgets::MsgButtons::YesNo) == widgets::MsgResult::Yes)
      CalculaDifalPartilha();
    // Comes after the share-out because the poverty-fund amount written there enters the PIS and
    // COFINS bases. It also runs when the user declines the recalculation. A value released by
    // hand is left out of the request, while the bases are redone either way.
    if (Inteiro(nota(), "LIMINAR_EXCLUIR_ICMS_BASE_PIS") == 1 &&
        Numero(i, "VALOR_ICMS_DESTACADO_NFE") > 0) {
      PedidoVerificacao p{Pedido::AtualizaBasePisCofins};
      p.define(Pedido::AtualizaValorPis, !LiberacaoMarcada(*this, Liberacao::Pis));
      p.define(Pedido::AtualizaValorCofins, !LiberacaoMarcada(*this, Liberacao::Cofins));
      Verifica(*this, p);
    }
  });
}

void TF_NotasEntradaDetalheItem::CalculaDifalPartilha() {
  using namespace tributacao;
  data::Query& i = item();
  // With the occurrence report requested, the form stored on the row is used as it stands;
  // otherwise it is determined again from the tax rules.
  const QString forma = Inteiro(nota(), "SOLICITAR_BOLETIM_OCORRENCIA") == 1
                            ? Texto(i, "FORMA_CALCULO_DIFAL")
                            : FormaDifal(*this);
  EntradaPartilhaDifal e;
  e.forma = forma;
  e.mercadoria = ValorDe(i, "VALOR_MERCADORIA");
  e.destino = AliquotaDe(i, "DIFAL_ALIQUOTA_ICMS_DESTINO");
  e.interestadual = AliquotaDe(i, "DIFAL_ALIQUOTA_INTERESTADUAL");
  e.reducaoDestino = AliquotaDe(i, "DIFAL_ALIQUOTA_REDUCAO_DESTINO");
  e.partilha = AliquotaDe(i, "DIFAL_PERCENTUAL_PARTILHA");
  e.pobreza = AliquotaDe(i, "DIFAL_PERCENTUAL_POBREZA");
  try {
    const PartilhaDifal p = tributacao::CalculaDifalPartilha(e);
    // The two percentages are written back even when no amounts were calculated, as the rule may
    // return others than it was given.
    PoeColuna(i, "DIFAL_PERCENTUAL_PARTILHA", p.partilha);
    PoeColuna(i, "DIFAL_PERCENTUAL_POBREZA", p.pobreza);
    if (p.calculado) {
      // The destination base has its own flag: the amounts can be calculated while the base on the
      // row is kept.
      if (p.baseCalculada) PoeColuna(i, "DIFAL_BASE_ICMS_DESTINO", p.baseDestino);
      PoeColuna(i, "DIFAL_VALOR_ICMS_INICIO", p.valorInicio);
      PoeColuna(i, "DIFAL_VALOR_ICMS_DESTINO", p.valorDestino);
      PoeColuna(i, "DIFAL_VALOR_COMBATE_POBREZA", p.valorPobreza);
    }
  } catch (const ErroTributacao& erro) {
    widgets::Dialogs::error(erro.mensagem());
  }
  // Placed after the catch on purpose of order: the form is stored whether or not the share-out
  // succeeded, and an empty one is stored as null.
  PoeColuna(i, "FORMA_CALCULO_DIFAL", forma.isEmpty() ? QVariant() : QVariant(forma));
}

// ---- manual release of tax values ------------------------------------------------------

void TF_NotasEntradaDetalheItem::chkLiberadoICMSClick(QObject* sender, bool porUsuario) {
  using namespace tributacao;
  // One handler serves the seven release boxes and finds out which was clicked by comparing the
  // sender with each of them. DecideLiberacao then returns a plan, and the rest of the method
  // carries it out step by step.
  widgets::guarded(this, [&] {
    std::optional<Liberacao> caixa;
    for (Liberacao l : {Liberacao::BaseIcms, Liberacao::Icms, Liberacao::Ipi, Liberacao::Pis,
                        Liberacao::Cofins, Liberacao::Iss, Liberacao::Desoneracao})
      if (CaixaDeLiberacao(*this, l) == sender) caixa = l;
    if (!caixa) return;
    data::Query& i = item();
    EntradaLiberacao e;
    e.caixa = *caixa;
    e.marcadas = LiberacoesMarcadas(*this);
    // The rule is told whether the user or the program changed the box. The calls this method
    // makes to itself further down pass false for that reason.
    e.origem = porUsuario ? OrigemClique::Usuario : OrigemClique::Codigo;
    e.editando = editando();
    e.situacaoIcms = !Nulo(i, "CODIGO_SITUACAO_TRIBUTARIA");
    e.situacaoIpi = !Nulo(i, "SITUACAO_TRIBUTARIA_IPI");
    e.situacaoPisCofins = !Nulo(i, "SITUACAO_TRIBUTARIA_PIS");
    e.baseIss = ValorDe(i, "BASE_CALCULO_ISS");
    e.aliquotaIss = AliquotaDe(i, "ALIQUOTA_ISS");
    const auto d = DecideLiberacao(e);
    if (!d) return;

    for (const auto& [l, v] : d->colunas) {
      // The column is written first and the box refreshed from it, so the row remains the source
      // of what the box shows.
      PoeColuna(i, QString::fromLatin1(ColunaLiberacao(l)), v);
      CaixaDeLiberacao(*this, l)->refresh();
    }
    for (const EstadoEdicao& ed : d->edicoes) {
      // The library refers to controls by object name. Renaming one on the form breaks the link
      // silently, because a name that is not found is just skipped.
      auto* w = clientArea()->findChild<QWidget*>(QString::fromLatin1(ed.controle));
      if (!w) continue;
      // Read-only applies only to data-bound controls, while the enabled state is optional and
      // changes only if the plan sets it. The colours are applied to whatever control was found.
      if (auto* c = widgets::DbControl::of(w)) c->setReadOnly(ed.somenteLeitura);
      if (ed.habilitado) w->setEnabled(*ed.habilitado);
      widgets::paintField(w, Cores().background(ed.cores), Cores().text(ed.cores));
    }
    const double transferencia = ctx_.vnotaTransferenciaICMS ? ctx_.vnotaTransferenciaICMS() : 0;
    const double regime = ctx_.V_PossuiRegimeEspecial ? ctx_.V_PossuiRegimeEspecial() : 0;
    // The checks are repeated here for their effect on the controls, now that the release has
    // changed. Their answers are not used, so an invalid code does not interrupt the release.
    switch (d->validacao) {
      case ValidacaoLiberacao::Nenhuma:
        break;
      case ValidacaoLiberacao::SituacaoIcms: {
        regras::CampoControle aliquota(*DBEdit18), valor(*DBEdit5);
        regras::CaixaControle c(*chkLiberadoICMS);
        regras::ValidaSituacaoTributariaICMS(db(), Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"), false,
                                             aliquota, transferencia, valor, &c, QString(), regime);
        break;
      }
      case ValidacaoLiberacao::SituacaoIpi: {
        regras::CampoControle aliquota(*DBEdit21), valor(*DBEdit48);
        regras::CaixaControle c(*chkLiberadoIPI);
        regras::ValidaSituacaoTributariaIPI(db(), Texto(i, "SITUACAO_TRIBUTARIA_IPI"), false,
                                            aliquota, valor, &c);
        break;
      }
      case ValidacaoLiberacao::SituacaoPisCofins: {
        regras::CampoControle aliqPis(*DBEdit53), valorPis(*DBEdit56), aliqCofins(*DBEdit54),
            valorCofins(*DBEdit57);
        regras::CaixaControle cPis(*chkLiberadoPIS), cCofins(*chkLiberadoCOFINS);
        regras::ValidaSituacaoTributariaPisCofins(db(), Texto(i, "SITUACAO_TRIBUTARIA_PIS"), false,
                                                  aliqPis, valorPis, aliqCofins, valorCofins, &cPis,
                                                  &cCofins);
        break;
      }
      // ISS is handled by its base, rate and value instead of a situation code, so the box is
      // governed by those three fields.
      case ValidacaoLiberacao::ValoresIss: {
        regras::CampoControle base(*DBEdit58), aliquota(*DBEdit59), valor(*DBEdit60);
        regras::CaixaControle c(*chkLiberadoISS);
        regras::HabilitaCheckPorValores(base, aliquota, valor, &c);
        break;
      }
    }
    if (d->foco) FocaSePuder(clientArea()->findChild<QWidget*>(QString::fromLatin1(*d->foco)));
    // Marking one release may cancel others. Each one is cleared before its handler is called, and
    // boxes already clear are skipped, so the nested calls cannot go back and forth between the
    // same boxes.
    for (Liberacao l : d->desmarcar) {
      widgets::DbCheckBox* c = CaixaDeLiberacao(*this, l);
      if (!c->isChecked()) continue;
      regras::CaixaControle(*c).defineMarcada(false);
      chkLiberadoICMSClick(c, false);
    }
    // Left to the end so that the check sees the releases as they finally stand, after the nested
    // calls have cleared theirs.
    if (d->verifica) Verifica(*this, *d->verifica);
  });
}

void TF_NotasEntradaDetalheItem::DbEdtValorAproveitamentoICMSSTExit(QObject*) {
  data::Query& i = item();
  // The format and the retained amount are passed as optional values, because the decision must
  // tell a null column from one holding 0.
  std::optional<int> formato;
  if (!Nulo(i, "FORMATO_ICMS_ST_RETIDO")) formato = Inteiro(i, "FORMATO_ICMS_ST_RETIDO");
  std::optional<money::Money> retido;
  if (!Nulo(i, "VALOR_ICMS_ST_RETIDO")) retido = ValorDe(i, "VALOR_ICMS_ST_RETIDO");
  const auto s = tributacao::DecideSaidaValorIcmsSt(formato, retido);
  // Only when the rule asks for it does the retained amount replace VALOR_ICMS_ST; if there is no
  // amount to copy, the column becomes null instead of 0. It is written before the two calls
  // below, so they find the new value on the row.
  if (s.copiaRetido)
    PoeColuna(i, "VALOR_ICMS_ST", s.valorIcmsSt ? QVariant(s.valorIcmsSt->toDouble()) : QVariant());
  Valor_Unitario();
  DBEdit22Exit();
}
