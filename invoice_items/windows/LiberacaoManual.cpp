/*
 * Turns one click on a release box into a list of effects, without touching a window or a table.
 * DecideLiberacao first checks what the box depends on: if that is absent it refuses, otherwise it
 * records the column and picks edits, check, focus and recompute. The caller applies the returned
 * parts in the order of DecisaoLiberacao's fields. The origin of the click matters because a box
 * cleared by code must not start a recompute.
 */
#include "invoice_items/windows/LiberacaoManual.h"

namespace tributacao {

namespace {

using widgets::FieldState;

EstadoEdicao liberada(const char* controle) {
  return {controle, false, FieldState::Highlighted, std::nullopt};
}

EstadoEdicao travada(const char* controle) {
  return {controle, true, FieldState::LockedFace, std::nullopt};
}

}  // namespace

const char* EdicaoLiberada(Liberacao l) {
  switch (l) {
    case Liberacao::BaseIcms:
      return "DBEdit4";
    case Liberacao::Icms:
      return "DBEdit5";
    case Liberacao::Ipi:
      return "DBEdit48";
    case Liberacao::Pis:
      return "DBEdit56";
    case Liberacao::Cofins:
      return "DBEdit57";
    case Liberacao::Iss:
      return "DBEdit60";
    case Liberacao::Desoneracao:
      return "DBEdit26";
  }
  return "";
}

std::optional<DecisaoLiberacao> DecideLiberacao(const EntradaLiberacao& e) {
  if (!e.editando) return std::nullopt;
  DecisaoLiberacao d;
  const Liberacao caixa = e.caixa;
  const bool marcada = e.marcadas[caixa];
  const bool usuario = e.origem == OrigemClique::Usuario;
  const char* edicao = EdicaoLiberada(caixa);

  // Without what the release depends on: the box unchecked, the edit locked.
  const auto recusa = [&](const char* travar) {
    // The column goes to 0 whatever the box shows, but the box is listed for unchecking only if it
    // is ticked. ICMS ticked without a situation gives column 0, ICMS to uncheck and DBEdit5
    // locked, with no check, focus or recompute.
    d.colunas = {{caixa, 0}};
    if (marcada) d.desmarcar = {caixa};
    d.edicoes = {travada(travar)};
    return d;
  };
  // A value box with its situation: the check sets the edits; focus when released; a
  // user's unticking recomputes the value.
  const auto valor = [&](ValidacaoLiberacao validacao, PedidoVerificacao pedido) {
    d.colunas = {{caixa, marcada ? 1 : 0}};
    d.validacao = validacao;
    if (marcada)
      d.foco = edicao;
    else if (usuario)
      d.verifica = pedido;
    return d;
  };

  switch (caixa) {
    case Liberacao::BaseIcms:
      d.colunas = {{caixa, marcada ? 1 : 0}};
      d.edicoes = {marcada ? liberada(edicao) : travada(edicao)};
      if (marcada) d.foco = edicao;
      if (usuario) {
        if (e.marcadas[Liberacao::Icms]) d.desmarcar = {Liberacao::Icms};
        // The value is recomputed on either user click, the other four only on clearing. Ticking
        // the box requests AtualizaValorImposto alone, so the base just released for typing is not
        // asked to be recalculated; unticking it requests all five.
        d.verifica = PedidoVerificacao{Pedido::AtualizaValorImposto}
                         .define(Pedido::AtualizaBase, !marcada)
                         .define(Pedido::AtualizaBasePisCofins, !marcada)
                         .define(Pedido::AtualizaValorPis, !marcada)
                         .define(Pedido::AtualizaValorCofins, !marcada);
      }
      return d;

    case Liberacao::Icms:
      if (!e.situacaoIcms) return recusa(edicao);
      return valor(ValidacaoLiberacao::SituacaoIcms, {Pedido::AtualizaValorImposto});

    case Liberacao::Ipi:
      // Without an IPI situation the IPI rate edit is the one locked.
      if (!e.situacaoIpi) return recusa("DBEdit21");
      return valor(ValidacaoLiberacao::SituacaoIpi, {Pedido::AtualizaValorIpi});

    case Liberacao::Iss:
      // Both amounts must be above 0: a base of 100.00 with a rate of 0 is refused.
      if (e.baseIss.cents() <= 0 || e.aliquotaIss.units() <= 0) return recusa(edicao);
      return valor(ValidacaoLiberacao::ValoresIss, {Pedido::AtualizaValorIss});

    case Liberacao::Pis:
    case Liberacao::Cofins: {
      // The two boxes share one situation and one check, so either click writes both columns. With
      // COFINS already ticked, ticking PIS gives 1 and 1 and the focus goes to DBEdit56; clearing
      // PIS then gives 0 and 1 and a user's click recomputes only the PIS value.
      const bool pis = e.marcadas[Liberacao::Pis];
      const bool cofins = e.marcadas[Liberacao::Cofins];
      if (!e.situacaoPisCofins) {
        d.colunas = {{Liberacao::Pis, 0}, {Liberacao::Cofins, 0}};
        if (pis) d.desmarcar << Liberacao::Pis;
        if (cofins) d.desmarcar << Liberacao::Cofins;
        d.edicoes = {travada(EdicaoLiberada(Liberacao::Pis)),
                     travada(EdicaoLiberada(Liberacao::Cofins))};
        return d;
      }
      d.colunas = {{Liberacao::Pis, pis ? 1 : 0}, {Liberacao::Cofins, cofins ? 1 : 0}};
      d.validacao = ValidacaoLiberacao::SituacaoPisCofins;
      if (marcada)
        d.foco = edicao;
      else if (usuario)
        d.verifica = PedidoVerificacao{caixa == Liberacao::Pis ? Pedido::AtualizaValorPis
                                                               : Pedido::AtualizaValorCofins};
      return d;
    }

    case Liberacao::Desoneracao:
      if (!e.situacaoIcms) return recusa(edicao);
      d.colunas = {{caixa, marcada ? 1 : 0}};
      // No tax-rule check follows here, so the edit's state is complete in itself. It is never
      // read-only: the enabled flag is what opens or closes it.
      d.edicoes = {marcada ? EstadoEdicao{edicao, false, FieldState::Highlighted, true}
                           : EstadoEdicao{edicao, false, FieldState::LockedFace, false}};
      if (marcada)
        d.foco = edicao;
      else if (usuario)
        d.verifica = PedidoVerificacao{Pedido::AtualizaValorDesoneracao};
      return d;
  }
  return d;
}

SaidaValorIcmsSt DecideSaidaValorIcmsSt(std::optional<int> formatoIcmsStRetido,
                                        std::optional<money::Money> valorIcmsStRetido) {
  // An empty format equals neither 1 nor 2 and so copies nothing. A copy with an empty amount is
  // still a copy, and clears the target to null.
  if (formatoIcmsStRetido == 1 || formatoIcmsStRetido == 2) return {true, valorIcmsStRetido};
  return {};
}

}  // namespace tributacao
