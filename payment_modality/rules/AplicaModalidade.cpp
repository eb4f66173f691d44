/*
 * Brings the payment-modality editor in line with the record's bank and modality, then fills in
 * who is paid. The numeric bank code picks either a descriptor table or a page-and-defaults pair
 * from the list-bank rules. The identification step runs afterwards because it reads which panels
 * the bank step left visible. Everything travels in the one ContextoModalidade: the record, the
 * title, the screen and the editor's callbacks. Column writes made here go through escreve, which
 * does nothing unless the record is being edited or inserted, so the rules can be run in browse
 * state.
 */
#include "payment_modality/rules/AplicaModalidade.h"

#include <QStringList>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "payment_modality/rules/RegrasBancosLista.h"

namespace modalidade {

// ---- helpers ------------------------------------------------------------------------

namespace regra {

// The set is split at commas and each item trimmed, then compared as text, so "1" does not match
// "01". A null or empty set holds nothing, not even the empty code; a rule that wants the empty
// code must list '' as an item. With "04, ''" an empty code misses the first item and matches the
// second.
bool pertence(const QString& codigo, const char* conjunto) {
  if (!conjunto || !*conjunto) return false;
  const QStringList itens = QString::fromUtf8(conjunto).split(QLatin1Char(','));
  for (const QString& i : itens) {
    const QString item = i.trimmed();
    if (item == QLatin1String("''") ? codigo.isEmpty() : item == codigo) return true;
  }
  return false;
}

// Insert counts as editing here. This is the gate of escreve and limpa, so their callers need no
// state test of their own.
bool emEdicao(const ContextoModalidade& ctx) {
  if (!ctx.registro) return false;
  const data::DataSetState s = ctx.registro->state();
  return s == data::DataSetState::Edit || s == data::DataSetState::Insert;
}

bool emInsercao(const ContextoModalidade& ctx) {
  return ctx.registro && ctx.registro->state() == data::DataSetState::Insert;
}

bool soEdicao(const ContextoModalidade& ctx) {
  return ctx.registro && ctx.registro->state() == data::DataSetState::Edit;
}

QVariant valor(const ContextoModalidade& ctx, const char* coluna) {
  if (!ctx.registro || !ctx.registro->active()) return {};
  return ctx.registro->fieldByName(QString::fromLatin1(coluna)).value();
}

QString codigo(const ContextoModalidade& ctx) {
  if (!ctx.registro || !ctx.registro->active()) return {};
  return ctx.registro->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString();
}

// Without an open record the result is 0, a number no bank branch tests for.
double banco(const ContextoModalidade& ctx) {
  if (!ctx.registro || !ctx.registro->active()) return 0;
  return ctx.registro->fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).asFloat();
}

// A missing or closed record counts as empty. That leads to no write, because escreve refuses in
// that state.
bool vazio(const ContextoModalidade& ctx, const char* coluna) {
  if (!ctx.registro || !ctx.registro->active()) return true;
  const data::Field& f = ctx.registro->fieldByName(QString::fromLatin1(coluna));
  return f.isNull() || f.asString().isEmpty();
}

// The title must also have a row: an open but empty title dataset gives null, the same as no title
// at all.
QVariant doTitulo(const ContextoModalidade& ctx, const char* coluna) {
  if (!ctx.titulo || !ctx.titulo->active() || ctx.titulo->isEmpty()) return {};
  return ctx.titulo->fieldByName(QString::fromLatin1(coluna)).value();
}

// A value equal to the one there is not written again, so that running the rules over
// unchanged data leaves the record unmodified; a read-only column is left alone.
void escreve(ContextoModalidade& ctx, const char* coluna, const QVariant& v) {
  if (!emEdicao(ctx)) return;
  data::Field& f = ctx.registro->fieldByName(QString::fromLatin1(coluna));
  if (f.readOnly()) return;
  // The new value is brought to the column's type first, so that the comparison below sets two
  // texts of the same type against each other.
  const QVariant novo = data::normaliseValue(f.dataType(), v);
  // When either side is null, they are equal only if both are. A null column given a non-null
  // value is therefore written, and texts are compared only when both sides have a value.
  const bool igual = f.isNull() || novo.isNull()
                         ? f.isNull() && novo.isNull()
                         : data::valueText(f.dataType(), novo) == f.asString();
  if (!igual) f.setValue(novo);
}

void limpa(ContextoModalidade& ctx, std::initializer_list<const char*> colunas) {
  if (!emEdicao(ctx)) return;
  for (const char* c : colunas) {
    data::Field& f = ctx.registro->fieldByName(QString::fromLatin1(c));
    // Columns already null are skipped for the same reason escreve skips equal values: clearing
    // them again would touch the record for nothing.
    if (!f.isNull() && !f.readOnly()) f.clear();
  }
}

void habilitaArrecadacao(ContextoModalidade& ctx, const QString& modo) {
  // The callback that takes a mode is preferred. Without it the plain one runs and the mode is not
  // passed on.
  if (ctx.HabilitaCamposCodBarArrecadacaoModo)
    ctx.HabilitaCamposCodBarArrecadacaoModo(modo);
  else
    ctx.run(ctx.HabilitaCamposCodBarArrecadacao);
}

}  // namespace regra

