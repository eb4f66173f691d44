#include "host/workbench/Janelas.h"

#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "data/Query.h"
#include "data/Session.h"
#include "edocs/windows/U_CartaCorrecaoEletronica.h"
#include "edocs/windows/U_eDoc.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/C_DetailGrid2.h"
#include "frame/U_Library.h"
#include "frame/WindowChrome.h"
#include "invoices/EditorItemEstoque.h"
#include "invoices/U_NotasEntrada.h"
#include "invoices/U_NotasEntradaDetalhe.h"
#include "payables/ReciboPagamento.h"
#include "payables/RelatorioHistoricoPagamento.h"
#include "payables/U_Banco.h"
#include "payables/U_TipoCodBar.h"
#include "payables/ModalidadeTitulo.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Ocorrencia.h"
#include "widgets/DbGrid.h"

namespace bancada {

namespace {

data::Session& sessao() { return *DataModule_Library->Database1; }

// One value read with the key bound; a refusal naming `oQue` when there is no row.
QVariant le(const QString& sql, const QVariant& chave, const char* oQue) {
  const data::Result r = sessao().exec(sql, {data::BoundValue{chave}});
  if (r.rowCount() == 0 || r.isNull(0, 0))
    throw Recusa(std::string(oQue) + " " + chave.toString().toStdString() + " not found");
  return r.value(0, 0);
}

// The invoice list run on the invoice's book date and positioned on it; then `depois`
// with the list on screen.
void naLista(const QVariant& nota, const std::function<void(TF_NotasEntrada&)>& depois) {
  const QDate dia = le(QStringLiteral("SELECT data_livro FROM zorva_mat.nota_entrada"
                                      " WHERE sequencial_nota_entrada = $1"),
                       nota, "invoice")
                        .toDate();
  std::unique_ptr<TF_NotasEntrada> lista(TF_NotasEntrada::Create());
  lista->show();
  lista->TirvelDateTimeEdit1->setDate(dia);
  lista->TirvelDateTimeEdit2->setDate(dia);
  lista->b_executaClick();
  if (!lista->Q_Nota_Entrada->locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota))
    throw Recusa("invoice " + nota.toString().toStdString() + " is not in the invoice list");
  depois(*lista);
}

// Runs `passo` once the header editor is on screen (inside its modal loop).
void comCabecalho(const std::function<void(TF_NotasEntradaDetalhe&)>& passo) {
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, espera, [espera, passo] {
    TF_NotasEntradaDetalhe* w = F_NotasEntradaDetalhe;
    if (!w || !w->isVisible() || QApplication::activeModalWidget() != w) return;
    espera->deleteLater();
    passo(*w);
  });
  espera->start();
}

void abreListaNotas(const QVariant&, const std::function<void()>& pronto) {
  pronto();
  frame::Ex_F_NotasEntrada(true);
}

void abreCabecalho(const QVariant& nota, const std::function<void()>& pronto) {
  naLista(nota, [&](TF_NotasEntrada& lista) {
    pronto();
    lista.B_AlteraClick();
  });
}

void abreItemEstoque(const QVariant& item, const std::function<void()>& pronto) {
  const QVariant nota =
      le(QStringLiteral("SELECT sequencial_nota_entrada FROM"
                        " zorva_mat.item_entrada WHERE sequencial_item_entrada = $1"),
         item, "stock item");
  naLista(nota, [&](TF_NotasEntrada& lista) {
    bool achou = true;
    comCabecalho([&](TF_NotasEntradaDetalhe& w) {
      if (!w.Q_Item_Entrada->active() ||
          !w.Q_Item_Entrada->locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), item)) {
        achou = false;
        w.close();
        return;
      }
      pronto();
      // The header's command when the invoice allows it; else the editor itself
      // (view-only without the right to change).
      auto* comando = w.findChild<QWidget*>(QStringLiteral("b_modifica_item"));
      if (comando && comando->isEnabled()) {
        w.b_modifica_itemClick();
      } else if (EditorItemEstoque* e = w.editorItemEstoque()) {
        e->janela().AlteraRegistro(*w.Q_Item_Entrada);
      }
      w.close();
    });
    lista.B_AlteraClick();
    if (!achou) throw Recusa("the invoice's header does not list the stock item");
  });
}

