/*
 * Gathers what printing a sanitary certificate or a transit guide needs, and decides which routine
 * prints it or which message stops it. An NF-e leads to its outgoing invoice, whose sequence is
 * the key of the product-line statement and whose company is the key of the printing parameters. A
 * print passes the type check, then the decision over the configured routines, then the routine
 * check; the SIF flag of that decision matches the two forms of the product-line statement. No
 * state is kept between calls, and refusals come back as values for the caller to show.
 */
#include "edocs/rules/RegrasCertificadoSanitario.h"

#include "frame/routines/Funcoes.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace edocs {

// Of several outgoing invoices of one NF-e, the lowest sequence is taken. The company is an inner
// join, so an invoice without its company row counts as no invoice. On return exactly one of nota
// and aviso is filled.
NotaCertificadoLida lerNotaCertificado(data::Session& s, double idNotaFiscal) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT n.sequencial_nota_saida, n.nota_saida, n.codigo_empresa,"
                            "       e.razao_social, e.cidade || ' - ' || e.uf"
                            "  FROM zorva_mat.nota_saida n"
                            "  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
                            " WHERE n.id_nota_fiscal = $1"
                            " ORDER BY n.sequencial_nota_saida LIMIT 1"),
             {data::BoundValue{idNotaFiscal}});
  NotaCertificadoLida lida;
  if (r.rowCount() == 0) {
    // The id goes through an integer before it is formatted: as a double, 12345678 would appear as
    // 1.23457e+07.
    lida.aviso = Recusa{IconeMensagem::Aviso,
                        QStringLiteral("A NF-e %1 não tem nota fiscal de saída para o certificado.")
                            .arg(qlonglong(idNotaFiscal))};
    return lida;
  }
  NotaCertificado n;
  n.sequencialNotaSaida = r.value(0, 0).toLongLong();
  n.notaSaida = r.value(0, 1).toLongLong();
  n.codigoEmpresa = r.value(0, 2).toInt();
  n.nomeEmpresa = r.value(0, 3).toString();
  // City and state are joined in SQL with ||, which yields null when either is null; the text is
  // then empty.
  n.cidade = r.value(0, 4).toString();
  lida.nota = n;
  return lida;
}

// Two companies are involved: codigoEmpresa selects the parameters row, while the SIF number is
// looked up for empresaAtual. They may differ, so the arguments must not be swapped.
ParametrosCertificado lerParametrosCertificado(data::Session& s, int codigoEmpresa,
                                               double empresaAtual) {
  data::Query q(s);
  q.setSql(QStringList{
      QStringLiteral("SELECT /*PRG 6005*/ coalesce(serie_certificado, '1') AS serie,"),
      QStringLiteral("       coalesce(graus_certificado, 0) AS graus,"),
      QStringLiteral("       coalesce(vias_certificado, 3) AS vias, informar_numero_sif"),
      QStringLiteral("  FROM zorva_ven.parametros WHERE codigo_empresa = :CODIGO_EMPRESA")});
  q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(codigoEmpresa);
  q.open();
  ParametrosCertificado p;
  // Without a parameters row the three optionals stay empty, which the caller can tell from a row
  // whose columns are null: that one gives series 1, 0 degrees and 3 copies through the coalesces.
  if (q.isEmpty()) return p;
  p.serie = q.fieldByName(QStringLiteral("SERIE")).asString();
  p.graus = q.fieldByName(QStringLiteral("GRAUS")).asString();
  p.vias = q.fieldByName(QStringLiteral("VIAS")).asFloat();
  p.informaSif = q.fieldByName(QStringLiteral("INFORMAR_NUMERO_SIF")).asInteger() == 1;
  // The plant number is fetched only when the company informs it; otherwise sif stays empty and
  // the second lookup is spared.
  if (p.informaSif)
    p.sif = BuscaValor(QStringLiteral("zorva_fis.empresa"), QStringLiteral("sif"),
                       QStringLiteral("codigo_empresa"), QString(), empresaAtual)
                .toString();
  return p;
}

QStringList sqlDadosImpressaoCertificado() {
  return {QStringLiteral("SELECT imprime_dados_certificado, codigo_empresa,"),
          QStringLiteral("       nome_planta_certificado, sif_planta_certificado"),
          QStringLiteral("  FROM zorva_ven.parametros WHERE codigo_empresa = :CODIGO_EMPRESA")};
}

