/*
 * Collects recipients, a subject, a message and attachments in a window and records them as
 * notification rows in the database; the code here sends no mail itself. gerenciarNotificacoes
 * must run first: it stores the process, table and company, loads the senders and fills the
 * recipient grid, whose rows live in a cached query. On sending, the ticked rows become
 * TNotificacoes objects, which are validated, have their addresses registered and are then written
 * by notificar. The attachment list is shared by the window, the callers of adicionarAnexo and the
 * notifications, and is keyed by the cleaned file name. Searches for addresses and subjects go
 * through pesquisaGlobal2, which can be replaced by a callback.
 */
#include "frame/dialogs/U_Notify.h"

#include "frame/Arquivos.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <stdexcept>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/dialogs/C_PesquisaGlobal2.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/system/SafeFile.h"
#include "platform/system/Shell.h"
#include "ui_U_Notify.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/widgets/EventErrors.h"

using widgets::Dialogs;
using widgets::MsgIcon;

namespace {

// The name under which an entity's tag list may hold a placeholder for the attachment names.
// notificar fills in its value, so a caller only has to add the tag.
const QString kListaAnexo = QStringLiteral("<LISTA_ANEXO>");

data::Session& sessao() {
  // A missing session is raised as a lost connection instead of being returned as null, so callers
  // can use the reference at once. The constructor calls this too, so the window cannot be built
  // without a session.
  if (!DataModule_Library || !DataModule_Library->Database1)
    throw data::DatabaseError::connectionLost(QStringLiteral("Sem sessão de banco de dados"));
  return *DataModule_Library->Database1;
}

QString mensagemDe(const std::exception& e) {
  // The data layer's message is used alone, without the detail. Other exceptions are read as
  // UTF-8, which is how LeArquivoAnexo encodes its texts with toStdString.
  if (const auto* d = dynamic_cast<const data::DatabaseError*>(&e)) return d->message();
  return QString::fromUtf8(e.what());
}

// Numbers of the notification rows: null stays NULL.
void bindNumero(data::Param& p, const QVariant& v) {
  if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
    p.setDataType(data::FieldType::Float);
    p.clear();
  } else {
    p.setAsFloat(v.toDouble());
  }
}

// A number rounded to two places, half away from zero, as the "#.##" pattern writes
// it under pt-BR: comma decimals, no thousands separator, trailing zeros and the
// leading zero digit left out (1.5 -> "1,5", 0.5 -> ",5", 0 -> "").
QString duasCasas(double v) {
  // Working in whole hundredths keeps the two parts consistent: 1.999 rounds to 200 and gives "2",
  // with no carry to handle between the decimals and the integer part.
  const double centesimos = std::round(std::fabs(v) * 100.0);
  const auto c = static_cast<qint64>(centesimos);
  const qint64 inteiro = c / 100;
  const int fracao = int(c % 100);
  QString s = inteiro == 0 ? QString() : QString::number(inteiro);
  if (fracao != 0) {
    // Padding to two digits keeps the place value: 2.05 leaves a fraction of 5, written "05", so
    // the result is "2,05" and not "2,5". At most one zero can be dropped, because a fraction of 0
    // never gets here.
    QString f = QStringLiteral("%1").arg(fracao, 2, 10, QLatin1Char('0'));
    if (f.endsWith(QLatin1Char('0'))) f.chop(1);
    s += QLatin1Char(',') + f;
  }
  // The sign is added only when digits are left, so -0.001, which rounds to nothing, does not end
  // up as a lone "-".
  if (v < 0 && !s.isEmpty()) s.prepend(QLatin1Char('-'));
  return s;
}

// The check box column of the recipient grid: ticks and clears SELECIONADO (1 / 0)
// on a click or the space bar and posts the row at once.
class SelecionadoDelegate : public QStyledItemDelegate {
 public:
  // The delegate does not write to the model. It passes the 0-based row to alterna, and the window
  // changes the data set.
  SelecionadoDelegate(std::function<void(int)> alterna, QObject* parent)
      : QStyledItemDelegate(parent), alterna_(std::move(alterna)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The cell is painted without its text, or the raw 0 or 1 would show behind the check box.
    // Background, selection and focus are still drawn by the style.
    opt.text.clear();
    const QWidget* w = option.widget;
    QStyle* st = w ? w->style() : QApplication::style();
    st->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    QStyleOptionButton box;
    box.rect = st->subElementRect(QStyle::SE_CheckBoxIndicator, &box, w);
    box.rect.moveCenter(option.rect.center());
    // Only the text "1" draws a tick; 0, null or another value looks cleared. The other methods
    // use the same test, comparing SELECIONADO with 1.
    box.state =
        QStyle::State_Enabled |
        (index.data().toString() == QLatin1String("1") ? QStyle::State_On : QStyle::State_Off);
    st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
  }

  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The grid is not read-only, so without this an editor could open on the raw 0 or 1.
    return nullptr;
  }

  bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // The tick changes on the release of the left button, and only if the pointer is still inside
    // the cell. The press is not consumed, so the view can still select the row with it.
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(e);
      if (m->button() != Qt::LeftButton || !option.rect.contains(m->position().toPoint()))
        return false;
    } else if (e->type() == QEvent::KeyPress) {
      if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Space) return false;
    } else {
      return false;
    }
    // Returning true afterwards marks the event as handled, so the view does not treat the same
    // click or space as a request to edit.
    alterna_(index.row());
    return true;
  }

 private:
  std::function<void(int)> alterna_;
};

// A query of the window on the session, with its statement.
data::Query* consulta(data::Session& s, QObject* dono, const QString& nome,
                      const QStringList& sql) {
  auto* q = new data::Query(s, dono);
  q->setObjectName(nome);
  q->setSql(sql);
  return q;
}

// Runs `linha` on each row of `d` with the controls off; the current row comes
// back afterwards, also when a row fails.
void percorreLinhas(data::Query& d, const std::function<void()>& linha) {
  // The callback may edit and post the current row but must not move the query, since the loop
  // relies on its position to reach the next one.
  const data::Bookmark volta = d.bookmark();
  d.disableControls();
  try {
    for (d.first(); !d.eof(); d.next()) linha();
  } catch (...) {
    // The bookmark is checked before use because the row may be gone by now. The same restore
    // follows the normal end of the loop, and the two must stay alike, or the controls could
    // remain disabled.
    if (d.bookmarkValid(volta)) d.gotoBookmark(volta);
    d.enableControls();
    throw;
  }
  if (d.bookmarkValid(volta)) d.gotoBookmark(volta);
  d.enableControls();
}

}  // namespace

