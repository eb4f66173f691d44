// The TX2 text of NF-e read from the database: a table of documents (national,
// interstate, import, with ST, with DIFAL, with several payments) made from one NF-e of
// the company in typing, checked field by field.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QMap>
#include <cstdio>
#include <cstring>

#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "edocs/rules/LeitorTx2NFe.h"

using namespace edocs::documents;

namespace {

// The fields of one section of the text, names in upper case: "" the header (and what
// follows the items outside any part), "1" the first item, a part by its group name
// ("DI", "YB") or, for the groups that repeat, its name and its number in the text
// ("YA1", "Nref2", "detExport1", "ExportInd1"); a part's fields are its own, not its
// holder's.
using Secoes = QMap<QString, QMap<QString, QString>>;

// Walks the lines once with a stack of open sections and files each field under the one on top.
// The lines INCLUIRITEM, orig_N11=0, INCLUIRPARTE=DI, nDI_I19=7, SALVARPARTE=DI, vII_P04=0 give
// section "1" the fields ORIG_N11 and VII_P04, and section "DI" the field NDI_I19. The order of
// the lines is lost in the result, so a test of order must look at the text itself.
Secoes secoes(const QStringList& texto) {
  Secoes s;
  // The bottom entry is the header's empty name, so last() has a section to return even before the
  // first item.
  QStringList abertas{QString()};
  // Counts each repeating group over the whole text and is not reset between items: a detExport in
  // item 2 that follows one in item 1 is "detExport2".
  QMap<QString, int> contagem;
  int itens = 0;
  for (const QString& l : texto) {
    if (l == u"INCLUIRITEM") {
      // Replaces the whole stack instead of pushing, so an item starts clean even if a part before
      // it was left open.
      abertas = {QString::number(++itens)};
    } else if (l == u"SALVARITEM") {
      abertas = {QString()};
    } else if (l.startsWith(u"INCLUIRPARTE=")) {
      const QString grupo = l.mid(13);
      // DI and YB keep their bare name, so a second DI would fall into the same section as the
      // first, where the first value of each field wins.
      abertas << (grupo == u"DI" || grupo == u"YB" ? grupo
                                                   : grupo + QString::number(++contagem[grupo]));
    } else if (l.startsWith(u"SALVARPARTE=")) {
      // The guard keeps the bottom entry, since a closing line without its opening would otherwise
      // empty the stack and leave last() with nothing to return.
      if (abertas.size() > 1) abertas.removeLast();
    } else if (l.startsWith(u"SALVAR") || l.startsWith(u"INCLUIR")) {
      // Must come after the item and part branches, because their lines begin with the same two
      // words. What is left here opens or closes something that is no section of its own, and
      // holds no field.
      continue;
    } else {
      // Cuts at the first equals sign, so a value may hold others: INFCPL_Z03=X=Y gives the value
      // X=Y.
      const int igual = l.indexOf(u'=');
      const QString nome = l.left(igual).toUpper();
      auto& secao = s[abertas.last()];
      // A name repeated inside one section keeps its first value, so a later duplicate does not
      // show up in the field checks.
      if (!secao.contains(nome)) secao[nome] = l.mid(igual + 1);
    }
  }
  return s;
}

// One expectation. An empty valor differs from nullptr: it asks for the field to be written with
// nothing after the equals sign. The pointers refer to string literals, so copying a Campo into
// another vector is sound.
struct Campo {
  const char* secao;
  const char* nome;
  const char* valor;  // nullptr: the field is not written
};

// One NF-e of the company (id 990001) in typing: a purchase from a rural producer (a
// natural person without registration, in the company's town) of two items (6,100.00 and
// 12,400.00, ICMS 12%), a hired carrier, 300 bags, an invoice of two duplicates paid by
// bank slip, numbered and keyed by the package.
const char* const kNFe = R"sql(
  INSERT INTO zorva_nfe.nota_fiscal
    (id_nota_fiscal, codigo_empresa, tipo_documento, modelo, serie, situacao, emitente, forma_emissao,
     ambiente, origem, natureza_operacao, data_emissao, data_saida_entrada, cnpj_destinatario, nome_dest,
     dest_indicador_ie, dest_logradouro, dest_numero, dest_bairro, dest_codigo_municipio, dest_municipio,
     dest_uf, dest_cep, dest_codigo_pais, dest_pais, dest_email, codigo_municipio_fg,
     informacoes_complementares)
  VALUES (990001, 1, 0, '55', '1', 'D', 0, 1, 2, 'ES', 'COMPRA DE PRODUTOR RURAL',
          '2026-11-03 09:00', '2026-11-03 10:00', '12345678909', 'JOSE DA SILVA PRODUTOR', 9,
          'ESTRADA DO CAMPO', 'KM 12', 'ZONA RURAL', 5208707, 'GOIANIA', 'GO', '74000000', 1058,
          'BRASIL', 'produtor@example.com', 5208707,
          E'Entrada de mercadoria adquirida de produtor rural.\nPedido 771.');
  INSERT INTO zorva_nfe.item_nota
    (id_nota_fiscal, numero_item, codigo_produto, descricao, ncm, cfop, unidade, quantidade, valor_unitario,
     valor_total, codigo_situacao_tributaria, origem_mercadoria, modalidade_bc, base_calculo_icms,
     aliquota_icms, valor_icms, situacao_tributaria_ipi, enquadramento_ipi, aliquota_ipi, valor_ipi,
     situacao_tributaria_pis, base_calculo_pis, aliquota_pis, valor_pis, situacao_tributaria_cofins,
     base_calculo_cofins, aliquota_cofins, valor_cofins, unidade_tributavel, quantidade_tributavel,
     valor_unitario_tributavel)
  SELECT 990001, k, lpad((100 + k)::text, 6, '0'), (ARRAY['MILHO EM GRAO', 'SOJA EM GRAO'])[k],
         (ARRAY['10059010', '12019000'])[k], 1102, 'SC', 100 * k, 60 + k, (100 * k) * (60 + k), '000', 0, 3,
         (100 * k) * (60 + k), 12, round((100 * k) * (60 + k) * 0.12, 2), '53', '999', 0, 0,
         '01', (100 * k) * (60 + k), 1.65, round((100 * k) * (60 + k) * 0.0165, 2),
         '01', (100 * k) * (60 + k), 7.6, round((100 * k) * (60 + k) * 0.076, 2), 'KG', 6000 * k,
         round((60 + k) / 60.0, 10)
    FROM generate_series(1, 2) k;
  INSERT INTO zorva_nfe.nota_fiscal_transporte (id_nota_fiscal, modalidade_frete, transp_cnpj_cpf,
    transp_nome, transp_ie, transp_endereco, transp_municipio, transp_uf, placa, uf_placa)
  VALUES (990001, 0, '11222333000181', 'TRANSPORTES RODOVIA LTDA', '110042490114',
          'AV. DAS CARGAS, 100', 'ANAPOLIS', 'GO', 'ABC1D23', 'GO');
  INSERT INTO zorva_nfe.nota_fiscal_volume (id_nota_fiscal, quantidade, especie, marca, peso_liquido, peso_bruto)
  VALUES (990001, 300, 'SACOS', 'GRANEL', 18000, 18100);
  INSERT INTO zorva_nfe.nota_fiscal_fatura (id_nota_fiscal, numero_fatura, valor_original, valor_desconto, valor_liquido)
  VALUES (990001, 'FAT-1', 18500, 0, 18500);
  INSERT INTO zorva_nfe.nota_fiscal_duplicata (id_nota_fiscal, numero, vencimento, valor)
  VALUES (990001, 1, '2026-12-01', 9000), (990001, 2, '2026-12-31', 9500);
  INSERT INTO zorva_nfe.nota_fiscal_pagamento (id_nota_fiscal, sequencia, tipo_pagamento, valor)
  VALUES (990001, 1, '15', 18500);
  SELECT pkg_nota_fiscal.numerar_nfe(990001), pkg_nota_fiscal.totalizar_nfe(990001);
)sql";

