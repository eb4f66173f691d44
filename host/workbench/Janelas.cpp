/*
 * Holds the table that leads from a window name and an optional --key to the code that opens that
 * window on demonstration data. Janelas builds the table and JanelaPorNome searches it. An opener
 * usually resolves the key, prepares the rows or lists the window reads, and calls pronto just
 * before a modal loop takes over. Since a modal call returns only when its window closes, steps
 * inside a window are arranged beforehand with timers. Keys that lead nowhere raise Recusa, and
 * AjusteDaEntrada puts back the settings that some entries change for their own run.
 */
#include "host/workbench/Janelas.h"

#include <QLineEdit>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/data/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/data/Session.h"
#include "bank_slips/layouts/Boleto.h"
#include "edocs/operations/DocumentoModelo.h"
#include "edocs/windows/U_CartaCorrecaoEletronica.h"
#include "edocs/windows/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "edocs/windows/U_ImprimeDocumento.h"
#include "edocs/windows/U_eDocImpressaoDocumentos.h"
#include "edocs_other/hooks/PaginaCTeEdoc.h"
#include "edocs_other/cte/CartaFreteCTe.h"
#include "edocs/windows/U_LayoutNotaFiscal.h"
#include "edocs/windows/U_LayoutNotaFiscalDesigner.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs/windows/U_eDocSetaChaveNFSe.h"
#include "edocs/windows/U_eDoc_Impressao_Comprovantes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Preview.h"
#include "host/workbench/BoletosDemonstracao.h"
#include "host/workbench/BoletosRecebiveis.h"
#include "host/workbench/CuponsPdv.h"
#include "host/workbench/DocumentosRecebiveis.h"
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"
#include "frame/bases/C_DetailGrid2.h"
#include "frame/U_Library.h"
#include "frame/bases/WindowChrome.h"
#include "frame/bases/NumEdit.h"
#include "integrations/windows/U_ExportacaoProdutosExpedidos.h"
#include "invoices/hooks/EditorItemEstoque.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "payables/windows/ReciboPagamento.h"
#include "payables/windows/RelatorioHistoricoPagamento.h"
#include "payables/windows/U_Banco.h"
#include "payables/windows/U_TipoCodBar.h"
#include "payables/windows/ModalidadeTitulo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"
#include "platform/widgets/DbGrid.h"

namespace bancada {

namespace {

data::Session& sessao() { return *DataModule_Library->Database1; }

// One value read with the key bound; a refusal naming `oQue` when there is no row.
QVariant le(const QString& sql, const QVariant& chave, const char* oQue) {
  const data::Result r = sessao().exec(sql, {data::BoundValue{chave}});
  // A null value counts as missing, not only an absent row. This matters for aggregates: SELECT
  // min(...) over no rows still returns one row, holding null. A caller for whom null is
  // acceptable must turn it into a value in its SQL, as the routing entry does with coalesce.
  if (r.rowCount() == 0 || r.isNull(0, 0))
    throw Recusa(std::string(oQue) + " " + chave.toString().toStdString() + " not found");
  return r.value(0, 0);
}

// What an entry changes of the demo's settings for its own run, put back as it was when the
// entry ends, also when it fails: the columns of the rows the condition names, read before
// the change. The table, key and columns are the entries' own constants.
class AjusteDaEntrada {
 public:
  AjusteDaEntrada(const QString& tabela, const QString& chave, const QStringList& colunas,
                  const QString& onde, const QVector<data::BoundValue>& valores = {})
      : tabela_(tabela), chave_(chave), colunas_(colunas) {
    // The key is selected ahead of the columns, so it is field 0 and the columns are fields 1 to
    // n. The object must be created before the entry's own UPDATE, or it would remember the
    // changed values as the old ones.
    const data::Result r =
        sessao().exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                          .arg(chave, colunas.join(QStringLiteral(", ")), tabela, onde),
                      valores);
    for (int i = 0; i < r.rowCount(); ++i) {
      QVector<data::BoundValue> linha;
      // Values are held as text whatever the column's type, and a null stays null, so that it goes
      // back as null and not as an empty string.
      for (int c = 1; c <= colunas.size(); ++c)
        linha.push_back(data::BoundValue{r.isNull(i, c) ? QVariant() : QVariant(r.text(i, c))});
      // The key goes last in the row, which matches the parameter order of the UPDATE in the
      // destructor: columns first, key after them.
      linha.push_back(data::BoundValue{r.text(i, 0)});
      linhas_.push_back(linha);
    }
  }
  // Copying is ruled out because each copy would write the old values back at the end of its own
  // life, possibly while the entry still needs the changed ones.
  AjusteDaEntrada(const AjusteDaEntrada&) = delete;
  AjusteDaEntrada& operator=(const AjusteDaEntrada&) = delete;
  ~AjusteDaEntrada() noexcept {
    QStringList sets;
    // Numbers the parameters from 1: for layout_integracao and id_api_ravex the list reads
    // "layout_integracao = $1, id_api_ravex = $2", and the key then becomes $3.
    for (int c = 0; c < colunas_.size(); ++c)
      sets << QStringLiteral("%1 = $%2").arg(colunas_[c]).arg(c + 1);
    // The key column is compared as text because the constructor kept its value as text.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3::text = $%4")
                            .arg(tabela_, sets.join(QStringLiteral(", ")), chave_)
                            .arg(colunas_.size() + 1);
    // Each row is restored on its own, so one that fails is reported and the others still go back.
    // The exception must not leave: the destructor is noexcept, and letting it out would end the
    // program.
    for (const QVector<data::BoundValue>& linha : linhas_) {
      try {
        sessao().exec(sql, linha);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "zorva_workbench: %s not put back: %s\n", tabela_.toUtf8().constData(),
                     e.what());
      }
    }
  }

 private:
  QString tabela_, chave_;
  QStringList colunas_;
  QVector<QVector<data::BoundValue>> linhas_;
};

