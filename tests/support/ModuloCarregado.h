// The module loaded on a test database as the host loads it: the frame, the
// session's parameters, company 1, DBSync; an exception that reaches the frame's
// handler is collected in `erros` for the test to check. Header-only: the suites
// that use it link the frame.
#pragma once

#include <libpq-fe.h>

#include <QString>
#include <QStringList>
#include <exception>

#include "frame/Application.h"
#include "frame/U_Library.h"

inline void CarregaModulo(PGconn* c, QStringList& erros) {
  frame::Load();
  PQclear(PQexec(c, "SELECT zorva.set_nls_parameters()"));
  PQclear(PQexec(c, "SELECT pkg_zorva.set_empresa(1)"));
  frame::DBSync(c);
  frame::ApplicationObject::setExceptionHandler(
      [&erros](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); });
}

inline void DescarregaModulo() {
  frame::LibExit();
  frame::Unload();
}
