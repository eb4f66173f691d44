// The bar-code field grid of the modality editor: the fields the bank slip's layout
// type configures, their split from the bar code or typeable line typed in the bank
// tab, and the grid's values written back into the record.
#include <QLineEdit>

#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"
#include "payment_modality/rules/LeiauteBoleto.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeLeiaute.h"
#include "payment_modality/windows/U_Titulo_Pagar_Detalhe_ModalidadeTela.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/money/Money.h"

namespace modalidade {

// Finds the row by a linear search on the bank number. The layout text only matters for bank 237,
// which has two rows: with "CNAB 240" it gets edtCodBarBradesco, with any other text, an empty one
// included, it gets ed_Codigo_Barra.
ControlesCodigoBarra controlesCodigoBarra(double banco, const QString& leiaute_pagfor) {
  static constexpr struct {
    double banco;
    int leiaute;  // 0 any, 1 Pag-For, 2 "CNAB 240"
    ControlesCodigoBarra c;
  } tabela[] = {
      {1, 0, {"edtCodBarBB", "rgTipoLayoutBB", "lblCodBarBB"}},
      {33, 0, {"edtCodBarSantander", "rgTipoLayoutSantander", "lblCodBarSantander"}},
      {41, 0, {"edtBanrisulCodBarraTT", "rgpBanrisulTipoLayout", "lblBanrisulCodBarras"}},
      {237, 1, {"ed_Codigo_Barra", "rg_Linha_Barra", "lb_Linha_Barra"}},
      {237, 2, {"edtCodBarBradesco", "rgTipoLayoutBradesco", "Label230"}},
      {341, 0, {"edtCodBarItau", "rgTipoLayoutItau", "lblCodBarItau"}},
      {356, 0, {"edtCodBarReal", "rgTipoLayoutReal", "lblCodBarReal"}},
      {399, 0, {"edtCodBarHSBC", "rgTipoLayoutHSBC", "Label20"}},
      {409, 0, {"edtCodBarUnb", "rgTipoLayoutUnb", "lblCodBarUnb"}},
      {422, 0, {"edtSafraCodBarraTT", "rgpSafraTipoLayout", "lblSafraCodBarras"}},
      {637, 0, {"edtSofisaCodBarraTT", "rgpSofisaTipoLayout", "lblSofisaCodBarras"}},
      {745, 0, {"edtCodBarCtb", "rgTipoLayoutCtb", "lblCodBarCtb"}},
      {756, 0, {"EdtCodBarraSicoob", "RdGTipoLayoutSicoob", "Label296"}},
  };
  // Just this exact text selects the CNAB row; an empty or different layout counts as Pag-For.
  const bool cnab = leiaute_pagfor == QLatin1String("CNAB 240");
  // Rows with leiaute 0 match on the bank alone. For 237, row 1 passes when cnab is false and row
  // 2 when it is true, so one of the two fits whatever the text is.
  for (const auto& l : tabela)
    if (l.banco == banco && (l.leiaute == 0 || (l.leiaute == 2) == cnab)) return l.c;
  // An unknown bank gets three empty strings, not null pointers, so callers can test the first
  // character with *cb.grupo.
  return {};
}

}  // namespace modalidade

namespace {

// Accepts null, so callers can pass the record without a check of their own. A record that is only
// being browsed gives false and must not be written to.
bool emEdicao(const data::DataSet* d) {
  return d && (d->state() == data::DataSetState::Edit || d->state() == data::DataSetState::Insert);
}

// Tells the writers below whether a column takes a number or text.
bool numerica(const data::Field& f) {
  return f.dataType() == data::FieldType::Float || f.dataType() == data::FieldType::Integer ||
         f.dataType() == data::FieldType::LargeInt;
}

}  // namespace