// ---- Objects ------------------------------------------------------------------------

bool TEntidade::adicionarTag(std::shared_ptr<TTag> tag) {
  if (tag) {
    // The name is read before the tag is moved into the list, because the move leaves the pointer
    // empty. It becomes the key that IndexOf finds, as notificar does for the attachment list. A
    // null tag is ignored.
    const QString nome = tag->variavel.toString();
    ListaTags.AddObject(nome, std::move(tag));
  }
  return false;
}

bool TEntidade::adicionarTag(const QString& variavel, const QVariant& valor) {
  auto tag = std::make_shared<TTag>();
  tag->variavel = variavel;
  tag->valor = valor;
  return adicionarTag(std::move(tag));
}

// ---- Service ------------------------------------------------------------------------

QString TF_Notify::SubstituiVariavelMensagem(const TListaTags& ListaTags,
                                             const QString& mensagemOriginal) {
  // Tags are applied in list order, each to the result of the one before, so a value that contains
  // a later placeholder has it replaced too. Case is ignored: a tag "<NOME>" with the value "Ana"
  // turns "Olá <nome>" into "Olá Ana".
  QString m = mensagemOriginal;
  for (int i = 0; i < ListaTags.Count(); ++i) {
    const TTag* t = ListaTags.Objects(i);
    if (!t) continue;
    const QString variavel = t->variavel.toString();
    if (variavel.isEmpty()) continue;  // an empty placeholder would match everywhere
    m.replace(variavel, t->valor.toString(), Qt::CaseInsensitive);
  }
  return m;
}

bool TF_Notify::notificar(const TListaNotificacoes& pListaNotificacoes) {
  // Both statements are set up once and reused with new parameters for each notification. A
  // failure up to here leaves through the caller; inside the loop it is reported, makes the result
  // false and lets the next notification go on. Those already committed stay.
  data::Session& s = sessao();
  data::Query qNotificacao(s);
  qNotificacao.setSql(QStringList{
      QStringLiteral("insert into zorva.notificacao"),
      QStringLiteral("  (id_notificacao, id_processo_notificacao, data_criacao, usuario_criacao,"),
      QStringLiteral(
          "   tipo, remetente, destinatario, assunto, mensagem, enviado, tabela, chave,"),
      QStringLiteral("   codigo_empresa)"), QStringLiteral("values"),
      QStringLiteral(
          "  (:id_notificacao, :id_processo_notificacao, sysdate(), trim(zorva.usuario()),"),
      QStringLiteral(
          "   :tipo, :remetente, :destinatario, :assunto, :mensagem, 0, :tabela, :chave,"),
      QStringLiteral("   :codigo_empresa)")});
  data::Query qAnexo(s);
  qAnexo.setSql(QStringList{
      QStringLiteral("INSERT INTO zorva.notificacao_anexo"),
      QStringLiteral("  (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)"),
      QStringLiteral("VALUES"),
      QStringLiteral(
          "  (nextval('zorva.sq_notificacao_anexo'), :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)")});

  bool todas = true;
  for (int i = 0; i < pListaNotificacoes.Count(); ++i) {
    TNotificacoes* n = pListaNotificacoes.Objects(i);
    if (!n) continue;
    // The entity may be null. Such a notification still goes out, but with no tags to replace and
    // only the attachments meant for everyone.
    TEntidade* ent = n->Entidade.get();

    // The attachments of this addressee: those for everyone and its own.
    QList<TAnexo*> anexos;
    QStringList nomes;
    for (int a = 0; a < n->ListaAnexos.Count(); ++a) {
      TAnexo* x = n->ListaAnexos.Objects(a);
      if (!x) continue;
      // An owner of 0 means everyone, and a null owner also reads as 0. With owners 0, 15 and 20,
      // the entity 15 gets the first two files.
      const double dono = x->idEntidade.toDouble();
      if (dono == 0 || (ent && dono == ent->idEntidade.toDouble())) {
        anexos.append(x);
        nomes.append(NomeAnexoLimpo(x->nomeArquivo.toString()));
      }
    }
    TListaTags semTags;
    // This refers to the entity's own list, not to a copy, so the attachment names written just
    // below are seen by the substitutions. The empty list must live as long as the reference,
    // hence the local variable.
    const TListaTags& tags = ent ? ent->ListaTags : semTags;
    if (ent) {
      // With two files the tag becomes "a.pdf; b.pdf". The value is set again for each
      // notification, since the entity's tag object would otherwise keep the names of an earlier
      // one.
      const int t = ent->ListaTags.IndexOf(kListaAnexo);
      if (t >= 0 && ent->ListaTags.Objects(t))
        ent->ListaTags.Objects(t)->valor = nomes.join(QStringLiteral("; "));
    }

    // Tells the handler below which step failed, and so which of the two error texts to show.
    bool noAnexo = false;
    try {
      // The notification and its attachments are committed together. An exception in either leaves
      // the block before the commit, so a message is not recorded without the files it names.
      data::Transaction tx(s);
      // The id is fetched before the insert because the attachment rows have to carry the same
      // number.
      const double id = ProximoSequencial(QStringLiteral("ZORVA.SQ_NOTIFICACAO"));
      qNotificacao.paramByName(QStringLiteral("id_notificacao")).setAsFloat(id);
      bindNumero(qNotificacao.paramByName(QStringLiteral("id_processo_notificacao")),
                 n->idProcesso);
      qNotificacao.paramByName(QStringLiteral("tipo")).setAsString(QStringLiteral("E"));
      qNotificacao.paramByName(QStringLiteral("remetente")).setAsString(n->remetente.toString());
      qNotificacao.paramByName(QStringLiteral("destinatario"))
          .setAsString(n->destinatario.toString());
      qNotificacao.paramByName(QStringLiteral("tabela")).setAsString(n->tabela.toString());
      qNotificacao.paramByName(QStringLiteral("chave")).setAsString(n->chave.toString());
      bindNumero(qNotificacao.paramByName(QStringLiteral("codigo_empresa")), n->codigoEmpresa);
      qNotificacao.paramByName(QStringLiteral("mensagem"))
          .setAsString(SubstituiVariavelMensagem(tags, n->mensagem.toString()));
      qNotificacao.paramByName(QStringLiteral("assunto"))
          .setAsString(SubstituiVariavelMensagem(tags, n->assunto.toString()));
      qNotificacao.execSql();

      noAnexo = true;
      for (TAnexo* x : anexos) {
        // The file is read now from its path, not when it was attached. If it was removed since,
        // or grew past the limit, this notification fails as a whole.
        const QByteArray conteudo = LeArquivoAnexo(x->caminhoArquivo.toString());
        qAnexo.paramByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(id);
        qAnexo.paramByName(QStringLiteral("ANEXO")).setAsBlob(conteudo);
        qAnexo.paramByName(QStringLiteral("NOME_ARQUIVO"))
            .setAsString(NomeAnexoLimpo(x->nomeArquivo.toString()));
        qAnexo.execSql();
      }
      tx.commit();
    } catch (const widgets::SilentAbort&) {
      // A silent abort is no failure to report: it is passed on before the general handler can
      // show it, and it ends the run, leaving the remaining notifications unwritten.
      throw;
    } catch (const std::exception& e) {
      todas = false;
      Dialogs::message(MsgIcon::Error, QString(),
                       (noAnexo ? QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ")
                                : QStringLiteral("Erro ao gerar Notificação. Erro: ")) +
                           mensagemDe(e));
    }
  }
  return todas;
}

