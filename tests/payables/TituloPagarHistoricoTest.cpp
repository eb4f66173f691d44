// The payable-title editor's read-only displays offscreen, on the demo titles: the
// payment history with invoice payments and reversals, the advance compensation, the
// conversion and the cancellation histories, and the minimum due term at closing.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;
using widgets::MsgResult;

// Drives the payable-title editor through its list window, on a test database built anew for each
// test. A test picks a title by key, and the editor then runs as a modal dialog on the list's
// Q_TituloPagar query while a script reads its labels, tabs, grids and data sets. Editor and list
// share that query, so a field set through q() is the field the editor checks and saves. Text
// collected in erros during a test fails it at teardown. Each script has to close the editor,
// because control returns to the test only when the modal ends.
class TituloPagarHistorico : public ::testing::Test {
 public:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // Sets the common starting point: academic use and payment approval off, currency 1 as
    // national and 2 as foreign. A test that needs another setting updates it after this, with the
    // module already loaded.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "UPDATE zorva.config_zorva SET utiliza_academico = 0, aprovacao_pagamento = 0, "
        "moeda_nacional = 1, moeda_estrangeira1 = 2")));
    conexao = db->connect(QStringLiteral("joao"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  void TearDown() override {
    // Queued events run while the list and the connection still exist, so an error they raise
    // still reaches the check on the next line.
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // The list window goes first, since its queries use the connection that is closed at the end.
    lista.reset();
    // GoogleTest calls TearDown even when SetUp stopped early, so there may be no database, module
    // or connection to release.
    if (!db) return;
    DescarregaModulo();
    PQfinish(conexao);
  }

  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }
  data::Query& q() { return *lista->Q_TituloPagar; }
  // Looks a widget up by object name and type; findChild gives null if either differs, so the
  // names in the tests must match the form's exactly.
  template <class W = QWidget>
  W* w(const char* nome) {
    return editor().findChild<W*>(QString::fromLatin1(nome));
  }
  bool abaVisivel(const char* nome) {
    // A name that is not a page gives index -1, which isTabVisible reports as false, the same
    // answer as for a hidden tab.
    return editor().PageControl1->isTabVisible(editor().PageControl1->indexOf(w(nome)));
  }
  void abre(int chave, bool alterar, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
    // A failed assertion here leaves only abre, not the calling test: the script is skipped and
    // the caller carries on.
    ASSERT_TRUE(lista->AbrePorChave(chave)) << chave;
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] {
          if (alterar)
            editor().AlteraRegistro(q());
          else
            editor().ConsultaRegistro(q());
        },
        [&](QDialog&) { script(editor()); });
    EXPECT_TRUE(abriu);
  }
  // The rows of a data set as "COL1|COL2|..." texts.
  static QStringList linhas(data::DataSet& d, const QStringList& colunas) {
    QStringList r;
    // Moves the data set's own cursor and leaves it past the last row, so a caller must reposition
    // before reading a field. An empty set gives an empty list.
    for (d.first(); !d.eof(); d.next()) {
      QStringList l;
      for (const QString& c : colunas) l << d.fieldByName(c).asString();
      r << l.join(QLatin1Char('|'));
    }
    return r;
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

TEST_F(TituloPagarHistorico, PaymentHistoryUnitesItsFiveKinds) {
  // 33: paid through the invoice title 35 (approved and awaiting approval) and by a
  // transfer that was reversed.
  widgets::ScriptedDialogs dialogs;
  abre(33, false, [&](TF_Titulo_Pagar_Detalhe& e) {
    data::Query& b = *e.Q_Baixa;
    EXPECT_EQ(linhas(b, {"CONCILIADO", "LIQUIDO", "SITUACAO", "DOCUMENTO", "BANCO", "AGENCIA",
                         "CONTA", "ESTORNO"}),
              (QStringList{"|600|Aprovado|(DUP) FAT-0009|0||0|0",
                           "*|400|Aprovado|(TED) 778812|341|0912|45120-7|0",
                           "|-400|Aprovado|(EST) 778812|341|0912|45120-7|1",
                           "|300|Aguardando Aprovação|(DUP) FAT-0009|0||0|0"}))
        << linhas(b, {"CONCILIADO", "LIQUIDO", "SITUACAO", "DOCUMENTO"})
               .join(QLatin1Char(';'))
               .toStdString();
    // The reversed payment and its reversal cancel out; the pending payment is not settled.
    b.first();
    // 600 + 400 - 400 = 600, with the pending 300 left out; counting it would give 900.
    EXPECT_EQ(b.fieldByName(QStringLiteral("VALOR_LIQUIDADO")).asFloat(), 600.0);
    // The reversal alone is drawn in red.
    auto* grade = w<widgets::DbGrid>("DBGrid1");
    auto cor = [&](int row) {
      return grade->gridModel()
          ->data(grade->gridModel()->index(row, 0), Qt::ForegroundRole)
          .value<QColor>();
    };
    // Comparing two booleans checks both directions: row 2, the reversal in the order listed
    // above, must be red and the other three must not be.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(cor(row) == QColor(Qt::red), row == 2) << row;

    // The modality filter goes where the marker is and keeps the statement valid.
    const QString sql = b.sqlText();
    // Without the marker the replace below would change nothing, and the count of four would pass
    // on the unfiltered statement.
    ASSERT_TRUE(sql.contains(QStringLiteral("/*FILTRO*/")));
    b.close();
    b.setSql(QString(sql).replace(
        QStringLiteral("/*FILTRO*/"),
        QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null")));
    b.paramByName(QStringLiteral("sequencial")).setValue(33);
    b.paramByName(QStringLiteral("HOJE")).setValue(QDate::currentDate());
    b.open();
    // None of the four payments has a modality, so the "is null" filter keeps them all.
    EXPECT_EQ(b.recordCount(), 4);

    // The cancellation histories show; the conversion and advance tabs do not.
    EXPECT_TRUE(abaVisivel("TabSheet7"));
    EXPECT_EQ(linhas(*e.Q_HistoricoCancelamentoPagFor, {"PAGAMENTO_ELETRONICO", "RETORNO"}),
              QStringList{"1207|Rejeitado"});
    EXPECT_EQ(linhas(*e.Q_HistoricoCancelamento, {"VALOR"}), QStringList{"400"});
    EXPECT_FALSE(abaVisivel("tbs_Conversao"));
    EXPECT_FALSE(abaVisivel("tabTitulosAdiantamento"));
    e.close();
  });
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TituloPagarHistorico, AdvanceCompensationAndTheTitlesItPaid) {
  struct Caso {
    int chave;
    const char* compensado;  // "" when the totals panel is hidden
    const char* resarcido;
    const char* saldo;
    bool abaAdiantamentos;
  };
  // 34 the advance: 700 paid on 36, 300 reimbursed; 36 the title it paid; 33 neither.
  for (const Caso& c : {Caso{34, "700,00", "300,00", "1.000,00", false}, Caso{36, "", "", "", true},
                        Caso{33, "", "", "", false}}) {
    SCOPED_TRACE(c.chave);
    abre(c.chave, false, [&](TF_Titulo_Pagar_Detalhe& e) {
      const bool adiantamento = *c.compensado != 0;
      // isHidden tells whether the panel itself was hidden; isVisible would also depend on its
      // parents, such as a tab that is not current.
      EXPECT_EQ(!w("p_Total")->isHidden(), adiantamento);
      if (adiantamento) {
        EXPECT_EQ(w<QLabel>("DBText_VALOR_ADIANTAMENTO")->text(), QStringLiteral("2.000,00"));
        EXPECT_EQ(w<QLabel>("DBText_T_COMPENSADO")->text(), QString::fromUtf8(c.compensado));
        EXPECT_EQ(w<QLabel>("DBText_T_RESARCIDO")->text(), QString::fromUtf8(c.resarcido));
        // 2.000,00 advanced - 700,00 compensated - 300,00 reimbursed = 1.000,00.
        EXPECT_EQ(w<QLabel>("DBText_SALDO")->text(), QString::fromUtf8(c.saldo));
        EXPECT_EQ(linhas(*e.Q_TipoBaixa, {"CHAVE", "VALOR_PAGO"}), QStringList{"36|700"});
      }
      EXPECT_EQ(abaVisivel("tabTitulosAdiantamento"), c.abaAdiantamentos);
      if (c.abaAdiantamentos) {
        // The same 700 that title 34 lists as paid on 36, now seen from the side of 36.
        EXPECT_EQ(w<QLabel>("DBText_TOTAL_PAGO")->text(), QStringLiteral("700,00"));
      }
      e.close();
    });
  }
}

TEST_F(TituloPagarHistorico, ConversionShowsFromBothSidesWithTheTitleInNavy) {
  for (int chave : {37, 38}) {
    SCOPED_TRACE(chave);
    abre(chave, false, [&](TF_Titulo_Pagar_Detalhe& e) {
      EXPECT_TRUE(abaVisivel("tbs_Conversao"));
      // Both grids hold the same pair whichever title is open: 37 as origin, 38 as destination.
      EXPECT_EQ(linhas(*e.Q_ConversaoOrigem, {"CHAVE"}), QStringList{"37"});
      EXPECT_EQ(linhas(*e.Q_ConversaoDestino, {"CHAVE"}), QStringList{"38"});
      auto* origem = w<widgets::DbGrid>("dbg_Origem");
      const QColor cor = origem->gridModel()
                             ->data(origem->gridModel()->index(0, 0), Qt::ForegroundRole)
                             .value<QColor>();
      // Navy marks the row of the title being viewed, so the origin row has it when 37 is open and
      // not when 38 is.
      EXPECT_EQ(cor == QColor(0, 0, 128), chave == 37);
      e.close();
    });
  }
}

TEST_F(TituloPagarHistorico, MinimumDueTermOfTheCommitmentReplacesTheCompany) {
  struct Caso {
    const char* nome;
    int minimoEmpresa;
    const char* empenho;  // the cost line's commitment, nullptr for none
    int prazo;            // days from issue to due date
    QString mensagem;     // empty: the window closes
  };
  // The number in the message shows which minimum was applied. With company 10 and commitment 20,
  // a term of 15 is refused citing 20. With company 30 and commitment 20, a term of 25 passes,
  // which it would not if the larger of the two applied.
  const QString prazo = QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!");
  // 3103 wants 20 days; 3101 has no term of its own.
  for (const Caso& c : {
           Caso{"company only", 10, nullptr, 15, {}},
           Caso{"company refuses", 30, nullptr, 15, prazo.arg(30)},
           Caso{"commitment stricter", 10, "3103", 15, prazo.arg(20)},
           Caso{"commitment looser", 30, "3103", 25, {}},
           Caso{"commitment without a term", 30, "3101", 15, prazo.arg(30)},
       }) {
    SCOPED_TRACE(c.nome);
    // Old cost lines are deleted first, so no case inherits the commitment of the one before. The
    // insert has its own %1 filled before it takes the place of %2, so the two sets of markers do
    // not mix.
    ASSERT_TRUE(db->exec(
        QStringLiteral(
            "UPDATE zorva_fin.parametros SET dias_minimo_vencimento = %1 WHERE codigo_empresa = 1;"
            "DELETE FROM zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 36;%2")
            .arg(c.minimoEmpresa)
            .arg(c.empenho ? QStringLiteral("INSERT INTO zorva_fin.custo_titulo_pagar "
                                            "(sequencial_titulo_pagar, codigo_empenho, valor) "
                                            "VALUES (36, %1, 700)")
                                 .arg(QString::fromLatin1(c.empenho))
                           : QString())));
    widgets::ScriptedDialogs dialogs;
    bool fechou = false;
    abre(36, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      const QDate emissao = q().fieldByName(QStringLiteral("DATA_EMISSAO")).asDate();
      q().fieldByName(QStringLiteral("DATA_VENCIMENTO")).setValue(emissao.addDays(c.prazo));
      // Without the right to change, the window asks nothing and closes the open change;
      // the term is checked first.
      e.NO_Update = true;
      e.close();
      fechou = !e.isVisible();
      // A refused close leaves the window open with the edit pending. Cancelling the edit lets the
      // second close end the modal, so that abre can return.
      if (!fechou) {
        q().cancel();
        e.close();
      }
    });
    QStringList textos;
    for (const auto& m : dialogs.messages()) textos << m.text;
    EXPECT_EQ(fechou, c.mensagem.isEmpty()) << textos.join(QLatin1Char('|')).toStdString();
    // contains compares whole strings, so the text must match exactly, including the number of
    // days.
    EXPECT_EQ(textos.contains(c.mensagem), !c.mensagem.isEmpty())
        << textos.join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(TituloPagarHistorico, AcademicTitleNamesAnEnrolmentOfItsCompany) {
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET utiliza_academico = 1")));
  struct Caso {
    const char* matricula;
    bool grava;
  };
  // 31 belongs to company 1; 20260102 has no contracting person, 20260201 is of company 2.
  for (const Caso& c : {Caso{"20260101", true}, Caso{"20260102", false}, Caso{"20260201", false}}) {
    SCOPED_TRACE(c.matricula);
    widgets::ScriptedDialogs dialogs;
    abre(31, true, [&](TF_Titulo_Pagar_Detalhe& e) {
      q().fieldByName(QStringLiteral("ORIGEM")).setValue(QStringLiteral("C"));
      q().fieldByName(QStringLiteral("DOCUMENTO")).setValue(QString::fromLatin1(c.matricula));
      // Grava can leave by SilentAbort when it refuses the title; catching it here lets the script
      // go on to close the window.
      try {
        e.Grava();
      } catch (const widgets::SilentAbort&) {
      }
      // Set before close, so that a question asked on the way out is answered No and a refused
      // edit is not saved.
      dialogs.answer(MsgResult::No);
      e.close();
    });
    QStringList textos;
    for (const auto& m : dialogs.messages()) textos << m.text;
    EXPECT_EQ(textos.contains(
                  QStringLiteral("A matrícula informada não pertence a mesma empresa do título!")),
              !c.grava)
        << textos.join(QLatin1Char('|')).toStdString();
    // Reads the stored row rather than the editor's field, which holds the new number even when
    // saving was refused. The cases share title 31, so after the first one the row keeps 20260101
    // and the refused numbers must not replace it.
    EXPECT_EQ(db->scalar("SELECT documento FROM zorva_fin.titulo_pagar WHERE "
                         "sequencial_titulo_pagar = 31") == QString::fromLatin1(c.matricula),
              c.grava);
  }
}

}  // namespace
