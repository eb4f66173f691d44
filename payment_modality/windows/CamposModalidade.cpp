/*
 * Fills in default column values, moves the focus and refreshes labels as the user leaves or
 * clicks controls of the payment-modality editor. SaidaCampoModalidade takes a control's name and
 * routes it to its step, first through a table and then through two lists of edits that share one
 * step. The steps keep no state of their own: they work on the record, the screen and the
 * callbacks held in ContextoModalidade. Column writes made here go through EscreveCampo, so
 * outside edit or insert mode they change nothing, while the focus may still move.
 */
#include "payment_modality/windows/CamposModalidade.h"

#include <QKeyEvent>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal.h"
#include "frame/bases/EditorProtocol.h"
#include "payment_modality/rules/ListasModalidade.h"
#include "platform/widgets/SilentAbort.h"

namespace modalidade {

namespace {

data::Field* campo(const ContextoModalidade& c, const char* nome) {
  return c.registro ? c.registro->findField(QString::fromLatin1(nome)) : nullptr;
}
bool editando(const ContextoModalidade& c) {
  return c.registro && frame::editor::editing(*c.registro);
}
QString texto(const ContextoModalidade& c, const char* nome) {
  data::Field* f = campo(c, nome);
  return f ? f->asString() : QString();
}
// A column that cannot be found counts as null, so a default step goes on to write it and
// EscreveCampo then declines.
bool nulo(const ContextoModalidade& c, const char* nome) {
  data::Field* f = campo(c, nome);
  return !f || f->isNull();
}
// The result is dropped on purpose of flow: the callers move the focus whether or not the value
// was written.
void poe(ContextoModalidade& c, const char* nome, const QVariant& v) {
  EscreveCampo(c, QString::fromLatin1(nome), v);
}
void foco(ContextoModalidade& c, const char* controle) {
  if (c.tela) c.tela->setFoco(QString::fromLatin1(controle));
}
// Without a screen a control counts as visible, so record defaults that depend on a visible group
// still apply; foco simply does nothing then.
bool visivel(const ContextoModalidade& c, const char* controle) {
  return !c.tela || c.tela->visivel(QString::fromLatin1(controle));
}

// HSBC's finality of a supplier payment.
void finalidadeHsbc(ContextoModalidade& c) {
  if (nulo(c, "FINALIDADE_DOC")) poe(c, "FINALIDADE_DOC", QStringLiteral("20"));
}

// Merely browsing the grid must not touch the record, so the edit state is tested first; the
// callback may also be unset.
void campoBoleto(ContextoModalidade& c) {
  if (editando(c) && c.SetaValorCampoBoleto) c.SetaValorCampoBoleto(false);
}

}  // namespace

bool EscreveCampo(ContextoModalidade& c, const QString& coluna, const QVariant& valor) {
  if (!editando(c)) return false;
  data::Field* f = c.registro->findField(coluna);
  if (!f || f->readOnly()) return false;
  // The value is brought to the field's own type before the comparison, so that a mere difference
  // of form does not count as a change and mark the record modified.
  const QVariant novo = data::normaliseValue(f->dataType(), valor);
  // If either side is null, they are equal only when both are; the texts are compared only when
  // both hold a value. Writing "20" over a null therefore goes through, and writing null over null
  // does not.
  const bool igual = f->isNull() || novo.isNull()
                         ? f->isNull() && novo.isNull()
                         : data::valueText(f->dataType(), novo) == f->asString();
  if (igual) return false;
  f->setValue(novo);
  return true;
}

// ---- Bradesco Pag-For DOC/TED ----------------------------------------------------------

void TirvelRadioGroup2Click(ContextoModalidade& c) {
  if (!c.tela) return;
  // Item 1 shows group 4 and hides group 3; any other index does the reverse.
  // TirvelRadioGroup2Exit relies on this visibility to choose where the focus goes.
  const bool mesmaTitularidade = c.tela->itemIndex(QStringLiteral("TirvelRadioGroup2")) == 1;
  c.tela->setVisivel(QStringLiteral("TirvelRadioGroup3"), !mesmaTitularidade);
  c.tela->setVisivel(QStringLiteral("TirvelRadioGroup4"), mesmaTitularidade);
}

void TirvelRadioGroup2Exit(ContextoModalidade& c) {
  // A finality already present ends the step before the focus move as well, so the chain to the
  // next group runs only when the default was needed.
  if (!nulo(c, "FINALIDADE_DOC")) return;
  poe(c, "FINALIDADE_DOC", QStringLiteral("1"));
  foco(c, visivel(c, "TirvelRadioGroup3") ? "TirvelRadioGroup3" : "TirvelRadioGroup4");
}

void TirvelRadioGroup3Exit(ContextoModalidade& c) {
  // The record's account type may still be the supplier's ("1" current, "2" savings):
  // it becomes the individual account of the same kind.
  const QString tipo = texto(c, "TIPO_CONTA");
  // A type already in another form, such as "02", stays as it is, and the focus is not moved
  // either.
  if (!tipo.isEmpty() && tipo != QLatin1String("1") && tipo != QLatin1String("2")) return;
  // Empty text and "1" both become "01", and "2" becomes "02".
  poe(c, "TIPO_CONTA", tipo == QLatin1String("2") ? QStringLiteral("02") : QStringLiteral("01"));
  foco(c, "TirvelDBRadioGroup1");
}

void TirvelDBDateTimeEdit4Exit(ContextoModalidade& c) {
  const QString tipo = texto(c, "CAMPO_LIVRE");
  // Whatever is neither "C" nor "D", blank included, is replaced. The focus moves on in both
  // cases, unlike in the exits of groups 2 and 3.
  if (tipo != QLatin1String("C") && tipo != QLatin1String("D"))
    poe(c, "CAMPO_LIVRE", QStringLiteral("C"));
  foco(c, "TirvelRadioGroup2");
}

// ---- HSBC and DDA ------------------------------------------------------------------------

void TirvelDBRadioGroup6Exit(ContextoModalidade& c) { finalidadeHsbc(c); }
void DBEdit5Exit(ContextoModalidade& c) { finalidadeHsbc(c); }

void cxDBRadioGroup10Exit(ContextoModalidade& c) {
  // A hidden group stops both the default and the focus move; once it shows, the focus goes there
  // even if the type was already filled.
  if (!visivel(c, "cxDBRadioGroup18")) return;
  if (nulo(c, "TIPO_DOCUMENTO")) poe(c, "TIPO_DOCUMENTO", QStringLiteral("01"));
  foco(c, "cxDBRadioGroup18");
}

// ---- the favoured party's name -----------------------------------------------------------

const QStringList& editsNomeFavorecido() {
  static const QStringList e{QStringLiteral("DBEdit32"), QStringLiteral("edtSofisaFavorecido"),
                             QStringLiteral("edtBanrisulFavorecido"),
                             QStringLiteral("edtSafraFavorecido"), QStringLiteral("DBEdit4")};
  return e;
}

// Clearing the name later does not take the person type back out, because a blank name ends the
// step at once.
void DBEdit32Exit(ContextoModalidade& c) {
  // A named party without a person type is taken as a natural person; a type already
  // chosen (the supplier's, or the user's) stays.
  if (texto(c, "RAZAO_SOCIAL_FAVORECIDO").trimmed().isEmpty()) return;
  if (texto(c, "TIPO_PESSOA_FAVORECIDO").trimmed().isEmpty())
    poe(c, "TIPO_PESSOA_FAVORECIDO", QStringLiteral("F"));
}
void DBEdit4Exit(ContextoModalidade& c) { DBEdit32Exit(c); }

// ---- the description combos ----------------------------------------------------------

bool DescartaTeclas::eventFilter(QObject* objeto, QEvent* evento) {
  // Releases are swallowed along with presses, so the combo sees neither half of a keystroke;
  // other events, such as those of the mouse, pass through.
  if (evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Tab still moves the focus on.
    if (tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab) return true;
  }
  return QObject::eventFilter(objeto, evento);
}

// ---- the bar-code field grid ---------------------------------------------------------

const QStringList& editsValorCampoBoleto() {
  // Names are compared with their case, so the spelling here must match the control's own,
  // dbeCampoBoletouCtb included.
  static const QStringList e{QStringLiteral("dbeCampoBoletoBB"),
                             QStringLiteral("dbeCampoBoletoReal"),
                             QStringLiteral("dbeCampoBoletoUnb"),
                             QStringLiteral("dbeCampoBoletouCtb"),
                             QStringLiteral("dbeCampoBoletoItau"),
                             QStringLiteral("dbeCampoBoletoSantander"),
                             QStringLiteral("DBEdit157"),
                             QStringLiteral("dbeCampoBoletoHSBC"),
                             QStringLiteral("dbeCampoBoletoBrd"),
                             QStringLiteral("DBEdit184"),
                             QStringLiteral("edtSofisaCampoCodBarraTT"),
                             QStringLiteral("edtBanrisulCampoCodBarraTT"),
                             QStringLiteral("edtSafraCampoCodBarraTT")};
  return e;
}

// The refusal is an exception, so it has to travel out through the code that is about to insert; a
// catch on the way could let the row be added.
void Q_GridBeforeInsert(data::DataSet&) { throw widgets::SilentAbort(); }
void Q_GridBeforeScroll(ContextoModalidade& c) { campoBoleto(c); }
void Q_GridAfterScroll(ContextoModalidade& c) { campoBoleto(c); }
void SaidaValorCampoBoleto(ContextoModalidade& c) { campoBoleto(c); }

// ---- the Citibank branch -------------------------------------------------------------

QString SQL_FilialCitiBank() {
  // One SELECT is made for each branch and they are joined by UNION ALL. The list needs at least
  // one branch, since none would leave the parentheses empty.
  QStringList linhas;
  for (const titulos::ItemLista& f : titulos::FiliaisCitibank)
    linhas << QStringLiteral("SELECT '%1' AS \"Código\", '%2' AS \"Filial\" FROM dual")
                  .arg(QLatin1String(f.codigo), QString::fromUtf16(f.descricao));
  return QStringLiteral("SELECT /*PRG #6018 */ * FROM (\n") +
         linhas.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\n) filiais");
}

