// The expedition files: the formatters, the data query of a layout, the six formats of a
// fixture invoice byte for byte, and the refusals (an over-long value, a field that is no
// column, a character the code page lacks, an unknown format).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "edocs_other/expedicao/ArquivoExpedicao.h"
#include "platform/data/Session.h"
#include "tests/support/TestDatabase.h"

namespace {

using namespace expedicao;

// Invoice 97001 of company 1 with two boxes read by the reader (the second without weight
// and reading time), and layout 9700 + the format's position in "TPFIEJ" with the same
// eight fields.
const char* const kFixture = R"(
INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie,
  numero_documento, situacao, emitente, nome_dest, cnpj_destinatario, data_emissao, valor_total)
VALUES (97001, 1, 1, '1', 'NFE', 5150, 'A', 0, 'Açougue Central, Ltda', '45678901000112',
        timestamp '2026-12-14 00:00', 980);
INSERT INTO zorva_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente)
SELECT 97001, 88001, 1, min(codigo_cliente) FROM zorva_fin.cliente;
INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie,
  data_emissao, situacao, id_nota_fiscal, sequencial_pedido)
VALUES (97101, 1, 5150, '1', date '2026-12-14', 'I', 97001, 97001);
INSERT INTO zorva_ven.produto (sequencial_produto, codigo_produto, descricao)
VALUES (97001, 'BV9701', 'Contrafilé bovino') ON CONFLICT DO NOTHING;
INSERT INTO zorva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
  quantidade, modo_embarque) VALUES (97001, 97001, 97001, 2, 'L');
INSERT INTO zorva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, codigo_caixa,
  peso, data_producao, data_hora_leitura)
VALUES (97001, 97001, 'CX970001', 18.5, date '2026-12-10', timestamp '2026-12-13 06:45'),
       (97002, 97001, 'CX970002', NULL, NULL, NULL);
INSERT INTO zorva_ven.layout_arquivo_exp_rec (id_layout_arquivo_exp_rec, descricao, formato)
SELECT 9700 + k, 'Layout ' || f, f FROM unnest(ARRAY['T','P','F','I','E','J']) WITH ORDINALITY AS x(f, k);
INSERT INTO zorva_ven.layout_exp_rec_campos (id_layout_arquivo_exp_rec, campo, formato, ordem)
SELECT l.id_layout_arquivo_exp_rec, c.campo, c.formato, c.ordem
  FROM zorva_ven.layout_arquivo_exp_rec l
 CROSS JOIN (VALUES ('NUMERO_NOTA', '000000000', 1), ('DATA_EMISSAO', 'yyyymmdd', 2),
                    ('NOME_DEST', 'XXXXXXXXXXXXXXXXXXXXXXXXX', 3), ('CODIGO_CAIXA', 'XXXXXXXXXX', 4),
                    ('PESO_CAIXA', '9990,000', 5), ('HORA_LEITURA', 'HH24:MI', 6),
                    ('TEXTO_FIXO_1', 'ZRV;01|A', 7), ('ZEROS_1', '0000', 8)) c(campo, formato, ordem)
 WHERE l.id_layout_arquivo_exp_rec BETWEEN 9701 AND 9706;
)";

// An unreadable file yields a marker text instead of an empty array, so a missing golden file
// cannot pass as equal to content that came out empty.
QByteArray lerArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// Session and fixture share one connection, so an UPDATE a test runs through db is what the next
// conteudo reads through s. The destructor body calls drop() before either member is destroyed.
struct CenarioExpedicao {
  testing_support::TestDatabase db;
  data::Session s;
  CenarioExpedicao() {
    s.adopt(db.conn());
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(db.exec(QString::fromUtf8(kFixture)));
  }
  ~CenarioExpedicao() { s.drop(); }

  // Runs the whole chain for invoice 97001: the layout's fields build the data query, and rows,
  // fields and format code together give the bytes. When coluna is passed, it receives the column
  // name that conteudoArquivo left in c, even if the call throws.
  QByteArray conteudo(double layout, QString* coluna = nullptr) {
    const QList<CampoLayout> campos = camposLayout(s, layout);
    const data::Result dados = dadosExpedicao(s, campos, 97001);
    QString c;
    // The copy to the caller sits in a destructor because conteudoArquivo may leave by exception,
    // which would skip a plain assignment after the call. The guard is declared after c, so c is
    // still alive when it runs.
    struct Devolve {
      QString& c;
      QString* coluna;
      ~Devolve() {
        if (coluna) *coluna = c;
      }
    } devolve{c, coluna};
    return conteudoArquivo(s, dados, campos, formatoArquivoLayout(s, layout), c);
  }
};

}  // namespace

