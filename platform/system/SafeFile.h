#pragma once

// Writing and reading whole files without surprises: every file the module writes goes
// through writeFile, every file a user hands it to store goes through readFile.

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/system/FileError.h"

class QIODevice;

namespace sys {

// Who may read a written file.
enum class FileAccess {
  Usual,      // a new file: 0666 less the umask; a replaced file keeps its mode
  OwnerOnly,  // 0600
};

// Whether a written file must outlive a crash of the machine.
enum class Durability {
  Synced,     // synced to the disk, with the rename in its folder, before writeFile returns
  Transient,  // a working file that dies with the process (the module's private temporary
              // folder): still whole or absent, never a part, but not synced
};

// Writes into the device it is given; it may throw to give up.
using FileProducer = std::function<void(QIODevice& out)>;

// Writes a whole file: the bytes go to a new temporary file beside the target (same
// folder, so that the last step is an atomic rename), which is flushed, checked,
// synced to the disk and then renamed over the target. The target is either the whole
// new file or what it was before, never a part. A Transient file skips the two syncs.
//
// Refused before anything is written: an empty name, a name that ends in "/", a target
// that is a folder or not a regular file (a device such as /dev/full, a FIFO, a socket),
// and a folder that does not exist. A symbolic link at the target is replaced by the
// file, never followed.
//
// Any failure (those, no permission, no space, a failing write or sync) throws
// WriteError naming the file and the reason, and leaves no temporary file. When the
// producer throws, its exception passes on unless a write had failed before it, which
// is then the error; the target is untouched either way.
void writeFile(const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Usual,
               Durability durability = Durability::Synced);
void writeFile(const QString& path, const FileProducer& produce,
               FileAccess access = FileAccess::Usual, Durability durability = Durability::Synced);

// Reads a whole regular file of at most `limit` bytes. It never waits: a FIFO or a
// device (/dev/zero) is refused without reading from it, and no more than limit + 1
// bytes are read from a file that grows or whose size the system does not know.
// Throws ReadError naming the file and its problem.
QByteArray readFile(const QString& path, qint64 limit);

}  // namespace sys
