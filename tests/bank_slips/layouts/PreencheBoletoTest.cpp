// The fill of the slip forms: which form a title prints on, what each box of each band
// says by bank, correspondent and title, and the titles that are refused.
#include <gtest/gtest.h>

#include <functional>

#include "bank_slips/layouts/PreencheBoleto.h"
#include "tests/bank_slips/layouts/TituloTeste.h"

namespace {

using namespace boletos;
using namespace teste_boletos;
using cobranca::ErroCobranca;
using cobranca::TqzTitulo;

// Reads the name through the title's own account, so expectations follow the name the library
// gives the bank instead of a literal repeated in each test.
QString nomeBanco(const cobranca::TqzTitulo& t) { return t.Cedente.ContaBancaria->Banco.Nome(); }

TEST(PreencheBoleto, FormularioPorBanco) {
  // Bank 399 is the one bank here whose form depends on CobrancaRegistrada: 0 gives
  // TBoletoSemRegistro, 1 gives the general form. Bank 104 is listed with both values because its
  // form must not change with the flag. The code "1" has no leading zeros and must still reach the
  // general form.
  const struct {
    const char* banco;
    int registrada;
    Formulario esperado;
  } casos[] = {{"399", 0, Formulario::TBoletoSemRegistro},
               {"399", 1, Formulario::TBoleto},
               {"104", 1, Formulario::TBoleto104},
               {"104", 0, Formulario::TBoleto104},
               {"021", 1, Formulario::TBoleto021},
               {"341", 0, Formulario::TBoleto},
               {"1", 1, Formulario::TBoleto}};
  for (const auto& c : casos) {
    auto t = titulo(QString::fromLatin1(c.banco));
    t->CobrancaRegistrada = c.registrada;
    EXPECT_EQ(formularioDoTitulo(*t), c.esperado) << c.banco << " " << c.registrada;
    // Checks the choice a second time through the filled sheet, so the dispatching preencheBoleto
    // cannot drift from formularioDoTitulo.
    EXPECT_EQ(preencheBoleto(*t, kHoje).formulario, c.esperado) << c.banco;
  }
}

// The bank-name area, the code box, the place-of-payment heading and the beneficiary's
// name of the general form, in the copies and in the delivery band.
TEST(PreencheBoleto, CabecalhosPorBanco) {
  // Left with its parenthesis open: the checks append a bank name and the closing ")". When the
  // name label is empty, as in the 748 row, the expected heading ends in "Agência )".
  const QString agencia =
      QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ");
  // An empty correspondent means the bank collects for itself. The three 237 rows differ in
  // nothing but that field: 229 keeps the code 237-2 but shortens the place-of-payment heading,
  // while 707 turns the code into 237-4 and adds the Daycoval suffix to the beneficiary's name.
  const struct {
    const char *banco, *correspondente;
    Logo logo;
    // False means a logo stands in for the name, so the label must be empty. Bank 399 shows that
    // the two are separate settings, since it has both a logo and a name.
    bool rotulo;  // the name label keeps the bank's name in the copies
    const char* codigo;
    const char* local;  // nullptr: the "any other" heading with the copies' label
    double pontosLocal;
    const char* sufixoNome;
  } casos[] = {
      {"001", "", Logo::Nenhum, true, "001-9", "Local de Pagamento", 7, ""},
      {"341", "", Logo::Itau, false, "341-7",
       "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)", 8, ""},
      {"237", "229", Logo::Nenhum, true, "237-2", "Local de Pagamento", 8, ""},
      {"237", "707", Logo::Nenhum, true, "237-4", "Local de Pagamento", 8, " / BANCO DAYCOVAL S.A"},
      {"237", "", Logo::Nenhum, true, "237-2", nullptr, 8, ""},
      {"748", "", Logo::Sicredi, false, "748-X", nullptr, 8, ""},
      {"329", "", Logo::QI, false, "329-8", "Local de Pagamento", 8, ""},
      {"399", "", Logo::HSBC, true, "399-9",
       "Local de Pagamento (Pagar preferencialmente em agência do HSBC)", 8, ""},
      {"033", "637", Logo::Santander, false, "033-7", nullptr, 8, "      CNPJ: 11222333000181"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.banco) + "/" + c.correspondente);
    auto t = titulo(QString::fromLatin1(c.banco));
    t->Cedente.ContaBancaria->BancoCorrespondente = QString::fromLatin1(c.correspondente);
    // The delivery band stays unprinted on a new title, and the checks below read its code box and
    // beneficiary name.
    t->ImprimeComprovanteEntrega = cobranca::aSim;
    const FolhaBoleto f = PreencherBoleto(*t, kHoje);
    const ViaBoleto& v = f.via3;
    EXPECT_EQ(v.banco.logo, c.logo);
    EXPECT_EQ(v.banco.txtNomeBanco, c.rotulo ? nomeBanco(*t) : QString());
    EXPECT_EQ(v.txtCodigoBanco, c.codigo);
    EXPECT_EQ(f.entrega.txtCodigoBanco, c.codigo);
    // The expected heading is built from the label that was actually filled, not from the bank's
    // name, because a copy that hides the name behind a logo leaves it out of the heading as well.
    EXPECT_EQ(v.lblLocalPagamento,
              c.local ? QString::fromUtf8(c.local) : agencia + v.banco.txtNomeBanco + u')');
    EXPECT_EQ(v.pontosLocalPagamento, c.pontosLocal);
    EXPECT_EQ(v.txtNomeCedente,
              QStringLiteral("ZORVA ALIMENTOS LTDA") + QString::fromUtf8(c.sufixoNome));
    EXPECT_EQ(f.via1.txtNomeCedente, v.txtNomeCedente);
    // The delivery band knows only the Daycoval correspondent.
    EXPECT_EQ(f.entrega.txtNomeCedente, QString::fromLatin1(c.correspondente) == u"707"
                                            ? v.txtNomeCedente
                                            : QStringLiteral("ZORVA ALIMENTOS LTDA"));
  }
  // Santander's delivery band: the name at 15 points and no logo, in its heading too.
  auto t = titulo(QStringLiteral("033"));
  t->ImprimeComprovanteEntrega = cobranca::aSim;
  const FolhaBoleto f = PreencherBoleto(*t, kHoje);
  EXPECT_EQ(f.entrega.banco.logo, Logo::Nenhum);
  EXPECT_EQ(f.entrega.banco.pontos, 15);
  // The delivery band spells out the bank's name here, whereas the copies of the 033 row above
  // hide it and leave the parenthesis without a name.
  EXPECT_EQ(f.entrega.lblLocalPagamento, agencia + nomeBanco(*t) + u')');
  // The spacing is part of the expected text: one leading space and two after the document number.
  // The unregistered form builds its title with different separators. The payer keeps the stored
  // letter case here, although the copies print it in capitals.
  EXPECT_EQ(f.titulo, QStringLiteral(" Cobrança - 4521  ") + nomeBanco(*t) +
                          QStringLiteral(" - Sacado: Mercado Bom Preço"));
}

