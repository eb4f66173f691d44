/*
 * Helpers through which the item editors write derived values to the row and drive the stock-item
 * editor's check boxes. Column writes go through PoeColuna, which drops them unless the row is in
 * Edit or Insert state. The release helpers map a Liberacao to its box with CaixaDeLiberacao, then
 * read the box or withdraw it through the editor. Verifica unpacks a set of flags into the
 * editor's tax-situation check.
 */
#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "platform/widgets/DbControls.h"
#include "platform/money/Money.h"

namespace item_apoio {

using tributacao::Liberacao;

void PoeColuna(data::DataSet& ds, const QString& nome, const QVariant& v) {
  const auto st = ds.state();
  if (st != data::DataSetState::Edit && st != data::DataSetState::Insert) return;
  data::Field& f = ds.fieldByName(nome);
  // A null column is handed over as an invalid QVariant, which keeps it apart from a stored 0.
  if (widgets::sameValue(f.isNull() ? QVariant() : f.value(), v)) return;
  f.setValue(v);
}

// When no search dialog exists the answer is null, the same as for a cancelled search.
QVariant Pesquisa(const item_buscas::Busca& b) {
  return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(b.sql, b.resultado, b.campoPadrao,
                                                     b.operadorPadrao, pgWordSearch)
                           : QVariant();
}

widgets::DbCheckBox* CaixaDeLiberacao(const TF_NotasEntradaDetalheItem& j, Liberacao l) {
  switch (l) {
    case Liberacao::BaseIcms:
      return j.chkLiberadaBaseICMS;
    case Liberacao::Icms:
      return j.chkLiberadoICMS;
    case Liberacao::Ipi:
      return j.chkLiberadoIPI;
    case Liberacao::Pis:
      return j.chkLiberadoPIS;
    case Liberacao::Cofins:
      return j.chkLiberadoCOFINS;
    case Liberacao::Iss:
      return j.chkLiberadoISS;
    case Liberacao::Desoneracao:
      return j.chkLiberadaValorDesoneracao;
  }
  return nullptr;
}

bool LiberacaoMarcada(const TF_NotasEntradaDetalheItem& j, Liberacao l) {
  const widgets::DbCheckBox* c = CaixaDeLiberacao(j, l);
  return c && c->isChecked();
}

tributacao::Liberacoes LiberacoesMarcadas(const TF_NotasEntradaDetalheItem& j) {
  tributacao::Liberacoes m;
  for (Liberacao l : {Liberacao::BaseIcms, Liberacao::Icms, Liberacao::Ipi, Liberacao::Pis,
                      Liberacao::Cofins, Liberacao::Iss, Liberacao::Desoneracao})
    m.define(l, LiberacaoMarcada(j, l));
  return m;
}

void MarcaSemEvento(QCheckBox* caixa, bool marcada) {
  const QSignalBlocker bloqueio(caixa);
  caixa->setChecked(marcada);
}

void Verifica(TF_NotasEntradaDetalheItem& j, tributacao::PedidoVerificacao p) {
  using tributacao::Pedido;
  const data::Query& i = j.item();
  // The eleven flags are plain bools, so their order must follow the parameters of
  // verifica_situacao; two swapped ones would still compile.
  j.verifica_situacao(Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"), Texto(i, "SITUACAO_TRIBUTARIA_IPI"),
                      Texto(i, "SITUACAO_TRIBUTARIA_PIS"), p[Pedido::Pergunta],
                      p[Pedido::AtualizaBase], p[Pedido::AtualizaValorImposto],
                      p[Pedido::AtualizaBaseIpi], p[Pedido::AtualizaValorIpi],
                      p[Pedido::AtualizaBasePisCofins], p[Pedido::AtualizaBaseIss],
                      p[Pedido::AtualizaValorPis], p[Pedido::AtualizaValorCofins],
                      p[Pedido::AtualizaValorIss], p[Pedido::AtualizaValorDesoneracao]);
}

// One flag for the whole process, not one per editor; whoever sets it through the reference has to
// set it back.
bool& CopiaIcmsEmCurso() {
  static bool emCurso = false;
  return emCurso;
}

void RetiraLiberacao(TF_NotasEntradaDetalheItem& j, Liberacao l) {
  if (widgets::DbCheckBox* c = CaixaDeLiberacao(j, l)) j.RetiraLiberacao(c);
}

}  // namespace item_apoio
