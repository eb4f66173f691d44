#pragma once

// Which pages, panels, captions and editability the invoice header editor shows for
// one invoice, decided apart from its widgets: from the invoice's origin and
// category, the company's configuration and country, and the user's right to change
// the totals. DecideLayout is pure; the window reads the category, the right and the
// configuration (the three small reads below and ValoresConfiguracao), asks for the
// layout and applies every member to its controls.
//
// Every member has a definite value for every input: a show never leaves a page or a
// panel as the previous invoice left it. A category key without a category row is
// laid out as a category whose flags are all 0 (and an empty category name).
//
// Two moments:
//  - Exibicao: the window is being shown. Everything below is decided.
//  - SaidaCategoria: the category field was left. Only the category rules run
//    again; the members marked [show] are copied from EntradaLayout::anterior (the
//    layout the window applied last), every other member is decided anew.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace data {
class Session;
}  // namespace data

// The category row as the layout reads it; flags are numbers (1 meaning yes), a null
// flag reads as 0.
struct CategoriaLayout {
  bool encontrada = false;      // a category row exists for the key
  bool ativa = false;           // ATIVA = 1
  bool permitida = false;       // the user may use it (no user list, or listed in it)
  bool ativaPermitida = false;  // both
  QString descricao;
  int notaTransferenciaIcms = 0;
  int possuiRegimeEspecial = 0;
  int servicos = 0;
  int frete = 0;
  int estoque = 0;
  int livroFiscal = 0;
  int contaDebito = 0;
  int objetoCustoItemNotaEntrada = 0;
  int devolucao = 0;
  int imprimeNotaDevolucao = 0;
  int registro88Grf = 0;
  int importacao = 0;
  int notaComplemento = 0;
  int informarEquipamentoItem = 0;
  int realizarApontamentoRetRem = 0;
};

// The category row of ZORVA_MAT.CATEGORIA_NOTA_ENTRADA by key, and whether it is
// active and, when it uses the user list, permitted for the session's user
// (ZORVA_MAT.CATEGORIA_ENTRADA_USUARIO). A null or unknown key: not found.
CategoriaLayout LeCategoriaLayout(data::Session& db, const QVariant& sequencialCategoria);

// How the edit controls of a container are left.
enum class EstadoFilhos {
  Projeto,         // as the window's design has them
  Editaveis,       // HabilitaControlesFilhos(container, true)
  SomenteLeitura,  // HabilitaControlesFilhos(container, false)
};

// The item query the show opens beside the stock items (always opened).
enum class QueryItens { Nenhuma, ItemNotaServico, ItemEspecieNota, ItemDevolucao };

// The invoice row's columns the category rules write. Each change is set only when
// the rules make it for this invoice and state; the window applies those set, in
// this order, and nothing else.
struct AlteracoesLinhaLayout {
  bool gravaNomeCategoria = false;  // NOME_CATEGORIA := nomeCategoria (row edited/inserted)
  QString nomeCategoria;
  bool gravaImprimeNota = false;  // IMPRIME_NOTA := imprimeNota (row edited/inserted)
  int imprimeNota = 0;
  bool limpaTransporte = false;  // every column of ColunasTransporte() cleared (edited/inserted)
  // Party of the invoice: the row is put into editing first when it is neither
  // edited nor inserted, then the column is cleared.
  bool limpaCgcFornecedor = false;  // CGC_FORNECEDOR := null
  bool limpaCgcCliente = false;     // CGC_CLIENTE := null
  bool limpaUfDestino = false;      // UF_DESTINO := null (row edited/inserted)

  bool operator==(const AlteracoesLinhaLayout&) const = default;
};

// The transport columns cleared when the category has no transport data.
QStringList ColunasTransporte();

// Height of the tax-lines group when it shares the page with the other taxes; 0: no
// fixed height (the page's layout sizes the group). Height of the complement panel
// when shown.
inline constexpr int AlturaGrIcmsIpiReduzida = 253;
inline constexpr int AlturaGrIcmsIpiProjeto = 0;
inline constexpr int AlturaPnlComplemento = 67;