// The trip window as the order window opens it for the Ravex REST API: its current order
// ("N/1", with its customer's type; the order's company) or vehicle ("N/2"; the first
// company at that API), the matching hidden button shown.
void abreRegistrosRavex(const QString& chave, const std::function<void()>& pronto) {
  // The part before the slash is the code and the ending tells what it is: "7203/1" is order 7203,
  // "73/2" is vehicle 73. The ending is not tested further, because the table entry calls this
  // only for keys ending in /1 or /2.
  const bool pedido = chave.endsWith(QLatin1String("/1"));
  const QVariant codigo = chave.section(u'/', 0, 0).toDouble();
  integracoes::JanelaChamadora janela;
  TF_IntegracaoMonitoramentoViagens j;
  if (pedido) {
    j.estado().vCodigoEmpresa =
        le(QStringLiteral(
               "SELECT codigo_empresa FROM zorva_ven.pedido WHERE sequencial_pedido = $1"),
           codigo, "order")
            .toInt();
    janela.sequencial_pedido = codigo;
    // The customer that receives the goods goes before the one that ordered, hence the coalesce.
    // The LEFT JOIN keeps the row of a customer without a type, which then gives a null
    // description.
    const data::Result t =
        sessao().exec(QStringLiteral("SELECT t.descricao FROM zorva_ven.pedido p"
                                     "  JOIN zorva_fin.cliente c ON c.codigo_cliente = "
                                     "coalesce(p.codigo_cliente_remessa, p.codigo_cliente)"
                                     "  LEFT JOIN zorva_fin.tipo_cliente t ON "
                                     "t.sequencial_tipo_cliente = c.sequencial_tipo_cliente"
                                     " WHERE p.sequencial_pedido = $1"),
                      {data::BoundValue{codigo}});
    janela.descricao_tipo_cliente = t.rowCount() ? t.value(0, 0) : QVariant();
    j.btnEnviaPedidos->show();
  } else {
    // Called only to refuse an unknown vehicle; the value it returns is not used.
    le(QStringLiteral("SELECT codigo FROM zorva_fro.equipamento WHERE codigo = $1"), codigo,
       "vehicle");
    // The fleet is shared: the first company at the Ravex REST API sends it.
    j.estado().vCodigoEmpresa =
        le(QStringLiteral(
               "SELECT min(codigo_empresa) FROM zorva_ven.parametros WHERE layout_integracao = $1"),
           QStringLiteral("X"), "company at layout")
            .toInt();
    janela.codigo_equipamento = codigo;
    j.btnEnviaCarga->show();
  }
  // The caller's data is handed over once, after the branch has filled it and before exec, so the
  // window has it from the moment it opens.
  j.operacoes().chamadora = janela;
  pronto();
  j.exec();
}

// The invoice list run on the invoice's book date and positioned on it; then `depois`
// with the list on screen.
void naLista(const QVariant& nota, const std::function<void(TF_NotasEntrada&)>& depois) {
  // The list is filtered by date, so the invoice's own book date is looked up first. An invoice
  // without that date is refused here as not found, since le treats null as missing.
  const QDate dia = le(QStringLiteral("SELECT data_livro FROM zorva_mat.nota_entrada"
                                      " WHERE sequencial_nota_entrada = $1"),
                       nota, "invoice")
                        .toDate();
  std::unique_ptr<TF_NotasEntrada> lista(TF_NotasEntrada::Create());
  lista->show();
  // Both ends of the period get the same day, which keeps the list down to that day's invoices.
  // The dates must be set before b_executaClick runs the query.
  lista->TirvelDateTimeEdit1->setDate(dia);
  lista->TirvelDateTimeEdit2->setDate(dia);
  lista->b_executaClick();
  // The list may leave out an invoice that exists, so its presence is checked again here before a
  // step is run on it.
  if (!lista->Q_Nota_Entrada->locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota))
    throw Recusa("invoice " + nota.toString().toStdString() + " is not in the invoice list");
  // The list lives only until this call returns; whatever depois opens must be finished by then.
  depois(*lista);
}

