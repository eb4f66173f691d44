// The TX2 text of a CT-e from its statements, its pre-send checks and the batch header.
#include <gtest/gtest.h>

#include <QFile>

#include "edocs_other/rules/Tx2CTe.h"
#include "tests/edocs_other/CenarioCTe.h"

using teste::CenarioCTe;

namespace {

// Only the id goes in; the generator fills the same struct and its CTe lines are returned. Each
// call uses a new reader, so nothing is carried from one CT-e to the next.
QStringList gerar(CenarioCTe& c, int id, const QString& csrt = {}) {
  cte::LeitorTx2CTe leitor(c.sessao);
  cte::TCTe t;
  t.id_cte = id;
  leitor.gerarTX2CTe(t, {csrt, QStringLiteral("|")}, c.edoc);
  return t.CTe;
}

// A file that cannot be opened gives an empty list, which differs from any generated text. One
// final newline is removed first, because split would turn it into an extra empty line.
QStringList golden(const char* nome) {
  QFile f(QStringLiteral(ZORVA_CTE_GOLDEN "/") + QLatin1String(nome));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString t = QString::fromUtf8(f.readAll());
  if (t.endsWith(u'\n')) t.chop(1);
  return t.split(u'\n');
}

// Keeps the lines without "=", which are the marks that open and close a group. A field with no
// value still has its "=", as in "emaildestinatario=", and is left out.
QStringList blocos(const QStringList& texto) {
  QStringList b;
  for (const QString& l : texto)
    if (!l.contains(u'=')) b << l;
  return b;
}

}  // namespace

TEST(UFValida, CodigosDaListaEmPosicaoImpar) {
  // The table fixes more than a lookup of two-letter codes would give: empty text passes, lower
  // case passes, and of the single letters "S" passes while "G" does not.
  const struct {
    const char* uf;
    bool valida;
  } casos[] = {{"", true},   {"sp", true},  {"FN", true},  {"GO", true}, {"RO", true},
               {"S", true},  {"PM", false}, {"XX", false}, {"PR", true}, {"G", false}};
  for (const auto& c : casos)
    EXPECT_EQ(cte::UFValida(QString::fromLatin1(c.uf)), c.valida) << c.uf;
}

// The whole text of the two fixtures: every group, the layout's names and decimals, user
// text on one line without the manager's delimiter.
TEST(Tx2CTe, TextoDosDoisCTeDeReferencia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  const QStringList t4 = gerar(c, 7001);
  const QStringList t3 = gerar(c, 7002);
  // The comparison is line by line, and a difference prints the whole generated text, which shows
  // a change of order that a single differing line would hide.
  EXPECT_EQ(t4, golden("cte_7001_4_00.tx2")) << t4.join(u'\n').toStdString();
  EXPECT_EQ(t3, golden("cte_7002_3_00.tx2")) << t3.join(u'\n').toStdString();
  // the text is kept on the row
  EXPECT_EQ(c.coluna(7001, "arquivo_tx2"), t4.join(QStringLiteral("\r\n")));
}

