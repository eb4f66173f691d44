#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/U_Datamodule_Library.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "invoices/windows/U_NotasEntradaDetalheCusto.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;

// Over the demo chart of company 1 (accounts 3101 with cost objects 10 and 20, 3102
// with 20 alone, 3103 and 3201 without cost centre; 3, 31 and 32 have children; 3105
// belongs to company 2; company 12 is a branch of company 1) and its commitments
// (3104 inactive, 3106 not financial, 4101 of a revenue group): the session's user may
// charge the cost objects 10, 20, 40 and 90 (inactive); 30 is tied to 3103, 90 to 3101
// and 10 to 4101 for company 1.
const char* kDados = R"SQL(
UPDATE zorva.config_zorva SET ativa_log_auditoria = 0;
INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username,
                                  permite_excluir_distrib_fin, alterar_distribuicao)
VALUES (9901, 'Teste', zorva.usuario(), 1, 1);
INSERT INTO zorva_ger.objeto_custo_funcionario VALUES (10, 9901), (20, 9901), (40, 9901), (90, 9901);
INSERT INTO zorva_ger.empenho_conta (codigo_empenho, codigo_empresa, codigo_objeto_custo)
VALUES (3103, 1, 30), (3101, 1, 90), (4101, 1, 10);
)SQL";

const char* kObjetoEmpenho =
    "Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!";
const char* kObjetoConta =
    "Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!";
const char* kObjetoTabela =
    "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
const char* kContaEmpresa =
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
    "necessário configurá-la no cadastro de Plano de Contas! ";
const char* kGrupo =
    "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !";

class DistribuicaoCustoEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
    CarregaModulo(db->conn(), erros);
    linhas = std::make_unique<data::Query>(sessao());
    PreparaDistribuicaoCusto(*linhas, upd);
    linhas->paramByName(QStringLiteral("sequencial_nota_entrada")).setValue(-1);
    linhas->open();
  }
  void TearDown() override {
    QCoreApplication::processEvents();
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    editor.reset();
    ds.reset();
    linhas.reset();
    if (!db) return;
    DescarregaModulo();
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }

  // A new line with the given codes (null: empty).
  void novaLinha(const QVariant& empenho, const QVariant& objeto,
                 const QVariant& conta = QVariant()) {
    if (linhas->state() != data::DataSetState::Browse) linhas->cancel();
    linhas->append();
    campo("CODIGO_EMPENHO").setValue(empenho);
    campo("CODIGO_OBJETO_CUSTO").setValue(objeto);
    campo("CONTA").setValue(conta);
  }
  data::Field& campo(const char* nome) { return linhas->fieldByName(QString::fromLatin1(nome)); }

  // The line editor on the lines, for company 1, its exit checks on.
  TF_NotasEntradaDetalheCusto& janela(int unificado) {
    if (!editor) {
      editor = std::make_unique<TF_NotasEntradaDetalheCusto>();
      ds = std::make_unique<widgets::DataSource>(linhas.get());
      editor->SetDataSource(ds.get(), nullptr);
    }
    editor->MainTable = linhas.get();
    editor->codigoEmpresa = 1;
    editor->plano_contas_unificado = unificado;
    editor->vchecaFormShow = true;
    // As a show leaves it: the cost object free.
    editor->DBEdit1->setEnabled(true);
    editor->b_ObjetoCusto->setEnabled(true);
    return *editor;
  }
  // Runs an exit check: the warning it showed ("" when it passed).
  static QString saida(const std::function<void()>& f) {
    widgets::ScriptedDialogs dialogs;
    try {
      f();
    } catch (const widgets::SilentAbort&) {
      EXPECT_FALSE(dialogs.messages().isEmpty());
    }
    if (dialogs.messages().isEmpty()) return {};
    EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
    return dialogs.messages()[0].text;
  }
  // The codes a look-up lists, in order.
  QString lista(const QString& sql, const char* coluna) {
    return db->scalar(QStringLiteral("SELECT string_agg(x.\"%1\"::text, ',' ORDER BY x.\"%1\")"
                                     " FROM (%2) x")
                          .arg(QString::fromUtf8(coluna), sql));
  }

  std::unique_ptr<TestDatabase> db;
  QStringList erros;
  data::UpdateSql upd;
  std::unique_ptr<data::Query> linhas;
  std::unique_ptr<widgets::DataSource> ds;
  std::unique_ptr<TF_NotasEntradaDetalheCusto> editor;
};

