// The TX2 texts of a fixture coupon, line by line: as NFC-e (header, totals, items,
// TEF and cash payments, printer and e-mail lines) and as CF-e SAT (up to each FIM column,
// accents replaced); the intermediary block, and the payment codes before their date.
#include <gtest/gtest.h>

#include "edocs_other/coupons/SatCupom.h"
#include "tests/edocs_other/coupons/CenarioCupom.h"

using teste::CenarioCupom;

namespace {

// The order of the lines is part of what is checked. The figures agree with each other: products
// 17.00 + 6.00 = 23.00, less the discount of 1.00, give 22.00; on the base of 16.00, 18% is 2.88,
// 1.65% rounds to 0.26 and 7.60% to 1.22. The second item has no barcode, CEST or discount, and
// those lines are left out instead of being written empty.
const char* const kNFCe = R"TX2(INCLUIR
ID_A03=NFCE35240612345678000190650010000001231000001230
VERSAO_A02=4.00
CUF_B02=35
CNF_B03=501
NATOP_B04=5102 Venda de mercadoria
MOD_B06=65
SERIE_B07=1
NNF_B08=123
DHEMI_B09=2024-06-10T10:20:30-03:00
TPNF_B11=1
IDDEST_B11A=1
CMUNFG_B12=3550308
TPIMP_B21=4
TPEMIS_B22=1
CDV_B23=0
TPAMB_B24=1
FINNFE_B25=1
INDFINAL_B25A=1
INDPRES_B25B=1
PROCEMI_B26=0
VERPROC_B27=0
CNPJ_C02=12345678000190
XNOME_C03=Mercado Zorva Ltda
XFANT_C04=Mercado Zorva
XLGR_C06=Rua Direita
NRO_C07=100
XBAIRRO_C09=Centro
CMUN_C10=3550308
XMUN_C11=São Paulo
UF_C12=SP
CEP_C13=01001000
CPAIS_C14=1058
XPAIS_C15=BRASIL
FONE_C16=01133334444
IE_C17=123456789110
CRT_C21=3
CPF_E03=12345678909
XNOME_E04=José da Conceição
XLGR_E06=Av. Brasil
NRO_E07=S/N
XBAIRRO_E09=Cambuí
CMUN_E10=3509502
XMUN_E11=Campinas
UF_E12=SP
CEP_E13=13010000
CPAIS_E14=1058
XPAIS_E15=BRASIL
FONE_E16=01932321010
INDIEDEST_E16A=9
INFCPL_Z03=Volte sempre
VICMSDESON_W04A=0.00
VFCP_W04H=0.00
CNPJ_ZD02=99888777000166
XCONTATO_ZD04=Suporte Zorva
EMAIL_ZD05=suporte@zorva.com.br
FONE_ZD06=1140041234
VBC_W03=16.00
VICMS_W04=2.88
VBCST_W05=0.00
VST_W06=0.00
VFCPST_W06A=0.00
VFCPSTRET_W06B=0.00
VPROD_W07=23.00
VII_W11=0.00
VIPI_W12=0.00
VIPIDEVOL_W12A=0.00
VPIS_W13=0.26
VCOFINS_W14=1.22
VOUTRO_W15=0.00
VDESC_W10=1.00
VNF_W16=22.00
VTOTTRIB_W16A=3.10
VICMSDESON_W04A=0.00
VFCP_W04H=0.00
VFRETE_W08=0.00
VSEG_W09=0.00
MODFRETE_X02=9
INCLUIRITEM
NITEM_H02=1
CEAN_I03=7891000100103
CPROD_I02=7891
XPROD_I04=Refrigerante Guaraná 2L
NCM_I05=22021000
CEST_I05C=0300200
CFOP_I08=5102
UCOM_I09=UN
QCOM_I10=2.0000
VUNCOM_I10A=8.50
VPROD_I11=17.00
CEANTRIB_I12=7891000100103
UTRIB_I13=UN
QTRIB_I14=2.0000
VUNTRIB_I14A=8.50
ORIG_N11=0
CST_N12=00
MODBC_N13=9
VBC_N15=16.00
PICMS_N16=18.00
VICMS_N17=2.88
CST_Q06=01
VBC_Q07=16.00
PPIS_Q08=1.65
VPIS_Q09=0.26
CST_S06=01
VBC_S07=16.00
PCOFINS_S08=7.60
VCOFINS_S11=1.22
VDESC_I17=1.00
INDTOT_I17B=1
VTOTTRIB_M02=2.10
SALVARITEM
INCLUIRITEM
NITEM_H02=2
CPROD_I02=55
XPROD_I04=Pão francês
NCM_I05=99
CFOP_I08=5405
UCOM_I09=KG
QCOM_I10=0.5000
VUNCOM_I10A=12.00
VPROD_I11=6.00
UTRIB_I13=KG
QTRIB_I14=0.5000
VUNTRIB_I14A=12.00
ORIG_N11=0
CST_N12=60
CST_Q06=04
CST_S06=04
INDTOT_I17B=1
VTOTTRIB_M02=1.00
SALVARITEM
INCLUIRPARTE=YA
TPAG_YA02=03
XPAG_YA02A=Cartão de Crédito
VPAG_YA03=12.50
TPINTEGRA_YA04A=1
TBAND_YA06=01
CAUT_YA07=998877
SALVARPARTE=YA
INCLUIRPARTE=YA
TPAG_YA02=01
XPAG_YA02A=Dinheiro
VPAG_YA03=10.00
VTROCO_YA09=2.50
SALVARPARTE=YA
Impressora=BEMATECH
EmailDestinatario=jose@example.com
Assunto= Você recebeu uma NFC-e!
Texto=Segue em anexo o XML e o PDF da NFC-e
AnexaPDF=1
SALVAR)TX2";

