/*
 * Checks the splitting of a bar code into named values by a bank's layout, and the texts a grid
 * shows for numbers and strings. Each split takes the digits plus a list of fields, and its result
 * carries either values or a refusal message. Pieces that share a column name come back as one
 * value, and the amount is also given in whole cents.
 */
#include <gtest/gtest.h>

#include "payment_modality/rules/LeiauteBoleto.h"

namespace {

using namespace titulos;

// 44 digits: 001, 9, 6, 1000, 0000012345, then 25 free digits. Layout rows give a start counted
// from 1, a length and the order, so start 10 with length 10 covers positions 10 to 19.
const QString BC1 = QStringLiteral("00196100000000123450000001234567890123456789");

// A bank's bar-code layout, listed out of order: the split follows ORDEM.
const QList<CampoLeiauteBoleto> Leiaute = {
    {"Campo livre (fim)", "CAMPO_LIVRE", 25, 20, 7},
    {"Banco", "CODIGO_BANCO", 1, 3, 1},
    {"Moeda", "MOEDA", 4, 1, 2},
    {"Dígito", "DIGITO_CODIGO_BARRA", 5, 1, 3},
    {"Fator", "FATOR_VENCIMENTO", 6, 4, 4},
    {"Valor", "VALOR_DOCUMENTO", 10, 10, 5},
    {"Campo livre", "CAMPO_LIVRE", 20, 5, 6},
};

TEST(LeiauteBoleto, SplitsByTheLayoutInOrder) {
  const DivisaoBoleto r = DivideCodigoBoleto(BC1, Leiaute);
  ASSERT_TRUE(r.valido()) << r.mensagem.toStdString();
  const struct {
    const char* coluna;
    const char* texto;
  } esperados[] = {
      {"CODIGO_BANCO", "001"},           {"MOEDA", "9"},
      {"DIGITO_CODIGO_BARRA", "6"},      {"FATOR_VENCIMENTO", "1000"},
      {"VALOR_DOCUMENTO", "0000012345"}, {"CAMPO_LIVRE", "0000001234567890123456789"},
  };
  // Seven layout rows give six values, because the two CAMPO_LIVRE pieces are joined. Stopping
  // here on a mismatch keeps the indexing below in range.
  ASSERT_EQ(r.valores.size(), std::size(esperados));
  for (qsizetype i = 0; i < r.valores.size(); ++i) {
    EXPECT_EQ(r.valores[i].nomeCampo, esperados[i].coluna);
    EXPECT_EQ(r.valores[i].texto, esperados[i].texto) << esperados[i].coluna;
  }
  EXPECT_EQ(r.valores[4].centavos, 12345);
}

TEST(LeiauteBoleto, RefusalsChangeNothing) {
  const struct {
    QString texto;
    QList<CampoLeiauteBoleto> campos;
    QString mensagem;
  } casos[] = {
      {BC1.left(43), Leiaute,
       "Aten\u00e7\u00e3o! Quantidade de d\u00edgitos do C\u00f3digo de Barra \u00e9 "
       "insuficiente para a parametriza\u00e7\u00e3o desse banco!\r\nExistem campos "
       "parametrizados que v\u00e3o at\u00e9 a posi\u00e7\u00e3o 44 e o c\u00f3digo de barras "
       "informado possui apenas 43 posi\u00e7\u00f5es."},
      {QString(BC1).replace(12, 1, QLatin1Char('x')), Leiaute, MsgValorDocumentoInvalido},
      {BC1, {{"Valor", "VALOR_DOCUMENTO", 10, 5, 1}, {"Valor", "VALOR_DOCUMENTO", 40, 5, 2}}, {}},
      {BC1, {}, {}},
  };
  // The 43-digit code fails because the last field ends at 25 + 20 - 1 = 44; the 'x' at index 12
  // falls inside the amount. The last two cases expect an empty message.
  for (const auto& c : casos) {
    const DivisaoBoleto r = DivideCodigoBoleto(c.texto, c.campos);
    EXPECT_EQ(r.mensagem, c.mensagem) << c.texto.toStdString();
    if (!r.valido()) {
      EXPECT_TRUE(r.valores.isEmpty());
    }
  }
  // Two pieces of the amount join their digits before the division by 100.
  const DivisaoBoleto dois = DivideCodigoBoleto(
      BC1, {{"Valor", "VALOR_DOCUMENTO", 10, 5, 1}, {"Valor", "VALOR_DOCUMENTO", 15, 5, 2}});
  ASSERT_EQ(dois.valores.size(), 1);
  EXPECT_EQ(dois.valores[0].centavos, 12345);
  // Ten digits are enough here, since the only field ends at position 10.
  EXPECT_EQ(DivideCodigoBoleto("0000150000", {{"Valor", "VALOR_DOCUMENTO", 1, 10, 1}})
                .valores.value(0)
                .centavos,
            150000);
}

TEST(LeiauteBoleto, GridTexts) {
  const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
  const QLocale c(QLocale::C);
  // Decimals follow the locale, without thousands separators, with at most two places and no
  // trailing zeros.
  EXPECT_EQ(TextoGradeNumero(1234.5, brasil), "1234,5");
  EXPECT_EQ(TextoGradeNumero(1234, brasil), "1234");
  EXPECT_EQ(TextoGradeNumero(1234567.891, brasil), "1234567,89");
  EXPECT_EQ(TextoGradeNumero(0.1, c), "0.1");
  EXPECT_EQ(TextoGradeNumero(1500.0, c), "1500");
  // An empty text becomes one blank, while leading zeros stay.
  EXPECT_EQ(TextoGradeTexto(QString()), " ");
  EXPECT_EQ(TextoGradeTexto("00012"), "00012");
}

}  // namespace
