/*
 * Tests a SHA-1 that is started, fed and finished in separate calls, against published digests and
 * Qt's own implementation. It also covers the digest of a text and two encoders, one packing
 * characters into 6-bit symbols and one escaping text for URLs. Two helpers run the whole digest
 * sequence and return it in hex.
 */
#include "frame/routines/Rotinas.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

namespace {

QString sha1Hex(const QByteArray& dados) {
  TSHA1Contexto contexto;
  SHA1Inicia(contexto);
  SHA1Atualiza(contexto, dados);
  TSHA1Digest digest;
  SHA1Finaliza(contexto, digest);
  return DigestParaHex(digest);
}

QString textoHex(const QString& texto) {
  TSHA1Digest digest;
  SHA1Texto(texto, digest);
  return DigestParaHex(digest);
}

}  // namespace

TEST(SHA1, VetoresFips180) {
  EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  // This message is 56 bytes long: the padding byte and the 8-byte length no longer fit in its
  // 64-byte block, so a second one is needed.
  EXPECT_EQ(sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  // Exactly 15625 blocks, so the padding fills a block of its own.
  EXPECT_EQ(sha1Hex(QByteArray(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(SHA1, AlimentadoAosPedacosIgualAoDeUmaVez) {
  // Lengths around the padding and block boundaries, fed in uneven pieces.
  for (int tamanho : {1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
    QByteArray dados(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i) dados[i] = char((i * 131 + 7) & 0xFF);
    const QString esperado =
        QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(sha1Hex(dados), esperado) << tamanho;

    TSHA1Contexto contexto;
    SHA1Inicia(contexto);
    // The pieces are 1, 4, 13, 40, 51, 14 and so on. The start moves by the old step before the
    // next is worked out, and qMin cuts the last piece to what is left.
    for (int inicio = 0, passo = 1; inicio < tamanho; inicio += passo, passo = passo * 3 % 70 + 1)
      SHA1Atualiza(contexto, dados.constData() + inicio, qMin(passo, tamanho - inicio));
    SHA1Atualiza(contexto, nullptr, 0);
    TSHA1Digest digest;
    SHA1Finaliza(contexto, digest);
    EXPECT_EQ(DigestParaHex(digest), esperado) << tamanho << " in pieces";
  }
}

TEST(SHA1, TextoDigereOsPrimeirosNBytesEmUtf16LE) {
  // A text of n characters contributes n bytes, not 2n: "abc" is digested as 61 00 62.
  const std::pair<QString, QByteArray> casos[] = {
      {"abc", QByteArray("a\0b", 3)},
      {"ab", QByteArray("a\0", 2)},
      {"", QByteArray()},
      {QString(QChar(0xE9)), QByteArray("\xE9", 1)},
      {QString(QChar(0x20AC)) + "z", QByteArray("\xAC\x20", 2)},
  };
  for (const auto& [texto, bytes] : casos)
    EXPECT_EQ(
        textoHex(texto),
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()))
        << texto.toStdString();
  EXPECT_EQ(textoHex("abc"), "4a3dec2d1f8245280855c42db0ee4239f917fdb8");
  EXPECT_EQ(textoHex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Codificadores, Codifica6Bits) {
  // "abc" splits into 24, 22, 9 and 35, written with digits first and then capitals as O, M, 9 and
  // Z. Leftover bits are filled with zeros, without padding characters.
  const std::pair<QString, QString> casos[] = {
      {"abc", "OM9Z"},
      {"a", "OG"},
      {"ab", "OM8"},
      {"", ""},
      {QString(QChar(0xFF)), "/m"},
      {QString(QChar(0x100)), ""},  // codes from 256 up cannot be packed
  };
  for (const auto& [texto, esperado] : casos)
    EXPECT_EQ(Codifica6Bits(texto), esperado) << texto.toStdString();
  // 40 characters are 320 bits, which take 54 symbols of 6 bits.
  EXPECT_EQ(Codifica6Bits("a9993e364706816aba3e25717850c26c9cd0d89d").size(), 54);
}

TEST(Codificadores, CodificaURL) {
  const std::pair<QString, QString> casos[] = {
      {"a b&", "a+b%26"},
      {"AZaz09!$'()*-.@_", "AZaz09!$'()*-.@_"},
      {"~/+%=?#,;:\"", "%7E%2F%2B%25%3D%3F%23%2C%3B%3A%22"},
      {QString::fromUtf8("é€"), "%C3%A9%E2%82%AC"},
      {QString::fromUtf8("\n\t"), "%0A%09"},
      {"", ""},
  };
  for (const auto& [texto, esperado] : casos)
    EXPECT_EQ(CodificaURL(texto), esperado) << texto.toStdString();
}
