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

// A file that can't be opened yields a marker instead of empty bytes, so a missing reference can't
// pass for an empty one and the failure message says what happened.
QByteArray lerArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// The session works on the test database's own connection, so rows inserted through db are visible
// to the code under test. The destructor body runs before the members are destroyed, so drop is
// called while db is still alive; the order of the two members matters for the same reason.
struct CenarioExpedicao {
  testing_support::TestDatabase db;
  data::Session s;
  CenarioExpedicao() {
    s.adopt(db.conn());
    EXPECT_TRUE(db.exec(QString::fromUtf8(kFixture)));
  }
  ~CenarioExpedicao() { s.drop(); }

  // Takes the same steps for whichever layout is asked for: the fields of the layout, then the
  // query built from them for invoice 97001, then the bytes in the layout's format. With coluna
  // given, the caller also learns which column was being written when a value was refused.
  QByteArray conteudo(double layout, QString* coluna = nullptr) {
    const QList<CampoLayout> campos = camposLayout(s, layout);
    const data::Result dados = dadosExpedicao(s, campos, 97001);
    QString c;
    // Copies the column name out in its destructor, because a refusal leaves conteudo by exception
    // and an assignment after the call would never run. It holds a reference to c, so c must be
    // declared before it and outlive it.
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
  // With ";0" the value comes without the mask's literals and they are put in; without it, the
  // value already has them. Seven digits in eight places leave a blank at the end: "74.043-01 ".
  // In ">LL-9999;0", ">" turns the text to upper case, letters are let through in digit places,
  // and the seventh character finds no place: "gox4f21" gives "GO-X4F2". A backslash makes the "A"
  // a literal, and an empty mask returns the value unchanged.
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
  // Day, month, hour, minute and second are all different, so a mixed-up part shows. "mm" is the
  // month, 12, in "dd/mm/yyyy" but the minutes, 05, after "hh"; "nn" gives the minutes too. The 30
  // milliseconds become "030", quoted text is copied as it stands, and an empty format gives the
  // whole date and time.
  const QDateTime dh(QDate(2026, 12, 4), QTime(7, 5, 9, 30));
  const struct {
    const char* formato;
    const char* texto;
  } datas[] = {
      {"dd/mm/yyyy", "04/12/2026"}, {"d/m/yy", "4/12/26"},      {"yyyymmdd", "20261204"},
      {"hh:mm:ss", "07:05:09"},     {"hh:nn", "07:05"},         {"DD-MMM-YYYY", "04-dez-2026"},
      {"dddd", "sexta-feira"},      {"'Data:' dd", "Data: 04"}, {"zzz", "030"},
      {"", "04/12/2026 07:05:09"},
  };
  for (const auto& k : datas) {
    SCOPED_TRACE(k.formato);
    EXPECT_EQ(formatarDataHora(QString::fromUtf8(k.formato), dh), QString::fromUtf8(k.texto));
  }
  EXPECT_EQ(lerDataCurta(QStringLiteral("14/12/2026")), QDate(2026, 12, 14));
  // Day and month may have one digit and the year two: this is 1 February 2026, not 2 January.
  EXPECT_EQ(lerDataCurta(QStringLiteral("1/2/26")), QDate(2026, 2, 1));
  // Text that isn't exactly a short date gives no value and doesn't throw. That covers a day that
  // doesn't exist, a date followed by a time, the ISO order and empty text.
  for (const char* t : {"31/02/2026", "14/12/2026 10:00:00", "2026-12-14", "abc", ""})
    EXPECT_FALSE(lerDataCurta(QString::fromUtf8(t))) << t;
  // The euro sign and the dash tell code page 1252 from Latin-1: they become the single bytes 80
  // and 96, which Latin-1 reserves for control characters.
  EXPECT_EQ(paraCp1252(QStringLiteral("Ação € – ok")), QByteArray("A\xe7\xe3o \x80 \x96 ok"));
  EXPECT_THROW(paraCp1252(QStringLiteral("boi 🐂")), ErroFormato);
}

TEST(FormatosExpedicao, FormatadoresDoBanco) {
  REQUIRE_DATABASE();
  CenarioExpedicao c;
  // Numbers arrive with a point, and the mask decides the separator written: 12.5 gives "12,50" or
  // "12.50". Unused 9 places leave no blanks in front, whereas "00000" fills up with zeros, 42
  // becoming "00042".
  const struct {
    const char* formato;
    const char* numero;
    const char* texto;
  } numeros[] = {
      {"9990,00", "12.5", "12,50"}, {"9990.00", "12.5", "12.50"}, {"00000", "42", "00042"},
      {"FM9990,00", "0", "0,00"},   {"999", "-7", "-7"},          {"9990,00", "", ""},
  };
  for (const auto& k : numeros) {
    SCOPED_TRACE(k.formato);
    // An empty number in the table stands for a null: it is passed as an invalid QVariant, and the
    // result must be empty text, not a zero.
    EXPECT_EQ(
        formatarNumeroMascara(c.s, QString::fromUtf8(k.formato),
                              k.numero[0] ? QVariant(QString::fromUtf8(k.numero)) : QVariant()),
        QString::fromUtf8(k.texto));
  }
  // Too long for the mask: refused, never cut.
  EXPECT_THROW(formatarNumeroMascara(c.s, QStringLiteral("990,00"), QStringLiteral("12345.5")),
               ErroFormato);
  EXPECT_EQ(
      formatarDataMascara(c.s, QStringLiteral("13/12/2026 06:45:00"), QStringLiteral("HH24:MI")),
      QStringLiteral("06:45"));
  // The commas of a date mask come out as points, so the text written differs from the mask in
  // more than its digits.
  EXPECT_EQ(formatarDataMascara(c.s, QStringLiteral("13/12/2026"), QStringLiteral("YYYY,MM,DD")),
            QStringLiteral("2026.12.13"));
  EXPECT_EQ(completarTextoLayout(QStringLiteral("XXXXXX"), QStringLiteral("ab")),
            QStringLiteral("ab    "));
  // A null value still fills its places with blanks. The fixed-width format needs this, or every
  // field after a null would shift to the left.
  EXPECT_EQ(completarTextoLayout(QStringLiteral("XX"), QString()), QStringLiteral("  "));
  EXPECT_THROW(completarTextoLayout(QStringLiteral("XX"), QStringLiteral("abc")), ErroFormato);
}

// Each format of the fixture invoice, byte for byte.
TEST(ArquivoExpedicao, SeisFormatos) {
  REQUIRE_DATABASE();
  CenarioExpedicao c;
  const QString golden = QStringLiteral(ZORVA_CTE_GOLDEN);
  // The names follow the order T, P, F, I, E, J in which the fixture numbers its layouts from
  // 9701, because k picks both the name and the layout. Reordering one list without the other
  // would compare a format with another's reference.
  const char* nomes[] = {"expedicao_T.txt", "expedicao_P.txt", "expedicao_F.txt",
                         "expedicao_I.txt", "expedicao_E.csv", "expedicao_J.json"};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(nomes[k]);
    const QByteArray obtido = c.conteudo(9701 + k);
    const QString caminho = golden + u'/' + QString::fromLatin1(nomes[k]);
    // The inner block closes the file, and so flushes what was written, before lerArquivo opens
    // the same path for the comparison. As with any recording, the check that follows then passes
    // by construction.
    if (qEnvironmentVariableIsSet("ZORVA_GRAVAR_GOLDEN")) {
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(obtido);
    }
    EXPECT_EQ(obtido.toStdString(), lerArquivo(caminho).toStdString());
  }
  // Fixed width: every row, nulls included, is as long as the layout's eight fields
  // (9 + 8 + 25 + 10 + 8 + 5 + 8 + 4), before its line end.
  const QList<QByteArray> linhas = c.conteudo(9703).split('\n');
  // Two boxes give two rows, and each row ends in a line break, so the split yields a third, empty
  // piece. A missing break after the last row would leave two pieces.
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_TRUE(linhas.last().isEmpty());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // The length is counted in bytes: 77 for the fields and one for the carriage return that split
    // leaves behind. It holds for "Açougue" only because "ç" takes one byte in the file; in UTF-8
    // the row would be a byte longer. The second box, without weight and reading time, must reach
    // the same length.
    EXPECT_EQ(linhas.at(i).size(), 77 + 1);
    EXPECT_TRUE(linhas.at(i).endsWith('\r'));
  }
  // The code is matched by case: "E" has an extension, while a lower-case "f" is no known format
  // and gives none.
  EXPECT_EQ(extensaoArquivo(QStringLiteral("E")), QStringLiteral(".csv"));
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
    c.conteudo(9703, &coluna);
    ADD_FAILURE() << "written";
  } catch (const ErroFormato& e) {
    // The name has 32 characters for 25 places. The column is the field's position in the layout
    // and its label, and it gets here through the guard in conteudo although the call threw. The
    // e-mail code puts the same text in its message to the user.
    EXPECT_EQ(coluna, QStringLiteral("3 - Destinatario"));
    EXPECT_EQ(
        e.mensagem(),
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
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_ven.layout_arquivo_exp_rec SET formato = 'p'"
                               " WHERE id_layout_arquivo_exp_rec = 9702")));
  EXPECT_TRUE(c.conteudo(9702).isEmpty());
  // The file replaced only when complete.
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("EXPEDICAO_NF5150.txt"));
  gravarArquivo(arquivo, "antigo");
  gravarArquivo(arquivo, "novo\r\n");
  EXPECT_EQ(lerArquivo(arquivo), QByteArray("novo\r\n"));
  // The listing must hold the one name only, so a temporary file used on the way to the final one
  // may not stay behind in the folder.
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"EXPEDICAO_NF5150.txt"});
  // A folder that doesn't exist is an error for the caller; it is not created on the way.
  EXPECT_THROW(gravarArquivo(pasta.filePath(QStringLiteral("nao/existe.txt")), "x"), ErroFormato);
}

