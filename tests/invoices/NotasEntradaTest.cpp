#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <set>

#include "tests/support/TestDatabase.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Erro.h"
#include "frame/U_Library.h"
#include "frame/bases/U_Relatorio_Default.h"
#include "invoices/windows/U_HistoricoAlteracaoNFEntrada.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "platform/reports/PageModel.h"
#include "platform/reports/Renderer.h"
#include "platform/reports/Xlsx.h"
#include "platform/system/Pdf.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

using testing_support::TestDatabase;

// The day of the test's invoices: far from the demo's, so that only ours are listed.
const QDate kDia(2031, 1, 15);

// Invoices of the test (numbers 1.. of company 1 unless said otherwise), one per case of
// the situation rule, plus customer returns (part two of the list's select).
const char* kNotas = R"SQL(
INSERT INTO zorva_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, atualiza_estoque_entrada)
  VALUES (9901, 'Compra do teste', 'S'), (9902, 'Sem estoque do teste', 'N');
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, cgc, uf) VALUES (99901, 'Cliente Devolução', '11222333000181', 'SP');
INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada,
    nota_entrada, data_livro, situacao, origem, codigo_indice, data_baixa_divergencia, codigo_cliente) VALUES
  (99001, 1, 9901, 1, '2031-01-15', 'F', 'M', 1, NULL, NULL),
  (99002, 1, 9901, 2, '2031-01-15', 'C', 'M', 1, NULL, NULL),
  (99003, 1, 9902, 3, '2031-01-15', 'R', 'R', 1, NULL, NULL),
  (99004, 1, 9901, 4, '2031-01-15', 'D', 'M', 1, '2031-01-15 10:00', NULL),
  (99005, 1, 9901, 5, '2031-01-15', 'A', 'M', 1, NULL, NULL),
  (99006, 1, 9901, 6, '2031-01-15', 'V', 'M', 1, '2031-01-15 10:00', NULL),
  (99007, 1, 9901, 7, '2031-01-15', 'D', 'M', 1, NULL, NULL),
  (99008, 1, 9901, 8, '2031-01-15', 'X', 'D', 1, '2031-01-15 10:00', 99901),
  (99009, 1, 9901, 9, '2031-01-15', 'X', 'D', 1, NULL, 99901),
  (99010, 1, 9901, 10, '2031-01-15', 'C', 'D', 1, NULL, 99901),
  (99011, 1, 9901, 11, '2031-01-15', 'X', 'M', 1, '2031-01-15 10:00', NULL),
  (99012, 1, 9901, 12, '2031-01-15', 'F', 'Z', 1, NULL, NULL),
  (99013, 1, 9901, 13, '2031-01-16', 'F', 'M', 1, NULL, NULL),
  (99014, 2, 9901, 14, '2031-01-15', 'F', 'M', 1, NULL, NULL),
  (99015, 12, 9901, 15, '2031-01-15', 'F', 'M', 1, NULL, NULL);
INSERT INTO zorva_ven.devolucao_cliente (sequencial_nota_entrada, codigo_cliente, data_devolucao) VALUES
  (99008, 99901, '2031-01-10'), (99009, 99901, '2031-01-10'), (99010, 99901, '2031-01-10');
)SQL";

class NotasEntrada : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kNotas)));
    frame::Load();
  }
  void TearDown() override {
    janela.reset();
    if (!db) return;
    frame::LibExit();
    frame::Unload();
    if (propria) PQfinish(propria);
  }
  // The module on the session of `usuario` (the cluster's superuser when empty), as
  // the host hands it over, with `empresa` as the session's company.
  void sincroniza(const char* usuario = "", int empresa = 1) {
    PGconn* c = db->conn();
    if (*usuario) {
      propria = db->connect(QString::fromLatin1(usuario));
      c = propria;
      PQclear(PQexec(c, "SET ROLE zorva_user"));
    }
    PQclear(PQexec(c, "SELECT zorva.set_nls_parameters()"));
    PQclear(PQexec(
        c, QStringLiteral("SELECT pkg_zorva.set_empresa(%1)").arg(empresa).toLatin1().constData()));
    frame::DBSync(c);
  }
  // The list shown and run on the test's day with the given boxes.
  TF_NotasEntrada& abre(bool fechadas = true, bool canceladas = true, bool denegadas = true) {
    janela.reset(TF_NotasEntrada::Create());
    janela->show();
    roda(fechadas, canceladas, denegadas);
    return *janela;
  }
  void roda(bool fechadas = true, bool canceladas = true, bool denegadas = true) {
    janela->TirvelDateTimeEdit1->setDate(kDia);
    janela->TirvelDateTimeEdit2->setDate(kDia);
    janela->CkbFechadas->setChecked(fechadas);
    janela->CkbCanceladas->setChecked(canceladas);
    janela->CkbDenegadas->setChecked(denegadas);
    janela->b_executaClick();
  }
  void escolheEmpresa(double codigo) {
    const int i = janela->Combo_Empresa->findData(codigo);
    ASSERT_GE(i, 0) << codigo;
    janela->Combo_Empresa->setCurrentIndex(i);
  }
  // Invoice numbers listed, in ascending order.
  std::vector<int> numeros() {
    std::vector<int> r;
    data::Query& q = *janela->Q_Nota_Entrada;
    for (q.first(); !q.eof(); q.next()) r.push_back(int(q.fieldByName("NOTA_ENTRADA").asInteger()));
    std::sort(r.begin(), r.end());
    return r;
  }
  bool vai(int numero) { return janela->Q_Nota_Entrada->locate("NOTA_ENTRADA", numero); }
  // 1200 closed invoices on 2031-01-15, a third of them from supplier 1: a list of
  // several parts.
  void insere1200Notas() {
    ASSERT_TRUE(db->exec(QStringLiteral(
        "INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
        "sequencial_categoria_entrada, nota_entrada, data_livro, situacao, origem, codigo_indice, "
        "valor_total, codigo_fornecedor) "
        "SELECT 100000 + g, 1, 9901, 1000 + g, '2031-01-15', 'F', 'M', 1, g * 10, "
        "CASE WHEN g % 3 = 0 THEN 1 ELSE 6 END "
        "FROM generate_series(1, 1200) g")));
  }

  std::unique_ptr<TestDatabase> db;
  PGconn* propria = nullptr;
  std::unique_ptr<TF_NotasEntrada> janela;
};

