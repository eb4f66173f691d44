#include "frame/bases/C_Consult_Form5.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EventErrors.h"

namespace {

const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// A column name as a quoted identifier (an embedded quote is doubled).
QString quotedIdentifier(const QString& name) {
  QString s = name;
  s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
  B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
  B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                             QStringLiteral("Localiza um registro"), B_Sair);
  b_detalhe = addToolButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                            QStringLiteral("Exibir detalhes do item selecionado"), B_Sair);
  b_imprime = addToolButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir os dados da consulta"), B_Sair);
  b_grafico = addToolButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                            QStringLiteral("Exibir o gráfico da consulta"), B_Sair);
  // A toolbar shows its widgets through actions; hiding the button alone would be
  // undone when the toolbar lays it out.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == b_grafico) a->setVisible(false);
  b_grafico->setVisible(false);
  connect(B_Localiza, &QToolButton::clicked, this, [this] {
    try {
      B_LocalizaClick();
    } catch (...) {
      widgets::raiseLater(std::current_exception());
    }
  });
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

QPrinter& TF_Consult_Form5::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
  if (!printDialog_) {
    printDialog_ = new QPrintDialog(&printer(), this);
    printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
  }
  return printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick() {
  if (QWidget* w = focusWidget()) w->clearFocus();
}

QStringList TF_Consult_Form5::OrderedSql(const QStringList& sql, const QString& fieldName) {
  QStringList out = sql;
  qsizetype found = -1;
  for (qsizetype i = out.size() - 1; i >= 1; --i) {
    if (out.at(i).contains(kOrderMarker)) {
      found = i;
      break;
    }
  }
  if (found >= 1)
    out.erase(out.begin() + found, out.end());
  else
    out.append(kWhereMarker);
  out.append(kOrderMarker);
  out.append(QStringLiteral("ORDER BY ") + quotedIdentifier(fieldName));
  return out;
}

void TF_Consult_Form5::CliqueTitulo(widgets::DbGrid* grid, const QString& fieldName) {
  auto* q = grid ? qobject_cast<data::Query*>(grid->dataSet()) : nullptr;
  if (!q) return;
  // Only a column of the query's own result reaches the statement, under the name
  // the server gave it.
  const data::Field* f = q->findField(fieldName);
  if (!f) return;
  const QString name = f->fieldName();
  BusyCursor busy;
  q->setSql(OrderedSql(q->sql(), name));
  q->open();
}

void TF_Consult_Form5::OnCliqueTitulo(widgets::DbGrid* grid, const QString& fieldName) {
  try {
    CliqueTitulo(grid, fieldName);
  } catch (...) {
    widgets::raiseLater(std::current_exception());
  }
}
