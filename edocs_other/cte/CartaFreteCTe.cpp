/*
 * Prepares freight letters and fuelling orders for printing, passing the chosen CT-e to its
 * queries through rows of zorva.clausula_in grouped under a numeric key. The split of a selection
 * fills keys 5 and 6, and the letters are then read by one of these keys. An emission row written
 * for a letter turns its CT-e into a reprint at the next split and makes it eligible for an
 * incoming invoice. The fuelling orders also read key 5, so filling it for them replaces the
 * reprint list: each list must be read before the other purpose fills the key again.
 */
#include "edocs_other/cte/CartaFreteCTe.h"

#include "edocs/rules/ContextoEdoc.h"
#include "platform/data/Session.h"

namespace cte {

namespace {

// Replaces the whole list under one key; an empty `ids` just clears it. It opens no transaction,
// so callers wrap it in theirs, which keeps the delete and the inserts together.
void chaves(data::Session& s, int chave, const QList<double>& ids) {
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = $1"),
         {{chave, data::FieldType::Integer}});
  for (double id : ids)
    s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES ($1, $2)"),
           {{chave, data::FieldType::Integer}, {id, data::FieldType::Float}});
}

}  // namespace

// Sorts by CT-e, not by letter: one printed letter sends the CT-e to the reprints with all its
// letters.
QList<edocs::Recusa> separarCartasFrete(data::Session& s, const QList<CTeSelecionado>& selecao) {
  data::Transaction tx(s);
  chaves(s, 5, {});
  chaves(s, 6, {});
  // Committed before anything is examined, so that an early return or an error in the loop leaves
  // both keys empty instead of holding the previous selection.
  tx.commit();
  if (selecao.isEmpty())
    return {
        edocs::Recusa::aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"))};
  QList<edocs::Recusa> avisos;
  QList<double> primeiras, reimpressas;
  for (const CTeSelecionado& c : selecao) {
    // A CT-e in a contingency mode is printed before its authorisation.
    if (c.situacao != QLatin1String("A") && c.forma_emissao == 1) {
      // Only this CT-e is left out; the rest of the selection is still sorted. Status 'P' with
      // emission form 1 ends here, while 'P' with form 3 goes on to the print.
      avisos << edocs::Recusa::aviso(QStringLiteral("O CT-e ") + c.numeroTexto() +
                                     QStringLiteral(" Não esta com situação Autorizada! Por favor "
                                                    "Verifique."));
      continue;
    }
    // The EXISTS is cast to an integer, giving 1 when some letter of the CT-e has an emission row
    // and 0 otherwise, also when the CT-e has no letter at all.
    const data::Result r =
        s.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM zorva_fis.cte_carta_frete cf"
                              "  JOIN zorva_fis.cte_carta_frete_emissao e"
                              "    ON e.id_cte_carta_frete = cf.id_cte_carta_frete"
                              " WHERE cf.id_cte = $1)::int"),
               {{c.id_cte, data::FieldType::Float}});
    (r.value(0, 0).toInt() == 1 ? reimpressas : primeiras) << c.id_cte;
  }
  // Both lists are written in one transaction, so the reprints never appear without the first
  // prints that belong to the same selection.
  data::Transaction tx2(s);
  chaves(s, 5, reimpressas);
  chaves(s, 6, primeiras);
  tx2.commit();
  return avisos;
}