// Every control or page the layout rules name. Companion controls that always take
// the same value are listed in the member's comment; the window applies the member
// to each of them. "Habilitado" members also decide the colour: enabled fields are
// white (the window colour), disabled ones the menu colour. A container's "Filhos"
// state goes first, then the visibility and "Habilitado" members of what it holds.
struct LayoutNota {
  // ---- header panel (Panel1) --------------------------------------------------------
  bool DBEdit48Habilitado = false;  // [show] ICMS substitution value: always disabled
  QString Label1Caption = QStringLiteral("Fornecedor");     // "Fornecedor" / "Cliente"
  QString DBEdit1Campo = QStringLiteral("CGC_FORNECEDOR");  // DataField of the tax-id field
  // DataField of the name beside it (DBText_RAZAO_SOCIAL_FORNECEDOR)
  QString RazaoSocialCampo = QStringLiteral("RAZAO_SOCIAL_FORNECEDOR");
  bool B_SairHabilitado = true;  // [show]
  // Document and complement number: positions in pixels (in a laid-out row, the
  // order of the three controls from left to right) and tab orders within Panel1.
  bool DBEdit25Visivel = false;             // [show]
  int DBEdit25Left = 331;                   // [show]
  int DBEdit25TabOrder = 4;                 // [show]
  bool Label29Visivel = false;              // [show] the "a" label
  int Label29Left = 177;                    // [show]
  bool DBEdit30Visivel = false;             // [show]
  int DBEdit30Left = 240;                   // [show]
  int DBEdit30TabOrder = 3;                 // [show]
  bool DBEdit32Habilitado = false;          // [show] rural property, and SpeedButton5
  bool PnlControleTimbradoVisivel = false;  // [show]

  // ---- "Dados" page (TabSheet1) -----------------------------------------------------
  bool Panel3Habilitado = true;                       // [show] values panel
  EstadoFilhos Panel3Filhos = EstadoFilhos::Projeto;  // [show]
  bool DBEdit37Habilitado = true;                     // [show] products total
  bool DBEdit42Habilitado = true;                     // [show] invoice total
  bool pnlEmpenhoVisivel = false;
  QString Label52Caption = QStringLiteral("Empenho");  // [show] "Empenho" / "Conta Contábil"
  bool GroupBox2Visivel = false;                       // complement group
  bool PnlTransportadoraVisivel = false;
  EstadoFilhos PnlTransportadoraFilhos = EstadoFilhos::Projeto;
  bool DBLookupComboBox3Visivel = true;  // freight mode: lblModalidadeFrete, DBLookupComboBox3
  bool DBEdit52Visivel = true;           // carrier: Label58, DBEdit52, SpeedButton10, DBText16
  bool DBEdit55Visivel = true;           // plate: Label62, DBEdit55, DBEdit15
  bool DBEdit17Visivel = true;           // transport modality: lblModalidadeTransporte, DBEdit17,
                                         // b_modalidade, DBText19
  bool PnlComplementoVisivel = false;
  int PnlComplementoAltura = 0;
  bool DBEdit51Visivel = true;            // purchase order: Label57, DBEdit51, SpeedButton9
  bool DBLookupComboBox1Visivel = false;  // destination state, and Label3

  // ---- pages ------------------------------------------------------------------------
  bool TabSheet2Visivel = false;   // stock items
  bool TabSheet3Visivel = false;   // "Impostos"
  bool TabSheet4Visivel = false;   // customer-return items
  bool TabSheet5Visivel = false;   // freight links: always hidden
  bool TabSheet7Visivel = false;   // description and service items
  bool TabSheet8Visivel = false;   // livestock-species items
  bool TabSheet9Visivel = false;   // [show] "Financeiro"
  bool TabSheet10Visivel = false;  // service or freight view of the stock items

