#pragma once

// Small helpers the coupon sources share.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <exception>

namespace cupons::interno {

// The message of any failure the operations meet.
QString mensagemDe(const std::exception& e);
// A value percent-encoded for a query string or a form body.
QString enc(const QString& v);
// The answer split at the delimiter (the whole answer when the delimiter is empty).
QStringList campos(const QString& texto, const QString& d);
QString campo(const QStringList& c, int i);
// What follows the n-th delimiter (empty when there are fewer).
QString restoApos(const QString& texto, const QString& d, int n);
// A date and time as the manager writes it: "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy" or ISO;
// invalid when it is none of them.
QDateTime lerDataHora(const QString& texto);
// The coupons' own private temporary folder (mode 0700, a unique name under the system's
// temporary folder), made on first use and removed with everything in it when the
// process ends; ends in "/". Throws ErroCupom when it cannot be made.
QString pastaPrivada();
// Writes a working file through the one safe-write path; a failure throws ErroCupom
// naming the file.
void gravarArquivo(const QString& arquivo, const QByteArray& bytes);

}  // namespace cupons::interno
