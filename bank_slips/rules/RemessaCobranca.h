// The collection's remittance and return files and its text report: the collection
// writes the remittance of its titles and reads a return file through the rules of the
// titles' bank (found by name, as every bank operation), and turns itself into a report.
#pragma once

#include "bank_slips/rules/qzCobranca.h"

#include <QStringList>

namespace cobranca {

// Writes the remittance of ACobranca.Titulos to ACobranca.NomeArquivo, through the rules
// of the first title's bank; true when the bank's writer built the file (saved whole, in
// Latin-1 with CRLF; a failure leaves no file and an older file of that name as it was).
// A TipoMovimento other than tmRemessa or tmRemessaTeste becomes tmRemessa.
bool GerarRemessa(TqzCobranca& ACobranca);

// Reads the return file ACobranca.NomeArquivo (either line ending) into the collection:
// false, without error, for a file of fewer than 3 records; true once the bank's reader
// has run. A file that fails leaves the collection without titles.
bool LerRetorno(TqzCobranca& ACobranca);

// The collection as a text report, built anew at each call. `hoje` is the date the bank
// rules read for the our number's check digit.
QStringList GerarRelatorio(const TqzCobranca& ACobranca, const QDate& hoje);
inline QStringList Relatorio(const TqzCobranca& ACobranca) {
  return GerarRelatorio(ACobranca, QDate::currentDate());
}

}  // namespace cobranca