// ---- the e-mails of the manifest page ----------------------------------------------------

#include "edocs/manager/ManagerEdoc.h"
#include "edocs_other/expedicao/EmailExpedicao.h"
#include "tests/support/JanelaEdocTeste.h"

namespace {

// The customer of invoice 97001 (entity 97001, three billing addresses) asks for its file
// in layout 9702 ("P"); the company's expedition text names the order.
const char* const kClienteExpedicao = R"(
INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade)
VALUES (97001, 'Açougue Central, Ltda', '45678901000112', 'J');
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, cgc, id_entidade,
  enviar_arquivo_expedicao_email, id_layout_arquivo_exp_rec)
VALUES (97001, 'Açougue Central, Ltda', '45678901000112', 97001, 1, 9702);
UPDATE zorva_mat.nota_saida SET codigo_cliente = 97001 WHERE sequencial_nota_saida = 97101;
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (97001, 97001, 'FA', 'a@acougue.com.br'), (97002, 97001, 'FA', 'b@acougue.com.br'),
       (97003, 97001, 'FA', 'c@acougue.com.br'), (97004, 97001, 'CO', 'comercial@acougue.com.br');
INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (7, 'Arquivo de expedição', 'expedicao@serraazul.com.br') ON CONFLICT DO NOTHING;
INSERT INTO zorva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (9701, 7, 'Expedição do pedido <numero_pedido>', 'Segue o arquivo do pedido <NUMERO_PEDIDO>.');
UPDATE zorva_ven.parametros SET id_auto_texto_exped_fat_email = 9701 WHERE codigo_empresa = 1;
)";

