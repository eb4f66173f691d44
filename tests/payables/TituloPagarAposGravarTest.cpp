// What a save of the title list does after the row is written (the cost lines from the
// invoice, the owner company locked while data is replicated, in the save's unit of
// work) and where a refused save leaves the focus, through the editor on the demo
// database.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAbstractButton>
#include <memory>

#include "tests/support/FalhaInjetada.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/bases/C_DetailGrid2.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

namespace {

// Company 77 permitted to MARIA (species DUP and TIT only); her title 990101 of an
// invoice whose cost distribution has two lines (60 and 40).
const char* kDados = R"SQL(
INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (77, 'Empresa do Teste', 1);
INSERT INTO zorva.usuario_empresa (usuario, codigo_empresa, permitido) VALUES ('MARIA', 77, 1);
INSERT INTO zorva_fin.parametros (codigo_empresa, codigo_empresa_local_tit_pagar) VALUES (77, NULL);
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, ativo) VALUES (991234, 'Fornecedor do Teste Ltda', 1);
INSERT INTO zorva_fin.titulo_pagar
  (sequencial_titulo_pagar, numero_titulo, sequencial_especie_titulo, numero_titulo_banco, codigo_empresa,
   codigo_empresa_local, codigo_fornecedor, origem, codigo_indice, data_emissao, data_vencimento_original,
   data_vencimento, valor, usuario_criacao, sequencial_nota_entrada)
VALUES
  (990101, 'C-1', 1, '.', 77, 77, 991234, 'D', 1, current_date - 5, current_date + 10, current_date + 10, 80, 'MARIA',
   (SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada));
DELETE FROM zorva_mat.nota_entrada_custo
 WHERE sequencial_nota_entrada = (SELECT min(sequencial_nota_entrada) FROM zorva_mat.nota_entrada);
INSERT INTO zorva_mat.nota_entrada_custo (sequencial_nota_entrada, valor)
SELECT min(sequencial_nota_entrada), v FROM zorva_mat.nota_entrada, (VALUES (60), (40)) l(v) GROUP BY v;
)SQL";

class TituloPagarAposGravar : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kDados)));
  }
  void TearDown() override {
    janela.reset();
    if (!conexao) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  // The list as the invoice header uses it (never shown), on the test's title.
  TF_Titulo_Pagar& lista() {
    conexao = db->connect(QStringLiteral("maria"));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    janela = std::make_unique<TF_Titulo_Pagar>();
    F_Titulo_Pagar = janela.get();
    EXPECT_TRUE(janela->AbrePorChave(990101));
    return *janela;
  }
  // Opens the editor on the title, lets `altera` change it, saves, then `confere` looks at
  // the editor before it is closed without saving anything more.
  void gravaNoEditor(const std::function<void(data::Query&)>& altera,
                     const std::function<void(TF_Titulo_Pagar_Detalhe&)>& confere) {
    data::Query& q = *janela->Q_TituloPagar;
    widgets::NextModal editor([&](QDialog& d) {
      auto& detalhe = static_cast<TF_Titulo_Pagar_Detalhe&>(d);
      altera(q);
      detalhe.B_Grava->click();
      confere(detalhe);
      if (q.state() != data::DataSetState::Browse) q.cancel();
      q.cancelUpdates();
      if (d.isVisible()) d.reject();
    });
    janela->B_Altera->click();
    EXPECT_TRUE(editor.seen());
  }
  std::string custos() {
    return db
        ->scalar(QStringLiteral(
            "SELECT coalesce(string_agg(valor::text, ' ' ORDER BY valor DESC), '-') FROM "
            "zorva_fin.custo_titulo_pagar WHERE sequencial_titulo_pagar = 990101"))
        .toStdString();
  }

  std::unique_ptr<testing_support::TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> janela;
};