// The checks before a line is stored: the cost object permitted to the user (tied to
// the commitment without the header's unified chart; tied to an account of the
// commitment's number with it; refused in both modes, whatever the header's account
// lists), the commitment's group, and with the line editor's unified
// chart the account's cost-object list, the cleared cost object of an account without
// cost centre and the commitment's own account.
TEST_F(DistribuicaoCustoEditor, LineChecksOfPermissionAndUnifiedChart) {
  const QVariant nulo;
  const struct {
    bool cabecalho;  // header's unified chart
    bool editor;     // line editor's unified chart
    QVariant empenho, objeto;
    const char* texto;
    bool erro;
    QVariant objetoDepois;
  } casos[] = {
      {false, false, 3101, 10, "", true, 10},
      {false, false, 3102, 10, kObjetoEmpenho, false, 10},  // 10 not tied to 3102
      {false, false, 3103, 30, kObjetoEmpenho, false, 30},  // tied, not the user's
      {false, false, 4101, 10, kGrupo, true, 10},           // permitted, of a revenue group
      {true, false, 3101, 10, "", true, 10},
      {true, false, 3101, 30, kObjetoConta, false, 30},
      {true, false, 31, 10, kObjetoConta, false, 10},    // account with children
      {true, false, 3101, 90, kObjetoConta, false, 90},  // inactive
      {true, true, 3101, 30, kObjetoConta, false, 30},   // not the user's: before the list
      {true, true, 3101, 20, "", true, 20},
      {true, true, 3102, 10, kObjetoTabela, true, 10},
      {true, true, 3103, 10, "", true, nulo},                // no cost centre: cleared
      {false, true, 3104, nulo, kContaEmpresa, true, nulo},  // inactive commitment
      {false, true, 3106, nulo, kContaEmpresa, true, nulo},  // not financial
      {false, true, 3105, nulo, kContaEmpresa, true, nulo},  // another company's account
      {false, true, 3201, nulo, "", true, nulo},
      {false, false, nulo, 30, "", true, 30},  // no commitment: no check
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.empenho.toString().toStdString() + "/" + c.objeto.toString().toStdString() +
                 " " + std::to_string(c.cabecalho) + std::to_string(c.editor));
    novaLinha(c.empenho, c.objeto);
    ContextoLinhaDistribuicao ctx;
    ctx.unificadoCabecalho = c.cabecalho;
    ctx.unificadoEditor = c.editor;
    const RecusaDistribuicao r = VerificaLinhaDistribuicao(sessao(), *linhas, 1, ctx);
    EXPECT_EQ(r.texto, QString::fromUtf8(c.texto));
    if (!r.texto.isEmpty()) {
      EXPECT_EQ(r.erro, c.erro);
    }
    EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO").value().isNull(), c.objetoDepois.isNull());
    if (!c.objetoDepois.isNull()) {
      EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO").asFloat(), c.objetoDepois.toDouble());
    }
  }
}

// The look-up lists: commitments tied to the company and to a cost object of the user,
// or naming one of its last-level accounts (the parent company's for a branch); the
// user's active cost objects tied to the commitment, or listed by its account when it
// lists more than one; the company's active last-level accounts.
TEST_F(DistribuicaoCustoEditor, LookUpLists) {
  EXPECT_EQ(lista(BuscaEmpenhoDistribuicao(false, 1), "Código Empenho"),
            QStringLiteral("3101,3102,3103,3201"));
  EXPECT_EQ(lista(BuscaEmpenhoDistribuicao(false, 12), "Código Empenho"),
            QStringLiteral("3101,3103"));
  EXPECT_EQ(lista(BuscaEmpenhoDistribuicao(true, 1), "Conta Contábil"),
            QStringLiteral("3101,3102,3103,3201"));
  EXPECT_EQ(lista(BuscaEmpenhoDistribuicao(true, 12), "Conta Contábil"),
            QStringLiteral("3101,3102,3103,3201"));
  EXPECT_EQ(lista(BuscaEmpenhoDistribuicao(true, 2), "Conta Contábil"),
            QStringLiteral("3101,3105"));

  const ContaContabilNota c3101 = LeContaContabil(sessao(), 3101, 1);
  const ContaContabilNota c3102 = LeContaContabil(sessao(), 3102, 1);
  ASSERT_EQ(c3101.possuiObjetoCusto, 2);
  ASSERT_EQ(c3102.possuiObjetoCusto, 1);
  EXPECT_EQ(lista(BuscaObjetoCustoDistribuicao(false, 1, 3101, {}), "Código"),
            QStringLiteral("10,20"));
  EXPECT_EQ(lista(BuscaObjetoCustoDistribuicao(false, 1, 3102, {}), "Código"),
            QStringLiteral("20"));
  EXPECT_EQ(lista(BuscaObjetoCustoDistribuicao(true, 1, 3101, c3101), "Código"),
            QStringLiteral("10,20"));
  EXPECT_EQ(lista(BuscaObjetoCustoDistribuicao(true, 1, 3102, c3102), "Código"),
            QStringLiteral("10,20,40"));

  EXPECT_EQ(lista(BuscaContaDistribuicao(1), "Conta"), QStringLiteral("3101,3102,3103,3201"));
  EXPECT_EQ(lista(BuscaContaDistribuicao(12), "Conta"), QStringLiteral("3101,3102,3103,3201"));
  EXPECT_EQ(lista(BuscaContaDistribuicao(2), "Conta"), QStringLiteral("3101,3105"));
}

