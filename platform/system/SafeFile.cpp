/*
 * Writes a file by filling a temporary one beside it and renaming that over the target, and reads
 * a regular file into memory under a size limit. Both writeFile forms meet in the one that takes a
 * producer: it checks the path and target, opens the temporary file, lets the producer write
 * through a TempFileDevice, then drains, checks the size, syncs, closes and renames, in that
 * order. Once the temporary file exists, a failure goes through discard before the exception
 * leaves. System errors of both directions get their wording from reason.
 */
#include "platform/system/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sys {

namespace {

// The reason of a failed system call, as the user reads it.
QString reason(int err, bool writing) {
  // The direction matters only for the permission and input/output errors; codes without a case
  // here fall back to the system's own text.
  switch (err) {
    case ENOSPC:
      return QStringLiteral("não há espaço livre no disco");
    case EDQUOT:
      return QStringLiteral("a cota de disco do usuário acabou");
    case EFBIG:
      return QStringLiteral("o arquivo passa do tamanho máximo permitido");
    case EACCES:
    case EPERM:
      return writing ? QStringLiteral("sem permissão de gravação")
                     : QStringLiteral("sem permissão de leitura");
    case EROFS:
      return QStringLiteral("o disco é somente leitura");
    case EIO:
      return writing ? QStringLiteral("erro de gravação no disco")
                     : QStringLiteral("erro de leitura no disco");
    case ENAMETOOLONG:
      return QStringLiteral("o nome é longo demais");
    case ENOTDIR:
      return QStringLiteral("uma parte do caminho não é uma pasta");
    case ENOENT:
      return QStringLiteral("a pasta não existe");
    case ELOOP:
      return QStringLiteral("o caminho tem atalhos demais");
    default:
      return QString::fromLocal8Bit(std::strerror(err));
  }
}

QString shownPath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Never returns, so callers need no return after it. The message shows the absolute path, while
// the exception's path() keeps the one the caller gave.
[[noreturn]] void cannotWrite(const QString& path, const QString& why) {
  throw WriteError(
      path,
      QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(shownPath(path), why));
}

[[noreturn]] void cannotWrite(const QString& path, int err) {
  cannotWrite(path, reason(err, true));
}

// The temporary file: its bytes go straight to the descriptor through a buffer of our
// own, so that the first failing call is known by its errno.
//
// A file that is to be synced has what it was given so far sent on to the disk as it
// grows (a few megabytes at a time), so that the disk works while the rest is made and
// the sync at the end waits only for the last part.
class TempFileDevice : public QIODevice {
 public:
  // Unbuffered keeps QIODevice from holding data of its own, so buffer_ is the one place where
  // bytes can still wait.
  TempFileDevice(int fd, bool synced) : fd_(fd), synced_(synced) {
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return true; }
  int failure() const { return errno_; }
  qint64 written() const { return written_; }

  // Hands what is buffered to the system.
  bool drain() {
    // The first failure sticks: from then on nothing more is written. A producer that ignores the
    // result of write() is therefore still caught by the last drain in writeFile.
    if (errno_) return false;
    const bool ok = put(buffer_.constData(), buffer_.size());
    buffer_.clear();
    return ok;
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (errno_) return -1;
    // A large block skips the buffer, but what was buffered before it must go out first to keep
    // the order. With 100 KiB waiting, a block of 300 KiB causes a drain and then a direct put.
    if (size >= kChunk) {
      if (!drain() || !put(data, size)) return -1;
      return size;
    }
    buffer_.append(data, size);
    // Small pieces gather until they reach kChunk: 200 KiB and then 100 KiB make 300 KiB, which go
    // out together.
    if (buffer_.size() >= kChunk && !drain()) return -1;
    return size;
  }

 private:
  static constexpr qint64 kChunk = 256 * 1024;

