// Entry of bar codes in the payment-modality editor: the bank-slip pages of every paying
// bank (bar code or typeable line typed, pasted or read, checked on leaving the edit and
// handed to the split by configured layout; the bar-code type of the issuing bank), and
// the utility and tax pages (a collection bar code or its four blocks, checked with the
// modulus its value identifier names, the amount and the due date taken from the code).
//
// Each page is a row of a descriptor table; the handlers named after the controls are
// one-line calls of the page's behaviour, so the window binds each control's signal to
// the function of the same name.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "payment_modality/rules/TelaModalidade.h"

namespace data {
class Session;
}

namespace modalidade {

// ---- Bank-slip pages ---------------------------------------------------------------------

// Form A pages check the entry as it is; form B pages (Sicoob, Safra, Sofisa, Banrisul)
// first ask for the issuing bank.
enum class FormaEntradaBoleto { A, B };

struct PaginaBoleto {
  int banco = 0;            // paying bank (CODIGO_BANCO_MODALIDADE)
  bool cnab240 = false;     // for 237: the CNAB 240 page rather than the Pag-For one
  QString pagina;           // the sub-tab
  QString entrada;          // the plain entry edit (at most 47 characters)
  QString leiaute;          // layout group: 0 "Código de Barra", 1 "Linha Digitável"
  QString limpar;           // clear button
  QString bancoFavorecido;  // issuing bank edit (CODIGO_BANCO_FORNECEDOR)
  QString tipo;             // bar-code type edit (ID_TIPO_CODBAR)
  QString pesquisaTipo;     // its look-up button
  QString legendaTipo;      // label with the type's description
  QStringList modalidades;  // MODALIDADE_PAGAMENTO codes whose entry is checked
  FormaEntradaBoleto forma = FormaEntradaBoleto::A;
  bool gravaCodigoBarras = false;  // Santander: the check writes CODIGO_BARRA_BOLETO
  bool aparaTexto = false;         // Citibank: Enter trims the text first
};

// The thirteen pages.
const QList<PaginaBoleto>& PaginasBoleto();
// The page whose entry edit, clear button, type edit or type look-up is `controle`;
// null for any other name.
const PaginaBoleto* PaginaBoletoDoControle(const QString& controle);
// The page of the record's paying bank (237: by `leiaute_pagfor`); null when it has none.
const PaginaBoleto* PaginaBoletoDoBanco(double banco, const QString& leiaute_pagfor);

// Leaving the entry edit. When the record's modality is one of the page's, a non-empty
// entry must be a 44-digit bar code with a right general check digit (layout item 0) or
// a 47-digit typeable line whose field digits and whose bar code hold (any other item),
// else the page's message, the focus back in the edit, nothing written and a silent
// stop. Santander then writes the bar code into CODIGO_BARRA_BOLETO. With layout item 1
// the text goes on to the split as on Enter.
void SaidaEntradaBoleto(ContextoModalidade& ctx, const PaginaBoleto& p);
// Enter (Qt::Key_Return, Qt::Key_Enter) in the entry edit: a text that is neither empty
// nor "!" is checked as on leaving (so a refused entry never reaches the record) and
// split (ctx.SetarCodBarraBoleto). Other keys do nothing.
void TeclaEntradaBoleto(ContextoModalidade& ctx, const PaginaBoleto& p, int tecla);
// The clear button: the entry emptied and focused.
void LimpaEntradaBoleto(ContextoModalidade& ctx, const PaginaBoleto& p);
// The type look-up: without an issuing bank only the focus moves to the bank edit;
// otherwise the bank's types are offered (the global search dialog) and a pick is
// written into ID_TIPO_CODBAR before the type exit runs.
void PesquisaTipoCodBar(ContextoModalidade& ctx, const PaginaBoleto& p);
// Leaving the type edit: without an issuing bank a warning and the focus in the bank
// edit; otherwise the type's description into the page's label and the field grid
// rebuilt (ctx.MontaGridCamposBoleto).
void SaidaTipoCodBar(ContextoModalidade& ctx, const PaginaBoleto& p);
// F3 in the type edit runs the look-up when the page lets it.
void TeclaTipoCodBar(ContextoModalidade& ctx, const PaginaBoleto& p, int tecla);

// The statement of the type look-up: descriptions and codes of the types of the bank
// bound as :codigo_banco, filtered by :WordSearch.
QString SqlPesquisaTipoCodBar();
// The description of a bar-code type of a bank; empty when there is none.
QString DescricaoTipoCodBar(data::Session& s, const QVariant& idTipo, double banco);
// The bank's default bar-code type (CODIGO_BARRA_PADRAO = 1); 0 when it has none.
double TipoCodBarPadrao(data::Session& s, double banco);
double TipoCodBarPadrao(ContextoModalidade& ctx, double banco);

// The Bradesco Pag-For layout group: its label shows the chosen item; the grid is rebuilt,
// through the issuing bank's exit when the record names one.
void rg_Linha_BarraClick(ContextoModalidade& ctx);

// The handlers of the pages, by control: entry edit, clear button, type look-up, type edit.
#define MODALIDADE_PAGINAS_BOLETO(X)                                                            \
  X(edtCodBarBB, btnApagaCodBarBB, psqTipoCodBarBB, dbtTipoCodBarBB)                            \
  X(ed_Codigo_Barra, SpeedButton1, psqTipoCodBar, dbtTipoCodBar)                                \
  X(edtCodBarBradesco, SpeedButton26, psqTipoCodBarbradesco, dbtTipoCodBarBradesco)             \
  X(edtCodBarHSBC, SpeedButton12, psqTipoCodBarHSBC, dbtTipoCodBarHSBC)                         \
  X(edtCodBarReal, SpeedButton16, psqTipoCodBarReal, dbtTipoCodBarReal)                         \
  X(edtCodBarUnb, SpeedButton18, psqTipoCodBarUnb, dbtTipoCodBarUnb)                            \
  X(edtCodBarCtb, SpeedButton20, psqTipoCodBarCtb, dbtTipoCodBarCtb)                            \
  X(edtCodBarItau, SpeedButton22, psqTipoCodBarItau, dbtTipoCodBarItau)                         \
  X(edtCodBarSantander, SpeedButton23, psqTipoCodBarSantander, dbtTipoCodBarSantander)          \
  X(EdtCodBarraSicoob, SpBCodigoBarraSicoob, SpBTipoCodigoBarraSicoob, DBEdTipoCodBarSicoob)    \
  X(edtSafraCodBarraTT, btnSafraCodBarraLimpa, btnSafraTipoCodigoBarra, edtSafraTipoCodBarraTT) \
  X(edtSofisaCodBarraTT, btnSofisaCodBarraLimpa, btnSofisaTipoCodigoBarra,                      \
    edtSofisaTipoCodBarraTT)                                                                    \
  X(edtBanrisulCodBarraTT, btnBanrisulCodBarraLimpa, btnBanrisulTipoCodigoBarra,                \
    edtBanrisulTipoCodBarraTT)

#define MODALIDADE_DECLARA_BOLETO(entrada, limpar, pesquisa, tipo) \
  void entrada##Exit(ContextoModalidade& ctx);                     \
  void entrada##KeyDown(ContextoModalidade& ctx, int tecla);       \
  void limpar##Click(ContextoModalidade& ctx);                     \
  void pesquisa##Click(ContextoModalidade& ctx);                   \
  void tipo##Exit(ContextoModalidade& ctx);                        \
  void tipo##KeyDown(ContextoModalidade& ctx, int tecla);
MODALIDADE_PAGINAS_BOLETO(MODALIDADE_DECLARA_BOLETO)
#undef MODALIDADE_DECLARA_BOLETO

// ---- Utility and tax pages ---------------------------------------------------------------

struct PaginaArrecadacao {
  int banco = 0;
  QString pagina;
  QString leiaute;     // 0 "Código de Barra" (bar-code entry), 1 "Linha Digitável" (blocks)
  QString codigo;      // bar-code edit (CODIGO_BARRA_BOLETO)
  QString blocos[4];   // block edits (LINHA_DIGITAVEL_BLOCO1..4), 12 characters each
  QString vencimento;  // due-date edit (DATA_VENCIMENTO_BOLETO)
  QString valor;       // value edit (VALOR)
  QString limpaCodigo;
  QString limpaBlocos;
  // Where the focus goes after a refused block: the block left (true), or the bar-code
  // edit / block 1 (false).
  bool focoNoBloco = true;
  bool valorDocumento = false;  // Santander: VALOR_DOCUMENTO takes the amount as well
};

const QList<PaginaArrecadacao>& PaginasArrecadacao();
const PaginaArrecadacao* PaginaArrecadacaoDoControle(const QString& controle);
const PaginaArrecadacao* PaginaArrecadacaoDoBanco(double banco);

// The entry mode of the paying bank's page: "B" the bar code is typed (blocks
// read-only), any other text the blocks are typed (bar code read-only). The due-date
// edit is read-only when the record's bar code gives a due date; the value edit is
// read-only unless the code carries a reference quantity rather than reais.
void HabilitaCamposCodBarArrecadacao(ContextoModalidade& ctx, const QString& modo);
// The mode the applying of a bank and modality gives: "B" on the Bradesco and Santander
// pages, by the page's layout group on the others.
void HabilitaCamposCodBarArrecadacao(ContextoModalidade& ctx);

// Leaving the bar-code edit: a non-empty code must be 44 digits with a right general
// check digit (else the message, a silent stop, nothing derived written); then the four
// blocks, the line, the amount and the due date are written.
void SaidaCodigoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p);
// Leaving block edit `bloco` (only in block mode): the block is checked; once the four
// hold 48 digits the bar code they give is checked and written with what it derives.
void SaidaBlocoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p,
                           const QString& bloco);
