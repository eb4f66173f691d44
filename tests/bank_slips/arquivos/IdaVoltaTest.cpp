// Every bank and layout that has its files, there and back: the remittance of three titles
// is written, the bank's return of it is built here from the remittance's records (a
// confirmed, a paid and a refused title, at the positions of the bank's return layout),
// and the return read back must give each title with its number, value and occurrence.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "bank_slips/rules/RemessaCobranca.h"
#include "tests/bank_slips/arquivos/CenarioArquivos.h"

using namespace cobranca;
using namespace cenario;

namespace {

// The records of a file written with CRLF.
QStringList linhas(const QByteArray& bytes) {
  QStringList l = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  while (!l.isEmpty() && l.back().isEmpty()) l.removeLast();
  return l;
}

// The return of a CNAB400 remittance of banks 341 and 653.
QStringList retornoItau(const QStringList& remessa, const QStringList& codigos) {
  const QString& h = remessa[0];
  QStringList r{registro(400, {{1, "02RETORNO01COBRANCA"},
                               {47, h.mid(46, 30)},
                               {77, h.mid(76, 3)},
                               {95, "161226"},
                               {109, "00007"},
                               {395, "000001"}})};
  for (int i = 1; i + 1 < remessa.size(); ++i) {
    const QString& d = remessa[i];
    r << registro(400, {{1, "1"},
                        {2, d.mid(1, 2)},
                        {4, d.mid(3, 14)},
                        {18, d.mid(17, 4)},
                        {24, d.mid(23, 5)},
                        {29, d.mid(28, 1)},
                        {38, d.mid(37, 25)},
                        {63, d.mid(62, 8)},
                        {83, d.mid(83, 3)},
                        {109, codigos[i - 1]},
                        {153, d.mid(126, 13)},
                        {325, d.mid(234, 30)},
                        {395, QString::number(i + 1).rightJustified(6, u'0')}});
  }
  r << registro(400, {{1, "9"}, {395, QString::number(remessa.size()).rightJustified(6, u'0')}});
  return r;
}

// The return of a CNAB400 remittance of bank 104: the occurrence at 109-110, the reason of a
// refusal at 80-82.
QStringList retornoCaixa400(const QStringList& remessa, const QStringList& codigos) {
  const QString& h = remessa[0];
  QStringList r{registro(400, {{1, "02RETORNO01COBRANCA"},
                               {47, h.mid(46, 30)},
                               {77, "104"},
                               {95, "161226"},
                               {390, "00007"},
                               {395, "000001"}})};
  for (int i = 1; i + 1 < remessa.size(); ++i) {
    const QString& d = remessa[i];
    r << registro(400, {{1, "1"},
                        {2, d.mid(1, 2)},
                        {4, d.mid(3, 14)},
                        {18, d.mid(17, 4)},
                        {22, d.mid(21, 11)},
                        {33, d.mid(32, 1)},
                        {38, d.mid(37, 25)},
                        {63, d.mid(62, 10)},
                        {80, codigos[i - 1] == "99" ? "A07" : ""},
                        {107, d.mid(106, 2)},
                        {109, codigos[i - 1]},
                        {153, d.mid(126, 13)},
                        {325, d.mid(234, 30)},
                        {395, QString::number(i + 1).rightJustified(6, u'0')}});
  }
  r << registro(400, {{1, "9"}, {395, QString::number(remessa.size()).rightJustified(6, u'0')}});
  return r;
}

// The return of a CNAB240 remittance of bank 104: a segment T and a U for each segment P,
// the whole our number at 41-57 of T.
QStringList retornoCaixa240(const QStringList& remessa, const QStringList& codigos) {
  const QString& h = remessa[0];
  QStringList r{registro(240, {{1, "1040000"},
                               {8, "0"},
                               {18, h.mid(17, 1)},
                               {19, h.mid(18, 14)},
                               {33, h.mid(32, 16)},
                               {53, h.mid(52, 19)},
                               {73, h.mid(72, 30)},
                               {143, "2"}}),
                registro(240, {{1, "10400011"}, {9, "T01"}, {184, "00000007"}, {192, "16122026"}})};
  int n = 0, k = 0;
  for (const QString& p : remessa) {
    if (p.mid(13, 1) != "P") continue;
    const QString codigo = codigos[k++];
    r << registro(240, {{1, "10400013"},
                        {9, QString::number(++n).rightJustified(5, u'0')},
                        {14, "T"},
                        {16, codigo},
                        {41, p.mid(40, 17)},
                        {59, p.mid(62, 11)},
                        {74, p.mid(77, 8)},
                        {82, p.mid(85, 15)},
                        {214, codigo == "03" ? "A07" : ""}})
      << registro(240, {{1, "10400013"},
                        {9, QString::number(++n).rightJustified(5, u'0')},
                        {14, "U"},
                        {18, QString(15, u'0')},
                        {146, "16122026"}});
  }
  r << registro(240, {{1, "10400015"}, {18, QString::number(n + 2).rightJustified(6, u'0')}})
    << registro(
           240,
           {{1, "10499999"}, {18, "000001"}, {24, QString::number(n + 4).rightJustified(6, u'0')}});
  return r;
}

struct Caso {
  const char* nome;
  QString banco;
  TLayoutArquivo layout;
  QStringList nossosNumeros;  // as the slips print them, at the width the layout carries
  QStringList codigos;        // the bank's codes of a confirmed, a paid and a refused title
  std::function<QStringList(const QStringList&, const QStringList&)> retorno;
};

const TTipoOcorrencia kEsperadas[] = {toRetornoRegistroConfirmado, toRetornoLiquidado,
                                      toRetornoRegistroRecusado};

}  // namespace

