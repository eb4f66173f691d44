#include "invoices/windows/U_NotasEntradaDetalheCusto.h"

#include <QLabel>
#include <QToolButton>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal5.h"
#include "frame/routines/Funcoes.h"
#include "invoices/rules/NotasEntradaCusto.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;

namespace {

QVariant Pesquisa(const QString& sql, int resultado, const QString& ordem = QString()) {
  return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, resultado, 1, 0, pgWordSearch, ordem)
                           : QVariant();
}

bool Vazio(const data::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

EditorLinhaCusto::Partes partes() {
  EditorLinhaCusto::Partes p;
  p.contaContabil = true;
  p.totaisEmCampos = true;
  p.objetoTrancado = widgets::FieldState::Disabled;
  return p;
}

}  // namespace

TF_NotasEntradaDetalheCusto::TF_NotasEntradaDetalheCusto(QWidget* parent)
    : EditorLinhaCusto(parent, partes()) {
  setObjectName(QStringLiteral("F_NotasEntradaDetalheCusto"));
  setWindowTitle(QStringLiteral("Detalhes Distribuição Financeira"));

  DBEdit4 = campoValor;
  LabelEmpenho = rotuloEmpenho;
  DBEdit2 = campoEmpenho;
  b_empenho = botaoEmpenho;
  DBEditDescricaoEmpenho = descricaoEmpenho;
  DBEdit1 = campoObjeto;
  b_ObjetoCusto = botaoObjeto;
  DBEditDescricaoObjetoCusto = descricaoObjeto;
  Panel1 = painelConta;
  DBEdit3 = campoConta;
  b_ContaContabil = botaoConta;
  DBEditDescricaoConta = descricaoConta;
  DBEditDistribuido = distribuidoCampo;
  DBEditADistribuir = aDistribuirCampo;
  const std::pair<QWidget*, const char*> nomes[] = {
      {DBEdit4, "DBEdit4"},
      {LabelEmpenho, "LabelEmpenho"},
      {DBEdit2, "DBEdit2"},
      {b_empenho, "b_empenho"},
      {DBEditDescricaoEmpenho, "DBEditDescricaoEmpenho"},
      {DBEdit1, "DBEdit1"},
      {b_ObjetoCusto, "b_ObjetoCusto"},
      {DBEditDescricaoObjetoCusto, "DBEditDescricaoObjetoCusto"},
      {Panel1, "Panel1"},
      {DBEdit3, "DBEdit3"},
      {b_ContaContabil, "b_ContaContabil"},
      {DBEditDescricaoConta, "DBEditDescricaoConta"},
      {DBEditDistribuido, "DBEditDistribuido"},
      {DBEditADistribuir, "DBEditADistribuir"},
  };
  for (const auto& [w, nome] : nomes) w->setObjectName(QString::fromLatin1(nome));

  FirstTabField = DBEdit4;
  ligaBusca(DBEdit2, b_empenho, [this] { b_empenhoClick(); });
  ligaBusca(DBEdit1, b_ObjetoCusto, [this] { b_ObjetoCustoClick(); });
  ligaBusca(DBEdit3, b_ContaContabil, [this] { b_ContaContabilClick(); });
  DBEdit2->onExit = [this] { DBEdit2Exit(); };
  DBEdit1->onExit = [this] { DBEdit1Exit(); };
  DBEdit3->onExit = [this] { DBEdit3Exit(); };
}

TF_NotasEntradaDetalheCusto::~TF_NotasEntradaDetalheCusto() = default;

void TF_NotasEntradaDetalheCusto::SetDataSource(widgets::DataSource* linhas,
                                                widgets::DataSource* totais) {
  DBEdit4->bind(linhas, QStringLiteral("VALOR"));
  DBEdit2->bind(linhas, QStringLiteral("CODIGO_EMPENHO"));
  DBEditDescricaoEmpenho->bind(linhas, QStringLiteral("DESCRICAO_EMPENHO"));
  DBEdit1->bind(linhas, QStringLiteral("CODIGO_OBJETO_CUSTO"));
  DBEditDescricaoObjetoCusto->bind(linhas, QStringLiteral("DESCRICAO_OBJETO_CUSTO"));
  DBEdit3->bind(linhas, QStringLiteral("CONTA"));
  DBEditDescricaoConta->bind(linhas, QStringLiteral("DESCRICAO_CONTA_CONTABIL"));
  DBEditDistribuido->bind(totais, QStringLiteral("VALOR_DISTRIBUIDO"));
  DBEditADistribuir->bind(totais, QStringLiteral("A_DISTRIBUIR"));
}

