#include "bank_slips/rules/ArquivoCnab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace cnab;

namespace {

QString erroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErroArquivoCnab& e) {
    return e.mensagem();
  }
  return {};
}

}  // namespace

TEST(ArquivoCnab, LinesSplitAtEitherEndingAndLoseOnlyTheirCarriageReturn) {
  struct Caso {
    QByteArray bytes;
    QStringList registros;
  } casos[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\r\nB", {"A", "B"}},
      {"A\nB\r\n\r\n", {"A", "B", ""}},
      {"A\r\r\nB ", {"A\r", "B "}},
      {"", {}},
      {"\xC7\xC3O\r\n", {QStringLiteral("ÇÃO")}},
  };
  for (const Caso& c : casos) EXPECT_EQ(registrosDe(c.bytes), c.registros) << c.bytes.toStdString();
}

TEST(ArquivoCnab, WritesLatin1WithCrLfAndReplacesTheFileWhole) {
  QTemporaryDir dir;
  const QString caminho = dir.filePath("remessa.txt");
  gravarRegistros(caminho, {QStringLiteral("AÇ"), "B"});
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("A\xC7\r\nB\r\n"));
  f.close();
  EXPECT_EQ(lerRegistros(caminho), (QStringList{QStringLiteral("AÇ"), "B"}));

  // A record Latin-1 cannot hold is refused and the old file stays as it was.
  const QString erro = erroDe([&] { gravarRegistros(caminho, {"X", QStringLiteral("€")}); });
  EXPECT_EQ(erro,
            QStringLiteral(
                "Linha 2 do arquivo: o caractere \"€\" não pode ser gravado no arquivo do banco"));
  EXPECT_EQ(lerRegistros(caminho), (QStringList{QStringLiteral("AÇ"), "B"}));

  // A folder that does not exist: an error naming the file, nothing written.
  const QString longe = dir.filePath("nada/remessa.txt");
  EXPECT_TRUE(erroDe([&] { gravarRegistros(longe, {"X"}); }).contains(longe));
  EXPECT_FALSE(QFile::exists(longe));
  EXPECT_TRUE(erroDe([&] { lerRegistros(longe); }).contains(longe));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"remessa.txt"});
}

TEST(ArquivoCnab, FieldsReadAsTheirLayoutSaysOrFailNamingLineAndPositions) {
  EXPECT_EQ(Registro(" 42 ", 1).inteiro(1, 4), 42);
  EXPECT_EQ(Registro("    ", 1).centavos(1, 4), 0);
  EXPECT_EQ(Registro("0000123456", 1).centavos(1, 10), 123456);
  EXPECT_EQ(Registro("010269", 1).data6(1), QDate(2069, 2, 1));
  EXPECT_EQ(Registro("010270", 1).data6(1), QDate(1970, 2, 1));
  EXPECT_EQ(Registro("X31122026", 1).data8(2), QDate(2026, 12, 31));
  EXPECT_EQ(Registro("000000", 1).data6(1), QDate());
  EXPECT_EQ(Registro("        ", 1).data8(1), QDate());

  struct Caso {
    std::function<void()> leitura;
    QString erro;
  } casos[] = {
      {[] { Registro("12A4", 7).inteiro(1, 4); },
       "Linha 7 do arquivo: valor não numérico \"12A4\" nas posições 1 a 4"},
      {[] { Registro("-123", 7).centavos(1, 4); },
       "Linha 7 do arquivo: valor não numérico \"-123\" nas posições 1 a 4"},
      {[] { Registro("1 2", 3).inteiro(1, 3); },
       "Linha 3 do arquivo: valor não numérico \"1 2\" nas posições 1 a 3"},
      {[] { Registro("  ", 3).inteiro(1, 2); },
       "Linha 3 do arquivo: campo numérico em branco nas posições 1 a 2"},
      {[] { Registro("310226", 9).data6(1); },
       "Linha 9 do arquivo: data inválida \"310226\" nas posições 1 a 6"},
      {[] { Registro("01AB2026", 9).data8(1); },
       "Linha 9 do arquivo: valor não numérico \"AB\" nas posições 3 a 4"},
      {[] { Registro("123", 4).campo(2, 5); },
       "Linha 4 do arquivo: registro curto demais para as posições 2 a 5 (3 caracteres)"},
  };
  for (const Caso& c : casos) EXPECT_EQ(erroDe(c.leitura), c.erro);
}