// Runs `passo` once the header editor is on screen (inside its modal loop).
void comCabecalho(const std::function<void(TF_NotasEntradaDetalhe&)>& passo) {
  // Must be called before the click that opens the editor, because that click does not return
  // while the editor is open. The timer then ticks inside the editor's own loop, every 20 ms,
  // until the editor is visible and is the active modal window.
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, espera, [espera, passo] {
    TF_NotasEntradaDetalhe* w = F_NotasEntradaDetalhe;
    if (!w || !w->isVisible() || QApplication::activeModalWidget() != w) return;
    // The timer is given up before the step runs, so a step that closes the editor does not leave
    // it polling.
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
  // The lambda can capture by reference because naLista calls it before returning.
  naLista(nota, [&](TF_NotasEntrada& lista) {
    pronto();
    lista.B_AlteraClick();
  });
}

void abreItemEstoque(const QVariant& item, const std::function<void()>& pronto) {
  // A stock item is reached through its invoice: the item gives the invoice, the list opens on it,
  // the header editor opens on the list's row and the item is located inside the header.
  const QVariant nota =
      le(QStringLiteral("SELECT sequencial_nota_entrada FROM"
                        " zorva_mat.item_entrada WHERE sequencial_item_entrada = $1"),
         item, "stock item");
  naLista(nota, [&](TF_NotasEntrada& lista) {
    // Carries the result out of the timer step. The step runs inside the event loop, where an
    // exception could not travel back to this function, so it only notes the failure and the
    // refusal is raised after the editor has closed.
    bool achou = true;
    comCabecalho([&](TF_NotasEntradaDetalhe& w) {
      // A query that is not open cannot be searched, so both cases count as the item not being
      // listed. The header is closed at once, otherwise B_AlteraClick below would wait for a
      // person.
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
      // Closing the header ends its modal loop and lets B_AlteraClick return.
      w.close();
    });
    lista.B_AlteraClick();
    if (!achou) throw Recusa("the invoice's header does not list the stock item");
  });
}

void abreListaTitulos(const QVariant& titulo, const std::function<void()>& pronto) {
  std::unique_ptr<TF_Titulo_Pagar> lista(new TF_Titulo_Pagar());
  // The global gets the bare pointer while the unique_ptr remains the owner, so the window is
  // destroyed when this function ends.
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
  // The title is looked up before pronto, so a refused key never reports a window as ready.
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
  // The editor built before the step that reaches it is posted: its building runs the
  // event loop, and the step would find no editor yet.
  F_Titulo_Pagar_Detalhe.data();
  // The default title applies only to a missing key; a key that was given but does not exist is
  // refused, not replaced by the default.
  const QVariant chave = titulo.isNull() ? QVariant(padrao) : titulo;
  if (!lista->AbrePorChave(chave))
    throw Recusa("title " + chave.toString().toStdString() +
                 " not found or not visible to the user");
  // Posted before B_AlteraClick, which blocks: a zero timer fires as soon as the editor's modal
  // loop starts to handle events, and that is the moment when the step can work inside the editor.
  QTimer::singleShot(0, lista.get(), [pronto, passo] {
    if (TF_Titulo_Pagar_Detalhe* e = F_Titulo_Pagar_Detalhe) {
      // The step itself opens a further modal window, so pronto cannot simply follow it. Posted as
      // another zero timer, it fires inside that inner window's loop. With the editor as its
      // context it is dropped if the editor is gone by then.
      QTimer::singleShot(0, e, pronto);
      frame::guarded([&] { passo(*e); });
    }
  });
  lista->B_AlteraClick();
}

void abreGerenciadorEdoc(const QVariant& nfe, const std::function<void()>& pronto) {
  // Checks that the NF-e exists before a window is built for it; the id read back is not needed.
  le(QStringLiteral("SELECT id_nota_fiscal FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
     nfe, "NF-e");
  const std::unique_ptr<TF_eDoc> janela(new TF_eDoc());
  F_eDoc = janela.get();
  pronto();
  janela->gerenciarNFe(nfe.toInt());
}

// While the workbench runs: the NF-e cancellation's justification written as the clerk
// writes it, whenever that dialog shows with it empty, so that a walk can confirm the
// dialog with --click B_Sair.
void justificaCancelamentoNFe(const QString& texto) {
  // The timer belongs to the application and is not stopped, so it also serves a cancellation
  // dialog that is opened a second time. Call this before the manager opens, since that call
  // blocks until the manager closes.
  auto* justifica = new QTimer(qApp);
  justifica->setInterval(50);
  QObject::connect(justifica, &QTimer::timeout, justifica, [texto] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != QLatin1String("F_eDocCancelamento") || !w->isVisible()) continue;
      // Only an empty field is written, so a text typed by a person is kept and the 50 ms ticks do
      // not rewrite it.
      if (auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("MemoJustificativaCancelamento"));
          m && m->toPlainText().isEmpty())
        m->setPlainText(texto);
    }
  });
  justifica->start();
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
  // Differs from noEditorTitulo in two ways: it waits until the editor is really on screen, and it
  // closes the editor once the step is over. The step must therefore do all its work, including
  // its modal windows, before it returns.
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  QObject::connect(espera, &QTimer::timeout, espera, [espera, passo] {
    TF_Titulo_Pagar_Detalhe* w = F_Titulo_Pagar_Detalhe;
    if (!w || !w->isVisible() || QApplication::activeModalWidget() != w) return;
    espera->deleteLater();
    frame::guarded([&] { passo(*w); });
    // Outside the guarded call, so that the editor closes and B_AlteraClick returns after the step
    // has run.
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
  // The receipt button works from the list without opening the editor, so the title's row is
  // selected explicitly first.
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
  // The lista window is not shown yet at this point, so its query is opened by hand; locate needs
  // the rows.
  lista.Q_Banco->open();
  if (banco.isNull()) {
    pronto();
    lista.B_NovoClick();
    return;
  }
  if (!lista.Q_Banco->locate(QStringLiteral("CODIGO_BANCO"), banco))
    throw Recusa("bank " + banco.toString().toStdString() + " not found");
  // Without a step the editor itself is the window wanted, so pronto is called here. With a step,
  // pronto is left to the step, which knows when its own window is about to open.
  if (!depois) {
    pronto();
    lista.B_AlteraClick();
    return;
  }
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  // The list is captured by reference. That holds because B_AlteraClick below does not return
  // until the editor closes, and the list is a local of this function.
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
  // The layout type's key says nothing of its bank, while the editor is reached through the bank,
  // so the bank is looked up first.
  const QVariant banco = le(QStringLiteral("SELECT codigo_banco FROM zorva_fin.tipo_codbar"
                                           " WHERE id_tipo_codbar = $1"),
                            tipo, "bar-code layout type");
  // An empty pronto is passed to abreBanco; the real one is called in the step, once the type has
  // been found under its bank.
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

void abreCertificado(const QVariant& nota, const std::function<void()>& pronto) {
  // Refuses an unknown invoice first, because the joined query below is read at row 0 directly.
  le(QStringLiteral("SELECT sequencial_nota_saida FROM zorva_mat.nota_saida"
                    " WHERE sequencial_nota_saida = $1"),
     nota, "outgoing invoice");
  const data::Result r = sessao().exec(
      QStringLiteral("SELECT n.nota_saida, n.codigo_empresa, e.razao_social,"
                     "       e.cidade || ' - ' || e.uf"
                     "  FROM zorva_mat.nota_saida n"
                     "  JOIN zorva_fis.empresa e ON e.codigo_empresa = n.codigo_empresa"
                     " WHERE n.sequencial_nota_saida = $1"),
      {data::BoundValue{nota}});
  edocs::NotaCertificado n;
  n.sequencialNotaSaida = nota.toLongLong();
  n.notaSaida = r.value(0, 0).toLongLong();
  n.codigoEmpresa = r.value(0, 1).toInt();
  n.nomeEmpresa = r.value(0, 2).toString();
  n.cidade = r.value(0, 3).toString();
  TF_Rel_Nota_Avulsa_Certificado_Sanitario janela(n);
  janela.setTipoDocumento(1);
  pronto();
  janela.exec();
}

void abreImprimeDocumento(const QVariant& modelo, const std::function<void()>& pronto) {
  // Without a key the model 3 is used. The number stays a string since the same text is typed into
  // the document field further down.
  const QString numero = modelo.isNull() ? QStringLiteral("3") : modelo.toString();
  if (!edocs::descricaoModeloUsuario(sessao(), numero.toDouble()))
    throw Recusa("document model " + numero.toStdString() + " not found or not the user's");
  const std::unique_ptr<TF_ImprimeDocumento> janela(new TF_ImprimeDocumento());
  F_ImprimeDocumento = janela.get();
  janela->edtDocumento->setText(numero);
  // Setting the text from code does not make the field lose focus, so the exit handler is called
  // by hand to react to the number as if it had been typed.
  janela->edtDocumentoExit();
  pronto();
  janela->exec();
  // The window is destroyed when the function returns, so the global must not go on pointing to
  // it.
  F_ImprimeDocumento = nullptr;
}

void abreDocumentosCte(const QVariant& ctes, const std::function<void()>& pronto) {
  // The whole list is parsed before anything is written: in "901,x" the second part refuses the
  // run and list 16 is left as it was.
  QVariantList ids;
  const QString lista = ctes.isNull() ? QStringLiteral("901,902") : ctes.toString();
  for (const QString& id : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok) throw Recusa("not a CT-e id: " + id.toStdString());
    ids << n;
  }
  // The ids are needed twice: list 16 in the database for the window, and idsCte for the functions
  // that take them as arguments.
  edocs::substituiClausulaIn(sessao(), 16, ids);
  const std::unique_ptr<TF_eDocImpressaoDocumentos> janela(new TF_eDocImpressaoDocumentos());
  F_eDocImpressaoDocumentos = janela.get();
  // The freight letters and fuelling orders of the same CT-e.
  QList<double> idsCte;
  for (const QVariant& id : ids) idsCte << id.toDouble();
  cte::ligaDocumentosCTe(*janela, sessao(), idsCte);
  pronto();
  janela->exec();
  F_eDocImpressaoDocumentos = nullptr;
  // As the manager's "Documentos" does: the letters printed enter as incoming invoices.
  cte::geraNotaEntradaCartaFrete(sessao(), idsCte);
}

// The shipped-box transfer on two orders ("ORIGEM/DESTINO"; default the demo's order 501
// and the master database's 9601), both looked up, as a user who typed them sees it.
void abreTransferenciaCaixas(const QVariant& chave, const std::function<void()>& pronto) {
  const QStringList partes = chave.toString().split(QLatin1Char('/'));
  bool okO = false, okD = false;
  const double origem = chave.isNull() ? 501 : partes.value(0).toDouble(&okO);
  const double destino = chave.isNull() ? 9601 : partes.value(1).toDouble(&okD);
  // A key without a slash, such as "501", gives an empty second part that does not convert and is
  // refused. The flags stay false when there is no key, which is why the test looks at chave
  // first.
  if (!chave.isNull() && (!okO || !okD)) throw Recusa("the key must be two orders, ORIGEM/DESTINO");
  TF_ExportacaoProdutosExpedidos janela(sessao());
  janela.nedtPedOrigem->setValue(origem);
  janela.nedtPedDestino->setValue(destino);
  janela.Edt_ItemOrigem->setText(QStringLiteral("0"));
  janela.Edt_ItemDestino->setText(QStringLiteral("0"));
  pronto();
  // Posted before exec so that it runs once the window's loop is turning, after whatever the
  // window does on being shown.
  QTimer::singleShot(0, &janela, [&janela] {
    // Every product on both sides, as the item fields' exits list them.
    janela.nedtPedOrigem->setEnabled(true);
    janela.nedtPedDestino->setEnabled(true);
    janela.Edt_ItemOrigemExit();
    janela.Edt_ItemDestinoExit();
  });
  janela.exec();
}

// The e-document manager opened as another module of the host opens it on one of its
// list pages: the ids of --key (separated by commas, `padrao` without a key) listed under
// the CLAUSULA_IN key the page reads.
void abreGerenciadorLista(const QVariant& chave, const QString& padrao, int clausula,
                          const std::function<void(TF_eDoc&)>& abrir,
                          const std::function<void()>& pronto) {
  // Fills the list, builds the manager and lets abrir choose the page. The caller passes the list
  // number that its page reads: the NFS-e entry uses 5 in both places, and the two must stay
  // equal.
  QVariantList ids;
  const QString lista = chave.isNull() ? padrao : chave.toString();
  for (const QString& id : lista.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok) throw Recusa("not an id: " + id.toStdString());
    ids << n;
  }
  edocs::substituiClausulaIn(sessao(), clausula, ids);
  const std::unique_ptr<TF_eDoc> janela(new TF_eDoc());
  F_eDoc = janela.get();
  pronto();
  // Runs the page until its window closes. Timers that work inside the page are therefore set up
  // within abrir, ahead of its gerenciar call.
  abrir(*janela);
  F_eDoc = nullptr;
}