void abreListaTitulos(const QVariant& titulo, const std::function<void()>& pronto) {
  std::unique_ptr<TF_Titulo_Pagar> lista(new TF_Titulo_Pagar());
  F_Titulo_Pagar = lista.get();
  if (TF_DetailGrid2* d = F_Titulo_Pagar_Detalhe) LigaHistoricoPagamento(*d);
  pronto();
  lista->exec();
}

void abreEditorTitulo(const QVariant& titulo, const std::function<void()>& pronto) {
  std::unique_ptr<TF_Titulo_Pagar> lista(new TF_Titulo_Pagar());
  F_Titulo_Pagar = lista.get();
  if (TF_DetailGrid2* d = F_Titulo_Pagar_Detalhe) LigaHistoricoPagamento(*d);
  if (titulo.isNull()) {
    // A new title, as the list's "Novo" opens it.
    lista->AbrePorChave(-1);
    pronto();
    lista->B_NovoClick();
    return;
  }
  if (!lista->AbrePorChave(titulo))
    throw Recusa("title " + titulo.toString().toStdString() +
                 " not found or not visible to the user");
  pronto();
  lista->B_AlteraClick();
}

// The title editor on the title (a demo title without --key), then `passo` inside it.
void noEditorTitulo(const QVariant& titulo, double padrao, const std::function<void()>& pronto,
                    const std::function<void(TF_Titulo_Pagar_Detalhe&)>& passo) {
  std::unique_ptr<TF_Titulo_Pagar> lista(new TF_Titulo_Pagar());
  F_Titulo_Pagar = lista.get();
  const QVariant chave = titulo.isNull() ? QVariant(padrao) : titulo;
  if (!lista->AbrePorChave(chave))
    throw Recusa("title " + chave.toString().toStdString() +
                 " not found or not visible to the user");
  QTimer::singleShot(0, lista.get(), [pronto, passo] {
    if (TF_Titulo_Pagar_Detalhe* e = F_Titulo_Pagar_Detalhe) {
      QTimer::singleShot(0, e, pronto);
      frame::guarded([&] { passo(*e); });
    }
  });
  lista->B_AlteraClick();
}

void abreGerenciadorEdoc(const QVariant& nfe, const std::function<void()>& pronto) {
  le(QStringLiteral("SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
     nfe, "NF-e");
  const std::unique_ptr<TF_eDoc> janela(new TF_eDoc());
  F_eDoc = janela.get();
  pronto();
  janela->gerenciarNFe(nfe.toInt());
}

// The title editor on the title, and `passo` once it is on screen (inside its modal
// loop); the editor closes after it.
void noEditorTituloNaTela(const QVariant& titulo,
                          const std::function<void(TF_Titulo_Pagar_Detalhe&)>& passo) {
  std::unique_ptr<TF_Titulo_Pagar> lista(new TF_Titulo_Pagar());
  F_Titulo_Pagar = lista.get();
  if (!lista->AbrePorChave(titulo))
    throw Recusa("title " + titulo.toString().toStdString() +
                 " not found or not visible to the user");
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, espera, [espera, passo] {
    TF_Titulo_Pagar_Detalhe* w = F_Titulo_Pagar_Detalhe;
    if (!w || !w->isVisible() || QApplication::activeModalWidget() != w) return;
    espera->deleteLater();
    frame::guarded([&] { passo(*w); });
    w->close();
  });
  espera->start();
  lista->B_AlteraClick();
}

void abreOcorrencia(const QVariant& titulo, const std::function<void()>& pronto) {
  noEditorTituloNaTela(titulo, [&](TF_Titulo_Pagar_Detalhe& e) {
    pronto();
    e.Ocorrencias->b_add_ocorrenciaClick();
  });
}

