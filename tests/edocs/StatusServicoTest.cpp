// The status text, the mode words and codes, the contingency motives and the
// certificate and numbering answers.

#include <gtest/gtest.h>

#include "edocs/rules/Certificado.h"
#include "edocs/rules/StatusServico.h"

namespace {

// The mode under test goes into an otherwise fixed reply. Each service text follows a code and a
// bar, and the NORMAL one holds a semicolon on purpose, so the reader has both to strip.
QString status(const QString& modo) {
  return QStringLiteral("[Status]\r\nAMBIENTE=Homologação\r\nMODOATUAL=") + modo +
         QStringLiteral(
             "\r\nSCAN=107|Servico SVC em operacao\r\nNORMAL=108|Servico "
             "Paralisado; momentaneamente\r\n[Estatística]\r\nEnviadas=3\r\n");
}

}  // namespace

TEST(StatusServico, ReadsTheStatusText) {
  struct Caso {
    QString modo;
    int indice;
  };
  // Several words share one index: FSDA and FS give 1, SVCAN and SVCRS give 2. An unknown or empty
  // mode gives -1, yet the reply still counts as valid, because validity rests on the markers and
  // not on the mode's word.
  const Caso casos[] = {
      {QStringLiteral("Normal"), 0}, {QStringLiteral("FSDA"), 1},  {QStringLiteral("FS"), 1},
      {QStringLiteral("SVCAN"), 2},  {QStringLiteral("SVCRS"), 2}, {QStringLiteral("EPEC"), 3},
      {QStringLiteral("SCANX"), -1}, {QStringLiteral(""), -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo.toStdString());
    const edocs::StatusServico s = edocs::validarStatus(status(c.modo));
    // A fatal check: the first reply refused ends the whole test, and the reader's own error text
    // is printed with the case's mode.
    ASSERT_TRUE(s.valido) << s.erro.toStdString();
    EXPECT_EQ(s.ambiente, QStringLiteral("Homologação"));
    EXPECT_EQ(s.modo, c.modo);
    EXPECT_EQ(s.indiceModo, c.indice);
    EXPECT_EQ(s.scan, QStringLiteral("Servico SVC em operacao"));
    // The semicolon turns into a blank and the blank after it stays, hence the two blanks in the
    // expected text.
    EXPECT_EQ(s.sefaz, QStringLiteral("Servico Paralisado  momentaneamente"));
  }
  EXPECT_EQ(edocs::letraAmbiente(QStringLiteral("Homologação")), QStringLiteral("H"));
  // Neither the leading blank nor the lower case changes the letter.
  EXPECT_EQ(edocs::letraAmbiente(QStringLiteral(" produção")), QStringLiteral("P"));
  // QString compares null and empty as equal, so this check accepts either.
  EXPECT_EQ(edocs::letraAmbiente(QStringLiteral("")), QString());
}

TEST(StatusServico, AnAnswerWithoutItsMarkersInOrderIsRefused) {
  struct Caso {
    const char* nome;
    QString resposta;
    const char* marcador;
  };
  // The marker expected in the error is the first one not found when they are sought in order. In
  // "fora de ordem" all of them are present, but "[Estatística]" stands ahead of the others, so it
  // is the one reported missing after NORMAL=.
  const Caso casos[] = {
      {"vazia", QString(), "AMBIENTE="},
      {"html", QStringLiteral("<html><body>Erro 500</body></html>"), "AMBIENTE="},
      {"sem modo",
       QStringLiteral("AMBIENTE=Produção\r\nSCAN=107|x\r\nNORMAL=107|y\r\n[Estatística]"),
       "MODOATUAL"},
      {"sem normal",
       QStringLiteral("AMBIENTE=P\r\nMODOATUAL=Normal\r\nSCAN=107|x\r\n[Estatística]"), "NORMAL="},
      {"fora de ordem",
       QStringLiteral(
           "[Estatística]\r\nAMBIENTE=P\r\nMODOATUAL=Normal\r\nSCAN=107|x\r\nNORMAL=107|y"),
       "[Estatística]"},
      {"excecao", QStringLiteral("EXCEPTION|EspdManException|Falha"), "AMBIENTE="},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const edocs::StatusServico s = edocs::validarStatus(c.resposta);
    EXPECT_FALSE(s.valido);
    // The same -1 also stands for an unknown mode in a valid reply, so a caller has to look at
    // valido to tell the two apart.
    EXPECT_EQ(s.indiceModo, -1);
    EXPECT_TRUE(s.ambiente.isEmpty());
    EXPECT_EQ(s.erro, QStringLiteral("Retorno de status do Manager eDoc inválido: \"") +
                          QString::fromUtf8(c.marcador) + QStringLiteral("\" não encontrado!"));
  }
}

