/*
 * Decides what a PIS/COFINS situation brings to an item and works out the two tax bases under the
 * injunction. EscolheAliquotasPisCofins takes the first classification row in the order of antes,
 * else the company's row through AliquotasPadrao, else answers nothing.
 * PedidoSaidaSituacaoPisCofins turns the same change flag into a recompute request, while
 * CalculaBasePisCofins asks DeducoesAplicaveis what to subtract. The functions share no state:
 * input comes by argument and results go back by value.
 */
#include "invoice_items/rules/PisCofinsItem.h"

#include <algorithm>

namespace tributacao {

namespace {

// a before b: a present id before a missing one, lower ids first.
std::weak_ordering ordemDoId(const std::optional<double>& a, const std::optional<double>& b) {
  if (a && b)
    return *a < *b   ? std::weak_ordering::less
           : *b < *a ? std::weak_ordering::greater
                     : std::weak_ordering::equivalent;
  if (a) return std::weak_ordering::less;
  if (b) return std::weak_ordering::greater;
  return std::weak_ordering::equivalent;
}

// Later ids count only when the earlier ones tie: with equal classification ids, a row with
// revenue nature 12 precedes one without any.
bool antes(const ClassificacaoPisCofins& a, const ClassificacaoPisCofins& b) {
  if (a.idClassificacaoFiscal != b.idClassificacaoFiscal)
    return a.idClassificacaoFiscal < b.idClassificacaoFiscal;
  if (const auto o = ordemDoId(a.idNaturezaReceita, b.idNaturezaReceita); o != 0) return o < 0;
  return ordemDoId(a.idObservacao, b.idObservacao) < 0;
}

}  // namespace

AliquotasPisCofins AliquotasPadrao(const SituacaoPisCofinsEmpresa& s) {
  if (s.incidenciaTribPisCofins.value_or(1) == 1)
    return {s.pisNaoCumulativo, s.cofinsNaoCumulativo};
  return {s.pisCumulativo, s.cofinsCumulativo};
}

std::optional<EscolhaPisCofins> EscolheAliquotasPisCofins(
    const QList<ClassificacaoPisCofins>& classificacoes,
    const std::optional<SituacaoPisCofinsEmpresa>& situacao, bool situacaoMudou) {
  EscolhaPisCofins r;
  if (!classificacoes.isEmpty()) {
    const ClassificacaoPisCofins& c =
        *std::min_element(classificacoes.begin(), classificacoes.end(), antes);
    r.origem = OrigemAliquotasPisCofins::Classificacao;
    // CreditosPelaSituacao is empty only for an empty argument, and value_or always supplies a
    // value, so the dereference holds.
    r.creditos = *CreditosPelaSituacao(c.situacao.value_or(TipoSituacaoPisCofins{}));
    // Without a change, aliquotas stays empty, which tells the caller to keep the item's rates.
    if (situacaoMudou) r.aliquotas = AliquotasPisCofins{c.aliquotaPis, c.aliquotaCofins};
  } else if (situacao) {
    r.origem = OrigemAliquotasPisCofins::Padrao;
    r.creditos = *CreditosPelaSituacao(situacao->tipo);
    if (situacaoMudou) r.aliquotas = AliquotasPadrao(*situacao);
  } else {
    return std::nullopt;
  }
  if (situacao) r.flags = situacao->flags;
  return r;
}

PedidoVerificacao PedidoSaidaSituacaoPisCofins(bool situacaoMudou, Liberacoes marcadas) {
  // The marks must go before the requests read them: a changed situation with PIS marked still
  // requests the PIS value.
  if (situacaoMudou) marcadas.remove(Liberacao::Pis).remove(Liberacao::Cofins);
  return PedidoVerificacao()
      .define(Pedido::AtualizaBasePisCofins, situacaoMudou)
      .define(Pedido::AtualizaValorPis, !marcadas[Liberacao::Pis])
      .define(Pedido::AtualizaValorCofins, !marcadas[Liberacao::Cofins]);
}

DeducoesPisCofins DeducoesAplicaveis(const FlagsBasePisCofins& item,
                                     const DeducoesPisCofins& empresa) {
  if (!item.possuiExcecao) return empresa;
  return {item.deduzIcmsPis, item.deduzIcmsCofins, item.deduzFecpPis, item.deduzFecpCofins};
}

std::optional<BasesPisCofins> CalculaBasePisCofins(const EntradaBasePisCofins& e) {
  if (!e.liminarExcluirIcms) return std::nullopt;
  const DeducoesPisCofins d = DeducoesAplicaveis(e.item, e.empresa);
  const Decimal t = e.mercadoria + e.despesas - e.descontos;
  const Decimal icms = Decimal::de(e.icmsDestacado);
  const Decimal fecp = Decimal::de(e.valorCombatePobreza);
  const auto base = [&](bool deduzIcms, bool deduzFecp) {
    // The arithmetic stays exact until the single rounding: 100.00 less 18.00 and 2.00 gives
    // 80.00.
    Decimal b = t;
    if (deduzIcms) b = b - icms;
    if (deduzFecp) b = b - fecp;
    return b.valor(money::Rounding::HalfAwayFromZero);
  };
  return BasesPisCofins{base(d.icmsPis, d.fecpPis), base(d.icmsCofins, d.fecpCofins)};
}

}  // namespace tributacao
