/*
 * Draws each bank's badge the first time it is asked for and keeps it for the rest of the process.
 * logotipo() looks the logo up in a map under a mutex; on a miss desenha() paints a rounded box
 * with the name and colours that marca() gives. Callers get a reference to the stored picture,
 * which stays valid because nothing is erased from the map and a std::map does not move its
 * elements when others are added.
 */
#include "bank_slips/layouts/Logotipos.h"

#include <QFont>
#include <QMutex>
#include <QPainter>
#include <map>

namespace boletos {

namespace {

struct Marca {
  const char* nome;  // UTF-8
  // Both as 0xAARRGGBB; the leading FF makes the colour opaque.
  QRgb fundo, letra;
};

Marca marca(Logo logo) {
  switch (logo) {
    case Logo::Santander:
      return {"Santander", 0xFFEC0000, 0xFFFFFFFF};
    case Logo::ABC:
      return {"ABC Brasil", 0xFF0B2D5B, 0xFFFFFFFF};
    case Logo::Original:
      return {"Original", 0xFF00A651, 0xFFFFFFFF};
    case Logo::HSBC:
      return {"HSBC", 0xFFDB0011, 0xFFFFFFFF};
    case Logo::Real:
      return {"Real", 0xFF00703C, 0xFFFFD200};
    case Logo::Sicredi:
      return {"Sicredi", 0xFF3FA535, 0xFFFFFFFF};
    case Logo::Itau:
      return {"Itaú", 0xFFEC7000, 0xFF003399};
    case Logo::Voiter:
      return {"Voiter", 0xFF1D1D4F, 0xFFFFFFFF};
    case Logo::Daycoval:
      return {"Daycoval", 0xFF003A70, 0xFFFFFFFF};
    case Logo::Fibra:
      return {"Fibra", 0xFF005C9E, 0xFFFFFFFF};
    case Logo::Sicoob:
      return {"Sicoob", 0xFF003641, 0xFF00AE9D};
    case Logo::Pine:
      return {"Pine", 0xFF0F3D5C, 0xFFFFFFFF};
    case Logo::QI:
      return {"QI Tech", 0xFF111111, 0xFF00E0A0};
    case Logo::Industrial:
      return {"Industrial", 0xFF00457C, 0xFFFFFFFF};
    case Logo::UY3:
      return {"UY3", 0xFF4B2E83, 0xFFFFFFFF};
    case Logo::Banestes:
      return {"Banestes", 0xFF0050A0, 0xFFFFFFFF};
    case Logo::Caixa:
      return {"CAIXA", 0xFF005CA9, 0xFFF39200};
    case Logo::Nenhum:
      break;
  }
  return {"", 0, 0};
}

QImage desenha(Logo logo) {
  const Marca m = marca(logo);
  // 160 x 40 form units at three times the screen's resolution.
  QImage img(480, 120, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, which would show around the rounded corners.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(m.fundo));
  p.drawRoundedRect(QRectF(4, 8, 472, 104), 18, 18);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  // In pixels, so the size does not follow the image's dots per inch.
  f.setPixelSize(64);
  p.setFont(f);
  p.setPen(QColor::fromRgba(m.letra));
  p.drawText(QRectF(4, 8, 472, 104), Qt::AlignCenter, QString::fromUtf8(m.nome));
  return img;
}

}  // namespace

const QImage& logotipo(Logo logo) {
  static QMutex guarda;
  static std::map<Logo, QImage> feitos;
  static const QImage nenhum;
  if (logo == Logo::Nenhum) return nenhum;
  // Held while drawing too, so two threads asking for the same logo cannot both draw it.
  QMutexLocker trava(&guarda);
  auto it = feitos.find(logo);
  if (it == feitos.end()) it = feitos.emplace(logo, desenha(logo)).first;
  return it->second;
}

}  // namespace boletos