// The same coupon in the SAT layout. Rates of PIS and COFINS are fractions here, 0.0165 and
// 0.0760, where the NFC-e writes 1.65 and 7.60, while the ICMS rate remains 18.00. Terminal 7 is
// padded to 007. Some header fields without a value, such as IM_C13, keep their line with nothing
// after the equals sign.
const char* const kSat = R"TX2(Formato=tx2
IdIntegracao=501
INCLUIR
VERSAODADOSENT_A03=0.07
CNPJ_B11=16716114000172
SIGNAC_B12=SGR-SAT SISTEMA DE GESTAO
NUMEROCAIXA_B14=007
CNPJ_C02=12345678000190
IE_C12=123456789110
IM_C13=
CREGTRIBISSQN_C15=
INDRATISSQN_C16=N
CNPJ_E02=
CPF_E03=12345678909
XNOME_E04=Jose da Conceicao
XLGR_G02=Av. Brasil
NRO_G03=S/N
XBAIRRO_G05=Cambui
XMUN_G06=Campinas
UF_G07=SP
VCFELEI12741_W22=3.10
INCLUIRITEM
NITEM_H02=1
CPROD_I02=7891
XPROD_I04=Refrigerante Guarana 2L
NCM_I05=22021000
CEST_I05C=0300200
CFOP_I06=5102
UCOM_I07=UN
QCOM_I08=2.0000
VUNCOM_I09=8.50
INDREGRA_I11=A
VDESC_I12=1.00
VITEM12741_M02=2.10
ORIG_N06=0
CST_N07=00
PICMS_N08=18.00
CST_Q07=01
VBC_Q08=16.00
PPIS_Q09=0.0165
CST_S07=01
VBC_S08=16.00
PCOFINS_S09=0.0760
SALVARITEM
INCLUIRITEM
NITEM_H02=2
CPROD_I02=55
XPROD_I04=Pao frances
NCM_I05=99
CFOP_I06=5405
UCOM_I07=KG
QCOM_I08=0.5000
VUNCOM_I09=12.00
INDREGRA_I11=A
VITEM12741_M02=1.00
ORIG_N06=0
CST_N07=60
CST_Q07=04
CST_S07=04
SALVARITEM
INCLUIRPARTE=PAGAMENTO
CMP_WA03=03
VMP_WA04=12.50
SALVARPARTE=PAGAMENTO
INCLUIRPARTE=PAGAMENTO
CMP_WA03=01
VMP_WA04=10.00
SALVARPARTE=PAGAMENTO
Impressora=BEMATECH
SALVAR)TX2";