// Adds the window and the manager that the e-mail functions need to the scenario above. The window
// is built from the session and the manager, so the base class must come first and manager must be
// declared before janela. The temporary folder is where the file is produced before it becomes an
// attachment.
struct CenarioEmails : CenarioExpedicao {
  edocs::ManagerEdoc manager;
  teste::JanelaEdocTeste janela{s, manager};
  QTemporaryDir pasta;

  // Without the customer, the scenario holds just the invoice and its layouts; the carrier tests
  // pass false and insert their own parties.
  explicit CenarioEmails(bool cliente = true) {
    if (cliente) {
      EXPECT_TRUE(db.exec(QString::fromUtf8(kClienteExpedicao)));
    }
  }
  // Stands for an invoice ticked on the page. Number and addressee are read from the database, but
  // the situation is whatever the test passes: 97101 is "A" in the table and can still be ticked
  // as "D" or "P". The situation seen by the e-mail code through the selection is therefore under
  // the test's control.
  edocs::NFeSelecionada nota(double id, const char* situacao = "A") {
    const data::Result r = s.exec(
        QStringLiteral("SELECT numero_documento, zorva_nfe.entidade_destinatario(id_nota_fiscal)"
                       "  FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
        {{id, data::FieldType::Float}});
    edocs::NFeSelecionada n;
    n.id_nota_fiscal = id;
    n.numero_documento = r.text(0, 0).toLongLong();
    n.id_entidade_dest = r.isNull(0, 1) ? QVariant() : QVariant(r.text(0, 1).toDouble());
    n.codigo_empresa = 1;
    n.situacao = QString::fromLatin1(situacao);
    return n;
  }
  QStringList log() const {
    QStringList l;
    for (const auto& x : janela.linhas) l << x.texto;
    return l;
  }
  // Puts the queue into one text, a line for each notification in order of id, with "|" between
  // the columns. concat_ws leaves nulls out, so a null column makes its line shorter instead of
  // showing an empty place. Both arguments are pasted in as SQL and must use the alias n.
  QString notificacoes(const char* colunas, const char* filtro = "true") {
    const data::Result r =
        s.exec(QStringLiteral("SELECT string_agg(concat_ws('|', ") + QString::fromUtf8(colunas) +
               QStringLiteral("), E'\\n' ORDER BY n.id_notificacao)"
                              "  FROM zorva.notificacao n WHERE ") +
               QString::fromUtf8(filtro));
    return r.text(0, 0);
  }
};

}  // namespace

