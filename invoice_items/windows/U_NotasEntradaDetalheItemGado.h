#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid5.h"
#include "invoices/hooks/EditorOutrosItens.h"

class TF_NotasEntradaDetalhe;

namespace data {
class DataSet;
class Session;
}  // namespace data
namespace widgets {
class DataSource;
class DbEdit;
}  // namespace widgets
namespace Ui {
class TF_NotasEntradaDetalheItemEspecie;
}

// What the livestock-item editor reads of its opener.
struct ContextoItemGado {
  data::Session* db = nullptr;
  widgets::DataSource* DS_ItemEspecieNota = nullptr;  // the header's list of the items
  const data::DataSet* Q_Nota_Entrada = nullptr;      // the invoice (states, company)
};

// The record editor of one livestock-species item of an incoming invoice (the current
// row of the header's Q_ItemEspecieNota): the heads of a species with their live weight
// and rural property, price and total, which come with the item and stay locked for
// every user, and its fiscal part: NCM, CFOP, ICMS, IPI and PIS/COFINS. verifica_situacao
// keeps the tax fields consistent with the item's situations; the exits that change a
// value run it when the value differs from the one the field had when it was entered. A
// PIS/COFINS base the user typed is kept (the values follow it). The header's commit hook
// regenerates the invoice's tax lines in the save.
class TF_NotasEntradaDetalheItemEspecie : public TF_DetailGrid5, public EditorOutroItem {
  Q_OBJECT
 public:
  explicit TF_NotasEntradaDetalheItemEspecie(ContextoItemGado ctx);
  ~TF_NotasEntradaDetalheItemEspecie() override;

  TF_DetailGrid5& janela() override { return *this; }

  // Reads the three situations' types and recomputes the item (see item_gado).
  void verifica_situacao(const QString& situacao_icms, const QString& situacao_ipi,
                         const QString& situacao_pis_cofins, bool pergunta, bool atualiza,
                         bool atualiza_base_ipi, bool atualiza_valor_ipi, bool atualiza_pis_cofins);

  // The situations when the window was shown and at the last exit of their fields.
  QString codigo_situacao_tributaria_old, codigo_situacao_tributaria_new;
  QString sit_trib_pis_cofins_old, sit_trib_pis_cofins_new;

  // ---- handlers ---------------------------------------------------------------------
  void DBEdit1Exit();  // species
  void DBEdit2Exit();  // quantity and unit price
  void DBEdit5Exit();  // unit (also the IPI rate's exit)
  void DBEdit6Exit();  // ICMS rate and reduction
  void Edt_IcmsDiferidoExit();
  void DBEdit18Exit();  // CFOP (also the NCM's exit)
  void DBEdit20Exit();  // ICMS situation
  void DBEdit38Exit();  // IPI situation
  void DBEdit49Exit();  // credit base
  void DBEdit50Exit();  // credit type
  void DBEdit51Exit();  // PIS/COFINS situation
  void DBEdit52Exit();  // PIS base and rates
  void SpeedButton2Click();
  void SpeedButton3Click();
  void b_cfopClick();
  void b_STributariaClick();
  void b_pesquisa_st_ipiClick();
  void b_base_creditoClick();
  void b_tipo_creditoClick();
  void b_sit_pis_cofinsClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  data::Session& db() const;
  QVariant valor(const char* campo) const;
  QString texto(const char* campo) const;
  QString textoNota(const char* campo) const;
  void escreve(const char* campo, const QVariant& v);
  bool editando() const;
  // Whether the field of the control differs from its value when the control was entered.
  bool mudouDesdeEntrada(widgets::DbEdit* e, const char* campo) const;
  void recalcula(bool pergunta, bool atualiza, bool basePisDoTotal);

  std::unique_ptr<Ui::TF_NotasEntradaDetalheItemEspecie> ui;
  ContextoItemGado ctx_;
  QHash<QObject*, QVariant> naEntrada_;
  bool basePisDoTotal_ = true;
};

// The factory the module installs for the header (TipoOutroItem::Especie).
std::unique_ptr<EditorOutroItem> CriaEditorItemGado(TF_NotasEntradaDetalhe& cabecalho);