bool TF_Notify::ValidaEmail(const QString& email) {
  static const QString proibidos =
      QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
  if (email.size() < 8) return false;
  if (email.count(QLatin1Char('@')) != 1) return false;
  if (!email.contains(QLatin1Char('.'))) return false;
  auto pontoOuArroba = [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char('@'); };
  // This also protects the lookups below: with the @ neither first nor last, the positions on both
  // sides of it exist.
  if (pontoOuArroba(email.front()) || pontoOuArroba(email.back())) return false;
  const int arroba = int(email.indexOf(QLatin1Char('@')));
  if (email.at(arroba - 1) == QLatin1Char('.') || email.at(arroba + 1) == QLatin1Char('.'))
    return false;
  for (QChar c : email)
    if (proibidos.contains(c)) return false;
  return true;
}

bool TF_Notify::validarListaDeEmail(const TListaNotificacoes& lista) {
  // Stops at the first notification with a problem and shows one warning for it, so a list with
  // several problems takes several rounds. Null entries are skipped, as notificar does.
  for (int i = 0; i < lista.Count(); ++i) {
    const TNotificacoes* n = lista.Objects(i);
    if (!n) continue;
    const QString entidade =
        n->chave.toString() + QStringLiteral(" - ") + n->nome.toString() + QStringLiteral("!");
    QString problema;
    if (n->mensagem.toString().trimmed().isEmpty())
      problema = QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: ");
    else if (n->remetente.toString().isEmpty())
      problema = QStringLiteral("É Necessário Informar o Remetente para a Entidade: ");
    else if (n->assunto.toString().isEmpty())
      problema = QStringLiteral("É Necessário Informar o Assunto para a Entidade: ");
    else if (n->destinatario.toString().isEmpty())
      problema = QStringLiteral("É Necessário informar o Email para a Entidade: ");
    else
      for (const QString& endereco :
           n->destinatario.toString().split(QLatin1Char(';'), Qt::KeepEmptyParts))
        if (!ValidaEmail(endereco)) {
          problema = QStringLiteral("Email Inválido para a Entidade: ");
          // One bad address is enough; the warning names the entity, not the address.
          break;
        }
    if (!problema.isEmpty()) {
      Dialogs::message(MsgIcon::Warning, QString(), problema + entidade);
      return false;
    }
  }
  return true;
}

QString TF_Notify::FormataTamanhoArquivo(qint64 tamanho) {
  // The comparisons are strict, so exactly 1024 stays "1024 bytes", while 1536 becomes "1,5 Kb"
  // and 1572864 becomes "1,5 Mb".
  constexpr qint64 kb = 1024, mb = 1048576, gb = 1073741824;
  const double t = double(tamanho);
  if (tamanho > gb) return duasCasas(t / double(gb)) + QStringLiteral(" Gb");
  if (tamanho > mb) return duasCasas(t / double(mb)) + QStringLiteral(" Mb");
  if (tamanho > kb) return duasCasas(t / double(kb)) + QStringLiteral(" Kb");
  return duasCasas(t) + QStringLiteral(" bytes");
}

qint64 TF_Notify::TamanhoArquivoBytes(const QString& arquivo) {
  const QFileInfo fi(arquivo);
  // A missing file gives -1, which keeps it apart from an existing file of 0 bytes.
  return fi.exists() ? fi.size() : -1;
}

QString TF_Notify::getTamanhoArquivoFormatado(const QString& Caminho) {
  return FormataTamanhoArquivo(TamanhoArquivoBytes(Caminho));
}

qint64 TF_Notify::LimiteAnexo() {
  // The limit is in bytes and the setting in megabytes: "25" gives 26214400. Text that is no
  // number, an unset variable or a value outside 1 to 1048576 gives the default of 10485760. The
  // upper bound also keeps the multiplication far from overflowing.
  constexpr qint64 mega = 1024 * 1024;
  bool ok = false;
  const qint64 mb =
      qEnvironmentVariable("ZORVA_NOTIFICACAO_ANEXO_LIMITE_MB").trimmed().toLongLong(&ok);
  return ok && mb >= 1 && mb <= 1024 * 1024 ? mb * mega : 10 * mega;
}

QString TF_Notify::NomeAnexoLimpo(const QString& nome) {
  QString limpo = nome;
  for (QChar& c : limpo) {
    // Control characters and line or paragraph separators each become "_", so "a", a line feed and
    // "b.pdf" give "a_b.pdf". Cleaning a clean name changes nothing, so the result can serve as a
    // key however often it is applied.
    const QChar::Category k = c.category();
    if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph)
      c = QLatin1Char('_');
  }
  return limpo;
}

