#pragma once

// What the invoice list decides apart from its widgets: the statements of its
// queries, the colour state of a row, colour names as the database hands them,
// and edit masks written in the mask notation the database keeps.

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

namespace notas_entrada {

// The list's select (Q_Nota_Entrada), the modify statement of its update object
// (Upd_Nota_Entrada: the row's columns written back by the old key; empty amounts
// as 0, no conference as "N", customer 0 as none, the carrier of an invoice of
// origin D kept) and the company list (Q_Empresa).
QStringList SqlNotaEntrada();
QStringList SqlAtualizacaoNotaEntrada();
QStringList SqlEmpresa();

// The state that colours a row of the list: closed (or divergences closed),
// cancelled, denied, or none of these (the grid's own colour).
enum class EstadoNota { Fechada, Cancelada, Denegada, Outra };
EstadoNota EstadoDaNota(const QString& situacao, bool divergenciaBaixada);

// A colour as the database names it: the VCL names ("clRed", "clWindowText"),
// "$00BBGGRR" hexadecimal or a decimal BGR number. An unknown name gives an invalid
// colour (the caller keeps its own).
QColor CorPorNome(const QString& nome);
// A BGR number (13434363) as a colour.
QColor CorBgr(quint32 bgr);

// The list's period: "" when it is valid, otherwise the message that refuses it.
QString VerificaPeriodo(const QDate& inicial, const QDate& final_);
inline constexpr const char* MsgPeriodoInvalido =
    "A data final do período não pode ser anterior à data inicial!";

// An edit mask in the database's notation ("mask;keepLiterals;blank", where 0 is a
// required digit and 9 an optional one) as a Qt input mask, and whether the stored
// value keeps the literal characters.
struct MascaraEdicao {
  QString inputMask;  // Qt notation, with ";" + blank when a blank was given
  bool guardaLiterais = true;
};
MascaraEdicao TraduzMascara(const QString& mascara);

// A CNPJ (14 digits) or CPF (11 digits) as it is shown: "12.345.678/0001-90",
// "123.456.789-09". Any other text comes back as it is.
QString FormataCnpjCpf(const QString& documento);

// The access key of an NF-e: 44 digits grouped, literals not stored.
inline constexpr const char* MascaraChaveAcesso =
    "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";

}  // namespace notas_entrada
