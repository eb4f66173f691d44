#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace sys {

// A file that exists but cannot be read or written.
class FileError : public std::runtime_error {
 public:
  FileError(const QString& path, const QString& reason)
      : FileError(path, QStringLiteral("%1: %2").arg(path, reason), Whole{}) {}
  const QString& path() const { return path_; }
  // The whole message, for the user.
  const QString& text() const { return text_; }

 protected:
  struct Whole {};
  FileError(const QString& path, const QString& text, Whole)
      : std::runtime_error(text.toStdString()), path_(path), text_(text) {}

 private:
  QString path_;
  QString text_;
};

// A file that could not be written (SafeFile.h). The text is Portuguese, names the file
// and says why.
class WriteError : public FileError {
 public:
  WriteError(const QString& path, const QString& text) : FileError(path, text, Whole{}) {}
};

// Why a file could not be read (SafeFile.h).
enum class ReadProblem {
  NoName,      // an empty name
  Missing,     // nothing of that name
  Folder,      // a folder
  Special,     // a device, a FIFO or a socket
  TooLarge,    // over the caller's limit
  Unreadable,  // no permission, or the read failed
};

// A file that could not be read. The text is Portuguese and names the file; callers
// with texts of their own word them from problem() and size().
class ReadError : public FileError {
 public:
  ReadError(const QString& path, ReadProblem problem, const QString& text, qint64 size = -1)
      : FileError(path, text, Whole{}), problem_(problem), size_(size) {}
  ReadProblem problem() const { return problem_; }
  // The file's size in bytes when the system gave one over the limit; -1 otherwise
  // (also when the file was found too large only by reading it).
  qint64 size() const { return size_; }

 private:
  ReadProblem problem_;
  qint64 size_;
};

}  // namespace sys
