// Launch forms of the paying banks on the payment-modality record: per bank and item,
// the code and the columns written and cleared, new record against stored one; the
// Bradesco Pag-For and HSBC sub-tabs and their set-up at the editor's start; the list
// banks' descriptions; the clearing house; and, against the database, Santander's
// favoured bank, the supplier's PIX key and the observation warning.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QMap>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/TestDatabase.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "payment_modality/windows/FormasLancamento.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

using namespace modalidade;
using data::FieldType;
using testing_support::TestDatabase;

namespace {

using Campos = QMap<QString, QString>;

// Columns of the record that hold numbers and dates; the others are texts.
const QStringList kNumeros{"ID_TITULO_PAGAR_MODALIDADE",
                           "SEQUENCIAL_TITULO_PAGAR",
                           "VALOR",
                           "CODIGO_BANCO_FORNECEDOR",
                           "VALOR_DOCUMENTO",
                           "CODIGO_BANCO",
                           "ID_PARAMETRO_PAGAMENTO_INSS",
                           "TIPO_CONTRIBUINTE",
                           "VALOR_RECEITA_BRUTA_ACUMULADA",
                           "PAGAMENTO_FGTS",
                           "VALOR_HONORARIO",
                           "CODIGO_INDICE",
                           "VALOR_OUTRAS_ENTIDADES",
                           "ID_TIPO_CODBAR",
                           "CODIGO_BANCO_MODALIDADE"};
// Cenario builds these as date fields holding null, while number columns start at 7 and texts at
// "x". alterados() would therefore list a date only if a rule gave it a value.
const QStringList kDatas{"DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
// Columns the editor's query adds to the record's own.
const QStringList kDaConsulta{"BANCO_CREDITO", "CODIGO_PARAMETRO_PAG_INSS",
                              "DESCRICAO_PARAMETRO_PAG_INSS"};

// "COL=value" entries ("COL=" cleared); "@contrib", "@cc", "@conta" and "@banco" stand
// for the contributor, the account and digit, the agency and account, and the whole
// bank data.
Campos campos(const std::vector<const char*>& entradas) {
  // Entries are applied from left to right, so when two name the same column the later one stands.
  Campos c;
  for (const char* e : entradas) {
    const QString s = QString::fromUtf8(e);
    // Stays empty for a plain "COL=value" entry, which is how the code below tells an entry from a
    // shorthand.
    QStringList nomes;
    if (s == QLatin1String("@contrib"))
      nomes = {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"};
    else if (s == QLatin1String("@cc"))
      nomes = {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    else if (s == QLatin1String("@conta"))
      nomes = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
               "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    else if (s == QLatin1String("@banco"))
      nomes = {"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
               "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
               "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
    if (!nomes.isEmpty()) {
      // Each column behind a shorthand is expected to end up empty, so "@cc" gives the same result
      // as "CONTA_CORRENTE_FORNECEDOR=" and "DIGITO_CONTA_FORNECEDOR=" written out.
      for (const QString& n : nomes) c[n] = QString();
      continue;
    }
    // The split is at the first '=', so "FINALIDADE_DOC=20" gives the column and "20", and
    // "CODIGO_FILIAL=" gives the column and an empty text. An entry without '=' that is not one of
    // the shorthands would become both key and value, so a misspelt shorthand ends as an unknown
    // column and the comparison fails.
    const int igual = s.indexOf(u'=');
    c[s.left(igual)] = s.mid(igual + 1);
  }
  return c;
}

// Lays b over a: on a shared column b's value wins. The first map is taken by value, so the
// caller's own map is not changed, and esperado() can stack layers from the general to the
// specific.
Campos junta(Campos a, const Campos& b) {
  for (auto it = b.begin(); it != b.end(); ++it) a[it.key()] = it.value();
  return a;
}

// QMap iterates in key order, so two equal maps always give the same text whatever order they were
// filled in. The tests compare these texts instead of the maps, and the columns that differ can be
// read side by side.
QString mostra(const Campos& c) {
  QStringList l;
  for (auto it = c.begin(); it != c.end(); ++it) l << it.key() + u'=' + it.value();
  return l.join(QStringLiteral(", "));
}

// One run of a rule: the controls, the record (every column filled, so that a cleared
// one shows), the title's row and the steps the rule asked of others, in order.
struct Cenario {
  TelaMemoria tela;
  data::MemDataSet registro, titulo;
  // Holds raw pointers to tela, registro and titulo, and its callbacks capture this. A Cenario
  // must therefore stay where it was constructed: a copied or moved one would keep writing to the
  // first. The database fixture hands it on through a unique_ptr, which leaves the object in
  // place.
  ContextoModalidade ctx;
  // The callbacks only note their name here and do nothing else, so what the tests see in the
  // record comes from the rule itself and not from the steps it asked for.
  QStringList passos;
  // Snapshot of the record just before the rule runs; alterados() compares against it.
  Campos antes;

  // banco goes into the record's own bank column, inserir picks insert state over edit state, and
  // valores replaces the fill in the columns it names.
  Cenario(double banco, bool inserir, const Campos& valores = {}) {
    QVector<data::FieldDef> defs;
    QVariantList linha;
    // defs and linha grow together, one element per column, because the insert branch below pairs
    // field i with value i.
    for (const QString& c : colunas() + kDaConsulta) {
      if (kNumeros.contains(c)) {
        defs.append({c, FieldType::Float});
        linha << 7.0;
      } else if (kDatas.contains(c)) {
        defs.append({c, FieldType::Date});
        linha << QVariant();
      } else {
        // A definition with only a name makes a text column.
        defs.append({c});
        linha << QStringLiteral("x");
      }
    }
    registro.setFieldDefs(defs);
    registro.open();
    // A new record is appended and filled field by field, which leaves it in insert state. A
    // stored one is added as a finished row and then opened with edit(). Rules that write a column
    // only on new records tell the two apart by this state.
    if (inserir) {
      registro.append();
      for (int i = 0; i < defs.size(); ++i) registro.field(i).setValue(linha[i]);
    } else {
      registro.appendRow(linha);
      registro.edit();
    }
    // Set after the fill and before the snapshot, so neither the bank nor the test's own values
    // count as changes. valores comes second and could replace the bank too.
    registro.fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).setValue(banco);
    for (auto it = valores.begin(); it != valores.end(); ++it)
      registro.fieldByName(it.key()).setValue(it.value());
    antes = atual();

    // One title row with no supplier and an empty note. Tests that need a supplier or a note edit
    // this row themselves; the database fixture puts the supplier in.
    titulo.setFieldDefs({{"CODIGO_FORNECEDOR", FieldType::Float}, {"OBSERVACAO_PAGFOR"}});
    titulo.open();
    titulo.appendRow({QVariant(), QString()});

    ctx.tela = &tela;
    ctx.registro = &registro;
    ctx.titulo = &titulo;
    // The three callbacks stand in for work done elsewhere. Since they append in call order,
    // passos also shows in which order a rule asked for them.
    ctx.AplicaModalidadeBanco = [this] { passos << QStringLiteral("AplicaModalidadeBanco"); };
    ctx.TirvelRadioGroup2Click = [this] { passos << QStringLiteral("TirvelRadioGroup2Click"); };
    ctx.saida = [this](const QString& c) { passos << QStringLiteral("saida ") + c; };
  }

  // Every field as text. A null and an empty text compare equal here, because Qt treats a null
  // QString and "" as equal, so a cleared column reads the same whichever way it was emptied.
  Campos atual() const {
    Campos c;
    for (int i = 0; i < registro.fieldCount(); ++i)
      c[registro.field(i).fieldName()] = registro.field(i).asString();
    return c;
  }
  // The columns whose value changed, with their new value.
  Campos alterados() const {
    // A column that is written with the value it already had is not listed. If the record starts
    // with modality "01" and the rule writes "01" again, nothing shows, so a test must start from
    // a different value to prove a write.
    Campos c;
    const Campos agora = atual();
    for (auto it = agora.begin(); it != agora.end(); ++it)
      if (antes.value(it.key()) != it.value()) c[it.key()] = it.value();
    return c;
  }
  QString valor(const char* c) const {
    return registro.fieldByName(QString::fromLatin1(c)).asString();
  }
  // Only sets the selected item. The test has to call the bank's change function afterwards, as
  // nothing in passos or the record comes from this call.
  void escolhe(const char* controle, int indice) {
    tela.setItemIndex(QString::fromLatin1(controle), indice);
  }
};

// ---- Fixed lists: per bank and item, what a choice writes ----------------------------

struct CasoForma {
  // Position of the item in the control's list; it has to follow the order that
  // ItensFormaLancamento() gives.
  int indice;
  // Expected in MODALIDADE_PAGAMENTO. Kept as text because the leading zeros count: "01" and "071"
  // are different codes from "1" and "71".
  const char* codigo;
  std::vector<const char*> sempre;    // written in edit and insert state
  std::vector<const char*> insercao;  // written only in insert state
};

// Describes a paying bank's list and what its choices write. The entries use the notation of
// campos(), and esperado() turns them into the full set of columns expected to change.
struct ListaBanco {
  const char* nome;
  double banco;
  // Passed to ctx.leiaute_pagfor before the choice. It is empty except for Bradesco, where "CNAB
  // 240" selects the list tested here and an empty layout goes with the Pag-For choices of
  // DBComboBox1.
  const char* leiaute;
  const char* controle;
  std::function<void(ContextoModalidade&)> escolha;
  // Expected for every item of the list, in both states or only in insert state. An item's own
  // entries are laid over these, so an item can replace or clear a common value.
  std::vector<const char*> comumSempre, comumInsercao;
  bool inssSalvoDarf;  // the INSS parameter survives only the DARF Normal
  std::vector<CasoForma> casos;
};

// Clears the INSS parameter together with the code the editor's query shows for it; the two
// columns go together in every list that uses this.
const std::vector<const char*> kInss{"CODIGO_PARAMETRO_PAG_INSS=", "ID_PARAMETRO_PAGAMENTO_INSS="};

// Joins two entry lists without touching the shared constant passed first, because a is a copy.
// The entries of b come last and so win in campos().
std::vector<const char*> mais(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Real's tax choices (5 to 14) also empty the favoured party's name and person type.
const std::vector<const char*> kSemFavorecido{"RAZAO_SOCIAL_FAVORECIDO=",
                                              "TIPO_PESSOA_FAVORECIDO="};

const std::vector<ListaBanco>& listasFixas() {
  // Built once, on the first call, and handed out by reference, so callers may keep references to
  // its elements. Banco do Brasil must stay first, because the test of its opening rules takes
  // entry 0 and case 11 by position. A new item needs a row here at the same position as in the
  // control's list.
  static const std::vector<ListaBanco> l{
      {"Banco do Brasil",
       1,
       "",
       "dbFormaLancamento",
       dbFormaLancamentoChange,
       kInss,
       {"TIPO_PESSOA_FAVORECIDO=F", "FINALIDADE_DOC=20"},
       false,
       {{0, "01", {"CODIGO_BANCO_FORNECEDOR=1", "@contrib"}, {}},
        {1, "02", {"@cc", "@contrib"}, {}},
        {2, "03", {"@contrib"}, {}},
        {3, "04", {"FINALIDADE_DOC=30", "@contrib"}, {}},
        {4, "05", {}, {"FINALIDADE_DOC=20"}},
        {5, "10", {"@banco"}, {}},
        {6, "30", {}, {"FINALIDADE_DOC=98"}},
        {7, "31", {}, {"FINALIDADE_DOC=98"}},
        {8, "11", {}, {"FINALIDADE_DOC=98"}},
        {9, "16", {}, {"FINALIDADE_DOC=98"}},
        {10, "17", {}, {"FINALIDADE_DOC=98"}},
        {11,
         "18",
         {},
         {"FINALIDADE_DOC=98", "CODIGO_RECEITA_TRIBUTO=6106", "VALOR_RECEITA_BRUTA_ACUMULADA=0"}},
        {12, "21", {}, {"FINALIDADE_DOC=98"}},
        {13, "22", {}, {"FINALIDADE_DOC=98"}},
        {14, "23", {}, {"FINALIDADE_DOC=98"}},
        {15, "24", {}, {"FINALIDADE_DOC=98"}}}},
      {"Real",
       356,
       "",
       "dbFormaLancamentoReal",
       dbFormaLancamentoRealChange,
       kInss,
       {"TIPO_PESSOA_FAVORECIDO=F", "TIPO_CONTRIBUINTE=2", "FINALIDADE_DOC=20"},
       false,
       {{0, "01", {"CODIGO_BANCO_FORNECEDOR=356", "@contrib"}, {}},
        {1, "02", {"@cc", "@contrib"}, {}},
        {2, "03", {"@contrib"}, {}},
        {3, "10", {"CODIGO_BANCO_FORNECEDOR=356", "@cc", "@contrib"}, {}},
        {4, "11", {}, {"FINALIDADE_DOC=22"}},  // an FGTS payment (the flag is set)
        {5, "16", kSemFavorecido, {"FINALIDADE_DOC=22"}},
        {6, "17", kSemFavorecido, {"FINALIDADE_DOC=22"}},
        {7,
         "18",
         kSemFavorecido,
         {"FINALIDADE_DOC=22", "CODIGO_RECEITA_TRIBUTO=6106", "VALOR_RECEITA_BRUTA_ACUMULADA=0"}},
        {8, "20", kSemFavorecido, {}},
        {9, "22", kSemFavorecido, {"FINALIDADE_DOC=22"}},
        {10, "23", kSemFavorecido, {"FINALIDADE_DOC=22"}},
        {11, "24", kSemFavorecido, {"FINALIDADE_DOC=22"}},
        {12, "25", kSemFavorecido, {"FINALIDADE_DOC=22"}},
        {13, "26", mais(kSemFavorecido, {"FINALIDADE_DOC=22"}), {}},
        {14, "27", mais(kSemFavorecido, {"FINALIDADE_DOC=22", "NUMERO_PARCELA_NOTIFICACAO=5"}), {}},
        {15, "30", {"FINALIDADE_DOC=98"}, {}},
        {16, "31", {"FINALIDADE_DOC=98", "@contrib"}, {}},
        {17, "41", {"@contrib"}, {}},
        {18, "43", {"@contrib"}, {}}}},
      {"Unibanco",
       409,
       "",
       "dbFormaLancamentoUnb",
       dbFormaLancamentoUnbChange,
       kInss,
       {"TIPO_PESSOA_FAVORECIDO=F", "CODIGO_COMPENSACAO=5"},
       false,
       {{0, "01", {"@contrib"}, {"FINALIDADE_DOC=2"}},
        {1, "02", {"@contrib", "CODIGO_BANCO_FORNECEDOR=409"}, {"FINALIDADE_DOC=2"}},
        {2, "03", {"@contrib", "FINALIDADE_DOC=", "CODIGO_BANCO_FORNECEDOR=409"}, {}},
        {3, "04", {"@contrib", "CODIGO_BANCO_FORNECEDOR=409"}, {"FINALIDADE_DOC=7"}},
        {4, "30", {"@contrib"}, {}},
        {5, "31", {"@contrib", "FINALIDADE_DOC=9"}, {}},
        {6, "05", {"TIPO_CONTRIBUINTE=1", "FINALIDADE_DOC=6"}, {"CODIGO_RECEITA_TRIBUTO=6106"}},
        {7, "06", {"TIPO_CONTRIBUINTE=1", "FINALIDADE_DOC=6"}, {}},
        {8, "07", {"TIPO_CONTRIBUINTE=1", "FINALIDADE_DOC=6"}, {}}}},
      {"Citibank",
       745,
       "",
       "dbFormaLancamentoCtb",
       dbFormaLancamentoCtbChange,
       mais(kInss, {"FINALIDADE_DOC=", "CODIGO_COMPENSACAO="}),
       {"TIPO_PESSOA_FAVORECIDO=F"},
       false,
       {{0, "071", {"CODIGO_FILIAL="}, {}},
        {1, "072", {"CODIGO_FILIAL="}, {}},
        {2, "073", {}, {}},
        {3, "081", {"CODIGO_FILIAL="}, {}},
        {4, "083", {"CODIGO_FILIAL="}, {}}}},
      {"Itaú",
       341,
       "",
       "dbFormaLancamentoItau",
       dbFormaLancamentoItauChange,
       {},
       {"TIPO_PESSOA_FAVORECIDO=F", "TIPO_CONTRIBUINTE=2", "FINALIDADE_DOC=20"},
       true,
       {{0, "01", {}, {}},
        {1, "02", {"@conta"}, {}},
        {2, "03", {}, {}},
        {3, "05", {}, {}},
        {4, "06", {}, {}},
        {5, "07", {}, {}},
        {6, "10", {"@conta"}, {}},
        {7, "13", {}, {}},
        {8, "16", {}, {}},
        {9, "17", {}, {}},
        {10, "18", {}, {}},
        {11, "19", {}, {}},
        {12, "22", {}, {}},
        {13, "25", {}, {}},
        {14, "27", {}, {}},
        {15, "28", {}, {}},
        {16, "30", {}, {}},
        {17, "31", {}, {}},
        {18, "41", {}, {}},
        {19, "43", {}, {}},
        {20, "60", {}, {}},
        // The record has a key of its own: the supplier's is not looked up.
        {21, "45", {"@banco", "PIX_QRCODE=", "FINALIDADE_DOC=20"}, {}},
        {22, "47", {"@banco", "TIPO_CHAVE=", "CHAVE_PIX=", "FINALIDADE_DOC=20"}, {}}}},
      {"Bradesco CNAB 240",
       237,
       "CNAB 240",
       "DBCBFormaLancamentoBradesco",
       DBCBFormaLancamentoBradescoChange,
       {},
       {"TIPO_PESSOA_FAVORECIDO=F", "TIPO_CONTRIBUINTE=2", "FINALIDADE_DOC=01"},
       true,
       {{0, "99", {}, {}},
        {1, "04", {}, {}},
        {2, "02", {"@conta"}, {}},
        {3, "01", {}, {}},
        {4, "05", {}, {}},
        {5, "50", {}, {}},
        {6, "71", {}, {}},
        {7, "72", {}, {}},
        {8, "03", {}, {}},
        {9, "40", {}, {}},
        {10, "73", {}, {}},
        {11, "70", {}, {}},
        {12, "30", {}, {}},
        {13, "10", {}, {}},
        {14, "20", {}, {}},
        {15, "11", {}, {}},
        {16, "31", {}, {}},
        {17, "47", {"@banco", "TIPO_CHAVE=", "CHAVE_PIX="}, {}},
        {18, "45", {"@banco", "PIX_QRCODE="}, {}},
        {19, "43", {}, {}},
        {20, "41", {}, {}},
        {21, "44", {}, {}},
        {22, "16", {}, {}},
        {23, "18", {}, {}},
        {24, "21", {}, {}},
        {25, "27", {}, {}},
        {26, "23", {}, {}},
        {27, "22", {}, {}},
        {28, "24", {}, {}},
        {29, "17", {}, {}},
        {30, "19", {}, {}},
        {31, "25", {}, {}},
        {32, "26", {}, {}}}},
  };
  return l;
}

// What a choice of `lista` with the item `c` must leave in the record.
Campos esperado(const ListaBanco& lista, const CasoForma& c, bool inserir, Campos extra = {}) {
  // Builds the expectation in layers, each replacing the one before: the bank's common values,
  // those for a new record, the caller's extra, the code, then the item's own. Real's item 0 on a
  // new record first gets TIPO_CONTRIBUINTE=2 and then "@contrib" empties it, so the column is
  // expected to be empty.
  Campos e = campos(lista.comumSempre);
  if (inserir) e = junta(e, campos(lista.comumInsercao));
  // extra comes after the common values but before the item's, so an item that sets the same
  // column itself still prevails.
  e = junta(e, extra);
  e[QStringLiteral("MODALIDADE_PAGAMENTO")] = QString::fromLatin1(c.codigo);
  e = junta(e, campos(c.sempre));
  // Last of the item's layers. Banco do Brasil's item 6 on a new record has FINALIDADE_DOC=20 from
  // the common values and ends with 98; on a stored record the column is not expected to change at
  // all.
  if (inserir) e = junta(e, campos(c.insercao));
  // Itaú and Bradesco empty the INSS columns for every code but "16". With that code the columns
  // are left out of the expectation, so a rule that cleared them would fail the test.
  if (lista.inssSalvoDarf && qstrcmp(c.codigo, "16") != 0) e = junta(e, campos(kInss));
  return e;
}

// Runs every item of every fixed list on a new and on a stored record and compares the complete
// set of changed columns. A column written without being in the table fails just as a missing one
// does.
TEST(FormasLancamento, EachFixedListItemWritesItsCodeAndColumns) {
  for (const ListaBanco& lista : listasFixas()) {
    // Ties the table to the real list: an item added to one and not to the other fails here, even
    // if every listed case still passes.
    EXPECT_EQ(ItensFormaLancamento(QString::fromLatin1(lista.controle)).size(),
              int(lista.casos.size()))
        << lista.nome;
    for (const CasoForma& c : lista.casos)
      for (bool inserir : {true, false}) {
        // A fresh record for each run, so no choice sees what an earlier one wrote. No session is
        // set up here; cases that read the database belong in the fixture further down.
        Cenario s(lista.banco, inserir);
        s.ctx.leiaute_pagfor = QString::fromLatin1(lista.leiaute);
        s.escolhe(lista.controle, c.indice);
        lista.escolha(s.ctx);
        const Campos e = esperado(lista, c, inserir);
        EXPECT_EQ(mostra(s.alterados()), mostra(e))
            << lista.nome << " item " << c.indice << (inserir ? " (new)" : " (stored)");
        // The bank's rules for the controls must be asked for exactly once, and no other step may
        // be taken.
        EXPECT_EQ(s.passos, QStringList{"AplicaModalidadeBanco"}) << lista.nome << c.indice;
        // Itaú's choices must also leave this tab hidden, whichever item is chosen.
        if (lista.banco == 341) {
          EXPECT_FALSE(s.tela.visivel(QStringLiteral("TabCreditoCCItau"))) << c.indice;
        }
      }
  }
}

// Item texts are compared character by character, trailing blanks and tabs included, since a
// stored description is found again by its exact text.
TEST(FormasLancamento, ItemTextsKeepTheirMarksAndMatchStoredDescriptions) {
  const QStringList bradesco = ItensFormaLancamento(QStringLiteral("DBCBFormaLancamentoBradesco"));
  // Asserted before the items are read by position, as an index past the end of the list would be
  // invalid.
  ASSERT_EQ(bradesco.size(), 33);
  EXPECT_EQ(bradesco[0], QStringLiteral("Cadastro de favorecidos \t"));
  EXPECT_EQ(bradesco[3], QStringLiteral("Crédito em Conta Corrente\t"));
  EXPECT_EQ(bradesco[12], QStringLiteral("Liquidação de Títulos do Próprio Banco"));
  EXPECT_EQ(bradesco[18], QStringLiteral("Pix Transferência"));
  EXPECT_EQ(bradesco[20], QStringLiteral("TED - Outra Titularidade \t"));
  EXPECT_EQ(bradesco[32], QStringLiteral("Tributo - Licenciamento\t"));
  // A description stored without its tab matches no item.
  EXPECT_EQ(bradesco.indexOf(QStringLiteral("Crédito em Conta Corrente")), -1);

  const struct {
    const char* lista;
    int indice;
    const char16_t* texto;
  } textos[] = {
      {"dbFormaLancamento", 5, u"OP à disposição"},
      {"dbFormaLancamento", 15, u"Tributo - GARE-SP ITCMD"},
      {"dbFormaLancamentoReal", 18, u"TED - Mesma Titularidade"},
      {"dbFormaLancamentoUnb", 2, u"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial"},
      {"dbFormaLancamentoCtb", 1,
       u"Transf. de fundos de uma conta Citibank para outra conta Citibank"},
      {"dbFormaLancamentoItau", 2, u"DOC \"C\""},
      {"dbFormaLancamentoItau", 22, u"PIX QR-CODE"},
      {"dbFormaLancamentoSantander", 8, u"Caixa \"Autenticação\""},
      {"dbFormaLancamentoSantander", 17, u"Ordem de Crédito por Teleprocessamento - OCT"},
      {"DBComboBox1", 7, u"Rastreamento de Titulo (DDA)"},
      {"DBComboBox2", 7, u"Liquidação de Títulos em Carteira em outros Bancos"},
      {"DBComboBox2", 8, u" "},
  };
  // value() gives an empty text for an index past the end, so a list that is too short fails the
  // comparison instead of stopping the program.
  for (const auto& t : textos)
    EXPECT_EQ(ItensFormaLancamento(QString::fromLatin1(t.lista)).value(t.indice),
              QString::fromUtf16(t.texto))
        << t.lista << " " << t.indice;
  // Both sizes include the last entries: HSBC's ninth item is a single blank, which is a real
  // position in the list although choosing it does nothing.
  EXPECT_EQ(ItensFormaLancamento(QStringLiteral("DBComboBox1")).size(), 8);
  EXPECT_EQ(ItensFormaLancamento(QStringLiteral("DBComboBox2")).size(), 9);
  // This control has no fixed items. Its choice takes the description from a query, as the last
  // test of the document shows.
  EXPECT_TRUE(ItensFormaLancamento(QStringLiteral("cmbSafraModalidade")).isEmpty());
}

// The general table meets this item only with the fill value 7 in PAGAMENTO_FGTS, which counts as
// set. Here 0 and null must both give purpose 98, and 1 must give 22.
TEST(FormasLancamento, RealUtilityPaymentPurposeFollowsTheFgtsFlag) {
  const struct {
    QVariant fgts;
    const char* finalidade;
  } casos[] = {{0, "98"}, {QVariant(), "98"}, {1, "22"}};
  for (const auto& c : casos) {
    // A new record, because for this item the purpose is written only in insert state.
    Cenario s(356, true);
    s.registro.fieldByName(QStringLiteral("PAGAMENTO_FGTS")).setValue(c.fgts);
    s.escolhe("dbFormaLancamentoReal", 4);
    dbFormaLancamentoRealChange(s.ctx);
    EXPECT_EQ(s.valor("FINALIDADE_DOC"), QLatin1String(c.finalidade))
        << c.fgts.toString().toStdString();
  }
}

TEST(FormasLancamento, BancoDoBrasilRulesOnlyForItsOwnRecordsAndNotOnOpeningAStoredOne) {
  // Another paying bank: nothing written, the bank's rules still applied to the controls.
  {
    // The record belongs to bank 237 while the choice is made in Banco do Brasil's list, so the
    // expected set of changes is empty.
    Cenario s(237, true);
    s.escolhe("dbFormaLancamento", 11);
    dbFormaLancamentoChange(s.ctx);
    EXPECT_TRUE(s.alterados().isEmpty()) << mostra(s.alterados()).toStdString();
    EXPECT_EQ(s.passos, QStringList{"AplicaModalidadeBanco"});
  }
  // A stored administrative credit whose account came from the title's favoured party:
  // opening it keeps the account and leaves the record unchanged.
  {
    // Modality "02" is the item that clears the account and digit when chosen, so it would lose
    // the 1234 if opening applied the same rule as a choice.
    Cenario s(1, false, {{"MODALIDADE_PAGAMENTO", "02"}, {"CONTA_CORRENTE_FORNECEDOR", "1234"}});
    // The constructor has already written fields while editing. Posting and opening the record
    // again starts a clean edit, so modified() below reports only what the opening rule does.
    s.registro.post();
    s.registro.edit();
    s.escolhe("dbFormaLancamento", 1);
    AplicaFormaLancamentoBBInicio(s.ctx);
    EXPECT_FALSE(s.registro.modified());
    EXPECT_EQ(s.valor("CONTA_CORRENTE_FORNECEDOR"), QLatin1String("1234"));
    // Choosing the item again does clear it.
    AplicaFormaLancamentoBB(s.ctx);
    EXPECT_EQ(s.valor("CONTA_CORRENTE_FORNECEDOR"), QString());
  }
  // A new record gets the rules of its description.
  {
    Cenario s(1, true);
    s.escolhe("dbFormaLancamento", 11);
    AplicaFormaLancamentoBBInicio(s.ctx);
    // On a new record the start writes everything the choice would: code 18, purpose 98, tax code
    // 6106 and a gross revenue of 0, besides the common values. What it does not do is ask for
    // AplicaModalidadeBanco, so the list of steps stays empty.
    EXPECT_EQ(mostra(s.alterados()),
              mostra(esperado(listasFixas()[0], listasFixas()[0].casos[11], true)));
    EXPECT_TRUE(s.passos.isEmpty());
  }
}

// Item 0 is the credit to an account. Whatever bank the record named, it ends with 33; the message
// appears when the earlier bank was another one or was missing.
TEST(FormasLancamento, SantanderAccountCreditNeedsAFavouredAccountAtSantander) {
  const struct {
    QVariant banco;
    bool mensagem;
  } casos[] = {{33, false}, {237, true}, {QVariant(), true}};
  for (const auto& c : casos) {
    // Has to exist before the choice, so that the message is recorded here and can be inspected.
    widgets::ScriptedDialogs dialogs;
    Cenario s(33, false, {{"CODIGO_BANCO_FORNECEDOR", c.banco.toString()}});
    s.escolhe("dbFormaLancamentoSantander", 0);
    dbFormaLancamentoSantanderChange(s.ctx);
    EXPECT_EQ(s.valor("CODIGO_BANCO_FORNECEDOR"), QLatin1String("33"));
    // An assertion, not an expectation, because first() below needs a message to be there.
    ASSERT_EQ(dialogs.messages().size(), c.mensagem ? 1 : 0) << c.banco.toString().toStdString();
    if (!c.mensagem) continue;
    const widgets::ShownMessage& m = dialogs.messages().first();
    EXPECT_EQ(m.icon, widgets::MsgIcon::Information);
    EXPECT_EQ(m.caption, QStringLiteral(".:: Somente Transferência Bancária ::."));
    EXPECT_EQ(m.text, QStringLiteral("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma "
                                     "conta no Banco Santander para efetuar o pagamento!!"));
  }
}

// ---- Clearing house ---------------------------------------------------------------------

TEST(FormasLancamento, ClearingHousePixOnlyWithThePixTransfer) {
  // Two independent rules meet here. The PIX key and its type survive only with modality "45",
  // whatever the group shows. The PIX controls follow the group alone: enabled for item 2,
  // disabled for the others, untouched while the group itself is disabled. Item 2 with any
  // modality other than "45" is refused.
  const struct {
    const char* caso;
    int grupo;  // item shown by Banrisul's group: 0 DOC, 1 TED, 2 PIX, -1 none (Safra's values)
    bool grupoHabilitado;
    const char* modalidade;
    bool recusa, chaveLimpa;
    int pixHabilitado;  // -1: PIX controls left as they were
  } casos[] = {
      {"PIX without PIX transfer", 2, true, "03", true, true, 1},
      {"PIX transfer", 2, true, "45", false, false, 1},
      {"DOC with PIX transfer", 0, true, "45", false, false, 0},
      {"TED", 1, true, "41", false, true, 0},
      {"Safra's group", -1, true, "DOC", false, true, 0},
      {"group disabled", 2, false, "03", true, true, -1},
  };
  for (const auto& c : casos) {
    widgets::ScriptedDialogs dialogs;
    Cenario s(41, false, {{"MODALIDADE_PAGAMENTO", c.modalidade}});
    s.escolhe("rgpBanrisulCamaraCompensacao", c.grupo);
    s.tela.setHabilitado(QStringLiteral("rgpBanrisulCamaraCompensacao"), c.grupoHabilitado);
    // Starts disabled so that the case with a disabled group can show that the click did not
    // enable it.
    s.tela.setHabilitado(QStringLiteral("pnlBanrisulPix"), false);
    bool parou = false;
    // A refusal is reported by a SilentAbort after the message. Only that type is caught; any
    // other exception fails the test.
    try {
      rgpBanrisulCamaraCompensacaoClick(s.ctx);
    } catch (const widgets::SilentAbort&) {
      parou = true;
    }
    EXPECT_EQ(parou, c.recusa) << c.caso;
    // Both columns start as "x", so this is true only if the key and its type were emptied
    // together.
    EXPECT_EQ(s.valor("CHAVE_PIX").isEmpty() && s.valor("TIPO_CHAVE").isEmpty(), c.chaveLimpa)
        << c.caso;
    // Either exactly the key and its type changed or nothing did. A refusal therefore must not
    // alter the modality.
    EXPECT_EQ(s.alterados().size(), c.chaveLimpa ? 2 : 0) << c.caso;
    // In the refused case with an enabled group the PIX controls are still expected to be enabled,
    // so the refusal does not undo or skip their set-up.
    if (c.pixHabilitado >= 0) {
      for (const char* p :
           {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta_pix"})
        EXPECT_EQ(s.tela.habilitado(QString::fromLatin1(p)), c.pixHabilitado == 1) << c.caso << p;
      // The key's edit is made read-only instead of being disabled, hence the opposite sign to the
      // controls above.
      EXPECT_EQ(s.tela.somenteLeitura(QStringLiteral("edt_Banrisul_chave_pix")),
                c.pixHabilitado == 0)
          << c.caso;
    } else {
      EXPECT_FALSE(s.tela.habilitado(QStringLiteral("pnlBanrisulPix"))) << c.caso;
    }
    ASSERT_EQ(dialogs.messages().size(), c.recusa ? 1 : 0) << c.caso;
    if (c.recusa) {
      const widgets::ShownMessage& m = dialogs.messages().first();
      EXPECT_EQ(m.icon, widgets::MsgIcon::Information);
      EXPECT_EQ(m.caption, QStringLiteral(".:: Opção Não Disponível ::."));
      EXPECT_EQ(m.text, QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento "
                                       "= \"Transferências via PIX\""));
    }
  }
}

// ---- Bradesco Pag-For and HSBC ----------------------------------------------------------

const char* const kAbasPagFor[] = {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro",
                                   "TabSheet_ChequeOp", "TabDDA"};

// The controls' state as text, to compare a choice with the start's set-up.
QString estado(const TelaMemoria& t) {
  // Collects hidden, disabled and read-only controls, captions, active tabs and texts. The
  // selected item of a list is left out: a choice sets one and the start's set-up does not, and
  // the two must still compare equal.
  QStringList l;
  for (const QString& c : t.ocultos) l << QStringLiteral("oculto ") + c;
  for (const QString& c : t.desabilitados) l << QStringLiteral("desabilitado ") + c;
  for (const QString& c : t.leitura) l << QStringLiteral("leitura ") + c;
  for (auto it = t.legendas.begin(); it != t.legendas.end(); ++it)
    l << QStringLiteral("legenda ") + it.key() + u'=' + it.value();
  for (auto it = t.abas.begin(); it != t.abas.end(); ++it)
    l << QStringLiteral("aba ") + it.key() + u'=' + it.value();
  for (auto it = t.textos.begin(); it != t.textos.end(); ++it)
    l << QStringLiteral("texto ") + it.key() + u'=' + it.value();
  // Sorted so that the order in which the containers are walked or were filled has no influence on
  // the comparison.
  l.sort();
  return l.join(u'\n');
}

// A Pag-For tab as the form lays it out, before any choice.
void telaPagFor(Cenario& s, bool valorSomenteLeitura) {
  // Everything a choice is expected to switch on starts off here, so that the checks after it
  // prove an action and not a default.
  s.tela.setVisivel(QStringLiteral("PageControl2"), false);
  for (const char* c : {"TirvelRadioGroup2", "TirvelRadioGroup3", "TirvelRadioGroup4"})
    s.tela.setHabilitado(QString::fromLatin1(c), false);
  // The tests run with both values where they need to tell an edit that was set from one that was
  // left as it was.
  s.tela.setSomenteLeitura(QStringLiteral("DBEdit1"), valorSomenteLeitura);
  // Leftover text, so that the choice that empties the edit can be told from those that keep it.
  s.tela.setTexto(QStringLiteral("Edit1"), QStringLiteral("instrução anterior"));
}

// Every Pag-For item is run on new and stored records and with the value edit both editable and
// read-only beforehand. Exactly one of the five sub-tabs may be visible afterwards.
TEST(FormasLancamento, PagForChoicesShowTheirSubTabAlone) {
  const struct {
    int indice;
    const char* codigo;
    const char* aba;
    const char16_t* legenda;  // null: caption left as it is
    char valor;               // DBEdit1: 'E' editable, 'L' read-only, '-' as it was
    std::vector<const char*> mostrados, ocultos;
    bool gruposDocTed;
    std::vector<const char*> insercao;
    QStringList saidas;
  } casos[] = {
      {0,
       "01",
       "TabSheet_cc",
       u"Crédito em Conta Corrente",
       'E',
       {"Label45", "TirvelRadioGroup5"},
       {"Label3", "TirvelDBDateTimeEdit1"},
       false,
       {"TIPO_DOCUMENTO=05"},
       {}},
      {1, "02", "TabSheet_ChequeOp", nullptr, 'L', {}, {}, false, {}, {}},
      {2,
       "03",
       "TabSheet_doc",
       u"DOC - Documento de Ordem de Crédito",
       'E',
       {},
       {"Label2", "TirvelDBDateTimeEdit4"},
       true,
       {},
       {}},
      {3,
       "05",
       "TabSheet_cc",
       u"Crédito em Conta Corrente Real Time",
       'E',
       {"Label3", "TirvelDBDateTimeEdit1"},
       {"Label45", "TirvelRadioGroup5"},
       false,
       {},
       {}},
      {4,
       "07",
       "TabSheet_doc",
       u"TED CIP",
       'L',
       {"Label2", "TirvelDBDateTimeEdit4"},
       {},
       true,
       {"CAMPO_LIVRE=C"},
       {}},
      {5,
       "08",
       "TabSheet_doc",
       u"TED STR",
       'E',
       {"Label2", "TirvelDBDateTimeEdit4"},
       {},
       true,
       {},
       {}},
      {6, "31", "TabSheet_terceiro", nullptr, 'L', {}, {}, false, {}, {"saida edBanco"}},
      {7, "30", "TabDDA", u"Rastreamento de Titulos (DDA)", '-', {"Panel14"}, {}, false, {}, {}},
  };
  for (const auto& c : casos)
    for (bool inserir : {true, false})
      for (bool valorLeitura : {true, false}) {
        // Bank 1 is above zero and is not 237, which is what the slip's exit step and the DDA
        // panel need in order to appear in the expected results.
        Cenario s(237, inserir, {{"CODIGO_BANCO_FORNECEDOR", "1"}});
        telaPagFor(s, valorLeitura);
        // Hidden first, because controls expected to be visible would otherwise pass without the
        // choice doing anything.
        for (const char* o : c.mostrados) s.tela.setVisivel(QString::fromLatin1(o), false);
        s.escolhe("DBComboBox1", c.indice);
        DBComboBox1Change(s.ctx);

        const QString aba = QString::fromLatin1(c.aba);
        EXPECT_TRUE(s.tela.visivel(QStringLiteral("PageControl2"))) << c.indice;
        EXPECT_EQ(s.tela.abaAtiva(QStringLiteral("PageControl2")), aba) << c.indice;
        // Checks the chosen tab and the other four in one pass: visible for the expected name,
        // hidden for the rest.
        for (const char* a : kAbasPagFor)
          EXPECT_EQ(s.tela.visivel(QString::fromLatin1(a)), aba == QLatin1String(a))
              << c.indice << " " << a;
        // A caption is in legendas only if the choice set one, so its absence proves that the tab
        // kept the text of the form.
        if (c.legenda)
          EXPECT_EQ(s.tela.legenda(aba), QString::fromUtf16(c.legenda)) << c.indice;
        else
          EXPECT_FALSE(s.tela.legendas.contains(aba)) << c.indice;
        // With '-' the edit must keep the state given by valorLeitura; with 'E' or 'L' the result
        // must be the same for both starting states.
        EXPECT_EQ(s.tela.somenteLeitura(QStringLiteral("DBEdit1")),
                  c.valor == 'L' || (c.valor == '-' && valorLeitura))
            << c.indice;
        for (const char* m : c.mostrados)
          EXPECT_TRUE(s.tela.visivel(QString::fromLatin1(m))) << c.indice << m;
        for (const char* o : c.ocultos)
          EXPECT_FALSE(s.tela.visivel(QString::fromLatin1(o))) << c.indice << o;
        // These groups belong to the DOC and TED items alone (codes 03, 07 and 08); all other
        // items must leave them disabled.
        for (const char* g : {"TirvelRadioGroup2", "TirvelRadioGroup3", "TirvelRadioGroup4"})
          EXPECT_EQ(s.tela.habilitado(QString::fromLatin1(g)), c.gruposDocTed) << c.indice << g;
        // Only item 0 empties the instruction text; the others must keep the leftover from
        // telaPagFor().
        EXPECT_EQ(s.tela.texto(QStringLiteral("Edit1")).isEmpty(), c.indice == 0) << c.indice;

        // Besides the code, Pag-For writes little: the document type 05 for item 0 and the free
        // field C for item 4, both only on a new record.
        Campos e{{"MODALIDADE_PAGAMENTO", QString::fromLatin1(c.codigo)}};
        if (inserir) e = junta(e, campos(c.insercao));
        EXPECT_EQ(mostra(s.alterados()), mostra(e)) << c.indice;
        // The group's click comes before any exit step. Unlike the fixed lists, these choices do
        // not ask for AplicaModalidadeBanco.
        QStringList passos = c.saidas;
        if (c.gruposDocTed) passos.prepend(QStringLiteral("TirvelRadioGroup2Click"));
        EXPECT_EQ(s.passos, passos) << c.indice;
      }
}

TEST(FormasLancamento, PagForDdaPanelAndSlipBankExitFollowTheSlipsBank) {
  // The two rules treat the slip's bank differently. The DDA panel shows for any bank text that is
  // neither empty nor 237, so "0" shows it. The exit step of the third-party slip needs a number
  // above zero, so "0" and the empty text do not run it, while 237 does.
  const struct {
    const char* banco;
    bool painel;
  } casos[] = {{"", false}, {"237", false}, {"1", true}, {"0", true}};
  for (const auto& c : casos) {
    Cenario s(237, false, {{"CODIGO_BANCO_FORNECEDOR", c.banco}});
    s.escolhe("DBComboBox1", 7);
    DBComboBox1Change(s.ctx);
    EXPECT_EQ(s.tela.visivel(QStringLiteral("Panel14")), c.painel) << c.banco;
    // The third-party slip names its bank only when there is one.
    s.passos.clear();
    s.escolhe("DBComboBox1", 6);
    DBComboBox1Change(s.ctx);
    // toInt() gives 0 for an empty text, which puts a missing bank on the same side as bank 0.
    EXPECT_EQ(s.passos.size(), QString::fromLatin1(c.banco).toInt() > 0 ? 1 : 0) << c.banco;
  }
}

TEST(FormasLancamento, PagForStartSetsUpTheStoredCodeAsItsChoiceWithoutWriting) {
  // For each stored code, compares two equal records: one where the user picks the item and one
  // where only the editor's start runs. Their controls must end up alike.
  for (const FormaPagFor& f : formasPagFor()) {
    const QString codigo = QString::fromLatin1(f.codigo);
    // The position in the table is also the item's index in DBComboBox1. The subtraction works
    // only while formasPagFor() returns the same contiguous table on each call, not a copy.
    const int indice = int(&f - formasPagFor().data());
    for (bool inserir : {true, false}) {
      Cenario escolha(237, inserir,
                      {{"MODALIDADE_PAGAMENTO", codigo}, {"CODIGO_BANCO_FORNECEDOR", "1"}});
      Cenario inicio(237, inserir,
                     {{"MODALIDADE_PAGAMENTO", codigo}, {"CODIGO_BANCO_FORNECEDOR", "1"}});
      // Both screens begin in the same state. HSBC's tab is hidden in both, as the start sets up
      // only the one of the two bank tabs that is visible.
      for (Cenario* s : {&escolha, &inicio}) {
        telaPagFor(*s, true);
        s->tela.setVisivel(QStringLiteral("TabHSBC"), false);
      }
      // Taken before the start runs, for the code that must leave the screen unchanged.
      const QString antes = estado(inicio.tela);
      escolha.escolhe("DBComboBox1", indice);
      DBComboBox1Change(escolha.ctx);
      // A layout other than "CNAB 240": with that one the start leaves the Pag-For tabs alone.
      inicio.ctx.leiaute_pagfor = QStringLiteral("CNAB 500");
      ReaplicaFormaLancamento(inicio.ctx);

      if (codigo == QLatin1String("30")) {
        // A stored DDA record is not set up.
        EXPECT_EQ(estado(inicio.tela), antes);
        EXPECT_TRUE(inicio.alterados().isEmpty());
        continue;
      }
      // The DDA tab is left as it is; everything else as the choice leaves it.
      escolha.tela.setVisivel(QStringLiteral("TabDDA"), true);
      EXPECT_EQ(estado(inicio.tela), estado(escolha.tela)) << f.codigo;
      EXPECT_EQ(inicio.passos, escolha.passos) << f.codigo;
      // The start writes a single default, document type 05 for code 01 on a new record. Code 07
      // shows the contrast: choosing it on a new record writes CAMPO_LIVRE=C, while the start must
      // not.
      const Campos e =
          inserir && codigo == QLatin1String("01") ? Campos{{"TIPO_DOCUMENTO", "05"}} : Campos{};
      EXPECT_EQ(mostra(inicio.alterados()), mostra(e)) << f.codigo << inserir;
    }
  }
}

// The HSBC edits whose state a choice sets: purpose, agency, agency digit, account,
// account digit, value.
const char* const kEdicaoHsbc[] = {
    "TirvelDBRadioGroup12", "DBEdit7", "DBEdit9", "DBEdit8", "DBEdit10", "DBEdit3"};
// The label, edit, text and button of the INSS parameter, shown and hidden as a group; only code
// 34 shows them.
const char* const kInssHsbc[] = {"Label17", "DBEdit11", "DBText4", "SpeedButton9"};

void telaHsbc(Cenario& s, bool somenteLeitura) {
  // All six edits begin in the same state, and the tests run both states to recognise those a
  // choice does not touch.
  for (const char* e : kEdicaoHsbc)
    s.tela.setSomenteLeitura(QString::fromLatin1(e), somenteLeitura);
  s.tela.setVisivel(QStringLiteral("PageControl3"), false);
}

TEST(FormasLancamento, HsbcChoicesSetTheirSubTabFieldsAndEdits) {
  // The pattern in edicao follows the order of kEdicaoHsbc. "EEELL-" for code 02 means purpose,
  // agency and agency digit editable, account and account digit read-only, and the value edit as
  // it was before.
  const struct {
    int indice;
    const char* codigo;
    const char* aba;
    const char16_t* legenda;
    const char* edicao;  // per edit of kEdicaoHsbc: 'E' editable, 'L' read-only, '-' as it was
    int inss;            // INSS controls: 1 shown, 0 hidden, -1 as they were
    std::vector<const char*> escritas;  // on a new record without a favoured bank
    QStringList saidas;
  } casos[] = {
      {0,
       "01",
       "TabSheet1",
       u"Crédito em Conta Corrente",
       "EEEEEE",
       0,
       {"TIPO_CONTA=1", "CODIGO_BANCO_FORNECEDOR=399",
        "CODIGO_PARAMETRO_PAG_INSS=", "ID_PARAMETRO_PAGAMENTO_INSS="},
       {"saida DBEdit6"}},
      {1,
       "02",
       "TabSheet1",
       u"Crédito Administrativo",
       "EEELL-",
       0,
       {"CODIGO_BANCO_FORNECEDOR=399",
        "CODIGO_PARAMETRO_PAG_INSS=", "ID_PARAMETRO_PAGAMENTO_INSS="},
       {"saida DBEdit6"}},
      {2,
       "03",
       "TabSheet1",
       u"DOC - Documento de Ordem de Crédito",
       "EEEEEE",
       0,
       {"CODIGO_PARAMETRO_PAG_INSS=", "ID_PARAMETRO_PAGAMENTO_INSS="},
       {}},
      {3,
       "05",
       "TabSheet1",
       u"Crédito em Conta Poupança",
       "ELLEEE",
       0,
       {"TIPO_CONTA=2", "CODIGO_BANCO_FORNECEDOR=399",
        "CODIGO_PARAMETRO_PAG_INSS=", "ID_PARAMETRO_PAGAMENTO_INSS="},
       {"saida DBEdit6"}},
      {4,
       "07",
       "TabSheet1",
       u"Emissão de Cheque Salário",
       "ELLLL-",
       0,
       {"CODIGO_BANCO_FORNECEDOR=399",
        "CODIGO_PARAMETRO_PAG_INSS=", "ID_PARAMETRO_PAGAMENTO_INSS="},
       {"saida DBEdit6"}},
      {5,
       "34",
       "TabSheet1",
       u"Arrecadação de Tributos Federeais",
       "LLLLL-",
       1,
       {"FINALIDADE_DOC=95", "CODIGO_BANCO_FORNECEDOR=399"},
       {"saida DBEdit6"}},
      {6,
       "30",
       "TabSheet2",
       u"Liquidação de Títulos em Carteira de Cobrança no HSBC",
       "------",
       -1,
       {"TIPO_CONTA=1", "FINALIDADE_DOC=1", "CODIGO_BANCO_FORNECEDOR=399"},
       {"saida DBEdit13"}},
      {7,
       "31",
       "TabSheet2",
       u"Liquidação de Títulos em Carteira de Cobrança em outros Bancos",
       "------",
       -1,
       {"TIPO_CONTA=1", "FINALIDADE_DOC=1"},
       {}},
  };
  for (const auto& c : casos)
    for (bool leitura : {true, false}) {
      // The empty bank lets the default 399 appear in escritas. With a bank already filled in, the
      // choice would keep it, as the next test shows.
      Cenario s(399, true, {{"CODIGO_BANCO_FORNECEDOR", ""}});
      telaHsbc(s, leitura);
      // The opposite of what is expected where the item sets these controls. Items marked -1 start
      // with them visible and must leave them so.
      for (const char* i : kInssHsbc) s.tela.setVisivel(QString::fromLatin1(i), c.inss != 1);
      s.escolhe("DBComboBox2", c.indice);
      DBComboBox2Change(s.ctx);

      const bool credito = qstrcmp(c.aba, "TabSheet1") == 0;
      EXPECT_TRUE(s.tela.visivel(QStringLiteral("PageControl3"))) << c.indice;
      EXPECT_EQ(s.tela.visivel(QStringLiteral("TabSheet1")), credito) << c.indice;
      EXPECT_EQ(s.tela.visivel(QStringLiteral("TabSheet2")), !credito) << c.indice;
      EXPECT_EQ(s.tela.abaAtiva(QStringLiteral("PageControl3")), QLatin1String(c.aba)) << c.indice;
      EXPECT_EQ(s.tela.legenda(QString::fromLatin1(c.aba)), QString::fromUtf16(c.legenda))
          << c.indice;
      // The 6 has to match both the length of kEdicaoHsbc and that of every pattern in the table.
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.tela.somenteLeitura(QString::fromLatin1(kEdicaoHsbc[i])),
                  c.edicao[i] == 'L' || (c.edicao[i] == '-' && leitura))
            << c.indice << " " << kEdicaoHsbc[i];
      // Shown for 1 because the choice showed them, and for -1 because they were visible from the
      // beginning.
      for (const char* i : kInssHsbc)
        EXPECT_EQ(s.tela.visivel(QString::fromLatin1(i)), c.inss == 1 || c.inss == -1)
            << c.indice << i;
      // A complete comparison again. Codes 34, 30 and 31 do not list the INSS columns, so for them
      // the parameter must survive the choice.
      EXPECT_EQ(mostra(s.alterados()),
                mostra(junta(campos(c.escritas), {{"MODALIDADE_PAGAMENTO", c.codigo}})))
          << c.indice;
      EXPECT_EQ(s.passos, c.saidas) << c.indice;
    }

  // The blank item changes nothing.
  Cenario s(399, true);
  // estado() does not include the selected item, so picking the blank one is not itself a
  // difference.
  const QString antes = estado(s.tela);
  s.escolhe("DBComboBox2", 8);
  DBComboBox2Change(s.ctx);
  EXPECT_EQ(estado(s.tela), antes);
  EXPECT_TRUE(s.alterados().isEmpty());
}

TEST(FormasLancamento, HsbcBankDefaultsOnlyAnEmptyBankAndOtherBanksCollectionClearsOnly399) {
  // Items 0 and 6 fill in 399 only when the bank is empty and run their exit step either way. Item
  // 7 works the other way round: it empties 399, keeps any other bank and runs no exit step.
  const struct {
    int indice;
    const char* antes;
    const char* depois;
    const char* saida;
  } casos[] = {
      {0, "", "399", "saida DBEdit6"},  {0, "1", "1", "saida DBEdit6"},
      {6, "", "399", "saida DBEdit13"}, {6, "237", "237", "saida DBEdit13"},
      {7, "399", "", nullptr},          {7, "1", "1", nullptr},
  };
  for (const auto& c : casos) {
    // A stored record, which shows that the default bank is not limited to new records.
    Cenario s(399, false, {{"CODIGO_BANCO_FORNECEDOR", c.antes}});
    s.escolhe("DBComboBox2", c.indice);
    DBComboBox2Change(s.ctx);
    EXPECT_EQ(s.valor("CODIGO_BANCO_FORNECEDOR"), QLatin1String(c.depois)) << c.indice << c.antes;
    EXPECT_EQ(s.passos, c.saida ? QStringList{c.saida} : QStringList{}) << c.indice << c.antes;
  }
}

// The HSBC counterpart of the Pag-For start test, on stored records only, with the few points
// where start and choice differ put right before the comparison.
TEST(FormasLancamento, HsbcStartSetsUpTheStoredCodeWithoutDefaultsOrWrites) {
  for (const FormaHsbc& f : formasHsbc()) {
    // The blank item has no code, so no stored record can lead to it.
    if (!f.codigo) continue;
    const QString codigo = QString::fromLatin1(f.codigo);
    // As with Pag-For, the position in the table serves as the item's index, so formasHsbc() must
    // return the same contiguous table on each call.
    const int indice = int(&f - formasHsbc().data());
    Cenario escolha(399, false,
                    {{"MODALIDADE_PAGAMENTO", codigo}, {"CODIGO_BANCO_FORNECEDOR", "1"}});
    Cenario inicio(399, false,
                   {{"MODALIDADE_PAGAMENTO", codigo}, {"CODIGO_BANCO_FORNECEDOR", "1"}});
    for (Cenario* s : {&escolha, &inicio}) telaHsbc(*s, true);
    escolha.escolhe("DBComboBox2", indice);
    DBComboBox2Change(escolha.ctx);
    inicio.tela.setVisivel(QStringLiteral("TabBradesco"), false);
    ReaplicaFormaLancamento(inicio.ctx);

    // Differences from the choice: the value edit of the administrative credit and the
    // caption of the other banks' collection.
    escolha.tela.setVisivel(QStringLiteral("TabBradesco"), false);
    // telaHsbc() made every edit read-only. The choice of code 02 leaves the value edit that way,
    // while the start makes it editable.
    if (codigo == QLatin1String("02"))
      escolha.tela.setSomenteLeitura(QStringLiteral("DBEdit3"), false);
    if (codigo == QLatin1String("31"))
      escolha.tela.setLegenda(QStringLiteral("TabSheet2"),
                              QStringLiteral("Liquidação de Títulos em Carteira em outros Bancos"));
    EXPECT_EQ(estado(inicio.tela), estado(escolha.tela)) << f.codigo;
    // Bank 1 and the code are already stored, and the start must not add defaults such as
    // TIPO_CONTA=1, which the same item writes when it is chosen.
    EXPECT_TRUE(inicio.alterados().isEmpty())
        << f.codigo << mostra(inicio.alterados()).toStdString();
    // The start runs the slip bank's exit for both collections, including 31, whose choice runs
    // none. The exit of DBEdit6, which most credit items run when chosen, is not run at the start.
    const bool cobranca = codigo == QLatin1String("30") || codigo == QLatin1String("31");
    EXPECT_EQ(inicio.passos, cobranca ? QStringList{"saida DBEdit13"} : QStringList{}) << f.codigo;
  }
  // Only the visible one of the two tabs is set up, and a code of neither list changes nothing.
  for (const char* codigo : {"01", "99"}) {
    Cenario s(237, false, {{"MODALIDADE_PAGAMENTO", codigo}});
    s.tela.setVisivel(QStringLiteral("TabBradesco"), false);
    s.tela.setVisivel(QStringLiteral("TabHSBC"), false);
    const QString antes = estado(s.tela);
    ReaplicaFormaLancamento(s.ctx);
    EXPECT_EQ(estado(s.tela), antes) << codigo;
  }
  // Code 01 exists in the Pag-For table, so only the CNAB 240 layout can be the reason why the
  // screen stays as it was.
  Cenario cnab(237, false, {{"MODALIDADE_PAGAMENTO", "01"}});
  cnab.ctx.leiaute_pagfor = QStringLiteral("CNAB 240");
  cnab.tela.setVisivel(QStringLiteral("TabHSBC"), false);
  const QString antes = estado(cnab.tela);
  ReaplicaFormaLancamento(cnab.ctx);
  EXPECT_EQ(estado(cnab.tela), antes);
}

// ---- Against the database --------------------------------------------------------------

class FormasLancamentoBanco : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // A raw connection owned by the fixture: the session borrows it, and TearDown() closes it.
    conexao = db->connect(QStringLiteral("joao"));
    // Queries made through the session run with this role's rights. PQexec() returns a result that
    // has to be released even when it is of no interest.
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    sessao = std::make_unique<data::Session>();
    sessao->adopt(conexao);
    fornecedor = db->scalar(QStringLiteral(
        "SELECT codigo_fornecedor FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 38"));
  }
  void TearDown() override {
    // The session goes first because it works on the connection closed next. The null check covers
    // a SetUp() that ended before connecting.
    sessao.reset();
    if (conexao) PQfinish(conexao);
  }
  // Record 3 of title 38 (stored with favoured bank 341), through Santander.
  std::unique_ptr<Cenario> cenario(double banco, bool inserir, Campos valores = {}) {
    // valores is laid over the keys, so a test can point the record at another id or another title
    // and keep the rest.
    const Campos chave{{"ID_TITULO_PAGAR_MODALIDADE", "3"}, {"SEQUENCIAL_TITULO_PAGAR", "38"}};
    auto s = std::make_unique<Cenario>(banco, inserir, junta(chave, valores));
    s->ctx.sessao = sessao.get();
    // The title built by Cenario has no supplier; it gets the one of title 38, which the supplier
    // look-ups need. The row is posted so that the rule reads it as stored.
    s->titulo.edit();
    s->titulo.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).setValue(fornecedor);
    s->titulo.post();
    return s;
  }
  // Expected names are read from the bank table itself, so the tests do not depend on how a bank
  // is spelled there.
  QString nomeBanco(int codigo) {
    return db->scalar(
        QStringLiteral("SELECT nome FROM zorva_fin.banco WHERE codigo_banco = %1").arg(codigo));
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  std::unique_ptr<data::Session> sessao;
  QString fornecedor;
};

TEST_F(FormasLancamentoBanco, SantanderItemsWriteTheirCodeAndTheFavouredBank) {
  // Kept apart from the fixed lists because these choices read the favoured bank from the
  // database. Only the items' own columns are listed; the bank and its name come in through
  // esperado()'s extra.
  const ListaBanco santander{
      "Santander",
      33,
      "",
      "dbFormaLancamentoSantander",
      dbFormaLancamentoSantanderChange,
      kInss,
      {"FINALIDADE_DOC=20"},
      false,
      {{0, "01", {"CODIGO_COMPENSACAO=000", "CODIGO_BANCO_FORNECEDOR=33"}, {}},
       {1, "03", {"CODIGO_COMPENSACAO=700"}, {}},
       {2, "05", {}, {}},
       {3, "10", {"@conta"}, {}},
       {4, "11", {}, {}},
       {5, "16", {}, {}},
       {6, "17", {}, {}},
       {7, "18", {}, {}},
       {8, "20", {}, {}},
       {9, "22", {}, {}},
       {10, "23", {}, {}},
       {11, "24", {}, {}},
       {12, "25", {}, {}},
       {13, "26", {}, {}},
       {14, "27", {}, {}},
       {15, "30", {}, {}},
       {16, "31", {}, {}},
       {17, "35", {}, {}}}};
  ASSERT_EQ(ItensFormaLancamento(QStringLiteral("dbFormaLancamentoSantander")).size(), 18);
  // Record 3 is stored with bank 341, so every item but the first must write 341 and that bank's
  // name over the fill.
  const Campos padrao{{"CODIGO_BANCO_FORNECEDOR", "341"}, {"BANCO_CREDITO", nomeBanco(341)}};
  // An empty name would make the comparison below pass even if the rule had found no bank.
  ASSERT_FALSE(padrao.value(QStringLiteral("BANCO_CREDITO")).isEmpty());
  for (const CasoForma& c : santander.casos)
    for (bool inserir : {true, false}) {
      widgets::ScriptedDialogs dialogs;
      auto s = cenario(33, inserir);
      s->escolhe("dbFormaLancamentoSantander", c.indice);
      dbFormaLancamentoSantanderChange(s->ctx);
      // Item 0 sets bank 33 by itself and leaves the name alone, so it gets no extra. Item 3
      // empties agency and account, yet still takes bank 341.
      EXPECT_EQ(mostra(s->alterados()),
                mostra(esperado(santander, c, inserir, c.indice == 0 ? Campos{} : padrao)))
          << "item " << c.indice << (inserir ? " (new)" : " (stored)");
      // The fill leaves bank 7 in the record, which is not 33, so the account credit of item 0
      // brings up its message. The title's note is empty, so no item adds a warning.
      EXPECT_EQ(dialogs.messages().size(), c.indice == 0 ? 1 : 0) << c.indice;
      EXPECT_EQ(s->passos, QStringList{"AplicaModalidadeBanco"});
    }
}

TEST_F(FormasLancamentoBanco, SantanderFavouredBankFallsBackFromRecordToSupplierToAccount) {
  // Gives the supplier bank 237 and an entity with three accounts: bank 1 inactive, banks 104 and
  // 756 active. When the search gets as far as the accounts, the expected answer is 104, so the
  // inactive one must be passed over.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "INSERT INTO zorva_ven.entidade (id_entidade, nome) VALUES (990001, 'Entidade do teste');"
          "UPDATE zorva_mat.fornecedor SET codigo_banco = 237, id_entidade = 990001 "
          " WHERE codigo_fornecedor = %1;"
          "INSERT INTO zorva_fin.conta_corrente_entidade "
          "  (id_conta_corrente_entidade, id_entidade, id_entidade_favorecido, codigo_banco, "
          "ativa) "
          "VALUES (990001, 990001, 990001, 1, 0), (990002, 990001, 990001, 104, 1), "
          "       (990003, 990001, 990001, 756, 1);")
          .arg(fornecedor)));
  const struct {
    const char* caso;
    const char* registro;  // ID_TITULO_PAGAR_MODALIDADE
    const char* preparo;   // SQL run before
    const char* banco;     // CODIGO_BANCO_FORNECEDOR after; null: nothing written
    int nome;              // bank whose name BANCO_CREDITO takes (0: empty)
  } casos[] = {
      {"stored record", "3", nullptr, "341", 341},
      {"record not stored", "999", nullptr, "237", 237},
      {"stored without a bank", "3",
       "UPDATE zorva_fin.titulo_pagar_modalidade SET codigo_banco_fornecedor = NULL "
       " WHERE id_titulo_pagar_modalidade = 3",
       "237", 237},
      {"supplier without a bank", "999",
       "UPDATE zorva_mat.fornecedor SET codigo_banco = NULL WHERE id_entidade = 990001", "104",
       104},
      {"no active account", "999",
       "UPDATE zorva_fin.conta_corrente_entidade SET ativa = 0 WHERE id_entidade = 990001", "0", 0},
  };
  // The cases share one database and build on each other, so their order matters. The last one
  // deactivates the accounts and gets 0 only because the case before it has already removed the
  // supplier's bank.
  for (const auto& c : casos) {
    if (c.preparo) {
      ASSERT_TRUE(db->exec(QString::fromLatin1(c.preparo))) << c.caso;
    }
    auto s = cenario(33, true, {{"ID_TITULO_PAGAR_MODALIDADE", c.registro}});
    BancoFavorecidoSantander(s->ctx);
    // When no source has a bank, 0 is written and the name is emptied; the column is not left with
    // its old value.
    EXPECT_EQ(s->valor("CODIGO_BANCO_FORNECEDOR"), QLatin1String(c.banco)) << c.caso;
    EXPECT_EQ(s->valor("BANCO_CREDITO"), c.nome ? nomeBanco(c.nome) : QString()) << c.caso;
  }
  // A title that is not stored gives no row: nothing is written.
  auto s = cenario(33, true, {{"SEQUENCIAL_TITULO_PAGAR", "999999"}});
  // Unlike the case without an active account, which writes 0, this one must leave the fill values
  // in place.
  BancoFavorecidoSantander(s->ctx);
  EXPECT_TRUE(s->alterados().isEmpty());
}

