#pragma once

// Free routines around files: merging PDFs, opening and printing a file with the
// desktop, the special folders, and cleaning a text for use as a file name.

#include <QString>
#include <QStringList>

// Folder identifiers for PastaEspecial, with their Windows values so that callers
// keep their constants. The folders they stand for are listed at PastaEspecial.
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_PROFILE = 0x0028;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

// The module's private temporary folder (mode 0700, unique name under the system's
// temporary folder), made on first use and removed with everything in it when the
// module ends. Throws sys::FileError when it cannot be made.
QString PastaTemporaria();

// Merges the PDF files, in list order, into PastaTemporaria() followed by nomeSaida,
// and sets caminhoSaida to that path. nomeSaida is reduced to its last component
// ("/" and "\" both separate), so it never leaves that folder; an empty name, "." or
// ".." is refused. An existing file of that name is replaced. One input gives a copy
// of that file alone. The merged file is a working file of the process: whole or
// absent, but not synced to the disk. A failure throws sys::PdfError with a message for the user
// (sys::FileError when the temporary folder cannot be made).
void JuntaArquivosPDF(const QStringList& arquivos, const QString& nomeSaida, QString& caminhoSaida);

// Asks the desktop to open the file with its default program and answers whether it
// did (the program's own answer, see sys::openWithDefaultProgram: a missing file, no
// program to open it, a program that failed). When it did not, the reason goes to
// `motivo` when one is given, else the user sees TextoFalhaAbertura in an error box.
bool AbreArquivo(const QString& arquivo, QString* motivo = nullptr);

// Sends the file to the default printer (CUPS `lp`), waits for the print system's answer
// and answers whether it took the file. When it did not, the reason goes to `motivo` when
// one is given, else the user sees TextoFalhaImpressao in an error box.
bool ImprimeArquivo(const QString& arquivo, QString* motivo = nullptr);

// "Não foi possível imprimir: <motivo>" and, when the file exists, "O arquivo foi salvo
// em <arquivo>", on two lines ("\r").
QString TextoFalhaImpressao(const QString& motivo, const QString& arquivo);

// The same for an opening: "Não foi possível abrir: <motivo>" ...
QString TextoFalhaAbertura(const QString& motivo, const QString& arquivo);

// A file of its own for one print or preview job: `nome` (its last component) inside a
// new folder of the module's temporary folder, so that a later job never rewrites a file
// the print system or a viewer may still be reading. Throws sys::FileError when the
// folder cannot be made.
QString ArquivoDeTrabalho(const QString& nome);

// Running a program with raised rights has no counterpart here: nothing is started
// and the answer is false.
bool ExecutaComoAdministrador(const QString& programa, const QString& parametros);

// There is no library registration on Linux. When the library loads, the success
// message "DLL <path> registrada com sucesso!" is shown if mostrarSucesso asks for it,
// for registering and unregistering alike; a library that does not load is skipped
// silently. Nothing is started, nothing is raised.
void RegistraDLL(const QString& dll, bool registrar, bool mostrarSucesso);

// The PDF merge is linked into the module (libqpdf), so there is nothing to copy or
// register: returns at once and shows nothing, whatever mostrarSucesso says.
void InstalaDLLsPDF(bool mostrarSucesso);

// True when the shared library loads; it is unloaded again.
bool DLLDisponivel(const QString& dll);

// The folder of the system's shared libraries ("/usr/lib").
QString DiretorioSistema();

// The folder for a CSIDL identifier (flags such as CSIDL_FLAG_CREATE are ignored; the
// folder is not created). Empty text for an identifier with no folder here.
//   CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY  the desktop folder
//   CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS the documents folder
//   CSIDL_MYPICTURES                       the pictures folder
//   CSIDL_PROFILE                          the home folder
//   CSIDL_APPDATA, CSIDL_LOCAL_APPDATA,
//   CSIDL_COMMON_APPDATA                   the user's data folder
//                                          (QStandardPaths::GenericDataLocation,
//                                          ~/.local/share)
//   CSIDL_SYSTEM                           DiretorioSistema()
// Common application data maps to the user's own data folder: Linux has no folder
// that every user may write by default (/var/lib and /usr/share belong to root), and
// callers write there.
QString PastaEspecial(int csidl);

// PastaEspecial(CSIDL_COMMON_APPDATA).
QString PastaDadosComuns();

// Tools for registering libraries do not exist here: answers "" and leaves the current
// folder alone.
QString CaminhoRegsvr32();

// The name a save chooser's default extension gives: a new name without an extension
// gets "." and `extensao` ("nota." gets the extension alone); a name that exists (a
// file, a folder, a device) or has no file part stays as chosen, for the writer to take
// or refuse.
QString NomeComExtensaoPadrao(const QString& nome, const QString& extensao);

// Each of  " * / : < > ? \ |  becomes "-"; every other character, accents included,
// is kept.
QString TrocaCaracteresEspeciais(const QString& texto);
