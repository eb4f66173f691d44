#pragma once

#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid5.h"
#include "invoices/hooks/EditorOutrosItens.h"

class QAbstractButton;
class QTabWidget;
class TF_NotasEntradaDetalhe;

namespace data {
class Query;
class Session;
}  // namespace data
namespace widgets {
class DataSource;
class DbEdit;
class DbText;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaDetalheItemNota;
}

// What the description-item editor reads of its opener.
struct ContextoItemNota {
  data::Session* db = nullptr;
  widgets::DataSource* DS_ItemNotaServico = nullptr;  // the header's list of the items
  // The header's usuario_autorizado_alterar_notas.
  std::function<bool()> usuario_autorizado_alterar_notas;
};

// The record editor of one description or service item of an incoming invoice (the
// current row of the header's Q_ItemNotaServico): a free description, unit, quantity,
// weight and unit price, the fiscal classification and the item's ICMS, IPI, PIS/COFINS
// and, for a service, ISS. The line total ("Valor Total") follows quantity or weight and
// price, and is stored as the item's total; each tax value follows its rate. The
// header's commit hook regenerates the invoice's tax lines in the save.
//
// Look-ups: each button opens the global search dialog and a confirmed row runs the
// field's exit; F3 in the field runs the button's action even when the button is
// disabled.
class TF_NotasEntradaDetalheItemNota : public TF_DetailGrid5, public EditorOutroItem {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheItemNota(ContextoItemNota ctx);
  ~TF_NotasEntradaDetalheItemNota() override;

  TF_DetailGrid5& janela() override { return *this; }

  // Applies the PIS/COFINS situation's type to the PIS/COFINS fields.
  void verifica_situacao_pis_cofins(int codigo);

  // ---- handlers ---------------------------------------------------------------------
  void DBEdit2Exit();     // unit
  void ValorTotalExit();  // quantity, weight, unit price
  void IcmsExit();        // ICMS rate, deferral
  void DBEdit8Exit();     // IPI rate
  void DBEdit9Exit();     // ICMS situation
  void DBEdit10Exit();    // IPI situation
  void DBEdit11Exit();    // fiscal classification
  void dbeBaseCreditoPisCofinsExit();
  void dbeTipoCreditoPisCofinsExit();
  void dbeSituacaoTributariaPisCofinsExit();
  void dbeAliquotaPisExit();
  void dbeAliquotaCofinsExit();
  void IssExit();  // ISS base and rate
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void b_classificacao_fiscalClick();
  void btnBaseCreditoPisCofinsClick();
  void btnTipoCreditoPisCofinsClick();
  void btnSituacaoTributariaPisCofinsClick();
  void pcTrbutacaoChange(int index);

 protected:
  void FormShow() override;

 private:
  data::Session& db() const;
  QVariant valor(const char* campo) const;
  QString texto(const char* campo) const;
  void escreve(const char* campo, const QVariant& v);
  bool editando() const;
  QVariant busca(const QString& sql, int retorno, int pesquisa);
  // The line total as the statement computes it, from the row's current values.
  double valorTotal() const;

  std::unique_ptr<Ui::TF_NotasEntradaDetalheItemNota> ui;
  ContextoItemNota ctx_;
};

// The factory the module installs for the header (TipoOutroItem::NotaServico).
std::unique_ptr<EditorOutroItem> CriaEditorItemNota(TF_NotasEntradaDetalhe& cabecalho);