QByteArray TF_Notify::LeArquivoAnexo(const QString& caminho) {
  // The limit is taken once, so the one enforced by readFile and the one named in the error text
  // are the same. Each read problem is turned into a runtime_error whose text can be shown to the
  // user as it is.
  const qint64 limite = LimiteAnexo();
  // The setting is in whole megabytes, and so is the limit's text.
  const QString textoLimite = QString::number(limite / (1024 * 1024)) + QStringLiteral(" Mb");
  try {
    return sys::readFile(caminho, limite);
  } catch (const sys::ReadError& e) {
    const QString nenhum = QStringLiteral(" Nenhum arquivo foi anexado.");
    switch (e.problem()) {
      case sys::ReadProblem::NoName:
      case sys::ReadProblem::Missing:
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": o arquivo não foi encontrado.")
                .arg(caminho)
                .toStdString());
      case sys::ReadProblem::Folder:
        throw std::runtime_error(
            (QStringLiteral("O arquivo \"%1\" é uma pasta.").arg(caminho) + nenhum).toStdString());
      case sys::ReadProblem::Special:
        throw std::runtime_error((QStringLiteral("O arquivo \"%1\" não é um arquivo comum (é um "
                                                 "dispositivo, um FIFO ou um soquete).")
                                      .arg(caminho) +
                                  nenhum)
                                     .toStdString());
      case sys::ReadProblem::TooLarge:
        // The size is quoted only when the error carries one; a negative value selects the text
        // that names just the limit.
        if (e.size() >= 0)
          throw std::runtime_error(
              (QStringLiteral("O arquivo \"%1\" tem %2 e o limite para anexos é de %3.")
                   .arg(caminho, FormataTamanhoArquivo(e.size()), textoLimite) +
               nenhum)
                  .toStdString());
        throw std::runtime_error(
            (QStringLiteral("O arquivo \"%1\" passa do limite de %2 para anexos.")
                 .arg(caminho, textoLimite) +
             nenhum)
                .toStdString());
      case sys::ReadProblem::Unreadable:
        // Falls out of the switch to the general text below, which quotes the reader's own
        // message.
        break;
    }
    throw std::runtime_error((e.text() + nenhum).toStdString());
  }
}

QString TF_Notify::tipoEmailProcesso(double processo, const QString& outro) {
  if (processo == 1) return QStringLiteral("FI");
  if (processo == 2) return QStringLiteral("CP");
  return outro;
}

// ---- Window -------------------------------------------------------------------------

TF_Notify::TF_Notify(QWidget* parent)
    : TF_Single_Form5(parent), ui(std::make_unique<Ui::TF_Notify>()) {
  setObjectName(QStringLiteral("F_Notify"));
  setWindowTitle(QStringLiteral("Notificação"));
  resize(900, 560);
  btnEnviar = addToolButton(QStringLiteral("btnEnviar"), QStringLiteral("&Enviar"),
                            QStringLiteral("Enviar Notificação"), B_Sair);
  btnEnviar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // The order matters: montaTela sets the widget pointers that preparaConsultas and the
  // connections below use, and FormCreate needs the grid.
  montaTela();
  preparaConsultas(sessao());
  // Each click's handler behind the handlers' guard.
  const std::pair<QAbstractButton*, void (TF_Notify::*)()> cliques[] = {
      {btnEnviar, &TF_Notify::btnEnviarClick},
      {btnLocalizarAssunto, &TF_Notify::btnLocalizarAssuntoClick},
      {btnEmailDestinatario, &TF_Notify::btnEmailDestinatarioClick},
      {btnSelecionarTodos, &TF_Notify::btnSelecionarTodosClick},
      {btnDesmarcarTodos, &TF_Notify::btnDesmarcarTodosClick},
      {btnInverterSelecao, &TF_Notify::btnInverterSelecaoClick},
      {btnAnexarArquivo, &TF_Notify::btnAnexarArquivoClick},
      {btnRemoverAnexo, &TF_Notify::btnRemoverAnexoClick},
  };
  // The lambda keeps its own copy of the member pointer, because the table is local to the
  // constructor and is gone when a click arrives.
  for (const auto& [botao, acao] : cliques)
    connect(botao, &QAbstractButton::clicked, this,
            [this, h = acao] { widgets::guarded(this, [this, h] { (this->*h)(); }); });
  connect(lvAnexos, &QTreeWidget::itemDoubleClicked, this,
          [this] { widgets::guarded(this, [this] { lvAnexosDblClick(); }); });
  // Keeps the sender query on the record the combo shows: item 0 is record 1.
  // alimentarListaNotificacoes reads the sender from the query, not from the combo, so without
  // this the first sender would be used whatever the user chose.
  connect(cmbRemetente, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0 && qryRemetente->active() && i < qryRemetente->recordCount())
      qryRemetente->setRecNo(i + 1);
  });
  FormCreate();
}

TF_Notify::~TF_Notify() { FormDestroy(); }

void TF_Notify::montaTela() {
  // The form's push buttons are not auto-default: Enter never presses them.
  ui->setupUi(clientArea());
  cmbRemetente = ui->cmbRemetente;
  edtAssunto = ui->edtAssunto;
  btnLocalizarAssunto = ui->btnLocalizarAssunto;
  meMensagens = ui->meMensagens;
  pnlAnexo = ui->pnlAnexo;
  lvAnexos = ui->lvAnexos;
  lvAnexos->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  btnAnexarArquivo = ui->btnAnexarArquivo;
  btnRemoverAnexo = ui->btnRemoverAnexo;
  grpDestinatarios = ui->grpDestinatarios;
  grdDestinatario = ui->grdDestinatario;
  btnEmailDestinatario = ui->btnEmailDestinatario;
  btnSelecionarTodos = ui->btnSelecionarTodos;
  btnDesmarcarTodos = ui->btnDesmarcarTodos;
  btnInverterSelecao = ui->btnInverterSelecao;
}