void abreAnexos(const QVariant& titulo, const std::function<void()>& pronto) {
  noEditorTituloNaTela(titulo, [&](TF_Titulo_Pagar_Detalhe& e) {
    pronto();
    // The first attachment when the title has one, else a new one.
    if (e.Ocorrencias->Q_TituloPagarAnexos->isEmpty())
      e.Ocorrencias->B_AdicionaAnexosClick();
    else
      e.Ocorrencias->B_ModificaAnexosClick();
  });
}

void abreRecibo(const QVariant& titulo, const std::function<void()>& pronto) {
  std::unique_ptr<TF_Titulo_Pagar> lista(new TF_Titulo_Pagar());
  F_Titulo_Pagar = lista.get();
  if (!lista->AbrePorChave(titulo))
    throw Recusa("title " + titulo.toString().toStdString() +
                 " not found or not visible to the user");
  lista->DBGrid1->selectRow(0);
  pronto();
  lista->B_ReciboClick();
}

void abreBancos(const QVariant&, const std::function<void()>& pronto) {
  TF_Banco lista;
  pronto();
  lista.exec();
}

// The bank editor on a bank of the list (a new bank without a key); `depois` with the
// editor on screen, or the editor itself when no `depois` is given.
void abreBanco(const QVariant& banco, const std::function<void()>& pronto,
               const std::function<void(TF_Banco_Detalhe&)>& depois = {}) {
  TF_Banco lista;
  lista.Q_Banco->open();
  if (banco.isNull()) {
    pronto();
    lista.B_NovoClick();
    return;
  }
  if (!lista.Q_Banco->locate(QStringLiteral("CODIGO_BANCO"), banco))
    throw Recusa("bank " + banco.toString().toStdString() + " not found");
  if (!depois) {
    pronto();
    lista.B_AlteraClick();
    return;
  }
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, espera, [espera, &lista, depois] {
    TF_Banco_Detalhe* w = lista.F_Banco_Detalhe;
    if (!w || !w->isVisible() || QApplication::activeModalWidget() != w) return;
    espera->deleteLater();
    depois(*w);
    w->close();
  });
  espera->start();
  lista.B_AlteraClick();
}

void abreTipoCodBar(const QVariant& tipo, const std::function<void()>& pronto) {
  const QVariant banco = le(QStringLiteral("SELECT codigo_banco FROM zorva_fin.tipo_codbar"
                                           " WHERE id_tipo_codbar = $1"),
                            tipo, "bar-code layout type");
  abreBanco(
      banco, [] {},
      [&](TF_Banco_Detalhe& e) {
        if (!e.Q_TipoCodBar->locate(QStringLiteral("ID_TIPO_CODBAR"), tipo))
          throw Recusa("bar-code layout type not listed under its bank");
        pronto();
        e.B_ModificaTipoClick();
      });
}

void abreCartasCorrecao(const QVariant& nfe, const std::function<void()>& pronto) {
  le(QStringLiteral("SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
     nfe, "NF-e");
  const std::unique_ptr<TF_CartaCorrecaoEletronica> janela(new TF_CartaCorrecaoEletronica());
  F_CartaCorrecaoEletronica = janela.get();
  pronto();
  qint16 quantidade = 0;
  janela->gerenciarCCE(nfe.toInt(), quantidade);
}

}  // namespace

