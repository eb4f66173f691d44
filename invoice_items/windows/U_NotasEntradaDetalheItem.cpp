/*
 * Runs the window that edits one stock item of an entry invoice, working on the item and invoice
 * queries that the header hands over in a context. Construction builds the lookup queries, binds
 * the controls to the item's fields and hooks their entry, exit and click handlers, in that order.
 * FormShow then sets the window up for the current item: it remembers the starting values, decides
 * the layout and runs the situation exits so that the controls match the row. The handlers read
 * the item through valorItem, textoItem and numeroItem, write it through escreveItem, and throw
 * SilentAbort to refuse a value. Saving recomputes the totals first, and closing is refused while
 * a required cost split or the lots do not pass. CriaEditorItemEstoque builds the window for the
 * header, whose queries it shares and which must outlive it.
 */
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <QBoxLayout>
#include <QSignalBlocker>
#include <cmath>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_RotinasInterface.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemObjetoCustoDetalhe.h"
#include "invoice_items/rules/ValoresItem.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "ui_U_NotasEntradaDetalheItem.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/EventErrors.h"

// Copies the pointers of the designed controls into the window's own members, so that the handlers
// can use them without going through ui. The controls exist only after setupUi, and FormCreate
// uses the copies, so a new control has to be copied between those two calls. Until it is, its
// member does not point at the control.
TF_NotasEntradaDetalheItem::TF_NotasEntradaDetalheItem(ContextoItemEstoque contexto,
                                                       QWidget* parent)
    : TF_DetailGrid2(parent),
      ctx_(std::move(contexto)),
      ui(std::make_unique<Ui::TF_NotasEntradaDetalheItem>()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheItem"));
  setWindowTitle(QStringLiteral("Detalhes Item Entrada - Suprimentos"));
  resize(1000, 640);
  ui->setupUi(clientArea());
  DBEdit1 = ui->DBEdit1;
  b_fornecedor = ui->b_fornecedor;
  DBText_NOME_MATERIAL = ui->DBText_NOME_MATERIAL;
  pnlMaterial = ui->pnlMaterial;
  Edit1 = ui->Edit1;
  pnlCodigoFabricante = ui->pnlCodigoFabricante;
  edtNotaRemessa = ui->edtNotaRemessa;
  btnNotaRemessa = ui->btnNotaRemessa;
  pnlNotaSaida = ui->pnlNotaSaida;
  CheckBox1 = ui->CheckBox1;
  GroupBox3 = ui->GroupBox3;
  DBEdit11 = ui->DBEdit11;
  b_almoxarifado = ui->b_almoxarifado;
  DBText_NOME_ALMOXARIFADO = ui->DBText_NOME_ALMOXARIFADO;
  Panel1 = ui->Panel1;
  lblDescontoCusto = ui->lblDescontoCusto;
  DBEdit6 = ui->DBEdit6;
  lblPercDescontoCusto = ui->lblPercDescontoCusto;
  DBEdit7 = ui->DBEdit7;
  lblAcrescimoCusto = ui->lblAcrescimoCusto;
  DBEdit8 = ui->DBEdit8;
  lblPercAcrescimoCusto = ui->lblPercAcrescimoCusto;
  DBEdit9 = ui->DBEdit9;
  lblCustoMedioUnitario = ui->lblCustoMedioUnitario;
  DBEdit10 = ui->DBEdit10;
  cbIcms = ui->cbIcms;
  cbIpi = ui->cbIpi;
  cbPis = ui->cbPis;
  cbCofins = ui->cbCofins;
  CBICMSST = ui->CBICMSST;
  cbDifal = ui->cbDifal;
  GroupBox1 = ui->GroupBox1;
  Edt_AliquotaEstadoOrigem = ui->Edt_AliquotaEstadoOrigem;
  DBEdit37 = ui->DBEdit37;
  DBEdit45 = ui->DBEdit45;
  DBEditbasedif = ui->DBEditbasedif;
  chkliberadifaliq = ui->chkliberadifaliq;
  Edt_ValorDiferencialAliquota = ui->Edt_ValorDiferencialAliquota;
  gbDiferencialAliquota = ui->gbDiferencialAliquota;
  DBEdit23 = ui->DBEdit23;
  b_STributaria = ui->b_STributaria;
  DBText_DESCRICAO_SITUACAO_TRIBUTARIA = ui->DBText_DESCRICAO_SITUACAO_TRIBUTARIA;
  DBEdit18 = ui->DBEdit18;
  DBEdit20 = ui->DBEdit20;
  edtIcmsDiferido = ui->edtIcmsDiferido;
  DBEdit4 = ui->DBEdit4;
  chkLiberadaBaseICMS = ui->chkLiberadaBaseICMS;
  DBEdit5 = ui->DBEdit5;
  chkLiberadoICMS = ui->chkLiberadoICMS;
  Edt_ValorIcmsDestacadoNfe = ui->Edt_ValorIcmsDestacadoNfe;
  DBEdit25 = ui->DBEdit25;
  DBEdit26 = ui->DBEdit26;
  chkLiberadaValorDesoneracao = ui->chkLiberadaValorDesoneracao;
  TabSheet3 = ui->TabSheet3;
  DbEdtBaseAproveitamentoICMSST = ui->DbEdtBaseAproveitamentoICMSST;
  DbEdtAliquotaAproveitamentoICMSST = ui->DbEdtAliquotaAproveitamentoICMSST;
  DbEdtReducaoAproveitamentoICMSST = ui->DbEdtReducaoAproveitamentoICMSST;
  DbEdtValorAproveitamentoICMSST = ui->DbEdtValorAproveitamentoICMSST;
  DbEdtAnulacaoProporcional = ui->DbEdtAnulacaoProporcional;
  GBAproveitamentoCreditoICMSST = ui->GBAproveitamentoCreditoICMSST;
  DBLCBFormatoICMSST = ui->DBLCBFormatoICMSST;
  DbEdtBaseSAproveitamentoICMSST = ui->DbEdtBaseSAproveitamentoICMSST;
  DbEdtAliquotaSAproveitamentoICMSST = ui->DbEdtAliquotaSAproveitamentoICMSST;
  DbEdtReducaoSAproveitamentoICMSST = ui->DbEdtReducaoSAproveitamentoICMSST;
  DbEdtValorSAproveitamentoICMSST = ui->DbEdtValorSAproveitamentoICMSST;
  GBSemAproveitamentoCreditoICMSST = ui->GBSemAproveitamentoCreditoICMSST;
  lkpcb_Dief = ui->lkpcb_Dief;
  TabSheet4 = ui->TabSheet4;
  DBEdit38 = ui->DBEdit38;
  SpeedButton11 = ui->SpeedButton11;
  DBText_DESCRICAO_SITUACAO_IPI = ui->DBText_DESCRICAO_SITUACAO_IPI;
  DBEdit21 = ui->DBEdit21;
  DBEdit47 = ui->DBEdit47;
  DBEdit48 = ui->DBEdit48;
  chkLiberadoIPI = ui->chkLiberadoIPI;
  TabSheet5 = ui->TabSheet5;
  DBEdit51 = ui->DBEdit51;
  b_sit_pis_cofins = ui->b_sit_pis_cofins;
  DBText16 = ui->DBText16;
  DBEdit49 = ui->DBEdit49;
  b_base_credito = ui->b_base_credito;
  DBText14 = ui->DBText14;
  DBEdit50 = ui->DBEdit50;
  b_tipo_credito = ui->b_tipo_credito;
  DBText15 = ui->DBText15;
  DBEdit52 = ui->DBEdit52;
  DBEdit53 = ui->DBEdit53;
  DBEdit56 = ui->DBEdit56;
  chkLiberadoPIS = ui->chkLiberadoPIS;
  Edt_BaseCalculoCofins = ui->Edt_BaseCalculoCofins;
  DBEdit54 = ui->DBEdit54;
  DBEdit57 = ui->DBEdit57;
  chkLiberadoCOFINS = ui->chkLiberadoCOFINS;
  DBEdit55 = ui->DBEdit55;
  TabSheet6 = ui->TabSheet6;
  DBEdit58 = ui->DBEdit58;
  DBEdit59 = ui->DBEdit59;
  DBEdit60 = ui->DBEdit60;
  chkLiberadoISS = ui->chkLiberadoISS;
  TabSheet7 = ui->TabSheet7;
  DBEditRubro = ui->DBEditRubro;
  B_Rubro = ui->B_Rubro;
  DBTextRubro = ui->DBTextRubro;
  DBEditAliquotaIVA = ui->DBEditAliquotaIVA;
  DBEditBaseIVA = ui->DBEditBaseIVA;
  DBEditImpostoIVA = ui->DBEditImpostoIVA;
  DBEditInciso = ui->DBEditInciso;
  DBEditCasilla = ui->DBEditCasilla;
  TabIVA = ui->TabIVA;
  edtDifalBaseIcmsDestino = ui->edtDifalBaseIcmsDestino;
  edtDifalAliquotaIcmsDestino = ui->edtDifalAliquotaIcmsDestino;
  edtDifalAliquotaReducaoDestino = ui->edtDifalAliquotaReducaoDestino;
  edtDifalPercentualPartilha = ui->edtDifalPercentualPartilha;
  edtDifalAliquotaInterestadual = ui->edtDifalAliquotaInterestadual;
  edtDifalPercentualPobreza = ui->edtDifalPercentualPobreza;
  edtDifalValorIcmsInicio = ui->edtDifalValorIcmsInicio;
  edtDifalValorIcmsDestino = ui->edtDifalValorIcmsDestino;
  edtDifaValorCombatePobreza = ui->edtDifaValorCombatePobreza;
  btnCalculoDifal = ui->btnCalculoDifal;
  tbDifal = ui->tbDifal;
  DBEdit22 = ui->DBEdit22;
  b_cfop = ui->b_cfop;
  DBText_DESCRICAO_NATUREZA_OPERACAO = ui->DBText_DESCRICAO_NATUREZA_OPERACAO;
  DBEdit24 = ui->DBEdit24;
  PageControl2 = ui->PageControl2;
  GroupBox2 = ui->GroupBox2;
  lblQuantidadeCaixa = ui->lblQuantidadeCaixa;
  DBEdit19 = ui->DBEdit19;
  DBEdit13 = ui->DBEdit13;
  DBLookupComboBox1 = ui->DBLookupComboBox1;
  DBEdit2 = ui->DBEdit2;
  DBLookupComboBox2 = ui->DBLookupComboBox2;
  DBEdit3 = ui->DBEdit3;
  DBEdit12 = ui->DBEdit12;
  DBEdit17 = ui->DBEdit17;
  DBEdit14 = ui->DBEdit14;
  DBEdit15 = ui->DBEdit15;
  DBEdit16 = ui->DBEdit16;
  Panel5 = ui->Panel5;
  TabSheet1 = ui->TabSheet1;
  b_modify_obj_custo_empenho = ui->b_modify_obj_custo_empenho;
  DBGrid1 = ui->DBGrid1;
  DBText_VALOR_DISTRIBUIDO = ui->DBText_VALOR_DISTRIBUIDO;
  DBText_A_DISTRIBUIR = ui->DBText_A_DISTRIBUIR;
  TabSheet2 = ui->TabSheet2;
  b_ModificaLote = ui->b_ModificaLote;
  DBGrid2 = ui->DBGrid2;
  DBTextTotalLote = ui->DBTextTotalLote;
  TabLoteValidade = ui->TabLoteValidade;
  PageControl1 = ui->PageControl1;

  // Has to stay last: ligaCampos and ligaEventos work on the controls copied above.
  FormCreate();
}