void TF_Notify::preparaConsultas(data::Session& s) {
  // The condition 1 = 2 makes the query open empty; it only supplies the fields, and the rows are
  // appended by code. The cast gives the e-mail column a text type, which a bare NULL would not
  // state.
  qryDestinatario = consulta(
      s, this, QStringLiteral("qryDestinatario"),
      {QStringLiteral("SELECT 0 SELECIONADO,"), QStringLiteral("       e.id_entidade ID_ENTIDADE,"),
       QStringLiteral("       e.codigo_entidade CODIGO_CLIENTE,"),
       QStringLiteral("       e.nome RAZAO_SOCIAL,"),
       QStringLiteral("       CAST(NULL AS varchar(4000)) EMAIL"),
       QStringLiteral("FROM zorva_ven.entidade e"), QStringLiteral("WHERE 1 = 2")});
  // The appended rows and their edits stay in the query's cache. They are working data for this
  // window, and nothing here applies them to the database.
  qryDestinatario->setCachedUpdates(true);
  dsDestinatario = new widgets::DataSource(qryDestinatario, this);
  dsDestinatario->setObjectName(QStringLiteral("dsDestinatario"));
  grdDestinatario->setDataSource(dsDestinatario);
  // The tick column has no title (a blank one: an empty caption would show the field name).
  grdDestinatario->setColumns({
      {QStringLiteral("SELECIONADO"), QStringLiteral(" "), 24, Qt::AlignCenter, {}, true, true},
      {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código"), 70, {}, {}, true, true},
      {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"), 200, {}, {}, true, true},
      {QStringLiteral("EMAIL"), QStringLiteral("e-mail"), 220, {}, {}, true, false},
  });
  grdDestinatario->setReadOnly(false);
  // Column 0 is the tick column only because SELECIONADO comes first in the list above; the two
  // must change together. The delegate gets the grid as parent, since the view does not take
  // ownership of it.
  grdDestinatario->setItemDelegateForColumn(
      0,
      new SelecionadoDelegate([this](int linha) { alternaSelecionado(linha); }, grdDestinatario));

  // ORDEM puts the process's default sender before the user's own addresses, so the default is the
  // one preselected. As ORDEM differs, UNION does not merge an address that occurs in both halves,
  // and it is then listed twice.
  qryRemetente = consulta(
      s, this, QStringLiteral("qryRemetente"),
      {QStringLiteral("SELECT 1 ORDEM, REMETENTE_DEFAULT"),
       QStringLiteral("  FROM ZORVA.PROCESSO_NOTIFICACAO"),
       QStringLiteral(" WHERE ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO"), QStringLiteral("UNION"),
       QStringLiteral("SELECT 2 ORDEM, EE.EMAIL REMETENTE_DEFAULT"),
       QStringLiteral("  FROM ZORVA_RH.FUNCIONARIO F"),
       QStringLiteral("  JOIN ZORVA_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = F.ID_ENTIDADE"),
       QStringLiteral(" WHERE TRIM(F.USERNAME) = TRIM(:USUARIO)"),
       QStringLiteral(" ORDER BY ORDEM, REMETENTE_DEFAULT")});

  // The left join returns an entity without addresses as one row with a null e-mail, so it still
  // appears in the grid and the user can type an address. The order by id fixes the sequence in
  // which several addresses are joined.
  qryEntidade = consulta(
      s, this, QStringLiteral("qryEntidade"),
      {QStringLiteral("select e.codigo_entidade ,"), QStringLiteral("       e.nome ,"),
       QStringLiteral("       em.email ,"),
       QStringLiteral("       coalesce(em.tipo_mail,'PE')   tipo_mail"),
       QStringLiteral("  from zorva_ven.entidade e"),
       QStringLiteral("  left join zorva_ven.entidade_email em on em.id_entidade = e.id_entidade"),
       QStringLiteral(" where e.id_entidade = :id_entidade"),
       QStringLiteral(" order by em.id_entidade_email")});

  // Finds an address already registered for the entity under the same type, ignoring case. The
  // same address under another type does not count as found.
  qryLocalizaEmailEntidade =
      consulta(s, this, QStringLiteral("qryLocalizaEmailEntidade"),
               {QStringLiteral("SELECT 1"), QStringLiteral("  FROM ZORVA_VEN.ENTIDADE_EMAIL"),
                QStringLiteral(" WHERE ID_ENTIDADE = :ID_ENTIDADE"),
                QStringLiteral("   AND TIPO_MAIL = :TIPO_EMAIL"),
                QStringLiteral("   AND LOWER(EMAIL) = LOWER(:EMAIL)")});

  qryInserirEmailEntidade = consulta(
      s, this, QStringLiteral("qryInserirEmailEntidade"),
      {QStringLiteral("INSERT INTO ZORVA_VEN.ENTIDADE_EMAIL"),
       QStringLiteral("  (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"),
       QStringLiteral("VALUES"),
       QStringLiteral(
           "  (nextval('zorva_ven.sq_entidade_email'), :ID_ENTIDADE, :TIPO_MAIL, :EMAIL)")});
}

void TF_Notify::FormCreate() {
  // A window of its own when the library has no global search dialog; the global
  // stays as it is (a window-owned dialog must not outlive the window through it).
  if (!F_PesquisaGlobal2) pesquisaPropria_ = new TF_PesquisaGlobal2(this);
  frame::applyGridStyles(grdDestinatario);
  // The list exists from here on, so a caller can add attachments before the window is shown.
  listaAnexos = std::make_unique<TListaAnexos>();
}

void TF_Notify::FormDestroy() { listaAnexos.reset(); }

void TF_Notify::FormShow() {
  TF_Single_Form5::FormShow();
  // The view is rebuilt from the list on each show. That brings in the files added through
  // adicionarAnexo beforehand, and clearing first avoids repeating those of an earlier show.
  lvAnexos->clear();
  if (!listaAnexos) return;
  for (int i = 0; i < listaAnexos->Count(); ++i)
    if (const TAnexo* a = listaAnexos->Objects(i)) listaAnexo(*a);
}

void TF_Notify::listaAnexo(const TAnexo& anexo) {
  auto* item = new QTreeWidgetItem(lvAnexos);
  // The text in column 0 must equal the key in listaAnexos: removing and opening an attachment
  // both look it up by this text. Callers therefore pass a name that is already cleaned.
  item->setText(0, anexo.nomeArquivo.toString());
  item->setText(1, anexo.tamanhoArquivo.toString());
}

void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                                      const TListaEntidades& ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos) {
  // These values are kept for the whole session of the window: the searches, the grid and the
  // notifications built later read them from the members.
  idProcesso = idTipoProcesso;
  vTabela = tabela;
  codigoEmpresa = vCodigoEmpresa;
  pnlAnexo->setVisible(vExibiListaAnexos);
  meMensagens->setMinimumHeight(vExibiListaAnexos ? 248 : 378);

  // Reopening discards the cached rows of an earlier call, so the recipients of two calls do not
  // mix in the grid.
  qryDestinatario->close();
  qryDestinatario->open();

  qryRemetente->close();
  qryRemetente->paramByName(QStringLiteral("ID_PROCESSO")).setAsFloat(idProcesso);
  // The statement trims the stored user name, so the parameter has to be trimmed as well for the
  // two to match.
  qryRemetente->paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioBanco().trimmed());
  qryRemetente->open();
  {
    // Filling the combo changes its current index, and the connected handler would move the query
    // in the middle of it. The signals stay blocked only for this block.
    const QSignalBlocker bloqueio(cmbRemetente);
    cmbRemetente->clear();
    // The items are added in record order, which is what lets the handler turn an index into a
    // record number. textAt reads by row, without moving the query.
    for (int i = 0; i < qryRemetente->recordCount(); ++i)
      cmbRemetente->addItem(qryRemetente->textAt(
          i, qryRemetente->fieldByName(QStringLiteral("REMETENTE_DEFAULT")).index()));
  }
  // Puts the query on the record of the combo's first item explicitly, since the index may already
  // be 0 after the filling and then no change is signalled.
  qryRemetente->first();
  cmbRemetente->setCurrentIndex(qryRemetente->isEmpty() ? -1 : 0);

  alimentarGridDestinatario(ListaEntidade);
  ListaEntidades = ListaEntidade;
}

