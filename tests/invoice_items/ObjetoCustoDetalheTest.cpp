#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "tests/frame/routines/RoutinesFixture.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "invoice_items/rules/ObjetoCustoItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemObjetoCustoDetalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using widgets::MsgResult;

const QString kEmpenhoNaoPermitido =
    QStringLiteral("Empenho não cadastrado ou não permitido para o usuário!");
const QString kObjetoNaoPermitido =
    QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!");
const QString kEmpenhoDesativado = QStringLiteral("Empenho Desativado!!");
const QString kNaoFinanceiro = QStringLiteral("Empenho não ativado para Financeiro!!");
const QString kObjetoInativo = QStringLiteral("Objeto de Custo não esta Ativo!!");

// The session's user may charge cost objects 9910, 9920 and the inactive 9940; 9930 is
// someone else's. Commitments without the unified chart: 9901 (linked at company 1 to
// 9910, 9930 and 9940; at company 12 to 9920), 9902 (linked only to 9930), 9903
// inactive, 9904 not financial, 9905 (no link; its own account). Unified chart: the
// accounts 9911..9917 of company 1 (12 is its branch) as commitments:
//   9911 cost centre, one linked cost object (9910)   9914 no cost centre, none linked
//   9912 cost centre, 9910 and 9920 linked             9915 no cost centre, 9910 linked
//   9913 cost centre, none linked                      9916 cost centre, only 9930 linked
//   9917 a group account (it has a child).
// An invoice of company 1 with items of diesel (105, a fuel at company 1) and corn
// (101), each with one split line.
const char* kDados = R"SQL(
INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username)
  SELECT 9901, 'Usuário do teste', zorva.usuario()
   WHERE NOT EXISTS (SELECT 1 FROM zorva_rh.funcionario WHERE username = zorva.usuario());
INSERT INTO zorva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (9910, 'OC PERMITIDO', 1), (9920, 'OC SEGUNDO', 1), (9930, 'OC ALHEIO', 1), (9940, 'OC INATIVO', 0);
INSERT INTO zorva_ger.objeto_custo_funcionario (codigo_objeto_custo, codigo_funcionario)
  SELECT o, f.codigo_funcionario FROM zorva_rh.funcionario f, unnest(ARRAY[9910, 9920, 9940]) o
   WHERE f.username = zorva.usuario();
INSERT INTO zorva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao,
    codigo_conta_contabil_pai, possui_centro_custo) VALUES
  (99031, 1, 9801, 'CONTA DO EMPENHO 9901', NULL, 0),
  (99032, 1, 9802, 'CONTA DO EMPENHO 9905', NULL, 0),
  (99033, 12, 9803, 'CONTA DA FILIAL', NULL, 0),
  (99011, 1, 9911, 'UM OBJETO', NULL, 1),
  (99012, 1, 9912, 'DOIS OBJETOS', NULL, 1),
  (99013, 1, 9913, 'NENHUM OBJETO', NULL, 1),
  (99014, 1, 9914, 'SEM CENTRO', NULL, 0),
  (99015, 1, 9915, 'SEM CENTRO COM OBJETO', NULL, 0),
  (99016, 1, 9916, 'OBJETO ALHEIO', NULL, 1),
  (99017, 1, 9917, 'GRUPO', NULL, 1),
  (99018, 1, 99171, 'FILHA DO GRUPO', 99017, 1);
INSERT INTO zorva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (99011, 9910), (99012, 9910), (99012, 9920), (99015, 9910), (99016, 9930);
INSERT INTO zorva_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro,
    codigo_grupo_empenho, codigo_conta_contabil) VALUES
  (9901, 'EMP PERMITIDO', 1, 1, 1, NULL), (9902, 'EMP ALHEIO', 1, 1, 1, NULL),
  (9903, 'EMP DESATIVADO', 0, 1, 1, NULL), (9904, 'EMP NAO FINANCEIRO', 1, 0, 1, NULL),
  (9905, 'EMP COM CONTA', 1, 1, 1, 99032),
  (9911, 'UM OBJETO', 1, 1, 1, NULL), (9912, 'DOIS OBJETOS', 1, 1, 1, NULL),
  (9913, 'NENHUM OBJETO', 1, 1, 1, NULL), (9914, 'SEM CENTRO', 1, 1, 1, NULL),
  (9915, 'SEM CENTRO COM OBJETO', 1, 1, 1, NULL), (9916, 'OBJETO ALHEIO', 1, 1, 1, NULL),
  (9917, 'GRUPO', 1, 1, 1, NULL);
