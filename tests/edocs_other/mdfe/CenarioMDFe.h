/*
 * Sets up one scenario object per test: a database filled with two manifests, a session on its
 * connection, a manager client pointed at the fake's port, and the recorders for log and page. A
 * test ticks ids through selecao(), hands the list to an mdfe operation together with execucao()
 * and janela, then checks the stored row with coluna(), the requests received with contar(), and
 * the log with vermelhas() or edoc. Row changes, requests and log lines add up within a scenario,
 * so a check may depend on what ran earlier in the same test.
 */
#pragma once

// The MDF-e runs over a fresh database and a fake manager: the run's log is a recorder,
// and so is the page (the rows ticked again, the mode combo, the status display); the
// selection is read from the ids the test ticks. Two fixture MDF-e of company 1, both
// closed and in typing: 7301 with every group of the text, 7302 with only its documents
// and a contractor.

#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/mdfe/JanelaMDFe.h"
#include "platform/data/Session.h"
#include "tests/edocs/CenarioEdoc.h"
#include "tests/support/FakeManager.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/TestDatabase.h"

namespace teste {

// The overrides keep what an operation tells the page in public fields. Traffic runs both ways: a
// test can preset indiceModo or status before a call, and the same fields hold what the operation
// set afterwards.
class JanelaMDFeTeste : public mdfe::JanelaMDFe {
 public:
  // Position in the mode combo: 0 is normal, 1 is contingency. Tests also assign it directly to
  // play the user's choice, then turn it into an emission form with formaEmissaoSelecionadaMDFe.
  int indiceModo = 0;
  bool status = true;
  // Counts the cool-downs started. Starting one changes nothing else here, so status keeps its
  // last value until something sets it again.
  int esperas = 0;
  QStringList statusMostrados;
  bool motivoVisivel = false;
  // One entry per call: the outer size counts the calls, the inner size the rows of that call. Two
  // rows ticked again together leave one entry of size 2.
  QList<QList<mdfe::MDFeSelecionado>> marcacoes;

  void marcarSelecionadosMDFe(const QList<mdfe::MDFeSelecionado>& p) override { marcacoes << p; }
  void setIndiceModoMDFe(int i) override { indiceModo = i; }
  void mostrarMotivoContingencia(bool v) override { motivoVisivel = v; }
  bool statusHabilitado() override { return status; }
  void setStatusHabilitado(bool h) override { status = h; }
  // The cool-down runs until the test ends it.
  void iniciarEsperaStatus() override { ++esperas; }
  void mostrarStatus(const QString& a, const QString& s) override {
    statusMostrados << a + u'/' + s;
  }
  // The text is upper-cased before the search, so a message in lower or mixed case matches too;
  // the whole phrase must be there.
  bool verificaCertificadoVencido(const QString& r) override {
    return r.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO EM"));
  }
};

// Must stay equal to the chave_acesso literals in fixtures(), because the fake's answers and the
// manifests are matched by this text. The number can be read inside the key: after model 58 and
// series 001 come nine digits, 000007301.
inline const QString kChave7301 = QStringLiteral("52261223456789000195580010000073011000073016");
inline const QString kChave7302 = QStringLiteral("52261223456789000195580010000073021000073021");
// The NF-e 7351 the MDF-e 7301 carries, in FS-DA contingency (form 5).
inline const QString kChaveNFe7351 = QStringLiteral("52261223456789000195550010000051011000051011");

// Members are built in declaration order, and the constructor relies on it: fake has to exist
// before manager asks for its port, and sessao and manager before edoc takes them. Keep that order
// when adding or moving members.
struct CenarioMDFe {
  testing_support::TestDatabase db;
  data::Session sessao;
  fake::FakeManager fake;
  edocs::ManagerEdoc manager;
  JanelaEdocTeste edoc;
  JanelaMDFeTeste janela;

