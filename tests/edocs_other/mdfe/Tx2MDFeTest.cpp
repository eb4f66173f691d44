// The TX2 text of an MDF-e from its statements: every group in the layout's order, the
// technical notes' columns, the groups left out, and the text kept on the row.
#include <gtest/gtest.h>

#include <QFile>

#include "edocs/rules/Tx2NFe.h"
#include "edocs_other/mdfe/Tx2MDFe.h"
#include "tests/edocs_other/mdfe/CenarioMDFe.h"

using teste::CenarioMDFe;

namespace {

QStringList gerar(CenarioMDFe& c, int id, qint64 lote = 42, const QString& csrt = {}) {
  mdfe::LeitorTx2MDFe leitor(c.sessao);
  mdfe::TMDFe t;
  t.id_mdfe = id;
  leitor.gerarTX2MDFe(t, lote, {csrt, QStringLiteral("|"), QStringLiteral("Homologação")});
  return t.MDFe;
}

// ZORVA_GRAVAR_GOLDEN set: the text produced is written as the reference first (then
// check every changed line by hand).
QStringList golden(const char* nome, const QStringList& produzido = {}) {
  if (!produzido.isEmpty() && qEnvironmentVariableIsSet("ZORVA_GRAVAR_GOLDEN")) {
    QFile w(QStringLiteral(ZORVA_CTE_GOLDEN "/") + QLatin1String(nome));
    if (w.open(QIODevice::WriteOnly)) w.write((produzido.join(u'\n') + u'\n').toUtf8());
  }
  QFile f(QStringLiteral(ZORVA_CTE_GOLDEN "/") + QLatin1String(nome));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString t = QString::fromUtf8(f.readAll());
  if (t.endsWith(u'\n')) t.chop(1);
  return t.split(u'\n');
}

QStringList blocos(const QStringList& texto) {
  QStringList b;
  for (const QString& l : texto)
    if (!l.contains(u'=')) b << l;
  return b;
}

bool tem(const QStringList& t, const QString& inicio) {
  for (const QString& l : t)
    if (l.startsWith(inicio)) return true;
  return false;
}

}  // namespace

// The whole text of the two fixtures: every group and its order, the layout's names and
// decimals, user text on one line without the manager's delimiter.
TEST(Tx2MDFe, TextoDosDoisMDFeDeReferencia) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  const QStringList t1 = gerar(c, 7301);
  const QStringList t2 = gerar(c, 7302);
  EXPECT_EQ(t1, golden("mdfe_7301.tx2", t1)) << t1.join(u'\n').toStdString();
  EXPECT_EQ(t2, golden("mdfe_7302.tx2", t2)) << t2.join(u'\n').toStdString();
  // the text is kept on the row
  EXPECT_EQ(c.coluna(7301, "arquivo_tx2"), t1.join(QStringLiteral("\r\n")));
}

// Without technical note 2021.001 the bank account goes instead of the PIX key, and
// neither the vehicle category nor the voucher type; without 2021.002 no advance.
TEST(Tx2MDFe, NotasTecnicasForaDeVigencia) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_pdv.nota_tecnica_vigencia SET data_vigencia = timestamp '2099-01-01'"
      " WHERE modelo_documento = '58'")));
  const QStringList t = gerar(c, 7301);
  EXPECT_FALSE(tem(t, QStringLiteral("PIX_215=")));
  EXPECT_TRUE(t.contains(QStringLiteral("CODBANCO_191=001")));
  EXPECT_TRUE(t.contains(QStringLiteral("CODAGENCIA_192=12345")));
  EXPECT_FALSE(tem(t, QStringLiteral("CATEGCOMBVEIC_RODO_213=")));
  EXPECT_FALSE(tem(t, QStringLiteral("TPVALEPED_RODO_212=")));
  EXPECT_FALSE(tem(t, QStringLiteral("VADIANT_216=")));
  EXPECT_FALSE(tem(t, QStringLiteral("INDALTODESEMP_214=")));
  // a payment at sight: no instalments
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.mdfe_pagamento_frete SET tipo_pagamento = 0 WHERE id_mdfe = 7301")));
  EXPECT_FALSE(blocos(gerar(c, 7301)).contains(QStringLiteral("incluirinfPrazo")));
}

