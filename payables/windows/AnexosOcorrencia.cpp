/*
 * Moves attachment bytes between files, the database and the desktop. A chosen file is checked and
 * read whole into an ArquivoAnexo, whose bytes GravaBytesAnexo stores under an existing attachment
 * row. On the way out LeAnexoGravado fetches the row, and the result is either copied to a
 * temporary folder and opened or saved where the user chose. Read and write errors of the file
 * layer are turned into AnexoRecusado with a text for the user. One temporary folder, made on
 * first need, is shared by the copies.
 */
#include "payables/windows/AnexosOcorrencia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "platform/data/Session.h"
#include "platform/system/SafeFile.h"
#include "platform/system/Shell.h"

namespace titulos {

namespace {

constexpr qint64 kMega = 1024 * 1024;
constexpr qint64 kLimitePadrao = 20 * kMega;

// One decimal with a comma, as the messages show it: 1 572 864 bytes give "1,5".
QString megas(qint64 bytes) {
  return QString::number(double(bytes) / double(kMega), 'f', 1)
      .replace(QLatin1Char('.'), QLatin1Char(','));
}

// The private folder of the copies handed to the desktop, made on first use.
QString pastaPrivada() {
  // Static, so that the folder lives on after each call; its destruction deletes it with the
  // copies inside. An invalid folder is not kept: the next call tries again.
  static std::unique_ptr<QTemporaryDir> pasta;
  if (!pasta || !pasta->isValid()) {
    pasta =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorva-anexos-XXXXXX"));
    if (!pasta->isValid())
      throw AnexoRecusado(QStringLiteral("Não foi possível criar a pasta temporária dos anexos."));
    QFile::setPermissions(pasta->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return pasta->path();
}

}  // namespace

qint64 LimiteAnexo() {
  bool ok = false;
  const qint64 mb = qEnvironmentVariable("ZORVA_ANEXO_LIMITE_MB").trimmed().toLongLong(&ok);
  // An unset variable, a text that is not a whole number, 0 and negative values all fall back to
  // the default.
  return ok && mb >= 1 ? mb * kMega : kLimitePadrao;
}

QString NomeSemPasta(const QString& nome) {
  QString n = nome;
  // Backslashes count as separators on every platform, so a name stored as "C:\docs\nota.pdf" also
  // gives "nota.pdf" where the system itself splits only at "/". A name that ends in a separator
  // gives "".
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  n = n.section(QLatin1Char('/'), -1).trimmed();
  if (n == QLatin1String(".") || n == QLatin1String("..")) return {};
  return n;
}

ArquivoAnexo LeArquivoAnexo(const QString& caminho, qint64 limite) {
  QString p = caminho;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Whole path parts are compared, so "notas..2.pdf" passes while "a/../b.pdf" is refused.
  if (p.split(QLatin1Char('/')).contains(QStringLiteral("..")))
    throw AnexoRecusado(
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! O caminho do arquivo não pode conter \"..\". Por "
                       "favor verifique."));
  const QString nome = QFileInfo(caminho).fileName();
  ArquivoAnexo a;
  a.nome = NomeSemPasta(nome);
  try {
    a.bytes = sys::readFile(caminho, limite);
  } catch (const sys::ReadError& e) {
    // Each case throws, so the code after the try block runs only with bytes that were read. The
    // throw after the switch covers a problem value that has no case.
    switch (e.problem()) {
      case sys::ReadProblem::NoName:
      case sys::ReadProblem::Missing:
        throw AnexoRecusado(
            QStringLiteral("O arquivo \"%1\" não foi encontrado. Por favor verifique.")
                .arg(caminho));
      case sys::ReadProblem::Folder:
        throw AnexoRecusado(
            QStringLiteral("O arquivo \"%1\" é uma pasta. Por favor verifique.").arg(caminho));
      case sys::ReadProblem::Special:
        throw AnexoRecusado(QStringLiteral("O arquivo \"%1\" não é um arquivo comum (é um "
                                           "dispositivo, um FIFO ou um soquete). Nenhum arquivo "
                                           "foi anexado.")
                                .arg(caminho));
      case sys::ReadProblem::TooLarge:
        // A size the system did not announce is known only to pass the limit.
        if (e.size() >= 0)
          throw AnexoRecusado(QStringLiteral("O arquivo \"%1\" tem %2 MB e o limite para anexos "
                                             "é de %3 MB. Nenhum arquivo foi anexado.")
                                  .arg(nome, megas(e.size()), megas(limite)));
        throw AnexoRecusado(QStringLiteral("O arquivo \"%1\" passa do limite de %2 MB para "
                                           "anexos. Nenhum arquivo foi anexado.")
                                .arg(nome, megas(limite)));
      case sys::ReadProblem::Unreadable:
        throw AnexoRecusado(e.text());
    }
    throw AnexoRecusado(e.text());
  }
  // Checked after reading, since an empty file is no error to the read itself.
  if (a.bytes.isEmpty())
    throw AnexoRecusado(
        QStringLiteral("O arquivo \"%1\" está vazio. Nenhum arquivo foi anexado.").arg(nome));
  return a;
}

// The name comes back exactly as stored, possibly with a folder in it; CopiaTemporaria cuts it
// down before using it in a path.
ArquivoAnexo LeAnexoGravado(data::Session& s, const QVariant& idAnexo) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT nome_arquivo, arquivo FROM zorva_fin.titulo_pagar_anexos"
                            " WHERE id_titulo_pagar_anexos = $1"),
             {data::BoundValue{idAnexo}});
  if (r.rowCount() == 0)
    throw AnexoRecusado(QStringLiteral("O anexo não existe mais. Por favor verifique."));
  ArquivoAnexo a;
  a.nome = r.value(0, 0).toString();
  a.bytes = r.value(0, 1).toByteArray();
  return a;
}