// The demo's emission manager (company 1's) switched to the MDF-e mode `modo`
// ("CONTINGENCIA", "NORMAL"), as the mode combo of a window would ask it.
void modoManagerMDFe(const QString& modo) {
  // The manager's host and port come from company 1's parameters; without a host there is nothing
  // to ask, and the entry is refused.
  const data::Result r = sessao().exec(QStringLiteral(
      "SELECT edoc_host, edoc_porta FROM zorva_nfe.parametros WHERE codigo_empresa = 1"));
  if (r.rowCount() == 0 || r.isNull(0, 0)) throw Recusa("company 1 has no emission manager");
  net::HttpClient cliente(net::Timeouts{2000, 5000});
  net::HttpRequest pedido;
  pedido.url = QStringLiteral("http://%1:%2/ManagerAPIWeb/mdfe/modo?Modo=%3")
                   .arg(r.text(0, 0), r.text(0, 1), modo)
                   .toUtf8();
  // A failed switch is raised to the caller, so an entry that needs contingency does not open its
  // window in the wrong mode.
  if (!cliente.perform(pedido).ok()) throw Recusa("the emission manager did not change its mode");
}

// Once the manager window shows its page: the first contingency motive chosen, as the
// clerk chooses it.
void escolheMotivoAoAbrir(TF_eDoc& janela) {
  // The timer is a child of the window and goes with it. The first tick that finds the window
  // visible is the only attempt: the timer stops there, whether or not the combo had a motive to
  // choose.
  QPointer<TF_eDoc> j(&janela);
  auto* t = new QTimer(&janela);
  t->setInterval(50);
  QObject::connect(t, &QTimer::timeout, &janela, [j, t] {
    if (!j || !j->isVisible()) return;
    if (auto* c = j->findChild<QComboBox*>(QStringLiteral("ComboBoxMotivoContingencia"));
        c && c->count() > 0)
      c->setCurrentIndex(0);
    t->stop();
  });
  t->start();
}

// While the manager window is open: the cancellation's justification written as the clerk
// writes it, whenever that dialog shows with it empty.
void justificaCancelamentoAoAbrir(TF_eDoc& janela) {
  // This timer is not stopped while the window lives, so each time the dialog comes up with an
  // empty field the text is written again. As a child of the window it ends with it, unlike the
  // one in justificaCancelamentoNFe, which belongs to the application.
  auto* t = new QTimer(&janela);
  t->setInterval(50);
  QObject::connect(t, &QTimer::timeout, &janela, [] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    // The field is searched for inside the active modal window, so other dialogs, which have no
    // field of that name, are left alone.
    if (auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("MemoJustificativaCancelamento"));
        m && m->isVisible() && m->toPlainText().isEmpty())
      m->setPlainText(QStringLiteral("Viagem desfeita: manifesto emitido por engano"));
  });
  t->start();
}