void LeiauteArrecadacaoClick(ContextoModalidade& ctx, const PaginaArrecadacao& p);
void LimpaCodigoArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p);
void LimpaBlocosArrecadacao(ContextoModalidade& ctx, const PaginaArrecadacao& p);

// The handlers by control: bar-code edit, block 1 edit (its exit serves the four blocks,
// the block left given by name), layout group, bar-code and block clear buttons.
#define MODALIDADE_PAGINAS_ARRECADACAO(X)                                              \
  X(edtCodBarraBradescoCtaTriComCodigoBarra, edtLinDig1BradescoCtaTriComCodigoBarra,   \
    rgTipoLayoutBradescoCtaTriComCodigoBarra, SpeedButton27, SpeedButton13)            \
  X(edtCodBarraSantanderCtaTriComCodigoBarra, edtLinDig1SantanderCtaTriComCodigoBarra, \
    rgTipoLayoutSantanderCtaTriComCodigoBarra, SpeedButton24, SpeedButton28)           \
  X(EdtCodBarraSicoobCtaTriComCodigoBarra, EdtLinDig1SicoobCtaTriComCodigoBarra,       \
    RdGTipoLayoutTributosSicoob, SpeedButton30, SpeedButton32)                         \
  X(EdtCodBarraSofisaCtaTriComCodigoBarra, EdtLinDig1SofisaCtaTriComCodigoBarra,       \
    RdGTipoLayoutTributosSofisa, btnCodBarraSofisaCtaTriComCodigoBarra,                \
    btnSofisaCodBrrasLimpaLinhaDigitavel)                                              \
  X(EdtCodBarraBanrisulCtaTriComCodigoBarra, EdtLinDig1BanrisulCtaTriComCodigoBarra,   \
    RdGTipoLayoutTributosBanrisul, SpeedButton39, btnBanrisulCodBrrasLimpaLinhaDigitavel)

#define MODALIDADE_DECLARA_ARRECADACAO(codigo, bloco1, leiaute, limpaCodigo, limpaBlocos) \
  void codigo##Exit(ContextoModalidade& ctx);                                             \
  void bloco1##Exit(ContextoModalidade& ctx, const QString& bloco);                       \
  void leiaute##Click(ContextoModalidade& ctx);                                           \
  void limpaCodigo##Click(ContextoModalidade& ctx);                                       \
  void limpaBlocos##Click(ContextoModalidade& ctx);
MODALIDADE_PAGINAS_ARRECADACAO(MODALIDADE_DECLARA_ARRECADACAO)
#undef MODALIDADE_DECLARA_ARRECADACAO

}  // namespace modalidade