TEST(ExpedicaoPorEmail, UmaNotificacaoComAnexoPorEndereco) {
  REQUIRE_DATABASE();
  CenarioEmails c;
  const auto estado =
      expedicao::enviarArquivoExpedicaoEmail(c.janela, {c.nota(97001)}, c.pasta.path());
  EXPECT_EQ(c.log(), (QStringList{"Configurando Layout Da Expedição para envio de email...",
                                  "Carregando parâmetros...",
                                  "Envio de email com o Layout da Expedição finalizado."}));
  EXPECT_EQ(estado.FcontrolaExibicaoMSGExpedicao, 1);
  // The customer has four addresses and three rows are expected: the one of type CO gets nothing.
  // The subject's tag is in lower case and the message's in upper case, and both become 88001, so
  // tags are matched whatever their case. The sender is the process's default one.
  EXPECT_EQ(c.notificacoes("n.id_processo_notificacao, n.tipo, n.remetente, n.destinatario, "
                           "n.assunto, n.mensagem, n.enviado, n.tabela, n.chave, n.codigo_empresa, "
                           "(SELECT string_agg(a.nome_arquivo, ',') FROM zorva.notificacao_anexo a"
                           "  WHERE a.id_notificacao = n.id_notificacao)"),
            QStringLiteral(
                "7|E|expedicao@serraazul.com.br|a@acougue.com.br|Expedição do pedido 88001|Segue o "
                "arquivo do pedido 88001.|0|ZORVA_NFE.NOTA_FISCAL|97001|1|EXPEDICAO_NF5150.txt\n"
                "7|E|expedicao@serraazul.com.br|b@acougue.com.br|Expedição do pedido 88001|Segue o "
                "arquivo do pedido 88001.|0|ZORVA_NFE.NOTA_FISCAL|97001|1|EXPEDICAO_NF5150.txt\n"
                "7|E|expedicao@serraazul.com.br|c@acougue.com.br|Expedição do pedido 88001|Segue o "
                "arquivo do pedido 88001.|0|ZORVA_NFE.NOTA_FISCAL|97001|1|EXPEDICAO_NF5150.txt"));
  // Each attachment is the whole file, read back; the file is gone.
  const data::Result anexos = c.s.exec(QStringLiteral("SELECT anexo FROM zorva.notificacao_anexo"));
  ASSERT_EQ(anexos.rowCount(), 3);
  // The reference is the one SeisFormatos uses for format P, since the customer's layout is 9702.
  // Recording it again changes what both tests expect.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(anexos.value(i, 0).toByteArray(),
              lerArquivo(QStringLiteral(ZORVA_CTE_GOLDEN) + QStringLiteral("/expedicao_P.txt")));
  EXPECT_TRUE(QDir(c.pasta.path()).entryList(QDir::Files).isEmpty());
}

