/*
 * Queries the database about a payable title's cost lines and turns the answers into refusals,
 * plain fact structs or a yes or no. verificaLinhaCusto sends one line through a fixed sequence of
 * lookups and hands back the first refusal. The readers of rights, invoice lock and stored
 * distribution decide nothing; they load facts for rules kept elsewhere. leRateioGravado feeds
 * regeneracaoDevida, whose answer tells a caller whether regeneraCustos is due. No state is kept
 * between calls, and the user is taken from the session inside the SQL.
 */
#include "payables/rules/CustoTituloPagar.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Session.h"

namespace titulos {

namespace {

using data::BoundValue;
using data::FieldType;

// A null stays a null that still carries the Float type, so SQL comparisons with it match nothing
// instead of matching code 0. Keys travel as double, which is exact for whole numbers up to 2^53.
BoundValue numero(const QVariant& v) {
  return {v.isNull() ? QVariant() : QVariant(v.toDouble()), FieldType::Float};
}

// The query is spliced in as a subquery, so it must come without a closing semicolon and with its
// own %1 and %2 already filled. SELECT EXISTS yields a row whether or not anything matches, hence
// the direct read of cell 0, 0.
bool existe(data::Session& s, const QString& sql, const QVector<BoundValue>& valores) {
  return s.exec(QStringLiteral("SELECT EXISTS (%1)").arg(sql), valores).value(0, 0).toBool();
}

Recusa recusa(TipoMensagem tipo, const QString& texto, const QString& campo = {}) {
  Recusa r;
  r.tipo = tipo;
  r.mensagem = texto;
  r.campo = campo;
  return r;
}

const QString kEmpenho = QStringLiteral("CODIGO_EMPENHO");
const QString kObjeto = QStringLiteral("CODIGO_OBJETO_CUSTO");

// $1 commitment, $2 cost object (0 without), $3 company. The user is the session's.
const char* const kUsuarioEmpenho[2] = {
    // per commitment
    "SELECT 1 FROM zorva_ger.objeto_custo_funcionario c\n"
    "  JOIN zorva_ger.empenho_conta ec ON ec.codigo_objeto_custo = c.codigo_objeto_custo\n"
    "  JOIN zorva_ger.empenho em ON em.codigo_empenho = ec.codigo_empenho\n"
    "  JOIN zorva_rh.funcionario f ON f.codigo_funcionario = c.codigo_funcionario\n"
    " WHERE ec.codigo_empresa = $3 AND f.username = zorva.usuario() AND ec.codigo_empenho = $1\n"
    "   AND $2 IS NOT NULL",
    // unified
    "SELECT 1 FROM zorva_ger.objeto_custo o\n"
    "  JOIN zorva_ger.objeto_custo_funcionario c ON c.codigo_objeto_custo = o.codigo_objeto_custo\n"
    "  JOIN zorva_rh.funcionario f ON f.codigo_funcionario = c.codigo_funcionario\n"
    "  LEFT JOIN zorva_fis.conta_contabil_objeto_custo co ON co.codigo_objeto_custo = "
    "o.codigo_objeto_custo\n"
    "  LEFT JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = "
    "co.codigo_conta_contabil\n"
    "  JOIN zorva_ger.empenho em ON em.codigo_empenho = cc.conta\n"
    " WHERE f.username = zorva.usuario() AND o.ativo = 1\n"
    "   AND coalesce(em.codigo_empenho, $1) = $1 AND $2 IS NOT NULL AND $3 IS NOT NULL"};
// Index 0 is again per commitment and 1 unified, with the same $1, $2 and $3. The unified text has
// %1 and %2 in front of two joins, to be replaced by LEFT or by nothing before it runs. Its $3 IS
// NOT NULL does not filter by company; it keeps the third parameter in use, so one list of values
// fits each text.
const char* const kUsuarioObjeto[2] = {
    "SELECT 1 FROM zorva_ger.objeto_custo o\n"
    "  JOIN zorva_ger.objeto_custo_funcionario c ON c.codigo_objeto_custo = o.codigo_objeto_custo\n"
    "  JOIN zorva_ger.empenho_conta ec ON ec.codigo_objeto_custo = o.codigo_objeto_custo\n"
    "  JOIN zorva_rh.funcionario f ON f.codigo_funcionario = c.codigo_funcionario\n"
    " WHERE f.username = zorva.usuario() AND o.codigo_objeto_custo = $2\n"
    "   AND ec.codigo_empenho = $1 AND ec.codigo_empresa = $3",
    "SELECT 1 FROM zorva_ger.objeto_custo o\n"
    "  JOIN zorva_ger.objeto_custo_funcionario c ON c.codigo_objeto_custo = o.codigo_objeto_custo\n"
    "  JOIN zorva_rh.funcionario f ON f.codigo_funcionario = c.codigo_funcionario\n"
    "  %1 JOIN zorva_fis.conta_contabil_objeto_custo co ON co.codigo_objeto_custo = "
    "o.codigo_objeto_custo\n"
    "  %2 JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = co.codigo_conta_contabil\n"
    "  JOIN zorva_ger.empenho em ON em.codigo_empenho = cc.conta\n"
    " WHERE f.username = zorva.usuario() AND o.ativo = 1 AND o.codigo_objeto_custo = $2\n"
    "   AND coalesce(em.codigo_empenho, $1) = $1 AND $3 IS NOT NULL"};
// Tests the pair alone, with no user involved. Per commitment the link is an empenho_conta row of
// the company; unified, it runs from the cost object to an account whose conta equals the
// commitment's code. A line without cost object looks for code 0 here.
const char* const kEmpenhoObjeto[2] = {
    "SELECT 1 FROM zorva_ger.empenho_conta ec\n"
    "  JOIN zorva_ger.empenho em ON em.codigo_empenho = ec.codigo_empenho\n"
    " WHERE em.ativo = 1 AND em.tipo_empenho_financeiro = 1 AND ec.codigo_empenho = $1\n"
    "   AND ec.codigo_empresa = $3 AND ec.codigo_objeto_custo = $2",
    "SELECT 1 FROM zorva_fis.conta_contabil_objeto_custo co\n"
    "  JOIN zorva_fis.conta_contabil cc ON cc.codigo_conta_contabil = co.codigo_conta_contabil\n"
    "  JOIN zorva_ger.empenho em ON em.codigo_empenho = cc.conta\n"
    " WHERE co.codigo_objeto_custo = $2 AND em.codigo_empenho = $1 AND $3 IS NOT NULL"};

}  // namespace

// The order of the checks decides which message the user sees. The line can change on the way: the
// account step may clear its cost object, and a later refusal by the invoice lock does not undo
// that. ID_HISTORICO is written only once nothing was refused.
std::optional<Recusa> verificaLinhaCusto(data::Session& s, data::DataSet& linha,
                                         const ContextoLinhaCusto& c) {
  // Indexes the pairs of SQL texts, so it must be 0 or 1; a chart mode of 2, say, counts as per
  // commitment.
  const int modo = c.planoContasUnificado == 1 ? 1 : 0;
  const bool unificado = modo == 1;
  // With the unified chart, a failed lookup in checks 1 to 4 refuses the line only when this is
  // true. With possuiObjetoCusto at 1 the line passes them, but step 7, when it runs, looks the
  // cost object up from 1 on.
  const bool variosObjetos = c.conta.possuiObjetoCusto > 1;
  data::Field& empenho = linha.fieldByName(kEmpenho);
  data::Field& objeto = linha.fieldByName(kObjeto);
  // Fixed before the checks and used by 1 to 4 only. Step 7 asks the field again, since
  // verificaConta may have filled or cleared it by then.
  const bool temObjeto = !objeto.isNull();
  // Ordered as $1, $2, $3. A missing cost object goes as 0 and not as null, because some texts
  // demand $2 IS NOT NULL and would otherwise find nothing.
  const auto valores = [&] {
    return QVector<BoundValue>{numero(empenho.value()),
                               numero(temObjeto ? objeto.value() : QVariant(0.0)),
                               numero(c.codigoEmpresa)};
  };
  const auto aviso = [](const char* texto, const QString& campo) {
    return recusa(TipoMensagem::Aviso, QString::fromUtf8(texto), campo);
  };

  // 1 to 4: the user's commitment and cost object, and the two together.
  if (!c.metodoC) {
    if (!existe(s, QString::fromLatin1(kUsuarioEmpenho[modo]), valores())) {
      if (!unificado)
        return aviso("Empenho Inexistente ou não permitido para o usuário!", kEmpenho);
      if (variosObjetos)
        return aviso("Conta Contábil Inexistente ou não permitida para o usuário!", kEmpenho);
    }
    // The empty second argument leaves a plain JOIN to the account, while the first makes the join
    // before it a LEFT one.
    const QString sql =
        unificado ? QString::fromLatin1(kUsuarioObjeto[1]).arg(QStringLiteral("LEFT"), QString())
                  : QString::fromLatin1(kUsuarioObjeto[0]);
    if (temObjeto && !existe(s, sql, valores())) {
      if (!unificado)
        return aviso("Objeto Custo Inexistente ou não permitido para o usuário!", kObjeto);
      if (variosObjetos)
        return aviso(
            "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para "
            "a conta, verifique no Plano de Contas Unificado, aba Objeto Custo!",
            kObjeto);
    }
  }
  // Stands outside the metodoC test, so the pair is checked even where the user checks were
  // skipped.
  if (!existe(s, QString::fromLatin1(kEmpenhoObjeto[modo]), valores())) {
    if (!unificado)
      return aviso("Empenho não cadastrado ou não permitido para o objeto de custo!", kEmpenho);
    if (variosObjetos)
      return aviso("Conta Contábil não cadastrada ou não permitida para o objeto de custo!",
                   kEmpenho);
  }
  // Runs with metodoC too, so a cost object that is present is matched against the session's user
  // in either case.
  if (temObjeto) {
    const QString sql = unificado ? QString::fromLatin1(kUsuarioObjeto[1])
                                        .arg(QStringLiteral("LEFT"), QStringLiteral("LEFT"))
                                  : QString::fromLatin1(kUsuarioObjeto[0]);
    if (!existe(s, sql, valores()) && (!unificado || variosObjetos))
      return aviso("Objeto Custo não cadastrado ou não permitido para o usuário!", kObjeto);
  }

  // 5. The commitment's group.
  const data::Result grupo =
      s.exec(QStringLiteral("SELECT g.tipo FROM zorva_ger.empenho e\n"
                            "  JOIN zorva_ger.grupo_empenho g ON g.codigo_grupo_empenho = "
                            "e.codigo_grupo_empenho\n"
                            " WHERE e.codigo_empenho = $1"),
             {numero(empenho.value())});
  // A commitment that is unknown or has no group gives no row, and the rule then receives an empty
  // string.
  if (auto r = verificaGrupoEmpenho(grupo.rowCount() ? grupo.text(0, 0) : QString())) return r;

  // 6. The minimum term of the title's place, or of the commitment in its company.
  const data::Result prazo = s.execOne(
      QStringLiteral(
          "SELECT coalesce((SELECT p.dias_minimo_vencimento FROM zorva_fin.parametros p\n"
          "                  WHERE p.codigo_empresa = t.codigo_empresa_local), 0),\n"
          "       CASE WHEN EXISTS (SELECT 1 FROM zorva_fin.parametros p\n"
          "                          WHERE p.codigo_empresa = t.codigo_empresa_local)\n"
          "            THEN trunc(t.data_vencimento) - trunc(t.data_emissao) ELSE 0 END,\n"
          "       coalesce((SELECT min(e.dias_minimo_vencimento) FROM zorva_fin.parametros p\n"
          "                   JOIN zorva_fin.parametros_empenho e ON e.id_parametro = "
          "p.id_parametro\n"
          "                  WHERE p.codigo_empresa = t.codigo_empresa AND e.codigo_empenho = "
          "$2), -1)\n"
          "  FROM (SELECT 1) um\n"
          "  LEFT JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = $1"),
      {numero(linha.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).value()),
       numero(empenho.value())});
  // The columns go in as 0, 2, 1: the minimum days of the place, the minimum of the commitment,
  // then the title's own term. The query starts from a constant row, so a title not yet stored
  // still yields 0, 0 and -1. A stored title due 30 days after its issue brings 30 as its term,
  // but only if its local company has parameters; otherwise 0.
  if (auto r = verificaPrazoMinimo(prazo.value(0, 0).toLongLong(), prazo.value(0, 2).toLongLong(),
                                   prazo.value(0, 1).toLongLong()))
    return r;

