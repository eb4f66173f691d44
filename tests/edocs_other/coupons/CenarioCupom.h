/*
 * Builds a complete coupon service for a test and takes it down again. The constructor of the
 * scenario starts from an empty database and two local fakes, writes the fakes' ports into the
 * fixture rows, and only then creates and configures the service over the same connection. Tests
 * act through the service and afterwards look at three places: the coupon row, the requests the
 * fakes received and the messages kept by the interaction. The service uses the session and the
 * interaction, so it has to go before them.
 */
#pragma once

// A company with one point of sale and one coupon over a fresh database, a fake emission
// manager and a fake SAT instance: what the coupon tests drive the service with.

#include <libpq-fe.h>

#include <QString>
#include <string>

#include "edocs_other/coupons/GerenciadorCupons.h"
#include "platform/data/Session.h"
#include "tests/support/FakeManager.h"
#include "tests/support/TestDatabase.h"

namespace teste {

// The 44 digits repeat values of the fixture: the company's CNPJ, model 65, series 1, the coupon
// number and the emission type. For coupon 501 that is number 123 and type 1, in kChave2 number
// 124 and type 9. Change the coupon rows and the keys together.
inline const QString kChave = QStringLiteral("35240612345678000190650010000001231000001230");
inline const QString kChave2 = QStringLiteral("35240612345678000190650010000001249000001241");

// The interaction of a test: messages kept, every question answered no.
struct InteracaoTeste : cupons::InteracaoCupom {
  QStringList avisos, erros, informacoes;
  QStringList abertos, impressos;
  void aviso(const QString& t) override { avisos << t; }
  void erro(const QString& t) override { erros << t; }
  void informacao(const QString& t) override { informacoes << t; }
  // Nothing is opened: the path is kept for the test to check, and true tells the service that it
  // worked.
  bool abrirArquivo(const QString& c) override {
    abertos << c;
    return true;
  }
  // The second argument is ignored; only the path is kept.
  bool imprimirArquivo(const QString& c, const QString&) override {
    impressos << c;
    return true;
  }
};

// The fixture rows: company 1 with PDV 7 (the manager at `portaManager`, the SAT at
// `portaSat`), coupon 501 (key kChave, situation D) with two items, a cash receipt with
// change and a TEF card receipt; coupon 502 (key kChave2, offline contingency).
inline QString sqlCenario(int portaManager, int portaSat) {
  // The placeholders are the manager's port (%1), the SAT's port (%2) and the keys of coupons 501
  // and 502 (%3 and %4). A new percent sign followed by a digit in the SQL would be taken for
  // another placeholder. The dates are relative to the current day, so the rows do not age.
  // Amounts depend on each other: item 1 is 17.00 less 1.00, its 18% of 16.00 is 2.88, and the
  // approximate taxes 2.10 and 1.00 add up to the 3.10 of coupon 501.
  return QStringLiteral(R"SQL(
INSERT INTO zorva_pdv.cidade VALUES (3550308, 'SÃO PAULO', 'SP', '3550308'), (3509502, 'CAMPINAS', 'SP', '3509502');
INSERT INTO zorva_pdv.cep VALUES ('01001-000', 3550308), ('13010-000', 3509502);
INSERT INTO zorva_pdv.empresa VALUES (1, '12.345.678/0001-90', 'Mercado Zorva Ltda', 'Mercado Zorva',
  ' Rua Direita ', '100', ' Centro ', 'São Paulo', 'SP', '01001-000', '(11) 3333-4444', '123.456.789.110', 3);
INSERT INTO zorva_pdv.parametros (codigo_empresa, edoc_usuario, edoc_host, edoc_porta, edoc_grupo, edoc_senha,
  edoc_motivos_contingencia, edoc_delimitador, versao_xml_nfce, versao_xml, identificacao_ambiente_nfce,
  cnpj_resp_tecnico, nome_resp_tecnico, email_resp_tecnico, fone_resp_tecnico, sat_delimitador, cnpj_software_house)
  VALUES (1, 'pdv', '127.0.0.1', '%1', 'LOJA1', 'segredo', 'Sem internet; Queda da SEFAZ ;;', '|', '4.00', '4.00', 1,
  '99888777000166', 'Suporte Zorva', 'suporte@zorva.com.br', '1140041234', '|', '16716114000172');
INSERT INTO zorva_pdv.parametro_empresa VALUES (1, '59');
INSERT INTO zorva_pdv.parametros_venda VALUES (1, '2');
INSERT INTO zorva_pdv.pdv (sequencial_pdv, codigo_empresa, nfce_impressora, forma_impressao, serie_nota,
  sat_serie, sat_porta, sat_ip, sat_versao, sat_sign_ac)
  VALUES (7, 1, 'BEMATECH', 'E', '1', '900123456', '%2', '127.0.0.1', '0.07', 'SGR-SAT SISTEMA DE GESTAO'),
         (8, 1, NULL, 'E', '2', NULL, NULL, NULL, NULL, NULL);
INSERT INTO zorva_pdv.modelo_documento_efd VALUES (65, '65');
INSERT INTO zorva_pdv.categoria_pedido VALUES (1, '11222333000181', 'LOJA-VIRTUAL', 1);
INSERT INTO zorva_pdv.entidade VALUES (10, '61186888000193', 0), (11, '01425787000104', 0);
INSERT INTO zorva_pdv.cliente (id_cliente, id_entidade, razao_social, endereco, numero, bairro, cidade, uf, cep, fone, tipo_pessoa)
  VALUES (20, NULL, 'José da Conceição', 'Av. Brasil ', '', ' Cambuí ', 'CAMPINAS', 'SP', '13010-000', '19 3232-1010', 'F');
INSERT INTO zorva_pdv.natureza_operacao VALUES (5102, 'Venda de mercadoria'), (5405, 'Venda com ST');
INSERT INTO zorva_pdv.classificacao_fiscal VALUES (1, '2202.10.00', '03.002.00'), (2, '99', NULL);
INSERT INTO zorva_pdv.produto VALUES (100, '7891', 'Refrigerante Guaraná 2L', 'UN', 1), (101, '55', 'Pão francês', 'KG', 2);
INSERT INTO zorva_pdv.forma_pagamento VALUES (1, '01', 'Dinheiro', 1), (3, '03', 'Cartão de Crédito', 1);
INSERT INTO zorva_pdv.cartao_operadora VALUES (1, 'Cielo Visa Crédito', 11, 'CIELO');
INSERT INTO zorva_pdv.cupom (id_cupom, codigo_empresa, sequencial_pdv, sequencial_categoria_pedido, id_modelo_documento_efd,
  id_cliente, situacao, chave_acesso, numero_cupom, serie, tipo_emissao_nfce, data_emissao, cpf, email, observacoes,
  valor_troco, valor_aproximado_tributos, criacao_data, criacao_user)
  VALUES (501, 1, 7, 1, 65, 20, 'D', '%3', 123, '1', 1, date_trunc('month', sysdate()) + interval '1 day 10 hours',
  '12345678909', 'jose@example.com', 'Volte sempre', 2.50, 3.10, sysdate() - interval '1 hour', 'CAIXA1'),
  (502, 1, 7, 1, 65, NULL, 'D', '%4', 124, '1', 9, sysdate(), '00000000000', NULL, NULL, 0, 0,
  sysdate() - interval '1 hour', 'CAIXA1');
INSERT INTO zorva_pdv.cupom_item (id_cupom_item, id_cupom, sequencial_ins, id_produto, codigo_natureza_operacao, codigo_barra,
  quantidade, valor_unitario, valor_bruto, valor_desconto, valor_total, origem, icms_cst, icms_base_calculo, icms_aliquota,
  icms_valor, pis_cst, pis_base_calculo, pis_aliquota, pis_valor, cofins_cst, cofins_base_calculo, cofins_aliquota,
  cofins_valor, valor_aproximado_tributos)
  VALUES (1, 501, 1, 100, 5102, '7891000100103', 2, 8.5, 17.00, 1.00, 16.00, 9, '000', 16.00, 18, 2.88, '01', 16.00, 1.65,
  0.26, '01', 16.00, 7.60, 1.22, 2.10),
  (2, 501, 2, 101, 5405, NULL, 0.5, 12, 6.00, 0, 6.00, 0, '060', 0, 0, 0, '04', 0, 0, 0, '04', 0, 0, 0, 1.00),
  (3, 502, 1, 101, 5102, NULL, 1, 12, 12.00, 0, 12.00, 0, '102', 0, 0, 0, '07', 0, 0, 0, '07', 0, 0, 0, 0);
INSERT INTO zorva_pdv.cupom_recebimento (id_cupom_recebimento, id_cupom, id_forma_pagamento, valor, origem,
  id_cartao_operadora, nome_adm_cartao, rede_cartao, protocolo_autorizacao)
  VALUES (1, 501, 1, 7.50, 'M', NULL, NULL, NULL, NULL),
         (2, 501, 3, 12.50, 'T', 1, 'VISA', 'CIELO', '998877'),
         (3, 501, 3, 1.00, 'T', 1, 'VISA', 'CIELO', '998878'),
         (4, 502, 1, 12.00, 'M', NULL, NULL, NULL, NULL);
INSERT INTO zorva_pdv.tef_operacao VALUES (1, 2, 'CRT'), (2, 3, 'CRT'), (3, 3, 'CNC');
)SQL")
      .arg(portaManager)
      .arg(portaSat)
      .arg(kChave, kChave2);
}

// The order of the members matters: the fakes exist before the constructor's body needs their
// ports, and g, declared last, is created after everything it refers to.
struct CenarioCupom {
  testing_support::TestDatabase db;
  data::Session sessao;
  fake::FakeManager manager;
  fake::FakeManager sat;
  InteracaoTeste ui;
  cupons::LogCupomMemoria fita;
  std::unique_ptr<cupons::GerenciadorCupons> g;

