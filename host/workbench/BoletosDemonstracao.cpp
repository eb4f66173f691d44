/*
 * Builds bank-slip titles filled with fixed demonstration data, reading neither a database nor a
 * clock, so the same arguments give the same title. tituloDemonstracao fills beneficiary, account,
 * payer and charge for a bank code, then shortens or replaces the fields that some banks take
 * differently. tituloDoFormulario picks the bank that goes with a slip form, calls
 * tituloDemonstracao and overwrites what that form needs. The number n spreads payers, document
 * numbers, due dates and amounts, so that a series of titles is not one slip repeated.
 */
#include "host/workbench/BoletosDemonstracao.h"

namespace bancada {

using namespace cobranca;

std::unique_ptr<TqzTitulo> tituloDemonstracao(const QString& banco, int n) {
  auto t = std::make_unique<TqzTitulo>();
  TqzCedente& c = t->Cedente;
  c.TipoInscricao = tiPessoaJuridica;
  c.NumeroCPFCGC = QStringLiteral("11222333000181");
  c.Nome = QStringLiteral("Zorva Alimentos Ltda");
  c.RazaoSocial = QStringLiteral("ZORVA ALIMENTOS LTDA");
  c.EnderecoCedente = QStringLiteral("Rua das Indústrias, 400 - Distrito Industrial - Anápolis/GO");
  c.Endereco->Rua = QStringLiteral("Rua das Indústrias, 400 - Distrito Industrial");
  c.Endereco->Complemento = QStringLiteral("75132-000 - Anápolis - GO");
  c.Endereco->Numero = QStringLiteral("400");
  c.Endereco->Bairro = QStringLiteral("Distrito Industrial");
  c.Endereco->Cidade = QStringLiteral("Anápolis");
  c.Endereco->Estado = QStringLiteral("GO");
  c.Endereco->CEP = QStringLiteral("75132000");
  c.CodigoCedente = QStringLiteral("1234567");
  c.DigitoCodigoCedente = QStringLiteral("8");
  c.CodigoConvenio = QStringLiteral("1234567");
  c.LinhaDigitavelRecibPagador = QStringLiteral("1");
  TqzContaBancaria& conta = *c.ContaBancaria;
  conta.Banco.setCodigo(banco);
  conta.CodigoAgencia = QStringLiteral("3073");
  conta.DigitoAgencia = QStringLiteral("0");
  conta.NumeroConta = QStringLiteral("12345");
  conta.DigitoConta = QStringLiteral("6");
  conta.PostoAgencia = QStringLiteral("01");
  conta.ImprimirDigitoBoleto = 1;
  conta.TipoContrato = QStringLiteral("01");
  conta.NumeroContrato = QStringLiteral("1234567");
  conta.DigitoContrato = QStringLiteral("1");

  TqzPessoa& s = t->Sacado;
  // Payers alternate with n: an odd n gives a company with a 14-digit number, an even n a person
  // with an 11-digit one. Type and number test the same n % 2 and must go on agreeing.
  s.TipoInscricao = n % 2 ? tiPessoaJuridica : tiPessoaFisica;
  s.NumeroCPFCGC = n % 2 ? QStringLiteral("12345678000195") : QStringLiteral("12345678901");
  s.Nome = QStringLiteral("Mercado Bom Preço %1").arg(n);
  s.Endereco->Rua = QStringLiteral("Avenida Brasil");
  s.Endereco->Numero = QString::number(100 + n);
  s.Endereco->Complemento = QStringLiteral("Sala 2");
  s.Endereco->Bairro = QStringLiteral("Centro");
  s.Endereco->Cidade = QStringLiteral("Goiânia");
  s.Endereco->Estado = QStringLiteral("GO");
  s.Endereco->CEP = QStringLiteral("74000100");

  t->NossoNumero = QString::number(1000 + n);
  t->NumeroDocumento = QStringLiteral("4521/%1").arg(n);
  t->Carteira = banco == u"341" ? QStringLiteral("109") : QStringLiteral("17");
  t->EspecieDocumento = edDuplicataMercantil;
  t->AceiteDocumento = adNao;
  t->DataDocumento = QDate(2026, 3, 2);
  t->DataProcessamento = QDate(2026, 3, 2);
  // For n from 0 up, n % 28 keeps the due date between 1 and 28 April 2026: n = 1 gives 2 April
  // and n = 30 gives 3 April.
  t->DataVencimento = QDate(2026, 4, 1).addDays(n % 28);
  t->ValorDocumento = money::Money(123450 + 100 * n);
  t->ValorMoraJuros = money::Money(41);
  // Counted from the due date, so it has to stay below the line that sets DataVencimento.
  t->DataMoraJuros = t->DataVencimento.addDays(1);
  t->GeraObsevacaoPadraoVariaveis = 1;
  t->Instrucoes = QStringList{QStringLiteral("Após o vencimento cobrar multa de 2%"),
                              QStringLiteral("Não receber após 30 dias do vencimento")};
  t->Parcela = QStringLiteral("1/3");

  // What each bank's slip takes where the title above is wider: the beneficiary code of 5
  // digits at 341 and 748 and of 6 at 104, 409 and 756, the agency of 3 at 453, the wallet
  // of 1 at 275, 748 and 756, the 17-digit our number at 104.
  if (banco == u"341" || banco == u"748") c.CodigoCedente = QStringLiteral("12345");
  if (banco == u"104" || banco == u"409" || banco == u"756")
    c.CodigoCedente = QStringLiteral("123456");
  if (banco == u"453") conta.CodigoAgencia = QStringLiteral("307");
  // bank 756's bar code carries the instalment as three digits, "001" as the run gives it
  if (banco == u"756") t->Parcela = QStringLiteral("001");
  if (banco == u"275" || banco == u"748" || banco == u"756") t->Carteira = QStringLiteral("1");
  // For n from 0 up, 100 + n % 900 stays between 100 and 999, so the 14 fixed digits always get 3
  // more: n = 1 ends in 101, n = 900 in 100.
  if (banco == u"104")
    t->NossoNumero = QStringLiteral("14000000000000") + QString::number(100 + n % 900);
  return t;
}

std::unique_ptr<TqzTitulo> tituloDoFormulario(boletos::Formulario f, int n) {
  switch (f) {
    case boletos::Formulario::TBoleto021:
      return tituloDemonstracao(QStringLiteral("021"), n);
    case boletos::Formulario::TBoleto104: {
      auto t = tituloDemonstracao(QStringLiteral("104"), n);
      // Replaces the wallet that tituloDemonstracao chose, so it must come after that call.
      t->Carteira = QStringLiteral("RG");
      return t;
    }
    case boletos::Formulario::TBoletoSemRegistro: {
      auto t = tituloDemonstracao(QStringLiteral("399"), n);
      t->CobrancaRegistrada = 0;
      // Pads n with zeros to five places after the fixed 12345: n = 7 gives 1234500007. An n above
      // 99999 would make the number longer than ten digits.
      t->NossoNumero = QStringLiteral("12345%1").arg(n, 5, 10, QChar(u'0'));
      t->DataJuliana = QStringLiteral("0915");
      return t;
    }
    // The general form has no fields of its own to change and falls to the bank 001 title below.
    case boletos::Formulario::TBoleto:
      break;
  }
  return tituloDemonstracao(QStringLiteral("001"), n);
}

}  // namespace bancada
