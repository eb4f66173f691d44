// What the remittance writers and return readers of the banks share.
#pragma once

#include "bank_slips/rules/ArquivoCnab.h"
#include "bank_slips/rules/qzCobranca.h"

#include <memory>
#include <utility>
#include <vector>

namespace cobranca::arquivos {

// Whether the title's bank is the bank of this code (F(code, 3) as the files compare it:
// the bank keeps its code fitted to three digits, or empty for none).
inline bool DoBanco(const TqzTitulo& t, const QString& codigo) {
  const QString& c = t.Cedente.ContaBancaria->Banco.Codigo();
  return c.isEmpty() ? codigo == QLatin1String("000") : c == codigo;
}

// "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia".
[[noreturn]] void SemTitulos();

// "O retorno está vazio. Não há dados para processar".
[[noreturn]] void RetornoVazio();

// The records of a return as its reader works on them: the file's lines without the
// empty lines at its end, each of the layout's length (else an error naming the line).
// The last must be the trailer (`trailer` tells one), so that a file cut short is
// refused instead of read in part.
std::vector<cnab::Registro> RegistrosRetorno(const cnab::Linhas& Retorno, int tamanho,
                                             bool (*trailer)(const cnab::Registro&));

// A field that most records of a file repeat (the beneficiary's account, the wallet):
// the text of the record before is kept when the record holds the same.
class Repetido {
 public:
  const QString& de(QLatin1StringView v) {
    if (v != ultimo_) ultimo_ = QString(v);
    return ultimo_;
  }

 private:
  QString ultimo_;
};

// The beneficiary's accounts of a return's titles: most records name the account of the
// record before, and their titles then share that one (TParte::Compartilhar) instead of
// holding a copy each.
class ContasLidas {
 public:
  // The title's account: the account of the title given before when `mesma` says it holds
  // the record's, else the title's own, filled by `preenche`.
  template <class Mesma, class Preenche>
  const TqzContaBancaria& Dar(TqzTitulo& t, Mesma mesma, Preenche preenche) {
    TParte<TqzContaBancaria>& conta = t.Cedente.ContaBancaria;
    if (ultima_ && mesma(**ultima_))
      conta.Compartilhar(*ultima_);
    else
      preenche(*conta);
    ultima_ = &conta;
    return *std::as_const(conta);
  }

  // The same for a detail record naming the account by agency, number and check digit
  // (the account's other parts stay empty).
  const TqzContaBancaria& Dar(TqzTitulo& t, const TqzBanco& banco, QLatin1StringView agencia,
                              QLatin1StringView numero, QLatin1StringView digito) {
    return Dar(
        t,
        [&](const TqzContaBancaria& c) {
          return c.CodigoAgencia == agencia && c.NumeroConta == numero && c.DigitoConta == digito;
        },
        [&](TqzContaBancaria& c) {
          c.Banco = banco;
          c.CodigoAgencia = agencia;
          c.NumeroConta = numero;
          c.DigitoConta = digito;
        });
  }

 private:
  const TParte<TqzContaBancaria>* ultima_ = nullptr;
};

// A reader of return lines run on texts (the bank rules' interface): the texts as Latin-1
// lines, then the reader.
template <typename Leitor>
bool LerTextos(TqzCobranca& ACobranca, const QStringList& Retorno, Leitor ler) {
  std::vector<QByteArray> guarda;
  return ler(ACobranca, cnab::linhasDe(Retorno, guarda));
}

// A writer of a remittance into a Gravacao run for its bytes in memory: Remessa is emptied,
// then holds the records written.
template <typename Escritor>
bool EmBytes(TqzCobranca& ACobranca, QByteArray& Remessa, Escritor gravar) {
  Remessa.clear();
  cnab::Gravacao arquivo;
  const bool gerado = gravar(ACobranca, arquivo);
  Remessa = std::move(arquivo.bytes());
  return gerado;
}

// A writer of a remittance's bytes run for its lines (the bank rules' interface): Remessa
// is emptied, then holds the records written.
template <typename Escritor>
bool GerarTextos(TqzCobranca& ACobranca, QStringList& Remessa, Escritor gerar) {
  Remessa.clear();
  QByteArray bytes;
  const bool gerado = gerar(ACobranca, bytes);
  Remessa = cnab::registrosDe(bytes);
  return gerado;
}

// Titles read from a return, handed to the collection only once the whole file was read.
class TitulosLidos {
 public:
  // Room for the titles a file of `registros` records can hold at most.
  explicit TitulosLidos(size_t registros) { itens_.reserve(registros); }

  TqzTitulo& Novo() {
    itens_.push_back(std::make_unique<TqzTitulo>());
    return *itens_.back();
  }
  void Entregar(TqzTituloList& Titulos) {
    Titulos.Reserve(Titulos.Count() + int(itens_.size()));
    for (auto& t : itens_) Titulos.Insert(Titulos.Count(), std::move(t));
    itens_.clear();
  }

 private:
  std::vector<std::unique_ptr<TqzTitulo>> itens_;
};

}  // namespace cobranca::arquivos
