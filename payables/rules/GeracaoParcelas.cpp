/*
 * Splits a payable title into installments by copying its row once per planned installment and
 * sharing out its cost lines. Preview and run both read the title through leFonte and pass the
 * result to planoParcelas, so they follow the same arithmetic; the preview reads without locks and
 * writes nothing. The run opens its transaction before reading, then for each installment checks
 * for a duplicate, draws a key, inserts the title and inserts its cost lines. Nothing is committed
 * until the last installment is in. Two small look-ups for the local company close the unit.
 */
#include "payables/rules/GeracaoParcelas.h"

#include "frame/routines/Funcoes.h"
#include "platform/data/Session.h"

namespace titulos {

namespace {

// Text that does not parse as money gives a default Money instead of an error.
money::Money centavos(const QString& texto) {
  return money::Money::fromText(texto).value_or(money::Money{});
}

// Number, due date, value, origin and key come from parameters, the two user columns from the
// session's functions, and the rest from the source row $8. $3 fills both the original and the
// current due date, so a new title starts with them equal. The emission date $6 and local company
// $7 count only when the origin $5 is 'P', and a null there falls back to the source's own; for
// other origins they are ignored.
const char* const kCopiaTitulo =
    "INSERT INTO /*PRG#6123*/ zorva_fin.titulo_pagar\n"
    "  (sequencial_titulo_pagar, numero_titulo, data_vencimento_original, data_vencimento, valor,\n"
    "   origem, data_emissao, codigo_empresa_local, codigo_usuario, usuario_criacao,\n"
    "   codigo_empenho, codigo_fornecedor, multa, mora_diaria, desconto, tipo_desconto,\n"
    "   data_desconto, sequencial_especie_titulo, abatimento, despesas, codigo_empresa,\n"
    "   codigo_indice, numero_titulo_banco, codigo_objeto_custo, codigo_banco, desconto_diario,\n"
    "   sequencial_nota_entrada, juros_multa, juros_mora, id_contrato, valor_juros, observacao,\n"
    "   modalidade_pagamento, campo_livre, codigo_agencia_fornecedor, digito_agencia_fornecedor,\n"
    "   codigo_banco_fornecedor, conta_corrente_fornecedor, digito_conta_fornecedor,\n"
    "   tipo_documento, finalidade_doc, tipo_conta, instrucao, carteira, fator_vencimento,\n"
    "   digito_codigo_barra, nosso_numero)\n"
    "SELECT $1, $2, $3, $3, $4, CAST($5 AS text),\n"
    "       CASE WHEN CAST($5 AS text) = 'P' THEN coalesce($6, t.data_emissao) ELSE t.data_emissao "
    "END,\n"
    "       CASE WHEN CAST($5 AS text) = 'P' THEN coalesce($7, t.codigo_empresa_local)\n"
    "            ELSE t.codigo_empresa_local END,\n"
    "       zorva.codigo_usuario(), zorva.usuario(),\n"
    "       t.codigo_empenho, t.codigo_fornecedor, t.multa, t.mora_diaria, t.desconto,\n"
    "       t.tipo_desconto, t.data_desconto, t.sequencial_especie_titulo, t.abatimento,\n"
    "       t.despesas, t.codigo_empresa, t.codigo_indice, t.numero_titulo_banco,\n"
    "       t.codigo_objeto_custo, t.codigo_banco, t.desconto_diario, t.sequencial_nota_entrada,\n"
    "       t.juros_multa, t.juros_mora, t.id_contrato, t.valor_juros, t.observacao,\n"
    "       t.modalidade_pagamento, t.campo_livre, t.codigo_agencia_fornecedor,\n"
    "       t.digito_agencia_fornecedor, t.codigo_banco_fornecedor, t.conta_corrente_fornecedor,\n"
    "       t.digito_conta_fornecedor, t.tipo_documento, t.finalidade_doc, t.tipo_conta,\n"
    "       t.instrucao, t.carteira, t.fator_vencimento, t.digito_codigo_barra, t.nosso_numero\n"
    "  FROM zorva_fin.titulo_pagar t\n"
    " WHERE t.sequencial_titulo_pagar = $8";

// Keeps the raw rows beside the planner's input: the plan needs only amounts, while the inserts
// also need the codes of the title and of its cost lines.
struct Fonte {
  data::Result titulo;
  data::Result custos;
  QString origem;
  EntradaParcelas entrada;
};

// The title, its invoice's remainder and its cost lines; with `trava` the title and its
// invoice are locked for the run, so that two runs on the titles of one invoice do not
// both take its rest.
Fonte leFonte(data::Session& s, const PedidoParcelas& p, bool trava) {
  const QString bloqueio = trava ? QStringLiteral(" FOR UPDATE") : QString();
  Fonte f;
  f.titulo = s.execOne(
      QStringLiteral(
          "SELECT /*PRG #6123*/ t.numero_titulo, t.valor, t.origem, t.sequencial_nota_entrada,\n"
          "       t.codigo_empresa, t.sequencial_especie_titulo, t.codigo_fornecedor\n"
          "  FROM zorva_fin.titulo_pagar t WHERE t.sequencial_titulo_pagar = $1") +
          bloqueio,
      {{p.chaveTitulo}});
  const data::Result& t = f.titulo;
  // The request can turn the copies into forecasts, but cannot turn a forecast into something
  // else: a source already of origin "P" stays "P" when the flag is false.
  f.origem = p.previsao ? QStringLiteral("P") : t.text(0, 2);
  EntradaParcelas& e = f.entrada;
  e.quantidade = p.quantidade;
  e.modo = p.modo;
  e.base = p.base;
  e.dias = p.dias;
  e.numeroTitulo = t.text(0, 0);
  e.valorTitulo = centavos(t.text(0, 1));
  e.previsao = f.origem == QLatin1String("P");
  // saldoNota stays unset for a forecast or a title without an invoice. Otherwise it is the
  // invoice total less all titles already on it, this one included: a total of 1000.00 with titles
  // summing 700.00 leaves 300.00.
  if (!e.previsao && !t.isNull(0, 3)) {
    const data::Result n = s.exec(
        QStringLiteral(
            "SELECT n.valor_total - coalesce((SELECT sum(x.valor) FROM zorva_fin.titulo_pagar x\n"
            "                             WHERE x.sequencial_nota_entrada = "
            "n.sequencial_nota_entrada), 0)\n"
            "  FROM zorva_mat.nota_entrada n WHERE n.sequencial_nota_entrada = $1") +
            bloqueio,
        {{t.value(0, 3)}});
    // A null total makes the whole subtraction null, which must stay "no remainder" and not become
    // a remainder of zero.
    if (n.rowCount() == 1 && !n.isNull(0, 0)) e.saldoNota = centavos(n.text(0, 0));
  }
  // The fixed order matters: amounts are handed to the planner by position, and geraParcelas later
  // uses the same positions to find each line's codes.
  f.custos = s.exec(
      QStringLiteral(
          "SELECT c.valor, c.codigo_objeto_custo, c.codigo_empenho, c.origem, c.id_historico\n"
          "  FROM zorva_fin.custo_titulo_pagar c WHERE c.sequencial_titulo_pagar = $1\n"
          " ORDER BY c.id_custo_titulo_pagar"),
      {{p.chaveTitulo}});
  for (int i = 0; i < f.custos.rowCount(); ++i) e.custos << centavos(f.custos.text(i, 0));
  return f;
}

}  // namespace

// The base class is built first, so the message is read from r before r is moved into the member.
RecusaParcelas::RecusaParcelas(Recusa r)
    : std::runtime_error(r.mensagem.toStdString()), recusa(std::move(r)) {}

QList<Parcela> previaParcelas(data::Session& s, const PedidoParcelas& p) {
  return planoParcelas(leFonte(s, p, false).entrada);
}

ResultadoParcelas geraParcelas(data::Session& s, const PedidoParcelas& p) {
  // Opened before the read, because the FOR UPDATE locks last only as long as the transaction. An
  // exception below leaves without reaching the commit.
  data::Transaction tx(s);
  const Fonte f = leFonte(s, p, true);
  const data::Result& t = f.titulo;
  const data::Result& custos = f.custos;
  const QString& origem = f.origem;
  const EntradaParcelas& e = f.entrada;
  ResultadoParcelas r;
  r.parcelas = planoParcelas(e);
  for (const Parcela& parcela : r.parcelas) {
    // Runs inside the loop, so it also sees the titles this run has just inserted. IS NOT DISTINCT
    // FROM makes two null species, or two null suppliers, count as equal; a plain = would let such
    // duplicates through.
    const data::Result dup =
        s.execOne(QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar\n"
                                 " WHERE numero_titulo = $1 AND codigo_empresa = $2\n"
                                 "   AND sequencial_especie_titulo IS NOT DISTINCT FROM $3\n"
                                 "   AND codigo_fornecedor IS NOT DISTINCT FROM $4"),
                  {{parcela.numero},
                   {t.value(0, 4)},
                   {t.value(0, 5), data::FieldType::Float},
                   {t.value(0, 6), data::FieldType::Float}});
    if (dup.value(0, 0).toLongLong() > 0) {
      Recusa recusa;
      recusa.tipo = TipoMensagem::Aviso;
      recusa.mensagem = QStringLiteral(
          "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, "
          "espécie e empresa!");
      throw RecusaParcelas(recusa);
    }
    // Drawn before the insert because the cost lines need the same key. Sequence values are not
    // given back on rollback, so a refused run can leave gaps in the keys.
    const double chave = s.execOne(QStringLiteral("SELECT nextval('zorva_fin.sq_titulo_pagar')"))
                             .value(0, 0)
                             .toDouble();
    // Money travels as cents and is written in units: 12345 cents becomes 123.45. An invalid
    // emission date is sent as a typed null, which triggers the fallback in the statement.
    s.execOne(QString::fromLatin1(kCopiaTitulo),
              {{chave},
               {parcela.numero},
               {parcela.vencimento},
               {double(parcela.valor.cents()) / 100.0},
               {origem},
               {p.emissao.isValid() ? QVariant(p.emissao) : QVariant(), data::FieldType::Date},
               {p.empresaLocal, data::FieldType::Float},
               {p.chaveTitulo}});
    // Share i belongs to source cost line i. Skipping a zero share must not shift the index, or
    // later shares would take another line's cost object and commitment.
    for (int i = 0; i < parcela.custos.size(); ++i) {
      if (parcela.custos[i].cents() == 0) continue;  // a share of nothing is no line
      s.execOne(
          QStringLiteral("INSERT INTO zorva_fin.custo_titulo_pagar\n"
                         "  (sequencial_titulo_pagar, codigo_objeto_custo, valor, codigo_empenho,\n"
                         "   origem, id_historico)\n"
                         "VALUES ($1, $2, $3, $4, $5, $6)"),
          {{chave},
           {custos.value(i, 1), data::FieldType::Float},
           {double(parcela.custos[i].cents()) / 100.0},
           {custos.value(i, 2), data::FieldType::Float},
           {custos.value(i, 3), data::FieldType::String},
           {custos.value(i, 4), data::FieldType::Float}});
    }
    r.chaves << chave;
  }
  // The empty check protects last(). The flag tells whether the remainder changed the amount: with
  // a title of 100.00, a last installment of 100.01 sets it, while one of exactly 100.00 does not.
  if (!r.parcelas.isEmpty() && e.saldoNota && !e.previsao)
    r.ultimaComSaldo = r.parcelas.last().valor != e.valorTitulo;
  tx.commit();
  return r;
}

// Offers only the companies listed in empresas_permitidas. The quoted aliases are the column names
// a caller sees.
QString sqlBuscaEmpresaLocal() {
  return QStringLiteral(
      "SELECT e.codigo_empresa AS \"Código Empresa\", e.razao_social AS \"Razão "
      "Social\"\n  FROM zorva_fis.empresa e\n"
      " WHERE e.codigo_empresa IN (SELECT p.codigo_empresa FROM "
      "zorva.empresas_permitidas p)");
}

// Blank or non-numeric text returns an empty name without a query: " 12 " looks up company 12,
// "12a" looks up nothing.
QString razaoSocialEmpresaLocal(const QString& codigo) {
  bool ok = false;
  const qint64 c = codigo.trimmed().toLongLong(&ok);
  if (!ok) return {};
  return BuscaValor(QStringLiteral("ZORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                    QStringLiteral("Codigo_Empresa"), QString(), c)
      .toString();
}

}  // namespace titulos
