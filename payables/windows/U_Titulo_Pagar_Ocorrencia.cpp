/*
 * Drives the occurrence and attachment tabs of the title editor, plus two windows about a linked
 * invoice. OcorrenciasTitulo sets up two cached queries, gives them hooks and wires the editor's
 * widgets by object name; the dialogs it owns then add, change or delete rows through those
 * queries. The functions in titulos::ocorrencia hold the rules, and a refusal shows a message and
 * throws SilentAbort. A new title has to be saved before it gets child rows, since they copy its
 * key. An attachment's bytes travel apart from its row, held between the post and the commit.
 */
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "payables/windows/AnexosOcorrencia.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;

namespace titulos::ocorrencia {

// Reads one occurrence type together with the permission the database gives on it. A null, blank
// or non-numeric id such as "12a" returns a default Tipo without running the query, so callers
// have to test existe before they trust the other fields.
Tipo LeTipo(data::Session& s, const QVariant& id) {
  Tipo t;
  if (id.isNull() || id.toString().trimmed().isEmpty()) return t;
  bool numero = false;
  id.toString().trimmed().toLongLong(&numero);
  if (!numero) return t;
  const data::Result r = s.exec(
      QStringLiteral("SELECT tipo_complemento, descricao, campo_modificacao, complemento AS "
                     "tem_complemento, pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar)"
                     " AS permissao, atualiza_titulo\n"
                     "  FROM zorva_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = $1"),
      {data::BoundValue{id.toString().trimmed()}});
  if (r.rowCount() == 0) return t;
  t.existe = true;
  t.tipoComplemento = r.value(0, 0).toString().trimmed();
  t.descricao = r.value(0, 1).toString();
  t.campoModificacao = r.value(0, 2).toString().trimmed();
  t.temComplemento = r.value(0, 3).toInt() == 1;
  t.permitido = r.value(0, 4).toInt() == 1;
  t.atualizaTitulo = r.value(0, 5).toInt() == 1;
  return t;
}

// Decides how the complement box behaves for a type and what text it proposes. A type without a
// complement locks the box with "."; that dot is not mere decoration, because
// antesDeGravarOcorrencia refuses an empty complement. An unknown type returns the default state.
EstadoComplemento ComplementoDoTipo(const Tipo& t, const QString& numeroTitulo,
                                    const QString& numeroTituloBanco) {
  EstadoComplemento e;
  if (!t.existe) return e;
  if (!t.temComplemento) {
    e.habilitado = false;
    e.proposta = QStringLiteral(".");
    return e;
  }
  // D asks for a date and proposes nothing. For C the modification field picks the proposal: U
  // gives the title's number, R its bank number, G a locked ".". Any other C type leaves the box
  // as the default state has it, and V is locked with "." as well.
  if (t.tipoComplemento == QLatin1String("D")) {
    e.data = true;
  } else if (t.tipoComplemento == QLatin1String("C")) {
    if (t.campoModificacao == QLatin1String("U")) {
      e.proposta = numeroTitulo;
    } else if (t.campoModificacao == QLatin1String("R")) {
      e.proposta = numeroTituloBanco;
    } else if (t.campoModificacao == QLatin1String("G")) {
      e.proposta = QStringLiteral(".");
      e.habilitado = false;
    }
  } else if (t.tipoComplemento == QLatin1String("V")) {
    e.proposta = QStringLiteral(".");
    e.habilitado = false;
  }
  return e;
}

// Gives the text to store for what is in the box. For a date only the digits stay, so "12/05/2024"
// is stored as "12052024", and a mask with nothing typed becomes an empty string instead of two
// slashes.
QString ComplementoDigitado(const EstadoComplemento& e, const QString& texto) {
  if (!e.data) return texto;
  QString digitos = texto;
  digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  return digitos;
}

QString MensagemSemPermissaoTipo(const QString& usuario, const QString& descricao) {
  return QStringLiteral(
             "Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia "
             "a pagar: \"%2\".  Por favor, verifique!")
      .arg(usuario, descricao);
}

// Returns the first reason to refuse a deletion, or nothing when it may go on. The order counts:
// b_del_ocorrenciaClick calls this twice, the first time with idLogistica at 0 so that just the
// first two tests can answer.
std::optional<Recusa> RecusaExclusao(const Exclusao& e) {
  // A missing right and a right of 0 are refused alike; a user with no employee row arrives here
  // with the optional empty.
  if (!e.permiteExcluir || *e.permiteExcluir == 0)
    return Recusa{widgets::MsgIcon::Information,
                  QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !")};
  if (!e.tipoPermitido)
    return Recusa{widgets::MsgIcon::Error,
                  QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na "
                                 "Ocorrência à pagar.  Por favor, verifique!")
                      .arg(e.usuario)};
  if (e.idLogistica > 0)
    return Recusa{widgets::MsgIcon::Information,
                  QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de "
                                 "Logística (%1). Por favor, efetue a exclusão pela tela de "
                                 "Ocorrência de Logística.")
                      .arg(e.idLogistica)};
  return std::nullopt;
}

// Checks the row itself, once the user's rights have passed. It is called from the query's
// beforeDelete hook, so it covers a deletion started by any route through that query.
std::optional<Recusa> RecusaAoExcluir(const LinhaExcluida& l) {
  // All three conditions must hold: a linked invoice, origin A and a note that begins with
  // "(CVF)". A note that has the mark further on, or in lower case, does not match.
  if (l.temNotaEntrada && l.origem == QLatin1String("A") &&
      l.observacao.startsWith(QLatin1String("(CVF)")))
    return Recusa{
        widgets::MsgIcon::Error,
        QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente "
                       "conforme Regra de Vencimento em dias Fixo. Por favor verifique.")};
  // Occurrences that update the title are undone last in, first out. ehAUltimaQueAtualiza is read
  // only when atualizaTitulo is true, which is why the caller works it out only in that case.
  if (l.atualizaTitulo && !l.ehAUltimaQueAtualiza)
    return Recusa{
        widgets::MsgIcon::Error,
        QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para "
                       "atualizar dados do titulo devem ser excluídas de acordo com a ordem de "
                       "criação das mesmas, a última criada deverá ser a primeira a ser "
                       "excluída.")};
  return std::nullopt;
}

}  // namespace titulos::ocorrencia

namespace oc = titulos::ocorrencia;