// The exit checks of the three codes: their warnings, and what a code that passes
// writes into the line (descriptions, the account of the commitment, and with the
// unified chart the cost object the account decides and the field's lock).
TEST_F(DistribuicaoCustoEditor, ExitChecksWarnOrFillTheLine) {
  const QVariant nulo;
  const QString empenho = QStringLiteral(
      "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não "
      "estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!");
  const QString conta = QStringLiteral(
      "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada "
      "como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!");
  const QString semConta = QStringLiteral("Conta contábil não cadastrada ou inativa!");
  const QString objetoNao =
      QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!");
  const QString inativo = QStringLiteral("Objeto de Custo não esta Ativo!!");
  enum Campo { Empenho, Objeto, Conta };
  const struct {
    int unificado;
    Campo campo;
    QVariant empenho, objeto, conta;
    QString aviso;
    // After the exit: "descrição|objeto|conta|codigo_conta_contabil", and the cost
    // object's field enabled.
    const char* linha;
    bool objetoLivre;
  } casos[] = {
      {0, Empenho, 3101, nulo, nulo, {}, "MATERIAL DE CONSUMO||3101|3", true},
      {0, Empenho, 3102, nulo, nulo, {}, "ENERGIA ELÉTRICA||3102|4", true},  // its own account
      {0, Empenho, 3104, nulo, nulo, empenho, "|||", true},                  // inactive
      {0, Empenho, 4101, nulo, nulo, empenho, "|||", true},                  // revenue group
      {1, Empenho, 3101, nulo, nulo, {}, "MATERIAL DE CONSUMO||3101|", true},
      {1, Empenho, 3102, 10, nulo, {}, "ENERGIA ELÉTRICA|20|3102|", false},  // the single one
      {1, Empenho, 3103, 10, nulo, {}, "FRETES E CARRETOS||3103|", false},   // no cost centre
      {1, Empenho, 3105, nulo, nulo, conta, "||3105|", false},               // company 2's account
      {0, Objeto, 3101, 20, nulo, {}, "PRODUÇÃO|20|3101|3", true},
      {0, Objeto, 3101, 40, nulo, objetoNao, "|40||", true},  // not tied to 3101
      {0, Objeto, 3101, 90, nulo, inativo, "|90||", true},
      {1, Objeto, 3101, 40, nulo, objetoNao, "|40|3101|", true},    // not listed by the account
      {1, Objeto, 3102, 40, nulo, {}, "PRODUÇÃO|20|3102|", false},  // the account decides
      {0, Conta, nulo, nulo, 3201, {}, "MULTAS E JUROS||3201|7", true},
      {0, Conta, nulo, nulo, 31, semConta, "||31|", true},
      {0, Conta, nulo, nulo, 3105, semConta, "||3105|", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.unificado) + " " + std::to_string(c.campo) + " " +
                 c.empenho.toString().toStdString() + "/" + c.objeto.toString().toStdString() +
                 "/" + c.conta.toString().toStdString());
    TF_NotasEntradaDetalheCusto& w = janela(c.unificado);
    novaLinha(c.empenho, c.objeto, c.conta);
    const QString aviso = saida([&] {
      switch (c.campo) {
        case Empenho:
          return w.DBEdit2Exit();
        case Objeto:
          return w.DBEdit1Exit();
        case Conta:
          return w.DBEdit3Exit();
      }
    });
    EXPECT_EQ(aviso, c.aviso);
    const char* descricao = c.campo == Empenho  ? "DESCRICAO_EMPENHO"
                            : c.campo == Objeto ? "DESCRICAO_OBJETO_CUSTO"
                                                : "DESCRICAO_CONTA_CONTABIL";
    EXPECT_EQ(QStringList({campo(descricao).asString(), campo("CODIGO_OBJETO_CUSTO").asString(),
                           campo("CONTA").asString(), campo("CODIGO_CONTA_CONTABIL").asString()})
                  .join(QLatin1Char('|')),
              QString::fromUtf8(c.linha));
    EXPECT_EQ(w.DBEdit1->isEnabled(), c.objetoLivre);
    EXPECT_EQ(w.b_ObjetoCusto->isEnabled(), c.objetoLivre);
  }
  // Without the show's flag the exits check nothing.
  TF_NotasEntradaDetalheCusto& w = janela(0);
  w.vchecaFormShow = false;
  novaLinha(3104, 90, 31);
  EXPECT_EQ(saida([&] { w.DBEdit2Exit(); }), QString());
  EXPECT_EQ(saida([&] { w.DBEdit1Exit(); }), QString());
  EXPECT_EQ(saida([&] { w.DBEdit3Exit(); }), QString());
}