INSERT INTO zorva_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo, codigo_conta_contabil) VALUES
  (9901, 1, 9910, 99031), (9901, 1, 9930, 99031), (9901, 1, 9940, 99031), (9901, 1, 9920, 99031),
  (9901, 12, 9920, 99033), (9902, 1, 9930, NULL), (9903, 1, 9910, NULL), (9904, 1, 9910, NULL);
DELETE FROM zorva_ger.empenho_conta WHERE codigo_empenho = 9901 AND codigo_empresa = 1 AND codigo_objeto_custo = 9920;
INSERT INTO zorva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao) VALUES (9901, 'Compra do teste');
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc) VALUES (99101, 'Fornecedor do teste', '11111111000191');
INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada,
    nota_entrada, data_emissao, data_livro, situacao, codigo_indice, codigo_fornecedor, valor_total) VALUES
  (99001, 1, 9901, 10, '2031-01-15', '2031-01-15', 'F', 1, 99101, 1000);
INSERT INTO zorva_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, codigo_material,
    codigo_almoxarifado) VALUES (99201, 99001, 105, 1), (99202, 99001, 101, 1);
INSERT INTO zorva_mat.objeto_custo_item_entrada (id_objeto_custo_item_entrada, sequencial_item_entrada,
    sequencial_nota_entrada, codigo_material, codigo_almoxarifado, codigo_empenho, codigo_objeto_custo, valor) VALUES
  (99501, 99201, 99001, 105, 1, 9901, 9920, 100), (99502, 99202, 99001, 101, 1, 9911, NULL, 50);
UPDATE zorva.config_zorva SET plano_contas_unificado = 0, calculo_faturamento = NULL;
)SQL";

void digita(widgets::DbEdit* e, const QString& texto) {
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  QTest::keyClicks(e, texto);
}

class ObjetoCustoDetalhe : public RoutinesFixture {
 protected:
  void SetUp() override {
    RoutinesFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
  }
  // The split of the invoice's item of `material`, opened as the stock-item editor opens it.
  void abreLinhas(int material) {
    linhas = std::make_unique<data::Query>(session());
    PreparaObjetoCustoEmpenho(*linhas, upd);
    linhas->paramByName(QStringLiteral("material")).setValue(material);
    linhas->paramByName(QStringLiteral("almoxarifado")).setValue(1);
    linhas->paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(99001);
    linhas->open();
    ASSERT_EQ(linhas->recordCount(), 1);
    ds = std::make_unique<widgets::DataSource>(linhas.get());
    janela = std::make_unique<TF_NotasEntradaDetalheItemObjetoCustoDetalhe>();
    janela->SetDataSources(ds.get(), nullptr);
    janela->CodigoEmpresaNota = 1;
  }
  void TearDown() override {
    janela.reset();
    ds.reset();
    linhas.reset();
    RoutinesFixture::TearDown();
  }
  QString coluna(const char* c) {
    return db->scalar(QStringLiteral("SELECT %1 FROM zorva_mat.objeto_custo_item_entrada"
                                     " WHERE id_objeto_custo_item_entrada = 99501")
                          .arg(QLatin1String(c)));
  }

  data::UpdateSql upd;
  std::unique_ptr<data::Query> linhas;
  std::unique_ptr<widgets::DataSource> ds;
  std::unique_ptr<TF_NotasEntradaDetalheItemObjetoCustoDetalhe> janela;
};

