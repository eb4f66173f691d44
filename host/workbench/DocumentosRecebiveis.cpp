/*
 * Opens two receivables reports in the preview window: the return vouchers of an NF-e and the
 * delivery stubs still out for a set of loads. Each opener reads its rows first and raises Recusa
 * when there are none, so an empty report is never shown; mostra then displays the finished
 * document.
 */
#include "host/workbench/DocumentosRecebiveis.h"

#include "receivables/services/RecebiveisEdoc.h"
#include "edocs/operations/ConferenciaNFe.h"
#include "edocs/operations/DocumentoModelo.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_Preview.h"
#include "host/workbench/Janelas.h"
#include "platform/data/Session.h"
#include "receivables/windows/RelatoriosDocumentosEdoc.h"

namespace bancada {

namespace {

data::Session& sessao() { return *DataModule_Library->Database1; }

void mostra(const reports::Document& doc, const std::function<void()>& pronto) {
  TF_Preview p;
  // Called before Execute, which holds control while the viewer is open.
  pronto();
  p.Execute(doc);
}

}  // namespace

void abreVouchersEdoc(const QVariant& chave, const std::function<void()>& pronto) {
  const double nfe = chave.isNull() ? 95003 : chave.toDouble();
  const QList<cobranca::VoucherDevolucao> v = cobranca::lerVouchers(sessao(), nfe);
  if (v.isEmpty())
    throw Recusa("NF-e " + QString::number(nfe, 'f', 0).toStdString() + " has no return voucher");
  edocs::LogoJanela logo;
  // The logo is that of the first voucher's company and serves the whole document.
  mostra(recebiveis::montarVouchers(v, logo.logo(sessao(), v.first().codigo_empresa)), pronto);
}

void abreCanhotosPendentesEdoc(const QVariant& chave, const std::function<void()>& pronto) {
  QVariantList romaneios;
  for (const QString& r : (chave.isNull() ? QStringLiteral("501") : chave.toString())
                              .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int n = r.trimmed().toInt(&ok);
    if (!ok) throw Recusa("not a load: " + r.toStdString());
    romaneios << n;
  }
  // The stub query takes no loads as an argument; it reads them from list 14, which must be filled
  // first.
  edocs::substituiClausulaIn(sessao(), 14, romaneios);
  const QList<cobranca::CanhotoPendente> c = cobranca::lerCanhotosPendentes(sessao());
  // Emptied before the check below, so that a refusal does not leave the loads listed.
  edocs::substituiClausulaIn(sessao(), 14, {});
  if (c.isEmpty()) throw Recusa("the loads' customers have no stub out");
  mostra(recebiveis::montarRelacaoCanhotos(c), pronto);
}

}  // namespace bancada