TEST_F(FormasLancamentoBanco, SantanderWarnsWhenTheChoiceCannotCarryTheTitlesNote) {
  // Items 0, 1, 2, 3 and 8 can carry the note and stay silent. Items 4, 5 and 17 bring up the
  // warning, but only when there is a note: item 4 with an empty one is silent too.
  const struct {
    int indice;
    const char* observacao;
    bool aviso;
  } casos[] = {
      {0, "Enviar ao banco", false}, {1, "Enviar ao banco", false}, {2, "Enviar ao banco", false},
      {3, "Enviar ao banco", false}, {8, "Enviar ao banco", false}, {4, "Enviar ao banco", true},
      {5, "Enviar ao banco", true},  {17, "Enviar ao banco", true}, {4, "", false}};
  for (const auto& c : casos) {
    widgets::ScriptedDialogs dialogs;
    // Bank 33 keeps the account credit's own message away, so that any message counted below is
    // the warning about the note.
    auto s = cenario(33, false, {{"CODIGO_BANCO_FORNECEDOR", "33"}});
    s->titulo.edit();
    s->titulo.fieldByName(QStringLiteral("OBSERVACAO_PAGFOR")).setValue(c.observacao);
    s->titulo.post();
    s->escolhe("dbFormaLancamentoSantander", c.indice);
    dbFormaLancamentoSantanderChange(s->ctx);
    ASSERT_EQ(dialogs.messages().size(), c.aviso ? 1 : 0) << c.indice << c.observacao;
    if (!c.aviso) continue;
    const widgets::ShownMessage& m = dialogs.messages().first();
    EXPECT_EQ(m.icon, widgets::MsgIcon::Warning);
    EXPECT_EQ(m.buttons, widgets::MsgButtons::Ok);
    EXPECT_EQ(m.text, QStringLiteral("Atenção! O Título possui observação Pagamento Eletrônico e "
                                     "a Modalidade selecionada não permite o envio.\r\nPor Favor "
                                     "verificar."));
    // The choice stands.
    EXPECT_EQ(s->valor("MODALIDADE_PAGAMENTO"), QString::fromLatin1(c.indice == 17  ? "35"
                                                                    : c.indice == 4 ? "11"
                                                                                    : "16"));
  }
}