// Both forms share the joins, the grouping and the invoice-wide columns, so a new plain column
// must also enter the GROUP BY. Items are left-joined to products: a line without a product keeps
// its own description and unit.
QString sqlRelatorioCertificado(bool sif) {
  QStringList s;
  // This first line ends in an SQL line comment, so the column list must start on a new line.
  s << QStringLiteral("SELECT --GESTÃO VENDAS");
  if (sif) s << QStringLiteral("       p.codigo_produto || '/' || e.sif AS codigo_produto_sif,");
  // The OVER () columns work on the grouped rows, not on the items. With two groups weighing 10
  // and 15, each row carries its own peso, a peso_total of 25 and a quantidade_total of 2, even if
  // the first group came from several items. The marca is likewise the greatest of all groups,
  // repeated on every row.
  s << QStringLiteral("       coalesce(p.descricao_certificado, i.descricao) AS descricao,")
    << QStringLiteral("       i.unidade AS volume1, p.especie_volume AS volume2,")
    << QStringLiteral("       CASE WHEN i.sequencial_produto IS NULL THEN i.unidade")
    << QStringLiteral("            ELSE p.especie_volume END AS natureza_volume,")
    << QStringLiteral("       e.cidade || ' - ' || e.uf AS ponto_embarque, e.cidade,")
    << QStringLiteral("       e.endereco AS endereco_origem, e.razao_social AS remetente,")
    << QStringLiteral("       e.razao_social AS embarcador,")
    << QStringLiteral("       e.estabelecimento_origem, e.sif,")
    << QStringLiteral("       max(max(coalesce(i.marca, ' '))) OVER () AS marca,")
    << QStringLiteral(
           "       c.razao_social AS consignatario_ini, c.razao_social AS consignatario_fim,")
    << QStringLiteral("       c.razao_social AS consignatario,")
    << QStringLiteral("       cc.descricao || ' - ' || cc.uf AS destino_ini,")
    << QStringLiteral("       cc.descricao || ' - ' || cc.uf AS destino_fim,")
    << QStringLiteral("       cc.descricao || ' - ' || cc.uf AS destino,")
    << QStringLiteral("       c.endereco || ', ' || c.numero AS endereco_destino_ini,")
    << QStringLiteral("       c.endereco || ', ' || c.numero AS endereco_destino_fim,")
    << QStringLiteral("       c.endereco || ', ' || c.numero AS endereco_destino,")
    << QStringLiteral("       n.nota_saida AS nota_ini, n.nota_saida AS nota_fim,")
    << QStringLiteral("       n.nota_saida::text AS notas,")
    << QStringLiteral("       sum(i.quantidade) AS quantidade, sum(i.peso) AS peso,")
    << QStringLiteral("       count(*) OVER () AS quantidade_total,")
    << QStringLiteral("       sum(sum(i.peso)) OVER () AS peso_total,");
  // The issue date is in the GROUP BY in both forms; leaving it out of the columns does not change
  // the rows, since one invoice has one date.
  if (!sif) s << QStringLiteral("       n.data_emissao,");
  s << QStringLiteral("       p.codigo_produto AS produto, n.nota_saida")
    << QStringLiteral("  FROM zorva_mat.nota_saida n")
    << QStringLiteral("  JOIN zorva_fin.cliente c ON c.codigo_cliente = n.codigo_cliente")
    << QStringLiteral("  LEFT JOIN zorva_fin.cidade cc ON cc.id_cidade = c.codigo_cidade")
    << QStringLiteral("  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa")
    << QStringLiteral("  JOIN zorva_mat.item_nota_servico i")
    << QStringLiteral("    ON i.sequencial_nota_saida = n.sequencial_nota_saida")
    << QStringLiteral(
           "  LEFT JOIN zorva_ven.produto p ON p.sequencial_produto = i.sequencial_produto")
    << QStringLiteral(" WHERE n.sequencial_nota_saida = :NOTA_SAIDA")
    << QStringLiteral("   AND n.situacao = 'I'")
    << QStringLiteral(" GROUP BY coalesce(p.descricao_certificado, i.descricao), i.unidade,")
    << QStringLiteral("          i.sequencial_produto, p.especie_volume, p.codigo_produto,")
    << QStringLiteral("          n.sequencial_nota_saida, n.nota_saida, n.data_emissao,")
    << QStringLiteral("          c.razao_social, cc.descricao, cc.uf, c.endereco, c.numero,")
    << QStringLiteral("          e.cidade, e.uf, e.endereco, e.razao_social,")
    << QStringLiteral("          e.estabelecimento_origem, e.sif")
    << QStringLiteral(" ORDER BY descricao");
  // The newline separator is required: joined by spaces, everything after the comment opened in
  // the first line would be commented out.
  return s.join(QLatin1Char('\n'));
}

