/*
 * Holds the table of the modality editor's controls and joins it to the widgets of the form: the
 * column each one edits, the choices a radio group offers and the order in which the focus moves.
 * prepara walks the table once, finds each widget by name, binds it to the record or to the
 * bar-code field grid and returns a map by name; itens splits the choices and ordenaFoco lays the
 * tab order gathered on that walk. controle gives other code the row behind a name. GrupoOpcoes is
 * the radio group tied to no column, which keeps its own chosen index. The form must already hold
 * a widget for each row, of the class the row's type is cast to, when prepara runs.
 */
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeLeiaute.h"

#include "frame/routines/Rotinas.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <stdexcept>
#include <utility>

#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"

namespace modalidade::janela {

namespace {

using T = Tipo;

// clang-format off
const Controle tabela[] = {
    {T::Painel, "pnlCabecalho", "", u"", "", u""},
    {T::Paginas, "PageControl1", "", u"", "", u""},
    {T::Aba, "TabBrasil", "PageControl1", u"Banco do Brasil", "", u""},
    {T::Paginas, "pgFormaLancBB", "TabBrasil", u"", "", u""},
    {T::Aba, "TabCreditoCCBB", "pgFormaLancBB", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaBB", "pgFormaLancBB", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TabTributoBB", "pgFormaLancBB", u"Tributo", "", u""},
    {T::Aba, "TabSantander", "PageControl1", u"Santander", "", u""},
    {T::Paginas, "pgFormaLancSantander", "TabSantander", u"", "", u""},
    {T::Aba, "TabCreditoCCSantander", "pgFormaLancSantander", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaSantander", "pgFormaLancSantander", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TabTributoSantander", "pgFormaLancSantander", u"Tributo ", "", u""},
    {T::Aba, "TabIpvaSantander", "pgFormaLancSantander", u"Ipva", "", u""},
    {T::Aba, "TabContasTributosComCodigoBarrasSantander", "pgFormaLancSantander", u"Contas e Tributos com Código de Barras", "", u""},
    {T::Aba, "tabBanrisul", "PageControl1", u"Banrisul", "", u""},
    {T::Paginas, "pgcBanrisulTipoDocumentos", "tabBanrisul", u"", "", u""},
    {T::Aba, "tabBanrisulContaCorrente", "pgcBanrisulTipoDocumentos", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "tabBanrisulTT", "pgcBanrisulTipoDocumentos", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "tabBanrisulContasTributosComCodigoBarras", "pgcBanrisulTipoDocumentos", u"Contas e Tributos com Código de Barras", "", u""},
    {T::Aba, "tabBanrisulTributo", "pgcBanrisulTipoDocumentos", u"Tributo", "", u""},
    {T::Aba, "TabBradesco", "PageControl1", u"Bradesco", "", u""},
    {T::Paginas, "PageControl2", "TabBradesco", u"", "", u""},
    {T::Aba, "TabSheet_cc", "PageControl2", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabSheet_doc", "PageControl2", u"DOC - Documento de Ordem de Crédito", "", u""},
    {T::Aba, "TabSheet_terceiro", "PageControl2", u"Título de Terceiro", "", u""},
    {T::Aba, "TabSheet_ChequeOp", "PageControl2", u"Cheque OP", "", u""},
    {T::Aba, "TabDDA", "PageControl2", u"Rastreamento de Títulos (DDA)", "", u""},
    {T::Aba, "TabBradescoCNAB240", "PageControl1", u"Bradesco", "", u""},
    {T::Paginas, "pgFormaLancBradesco", "TabBradescoCNAB240", u"", "", u""},
    {T::Aba, "TabCreditoCCBradesco", "pgFormaLancBradesco", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaBradesco", "pgFormaLancBradesco", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TabTributoBradesco", "pgFormaLancBradesco", u"Tributo ", "", u""},
    {T::Aba, "TabIpvaBradeco", "pgFormaLancBradesco", u"Ipva", "", u""},
    {T::Aba, "TabContasTributosComCodigoBarras", "pgFormaLancBradesco", u"Contas e Tributos com Código de Barras", "", u""},
    {T::Aba, "TabPix", "pgFormaLancBradesco", u"Pix", "", u""},
    {T::Aba, "TabItau", "PageControl1", u"Itaú", "", u""},
    {T::Paginas, "pgFormaLancItau", "TabItau", u"", "", u""},
    {T::Aba, "TabCreditoCCItau", "pgFormaLancItau", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaItau", "pgFormaLancItau", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TabTributoItau", "pgFormaLancItau", u"Tributo ", "", u""},
    {T::Aba, "TabIpvaItau", "pgFormaLancItau", u"Ipva", "", u""},
    {T::Aba, "tbPIX", "pgFormaLancItau", u"Pix", "", u""},
    {T::Aba, "TabReal", "PageControl1", u"Banco Real", "", u""},
    {T::Paginas, "pgFormaLancReal", "TabReal", u"", "", u""},
    {T::Aba, "TabCreditoCCReal", "pgFormaLancReal", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaReal", "pgFormaLancReal", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TabTributoReal", "pgFormaLancReal", u"Tributo ", "", u""},
    {T::Aba, "TabIpvaReal", "pgFormaLancReal", u"Ipva", "", u""},
    {T::Aba, "TabHSBC", "PageControl1", u"HSBC", "", u""},
    {T::Paginas, "PageControl3", "TabHSBC", u"", "", u""},
    {T::Aba, "TabSheet1", "PageControl3", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabSheet2", "PageControl3", u"Liquidação de Títulos em Carteira de Cobrança no HSBC", "", u""},
    {T::Aba, "TabUnibanco", "PageControl1", u"Unibanco", "", u""},
    {T::Paginas, "pgFormaLancUnb", "TabUnibanco", u"", "", u""},
    {T::Aba, "TabCreditoCCUnb", "pgFormaLancUnb", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaUnb", "pgFormaLancUnb", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TabTributoUnb", "pgFormaLancUnb", u"Tributo ", "", u""},
    {T::Aba, "tabSafra", "PageControl1", u"Safra", "", u""},
    {T::Paginas, "pgcSafraTipoDocumentos", "tabSafra", u"", "", u""},
    {T::Aba, "tabSafraContaCorrente", "pgcSafraTipoDocumentos", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "tabSafraTitulo", "pgcSafraTipoDocumentos", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "tabSofisa", "PageControl1", u"Sofisa", "", u""},
    {T::Paginas, "pgcSofisaTipoDocumentos", "tabSofisa", u"", "", u""},
    {T::Aba, "tabSofisaContaCorrente", "pgcSofisaTipoDocumentos", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "tabSofisaTT", "pgcSofisaTipoDocumentos", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "tabSofisaContasTributosComCodigoBarras", "pgcSofisaTipoDocumentos", u"Contas e Tributos com Código de Barras", "", u""},
    {T::Aba, "tabSofisaTributo", "pgcSofisaTipoDocumentos", u"Tributo", "", u""},
    {T::Aba, "tabSofisaPIX", "pgcSofisaTipoDocumentos", u"PIX", "", u""},
    {T::Aba, "TabCitibank", "PageControl1", u"CitiBank", "", u""},
    {T::Paginas, "pgFormaLancCtb", "TabCitibank", u"", "", u""},
    {T::Aba, "TabCreditoCCCtb", "pgFormaLancCtb", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TabDupBancariaCtb", "pgFormaLancCtb", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TbSSicoob", "PageControl1", u"SICOOB", "", u""},
    {T::Paginas, "PgCSicoob", "TbSSicoob", u"", "", u""},
    {T::Aba, "TbSCreditoCCSicoob", "PgCSicoob", u"Crédito em Conta Corrente", "", u""},
    {T::Aba, "TbSDupBancariaSicoob", "PgCSicoob", u"Liquidação de Títulos em Carteira de Cobrança", "", u""},
    {T::Aba, "TbSContasTributosComCodigoBarrasSicoob", "PgCSicoob", u"Contas e Tributos com Código de Barras", "", u""},
    {T::Aba, "TbSTributoSicoob", "PgCSicoob", u"Tributo ", "", u""},
    {T::DbCombo, "DBComboBox1", "TabBradesco", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbCombo, "DBCBFormaLancamentoBradesco", "TabBradescoCNAB240", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbCombo, "dbFormaLancamento", "TabBrasil", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbCombo, "dbFormaLancamentoCtb", "TabCitibank", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::Led, "ComLed10", "TabContasTributosComCodigoBarras", u"", "", u""},
    {T::Botao, "SpeedButton13", "TabContasTributosComCodigoBarras", u"...", "", u""},
    {T::Botao, "SpeedButton27", "TabContasTributosComCodigoBarras", u"...", "", u""},
    {T::DbEdit, "edtCodBarraBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Código de Barra", "CODIGO_BARRA_BOLETO", u""},
    {T::DbEdit, "edtDataVencimentoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Vencimento", "DATA_VENCIMENTO_BOLETO", u""},
    {T::DbEdit, "edtDataPagamentoBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Data Pagamento", "DATA_PAGAMENTO_BOLETO", u""},
    {T::DbEdit, "edtLinDig1BradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Bloco 1", "LINHA_DIGITAVEL_BLOCO1", u""},
    {T::DbEdit, "edtLinDig2BradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Bloco 2", "LINHA_DIGITAVEL_BLOCO2", u""},
    {T::DbEdit, "edtLinDig3BradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Bloco 3", "LINHA_DIGITAVEL_BLOCO3", u""},
    {T::DbEdit, "edtLinDig4BradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Bloco 4", "LINHA_DIGITAVEL_BLOCO4", u""},
    {T::DbEdit, "edtValorCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u"Valor", "VALOR", u""},
    {T::Radio, "rgTipoLayoutBradescoCtaTriComCodigoBarra", "TabContasTributosComCodigoBarras", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Led, "ComLed11", "TabContasTributosComCodigoBarrasSantander", u"", "", u""},
    {T::Botao, "SpeedButton24", "TabContasTributosComCodigoBarrasSantander", u"...", "", u""},
    {T::Botao, "SpeedButton28", "TabContasTributosComCodigoBarrasSantander", u"...", "", u""},
    {T::DbEdit, "edtCodBarraSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Código de Barra", "CODIGO_BARRA_BOLETO", u""},
    {T::DbEdit, "edtDataVencimentoSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Vencimento", "DATA_VENCIMENTO_BOLETO", u""},
    {T::DbEdit, "edtDataPagamentoSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Data Pagamento", "DATA_PAGAMENTO_BOLETO", u""},
    {T::DbEdit, "edtLinDig1SantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Bloco 1", "LINHA_DIGITAVEL_BLOCO1", u""},
    {T::DbEdit, "edtLinDig2SantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Bloco 2", "LINHA_DIGITAVEL_BLOCO2", u""},
    {T::DbEdit, "edtLinDig3SantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Bloco 3", "LINHA_DIGITAVEL_BLOCO3", u""},
    {T::DbEdit, "edtLinDig4SantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Bloco 4", "LINHA_DIGITAVEL_BLOCO4", u""},
    {T::DbEdit, "edtValorSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u"Valor", "VALOR", u""},
    {T::Radio, "rgTipoLayoutSantanderCtaTriComCodigoBarra", "TabContasTributosComCodigoBarrasSantander", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Painel, "pnlDadosFavorecidoBB", "TabCreditoCCBB", u"", "", u""},
    {T::Painel, "pnlFavorecidoBB", "TabCreditoCCBB", u"", "", u""},
    {T::Painel, "pnlTipoServPagBB", "TabCreditoCCBB", u"", "", u""},
    {T::Painel, "pnlDadosFavorecidoBradesco", "TabCreditoCCBradesco", u"", "", u""},
    {T::Painel, "pnlFavorecidoBradesco", "TabCreditoCCBradesco", u"", "", u""},
    {T::Rotulo, "lblAgFornBradesco", "pnlDadosFavorecidoBradesco", u"Agência", "", u""},
    {T::Rotulo, "lblContaFornBradesco", "pnlDadosFavorecidoBradesco", u"Conta Corrente", "", u""},
    {T::Rotulo, "lblDigAgFornBradesco", "pnlDadosFavorecidoBradesco", u"Dígito Agência", "", u""},
    {T::Rotulo, "lblDigContaFornBradesco", "pnlDadosFavorecidoBradesco", u"Dígito Conta", "", u""},
    {T::DbRadio, "rgTipoServicoBradesco", "TabCreditoCCBradesco", u"Tipo de Serviço", "FINALIDADE_DOC", u"01= Crédito em Conta|02=Pagamento de Aluguel/Condomínio|03=Pagamento de Duplicata/Títulos|04=Pagamento de Dividendos|05=Pagamento de Mensalidade Escolar|06=Pagamento de Salários|07=Pagamento a Fornecedores|08=Operações de Câmbios/Fundos/Bolsa de Valores|09=Repasse de Arrecadação/Pagamento de Tributos|10=Transferência Internacional em Real"},
    {T::Painel, "pnlDadosFavorecidoCtb", "TabCreditoCCCtb", u"", "", u""},
    {T::Painel, "pnlFavorecidoCtb", "TabCreditoCCCtb", u"", "", u""},
    {T::Painel, "pnlFilialCCCtb", "TabCreditoCCCtb", u"", "", u""},
    {T::Painel, "pnlDadosFavorecidoItau", "TabCreditoCCItau", u"", "", u""},
    {T::Painel, "pnlFavorecidoItau", "TabCreditoCCItau", u"", "", u""},
    {T::Rotulo, "lblAgFornItau", "pnlDadosFavorecidoItau", u"Agência", "", u""},
    {T::Rotulo, "lblContaFornItau", "pnlDadosFavorecidoItau", u"Conta Corrente", "", u""},
    {T::Rotulo, "lblDigAgFornItau", "pnlDadosFavorecidoItau", u"Dígito Agência", "", u""},
    {T::Rotulo, "lblDigContaFornItau", "pnlDadosFavorecidoItau", u"Dígito Conta", "", u""},
    {T::DbRadio, "rgTipoServicoItau", "TabCreditoCCItau", u"Tipo de Serviço", "FINALIDADE_DOC", u"10=Dividendos|15=Debêntures |20=Fornecedores|22=Tributos|30=Salários|40=Fundos De Investimentos|50=Sinistros De Seguros|60=Despesas Viajante Em Trânsito|80=Representantes Autorizados|90=Benefícios|98=Diversos"},
    {T::Painel, "pnlDadosFavorecidoReal", "TabCreditoCCReal", u"", "", u""},
    {T::Painel, "pnlFavorecidoReal", "TabCreditoCCReal", u"", "", u""},
    {T::DbRadio, "rgCamaraCompensacaoReal", "TabCreditoCCReal", u"Câmara de Compensação", "CODIGO_COMPENSACAO", u""},
    {T::DbRadio, "rgTipoServicoReal", "TabCreditoCCReal", u"Tipo de Serviço", "FINALIDADE_DOC", u""},
    {T::Painel, "pnlCamaraCompensacaoSantander", "TabCreditoCCSantander", u"", "", u""},
    {T::Painel, "pnlDadosFavorecidoSantander", "TabCreditoCCSantander", u"", "", u""},
    {T::Painel, "pnlFavorecidoSantander", "TabCreditoCCSantander", u"", "", u""},
    {T::Painel, "pnlObservacao", "TabCreditoCCSantander", u"", "", u""},
    {T::Painel, "pnlTipoContaSantander", "TabCreditoCCSantander", u"", "", u""},
    {T::Painel, "pnlTipoServicoSantander", "TabCreditoCCSantander", u"", "", u""},
    {T::Painel, "pnlDadosFavorecidoUnb", "TabCreditoCCUnb", u"", "", u""},
    {T::Painel, "pnlFavorecidoUnb", "TabCreditoCCUnb", u"", "", u""},
    {T::DbRadio, "rgCamaraCompensacaoUnb", "TabCreditoCCUnb", u"Câmara de Compensação", "CODIGO_COMPENSACAO", u"5=DOC|7=TED|8=TED Especial"},
    {T::DbRadio, "rgTipoServicoUnb", "TabCreditoCCUnb", u"Tipo de Serviço", "FINALIDADE_DOC", u"1=Pagamento Salários|2=Pagamento de Fornecedores|3=Pagamento de Terceiros|4=Seviços|7=Ordem de Pagamento|8=Cheque Administrativo"},
    {T::Painel, "Panel14", "TabDDA", u"", "", u""},
    {T::DbEdit, "DBEdit115", "TabDDA", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbRadio, "cxDBRadioGroup10", "TabDDA", u"Tipo da Conta", "TIPO_CONTA", u"01=Conta Corrente Individual|02=Conta Poupança Individual|03=Cota Depósito judicial/Dep. consignação Individual|11=Conta Corrente Conjunta|12=Conta Poupança Conjunta|13=Conta depósito judicial/Dep. consignação conjunta"},
    {T::Botao, "SpeedButton4", "TabDDA", u"...", "", u""},
    {T::DbRadio, "cxDBRadioGroup18", "TabDDA", u"Tipo de Documento", "TIPO_DOCUMENTO", u"01=01- Nota Fiscal / Fatura|02=02 - Fatura|03=03 - Nota Fiscal|04=04 - Duplicata|05=05 - Outros"},
    {T::Led, "ComLed3", "TabDupBancariaBB", u"", "", u""},
    {T::Grade, "DBCtrlGrid3", "TabDupBancariaBB", u"", "", u""},
    {T::Botao, "btnApagaCodBarBB", "TabDupBancariaBB", u"...", "", u""},
    {T::Botao, "cadBanco", "TabDupBancariaBB", u"...", "", u""},
    {T::DbCheck, "ckPagFGTSBB", "TabDupBancariaBB", u"Pagamento FGTS", "PAGAMENTO_FGTS", u""},
    {T::DbEdit, "dbeCampoBoletoBB", "TabDupBancariaBB", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtCodBancoFornBB", "TabDupBancariaBB", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarBB", "TabDupBancariaBB", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarBB", "TabDupBancariaBB", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoForn", "TabDupBancariaBB", u"", "", u""},
    {T::Rotulo, "lblCodBarBB", "TabDupBancariaBB", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarBrasil", "TabDupBancariaBB", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarBB", "TabDupBancariaBB", u"", "", u""},
    {T::Botao, "psqBancoBB", "TabDupBancariaBB", u"...", "", u""},
    {T::Botao, "psqTipoCodBarBB", "TabDupBancariaBB", u"...", "", u""},
    {T::Radio, "rgTipoLayoutBB", "TabDupBancariaBB", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbRadio, "rgTipoServicoDupBB", "TabDupBancariaBB", u"Tipo de Serviço", "FINALIDADE_DOC", u""},
    {T::Led, "ComLed9", "TabDupBancariaBradesco", u"", "", u""},
    {T::Grade, "DBCtrlGrid7", "TabDupBancariaBradesco", u"", "", u""},
    {T::DbEdit, "DBEdit157", "TabDupBancariaBradesco", u"Valor", "VALOR_CAMPO", u""},
    {T::Rotulo, "Label230", "TabDupBancariaBradesco", u"Código de Barra", "", u""},
    {T::Botao, "SpeedButton25", "TabDupBancariaBradesco", u"...", "", u""},
    {T::Botao, "SpeedButton26", "TabDupBancariaBradesco", u"...", "", u""},
    {T::DbEdit, "dbtCodBancoFornBradesco", "TabDupBancariaBradesco", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarBradesco", "TabDupBancariaBradesco", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarBradesco", "TabDupBancariaBradesco", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoFornBradesco", "TabDupBancariaBradesco", u"", "", u""},
    {T::Rotulo, "lblTipoCodBarBradesco", "TabDupBancariaBradesco", u"", "", u""},
    {T::Botao, "psqBancoBradesco1", "TabDupBancariaBradesco", u"...", "", u""},
    {T::Botao, "psqTipoCodBarbradesco", "TabDupBancariaBradesco", u"...", "", u""},
    {T::Radio, "rgTipoLayoutBradesco", "TabDupBancariaBradesco", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbRadio, "rgTipoServicoDupBradesco", "TabDupBancariaBradesco", u"Tipo de Serviço", "FINALIDADE_DOC", u"20=Pagamento Fornecedores|98=Pagamentos Diversos|22=Tributos"},
    {T::Led, "ComLed6", "TabDupBancariaCtb", u"", "", u""},
    {T::Botao, "SpeedButton19", "TabDupBancariaCtb", u"...", "", u""},
    {T::Botao, "SpeedButton20", "TabDupBancariaCtb", u"...", "", u""},
    {T::Grade, "dbCtrlGrdCtb", "TabDupBancariaCtb", u"", "", u""},
    {T::DbEdit, "dbeCampoBoletouCtb", "TabDupBancariaCtb", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtCodBancoFornCtb", "TabDupBancariaCtb", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarCtb", "TabDupBancariaCtb", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarCtb", "TabDupBancariaCtb", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoFornCtb", "TabDupBancariaCtb", u"", "", u""},
    {T::Rotulo, "lblCodBarCtb", "TabDupBancariaCtb", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarraCtb", "TabDupBancariaCtb", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarCtb", "TabDupBancariaCtb", u"", "", u""},
    {T::Botao, "psqBancoCtb", "TabDupBancariaCtb", u"...", "", u""},
    {T::Botao, "psqTipoCodBarCtb", "TabDupBancariaCtb", u"...", "", u""},
    {T::Radio, "rgTipoLayoutCtb", "TabDupBancariaCtb", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Painel, "pnlPagadorItau", "TabDupBancariaItau", u"", "", u""},
    {T::Led, "ComLed7", "TabDupBancariaItau", u"", "", u""},
    {T::Grade, "DBCtrlGrid5", "TabDupBancariaItau", u"", "", u""},
    {T::Botao, "SpeedButton21", "TabDupBancariaItau", u"...", "", u""},
    {T::Botao, "SpeedButton22", "TabDupBancariaItau", u"...", "", u""},
    {T::DbEdit, "dbeCampoBoletoItau", "TabDupBancariaItau", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtCodBancoFornItau", "TabDupBancariaItau", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarItau", "TabDupBancariaItau", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarItau", "TabDupBancariaItau", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoFornItau", "TabDupBancariaItau", u"", "", u""},
    {T::Rotulo, "lblCodBarItau", "TabDupBancariaItau", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarraItau", "TabDupBancariaItau", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarItau", "TabDupBancariaItau", u"", "", u""},
    {T::Botao, "psqBancoItau", "TabDupBancariaItau", u"...", "", u""},
    {T::Botao, "psqTipoCodBarItau", "TabDupBancariaItau", u"...", "", u""},
    {T::Radio, "rgTipoLayoutItau", "TabDupBancariaItau", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbRadio, "rgTipoServicoDupItau", "TabDupBancariaItau", u"Tipo de Serviço", "FINALIDADE_DOC", u"20=Pagamento Fornecedores|98=Pagamentos Diversos|22=Tributos"},
    {T::Led, "ComLed4", "TabDupBancariaReal", u"", "", u""},
    {T::Grade, "DBCtrlGrid4", "TabDupBancariaReal", u"", "", u""},
    {T::Botao, "SpeedButton15", "TabDupBancariaReal", u"...", "", u""},
    {T::Botao, "SpeedButton16", "TabDupBancariaReal", u"...", "", u""},
    {T::DbCheck, "ckPagFGTSReal", "TabDupBancariaReal", u"Pagamento FGTS", "PAGAMENTO_FGTS", u""},
    {T::DbEdit, "dbeCampoBoletoReal", "TabDupBancariaReal", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtCodBancoFornReal", "TabDupBancariaReal", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarReal", "TabDupBancariaReal", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarReal", "TabDupBancariaReal", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoFornReal", "TabDupBancariaReal", u"", "", u""},
    {T::Rotulo, "lblCodBarReal", "TabDupBancariaReal", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarraReal", "TabDupBancariaReal", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarReal", "TabDupBancariaReal", u"", "", u""},
    {T::Botao, "psqBancoReal", "TabDupBancariaReal", u"...", "", u""},
    {T::Botao, "psqTipoCodBarReal", "TabDupBancariaReal", u"...", "", u""},
    {T::Radio, "rgTipoLayoutReal", "TabDupBancariaReal", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbRadio, "rgTipoServicoDupReal", "TabDupBancariaReal", u"Tipo de Serviço", "FINALIDADE_DOC", u""},
    {T::Led, "ComLed8", "TabDupBancariaSantander", u"", "", u""},
    {T::Grade, "DBCtrlGrid6", "TabDupBancariaSantander", u"", "", u""},
    {T::Botao, "SpeedButton14", "TabDupBancariaSantander", u"...", "", u""},
    {T::Botao, "SpeedButton23", "TabDupBancariaSantander", u"...", "", u""},
    {T::DbEdit, "dbeCampoBoletoSantander", "TabDupBancariaSantander", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtCodBancoFornSantander", "TabDupBancariaSantander", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarSantander", "TabDupBancariaSantander", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarSantander", "TabDupBancariaSantander", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoFornSantander", "TabDupBancariaSantander", u"", "", u""},
    {T::Rotulo, "lblCodBarSantander", "TabDupBancariaSantander", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarraSantander", "TabDupBancariaSantander", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarSantander", "TabDupBancariaSantander", u"", "", u""},
    {T::Botao, "psqBancoSantander", "TabDupBancariaSantander", u"...", "", u""},
    {T::Botao, "psqTipoCodBarSantander", "TabDupBancariaSantander", u"...", "", u""},
    {T::Radio, "rgTipoLayoutSantander", "TabDupBancariaSantander", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Led, "ComLed5", "TabDupBancariaUnb", u"", "", u""},
    {T::Botao, "SpeedButton17", "TabDupBancariaUnb", u"...", "", u""},
    {T::Botao, "SpeedButton18", "TabDupBancariaUnb", u"...", "", u""},
    {T::Grade, "dbCtrlGrdUnb", "TabDupBancariaUnb", u"", "", u""},
    {T::DbEdit, "dbeCampoBoletoUnb", "TabDupBancariaUnb", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtCodBancoFornUnb", "TabDupBancariaUnb", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbtTipoCodBarUnb", "TabDupBancariaUnb", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarUnb", "TabDupBancariaUnb", u"Código de Barra", "", u""},
    {T::Rotulo, "lblBancoFornUnb", "TabDupBancariaUnb", u"", "", u""},
    {T::Rotulo, "lblCodBarUnb", "TabDupBancariaUnb", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarraUnb", "TabDupBancariaUnb", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarUnb", "TabDupBancariaUnb", u"", "", u""},
    {T::Botao, "psqBancoUnb", "TabDupBancariaUnb", u"...", "", u""},
    {T::Botao, "psqTipoCodBarUnb", "TabDupBancariaUnb", u"...", "", u""},
    {T::Radio, "rgTipoLayoutUnb", "TabDupBancariaUnb", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbCombo, "DBComboBox2", "TabHSBC", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::Painel, "pnlParcelaIpvaReal", "TabIpvaReal", u"", "", u""},
    {T::DbCombo, "dbFormaLancamentoItau", "TabItau", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbMemo, "DBM_chave_pix", "TabPix", u"Chave PIX", "CHAVE_PIX", u""},
    {T::DbMemo, "DBM_pix_qrcode", "TabPix", u"QR Code PIX", "PIX_QRCODE", u""},
    {T::DbRadio, "cxDBRG_tipo_chave_pix", "TabPix", u"Tipo Chave", "TIPO_CHAVE", u"01=Telefone|02=E-mail|03=CPF/CNPJ|04=Chave Aleatória|05=Dados Bancários"},
    {T::DbRadio, "cxDBRG_tipo_do_pagamento", "TabPix", u"Finalidade", "FINALIDADE_DOC", u"01= Crédito em Conta"},
    {T::DbCombo, "dbFormaLancamentoReal", "TabReal", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbCombo, "dbFormaLancamentoSantander", "TabSantander", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbEdit, "DBEdit10", "TabSheet1", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "DBEdit11", "TabSheet1", u"Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS", u""},
    {T::DbEdit, "DBEdit3", "TabSheet1", u"Valor", "VALOR", u""},
    {T::DbEdit, "DBEdit6", "TabSheet1", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "DBEdit4", "TabSheet1", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "DBEdit5", "TabSheet1", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbRadio, "TirvelDBRadioGroup6", "TabSheet1", u"Tipo da Conta", "TIPO_CONTA", u"01=Conta Corrente Individual|02=Conta Poupança Individual|03=Cota Depósito judicial/Dep. consignação Individual|11=Conta Corrente Conjunta|12=Conta Poupança Conjunta|13=Conta depósito judicial/Dep. consignação conjunta"},
    {T::DbEdit, "DBEdit7", "TabSheet1", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "DBEdit8", "TabSheet1", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "DBEdit9", "TabSheet1", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbTexto, "DBText4", "TabSheet1", u"", "DESCRICAO_PARAMETRO_PAG_INSS", u""},
    {T::Rotulo, "Label17", "TabSheet1", u"Código Pagamento INSS", "", u""},
    {T::Botao, "SpeedButton8", "TabSheet1", u"...", "", u""},
    {T::Botao, "SpeedButton9", "TabSheet1", u"...", "", u""},
    {T::DbRadio, "TirvelDBRadioGroup12", "TabSheet1", u"Finalidade", "FINALIDADE_DOC", u"10=Dividendos|20=Pagamento de Fornecedores|30=Salários|95=Pagamento da Guia da Previdência Social"},
    {T::Led, "ComLed2", "TabSheet2", u"", "", u""},
    {T::Grade, "DBCtrlGrid2", "TabSheet2", u"", "", u""},
    {T::DbEdit, "DBEdit13", "TabSheet2", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Rotulo, "Label20", "TabSheet2", u"Código de Barra", "", u""},
    {T::Rotulo, "Label21", "TabSheet2", u"", "", u""},
    {T::Botao, "SpeedButton10", "TabSheet2", u"...", "", u""},
    {T::Botao, "SpeedButton11", "TabSheet2", u"...", "", u""},
    {T::Botao, "SpeedButton12", "TabSheet2", u"...", "", u""},
    {T::DbEdit, "dbeCampoBoletoHSBC", "TabSheet2", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtTipoCodBarHSBC", "TabSheet2", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Edit, "edtCodBarHSBC", "TabSheet2", u"Código de Barra", "", u""},
    {T::Rotulo, "lblCodBarHSBC", "TabSheet2", u"Leitor CodBar", "", u""},
    {T::Rotulo, "lblTipoCodBarHSBC", "TabSheet2", u"", "", u""},
    {T::Botao, "psqTipoCodBarHSBC", "TabSheet2", u"...", "", u""},
    {T::Radio, "rgTipoLayoutHSBC", "TabSheet2", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbEdit, "DBEdit1", "TabSheet_cc", u"Valor", "VALOR", u""},
    {T::DbEdit, "DBEdit19", "TabSheet_cc", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "DBEdit32", "TabSheet_cc", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "Edit1", "TabSheet_cc", u"Instrução", "INSTRUCAO", u""},
    {T::Rotulo, "Label3", "TabSheet_cc", u"Hora Consulta Saldo", "", u""},
    {T::Rotulo, "Label45", "TabSheet_cc", u"Tipo de Documento", "", u""},
    {T::Botao, "SpeedButton2", "TabSheet_cc", u"...", "", u""},
    {T::DbEdit, "TirvelDBDateTimeEdit1", "TabSheet_cc", u"", "HORA_CONSULTA_SALDO", u""},
    {T::DbRadio, "TirvelRadioGroup5", "TabSheet_cc", u"", "TIPO_DOCUMENTO", u"01=01- Nota Fiscal / Fatura|02=02 - Fatura|03=03 - Nota Fiscal|04=04 - Duplicata|05=05 - Outros"},
    {T::DbEdit, "DBEdit26", "TabSheet_doc", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Rotulo, "Label2", "TabSheet_doc", u"Hora Consulta Saldo", "", u""},
    {T::Botao, "SpeedButton3", "TabSheet_doc", u"...", "", u""},
    {T::DbEdit, "TirvelDBDateTimeEdit4", "TabSheet_doc", u"", "HORA_CONSULTA_SALDO", u""},
    {T::DbRadio, "TirvelRadioGroup2", "TabSheet_doc", u"Tipo DOC/TED", "CAMPO_LIVRE", u"C=C (Outra Titularidade)|D=D (Mesma Titularidade)"},
    {T::DbRadio, "TirvelRadioGroup3", "TabSheet_doc", u"Finalidade", "FINALIDADE_DOC", u"1=Crédito em Conta Corrente|2=Pagamento de Aluguel/Condomínios|3=Pagamento de Duplicatas/Títulos|4=Pagamento de Dividendos|5=Pagamento de Mensalidades Escolares|6=Pagamento de Salários|7=Pagamento de Fornec/Honor.|8=Operações de Câmbio/Fundos/Bolsa Valores|9=Repasse Arrec./Pagto Tributos|10=Transferência Internac. em Reais|11=DOC/TED para Poupança|12=DOC/TED para Depósito Judicial|13=Pensão Alimentícia|14=Restituição de Imposto de Renda|99=Outros"},
    {T::DbRadio, "TirvelRadioGroup4", "TabSheet_doc", u"Finalidade", "FINALIDADE_DOC", u"1=Crédito em Conta Corrente|12=DOC para Depósito Judicial"},
    {T::DbRadio, "TirvelDBRadioGroup1", "TabSheet_doc", u"Tipo Conta", "TIPO_CONTA", u"01=Conta Corrente Individual|02=Conta Poupança Individual|03=Cota Depósito judicial/Dep. consignação Individual|11=Conta Corrente Conjunta|12=Conta Poupança Conjunta|13=Conta depósito judicial/Dep. consignação conjunta"},
    {T::Botao, "B_Banco_Pagfor", "TabSheet_terceiro", u"...", "", u""},
    {T::Led, "ComLed1", "TabSheet_terceiro", u"", "", u""},
    {T::Grade, "DBCtrlGrid1", "TabSheet_terceiro", u"", "", u""},
    {T::Botao, "SpeedButton1", "TabSheet_terceiro", u"...", "", u""},
    {T::Botao, "SpeedButton5", "TabSheet_terceiro", u"...", "", u""},
    {T::DbEdit, "dbeCampoBoletoBrd", "TabSheet_terceiro", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "dbtTipoCodBar", "TabSheet_terceiro", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::DbEdit, "edBanco", "TabSheet_terceiro", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Edit, "ed_Codigo_Barra", "TabSheet_terceiro", u"Código de Barra", "", u""},
    {T::Rotulo, "lb_Linha_Barra", "TabSheet_terceiro", u"Código de Barra", "", u""},
    {T::Rotulo, "lbbanco", "TabSheet_terceiro", u"", "", u""},
    {T::Rotulo, "lblCodBarBrd", "TabSheet_terceiro", u"Leitor CodBar desativado", "", u""},
    {T::Rotulo, "lblTipoCodBar", "TabSheet_terceiro", u"", "", u""},
    {T::Botao, "psqTipoCodBar", "TabSheet_terceiro", u"...", "", u""},
    {T::Radio, "rg_Linha_Barra", "TabSheet_terceiro", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Painel, "pnlDataExercicioBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlDividaAtivaTributoBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlFGTSBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlIeTributoBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlParcelaTributoBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlReceitaTributoBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlTipoServicoTributoBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlValorOutrasEntidadesBB", "TabTributoBB", u"", "", u""},
    {T::Painel, "pnlCodigoPagamentoBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlDataExercicioBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlDividaAtivaTributoBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlHonorarioBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlIeTributoBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlNumReferenciaBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlParcelaTributoBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlReceitaTributoBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlTipoServicoTributoBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlValorOutrasEntidadesBradesco", "TabTributoBradesco", u"", "", u""},
    {T::Painel, "pnlCodigoPagamento", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlDataExercicioItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlDividaAtivaTributoItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlHonorarioItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlIeTributoItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlNumReferenciaItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlParcelaTributoItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlReceitaTributoItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlTipoServicoTributoItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlValorOutrasEntidadesItau", "TabTributoItau", u"", "", u""},
    {T::Painel, "pnlDataExercicio", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlDividaAtivaTributoReal", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlFGTSReal", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlIeTributoReal", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlParcelaTributoReal", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlReceitaTributoReal", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlTipoServicoTributoReal", "TabTributoReal", u"", "", u""},
    {T::Painel, "pnlValorOutrasEntidadesReal", "TabTributoReal", u"", "", u""},
    {T::DbEdit, "dbeReferenciaTributo", "TabTributoReal", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::Rotulo, "lblReferenciaTributo", "TabTributoReal", u"Referência", "", u""},
    {T::Painel, "pnlDataExercicioSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlDividaAtivaTributoSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlFGTSSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlIeTributoSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlParcelaTributoSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlReceitaTributoSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlTipoServicoTributoSantander", "TabTributoSantander", u"", "", u""},
    {T::Painel, "pnlValorOutrasEntidadesSantander", "TabTributoSantander", u"", "", u""},
    {T::DbEdit, "dbeReferenciaTributoSantander", "TabTributoSantander", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::Rotulo, "lblReferenciaTributoSantander", "TabTributoSantander", u"Referência", "", u""},
    {T::Painel, "pnlDataExercicioUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlDividaAtivaTributoUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlFGTSUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlIeTributoUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlParcelaTributoUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlReceitaTributoUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlTipoDocumentoTribUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlTipoServicoTributoUnb", "TabTributoUnb", u"", "", u""},
    {T::Painel, "pnlValorOutrasEntidadesUnb", "TabTributoUnb", u"", "", u""},
    {T::DbEdit, "dbeCodReceitaUnb", "TabTributoUnb", u"Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO", u""},
    {T::DbEdit, "dbeReferenciaTributoUnb", "TabTributoUnb", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::Rotulo, "lblReferenciaTributoUnb", "TabTributoUnb", u"Referência", "", u""},
    {T::Botao, "psqCodPagGPSUnb", "TabTributoUnb", u"...", "", u""},
    {T::DbCombo, "dbFormaLancamentoUnb", "TabUnibanco", u"Forma de Lançamento", "DESCRICAO_MODALIDADE", u""},
    {T::DbCheck, "CkBPgtoFGTSSicoob", "TbSContasTributosComCodigoBarrasSicoob", u"Pagamento FGTS", "PAGAMENTO_FGTS", u""},
    {T::Led, "ComLedCtoSicoob", "TbSContasTributosComCodigoBarrasSicoob", u"", "", u""},
    {T::DbEdit, "EdtCodBarraSicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Código de Barra", "CODIGO_BARRA_BOLETO", u""},
    {T::DbEdit, "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Vencimento", "DATA_VENCIMENTO_BOLETO", u""},
    {T::DbEdit, "edtDataPagamentoSicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Data Pagamento", "DATA_PAGAMENTO_BOLETO", u""},
    {T::DbEdit, "EdtLinDig1SicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Bloco 1", "LINHA_DIGITAVEL_BLOCO1", u""},
    {T::DbEdit, "EdtLinDig2SicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Bloco 2", "LINHA_DIGITAVEL_BLOCO2", u""},
    {T::DbEdit, "EdtLinDig3SicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Bloco 3", "LINHA_DIGITAVEL_BLOCO3", u""},
    {T::DbEdit, "EdtLinDig4SicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Bloco 4", "LINHA_DIGITAVEL_BLOCO4", u""},
    {T::Rotulo, "LblCodBarCtoSicoob", "TbSContasTributosComCodigoBarrasSicoob", u"Leitor CodBar", "", u""},
    {T::Radio, "RdGTipoLayoutTributosSicoob", "TbSContasTributosComCodigoBarrasSicoob", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Botao, "SpeedButton30", "TbSContasTributosComCodigoBarrasSicoob", u"...", "", u""},
    {T::Botao, "SpeedButton32", "TbSContasTributosComCodigoBarrasSicoob", u"...", "", u""},
    {T::DbEdit, "edtValorSicoobCtaTriComCodigoBarra", "TbSContasTributosComCodigoBarrasSicoob", u"Valor", "VALOR", u""},
    {T::Painel, "PnlFavorecidoSicoob", "TbSCreditoCCSicoob", u"", "", u""},
    {T::DbEdit, "DBEdit156", "TbSCreditoCCSicoob", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornSicoob", "TbSCreditoCCSicoob", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornSicoob", "TbSCreditoCCSicoob", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornSicoob", "TbSCreditoCCSicoob", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornSicoob", "TbSCreditoCCSicoob", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::Botao, "SpeedButton29", "TbSCreditoCCSicoob", u"...", "", u""},
    {T::DbRadio, "cxDBRadioGroup28", "TbSCreditoCCSicoob", u"Câmara de Compensação", "CODIGO_COMPENSACAO", u"700=DOC|018=TED"},
    {T::Led, "ComLedSicoob", "TbSDupBancariaSicoob", u"", "", u""},
    {T::Grade, "DBCtrlGrid8", "TbSDupBancariaSicoob", u"", "", u""},
    {T::DbEdit, "DBEdTipoCodBarSicoob", "TbSDupBancariaSicoob", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::DbEdit, "DBEdit184", "TbSDupBancariaSicoob", u"Valor", "VALOR_CAMPO", u""},
    {T::DbEdit, "DBEdtCodBancoFornSicoob", "TbSDupBancariaSicoob", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Edit, "EdtCodBarraSicoob", "TbSDupBancariaSicoob", u"Código de Barra", "", u""},
    {T::Rotulo, "Label296", "TbSDupBancariaSicoob", u"Código de Barra", "", u""},
    {T::Rotulo, "LblBancoFornSicoob", "TbSDupBancariaSicoob", u"", "", u""},
    {T::Rotulo, "LblCodBarSicoob", "TbSDupBancariaSicoob", u"Leitor CodBar", "", u""},
    {T::Rotulo, "LblTipoCodigoBarraSicoob", "TbSDupBancariaSicoob", u"", "", u""},
    {T::Radio, "RdGTipoLayoutSicoob", "TbSDupBancariaSicoob", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Botao, "SpBBancoFornSicoob", "TbSDupBancariaSicoob", u"...", "", u""},
    {T::Botao, "SpBCodigoBarraSicoob", "TbSDupBancariaSicoob", u"...", "", u""},
    {T::Botao, "SpBTipoCodigoBarraSicoob", "TbSDupBancariaSicoob", u"...", "", u""},
    {T::Botao, "SpeedButton31", "TbSDupBancariaSicoob", u"...", "", u""},
    {T::DbLookup, "DBLkC_ModalidadeSicoob", "TbSSicoob", u"Forma de Lançamento", "MODALIDADE_PAGAMENTO", u""},
    {T::DbEdit, "DBEdit189", "TbSTributoSicoob", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::DbEdit, "DBEditExercicioSicoob", "TbSTributoSicoob", u"", "EXERCICIO", u""},
    {T::DbTexto, "DBText25", "TbSTributoSicoob", u"", "DESCRICAO_PARAMETRO_PAG_INSS", u""},
    {T::DbEdit, "Edt_CodigoPagamentoSicoob", "TbSTributoSicoob", u"Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS", u""},
    {T::Rotulo, "Label310", "TbSTributoSicoob", u"Código Pagamento INSS", "", u""},
    {T::Rotulo, "Label320", "TbSTributoSicoob", u"Referência", "", u""},
    {T::Rotulo, "LblExercicioSicoob", "TbSTributoSicoob", u"Exercício", "", u""},
    {T::Botao, "SpBCodigoPagamentoSicoob", "TbSTributoSicoob", u"...", "", u""},
    {T::DbEdit, "DBEdit2", "pnlCabecalho", u"Banco Pagador", "CODIGO_BANCO_MODALIDADE", u""},
    {T::DbTexto, "DBText2", "pnlCabecalho", u"", "BANCO_MODALIDADE", u""},
    {T::Botao, "SpeedButton6", "pnlCabecalho", u"...", "", u""},
    {T::Botao, "SpeedButton7", "pnlCabecalho", u"...", "", u""},
    {T::DbEdit, "dbtCodigoPagamentoItau", "pnlCodigoPagamento", u"Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS", u""},
    {T::Botao, "psqCodigoPagamentoItau", "pnlCodigoPagamento", u"...", "", u""},
    {T::DbEdit, "dbtCodigoPagamentoBradesco", "pnlCodigoPagamentoBradesco", u"Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS", u""},
    {T::Botao, "psqCodigoPagamentoBradesco", "pnlCodigoPagamentoBradesco", u"...", "", u""},
    {T::DbEdit, "dbAgFornBB", "pnlDadosFavorecidoBB", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornBB", "pnlDadosFavorecidoBB", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornBB", "pnlDadosFavorecidoBB", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornBB", "pnlDadosFavorecidoBB", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbeCodBancoForn", "pnlDadosFavorecidoBB", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Botao, "psqBancoBB1", "pnlDadosFavorecidoBB", u"...", "", u""},
    {T::DbEdit, "dbAgFornBradesco", "pnlDadosFavorecidoBradesco", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornBradesco", "pnlDadosFavorecidoBradesco", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornBradesco", "pnlDadosFavorecidoBradesco", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornBradesco", "pnlDadosFavorecidoBradesco", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbeCodBancoFornBradesco", "pnlDadosFavorecidoBradesco", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Botao, "psqBancoBradesco", "pnlDadosFavorecidoBradesco", u"...", "", u""},
    {T::DbEdit, "dbeCodBancoFornCtb", "pnlDadosFavorecidoCtb", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornCtb", "pnlDadosFavorecidoCtb", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornCtb", "pnlDadosFavorecidoCtb", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornCtb", "pnlDadosFavorecidoCtb", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornCtb", "pnlDadosFavorecidoCtb", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::Botao, "psqBancoCtb1", "pnlDadosFavorecidoCtb", u"...", "", u""},
    {T::DbEdit, "dbAgFornItau", "pnlDadosFavorecidoItau", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornItau", "pnlDadosFavorecidoItau", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornItau", "pnlDadosFavorecidoItau", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornItau", "pnlDadosFavorecidoItau", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbeCodBancoFornItau", "pnlDadosFavorecidoItau", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::Botao, "psqBancoItau1", "pnlDadosFavorecidoItau", u"...", "", u""},
    {T::DbEdit, "dbCcFornReal", "pnlDadosFavorecidoReal", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornReal", "pnlDadosFavorecidoReal", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbeCodBancoFornReal", "pnlDadosFavorecidoReal", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornReal", "pnlDadosFavorecidoReal", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornReal", "pnlDadosFavorecidoReal", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::Botao, "psqBancoReal1", "pnlDadosFavorecidoReal", u"...", "", u""},
    {T::DbEdit, "dbeCodBancoFornSantander", "pnlDadosFavorecidoSantander", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornSantander", "pnlDadosFavorecidoSantander", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornSantander", "pnlDadosFavorecidoSantander", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornSantander", "pnlDadosFavorecidoSantander", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornSantander", "pnlDadosFavorecidoSantander", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::Botao, "psqBancoSantander1", "pnlDadosFavorecidoSantander", u"...", "", u""},
    {T::DbEdit, "dbeCodBancoFornUnb", "pnlDadosFavorecidoUnb", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornUnb", "pnlDadosFavorecidoUnb", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornUnb", "pnlDadosFavorecidoUnb", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornUnb", "pnlDadosFavorecidoUnb", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornUnb", "pnlDadosFavorecidoUnb", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::Botao, "psqBancoUnb1", "pnlDadosFavorecidoUnb", u"...", "", u""},
    {T::DbEdit, "dbeExercicioDataExercicio", "pnlDataExercicio", u"", "EXERCICIO", u""},
    {T::Rotulo, "lblExercicio", "pnlDataExercicio", u"Exercício", "", u""},
    {T::DbEdit, "dbeExercicioDataExercicioBB", "pnlDataExercicioBB", u"", "EXERCICIO", u""},
    {T::Rotulo, "lblExercicioBB", "pnlDataExercicioBB", u"Exercício", "", u""},
    {T::DbEdit, "dbeExercicioDataExercicioBradesco", "pnlDataExercicioBradesco", u"", "EXERCICIO", u""},
    {T::Rotulo, "lblExercicioBradesco", "pnlDataExercicioBradesco", u"Exercício", "", u""},
    {T::DbEdit, "dbeExercicioDataExercicioItau", "pnlDataExercicioItau", u"", "EXERCICIO", u""},
    {T::Rotulo, "lblExercicioItau", "pnlDataExercicioItau", u"Exercício", "", u""},
    {T::DbEdit, "dbeExercicioDataExercicioSantander", "pnlDataExercicioSantander", u"", "EXERCICIO", u""},
    {T::Rotulo, "lblExercicioSantander", "pnlDataExercicioSantander", u"Exercício", "", u""},
    {T::DbEdit, "dbeExercicioDataExercicioUnb", "pnlDataExercicioUnb", u"", "EXERCICIO", u""},
    {T::Rotulo, "lblExercicioUnb", "pnlDataExercicioUnb", u"Exercício", "", u""},
    {T::DbEdit, "dbeDividaAtivaDividaAtivaTributoBB", "pnlDividaAtivaTributoBB", u"Dívida Ativa", "CODIGO_DIVIDA_ATIVA", u""},
    {T::DbEdit, "dbeDividaAtivaDividaAtivaTributoBradesco", "pnlDividaAtivaTributoBradesco", u"Dívida Ativa", "CODIGO_DIVIDA_ATIVA", u""},
    {T::DbEdit, "dbeDividaAtivaDividaAtivaTributoItau", "pnlDividaAtivaTributoItau", u"Dívida Ativa", "CODIGO_DIVIDA_ATIVA", u""},
    {T::DbEdit, "dbeDividaAtivaDividaAtivaTributoReal", "pnlDividaAtivaTributoReal", u"Dívida Ativa", "CODIGO_DIVIDA_ATIVA", u""},
    {T::DbEdit, "dbeDividaAtivaDividaAtivaTributoSantander", "pnlDividaAtivaTributoSantander", u"Dívida Ativa", "CODIGO_DIVIDA_ATIVA", u""},
    {T::DbEdit, "dbeDividaAtivaDividaAtivaTributoUnb", "pnlDividaAtivaTributoUnb", u"Dívida Ativa", "CODIGO_DIVIDA_ATIVA", u""},
    {T::DbEdit, "dbeDigitoLacreFGTSBB", "pnlFGTSBB", u"Dígito Lacre", "DIGITO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeIdFgtsFGTSBB", "pnlFGTSBB", u"Identificador FGTS", "ID_FGTS", u""},
    {T::DbEdit, "dbeLacreFGTSBB", "pnlFGTSBB", u"Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeDigitoLacreFGTSReal", "pnlFGTSReal", u"Dígito Lacre", "DIGITO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeIdFgtsFGTSReal", "pnlFGTSReal", u"Identificador FGTS", "ID_FGTS", u""},
    {T::DbEdit, "dbeLacreFGTSReal", "pnlFGTSReal", u"Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeDigitoLacreFGTSSantander", "pnlFGTSSantander", u"Dígito Lacre", "DIGITO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeIdFgtsFGTSSantander", "pnlFGTSSantander", u"Identificador FGTS", "ID_FGTS", u""},
    {T::DbEdit, "dbeLacreFGTSSantander", "pnlFGTSSantander", u"Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeDigitoLacreFGTSUnb", "pnlFGTSUnb", u"Dígito Lacre", "DIGITO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeIdFgtsFGTSUnb", "pnlFGTSUnb", u"Identificador FGTS", "ID_FGTS", u""},
    {T::DbEdit, "dbeLacreFGTSUnb", "pnlFGTSUnb", u"Lacre Conectividade Social", "NUMERO_LACRE_CONECT_SOCIAL", u""},
    {T::DbEdit, "dbeCnpjCpfFavorecidoBB", "pnlFavorecidoBB", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoBB", "pnlFavorecidoBB", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbRadio, "rgTipoPessoaBB", "pnlFavorecidoBB", u"Tipo Pessoa", "TIPO_PESSOA_FAVORECIDO", u"F=Física|J=Jurídica"},
    {T::DbEdit, "dbeCnpjCpfFavorecidoBradesco", "pnlFavorecidoBradesco", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoBradesco", "pnlFavorecidoBradesco", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "dbeCnpjCpfFavorecidoCtb", "pnlFavorecidoCtb", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoCtb", "pnlFavorecidoCtb", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "dbeCnpjCpfFavorecidoItau", "pnlFavorecidoItau", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoItau", "pnlFavorecidoItau", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "dbeCnpjCpfFavorecidoReal", "pnlFavorecidoReal", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoReal", "pnlFavorecidoReal", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbRadio, "rgTipoPessoaReal", "pnlFavorecidoReal", u"Tipo Pessoa", "TIPO_PESSOA_FAVORECIDO", u"F=Física|J=Jurídica"},
    {T::DbEdit, "dbeCnpjCpfFavorecidoSantander", "pnlFavorecidoSantander", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoSantander", "pnlFavorecidoSantander", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "dbeCnpjCpfFavorecidoUnb", "pnlFavorecidoUnb", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoUnb", "pnlFavorecidoUnb", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "dbeFilialCitiBank", "pnlFilialCCCtb", u"Filial", "CODIGO_FILIAL", u""},
    {T::Rotulo, "lblFilialCitiBank", "pnlFilialCCCtb", u"", "", u""},
    {T::Botao, "psqFilialCitiBank", "pnlFilialCCCtb", u"...", "", u""},
    {T::DbEdit, "dbeHonorarioHonorarioBradesco", "pnlHonorarioBradesco", u"Valor Honorário", "VALOR_HONORARIO", u""},
    {T::DbEdit, "dbeHonorarioHonorarioItau", "pnlHonorarioItau", u"Valor Honorário", "VALOR_HONORARIO", u""},
    {T::DbEdit, "dbeIeIeTributoBB", "pnlIeTributoBB", u"Inscrição Estadual", "INSCRICAO_ESTADUAL", u""},
    {T::DbEdit, "dbeIeIeTributoBradesco", "pnlIeTributoBradesco", u"Inscrição Estadual", "INSCRICAO_ESTADUAL", u""},
    {T::DbEdit, "dbeIeIeTributoItau", "pnlIeTributoItau", u"Inscrição Estadual", "INSCRICAO_ESTADUAL", u""},
    {T::DbEdit, "dbeIeIeTributoReal", "pnlIeTributoReal", u"Inscrição Estadual", "INSCRICAO_ESTADUAL", u""},
    {T::DbEdit, "dbeIeIeTributoSantander", "pnlIeTributoSantander", u"Inscrição Estadual", "INSCRICAO_ESTADUAL", u""},
    {T::DbEdit, "dbeIeIeTributoUnb", "pnlIeTributoUnb", u"Inscrição Estadual", "INSCRICAO_ESTADUAL", u""},
    {T::DbEdit, "dbeReferenciaNumReferenciaBradesco", "pnlNumReferenciaBradesco", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::DbEdit, "dbeReferenciaNumReferenciaItau", "pnlNumReferenciaItau", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::DbEdit, "dbeParcelaParcelaIpvaReal", "pnlParcelaIpvaReal", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeParcelaParcelaTributoBB", "pnlParcelaTributoBB", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeParcelaParcelaTributoBradesco", "pnlParcelaTributoBradesco", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeParcelaParcelaTributoItau", "pnlParcelaTributoItau", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeParcelaParcelaTributoReal", "pnlParcelaTributoReal", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeParcelaParcelaTributoSantander", "pnlParcelaTributoSantander", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeParcelaParcelaTributoUnb", "pnlParcelaTributoUnb", u"N° Parcela", "NUMERO_PARCELA_NOTIFICACAO", u""},
    {T::DbEdit, "dbeReceitaReceitaTributoBB", "pnlReceitaTributoBB", u"Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", u""},
    {T::DbEdit, "dbeReceitaReceitaTributoBradesco", "pnlReceitaTributoBradesco", u"Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", u""},
    {T::DbEdit, "dbeReceitaReceitaTributoItau", "pnlReceitaTributoItau", u"Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", u""},
    {T::DbEdit, "dbeReceitaReceitaTributoReal", "pnlReceitaTributoReal", u"Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", u""},
    {T::DbEdit, "dbeReceitaReceitaTributoSantander", "pnlReceitaTributoSantander", u"Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", u""},
    {T::DbEdit, "dbeReceitaReceitaTributoUnb", "pnlReceitaTributoUnb", u"Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA", u""},
    {T::DbEdit, "dbeTipoDocUnb", "pnlTipoDocumentoTribUnb", u"Tipo Documento", "TIPO_DOCUMENTO", u""},
    {T::Botao, "psqTipoDocUnb", "pnlTipoDocumentoTribUnb", u"...", "", u""},
    {T::DbRadio, "rgTipoServicoBB", "pnlTipoServPagBB", u"Tipo de Serviço", "FINALIDADE_DOC", u"20=Pagamento Fornecedor"},
    {T::DbRadio, "rgTipoServicoTributoBB", "pnlTipoServicoTributoBB", u"Tipo de Serviço", "FINALIDADE_DOC", u"22=Tributos"},
    {T::DbRadio, "rgTipoServicoTributoBradesco", "pnlTipoServicoTributoBradesco", u"Tipo de Serviço", "FINALIDADE_DOC", u"22=Tributos"},
    {T::DbRadio, "rgTipoServicoTributoItau", "pnlTipoServicoTributoItau", u"Tipo de Serviço", "FINALIDADE_DOC", u"22=Tributos"},
    {T::DbRadio, "rgTipoServicoTributoReal", "pnlTipoServicoTributoReal", u"Tipo de Serviço", "FINALIDADE_DOC", u"22=Tributos"},
    {T::DbRadio, "rgTipoServicoTributoSantander", "pnlTipoServicoTributoSantander", u"Tipo de Serviço", "FINALIDADE_DOC", u"22=Tributos"},
    {T::DbRadio, "rgTipoServicoTributoUnb", "pnlTipoServicoTributoUnb", u"Tipo de Serviço", "FINALIDADE_DOC", u"22=Tributos"},
    {T::DbEdit, "dbeOutrasEntidadesValorOutrasEntidadesBB", "pnlValorOutrasEntidadesBB", u"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", u""},
    {T::DbEdit, "dbeOutrasEntidadesValorOutrasEntidadesBradesco", "pnlValorOutrasEntidadesBradesco", u"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", u""},
    {T::DbEdit, "dbeOutrasEntidadesValorOutrasEntidadesItau", "pnlValorOutrasEntidadesItau", u"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", u""},
    {T::DbEdit, "dbeOutrasEntidadesValorOutrasEntidadesReal", "pnlValorOutrasEntidadesReal", u"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", u""},
    {T::DbEdit, "dbeOutrasEntidadesValorOutrasEntidadesSantander", "pnlValorOutrasEntidadesSantander", u"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", u""},
    {T::DbEdit, "dbeOutrasEntidadesValorOutrasEntidadesUnb", "pnlValorOutrasEntidadesUnb", u"Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES", u""},
    {T::DbLookup, "cmbBanrisulModalidade", "tabBanrisul", u"Forma de Lançamento", "MODALIDADE_PAGAMENTO", u""},
    {T::Painel, "PnlBanrisulFavorecido", "tabBanrisulContaCorrente", u"", "", u""},
    {T::Painel, "pnlBanrisulPix", "tabBanrisulContaCorrente", u"", "", u""},
    {T::Rotulo, "LblBancoFornBanrisul", "tabBanrisulContaCorrente", u"", "", u""},
    {T::Botao, "btnBanrisulBancoFornecedor", "tabBanrisulContaCorrente", u"...", "", u""},
    {T::DbEdit, "edtBanrisulAgenciaFornecedor", "tabBanrisulContaCorrente", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "edtBanrisulBancoFornecedor", "tabBanrisulContaCorrente", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "edtBanrisulContaCorrenteFornecedor", "tabBanrisulContaCorrente", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "edtBanrisulDigitoAgenciaFornecedor", "tabBanrisulContaCorrente", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "edtBanrisulDigitoContaCorrenteFornecedor", "tabBanrisulContaCorrente", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "edtBanrisulFavorecido", "tabBanrisulContaCorrente", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbRadio, "rgpBanrisulCamaraCompensacao", "tabBanrisulContaCorrente", u"Câmara de Compensação", "CODIGO_COMPENSACAO", u"700=DOC|018=TED|009=PIX"},
    {T::DbEdit, "EdtCodBarraBanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Código de Barra", "CODIGO_BARRA_BOLETO", u""},
    {T::DbEdit, "EdtLinDig1BanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Bloco 1", "LINHA_DIGITAVEL_BLOCO1", u""},
    {T::Radio, "RdGTipoLayoutTributosBanrisul", "tabBanrisulContasTributosComCodigoBarras", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Botao, "SpeedButton39", "tabBanrisulContasTributosComCodigoBarras", u"...", "", u""},
    {T::Botao, "btnBanrisulCodBrrasLimpaLinhaDigitavel", "tabBanrisulContasTributosComCodigoBarras", u"...", "", u""},
    {T::DbCheck, "cxDBCheckBox2", "tabBanrisulContasTributosComCodigoBarras", u"Pagamento FGTS", "PAGAMENTO_FGTS", u""},
    {T::DbEdit, "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Vencimento", "DATA_VENCIMENTO_BOLETO", u""},
    {T::DbEdit, "edtDataPagamentoBanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Data Pagamento", "DATA_PAGAMENTO_BOLETO", u""},
    {T::DbEdit, "edtLinDig2BanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Bloco 2", "LINHA_DIGITAVEL_BLOCO2", u""},
    {T::DbEdit, "edtLinDig3BanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Bloco 3", "LINHA_DIGITAVEL_BLOCO3", u""},
    {T::DbEdit, "edtLinDig4BanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Bloco 4", "LINHA_DIGITAVEL_BLOCO4", u""},
    {T::DbEdit, "edtValorBanrisulCtaTriComCodigoBarra", "tabBanrisulContasTributosComCodigoBarras", u"Valor", "VALOR", u""},
    {T::Led, "ComLed13", "tabBanrisulTT", u"", "", u""},
    {T::Grade, "DBCtrlGrid10", "tabBanrisulTT", u"", "", u""},
    {T::Rotulo, "LblTipoCodigoBarraBanrisul", "tabBanrisulTT", u"", "", u""},
    {T::Botao, "SpeedButton35", "tabBanrisulTT", u"...", "", u""},
    {T::Botao, "btnBanrisulBancoTT", "tabBanrisulTT", u"...", "", u""},
    {T::Botao, "btnBanrisulCodBarraLimpa", "tabBanrisulTT", u"...", "", u""},
    {T::Botao, "btnBanrisulTipoCodigoBarra", "tabBanrisulTT", u"...", "", u""},
    {T::DbEdit, "edtBanrisulBancoFornecedorTT", "tabBanrisulTT", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "edtBanrisulCampoCodBarraTT", "tabBanrisulTT", u"Valor", "VALOR_CAMPO", u""},
    {T::Edit, "edtBanrisulCodBarraTT", "tabBanrisulTT", u"Código de Barra", "", u""},
    {T::DbEdit, "edtBanrisulTipoCodBarraTT", "tabBanrisulTT", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Rotulo, "lblBanrisulCodBarras", "tabBanrisulTT", u"Código de Barra", "", u""},
    {T::Radio, "rgpBanrisulTipoLayout", "tabBanrisulTT", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Rotulo, "LblExercicioBanrisul", "tabBanrisulTributo", u"Exercício", "", u""},
    {T::Botao, "btnBanrisulTributoCodPagamento", "tabBanrisulTributo", u"...", "", u""},
    {T::DbEdit, "edtBanrisulTributoCodPagamento", "tabBanrisulTributo", u"Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS", u""},
    {T::DbEdit, "edtBanrisulTributoNumeroReferencia", "tabBanrisulTributo", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::DbEdit, "edtExercicioBanrisul", "tabBanrisulTributo", u"", "EXERCICIO", u""},
    {T::DbEdit, "ettBanrisulTributoCodPagamento", "tabBanrisulTributo", u"", "DESCRICAO_PARAMETRO_PAG_INSS", u""},
    {T::Rotulo, "lblBanrisulTributoCodPagamento", "tabBanrisulTributo", u"Código Pagamento INSS", "", u""},
    {T::Rotulo, "lblBanrisulTributoNumeroReferencia", "tabBanrisulTributo", u"Referência", "", u""},
    {T::DbLookup, "cmbSafraModalidade", "tabSafra", u"Forma de Lançamento", "MODALIDADE_PAGAMENTO", u""},
    {T::Painel, "PnlSafraFavorecido", "tabSafraContaCorrente", u"", "", u""},
    {T::Painel, "pnlSafraCamaraCompensacao", "tabSafraContaCorrente", u"", "", u""},
    {T::Rotulo, "LblBancoFornSafra", "tabSafraContaCorrente", u"", "", u""},
    {T::Botao, "btnCadastraBancoSafra", "tabSafraContaCorrente", u"...", "", u""},
    {T::Botao, "btnSafraBancoFornecedor", "tabSafraContaCorrente", u"...", "", u""},
    {T::DbEdit, "edtSafraBancoFornecedor", "tabSafraContaCorrente", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "edtSafraAgenciaFornecedor", "tabSafraContaCorrente", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "edtSafraDigitoAgenciaFornecedor", "tabSafraContaCorrente", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "edtSafraContaCorrenteFornecedor", "tabSafraContaCorrente", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "edtSafraDigitoContaCorrenteFornecedor", "tabSafraContaCorrente", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "edtSafraFavorecido", "tabSafraContaCorrente", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::Radio, "rgSafraCodigoOcorrencia", "tabSafraContaCorrente", u"", "", u"01=Inclusão"},
    {T::Radio, "rgSafraTipoDocumento", "tabSafraContaCorrente", u"", "", u"OUT=Outros"},
    {T::Led, "ComLed14", "tabSafraTitulo", u"", "", u""},
    {T::Rotulo, "LblTipoCodigoBarraSafra", "tabSafraTitulo", u"", "", u""},
    {T::Botao, "btnSafraBancoTT", "tabSafraTitulo", u"...", "", u""},
    {T::Botao, "btnSafraCodBarraLimpa", "tabSafraTitulo", u"...", "", u""},
    {T::Botao, "btnSafraTipoCodigoBarra", "tabSafraTitulo", u"...", "", u""},
    {T::DbEdit, "edtSafraBancoFornecedorTT", "tabSafraTitulo", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "edtSafraCampoCodBarraTT", "tabSafraTitulo", u"Valor", "VALOR_CAMPO", u""},
    {T::Edit, "edtSafraCodBarraTT", "tabSafraTitulo", u"Código de Barra", "", u""},
    {T::DbEdit, "edtSafraTipoCodBarraTT", "tabSafraTitulo", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Grade, "grdSafraCodigoBarras", "tabSafraTitulo", u"", "", u""},
    {T::Rotulo, "lblSafraCodBarras", "tabSafraTitulo", u"Código de Barra", "", u""},
    {T::Radio, "rgSafraCodigoOcorrenciaTT", "tabSafraTitulo", u"", "", u"01=Inclusão"},
    {T::Radio, "rgSafraTipoDocumentoTT", "tabSafraTitulo", u"", "", u"OUT=Outros"},
    {T::Radio, "rgpSafraTipoLayout", "tabSafraTitulo", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::DbLookup, "cmbSofisaModalidade", "tabSofisa", u"Forma de Lançamento", "MODALIDADE_PAGAMENTO", u""},
    {T::Painel, "pnlSofisaFavorecido", "tabSofisaContaCorrente", u"", "", u""},
    {T::Rotulo, "LblBancoFornSofisa", "tabSofisaContaCorrente", u"", "", u""},
    {T::Botao, "btnSofisaBancoFornecedor", "tabSofisaContaCorrente", u"...", "", u""},
    {T::DbEdit, "edtSofisaBancoFornecedor", "tabSofisaContaCorrente", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "edtSofisaFavorecido", "tabSofisaContaCorrente", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbRadio, "rgpSofisaCamaraCompensacao", "tabSofisaContaCorrente", u"Câmara de Compensação", "CODIGO_COMPENSACAO", u"700=DOC|018=TED"},
    {T::DbEdit, "EdtCodBarraSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Código de Barra", "CODIGO_BARRA_BOLETO", u""},
    {T::DbEdit, "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Vencimento", "DATA_VENCIMENTO_BOLETO", u""},
    {T::DbEdit, "edtDataPagamentoSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Data Pagamento", "DATA_PAGAMENTO_BOLETO", u""},
    {T::DbEdit, "EdtLinDig1SofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Bloco 1", "LINHA_DIGITAVEL_BLOCO1", u""},
    {T::DbEdit, "EdtLinDig2SofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Bloco 2", "LINHA_DIGITAVEL_BLOCO2", u""},
    {T::DbEdit, "EdtLinDig3SofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Bloco 3", "LINHA_DIGITAVEL_BLOCO3", u""},
    {T::DbEdit, "EdtLinDig4SofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Bloco 4", "LINHA_DIGITAVEL_BLOCO4", u""},
    {T::Radio, "RdGTipoLayoutTributosSofisa", "tabSofisaContasTributosComCodigoBarras", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Botao, "btnCodBarraSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"...", "", u""},
    {T::Botao, "btnSofisaCodBrrasLimpaLinhaDigitavel", "tabSofisaContasTributosComCodigoBarras", u"...", "", u""},
    {T::DbCheck, "cxDBCheckBox1", "tabSofisaContasTributosComCodigoBarras", u"Pagamento FGTS", "PAGAMENTO_FGTS", u""},
    {T::DbEdit, "edtValorSofisaCtaTriComCodigoBarra", "tabSofisaContasTributosComCodigoBarras", u"Valor", "VALOR", u""},
    {T::DbRadio, "ckb_Sofisa_tipo_chave_pix", "tabSofisaPIX", u"Tipo Chave", "TIPO_CHAVE", u"01=Telefone|02=E-mail|03=CPF/CNPJ|04=Chave Aleatória|05=Dados Bancários"},
    {T::DbRadio, "ckb_sofisa_tipo_do_pagamento", "tabSofisaPIX", u"Finalidade", "FINALIDADE_DOC", u"01= Crédito em Conta"},
    {T::DbMemo, "edt_Sofisa_chave_pix", "tabSofisaPIX", u"Chave PIX", "CHAVE_PIX", u""},
    {T::DbMemo, "edt_sofisa_pix_qrcode", "tabSofisaPIX", u"QR Code PIX", "PIX_QRCODE", u""},
    {T::Led, "ComLed12", "tabSofisaTT", u"", "", u""},
    {T::Grade, "DBCtrlGrid9", "tabSofisaTT", u"", "", u""},
    {T::Rotulo, "LblTipoCodigoBarraSofisa", "tabSofisaTT", u"", "", u""},
    {T::Botao, "SpeedButton36", "tabSofisaTT", u"...", "", u""},
    {T::Botao, "btnSofisaBancoTT", "tabSofisaTT", u"...", "", u""},
    {T::Botao, "btnSofisaCodBarraLimpa", "tabSofisaTT", u"...", "", u""},
    {T::Botao, "btnSofisaTipoCodigoBarra", "tabSofisaTT", u"...", "", u""},
    {T::DbEdit, "edtSofisaBancoFornecedorTT", "tabSofisaTT", u"Banco", "CODIGO_BANCO_FORNECEDOR", u""},
    {T::DbEdit, "edtSofisaCampoCodBarraTT", "tabSofisaTT", u"Valor", "VALOR_CAMPO", u""},
    {T::Edit, "edtSofisaCodBarraTT", "tabSofisaTT", u"Código de Barra", "", u""},
    {T::DbEdit, "edtSofisaTipoCodBarraTT", "tabSofisaTT", u"Tipo Cód. Barra", "ID_TIPO_CODBAR", u""},
    {T::Rotulo, "lblSofisaCodBarras", "tabSofisaTT", u"Código de Barra", "", u""},
    {T::Radio, "rgpSofisaTipoLayout", "tabSofisaTT", u" Tipo Lay-Out ", "", u"Código de Barra|Linha Digitável"},
    {T::Rotulo, "LblExercicioSofisa", "tabSofisaTributo", u"Exercício", "", u""},
    {T::Botao, "btnSofisaTributoCodPagamento", "tabSofisaTributo", u"...", "", u""},
    {T::DbEdit, "edtExercicioSofisa", "tabSofisaTributo", u"", "EXERCICIO", u""},
    {T::DbEdit, "edtSofisaTributoCodPagamento", "tabSofisaTributo", u"Código Pagamento INSS", "CODIGO_PARAMETRO_PAG_INSS", u""},
    {T::DbEdit, "edtSofisaTributoNumeroReferencia", "tabSofisaTributo", u"Referência", "NUMERO_REFERENCIA_TRIBUTO", u""},
    {T::DbEdit, "ettSofisaTributoCodPagamento", "tabSofisaTributo", u"", "DESCRICAO_PARAMETRO_PAG_INSS", u""},
    {T::Rotulo, "lblSofisaTributoCodPagamento", "tabSofisaTributo", u"Código Pagamento INSS", "", u""},
    {T::Rotulo, "lblSofisaTributoNumeroReferencia", "tabSofisaTributo", u"Referência", "", u""},
    {T::DbRadio, "cxDBRG_itau_pix", "tbPIX", u"Finalidade", "FINALIDADE_DOC", u"10=Dividendos|15=Debêntures |20=Fornecedores"},
    {T::DbRadio, "cxTipoChave", "tbPIX", u"Tipo Chave", "TIPO_CHAVE", u"01=Telefone|02=E-mail|03=CPF/CNPJ|04=Chave Aleatória|05=Dados Bancários"},
    {T::DbMemo, "memoChave", "tbPIX", u"Chave PIX", "CHAVE_PIX", u""},
    {T::DbMemo, "memoQRCode", "tbPIX", u"QR Code PIX", "PIX_QRCODE", u""},
    {T::DbEdit, "dbeDDACampoLivre", "Panel14", u"", "CAMPO_LIVRE", u""},
    {T::DbEdit, "dbeDDACodigoMotivoAlegacao", "Panel14", u"Motivo Alegação", "CODIGO_MOTIVO_ALEGACAO", u""},
    {T::DbEdit, "dbeDDADigitoCodigoBarra", "Panel14", u"Dígito", "DIGITO_CODIGO_BARRA", u""},
    {T::DbEdit, "dbeDDAMoeda", "Panel14", u"Moeda", "MOEDA", u""},
    {T::DbEdit, "dbeDDAReconhecimentoDivida", "Panel14", u"Reconhecimento Dívida", "RECONHECIMENTO_DIVIDA", u""},
    {T::Painel, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoSicoob", u"", "", u""},
    {T::DbEdit, "dbeCnpjCpfFavorecidoSicoob", "PnlFavorecidoSicoob", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoSicoob", "PnlFavorecidoSicoob", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbRadio, "ckb_Banrisul_tipo_chave_pix", "pnlBanrisulPix", u"Tipo Chave", "TIPO_CHAVE", u"01=Telefone|02=E-mail|03=CPF/CNPJ|04=Chave Aleatória|05=Dados Bancários"},
    {T::DbRadio, "ckb_Banrisul_tipo_conta_pix", "pnlBanrisulPix", u"Tipo Conta", "TIPO_CONTA", u"01=Conta Corrente|02=Conta Pagamento|03=Conta Poupança"},
    {T::DbMemo, "edt_Banrisul_chave_pix", "pnlBanrisulPix", u"Chave PIX", "CHAVE_PIX", u""},
    {T::DbRadio, "rgpSafraCamaraCompensacao", "pnlSafraCamaraCompensacao", u"Câmara de Compensação", "CODIGO_COMPENSACAO", u"01=DOC|02=TED|03=CC"},
    {T::DbEdit, "dbeCnpjCpfFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob", u"CNPJ/CPF", "CNPJ_CPF_FAVORECIDO", u""},
    {T::DbEdit, "dbeRazaoFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
    {T::DbEdit, "dbeValorTabCreditoCCBB", "TabCreditoCCBB", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaBB", "TabDupBancariaBB", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabTributoBB", "TabTributoBB", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabCreditoCCSantander", "TabCreditoCCSantander", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaSantander", "TabDupBancariaSantander", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabTributoSantander", "TabTributoSantander", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabIpvaSantander", "TabIpvaSantander", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabBanrisulContaCorrente", "tabBanrisulContaCorrente", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabBanrisulTT", "tabBanrisulTT", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabBanrisulTributo", "tabBanrisulTributo", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabSheet_doc", "TabSheet_doc", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabSheet_terceiro", "TabSheet_terceiro", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabSheet_ChequeOp", "TabSheet_ChequeOp", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDDA", "TabDDA", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabCreditoCCBradesco", "TabCreditoCCBradesco", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaBradesco", "TabDupBancariaBradesco", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabTributoBradesco", "TabTributoBradesco", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabIpvaBradeco", "TabIpvaBradeco", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabPix", "TabPix", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabCreditoCCItau", "TabCreditoCCItau", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaItau", "TabDupBancariaItau", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabTributoItau", "TabTributoItau", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabIpvaItau", "TabIpvaItau", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortbPIX", "tbPIX", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabCreditoCCReal", "TabCreditoCCReal", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaReal", "TabDupBancariaReal", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabTributoReal", "TabTributoReal", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabIpvaReal", "TabIpvaReal", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabSheet2", "TabSheet2", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabCreditoCCUnb", "TabCreditoCCUnb", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaUnb", "TabDupBancariaUnb", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabTributoUnb", "TabTributoUnb", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabSafraContaCorrente", "tabSafraContaCorrente", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabSafraTitulo", "tabSafraTitulo", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabSofisaContaCorrente", "tabSofisaContaCorrente", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabSofisaTT", "tabSofisaTT", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabSofisaTributo", "tabSofisaTributo", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValortabSofisaPIX", "tabSofisaPIX", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabCreditoCCCtb", "TabCreditoCCCtb", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTabDupBancariaCtb", "TabDupBancariaCtb", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTbSCreditoCCSicoob", "TbSCreditoCCSicoob", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTbSDupBancariaSicoob", "TbSDupBancariaSicoob", u"Valor", "VALOR", u""},
    {T::DbEdit, "dbeValorTbSTributoSicoob", "TbSTributoSicoob", u"Valor", "VALOR", u""},
    {T::DbRadio, "rgTipoContribuinteTabTributoBB", "TabTributoBB", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabTributoBB", "TabTributoBB", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabTributoBB", "TabTributoBB", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabTributoSantander", "TabTributoSantander", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabTributoSantander", "TabTributoSantander", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabTributoSantander", "TabTributoSantander", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabTributoBradesco", "TabTributoBradesco", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabTributoBradesco", "TabTributoBradesco", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabTributoBradesco", "TabTributoBradesco", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabTributoItau", "TabTributoItau", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabTributoItau", "TabTributoItau", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabTributoItau", "TabTributoItau", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabTributoReal", "TabTributoReal", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabTributoReal", "TabTributoReal", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabTributoReal", "TabTributoReal", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabTributoUnb", "TabTributoUnb", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabTributoUnb", "TabTributoUnb", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabTributoUnb", "TabTributoUnb", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuintetabBanrisulTributo", "tabBanrisulTributo", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuintetabBanrisulTributo", "tabBanrisulTributo", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuintetabBanrisulTributo", "tabBanrisulTributo", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuintetabSofisaTributo", "tabSofisaTributo", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuintetabSofisaTributo", "tabSofisaTributo", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuintetabSofisaTributo", "tabSofisaTributo", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTbSTributoSicoob", "TbSTributoSicoob", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTbSTributoSicoob", "TbSTributoSicoob", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTbSTributoSicoob", "TbSTributoSicoob", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabIpvaSantander", "TabIpvaSantander", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabIpvaSantander", "TabIpvaSantander", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabIpvaSantander", "TabIpvaSantander", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabIpvaBradeco", "TabIpvaBradeco", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabIpvaBradeco", "TabIpvaBradeco", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabIpvaBradeco", "TabIpvaBradeco", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabIpvaItau", "TabIpvaItau", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabIpvaItau", "TabIpvaItau", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabIpvaItau", "TabIpvaItau", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbRadio, "rgTipoContribuinteTabIpvaReal", "TabIpvaReal", u"Tipo de Identificação do Contribuinte", "TIPO_CONTRIBUINTE", u"1=CPF|2=CNPJ"},
    {T::DbEdit, "dbeIdContribuinteTabIpvaReal", "TabIpvaReal", u"Identificação do Contribuinte", "ID_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeNomeContribuinteTabIpvaReal", "TabIpvaReal", u"Nome do Contribuinte", "NOME_CONTRIBUINTE", u""},
    {T::DbEdit, "dbeRenavamTabIpvaSantander", "TabIpvaSantander", u"Renavam", "RENAVAM", u""},
    {T::DbEdit, "dbeNovoRenavamTabIpvaSantander", "TabIpvaSantander", u"Novo Renavam", "NOVO_RENAVAM", u""},
    {T::DbEdit, "dbePlacaTabIpvaSantander", "TabIpvaSantander", u"Placa", "PLACA", u""},
    {T::DbEdit, "dbeUfTabIpvaSantander", "TabIpvaSantander", u"UF", "UNIDADE_FEDERATIVA", u""},
    {T::DbEdit, "dbeMunicipioTabIpvaSantander", "TabIpvaSantander", u"Código Município", "CODIGO_MUNICIPIO", u""},
    {T::DbEdit, "dbeExercicioTabIpvaSantander", "TabIpvaSantander", u"Exercício", "EXERCICIO", u""},
    {T::DbEdit, "dbeRenavamTabIpvaBradeco", "TabIpvaBradeco", u"Renavam", "RENAVAM", u""},
    {T::DbEdit, "dbeNovoRenavamTabIpvaBradeco", "TabIpvaBradeco", u"Novo Renavam", "NOVO_RENAVAM", u""},
    {T::DbEdit, "dbePlacaTabIpvaBradeco", "TabIpvaBradeco", u"Placa", "PLACA", u""},
    {T::DbEdit, "dbeUfTabIpvaBradeco", "TabIpvaBradeco", u"UF", "UNIDADE_FEDERATIVA", u""},
    {T::DbEdit, "dbeMunicipioTabIpvaBradeco", "TabIpvaBradeco", u"Código Município", "CODIGO_MUNICIPIO", u""},
    {T::DbEdit, "dbeExercicioTabIpvaBradeco", "TabIpvaBradeco", u"Exercício", "EXERCICIO", u""},
    {T::DbEdit, "dbeRenavamTabIpvaItau", "TabIpvaItau", u"Renavam", "RENAVAM", u""},
    {T::DbEdit, "dbeNovoRenavamTabIpvaItau", "TabIpvaItau", u"Novo Renavam", "NOVO_RENAVAM", u""},
    {T::DbEdit, "dbePlacaTabIpvaItau", "TabIpvaItau", u"Placa", "PLACA", u""},
    {T::DbEdit, "dbeUfTabIpvaItau", "TabIpvaItau", u"UF", "UNIDADE_FEDERATIVA", u""},
    {T::DbEdit, "dbeMunicipioTabIpvaItau", "TabIpvaItau", u"Código Município", "CODIGO_MUNICIPIO", u""},
    {T::DbEdit, "dbeExercicioTabIpvaItau", "TabIpvaItau", u"Exercício", "EXERCICIO", u""},
    {T::DbEdit, "dbeRenavamTabIpvaReal", "TabIpvaReal", u"Renavam", "RENAVAM", u""},
    {T::DbEdit, "dbeNovoRenavamTabIpvaReal", "TabIpvaReal", u"Novo Renavam", "NOVO_RENAVAM", u""},
    {T::DbEdit, "dbePlacaTabIpvaReal", "TabIpvaReal", u"Placa", "PLACA", u""},
    {T::DbEdit, "dbeUfTabIpvaReal", "TabIpvaReal", u"UF", "UNIDADE_FEDERATIVA", u""},
    {T::DbEdit, "dbeMunicipioTabIpvaReal", "TabIpvaReal", u"Código Município", "CODIGO_MUNICIPIO", u""},
    {T::DbEdit, "dbeExercicioTabIpvaReal", "TabIpvaReal", u"Exercício", "EXERCICIO", u""},
    {T::DbEdit, "dbeCodigoRastreamentoDDA", "TabDDA", u"Código Rastreamento", "CODIGO_RASTREAMENTO", u""},
    {T::DbEdit, "dbeRazaoPagadorItau", "pnlPagadorItau", u"Pagador", "RAZAO_SOCIAL_PAGADOR", u""},
    {T::DbRadio, "rgTipoPessoaPagadorItau", "pnlPagadorItau", u"Tipo Pessoa Pagador", "TIPO_PESSOA_PAGADOR", u"F=Física|J=Jurídica"},
    {T::DbEdit, "dbeCnpjCpfPagadorItau", "pnlPagadorItau", u"CNPJ/CPF Pagador", "CNPJ_CPF_PAGADOR", u""},
    {T::DbEdit, "dbeRazaoSacadorItau", "pnlPagadorItau", u"Sacador", "RAZAO_SOCIAL_SACADOR", u""},
    {T::DbRadio, "rgTipoPessoaSacadorItau", "pnlPagadorItau", u"Tipo Pessoa Sacador", "TIPO_PESSOA_SACADOR", u"F=Física|J=Jurídica"},
    {T::DbEdit, "dbeCnpjCpfSacadorItau", "pnlPagadorItau", u"CNPJ/CPF Sacador", "CNPJ_CPF_SACADOR", u""},
    {T::DbLookup, "cmbFinalidadeDocBanrisul", "tabBanrisulContaCorrente", u"Finalidade DOC", "FINALIDADE_DOC", u""},
    {T::DbLookup, "cmbCompTipoServicoBanrisul", "tabBanrisulContaCorrente", u"Complemento Tipo Serviço", "COMP_TIPO_SERVICO", u""},
    {T::DbLookup, "cmbFinalidadeTedBanrisul", "tabBanrisulContaCorrente", u"Finalidade TED", "FINALIDADE_TED", u""},
    {T::DbEdit, "dbeIndicativoFormaPagamentoBanrisul", "tabBanrisulContaCorrente", u"Indicativo Forma Pagamento", "INDICATIVO_FORMA_PAGAMENTO", u""},
    {T::DbLookup, "cmbFinalidadeDocSofisa", "tabSofisaContaCorrente", u"Finalidade DOC", "FINALIDADE_DOC", u""},
    {T::DbLookup, "cmbCompTipoServicoSofisa", "tabSofisaContaCorrente", u"Complemento Tipo Serviço", "COMP_TIPO_SERVICO", u""},
    {T::DbLookup, "cmbFinalidadeTedSofisa", "tabSofisaContaCorrente", u"Finalidade TED", "FINALIDADE_TED", u""},
    {T::DbEdit, "dbeIndicativoFormaPagamentoSofisa", "tabSofisaContaCorrente", u"Indicativo Forma Pagamento", "INDICATIVO_FORMA_PAGAMENTO", u""},
    {T::DbLookup, "cmbFinalidadeDocSicoob", "TbSCreditoCCSicoob", u"Finalidade DOC", "FINALIDADE_DOC", u""},
    {T::DbLookup, "cmbCompTipoServicoSicoob", "TbSCreditoCCSicoob", u"Complemento Tipo Serviço", "COMP_TIPO_SERVICO", u""},
    {T::DbLookup, "cmbFinalidadeTedSicoob", "TbSCreditoCCSicoob", u"Finalidade TED", "FINALIDADE_TED", u""},
    {T::DbEdit, "dbeIndicativoFormaPagamentoSicoob", "TbSCreditoCCSicoob", u"Indicativo Forma Pagamento", "INDICATIVO_FORMA_PAGAMENTO", u""},
    {T::DbEdit, "dbAgFornPagForCC", "TabSheet_cc", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornPagForCC", "TabSheet_cc", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornPagForCC", "TabSheet_cc", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornPagForCC", "TabSheet_cc", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornPagForDoc", "TabSheet_doc", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornPagForDoc", "TabSheet_doc", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornPagForDoc", "TabSheet_doc", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornPagForDoc", "TabSheet_doc", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbAgFornSofisa", "tabSofisaContaCorrente", u"Agência", "CODIGO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbDigAgFornSofisa", "tabSofisaContaCorrente", u"Dígito Agência", "DIGITO_AGENCIA_FORNECEDOR", u""},
    {T::DbEdit, "dbCcFornSofisa", "tabSofisaContaCorrente", u"Conta Corrente", "CONTA_CORRENTE_FORNECEDOR", u""},
    {T::DbEdit, "dbDigCcFornSofisa", "tabSofisaContaCorrente", u"Dígito Conta", "DIGITO_CONTA_FORNECEDOR", u""},
    {T::DbEdit, "dbeRazaoFavorecidoPagForDoc", "TabSheet_doc", u"Favorecido", "RAZAO_SOCIAL_FAVORECIDO", u""},
};
// clang-format on

// A tab's scroll area follows what its page shows: when the rules show or hide the
// page's panels, the page's new size reaches the scroll area, which sizes the page and
// its scroll bar again.
class SegueConteudo : public QObject {
 public:
  // The scroll area is also the QObject parent, so it deletes this filter with itself. That is why
  // prepara can create one with a bare new and keep no pointer to it.
  explicit SegueConteudo(QScrollArea* rolagem) : QObject(rolagem), rolagem_(rolagem) {
    // The filter is put on the page inside the scroll area, so the page must already be set at
    // this point. A scroll area that is still empty gets no filter, and a page set later would not
    // be followed.
    if (QWidget* dentro = rolagem->widget()) dentro->installEventFilter(this);
  }
  // Watches the page's events and passes on just one kind, the request for a new layout. Qt sends
  // that request to a widget when something in its layout changes, such as a child panel being
  // shown or hidden.
  bool eventFilter(QObject* o, QEvent* e) override {
    // The second test ties the event to the page the scroll area holds now. If the page were
    // replaced, requests from the old one would no longer be forwarded.
    if (e->type() == QEvent::LayoutRequest && o == rolagem_->widget()) {
      // A fresh event is built because the one received belongs to the page's own delivery and
      // still has to reach it. It can live on the stack since sendEvent returns only after the
      // delivery; with postEvent it would have to be on the heap.
      QEvent pedido(QEvent::LayoutRequest);
      // Delivered at once, not queued, so the scroll area reacts within the same round of layout
      // work.
      QCoreApplication::sendEvent(rolagem_, &pedido);
    }
    // False lets the event go on to the page. With true the page would never lay out its own
    // children again after a panel is shown or hidden.
    return false;
  }

 private:
  // Not owned. It is the parent given in the constructor, so the pointer holds for as long as this
  // filter is in use.
  QScrollArea* rolagem_;
};

// The focus follows the table: each control after the one before it, a radio group's
// buttons after their group, a page control's tab bar and its scroll buttons after the
// page control. Widgets that hand their focus to another (a page control to its tab
// bar, a scroll area's viewport to the scroll area) are set aside while the chain is
// laid, so that each widget moves alone and not with what it holds.
void ordenaFoco(QWidget* corpo, const QList<QWidget*>& ordem) {
  // Each pair is a widget and the one it hands its focus to, kept so that the last loop can put
  // back exactly what was there.
  QList<std::pair<QWidget*, QWidget*>> procuradores;
  // Looks at all descendants of the body, not just those in the list, because a widget outside the
  // table, such as a scroll area's viewport, can hand its focus on too. The body itself is not
  // among them.
  for (QWidget* x : corpo->findChildren<QWidget*>())
    if (x->focusProxy()) {
      // The pair is stored before the link is cut on the next line; the other way round there
      // would be nothing left to restore.
      procuradores.append(std::pair{x, x->focusProxy()});
      // With the link cut, setTabOrder works on the widget itself and not on the one it points to.
      x->setFocusProxy(nullptr);
    }
  // The last widget that went into the chain; null until the first one that can take the focus is
  // found.
  QWidget* antes = nullptr;
  // The list comes from prepara in table order, so moving a row in the table moves its control in
  // the tab order.
  for (QWidget* x : ordem) {
    // Null entries are expected: a tab without a scroll area leaves one. Widgets that can't take
    // the focus, such as labels, are passed over without breaking the chain, since antes stays on
    // the last one that can. For A, a label and B the call made is A then B.
    if (!x || x->focusPolicy() == Qt::NoFocus) continue;
    // Qt orders widgets in pairs, and each call builds on the one before: for A, B, C the calls
    // are (A, B) and (B, C). Made in another order they could undo one another. Both widgets have
    // to be in the same window, which holds here as prepara takes them from under one body.
    if (antes) QWidget::setTabOrder(antes, x);
    antes = x;
  }
  // Restored only after the whole chain is laid. From here on a page control passes the focus to
  // its tab bar again.
  for (const auto& [x, p] : procuradores) x->setFocusProxy(p);
}

}  // namespace

// Gives a view of the table itself, with no copy; it is constant static data, so the view and
// pointers into it hold for the life of the program. The order of the rows is part of the data,
// because prepara takes the focus order from it. A new row needs a widget with the same object
// name in the form, or prepara throws.
std::span<const Controle> controles() { return tabela; }

// Finds a row by its control's name, and gives null for a name that isn't in the table, so callers
// must test the result as rgTipoLayoutClick does. The match is case-sensitive, which matters here:
// the names mix styles such as "TabBrasil" and "tabBanrisul".
const Controle* controle(const QString& nome) {
  // The index is built on the first call and kept, so that later lookups don't search the several
  // hundred rows. The language makes the setup of a local static happen once, even with calls from
  // more than one thread.
  static const QHash<QString, const Controle*> porNome = [] {
    QHash<QString, const Controle*> h;
    // The address of the table's own row is stored, which is why the loop variable is a reference:
    // with a copy each pointer would refer to a variable that is gone after the loop. If a name
    // appeared twice, the later row would win.
    for (const Controle& c : tabela) h.insert(QString::fromLatin1(c.nome), &c);
    // The lambda runs on the spot and just fills the constant; it is not kept for later calls.
    return h;
  }();
  // QHash::value gives a default value for a missing key, which for a pointer is null. The
  // constant hash is not changed by the lookup.
  return porNome.value(nome);
}

// Splits a row's choices into the captions shown and the values stored. Both lists have the same
// length and order, so index i in one belongs to index i in the other. Example for a DbRadio row:
// "F=Física|J=Jurídica" gives the values F and J and the captions Física and Jurídica.
Itens itens(const Controle& c) {
  // Starts with both lists empty, which is also the answer for a row without choices.
  Itens r;
  // The table keeps the choices as UTF-16 literals, so that accented captions come through
  // unchanged whatever the system's code page is. The text is read up to its terminating zero.
  const QString texto = QString::fromUtf16(c.itens);
  // This return is needed: splitting an empty string gives one empty item, not none, and the group
  // would get a single button without a caption. prepara relies on the empty lists to hide a group
  // that has no choices.
  if (texto.isEmpty()) return r;
  // The bar separates the choices, so a caption can't contain one. Slashes, commas and dashes are
  // free to use, as in "Pagamento de Aluguel/Condomínio".
  for (const QString& item : texto.split(u'|')) {
    // Only a DbRadio row has stored values in front of its captions. In a Radio row the equals
    // sign is ordinary text: "OUT=Outros" stays whole as the caption. For DbRadio the first equals
    // sign counts, so a caption may hold another one.
    const qsizetype igual = c.tipo == T::DbRadio ? item.indexOf(u'=') : -1;
    // Reached by each item of the other types and by a DbRadio item without an equals sign.
    if (igual < 0) {
      // Caption and value are then the same text, which keeps the two lists in step. "Código de
      // Barra|Linha Digitável" in a Radio row gives those two texts in both lists.
      r.legendas << item;
      r.valores << item;
    } else {
      // The value is what stands before the sign, taken as text: "018=TED" gives "018" with its
      // leading zero. Turning it into a number would make it 18, which is no longer the text in
      // the table.
      r.valores << item.left(igual);
      // The caption is the rest, spaces included: "01= Crédito em Conta" gives a caption that
      // starts with a space. A code repeated after the sign is part of the caption, so "01=01-
      // Nota Fiscal / Fatura" shows "01- Nota Fiscal / Fatura".
      r.legendas << item.mid(igual + 1);
    }
  }
  // For DbRadio rows prepara uses both lists; for Radio rows it takes the captions alone.
  return r;
}

// The button group is a child of this widget and is deleted with it. It does two jobs: it keeps at
// most one button checked, and it gives each button the number that serves as its index.
GrupoOpcoes::GrupoOpcoes(QWidget* parent) : QGroupBox(parent), grupo_(new QButtonGroup(this)) {
  // Giving the layout this widget as parent installs it, so no pointer is kept; setItems gets it
  // back through layout(). Without it the buttons would be added to a null layout.
  new QHBoxLayout(this);
  // idClicked comes from a click on a button, not from setChecked. That is why setItemIndex sends
  // escolhido itself, and why a change made by code isn't announced twice.
  connect(grupo_, &QButtonGroup::idClicked, this, [this](int i) {
    // A click on the option already chosen is not a change, so the listeners don't run again for
    // it.
    if (i == atual_) return;
    // Stored before the signal goes out, so that a listener that asks for itemIndex gets the new
    // choice and not the one before it.
    atual_ = i;
    // Carries the index of the button, which is its position in the list given to setItems.
    emit escolhido(i);
  });
}

// Replaces all options and leaves none chosen. The position of a caption becomes its index, and
// other code depends on it: the bar-code grid's queries take the index of a layout group as their
// tipo value. Changing the order of "Código de Barra|Linha Digitável" in the table would therefore
// pick the other layout.
void GrupoOpcoes::setItems(const QStringList& legendas) {
  // The loop runs over a list returned by value, so deleting while looping is fine; a deleted
  // button leaves its group and its layout by itself. The deletion is immediate, so this must not
  // be called from a signal of one of these buttons, which would still be in use.
  for (QAbstractButton* b : grupo_->buttons()) delete b;
  // An empty list makes no buttons, and count then gives 0, which prepara uses to hide the group.
  for (int i = 0; i < legendas.size(); ++i) {
    // Owned by this widget as its parent; the loop above deletes it when the options are replaced.
    auto* b = new QRadioButton(legendas[i], this);
    // The id is given explicitly. Left out, Qt would assign negative ids of its own, and button(i)
    // and itemIndex would no longer speak of positions.
    grupo_->addButton(b, i);
    // Adds the buttons from left to right, in the order of the captions.
    layout()->addWidget(b);
  }
  // The earlier choice went with its button. No escolhido is sent for this, so code that follows
  // the choice has to read itemIndex again after replacing the options.
  atual_ = -1;
}

// Answers from the stored index and doesn't ask the button group. The click handler, setItemIndex
// and setItems each keep it up to date, so a button checked directly, past these three, would not
// be seen here.
int GrupoOpcoes::itemIndex() const { return atual_; }
// The number of options now in the group, so valid indexes run from 0 to count() - 1.
int GrupoOpcoes::count() const { return static_cast<int>(grupo_->buttons().size()); }
// Gives null for an index without a button, -1 included; the cast passes a null through. The cast
// itself fits each button, since setItems adds only radio buttons.
QRadioButton* GrupoOpcoes::button(int i) const {
  return qobject_cast<QRadioButton*>(grupo_->button(i));
}

// Chooses an option from code. Unlike a plain setChecked on a button it also sends escolhido, so
// listeners react as they do to a click. Passing -1 clears the choice.
void GrupoOpcoes::setItemIndex(int i) {
  // Setting the present index again does nothing and sends nothing. This also ends a loop in which
  // a listener of escolhido sets the same index once more.
  if (i == atual_) return;
  // The group finds the button by the id given in setItems and returns null when there is none.
  if (QAbstractButton* b = grupo_->button(i)) {
    // The group is exclusive, so checking this button unchecks the one before it. The click
    // handler doesn't run for it.
    b->setChecked(true);
  } else if (QAbstractButton* marcado = grupo_->checkedButton()) {
    // An exclusive group won't let its checked button be unchecked, so the rule is lifted for this
    // one step. Without that the call on the next line would have no effect and the old option
    // would still look chosen.
    grupo_->setExclusive(false);
    marcado->setChecked(false);
    // Put back before the signal goes out, so that a listener finds the group in its normal state.
    grupo_->setExclusive(true);
    // With the mark removed, whatever index was asked for is stored and announced as -1. In a
    // group of two with option 1 chosen, both setItemIndex(-1) and setItemIndex(5) end here.
    i = -1;
  }
  // As with a click, the index is stored first and announced after, so listeners read the new
  // value.
  atual_ = i;
  // Sent for each real change, clearing included; a listener must be ready for -1, as
  // rgTipoLayoutClick is with its i >= 0 test.
  emit escolhido(i);
}

// Connects the form's widgets to the data and returns them by name. registro is the source for the
// record's columns, grade the one for the rows of the bar-code field grid. It is a setup step for
// a body whose widgets already exist: it creates no controls, it looks them up, binds them, fills
// their choices and finally orders the focus.
QHash<QString, QWidget*> prepara(QWidget* corpo, widgets::DataSource* registro,
                                 widgets::DataSource* grade) {
  QHash<QString, QWidget*> todos;
  // Gathers all descendants once, so each row needs just a hash lookup and not a search of the
  // whole tree. Widgets without an object name share the empty key, and of two with the same name
  // one is kept; a control must therefore have a name of its own.
  for (QWidget* x : corpo->findChildren<QWidget*>()) todos.insert(x->objectName(), x);
  QHash<QString, QWidget*> w;
  // Collects the widgets for the tab order while the table is walked. It may hold null entries and
  // widgets that can't take the focus; ordenaFoco sorts those out.
  QList<QWidget*> ordem;
  // One pass over the table in its written order. A tab's own row comes early, while many of its
  // controls stand much further down, so the order of the rows and not the nesting decides where
  // the focus goes next.
  for (const Controle& c : tabela) {
    const QString nome = QString::fromLatin1(c.nome);
    const QString coluna = QString::fromLatin1(c.coluna);
    // Gives null when the form has no widget of this name.
    QWidget* x = todos.value(nome);
    // A mismatch between the table and the form is an error in the program, not in the user's
    // data, so it stops the setup at once and names the control. The rows before it are already
    // bound by then.
    if (!x) throw std::logic_error("modality editor: no control " + nome.toStdString());
    w.insert(nome, x);
    // VALOR_CAMPO is a column of the field grid's rows; the others are taken from the record. On
    // the Banco do Brasil slip tab dbeCampoBoletoBB edits the current grid row through grade,
    // while dbeValorTabDupBancariaBB beside it edits the record's VALOR through registro.
    widgets::DataSource* fonte = coluna == QLatin1String("VALOR_CAMPO") ? grade : registro;
    // The casts to the control classes in the cases below are mostly static and so unchecked: the
    // widget in the form has to be of the class that belongs to the row's type. A case that ends
    // with break goes on to the common append after the switch; one that ends with continue has
    // put its own entries into the focus list.
    switch (c.tipo) {
      // A tab has no data of its own. What counts is the scroll area around its contents, which
      // takes the tab's place in the focus order.
      case T::Aba: {
        // The scroll area is found by a naming rule: "rolagem_" and the tab's name, so
        // "rolagem_TabBrasil" for TabBrasil. A tab without one is allowed; the lookup and the cast
        // then both give null.
        auto* rolagem = qobject_cast<QScrollArea*>(todos.value(QStringLiteral("rolagem_") + nome));
        // The new object belongs to the scroll area through its constructor, so nothing is leaked
        // and no pointer has to be kept.
        if (rolagem) new SegueConteudo(rolagem);
        // May append null for a tab without a scroll area; ordenaFoco skips it.
        ordem << rolagem;
        // Goes to the next row of the table, past the append after the switch, so the tab page
        // itself doesn't enter the focus order.
        continue;
      }
      // Both the outer control with one tab per bank and the inner ones with the kinds of payment
      // come through here.
      case T::Paginas: {
        auto* pg = static_cast<QTabWidget*>(x);
        // The tab bar is a widget of its own and has to be listed, or it would keep whatever place
        // it had in the chain.
        ordem << pg << pg->tabBar();
        // The tab bar's scroll buttons, after it, as the tab bar made them.
        for (QObject* b : pg->tabBar()->children())
          if (auto* botao = qobject_cast<QToolButton*>(b)) ordem << botao;
        // All the parts of the page control are in the list by now; the common append would add it
        // a second time.
        continue;
      }
      // The most frequent kind of row. Many edits share a column: nearly each payment tab has one
      // for VALOR, for instance. They all show the same record value, so an amount typed on one
      // tab is also there on the tab of another bank.
      case T::DbEdit: {
        auto* e = static_cast<widgets::DbEdit*>(x);
        // The column name comes from the table as it is, so it has to be a column of the source
        // chosen above.
        e->bind(fonte, coluna);
        // A CNPJ or CPF shows its mask; it is typed and stored without one.
        if (coluna.startsWith(QLatin1String("CNPJ_CPF_")) ||
            coluna == QLatin1String("ID_CONTRIBUINTE"))
          e->formatShown = &FormataCpfCnpj;
        // The edit itself goes into the focus order after the switch.
        break;
      }
      // Long texts, such as the PIX key and QR code, are bound like a plain edit but have a class
      // of their own.
      case T::DbMemo:
        static_cast<widgets::DbMemo*>(x)->bind(fonte, coluna);
        break;
      // A radio group that stores the value of the chosen option in its column, unlike the Radio
      // rows further down, which have no column.
      case T::DbRadio: {
        auto* g = static_cast<widgets::DbRadioGroup*>(x);
        // Captions and stored values, split at the equals sign: "1=CPF|2=CNPJ" shows CPF and CNPJ
        // and stores 1 or 2.
        const Itens i = itens(c);
        // The options go in before the group is bound, so that the record's value has buttons to
        // be matched against.
        g->setItems(i.legendas, i.valores);
        g->bind(fonte, coluna);
        // A group with nothing to choose is no empty frame on its page.
        if (i.legendas.isEmpty()) g->hide();
        // The group comes first and its buttons follow, in the order of the choices.
        ordem << g;
        // Runs until button(b) gives null, which marks the end of the options. A group without
        // choices adds no buttons.
        for (int b = 0; g->button(b); ++b) ordem << g->button(b);
        // The group is in the list already, with its buttons after it, so the common append must
        // not be reached.
        continue;
      }
      // A choice that belongs to the window and not to the record, such as whether the text typed
      // is a bar code or a typeable line. There is nothing to bind, and the rest of the editor
      // reads it by index.
      case T::Radio: {
        auto* g = static_cast<GrupoOpcoes*>(x);
        // Only the captions are used, as this kind has no stored values. The group starts with
        // nothing chosen: setItems leaves the index at -1.
        g->setItems(itens(c).legendas);
        // The same rule as for the groups bound to the record: without options the group is not
        // shown.
        if (g->count() == 0) g->hide();
        ordem << g;
        // The indexes match the ids given in setItems, so each call finds its button.
        for (int b = 0; b < g->count(); ++b) ordem << g->button(b);
        // As above, the group and its buttons are already listed.
        continue;
      }
      // The combo for the form of payment on several bank tabs, tied to DESCRICAO_MODALIDADE, so
      // the record keeps the text of the choice in that column.
      case T::DbCombo: {
        auto* cb = static_cast<widgets::DbComboBox*>(x);
        // The combo rows of the table carry no choices, so the list is empty after this call and
        // has to be filled elsewhere before the user can pick from it.
        cb->setItems(itens(c).legendas);
        cb->bind(fonte, coluna);
        break;
      }
      // Only the record's side is bound here, that is the column that takes the chosen key. This
      // function does not set where the combo gets the rows it offers.
      case T::DbLookup:
        static_cast<widgets::DbLookupCombo*>(x)->bind(fonte, coluna);
        break;
      // The check boxes in the table all stand for PAGAMENTO_FGTS.
      case T::DbCheck: {
        auto* ck = static_cast<widgets::DbCheckBox*>(x);
        // The column holds a number, 1 or 0, and not a truth value. The pair is set before the
        // binding, so that the record's value is read by the right rule from the start.
        ck->setValues(1, 0);
        ck->bind(fonte, coluna);
        break;
      }
      // Shows a column as text beside the field it explains, such as the bank's name next to its
      // number in the header.
      case T::DbTexto:
        static_cast<widgets::DbText*>(x)->bind(fonte, coluna);
        break;
      // The field grid of a slip tab. The tabs that have one all show the same rows, because each
      // grid is given the same source, and moving to another row in one moves the shared cursor.
      case T::Grade: {
        auto* g = static_cast<widgets::DbGrid*>(x);
        // Bound to a whole source and not to a column, which is why the column is empty in these
        // rows of the table.
        g->setDataSource(grade);
        // Two columns, the field's description and its value, with widths of 220 and 260. The name
        // of the record column that each row stands for is in the data as NOME_CAMPO but isn't
        // shown.
        g->setColumns(
            {widgets::column(QStringLiteral("DESCRICAO_CAMPO"), QStringLiteral("Campo"), 220),
             widgets::column(QStringLiteral("VALOR_CAMPO"), QStringLiteral("Valor"), 260)});
        // A value is changed in the edit for VALOR_CAMPO on the same tab, which works on the
        // grid's current row; the grid is there to choose the row and show the result.
        g->setReadOnly(true);
        break;
      }
      // Panels, labels, buttons, reader controls and plain edits have nothing to bind. They are
      // still looked up and returned by name, so that the window can show, hide, retitle or
      // connect them.
      default:
        break;
    }
    // Reached by the rows whose case ended with break. Panels and labels come along here too;
    // those that can't take the focus are dropped in ordenaFoco.
    ordem << x;
  }
  // Done once, after the last row, because the order runs across the whole body and the radio
  // buttons it includes are created during the walk. Called earlier, it would miss them.
  ordenaFoco(corpo, ordem);
  // The pointers are not owned by the map: the widgets belong to the form, and the map is of use
  // only while the form lives.
  return w;
}

}  // namespace modalidade::janela