TEST_F(FormasLancamentoBanco, PixTransferTakesTheSuppliersKeyOnlyWhereTheRecordHasNone) {
  // Gives the supplier a key and a type, so that values taken from there can be told from those of
  // the record.
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva_mat.fornecedor SET tipo_chave = '02', "
                                      "chave_pix = 'financeiro@fornecedor.com.br' "
                                      "WHERE codigo_fornecedor = %1")
                           .arg(fornecedor)));
  const struct {
    double banco;
    const char* leiaute;
    const char* controle;
    std::function<void(ContextoModalidade&)> escolha;
    int indice;
    const char* pageControl;
    const char* aba;
  } listas[] = {
      {341, "", "dbFormaLancamentoItau", dbFormaLancamentoItauChange, 21, "pgFormaLancItau",
       "tbPIX"},
      {237, "CNAB 240", "DBCBFormaLancamentoBradesco", DBCBFormaLancamentoBradescoChange, 18,
       "pgFormaLancBradesco", "TabPix"},
  };
  // The key decides. A record with its own key keeps it, and an empty type stays empty. Without a
  // key the supplier's is taken, and the type comes along only if the record has none: a stored
  // "04" remains beside the supplier's key.
  const struct {
    const char *chave, *tipo, *chaveDepois, *tipoDepois;
  } casos[] = {
      {"", "", "financeiro@fornecedor.com.br", "02"},
      {"11999990000", "", "11999990000", "02"},
      {"", "04", "financeiro@fornecedor.com.br", "04"},
      {"11999990000", "01", "11999990000", "01"},
  };
  for (const auto& l : listas)
    for (const auto& c : casos) {
      auto s = cenario(l.banco, true, {{"CHAVE_PIX", c.chave}, {"TIPO_CHAVE", c.tipo}});
      s->ctx.leiaute_pagfor = QString::fromLatin1(l.leiaute);
      s->escolhe(l.controle, l.indice);
      l.escolha(s->ctx);
      EXPECT_EQ(s->valor("CHAVE_PIX"), QLatin1String(c.chaveDepois)) << l.controle << c.chave;
      EXPECT_EQ(s->valor("TIPO_CHAVE"), QLatin1String(c.tipoDepois)) << l.controle << c.tipo;
      // The transfer also empties the QR code and the favoured bank, whichever key was used.
      EXPECT_EQ(s->valor("PIX_QRCODE"), QString());
      EXPECT_EQ(s->valor("CODIGO_BANCO_FORNECEDOR"), QString());
      EXPECT_EQ(s->tela.abaAtiva(QString::fromLatin1(l.pageControl)), QLatin1String(l.aba));
      // Itaú's choice also selects item 2 of this group; Bradesco's does not touch it, so it has
      // no selection.
      EXPECT_EQ(s->tela.itemIndex(QStringLiteral("cxDBRG_itau_pix")), l.banco == 341 ? 2 : -1);
    }
  // A title without a supplier gives empty values.
  auto s = cenario(341, true, {{"CHAVE_PIX", ""}, {"TIPO_CHAVE", ""}});
  // Removes the supplier that cenario() put in, so there is nobody to take a key from.
  s->titulo.edit();
  s->titulo.fieldByName(QStringLiteral("CODIGO_FORNECEDOR")).clear();
  s->titulo.post();
  s->escolhe("dbFormaLancamentoItau", 21);
  dbFormaLancamentoItauChange(s->ctx);
  EXPECT_EQ(s->valor("CHAVE_PIX"), QString());
  EXPECT_EQ(s->valor("TIPO_CHAVE"), QString());
}

