// The controls of the payment-modality editor as data: every bank tab, its page control
// of sub-tabs, the panels of each sub-tab and their edits, memos, radio groups, combos,
// labels and look-up buttons, each with its object name, its caption, the record column
// it is bound to (data-aware controls) and its items. The editor's form
// (U_Titulo_Pagar_Detalhe_Modalidade.ui) holds these controls under these names; the
// editor binds them and fills their items from this table, and the rules find them by
// these names.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <span>

class QWidget;
class QButtonGroup;
class QRadioButton;

#include <QGroupBox>

namespace widgets {
class DataSource;
}

namespace modalidade::janela {

enum class Tipo {
  Aba,       // a tab of a page control
  Paginas,   // a page control
  Painel,    // a panel (a group box, titled when it has a caption)
  Rotulo,    // a label
  Edit,      // a plain edit (bar codes and typeable lines)
  DbEdit,    // an edit bound to a column
  DbMemo,    // a memo bound to a column
  DbRadio,   // a radio group bound to a column; items "value=caption"
  Radio,     // a plain radio group; items are captions
  DbCombo,   // a fixed-list combo bound to a column (the chosen text is stored)
  DbLookup,  // a combo over a list of the bank's modalities, bound to a code column
  DbCheck,   // a check box bound to a column (1 checked, 0 unchecked)
  DbTexto,   // a read-only text bound to a column
  Botao,     // a look-up or command button
  Grade,     // the bar-code field grid (over the editor's field-grid data set)
  Led,       // the light of the serial bar-code reader
};

struct Controle {
  Tipo tipo;
  const char* nome;
  const char* pai;  // "" for the window's body
  const char16_t* legenda;
  const char* coluna;     // "" for none; VALOR_CAMPO is a column of the field grid
  const char16_t* itens;  // "|"-separated
};

// Every control, each after its container.
std::span<const Controle> controles();
const Controle* controle(const QString& nome);

// The items of a radio group or combo of the table: captions and, for data-aware
// groups, the values.
struct Itens {
  QStringList legendas;
  QVariantList valores;
};
Itens itens(const Controle& c);

// A radio group that is not bound to a column: its chosen item, with a signal for
// every change (by the user or by the program).
class GrupoOpcoes : public QGroupBox {
  Q_OBJECT
 public:
  explicit GrupoOpcoes(QWidget* parent = nullptr);
  void setItems(const QStringList& legendas);
  int itemIndex() const;
  void setItemIndex(int i);
  QRadioButton* button(int i) const;
  int count() const;
 signals:
  void escolhido(int indice);

 private:
  QButtonGroup* grupo_;
  int atual_ = -1;
};

// Readies the controls of the table that the form built into `corpo`: binds the
// data-aware controls to `registro` (the field grid and its value edits to `grade`),
// fills the items of the radio groups and combos and lays the focus in the table's
// order. Returns the widgets by name.
QHash<QString, QWidget*> prepara(QWidget* corpo, widgets::DataSource* registro,
                                 widgets::DataSource* grade);

}  // namespace modalidade::janela