void TF_Notify::alimentarGridDestinatario(const TListaEntidades& lista) {
  const QString tipo = tipoEmailProcesso(idProcesso, QString());
  data::Query& d = *qryDestinatario;
  for (int i = 0; i < lista.Count(); ++i) {
    const TEntidade* ent = lista.Objects(i);
    // An entry without an object is accepted too: its string is then taken as the entity's id.
    const QVariant id = ent ? ent->idEntidade : QVariant(lista.Strings(i));
    qryEntidade->close();
    qryEntidade->paramByName(QStringLiteral("id_entidade")).setAsFloat(id.toDouble());
    qryEntidade->open();
    data::Field& email = qryEntidade->fieldByName(QStringLiteral("email"));
    data::Field& tipoMail = qryEntidade->fieldByName(QStringLiteral("tipo_mail"));
    for (bool primeira = true; !qryEntidade->eof(); qryEntidade->next(), primeira = false) {
      const bool doTipo = !tipo.isEmpty() && tipoMail.asString() == tipo;
      // The first record creates the row even when its address has another type. An entity that
      // returns no record at all adds nothing to the grid.
      if (primeira) {
        d.append();
        d.fieldByName(QStringLiteral("SELECIONADO")).setAsInteger(1);
        d.fieldByName(QStringLiteral("CODIGO_CLIENTE"))
            .setValue(qryEntidade->fieldByName(QStringLiteral("codigo_entidade")).value());
        d.fieldByName(QStringLiteral("RAZAO_SOCIAL"))
            .setAsString(qryEntidade->fieldByName(QStringLiteral("nome")).asString());
        d.fieldByName(QStringLiteral("ID_ENTIDADE")).setAsFloat(id.toDouble());
        if (doTipo) d.fieldByName(QStringLiteral("EMAIL")).setAsString(email.asString());
        d.post();
      } else if (doTipo) {
        // The grid query still stands on the row appended for this entity, so the further address
        // goes to the right one.
        d.edit();
        data::Field& atual = d.fieldByName(QStringLiteral("EMAIL"));
        atual.setAsString(atual.asString().isEmpty()
                              ? email.asString()
                              : atual.asString() + QLatin1Char(';') + email.asString());
        d.post();
      }
    }
    qryEntidade->close();
  }
  if (d.active()) d.first();
}

void TF_Notify::postaDestinatario() {
  // updateRecord comes before the state is tested, so that what it brings into the record is
  // posted as well. The methods that move the query or read all its rows call this first, or a
  // half-typed address could be missed.
  dsDestinatario->updateRecord();
  if (qryDestinatario->state() == data::DataSetState::Edit ||
      qryDestinatario->state() == data::DataSetState::Insert)
    qryDestinatario->post();
}

void TF_Notify::alimentarListaNotificacoes() {
  data::Query& d = *qryDestinatario;
  // The sender is the same for every recipient, so it is read once before the loop. With no sender
  // it stays null, and validarListaDeEmail then refuses the notification.
  const QVariant remetente =
      qryRemetente->active() && !qryRemetente->isEmpty()
          ? qryRemetente->fieldByName(QStringLiteral("REMETENTE_DEFAULT")).value()
          : QVariant();
  percorreLinhas(d, [&] {
    if (d.fieldByName(QStringLiteral("SELECIONADO")).asInteger() != 1) return;
    // A new object for each row: the list keeps a shared pointer, and reusing one object would
    // make every entry show the last recipient.
    notificacoes = std::make_shared<TNotificacoes>();
    TNotificacoes& n = *notificacoes;
    n.assunto = edtAssunto->text();
    n.mensagem = meMensagens->toPlainText();
    n.remetente = remetente;
    // All addresses of the recipient stay in one text separated by ";", so one entity gives one
    // notification, not one per address.
    n.destinatario = d.fieldByName(QStringLiteral("EMAIL")).asString();
    n.tabela = vTabela;
    n.chave = d.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat();
    n.nome = d.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    n.idProcesso = idProcesso;
    n.codigoEmpresa = codigoEmpresa;
    // Every notification gets the complete attachment list, including files that belong to other
    // entities; notificar picks the right ones by idEntidade.
    if (listaAnexos)
      for (int a = 0; a < listaAnexos->Count(); ++a)
        n.ListaAnexos.AddObject(listaAnexos->Strings(a), listaAnexos->Objeto(a));
    // The entity is found by its id as text, so callers have to list their entities under that
    // same text. A match brings its tags along.
    const QString chave = d.fieldByName(QStringLiteral("ID_ENTIDADE")).asString();
    const int e = ListaEntidades.IndexOf(chave);
    if (e >= 0 && ListaEntidades.Objeto(e)) {
      n.Entidade = ListaEntidades.Objeto(e);
    } else {
      // Without a match the notification keeps its own entity, which has only the id. That is
      // enough for notificar to find the attachments addressed to it.
      n.Entidade->idEntidade = n.chave;
    }
    listaNotificacoes.AddObject(chave, notificacoes);
  });
}