TF_NotasEntradaDetalheItem::~TF_NotasEntradaDetalheItem() {
  // The split's line editor and query go before the update object they use.
  delete linhaRateio;
  delete Q_Objeto_Custo_Empenho;
  delete UPD_Objeto_Custo_Empenho;
  // The lots follow the same order as the split: the query goes first, then its update object. The
  // deletes need no test, because deleting a null pointer does nothing.
  delete Q_LoteValidade;
  delete Upd_LoteValidade;
}

// db, item and nota dereference the context's pointers without a test, so the context must carry a
// session and an item query. The invoice may be missing, which is why valorNota, textoNota and
// numeroNota test the pointer before they call nota.
data::Session& TF_NotasEntradaDetalheItem::db() const { return *ctx_.db; }
data::Query& TF_NotasEntradaDetalheItem::item() const { return *ctx_.Q_Item_Entrada; }
data::Query& TF_NotasEntradaDetalheItem::nota() const { return *ctx_.Q_Nota_Entrada; }

// Both Edit and Insert count as editing. A row that is merely being browsed does not, and
// escreveItem then drops what the handlers try to write.
bool TF_NotasEntradaDetalheItem::editando() const {
  const auto st = item().state();
  return st == data::DataSetState::Edit || st == data::DataSetState::Insert;
}

void TF_NotasEntradaDetalheItem::FormCreate() {
  // The design hides "Novo" on this window.
  setToolButtonVisible(B_Novo, false);
  Novo1->setVisible(false);
  // The queries and their data sources come before ligaCampos, which hands several of them to the
  // controls as lists or as the source of the lot total.
  criaConsultas();
  criaRateio();
  criaLotes();
  ligaCampos();
  ligaEventos();
}

