#pragma once

// The number and date texts the trip providers expect. The providers were written
// against the workstation's own texts (a decimal comma), and some members turn that
// comma into a dot; these helpers make each form by name, so that neither the process
// locale nor a global decimal separator is ever touched.

#include <QDateTime>
#include <QString>

namespace data {
class Result;
}

namespace integracoes {

// A decimal as the workstation writes it: the server's text of a numeric value with
// its decimal point written as a comma ("1234.50" gives "1234,50").
QString DecimalComVirgula(const QString& textoServidor);

// The first comma of a text made a dot, the rest kept ("1234,5" gives "1234.5").
QString PrimeiraVirgulaPorPonto(const QString& texto);

// Local time in ISO 8601 with milliseconds and the offset from UTC:
// "2024-05-06T14:40:00.000-03:00", or "…000Z" when the offset is zero.
QString DataIsoComFuso(const QDateTime& local);

// A stored local date-time in ISO 8601 with milliseconds and a final "Z", without any
// time-zone conversion: "2024-05-06T10:00:00.000Z".
QString DataIsoZ(const QDateTime& armazenado);

// A column's value as the trip documents write it: empty for null, numeric columns
// with the decimal comma, anything else the server's text.
QString TextoCampo(const data::Result& r, int linha, int coluna);

}  // namespace integracoes
