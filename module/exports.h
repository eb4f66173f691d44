/* The module's C interface: the only three symbols libzorva_notas_entrada.so
 * exports. The host loads the library with dlopen and finds them with dlsym.
 *
 * No export returns a value and none lets an exception out. A failure (for
 * example a session without the hand-over table) is written to stderr and shown
 * through the module's exception handler (a message box); the call then returns.
 * The arguments the module does not read are never read or written, whatever the
 * host passes in them.
 *
 * Every call must come from the thread that runs the host's QApplication. */
#ifndef ZORVA_NOTAS_ENTRADA_EXPORTS_H
#define ZORVA_NOTAS_ENTRADA_EXPORTS_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

#define ZORVA_EXPORT __attribute__((visibility("default")))

/* Adopts the host's open connection (`handle` is its PGconn*, which stays the
 * host's) and the parameters the host wrote into zorva.zorva_session. The first
 * and third arguments are ignored. */
ZORVA_EXPORT void DBSync(void* reserved1, void* handle, void* reserved3);

/* Opens the incoming-invoice list. `modal`: runs it and returns when it is closed
 * (or at once, after a warning, when the server's clock is more than three hours
 * off ours); otherwise shows it and returns, the host's event loop serving it. The
 * first argument is ignored. */
ZORVA_EXPORT void Ex_F_NotasEntrada(void* reserved1, bool modal);

/* Closes the invoice lists still open, then frees the library's objects. The
 * connection stays open (it is the host's). */
ZORVA_EXPORT void LibExit(void);

typedef void (*ZorvaDBSyncFn)(void*, void*, void*);
typedef void (*ZorvaExFNotasEntradaFn)(void*, bool);
typedef void (*ZorvaLibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
