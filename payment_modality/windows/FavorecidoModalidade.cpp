/*
 * Resolves the banks of a payment-modality record when a bank edit is left or a bank look-up is
 * used, and copies the favoured party's account data or PIX key into the supplier register.
 * Control names are the keys: the exit and click dispatchers find them in two tables, one for
 * credit edits and one for bank-slip edits, whose rows also choose how strict the exit is. Exits
 * read the code from the record, so a look-up must write its pick there before it runs the exit. A
 * refused code shows a message and throws SilentAbort. ContextoModalidade carries what outlives
 * one call: the last slip bank, the paying bank's layout and the step hooked into the save.
 */
#include "payment_modality/windows/FavorecidoModalidade.h"

#include <QApplication>

#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "payment_modality/windows/CamposModalidade.h"
#include "payables/windows/U_Banco.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace modalidade {

namespace {

using widgets::Dialogs;
using widgets::MsgIcon;

// The code is what the user enters; BANCO_CREDITO holds the name looked up from it, so code that
// changes the first has to refresh the second.
const char* const kBancoFornecedor = "CODIGO_BANCO_FORNECEDOR";
const char* const kBancoCredito = "BANCO_CREDITO";

// Null both without a record and when the record lacks the field, so callers test the pointer
// before using it.
data::Field* campo(const ContextoModalidade& c, const char* nome) {
  return c.registro ? c.registro->findField(QString::fromLatin1(nome)) : nullptr;
}
bool editando(const ContextoModalidade& c) {
  return c.registro && frame::editor::editing(*c.registro);
}
// Narrower than editando: DBEdit2Exit uses it to keep a favoured bank already entered in a new
// record.
bool inserindo(const ContextoModalidade& c) {
  return c.registro && c.registro->state() == data::DataSetState::Insert;
}
// A missing field reads as an empty string, so callers cannot tell it from a field left blank.
QString texto(const ContextoModalidade& c, const char* nome) {
  data::Field* f = campo(c, nome);
  return f ? f->asString() : QString();
}
void poe(ContextoModalidade& c, const char* nome, const QVariant& v) {
  EscreveCampo(c, QString::fromLatin1(nome), v);
}
// Reads the title (c.titulo), not the modality record that campo reads; the supplier's code comes
// from here.
QVariant valorTitulo(const ContextoModalidade& c, const char* nome) {
  data::Field* f = c.titulo ? c.titulo->findField(QString::fromLatin1(nome)) : nullptr;
  return f ? f->value() : QVariant();
}

// The bank's name in the bank register ("" when there is no such bank).
QString nomeBanco(const QString& codigo) {
  // A blank code is answered without a query, so an emptied edit yields an empty name rather than
  // a search for a blank key.
  if (codigo.trimmed().isEmpty()) return QString();
  return BuscaValor(QStringLiteral("ZORVA_FIN.BANCO"), QStringLiteral("NOME"),
                    QStringLiteral("CODIGO_BANCO"), QString(), codigo)
      .toString();
}
// Turns a database error into an empty name, so an exit that only shows the name is not
// interrupted. The caller then cannot tell a failed query from an unknown bank; exceptions of
// other types still pass.
QString nomeBancoTolerante(const QString& codigo) {
  try {
    return nomeBanco(codigo);
  } catch (const data::DatabaseError&) {
    return QString();
  }
}

void erro(const QString& texto) { Dialogs::message(MsgIcon::Error, QString(), texto); }

const QString kBancoNaoEncontrado = QStringLiteral("Banco não encontrado. Verifique!");

}  // namespace

