// The coupon rules that need no database: the status answers, the mode words, the
// contingency motives, the CDATA wrapper, the SAT's accents, the contingency answers and
// the "ignorarmodo" rule.
#include <gtest/gtest.h>

#include "edocs_other/coupons/GerenciadorCupons.h"
#include "edocs_other/coupons/Tx2Cupom.h"

using cupons::GerenciadorCupons;
using cupons::TStatusNFCe;

TEST(RegrasCupom, StatusDoServico) {
  // This answer has no SCAN= line, so the parser must still find the mode and the NORMAL= text
  // without it.
  const QString semScan = QStringLiteral(
      "AMBIENTE=Produção\r\nMODOATUAL=Normal\r\nNORMAL=107|Servico em operacao\r\n[Estatística]");
  TStatusNFCe s = GerenciadorCupons::ValidarStatusNFCe(semScan);
  EXPECT_EQ(s.Ambiente, QStringLiteral("Produção"));
  EXPECT_EQ(s.Modo, 0);
  // Without "SCAN=" the cut counts from the start and eats "Normal N".
  EXPECT_EQ(s.SitScan, QString());
  // Only the four characters "107|" are cut here, and the text stops before the line break ahead
  // of "[Estatística]".
  EXPECT_EQ(s.SitSefaz, QStringLiteral("Servico em operacao"));

  // The second argument seeds the result: a mode word that is not recognised leaves the caller's
  // Modo in place, here 3, instead of the -1 returned when no earlier status is given.
  TStatusNFCe anterior;
  anterior.Modo = 3;
  s = GerenciadorCupons::ValidarStatusNFCe(
      QStringLiteral("AMBIENTE=Produção\r\nMODOATUAL=NORMAL\r\nNORMAL=107|ok\r\n[Estatística]"),
      anterior);
  EXPECT_EQ(s.Modo, 3) << "only \"Normal\" is the normal mode";

  // The NF-e parser must skip the "[Status]" heading and drop what follows "[Estatística]", so
  // "Enviadas=3" never reaches SitSefaz.
  const QString nfe = QStringLiteral(
      "[Status]\r\nAMBIENTE=Homologação\r\nMODOATUAL=SVCAN\r\nSCAN=107|Servico SVC\r\n"
      "NORMAL=107|Servico em operacao\r\n[Estatística]\r\nEnviadas=3");
  s = GerenciadorCupons::ValidarStatusNFeParametros(nfe);
  EXPECT_EQ(s.Ambiente, QStringLiteral("Homologação"));
  EXPECT_EQ(s.Modo, 4);
  // Each cut removes the key's position plus its count: 13 characters after "SCAN=" and
  // after "NORMAL=".
  EXPECT_EQ(s.SitScan, QStringLiteral("VC"));
  // From "107|Servico em operacao" the 13 characters "107|Servico e" go, leaving "m operacao"; the
  // NFC-e parser above keeps the whole sentence.
  EXPECT_EQ(s.SitSefaz, QStringLiteral("m operacao"));

  // Here -1 means the word was not recognised. EPEC and SVCRS are known to the NF-e parser alone,
  // FS and FSDA share mode 1, and the match is case-sensitive.
  struct {
    const char* palavra;
    int nfce, nfe;
  } modos[] = {{"Normal", 0, 0}, {"FSDA", 1, 1},  {"FS", 1, 1},     {"DPEC", 2, 2},
               {"SCAN", 3, 3},   {"EPEC", -1, 4}, {"SVCRS", -1, 5}, {"normal", -1, -1}};
  for (const auto& m : modos) {
    const QString p = QString::fromLatin1(m.palavra);
    EXPECT_EQ(GerenciadorCupons::ValidarStatusNFCe(QStringLiteral("AMBIENTE=P MODOATUAL=") + p +
                                                   QStringLiteral(" NORMAL=x"))
                  .Modo,
              m.nfce)
        << m.palavra;
    // The key after the mode word is SCAN= here and NORMAL= for NFC-e, the same order as in the
    // longer answers above.
    EXPECT_EQ(GerenciadorCupons::ValidarStatusNFeParametros(
                  QStringLiteral("AMBIENTE=P MODOATUAL=") + p + QStringLiteral(" SCAN=x"))
                  .Modo,
              m.nfe)
        << m.palavra;
  }
}

TEST(RegrasCupom, PalavrasDeModoEMotivos) {
  EXPECT_EQ(GerenciadorCupons::valorModoNFCe("1"), "1");
  EXPECT_EQ(GerenciadorCupons::valorModoNFCe("5"), "FSDA");
  EXPECT_EQ(GerenciadorCupons::valorModoNFCe("9"), "10");
  // A code without a mapping gives an empty word, not an error; SetarModoManagerNFCe("2") then
  // sends "modo=" with nothing after it.
  EXPECT_EQ(GerenciadorCupons::valorModoNFCe("2"), "");
  EXPECT_EQ(GerenciadorCupons::valorModoNFe("FS-DA"), "FSDA");
  EXPECT_EQ(GerenciadorCupons::valorModoNFe("SVCAN"), "SVCAN");
  // The text splits at ";" into five pieces; each is trimmed and the two blank ones are dropped,
  // leaving three.
  EXPECT_EQ(GerenciadorCupons::motivosContingencia(QStringLiteral(" Sem internet; ;Queda ;;x")),
            (QStringList{"Sem internet", "Queda", "x"}));
  EXPECT_TRUE(GerenciadorCupons::motivosContingencia(QStringLiteral(" ; ")).isEmpty());
}

