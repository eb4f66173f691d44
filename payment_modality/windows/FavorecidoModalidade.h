// The favoured party's bank data in the payment-modality editor: the paying bank in the
// header (its name, its remittance layout and the default favoured bank), the favoured
// bank of the credit sub-tabs, the slip's bank of the collection sub-tabs (with the
// bank's default bar-code layout type), the bank look-ups, the bank register, and the
// supplier update ("&Atualizar Fornecedor").
//
// Both kinds of sub-tab keep their bank in CODIGO_BANCO_FORNECEDOR. The exits read the
// record's current value: the editor runs an exit with the typed value already in the
// field, and other rules run the exits after writing the field themselves.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

// How the exit of a credit sub-tab's bank edit names the favoured bank (BANCO_CREDITO).
enum class SaidaCredito {
  CamaraBB,     // a code names the bank; bank 1 empties CODIGO_COMPENSACAO; no code: nothing
  Simples,      // a code names the bank (empty name when unknown); no code: no name
  Avisa,        // as Simples; an unknown bank is told and the focus stays
  Exige,        // an unknown bank is told, the name emptied and the exit refused
  SeInformado,  // only a code other than 0 names the bank; errors ignored
  Tolerante,    // the name (empty when unknown); errors ignored
  Dda,          // as Tolerante; the slip details panel shows for a bank other than 237
};

// How the exit of a collection sub-tab's bank edit shows the slip's bank in its label.
enum class NomeCobranca {
  Simples,       // the name, empty when unknown; errors ignored
  SeEncontrado,  // the name, empty when unknown
  Avisa,         // as Simples; an unknown bank is told and the focus stays
};

struct EditBancoCredito {
  const char* edit;   // bound to CODIGO_BANCO_FORNECEDOR
  const char* botao;  // its look-up (F3 in the edit)
  SaidaCredito saida;
};
struct EditBancoCobranca {
  const char* edit;        // bound to CODIGO_BANCO_FORNECEDOR
  const char* botao;       // its look-up (F3 in the edit)
  const char* rotulo;      // the bank's name
  const char* tipoCodBar;  // the bar-code layout type edit (ID_TIPO_CODBAR)
  NomeCobranca nome;
};

// The favoured bank edits of the credit sub-tabs (and of the Bradesco Pag-For DDA
// sub-tab), and the slip bank edits of the collection sub-tabs, of every bank tab.
const std::vector<EditBancoCredito>& editsBancoCredito();
const std::vector<EditBancoCobranca>& editsBancoCobranca();
// The Bradesco Pag-For DOC sub-tab's bank edit and look-up: the edit has no exit of its
// own; its look-up refreshes the name through DBEdit19's exit.
inline constexpr const char* kEditBancoDoc = "DBEdit26";
inline constexpr const char* kBotaoBancoDoc = "SpeedButton3";
// The buttons that open the bank register.
const QStringList& botoesCadastroBancos();
// Every bank tab of the editor.
const QStringList& abasBancos();

// The exit of a favoured or slip bank edit named `edit` (one of the tables above, or
// DBEdit2); false for any other name.
bool SaidaBancoFavorecido(ContextoModalidade& c, const QString& edit);
// The look-up of a button named `botao` (the tables above, SpeedButton3, SpeedButton6)
// or the bank register (botoesCadastroBancos); false for any other name.
bool CliqueBancoFavorecido(ContextoModalidade& c, const QString& botao);

// Header: the paying bank's exit and look-up, the bank register.
void DBEdit2Exit(ContextoModalidade& c);
void SpeedButton6Click(ContextoModalidade& c);
void SpeedButton7Click(ContextoModalidade& c);
void cadBancoClick(ContextoModalidade& c);

// The exits and look-ups other rules run by name.
void dbeCodBancoFornExit(ContextoModalidade& c);
void DBEdit6Exit(ContextoModalidade& c);
void DBEdit19Exit(ContextoModalidade& c);
void DBEdit156Exit(ContextoModalidade& c);
void edtSofisaBancoFornecedorExit(ContextoModalidade& c);
void edtBanrisulBancoFornecedorExit(ContextoModalidade& c);
void edtSafraBancoFornecedorExit(ContextoModalidade& c);
void dbtCodBancoFornBBExit(ContextoModalidade& c);
void edBancoExit(ContextoModalidade& c);
void DBEdit13Exit(ContextoModalidade& c);
void DBEdtCodBancoFornSicoobExit(ContextoModalidade& c);
void edtSofisaBancoFornecedorTTExit(ContextoModalidade& c);
void edtBanrisulBancoFornecedorTTExit(ContextoModalidade& c);
void edtSafraBancoFornecedorTTExit(ContextoModalidade& c);
void psqBancoBB1Click(ContextoModalidade& c);
void psqBancoBBClick(ContextoModalidade& c);
void B_Banco_PagforClick(ContextoModalidade& c);
void btnSafraBancoTTClick(ContextoModalidade& c);

// The default favoured bank of a modality record: the bank stored with the record;
// else the supplier's bank; else the bank of the first active account (lowest key) of
// the supplier's entity. No row when the title is not stored; a row holding null when
// none of them has a bank. Keys bound as text.
std::optional<QVariant> BancoFavorecidoPadrao(data::Session& s, const QVariant& titulo,
                                              const QVariant& modalidade);

// ---- the supplier update -----------------------------------------------------------
// "&Atualizar Fornecedor" writes the record's favoured bank, agency and account (or, for
// a PIX record of a bank with PIX sub-tabs, its key) into the title's supplier. The
// user needs the right to change suppliers: the update right of the supplier register
// window (kJanelaFornecedores, read through the core package's rights). The write
// happens inside the editor's save (ctx.Grava, with ctx.passoDaGravacao running the
// statement in the same unit of work): the record is stored with the data the supplier
// receives, and a failure of either leaves both as they were.
inline constexpr const char* kJanelaFornecedores = "TF_Fornecedor";
// Whether the session's user may change suppliers (the current window of the session
// is left as it was).
bool PodeAlterarFornecedor(data::Session& s);
// Whether the record's supplier update writes the PIX key (paying banks 341, 237, 41
// and 637 with modality "45" or "47") rather than the bank data.
bool AtualizaChavePixFornecedor(const ContextoModalidade& c);
void B_AtualizaCadFornClick(ContextoModalidade& c);
// The statement of the update, on the record as it stands: the supplier's codigo_banco,
// codigo_agencia, digito_agencia, conta_corrente_fornecedor and digito_conta_corrente
// (agency and account as text, so that leading zeros stay; an empty value is null), or
// its tipo_chave and chave_pix. Checks the right again; exactly one supplier row.
void AtualizaBancoFornecedor(ContextoModalidade& c);

}  // namespace modalidade
