#pragma once

// The local receipts of the selected outgoing invoices: the delivery receipt (two copies
// of each page, a fixed number of item lines per page, the payment receipt at the foot)
// and the list of invoice stubs. Both are built on the module's report engine and go to
// the screen or to the printer as the manager's PDFs do.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "edocs/operations/ConferenciaNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "platform/reports/PageModel.h"

namespace edocs {

struct ItemComprovante {
  QString produto, descricao, unidade;
  double quantidade = 0, peso = 0, valor_unitario = 0, valor_st = 0;
  // round(weight for items sold by "KG", otherwise volumes, x unit value + ICMS-ST, 2)
  double total() const;
};

struct NotaComprovante {
  double id_nota_fiscal = 0;
  QString numero, serie, cliente, documento_cliente, emitente, categoria;
  QString data_emissao, chave_acesso;
  qlonglong sequencial_pedido = 0;
  int codigo_empresa = 0;
  QList<ItemComprovante> itens;
  double valor_total = 0;
};

// One page of an invoice's receipt: its number, the invoice's last, and its lines
// (1-based, inclusive).
struct PaginaComprovante {
  int quebra = 1, quebra_final = 1, inicio = 1, fim = 1;
};
QList<PaginaComprovante> quebrasComprovante(int itens, int linhas);

// "Recebemos de " + customer + " (" + tax id + ") a importância de R$ " + total.
QString dadosRecibo(const NotaComprovante& n);

// The selected invoices that may not get a receipt: neither authorised nor cancelled,
// normal emission, and an order category that does not allow documents without fiscal
// validity. Their numbers, in the selection's order.
QStringList recusadosComprovante(data::Session& s, const QList<NFeSelecionada>& selecao);
QString avisoRecusaComprovante(const QStringList& numeros);

// The outgoing invoices of the selection with their items (invoices without an outgoing
// note or items are left out).
QList<NotaComprovante> lerNotasComprovante(data::Session& s, const QList<NFeSelecionada>& selecao);

// One slaughter lot of an order of the printed receipts: what the traceability page lists.
struct LinhaRastreabilidade {
  qlonglong sequencial_pedido = 0, sequencia_abate = 0;
  QString especie, data_abate, produto, descricao, cliente, forma_pagamento, vencimento;
  double quantidade = 0, peso = 0, valor_unitario = 0, valor_total = 0;
};
// The traceability of the orders: they replace the session's selection list 13, which
// the statement reads; ordered by order, slaughter date and sequence.
QList<LinhaRastreabilidade> lerRastreabilidade(data::Session& s, const QList<qlonglong>& pedidos);

// The delivery receipt: for each invoice page, its first and its second copy on one sheet
// ("1a. Via" / "2a. Via", "Pag. n/m"); continuation dots on every page but the invoice's
// last, which carries the totals. `rastreabilidade`, when not empty, starts a page of its
// own with the company logo, and then no page carries the "RECIBO" foot; without it the
// foot is printed when `recibo`.
reports::Document montarComprovante(const QList<NotaComprovante>& notas, int linhas, bool recibo,
                                    const QList<LinhaRastreabilidade>& rastreabilidade = {},
                                    const QImage& logo = {});
// The list of stubs, one line per invoice.
reports::Document montarRelacaoCanhotos(const QList<NotaComprovante>& notas);

// Writes the document to a temporary PDF and opens it (preview) or prints it.
void saidaDocumento(const reports::Document& doc, const QString& nome, bool visualizar);

// The receipts road of the window: checks the selection, refuses, then runs the reports
// the user chose. `escolher` answers false on cancel and sets the two choices and the
// preview flag; `recibo` is IMPRIME_RECIBO_PGTO_ENTREGA of the sales parameters; `logo`
// (may be null) gives the company logo of the traceability page.
struct EscolhaComprovantes {
  bool entrega = true, canhotos = true, visualizar = false;
};
void imprimirComprovantes(JanelaEdoc& janela,
                          const std::function<bool(EscolhaComprovantes&)>& escolher, bool recibo,
                          const std::function<void(const reports::Document&, const QString&, bool)>&
                              saida = saidaDocumento,
                          LogoJanela* logo = nullptr);

}  // namespace edocs