namespace {

// Shows the refusal and throws, so callers need no return after it. The exception also stops the
// post or delete whose hook called it.
[[noreturn]] void recusa(const oc::Recusa& r) {
  widgets::Dialogs::message(r.icone, QString(), r.texto, widgets::MsgButtons::Ok);
  throw widgets::SilentAbort();
}

// A field that the data set lacks and a field that is null both give an empty string, so the
// callers' isEmpty tests cover the two cases. The text is trimmed, which makes a value of blanks
// count as empty.
QString texto(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Keeps the field's own value for use as a key or a parameter; a missing field gives an invalid
// QVariant.
QVariant valor(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->value() : QVariant();
}

// Skips a field the data set does not have, without any error. Use fieldByName where the field's
// absence must not go unnoticed.
void poe(data::DataSet& ds, const char* nome, const QVariant& v) {
  if (data::Field* f = ds.findField(QString::fromLatin1(nome))) f->setValue(v);
}

}  // namespace

// ---- the occurrence editor ----------------------------------------------------------------

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(widgets::DataSource* ds,
                                                                       const data::DataSet* titulo,
                                                                       QWidget* parent)
    : TF_DetailGrid2(parent), titulo_(titulo) {
  // The title's data set is borrowed, not owned, and is read later, when a type is chosen. It may
  // be null, in which case the proposals are empty.
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
  setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
  resize(520, 300);
  auto* form = new QFormLayout(clientArea());
  TirvelDBDateTimeEdit1 = new widgets::DbDateEdit(clientArea());
  TirvelDBDateTimeEdit1->setObjectName(QStringLiteral("TirvelDBDateTimeEdit1"));
  form->addRow(QStringLiteral("Data"), TirvelDBDateTimeEdit1);
  auto* linha = new QHBoxLayout;
  DBEdit1 = new widgets::DbEdit(clientArea());
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  b_ocorrencia = new QToolButton(clientArea());
  b_ocorrencia->setObjectName(QStringLiteral("b_ocorrencia"));
  b_ocorrencia->setText(QStringLiteral("..."));
  DBText3 = new widgets::DbText(clientArea());
  DBText3->setObjectName(QStringLiteral("DBText3"));
  linha->addWidget(DBEdit1);
  linha->addWidget(b_ocorrencia);
  linha->addWidget(DBText3, 1);
  form->addRow(QStringLiteral("Ocorrência"), linha);
  // This box is not bound to the data source as the others are. Its text reaches the row's
  // COMPLEMENTO only through TirvelMaskEdit1Change, which first applies the type's rule.
  TirvelMaskEdit1 = new QLineEdit(clientArea());
  TirvelMaskEdit1->setObjectName(QStringLiteral("TirvelMaskEdit1"));
  form->addRow(QStringLiteral("Complemento"), TirvelMaskEdit1);
  DBMemo1 = new widgets::DbMemo(clientArea());
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  form->addRow(QStringLiteral("Observação"), DBMemo1);

  TirvelDBDateTimeEdit1->bind(ds, QStringLiteral("DATA"));
  DBEdit1->bind(ds, QStringLiteral("ID_OCORRENCIA_PAGAR"));
  DBText3->bind(ds, QStringLiteral("DESCRICAO_OCORRENCIA"));
  DBMemo1->bind(ds, QStringLiteral("OBSERVACAO"));
  DBEdit1->onExit = [this] { DBEdit1Exit(); };
  connect(b_ocorrencia, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { b_ocorrenciaClick(); }); });
  connect(TirvelMaskEdit1, &QLineEdit::textChanged, this,
          [this](const QString& t) { frame::guarded([this, t] { TirvelMaskEdit1Change(t); }); });
  // The observation keeps at most 1024 characters.
  connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = DBMemo1->toPlainText();
    // Setting the text fires this handler again, but the second pass finds 1024 characters and
    // stops. Pasting 1030 therefore costs one extra call and drops the last 6.
    if (t.size() > 1024) DBMemo1->setPlainText(t.left(1024));
  });
}

// Brings the complement box back to a plain, empty, enabled field, since the dialog object is
// reused and the last type may have left a date mask or a lock on it.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow() {
  FirstTabField = DBEdit1;
  TF_DetailGrid2::FormShow();
  TirvelDBDateTimeEdit1->setEnabled(false);
  complemento_ = {};
  // Without the blocker, clearing the box would run TirvelMaskEdit1Change and set COMPLEMENTO to
  // null on a row already being edited.
  const QSignalBlocker b(TirvelMaskEdit1);
  TirvelMaskEdit1->clear();
  TirvelMaskEdit1->setInputMask(QString());
  TirvelMaskEdit1->setEnabled(true);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick() {
  if (!MainTable) return;
  DBEdit1->setFocus();
  TF_PesquisaGlobal2 pesquisa(this);
  // The search lists only the types this user is permitted, but an id can also be typed by hand,
  // so DBEdit1Exit still checks the permission. A null result leaves the row untouched.
  const QVariant r = pesquisa.Open(
      QStringLiteral("SELECT descricao AS \"Descrição\", id_ocorrencia_pagar AS \"Código\""
                     " FROM zorva_fin.ocorrencia_pagar"
                     " WHERE pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) = 1"),
      2, 1, 0, pgWordSearch);
  if (r.isNull()) return;
  ed::edit(*MainTable);
  MainTable->fieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).setValue(r);
  // Setting the field from code is not an exit from the box, so the exit handler is called here to
  // fill the description and prepare the complement, just as for a typed id.
  DBEdit1Exit();
}

// Applies the type now in the row: description first, then permission, then the complement's
// state. It does nothing unless the row is being edited, so passing through the box while only
// viewing changes nothing.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit() {
  if (!MainTable || !ed::editing(*MainTable)) return;
  const oc::Tipo t = oc::LeTipo(MainTable->session(), valor(*MainTable, "ID_OCORRENCIA_PAGAR"));
  // The description is for display only: it comes from a join and none of the update statements
  // writes it. An unknown id clears it and leaves the complement box as it was.
  poe(*MainTable, "DESCRICAO_OCORRENCIA", t.existe ? QVariant(t.descricao) : QVariant());
  if (!t.existe) return;
  if (!t.permitido) {
    widgets::Dialogs::error(oc::MensagemSemPermissaoTipo(UsuarioBanco(), t.descricao));
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
    // The refused id stays in the row. Posting it is stopped later by the same permission test in
    // antesDeGravarOcorrencia.
    throw widgets::SilentAbort();
  }
  // complemento_ has to be set before the mask, because changing the mask can change the text and
  // so run TirvelMaskEdit1Change, which reads complemento_ to choose between plain text and
  // digits.
  complemento_ =
      oc::ComplementoDoTipo(t, titulo_ ? texto(*titulo_, "NUMERO_TITULO") : QString(),
                            titulo_ ? texto(*titulo_, "NUMERO_TITULO_BANCO") : QString());
  TirvelMaskEdit1->setInputMask(complemento_.data ? QStringLiteral("99/99/9999;_") : QString());
  TirvelMaskEdit1->setEnabled(complemento_.habilitado);
  // A proposal reaches the row through the box's change signal. With none, the handler is called
  // by hand so that the text already there is stored under the new type's rule. An empty proposal,
  // such as type R on a title with no bank number, leaves the user to type the complement.
  if (complemento_.proposta)
    TirvelMaskEdit1->setText(*complemento_.proposta);
  else
    TirvelMaskEdit1Change(TirvelMaskEdit1->text());
}

// Copies the box into the row while it is being edited. Blank text is stored as null, which the
// check before posting then refuses.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::TirvelMaskEdit1Change(const QString& t) {
  if (!MainTable || !ed::editing(*MainTable)) return;
  const QString c = oc::ComplementoDigitado(complemento_, t).trimmed();
  poe(*MainTable, "COMPLEMENTO", c.isEmpty() ? QVariant() : QVariant(c));
}

// ---- the observation viewer -----------------------------------------------------------

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
  setWindowTitle(QStringLiteral("Observação"));
  resize(420, 220);
  auto* l = new QVBoxLayout(this);
  mObservacao = new QPlainTextEdit(this);
  mObservacao->setObjectName(QStringLiteral("mObservacao"));
  mObservacao->setReadOnly(true);
  mObservacao->clear();
  l->addWidget(mObservacao);
}

