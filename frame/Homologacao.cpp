/*
 * Decides whether a bank slip may be printed by looking up the account and charge type pair on the
 * data module's session. A row gives true at once. Otherwise a warning box, with the id formatted
 * by FormataEspecieCobranca, is shown before false is returned. The data module must exist
 * beforehand, or the check throws a usage error.
 */
#include "frame/Homologacao.h"

#include <cmath>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/Dialogs.h"

// The sign is set aside during padding so that the zeros follow it: 7.5 rounds to 8 and gives
// 00008, -42 gives -00042, and 123456 keeps its six digits.
QString FormataEspecieCobranca(double idEspecieCobranca) {
  const long long n = std::llround(idEspecieCobranca);  // halves away from zero
  const QString digitos = QString::number(n < 0 ? -n : n).rightJustified(5, QLatin1Char('0'));
  return n < 0 ? QLatin1Char('-') + digitos : digitos;
}

// textoConta plays no part in the lookup; it only names the account in the warning.
bool VerificaHomologacaoBoleto(const QString& textoConta, double sequencialContaCorrente,
                               double idEspecieCobranca) {
  if (!DataModule_Library || !DataModule_Library->Database1)
    throw data::DatabaseError::usage(QStringLiteral("Data_Base: the data module does not exist"));
  data::Query q(*DataModule_Library->Database1);
  q.setSql(QStringList{
      QStringLiteral(
          "SELECT hb.versao_patch, coalesce(hb.homologado, 0) AS homologado, hb.chave_boleto"),
      QStringLiteral("  FROM zorva_fin.homologacao_boleto hb"),
      QStringLiteral(" WHERE hb.id_especie_cobranca = :id_especie_cobranca"),
      QStringLiteral("   AND hb.sequencial_conta_corrente = :sequencial_conta_corrente")});
  q.paramByName(QStringLiteral("id_especie_cobranca")).setAsFloat(idEspecieCobranca);
  q.paramByName(QStringLiteral("sequencial_conta_corrente")).setAsFloat(sequencialContaCorrente);
  q.open();
  if (!q.isEmpty()) return true;
  widgets::Dialogs::message(
      widgets::MsgIcon::Warning, QStringLiteral(".:: Advertência ::."),
      QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") +
          textoConta + QStringLiteral(", espécie de cobrança ") +
          FormataEspecieCobranca(idEspecieCobranca) +
          QStringLiteral(" e não será possível a emissão do boleto, por favor, contacte o "
                         "administrador do sistema!"),
      widgets::MsgButtons::Ok);
  return false;
}