TEST(Tx2CTe, GruposNaOrdemDoLeiaute) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  // five vehicles of the old layout: four go, the trailers (tpVeic 1) first
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET versao_modal = '2.00' WHERE id_cte = 7001;"
      "INSERT INTO zorva_fis.cte_veiculo (id_cte_veiculo, id_cte, placa, capacidade_kg,"
      " tipo_propriedade_veiculo, tipo_rodado, uf) VALUES"
      " (70012, 7001, 'AAA0002', '1', 'P', '00', 'GO'), (70013, 7001, 'AAA0003', '1', 'P', '03', 'GO'),"
      " (70014, 7001, 'AAA0004', '1', 'P', NULL, 'GO'), (70015, 7001, 'AAA0005', '1', 'P', '00', 'GO');"
      "INSERT INTO zorva_fis.cte_seguro (id_cte_seguro, id_cte, responsavel_seguro, valor_carga)"
      " VALUES (70011, 7001, 4, 0)")));
  const QStringList t = gerar(c, 7001);
  // Only the group marks are compared, so a change in a field's value does not disturb this check.
  // Four pairs of incluirveic and salvarveic show that the fifth vehicle was left out.
  EXPECT_EQ(blocos(t),
            (QStringList{"incluirCTe", "salvarCTe", "incluirInfNFe", "salvarInfNFe", "incluirComp",
                         "salvarComp", "incluirComp", "salvarComp", "incluirinfQ", "salvarinfQ",
                         "incluirseg", "salvarseg", "incluirveic", "salvarveic", "incluirveic",
                         "salvarveic", "incluirveic", "salvarveic", "incluirveic", "salvarveic",
                         "incluirmoto", "salvarmoto"}));
  QStringList placas;
  // "placa_334=" has ten characters, hence mid(10) for the bare plate.
  for (const QString& l : t)
    if (l.startsWith(QLatin1String("placa_334="))) placas << l.mid(10);
  // GOX4F21 is the fixture's own vehicle. AAA0005 is missing although its '00' is the same as that
  // of AAA0002, which goes first, while AAA0003 with '03' stays in: the limit of four is therefore
  // not taken from the sorted list.
  EXPECT_EQ(placas, (QStringList{"AAA0002", "AAA0004", "GOX4F21", "AAA0003"}));
  EXPECT_TRUE(t.contains(QStringLiteral("versao_2=2.00")));
  // an insurance of no value writes no value
  EXPECT_FALSE(t.join(u'\n').contains(QLatin1String("vCarga_675")));
  // The e-mail line comes after the last group, so it has to remain the final line of the text.
  EXPECT_TRUE(t.last().startsWith(QLatin1String("emaildestinatario=")));
}

TEST(Tx2CTe, HashDoResponsavelTecnicoSoQuandoAEmpresaEnvia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  // The id is filled in while the flag is off, which proves that the flag alone holds back both
  // fields. The second half changes nothing but the flag.
  ASSERT_TRUE(c.db.exec(QStringLiteral("UPDATE zorva_nfe.parametros SET id_csrt_resp_tecnico = '01',"
                                       " envia_hash_resp_tecnico = 0 WHERE codigo_empresa = 1")));
  QString texto = gerar(c, 7001, csrt).join(u'\n');
  EXPECT_FALSE(texto.contains(QLatin1String("idCSRT_475")));
  EXPECT_FALSE(texto.contains(QLatin1String("hashCSRT_476")));

  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.parametros SET envia_hash_resp_tecnico = 1 WHERE codigo_empresa = 1")));
  const QStringList t = gerar(c, 7001, csrt);
  // The expected hash is computed here and not copied: SHA-1 over the token followed directly by
  // the access key, in base64. Swapping the two parts would give another hash.
  const QString esperado = QString::fromLatin1(
      QCryptographicHash::hash((csrt + teste::kChave7001).toLatin1(), QCryptographicHash::Sha1)
          .toBase64());
  // SHA-1 gives 20 bytes, which is 28 characters in base64; the hexadecimal form would have 40.
  EXPECT_EQ(esperado.size(), 28);
  EXPECT_TRUE(t.contains(QStringLiteral("idCSRT_475=01")));
  EXPECT_TRUE(t.contains(QStringLiteral("hashCSRT_476=") + esperado));
  // Only the hash may travel; the token itself must not show up anywhere in the text.
  EXPECT_FALSE(t.join(u'\n').contains(csrt));
}

TEST(Tx2CTe, SemChaveNadaEGravadoESemEmailALinhaFicaVazia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  // Each row serves one half of the test: 7002 loses its key and must be refused, 7001 gets
  // another payer role and must still be generated.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.cte SET chave_acesso = NULL WHERE id_cte = 7002;"
      "UPDATE zorva_fis.cte SET tomador_papel = 3 WHERE id_cte = 7001")));
  cte::LeitorTx2CTe leitor(c.sessao);
  cte::TCTe t;
  t.id_cte = 7002;
  try {
    leitor.gerarTX2CTe(t, {}, c.edoc);
    ADD_FAILURE() << "no error";
  } catch (const cte::ErroTx2CTe& e) {
    EXPECT_EQ(e.mensagem(), QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
  }
  // The coalesce turns a null column into a visible word, so this tells "never written" from
  // "written empty".
  EXPECT_EQ(c.coluna(7002, "coalesce(arquivo_tx2, 'nada')"), QStringLiteral("nada"));

  // A missing e-mail does not stop the generation, unlike a missing key: the line stays with
  // nothing after the "=" and the log gets three red lines, in this order.
  const QStringList texto = gerar(c, 7001);
  EXPECT_EQ(texto.last(), QStringLiteral("emaildestinatario="));
  EXPECT_EQ(c.vermelhas(),
            (QStringList{"Email não enviado ao Destinatario",
                         "Informe o email do tipo Faturamento no cadastro de Entidade - Aba "
                         "\"Email\"",
                         "Destinatario: 9001 - Transportes Cerrado Ltda."}));
}

