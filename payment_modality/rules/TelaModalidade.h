// What the rules of the payment-modality editor see of it: its controls by name (the
// object names of the editor's widgets: bank tabs, sub-tabs, panels, edits, radio
// groups, combos), the record being edited, the current title of the payable-title list,
// the database session, the editor's own fields and the steps one group of rules asks of
// another. The editor window implements the controls over its widgets; the rules' tests
// use TelaMemoria.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

namespace data {
class DataSet;
class Query;
class Session;
}  // namespace data

namespace modalidade {

// The controls of the editor by name. A name the editor does not have is ignored by the
// setters and reads as visible, enabled, editable, no item, empty text.
class TelaModalidade {
 public:
  virtual ~TelaModalidade() = default;

  // The control's own visible flag (a panel on a hidden tab keeps its flag). For a tab
  // or sub-tab: whether the tab is shown in its page control.
  virtual bool visivel(const QString& controle) const = 0;
  virtual void setVisivel(const QString& controle, bool v) = 0;
  virtual bool habilitado(const QString& controle) const = 0;
  virtual void setHabilitado(const QString& controle, bool v) = 0;
  // Edits and memos: read-only or editable (the frame's HabilitaEdicaoCampo for the
  // editable case, with its colours).
  virtual bool somenteLeitura(const QString& controle) const = 0;
  virtual void setSomenteLeitura(const QString& controle, bool v) = 0;
  // The read-only edits of a title with a favoured party get the button-face colour.
  virtual void setCorBotao(const QString& controle) = 0;
  // Captions of labels, panels, group boxes, check boxes and tabs.
  virtual QString legenda(const QString& controle) const = 0;
  virtual void setLegenda(const QString& controle, const QString& texto) = 0;
  // Page controls: the object name of the active tab ("" when none).
  virtual QString abaAtiva(const QString& pageControl) const = 0;
  virtual void setAbaAtiva(const QString& pageControl, const QString& aba) = 0;
  // Radio groups and combos: the chosen item counted from 0, -1 when none.
  virtual int itemIndex(const QString& controle) const = 0;
  virtual void setItemIndex(const QString& controle, int indice) = 0;
  // One item of a radio group.
  virtual bool itemHabilitado(const QString& controle, int indice) const = 0;
  virtual void setItemHabilitado(const QString& controle, int indice, bool v) = 0;
  virtual bool itemVisivel(const QString& controle, int indice) const = 0;
  virtual void setItemVisivel(const QString& controle, int indice, bool v) = 0;
  virtual void setLegendaItem(const QString& controle, int indice, const QString& texto) = 0;
  // Plain (not data-aware) edits: their text.
  virtual QString texto(const QString& controle) const = 0;
  virtual void setTexto(const QString& controle, const QString& texto) = 0;
  // Check boxes that are not bound to a column.
  virtual bool marcado(const QString& controle) const = 0;
  virtual void setMarcado(const QString& controle, bool v) = 0;
  virtual void setFoco(const QString& controle) = 0;
  // Edits: the most characters the user may type (0: no limit). Only limits typing.
  virtual int tamanhoMaximo(const QString& controle) const {
    (void)controle;
    return 0;
  }
  virtual void setTamanhoMaximo(const QString& controle, int n) {
    (void)controle;
    (void)n;
  }
};

// The controls as values, for the rules' tests (and nothing else).
class TelaMemoria : public TelaModalidade {
 public:
  bool visivel(const QString& c) const override { return !ocultos.contains(c); }
  void setVisivel(const QString& c, bool v) override;
  bool habilitado(const QString& c) const override { return !desabilitados.contains(c); }
  void setHabilitado(const QString& c, bool v) override;
  bool somenteLeitura(const QString& c) const override { return leitura.contains(c); }
  void setSomenteLeitura(const QString& c, bool v) override;
  void setCorBotao(const QString& c) override { corBotao.insert(c); }
  QString legenda(const QString& c) const override { return legendas.value(c); }
  void setLegenda(const QString& c, const QString& t) override { legendas[c] = t; }
  QString abaAtiva(const QString& p) const override { return abas.value(p); }
  void setAbaAtiva(const QString& p, const QString& a) override { abas[p] = a; }
  int itemIndex(const QString& c) const override { return itens.value(c, -1); }
  void setItemIndex(const QString& c, int i) override { itens[c] = i; }
  bool itemHabilitado(const QString& c, int i) const override;
  void setItemHabilitado(const QString& c, int i, bool v) override;
  bool itemVisivel(const QString& c, int i) const override;
  void setItemVisivel(const QString& c, int i, bool v) override;
  void setLegendaItem(const QString& c, int i, const QString& t) override;
  QString texto(const QString& c) const override { return textos.value(c); }
  void setTexto(const QString& c, const QString& t) override { textos[c] = t; }
  bool marcado(const QString& c) const override { return marcados.contains(c); }
  void setMarcado(const QString& c, bool v) override;
  void setFoco(const QString& c) override { foco = c; }
  int tamanhoMaximo(const QString& c) const override { return tamanhos.value(c); }
  void setTamanhoMaximo(const QString& c, int n) override { tamanhos[c] = n; }

