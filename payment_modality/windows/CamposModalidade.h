// The small field steps of the payment-modality editor: the defaults and focus chain of
// the Bradesco Pag-For DOC/TED sub-tab, the default finality and document type on the
// HSBC and DDA sub-tabs, the favoured party's person type, the modality-description
// combos that take no typing, the bar-code field grid's value edits, the Citibank
// branch, and the change of bank tab.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "payment_modality/rules/TelaModalidade.h"

namespace data {
class DataSet;
}

namespace modalidade {

// Writes a column of the record as the rules write: only while the record is being
// edited or inserted, never into a read-only field, and only when the value differs
// from the one there (a rule that runs again over unchanged data leaves the record
// unmodified). False when nothing was written.
bool EscreveCampo(ContextoModalidade& c, const QString& coluna, const QVariant& valor);

// Bradesco Pag-For "DOC - Documento de Ordem de Crédito".
void TirvelRadioGroup2Click(
    ContextoModalidade& c);  // "D (Mesma Titularidade)" swaps the finality groups
void TirvelRadioGroup2Exit(ContextoModalidade& c);      // finality 1 by default
void TirvelRadioGroup3Exit(ContextoModalidade& c);      // account type "01" by default
void TirvelDBDateTimeEdit4Exit(ContextoModalidade& c);  // DOC/TED kind "C" by default

// HSBC credit sub-tab: finality 20 ("Pagamento de Fornecedores") by default.
void TirvelDBRadioGroup6Exit(ContextoModalidade& c);
void DBEdit5Exit(ContextoModalidade& c);
// Bradesco Pag-For DDA sub-tab: document type "01" by default while its group shows.
void cxDBRadioGroup10Exit(ContextoModalidade& c);

// The favoured party's name edits (DBEdit32, edtSofisaFavorecido, edtBanrisulFavorecido,
// edtSafraFavorecido and HSBC's DBEdit4): a name makes the person type "F".
const QStringList& editsNomeFavorecido();
void DBEdit32Exit(ContextoModalidade& c);
void DBEdit4Exit(ContextoModalidade& c);

// The modality-description combos (DBComboBox1, DBComboBox2) are picked from their list
// only: installed on a combo, this filter discards every key pressed in it.
class DescartaTeclas : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// The bar-code field grid: a row is never inserted; before leaving a row, after
// arriving on one and when a value edit is left, the row's value reaches the record.
const QStringList& editsValorCampoBoleto();
void Q_GridBeforeInsert(data::DataSet& grade);  // refuses silently
void Q_GridBeforeScroll(ContextoModalidade& c);
void Q_GridAfterScroll(ContextoModalidade& c);
void SaidaValorCampoBoleto(ContextoModalidade& c);

// The Citibank branches as one select over dual: columns "Código" (three digits) and
// "Filial", in the bank's order.
QString SQL_FilialCitiBank();
void psqFilialCitiBankClick(ContextoModalidade& c);
// The branch's name in lblFilialCitiBank (empty for an unknown code or none).
void dbeFilialCitiBankExit(ContextoModalidade& c);

// A change of bank tab applies the bank and modality again.
void PageControl1Change(ContextoModalidade& c);

// The exits of the controls above by name; false for any other name.
bool SaidaCampoModalidade(ContextoModalidade& c, const QString& controle);

}  // namespace modalidade
