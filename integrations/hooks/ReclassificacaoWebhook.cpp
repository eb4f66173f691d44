/*
 * Posts the manifest number, as text, through a temporary webhook object and returns its answer
 * unchanged.
 */
#include "integrations/hooks/ReclassificacaoWebhook.h"

#include "integrations/rules/webhook/Reclassificacao.h"

QString PostaReclassificacaoCarga(data::Session& sessao, qlonglong romaneio) {
  return webhooks::TReclassificacao(sessao).Post_Reclassificacao(
      QString::number(romaneio), QStringLiteral("D"), QStringLiteral("FAT"), QStringLiteral("N"));
}
