#pragma once

// The CT-e runs over a fresh database and a fake manager: the run's log is a recorder,
// and so is the page (the rows ticked again, the mode combo, the status display); the
// selection is read from the ids the test ticks. Two fixture CT-e of company 1: 7001 in layout
// "4.00" and 7002 in "3.00", both closed and in typing.

#include <QCryptographicHash>
#include <QStringList>
#include <string>
#include <vector>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/ExecucaoEdoc.h"
#include "edocs_other/cte/JanelaCTe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "platform/data/Session.h"
#include "tests/edocs/CenarioEdoc.h"
#include "tests/support/FakeManager.h"
#include "tests/support/JanelaEdocTeste.h"
#include "tests/support/TestDatabase.h"

namespace teste {

class JanelaCTeTeste : public cte::JanelaCTe {
 public:
  int indiceModo = 0;
  bool status = true;
  int esperas = 0;
  QList<cte::StatusCTe> statusMostrados;
  QString ambiente;
  bool motivoVisivel = false;
  QList<QList<cte::CTeSelecionado>> marcacoes;

  void marcarSelecionadosCTe(const QList<cte::CTeSelecionado>& p) override { marcacoes << p; }
  int indiceModoCTe() override { return indiceModo; }
  void setIndiceModoCTe(int i) override { indiceModo = i; }
  void mostrarMotivoContingencia(bool v) override { motivoVisivel = v; }
  bool statusHabilitado() override { return status; }
  void setStatusHabilitado(bool h) override { status = h; }
  // The cool-down runs until the test ends it.
  void iniciarEsperaStatus() override { ++esperas; }
  void mostrarStatus(const cte::StatusCTe& s) override { statusMostrados << s; }
  void mostrarAmbiente(const QString& a) override { ambiente = a; }
  bool verificaCertificadoVencido(const QString& r) override {
    return r.toUpper().contains(QLatin1String("CERTIFICADO VENCIDO EM"));
  }
};

// Keys of the fixtures (company 1's CNPJ, model 57, series 1).
inline const QString kChave7001 = QStringLiteral("52261223456789000195570010000070011700000011");
inline const QString kChave7002 = QStringLiteral("52261223456789000195570010000070021700000027");

struct CenarioCTe {
  testing_support::TestDatabase db;
  data::Session sessao;
  fake::FakeManager fake;
  edocs::ManagerEdoc manager;
  JanelaEdocTeste edoc;
  JanelaCTeTeste janela;

  CenarioCTe() : manager(clienteFake(fake.porta())), edoc(sessao, manager) {
    sessao.adopt(db.conn());
    fixtures();
  }
  ~CenarioCTe() { sessao.drop(); }

  // The run's context: the session, the fake manager, the recorded log.
  edocs::Execucao execucao() { return {sessao, manager, edoc}; }
  // The ticked CT-e as the page reads them.
  QList<cte::CTeSelecionado> selecao(const QList<double>& ids) {
    return cte::lerCTeSelecionados(sessao, ids);
  }
  // The send and the resolve of the CT-e `ids` as the page starts them once its checks
  // passed: the status asked first (its cool-down keeps the insurance run from asking
  // again), the log cleared for a send.
  void enviar(const QList<double>& ids, const cte::FormaEmissaoCTe& forma = {},
              const QString& motivo = {}) {
    const QList<cte::CTeSelecionado> s = selecao(ids);
    if (!s.isEmpty()) cte::consultarStatusServicoCTe(execucao(), janela);
    edoc.limparLog();
    cte::enviarCTe(execucao(), janela, s, forma, motivo);
  }
  void resolver(const QList<double>& ids) {
    const QList<cte::CTeSelecionado> s = selecao(ids);
    if (!s.isEmpty()) cte::consultarStatusServicoCTe(execucao(), janela);
    cte::resolverSelecaoCTe(execucao(), janela, s);
  }

