#pragma once

// The decisions of the correction-letter windows apart from their widgets: the list's
// statement, the refusal of an NF-e that is not authorised, the caption over the list,
// the messages after a send and a resend, and the print dialog's preference and
// printer. The windows show what these return.

#include <QString>
#include <QStringList>
#include <optional>

#include "edocs/rules/Recusa.h"

namespace data {
class Session;
}

namespace edocs {

// The letters of one NF-e (:id_nota_fiscal), by their event sequence; an NF-e without
// letters gives one row whose letter columns are null.
QStringList sqlCartasNFe();

// The NF-e of situation `situacao` may have letters: empty, or the warning to show.
std::optional<Recusa> recusaCartaNFe(const QString& situacao);
// The caption over the list: the NF-e's direction and access key.
QString legendaNFeCarta(int tipoDocumento, const QString& chave);

// How a send ended, as the window learnt it.
enum class FalhaEnvioCarta { Nenhuma, Envio, Transmissao };
// The error to show after a send that failed (empty when it did not).
std::optional<Recusa> mensagemFalhaEnvioCarta(FalhaEnvioCarta falha, const QString& mensagem);

// The entry window's OK once the send has run: what to show and whether the entry
// window closes (only a letter the authority registered, status "135").
struct DecisaoGravaCarta {
  std::optional<Recusa> mensagem;
  bool fechar = false;
};
DecisaoGravaCarta decideGravaCarta(const QString& cStat, bool emailEnviado);

// The resend's question, and its outcome: reached the address `ultimo`, or failed.
QString perguntaReenvioCarta();
Recusa mensagemReenvioCarta(const QString& ultimo);
Recusa mensagemFalhaReenvioCarta(const QString& erro);

// The print dialog: the user's preference (print through the manager, and on which of
// its printers) and the company's printers of the manager.
struct PreferenciaImpressaoCarta {
  bool utilizaEdoc = false;
  QString preferida;
  QString impressoras;  // "a; b;;c" as the parameters keep them
};
PreferenciaImpressaoCarta lerPreferenciaImpressaoCarta(data::Session& s, int codigoEmpresa);
// The printer the manager is asked for: none when the manager is not used or the
// first (the default) entry is chosen.
QString impressoraEscolhidaCarta(bool utilizaEdoc, int indice, const QString& texto);

}  // namespace edocs
