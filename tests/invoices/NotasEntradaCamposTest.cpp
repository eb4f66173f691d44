/*
 * Tests the rules that run when an invoice field is left, the look-ups that fill such fields, and
 * the decisions on discounts, distribution tables and the distributed total. A script fills the
 * registers, and Linha holds the one invoice in a cached query, so the exit steps change a row in
 * memory. A test sets the row's state with `reinicia`, calls a step with row, session and context,
 * and compares the fields with the returned decision, which carries the window effects and the
 * refusal. Look-ups are described by a BuscaCampo, run here as plain SQL and through the real
 * dialogs.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/U_Library.h"
#include "invoices/windows/BuscaCampo.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "invoices/windows/NotasEntradaRegras.h"
#include "platform/widgets/ModalRunner.h"

namespace {

using testing_support::TestDatabase;

// The invoice in kCadastros has this date as book and entry date and 91001 as its key, and Linha
// uses the date for both ends of the period; a change to either constant needs the same change in
// that script.
const QDate kDia(2031, 2, 10);
const int kNota = 91001;

// Registers around one invoice (91001 of company 91, supplier 9101). Company 91 is a
// branch of 93; accounts 9101 (two cost objects) and 9105 (a parent) belong to 91, 9104
// to the head office 93, the account of commitment 9106 to the unrelated company 92.
const char* kCadastros = R"SQL(
INSERT INTO zorva_fis.empresa (codigo_empresa, razao_social) VALUES
  (91, 'Empresa Um do Teste'), (92, 'Empresa Dois do Teste'), (93, 'Matriz do Teste');
INSERT INTO zorva_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (93, 91);
INSERT INTO zorva_fin.indice (codigo_indice, descricao) VALUES (91, 'Índice do Teste'), (92, 'Outro Índice');
INSERT INTO zorva_ven.entidade (id_entidade, codigo_entidade, nome) VALUES
  (9101, 9101, 'Pecuarista Um'), (9102, 9102, 'Pecuarista Dois');
INSERT INTO zorva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, id_entidade) VALUES
  (9101, 'Fornecedor Um', '11111111000191', 9101), (9102, 'Fornecedor Dois', '22222222000191', 9102);
INSERT INTO zorva_fin.cliente (codigo_cliente, razao_social, cgc) VALUES (9101, 'Cliente Um', '33333333000191');
INSERT INTO zorva_pec.propriedade_rural (id_propriedade_rural, id_entidade, descricao, endereco, numero, telefone) VALUES
  (9101, 9101, 'Fazenda Um', 'Estrada A', '10', '6232410000'), (9102, 9102, 'Fazenda Dois', 'Estrada B', NULL, NULL),
  (9103, 9101, 'Fazenda Três', NULL, NULL, NULL);
INSERT INTO zorva_ven.transportadora (sequencial_transportadora, razao_social) VALUES
  (9101, 'Transportes Um'), (9102, 'Transportes Dois');
INSERT INTO zorva_mat.modalidade_transporte (id_modalidade_transporte, codigo_modalidade_transporte, descricao, utiliza_placa) VALUES
  (91, 91, 'Rodoviário do Teste', 1), (92, 92, 'Fluvial do Teste', 0);
INSERT INTO zorva_fin.cidade (id_cidade, descricao, uf) VALUES (9101, 'Cidade Um', 'GO'), (9102, 'Cidade Dois', 'SP');
INSERT INTO zorva_fis.controle_timbrado (id_controle_timbrado, codigo_fornecedor, numero_timbrado, data_validade) VALUES
  (9101, 9101, '12345678', '2032-12-31'), (9102, 9102, '87654321', '2033-01-31');
INSERT INTO zorva_ger.empenho (codigo_empenho, descricao, ativo, tipo_empenho_financeiro) VALUES
  (9101, 'Empenho Ativo', 1, 1), (9102, 'Empenho Inativo', 0, 1), (9103, 'Empenho Não Financeiro', 1, 0),
  (9104, 'Conta da Matriz', 1, 1), (9105, 'Conta Sintética', 1, 1), (9106, 'Conta de Outra Empresa', 1, 1),
  (9108, 'Sem Conta', 1, 1);
INSERT INTO zorva_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta, descricao, codigo_conta_contabil_pai, possui_centro_custo) VALUES
  (9101, 91, 9101, 'Conta Um', NULL, 1), (9104, 93, 9104, 'Conta Matriz', NULL, 1),
  (9105, 91, 9105, 'Sintética', NULL, 0), (9107, 91, 9107, 'Analítica Filha', 9105, 0),
  (9106, 92, 9106, 'De Outra Empresa', NULL, 0);
INSERT INTO zorva_ger.objeto_custo (codigo_objeto_custo, descricao, ativo) VALUES
  (9101, 'Objeto Ativo', 1), (9102, 'Objeto Inativo', 0), (9103, 'Objeto Dois', 1), (9104, 'Objeto Três', 1);
INSERT INTO zorva_fis.conta_contabil_objeto_custo (codigo_conta_contabil, codigo_objeto_custo) VALUES
  (9101, 9101), (9101, 9103);
INSERT INTO zorva_mat.categoria_nota_entrada
    (sequencial_categoria_entrada, descricao, ativa, utiliza_permissao_usuario, imprime_nota_devolucao, validar_emissao_ordem_compra) VALUES
  (9101, 'Categoria do Teste', 1, 0, 0, 1), (9102, 'Categoria Restrita', 1, 1, 0, 0),
  (9103, 'Categoria Inativa', 0, 0, 0, NULL), (9104, 'Categoria Liberada', 1, 1, 1, 0);
INSERT INTO zorva_mat.categoria_entrada_usuario (sequencial_categoria_entrada, usuario) VALUES (9104, zorva.usuario());
INSERT INTO zorva_mat.parametro_materiais (codigo_empresa, codigo_tipo_ligacao, codigo_grupo_tensao) VALUES (91, 2, 7);
INSERT INTO zorva_pec.ordem_compra_gado (id_ordem_compra_gado, id_entidade, data_ordem, situacao) VALUES
  (9101, 9101, '2031-01-05', 'AB'), (9102, 9101, '2031-01-06', 'CA'), (9103, 9102, '2031-01-07', 'FE');
DELETE FROM zorva_fis.modalidade_frete_nfe;
INSERT INTO zorva_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
  (0, 'Contratação do Frete por conta do Remetente (CIF)'), (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
  (2, 'Contratação do Frete por conta de Terceiros'), (3, 'Transporte Próprio por conta do Remetente'),
  (4, 'Transporte Próprio por conta do Destinatário'), (5, 'Modalidade de um leiaute posterior'),
  (9, 'Sem Ocorrência de Transporte');
INSERT INTO zorva_ger.tabela_rateio (id_tabela_rateio, descricao, codigo_empresa) VALUES (9101, 'Tabela do Teste', 91);
INSERT INTO zorva_ger.tabela_rateio_item (id_tabela_rateio, codigo_empenho, codigo_objeto_custo, percentual) VALUES
  (9101, 9101, 9101, 60), (9101, 9104, NULL, 40);
INSERT INTO zorva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, sequencial_categoria_entrada, nota_entrada,
    data_livro, data_entrada, situacao, origem, codigo_fornecedor, codigo_indice, id_modelo_documento_efd, valor_total,
    codigo_tipo_ligacao, codigo_grupo_tensao, id_propriedade_rural, sequencial_transportadora, id_modalidade_transporte,
    id_controle_timbrado, origem_frete, destino_frete, codigo_empenho, codigo_objeto_custo) VALUES
  (91001, 91, 9101, 1, '2031-02-10', '2031-02-10', 'F', 'M', 9101, 91,
   (SELECT id_modelo_documento_efd FROM zorva_fis.modelo_documento_efd WHERE codigo = '55'), 1000,
   0, 5, 9101, 9101, 91, 9101, 9101, 9102, 9101, 9101);
)SQL";

// The invoice as the list reads it, in edit state.
struct Linha {
  // Declared before `q`, so the query is destroyed first and does not outlive the session it runs
  // on.
  data::Session s;
  std::unique_ptr<data::Query> q;
  explicit Linha(TestDatabase& db) {
    s.open(db.conninfo());
    q = std::make_unique<data::Query>(s);
    // Uses the list's own statement, so the tests work on the fields and parameters the window
    // has. Company, period and key narrow it to the one invoice, and the three status flags are
    // all set to S.
    q->setSql(notas_entrada::SqlNotaEntrada());
    q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(91);
    q->paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(kDia);
    q->paramByName(QStringLiteral("DATA_FINAL")).setAsDate(kDia);
    q->paramByName(QStringLiteral("CHAVE")).setAsInteger(kNota);
    for (const char* p : {"CANCELADA", "DENEGADA", "FECHADA"})
      q->paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
    // With cached updates a post stays in the query's memory. The stored invoice is unchanged, so
    // closing and opening again brings back the starting values for the next case.
    q->setCachedUpdates(true);
    q->open();
  }
  // The invoice afresh, in the state asked for (edit, insert of a new row, or browse
  // after the changes were posted into the cache).
  void reinicia(data::DataSetState estado,
                const std::vector<std::pair<QString, QVariant>>& valores) {
    // Closing drops what the last case left in the cache, including a row still in edit or insert
    // state.
    q->close();
    q->open();
    ASSERT_EQ(q->recordCount(), 1);
    // Browse also starts with edit, so that the values can be written, and the post after the loop
    // brings the row back to browse. Insert gives a new row, in which the loaded invoice's values
    // do not appear.
    if (estado == data::DataSetState::Insert)
      q->insert();
    else
      q->edit();
    for (const auto& [campo, v] : valores) q->fieldByName(campo).setValue(v);
    if (estado == data::DataSetState::Browse) q->post();
  }
  QString texto(const QString& campo) const { return q->fieldByName(campo).asString(); }
};

// What an exit step decided besides the row, in the order the window applies it
// ("conta=9101", "layout", "placa=1", "painel=0", "chave=1").
QStringList efeitos(const DecisaoCampo& d) {
  // Turns the decision into short texts so that a whole outcome compares as one list. An optional
  // that was not set adds nothing, while one set to false adds "placa=0"; the tables can thus tell
  // "leave the window alone" from "switch it off". The refusal is not included and is checked on
  // its own.
  QStringList r;
  auto sim = [&](const char* nome, const std::optional<bool>& v) {
    if (v) r << QStringLiteral("%1=%2").arg(QLatin1String(nome)).arg(int(*v));
  };
  if (d.contaContabil) r << QStringLiteral("conta=") + d.contaContabil->toString();
  if (d.refazLayout) r << QStringLiteral("layout");
  sim("placa", d.exibePlacaVeiculo);
  sim("painel", d.exibePainelEnergia);
  sim("chave", d.habilitaChaveAcesso);
  return r;
}

// The context the look-ups read, with the account rule they ran ("conta=9101").
struct Efeitos {
  // Records calls of the account rule made through the context, which is different from a decision
  // that only asks for the rule.
  QStringList feitos;
  ContaContabilNota conta;
  ContextoCampo e;
  // The callback captures `this`, so an Efeitos must stay where it was built for as long as `e` or
  // a copy of it may be called. It reads `conta` at the time of the call, so a test can fill
  // `conta` after construction.
  explicit Efeitos(int unificado = 0) {
    e.planoContasUnificado = unificado;
    e.verificaContaContabil = [this](const QVariant& codigo) {
      feitos << QStringLiteral("conta=") + codigo.toString();
      return conta;
    };
  }
};

// Each test builds its own TestDatabase and runs the script on it. The script inserts fixed keys,
// so it needs a database that does not hold them yet.
class NotasEntradaCampos : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    ASSERT_TRUE(db->exec(QString::fromUtf8(kCadastros)));
    linha = std::make_unique<Linha>(*db);
  }
  // Declared before `linha`, so the row and its session are destroyed while the test database
  // object still exists.
  std::unique_ptr<TestDatabase> db;
  std::unique_ptr<Linha> linha;
};

using Saida = DecisaoCampo (*)(data::Query&, data::Session&, const ContextoCampo&);
using data::DataSetState;

// One table covers the exit steps: each case prepares the row, runs one step and compares fields,
// window effects and refusal. A new rule is covered by adding a case; the loop changes only if
// another pseudo field like @estado is wanted.
TEST_F(NotasEntradaCampos, ExitStepsFillDescriptionsOrRefuse) {
  const auto E = DataSetState::Edit, I = DataSetState::Insert, B = DataSetState::Browse;
  const QVariant nulo;
  // `valores` is written before the step and `depois` lists the fields looked at after it; fields
  // not listed are not checked. `recusa` and `foco` are the expected message and the control to
  // focus. The last three members have defaults, so a case names them only when it needs another
  // icon, `paginaDados` or the unified chart.
  struct Caso {
    const char* nome;
    Saida saida;
    DataSetState estado;
    std::vector<std::pair<QString, QVariant>> valores;  // set before the step
    std::vector<std::pair<QString, QString>> depois;    // expected after ("" empty)
    QStringList efeitos;
    QString recusa, foco;  // empty: passes
    widgets::MsgIcon icone = widgets::MsgIcon::Warning;
    bool paginaDados = false;
    int unificado = 0;
  };
  const QString razao = QStringLiteral("RAZAO_SOCIAL_EMPRESA");
  // The cases mostly type values that differ from the loaded row. Company 92 in edit state brings
  // 'Empresa Dois do Teste', but in browse state the old name stays. Model 06 fills the connection
  // type, 0 in the row, with 2 from the company's parameters and keeps the voltage group 5 already
  // there, while model 57 sets both to 0. Stamp 87654321 exists but belongs to supplier 9102, so
  // it is refused and the row keeps stamp 9101.
  const Caso casos[] = {
      {"company",
       SaidaEmpresa,
       E,
       {{"CODIGO_EMPRESA", 92}},
       {{razao, "Empresa Dois do Teste"}},
       {},
       {},
       {}},
      {"unknown company", SaidaEmpresa, E, {{"CODIGO_EMPRESA", 999}}, {{razao, ""}}, {}, {}, {}},
      {"company while browsing",
       SaidaEmpresa,
       B,
       {{"CODIGO_EMPRESA", 92}},
       {{razao, "Empresa Um do Teste"}},
       {},
       {},
       {}},
      {"category while browsing edits the row",
       SaidaCategoria,
       B,
       {},
       {{"@estado", "edit"}},
       {"layout"},
       {},
       {}},
      {"customer",
       SaidaCliente,
       E,
       {{"CGC_CLIENTE", "33333333000191"}},
       {{"CODIGO_CLIENTE", "9101"},
        {"CODIGO_CLIENTE_FORNECEDOR", "9101"},
        {"RAZAO_SOCIAL_CLIENTE", "Cliente Um"},
        {"NOME_CLIENTE_FORNECEDOR", "Cliente Um"},
        {"CODIGO_FORNECEDOR", ""},
        {"RAZAO_SOCIAL_FORNECEDOR", ""}},
       {},
       {},
       {}},
      {"unknown customer",
       SaidaCliente,
       E,
       {{"CGC_CLIENTE", "99999999000191"}, {"CODIGO_CLIENTE", 9101}},
       {{"CODIGO_CLIENTE", ""},
        {"CODIGO_CLIENTE_FORNECEDOR", ""},
        {"RAZAO_SOCIAL_CLIENTE", ""},
        {"NOME_CLIENTE_FORNECEDOR", ""},
        {"CODIGO_FORNECEDOR", ""},
        {"RAZAO_SOCIAL_FORNECEDOR", ""}},
       {},
       {},
       {}},
      {"supplier",
       SaidaFornecedor,
       E,
       {{"CGC_FORNECEDOR", "22222222000191"}, {"CODIGO_CLIENTE", 9101}},
       {{"CODIGO_FORNECEDOR", "9102"},
        {"CODIGO_CLIENTE_FORNECEDOR", "9102"},
        {"RAZAO_SOCIAL_FORNECEDOR", "Fornecedor Dois"},
        {"NOME_CLIENTE_FORNECEDOR", "Fornecedor Dois"},
        {"ID_ENTIDADE", "9102"},
        {"CODIGO_CLIENTE", ""}},
       {},
       {},
       {}},
      {"unknown supplier keeps the entity",
       SaidaFornecedor,
       E,
       {{"CGC_FORNECEDOR", "99999999000191"}},
       {{"CODIGO_FORNECEDOR", ""},
        {"CODIGO_CLIENTE_FORNECEDOR", ""},
        {"RAZAO_SOCIAL_FORNECEDOR", ""},
        {"NOME_CLIENTE_FORNECEDOR", ""},
        {"ID_ENTIDADE", "9101"}},
       {},
       {},
       {}},
      {"supplier while inserting",
       SaidaFornecedor,
       I,
       {{"CGC_FORNECEDOR", "22222222000191"}},
       {{"CODIGO_FORNECEDOR", "9102"}, {"ID_ENTIDADE", "9102"}},
       {},
       {},
       {}},
      {"rural property",
       SaidaPropriedadeRural,
       E,
       {{"ID_PROPRIEDADE_RURAL", 9102}},
       {{"PROPRIEDADE_RURAL", "Fazenda Dois"}},
       {},
       {},
       {}},
      {"rural property 0 changes nothing",
       SaidaPropriedadeRural,
       E,
       {{"ID_PROPRIEDADE_RURAL", 0}},
       {{"PROPRIEDADE_RURAL", "Fazenda Um"}},
       {},
       {},
       {}},
      {"carrier",
       SaidaTransportadora,
       E,
       {{"SEQUENCIAL_TRANSPORTADORA", 9102}},
       {{"RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Dois"}},
       {},
       {},
       {}},
      {"carrier 0 changes nothing",
       SaidaTransportadora,
       E,
       {{"SEQUENCIAL_TRANSPORTADORA", 0}},
       {{"RAZAO_SOCIAL_TRANSPORTADORA", "Transportes Um"}},
       {},
       {},
       {}},
      {"carrier emptied",
       SaidaTransportadora,
       E,
       {{"SEQUENCIAL_TRANSPORTADORA", nulo}},
       {{"RAZAO_SOCIAL_TRANSPORTADORA", ""}},
       {},
       {},
       {}},
      {"index",
       SaidaIndice,
       E,
       {{"CODIGO_INDICE", 92}},
       {{"DESCRICAO_INDICE", "Outro Índice"}},
       {},
       {},
       {}},
      {"origin city",
       SaidaCidadeOrigem,
       E,
       {{"ORIGEM_FRETE", 9102}},
       {{"CID_ORIG_DESC", "Cidade Dois"}},
       {},
       {},
       {}},
      {"destination city",
       SaidaCidadeDestino,
       E,
       {{"DESTINO_FRETE", 9101}},
       {{"CID_DEST_DESC", "Cidade Um"}},
       {},
       {},
       {}},
      {"unknown destination city",
       SaidaCidadeDestino,
       E,
       {{"DESTINO_FRETE", 9999}},
       {{"CID_DEST_DESC", ""}},
       {},
       {},
       {}},
      // Commitment.
      {"active commitment",
       SaidaEmpenho,
       E,
       {{"CODIGO_EMPENHO", 9101}},
       {{"DESCRICAO_EMPENHO", "Empenho Ativo"}},
       {},
       {},
       {}},
      {"inactive commitment",
       SaidaEmpenho,
       E,
       {{"CODIGO_EMPENHO", 9102}},
       {{"DESCRICAO_EMPENHO", "Empenho Inativo"}},
       {},
       "Empenho Desativado!!",
       "DBEdit46"},
      {"non-financial commitment",
       SaidaEmpenho,
       E,
       {{"CODIGO_EMPENHO", 9103}},
       {{"DESCRICAO_EMPENHO", "Empenho Não Financeiro"}},
       {},
       "Empenho não ativado para Financeiro!!",
       "DBEdit46"},
      {"unknown commitment passes",
       SaidaEmpenho,
       E,
       {{"CODIGO_EMPENHO", 9999}},
       {{"DESCRICAO_EMPENHO", ""}},
       {},
       {},
       {}},
      {"unknown commitment passes, unified chart runs the account rule",
       SaidaEmpenho,
       E,
       {{"CODIGO_EMPENHO", 9999}},
       {{"DESCRICAO_EMPENHO", ""}},
       {"conta=9999"},
       {},
       {},
       widgets::MsgIcon::Warning,
       false,
       1},
      {"empty commitment, unified chart",
       SaidaEmpenho,
       E,
       {{"CODIGO_EMPENHO", nulo}},
       {{"DESCRICAO_EMPENHO", ""}},
       {},
       {},
       {},
       widgets::MsgIcon::Warning,
       false,
       1},
      {"commitment while browsing", SaidaEmpenho, B, {{"CODIGO_EMPENHO", 9102}}, {}, {}, {}, {}},
      // Cost object.
      {"active cost object",
       SaidaObjetoCusto,
       E,
       {{"CODIGO_OBJETO_CUSTO", 9103}},
       {{"DESCRICAO_OBJETO_CUSTO", "Objeto Dois"}},
       {},
       {},
       {}},
      {"inactive cost object",
       SaidaObjetoCusto,
       E,
       {{"CODIGO_OBJETO_CUSTO", 9102}},
       {{"DESCRICAO_OBJETO_CUSTO", "Objeto Inativo"}},
       {},
       "Objeto de Custo não esta Ativo!!",
       "DBEdit47"},
      {"unknown cost object",
       SaidaObjetoCusto,
       E,
       {{"CODIGO_OBJETO_CUSTO", 9999}},
       {{"DESCRICAO_OBJETO_CUSTO", ""}},
       {},
       "Objeto de Custo não esta Ativo!!",
       "DBEdit47"},
      {"empty cost object",
       SaidaObjetoCusto,
       E,
       {{"CODIGO_OBJETO_CUSTO", nulo}},
       {{"DESCRICAO_OBJETO_CUSTO", ""}},
       {},
       {},
       {}},
      // Transport modality: only while edited.
      {"modality with plate",
       SaidaModalidadeTransporte,
       E,
       {{"CODIGO_MODALIDADE_TRANSPORTE", 91}},
       {{"ID_MODALIDADE_TRANSPORTE", "91"},
        {"DESCRICAO_MODALIDADE_TRANSP", "Rodoviário do Teste"},
        {"UTILIZA_PLACA", "1"}},
       {"placa=1"},
       {},
       {}},
      {"modality without plate",
       SaidaModalidadeTransporte,
       E,
       {{"CODIGO_MODALIDADE_TRANSPORTE", 92}},
       {{"ID_MODALIDADE_TRANSPORTE", "92"},
        {"DESCRICAO_MODALIDADE_TRANSP", "Fluvial do Teste"},
        {"UTILIZA_PLACA", "0"}},
       {"placa=0"},
       {},
       {}},
      {"unknown modality",
       SaidaModalidadeTransporte,
       E,
       {{"CODIGO_MODALIDADE_TRANSPORTE", 99}},
       {{"ID_MODALIDADE_TRANSPORTE", "91"}},
       {},
       "Modalidade de Transporte não encontrada!",
       "DBEdit17"},
      {"modality emptied",
       SaidaModalidadeTransporte,
       E,
       {{"CODIGO_MODALIDADE_TRANSPORTE", nulo}},
       {{"ID_MODALIDADE_TRANSPORTE", ""},
        {"DESCRICAO_MODALIDADE_TRANSP", ""},
        {"UTILIZA_PLACA", "0"}},
       {},
       {},
       {}},
      {"modality emptied while inserting changes nothing",
       SaidaModalidadeTransporte,
       I,
       {{"ID_MODALIDADE_TRANSPORTE", 91},
        {"DESCRICAO_MODALIDADE_TRANSP", "Rodoviário do Teste"},
        {"UTILIZA_PLACA", 1}},
       {{"ID_MODALIDADE_TRANSPORTE", "91"},
        {"DESCRICAO_MODALIDADE_TRANSP", "Rodoviário do Teste"},
        {"UTILIZA_PLACA", "1"}},
       {},
       {},
       {}},
      {"unknown modality while inserting passes",
       SaidaModalidadeTransporte,
       I,
       {{"CODIGO_MODALIDADE_TRANSPORTE", 99}},
       {},
       {},
       {},
       {}},
      // Document model: in any state.
      {"electricity model",
       SaidaModeloDocumento,
       E,
       {{"CODIGO_MODELO_DOCUMENTO", "06"}},
       {{"DESCRICAO_MODELO_DOCUMENTO", "Nota Fiscal/Conta de Energia Elétrica"},
        {"ID_MODELO_DOCUMENTO_EFD", "3"},
        {"CODIGO_TIPO_LIGACAO", "2"},
        {"CODIGO_GRUPO_TENSAO", "5"}},
       {"painel=1", "chave=0"},
       {},
       {}},
      {"electronic model",
       SaidaModeloDocumento,
       E,
       {{"CODIGO_MODELO_DOCUMENTO", "57"}, {"CODIGO_TIPO_LIGACAO", 3}},
       {{"DESCRICAO_MODELO_DOCUMENTO", "Conhecimento de Transporte Eletrônico"},
        {"ID_MODELO_DOCUMENTO_EFD", "10"},
        {"CODIGO_TIPO_LIGACAO", "0"},
        {"CODIGO_GRUPO_TENSAO", "0"}},
       {"painel=0", "chave=1"},
       {},
       {}},
      {"electronic model printed by the company",
       SaidaModeloDocumento,
       E,
       {{"CODIGO_MODELO_DOCUMENTO", "55"}, {"IMPRIME_NOTA", 1}},
       {{"ID_MODELO_DOCUMENTO_EFD", "9"}},
       {"painel=0", "chave=0"},
       {},
       {}},
      {"unknown model",
       SaidaModeloDocumento,
       E,
       {{"CODIGO_MODELO_DOCUMENTO", "99"}},
       {{"DESCRICAO_MODELO_DOCUMENTO", ""}, {"ID_MODELO_DOCUMENTO_EFD", ""}},
       {},
       "Modelo do Documento inválido ou não cadastrado!",
       "DBEdtModeloDocumento",
       widgets::MsgIcon::Warning,
       true},
      {"model emptied",
       SaidaModeloDocumento,
       E,
       {{"CODIGO_MODELO_DOCUMENTO", nulo}},
       {{"DESCRICAO_MODELO_DOCUMENTO", ""},
        {"ID_MODELO_DOCUMENTO_EFD", ""},
        {"CODIGO_GRUPO_TENSAO", "5"}},
       {"chave=0"},
       {},
       {}},
      {"model while browsing",
       SaidaModeloDocumento,
       B,
       {{"CODIGO_MODELO_DOCUMENTO", "99"}},
       {},
       {},
       "Modelo do Documento inválido ou não cadastrado!",
       "DBEdtModeloDocumento",
       widgets::MsgIcon::Warning,
       true},
      // Stamp.
      {"stamp",
       SaidaTimbrado,
       E,
       {{"NUMERO_TIMBRADO", "12345678"}, {"ID_CONTROLE_TIMBRADO", nulo}},
       {{"ID_CONTROLE_TIMBRADO", "9101"}, {"DATA_VALIDADE", "31/12/2032"}},
       {},
       {},
       {}},
      {"stamp of another supplier",
       SaidaTimbrado,
       E,
       {{"NUMERO_TIMBRADO", "87654321"}},
       {{"ID_CONTROLE_TIMBRADO", "9101"}},
       {},
       "Número Timbrado inválido ou não cadastrado! Por favor, verifique!",
       "DBETimbrado",
       widgets::MsgIcon::Error},
      {"stamp emptied",
       SaidaTimbrado,
       E,
       {{"NUMERO_TIMBRADO", nulo}},
       {{"ID_CONTROLE_TIMBRADO", ""}, {"DATA_VALIDADE", ""}},
       {},
       {},
       {}},
  };
  // Unknown keys are not treated alike by the steps. An unknown company or commitment empties the
  // description and passes, an unknown cost object or document model is refused, and an unknown
  // transport modality is refused in edit state but passes while inserting.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    linha->reinicia(c.estado, c.valores);
    Efeitos ef(c.unificado);
    const DecisaoCampo d = c.saida(*linha->q, linha->s, ef.e);
    const ResultadoNota& r = d.recusa;
    for (const auto& [campo, esperado] : c.depois) {
      // @estado is not a field: it asks for the state of the row. Leaving the category puts a
      // browsing row into edit state, which no field value would show.
      if (campo == QLatin1String("@estado"))
        EXPECT_EQ(linha->q->state(), DataSetState::Edit);
      else
        EXPECT_EQ(linha->texto(campo), esperado) << campo.toStdString();
    }
    // For commitment 9999 with the unified chart this list holds "conta=9999" although `feitos`
    // stays empty: the step asks for the account rule in its decision and leaves running it to the
    // caller.
    EXPECT_EQ(efeitos(d), c.efeitos);
    EXPECT_TRUE(ef.feitos.isEmpty());  // the steps never call into the window
    // Presence is compared before the content, and the content is read only if both sides have a
    // refusal, so a mismatch is reported without reading an empty optional.
    EXPECT_EQ(r.has_value(), !c.recusa.isEmpty());
    if (r && !c.recusa.isEmpty()) {
      EXPECT_EQ(r->texto, c.recusa);
      EXPECT_EQ(r->icone, c.icone);
      EXPECT_EQ(r->foco, c.foco);
      EXPECT_EQ(r->paginaDados, c.paginaDados);
    }
  }
}

// A step that finds nothing to change leaves the row unmodified (no "Dados alterados"
// question when the window closes).
TEST_F(NotasEntradaCampos, StepsThatChangeNothingLeaveTheRowUnmodified) {
  // The row is loaded with no changes and stays in use through all the steps, so a write by any of
  // them would set the modified flag checked at the end.
  linha->reinicia(DataSetState::Edit, {});
  Efeitos ef;
  QStringList feitos;
  // The category, customer and document model steps are not in this list, so the promise tested
  // here does not extend to them.
  for (Saida saida : {SaidaEmpresa, SaidaFornecedor, SaidaPropriedadeRural, SaidaTransportadora,
                      SaidaIndice, SaidaEmpenho, SaidaObjetoCusto, SaidaModalidadeTransporte,
                      SaidaCidadeOrigem, SaidaCidadeDestino, SaidaTimbrado}) {
    const DecisaoCampo d = saida(*linha->q, linha->s, ef.e);
    EXPECT_FALSE(d.recusa);
    feitos << efeitos(d);
  }
  EXPECT_FALSE(linha->q->modified());
  // Modality 91 uses a plate, so its step still asks to show the plate field; that is a window
  // effect and not a change of the row.
  EXPECT_EQ(feitos, QStringList{"placa=1"});
}

TEST_F(NotasEntradaCampos, ElectricityPanelTakesCompanyDefaultsOnlyWhereEmpty) {
  const QVariant nulo;
  // Company 91 has parameters 2 and 7, company 92 has none. A null and a 0 both count as empty:
  // with connection 3 and voltage 0, model 28 keeps the 3 and takes the 7. For a model without the
  // panel, codes that are set become 0 while empty ones are left as they are, so null and 4 end as
  // empty and 0.
  const struct {
    const char* nome;
    QString modelo;
    QVariant empresa, ligacao, tensao;
    bool painel;
    QString ligacaoDepois, tensaoDepois;
  } casos[] = {
      {"28, both empty", "28", 91, 0, nulo, true, "2", "7"},
      {"28, connection set", "28", 91, 3, 0, true, "3", "7"},
      {"29, both set", "29", 91, 1, 4, true, "1", "4"},
      {"06, company without parameters", "06", 92, 0, nulo, true, "0", ""},
      {"55 zeroes both", "55", 91, 3, 4, false, "0", "0"},
      {"empty model zeroes a set code, an empty one stays empty", "", 91, nulo, 4, false, "", "0"},
      {"55 with both empty writes nothing", "55", 91, nulo, nulo, false, "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The company is written into the row as well, so the defaults are looked up for the company
    // in the row and not for the stored one.
    linha->reinicia(DataSetState::Edit, {{"CODIGO_MODELO_DOCUMENTO", c.modelo},
                                         {"CODIGO_EMPRESA", c.empresa},
                                         {"CODIGO_TIPO_LIGACAO", c.ligacao},
                                         {"CODIGO_GRUPO_TENSAO", c.tensao}});
    EXPECT_EQ(ExibePainelEnergiaEletrica(*linha->q, linha->s), c.painel);
    EXPECT_EQ(linha->texto("CODIGO_TIPO_LIGACAO"), c.ligacaoDepois);
    EXPECT_EQ(linha->texto("CODIGO_GRUPO_TENSAO"), c.tensaoDepois);
  }
}

TEST_F(NotasEntradaCampos, PurchaseOrderIssueCheckFollowsTheCategory) {
  // The category's flag decides: 1 for 9101 and 0 for 9102. A null flag and a category that does
  // not exist both count as no.
  EXPECT_TRUE(ValidarEmissaoCompra(linha->s, 9101));
  EXPECT_FALSE(ValidarEmissaoCompra(linha->s, 9102));
  EXPECT_FALSE(ValidarEmissaoCompra(linha->s, 9103));  // null
  EXPECT_FALSE(ValidarEmissaoCompra(linha->s, 9999));
}

TEST_F(NotasEntradaCampos, FreightModesDependOnTheLayoutVersion) {
  data::Query q(linha->s);
  // Each entry is code and description joined by a bar. Modes 0 and 1 carry the letters C and F as
  // codes, the others their own digit.
  const QStringList antigos = {"C|0 - Contratação do Frete por conta do Remetente (CIF)",
                               "F|1 - Contratação do Frete por conta do Destinatário (FOB)",
                               "2|2 - Contratação do Frete por conta de Terceiros",
                               "3|3 - Transporte Próprio por conta do Remetente",
                               "4|4 - Transporte Próprio por conta do Destinatário",
                               "9|9 - Sem Ocorrência de Transporte"};
  QStringList todos = antigos;
  // Mode 5 sorts between 4 and 9, which is index 5 of the list. kCadastros replaces the table's
  // contents with its own seven rows, so the comparison can be exact.
  todos.insert(5, "5|5 - Modalidade de um leiaute posterior");
  // Only 4.00 adds mode 5; an empty version and one that is not a number fall back to the older
  // list instead of failing.
  const struct {
    QString versao;
    QStringList modos;
  } casos[] = {
      {"3.10", antigos}, {"", antigos}, {"2.00", antigos}, {"4.00", todos}, {"x", antigos}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.versao.toStdString());
    AbreModalidadeFrete(q, c.versao);  // the same query reopened each time
    QStringList lidos;
    for (q.first(); !q.eof(); q.next())
      lidos << q.fieldByName("CODIGO").asString() + "|" + q.fieldByName("DESCRICAO").asString();
    EXPECT_EQ(lidos, c.modos);
  }
}

TEST_F(NotasEntradaCampos, AccessKeyFieldForElectronicModelsNotPrintedHere) {
  // Key 9 is the model with code 55, as the exit-step table shows. A null print flag counts as not
  // printed here, so the field is enabled; flag 1 disables it, and so does a model that is not
  // electronic or is missing.
  const struct {
    QVariant modelo, imprime;
    bool habilitado;
  } casos[] = {
      {9, 0, true}, {9, QVariant(), true}, {9, 1, false}, {1, 0, false}, {QVariant(), 0, false}};
  for (const auto& c : casos) {
    linha->reinicia(DataSetState::Edit,
                    {{"ID_MODELO_DOCUMENTO_EFD", c.modelo}, {"IMPRIME_NOTA", c.imprime}});
    EXPECT_EQ(ExibeChaveAcesso(*linha->q, linha->s), c.habilitado)
        << c.modelo.toString().toStdString();
  }
}

TEST_F(NotasEntradaCampos, DiscountDecision) {
  const QVariant nulo;
  // Equal discounts, or two that are both not above zero, give Nada even with items present; a
  // fall from 10 to 0 still counts, since the items must lose their share. One item with flag 1 is
  // enough for Pergunta, also beside nulls. Items whose flags are all null are treated like no
  // items at all.
  const struct {
    const char* nome;
    std::vector<QVariant> itens;  // tributacao_alterada_manual of each item
    double novo, antigo;
    DecisaoDesconto decisao;
  } casos[] = {
      {"no manual taxes", {0, 0}, 10, 0, DecisaoDesconto::Rateia},
      {"back to zero", {0}, 0, 10, DecisaoDesconto::Rateia},
      {"a manual tax", {0, 1}, 10, 0, DecisaoDesconto::Pergunta},
      {"a manual tax beside nulls", {nulo, 1}, 10, 0, DecisaoDesconto::Pergunta},
      {"all null", {nulo, nulo}, 10, 0, DecisaoDesconto::Nada},
      {"no items", {}, 10, 0, DecisaoDesconto::Nada},
      {"equal values", {0, 1}, 10, 10, DecisaoDesconto::Nada},
      {"both not positive", {0}, 0, -1, DecisaoDesconto::Nada},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one invoice, so the items of the last case are removed first.
    ASSERT_TRUE(db->exec(
        QStringLiteral("DELETE FROM zorva_mat.item_entrada WHERE sequencial_nota_entrada = %1")
            .arg(kNota)));
    // A null has to go into the statement as the bare word NULL, because an empty text there would
    // not be valid SQL.
    for (const QVariant& v : c.itens)
      ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO zorva_mat.item_entrada "
                                          "(sequencial_nota_entrada, tributacao_alterada_manual)"
                                          " VALUES (%1, %2)")
                               .arg(kNota)
                               .arg(v.isNull() ? QStringLiteral("NULL") : v.toString())));
    EXPECT_EQ(DecideDesconto(linha->s, kNota, c.novo, c.antigo), c.decisao);
  }
}

TEST_F(NotasEntradaCampos, ReapportioningSpreadsTheDiscountOverTheItems) {
  // The discount goes into the stored invoice, for RateiaValores gets only a session and the key
  // and does not see the row held by `linha`.
  ASSERT_TRUE(db->exec(
      QStringLiteral(
          "UPDATE zorva_mat.nota_entrada SET descontos = 10 WHERE sequencial_nota_entrada = %1;"
          "INSERT INTO zorva_mat.item_entrada (sequencial_nota_entrada, valor_mercadoria, "
          "tributacao_alterada_manual)"
          " VALUES (%1, 100, 1), (%1, 300, 0);")
          .arg(kNota)));
  RateiaValores(linha->s, kNota);
  // The items are worth 100 and 300, so the discount of 10 splits into 10 * 100 / 400 = 2.50 and
  // 10 * 300 / 400 = 7.50. The first item's manual flag goes from 1 to 0, so reapportioning also
  // clears the mark of taxes typed by hand.
  EXPECT_EQ(
      db->scalar(
          QStringLiteral(
              "SELECT string_agg(desconto_nota::text || '/' || tributacao_alterada_manual, ' '"
              " ORDER BY valor_mercadoria) FROM zorva_mat.item_entrada"
              " WHERE sequencial_nota_entrada = %1")
              .arg(kNota)),
      "2.50/0 7.50/0");
}

TEST_F(NotasEntradaCampos, DistributionTableCommand) {
  // The doubled word is intended: the question's own text ends in 'Tabela' and the table's
  // description starts with it.
  const QString pergunta = QStringLiteral(
      "Deseja incluir a Distribuição Financeira com base na Tabela Tabela do Teste?");
  const auto linhas = [&] {
    return db->scalar(
        QStringLiteral(
            "SELECT string_agg(codigo_empenho || ':' || valor, ' ' ORDER BY codigo_empenho)"
            " FROM zorva_mat.nota_entrada_custo WHERE sequencial_nota_entrada = %1")
            .arg(kNota));
  };
  // The loop sets the cost date with an UPDATE, which would change nothing in an empty
  // configuration table; this makes sure that there is a row.
  ASSERT_TRUE(
      db->exec("INSERT INTO zorva.config_zorva (data_sistema_custo_ne) SELECT NULL"
               " WHERE NOT EXISTS (SELECT 1 FROM zorva.config_zorva)"));
  // The invoice was entered on 2031-02-10. A cost date one day later refuses before anything is
  // saved or asked; the same day passes. In edit state the save comes before the question, so
  // answering No still leaves the header saved. An empty table number saves without asking, and a
  // browsing row is not saved but its distribution is still written.
  const struct {
    const char* nome;
    const char* dataCusto;  // configuration
    DataSetState estado;
    QString tabela;
    int resposta;  // -1 not asked, 0 No, 1 Yes
    bool refused, saved, written;
  } casos[] = {
      {"cost date after the entry", "2031-02-11", DataSetState::Edit, "9101", -1, true, false,
       false},
      {"answered No", "2031-02-10", DataSetState::Edit, "9101", 0, false, true, false},
      {"no table", "NULL", DataSetState::Edit, "", -1, false, true, false},
      {"browsing: no save", "NULL", DataSetState::Browse, "9101", 1, false, false, true},
      {"answered Yes", "2031-02-01", DataSetState::Edit, "9101", 1, false, true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The date is quoted and NULL is not, so that NULL clears the setting instead of being read as
    // a text.
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM zorva_mat.nota_entrada_custo;"
                                        "UPDATE zorva.config_zorva SET data_sistema_custo_ne = %1")
                             .arg(c.dataCusto == QLatin1String("NULL")
                                      ? QStringLiteral("NULL")
                                      : QStringLiteral("'%1'").arg(c.dataCusto))));
    linha->reinicia(c.estado, {});
    // The command receives the save and the question as callbacks; recording them shows whether
    // each was used and with what text.
    bool salvou = false;
    QStringList perguntas;
    const ResultadoTabelaRateio r = IncluiDistribuicaoTabela(
        *linha->q, linha->s, c.tabela, DescricaoTabelaRateio(linha->s, 9101),
        [&] { salvou = true; },
        [&](const QString& t) {
          perguntas << t;
          return c.resposta == 1;
        });
    EXPECT_EQ(r.recusa.has_value(), c.refused);
    if (r.recusa) {
      EXPECT_EQ(r.recusa->texto, "Data de Entrada menor que a Data do Sistema de Custo!!!");
      EXPECT_EQ(r.recusa->icone, widgets::MsgIcon::Warning);
    }
    EXPECT_EQ(salvou, c.saved);
    EXPECT_EQ(perguntas, c.resposta < 0 ? QStringList() : QStringList{pergunta});
    EXPECT_EQ(r.incluida, c.written);
    // The table gives 60 percent to commitment 9101 and 40 percent to 9104, so the total of 1000
    // is stored as 600.00 and 400.00.
    EXPECT_EQ(linhas(), c.written ? "9101:600.00 9104:400.00" : "");
  }
  // A table number that is not a number fails after the save and the question.
  ASSERT_TRUE(db->exec("DELETE FROM zorva_mat.nota_entrada_custo"));
  linha->reinicia(DataSetState::Edit, {});
  bool salvou = false, perguntou = false;
  // "91x" begins with digits, yet it must fail as a whole rather than be taken as 91, and no line
  // may be written.
  EXPECT_THROW(IncluiDistribuicaoTabela(
                   *linha->q, linha->s, "91x", {}, [&] { salvou = true; },
                   [&](const QString&) { return perguntou = true; }),
               std::invalid_argument);
  EXPECT_TRUE(salvou && perguntou);
  EXPECT_EQ(linhas(), "");
  EXPECT_EQ(DescricaoTabelaRateio(linha->s, 9999), "");
}

// Every look-up's statement runs on the database with its captions; the restricted ones
// list what they should.
TEST_F(NotasEntradaCampos, LookUpStatementsRunWithTheirCaptions) {
  linha->reinicia(DataSetState::Edit, {});
  // Both contexts have the unified chart on and name account 9101; they differ in
  // possuiObjetoCusto alone. With 2 the cost-object look-up lists just the account's objects 9101
  // and 9103; with 1 its list is not compared.
  Efeitos unificado(1);
  unificado.conta.possuiObjetoCusto = 2;
  unificado.conta.codigoContaContabil = 9101;
  Efeitos umObjeto(1);
  umObjeto.conta.possuiObjetoCusto = 1;
  umObjeto.conta.codigoContaContabil = 9101;
  const QString todas = QStringLiteral("*");
  struct Caso {
    const char* nome;
    // Kept as a function so that the look-up is built inside the loop, under the case's trace, and
    // from the row as it is then.
    std::function<BuscaCampo()> busca;
    BuscaCampo::Dialogo dialogo;
    QStringList colunas;
    int resultado;
    QString coluna;
    QString
        chaves;  // the keys listed (first column unless the result is another), "*": not checked
  };
  using D = BuscaCampo::Dialogo;
  data::Query& n = *linha->q;
  // The expected keys follow from the registers. Property 9102 belongs to another entity;
  // livestock order 9102 has status CA and 9103 is another entity's. With the unified chart
  // commitments 9101 and 9104 remain, the latter through the head office 93. The others drop out:
  // 9102 is inactive, 9103 is not financial, 9105 has a child account, 9106 belongs to company 92
  // and 9108 has no account.
  const Caso casos[] = {
      {"company",
       BuscaEmpresa,
       D::Global,
       {"Código Empresa", "Razão Social"},
       1,
       "CODIGO_EMPRESA",
       todas},
      {"category",
       BuscaCategoria,
       D::Global,
       {"Descrição", "Código"},
       2,
       "SEQUENCIAL_CATEGORIA_ENTRADA",
       todas},
      {"customer",
       [] { return BuscaFornecedor(true); },
       D::Global5,
       {"Razão Social", "Código", "CGC", "Fantasia"},
       3,
       "CGC_CLIENTE",
       todas},
      {"supplier",
       [] { return BuscaFornecedor(false); },
       D::Global5,
       {"Razão Social", "Código", "CGC", "Fantasia"},
       3,
       "CGC_FORNECEDOR",
       todas},
      {"rural property of the entity",
       [&] { return BuscaPropriedadeRural(n); },
       D::Global5,
       {"Propriedade Rural", "Descrição", "Cep", "Endereço", "Telefone"},
       1,
       "ID_PROPRIEDADE_RURAL",
       "9101 9103"},
      {"livestock orders of the supplier",
       [&] { return BuscaOrdemCompraGado(n); },
       D::Global5,
       {"Ordem Compra", "Pecuarista"},
       1,
       "ID_ORDEM_COMPRA_GADO",
       "9101"},
      {"carrier",
       BuscaTransportadora,
       D::Global5,
       {"Código", "Razão Social"},
       1,
       "SEQUENCIAL_TRANSPORTADORA",
       todas},
      {"index", BuscaIndice, D::Global, {"Descrição", "Código"}, 2, "CODIGO_INDICE", todas},
      {"commitment",
       [&] { return BuscaEmpenho(n, 0); },
       D::Global,
       {"Descrição", "Código"},
       2,
       "CODIGO_EMPENHO",
       todas},
      {"commitment, unified chart",
       [&] { return BuscaEmpenho(n, 1); },
       D::Global,
       {"Descrição", "Código"},
       2,
       "CODIGO_EMPENHO",
       "9101 9104"},
      {"cost object",
       [&] { return BuscaObjetoCusto(n, Efeitos().e); },
       D::Global,
       {"Descrição", "Código"},
       2,
       "CODIGO_OBJETO_CUSTO",
       todas},
      {"cost object of an account with two",
       [&] { return BuscaObjetoCusto(n, unificado.e); },
       D::Global,
       {"Descrição", "Código"},
       2,
       "CODIGO_OBJETO_CUSTO",
       "9101 9103"},
      {"cost object of an account with one",
       [&] { return BuscaObjetoCusto(n, umObjeto.e); },
       D::Global,
       {"Descrição", "Código"},
       2,
       "CODIGO_OBJETO_CUSTO",
       todas},
      {"transport modality",
       BuscaModalidadeTransporte,
       D::Global,
       {"Código", "Descrição"},
       1,
       "CODIGO_MODALIDADE_TRANSPORTE",
       todas},
      {"origin city",
       BuscaCidadeOrigem,
       D::Global5,
       {"Código", "Cidade", "UF"},
       1,
       "ORIGEM_FRETE",
       todas},
      {"destination city",
       BuscaCidadeDestino,
       D::Global5,
       {"Código", "Cidade", "UF"},
       1,
       "DESTINO_FRETE",
       todas},
      {"document model",
       BuscaModeloDocumento,
       D::Global,
       {"Código", "Descrição"},
       1,
       "CODIGO_MODELO_DOCUMENTO",
       todas},
      {"distribution table", BuscaTabelaRateio, D::Global5, {"Tabela", "Descrição"}, 1, "", todas},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const BuscaCampo b = c.busca();
    EXPECT_EQ(b.dialogo, c.dialogo);
    EXPECT_EQ(b.resultado, c.resultado);
    EXPECT_EQ(b.coluna, c.coluna);
    data::Query q(linha->s);
    q.setSql(b.sql);
    // Only some statements have a WordSearch parameter. Where it exists, % lets any text match,
    // while a null would match nothing.
    if (data::Param* p = q.params().find(QStringLiteral("WordSearch")))
      p->setAsString(QStringLiteral("%"));
    for (const auto& [nome, v] : b.parametros) q.paramByName(nome).setValue(v);
    ASSERT_NO_THROW(q.open()) << b.sql.toStdString();
    EXPECT_EQ(q.fieldNames(), c.colunas);
    EXPECT_FALSE(q.isEmpty());
    if (c.chaves != todas) {
      QStringList chaves;
      // `resultado` counts columns from 1, while `field` counts from 0. The cases whose keys are
      // compared use result 1 or 2, so the key is in the first or the second column.
      const int k = c.resultado == 2 ? 1 : 0;
      for (q.first(); !q.eof(); q.next()) chaves << q.field(k).asString();
      // The statements' own order is not tested; sorting makes the comparison independent of it.
      chaves.sort();
      EXPECT_EQ(chaves.join(' '), c.chaves);
    }
  }
  // The unified chart's cost-object look-up first ran the account rule for the
  // row's commitment.
  EXPECT_EQ(unificado.feitos, QStringList{"conta=9101"});
}

TEST_F(NotasEntradaCampos, LookUpsTakeSearchSettingsAndTheUsersCategories) {
  // Word search, operator and column of the dialogs 5, and the plain dialog's search
  // on the description.
  const struct {
    // The settings are compared as the plain numbers the look-up carries. Company and index have
    // no word search, while modality and document model have it but leave operator and column at
    // 0.
    BuscaCampo b;
    bool palavra;
    int operador, campo;
  } casos[] = {
      {BuscaFornecedor(false), true, 1, 1},
      {BuscaTransportadora(), true, 1, 2},
      {BuscaCidadeOrigem(), true, 1, 2},
      {BuscaTabelaRateio(), true, 1, 2},
      {BuscaModalidadeTransporte(), true, 0, 0},
      {BuscaModeloDocumento(), true, 0, 0},
      {BuscaEmpresa(), false, 0, 0},
      {BuscaIndice(), false, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.b.sql.toStdString());
    EXPECT_EQ(c.b.palavra, c.palavra);
    EXPECT_EQ(c.b.operadorPadrao, c.operador);
    EXPECT_EQ(c.b.campoPadrao, c.campo);
  }
  linha->reinicia(DataSetState::Edit, {});
  const BuscaCampo p = BuscaPropriedadeRural(*linha->q);
  EXPECT_EQ(p.operadorPadrao, 3);
  EXPECT_EQ(p.campoPadrao, 2);

  // Categories: active, and restricted ones only for their users.
  data::Query q(linha->s);
  // Of the script's categories 9103 is inactive and 9102 is restricted without being granted to
  // the user. 9104 is restricted too but has a row for the user, so it stays beside the open 9101.
  q.setSql(BuscaCategoria().sql);
  q.open();
  QStringList chaves;
  for (q.first(); !q.eof(); q.next()) {
    const QString k = q.field(1).asString();
    // Categories already in the database may be listed as well, so only keys in the script's range
    // are kept.
    if (k.startsWith("910")) chaves << k;
  }
  chaves.sort();
  EXPECT_EQ(chaves, (QStringList{"9101", "9104"}));

  // The plain dialog searches the description.
  data::Query m(linha->s);
  m.setSql(BuscaModalidadeTransporte().sql);
  // The search text is in capitals and still finds 'Fluvial do Teste', so the case of the stored
  // description does not matter.
  m.paramByName("WordSearch").setAsString("%FLUVIAL%");
  m.open();
  ASSERT_EQ(m.recordCount(), 1);
  EXPECT_EQ(m.field(0).asString(), "92");
}

}  // namespace

namespace {

// The look-up in the module's own dialogs: the statement and its bound values reach the
// dialog, and the value of the result column of the picked row comes back.
TEST_F(NotasEntradaCampos, LookUpRunsInItsDialog) {
  // The dialogs belong to the loaded module, so the module is loaded and given the test database's
  // connection before any look-up runs.
  frame::Load();
  frame::DBSync(db->conn());
  linha->reinicia(DataSetState::Edit, {});
  Efeitos ef(1);
  ef.conta.possuiObjetoCusto = 2;
  ef.conta.codigoContaContabil = 9101;
  const struct {
    BuscaCampo b;
    QVariant escolhido;  // the key of the row picked (first column)
    QStringList listados;
    QVariant resultado;
  } casos[] = {
      {BuscaObjetoCusto(*linha->q, ef.e), 9103, {"9101", "9103"}, 9103},
      {BuscaOrdemCompraGado(*linha->q), 9101, {"9101"}, 9101},
      {BuscaFornecedor(false), QVariant(), {}, QVariant()},  // cancelled
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.b.sql.toStdString());
    QVariant r;
    QStringList listados;
    const bool abriu = widgets::ModalRunner::withNextModal(
        [&] { r = ExecutaBusca(c.b); },
        [&](QDialog& d) {
          // A null choice plays the user who cancels: the list is not read, and the look-up must
          // return a null value.
          if (c.escolhido.isNull()) return d.reject();
          data::Query* q = c.b.dialogo == BuscaCampo::Dialogo::Global ? F_PesquisaGlobal->Query
                                                                      : F_PesquisaGlobal5->Query;
          // Column numbers of the look-up start at 1, so the cost object's result 2 is field 1.
          // The same field serves for the listing and for locating the row to pick.
          const int k = c.b.resultado - 1;
          for (q->first(); !q->eof(); q->next()) listados << q->field(k).asString();
          listados.sort();
          // Moving the query to a row is what picks it; accepting then returns the result column
          // of that row.
          q->locate(q->field(k).fieldName(), c.escolhido);
          d.accept();
        });
    EXPECT_TRUE(abriu);
    EXPECT_EQ(listados, c.listados);
    EXPECT_EQ(r.isNull(), c.resultado.isNull());
    if (!c.resultado.isNull()) {
      EXPECT_EQ(r.toLongLong(), c.resultado.toLongLong());
    }
  }
  // The row and its session are released before the module is taken down.
  linha.reset();
  frame::LibExit();
  frame::Unload();
}

}  // namespace

// Closing with the "Financeiro" page: the distributed total must equal the invoice
// total to the cent; the message shows both in the Brazilian format.
TEST(NotasEntradaCamposPuros, DistributionTotalCheck) {
  // The comparison is made in cents: 0.1 + 0.2 is slightly more than 0.3 in binary and still
  // passes, while 1234.56 against 1234.57 is refused. The sign counts, so -10.00 does not match
  // 10.00. In the message a dot groups the thousands and a comma separates the cents, as in
  // 1.000.000,00.
  const struct {
    double distribuido, total;
    const char* mensagem;  // "" passes
  } casos[] = {
      {1500.0, 1500.0, ""},
      {0.1 + 0.2, 0.3, ""},  // binary noise below the cent
      {0, 0, ""},
      {1234.56, 1234.57,
       "O total do rateio custo ( 1.234,56 ) não confere com o \nvalor da nota ( 1.234,57 ) !"},
      {0, 2500.5,
       "O total do rateio custo ( 0,00 ) não confere com o \nvalor da nota ( 2.500,50 ) !"},
      {1000000.0, 999999.99,
       "O total do rateio custo ( 1.000.000,00 ) não confere com o \nvalor da nota ( 999.999,99 ) "
       "!"},
      {-10.0, 10.0,
       "O total do rateio custo ( -10,00 ) não confere com o \nvalor da nota ( 10,00 ) !"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // A match is reported as an empty text, so callers test the result for emptiness.
    EXPECT_EQ(VerificaTotalDistribuicao(c.distribuido, c.total), QString::fromUtf8(c.mensagem));
  }
}