// A CT-e must be under key 1 as well as under `chave`, and key 1 is not filled by the functions
// here. The joins to letter, trip order and trip are inner ones, so a CT-e lacking one of them
// yields no row, whereas a missing carrier only leaves the name and CNPJ empty.
QList<CartaFrete> lerCartasFrete(data::Session& s, int chave) {
  // The letter number is series and number joined and padded: series 1 and number 12345 give
  // 0000000112345. The driver is the one with the lowest id, and the plates are the first four
  // vehicles, joined by ' / '. Origin and destination come out empty if either the city or the
  // state is null, since the concatenation is then null.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT cf.id_cte_carta_frete, c.id_cte,"
          "       lpad((coalesce(c.serie, '') || c.numero_documento::text), 13, '0'),"
          "       coalesce(vp.registro_ciot, ''),"
          "       coalesce(vp.total_subcontratacao, 0), coalesce(vp.valor_seguro, 0),"
          "       coalesce(vp.valor_pedagio, 0), coalesce(vp.valor_inss, 0),"
          "       coalesce(vp.valor_sistsenat, 0), coalesce(vp.valor_irrf, 0),"
          "       coalesce(cf.subcontratado_adiantamento, 0), coalesce(cf.valor_combinado, 0),"
          "       coalesce(cf.quantidade_entregue, 0), coalesce(cf.percentual_tolerancia, 0),"
          "       coalesce(cf.outros_descontos, 0), coalesce(cf.tipo_tolerancia, ''),"
          "       coalesce(sub.nome, ''), coalesce(sub.cnpj_cpf, ''),"
          "       coalesce((SELECT m.nome FROM zorva_fis.cte_motorista m WHERE m.id_cte = c.id_cte"
          "                  ORDER BY m.id_cte_motorista LIMIT 1), ''),"
          "       coalesce((SELECT m.cpf FROM zorva_fis.cte_motorista m WHERE m.id_cte = c.id_cte"
          "                  ORDER BY m.id_cte_motorista LIMIT 1), ''),"
          "       coalesce((SELECT string_agg(v.placa, ' / ' ORDER BY v.id_cte_veiculo)"
          "                   FROM (SELECT * FROM zorva_fis.cte_veiculo v WHERE v.id_cte = c.id_cte"
          "                          ORDER BY v.id_cte_veiculo LIMIT 4) v), ''),"
          "       coalesce((SELECT string_agg(d.numero, ', ' ORDER BY d.id_cte_documento)"
          "                   FROM zorva_fis.cte_documento d WHERE d.id_cte = c.id_cte), ''),"
          "       coalesce((SELECT sum(q.quantidade) FROM zorva_fis.cte_carga q"
          "                  WHERE q.id_cte = c.id_cte), 0),"
          "       e.razao_social, coalesce(e.cgc, ''), coalesce(e.inscricao_estadual, ''),"
          "       concat_ws(', ', e.endereco, e.numero, e.bairro, e.cidade || ' - ' || e.uf),"
          "       coalesce(e.cep, ''),"
          "       coalesce(c.cidade_ini_xmun || ' - ' || c.cidade_ini_uf, ''),"
          "       coalesce(c.cidade_fim_xmun || ' - ' || c.cidade_fim_uf, ''),"
          "       coalesce(to_char(c.data_emissao, 'DD/MM/YYYY'), '')"
          "  FROM zorva_fis.cte c"
          "  JOIN zorva_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
          "  JOIN zorva_fis.cte_carta_frete cf ON cf.id_cte = c.id_cte"
          "  JOIN zorva_fis.cte_viagem_pedido vp ON vp.id_cte = c.id_cte"
          "  JOIN zorva_fis.cte_viagem v ON v.id_cte_viagem = vp.id_cte_viagem"
          "  LEFT JOIN zorva_ven.entidade sub ON sub.id_entidade = v.subcontratado_id_entidade"
          " WHERE c.id_cte IN (SELECT numero FROM zorva.clausula_in WHERE chave = 1)"
          "   AND c.id_cte IN (SELECT numero FROM zorva.clausula_in WHERE chave = $1)"
          // a carrier of the companies' own fleet gets no letter
          "   AND NOT EXISTS (SELECT 1 FROM zorva_fis.empresa x"
          "                    WHERE zorva.so_numero(x.cgc) = zorva.so_numero(sub.cnpj_cpf)"
          "                       OR zorva.so_numero(x.cgc) IN"
          "                          (SELECT zorva.so_numero(t.cgc) FROM zorva_ven.transportadora t"
          "                            WHERE t.id_entidade = v.subcontratado_id_entidade))"
          " ORDER BY c.numero_documento, cf.id_cte_carta_frete"),
      {{chave, data::FieldType::Integer}});
  QList<CartaFrete> l;
  for (int i = 0; i < r.rowCount(); ++i) {
    CartaFrete c;
    // Columns are read by position, 0 to 30, so a column added in the middle of the SELECT shifts
    // all the reads after it.
    auto d = [&](int col) { return r.value(i, col).toDouble(); };
    c.sequencial_carta_frete = d(0);
    c.id_cte = d(1);
    c.numero_carta_frete = r.text(i, 2);
    c.registro_ciot = r.text(i, 3);
    c.total_subcontratacao = d(4);
    c.valor_seguro = d(5);
    c.valor_pedagio = d(6);
    c.valor_inss = d(7);
    c.valor_sistsenat = d(8);
    c.valor_irrf = d(9);
    c.subcontratado_adiantamento = d(10);
    c.valor_combinado = d(11);
    c.quantidade_entregue = d(12);
    c.percentual_tolerancia = d(13);
    c.outros_descontos = d(14);
    c.tipo_tolerancia = r.text(i, 15);
    c.subcontratado = r.text(i, 16);
    c.subcontratado_cnpj = r.text(i, 17);
    c.motorista = r.text(i, 18);
    c.motorista_cpf = r.text(i, 19);
    c.placas = r.text(i, 20);
    c.notas = r.text(i, 21);
    c.quantidade_carga = d(22);
    c.emitente = r.text(i, 23);
    c.emitente_cnpj = r.text(i, 24);
    c.emitente_ie = r.text(i, 25);
    c.emitente_endereco = r.text(i, 26);
    c.emitente_cep = r.text(i, 27);
    c.origem = r.text(i, 28);
    c.destino = r.text(i, 29);
    c.data_emissao = r.text(i, 30);
    // Computed in cents, so that the balance is the exact difference of the amounts.
    const qint64 centavos = qRound64(c.total_subcontratacao * 100) - qRound64(c.valor_inss * 100) -
                            qRound64(c.valor_sistsenat * 100) -
                            qRound64(c.subcontratado_adiantamento * 100) -
                            qRound64(c.valor_pedagio * 100) - qRound64(c.valor_irrf * 100) -
                            qRound64(c.valor_seguro * 100);
    // With a total of 1000.00, INSS 110.00, SISTSENAT 25.00, advance 300.00, toll 50.00, IRRF
    // 15.00 and insurance 10.00, the sum is 100000 - 51000 = 49000 cents, a balance of 490.00.
    // Rounding each amount to cents first keeps binary fractions out of the subtraction. The
    // result is negative when the deductions exceed the total.
    c.saldo_receber = double(centavos) / 100.0;
    l << c;
  }
  return l;
}

