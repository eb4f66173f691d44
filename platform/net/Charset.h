#pragma once

// Decoding of a text answer by the charset of its Content-Type.

#include <QByteArray>
#include <QString>

namespace net {

// The charset parameter of a Content-Type value ("text/plain; charset=ISO-8859-1"),
// lower case and without quotes; empty when there is none.
QByteArray charsetOf(const QByteArray& contentType);

// The body decoded by the Content-Type's charset: UTF-8, ISO-8859-1 (Latin-1),
// Windows-1252 and whatever else Qt's text decoders know. Without a charset, or with
// one no decoder knows, a body that is valid UTF-8 is read as UTF-8 and any other as
// Windows-1252 (a superset of Latin-1 for the printable range), so no byte is lost.
QString decodeBody(const QByteArray& body, const QByteArray& contentType);

}  // namespace net