// Each row ties an edit to its look-up button and to the way its exit treats the code. It is
// searched by edit in SaidaBancoFavorecido and by button in CliqueBancoFavorecido, with exact,
// case-sensitive comparison, so a renamed control must be renamed here too. All these edits share
// the field CODIGO_BANCO_FORNECEDOR.
const std::vector<EditBancoCredito>& editsBancoCredito() {
  static const std::vector<EditBancoCredito> t{
      {"dbeCodBancoForn", "psqBancoBB1", SaidaCredito::CamaraBB},
      {"dbeCodBancoFornReal", "psqBancoReal1", SaidaCredito::Simples},
      {"dbeCodBancoFornUnb", "psqBancoUnb1", SaidaCredito::Simples},
      {"dbeCodBancoFornCtb", "psqBancoCtb1", SaidaCredito::Simples},
      {"dbeCodBancoFornItau", "psqBancoItau1", SaidaCredito::Simples},
      {"dbeCodBancoFornSantander", "psqBancoSantander1", SaidaCredito::Simples},
      {"dbeCodBancoFornBradesco", "psqBancoBradesco", SaidaCredito::Avisa},
      {"DBEdit156", "SpeedButton29", SaidaCredito::Exige},
      {"edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor", SaidaCredito::Exige},
      {"edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor", SaidaCredito::Exige},
      {"edtSafraBancoFornecedor", "btnSafraBancoFornecedor", SaidaCredito::Exige},
      {"DBEdit6", "SpeedButton8", SaidaCredito::SeInformado},
      {"DBEdit19", "SpeedButton2", SaidaCredito::Tolerante},
      {"DBEdit115", "SpeedButton4", SaidaCredito::Dda},
  };
  return t;
}

// Besides edit and button, a row names the label that shows the bank's name and the bar-code type
// edit whose exit runs afterwards. These edits write the same CODIGO_BANCO_FORNECEDOR as the
// credit ones, but the name goes to the label and not to BANCO_CREDITO.
const std::vector<EditBancoCobranca>& editsBancoCobranca() {
  static const std::vector<EditBancoCobranca> t{
      {"dbtCodBancoFornBB", "psqBancoBB", "lblBancoForn", "dbtTipoCodBarBB", NomeCobranca::Simples},
      {"dbtCodBancoFornReal", "psqBancoReal", "lblBancoFornReal", "dbtTipoCodBarReal",
       NomeCobranca::Simples},
      {"dbtCodBancoFornUnb", "psqBancoUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb",
       NomeCobranca::Simples},
      {"dbtCodBancoFornCtb", "psqBancoCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb",
       NomeCobranca::Simples},
      {"dbtCodBancoFornItau", "psqBancoItau", "lblBancoFornItau", "dbtTipoCodBarItau",
       NomeCobranca::Simples},
      {"dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander",
       "dbtTipoCodBarSantander", NomeCobranca::Simples},
      {"dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco",
       "dbtTipoCodBarBradesco", NomeCobranca::Avisa},
      {"DBEdit13", "SpeedButton10", "Label21", "dbtTipoCodBarHSBC", NomeCobranca::Simples},
      {"edBanco", "B_Banco_Pagfor", "lbbanco", "dbtTipoCodBar", NomeCobranca::Simples},
      {"DBEdtCodBancoFornSicoob", "SpBBancoFornSicoob", "LblBancoFornSicoob",
       "DBEdTipoCodBarSicoob", NomeCobranca::SeEncontrado},
      {"edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", "LblBancoFornSofisa",
       "edtSofisaTipoCodBarraTT", NomeCobranca::SeEncontrado},
      {"edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", "LblBancoFornBanrisul",
       "edtBanrisulTipoCodBarraTT", NomeCobranca::SeEncontrado},
      {"edtSafraBancoFornecedorTT", "btnSafraBancoTT", "LblBancoFornSafra",
       "edtSafraTipoCodBarraTT", NomeCobranca::SeEncontrado},
  };
  return t;
}

// Buttons that open the bank register. CliqueBancoFavorecido tests this list before its other
// cases, so a look-up button added here by mistake would stop searching and open the register
// instead.
const QStringList& botoesCadastroBancos() {
  static const QStringList b{QStringLiteral("cadBanco"),
                             QStringLiteral("SpeedButton15"),
                             QStringLiteral("SpeedButton17"),
                             QStringLiteral("SpeedButton19"),
                             QStringLiteral("SpeedButton21"),
                             QStringLiteral("SpeedButton14"),
                             QStringLiteral("SpeedButton25"),
                             QStringLiteral("SpeedButton11"),
                             QStringLiteral("SpeedButton5"),
                             QStringLiteral("SpeedButton31"),
                             QStringLiteral("SpeedButton36"),
                             QStringLiteral("SpeedButton35"),
                             QStringLiteral("btnCadastraBancoSafra"),
                             QStringLiteral("SpeedButton7")};
  return b;
}