// Each call adds another row, so a letter may hold several; separarCartasFrete and
// geraNotaEntradaCartaFrete only ask whether there is at least one. The time is stored in whole
// seconds.
void registrarEmissaoCartaFrete(data::Session& s, double sequencial_carta_frete) {
  data::Transaction tx(s);
  s.exec(QStringLiteral(
             "INSERT INTO zorva_fis.cte_carta_frete_emissao"
             "  (id_cte_carta_frete_emissao, id_cte_carta_frete, usuario, data)"
             " VALUES (nextval('zorva_fis.sq_cte_carta_frete_emissao'), $1, zorva.usuario(),"
             "         localtimestamp(0))"),
         {{sequencial_carta_frete, data::FieldType::Float}});
  tx.commit();
}

// The DISTINCT matters because the database function is called by CT-e: two pending letters of the
// same CT-e must lead to one call, not two.
int geraNotaEntradaCartaFrete(data::Session& s, const QList<double>& ids) {
  // The letters are read from the database, not from the last printing: a letter printed
  // in an earlier run whose invoice failed is made now, one never printed is not.
  QStringList lista;
  // Format 'f' without decimals writes the id in full: 1234567 stays 1234567, where the default
  // format would give 1.23457e+06. Ids 1234567 and 8 become the array {1234567,8}; an empty list
  // becomes {}, which matches nothing, so the result is 0.
  for (double id : ids) lista << QString::number(id, 'f', 0);
  const data::Result r = s.exec(
      QStringLiteral("SELECT DISTINCT cf.id_cte FROM zorva_fis.cte_carta_frete cf"
                     " WHERE cf.id_cte = ANY (CAST($1 AS numeric[]))"
                     "   AND EXISTS (SELECT 1 FROM zorva_fis.cte_carta_frete_emissao e"
                     "                WHERE e.id_cte_carta_frete = cf.id_cte_carta_frete)"
                     "   AND NOT EXISTS (SELECT 1 FROM zorva_mat.nota_entrada n"
                     "                    WHERE n.sequencial_carta_frete = cf.id_cte_carta_frete)"
                     " ORDER BY cf.id_cte"),
      {{QStringLiteral("{") + lista.join(u',') + QStringLiteral("}")}});
  int feitas = 0;
  for (int i = 0; i < r.rowCount(); ++i) {
    // One transaction for each CT-e, so an error thrown here ends the loop without undoing the
    // earlier ones. A new call skips the letters that already have an invoice and takes up those
    // still pending.
    data::Transaction tx(s);
    const data::Result n =
        s.exec(QStringLiteral("SELECT pkg_cte.gerar_nota_entrada_carta_frete($1)"),
               {{r.value(i, 0).toDouble(), data::FieldType::Float}});
    tx.commit();
    // The database function's result is added as a count, so one CT-e can contribute more than one
    // invoice.
    feitas += n.value(0, 0).toInt();
  }
  return feitas;
}