TEST(PreencheBoleto, BandasEPosicoes) {
  // One title is filled twice. The first fill checks the defaults; then the options are switched
  // on together and the sheet is filled again, so each later expectation can be read against its
  // earlier counterpart.
  auto t = titulo(QStringLiteral("001"));
  FolhaBoleto f = PreencherBoleto(*t, kHoje);
  // A new title prints copies 1 and 3 only.
  EXPECT_FALSE(f.entrega.impressa);
  EXPECT_TRUE(f.via1.impressa);
  EXPECT_FALSE(f.via2.impressa);
  EXPECT_TRUE(f.via3.impressa);
  // These positions belong to a beneficiary with an address line. Once the address is cleared
  // below, the name in copy 1 moves from top 61 to 71, and the name in copy 3 from left 48 to 8.
  EXPECT_EQ(f.via1.posicaoCedente.nomeTop, 61);
  EXPECT_EQ(f.via3.posicaoCedente.nomeLeft, 48);
  EXPECT_EQ(f.via3.txtEnderecoCedente, "Rua A, 1 - Anápolis/GO");
  EXPECT_TRUE(f.via1.lblReciboSacado);
  // The payer's receipt carries no typeable line by default; LinhaDigitavelRecibPagador set to "1"
  // adds it and replaces this receipt label with "Recibo Pagador".
  EXPECT_TRUE(f.via1.txtLinhaDigitavel.isEmpty());
  // No guarantor: no heading.
  EXPECT_TRUE(f.via3.lblSacadoAvalista.isEmpty());
  EXPECT_TRUE(f.via3.txtSacadoAvalistaCPFCGC.isEmpty());
  // The payer's TipoInscricao picks both the prefix and the mask: a company's 12345678000195
  // becomes 12.345.678/0001-95, and a person's 12345678901, further down, becomes 123.456.789-01.
  EXPECT_EQ(f.via3.txtSacadoCPFCGC, "CNPJ: 12.345.678/0001-95");
  EXPECT_EQ(f.via3.txtSacadoNome, "MERCADO BOM PREÇO");
  EXPECT_EQ(f.via3.txtSacadoRuaNumeroComplemento, "AVENIDA BRASIL, 100   SALA 2");
  EXPECT_EQ(f.via3.txtSacadoCEPBairroCidadeEstado, "74000-100    CENTRO    GOIÂNIA    GO");
  // Money counts cents, so the stored 123450 prints as 1.234,50.
  EXPECT_EQ(f.via3.txtValorDocumento, "1.234,50");
  EXPECT_EQ(f.via3.txtDataVencimento, "01/04/2026");
  // The processing date is the day passed to the fill, kHoje, and not the title's document date of
  // 2 March. Passing the day in keeps the test independent of the clock.
  EXPECT_EQ(f.via3.txtDataProcessamento, "10/03/2026");
  EXPECT_EQ(f.via3.txtAceite, "N");
  EXPECT_EQ(f.via3.txtEspecieMoeda, "R$");
  EXPECT_EQ(f.via3.txtCIP, "130");
  EXPECT_EQ(f.via3.txtNossoNumero, f.via3.txtCodigoBaixa);
  // A charged amount that was not set leaves the box blank instead of printing zero; the second
  // fill sets it and expects 1.234,50.
  EXPECT_TRUE(f.via3.txtValorCobrado.isEmpty());
  EXPECT_EQ(f.via3.lblInstrucoes,
            "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
            "beneficiário.)");

  // Each option drives its own part of the sheet: this one prints the delivery band and
  // ImprimeFichaRegistro prints copy 2. The two fields take values of different enums, aSim and
  // tSim.
  t->ImprimeComprovanteEntrega = cobranca::aSim;
  t->ImprimeFichaRegistro = cobranca::tSim;
  t->Cedente.EnderecoCedente.clear();
  t->Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
  t->Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;
  t->Cedente.ContaBancaria->BoletoResponsabilidade = QStringLiteral("S");
  t->SacadoAvalista->Nome = QStringLiteral("Garantidora S/A");
  t->SacadoAvalista->NumeroCPFCGC = QStringLiteral("98765432000110");
  t->Sacado.TipoInscricao = cobranca::tiPessoaFisica;
  t->Sacado.NumeroCPFCGC = QStringLiteral("12345678901");
  t->ValorCobrado = money::Money(123450);
  f = PreencherBoleto(*t, kHoje);
  EXPECT_TRUE(f.entrega.impressa);
  EXPECT_TRUE(f.via2.impressa);
  // The rows hold references to the copies inside f, so f must outlive the loop and must not be
  // refilled while the rows are in use.
  const struct {
    const ViaBoleto& via;
    PosicaoCedente esperada;
  } posicoes[] = {{f.via1, {71, 8, 61, 0}}, {f.via2, {68, 8, 59, 0}}, {f.via3, {72, 8, 61, 0}}};
  for (const auto& p : posicoes) {
    EXPECT_EQ(p.via.posicaoCedente.nomeTop, p.esperada.nomeTop);
    EXPECT_EQ(p.via.posicaoCedente.nomeLeft, p.esperada.nomeLeft);
    EXPECT_EQ(p.via.posicaoCedente.cabecalhoTop, p.esperada.cabecalhoTop);
    EXPECT_TRUE(p.via.txtEnderecoCedente.isEmpty());
  }
  // Computed after the last change to the title and with the same day as the fill, because the
  // receipt and the compensation copy must both show the line of this exact bar code.
  const QString linha = t->CodigoBarra(kHoje).LinhaDigitavel();
  EXPECT_EQ(f.via1.txtLinhaDigitavel, linha);
  EXPECT_EQ(f.via1.lblReciboPagador, "Recibo Pagador");
  EXPECT_FALSE(f.via1.lblReciboSacado);
  EXPECT_EQ(f.via3.txtLinhaDigitavel, linha);
  // ImprimirDigitoBoleto appends a hyphen and the check digit to the number. Comparing just the
  // ending leaves room for whatever the bank's rules print in front of 1234, and the digit itself
  // is asked of the title.
  EXPECT_TRUE(f.via3.txtNossoNumero.endsWith(QStringLiteral("1234-") + t->DigitoNossoNumero(kHoje)))
      << f.via3.txtNossoNumero.toStdString();
  EXPECT_EQ(f.entrega.txtNossoNumero, f.via3.txtNossoNumero);
  EXPECT_EQ(f.via3.lblSacadoAvalista, "Sacador / Avalista ");
  EXPECT_EQ(f.via3.txtSacadoAvalistaNome, "GARANTIDORA S/A");
  EXPECT_EQ(f.via3.txtSacadoAvalistaCPFCGC, "CNPJ: 98.765.432/0001-10");
  EXPECT_EQ(f.via3.txtSacadoCPFCGC, "CPF: 123.456.789-01");
  EXPECT_EQ(f.via3.txtValorCobrado, "1.234,50");
  // BoletoResponsabilidade "S" names the Sacador/Avalista as responsible for the text; the first
  // fill, without it, named the beneficiary.
  EXPECT_EQ(f.via2.lblInstrucoes,
            "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
            "Sacador/Avalista.)");
}

