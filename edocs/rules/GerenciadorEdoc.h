#pragma once

// What the electronic-document manager window reads and decides: the statements of its
// bound data sets (the NF-e page, the selection, the company's NF-e and sales
// parameters, the lists of the other documents), the company's emission by the manager,
// the ICMS payment guide of the cattle purchase an NF-e settled, and the checks of a
// selection before its documents are printed or mailed.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "edocs/rules/ContextoEdoc.h"

namespace data {
class Session;
}

namespace edocs {

// ---- statements of the window's data sets ------------------------------------------

// The NF-e page's one NF-e (:id_nota_fiscal) with its descriptions; the view's
// "visualizar" condition applies except in a 5860 installation.
QStringList sqlNFeGerenciador();
// The documents of the selection (CLAUSULA_IN key 1), as the operations read them.
QStringList sqlNFeSelecionadaGerenciador();
// The company's NF-e parameters (:codigo_empresa), without the manager's password.
QStringList sqlParametrosGerenciador();
// The company's sales parameters (:CODIGO_EMPRESA).
QStringList sqlParametrosVendasGerenciador();
// A list page whose table comes with another subsystem: its columns, no row yet. The
// NF-S-e list also carries the receivable title of each row.
QString sqlListaDocumentosGerenciador(bool nfse);
// The NFS-e page: the outgoing invoices listed under CLAUSULA_IN key :chave, those in
// typing or processing ticked.
QString sqlNFSeGerenciador();
// The lists of the CT-e pages: the closed stand-alone CT-e under CLAUSULA_IN key 15, the
// closed CT-e of the trips under key 14. SEL is 1 for a document in typing or processing
// (a CT-e typed from paper never); SITUACAO is the situation's description,
// SITUACAO_CODIGO its code.
QString sqlCTeGerenciador();
QString sqlViagemGerenciador();
// The trip billed with a romaneio: the first trip whose trip order carries one of the
// romaneio's outgoing invoices and a CT-e; 0 when none.
int viagemFaturadaRomaneio(data::Session& s, int sequencial_romaneio);
// The MDF-e page: the MDF-e under key 16 closed for sending (situacao_fechamento "F"), by
// number, every row ticked; NUMERO_MDFE and SITUACAO_MDFE (its code) with the situation's,
// the form's and the issuer kind's descriptions, the documents' count and the issuer.
QString sqlMDFeGerenciador();

// ---- reads --------------------------------------------------------------------------

// True when the company's sales parameters issue NF-e through the manager
// (utiliza_nfe = 1); false without parameters.
bool emiteNFeManager(data::Session& s, double codigo_empresa);

// Whether the cattle purchase an NF-e settled has an ICMS payment guide the company
// asks for: only an NF-e of origin "FE" settles one, through the settlement of its
// incoming invoice (sequencial_nota).
bool existeGuiaRecolhimentoNFe(data::Session& s, const QString& origem,
                               const QVariant& sequencial_nota, int codigo_empresa);

// ---- decisions ----------------------------------------------------------------------

// The warning that stops the printing of a selection's documents: a row neither
// authorised nor emitted in contingency (D or P under a form other than the normal),
// or an empty selection. Empty when the selection may be printed.
QString recusaSelecaoImpressao(const QList<NFeSelecionada>& selecao);
// The warning that stops the e-mail of a selection: a row neither authorised nor
// cancelled, or an empty selection. Empty when it may be mailed.
QString recusaSelecaoEmail(const QList<NFeSelecionada>& selecao);

}  // namespace edocs
