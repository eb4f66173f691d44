// The stock-item editor's fiscal codes: the CFOP (with the NCM beside it), the ICMS
// tax situation and the DIEF operation of the substitution.
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/routines/Funcoes.h"
#include "invoice_items/rules/CodigosFiscaisItem.h"
#include "invoice_items/rules/LayoutItemEstoque.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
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
  // The destructor also runs while an exception such as SilentAbort unwinds the stack. It is
  // implicitly noexcept, so a step that let an exception out would end the program.
  ~AoSair() { f_(); }
  // A copy would run the step once more at the end of its own scope, so copying is ruled out.
  AoSair(const AoSair&) = delete;
  AoSair& operator=(const AoSair&) = delete;

 private:
  F f_;
};

}  // namespace

// Reopens the list of DIEF operations for an operation, an operation type and a tax value. The
// query is closed before its parameters are set, because an open dataset would go on showing the
// rows of the old ones. For type "EI" the field is disabled and its stored value cleared; other
// types enable it and leave the value alone.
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

// An observation without a company holds for every company: the coalesce puts the invoice's
// company in place of the null. With company 7 on the invoice, rows for 7 and rows with null
// match, and a row for 8 does not.
bool TF_NotasEntradaDetalheItem::existeObservacaoImposto(int tipoImposto) {
  // A failing look-up counts as no observation.
  try {
    return primeiraLinha(
               QStringLiteral(
                   "SELECT 1 existe   FROM zorva_mat.observacao_imposto obs  WHERE "
                   "obs.sequencial_natureza_operacao         = :sequencial_natureza_operacao    "
                   "AND obs.codigo_tipo_imposto                  = :tipo_imposto    AND "
                   "coalesce(obs.codigo_empresa, :codigo_empresa) = :codigo_empresa"),
               {{QStringLiteral("sequencial_natureza_operacao"),
                 valorItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))},
                {QStringLiteral("tipo_imposto"), tipoImposto},
                {QStringLiteral("codigo_empresa"), valorNota(QStringLiteral("CODIGO_EMPRESA"))}})
        .has_value();
  } catch (const data::DatabaseError&) {
    return false;
  }
}

// Keeps the CFOP from before the edit. DBEdit22Exit hands it to DecideCreditoCfop together with
// the new one, so it has to be stored before the field changes.
void TF_NotasEntradaDetalheItem::DBEdit22Enter() {
  Cfop_Old = numeroItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
}

