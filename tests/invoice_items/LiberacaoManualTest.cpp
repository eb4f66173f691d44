/*
 * Tests the decision taken when a box that releases a tax field for manual entry is ticked or
 * unticked. DecideLiberacao gets the box, the boxes now ticked, who caused the click and the tax
 * situation, and returns a plain description: columns to store, edits to open or lock, a
 * validation, a focus, boxes to untick and values to recompute. No window is needed, so a table
 * can cover the combinations. The last test covers the separate rule for leaving the ICMS ST
 * value.
 */
#include "invoice_items/windows/LiberacaoManual.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tributacao;
using widgets::FieldState;

namespace {

using L = Liberacao;
using P = Pedido;
using O = OrigemClique;

// The last member is left empty, which asks for no change to whether the control is enabled. The
// relief rows write their edit out in full because they do set it.
EstadoEdicao aberta(const char* c) { return {c, false, FieldState::Highlighted, std::nullopt}; }
EstadoEdicao fechada(const char* c) { return {c, true, FieldState::LockedFace, std::nullopt}; }

// Compares position by position, so the order of the edits counts. The control names are C strings
// and need strcmp: comparing the pointers would depend on whether equal literals share storage.
bool iguais(const QList<EstadoEdicao>& a, const QList<EstadoEdicao>& b) {
  // Has to come first, as the loop indexes b with the size of a.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (std::strcmp(a[i].controle, b[i].controle) != 0 ||
        a[i].somenteLeitura != b[i].somenteLeitura || a[i].cores != b[i].cores ||
        a[i].habilitado != b[i].habilitado)
      return false;
  return true;
}

}  // namespace

