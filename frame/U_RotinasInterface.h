#pragma once

#include <QString>

class QWidget;

namespace widgets {
class DbEdit;
class DbGrid;
}  // namespace widgets

// Interface routines shared by the windows: switching controls between editable
// and read-only (editable white, read-only in the menu colour of
// widgets::FieldColours), focusing a control that may sit on a hidden tab,
// exporting a grid to a spreadsheet and naming the workstation.
//
// Control classes. The routines recognise these kinds of control:
//   single-line edit        QLineEdit            data-aware edit    widgets::DbEdit
//   memo                    QPlainTextEdit,      data-aware memo    widgets::DbMemo
//                           QTextEdit
//   date edit               QDateEdit            data-aware date    widgets::DbDateEdit
//   other edit controls     QAbstractSpinBox (and the memos)
//   data-aware lookup combo widgets::DbLookupCombo
//   data-aware combo        widgets::DbComboBox
//   buttons                 QAbstractButton (push, tool, radio buttons, check boxes,
//                           widgets::DbCheckBox)
//   radio group             a QGroupBox whose own children include radio buttons
//   data-aware radio group  widgets::DbRadioGroup
//   grid                    widgets::DbGrid and any QTableView
// "Exactly of the class" compares metaObject()->className(), so a subclass (a
// TNumEdit, a form's own QLineEdit subclass) is not touched by HabilitaEdicaoControle.
// Where a walk tests a kind "including descendants", date edits are tested before
// single-line edits (widgets::DbDateEdit derives from widgets::DbEdit here, while the
// date edits were never single-line edits).
//
// The controls a container holds are its child widgets that are not windows of
// their own; the parts Qt builds into a composite control (the line edit of a spin
// box or combo, the viewport and scroll bars of a memo or grid, the buttons of a
// radio group, the tab bar) are not controls of their own: edits, combos, memos,
// grids, buttons and radio groups hold none. A tab widget holds its pages, a
// stacked widget its pages, a scroll area the widget it scrolls.

// Walks the children of `container` (descending first into every child that holds
// controls): single-line and data-aware edits become writable or read-only; other
// edits, buttons, radio groups, check boxes, date edits, lookup combos and grids are
// enabled or disabled. Anything else is left alone.
void HabilitaControlesFilhos(QWidget* container, bool habilitado);

// Walks the children of `container` with colours: a child holding more than one
// control is walked (and not otherwise changed); edits, date edits and combos go
// through HabilitaEdicaoControle(child, modo == 1); buttons, check boxes and radio
// groups are enabled when modo is 1 and disabled otherwise; a data-aware radio group
// is read-only when modo is 0, writable otherwise.
void HabilitaEdicaoControles(QWidget* container, int modo);

// Switches one control whose class is exactly one of the edit classes (single-line,
// data-aware, memo, data-aware memo, date edits, lookup combo, data-aware combo).
// Editable: enabled, writable, in the tab order, white. Read-only: read-only (the
// enabled state kept), out of the tab order (memos stay in it), menu colour.
void HabilitaEdicaoControle(QWidget* controle, bool editavel);
void HabilitaEdicaoCampo(QWidget* controle, bool editavel);

// Enables the deferral field of a tax line. With flag -1 and a code, the flag is
// zorva_fis.situacao_tributaria.diferimento of the code; a code without a row is not
// deferred (0). Flag 1: the edit is enabled and white; otherwise it is disabled, its
// field set to 0 and painted in the menu colour.
void HabilitaCampoDiferimento(const QString& codigo, widgets::DbEdit* edit, int diferimento = -1);

// Brings forward the tab pages that hold `controle`, outermost first, and focuses
// every control on the way that can take the focus, the last being `controle`.
void FocaControle(QWidget* controle);

// The workstation name in upper case: the remote client's name (environment
// variable "ClientName") when it is a usable name, else the host name (its first
// label, at most 15 characters).
QString NomeEstacao();
// The same rule over given values (tests).
QString NomeEstacao(const QString& clientName, const QString& hostName);

// Asks for the spreadsheet file ("Exportar dados do grid", .xlsx only; a name typed
// without extension gets ".xlsx"). An existing file needs the user's leave to
// replace it. Empty text when the user gives up.
QString EscolheArquivoExcel();

// Asks for a file (EscolheArquivoExcel) and writes the grid to it, then tells the
// user. Only .xlsx is written; any other extension (the legacy .xls too) throws
// std::runtime_error "Extensão de arquivo não suportada!". Write errors throw
// std::runtime_error.
void ExportaGridExcel(widgets::DbGrid* grid);

// Writes the grid's visible columns and all the rows of its data set to an .xlsx file
// (sheet "Sheet1", through reports::exportXlsx): a bold title row, then one row per
// data row, each cell typed after its field (numbers and booleans as such, dates and
// times as dates; numbers, dates and times carry the column's format, else the
// field's; texts as text, so codes keep their leading zeros; NULL leaves the cell
// blank). A column with its own width keeps it (pixels of 7 to a character); the
// others take the spreadsheet's default, widened to fit their title.
void GravaGridXlsx(widgets::DbGrid* grid, const QString& arquivo);
