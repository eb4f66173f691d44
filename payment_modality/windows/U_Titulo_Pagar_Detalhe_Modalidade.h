// The payment-modality editor: one modality record of a payable title (how it is paid
// through the paying bank's electronic remittance), with a header for the paying bank
// and one tab per paying bank, only the record's bank's tab shown. It always edits the
// title editor's Q_Titulo_Modalidade through its DS_Titulo_Modalidade.
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "frame/bases/C_DetailGrid2.h"
#include "payables/hooks/EditorModalidade.h"
#include "payment_modality/rules/TelaModalidade.h"

class QToolButton;
class TF_Titulo_Pagar_Detalhe;
namespace data {
class MemDataSet;
class Query;
}  // namespace data
namespace widgets {
class DataSource;
}
namespace modalidade {
class LeitorCodigoBarras;
}
namespace modalidade::janela {
class TelaWidgets;
}
namespace Ui {
class TF_Titulo_Pagar_Detalhe_Modalidade;
}

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
  Q_OBJECT
 public:
  explicit TF_Titulo_Pagar_Detalhe_Modalidade(TF_Titulo_Pagar_Detalhe* editor);
  ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

  QString SQL_TipoDocUnb;      // the GPS payment codes
  QString SQL_FilialCitiBank;  // the Citibank branches
  QString SQL_Boleto;          // one row of the bar-code field grid

  QToolButton* B_AtualizaCadForn = nullptr;
  QToolButton* B_Leitor = nullptr;

  data::Query* Q_ModalidadePagFor = nullptr;
  data::Query* Q_FinalidadeDocPagto = nullptr;
  data::Query* Q_CompTipoServicoPagto = nullptr;
  data::Query* Q_FinalidadeTedPagto = nullptr;
  data::Query* Q_EmpresaLocal = nullptr;
  data::MemDataSet* Q_Grid = nullptr;
  widgets::DataSource* DS_Grid = nullptr;
  widgets::DataSource* DS_ModalidadePagFor = nullptr;

  // The rules' view of the editor: its controls, the record, the title, the fields
  // leiaute_pagfor, V_ModalidadePagamento and NovoCodBanco, the steps.
  modalidade::ContextoModalidade& contexto() { return ctx_; }
  modalidade::TelaModalidade& tela();
  // A control by its name (null when the window has none).
  QWidget* controle(const QString& nome) const;

  void MostraTabBanco();
  void Grava() override;

  void MontaGridCamposBoleto();
  void SetarCodBarraBoleto();
  void SetaValorCampoBoleto(bool todosCampos);
  // A layout radio group of a bank tab was clicked.
  void rgTipoLayoutClick(const QString& grupo);

  // The exit step of a control by name (what ContextoModalidade::saida runs), and the
  // click of a button by name.
  void saida(const QString& controle);
  void clique(const QString& controle);

 protected:
  void FormShow() override;
  // A record opened and left as the start laid it out closes without a question, and
  // what the start wrote into it is dropped.
  bool FormClose() override;

 private:
  void ligaControles();
  void ligaRegras();
  void aplicaFavorecidoSomenteLeitura();
  void padroesDoFornecedor();
  void limpaPix();

  std::unique_ptr<Ui::TF_Titulo_Pagar_Detalhe_Modalidade> ui;
  TF_Titulo_Pagar_Detalhe* editor_;
  widgets::DataSource* dsRegistro_ = nullptr;
  std::unique_ptr<modalidade::janela::TelaWidgets> tela_;
  QHash<QString, QWidget*> controles_;
  QHash<QString, std::function<void()>> saidas_;
  modalidade::ContextoModalidade ctx_;
  modalidade::LeitorCodigoBarras* leitor_ = nullptr;
  bool gravandoGrade_ = false;
  QStringList retrato() const;
  QStringList inicio_;  // the record as the start left it
};

extern QPointer<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;

namespace modalidade {

// The paying bank's bar-code edit, layout radio group and label it retitles; empty
// names for a bank without them (237 by its LEIAUTE_PAGFOR).
struct ControlesCodigoBarra {
  const char* edit = "";
  const char* grupo = "";
  const char* rotulo = "";
};
ControlesCodigoBarra controlesCodigoBarra(double banco, const QString& leiaute_pagfor);

// The bank tab shown for a paying bank ("" for a bank without a tab).
QString abaDoBanco(double banco, const QString& leiaute_pagfor);

}  // namespace modalidade

// The modality editor the title editor's buttons open: this window, created on first use
// and kept while the title editor lives.
std::unique_ptr<EditorModalidade> editorModalidadeJanela(TF_Titulo_Pagar_Detalhe& editor);