TEST_F(NotasEntrada, BoxesAndSituationDecideWhichInvoicesAreListed) {
  sincroniza();
  widgets::ScriptedDialogs dialogs;
  const struct {
    bool fechadas, canceladas, denegadas;
    std::vector<int> listadas;
  } casos[] = {
      // Never: open (5), divergences (4 closed, 7 not), warnings (6), another situation
      // of an ordinary invoice (11), a foreign origin (12), another day (13), a return
      // without closed divergences (9).
      {true, true, true, {1, 2, 3, 8, 10, 14}},
      {true, false, false, {1, 8, 14}},
      {false, true, false, {2, 10}},
      {false, false, true, {3}},
      {false, true, true, {2, 3, 10}},
      {false, false, false, {}},
  };
  abre();
  escolheEmpresa(0);  // "<Todas>": the superuser sees companies 1, 2 and 12
  for (const auto& c : casos) {
    roda(c.fechadas, c.canceladas, c.denegadas);
    std::vector<int> esperadas = c.listadas;
    if (c.fechadas) esperadas.push_back(15);
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(numeros(), esperadas) << c.fechadas << c.canceladas << c.denegadas;
  }
  EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(NotasEntrada, RowsCarryTheirDescriptionsAndReturnsTheirOrigin) {
  sincroniza();
  ASSERT_TRUE(db->exec(
      "INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, emitente,"
      " forma_emissao, usuario_criacao, data_criacao)"
      " VALUES (99901, 1, 'A', 0, 4, 'MARIA', '2031-01-15 14:05');"
      "UPDATE zorva_mat.nota_entrada SET id_nota_fiscal = 99901 WHERE sequencial_nota_entrada = "
      "99001;"
      "INSERT INTO zorva_nfe.nota_fiscal_cce (id_nota_fiscal, sequencial_evento, texto_correcao)"
      " VALUES (99901, 1, 'primeira'), (99901, 2, 'segunda')"));
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  ASSERT_TRUE(vai(1));
  EXPECT_EQ(q.fieldByName("DESC_SITUACAO").asString(), QStringLiteral("Autorizada"));
  EXPECT_EQ(q.fieldByName("DESC_FORMA_EMISSAO").asString(), QStringLiteral("EPEC"));
  EXPECT_EQ(q.fieldByName("CCE").asInteger(), 2);
  EXPECT_EQ(q.fieldByName("CRIACAO").asString(), QStringLiteral("MARIA 15/01/2031 02:05"));
  EXPECT_EQ(q.fieldByName("DESCRICAO_SITUACAO").asString(), QStringLiteral("FECHADA"));
  ASSERT_TRUE(vai(2));  // no NF-e: the invoice's own situation, no emission mode
  EXPECT_EQ(q.fieldByName("DESC_SITUACAO").asString(), QStringLiteral("Cancelada"));
  EXPECT_EQ(q.fieldByName("DESC_FORMA_EMISSAO").asString(), QString());
  EXPECT_EQ(q.fieldByName("CCE").asInteger(), 0);
  EXPECT_EQ(q.fieldByName("DESC_ORIGEM").asString(), QString());
  EXPECT_EQ(q.fieldByName("ID_DEVOLUCAO_CLIENTE").asInteger(), 0);
  ASSERT_TRUE(vai(8));  // customer return, divergences closed
  EXPECT_EQ(q.fieldByName("DESC_ORIGEM").asString(), QStringLiteral("DEVOLUCAO"));
  EXPECT_NE(q.fieldByName("ID_DEVOLUCAO_CLIENTE").asInteger(), 0);
  EXPECT_EQ(q.fieldByName("DESCRICAO_SITUACAO").asString(), QStringLiteral("FECHADA"));
  EXPECT_EQ(q.fieldByName("NOME_CLIENTE_FORNECEDOR").asString(),
            QStringLiteral("Cliente Devolução"));
  EXPECT_EQ(q.fieldByName("CODIGO_CLIENTE_FORNECEDOR").asInteger(), 99901);
  EXPECT_EQ(q.fieldByName("UF_CLIENTE_FORNECEDOR").asString(), QStringLiteral("SP"));
  // The boxes take the database's captions and colours.
  EXPECT_EQ(janela->CkbFechadas->text(), QStringLiteral("Fechadas"));
  EXPECT_EQ(janela->CkbCanceladas->text(), QStringLiteral("Canceladas"));
  EXPECT_EQ(janela->CkbDenegadas->text(), QStringLiteral("Denegadas"));
  EXPECT_EQ(janela->CkbCanceladas->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(janela->CkbDenegadas->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  // ... and the rows of each state are drawn in the colour of their box.
  widgets::DbGridModel* m = janela->DBGrid1->gridModel();
  for (int row = 0; row < m->rowCount(); ++row) {
    const QString sit = q.valueAt(row, q.fieldByName("SITUACAO").index()).toString();
    const QColor texto = m->data(m->index(row, 0), Qt::ForegroundRole).value<QColor>();
    if (sit == QLatin1String("C")) {
      EXPECT_EQ(texto, QColor(255, 0, 0)) << row;
    } else if (sit == QLatin1String("R")) {
      EXPECT_EQ(texto, QColor(128, 0, 128)) << row;
    }
  }
}

TEST_F(NotasEntrada, FieldMasksFollowTheCompanyAndItsCountry) {
  ASSERT_TRUE(db->exec(
      "DELETE FROM zorva_mat.nota_entrada_parametros WHERE codigo_empresa IN (1, 2);"
      "INSERT INTO zorva_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento)"
      " VALUES (1, '000-0000000;0;_'), (2, NULL);"
      "UPDATE zorva.config_zorva SET codigo_pais_empresa = 5860"));
  sincroniza("", 1);
  abre();
  const struct {
    double empresa;
    const char* formato;
    const char* mascara;
  } casos[] = {
      {1, "000-0000000;0;_", "999-9999999;_"},
      {2, "", ""},                              // no mask for the company: none at all
      {0, "000-0000000;0;_", "999-9999999;_"},  // "<Todas>": the session's company
  };
  for (const auto& c : casos) {
    escolheEmpresa(c.empresa);
    roda();
    const data::Field& numero = janela->Q_Nota_Entrada->fieldByName("NOTA_ENTRADA");
    EXPECT_EQ(numero.displayFormat(), QString::fromLatin1(c.formato)) << c.empresa;
    EXPECT_EQ(numero.editMask(), QString::fromLatin1(c.mascara)) << c.empresa;
  }
  data::Query& q = *janela->Q_Nota_Entrada;
  EXPECT_EQ(q.fieldByName("VALOR_TOTAL").displayFormat(), QStringLiteral("###,###,##0.00"));
  EXPECT_EQ(q.fieldByName("PESO_LIQUIDO").displayFormat(), QStringLiteral("###,###,##0.00"));
  EXPECT_EQ(q.fieldByName("SUBSTITUICAO_ICMS").displayFormat(), QStringLiteral(",0.00"));
  EXPECT_EQ(q.fieldByName("CHAVE_ACESSO_NFE").editMask(),
            QStringLiteral("00-0000-00.000.000/0000-00-00-000-000000000-000000000-0;_"));
}

TEST_F(NotasEntrada, FieldMasksStayOffOutsideCountry5860) {
  ASSERT_TRUE(db->exec(
      "INSERT INTO zorva_mat.nota_entrada_parametros (codigo_empresa, mascara_numero_documento)"
      " VALUES (1, '000-0000000;0;_')"
      " ON CONFLICT (codigo_empresa) DO UPDATE SET mascara_numero_documento = "
      "excluded.mascara_numero_documento;"
      "UPDATE zorva.config_zorva SET codigo_pais_empresa = 1058"));
  sincroniza("", 1);
  abre();
  EXPECT_EQ(janela->Q_Nota_Entrada->fieldByName("NOTA_ENTRADA").editMask(), QString());
}

TEST_F(NotasEntrada, TitleClicksOrderTheListAndKeepItsParameters) {
  sincroniza();
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA"));
  q.first();
  EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), 1);
  janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA"));
  q.first();
  EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), 10);
  EXPECT_EQ(numeros(), (std::vector<int>{1, 2, 3, 8, 10}));
}