// Rebuilds the grid from the layout configured for the record's bar-code type and the radio
// group's choice. The values come from the record as it stands, so SetarCodBarraBoleto calls this
// after it has written the split parts.
void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGridCamposBoleto() {
  data::DataSet* r = ctx_.registro;
  if (!r || !r->active()) return;
  const auto cb = modalidade::controlesCodigoBarra(
      r->fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).asFloat(), ctx_.leiaute_pagfor);
  // A bank without a layout group has no field grid to fill.
  if (!*cb.grupo) return;
  const data::Field& tipo = r->fieldByName(QStringLiteral("ID_TIPO_CODBAR"));
  // Without a bar-code type there is no layout to look up, and the grid stays as it is.
  if (tipo.asString().isEmpty()) return;
  data::Query q(*ctx_.sessao);
  // A layout row with a null type counts as type 0 here. The tipo parameter is the index of the
  // chosen radio button: 0 for the bar code, 1 for the typeable line.
  q.setSql(
      QStringLiteral("SELECT DISTINCT descricao, nome_campo FROM zorva_fin.v_config_boleto "
                     "WHERE COALESCE(id_tipo_codbar, 0) = :id_tipo_codbar AND tipo = :tipo"));
  q.paramByName(QStringLiteral("id_tipo_codbar")).setValue(tipo.asFloat());
  q.paramByName(QStringLiteral("tipo")).setValue(tela_->itemIndex(QString::fromLatin1(cb.grupo)));
  q.open();
  // SetaValorCampoBoleto returns at once while this flag is set, so closing or filling the grid
  // can't write half-built rows back into the record.
  gravandoGrade_ = true;
  Q_Grid->close();
  gravandoGrade_ = false;
  // With no configured fields the grid stays closed, which SetaValorCampoBoleto also tests for.
  if (q.isEmpty()) return;
  const QLocale local;
  QList<QVariantList> linhas;
  for (q.first(); !q.eof(); q.next()) {
    const QString nome = q.fieldByName(QStringLiteral("nome_campo")).asString();
    QString valor;
    // A configured name that the record lacks gives a blank value instead of an error. Float
    // columns are formatted in the user's locale, the same one SetaValorCampoBoleto reads them
    // back with.
    if (data::Field* f = r->findField(nome); f && f->dataType() == data::FieldType::Float)
      valor = titulos::TextoGradeNumero(f->asFloat(), local);
    else
      valor = titulos::TextoGradeTexto(f ? f->asString() : QString());
    // The column name goes along with the row so that an edited value can find its way back to the
    // record.
    linhas << QVariantList{q.fieldByName(QStringLiteral("descricao")).asString(), valor, nome};
  }
  gravandoGrade_ = true;
  Q_Grid->open();
  for (const QVariantList& l : linhas) Q_Grid->appendRow(l);
  Q_Grid->first();
  gravandoGrade_ = false;
}

