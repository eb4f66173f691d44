/*
 * Throws the shared errors for an empty collection or return, and turns a return's lines into
 * numbered records, checking lengths before the trailer.
 */
#include "bank_slips/rules/ArquivosComuns.h"

namespace cobranca::arquivos {

void SemTitulos() {
  throw ErroCobranca(
      QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
}

void RetornoVazio() {
  throw ErroCobranca(QStringLiteral("O retorno está vazio. Não há dados para processar"));
}

std::vector<cnab::Registro> RegistrosRetorno(const cnab::Linhas& Retorno, int tamanho,
                                             bool (*trailer)(const cnab::Registro&)) {
  // Only empty lines at the end are dropped; one in the middle stays and fails the length check.
  size_t n = Retorno.size();
  while (n > 0 && Retorno[n - 1].isEmpty()) --n;
  std::vector<cnab::Registro> r;
  r.reserve(size_t(n));
  for (size_t i = 0; i < n; ++i) {
    r.emplace_back(Retorno[i], int(i + 1));
    if (Retorno[i].size() != tamanho)
      r.back().falha(
          QStringLiteral("tamanho de registro inválido: %1 caracteres, e o layout tem %2")
              .arg(Retorno[i].size())
              .arg(tamanho));
  }
  // An empty return gives no records, and a lone record is not tested as trailer.
  if (r.size() > 1 && !trailer(r.back()))
    r.back().falha(
        QStringLiteral("o último registro não é o trailer do arquivo; o arquivo está incompleto"));
  return r;
}

}  // namespace cobranca::arquivos