// Ordered by a column or narrowed by the filter, the list finds its keys in that order
// and reads their rows as when unordered: every row and value is the statement's, in the
// statement's order (a description column, a count and the invoice's number), and the
// parameters of the filter's criterion reach the keys.
TEST_F(NotasEntrada, OrderedAndFilteredListsShowTheStatementsRowsInItsOrder) {
  sincroniza();
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  // Every row's values as text, in the order read, and the column's values alone.
  auto linhas = [](data::Query& d) {
    std::vector<QStringList> r;
    for (d.first(); !d.eof(); d.next()) {
      QStringList l;
      for (int c = 0; c < d.fieldCount(); ++c) l << d.field(c).asString();
      r.push_back(l);
    }
    return r;
  };
  auto coluna = [&linhas](data::Query& d, const QString& nome) {
    const int c = d.fieldByName(nome).index();
    QStringList v;
    for (const QStringList& l : linhas(d)) v << l[c];
    return v;
  };
  // The window's statement read plainly, with the window's parameters.
  auto simples = [&q] {
    auto d = std::make_unique<data::Query>(q.session());
    d->setSql(q.sql());
    for (const data::Param& p : q.params())
      if (data::Param* x = d->params().find(p.name())) *x = p;
    d->open();
    return d;
  };
  auto confere = [&](const QString& ordem, int esperadas) {
    SCOPED_TRACE(ordem.toStdString());
    auto d = simples();
    std::vector<QStringList> nossas = linhas(q), deles = linhas(*d);
    EXPECT_EQ(int(nossas.size()), esperadas);
    EXPECT_EQ(coluna(q, ordem), coluna(*d, ordem));
    std::sort(nossas.begin(), nossas.end());
    std::sort(deles.begin(), deles.end());
    EXPECT_EQ(nossas, deles);
  };
  janela->DBGrid1TitleClick(QStringLiteral("DESC_SITUACAO"));
  confere(QStringLiteral("DESC_SITUACAO"), 5);
  janela->DBGrid1TitleClick(QStringLiteral("DESC_SITUACAO"));
  confere(QStringLiteral("DESC_SITUACAO"), 5);
  janela->DBGrid1TitleClick(QStringLiteral("CCE"));
  confere(QStringLiteral("CCE"), 5);
  // Columns of the invoice itself are ordered on the keys' side: both ways, the same rows
  // in the order of the statement ordered around the list.
  for (const char* c : {"SERIE", "ESPECIE", "DATA_EMISSAO", "DATA_ENTRADA", "VALOR_TOTAL",
                        "SEQUENCIAL_CATEGORIA_ENTRADA", "NOTA_ENTRADA"}) {
    for (int vez = 0; vez < 2; ++vez) {
      janela->DBGrid1TitleClick(QString::fromLatin1(c));
      confere(QString::fromLatin1(c), 5);
      EXPECT_TRUE(q.keyedStatements()
                      .keys.join(QLatin1Char('\n'))
                      .contains(QStringLiteral("ORDER BY N.%1 %2")
                                    .arg(QString::fromLatin1(c),
                                         vez ? QStringLiteral("DESC") : QStringLiteral("ASC"))))
          << c;
    }
  }
  EXPECT_EQ(coluna(q, QStringLiteral("NOTA_ENTRADA")), (QStringList{"10", "8", "3", "2", "1"}));
  // The filter: the list's statement narrowed, ordered by the last column clicked.
  janela->AplicaFiltro(QStringLiteral("X.NOTA_ENTRADA <> 3 AND X.SITUACAO <> 'C'"));
  ASSERT_TRUE(q.sqlText().contains(QStringLiteral("<> 3")));
  confere(QStringLiteral("NOTA_ENTRADA"), 2);
  EXPECT_EQ(coluna(q, QStringLiteral("NOTA_ENTRADA")), (QStringList{"1", "8"}));
  janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA"));
  janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA"));
  confere(QStringLiteral("NOTA_ENTRADA"), 2);
  EXPECT_EQ(coluna(q, QStringLiteral("NOTA_ENTRADA")), (QStringList{"8", "1"}));
}

