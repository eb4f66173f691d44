/*
 * Checks the Pix key rules without a screen, from the key type's item index and the text to the
 * result. The same item index runs through typing, the exit check and the bank-data option, and it
 * selects the length limit and the characters allowed. Typing filters one character at a time,
 * while the exit check takes the whole text, so it also has to deal with pasted keys that typing
 * would never have let through. It returns either a message or the key to be stored.
 */
#include <gtest/gtest.h>

#include "payment_modality/rules/ChavePix.h"

namespace {

using namespace titulos;

// Feeds the keys one by one, each on the text the previous one left, as an edit would. This
// matters for rules that depend on what is already there, such as the +55 prefix and the position
// of a letter in a CNPJ.
QString digita(int item, const QString& teclas, QString texto = {}) {
  for (const QChar t : teclas) texto = DigitaChavePix(item, texto, t);
  return texto;
}

TEST(ChavePix, TypesAndCodes) {
  const struct {
    TipoChavePix tipo;
    const char* codigo;
    int tamanho;
  } casos[] = {
      {TipoChavePix::Telefone, "01", 14},       {TipoChavePix::Email, "02", 77},
      {TipoChavePix::CpfCnpj, "03", 14},        {TipoChavePix::Aleatoria, "04", 36},
      {TipoChavePix::DadosBancarios, "05", 36},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CodigoTipoChavePix(c.tipo), c.codigo);
    EXPECT_EQ(TipoChavePixDoCodigo(c.codigo), c.tipo);
    // The enum's integer value serves as the item index, so reordering the types would shift the
    // limits too.
    EXPECT_EQ(TamanhoMaximoChavePix(int(c.tipo)), c.tamanho);
  }
  // Codes match with their leading zero; "1" is no type at all. An item of -1, nothing chosen,
  // still has a limit of 36.
  EXPECT_EQ(TipoChavePixDoCodigo("1"), std::nullopt);
  EXPECT_EQ(TipoChavePixDoCodigo(""), std::nullopt);
  EXPECT_EQ(TamanhoMaximoChavePix(-1), 36);
}