  void fixtures() {
    db.exec(QStringLiteral(R"(
INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, serie, tipo_cte, situacao,
  forma_emissao, tomador_papel, remetente_id_entidade, destinatario_id_entidade, valor_frete,
  id_categoria_cte, fechado, versao_modal, chave_acesso, data_emissao, cfop, cfop_descricao,
  tipo_ambiente, processo_emissao_cte_versao, cidade_ini_cmun, cidade_ini_xmun, cidade_ini_uf,
  cidade_fim_cmun, cidade_fim_xmun, cidade_fim_uf, valor_prestacao_servico_total,
  valor_prestacao_serv_receber, icms_cst, icms_base_calculo, icms_aliquota, icms_valor,
  valor_total_carga, produto_predominante, mrodo_rntrc, observacoes_gerais,
  remetente_cnpj, remetente_inscricao_estadual, remetente_razao_social, remetente_uf,
  remetente_cidade, destinatario_cnpj, destinatario_razao_social, destinatario_uf)
VALUES
 (7001, 1, 7001, '1', 0, 'D', 1, 0, 9002, 9001, 1234.5, 1, 1, '4.00',
  '52261223456789000195570010000070011700000011', timestamptz '2026-12-16 10:30:00-03', '6352',
  'PRESTACAO DE SERVICO', 2, 'ZORVA 1.0', '5208707', 'Goiânia', 'GO', '3543907', 'Rio Claro', 'SP',
  1234.5, 1234.5, '00', 1234.5, 12, 148.14, 24690, 'MILHO', '12345678',
  E'Carga|frágil\r\nempilhar no máximo 3',
  '67890123000116', '104444556', 'Cooperativa Vale', 'GO', 'Goiânia', '34567890000130',
  'Frigorífico Rio Claro', 'SP'),
 (7002, 1, 7002, '1', 0, 'D', 1, 0, 9002, 9001, 800, 1, 1, '3.00',
  '52261223456789000195570010000070021700000027', timestamptz '2026-12-16 11:00:00-03', '5352',
  'PRESTACAO DE SERVICO', 2, 'ZORVA 1.0', '5208707', 'Goiânia', 'GO', '5208707', 'Goiânia', 'GO',
  800, 800, '20', 640, 12, 76.8, 16000, 'SOJA', '12345678', NULL,
  '67890123000116', '104444556', 'Cooperativa Vale', 'GO', 'Goiânia', '34567890000130',
  'Frigorífico Rio Claro', 'SP');
UPDATE zorva_fis.cte SET icms_aliquota_reducao = 20 WHERE id_cte = 7002;
INSERT INTO zorva_fis.cte_documento (id_cte_documento, id_cte, modelo, serie, numero,
  data_emissao, valor_total, nfe_chave_acesso) VALUES
 (70011, 7001, 55, '1', '5101', DATE '2026-12-16', 24690, '52261223456789000195550010000051011000051010');
INSERT INTO zorva_fis.cte_documento (id_cte_documento, id_cte, modelo, serie, numero,
  data_emissao, base_calculo_icms, valor_icms, base_calculo_icms_st, valor_icms_st,
  valor_total_produtos, valor_total, codigo_natureza_operacao) VALUES
 (70021, 7002, 1, '2', '774', DATE '2026-12-15', 16000, 1920, 0, 0, 16000, 16000.5, '5101');
INSERT INTO zorva_fis.cte_servico_componente (id_cte_servico_componente, id_cte,
  id_cte_componente_transporte, valor) VALUES (70011, 7001, 1, 1114.5), (70012, 7001, 2, 120),
  (70021, 7002, 1, 800);
INSERT INTO zorva_fis.cte_carga (id_cte_carga, id_cte, codigo_unidade_medida, tipo_medida,
  quantidade) VALUES (70011, 7001, '01', 'PESO', 32000.125), (70021, 7002, '99', 'SACAS', 250);
INSERT INTO zorva_fis.cte_seguro (id_cte_seguro, id_cte, responsavel_seguro, nome_seguradora,
  numero_apolice, valor_carga) VALUES (70021, 7002, 4, 'Seguradora X', 'AP-1', 16000);
INSERT INTO zorva_fis.cte_veiculo (id_cte_veiculo, id_cte, placa, capacidade_kg,
  tipo_propriedade_veiculo, tipo_rodado, uf) VALUES
 (70011, 7001, 'GOX4F21', '45000', 'P', '03', 'GO'), (70021, 7002, 'GOY7A10', '40000', 'P', '00', 'GO');
INSERT INTO zorva_fis.cte_motorista (id_cte_motorista, id_cte, nome, cpf) VALUES
 (70011, 7001, 'José da Silva', '12345678909'), (70021, 7002, 'Ana Souza', '98765432100');
)"));
  }

  // One column of a CT-e as text, read on the session ("" for NULL).
  QString coluna(double id, const char* expressao) {
    const data::Result r =
        sessao.exec(QStringLiteral("SELECT CAST(") + QString::fromUtf8(expressao) +
                    QStringLiteral(" AS text) FROM zorva_fis.cte WHERE id_cte = ") +
                    QString::number(id, 'f', 0));
    return r.rowCount() ? r.text(0, 0) : QString();
  }
  int contar(const std::string& inicio) const {
    int n = 0;
    for (const fake::Requisicao& r : fake.requisicoes())
      n += (r.metodo + " " + r.alvo).rfind(inicio, 0) == 0;
    return n;
  }
  std::vector<QStringList> lotesEnviados() const {
    std::vector<QStringList> l;
    for (const fake::Requisicao& r : fake.requisicoes())
      if (r.metodo == "POST" && r.alvo == "/ManagerAPIWeb/cte/envia")
        l.push_back(QString::fromStdString(fake::respostas::decodificar(r.corpo.substr(8)))
                        .split(QStringLiteral("\r\n")));
    return l;
  }
  // The log's red lines.
  QStringList vermelhas() const {
    QStringList t;
    for (const auto& l : edoc.linhas)
      if (l.cor == edocs::CorLog::Vermelho && !l.texto.isEmpty()) t << l.texto;
    return t;
  }
};

}  // namespace teste
