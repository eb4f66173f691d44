/*
 * Builds the SQL of the title header's look-up lists and works out what leaving each field does to
 * the row. An exit function reads through the session or BuscaValor, puts the new values into a
 * decision in order and may add a refusal; it writes nothing itself, so the caller has to apply
 * the result. Values and refusal can come together: a blocked supplier still returns its name. The
 * exits bind their values as parameters, while the look-ups that depend on a supplier or company
 * write its number into the text.
 */
#include "payables/rules/CamposTitulo.h"

#include "frame/routines/Funcoes.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace titulos {

// ---- look-ups --------------------------------------------------------------------------

QString sqlBuscaEmpresas() {
  // The IN list takes select *, so zorva.empresas_permitidas has to keep exactly one column; a
  // second one would make the statement fail.
  return QStringLiteral(
      "select /*PRG #4044*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" "
      "from zorva_fis.empresa where codigo_empresa in (select * from zorva.empresas_permitidas)");
}

// EXISTS only tests the permission, so a species with several permission rows for the user is
// still listed once. saidaEspecie applies the same condition; change both together, or the list
// offers codes that the exit refuses.
QString sqlBuscaEspecie() {
  return QStringLiteral(
      "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\"\n"
      "  FROM ZORVA_FIN.ESPECIE_TITULO E\n"
      " WHERE EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U\n"
      "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO\n"
      "                  AND U.USUARIO = zorva.usuario())\n"
      " ORDER BY E.DESCRICAO");
}

// The inner join drops suppliers whose id_entidade is null or has no entity row. The test on
// situacao 'A' is the one saidaFornecedor makes.
QString sqlBuscaFornecedor() {
  return QStringLiteral(
      "SELECT F.razao_social \"Nome\", F.codigo_fornecedor \"Código\", F.cgc "
      "\"CNPJ\", F.nome_fantasia \"Nome Fantasia\"\n"
      "  FROM ZORVA_MAT.FORNECEDOR F\n"
      "  JOIN zorva_ven.entidade e ON F.id_entidade = e.id_entidade\n"
      " WHERE F.situacao = 'A'");
}

// A contract without a supplier is offered to every supplier. The conditions on T.tipo and on the
// supplier match those of saidaContrato, so list and exit must change together.
QString sqlBuscaContrato(qint64 codigoFornecedor) {
  // The code is a number of the row, never text typed.
  return QStringLiteral(
             "SELECT C.id_contrato AS \"Contrato\", C.numero_contrato AS \"Número\",\n"
             "       F.razao_social AS \"Fornecedor\", T.descricao AS \"Tipo\"\n"
             "  FROM zorva_fin.contrato C\n"
             "  JOIN zorva_fin.tipo_contrato T ON T.id_tipo_contrato = C.id_tipo_contrato\n"
             "  LEFT JOIN zorva_mat.fornecedor F ON F.codigo_fornecedor = C.codigo_fornecedor\n"
             " WHERE T.tipo IN ('FO', 'DP', 'CG')\n"
             "   AND (C.codigo_fornecedor IS NULL OR C.codigo_fornecedor = %1)\n"
             " ORDER BY C.id_contrato")
      .arg(codigoFornecedor);
}

QString sqlBuscaIndice() {
  return QStringLiteral(
      "SELECT descricao \"Descricao\", codigo_indice \"Código\" FROM "
      "ZORVA_FIN.Indice");
}

// The column is upper-cased but the pattern is not, so :wordsearch must arrive in upper case and
// with its own % signs: %ABC% finds a bank named Abc, %abc% finds none.
QString sqlBuscaBanco() {
  return QStringLiteral(
      "SELECT nome_banco \"Banco\", codigo_banco \"Código\" FROM "
      "ZORVA_FIN.Banco WHERE upper(nome_banco) like :wordsearch");
}

// The company is reached through serie and curso, so an enrolment lacking one of these links, or
// its person, is left out.
QString sqlBuscaMatricula(qint64 codigoEmpresa) {
  return QStringLiteral(
             "SELECT CAST(M.id_matricula AS text) \"Matricula\", M.ano \"Ano\",\n"
             "       P.id_pessoa \"Código\", P.nome \"Aluno\", M.situacao "
             "\"Situação\"\n"
             "  FROM zorva_acad.matricula M\n"
             "  JOIN zorva_acad.pessoa P ON P.id_pessoa = M.id_pessoa\n"
             "  JOIN zorva_acad.serie S ON S.id_serie = M.id_serie\n"
             "  JOIN zorva_acad.curso C ON C.id_curso = S.id_curso\n"
             " WHERE C.codigo_empresa = %1\n"
             " ORDER BY P.nome, M.ano")
      .arg(codigoEmpresa);
}

