// The TX2 text of a CT-e from its statements, its pre-send checks and the batch header.
#include <gtest/gtest.h>

#include <QFile>

#include "edocs_other/cte/Tx2CTe.h"
#include "tests/edocs_other/cte/CenarioCTe.h"

using teste::CenarioCTe;

namespace {

// Each call builds a new reader and a new TCTe holding nothing but the id, so a test can change
// rows, call again and get text that follows the rows as they are now. The two options are the
// CSRT, empty by default, and "|" as the delimiter.
QStringList gerar(CenarioCTe& c, int id, const QString& csrt = {}) {
  cte::LeitorTx2CTe leitor(c.sessao);
  cte::TCTe t;
  t.id_cte = id;
  leitor.gerarTX2CTe(t, {csrt, QStringLiteral("|")}, c.edoc);
  return t.CTe;
}

// ZORVA_GRAVAR_GOLDEN set: the text produced is written as the reference first (then
// check every changed line by hand).
QStringList golden(const char* nome, const QStringList& produzido = {}) {
  // With the variable set, the reference is overwritten before it is read back, so the comparison
  // that follows compares the text with itself. Such a run records; only a run without the
  // variable checks.
  if (!produzido.isEmpty() && qEnvironmentVariableIsSet("ZORVA_GRAVAR_GOLDEN")) {
    QFile w(QStringLiteral(ZORVA_CTE_GOLDEN "/") + QLatin1String(nome));
    if (w.open(QIODevice::WriteOnly)) w.write((produzido.join(u'\n') + u'\n').toUtf8());
  }
  QFile f(QStringLiteral(ZORVA_CTE_GOLDEN "/") + QLatin1String(nome));
  // A reference that can't be opened gives an empty list, which makes the comparison with a
  // produced text fail instead of being skipped.
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString t = QString::fromUtf8(f.readAll());
  // Only the newline that the recording step adds is taken off. "a\nb\n" becomes "a\nb" and splits
  // into two lines; left in place, it would give a third, empty one. An empty line that belongs to
  // the text survives.
  if (t.endsWith(u'\n')) t.chop(1);
  return t.split(u'\n');
}

// Field lines are "NAME=value", so the lines without "=" are the incluir and salvar marks, and
// their sequence shows the order and nesting of the groups. A value broken over two lines would
// also show up here, as an unexpected entry.
QStringList blocos(const QStringList& texto) {
  QStringList b;
  for (const QString& l : texto)
    if (!l.contains(u'=')) b << l;
  return b;
}

// Previous documents: 7001 rides a trip order that names two, issued by the carrier whose
// CNPJ their keys carry (no role), and has one of its own that the order's replace; 7002,
// on no trip, keeps its own, issued by its sender.
void documentosAnteriores(CenarioCTe& c) {
  // The two keys of the trip order are inserted in reverse: 70012 gets the one with 556 and 70011
  // the one with 555. The tests expect 555 first, so text that merely followed the insertion order
  // would fail.
  ASSERT_TRUE(c.db.exec(QStringLiteral(R"(
UPDATE zorva_ven.entidade SET rg_inscricao = '104567893', uf = 'GO' WHERE id_entidade = 9001;
INSERT INTO zorva_fis.cte_viagem (id_cte_viagem, descricao) VALUES (7000, 'Redespacho');
INSERT INTO zorva_fis.cte_viagem_pedido (id_cte_viagem, id_cte) VALUES (7000, 7001);
INSERT INTO zorva_fis.viagem_pedido_docanterior (id_viagem_pedido_docanterior,
  id_cte_viagem_pedido, chave_acesso)
SELECT 70010 + v.n, vp.id_cte_viagem_pedido, v.k
  FROM zorva_fis.cte_viagem_pedido vp,
       (VALUES (2, '52260345678901000175570010000005561000005562'),
               (1, '52260345678901000175570010000005551000005557')) v(n, k)
 WHERE vp.id_cte = 7001;
INSERT INTO zorva_fis.cte_docanterior (id_cte_docanterior, id_cte, chave_acesso) VALUES
 (70011, 7001, '52121245678901000175570010000009011000009018'),
 (70021, 7002, '52260367890123000116570010000012341000012341');
UPDATE zorva_fis.cte SET emissor_doc_anterior_papel = 0 WHERE id_cte = 7002;
)")));
}

// Returns the first such group only, both marks included: marks at 4 and 9 give mid(4, 6). The
// test f < i covers a closing mark that is missing (-1) as well as one that stands before the
// opening.
QStringList linhasDe(const QStringList& texto, const QString& grupo) {
  const qsizetype i = texto.indexOf(QStringLiteral("incluir") + grupo);
  const qsizetype f = texto.indexOf(QStringLiteral("salvar") + grupo);
  return i < 0 || f < i ? QStringList() : texto.mid(i, f - i + 1);
}

}  // namespace

TEST(UFValida, CodigosDaListaEmPosicaoImpar) {
  // Lower case and empty text pass, and a single letter may pass ("S") or fail ("G"). A rewrite as
  // a plain lookup in a set of two-letter codes would therefore change results.
  const struct {
    const char* uf;
    bool valida;
  } casos[] = {{"", true},  {"sp", true},  {"FN", true},  {"GO", true}, {"RO", true},
               {"S", true}, {"PM", false}, {"XX", false}, {"PR", true}, {"G", false}};
  for (const auto& c : casos) EXPECT_EQ(cte::UFValida(QString::fromLatin1(c.uf)), c.valida) << c.uf;
}

// The whole text of the two fixtures: every group, the layout's names and decimals, user
// text on one line without the manager's delimiter.
TEST(Tx2CTe, TextoDosDoisCTeDeReferencia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  documentosAnteriores(c);
  const QStringList t4 = gerar(c, 7001);
  const QStringList t3 = gerar(c, 7002);
  EXPECT_EQ(t4, golden("cte_7001_4_00.tx2", t4)) << t4.join(u'\n').toStdString();
  EXPECT_EQ(t3, golden("cte_7002_3_00.tx2", t3)) << t3.join(u'\n').toStdString();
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
      " (70012, 7001, 'AAA0002', '1', 'P', '00', 'GO'), (70013, 7001, 'AAA0003', '1', 'P', '03', "
      "'GO'),"
      " (70014, 7001, 'AAA0004', '1', 'P', NULL, 'GO'), (70015, 7001, 'AAA0005', '1', 'P', '00', "
      "'GO');"
      "INSERT INTO zorva_fis.cte_seguro (id_cte_seguro, id_cte, responsavel_seguro, valor_carga)"
      " VALUES (70011, 7001, 4, 0)")));
  const QStringList t = gerar(c, 7001);
  // The insurance of value 0 still opens and closes its seg group; only its value line is left
  // out. The e-mail line has an "=", so it doesn't appear in this list and is checked separately
  // as the last line of the text.
  EXPECT_EQ(blocos(t), (QStringList{"incluirCTe",  "salvarCTe",  "incluirInfNFe", "salvarInfNFe",
                                    "incluirComp", "salvarComp", "incluirComp",   "salvarComp",
                                    "incluirinfQ", "salvarinfQ", "incluirseg",    "salvarseg",
                                    "incluirveic", "salvarveic", "incluirveic",   "salvarveic",
                                    "incluirveic", "salvarveic", "incluirveic",   "salvarveic",
                                    "incluirmoto", "salvarmoto"}));
  QStringList placas;
  // "PLACA_334=" is ten characters long, so mid(10) leaves the bare plate.
  for (const QString& l : t)
    if (l.startsWith(QLatin1String("PLACA_334="))) placas << l.mid(10);
  // AAA0005 has the same tipo_rodado as AAA0002 and yet is the one dropped, so the limit of four
  // applies before the trailers move to the front. Sorting first would drop AAA0003 instead.
  // AAA0004 shows that a null tipo_rodado counts as a trailer.
  EXPECT_EQ(placas, (QStringList{"AAA0002", "AAA0004", "GOX4F21", "AAA0003"}));
  EXPECT_TRUE(t.contains(QStringLiteral("VERSAO_2=2.00")));
  // an insurance of no value writes no value
  EXPECT_FALSE(t.join(u'\n').contains(QLatin1String("VCARGA_675")));
  EXPECT_TRUE(t.last().startsWith(QLatin1String("emaildestinatario=")));
}