  bool put(const char* data, qint64 size) {
    while (size > 0) {
      // The system may take fewer bytes than offered, so the loop goes on from where the call
      // stopped. A call interrupted by a signal is simply repeated.
      const ssize_t n = ::write(fd_, data, size_t(size));
      if (n < 0) {
        if (errno == EINTR) continue;
        errno_ = errno;
        setErrorString(reason(errno_, true));
        return false;
      }
      data += n;
      size -= n;
      written_ += n;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // Only a start: a failure here is the final sync's to report.
    if (synced_ && written_ - sentOn_ >= kSentOn) {
      ::sync_file_range(fd_, sentOn_, written_ - sentOn_, SYNC_FILE_RANGE_WRITE);
      // Moves on whatever the call returned, so the next start covers only newer bytes.
      sentOn_ = written_;
    }
#endif
    return true;
  }

  // With puts of 256 KiB, the sixteenth brings the distance to 4 MiB and starts the disk on that
  // range.
  static constexpr qint64 kSentOn = 4 * 1024 * 1024;

  int fd_;
  bool synced_;
  int errno_ = 0;
  qint64 written_ = 0;
  qint64 sentOn_ = 0;  // the bytes handed to the disk's writing so far
  QByteArray buffer_;
};

// A name beside the target that nothing else uses: a hidden file of the target's name
// with a random ending, created exclusively.
int createTemporary(const QByteArray& folder, const QByteArray& name, mode_t mode,
                    QByteArray& tempName) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Leaves room for the two dots and the eight letters: at most 210 bytes, within the 255 that
  // common Linux file systems allow for a name.
  const QByteArray base = name.left(200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray ending(8, 'x');
    for (char& c : ending) c = letters[QRandomGenerator::global()->bounded(62)];
    tempName = folder + "/." + base + "." + ending;
    const int fd =
        ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    // Only a name already taken is worth another try; any other error would come back with every
    // ending, so it returns at once with errno set for the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Takes -1 when the descriptor is closed already. Both calls may change errno, so callers save the
// error they want to report beforehand.
void discard(int fd, const QByteArray& tempName) {
  if (fd >= 0) ::close(fd);
  ::unlink(tempName.constData());
}

}  // namespace

void writeFile(const QString& path, const QByteArray& bytes, FileAccess access,
               Durability durability) {
  writeFile(
      path,
      [&bytes](QIODevice& out) {
        // This exception is only a signal to stop: the device has recorded the failed write, and
        // the other writeFile turns that into a WriteError.
        if (out.write(bytes) != bytes.size()) throw std::runtime_error("write failed");
      },
      access, durability);
}

void writeFile(const QString& path, const FileProducer& produce, FileAccess access,
               Durability durability) {
  if (path.isEmpty())
    throw WriteError(path, QStringLiteral("Não foi informado o nome do arquivo a gravar."));
  // Taken from the path as given, before it is made absolute: "a/b/" leaves an empty name and
  // "a/.." leaves "..", and both are refused.
  const QString nameOnly = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (nameOnly.isEmpty() || nameOnly == QLatin1String(".") || nameOnly == QLatin1String(".."))
    cannotWrite(path, QStringLiteral("falta o nome do arquivo"));
  // The system calls end a name at its first zero character and would act on a different, shorter
  // name.
  if (path.contains(QChar(0))) cannotWrite(path, QStringLiteral("o nome tem caracteres inválidos"));

  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QByteArray folder = QFile::encodeName(info.absolutePath());

  struct stat st {};
  if (::stat(folder.constData(), &st) != 0) {
    if (errno == ENOENT)
      cannotWrite(path, QStringLiteral("a pasta \"%1\" não existe").arg(info.absolutePath()));
    cannotWrite(path, errno);
  }
  if (!S_ISDIR(st.st_mode))
    cannotWrite(path, QStringLiteral("\"%1\" não é uma pasta").arg(info.absolutePath()));

  bool replacing = false;
  mode_t keptMode = 0;
  // lstat looks at a link itself, not at what it points to. A link passes these checks without
  // setting replacing, so the new file does not take over the mode of the link's destination.
  if (::lstat(target.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) cannotWrite(path, QStringLiteral("é uma pasta"));
    if (S_ISREG(st.st_mode)) {
      // A rename needs write permission on the folder only, so without this test a write-protected
      // file would be replaced. AT_EACCESS asks for the effective user, the one the other calls
      // run as.
      if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        cannotWrite(path, QStringLiteral("o arquivo existente não pode ser alterado (%1)")
                              .arg(reason(errno, true)));
      replacing = true;
      keptMode = st.st_mode & 07777;
    } else if (!S_ISLNK(st.st_mode)) {
      cannotWrite(
          path, QStringLiteral("não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)"));
    }
  } else if (errno != ENOENT) {
    cannotWrite(path, errno);
  }

  const bool ownerOnly = access == FileAccess::OwnerOnly;
  QByteArray tempName;
  // A file that ends up with a mode of its own starts as 0600, so nobody else can open it before
  // fchmod. Only a new file of Usual access asks for 0666 and leaves the rest to the umask.
  const int fd = createTemporary(folder, QFile::encodeName(info.fileName()),
                                 ownerOnly || replacing ? 0600 : 0666, tempName);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM)
      cannotWrite(
          path,
          QStringLiteral("sem permissão de gravação na pasta \"%1\"").arg(info.absolutePath()));
    cannotWrite(path, errno);
  }
  if (ownerOnly || replacing) {
    // Set explicitly because the umask also cuts the mode given to open: a replaced file of mode
    // 0664 would come out as 0644 under a umask of 022.
    if (::fchmod(fd, ownerOnly ? 0600 : keptMode) != 0) {
      const int err = errno;
      discard(fd, tempName);
      cannotWrite(path, err);
    }
  }

