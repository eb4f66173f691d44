/*
 * Creates the shared database session, the language dispatcher and the grids' texts and look. The
 * constructor registers the session through frame::defineSessaoBiblioteca and hooks
 * Database1AfterConnect, which prepares a connection by setting role, language settings and
 * company in turn. The destructor closes the session and withdraws the registration.
 */
#include "frame/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QDir>

#include "frame/routines/SessaoBiblioteca.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("DataModule_Library"));
  Database1 = new data::Session(this);
  Database1->setObjectName(QStringLiteral("Database1"));
  Database1->setDatabaseName(QStringLiteral("Data_Base"));
  Database1->afterConnect = [this](data::Session& s) { Database1AfterConnect(s); };
  frame::defineSessaoBiblioteca(Database1);
  siLangDispatcher_Main = new frame::LangDispatcher(this);
  siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
  Main_StyleRepository = frame::GridStyles::standard();
  DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
  // An adopted connection belongs to the host: close() only lets go of it.
  if (Database1) Database1->close();
  // Database1 is a child object, deleted only after this body has run, so its registration has to
  // go now; one that names another session is left alone.
  if (frame::sessaoBibliotecaOuNula() == Database1) frame::defineSessaoBiblioteca(nullptr);
}

void TDataModule_Library::DataModuleCreate() { cxLocalizer.loadFromFile(localizationFile(), 1); }

QString TDataModule_Library::localizationFile() {
  return QDir(QCoreApplication::applicationDirPath())
      .filePath(QStringLiteral("traducaodevexpress.ini"));
}

// Surrounding blanks are ignored and the decimal sign is a point: " 12 " gives 12, while "3,5"
// does not parse and gives 1.
double TDataModule_Library::defaultCompany(const QString& value) {
  bool ok = false;
  const double n = value.trimmed().toDouble(&ok);
  return ok ? n : 1.0;
}

void TDataModule_Library::SetEmpresa(double empresa) {
  data::Query q(*Database1);
  q.setSql(QStringLiteral("SELECT pkg_zorva.set_empresa(:empresa)"));
  q.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
  q.execSql();
}

void TDataModule_Library::Database1AfterConnect(data::Session& session) {
  data::Query q(session);
  // PostgreSQL enables a role the user is a member of without a password, so the
  // role password setting of the old engine has no counterpart here.
  q.setSql(QStringLiteral("SET ROLE zorva_user"));
  q.execSql();
  q.setSql(QStringLiteral("SELECT zorva.set_nls_parameters()"));
  q.execSql();
  q.setSql(QStringLiteral("SELECT pkg_zorva.set_empresa(:empresa)"));
  q.paramByName(QStringLiteral("empresa"))
      .setAsFloat(defaultCompany(session.param(QStringLiteral("DEFAULT COMPANY"))));
  q.execSql();
}
