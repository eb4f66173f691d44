#pragma once

// The progress log of the document manager window (RichProgresso): one line per call,
// black in the regular weight, any other colour in bold. Writing a line scrolls to it
// and lets the window repaint, since the manager's requests run on this thread.

#include <QTextEdit>

#include "edocs/rules/ContextoEdoc.h"

namespace edocs {

class LogProgressoEdoc : public QTextEdit, public LogProgresso {
  Q_OBJECT
 public:
  explicit LogProgressoEdoc(QWidget* parent = nullptr);

  // The configuration's country code (CODIGO_PAIS_EMPRESA): with 5860 every non-empty
  // line is also shown in a warning box, whatever its colour.
  void setCodigoPaisEmpresa(int codigo) { codigoPais_ = codigo; }
  int codigoPaisEmpresa() const { return codigoPais_; }

  void exibirLog(const QString& texto, CorLog cor = CorLog::Preto) override;
  void limparLog() override;

  static QColor cor(CorLog c);

 private:
  int codigoPais_ = 0;
  bool escrito_ = false;  // a first line is in the document
};

}  // namespace edocs
