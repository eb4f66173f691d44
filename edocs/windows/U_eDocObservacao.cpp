#include "edocs/windows/U_eDocObservacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/data/Session.h"
#include "edocs/rules/ContextoEdoc.h"
#include "platform/widgets/EventErrors.h"

namespace edocs {

namespace {

data::BoundValue inteiro(double v) {
  return {QVariant(static_cast<qlonglong>(v)), data::FieldType::Unknown};
}

struct Destino {
  const char* sql;
  const char* pergunta;
};

Destino destino(const QString& tipo) {
  if (tipo == QLatin1String("ne"))
    return {
        "UPDATE zorva_mat.nota_entrada SET observacoes_adicionais = $1"
        " WHERE id_nota_fiscal = $2",
        "NFe"};
  if (tipo == QLatin1String("ct"))
    return {"UPDATE zorva_fis.cte SET observacoes_gerais = $1 WHERE id_cte = $2", "CTe"};
  return {"UPDATE zorva_mat.nota_saida SET observacoes_corpo = $1 WHERE id_nota_fiscal = $2",
          "NFe"};
}

}  // namespace

ObservacaoEdoc lerObservacaoEdoc(data::Session& s, double id_nota_fiscal, double id_cte) {
  const data::Result r = s.exec(
      QStringLiteral("/*30823*/ SELECT tipo, observacoes, id FROM ("
                     " SELECT 'ne' AS tipo, observacoes_adicionais AS observacoes, id_nota_fiscal "
                     "AS id, 1 AS o"
                     "  FROM zorva_mat.nota_entrada WHERE id_nota_fiscal = $1"
                     " UNION ALL SELECT 'ns', observacoes_corpo, id_nota_fiscal, 2"
                     "  FROM zorva_mat.nota_saida WHERE id_nota_fiscal = $1"
                     " UNION ALL SELECT 'ct', observacoes_gerais, id_cte, 3 FROM zorva_fis.cte"
                     "  WHERE id_cte = $2) q ORDER BY o LIMIT 1"),
      {inteiro(id_nota_fiscal), inteiro(id_cte)});
  ObservacaoEdoc o;
  if (r.rowCount() == 0) return o;
  o.tipo = r.text(0, 0);
  o.texto = r.text(0, 1);
  o.id = r.text(0, 2).toDouble();
  return o;
}

bool gravarObservacoesEdoc(JanelaEdoc& janela, const QString& tipo, const QList<double>& ids,
                           const QString& texto) {
  if (ids.isEmpty()) return false;
  const Destino d = destino(tipo);
  if (ids.size() > 1) {
    const QString doc = QString::fromLatin1(d.pergunta);
    if (!janela.dialogos().pergunta(
            QStringLiteral("Atenção! Existe mais de uma ") + doc +
                QStringLiteral(" selecionada. Esta observação será aplicada em todas ") + doc +
                QStringLiteral("´s selecionadas.\rCofirma a operação?"),
            QStringLiteral("Atenção")))
      return false;
  }
  data::Session& s = janela.sessao();
  const bool propria = !s.inTransaction();
  try {
    if (propria) s.startTransaction();
    for (double id : ids)
      s.exec(QString::fromLatin1(d.sql),
             {{QVariant(texto), data::FieldType::Unknown}, inteiro(id)});
    if (propria) s.commit();
    return true;
  } catch (const std::exception& e) {
    if (s.inTransaction()) s.rollback();
    janela.dialogos().erro(QStringLiteral("Problemas ao gravar Observações!\r") +
                           QString::fromUtf8(e.what()));
    return false;
  }
}

void abrirObservacoesEdoc(JanelaEdoc& janela, QWidget* parent) {
  const QList<NFeSelecionada> sel = janela.selecionarNFe();
  if (sel.isEmpty()) {
    janela.dialogos().aviso(QStringLiteral("Selecione uma nota para prosseguir!"));
    return;
  }
  const ObservacaoEdoc linha = lerObservacaoEdoc(janela.sessao(), sel.first().id_nota_fiscal);
  TF_eDocObservacao dialogo(janela, linha, parent);
  dialogo.exec();
}

}  // namespace edocs

TF_eDocObservacao::TF_eDocObservacao(edocs::JanelaEdoc& janela, const edocs::ObservacaoEdoc& linha,
                                     QWidget* parent)
    : QDialog(parent), janela_(janela), linha_(linha) {
  setObjectName(QStringLiteral("F_eDocObservacao"));
  setWindowTitle(QStringLiteral("Observações"));
  auto* principal = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("Observações"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  principal->addWidget(Label1);
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setPlainText(linha.texto);
  Label1->setBuddy(DBMemo1);
  principal->addWidget(DBMemo1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  B_Grava = new QPushButton(QStringLiteral("&Gravar"), this);
  B_Grava->setObjectName(QStringLiteral("B_Grava"));
  B_Cancela = new QPushButton(QStringLiteral("&Cancelar"), this);
  B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
  botoes->addWidget(B_Grava);
  botoes->addWidget(B_Cancela);
  principal->addLayout(botoes);
  connect(B_Grava, &QPushButton::clicked, this,
          [this] { widgets::guarded(this, [this] { B_GravaClick(); }); });
  connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
  resize(520, 300);
}

void TF_eDocObservacao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TF_eDocObservacao::FormShow() {
  const QList<edocs::NFeSelecionada> sel = janela_.selecionarNFe();
  const bool cancelada = !sel.isEmpty() && sel.first().situacao == QLatin1String("C");
  DBMemo1->setReadOnly(cancelada);
  QTextCursor c = DBMemo1->textCursor();
  c.movePosition(QTextCursor::End);
  DBMemo1->setTextCursor(c);
}

void TF_eDocObservacao::gravaObservacoes() {
  QList<double> ids;
  if (linha_.tipo == QLatin1String("ct")) {
    if (selecionarCTe) ids = selecionarCTe();
  } else {
    for (const edocs::NFeSelecionada& n : janela_.selecionarNFe()) ids << n.id_nota_fiscal;
  }
  edocs::gravarObservacoesEdoc(janela_, linha_.tipo, ids, DBMemo1->toPlainText());
}

void TF_eDocObservacao::B_GravaClick() {
  gravaObservacoes();
  accept();
}