// Tabs hidden together when the paying bank is refused; a new bank tab missing from this list
// would stay visible after the refusal.
const QStringList& abasBancos() {
  static const QStringList a{QStringLiteral("TabBrasil"),
                             QStringLiteral("TabSantander"),
                             QStringLiteral("tabBanrisul"),
                             QStringLiteral("TabBradesco"),
                             QStringLiteral("TabBradescoCNAB240"),
                             QStringLiteral("TabItau"),
                             QStringLiteral("TabReal"),
                             QStringLiteral("TabHSBC"),
                             QStringLiteral("TabUnibanco"),
                             QStringLiteral("tabSafra"),
                             QStringLiteral("tabSofisa"),
                             QStringLiteral("TabCitibank"),
                             QStringLiteral("TbSSicoob")};
  return a;
}

// ---- the paying bank ---------------------------------------------------------------

std::optional<QVariant> BancoFavorecidoPadrao(data::Session& s, const QVariant& titulo,
                                              const QVariant& modalidade) {
  // The first code that is not null wins: the stored modality's, then the supplier's, then that of
  // the entity's active account with the lowest id. With 237 in the modality and 341 in the
  // supplier the result is 237. A null modality key matches no row in the subquery, so a record
  // not yet stored falls through to the supplier. The account is a left join, so a supplier
  // without one still gives a row.
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT /*PRG #6018 */ coalesce((SELECT m.codigo_banco_fornecedor\n"
          "                                  FROM zorva_fin.titulo_pagar_modalidade m\n"
          "                                 WHERE m.id_titulo_pagar_modalidade = $2 LIMIT 1),\n"
          "                               f.codigo_banco, c.codigo_banco) AS "
          "codigo_banco_fornecedor\n"
          "  FROM zorva_fin.titulo_pagar t\n"
          "  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
          "  LEFT JOIN zorva_fin.conta_corrente_entidade c\n"
          "    ON c.id_entidade = f.id_entidade AND c.ativa = 1\n"
          " WHERE t.sequencial_titulo_pagar = $1\n"
          " ORDER BY c.id_conta_corrente_entidade\n"
          " LIMIT 1"),
      {data::BoundValue{titulo.isNull() ? QVariant() : QVariant(titulo.toString())},
       data::BoundValue{modalidade.isNull() ? QVariant() : QVariant(modalidade.toString())}});
  // Two kinds of nothing: nullopt means the title or its supplier was not found, and the caller
  // leaves the record alone; a null QVariant means the row exists but none of the three sources
  // has a bank.
  if (r.rowCount() == 0) return std::nullopt;
  return r.isNull(0, 0) ? QVariant() : r.value(0, 0);
}