TEST(IdaVolta, EveryBankAndLayoutReadsBackTheTitlesItsRemittanceSent) {
  const Caso casos[] = {
      {"341 CNAB400",
       "341",
       laCNAB400,
       {"12345678", "00000001", "90000000"},
       {"02", "06", "03"},
       retornoItau},
      {"653 CNAB400",
       "653",
       laCNAB400,
       {"12345678", "00000001", "90000000"},
       {"02", "06", "03"},
       retornoItau},
      {"104 CNAB400",
       "104",
       laCNAB400,
       {"1400000123", "0000000001", "9900000000"},
       {"01", "21", "99"},
       retornoCaixa400},
      {"104 CNAB240",
       "104",
       laCNAB240,
       {"14000000000000123", "14000000000000001", "14999999999999999"},
       {"02", "06", "03"},
       retornoCaixa240},
  };
  QTemporaryDir dir;
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    TqzCobranca remessa;
    remessa.NomeArquivo = dir.filePath("remessa.txt");
    remessa.LayoutArquivo = k.layout;
    remessa.DataArquivo = QDateTime(QDate(2026, 12, 16), QTime(14, 30, 5));
    for (int i = 0; i < 3; ++i) {
      TqzTitulo t;
      preencher(t, 0, k.banco);
      t.NossoNumero = k.nossosNumeros[i];
      t.SeuNumero = QStringLiteral("NF%1").arg(i + 1);
      t.ValorDocumento = money::Money(100000 + 111 * i);
      t.TipoOcorrencia = toRemessaRegistrar;
      remessa.Titulos.Add(t);
    }
    ASSERT_TRUE(GerarRemessa(remessa));
    const QStringList enviado = linhas(conteudo(remessa.NomeArquivo));
    ASSERT_FALSE(enviado.isEmpty());

    TqzCobranca retorno;
    retorno.NomeArquivo = dir.filePath("retorno.ret");
    grava(retorno.NomeArquivo, (k.retorno(enviado, k.codigos).join("\r\n") + "\r\n").toLatin1());
    ASSERT_TRUE(LerRetorno(retorno));
    EXPECT_EQ(retorno.LayoutArquivo, k.layout);
    EXPECT_EQ(retorno.NumeroArquivo, 7);
    ASSERT_EQ(retorno.Titulos.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      const TqzTitulo& t = retorno.Titulos[i];
      EXPECT_EQ(t.NossoNumero, k.nossosNumeros[i]) << i;
      EXPECT_EQ(t.ValorDocumento, money::Money(100000 + 111 * i)) << i;
      EXPECT_EQ(t.TipoOcorrencia, kEsperadas[i]) << i;
    }
    // a refusal's reason stays the reason (the CNAB400 of banks 341 and 653 carries none)
    if (k.banco == "104") {
      EXPECT_EQ(retorno.Titulos[2].MotivoRejeicaoComando, "A07");
    }
  }
}