// Once the manager window shows its page: every row of `q` ticked, as the clerk ticks them.
void marcaTodasAoAbrir(TF_eDoc& janela, data::Query* q) {
  QPointer<TF_eDoc> j(&janela);
  auto* t = new QTimer(&janela);
  t->setInterval(50);
  QObject::connect(t, &QTimer::timeout, &janela, [j, t, q] {
    // Waits for the query as well as for the window, because the page may be on screen before its
    // rows are open.
    if (!j || !j->isVisible() || !q->active()) return;
    // Stopped before the rows are walked, so they are ticked once and a tick taken off later is
    // not put back.
    t->stop();
    for (q->first(); !q->eof(); q->next()) {
      q->edit();
      q->fieldByName(QStringLiteral("SEL")).setAsInteger(1);
      q->post();
    }
    // The walk leaves the query past its last row, so it is moved back to the first, where the
    // clerk would expect it.
    q->first();
  });
  t->start();
}

void abreLayouts(const QVariant&, const std::function<void()>& pronto) {
  TF_LayoutNotaFiscal lista;
  pronto();
  lista.exec();
}

// The designer on a layout, opened from the list's editor as a user opens it.
void abreDesignerLayout(const QVariant& layout, const std::function<void()>& pronto) {
  const QVariant id = le(QStringLiteral("SELECT id_layout_nota_fiscal FROM"
                                        " zorva_fis.layout_nota_fiscal"
                                        " WHERE id_layout_nota_fiscal = $1"),
                         layout, "layout");
  TF_LayoutNotaFiscal lista;
  lista.MainTable->open();
  // The editor opens on the list's current record, so positioning the table here decides which
  // layout reaches the designer.
  if (!lista.MainTable->locate(QStringLiteral("ID_LAYOUT_NOTA_FISCAL"), id))
    throw Recusa("layout " + layout.toString().toStdString() + " not listed");
  auto* espera = new QTimer(qApp);
  espera->setInterval(20);
  // The wait is the same as for the other editors: it starts before B_AlteraClick and acts inside
  // that call. When the designer is closed the editor is closed as well, and the click returns.
  QObject::connect(espera, &QTimer::timeout, espera, [espera, &lista, pronto] {
    TF_LayoutNotaFiscalDetalhe* e = lista.F_LayoutNotaFiscalDetalhe;
    if (!e->isVisible() || QApplication::activeModalWidget() != e) return;
    espera->deleteLater();
    pronto();
    frame::guarded([e] { e->B_AbrirArquivoClick(); });
    e->close();
  });
  espera->start();
  lista.B_AlteraClick();
}

// The bank slip of a demo-like title of the bank --key, written as PDF into the module's
// temporary folder and shown in the report viewer (whose Save keeps a copy): 21, 104 and 399
// (unregistered) print on forms of their own, every other bank on the general one.
void abreBoleto(const QVariant& banco, const std::function<void()>& pronto) {
  const int codigo = banco.isValid() ? banco.toInt() : 1;
  // A text that is not a number converts to 0 and is refused here together with negative codes and
  // those of more than three digits.
  if (codigo <= 0 || codigo > 999)
    throw Recusa("bank " + banco.toString().toStdString() + " not found");
  // Bank codes are compared as three-digit texts, so 1 becomes "001" and 21 becomes "021".
  const QString c = QStringLiteral("%1").arg(codigo, 3, 10, QLatin1Char('0'));
  const std::unique_ptr<cobranca::TqzTitulo> t =
      c == u"104"   ? tituloDoFormulario(boletos::Formulario::TBoleto104)
      : c == u"399" ? tituloDoFormulario(boletos::Formulario::TBoletoSemRegistro)
                    : tituloDemonstracao(c);
  t->ImprimeComprovanteEntrega = cobranca::aSim;
  boletos::Apresentacao a;
  a.visualizar = [&pronto](const reports::Document& doc, const QString& titulo) {
    TF_Preview preview;
    preview.setWindowTitle(titulo.trimmed());
    pronto();
    preview.Execute(doc);
  };
  QStringList instrucoes;
  boletos::GerarPDF(*t, QStringLiteral("V"), QStringLiteral("A"), instrucoes, a);
}

}  // namespace