void GravaBytesAnexo(data::Session& s, const QVariant& idAnexo, const QByteArray& bytes) {
  s.execOne(QStringLiteral("UPDATE ZORVA_FIN.TITULO_PAGAR_ANEXOS\n"
                           "   SET ARQUIVO = $1\n"
                           "WHERE ID_TITULO_PAGAR_ANEXOS = $2"),
            {data::BoundValue{bytes}, data::BoundValue{idAnexo}});
}

QString CopiaTemporaria(const ArquivoAnexo& a) {
  QString nome = NomeSemPasta(a.nome);
  // A stored name without a usable file part still needs a file to write to.
  if (nome.isEmpty()) nome = QStringLiteral("anexo");
  // One folder per copy, so that two attachments of the same name never meet.
  QTemporaryDir sub(pastaPrivada() + QStringLiteral("/XXXXXX"));
  if (!sub.isValid())
    throw AnexoRecusado(QStringLiteral("Não foi possível criar a pasta temporária dos anexos."));
  // Without this the folder and the copy would be deleted when `sub` goes out of scope, before the
  // desktop could open the file. The folder is now removed together with its parent.
  sub.setAutoRemove(false);
  const QString caminho = sub.path() + QLatin1Char('/') + nome;
  try {
    // Writable and readable by the owner alone, unlike SalvaAnexo, which leaves the access to the
    // default of sys::writeFile.
    sys::writeFile(caminho, a.bytes, sys::FileAccess::OwnerOnly);
  } catch (const sys::WriteError& e) {
    throw AnexoRecusado(QStringLiteral("Não foi possível gravar a cópia do anexo: ") + e.text());
  }
  return caminho;
}

// The copy must outlive this call, because the program that opens it may read it later. It also
// stays when the desktop refuses it.
QString AbreAnexo(const ArquivoAnexo& a) {
  const QString caminho = CopiaTemporaria(a);
  if (!sys::openWithDefaultProgram(caminho))
    throw AnexoRecusado(
        QStringLiteral("Não foi possível abrir o arquivo \"%1\" com o programa associado.")
            .arg(NomeSemPasta(a.nome)));
  return caminho;
}

// `destino` is the full path of the file, used as given; the stored name plays no part.
void SalvaAnexo(const ArquivoAnexo& a, const QString& destino) {
  try {
    sys::writeFile(destino, a.bytes);
  } catch (const sys::WriteError& e) {
    throw AnexoRecusado(e.text());
  }
}

}  // namespace titulos