void TF_Notify::GravaEmailsDestinatarios(const TListaNotificacoes& lista) {
  for (int i = 0; i < lista.Count(); ++i) {
    const TNotificacoes* n = lista.Objects(i);
    if (!n) continue;
    // Runs ahead of notificar and outside its transactions, so a notification that fails later
    // does not take back the addresses registered here.
    const QString tipo = tipoEmailProcesso(n->idProcesso.toDouble(), QStringLiteral("PE"));
    QString texto = n->destinatario.toString().trimmed();
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    texto += QLatin1Char(';');
    for (const QString& parte : texto.split(QLatin1Char(';'))) {
      const QString endereco = parte.trimmed();
      if (endereco.isEmpty()) continue;
      qryLocalizaEmailEntidade->close();
      qryLocalizaEmailEntidade->paramByName(QStringLiteral("ID_ENTIDADE"))
          .setAsFloat(n->chave.toDouble());
      qryLocalizaEmailEntidade->paramByName(QStringLiteral("TIPO_EMAIL")).setAsString(tipo);
      qryLocalizaEmailEntidade->paramByName(QStringLiteral("EMAIL")).setAsString(endereco);
      qryLocalizaEmailEntidade->open();
      const bool existe = !qryLocalizaEmailEntidade->isEmpty();
      qryLocalizaEmailEntidade->close();
      if (existe) continue;
      // Only a database error of the insert is absorbed, and the loop goes on with the next
      // address. An error of the lookup above is outside the try and stops the sending.
      try {
        qryInserirEmailEntidade->paramByName(QStringLiteral("ID_ENTIDADE"))
            .setAsFloat(n->chave.toDouble());
        qryInserirEmailEntidade->paramByName(QStringLiteral("TIPO_MAIL")).setAsString(tipo);
        // New addresses are stored in lower case; the lookup ignores case, so older mixed-case
        // ones are still recognised.
        qryInserirEmailEntidade->paramByName(QStringLiteral("EMAIL"))
            .setAsString(endereco.toLower());
        qryInserirEmailEntidade->execSql();
      } catch (const data::DatabaseError&) {
        // An address that cannot be registered does not keep the notification back.
      }
    }
  }
}

bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade) {
  if (!listaAnexos) listaAnexos = std::make_unique<TListaAnexos>();
  const QString nome = NomeAnexoLimpo(anexo.nomeArquivo.toString());
  // The cleaned name alone is the key. Two files of the same name are refused even when they come
  // from different folders or are meant for different entities.
  if (listaAnexos->IndexOf(nome) >= 0) {
    Dialogs::message(MsgIcon::Warning, QString(),
                     QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome +
                         QStringLiteral("\" já foi anexado. Por favor verifique."));
    return false;
  }
  // The list gets a copy with the cleaned name and the owner set, so the caller's object is left
  // unchanged. An owner of 0 sends the file to every recipient.
  auto copia = std::make_shared<TAnexo>(anexo);
  copia->nomeArquivo = nome;
  copia->idEntidade = idEntidade;
  listaAnexos->AddObject(nome, std::move(copia));
  return true;
}

void TF_Notify::removerAnexo(const QString& arquivo) {
  if (!listaAnexos) return;
  // The name must be the cleaned one, as listed; a name that is not found is ignored.
  const int i = listaAnexos->IndexOf(arquivo);
  if (i >= 0) listaAnexos->Delete(i);
}

void TF_Notify::btnAnexarArquivoClick() {
  const QString caminho = Dialogs::openFile(QString(), QString(), QStringLiteral("*.*"));
  if (caminho.isEmpty()) return;
  const QFileInfo fi(caminho);
  if (!fi.exists()) return;
  // Checked now, so that a file that cannot be sent is told before it is listed.
  try {
    // The content is discarded here. Reading it runs the same checks as the sending, which will
    // read the file again.
    LeArquivoAnexo(caminho);
  } catch (const std::runtime_error& e) {
    Dialogs::message(MsgIcon::Warning, QString(), QString::fromStdString(e.what()));
    return;
  }
  TAnexo anexo;
  // Cleaned here as well, because listaAnexo shows this object and not the copy that
  // adicionarAnexo cleans.
  anexo.nomeArquivo = NomeAnexoLimpo(fi.fileName());
  anexo.caminhoArquivo = fi.absoluteFilePath();
  anexo.tamanhoArquivo = getTamanhoArquivoFormatado(caminho);
  // A duplicate is refused by the list after a warning, and then must not get a line in the view.
  if (adicionarAnexo(anexo, 0)) listaAnexo(anexo);
}

void TF_Notify::btnRemoverAnexoClick() {
  QTreeWidgetItem* item = lvAnexos->currentItem();
  if (!item) return;
  // The name is copied before the item is deleted, since it is needed afterwards to remove the
  // entry from the list.
  const QString nome = item->text(0);
  delete item;
  removerAnexo(nome);
}

void TF_Notify::lvAnexosDblClick() {
  QTreeWidgetItem* item = lvAnexos->currentItem();
  if (!item || !listaAnexos) return;
  // The view holds only the name and the size; the path to open comes from the list entry with the
  // same name.
  const int i = listaAnexos->IndexOf(item->text(0));
  if (i >= 0 && listaAnexos->Objects(i))
    AbreArquivo(listaAnexos->Objects(i)->caminhoArquivo.toString());
}

// ---- Recipients -----------------------------------------------------------------------

void TF_Notify::alternaSelecionado(int linha) {
  data::Query& d = *qryDestinatario;
  if (!d.active() || linha < 0 || linha >= d.recordCount()) return;
  // Pending edits are posted before the move, as they belong to the row the user is leaving.
  postaDestinatario();
  // The delegate counts rows from 0 and the query from 1: a click on the third row arrives as 2
  // and goes to record 3. The clicked row stays current.
  d.setRecNo(linha + 1);
  d.edit();
  data::Field& f = d.fieldByName(QStringLiteral("SELECIONADO"));
  f.setAsInteger(f.asInteger() == 1 ? 0 : 1);
  d.post();
}

void TF_Notify::marcaDestinatarios(const std::function<int(int)>& novo) {
  data::Query& d = *qryDestinatario;
  if (!d.active()) return;
  // The callback maps a row's present tick to the new one, which lets the three buttons share this
  // loop. Pending edits are posted first, because the loop leaves the current row.
  postaDestinatario();
  percorreLinhas(d, [&] {
    data::Field& f = d.fieldByName(QStringLiteral("SELECIONADO"));
    const int valor = novo(int(f.asInteger()));
    // Rows that already have the wanted value are not edited, which avoids needless posts.
    if (valor == f.asInteger()) return;
    d.edit();
    f.setAsInteger(valor);
    d.post();
  });
}

void TF_Notify::btnSelecionarTodosClick() {
  marcaDestinatarios([](int) { return 1; });
}

void TF_Notify::btnDesmarcarTodosClick() {
  marcaDestinatarios([](int) { return 0; });
}