// A lone "1" stays bare, but "123" becomes "+55123". The prefix counts toward the 14 characters,
// which leaves room for eleven digits, so the final 999 of the long number is dropped. In item 2
// the character code 8 erases the last one, turning "12" then "3" into "13".
TEST(ChavePix, Typing) {
  const struct {
    int item;
    QString teclas;
    QString texto;
  } casos[] = {
      {0, "123", "+55123"},
      {0, "1a-2 3", "+55123"},
      {0, "11987654321999", "+5511987654321"},  // 14 characters at most
      {0, "1", "1"},
      {2, "123.456.789-09", "12345678909"},
      {2, "123456789012345", "12345678901234"},
      {1, "Fulano@Exemplo.com", "Fulano@Exemplo.com"},
      {3, "7f6844d0-de89-47e5-9ef7-e0a35a681615x", "7f6844d0-de89-47e5-9ef7-e0a35a681615"},
      {2, QString("12") + QChar(8) + "3", "13"},
      // an alphanumeric CNPJ: letters in the first twelve positions only
      {2, "12abc34501de35", "12abc34501de35"},
      {2, "12345678901Z3A5", "12345678901Z35"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(digita(c.item, c.teclas), c.texto) << c.item << " " << c.teclas.toStdString();
}

// A refused key comes back empty with its message; an accepted one comes back in its stored form,
// with letters in upper case and, for item 2, without mask or blanks. The length is judged after
// the mask is removed: "11.222.333/0001-8" leaves 13 characters and is refused. "11111111111"
// satisfies the check digit arithmetic, so it needs a rule of its own. Blanks are dropped from a
// document number but refused inside a phone number or an e-mail.
TEST(ChavePix, ExitChecks) {
  const struct {
    int item;
    QString chave;
    QString mensagem;
    QString guardada;
  } casos[] = {
      {1, "fulano.exemplo.com", MsgChaveEmail, {}},
      {1, "fulano@exemplo.com", {}, "FULANO@EXEMPLO.COM"},
      {1, "   ", {}, "   "},
      {2, "11144477735", {}, "11144477735"},
      {2, "11222333000181", {}, "11222333000181"},
      {2, "111444777351", MsgChaveCpfCnpjTamanho, {}},
      {2, "11144477736", MsgChaveCpfCnpjDigito, {}},
      {2, "11144477725", MsgChaveCpfCnpjDigito, {}},
      {2, "11222333000182", MsgChaveCpfCnpjDigito, {}},
      {2, "11222333000191", MsgChaveCpfCnpjDigito, {}},
      {2, "11111111111", MsgChaveCpfCnpjDigito, {}},
      {2, "", {}, ""},
      {2, "12ABC34501DE35", {}, "12ABC34501DE35"},
      {2, "12abc34501de35", {}, "12ABC34501DE35"},
      {2, "12ABC34501DE36", MsgChaveCpfCnpjDigito, {}},
      // typed with its mask: the key is its digits (and letters)
      {2, "123.456.789-09", {}, "12345678909"},
      {2, "11.222.333/0001-81", {}, "11222333000181"},
      {2, "12.abc.345/01de-35", {}, "12ABC34501DE35"},
      {2, "111.444.777-36", MsgChaveCpfCnpjDigito, {}},
      {2, "1.ABC34501DE35", MsgChaveCpfCnpjTamanho, {}},
      {2, "11.222.333/0001-8", MsgChaveCpfCnpjTamanho, {}},
      {2, "111 444 777 35", {}, "11144477735"},
      // what the key edit would not take when typed
      {3, QString(10000, QLatin1Char('a')), MsgChaveTamanho.arg(36), {}},
      {3, "7f6844d0-de89-47e5-9ef7-e0a35a681615", {}, "7F6844D0-DE89-47E5-9EF7-E0A35A681615"},
      {3, "7f6844d0\tde89", MsgChaveCaractere, {}},
      {4, QString(37, QLatin1Char('1')), MsgChaveTamanho.arg(36), {}},
      {1, "pagar@forn\necedor.com", MsgChaveEmail, {}},
      {1, "pagar @fornecedor.com", MsgChaveEmail, {}},
      {1, QString(70, QLatin1Char('a')) + "@a.com.br", MsgChaveTamanho.arg(77), {}},
      {0, "+55119876543210", MsgChaveTamanho.arg(14), {}},
      {0, "+55 11 98765", MsgChaveCaractere, {}},
      {0, "11987654321", {}, "11987654321"},
      {0, QString("+551198") + QChar(0) + "7", MsgChaveCaractere, {}},
      {2, QString("1114447773") + QChar(0x200B) + "5", MsgChaveCaractere, {}},
      {0, "+5511987654321", {}, "+5511987654321"},
      {3, "7f6844d0-de89-47e5-9ef7-e0a35a681615", {}, "7F6844D0-DE89-47E5-9EF7-E0A35A681615"},
  };
  for (const auto& c : casos) {
    const SaidaChavePix r = ConfereChavePix(c.item, c.chave);
    EXPECT_EQ(r.mensagem, c.mensagem) << c.chave.toStdString();
    EXPECT_EQ(r.chave, c.guardada) << c.chave.toStdString();
  }
}

// With the option enabled, the bank data can be edited only for item 4 or while no type is chosen
// (-1). With it disabled, even a phone key leaves them editable.
TEST(ChavePix, BanrisulBankDataOption) {
  const struct {
    int item;
    bool habilitado, editaveis;
  } casos[] = {{4, true, true},  {-1, true, true}, {0, false, true},
               {0, true, false}, {3, true, false}, {2, true, false}};
  for (const auto& c : casos)
    EXPECT_EQ(DadosBancariosEditaveisPix(c.item, c.habilitado), c.editaveis)
        << c.item << " " << c.habilitado;
}

}  // namespace
