/*
 * Writes a typed verification key into the NFS-e table of another database and words the outcome
 * for the dialog. The dialog's entry point cleans and checks the input, then calls the update,
 * which opens its own session from the destination's connection string; the number of rows changed
 * decides the message.
 */
#include "edocs/rules/ChaveNFSe.h"

#include <stdexcept>

#include "platform/data/Session.h"

namespace edocs {

namespace {

data::BoundValue texto(const QString& v) { return {QVariant(v), data::FieldType::Unknown}; }

}  // namespace

DestinoChaveNFSe DestinoChaveNFSe::configurado() {
  return {qEnvironmentVariable("ZORVA_EDOC_NFSE_CONNINFO"),
          qEnvironmentVariable("ZORVA_EDOC_NFSE_MUNICIPIO")};
}

QString protocoloChaveNFSe(const QString& chave, const QDate& hoje, const QString& municipio) {
  return chave + QLatin1Char('_') + hoje.toString(QStringLiteral("dd/MM/yyyy")) +
         QStringLiteral(" 00:00:00_1_") + municipio;
}

int aplicarChaveNFSe(const DestinoChaveNFSe& destino, const QString& chave, const QString& numero,
                     const QDate& hoje) {
  // Checked before opening, because libpq fills an empty connection string from its defaults and
  // could reach a different database.
  if (destino.conninfo.trimmed().isEmpty())
    throw std::runtime_error(
        "A conexão com o banco do gerenciador de NFSe não está configurada "
        "(ZORVA_EDOC_NFSE_CONNINFO).");
  data::Session s;
  s.open(destino.conninfo);
  // The RPS number both finds the row and becomes its nnota. The update takes the row out of
  // REJEITADA, so applying a key again to the same row changes nothing and returns 0.
  const data::Result r =
      s.exec(QStringLiteral("UPDATE \"TspdNFSe\" SET nprotocolo = $1, dtautorizacao = $2::date,"
                            " nnota = $3, codverificacao = '', situacao = $4"
                            " WHERE nrps = $3 AND situacao = 'REJEITADA'"),
             {texto(protocoloChaveNFSe(chave, hoje, destino.municipio)),
              texto(hoje.toString(Qt::ISODate)), texto(numero), texto(QStringLiteral("ENVIADA"))});
  const int linhas = r.rowsAffected();
  s.close();
  return linhas;
}

DecisaoChaveNFSe aplicarChaveDigitada(const DestinoChaveNFSe& destino, const QString& chave,
                                      const QString& numero, const QDate& hoje) {
  const QString c = chave.trimmed().toUpper();
  const QString n = numero.trimmed();
  DecisaoChaveNFSe d;
  // Both lengths are judged after trimming: seven characters padded with blanks are still refused.
  if (c.size() < 8 || n.isEmpty()) {
    d.mensagem = Recusa::aviso(QStringLiteral("Informe a chave!"));
    d.focaChave = true;
    return d;
  }
  // Here fecha stays false, so the dialog remains open for another number.
  if (aplicarChaveNFSe(destino, c, n, hoje) == 0) {
    d.mensagem = Recusa::aviso(QStringLiteral("Nenhuma NFSe rejeitada com o RPS ") + n +
                               QStringLiteral(" foi encontrada; a chave não foi aplicada."));
    return d;
  }
  d.mensagem = Recusa::informacao(QStringLiteral("Ok, chave aplicada!"));
  d.fecha = true;
  return d;
}

}  // namespace edocs
