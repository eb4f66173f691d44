#pragma once

// The voiding of document number ranges ("Inutiliza"): a company tells the tax
// authority, through the emission manager, that a range of numbers of a series will never
// be used. The entry is checked, the range must not overlap one already voided, the
// manager's answer has its own rule (a granted voiding carries "|102|"), and a granted
// range is stored with its protocol. NF-e and NFS-e ranges go to zorva_mat.inutilizacao_nfe,
// CT-e ranges (of an emitter carrier) to zorva_fis.cte_inutilizacao.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "edocs/manager/ParametrosManager.h"
#include "edocs/rules/Recusa.h"

namespace data {
class Session;
}

namespace edocs {

class ManagerEdoc;

enum class TipoInutilizacao { NFe = 0, NFSe = 1, CTe = 2 };

// One range as typed; null numbers and series are the empty edits.
struct FaixaInutilizacao {
  TipoInutilizacao tipo = TipoInutilizacao::NFe;
  int codigo_empresa = 0;
  double id_entidade_emit = 0;  // the CT-e's emitter
  double id = 0;                // the row's id, drawn when the entry started
  int indicador_operacao = 1;   // NF-e and NFS-e: 0 entry, 1 exit
  QVariant numero_inicial, numero_final;
  QString serie;
  QString motivo;
  // CT-e: the stored range belongs to the company only when the company has a carrier
  // of its own; otherwise it is the emitter's alone.
  bool gravarEmpresa = true;
};

// The entry checks, in order: initial, final, series, (CT-e) emitter, final below initial,
// motive of at least 15 characters; then a range overlapping one already voided for the
// same numbering. Nothing when the range may be sent.
Verificacao validarFaixa(data::Session& s, const FaixaInutilizacao& f);
// A voided range of the same numbering (company, kind and series; emitter and series for
// a CT-e) overlaps this one.
bool faixaSobreposta(data::Session& s, const FaixaInutilizacao& f);

// The manager's answer: empty when it grants the voiding (it holds "|102|", not
// "EXCEPTION" in this letter case, nor "REJEICAO"/"Rejeição" in any case); otherwise the
// refusal's text, what follows its second comma.
QString recusaInutilizacao(const QString& retorno);

struct ProtocoloInutilizacao {
  QString protocolo;
  QString mensagem;
};
// The protocol (the first word, "|" and ";" read as blanks) and the message: after the
// first comma for NF-e and NFS-e, after the second blank for CT-e.
ProtocoloInutilizacao lerRetornoInutilizacao(const QString& retorno, bool cte);

// The connection of the dialog, from the company's manager parameters (for a CT-e the
// emitter's CNPJ), and the two-digit year of the server's date. Throws ErroEdoc when the
// company has no parameters, the manager's error when they are incomplete, and the
// database's when they cannot be read.
struct ParametrosInutilizacao {
  ConexaoManager conexao;
  int ano = 0;
};
ParametrosInutilizacao lerParametrosInutilizacao(data::Session& s, const FaixaInutilizacao& f);

// The range sent to the manager and, once granted, stored with its protocol (its own
// unit of work). Throws ErroEdoc with the refusal or when the granted range could not be
// stored, the manager's error when the request fails; nothing is stored then.
ProtocoloInutilizacao inutilizarFaixaManager(data::Session& s, ManagerEdoc& m, int ano,
                                             const FaixaInutilizacao& f);
// The dialogs' "&Inutilizar": the connection read from the company's parameters, the
// range sent through it and stored once granted. Throws as the two steps above.
ProtocoloInutilizacao inutilizarFaixa(data::Session& s, const FaixaInutilizacao& f);

// The ranges already voided of the entry's numbering, newest first, as the dialogs' grid
// shows them: series, initial, final, motive (its first 250 characters), date, protocol,
// user and, for NF-e and NFS-e, the operation ("0 - Entrada", "1 - Saída"). NF-e and
// NFS-e: the company's ranges of the kind (NFS-e: of the sales parameters' series);
// CT-e: the emitter's.
QList<QStringList> inutilizacoesGravadas(data::Session& s, const FaixaInutilizacao& f);

// The companies the user may work on, by company name: code and "(code) name".
struct EmpresaPermitida {
  int codigo = 0;
  QString texto;
};
QList<EmpresaPermitida> empresasPermitidas(data::Session& s);

// A carrier entity that issues its own CT-e (id 0 when none was found).
struct EmitenteCTe {
  double id = 0;
  QString codigo;  // codigo_entidade
  QString nome;
};
// The company's own carrier: the first such entity with the company's CNPJ.
EmitenteCTe emitentePadraoCTe(data::Session& s, int codigo_empresa);
// The entity of the typed code, when it issues CT-e.
EmitenteCTe emitenteCTe(data::Session& s, const QString& codigo);
// The code of an entity (empty when there is none with that id).
QString codigoEntidade(data::Session& s, double id_entidade);

// The next id of the entry's table (drawn when the entry starts).
double proximoIdInutilizacao(data::Session& s, TipoInutilizacao tipo);

}  // namespace edocs
