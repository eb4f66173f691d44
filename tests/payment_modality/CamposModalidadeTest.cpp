// The small field steps of the payment-modality editor on a record in memory: the
// Bradesco Pag-For DOC/TED defaults and focus, the HSBC and DDA defaults, the favoured
// party's person type, the bar-code field grid, the description combos' keys; and the
// Citibank branch on the database.
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>

#include "tests/payment_modality/RegrasModalidadeBanco.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "payment_modality/windows/CamposModalidade.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using modalidade::ContextoModalidade;
using modalidade::TelaMemoria;

// A record in edit state (or browse) with the columns these steps read.
struct Registro {
  // Appends one row and leaves it current. A case lists just the leading columns it cares about,
  // and the loop below fills the rest with nulls, so {"C", "1"} leaves TIPO_CONTA and everything
  // after it null. With editar false the record stays in browse state.
  explicit Registro(const QVariantList& valores, bool editar = true) {
    QVector<data::FieldDef> defs;
    for (const char* n : {"CAMPO_LIVRE", "FINALIDADE_DOC", "TIPO_CONTA", "TIPO_DOCUMENTO",
                          "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CODIGO_FILIAL"})
      defs.append({QString::fromLatin1(n), data::FieldType::String});
    r.setFieldDefs(defs);
    r.open();
    QVariantList linha = valores;
    while (linha.size() < defs.size()) linha << QVariant();
    r.appendRow(linha);
    r.first();
    if (editar) r.edit();
    // The context points at members of this same object, so a Registro must stay where it was
    // built; a copy would still act on the first one's screen and record.
    c.tela = &tela;
    c.registro = &r;
  }
  // A null column reads back as an empty string here, so an expected "" means that nothing was
  // written.
  QString v(const char* n) const { return r.fieldByName(QString::fromLatin1(n)).asString(); }
  data::MemDataSet r;
  TelaMemoria tela;
  ContextoModalidade c;
};