// Creates the lookup queries without opening any. The unit lists are opened by reabreUnidades, the
// ST formats by FormShow and the lot total by totalLoteItem, each after its parameters are known.
// Queries and data sources are children of the window, so Qt destroys them with it.
void TF_NotasEntradaDetalheItem::criaConsultas() {
  auto consulta = [this](const char* nome) {
    auto* q = new data::Query(db(), this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  auto fonte = [this](data::Query* q, const char* nome) {
    auto* d = new widgets::DataSource(q, this);
    d->setObjectName(QString::fromLatin1(nome));
    return d;
  };
  Q_Unidade = consulta("Q_Unidade");
  // Both unit lists hold the material's own unit as well: an item bought or kept in it
  // shows its unit, not an empty box.
  Q_Unidade->setSql(QStringLiteral(
      "SELECT x.codigo_unidade_medida, u.descricao,\n"
      "       x.codigo_unidade_medida || ' - ' || u.descricao AS descritivo\n"
      "  FROM (SELECT c.unidade_medida_conversao AS codigo_unidade_medida\n"
      "          FROM zorva_mat.conversao_unidade c WHERE c.codigo_material = :material\n"
      "        UNION\n"
      "        SELECT m.codigo_unidade_medida FROM zorva_mat.material m\n"
      "         WHERE m.codigo_material = :material) x\n"
      "  JOIN zorva_mat.unidade_medida u ON u.codigo_unidade_medida = x.codigo_unidade_medida\n"
      " ORDER BY x.codigo_unidade_medida"));
  DS_Unidade = fonte(Q_Unidade, "DS_Unidade");
  // Takes the material's equivalent units besides its conversion units and its own. UNION drops
  // repeats, so a unit that is both equivalent and conversion comes out of the inner select once;
  // UNION ALL would list it twice.
  Q_UndEquivalente = consulta("Q_UndEquivalente");
  Q_UndEquivalente->setSql(QStringLiteral(
      "SELECT x.codigo_unidade_medida, u.descricao,\n"
      "       x.codigo_unidade_medida || ' - ' || u.descricao AS descritivo\n"
      "  FROM (SELECT e.codigo_unidade_medida FROM zorva_mat.unidade_equivalente e\n"
      "         WHERE e.codigo_material = :material\n"
      "        UNION\n"
      "        SELECT c.unidade_medida_conversao FROM zorva_mat.conversao_unidade c\n"
      "         WHERE c.codigo_material = :material\n"
      "        UNION\n"
      "        SELECT m.codigo_unidade_medida FROM zorva_mat.material m\n"
      "         WHERE m.codigo_material = :material) x\n"
      "  JOIN zorva_mat.unidade_medida u ON u.codigo_unidade_medida = x.codigo_unidade_medida\n"
      " ORDER BY x.codigo_unidade_medida"));
  DS_UndEquivalente = fonte(Q_UndEquivalente, "DS_UndEquivalente");
  // P_TIPO and P_VALOR pick the codes. With a value above zero both types offer code 1; with zero,
  // 'DE' offers 3, 4 and 5, and 'FE' offers 2, 3, 4 and 5. A null or negative value leaves just
  // the empty entry. When P_OPERACAO is not 'E' the outer filter removes that entry too, so the
  // list is empty. concat skips the null code, so the first entry reads " - NULL"; with || its
  // whole text would be null.
  qryDief = consulta("qryDief");
  // The first, empty entry carries the text "NULL" as its description.
  qryDief->setSql(QStringLiteral(
      "SELECT d.codigo, d.descricao, concat(d.codigo, ' - ', d.descricao) AS descritivo\n"
      "  FROM (SELECT NULL::numeric AS codigo, 'NULL' AS descricao, 0 AS ordem\n"
      "        UNION ALL\n"
      "        SELECT v.codigo, v.descricao, 1\n"
      "          FROM zorva_fis.v_op_st_dief_entrada v\n"
      "         WHERE (:P_TIPO = 'DE' AND :P_VALOR > 0 AND v.codigo = 1)\n"
      "            OR (:P_TIPO = 'DE' AND :P_VALOR = 0 AND v.codigo IN (3, 4, 5))\n"
      "            OR (:P_TIPO = 'FE' AND :P_VALOR > 0 AND v.codigo = 1)\n"
      "            OR (:P_TIPO = 'FE' AND :P_VALOR = 0 AND v.codigo IN (2, 3, 4, 5))) d\n"
      " WHERE :P_OPERACAO = 'E'\n"
      " ORDER BY d.ordem, d.codigo"));
  // The null row, sorted first by ordem 0, lets the user choose "no format" and so clear the field
  // again.
  Q_FormatoICMSSTRetido = consulta("Q_FormatoICMSSTRetido");
  Q_FormatoICMSSTRetido->setSql(QStringLiteral(
      "SELECT f.codigo, f.descricao\n"
      "  FROM (SELECT NULL::numeric AS codigo, NULL::text AS descricao, 0 AS ordem\n"
      "        UNION ALL\n"
      "        SELECT v.codigo, v.descricao, 1 FROM zorva_fis.vw_formato_icms_st_retido v) f\n"
      " ORDER BY f.ordem, f.codigo"));
  DS_FormatoICMSSTRetido = fonte(Q_FormatoICMSSTRetido, "DS_FormatoICMSSTRetido");
  // Gives at most one base and one type of credit per CFOP, the lowest code of each. An aggregate
  // without GROUP BY returns one row even over nothing, so the cross join survives when one side
  // has no entry: bases 3 and 7 with no type give base 3 and a null type. The last WHERE removes
  // the row when both are missing, so an empty result means that the CFOP has neither.
  Q_BaseCreditoCFOP = consulta("Q_BaseCreditoCFOP");
  Q_BaseCreditoCFOP->setSql(QStringLiteral(
      "SELECT b.codigo_base_credito, bc.descricao AS descricao_base_credito,\n"
      "       t.codigo_tipo_credito, tc.descricao AS descricao_tipo_credito\n"
      "  FROM (SELECT min(codigo_base_credito) AS codigo_base_credito\n"
      "          FROM zorva_fis.base_credito_cfop\n"
      "         WHERE codigo_natureza_operacao = :CODIGO_NATUREZA_OPERACAO) b\n"
      " CROSS JOIN (SELECT min(codigo_tipo_credito) AS codigo_tipo_credito\n"
      "               FROM zorva_fis.tipo_credito_cfop\n"
      "              WHERE codigo_natureza_operacao = :CODIGO_NATUREZA_OPERACAO) t\n"
      "  LEFT JOIN zorva_fis.base_credito_pis_cofins bc ON bc.codigo_credito = "
      "b.codigo_base_credito\n"
      "  LEFT JOIN zorva_fis.tipo_credito_pis_cofins tc ON tc.codigo_credito = "
      "t.codigo_tipo_credito\n"
      " WHERE b.codigo_base_credito IS NOT NULL OR t.codigo_tipo_credito IS NOT NULL"));
  // UNION ALL matters here: two lots of the same product with 10 each must count as 20, and UNION
  // would merge them into one row and give 10. COALESCE turns the null sum of an item without lots
  // into 0.
  Q_TotalLote = consulta("Q_TotalLote");
  // The item's lots and the parts of lots transferred to it, in the material's stock
  // unit (a lot's product may be sold in another unit).
  Q_TotalLote->setSql(QStringLiteral(
      "SELECT COALESCE(sum(pkg_conta_corrente_produto.quantidade_convertida(l.sequencial_produto,\n"
      "                                                                    l.quantidade)),\n"
      "                0) AS quantidade\n"
      "  FROM (SELECT lv.sequencial_produto, lv.quantidade\n"
      "          FROM zorva_mat.lote_validade lv\n"
      "         WHERE lv.sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA\n"
      "        UNION ALL\n"
      "        SELECT lv.sequencial_produto, lt.quantidade\n"
      "          FROM zorva_mat.lote_validade_transferencia lt\n"
      "          JOIN zorva_mat.lote_validade lv ON lv.id_lote_validade = lt.id_lote_validade\n"
      "         WHERE lt.sequencial_item_entrada = :SEQUENCIAL_ITEM_ENTRADA) l"));
  DS_TotalLote = fonte(Q_TotalLote, "DS_TotalLote");
  // These three get no SQL here, so a user of one has to set its text before opening it.
  Q_NF_Item = consulta("Q_NF_Item");
  Q_NF_Complementar = consulta("Q_NF_Complementar");
  Q_NF_Origem = consulta("Q_NF_Origem");
}

// Binds the controls to the item's fields by name. Some fields have two controls, one in each
// country's layout or one in each ST group: ICMS is shown by DBEdit18 and DBEditAliquotaIVA,
// VALOR_ICMS_ST by both DbEdtValorAproveitamentoICMSST and DbEdtValorSAproveitamentoICMSST. Such a
// pair works on the same stored value, so what is written through one is what the other shows.
void TF_NotasEntradaDetalheItem::ligaCampos() {
  const struct {
    const char* controle;
    const char* campo;
  } ligacoes[] = {
      {"DBEdit1", "CODIGO_MATERIAL"},
      {"DBText_NOME_MATERIAL", "NOME_MATERIAL"},
      {"edtNotaRemessa", "NOTA_REMESSA"},
      {"DBEdit11", "CODIGO_ALMOXARIFADO"},
      {"DBText_NOME_ALMOXARIFADO", "NOME_ALMOXARIFADO"},
      {"DBEdit6", "PERCENTUAL_DESCONTO"},
      {"DBEdit7", "VALOR_DESCONTO"},
      {"DBEdit8", "PERCENTUAL_ACRESCIMO"},
      {"DBEdit9", "VALOR_ACRESCIMO"},
      {"DBEdit10", "VALOR_UNITARIO"},
      {"Edt_AliquotaEstadoOrigem", "ALIQUOTA_ESTADO_ORIGEM"},
      {"DBEdit37", "ALIQUOTA_ICMS_INTERNO"},
      {"DBEdit45", "DIFERENCIAL_ALIQUOTA"},
      {"DBEditbasedif", "BASE_DIFERENCIAL_ALIQUOTA"},
      {"chkliberadifaliq", "LIBERA_BASE_DIF_ALIQUOTA"},
      {"Edt_ValorDiferencialAliquota", "VALOR_DIFERENCIAL_ALIQUOTA"},
      {"DBEdit23", "CODIGO_SITUACAO_TRIBUTARIA"},
      {"DBText_DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {"DBEdit18", "ICMS"},
      {"DBEdit20", "REDUCAO_ICMS"},
      {"edtIcmsDiferido", "ICMS_DIFERIDO"},
      {"DBEdit4", "BASE_CALCULO_ICMS"},
      {"chkLiberadaBaseICMS", "TRIBUTACAO_ALTERADA_MANUAL"},
      {"DBEdit5", "VALOR_ICMS_NFE"},
      {"chkLiberadoICMS", "LIBERADO_VALOR_ICMS_NFE"},
      {"Edt_ValorIcmsDestacadoNfe", "VALOR_ICMS_DESTACADO_NFE"},
      {"DBEdit25", "ALIQUOTA_DESONERACAO"},
      {"DBEdit26", "VALOR_DESONERACAO"},
      {"chkLiberadaValorDesoneracao", "LIBERA_VALOR_DESONERACAO"},
      {"DbEdtBaseAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST"},
      {"DbEdtAliquotaAproveitamentoICMSST", "ALIQUOTA_ICMS_ST"},
      {"DbEdtReducaoAproveitamentoICMSST", "ALIQUOTA_REDUCAO_ICMS_ST"},
      {"DbEdtValorAproveitamentoICMSST", "VALOR_ICMS_ST"},
      {"DbEdtAnulacaoProporcional", "ANULACAO_PROPORCIONAL"},
      {"DBLCBFormatoICMSST", "FORMATO_ICMS_ST_RETIDO"},
      {"DbEdtBaseSAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST_RETIDO"},
      {"DbEdtAliquotaSAproveitamentoICMSST", "ALIQUOTA_ICMS_ST_RETIDO"},
      {"DbEdtReducaoSAproveitamentoICMSST", "ALIQUOTA_RED_ICMS_ST_RETIDO"},
      {"DbEdtValorSAproveitamentoICMSST", "VALOR_ICMS_ST"},
      {"lkpcb_Dief", "OPERACAO_ST_DIEF"},
      {"DBEdit38", "SITUACAO_TRIBUTARIA_IPI"},
      {"DBText_DESCRICAO_SITUACAO_IPI", "DESCRICAO_SITUACAO_IPI"},
      {"DBEdit21", "IPI"},
      {"DBEdit47", "BASE_CALCULO_IPI"},
      {"DBEdit48", "VALOR_IPI_NFE"},
      {"chkLiberadoIPI", "LIBERADO_VALOR_IPI_NFE"},
      {"DBEdit51", "SITUACAO_TRIBUTARIA_PIS"},
      {"DBText16", "DESCRICAO_SITUACAO_PIS_COFINS"},
      {"DBEdit49", "CODIGO_BASE_CREDITO"},
      {"DBText14", "DESCRICAO_BASE_CREDITO"},
      {"DBEdit50", "CODIGO_TIPO_CREDITO"},
      {"DBText15", "DESCRICAO_TIPO_CREDITO"},
      {"DBEdit52", "BASE_CALCULO_PIS"},
      {"DBEdit53", "ALIQUOTA_PERCENTUAL_PIS"},
      {"DBEdit56", "VALOR_PIS_NFE"},
      {"chkLiberadoPIS", "LIBERADO_VALOR_PIS_NFE"},
      {"Edt_BaseCalculoCofins", "BASE_CALCULO_COFINS"},
      {"DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS"},
      {"DBEdit57", "VALOR_COFINS_NFE"},
      {"chkLiberadoCOFINS", "LIBERADO_VALOR_COFINS_NFE"},
      {"DBEdit55", "CREDITO_PRESUMIDO_PIS_COFINS"},
      {"DBEdit58", "BASE_CALCULO_ISS"},
      {"DBEdit59", "ALIQUOTA_ISS"},
      {"DBEdit60", "VALOR_ISS"},
      {"chkLiberadoISS", "LIBERADO_VALOR_ISS"},
      {"DBEditRubro", "CODIGO_SITUACAO_TRIBUTARIA"},
      {"DBTextRubro", "DESCRICAO_SITUACAO_TRIBUTARIA"},
      {"DBEditAliquotaIVA", "ICMS"},
      {"DBEditBaseIVA", "BASE_CALCULO_ICMS"},
      {"DBEditImpostoIVA", "VALOR_ICMS_NFE"},
      {"DBEditInciso", "IVA_INCISO"},
      {"DBEditCasilla", "IVA_CAIXA"},
      {"edtDifalBaseIcmsDestino", "DIFAL_BASE_ICMS_DESTINO"},
      {"edtDifalAliquotaIcmsDestino", "DIFAL_ALIQUOTA_ICMS_DESTINO"},
      {"edtDifalAliquotaReducaoDestino", "DIFAL_ALIQUOTA_REDUCAO_DESTINO"},
      {"edtDifalPercentualPartilha", "DIFAL_PERCENTUAL_PARTILHA"},
      {"edtDifalAliquotaInterestadual", "DIFAL_ALIQUOTA_INTERESTADUAL"},
      {"edtDifalPercentualPobreza", "DIFAL_PERCENTUAL_POBREZA"},
      {"edtDifalValorIcmsInicio", "DIFAL_VALOR_ICMS_INICIO"},
      {"edtDifalValorIcmsDestino", "DIFAL_VALOR_ICMS_DESTINO"},
      {"edtDifaValorCombatePobreza", "DIFAL_VALOR_COMBATE_POBREZA"},
      {"DBEdit22", "CODIGO_NATUREZA_OPERACAO"},
      {"DBText_DESCRICAO_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO"},
      {"DBEdit24", "NCM_ITEM"},
      {"DBEdit19", "QUANTIDADE_CAIXA"},
      {"DBEdit13", "QUANTIDADE_CONVERSAO"},
      {"DBLookupComboBox1", "CODIGO_UNIDADE_MEDIDA"},
      {"DBEdit2", "QUANTIDADE_UND"},
      {"DBLookupComboBox2", "UNIDADE_ENTRADA"},
      {"DBEdit3", "VALOR_UNITARIO_ITEM"},
      {"DBEdit12", "PERCENTUAL_DESCONTO_ITEM"},
      {"DBEdit17", "VALOR_DESCONTO_ITEM"},
      {"DBEdit14", "VALOR_MERCADORIA"},
      {"DBEdit15", "VALOR_IPI"},
      {"DBEdit16", "VALOR_FRETE"},
  };
  // A name that matches no control, or a control that is not data-aware, is skipped without an
  // error. After renaming a control in the design, change its name in the table too, or it stays
  // unbound and shows nothing of the item.
  for (const auto& l : ligacoes) {
    auto* w = clientArea()->findChild<QWidget*>(QString::fromLatin1(l.controle));
    if (auto* c = w ? widgets::DbControl::of(w) : nullptr)
      c->bind(ctx_.DS_Item_Entrada, QString::fromLatin1(l.campo));
  }
  // Bound apart from the table because its source is the lot total query, not the item.
  DBTextTotalLote->bind(DS_TotalLote, QStringLiteral("QUANTIDADE"));
  // In these lists the first name is the column stored in the item and the second the text shown,
  // so the user sees code and description while the field holds the code.
  DBLookupComboBox1->setList(DS_Unidade, QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                             QStringLiteral("DESCRITIVO"));
  DBLookupComboBox2->setList(DS_UndEquivalente, QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                             QStringLiteral("DESCRITIVO"));
  lkpcb_Dief->setList(dsDief, QStringLiteral("CODIGO"), QStringLiteral("DESCRITIVO"));
  DBLCBFormatoICMSST->setList(DS_FormatoICMSSTRetido, QStringLiteral("CODIGO"),
                              QStringLiteral("DESCRICAO"));
}

// Connects the controls to the handlers by three routes: onExit for data-aware fields that are
// left, aoEntrar_ with the event filter for fields that are entered, and Qt signals for buttons,
// boxes and tabs. What a route reacts to differs, above all whether a change made by code counts,
// so keep a control on its route unless its handler can stand the other one.
void TF_NotasEntradaDetalheItem::ligaEventos() {
  // onExit holds one function, so a second sai on the same control replaces the first instead of
  // adding to it.
  auto sai = [](widgets::DbControl* c, std::function<void()> f) { c->onExit = std::move(f); };
  // Entry has no slot on the control: the handler is stored under the widget in aoEntrar_ and the
  // window filters the widget's events. Both steps are needed, since eventFilter finds the handler
  // by the watched object.
  auto entra = [this](QWidget* w, std::function<void()> f) {
    aoEntrar_.insert(w, std::move(f));
    w->installEventFilter(this);
  };
  // F3 clicks the field's search button while the button is enabled.
  auto busca = [](widgets::DbControl* c, QAbstractButton* b) {
    c->onLookup = [b] {
      if (b->isEnabled()) b->click();
    };
  };
  using J = TF_NotasEntradaDetalheItem;
  // Turns a pointer to a handler into a callable bound to this window. The pointer is captured by
  // value because the callable is kept long after ligaEventos has returned.
  auto membro = [this](void (J::*m)()) { return [this, m] { (this->*m)(); }; };
  // A click is an event's edge: what its handler throws goes to the handlers' guard.
  auto clique = [this](QAbstractButton* b, void (J::*m)()) {
    connect(b, &QAbstractButton::clicked, this,
            [this, m] { widgets::guarded(this, [this, m] { (this->*m)(); }); });
  };
  // Uses toggled, not clicked, so a change made by code runs the handler as well; defineCaixa
  // relies on that. Setting a box to the state it already has emits nothing.
  auto mudanca = [this](QCheckBox* b, void (J::*m)()) {
    connect(b, &QCheckBox::toggled, this, [this, m] { (this->*m)(); });
  };

  // Identification and quantities.
  sai(DBEdit1, membro(&J::DBEdit1Exit));
  sai(DBEdit11, membro(&J::DBEdit11Exit));
  sai(edtNotaRemessa, membro(&J::edtNotaRemessaExit));
  // Leaving the purchase quantity runs DBEdit2Enter, in spite of the name: the quantity just typed
  // is converted to the stock unit before the user reaches the stock quantity in DBEdit2.
  sai(DBEdit13, membro(&J::DBEdit2Enter));
  sai(DBEdit2, membro(&J::DBEdit2Exit));
  // Edit1 is a plain line edit without onExit, so eventFilter detects that it was left and calls
  // Edit1Exit.
  Edit1->installEventFilter(this);
  busca(DBEdit11, b_almoxarifado);
  busca(DBEdit1, b_fornecedor);
  busca(edtNotaRemessa, btnNotaRemessa);
  clique(b_almoxarifado, &J::b_almoxarifadoClick);
  clique(b_fornecedor, &J::b_fornecedorClick);
  clique(btnNotaRemessa, &J::btnNotaRemessaClick);
  mudanca(CheckBox1, &J::CheckBox1Click);

  // Fiscal codes.
  for (widgets::DbEdit* e : {DBEdit22, DBEdit24}) {
    // The CFOP and the NCM fields share their entry, their exit and the search button. A change to
    // DBEdit22Enter or DBEdit22Exit therefore also acts when the user passes through the NCM.
    entra(e, membro(&J::DBEdit22Enter));
    sai(e, membro(&J::DBEdit22Exit));
    busca(e, b_cfop);
  }
  clique(b_cfop, &J::b_cfopClick);
  entra(DBEdit23, membro(&J::DBEdit23Enter));
  sai(DBEdit23, membro(&J::DBEdit23Exit));
  busca(DBEdit23, b_STributaria);
  clique(b_STributaria, &J::b_STributariaClick);

  // Values whose exit recomputes.
  sai(DBEdit3, membro(&J::DBEdit3Exit));
  sai(DBEdit17, membro(&J::DBEdit17Exit));
  sai(DBEdit15, membro(&J::DBEdit15Exit));
  sai(DBEdit16, membro(&J::DBEdit16Exit));
  sai(DBEdit6, membro(&J::DBEdit6Exit));
  sai(DBEdit7, membro(&J::DBEdit7Exit));
  sai(DBEdit8, membro(&J::DBEdit8Exit));
  sai(DBEdit9, membro(&J::DBEdit9Exit));
  sai(DBEdit5, membro(&J::DBEdit5Exit));
  // textChanged also fires when the text is replaced by code, for instance when the control shows
  // a newly computed VALOR_ICMS_NFE. DBEdit5Change must therefore not assume that the user is
  // typing.
  connect(DBEdit5, &QLineEdit::textChanged, this, [this] { DBEdit5Change(); });
  sai(DBEditImpostoIVA, membro(&J::DBEditImpostoIVAExit));
  sai(DBEdit45, membro(&J::DBEdit45Exit));
  sai(edtIcmsDiferido, membro(&J::edtIcmsDiferidoExit));
  sai(edtDifaValorCombatePobreza, membro(&J::edtDifaValorCombatePobrezaExit));
  sai(DBEditbasedif, membro(&J::DBEditbasedifExit));

  // The remember-and-recompute family.
  const struct {
    widgets::DbEdit* campo;
    void (J::*aoEntrar)();
    void (J::*aoSair)();
  } familia[] = {
      {DBEdit14, &J::DBEdit14Enter, &J::DBEdit14Exit},
      {DBEdit12, &J::DBEdit12Enter, &J::DBEdit12Exit},
      {DBEdit19, &J::DBEdit19Enter, &J::DBEdit19Exit},
      {DBEdit4, &J::DBEdit4Enter, &J::DBEdit4Exit},
      {DBEditBaseIVA, &J::DBEditBaseIVAEnter, &J::DBEditBaseIVAExit},
      {DBEdit18, &J::DBEdit18Enter, &J::DBEdit18Exit},
      {DBEditAliquotaIVA, &J::DBEditAliquotaIVAEnter, &J::DBEditAliquotaIVAExit},
      {DBEdit20, &J::DBEdit20Enter, &J::DBEdit20Exit},
      {DBEdit25, &J::DBEdit25Enter, &J::DBEdit25Exit},
      {Edt_ValorIcmsDestacadoNfe, &J::Edt_ValorIcmsDestacadoNfeEnter,
       &J::Edt_ValorIcmsDestacadoNfeExit},
      {DBEdit21, &J::DBEdit21Enter, &J::DBEdit21Exit},
      {DBEdit47, &J::DBEdit47Enter, &J::DBEdit47Exit},
      {DBEdit52, &J::DBEdit52Enter, &J::DBEdit52Exit},
      {Edt_BaseCalculoCofins, &J::Edt_BaseCalculoCofinsEnter, &J::Edt_BaseCalculoCofinsExit},
      {DBEdit53, &J::DBEdit53Enter, &J::DBEdit53Exit},
      {DBEdit54, &J::DBEdit54Enter, &J::DBEdit54Exit},
      {DBEdit58, &J::DBEdit58Enter, &J::DBEdit58Exit},
      {DBEdit59, &J::DBEdit59Enter, &J::DBEdit59Exit},
      {Edt_AliquotaEstadoOrigem, &J::Edt_AliquotaEstadoOrigemEnter,
       &J::Edt_AliquotaEstadoOrigemExit},
      {DBEdit37, &J::DBEdit37Enter, &J::DBEdit37Exit},
  };
  // Entry and exit are hooked as a pair because the exit belongs with what its entry recorded. A
  // field added to the family needs both handlers, and its Old and New values started in
  // lembraValores.
  for (const auto& f : familia) {
    entra(f.campo, membro(f.aoEntrar));
    sai(f.campo, membro(f.aoSair));
  }
  // These three situations get just their entry hook here; their exits are hooked further down
  // with their search buttons.
  entra(DBEditRubro, membro(&J::DBEditRubroEnter));
  entra(DBEdit38, membro(&J::DBEdit38Enter));
  entra(DBEdit51, membro(&J::DBEdit51Enter));

  // Credit boxes of the landed cost: every change of state.
  mudanca(cbIcms, &J::cbIcmsClick);
  mudanca(cbIpi, &J::cbIpiClick);
  mudanca(cbPis, &J::cbPisClick);
  mudanca(cbCofins, &J::cbCofinsClick);
  mudanca(CBICMSST, &J::CBICMSSTClick);
  mudanca(cbDifal, &J::cbDifalClick);

  // Situations, retained ST, IVA heading.
  sai(DBEdit38, membro(&J::DBEdit38Exit));
  busca(DBEdit38, SpeedButton11);
  clique(SpeedButton11, &J::SpeedButton11Click);
  sai(DBEditRubro, membro(&J::DBEditRubroExit));
  busca(DBEditRubro, B_Rubro);
  clique(B_Rubro, &J::B_RubroClick);
  sai(DBLCBFormatoICMSST, membro(&J::DBLCBFormatoICMSSTExit));
  // activated is emitted for a choice made by the user and not when code changes the current
  // entry, so showing another item does not run this handler.
  connect(DBLCBFormatoICMSST, &QComboBox::activated, this,
          [this] { widgets::guarded(this, [this] { DBLCBFormatoICMSSTCloseUp(); }); });

  // PIS and COFINS.
  sai(DBEdit51, membro(&J::DBEdit51Exit));
  sai(DBEdit49, membro(&J::DBEdit49Exit));
  sai(DBEdit50, membro(&J::DBEdit50Exit));
  busca(DBEdit51, b_sit_pis_cofins);
  busca(DBEdit49, b_base_credito);
  busca(DBEdit50, b_tipo_credito);
  clique(b_sit_pis_cofins, &J::b_sit_pis_cofinsClick);
  clique(b_base_credito, &J::b_base_creditoClick);
  clique(b_tipo_credito, &J::b_tipo_creditoClick);

  // DIFAL.
  connect(chkliberadifaliq, &QAbstractButton::clicked, this,
          [this] { widgets::guarded(this, [this] { chkliberadifaliqClick(); }); });
  // Runs whenever the DIFAL page becomes the current one, whether by a click on the tab or by a
  // setCurrentWidget in code.
  connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
    if (PageControl2->currentWidget() == tbDifal) tbDifalShow();
  });
  clique(btnCalculoDifal, &J::btnCalculoDifalClick);

  // Manual release boxes: a click of the user.
  for (widgets::DbCheckBox* b : {chkLiberadaBaseICMS, chkLiberadoICMS, chkLiberadaValorDesoneracao,
                                 chkLiberadoIPI, chkLiberadoPIS, chkLiberadoCOFINS, chkLiberadoISS})
    connect(b, &QAbstractButton::clicked, this,
            [this, b] { widgets::guarded(this, [this, b] { chkLiberadoICMSClick(b, true); }); });
  // Both controls edit VALOR_ICMS_ST, so they share one handler, and the control that was left is
  // passed along to tell them apart.
  for (widgets::DbEdit* e : {DbEdtValorAproveitamentoICMSST, DbEdtValorSAproveitamentoICMSST})
    sai(e, [this, e] { DbEdtValorAproveitamentoICMSSTExit(e); });
}

// The filter sees an event before the control does, so an entry handler finishes before the field
// itself reacts to the focus. The event is then passed on to the base class and is not swallowed
// here.
bool TF_NotasEntradaDetalheItem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto it = aoEntrar_.constFind(watched); it != aoEntrar_.constEnd()) it.value()();
  } else if (event->type() == QEvent::FocusOut && watched == Edit1) {
    // The plain supplier's-code field leaves as the data-aware ones do: when the
    // focus moves to another control, not when the window loses activation.
    const auto razao = static_cast<QFocusEvent*>(event)->reason();
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) Edit1Exit();
  }
  return TF_DetailGrid2::eventFilter(watched, event);
}