  // 7. The unified chart's account of the commitment.
  if (c.verificaConta) {
    const ContaContabilNota conta = c.verificaConta(empenho.value());
    // Here a missing cost object is bound as null, unlike the 0 of the earlier checks. It matches
    // nothing, so an account with possuiObjetoCusto of 1 or more refuses a line that has none.
    if (conta.possuiObjetoCusto >= 1 &&
        !existe(s,
                QStringLiteral("SELECT 1 FROM zorva_ger.objeto_custo o\n"
                               "  JOIN zorva_fis.conta_contabil_objeto_custo co\n"
                               "    ON co.codigo_objeto_custo = o.codigo_objeto_custo\n"
                               " WHERE o.ativo = 1 AND o.codigo_objeto_custo = $1\n"
                               "   AND co.codigo_conta_contabil = $2"),
                {numero(objeto.value()), numero(conta.codigoContaContabil)}))
      return recusa(TipoMensagem::Erro,
                    QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! "
                                   "Verificar Tabela de Rateio! "),
                    kObjeto);
    if (conta.possuiCentroCusto == 0 && !objeto.isNull()) objeto.clear();
    // The account must belong to the company, or to a company that lists it in filial, and
    // possui_filhos must answer 0 for it. A null commitment skips this check instead of failing
    // it.
    if (!empenho.isNull() &&
        !existe(
            s,
            QStringLiteral("SELECT 1 FROM zorva_ger.empenho e\n"
                           "  JOIN zorva_ger.grupo_empenho g ON g.codigo_grupo_empenho = "
                           "e.codigo_grupo_empenho\n"
                           "  JOIN zorva_fis.conta_contabil cc ON cc.conta = e.codigo_empenho\n"
                           " WHERE e.ativo = 1 AND e.tipo_empenho_financeiro = 1\n"
                           "   AND g.tipo IN ('D', 'I') AND e.codigo_empenho = $1\n"
                           "   AND (cc.codigo_empresa = $2 OR cc.codigo_empresa IN\n"
                           "        (SELECT fi.codigo_empresa FROM zorva_fis.filial fi\n"
                           "          WHERE fi.codigo_empresa_filial = $2))\n"
                           "   AND pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0"),
            {numero(empenho.value()), numero(c.codigoEmpresa)}))
      return recusa(TipoMensagem::Erro,
                    QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É "
                                   "necessário configurá-la no cadastro de Plano de Contas! "),
                    kEmpenho);
  }

  // 8. The invoice lock: a new line, or a new commitment or cost object.
  const bool mudou = linha.state() == data::DataSetState::Insert ||
                     empenho.value() != empenho.oldValue() || objeto.value() != objeto.oldValue();
  // mudou compares the values as they stand after step 7, so a line the user left alone, but whose
  // stored cost object was cleared there, meets the lock as a changed one.
  if (auto r = verificaBloqueioNota(c.bloqueio, mudou)) return r;

  // 9. The history's key from its code.
  if (data::Field* codigo = linha.findField(QStringLiteral("CODIGO_HISTORICO"))) {
    // Stays null when the code is empty or unknown, so the write below also wipes an older key; an
    // unknown code is not refused. A line without a CODIGO_HISTORICO field keeps its ID_HISTORICO.
    QVariant id;
    if (!codigo->isNull()) {
      const data::Result h =
          s.exec(QStringLiteral(
                     "SELECT id_historico FROM zorva_fis.historico WHERE codigo_historico = $1"),
                 {numero(codigo->value())});
      if (h.rowCount()) id = h.value(0, 0);
    }
    linha.fieldByName(QStringLiteral("ID_HISTORICO")).setValue(id);
  }
  return std::nullopt;
}