// Ordered by the partner's name (a column the list joins from the supplier and customer
// registers), the list reads its keys in the order of that name kept on the invoice: the
// same rows in the same order as the list's statement ordered by the name it computes,
// equal names by key, both ways, on the demo's day and with many parts of two suppliers.
TEST_F(NotasEntrada, OrderedByThePartnersNameTheListKeepsTheStatementsOrder) {
  sincroniza("joao");
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  const QString nome = QStringLiteral("NOME_CLIENTE_FORNECEDOR");
  auto confere = [&](int minimo) {
    for (const char* sentido : {"ASC", "DESC"}) {
      SCOPED_TRACE(sentido);
      janela->DBGrid1TitleClick(nome);
      ASSERT_TRUE(q.keyedStatements()
                      .keys.join(QLatin1Char('\n'))
                      .contains(QStringLiteral("ORDER BY N.NOME_PARTICIPANTE %1")
                                    .arg(QString::fromLatin1(sentido))));
      q.last();
      QStringList nossas;
      for (q.first(); !q.eof(); q.next())
        nossas << q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asString() + "|" +
                      q.fieldByName(nome).asString();
      data::Query d(q.session());
      d.setSql(QStringList{QStringLiteral("SELECT * FROM (")} +
               janela->Q_Nota_Entrada->keyedStatements().rows +
               QStringList{QStringLiteral(") X ORDER BY X.NOME_CLIENTE_FORNECEDOR %1, "
                                          "X.SEQUENCIAL_NOTA_ENTRADA %1")
                               .arg(QString::fromLatin1(sentido))});
      for (const data::Param& p : q.params())
        if (data::Param* x = d.params().find(p.name())) *x = p;
      d.open();
      QStringList deles;
      for (d.first(); !d.eof(); d.next())
        deles << d.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asString() + "|" +
                     d.fieldByName(nome).asString();
      EXPECT_GE(nossas.size(), minimo);
      EXPECT_EQ(nossas, deles);
    }
  };
  confere(2);
  ASSERT_NO_FATAL_FAILURE(insere1200Notas());
  janela->Q_Nota_Entrada->close();
  roda();
  confere(1202);
}

TEST_F(NotasEntrada, CompanyComboOffersTodasAndOnlyThePermittedCompanies) {
  sincroniza("maria", 2);
  abre();
  QStringList textos;
  QList<double> codigos;
  for (int i = 0; i < janela->Combo_Empresa->count(); ++i) {
    textos << janela->Combo_Empresa->itemText(i);
    codigos << janela->Combo_Empresa->itemData(i).toDouble();
  }
  EXPECT_TRUE(textos.contains(QStringLiteral("<Todas>")));
  EXPECT_TRUE(textos.contains(QStringLiteral("( 01) Agropecuária Serra Azul Ltda.")));
  EXPECT_TRUE(textos.contains(QStringLiteral("( 02) Frigorífico Rio Claro S.A.")));
  EXPECT_FALSE(codigos.contains(12.0));  // MARIA is refused company 12
  EXPECT_EQ(codigos.size(), 3);
  // The session's company is chosen, and the list is that company's.
  EXPECT_EQ(janela->Combo_Empresa->currentData().toDouble(), 2.0);
  EXPECT_EQ(numeros(), (std::vector<int>{14}));
  escolheEmpresa(1);
  roda();
  EXPECT_EQ(numeros(), (std::vector<int>{1, 2, 3, 8, 10}));
  // "<Todas>" lists every permitted company, never 12.
  escolheEmpresa(0);
  roda();
  EXPECT_EQ(numeros(), (std::vector<int>{1, 2, 3, 8, 10, 14}));
  EXPECT_EQ(janela->Q_Nota_Entrada->paramByName("CODIGO_EMPRESA").value().toDouble(), 0.0);
}