// Validates the CFOP first and fills in what depends on it afterwards: description, PIS and COFINS
// boxes, DIEF operation, credit base and type. A refusal leaves by SilentAbort, so a rejected code
// does not reach those later steps.
void TF_NotasEntradaDetalheItem::DBEdit22Exit() {
  // The DIFAL tab follows the CFOP whatever happens below.
  AoSair difal([this] { mostraDifal(); });
  const QVariant cfop = valorItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
  if (cfop.isNull()) {
    defineCaixa(cbPis, false);
    defineCaixa(cbCofins, false);
    return;
  }
  // Does not return: it ends in the throw, so the code after a call can rely on the condition that
  // was tested. The focus goes back to the CFOP only if the field is enabled.
  auto recusa = [this](const QString& texto) {
    widgets::Dialogs::error(texto);
    if (DBEdit22->isEnabled()) DBEdit22->setFocus();
    throw widgets::SilentAbort();
  };
  // The description is cleared so that the name of the previous CFOP does not stay beside a
  // refused code.
  if (!regras::ValidaCFOPEntrada(db(), cfop)) {
    escreveItem(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), QVariant());
    throw widgets::SilentAbort();
  }
  const auto natureza = primeiraLinha(
      QStringLiteral(
          "SELECT tipo_natureza, nome, operacao, operacao_st_dief, operacao_st_dief_sem\n"
          "  FROM zorva_mat.natureza_operacao\n"
          " WHERE codigo_natureza_operacao = :codigo_natureza_operacao"),
      {{QStringLiteral("codigo_natureza_operacao"), cfop}});
  // natureza is dereferenced from here on; the throw inside recusa is what guarantees that there
  // is a row.
  if (!natureza) recusa(QStringLiteral("CFOP inexistente !"));
  const QString tipo = natureza->value(0).toString();
  // An empty text means the CFOP's type suits the two states and the freight flag. Any other text
  // is the message to show.
  const QString direcao = item_estoque::RecusaDirecaoCfop(
      numeroNota(QStringLiteral("EH_FRETE")) == 1, textoNota(QStringLiteral("UF_EMPRESA")),
      textoNota(QStringLiteral("UF_CLIENTE_FORNECEDOR")), tipo);
  if (!direcao.isEmpty()) recusa(direcao);
  escreveItem(QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), natureza->value(1));

  // Tax type 3 drives the PIS box and 4 the COFINS box. Both look-ups read the CFOP from the item
  // record, not from the local variable.
  defineCaixa(cbPis, existeObservacaoImposto(3));
  defineCaixa(cbCofins, existeObservacaoImposto(4));

  // By the order of the SELECT, column 2 is operacao, while 3 and 4 are the two DIEF operations
  // that OperacaoDiefCfop receives along with the ICMS ST amounts.
  configurarDief(natureza->value(2).toString(), tipo, numeroItem(QStringLiteral("valor_icms_st")));
  escreveItem(QStringLiteral("OPERACAO_ST_DIEF"),
              item_estoque::OperacaoDiefCfop(numeroItem(QStringLiteral("valor_icms_st")),
                                             numeroItem(QStringLiteral("valor_icms_st_retido")),
                                             natureza->value(3), natureza->value(4)));

  Q_BaseCreditoCFOP->close();
  Q_BaseCreditoCFOP->paramByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).setValue(cfop);
  Q_BaseCreditoCFOP->open();
  // Stays empty when the CFOP has no credit row, which is a different case from a row whose
  // columns are null.
  std::optional<item_estoque::CreditoCfop> setup;
  if (!Q_BaseCreditoCFOP->isEmpty()) {
    auto v = [this](const char* c) {
      return Q_BaseCreditoCFOP->fieldByName(QString::fromLatin1(c)).value();
    };
    setup = item_estoque::CreditoCfop{v("codigo_base_credito"), v("descricao_base_credito"),
                                      v("codigo_tipo_credito"), v("descricao_tipo_credito")};
  }
  // This call only decides; the writes follow below. It needs to know whether the item already has
  // a base and a type, each judged on its own.
  const item_estoque::DecisaoCreditoCfop credito = item_estoque::DecideCreditoCfop(
      setup, cfop, Cfop_Old, valorItem(QStringLiteral("CODIGO_BASE_CREDITO")).isNull(),
      valorItem(QStringLiteral("CODIGO_TIPO_CREDITO")).isNull());
  // The four fields are cleared together so that no description outlives its code. This happens
  // before the message and the abort, so they are already empty when the user is back in the form.
  if (credito.limpa) {
    for (const char* c : {"CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO", "CODIGO_TIPO_CREDITO",
                          "DESCRICAO_TIPO_CREDITO"})
      escreveItem(QString::fromLatin1(c), QVariant());
    widgets::Dialogs::error(credito.mensagem);
    throw widgets::SilentAbort();
  }
  // setup is dereferenced here and in the next block, so DecideCreditoCfop may set tomaBase or
  // tomaTipo only when it was given a setup.
  if (credito.tomaBase) {
    escreveItem(QStringLiteral("CODIGO_BASE_CREDITO"), setup->base);
    escreveItem(QStringLiteral("DESCRICAO_BASE_CREDITO"), setup->descricaoBase);
  }
  if (credito.tomaTipo) {
    escreveItem(QStringLiteral("CODIGO_TIPO_CREDITO"), setup->tipo);
    escreveItem(QStringLiteral("DESCRICAO_TIPO_CREDITO"), setup->descricaoTipo);
  }
}