TEST(Tx2CTe, HashDoResponsavelTecnicoSoQuandoAEmpresaEnvia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_nfe.parametros SET id_csrt_resp_tecnico = '01',"
                               " envia_hash_resp_tecnico = 0 WHERE codigo_empresa = 1")));
  // The CSRT id is filled in on the parameters row and the CSRT itself is passed, yet neither line
  // is written: the company's flag alone decides here.
  QString texto = gerar(c, 7001, csrt).join(u'\n');
  EXPECT_FALSE(texto.contains(QLatin1String("IDCSRT_475")));
  EXPECT_FALSE(texto.contains(QLatin1String("HASHCSRT_476")));

  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.parametros SET envia_hash_resp_tecnico = 1 WHERE codigo_empresa = 1")));
  const QStringList t = gerar(c, 7001, csrt);
  // The order matters: the CSRT comes first, then the access key. Base64 is taken from the raw
  // 20-byte digest, which gives 28 characters; taken from the digest's hexadecimal text it would
  // give 56.
  const QString esperado = QString::fromLatin1(
      QCryptographicHash::hash((csrt + teste::kChave7001).toLatin1(), QCryptographicHash::Sha1)
          .toBase64());
  EXPECT_EQ(esperado.size(), 28);
  EXPECT_TRUE(t.contains(QStringLiteral("IDCSRT_475=01")));
  EXPECT_TRUE(t.contains(QStringLiteral("HASHCSRT_476=") + esperado));
  // The CSRT goes into the hash only and must not be readable anywhere in the text.
  EXPECT_FALSE(t.join(u'\n').contains(csrt));
}