TEST_F(ObjetoCustoDetalhe, CommitmentChecksRefuseWhatTheUserMayNotChargeInEveryMode) {
  const struct {
    bool unificado, metodoC;
    int empenho, empresa;
    QString msg;
  } casos[] = {
      {false, false, 9901, 1, {}},
      {false, true, 9901, 1, {}},
      {false, false, 9902, 1, kEmpenhoNaoPermitido},  // linked only to another's cost object
      {false, true, 9902, 1, kEmpenhoNaoPermitido},   // exists, still not the user's
      {false, false, 9999, 1, kEmpenhoNaoPermitido},
      {false, true, 9999, 1, kEmpenhoNaoPermitido},
      {false, false, 9901, 2, kEmpenhoNaoPermitido},  // no link at that company
      {false, false, 9903, 1, kEmpenhoDesativado},
      {false, true, 9903, 1, kEmpenhoDesativado},
      {false, false, 9904, 1, kNaoFinanceiro},
      {true, false, 9911, 1, {}},
      {true, false, 9912, 1, {}},
      {true, false, 9913, 1, {}},   // no cost object linked: any of the user's
      {true, false, 9911, 12, {}},  // the head office's account serves the branch
      {true, false, 9911, 2, kEmpenhoNaoPermitido},
      {true, false, 9916, 1, kEmpenhoNaoPermitido},  // its only cost object is another's
      {true, true, 9916, 1, kEmpenhoNaoPermitido},
      {true, false, 9917, 1, kEmpenhoNaoPermitido},  // a group account takes no posting
      {true, false, 9901, 1, kEmpenhoNaoPermitido},  // a commitment that is no account
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                     .arg(c.unificado)
                     .arg(c.metodoC)
                     .arg(c.empenho)
                     .arg(c.empresa)
                     .toStdString());
    ContextoObjetoCusto ctx;
    ctx.planoContasUnificado = c.unificado;
    ctx.metodoC = c.metodoC;
    ctx.codigoEmpresa = c.empresa;
    EXPECT_EQ(VerificaEmpenhoLinha(session(), ctx, c.empenho), c.msg);
  }
}

TEST_F(ObjetoCustoDetalhe, CostObjectChecksRefuseWhatTheUserMayNotChargeInEveryMode) {
  const struct {
    bool unificado, metodoC;
    int empenho, objeto, empresa;
    QString msg;
  } casos[] = {
      {false, false, 9901, 9910, 1, {}},
      {false, true, 9901, 9910, 1, {}},
      {false, false, 9901, 9920, 12, {}},                  // the branch's own link
      {false, false, 9901, 9920, 1, kObjetoNaoPermitido},  // the user's, not linked here
      {false, false, 9901, 9930, 1, kObjetoNaoPermitido},  // linked, another's
      {false, true, 9901, 9930, 1, kObjetoNaoPermitido},   // exists, still another's
      {false, false, 9901, 9999, 1, kObjetoNaoPermitido},
      {false, true, 9901, 9999, 1, kObjetoNaoPermitido},
      {false, false, 9902, 9930, 1, kObjetoNaoPermitido},  // a link without account
      {false, false, 9901, 9940, 1, kObjetoInativo},
      {false, true, 9901, 9940, 1, kObjetoInativo},
      {true, false, 9912, 9920, 1, {}},
      {true, false, 9913, 9920, 1, {}},  // the account links none
      {true, false, 9911, 9920, 12, kObjetoNaoPermitido},
      {true, false, 9911, 9920, 1, kObjetoNaoPermitido},  // not the account's only one
      {true, true, 9911, 9920, 1, kObjetoNaoPermitido},
      {true, false, 9916, 9930, 1, kObjetoNaoPermitido},  // the account's, another's
      {true, false, 9917, 9910, 1, kObjetoNaoPermitido},  // a group account
      {true, false, 9913, 9940, 1, kObjetoInativo},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(c.unificado)
                     .arg(c.metodoC)
                     .arg(c.empenho)
                     .arg(c.objeto)
                     .arg(c.empresa)
                     .toStdString());
    ContextoObjetoCusto ctx;
    ctx.planoContasUnificado = c.unificado;
    ctx.metodoC = c.metodoC;
    ctx.codigoEmpresa = c.empresa;
    EXPECT_EQ(VerificaObjetoCustoLinha(session(), ctx, c.empenho, c.objeto), c.msg);
  }
}

