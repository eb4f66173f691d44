#pragma once

// The voiding of document number ranges ("Inutiliza"): a company tells the tax
// authority, through the emission manager, that a range of numbers of a series will never
// be used. The entry is checked, the range must not overlap one already voided, the
// manager's answer has its own rule (a granted voiding carries "|102|"), and a granted
// range is stored with its protocol. NF-e and NFS-e ranges go to zorva_mat.inutilizacao_nfe,
// CT-e ranges (of an emitter carrier) to zorva_fis.cte_inutilizacao.

#include <QString>
#include <QVariant>
#include <optional>

#include "edocs/manager/ParametrosManager.h"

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
};

// The refusal of an entry check, in the dialog's order; erro false for a warning.
struct RecusaFaixa {
  QString mensagem;
  bool erro = true;
};
// The entry checks, in order: initial, final, series, (CT-e) emitter, final below initial,
// motive of at least 15 characters; then a range overlapping one already voided for the
// same numbering. Nothing when the range may be sent.
std::optional<RecusaFaixa> validarFaixa(data::Session& s, const FaixaInutilizacao& f);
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
// parameters cannot be read or are incomplete.
struct ParametrosInutilizacao {
  ConexaoManager conexao;
  int ano = 0;
};
ParametrosInutilizacao lerParametrosInutilizacao(data::Session& s, const FaixaInutilizacao& f);

// The range sent to the manager and, once granted, stored with its protocol (its own
// unit of work). Throws ErroEdoc with the refusal or failure; nothing is stored then.
ProtocoloInutilizacao inutilizarFaixaManager(data::Session& s, ManagerEdoc& m, int ano,
                                             const FaixaInutilizacao& f);

// The next id of the entry's table (drawn when the entry starts).
double proximoIdInutilizacao(data::Session& s, TipoInutilizacao tipo);

}  // namespace edocs