TEST(FormatosExpedicao, MascaraDeEdicaoEDatas) {
  // With ";0" the value holds bare characters and the mask adds the punctuation: 7404301 has seven
  // digits for eight places, so the last place stays blank. Without ";0" the value already carries
  // its punctuation. In ">LL-9999;0" the letters go to upper case, a 9 place also takes a letter,
  // and the seventh character of gox4f21 finds no place and drops out. A backslash makes the A a
  // literal, and an empty mask gives empty text.
  const struct {
    const char* mascara;
    const char* valor;
    const char* texto;
  } mascaras[] = {
      {"99.999.999/9999-99;0;_", "45678901000112", "45.678.901/0001-12"},
      {"99.999-999;0", "7404301", "74.043-01 "},
      {"99.999-999", "74.043-011", "74.043-011"},
      {">LL-9999;0", "gox4f21", "GO-X4F2"},
      {"\\A99;0", "12", "A12"},
      {"", "abc", ""},
  };
  for (const auto& k : mascaras) {
    SCOPED_TRACE(k.mascara);
    EXPECT_EQ(formatarMascaraEdicao(QString::fromUtf8(k.mascara), QString::fromUtf8(k.valor)),
              QString::fromUtf8(k.texto));
  }
  // One-digit day, hour, minute and second tell padded codes from bare ones: "dd" gives 04 and "d"
  // gives 4. The 30 milliseconds show as 030. "mm" is the month in a date but the minutes after
  // "hh", so "hh:mm:ss" expects 05 and not 12.
  const QDateTime dh(QDate(2026, 12, 4), QTime(7, 5, 9, 30));
  const struct {
    const char* formato;
    const char* texto;
  } datas[] = {
      {"dd/mm/yyyy", "04/12/2026"}, {"d/m/yy", "4/12/26"},     {"yyyymmdd", "20261204"},
      {"hh:mm:ss", "07:05:09"},     {"hh:nn", "07:05"},        {"DD-MMM-YYYY", "04-dez-2026"},
      {"dddd", "sexta-feira"},      {"'Data:' dd", "Data: 04"}, {"zzz", "030"},
      {"", "04/12/2026 07:05:09"},
  };
  for (const auto& k : datas) {
    SCOPED_TRACE(k.formato);
    EXPECT_EQ(formatarDataHora(QString::fromUtf8(k.formato), dh), QString::fromUtf8(k.texto));
  }
  EXPECT_EQ(lerDataCurta(QStringLiteral("14/12/2026")), QDate(2026, 12, 14));
  EXPECT_EQ(lerDataCurta(QStringLiteral("1/2/26")), QDate(2026, 2, 1));
  // A day that does not exist, a date followed by a time, the ISO order, letters and empty text
  // all give no date.
  for (const char* t : {"31/02/2026", "14/12/2026 10:00:00", "2026-12-14", "abc", ""})
    EXPECT_FALSE(lerDataCurta(QString::fromUtf8(t))) << t;
  // The euro sign (0x80) and the dash (0x96) are where Windows-1252 departs from Latin-1, so a
  // Latin-1 conversion would fail here.
  EXPECT_EQ(paraCp1252(QStringLiteral("Ação € – ok")), QByteArray("A\xe7\xe3o \x80 \x96 ok"));
  EXPECT_THROW(paraCp1252(QStringLiteral("boi 🐂")), ErroFormato);
}

TEST(FormatosExpedicao, FormatadoresDoBanco) {
  REQUIRE_DATABASE();
  CenarioExpedicao c;
  // The mask decides the decimal sign, 12.5 giving 12,50 or 12.50, and "999" leaves no padding
  // before -7. The empty number in the last row stands for a null value and must come out as empty
  // text.
  const struct {
    const char* formato;
    const char* numero;
    const char* texto;
  } numeros[] = {
      {"9990,00", "12.5", "12,50"},  {"9990.00", "12.5", "12.50"}, {"00000", "42", "00042"},
      {"FM9990,00", "0", "0,00"},    {"999", "-7", "-7"},          {"9990,00", "", ""},
  };
  for (const auto& k : numeros) {
    SCOPED_TRACE(k.formato);
    EXPECT_EQ(formatarNumeroMascara(c.s, QString::fromUtf8(k.formato),
                                    k.numero[0] ? QVariant(QString::fromUtf8(k.numero)) : QVariant()),
              QString::fromUtf8(k.texto));
  }
  // Too long for the mask: refused, never cut.
  EXPECT_THROW(formatarNumeroMascara(c.s, QStringLiteral("990,00"), QStringLiteral("12345.5")),
               ErroFormato);
  // The value arrives as day/month/year text, with or without a time.
  EXPECT_EQ(formatarDataMascara(c.s, QStringLiteral("13/12/2026 06:45:00"), QStringLiteral("HH24:MI")),
            QStringLiteral("06:45"));
  // Commas in a date mask come out as dots.
  EXPECT_EQ(formatarDataMascara(c.s, QStringLiteral("13/12/2026"), QStringLiteral("YYYY,MM,DD")),
            QStringLiteral("2026.12.13"));
  // The mask's length is the field's width: shorter text is filled with blanks on the right, null
  // text becomes all blanks, and longer text is refused.
  EXPECT_EQ(completarTextoLayout(QStringLiteral("XXXXXX"), QStringLiteral("ab")), QStringLiteral("ab    "));
  EXPECT_EQ(completarTextoLayout(QStringLiteral("XX"), QString()), QStringLiteral("  "));
  EXPECT_THROW(completarTextoLayout(QStringLiteral("XX"), QStringLiteral("abc")), ErroFormato);
}