void TF_NotasEntradaDetalheItem::b_cfopClick() {
  DBEdit22->setFocus();
  const QString tipo = item_estoque::TipoNaturezaBusca(
      numeroNota(QStringLiteral("EH_FRETE")) == 1, textoNota(QStringLiteral("UF_EMPRESA")),
      textoNota(QStringLiteral("UF_CLIENTE_FORNECEDOR")));
  // The type is one of three fixed texts: it goes into the statement as a literal.
  QString sql = QStringLiteral(
      "SELECT /*PRG #6775*/ nome AS \"Descrição\", codigo_natureza_operacao AS \"Código\"\n"
      "  FROM zorva_mat.natureza_operacao\n");
  // Without a type the filter is left out and the search lists the CFOPs of all types.
  if (!tipo.isEmpty()) sql += QStringLiteral(" WHERE tipo_natureza = '%1'\n").arg(tipo);
  sql += QStringLiteral(" ORDER BY nome");
  // The 2 picks the code column as the result, and the search starts on column 1, the description.
  const QVariant v = F_PesquisaGlobal5->Open(sql, 2, 1, 1, pgWordSearch);
  if (v.isNull()) return;
  escreveItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), v);
  // The exit is called directly so that a picked CFOP passes the same checks as a typed one.
  DBEdit22Exit();
}

// Validates the ICMS situation, then refreshes what hangs on it. Steps that would overwrite the
// user's values, such as zeroing the highlighted ICMS, run only when the code differs from
// sit_trib_Old.
void TF_NotasEntradaDetalheItem::DBEdit23Exit() {
  if (DBEdit23->text().isEmpty()) {
    escreveItem(QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"), QVariant());
    return;
  }
  sit_trib_New = textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
  const bool mudou = sit_trib_New != sit_trib_Old;
  // A changed situation withdraws the ICMS release before the validation below, which receives the
  // same check box.
  if (mudou) RetiraLiberacao(chkLiberadoICMS);

  // Both context callbacks are optional; one that is not set counts as 0.
  const double regime = ctx_.V_PossuiRegimeEspecial ? ctx_.V_PossuiRegimeEspecial() : 0;
  const double transferencia = ctx_.vnotaTransferenciaICMS ? ctx_.vnotaTransferenciaICMS() : 0;
  {
    // The wrappers let the rule read and change the real controls without knowing their classes.
    // They are needed only for this check, hence the inner scope.
    regras::CampoControle aliquota(*DBEdit18), valor(*DBEdit5);
    regras::CaixaControle caixa(*chkLiberadoICMS);
    if (!regras::ValidaSituacaoTributariaICMS(db(), sit_trib_New, false, aliquota, transferencia,
                                              valor, &caixa, QString(), regime)) {
      // The tab is brought forward first, since a control on a hidden page cannot show the focus.
      PageControl2->setCurrentWidget(TabSheet3);
      if (DBEdit23->isEnabled()) DBEdit23->setFocus();
      throw widgets::SilentAbort();
    }
  }
  const QString codigo = sit_trib_New.trimmed();
  if (!codigo.isEmpty()) {
    escreveItem(
        QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA"),
        BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria"), QStringLiteral("descricao"),
                   QStringLiteral("codigo_situacao_tributaria"), QString(), codigo));
    // The tax type is kept in a member for later use. A code without a row gives a null, which
    // toInt turns into 0.
    V_CodigoTipoTributacao =
        BuscaValor(QStringLiteral("zorva_fis.situacao_tributaria"),
                   QStringLiteral("codigo_tipo_tributacao"),
                   QStringLiteral("codigo_situacao_tributaria"), QString(), codigo)
            .toInt();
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
  // The highlighted ICMS belongs to the previous situation, so it is zeroed before
  // habilitaIcmsDestacado sets up the field.
  if (mudou) escreveItem(QStringLiteral("VALOR_ICMS_DESTACADO_NFE"), 0);
  habilitaIcmsDestacado();
  // A second pass for invoices whose header takes the ICMS out of the PIS base. It runs after the
  // first pass and Valor_Unitario, and a ticked PIS or COFINS release turns off the matching flag.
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
  const QVariant v = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT /*PRG #6775*/ Descricao AS \"Descrição\", Codigo_situacao_tributaria "
                     "AS \"Código\"\n"
                     "  FROM ZORVA_FIS.Situacao_Tributaria\n"
                     " ORDER BY Descricao"),
      2, 1, 1, pgWordSearch);
  if (v.isNull()) return;
  escreveItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), v);
  DBEdit23Exit();
}
