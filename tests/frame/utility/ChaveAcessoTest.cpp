/*
 * Runs ValidaChaveAcesso over a table of cases, comparing the whole message it leaves with an
 * expected text. Each case starts from data that agrees with a valid 44-character key and changes
 * only what it tests. The expected texts fix three stages: a wrong length, then an invalid key,
 * each reported alone, and last the field mismatches, gathered between a header and a footer.
 */
#include "frame/routines/ChaveAcesso.h"

#include <gtest/gtest.h>

namespace {

// UF 35, 2024-01, CNPJ 12345678000195, model 55, series 001, number 123,
// emission type 1, numeric code 12345678, check digit 1.
const QString kChave = QStringLiteral("35240112345678000195550010000001231123456781");
const QString kCabecalho =
    QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n");
const QString kRodape = QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");

// The defaults agree with kChave, so an untouched Dados must give an empty message.
struct Dados {
  QString chave = kChave;
  int estado = 35;
  QString cnpj = QStringLiteral("12345678000195");
  // The key carries only year and month, here 2401; the day and time have no counterpart in it.
  QDateTime emissao = QDateTime(QDate(2024, 1, 15), QTime(10, 30));
  int modelo = 55, serie = 1, numero = 123;
  QString cnpjAlternativo;
};

QString valida(const Dados& d) {
  // Starts with leftover text so that a call which appends to the message, or leaves it untouched
  // on success, fails the comparison.
  QString mensagem = QStringLiteral("lixo anterior");
  ValidaChaveAcesso(d.chave, d.estado, d.cnpj, d.emissao, d.modelo, d.serie, d.numero,
                    d.cnpjAlternativo, mensagem);
  return mensagem;
}

}  // namespace

TEST(ValidaChaveAcesso, Casos) {
  struct Caso {
    const char* nome;
    Dados dados;
    QString esperado;
  };
  // Applies the adjustment to a fresh Dados and returns it by value, so no case sees another's
  // changes.
  auto com = [](auto ajuste) {
    Dados d;
    ajuste(d);
    return d;
  };
  const QString tamanho = QStringLiteral("Chave de Acesso deve possuir 44 dígitos\n");
  const QString invalida = QStringLiteral("Chave de Acesso Inválida!\n");

  const Caso casos[] = {
      {"valid key, matching data", Dados{}, ""},
      {"43 digits", com([](Dados& d) {
         // The wrong state must add no line: the length error ends the validation.
         d.chave.chop(1);
         d.estado = 11;
       }),
       tamanho},
      {"45 digits", com([](Dados& d) { d.chave += '1'; }), tamanho},
      {"empty key", com([](Dados& d) { d.chave.clear(); }), tamanho},
      {"wrong check digit and wrong fields", com([](Dados& d) {
         // Index 43 counts from zero and is the last character, the check digit, changed here from
         // 1 to 2.
         d.chave[43] = '2';
         d.estado = 11;
         d.numero = 9;
       }),
       invalida},
      {"letter in the key", com([](Dados& d) { d.chave[10] = 'X'; }), invalida},
      {"letter outside the issuer's number", com([](Dados& d) { d.chave[22] = 'A'; }), invalida},
      {"alphanumeric issuer CNPJ", com([](Dados& d) {
         d.chave = "35260112ABC34501DE35550010000001231123456785";
         d.cnpj = "12ABC34501DE35";
         d.emissao = QDateTime(QDate(2026, 1, 15), QTime(10, 30));
       }),
       ""},
      {"alphanumeric issuer CNPJ, wrong key digit", com([](Dados& d) {
         d.chave = "35260112ABC34501DE35550010000001231123456784";
         d.cnpj = "12ABC34501DE35";
       }),
       invalida},
      {"small letters in the issuer's number", com([](Dados& d) {
         // The same key in capitals passes above, so letters are not folded to upper case.
         d.chave = "35260112abc34501de35550010000001231123456785";
         d.cnpj = "12ABC34501DE35";
       }),
       invalida},
      {"blank in the key", com([](Dados& d) { d.chave[0] = ' '; }), invalida},
      {"letter as check digit", com([](Dados& d) { d.chave[43] = 'A'; }), invalida},
      {"no typed CNPJ: nothing else checked", com([](Dados& d) {
         d.cnpj.clear();
         d.estado = 11;
         d.modelo = 65;
         d.emissao = {};
       }),
       ""},
      {"12-digit typed number padded with zeros", com([](Dados& d) {
         // The typed 123456789012 has to match 00123456789012 in the key.
         d.chave = "35240100123456789012550010000001231123456780";
         d.cnpj = "123456789012";
       }),
       ""},
      {"second accepted number", com([](Dados& d) {
         d.cnpj = "99999999000199";
         d.cnpjAlternativo = "12345678000195";
       }),
       ""},
      {"series 890 with another issuer", com([](Dados& d) {
         // The key's series, 890, equals the typed one; only the issuer differs, and that is
         // accepted.
         d.chave = "35240112345678000195558900000001231123456780";
         d.cnpj = "99999999000199";
         d.serie = 890;
       }),
       ""},
      {"positions 35 to 43 are not checked",
       com([](Dados& d) { d.chave = "35240112345678000195550010000001239876543210"; }), ""},
      {"month and year wrong: month first",
       com([](Dados& d) { d.emissao = QDateTime(QDate(2023, 12, 1), QTime()); }),
       kCabecalho + "   Mês Inválido\n   Ano Inválido\n" + kRodape},
      {"other issuer", com([](Dados& d) {
         d.cnpj = "99999999000199";
         d.cnpjAlternativo = "11111111000111";
       }),
       kCabecalho + "   CNPJ/CPF inválido\n" + kRodape},
      {"every field wrong, in order", com([](Dados& d) {
         // Mismatches accumulate instead of stopping at the first one. The month line precedes the
         // year line, although the key stores the year first.
         d.estado = 41;
         d.emissao = QDateTime(QDate(2025, 2, 1), QTime());
         d.cnpj = "1";
         d.modelo = 65;
         d.serie = 2;
         d.numero = 124;
       }),
       kCabecalho +
           "   Estado inválido\n   Mês Inválido\n   Ano Inválido\n   CNPJ/CPF inválido\n"
           "   Modelo inválido\n   Série inválida\n   Número inválido\n" +
           kRodape},
  };
  for (const Caso& c : casos) EXPECT_EQ(valida(c.dados), c.esperado) << c.nome;
}
