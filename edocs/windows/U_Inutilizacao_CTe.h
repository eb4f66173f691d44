#pragma once

// The voiding of a CT-e number range of an emitter: a carrier entity of one of the
// user's companies that issues its own CT-e (by default the company's own carrier). The
// manager is identified with the emitter's CNPJ; a granted range is stored with its
// protocol and the grid lists the emitter's voided ranges, newest first.

#include "edocs/rules/InutilizacaoEdoc.h"
#include "frame/bases/C_DetailGrid5.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace data {
class Session;
}

class TF_Inutilizacao_CTe : public TF_DetailGrid5 {
  Q_OBJECT
 public:
  // `emitente`: the manager window's CT-e emitter (0 when none).
  TF_Inutilizacao_CTe(QWidget* parent, data::Session& sessao, int codigo_empresa,
                      double emitente = 0);

  QComboBox* DBLookupComboBox1 = nullptr;
  QLineEdit *edtEmitente = nullptr, *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr,
            *DBEdit4 = nullptr;
  QLabel* lblEmitente = nullptr;
  QTableWidget* cxGrid1 = nullptr;

  void B_GravaClick() override;
  bool inutiliza();
  // The typed entity code resolved to a carrier that issues CT-e (name shown), and the
  // list refreshed.
  void edtEmitenteExit();
  void abrirInutilizacoes();

  double idEmitente() const { return faixa_.id_entidade_emit; }
  const QString& ultimoProtocolo() const { return protocolo_; }
  const QString& ultimoRetorno() const { return retorno_; }

 protected:
  void FormShow() override;
  // Nothing typed is kept: the entry is stored only by "&Inutilizar".
  bool FormClose() override { return true; }

 private:
  void empresaEscolhida();
  void iniciarLinha();

  data::Session& sessao_;
  edocs::FaixaInutilizacao faixa_;
  double emitenteJanela_ = 0;
  double emitentePadrao_ = 0;
  QString protocolo_, retorno_;
};