const std::vector<Janela>& Janelas() {
  static const std::vector<Janela> janelas{
      {QStringLiteral("TF_NotasEntrada"), QStringLiteral("the invoice list, as the host opens it"),
       false, &abreListaNotas},
      {QStringLiteral("TF_NotasEntradaDetalhe"),
       QStringLiteral("the header editor on the invoice --key (sequencial_nota_entrada)"), true,
       &abreCabecalho},
      {QStringLiteral("TF_NotasEntradaDetalheItem"),
       QStringLiteral("the stock-item editor on the item --key (sequencial_item_entrada)"), true,
       &abreItemEstoque},
      {QStringLiteral("TF_Titulo_Pagar"), QStringLiteral("the payable-title list, shown"), false,
       &abreListaTitulos},
      {QStringLiteral("TF_Titulo_Pagar_Detalhe"),
       QStringLiteral("the payable-title editor on the title --key (sequencial_titulo_pagar); "
                      "without a key on a new title"),
       false, &abreEditorTitulo},
      {QStringLiteral("TF_Titulo_Pagar_Detalhe_Custo"),
       QStringLiteral("a cost line of the title --key (default 31) in the line editor"), false,
       [](const QVariant& t, const std::function<void()>& pronto) {
         noEditorTitulo(t, 31, pronto, [](TF_Titulo_Pagar_Detalhe& e) {
           if (e.Q_Custo_Titulo_Pagar->isEmpty())
             e.b_adicionaClick();
           else
             e.b_modificaClick();
         });
       }},
      {QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade"),
       QStringLiteral("the first payment-modality record of the title --key (default 35) in the "
                      "modality editor; a new record when the title has none"),
       false,
       [](const QVariant& t, const std::function<void()>& pronto) {
         noEditorTitulo(t, 35, pronto, [](TF_Titulo_Pagar_Detalhe& e) {
           if (e.Q_Titulo_Modalidade->isEmpty())
             e.AbaModalidade->SpeedButton1Click();
           else
             e.AbaModalidade->SpeedButton2Click();
         });
       }},
      {QStringLiteral("TF_GerarParcelasContasPagar"),
       QStringLiteral("the installment generator on the title --key (default 60)"), false,
       [](const QVariant& t, const std::function<void()>& pronto) {
         noEditorTitulo(t, 60, pronto, [](TF_Titulo_Pagar_Detalhe& e) { e.b_parcelaClick(); });
       }},
      {QStringLiteral("TF_eDoc"),
       QStringLiteral("the e-document manager on the NF-e --key (id_nota_fiscal)"), true,
       &abreGerenciadorEdoc},
      {QStringLiteral("TF_Titulo_Pagar_Detalhe_Ocorrencia"),
       QStringLiteral("a new occurrence of the title --key (sequencial_titulo_pagar), from its "
                      "editor"),
       true, &abreOcorrencia},
      {QStringLiteral("TF_Titulo_Pagar_Detalhe_Anexos"),
       QStringLiteral("the first attachment of the title --key (a new one when it has none), "
                      "from its editor (demo: 33 and 21 carry files)"),
       true, &abreAnexos},
      {QStringLiteral("TF_Titulo_Pagar_DataPagamento"),
       QStringLiteral("the payment receipt of the title --key in the configured layout "
                      "(IMPRIME_RECIBO_PAGAR; LAYOUT_C and LAYOUT_D ask the date first)"),
       true, &abreRecibo},
      {QStringLiteral("TF_Banco"), QStringLiteral("the bank register, shown"), false, &abreBancos},
      {QStringLiteral("TF_Banco_Detalhe"),
       QStringLiteral(
           "the bank editor on the bank --key (codigo_banco); without a key on a new bank"),
       false, [](const QVariant& k, const std::function<void()>& p) { abreBanco(k, p); }},
      {QStringLiteral("TF_TipoCodBar"),
       QStringLiteral("the bar-code layout type editor on the type --key (id_tipo_codbar)"), true,
       &abreTipoCodBar},
      {QStringLiteral("TF_CartaCorrecaoEletronica"),
       QStringLiteral("the correction letters of the NF-e --key (id_nota_fiscal)"), true,
       &abreCartasCorrecao},
  };
  return janelas;
}

const Janela* JanelaPorNome(const QString& nome) {
  for (const Janela& j : Janelas())
    if (j.nome.compare(nome, Qt::CaseInsensitive) == 0) return &j;
  return nullptr;
}

}  // namespace bancada