// Each expected field against the sections of the text; the manager receives the
// layout's names in upper case.
void conferir(const Secoes& s, const std::vector<Campo>& campos) {
  // Both sides are brought to upper case, here and in secoes, so these checks say nothing about
  // the case of a name in the text.
  for (const Campo& f : campos) {
    SCOPED_TRACE(std::string(f.secao) + " " + f.nome);
    // A section that never appeared gives an empty map. An expectation of nullptr therefore also
    // passes when the whole group is absent, which is how the cases assert that there is no YA2 or
    // Nref7.
    const auto& secao = s.value(QString::fromUtf8(f.secao));
    const QString nome = QString::fromUtf8(f.nome).toUpper();
    if (f.valor == nullptr) {
      EXPECT_FALSE(secao.contains(nome));
    } else {
      // The default value tells a missing field from one written empty: against an expected "" the
      // missing one still fails, and the message shows why.
      EXPECT_EQ(secao.value(nome, QStringLiteral("<ausente>")), QString::fromUtf8(f.valor));
    }
  }
}

// Makes the NF-e above and returns its id.
QString notaBase(testing_support::TestDatabase& db) {
  // The id is fixed by the SQL, so the NF-e can be made once per database. An empty string reports
  // that the SQL failed, and most callers assert on it before going on.
  return db.exec(QString::fromUtf8(kNFe)) ? QStringLiteral("990001") : QString();
}

}  // namespace

