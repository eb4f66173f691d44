/*
 * Turns the facts of a payable title into decisions: a refusal or nothing, the defaults of a new
 * title, the list of locked columns, a cleaned number. No query runs here; what has to be known
 * arrives in the arguments. The checks stop at the first refusal, so their order decides which
 * message the user sees. verificaAntesGravar also writes to the title while it checks, and one of
 * its steps is validaDataEmissao, which asks habilitarDataEmissao whether the window applies.
 */
#include "payables/rules/RegrasTitulo.h"

#include <QStringList>
#include <initializer_list>

namespace titulos {

namespace {

Recusa erro(const QString& m, const QString& campo = {}) {
  return Recusa{TipoMensagem::Erro, m, campo, {}};
}
Recusa informacao(const QString& m) { return Recusa{TipoMensagem::Informacao, m, {}, {}}; }
Recusa aviso(const QString& m) { return Recusa{TipoMensagem::Aviso, m, {}, {}}; }

// An absent code, 0 and a negative number all count as no code, so callers need not tell an empty
// value from a zero.
bool semCodigo(const std::optional<qint64>& c) { return !c || *c <= 0; }

// Blanks around the digits are accepted; an empty text, letters as in "12a" or a number beyond 64
// bits give false.
bool inteiro(const QString& t) {
  bool ok = false;
  t.trimmed().toLongLong(&ok);
  return ok;
}

}  // namespace

// All three conditions must hold. The origin is tested by its first letter, so a longer origin
// beginning with D qualifies too, and a setting of 0 days or less switches the window off.
bool habilitarDataEmissao(Estado estado, const QString& origem, qint64 diasEmissaoAvulso) {
  return estado == Estado::Inserindo && origem.startsWith(QLatin1Char('D')) &&
         diasEmissaoAvulso > 0;
}

std::optional<Recusa> validaDataEmissao(const Titulo& titulo, Estado estado,
                                        qint64 diasEmissaoAvulso, QDate hoje) {
  if (!habilitarDataEmissao(estado, titulo.origem, diasEmissaoAvulso)) return std::nullopt;
  // Both ends belong to the window: with 5 days and today 10/03, dates from 05/03 to 10/03 pass,
  // while 04/03, 11/03 and an invalid date are refused.
  const QDate inicio = hoje.addDays(-diasEmissaoAvulso);
  if (titulo.dataEmissao.isValid() && inicio <= titulo.dataEmissao && titulo.dataEmissao <= hoje)
    return std::nullopt;
  const QString f = QStringLiteral("dd/MM/yyyy");
  return Recusa{TipoMensagem::Aviso,
                QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") +
                    inicio.toString(f) + QStringLiteral(" e ") + hoje.toString(f),
                {},
                QStringLiteral("Atenção")};
}

// Changes the title as it goes, so after a refusal the adjustments of the steps already passed
// remain in it; a caller that wants the title untouched has to check a copy. The order also
// carries data: step 3 finds the species key that step 12 looks up among the allowed ones.
std::optional<Recusa> verificaAntesGravar(Titulo& t, const ContextoGravacao& c) {
  // 1
  if (t.modalidadePagamento.isEmpty()) t.modalidadePagamento = QStringLiteral("00");
  // 2
  if (t.razaoSocialFornecedor.isEmpty())
    return erro(QStringLiteral("Fornecedor inexistente ou inativo!"));
  // 3: an unknown code is the conversion error of an empty value
  const auto especie = c.especies.constFind(t.codigoEspecie);
  if (especie == c.especies.constEnd())
    return Recusa{
        TipoMensagem::ErroConversao, QStringLiteral("'' não é um número inteiro válido"), {}, {}};
  t.sequencialEspecie = *especie;
  // 4
  t.favorecido = c.descricaoTitulo.left(40);
  // 5
  if (t.origem == QStringLiteral("C")) {
    if (!inteiro(t.documento))
      return Recusa{TipoMensagem::ErroConversao,
                    QStringLiteral("'%1' não é um número inteiro válido").arg(t.documento),
                    {},
                    {}};
    if (!c.matriculaDaEmpresa.value_or(false))
      return erro(QStringLiteral("A matrícula informada não pertence a mesma empresa do título!"));
  }
  // 6: only when the editor has cost lines
  if (c.editorTemLinhasCusto && c.diasVencimentoFuturo && *c.diasVencimentoFuturo > 0 &&
      t.dataEmissao.isValid() && t.dataVencimento.isValid() &&
      t.dataEmissao.daysTo(t.dataVencimento) > *c.diasVencimentoFuturo)
    return informacao(
        QStringLiteral("Data vencimento maior que %1 dias!").arg(*c.diasVencimentoFuturo));
  // 7: a code without a supplier row passes
  if (c.situacaoFornecedor) {
    // The supplier's own state is tested before that of its entity; when no entity was read, the
    // second test lets the title pass.
    if (*c.situacaoFornecedor == QStringLiteral("I"))
      return erro(QStringLiteral("ATENÇÃO: Este fornecedor está inativo !"));
    if (c.entidadeFornecedorAtiva && !*c.entidadeFornecedorAtiva)
      return erro(
          QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                         "Cadastro de Entidades! "));
  }
  // 8: a contract that could not be read belongs to nobody
  if (t.origem == QStringLiteral("T") && t.contratoCambio == 0) {
    if (semCodigo(t.idContrato)) return aviso(QStringLiteral("É necessário informar o contrato !"));
    // A contract that was not found makes this false, and the short circuit below then skips the
    // test of its supplier, so the empty optional is never dereferenced.
    const bool tipoValido = c.contrato && (c.contrato->tipo == QStringLiteral("FO") ||
                                           c.contrato->tipo == QStringLiteral("DP") ||
                                           c.contrato->tipo == QStringLiteral("CG"));
    // A contract without a supplier code is accepted whatever the title's supplier; one that has a
    // code is refused when the title has none or a different one.
    if (!tipoValido ||
        (c.contrato->codigoFornecedor && c.contrato->codigoFornecedor != t.codigoFornecedor))
      return aviso(QStringLiteral("Este contrato não pertence a este fornecedor !"));
  }
  // 9: the abatement always equals the occurrences' sum
  t.abatimento = c.somaAbatimentoOcorrencias.value_or(money::Money{});
  // 10
  if (!c.empresaPermitida) return erro(QStringLiteral("Empresa não permitida para este usuário! "));
  if (!c.localPermitido)
    return erro(QStringLiteral("Local de Cobrança não permitido para este usuário! "));
  // 11
  if (t.desconto && t.desconto->cents() != 0 && !t.dataDesconto.isValid())
    return erro(QStringLiteral(
                    "Foi informado Desconto para este Título mas não foi informado a Data Limite "
                    "do Desconto. Por favor, verifique!"),
                QStringLiteral("DATA_DESCONTO"));
  // 12
  if (!c.especiesPermitidas.contains(t.sequencialEspecie))
    return erro(
        QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"),
        QStringLiteral("CODIGO_ESPECIE"));
  // 13
  t.tipoDesconto =
      t.descTipoDesconto == QStringLiteral("%") ? QStringLiteral("P") : QStringLiteral("V");
  // 14
  if (auto r = validaDataEmissao(t, c.estado, c.diasEmissaoAvulso, c.hoje)) return r;
  // 15
  t.idContaCorrenteEntidade = semCodigo(t.codigoFavorecido) ? std::nullopt : c.contaFavorecido;
  // 16
  if (c.estado == Estado::Alterando) {
    // Empty and zero are the same here: going from 0 to an empty code is no change, while going
    // from 5 to empty, or from 5 to 7, is one.
    const bool mudou = !(semCodigo(t.codigoFavorecido) && semCodigo(c.codigoFavorecidoAnterior)) &&
                       t.codigoFavorecido != c.codigoFavorecidoAnterior;
    // Only the stored state "A" blocks the change; a title that was merely seen ("V") may still
    // change its favoured party.
    if (mudou && c.situacaoAprovacaoGravada == QStringLiteral("A"))
      return erro(
          QStringLiteral("Atenção! O Favorecido não pode ser alterado com o Título Aprovado, caso "
                         "necessário desfaça o processo de aprovação!"));
  }
  return std::nullopt;
}

