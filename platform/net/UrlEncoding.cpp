/*
 * Writes a value as URL-ready ASCII, byte by byte over its UTF-8 form.
 */
#include "platform/net/UrlEncoding.h"

namespace net {

QByteArray encodeUrlValue(const QString& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = value.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + utf8.size() / 4);
  for (const char c : utf8) {
    // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15: "ç" is C3 A7 and becomes
    // "%C3%A7".
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                            (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out += char(b);
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

}  // namespace net