TEST_F(ObjetoCustoDetalhe, PostingAccountOfACommitmentCompanyAndCostObject) {
  ASSERT_TRUE(
      db->exec(QStringLiteral("INSERT INTO zorva_ger.empenho_conta VALUES (9905, 12, 9910, NULL), "
                              "(9901, 12, 9910, NULL)")));
  const struct {
    int empenho, empresa, objeto;
    const char* conta;
  } casos[] = {
      {9901, 1, 9910, "9801"},   // the link's account
      {9901, 12, 9920, "9803"},  // the branch's own link before the head office's
      {9901, 12, 9910, "9801"},  // the branch's link has none: the head office's
      {9905, 1, 9910, "9802"},   // no link: the commitment's own account
      {9905, 12, 9910, "9802"}, {9902, 1, 9930, ""},  // neither has an account
      {9999, 1, 9910, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.empenho) + "/" + std::to_string(c.empresa) + "/" +
                 std::to_string(c.objeto));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT zorva_fin.procura_conta_empenho(%1, %2, %3)")
                             .arg(c.empenho)
                             .arg(c.empresa)
                             .arg(c.objeto)),
              QLatin1String(c.conta));
  }
}

// Leaving the commitment field: with the unified chart the account decides the cost
// object (filled and locked, free, or cleared and locked), whatever the billing method;
// without it the cost object stays as it was.
TEST_F(ObjetoCustoDetalhe, AccountRuleFillsFreesOrClearsTheCostObject) {
  enum Efeito { Preenche, Mantem, Limpa };
  const struct {
    bool unificado;
    int conta;  // possui_centro_custo and linked cost objects in the comment
    Efeito efeito;
    QString msg;
  } casos[] = {
      {true, 9911, Preenche, {}},  // 1, one
      {true, 9912, Mantem, {}},    // 1, two
      {true, 9913, Mantem, {}},    // 1, none
      {true, 9914, Limpa, {}},     // 0, none
      {true, 9915, Limpa, {}},     // 0, one
      {false, 9911, Mantem, kEmpenhoNaoPermitido},
      {false, 9901, Mantem, {}},
  };
  abreLinhas(105);
  TF_NotasEntradaDetalheItemObjetoCustoDetalhe& w = *janela;
  w.MainTable = linhas.get();
  for (bool metodoC : {false, true}) {
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET calculo_faturamento = %1")
                             .arg(metodoC ? "'METODO_C'" : "NULL")));
    for (const auto& c : casos) {
      SCOPED_TRACE(
          QStringLiteral("%1 %2 %3").arg(metodoC).arg(c.unificado).arg(c.conta).toStdString());
      linhas->cancel();
      linhas->edit();
      linhas->fieldByName("CODIGO_OBJETO_CUSTO").setValue(9920);
      linhas->fieldByName("CODIGO_EMPENHO").setValue(c.conta);
      w.DBEdit1->setReadOnly(false);
      w.b_objeto_custo->setEnabled(true);
      w.plano_contas_unificado = c.unificado ? 1 : 0;
      widgets::ScriptedDialogs dialogs;
      bool recusado = false;
      try {
        w.DBEdit2Exit();
      } catch (const widgets::SilentAbort&) {
        recusado = true;
      }
      EXPECT_EQ(recusado, !c.msg.isEmpty());
      if (c.msg.isEmpty()) {
        EXPECT_TRUE(dialogs.messages().isEmpty());
      } else {
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
        EXPECT_EQ(dialogs.messages()[0].text, c.msg);
      }
      const data::Field& objeto = linhas->fieldByName("CODIGO_OBJETO_CUSTO");
      switch (c.efeito) {
        case Preenche:
          EXPECT_EQ(objeto.asInteger(), 9910);
          EXPECT_EQ(linhas->fieldByName("DESCRICAO_OBJETO_CUSTO").asString(), "OC PERMITIDO");
          break;
        case Mantem:
          EXPECT_EQ(objeto.asInteger(), 9920);
          break;
        case Limpa:
          EXPECT_TRUE(objeto.isNull());
          EXPECT_TRUE(linhas->fieldByName("DESCRICAO_OBJETO_CUSTO").isNull());
          break;
      }
      const bool livre = c.efeito == Mantem;
      EXPECT_EQ(w.b_objeto_custo->isEnabled(), livre);
      EXPECT_EQ(w.DBEdit1->isReadOnly(), !livre);
      EXPECT_EQ(linhas->fieldByName("CODIGO_EMPENHO").asInteger(), c.conta);  // keeps the code
    }
  }
}