Especie especiePadrao(const QList<Especie>& permitidas) {
  // The preferred codes form the outer loop, so "DUP" wins even when "TIT" stands before it in the
  // user's list.
  for (const QString& preferida : {QStringLiteral("DUP"), QStringLiteral("TIT")})
    for (const Especie& e : permitidas)
      if (e.codigo == preferida) return e;
  if (!permitidas.isEmpty()) return permitidas.first();
  return Especie{};
}

NovoTitulo novoTitulo(const ContextoInclusao& c) {
  NovoTitulo n;
  Titulo& t = n.titulo;
  t.sequencial = c.proximoSequencial;
  t.codigoEmpresa = c.empresaLista != 0 ? c.empresaLista : c.empresaAtual;
  // The fallback is the current company, even when the title itself goes to another company chosen
  // in the list.
  t.codigoEmpresaLocal =
      c.localCobrancaParametro ? c.localCobrancaParametro : std::optional<qint64>(c.empresaAtual);
  t.codigoUsuario = c.codigoUsuario;
  t.origem = QStringLiteral("D");
  t.usuarioCriacao = c.usuario;
  t.modalidadePagamento = QStringLiteral("00");
  // A discount that is present but zero passes step 11 of verificaAntesGravar without a limit
  // date.
  t.desconto = money::Money{};
  t.tipoDesconto = QStringLiteral("P");
  t.descTipoDesconto = QStringLiteral("%");
  const Especie e = especiePadrao(c.especiesPermitidas);
  t.sequencialEspecie = e.sequencial;
  t.codigoEspecie = e.codigo;
  n.descricaoEspecie = e.descricao;
  t.codigoIndice = c.indiceEmpresa.value_or(0);
  t.descricaoIndice = c.indiceEmpresa ? c.descricaoIndiceEmpresa : QString();
  t.dataEmissao = c.hoje;
  return n;
}