TEST(LeitorTx2NFe, DocumentosCampoACampo) {
  REQUIRE_DATABASE();
  // Gives DIFAL to item 1 alone: 6100 x (19.5 - 12)% = 457.50, all of it for the destination state
  // because the share is 100. Item 2 keeps no DIFAL base, so its vBCUFDest_NA03 must not be
  // written. The closing call totals the note again, after the items have changed, for the
  // header's vICMSUFDest_W04e.
  const char* const itemDifal =
      "UPDATE zorva_nfe.nota_fiscal SET dest_uf = 'PR', consumidor_final = 1 WHERE id_nota_fiscal "
      "= :id;"
      "UPDATE zorva_nfe.item_nota SET difal_base_uf_dest = 6100, difal_aliquota_uf_dest = 19.5,"
      " difal_aliquota_inter = 12, difal_percentual_partilha = 100, difal_aliquota_fcp_uf_dest = 0,"
      " difal_valor_fcp_uf_dest = 0, difal_valor_icms_uf_dest = 457.50, difal_valor_icms_uf_remet "
      "= 0"
      " WHERE id_nota_fiscal = :id AND numero_item = 1;"
      "SELECT pkg_nota_fiscal.totalizar_nfe(:id);";
  // The base items are 100 x 61 = 6100 and 200 x 62 = 12400, hence vProd 18500.00 and vICMS 732.00
  // + 1488.00 = 2220.00. The import adds an II of 610, so vNF is 18500 + 610 = 19110.00. The
  // carrier's plate goes in the national and import cases but not in the interstate one, although
  // the stored row is the same.
  const struct {
    const char* nome;
    // Runs after the base NF-e is in place, and an empty string leaves that note as it is. The
    // payments case inserts its rows in the order 2, 1, 3 and expects YA1 to YA3 by sequencia;
    // type 90 goes out as 0.00 although 5 is stored.
    const char* preparo;  // :id is the NF-e
    // With ST and FCP, the stored ICMS includes the FCP and the text shows them apart: rate 20 - 2
    // = 18, value 20 - 2 = 18.00, ST value 8 - 0.80 = 7.20. Both items are updated, so the header
    // expects twice the item: 36.00, 14.40, and FCP of 4.00 and 1.60. A CST 51 with a zero base
    // omits base, rate and value but still sends modBC.
    std::vector<Campo> campos;
  } casos[] = {
      {"nacional",
       "",
       {{"", "idDest_B11a", "1"},
        {"", "CPF_E03", "12345678909"},
        {"", "CNPJ_E02", nullptr},
        {"", "xNome_E04", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
        {"", "tpAmb_B24", "2"},
        {"", "indPres_B25b", "9"},
        {"", "indFinal_B25a", "1"},
        {"", "vProd_W07", "18500.00"},
        {"", "vICMS_W04", "2220.00"},
        {"", "vIPIDevol_W12a", "0.00"},
        {"", "modFrete_X02", "0"},
        {"", "CNPJ_X04", "11222333000181"},
        {"", "placa_X19", "ABC1D23"},
        {"", "qVol_X27", "300"},
        {"", "pesoB_X32", "18100.000"},
        {"", "infCpl_Z03", "Entrada de mercadoria adquirida de produtor rural. Pedido 771."},
        {"", "vICMSUFDest_W04e", nullptr},
        {"1", "nItem_H02", "1"},
        {"1", "cEAN_I03", "SEM GTIN"},
        {"1", "cEANTrib_I12", "SEM GTIN"},
        {"1", "orig_N11", "0"},
        {"1", "CST_N12", "00"},
        {"1", "modBC_N13", "3"},
        {"1", "vBC_N15", "6100.00"},
        {"1", "pICMS_N16", "12.0000"},
        {"1", "vICMS_N17", "732.00"},
        {"1", "pFCP_N17b", nullptr},
        {"1", "vBCST_N21", nullptr},
        {"1", "CST_Q06", "01"},
        {"1", "vBC_Q07", "6100.00"},
        {"1", "pPis_Q08", "1.6500"},
        {"1", "vPIS_Q09", "100.65"},
        {"1", "vBC_O10", nullptr},
        {"1", "cEnq_O06", "999"},
        {"1", "vUnCom_I10a", "61.0000000000"},
        {"1", "uTrib_I13", "KG"},
        {"YA1", "TPAG_YA02", "15"},
        {"YA1", "VPAG_YA03", "18500.00"}}},
      {"interestadual",
       "UPDATE zorva_nfe.nota_fiscal SET dest_uf = 'PR' WHERE id_nota_fiscal = :id",
       {{"", "idDest_B11a", "2"}, {"", "UF_E12", "PR"}, {"", "placa_X19", nullptr}}},
      {"importação",
       "UPDATE zorva_nfe.nota_fiscal SET dest_uf = 'EX', cnpj_destinatario = NULL,"
       " dest_codigo_pais = 2496, dest_pais = 'ESTADOS UNIDOS' WHERE id_nota_fiscal = :id;"
       "UPDATE zorva_nfe.item_nota SET codigo_situacao_tributaria = '100', origem_mercadoria = 1,"
       " base_ii = 6100, despesas_aduaneiras = 150, valor_ii = 610, valor_iof = 0 WHERE"
       " id_nota_fiscal = :id AND numero_item = 1;"
       "INSERT INTO zorva_nfe.item_nota_di (id_item_nota, numero_di, data_di, local_desembaraco,"
       " uf_desembaraco, data_desembaraco, via_transporte, valor_afrmm, codigo_exportador)"
       " SELECT id_item_nota, '2612345678', '2026-10-20', 'PORTO DE SANTOS', 'SP', '2026-10-25', 1,"
       " 125.5, 'EXP-01' FROM zorva_nfe.item_nota WHERE id_nota_fiscal = :id AND numero_item = 1;"
       "INSERT INTO zorva_nfe.item_nota_di_adicao (id_item_nota_di, numero_adicao, "
       "sequencia_adicao,"
       " codigo_fabricante) SELECT max(id_item_nota_di), 1, 1, 'FAB-9' FROM zorva_nfe.item_nota_di;"
       "SELECT pkg_nota_fiscal.totalizar_nfe(:id);",
       {{"", "idDest_B11a", "3"},
        {"", "CNPJ_E02", ""},
        {"", "CPF_E03", nullptr},
        {"", "idEstrangeiro_E03a", ""},
        {"", "vII_W11", "610.00"},
        {"", "vNF_W16", "19110.00"},
        {"", "placa_X19", "ABC1D23"},
        {"", "cMunFG_B12", "5208707"},
        {"1", "orig_N11", "1"},
        {"1", "vII_P04", "610.00"},
        {"1", "vDespAdu_P03", "150.00"},
        {"DI", "nDI_I19", "2612345678"},
        {"DI", "dDI_I20", "2026-10-20"},
        {"DI", "vAFRMM_I23b", "125.50"},
        {"DI", "cExportador_I24", "EXP-01"}}},
      {"com ST e FCP",
       "UPDATE zorva_nfe.item_nota SET codigo_situacao_tributaria = '010', aliquota_icms = 20,"
       " aliquota_fcp = 2, base_calculo_icms = 100, valor_icms = 20, valor_fcp = 2,"
       " modalidade_bc_st = 4, mva_st = 40, base_calculo_icms_st = 140, aliquota_icms_st = 20,"
       " aliquota_fcp_st = 2, valor_icms_st = 8, valor_fcp_st = 0.80 WHERE id_nota_fiscal = :id;"
       "SELECT pkg_nota_fiscal.totalizar_nfe(:id);",
       {{"1", "CST_N12", "10"},
        {"1", "pICMS_N16", "18.0000"},
        {"1", "vICMS_N17", "18.00"},
        {"1", "vBCFCP_N17a", "100.00"},
        {"1", "pFCP_N17b", "2.0000"},
        {"1", "pMVAST_N19", "40.0000"},
        {"1", "vBCST_N21", "140.00"},
        {"1", "pICMSST_N22", "18.0000"},
        {"1", "vICMSST_N23", "7.20"},
        {"1", "pFCPST_N23b", "2.0000"},
        {"1", "vFCPST_N23d", "0.80"},
        {"", "vICMS_W04", "36.00"},
        {"", "vST_W06", "14.40"},
        {"", "vFCPST_W06a", "1.60"},
        {"", "vFCP_W04h", "4.00"}}},
      {"CST 51 sem base",
       "UPDATE zorva_nfe.item_nota SET codigo_situacao_tributaria = '051', base_calculo_icms = 0,"
       " valor_icms = 0 WHERE id_nota_fiscal = :id AND numero_item = 1",
       {{"1", "CST_N12", "51"},
        {"1", "vBC_N15", nullptr},
        {"1", "pICMS_N16", nullptr},
        {"1", "vICMS_N17", nullptr},
        {"1", "modBC_N13", "3"}}},
      {"com DIFAL",
       itemDifal,
       {{"", "idDest_B11a", "2"},
        {"", "indFinal_B25a", "1"},
        {"", "vICMSUFDest_W04e", "457.50"},
        {"", "vFCPUFDest_W04c", "0.00"},
        {"1", "vBCUFDest_NA03", "6100.00"},
        {"1", "pICMSUFDest_NA07", "19.5000"},
        {"1", "pICMSInter_NA09", "12.00"},
        {"1", "vICMSUFDest_NA15", "457.50"},
        {"1", "vBCFCPUfDest_NA04", nullptr},
        {"2", "vBCUFDest_NA03", nullptr}}},
      {"vários pagamentos",
       "DELETE FROM zorva_nfe.nota_fiscal_pagamento WHERE id_nota_fiscal = :id;"
       "INSERT INTO zorva_nfe.nota_fiscal_pagamento (id_nota_fiscal, sequencia, tipo_pagamento,"
       " valor) VALUES (:id, 2, '03', 400), (:id, 1, '01', 18000), (:id, 3, '90', 5)",
       {{"YA1", "TPAG_YA02", "01"},
        {"YA1", "VPAG_YA03", "18000.00"},
        {"YA2", "TPAG_YA02", "03"},
        {"YA2", "VPAG_YA03", "400.00"},
        {"YA3", "TPAG_YA02", "90"},
        {"YA3", "VPAG_YA03", "0.00"}}},
  };
  // Each case has its own TestDatabase, because the base NF-e is inserted under the same id every
  // time and the preparation of one case must not reach the next.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    testing_support::TestDatabase db;
    const QString id = notaBase(db);
    ASSERT_FALSE(id.isEmpty());
    if (*c.preparo) {
      // Every :id in the script is replaced as plain text before it is sent, so a script must not
      // hold those three characters in any other sense.
      ASSERT_TRUE(db.exec(QString::fromUtf8(c.preparo).replace(":id", id)));
    }
    data::Session sessao;
    // The session works on the very connection that made the data. It is declared after db and so
    // is destroyed before it, which keeps the connection's owner alive for as long as the session.
    sessao.adopt(db.conn());
    LeitorTx2NFe leitor(sessao);
    ContextoTx2 contexto;
    // With this environment, and ambiente 2 in the row, the addressee's name is expected to be the
    // fixed homologation sentence and not the name stored in the note.
    contexto.ambiente = QStringLiteral("H");
    // A fixed moment, a week after the emission of 3 November, keeps the machine's clock out of
    // the case.
    contexto.agora = QDateTime(QDate(2026, 11, 10), QTime(9, 0));
    // Two steps: ler gathers the document from the database and gerarTX2NFe turns it into lines.
    // The checks look only at those lines.
    const QStringList texto = gerarTX2NFe(leitor.ler(id.toLongLong(), contexto));
    const Secoes s = secoes(texto);
    EXPECT_EQ(s[""].value("ID_A03").left(3), "NFe");
    // The key is made by the package when the base NF-e is numbered, so it is read back from the
    // table instead of being written in the case. The field holds it after the three letters NFe.
    EXPECT_EQ(s[""].value("ID_A03").mid(3),
              db.scalar("SELECT chave_acesso FROM zorva_nfe.nota_fiscal"
                        " WHERE id_nota_fiscal = " +
                        id));
    conferir(s, c.campos);
    sessao.drop();
  }
}

