#pragma once

// The layout designer ("Gerador de Relatórios"): the form's page drawn to scale with a
// box for each field, moved with the mouse (half-millimetre steps, kept on the page),
// and a property panel for the selected field (its datum or fixed text, position, size,
// alignment, format and font), the page and the items band.
//
// It edits a copy of the layout in memory; nothing reaches the database while it is
// open except through `aoSalvar`, which the editor runs as one short unit of work
// ("Salvar", or Yes to the question asked when a changed layout is closed).

#include <QDialog>
#include <functional>
#include <memory>

#include "edocs/documents/LayoutNotaFiscal.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsRectItem;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class ItemCampoLayout;
class SuperficieLayout;

namespace Ui {
class TF_LayoutNotaFiscalDesigner;
}

class TF_LayoutNotaFiscalDesigner : public QDialog {
  Q_OBJECT
 public:
  TF_LayoutNotaFiscalDesigner(const edocs::LayoutNotaFiscal& layout,
                              edocs::CatalogoCamposLayout catalogo, QWidget* parent = nullptr);
  ~TF_LayoutNotaFiscalDesigner() override;

  // Stores the document; throws when it could not (the designer stays open and changed).
  std::function<void(const QByteArray& documento)> aoSalvar;
  // Prints the layout being edited (a test of the form).
  std::function<void(const edocs::LayoutNotaFiscal& layout)> aoImprimir;
  // Shows the layout being edited filled with a real invoice's data.
  std::function<void(const edocs::LayoutNotaFiscal& layout)> aoVisualizar;

  const edocs::LayoutNotaFiscal& layout() const { return layout_; }
  bool alterado() const { return alterado_; }

  SuperficieLayout* ViewPagina = nullptr;
  QGraphicsScene* CenaPagina = nullptr;
  QComboBox* cbCampo = nullptr;  // "(texto fixo)" and every column of the pipelines
  QLineEdit* edtTexto = nullptr;
  QDoubleSpinBox *spX = nullptr, *spY = nullptr, *spLargura = nullptr, *spAltura = nullptr,
                 *spTamanhoFonte = nullptr;
  QComboBox* cbAlinhamento = nullptr;
  QLineEdit* edtFormato = nullptr;
  QCheckBox *ckNegrito = nullptr, *ckQuebraLinha = nullptr;
  QDoubleSpinBox *spLarguraPagina = nullptr, *spAlturaPagina = nullptr, *spTopoItens = nullptr,
                 *spAlturaLinha = nullptr;
  QSpinBox* spLinhas = nullptr;
  QCheckBox *ckBandaItens = nullptr, *ckContinua = nullptr;
  QPushButton *B_NovoCampo = nullptr, *B_NovoCampoItens = nullptr, *B_ExcluiCampo = nullptr,
              *B_Salvar = nullptr, *B_Imprimir = nullptr, *B_Visualizar = nullptr,
              *B_Fechar = nullptr;
  QLabel* lblPosicao = nullptr;

  // The field selected: -1 when none; `banda` for a field of the items band.
  int campoSelecionado() const { return indice_; }
  bool selecaoNaBanda() const { return banda_; }
  void selecionarCampo(bool banda, int indice);
  // Where the field's box goes (mm, within its page or row), as a drag leaves it.
  void moverCampo(bool banda, int indice, QPointF posicaoMm);
  // The box of a field in the scene (mm from the page's top-left corner).
  QRectF caixaNaCena(bool banda, int indice) const;

  void B_NovoCampoClick();
  void B_NovoCampoItensClick();
  void B_ExcluiCampoClick();
  // Saves the layout; true when stored.
  bool B_SalvarClick();
  void B_ImprimirClick();
  void B_VisualizarClick();
  // The close question: Yes saves, No leaves without saving, Cancel stays.
  void DesignerClose();

  // A drag of an item moved it (called by the items).
  void campoArrastado(ItemCampoLayout* item);

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  edocs::CampoLayout* campo(bool banda, int indice);
  const edocs::CampoLayout* campo(bool banda, int indice) const;
  void redesenhar();
  void mostrarPropriedades();
  void aplicarPropriedades();
  void aplicarPaginaEBanda();
  void alterar();
  void ajustarZoom();

  std::unique_ptr<Ui::TF_LayoutNotaFiscalDesigner> ui;
  edocs::LayoutNotaFiscal layout_;
  edocs::CatalogoCamposLayout catalogo_;
  QList<ItemCampoLayout*> itens_;
  bool banda_ = false;
  int indice_ = -1;
  bool alterado_ = false;
  bool preenchendo_ = false;
  bool fechando_ = false;
  bool selecionando_ = false;
};
