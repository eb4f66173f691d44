#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// A window of the workbench, the record it opens on and the exit code expected.
struct Caso {
  const char* janela;
  QString chave;
  int saida;
};

// Opens each window in the workbench on `db` as joao, one run each, and checks its exit
// code and that a picture was saved exactly when the window opened.
template <std::size_t N>
void abreCadaJanela(TestDatabase& db, const QTemporaryDir& dir, const char* prefixo,
                    const Caso (&casos)[N]) {
  int n = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.janela) + " " + c.chave.toStdString());
    const QString shot =
        dir.filePath(QStringLiteral("%1%2.png").arg(QString::fromLatin1(prefixo)).arg(++n));
    QStringList args{
        "--window", QString::fromLatin1(c.janela), "--screenshot", shot, "--quit-after", "300"};
    if (!c.chave.isEmpty()) args << "--key" << c.chave;
    args << db.conninfo(QStringLiteral("joao"));
    QProcess p;
    p.start(QStringLiteral(ZORVA_WORKBENCH), args);
    ASSERT_TRUE(p.waitForFinished(90000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.saida) << err.toStdString();
    EXPECT_EQ(QFileInfo(shot).size() > 0, c.saida == 0) << err.toStdString();
  }
}

// Every registered window opens on the demo data and leaves a picture; a window asked
// for a record the user may not see, or a name that is not registered, does not open.
TEST(Workbench, EachWindowOpensOnTheDemoDataAndIsPictured) {
  REQUIRE_DATABASE();
  TestDatabase db;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // JOAO uses every species; the invoice and the item are one of company 1's.
  const QString item = db.scalar(
      "SELECT min(i.sequencial_item_entrada) FROM zorva_mat.item_entrada i"
      "  JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = i.sequencial_nota_entrada"
      " WHERE n.codigo_empresa = 1 AND n.origem = 'M'");
  const QString nota = db.scalar(QStringLiteral("SELECT sequencial_nota_entrada FROM"
                                                " zorva_mat.item_entrada WHERE"
                                                " sequencial_item_entrada = %1")
                                     .arg(item));
  const QString titulo = db.scalar(
      "SELECT min(sequencial_titulo_pagar) FROM zorva_fin.titulo_pagar WHERE codigo_empresa = 1");
  ASSERT_FALSE(item.isEmpty());
  ASSERT_FALSE(titulo.isEmpty());

  const Caso casos[] = {
      {"TF_NotasEntrada", {}, 0},
      {"TF_NotasEntradaDetalhe", nota, 0},
      {"TF_NotasEntradaDetalheItem", item, 0},
      {"TF_Titulo_Pagar", {}, 0},
      {"TF_Titulo_Pagar_Detalhe", titulo, 0},
      {"TF_Titulo_Pagar_Detalhe", {}, 0},
      {"TF_Titulo_Pagar_Detalhe", "999999", 6},
      // 33 carries an occurrence and a file; 21 was paid (its receipt)
      {"TF_Titulo_Pagar_Detalhe_Ocorrencia", "33", 0},
      {"TF_Titulo_Pagar_Detalhe_Anexos", "33", 0},
      {"TF_Titulo_Pagar_DataPagamento", "21", 0},
      {"TF_Titulo_Pagar_Detalhe_Modalidade", "35", 0},
      {"TF_Titulo_Pagar_Detalhe_Modalidade", "23/19", 0},
      {"TF_Banco", {}, 0},
      {"TF_Banco_Detalhe", QStringLiteral("237"), 0},
      {"TF_Banco_Detalhe", {}, 0},
      {"TF_TipoCodBar", QStringLiteral("1"), 0},
      {"TF_Rel_Nota_Avulsa_Certificado_Sanitario", QStringLiteral("770001"), 0},
      {"TF_ImprimeDocumento", QStringLiteral("3"), 0},
      {"TF_eDocImpressaoDocumentos", {}, 0},
      {"TF_LayoutNotaFiscal", {}, 0},
      {"TF_LayoutNotaFiscalDesigner", QStringLiteral("2"), 0},
      {"TF_Preview", {}, 0},  // a bank slip of each form
      {"TF_Preview", QStringLiteral("21"), 0},
      {"TF_Preview", QStringLiteral("104"), 0},
      {"TF_Preview", QStringLiteral("399"), 0},
      {"TF_NotasEntradaDetalhe", {}, 1},  // needs its record
      {"TF_Nenhuma", {}, 1},
  };
  abreCadaJanela(db, dir, "janela", casos);
}