TEST_F(NotasEntrada, APeriodEndingBeforeItStartsIsRefusedAndTheRowsStay) {
  sincroniza();
  widgets::ScriptedDialogs dialogs;
  abre();
  const std::vector<int> antes = numeros();
  ASSERT_FALSE(antes.empty());
  janela->TirvelDateTimeEdit1->setDate(kDia.addDays(1));
  janela->TirvelDateTimeEdit2->setDate(kDia);
  EXPECT_THROW(janela->b_executaClick(), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("A data final do período não pode ser anterior à data inicial!"));
  EXPECT_TRUE(janela->Q_Nota_Entrada->active());
  EXPECT_EQ(numeros(), antes);
  // Any other opening (a title click, a filter) refuses it as well, and the rows stay.
  const QString sql = janela->Q_Nota_Entrada->sqlText();
  EXPECT_THROW(janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA")), widgets::SilentAbort);
  EXPECT_EQ(dialogs.messages().size(), 2);
  EXPECT_TRUE(janela->Q_Nota_Entrada->active());
  EXPECT_EQ(numeros(), antes);
  EXPECT_EQ(janela->Q_Nota_Entrada->sqlText(), sql);
}

// A title click whose statement cannot run (the connection is gone) leaves the list
// with its rows and its order; the error goes to the caller (the error window).
TEST_F(NotasEntrada, AFailedTitleClickKeepsTheRows) {
  sincroniza("maria");
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA"));
  // The rows in their order, read without moving (scrolling reads the history count).
  auto linhas = [&q] {
    std::vector<int> r;
    const int numero = q.fieldByName("NOTA_ENTRADA").index();
    for (int i = 0; i < q.rowsRead(); ++i) r.push_back(q.valueAt(i, numero).toInt());
    return r;
  };
  const std::vector<int> antes = linhas();
  ASSERT_EQ(antes, (std::vector<int>{1, 2, 3, 8, 10}));
  const QString sql = q.sqlText();
  const QString ordem = janela->ULTIMO_ORDER_BY_Filtro;
  ASSERT_TRUE(
      db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(propria))));
  EXPECT_THROW(janela->DBGrid1TitleClick(QStringLiteral("SERIE")), data::DatabaseError);
  EXPECT_TRUE(q.active());
  EXPECT_EQ(linhas(), antes);
  EXPECT_EQ(q.sqlText(), sql);
  EXPECT_EQ(janela->ULTIMO_ORDER_BY_Filtro, ordem);
}

// Once the connection is lost, a click on a column title of a list (the invoices', the
// history's) is told through the handlers' guard, in the error window's words, and
// nothing leaves the click.
TEST_F(NotasEntrada, AfterALostConnectionTitleClicksAreToldByTheGuard) {
  sincroniza("maria");
  abre();
  TF_HistoricoAlteracaoNFEntrada historico;
  historico.SetSequencialNota(99001);
  historico.show();
  ASSERT_TRUE(historico.Q_Historico->active());
  // Without the delivery guard DBSync installed: it would catch what got past a handler.
  frame::ApplicationObject::removeEventGuard();
  ASSERT_TRUE(
      db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(propria))));
  widgets::ScriptedDialogs dialogs;
  int cliques = 0;
  for (widgets::DbGrid* grade : {janela->DBGrid1, historico.DBGrid1}) {
    SCOPED_TRACE(grade->window()->objectName().toStdString());
    QHeaderView* titulos = grade->horizontalHeader();
    for (int coluna : {1, 2, 1}) {
      const QPoint ponto(
          titulos->sectionViewportPosition(coluna) + titulos->sectionSize(coluna) / 2,
          titulos->height() / 2);
      EXPECT_NO_THROW(QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, ponto));
      ++cliques;
    }
  }
  ASSERT_EQ(dialogs.messages().size(), cliques);
  for (const auto& m : dialogs.messages()) {
    EXPECT_EQ(m.icon, widgets::MsgIcon::Error);
    EXPECT_EQ(m.caption, F_Erro->windowTitle());
    EXPECT_EQ(m.text, data::DatabaseError::lostConnectionMessage());
  }
  EXPECT_TRUE(janela->Q_Nota_Entrada->active());
}

// The list reads its rows a part at a time as they are shown: when the connection is
// lost before a part is read, its paint leaves nothing unwound (no painter left active)
// and the list says, once, in the error window's words, that the connection was lost.
TEST_F(NotasEntrada, ALostConnectionWhileTheListPaintsIsToldOnce) {
  sincroniza("maria");
  janela.reset(TF_NotasEntrada::Create());
  janela->resize(900, 500);
  janela->show();
  janela->TirvelDateTimeEdit1->setDate(QDate(2000, 1, 1));
  janela->TirvelDateTimeEdit2->setDate(QDate(2031, 12, 31));
  janela->b_executaClick();
  data::Query& q = *janela->Q_Nota_Entrada;
  q.readRest();
  ASSERT_GT(q.rowsRead(), 1500);
  widgets::DbGrid* grade = janela->DBGrid1;
  QCoreApplication::processEvents();
  frame::ApplicationObject::removeEventGuard();
  ASSERT_TRUE(
      db->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(PQbackendPID(propria))));
  static QStringList avisos;
  avisos.clear();
  const QtMessageHandler anterior = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& m) { avisos << m; });
  widgets::ScriptedDialogs dialogs;
  for (int linha : {1200, 1500, 600}) {
    grade->scrollTo(grade->model()->index(linha, 0));
    EXPECT_NO_THROW(grade->viewport()->repaint());
    EXPECT_NO_THROW(grade->grab());
    QCoreApplication::processEvents();
  }
  qInstallMessageHandler(anterior);
  EXPECT_TRUE(avisos.filter(QStringLiteral("paint"), Qt::CaseInsensitive).isEmpty())
      << avisos.join(u'\n').toStdString();
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(dialogs.messages()[0].text, data::DatabaseError::lostConnectionMessage());
}