  CenarioCupom() {
    // These variables belong to the whole process and stay set after the scenario ends. They are
    // in place before the service is created, and the CNPJ is that of company 1 without
    // punctuation.
    qputenv("ZORVA_SAT_GRUPO", "SAT");
    qputenv("ZORVA_SAT_USUARIO", "sat");
    qputenv("ZORVA_SAT_SENHA", "sat");
    qputenv("ZORVA_SAT_CNPJ", "12345678000190");
    sessao.adopt(db.conn());
    // Set before the rows go in, because the fixture computes its dates with the session's clock
    // and the start of a month depends on the time zone.
    db.exec(QStringLiteral("SET TIME ZONE 'America/Sao_Paulo'"));
    db.exec(sqlCenario(manager.porta(), sat.porta()));
    // Both fakes have their answers ready before the service is created, so no step of its setup
    // can meet a fake that does not know the request.
    manager.simularCupons();
    sat.simularSat();
    // The service gets the session and a pointer to ui and owns neither.
    g = std::make_unique<cupons::GerenciadorCupons>(sessao, &ui);
    g->setAmbiente(QStringLiteral("Produção"));
    // Company 1 and point of sale 7 are the fixture rows that carry the ports of the two fakes;
    // point of sale 8 has no SAT data.
    g->setarParametrosEDocNFCe(1, cupons::TTipoConexao::tcDBE, 7,
                               cupons::TOrigemEnvio_Log::oeGerenciadoreDOC);
    g->manager().http().setTimeouts({1000, 1500});
  }
  // The service goes first, while the session it works on still has its connection; then the
  // session lets go of the connection, and the database is destroyed after that with the other
  // members.
  ~CenarioCupom() {
    g.reset();
    sessao.drop();
  }

  // The expression is pasted into the SELECT, so it may be a column or any SQL over the coupon's
  // row. The id is a double, and the format 'f' with no decimals keeps it whole: the default would
  // write 1234567 as 1.23457e+06.
  QString coluna(double id, const char* expressao) {
    return db.scalar(QStringLiteral("SELECT ") + QString::fromUtf8(expressao) +
                     QStringLiteral(" FROM zorva_pdv.cupom WHERE id_cupom = ") +
                     QString::number(id, 'f', 0));
  }
  QString situacao(double id) { return coluna(id, "situacao"); }
  // Counts the requests whose method and target, joined by one blank, begin with the given text.
  // rfind with position 0 looks only at the start, and each comparison adds 0 or 1. A prefix also
  // counts longer targets: "GET /a" counts "GET /ab" too.
  int contar(const fake::FakeManager& f, const std::string& inicio) const {
    int n = 0;
    for (const fake::Requisicao& r : f.requisicoes())
      n += (r.metodo + " " + r.alvo).rfind(inicio, 0) == 0;
    return n;
  }
};

}  // namespace teste