// Runs each exit step alone on a new record and checks the one column it may fill and where the
// focus goes. A value the step accepts is kept, and in the finality and account type steps it also
// leaves the focus alone. Only the date edit's exit moves the focus even when the kind was already
// there.
TEST(CamposModalidade, DocTedExitsGiveTheirDefaultsAndMoveTheFocus) {
  struct Caso {
    const char* nome;
    void (*passo)(ContextoModalidade&);
    QVariantList antes;  // CAMPO_LIVRE, FINALIDADE_DOC, TIPO_CONTA
    const char* coluna;
    QString depois;
    QString foco;  // "" stays
    // Stands for the screen after the same-holder choice has hidden TirvelRadioGroup3; the
    // finality step must then send the focus to TirvelRadioGroup4.
    bool grupo3Oculto = false;
  };
  using namespace modalidade;
  // The account type is compared as stored text: "02" is accepted and the focus stays, while the
  // one-digit "2" is rewritten as "02" and counts as a value just given, so the focus moves to
  // TirvelDBRadioGroup1. "1" and null both end as "01".
  const Caso casos[] = {
      {"kind D kept", TirvelDBDateTimeEdit4Exit, {"D"}, "CAMPO_LIVRE", "D", "TirvelRadioGroup2"},
      {"kind C kept", TirvelDBDateTimeEdit4Exit, {"C"}, "CAMPO_LIVRE", "C", "TirvelRadioGroup2"},
      {"no kind: C", TirvelDBDateTimeEdit4Exit, {}, "CAMPO_LIVRE", "C", "TirvelRadioGroup2"},
      {"other text: C", TirvelDBDateTimeEdit4Exit, {"d"}, "CAMPO_LIVRE", "C", "TirvelRadioGroup2"},
      {"no finality: 1, first group",
       TirvelRadioGroup2Exit,
       {"C"},
       "FINALIDADE_DOC",
       "1",
       "TirvelRadioGroup3"},
      {"no finality: 1, second group",
       TirvelRadioGroup2Exit,
       {"D"},
       "FINALIDADE_DOC",
       "1",
       "TirvelRadioGroup4",
       true},
      {"finality kept", TirvelRadioGroup2Exit, {"C", "5"}, "FINALIDADE_DOC", "5", ""},
      {"account type 02 kept", TirvelRadioGroup3Exit, {"C", "1", "02"}, "TIPO_CONTA", "02", ""},
      {"joint account kept", TirvelRadioGroup3Exit, {"C", "1", "11"}, "TIPO_CONTA", "11", ""},
      {"current account 1",
       TirvelRadioGroup3Exit,
       {"C", "1", "1"},
       "TIPO_CONTA",
       "01",
       "TirvelDBRadioGroup1"},
      {"savings account 2 stays savings",
       TirvelRadioGroup3Exit,
       {"C", "1", "2"},
       "TIPO_CONTA",
       "02",
       "TirvelDBRadioGroup1"},
      {"no account type",
       TirvelRadioGroup3Exit,
       {"C", "1"},
       "TIPO_CONTA",
       "01",
       "TirvelDBRadioGroup1"},
      {"HSBC finality 20", DBEdit5Exit, {}, "FINALIDADE_DOC", "20", ""},
      {"HSBC finality kept", TirvelDBRadioGroup6Exit, {"", "7"}, "FINALIDADE_DOC", "7", ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // A new record and screen for each case keep the focus empty at the start, so a focus left by
    // an earlier case can't pass for this one's.
    Registro x(k.antes);
    // Must come before the step, which reads the visibility to choose between the two groups.
    x.tela.setVisivel(QStringLiteral("TirvelRadioGroup3"), !k.grupo3Oculto);
    k.passo(x.c);
    EXPECT_EQ(x.v(k.coluna), k.depois);
    EXPECT_EQ(x.tela.foco, k.foco);
  }
}

// Item 1 shows TirvelRadioGroup4 in place of TirvelRadioGroup3; item 0 and no choice (-1) show the
// reverse. Starting with 1 makes the next pass prove that the click also swaps the groups back,
// since the screen is shared by the three passes.
TEST(CamposModalidade, SameHolderSwapsTheFinalityGroups) {
  Registro x({});
  for (int item : {1, 0, -1}) {
    x.tela.setItemIndex(QStringLiteral("TirvelRadioGroup2"), item);
    modalidade::TirvelRadioGroup2Click(x.c);
    EXPECT_EQ(x.tela.visivel(QStringLiteral("TirvelRadioGroup3")), item != 1) << item;
    EXPECT_EQ(x.tela.visivel(QStringLiteral("TirvelRadioGroup4")), item == 1) << item;
  }
}

// With the group hidden the exit must leave both the column and the focus untouched; otherwise a
// record that has no use for a document type would be given "01".
TEST(CamposModalidade, DdaDocumentTypeOnlyWhileItsGroupShows) {
  for (bool visivel : {true, false}) {
    Registro x({});
    x.tela.setVisivel(QStringLiteral("cxDBRadioGroup18"), visivel);
    modalidade::cxDBRadioGroup10Exit(x.c);
    EXPECT_EQ(x.v("TIPO_DOCUMENTO"), visivel ? QStringLiteral("01") : QString());
    EXPECT_EQ(x.tela.foco, visivel ? QStringLiteral("cxDBRadioGroup18") : QString());
  }
}

// The default "F" needs a name and an empty type together: a type already set to "J" survives, and
// a record without a name gets no type. Each case runs through every edit that can hold the name,
// because they share the same exit rule.
TEST(CamposModalidade, AFavouredNameWithoutPersonTypeIsANaturalPerson) {
  struct Caso {
    QVariant nome, tipo;
    QString depois;
  };
  const Caso casos[] = {
      {QStringLiteral("José da Silva"), QVariant(), QStringLiteral("F")},
      {QStringLiteral("Comercial Ltda."), QStringLiteral("J"), QStringLiteral("J")},
      {QVariant(), QVariant(), QString()},
  };
  for (const Caso& k : casos)
    for (const QString& edit : modalidade::editsNomeFavorecido()) {
      // Four nulls skip the columns before RAZAO_SOCIAL_FAVORECIDO, the fifth in the definition
      // order of Registro.
      Registro x({QVariant(), QVariant(), QVariant(), QVariant(), k.nome, k.tipo});
      EXPECT_TRUE(modalidade::SaidaCampoModalidade(x.c, edit));
      EXPECT_EQ(x.v("TIPO_PESSOA_FAVORECIDO"), k.depois) << edit.toStdString();
    }
}

// The two scroll steps and each value edit's exit call SetaValorCampoBoleto once with false while
// the record is edited. In browse state none of them calls it, so moving through the grid can't
// write to a record that isn't open for editing.
TEST(CamposModalidade, FieldGridWritesOnlyWhileTheRecordIsEdited) {
  for (bool editar : {true, false}) {
    Registro x({}, editar);
    QList<bool> chamadas;
    x.c.SetaValorCampoBoleto = [&](bool todos) { chamadas << todos; };
    modalidade::Q_GridBeforeScroll(x.c);
    modalidade::Q_GridAfterScroll(x.c);
    // The exit still returns true in browse state: skipping the write doesn't hold the user in the
    // field.
    for (const QString& e : modalidade::editsValorCampoBoleto())
      EXPECT_TRUE(modalidade::SaidaCampoModalidade(x.c, e));
    EXPECT_EQ(chamadas, editar ? QList<bool>(2 + modalidade::editsValorCampoBoleto().size(), false)
                               : QList<bool>{});
  }
  // No row is ever added to the grid.
  data::MemDataSet grade;
  grade.setFieldDefs({{QStringLiteral("VALOR_CAMPO"), data::FieldType::String}});
  grade.open();
  // The handler throws before the new row exists, so the data set must come out of append with no
  // rows and back in browse state rather than insert.
  grade.beforeInsert = [](data::DataSet& g) { modalidade::Q_GridBeforeInsert(g); };
  EXPECT_THROW(grade.append(), widgets::SilentAbort);
  EXPECT_EQ(grade.recordCount(), 0);
  EXPECT_EQ(grade.state(), data::DataSetState::Browse);
}

// Without the filter, Down would go to the next item, T to "Título de Terceiro" and End to the
// last one. The index stays at 0, the item the combo selects by itself when it is first filled.
TEST(CamposModalidade, DescriptionCombosTakeNoKeys) {
  QComboBox combo;
  combo.addItems({QStringLiteral("Crédito em Conta"), QStringLiteral("DOC"),
                  QStringLiteral("Título de Terceiro")});
  // The combo is the filter's parent and deletes it, so the test keeps no pointer to it.
  combo.installEventFilter(new modalidade::DescartaTeclas(&combo));
  for (int tecla : {int(Qt::Key_Down), int(Qt::Key_T), int(Qt::Key_End)}) {
    // The T needs its text as well as its key code, because the combo's search by letter works
    // from the text.
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier,
                tecla == Qt::Key_T ? QStringLiteral("T") : QString());
    QCoreApplication::sendEvent(&combo, &e);
    EXPECT_EQ(combo.currentIndex(), 0) << tecla;
  }
}