// A session user without an employee row leaves temFuncionario false and the rights at their
// defaults. A null right in an existing row keeps its default as well.
DireitosDistribuicaoTitulo leDireitosDistribuicao(data::Session& s,
                                                  const QString& situacaoAprovacao,
                                                  const QString& origem) {
  DireitosDistribuicaoTitulo d;
  const data::Result r = s.exec(
      QStringLiteral("SELECT /*PRG #4050*/ f.permite_excluir_distrib_fin, f.alterar_distribuicao,\n"
                     "       (SELECT c.aprovacao_pagamento FROM zorva.config_zorva c LIMIT 1)\n"
                     "  FROM zorva_rh.funcionario f WHERE f.username = zorva.usuario()"));
  d.temFuncionario = r.rowCount() > 0;
  if (d.temFuncionario) {
    if (!r.isNull(0, 0)) d.permiteExcluirDistribFin = r.value(0, 0).toInt();
    if (!r.isNull(0, 1)) d.alterarDistribuicao = r.value(0, 1).toInt();
    d.aprovacaoPagamento = !r.isNull(0, 2) && r.value(0, 2).toInt() == 1;
  }
  d.situacaoAprovacao = situacaoAprovacao;
  d.origem = origem;
  return d;
}

EntradaBloqueioNota leBloqueioNota(data::Session& s, const QVariant& sequencialNota,
                                   const QString& origemTitulo) {
  EntradaBloqueioNota e;
  e.origemTitulo = origemTitulo;
  e.temNota = !sequencialNota.isNull() && sequencialNota.toDouble() != 0;
  // Starting from a constant row makes the configured cut date arrive even when no invoice
  // matches; the invoice's own columns are then null.
  const data::Result r = s.exec(
      QStringLiteral("SELECT /*PRG #1754*/ n.origem, n.data_entrada,\n"
                     "       (SELECT c.data_sistema_custo_ne FROM zorva.config_zorva c LIMIT 1)\n"
                     "  FROM (SELECT 1) um\n"
                     "  LEFT JOIN zorva_mat.nota_entrada n ON n.sequencial_nota_entrada = $1"),
      {numero(sequencialNota)});
  if (r.rowCount()) {
    e.origemNota = r.text(0, 0);
    e.dataEntradaNota = r.value(0, 1).toDate();
    e.dataSistemaCusto = r.value(0, 2).toDate();
  }
  return e;
}

