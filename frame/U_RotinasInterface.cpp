#include "frame/U_RotinasInterface.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "frame/Arquivos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemDataSet.h"
#include "frame/routines/Funcoes.h"
#include "platform/reports/Xlsx.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"

using widgets::FieldColours;
using widgets::FieldState;

namespace {

template <class T>
bool is(const QWidget* w) {
  return qobject_cast<const T*>(w) != nullptr;
}

bool exactly(const QWidget* w, const char* className) {
  return qstrcmp(w->metaObject()->className(), className) == 0;
}

// A group box whose own children include radio buttons (a data-aware radio group
// is a kind of its own).
bool isRadioGroup(const QWidget* w) {
  if (!is<QGroupBox>(w) || is<widgets::DbRadioGroup>(w)) return false;
  for (QObject* o : w->children())
    if (qobject_cast<QRadioButton*>(o)) return true;
  return false;
}

bool isDateEdit(const QWidget* w) { return is<QDateTimeEdit>(w) || is<widgets::DbDateEdit>(w); }
bool isMemo(const QWidget* w) { return is<QPlainTextEdit>(w) || is<QTextEdit>(w); }
bool isOtherEdit(const QWidget* w) { return isMemo(w) || is<QAbstractSpinBox>(w); }
bool isGrid(const QWidget* w) { return is<QTableView>(w); }

// Controls whose child widgets are their own parts, not controls.
bool isComposite(const QWidget* w) {
  return is<QLineEdit>(w) || is<QAbstractSpinBox>(w) || is<QComboBox>(w) ||
         is<QAbstractButton>(w) || is<QTabBar>(w) || is<widgets::DbRadioGroup>(w) ||
         isRadioGroup(w) || (is<QAbstractScrollArea>(w) && !is<QScrollArea>(w));
}

// The controls `w` holds, in order (see the header).
std::vector<QWidget*> controlsOf(QWidget* w) {
  std::vector<QWidget*> out;
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < tabs->count(); ++i) out.push_back(tabs->widget(i));
    return out;
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
    for (int i = 0; i < stack->count(); ++i) out.push_back(stack->widget(i));
    return out;
  }
  if (auto* area = qobject_cast<QScrollArea*>(w)) {
    if (area->widget()) out.push_back(area->widget());
    return out;
  }
  if (isComposite(w)) return out;
  for (QObject* o : w->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && !c->isWindow()) out.push_back(c);
  }
  return out;
}

const FieldColours& colours() { return FieldColours::standard(); }

}  // namespace

void HabilitaControlesFilhos(QWidget* container, bool habilitado) {
  if (!container) return;
  for (QWidget* c : controlsOf(container)) {
    if (!controlsOf(c).empty()) HabilitaControlesFilhos(c, habilitado);
    if (isDateEdit(c)) {
      c->setEnabled(habilitado);
    } else if (auto* edit = qobject_cast<QLineEdit*>(c)) {
      if (auto* dc = widgets::DbControl::of(c); dc && dc->widget() == c)
        dc->setReadOnly(!habilitado);
      else
        edit->setReadOnly(!habilitado);
    } else if (isOtherEdit(c) || is<QAbstractButton>(c) || isRadioGroup(c) ||
               is<widgets::DbRadioGroup>(c) || is<widgets::DbLookupCombo>(c) || isGrid(c)) {
      c->setEnabled(habilitado);
    }
  }
}

void HabilitaEdicaoControles(QWidget* container, int modo) {
  if (!container) return;
  for (QWidget* c : controlsOf(container)) {
    if (controlsOf(c).size() > 1) {
      HabilitaEdicaoControles(c, modo);
    } else if (is<QLineEdit>(c) || isOtherEdit(c)) {
      HabilitaEdicaoControle(c, modo == 1);
    } else if (is<QAbstractButton>(c) || isRadioGroup(c)) {
      c->setEnabled(modo == 1);
    } else if (auto* rg = qobject_cast<widgets::DbRadioGroup*>(c)) {
      rg->setReadOnly(modo == 0);
    } else if (is<widgets::DbComboBox>(c)) {  // the lookup combo too
      HabilitaEdicaoControle(c, modo == 1);
    }
  }
}

void HabilitaEdicaoControle(QWidget* controle, bool editavel) {
  if (!controle) return;
  static const char* const classes[] = {
      "QLineEdit",           "widgets::DbEdit",        "QPlainTextEdit",
      "QTextEdit",           "widgets::DbMemo",        "QDateEdit",
      "widgets::DbDateEdit", "widgets::DbLookupCombo", "widgets::DbComboBox"};
  bool known = false;
  for (const char* name : classes) known = known || exactly(controle, name);
  if (!known) return;
  if (editavel) {
    widgets::applyFieldState(controle, FieldState::Editable, colours());
    controle->setFocusPolicy(Qt::StrongFocus);
  } else {
    widgets::applyFieldState(controle, FieldState::Locked, colours());
    if (!isMemo(controle)) controle->setFocusPolicy(Qt::ClickFocus);
  }
}

void HabilitaEdicaoCampo(QWidget* controle, bool editavel) {
  HabilitaEdicaoControle(controle, editavel);
}

