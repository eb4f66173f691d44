// The invoice list of a suite on the loaded module, driven as a user drives it: shown
// on the book day of one invoice and standing on it, the header editor opened from it
// and closed without saving.
// Header-only: the suites that use it link the invoices.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QDialog>
#include <functional>

#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"

// The list on the book day (data_livro) of the invoice `chave`, standing on it; a fatal
// failure when it does not show it.
inline void MostraNotaNaLista(TF_NotasEntrada& lista, testing_support::TestDatabase& db,
                              double chave) {
  const QDate dia = QDate::fromString(
      db.scalar(
          QStringLiteral(
              "SELECT data_livro FROM zorva_mat.nota_entrada WHERE sequencial_nota_entrada = %1")
              .arg(chave)),
      Qt::ISODate);
  lista.TirvelDateTimeEdit1->setDate(dia);
  lista.TirvelDateTimeEdit2->setDate(dia);
  lista.b_executaClick();
  ASSERT_TRUE(lista.Q_Nota_Entrada->locate("SEQUENCIAL_NOTA_ENTRADA", chave)) << chave;
}

// The header editor opened from the list on its current invoice, `script` run while it
// is shown; true when it came up.
inline bool AbreCabecalhoDaLista(TF_NotasEntrada& lista,
                                 const std::function<void(TF_NotasEntradaDetalhe&)>& script) {
  return widgets::ModalRunner::withNextModal([&] { lista.B_AlteraClick(); },
                                             [&](QDialog& d) {
                                               auto* w = qobject_cast<TF_NotasEntradaDetalhe*>(&d);
                                               ASSERT_NE(w, nullptr);
                                               script(*w);
                                             });
}

// Closes the header editor without saving: no question on the taxes, the distribution
// page hidden (no distribution check), "No" to the question whether to save.
inline void FechaCabecalhoSemGravar(TF_NotasEntradaDetalhe& w) {
  w.alterou_tributacao = false;
  w.PageControl1->setTabVisible(w.PageControl1->indexOf(w.TabSheet9), false);
  widgets::ScriptedDialogs fecha;
  fecha.answer(widgets::MsgResult::No);
  w.B_SairClick();
}
