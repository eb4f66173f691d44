#include "frame/dialogs/U_Erro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStyle>
#include <cstdio>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "ui_U_Erro.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

TF_Erro* F_Erro = nullptr;

namespace {

data::Session* sessaoConectada() {
  if (!DataModule_Library || !DataModule_Library->Database1) return nullptr;
  data::Session* s = DataModule_Library->Database1;
  return s->connected() ? s : nullptr;
}

// One statement of the accounting path; a failure is reported on stderr only (the
// user sees nothing of the accounting path but its window).
bool executa(data::Session& s, const QString& sql) {
  try {
    data::Query q(s);
    q.setSql(sql);
    q.execSql();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorva_notas_entrada: %s: %s\n", sql.toUtf8().constData(), e.what());
  } catch (...) {
  }
  return false;
}

// The accounting routine's own error: raised by a routine of ours (P0001) with the
// marker at the start of its message. The marker anywhere else (a word the user
// searched for, echoed in another error) is an ordinary error.
bool ehErroContabilOnline(const std::exception& e) {
  const auto* db = dynamic_cast<const data::DatabaseError*>(&e);
  return db && db->kind() == data::ErrorKind::Raised &&
         db->message().startsWith(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TF_Erro>()) {
  ui->setupUi(this);
  setWindowFlag(Qt::FramelessWindowHint, true);
  resize(479, 208);
  Memo1 = ui->Memo1;
  SpeedButton1 = ui->SpeedButton1;
  ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(ui->Copiarinformaestcnicas1);
  PopupMenu1->addAction(ui->Fechar1);

  connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);
  connect(ui->Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
  connect(ui->Copiarinformaestcnicas1, &QAction::triggered, this,
          &TF_Erro::Copiarinformaestcnicas1Click);
  connect(Memo1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(p)); });
}

TF_Erro::~TF_Erro() = default;

QString TF_Erro::MensagemTecnica(const std::exception& e) {
  if (const auto* db = dynamic_cast<const data::DatabaseError*>(&e)) {
    // The form of libpq's report that pkg_erro.mensagem_erro reads: the detail names
    // the key of a duplicate or of a missing reference.
    QString text = db->message();
    if (!db->detail().isEmpty()) text += QStringLiteral("\nDETAIL:  ") + db->detail();
    return text;
  }
  return QString::fromUtf8(e.what());
}

QString TF_Erro::TraduzMensagem(const QString& raw) const {
  data::Session* s = sessaoConectada();
  if (!s) return raw;
  try {
    // Inside an explicit transaction the statement runs under a savepoint, so it
    // works there too; a connection in a failed state makes it fail, and then the
    // raw message is what the user gets.
    data::Query q(*s);
    q.setSql(QStringLiteral("SELECT pkg_erro.mensagem_erro(CAST(:1 AS text)) AS mensagem"));
    q.paramByName(QStringLiteral("1")).setAsString(raw);
    q.open();
    if (q.isEmpty() || q.field(0).isNull()) return raw;
    return q.field(0).asString();
  } catch (...) {
    return raw;
  }
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& e) {
  try {
    if (dynamic_cast<const widgets::SilentAbort*>(&e)) return;
    if (ehErroContabilOnline(e)) {
      ProcessaInconsistenciaContabil();
      return;
    }
    const QString raw = MensagemTecnica(e);
    // A lost connection is told in the data layer's own words, as they stand: the
    // database cannot be asked, and the driver's report stays in the technical text.
    const auto* db = dynamic_cast<const data::DatabaseError*>(&e);
    const QString texto =
        db && db->kind() == data::ErrorKind::ConnectionLost ? db->message() : TraduzMensagem(raw);
    if (isVisible()) {
      // An error raised while this window is open (from a timer, say): the window is
      // busy, so this one goes to a message box and the window keeps its own.
      widgets::Dialogs::error(texto);
      return;
    }
    sMensagemTecnica = raw;
    Memo1->setPlainText(texto);
    if (widgets::ScriptedDialogs::active()) {
      // Scripted message boxes (tests of any window): the error window is recorded as
      // the message it shows instead of running its modal loop.
      widgets::Dialogs::message(widgets::MsgIcon::Error, windowTitle(), texto,
                                widgets::MsgButtons::Ok);
      return;
    }
    SpeedButton1->setFocus();
    exec();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zorva_notas_entrada: error window: %s\n", failure.what());
  } catch (...) {
    std::fprintf(stderr, "zorva_notas_entrada: error window: unknown failure\n");
  }
}

void TF_Erro::ProcessaInconsistenciaContabil() {
  data::Session* s = sessaoConectada();
  if (!s) return;
  if (executa(*s, QStringLiteral("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"))) {
    try {
      TF_ProcessarContabilizacaoInconsistencia janela(*s, this);
      F_ProcessarContabilizacaoInconsistencia = &janela;
      try {
        janela.Q_Inconsistencia->close();
        janela.Q_Inconsistencia->open();
        if (!janela.Q_Inconsistencia->isEmpty()) janela.exec();
      } catch (...) {
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        throw;
      }
      F_ProcessarContabilizacaoInconsistencia = nullptr;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zorva_notas_entrada: accounting inconsistencies: %s\n", e.what());
    } catch (...) {
    }
  }
  // Always, whatever happened above: the package forgets its pending rows and the
  // session's list is emptied (the view shows this session's rows only).
  executa(*s, QStringLiteral("SELECT pkg_inconsistencia_contabil.zera_inconsistencia()"));
  executa(*s, QStringLiteral("DELETE FROM zorva_fis.inconsistencia_contabilizacao"));
}

QString TF_Erro::InformacoesTecnicas() const {
  const QString nl = QStringLiteral("\n");
  return QStringLiteral("****** Mensagem Exibida ******") + nl + Memo1->toPlainText() + nl + nl +
         QStringLiteral("****** Mensagem Técnica ******") + nl + sMensagemTecnica + nl;
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Erro::Copiarinformaestcnicas1Click() {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(InformacoesTecnicas());
}
