// The module's exported entry points: each keeps every exception on this side.
#include "module/exports.h"

#include <QCoreApplication>
#include <QDialog>
#include <cstdio>
#include <exception>
#include <memory>

#include "edocs/windows/U_CartaCorrecaoEletronica.h"
#include "edocs/hooks/CheckoutCartao.h"
#include "edocs/hooks/Reclassificacao.h"
#include "edocs/hooks/TransferenciaExpedicao.h"
#include "edocs/windows/U_eDoc.h"
#include "edocs_other/hooks/PaginaCTeEdoc.h"
#include "edocs_other/hooks/PaginaMDFeEdoc.h"
#include "edocs_other/hooks/EmailsRomaneioEdoc.h"
#include "edocs_other/hooks/PaginaNFSeEdoc.h"
#include "frame/Application.h"
#include "frame/U_Library.h"
#include "integrations/hooks/CheckoutCartaoCielo.h"
#include "integrations/hooks/ReclassificacaoWebhook.h"
#include "integrations/hooks/TransferenciaCaixasJanela.h"
#include "integrations/rules/caixas/TransferenciaCaixas.h"
#include "invoice_items/windows/RecalculoTributosItens.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemDevolucao.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemGado.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItemNota.h"
#include "invoices/hooks/CartaCorrecaoNota.h"
#include "invoices/hooks/GerenciadorNFe.h"
#include "invoices/windows/U_NotasEntrada.h"
#include "payables/windows/TitulosNotaJanela.h"
#include "receivables/hooks/PassosRecebiveisEdoc.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "integrations/hooks/MonitoramentoViagemJanela.h"
#include "integrations/hooks/ParceirosNFeIntegracoes.h"

namespace {

// Writes the failure to stderr and hands it to the exception handler.
void report(const char* where, std::exception_ptr ep) noexcept {
  try {
    std::rethrow_exception(ep);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorva_notas_entrada: %s: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "zorva_notas_entrada: %s: unknown failure\n", where);
  }
  std::fflush(stderr);
  frame::ApplicationObject::handleException(nullptr, ep);
}

void load() {
  frame::setNotasEntradaFactory([]() -> QDialog* { return TF_NotasEntrada::Create(); });
  InstalaEditorItemEstoque(&CriaEditorItemEstoque);
  InstalaRecalculoTributosItens(&RecalculaTributosItens);
  InstalaEditorOutroItem(TipoOutroItem::Devolucao, &CriaEditorItemDevolucao);
  InstalaEditorOutroItem(TipoOutroItem::NotaServico, &CriaEditorItemNota);
  InstalaEditorOutroItem(TipoOutroItem::Especie, &CriaEditorItemGado);
  InstalaTitulosNota(&CriaTitulosNota);
  InstalaEditorModalidade(&editorModalidadeJanela);
  edocs::InstalaMonitoramentoViagem(&monitoramentoViagemJanela);
  edocs::InstalaParceirosNFe(parceirosNFeIntegracoes());
  edocs::InstalaPassosRecebiveis(&recebiveis::passosRecebiveisEdoc);
  edocs::InstalaCheckoutCartao(&CriaCheckoutCartao);
  InstalaTransferenciaExpedicao(&CriaTransferenciaCaixas);
  edocs::instalaLeituraPedidoOutraBase(&caixas::lerPedidoDestinoMaster);
  InstalaReclassificacao(&PostaReclassificacaoCarga);
  cte::InstalaPaginaCTe();
  mdfe::InstalaPaginaMDFe();
  nfse::InstalaPaginaNFSe();
  expedicao::InstalaEmailsRomaneio();
  InstalaGerenciadorNFe([](int idNotaFiscal) {
    // One manager window per call, released when it returns.
    const std::unique_ptr<TF_eDoc> janela(new TF_eDoc());
    F_eDoc = janela.get();
    janela->gerenciarNFe(idNotaFiscal);
  });
  InstalaCartaCorrecaoNota([](int idNotaFiscal, qint16& quantidade) {
    // One letters window per call, released in every case.
    const std::unique_ptr<TF_CartaCorrecaoEletronica> janela(new TF_CartaCorrecaoEletronica());
    F_CartaCorrecaoEletronica = janela.get();
    janela->gerenciarCCE(idNotaFiscal, quantidade);
  });
  frame::Load();
}

// Load happens when the library is attached, if the host already runs a
// QApplication; otherwise at the first call, after making one.
bool ready(const char* where) noexcept {
  std::exception_ptr ep;
  try {
    frame::ApplicationObject::ensureGui();
    if (!frame::Loaded()) load();
    return true;
  } catch (...) {
    ep = std::current_exception();
  }
  report(where, ep);
  return false;
}

template <typename F>
void boundary(const char* where, F&& f) noexcept {
  if (!ready(where)) return;
  std::exception_ptr ep;
  try {
    f();
  } catch (...) {
    ep = std::current_exception();
  }
  if (ep) report(where, ep);
}

__attribute__((constructor)) void onAttach() {
  if (!QCoreApplication::instance()) return;
  std::exception_ptr ep;
  try {
    frame::ApplicationObject::ensureGui();
    load();
  } catch (...) {
    ep = std::current_exception();
  }
  if (ep) report("load", ep);
}

// Unloaded by the host (dlclose): the QApplication still runs, so the windows are
// freed and the event guard comes off before the code goes. At process exit the exit
// handlers ran first (static objects, the QApplication): nothing is touched then.
__attribute__((destructor)) void onDetach() {
  if (frame::ApplicationObject::processExiting()) return;
  try {
    frame::Unload();
    frame::ApplicationObject::removeEventGuard();
  } catch (...) {
  }
}

}  // namespace

extern "C" {

void DBSync(void* /*reserved1*/, void* handle, void* /*reserved3*/) {
  boundary("DBSync", [&] { frame::DBSync(static_cast<PGconn*>(handle)); });
}

void Ex_F_NotasEntrada(void* /*reserved1*/, bool modal) {
  boundary("Ex_F_NotasEntrada", [&] { frame::Ex_F_NotasEntrada(modal); });
}

void LibExit(void) {
  std::exception_ptr ep;
  try {
    frame::LibExit();
  } catch (...) {
    ep = std::current_exception();
  }
  if (ep) report("LibExit", ep);
}

}  // extern "C"