// ---- the attachment editor ----------------------------------------------------------------

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(widgets::DataSource* ds,
                                                               QWidget* parent)
    : TF_DetailGrid5(parent) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
  setWindowTitle(QStringLiteral("Título Pagar Detalhe Anexos"));
  resize(520, 240);
  auto* form = new QFormLayout(clientArea());
  auto* linha = new QHBoxLayout;
  edtArquivo = new widgets::DbEdit(clientArea());
  edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
  B_Anexo = new QToolButton(clientArea());
  B_Anexo->setObjectName(QStringLiteral("B_Anexo"));
  B_Anexo->setText(QStringLiteral("..."));
  linha->addWidget(edtArquivo, 1);
  linha->addWidget(B_Anexo);
  form->addRow(QStringLiteral("Arquivo"), linha);
  edtDescricao = new widgets::DbMemo(clientArea());
  edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
  form->addRow(QStringLiteral("Descrição"), edtDescricao);
  edtArquivo->bind(ds, QStringLiteral("NOME_ARQUIVO"));
  // The name can change only through B_AnexoClick, which keeps NOME_ARQUIVO and the remembered
  // path about the same file.
  edtArquivo->setReadOnly(true);
  edtDescricao->bind(ds, QStringLiteral("DESCRICAO"));
  connect(B_Anexo, &QToolButton::clicked, this,
          [this] { frame::guarded([this] { B_AnexoClick(); }); });
  connect(edtDescricao, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = edtDescricao->toPlainText();
    // As with the occurrence's note, the nested call made by setPlainText ends at once because the
    // text is by then 250 characters long.
    if (t.size() > 250) edtDescricao->setPlainText(t.left(250));
  });
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow() {
  // A path left from an earlier showing would make antesDeGravarAnexo read that old file and put
  // its bytes on this attachment. While it stays empty, changing just the description leaves the
  // stored file alone.
  arquivoAnexado.clear();
  FirstTabField = edtArquivo;
  TF_DetailGrid5::FormShow();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick() {
  if (!MainTable) return;
  const QString caminho = widgets::Dialogs::openFile(QStringLiteral("Anexar arquivo"), QString(),
                                                     QStringLiteral("*.*"));
  if (caminho.isEmpty()) return;
  // Checked now, so that a file that cannot be stored is told before anything else.
  try {
    // The content read here is dropped; only the path is kept, and the bytes are read again when
    // the row is posted. A refused file throws before arquivoAnexado changes, so an earlier choice
    // stands.
    titulos::LeArquivoAnexo(caminho);
  } catch (const titulos::AnexoRecusado& e) {
    widgets::Dialogs::error(e.texto());
    throw widgets::SilentAbort();
  }
  arquivoAnexado = caminho;
  ed::edit(*MainTable);
  // The row gets the name that NomeSemPasta returns, while the full path stays in arquivoAnexado
  // and is never written to the table.
  MainTable->fieldByName(QStringLiteral("NOME_ARQUIVO")).setValue(titulos::NomeSemPasta(caminho));
  edtDescricao->setFocus();
}

// ---- the tabs of the title editor ------------------------------------------------------------

OcorrenciasTitulo::OcorrenciasTitulo(TF_Titulo_Pagar_Detalhe& editor)
    : QObject(&editor), editor_(editor) {
  // Being a child of the editor, this object dies with it, which keeps the editor_ reference
  // valid. The editor's named widgets must exist by now: those looked up here and not found are
  // skipped and never wired.
  setObjectName(QStringLiteral("OcorrenciasTitulo"));
  data::Session& s = titulo().session();

  // The history with what its checks read.
  Q_HistoricoOcorrencia = editor.Q_HistoricoOcorrencia;
  // DATA is an alias of data_ocorrencia, so the statements below write :DATA back to that column.
  // The left join keeps rows whose type no longer exists, and max() yields a single logistics id
  // even if several logistics rows point to one occurrence.
  Q_HistoricoOcorrencia->setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ h.id_historico_ocorrencia, h.id_ocorrencia_pagar,\n"
      "       h.sequencial_titulo_pagar, h.data_ocorrencia AS data, h.usuario, h.complemento,\n"
      "       h.observacao, h.data_criacao, h.sequencial_nota_entrada, h.origem,\n"
      "       o.descricao AS descricao_ocorrencia, o.campo_modificacao,\n"
      "       substr(h.observacao, 1, 250) AS observacao_mostrar,\n"
      "       (SELECT max(l.id_ocorrencia_logistica) FROM zorva_fin.ocorrencia_logistica l\n"
      "         WHERE l.id_historico_ocorrencia = h.id_historico_ocorrencia)"
      " AS id_ocorrencia_logistica\n"
      "  FROM zorva_fin.historico_ocorrencia h\n"
      "  LEFT JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar\n"
      " WHERE h.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_criacao, h.sequencial_titulo_pagar, h.id_historico_ocorrencia"));
  Q_HistoricoOcorrencia->setCachedUpdates(true);
  updOcorrencia_ = new data::UpdateSql(this);
  updOcorrencia_->setObjectName(QStringLiteral("Upd_HistoricoOcorrencia"));
  // SEQUENCIAL_NOTA_ENTRADA and ORIGEM are read for the deletion checks but written by neither
  // this statement nor the update.
  updOcorrencia_->insertSql = {QStringLiteral(
      "INSERT INTO zorva_fin.historico_ocorrencia /*PRG #4044*/ (id_historico_ocorrencia,"
      " id_ocorrencia_pagar, sequencial_titulo_pagar, data_ocorrencia, usuario, complemento,"
      " observacao, data_criacao) VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR,"
      " :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)")};
  // The creation time is left out on purpose of the order rule: antesDeExcluirOcorrencia compares
  // it to find the latest occurrence, so a change must not move it.
  updOcorrencia_->modifySql = {QStringLiteral(
      "UPDATE zorva_fin.historico_ocorrencia /*PRG #4044*/ SET id_ocorrencia_pagar ="
      " :ID_OCORRENCIA_PAGAR, sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, data_ocorrencia"
      " = :DATA, usuario = :USUARIO, complemento = :COMPLEMENTO, observacao = :OBSERVACAO"
      " WHERE id_historico_ocorrencia = :OLD_ID_HISTORICO_OCORRENCIA")};
  updOcorrencia_->deleteSql = {
      QStringLiteral("DELETE FROM zorva_fin.historico_ocorrencia /*PRG #4044*/"
                     " WHERE id_historico_ocorrencia = :OLD_ID_HISTORICO_OCORRENCIA")};
  Q_HistoricoOcorrencia->setUpdateObject(updOcorrencia_);
  // Fills a new row as soon as it is inserted. The title's key is copied at this point, so the
  // title must already be saved. The date comes from the server and the dialog keeps its date box
  // disabled, so the user cannot alter it there.
  Q_HistoricoOcorrencia->afterInsert = [this](data::DataSet& h) {
    poe(h, "ID_HISTORICO_OCORRENCIA",
        qint64(ProximoSequencial(QStringLiteral("zorva_fin.sq_historico_ocorrencia"))));
    poe(h, "SEQUENCIAL_TITULO_PAGAR", valor(titulo(), "SEQUENCIAL_TITULO_PAGAR"));
    poe(h, "USUARIO", UsuarioBanco());
    poe(h, "DATA", DataHoraServidor().date());
    poe(h, "DATA_CRIACAO", DataHoraServidor());
  };
  Q_HistoricoOcorrencia->beforePost = [this](data::DataSet& h) { antesDeGravarOcorrencia(h); };
  Q_HistoricoOcorrencia->beforeDelete = [this](data::DataSet& h) { antesDeExcluirOcorrencia(h); };
  auto* grade = editor.findChild<widgets::DbGrid*>(QStringLiteral("DBGrid4"));
  if (grade) {
    // Clicks are told apart by position in this list. DBGrid4CellClick answers to column 4, which
    // counting from 0 is the description, so inserting or moving a column means changing that
    // number too.
    grade->setColumns({
        widgets::column(QStringLiteral("ID_HISTORICO_OCORRENCIA"), QStringLiteral("Id"), 50),
        widgets::column(QStringLiteral("DATA"), QStringLiteral("Data"), 80),
        widgets::column(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 80),
        widgets::column(QStringLiteral("ID_OCORRENCIA_PAGAR"), QStringLiteral("Ocorrência"), 70),
        widgets::column(QStringLiteral("DESCRICAO_OCORRENCIA"), QStringLiteral("Descrição"), 220),
        widgets::column(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 120),
        widgets::column(QStringLiteral("OBSERVACAO_MOSTRAR"), QStringLiteral("Observação"), 220),
    });
    connect(grade, &QTableView::clicked, this, [this](const QModelIndex& i) {
      frame::guarded([this, i] { DBGrid4CellClick(i.column()); });
    });
  }
  // The tab's source only shows the history; the dialog writes through its own.
  auto* fonte = new widgets::DataSource(Q_HistoricoOcorrencia, this);
  fonte->setObjectName(QStringLiteral("DS_HistoricoOcorrenciaEdicao"));
  F_Ocorrencia = new TF_Titulo_Pagar_Detalhe_Ocorrencia(fonte, &titulo(), &editor);

  // The attachments, without their bytes.
  Q_TituloPagarAnexos = new data::Query(s, this);
  Q_TituloPagarAnexos->setObjectName(QStringLiteral("Q_TituloPagarAnexos"));
  Q_TituloPagarAnexos->setSql(QStringLiteral(
      "SELECT id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo\n"
      "  FROM zorva_fin.titulo_pagar_anexos\n"
      " WHERE sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY id_titulo_pagar_anexos"));
  Q_TituloPagarAnexos->setCachedUpdates(true);
  updAnexos_ = new data::UpdateSql(this);
  updAnexos_->setObjectName(QStringLiteral("UPD_TituloPagarAnexos"));
  // No column here holds the file's content. It is written afterwards by depoisDeGravarAnexo,
  // using the key that afterInsert takes from the sequence.
  updAnexos_->insertSql = {QStringLiteral(
      "INSERT INTO zorva_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar,"
      " descricao, nome_arquivo) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR,"
      " :DESCRICAO, :NOME_ARQUIVO)")};
  updAnexos_->modifySql = {QStringLiteral(
      "UPDATE zorva_fin.titulo_pagar_anexos SET id_titulo_pagar_anexos = :ID_TITULO_PAGAR_ANEXOS,"
      " sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, descricao = :DESCRICAO, nome_arquivo ="
      " :NOME_ARQUIVO WHERE id_titulo_pagar_anexos = :OLD_ID_TITULO_PAGAR_ANEXOS")};
  updAnexos_->deleteSql = {
      QStringLiteral("DELETE FROM zorva_fin.titulo_pagar_anexos"
                     " WHERE id_titulo_pagar_anexos = :OLD_ID_TITULO_PAGAR_ANEXOS")};
  Q_TituloPagarAnexos->setUpdateObject(updAnexos_);
  Q_TituloPagarAnexos->afterInsert = [this](data::DataSet& a) {
    poe(a, "ID_TITULO_PAGAR_ANEXOS",
        qint64(ProximoSequencial(QStringLiteral("ZORVA_FIN.SQ_TITULO_PAGAR_ANEXOS"))));
    poe(a, "SEQUENCIAL_TITULO_PAGAR", valor(titulo(), "SEQUENCIAL_TITULO_PAGAR"));
  };
  Q_TituloPagarAnexos->beforePost = [this](data::DataSet& a) { antesDeGravarAnexo(a); };
  DS_TituloPagarAnexos = new widgets::DataSource(Q_TituloPagarAnexos, this);
  DS_TituloPagarAnexos->setObjectName(QStringLiteral("DS_TituloPagarAnexos"));
  F_Anexos = new TF_Titulo_Pagar_Detalhe_Anexos(DS_TituloPagarAnexos, &editor);
  // The dialog calls this after applying the row, for deletions as well; the flag tells the two
  // apart.
  F_Anexos->OnCommit = [this](bool exclusao) { depoisDeGravarAnexo(exclusao); };

  if (auto* g = editor.findChild<widgets::DbGrid*>(QStringLiteral("cxGridAnexosDBTV"))) {
    g->setDataSource(DS_TituloPagarAnexos);
    g->setColumns({
        widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320),
        widgets::column(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 220),
    });
    // A click on the file's name opens it; a double click changes the attachment.
    connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) {
      // Column 1 is the file name in the list just above; the two must be kept in step.
      if (i.column() == 1) frame::guarded([this] { AbreAnexoAtual(); });
    });
    connect(g, &QTableView::doubleClicked, this,
            [this] { frame::guarded([this] { B_ModificaAnexosClick(); }); });
  }

  // The buttons of both tabs, and the two that hand a file out.
  const struct {
    const char* nome;
    void (OcorrenciasTitulo::*clique)();
  } botoes[] = {
      {"b_add_ocorrencia", &OcorrenciasTitulo::b_add_ocorrenciaClick},
      {"b_del_ocorrencia", &OcorrenciasTitulo::b_del_ocorrenciaClick},
      {"B_AdicionaAnexos", &OcorrenciasTitulo::B_AdicionaAnexosClick},
      {"B_ModificaAnexos", &OcorrenciasTitulo::B_ModificaAnexosClick},
      {"B_ExcluiAnexos", &OcorrenciasTitulo::B_ExcluiAnexosClick},
  };
  // The method pointer is captured by value because the table is a local that is gone by the time
  // anyone clicks. Each call runs inside frame::guarded, as the handlers can throw SilentAbort.
  for (const auto& b : botoes)
    if (auto* w = editor.findChild<QToolButton*>(QString::fromLatin1(b.nome)))
      connect(w, &QToolButton::clicked, this,
              [this, f = b.clique] { frame::guarded([this, f] { (this->*f)(); }); });
  if (auto* exclui = editor.findChild<QToolButton*>(QStringLiteral("B_ExcluiAnexos"))) {
    exclui->setText(QStringLiteral("E&xclui   "));
    exclui->setToolTip(QStringLiteral("Exclui Anexo"));
    // Relies on the first item of the panel's layout being the row of buttons. If that item holds
    // no box layout, the two extra buttons are not created and botoesAnexos simply does not find
    // them.
    if (auto* linha =
            qobject_cast<QBoxLayout*>(exclui->parentWidget()->layout()->itemAt(0)->layout())) {
      const struct {
        const char* nome;
        const char* texto;
        const char* dica;
        void (OcorrenciasTitulo::*clique)();
      } extras[] = {
          {"B_AbreAnexo", "A&bre", "Abre o arquivo com o programa associado",
           &OcorrenciasTitulo::AbreAnexoAtual},
          {"B_SalvaAnexo", "&Salva Como", "Salva o arquivo em outra pasta",
           &OcorrenciasTitulo::SalvaAnexoAtual},
      };
      // Starts just after the delete button and moves on with each insertion: with that button at
      // index 4, open goes to 5 and save to 6. Without the increment the pair would come out
      // reversed.
      int posicao = linha->indexOf(exclui) + 1;
      for (const auto& e : extras) {
        auto* b = new QToolButton(exclui->parentWidget());
        // botoesAnexos finds these buttons by this name to enable them, so a rename has to be made
        // in both places.
        b->setObjectName(QString::fromLatin1(e.nome));
        b->setText(QString::fromUtf8(e.texto));
        b->setToolTip(QString::fromUtf8(e.dica));
        linha->insertWidget(posicao++, b);
        connect(b, &QToolButton::clicked, this,
                [this, f = e.clique] { frame::guarded([this, f] { (this->*f)(); }); });
      }
    }
  }
  // The linked invoices' buttons, above their grid.
  if (auto* g = editor.findChild<widgets::DbGrid*>(QStringLiteral("cxGridDBTableView2"))) {
    if (auto* caixa = qobject_cast<QBoxLayout*>(g->parentWidget()->layout())) {
      auto* linha = new QHBoxLayout;
      const struct {
        const char* nome;
        const char* texto;
        void (OcorrenciasTitulo::*clique)();
      } notas[] = {
          {"SpeedButton6", "&Vencimentos", &OcorrenciasTitulo::SpeedButton6Click},
          {"B_AnexosNotaEntrada", " &Anexos", &OcorrenciasTitulo::B_AnexosNotaEntradaClick}};
      for (const auto& n : notas) {
        auto* b = new QToolButton(g->parentWidget());
        // reabreAnexos looks up B_AnexosNotaEntrada by this name to enable it only when there is
        // an invoice.
        b->setObjectName(QString::fromLatin1(n.nome));
        b->setText(QString::fromUtf8(n.texto));
        linha->addWidget(b);
        connect(b, &QToolButton::clicked, this,
                [this, f = n.clique] { frame::guarded([this, f] { (this->*f)(); }); });
      }
      linha->addStretch();
      // Inserting at the grid's own index pushes the grid down one place, which leaves the buttons
      // above it.
      caixa->insertLayout(caixa->indexOf(g), linha);
    }
  }
  if (auto* w = editor.findChild<QToolButton*>(QStringLiteral("B_AdicionaAnexos")))
    w->setToolTip(QStringLiteral("Adiciona Anexo"));
  if (auto* w = editor.findChild<QToolButton*>(QStringLiteral("B_ModificaAnexos")))
    w->setToolTip(QStringLiteral("Modifica Anexo"));
}