// Lists one row per account, so a favoured party with two accounts appears twice. The subquery
// turns the supplier's code into its entity and may give only one row, so the code has to be
// unique in FORNECEDOR.
QString sqlBuscaFavorecido(qint64 codigoFornecedor) {
  return QStringLiteral(
             "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\",\n"
             "       CCE.CONTA_CORRENTE || '-' || CCE.DIGITO_CONTA \"Conta\",\n"
             "       CCE.CODIGO_AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\", F.CGC \"CNPJ\"\n"
             "  FROM ZORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
             "  JOIN ZORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
             " WHERE CCE.ID_ENTIDADE = (SELECT F2.ID_ENTIDADE FROM ZORVA_MAT.FORNECEDOR F2\n"
             "                           WHERE F2.CODIGO_FORNECEDOR = %1)")
      .arg(codigoFornecedor);
}

// ---- what the exits read -----------------------------------------------------------------

std::optional<LocalCobranca> localCobranca(data::Session& s, const QVariant& codigoEmpresa) {
  data::Query q(s);
  // Only the stored user name is upper-cased, so the match relies on zorva.usuario() returning
  // upper case. The join also hides a collection place whose company row is gone.
  q.setSql(
      QStringLiteral("select /*PRG #4044*/ p.codigo_empresa_local, e.razao_social\n"
                     "  from zorva_fin.parametro_local_cobranca p\n"
                     "  join zorva_fis.empresa e on p.codigo_empresa_local = e.codigo_empresa\n"
                     " where p.codigo_empresa = :codigo_empresa\n"
                     "   and upper(p.usuario) = zorva.usuario()"));
  q.paramByName(QStringLiteral("codigo_empresa")).setValue(codigoEmpresa);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  // Read by position: the select list must keep the code first and the name second.
  return LocalCobranca{q.field(0).value(), q.field(1).asString()};
}

qint64 diasEmissaoAvulso(data::Session& s) {
  data::Query q(s);
  q.setSql(
      QStringLiteral(" SELECT C.VALOR_N FROM ZORVA_FIS.PARAMETRO_CONTABIL C"
                     " WHERE C.NOME = 'p$dias_emissao_titulo_avulso'"));
  q.open();
  return q.isEmpty() ? 0 : q.field(0).asInteger();
}

bool empresaPermitida(data::Session& s, const QVariant& codigoEmpresa) {
  data::Query q(s);
  q.setSql(QStringLiteral(
      "SELECT count(*) FROM zorva.empresas_permitidas WHERE codigo_empresa = :codigo_empresa"));
  q.paramByName(QStringLiteral("codigo_empresa")).setValue(codigoEmpresa);
  q.open();
  // count(*) yields a row in any case, so field 0 can be read without an isEmpty test. A null
  // company equals nothing in SQL, counts 0 and is not allowed.
  return q.field(0).asInteger() != 0;
}