// The values follow the member order of RotinasConfiguradas, guide first. Trimming makes a setting
// of blanks equal to none, which recusaRotinaCertificado then refuses, and lets the guide's name
// be compared exactly.
RotinasConfiguradas lerRotinasConfiguradas(data::Session& s) {
  return {
      ValorConfiguracao(s, QStringLiteral("imprime_guia_transito")).toString().trimmed(),
      ValorConfiguracao(s, QStringLiteral("imprime_certificado_inspecao")).toString().trimmed()};
}

QString rotinaGuiaComSif() { return QStringLiteral("ex_impressao_guia_transito_ulmaro"); }

std::optional<Recusa> recusaTipoCertificado(int tipo) {
  if (tipo >= 0) return std::nullopt;
  return Recusa{IconeMensagem::Informacao,
                QStringLiteral("Informe o tipo de Documento para imprimir!")};
}

// Every type other than 0 is taken as a certificate, -1 included, so recusaTipoCertificado has to
// run first. The SIF flag follows the configured guide routine whatever the type: with that guide
// configured, type 1 gives the certificate's routine and still asks for lines with the SIF number.
DecisaoImpressaoCertificado decideImpressaoCertificado(int tipo, const RotinasConfiguradas& r) {
  DecisaoImpressaoCertificado d;
  d.guia = tipo == 0;
  d.rotina = d.guia ? r.guia : r.certificado;
  d.relatorioComSif = r.guia == rotinaGuiaComSif();
  return d;
}

// The name must be both filled and known to pass; guia only picks the wording of the error.
std::optional<Recusa> recusaRotinaCertificado(bool guia, const QString& rotina, bool conhecida) {
  if (!rotina.isEmpty() && conhecida) return std::nullopt;
  return Recusa{
      IconeMensagem::Erro,
      guia ? QStringLiteral("Não foi possível executar a impressão da(s) guia(s) de transito!")
           : QStringLiteral(
                 "Não foi possível executar a impressão do(s) certificado(s) sanitário!")};
}

Recusa mensagemSemProdutosCertificado() {
  return {IconeMensagem::Erro, QStringLiteral("Não há produtos para imprimir!")};
}

// Here notaSaida is the invoice's number, whereas the product-line statement takes the invoice's
// sequence under the same parameter name. Items without a product drop out of the inner join, so
// an invoice made only of those gives empty, which is distinct from 0. A null comestivel counts as
// 0.
std::optional<int> produtoComestivelCertificado(data::Session& s, qlonglong notaSaida) {
  data::Query q(s);
  q.setSql(QStringList{
      QStringLiteral("SELECT /*PRG#8939*/ DISTINCT coalesce(prod.comestivel, 0) AS comestivel"),
      QStringLiteral("  FROM zorva_mat.nota_saida ns"),
      QStringLiteral("  JOIN zorva_mat.item_nota_servico i"),
      QStringLiteral("    ON i.sequencial_nota_saida = ns.sequencial_nota_saida"),
      QStringLiteral(
          "  JOIN zorva_ven.produto prod ON prod.sequencial_produto = i.sequencial_produto"),
      QStringLiteral(" WHERE ns.nota_saida = :NOTA_SAIDA")});
  q.paramByName(QStringLiteral("NOTA_SAIDA")).setAsInteger(notaSaida);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return int(q.fieldByName(QStringLiteral("COMESTIVEL")).asInteger());
}

bool faturamentoMetodoC(data::Session& s) {
  return ValorConfiguracao(s, QStringLiteral("calculo_faturamento")).toString() ==
         QLatin1String("METODO_C");
}

}  // namespace edocs