// Leaving the paying-bank edit. An empty or zero code only refreshes the tabs. Otherwise the
// favoured bank is proposed, the paying bank's name and layout are read, and the tab is shown
// last, once leiaute_pagfor has been set for the new bank.
void DBEdit2Exit(ContextoModalidade& c) {
  data::Field* pagador = campo(c, "CODIGO_BANCO_MODALIDADE");
  if (!pagador || pagador->isNull() || pagador->asFloat() == 0) {
    c.run(c.MostraTabBanco);
    return;
  }
  // A record merely being viewed skips the proposal, so browsing does not query for a default or
  // change the favoured bank.
  if (editando(c) && c.sessao) {
    const data::Field* titulo = campo(c, "SEQUENCIAL_TITULO_PAGAR");
    const data::Field* chave = campo(c, "ID_TITULO_PAGAR_MODALIDADE");
    const std::optional<QVariant> padrao = BancoFavorecidoPadrao(
        *c.sessao, titulo ? titulo->value() : QVariant(), chave ? chave->value() : QVariant());
    if (padrao) {
      data::Field* favorecido = campo(c, kBancoFornecedor);
      // In a new record the default only fills an empty field; in an existing one it replaces the
      // content, and a null default empties it. A read-only field is left as it is.
      if (favorecido && !favorecido->readOnly() && (!inserindo(c) || favorecido->isNull()))
        EscreveCampo(c, QString::fromLatin1(kBancoFornecedor), *padrao);
      // The code is read back from the record rather than taken from the default, so the name
      // matches the field even when the default was not written.
      poe(c, kBancoCredito, nomeBanco(texto(c, kBancoFornecedor)));
    }
  }
  const QString banco = pagador->asString();
  const QString pagamento = QStringLiteral(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL ");
  // The filter limits the search to banks with an electronic payment remittance. The name is
  // written before the layout is checked, so a refused bank has already changed BANCO_MODALIDADE.
  poe(c, "BANCO_MODALIDADE",
      BuscaValor(QStringLiteral("ZORVA_FIN.BANCO"), QStringLiteral("NOME"),
                 QStringLiteral("CODIGO_BANCO"), pagamento, banco));
  c.leiaute_pagfor = BuscaValor(QStringLiteral("ZORVA_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"),
                                QStringLiteral("CODIGO_BANCO"), pagamento, banco)
                         .toString();
  // The layout decides, not the name: a bank that is registered but has a blank LEIAUTE_PAGFOR is
  // refused just like an unknown code.
  if (c.leiaute_pagfor.trimmed().isEmpty()) {
    erro(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
    if (c.tela)
      for (const QString& aba : abasBancos()) c.tela->setVisivel(aba, false);
    // Leaves before MostraTabBanco, which would otherwise run for a bank without a layout after
    // the tabs were hidden.
    throw widgets::SilentAbort();
  }
  c.run(c.MostraTabBanco);
}

// ---- the favoured bank's and the slip bank's exits -----------------------------------

namespace {

// One exit for the credit edits; the row's mode decides what an empty code does to the old name,
// whether an unknown bank stops the user and whether a database error is tolerated.
void saidaCredito(ContextoModalidade& c, const EditBancoCredito& e) {
  data::Field* f = campo(c, kBancoFornecedor);
  const QString codigo = f ? f->asString() : QString();
  switch (e.saida) {
    case SaidaCredito::CamaraBB:
      // An empty code returns at once and keeps the previous name, unlike Simples, where it clears
      // the name.
      if (codigo.isEmpty()) return;
      poe(c, kBancoCredito, nomeBanco(codigo));
      // Bank 1 takes no clearing code here, so one entered earlier for another bank is emptied.
      // The pointer is known to be valid: a non-empty code can only have come from an existing
      // field.
      if (f->asFloat() == 1) poe(c, "CODIGO_COMPENSACAO", QString());
      return;
    case SaidaCredito::Simples:
    case SaidaCredito::Avisa: {
      const QString nome = nomeBanco(codigo);
      // Written before the test below, so an unknown code leaves an empty name and not that of the
      // previous bank. Under Avisa an empty code passes and an unknown one is refused, with the
      // focus put back in the edit.
      poe(c, kBancoCredito, nome);
      if (e.saida == SaidaCredito::Avisa && !codigo.isEmpty() && nome.isEmpty()) {
        erro(kBancoNaoEncontrado);
        if (c.tela) c.tela->setFoco(QString::fromLatin1(e.edit));
        throw widgets::SilentAbort();
      }
      return;
    }
    case SaidaCredito::Exige: {
      // Despite the mode's name, a blank code is accepted and leaves the stored name untouched;
      // only a code that finds no bank is refused.
      if (codigo.trimmed().isEmpty()) return;
      const QString nome = nomeBanco(codigo);
      if (nome.isEmpty()) {
        erro(QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!"));
        // The old name is cleared before the stop, so the record does not keep a name that belongs
        // to another code.
        poe(c, kBancoCredito, QString());
        throw widgets::SilentAbort();
      }
      poe(c, kBancoCredito, nome);
      return;
    }
    case SaidaCredito::SeInformado:
      // Zero counts as not informed, the same as null; in both cases the name already stored
      // stays.
      if (!f || f->isNull() || f->asFloat() == 0) return;
      poe(c, kBancoCredito, nomeBancoTolerante(codigo));
      return;
    case SaidaCredito::Tolerante:
    case SaidaCredito::Dda:
      poe(c, kBancoCredito, nomeBancoTolerante(codigo));
      // The panel shows only for a code that is present and is not 237: 341 shows it, while 237 or
      // a null field hides it.
      if (e.saida == SaidaCredito::Dda && c.tela)
        c.tela->setVisivel(QStringLiteral("Panel14"), f && !f->isNull() && f->asFloat() != 237);
      return;
  }
}

// Exit of the bank-slip edits: shows the bank's name in the row's label, picks the bank's default
// bar-code type when needed, then runs the type edit's exit, which shows the type's description
// and rebuilds the field grid.
void saidaCobranca(ContextoModalidade& c, const EditBancoCobranca& e) {
  data::Field* f = campo(c, kBancoFornecedor);
  const QString codigo = f ? f->asString() : QString();
  // Under SeEncontrado a database error reaches the caller; the other modes turn it into an empty
  // label.
  const QString nome =
      e.nome == NomeCobranca::SeEncontrado ? nomeBanco(codigo) : nomeBancoTolerante(codigo);
  if (c.tela) c.tela->setLegenda(QString::fromLatin1(e.rotulo), nome);
  // The name comes from the tolerant look-up here, so a failed query is refused with the same
  // message as an unknown code. The throw also skips the choice of type below, and NovoCodBanco
  // keeps the former bank.
  if (e.nome == NomeCobranca::Avisa && nome.isEmpty() && !codigo.isEmpty()) {
    erro(kBancoNaoEncontrado);
    if (c.tela) c.tela->setFoco(QString::fromLatin1(e.edit));
    throw widgets::SilentAbort();
  }
  // The bank's default layout type, chosen again only when the bank changed (or the
  // record has no type yet).
  const QString tipoCodBar = QString::fromLatin1(e.tipoCodBar);
  const double banco = f ? f->asFloat() : 0;
  // NovoCodBanco is the bank for which a type was last chosen. With 341 remembered and a type
  // present, leaving the edit with 341 keeps a type the user picked by hand; changing to 33 looks
  // up the default of 33. A blank code does not count as a change.
  const bool outroBanco = !codigo.trimmed().isEmpty() && banco != c.NovoCodBanco;
  if (!outroBanco && !texto(c, "ID_TIPO_CODBAR").trimmed().isEmpty()) {
    // Runs even when the type is kept, because the label and the grid still have to be refreshed
    // for the record.
    if (c.saida) c.saida(tipoCodBar);
    return;
  }
  const double padrao = c.TipoCodBarPadrao ? c.TipoCodBarPadrao(banco) : 0;
  c.NovoCodBanco = banco;
  // Zero means that there is no default, so no type is written. The write has to come before the
  // type edit's exit, which works from the type in the record.
  if (padrao > 0) poe(c, "ID_TIPO_CODBAR", static_cast<qint64>(padrao));
  if (c.saida) c.saida(tipoCodBar);
}

// The bank look-up of the global search dialog: the chosen code, null when cancelled.
QVariant pesquisaBanco(ContextoModalidade& c, const char* edit, bool soPagadores) {
  // The focus goes to the edit before the dialog opens, so the user is back at the code after a
  // pick as well as after a cancel.
  if (c.tela) c.tela->setFoco(QString::fromLatin1(edit));
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return QVariant();
  p->LigaSessao();
  p->Query->close();
  // The paying bank's look-up adds the same remittance filter that DBEdit2Exit applies, so the
  // list does not offer banks which that filter would reject. The favoured bank's look-ups list
  // all banks.
  p->Query->setSql(
      QStringLiteral("SELECT /*PRG #6018 */ NOME AS \"Nome\", CODIGO_BANCO AS \"Código\"\n"
                     "  FROM ZORVA_FIN.BANCO\n"
                     " WHERE upper(Nome) LIKE :WordSearch%1\n"
                     " ORDER BY NOME")
          .arg(soPagadores ? QStringLiteral("\n   AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL")
                           : QString()));
  // Counts the columns of the SELECT from 1: the result is the code, not the name. Reordering the
  // columns would break the conversion to a number below.
  p->ResultField = 2;
  p->WordSearch = true;
  const QVariant codigo = p->Open();
  // A pick is dropped when the record is not being edited; callers see the same null as for a
  // cancel and write nothing.
  if (codigo.isNull() || !editando(c)) return QVariant();
  return QVariant::fromValue(codigo.toLongLong());
}

}  // namespace

// Runs the exit that belongs to an edit's name. The result says whether the name is known, not
// whether a bank was found; refusals leave as SilentAbort and pass through to the caller.
bool SaidaBancoFavorecido(ContextoModalidade& c, const QString& edit) {
  if (edit == QLatin1String("DBEdit2")) {
    DBEdit2Exit(c);
    return true;
  }
  for (const EditBancoCredito& e : editsBancoCredito())
    if (edit == QLatin1String(e.edit)) {
      saidaCredito(c, e);
      return true;
    }
  for (const EditBancoCobranca& e : editsBancoCobranca())
    if (edit == QLatin1String(e.edit)) {
      saidaCobranca(c, e);
      return true;
    }
  return false;
}

// Returns true for a known button even when the look-up is cancelled, so false means only that the
// button belongs to someone else.
bool CliqueBancoFavorecido(ContextoModalidade& c, const QString& botao) {
  if (botoesCadastroBancos().contains(botao)) {
    cadBancoClick(c);
    return true;
  }
  if (botao == QLatin1String("SpeedButton6")) {
    const QVariant codigo = pesquisaBanco(c, "DBEdit2", true);
    if (codigo.isNull()) return true;
    poe(c, "CODIGO_BANCO_MODALIDADE", codigo);
    DBEdit2Exit(c);
    return true;
  }
  // Tested ahead of the tables because its focus and its exit differ: the focus goes to
  // kEditBancoDoc, but the exit run is that of DBEdit19, and only if the code really reached the
  // record.
  if (botao == QLatin1String(kBotaoBancoDoc)) {
    const QVariant codigo = pesquisaBanco(c, kEditBancoDoc, false);
    if (codigo.isNull()) return true;
    poe(c, kBancoFornecedor, codigo);
    if (!texto(c, kBancoFornecedor).isEmpty()) DBEdit19Exit(c);
    return true;
  }
  // The pick is written first because the exit takes its code from the record; in the opposite
  // order it would check the previous bank.
  auto escolhe = [&](const char* edit) {
    const QVariant codigo = pesquisaBanco(c, edit, false);
    if (codigo.isNull()) return;
    poe(c, kBancoFornecedor, codigo);
    SaidaBancoFavorecido(c, QString::fromLatin1(edit));
  };
  for (const EditBancoCredito& e : editsBancoCredito())
    if (botao == QLatin1String(e.botao)) {
      escolhe(e.edit);
      return true;
    }
  for (const EditBancoCobranca& e : editsBancoCobranca())
    if (botao == QLatin1String(e.botao)) {
      escolhe(e.edit);
      return true;
    }
  return false;
}

void SpeedButton6Click(ContextoModalidade& c) {
  CliqueBancoFavorecido(c, QStringLiteral("SpeedButton6"));
}
void SpeedButton7Click(ContextoModalidade& c) { cadBancoClick(c); }

// Opens the bank register modally over the active modal window, normally the editor itself; Qt
// gives null when there is none and the dialog then has no parent. The record is not touched, so a
// bank registered here must still be typed or looked up.
void cadBancoClick(ContextoModalidade&) {
  TF_Banco cadastro(QApplication::activeModalWidget());
  cadastro.exec();
}

// The handlers from here on only pass their control's name to a dispatcher and drop its result, so
// a name missing from the tables would do nothing and raise no error.
void dbeCodBancoFornExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("dbeCodBancoForn"));
}
void DBEdit6Exit(ContextoModalidade& c) { SaidaBancoFavorecido(c, QStringLiteral("DBEdit6")); }
void DBEdit19Exit(ContextoModalidade& c) { SaidaBancoFavorecido(c, QStringLiteral("DBEdit19")); }
void DBEdit156Exit(ContextoModalidade& c) { SaidaBancoFavorecido(c, QStringLiteral("DBEdit156")); }
void edtSofisaBancoFornecedorExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("edtSofisaBancoFornecedor"));
}
void edtBanrisulBancoFornecedorExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("edtBanrisulBancoFornecedor"));
}
void edtSafraBancoFornecedorExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("edtSafraBancoFornecedor"));
}
void dbtCodBancoFornBBExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("dbtCodBancoFornBB"));
}
void edBancoExit(ContextoModalidade& c) { SaidaBancoFavorecido(c, QStringLiteral("edBanco")); }
void DBEdit13Exit(ContextoModalidade& c) { SaidaBancoFavorecido(c, QStringLiteral("DBEdit13")); }
void DBEdtCodBancoFornSicoobExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("DBEdtCodBancoFornSicoob"));
}
void edtSofisaBancoFornecedorTTExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("edtSofisaBancoFornecedorTT"));
}
void edtBanrisulBancoFornecedorTTExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("edtBanrisulBancoFornecedorTT"));
}
void edtSafraBancoFornecedorTTExit(ContextoModalidade& c) {
  SaidaBancoFavorecido(c, QStringLiteral("edtSafraBancoFornecedorTT"));
}
// Look-up handlers: the button's name, not the edit's, is the key, and the table row supplies the
// edit to focus and leave.
void psqBancoBB1Click(ContextoModalidade& c) {
  CliqueBancoFavorecido(c, QStringLiteral("psqBancoBB1"));
}
void psqBancoBBClick(ContextoModalidade& c) {
  CliqueBancoFavorecido(c, QStringLiteral("psqBancoBB"));
}
void B_Banco_PagforClick(ContextoModalidade& c) {
  CliqueBancoFavorecido(c, QStringLiteral("B_Banco_Pagfor"));
}
void btnSafraBancoTTClick(ContextoModalidade& c) {
  CliqueBancoFavorecido(c, QStringLiteral("btnSafraBancoTT"));
}

