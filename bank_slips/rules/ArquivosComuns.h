// What the remittance writers and return readers of the banks share.
#pragma once

#include "bank_slips/rules/ArquivoCnab.h"
#include "bank_slips/rules/qzCobranca.h"

#include <memory>
#include <vector>

namespace cobranca::arquivos {

// Who a record belongs to, as a refusal names it.
inline QString DonoTitulo(const TqzTitulo& t) {
  return QStringLiteral("O título de nosso número %1").arg(t.NossoNumero.trimmed());
}
inline QString DonoArquivo() { return QStringLiteral("O cabeçalho do arquivo remessa"); }

// The title's bank code as the files compare it, F(code, 3).
inline QString CodigoBancoTitulo(const TqzTitulo& t) {
  return Formatar(t.Cedente.ContaBancaria.Banco.Codigo(), 3);
}

// "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia".
[[noreturn]] void SemTitulos();

// "O retorno está vazio. Não há dados para processar".
[[noreturn]] void RetornoVazio();

// The records of a return as its reader works on them: the file's lines without the
// empty lines at its end, each of the layout's length (else an error naming the line).
// The last must be the trailer (`trailer` tells one), so that a file cut short is
// refused instead of read in part.
std::vector<cnab::Registro> RegistrosRetorno(const QStringList& Retorno, int tamanho,
                                            bool (*trailer)(const cnab::Registro&));

// Titles read from a return, handed to the collection only once the whole file was read.
class TitulosLidos {
 public:
  TqzTitulo& Novo() {
    itens_.push_back(std::make_unique<TqzTitulo>());
    return *itens_.back();
  }
  void Entregar(TqzTituloList& Titulos) {
    for (auto& t : itens_) Titulos.Insert(Titulos.Count(), std::move(t));
    itens_.clear();
  }

 private:
  std::vector<std::unique_ptr<TqzTitulo>> itens_;
};

}  // namespace cobranca::arquivos