// BuscaValor takes the table, the column to read, the column to match, an extra condition (filled
// in by saidaEspecie) and the value to match.
QVariant razaoSocialEmpresa(const QVariant& codigoEmpresa) {
  return BuscaValor(QStringLiteral("ZORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                    QStringLiteral("Codigo_Empresa"), QString(), codigoEmpresa);
}

QVariant nomeBanco(const QVariant& codigoBanco) {
  return BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("nome_banco"),
                    QStringLiteral("Codigo_Banco"), QString(), codigoBanco);
}

// Only the exact text J selects the CNPJ mask; F, an empty kind or a lower-case j gets the CPF
// one.
QString mascaraDocumento(data::Session& s, const QString& tipoPessoa) {
  return ValorConfiguracao(s, tipoPessoa == QStringLiteral("J") ? QStringLiteral("MASCARA_CNPJ")
                                                                : QStringLiteral("MASCARA_CPF"))
      .toString();
}

// ---- exits -----------------------------------------------------------------------------

DecisaoSaida saidaEspecie(const QString& codigo) {
  DecisaoSaida d;
  QVariant descricao;
  // An empty code skips the query and leaves descricao null, so it meets the same refusal as an
  // unknown code or a species the user has no permission for.
  if (!codigo.isEmpty())
    descricao = BuscaValor(
        QStringLiteral("ZORVA_FIN.ESPECIE_TITULO E"), QStringLiteral("E.Descricao"),
        QStringLiteral("E.Codigo_Especie"),
        QStringLiteral("EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U WHERE "
                       "U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = "
                       "zorva.usuario())"),
        codigo);
  // The text is tested rather than null, so a species stored with an empty description is refused
  // too.
  if (descricao.toString().isEmpty()) {
    d.poe("CODIGO_ESPECIE", QVariant());
    d.poe("DESCRICAO_ESPECIE_TITULO", QVariant());
    d.recusa = Recusa{TipoMensagem::Informacao,
                      QStringLiteral("Espécie de título não permitida para o usuário! Por "
                                     "favor, verifique!"),
                      QStringLiteral("CODIGO_ESPECIE"), QString()};
    return d;
  }
  d.poe("DESCRICAO_ESPECIE_TITULO", descricao);
  return d;
}

DecisaoSaida saidaFornecedor(data::Session& s, const QVariant& codigoFornecedor) {
  DecisaoSaida d;
  data::Query q(s);
  // The kind of person is told by the length of cgc: 14 characters give J, while 11, or a null
  // document, give F. The column must hold no punctuation, as a formatted CNPJ has 18 characters.
  q.setSql(QStringLiteral(
      "select /*PRG #4044*/ f.codigo_fornecedor, f.razao_social, f.cgc,\n"
      "       zorva_mat.situacao_fornecedor(f.codigo_fornecedor) situacao_f,\n"
      "       CASE WHEN length(f.cgc) = 14 THEN 'J' ELSE 'F' END tipo_pessoa, f.id_entidade\n"
      "  from zorva_mat.fornecedor f\n"
      " where f.codigo_fornecedor = :codigo_fornecedor and f.situacao = 'A'"));
  q.paramByName(QStringLiteral("codigo_fornecedor")).setValue(codigoFornecedor);
  q.open();
  if (q.isEmpty()) {
    d.poe("RAZAO_SOCIAL_FORNECEDOR", QVariant());
    return d;
  }
  // These values are put before the checks below, so they reach the caller even when the supplier
  // is refused.
  d.poe("RAZAO_SOCIAL_FORNECEDOR", q.fieldByName(QStringLiteral("razao_social")).value());
  d.poe("CGC_FORNECEDOR", q.fieldByName(QStringLiteral("cgc")).value());
  d.poe("TIPO_PESSOA_FORNECEDOR", q.fieldByName(QStringLiteral("tipo_pessoa")).value());
  const data::Field& entidade = q.fieldByName(QStringLiteral("id_entidade"));
  // A supplier without an entity skips this test. It comes before the blocked one, so a supplier
  // that is both inactive and blocked gets the error and not the warning.
  if (!entidade.isNull() && EntidadeAtiva(entidade.asFloat()) == 0) {
    d.recusa = Recusa{TipoMensagem::Erro,
                      QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. "
                                     "Verificar o Cadastro de Entidades! "),
                      QString(), QString()};
    d.focaCampo = false;
  } else if (q.fieldByName(QStringLiteral("situacao_f")).asString() == QStringLiteral("B")) {
    d.recusa =
        Recusa{TipoMensagem::Aviso,
               QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
               QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("Fornecedor bloqueado")};
  }
  return d;
}

DecisaoSaida saidaContrato(data::Session& s, const QVariant& idContrato,
                           const QVariant& codigoFornecedor) {
  DecisaoSaida d;
  data::Query q(s);
  // coalesce replaces a missing supplier of the contract by the title's. For a title of supplier
  // 7, a contract with none compares 7 = 7 and passes, and one of supplier 9 compares 9 = 7 and is
  // refused. With a null supplier on the title the comparison is never true, so every contract is
  // refused.
  q.setSql(
      QStringLiteral("SELECT /*PRG #4044*/ count(*) FROM zorva_fin.contrato C\n"
                     "  JOIN zorva_fin.tipo_contrato T ON T.id_tipo_contrato = C.id_tipo_contrato\n"
                     " WHERE T.tipo IN ('FO', 'DP', 'CG') AND C.id_contrato = :p_id_contrato\n"
                     "   AND coalesce(C.codigo_fornecedor, :p_fornecedor) = :p_fornecedor"));
  q.paramByName(QStringLiteral("p_id_contrato")).setValue(idContrato);
  q.paramByName(QStringLiteral("p_fornecedor")).setValue(codigoFornecedor);
  q.open();
  // A null contract id also counts 0, so leaving an empty field is refused unless the caller skips
  // the call.
  if (q.field(0).asInteger() == 0)
    d.recusa = Recusa{TipoMensagem::Aviso,
                      QStringLiteral("Este contrato não pertence a este fornecedor !"),
                      QStringLiteral("ID_CONTRATO"), QString()};
  return d;
}

