/*
 * Fits a search grid's columns, shows its document numbers masked, and binds or tears down the
 * query behind it. Model signals and viewport resizes both end in ajusta, which measures the
 * visible columns and picks one of two layouts. The mask lives in the delegate: initStyleOption
 * passes the cell's text through TextoDaCelula on its way to the screen, so the model keeps its
 * own value. LigaConsulta has to run again after the library's session changes, because a query
 * stays tied to the session it was built on.
 */
#include "frame/dialogs/PesquisaPecas.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/Application.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"

namespace frame::pesquisa {

// The grid must already have its model: the signals are connected to the one it has now, and a
// model set later would not be followed.
AjusteColunas::AjusteColunas(QTableView* grade) : QObject(grade), grade_(grade) {
  grade->viewport()->installEventFilter(this);
  QAbstractItemModel* m = grade->model();
  connect(m, &QAbstractItemModel::modelReset, this, &AjusteColunas::ajusta);
  connect(m, &QAbstractItemModel::rowsInserted, this, &AjusteColunas::ajusta);
  connect(m, &QAbstractItemModel::rowsRemoved, this, &AjusteColunas::ajusta);
  connect(m, &QAbstractItemModel::layoutChanged, this, &AjusteColunas::ajusta);
  ajusta();
}

void AjusteColunas::setRepartir(bool on) {
  repartir_ = on;
  ajusta();
}

bool AjusteColunas::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Resize && o == grade_->viewport()) ajusta();
  return false;
}

void AjusteColunas::ajusta() {
  // Changing the resize modes can show or hide a scroll bar and so resize the viewport, which
  // would call this again through eventFilter.
  if (ajustando_) return;
  ajustando_ = true;
  QHeaderView* h = grade_->horizontalHeader();
  int total = 0, maior = 0, colunas = 0;
  for (int s = 0; s < h->count(); ++s) {
    if (h->isSectionHidden(s)) continue;
    const auto* vista = static_cast<const QAbstractItemView*>(grade_);  // its hint is public
    const int largura = std::max(vista->sizeHintForColumn(s), h->sectionSizeHint(s));
    total += largura;
    maior = std::max(maior, largura);
    ++colunas;
  }
  const int espaco = grade_->viewport()->width();
  const bool cabe = total <= espaco;
  // Hints of 50, 80 and 120 in a width of 400 are shared equally, since 3 x 120 = 360 fits. In 300
  // they are not, but their total of 250 fits, so the last column grows to 170.
  if (repartir_ && colunas > 0 && maior * colunas <= espaco) {
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Stretch);
  } else {
    h->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column takes the rest only when there is a rest; otherwise the grid
    // scrolls sideways and no column is cut.
    h->setStretchLastSection(cabe);
  }
  ajustando_ = false;
}

namespace {

bool colunaDeDocumento(const QString& coluna) {
  // Whole words are compared, so "CNPJ/CPF" gives two matches while a title that merely contains
  // the letters, such as "CPFX", gives none.
  static const QRegularExpression separador(QStringLiteral("[^A-Za-z]+"));
  const QStringList palavras = coluna.toUpper().split(separador, Qt::SkipEmptyParts);
  return palavras.contains(QLatin1String("CGC")) || palavras.contains(QLatin1String("CNPJ")) ||
         palavras.contains(QLatin1String("CPF"));
}

}  // namespace

void DelegadoDocumentos::initStyleOption(QStyleOptionViewItem* opcao,
                                         const QModelIndex& indice) const {
  QStyledItemDelegate::initStyleOption(opcao, indice);
  if (!indice.model()) return;
  const QString coluna =
      indice.model()->headerData(indice.column(), Qt::Horizontal, Qt::DisplayRole).toString();
  opcao->text = TextoDaCelula(coluna, opcao->text);
}

QString DelegadoDocumentos::texto(const QModelIndex& indice) const {
  QStyleOptionViewItem opcao;
  initStyleOption(&opcao, indice);
  return opcao.text;
}

QString TextoDaCelula(const QString& coluna, const QString& texto) {
  if (!colunaDeDocumento(coluna)) return texto;
  const QString d = texto.trimmed();
  for (const QChar c : d)
    if (!c.isDigit()) return texto;
  if (d.size() == 14) return widgets::maskedText(QStringLiteral("99.999.999/9999-99"), d);
  if (d.size() == 11) return widgets::maskedText(QStringLiteral("999.999.999-99"), d);
  return texto;
}

void MascaraDocumentos(QTableView* grade) { grade->setItemDelegate(new DelegadoDocumentos(grade)); }

QString EscapaLike(const QString& s) {
  QString r;
  r.reserve(s.size());
  for (const QChar c : s) {
    // The backslash is escaped too, or it would act on the character after it: "50%_a" becomes
    // "50\%\_a".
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
  // The QPointer turns null when its session is destroyed, so a new session is noticed even at the
  // old one's address.
  if (query && sessao == s) return;
  fonte->setDataSet(nullptr);
  delete query;
  query = new data::Query(*s, dono);
  query->setObjectName(QStringLiteral("Query"));
  sessao = s;
  fonte->setDataSet(query);
}

}  // namespace frame::pesquisa