// Each refusal of the two code fields is a warning that keeps the focus in the field;
// the line keeps the typed code, and an accepted code brings its description.
TEST_F(ObjetoCustoDetalhe, ExitRefusalsWarnAndKeepTheFocus) {
  const struct {
    bool empenho;  // the commitment field, else the cost object's
    int codigo;
    QString msg;
    const char* descricao;
  } casos[] = {
      {true, 9902, kEmpenhoNaoPermitido, ""},
      {true, 9903, kEmpenhoDesativado, "EMP DESATIVADO"},
      {true, 9904, kNaoFinanceiro, "EMP NAO FINANCEIRO"},
      {false, 9930, kObjetoNaoPermitido, ""},
      {false, 9940, kObjetoInativo, "OC INATIVO"},
      {true, 9901, {}, "EMP PERMITIDO"},
      {false, 9910, {}, "OC PERMITIDO"},
  };
  abreLinhas(101);
  TF_NotasEntradaDetalheItemObjetoCustoDetalhe& w = *janela;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    widgets::ScriptedDialogs dialogs;
    QWidget* foco = nullptr;
    QString descricao, codigo;
    ASSERT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { w.AlteraRegistro(*linhas); },
        [&](QDialog&) {
          w.activateWindow();
          ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
          if (!c.empenho) digita(w.DBEdit2, QStringLiteral("9901"));
          widgets::DbEdit* campo = c.empenho ? w.DBEdit2 : w.DBEdit1;
          digita(campo, QString::number(c.codigo));
          QTest::keyClick(campo, Qt::Key_Tab);
          foco = QApplication::focusWidget();
          codigo =
              linhas->fieldByName(c.empenho ? "CODIGO_EMPENHO" : "CODIGO_OBJETO_CUSTO").asString();
          descricao =
              linhas->fieldByName(c.empenho ? "DESCRICAO_EMPENHO" : "DESCRICAO_OBJETO_CUSTO")
                  .asString();
          dialogs.answer(MsgResult::No);  // the close question: drop the change
        }));
    EXPECT_EQ(codigo, QString::number(c.codigo));
    if (*c.descricao) {
      EXPECT_EQ(descricao, QString::fromUtf8(c.descricao));
    }
    if (c.msg.isEmpty()) {
      EXPECT_NE(foco, c.empenho ? w.DBEdit2 : w.DBEdit1);
      for (const auto& m : dialogs.messages()) EXPECT_NE(m.icon, widgets::MsgIcon::Warning);
    } else {
      ASSERT_GE(dialogs.messages().size(), 1);
      EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
      EXPECT_EQ(dialogs.messages()[0].text, c.msg);
      EXPECT_EQ(foco, c.empenho ? w.DBEdit2 : w.DBEdit1);
    }
    EXPECT_FALSE(linhas->updatesPending());
    EXPECT_EQ(coluna("codigo_empenho"), "9901");  // nothing stored
  }
}