// The presence of a row for the user is the permission; no column of it is examined.
bool podeReimprimirSemMarca(data::Session& s) {
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_fis.parametros_usuario_2via"
                               " WHERE usuario = trim(zorva.usuario())"))
             .rowCount() > 0;
}

QString textoReimpressaoCartaFrete(const QList<CartaFrete>& cartas) {
  QStringList numeros;
  // Going through an integer drops the padding: 0000000112345 is shown as 112345.
  for (const CartaFrete& c : cartas) numeros << QString::number(c.numero_carta_frete.toLongLong());
  return QStringLiteral("Carta Frete  Nº [") + numeros.join(QStringLiteral(", ")) +
         QStringLiteral("] já impressa.\nDeseja reimprimir?");
}

// A registration made only of spaces counts as none. The two cases carry opposite warnings about
// filling stations, so the choice must follow the registration of the very letter being printed.
TextosCartaFrete textosCartaFrete(const QString& registro_ciot) {
  TextosCartaFrete t;
  const QString atencao = QStringLiteral("A T E N Ç Ã O");
  if (!registro_ciot.trimmed().isEmpty()) {
    const QStringList linhas = {atencao, QStringLiteral("NÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS"),
                                QStringLiteral("REGISTRO NO CIOT: ") + registro_ciot};
    // With a registration the three memos are identical, and the heading is split between
    // `contrato` and `label278`.
    t.memo1 = t.memo2 = t.memo3 = linhas;
    t.contrato = QStringLiteral("CONTRATO DE TRANSPORTES");
    t.label278 = QStringLiteral("RODOVIÁRIO DE BENS");
  } else {
    // Without a registration each memo has its own warning, and `label278` stays empty because the
    // heading fits in `contrato`.
    t.memo3 = {atencao, QStringLiteral("VALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS"),
               QStringLiteral("EM ATÉ 10 DIAS DA EMISSÃO")};
    t.memo1 = {atencao, QStringLiteral("NO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,"),
               QStringLiteral("PLACA E DADOS DO MOTORISTA")};
    t.memo2 = {atencao, QStringLiteral("NÃO VALE PARA RECEBIMENTO DE FRETE")};
    t.contrato = QStringLiteral("CARTA FRETE");
  }
  return t;
}

// Looks up the parameters of the company that the CT-e belongs to. Without a parameter row, or
// with the flag null or other than 1, the answer is false and the header stays.
bool retirarCabecalhoCartaFrete(data::Session& s, double id_cte) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT 1 FROM zorva_ven.parametros p"
                            "  JOIN zorva_fis.cte c ON c.codigo_empresa = p.codigo_empresa"
                            " WHERE c.id_cte = $1 AND p.retirar_cabecalho_carta_frete = 1"),
             {{id_cte, data::FieldType::Float}});
  return r.rowCount() > 0;
}

// Must run before lerAbastecimentos, which takes its CT-e from this key. There is no check on
// status here, and an empty selection clears the key, so no order is found afterwards.
void marcarCTeAbastecimento(data::Session& s, const QList<CTeSelecionado>& selecao) {
  QList<double> ids;
  for (const CTeSelecionado& c : selecao) ids << c.id_cte;
  data::Transaction tx(s);
  chaves(s, 5, ids);
  tx.commit();
}