// ---- reading and writing the rows ------------------------------------------------------

QVariant TF_NotasEntradaDetalheItem::valorItem(const QString& campo) const {
  // The three item readers accept a closed query or an unknown field and answer with a null value,
  // an empty text or 0. A misspelt field name therefore raises nothing and looks like an empty
  // field. Where empty and 0 must differ, test textoItem first, as FormShow does for the tax
  // situation.
  const data::Field* f = item().active() ? item().findField(campo) : nullptr;
  return f ? f->value() : QVariant();
}

QString TF_NotasEntradaDetalheItem::textoItem(const QString& campo) const {
  const data::Field* f = item().active() ? item().findField(campo) : nullptr;
  return f ? f->asString() : QString();
}

double TF_NotasEntradaDetalheItem::numeroItem(const QString& campo) const {
  const data::Field* f = item().active() ? item().findField(campo) : nullptr;
  return f ? f->asFloat() : 0.0;
}

QVariant TF_NotasEntradaDetalheItem::valorNota(const QString& campo) const {
  // Same rule as for the item, with one more case: an item without an invoice query also reads as
  // null, empty or 0. The pointer has to be tested before nota is called.
  const data::Field* f = ctx_.Q_Nota_Entrada && nota().active() ? nota().findField(campo) : nullptr;
  return f ? f->value() : QVariant();
}