// Covers every list with a code table, Santander's included, for no selection and for the first
// position past the end.
TEST_F(FormasLancamentoBanco, AnIndexOutsideTheListWritesNoCode) {
  struct Lista {
    double banco;
    const char* leiaute;
    const char* controle;
    std::function<void(ContextoModalidade&)> escolha;
  };
  std::vector<Lista> listas;
  for (const ListaBanco& l : listasFixas())
    listas.push_back({l.banco, l.leiaute, l.controle, l.escolha});
  listas.push_back({33, "", "dbFormaLancamentoSantander", dbFormaLancamentoSantanderChange});
  listas.push_back({237, "", "DBComboBox1", DBComboBox1Change});
  listas.push_back({399, "", "DBComboBox2", DBComboBox2Change});
  for (const Lista& l : listas) {
    // For a list of n items the positions run from 0 to n-1, so n is the nearest invalid index
    // above them.
    const int fora = int(ItensFormaLancamento(QString::fromLatin1(l.controle)).size());
    ASSERT_GT(fora, 0) << l.controle;
    for (int indice : {-1, fora}) {
      widgets::ScriptedDialogs dialogs;
      auto s = cenario(l.banco, true);
      s->ctx.leiaute_pagfor = QString::fromLatin1(l.leiaute);
      s->escolhe(l.controle, indice);
      const QString antes = estado(s->tela);
      l.escolha(s->ctx);
      // "x" is the fill value, so the modality was not written. For the fixed lists the test makes
      // no statement about the other columns.
      EXPECT_EQ(s->valor("MODALIDADE_PAGAMENTO"), QLatin1String("x")) << l.controle << indice;
      EXPECT_TRUE(dialogs.messages().isEmpty()) << l.controle << indice;
      // Pag-For and HSBC leave everything as it was.
      if (l.banco == 399 || (l.banco == 237 && !*l.leiaute)) {
        EXPECT_TRUE(s->alterados().isEmpty()) << l.controle << indice;
        EXPECT_EQ(estado(s->tela), antes) << l.controle << indice;
      }
    }
  }
}

