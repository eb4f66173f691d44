#pragma once

#include <QByteArray>
#include <QString>

namespace net {

// Percent-encoding of a value put into a query string or a form body: the unreserved
// characters of RFC 3986 (letters, digits, "-", ".", "_", "~") stay, every other byte
// of the value's UTF-8 form is written "%XX" (upper-case hexadecimal; a blank is
// "%20", "+" is "%2B"). A value made of unreserved characters only is unchanged.
QByteArray encodeUrlValue(const QString& value);

}  // namespace net
