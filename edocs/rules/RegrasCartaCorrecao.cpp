/*
 * Holds the decisions and texts of the NF-e correction letter, so that its window just shows what
 * it is handed. The functions keep no state: they check whether a letter may be issued, word the
 * outcome of a send or resend, and decide what follows the tax authority's status code. Only
 * lerPreferenciaImpressaoCarta goes to the database.
 */
#include "edocs/rules/RegrasCartaCorrecao.h"

#include "platform/data/Session.h"

namespace edocs {

namespace {

// The line separator inside the messages, a lone carriage return.
QString cr() { return QStringLiteral("\r"); }

}  // namespace

// The statement as a list of lines, with the NF-e id left as a named parameter for the caller to
// bind. The LEFT JOIN returns one row even when the NF-e has no letter, its letter columns null;
// the CASE keeps criacao null on that row. The coalesce on the user is needed because joining text
// with a null would blank the date too.
QStringList sqlCartasNFe() {
  return {QStringLiteral("SELECT c.id_nota_fiscal_cce, n.id_nota_fiscal, c.sequencial_evento,"),
          QStringLiteral("       c.numero_protocolo, c.data_registro_evento, c.texto_correcao,"),
          QStringLiteral("       CASE WHEN c.id_nota_fiscal_cce IS NOT NULL THEN"),
          QStringLiteral("         to_char(c.data_registro_evento, 'DD/MM/YYYY HH24:MI') || ' ' || "
                         "coalesce(c.usuario, '') END AS criacao,"),
          QStringLiteral("       CASE WHEN c.data_ultimo_email IS NOT NULL THEN"),
          QStringLiteral("         to_char(c.data_ultimo_email, 'DD/MM/YYYY HH24:MI') || ' ' || "
                         "coalesce(c.usuario_ultimo_email, '') END AS email"),
          QStringLiteral("  FROM zorva_nfe.nota_fiscal n"),
          QStringLiteral(
              "  LEFT JOIN zorva_nfe.nota_fiscal_cce c ON c.id_nota_fiscal = n.id_nota_fiscal"),
          QStringLiteral(" WHERE n.id_nota_fiscal = :id_nota_fiscal"),
          QStringLiteral(" ORDER BY c.sequencial_evento")};
}

// Only the exact situation "A" passes; an empty situation is refused like the rest.
std::optional<Recusa> recusaCartaNFe(const QString& situacao) {
  if (situacao == QLatin1String("A")) return std::nullopt;
  return Recusa{
      IconeMensagem::Aviso,
      QStringLiteral("Somente é possível gerar carta de correção eletrônica para NFe Autorizada!"),
      QStringLiteral("Atenção")};
}

// Type 1 is an outgoing document, and every other value is worded as incoming.
QString legendaNFeCarta(int tipoDocumento, const QString& chave) {
  return (tipoDocumento == 1 ? QStringLiteral("NF-e de saída ")
                             : QStringLiteral("NF-e de entrada ")) +
         QStringLiteral("- chave ") + chave;
}

std::optional<Recusa> mensagemFalhaEnvioCarta(FalhaEnvioCarta falha, const QString& mensagem) {
  switch (falha) {
    case FalhaEnvioCarta::Nenhuma:
      return std::nullopt;
    case FalhaEnvioCarta::Envio:
      return Recusa{IconeMensagem::Erro,
                    QStringLiteral("Problemas ao enviar CCe!") + cr() + mensagem};
    // A transmission failure leaves out the message it was given and points to the progress field
    // instead.
    case FalhaEnvioCarta::Transmissao:
      return Recusa{IconeMensagem::Erro,
                    QStringLiteral("Ocorreu um erro durante a transmissão da CCe.") + cr() +
                        QStringLiteral("Verifique a mensagem destacada em vermelho no campo "
                                       "\"Progresso da Operação\" !")};
  }
  // Reached only by a value outside the cases above, which then counts as no failure.
  return std::nullopt;
}

// Code 135 means the event was registered and linked to the NF-e. Any other code returns the
// default decision, with no message set here.
DecisaoGravaCarta decideGravaCarta(const QString& cStat, bool emailEnviado) {
  if (cStat != QLatin1String("135")) return {};
  if (emailEnviado)
    return {Recusa{IconeMensagem::Informacao,
                   QStringLiteral("Carta de Correção enviada com sucesso! ")},
            true};
  // A failed e-mail does not undo a registered letter: the second value stays true and only the
  // message changes, to a warning that asks for a manual resend.
  return {Recusa{IconeMensagem::Aviso,
                 QStringLiteral("Carta de Correção enviada com sucesso! ") + cr() +
                     QStringLiteral("ATENÇÃO: Ocorreu um erro de envio de e-mail do xml ao "
                                    "destinatário. Por favor execute o reenvio de e-mail "
                                    "manualmente na tela anterior.")},
          true};
}

QString perguntaReenvioCarta() {
  return QStringLiteral("Deseja reenviar XML da Carta de Correção Eletrônica ?");
}

Recusa mensagemReenvioCarta(const QString& ultimo) {
  return {IconeMensagem::Informacao,
          QStringLiteral("XML da Carta de Correção Eletrônica enviado com sucesso para o "
                         "Destinatário da NFe!") +
              cr() + QStringLiteral("Enviada para: ") + ultimo};
}

Recusa mensagemFalhaReenvioCarta(const QString& erro) {
  return {IconeMensagem::Erro, QStringLiteral("Problemas ao reenviar e-mail!") + cr() + erro};
}

// The preference is found through the employee row alone, so a user without one gets the option
// off and no preferred printer. The printer list belongs to the company and is read either way.
// Both results are tested for rows, since either may be missing.
PreferenciaImpressaoCarta lerPreferenciaImpressaoCarta(data::Session& s, int codigoEmpresa) {
  const data::Result pref = s.exec(QStringLiteral(
      "SELECT p.utiliza_impressao_edoc, p.impressora FROM zorva.usuario_preferencias p"
      "  JOIN zorva_rh.funcionario f ON f.id_entidade = p.id_entidade"
      " WHERE upper(trim(f.username)) = upper(trim(zorva.usuario())) LIMIT 1"));
  const data::Result par = s.exec(
      QStringLiteral("SELECT impressoras_edoc FROM zorva_nfe.parametros WHERE codigo_empresa = $1"),
      {{codigoEmpresa}});
  PreferenciaImpressaoCarta p;
  p.impressoras = par.rowCount() ? par.text(0, 0) : QString();
  p.utilizaEdoc = pref.rowCount() > 0 && pref.text(0, 0).toInt() != 0;
  p.preferida = pref.rowCount() ? pref.text(0, 1) : QString();
  return p;
}

// Empty when the option is off, when nothing is selected (-1) or for the first entry (0); from 1
// on, the text shown is the printer name.
QString impressoraEscolhidaCarta(bool utilizaEdoc, int indice, const QString& texto) {
  if (!utilizaEdoc || indice <= 0) return {};
  return texto;
}

}  // namespace edocs
