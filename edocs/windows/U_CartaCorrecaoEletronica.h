#pragma once

// The correction letters of one authorised NF-e: the list (red rows for letters never
// e-mailed), a new letter through the entry window, the resend of a letter's XML by
// e-mail, the preview of the last letter's PDF and its print dialog.

#include <QPointer>
#include <memory>

#include "edocs/manager/ManagerEdoc.h"
#include "edocs/operations/CartaCorrecao.h"
#include "frame/bases/C_EntryGrid5.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

class TF_CartaCorrecaoEletronicaDetalhe;

namespace Ui {
class TF_CartaCorrecaoEletronica;
class TF_CartaCorrecaoEletronicaDetalhe;
class TF_CartaCorrecaoEletronicaImpressao;
}  // namespace Ui

class TF_CartaCorrecaoEletronica : public TF_EntryGrid5 {
  Q_OBJECT
 public:
  explicit TF_CartaCorrecaoEletronica(QWidget* parent = nullptr);
  ~TF_CartaCorrecaoEletronica() override;

  // Refuses an NF-e that is not authorised (warning, then throws frame's silent abort);
  // otherwise shows the window modally and leaves the number of letters in `quantidade`.
  void gerenciarCCE(int idNotaFiscal, qint16& quantidade);

  // The entry window's OK: sends the typed letter and records it.
  void enviarCCE();
  const QString& getcStat() const { return cStat_; }
  bool getcStatusEmail() const { return statusEmail_; }

  void B_NovoClick();
  void B_Pesquisa_PrincipalClick();  // resend the e-mail
  void B_FiltroClick() override;     // preview
  void B_PrintClick() override;

  edocs::ManagerEdoc& manager() { return manager_; }
  const edocs::NFeCarta& nfe() const { return nfe_; }
  TF_CartaCorrecaoEletronicaDetalhe* detalhe() const { return detalhe_.get(); }
  widgets::DbGrid* cxGrid1DBTableView1 = nullptr;
  QLabel* lblNFe = nullptr;
  int quantidadeCartas() const;
  // The letter of the current row (0 when none).
  double cartaAtual() const;

 protected:
  void FormShow() override;
  void MainTableAfterOpen() override;

 private:
  void Atualiza_Tela();
  void reabrir(double carta);
  void exibirLog(const QString& texto, edocs::CorLog cor);
  void conectar();

  std::unique_ptr<Ui::TF_CartaCorrecaoEletronica> ui;
  edocs::ManagerEdoc manager_;
  edocs::NFeCarta nfe_;
  QString cStat_;
  bool statusEmail_ = false;
  QAction* Reenviar1 = nullptr;
  std::unique_ptr<TF_CartaCorrecaoEletronicaDetalhe> detalhe_;
};

// The entry window: the correction text, OK sends it, the progress of the send.
class TF_CartaCorrecaoEletronicaDetalhe : public QDialog {
  Q_OBJECT
 public:
  explicit TF_CartaCorrecaoEletronicaDetalhe(TF_CartaCorrecaoEletronica& cartas);
  ~TF_CartaCorrecaoEletronicaDetalhe() override;
  void limparFormulario();
  void habilitarControles(bool on);
  void B_GravaClick();
  QPlainTextEdit* cxMemoTextoCorrecao = nullptr;
  QTextEdit* logProgresso = nullptr;
  QPushButton* B_Grava = nullptr;
  QPushButton* B_Sair = nullptr;

 private:
  std::unique_ptr<Ui::TF_CartaCorrecaoEletronicaDetalhe> ui;
  TF_CartaCorrecaoEletronica& cartas_;
};

// The print dialog of the NF-e's last letter: a printer of the manager, or the PDF on
// this machine's default printer.
class TF_CartaCorrecaoEletronicaImpressao : public QDialog {
  Q_OBJECT
 public:
  explicit TF_CartaCorrecaoEletronicaImpressao(TF_CartaCorrecaoEletronica& cartas);
  ~TF_CartaCorrecaoEletronicaImpressao() override;
  void CheckUtilizaImpressaoEdocClick();
  QString impressoraSelecionadaCCe() const;
  void B_PrintClick();
  QCheckBox* CheckUtilizaImpressaoEdoc = nullptr;
  QComboBox* ComboBoxImpressoras = nullptr;
  QPushButton* B_Print = nullptr;
  int v_cte = 0;

 private:
  std::unique_ptr<Ui::TF_CartaCorrecaoEletronicaImpressao> ui;
  TF_CartaCorrecaoEletronica& cartas_;
  QString impressoras_;
  QString preferida_;
};

extern QPointer<TF_CartaCorrecaoEletronica> F_CartaCorrecaoEletronica;
