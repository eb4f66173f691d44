/*
 * Generates the SQL of the payable titles and prepares the query that runs it. PreparaTituloPagar
 * installs the SELECT and the three writing statements; AntesAbrirTituloPagar then works before an
 * opening: it turns the marked conditions off, turns on those that the user, the caller's
 * parameters and the search ask for, and binds the values. SqlLinhasTituloPagar and
 * SqlChavesTituloPagar derive other forms of the same SELECT by comparing its lines, so the
 * generators and the statement have to agree to the character. FormataTituloPagar sets how the
 * amounts are displayed.
 */
#include "payables/rules/TituloPagarConsulta.h"

#include <QRegularExpression>
#include <iterator>

#include "platform/data/Convert.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "frame/routines/Funcoes.h"

namespace titulos {

namespace {

// The tag shared by a condition's two markers. A two-digit name gives the same text as
// CriterioPesquisa, so the criterion named "07" and CriterioPesquisa(7) meet in CRITERIO-07.
QString marcador(const char* nome) { return QStringLiteral("CRITERIO-") + QLatin1String(nome); }

// One optional condition on its own line, between its markers.
QString criterio(const char* nome, const char* condicao) {
  // The tag appears twice, with (I) before the condition and (F) after it. The condition brings
  // its own AND, so it can be left out without spoiling the WHERE. It has to stay on one line,
  // because AjustaOperadorCriterio finds a condition by the line that holds its tag.
  const QString m = marcador(nome);
  return QStringLiteral("/*") + m + QStringLiteral("(I)*/ ") + QLatin1String(condicao) +
         QStringLiteral(" /*") + m + QStringLiteral("(F)*/");
}

// The columns of the record that the update object writes, in its order; the insert
// adds the five fixed at creation.
const char* const kColunasGravadas[] = {
    "CODIGO_EMPENHO",
    "CODIGO_FORNECEDOR",
    "DATA_EMISSAO",
    "DATA_VENCIMENTO_ORIGINAL",
    "DATA_VENCIMENTO",
    "VALOR",
    "NUMERO_TITULO",
    "MULTA",
    "MORA_DIARIA",
    "DESCONTO",
    "DATA_DESCONTO",
    "SEQUENCIAL_ESPECIE_TITULO",
    "ORIGEM",
    "ABATIMENTO",
    "DESPESAS",
    "CODIGO_EMPRESA",
    "CODIGO_INDICE",
    "NUMERO_TITULO_BANCO",
    "CODIGO_OBJETO_CUSTO",
    "CODIGO_BANCO",
    "DESCONTO_DIARIO",
    "JUROS_MULTA",
    "JUROS_MORA",
    "VALOR_JUROS",
    "OBSERVACAO",
    "USUARIO_CRIACAO",
    "CODIGO_EMPRESA_LOCAL",
    "MODALIDADE_PAGAMENTO",
    "CAMPO_LIVRE",
    "CODIGO_AGENCIA_FORNECEDOR",
    "DIGITO_AGENCIA_FORNECEDOR",
    "CODIGO_BANCO_FORNECEDOR",
    "CONTA_CORRENTE_FORNECEDOR",
    "DIGITO_CONTA_FORNECEDOR",
    "TIPO_DOCUMENTO",
    "FINALIDADE_DOC",
    "TIPO_CONTA",
    "INSTRUCAO",
    "CARTEIRA",
    "FATOR_VENCIMENTO",
    "DIGITO_CODIGO_BARRA",
    "NOSSO_NUMERO",
    "RAZAO_SOCIAL_FAVORECIDO",
    "TIPO_PESSOA_FAVORECIDO",
    "CNPJ_CPF_FAVORECIDO",
    "VALOR_DOCUMENTO",
    "VALOR_CARTEIRA",
    "ID_CONTRATO",
    "DOCUMENTO",
    "TAXA_BOLETO",
    "TIPO_DESCONTO",
    "DATA_FECHAMENTO_CAMBIO",
    "VALOR_FECHAMENTO_CAMBIO",
    "COMPRA_GADO_APROVADA",
    "ID_BOLETIM_OCORRENCIA_DEV",
    "ID_BOLETIM_OCORRENCIA_GNRE",
    "SEQUENCIAL_TRIBUTACAO_ENTRADA",
    "CODIGO_FAVORECIDO",
    "ID_CTE_VIAGEM",
    "OBSERVACAO_PAGFOR",
    "ID_CONTA_CORRENTE_ENTIDADE",
};
// These go into the INSERT and not into the UPDATE, so changing a title never rewrites its key,
// its CODIGO_USUARIO or the three references that follow.
const char* const kColunasCriacao[] = {"SEQUENCIAL_TITULO_PAGAR", "CODIGO_USUARIO",
                                       "SEQUENCIAL_NOTA_ENTRADA", "ID_ADIANTAMENTO_FORNECEDOR",
                                       "SEQUENCIAL_ROMANEIO"};

// How a column is stored: the dates without time, the charges with an empty value as
// 0, the bank's number "." when empty, and the two amounts that are 0 when empty on one
// of the two statements only.
QString valorGravado(const QString& coluna, bool insercao) {
  const QString p = QLatin1Char(':') + coluna;
  static const QStringList datas = {
      QStringLiteral("DATA_EMISSAO"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL"),
      QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_DESCONTO")};
  // A null charge is stored as 0 by both statements. DESCONTO is not in this list: an empty
  // discount stays null.
  static const QStringList encargos = {
      QStringLiteral("MULTA"),           QStringLiteral("MORA_DIARIA"),
      QStringLiteral("ABATIMENTO"),      QStringLiteral("DESPESAS"),
      QStringLiteral("DESCONTO_DIARIO"), QStringLiteral("JUROS_MULTA"),
      QStringLiteral("JUROS_MORA"),      QStringLiteral("VALOR_JUROS")};
  if (datas.contains(coluna)) return QStringLiteral("TRUNC(") + p + QLatin1Char(')');
  if (encargos.contains(coluna)) return QStringLiteral("COALESCE(") + p + QStringLiteral(", 0)");
  if (coluna == QLatin1String("NUMERO_TITULO_BANCO"))
    return QStringLiteral("COALESCE(") + p + QStringLiteral(", '.')");
  // VALOR_DOCUMENTO gets its 0 when the title is created, VALOR_FECHAMENTO_CAMBIO when it is
  // changed. With both empty, the INSERT stores 0 and null, the UPDATE null and 0.
  if ((insercao && coluna == QLatin1String("VALOR_DOCUMENTO")) ||
      (!insercao && coluna == QLatin1String("VALOR_FECHAMENTO_CAMBIO")))
    return QStringLiteral("COALESCE(") + p + QStringLiteral(", 0)");
  return p;
}

// Writes one assignment for each column of kColunasGravadas, whether or not the user changed it,
// so a parameter left empty overwrites what was stored. The key is not among the assignments: it
// serves to find the row.
QStringList sqlAlteracao() {
  QStringList l{QStringLiteral("UPDATE /*PRG #4043*/ ZORVA_FIN.TITULO_PAGAR SET")};
  const int n = int(std::size(kColunasGravadas));
  for (int i = 0; i < n; ++i) {
    const QString c = QLatin1String(kColunasGravadas[i]);
    l << QStringLiteral("  ") + c + QStringLiteral(" = ") + valorGravado(c, false) +
             (i + 1 < n ? QStringLiteral(",") : QString());
  }
  l << QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
  return l;
}

// Names and values come from one list, so the nth value belongs to the nth name. Adding or moving
// a column in the two arrays therefore keeps both halves of the statement in step.
QStringList sqlInsercao() {
  QStringList colunas, valores;
  for (const char* c : kColunasCriacao) colunas << QLatin1String(c);
  for (const char* c : kColunasGravadas) colunas << QLatin1String(c);
  for (const QString& c : colunas) valores << valorGravado(c, true);
  QStringList l{QStringLiteral("INSERT /*PRG #4043*/ INTO ZORVA_FIN.TITULO_PAGAR (")};
  for (int i = 0; i < colunas.size(); ++i)
    l << QStringLiteral("  ") + colunas[i] +
             (i + 1 < colunas.size() ? QStringLiteral(",") : QString());
  l << QStringLiteral(") VALUES (");
  for (int i = 0; i < valores.size(); ++i)
    l << QStringLiteral("  ") + valores[i] +
             (i + 1 < valores.size() ? QStringLiteral(",") : QString());
  l << QStringLiteral(")");
  return l;
}

// Today's day and the session's user, with the user's right to see every title, in one
// round trip on the query's own session.
struct Sessao {
  QDate hoje;
  QString usuario;
  // Decides whether AntesAbrirTituloPagar turns on criterion U, which limits the list to the
  // titles the user created.
  bool veTodos = false;
};
Sessao leSessao(data::Session& s) {
  data::Query q(s);
  // The right is read by a sub-select in the column list, so the row with the day and the user
  // comes back even when no employee bears that user name; VISUALIZAR is then null. More than one
  // such employee would make the sub-select fail, and the opening with it.
  q.setSql(QStringList{
      QStringLiteral("SELECT TRUNC(SYSDATE()) HOJE, TRIM(ZORVA.USUARIO()) USUARIO,"),
      QStringLiteral("       (SELECT F.VISUALIZAR_TITULO_PAGAR FROM ZORVA_RH.FUNCIONARIO F"),
      QStringLiteral("         WHERE F.USERNAME = TRIM(ZORVA.USUARIO())) VISUALIZAR")});
  q.open();
  Sessao r;
  // The database's day: it becomes :HOJE and so decides what is overdue, which rates are read and
  // which payments count.
  r.hoje = q.fieldByName(QStringLiteral("HOJE")).asDate();
  r.usuario = q.fieldByName(QStringLiteral("USUARIO")).asString();
  // No row, or an empty value, counts as 0: only his own titles.
  const data::Field& v = q.fieldByName(QStringLiteral("VISUALIZAR"));
  r.veTodos = !v.isNull() && v.asFloat() != 0;
  return r;
}

QString textoParametro(const data::Query& q, const char* nome) {
  const data::Param* p = q.params().find(QLatin1String(nome));
  return p && p->bound() && !p->isNull() ? p->value().toString().trimmed() : QString();
}

// Absent, unbound, null and unreadable values all come out as 0. For the callers 0 means no
// company, no key and no wait for the bank's return, so a missing parameter leaves the matching
// criterion off.
double numeroParametro(const data::Query& q, const char* nome) {
  const data::Param* p = q.params().find(QLatin1String(nome));
  if (!p || !p->bound() || p->isNull()) return 0;
  bool ok = false;
  const double d = p->value().toDouble(&ok);
  return ok ? d : 0;
}

// A parameter the caller may leave unset reads as its empty value.
void padrao(data::Query& q, const char* nome, data::FieldType tipo) {
  // Leaves a value bound by the caller untouched and skips a parameter that is not in the text.
  // The type is set before the clearing so that the empty value has one.
  data::Param* p = q.params().find(QLatin1String(nome));
  if (!p || p->bound()) return;
  p->setDataType(tipo);
  p->clear();
}

}  // namespace

// ---- pure part ------------------------------------------------------------------------

const QStringList& CriteriosTitulo() {
  // Has to name each criterion that SqlTituloPagar writes. The statement is generated with its
  // conditions in force, and AntesAbrirTituloPagar turns off just the ones listed here: a new
  // criterion missing from this list would filter every opening.
  static const QStringList todos = [] {
    QStringList l;
    // The search fields 0 to 10, one per entry of CamposPesquisa; a further field needs this bound
    // raised and a criterion 11 in the statement.
    for (int i = 0; i <= 10; ++i) l << CriterioPesquisa(i);
    for (const char* n : {"A", "B", "C", "D", "E", "U", "U2", "R", "F"}) l << marcador(n);
    return l;
  }();
  return todos;
}

// Maps the three S/N switches to conditions. Open alone gives A and B, unsettled titles due today
// or later; open and overdue give A, all unsettled ones; overdue alone gives A and C, unsettled
// and due before today; settled alone gives D. A title due today is not overdue, as B compares
// with >= and C with <.
QStringList CriteriosEstado(const QString& aberto, const QString& liquidado,
                            const QString& vencido) {
  auto sn = [](const QString& v) {
    // A value other than S or N becomes '?', which no case below matches, so a single unreadable
    // switch removes the state conditions altogether.
    return v == QLatin1String("S") ? 'S' : v == QLatin1String("N") ? 'N' : '?';
  };
  const char a = sn(aberto), l = sn(liquidado), v = sn(vencido);
  auto caso = [&](char ea, char el, char ev) { return a == ea && l == el && v == ev; };
  if (caso('S', 'N', 'N')) return {marcador("A"), marcador("B")};
  // Open and settled together cannot be built on A, since A excludes settled titles; F holds the
  // OR of the two: due today or later, or settled.
  if (caso('S', 'S', 'N')) return {marcador("F")};
  if (caso('S', 'N', 'S')) return {marcador("A")};
  if (caso('N', 'S', 'N')) return {marcador("D")};
  if (caso('N', 'S', 'S')) return {marcador("C")};
  if (caso('N', 'N', 'S')) return {marcador("A"), marcador("C")};
  // S in all three switches falls through to here and lists titles of every state. N in all three
  // ends here too and gives no state condition either.
  return {};
}

// These three words are not SQL: they choose LIKE in AjustaOperadorCriterio and the place of the %
// in ValorPesquisa, so both must know the same words.
bool OperadorPadrao(const QString& operador) {
  return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
         operador == QLatin1String("Finalizado");
}

// With "Contendo" and upper case, " nf 12 " becomes "%NF 12%"; "Iniciado" gives "NF 12%" and
// "Finalizado" "%NF 12". A comparison operator gets the bare text, ready for the number and date
// conversions of AntesAbrirTituloPagar.
QString ValorPesquisa(const QString& texto, const QString& operador, CaixaPesquisa caixa) {
  QString v = texto.trimmed();
  if (caixa == CaixaPesquisa::Maiusculas) v = v.toUpper();
  if (caixa == CaixaPesquisa::Minusculas) v = v.toLower();
  if (operador == QLatin1String("Contendo")) return QLatin1Char('%') + v + QLatin1Char('%');
  if (operador == QLatin1String("Iniciado")) return v + QLatin1Char('%');
  if (operador == QLatin1String("Finalizado")) return QLatin1Char('%') + v;
  return v;
}

// An entry's position is its field number: it selects the criterion through CriterioPesquisa, the
// operators through OperadoresPesquisa and the entry itself in AntesAbrirTituloPagar. Inserting or
// moving an entry shifts all of these, so the criteria in the statement and the numbers in
// OperadoresPesquisa would have to move with it. The second text is the statement's parameter, and
// the type decides how the typed text is bound.
const QList<CampoPesquisa>& CamposPesquisa() {
  static const QList<CampoPesquisa> campos = {
      {QStringLiteral("Numero_Titulo"), QStringLiteral("NUMERO_TITULO"), TipoPesquisa::Texto},
      {QStringLiteral("Sequencial_Titulo_Pagar"), QStringLiteral("CHAVE"), TipoPesquisa::Numero},
      {QStringLiteral("Codigo_Especie"), QStringLiteral("CODIGO_ESPECIE"), TipoPesquisa::Texto},
      {QStringLiteral("Numero_Titulo_Banco"), QStringLiteral("NUMERO_TITULO_BANCO"),
       TipoPesquisa::Texto},
      {QStringLiteral("Favorecido"), QStringLiteral("FAVORECIDO"), TipoPesquisa::Texto},
      {QStringLiteral("Nome_Fantasia_Fornecedor"), QStringLiteral("NOME_FANTASIA"),
       TipoPesquisa::Texto},
      {QStringLiteral("Data_Emissao"), QStringLiteral("DATA_EMISSAO"), TipoPesquisa::Data},
      {QStringLiteral("Data_Vencimento"), QStringLiteral("DATA_VENCIMENTO"), TipoPesquisa::Data},
      {QStringLiteral("Data_Baixa"), QStringLiteral("DATA_BAIXA"), TipoPesquisa::Data},
      {QStringLiteral("Valor"), QStringLiteral("VALOR"), TipoPesquisa::Numero},
      {QStringLiteral("Código Fornecedor"), QStringLiteral("CODIGO_FORNECEDOR"),
       TipoPesquisa::Texto},
  };
  return campos;
}

QString CriterioPesquisa(int campo) {
  // Two digits, padded with zero: 1 gives CRITERIO-01 and 10 gives CRITERIO-10. Without the
  // padding the tag of field 1 would also be found in the line of field 10, and
  // AjustaOperadorCriterio would touch both.
  return QStringLiteral("CRITERIO-") + QStringLiteral("%1").arg(campo, 2, 10, QLatin1Char('0'));
}

QStringList OperadoresPesquisa(int campo) {
  QStringList comparacoes = {QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                             QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
  // Field 1 is the key, 6 to 8 are dates and 9 is the value. A pattern such as "%12%" could not be
  // converted to a number or a date, so these offer comparisons alone.
  if (campo == 1 || (campo >= 6 && campo <= 9)) return comparacoes;
  // The supplier's code, field 10, also gets the pattern words although its column is a number;
  // AntesAbrirTituloPagar adapts the condition for it.
  return QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                     QStringLiteral("Finalizado")} +
         comparacoes;
}

// Changes the operator in the text itself, since an operator cannot be a bound parameter. It
// expects the "=" that SqlTituloPagar writes; a line already changed to LIKE has none left to
// find.
QString AjustaOperadorCriterio(const QString& sql, const QString& criterio,
                               const QString& operador) {
  const QString novo = OperadorPadrao(operador) ? QStringLiteral("LIKE") : operador;
  QStringList linhas = sql.split(QLatin1Char('\n'));
  // Only lines with the tag are touched, so the other "=" of joins and conditions stay. For field
  // 0 and "Iniciado", T.NUMERO_TITULO = :NUMERO_TITULO becomes T.NUMERO_TITULO LIKE
  // :NUMERO_TITULO. The tags hold no "=", so they come through unchanged.
  for (QString& linha : linhas)
    if (linha.contains(criterio)) linha = SubstituiTexto(linha, QStringLiteral("="), novo);
  return linhas.join(QLatin1Char('\n'));
}

// ---- the query ------------------------------------------------------------------------

namespace {

// A title's aggregate over the rows of another table (`de`, its rows of the title by
// `chave`, and `onde` when given): `colunas` by title.
struct Agregado {
  const char* nome;
  // Key column with its table alias. After the alias it must be SEQUENCIAL_TITULO_PAGAR, because
  // the grouped join addresses it by that name.
  const char* chave;
  // Select lines that follow the key. They carry their own commas, and the last has none because
  // FROM comes next.
  QStringList colunas;
  QStringList de;
  const char* onde;
};

// The counts tell special cases apart. In PGL, PAGAMENTOS counts the payments and VALORES those
// with an amount: 3 against 2 means that one has none, and the settled part becomes null. In MDL
// and PAG a distinct count stands beside a minimum: with one distinct value the minimum is that
// value, with more the statement shows DIVERSAS or DIVERSOS instead.
const QList<Agregado>& agregados() {
  // ARRAY_AGG in descending order with [1] picks the value of the latest row: in CCA the rate of
  // the contract with the highest id, in APG the user of the latest date, the higher id deciding
  // between equal dates. FILTER keeps seen (V) and approved (A) apart within one reading of the
  // table.
  static const QList<Agregado> lista = {
      {"PGL",
       "PL.SEQUENCIAL_TITULO_PAGAR",
       {QStringLiteral("COUNT(PL.ID_PAGAMENTO_TITULO) PAGAMENTOS, COUNT(PL.VALOR_BRUTO) VALORES,"),
        QStringLiteral("SUM(PL.VALOR_BRUTO) BRUTO")},
       {QStringLiteral("ZORVA_FIN.PAGAMENTO_TITULO PL")},
       "PL.DATA_PAGAMENTO <= CAST(:HOJE AS DATE)"},
      {"CCA",
       "CC.SEQUENCIAL_TITULO_PAGAR",
       {QStringLiteral("COUNT(*) CONTRATOS,"),
        QStringLiteral(
            "(ARRAY_AGG(CC.VALOR_CAMBIO ORDER BY CC.ID_CONTRATO_CAMBIO DESC))[1] ULTIMO")},
       {QStringLiteral("ZORVA_FIN.CONTRATO_CAMBIO CC")},
       nullptr},
      {"APG",
       "AP.SEQUENCIAL_TITULO_PAGAR",
       // The dates stay timestamps here and are written as text for the rows listed.
       {QStringLiteral("COUNT(*) FILTER (WHERE AP.TIPO = 'A') EXISTE_APROVACAO,"),
        QStringLiteral("COUNT(*) FILTER (WHERE AP.TIPO = 'V') EXISTE_VISTO,"),
        QStringLiteral("(ARRAY_AGG(AP.USUARIO ORDER BY AP.DATA DESC, AP.ID_TITULO_PAGAR_APROVACAO "
                       "DESC)"),
        QStringLiteral("   FILTER (WHERE AP.TIPO = 'V'))[1] USUARIO_VISTO,"),
        QStringLiteral("MAX(AP.DATA) FILTER (WHERE AP.TIPO = 'V') DATA_VISTO,"),
        QStringLiteral("(ARRAY_AGG(AP.USUARIO ORDER BY AP.DATA DESC, AP.ID_TITULO_PAGAR_APROVACAO "
                       "DESC)"),
        QStringLiteral("   FILTER (WHERE AP.TIPO = 'A'))[1] USUARIO_APROVACAO,"),
        QStringLiteral("MAX(AP.DATA) FILTER (WHERE AP.TIPO = 'A') DATA_APROVACAO")},
       {QStringLiteral("ZORVA_FIN.TITULO_PAGAR_APROVACAO AP")},
       nullptr},
      {"MDL",
       "TM.SEQUENCIAL_TITULO_PAGAR",
       {QStringLiteral("COUNT(DISTINCT TM.DESCRICAO_MODALIDADE) QUANTIDADE,"),
        QStringLiteral("MIN(TM.DESCRICAO_MODALIDADE) DESCRICAO")},
       {QStringLiteral("ZORVA_FIN.TITULO_PAGAR_MODALIDADE TM")},
       nullptr},
      {"PAG",
       "PT.SEQUENCIAL_TITULO_PAGAR",
       {QStringLiteral("COUNT(DISTINCT AG.CODIGO_BANCO) BANCOS, MIN(AG.CODIGO_BANCO) BANCO,"),
        QStringLiteral(
            "COUNT(DISTINCT AG.CODIGO_AGENCIA) AGENCIAS, MIN(AG.CODIGO_AGENCIA) AGENCIA,"),
        QStringLiteral("COUNT(DISTINCT CT.NUMERO_CONTA) CONTAS, MIN(CT.NUMERO_CONTA) CONTA,"),
        QStringLiteral(
            "COUNT(DISTINCT '(' || COALESCE(MB.CODIGO_ESPECIE_MOVIMENTO, '') || ') ' ||"),
        QStringLiteral("    COALESCE(MB.DOCUMENTO, '')) DOCUMENTOS,"),
        QStringLiteral("MIN('(' || COALESCE(MB.CODIGO_ESPECIE_MOVIMENTO, '') || ') ' ||"),
        QStringLiteral("    COALESCE(MB.DOCUMENTO, '')) DOCUMENTO")},
       {QStringLiteral("ZORVA_FIN.PAGAMENTO_TITULO PT"),
        QStringLiteral("JOIN ZORVA_FIN.MOVIMENTO_BANCARIO MB"),
        QStringLiteral("  ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO"),
        QStringLiteral("JOIN ZORVA_FIN.CONTA_CORRENTE CT"),
        QStringLiteral("  ON CT.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral(
            "JOIN ZORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CT.SEQUENCIAL_AGENCIA")},
       nullptr},
  };
  return lista;
}

// The joins of the aggregates. Grouped: each aggregate computed once for every title
// that has rows there, by one grouping, and joined to the title. Per title: each one read
// for the title at hand through the other table's index (a few titles, a part of the
// list). Either way a title without rows there has no aggregate row: the same values.
QStringList juncoesAgregados(bool porTitulo) {
  QStringList l;
  const QString margem = QStringLiteral("             ");
  for (const Agregado& a : agregados()) {
    const QString chave = QLatin1String(a.chave);
    const QString nome = QLatin1String(a.nome);
    // The key is selected first in both forms, so SqlLinhasTituloPagar exchanges blocks that give
    // the same columns. LATERAL is what allows the per-title form to refer to T inside the
    // parentheses.
    l << (porTitulo ? QStringLiteral("  LEFT JOIN LATERAL (SELECT ")
                    : QStringLiteral("  LEFT JOIN (SELECT ")) +
             chave + QLatin1Char(',');
    for (const QString& c : a.colunas) l << margem + QStringLiteral("     ") + c;
    for (int i = 0; i < a.de.size(); ++i)
      l << margem + (i ? QStringLiteral("     ") : QStringLiteral("FROM ")) + a.de[i];
    QStringList condicoes;
    if (porTitulo) condicoes << chave + QStringLiteral(" = T.SEQUENCIAL_TITULO_PAGAR");
    if (a.onde) condicoes << QLatin1String(a.onde);
    if (!condicoes.isEmpty())
      l << margem + QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "));
    // The GROUP BY matters per title as well: an aggregate without it returns one row even when it
    // reads none, with counts of 0. With it there is no row, the LEFT JOIN gives nulls, and both
    // forms agree. The per-title form has its key condition inside, so ON TRUE is enough there.
    l << margem + QStringLiteral("GROUP BY ") + chave + QStringLiteral(") ") + nome +
             (porTitulo
                  ? QStringLiteral(" ON TRUE")
                  : QStringLiteral(" ON ") + nome +
                        QStringLiteral(".SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"));
  }
  return l;
}

const QString kLugarAgregados = QStringLiteral("  /*AGREGADOS*/");
const QString kLugarRetorno = QStringLiteral("  /*RETORNO*/");

// Whether the title waits for the bank's return: for every title, the titles that wait
// found once (an uncorrelated IN, hashed, which parallel workers may run; a correlated
// sub-select keeps the statement in one process); per title, that title's items read
// through their index.
QStringList retorno(bool porTitulo) {
  // Both forms give 1 when the title is unsettled and has an item whose RETORNO is null, else 0.
  // Here EXISTS can stop at the first such item of the title.
  if (porTitulo)
    return {
        QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM "
                       "ZORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE"),
        QStringLiteral(
            "                  WHERE IPE.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("                    AND IPE.RETORNO IS NULL) THEN 1 ELSE 0 END RETORNO,")};
  // If an item had no title key, IN would answer null rather than false for the titles not found;
  // the CASE turns null into 0 as well, so the result still matches the EXISTS form.
  return {
      QStringLiteral("       CASE WHEN T.DATA_BAIXA IS NULL AND T.SEQUENCIAL_TITULO_PAGAR IN"),
      QStringLiteral("                 (SELECT IPE.SEQUENCIAL_TITULO_PAGAR FROM "
                     "ZORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE"),
      QStringLiteral("                   WHERE IPE.RETORNO IS NULL) THEN 1 ELSE 0 END RETORNO,")};
}

// The lines `de` of `sql` (found once, in order) replaced by `por`; empty when not found.
QStringList substitui(const QStringList& sql, const QStringList& de, const QStringList& por) {
  // The first line is compared before the whole block is copied out, which spares most copies. The
  // bound on i keeps the block inside the list, also when sql is shorter than de. de must not be
  // empty, as first() needs an element. If the block occurred twice, the second would stay.
  for (qsizetype i = 0; i + de.size() <= sql.size(); ++i)
    if (sql[i] == de.first() && sql.mid(i, de.size()) == de)
      return sql.mid(0, i) + por + sql.mid(i + de.size());
  return {};
}

}  // namespace

// The returned lines are more than SQL for the server: SqlLinhasTituloPagar looks in them for the
// aggregate and return blocks, SqlChavesTituloPagar for the first line and the one that opens the
// WHERE, AjustaOperadorCriterio for the criteria. Rewording or splitting one of those lines can
// leave this statement valid and still break what is derived from it.
QStringList SqlTituloPagar() {
  // The amounts build on one another through the lateral joins: LQD is the sum paid, LIQ its
  // rounding, ABE what is open, ATU the open amount with charges and discounts. For a value of
  // 1000, an abatement of 50 and 300 paid, ABE is 650. Ten days overdue, with MULTA 20,
  // MORA_DIARIA 2 and no other charge or discount, ATU is 650 + 20 + 20 = 690. A title settled by
  // today has ABE 0, which makes ATU 0 without adding charges. A percentage discount is taken from
  // the full value, not from what is open.
  QStringList l{
      QStringLiteral("SELECT /*PRG #4043*/"),
      QStringLiteral(
          "       T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.SEQUENCIAL_ESPECIE_TITULO,"),
      QStringLiteral(
          "       T.NUMERO_TITULO_BANCO, T.DOCUMENTO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL,"),
      QStringLiteral("       T.CODIGO_FORNECEDOR, T.CODIGO_CLIENTE, T.CODIGO_FAVORECIDO,"),
      QStringLiteral("       T.ID_CONTA_CORRENTE_ENTIDADE, T.RAZAO_SOCIAL_FAVORECIDO,"),
      QStringLiteral("       T.TIPO_PESSOA_FAVORECIDO, T.CNPJ_CPF_FAVORECIDO,"),
      QStringLiteral("       T.ORIGEM, T.SEQUENCIAL_NOTA_ENTRADA, T.ID_CONTRATO, "
                     "T.ID_ADIANTAMENTO_FORNECEDOR,"),
      QStringLiteral("       T.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA,"),
      QStringLiteral(
          "       T.ID_BOLETIM_OCORRENCIA_DEV, T.ID_BOLETIM_OCORRENCIA_GNRE, T.ID_CTE_VIAGEM,"),
      QStringLiteral("       T.CODIGO_EMPENHO, T.CODIGO_OBJETO_CUSTO, T.TITULO_ICMS_FRETE,"),
      QStringLiteral("       T.COMPRA_GADO_APROVADA,"),
      QStringLiteral(
          "       T.DATA_EMISSAO, T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO, T.DATA_DESCONTO,"),
      QStringLiteral("       T.DATA_BAIXA, T.DATA_CRIACAO, T.DATA_FECHAMENTO_CAMBIO, "
                     "T.DATA_REDIRECIONAMENTO,"),
      QStringLiteral(
          "       T.DATA_INTEGRACAO, T.DATA_ENVIO, T.DATA_APROVACAO_PAGTO, T.DATA_BAIXA_PAGFOR,"),
      QStringLiteral(
          "       T.VALOR, T.CODIGO_INDICE, T.VALOR_PAGO, T.ABATIMENTO, T.DESPESAS, T.DESCONTO,"),
      QStringLiteral(
          "       T.TIPO_DESCONTO, T.DESCONTO_DIARIO, T.MULTA, T.MORA_DIARIA, T.JUROS_MULTA,"),
      QStringLiteral("       T.JUROS_MORA, T.VALOR_JUROS, T.VALOR_CARTEIRA, T.TAXA_BOLETO,"),
      QStringLiteral("       T.VALOR_DOCUMENTO, T.VALOR_FECHAMENTO_CAMBIO,"),
      QStringLiteral("       T.MODALIDADE_PAGAMENTO, T.CODIGO_BANCO, T.CODIGO_BANCO_FORNECEDOR,"),
      QStringLiteral("       T.CODIGO_AGENCIA_FORNECEDOR, T.DIGITO_AGENCIA_FORNECEDOR,"),
      QStringLiteral(
          "       T.CONTA_CORRENTE_FORNECEDOR, T.DIGITO_CONTA_FORNECEDOR, T.TIPO_DOCUMENTO,"),
      QStringLiteral(
          "       T.FINALIDADE_DOC, T.TIPO_CONTA, T.INSTRUCAO, T.CARTEIRA, T.FATOR_VENCIMENTO,"),
      QStringLiteral(
          "       T.DIGITO_CODIGO_BARRA, T.NOSSO_NUMERO, T.ANO_NOSSO_NUMERO, T.CAMPO_LIVRE,"),
      QStringLiteral("       T.STATUS_PAGFOR, T.OBSERVACAO_PAGFOR,"),
      QStringLiteral("       T.SITUACAO_APROVACAO, T.USUARIO_APROVACAO_PAGTO, "
                     "T.PAGAMENTO_ANTECIPADO_LIBERADO,"),
      QStringLiteral(
          "       T.CODIGO_TIPO_BAIXA, T.USUARIO_BAIXA, T.JUSTIFICATIVA, T.PEDIDO_CHEQUE,"),
      QStringLiteral("       T.FINALIDADE_CHEQUE, T.FINALIDADE_TITULO,"),
      QStringLiteral(
          "       T.CODIGO_USUARIO, T.USUARIO_CRIACAO, T.USUARIO_REDIRECIONAMENTO, T.OBSERVACAO,"),
      QStringLiteral(
          "       T.CODIGO_REPRESENTANTE, T.NUMERO_RECNO_DATAFLEX, T.EXCLUIR_FLUXO_CAIXA,"),
      QStringLiteral("       T.ID_INTEGRACAO_CONTABIL,"),
      // In the title's currency when it is foreign: times the exchange contract's rate
      // (contracts) or today's rate.
      QStringLiteral("       CASE WHEN T.CODIGO_INDICE = COT.MOEDA_NACIONAL THEN T.VALOR"),
      QStringLiteral("            ELSE T.VALOR * CAMBIO.VALOR_CAMBIO END VALOR_TITULO,"),
      QStringLiteral("       E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
      QStringLiteral("       F.RAZAO_SOCIAL FAVORECIDO, F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,"),
      QStringLiteral("       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F,"),
      QStringLiteral("       F.DIGITO_AGENCIA DIGITO_AGENCIA_F, F.CONTA_CORRENTE_FORNECEDOR "
                     "CONTA_CORRENTE_F,"),
      QStringLiteral("       F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,"),
      QStringLiteral(
          "       COALESCE(I.MASCARA, ',0.00') MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,"),
      QStringLiteral("       TO_CHAR(CAST(:HOJE AS DATE), 'DD/MM/YYYY') || ' - ' ||"),
      QStringLiteral(
          "         COALESCE(TRANSLATE(TO_CHAR(COT.COTACAO, 'FM9990.000'), '.', ','), '')"),
      QStringLiteral("         COTACAO_DIA,"),
      QStringLiteral("       ATU.VALOR VALOR_LIQUIDO,"),
      QStringLiteral("       CASE WHEN T.CODIGO_INDICE = COT.MOEDA_NACIONAL THEN ATU.VALOR"),
      QStringLiteral("            ELSE (T.VALOR - LIQ.VALOR) * COT.COTACAO END VALOR_ATUALIZADO,"),
      QStringLiteral("       CASE WHEN T.CODIGO_INDICE = COT.MOEDA_NACIONAL THEN ATU.VALOR / "
                     "NULLIF(COT.COTACAO, 0)"),
      QStringLiteral("            ELSE T.VALOR - LIQ.VALOR END VALOR_ATUALIZADO_DOLAR,"),
      QStringLiteral("       LIQ.VALOR VALOR_LIQUIDO_DOLAR,"),
      QStringLiteral("       ABE.VALOR VALOR_ABERTO,"),
      // The client stands in for the supplier when the title has one.
      QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END "
                     "CGC_FORNECEDOR,"),
      QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.RAZAO_SOCIAL ELSE "
                     "F.RAZAO_SOCIAL END"),
      QStringLiteral("         RAZAO_SOCIAL_FORNECEDOR,"),
      QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL"),
      QStringLiteral("            THEN CASE LENGTH(C.CGC) WHEN 11 THEN 'F' WHEN 14 THEN 'J' END"),
      QStringLiteral("            ELSE F.TIPO_ENTIDADE END TIPO_PESSOA_FORNECEDOR,"),
      QStringLiteral("       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CODIGO_CLIENTE ELSE "
                     "F.CODIGO_FORNECEDOR END"),
      QStringLiteral("         CODIGO_CLIENTE_FORNECEDOR,"),
      QStringLiteral(
          "       APR.USUARIO_VISTO, APR.DATA_VISTO, APR.USUARIO_APROVACAO, APR.DATA_APROVACAO,"),
      QStringLiteral(
          "       FAV.RAZAO_SOCIAL RAZAO_FAVORECIDO, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,"),
      QStringLiteral("       LOC.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL, B.NOME_BANCO,"),
      QStringLiteral(
          "       CASE T.SITUACAO_APROVACAO WHEN 'N' THEN 'Pendente' WHEN 'V' THEN 'Vistado'"),
      QStringLiteral(
          "            WHEN 'A' THEN 'Aprovado' WHEN 'R' THEN 'Não Aprovado' END SITUACAO,"),
      // Sent to the bank and no answer yet.
      kLugarRetorno,
      QStringLiteral("       APR.EXISTE_APROVACAO, APR.EXISTE_VISTO,"),
      QStringLiteral("       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') "
                     "DATA_HORA_REDIRECIONAMENTO,"),
      QStringLiteral("       CASE T.TIPO_DESCONTO WHEN 'P' THEN '%' WHEN 'V' THEN '$' END "
                     "DESC_TIPO_DESCONTO,"),
      QStringLiteral("       CASE WHEN MDL.QUANTIDADE > 1 THEN 'DIVERSAS' ELSE MDL.DESCRICAO END"),
      QStringLiteral("         DESCRICAO_MODALIDADE_PAGAMENTO,"),
      QStringLiteral("       CASE WHEN PAG.BANCOS > 1 THEN 'DIVERSOS' ELSE COALESCE(CAST(PAG.BANCO "
                     "AS TEXT), '0') END"),
      QStringLiteral("         CODIGO_BANCO_PAGAMENTO,"),
      QStringLiteral(
          "       CASE WHEN PAG.AGENCIAS > 1 THEN 'DIVERSAS' ELSE COALESCE(PAG.AGENCIA, '0') END"),
      QStringLiteral("         CODIGO_AGENCIA_PAGAMENTO,"),
      QStringLiteral(
          "       CASE WHEN PAG.CONTAS > 1 THEN 'DIVERSAS' ELSE COALESCE(PAG.CONTA, '0') END"),
      QStringLiteral("         NUMERO_CONTA_PAGAMENTO,"),
      QStringLiteral("       CASE WHEN PAG.DOCUMENTOS > 1 THEN 'DIVERSOS' ELSE "
                     "COALESCE(PAG.DOCUMENTO, '0') END"),
      QStringLiteral("         DOCUMENTO_PAGAMENTO,"),
      QStringLiteral("       CAMBIO.CONTRATOS CONTRATO_CAMBIO, CAMBIO.VALOR_CAMBIO, COT.COTACAO "
                     "COTACAO_HOJE,"),
      QStringLiteral("       T.VALOR VALOR_TOTAL,"),
      // The favoured party's account: the entity account's when there is one, else the
      // favoured supplier's.
      QStringLiteral("       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN "
                     "CCE.CNPJ_CPF ELSE FAV.CGC END"),
      QStringLiteral("         CGC_FAVORECIDO,"),
      QStringLiteral("       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL"),
      QStringLiteral("            THEN CCE.CODIGO_BANCO || '-' || COALESCE(BCCE.NOME_BANCO, '')"),
      QStringLiteral("            ELSE FAV.CODIGO_BANCO || '-' || COALESCE(BFAV.NOME_BANCO, '') "
                     "END BANCO_FAV,"),
      QStringLiteral("       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL"),
      QStringLiteral(
          "            THEN CCE.CODIGO_AGENCIA || '-' || COALESCE(CCE.DIGITO_AGENCIA, '')"),
      QStringLiteral(
          "            ELSE FAV.CODIGO_AGENCIA || '-' || COALESCE(FAV.DIGITO_AGENCIA, '') END"),
      QStringLiteral("         CODIGO_AGENCIA_FAV,"),
      QStringLiteral("       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL"),
      QStringLiteral(
          "            THEN CCE.CONTA_CORRENTE || '-' || COALESCE(CCE.DIGITO_CONTA, '')"),
      QStringLiteral("            ELSE FAV.CONTA_CORRENTE_FORNECEDOR || '-' || "
                     "COALESCE(FAV.DIGITO_CONTA_CORRENTE, '') END"),
      QStringLiteral("         CONTA_CORRENTE_FAV,"),
      QStringLiteral(
          "       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.TIPO_PESSOA"),
      QStringLiteral("            ELSE FAV.TIPO_ENTIDADE END TIPO_PESSOA_FAVORECIDO_CCE,"),
      QStringLiteral(
          "       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.CODIGO_BANCO"),
      QStringLiteral("            ELSE FAV.CODIGO_BANCO END CODIGO_BANCO_FAVORECIDO_CCE,"),
      QStringLiteral(
          "       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.CONTA_CORRENTE"),
      QStringLiteral("            ELSE FAV.CONTA_CORRENTE_FORNECEDOR END CONTA_FAVORECIDO_CCE,"),
      QStringLiteral(
          "       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.DIGITO_CONTA"),
      QStringLiteral("            ELSE FAV.DIGITO_CONTA_CORRENTE END DIGITO_CONTA_FAVORECIDO_CCE,"),
      QStringLiteral(
          "       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.CODIGO_AGENCIA"),
      QStringLiteral("            ELSE FAV.CODIGO_AGENCIA END AGENCIA_FAVORECIDO_CCE,"),
      QStringLiteral(
          "       CASE WHEN CCE.ID_CONTA_CORRENTE_ENTIDADE IS NOT NULL THEN CCE.DIGITO_AGENCIA"),
      QStringLiteral("            ELSE FAV.DIGITO_AGENCIA END DIGITO_AGENCIA_CCE,"),
      // The parameters, echoed: they stay parameters of the statement whichever
      // criteria are off.
      QStringLiteral("       CAST(:ABERTO AS TEXT) P_ABERTO, CAST(:VENCIDO AS TEXT) P_VENCIDO,"),
      QStringLiteral(
          "       CAST(:LIQUIDADO AS TEXT) P_LIQUIDADO, CAST(:CHAVE AS NUMERIC) P_CHAVE,"),
      QStringLiteral("       CAST(:HOJE AS DATE) P_HOJE, CAST(:USUARIO AS TEXT) USUARIO,"),
      QStringLiteral("       CAST(:EMPRESA AS NUMERIC) P_EMPRESA, CAST(:NUMERO_TITULO AS TEXT) "
                     "P_NUMERO_TITULO,"),
      QStringLiteral("       CAST(:CODIGO_ESPECIE AS TEXT) P_CODIGO_ESPECIE,"),
      QStringLiteral("       CAST(:NUMERO_TITULO_BANCO AS TEXT) P_NUMERO_TITULO_BANCO,"),
      QStringLiteral("       CAST(:FAVORECIDO AS TEXT) P_FAVORECIDO, CAST(:NOME_FANTASIA AS TEXT) "
                     "P_NOME_FANTASIA,"),
      QStringLiteral("       CAST(:DATA_EMISSAO AS DATE) P_DATA_EMISSAO,"),
      QStringLiteral("       CAST(:DATA_VENCIMENTO AS DATE) P_DATA_VENCIMENTO,"),
      QStringLiteral(
          "       CAST(:DATA_BAIXA AS DATE) P_DATA_BAIXA, CAST(:VALOR AS NUMERIC) P_VALOR,"),
      QStringLiteral("       CAST(:RETORNO_PAGFOR AS NUMERIC) P_RETORNO_PAGFOR"),
      QStringLiteral("  FROM ZORVA_FIN.TITULO_PAGAR T"),
      // The aggregates of each title's rows (payments, exchange contracts, approvals,
      // modalities, payments through the bank), computed once for every title and joined to
      // it (SqlLinhasTituloPagar reads them per title instead, for a few titles). Joined to
      // the title first, while the rows are still in the order of their key: each comes out
      // of its grouping in that order and is merged in as it comes, where joined after the
      // look-ups below it was hashed and, larger than the join's memory, had every wide row
      // written to disk and read back.
      kLugarAgregados,
      QStringLiteral("  JOIN ZORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
      QStringLiteral("  JOIN ZORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
                     "T.SEQUENCIAL_ESPECIE_TITULO"),
      QStringLiteral("  JOIN ZORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
      QStringLiteral("  JOIN ZORVA_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_MAT.FORNECEDOR FAV ON FAV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.BANCO BFAV ON BFAV.CODIGO_BANCO = FAV.CODIGO_BANCO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"),
      QStringLiteral("    ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE"),
      QStringLiteral("  LEFT JOIN ZORVA_FIN.BANCO BCCE ON BCCE.CODIGO_BANCO = CCE.CODIGO_BANCO"),
      // The amounts of every title computed here, set-based, as the stored functions
      // compute them for one title (zorva_fin.valor_indice, pkg_titulo_pagar.valor_liquidado,
      // valor_aberto and valor_atualizado): today's rate once per index (the subquery is
      // grouped, so it is planned apart and the rate is not read again for every title),
      // the payments up to today, the settled part (null when a payment has no amount),
      // the open value and the updated one. The national currency comes with each index
      // (the configuration's one row): joined to every title on its own, that row kept the
      // whole statement from being read by parallel workers.
      QStringLiteral("  JOIN (SELECT IX.CODIGO_INDICE, CFG.MOEDA_NACIONAL,"),
      QStringLiteral("               ZORVA_FIN.VALOR_INDICE(IX.CODIGO_INDICE, CAST(:HOJE AS "
                     "DATE)) COTACAO"),
      QStringLiteral("          FROM ZORVA_FIN.INDICE IX LEFT JOIN ZORVA.CONFIG_ZORVA CFG ON TRUE"),
      QStringLiteral("         GROUP BY IX.CODIGO_INDICE, CFG.MOEDA_NACIONAL) COT"),
      QStringLiteral("    ON COT.CODIGO_INDICE = T.CODIGO_INDICE"),
      QStringLiteral(
          "  CROSS JOIN LATERAL (SELECT CASE WHEN PGL.PAGAMENTOS > PGL.VALORES THEN NULL"),
      QStringLiteral("                                 ELSE COALESCE(PGL.BRUTO, 0) END VALOR) LQD"),
      QStringLiteral("  CROSS JOIN LATERAL (SELECT ROUND(LQD.VALOR, 2) VALOR) LIQ"),
      QStringLiteral("  CROSS JOIN LATERAL (SELECT CASE WHEN T.DATA_BAIXA IS NOT NULL AND "
                     "T.DATA_BAIXA <= CAST(:HOJE AS DATE) THEN 0"),
      QStringLiteral("                                 ELSE GREATEST(T.VALOR - "
                     "GREATEST(T.ABATIMENTO, 0) - LQD.VALOR, 0) END VALOR) ABE"),
      QStringLiteral(
          "  CROSS JOIN LATERAL (SELECT CASE WHEN ABE.VALOR = 0 THEN 0 ELSE ROUND(GREATEST("),
      QStringLiteral("                          ABE.VALOR"),
      QStringLiteral(
          "                          + CASE WHEN CAST(:HOJE AS DATE) > T.DATA_VENCIMENTO"),
      QStringLiteral("                                 THEN GREATEST(T.MULTA, 0) + "
                     "GREATEST(T.MORA_DIARIA, 0) * (CAST(:HOJE AS DATE) - T.DATA_VENCIMENTO)"),
      QStringLiteral("                                 ELSE 0 END"),
      QStringLiteral("                          + GREATEST(T.VALOR_JUROS, 0)"),
      QStringLiteral("                          - CASE WHEN T.DATA_DESCONTO >= CAST(:HOJE AS DATE) "
                     "AND COALESCE(T.DESCONTO, 0) > 0"),
      QStringLiteral("                                 THEN CASE WHEN T.TIPO_DESCONTO = 'P' THEN "
                     "T.DESCONTO / 100 * T.VALOR ELSE T.DESCONTO END"),
      QStringLiteral("                                 ELSE 0 END"),
      QStringLiteral(
          "                          - CASE WHEN T.DATA_VENCIMENTO_ORIGINAL > CAST(:HOJE "
          "AS DATE)"),
      QStringLiteral("                                 THEN GREATEST(T.DESCONTO_DIARIO, 0) * "
                     "(T.DATA_VENCIMENTO_ORIGINAL - CAST(:HOJE AS DATE))"),
      QStringLiteral("                                 ELSE 0 END, 0), 2) END VALOR) ATU"),
      QStringLiteral("  CROSS JOIN LATERAL (SELECT COALESCE(CCA.CONTRATOS, 0) CONTRATOS,"),
      QStringLiteral("                             CASE WHEN T.ORIGEM = 'T' AND CCA.CONTRATOS > 0 "
                     "THEN CCA.ULTIMO"),
      QStringLiteral("                             ELSE COT.COTACAO END VALOR_CAMBIO) CAMBIO"),
      QStringLiteral(
          "  CROSS JOIN LATERAL (SELECT COALESCE(APG.EXISTE_APROVACAO, 0) EXISTE_APROVACAO,"),
      QStringLiteral("                             COALESCE(APG.EXISTE_VISTO, 0) EXISTE_VISTO,"),
      QStringLiteral("                             APG.USUARIO_VISTO,"),
      QStringLiteral("                             TO_CHAR(APG.DATA_VISTO, 'DD/MM/YYYY "
                     "HH24:MI:SS') DATA_VISTO,"),
      QStringLiteral("                             APG.USUARIO_APROVACAO,"),
      QStringLiteral("                             TO_CHAR(APG.DATA_APROVACAO, 'DD/MM/YYYY "
                     "HH24:MI:SS') DATA_APROVACAO) APR"),
      QStringLiteral(" WHERE T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                     "ZORVA.EMPRESAS_PERMITIDAS EP)"),
      QStringLiteral("   AND LOC.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                     "ZORVA.EMPRESAS_PERMITIDAS EP)"),
      criterio("A", "AND T.DATA_BAIXA IS NULL"),
      criterio("B", "AND T.DATA_VENCIMENTO >= CAST(:HOJE AS DATE)"),
      criterio("C", "AND T.DATA_VENCIMENTO < CAST(:HOJE AS DATE)"),
      criterio("D", "AND T.DATA_BAIXA > DATE '1500-01-01'"),
      criterio("U", "AND T.USUARIO_CRIACAO = :USUARIO"),
      criterio("U2",
               "AND EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO EU WHERE "
               "EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = :USUARIO)"),
      criterio("E", "AND T.CODIGO_EMPRESA = :EMPRESA"),
      criterio("F",
               "AND ((T.DATA_VENCIMENTO >= CAST(:HOJE AS DATE)) OR (T.DATA_BAIXA > DATE "
               "'1500-01-01'))"),
      criterio("00", "AND T.NUMERO_TITULO = :NUMERO_TITULO"),
      criterio("01", "AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
      criterio("02", "AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE"),
      criterio("03", "AND T.NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO"),
      criterio("04", "AND F.RAZAO_SOCIAL = :FAVORECIDO"),
      criterio("05", "AND F.NOME_FANTASIA = :NOME_FANTASIA"),
      criterio("06", "AND T.DATA_EMISSAO = :DATA_EMISSAO"),
      criterio("07", "AND T.DATA_VENCIMENTO = :DATA_VENCIMENTO"),
      criterio("08", "AND T.DATA_BAIXA = :DATA_BAIXA"),
      criterio("09", "AND T.VALOR = :VALOR"),
      criterio("10", "AND T.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
      criterio("R",
               "AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM "
               "ZORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IPR WHERE IPR.SEQUENCIAL_TITULO_PAGAR = "
               "T.SEQUENCIAL_TITULO_PAGAR AND IPR.RETORNO IS NULL)"),
  };
  // Fills the two places with the grouped forms, the ones SqlLinhasTituloPagar later searches for.
  // substitui gives an empty list when a place is not found, so both place lines have to stay in
  // the list above.
  l = substitui(l, {kLugarAgregados}, juncoesAgregados(false));
  return substitui(l, {kLugarRetorno}, retorno(false));
}

// Turns a statement made from SqlTituloPagar into the form that reads the aggregates title by
// title. The blocks are found wherever they stand, so switched criteria or a SELECT wrapped around
// the text do not disturb it.
QStringList SqlLinhasTituloPagar(const QStringList& sql) {
  static const QStringList agrupados = juncoesAgregados(false);
  static const QStringList porTitulo = juncoesAgregados(true);
  static const QStringList retornoAgrupado = retorno(false);
  static const QStringList retornoPorTitulo = retorno(true);
  const QStringList l = substitui(sql, agrupados, porTitulo);
  // Both blocks are exchanged or the result is empty; a half-changed statement never reaches the
  // caller. Empty means that sql does not hold the generated blocks line for line.
  return l.isEmpty() ? l : substitui(l, retornoAgrupado, retornoPorTitulo);
}

// Gives a statement that returns just the keys of the titles sql would list. A wrapped statement
// keeps its inside and changes its outermost column list; the plain one is rebuilt with the joins
// its conditions need. An empty list means that the text was not recognised.
QStringList SqlChavesTituloPagar(const QStringList& sql) {
  static const QString inicio = SqlTituloPagar().first();
  static const QString condicoes = QStringLiteral(" WHERE T.CODIGO_EMPRESA IN (");
  // The list's statement narrowed by the filter or ordered by a column ("SELECT * FROM (
  // ... ) X" and its conditions and order, once or more): the same around it, reading the
  // key column only, so that the server computes for every title only what the
  // conditions and the order read.
  static const QString todas = QStringLiteral("SELECT *");
  // Accepts one or more openings of "SELECT * FROM (", with or without a blank after the
  // parenthesis, directly before the statement's first line and on that same line. The first line
  // holds characters with a meaning in a regular expression, such as *, hence the escape.
  static const QRegularExpression envolta(QStringLiteral("^(?:SELECT \\* FROM \\( ?)+") +
                                          QRegularExpression::escape(inicio) + QStringLiteral("$"));
  if (!sql.isEmpty() && sql.first() != inicio) {
    // The first line alone could belong to another text, so SqlLinhasTituloPagar serves as a
    // second test: it yields lines only when both generated blocks are there.
    if (!envolta.match(sql.first()).hasMatch() || SqlLinhasTituloPagar(sql).isEmpty()) return {};
    QStringList chaves = sql;
    // Replaces the outermost "SELECT *" and keeps the rest of the line, so "SELECT * FROM ("
    // becomes "SELECT X.SEQUENCIAL_TITULO_PAGAR FROM (". Inner wrappers keep their *, which the
    // outer conditions and order may read. The outermost sub-select has to bear the alias X.
    chaves.first() =
        QStringLiteral("SELECT X.SEQUENCIAL_TITULO_PAGAR") + sql.first().mid(todas.size());
    return chaves;
  }
  if (sql.isEmpty()) return {};
  qsizetype onde = -1;
  for (qsizetype i = 0; i < sql.size() && onde < 0; ++i)
    if (sql[i].startsWith(condicoes)) onde = i;
  if (onde < 0) return {};
  // The inner joins of the statement (required references: they leave out no title, as
  // there) and the supplier its search conditions read.
  QStringList chaves{
      QStringLiteral("SELECT /*PRG #4043*/ T.SEQUENCIAL_TITULO_PAGAR"),
      QStringLiteral("  FROM ZORVA_FIN.TITULO_PAGAR T"),
      QStringLiteral("  JOIN ZORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
      QStringLiteral("  JOIN ZORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = "
                     "T.SEQUENCIAL_ESPECIE_TITULO"),
      QStringLiteral("  JOIN ZORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA"),
      QStringLiteral("  JOIN ZORVA_FIS.EMPRESA LOC ON LOC.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL"),
      QStringLiteral(
          "  LEFT JOIN ZORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR")};
  // Takes over the conditions as they stand in sql, with their criteria switched and operators
  // set. They may read the aliases T, E, LOC and F, joined above; a new criterion on another
  // alias, C for instance, needs its join added there. The echoed parameters of the full select
  // list are not in this text, so it has fewer parameters to bind.
  chaves += sql.mid(onde);
  return chaves;
}

// Has to come before AntesAbrirTituloPagar, which works on the text set here. At this point the
// criteria are all in force, so opening the query without that second step would apply them
// together.
void PreparaTituloPagar(data::Query& q, data::UpdateSql& upd) {
  q.setSql(SqlTituloPagar());
  upd.modifySql = sqlAlteracao();
  upd.insertSql = sqlInsercao();
  upd.deleteSql =
      QStringList{QStringLiteral("DELETE /*PRG #4043*/ FROM ZORVA_FIN.TITULO_PAGAR"),
                  QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")};
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
}

// Prepares one opening, after the caller has bound its own parameters such as EMPRESA, CHAVE and
// the state switches. The order counts: the criteria are reset first so that none stays on from an
// earlier opening, the text is finished next, and the values are bound last, on the parameters of
// the final text.
void AntesAbrirTituloPagar(data::Query& q, const PesquisaTitulo& pesquisa) {
  // 1. Every criterion off.
  AjustaMarcadoresSQL(q, CriteriosTitulo(), false);

  // 2 to 6. Today, the user, and the criteria of the user and of the caller's switches.
  const Sessao s = leSessao(q.session());
  // Collects the names first and switches them on in one call. A key given by the caller replaces
  // the state criteria, so that title is found whether open or settled, while the company and the
  // user's criteria still apply.
  QStringList liga;
  if (!s.veTodos) liga << marcador("U");
  // The user's species limit the list even for someone who may see every title; veTodos lifts
  // criterion U alone.
  liga << marcador("U2");
  if (numeroParametro(q, "EMPRESA") != 0) liga << marcador("E");
  if (numeroParametro(q, "RETORNO_PAGFOR") == 1) liga << marcador("R");

  // 7. One title by key, or the titles of the states asked for.
  if (numeroParametro(q, "CHAVE") != 0)
    liga << CriterioPesquisa(1);
  else
    liga << CriteriosEstado(textoParametro(q, "aberto"), textoParametro(q, "liquidado"),
                            textoParametro(q, "vencido"));

  // 8. The search field's criterion, with its operator.
  const bool pesquisando = !pesquisa.texto.trimmed().isEmpty() && pesquisa.campo >= 0 &&
                           pesquisa.campo < CamposPesquisa().size();
  if (pesquisando) liga << CriterioPesquisa(pesquisa.campo);
  // CRITERIO-01 may be in the list twice, once for the caller's key and once for a search by key.
  liga.removeDuplicates();
  AjustaMarcadoresSQL(q, liga, true);
  if (pesquisando) {
    // Works on the text after the criteria were switched, so their state is kept when it is set
    // again. The replacement for field 10 needs the exact wording that the LIKE leaves behind: a
    // change to criterion 10 in SqlTituloPagar has to be repeated here.
    QString sql =
        AjustaOperadorCriterio(q.sqlText(), CriterioPesquisa(pesquisa.campo), pesquisa.operador);
    // The supplier's code is a number: a pattern compares its text.
    if (pesquisa.campo == 10 && OperadorPadrao(pesquisa.operador))
      sql.replace(QStringLiteral("T.CODIGO_FORNECEDOR LIKE :CODIGO_FORNECEDOR"),
                  QStringLiteral("CAST(T.CODIGO_FORNECEDOR AS TEXT) LIKE :CODIGO_FORNECEDOR"));
    q.setSql(sql);
  }

  q.paramByName(QStringLiteral("HOJE")).setAsDate(s.hoje);
  q.paramByName(QStringLiteral("USUARIO")).setAsString(s.usuario);
  // The echoed columns keep these parameters in the statement even when their criteria are off, so
  // one that the caller left unset still needs a typed empty value.
  padrao(q, "EMPRESA", data::FieldType::Float);
  padrao(q, "CHAVE", data::FieldType::Float);
  padrao(q, "RETORNO_PAGFOR", data::FieldType::Float);
  padrao(q, "ABERTO", data::FieldType::String);
  padrao(q, "LIQUIDADO", data::FieldType::String);
  padrao(q, "VENCIDO", data::FieldType::String);
  for (const CampoPesquisa& c : CamposPesquisa()) {
    // CHAVE is both a search field and a parameter of the caller. padrao has dealt with it, and
    // clearing it here would lose the key the caller asked for.
    if (c.parametro == QLatin1String("CHAVE")) continue;
    data::Param* p = q.params().find(c.parametro);
    // CODIGO_FORNECEDOR occurs in criterion 10 and is not echoed in the select list, so its
    // parameter may be missing when that criterion is off.
    if (!p) continue;
    p->setDataType(c.tipo == TipoPesquisa::Numero ? data::FieldType::Float
                   : c.tipo == TipoPesquisa::Data ? data::FieldType::Date
                                                  : data::FieldType::String);
    // Removes the value of an earlier search, which would otherwise stay bound when the user
    // searches another field.
    p->clear();
  }
  if (!pesquisando) return;

  // 9 and 10. The value, cased and wrapped, bound by the field's type.
  const CampoPesquisa& campo = CamposPesquisa()[pesquisa.campo];
  const QString valor = ValorPesquisa(pesquisa.texto, pesquisa.operador, pesquisa.caixa);
  // A search by key writes to CHAVE here and so takes the place of a key given by the caller.
  data::Param& p = q.paramByName(campo.parametro);
  switch (campo.tipo) {
    case TipoPesquisa::Texto:
      p.setAsString(valor);
      break;
    case TipoPesquisa::Numero: {
      double d = 0;
      // parseNumber fills d and tells whether it could; a text it rejects goes to refuseNumber
      // before the binding is reached. The date case below follows the same order.
      if (!data::convert::parseNumber(valor, d)) data::convert::refuseNumber(valor);
      p.setAsFloat(d);
      break;
    }
    case TipoPesquisa::Data: {
      const QDate d = data::convert::dateOfText(valor);
      if (!d.isValid()) data::convert::refuseDate(valor);
      p.setAsDate(d);
      break;
    }
  }
}

// Looks the columns up by name and skips those the data set lacks, so it also serves a result with
// fewer columns. The amounts get two decimals and the exchange rates four, so that a rate of
// 5.4321 is not shown as 5.43.
void FormataTituloPagar(data::DataSet& q) {
  static const char* const valores[] = {"VALOR",
                                        "VALOR_TITULO",
                                        "VALOR_PAGO",
                                        "VALOR_LIQUIDO",
                                        "DESPESAS",
                                        "ABATIMENTO",
                                        "DESCONTO",
                                        "MULTA",
                                        "MORA_DIARIA",
                                        "JUROS_MULTA",
                                        "JUROS_MORA",
                                        "DESCONTO_DIARIO",
                                        "VALOR_JUROS",
                                        "VALOR_CARTEIRA",
                                        "TAXA_BOLETO",
                                        "VALOR_ATUALIZADO",
                                        "VALOR_ATUALIZADO_DOLAR",
                                        "VALOR_TOTAL",
                                        "VALOR_LIQUIDO_DOLAR"};
  static const char* const taxas[] = {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"};
  for (const char* c : valores)
    if (data::Field* f = q.findField(QLatin1String(c)))
      f->setDisplayFormat(QStringLiteral(",0.00"));
  for (const char* c : taxas)
    if (data::Field* f = q.findField(QLatin1String(c)))
      f->setDisplayFormat(QStringLiteral(",0.0000"));
}

}  // namespace titulos
