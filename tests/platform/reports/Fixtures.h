#pragma once

#include <QDate>
#include <QVariant>
#include <memory>

#include "platform/data/MemDataSet.h"

// An open in-memory data set of `rows` rows: CODIGO text "000<n>", GRUPO text (a new
// group every `perGroup` rows), VALOR float, EMISSAO date.
inline std::unique_ptr<data::MemDataSet> sampleRows(int rows, int perGroup = 1000000) {
  auto ds = std::make_unique<data::MemDataSet>();
  ds->setFieldDefs({{"CODIGO", data::FieldType::String, 10},
                    {"GRUPO", data::FieldType::String, 10},
                    {"VALOR", data::FieldType::Float},
                    {"EMISSAO", data::FieldType::Date}});
  ds->open();
  for (int i = 0; i < rows; ++i)
    ds->appendRow({QString("000%1").arg(i), QString("G%1").arg(i / perGroup), i * 1.5,
                   QDate(2024, 1, 1).addDays(i)});
  return ds;
}
