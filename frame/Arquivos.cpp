/*
 * Makes working files under one temporary folder, passes files to the desktop or the print system,
 * and gives Linux answers to Windows notions such as CSIDL folders and DLL registration. Names for
 * working files go through nomeDeArquivo() before they are joined to a folder, so a path in the
 * name cannot lead out of PastaTemporaria(). Opening and printing share conclui(), which decides
 * whether the caller or the user learns the reason of a failure. The temporary folder is the state
 * that later calls depend on.
 */
#include "frame/Arquivos.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "platform/system/FileError.h"
#include "platform/system/Pdf.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"

namespace {

// The last component of a name, with "/" and "\" as separators; empty when what is
// left could name a folder instead of a file.
QString nomeDeArquivo(const QString& nome) {
  QString n = nome;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Without a separator lastIndexOf() gives -1, so mid(0) keeps the whole name. "a\b/c.pdf" gives
  // "c.pdf", and "a/" gives an empty name.
  n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
  // A NUL is refused because C system calls would end the path there and reach another file.
  if (n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0))) return {};
  return n;
}

}  // namespace

QString PastaTemporaria() {
  static std::unique_ptr<QTemporaryDir> pasta;
  // A folder that could not be made stays in `pasta` as an invalid object, so the next call tries
  // again instead of returning its path.
  if (!pasta || !pasta->isValid()) {
    pasta = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(QStringLiteral("zorva-notas-entrada-XXXXXX")));
    if (!pasta->isValid())
      throw sys::FileError(QDir::tempPath(),
                           QStringLiteral("não foi possível criar a pasta temporária (%1)")
                               .arg(pasta->errorString()));
  }
  return pasta->path();
}

void JuntaArquivosPDF(const QStringList& arquivos, const QString& nomeSaida,
                      QString& caminhoSaida) {
  const QString nome = nomeDeArquivo(nomeSaida);
  if (nome.isEmpty())
    throw sys::PdfError(
        QStringLiteral("Nome inválido para o arquivo PDF de saída: \"%1\".").arg(nomeSaida));
  const QString saida = QDir(PastaTemporaria()).filePath(nome);
  sys::mergePdfFiles(arquivos, saida, sys::Durability::Transient);
  // Set only after the merge returns: when it throws, the caller's variable keeps its old value.
  caminhoSaida = saida;
}

namespace {

// The line about the saved file appears only for an existing regular file, so a missing file or a
// folder is not reported as saved. A relative path is shown as an absolute one.
QString textoFalha(const QString& inicio, const QString& motivo, const QString& arquivo) {
  QString t = inicio + motivo;
  if (QFileInfo(arquivo).isFile())
    t += QStringLiteral("\rO arquivo foi salvo em ") + QFileInfo(arquivo).absoluteFilePath();
  return t;
}

// Common end of AbreArquivo and ImprimeArquivo. A non-null `motivo` suppresses the error box and
// gets the bare reason; `texto` builds the full message for the box alone. On success `motivo` is
// left untouched, so callers must go by the result.
bool conclui(const sys::ShellOutcome& r, const QString& arquivo, QString* motivo,
             QString (*texto)(const QString&, const QString&), const QString& semMotivo) {
  if (r.ok) return true;
  const QString porque = r.reason.isEmpty() ? semMotivo : r.reason;
  if (motivo)
    *motivo = porque;
  else
    widgets::Dialogs::error(texto(porque, arquivo));
  return false;
}

}  // namespace

bool AbreArquivo(const QString& arquivo, QString* motivo) {
  return conclui(sys::openWithDefaultProgram(arquivo), arquivo, motivo, TextoFalhaAbertura,
                 QStringLiteral("Nenhum programa abriu o arquivo."));
}

bool ImprimeArquivo(const QString& arquivo, QString* motivo) {
  return conclui(sys::printFile(arquivo), arquivo, motivo, TextoFalhaImpressao,
                 QStringLiteral("O sistema de impressão recusou o documento."));
}