TEST(PreencheBoleto, LinhasDeInstrucao) {
  auto t = titulo(QStringLiteral("001"));
  t->Instrucoes = QStringList{QStringLiteral("Linha do título")};
  // Switches on the generated lines. Each one needs its own value on the title, so the fields
  // below are set to obtain all four: protest, rebate, discount and interest.
  t->GeraObsevacaoPadraoVariaveis = 1;
  t->DataProtesto = QDate(2026, 4, 20);
  t->ValorAbatimento = money::Money(1050);
  t->ValorDesconto = money::Money(123456);
  // The discount has its own deadline, while the rebate line borrows the due date, 01/04/2026.
  // Using two different dates shows that they are not mixed up.
  t->DataDesconto = QDate(2026, 3, 25);
  t->ValorMoraJuros = money::Money(41);
  const QStringList padrao{
      QStringLiteral("Protestar em 20/04/2026"),
      QStringLiteral("Conceder abatimento de R$ 10,50 para pagamento até 01/04/2026"),
      QStringLiteral("Conceder desconto de R$ 1.234,56 para pagamento até 25/03/2026"),
      QStringLiteral("Cobrar juros de R$ 0,41 por dia de atraso")};
  // The generated lines come first and the title's own line last, which is the reverse of what
  // bank 329 does below.
  EXPECT_EQ(PreencherBoleto(*t, kHoje).via3.txtInstrucoes, padrao + QStringList{"Linha do título"});

  // Bank 329 puts the title's own lines first; with an interest date the line says so.
  auto q = titulo(QStringLiteral("329"));
  q->Instrucoes = t->Instrucoes;
  q->GeraObsevacaoPadraoVariaveis = 1;
  q->ValorMoraJuros = money::Money(41);
  q->DataMoraJuros = QDate(2026, 4, 2);
  // No discount date is set, so the line stops after the amount, "R$ 5,00", with no deadline. The
  // missing protest date and rebate likewise produce no line at all.
  q->ValorDesconto = money::Money(500);
  EXPECT_EQ(linhasInstrucao(Formulario::TBoleto, *q),
            (QStringList{"Linha do título", "Conceder desconto de R$ 5,00",
                         "Cobrar juros de R$ 0,41 por dia de atraso para pagamento a partir de "
                         "02/04/2026"}));

  // The fiduciary correspondent's lines; none on bank 021's form, two on the unregistered one.
  t->GeraObsevacaoPadraoVariaveis = 0;
  t->Cedente.ContaBancaria->BancoCorrespondente = QStringLiteral("320");
  t->Cedente.Endereco->Rua = QStringLiteral("Rua das Indústrias");
  t->Cedente.Endereco->Numero = QStringLiteral("400");
  t->Cedente.Endereco->CEP = QStringLiteral("75132000");
  t->Cedente.Endereco->Bairro = QStringLiteral("Distrito");
  t->Cedente.Endereco->Cidade = QStringLiteral("Anápolis");
  t->Cedente.Endereco->Estado = QStringLiteral("GO");
  // The CEP appears here exactly as stored, 75132000, unlike the payer's address, where 74000100
  // prints as 74000-100.
  const QString endereco =
      QStringLiteral("Rua das Indústrias, 400 - 75132000 Distrito Anápolis GO");
  EXPECT_EQ(
      linhasInstrucao(Formulario::TBoleto, *t),
      (QStringList{"Linha do título",
                   "Titulo cedido fiduciariamente, não pagar diretamente a ZORVA ALIMENTOS LTDA",
                   "ZORVA ALIMENTOS LTDA CNPJ: 11222333000181", endereco}));
  EXPECT_EQ(linhasInstrucao(Formulario::TBoleto021, *t), QStringList{"Linha do título"});
  // The unregistered form drops the sentence about the fiduciary assignment but keeps the
  // beneficiary's identification and address.
  EXPECT_EQ(
      linhasInstrucao(Formulario::TBoletoSemRegistro, *t),
      (QStringList{"Linha do título", "ZORVA ALIMENTOS LTDA CNPJ: 11222333000181", endereco}));
}