// ---- the supplier update -------------------------------------------------------------

bool PodeAlterarFornecedor(data::Session& s) {
  // The rights are read for the session's current window: the supplier register's are
  // asked for, then the editor's window is recorded as current again.
  const data::Result atual = s.exec(QStringLiteral("SELECT pkg_zorva.get_form()"));
  // Null when no window is recorded; that null is then handed back to set_form, so the earlier
  // state is restored as it was read.
  const QVariant anterior =
      atual.rowCount() > 0 && !atual.isNull(0, 0) ? atual.value(0, 0) : QVariant();
  DireitosJanela d;
  try {
    d = LeDireitosJanela(s, QString::fromLatin1(kJanelaFornecedores));
  } catch (...) {
    // The window is restored on failure too, before the error goes on; otherwise later rights
    // checks in this session would be answered for the supplier register.
    s.exec(QStringLiteral("SELECT pkg_zorva.set_form($1)"), {data::BoundValue{anterior}});
    throw;
  }
  s.exec(QStringLiteral("SELECT pkg_zorva.set_form($1)"), {data::BoundValue{anterior}});
  // The right is stored as a prohibition, hence the negation.
  return !d.NO_Update;
}

// Only answers which data the supplier update concerns; despite its name it writes nothing. Both
// conditions must hold: bank 341 with modality 45 means the PIX key, while bank 341 with 41, or
// bank 33 with 45, means the account data. A missing paying bank counts as 0 and so gives false.
bool AtualizaChavePixFornecedor(const ContextoModalidade& c) {
  const data::Field* banco = campo(c, "CODIGO_BANCO_MODALIDADE");
  const double b = banco ? banco->asFloat() : 0;
  const QString m = texto(c, "MODALIDADE_PAGAMENTO");
  return (b == 341 || b == 237 || b == 41 || b == 637) &&
         (m == QLatin1String("45") || m == QLatin1String("47"));
}