void TF_Notify::btnInverterSelecaoClick() {
  marcaDestinatarios([](int atual) { return atual == 1 ? 0 : 1; });
}

QVariant TF_Notify::pesquisaGlobal2(const QString& sql, int resultField) {
  // A callback, when set, replaces the dialog entirely. Otherwise the global dialog is preferred,
  // even if it was created after this window, and the window's own is the fallback. A null result
  // tells the callers that nothing was chosen.
  if (pesquisar) return pesquisar(sql, resultField);
  TF_PesquisaGlobal2* dlg = F_PesquisaGlobal2 ? F_PesquisaGlobal2 : pesquisaPropria_;
  if (!dlg) return {};
  return dlg->Open(sql, resultField, 1, 1, pgWordSearch);
}

void TF_Notify::btnEmailDestinatarioClick() {
  data::Query& d = *qryDestinatario;
  if (!d.active() || d.isEmpty()) return;
  postaDestinatario();
  // Both values spliced into the statement are the program's own: the entity id is
  // a number read from the grid, the type a code of the list above.
  const QString tipo = tipoEmailProcesso(idProcesso, QStringLiteral("TODOS"));
  // The fixed format writes all digits of the id: with the default format 1234567 would become
  // "1.23457e+06".
  const QString id =
      QString::number(d.fieldByName(QStringLiteral("ID_ENTIDADE")).asFloat(), 'f', 0);
  const QString sql = QStringLiteral(
                          "SELECT EE.EMAIL \"Email\",\n"
                          "       CASE EE.TIPO_MAIL\n"
                          "         WHEN 'FI' THEN 'Financeiro'\n"
                          "         WHEN 'FA' THEN 'Faturamento'\n"
                          "         WHEN 'CO' THEN 'Comercial'\n"
                          "         WHEN 'EX' THEN 'Exportação'\n"
                          "         WHEN 'PE' THEN 'Pessoal'\n"
                          "         WHEN 'CP' THEN 'Compras'\n"
                          "         ELSE 'Transferencia de Arquivos'\n"
                          "       END \"Tipo de Email\"\n"
                          "  FROM ZORVA_VEN.ENTIDADE_EMAIL EE\n"
                          " WHERE EE.ID_ENTIDADE = %1\n"
                          "   AND EE.TIPO_MAIL <> '%2'")
                          .arg(id, tipo);
  const QVariant escolhido = pesquisaGlobal2(sql, 1);
  if (escolhido.isNull() || escolhido.toString().isEmpty()) return;
  // The chosen address is added behind those already in the cell, separated by ";", the form in
  // which the validation and the registration split them again.
  d.edit();
  data::Field& email = d.fieldByName(QStringLiteral("EMAIL"));
  email.setAsString(email.asString().isEmpty()
                        ? escolhido.toString()
                        : email.asString() + QLatin1Char(';') + escolhido.toString());
  d.post();
}

void TF_Notify::btnLocalizarAssuntoClick() {
  const QString processo = QString::number(idProcesso, 'f', 0);
  const QString sql = QStringLiteral(
                          "SELECT AT.ID_AUTO_TEXTO \"Código\",\n"
                          "       AT.ASSUNTO \"Assunto\",\n"
                          "       AT.MENSAGEM \"Mensagem\"\n"
                          "  FROM ZORVA.AUTO_TEXTO AT\n"
                          " WHERE AT.ID_PROCESSO_NOTIFICACAO = %1")
                          .arg(processo);
  // Column 1 of the statement is the text's code; the subject and the message are then read
  // separately with it, restricted to the same process.
  const QVariant codigo = pesquisaGlobal2(sql, 1);
  if (codigo.isNull()) return;
  const QString condicao = QStringLiteral("id_processo_notificacao = ") + processo;
  // The subject replaces what is in the field, while the message is appended below what the user
  // has already typed.
  edtAssunto->setText(BuscaValor(QStringLiteral("zorva.auto_texto"), QStringLiteral("assunto"),
                                 QStringLiteral("id_auto_texto"), condicao, codigo)
                          .toString());
  meMensagens->appendPlainText(BuscaValor(QStringLiteral("zorva.auto_texto"),
                                          QStringLiteral("mensagem"),
                                          QStringLiteral("id_auto_texto"), condicao, codigo)
                                   .toString());
}

// ---- Send ---------------------------------------------------------------------------

void TF_Notify::btnEnviarClick() {
  if (!Dialogs::confirm(QStringLiteral("Deseja Enviar as Notificações?"))) return;
  postaDestinatario();
  data::Query& d = *qryDestinatario;
  // With the query closed the field index is -1, the loop does not run and the user gets the
  // warning about missing recipients. valueAt reads the cached rows without moving the current
  // one.
  const int campo = d.active() ? d.fieldByName(QStringLiteral("SELECIONADO")).index() : -1;
  bool algum = false;
  for (int i = 0; campo >= 0 && i < d.recordCount() && !algum; ++i)
    algum = d.valueAt(i, campo).toInt() == 1;
  if (!algum) {
    Dialogs::message(MsgIcon::Warning, QString(),
                     QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). "
                                    "Por favor verifique."));
    return;
  }
  try {
    // The rows are appended to a member list, so each way out of this block has to clear it;
    // otherwise the next click would send the old notifications again.
    alimentarListaNotificacoes();
    // A list that fails the checks keeps the window open, so that the user can mend
    // what the warning names.
    if (!validarListaDeEmail(listaNotificacoes)) {
      listaNotificacoes.Clear();
      return;
    }
    // Comes after the validation, so an address that was refused is not registered.
    GravaEmailsDestinatarios(listaNotificacoes);
    // Each failed notification has been reported by notificar itself.
    if (notificar(listaNotificacoes))
      Dialogs::message(MsgIcon::Warning, QString(),
                       QStringLiteral("Notificações Geradas com Sucesso!"));
    listaNotificacoes.Clear();
    // The window closes even if some notifications failed. Only the success message depends on the
    // result.
    close();
  } catch (const widgets::SilentAbort&) {
    // A silent abort, like the error handled below, leaves the window open with the user's input,
    // but shows no message.
    listaNotificacoes.Clear();
  } catch (const std::exception& e) {
    listaNotificacoes.Clear();
    Dialogs::message(MsgIcon::Warning, QString(), QStringLiteral("Erro: ") + mensagemDe(e));
  }
}
