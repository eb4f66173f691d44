#pragma once

#include <QString>
#include <stdexcept>

namespace sys {

// A file that exists but cannot be read or written.
class FileError : public std::runtime_error {
 public:
  FileError(const QString& path, const QString& reason)
      : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), path_(path) {}
  const QString& path() const { return path_; }

 private:
  QString path_;
};

}  // namespace sys
