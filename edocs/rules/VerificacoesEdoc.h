#pragma once

// Small checks of the document manager that read the database or ask the emission
// manager: the FS-DA permission, the NF-e waiting in EPEC contingency, the in-force
// date of a technical note, the manager's own numbering, an NF-e's direction and the
// server's date.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace data {
class Session;
}

namespace edocs {

class ManagerEdoc;

// The user may change incoming invoices (the update right of the invoice list,
// TF_NotasEntrada): the manager's operations that change a document (send, resolve,
// cancel, voiding, correction letters) are refused to a user who may only view them.
// The session's current window is left as it was.
bool podeAlterarDocumentos(data::Session& s);
// The refusal those operations show.
QString recusaSomenteConsulta();

// permite_contigencia_fsda of the company's sales parameters (1 when null); a company
// without a row is not permitted.
bool permiteContingenciaFSDA(data::Session& s, double codigo_empresa);

// The company's model-55 NF-e (by their access key) in processing ("P") issued in EPEC
// contingency (mode 4): registered at the authority, still to be authorised.
int documentosEPECPendentes(data::Session& s, double codigo_empresa);

// The in-force date of a technical note for a company, model and environment letter
// (zorva_pdv.datavigencianotatecnica); the version travels with two decimals ("1.00").
// Null when the note is not known. Database errors reach the caller.
QDateTime dataVigenciaNotaTecnicaBanco(data::Session& s, const QString& codigo,
                                       const QString& modelo, const QString& ambiente,
                                       double versao, double empresa);

// The manager's "NumeroAutomatico" setting for "NFCE", "NFE", "MDFE" or "CTE" (without
// regard to case); empty for another kind or when the manager does not say. The
// client's errors reach the caller.
QString consultarNumeroAutomatico(ManagerEdoc& manager, const QString& documento);

// tipo_documento of an NF-e (0 entry, 1 exit); 0 when there is no such NF-e.
double tipoDocumentoNFe(data::Session& s, double id_nota_fiscal);

// A manifest (MDF-e) that carries the CT-e (id_cte, with id_nota 0) or the NF-e (id_nota,
// with id_cte 0) and is neither in typing ("D") nor cancelled ("C"): such a document may
// not be cancelled. `descricao` gets that manifest's situation description. Every
// manifest of the document counts, not only the first one found.
bool possuiMDFeAtivo(data::Session& s, double id_cte, double id_nota, QString* descricao = nullptr);

// The server's date (its clock, not this machine's).
QDate dataServidor(data::Session& s);

}  // namespace edocs
