#include "frame/U_Library.h"

#include <libpq-fe.h>

#include <QDialog>
#include <QPointer>
#include <utility>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Erro.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Translation.h"

namespace frame {

namespace {

WindowFactory& notasEntradaFactory() {
  static WindowFactory f;
  return f;
}

template <typename T>
void freeGlobal(T*& global) {
  T* object = global;
  global = nullptr;
  delete object;
}

data::Session& database() {
  if (!DataModule_Library) throw std::runtime_error("the library is not loaded");
  return *DataModule_Library->Database1;
}

// The host's JIT setting of the connection it handed over, given back at LibExit.
struct JitDoHospedeiro {
  PGconn* conexao = nullptr;
  QString valor;
};
JitDoHospedeiro& jitDoHospedeiro() {
  static JitDoHospedeiro j;
  return j;
}

// The module's statements are short and read many rows: the server's compilation of a
// plan (JIT) costs them more than it gains, so the session runs without it. A connection
// whose transaction already failed is left as it is.
void desligaJit(data::Session& db, PGconn* handle) {
  const auto ts = PQtransactionStatus(handle);
  if (ts != PQTRANS_IDLE && ts != PQTRANS_INTRANS) return;
  const data::Result r =
      db.exec(QStringLiteral("SELECT current_setting('jit'), set_config('jit', 'off', false)"));
  JitDoHospedeiro& j = jitDoHospedeiro();
  if (j.conexao != handle) j = {handle, r.text(0, 0)};
}

void religaJit() {
  JitDoHospedeiro j = std::exchange(jitDoHospedeiro(), {});
  if (!j.conexao || !DataModule_Library) return;
  data::Session& db = *DataModule_Library->Database1;
  if (db.handle() != j.conexao || PQstatus(j.conexao) != CONNECTION_OK) return;
  const auto ts = PQtransactionStatus(j.conexao);
  if (ts != PQTRANS_IDLE && ts != PQTRANS_INTRANS) return;
  try {
    db.exec(QStringLiteral("SELECT set_config('jit', $1, false)"),
            {data::BoundValue{j.valor, data::FieldType::String}});
  } catch (const std::exception&) {
    // the host's connection is its own to mend
  }
}

}  // namespace

void setNotasEntradaFactory(WindowFactory factory) { notasEntradaFactory() = std::move(factory); }

void Load() {
  if (!F_PesquisaGlobal) F_PesquisaGlobal = new TF_PesquisaGlobal;
  if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
  if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
  if (!F_PesquisaGlobal5Report) {
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    // Freed by the application object, also when the QApplication goes first.
    QObject::connect(F_PesquisaGlobal5Report, &QObject::destroyed,
                     [] { F_PesquisaGlobal5Report = nullptr; });
    ApplicationObject::own(F_PesquisaGlobal5Report);
  }
  if (!F_Erro) F_Erro = new TF_Erro;
  if (!DataModule_Library) DataModule_Library = new TDataModule_Library;
  LigaPesquisas();  // the search dialogs' queries run on the data module's session
  ApplicationObject::installUnloadHooks();
}

bool Loaded() {
  return F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_Erro && DataModule_Library;
}

void Unload() {
  if (ApplicationObject::processExiting()) return;
  ApplicationObject::freeOwned();
  ApplicationObject::removeUnloadHooks();
  F_PesquisaGlobal5Report = nullptr;
}

QStringList LeParametrosSessao() {
  QStringList lines;
  data::Query q(database());
  q.setSql(QStringLiteral(
      "select * from zorva.zorva_session where name like '*BDE*%' order by n_value"));
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    QString name = q.fieldByName(QStringLiteral("NAME")).asString();
    name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
    lines << name + QLatin1Char('=') + q.fieldByName(QStringLiteral("C_VALUE")).asString();
  }
  q.close();
  // No commit of our own: the host's session commits it (or keeps it in the
  // transaction it has open).
  q.setSql(QStringLiteral("delete from zorva.zorva_session where name like '*BDE*%'"));
  q.execSql();
  return lines;
}

int languageFromParam(const QString& value) {
  bool ok = false;
  const int n = value.trimmed().toInt(&ok);
  return ok ? n : 1;
}

void DBSync(PGconn* handle) {
  if (!handle) throw std::invalid_argument("DBSync: no database handle");
  if (!Loaded()) Load();

  ApplicationObject::setExceptionHandler([](QObject* sender, const std::exception& e) {
    if (F_Erro)
      F_Erro->Translate(sender, e);
    else
      widgets::Dialogs::error(QString::fromUtf8(e.what()));
  });
  ApplicationObject::installEventGuard();

  data::Session& db = database();
  db.close();
  db.adopt(handle);
  QStringList lines = LeParametrosSessao();
  db.drop();
  db.setParams(lines);
  // The password comes with the handle (libpq keeps the one it connected with), not
  // in a row: a row's statement would show it in a server that logs statements. A
  // row a host writes still counts.
  if (db.param(QStringLiteral("PASSWORD")).isNull()) {
    const char* senha = PQpass(handle);
    if (senha && *senha) {
      lines << QStringLiteral("PASSWORD=") + QString::fromUtf8(senha);
      db.setParams(lines);
    }
  }
  db.adopt(handle);
  desligaJit(db, handle);
  const int language = languageFromParam(db.param(QStringLiteral("LANGUAGE")));
  DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
  // Qt's own dialogs speak the session's language too.
  widgets::installQtTranslation(language);
}

bool serverClockAgrees(const QDateTime& server, const QDateTime& local) {
  // Wall-clock readings: the server's timestamp has no zone, like the local one.
  const QDateTime s(server.date(), server.time(), Qt::UTC);
  const QDateTime l(local.date(), local.time(), Qt::UTC);
  constexpr qint64 tolerance = 3LL * 60 * 60 * 1000;  // 0.125 day
  const qint64 diff = l.msecsTo(s);
  return diff <= tolerance && diff >= -tolerance;
}

void Ex_F_NotasEntrada(bool modal, const sys::Clock& clock) {
  if (!Loaded()) throw std::runtime_error("the library is not loaded");
  const auto& factory = notasEntradaFactory();
  if (!factory) throw std::runtime_error("the invoice list is not part of this module");

  // LibExit may free the window while it runs (a host that ends the library from
  // inside the list's loop): it is held weakly and freed here only when still there.
  QPointer<QDialog> window(factory());
  struct Owner {
    QPointer<QDialog>& w;
    bool keep = false;
    ~Owner() {
      if (!keep) delete w.data();
    }
  } owner{window};
  ApplicationObject::track(window);
  const QDateTime server = DataHoraServidor();
  const QDateTime local = clock.now();

  if (!modal) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    owner.keep = true;
    window->show();
    return;
  }
  if (!serverClockAgrees(server, local)) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, {}, QString::fromUtf8(ClockWarning),
                              widgets::MsgButtons::Ok);
    return;
  }
  window->exec();
}

void LibExit() {
  // The windows first: they read the data module's session until they go.
  ApplicationObject::closeWindows();
  religaJit();
  freeGlobal(F_PesquisaGlobal);
  freeGlobal(F_PesquisaGlobal2);
  freeGlobal(F_PesquisaGlobal5);
  freeGlobal(F_Erro);
  freeGlobal(DataModule_Library);
  ApplicationObject::setExceptionHandler({});
  ApplicationObject::removeEventGuard();
}

}  // namespace frame
