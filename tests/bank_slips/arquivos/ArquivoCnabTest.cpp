/*
 * Checks that bank files turn into records and back without loss: bytes are split into lines,
 * fields are read by position, and fields are written into fixed-width Latin-1 records. Positions
 * count from 1, and a refusal arrives as an ErroArquivoCnab whose message the tests compare,
 * through erroDe, with the expected wording. The writing tests fill a record through a Linha over
 * a Gravacao, using campoEscrito when the result itself is wanted. Field fitting is judged against
 * Formatar, and dates against text built from the parts of each QDate.
 */
#include "bank_slips/rules/ArquivoCnab.h"
#include "bank_slips/rules/qzCobranca.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace cnab;
using cobranca::Formatar;

namespace {

// Gives an empty string when f finishes without an error, so a refusal that fails to happen shows
// up as a mismatch with the expected text. Other exception types are not caught here and reach the
// test framework.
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
  // A final line ending closes the last record and opens no empty one, yet a second ending in a
  // row does count as a blank record. Just one carriage return goes with each ending: "A\r\r\n"
  // still yields "A\r". Trailing blanks survive, since positions in a record depend on them.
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
  // Compared as raw bytes, because reading back alone could hide a wrong encoding: Ç must be the
  // single byte C7, where UTF-8 would take two and shift the positions after it.
  EXPECT_EQ(f.readAll(), QByteArray("A\xC7\r\nB\r\n"));
  f.close();
  EXPECT_EQ(lerRegistros(caminho), (QStringList{QStringLiteral("AÇ"), "B"}));

  // A record Latin-1 cannot hold is refused and the old file stays as it was.
  const QString erro = erroDe([&] { gravarRegistros(caminho, {"X", QStringLiteral("€")}); });
  EXPECT_EQ(erro,
            QStringLiteral(
                "Linha 2 do arquivo: o caractere \"€\" não pode ser gravado no arquivo do banco"));
  // The first record of the refused list was valid, so this also shows that "X" did not reach the
  // file before the second one failed.
  EXPECT_EQ(lerRegistros(caminho), (QStringList{QStringLiteral("AÇ"), "B"}));

  // A folder that does not exist: an error naming the file, nothing written.
  const QString longe = dir.filePath("nada/remessa.txt");
  EXPECT_TRUE(erroDe([&] { gravarRegistros(longe, {"X"}); }).contains(longe));
  EXPECT_FALSE(QFile::exists(longe));
  EXPECT_TRUE(erroDe([&] { lerRegistros(longe); }).contains(longe));
  // The listing would also reveal a stray file left in the folder by the refused write.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"remessa.txt"});
}

