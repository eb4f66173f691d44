#pragma once

// The page frame shared by the listings and the invoice's own report: the company
// logo and the title at the top, the product line, the issue date-time and the page
// number at the bottom.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/reports/Report.h"

namespace reports {

struct ReportFrame {
  QString title = QStringLiteral("Título do Relatório");
  QImage logo;  // a null logo leaves the logo area empty
  QString productLine = QStringLiteral("ZORVA - Sistemas Corporativos");
  Font titleFont{QStringLiteral("DejaVu Sans"), 14};
  Font footerFont{QStringLiteral("DejaVu Sans"), 7};

  // Takes a picture from its file bytes; false, with the logo as it was, when the
  // bytes are not a picture.
  bool setLogo(const QByteArray& bytes);
};

// Element names, as the report bases call them.
namespace frame {
inline const QString kLogo = QStringLiteral("QRImage1");
inline const QString kTitle = QStringLiteral("QRLabel1");
inline const QString kProduct = QStringLiteral("QRLabel4");
inline const QString kIssuedLabel = QStringLiteral("QRLabel5");
inline const QString kIssued = QStringLiteral("QRSysData1");
inline const QString kPageLabel = QStringLiteral("QRLabel6");
inline const QString kPage = QStringLiteral("QRSysData2");
}  // namespace frame

// Puts the frame's page header and page footer on the report (replacing theirs).
// The right-hand elements follow the page's width, so the frame serves portrait and
// landscape pages alike.
void applyFrame(Report& report, const ReportFrame& frame);

}  // namespace reports