// Starts from the orders, not from the CT-e: the lateral join picks a single CT-e for each order,
// the lowest id of its trip under key 5, so an order is listed once even when several CT-e of the
// trip were selected. Issuer and driver come from that CT-e. An order whose trip has no suitable
// CT-e drops out, and a CT-e without a category counts as not manual.
QList<AbastecimentoViagem> lerAbastecimentos(data::Session& s) {
  const data::Result r = s.exec(QStringLiteral(
      "SELECT coalesce(a.numero_ordem::text, a.id_cte_viagem_abastecimento::text),"
      "       coalesce(to_char(a.data_ordem, 'DD/MM/YYYY'), ''), e.razao_social,"
      "       coalesce(a.fornecedor, ''), coalesce(a.fornecedor_cnpj, ''), coalesce(a.placa, ''),"
      "       coalesce((SELECT m.nome FROM zorva_fis.cte_motorista m WHERE m.id_cte = x.id_cte"
      "                  ORDER BY m.id_cte_motorista LIMIT 1), ''),"
      "       CASE WHEN a.completar_tanque = 1 THEN 'COMPLETAR O TANQUE'"
      "            ELSE replace(to_char(coalesce(a.litros, 0), 'FM999999990.000'), '.', ',') || ' "
      "LITROS' END,"
      "       coalesce(a.combustivel, ''), coalesce(a.responsavel, ''), coalesce(v.descricao, ''),"
      "       (row_number() OVER (ORDER BY a.numero_ordem, a.id_cte_viagem_abastecimento)) % 2"
      "  FROM zorva_fis.cte_viagem_abastecimento a"
      "  JOIN zorva_fis.cte_viagem v ON v.id_cte_viagem = a.id_cte_viagem"
      "  JOIN LATERAL (SELECT c.id_cte, c.codigo_empresa FROM zorva_fis.cte c"
      "                  JOIN zorva_fis.cte_viagem_pedido vp ON vp.id_cte = c.id_cte"
      "                  LEFT JOIN zorva_fis.categoria_cte g ON g.id_categoria_cte = "
      "c.id_categoria_cte"
      "                 WHERE vp.id_cte_viagem = a.id_cte_viagem"
      "                   AND c.id_cte IN (SELECT numero FROM zorva.clausula_in WHERE chave = 5)"
      "                   AND coalesce(g.documento_manual, 0) = 0"
      "                 ORDER BY c.id_cte LIMIT 1) x ON true"
      "  JOIN zorva_fis.empresa e ON e.codigo_empresa = x.codigo_empresa"
      " WHERE a.situacao <> 'C' AND a.sequencial_nota_entrada IS NULL"
      " ORDER BY a.numero_ordem, a.id_cte_viagem_abastecimento"));
  QList<AbastecimentoViagem> l;
  for (int i = 0; i < r.rowCount(); ++i) {
    AbastecimentoViagem a;
    // An order without a number shows its own id instead. As PostgreSQL sorts nulls last, such
    // orders come after the numbered ones.
    a.numero_ordem = r.text(i, 0);
    a.data = r.text(i, 1);
    a.emitente = r.text(i, 2);
    a.fornecedor = r.text(i, 3);
    a.fornecedor_cnpj = r.text(i, 4);
    a.placa = r.text(i, 5);
    a.motorista = r.text(i, 6);
    // Already a finished text: 150.5 litres read "150,500 LITROS", and an order to fill the tank
    // reads "COMPLETAR O TANQUE" whatever litres it holds.
    a.quantidade = r.text(i, 7);
    a.combustivel = r.text(i, 8);
    a.responsavel = r.text(i, 9);
    a.viagem = r.text(i, 10);
    // Alternates 1, 0, 1, 0 down the list. The row number uses the same ordering as the query, so
    // the alternation follows the printed sequence; changing one ORDER BY without the other would
    // break it.
    a.pag_par_impar = r.value(i, 11).toInt();
    l << a;
  }
  return l;
}

}  // namespace cte
