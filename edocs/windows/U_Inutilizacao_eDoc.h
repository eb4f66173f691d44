#pragma once

// The voiding of an NF-e or NFS-e number range of the current company: series, range,
// motive and (NF-e) whether the numbers are of entry or exit documents; "&Inutilizar"
// sends the range to the manager and stores it once granted; the grid lists the ranges
// already voided, newest first.

#include "edocs/rules/InutilizacaoEdoc.h"
#include "frame/bases/C_DetailGrid5.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace data {
class Session;
}

class TF_Inutilizacao_eDoc : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  TF_Inutilizacao_eDoc(QWidget* parent, data::Session& sessao, int codigo_empresa);

  QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;
  QComboBox* cmbOperacao = nullptr;
  QTableWidget* cxGrid1 = nullptr;

  // 0 for NF-e, 1 for NFS-e; before the dialog is shown.
  void setarTipoInutilizacao(double pnota_servico_eletronica);
  void B_GravaClick() override;
  // The entry checked and the range voided; false after a refusal's message.
  bool inutiliza();
  // The ranges already voided, newest first.
  void abrirInutilizacoes();

  const QString& ultimoProtocolo() const { return protocolo_; }
  const QString& ultimoRetorno() const { return retorno_; }
  double idEntrada() const { return faixa_.id; }

 protected:
  void FormShow() override;
  // Nothing typed is kept: the entry is stored only by "&Inutilizar".
  bool FormClose() override { return true; }
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void iniciarLinha();
  void limparEntrada();

  data::Session& sessao_;
  edocs::FaixaInutilizacao faixa_;
  QString protocolo_, retorno_;
};
