// The texts of a receivable's slip that need no database: the stored lines cut from the
// observation, the placeholders, the wallet, the billing methods' lines, the range
// warning and the comparison of homologation keys.
#include <gtest/gtest.h>

#include "receivables/rules/ConsultasBoleto.h"
#include "receivables/rules/TextosBoleto.h"

using namespace recebiveis;

namespace {

// Calls the slip-text rules on plain values and input structs and compares whole strings, so that
// spacing, accents and number format are fixed too. Several tests fill one struct and change a few
// fields between calls: a value set early still holds further down, and the steps cannot be
// reordered freely. The observation and instruction functions return eight slots with the unused
// ones empty, so the helper here pads a shorter expected list to eight and leaves a longer one as
// it is.
QStringList Oito(QStringList l) {
  while (l.size() < 8) l << QString();
  return l;
}

}  // namespace

// The period inside 1.234,50 does not end a sentence, and a last sentence without a period is
// still kept. A line break is removed without a space in its place, so "Linha\r\num." becomes
// "Linhaum.". Of ten sentences the ninth and tenth are dropped. A blank observation gives eight
// empty lines, while an instruction of two spaces keeps its slot unchanged.
TEST(LinhasObservacao, SentencesKeepAmountsAndTheLastSentence) {
  struct Caso {
    const char* texto;
    QStringList esperado;
  } casos[] = {
      {"Primeira frase. Segunda sem ponto", {"Primeira frase.", "Segunda sem ponto"}},
      {"Cobrar R$ 1.234,50 após o vencimento. Não receber após 30 dias.",
       {"Cobrar R$ 1.234,50 após o vencimento.", "Não receber após 30 dias."}},
      {"sem ponto algum", {"sem ponto algum"}},
      {"Linha\r\num.\nDois.", {"Linhaum.", "Dois."}},
      {"   ", {}},
      {"A. B. C. D. E. F. G. H. I. J.", {"A.", "B.", "C.", "D.", "E.", "F.", "G.", "H."}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(LinhasObservacao(QString::fromUtf8(c.texto)), Oito(c.esperado)) << c.texto;
  // a sentence longer than a line is cut to 70 characters
  const QString longa = QString(90, u'x') + u'.';
  // The input has 91 characters, so its closing period falls in the part that is cut off.
  EXPECT_EQ(LinhasObservacao(longa)[0], QString(70, u'x'));
  // without observation: the first eight instructions, cut to 70
  EXPECT_EQ(LinhasInstrucoes({QStringLiteral("  "), QString(80, u'y')}),
            Oito({QStringLiteral("  "), QString(70, u'y')}));
}

// The numbers arrive as doubles and leave in pt-BR form with two decimals: 1234.5 becomes 1.234,50
// and a fine of 2 becomes 2,00. No protest date is set, so its placeholder turns into nothing and
// the text ends in "DP " with the space kept.
TEST(ExpandeObservacao, PlaceholdersInBothModes) {
  DadosObservacao d;
  d.numeroNota = QStringLiteral("8103");
  d.numeroPedido = QStringLiteral("503");
  d.codigoCliente = QStringLiteral("3");
  d.codigoAgente = QStringLiteral("7");
  d.descontoAbatimento = 1234.5;
  d.valorMulta = 24.69;
  d.multa = 2;
  d.moraDiaria = 0.41;
  d.diasProtesto = 5;
  d.dataDesconto = QDate(2026, 4, 4);
  // Adjacent literals are joined by the compiler, so a placeholder split over two of them, such as
  // "<valor " and "abatimento>", reaches the function whole.
  const QString t = QStringLiteral(
      "NF <numero nota> PED <numero pedido> CLI <codigo cliente>/<codigo agente> ABAT <valor "
      "abatimento> "
      "MULTA <valor_multa> (<multa>%) JUROS <valor mora diaria> PROT <dias protesto> DESC <data "
      "desconto>"
      " DP <data protesto>");
  ObservacaoExpandida e = ExpandeObservacao(t, d, 0);
  EXPECT_EQ(
      e.texto,
      QStringLiteral("NF 8103 PED 503 CLI 3/7 ABAT 1.234,50 MULTA 24,69 (2,00%) JUROS 0,41 PROT 5 "
                     "DESC 04/04/2026 DP "));
  // These flags tell the caller which placeholders the observation used; PreencheTitulo's result
  // carries the same rebate flag, and there the rebate is then kept off the title.
  EXPECT_TRUE(e.valorAbatimento);
  EXPECT_TRUE(e.diasProtesto);
  // From here on a placeholder expands to a full sentence instead of the bare value. The rebate
  // sentence begins with a space, which the comparison includes.
  d.gerarObsPadraoVariaveis = 1;
  e = ExpandeObservacao(QStringLiteral("<valor abatimento>|<dias protesto>"), d, 0);
  EXPECT_EQ(e.texto, QStringLiteral(" Conceder Abatimento de R$1.234,50 sobre o Valor do Título|"
                                    "Sujeito a Protesto após 5 dias do Vencimento"));
  // With 1 as the third argument the rebate placeholder expands to nothing, although d still holds
  // 1234.5.
  EXPECT_EQ(ExpandeObservacao(QStringLiteral("<valor abatimento>"), d, 1).texto, QString());
  // The flag follows the text and not the data: the rebate is still filled in, but no placeholder
  // asks for it.
  EXPECT_FALSE(ExpandeObservacao(QStringLiteral("nada"), d, 0).valorAbatimento);
}

// A wallet set for printing does not always win: bank 741 gives 19 regardless, and bank 399 with
// type 0 gives CSB when registered and CNR when not. With type 1 the printing wallet is used for
// 399, and without one the same CSB or CNR choice returns. Bank 422 depends on the billing method.
TEST(CarteiraBoleto, TheWalletTable) {
  const std::optional<QString> nenhuma;
  const std::optional<QString> imp = QStringLiteral("IMP");
  struct Caso {
    std::optional<QString> impressao;
    int banco, registrada, tipo;
    const char* metodo;
    const char* esperada;
  } casos[] = {
      {imp, 741, 1, 0, "", "19"},
      {imp, 399, 1, 0, "", "CSB"},
      {imp, 399, 0, 0, "", "CNR"},
      {imp, 399, 1, 1, "", "IMP"},
      {imp, 1, 1, 0, "", "IMP"},
      {nenhuma, 453, 1, 0, "", "CS-46"},
      {nenhuma, 422, 1, 0, "METODO_H", "02"},
      {nenhuma, 422, 1, 0, "", "17"},
      {nenhuma, 399, 1, 1, "", "CSB"},
      {nenhuma, 399, 0, 1, "", "CNR"},
      {nenhuma, 741, 1, 0, "", "19"},
      {nenhuma, 1, 1, 0, "", "17"},
  };
  // The loop passes "17" as the title's own wallet, which is what bank 1 falls back to when no
  // printing wallet is given.
  for (const Caso& c : casos)
    EXPECT_EQ(CarteiraBoleto(c.impressao, c.banco, c.registrada, c.tipo, QStringLiteral("17"),
                             QString::fromLatin1(c.metodo)),
              QString::fromLatin1(c.esperada))
        << c.banco << " " << c.metodo;
}

TEST(InstrucoesMetodo, TheFixedSetsOfEachBillingMethod) {
  EntradaInstrucoes e;
  e.metodoFaturamento = QStringLiteral("METODO_B");
  e.empresaLocal = 1;
  // One cent above 300 gives the term of 5 days. At exactly 300, with an observation added as
  // well, the term is 20 days and the set shrinks from eight lines to six.
  e.valor = 300.01;
  e.cgcCedente = QStringLiteral("23456789000195");
  e.clienteRepresentante = QStringLiteral("3/7");
  e.notaSaida = QStringLiteral("8103");
  EXPECT_EQ(
      InstrucoesMetodo(e).linhas,
      QStringList({"  ", "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO", "  ",
                   "C.N.P.J./CEDENTE - 23456789000195", "  ", "  ", "  ", "(3/7) (NF: 8103)"}));
  e.valor = 300;
  e.observacaoAdicionada = true;
  EXPECT_EQ(InstrucoesMetodo(e).linhas[1],
            QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
  EXPECT_EQ(InstrucoesMetodo(e).linhas.size(), 6);

  EntradaInstrucoes h;
  h.metodoFaturamento = QStringLiteral("METODO_H");
  h.banco = 107;
  h.valor = 1000;
  h.multa = 0.5;
  const InstrucoesFixas fh = InstrucoesMetodo(h);
  // A method may also choose the document species. Method H sets it to edFatura here, while method
  // E leaves the optional empty further down.
  EXPECT_EQ(fh.especie, cobranca::edFatura);
  EXPECT_EQ(fh.linhas,
            QStringList(
                {QString::fromUtf8("Após o vencimento cobrar R$500,00 diários, referentes a mora."),
                 QString::fromUtf8("Crédito empenhado ao banco BBM o pagamento somente pode ser "
                                   "feito por este boleto.")}));

  EntradaInstrucoes m;
  m.metodoFaturamento = QStringLiteral("METODO_E");
  m.banco = 237;
  m.multa = 2;
  EXPECT_EQ(
      InstrucoesMetodo(m).linhas,
      QStringList({"Apos o vencimento cobrar 2%", "***Ordem de pagamento nao quita o boleto***",
                   "Sujeito a protesto apos 03 dias do vencimento"}));
  // When the observation already states the protest days, bank 237 loses its protest line and
  // keeps the other two.
  m.observacaoDiasProtesto = true;
  EXPECT_EQ(InstrucoesMetodo(m).linhas.size(), 2);
  m.banco = 1;
  EXPECT_TRUE(InstrucoesMetodo(m).linhas.isEmpty());
  // The flag set for bank 237 is still true, yet bank 453 keeps its protest line, with 5 days
  // instead of 3.
  m.banco = 453;
  EXPECT_EQ(InstrucoesMetodo(m).linhas.last(),
            QStringLiteral("Sujeito a protesto apos 05 dias do vencimento"));
  m.observacaoAdicionada = true;
  EXPECT_FALSE(InstrucoesMetodo(m).especie.has_value());

  // No billing method is set: option 2 alone brings the two lines about the updated value.
  EntradaInstrucoes dois;
  dois.opcaoValor = 2;
  EXPECT_EQ(InstrucoesMetodo(dois).linhas,
            QStringList({QString::fromUtf8("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A "
                                           "DATA EXPRESSA NO CAMPO VENCIMENTO."),
                         QString::fromUtf8(
                             "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.")}));
}

TEST(InstrucoesMetodo, TheDirectPrintingsLines) {
  EntradaInstrucoes b;
  b.metodoFaturamento = QStringLiteral("METODO_B");
  b.empresaLocal = 1;
  b.valor = 500;
  b.cgcCedente = QStringLiteral("23456789000195");
  b.clienteRepresentante = QStringLiteral("3/7");
  b.notaSaida = QStringLiteral("8103");
  b.impressaoDireta = true;
  // Direct printing leaves out the protest line, so seven lines remain where method B otherwise
  // gives eight.
  EXPECT_EQ(InstrucoesMetodo(b).linhas,
            QStringList({"  ", "  ", "C.N.P.J./CEDENTE - 23456789000195", "  ", "  ", "  ",
                         "(3/7) (NF: 8103)"}));

  // every bank, bank 1 too, and the protest line before the payment-order one
  EntradaInstrucoes m;
  m.metodoFaturamento = QStringLiteral("METODO_E");
  m.multa = 2;
  m.impressaoDireta = true;
  for (const int banco : {1, 237}) {
    m.banco = banco;
    // The struct is shared by both passes and the first one ends with the flag true; without this
    // reset bank 237 would lose its protest line and the first check would fail.
    m.observacaoDiasProtesto = false;
    EXPECT_EQ(
        InstrucoesMetodo(m).linhas,
        QStringList({"Apos o vencimento cobrar 2%", "Sujeito a protesto apos 03 dias do vencimento",
                     "***Ordem de pagamento nao quita o boleto***"}))
        << banco;
    m.observacaoDiasProtesto = true;
    EXPECT_EQ(
        InstrucoesMetodo(m).linhas,
        QStringList({"Apos o vencimento cobrar 2%", "***Ordem de pagamento nao quita o boleto***"}))
        << banco;
  }
}

// The message shows the next number, not the last one used: with 99 used, "Atual" is 99 + 1 = 100,
// which equals the limit. That already gives the warning, but the range counts as exhausted only
// once 100 itself has been used.
TEST(AvaliaFaixa, EndEarlyWarningAndNoRange) {
  DadosFaixa d;
  d.tipoNumeracao = QStringLiteral("B");
  d.nomeBanco = QStringLiteral("Banco do Brasil S.A.");
  d.nomeConta = QStringLiteral("10245-9(Conta)");
  d.fim = 100;
  d.numeroBoleto = 99;
  AvisoFaixa a = AvaliaFaixa(d);
  EXPECT_FALSE(a.esgotada);
  EXPECT_EQ(a.mensagem,
            QString::fromUtf8(
                "A faixa de nosso-número acabou!\rNosso-Número:  Atual  -> 100 Limite -> 100\r"
                "Entre em contato com o Banco Banco do Brasil S.A., para obter uma nova faixa."));
  d.numeroBoleto = 100;
  EXPECT_TRUE(AvaliaFaixa(d).esgotada);
  d.tipoNumeracao = QStringLiteral("C");
  // 100 − 90 leaves ten numbers, exactly the quantity at which the early warning is due. It names
  // the account, while the end-of-range message names the bank.
  d.numeroBoleto = 90;
  d.quantidadeRestaMsg = 10;
  d.flagMensagem = 1;
  a = AvaliaFaixa(d);
  EXPECT_FALSE(a.esgotada);
  EXPECT_TRUE(a.mensagem.startsWith(QString::fromUtf8(
      "A faixa de nosso-número atual da conta corrente 10245-9(Conta) está acabando!!\r")));
  d.flagMensagem = 0;
  EXPECT_TRUE(AvaliaFaixa(d).mensagem.isEmpty());
  // The end of the range is optional, and without it even number 1,000,000 gives no message.
  d.fim.reset();
  d.numeroBoleto = 1e6;
  EXPECT_TRUE(AvaliaFaixa(d).mensagem.isEmpty());
}

TEST(ComparaChaves, PositionsCountsAndCaptions) {
  QStringList valores;
  for (int i = 0; i < 58; ++i) valores << QString::number(i);
  const QString chave = valores.join(u'|');
  // Starts as true so that the check after the call proves that the function writes the flag even
  // when the keys are equal.
  bool quantidade = true;
  EXPECT_TRUE(ComparaChaves(chave, chave, quantidade).isEmpty());
  EXPECT_FALSE(quantidade);

  QStringList outra = valores;
  outra[8] = QStringLiteral("18");
  // Positions 44 and 50 carry the same caption, so a caption alone does not identify the field
  // that differs.
  outra[44] = QStringLiteral("x");
  outra[50] = QStringLiteral("y");
  const QVector<Divergencia> d = ComparaChaves(chave, outra.join(u'|'), quantidade);
  ASSERT_EQ(d.size(), 3);
  EXPECT_EQ(d[0].campo, QStringLiteral("Carteira"));
  EXPECT_EQ(d[0].antigo, QStringLiteral("8"));
  EXPECT_EQ(d[0].novo, QStringLiteral("18"));
  EXPECT_EQ(d[1].campo, QStringLiteral("Conta Correspondente"));
  EXPECT_EQ(d[2].campo, QStringLiteral("Conta Correspondente"));

  // an empty reference, and an observation holding "|": the count divergence alone
  for (const QString& ref :
       {QString(), QStringList(valores.mid(0, 57)).join(u'|') + QStringLiteral("|a|b")}) {
    // The counts reported are the number of fields minus one: 58 fields give 57, and an empty key
    // counts as no field and gives -1. Once the counts differ no field is compared, since an extra
    // "|" would shift the later positions and report false differences.
    const QVector<Divergencia> c = ComparaChaves(ref, chave, quantidade);
    ASSERT_EQ(c.size(), 1);
    EXPECT_TRUE(quantidade);
    EXPECT_EQ(c[0].campo,
              QString::fromUtf8("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"));
    EXPECT_EQ(c[0].novo, QStringLiteral("57"));
  }
  EXPECT_EQ(ComparaChaves(QString(), chave, quantidade)[0].antigo, QStringLiteral("-1"));
  // One caption for each of the 58 fields of the key, since divergences are labelled by position.
  EXPECT_EQ(RotulosChaveHomologacao().size(), 58);
}

// Only companies 1 and 2 move, to 3 and 4, and only under method E; company 12 and the other
// method tried keep their number.
TEST(EmpresaCedente, TheMethodECompanyRemap) {
  EXPECT_EQ(EmpresaCedente(1, QStringLiteral("METODO_E")), 3);
  EXPECT_EQ(EmpresaCedente(2, QStringLiteral("METODO_E")), 4);
  EXPECT_EQ(EmpresaCedente(12, QStringLiteral("METODO_E")), 12);
  EXPECT_EQ(EmpresaCedente(2, QStringLiteral("METODO_B")), 2);
}
