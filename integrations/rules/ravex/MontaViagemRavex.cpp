/*
 * Reads one shipping manifest from the database into a nested trip: header, deliveries, invoices
 * and invoice lines. The header statement runs first and ends the work when it finds no row; then
 * come one statement for the deliveries, one per delivery for its invoices and one per invoice for
 * its lines. The deliveries and the invoices share the same leading clause, which decides which
 * manifests make the load. Rows are read by column name through Linha, which applies the null
 * rules. The weight and value of a delivery and the value of the trip are not read but summed from
 * the invoices.
 */
#include "integrations/rules/ravex/MontaViagemRavex.h"

#include <QHash>
#include <stdexcept>

#include "integrations/rules/ravex/WSIntegracaoRavex.h"
#include "platform/data/Session.h"

namespace ravex {

namespace {

// The manifests whose orders and invoices make the load.
const char* const kCarga =
    "WITH carga AS ("
    " SELECT r.sequencial_romaneio FROM zorva_ven.romaneio r"
    "  WHERE r.sequencial_romaneio = $1 AND r.possui_romaneio_transbordo = 0"
    " UNION"
    " SELECT r.sequencial_romaneio FROM zorva_ven.romaneio r"
    "  WHERE r.sequencial_romaneio_mestre = $1 AND r.transbordo_carga = 1) ";

// Company, parameters, postal code, city and sales region are inner joins: if one is missing there
// is no row and the trip stays empty. Driver, driver's phone and weighing are left joins and
// merely come out null. The constant columns (' ' and 0) must stay while the builder asks for them
// by name, because Linha raises on an absent column.
const char* const kCabecalho =
    "SELECT r.sequencial_romaneio::text AS identificador, 0 AS id_cliente, 0 AS id_embarcador,"
    "       0 AS id_unidade, e.cgc AS cnpj_unidade, 0 AS id_cooperativa,"
    "       r.sequencial_transportadora AS id_transportadora,"
    "       cd.codigo_ibge::text AS codigo_origem, ' ' AS origem,"
    "       rv.sequencial_regiao_venda::text AS codigo_destino, rv.nome AS destino,"
    "       p.temperatura_minima, p.temperatura_maxima, ' ' AS produto, ' ' AS observacoes,"
    "       f.nome AS motorista, r.placa_veiculo AS placa, en.fone AS fone_motorista,"
    "       p.tipo_monitoramento AS tipo, pe.peso_bruto AS peso, 0 AS cubagem,"
    "       0 AS viagem_prioritaria, sysdate() AS estimativa_inicio,"
    "       sysdate() AS estimativa_fim, 0 AS valor"
    "  FROM zorva_ven.romaneio r"
    "  JOIN zorva_fis.empresa e ON e.codigo_empresa = r.codigo_empresa"
    "  JOIN zorva_ven.parametros p ON p.codigo_empresa = e.codigo_empresa"
    "  JOIN zorva_fin.cep c ON c.cep = e.cep"
    "  JOIN zorva_fin.cidade cd ON cd.id_cidade = c.codigo_cidade"
    "  JOIN zorva_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda"
    "  LEFT JOIN zorva_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista"
    "  LEFT JOIN zorva_ven.entidade en ON en.id_entidade = f.id_entidade"
    "  LEFT JOIN zorva_pec.pesagem pe ON pe.id_pesagem = r.id_pesagem"
    " WHERE r.sequencial_romaneio = $1";

// One row per issued invoice of the load, then one delivery per place: the place's id,
// or "C" and the customer's code for orders without a place. Each column of a delivery
// is the greatest of its rows.
const char* const kEntregas =
    ", linhas AS ("
    " SELECT CASE WHEN pd.sequencial_local_entrega IS NULL THEN 'C' || cl.codigo_cliente::text"
    "             ELSE pd.sequencial_local_entrega::text END AS chave,"
    "        pd.ordem_carregamento AS sequencia,"
    "        CASE WHEN pd.sequencial_local_entrega IS NULL THEN cl.cgc ELSE le.codigo_local END AS "
    "codigo,"
    "        cl.razao_social AS referencia,"
    "        coalesce(CASE WHEN pd.sequencial_local_entrega IS NULL THEN cl.latitude ELSE "
    "le.latitude::numeric END, 0) AS latitude,"
    "        coalesce(CASE WHEN pd.sequencial_local_entrega IS NULL THEN cl.longitude ELSE "
    "le.longitude::numeric END, 0) AS longitude,"
    "        max(coalesce(pd.data_entrega, ns.data_saida)) OVER () AS estimativa_inicio,"
    "        max(coalesce(pd.data_entrega, ns.data_saida)) OVER () AS estimativa_fim,"
    "        0 AS cubagem,"
    "        CASE WHEN pd.sequencial_local_entrega IS NULL THEN concat(cl.endereco, ' ', cl.numero)"
    "             ELSE le.endereco END AS endereco,"
    "        CASE WHEN pd.sequencial_local_entrega IS NULL THEN cl.bairro ELSE le.bairro END AS "
    "bairro,"
    "        CASE WHEN pd.sequencial_local_entrega IS NULL THEN ccl.descricao ELSE le.cidade END "
    "AS cidade,"
    "        cl.codigo_cliente, coalesce(pd.sequencial_local_entrega, 0) AS "
    "sequencial_local_entrega"
    "   FROM zorva_mat.nota_saida ns"
    "   JOIN zorva_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido"
    "   JOIN zorva_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente"
    "   LEFT JOIN zorva_fin.cidade ccl ON ccl.id_cidade = cl.codigo_cidade"
    "   LEFT JOIN zorva_fin.local_entrega le ON le.sequencial_local_entrega = "
    "pd.sequencial_local_entrega"
    "  WHERE ns.situacao = 'I' AND pd.sequencial_romaneio IN (SELECT sequencial_romaneio FROM "
    "carga))"
    " SELECT max(sequencia) AS sequencia, max(codigo) AS codigo, max(referencia) AS referencia,"
    "        max(latitude) AS latitude, max(longitude) AS longitude,"
    "        max(estimativa_inicio) AS estimativa_inicio, max(estimativa_fim) AS estimativa_fim,"
    "        max(cubagem) AS cubagem, max(endereco) AS endereco, max(bairro) AS bairro,"
    "        max(cidade) AS cidade, max(codigo_cliente) AS codigo_cliente,"
    "        max(sequencial_local_entrega) AS sequencial_local_entrega, 0 AS peso, 0 AS valor,"
    "        count(*) OVER () AS qtde_reg"
    "   FROM linhas GROUP BY chave ORDER BY 1, chave";

// The issued invoices of the load for a place, or for a customer's orders without one;
// only invoices whose order has a sales representative.
const char* const kNotas =
    "SELECT 1 AS divisao_empresarial, ' ' AS codigo_promotor, ' ' AS codigo_supervisor,"
    "       pd.codigo_representante::text AS codigo_vendedor, 0 AS cubagem,"
    "       max(coalesce(pd.data_entrega, ns.data_saida)) OVER () AS estimativa_inicio,"
    "       max(coalesce(pd.data_entrega, ns.data_saida)) OVER () AS estimativa_fim,"
    "       ns.nota_saida::text AS numero,"
    "       concat(ns.observacoes_corpo, ' ', ns.observacoes_adicionais) AS observacoes,"
    "       ns.peso_bruto AS peso, cl.razao_social AS referencia, pd.ordem_carregamento AS "
    "sequencia,"
    "       ns.valor_total AS valor, ' ' AS codigo_gerente, ' ' AS email_gerente,"
    "       ' ' AS email_promotor, ' ' AS email_supervisor, ' ' AS fone_gerente,"
    "       ' ' AS fone_promotor, ' ' AS fone_supervisor, ' ' AS nome_gerente,"
    "       ' ' AS nome_promotor, ' ' AS nome_supervisor, rp.e_mail AS email_vendedor,"
    "       rp.fone AS fone_vendedor, rp.razao_social AS nome_vendedor, ns.peso_liquido,"
    "       'E' AS tipo_operacao, ns.serie, ns.sequencial_nota_saida, count(*) OVER () AS qtde_reg"
    "  FROM zorva_mat.nota_saida ns"
    "  JOIN zorva_ven.pedido pd ON pd.sequencial_pedido = ns.sequencial_pedido"
    "  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente"
    "  JOIN zorva_fin.representante rp ON rp.codigo_representante = pd.codigo_representante"
    " WHERE ns.situacao = 'I' AND ns.sequencial_romaneio IN (SELECT sequencial_romaneio FROM carga)"
    "   AND (coalesce(pd.sequencial_local_entrega, -1) = $2"
    "        OR (pd.codigo_cliente = $3 AND coalesce(pd.sequencial_local_entrega, 0) = 0))"
    " ORDER BY ns.sequencial_nota_saida";

// The lines of an invoice with a summary of the batches of its order's lines for the
// same product: the earliest production and expiry dates, the boxes' weight, the
// shipped gross weight and the two tares.
const char* const kItens =
    "WITH lote AS ("
    " SELECT ip.sequencial_produto, min(le.data_producao) AS data_producao,"
    "        min(le.data_validade) AS data_validade, sum(coalesce(ipl.peso, 0)) AS peso_lote,"
    "        sum(CASE WHEN ip.modo_embarque = 'B' THEN ip.quantidade_peso_bruto"
    "                 ELSE coalesce(ip.quantidade_peso, 0) +"
    "                      CASE WHEN pr.tipo_classificacao = 'CCO' THEN 0"
    "                           ELSE (coalesce(pr.embalagem_individual, 0) * "
    "coalesce(pr.quantidade_embalagem, 0)"
    "                                 + coalesce(em.peso, 0) + coalesce(pr.tara_producao, 0))"
    "                                * ip.quantidade_faturar END END) AS peso_embarcado,"
    "        sum(le.tara_total) AS tara1,"
    "        sum(coalesce(le.quantidade, 0) * coalesce(pr.embalagem_individual, 0)"
    "            + coalesce(em.peso, 0) + coalesce(pr.embalagem_coletiva, 0)) AS tara2"
    "   FROM zorva_ven.item_pedido ip"
    "   JOIN zorva_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto"
    "   LEFT JOIN zorva_ven.item_pedido_lote ipl ON ipl.sequencial_item_pedido = "
    "ip.sequencial_item_pedido"
    "   LEFT JOIN zorva_pcp.lote_entrada le ON le.id_item_pedido_lote = ipl.id_item_pedido_lote"
    "   LEFT JOIN zorva_ven.embalagem em ON em.id_embalagem = pr.id_embalagem"
    "  WHERE ip.sequencial_pedido = (SELECT ns.sequencial_pedido FROM zorva_mat.nota_saida ns"
    "                                 WHERE ns.sequencial_nota_saida = $1)"
    "  GROUP BY ip.sequencial_produto)"
    " SELECT pr.codigo_produto::text AS codigo, pr.descricao, isp.peso AS peso_unitario,"
    "        isp.quantidade, um.descricao AS unidade, isp.valor_unitario, 0 AS cubagem_unitario,"
    "        trunc(extract(epoch FROM (lt.data_validade - sysdate())) / 86400) AS dias_validade,"
    "        lt.data_producao AS fabricado_em, ' ' AS lote, 0 AS peso_liquido_unitario,"
    "        CASE WHEN lt.sequencial_produto IS NULL THEN NULL"
    "             WHEN lt.peso_lote = 0 THEN lt.peso_embarcado"
    "             ELSE coalesce(lt.tara1, lt.tara2) + lt.peso_lote END AS peso_total_bruto,"
    "        isp.peso AS peso_total_liquido, lt.data_validade AS valido_ate,"
    "        count(*) OVER () AS qtde_reg"
    "   FROM zorva_ven.item_saida_produto isp"
    "   JOIN zorva_ven.produto pr ON pr.sequencial_produto = isp.sequencial_produto"
    "   JOIN zorva_mat.unidade_medida um"
    "     ON um.codigo_unidade_medida = coalesce(isp.codigo_unidade_medida, "
    "pr.codigo_unidade_medida)"
    "   LEFT JOIN lote lt ON lt.sequencial_produto = isp.sequencial_produto"
    "  WHERE isp.sequencial_nota_saida = $1"
    "  ORDER BY isp.sequencial_item_saida";

// The fields of one row by column name, read as the builder's rules say.
class Linha {
 public:
  // Names are stored in lower case, so the names asked for must be written in lower case too.
  Linha(const data::Result& r, int row) : r_(r), row_(row) {
    for (int c = 0; c < r.columnCount(); ++c) col_.insert(r.columnName(c).toLower(), c);
  }
  // Raises on an unknown name instead of giving an empty value, so an alias renamed in a statement
  // but not here shows up at the first row read.
  int coluna(const char* nome) const {
    const int c = col_.value(QLatin1String(nome), -1);
    if (c < 0) throw std::logic_error(std::string("coluna ausente: ") + nome);
    return c;
  }
  QString texto(const char* nome) const { return r_.text(row_, coluna(nome)); }
  // Goes through a double because the database may return a number with decimals: 12.7 becomes 12,
  // cut toward zero. The value must fit an int.
  int inteiro(const char* nome) const {
    const int c = coluna(nome);
    return r_.isNull(row_, c) ? 0 : int(r_.value(row_, c).toDouble());
  }
  // The unrounded value, used for the sums and for the keys handed to the next statement.
  double numero(const char* nome) const {
    const int c = coluna(nome);
    return r_.isNull(row_, c) ? 0 : r_.value(row_, c).toDouble();
  }
  // Keeps at most 15 significant digits and no trailing zeros: 1234.50 becomes "1234.5".
  Decimal decimal(const char* nome) const { return DecimalDe(numero(nome)); }
  // The database's date and time marked as UTC; nothing for a null.
  std::optional<QDateTime> dataHora(const char* nome) const {
    const int c = coluna(nome);
    if (r_.isNull(row_, c)) return std::nullopt;
    // The clock reading is relabelled, not converted: 14:30 in the database goes out as 14:30Z,
    // whatever this workstation's zone is.
    const QDateTime d = r_.value(row_, c).toDateTime();
    return QDateTime(d.date(), d.time(), Qt::UTC);
  }
  // For the estimates of deliveries and invoices. The value it gives is never absent, which the
  // trip's time window relies on when it dereferences the deliveries' estimates.
  QDateTime dataHoraOuZero(const char* nome) const {
    return dataHora(nome).value_or(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
  }

 private:
  // Not owned: the result must outlive this object.
  const data::Result& r_;
  int row_;
  QHash<QString, int> col_;
};

// Rounds to one decimal and always shows it, unlike DecimalDe: 1234.56 becomes "1234.6" and 0
// becomes "0.0".
QString somaTexto(double soma) { return QString::number(soma, 'f', 1); }

// Takes one row of kItens. The batch figures come from a left join, so a product with no matching
// line in the order has null dates, which stay unset, and a null gross weight, which becomes 0.
Item item(const Linha& l, int posicao) {
  Item i;
  i.Codigo = l.texto("codigo");
  i.Descricao = l.texto("descricao");
  i.PesoUnitario = l.decimal("peso_unitario");
  i.Quantidade = l.decimal("quantidade");
  i.Sequencia = posicao & 0xFF;  // an unsigned byte: line 256 is numbered 0
  i.Unidade = l.texto("unidade");
  i.ValorUnitario = l.decimal("valor_unitario");
  i.CubagemUnitaria = l.decimal("cubagem_unitario");
  // Whole days from now to the earliest expiry, cut toward zero: 36 hours ahead gives 1, 36 hours
  // past gives -1. Without an expiry date it is 0, so 0 alone does not tell "expires today" from
  // "unknown"; ValidoAte does.
  i.DiasValidade = l.inteiro("dias_validade");
  i.FabricadoEm = l.dataHora("fabricado_em");
  i.Lote = l.texto("lote");
  i.PesoLiquidoUnitario = l.decimal("peso_liquido_unitario");
  // Worked out in the statement. With batch weights it is tare plus batch weight, the batches' own
  // tare first and the packaging's only when that is null: 100 of weight and 3 of tare give 103.
  // When the batch weights add up to 0, the shipped gross weight of the order's lines is used
  // instead.
  i.PesoTotalBruto = l.decimal("peso_total_bruto");
  i.PesoTotalLiquido = l.decimal("peso_total_liquido");
  i.ValidoAte = l.dataHora("valido_ate");
  return i;
}

// Copies one invoice row. The lines are not filled here: the caller adds them, using the row's
// sequencial_nota_saida, which the invoice object does not receive.
NotaFiscal nota(const Linha& l) {
  NotaFiscal n;
  n.DivisaoEmpresarial = l.inteiro("divisao_empresarial");
  // Selected as a single blank, like the other promoter, supervisor and manager texts below, so
  // these go out as " " and not as an empty element.
  n.CodigoPromotor = l.texto("codigo_promotor");
  n.CodigoSupervisor = l.texto("codigo_supervisor");
  n.CodigoVendedor = l.texto("codigo_vendedor");
  n.Cubagem = l.decimal("cubagem");
  // The statement takes the latest date over all the invoices it returns, so the invoices of one
  // delivery share it: with deliveries due on the 3rd and the 5th, both show the 5th. Start and
  // end are the same expression.
  n.EstimativaInicio = l.dataHoraOuZero("estimativa_inicio");
  n.EstimativaFim = l.dataHoraOuZero("estimativa_fim");
  n.Numero = l.texto("numero");
  n.Observacoes = l.texto("observacoes");
  n.Peso = l.decimal("peso");
  n.Referencia = l.texto("referencia");
  // Narrowed to 16 bits: loading positions up to 32767 pass unchanged, 32768 would wrap to -32768.
  n.Sequencia = qint16(l.inteiro("sequencia"));
  n.Valor = l.decimal("valor");
  n.CodigoGerente = l.texto("codigo_gerente");
  n.EmailGerente = l.texto("email_gerente");
  n.EmailPromotor = l.texto("email_promotor");
  n.EmailSupervisor = l.texto("email_supervisor");
  n.FoneGerente = l.texto("fone_gerente");
  n.FonePromotor = l.texto("fone_promotor");
  n.FoneSupervisor = l.texto("fone_supervisor");
  n.NomeGerente = l.texto("nome_gerente");
  n.NomePromotor = l.texto("nome_promotor");
  n.NomeSupervisor = l.texto("nome_supervisor");
  n.EmailVendedor = l.texto("email_vendedor");
  n.FoneVendedor = l.texto("fone_vendedor");
  n.NomeVendedor = l.texto("nome_vendedor");
  n.PesoLiquido = l.decimal("peso_liquido");
  n.TipoOperacao = l.texto("tipo_operacao");
  n.Serie = l.inteiro("serie");
  return n;
}

}  // namespace

void MontaViagemRavex(data::Session& sessao, Viagem& viagem, double sequencialRomaneio) {
  // The statements are bound to a whole number; a fraction in the argument is dropped.
  const qlonglong romaneio = qlonglong(sequencialRomaneio);
  const data::Result cab = sessao.exec(QLatin1String(kCabecalho), {{romaneio}});
  // Nothing has been written to the trip yet and no further statement runs, so the caller's object
  // comes back exactly as it was passed.
  if (cab.rowCount() == 0) return;
  const Linha h(cab, 0);
  viagem.Identificador = h.texto("identificador");
  viagem.IdCliente = h.inteiro("id_cliente");
  viagem.IdEmbarcador = h.inteiro("id_embarcador");
  viagem.IdUnidade = h.inteiro("id_unidade");
  viagem.CNPJUnidade = h.texto("cnpj_unidade");
  viagem.IdCooperativa = h.inteiro("id_cooperativa");
  viagem.IdTransportadora = h.inteiro("id_transportadora");
  viagem.CodigoOrigem = h.texto("codigo_origem");
  viagem.Origem = h.texto("origem");
  viagem.CodigoDestino = h.texto("codigo_destino");
  viagem.Destino = h.texto("destino");
  // The limits go out as whole degrees, cut toward zero: -18.5 becomes -18.
  viagem.TemperaturaMinima = h.inteiro("temperatura_minima");
  viagem.TemperaturaMaxima = h.inteiro("temperatura_maxima");
  viagem.Produto = h.texto("produto");
  viagem.Observacoes = h.texto("observacoes");
  viagem.Motorista = h.texto("motorista");
  viagem.Placa = h.texto("placa");
  viagem.FoneMotorista = h.texto("fone_motorista");
  viagem.Tipo = h.texto("tipo");
  // The gross weight of the manifest's weighing, 0 when there is none. It is not the sum of the
  // deliveries' weights computed below and may differ from it.
  viagem.Peso = h.decimal("peso");
  viagem.Cubagem = h.decimal("cubagem");
  viagem.ViagemPrioritaria = h.inteiro("viagem_prioritaria");

  // Holds the opening WITH clause, so it must come first in both statements: kEntregas goes on
  // with a comma and a second clause, kNotas with the SELECT. The load is the manifest itself
  // unless it is flagged as having transshipments, plus the manifests that name it as their master
  // and are marked as carrying transshipped load.
  const QString carga = QLatin1String(kCarga);
  // One row per delivery. The "C" in front of a customer's code keeps it apart from a place with
  // the same number: customer 15 groups under "C15", place 15 under "15". Rows come in loading
  // order, with the key settling ties so that the order is repeatable.
  const data::Result ent = sessao.exec(carga + QLatin1String(kEntregas), {{romaneio}});
  std::vector<Entrega> entregas;
  entregas.reserve(size_t(ent.rowCount()));
  double valorViagem = 0;
  // The zero date doubles as "no estimate yet" for the two ends of the trip's window.
  const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
  QDateTime inicio = zero, fim = zero;
  for (int i = 0; i < ent.rowCount(); ++i) {
    const Linha d(ent, i);
    Entrega e;
    e.Sequencia = qint16(d.inteiro("sequencia"));
    e.Codigo = d.texto("codigo");
    e.Referencia = d.texto("referencia");
    e.Latitude = d.decimal("latitude");
    e.Longitude = d.decimal("longitude");
    e.EstimativaInicio = d.dataHoraOuZero("estimativa_inicio");
    e.EstimativaFim = d.dataHoraOuZero("estimativa_fim");
    e.Cubagem = d.decimal("cubagem");
    e.Endereco = d.texto("endereco");
    e.Bairro = d.texto("bairro");
    e.Cidade = d.texto("cidade");
    // These restart with each delivery, while valorViagem runs on over all of them.
    double peso = 0, valor = 0;
    // An order without a place is found through its customer: the delivery's place is then 0, the
    // null place of the order is compared as -1 and so fails, and the second condition matches the
    // customer's code. Changing that -1 to 0 would match the orders without a place of every
    // customer.
    const data::Result nts = sessao.exec(carga + QLatin1String(kNotas),
                                         {{romaneio},
                                          {qlonglong(d.numero("sequencial_local_entrega"))},
                                          {qlonglong(d.numero("codigo_cliente"))}});
    std::vector<NotaFiscal> notas;
    // The invoice statement needs a sales representative, the delivery statement does not. A
    // delivery may therefore get no rows here; it is still sent, with an empty list and sums of
    // "0.0".
    for (int j = 0; j < nts.rowCount(); ++j) {
      const Linha ln(nts, j);
      NotaFiscal n = nota(ln);
      // Uses the invoice's internal key, not the printed number that goes out as Numero.
      const data::Result its =
          sessao.exec(QLatin1String(kItens), {{qlonglong(ln.numero("sequencial_nota_saida"))}});
      std::vector<Item> itens;
      // Lines are numbered from 1 in the order of their keys.
      for (int k = 0; k < its.rowCount(); ++k) itens.push_back(item(Linha(its, k), k + 1));
      n.Itens = std::move(itens);
      // Adds the row's raw numbers and leaves the rounding to somaTexto, so it happens once, on
      // the total: 10.04 + 10.04 gives "20.1", while rounding each first would give "20.0".
      peso += ln.numero("peso");
      valor += ln.numero("valor");
      valorViagem += ln.numero("valor");
      notas.push_back(std::move(n));
    }
    e.NotasFiscais = std::move(notas);
    // The trip starts at the earliest delivery start and ends at the latest delivery end; the
    // first delivery sets both, as they still hold the zero date. The delivery statement fills
    // every start and end with the latest date of the whole load, so with that statement the two
    // ends come out equal.
    if (inicio == zero || *e.EstimativaInicio < inicio) inicio = *e.EstimativaInicio;
    if (fim == zero || *e.EstimativaFim > fim) fim = *e.EstimativaFim;
    e.Valor = Decimal{somaTexto(valor)};
    e.Peso = Decimal{somaTexto(peso)};
    entregas.push_back(std::move(e));
  }
  // The trip's deliveries, value and window are set only after every statement has succeeded. A
  // database error in the loop leaves a trip with its header filled and these fields untouched.
  viagem.Entregas = std::move(entregas);
  // With no deliveries this is "0.0" and both estimates below are the zero date.
  viagem.Valor = Decimal{somaTexto(valorViagem)};
  viagem.EstimativaInicio = inicio;
  viagem.EstimativaFim = fim;
}

}  // namespace ravex