// Technical note 2022.001 in force: the contractor's contract number and global value,
// and the payment's advance anticipation and its kind; the advance of 2021.002 with them.
TEST(Tx2MDFe, NotaTecnica2022EmVigencia) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_pdv.nota_tecnica_vigencia SET data_vigencia = timestamp '2022-06-01'"
      " WHERE modelo_documento = '58' AND codigo_nota_tecnica = '2022.001'")));
  const QStringList t2 = gerar(c, 7302);
  const int contratante = int(t2.indexOf(QStringLiteral("INCLUIRINFCONTRATANTE")));
  ASSERT_GE(contratante, 0) << t2.join(u'\n').toStdString();
  EXPECT_EQ(t2.mid(contratante, 6),
            (QStringList{"INCLUIRINFCONTRATANTE", "CNPJ_RODO_173=34567890000130",
                         "XNOME_210=Frigorífico Rio Claro", "NROCONTRATO_219=CT-2",
                         "VCONTRATOGLOBAL_220=800.00", "SALVARINFCONTRATANTE"}));
  const QStringList t1 = gerar(c, 7301);
  EXPECT_TRUE(t1.contains(QStringLiteral("VADIANT_216=300.00")));
  EXPECT_TRUE(t1.contains(QStringLiteral("INDANTECIPAADIANT_217=1")));
  EXPECT_TRUE(t1.contains(QStringLiteral("TPANTECIP_218=0")));
  // 7301 travels with toll vouchers: no contractor group.
  EXPECT_FALSE(blocos(t1).contains(QStringLiteral("INCLUIRINFCONTRATANTE")));

  // Out of force again (a date still to come): none of them.
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_pdv.nota_tecnica_vigencia SET data_vigencia = now() + interval '1 day'"
      " WHERE modelo_documento = '58' AND codigo_nota_tecnica = '2022.001'")));
  const QStringList f2 = gerar(c, 7302), f1 = gerar(c, 7301);
  EXPECT_FALSE(tem(f2, QStringLiteral("NROCONTRATO_219=")));
  EXPECT_FALSE(tem(f2, QStringLiteral("VCONTRATOGLOBAL_220=")));
  EXPECT_FALSE(tem(f1, QStringLiteral("INDANTECIPAADIANT_217=")));
  EXPECT_FALSE(tem(f1, QStringLiteral("TPANTECIP_218=")));
  EXPECT_TRUE(f1.contains(QStringLiteral("VADIANT_216=300.00")));
}

// The hash of the technical responsible goes only when the company sends it; a manifest
// without a key is refused and nothing is stored.
TEST(Tx2MDFe, HashDoResponsavelTecnicoEChaveAusente) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_nfe.parametros SET envia_hash_resp_tecnico = 1, id_csrt_resp_tecnico = '01'"
      " WHERE codigo_empresa = 1")));
  const QStringList t = gerar(c, 7302, 7, QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
  EXPECT_TRUE(t.contains(QStringLiteral("IDCSRT_183=01")));
  EXPECT_TRUE(
      t.contains(QStringLiteral("HASHCSRT_184=") +
                 edocs::documents::hashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                                            teste::kChave7302)));
  EXPECT_TRUE(t.contains(QStringLiteral("idLote=7")));
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.mdfe SET chave_acesso = NULL, arquivo_tx2 = NULL WHERE id_mdfe = 7302")));
  mdfe::LeitorTx2MDFe leitor(c.sessao);
  mdfe::TMDFe m;
  m.id_mdfe = 7302;
  try {
    leitor.gerarTX2MDFe(m, 8, {{}, QStringLiteral("|"), {}});
    FAIL() << "a manifest without a key was accepted";
  } catch (const mdfe::ErroTx2MDFe& e) {
    EXPECT_EQ(e.mensagem(),
              QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
  }
  EXPECT_TRUE(m.MDFe.isEmpty());
  EXPECT_EQ(c.coluna(7302, "arquivo_tx2"), QString());
}