QString TextoFalhaImpressao(const QString& motivo, const QString& arquivo) {
  return textoFalha(QStringLiteral("Não foi possível imprimir: "), motivo, arquivo);
}

QString TextoFalhaAbertura(const QString& motivo, const QString& arquivo) {
  return textoFalha(QStringLiteral("Não foi possível abrir: "), motivo, arquivo);
}

QString ArquivoDeTrabalho(const QString& nome) {
  const QString n = nomeDeArquivo(nome);
  if (n.isEmpty()) throw sys::FileError(nome, QStringLiteral("nome de arquivo inválido"));
  QTemporaryDir pasta(QDir(PastaTemporaria()).filePath(QStringLiteral("trabalho-XXXXXX")));
  if (!pasta.isValid()) throw sys::FileError(PastaTemporaria(), pasta.errorString());
  // Otherwise the folder would be deleted when `pasta` goes out of scope on return, before the
  // caller could write to the path.
  pasta.setAutoRemove(false);  // it goes with the module's temporary folder
  return QDir(pasta.path()).filePath(n);
}

bool ExecutaComoAdministrador(const QString& /*programa*/, const QString& /*parametros*/) {
  return false;
}

void RegistraDLL(const QString& dll, bool /*registrar*/, bool mostrarSucesso) {
  if (!DLLDisponivel(dll)) return;
  if (mostrarSucesso)
    widgets::Dialogs::information(QStringLiteral("DLL %1 registrada com sucesso!").arg(dll));
}

void InstalaDLLsPDF(bool /*mostrarSucesso*/) {}

bool DLLDisponivel(const QString& dll) { return sys::libraryLoads(dll); }

QString DiretorioSistema() { return sys::systemDirectory(); }

QString PastaEspecial(int csidl) {
  const auto local = [](QStandardPaths::StandardLocation l) {
    return QStandardPaths::writableLocation(l);
  };
  // The mask keeps the low byte, which holds the identifier: CSIDL_COMMON_APPDATA with
  // CSIDL_FLAG_CREATE is 0x8023, and 0x8023 & 0x00FF is 0x0023.
  switch (csidl & 0x00FF) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
      return local(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS:
      return local(QStandardPaths::DocumentsLocation);
    case CSIDL_MYPICTURES:
      return local(QStandardPaths::PicturesLocation);
    case CSIDL_PROFILE:
      return local(QStandardPaths::HomeLocation);
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
      return local(QStandardPaths::GenericDataLocation);
    case CSIDL_SYSTEM:
      return DiretorioSistema();
    default:
      return {};
  }
}

QString PastaDadosComuns() { return PastaEspecial(CSIDL_COMMON_APPDATA); }

QString CaminhoRegsvr32() { return {}; }

QString NomeComExtensaoPadrao(const QString& nome, const QString& extensao) {
  // exists() follows symbolic links and is false for a dangling one, hence the separate
  // isSymLink() test. Whatever follows the last dot counts as an extension, so "nota.v2" stays as
  // it is.
  const QFileInfo escolhido(nome);
  if (nome.isEmpty() || escolhido.exists() || escolhido.isSymLink() ||
      escolhido.fileName().isEmpty() || !escolhido.suffix().isEmpty())
    return nome;
  // `extensao` comes without its dot: "nota" with "pdf" gives "nota.pdf".
  return nome + (nome.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extensao;
}

// Replaces one character by one, so the length stays the same: "NF 12/3: A" becomes "NF 12-3- A".
// Separators are replaced too, so pass a file name and not a whole path.
QString TrocaCaracteresEspeciais(const QString& texto) {
  static const QString especiais = QStringLiteral("\"*/:<>?\\|");
  QString r = texto;
  for (QChar& c : r)
    if (especiais.contains(c)) c = QLatin1Char('-');
  return r;
}