void psqFilialCitiBankClick(ContextoModalidade& c) {
  foco(c, "dbeFilialCitiBank");
  TF_PesquisaGlobal* p = F_PesquisaGlobal;
  if (!p) return;
  p->LigaSessao();
  // The search dialog is shared with PesquisaTipoCodBar, which leaves its own SQL, ResultField 2
  // and WordSearch true behind, so these are set again on each call.
  p->Query->close();
  p->Query->setSql(SQL_FilialCitiBank());
  // ResultField counts columns from 1, so this picks "Código", the first column of the select.
  p->ResultField = 1;
  p->WordSearch = false;
  const QVariant codigo = p->Open();
  if (!codigo.isNull()) poe(c, "CODIGO_FILIAL", codigo.toString());
}

void dbeFilialCitiBankExit(ContextoModalidade& c) {
  if (!c.tela) return;
  const QString rotulo = QStringLiteral("lblFilialCitiBank");
  // A closed or empty record counts as having no code, so the label is cleared instead of keeping
  // the previous branch's name.
  const QString codigo = c.registro && c.registro->active() && !c.registro->isEmpty()
                             ? texto(c, "CODIGO_FILIAL")
                             : QString();
  if (codigo.isEmpty() || !c.sessao) {
    c.tela->setLegenda(rotulo, QString());
    return;
  }
  const data::Result r =
      c.sessao->exec(QStringLiteral("select /*PRG #6018 */ * from (") + SQL_FilialCitiBank() +
                         QStringLiteral(") filial where \"Código\" = $1"),
                     {data::BoundValue{codigo}});
  // Here columns count from 0, so column 1 is "Filial", the name.
  c.tela->setLegenda(rotulo, r.rowCount() > 0 ? r.text(0, 1) : QString());
}