// Compares line by line and stops at the first difference, naming its position. The ASSERT leaves
// this helper only, not the test that called it, so callers use it as their last step.
void comparar(const QStringList& obtido, const char* esperado) {
  const QStringList e = QString::fromUtf8(esperado).split(u'\n');
  // The loop runs to the longer list. QStringList::value returns an empty string past the end, so
  // a missing or surplus line shows up as a difference instead of an invalid access.
  for (int i = 0; i < std::max(obtido.size(), e.size()); ++i)
    ASSERT_EQ(obtido.value(i), e.value(i)) << "line " << i + 1;
}

// Pins the emission date, which the NFC-e text prints as 2024-06-10T10:20:30-03:00. There is no
// WHERE, so all coupons of the fixture get it.
void datar(CenarioCupom& c) {
  c.db.exec(QStringLiteral("UPDATE zorva_pdv.cupom SET data_emissao = '2024-06-10 10:20:30'"));
}

}  // namespace

TEST(Tx2Cupom, NFCeDoCupom) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  datar(c);
  cupons::TNFCe r;
  // The id is the only input; the lines come back in the same structure.
  r.id_NFCe = 501;
  c.g->gerarTX2NFCe(r, &c.fita);
  comparar(r.NFCe, kNFCe);
}

TEST(Tx2Cupom, CFeSatDoCupom) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  datar(c);
  // The coupon is given twice, to the client and in the structure below, and both must name 501.
  cupons::ClienteSat sat(c.sessao, 501);
  cupons::TNFCe r;
  r.id_NFCe = 501;
  sat.GerarTX2Sat(r);
  comparar(r.NFCe, kSat);
}