std::optional<Recusa> verificaAntesExcluir(const QString& origem, bool listaExibida,
                                           bool aprovacaoPagamento, const HistoricoAprovacao& h) {
  // Origins M, T, A and O are refused here whatever their approval; when the list was not shown,
  // this test is skipped and the approval history alone counts.
  if (listaExibida && (origem == QStringLiteral("M") || origem == QStringLiteral("T") ||
                       origem == QStringLiteral("A") || origem == QStringLiteral("O")))
    return informacao(
        QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, "
                       "Contratos, Adiantamentos e Conversão por suas respectivas Telas!"));
  // With several kinds in the history, approved is reported before seen, and seen before refused.
  if (aprovacaoPagamento) {
    if (h.aprovado > 0)
      return informacao(QStringLiteral("Atenção! Não é permitido excluir um título já aprovado!"));
    if (h.vistado > 0)
      return informacao(QStringLiteral("Atenção! Não é permitido excluir um título já vistado!"));
    if (h.reprovado > 0)
      return informacao(QStringLiteral("Atenção! Não é permitido excluir um título reprovado!"));
  }
  return std::nullopt;
}

QStringList camposBloqueados(const ContextoBloqueio& c) {
  QStringList campos;
  // Adds the names not yet in the list, since the groups below overlap. The order of first
  // addition stays, and it decides which field verificaCamposBloqueados reports.
  const auto junta = [&campos](std::initializer_list<const char*> nomes) {
    for (const char* n : nomes)
      if (!campos.contains(QLatin1String(n))) campos << QString::fromLatin1(n);
  };
  const bool aprovado =
      c.situacaoAprovacao == QStringLiteral("A") || c.situacaoAprovacao == QStringLiteral("V");
  if (c.aprovacaoPagamento && aprovado && c.origem != QStringLiteral("P")) {
    junta({"CODIGO_EMPRESA_LOCAL", "ORIGEM", "CODIGO_ESPECIE", "DATA_EMISSAO",
           "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "CODIGO_INDICE", "VALOR",
           "CODIGO_FORNECEDOR", "DESCONTO", "TIPO_DESCONTO", "DATA_DESCONTO"});
    if (!c.replicacao) junta({"CODIGO_EMPRESA"});
  }
  if (c.listaExibida)
    junta({"CODIGO_EMPRESA", "CODIGO_ESPECIE", "NUMERO_TITULO", "CODIGO_FORNECEDOR",
           "DATA_VENCIMENTO_ORIGINAL", "DATA_VENCIMENTO", "CODIGO_INDICE", "VALOR",
           "NUMERO_TITULO_BANCO", "DESCONTO", "DATA_DESCONTO", "ORIGEM"});
  if (c.temPagamentos) junta({"CODIGO_INDICE"});
  return campos;
}

std::optional<Recusa> verificaCamposBloqueados(const QStringList& bloqueados,
                                               const QHash<QString, QString>& gravado,
                                               const QHash<QString, QString>& atual) {
  // A column missing from a map reads as an empty text, so it equals an empty value in the other
  // map. Texts are compared exactly: "1" and "1.0" differ.
  for (const QString& campo : bloqueados)
    if (gravado.value(campo) != atual.value(campo))
      return erro(QStringLiteral("Atenção! Este campo não pode ser alterado neste título!"), campo);
  return std::nullopt;
}

// Replaces character for character, so the length stays the same: "NF@12é" becomes "NF.12e".
QString limpaNumeroTitulo(const QString& numero) {
  static const QString simbolos = QStringLiteral("$@^`~ª´º");
  static const struct {
    QString de;
    QChar para;
  } vogais[] = {
      {QStringLiteral("ÀÁÂÃÄ"), QLatin1Char('A')}, {QStringLiteral("ÈÉÊË"), QLatin1Char('E')},
      {QStringLiteral("ÌÍÎÏ"), QLatin1Char('I')},  {QStringLiteral("ÒÓÔÕÖ"), QLatin1Char('O')},
      {QStringLiteral("ÙÚÛÜ"), QLatin1Char('U')},  {QStringLiteral("àáâãä"), QLatin1Char('a')},
      {QStringLiteral("èéêë"), QLatin1Char('e')},  {QStringLiteral("ìíîï"), QLatin1Char('i')},
      {QStringLiteral("òóôõö"), QLatin1Char('o')}, {QStringLiteral("ùúûü"), QLatin1Char('u')},
  };
  QString r = numero;
  for (QChar& c : r) {
    if (simbolos.contains(c)) {
      c = QLatin1Char('.');
      continue;
    }
    for (const auto& v : vogais)
      if (v.de.contains(c)) {
        c = v.para;
        break;
      }
  }
  return r;
}

}  // namespace titulos
