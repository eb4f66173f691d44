// Files attached to a payable title: reading a chosen file (with the size limit), the
// stored bytes, and handing a stored file to the desktop or to another folder.
//
// Opening writes the bytes into a folder of this process's own (unique, readable only by
// the user, removed when the module unloads), under the file-name part of the stored
// name, without execute permission, and asks the desktop to open that copy.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace data {
class Session;
}

namespace titulos {

// A refusal that the user reads (Portuguese); nothing was stored.
class AnexoRecusado : public std::runtime_error {
 public:
  explicit AnexoRecusado(const QString& texto)
      : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// The largest file an attachment takes, in bytes: the environment variable
// ZORVA_ANEXO_LIMITE_MB (whole megabytes, 1 or more), else 20 MB.
qint64 LimiteAnexo();

// The file-name part of a stored or chosen name ("a/b\\c.pdf" -> "c.pdf"); "" when it has
// none or it is "." or "..".
QString NomeSemPasta(const QString& nome);

struct ArquivoAnexo {
  QString nome;  // without its folder
  QByteArray bytes;
};

// Reads a chosen file whole (sys::readFile). Refuses (AnexoRecusado) a path with a ".."
// part, a file that does not exist, a folder, a device or a FIFO (without waiting on
// it), one that cannot be read, an empty one and one larger than `limite`, each with its
// own message.
ArquivoAnexo LeArquivoAnexo(const QString& caminho, qint64 limite = LimiteAnexo());

// The stored name and bytes of an attachment (AnexoRecusado when it has gone).
ArquivoAnexo LeAnexoGravado(data::Session& s, const QVariant& idAnexo);
// Writes the bytes of an attachment (inside the caller's unit of work).
void GravaBytesAnexo(data::Session& s, const QVariant& idAnexo, const QByteArray& bytes);

// Writes the attachment into this process's private folder (readable by the owner
// alone) and returns the copy's path.
QString CopiaTemporaria(const ArquivoAnexo& a);
// The copy handed to the desktop (sys::openWithDefaultProgram); the path of the copy.
// AnexoRecusado when the desktop does not take it.
QString AbreAnexo(const ArquivoAnexo& a);
// Writes the attachment to `destino` (replacing a file there) through sys::writeFile.
// AnexoRecusado, naming the file, when it cannot be written; nothing is left then.
void SalvaAnexo(const ArquivoAnexo& a, const QString& destino);

}  // namespace titulos