// The groups of each kind of NF-e: export, card payment with its intermediary, the
// intermediary without card, references of several kinds, a Simples Nacional company,
// the layout-3 branch. Each is the NF-e above with its own data.
TEST(LeitorTx2NFe, GruposDeCadaEspecie) {
  REQUIRE_DATABASE();
  // Ends with a semicolon so that more statements can be appended, as cartao does. It ties
  // category 77, with the intermediary's CNPJ and profile, to the note and sets the note's
  // indicator, which the later case without the indicator turns back to 0.
  const char* const intermediador =
      "INSERT INTO zorva_ven.categoria_pedido (codigo_categoria_pedido, descricao,"
      " cnpj_intermediador, identificacao_perfil) VALUES (77, 'MARKETPLACE', '12345678000195',"
      " 'loja-demo');"
      "UPDATE zorva_nfe.nota_fiscal SET tipo_documento = 1, indicador_intermediador = 1,"
      " categoria = 77 WHERE id_nota_fiscal = :id;";
  // Two card transactions for the same note, twenty minutes apart. Only the later one is expected:
  // one YA group with authorization B2, no YA2, and no trace of the bank slip of the base NF-e.
  // Its brand ' elo ', in lower case with spaces around it, must still give 06. There is no
  // closing semicolon, so whatever is appended must begin with one.
  const std::string cartao =
      std::string(intermediador) +
      "INSERT INTO zorva_nfe.nota_fiscal_cartao (id_nota_fiscal, data_transacao, tipo_pagamento,"
      " valor, tipo_integracao, cnpj_credenciadora, bandeira, autorizacao) VALUES"
      " (:id, '2026-11-03 09:10', '03', 18500, 1, '01027058000191', 'Visa', 'A1'),"
      " (:id, '2026-11-03 09:30', '03', 18500, 1, '01027058000191', ' elo ', 'B2')";
  // In the export case item 1 is indirect, so its registration goes in an ExportInd part; item 2
  // is not, so its registration is read in section "2" itself and ExportInd2 must not exist. The
  // references are inserted with types 8, 3, 6, 1, 4, 5 and come out by type, so type 1 is Nref1
  // and type 8 is Nref6; numbers are padded, 5 to 005 and 1234 to 001234.
  const struct {
    const char* nome;
    // A std::string and not a pointer, because some scripts are joined at run time and the case
    // has to own the result.
    std::string preparo;  // :id is the NF-e
    // FCP of 122 on item 1 shows the layouts apart: layout 4 takes it out of the ICMS, 732 - 122 =
    // 610.00 and 2220 - 122 = 2098.00, while layout 3 leaves 732.00 and 2220.00. Under regime 1
    // with CSOSN 102 on both items the header's base is 0.00, though the items keep theirs and the
    // script does not total again. With 900 on item 2 alone it is 6100 + 12400 = 18500.00.
    std::vector<Campo> campos;
    // Needed for nesting: the map of sections cannot tell whether ExportInd was opened inside
    // detExport and after its drawback number. An empty list skips the check.
    QStringList sequencia;  // lines that follow one another in the text
  } casos[] = {
      {"exportação",
       "INSERT INTO zorva_nfe.nota_fiscal_exportacao VALUES (:id, 'SP', 'PORTO DE SANTOS');"
       "UPDATE zorva_nfe.item_nota SET numero_drawback = CASE numero_item WHEN 1 THEN"
       " '20260000011' ELSE '20260000022' END WHERE id_nota_fiscal = :id;"
       "INSERT INTO zorva_nfe.item_nota_exportacao (id_item_nota, indireta, numero_registro,"
       " chave_nfe, quantidade) SELECT id_item_nota, 1, '260000000001',"
       " '52261111222333000181550010000001231000001238', 60 FROM zorva_nfe.item_nota"
       " WHERE id_nota_fiscal = :id AND numero_item = 1;"
       "INSERT INTO zorva_nfe.item_nota_exportacao (id_item_nota, indireta, numero_registro,"
       " quantidade) SELECT id_item_nota, 0, '260000000002', 200 FROM zorva_nfe.item_nota"
       " WHERE id_nota_fiscal = :id AND numero_item = 2",
       {{"", "UFSaidaPais_ZA02", "SP"},
        {"", "xLocExporta_ZA03", "PORTO DE SANTOS"},
        {"", "UFEmbarq_ZA02", nullptr},
        {"detExport1", "nDraw_I51", "20260000011"},
        {"ExportInd1", "nRE_I53", "260000000001"},
        {"ExportInd1", "chNFe_I54", "52261111222333000181550010000001231000001238"},
        {"ExportInd1", "qExport_I55", "60.0000"},
        {"2", "nRE_I53", "260000000002"},
        {"2", "qExport_I55", "200.0000"},
        {"detExport2", "nDraw_I51", "20260000022"},
        {"ExportInd2", "nRE_I53", nullptr}},
       {"INCLUIRPARTE=detExport", "nDraw_I51=20260000011", "INCLUIRPARTE=ExportInd",
        "NRE_I53=260000000001"}},
      {"pagamento com cartão",
       cartao,
       {{"", "INDINTERMED_B25C", "1"},
        {"YA1", "TPAG_YA02", "03"},
        {"YA1", "VPAG_YA03", "18500.00"},
        {"YA1", "TPINTEGRA_YA04A", "1"},
        {"YA1", "CNPJ_YA05", "01027058000191"},
        {"YA1", "TBAND_YA06", "06"},
        {"YA1", "CAUT_YA07", "B2"},
        {"YA1", "VTROCO_YA09", "0.00"},
        {"YA1", "CNPJ_YB02", "12345678000195"},
        {"YA1", "idCadIntTran_YB02", "loja-demo"},
        {"YA2", "TPAG_YA02", nullptr},
        {"YB", "CNPJ_YB02", "12345678000195"},
        {"YB", "idCadIntTran_YB03", "loja-demo"}},
       {}},
      {"cartão com intermediador sem o indicador",
       cartao + ";UPDATE zorva_nfe.nota_fiscal SET indicador_intermediador = 0"
                " WHERE id_nota_fiscal = :id",
       {{"", "INDINTERMED_B25C", "0"},
        {"YA1", "TPAG_YA02", "03"},
        {"YA1", "CNPJ_YB02", nullptr},
        {"YA1", "idCadIntTran_YB02", nullptr},
        {"YB", "CNPJ_YB02", nullptr}},
       {}},
      {"bandeira fora da tabela",
       "INSERT INTO zorva_nfe.nota_fiscal_cartao (id_nota_fiscal, data_transacao, tipo_pagamento,"
       " valor, bandeira) VALUES (:id, '2026-11-03 09:10', '04', 18500, 'Cartão da Loja')",
       {{"YA1", "TPAG_YA02", "04"},
        {"YA1", "TBAND_YA06", "99"},
        {"YA1", "CNPJ_YB02", nullptr},
        {"YB", "CNPJ_YB02", nullptr}},
       {}},
      {"intermediador sem cartão",
       intermediador,
       {{"YA1", "TPAG_YA02", "15"},
        {"YB", "CNPJ_YB02", "12345678000195"},
        {"YB", "idCadIntTran_YB03", "loja-demo"}},
       {}},
      {"referenciadas",
       "INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, codigo_uf, ano_mes,"
       " cpf, inscricao_estadual, serie, numero) VALUES (:id, 8, 52, '2610', '12345678909',"
       " '109876543', 1, 123);"
       "INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, chave_referenciada)"
       " VALUES (:id, 3, '52261111222333000181550010000004561000004562');"
       "INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, modelo, numero_ecf,"
       " numero_coo) VALUES (:id, 6, '2D', 5, 1234);"
       "INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, chave_referenciada)"
       " VALUES (:id, 1, '52261111222333000181550010000007891000007894');"
       "INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, codigo_uf, ano_mes,"
       " cnpj, serie, numero) VALUES (:id, 4, 35, '2609', '11222333000181', 1, 456);"
       "INSERT INTO zorva_nfe.nota_fiscal_referenciada (id_nota_fiscal, tipo, chave_cte)"
       " VALUES (:id, 5, '52261111222333000181570010000000991000000995')",
       {{"Nref1", "refNFe_BA02", "52261111222333000181550010000007891000007894"},
        {"Nref2", "refNFe_BA02", "52261111222333000181550010000004561000004562"},
        {"Nref3", "cUF_BA04", "35"},
        {"Nref3", "AAMM_BA05", "2609"},
        {"Nref3", "CNPJ_BA06", "11222333000181"},
        {"Nref3", "mod_BA07", "01"},
        {"Nref3", "serie_BA08", "1"},
        {"Nref3", "nNF_BA09", "456"},
        {"Nref3", "refNFe_BA02", nullptr},
        {"Nref4", "refCTe_BA19", "52261111222333000181570010000000991000000995"},
        {"Nref4", "refNFe_BA02", nullptr},
        {"Nref5", "mod_BA21", "2D"},
        {"Nref5", "nECF_BA22", "005"},
        {"Nref5", "nCOO_BA23", "001234"},
        {"Nref6", "cUF_BA11", "52"},
        {"Nref6", "AAMM_BA12", "2610"},
        {"Nref6", "CPF_BA14", "12345678909"},
        {"Nref6", "IE_BA15", "109876543"},
        {"Nref6", "mod_BA16", "04"},
        {"Nref6", "serie_BA17", "1"},
        {"Nref6", "nNF_BA18", "123"},
        {"Nref6", "cUF_BA04", nullptr},
        {"Nref7", "refNFe_BA02", nullptr}},
       {}},
      {"regime 1 (Simples Nacional)",
       "UPDATE zorva_fis.empresa SET regime_tributario = 1 WHERE codigo_empresa = 1;"
       "UPDATE zorva_nfe.item_nota SET codigo_situacao_tributaria = '102', origem_mercadoria = 2"
       " WHERE id_nota_fiscal = :id",
       {{"", "CRT_C21", "1"},
        {"", "vBC_W03", "0.00"},
        {"", "vICMS_W04", "0.00"},
        {"1", "CSOSN_N12a", "102"},
        {"1", "orig_N11", "0"},
        {"1", "CST_N12", nullptr},
        {"1", "vBC_N15", nullptr}},
       {}},
      {"regime 1 com CSOSN 900",
       "UPDATE zorva_fis.empresa SET regime_tributario = 1 WHERE codigo_empresa = 1;"
       "UPDATE zorva_nfe.item_nota SET codigo_situacao_tributaria = '900' WHERE id_nota_fiscal ="
       " :id AND numero_item = 2",
       {{"", "CRT_C21", "1"},
        {"", "vBC_W03", "18500.00"},
        {"2", "CSOSN_N12a", "900"},
        {"2", "vBC_N15", "12400.00"}},
       {}},
      {"regime normal",
       "",
       {{"", "CRT_C21", "3"}, {"", "CNPJ_C02", "<ausente>"}, {"", "CPF_C02a", nullptr}},
       {}},
      {"leiaute 3",
       "UPDATE zorva_nfe.parametros SET versao_xml = '3.10' WHERE codigo_empresa = 1;"
       "UPDATE zorva_nfe.nota_fiscal SET indicador_pagamento = 1, dest_uf = 'PR'"
       " WHERE id_nota_fiscal = :id;"
       "UPDATE zorva_nfe.item_nota SET aliquota_fcp = 2, valor_fcp = 122 WHERE id_nota_fiscal ="
       " :id AND numero_item = 1;"
       "INSERT INTO zorva_nfe.nota_fiscal_exportacao VALUES (:id, 'SP', 'PORTO DE SANTOS');"
       "SELECT pkg_nota_fiscal.totalizar_nfe(:id);",
       {{"", "indPag_B05", "1"},
        {"", "vIPIDevol_W12a", nullptr},
        {"", "vFCP_W04h", nullptr},
        {"", "vFCPST_W06a", nullptr},
        {"", "vICMS_W04", "2220.00"},
        {"", "placa_X19", "ABC1D23"},
        {"", "UFEmbarq_ZA02", "SP"},
        {"", "xLocEmbarq_ZA03", "PORTO DE SANTOS"},
        {"", "UFSaidaPais_ZA02", nullptr},
        {"1", "cEAN_I03", ""},
        {"1", "cEANTrib_I12", ""},
        {"1", "pICMS_N16", "12.0000"},
        {"1", "vICMS_N17", "732.00"},
        {"YA1", "TPAG_YA02", nullptr}},
       {}},
      {"leiaute 4 com FCP",
       "UPDATE zorva_nfe.item_nota SET aliquota_fcp = 2, valor_fcp = 122 WHERE id_nota_fiscal ="
       " :id AND numero_item = 1;"
       "SELECT pkg_nota_fiscal.totalizar_nfe(:id);",
       {{"", "indPag_B05", nullptr},
        {"", "vICMS_W04", "2098.00"},
        {"1", "pICMS_N16", "10.0000"},
        {"1", "vICMS_N17", "610.00"}},
       {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    testing_support::TestDatabase db;
    const QString id = notaBase(db);
    ASSERT_FALSE(id.isEmpty());
    if (!c.preparo.empty()) {
      // The script goes as one string of several statements, so a failure in any of them stops the
      // case here, before the reader sees a half-prepared note.
      ASSERT_TRUE(db.exec(QString::fromStdString(c.preparo).replace(":id", id)));
    }
    data::Session sessao;
    sessao.adopt(db.conn());
    LeitorTx2NFe leitor(sessao);
    ContextoTx2 contexto;
    contexto.ambiente = QStringLiteral("H");
    contexto.agora = QDateTime(QDate(2026, 11, 10), QTime(9, 0));
    const QStringList texto = gerarTX2NFe(leitor.ler(id.toLongLong(), contexto));
    std::vector<Campo> campos;
    // The marker cases have to be taken out before conferir, which uses the same word as its
    // default for a missing field: given "<ausente>" as the expected value, it would pass exactly
    // when the field is absent.
    for (const Campo& f : c.campos) {
      // "<ausente>" stands for "written, whatever its value"
      if (f.valor && std::string(f.valor) == "<ausente>") {
        // Used where the value depends on the company's own data, such as CNPJ_C02, so that only
        // its presence is fixed.
        EXPECT_TRUE(secoes(texto).value(f.secao).contains(QString(f.nome).toUpper())) << f.nome;
      } else {
        campos.push_back(f);
      }
    }
    conferir(secoes(texto), campos);
    if (!c.sequencia.isEmpty()) {
      // Looks for a whole line equal to the first one, in its exact case. Unlike conferir, this
      // comparison does not fold names, so the expected lines must be spelled as the text spells
      // them.
      const int i = texto.indexOf(c.sequencia.first());
      // Stops when the first line is missing, since the slice below would otherwise start from -1
      // and report a confusing difference.
      ASSERT_GE(i, 0);
      EXPECT_EQ(texto.mid(i, c.sequencia.size()), c.sequencia);
    }
    sessao.drop();
  }
}

// A foreign addressee (a supplier of state "EX") sends its country, the foreign town
// code and its id as a foreigner, from the NF-e the package makes of the entry invoice.
TEST(LeitorTx2NFe, DestinatarioEstrangeiro) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Takes the first entry invoice with a supplier whose NF-e is still in typing, so the test
  // depends on the database already holding one. The assertion below stops it if there is none.
  const QString seq = db.scalar(
      "SELECT min(e.sequencial_nota_entrada) FROM zorva_mat.nota_entrada e"
      " JOIN zorva_nfe.nota_fiscal n ON n.id_nota_fiscal = e.id_nota_fiscal"
      " WHERE n.emitente = 0 AND n.situacao = 'D' AND e.codigo_fornecedor IS NOT NULL");
  ASSERT_FALSE(seq.isEmpty());
  // If country 2496 already exists, the insert only renames it and its id stays as it was, so the
  // supplier gets id_pais by a lookup on the code and not the literal 990001. Clearing the town is
  // what leads to 9999999 and EXTERIOR, and the cgc 98765 is what must come out as the foreigner's
  // id.
  ASSERT_TRUE(
      db.exec("INSERT INTO zorva_fis.pais (id_pais, codigo_pais, nome) VALUES (990001, 2496,"
              " 'Estados Unidos') ON CONFLICT (codigo_pais) DO UPDATE SET nome = EXCLUDED.nome;"
              "UPDATE zorva_mat.fornecedor SET uf = 'EX', codigo_cidade = NULL, cgc = '98765',"
              " id_pais = (SELECT id_pais FROM zorva_fis.pais WHERE codigo_pais = 2496)"
              " WHERE codigo_fornecedor = (SELECT codigo_fornecedor FROM zorva_mat.nota_entrada"
              " WHERE sequencial_nota_entrada = " +
              seq + ")"));
  // Has to run after the supplier is changed, because the expected fields come from the note made
  // here. The origin is taken from the NF-e the invoice already has, and the id returned is the
  // one to read.
  const QString id = db.scalar("SELECT pkg_nota_fiscal.gerar_nfe(" + seq +
                               ", (SELECT n.origem FROM zorva_nfe.nota_fiscal n JOIN"
                               " zorva_mat.nota_entrada e USING (id_nota_fiscal) WHERE"
                               " e.sequencial_nota_entrada = " +
                               seq + "), 1)");
  ASSERT_FALSE(id.isEmpty());
  data::Session sessao;
  sessao.adopt(db.conn());
  LeitorTx2NFe leitor(sessao);
  // An empty context is enough here, as none of the fields checked below depends on the
  // environment or on the key.
  const Secoes s = secoes(gerarTX2NFe(leitor.ler(id.toLongLong(), {})));
  // CNPJ_E02 is expected written and empty, not absent: for a foreigner the document number goes
  // in idEstrangeiro_E03a instead.
  conferir(s, {{"", "UF_E12", "EX"},
               {"", "cPais_E14", "2496"},
               {"", "xPais_E15", "ESTADOS UNIDOS"},
               {"", "cMun_E10", "9999999"},
               {"", "xMun_E11", "EXTERIOR"},
               {"", "idEstrangeiro_E03a", "98765"},
               {"", "idDest_B11a", "3"},
               {"", "CNPJ_E02", ""},
               {"", "indIEDest_E16a", "9"}});
  sessao.drop();
}

// The field names leave in upper case (as the manager receives them), every line is one
// field, and a value holding line breaks and the manager's delimiter stays on its line.
TEST(LeitorTx2NFe, NomesEValoresDosCampos) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const QString id = notaBase(db);
  // The doubled backslashes leave the escapes to the server's E'' string, so the column holds real
  // line breaks. The value has each case at once: the delimiter, a CR LF pair, a lone LF and an
  // equals sign.
  ASSERT_TRUE(
      db.exec("UPDATE zorva_nfe.nota_fiscal SET informacoes_complementares ="
              " E'Linha 1|a\\r\\nLinha 2\\nX=Y' WHERE id_nota_fiscal = " +
              id));
  data::Session sessao;
  sessao.adopt(db.conn());
  LeitorTx2NFe leitor(sessao);
  ContextoTx2 contexto;
  // The delimiter comes from the context, so the value is cleaned for this character and not for a
  // fixed one.
  contexto.delimitador = QStringLiteral("|");
  const QStringList texto = gerarTX2NFe(leitor.ler(id.toLongLong(), contexto));
  // The CR LF pair becomes one space and not two, the delimiter becomes a space as well, and the
  // equals sign stays, since only the first one on a line separates name from value.
  EXPECT_TRUE(texto.contains(QStringLiteral("INFCPL_Z03=Linha 1 a Linha 2 X=Y")));
  EXPECT_TRUE(texto.contains(QStringLiteral("INDINTERMED_B25C=0")));
  // Greater than zero asks for the line to be there, and not as the first of the text.
  EXPECT_GT(texto.indexOf(QStringLiteral("VTOTTRIB_W16A=0.00")), 0);
  for (const QString& l : texto) {
    EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r') || l.contains(u'|')) << l.toStdString();
    // Takes what precedes the first equals sign. A line without one, such as INCLUIRITEM, is
    // checked whole.
    const QString nome = l.section(u'=', 0, 0);
    EXPECT_EQ(nome, nome.toUpper()) << l.toStdString();
  }
  // Searches the joined text without regard to case, so a database column such as id_nota_fiscal
  // cannot slip in as a field name or inside a value.
  EXPECT_FALSE(texto.join(u'\n').contains(QStringLiteral("id_nota"), Qt::CaseInsensitive));
  sessao.drop();
}