using Filial = RegrasModalidadeBanco;

// Covers both ways to a branch: leaving the code edit, which sets the caption, and the look-up,
// which sets the code.
TEST_F(Filial, CitibankBranchIsNamedFromTheList) {
  abre(31);
  struct Caso {
    QVariant codigo;
    QString nome;
  };
  // Codes match as whole text, so "10" doesn't find "010". A code outside the list, or none, gives
  // an empty caption and still lets the user leave the field.
  const Caso casos[] = {{QStringLiteral("010"), QStringLiteral("CURITUBA")},
                        {QStringLiteral("001"), QStringLiteral("SÃO PAULO")},
                        {QStringLiteral("002"), QString()},
                        {QStringLiteral("10"), QString()},
                        {QVariant(), QString()}};
  for (const Caso& k : casos) {
    poe("CODIGO_FILIAL", k.codigo);
    // The marker text tells a caption that was cleared from one that was never touched.
    tela.setLegenda(QStringLiteral("lblFilialCitiBank"), QStringLiteral("antes"));
    EXPECT_TRUE(modalidade::SaidaCampoModalidade(c, QStringLiteral("dbeFilialCitiBank")));
    EXPECT_EQ(tela.legenda(QStringLiteral("lblFilialCitiBank")), k.nome)
        << k.codigo.toString().toStdString();
  }
  // The look-up lists the eleven branches in the bank's order and writes the code only.
  QStringList listados;
  // The second lambda works the dialog while the click is still waiting for it, so the checks on
  // the record come after this call has returned.
  ASSERT_TRUE(widgets::ModalRunner::withNextModal([&] { modalidade::psqFilialCitiBankClick(c); },
                                                  [&](QDialog&) {
                                                    data::Query* q = F_PesquisaGlobal->Query;
                                                    for (q->first(); !q->eof(); q->next())
                                                      listados << q->field(0).asString();
                                                    // The listing loop leaves the query past its last
                                                    // row, so it has to be placed on a branch again
                                                    // before the dialog is accepted.
                                                    q->locate(q->field(0).fieldName(),
                                                              QStringLiteral("004"));
                                                    F_PesquisaGlobal->accept();
                                                  }));
  EXPECT_EQ(listados.size(), 11);
  EXPECT_EQ(listados.value(0), QStringLiteral("001"));
  EXPECT_EQ(listados.value(10), QStringLiteral("021"));
  EXPECT_EQ(f("CODIGO_FILIAL").asString(), QStringLiteral("004"));
  // The caption is still the empty one left by the null code above: choosing 004 doesn't name it.
  // The focus goes to the code edit, whose exit does the naming.
  EXPECT_EQ(tela.legenda(QStringLiteral("lblFilialCitiBank")), QString());
  EXPECT_EQ(tela.foco, QStringLiteral("dbeFilialCitiBank"));
}

}  // namespace