QString TF_NotasEntradaDetalheItem::textoNota(const QString& campo) const {
  const data::Field* f = ctx_.Q_Nota_Entrada && nota().active() ? nota().findField(campo) : nullptr;
  return f ? f->asString() : QString();
}

double TF_NotasEntradaDetalheItem::numeroNota(const QString& campo) const {
  const data::Field* f = ctx_.Q_Nota_Entrada && nota().active() ? nota().findField(campo) : nullptr;
  return f ? f->asFloat() : 0.0;
}

void TF_NotasEntradaDetalheItem::escreveItem(const QString& campo, const QVariant& valor) {
  // Only a row being edited takes the window's derivations (a view-only opening shows
  // the row as stored); writing the value it already holds changes nothing.
  if (!editando()) return;
  // Outside editing the method has already returned without a sign to the caller, so code that
  // writes a field and reads it back can get the old value. Do not take the write as done unless
  // editando is true.
  data::Field& f = item().fieldByName(campo);
  if (widgets::sameValue(f.value(), valor)) return;
  f.setValue(valor);
}

// setChecked emits no clicked signal, and the release boxes are wired to clicked, so the handler
// is called by hand. It is called even when the box was already clear, which brings the fields
// into line again; false tells it that this was not a click of the user.
void TF_NotasEntradaDetalheItem::RetiraLiberacao(widgets::DbCheckBox* caixa) {
  if (caixa->isChecked()) caixa->setChecked(false);
  chkLiberadoICMSClick(caixa, false);
}

// Works for the boxes wired to toggled. If the box already has the wanted state no signal is
// emitted and the handler does not run; a caller that needs it in that case must call it, as
// FormShow does with CheckBox1Click.
void TF_NotasEntradaDetalheItem::defineCaixa(QCheckBox* caixa, bool marcada) {
  caixa->setChecked(marcada);  // a change of state runs the box's click handler
}

// Runs a select on a query of its own and returns the first row as values in the order of the
// select list, so callers pick them by position. No row gives nullopt, while a row with null
// columns gives a list of null values; callers that treat the two alike must do so themselves. A
// database error is not caught here and goes to the caller.
std::optional<QVariantList> TF_NotasEntradaDetalheItem::primeiraLinha(
    const QString& sql, const QList<std::pair<QString, QVariant>>& parametros) {
  data::Query q(db());
  q.setSql(sql);
  for (const auto& p : parametros) q.paramByName(p.first).setValue(p.second);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  QVariantList linha;
  for (int i = 0; i < q.fieldCount(); ++i) linha << q.field(i).value();
  return linha;
}

// ---- the window ---------------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::lembraValores() {
  // Every remembered value starts from the item being shown: nothing of the item
  // shown before is carried over.
  auto par = [this](double& antigo, double& novo, const char* campo) {
    // Old and New start equal, which stands for "nothing changed yet".
    antigo = novo = numeroItem(QString::fromLatin1(campo));
  };
  par(valor_total_Old, valor_total_New, "VALOR_MERCADORIA");
  par(desconto_Old, desconto_New, "PERCENTUAL_DESCONTO_ITEM");
  par(qtde_caixas_Old, qtde_caixas_New, "QUANTIDADE_CAIXA");
  par(base_Old, base_New, "BASE_CALCULO_ICMS");
  par(aliq_Old, aliq_New, "ICMS");
  par(aliq_red_Old, aliq_red_New, "REDUCAO_ICMS");
  par(aliq_Desoneracao_Old, aliq_Desoneracao_New, "ALIQUOTA_DESONERACAO");
  par(aliq_estado_origem_old, aliq_estado_origem_new, "ALIQUOTA_ESTADO_ORIGEM");
  par(aliq_icms_interno_old, aliq_icms_interno_new, "ALIQUOTA_ICMS_INTERNO");
  par(base_pis_cofins_old, base_pis_cofins_new, "BASE_CALCULO_PIS");
  par(aliq_pis_old, aliq_pis_new, "ALIQUOTA_PERCENTUAL_PIS");
  par(aliq_cofins_old, aliq_cofins_new, "ALIQUOTA_PERCENTUAL_COFINS");
  par(base_iss_old, base_iss_new, "BASE_CALCULO_ISS");
  par(aliq_iss_old, aliq_iss_new, "ALIQUOTA_ISS");
  par(aliq_IPI_Old, aliq_IPI_New, "IPI");
  par(base_ipi_old, base_ipi_New, "BASE_CALCULO_IPI");
  par(Base_Calculo_Cofins_old, Base_Calculo_Cofins_new, "BASE_CALCULO_COFINS");
  par(Valor_Icms_Destacado_Nfe_Old, Valor_Icms_Destacado_Nfe_New, "VALOR_ICMS_DESTACADO_NFE");
  sit_trib_Old = sit_trib_New = textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
  sitTribIPIOld = sitTribIPINew = textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"));
  sit_trib_pis_cofins_old = sit_trib_pis_cofins_new =
      textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"));
  Cfop_Old = numeroItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
  // The stock quantity derived so far is the item's own.
  Qtde_Conv = numeroItem(QStringLiteral("QUANTIDADE_UND"));
  // V_Codigo_TipoTributacao, cleared here, is a different member from V_CodigoTipoTributacao,
  // which FormShow sets and which decides whether the highlighted ICMS can be edited. The names
  // differ by one underscore.
  V_Codigo_TipoTributacao = V_Diferimento = V_CodigoTipoReducao = 0;
  V_CodigoSituacaoTributaria.clear();
  V_Valor_ICMS = V_Valor_Desonerado = 0;
}

// Collects from the item, the invoice, the configuration and the category what DecideLayoutItem
// needs, so that the decision itself needs no access to the window. It reads
// V_CodigoTipoTributacao, so FormShow must set that first, and it also sets plano_contas_unificado
// as a side effect.
item_estoque::EntradaLayoutItem TF_NotasEntradaDetalheItem::entradaLayout() {
  item_estoque::EntradaLayoutItem e;
  e.inserindo = item().state() == data::DataSetState::Insert;
  const QVariantList cfg = ValoresConfiguracao(
      db(), {QStringLiteral("compra_grade"), QStringLiteral("plano_contas_unificado")});
  // The values are taken in the order the names were asked for. A value missing from the list
  // reads as null and so as 0, which leaves the grid purchase off.
  e.compraGrade = cfg.value(0).toDouble() == 1;
  plano_contas_unificado = cfg.value(1).toInt();
  e.utilizaLoteValidade = textoItem(QStringLiteral("UTILIZA_LOTE_VALIDADE"));
  e.transferencia = numeroNota(QStringLiteral("TRANSFERENCIA"));
  e.situacaoNota = textoNota(QStringLiteral("SITUACAO"));
  e.origemNota = textoNota(QStringLiteral("ORIGEM"));
  // Without a matching category both fields keep the initial values of the structure.
  if (const auto c = primeiraLinha(
          QStringLiteral("SELECT utiliza_quantidade_caixa, objeto_custo_item_nota_entrada\n"
                         "  FROM zorva_mat.categoria_nota_entrada\n"
                         " WHERE sequencial_categoria_entrada = :sequencial_categoria_entrada"),
          {{QStringLiteral("sequencial_categoria_entrada"),
            valorNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))}})) {
    e.utilizaQuantidadeCaixa = c->value(0).toDouble();
    e.objetoCustoItem = c->value(1).toDouble();
  }
  e.aplicacaoDireta = numeroItem(QStringLiteral("APLICACAO_DIRETA")) == 1;
  // The context's functions are optional; one that was not supplied counts as 0 instead of being
  // called.
  e.codigoPais = ctx_.CODIGO_PAIS_EMPRESA ? ctx_.CODIGO_PAIS_EMPRESA() : 0;
  e.cfop = textoItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"));
  e.realizaApontamentoRemessa =
      ctx_.vRealizaApontamentoRetornoNotaRemessa ? ctx_.vRealizaApontamentoRetornoNotaRemessa() : 0;
  e.tipoTributacao = V_CodigoTipoTributacao;
  e.valorDesoneracaoLiberado = chkLiberadaValorDesoneracao->isChecked();
  return e;
}

// Hides and disables a page without removing it, so the other pages keep their index. A page that
// does not belong to the given tab widget has index -1 and is left alone.
void TF_NotasEntradaDetalheItem::mostraPagina(QTabWidget* abas, QWidget* pagina, bool visivel) {
  const int i = abas->indexOf(pagina);
  if (i < 0) return;
  abas->setTabVisible(i, visivel);
  abas->setTabEnabled(i, visivel);
}

// Whether the DIFAL page is shown depends on the item's CFOP alone, so this has to run again after
// the CFOP changes.
void TF_NotasEntradaDetalheItem::mostraDifal() {
  mostraPagina(
      PageControl2, tbDifal,
      item_estoque::AbaDifalVisivel(textoItem(QStringLiteral("CODIGO_NATUREZA_OPERACAO"))));
}

