// The payment-modality records of the title on display in the payable-title editor:
// the records' query with the supplier's bank data as defaults, their totals, the
// defaults of a new record, the checks every post runs, and the tab "Modalidade
// Pagamento" (the title's "Valor Carteira", the add, change and delete buttons, the
// grid).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/money/Money.h"
#include "payables/hooks/EditorModalidade.h"

namespace data {
class DataSet;
class Query;
class Session;
class UpdateSql;
}  // namespace data
namespace widgets {
class DataSource;
}
class TF_Titulo_Pagar_Detalhe;

namespace modalidade {

struct Carteira;

// Every column of zorva_fin.titulo_pagar_modalidade, as the update object writes them.
const QStringList& colunas();
// The records of a title (bind SEQUENCIAL_TITULO_PAGAR), with the favoured-bank
// defaults, the banks' names, the paying bank's LEIAUTE_PAGFOR, the GPS code, the
// title's totals and the four blocks of the typeable line.
QString sqlTituloModalidade();
// VALOR_TOTAL (launched minus rejected) and VALOR_MODALIDADE_BAIXADA (records already
// paid) of a title, one row.
QString sqlTotalModalidade();
// Insert, modify and delete of a record by its key.
void configuraAtualizacao(data::UpdateSql& u);

// Writes the defaults of a new record (key, title, modality "01", value, account type).
void preencheNovo(data::Query& q, data::Query& totais, const QVariant& tituloChave,
                  money::Money valorAtualizado, const QVariant& fornecedor);

// Runs the checks on the current row of `q` (edit or insert state). A refusal is
// shown and stops the post silently; values the checks changed stay in the row.
// `titulo` is the title's row; `editor` the modality editor (grid values, layout).
void verificaAntesDeGravar(data::Query& q, data::Query& totais, const data::DataSet& titulo,
                           EditorModalidade* editor);

// The tab of the title editor: owns the records' query and its data source.
class AbaModalidade : public QObject {
  Q_OBJECT
 public:
  explicit AbaModalidade(TF_Titulo_Pagar_Detalhe& editor);
  ~AbaModalidade() override;

  data::Query* Q_Titulo_Modalidade = nullptr;
  widgets::DataSource* DS_Titulo_Modalidade = nullptr;
  data::Query* Q_Total_Modalidade = nullptr;

  // The modality editor the buttons open (the unavailable one until one is set).
  void setEditor(std::unique_ptr<EditorModalidade> e);
  EditorModalidade* editor() const { return editor_.get(); }

  // Reopens the records and their totals for the title on display. `carteira`: also
  // bring the title's VALOR_CARTEIRA up to date (saving the title when it is being
  // changed and the value moved).
  void abre(bool carteira);
  // Total of the title's payments not made through a modality record.
  money::Money TotalBaixasSemModalidade();
  // Inside the unit of work that stores or deletes a record: the title's
  // VALOR_CARTEIRA brought up to date from the records as they now stand in the
  // database, the title saved with it when it is being changed (what reopening the
  // records would do afterwards), so that the record and the title are stored
  // together or not at all.
  void gravaCarteira();

  void SpeedButton1Click();  // add
  void SpeedButton2Click();  // change
  void SpeedButton3Click();  // delete
  void DBGrid3DblClick();

 private:
  void depoisDoOpen(bool carteira);
  bool editavel() const;
  // The title's VALOR_CARTEIRA as `c` decides, while the title is being changed here;
  // a title being changed (not inserted) is saved with it and put back into editing.
  void poeCarteira(const Carteira& c);
  void antesDeAlterar();
  void depoisDeAlterar();
  TF_Titulo_Pagar_Detalhe& ed_;
  std::unique_ptr<EditorModalidade> editor_;
};

}  // namespace modalidade