const std::vector<Janela>& Janelas() {
  // Built on the first call and kept until the program ends, so references and pointers into it
  // stay valid. In each entry the flag before the opener is true where the opener uses the key as
  // given, and false where it ignores a missing key, has a default for it or opens without one.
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
           // A title without cost lines has nothing to modify, so a new line is opened in that
           // case.
           if (e.Q_Custo_Titulo_Pagar->isEmpty())
             e.b_adicionaClick();
           else
             e.b_modificaClick();
         });
       }},
      {QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade"),
       QStringLiteral("the first payment-modality record of the title --key (default 35) in the "
                      "modality editor, or the record named after a slash (\"23/19\"); a new "
                      "record when the title has none"),
       false,
       [](const QVariant& chave, const std::function<void()>& pronto) {
         // "23/19" means title 23 and record 19. With "23" alone the second part is empty and no
         // record is looked for, and with no key at all a null title makes noEditorTitulo use 35.
         const QStringList partes = chave.toString().split(QLatin1Char('/'));
         const QVariant titulo = chave.isNull() ? QVariant() : QVariant(partes.value(0).toDouble());
         const QString registro = partes.value(1);
         noEditorTitulo(titulo, 35, pronto, [registro](TF_Titulo_Pagar_Detalhe& e) {
           // Moving the query to the record named is what makes the modify button below open that
           // one instead of the first.
           if (!registro.isEmpty() &&
               !e.Q_Titulo_Modalidade->locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"),
                                              registro.toDouble()))
             throw Recusa("modality record " + registro.toStdString() + " not on the title");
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
      {QStringLiteral("TF_eDoc_ViagemSoap"),
       QStringLiteral("the e-document manager on the NF-e --key (default 97401, the only one of "
                      "load 7401) with company 1's trips sent to the SOAP trip service at the "
                      "demo's fake partner and the traceability send of the NF-e's customer on "
                      "for this run: its send sends the load's trip and its order's traceability "
                      "message, its cancellation cancels the trip"),
       false,
       [](const QVariant& chave, const std::function<void()>& pronto) {
         const QVariant nota = chave.isNull() ? QVariant(97401) : chave;
         // Both adjustments are taken before the updates and live until the end of this lambda.
         // Since abreGerenciadorEdoc returns only when the manager closes, the changed settings
         // hold for the whole run and are put back afterwards, also when the opening is refused.
         const AjusteDaEntrada parametros(
             QStringLiteral("zorva_ven.parametros"), QStringLiteral("codigo_empresa"),
             {QStringLiteral("layout_integracao"), QStringLiteral("utiliza_monitoramento_viagem"),
              QStringLiteral("integra_safe_trace")},
             QStringLiteral("codigo_empresa = 1"));
         // The condition picks the customer of the outgoing invoice tied to this NF-e. The update
         // below repeats it, and the two must name the same rows or a changed customer would not
         // be restored.
         const AjusteDaEntrada clientes(
             QStringLiteral("zorva_fin.cliente"), QStringLiteral("codigo_cliente"),
             {QStringLiteral("ativo_safe_trace")},
             QStringLiteral("codigo_cliente IN (SELECT codigo_cliente FROM zorva_mat.nota_saida"
                            " WHERE id_nota_fiscal = $1)"),
             {data::BoundValue{nota.toDouble()}});
         sessao().exec(
             QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = 'R',"
                            " utiliza_monitoramento_viagem = 1, integra_safe_trace = 1"
                            " WHERE codigo_empresa = 1"));
         sessao().exec(
             QStringLiteral(
                 "UPDATE zorva_fin.cliente SET ativo_safe_trace = 1"
                 " WHERE codigo_cliente IN (SELECT codigo_cliente FROM zorva_mat.nota_saida"
                 "                           WHERE id_nota_fiscal = $1)"),
             {data::BoundValue{nota.toDouble()}});
         // Started first, as the next call blocks until the manager is closed.
         justificaCancelamentoNFe(
             QStringLiteral("Carga não embarcada: pedido cancelado pelo cliente"));
         abreGerenciadorEdoc(nota, pronto);
       }},
      {QStringLiteral("TF_eDoc_Cancela"),
       QStringLiteral("the e-document manager on the NF-e --key (default 95010, an authorised "
                      "NF-e of a sale financed by Supplier Pay) with the cancellation's "
                      "justification written as the clerk writes it: its cancellation (btnCancela, "
                      "B_MsgSim, B_Sair) tells the financing service of it"),
       false,
       [](const QVariant& chave, const std::function<void()>& pronto) {
         justificaCancelamentoNFe(QStringLiteral("Venda desfeita: pedido cancelado pelo cliente"));
         abreGerenciadorEdoc(chave.isNull() ? QVariant(95010) : chave, pronto);
       }},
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
      {QStringLiteral("TF_eDocSetaChaveNFSe"),
       QStringLiteral("the NFS-e key dialog on the RPS number --key (ZORVA_EDOC_NFSE_CONNINFO: "
                      "the manager's database)"),
       false,
       [](const QVariant& k, const std::function<void()>& pronto) {
         TF_eDocSetaChaveNFSe d;
         // A missing key gives an empty text, so the dialog also opens without one.
         d.edNFSe->setText(k.toString());
         pronto();
         d.exec();
       }},
      {QStringLiteral("TF_eDoc_Impressao_Comprovantes"),
       QStringLiteral("the choice of the delivery receipts and the list of stubs"), false,
       [](const QVariant&, const std::function<void()>& pronto) {
         TF_eDoc_Impressao_Comprovantes d;
         pronto();
         d.exec();
       }},
      {QStringLiteral("TF_CartaCorrecaoEletronica"),
       QStringLiteral("the correction letters of the NF-e --key (id_nota_fiscal)"), true,
       &abreCartasCorrecao},
      {QStringLiteral("TF_Rel_Nota_Avulsa_Certificado_Sanitario"),
       QStringLiteral("the sanitary certificate / transit guide of the outgoing invoice --key "
                      "(sequencial_nota_saida)"),
       true, &abreCertificado},
      {QStringLiteral("TF_ImprimeDocumento"),
       QStringLiteral("the document-model printer on the model --key (default 3, the report "
                      "model with its parameter panel)"),
       false, &abreImprimeDocumento},
      {QStringLiteral("TF_eDocImpressaoDocumentos"),
       QStringLiteral("the documents of the CT-e --key (ids separated by commas, default "
                      "901,902); the freight letters printed then enter as incoming invoices"),
       false, &abreDocumentosCte},
      {QStringLiteral("TF_eDoc_CTe"),
       QStringLiteral("the e-document manager on the stand-alone CT-e --key (ids separated by "
                      "commas under CLAUSULA_IN key 15, default 901,902,903,906,907)"),
       false,
       [](const QVariant& k, const std::function<void()>& pronto) {
         abreGerenciadorLista(
             k, QStringLiteral("901,902,903,906,907"), 15, [](TF_eDoc& j) { j.gerenciarCTe(); },
             pronto);
       }},
      {QStringLiteral("TF_eDoc_Viagem"),
       QStringLiteral("the e-document manager on the CT-e of the trips --key (ids separated by "
                      "commas under CLAUSULA_IN key 14, default 1)"),
       false,
       [](const QVariant& k, const std::function<void()>& pronto) {
         abreGerenciadorLista(
             k, QStringLiteral("1"), 14, [](TF_eDoc& j) { j.gerenciarViagem(); }, pronto);
       }},
      {QStringLiteral("TF_eDoc_MDFe"),
       QStringLiteral("the e-document manager on the MDF-e --key (ids separated by commas under "
                      "CLAUSULA_IN key 16, default 951,952; \"952/2\" (emission form 2) puts "
                      "the demo's manager in contingency first and picks the first motive, so "
                      "that \"Envia\" sends in contingency; \"951/3\" writes the "
                      "justification of \"Cancela\" when its dialog shows)"),
       false,
       [](const QVariant& k, const std::function<void()>& pronto) {
         // The part after the slash is the mode: "952/2" lists 952 in contingency, "951/3" lists
         // 951 with the justification written. Without a slash the second part is empty and both
         // flags are false.
         const QStringList partes = k.toString().split(QLatin1Char('/'));
         const bool contingencia = partes.value(1) == QLatin1String("2");
         const bool justifica = partes.value(1) == QLatin1String("3");
         if (contingencia) modoManagerMDFe(QStringLiteral("CONTINGENCIA"));
         // The manager back in its normal mode when the entry ends.
         const std::shared_ptr<void> normal(nullptr, [contingencia](void*) {
           // A shared_ptr made with a deleter calls it even for a null pointer, so this one serves
           // as a guard that runs on leaving the lambda, also by exception. It is created after
           // the switch to contingency, so a switch that failed is not undone.
           if (!contingencia) return;
           // The deleter runs during destruction, where an exception would end the program, so a
           // failure to return to normal mode is only reported.
           try {
             modoManagerMDFe(QStringLiteral("NORMAL"));
           } catch (const std::exception& e) {
             std::fprintf(stderr, "zorva_workbench: %s\n", e.what());
           }
         });
         abreGerenciadorLista(
             k.isNull() ? k : QVariant(partes.value(0)), QStringLiteral("951,952"), 16,
             [contingencia, justifica](TF_eDoc& j) {
               // The helpers only start timers, so they come before gerenciarMDFe, which holds
               // control while the page is open.
               if (contingencia) escolheMotivoAoAbrir(j);
               if (justifica) justificaCancelamentoAoAbrir(j);
               j.gerenciarMDFe();
             },
             pronto);
       }},
      {QStringLiteral("TF_eDoc_NFSe"),
       QStringLiteral("the e-document manager on the NFS-e --key (invoice ids separated by "
                      "commas under CLAUSULA_IN key 5, default 96001,96002,96003); \"/1\" "
                      "after them leaves those in typing in processing first, as a send cut "
                      "short leaves them, for \"Resolve\" (\"96001,96002/1\"); \"/2\" ticks "
                      "every row once the page shows, the authorised ones too (\"96003/2\")"),
       false,
       [](const QVariant& k, const std::function<void()>& pronto) {
         const QStringList partes = k.toString().split(QLatin1Char('/'));
         // A missing key is passed on as null, not as an empty text, because abreGerenciadorLista
         // takes its default only for null.
         const QVariant lista = k.isNull() ? k : QVariant(partes.value(0));
         abreGerenciadorLista(
             lista, QStringLiteral("96001,96002,96003"), 5,
             [emProcessamento = partes.value(1) == QLatin1String("1"),
              todas = partes.value(1) == QLatin1String("2")](TF_eDoc& j) {
               if (todas) marcaTodasAoAbrir(j, j.Q_NFSe);
               // The update reads its invoices from list 5, which abreGerenciadorLista has already
               // filled when this lambda runs. It has to precede gerenciarNFSe, so that the page
               // finds the invoices in 'P'. Those in a state other than 'D' are not touched.
               if (emProcessamento)
                 sessao().exec(
                     QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'P'"
                                    " WHERE situacao = 'D' AND id_nota_fiscal IN"
                                    " (SELECT numero FROM zorva.clausula_in WHERE chave = 5)"));
               j.gerenciarNFSe(5);
             },
             pronto);
       }},
      {QStringLiteral("TF_eDoc_Romaneio"),
       QStringLiteral("the e-document manager on the NF-e of the loads --key (ids separated by "
                      "commas under CLAUSULA_IN key 14, default 501: its send and e-mail resend "
                      "queue the carrier's e-mail and the customer's expedition file); after a "
                      "slash the demo layout of the customers' expedition file for this run "
                      "(9801 T, 9802 P, 9803 F, 9804 I, 9805 E, 9806 J; \"501/9806\")"),
       false,
       [](const QVariant& k, const std::function<void()>& pronto) {
         const QStringList partes = k.toString().split(QLatin1Char('/'));
         // Optional, because there is something to restore only when a layout was named. It is
         // declared outside the if so that it lasts until the manager has closed.
         std::optional<AjusteDaEntrada> layouts;
         if (const QString layout = partes.value(1); !layout.isEmpty()) {
           const int id = layout.toInt();
           // A text that is not a number becomes 0 and falls outside the range, so it is refused
           // before any customer is changed.
           if (id < 9801 || id > 9806)
             throw Recusa("not a demo expedition layout: " + layout.toStdString());
           // Covers each customer that receives the expedition file by e-mail, the same rows the
           // update below changes; the old layouts are read before that update.
           layouts.emplace(QStringLiteral("zorva_fin.cliente"), QStringLiteral("codigo_cliente"),
                           QStringList{QStringLiteral("id_layout_arquivo_exp_rec")},
                           QStringLiteral("enviar_arquivo_expedicao_email = 1"));
           sessao().exec(QStringLiteral("UPDATE zorva_fin.cliente"
                                        "   SET id_layout_arquivo_exp_rec = $1"
                                        " WHERE enviar_arquivo_expedicao_email = 1"),
                         {data::BoundValue{id}});
         }
         abreGerenciadorLista(
             k.isNull() || partes.value(0).isEmpty() ? QVariant() : QVariant(partes.value(0)),
             QStringLiteral("501"), 14, [](TF_eDoc& j) { j.gerenciarRomaneio(); }, pronto);
       }},
      {QStringLiteral("TF_LayoutNotaFiscal"),
       QStringLiteral("the layouts of pre-printed invoices, shown"), false, &abreLayouts},
      {QStringLiteral("TF_Preview"),
       QStringLiteral("the report viewer on the bank slip of a demo-like title of the bank --key "
                      "(default 1; 21, 104 and 399 unregistered print on their own forms), "
                      "written as PDF first"),
       false, &abreBoleto},
      {QStringLiteral("TF_LayoutNotaFiscalDesigner"),
       QStringLiteral("the designer on the layout --key (id_layout_nota_fiscal), from its "
                      "editor (demo: 1 and 2)"),
       true, &abreDesignerLayout},
      {QStringLiteral("TF_IntegracaoMonitoramentoViagens"),
       QStringLiteral(
           "the trip monitoring of the shipping manifest --key (sequencial_romaneio; "
           "default 7001, Pathfind at the demo's fake provider; 7101 of company 2, Trafegus at "
           "the same; 7201 of company 12, the Ravex REST API at the same), shown; "
           "--key N/1 (order N, demo 7203) or N/2 (vehicle N, demo 73) opens it from the "
           "order window with its \"Envia Pedidos\" or \"Envia Carga\" button"),
       false,
       [](const QVariant& chave, const std::function<void()>& pronto) {
         const QString texto = chave.toString();
         // The two endings belong to openings from the order window and need no manifest, so they
         // leave before the manifest is looked up. A key without them is taken as a manifest
         // number.
         if (texto.endsWith(QLatin1String("/1")) || texto.endsWith(QLatin1String("/2"))) {
           abreRegistrosRavex(texto, pronto);
           return;
         }
         const double romaneio = chave.isNull() ? 7001 : chave.toDouble();
         const QVariant empresa = le(QStringLiteral("SELECT codigo_empresa FROM zorva_ven.romaneio"
                                                    " WHERE sequencial_romaneio = $1"),
                                     romaneio, "shipping manifest");
         TF_IntegracaoMonitoramentoViagens j;
         j.estado().vCodigoEmpresa = empresa.toInt();
         j.estado().vSequencialRomaneio = romaneio;
         pronto();
         j.exec();
       }},
      {QStringLiteral("TF_IntegracaoMonitoramentoViagens_Roteirizador"),
       QStringLiteral("the trip monitoring as the routing window opens it, with the router's "
                      "\"Processa Retorno\" and \"Cancelar Rotas\" shown: company 1 on the Ravex "
                      "router at the demo's fake provider for this run, the manifest --key "
                      "(default 7371, made from the route import 1, its invoiced trip sent) and "
                      "its route import to cancel, default freight 1"),
       false,
       [](const QVariant& chave, const std::function<void()>& pronto) {
         const double romaneio = chave.isNull() ? 7371 : chave.toDouble();
         // The coalesce turns a manifest without a route import into 0; otherwise le would refuse
         // the null as a manifest not found. The company in the condition refuses manifests of
         // other companies, since the settings changed below are company 1's.
         const QVariant retorno =
             le(QStringLiteral("SELECT coalesce(id_retorno_roteirizador, 0) FROM zorva_ven.romaneio"
                               " WHERE sequencial_romaneio = $1 AND codigo_empresa = 1"),
                romaneio, "shipping manifest of company 1");
         // Remembers company 1's two columns before the update and restores them when the lambda
         // ends, which is after the window has closed.
         const AjusteDaEntrada parametros(
             QStringLiteral("zorva_ven.parametros"), QStringLiteral("codigo_empresa"),
             {QStringLiteral("layout_integracao"), QStringLiteral("id_api_ravex")},
             QStringLiteral("codigo_empresa = 1"));
         sessao().exec(
             QStringLiteral("UPDATE zorva_ven.parametros SET layout_integracao = 'X',"
                            " id_api_ravex = 48 WHERE codigo_empresa = 1"));
         TF_IntegracaoMonitoramentoViagens j;
         j.estado().vCodigoEmpresa = 1;
         j.estado().vSequencialRomaneio = romaneio;
         j.estado().vidRetornoRoteirizador = retorno.toDouble();
         integracoes::JanelaChamadora chamadora;
         chamadora.frete_padrao = QStringLiteral("1");
         j.operacoes().chamadora = chamadora;
         // The two router buttons are shown by hand here, as the entry for a plain manifest opens
         // the same window without doing so.
         j.btnProcessaRetorno->show();
         j.btnCancelaRota->show();
         pronto();
         j.exec();
       }},
      {QStringLiteral("TF_eDocImpressaoBoleto"),
       QStringLiteral(
           "the bank slips of the outgoing invoices --key (sequencial_nota_saida, "
           "separated by commas; default 95103, the authorised one of load 501) generated, "
           "stored, merged into one PDF and previewed"),
       false, &abreBoletosNotas},
      {QStringLiteral("TF_eDocImpressaoBoleto_Duplicatas"),
       QStringLiteral(
           "the duplicates (\"F A T U R A\" / \"D U P L I C A T A\") of the outgoing invoices "
           "--key (sequencial_nota_saida, separated by commas; default 95101,95103), previewed"),
       false, &abreDuplicatas},
      {QStringLiteral("TF_eDocImpressaoBoleto_Impressao"),
       QStringLiteral("the window's direct printing of the slips of the outgoing invoices --key "
                      "(default 95103): each title its our number (the one it has, else the next), "
                      "nothing stored; the first slip shown"),
       false, &abreImpressaoDireta},
      {QStringLiteral("TF_Rel_DivergenciaHomologacao"),
       QStringLiteral("the homologation divergences of the slips of the outgoing invoices --key "
                      "(default 95101, an approved pair whose key is missing), previewed"),
       false, &abreDivergenciasHomologacao},
      {QStringLiteral("TF_ExportacaoProdutosExpedidos"),
       QStringLiteral("the shipped-box transfer between the orders --key (ORIGEM/DESTINO, "
                      "default 501/9601: a local order and one of the master database)"),
       false, &abreTransferenciaCaixas},
      {QStringLiteral("TF_Preview_Voucher"),
       QStringLiteral("the return vouchers of the NF-e --key (id_nota_fiscal, default 95003) as "
                      "the manager's \"Documentos\" shows them, previewed"),
       false, &abreVouchersEdoc},
      {QStringLiteral("TF_PDV_Cupons"),
       QStringLiteral("the point-of-sale caller of the coupon operations, stood in for: the demo "
                      "coupons of terminal 7 (NFC-e 801 and 802, CF-e SAT 803) and the "
                      "operations a point of sale calls on the coupon --key (id_cupom, default "
                      "801): send, consult, cancel, void, print and e-mail against the fake "
                      "manager, send and cancel of the CF-e at its SAT"),
       false, &abreCuponsPdv},
      {QStringLiteral("TF_Preview_Canhotos"),
       QStringLiteral("the stubs still out (\"Relação de Canhotos\") of the customers of the loads "
                      "--key (sequencial_romaneio, separated by commas, default 501), previewed"),
       false, &abreCanhotosPendentesEdoc},
  };
  return janelas;
}

const Janela* JanelaPorNome(const QString& nome) {
  // Upper and lower case are treated alike, so tf_banco finds TF_Banco. The whole name must match,
  // and the first match is returned; the pointer leads into the static table, so the caller must
  // not delete it, and null means that no entry has the name.
  for (const Janela& j : Janelas())
    if (j.nome.compare(nome, Qt::CaseInsensitive) == 0) return &j;
  return nullptr;
}

}  // namespace bancada
