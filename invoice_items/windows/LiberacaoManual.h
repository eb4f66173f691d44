// The manual release of an item's tax values (the seven "Alterar o valor..." boxes of
// the stock-item editor) as a pure decision: given the box, its state, whether the
// situation it depends on is present and who clicked it, what columns to write, what
// state the released edit takes, where the focus goes, which box to uncheck and what
// verifica_situacao must recompute. Also the exit rule of the ICMS-ST value edits.
#pragma once

#include "platform/money/Money.h"
#include "invoice_items/rules/ValoresItem.h"
#include "platform/widgets/FieldColours.h"

#include <QList>

#include <optional>
#include <utility>

namespace tributacao {

// Who ran the handler: the user's own click (the box is the window's active control)
// or other code (an exit withdrawing a release, the window's show, an unchecking).
enum class OrigemClique { Usuario, Codigo };

// The tax-rule check of the released value's situation that the window runs to set
// the edits' state (with the edits and boxes named in each).
enum class ValidacaoLiberacao {
  Nenhuma,
  // ValidaSituacaoTributariaICMS: situation, ICMS rate edit, the header's special-regime
  // and transfer flags, chkLiberadoICMS, DBEdit5; no zero-value messages.
  SituacaoIcms,
  // ValidaSituacaoTributariaIPI: situation, DBEdit21, chkLiberadoIPI, DBEdit48.
  SituacaoIpi,
  // ValidaSituacaoTributariaPisCofins: situation, DBEdit53, DBEdit56, DBEdit54, DBEdit57,
  // chkLiberadoPIS, chkLiberadoCOFINS.
  SituacaoPisCofins,
  // HabilitaCheckPorValores: DBEdit58, DBEdit59, DBEdit60, chkLiberadoISS.
  ValoresIss,
};

// The state an edit is put in.
struct EstadoEdicao {
  const char* controle = "";  // the edit's name: "DBEdit4"
  bool somenteLeitura = true;
  // The colours: Highlighted (light yellow, black text) or LockedFace (button face,
  // grey text).
  widgets::FieldState cores = widgets::FieldState::LockedFace;
  std::optional<bool> habilitado;  // empty: the enabled state is not touched
};

struct DecisaoLiberacao {
  // Written first: ColunaLiberacao(box) := value (1 released, 0 not).
  QList<std::pair<Liberacao, int>> colunas;
  // Then the edits' states, in order.
  QList<EstadoEdicao> edicoes;
  // Then the tax-rule check, when one.
  ValidacaoLiberacao validacao = ValidacaoLiberacao::Nenhuma;
  // Then the focus, when the control can take it.
  std::optional<const char*> foco;
  // Then these boxes are unchecked; a box whose state this changes has this handler
  // run for it with origin Codigo (the columns above already say 0 for the clicked
  // box when it is among them, so that second run changes nothing).
  QList<Liberacao> desmarcar;
  // Last, verifica_situacao with the item's three situations and these flags.
  std::optional<PedidoVerificacao> verifica;
};

struct EntradaLiberacao {
  Liberacao caixa = Liberacao::Icms;  // the box clicked
  // The boxes checked now (the clicked box with its new state).
  Liberacoes marcadas;
  OrigemClique origem = OrigemClique::Codigo;
  bool editando = true;  // the header's item query is being edited or inserted
  // The situations are not null: CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI,
  // SITUACAO_TRIBUTARIA_PIS.
  bool situacaoIcms = false;
  bool situacaoIpi = false;
  bool situacaoPisCofins = false;
  money::Money baseIss;     // BASE_CALCULO_ISS (null as 0)
  money::Rate aliquotaIss;  // ALIQUOTA_ISS (null as 0)
};

// The name of the edit a box releases ("DBEdit5").
const char* EdicaoLiberada(Liberacao l);

// chkLiberadoICMSClick. Empty (nothing happens) unless the item row is being edited.
// By box:
// - ICMS base: the column; the base edit Highlighted and writable when checked,
//   LockedFace and read-only when not; focus to it when checked; on a user click a
//   checked ICMS-value box is unchecked and verifica_situacao recomputes the ICMS value
//   and, when the base box is not checked, the ICMS base, the PIS/COFINS bases and the
//   PIS and COFINS values.
// - ICMS, IPI, ISS value: the column; without the situation (ISS: without a positive
//   ISS base and rate) the box is unchecked and its edit (for IPI the IPI rate edit
//   DBEdit21) read-only on the button face; else the check of the situation sets the
//   edits, the focus goes to the value edit when checked, and a user click that
//   cleared the box recomputes that value.
// - PIS or COFINS value: both columns from both boxes; without the situation both boxes
//   unchecked and both value edits locked; else the check, focus to the clicked box's
//   edit when checked, and a user click that cleared it recomputes that one value.
// - Relief value: the column; without an ICMS situation the box is unchecked and the
//   edit locked; else the edit is writable, enabled and Highlighted when checked
//   (focus to it), disabled on the button face when not, and a user click that cleared
//   the box recomputes the relief.
std::optional<DecisaoLiberacao> DecideLiberacao(const EntradaLiberacao& e);

// The exit of the ICMS-ST value edits (DbEdtValorAproveitamentoICMSST and
// DbEdtValorSAproveitamentoICMSST).
struct SaidaValorIcmsSt {
  // With the retained-ST format 1 or 2 the edit shows VALOR_ICMS_ST_RETIDO, which is
  // copied: VALOR_ICMS_ST := valorIcmsSt (empty: null).
  bool copiaRetido = false;
  std::optional<money::Money> valorIcmsSt;
  // Then, always: the landed unit cost (Valor_Unitario) and the CFOP field's exit
  // with the same sender.
};
SaidaValorIcmsSt DecideSaidaValorIcmsSt(std::optional<int> formatoIcmsStRetido,
                                        std::optional<money::Money> valorIcmsStRetido);

}  // namespace tributacao