TEST(PreencheBoleto, CarteiraEValores) {
  // Bank 341 without registered collection: wallet, amounts and two headings blank.
  auto t = titulo(QStringLiteral("341"));
  t->CobrancaRegistrada = 0;
  // Both amounts are set before the first fill, so the blank boxes prove that the form suppresses
  // them and not merely that there was nothing to print.
  t->DescontoAbatimento = money::Money(1000);
  t->ValorOutrosCreditos = money::Money(200);
  FolhaBoleto f = PreencherBoleto(*t, kHoje);
  EXPECT_TRUE(f.via3.txtCarteira.isEmpty());
  EXPECT_TRUE(f.via3.txtValorDescontoAbatimento.isEmpty());
  EXPECT_TRUE(f.via3.txtValorMoraMultaB.isEmpty());
  EXPECT_TRUE(f.via3.lblOutrasDeducoes.isEmpty());
  EXPECT_TRUE(f.via3.lblOutrosAcrescimos.isEmpty());
  // Flipping this one flag on the same title brings everything back: 1000 cents show as 10,00 and
  // the other credits of 200 cents as 2,00.
  t->CobrancaRegistrada = 1;
  f = PreencherBoleto(*t, kHoje);
  EXPECT_FALSE(f.via3.txtCarteira.isEmpty());
  EXPECT_EQ(f.via3.txtValorDescontoAbatimento, "10,00");
  EXPECT_EQ(f.via3.txtValorMoraMultaB, "2,00");
  EXPECT_EQ(f.via3.lblOutrosAcrescimos, "(+) Outros Acréscimos");
  // Bank 033 with the wallet 101 prints RCR.
  auto s = titulo(QStringLiteral("033"));
  s->Carteira = QStringLiteral("101");
  EXPECT_EQ(PreencherBoleto(*s, kHoje).via1.txtCarteira, "RCR");
  // Bank 399: species PD and currency REAL, on the registered slip.
  auto h = titulo(QStringLiteral("399"));
  // Calling PreencherBoleto directly fixes the general form whatever the title's flags say;
  // through the dispatcher, a 399 title with CobrancaRegistrada 0 would land on the unregistered
  // form.
  f = PreencherBoleto(*h, kHoje);
  EXPECT_EQ(f.via3.txtEspecieDocumento, "PD");
  EXPECT_EQ(f.via3.txtEspecieMoeda, "REAL");
}