TEST(DecideLiberacao, BoxSituationAndOriginTable) {
  struct Caso {
    const char* nome;
    L caixa;
    // The ticks as they stand after the click: a box just unticked is no longer in the list.
    Liberacoes marcadas;
    // Decides whether unticking recomputes. By hand it requests a new value, by code it does not:
    // compare the two rows where the ICMS value is unticked.
    O origem;
    bool situacao;  // the situation the box depends on (ISS: a positive base and rate)
    // Each box with the 1 or 0 to store for it. A tick refused for want of a situation stores 0,
    // and a click on PIS or COFINS writes both columns, whichever of the two was clicked.
    QList<std::pair<L, int>> colunas;
    // Ticking a value box opens no edit here and expects a validation instead. The ICMS base and
    // the relief open theirs directly and expect no validation.
    QList<EstadoEdicao> edicoes;
    ValidacaoLiberacao validacao;
    const char* foco;  // nullptr: none
    // Boxes the window has to untick: the clicked one when its situation does not allow it, both
    // PIS and COFINS when theirs does not, or the ICMS value when the base is ticked by hand over
    // it.
    QList<L> desmarcar;
    // Empty when nothing is to be recomputed, which is not the same as a request with no flags.
    std::optional<PedidoVerificacao> verifica;
  };
  using V = ValidacaoLiberacao;
  // Unticking the ICMS base by hand affects everything calculated from it, so five updates are
  // expected, where unticking a single value box asks for just its own.
  const PedidoVerificacao baseLivre{P::AtualizaValorImposto, P::AtualizaBase,
                                    P::AtualizaBasePisCofins, P::AtualizaValorPis,
                                    P::AtualizaValorCofins};
  const Caso casos[] = {
      {"ICMS value ticked without situation: undone and locked",
       L::Icms,
       {L::Icms},
       O::Usuario,
       false,
       {{L::Icms, 0}},
       {fechada("DBEdit5")},
       V::Nenhuma,
       nullptr,
       {L::Icms},
       std::nullopt},
      {"ICMS value ticked",
       L::Icms,
       {L::Icms},
       O::Usuario,
       true,
       {{L::Icms, 1}},
       {},
       V::SituacaoIcms,
       "DBEdit5",
       {},
       std::nullopt},
      {"ICMS value unticked by hand: recomputed",
       L::Icms,
       {},
       O::Usuario,
       true,
       {{L::Icms, 0}},
       {},
       V::SituacaoIcms,
       nullptr,
       {},
       PedidoVerificacao{P::AtualizaValorImposto}},
      {"ICMS value unticked by an exit: no call from here",
       L::Icms,
       {},
       O::Codigo,
       true,
       {{L::Icms, 0}},
       {},
       V::SituacaoIcms,
       nullptr,
       {},
       std::nullopt},
      {"ICMS base ticked by hand while the value is released",
       L::BaseIcms,
       {L::BaseIcms, L::Icms},
       O::Usuario,
       true,
       {{L::BaseIcms, 1}},
       {aberta("DBEdit4")},
       V::Nenhuma,
       "DBEdit4",
       {L::Icms},
       PedidoVerificacao{P::AtualizaValorImposto}},
      {"ICMS base unticked by hand: base, value and PIS/COFINS",
       L::BaseIcms,
       {},
       O::Usuario,
       true,
       {{L::BaseIcms, 0}},
       {fechada("DBEdit4")},
       V::Nenhuma,
       nullptr,
       {},
       baseLivre},
      {"ICMS base by code: the value box stays",
       L::BaseIcms,
       {L::Icms},
       O::Codigo,
       true,
       {{L::BaseIcms, 0}},
       {fechada("DBEdit4")},
       V::Nenhuma,
       nullptr,
       {},
       std::nullopt},
      {"IPI value without situation: the rate edit locked",
       L::Ipi,
       {L::Ipi},
       O::Usuario,
       false,
       {{L::Ipi, 0}},
       {fechada("DBEdit21")},
       V::Nenhuma,
       nullptr,
       {L::Ipi},
       std::nullopt},
      {"IPI value ticked",
       L::Ipi,
       {L::Ipi},
       O::Codigo,
       true,
       {{L::Ipi, 1}},
       {},
       V::SituacaoIpi,
       "DBEdit48",
       {},
       std::nullopt},
      {"IPI value unticked by hand",
       L::Ipi,
       {},
       O::Usuario,
       true,
       {{L::Ipi, 0}},
       {},
       V::SituacaoIpi,
       nullptr,
       {},
       PedidoVerificacao{P::AtualizaValorIpi}},
      {"ISS without a positive base or rate",
       L::Iss,
       {L::Iss},
       O::Usuario,
       false,
       {{L::Iss, 0}},
       {fechada("DBEdit60")},
       V::Nenhuma,
       nullptr,
       {L::Iss},
       std::nullopt},
      {"ISS ticked",
       L::Iss,
       {L::Iss},
       O::Usuario,
       true,
       {{L::Iss, 1}},
       {},
       V::ValoresIss,
       "DBEdit60",
       {},
       std::nullopt},
      {"ISS unticked by hand",
       L::Iss,
       {},
       O::Usuario,
       true,
       {{L::Iss, 0}},
       {},
       V::ValoresIss,
       nullptr,
       {},
       PedidoVerificacao{P::AtualizaValorIss}},
      {"PIS ticked: both columns from both boxes",
       L::Pis,
       {L::Pis},
       O::Usuario,
       true,
       {{L::Pis, 1}, {L::Cofins, 0}},
       {},
       V::SituacaoPisCofins,
       "DBEdit56",
       {},
       std::nullopt},
      {"COFINS unticked by hand, PIS released: COFINS only",
       L::Cofins,
       {L::Pis},
       O::Usuario,
       true,
       {{L::Pis, 1}, {L::Cofins, 0}},
       {},
       V::SituacaoPisCofins,
       nullptr,
       {},
       PedidoVerificacao{P::AtualizaValorCofins}},
      {"COFINS ticked",
       L::Cofins,
       {L::Cofins, L::Pis},
       O::Codigo,
       true,
       {{L::Pis, 1}, {L::Cofins, 1}},
       {},
       V::SituacaoPisCofins,
       "DBEdit57",
       {},
       std::nullopt},
      {"PIS/COFINS without situation: both undone and locked",
       L::Pis,
       {L::Pis, L::Cofins},
       O::Usuario,
       false,
       {{L::Pis, 0}, {L::Cofins, 0}},
       {fechada("DBEdit56"), fechada("DBEdit57")},
       V::Nenhuma,
       nullptr,
       {L::Pis, L::Cofins},
       std::nullopt},
      {"relief ticked: writable, enabled, highlighted",
       L::Desoneracao,
       {L::Desoneracao},
       O::Usuario,
       true,
       {{L::Desoneracao, 1}},
       {{"DBEdit26", false, FieldState::Highlighted, true}},
       V::Nenhuma,
       "DBEdit26",
       {},
       std::nullopt},
      {"relief unticked by hand: disabled, recomputed",
       L::Desoneracao,
       {},
       O::Usuario,
       true,
       {{L::Desoneracao, 0}},
       {{"DBEdit26", false, FieldState::LockedFace, false}},
       V::Nenhuma,
       nullptr,
       {},
       PedidoVerificacao{P::AtualizaValorDesoneracao}},
      {"relief by code (the goods value's exit)",
       L::Desoneracao,
       {},
       O::Codigo,
       true,
       {{L::Desoneracao, 0}},
       {{"DBEdit26", false, FieldState::LockedFace, false}},
       V::Nenhuma,
       nullptr,
       {},
       std::nullopt},
      {"relief without an ICMS situation",
       L::Desoneracao,
       {L::Desoneracao},
       O::Usuario,
       false,
       {{L::Desoneracao, 0}},
       {fechada("DBEdit26")},
       V::Nenhuma,
       nullptr,
       {L::Desoneracao},
       std::nullopt},
  };
  for (const auto& c : casos) {
    // The editing flag keeps its default, which has to be true: with it false the decision comes
    // back empty, as the next test shows.
    EntradaLiberacao e;
    e.caixa = c.caixa;
    e.marcadas = c.marcadas;
    e.origem = c.origem;
    // One flag feeds all three situations, since a row concerns a single box or the PIS/COFINS
    // pair.
    e.situacaoIcms = e.situacaoIpi = e.situacaoPisCofins = c.situacao;
    // ISS has no situation type and depends on its figures. The rate is fixed at 5, so a row with
    // false fails on the zero base.
    e.baseIss = c.situacao ? money::Money::fromDouble(100) : money::Money{};
    e.aliquotaIss = money::Rate::fromDouble(5);
    const auto d = DecideLiberacao(e);
    // Stops the test here, because the lines below dereference the decision.
    ASSERT_TRUE(d) << c.nome;
    EXPECT_EQ(d->colunas, c.colunas) << c.nome;
    EXPECT_TRUE(iguais(d->edicoes, c.edicoes)) << c.nome;
    EXPECT_EQ(d->validacao, c.validacao) << c.nome;
    // Presence is compared first; the text is then read only when both sides have one, so a null
    // never reaches the string comparison.
    EXPECT_EQ(d->foco.has_value(), c.foco != nullptr) << c.nome;
    if (d->foco && c.foco) {
      EXPECT_STREQ(*d->foco, c.foco) << c.nome;
    }
    EXPECT_EQ(d->desmarcar, c.desmarcar) << c.nome;
    // An assertion, not an expectation, as the next step dereferences both requests.
    ASSERT_EQ(d->verifica.has_value(), c.verifica.has_value()) << c.nome;
    if (d->verifica) {
      EXPECT_TRUE(*d->verifica == *c.verifica) << c.nome;
    }
  }
}