  const bool synced = durability == Durability::Synced;
  TempFileDevice out(fd, synced);
  try {
    produce(out);
  } catch (...) {
    // Zero means that no write had failed, so the producer's own exception goes on; otherwise the
    // disk's error is the cause and takes its place.
    const int err = out.failure();
    discard(fd, tempName);
    if (err) cannotWrite(path, err);
    throw;
  }
  // The error comes by value, read before discard can overwrite errno.
  auto fail = [&](int err) {
    discard(fd, tempName);
    cannotWrite(path, err);
  };
  // Up to one chunk may still be waiting in the buffer when the producer returns.
  if (!out.drain()) fail(out.failure());
  // What the system holds is what was written.
  struct stat written {};
  if (::fstat(fd, &written) != 0) fail(errno);
  if (written.st_size != out.written()) {
    discard(fd, tempName);
    cannotWrite(path, QStringLiteral("o arquivo gravado ficou incompleto"));
  }
  // The contents must be on the disk before the rename, or a crash could leave the target's name
  // on a file whose data never arrived.
  if (synced && ::fsync(fd) != 0) fail(errno);
  // Some file systems report a late write error only here. The descriptor counts as gone even
  // then, hence the -1: closing it twice could hit a descriptor opened meanwhile by another
  // thread.
  if (::close(fd) != 0) {
    const int err = errno;
    discard(-1, tempName);
    cannotWrite(path, err);
  }
  if (::rename(tempName.constData(), target.constData()) != 0) {
    const int err = errno;
    discard(-1, tempName);
    cannotWrite(path, err);
  }
  if (!synced) return;
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

QByteArray readFile(const QString& path, qint64 limit) {
  if (path.isEmpty())
    throw ReadError(path, ReadProblem::NoName,
                    QStringLiteral("Não foi informado o nome do arquivo a ler."));
  const QString shown = shownPath(path);
  auto unreadable = [&](int err) {
    return ReadError(path, ReadProblem::Unreadable,
                     QStringLiteral("Não foi possível ler o arquivo \"%1\": %2.")
                         .arg(shown, reason(err, false)));
  };
  auto special = [&] {
    return ReadError(path, ReadProblem::Special,
                     QStringLiteral("O arquivo \"%1\" não é um arquivo comum (é um dispositivo, "
                                    "um FIFO ou um soquete) e não foi lido.")
                         .arg(shown));
  };
  auto tooLarge = [&](qint64 size) {
    return ReadError(path, ReadProblem::TooLarge,
                     QStringLiteral("O arquivo \"%1\" passa do limite de %2 bytes.")
                         .arg(shown, QString::number(limit)),
                     size);
  };
  const QByteArray name = QFile::encodeName(shown);
  struct stat st {};
  if (path.contains(QChar(0)) || ::stat(name.constData(), &st) != 0) {
    // The zero character is tested again because stat was then not called and errno says nothing
    // about this path.
    if (path.contains(QChar(0)) || errno == ENOENT || errno == ENOTDIR)
      throw ReadError(path, ReadProblem::Missing,
                      QStringLiteral("O arquivo \"%1\" não foi encontrado.").arg(shown));
    throw unreadable(errno);
  }
  if (S_ISDIR(st.st_mode))
    throw ReadError(path, ReadProblem::Folder,
                    QStringLiteral("\"%1\" é uma pasta, não um arquivo.").arg(shown));
  if (!S_ISREG(st.st_mode)) throw special();
  if (st.st_size > limit) throw tooLarge(st.st_size);

  // Without waiting even if the name now stands for a FIFO; what was opened is checked
  // again.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw unreadable(errno);
  // Closes the descriptor on every way out, the exceptions included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) throw unreadable(errno);
  if (!S_ISREG(st.st_mode)) throw special();

  QByteArray bytes;
  // One byte more than the reported size lets the end be seen without growing: a file of 100 bytes
  // gets 101, the first read fills 100 and the next returns 0. The cap of limit + 1 holds even if
  // the file grew since the first check.
  bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(st.st_size, 0), limit) + 1));
  qint64 total = 0;
  for (;;) {
    if (total == bytes.size()) {
      if (total > limit) break;
      // Always larger than total, since total is at most limit here; a read of zero bytes would
      // look like the end of the file. A file reported as empty starts with 1 byte and grows to
      // 4098 if the limit allows.
      bytes.resize(qsizetype(std::min<qint64>(total * 2 + 4096, limit + 1)));
    }
    const ssize_t n = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw unreadable(errno);
    }
    if (n == 0) break;
    total += n;
  }
  // Reached when the reported size was within the limit but the contents were not, so the true
  // size is unknown and -1 stands for it.
  if (total > limit) throw tooLarge(-1);
  bytes.resize(qsizetype(total));
  return bytes;
}

}  // namespace sys