TEST(PreencheBoleto, Formulario021) {
  auto t = titulo(QStringLiteral("021"));
  t->Cedente.ContaBancaria->BancoCorrespondente = QStringLiteral("707");
  t->ImprimeFichaRegistro = cobranca::tSim;
  FolhaBoleto f = PreencherBoleto021(*t, kHoje);
  // The key is read before the compensation copy's bar code only when the receipt prints
  // the typeable line.
  for (const ViaBoleto* v : {&f.via1, &f.via2, &f.via3})
    EXPECT_EQ(v->txtChaveASBACE, "CHAVE ASBACE: ");
  EXPECT_EQ(f.via3.banco.logo, Logo::Banestes);
  EXPECT_TRUE(f.via3.banco.txtNomeBanco.isEmpty());
  EXPECT_EQ(f.via1.lblLocalPagamento,
            "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");
  EXPECT_EQ(f.via3.txtCodigoBanco,
            QStringLiteral("021-") + t->Cedente.ContaBancaria->Banco.Digito());
  // Copy 3 hides the address; only the registration copy knows the correspondents.
  EXPECT_TRUE(f.via3.txtEnderecoCedente.isEmpty());
  EXPECT_EQ(f.via3.posicaoCedente.nomeTop, 72);
  EXPECT_EQ(f.via3.txtNomeCedente, "ZORVA ALIMENTOS LTDA");
  EXPECT_EQ(f.via2.txtNomeCedente, "ZORVA ALIMENTOS LTDA / BANCO DAYCOVAL S.A");
  EXPECT_FALSE(f.via1.txtEnderecoCedente.isEmpty());
  EXPECT_NE(f.via3.txtEspecieDocumento, "PD");

  t->Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
  f = PreencherBoleto021(*t, kHoje);
  // In the standard 44-digit bar code the first 19 digits are bank, currency, check digit, due
  // factor and amount (3+1+1+4+10). What follows is the bank's 25-digit free field, which this
  // form prints as the key.
  const QString livre = t->CodigoBarra(kHoje).Codigo.mid(19);
  // The key is kept on the title, so it carries over from one step to the next. With the receipt's
  // line switched on, the bar code is built early enough for all three copies to show the key.
  EXPECT_EQ(t->ChaveASBACE, livre);
  for (const ViaBoleto* v : {&f.via1, &f.via2, &f.via3})
    EXPECT_EQ(v->txtChaveASBACE, QStringLiteral("CHAVE ASBACE: ") + livre);
}

