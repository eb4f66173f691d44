// The TX2 text of an NF-e built from plain rows: field values, section order and the
// payment groups.
#include <gtest/gtest.h>

#include "edocs/rules/Tx2NFe.h"

using namespace edocs::documents;

namespace {

// A row of "name=value" pairs ("name" alone: a null column) ending with its key column.
LinhaTx2 linha(std::initializer_list<const char*> campos) {
  // Only the first equals sign splits a pair, so a value may hold others. The key column added at
  // the end appears in none of the expected texts below: the writers leave it out, and a row built
  // without it would not have the shape they are tested with.
  LinhaTx2 l;
  for (const char* c : campos) {
    const QString s = QString::fromUtf8(c);
    const int igual = s.indexOf(u'=');
    if (igual < 0) {
      // A null column is kept apart from an empty one: "nulo" gives no value at all, while
      // "branco=" would give an empty string. The writers treat the two differently.
      l.push_back({s, std::nullopt});
    } else {
      l.push_back({s.left(igual), s.mid(igual + 1)});
    }
  }
  l.push_back({QStringLiteral("id"), QStringLiteral("1")});
  return l;
}

// The key is the 44 digits after "NFe". The intermediary flag is there to be taken out again: the
// payment step removes it when no in-force date is known, as in the section order test.
const LinhaTx2 kCabecalho = linha({"ID_A03=NFe35240112345678000190550010000001231000001230",
                                   "indIntermed_b25c=1", "vNF_W16=10.00"});

}  // namespace

