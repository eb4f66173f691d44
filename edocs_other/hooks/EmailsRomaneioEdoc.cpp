/*
 * Hands the manifest page a callback that runs the carriers' lists before the expedition files;
 * the leading :: picks the global installer, not this function of the same name.
 */
#include "edocs_other/hooks/EmailsRomaneioEdoc.h"

#include "edocs/rules/EmailsRomaneio.h"
#include "edocs_other/expedicao/EmailExpedicao.h"

namespace expedicao {

void InstalaEmailsRomaneio() {
  ::InstalaEmailsRomaneio([](edocs::JanelaEdoc& janela, const QList<edocs::NFeSelecionada>& notas) {
    EnviarEmailTransportadora(janela, notas);
    enviarArquivoExpedicaoEmail(janela, notas);
  });
}

}  // namespace expedicao