// A fuel line: the fleet group shows and the window grows; the amount, commitment, cost
// object and odometer typed are saved on the split query, in the database.
TEST_F(ObjetoCustoDetalhe, SavesAFuelLineEndToEnd) {
  abreLinhas(105);
  TF_NotasEntradaDetalheItemObjetoCustoDetalhe& w = *janela;
  // Totals of the invoice's split, as stored; counted at each opening.
  data::Query totais(session());
  totais.setSql(QStringLiteral(
      "SELECT SUM(valor) AS VALOR_DISTRIBUIDO, 1000 - SUM(valor) AS A_DISTRIBUIR"
      "  FROM zorva_mat.objeto_custo_item_entrada WHERE sequencial_nota_entrada = 99001"));
  int aberturas = 0;
  totais.afterOpen = [&](data::DataSet& t) {
    ++aberturas;
    t.fieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).setDisplayFormat(QStringLiteral(",0.00"));
    t.fieldByName(QStringLiteral("A_DISTRIBUIR")).setDisplayFormat(QStringLiteral(",0.00"));
  };
  widgets::DataSource dsTotais(&totais);
  w.SetDataSources(ds.get(), &dsTotais);
  EXPECT_EQ(w.windowTitle(), "Detalhes da Distribuição Financeira");
  EXPECT_TRUE(w.B_Novo->isHidden());
  widgets::ScriptedDialogs dialogs;
  ASSERT_TRUE(widgets::ModalRunner::withNextModal([&] { w.AlteraRegistro(*linhas); },
                                                  [&](QDialog&) {
                                                    w.activateWindow();
                                                    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
                                                    EXPECT_EQ(QApplication::focusWidget(),
                                                              w.DBEdit3);
                                                    EXPECT_TRUE(w.gpbFrotas->isVisible());
                                                    EXPECT_EQ(w.height(), 325);
                                                    EXPECT_EQ(w.Label2->text(), "Empenho");
                                                    digita(w.DBEdit3, QStringLiteral("250,75"));
                                                    digita(w.DBEdit2, QStringLiteral("9901"));
                                                    digita(w.DBEdit1, QStringLiteral("9910"));
                                                    digita(w.edtKMAtual, QStringLiteral("12345"));
                                                    QTest::keyClick(w.edtKMAtual, Qt::Key_Tab);
                                                    EXPECT_EQ(w.DBText2->text(), "EMP PERMITIDO");
                                                    EXPECT_EQ(w.DBText1->text(), "OC PERMITIDO");
                                                    w.B_Grava->click();
                                                  }));
  EXPECT_TRUE(dialogs.messages().isEmpty());
  EXPECT_FALSE(session().inTransaction());
  EXPECT_EQ(coluna("valor"), "250.75");
  EXPECT_EQ(coluna("codigo_empenho"), "9901");
  EXPECT_EQ(coluna("codigo_objeto_custo"), "9910");
  EXPECT_EQ(coluna("km_atual"), "12345");
}

// With the unified chart, showing a line whose account has one cost object fills and
// locks it; a material that is no fuel hides the fleet group.
TEST_F(ObjetoCustoDetalhe, ShowingALineOfTheUnifiedChartAppliesItsAccount) {
  ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET plano_contas_unificado = 1")));
  abreLinhas(101);
  TF_NotasEntradaDetalheItemObjetoCustoDetalhe& w = *janela;
  widgets::ScriptedDialogs dialogs;
  ASSERT_TRUE(widgets::ModalRunner::withNextModal(
      [&] { w.AlteraRegistro(*linhas); },
      [&](QDialog&) {
        EXPECT_EQ(w.plano_contas_unificado, 1);
        EXPECT_EQ(w.Label2->text(), "Conta Contábil");
        EXPECT_FALSE(w.gpbFrotas->isVisible());
        EXPECT_EQ(w.height(), 240);
        EXPECT_EQ(linhas->fieldByName("CODIGO_OBJETO_CUSTO").asInteger(), 9910);
        EXPECT_FALSE(w.b_objeto_custo->isEnabled());
        EXPECT_TRUE(w.DBEdit1->isReadOnly());
        EXPECT_EQ(w.Q_ContaContabil.codigoContaContabil.toInt(), 99011);
        w.B_Grava->click();
      }));
  EXPECT_EQ(db->scalar(
                QStringLiteral("SELECT codigo_objeto_custo FROM zorva_mat.objeto_custo_item_entrada"
                               " WHERE id_objeto_custo_item_entrada = 99502")),
            "9910");
}

