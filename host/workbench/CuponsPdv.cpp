/*
 * Shows the coupons of one terminal in a grid and runs send, consult, cancel, void, print and
 * e-mail on the chosen one through a coupon manager. le reads the rows into cupons_ and the grid
 * at the same positions, so atual finds the coupon from the current grid row. A button click goes
 * through opera, which copies the coupon, calls the operation, shows an error it raises, then
 * reloads the list, the buttons and the log. The manager's messages and questions come back
 * through interacao_, and the operations other than voiding receive fita_ as their log.
 */
#include "host/workbench/CuponsPdv.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>

#include "edocs_other/coupons/GerenciadorCupons.h"
#include "frame/U_Datamodule_Library.h"
#include "host/workbench/Janelas.h"
#include "platform/data/Session.h"
#include "platform/widgets/Dialogs.h"

namespace bancada {

namespace {

using cupons::TFormaEmissao;
using cupons::TTipoEnvioNFCe;

constexpr double kPdv = 7;
const QString kJustificativa = QStringLiteral("Venda desfeita: cliente desistiu da compra");
const QString kMotivoInutilizacao = QStringLiteral("Numeração pulada por falha do terminal");

// What the operations ask of the person at the terminal: the module's message boxes.
struct InteracaoPdv : cupons::InteracaoCupom {
  void aviso(const QString& t) override { widgets::Dialogs::warning(t); }
  void erro(const QString& t) override { widgets::Dialogs::error(t); }
  void informacao(const QString& t) override { widgets::Dialogs::information(t); }
  bool pergunta(const QString& t) override { return widgets::Dialogs::confirm(t); }
};

// What the operations need of one grid row, kept apart from the grid so that they do not parse
// cell texts. The flag sat decides which family of manager calls applies to the coupon.
struct Cupom {
  double id = 0;
  QString serie, chave, email;
  qlonglong numero = 0;
  bool sat = false;  // a CF-e for the terminal's SAT (model 59), else an NFC-e
};

class JanelaCuponsPdv : public QDialog {
 public:
  JanelaCuponsPdv(data::Session& s, const QVariant& chave) : s_(s), g_(s, &interacao_) {
    setObjectName(QStringLiteral("F_PdvCupons"));
    setWindowTitle(QStringLiteral("Cupons do PDV 7"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    grade_ = new QTableWidget(0, 7, this);
    grade_->setObjectName(QStringLiteral("GridCupons"));
    grade_->setHorizontalHeaderLabels(
        {QStringLiteral("Cupom"), QStringLiteral("Número"), QStringLiteral("Série"),
         QStringLiteral("Modelo"), QStringLiteral("Situação"), QStringLiteral("Chave de Acesso"),
         QStringLiteral("E-mail")});
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->verticalHeader()->hide();
    grade_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grade_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grade_, 1);
    auto* botoes = new QHBoxLayout;
    // The first name of each pair is both the button's object name and its key in botoes_; the
    // connections below and habilita look buttons up by it, so a renamed entry must be renamed
    // there too.
    const std::pair<const char*, const char*> nomes[] = {
        {"btnEnvia", "Envia"},     {"btnConsulta", "Consulta"},
        {"btnCancela", "Cancela"}, {"btnInutiliza", "Inutiliza"},
        {"btnImprime", "Imprime"}, {"btnEmail", "E-mail"},
        {"B_Sair", "Sair"}};
    for (const auto& [nome, texto] : nomes) {
      auto* b = new QPushButton(QString::fromUtf8(texto), this);
      b->setObjectName(QLatin1String(nome));
      botoes->addWidget(b);
      botoes_[QLatin1String(nome)] = b;
    }
    botoes->addStretch(1);
    layout->addLayout(botoes);
    mmFita_ = new QTextEdit(this);
    mmFita_->setObjectName(QStringLiteral("mmFita"));
    mmFita_->setReadOnly(true);
    layout->addWidget(mmFita_, 1);

    connect(botoes_[QStringLiteral("btnEnvia")], &QPushButton::clicked, this,
            [this] { opera(&JanelaCuponsPdv::envia); });
    connect(botoes_[QStringLiteral("btnConsulta")], &QPushButton::clicked, this,
            [this] { opera(&JanelaCuponsPdv::consulta); });
    connect(botoes_[QStringLiteral("btnCancela")], &QPushButton::clicked, this,
            [this] { opera(&JanelaCuponsPdv::cancela); });
    connect(botoes_[QStringLiteral("btnInutiliza")], &QPushButton::clicked, this,
            [this] { opera(&JanelaCuponsPdv::inutiliza); });
    connect(botoes_[QStringLiteral("btnImprime")], &QPushButton::clicked, this,
            [this] { opera(&JanelaCuponsPdv::imprime); });
    connect(botoes_[QStringLiteral("btnEmail")], &QPushButton::clicked, this,
            [this] { opera(&JanelaCuponsPdv::email); });
    connect(botoes_[QStringLiteral("B_Sair")], &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the first le, so habilita can already run while the grid is being filled.
    // That is harmless because atual checks the row against the size of cupons_ and gives null
    // when there is no coupon behind it.
    connect(grade_, &QTableWidget::currentCellChanged, this, [this] { habilita(); });

    // The session a point of sale opens, on its terminal and its own connection's path.
    g_.setarParametrosEDocNFCe(1, cupons::TTipoConexao::tcDBE, kPdv,
                               cupons::TOrigemEnvio_Log::oePDV);
    usuario_ = s_.exec(QStringLiteral("SELECT trim(zorva.usuario())")).text(0, 0);
    le();
    if (grade_->rowCount() == 0) throw Recusa("terminal 7 has no coupon (database/pdv/demo.sql)");
    int linha = 0;
    // Without a key the first coupon is chosen. With one, -1 marks "not found yet", so an id that
    // belongs to another terminal is refused instead of silently opening on the first row.
    if (chave.isValid()) {
      linha = -1;
      for (int i = 0; i < int(cupons_.size()); ++i)
        if (cupons_[i].id == chave.toDouble()) linha = i;
      if (linha < 0)
        throw Recusa("coupon " + chave.toString().toStdString() + " not found at terminal 7");
    }
    grade_->setCurrentCell(linha, 0);
    // Called directly as well, because the grid signals only a change of cell and the buttons must
    // be right even when the cell was already current.
    habilita();
  }

 private:
  void le() {
    // The row number is remembered across the reload and restored at the end. It is a position,
    // not an id: rows are ordered by id_cupom, so the same coupon stays selected as long as none
    // is added or removed before it.
    const int atual = grade_->currentRow();
    const data::Result r = s_.exec(
        QStringLiteral(
            "SELECT id_cupom, numero_cupom, serie, id_modelo_documento_efd, situacao, chave_acesso,"
            "       email"
            "  FROM zorva_pdv.cupom WHERE codigo_empresa = 1 AND sequencial_pdv = $1"
            " ORDER BY id_cupom"),
        {data::BoundValue{kPdv}});
    // Row i of the grid and cupons_[i] must describe the same coupon, so both are rebuilt from the
    // same result in one pass.
    cupons_.clear();
    grade_->setRowCount(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
      Cupom c;
      c.id = r.value(i, 0).toDouble();
      c.numero = r.value(i, 1).toLongLong();
      c.serie = r.text(i, 2);
      c.sat = r.text(i, 3) == QLatin1String("59");
      c.chave = r.text(i, 5);
      c.email = r.text(i, 6);
      cupons_.push_back(c);
      const QString textos[] = {r.text(i, 0),
                                r.text(i, 1),
                                c.serie,
                                c.sat ? QStringLiteral("CF-e SAT") : QStringLiteral("NFC-e"),
                                g_.buscarDescricaoSituacaoNFCe(r.text(i, 4)),
                                c.chave,
                                c.email};
      for (int k = 0; k < 7; ++k) grade_->setItem(i, k, new QTableWidgetItem(textos[k]));
    }
    if (atual >= 0 && atual < grade_->rowCount()) grade_->setCurrentCell(atual, 0);
  }

  const Cupom* atual() const {
    // Null when no row is current or the row has no coupon yet. The pointer leads into cupons_ and
    // is valid only until the next le, which clears that vector.
    const int i = grade_->currentRow();
    return i >= 0 && i < int(cupons_.size()) ? &cupons_[i] : nullptr;
  }

  // The SAT has no consultation, voiding, print or e-mail through the manager.
  void habilita() {
    const Cupom* c = atual();
    for (const char* nome : {"btnConsulta", "btnInutiliza", "btnImprime", "btnEmail"})
      botoes_[QLatin1String(nome)]->setEnabled(c && !c->sat);
    // Sending and cancelling exist for both coupon models, so they need only a current coupon.
    for (const char* nome : {"btnEnvia", "btnCancela"}) botoes_[QLatin1String(nome)]->setEnabled(c);
  }

  // An operation on the current coupon; what it raises is shown as the point of sale shows
  // it, and the list and the log are read again.
  void opera(void (JanelaCuponsPdv::*operacao)(const Cupom&)) {
    const Cupom* c = atual();
    if (!c) return;
    // A copy, since the operation may show dialogs and le below empties the vector the pointer
    // leads into.
    const Cupom cupom = *c;
    try {
      (this->*operacao)(cupom);
    } catch (const std::exception& e) {
      // Caught here because the call comes from a button's signal, and Qt does not support
      // exceptions travelling through its event loop.
      widgets::Dialogs::error(QString::fromUtf8(e.what()));
    }
    // Done after a failure as well, since an operation may have changed the coupon's state before
    // it raised.
    le();
    habilita();
    mmFita_->setHtml(fita_.conteudo());
    mmFita_->moveCursor(QTextCursor::End);
  }

  void envia(const Cupom& c) {
    // Both branches send the same coupon id; the model chooses the manager's method and the
    // matching send type.
    if (c.sat)
      g_.EnviarCFeSAT(c.id, &fita_, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE);
    else
      g_.EnviarNFCe(c.id, &fita_, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE);
  }
  void consulta(const Cupom& c) { g_.ConsultarNFCe(c.id, c.chave, &fita_, TTipoEnvioNFCe::teNFCE); }
  void cancela(const Cupom& c) {
    if (c.sat)
      g_.CancelarCFe(c.id, c.chave, kJustificativa, &fita_, usuario_);
    else
      g_.CancelarNFCe(c.id, c.chave, kJustificativa, &fita_, usuario_, TTipoEnvioNFCe::teNFCE);
  }
  // The numbers after the last coupon of the series, skipped by a failure of the terminal.
  void inutiliza(const Cupom& c) {
    // Looks for the highest number among this terminal's coupons of the same series, or 0 when
    // there is none.
    const data::Result r =
        s_.exec(QStringLiteral("SELECT coalesce(max(numero_cupom), 0) FROM zorva_pdv.cupom"
                               " WHERE sequencial_pdv = $1 AND serie = $2"),
                {data::BoundValue{kPdv}, data::BoundValue{c.serie}});
    const qlonglong ultimo = r.value(0, 0).toLongLong();
    // Voids the three numbers that follow: with 802 as the highest the range is 803 to 805, and
    // with no coupon it is 1 to 3. No coupon row is created for them, so a second click asks for
    // the same range again.
    const cupons::TRetornoManager v =
        g_.InutilizarNFCe(c.serie, QString::number(ultimo + 1), QString::number(ultimo + 3),
                          kMotivoInutilizacao, false, TTipoEnvioNFCe::teNFCE);
    // The manager's answer as the point of sale shows it: granted (102) or refused.
    if (v.codigoRetorno == QLatin1String("102"))
      widgets::Dialogs::information(v.descricaoRetorno);
    else
      widgets::Dialogs::error(v.descricaoRetorno.isEmpty() ? v.retorno_completo
                                                           : v.descricaoRetorno);
  }
  void imprime(const Cupom& c) { g_.ImprimirNFCe(c.chave, &fita_); }
  void email(const Cupom& c) {
    g_.EnviarEmailNFCe(c.email, c.chave, &fita_, TTipoEnvioNFCe::teNFCE);
  }

  data::Session& s_;
  // Declared ahead of g_, which receives its address in the constructor: members are built in this
  // order and destroyed in reverse, so the manager never outlives the object it talks through.
  InteracaoPdv interacao_;
  cupons::GerenciadorCupons g_;
  cupons::LogCupomMemoria fita_;
  QTableWidget* grade_ = nullptr;
  QTextEdit* mmFita_ = nullptr;
  QHash<QString, QPushButton*> botoes_;
  std::vector<Cupom> cupons_;
  QString usuario_;
};

}  // namespace

void abreCuponsPdv(const QVariant& chave, const std::function<void()>& pronto) {
  // The constructor raises Recusa for an empty terminal or an unknown coupon, so pronto is called
  // only for a window that can be shown.
  JanelaCuponsPdv janela(*DataModule_Library->Database1, chave);
  pronto();
  janela.exec();
}

}  // namespace bancada
