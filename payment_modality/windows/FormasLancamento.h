// Launch forms (formas de lançamento) of the paying banks in the payment-modality editor:
// the way a bank is to pay the title. A choice fixes the record's MODALIDADE_PAGAMENTO
// and writes and clears the columns that go with it. Each bank's list is a table of
// items (the text the list shows and the record stores in DESCRICAO_MODALIDADE, the
// code, the columns written or cleared); the handlers read the table by the index of
// the chosen item and keep only the odd rules as code.
//
// Most banks hand over to AplicaModalidadeBanco after the choice, which shows the
// sub-tab of the new code. Bradesco with its Pag-For layout and HSBC set their sub-tabs
// themselves, and the editor's start sets them up again from the stored code.
//
// The rules write only while the record is being edited or inserted, and only a value
// that differs from what the column holds.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

// A column a launch form writes; `valor` null clears it. Values are written as text
// (the record's numeric columns take the number).
struct Escrita {
  const char* campo = nullptr;
  const char* valor = nullptr;
  bool soInsercao = false;  // only while the record is being inserted
};

// Groups of columns a launch form clears.
enum Limpeza : unsigned {
  LimpaNada = 0,
  LimpaContribuinte = 1u << 0,    // TIPO_CONTRIBUINTE, ID_CONTRIBUINTE
  LimpaContaCorrente = 1u << 1,   // CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR
  LimpaConta = 1u << 2,           // agency, agency digit, account, account digit
  LimpaDadosBancarios = 1u << 3,  // CODIGO_BANCO_FORNECEDOR, BANCO_CREDITO and the account
  LimpaFilial = 1u << 4,          // CODIGO_FILIAL
};

// Steps of a launch form that are more than writes.
enum class PassoForma {
  Nenhum,
  PixTransferencia,  // the supplier's key where none, PIX sub-tab, bank data and QR code cleared
  PixQrCode,         // PIX sub-tab, bank data and key cleared
  ContaSantander,    // the favoured party must bank with Santander
  FinalidadeFgts,    // new record: purpose "22" for an FGTS payment, else "98"
};

// One item of a fixed launch-form list.
struct FormaLancamento {
  const char16_t* item;
  const char* codigo;
  unsigned limpa = LimpaNada;
  Escrita escritas[3] = {};
  PassoForma passo = PassoForma::Nenhum;
};

// The banks whose fixed list ends by applying the bank and modality.
enum class ListaForma { BancoBrasil, Real, Unibanco, Citibank, Itau, Santander, BradescoCnab240 };

// What the choice of a bank does besides the item's own writes.
enum class PassoFinal { Nenhum, RealFavorecido, Itau, Santander, InssSalvoDarf };
struct BancoForma {
  ListaForma lista;
  const char* controle;  // the list's object name
  bool limpaInss;        // the INSS parameter columns cleared first
  bool bancoSantander;   // then Santander's favoured bank default
  Escrita comuns[3];     // then these, whatever the choice
  PassoFinal final;
};

std::span<const FormaLancamento> formasLancamento(ListaForma lista);
const BancoForma& bancoForma(ListaForma lista);

// How a choice leaves an edit: as it was, editable (window colour) or read-only.
enum class Edicao { Mantem, Editavel, SomenteLeitura };
// A control shown or hidden by a choice.
struct Exibe {
  const char* controle = nullptr;
  bool visivel = false;
};

// Bradesco Pag-For (DBComboBox1): each choice shows one sub-tab of PageControl2, alone.
enum class PassoPagFor {
  Nenhum,
  LimpaInstrucao,    // Edit1 emptied
  SaidaBancoBoleto,  // the slip bank's exit (edBanco) when a bank is set
  PainelDda,         // Panel14 shown when the slip's bank is set and is not Bradesco
};
struct FormaPagFor {
  const char16_t* item;
  const char* codigo;
  const char* aba;          // the sub-tab shown and made active
  const char16_t* legenda;  // its caption (null: left as it is)
  Edicao valor;             // DBEdit1
  Exibe exibe[4];
  bool gruposDocTed;       // "Tipo DOC/TED" (with its click) and both "Finalidade" enabled
  Escrita escrita;         // written while inserting
  bool escritaReaplicada;  // also when the start sets the sub-tab up again
  PassoPagFor passo;
  bool reaplica;  // the start sets this code's sub-tab up again
};
std::span<const FormaPagFor> formasPagFor();

