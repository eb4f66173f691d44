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
  n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
  if (n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QChar(0))) return {};
  return n;
}

}  // namespace

QString PastaTemporaria() {
  static std::unique_ptr<QTemporaryDir> pasta;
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
  caminhoSaida = saida;
}

bool AbreArquivo(const QString& arquivo) {
  if (!QFileInfo(arquivo).isFile()) return false;
  sys::openWithDefaultProgram(arquivo);
  return true;
}

bool ImprimeArquivo(const QString& arquivo) {
  if (!QFileInfo(arquivo).isFile()) return false;
  sys::printFile(arquivo);
  return true;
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
  const QFileInfo escolhido(nome);
  if (nome.isEmpty() || escolhido.exists() || escolhido.isSymLink() ||
      escolhido.fileName().isEmpty() || !escolhido.suffix().isEmpty())
    return nome;
  return nome + (nome.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + extensao;
}

QString TrocaCaracteresEspeciais(const QString& texto) {
  static const QString especiais = QStringLiteral("\"*/:<>?\\|");
  QString r = texto;
  for (QChar& c : r)
    if (especiais.contains(c)) c = QLatin1Char('-');
  return r;
}
