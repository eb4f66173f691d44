#pragma once

// Invoices of a company that does not issue NF-e, printed on pre-printed forms: the
// selection check, the confirmation of the first form's number, each invoice printed
// with the layout of its category, then marked printed ("A", committed per invoice so
// that the ones printed before a failure stay printed), and the cancellation of printed
// invoices.
//
// Each invoice is one PDF of the form's size handed to the print system: `lp` (ZORVA_LP
// names another program taking the same arguments) with the form's paper as a custom
// media size ("-o media=Custom.180x180mm"), on the user's preferred printer when one is
// set ("-d"), run to its end so that a refusal stops the run with its message. The
// files live in a folder of their own inside the module's temporary folder and are
// removed when the run ends.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace edocs {

class DialogoCancelamento;
struct DadosCancelamento;

// Refuses (with its warning) an empty selection, one of more than 50 invoices, or one
// with an invoice not in typing.
bool validarSelecaoImpressao(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao);

// The media option of a form: "Custom.<width>x<height>mm".
QString midiaFormulario(double larguraMm, double alturaMm);

// The arguments of the print command for one form.
QStringList argumentosImpressaoFormulario(const QString& arquivo, const QString& midia,
                                          const QString& impressora);

// Runs the print command; throws ErroSaida (SaidasNFe.h) with the user's message when
// it cannot start or refuses the file.
void imprimirFormulario(const QString& arquivo, const QString& midia, const QString& impressora);

// The user's printer preference (blank when none).
QString impressoraPreferida(data::Session& sessao);

// The printing run. `confirmarNumero` shows the number confirmation for the first
// form's number and answers whether the user confirmed it.
void imprimirNotasFormulario(JanelaEdoc& janela,
                             const std::function<bool(double numero)>& confirmarNumero);

// Marks the invoice printed, committed at once.
void setarSituacaoNotaImpressa(data::Session& sessao, double id_nota_fiscal);

// Which buttons of the print panel are enabled.
struct BotoesImpressao {
  bool cancelaIntegral = false, cancelaFormulario = false, comprovante = false, documentos = false;
};
BotoesImpressao habilitaControlesImpressao(bool habilitar, bool habilitarNoErro,
                                           bool abaRomaneioAtiva);

// "Integral" (0) and "Formulário" (1): the printed invoices of the selection cancelled
// through the cancellation dialog, the flag handed on as the reprint indicator. True
// when the dialog was confirmed.
bool cancelarImpressao(JanelaEdoc& janela, DialogoCancelamento& dialogo, int imprime);

// One printed invoice cancelled in the database (when the dialog was confirmed): the
// business side's cancellation and the invoice's situation "C" in one unit of work; an
// invoice that is not printed is announced and skipped. A failure is rolled back and
// thrown again (ErroEdoc) after the error box.
void cancelarNotaImpressa(JanelaEdoc& janela, const DadosCancelamento& dados,
                          double id_nota_fiscal);

}  // namespace edocs