  // ---- "Impostos" page --------------------------------------------------------------
  bool GrIcmsIpiVisivel = false;
  int GrIcmsIpiAltura = AlturaGrIcmsIpiProjeto;
  QString GrIcmsIpiCaption = QStringLiteral("ICMS/IPI/PIS/COFINS/ISS");  // [show] or "IVA"
  bool GrOutrosImpostosVisivel = false;       // fills the space under GrIcmsIpi when shown
  bool b_update_tributacaoHabilitado = true;  // [show] tax modify button
  bool Modificar1Habilitado = true;           // [show] its menu item "Modifica"
  // Tax grid menu items "Adicionar" and "Excluir": applied before
  // HabilitaDesabilitaTributacao, which sets them again.
  bool Adicionar1Habilitado = true;                  // [show]
  bool Excluir1Habilitado = true;                    // [show]
  bool b_adiciona_outros_impostosHabilitado = true;  // [show]
  bool b_modifica_outros_impostosHabilitado = true;  // [show]
  bool b_del_tributacaoHabilitado = true;            // [show]
  // Other-tax grid menu items "Adiciona", "Modifica", "Exclui".
  bool AdicionaOutrosImpostosHabilitado = true;  // [show]
  bool ModificaOutrosImpostosHabilitado = true;  // [show]
  bool ExcluiOutrosImpostosHabilitado = true;    // [show]

  // ---- item grids and "Financeiro" page --------------------------------------------
  QString DBGrid3IcmsTitulo = QStringLiteral("ICMS");        // [show] ICMS column title, or "IVA"
  bool Panel19Visivel = false;                               // [show] distribution-table panel
  QString DBGrid9Coluna2Titulo = QStringLiteral("Empenho");  // [show] or "Conta Contábil"
  bool DBGrid9ContaVisivel = true;  // [show] columns 5 and 6 (CONTA, DESCRICAO_CONTA_CONTABIL)

  // ---- window state and queries -----------------------------------------------------
  int NotaSuprimento = 0;  // [show] flag passed to SetarNotaSuprimento by the show
  QueryItens AbreItens = QueryItens::Nenhuma;  // [show]
  bool QUfDestinoAberto = false;               // Q_UF_Destino reopened (true) or closed
  // category flags of an active category the user may use, else 0
  double NotaTransferenciaIcms = 0;              // vnotaTransferenciaICMS
  double PossuiRegimeEspecial = 0;               // V_PossuiRegimeEspecial
  int RealizaApontamentoRetornoNotaRemessa = 0;  // vRealizaApontamentoRetornoNotaRemessa

  AlteracoesLinhaLayout linha;  // decided anew at both moments

  bool operator==(const LayoutNota&) const = default;
};

struct EntradaLayout {
  enum class Momento { Exibicao, SaidaCategoria } momento = Momento::Exibicao;
  LayoutNota anterior;  // SaidaCategoria: the layout applied last

  // the invoice row
  QString origem;         // ORIGEM
  QString descOrigem;     // DESC_ORIGEM ("DEVOLUCAO": customer return)
  int automatica = 0;     // AUTOMATICA (non-zero: livestock-species items)
  QString situacaoNfe;    // SITUACAO_NFE
  bool emEdicao = false;  // the row is being edited or inserted
  // The invoice has stock items: the save recomputes its totals from them
  // (zorva_mat.atualiza_nota_entrada), so they are not typed in.
  bool possuiItensEstoque = false;

  CategoriaLayout categoria;

  // configuration (ValoresConfiguracao, once per visit; a null value as 0 / not set)
  int documentoNotaEntrada = 0;        // Documento_Nota_Entrada
  int visualizaNumeroComplemento = 0;  // VISUALIZA_NUMERO_COMPLEMENTO
  int utilizaObjetoCustoEntrada = 0;   // Utiliza_Objeto_Custo_Entrada
  int planoContasUnificado = 0;        // plano_contas_unificado
  bool dataSistemaCustoNe = false;     // Data_Sistema_Custo_NE is not null
  int codigoPaisEmpresa = 0;           // CODIGO_PAIS_EMPRESA as the invoice list read it

  bool alterarValorNota = false;  // UsuarioAutorizadoAlterarNotas
};

LayoutNota DecideLayout(const EntradaLayout& e);  // pure

// Whether the invoice has rows in ZORVA_MAT.ITEM_ENTRADA (false for a null key).
bool PossuiItensEstoque(data::Session& db, const QVariant& sequencialNota);

// ALTERAR_VALOR_NOTA of ZORVA_RH.FUNCIONARIO for the session's user is 1; no row or a
// null value: false.
bool UsuarioAutorizadoAlterarNotas(data::Session& db);

// Marks, for the database session, whether the invoice being edited is a
// stock-supplies invoice (1) or not (0). Commits on its own outside a transaction.
void SetarNotaSuprimento(data::Session& db, int flag);