TEST_F(NotasEntrada, RightsAndCommandsAsShown) {
  const struct {
    const char* usuario;
    const char* altera;
  } casos[] = {{"joao", "&Visualiza"}, {"maria", "&Altera"}};
  for (const auto& c : casos) {
    sincroniza(c.usuario);
    abre();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Notas Entrada"));
    EXPECT_EQ(janela->B_Altera->text(), QString::fromLatin1(c.altera)) << c.usuario;
    EXPECT_TRUE(janela->B_Altera->isEnabled());
    // Invoices are neither created nor deleted here.
    EXPECT_FALSE(janela->B_Novo->isVisible());
    EXPECT_FALSE(janela->B_Exclui->isVisible());
    EXPECT_FALSE(janela->Novo1->isVisible());
    EXPECT_FALSE(janela->Exclui1->isVisible());
    EXPECT_FALSE(janela->Permisses1->isVisible());
    EXPECT_EQ(janela->B_Print->text(), QStringLiteral("&Imprimir"));
    // The manager and correction-letter windows are not part of the module yet.
    EXPECT_FALSE(janela->BtneDoc->isEnabled());
    EXPECT_FALSE(janela->btnCartaCorrecao->isEnabled());
    EXPECT_EQ(janela->Altera1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    janela.reset();
    frame::LibExit();
    frame::Unload();
    PQfinish(propria);
    propria = nullptr;
    frame::Load();
  }
}

TEST_F(NotasEntrada, BrowsingRefreshesTheHistoryFlagWithoutPostingTheRow) {
  sincroniza();
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_mat.historico_alteracao_nf_entrada"
               " (sequencial_nota_entrada, nome_tabela, nome_campo) VALUES (99002, 'NOTA_ENTRADA', "
               "'SERIE')"));
  abre();
  int posts = 0;
  data::Query& q = *janela->Q_Nota_Entrada;
  q.beforePost = [&](data::DataSet&) { ++posts; };
  q.beforeEdit = [&](data::DataSet&) { ++posts; };
  ASSERT_TRUE(vai(2));
  EXPECT_EQ(q.fieldByName("HISTORICO").asInteger(), 1);
  EXPECT_TRUE(janela->btnHistorico->isEnabled());
  ASSERT_TRUE(vai(1));
  EXPECT_EQ(q.fieldByName("HISTORICO").asInteger(), 0);
  EXPECT_FALSE(janela->btnHistorico->isEnabled());
  EXPECT_FALSE(janela->Histrico1->isEnabled());
  // History written after the list was read shows once the row is scrolled onto.
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_mat.historico_alteracao_nf_entrada"
               " (sequencial_nota_entrada, nome_tabela, nome_campo) VALUES (99001, 'NOTA_ENTRADA', "
               "'FRETE')"));
  ASSERT_TRUE(vai(3));
  ASSERT_TRUE(vai(1));
  EXPECT_EQ(q.fieldByName("HISTORICO").asInteger(), 1);
  EXPECT_TRUE(janela->btnHistorico->isEnabled());
  EXPECT_TRUE(janela->Histrico1->isEnabled());
  // Nothing was posted, nothing is pending, nothing was written.
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(q.state(), data::DataSetState::Browse);
  EXPECT_EQ(q.updateStatus(), data::UpdateStatus::Unmodified);
  EXPECT_FALSE(q.updatesPending());
  ASSERT_TRUE(vai(3));
  ASSERT_TRUE(vai(1));
  EXPECT_TRUE(janela->btnHistorico->isEnabled());
  EXPECT_FALSE(q.updatesPending());
}

TEST_F(NotasEntrada, CorrectionLetterCountIsShownWithoutPostingTheRow) {
  sincroniza();
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  int posts = 0;
  q.beforePost = [&](data::DataSet&) { ++posts; };
  ASSERT_TRUE(db->exec(
      "INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, emitente)"
      " VALUES (99902, 1, 'A', 0);"
      "UPDATE zorva_mat.nota_entrada SET id_nota_fiscal = 99902 WHERE sequencial_nota_entrada = "
      "99003"));
  roda();
  ASSERT_TRUE(vai(3));
  QList<int> ids;
  janela->GerenciarCCE = [&](int id, qint16& quantidade) {
    ids << id;
    quantidade = 3;
  };
  janela->btnCartaCorrecaoClick();
  EXPECT_EQ(ids, QList<int>{99902});
  EXPECT_EQ(q.fieldByName("CCE").asInteger(), 3);
  EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), 3);
  EXPECT_EQ(posts, 0);
  EXPECT_FALSE(q.updatesPending());
  // Not authorised: the window aborts silently and the count stays.
  janela->GerenciarCCE = [&](int, qint16& quantidade) {
    quantidade = 9;
    throw widgets::SilentAbort();
  };
  EXPECT_THROW(janela->btnCartaCorrecaoClick(), widgets::SilentAbort);
  EXPECT_EQ(q.fieldByName("CCE").asInteger(), 3);
  // A row without NF-e passes id 0.
  ASSERT_TRUE(vai(2));
  janela->GerenciarCCE = [&](int id, qint16&) { ids << id; };
  janela->btnCartaCorrecaoClick();
  EXPECT_EQ(ids.last(), 0);
}

TEST_F(NotasEntrada, ManagerNeedsAnNFeAndTheListIsReadAgainAfterIt) {
  sincroniza();
  widgets::ScriptedDialogs dialogs;
  abre();
  ASSERT_TRUE(vai(2));
  QList<int> ids;
  janela->GerenciarNFe = [&](int id) { ids << id; };
  janela->BtneDocClick();
  EXPECT_TRUE(ids.isEmpty());
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Information);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral(
                "Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"));

  ASSERT_TRUE(db->exec(
      "INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, situacao, emitente)"
      " VALUES (99903, 1, 'A', 0);"
      "UPDATE zorva_mat.nota_entrada SET id_nota_fiscal = 99903 WHERE sequencial_nota_entrada = "
      "99010"));
  roda();
  ASSERT_TRUE(vai(10));
  ASSERT_GT(janela->Q_Nota_Entrada->recNo(), 1);
  janela->GerenciarNFe = [&](int id) {
    ids << id;
    db->exec("UPDATE zorva_nfe.nota_fiscal SET situacao = 'C' WHERE id_nota_fiscal = 99903");
  };
  janela->BtneDocClick();
  EXPECT_EQ(ids, QList<int>{99903});
  EXPECT_EQ(janela->Q_Nota_Entrada->recNo(), 1);
  ASSERT_TRUE(vai(10));
  EXPECT_EQ(janela->Q_Nota_Entrada->fieldByName("SITUACAO_NFE").asString(), QStringLiteral("C"));
}

