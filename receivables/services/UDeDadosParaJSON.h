#pragma once

// The column-to-field mapping of the registration service's requests: which column of
// a title query gives which JSON field, and how its value is written.

#include <QString>
#include <QVector>

namespace cobranca {

// How a mapped value is written.
enum class TJSONTipoCampo {
  tpString,
  tpNumeric,
  tpInteger,
  tpBoolean,
  tpDate,
  tpDateTime,
  tpMoney
};

// One mapping entry. An empty column: the field always carries its default.
class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                   TJSONTipoCampo ATipoDoCampoJSon)
      : FNomeColunaDataSet(ANomeColunaDataSet),
        FNomeColunaAPI(ANomeColunaAPI),
        FTipoDoCampoJSON(ATipoDoCampoJSon) {}

  const QString& NomeColunaDataSet() const { return FNomeColunaDataSet; }
  const QString& NomeColunaAPI() const { return FNomeColunaAPI; }
  TJSONTipoCampo TipoDoCampoJSON() const { return FTipoDoCampoJSON; }

 private:
  QString FNomeColunaDataSet;
  QString FNomeColunaAPI;
  TJSONTipoCampo FTipoDoCampoJSON;
};

// The registration object's 58 fields, in the order the request carries them.
const QVector<TDeDadosParaJSON>& CamposBoletoPlugBoleto();
// The print request's one field (TipoImpressao).
const QVector<TDeDadosParaJSON>& CamposImpressaoPlugBoleto();

}  // namespace cobranca