  // The session must adopt the connection before it can run a statement. Fixing the time zone
  // makes timestamptz values read as text independent of the server's setting: the issue time of
  // 7301, 10:30 at -03, reads back as 10:30.
  CenarioMDFe() : manager(clienteFake(fake.porta())), edoc(sessao, manager) {
    sessao.adopt(db.conn());
    sessao.exec(QStringLiteral("SET TIME ZONE 'America/Sao_Paulo'"));
    fixtures();
  }
  // A destructor's body runs before the members are destroyed, so the session is dropped while db
  // still exists.
  ~CenarioMDFe() { sessao.drop(); }

  // The run's context: the session, the fake manager, the recorded log.
  edocs::Execucao execucao() { return {sessao, manager, edoc}; }
  // The ticked MDF-e as the page reads them.
  QList<mdfe::MDFeSelecionado> selecao(const QList<double>& ids) {
    // The rows are read at the moment of the call. After a statement or an operation changes a
    // situation, call this again instead of reusing an older list.
    return mdfe::lerMDFeSelecionados(sessao, ids);
  }
  // The folder the previews download to.
  QTemporaryDir temporaria;

  // The freight payment adds up both ways, and an edit has to keep that: the components 87.4 +
  // 1147.1 and the instalments 600 + 634.5 each give the contract's 1234.5.
  void fixtures() {
    // Several rows are irregular on purpose of coverage: Goiânia is loaded twice, the route states
    // and the instalments have ids that run against their insertion or due order, the vehicles
    // skip position 3, one endorsement is blank and one CIOT is NULL. Document 73012 has no key of
    // its own, just the id of invoice 7351. In this raw string the \r\n reaches PostgreSQL as
    // typed, and the E prefix turns it into a line break.
    db.exec(QStringLiteral(R"(
DELETE FROM zorva_pdv.nota_tecnica_vigencia WHERE modelo_documento = '58';
INSERT INTO zorva_pdv.nota_tecnica_vigencia (codigo_nota_tecnica, versao, modelo_documento, ambiente,
  data_vigencia) VALUES
 ('2021.001', '1.01', '58', 'H', timestamp '2021-06-01 00:00:00'),
 ('2021.002', '1.02', '58', 'H', timestamp '2021-09-01 00:00:00'),
 ('2022.001', '1.00', '58', 'H', timestamp '2099-01-01 00:00:00');
INSERT INTO zorva_fis.classificacao_fiscal (id_classificacao_fiscal, codigo_ncm, descricao)
 VALUES (7301, '1005.90.10', 'Milho em grão');
INSERT INTO zorva_nfe.nota_fiscal (id_nota_fiscal, codigo_empresa, tipo_documento, serie,
  numero_documento, chave_acesso, situacao, forma_emissao, data_emissao, valor_total)
 VALUES (7351, 1, 1, '1', 5101, '52261223456789000195550010000051011000051011', 'A', 5,
  timestamp '2026-12-16 08:00:00', 24690);
INSERT INTO zorva_fis.mdfe (id_mdfe, codigo_empresa, numero_documento, situacao, chave_acesso, serie,
  tipo_ambiente, tipo_emitente, tipo_transportador, data_emissao, processo_emissao_versao,
  uf_carregamento_inicial, uf_descarregamento_final, informacao_fisco, informacao_complementar,
  tipo_carga, produto_predominante, cean, id_classificacao_fiscal, cep_inicial, cep_final,
  total_peso_bruto_carga, total_unidade_medida_carga, total_valor_mercadoria_transp, rntrc)
VALUES
 (7301, 1, 7301, 'D', '52261223456789000195580010000073011000073016', '1', 2, 1, 'ETC',
  timestamptz '2026-12-16 10:30:00-03', 'ZORVA 1.0', 'GO', 'SP', NULL,
  E'Carga|frágil\r\nempilhar no máximo 3', 5, 'MILHO EM GRÃOS', 'SEM GTIN', 7301, '74.000-000',
  '13500-000', 1500, '01', 1234.5, '1234567'),
 (7302, 1, 7302, 'D', '52261223456789000195580010000073021000073021', '1', 2, 2, NULL,
  timestamptz '2026-12-16 11:00:00-03', 'ZORVA 1.0', 'GO', 'GO', NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, 32000.125, '01', 16000, NULL);
INSERT INTO zorva_fis.mdfe_local_carregamento (id_mdfe_local_carregamento, id_mdfe,
  municipio_codigo, municipio_nome) VALUES
 (73011, 7301, 5208707, 'Goiânia'), (73012, 7301, 5208707, 'Goiânia'), (73013, 7301, 5201108, 'Anápolis'),
 (73021, 7302, 5208707, 'Goiânia');
INSERT INTO zorva_fis.mdfe_uf_percurso (id_mdfe_uf_percurso, id_mdfe, uf) VALUES
 (73012, 7301, 'MG'), (73011, 7301, 'DF');
INSERT INTO zorva_fis.mdfe_documento (id_mdfe_documento, id_mdfe, modelo_tipo, id_nota_fiscal,
  chave_acesso, municipio_descarregamento_id, numero_documento, serie, data_emissao,
  valor_total_carga, emitente_cnpj, emitente_pin_suframa) VALUES
 (73011, 7301, 1, NULL, '52261223456789000195570010000070011700000011', 4, NULL, NULL, NULL, NULL, NULL, NULL),
 (73012, 7301, 3, 7351, NULL, 4, NULL, NULL, NULL, NULL, NULL, NULL),
 (73013, 7301, 2, NULL, NULL, 4, '88', '1', DATE '2026-12-15', 1234.5, NULL, NULL),
 (73014, 7301, 4, NULL, NULL, 5, '774', '2', DATE '2026-12-14', 16000, '67890123000116', '9988'),
 (73021, 7302, 3, NULL, '52261223456789000195550010000051021000051026', 1, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO zorva_fis.mdfe_lacre (id_mdfe_lacre, id_mdfe, lacre) VALUES
 (73011, 7301, 'L-0001'), (73012, 7301, 'L-0002');
INSERT INTO zorva_fis.mdfe_veiculo (id_mdfe, ordem, codigo, placa, tara, capacidade_kg,
  capacidade_m3, tipo_rodado, tipo_carroceria, uf, outro_proprietario, proprietario_tipo,
  proprietario_cpf_cnpj, proprietario_rntc, proprietario_nome, proprietario_ie, proprietario_uf) VALUES
 (7301, 1, 'CAV01', 'GOX4F21', 8500, 30000, 90, '03', '02', 'GO', 1, 'J', '45678901000175',
  '7654321', 'Transportes Cerrado Ltda.', 'ISENTO', 'GO'),
 (7301, 2, 'REB01', 'GOY7A10', 6000, 25000, 80, NULL, '02', 'GO', 0, NULL, NULL, NULL, NULL, NULL, NULL),
 (7301, 4, 'REB03', 'GOZ1B22', 5500, 24000, 75, NULL, '03', 'GO', 1, 'F', '12345678909',
  '1234', 'João & Filhos', NULL, 'GO');
INSERT INTO zorva_fis.mdfe_ciot (id_mdfe_ciot, id_mdfe, registro_ciot, cnpj_responsavel_ciot) VALUES
 (73011, 7301, '123456789', '23456789000195'), (73012, 7301, NULL, '23456789000195');
INSERT INTO zorva_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe, nome, cpf) VALUES
 (73011, 7301, 'José & Maria Transportes', '12345678909');
INSERT INTO zorva_fis.mdfe_vale_pedagio (id_mdfe_vale_pedagio, id_mdfe, vale_pedagio_fornecedor_cnpj,
  vale_pedagio_responsavel_cnpj, vale_pedagio_num_comprovante, valor, tipo, combinacao_veicular) VALUES
 (73011, 7301, '11222333000181', '23456789000195', 'VP-778', 87.4, '01', 6),
 (73012, 7301, '11222333000181', '23456789000195', 'VP-779', 12, '02', 2);
INSERT INTO zorva_fis.mdfe_contratante (id_mdfe_contratante, id_mdfe, cpf_contratante,
  cnpj_contratante, nome_contratante, numero_contrato, valor_global_contrato) VALUES
 (73011, 7301, NULL, '67890123000116', 'Cooperativa Vale', 'CT-1', 5000),
 (73021, 7302, NULL, '34567890000130', 'Frigorífico Rio Claro', 'CT-2', 800);
INSERT INTO zorva_fis.mdfe_seguro (id_mdfe_seguro, id_mdfe, responsavel_seguro, cnpj_responsavel,
  nome_seguradora, cnpj_seguradora, numero_apolice) VALUES
 (73011, 7301, 4, '23456789000195', 'Cerrado Seguros S.A.', '33444555000172', 'RCTR-C 0104271'),
 (73012, 7301, 5, '67890123000116', 'Planalto Seguradora Ltda.', '22333444000160', 'PL-1');
INSERT INTO zorva_fis.mdfe_seguro_averbacao (id_mdfe_seguro_averbacao, id_mdfe_seguro,
  numero_averbacao) VALUES (73011, 73011, '0001042700001'), (73012, 73011, '   '), (73013, 73012, 'AV-2');
INSERT INTO zorva_fis.mdfe_pagamento_frete (id_mdfe_pagamento_frete, id_mdfe, id_responsavel_pagamento,
  valor_contrato, transporte_alto_desempenho, tipo_pagamento, chave_pix, codigo_banco, agencia,
  digito_agencia, cnpj_epef, valor_adiantamento, permite_antecipar_adiantamento, antecipacao_parcela)
VALUES (73011, 7301, 9002, 1234.5, 1, 1, 'financeiro@valedoaraguaia.coop.br', '1', '1234', '5',
  NULL, 300, 1, 0);
INSERT INTO zorva_fis.mdfe_componentes_pag_frete (id_mdfe_componentes_pag_frete,
  id_mdfe_pagamento_frete, tipo_componente, valor_componente) VALUES
 (73011, 73011, 1, 87.4), (73012, 73011, 99, 1147.1);
INSERT INTO zorva_fis.mdfe_pagamento_prazo (id_mdfe_pagamento_prazo, id_mdfe_pagamento_frete,
  data_vencimento, valor_contrato) VALUES
 (73011, 73011, DATE '2027-02-15', 600), (73012, 73011, DATE '2027-01-15', 634.5);
)"));
  }

  // One column of an MDF-e as text, read on the session ("" for NULL).
  QString coluna(double id, const char* expressao) {
    // The expression goes into the SQL unquoted, so a caller may pass a function call such as
    // to_char(...) as well as a column name. Format 'f' with 0 decimals writes 7301.0 as 7301,
    // never with an exponent.
    const data::Result r =
        sessao.exec(QStringLiteral("SELECT CAST(") + QString::fromUtf8(expressao) +
                    QStringLiteral(" AS text) FROM zorva_fis.mdfe WHERE id_mdfe = ") +
                    QString::number(id, 'f', 0));
    // A missing row gives an empty string as well, so an emptiness check alone does not prove that
    // the row exists.
    return r.rowCount() ? r.text(0, 0) : QString();
  }
  int contar(const std::string& inicio) const {
    int n = 0;
    // rfind with position 0 can match at the start only, which makes this a prefix test on "METHOD
    // target". A prefix ending in consulta?Campos=nprotenvio therefore leaves out requests that
    // begin with consulta?limite=1.
    for (const fake::Requisicao& r : fake.requisicoes())
      n += (r.metodo + " " + r.alvo).rfind(inicio, 0) == 0;
    return n;
  }
  // The log's red lines.
  QStringList vermelhas() const {
    // Red lines without text are skipped, so an empty result means no red message, even if a blank
    // red line was logged. The log's order is kept.
    QStringList t;
    for (const auto& l : edoc.linhas)
      if (l.cor == edocs::CorLog::Vermelho && !l.texto.isEmpty()) t << l.texto;
    return t;
  }
};

}  // namespace teste