TEST_F(NotasEntrada, ModifyHandsTheQueryToTheEditorAndReturnsToTheRow) {
  sincroniza();
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  QList<bool> empresa;
  janela->AlteraRegistroDetalhe = [&](data::Query& notas, bool empresaEditavel) {
    EXPECT_EQ(&notas, &q);
    empresa << empresaEditavel;
    notas.last();  // the editor may move
  };
  ASSERT_TRUE(vai(3));  // category that does not move stock
  janela->B_AlteraClick();
  EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), 3);
  ASSERT_TRUE(vai(1));
  janela->B_AlteraClick();
  EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), 1);
  EXPECT_EQ(empresa, (QList<bool>{false, true}));
  // Without an editor the command does nothing harmful.
  janela->AlteraRegistroDetalhe = nullptr;
  EXPECT_NO_THROW(janela->B_AlteraClick());
  EXPECT_FALSE(q.updatesPending());
}

TEST_F(NotasEntrada, HistoryCommandShowsTheRowsChanges) {
  sincroniza();
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_mat.historico_alteracao_nf_entrada"
               " (sequencial_nota_entrada, nome_tabela, nome_campo) VALUES (99002, 'NOTA_ENTRADA', "
               "'SERIE')"));
  abre();
  ASSERT_TRUE(vai(2));
  int linhas = -1;
  const bool abriu = widgets::ModalRunner::withNextModal(
      [&] { janela->btnHistoricoClick(); },
      [&](QDialog& d) {
        auto* h = qobject_cast<TF_HistoricoAlteracaoNFEntrada*>(&d);
        ASSERT_NE(h, nullptr);
        linhas = h->Q_Historico->recordCount();
      });
  EXPECT_TRUE(abriu);
  EXPECT_EQ(linhas, 1);
  EXPECT_EQ(F_HistoricoAlteracaoNFEntrada, nullptr);  // released
}

TEST_F(NotasEntrada, UpdateWritesZerosForEmptyAmountsAndKeepsTheCarrierOfOriginD) {
  sincroniza();
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva_ven.transportadora (sequencial_transportadora, razao_social)"
               " VALUES (99801, 'Transp. A'), (99802, 'Transp. B');"
               "UPDATE zorva_mat.nota_entrada SET sequencial_transportadora = 99801"
               " WHERE sequencial_nota_entrada IN (99001, 99008)"));
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  for (int numero : {1, 8}) {
    ASSERT_TRUE(vai(numero));
    q.edit();
    q.fieldByName("FRETE").clear();
    q.fieldByName("VALOR_TOTAL").clear();
    q.fieldByName("CONFERIDA").clear();
    q.fieldByName("CODIGO_CLIENTE").setValue(0);
    q.fieldByName("SEQUENCIAL_TRANSPORTADORA").setValue(99802);
    q.fieldByName("OBSERVACOES").setValue(QStringLiteral("revista"));
    q.post();
  }
  q.session().startTransaction();
  q.applyUpdates();
  q.session().commit();
  q.commitUpdates();
  EXPECT_EQ(db->scalar("SELECT concat_ws('|', frete, valor_total, conferida, "
                       "coalesce(codigo_cliente::text, 'nulo'),"
                       " sequencial_transportadora, observacoes) FROM zorva_mat.nota_entrada"
                       " WHERE sequencial_nota_entrada = 99001"),
            QStringLiteral("0.00|0.00|N|nulo|99802|revista"));
  EXPECT_EQ(
      db->scalar(
          "SELECT concat_ws('|', coalesce(codigo_cliente::text, 'nulo'), sequencial_transportadora)"
          " FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = 99008"),
      QStringLiteral("nulo|99801"));
}

}  // namespace

// The list's print: its listing previews under "Listagem Notas Entrada" with the
// rows, the same pages go to a PDF file, and the rows export to a spreadsheet.
// At its initial 1240 pixels the list shows every column without scrolling, the names and
// the creation stamps of the demo whole; a wider
// window widens the name and the last column and leaves the others as they are. The
// whole current row is selected.
TEST_F(NotasEntrada, ColumnsFitTheWindowAndTheWholeRowIsSelected) {
  sincroniza();
  abre();
  widgets::DbGrid* grade = janela->DBGrid1;
  auto soma = [&](int ate) {
    int t = 0;
    for (int s = 0; s < ate; ++s) t += grade->columnWidth(s);
    return t;
  };
  const int colunas = grade->model()->columnCount();
  ASSERT_EQ(colunas, 14);
  ASSERT_EQ(janela->width(), 1240);
  QApplication::processEvents();
  EXPECT_LE(soma(colunas), grade->viewport()->width());
  EXPECT_EQ(grade->horizontalScrollBar()->maximum(), 0);
  const int nome = grade->gridModel()->sectionOf(QStringLiteral("NOME_CLIENTE_FORNECEDOR"));
  std::vector<int> antes;
  for (int s = 0; s < colunas; ++s) antes.push_back(grade->columnWidth(s));
  for (int r = 0; r < std::min(grade->model()->rowCount(), 30); ++r)
    for (int s : {nome, colunas - 1}) {
      const QString t = grade->model()->index(r, s).data().toString();
      EXPECT_LE(grade->fontMetrics().horizontalAdvance(t) + 6, grade->columnWidth(s))
          << t.toStdString();
    }
  janela->resize(1640, janela->height());
  QApplication::processEvents();
  EXPECT_EQ(soma(colunas), grade->viewport()->width());
  for (int s = 0; s < colunas; ++s) {
    if (s == nome || s == colunas - 1)
      EXPECT_GE(grade->columnWidth(s), antes[size_t(s)] + 150) << s;
    else
      EXPECT_EQ(grade->columnWidth(s), antes[size_t(s)]) << s;
  }
  janela->resize(1240, janela->height());
  QApplication::processEvents();
  EXPECT_EQ(grade->columnWidth(nome), antes[size_t(nome)]);

  ASSERT_TRUE(vai(2));
  std::set<int> selecionadas;
  for (const QModelIndex& i : grade->selectionModel()->selectedIndexes()) {
    EXPECT_EQ(i.row(), janela->Q_Nota_Entrada->recNo() - 1);
    selecionadas.insert(i.column());
  }
  EXPECT_EQ(int(selecionadas.size()), colunas);
}