// The CSRT's id and hash go only when the company sends them and the technical note is in
// force for the environment; the CSRT itself never goes.
TEST(LeitorTx2NFe, ResponsavelTecnico) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const QString id = notaBase(db);
  // Read beforehand because the hash is made from the CSRT together with this access key.
  const QString chave =
      db.scalar("SELECT chave_acesso FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = " + id);
  ASSERT_TRUE(
      db.exec("UPDATE zorva_nfe.parametros SET envia_hash_resp_tecnico = 1,"
              " id_csrt_resp_tecnico = '01' WHERE codigo_empresa = 1"));
  data::Session sessao;
  sessao.adopt(db.conn());
  LeitorTx2NFe leitor(sessao);
  const QString csrt = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  // Only the context's environment changes between the two turns; the note, the company's settings
  // and the reader are the same, so a difference in the text comes from the environment alone.
  const struct {
    const char* ambiente;
    bool envia;
  } casos[] = {{"H", true}, {"P", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ambiente);
    ContextoTx2 contexto;
    contexto.ambiente = QString::fromUtf8(c.ambiente);
    contexto.csrt = csrt;
    const QStringList texto = gerarTX2NFe(leitor.ler(id.toLongLong(), contexto));
    EXPECT_EQ(texto.contains(QStringLiteral("IDCSRT_ZD08=01")), c.envia);
    // The expected hash comes from the same hashCSRT the library offers, so this proves which
    // inputs are used and where the result goes, not the algorithm itself. When envia is false,
    // the line must be absent.
    EXPECT_EQ(texto.contains(QStringLiteral("HASHCSRT_ZD09=") + hashCSRT(csrt, chave)), c.envia);
    // Searches the whole text and not one field, so the CSRT would be found wherever it was
    // written.
    EXPECT_FALSE(texto.join(u'\n').contains(csrt));
  }
  sessao.drop();
}