  static QString item(const QString& c, int i) { return c + u'#' + QString::number(i); }

  QSet<QString> ocultos, desabilitados, leitura, corBotao, marcados;
  QSet<QString> itensDesabilitados, itensOcultos;  // item(controle, indice)
  QHash<QString, QString> legendas, abas, textos, legendasItens;
  QHash<QString, int> itens, tamanhos;
  QString foco;
};

// One run of a rule of the editor: everything it reads and writes.
struct ContextoModalidade {
  TelaModalidade* tela = nullptr;
  // The record being edited (the title editor's Q_Titulo_Modalidade; in the rules'
  // tests a MemDataSet with the record's columns). Its state (insert, edit, browse) is
  // the record state the rules test.
  data::DataSet* registro = nullptr;
  // The current row of the payable-title list (F_Titulo_Pagar.Q_TituloPagar).
  const data::DataSet* titulo = nullptr;
  data::Session* sessao = nullptr;

  // The editor's fields.
  QString leiaute_pagfor;  // the paying bank's LEIAUTE_PAGFOR ("CNAB 240": Bradesco CNAB 240)
  QString V_ModalidadePagamento;  // the code the list-driven banks' rules ran for last
  double NovoCodBanco = 0;        // bank of the last default bar-code type chosen

  // The editor's queries (owned by the window; null in tests that do not need them).
  data::Query* Q_ModalidadePagFor = nullptr;      // v_descricao_modalidade_pagto by bank
  data::Query* Q_FinalidadeDocPagto = nullptr;    // v_finalidade_doc_pagto by bank
  data::Query* Q_CompTipoServicoPagto = nullptr;  // v_comp_tipo_servico_pagto by bank
  data::Query* Q_FinalidadeTedPagto = nullptr;    // v_finalidade_ted_pagto by bank
  data::Query* Q_EmpresaLocal = nullptr;          // cgc, razao_social, tipo_pessoa of a company
  data::DataSet* Q_Grid = nullptr;                // the bar-code field grid

  // Steps one group of rules runs of another; the window binds them to the real ones,
  // a test to the real ones or to a recorder. An unbound step does nothing.
  std::function<void()> MostraTabBanco;
  std::function<void()> AplicaModalidadeBanco;
  std::function<void()> AplicaFormaLancamentoBB;
  std::function<void()> MontaGridCamposBoleto;
  // Splits the paying bank's bar-code edit into the record by the configured layout.
  std::function<void()> SetarCodBarraBoleto;
  std::function<void()> HabilitaCamposCodBarArrecadacao;
  // The same step with its entry mode ("B" bar code, any other text the four blocks);
  // the rules that name a mode run this one when it is bound, else the one above.
  std::function<void(const QString& modo)> HabilitaCamposCodBarArrecadacaoModo;
  std::function<void()> dbeFilialCitiBankExit;
  // The click step of the Bradesco Pag-For "Tipo DOC/TED" group (which "Finalidade"
  // group shows), run by the launch forms that enable it.
  std::function<void()> TirvelRadioGroup2Click;
  // Runs a control's exit step by the control's name (the favoured bank edits' exits
  // and the like); unknown names do nothing.
  std::function<void(const QString& controle)> saida;
  // Writes the bar-code field grid's values into the record (all of them when asked).
  std::function<void(bool todosCampos)> SetaValorCampoBoleto;
  // The bank's default bar-code layout type (0 when it has none).
  std::function<double(double codigoBanco)> TipoCodBarPadrao;
  // The editor's save (Grava): the record posted and stored in one unit of work.
  std::function<void()> Grava;
  // A step that the save under way runs inside its unit of work, after the record was
  // written (the editor's commit hook runs it; a failure undoes the record too). Set
  // only for the length of one save by the step that asks for it.
  std::function<void()> passoDaGravacao;

  void run(const std::function<void()>& passo) const {
    if (passo) passo();
  }
};

}  // namespace modalidade
