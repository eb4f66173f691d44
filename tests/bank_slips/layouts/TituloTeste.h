#pragma once

// A title of the slip tests, and plain rules for the banks the library does not serve
// yet: a test stands on the library's own rules where a bank has them, so every
// expectation that depends on a bank's rules is read from the library, never written
// down here.

#include <memory>

#include "bank_slips/rules/RegrasBanco.h"
#include "bank_slips/rules/qzCobranca.h"

namespace teste_boletos {

inline void garanteRegras(const QString& codigo) {
  using namespace cobranca;
  if (RegrasDoBanco(codigo)) return;
  static std::vector<std::unique_ptr<TqzRegrasBanco>> feitas;
  auto r = std::make_unique<TqzRegrasBanco>();
  r->Codigo = codigo;
  r->GetNomeBanco = [codigo] { return QStringLiteral("Banco %1").arg(codigo); };
  r->GetCampoLivreCodigoBarra = [](const TqzTitulo& t, const QDate&) {
    return F(t.Cedente.ContaBancaria->CodigoAgencia, 4) + F(t.NossoNumero, 17) +
           QStringLiteral("0000");
  };
  r->CalcularDigitoNossoNumero = [](const TqzTitulo& t, const QDate&) {
    return Modulo11(F(t.NossoNumero, 17), 9);
  };
  r->LimitesCampos = [](const TqzTitulo& t, const QDate&) {
    return std::vector<TLimiteCampo>{{QStringLiteral("o nosso número"), t.NossoNumero, 17}};
  };
  RegistrarRegrasBanco(*r);
  feitas.push_back(std::move(r));
}

// A title of `banco` with a payer, a beneficiary with its address line, and the defaults
// of a new title otherwise.
inline std::unique_ptr<cobranca::TqzTitulo> titulo(const QString& banco) {
  using namespace cobranca;
  if (banco != u"998") garanteRegras(banco);
  auto t = std::make_unique<TqzTitulo>();
  t->Cedente.Nome = QStringLiteral("Zorva Alimentos Ltda");
  t->Cedente.RazaoSocial = QStringLiteral("ZORVA ALIMENTOS LTDA");
  t->Cedente.NumeroCPFCGC = QStringLiteral("11222333000181");
  t->Cedente.EnderecoCedente = QStringLiteral("Rua A, 1 - Anápolis/GO");
  t->Cedente.CodigoCedente = QStringLiteral("1234567");
  t->Cedente.DigitoCodigoCedente = QStringLiteral("8");
  t->Cedente.CodigoConvenio = QStringLiteral("1234567");
  auto& conta = *t->Cedente.ContaBancaria;
  conta.Banco.setCodigo(banco);
  conta.CodigoAgencia = QStringLiteral("3073");
  conta.DigitoAgencia = QStringLiteral("0");
  conta.NumeroConta = QStringLiteral("12345");
  conta.DigitoConta = QStringLiteral("6");
  conta.PostoAgencia = QStringLiteral("01");
  conta.CIP = QStringLiteral("130");
  t->Sacado.TipoInscricao = tiPessoaJuridica;
  t->Sacado.NumeroCPFCGC = QStringLiteral("12345678000195");
  t->Sacado.Nome = QStringLiteral("Mercado Bom Preço");
  t->Sacado.Endereco->Rua = QStringLiteral("Avenida Brasil");
  t->Sacado.Endereco->Numero = QStringLiteral("100");
  t->Sacado.Endereco->Complemento = QStringLiteral("Sala 2");
  t->Sacado.Endereco->Bairro = QStringLiteral("Centro");
  t->Sacado.Endereco->Cidade = QStringLiteral("Goiânia");
  t->Sacado.Endereco->Estado = QStringLiteral("GO");
  t->Sacado.Endereco->CEP = QStringLiteral("74000100");
  t->NossoNumero = QStringLiteral("1234");
  t->NumeroDocumento = QStringLiteral("4521");
  // What the banks' rules take: a six-digit code at 104, a five-digit code at 341 and 748,
  // a one-digit wallet at 748 and 756.
  t->Carteira = banco == u"748" || banco == u"756" ? QStringLiteral("1") : QStringLiteral("17");
  if (banco == u"104") t->Cedente.CodigoCedente = QStringLiteral("123456");
  if (banco == u"341" || banco == u"748") t->Cedente.CodigoCedente = QStringLiteral("12345");
  t->DataDocumento = QDate(2026, 3, 2);
  t->DataVencimento = QDate(2026, 4, 1);
  t->ValorDocumento = money::Money(123450);
  return t;
}

inline const QDate kHoje(2026, 3, 10);

}  // namespace teste_boletos
