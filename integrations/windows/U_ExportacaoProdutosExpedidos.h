#pragma once

// "Exportação de Produtos Expedidos": the shipped boxes of an origin order (left) and of
// a destination order (right), moved between them with four buttons. Each order lives
// in the local database or in the master one (reached over the link); the look-ups find
// out which. The NF-e cancellation dialog uses it through SetarPedidoOrigemDestino
// (shown; a plain origin order moves every box at once) and
// DesfazerTransferenciaPedidoOrigemDestino (not shown; every box goes back).

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "frame/bases/C_Form.h"
#include "integrations/rules/caixas/TransferenciaCaixas.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TNumEdit;

namespace data {
class Session;
}

namespace Ui {
class TF_ExportacaoProdutosExpedidos;
}

class TF_ExportacaoProdutosExpedidos : public TF_Single_Form {
  Q_OBJECT
 public:
  explicit TF_ExportacaoProdutosExpedidos(data::Session &sessao, QWidget *parent = nullptr);
  ~TF_ExportacaoProdutosExpedidos() override;

  // Public state the cancellation dialog sets and reads.
  bool executandoCancelamentoNFe = false;
  bool vFinalizadaTransferencia = false;

  double pedidoOrigemAntigo = 0, pedidoDestinoAntigo = 0;
  double nSeqItemPedidoOrigem = 0, nSeqItemPedidoDestino = 0;
  QString link_PedidoOrigem, link_PedidoDestino;
  bool vSimilarComposicao = true;
  bool vDesfazerTransferenciaPedido = false;

  TNumEdit *nedtPedOrigem = nullptr, *nedtPedDestino = nullptr;
  QToolButton *btnPsqPedOrigem = nullptr, *btnPsqPedDestino = nullptr;
  QLabel *lblPedidoOrigem = nullptr, *lblPedidoDestino = nullptr;
  QLineEdit *Edt_ItemOrigem = nullptr, *Edt_ItemDestino = nullptr;
  QToolButton *b_item_origem = nullptr, *b_item_destino = nullptr;
  QLabel *lb_ItemOrigem = nullptr, *Lb_ItemDestino = nullptr;
  QTableView *cxGridOrigemDBTableView1 = nullptr, *cxGridDestinoDBTableView1 = nullptr;
  QStandardItemModel *Q_Origem = nullptr, *Q_Destino = nullptr;
  QWidget *Panel3 = nullptr, *Panel4 = nullptr, *Panel5 = nullptr;
  QPushButton *btnOrigemDestino = nullptr, *btnOrigemDestinoTodos = nullptr,
              *btnDestinoOrigem = nullptr, *btnDestinoOrigemTodos = nullptr;

  // The search dialog (statement, result column): the frame's global search unless a
  // test sets another. Null when nothing was chosen.
  std::function<QVariant(const QString &sql, int coluna)> pesquisa;

  // Moves the boxes of the origin order to the destination order, showing the window.
  void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
  // Moves the boxes of ADestino back to AOrigem without showing the window; false when
  // the cancellation must not go on.
  bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);

  void FormShow() override;
  void FormClose();

  // Each returns false when it stopped on a refusal.
  bool nedtPedOrigemExit();
  bool nedtPedDestinoExit();
  bool Edt_ItemOrigemExit();
  bool Edt_ItemDestinoExit();
  void btnPsqPedOrigemClick();
  void btnPsqPedDestinoClick();
  void b_item_origemClick();
  void b_item_destinoClick();
  void btnOrigemDestinoClick();
  void btnOrigemDestinoTodosClick();
  void btnDestinoOrigemClick();
  void btnDestinoOrigemTodosClick();
  void AtualizaBotoesTransferencia();

  // The rows of each list, as shown.
  const QList<caixas::LinhaCaixa> &caixasOrigem() const { return origem_.linhas; }
  const QList<caixas::LinhaCaixa> &caixasDestino() const { return destino_.linhas; }
  bool origemAberta() const { return origem_.aberta; }
  bool destinoAberta() const { return destino_.aberta; }

 protected:
  void done(int r) override;
  void showEvent(QShowEvent *e) override;

 private:
  struct Lista {
    QList<caixas::LinhaCaixa> linhas;
    bool aberta = false;
    QString codigo;  // the product code it was opened with
  };
  void mostra();
  bool pedidoExit(bool destino);
  bool itemExit(bool destino);
  void abreLista(bool destino, const QString &codigo);
  void fechaLista(bool destino);
  void mostraLista(bool destino);
  void pesquisaPedido(bool destino);
  void pesquisaItem(bool destino);
  void transfere(bool paraDestino, bool todos);
  void TransferirCaixas(bool paraDestino, bool todos);
  caixas::Link linkDe(bool destino) const;

  std::unique_ptr<Ui::TF_ExportacaoProdutosExpedidos> ui;
  data::Session &sessao_;
  Lista origem_, destino_;
};