// HSBC (DBComboBox2): account credits on TabSheet1, collections on TabSheet2.
struct FormaHsbc {
  const char16_t* item;
  const char* codigo;  // null: the blank item, which changes nothing
  const char* aba;     // TabSheet1 or TabSheet2 of PageControl3
  const char16_t* legenda;
  const char16_t* legendaReaplicada;  // the start's caption when it differs
  Escrita escritas[2];
  const char* banco399;  // bank edit defaulted to 399 when empty, then its exit run
  bool limpaInss;
  bool limpaBanco399;  // the slip's bank cleared when it is 399
  Edicao finalidade, agencia, conta, valor;
  Edicao valorReaplicado;      // the value edit when the start sets it up
  int inss;                    // INSS controls: -1 as they are, 0 hidden, 1 shown
  bool saidaBoletoReaplicada;  // the start runs DBEdit13's exit when a bank is set
};
std::span<const FormaHsbc> formasHsbc();

// The items of a launch-form list by the list's object name, as its combo shows them
// (empty for a name that has none).
QStringList ItensFormaLancamento(const QString& controle);

// Fixed-list choices: the bank's rules, then AplicaModalidadeBanco.
void dbFormaLancamentoChange(ContextoModalidade& ctx);
// The Banco do Brasil rules (only for paying bank 1), as a choice runs them.
void AplicaFormaLancamentoBB(ContextoModalidade& ctx);
// What the editor's start runs in their place (its AplicaFormaLancamentoBB step): a new
// record gets the rules of the item its description shows; a stored one stays as it was
// stored (the rules ran when its item was chosen), so that opening a record and closing
// it untouched changes nothing.
void AplicaFormaLancamentoBBInicio(ContextoModalidade& ctx);
void dbFormaLancamentoRealChange(ContextoModalidade& ctx);
void dbFormaLancamentoUnbChange(ContextoModalidade& ctx);
void dbFormaLancamentoCtbChange(ContextoModalidade& ctx);
void dbFormaLancamentoItauChange(ContextoModalidade& ctx);
void dbFormaLancamentoSantanderChange(ContextoModalidade& ctx);
void DBCBFormaLancamentoBradescoChange(ContextoModalidade& ctx);

// Santander's favoured bank: the record's stored bank, else the supplier's, else that of
// the first active account of the supplier's entity (0 when none); with its name. One
// statement on the context's session; nothing is written when the title is not found.
void BancoFavorecidoSantander(ContextoModalidade& ctx);

// Choices from the lists of the bank's modalities, once the list has written the chosen
// code: the description of that code in Q_ModalidadePagFor (the list's text when the
// editor has no such query) into the record, then AplicaModalidadeBanco.
void cmbBanrisulModalidadeChange(ContextoModalidade& ctx);
void cmbSafraModalidadeChange(ContextoModalidade& ctx);
void cmbSofisaModalidadeChange(ContextoModalidade& ctx);
void DBLkC_ModalidadeSicoobChange(ContextoModalidade& ctx);

// Clearing-house choice of Banrisul (also the Safra group's): PIX only with the PIX
// transfer.
void rgpBanrisulCamaraCompensacaoClick(ContextoModalidade& ctx);

// Bradesco Pag-For and HSBC choices; they set their sub-tabs themselves.
void DBComboBox1Change(ContextoModalidade& ctx);
void DBComboBox2Change(ContextoModalidade& ctx);
// The editor's start: the sub-tabs of the stored code on the visible of the two tabs,
// writing nothing but a new Pag-For credit's document type.
void ReaplicaFormaLancamento(ContextoModalidade& ctx);
void ReaplicaFormaLancamentoPagFor(ContextoModalidade& ctx);
void ReaplicaFormaLancamentoHsbc(ContextoModalidade& ctx);

}  // namespace modalidade