// The statements of one NF-e go to the server together, ended by one sync: one round
// trip and one implicit transaction a document, the first reading as well (its statements
// prepared on the way).
TEST(LeitorTx2NFe, UmaSoSincronizacaoPorNota) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  const QString id = notaBase(db);
  ASSERT_FALSE(id.isEmpty());
  data::Session sessao;
  sessao.adopt(db.conn());
  LeitorTx2NFe leitor(sessao);
  ContextoTx2 contexto;
  contexto.ambiente = QStringLiteral("H");
  // The same reader serves both turns, so the second one finds the statements of the first already
  // prepared and must cost the same single sync.
  for (int leitura = 1; leitura <= 2; ++leitura) {
    SCOPED_TRACE(leitura);
    // A temporary file of its own for each turn, removed by the system when it is closed, so the
    // count starts from zero.
    std::FILE* rastro = std::tmpfile();
    ASSERT_NE(rastro, nullptr);
    // Tracing starts after the base NF-e is made and the session has adopted the connection, so
    // only the traffic of this reading is counted.
    PQtrace(sessao.handle(), rastro);
    // Without this flag each line would begin with the time and the test on its first character
    // would never match. It has to follow PQtrace, which resets the flags when it starts.
    PQsetTraceFlags(sessao.handle(), PQTRACE_SUPPRESS_TIMESTAMPS);
    const QStringList texto = gerarTX2NFe(leitor.ler(id.toLongLong(), contexto));
    // Ends the trace before the file is read back, so that libpq has flushed its output and writes
    // no more to it.
    PQuntrace(sessao.handle());
    EXPECT_FALSE(texto.isEmpty());
    std::rewind(rastro);
    int sincronizacoes = 0;
    char linha[4096];
    // A trace line longer than the buffer arrives in pieces, but a sync line is short and fits
    // whole.
    while (std::fgets(linha, sizeof linha, rastro)) {
      // "F\t<length>\tSync" for a sync the client sends
      if (linha[0] == 'F' && std::strstr(linha, "\tSync")) ++sincronizacoes;
    }
    std::fclose(rastro);
    // Zero fails as well as two: statements sent by the simple query protocol would leave no sync
    // from the client in the trace.
    EXPECT_EQ(sincronizacoes, 1);
  }
  sessao.drop();
}