// Counting c.id_custo_titulo_pagar instead of rows gives 0 for a title without lines, since the
// LEFT JOIN still delivers one row of nulls. Amounts go to Money from their text, and one that
// cannot be read takes the default. An unknown title returns the default struct.
RateioGravado leRateioGravado(data::Session& s, const QVariant& chaveTitulo) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT /*PRG #4044*/ t.valor, count(c.id_custo_titulo_pagar), "
                     "coalesce(sum(c.valor), 0)\n"
                     "  FROM zorva_fin.titulo_pagar t\n"
                     "  LEFT JOIN zorva_fin.custo_titulo_pagar c ON c.sequencial_titulo_pagar = "
                     "t.sequencial_titulo_pagar\n"
                     " WHERE t.sequencial_titulo_pagar = $1 GROUP BY t.valor"),
      {numero(chaveTitulo)});
  RateioGravado g;
  if (!r.rowCount()) return g;
  g.valorTitulo = money::Money::fromText(r.text(0, 0)).value_or(money::Money{});
  g.temLinhas = r.value(0, 1).toLongLong() > 0;
  g.soma = money::Money::fromText(r.text(0, 2)).value_or(money::Money{});
  return g;
}

// Without an invoice the answer is no before any query runs. Otherwise ask before the edited value
// is saved: a stored 100.00 against an edited 120.00 counts as a difference, but after saving both
// would be 120.00.
bool regeneracaoDevida(data::Session& s, const QVariant& chaveTitulo,
                       const QVariant& sequencialNota, const QDate& dataEmissao,
                       money::Money valorAtual) {
  if (sequencialNota.isNull()) return false;
  const RateioGravado g = leRateioGravado(s, chaveTitulo);
  const data::Result c =
      s.exec(QStringLiteral("SELECT data_sistema_custo_ne FROM zorva.config_zorva LIMIT 1"));
  const QDate corte = c.rowCount() ? c.value(0, 0).toDate() : QDate();
  // The different argument list selects the overload that works on plain facts. corte is an
  // invalid date when the configuration has no row or no date.
  return titulos::regeneracaoDevida(true, g.temLinhas, g.valorTitulo != valorAtual, corte,
                                    dataEmissao);
}

void regeneraCustos(data::Session& s, const QVariant& chaveTitulo) {
  s.exec(QStringLiteral("SELECT pkg_nota_entrada_custo.gera_custo_titulo_pagar($1)"),
         {numero(chaveTitulo)});
}

}  // namespace titulos