// Asks the editor's data source on each call instead of keeping a pointer. The cast is unchecked:
// the source must have a data set, and it must be a data::Query.
data::Query& OcorrenciasTitulo::titulo() const {
  return *static_cast<data::Query*>(editor_.DS_TituloPagar->dataSet());
}

// Saves the title before its child rows are touched. A title being inserted is saved in every
// case, one being edited only if DATA_BAIXA is empty or tambemBaixado is true, and one in any
// other state is left alone.
void OcorrenciasTitulo::salvaTituloSeNecessario(bool tambemBaixado) {
  data::Query& t = titulo();
  if (t.state() == data::DataSetState::Insert ||
      (t.state() == data::DataSetState::Edit &&
       (tambemBaixado || texto(t, "DATA_BAIXA").isEmpty()))) {
    editor_.Grava();
    // Puts the title back in edit after the save, so that the user can go on changing it.
    ed::edit(t);
  }
}

// ---- occurrences ----------------------------------------------------------------------

void OcorrenciasTitulo::b_add_ocorrenciaClick() {
  // Tests the button's own state so that a call that did not come from a click obeys the same
  // lock. The other handlers that begin this way do it for the same reason.
  auto* b = editor_.findChild<QToolButton*>(QStringLiteral("b_add_ocorrencia"));
  if (b && !b->isEnabled()) return;
  salvaTituloSeNecessario(false);
  F_Ocorrencia->NovoRegistro(*Q_HistoricoOcorrencia);
  // An occurrence can change data of the title in the database, so the row on screen is read again
  // after the dialog. The history follows, reopened with the title's key so that it shows the rows
  // as stored.
  RecarregaTitulo();
  Q_HistoricoOcorrencia->close();
  Q_HistoricoOcorrencia->paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
      .setValue(valor(titulo(), "SEQUENCIAL_TITULO_PAGAR"));
  Q_HistoricoOcorrencia->open();
}