TEST(ExpedicaoPorEmail, ConfiguracoesQueNadaEnviam) {
  REQUIRE_DATABASE();
  // An empty list means that nothing is sent and nothing is said in red, as for the customer
  // without the option and for the unknown format. The missing text is reported three times, once
  // for each FA address. In the over-long case the name has 21 characters for a mask of 5, and the
  // message joins the column with the formatter's own words.
  const struct {
    const char* nome;
    const char* ajuste;
    QStringList vermelhas;
  } casos[] = {
      {"layout inativo",
       "UPDATE zorva_ven.layout_arquivo_exp_rec SET ativo = 0 WHERE id_layout_arquivo_exp_rec = "
       "9702",
       {"Arquivo Expedição não enviado porque o Layout 9702 parametrizado nas Preferências do "
        "Cliente 97001 não está Ativo."}},
      {"layout de recepção",
       "UPDATE zorva_ven.layout_arquivo_exp_rec SET expedicao = 0 WHERE id_layout_arquivo_exp_rec "
       "= 9702",
       {"Arquivo Expedição não enviado porque o Layout 9702 parametrizado nas Preferências do "
        "Cliente 97001 não é do tipo Expedição."}},
      {"cliente sem a opção",
       "UPDATE zorva_fin.cliente SET enviar_arquivo_expedicao_email = 0 WHERE codigo_cliente = "
       "97001",
       {}},
      {"sem caixas lidas",
       "DELETE FROM zorva_ven.item_pedido_lote WHERE sequencial_item_pedido = 97001",
       {"Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por "
        "Leitora "
        "para envio do Arquivo por E-mail!"}},
      {"sem endereço",
       "DELETE FROM zorva_ven.entidade_email WHERE id_entidade = 97001 AND tipo_mail = 'FA'",
       {"Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento "
        "do "
        "documento 5150!"}},
      {"sem auto-texto",
       "UPDATE zorva_ven.parametros SET id_auto_texto_exped_fat_email = NULL WHERE codigo_empresa "
       "= 1",
       QStringList(
           3, QStringLiteral("Não foi possível enviar o arquivo da Expedição por E-mail, porque o "
                             "Auto Texto não foi configurado! Por favor, verifique os Parâmetros "
                             "Comerciais, aba Faturamento / Arquivo Expedição!"))},
      {"valor longo demais",
       "UPDATE zorva_fin.cliente SET id_layout_arquivo_exp_rec = 9703 WHERE codigo_cliente = 97001;"
       "UPDATE zorva_ven.layout_exp_rec_campos SET formato = 'XXXXX' WHERE "
       "id_layout_arquivo_exp_rec = 9703 AND campo = 'NOME_DEST'",
       {"Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout "
        "configurado possui o campo 3 - Destinatario com problema de formato. Por favor, verifique "
        "o "
        "Cadastro de Layout de Arquivo Expedição/Recepção! O valor \"Açougue Central, Ltda\" tem "
        "mais "
        "de 5 caracteres."}},
      {"formato desconhecido",
       "UPDATE zorva_ven.layout_arquivo_exp_rec SET formato = 'p' WHERE id_layout_arquivo_exp_rec "
       "= 9702",
       {}},
  };
  // The adjustment runs on a complete, working configuration, so the one thing it breaks is the
  // reason why nothing is sent.
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioEmails c;
    ASSERT_TRUE(c.db.exec(QString::fromUtf8(k.ajuste)));
    expedicao::enviarArquivoExpedicaoEmail(c.janela, {c.nota(97001)}, c.pasta.path());
    QStringList v;
    for (const auto& x : c.janela.linhas)
      if (x.cor == edocs::CorLog::Vermelho) v << x.texto;
    EXPECT_EQ(v, k.vermelhas);
    EXPECT_EQ(c.s.execOne(QStringLiteral("SELECT count(*) FROM zorva.notificacao")).text(0, 0),
              "0");
    // The folder must be empty on these paths too, whether the refusal came before the file was
    // written or after it.
    EXPECT_TRUE(QDir(c.pasta.path()).entryList(QDir::Files).isEmpty());
    // The closing line belongs to a run that did send; it must be absent even in the cases that
    // show no red line.
    EXPECT_FALSE(
        c.log().contains(QStringLiteral("Envio de email com o Layout da Expedição finalizado.")));
  }
}