TEST(RegrasCupom, WrapperCdata) {
  EXPECT_EQ(GerenciadorCupons::limparCDATA(QStringLiteral("<nfeProc/>")), "<nfeProc/>");
  EXPECT_EQ(GerenciadorCupons::limparCDATA(QStringLiteral("<![CDATA[<nfeProc/>]]>")), "<nfeProc/>");
  // The opening marker is matched in any case, and the two backslashes with "linedelimiter" before
  // "]]>" go with the wrapper.
  EXPECT_EQ(
      GerenciadorCupons::limparCDATA(QStringLiteral("<![cdata[<nfeProc/>\\\\linedelimiter]]>")),
      "<nfeProc/>");
  // A text before the wrapper stays whole.
  EXPECT_EQ(GerenciadorCupons::limparCDATA(QStringLiteral("ab|<![CDATA[<x/>]]>")), "ab|<x/>");
}

TEST(RegrasCupom, AcentosDoSat) {
  // Capital Ü and Ë come out as lower-case u and e, unlike Á or É, which keep their case; º and ª
  // both become a dot.
  EXPECT_EQ(cupons::ReplaceCaracteres(QStringLiteral("Açúcar Refinado NºÜËª")),
            QStringLiteral("Acucar Refinado N.ue."));
  EXPECT_EQ(cupons::ReplaceCaracteres(QStringLiteral("ãõâêôàÁÇÉÍÓÚ")),
            QStringLiteral("aoaeoaACEIOU"));
  // Lower-case ü and ë are not in the table.
  EXPECT_EQ(cupons::ReplaceCaracteres(QStringLiteral("üë")), QStringLiteral("üë"));
}

TEST(RegrasCupom, RespostasDeContingenciaEIgnorarModo) {
  // FS-DA needs 999 as well as REGISTRADA, and 124 alone is not enough for DPEC. FSDA and
  // "Contingencia Offline" count as contingency even with an empty or unrelated answer, while
  // Normal does not even with REGISTRADA and 999.
  struct {
    const char* forma;
    const char* resposta;
    bool contingencia;
  } casos[] = {
      {"FS-DA", "x|REGISTRADA|999", true},
      {"FS-DA", "x|REGISTRADA|100", false},
      {"DPEC", "dpec 124 recebido", true},
      {"DPEC", "DPEC 124", false},
      {"OFFLINE", "x|registrada", true},
      {"OFFLINE", "x|AUTORIZADA", false},
      {"FSDA", "", true},
      {"Contingencia Offline", "x", true},
      {"Normal", "REGISTRADA 999", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(GerenciadorCupons::respostaContingencia(c.forma, c.resposta), c.contingencia)
        << c.forma << " " << c.resposta;
  // The 35th digit of the access key holds the emission form. It is 9 here while the mode passed
  // is 1, and that mismatch calls for "ignorarmodo".
  EXPECT_TRUE(GerenciadorCupons::precisaIgnorarModo(
      QStringLiteral("35240612345678000190650010000001249000001241"), 1));
  // Same key, but mode 9 now agrees with its 35th digit, so nothing has to be ignored.
  EXPECT_FALSE(GerenciadorCupons::precisaIgnorarModo(
      QStringLiteral("35240612345678000190650010000001249000001241"), 9));
  // This key has 1 as its 35th digit, which agrees with mode 1.
  EXPECT_FALSE(GerenciadorCupons::precisaIgnorarModo(
      QStringLiteral("35240612345678000190650010000001231000001230"), 1));
}

// Each colour of a log line keeps its colour in the stored form, the highlight too; only
// black lines are plain, and the text is escaped.
TEST(RegrasCupom, LinhaDoLogGuardaSuaCor) {
  using cupons::CorLog;
  // The ampersand has to be escaped before the angle brackets; otherwise "<" would end up as
  // "&amp;lt;". Coloured lines are also bold, which black ones are not.
  const struct {
    CorLog cor;
    const char* html;
  } casos[] = {
      {CorLog::Preto, "<p>a &lt;b&gt; &amp; c</p>"},
      {CorLog::Vermelho, "<p style=\"color:#ff0000\"><b>a &lt;b&gt; &amp; c</b></p>"},
      {CorLog::Verde, "<p style=\"color:#008000\"><b>a &lt;b&gt; &amp; c</b></p>"},
      {CorLog::Destaque, "<p style=\"color:#000080\"><b>a &lt;b&gt; &amp; c</b></p>"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(cupons::htmlLinhaLog(QStringLiteral("a <b> & c"), c.cor), QString::fromUtf8(c.html));
}
