#include "bank_slips/rules/Bancos.h"

namespace cobranca {

std::vector<const TqzRegrasBanco*> BancosDaBiblioteca() {
  return {};
}

namespace bancos {

void ArquivosIndisponiveis(TqzRegrasBanco& r, const QString& codigo, const QString& nome,
                           bool retornoComTextoDeRemessa) {
  r.GerarRemessa = [codigo, nome](TqzCobranca&, QStringList&) -> bool {
    throw ErroCobranca(MensagemRemessaIndisponivel(codigo, nome));
  };
  r.LerRetorno = [codigo, nome, retornoComTextoDeRemessa](TqzCobranca&,
                                                          const QStringList&) -> bool {
    throw ErroCobranca(
        retornoComTextoDeRemessa
            ? QStringLiteral(
                  "Processamento de arquivo remessa não está disponível para o banco %1 - %2")
                  .arg(codigo, nome)
            : MensagemRetornoIndisponivel(codigo, nome));
  };
}

void ArquivosSemEfeito(TqzRegrasBanco& r) {
  r.GerarRemessa = [](TqzCobranca&, QStringList&) { return false; };
  r.LerRetorno = [](TqzCobranca&, const QStringList&) { return false; };
}

}  // namespace bancos
}  // namespace cobranca
