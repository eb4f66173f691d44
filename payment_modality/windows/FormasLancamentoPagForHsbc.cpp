// Launch forms of Bradesco with its Pag-For layout and of HSBC, which show the sub-tab of
// the choice themselves, and their set-up again at the editor's start.
#include "platform/data/DataSet.h"
#include "payment_modality/windows/FormasLancamento.h"
#include "payment_modality/windows/FormasLancamentoInterno.h"

namespace modalidade {

using namespace formas;

namespace {

// A choice walks all of these, so picking one sub-tab also hides the others. A table row's `aba`
// has to be one of these names, or the loop would hide them all.
constexpr const char* kAbasPagFor[] = {"TabSheet_cc", "TabSheet_doc", "TabSheet_terceiro",
                                       "TabSheet_ChequeOp", "TabDDA"};

QString nome(const char* c) { return QString::fromLatin1(c); }

// `escolha` false: the start sets up the stored code, writing nothing but what the item
// says it writes then too, and leaving the DDA tab as it is.
void aplicaPagFor(ContextoModalidade& c, const FormaPagFor& f, bool escolha) {
  TelaModalidade& t = *c.tela;
  t.setVisivel(QStringLiteral("PageControl2"), true);
  for (const char* aba : kAbasPagFor) {
    const bool esta = qstrcmp(aba, f.aba) == 0;
    // At the start, code "01" shows TabSheet_cc and hides the doc, terceiro and ChequeOp tabs,
    // while TabDDA keeps whatever visibility it had.
    if (!esta && !escolha && qstrcmp(aba, "TabDDA") == 0) continue;
    t.setVisivel(nome(aba), esta);
  }
  t.setAbaAtiva(QStringLiteral("PageControl2"), nome(f.aba));
  if (f.legenda) t.setLegenda(nome(f.aba), QString::fromUtf16(f.legenda));
  if (escolha) poe(c, "MODALIDADE_PAGAMENTO", nome(f.codigo));

  edicao(c, "DBEdit1", f.valor);
  for (const Exibe& e : f.exibe)
    if (e.controle) t.setVisivel(nome(e.controle), e.visivel);
  if (f.gruposDocTed) {
    t.setHabilitado(QStringLiteral("TirvelRadioGroup2"), true);
    c.run(c.TirvelRadioGroup2Click);
    t.setHabilitado(QStringLiteral("TirvelRadioGroup3"), true);
    t.setHabilitado(QStringLiteral("TirvelRadioGroup4"), true);
  }
  // Of the rows, only "01" repeats its write at the start. Its TIPO_DOCUMENTO "05" is insert-only,
  // so a stored record is still left alone.
  if (escolha || f.escritaReaplicada) aplica(c, f.escrita);

  switch (f.passo) {
    case PassoPagFor::Nenhum:
      break;
    case PassoPagFor::LimpaInstrucao:
      t.setTexto(QStringLiteral("Edit1"), QString());
      break;
    case PassoPagFor::SaidaBancoBoleto:
      if (numero(c, "CODIGO_BANCO_FORNECEDOR") > 0 && c.saida) c.saida(QStringLiteral("edBanco"));
      break;
    case PassoPagFor::PainelDda:
      // The empty test is needed because a null bank reads as 0, which also differs from 237. Null
      // and 237 hide the panel, 341 shows it.
      t.setVisivel(QStringLiteral("Panel14"), !vazio(c, "CODIGO_BANCO_FORNECEDOR") &&
                                                  numero(c, "CODIGO_BANCO_FORNECEDOR") != 237);
      break;
  }
}

void aplicaHsbc(ContextoModalidade& c, const FormaHsbc& f, bool escolha) {
  // The blank item has a null `aba` and caption too, so it must leave before they are used.
  if (!f.codigo) return;
  TelaModalidade& t = *c.tela;
  const bool credito = qstrcmp(f.aba, "TabSheet1") == 0;
  t.setVisivel(QStringLiteral("PageControl3"), true);
  t.setVisivel(QStringLiteral("TabSheet1"), credito);
  t.setVisivel(QStringLiteral("TabSheet2"), !credito);
  t.setAbaAtiva(QStringLiteral("PageControl3"), nome(f.aba));
  t.setLegenda(nome(f.aba), QString::fromUtf16(!escolha && f.legendaReaplicada ? f.legendaReaplicada
                                                                               : f.legenda));

  if (escolha) {
    poe(c, "MODALIDADE_PAGAMENTO", nome(f.codigo));
    // Moving from "30" to "31" drops the 399 that "30" may have filled in; a different bank number
    // stays.
    if (f.limpaBanco399 && numero(c, "CODIGO_BANCO_FORNECEDOR") == 399)
      limpa(c, "CODIGO_BANCO_FORNECEDOR");
    for (const Escrita& e : f.escritas) aplica(c, e);
    if (f.banco399) {
      // The default goes in before the exit runs, so the exit finds the bank already set. A bank
      // already entered is kept.
      if (vazio(c, "CODIGO_BANCO_FORNECEDOR")) poe(c, "CODIGO_BANCO_FORNECEDOR", 399);
      if (c.saida) c.saida(nome(f.banco399));
    }
    if (f.limpaInss) limpaInss(c);
  } else if (f.saidaBoletoReaplicada && numero(c, "CODIGO_BANCO_FORNECEDOR") > 0 && c.saida) {
    c.saida(QStringLiteral("DBEdit13"));
  }

  edicao(c, "TirvelDBRadioGroup12", f.finalidade);
  for (const char* e : {"DBEdit7", "DBEdit9"}) edicao(c, e, f.agencia);
  for (const char* e : {"DBEdit8", "DBEdit10"}) edicao(c, e, f.conta);
  // For "02" a choice leaves the value edit as it was, but the start makes it editable.
  edicao(c, "DBEdit3", escolha ? f.valor : f.valorReaplicado);
  if (f.inss >= 0)
    for (const char* e : {"Label17", "DBEdit11", "DBText4", "SpeedButton9"})
      t.setVisivel(nome(e), f.inss == 1);
}

// The index is the only link between combo and table, so both must keep the same order. No
// selection (-1) or an index past the end gives null, and the handlers then do nothing.
template <typename T>
const T* escolhido(const ContextoModalidade& c, std::span<const T> tabela, const char* controle) {
  const int i = c.tela->itemIndex(nome(controle));
  return i >= 0 && i < int(tabela.size()) ? &tabela[size_t(i)] : nullptr;
}

}  // namespace

void DBComboBox1Change(ContextoModalidade& ctx) {
  if (const FormaPagFor* f = escolhido(ctx, formasPagFor(), "DBComboBox1"))
    aplicaPagFor(ctx, *f, true);
}

void DBComboBox2Change(ContextoModalidade& ctx) {
  if (const FormaHsbc* f = escolhido(ctx, formasHsbc(), "DBComboBox2")) aplicaHsbc(ctx, *f, true);
}

// The record's code picks the row here, not the combo's index. A stored "30" matches no row with
// `reaplica` set, so the screen stays as it is.
void ReaplicaFormaLancamentoPagFor(ContextoModalidade& ctx) {
  const QString codigo = texto(ctx, "MODALIDADE_PAGAMENTO");
  for (const FormaPagFor& f : formasPagFor())
    if (f.reaplica && codigo == QLatin1String(f.codigo)) return aplicaPagFor(ctx, f, false);
}

void ReaplicaFormaLancamentoHsbc(ContextoModalidade& ctx) {
  const QString codigo = texto(ctx, "MODALIDADE_PAGAMENTO");
  for (const FormaHsbc& f : formasHsbc())
    if (f.codigo && codigo == QLatin1String(f.codigo)) return aplicaHsbc(ctx, f, false);
}

// Pag-For is tried first. Bradesco with CNAB 240 fails that test and falls through to the HSBC
// one, so with TabHSBC hidden nothing is set up.
void ReaplicaFormaLancamento(ContextoModalidade& ctx) {
  if (ctx.tela->visivel(QStringLiteral("TabBradesco")) &&
      ctx.leiaute_pagfor != QLatin1String("CNAB 240"))
    ReaplicaFormaLancamentoPagFor(ctx);
  else if (ctx.tela->visivel(QStringLiteral("TabHSBC")))
    ReaplicaFormaLancamentoHsbc(ctx);
}

}  // namespace modalidade
