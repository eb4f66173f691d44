/*
 * Supplies search windows with a text button, LIKE escaping, an exception barrier, and the set-up
 * and tear-down of the query behind a grid.
 */
#include "frame/PesquisaPecas.h"

#include <stdexcept>

#include "data/Query.h"
#include "data/Session.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "widgets/DataSource.h"

namespace frame::pesquisa {

QToolButton* Botao(QWidget* parent, const QString& nome, const QString& texto) {
  auto* b = new QToolButton(parent);
  b->setObjectName(nome);
  b->setText(texto);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumSize(70, 26);
  return b;
}

// The backslash is escaped too, or a typed one would act as the escape character: 50%_a becomes
// 50\%\_a.
QString EscapaLike(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (const QChar c : s) {
    if (c == u'\\' || c == u'%' || c == u'_') r += u'\\';
    r += c;
  }
  return r;
}

void Guarda(QWidget* dono, const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    ApplicationObject::handleException(dono, std::current_exception());
  }
}

// Works from the grid back to the query, so the data outlives what displays it; the nulled
// pointers make a second call harmless.
void Desmonta(widgets::DbGrid*& grade, widgets::DataSource*& fonte, data::Query*& query) {
  delete grade;
  grade = nullptr;
  delete fonte;
  fonte = nullptr;
  delete query;
  query = nullptr;
}

void LigaConsulta(QObject* dono, data::Query*& query, QPointer<data::Session>& sessao,
                  widgets::DataSource* fonte) {
  data::Session* s = DataModule_Library ? DataModule_Library->Database1 : nullptr;
  if (!s) throw std::runtime_error("the library is not loaded");
  // sessao turns null when its session is destroyed, so a replaced session leads to a new query.
  if (query && sessao == s) return;
  fonte->setDataSet(nullptr);
  delete query;
  query = new data::Query(*s, dono);
  query->setObjectName(QStringLiteral("Query"));
  sessao = s;
  fonte->setDataSet(query);
}

}  // namespace frame::pesquisa