// Each format of the fixture invoice, byte for byte.
TEST(ArquivoExpedicao, SeisFormatos) {
  REQUIRE_DATABASE();
  CenarioExpedicao c;
  const QString golden = QStringLiteral(ZORVA_CTE_GOLDEN);
  // Same order as the fixture's layouts, so index k goes with layout 9701 + k; index 2 is layout
  // 9703, format F.
  const char* nomes[] = {"expedicao_T.txt", "expedicao_P.txt", "expedicao_F.txt",
                         "expedicao_I.txt", "expedicao_E.csv", "expedicao_J.json"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(nomes[k]);
    const QByteArray obtido = c.conteudo(9701 + k);
    const QString caminho = golden + u'/' + QString::fromLatin1(nomes[k]);
    // With this variable set the golden file is overwritten by what was just produced, so the
    // comparison below proves nothing in that run and the changed files need reading. The QFile
    // closes at the end of the block, before lerArquivo opens the same path.
    if (qEnvironmentVariableIsSet("ZORVA_GRAVAR_GOLDEN")) {
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(obtido);
    }
    EXPECT_EQ(obtido.toStdString(), lerArquivo(caminho).toStdString());
  }
  EXPECT_EQ(extensaoArquivo(QStringLiteral("E")), QStringLiteral(".csv"));
  // Format codes are case-sensitive here as well: "f" is unknown and has no extension.
  EXPECT_EQ(extensaoArquivo(QStringLiteral("f")), QString());
}

TEST(ArquivoExpedicao, Recusas) {
  REQUIRE_DATABASE();
  CenarioExpedicao c;
  // The addressee's name over its 25 places in "F": the column named, nothing cut.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.nota_fiscal SET nome_dest = 'Açougue e Mercearia Central Ltda'"
      " WHERE id_nota_fiscal = 97001")));
  QString coluna;
  try {
    // The new name has 32 characters against the 25 of the mask; the fixture's own name, with 21,
    // fits.
    c.conteudo(9703, &coluna);
    ADD_FAILURE() << "written";
  } catch (const ErroFormato& e) {
    // The column is the field's order and its description; it reaches the test through the guard
    // in conteudo, although the call threw.
    EXPECT_EQ(coluna, QStringLiteral("3 - Destinatario"));
    EXPECT_EQ(e.mensagem(),
              QStringLiteral("O valor \"Açougue e Mercearia Central Ltda\" tem mais de 25 caracteres."));
  }
  // A field name that is no column name never reaches the statement.
  EXPECT_THROW(sqlDadosExpedicao({{QStringLiteral("1; DROP TABLE x"), QStringLiteral("X"), {}}}),
               ErroFormato);
  // A description with a double quote stays one alias.
  EXPECT_NE(sqlDadosExpedicao({{QStringLiteral("SERIE"), QStringLiteral("Se\"rie"), {}}})
                .indexOf(QStringLiteral("TMP.serie \"Se\"\"rie\"")),
            -1);
  // A lower-case format code: no content.
  ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_ven.layout_arquivo_exp_rec SET formato = 'p'"
                                       " WHERE id_layout_arquivo_exp_rec = 9702")));
  EXPECT_TRUE(c.conteudo(9702).isEmpty());
  // The file replaced only when complete.
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("EXPEDICAO_NF5150.txt"));
  gravarArquivo(arquivo, "antigo");
  gravarArquivo(arquivo, "novo\r\n");
  EXPECT_EQ(lerArquivo(arquivo), QByteArray("novo\r\n"));
  // Nothing but the target may remain in the folder after two writes, so a helper file left behind
  // would fail here.
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"EXPEDICAO_NF5150.txt"});
  // The folder "nao" does not exist and is not created: the write is refused.
  EXPECT_THROW(gravarArquivo(pasta.filePath(QStringLiteral("nao/existe.txt")), "x"), ErroFormato);
}