void TF_NotasEntradaDetalheCusto::FormShow() {
  FirstTabField = DBEdit4;
  TF_DetailGrid2::FormShow();
  vchecaFormShow = true;
  plano_contas_unificado =
      ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() == 1 ? 1 : 0;
  const bool unificado = plano_contas_unificado == 1;
  mostraPlano(unificado);
  Panel1->setVisible(!unificado);
  // Nothing of the previous line's account stays locked.
  trancaObjeto(false);
  if (unificado && MainTable && MainTable->state() == data::DataSetState::Edit)
    verifica_conta_contabil(MainTable->fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
}

ContaContabilNota TF_NotasEntradaDetalheCusto::verifica_conta_contabil(
    const QVariant& codigoEmpenho) {
  data::Query& l = *MainTable;
  const ContaContabilNota c = LeContaContabil(l.session(), codigoEmpenho, codigoEmpresa);
  ed::edit(l);
  l.fieldByName(QStringLiteral("CONTA")).setValue(codigoEmpenho);
  aplicaContaObjeto(l, c, true);
  return c;
}

void TF_NotasEntradaDetalheCusto::b_empenhoClick() {
  DBEdit2->setFocus();
  const QVariant v = Pesquisa(BuscaEmpenhoDistribuicao(unificado(), codigoEmpresa), 2);
  if (v.isNull()) return;
  escolhido(*MainTable, DBEdit2, QStringLiteral("CODIGO_EMPENHO"), v, [this] { DBEdit2Exit(); });
}

void TF_NotasEntradaDetalheCusto::b_ObjetoCustoClick() {
  DBEdit1->setFocus();
  data::Query& l = *MainTable;
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant v =
      Pesquisa(BuscaObjetoCustoDistribuicao(unificado(), codigoEmpresa, empenho, conta), 2);
  if (v.isNull()) return;
  escolhido(l, DBEdit1, QStringLiteral("CODIGO_OBJETO_CUSTO"), v, [this] { DBEdit1Exit(); });
}

void TF_NotasEntradaDetalheCusto::b_ContaContabilClick() {
  DBEdit3->setFocus();
  const QVariant v =
      Pesquisa(BuscaContaDistribuicao(codigoEmpresa), 1, QStringLiteral("Classificação"));
  if (v.isNull()) return;
  escolhido(*MainTable, DBEdit3, QStringLiteral("CONTA"), v, [this] { DBEdit3Exit(); });
}

void TF_NotasEntradaDetalheCusto::contaDoEmpenho() {
  data::Query& l = *MainTable;
  const QVariant conta =
      ContaDoEmpenho(l.session(), l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value(),
                     codigoEmpresa, l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
  if (conta.isNull()) return;
  escolhido(l, DBEdit3, QStringLiteral("CONTA"), conta, [this] { DBEdit3Exit(); });
}

void TF_NotasEntradaDetalheCusto::DBEdit2Exit() {
  if (!vchecaFormShow || !MainTable) return;
  data::Query& l = *MainTable;
  const data::Field& campo = l.fieldByName(QStringLiteral("CODIGO_EMPENHO"));
  if (Vazio(campo)) return;
  const QVariant empenho = campo.value();
  if (unificado())
    verifica_conta_contabil(empenho);
  else
    contaDoEmpenho();
  const std::optional<QString> d =
      EmpenhoDistribuicao(l.session(), unificado(), codigoEmpresa, empenho);
  if (!d) recusa(MsgEmpenhoDistribuicao(unificado()), DBEdit2);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_EMPENHO")).setValue(*d);
}

void TF_NotasEntradaDetalheCusto::DBEdit1Exit() {
  if (!vchecaFormShow || !MainTable) return;
  data::Query& l = *MainTable;
  if (Vazio(l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")))) return;
  const QVariant empenho = l.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
  const ContaContabilNota conta =
      unificado() ? verifica_conta_contabil(empenho) : ContaContabilNota{};
  const QVariant objeto = l.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value();
  if (objeto.isNull()) return;  // cleared by the account rule
  const ObjetoCustoDistribuicao r = VerificaObjetoCustoDistribuicao(
      l.session(), unificado(), codigoEmpresa, empenho, objeto, conta);
  if (!r.recusa.isEmpty()) recusa(r.recusa, DBEdit1);
  ed::edit(l);
  l.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).setValue(r.descricao);
  if (!unificado()) contaDoEmpenho();
}

void TF_NotasEntradaDetalheCusto::DBEdit3Exit() {
  if (!vchecaFormShow || !MainTable) return;
  data::Query& l = *MainTable;
  const data::Field& campo = l.fieldByName(QStringLiteral("CONTA"));
  if (Vazio(campo)) return;
  const std::optional<ContaDistribuicao> c =
      ContaAtivaDistribuicao(l.session(), campo.value(), codigoEmpresa);
  if (!c) recusa(QStringLiteral("Conta contábil não cadastrada ou inativa!"), DBEdit3);
  ed::edit(l);
  l.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).setValue(c->codigoContaContabil);
  l.fieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).setValue(c->descricao);
}

void TF_NotasEntradaDetalheCusto::Grava() {
  // The exit check of the field being left comes first: the line checks see the code
  // it accepted (and what it filled).
  ExecutaOnExit();
  if (MainTable && ed::editing(*MainTable)) {
    ContextoLinhaDistribuicao c;
    c.unificadoCabecalho = planoContasCabecalho == 1;
    c.unificadoEditor = unificado();
    c.contaContabil = [this](const QVariant& e) { return verifica_conta_contabil(e); };
    const RecusaDistribuicao r =
        VerificaLinhaDistribuicao(MainTable->session(), *MainTable, codigoEmpresa, c);
    if (!r.texto.isEmpty()) {
      if (r.erro)
        widgets::Dialogs::error(r.texto);
      else
        widgets::Dialogs::warning(r.texto);
      if (auto* w = findChild<QWidget*>(r.foco); w && w->isEnabled() && w->isVisible())
        w->setFocus();
      throw widgets::SilentAbort();
    }
  }
  ed::save(*MainTable, OnCommit);
}