TEST(DecideLiberacao, NothingOutsideEditingAndAnIssRateOfZero) {
  EntradaLiberacao e;
  e.caixa = L::Icms;
  e.marcadas = {L::Icms};
  e.situacaoIcms = true;
  // The tick would be accepted otherwise, with its situation present, so the empty decision can
  // only come from not editing.
  e.editando = false;
  EXPECT_FALSE(DecideLiberacao(e));

  e.editando = true;
  e.caixa = L::Iss;
  e.marcadas = {L::Iss};
  e.baseIss = money::Money::fromDouble(100);
  // The base is positive, so the zero rate alone causes the box to be unticked again.
  e.aliquotaIss = money::Rate{};
  const auto d = DecideLiberacao(e);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->desmarcar, QList<L>{L::Iss});
}

TEST(DecideSaidaValorIcmsSt, RetainedFormatsCopyTheRetainedValue) {
  struct Caso {
    // Formats 1 and 2 copy the retained value; 0, 3 and no format at all do not.
    std::optional<int> formato;
    // May be empty and is still copied: with format 2 the ICMS ST value then becomes empty too.
    std::optional<money::Money> retido;
    bool copia;
  };
  const Caso casos[] = {
      {1, money::Money::fromDouble(12.34), true},
      {2, money::Money::fromDouble(12.34), true},
      {2, std::nullopt, true},
      {0, money::Money::fromDouble(12.34), false},
      {3, money::Money::fromDouble(12.34), false},
      {std::nullopt, money::Money{}, false},
  };
  for (const auto& c : casos) {
    const auto s = DecideSaidaValorIcmsSt(c.formato, c.retido);
    // The label shows -1 for the row without a format.
    EXPECT_EQ(s.copiaRetido, c.copia) << c.formato.value_or(-1);
    // The value is checked only for a copy; without one the flag alone is tested.
    if (c.copia) {
      EXPECT_EQ(s.valorIcmsSt, c.retido) << c.formato.value_or(-1);
    }
  }
}