void HabilitaCampoDiferimento(const QString& codigo, widgets::DbEdit* edit, int diferimento) {
  if (diferimento == -1 && !codigo.isEmpty()) {
    const QVariant v =
        BuscaValor(QStringLiteral("Zorva_fis.Situacao_Tributaria"), QStringLiteral("diferimento"),
                   QStringLiteral("codigo_situacao_tributaria"), QString(), codigo);
    // No row (or a NULL) means the code is not deferred.
    bool ok = false;
    const double d = v.isNull() ? 0 : v.toDouble(&ok);
    diferimento = ok ? int(std::lround(d)) : 0;
  }
  if (!edit) return;
  if (diferimento == 1) {
    edit->setEnabled(true);
    widgets::paintField(edit, colours().window, colours().windowText);
  } else {
    edit->setEnabled(false);
    if (data::Field* f = edit->field()) {
      const QVariant cur = f->value();
      if (cur.isNull() || cur.toDouble() != 0) f->setValue(0);
    }
    widgets::paintField(edit, colours().menu, colours().windowText);
  }
}

void FocaControle(QWidget* controle) {
  if (!controle) return;
  QWidget* janela = controle->window();
  std::vector<QWidget*> cadeia;  // the control, then its parents
  for (QWidget* w = controle; w && w != janela; w = w->parentWidget()) cadeia.push_back(w);
  for (auto it = cadeia.rbegin(); it != cadeia.rend(); ++it) {
    QWidget* w = *it;
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
          tabs && tabs->indexOf(w) >= 0)
        tabs->setCurrentWidget(w);
    }
    if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus) w->setFocus(Qt::OtherFocusReason);
  }
}

QString NomeEstacao(const QString& clientName, const QString& hostName) {
  const QString cliente = clientName.trimmed();
  const bool usaHost = cliente.isEmpty() || cliente == QLatin1String("Console") ||
                       cliente == QLatin1String("MS Sans Serif") || cliente.size() < 4 ||
                       clientName.contains(QLatin1Char('?')) ||
                       clientName.contains(QChar(0x00FF));  // ÿ
  if (!usaHost) return cliente.toUpper();
  // The computer's name as a Windows network would give it: the first label of
  // the host name, at most 15 characters.
  return hostName.section(QLatin1Char('.'), 0, 0).left(15).toUpper();
}

QString NomeEstacao() {
  return NomeEstacao(qEnvironmentVariable("ClientName"), QSysInfo::machineHostName());
}

QString EscolheArquivoExcel() {
  const QString titulo = QStringLiteral("Exportar dados do grid");
  const QString filtro = QStringLiteral("Excel XLSX (*.xlsx)");
  QString nome;
  if (widgets::ScriptedDialogs::active() ||
      !qobject_cast<QApplication*>(QCoreApplication::instance())) {
    nome = widgets::Dialogs::saveFile(titulo, QString(), filtro);
  } else {
    // Our own dialog: the replacement is asked below, not by the dialog.
    QFileDialog dlg(QApplication::activeWindow(), titulo, widgets::Dialogs::startPath({}), filtro);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
      nome = dlg.selectedFiles().constFirst();
  }
  if (nome.isEmpty()) return QString();
  nome = NomeComExtensaoPadrao(nome, QStringLiteral("xlsx"));
  if (QFileInfo::exists(nome) &&
      !widgets::Dialogs::confirm(QStringLiteral("Arquivo já existe. Deseja substituí-lo?")))
    return QString();
  return nome;
}

void ExportaGridExcel(widgets::DbGrid* grid) {
  const QString nome = EscolheArquivoExcel();
  if (nome.isEmpty()) return;
  // Legacy .xls has no writer here: it is refused as any other extension.
  if (QFileInfo(nome).suffix().toUpper() != QLatin1String("XLSX"))
    throw std::runtime_error("Extensão de arquivo não suportada!");
  GravaGridXlsx(grid, nome);
  widgets::Dialogs::information(QStringLiteral("Exportação do grid concluída."));
}

namespace {

// Our display formats are close to the spreadsheet's; minutes are "nn" in ours. Only
// number, date and time cells take a format (the grid shows texts and booleans
// without one); empty: the writer's own for dates and times.
QString formatoPlanilha(QString f, data::FieldType t) {
  using data::FieldType;
  switch (t) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
      return f;
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time:
      return f.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
    default:
      return {};
  }
}

// A column width in the grid's pixels as characters of the spreadsheet's default
// font (a digit is 7 pixels wide).
constexpr double kPixelsPerChar = 7.0;

}  // namespace

void GravaGridXlsx(widgets::DbGrid* grid, const QString& arquivo) {
  if (!grid) return;
  widgets::DbGridModel* model = grid->gridModel();
  data::DataSet* ds = grid->dataSet();

  std::vector<reports::XlsxColumn> cols;
  const int n = model->columnCount();
  for (int s = 0; s < n; ++s) {
    reports::XlsxColumn c;
    c.caption = model->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
    const widgets::DbColumn* dc = model->column(s);
    if (const int fi = model->fieldIndex(s); ds && fi >= 0) {
      const data::Field& f = ds->field(fi);
      c.fieldName = f.fieldName();
      const QString fmt = dc && !dc->format.isEmpty() ? dc->format : f.displayFormat();
      c.numberFormat = formatoPlanilha(fmt, f.dataType());
      if (f.dataType() == data::FieldType::Boolean) c.kind = reports::CellKind::Boolean;
    }
    if (dc && dc->width > 0) c.width = dc->width / kPixelsPerChar;
    cols.push_back(std::move(c));
  }

  reports::XlsxOptions o;
  o.sheetName = QStringLiteral("Sheet1");
  o.widths = reports::ColumnWidthRule::Fixed;
  o.boldCaptions = true;
  if (ds) {
    reports::exportXlsx(*ds, cols, arquivo, o);
  } else {
    const data::MemDataSet vazio;  // a grid without data: the captions alone
    reports::exportXlsx(vazio, cols, arquivo, o);
  }
}
