/*
 * Keeps one process-wide e-mail handler, which each install replaces and a send skips while it is
 * still empty.
 */
#include "edocs/rules/EmailsRomaneio.h"

namespace {
EmailsRomaneio& instalados() {
  static EmailsRomaneio e;
  return e;
}
}  // namespace

void InstalaEmailsRomaneio(EmailsRomaneio emails) { instalados() = std::move(emails); }

void enviarEmailsRomaneio(edocs::JanelaEdoc& janela) {
  if (!instalados() || !janela.abaRomaneioVisivel()) return;
  instalados()(janela, janela.selecionarNFe());
}
