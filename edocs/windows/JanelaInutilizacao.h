#pragma once

// What the two voiding dialogs share: the entry of a range (series, initial, final,
// motive), "&Inutilizar" with its confirmation, and the grid of the ranges already
// voided. Each dialog builds its own form and adds what is its own: the NF-e's operation,
// the CT-e's company and emitter.

#include <QString>

#include "edocs/rules/InutilizacaoEdoc.h"
#include "frame/bases/C_DetailGrid5.h"

class QLineEdit;
class QTableWidget;

namespace data {
class Session;
}

class JanelaInutilizacao : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
  QTableWidget* cxGrid1 = nullptr;

  // Asks "Deseja realmente Inutilizar essa faixa de numeração?", then inutiliza().
  void B_GravaClick() override;
  // The entry checked and the range voided; false after a refusal's message.
  bool inutiliza();
  // The ranges already voided, newest first.
  void abrirInutilizacoes();

  const QString& ultimoProtocolo() const { return protocolo_; }
  const QString& ultimoRetorno() const { return retorno_; }

 protected:
  JanelaInutilizacao(QWidget* parent, data::Session& sessao, int codigo_empresa,
                     edocs::TipoInutilizacao tipo);

  // The form's entry and grid: the edits take digits only (3 for the series, 9 for the
  // numbers) and typing in any of them starts the row.
  void ligarEntrada(QLineEdit* serie, QLineEdit* inicial, QLineEdit* fim, QLineEdit* motivo,
                    QTableWidget* grade);
  // The row's id, drawn once when typing starts.
  virtual void iniciarLinha();
  void limparEntrada();

  // Nothing typed is kept: the entry is stored only by "&Inutilizar".
  bool FormClose() override { return true; }

  data::Session& sessao_;
  edocs::FaixaInutilizacao faixa_;

 private:
  QString protocolo_, retorno_;
};
