#pragma once

// The expedition file of an invoice in the customer's layout: the layout's fields, the
// data query built from them over the invoice's expedition data, the value of each column
// by the format's rules, and the file in one of the six formats ("T" comma, "P"
// semicolon, "F" fixed width and "I" pipe lines, ".txt"; "E" a ".csv" with a header; "J"
// one JSON array), written to a temporary file of the target's folder and moved into place
// when complete.
//
// Line files and the CSV are CP1252 with CR LF line ends; the JSON is one line of ASCII
// (other characters escaped as \uXXXX), so that it reads the same in CP1252 and in UTF-8.
//
// In "F" a number keeps the width of its mask (aligned to the right), so that the fields
// after it stay in their places; in "T" a comma of any value but the first, numbers
// included, becomes a point, so that it does not split the value.
//
// A value longer than its format allows (a fixed width, a number mask) is refused with a
// message, never cut; so is a character CP1252 does not have. The numbers' and dates'
// formats go to the database as bound values; the layout's field names, which become
// column names of the statement, must be names of the expedition data's columns.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "edocs_other/expedicao/FormatosExpedicao.h"

namespace data {
class Result;
class Session;
}  // namespace data

namespace expedicao {

// One field of a layout (Q_LayoutArquivoCampos), in its order.
struct CampoLayout {
  QString campo;      // a column of the expedition data
  QString descricao;  // its name in the file
  QString formato;    // its format
};

QList<CampoLayout> camposLayout(data::Session& s, double idLayout);
// The layout's FORMATO ("" for an unknown layout).
QString formatoArquivoLayout(data::Session& s, double idLayout);
// ".txt" for "T", "P", "F" and "I", ".csv" for "E", ".json" for "J" (compared exactly);
// empty for any other code.
QString extensaoArquivo(const QString& formato);

// "SELECT  TMP.CAMPO "DESCRICAO", TMP.… FROM ( SELECT V.* FROM …
// V_DADOS_LAYOUT_ARQUIVO_EXP_REC V WHERE V.ID_NOTA_FISCAL = $1 ) TMP"; a field name that is
// no column name is refused (ErroFormato).
QString sqlDadosExpedicao(const QList<CampoLayout>& campos);
// The data query run for the invoice.
data::Result dadosExpedicao(data::Session& s, const QList<CampoLayout>& campos, double id);

// The database's formatters, each one statement with bound values.
// The number with the mask (its "," read as the decimal point, "FM" dropped), as long as
// the mask; "," again when the mask has one. A null number gives "".
QString formatarNumeroMascara(data::Session& s, const QString& formato, const QVariant& numero);
// The date-time text "dd/mm/yyyy[ hh:nn:ss]" in the database's date format ("HH24:MI").
QString formatarDataMascara(data::Session& s, const QString& texto, const QString& formato);
// The value padded with blanks on the right to the format's length ("" as one blank).
QString completarTextoLayout(const QString& formato, const QString& valor);

enum class TipoColuna { Numero, TextoFixo, Data, Hora, Zeros, Texto };
TipoColuna tipoColuna(const QString& nome, bool pontoFlutuante);
// A column's value as text: dates "dd/mm/yyyy" ("dd/mm/yyyy hh:nn:ss" with a time),
// numbers with a decimal comma, NULL "".
QString textoColuna(const data::Result& r, int linha, int coluna);

// The file's bytes in the format, from the rows of the data query; `colunaAtual` tells,
// when it fails, the column being written ("3 - Peso Caixa"). An unknown format gives an
// empty array and writes nothing (the caller checks the extension first).
QByteArray conteudoArquivo(data::Session& s, const data::Result& dados,
                           const QList<CampoLayout>& campos, const QString& formato,
                           QString& colunaAtual);
// The bytes written to a temporary file beside `caminho`, then moved onto it (an older file
// replaced). Throws ErroFormato when the file cannot be written.
void gravarArquivo(const QString& caminho, const QByteArray& conteudo);

}  // namespace expedicao