// Deletes the current occurrence after the checks on the user; those on the row itself run in
// beforeDelete, when the dialog deletes it.
void OcorrenciasTitulo::b_del_ocorrenciaClick() {
  auto* b = editor_.findChild<QToolButton*>(QStringLiteral("b_del_ocorrencia"));
  if (b && !b->isEnabled()) return;
  data::Query& h = *Q_HistoricoOcorrencia;
  if (!h.active() || h.isEmpty()) return;
  // Has no FROM of its own, so it returns one row even for a user without an employee record. The
  // EXISTS column is what separates that case from an employee whose right is null.
  const data::Result r = h.session().exec(
      QStringLiteral("SELECT (SELECT f.permite_excluir_ocorrencia FROM zorva_rh.funcionario f"
                     " WHERE f.username = trim(zorva.usuario())) AS permite,"
                     " EXISTS (SELECT 1 FROM zorva_rh.funcionario f"
                     " WHERE f.username = trim(zorva.usuario())) AS tem_funcionario,"
                     " pkg_ocorrencia_pagar.permissao_usuario($1) AS permissao"),
      {data::BoundValue{valor(h, "ID_OCORRENCIA_PAGAR")}});
  oc::Exclusao e;
  // An employee with a value passes it on, an employee with null counts as 0, and no employee
  // leaves the optional empty. RecusaExclusao turns down the last two.
  if (r.value(0, 1).toBool() && !r.value(0, 0).isNull())
    e.permiteExcluir = r.value(0, 0).toInt();
  else if (r.value(0, 1).toBool())
    e.permiteExcluir = 0;
  e.tipoPermitido = r.value(0, 2).toInt() == 1;
  e.usuario = UsuarioBanco();
  e.idLogistica = h.fieldByName(QStringLiteral("ID_OCORRENCIA_LOGISTICA")).asInteger();
  // The right and the type come first, then the title is saved, then the logistics row.
  oc::Exclusao antes = e;
  antes.idLogistica = 0;
  if (auto rec = oc::RecusaExclusao(antes)) recusa(*rec);
  // A user without the right is turned away before anything is saved. A refusal for the logistics
  // link comes after this save, so the title's changes are kept even though the occurrence is not
  // deleted.
  salvaTituloSeNecessario(false);
  if (auto rec = oc::RecusaExclusao(e)) recusa(*rec);
  F_Ocorrencia->ExcluiRegistro(h);
  RecarregaTitulo();
}