TEST_F(TituloPagarAposGravar, CostLinesFromTheInvoiceAreWrittenWithTheSave) {
  ASSERT_TRUE(
      db->exec(QStringLiteral("UPDATE zorva.config_zorva SET utiliza_replicacao_dados = 1")));
  lista();
  TF_Titulo_Pagar_Detalhe* detalhe = F_Titulo_Pagar_Detalhe;
  ASSERT_TRUE(detalhe);
  widgets::ScriptedDialogs dialogos;

  // A failure later in the same save takes the cost lines back with the title.
  const std::function<void(bool)> gravacao = detalhe->OnCommit;
  detalhe->OnCommit = [gravacao](bool exclusao) {
    gravacao(exclusao);
    throw data::DatabaseError::usage(QStringLiteral("falha depois do título"));
  };
  gravaNoEditor([](data::Query& q) { q.fieldByName(QStringLiteral("VALOR")).setAsFloat(100); },
                [](TF_Titulo_Pagar_Detalhe&) {});
  EXPECT_EQ(custos(), "-");
  EXPECT_EQ(
      db->scalar(QStringLiteral(
                     "SELECT valor FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = "
                     "990101"))
          .toStdString(),
      "80.00");
  ASSERT_EQ(erros.size(), 1);
  erros.clear();

  detalhe->OnCommit = gravacao;
  // Right after the row is posted the owner company is locked (the editor then closes).
  bool empresaTravada = false;
  data::Query& q = *F_Titulo_Pagar->Q_TituloPagar;
  const data::DataSet::Handler aposGravar = q.afterPost;
  q.afterPost = [&](data::DataSet& ds) {
    aposGravar(ds);
    auto* empresa = detalhe->findChild<widgets::DbEdit*>(QStringLiteral("DBEdit20"));
    auto* botao = detalhe->findChild<QAbstractButton*>(QStringLiteral("b_Empresa"));
    empresaTravada = empresa && empresa->readOnly() && botao && !botao->isEnabled();
  };
  gravaNoEditor([](data::Query& t) { t.fieldByName(QStringLiteral("VALOR")).setAsFloat(100); },
                [](TF_Titulo_Pagar_Detalhe&) {});
  // The invoice's 60/40 split of the title's 100.
  EXPECT_EQ(custos(), "60.00 40.00");
  EXPECT_TRUE(empresaTravada);
  for (const widgets::ShownMessage& m : dialogos.messages()) ADD_FAILURE() << m.text.toStdString();
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// The same save with a fault injected at the title's write, at the lines' write and at
// the commit: neither the title nor its lines are stored, and the editor stays open on
// the typed value.
TEST_F(TituloPagarAposGravar, AFaultAtAnyWriteStoresNeitherTheTitleNorItsLines) {
  using Q = FalhaInjetada::Quando;
  const FalhaInjetada::Caso casos[] = {
      {"the title", "zorva_fin.titulo_pagar", "UPDATE", Q::NaEscrita},
      {"its lines", "zorva_fin.custo_titulo_pagar", "INSERT", Q::NaEscrita},
      {"the commit", "zorva_fin.custo_titulo_pagar", "INSERT", Q::NoCommit},
  };
  lista();
  widgets::ScriptedDialogs dialogos;
  const auto valor = [&] {
    return db
        ->scalar(QStringLiteral(
            "SELECT valor FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 990101"))
        .toStdString();
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    FalhaInjetada falha(*db, QString::fromLatin1(c.tabela), QString::fromLatin1(c.operacao),
                        QStringLiteral("true"), c.quando);
    gravaNoEditor([](data::Query& q) { q.fieldByName(QStringLiteral("VALOR")).setAsFloat(100); },
                  [&](TF_Titulo_Pagar_Detalhe& d) {
                    EXPECT_TRUE(d.isVisible());
                    data::Query& q = *janela->Q_TituloPagar;
                    EXPECT_EQ(q.state(), data::DataSetState::Edit);
                    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 100.0);
                  });
    EXPECT_EQ(custos(), "-");
    EXPECT_EQ(valor(), "80.00");
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(FalhaInjetada::texto())) << erros[0].toStdString();
    erros.clear();
  }
  gravaNoEditor([](data::Query& q) { q.fieldByName(QStringLiteral("VALOR")).setAsFloat(100); },
                [](TF_Titulo_Pagar_Detalhe& d) { EXPECT_FALSE(d.isVisible()); });
  EXPECT_EQ(custos(), "60.00 40.00");
  EXPECT_EQ(valor(), "100.00");
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TituloPagarAposGravar, RefusedSaveFocusesTheFieldInFault) {
  const struct {
    const char* campo;
    QVariant valor;
    const char* mensagem;
    const char* controle;
  } casos[] = {
      {"DESCONTO", 5,
       "Foi informado Desconto para este Título mas não foi informado a Data Limite do "
       "Desconto. Por favor, verifique!",
       "DBDateEdit4"},
      {"CODIGO_ESPECIE", QStringLiteral("NF"),
       "Espécie de título não permitida para o usuário! Por favor, verifique!", "DBEdit15"},
  };
  lista();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    widgets::ScriptedDialogs dialogos;
    QString focado;
    gravaNoEditor([&](data::Query& q) { q.fieldByName(QLatin1String(c.campo)).setValue(c.valor); },
                  [&](TF_Titulo_Pagar_Detalhe& d) {
                    if (QWidget* w = d.focusWidget()) focado = w->objectName();
                  });
    ASSERT_FALSE(dialogos.messages().isEmpty());
    EXPECT_EQ(dialogos.messages().first().text, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(focado, QLatin1String(c.controle));
    EXPECT_EQ(custos(), "-");  // nothing stored
  }
  EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