namespace {
const QString kSemDireitoFornecedor =
    QStringLiteral("Usuário sem permissão para alterar o cadastro de fornecedores!");
}

// Writes the supplier's row without opening a transaction, so the caller must supply one. Rights
// are checked here again, and a refusal is thrown as a database error, which makes the surrounding
// save fail instead of being silently skipped.
void AtualizaBancoFornecedor(ContextoModalidade& c) {
  if (!c.sessao) throw data::DatabaseError::usage(QStringLiteral("Sem sessão"));
  data::Session& s = *c.sessao;
  if (!PodeAlterarFornecedor(s))
    throw data::DatabaseError(QStringLiteral("42501"), kSemDireitoFornecedor, {}, {},
                              data::ErrorKind::InsufficientPrivilege);
  const QVariant fornecedor = valorTitulo(c, "CODIGO_FORNECEDOR");
  auto textoDe = [&](const char* nome) { return data::BoundValue{QVariant(texto(c, nome))}; };
  // The PIX case writes only the key and its type and returns, so the supplier's registered
  // account stays as it was.
  if (AtualizaChavePixFornecedor(c)) {
    s.execOne(QStringLiteral("UPDATE /*PRG #6018 */ ZORVA_MAT.FORNECEDOR\n"
                             "   SET tipo_chave = $1, chave_pix = $2\n"
                             " WHERE codigo_fornecedor = $3"),
              {textoDe("TIPO_CHAVE"), textoDe("CHAVE_PIX"), data::BoundValue{fornecedor}});
    return;
  }
  const data::Field* banco = campo(c, kBancoFornecedor);
  // No bank is stored as null, not as 0, which would look like a bank code.
  const QVariant codigoBanco =
      banco && !banco->isNull() ? QVariant::fromValue(banco->asInteger()) : QVariant();
  s.execOne(QStringLiteral("UPDATE /*PRG #6018 */ ZORVA_MAT.FORNECEDOR\n"
                           "   SET codigo_banco = $1, codigo_agencia = $2, digito_agencia = $3,\n"
                           "       conta_corrente_fornecedor = $4, digito_conta_corrente = $5\n"
                           " WHERE codigo_fornecedor = $6"),
            {data::BoundValue{codigoBanco}, textoDe("CODIGO_AGENCIA_FORNECEDOR"),
             textoDe("DIGITO_AGENCIA_FORNECEDOR"), textoDe("CONTA_CORRENTE_FORNECEDOR"),
             textoDe("DIGITO_CONTA_FORNECEDOR"), data::BoundValue{fornecedor}});
}