// Last check before an occurrence is posted, whichever way the post began. It repeats the
// permission test because the dialog's own runs only on leaving the box or after a search. An id
// with no matching type is not stopped by it.
void OcorrenciasTitulo::antesDeGravarOcorrencia(data::DataSet& h) {
  const oc::Tipo t = oc::LeTipo(titulo().session(), valor(h, "ID_OCORRENCIA_PAGAR"));
  // A post can happen while the dialog is closed, so the box gets the focus only when it is
  // visible and enabled.
  auto foca = [this] {
    if (F_Ocorrencia->DBEdit1->isVisible() && F_Ocorrencia->DBEdit1->isEnabled())
      F_Ocorrencia->DBEdit1->setFocus();
  };
  if (t.existe && !t.permitido) {
    widgets::Dialogs::error(oc::MensagemSemPermissaoTipo(UsuarioBanco(), t.descricao));
    foca();
    throw widgets::SilentAbort();
  }
  // Types that take no complement pass thanks to the "." that ComplementoDoTipo proposes for them.
  if (texto(h, "COMPLEMENTO").isEmpty()) {
    widgets::Dialogs::warning(QStringLiteral("Por Favor informe o Complemento!"));
    foca();
    throw widgets::SilentAbort();
  }
}

// Gathers from the row and its type what RecusaAoExcluir needs. Throwing from here cancels the
// deletion.
void OcorrenciasTitulo::antesDeExcluirOcorrencia(data::DataSet& h) {
  oc::LinhaExcluida l;
  l.temNotaEntrada = !texto(h, "SEQUENCIAL_NOTA_ENTRADA").isEmpty();
  l.origem = texto(h, "ORIGEM");
  l.observacao = texto(h, "OBSERVACAO");
  const oc::Tipo t = oc::LeTipo(titulo().session(), valor(h, "ID_OCORRENCIA_PAGAR"));
  l.atualizaTitulo = t.atualizaTitulo;
  if (l.atualizaTitulo) {
    // Only types that update the title compete for the latest place. With such rows at 10:00 and
    // 11:00 and a plain one at 12:00, the result is 11:00: the 10:00 row is refused, the 11:00 row
    // may go.
    const data::Result r = titulo().session().exec(
        QStringLiteral(
            "SELECT max(h.data_criacao) FROM zorva_fin.historico_ocorrencia h"
            " JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar"
            " WHERE h.sequencial_titulo_pagar = $1 AND o.atualiza_titulo = 1"),
        {data::BoundValue{valor(h, "SEQUENCIAL_TITULO_PAGAR")}});
    const QVariant ultima = r.value(0, 0);
    // A null maximum means the database has no such row for the title, so nothing newer stands in
    // the way and the deletion is accepted.
    l.ehAUltimaQueAtualiza =
        ultima.isNull() || ultima.toDateTime() == valor(h, "DATA_CRIACAO").toDateTime();
  }
  if (auto rec = oc::RecusaAoExcluir(l)) recusa(*rec);
}

// Opens the note of the current row when its description is clicked. The text is
// OBSERVACAO_MOSTRAR, so the viewer shows at most the first 250 characters.
void OcorrenciasTitulo::DBGrid4CellClick(int coluna) {
  data::Query& h = *Q_HistoricoOcorrencia;
  if (coluna != 4 || !h.active() || h.isEmpty()) return;
  const QString obs = texto(h, "OBSERVACAO_MOSTRAR");
  if (obs.isEmpty()) return;
  TF_Titulo_Pagar_Ocorrencia w(&editor_);
  w.mObservacao->appendPlainText(obs);
  w.exec();
}

// Replaces the current title row with what the database now holds, then puts the screen back in
// step with it: locked key fields, invoice tab, cost lines and edit state. Edits not saved before
// the call are dropped.
void OcorrenciasTitulo::RecarregaTitulo() {
  data::Query& t = titulo();
  const QVariant chave = valor(t, "SEQUENCIAL_TITULO_PAGAR");
  const data::Result r = t.session().exec(
      QStringLiteral("SELECT /*PRG #4043*/ t.*, e.codigo_especie,\n"
                     "       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar,"
                     " current_date) AS valor_liquido,\n"
                     "       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar,"
                     " current_date) AS valor_atualizado\n"
                     "  FROM zorva_fin.titulo_pagar t\n"
                     "  LEFT JOIN zorva_fin.especie_titulo e\n"
                     "    ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
                     " WHERE t.sequencial_titulo_pagar = $1"),
      {data::BoundValue{chave}});
  // If the title is not found, the row keeps its values, yet the steps after this block still run.
  if (r.rowCount() == 1) {
    // Names are put in upper case on both sides, so the match does not depend on how the database
    // or the list spells them.
    QHash<QString, int> colunas;
    for (int c = 0; c < r.columnCount(); ++c) colunas.insert(r.columnName(c).toUpper(), c);
    // The stored values over the row's own; columns the list computes keep theirs.
    ed::cancelOpenRow(&t);
    // The list is positional: it must hold one value for each field, in the order of fieldNames,
    // or values would land in the wrong columns.
    QVariantList valores;
    for (const QString& nome : t.fieldNames()) {
      const auto it = colunas.constFind(nome.toUpper());
      valores << (it != colunas.constEnd() ? r.value(0, *it) : t.fieldByName(nome).value());
    }
    t.refreshCurrentRow(valores);
  }
  // The key fields stay locked until the editor is shown again.
  for (const char* n :
       {"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2",
        "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor"})
    if (auto* w = editor_.findChild<QWidget*>(QString::fromLatin1(n))) w->setEnabled(false);
  // Read after the refresh, so the choice follows the stored origin. Label32 and the TabSheet6 tab
  // show for M, T and A and are hidden for the rest.
  const QString origem = texto(t, "ORIGEM");
  const bool comNota =
      origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
  if (auto* l = editor_.findChild<QWidget*>(QStringLiteral("Label32"))) l->setVisible(comNota);
  if (auto* aba = editor_.findChild<QWidget*>(QStringLiteral("TabSheet6")))
    editor_.PageControl1->setTabVisible(editor_.PageControl1->indexOf(aba), comNota);
  // The cost lines are read again too, with the key taken before the row was refreshed.
  if (editor_.Q_Custo_Titulo_Pagar) {
    editor_.Q_Custo_Titulo_Pagar->close();
    editor_.Q_Custo_Titulo_Pagar->paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
        .setValue(chave);
    editor_.Q_Custo_Titulo_Pagar->open();
  }
  // cancelOpenRow ended the edit, so it is started again here; the attachment buttons, for one,
  // depend on the title being in edit.
  ed::edit(t);
}

// ---- attachments ------------------------------------------------------------------------

void OcorrenciasTitulo::reabreAnexos() {
  // Reads the attachments of the current title. The query does not follow the title by itself, so
  // this has to be called when another title is shown or rows may have changed.
  data::Query& a = *Q_TituloPagarAnexos;
  a.close();
  a.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))
      .setValue(valor(titulo(), "SEQUENCIAL_TITULO_PAGAR"));
  a.open();
  // Must come after the open, as the buttons depend on whether there are rows.
  botoesAnexos();
  if (auto* w = editor_.findChild<QToolButton*>(QStringLiteral("B_AnexosNotaEntrada")))
    w->setEnabled(editor_.Q_NotaEntrada && editor_.Q_NotaEntrada->active() &&
                  !editor_.Q_NotaEntrada->isEmpty());
}

