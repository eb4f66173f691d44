#include "invoice_items/windows/U_NotasEntradaDetalheItemApoio.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "invoice_items/windows/U_NotasEntradaDetalheItem.h"
#include "platform/widgets/DbControls.h"
#include "platform/money/Money.h"

namespace item_apoio {

using tributacao::Liberacao;

QVariant Coluna(const data::DataSet& ds, const QString& nome) {
  if (!ds.active()) return {};
  const data::Field* f = ds.findField(nome);
  if (!f || f->isNull()) return {};
  return f->value();
}

double Numero(const data::DataSet& ds, const QString& nome) { return Coluna(ds, nome).toDouble(); }

int Inteiro(const data::DataSet& ds, const QString& nome) { return qRound(Numero(ds, nome)); }

QString Texto(const data::DataSet& ds, const QString& nome) {
  const data::Field* f = ds.active() ? ds.findField(nome) : nullptr;
  return f ? f->asString() : QString();
}

bool Nulo(const data::DataSet& ds, const QString& nome) { return Coluna(ds, nome).isNull(); }

namespace {

const data::Field* Campo(const data::DataSet& ds, const QString& nome) {
  return ds.active() ? ds.findField(nome) : nullptr;
}

}  // namespace

money::Money ValorDe(const data::DataSet& ds, const QString& nome) {
  const data::Field* f = Campo(ds, nome);
  return f ? f->asMoney() : money::Money();
}

money::Rate AliquotaDe(const data::DataSet& ds, const QString& nome) {
  const data::Field* f = Campo(ds, nome);
  return f ? f->asRate() : money::Rate();
}

void PoeColuna(data::DataSet& ds, const QString& nome, const QVariant& v) {
  const auto st = ds.state();
  if (st != data::DataSetState::Edit && st != data::DataSetState::Insert) return;
  data::Field& f = ds.fieldByName(nome);
  if (widgets::sameValue(f.isNull() ? QVariant() : f.value(), v)) return;
  f.setValue(v);
}

std::optional<Linha> PrimeiraLinha(data::Session& db, const QString& sql,
                                   std::initializer_list<std::pair<const char*, QVariant>> params) {
  data::Query q(db);
  q.setSql(sql);
  for (const auto& [nome, valor] : params) q.paramByName(QString::fromLatin1(nome)).setValue(valor);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Linha l;
  for (int i = 0; i < q.fieldCount(); ++i) {
    const data::Field& f = q.field(i);
    l.define(f.fieldName(), f.isNull() ? QVariant() : f.value());
  }
  return l;
}

widgets::DbCheckBox* CaixaDeLiberacao(const TF_NotasEntradaDetalheItem& j, Liberacao l) {
  switch (l) {
    case Liberacao::BaseIcms:
      return j.chkLiberadaBaseICMS;
    case Liberacao::Icms:
      return j.chkLiberadoICMS;
    case Liberacao::Ipi:
      return j.chkLiberadoIPI;
    case Liberacao::Pis:
      return j.chkLiberadoPIS;
    case Liberacao::Cofins:
      return j.chkLiberadoCOFINS;
    case Liberacao::Iss:
      return j.chkLiberadoISS;
    case Liberacao::Desoneracao:
      return j.chkLiberadaValorDesoneracao;
  }
  return nullptr;
}

bool LiberacaoMarcada(const TF_NotasEntradaDetalheItem& j, Liberacao l) {
  const widgets::DbCheckBox* c = CaixaDeLiberacao(j, l);
  return c && c->isChecked();
}

tributacao::Liberacoes LiberacoesMarcadas(const TF_NotasEntradaDetalheItem& j) {
  tributacao::Liberacoes m;
  for (Liberacao l : {Liberacao::BaseIcms, Liberacao::Icms, Liberacao::Ipi, Liberacao::Pis,
                      Liberacao::Cofins, Liberacao::Iss, Liberacao::Desoneracao})
    m.define(l, LiberacaoMarcada(j, l));
  return m;
}

void MarcaSemEvento(QCheckBox* caixa, bool marcada) {
  const QSignalBlocker bloqueio(caixa);
  caixa->setChecked(marcada);
}

void Verifica(TF_NotasEntradaDetalheItem& j, tributacao::PedidoVerificacao p) {
  using tributacao::Pedido;
  const data::Query& i = j.item();
  j.verifica_situacao(Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"), Texto(i, "SITUACAO_TRIBUTARIA_IPI"),
                      Texto(i, "SITUACAO_TRIBUTARIA_PIS"), p[Pedido::Pergunta],
                      p[Pedido::AtualizaBase], p[Pedido::AtualizaValorImposto],
                      p[Pedido::AtualizaBaseIpi], p[Pedido::AtualizaValorIpi],
                      p[Pedido::AtualizaBasePisCofins], p[Pedido::AtualizaBaseIss],
                      p[Pedido::AtualizaValorPis], p[Pedido::AtualizaValorCofins],
                      p[Pedido::AtualizaValorIss], p[Pedido::AtualizaValorDesoneracao]);
}

bool& CopiaIcmsEmCurso() {
  static bool emCurso = false;
  return emCurso;
}

void RetiraLiberacao(TF_NotasEntradaDetalheItem& j, Liberacao l) {
  if (widgets::DbCheckBox* c = CaixaDeLiberacao(j, l)) j.RetiraLiberacao(c);
}

}  // namespace item_apoio