// Each look-up lists only what the line may take, and a pick runs the field's exit.
TEST_F(ObjetoCustoDetalhe, LookupsListWhatTheLineMayTakeAndAPickRunsTheExit) {
  const struct {
    bool unificado, empenho;  // the commitment's look-up, else the cost object's
    int naLinha;              // the line's commitment
    QList<int> lista;
    int escolha;
    const char* descricao;
  } casos[] = {
      {false, true, 9901, {9901}, 9901, "EMP PERMITIDO"},  // 9902 is another's, 9903 inactive
      {false, false, 9901, {9910}, 9910, "OC PERMITIDO"},  // 9930 another's, 9940 inactive
      {true, true, 9911, {9911, 9912, 9913, 9914, 9915, 9916}, 9912, "DOIS OBJETOS"},
      {true, false, 9912, {9910, 9920}, 9920, "OC SEGUNDO"},  // the account's two
  };
  abreLinhas(101);
  TF_NotasEntradaDetalheItemObjetoCustoDetalhe& w = *janela;
  w.MainTable = linhas.get();
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.unificado).arg(c.empenho).toStdString());
    linhas->cancel();
    linhas->edit();
    linhas->fieldByName("CODIGO_EMPENHO").setValue(c.naLinha);
    linhas->fieldByName("CODIGO_OBJETO_CUSTO").clear();
    w.plano_contas_unificado = c.unificado ? 1 : 0;
    widgets::ScriptedDialogs dialogs;
    QList<int> lista;
    ASSERT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { c.empenho ? w.b_empenhoClick() : w.b_objeto_custoClick(); },
        [&](QDialog&) {
          data::Query& p = *F_PesquisaGlobal->Query;
          for (p.first(); !p.eof(); p.next())  // the demo's codes aside
            if (p.field(1).asInteger() >= 9900) lista << int(p.field(1).asInteger());
          ASSERT_TRUE(p.locate(p.field(1).fieldName(), c.escolha));
          F_PesquisaGlobal->B_OK->click();
        }));
    std::sort(lista.begin(), lista.end());
    EXPECT_EQ(lista, c.lista);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(linhas->fieldByName(c.empenho ? "CODIGO_EMPENHO" : "CODIGO_OBJETO_CUSTO").asInteger(),
              c.escolha);
    EXPECT_EQ(
        linhas->fieldByName(c.empenho ? "DESCRICAO_EMPENHO" : "DESCRICAO_OBJETO_CUSTO").asString(),
        QString::fromUtf8(c.descricao));
  }
}

}  // namespace

// The line checks over the unified chart's accounts, by cost centre and number of linked
// cost objects, with and without the unified chart and METODO_C. The commitment passes
// when a cost object of the user may go to its account; a cost object when it is the
// user's and linked to the account (or the account links none). Whatever the account's
// links or the method, a code the user may not charge never passes; without the unified
// chart the accounts are no commitments of the user at all.
TEST_F(ObjetoCustoDetalhe, UnifiedChartLineChecksByCostCentreLinksAndMethod) {
  const QString ok;
  const struct {
    int conta, centroCusto, vinculos;
    QString empenho, permitido, doUsuario, alheio;  // the cost objects 9910, 9920, 9930
  } casos[] = {
      {9911, 1, 1, ok, ok, kObjetoNaoPermitido, kObjetoNaoPermitido},
      {9912, 1, 2, ok, ok, ok, kObjetoNaoPermitido},
      {9913, 1, 0, ok, ok, ok, kObjetoNaoPermitido},
      {9914, 0, 0, ok, ok, ok, kObjetoNaoPermitido},
      {9915, 0, 1, ok, ok, kObjetoNaoPermitido, kObjetoNaoPermitido},
      {9916, 1, 1, kEmpenhoNaoPermitido, kObjetoNaoPermitido, kObjetoNaoPermitido,
       kObjetoNaoPermitido},
  };
  for (const auto& c : casos) {
    ASSERT_EQ(db->scalar(QStringLiteral("SELECT concat(cc.possui_centro_custo, '/', count(e.*))"
                                        "  FROM zorva_fis.conta_contabil cc"
                                        "  LEFT JOIN zorva_fis.conta_contabil_objeto_custo e"
                                        "    USING (codigo_conta_contabil)"
                                        " WHERE cc.conta = %1 GROUP BY cc.possui_centro_custo")
                             .arg(c.conta))
                  .toStdString(),
              std::to_string(c.centroCusto) + "/" + std::to_string(c.vinculos));
    for (bool unificado : {false, true})
      for (bool metodoC : {false, true}) {
        SCOPED_TRACE(QStringLiteral("%1 unificado %2 METODO_C %3")
                         .arg(c.conta)
                         .arg(unificado)
                         .arg(metodoC)
                         .toStdString());
        ContextoObjetoCusto ctx;
        ctx.planoContasUnificado = unificado;
        ctx.metodoC = metodoC;
        ctx.codigoEmpresa = 1;
        EXPECT_EQ(VerificaEmpenhoLinha(session(), ctx, c.conta),
                  unificado ? c.empenho : kEmpenhoNaoPermitido);
        EXPECT_EQ(VerificaObjetoCustoLinha(session(), ctx, c.conta, 9910),
                  unificado ? c.permitido : kObjetoNaoPermitido);
        EXPECT_EQ(VerificaObjetoCustoLinha(session(), ctx, c.conta, 9920),
                  unificado ? c.doUsuario : kObjetoNaoPermitido);
        EXPECT_EQ(VerificaObjetoCustoLinha(session(), ctx, c.conta, 9930), c.alheio);
      }
  }
}