void OcorrenciasTitulo::botoesAnexos() {
  // Adding, changing and deleting go through the title's saving: only on a title being
  // edited; changing, deleting, opening and saving a copy need an attachment.
  const bool tem = Q_TituloPagarAnexos->active() && !Q_TituloPagarAnexos->isEmpty();
  const titulos::EstadoEditor& e = editor_.estado();
  // The grid's name stands for the whole attachment tab in the editor's locks. Under a general
  // block it must be among the exceptions, and habilitadoEm has to agree in either case.
  const bool editando = ed::editing(titulo()) &&
                        (!e.bloqueioGeral || e.habilitado.contains(QStringLiteral("cxGridAnexosDBTV"))) &&
                        e.habilitadoEm(QStringLiteral("cxGridAnexosDBTV"));
  // While editing a title with no attachments, only the add button is enabled. On a title merely
  // being viewed, an existing attachment can still be opened or saved as a copy.
  const struct {
    const char* nome;
    bool habilitado;
  } botoes[] = {{"B_AdicionaAnexos", editando},
                {"B_ModificaAnexos", editando && tem},
                {"B_ExcluiAnexos", editando && tem},
                {"B_AbreAnexo", tem},
                {"B_SalvaAnexo", tem}};
  for (const auto& b : botoes)
    if (auto* w = editor_.findChild<QToolButton*>(QString::fromLatin1(b.nome)))
      w->setEnabled(b.habilitado);
}

void OcorrenciasTitulo::B_AdicionaAnexosClick() {
  auto* b = editor_.findChild<QToolButton*>(QStringLiteral("B_AdicionaAnexos"));
  if (b && !b->isEnabled()) return;
  data::Query& t = titulo();
  if (!ed::editing(t)) return;
  // The destructor puts the title back in edit and reloads the list on every way out from here,
  // including a cancelled dialog or a failed save. It swallows exceptions because one that escaped
  // while another was unwinding would end the program.
  struct Depois {
    OcorrenciasTitulo* o;
    ~Depois() {
      try {
        ed::edit(o->titulo());
        o->reabreAnexos();
      } catch (...) {
      }
    }
  } depois{this};
  // Only a new title is saved first, since the attachment's row needs a title that exists in the
  // database. One already stored goes on with its edits unsaved.
  if (t.state() == data::DataSetState::Insert) {
    editor_.Grava();
    ed::edit(t);
  }
  F_Anexos->NovoRegistro(*Q_TituloPagarAnexos);
}

void OcorrenciasTitulo::B_ModificaAnexosClick() {
  auto* b = editor_.findChild<QToolButton*>(QStringLiteral("B_ModificaAnexos"));
  // A double click on the grid comes straight here without touching the button, so this test is
  // what stops a change on a title that is locked or not being edited.
  if ((b && !b->isEnabled()) || Q_TituloPagarAnexos->isEmpty()) return;
  if (titulo().state() == data::DataSetState::Insert) {
    editor_.Grava();
    ed::edit(titulo());
  }
  F_Anexos->AlteraRegistro(*Q_TituloPagarAnexos);
}

void OcorrenciasTitulo::B_ExcluiAnexosClick() {
  auto* b = editor_.findChild<QToolButton*>(QStringLiteral("B_ExcluiAnexos"));
  if ((b && !b->isEnabled()) || Q_TituloPagarAnexos->isEmpty()) return;
  F_Anexos->ExcluiRegistro(*Q_TituloPagarAnexos);
  // Reloading also updates the buttons, so that deleting the last attachment disables change,
  // delete, open and save.
  reabreAnexos();
}

// Checks an attachment and loads its file just before the row is posted. The bytes wait in
// bytesPendentes_ until depoisDeGravarAnexo writes them under idPendente_.
void OcorrenciasTitulo::antesDeGravarAnexo(data::DataSet& a) {
  if (texto(a, "NOME_ARQUIVO").isEmpty()) {
    widgets::Dialogs::error(QStringLiteral(
        "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
    throw widgets::SilentAbort();
  }
  if (texto(a, "DESCRICAO").isEmpty()) {
    widgets::Dialogs::error(
        QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a "
                       "Descrição do Arquivo. Por favor verifique."));
    throw widgets::SilentAbort();
  }
  // Clears whatever a post that never reached the commit left behind, which would otherwise be
  // written to this row.
  bytesPendentes_.clear();
  idPendente_ = valor(a, "ID_TITULO_PAGAR_ANEXOS");
  // A new attachment always carries its file's bytes, read again now.
  if (a.state() == data::DataSetState::Insert && F_Anexos->arquivoAnexado.isEmpty()) {
    widgets::Dialogs::error(QStringLiteral(
        "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."));
    throw widgets::SilentAbort();
  }
  if (!F_Anexos->arquivoAnexado.isEmpty()) {
    try {
      // The file may have been changed, moved or deleted since it was chosen, so it can still be
      // refused here. That happens before the row is posted.
      bytesPendentes_ = titulos::LeArquivoAnexo(F_Anexos->arquivoAnexado).bytes;
    } catch (const titulos::AnexoRecusado& e) {
      widgets::Dialogs::error(e.texto());
      throw widgets::SilentAbort();
    }
  }
}

void OcorrenciasTitulo::depoisDeGravarAnexo(bool exclusao) {
  // The row was applied inside the dialog's unit of work: its bytes go in the same one.
  if (!exclusao && !bytesPendentes_.isEmpty())
    titulos::GravaBytesAnexo(titulo().session(), idPendente_, bytesPendentes_);
  // Emptied after every commit, so that the next one cannot send the same file again.
  bytesPendentes_.clear();
  idPendente_ = QVariant();
  F_Anexos->arquivoAnexado.clear();
}

// Fetches the content only now, by key, because the list is loaded without it. A refusal from
// either reading or opening ends in the same message.
void OcorrenciasTitulo::AbreAnexoAtual() {
  data::Query& a = *Q_TituloPagarAnexos;
  if (!a.active() || a.isEmpty()) return;
  try {
    titulos::AbreAnexo(
        titulos::LeAnexoGravado(titulo().session(), valor(a, "ID_TITULO_PAGAR_ANEXOS")));
  } catch (const titulos::AnexoRecusado& e) {
    widgets::Dialogs::error(e.texto());
    throw widgets::SilentAbort();
  }
}

void OcorrenciasTitulo::SalvaAnexoAtual() {
  data::Query& a = *Q_TituloPagarAnexos;
  if (!a.active() || a.isEmpty()) return;
  // The destination is asked before the content is read, so cancelling costs no trip to the
  // database.
  const QString destino = widgets::Dialogs::saveFile(
      QStringLiteral("Salvar anexo"), titulos::NomeSemPasta(texto(a, "NOME_ARQUIVO")),
      QStringLiteral("*.*"));
  if (destino.isEmpty()) return;
  try {
    titulos::SalvaAnexo(
        titulos::LeAnexoGravado(titulo().session(), valor(a, "ID_TITULO_PAGAR_ANEXOS")), destino);
  } catch (const titulos::AnexoRecusado& e) {
    widgets::Dialogs::error(e.texto());
    throw widgets::SilentAbort();
  }
}

// ---- the linked invoices' due dates and files --------------------------------------------

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(
    data::Session& s, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
  setWindowTitle(QStringLiteral("Vencimentos da Nota de Entrada"));
  resize(820, 300);
  Q_VencimentosNotaEntrada = new data::Query(s, this);
  Q_VencimentosNotaEntrada->setObjectName(QStringLiteral("Q_VencimentosNotaEntrada"));
  // A title comes in by its own link to the invoice only if it has no due-date row at all;
  // otherwise the due-date rows decide. So a title linked to invoice 500 whose due date belongs to
  // invoice 600 is listed under 600 alone. IN keeps a title to one line even with several due-date
  // rows.
  Q_VencimentosNotaEntrada->setSql(QStringLiteral(
      "SELECT /* PRG #7927 */ CASE t.origem WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN "
      "'Contatos'\n"
      "         WHEN 'A' THEN 'Adiantamentos' WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN "
      "'Previsões'\n"
      "         WHEN 'C' THEN 'Acadêmico' WHEN 'O' THEN 'Conversão' WHEN 'L' THEN 'Folha de "
      "Pagamento'\n"
      "         ELSE '' END AS origem,\n"
      "       t.sequencial_titulo_pagar, e.codigo_especie, e.descricao, t.numero_titulo,\n"
      "       t.data_emissao, t.data_vencimento, t.valor,\n"
      "       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar) AS valor_aberto,\n"
      "       pkg_titulo_pagar.valor_pago(t.sequencial_titulo_pagar) AS valor_liquidado\n"
      "  FROM zorva_fin.titulo_pagar t\n"
      "  LEFT JOIN zorva_fin.especie_titulo e ON e.sequencial_especie_titulo = "
      "t.sequencial_especie_titulo\n"
      " WHERE (t.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "        AND NOT EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                         WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar))\n"
      "    OR t.sequencial_titulo_pagar IN (SELECT v.sequencial_titulo_pagar FROM "
      "zorva_mat.vencimentos_nota v\n"
      "                                      WHERE v.sequencial_nota_entrada = "
      ":SEQUENCIAL_NOTA_ENTRADA)\n"
      " ORDER BY t.data_emissao, t.data_vencimento"));
  auto* l = new QVBoxLayout(this);
  DBGrid1 = new widgets::DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(new widgets::DataSource(Q_VencimentosNotaEntrada, this));
  const QString dinheiro = QStringLiteral(",0.00");
  DBGrid1->setColumns({
      widgets::column(QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 110),
      widgets::column(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("Chave"), 60),
      widgets::column(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Espécie"), 50),
      widgets::column(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Número Título"), 100),
      widgets::column(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 80),
      widgets::column(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 80),
      widgets::column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80, dinheiro,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_ABERTO"), QStringLiteral("Aberto"), 80, dinheiro,
                      Qt::AlignRight),
      widgets::column(QStringLiteral("VALOR_LIQUIDADO"), QStringLiteral("Liquidado"), 80, dinheiro,
                      Qt::AlignRight),
  });
  l->addWidget(DBGrid1);
}

