/*
 * Decides whether a title's cost distribution may be changed and whether it is complete, and
 * computes what is left to distribute. The checks are independent functions of the values passed
 * in; they return an empty optional to let the action through, or a Recusa holding the message
 * kind and text. None of them reads the database or shows anything, so the caller gathers the
 * facts first and acts on the answer. After a deletion, totaisRateio feeds avisoRestante, which
 * formats the amount through valorComoTexto.
 */
#include "payables/rules/RateioTitulo.h"

namespace titulos {

namespace {

Recusa recusa(TipoMensagem tipo, const QString& texto) {
  Recusa r;
  r.tipo = tipo;
  r.mensagem = texto;
  return r;
}

}  // namespace

QString palavraAcao(AcaoDistribuicao acao) {
  switch (acao) {
    case AcaoDistribuicao::Adicionar:
      return QStringLiteral("adicionar");
    case AcaoDistribuicao::Alterar:
      return QStringLiteral("alterar");
    case AcaoDistribuicao::Excluir:
      // Excluir leaves the switch to reach the return below, which also gives the function a
      // result for a value outside the enumeration.
      break;
  }
  return QStringLiteral("excluir");
}

// The order matters: the basic right is tested first and is needed for adding and altering as well
// as deleting. The approval exceptions then let titles through one by one. With approval on,
// situation "A", origin "M" and an empty alterarDistribuicao the action is refused; the same title
// with origin "P" passes.
std::optional<Recusa> verificaPermissaoDistribuicao(AcaoDistribuicao acao,
                                                    const DireitosDistribuicaoTitulo& d) {
  const QString palavra = palavraAcao(acao);
  if (!d.temFuncionario || d.permiteExcluirDistribFin.value_or(0) == 0)
    return recusa(TipoMensagem::Informacao, QStringLiteral("Usuário não possui permissão para ") +
                                                palavra +
                                                QStringLiteral(" a Distribuição Financeira !"));
  if (!d.aprovacaoPagamento) return std::nullopt;
  if (d.situacaoAprovacao != QLatin1String("A") && d.situacaoAprovacao != QLatin1String("V"))
    return std::nullopt;
  if (d.origem == QLatin1String("P")) return std::nullopt;
  if (d.alterarDistribuicao.value_or(0) == 0)
    return recusa(TipoMensagem::Informacao,
                  QStringLiteral("Usuário não possui permissão para ") + palavra +
                      QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou "
                                     "Vistados !"));
  return std::nullopt;
}

std::optional<Recusa> verificaRateio(const EntradaVerificaRateio& e) {
  if (!e.editavel || e.valorTitulo.cents() == 0 || !e.especieObrigaRateio) return std::nullopt;
  // The match is exact: lines of 99,99 on a title of 100,00 are refused, and so is a title with no
  // lines. A title of zero value has already passed above, whatever its lines add up to.
  if (e.somaLinhas == e.valorTitulo) return std::nullopt;
  return recusa(TipoMensagem::Erro,
                QStringLiteral("O total do rateio custo ( ") + e.somaLinhas.formatted() +
                    QStringLiteral(" ) não confere com o \nvalor do título ( ") +
                    e.valorTitulo.formatted() + QStringLiteral(" ) !"));
}

qint64 prazoMinimo(qint64 minimoEmpresa, qint64 minimoEmpenho) {
  // Zero is a real value here: with 30 for the company and 0 for the commitment the result is 0,
  // which switches the check in verificaPrazoMinimo off. With -1 the 30 stays.
  return minimoEmpenho >= 0 ? minimoEmpenho : minimoEmpresa;
}

std::optional<Recusa> verificaPrazoMinimo(qint64 minimoEmpresa, qint64 minimoEmpenho, qint64 dias) {
  const qint64 minimo = prazoMinimo(minimoEmpresa, minimoEmpenho);
  // A term equal to the minimum passes: with 30, 30 days are accepted and 29 refused.
  if (minimo > 0 && dias < minimo)
    return recusa(TipoMensagem::Informacao,
                  QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(minimo));
  return std::nullopt;
}

std::optional<Recusa> verificaGrupoEmpenho(const QString& tipoGrupo) {
  if (tipoGrupo == QLatin1String("D") || tipoGrupo == QLatin1String("I")) return std::nullopt;
  return recusa(TipoMensagem::Erro,
                QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' "
                               "ou 'Não Operacionais' !"));
}

// Both dates are tested for validity because an invalid QDate sorts before valid ones, so a
// missing system date would otherwise lock every title. An invoice entered on the very day of the
// system date is already covered.
bool custoGeridoPelaNota(const EntradaBloqueioNota& e) {
  return e.temNota && e.origemTitulo == QLatin1String("M") && e.origemNota == QLatin1String("M") &&
         e.dataSistemaCusto.isValid() && e.dataEntradaNota.isValid() &&
         e.dataSistemaCusto <= e.dataEntradaNota;
}

std::optional<Recusa> verificaBloqueioNota(const EntradaBloqueioNota& e, bool mudouDestino) {
  if (!mudouDestino || !custoGeridoPelaNota(e)) return std::nullopt;
  return recusa(TipoMensagem::Erro,
                QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira "
                               "de Títulos originados de Notas de Entrada, é necessário ajustar a "
                               "Distribuição Financeira da Nota!"));
}

// Goes by the issue date, where custoGeridoPelaNota goes by the invoice's entry date. A title
// issued the day before the system date is not regenerated, even if its invoice was entered later
// and the lock applies.
bool regeneracaoDevida(bool temNota, bool temLinhas, bool valorMudou, const QDate& dataSistemaCusto,
                       const QDate& dataEmissao) {
  return temNota && (!temLinhas || valorMudou) && dataSistemaCusto.isValid() &&
         dataEmissao.isValid() && dataSistemaCusto <= dataEmissao;
}

TotaisRateio totaisRateio(money::Money valorTitulo, bool temLinhas, money::Money somaLinhas) {
  TotaisRateio t;
  t.temLinhas = temLinhas;
  t.distribuido = temLinhas ? somaLinhas : money::Money{};
  // Can be negative when the lines exceed the title: 100,00 with lines of 120,00 leaves -20,00,
  // for which avisoRestante gives no warning.
  t.aDistribuir = temLinhas ? valorTitulo - somaLinhas : valorTitulo;
  return t;
}

std::optional<QString> avisoRestante(money::Money valorTitulo, const TotaisRateio& t) {
  money::Money falta;
  if (!t.temLinhas)
    falta = valorTitulo;
  else if (t.aDistribuir.cents() > 0)
    falta = t.aDistribuir;
  else
    return std::nullopt;
  return QStringLiteral("Atenção! Faltam ") + valorComoTexto(falta) +
         QStringLiteral(" a serem distribuídos na apuração dos custos!!!");
}

// Zeros go first, then a bare point: "1234.50" becomes "1234,5" and "100.00" passes through "100."
// to "100". The outer test keeps a text without a decimal point from losing the zeros of its whole
// part.
QString valorComoTexto(money::Money v) {
  QString t = v.text();  // "1234.50"
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

}  // namespace titulos