TEST(PreencheBoleto, Formulario104) {
  auto t = titulo(QStringLiteral("104"));
  // Set on purpose although this form does not honour it: the receipt must still come out without
  // a typeable line and with its usual label.
  t->Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
  t->Cedente.ContaBancaria->BoletoResponsabilidade = QStringLiteral("S");
  t->ImprimeFichaRegistro = cobranca::tSim;
  const FolhaBoleto f = PreencherBoleto104(*t, kHoje);
  EXPECT_FALSE(f.via3.txtLinhaDigitavel.isEmpty());
  EXPECT_EQ(f.via3.txtLinhaDigitavel4, f.via3.txtLinhaDigitavel);
  EXPECT_TRUE(f.via1.txtLinhaDigitavel.isEmpty());
  EXPECT_TRUE(f.via1.lblReciboSacado);
  EXPECT_EQ(f.via3.banco.logo, Logo::Caixa);
  EXPECT_TRUE(f.via3.banco.txtNomeBanco.isEmpty());
  EXPECT_EQ(f.via3.lblLocalPagamento, "Local de Pagamento");
  // The title does have a CIP, 130, so the blank box shows that this form leaves it out.
  EXPECT_TRUE(f.via3.txtCIP.isEmpty());
  EXPECT_EQ(f.via3.lblOutrasDeducoes, "(-) Outras Deduções/Abatimentos");
  EXPECT_EQ(f.via1.lblInstrucoes, "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
  // Copy 2 ends its text with a full stop before the parenthesis and copies 1 and 3 do not, which
  // is why the three headings are compared one by one.
  EXPECT_EQ(f.via2.lblInstrucoes, "Instruções (Texto de Responsabilidade do Sacador/Avalista.)");
  EXPECT_EQ(f.via3.lblInstrucoes, "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
  t->Cedente.ContaBancaria->BoletoResponsabilidade.clear();
  EXPECT_EQ(PreencherBoleto104(*t, kHoje).via2.lblInstrucoes,
            "Instruções (Texto de Responsabilidade do Beneficiário)");
}

TEST(PreencheBoleto, FormularioSemRegistro) {
  auto t = titulo(QStringLiteral("399"));
  t->CobrancaRegistrada = 0;
  // Requests the check digit, which this form ignores: the number must come out as a bare 1234.
  t->Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;
  // A marker text: if this address reached copy 3, the emptiness check below would fail. The form
  // takes the beneficiary's address from the Endereco object instead.
  t->Cedente.EnderecoCedente = QStringLiteral("não é impresso");
  // The whole street line is stored in Rua and the postal line in Complemento, with the other
  // address fields left unset. The form must print both as they stand, with no stray separators
  // for the empty parts.
  t->Cedente.Endereco->Rua = QStringLiteral("Rua das Indústrias, 400");
  t->Cedente.Endereco->Complemento = QStringLiteral("75132-000 GO");
  t->Parcela = QStringLiteral("1/3");
  const FolhaBoleto f = PreencherBoletoSemRegistro(*t, kHoje);
  EXPECT_EQ(f.via3.txtNossoNumero, "1234");
  EXPECT_TRUE(f.via3.txtCodigoBaixa.isEmpty());
  // Compares just the leading beneficiary code, 1234567, and leaves the rest of the box open.
  EXPECT_EQ(f.via3.txtAgenciaCodigoCedente.left(7), "1234567");
  EXPECT_EQ(f.via3.txtEspecieMoeda, "REAL");
  EXPECT_TRUE(f.via3.txtEspecieDocumento.isEmpty());
  EXPECT_TRUE(f.via3.txtAceite.isEmpty());
  EXPECT_TRUE(f.via3.txtDataProcessamento.isEmpty());
  EXPECT_TRUE(f.via3.txtCIP.isEmpty());
  EXPECT_TRUE(f.via3.txtEnderecoCedente.isEmpty());
  EXPECT_EQ(f.via1.txtParcela, "1/3");
  EXPECT_EQ(f.via1.txtCedenteRuaNumeroComplementoBairro, "Rua das Indústrias, 400");
  EXPECT_EQ(f.via1.txtCedenteCEPEstado, "75132-000 GO");
  EXPECT_EQ(f.via3.txtNomeCedente, "ZORVA ALIMENTOS LTDA      CNPJ: 11222333000181");
  EXPECT_TRUE(f.via1.txtLinhaDigitavel.isEmpty());
  EXPECT_EQ(f.via3.txtLinhaDigitavel, t->CodigoBarra(kHoje).LinhaDigitavel());
  EXPECT_EQ(f.via3.banco.logo, Logo::HSBC);
  EXPECT_EQ(f.via3.banco.txtNomeBanco, nomeBanco(*t));
  EXPECT_EQ(f.titulo, QStringLiteral("Cobrança - 4521 - ") + nomeBanco(*t) +
                          QStringLiteral(" - Sacado: Mercado Bom Preço"));
}

// What the fill refuses: nothing is filled, so nothing prints a wrong number.
TEST(PreencheBoleto, TitulosRecusados) {
  const QString invalido = QStringLiteral("Nosso Número em branco ou Inválido (%1)!");
  // Blank, a single zero and a run of zeros all count as no number. The message repeats the raw
  // text, so "000" is reported as (000) and the blank one as ().
  for (const char* nn : {"", "0", "000"}) {
    auto t = titulo(QStringLiteral("001"));
    t->NossoNumero = QString::fromLatin1(nn);
    // The form is passed explicitly, since a title of bank 001 would otherwise reach the general
    // form alone and the other three would go untested.
    for (Formulario f : {Formulario::TBoleto, Formulario::TBoleto021, Formulario::TBoleto104,
                         Formulario::TBoletoSemRegistro}) {
      // A try block is used because the message matters as well as the exception type; ADD_FAILURE
      // runs if the fill returns normally.
      try {
        preencheBoleto(f, *t, kHoje);
        ADD_FAILURE() << "our number '" << nn << "' was accepted";
      } catch (const ErroCobranca& e) {
        EXPECT_EQ(e.mensagem(), invalido.arg(QString::fromLatin1(nn)));
      }
    }
  }
  auto t = titulo(QStringLiteral("001"));
  t->NossoNumero = QStringLiteral("12A4");
  // A letter inside the number is a conversion error, a different refusal from the blank or zero
  // number above.
  EXPECT_THROW(preencheBoleto(*t, kHoje), cobranca::ErroConversao);

  // A bank without rules.
  auto semRegras = titulo(QStringLiteral("998"));
  try {
    preencheBoleto(*semRegras, kHoje);
    ADD_FAILURE() << "a bank without rules was filled";
  } catch (const ErroCobranca& e) {
    EXPECT_EQ(e.mensagem(), "O banco 998 não está disponível");
  }
  // With the check digit requested, the same title is refused with another message, so the digit
  // setting decides which refusal comes first.
  semRegras->Cedente.ContaBancaria->ImprimirDigitoBoleto = 1;
  try {
    preencheBoleto(*semRegras, kHoje);
    ADD_FAILURE() << "a bank without rules was filled";
  } catch (const ErroCobranca& e) {
    EXPECT_EQ(e.mensagem(), "Os boletos para o banco 998 não estão disponíveis");
  }

  // An our number longer than the bank's rules take, on every form; a value the bar code
  // cannot hold.
  for (const char* banco : {"001", "021", "104", "399"}) {
    auto longo = titulo(QString::fromLatin1(banco));
    // 24 digits, well over the 17 that the plain test rules accept for a bank the library does not
    // serve.
    longo->NossoNumero = QStringLiteral("123456789012345678901234");
    // Together with the bank codes, this flag sends the loop through all four forms: 001 to the
    // general one, 021 and 104 to their own, and 399 to the unregistered one.
    longo->CobrancaRegistrada = QString::fromLatin1(banco) == u"399" ? 0 : 1;
    EXPECT_THROW(preencheBoleto(*longo, kHoje), ErroCobranca) << banco;
  }
  auto caro = titulo(QStringLiteral("001"));
  // In cents this is R$ 100.000.000,00, which takes 11 digits, while the bar code's amount field
  // has 10 and stops at 9999999999.
  caro->ValorDocumento = money::Money(Q_INT64_C(10000000000));
  EXPECT_THROW(preencheBoleto(*caro, kHoje), ErroCobranca);
}

// A field that only the slip's printed texts take, longer than the bank prints it, is
// refused like one of the bar code: the slip would show a number other than the stored
// one (bank 341 printing code 1234567 as "3073/34567-8").
TEST(PreencheBoleto, CamposImpressosAlemDaLarguraRecusados) {
  // Each case makes one change to a title that prints correctly and gives the full message
  // expected. Most values are a single digit too long, such as 8 digits where bank 356 takes 7, so
  // the limit itself is tested.
  struct Caso {
    const char* banco;
    std::function<void(TqzTitulo&)> muda;
    const char* erro;
  } casos[] = {
      {"341", [](TqzTitulo& t) { t.Cedente.CodigoCedente = "1234567"; },
       "O código do cedente 1234567 tem mais de 5 dígitos, o máximo que o banco 341 aceita."},
      {"001", [](TqzTitulo& t) { t.Cedente.CodigoCedente = "123456789"; },
       "O código do cedente 123456789 tem mais de 8 dígitos, o máximo que o banco 001 aceita."},
      {"356", [](TqzTitulo& t) { t.NossoNumero = "12345678"; },
       "O nosso número 12345678 tem mais de 7 dígitos, o máximo que o banco 356 aceita."},
      {"745", [](TqzTitulo& t) { t.NossoNumero = "12345678901"; },
       "O nosso número 12345678901 tem mais de 10 dígitos, o máximo que o banco 745 aceita."},
      {"409", [](TqzTitulo& t) { t.Cedente.DigitoCodigoCedente = "12"; },
       "O dígito do código do cedente 12 tem mais de 1 dígitos, o máximo que o banco 409 aceita."},
      {"453", [](TqzTitulo& t) { t.Cedente.ContaBancaria->TipoConta = "123"; },
       "O tipo da conta 123 tem mais de 2 dígitos, o máximo que o banco 453 aceita."},
  };
  for (const Caso& k : casos) {
    auto t = titulo(QString::fromLatin1(k.banco));
    // Banks 409 and 453 need other values than the common title has before they accept it. Without
    // this preparation the first fill would be refused, and the later refusal could not be tied to
    // the changed field.
    if (QString::fromLatin1(k.banco) == u"409") t->Cedente.CodigoCedente = QStringLiteral("123456");
    if (QString::fromLatin1(k.banco) == u"453") {
      t->Cedente.ContaBancaria->CodigoAgencia = QStringLiteral("307");
      t->Cedente.ContaBancaria->TipoContrato = QStringLiteral("01");
      t->Cedente.ContaBancaria->NumeroContrato = QStringLiteral("1234567");
    }
    // the title prints as it stands before the change
    EXPECT_NO_THROW(preencheBoleto(*t, kHoje)) << k.banco;
    k.muda(*t);
    // the bar code does not take the field: only the slip refuses it
    if (QString::fromLatin1(k.banco) == u"341") {
      EXPECT_NO_THROW(t->CodigoBarra(kHoje));
    }
    try {
      preencheBoleto(*t, kHoje);
      ADD_FAILURE() << k.banco << " printed a field beyond its width";
    } catch (const ErroCobranca& e) {
      EXPECT_EQ(e.mensagem(), QString::fromUtf8(k.erro)) << k.banco;
    }
  }
}

}  // namespace