// A look-up button: the search dialog on its list, the picked code into the line and
// the field's exit check after it (here the account's key and name).
TEST_F(DistribuicaoCustoEditor, TheAccountLookUpWritesThePickedAccount) {
  TF_NotasEntradaDetalheCusto& w = janela(0);
  novaLinha(QVariant(), QVariant());
  ASSERT_NE(F_PesquisaGlobal5, nullptr);
  const bool abriu =
      widgets::ModalRunner::withNextModal([&] { w.b_ContaContabil->click(); },
                                          [&](QDialog& d) {
                                            data::Query& q = *F_PesquisaGlobal5->Query;
                                            ASSERT_TRUE(q.locate(QStringLiteral("Conta"), 3102.0));
                                            d.accept();
                                          });
  EXPECT_TRUE(abriu);
  EXPECT_EQ(campo("CONTA").asString(), QStringLiteral("3102"));
  EXPECT_EQ(campo("CODIGO_CONTA_CONTABIL").asString(), QStringLiteral("4"));
  EXPECT_EQ(campo("DESCRICAO_CONTA_CONTABIL").asString(), QStringLiteral("ENERGIA ELÉTRICA"));
}

// Saving with a code still being typed commits it and runs its exit check before the
// line checks, so that the checks see it: the commitment 3103 typed last passes its own
// exit, and the line is then refused for the cost object 30 typed before (tied to 3103
// but not the user's); nothing is stored.
TEST_F(DistribuicaoCustoEditor, SavingChecksTheCodeBeingTyped) {
  TF_NotasEntradaDetalheCusto& w = janela(0);
  const QString nota =
      db->scalar("SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada");
  widgets::ScriptedDialogs dialogs;
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { w.NovoRegistro(*linhas); },
      [&](QDialog&) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.vchecaFormShow = true;
        IniciaDistribuicao(
            *linhas, nota.toDouble(),
            db->scalar("SELECT nextval('zorva_mat.sq_nota_entrada_custo')").toDouble(), 10);
        campo("CODIGO_OBJETO_CUSTO").setValue(30);
        w.DBEdit2->setFocus();
        QTest::keyClicks(w.DBEdit2, QStringLiteral("3103"));
        w.B_Grava->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), w.DBEdit1);
        dialogs.answer(widgets::MsgResult::No);
        w.B_SairClick();
      });
  EXPECT_TRUE(abriu);
  ASSERT_FALSE(dialogs.messages().isEmpty());
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[0].text, QString::fromUtf8(kObjetoEmpenho));
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM zorva_mat.nota_entrada_custo"
                                      " WHERE sequencial_nota_entrada = %1 AND valor = 10")
                           .arg(nota)),
            QStringLiteral("0"));
}

}  // namespace