// Splits the code typed in the bank tab into the record's columns, then shows the result in the
// grid. The typed text stays in the edit, which is not bound to the record.
void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
  data::DataSet* r = ctx_.registro;
  if (!r || !r->active()) return;
  const auto cb = modalidade::controlesCodigoBarra(
      r->fieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).asFloat(), ctx_.leiaute_pagfor);
  if (!*cb.edit || !*cb.grupo) return;
  const QString texto = tela_->texto(QString::fromLatin1(cb.edit));
  // Nothing was typed, or just the single mark "!": the record and the grid are left alone.
  if (texto.isEmpty() || texto == QLatin1String("!")) return;
  data::Query q(*ctx_.sessao);
  q.setSql(QStringLiteral(
      "SELECT descricao, nome_campo, posicao, tamanho, ordem FROM zorva_fin.v_config_boleto "
      "WHERE id_tipo_codbar = :id_tipo_codbar AND tipo = :tipo ORDER BY ordem"));
  q.paramByName(QStringLiteral("id_tipo_codbar"))
      .setValue(r->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).asFloat());
  q.paramByName(QStringLiteral("tipo")).setValue(tela_->itemIndex(QString::fromLatin1(cb.grupo)));
  q.open();
  QList<titulos::CampoLeiauteBoleto> campos;
  for (q.first(); !q.eof(); q.next())
    campos << titulos::CampoLeiauteBoleto{
        q.fieldByName(QStringLiteral("descricao")).asString(),
        q.fieldByName(QStringLiteral("nome_campo")).asString(),
        static_cast<int>(q.fieldByName(QStringLiteral("posicao")).asInteger()),
        static_cast<int>(q.fieldByName(QStringLiteral("tamanho")).asInteger()),
        static_cast<int>(q.fieldByName(QStringLiteral("ordem")).asInteger())};
  q.close();
  // No layout is configured for this type and choice, so there is nothing to split and the grid is
  // only refreshed.
  if (campos.isEmpty()) {
    MontaGridCamposBoleto();
    return;
  }
  // The whole split is worked out before the record is touched: a refusal leaves every
  // column as it was.
  const titulos::DivisaoBoleto d = titulos::DivideCodigoBoleto(texto, campos);
  if (!d.valido()) {
    widgets::Dialogs::message(widgets::MsgIcon::Error, QString(), d.mensagem);
    MontaGridCamposBoleto();
    // The message has already been shown; the exception stops the caller's step as well, so that
    // it doesn't go on as if the code had been accepted.
    throw widgets::SilentAbort();
  }
  // A record that isn't being edited is left unwritten; the grid below is still rebuilt from it.
  if (emEdicao(r)) {
    // The target columns are all emptied before the first new part is written.
    for (const titulos::ValorCampoBoleto& v : d.valores) r->fieldByName(v.nomeCampo).clear();
    for (const titulos::ValorCampoBoleto& v : d.valores) {
      data::Field& f = r->fieldByName(v.nomeCampo);
      // The document value goes in as whole cents, with no detour through a floating-point number.
      if (v.ehValorDocumento())
        f.setAsMoney(money::Money(v.centavos));
      else if (numerica(f))
        f.setAsFloat(v.texto.toDouble());
      else
        f.setAsString(v.texto);
    }
  }
  MontaGridCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
  if (gravandoGrade_) return;
  data::DataSet* r = ctx_.registro;
  if (!emEdicao(r) || !Q_Grid->active() || Q_Grid->isEmpty() || Q_Grid->eof()) return;
  // Moving through the rows and posting below could call this method again; the flag turns such a
  // call away.
  gravandoGrade_ = true;
  const auto escreve = [&] {
    const QString nome = Q_Grid->fieldByName(QStringLiteral("NOME_CAMPO")).asString();
    if (nome.isEmpty()) return;
    const QString valor = Q_Grid->fieldByName(QStringLiteral("VALOR_CAMPO")).asString();
    data::Field& f = r->fieldByName(nome);
    // The grid shows a blank for an empty value.
    const QString limpo = valor.trimmed().isEmpty() ? QString() : valor;
    // The text is read in the user's locale: with Brazilian settings "1.234,56" gives 1234.56. A
    // blank takes the text path, so a number column gets an empty value and not 0.
    if (numerica(f) && !limpo.isEmpty())
      f.setAsFloat(QLocale().toDouble(limpo));
    else
      f.setAsString(limpo);
  };
  try {
    // A value still being typed is posted first, so that it is part of what is read and the cursor
    // can move on.
    if (Q_Grid->state() == data::DataSetState::Edit) Q_Grid->post();
    if (todosCampos) {
      for (Q_Grid->first(); !Q_Grid->eof(); Q_Grid->next()) escreve();
    } else {
      escreve();
    }
  } catch (...) {
    // The flag is cleared on a failure too; left set, it would block each later write from the
    // grid.
    gravandoGrade_ = false;
    throw;
  }
  gravandoGrade_ = false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::rgTipoLayoutClick(const QString& grupo) {
  const modalidade::janela::Controle* c = modalidade::janela::controle(grupo);
  // -1 when no option is chosen; then no label is changed.
  const int i = tela_->itemIndex(grupo);
  // The label retitled is the bank's, found by the group in the bar-code table.
  for (double banco : {1., 33., 41., 237., 341., 356., 399., 409., 422., 637., 745., 756.})
    for (const QString& leiaute : {QString(), QStringLiteral("CNAB 240")}) {
      // Both layouts are tried because bank 237 has a separate group for each. For the other banks
      // the two calls give the same row, and the label merely gets the same text twice.
      const auto cb = modalidade::controlesCodigoBarra(banco, leiaute);
      if (grupo == QLatin1String(cb.grupo) && c && i >= 0) {
        const QStringList itens = modalidade::janela::itens(*c).legendas;
        // The label takes the caption of the chosen option: with rgTipoLayoutBB at index 1,
        // lblCodBarBB reads "Linha Digitável".
        if (i < itens.size()) tela_->setLegenda(QString::fromLatin1(cb.rotulo), itens[i]);
      }
    }
  // The chosen option is part of the layout query, so another choice may bring other fields.
  MontaGridCamposBoleto();
}