// The e-mail block comes from the billing addresses of the invoice's supplier and of its
// carrier, as the database holds them.
TEST(LeitorTx2NFe, EmailDoDestinatarioEDaTransportadora) {
  REQUIRE_DATABASE();
  testing_support::TestDatabase db;
  // Relies on the database holding an NF-e whose addressee can be traced to an entity; the
  // assertion below stops the test when there is none.
  const QString id = db.scalar(
      "SELECT min(id_nota_fiscal) FROM zorva_nfe.nota_fiscal WHERE emitente = 0"
      " AND zorva_nfe.entidade_destinatario(id_nota_fiscal) IS NOT NULL");
  ASSERT_FALSE(id.isEmpty());
  const QString destinatario = db.scalar("SELECT zorva_nfe.entidade_destinatario(" + id + ")");
  // A different entity to act as the carrier, so that its addresses cannot be confused with the
  // supplier's.
  const QString outra = db.scalar(
      "SELECT min(id_entidade) FROM zorva_ven.entidade WHERE id_entidade <> " + destinatario);
  const QString numero = db.scalar(
      "SELECT numero_documento FROM zorva_nfe.nota_fiscal"
      " WHERE id_nota_fiscal = " +
      id);
  // The lambda returns nothing because ASSERT_TRUE leaves by a plain return. That return ends only
  // the lambda, so a failed insert is recorded but the test goes on.
  auto endereco = [&](const QString& entidade, const char* email) {
    ASSERT_TRUE(
        db.exec("INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade,"
                " tipo_mail, email) VALUES (nextval('zorva_ven.sq_entidade_email'), " +
                entidade + ", 'FA', '" + QString::fromUtf8(email) + "')"));
  };
  // Clears what the two entities already had, since the lists below are compared whole and one
  // more address would change them.
  ASSERT_TRUE(db.exec("DELETE FROM zorva_ven.entidade_email WHERE id_entidade IN (" + destinatario +
                      ", " + outra + ")"));
  endereco(destinatario, "compras@fornecedor.com.br");
  endereco(destinatario, "fiscal@fornecedor.com.br");
  endereco(outra, "expedicao@transportadora.com.br");
  // The new carrier takes the highest number plus one, which is how the next statement finds it
  // again by max().
  ASSERT_TRUE(
      db.exec("INSERT INTO zorva_ven.transportadora (sequencial_transportadora,"
              " razao_social, id_entidade) SELECT coalesce(max(sequencial_transportadora),"
              " 0) + 1, 'Transportes Demo', " +
              outra + " FROM zorva_ven.transportadora"));
  // The link is made on the entry invoice and not on the NF-e, so the carrier's address is reached
  // through the invoice.
  ASSERT_TRUE(
      db.exec("UPDATE zorva_mat.nota_entrada SET sequencial_transportadora ="
              " (SELECT max(sequencial_transportadora) FROM zorva_ven.transportadora)"
              " WHERE id_nota_fiscal = " +
              id));
  data::Session sessao;
  sessao.adopt(db.conn());
  LeitorTx2NFe leitor(sessao);
  // The closing lines shared by both expectations that have an address. The subject ends with the
  // note's own number, read from the table above.
  const QStringList fim = {"Assunto=NOTA FISCAL ELETRÔNICA : " + numero,
                           "Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica ",
                           "AnexaPDF=1"};
  // The supplier's two addresses share one line, joined by a comma in the order they were
  // inserted, and the carrier's goes as a blind copy.
  EXPECT_EQ(leitor.ler(id.toLongLong(), {}).email,
            QStringList({"EmailDestinatario=compras@fornecedor.com.br,fiscal@fornecedor.com.br",
                         "EmailCCo=expedicao@transportadora.com.br"}) +
                fim);
  // Without the supplier's addresses the carrier's take their place; without any, no
  // line at all.
  ASSERT_TRUE(db.exec("DELETE FROM zorva_ven.entidade_email WHERE id_entidade = " + destinatario));
  // The carrier moves up to the addressee's line and the EmailCCo line disappears, so the same
  // address is not sent twice.
  EXPECT_EQ(leitor.ler(id.toLongLong(), {}).email,
            QStringList({"EmailDestinatario=expedicao@transportadora.com.br"}) + fim);
  ASSERT_TRUE(db.exec("DELETE FROM zorva_ven.entidade_email WHERE id_entidade = " + outra));
  // Empty means that the subject, text and attachment lines are dropped too, not sent without an
  // addressee.
  EXPECT_TRUE(leitor.ler(id.toLongLong(), {}).email.isEmpty());
  sessao.drop();
}