TEST(Tx2CTe, VerificacoesAntesDoLote) {
  REQUIRE_DATABASE();
  struct Caso {
    const char* nome;
    const char* ajuste;
    bool passa;
    QString mensagem;
  };
  // The adjustments have no WHERE and so reach both CT-es, but only 7002 is checked. The pair of
  // capacities marks the limit: six characters pass and seven are refused. "SELECT 1" changes
  // nothing and shows that the fixture passes as it stands.
  const Caso casos[] = {
      {"capacidade de 6", "UPDATE zorva_fis.cte SET versao_modal = '2.00';"
                          "UPDATE zorva_fis.cte_veiculo SET capacidade_kg = '123456'",
       true, {}},
      {"capacidade de 7", "UPDATE zorva_fis.cte SET versao_modal = '2.00';"
                          "UPDATE zorva_fis.cte_veiculo SET capacidade_kg = '1234567'",
       false,
       QStringLiteral("ERRO TAG CTe 7002.O campo Capacidade (KG) do Veículo GOY7A10 ultrapassou 6 "
                      "caracteres.")},
      {"UF da placa", "UPDATE zorva_fis.cte SET versao_modal = '2.00';"
                      "UPDATE zorva_fis.cte_veiculo SET uf = 'PM'",
       false, QStringLiteral("ERRO TAG CTe 7002.O campo UF Placa do Veículo GOY7A10 está incorreto.")},
      {"CST 20 sem redução", "UPDATE zorva_fis.cte SET icms_aliquota_reducao = 0", false,
       QStringLiteral("ERRO TAG CTe 7002.O campo Alíquota Redução ICMS deverá ser preenchido.")},
      {"CST 20 sem base", "UPDATE zorva_fis.cte SET icms_base_calculo = NULL", false,
       QStringLiteral("ERRO TAG CTe 7002.O campo Base de Cálculo ICMS deverá ser preenchido.")},
      {"CST 20 completo", "SELECT 1", true, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A new scenario for each case, so that neither an adjustment nor a red line of one case
    // reaches the next.
    CenarioCTe c;
    ASSERT_TRUE(c.db.exec(QString::fromLatin1(k.ajuste)));
    cte::LeitorTx2CTe leitor(c.sessao);
    EXPECT_EQ(leitor.validarTagsCTe(QStringLiteral("7002"), 7002, c.edoc), k.passa);
    // A case that passes must leave the log without red lines, and a refused one must leave
    // exactly its own message.
    EXPECT_EQ(c.vermelhas(), k.mensagem.isEmpty() ? QStringList() : QStringList{k.mensagem});
  }
}

TEST(Tx2CTe, CabecalhoDoLoteSoNoLeiaute400) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  QStringList l4, l3;
  // The blank after 4.00 does not stop the layout from being recognised, and it is written to the
  // header unchanged. The two calls follow each other directly because the numbers are compared as
  // neighbours.
  const qint64 a = cte::gerarCabecalhoLoteCTe(c.sessao, l4, QStringLiteral("4.00 "));
  const qint64 b = cte::gerarCabecalhoLoteCTe(c.sessao, l3, QStringLiteral("3.00"));
  EXPECT_EQ(b, a + 1);  // a number is drawn for every batch
  EXPECT_EQ(l4, (QStringList{"incluirenviCTe", "idLote=" + QString::number(a), "versao=4.00 ",
                             "salvarenviCTe"}));
  EXPECT_TRUE(l3.isEmpty());
}
