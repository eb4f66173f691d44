#include "edocs/windows/U_Inutilizacao_CTe.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "platform/widgets/EventErrors.h"
#include "ui_U_Inutilizacao_CTe.h"

TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(QWidget* parent, data::Session& sessao, int codigo_empresa,
                                         double emitente)
    : JanelaInutilizacao(parent, sessao, codigo_empresa, edocs::TipoInutilizacao::CTe),
      ui(std::make_unique<Ui::TF_Inutilizacao_CTe>()),
      emitenteJanela_(emitente) {
  setObjectName(QStringLiteral("F_Inutilizacao_CTe"));
  setWindowTitle(QStringLiteral("Inutilização CTe"));
  // Until the company's own carrier is found, a range is the emitter's alone.
  faixa_.gravarEmpresa = false;
  ui->setupUi(clientArea());
  DBLookupComboBox1 = ui->DBLookupComboBox1;
  edtEmitente = ui->edtEmitente;
  lblEmitente = ui->lblEmitente;
  edtEmitente->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,10}")), edtEmitente));
  ligarEntrada(ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->cxGrid1);

  for (const edocs::EmpresaPermitida& e : edocs::empresasPermitidas(sessao_))
    DBLookupComboBox1->addItem(e.texto, e.codigo);
  DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(codigo_empresa));

  connect(DBLookupComboBox1, &QComboBox::activated, this,
          [this] { widgets::guarded(this, [this] { empresaEscolhida(); }); });
  connect(edtEmitente, &QLineEdit::editingFinished, this,
          [this] { widgets::guarded(this, [this] { edtEmitenteExit(); }); });
  resize(720, 440);
}

TF_Inutilizacao_CTe::~TF_Inutilizacao_CTe() = default;

void TF_Inutilizacao_CTe::FormShow() {
  JanelaInutilizacao::FormShow();
  if (emitenteJanela_ > 0) {
    const QString codigo = edocs::codigoEntidade(sessao_, emitenteJanela_);
    if (!codigo.isEmpty()) edtEmitente->setText(codigo);
    edtEmitenteExit();
    DBEdit1->setFocus();
  } else {
    empresaEscolhida();
  }
}

void TF_Inutilizacao_CTe::empresaEscolhida() {
  faixa_.codigo_empresa = DBLookupComboBox1->currentData().toInt();
  const edocs::EmitenteCTe padrao = edocs::emitentePadraoCTe(sessao_, faixa_.codigo_empresa);
  faixa_.gravarEmpresa = padrao.id > 0;
  if (padrao.id > 0) {
    faixa_.id_entidade_emit = padrao.id;
    if (edtEmitente->text().trimmed().isEmpty()) edtEmitente->setText(padrao.codigo);
  }
  edtEmitenteExit();
}

void TF_Inutilizacao_CTe::edtEmitenteExit() {
  const edocs::EmitenteCTe emitente = edocs::emitenteCTe(sessao_, edtEmitente->text());
  faixa_.id_entidade_emit = emitente.id;
  lblEmitente->setText(emitente.nome);
  abrirInutilizacoes();
}