TEST(Tx2Cupom, IntermediadorECodigosDePagamento) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  datar(c);
  // Three versions of one technical note are put in force for model 65. The later updates touch
  // only version 1.00, and that alone changes the outcome for the intermediary and the payment
  // codes.
  c.db.exec(
      "INSERT INTO zorva_pdv.nota_tecnica_vigencia VALUES"
      " ('2020.006', '1.00', NULL, '65', 'P', '2021-04-05'),"
      " ('2020.006', '1.10', NULL, '65', 'P', '2021-04-05'),"
      " ('2020.006', '1.20', NULL, '65', 'P', '2021-04-05')");
  cupons::TNFCe r;
  r.id_NFCe = 501;
  c.g->gerarTX2NFCe(r, &c.fita);
  EXPECT_TRUE(r.NFCe.contains("INDINTERMED_B25C=1"));
  EXPECT_TRUE(r.NFCe.contains("CNPJ_YA05=11222333000181"));
  const int yb = r.NFCe.indexOf("INCLUIRPARTE=YB");
  // indexOf gives -1 when the block is absent, and 0 would be the opening INCLUIR line, so a real
  // block starts above 0.
  ASSERT_GT(yb, 0);
  // Taking four lines from that position checks that the block is contiguous and closed, not just
  // that its lines exist somewhere.
  EXPECT_EQ(r.NFCe.mid(yb, 4), (QStringList{"INCLUIRPARTE=YB", "CNPJ_YB02=11222333000181",
                                            "IDCADINTTRAN_YB03=LOJA-VIRTUAL", "SALVARPARTE=YB"}));

  // The intermediary rule not yet applying: the indicator line goes, and no YB block.
  c.db.exec(
      "UPDATE zorva_pdv.nota_tecnica_vigencia SET data_vigencia = '2099-01-01'"
      " WHERE versao = '1.00'");
  // The structure still holds the previous text, so generation has to replace the lines; appending
  // would leave the old indicator in place.
  c.g->gerarTX2NFCe(r, &c.fita);
  // The list is joined because QStringList::contains compares whole lines, while this looks for
  // the field with whatever value.
  EXPECT_FALSE(r.NFCe.join(u'\n').contains("INDINTERMED_B25C"));
  EXPECT_EQ(r.NFCe.indexOf("INCLUIRPARTE=YB"), -1);

  // A payment of code 17 before that date stops the document with a red line.
  c.db.exec(
      "UPDATE zorva_pdv.forma_pagamento SET codigo_forma_pgto_sefaz = '17' WHERE "
      "id_forma_pagamento = 3");
  // The exception carries no message to check: the explanation is the last line of the log, looked
  // at next.
  EXPECT_THROW(c.g->gerarTX2NFCe(r, &c.fita), cupons::ErroSilencioso);
  ASSERT_FALSE(c.fita.linhas().isEmpty());
  EXPECT_EQ(c.fita.linhas().last().cor, cupons::CorLog::Vermelho);
  EXPECT_EQ(
      c.fita.linhas().last().texto,
      "Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir "
      "do dia 01/01/2099 00:00:00 para o ambiente de Produção.");

  // The date of force is read against the workstation's date, not the database's clock.
  c.db.exec(
      "UPDATE zorva_pdv.nota_tecnica_vigencia SET data_vigencia = '2030-01-01'"
      " WHERE versao = '1.00'");
  // One minute before the rule takes effect, so the payment must still be refused.
  sys::FixedClock relogio(QDateTime(QDate(2029, 12, 31), QTime(23, 59)));
  // The clock is handed over once, and the later relogio.set calls must be noticed, so the manager
  // works with this object and not with a copy of its time.
  c.g->setRelogio(relogio);
  EXPECT_THROW(c.g->gerarTX2NFCe(r, &c.fita), cupons::ErroSilencioso);
  EXPECT_TRUE(c.fita.linhas().last().texto.contains("a partir do dia 01/01/2030 00:00:00"));
  // Five minutes into the first day and more than a year later: the starting day itself already
  // counts as in force.
  for (const QDateTime& agora :
       {QDateTime(QDate(2030, 1, 1), QTime(0, 5)), QDateTime(QDate(2031, 5, 2), QTime(12, 0))}) {
    SCOPED_TRACE(agora.toString(Qt::ISODate).toStdString());
    relogio.set(agora);
    EXPECT_NO_THROW(c.g->gerarTX2NFCe(r, &c.fita));
  }
  // relogio is declared after the scenario and destroyed before it, so the manager goes back to
  // the system clock while the local one still exists.
  c.g->setRelogio(sys::Clock::system());
}

TEST(Tx2Cupom, DestinatarioSemCpfEHomologacao) {
  REQUIRE_DATABASE();
  CenarioCupom c;
  datar(c);
  // Two independent conditions share one document: the CPF of zeros removes the recipient, and
  // environment 2 changes TPAMB_B24 and the first item's description.
  c.db.exec(
      "UPDATE zorva_pdv.cupom SET cpf = '00000000000' WHERE id_cupom = 501;"
      "UPDATE zorva_pdv.parametros SET identificacao_ambiente_nfce = 2");
  cupons::TNFCe r;
  r.id_NFCe = 501;
  c.g->gerarTX2NFCe(r, &c.fita);
  const QString texto = r.NFCe.join(u'\n');
  // One sample from each part of the recipient block: identification, name, street, city and
  // country. The issuer's fields have other suffixes, so they do not interfere.
  for (const char* chave : {"CPF_E03=", "XNOME_E04=", "XLGR_E06=", "CMUN_E10=", "CPAIS_E14="})
    EXPECT_FALSE(texto.contains(QString::fromLatin1(chave))) << chave;
  // Only the first item carries the homologation description.
  EXPECT_EQ(
      texto.count("XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"),
      1);
  // The second item keeps its own description, which shows that the replacement depends on the
  // item's position and not on the environment alone.
  EXPECT_TRUE(texto.contains("XPROD_I04=Pão francês"));
  EXPECT_TRUE(texto.contains("TPAMB_B24=2"));
}
