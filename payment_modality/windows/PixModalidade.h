// The PIX pages of the payment-modality editor (Itaú, Bradesco CNAB 240, Sofisa and the
// Banrisul panel): the key type sets how long the key may be, the key edit filters what
// is typed, the key is checked and upper-cased when it is left, and Banrisul's
// "Dados Bancários" option unlocks the favoured party's bank data. Every page is bound
// to the same TIPO_CHAVE and CHAVE_PIX, so each shows the record's key.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include "payment_modality/rules/ChavePix.h"
#include "payment_modality/rules/TelaModalidade.h"

namespace modalidade {

struct PaginaPix {
  int banco = 0;
  QString pagina;
  QString grupoTipo;               // key-type radio group (TIPO_CHAVE)
  QString chave;                   // key memo (CHAVE_PIX)
  QString qrCode;                  // QR-code memo (PIX_QRCODE); empty on Banrisul's panel
  bool limpaAoTrocarTipo = false;  // Itaú: a change of type empties the key
};

const QList<PaginaPix>& PaginasPix();
const PaginaPix* PaginaPixDoControle(const QString& controle);

// The key type changed: the key memo's maximum length follows it (on Itaú's page the
// key is emptied first).
void TipoChavePixAlterado(ContextoModalidade& ctx, const PaginaPix& p);
// A key typed into the memo, `texto` being its text before it: what the memo does with
// it (discard it, or put "+55" before a telephone's first digit and move the caret to
// the end, then take the key).
titulos::TeclaChavePix TeclaChavePixDigitada(ContextoModalidade& ctx, const PaginaPix& p,
                                             const QString& texto, QChar tecla);
// Leaving the key: the record's key is checked by the record's key type; a refusal shows
// its message, puts the focus back in the memo and stops silently with the key as
// typed; otherwise the key is stored in upper case.
void SaidaChavePix(ContextoModalidade& ctx, const PaginaPix& p);

// Banrisul's key-type group clicked: the favoured party's bank, agency, account and their
// digits editable and the bank look-up enabled with "Dados Bancários", with no type or
// with the group disabled; read-only and disabled with a key type.
void ckb_Banrisul_tipo_chave_pixClick(ContextoModalidade& ctx);

// The controls that Banrisul's option governs, the look-up button last.
const QStringList& ControlesDadosBancariosBanrisul();

// The handlers by control: type change, key press, key exit.
titulos::TeclaChavePix memoChaveKeyPress(ContextoModalidade& ctx, const QString& texto,
                                         QChar tecla);
titulos::TeclaChavePix DBM_chave_pixKeyPress(ContextoModalidade& ctx, const QString& texto,
                                             QChar tecla);
titulos::TeclaChavePix edt_Sofisa_chave_pixKeyPress(ContextoModalidade& ctx, const QString& texto,
                                                    QChar tecla);
titulos::TeclaChavePix edt_Banrisul_chave_pixKeyPress(ContextoModalidade& ctx, const QString& texto,
                                                      QChar tecla);
void cxTipoChavePropertiesChange(ContextoModalidade& ctx);
void cxDBRG_tipo_chave_pixPropertiesChange(ContextoModalidade& ctx);
void ckb_Sofisa_tipo_chave_pixPropertiesChange(ContextoModalidade& ctx);
void ckb_Barisul_tipo_chave_pixPropertiesChange(ContextoModalidade& ctx);
void memoChaveExit(ContextoModalidade& ctx);
// Also the check the save and the supplier update run, whatever the paying bank.
void DBM_chave_pixExit(ContextoModalidade& ctx);
void edt_Sofisa_chave_pixExit(ContextoModalidade& ctx);
void edt_Banrisul_chave_pixExit(ContextoModalidade& ctx);

}  // namespace modalidade