// Manifest 97002 with 23 invoices and 97003 with one, both of a carrier that asked for the
// e-mail (two addresses); 97004 of a carrier that did not.
TEST(EmailTransportadora, GruposDeDezPorRomaneio) {
  REQUIRE_DATABASE();
  CenarioEmails c(false);
  ASSERT_TRUE(c.db.exec(QStringLiteral(R"(
INSERT INTO zorva_ven.entidade (id_entidade, nome, tipo_entidade) VALUES (97010, 'Transportes Cerrado', 'J'),
  (97011, 'Rodo Sul', 'J');
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (97010, 97010, 'FA', 'faturamento@cerrado.com.br'), (97011, 97010, 'CO', 'trafego@cerrado.com.br'),
       (97012, 97011, 'FA', 'nf@rodosul.com.br');
INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (8, 'Transportadoras', 'logistica@serraazul.com.br') ON CONFLICT DO NOTHING;
INSERT INTO zorva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (9702, 8, 'Romaneio <SEQUENCIAL_ROMANEIO> - placa <placa_veiculo>',
        E'<Razao_Social_Transportadora>, notas da <razao_social_empresa>:\r\n<lista_dados_notas>');
INSERT INTO zorva_ven.transportadora (sequencial_transportadora, razao_social, id_entidade,
  enviar_email_transportadora, id_auto_texto)
VALUES (97010, 'Transportes Cerrado Ltda', 97010, 1, 9702), (97011, 'Rodo Sul Ltda', 97011, 0, 9702);
UPDATE zorva_fis.empresa SET email_faturamento = 'faturamento@serraazul.com.br' WHERE codigo_empresa = 1;
INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_transportadora, placa_veiculo)
VALUES (97002, 1, 97010, 'GOX4F21'), (97003, 1, 97010, 'GOY7A10'), (97004, 1, 97011, 'PRZ1A00');
INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie,
  numero_documento, situacao, emitente, data_emissao, valor_total, peso_bruto, chave_acesso)
SELECT 97100 + k, 1, 1, '1', 'NFE', 6000 + k, 'A', 0, timestamp '2026-12-14 00:00', 100 * k + 0.5,
       10.25 * k, '5226122345678900019555001' || lpad((6000 + k)::text, 9, '0') || '1000000001'
  FROM generate_series(1, 25) k;
INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie,
  situacao, id_nota_fiscal, sequencial_pedido, sequencial_romaneio)
SELECT 97200 + k, 1, 6000 + k, '1', 'I', 97100 + k, 8000 + k,
       CASE WHEN k <= 23 THEN 97002 WHEN k = 24 THEN 97003 ELSE 97004 END
  FROM generate_series(1, 25) k;
)")));
  // The ticked: one invoice of each manifest, and one not authorised.
  expedicao::EnviarEmailTransportadora(
      c.janela, {c.nota(97105), c.nota(97124), c.nota(97125), c.nota(97101, "D")});
  // One ticked invoice brings in its whole manifest: 97105 alone stands for the 23 of 97002, sent
  // as 10 + 10 + 3. Manifests go from the highest number down, and each group logs one line,
  // however many addresses it has. 97125 adds no line, as its carrier asked for no e-mail.
  EXPECT_EQ(c.log(), (QStringList{"Enviando e-mail para Transportadora ...",
                                  "E-mail do Romaneio (97003) enviado para Transportadora (97010).",
                                  "E-mail do Romaneio (97002) enviado para Transportadora (97010).",
                                  "E-mail do Romaneio (97002) enviado para Transportadora (97010).",
                                  "E-mail do Romaneio (97002) enviado para Transportadora (97010).",
                                  "Envio de email para Transportadora finalizado."}));
  // chave is the first invoice of each group: 97101, 97111 and 97121, ten apart. The sender is the
  // company's billing address, not the default of process 8. Unlike the customer's file, these
  // mails go to the FA and the CO address alike.
  EXPECT_EQ(c.notificacoes("n.destinatario, n.assunto, n.chave, n.remetente"),
            QStringLiteral("faturamento@cerrado.com.br|Romaneio 97003 - placa "
                           "GOY7A10|97124|faturamento@serraazul.com.br\n"
                           "trafego@cerrado.com.br|Romaneio 97003 - placa "
                           "GOY7A10|97124|faturamento@serraazul.com.br\n"
                           "faturamento@cerrado.com.br|Romaneio 97002 - placa "
                           "GOX4F21|97101|faturamento@serraazul.com.br\n"
                           "trafego@cerrado.com.br|Romaneio 97002 - placa "
                           "GOX4F21|97101|faturamento@serraazul.com.br\n"
                           "faturamento@cerrado.com.br|Romaneio 97002 - placa "
                           "GOX4F21|97111|faturamento@serraazul.com.br\n"
                           "trafego@cerrado.com.br|Romaneio 97002 - placa "
                           "GOX4F21|97111|faturamento@serraazul.com.br\n"
                           "faturamento@cerrado.com.br|Romaneio 97002 - placa "
                           "GOX4F21|97121|faturamento@serraazul.com.br\n"
                           "trafego@cerrado.com.br|Romaneio 97002 - placa "
                           "GOX4F21|97121|faturamento@serraazul.com.br"));
  // One address is enough to see each text once: row 0 is manifest 97003, and rows 1 to 3 are the
  // groups of 97002 in the order they were queued.
  const data::Result m = c.s.exec(QStringLiteral(
      "SELECT mensagem FROM zorva.notificacao WHERE destinatario = 'faturamento@cerrado.com.br'"
      " ORDER BY id_notificacao"));
  ASSERT_EQ(m.rowCount(), 4);
  // For k = 24 the weight is 10.25 * 24 = 246 and the value 100 * 24 + 0.5 = 2400.5. Both are
  // written without padding zeros or a thousands separator, with a comma for the decimals: "246"
  // and "2400,5".
  EXPECT_EQ(m.text(0, 0),
            QStringLiteral("Transportes Cerrado Ltda, notas da Agropecuária Serra Azul Ltda.:\r\n"
                           "     Pedido: 8024\r\n     Nota: 6024\r\n     Data: 14/12/2026\r\n"
                           "     Chave de Acesso: 52261223456789000195550010000060241000000001\r\n"
                           "     Peso Bruto: 246 Kg \r\n     Valor Total: R$ 2400,5\r\n\r\n"));
  // Only a group with another one after it ends in "CONTINUE...", so the first two have ten orders
  // and the mark, and the last has three orders and no mark.
  for (int i = 1; i <= 3; ++i) {
    const QString t = m.text(i, 0);
    EXPECT_EQ(t.count(QStringLiteral("     Pedido: ")), i < 3 ? 10 : 3) << i;
    EXPECT_EQ(t.endsWith(QStringLiteral("CONTINUE...")), i < 3) << i;
  }
  EXPECT_TRUE(m.text(3, 0).contains(QStringLiteral("     Nota: 6021\r\n")));

  // Nothing authorised ticked: nothing at all, not even a line.
  c.janela.linhas.clear();
  // The window keeps its lines from one call to the next, which is why they are cleared first;
  // otherwise this check would see those of the earlier run.
  expedicao::EnviarEmailTransportadora(c.janela, {c.nota(97101, "P")});
  EXPECT_TRUE(c.log().isEmpty());
}