// The slip preview opens for a demo-like title of every bank of the library, each on its
// bank's layout: no bank's demo title is wider than its slip prints.
TEST(Workbench, TheSlipPreviewOfEveryBankOpens) {
  REQUIRE_DATABASE();
  TestDatabase db;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Caso casos[] = {
      {"TF_Preview", "1", 0},   {"TF_Preview", "4", 0},   {"TF_Preview", "21", 0},
      {"TF_Preview", "33", 0},  {"TF_Preview", "104", 0}, {"TF_Preview", "212", 0},
      {"TF_Preview", "224", 0}, {"TF_Preview", "237", 0}, {"TF_Preview", "246", 0},
      {"TF_Preview", "275", 0}, {"TF_Preview", "329", 0}, {"TF_Preview", "341", 0},
      {"TF_Preview", "347", 0}, {"TF_Preview", "356", 0}, {"TF_Preview", "399", 0},
      {"TF_Preview", "409", 0}, {"TF_Preview", "422", 0}, {"TF_Preview", "453", 0},
      {"TF_Preview", "457", 0}, {"TF_Preview", "479", 0}, {"TF_Preview", "604", 0},
      {"TF_Preview", "643", 0}, {"TF_Preview", "653", 0}, {"TF_Preview", "707", 0},
      {"TF_Preview", "745", 0}, {"TF_Preview", "748", 0}, {"TF_Preview", "756", 0},
  };
  abreCadaJanela(db, dir, "banco", casos);
}

// The receivables' slip windows (each walk generates slips, so they have a test of their
// own): the demo's authorised invoice's slips merged and previewed, the divergences of the
// approved pair without key, the duplicates, the direct printing, and an invoice without
// receivables refused.
TEST(Workbench, TheReceivablesSlipWindowsOpenOnTheDemoData) {
  REQUIRE_DATABASE();
  TestDatabase db;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Caso casos[] = {
      {"TF_eDocImpressaoBoleto", {}, 0},
      {"TF_eDocImpressaoBoleto", {}, 0},  // the stored slips, previewed again
      {"TF_Rel_DivergenciaHomologacao", {}, 0},
      {"TF_eDocImpressaoBoleto_Duplicatas", {}, 0},
      {"TF_eDocImpressaoBoleto_Impressao", {}, 0},  // printed directly: nothing stored
      {"TF_eDocImpressaoBoleto", QStringLiteral("999999"), 6},
  };
  abreCadaJanela(db, dir, "boleto", casos);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_receber_boleto")),
            QStringLiteral("3"));
}

// The reports of the manager's "Documentos" besides its slips: the demo NF-e 95003's return
// voucher and load 501's stubs still out; an NF-e without a voucher refused.
TEST(Workbench, TheDocumentsReportsOpenOnTheDemoData) {
  REQUIRE_DATABASE();
  TestDatabase db;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Caso casos[] = {
      {"TF_Preview_Voucher", {}, 0},
      {"TF_Preview_Voucher", QStringLiteral("95001"), 6},
      {"TF_Preview_Canhotos", {}, 0},
  };
  abreCadaJanela(db, dir, "documentos", casos);
}

// The stand-in of the point-of-sale caller on the demo's terminal: it opens on a coupon of
// the terminal and refuses one the terminal does not have; without the terminal's demo rows
// it does not open.
TEST(Workbench, TheCouponsOfTheDemoTerminalOpenForTheirCaller) {
  REQUIRE_DATABASE();
  TestDatabase db;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Caso semTerminal[] = {{"TF_PDV_Cupons", {}, 6}};
  abreCadaJanela(db, dir, "sem-pdv", semTerminal);
  QFile demo(QStringLiteral(ZORVA_PDV_DEMO));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  ASSERT_TRUE(db.exec(QString::fromUtf8(demo.readAll())));
  const Caso casos[] = {
      {"TF_PDV_Cupons", {}, 0},
      {"TF_PDV_Cupons", QStringLiteral("803"), 0},
      {"TF_PDV_Cupons", QStringLiteral("999"), 6},
  };
  abreCadaJanela(db, dir, "pdv", casos);
}

// The README's list of the workbench's windows is the list the workbench prints.
TEST(Workbench, TheReadmeNamesEveryWindowItOpens) {
  QProcess p;
  p.start(QStringLiteral(ZORVA_WORKBENCH), {QStringLiteral("--list")});
  ASSERT_TRUE(p.waitForFinished(60000));
  QSet<QString> listadas;
  for (const QString& linha : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    const QString nome = linha.section('\t', 0, 0).trimmed();
    if (!nome.isEmpty()) listadas.insert(nome);
  }
  ASSERT_FALSE(listadas.isEmpty());

  QFile readme(QStringLiteral(ZORVA_README));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(readme.readAll());
  const qsizetype inicio = texto.indexOf(QStringLiteral("## The window workbench"));
  ASSERT_GE(inicio, 0);
  const qsizetype fim = texto.indexOf(QStringLiteral("\n## "), inicio + 1);
  const QString secao = texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
  QSet<QString> nomeadas;
  static const QRegularExpression item(QStringLiteral("^- `(TF_\\w+)"),
                                       QRegularExpression::MultilineOption);
  for (auto it = item.globalMatch(secao); it.hasNext();) nomeadas.insert(it.next().captured(1));
  for (const QString& n : listadas) EXPECT_TRUE(nomeadas.contains(n)) << n.toStdString();
  for (const QString& n : nomeadas) EXPECT_TRUE(listadas.contains(n)) << n.toStdString();
}

}  // namespace