TEST(StatusServico, ModesMotivesAndPendingDocuments) {
  EXPECT_EQ(edocs::palavraModoManager(QStringLiteral("FS-DA")), QStringLiteral("FSDA"));
  EXPECT_EQ(edocs::palavraModoManager(QStringLiteral("SVC-AN")), QStringLiteral("SVCAN"));
  EXPECT_EQ(edocs::palavraModoManager(QStringLiteral("SVC-RS")), QStringLiteral("SVCRS"));
  EXPECT_EQ(edocs::palavraModoManager(QStringLiteral("EPEC")), QStringLiteral("EPEC"));
  struct Caso {
    int indice;
    const char* texto;
    int codigo;
  };
  // The text decides only between the two SVC modes here: index 2 gives 6 or 7 by its word, while
  // index 1 gives 5 even with "qualquer". Index -1 falls back to 1, the code of the normal mode.
  const Caso casos[] = {{0, "Normal", 1}, {1, "FS-DA", 5}, {1, "qualquer", 5}, {2, "SVC-AN", 6},
                        {2, "SVC-RS", 7}, {3, "EPEC", 4},  {-1, "", 1}};
  for (const Caso& c : casos)
    EXPECT_EQ(edocs::codigoFormaEmissao(c.indice, QString::fromUtf8(c.texto)), c.codigo) << c.texto;
  // The split leaves "A", a blank, "B" and an empty tail; the blank pieces are dropped.
  EXPECT_EQ(edocs::motivosContingencia(QStringLiteral("A; ;B;")),
            (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_TRUE(edocs::motivosContingencia(QStringLiteral(" ; ")).isEmpty());
  EXPECT_EQ(edocs::textoDocumentosPendentes(3),
            QStringLiteral("Documentos em Contingência não Autorizados: 3 (Transmitir)"));
}

TEST(StatusServico, FindsAnExpiredCertificateInAnyCase) {
  const auto vencido = edocs::verificaCertificadoVencido(QStringLiteral(
      "EXCEPTION|X|Certificado vencido em 10/01/2024 23:59:59 - renove o certificado"));
  ASSERT_TRUE(vencido.has_value());
  // The notice is cut out of the reply: what precedes "Certificado vencido" goes, and so does
  // everything from the hyphen on. The blank before the hyphen stays, so the expected text ends in
  // one.
  EXPECT_EQ(*vencido, QStringLiteral("Atenção! Certificado vencido em 10/01/2024 23:59:59 "));
  EXPECT_FALSE(edocs::verificaCertificadoVencido(status(QStringLiteral("Normal"))).has_value());
}

TEST(Certificado, WarnsByTheDaysLeft) {
  // The current day is handed in, so the day counts below don't depend on the clock.
  const QDate hoje(2024, 1, 10);
  struct Caso {
    const char* resposta;
    QVariant periodo;
    const char* texto;
    bool vermelho;
  };
  // The warning appears only when fewer days are left than the period, 50 when the period is null.
  // From 10/01, the date 20/01 is 10 days off and silent with period 10, while 19/01 leaves 9 and
  // warns. The time of day doesn't count: 23:59:59 today is still "Vence Hoje". A blank answer
  // gets a text but not the red mark.
  const Caso casos[] = {
      {"09/02/2024 12:00:00", QVariant(), "Faltam 30 Dia(s) para vencer o Certificado Digital!",
       true},
      {"29/02/2024 00:00:00", QVariant(), "", false},  // 50 days: the default period itself
      {"28/02/2024 23:59:59", QVariant(), "Faltam 49 Dia(s) para vencer o Certificado Digital!",
       true},
      {"20/01/2024 10:00:00", QVariant(10), "", false},
      {"19/01/2024 10:00:00", QVariant(10), "Faltam 9 Dia(s) para vencer o Certificado Digital!",
       true},
      {"10/01/2024 23:59:59", QVariant(), "O Certificado Digital Vence Hoje!", true},
      {"09/01/2024 23:59:59", QVariant(), "O Certificado Digital expirou!", true},
      {"", QVariant(), "Data de Validade do Certificado não encontrada!", false},
      {"  \r\n", QVariant(), "Data de Validade do Certificado não encontrada!", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    const edocs::AvisoCertificado a =
        edocs::avaliarVencimentoCertificado(QString::fromUtf8(c.resposta), hoje, c.periodo);
    EXPECT_TRUE(a.erro.isEmpty());
    EXPECT_EQ(a.texto, QString::fromUtf8(c.texto));
    EXPECT_EQ(a.vermelho, c.vermelho);
  }
  // Text that is not blank but holds no date goes to erro, with the answer quoted at its end, and
  // texto stays empty. A blank answer, in the table above, does the reverse.
  const edocs::AvisoCertificado lixo =
      edocs::avaliarVencimentoCertificado(QStringLiteral("<html>erro</html>"), hoje, {});
  EXPECT_TRUE(lixo.texto.isEmpty());
  EXPECT_EQ(lixo.erro, QStringLiteral("Não foi possível localizar o certificado digital. Favor "
                                      "verifique o cadastro no Manager eDoc!\nData de validade "
                                      "inválida: <html>erro</html>"));
}

TEST(Certificado, ReadsTheAutomaticNumberingSetting) {
  struct Caso {
    const char* resposta;
    const char* valor;
  };
  // The key is found in any case and with blanks around the equals sign. A missing key gives an
  // empty value, which keeps it distinct from "0".
  const Caso casos[] = {
      {"Versao=4.00\r\nNumeroAutomatico=1\r\nSerie=1\r\n", "1"},
      {"numeroautomatico = 0", "0"},
      {"Versao=4.00\r\nSerie=1", ""},
      {"", ""},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(edocs::numeroAutomatico(QString::fromUtf8(c.resposta)), QString::fromUtf8(c.valor))
        << c.resposta;
}
