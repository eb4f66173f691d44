#pragma once

// The conference copy of a service invoice (NFS-e) the manager does not print: the RPS as
// it was typed, for the clerk to check before the send, on the report engine. It carries
// no verification code or protocol of the city hall: it is not the fiscal document.
//
// The report prints, per invoice, its header (the provider with the company logo, the
// taker, the RPS), then the invoice's duplicates and its items, each read when the
// invoice's band is printed.

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

#include "edocs/operations/ConferenciaNFe.h"
#include "platform/reports/PageModel.h"

namespace data {
class Session;
}

namespace nfse {

// One duplicate of the invoice (zorva_nfe.vw_fatura2), only those of a value above zero.
struct DuplicataConferencia {
  QString numero;
  double valor = 0;
  QDate vencimento;
};
QList<DuplicataConferencia> faturasConferenciaNFSe(data::Session& s, double id_nota_fiscal);

// One item of the invoice (zorva_nfe.vw_item_nfe2), in the order of its item numbers.
struct ItemConferencia {
  QString codigo, descricao, unidade;
  double quantidade = 0, valorUnitario = 0, valorTotal = 0;
};
QList<ItemConferencia> itensConferenciaNFSe(data::Session& s, double id_nota_fiscal);

// The report of the invoices of `ids` in that order (one or more pages each; an id that is
// not an invoice prints nothing). `logo` may be null. `cancelada`: the cancelled copy.
reports::Document montarConferenciaNFSe(data::Session& s, const QList<double>& ids,
                                        const QImage& logo = {}, bool cancelada = false);

// The ticked invoices of the NFS-e page, read when an output starts.
using SelecionarNFSe = std::function<QList<edocs::NFeSelecionada>()>;

// "Preview" of the NFS-e page on its ticked invoices, of the company in `cidade`: the PDFs the
// manager renders (of those authorised or issued in contingency) downloaded, merged and handed to
// `abrir`; the others of normal emission in one conference copy, handed to `saida`. Refused with
// "ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!" when the
// last of these is cancelled and its company prints no cancelled stripe. A failed
// download is written to the log in red and the conference copy still follows. `logo`
// (the window's, read once) may be null.
void previewNFSe(edocs::JanelaEdoc& janela, const SelecionarNFSe& selecionar, const QString& cidade,
                 const edocs::SaidaRelatorio& saida, edocs::LogoJanela* logo,
                 const std::function<void(const QString&)>& abrir);

// "Imprime" of the NFS-e page on its ticked invoices. With PDF printing (the first one's
// imprime_documento_pdf) the manager's PDFs of those it renders are downloaded, merged and
// handed to `imprimirPdf`; otherwise the manager prints each on `impressora` (empty: its
// default). Invoices of normal emission not authorised are refused by number, but a
// cancelled one of a company that prints the cancelled stripe, whose cancelled copy goes
// to `saida` when it is the last of the selection. The clerk is told what was printed;
// a failure of the manager or of the printing is an error message and a red line.
void imprimeNFSe(edocs::JanelaEdoc& janela, const SelecionarNFSe& selecionar, const QString& cidade,
                 const QString& impressora, const edocs::SaidaRelatorio& saida,
                 edocs::LogoJanela* logo, const std::function<void(const QString&)>& imprimirPdf);

}  // namespace nfse