TEST(Tx2CTe, SemChaveNadaEGravadoESemEmailALinhaFicaVazia) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET chave_acesso = NULL WHERE id_cte = 7002;"
                               "UPDATE zorva_fis.cte SET tomador_papel = 3 WHERE id_cte = 7001")));
  cte::LeitorTx2CTe leitor(c.sessao);
  cte::TCTe t;
  t.id_cte = 7002;
  try {
    leitor.gerarTX2CTe(t, {}, c.edoc);
    ADD_FAILURE() << "no error";
  } catch (const cte::ErroTx2CTe& e) {
    EXPECT_EQ(e.mensagem(),
              QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
  }
  // coalesce tells a column still null from one holding an empty text, so this proves that the
  // exception came before anything was stored on the row.
  EXPECT_EQ(c.coluna(7002, "coalesce(arquivo_tx2, 'nada')"), QStringLiteral("nada"));

  const QStringList texto = gerar(c, 7001);
  EXPECT_EQ(texto.last(), QStringLiteral("emaildestinatario="));
  // The list is exact, although 7002 failed earlier in the same scenario: the missing key is
  // reported by the exception alone, while a missing e-mail is logged in red and doesn't stop the
  // text.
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
  // The updates have no WHERE and so touch every CT-e of the fixture. The vehicle cases also
  // switch versao_modal to 2.00, which the tax cases leave as it is. "SELECT 1" changes nothing
  // and runs the fixture untouched.
  const Caso casos[] = {
      {"capacidade de 6",
       "UPDATE zorva_fis.cte SET versao_modal = '2.00';"
       "UPDATE zorva_fis.cte_veiculo SET capacidade_kg = '123456'",
       true,
       {}},
      {"capacidade de 7",
       "UPDATE zorva_fis.cte SET versao_modal = '2.00';"
       "UPDATE zorva_fis.cte_veiculo SET capacidade_kg = '1234567'",
       false,
       QStringLiteral("ERRO TAG CTe 7002.O campo Capacidade (KG) do Veículo GOY7A10 ultrapassou 6 "
                      "caracteres.")},
      {"UF da placa",
       "UPDATE zorva_fis.cte SET versao_modal = '2.00';"
       "UPDATE zorva_fis.cte_veiculo SET uf = 'PM'",
       false,
       QStringLiteral("ERRO TAG CTe 7002.O campo UF Placa do Veículo GOY7A10 está incorreto.")},
      {"CST 20 sem redução", "UPDATE zorva_fis.cte SET icms_aliquota_reducao = 0", false,
       QStringLiteral("ERRO TAG CTe 7002.O campo Alíquota Redução ICMS deverá ser preenchido.")},
      {"CST 20 sem base", "UPDATE zorva_fis.cte SET icms_base_calculo = NULL", false,
       QStringLiteral("ERRO TAG CTe 7002.O campo Base de Cálculo ICMS deverá ser preenchido.")},
      {"CST 20 completo", "SELECT 1", true, {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A scenario for each case keeps one case's updates and red lines from leaking into the next.
    CenarioCTe c;
    ASSERT_TRUE(c.db.exec(QString::fromLatin1(k.ajuste)));
    cte::LeitorTx2CTe leitor(c.sessao);
    EXPECT_EQ(leitor.validarTagsCTe(QStringLiteral("7002"), 7002, c.edoc), k.passa);
    EXPECT_EQ(c.vermelhas(), k.mensagem.isEmpty() ? QStringList() : QStringList{k.mensagem});
  }
}

TEST(Tx2CTe, CabecalhoDoLoteSoNoLeiaute400) {
  REQUIRE_DATABASE();
  CenarioCTe c;
  QStringList l4, l3;
  // The blank after 4.00 is deliberate: the layout is still recognised, and the versao line
  // carries the text as given, blank included. The 3.00 batch gets no lines but uses up a number
  // all the same.
  const qint64 a = cte::gerarCabecalhoLoteCTe(c.sessao, l4, QStringLiteral("4.00 "));
  const qint64 b = cte::gerarCabecalhoLoteCTe(c.sessao, l3, QStringLiteral("3.00"));
  EXPECT_EQ(b, a + 1);  // a number is drawn for every batch
  EXPECT_EQ(l4, (QStringList{"incluirenviCTe", "idLote=" + QString::number(a), "versao=4.00 ",
                             "salvarenviCTe"}));
  EXPECT_TRUE(l3.isEmpty());
}

// The issuer of a trip order's previous documents is the CT-e's party its role names; a
// multimodal CT-e sends them as its multimodal documents, a CT-e of service 3 not at all.
TEST(Tx2CTe, DocumentosAnterioresDoPedidoDaViagem) {
  REQUIRE_DATABASE();
  const QStringList chaves{
      QStringLiteral("CHCTE_1410=52260345678901000175570010000005551000005557"),
      QStringLiteral("CHCTE_1410=52260345678901000175570010000005561000005562")};
  {
    CenarioCTe c;
    documentosAnteriores(c);
    ASSERT_TRUE(
        c.db.exec(QStringLiteral("UPDATE zorva_fis.cte_viagem_pedido SET "
                                 "emissor_doc_anterior_papel = 3 WHERE id_cte = 7001")));
    const QStringList e = linhasDe(gerar(c, 7001), QStringLiteral("emiDocAnt"));
    EXPECT_EQ(e.mid(0, 5), (QStringList{"incluiremiDocAnt", "CNPJ_284=34567890000130", "UF_287=SP",
                                        "XNOME_288=Frigorífico Rio Claro", "incluiridDocAntEle"}))
        << e.join(u'\n').toStdString();
    // Both keys stand inside one emiDocAnt group because they share an issuer. The exact list also
    // shows that the document 7001 has of its own is not added to those of the order.
    EXPECT_EQ(e.filter(QStringLiteral("CHCTE_1410=")), chaves);
  }
  {
    CenarioCTe c;
    documentosAnteriores(c);
    ASSERT_TRUE(
        c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET tipo_servico = 4 WHERE id_cte = 7001")));
    const QStringList t = gerar(c, 7001);
    EXPECT_FALSE(t.contains(QStringLiteral("incluiremiDocAnt")));
    EXPECT_EQ(t.filter(QStringLiteral("CHCTEMULTIMODAL_1415=")),
              (QStringList{"CHCTEMULTIMODAL_1415=52260345678901000175570010000005551000005557",
                           "CHCTEMULTIMODAL_1415=52260345678901000175570010000005561000005562"}));
    // The same scenario is changed a second time; gerar reads the row anew, so the text now
    // follows service 3. "DocAnt" is part of both emiDocAnt and idDocAntEle, so one search rules
    // out both groups.
    ASSERT_TRUE(
        c.db.exec(QStringLiteral("UPDATE zorva_fis.cte SET tipo_servico = 3 WHERE id_cte = 7001")));
    const QString t3 = gerar(c, 7001).join(u'\n');
    EXPECT_FALSE(t3.contains(QLatin1String("DocAnt")));
    EXPECT_FALSE(t3.contains(QLatin1String("Multimodal")));
  }
}