// Asks for confirmation, checks the rights, then saves the modality with the supplier's update
// hooked into that save. The success message and the audit entry come only after both have gone
// through.
void B_AtualizaCadFornClick(ContextoModalidade& c) {
  if (Dialogs::message(
          MsgIcon::Information, QString(),
          QStringLiteral("Confirma a atualização dos dados referente ") + QLatin1Char('\r') +
              QStringLiteral(" a banco, agência e conta-corrente no cadastro do fornecedor?"),
          widgets::MsgButtons::YesNo) != widgets::MsgResult::Yes)
    return;
  // Checked before the save starts, so a user without the right gets a plain warning and the
  // modality is not stored on the way to a refusal.
  if (!c.sessao || !PodeAlterarFornecedor(*c.sessao)) {
    Dialogs::message(MsgIcon::Warning, QString(), kSemDireitoFornecedor);
    throw widgets::SilentAbort();
  }
  auto naoAtualizou = [] {
    Dialogs::message(MsgIcon::Warning, QString(),
                     QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!"));
  };
  // Decided once before the save and used again for the audit text; the update itself asks the
  // same question anew when it runs.
  const bool pix = AtualizaChavePixFornecedor(c);
  try {
    // Clicking the button need not have left the PIX key edit properly, so its exit is run here;
    // if it throws, the update stops before anything is saved.
    if (pix && c.saida) c.saida(QStringLiteral("DBM_chave_pix"));
  } catch (...) {
    naoAtualizou();
    throw widgets::SilentAbort();
  }
  // The supplier's row is written inside the record's save: both or neither.
  bool escrito = false, falhou = false;
  // The flags record what happened inside the save: escrito that the supplier's row was updated,
  // falhou that this step, and not the rest of the save, raised the error. The step rethrows so
  // that the save fails with it.
  c.passoDaGravacao = [&] {
    try {
      AtualizaBancoFornecedor(c);
      escrito = true;
    } catch (...) {
      falhou = true;
      throw;
    }
  };
  // Removes the step on every way out, exceptions included. The lambda refers to local variables
  // of this function, so leaving it in the context would let a later save call it after they are
  // gone. Declared after the flags, this object is destroyed before them.
  struct Limpa {
    ContextoModalidade& c;
    ~Limpa() { c.passoDaGravacao = nullptr; }
  } limpa{c};
  try {
    if (c.Grava) c.Grava();
    if (!escrito) {
      // A save that did not run the step (no record to store): the update on its own.
      data::Transaction tx(*c.sessao);
      // Goes through the hooked step rather than the update directly, so a failure here sets
      // falhou as well; the commit is reached only if the step did not throw.
      c.passoDaGravacao();
      tx.commit();
    }
  } catch (const widgets::SilentAbort&) {
    naoAtualizou();
    throw;
  } catch (...) {
    naoAtualizou();
    // An error from the supplier step has just been reported, so it ends silently; any other error
    // from the save goes on to the caller with its own details.
    if (falhou) throw widgets::SilentAbort();
    throw;
  }
  Dialogs::message(MsgIcon::Warning, QString(), QStringLiteral("Dados atualizados!"));
  // The three values go into one arg call, which replaces the markers in a single pass, so a
  // percent sign inside a value is not taken for another marker.
  RegistraLogAuditoria(
      QStringLiteral("Fornecedor %1: %2 atualizados pela modalidade de pagamento %3")
          .arg(
              valorTitulo(c, "CODIGO_FORNECEDOR").toString(),
              pix ? QStringLiteral("chave PIX") : QStringLiteral("banco, agência e conta-corrente"),
              texto(c, "ID_TITULO_PAGAR_MODALIDADE")),
      QStringLiteral("update"), QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade"));
}

}  // namespace modalidade