TEST(EmailTransportadora, ConfiguracaoQueFaltaESemAutorizacao) {
  REQUIRE_DATABASE();
  CenarioEmails c(false);
  // Carrier 97020 has no text, 97021 no address, 97022 two addresses of which the first
  // cannot be queued, 97023 asked for no e-mail; manifest 97014 (of 97022) only has an
  // invoice that is not authorised ticked.
  ASSERT_TRUE(c.db.exec(QStringLiteral(R"(
INSERT INTO zorva_ven.entidade (id_entidade, nome, tipo_entidade) VALUES (97020, 'Sem Texto', 'J'),
  (97021, 'Sem Endereco', 'J'), (97022, 'Meio Recusado', 'J'), (97023, 'Sem Aviso', 'J');
INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)
VALUES (97020, 97020, 'FA', 'texto@semtexto.com.br'), (97021, 97022, 'FA', 'a-recusado@meio.com.br'),
       (97022, 97022, 'CO', 'b-aceito@meio.com.br'), (97023, 97023, 'FA', 'aviso@semaviso.com.br');
INSERT INTO zorva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (8, 'Transportadoras', 'logistica@serraazul.com.br') ON CONFLICT DO NOTHING;
INSERT INTO zorva.auto_texto (id_auto_texto, id_processo_notificacao, assunto, mensagem)
VALUES (9703, 8, 'Romaneio <Sequencial_Romaneio>', E'<LISTA_DADOS_NOTAS>');
INSERT INTO zorva_ven.transportadora (sequencial_transportadora, razao_social, id_entidade,
  enviar_email_transportadora, id_auto_texto)
VALUES (97020, 'Sem Texto Ltda', 97020, 1, NULL), (97021, 'Sem Endereco Ltda', 97021, 1, 9703),
       (97022, 'Meio Recusado Ltda', 97022, 1, 9703), (97023, 'Sem Aviso Ltda', 97023, 0, 9703);
UPDATE zorva_fis.empresa SET email_faturamento = 'faturamento@serraazul.com.br' WHERE codigo_empresa = 1;
INSERT INTO zorva_ven.romaneio (sequencial_romaneio, codigo_empresa, sequencial_transportadora, placa_veiculo)
VALUES (97010, 1, 97020, 'AAA1A11'), (97011, 1, 97021, 'BBB2B22'), (97012, 1, 97022, 'CCC3C33'),
       (97013, 1, 97023, 'DDD4D44'), (97014, 1, 97022, 'EEE5E55');
INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento, serie, especie,
  numero_documento, situacao, emitente, data_emissao, valor_total, peso_bruto, chave_acesso)
SELECT 97300 + k, 1, 1, '1', 'NFE', 7000 + k, CASE WHEN k = 5 THEN 'D' ELSE 'A' END, 0,
       timestamp '2026-12-15 00:00', 10 * k, k, '5226122345678900019555001' || lpad((7000 + k)::text, 9, '0') || '1000000001'
  FROM generate_series(1, 6) k;
INSERT INTO zorva_mat.nota_saida (sequencial_nota_saida, codigo_empresa, nota_saida, serie,
  situacao, id_nota_fiscal, sequencial_pedido, sequencial_romaneio)
SELECT 97500 + k, 1, 7000 + k, '1', 'I', 97300 + k, 9000 + k,
       CASE WHEN k <= 4 THEN 97009 + k WHEN k = 5 THEN 97014 ELSE 97012 END
  FROM generate_series(1, 6) k;
ALTER TABLE zorva.notificacao ADD CONSTRAINT recusa_teste CHECK (destinatario NOT LIKE 'a-recusado@%');
)")));
  expedicao::EnviarEmailTransportadora(
      c.janela, {c.nota(97301), c.nota(97302), c.nota(97303), c.nota(97304), c.nota(97305, "D")});
  // The CHECK constraint makes the insert for the first address of 97022 fail. The error is
  // logged, the second address is still tried, and the manifest counts as sent. The missing
  // address and the missing text each cost a line and don't stop the other carriers. Manifests
  // 97013 and 97014 leave no trace.
  EXPECT_EQ(c.log(),
            (QStringList{"Enviando e-mail para Transportadora ...",
                         "Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário",
                         "E-mail do Romaneio (97012) enviado para Transportadora (97022).",
                         "Nenhum e-mail da Transportadora (97021) configurado!",
                         "Texto de E-mail da Transportadora (97020) não configurado!",
                         "Envio de email para Transportadora finalizado."}));
  // Even the failures are written in black here, unlike the refusals of the customer's file, which
  // are red. A check that looked for red lines would miss them all.
  for (const auto& l : c.janela.linhas)
    EXPECT_EQ(l.cor, edocs::CorLog::Preto) << l.texto.toStdString();
  // The one queued mail lists both invoices of manifest 97012, also the one not ticked.
  EXPECT_EQ(c.notificacoes("n.destinatario, n.assunto"),
            QStringLiteral("b-aceito@meio.com.br|Romaneio 97012"));
  const QString texto = c.db.scalar(QStringLiteral("SELECT mensagem FROM zorva.notificacao"));
  // Invoices 7003 and 7006 are both of manifest 97012, and two fit in one group, so no
  // continuation mark is due.
  EXPECT_EQ(texto.count(QStringLiteral("     Pedido: ")), 2);
  EXPECT_TRUE(texto.contains(QStringLiteral("     Nota: 7006\r\n")));
  EXPECT_FALSE(texto.contains(QStringLiteral("CONTINUE...")));

  // Only the carrier that asked for none, and a manifest with nothing authorised ticked.
  c.janela.linhas.clear();
  expedicao::EnviarEmailTransportadora(c.janela, {c.nota(97304), c.nota(97305, "D")});
  EXPECT_TRUE(c.log().isEmpty());
  // The count is still the one mail left by the first call, so this second call queued nothing.
  EXPECT_EQ(c.db.scalar(QStringLiteral("SELECT count(*) FROM zorva.notificacao")),
            QStringLiteral("1"));
}