DecisaoFavorecido saidaFavorecido(data::Session& s, const QVariant& codigoFavorecido,
                                  const QVariant& codigoFornecedor) {
  DecisaoFavorecido d;
  data::Query q(s);
  // F is the favoured party and F2 the title's supplier, who holds the account. An account whose
  // bank is not in BANCO is dropped by the join and counts as not found. ORDER BY with LIMIT 1
  // makes the choice repeatable: with accounts 12 and 15 for the same pair, 12 is used.
  q.setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, CCE.TIPO_PESSOA,\n"
      "       CCE.CODIGO_BANCO, CCE.CODIGO_AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA_CORRENTE,\n"
      "       CCE.DIGITO_CONTA, B.NOME_BANCO\n"
      "  FROM ZORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
      "  JOIN ZORVA_MAT.FORNECEDOR F ON CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE\n"
      "  JOIN ZORVA_MAT.FORNECEDOR F2 ON CCE.ID_ENTIDADE = F2.ID_ENTIDADE\n"
      "  JOIN ZORVA_FIN.BANCO B ON CCE.CODIGO_BANCO = B.CODIGO_BANCO\n"
      " WHERE F.CODIGO_FORNECEDOR = :favorecido AND F2.CODIGO_FORNECEDOR = :fornecedor\n"
      " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1"));
  q.paramByName(QStringLiteral("favorecido")).setValue(codigoFavorecido);
  q.paramByName(QStringLiteral("fornecedor")).setValue(codigoFornecedor);
  q.open();
  if (q.isEmpty()) {
    // Only the texts shown are emptied; the _CCE values are not part of this decision, and
    // tipoPessoa stays empty.
    for (const char* n : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                          "CONTA_CORRENTE_FAV"})
      d.poe(n, QVariant());
    d.recusa =
        Recusa{TipoMensagem::Aviso, QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"),
               QStringLiteral("CODIGO_FAVORECIDO"), QString()};
    return d;
  }
  // Holds q by reference and reads its current row, so it is valid only while q lives and stays
  // open.
  const auto c = [&q](const char* n) { return q.fieldByName(QString::fromLatin1(n)).asString(); };
  d.poe("RAZAO_FAVORECIDO", c("RAZAO_SOCIAL"));
  d.poe("CGC_FAVORECIDO", c("CGC"));
  // The texts shown join two columns with a hyphen: bank 10 named ABC gives 10-ABC, account 1234
  // with digit 5 gives 1234-5. The _CCE values that follow keep the parts separate.
  d.poe("BANCO_FAV", c("CODIGO_BANCO") + QLatin1Char('-') + c("NOME_BANCO"));
  d.poe("CODIGO_AGENCIA_FAV", c("CODIGO_AGENCIA") + QLatin1Char('-') + c("DIGITO_AGENCIA"));
  d.poe("CONTA_CORRENTE_FAV", c("CONTA_CORRENTE") + QLatin1Char('-') + c("DIGITO_CONTA"));
  d.poe("CODIGO_BANCO_FAVORECIDO_CCE", q.fieldByName(QStringLiteral("CODIGO_BANCO")).value());
  d.poe("TIPO_PESSOA_FAVORECIDO_CCE", c("TIPO_PESSOA"));
  d.poe("CONTA_FAVORECIDO_CCE", c("CONTA_CORRENTE"));
  d.poe("DIGITO_CONTA_FAVORECIDO_CCE", c("DIGITO_CONTA"));
  d.poe("AGENCIA_FAVORECIDO_CCE", c("CODIGO_AGENCIA"));
  d.poe("DIGITO_AGENCIA_CCE", c("DIGITO_AGENCIA"));
  d.tipoPessoa = c("TIPO_PESSOA");
  return d;
}

}  // namespace titulos