// pb_Sequencial_Nota_Entrada must be set before this call, because the parameter is taken from it
// here.
void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::Abre() {
  Q_VencimentosNotaEntrada->close();
  Q_VencimentosNotaEntrada->paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
      .setValue(pb_Sequencial_Nota_Entrada);
  Q_VencimentosNotaEntrada->open();
}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(
    data::Session& s, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
  setWindowTitle(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
  resize(640, 280);
  Q_NotaEntradaAnexos = new data::Query(s, this);
  Q_NotaEntradaAnexos->setObjectName(QStringLiteral("Q_NotaEntradaAnexos"));
  // The invoice's own files, then those of its titles: its own titles when it has no
  // due-date rows, and the titles of its due dates.
  Q_NotaEntradaAnexos->setSql(QStringLiteral(
      "SELECT 'N' AS tipo, 'Nota Entrada' AS origem, a.descricao, a.nome_arquivo,\n"
      "       a.id_nota_entrada_anexos AS id_anexo\n"
      "  FROM zorva_mat.nota_entrada_anexos a WHERE a.sequencial_nota_entrada = "
      ":SEQUENCIAL_NOTA_ENTRADA\n"
      "UNION ALL\n"
      "SELECT 'T', 'Título - ' || t.numero_titulo, x.descricao, x.nome_arquivo, "
      "x.id_titulo_pagar_anexos\n"
      "  FROM zorva_fin.titulo_pagar_anexos x\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = x.sequencial_titulo_pagar\n"
      " WHERE (t.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "        AND NOT EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                         WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA))\n"
      "    OR EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "                  AND v.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
      " ORDER BY 1, 5"));
  auto* l = new QVBoxLayout(this);
  cxGridAnexosDBTV = new widgets::DbGrid(this);
  cxGridAnexosDBTV->setObjectName(QStringLiteral("cxGridAnexosDBTV"));
  cxGridAnexosDBTV->setDataSource(new widgets::DataSource(Q_NotaEntradaAnexos, this));
  cxGridAnexosDBTV->setColumns({
      widgets::column(QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 140),
      widgets::column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280),
      widgets::column(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 180),
  });
  l->addWidget(cxGridAnexosDBTV);
  connect(cxGridAnexosDBTV, &QTableView::clicked, this, [this](const QModelIndex& i) {
    // Column 2 is the file name in the list set above.
    if (i.column() == 2)
      frame::guarded([this] { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(); });
  });
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Abre(const QVariant& notaEntrada) {
  Q_NotaEntradaAnexos->close();
  Q_NotaEntradaAnexos->paramByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).setValue(notaEntrada);
  Q_NotaEntradaAnexos->open();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::
    cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick() {
  data::Query& q = *Q_NotaEntradaAnexos;
  if (!q.active() || q.isEmpty()) return;
  try {
    titulos::ArquivoAnexo a;
    // TIPO picks the table for ID_ANEXO. The invoice's files are read here, the titles' files by
    // the same function that the attachment tab uses.
    if (texto(q, "TIPO") == QLatin1String("N")) {
      const data::Result r = q.session().exec(
          QStringLiteral("SELECT nome_arquivo, arquivo FROM zorva_mat.nota_entrada_anexos"
                         " WHERE id_nota_entrada_anexos = $1"),
          {data::BoundValue{valor(q, "ID_ANEXO")}});
      // The file may have been deleted after the list was loaded. Throwing AnexoRecusado sends
      // this case through the same catch as the other refusals.
      if (r.rowCount() == 0)
        throw titulos::AnexoRecusado(
            QStringLiteral("O anexo não existe mais. Por favor verifique."));
      a.nome = r.value(0, 0).toString();
      a.bytes = r.value(0, 1).toByteArray();
    } else {
      a = titulos::LeAnexoGravado(q.session(), valor(q, "ID_ANEXO"));
    }
    titulos::AbreAnexo(a);
  } catch (const titulos::AnexoRecusado& e) {
    widgets::Dialogs::error(e.texto());
    throw widgets::SilentAbort();
  }
}

void OcorrenciasTitulo::SpeedButton6Click() {
  data::Query* n = editor_.Q_NotaEntrada;
  if (!n || !n->active() || n->isEmpty()) return;
  const double nota = n->fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat();
  // An invoice number below 1 is treated as no invoice, and the window is not opened.
  if (nota < 1) return;
  TF_Titulo_Pagar_Vencimentos_Notas_Entrada w(titulo().session(), &editor_);
  w.pb_Sequencial_Nota_Entrada = nota;
  w.Abre();
  w.exec();
}

void OcorrenciasTitulo::B_AnexosNotaEntradaClick() {
  auto* b = editor_.findChild<QToolButton*>(QStringLiteral("B_AnexosNotaEntrada"));
  if (b && !b->isEnabled()) return;
  data::Query* n = editor_.Q_NotaEntrada;
  if (!n || !n->active() || n->isEmpty()) return;
  TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada w(titulo().session(), &editor_);
  w.Abre(n->fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value());
  // The query is opened before the window is shown, so that an invoice with no files gives a
  // warning instead of an empty grid.
  if (w.Q_NotaEntradaAnexos->isEmpty()) {
    widgets::Dialogs::warning(
        QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."));
    return;
  }
  w.exec();
}
