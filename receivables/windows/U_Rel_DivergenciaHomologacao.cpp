#include "receivables/windows/U_Rel_DivergenciaHomologacao.h"

#include "frame/dialogs/U_Preview.h"
#include "platform/data/Query.h"
#include "platform/reports/Listing.h"

QString TF_Rel_DivergenciaHomologacao::sqlDivergencias() {
  return QStringLiteral(
      "SELECT '(' || lpad(e.codigo_empresa::text, 2, '0') || ')' || e.razao_social AS razao_social,\n"
      "       b.codigo_banco || ' - ' || b.nome AS banco_descricao,\n"
      "       ag.codigo_agencia || ' - ' || coalesce(ag.nome, '') AS agencia_descricao,\n"
      "       cc.numero_conta || '-' || coalesce(cc.digito, '') || ' - ' || coalesce(cc.nome, '') AS conta_descricao,\n"
      "       ec.id_especie_cobranca || ' - ' || ec.descricao AS especie_cobranca_descricao,\n"
      "       t.numero_titulo, d.campo_alterado, d.valor_antigo, d.valor_novo\n"
      "  FROM zorva_fin.divergencia_homologacao_boleto d\n"
      "  JOIN zorva_fin.conta_corrente cc ON cc.sequencial_conta_corrente = d.sequencial_conta_corrente\n"
      "  JOIN zorva_fin.titulo_receber t ON t.sequencial_titulo_receber = d.sequencial_titulo_receber\n"
      "  JOIN zorva_fis.empresa e ON e.codigo_empresa = t.codigo_empresa\n"
      "  JOIN zorva_fin.especie_cobranca ec ON ec.id_especie_cobranca = d.id_especie_cobranca\n"
      "  JOIN zorva_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia\n"
      "  JOIN zorva_fin.banco b ON b.codigo_banco = ag.codigo_banco\n"
      " ORDER BY d.campo_alterado");
}

reports::Report TF_Rel_DivergenciaHomologacao::relatorio(data::Query& q) {
  q.setSql(sqlDivergencias());
  q.open();
  std::vector<reports::ListingColumn> colunas = {
      {QStringLiteral("Empresa:"), QStringLiteral("razao_social"), 0, 24, {}},
      {QStringLiteral("Banco:"), QStringLiteral("banco_descricao"), 0, 18, {}},
      {QStringLiteral("Agência:"), QStringLiteral("agencia_descricao"), 0, 12, {}},
      {QStringLiteral("Conta Corrente:"), QStringLiteral("conta_descricao"), 0, 18, {}},
      {QStringLiteral("Espécie Cobrança:"), QStringLiteral("especie_cobranca_descricao"), 0, 18, {}},
      {QStringLiteral("Título"), QStringLiteral("numero_titulo"), 0, 8, {}},
      {QStringLiteral("Campo Alterado"), QStringLiteral("campo_alterado"), 0, 24, {}},
      {QStringLiteral("Valor Antigo"), QStringLiteral("valor_antigo"), 0, 20, {}},
      {QStringLiteral("Valor Novo"), QStringLiteral("valor_novo"), 0, 20, {}},
  };
  reports::ListingOptions o;
  o.frame.title = QStringLiteral("Divergências Homologação Boleto");
  o.frame.productLine = QStringLiteral("MEROVANT Software");
  return reports::listingReport(colunas, &q, o);
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao() {
  data::Query q(s_);
  const reports::Report r = relatorio(q);
  TF_Preview p;
  p.Execute(r);
  q.close();
}
