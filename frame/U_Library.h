#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "frame/routines/DateFormat.h"
#include "platform/system/Clock.h"

class QDialog;
typedef struct pg_conn PGconn;

// The library's life: what happens at load, in the three entry points and at
// unload. The exported C functions (module/exports.cpp) call these and keep every
// exception on this side.
namespace frame {

// The message shown when the server's clock and ours disagree.
inline constexpr const char* ClockWarning =
    "Data/hora do servidor é muito diferente do computador local.";

// Load: creates the search dialogs, the error window and the data module, in that
// order. Creating the data module reads the grid-localisation file and may throw.
// Objects that already exist are kept, so a load after LibExit makes the freed ones
// again.
void Load();
bool Loaded();

// Unload: frees what the application object keeps (the multi-select search dialog,
// invoice lists still open). Also runs when the host's QApplication is destroyed;
// does nothing once the process's exit handlers ran.
void Unload();

// Reads the hand-over rows of this session and deletes them: one entry
// "NAME=value" per row in n_value order, "*BDE*" removed from the name. An entry is
// one row whatever its value holds (a line break included): a value never becomes
// a parameter of its own.
QStringList LeParametrosSessao();

// Adopts the host's connection and the hand-over parameters; sets the language.
void DBSync(PGconn* handle);

// Opens the invoice list. Modal: only when the server's clock agrees with `clock`,
// freed before returning. Not modal: shown; it lives until it is closed or LibExit.
void Ex_F_NotasEntrada(bool modal, const sys::Clock& clock = sys::Clock::system());

// Closes and frees the invoice lists still open (they work on the data module's
// session), then frees the search dialogs (not the multi-select one), the error
// window and the data module, in that order, and removes the event guard.
void LibExit();

// The clock check: the server's time may differ from the local one by at most
// 0.125 day (3 hours), inclusive. Times are compared as wall-clock readings.
bool serverClockAgrees(const QDateTime& server, const QDateTime& local);

// "LANGUAGE" of the parameter list as a number; 1 when absent, empty or not a number.
int languageFromParam(const QString& value);

// Makes the invoice list window. The module sets it at load (the window belongs to
// the invoice subsystem, which builds on this one).
using WindowFactory = std::function<QDialog*()>;
void setNotasEntradaFactory(WindowFactory factory);

}  // namespace frame