// ---- tabs --------------------------------------------------------------------------------

void PageControl1Change(ContextoModalidade& c) { c.run(c.AplicaModalidadeBanco); }

bool SaidaCampoModalidade(ContextoModalidade& c, const QString& controle) {
  struct Passo {
    const char* controle;
    void (*passo)(ContextoModalidade&);
  };
  static const Passo passos[] = {
      {"TirvelRadioGroup2", TirvelRadioGroup2Exit},
      {"TirvelRadioGroup3", TirvelRadioGroup3Exit},
      {"TirvelDBDateTimeEdit4", TirvelDBDateTimeEdit4Exit},
      {"TirvelDBRadioGroup6", TirvelDBRadioGroup6Exit},
      {"DBEdit5", DBEdit5Exit},
      {"cxDBRadioGroup10", cxDBRadioGroup10Exit},
      {"dbeFilialCitiBank", dbeFilialCitiBankExit},
  };
  // The first match ends the search. True means that the control has a step, not that the step
  // wrote anything.
  for (const Passo& p : passos)
    if (controle == QLatin1String(p.controle)) {
      p.passo(c);
      return true;
    }
  if (editsNomeFavorecido().contains(controle)) {
    DBEdit32Exit(c);
    return true;
  }
  if (editsValorCampoBoleto().contains(controle)) {
    SaidaValorCampoBoleto(c);
    return true;
  }
  return false;
}

}  // namespace modalidade