TEST_F(FormasLancamentoBanco, ListChoicesCopyTheListsDescription) {
  // Takes the place of the description list these banks read: a query over constant rows, so the
  // result does not depend on stored data.
  data::Query lista(*sessao);
  lista.setSql(
      QStringLiteral("SELECT * FROM (VALUES ('CC', 'Crédito em Conta Corrente', 422), "
                     "('DOC', 'DOC - Documento de Crédito', 422)) AS v(modalidade_pagamento, "
                     "descricao_modalidade, codigo_banco)"));
  lista.open();
  const struct {
    std::function<void(ContextoModalidade&)> escolha;
    const char* modalidade;
    bool editando;
    const char* descricao;
  } casos[] = {
      {cmbSafraModalidadeChange, "CC", true, "Crédito em Conta Corrente"},
      {cmbBanrisulModalidadeChange, "DOC", true, "DOC - Documento de Crédito"},
      {cmbSofisaModalidadeChange, "TED", true, ""},      // not in the list: the list shows nothing
      {DBLkC_ModalidadeSicoobChange, "CC", false, "x"},  // browsing: nothing written
  };
  for (const auto& c : casos) {
    auto s = cenario(422, false, {{"MODALIDADE_PAGAMENTO", c.modalidade}});
    // Cancelling returns the record to browse state with its stored row, where the description is
    // still "x".
    if (!c.editando) s->registro.cancel();
    s->ctx.Q_ModalidadePagFor = &lista;
    c.escolha(s->ctx);
    // A modality missing from the list empties the description instead of leaving the old one, as
    // the TED case shows.
    EXPECT_EQ(s->valor("DESCRICAO_MODALIDADE"), QString::fromUtf8(c.descricao)) << c.modalidade;
    // The control rules are asked for even while browsing, when the record itself must not be
    // written.
    EXPECT_EQ(s->passos, QStringList{"AplicaModalidadeBanco"}) << c.modalidade;
  }
}

}  // namespace