// A line posted with the unified chart: its cost object must be an active one linked to
// the account when the account links any, and its account must be a leaf account of the
// company (or of the company it is a branch of) in the commitment's own group, for an
// active financial commitment of an expense or non-operating group.
TEST_F(ObjetoCustoDetalhe, PostedUnifiedChartLineKeepsItsAccountAndGroup) {
  // 9918 non-operating; 9919 an account of another group than its commitment's; 9921 an
  // account in no group; 9922 revenue; 9904 (not financial) with an account.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva_fis.conta_contabil SET codigo_grupo_empenho = 1"
      " WHERE codigo_conta_contabil BETWEEN 99011 AND 99018;"
      "INSERT INTO zorva_ger.empenho (codigo_empenho, descricao, codigo_grupo_empenho) VALUES"
      " (9918, 'NAO OPERACIONAL', 2), (9919, 'GRUPO TROCADO', 1), (9921, 'SEM GRUPO', 1),"
      " (9922, 'RECEITA', 3);"
      "INSERT INTO zorva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta,"
      " descricao, possui_centro_custo, codigo_grupo_empenho) VALUES"
      " (99019, 1, 9918, 'NAO OPERACIONAL', 0, 2), (99020, 1, 9919, 'GRUPO TROCADO', 0, 2),"
      " (99021, 1, 9921, 'SEM GRUPO', 0, NULL), (99022, 1, 9922, 'RECEITA', 0, 3),"
      " (99023, 1, 9904, 'NAO FINANCEIRO', 0, 1)")));
  const QString contaInvalida = QStringLiteral(
      "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no "
      "cadastro de Plano de Contas! ");
  const struct {
    int empenho, empresa;
    bool aceita;
  } contas[] = {
      {9911, 1, true},  {9918, 1, true},  {9911, 12, true},  // the head office's account
      {9919, 1, false}, {9921, 1, false}, {9922, 1, false},
      {9904, 1, false}, {9911, 2, false}, {9917, 1, false},  // a group account
  };
  for (const auto& c : contas) {
    SCOPED_TRACE(std::to_string(c.empenho) + "/" + std::to_string(c.empresa));
    EXPECT_EQ(VerificaContaContabilUnificada(session(), c.empresa, c.empenho),
              c.aceita ? QString() : contaInvalida);
  }

  const QString objetoNaoPermitido = QStringLiteral(
      "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
  ASSERT_TRUE(db->exec(
      QStringLiteral("INSERT INTO zorva_fis.conta_contabil_objeto_custo VALUES (99013, 9940)")));
  const struct {
    int conta, vinculos;
    QVariant objeto;
    bool aceita;
  } objetos[] = {
      {99011, 1, 9910, true}, {99011, 1, 9920, false},      {99011, 1, QVariant(), false},
      {99012, 2, 9920, true}, {99013, 1, 9940, false},       // linked, inactive
      {99014, 0, 9930, true}, {99014, 0, QVariant(), true},  // the account links none
  };
  for (const auto& o : objetos) {
    SCOPED_TRACE(std::to_string(o.conta) + "/" + o.objeto.toString().toStdString());
    EXPECT_EQ(VerificaObjetoContaUnificada(session(), o.objeto, o.conta, o.vinculos),
              o.aceita ? QString() : objetoNaoPermitido);
  }
}
