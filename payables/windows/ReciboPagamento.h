// Payment receipts of the titles selected in the title list: one receipt per paying
// party (the title's client when it has one, else its supplier) in one of six layouts
// chosen by IMPRIME_RECIBO_PAGAR, on the report engine, shown in the report viewer.
//
// Each receipt is first laid out as a record of texts (the names below), so that what a
// receipt says can be checked without the page; the report prints those texts.
#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "frame/dialogs/C_Filter.h"
#include "platform/money/Money.h"
#include "platform/reports/PageModel.h"

class QDateEdit;
class TF_Titulo_Pagar;

namespace data {
class Session;
}

namespace titulos::recibo {

enum class Layout { A, B, C, D, E, F };

// "LAYOUT_B" .. "LAYOUT_F"; anything else (or nothing) is the per-title layout A.
Layout LayoutDaConfiguracao(const QString& valor);
// Layouts C and D ask for the payment date the receipt covers.
inline bool PedeData(Layout l) { return l == Layout::C || l == Layout::D; }

// A date the receipt statements take: from 1 January 1970 to today plus 3,650 days.
bool DataAceita(const QDate& d, const QDate& hoje);

// "10 de Março de 2026".
QString DataPorExtenso(const QDate& d);

// The phrase of layouts C and D from the first payment row of the party: one payment of
// the title: "total" when it settled the title that day, else "parcial"; several:
// "final" when the last settled it, else "parcial".
QString FrasePagamento(int qtdBaixas, const QDate& dataBaixa, const QDate& dataPagamento);

// "1.234,56".
QString Formata(money::Money v);

// One receipt: the texts it prints, by name (see the .cpp for the names).
using Recibo = QHash<QString, QString>;

// What a run reads: the selected titles under key 0 of zorva.clausula_in, the company
// of the current title and, for layouts C and D, the payment date.
struct Pedido {
  Layout layout = Layout::A;
  QVariant empresa;
  std::optional<QDate> data;  // C and D only
  QString numeroTituloAtual;  // for the "no payment" message
};

// The receipts of a run. Layouts B to F stop with "Não existe pagamento para o título
// " + number + "!" (warning, SilentAbort) when the first party was paid nothing.
std::vector<Recibo> MontaRecibos(data::Session& s, const Pedido& p);

// The receipts on the page: two copies on the page in layouts B, C, E and F, one in A
// and D.
reports::Document DocumentoRecibos(Layout layout, const std::vector<Recibo>& recibos);

// The latest qualifying payment date of a title (payments and bill payments); nothing
// when it has none.
std::optional<QDate> UltimoPagamento(data::Session& s, const QVariant& titulo);

}  // namespace titulos::recibo

// "Informe a data": the payment date of layouts C and D. Created with the list and
// released with it; the date stays between runs.
class TF_Titulo_Pagar_DataPagamento : public TFilter {
  Q_OBJECT
 public:
  explicit TF_Titulo_Pagar_DataPagamento(QWidget* parent = nullptr);

  QDateEdit* data_pagamento = nullptr;
  double v_valor_titulo = 0;
  QString v_lista_valor_liquidado = QStringLiteral("N");
  bool confirmado = false;

  void B_OKClick() override;
  void B_CancelaClick() override;
};

// The list's "&Recibo": the selection check, the selection list, the date when the
// layout asks for it, the receipts in the viewer.
void B_ReciboClick(TF_Titulo_Pagar& lista, TF_Titulo_Pagar_DataPagamento& dialogo);