TEST(Tx2NFe, ValorDoCampo) {
  // Each line is trimmed and the lines are joined with one blank, so "a", an empty line and "b"
  // give two blanks between the letters. CR LF counts as a single break, or "Pedido 12" and
  // "entrega" would stand further apart. The delimiter becomes a blank only when one is given;
  // without it the bar stays in the value.
  const struct {
    const char* nome;
    QString texto, delimitador, esperado;
  } casos[] = {
      {"linhas aparadas e unidas",
       QStringLiteral("  Pedido 12 \r\n  entrega  \n sexta "),
       {},
       QStringLiteral("Pedido 12 entrega sexta")},
      {"linha vazia no meio", QStringLiteral("a\n\nb"), {}, QStringLiteral("a  b")},
      {"CR sozinho e separadores Unicode",
       QStringLiteral("a\rb") + QChar(0x2028) + QStringLiteral("c") + QChar(0x2029) +
           QStringLiteral("d\ve\ff"),
       {},
       QStringLiteral("a b c d e f")},
      {"tabulação vira branco", QStringLiteral("a\tb"), {}, QStringLiteral("a b")},
      {"só brancos", QStringLiteral("   "), {}, QString()},
      {"o sinal de igual fica", QStringLiteral("x=y"), {}, QStringLiteral("x=y")},
      {"delimitador do manager", QStringLiteral("Obs|com|barra"), QStringLiteral("|"),
       QStringLiteral("Obs com barra")},
      {"sem delimitador dado", QStringLiteral("a|b"), {}, QStringLiteral("a|b")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString v = valorTx2(c.texto, c.delimitador);
    EXPECT_EQ(v, c.esperado);
    // The TX2 text holds one field per line, so a break left in a value would cut the field in
    // two.
    EXPECT_FALSE(v.contains(u'\n') || v.contains(u'\r'));
  }
}

TEST(Tx2NFe, CamposDaLinha) {
  QStringList texto;
  adicionarCamposTX2(texto, linha({"a=1", "nulo", "branco= ", "obs=linha 1\r\nlinha 2"}),
                     QStringLiteral("|"));
  // The null column is skipped altogether, while the blank one is still written, trimmed to
  // nothing after its equals sign.
  EXPECT_EQ(texto, (QStringList{"a=1", "branco=", "obs=linha 1 linha 2"}));
}

// Every section in its place, with its parts nested.
TEST(Tx2NFe, OrdemDasSecoes) {
  // Each optional part is filled once, and the repeated ones twice where the repetition shows, so
  // that a part written out of place or merged with its neighbour changes the expected list.
  NFeTx2 nfe;
  nfe.cabecalho = kCabecalho;
  nfe.referenciadas = {linha({"refNFe_BA02=1"}), linha({"refNFe_BA02=2"})};
  nfe.fatura = linha({"nFat_Y03=F1"});
  nfe.duplicatas = {linha({"nDup_Y08=001"}), linha({"nDup_Y08=002"})};
  nfe.exportacao = linha({"UFSaidaPais_ZA02=SP"});
  nfe.observacao = linha({"xCampo_Z05=C"});
  nfe.autorizadosXml = {linha({"CNPJ_GA02=9"})};
  // This item has everything that can nest: an addition inside the import declaration, and an
  // indirect export inside detExport, which it shares with the drawback number.
  ItemTx2 importado;
  importado.campos = linha({"nItem_H02=1"});
  importado.di = DeclaracaoImportacao{linha({"nDI_I19=D"}), {linha({"nAdicao_I26=1"})}};
  importado.exportacao = linha({"nRE_I53=R"});
  importado.exportacaoIndireta = {linha({"chNFe_I54=K"})};
  importado.drawback = QStringLiteral("77");
  // With a drawback number alone, detExport must still open and close, just without the ExportInd
  // part inside it.
  ItemTx2 soDrawback;
  soDrawback.campos = linha({"nItem_H02=2"});
  soDrawback.drawback = QStringLiteral("88");
  nfe.itens = {importado, soDrawback};
  nfe.pagamentos.formas = {linha({"TPAG_YA02=01"}), linha({"TPAG_YA02=15"})};
  nfe.email = {QStringLiteral("EMAIL=x")};

  // The header's indIntermed_b25c line is missing on purpose: the payments carry no in-force date,
  // so the flag written with the header is removed. The invoice and each duplicate get a billing
  // block of their own, and the e-mail lines come last, right before SALVAR.
  const QStringList esperado{"INCLUIR",
                             "ID_A03=NFe35240112345678000190550010000001231000001230",
                             "vNF_W16=10.00",
                             "INCLUIRPARTE=Nref",
                             "refNFe_BA02=1",
                             "SALVARPARTE=Nref",
                             "INCLUIRPARTE=Nref",
                             "refNFe_BA02=2",
                             "SALVARPARTE=Nref",
                             "INCLUIRCOBRANCA",
                             "nFat_Y03=F1",
                             "SALVARCOBRANCA",
                             "INCLUIRCOBRANCA",
                             "nDup_Y08=001",
                             "SALVARCOBRANCA",
                             "INCLUIRCOBRANCA",
                             "nDup_Y08=002",
                             "SALVARCOBRANCA",
                             "UFSaidaPais_ZA02=SP",
                             "xCampo_Z05=C",
                             "INCLUIRPARTE=AUTXML",
                             "CNPJ_GA02=9",
                             "SALVARPARTE=AUTXML",
                             "INCLUIRITEM",
                             "nItem_H02=1",
                             "INCLUIRPARTE=DI",
                             "nDI_I19=D",
                             "INCLUIRPARTE=ADI",
                             "nAdicao_I26=1",
                             "SALVARPARTE=ADI",
                             "SALVARPARTE=DI",
                             "nRE_I53=R",
                             "INCLUIRPARTE=detExport",
                             "nDraw_I51=77",
                             "INCLUIRPARTE=ExportInd",
                             "chNFe_I54=K",
                             "SALVARPARTE=ExportInd",
                             "SALVARPARTE=detExport",
                             "SALVARITEM",
                             "INCLUIRITEM",
                             "nItem_H02=2",
                             "INCLUIRPARTE=detExport",
                             "nDraw_I51=88",
                             "SALVARPARTE=detExport",
                             "SALVARITEM",
                             "INCLUIRPARTE=YA",
                             "TPAG_YA02=01",
                             "SALVARPARTE=YA",
                             "INCLUIRPARTE=YA",
                             "TPAG_YA02=15",
                             "SALVARPARTE=YA",
                             "EMAIL=x",
                             "SALVAR"};
  EXPECT_EQ(gerarTX2NFe(nfe), esperado);
  // The key is returned without its "NFe" prefix.
  EXPECT_EQ(chaveAcessoTx2(nfe.cabecalho), "35240112345678000190550010000001231000001230");

  // no invoice row: no billing block at all, duplicates or not
  nfe.fatura.reset();
  EXPECT_FALSE(gerarTX2NFe(nfe).contains(QStringLiteral("INCLUIRCOBRANCA")));
}

TEST(Tx2NFe, SemChaveDeAcesso) {
  // Three ways to have no key: the prefix with no digits, a null column and no such column. All
  // end in the same message, raised as an exception, so no partial text reaches the caller.
  for (const LinhaTx2& cab : {linha({"ID_A03=NFe"}), linha({"ID_A03"}), linha({"vNF_W16=1"})}) {
    NFeTx2 nfe;
    nfe.cabecalho = cab;
    try {
      gerarTX2NFe(nfe);
      ADD_FAILURE() << "built without key";
    } catch (const ErroTx2& e) {
      EXPECT_EQ(e.mensagem(),
                QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
  }
}

// The YA and YB parts by the technical note's in-force date D, the intermediary flag
// already written and the document's type.
TEST(Tx2NFe, Pagamentos) {
  const QDateTime d(QDate(2021, 4, 5), QTime(0, 0));
  // "antes" falls one hour short of the in-force date and "depois" well past it, so each clock can
  // be put on either side of D.
  const QDateTime antes(QDate(2021, 4, 4), QTime(23, 0)), depois(QDate(2021, 5, 1), QTime(8, 0));
  const LinhaTx2 cartao17 = linha({"TPAG_YA02=17", "VPAG_YA03=5.00"});
  const LinhaTx2 forma = linha({"TPAG_YA02=01"});
  const LinhaTx2 yb = linha({"CNPJ_YB02=11222333000181"});
  const QString ya = QStringLiteral("INCLUIRPARTE=YA"), ybParte = QStringLiteral("INCLUIRPARTE=YB");
  // The intermediary row is given in every case, so comYB tells whether the rules let it through.
  // With a card, an incoming document (type 0) keeps the flag but gets no YB. Without a card, the
  // flag also goes when D is unknown, when D is 01/01/2021, or when the server's clock is before D
  // even though the local one is past it.
  const struct {
    const char* nome;
    QVector<LinhaTx2> cartao, formas;
    int tipo;
    std::optional<QDateTime> vigencia;
    QDateTime agora, servidor;
    bool indIntermedFica, comYB;
    int partesYA;
  } casos[] = {
      {"cartão, saída, em vigor", {cartao17}, {}, 1, d, depois, depois, true, true, 1},
      {"cartão, entrada", {cartao17}, {}, 0, d, depois, depois, true, false, 1},
      {"sem cartão, em vigor, saída", {}, {forma, forma}, 1, d, depois, depois, true, true, 2},
      {"sem cartão, nota técnica desconhecida",
       {},
       {forma},
       1,
       std::nullopt,
       depois,
       depois,
       false,
       false,
       1},
      {"sem cartão, servidor antes da vigência", {}, {forma}, 1, d, depois, antes, false, false, 1},
      {"sem cartão, vigência não posterior a 2021",
       {},
       {forma},
       1,
       QDateTime(QDate(2021, 1, 1), QTime(0, 0)),
       depois,
       depois,
       false,
       false,
       1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The text starts with the flag already in it, as the header would leave it, because the
    // payment step has to take it back out and not merely refrain from adding it.
    QStringList texto{"indIntermed_b25c=1"};
    PagamentosTx2 p;
    p.cartao = c.cartao;
    p.formas = c.formas;
    p.intermediador = yb;
    p.tipoDocumento = c.tipo;
    p.vigencia = c.vigencia;
    p.agora = c.agora;
    p.servidor = c.servidor;
    adicionarPagamentosNFe(texto, p);
    EXPECT_EQ(texto.contains(QStringLiteral("indIntermed_b25c=1")), c.indIntermedFica);
    EXPECT_EQ(texto.contains(ybParte), c.comYB);
    // QStringList counts whole entries, so a YB part is not counted here. Two payment forms give
    // two YA parts.
    EXPECT_EQ(texto.count(ya), c.partesYA);
  }

  // codes 16 to 19 before D: refused with the environment named
  for (bool porCartao : {true, false}) {
    // The same row goes in once as a card and once as a plain form, since both lists must be
    // checked for the new codes.
    QStringList texto;
    PagamentosTx2 p;
    (porCartao ? p.cartao : p.formas) = {cartao17};
    // The time of 10:30 shows that the message prints the date in full, down to the seconds. Both
    // clocks are set to the evening before.
    p.vigencia = QDateTime(QDate(2021, 4, 5), QTime(10, 30));
    p.agora = p.servidor = antes;
    p.ambiente = QStringLiteral("Homologação");
    try {
      adicionarPagamentosNFe(texto, p);
      ADD_FAILURE() << "code 17 accepted";
    } catch (const ErroTx2& e) {
      EXPECT_EQ(e.mensagem(),
                QStringLiteral("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só "
                               "estarão válidos a partir do dia 05/04/2021 10:30:00 para o "
                               "ambiente de Homologação."));
    }
  }
}

// Worked from the technical note's example: Base64 of SHA-1 over CSRT + key.
TEST(Tx2NFe, HashDoCSRT) {
  // The order matters: the CSRT comes first and the access key after it. Base64 is taken over the
  // 20 raw bytes of the digest, which gives 28 characters; encoding its hexadecimal text instead
  // would give 56.
  EXPECT_EQ(hashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                     QStringLiteral("41180678393592000146558900000006041028190697")),
            QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw="));
}

TEST(Tx2NFe, BlocoDeEmail) {
  // These closing lines are the same for every message that has an address; the note's number, 123
  // here, goes into the subject.
  const QStringList fim = {
      QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : 123"),
      QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica "),
      QStringLiteral("AnexaPDF=1")};
  struct Caso {
    QStringList destinatario, transportadora, esperado;
  };
  // Recipients are joined with commas and repeated ones are kept. The carrier goes in copy, but
  // takes the recipient's place when there is none. A blank address counts as no address, and with
  // none left the whole block is dropped, closing lines included.
  const Caso casos[] = {
      {{"a@x.com", "b@x.com"},
       {"t@y.com"},
       QStringList{"EmailDestinatario=a@x.com,b@x.com", "EmailCCo=t@y.com"} + fim},
      {{"a@x.com", "a@x.com"}, {}, QStringList{"EmailDestinatario=a@x.com,a@x.com"} + fim},
      {{}, {"t@y.com"}, QStringList{"EmailDestinatario=t@y.com"} + fim},
      {{"  "}, {}, {}},
      {{}, {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.destinatario.join(u' ').toStdString() + "/" +
                 c.transportadora.join(u' ').toStdString());
    EXPECT_EQ(linhasEmailNFe(c.destinatario, c.transportadora, QStringLiteral("123")), c.esperado);
  }
}