// The listing print holds every column of the list, the total included, whatever
// the window's width.
TEST_F(NotasEntrada, ListingHoldsEveryColumnAndTheTotal) {
  sincroniza();
  abre();
  for (int largura : {1000, 1600}) {
    SCOPED_TRACE(largura);
    janela->resize(largura, janela->height());
    QApplication::processEvents();
    std::vector<reports::Document> shown;
    {
      frame::ScopedPreview hook([&](const reports::Document& d) { shown.push_back(d); });
      janela->B_Print->click();
    }
    ASSERT_EQ(shown.size(), 1u);
    const reports::Page& page = shown[0].pages.at(0);
    for (const char* titulo : {"Mod.", "Razão Social", "Valor Total", "CCe", "Criação"})
      EXPECT_TRUE(page.findText(QString::fromUtf8(titulo))) << titulo;
    data::Query& q = *janela->Q_Nota_Entrada;
    q.first();
    EXPECT_TRUE(page.findText(q.fieldByName("VALOR_TOTAL").displayText()))
        << q.fieldByName("VALOR_TOTAL").displayText().toStdString();
  }
}

TEST_F(NotasEntrada, ListingPreviewsPrintsToPdfAndExports) {
  sincroniza();
  abre();
  ASSERT_TRUE(janela->B_Print->isEnabled());
  std::vector<reports::Document> shown;
  {
    frame::ScopedPreview hook([&](const reports::Document& d) { shown.push_back(d); });
    janela->B_Print->click();
  }
  ASSERT_EQ(shown.size(), 1u);
  const reports::Page& page = shown[0].pages.at(0);
  EXPECT_TRUE(page.findText("Listagem Notas Entrada"));
  EXPECT_TRUE(page.findText("Documento"));
  EXPECT_TRUE(page.findText("Cliente Devolução"));  // the return's sender

  QTemporaryDir dir;
  const QString pdf = dir.filePath("listagem.pdf");
  reports::writePdf(shown[0], pdf);
  EXPECT_EQ(sys::pdfPageSizes(pdf).size(), int(shown[0].pages.size()));

  const QString xlsx = dir.filePath("notas.xlsx");
  reports::exportXlsx(*janela->Q_Nota_Entrada, xlsx);
  QProcess unzip;
  unzip.start("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QString cells = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(cells.contains("nota_entrada", Qt::CaseInsensitive));  // the header row
  EXPECT_TRUE(cells.contains(QString::fromUtf8("Cliente Devolução")));
}

// A filter on a list of more than one part (250 rows): the list's own read still pending
// beside the filter's test, every criterion gives the rows of the statement, and the
// filtered list scrolled to its end holds them all, its later parts read after the
// filter's unit of work ended.
TEST_F(NotasEntrada, AFilterOnAListOfManyPartsListsEveryRowToItsEnd) {
  ASSERT_NO_FATAL_FAILURE(insere1200Notas());
  sincroniza("joao");
  abre();
  data::Query& q = *janela->Q_Nota_Entrada;
  ASSERT_TRUE(q.fetching() || q.rowsRead() > 250);
  const struct {
    const char* criterio;
    int linhas;
    int ultima;  // the number of the last invoice, ordered by it
  } casos[] = {
      {"X.VALOR_TOTAL > 1000", 1100, 2200},
      {"X.NOME_CLIENTE_FORNECEDOR LIKE '%A%'", 400, 2200},
      {"X.VALOR_TOTAL > 1000 AND X.NOME_CLIENTE_FORNECEDOR LIKE '%S.A.%'", 367, 2200},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.criterio);
    janela->Q_Nota_Entrada->close();
    roda();  // the unfiltered list again, its read pending
    janela->DBGrid1TitleClick(QStringLiteral("NOTA_ENTRADA"));
    widgets::ScriptedDialogs dialogs;
    EXPECT_NO_THROW(janela->AplicaFiltro(QString::fromLatin1(c.criterio)));
    for (const auto& m : dialogs.messages()) ADD_FAILURE() << m.text.toStdString();
    ASSERT_TRUE(q.active());
    EXPECT_EQ(PQtransactionStatus(propria), PQTRANS_IDLE);
    janela->DBGrid1->scrollToBottom();
    q.last();
    EXPECT_EQ(q.recordCount(), c.linhas);
    EXPECT_EQ(q.fieldByName("NOTA_ENTRADA").asInteger(), c.ultima);
    // the first part again, dropped meanwhile
    q.first();
    EXPECT_GT(q.fieldByName("NOTA_ENTRADA").asInteger(), 1000);
  }
}