TEST(ArquivoCnab, FieldsReadAsTheirLayoutSaysOrFailNamingLineAndPositions) {
  EXPECT_EQ(Registro(" 42 ", 1).inteiro(1, 4), 42);
  // An all-blank amount reads as zero, whereas the same blanks read with inteiro are an error, as
  // a case below shows.
  EXPECT_EQ(Registro("    ", 1).centavos(1, 4), 0);
  EXPECT_EQ(Registro("0000123456", 1).centavos(1, 10), 123456);
  // Two-digit years turn over between 69 and 70: 69 is read as 2069 and 70 as 1970.
  EXPECT_EQ(Registro("010269", 1).data6(1), QDate(2069, 2, 1));
  EXPECT_EQ(Registro("010270", 1).data6(1), QDate(1970, 2, 1));
  EXPECT_EQ(Registro("X31122026", 1).data8(2), QDate(2026, 12, 31));
  // Zeros and blanks both mean "no date" and give a null QDate, not an error.
  EXPECT_EQ(Registro("000000", 1).data6(1), QDate());
  EXPECT_EQ(Registro("        ", 1).data8(1), QDate());

  // The second argument of Registro is the line number quoted in the message. A date with letters
  // is blamed on the part that holds them, "AB" at 3 to 4, while 31 February has good digits
  // throughout and so the whole field is named.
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

namespace {

// One record of `largura` characters holding the field alone, as written.
QString campoEscrito(int largura, const std::function<void(Linha&)>& campo) {
  Gravacao g(1, largura);
  Linha l(g, largura, nullptr);
  campo(l);
  l.fim();
  // The two bytes dropped are the CR LF that ends the record.
  return QString::fromLatin1(g.bytes().chopped(2));
}

}  // namespace

TEST(ArquivoCnab, RecordFieldsAreFittedAsFormatarFitsThem) {
  const char* valores[] = {
      "",
      "7",
      "joão da silva",
      "Rua das Flores 100",            // longer than a block of eight
      "abcdefghijklmnopqrstuvwxyz01",  // several blocks and a tail, cut by every width
      "12345678",
      "0000012345678901",
      "a?b\tc",     // "?" and a control inside: blanks
      "?x?",        // ... and at the ends
      "ÅÆÐ×ØÑÜ",    // accented capitals folded, the others blanks
      "Goiânia",    // Latin-1 beside ASCII
      "preço € 5",  // beyond Latin-1
      "Straße",     // a letter whose capital is two
      "  \t espaços  ",
  };
  // The four ways a field is filled: free text either side, a code and a number. A code
  // or a number longer than its field is refused, so they are given at most its width.
  enum Modo { Texto, TextoDireita, Codigo, Numero };
  for (const char* texto : valores) {
    // Widths fall below, at and above a block of eight, so cutting and padding are met both within
    // a block and across several.
    for (const int largura : {1, 5, 8, 12, 30}) {
      for (const Modo modo : {Texto, TextoDireita, Codigo, Numero}) {
        QString valor = QString::fromUtf8(texto);
        // A code keeps its first characters and a number its last: at width 5, "0000012345678901"
        // becomes "00000" as a code and "78901" as a number.
        if (modo == Codigo) valor = valor.left(largura);
        if (modo == Numero) valor = valor.right(largura);
        // Beyond Latin-1 the value may grow when upper-cased ("ß" is "SS").
        if ((modo == Codigo || modo == Numero) &&
            Formatar(valor, 100, true, u' ').trimmed().size() > largura)
          continue;
        SCOPED_TRACE(
            QStringLiteral("\"%1\" in %2, way %3").arg(valor).arg(largura).arg(modo).toStdString());
        const QString escrito = campoEscrito(largura, [&](Linha& l) {
          switch (modo) {
            case Texto:
              l.texto(1, largura, valor);
              break;
            case TextoDireita:
              l.textoDireita(1, largura, valor);
              break;
            case Codigo:
              l.codigo(1, largura, valor, QStringLiteral("o código"), u'0');
              break;
            case Numero:
              l.numero(1, largura, valor, QStringLiteral("o número"));
              break;
          }
        });
        const bool esquerda = modo == Texto || modo == Codigo;
        const QChar fill = modo == Codigo || modo == Numero ? u'0' : u' ';
        EXPECT_EQ(escrito, Formatar(valor, largura, esquerda, fill));
      }
    }
  }
}

TEST(ArquivoCnab, NumbersAndCodesLongerThanTheirFieldAreRefused) {
  // Leading zeros do not count towards a number's width, blanks around it neither.
  EXPECT_EQ(campoEscrito(3, [](Linha& l) { l.numero(1, 3, u" 000123 ", QStringLiteral("o nº")); }),
            "123");
  EXPECT_EQ(
      campoEscrito(6, [](Linha& l) { l.numero(1, 6, qint64(999999), QStringLiteral("o nº")); }),
      "999999");
  EXPECT_EQ(campoEscrito(13,
                         [](Linha& l) {
                           l.valor(1, 13, money::Money(Q_INT64_C(9999999999999)),
                                   QStringLiteral("o valor"));
                         }),
            "9999999999999");
  const QString prefixo =
      QStringLiteral("O cabeçalho do arquivo remessa não pode ir para o arquivo: ");
  struct Caso {
    std::function<void(Linha&)> campo;
    QString erro;
  } casos[] = {
      {[](Linha& l) { l.numero(1, 3, u"1234", QStringLiteral("o nº")); },
       "o nº \"1234\" tem mais de 3 caracteres."},
      {[](Linha& l) { l.numero(1, 3, u"ab1234", QStringLiteral("o nº")); },
       "o nº \"ab1234\" tem mais de 3 caracteres."},
      {[](Linha& l) { l.numero(1, 3, qint64(1000), QStringLiteral("o nº")); },
       "o nº \"1000\" tem mais de 3 caracteres."},
      {[](Linha& l) { l.codigo(1, 1, u"12", QStringLiteral("o dígito")); },
       "o dígito \"12\" tem mais de 1 caractere."},
      {[](Linha& l) { l.codigo(1, 4, u"à ção", QStringLiteral("o código")); },
       "o código \"à ção\" tem mais de 4 caracteres."},
      {[](Linha& l) {
         l.valor(1, 13, money::Money(Q_INT64_C(10000000000000)), QStringLiteral("o valor"));
       },
       "o valor \"100.000.000.000,00\" tem mais de 13 caracteres."},
  };
  // A null third argument to Linha makes the message speak of the file header, hence the shared
  // prefix. Values are quoted as given, with accents and letters kept, but an amount is quoted in
  // its readable form although its width counts digits alone.
  for (const Caso& c : casos) {
    Gravacao g(1, 20);
    EXPECT_EQ(erroDe([&] {
                Linha l(g, 20, nullptr);
                c.campo(l);
              }),
              prefixo + c.erro);
  }
}

TEST(ArquivoCnab, DatesAreWrittenAsTheCalendarHasThem) {
  // Every few days over six centuries, and the first years of the era.
  std::vector<QDate> datas;
  for (qint64 jd = QDate(1600, 1, 1).toJulianDay(); jd < QDate(2200, 3, 1).toJulianDay(); jd += 7)
    datas.push_back(QDate::fromJulianDay(jd));
  // The weekly step above can jump over single days, so leap days, century years and the limits of
  // four-digit years are listed by hand.
  for (const QDate& d : {QDate(1, 1, 1), QDate(4, 2, 29), QDate(999, 12, 31), QDate(1000, 1, 1),
                         QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2000, 2, 29),
                         QDate(2100, 2, 28), QDate(9999, 12, 31), QDate(-1, 12, 31)})
    datas.push_back(d);
  for (const QDate& d : datas) {
    // The six-digit date fills positions 1 to 6 and the eight-digit one 7 to 14.
    const QString escrito = campoEscrito(14, [&](Linha& l) { l.data6(1, d).data8(7, d); });
    const int ano = d.year();
    // The remainder of a negative year is negative in C++, so 100 is added: year -1 gives 99.
    // Outside 1000 to 9999 the eight-digit field is expected as zeros while the short one still
    // carries the day, so 31/12/999 gives "311299" and then "00000000".
    const QString esperado = QStringLiteral("%1%2%3")
                                 .arg(d.day(), 2, 10, QChar(u'0'))
                                 .arg(d.month(), 2, 10, QChar(u'0'))
                                 .arg(((ano % 100) + 100) % 100, 2, 10, QChar(u'0')) +
                             (ano >= 1000 && ano <= 9999 ? d.toString(u"ddMMyyyy") : "00000000");
    // Stops at the first wrong date, since one calendar mistake could otherwise report thousands
    // of failures.
    ASSERT_EQ(escrito, esperado) << d.toString(Qt::ISODate).toStdString();
  }
  EXPECT_EQ(campoEscrito(14, [](Linha& l) { l.data6(1, QDate()).data8(7, QDate()); }),
            "00000000000000");
}