QString sqlEmpresaLocal() {
  return QStringLiteral(
      "SELECT cgc, razao_social, tipo_pessoa\n"
      "  FROM zorva_fis.empresa\n"
      " WHERE codigo_empresa = :codigo_empresa");
}

namespace {

using namespace regra;

QString q(const char* s) { return QString::fromUtf8(s); }

bool algumVisivel(const TelaModalidade& t, std::initializer_list<const char*> controles) {
  for (const char* c : controles)
    if (t.visivel(q(c))) return true;
  return false;
}

// Text of a title column ("" when null).
QString textoTitulo(const ContextoModalidade& ctx, const char* coluna) {
  // Turns a null title column into empty text, so the caller hands escreve a string instead of a
  // null variant.
  const QVariant v = doTitulo(ctx, coluna);
  return v.isNull() ? QString() : v.toString();
}

// ---- the odd rules of the fixed-list banks ---------------------------------------------

void aplicaSantander(ContextoModalidade& ctx) {
  TelaModalidade& t = *ctx.tela;
  // The bank's own tab is selected for any modality code, before the table chooses the sub-tab
  // inside it.
  t.setAbaAtiva(QStringLiteral("PageControl1"), QStringLiteral("TabSantander"));
  // The captions name the launch form as its list shows it, or as the record keeps it.
  QString descricao = t.texto(QStringLiteral("dbFormaLancamentoSantander"));
  // The record can be read directly here because AplicaModalidadeBanco has already returned if it
  // is missing or closed.
  if (descricao.isEmpty())
    descricao = ctx.registro->fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString();
  descritor::aplica(ctx, descritor::santander(), descricao);
  // The favoured bank is the title's favoured party's when it has one, and the paying
  // bank itself for a credit in an account of the bank.
  const bool livre =
      codigo(ctx) != QLatin1String("01") && doTitulo(ctx, "CODIGO_FAVORECIDO").toDouble() == 0;
  // Both controls are set on each run, so they come back on when the code or the favoured party
  // changes. A null CODIGO_FAVORECIDO converts to 0 and counts as none: code "03" with no favoured
  // party enables them, code "01" disables them whatever the title holds.
  t.setHabilitado(QStringLiteral("dbeCodBancoFornSantander"), livre);
  t.setHabilitado(QStringLiteral("psqBancoSantander1"), livre);
}

void aplicaBradescoPagFor(ContextoModalidade& ctx) {
  descritor::aplica(ctx, descritor::bradescoPagFor());
  if (codigo(ctx) == QLatin1String("30")) {
    // The DDA details go with a slip of another bank.
    const QVariant b = valor(ctx, "CODIGO_BANCO_FORNECEDOR");
    // A null bank hides the panel, and so does 237, the paying bank itself; a value such as 341
    // shows it. This has to follow the table, which makes TabDDA the active page for this code.
    ctx.tela->setVisivel(QStringLiteral("Panel14"), !b.isNull() && b.toDouble() != 237);
  }
}

void aplicaCitibank(ContextoModalidade& ctx) {
  descritor::aplica(ctx, descritor::citibank());
  // Asked after the table has run, since it is the table's row that shows or hides this tab.
  if (ctx.tela->visivel(QStringLiteral("TabCreditoCCCtb"))) ctx.run(ctx.dbeFilialCitiBankExit);
}

// ---- the steps after every bank -----------------------------------------------------------

// The paying bank's controls that say whether its tab shows the favoured party's name and
// identification: the record keeps them only while they are shown.
struct Indicador {
  // nome governs RAZAO_SOCIAL_FAVORECIDO; identificacao governs TIPO_PESSOA_FAVORECIDO and
  // CNPJ_CPF_FAVORECIDO. Where one control covers both, the two fields name the same one.
  const char* nome;
  const char* identificacao;
};

// The entries are static, so the returned pointer stays valid. Null means the bank has no entry,
// and then nothing is cleared.
const Indicador* indicador(const ContextoModalidade& ctx) {
  static const Indicador bb{"pnlFavorecidoBB", "pnlDadosFavorecidoBB"};
  static const Indicador santander{"pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"};
  static const Indicador banrisul{"PnlBanrisulFavorecido", "PnlBanrisulFavorecido"};
  static const Indicador pagFor{"TabBradesco", "TabBradesco"};
  static const Indicador cnab240{"pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco"};
  static const Indicador itau{"pnlFavorecidoItau", "pnlDadosFavorecidoItau"};
  static const Indicador real{"pnlFavorecidoReal", "pnlDadosFavorecidoReal"};
  static const Indicador hsbc{"TabHSBC", "TabHSBC"};
  static const Indicador unb{"pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"};
  static const Indicador safra{"PnlSafraFavorecido", "PnlSafraFavorecido"};
  static const Indicador sofisa{"pnlSofisaFavorecido", "pnlSofisaFavorecido"};
  static const Indicador ctb{"pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"};
  static const Indicador sicoob{"PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"};
  const double b = banco(ctx);
  if (b == 1) return &bb;
  if (b == 33) return &santander;
  if (b == 41) return &banrisul;
  // Bank 237 has two screens, so the layout decides which control is asked, with the same test
  // AplicaModalidadeBanco uses to pick the table.
  if (b == 237) return ctx.leiaute_pagfor == QLatin1String("CNAB 240") ? &cnab240 : &pagFor;
  if (b == 341) return &itau;
  if (b == 356) return &real;
  if (b == 399) return &hsbc;
  if (b == 409) return &unb;
  if (b == 422) return &safra;
  if (b == 637) return &sofisa;
  if (b == 745) return &ctb;
  if (b == 756) return &sicoob;
  return nullptr;
}

// The steps depend on their order: supplier data fills empty columns, the title's own favoured
// party then overwrites them, and the last block blanks what the bank's tab does not show. The
// supplier, favoured-party and blanking steps run only on insert; the Itaú ones also run on edit,
// but fill only what is empty.
void identificacoes(ContextoModalidade& ctx) {
  TelaModalidade& t = *ctx.tela;
  data::DataSet& r = *ctx.registro;
  auto campo = [&r](const char* c) -> data::Field& { return r.fieldByName(q(c)); };
  const bool insercao = emInsercao(ctx);

  // The favoured party's name from the supplier.
  if (insercao && vazio(ctx, "RAZAO_SOCIAL_FAVORECIDO") &&
      algumVisivel(t, {"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal",
                       "pnlFavorecidoSantander", "pnlFavorecidoUnb", "pnlFavorecidoCtb",
                       "PnlFavorecidoSicoob", "TabBradesco", "TabBradescoCNAB240", "TabHSBC"}))
    escreve(ctx, "RAZAO_SOCIAL_FAVORECIDO", doTitulo(ctx, "RAZAO_SOCIAL_FORNECEDOR"));

  // Itaú's drawer and payer: the favoured party and the title's company.
  const bool itau = t.visivel(QStringLiteral("pnlFavorecidoItau"));
  if (itau) {
    bool empresa = false;
    if (ctx.Q_EmpresaLocal) {
      // Closed before the parameter is bound so that it reopens for the current title's company. A
      // null company binds 0. Without the query or without a row, empresa stays false and the
      // payer is left alone.
      ctx.Q_EmpresaLocal->close();
      ctx.Q_EmpresaLocal->paramByName(QStringLiteral("codigo_empresa"))
          .setAsFloat(doTitulo(ctx, "CODIGO_EMPRESA_LOCAL").toDouble());
      ctx.Q_EmpresaLocal->open();
      empresa = !ctx.Q_EmpresaLocal->isEmpty();
    }
    if (vazio(ctx, "RAZAO_SOCIAL_SACADOR"))
      escreve(ctx, "RAZAO_SOCIAL_SACADOR", campo("RAZAO_SOCIAL_FAVORECIDO").value());
    // The name alone decides for all three payer columns, so a payer name already present also
    // protects its person type and tax id.
    if (empresa && vazio(ctx, "RAZAO_SOCIAL_PAGADOR")) {
      data::Query& e = *ctx.Q_EmpresaLocal;
      escreve(ctx, "RAZAO_SOCIAL_PAGADOR", e.fieldByName(QStringLiteral("razao_social")).value());
      escreve(ctx, "TIPO_PESSOA_PAGADOR", e.fieldByName(QStringLiteral("tipo_pessoa")).value());
      escreve(ctx, "CNPJ_CPF_PAGADOR", e.fieldByName(QStringLiteral("cgc")).value());
    }
  }

  // The favoured party's identification from the supplier.
  if (insercao && vazio(ctx, "CNPJ_CPF_FAVORECIDO") &&
      algumVisivel(t, {"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal",
                       "pnlDadosFavorecidoUnb", "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander",
                       "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
    // Person type and tax id are written as a pair, decided by the tax id being empty.
    escreve(ctx, "TIPO_PESSOA_FAVORECIDO", doTitulo(ctx, "TIPO_PESSOA_FORNECEDOR"));
    escreve(ctx, "CNPJ_CPF_FAVORECIDO", doTitulo(ctx, "CGC_FORNECEDOR"));
  }

  // Itaú's drawer identification.
  if (itau && vazio(ctx, "CNPJ_CPF_SACADOR")) {
    escreve(ctx, "TIPO_PESSOA_SACADOR", campo("TIPO_PESSOA_FAVORECIDO").value());
    escreve(ctx, "CNPJ_CPF_SACADOR", campo("CNPJ_CPF_FAVORECIDO").value());
  }

  // A title paid to a favoured party other than its supplier: that party and its account.
  if (insercao && doTitulo(ctx, "CODIGO_FAVORECIDO").toDouble() != 0) {
    // There is no test for empty columns here: on insert these values replace what the supplier
    // steps wrote, on each run.
    escreve(ctx, "TIPO_PESSOA_FAVORECIDO", doTitulo(ctx, "TIPO_PESSOA_FORNECEDOR"));
    escreve(ctx, "CNPJ_CPF_FAVORECIDO", textoTitulo(ctx, "CGC_FAVORECIDO"));
    escreve(ctx, "CODIGO_BANCO_FORNECEDOR", doTitulo(ctx, "CODIGO_BANCO_FAVORECIDO_CCE"));
    escreve(ctx, "CODIGO_AGENCIA_FORNECEDOR", doTitulo(ctx, "AGENCIA_FAVORECIDO_CCE"));
    escreve(ctx, "CONTA_CORRENTE_FORNECEDOR", doTitulo(ctx, "CONTA_FAVORECIDO_CCE"));
    escreve(ctx, "DIGITO_AGENCIA_FORNECEDOR", doTitulo(ctx, "DIGITO_AGENCIA_CCE"));
    escreve(ctx, "DIGITO_CONTA_FORNECEDOR", doTitulo(ctx, "DIGITO_CONTA_FAVORECIDO_CCE"));
    escreve(ctx, "RAZAO_SOCIAL_FAVORECIDO", doTitulo(ctx, "RAZAO_FAVORECIDO"));
  }

  // What the paying bank's tab does not show is not kept.
  if (insercao) {
    // Comes last so that it also removes what the steps above have just written. For bank 1 and
    // code "11" the table shows pnlFavorecidoBB and hides pnlDadosFavorecidoBB, so the name is
    // kept while person type and tax id are blanked.
    if (const Indicador* ind = indicador(ctx)) {
      if (!campo("RAZAO_SOCIAL_FAVORECIDO").isNull() && !t.visivel(q(ind->nome)))
        escreve(ctx, "RAZAO_SOCIAL_FAVORECIDO", QString());
      if (!campo("CNPJ_CPF_FAVORECIDO").isNull() && !t.visivel(q(ind->identificacao))) {
        escreve(ctx, "TIPO_PESSOA_FAVORECIDO", QString());
        escreve(ctx, "CNPJ_CPF_FAVORECIDO", QString());
      }
    }
  }
}

}  // namespace

void AplicaModalidadeBanco(ContextoModalidade& ctx) {
  TelaModalidade& t = *ctx.tela;
  // Both start hidden, even with no record open, because a previous bank may have left them shown.
  // The Bradesco CNAB 240 table shows TabPix again for "45" and "47", and the Santander one shows
  // pnlObservacao for its own codes.
  t.setVisivel(QStringLiteral("TabPix"), false);
  t.setVisivel(QStringLiteral("pnlObservacao"), false);
  if (!ctx.registro || !ctx.registro->active()) return;

  // Exact comparison of doubles is fine for these small whole numbers. A null code gives 0, takes
  // no branch and goes straight on to identificacoes.
  const double b = banco(ctx);
  if (b == 1)
    descritor::aplica(ctx, descritor::bancoBrasil());
  else if (b == 33)
    aplicaSantander(ctx);
  else if (b == 341)
    descritor::aplica(ctx, descritor::itau());
  else if (b == 356)
    descritor::aplica(ctx, descritor::real());
  else if (b == 409)
    descritor::aplica(ctx, descritor::unibanco());
  else if (b == 237 && ctx.leiaute_pagfor != QLatin1String("CNAB 240"))
    aplicaBradescoPagFor(ctx);
  else if (b == 237)
    descritor::aplica(ctx, descritor::bradescoCnab240());
  else if (b == 41) {
    AplicaPaginaBanrisul(ctx);
    AplicaPadroesBanrisul(ctx);
  } else if (b == 422) {
    AplicaPaginaSafra(ctx);
    AplicaPadroesSafra(ctx);
  } else if (b == 637) {
    AplicaPaginaSofisa(ctx);
    AplicaPadroesSofisa(ctx);
  } else if (b == 745)
    aplicaCitibank(ctx);
  else if (b == 756) {
    AplicaPaginaSicoob(ctx);
    AplicaPadroesSicoob(ctx);
  }

  // Also runs for a bank without a branch above, such as 399; its controls are then judged by the
  // visibility they already have.
  identificacoes(ctx);
}

}  // namespace modalidade