// Type 1 locks the field because IcmsParaIcmsDestacado fills it from the ICMS value. Any other
// type, including the -1 that FormShow sets for an item without a situation, leaves it open. The
// read-only flag and the field's appearance are set together so that they agree.
void TF_NotasEntradaDetalheItem::habilitaIcmsDestacado() {
  const bool editavel = V_CodigoTipoTributacao != 1;
  Edt_ValorIcmsDestacadoNfe->setReadOnly(!editavel);
  widgets::applyFieldState(Edt_ValorIcmsDestacadoNfe, editavel ? widgets::FieldState::Editable
                                                               : widgets::FieldState::Disabled);
}

// For type 1 the highlighted ICMS follows the ICMS value: it is copied over and the situations are
// then evaluated again with the new amount. Outside editing, or with another type, nothing
// happens.
void TF_NotasEntradaDetalheItem::IcmsParaIcmsDestacado() {
  if (!editando() || V_CodigoTipoTributacao != 1) return;
  escreveItem(QStringLiteral("VALOR_ICMS_DESTACADO_NFE"),
              valorItem(QStringLiteral("VALOR_ICMS_NFE")));
  // The flags are positional. Of the eleven, the sixth follows the invoice's
  // LIMINAR_EXCLUIR_ICMS_BASE_PIS, and the eighth and ninth are true while the PIS and COFINS
  // boxes are not ticked, so that a value the user released is not asked for again. The others
  // stay false.
  verifica_situacao(textoItem(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")),
                    textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")),
                    textoItem(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")), false, false, false,
                    false, false, numeroNota(QStringLiteral("LIMINAR_EXCLUIR_ICMS_BASE_PIS")) == 1,
                    false, !chkLiberadoPIS->isChecked(), !chkLiberadoCOFINS->isChecked(), false,
                    false);
}

void TF_NotasEntradaDetalheItem::arrumaPainelMaterial(bool notaRemessa) {
  // Material code, then the remittance note when the category asks for it, then the
  // supplier's code.
  auto* layout = static_cast<QBoxLayout*>(GroupBox3->layout());
  layout->removeWidget(pnlNotaSaida);
  layout->removeWidget(pnlCodigoFabricante);
  // Measured after both panels are taken out, because removing them shifts the positions. With the
  // material at 0 this gives 1, so the remittance goes to 1 and the supplier's code to 2; without
  // a remittance the two swap and the remittance panel is hidden. removeWidget only detaches a
  // panel from the layout and does not delete it.
  const int depoisMaterial = layout->indexOf(pnlMaterial) + 1;
  if (notaRemessa) {
    layout->insertWidget(depoisMaterial, pnlNotaSaida);
    layout->insertWidget(depoisMaterial + 1, pnlCodigoFabricante);
  } else {
    layout->insertWidget(depoisMaterial, pnlCodigoFabricante);
    layout->insertWidget(depoisMaterial + 1, pnlNotaSaida);
  }
  pnlNotaSaida->setVisible(notaRemessa);
}

// Prepares the window for the current item, and most steps lean on earlier ones. The remembered
// values and the tax type come before the layout decision, the unit lists and split are opened
// after the base class's FormShow, the release boxes and situation exits then set up the fields,
// and the country layout and final colours come last. Moving a step up or down can let an earlier
// setting win over a later one.
void TF_NotasEntradaDetalheItem::FormShow() {
  using item_estoque::PrimeiroCampo;
  lembraValores();
  // -1 marks an item without a tax situation, which plain numeroItem would report as 0. It is set
  // before entradaLayout, which passes it on to the layout decision.
  V_CodigoTipoTributacao = sit_trib_Old.trimmed().isEmpty()
                               ? -1
                               : int(numeroItem(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")));
  const item_estoque::LayoutItem l = item_estoque::DecideLayoutItem(entradaLayout());

  // An item locked by its receipt leaves this page disabled. It is opened again for the next one,
  // and the receipt test further down may lock it once more.
  TabSheet1->setEnabled(true);
  PageControl1->setCurrentWidget(TabSheet1);
  configurarDief(textoItem(QStringLiteral("operacao")), textoItem(QStringLiteral("tipo_natureza")),
                 numeroItem(QStringLiteral("valor_icms_st")));
  Q_FormatoICMSSTRetido->close();
  Q_FormatoICMSSTRetido->open();

  // Warehouse and material: changed only on an item being inserted (or, for the
  // material, when purchases are made by grid).
  DBEdit1->setEnabled(true);
  widgets::applyFieldState(DBEdit11, l.almoxarifadoHabilitado ? widgets::FieldState::Editable
                                                              : widgets::FieldState::Disabled);
  b_almoxarifado->setEnabled(l.almoxarifadoHabilitado);
  widgets::applyFieldState(DBEdit1, l.materialHabilitado ? widgets::FieldState::Editable
                                                         : widgets::FieldState::Disabled);
  b_fornecedor->setEnabled(l.materialHabilitado);
  // Chosen before the base class's FormShow is called below; the choice follows the same layout
  // decision that shows or hides the box count.
  switch (l.primeiroCampo) {
    case PrimeiroCampo::Caixas:
      FirstTabField = DBEdit19;
      break;
    case PrimeiroCampo::QuantidadeCompra:
      FirstTabField = DBEdit13;
      break;
    case PrimeiroCampo::Almoxarifado:
      FirstTabField = DBEdit11;
      break;
  }

  // ALIQUOTA_ESTADO_ORIGEM and ALIQUOTAESTADOORIGEM are two fields: the second is the default for
  // the first. The test is on the text, so a stored 0 counts as filled and is kept. With the first
  // empty and the second at 12, the item gets 12.
  if (textoItem(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM")).trimmed().isEmpty() &&
      numeroItem(QStringLiteral("ALIQUOTAESTADOORIGEM")) > 0) {
    escreveItem(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"),
                valorItem(QStringLiteral("ALIQUOTAESTADOORIGEM")));
    // The remembered pair was taken before the default was written, so it is read again; otherwise
    // the default would look like a change made by the user. On a row that is not being edited the
    // write was dropped and this reads the stored value once more.
    aliq_estado_origem_old = aliq_estado_origem_new =
        numeroItem(QStringLiteral("ALIQUOTA_ESTADO_ORIGEM"));
  }
  habilitaIcmsDestacado();
  // Every flag is false, unlike the call in IcmsParaIcmsDestacado, which asks for PIS and COFINS.
  // An item being inserted or just viewed skips this.
  if (item().state() == data::DataSetState::Edit)
    verifica_situacao(sit_trib_Old, sitTribIPIOld, sit_trib_pis_cofins_old, false, false, false,
                      false, false, false, false, false, false, false, false);

  TF_DetailGrid2::FormShow();

  // Fills the default only where the field is empty, and through escreveItem, so a row opened for
  // viewing stays as stored.
  if (textoItem(QStringLiteral("UTILIZACAO")).isEmpty())
    escreveItem(QStringLiteral("UTILIZACAO"), QStringLiteral("C"));
  reabreUnidades();
  // Rounded to four decimals because DBEdit2Enter and DBEdit2Exit compare the purchase quantity
  // rounded in the same way. A stored 10.00004 becomes 10, so binary noise or further decimals do
  // not count as a new quantity.
  Qtde_Old = tributacao::Redonda(numeroItem(QStringLiteral("QUANTIDADE_CONVERSAO")), 4);
  abreRateio();
  LoteValidadeCompra = 0;
  mostraPagina(PageControl1, TabLoteValidade, l.abaLote);
  // The lots are read only when their page is shown.
  if (l.abaLote) abreLotes();
  ClickAdiciona = false;
  lblQuantidadeCaixa->setVisible(l.caixasVisiveis);
  DBEdit19->setVisible(l.caixasVisiveis);
  {
    // The box always runs its handler here, so the split tab follows it even when the
    // box already had this state.
    const QSignalBlocker calado(CheckBox1);
    CheckBox1->setChecked(numeroItem(QStringLiteral("APLICACAO_DIRETA")) == 1);
  }
  // Called after the signal blocker has gone out of scope, so the handler runs exactly once
  // whatever the state of the box was.
  CheckBox1Click();
  // Comes after CheckBox1Click on purpose of order: that handler shows the split page by the box
  // alone, and this call then lets the layout decision have the last word.
  mostraPagina(PageControl1, TabSheet2, l.abaDistribuicao);
  const bool livre = !l.bloqueiaRecebimento;
  Panel1->setEnabled(livre);
  TabSheet1->setEnabled(livre);
  TabSheet2->setEnabled(livre);
  b_ModificaLote->setEnabled(livre);

  // Identification and quantities are not edited here; their exits still run.
  HabilitaControlesFilhos(GroupBox3, false);
  HabilitaControlesFilhos(Panel1, false);
  HabilitaControlesFilhos(Panel5, false);

  // Without a function in the context the special regime counts as 0.
  const double regime = ctx_.V_PossuiRegimeEspecial ? ctx_.V_PossuiRegimeEspecial() : 0;
  HabilitaCamposDesoneracao(DBEdit25, DBEdit26, regime);
  // Showing a row does not emit clicked, so each release box has its handler run by hand to bring
  // its fields into line with the box. The false says that the user did not click.
  chkLiberadoICMSClick(chkLiberadaBaseICMS, false);
  chkLiberadoICMSClick(chkLiberadoICMS, false);
  chkLiberadoICMSClick(chkLiberadoIPI, false);
  chkLiberadoICMSClick(chkLiberadoPIS, false);
  chkLiberadoICMSClick(chkLiberadoCOFINS, false);
  chkLiberadoICMSClick(chkLiberadoISS, false);
  chkliberadifaliqClick();
  chkLiberadoICMSClick(chkLiberadaValorDesoneracao, false);
  // Each situation's exit on its own: one that stops (an empty IPI situation) does not
  // keep the others, or the rest of the layout, from being set up.
  for (void (TF_NotasEntradaDetalheItem::*saida)() :
       {&TF_NotasEntradaDetalheItem::DBEdit23Exit, &TF_NotasEntradaDetalheItem::DBEdit38Exit,
        &TF_NotasEntradaDetalheItem::DBEdit51Exit}) {
    // Only SilentAbort is swallowed. Any other exception, such as a database error in one of the
    // exits, still leaves FormShow.
    try {
      (this->*saida)();
    } catch (const widgets::SilentAbort&) {
    }
  }

  // Layout by country.
  const bool br = !l.layoutIva;
  // These controls lie outside the tax pages, so hiding the pages for the IVA layout would not
  // hide them.
  for (QWidget* w : std::initializer_list<QWidget*>{
           cbIcms, cbIpi, cbPis, cbCofins, CBICMSST, DBEdit6, DBEdit7, DBEdit8, DBEdit9,
           lblDescontoCusto, lblPercDescontoCusto, lblAcrescimoCusto, lblPercAcrescimoCusto})
    w->setVisible(br);
  // The five Brazilian tax pages and the IVA page exclude each other: one group is shown exactly
  // when the other is hidden.
  for (QWidget* aba : {TabSheet3, TabSheet4, TabSheet5, TabSheet6, TabSheet7})
    mostraPagina(PageControl2, aba, br);
  mostraPagina(PageControl2, TabIVA, !br);
  // Selected after the pages were shown or hidden, so that the current page is one the layout
  // leaves visible.
  PageControl2->setCurrentWidget(br ? TabSheet3 : TabIVA);
  mostraDifal();

  // Placed after the situation exits so that it copies the ICMS value as they left it.
  IcmsParaIcmsDestacado();
  arrumaPainelMaterial(l.painelNotaRemessa);
  // Runs at the end so that these colours replace whatever the earlier steps gave the field:
  // highlighted when the exemption value was released, grey when it was not.
  if (chkLiberadaValorDesoneracao->isChecked())
    widgets::paintField(DBEdit26, widgets::FieldColours::standard().highlight,
                        widgets::FieldColours::standard().windowText);
  else
    widgets::paintField(DBEdit26, widgets::FieldColours::standard().btnFace,
                        widgets::FieldColours::standard().grayText);
}

// Returns false, without reaching the base class, when a check fails. The split is checked if the
// category demands it or the direct application box is ticked, and the lots are looked at only
// once the split has passed. A SilentAbort from either counts as a refusal, while other exceptions
// go on to the caller.
bool TF_NotasEntradaDetalheItem::FormClose() {
  try {
    const auto categoria = primeiraLinha(
        QStringLiteral("SELECT objeto_custo_item_nota_entrada\n"
                       "  FROM zorva_mat.categoria_nota_entrada\n"
                       " WHERE sequencial_categoria_entrada = :sequencial_categoria_entrada"),
        {{QStringLiteral("sequencial_categoria_entrada"),
          valorNota(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"))}});
    // An invoice whose category is not found does not demand the split; the box alone decides
    // then.
    const bool rateioObrigatorio = categoria && categoria->value(0).toDouble() == 1;
    if ((rateioObrigatorio || CheckBox1->isChecked()) && !Verifica_Rateio()) return false;

    if (!FechaLotes()) return false;
  } catch (const widgets::SilentAbort&) {
    return false;
  }
  return TF_DetailGrid2::FormClose();
}

// Recomputes the total and then the unit cost before the base class saves, so the row does not
// depend on the exit of the last field having run. Passing the window as sender keeps the call
// distinct from those made for a particular field.
void TF_NotasEntradaDetalheItem::B_GravaClick() {
  Valor_Total(this);
  Valor_Unitario(this);
  TF_DetailGrid2::B_GravaClick();
}

// Reopens the query on each call, so lots written a moment ago are counted. As DBTextTotalLote is
// bound to the same query, the total on the screen is refreshed too. An item without lots gives 0.
double TF_NotasEntradaDetalheItem::totalLoteItem() {
  Q_TotalLote->close();
  Q_TotalLote->paramByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"))
      .setValue(valorItem(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
  Q_TotalLote->open();
  return Q_TotalLote->fieldByName(QStringLiteral("QUANTIDADE")).asFloat();
}

// Answers from the box and not from APLICACAO_DIRETA. FormShow sets the box from the field, but
// CheckBox1Click does not write it back, so the two can differ once the user has clicked.
bool TF_NotasEntradaDetalheItem::aplicacaoDireta() const { return CheckBox1->isChecked(); }

// The page is brought to the front first, because a control on a hidden page cannot take the
// focus.
void TF_NotasEntradaDetalheItem::mostraFormatoICMSST() {
  PageControl2->setCurrentWidget(TabSheet4);
  DBLCBFormatoICMSST->setFocus();
}

// Edit1 is not bound to a field, so its text has to be set from outside. Setting it does not run
// Edit1Exit, which waits for the focus to leave.
void TF_NotasEntradaDetalheItem::mostraCodigoMaterialFornecedor(const QString& codigo) {
  Edit1->setText(codigo);
}

// ---- identification panel ---------------------------------------------------------------

void TF_NotasEntradaDetalheItem::reabreUnidades() {
  for (data::Query* q : {Q_Unidade, Q_UndEquivalente}) {
    q->close();
    q->paramByName(QStringLiteral("material"))
        .setValue(valorItem(QStringLiteral("CODIGO_MATERIAL")));
    q->open();
  }
}

// Goes to the box count when the layout shows it and otherwise to the purchase quantity. If that
// control is hidden or disabled, as FormShow leaves it by disabling the quantity panel's controls,
// the focus stays where it is.
void TF_NotasEntradaDetalheItem::focaQuantidade() {
  QWidget* alvo = DBEdit19->isVisible() ? static_cast<QWidget*>(DBEdit19) : DBEdit13;
  if (alvo->isVisible() && alvo->isEnabled()) alvo->setFocus();
}

QVariant TF_NotasEntradaDetalheItem::unidadeCompra() {
  // The database's default purchase unit; an error leaves the unit as it was.
  try {
    const auto r =
        primeiraLinha(QStringLiteral("SELECT zorva_mat.f_unidade_compra(:SEQUENCIAL_NOTA_ENTRADA, "
                                     ":CODIGO_MATERIAL) AS unidade"),
                      {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
                        QVariant(qint64(numeroNota(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))))},
                       {QStringLiteral("CODIGO_MATERIAL"),
                        QVariant(qint64(numeroItem(QStringLiteral("CODIGO_MATERIAL"))))}});
    // A null answer from the function is passed on as null, so the caller clears the unit. Only a
    // database error keeps the present one.
    return r ? r->value(0) : QVariant();
  } catch (const data::DatabaseError&) {
    return valorItem(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
  }
}

// Brings over what depends on the material: name, entry unit, fiscal classification and purchase
// unit. It does nothing when the code is empty or the row has no change, so merely passing through
// the field does not overwrite units chosen before.
void TF_NotasEntradaDetalheItem::DBEdit1Exit() {
  if (textoItem(QStringLiteral("CODIGO_MATERIAL")).isEmpty() || !RegistroAlterado(&item())) return;
  const QVariant material = valorItem(QStringLiteral("CODIGO_MATERIAL"));
  if (const auto m = primeiraLinha(
          QStringLiteral("SELECT nome_material, codigo_unidade_medida, id_classificacao_fiscal\n"
                         "  FROM zorva_mat.material WHERE codigo_material = :codigo_material"),
          {{QStringLiteral("codigo_material"), material}})) {
    escreveItem(QStringLiteral("NOME_MATERIAL"), m->value(0));
    escreveItem(QStringLiteral("UNIDADE_ENTRADA"), m->value(1));
    escreveItem(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), m->value(2));
  } else {
    // An unknown code clears the three fields, so that nothing of the previous material stays
    // beside the new code.
    escreveItem(QStringLiteral("NOME_MATERIAL"), QVariant());
    escreveItem(QStringLiteral("UNIDADE_ENTRADA"), QVariant());
    escreveItem(QStringLiteral("ID_CLASSIFICACAO_FISCAL"), QVariant());
  }
  escreveItem(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), unidadeCompra());
  reabreUnidades();
  // With another page in front the quantity fields are not on view, so the focus is left alone.
  if (PageControl1->currentWidget() == TabSheet1) focaQuantidade();
}

// Finds the material by the code that the invoice's supplier uses for it. An unknown code shows an
// error but does not abort: the typed code is still stored, and the units are derived from the
// material the item already has.
void TF_NotasEntradaDetalheItem::Edit1Exit() {
  const QString codigo = Edit1->text();
  if (codigo.isEmpty()) return;
  const auto m = primeiraLinha(
      QStringLiteral(
          "SELECT m.codigo_material, m.nome_material\n"
          "  FROM zorva_mat.material m\n"
          "  JOIN zorva_mat.material_fornecedor mf ON mf.codigo_material = m.codigo_material\n"
          " WHERE mf.codigo_fornecedor = :codigo_fornecedor\n"
          "   AND mf.codigo_material_fornecedor = :codigo_material_fornecedor"),
      {{QStringLiteral("codigo_fornecedor"), valorNota(QStringLiteral("CODIGO_FORNECEDOR"))},
       {QStringLiteral("codigo_material_fornecedor"), codigo}});
  if (m) {
    // Where the material may not be changed, the one found is not written, and the units below
    // come from the item's own.
    if (!item().fieldByName(QStringLiteral("CODIGO_MATERIAL")).readOnly()) {
      escreveItem(QStringLiteral("NOME_MATERIAL"), m->value(1));
      escreveItem(QStringLiteral("CODIGO_MATERIAL"), m->value(0));
    }
    focaQuantidade();
  } else {
    widgets::Dialogs::error(QStringLiteral("Código Material Fornecedor não Cadastrado !"));
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
  }
  // Read after the material was written, since the search uses the item's current CODIGO_MATERIAL.
  escreveItem(QStringLiteral("UNIDADE_ENTRADA"),
              BuscaValor(QStringLiteral("zorva_mat.material"),
                         QStringLiteral("codigo_unidade_medida"), QStringLiteral("codigo_material"),
                         QString(), valorItem(QStringLiteral("CODIGO_MATERIAL"))));
  escreveItem(QStringLiteral("CODIGO_MATERIAL_FORNECEDOR"), codigo);
  escreveItem(QStringLiteral("CODIGO_UNIDADE_MEDIDA"), unidadeCompra());
  reabreUnidades();
}

// An empty or zero code is accepted as "none given" and checks nothing. Any other code must have a
// name in v_almoxarifado; if it has none, the code is cleared before the abort, so the refused
// value does not stay in the row.
void TF_NotasEntradaDetalheItem::DBEdit11Exit() {
  const QVariant codigo = valorItem(QStringLiteral("CODIGO_ALMOXARIFADO"));
  if (codigo.isNull() || codigo.toString().isEmpty() || codigo.toDouble() == 0) return;
  const QVariant nome =
      BuscaValor(QStringLiteral("zorva_mat.v_almoxarifado"), QStringLiteral("nome"),
                 QStringLiteral("codigo_almoxarifado"), QString(), codigo);
  if (nome.isNull()) {
    widgets::Dialogs::error(QStringLiteral("Almoxarifado não cadastrado ou inativo no Sistema !"));
    escreveItem(QStringLiteral("CODIGO_ALMOXARIFADO"), QVariant());
    throw widgets::SilentAbort();
  }
  escreveItem(QStringLiteral("NOME_ALMOXARIFADO"), nome);
}

void TF_NotasEntradaDetalheItem::edtNotaRemessaExit() {
  // Read from the control and not from the item, because btnNotaRemessaClick puts the chosen
  // number there with setText. An empty text removes the link to the remittance.
  const QString numero = edtNotaRemessa->text().trimmed();
  if (numero.isEmpty()) {
    escreveItem(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QVariant());
    return;
  }
  // A storage remittance issued to the invoice's supplier, of the item's material.
  bool ok = false;
  const qlonglong n = numero.toLongLong(&ok);
  std::optional<QVariantList> r;
  // A text that is not a whole number skips the search and ends in the same "not found" message.
  // When several remittances match, the one with the lowest sequencial_nota_saida is taken.
  if (ok)
    r = primeiraLinha(
        QStringLiteral(
            "SELECT ns.sequencial_nota_saida\n"
            "  FROM zorva_mat.nota_saida ns\n"
            "  JOIN zorva_ven.categoria_pedido cp ON cp.codigo_categoria_pedido = "
            "ns.codigo_categoria_pedido\n"
            "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = ns.codigo_cliente\n"
            "  JOIN zorva_mat.fornecedor f ON f.id_entidade = cl.id_entidade\n"
            " WHERE ns.nota_saida = :nota_saida\n"
            "   AND ns.situacao = 'I'\n"
            "   AND cp.remessa_armazenagem = 1\n"
            "   AND f.codigo_fornecedor = :codigo_fornecedor\n"
            "   AND EXISTS (SELECT 1 FROM zorva_ven.item_saida_produto isp\n"
            "                 JOIN zorva_ven.produto p ON p.sequencial_produto = "
            "isp.sequencial_produto\n"
            "                WHERE isp.sequencial_nota_saida = ns.sequencial_nota_saida\n"
            "                  AND p.codigo_material = :codigo_material)\n"
            " ORDER BY ns.sequencial_nota_saida\n"
            " LIMIT 1"),
        {{QStringLiteral("nota_saida"), QVariant(n)},
         {QStringLiteral("codigo_fornecedor"), valorNota(QStringLiteral("CODIGO_FORNECEDOR"))},
         {QStringLiteral("codigo_material"), valorItem(QStringLiteral("CODIGO_MATERIAL"))}});
  if (!r) {
    widgets::Dialogs::information(
        QStringLiteral("Atenção! Nota Remessa não localizada. Por favor verifique."));
    // The old link is removed before the abort; otherwise the item would stay tied to a remittance
    // other than the number on the screen.
    escreveItem(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), QVariant());
    throw widgets::SilentAbort();
  }
  escreveItem(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), r->value(0));
}

// ---- quantities -----------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::DBEdit2Enter() {
  const double compra = numeroItem(QStringLiteral("QUANTIDADE_CONVERSAO"));
  if (compra != 0 && tributacao::Redonda(compra, 4) != Qtde_Old) {
    const auto f = primeiraLinha(
        QStringLiteral("SELECT zorva_mat.f_fator_conversao_compra(:cod_material, :unidade) AS "
                       "FATOR_CONVERSAO"),
        {{QStringLiteral("cod_material"), valorItem(QStringLiteral("CODIGO_MATERIAL"))},
         {QStringLiteral("unidade"), valorItem(QStringLiteral("codigo_unidade_medida"))}});
    // A missing or null factor becomes 0 and so gives a stock quantity of 0, which DBEdit2Exit
    // then refuses, except for material type 'S'.
    const double fator = f ? f->value(0).toDouble() : 0;
    Qtde_Conv = fator * compra;
    escreveItem(QStringLiteral("QUANTIDADE_UND"), Qtde_Conv);
  }
  Valor_Total_Item(DBEdit13);
  Valor_Unitario(DBEdit13);
}

// Settles the stock quantity and refuses one that is not positive. It works with Qtde_Conv, the
// result of the last conversion in DBEdit2Enter or the quantity the item was opened with.
void TF_NotasEntradaDetalheItem::DBEdit2Exit() {
  double inteira = 0;
  // A converted quantity with a fraction gives way to what the field holds: after 12.5 was derived
  // and 13 typed, 13 counts. A whole one, such as 60, is kept for the next test.
  if (std::modf(Qtde_Conv, &inteira) > 0) Qtde_Conv = numeroItem(QStringLiteral("QUANTIDADE_UND"));
  // Catches the purchase quantity repeated as the stock quantity. With 5 bought and 60 derived,
  // typing 5 here brings 60 back. It applies only when the purchase quantity differs from the one
  // at opening, so an untouched item keeps its numbers.
  if (tributacao::Redonda(numeroItem(QStringLiteral("QUANTIDADE_CONVERSAO")), 4) != Qtde_Old &&
      numeroItem(QStringLiteral("QUANTIDADE_UND")) ==
          numeroItem(QStringLiteral("QUANTIDADE_CONVERSAO"))) {
    escreveItem(QStringLiteral("QUANTIDADE_UND"), Qtde_Conv);
    Valor_Unitario(DBEdit2);
  }
  // If the search fails the type stays empty, and the item is then held to the stricter rule
  // below.
  QString tipo;
  try {
    tipo = BuscaValor(QStringLiteral("zorva_mat.material"), QStringLiteral("tipo_material"),
                      QStringLiteral("codigo_material"), QString(),
                      valorItem(QStringLiteral("CODIGO_MATERIAL")))
               .toString();
  } catch (const data::DatabaseError&) {
  }
  // Material of type 'S' may have a stock quantity of 0. For the others the focus goes back to the
  // purchase quantity, from which the stock quantity is derived, and the abort keeps the totals
  // from being computed on the refused value.
  if (numeroItem(QStringLiteral("QUANTIDADE_UND")) <= 0 && tipo != QLatin1String("S")) {
    widgets::Dialogs::error(QStringLiteral("Quantidade de estoque deve ser maior que ZERO !"));
    if (DBEdit13->isEnabled()) DBEdit13->setFocus();
    throw widgets::SilentAbort();
  }
  Valor_Total_Item(DBEdit2);
  Valor_Unitario(DBEdit2);
}

// Changes just the visibility of the split page. A ticked box also makes FormClose demand a valid
// split.
void TF_NotasEntradaDetalheItem::CheckBox1Click() {
  mostraPagina(PageControl1, TabSheet2, CheckBox1->isChecked());
}

// ---- searches -----------------------------------------------------------------------------

void TF_NotasEntradaDetalheItem::b_almoxarifadoClick() {
  // The focus moves to the field before the search opens, so the user is back in it afterwards
  // whether or not something was chosen.
  DBEdit11->setFocus();
  const QVariant v = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT /*PRG #6775*/ nome AS \"Nome\", codigo_almoxarifado AS \"Código\"\n"
                     "  FROM zorva_mat.v_almoxarifado\n"
                     " ORDER BY nome"),
      2, 1, 1, pgWordSearch);
  // Null means that nothing was chosen; the item then stays as it was.
  if (v.isNull()) return;
  escreveItem(QStringLiteral("CODIGO_ALMOXARIFADO"), v);
  // Setting the field from code is not an exit, so the exit handler is called to check the code
  // and bring over the name.
  DBEdit11Exit();
}

void TF_NotasEntradaDetalheItem::b_fornecedorClick() {
  DBEdit1->setFocus();
  const QVariant v = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT /*PRG #6775*/ nome_material AS \"Descrição\", codigo_material AS "
                     "\"Código\"\n"
                     "  FROM zorva_mat.material\n"
                     " WHERE ativo = 1\n"
                     " ORDER BY nome_material"),
      2, 1, 1, pgWordSearch);
  if (v.isNull()) return;
  escreveItem(QStringLiteral("CODIGO_MATERIAL"), v);
  // Called by hand for the same reason: it loads the name, the units and the classification of the
  // chosen material.
  DBEdit1Exit();
}

// The list is not limited to the invoice's supplier or the item's material. edtNotaRemessaExit
// makes those tests afterwards, so a remittance picked from the list can still be refused.
void TF_NotasEntradaDetalheItem::btnNotaRemessaClick() {
  edtNotaRemessa->setFocus();
  const QVariant v = F_PesquisaGlobal5->Open(
      QStringLiteral("SELECT /*PRG #6775*/ ns.nota_saida AS \"Nota\", ns.serie AS \"Série\",\n"
                     "       ns.data_emissao AS \"Emissão\"\n"
                     "  FROM zorva_mat.nota_saida ns\n"
                     "  JOIN zorva_ven.categoria_pedido cp\n"
                     "    ON cp.codigo_categoria_pedido = ns.codigo_categoria_pedido\n"
                     " WHERE ns.situacao = 'I' AND cp.remessa_armazenagem = 1\n"
                     " ORDER BY ns.nota_saida"),
      1, 1, 1, pgWordSearch);
  if (v.isNull()) return;
  edtNotaRemessa->setText(v.toString());
  edtNotaRemessaExit();
}

// ---- the header's factory -----------------------------------------------------------------

std::unique_ptr<EditorItemEstoque> CriaEditorItemEstoque(TF_NotasEntradaDetalhe& cabecalho) {
  ContextoItemEstoque c;
  TF_NotasEntradaDetalhe* h = &cabecalho;
  c.db = DataModule_Library->Database1;
  c.Q_Item_Entrada = cabecalho.Q_Item_Entrada;
  c.DS_Item_Entrada = cabecalho.DS_Item_Entrada;
  // The cast is unchecked: the header's data source must be attached to a data::Query. A null data
  // set stays null, which the invoice readers allow for.
  c.Q_Nota_Entrada = static_cast<data::Query*>(cabecalho.DS_Nota_Entrada->dataSet());
  // Passed as functions rather than values, so the editor gets the header's present setting each
  // time it asks, even if it changes after the editor was built. They keep the header's address
  // and must not be called once it is gone.
  c.V_PossuiRegimeEspecial = [h] { return h->V_PossuiRegimeEspecial; };
  c.vnotaTransferenciaICMS = [h] { return h->vnotaTransferenciaICMS; };
  c.vRealizaApontamentoRetornoNotaRemessa = [h] {
    return h->vRealizaApontamentoRetornoNotaRemessa;
  };
  // A local copy for the function below to capture; c itself is moved into the editor and ends
  // with this call.
  data::Query* nota = c.Q_Nota_Entrada;
  c.FORMA_CALCULO_DIFAL = [nota] {
    const data::Field* f = nota ? nota->findField(QStringLiteral("FORMA_CALCULO_DIFAL")) : nullptr;
    return f ? f->asString() : QString();
  };
  // Looks up the invoice window and its configuration at the moment of the call. If the window, an
  // open query or the field is missing, the country is 0.
  c.CODIGO_PAIS_EMPRESA = [] {
    data::Query* cfg = F_NotasEntrada ? F_NotasEntrada->Q_ConfigZorva : nullptr;
    const data::Field* f =
        cfg && cfg->active() ? cfg->findField(QStringLiteral("CODIGO_PAIS_EMPRESA")) : nullptr;
    return f ? f->asFloat() : 0.0;
  };
  return std::make_unique<TF_NotasEntradaDetalheItem>(std::move(c));
}
