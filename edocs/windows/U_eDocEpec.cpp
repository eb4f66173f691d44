#include "edocs/windows/U_eDocEpec.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/rules/OperacoesNFe.h"
#include "frame/Application.h"
#include "frame/U_RotinasInterface.h"
#include "ui_U_eDocEpec.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/SilentAbort.h"

namespace {

constexpr int kChaveSelecao = 1;      // the documents an operation works on
constexpr int kChaveTratados = 2;     // the documents handled in this dialog
constexpr int kChaveNfseTitulo = 10;  // the service invoices' selection

const char* const kSqlNota =
    R"(SELECT CASE WHEN nf.situacao IN ('P', 'D', 'R') THEN 1 ELSE 0 END AS sel,
       coalesce(m.codigo, '55') AS modelo, nf.especie, nf.serie, nf.numero_documento,
       substr(zorva_nfe.descricao_situacao(nf.situacao, 'NF'), 1, 100) AS descricao_situacao,
       substr(zorva_nfe.descricao_forma_emissao(nf.forma_emissao), 1, 100) AS descricao_forma_emissao,
       c.descricao AS categoria, nf.cnpj_destinatario AS destinatario, nf.nome_dest,
       nf.data_emissao, nf.data_saida_entrada, nf.valor_total,
       nf.usuario_criacao || ' ' || to_char(nf.data_criacao, 'DD/MM/YYYY HH24:MI:SS') AS criacao,
       nf.id_nota_fiscal, nf.chave_acesso, nf.situacao, nf.codigo_empresa, nf.tipo_documento,
       nf.forma_emissao, nf.peso_bruto,
       count(*) FILTER (WHERE nf.situacao IN ('R', 'P')) OVER () AS qtd_erros,
       count(*) FILTER (WHERE nf.situacao = 'A') OVER () AS qtd_autorizados,
       count(*) OVER () AS qtd_total
  FROM zorva_nfe.nota_fiscal nf
  LEFT JOIN zorva_fis.modelo_documento_efd m ON m.id_modelo_documento_efd = nf.id_modelo_documento_efd
  LEFT JOIN zorva_mat.categoria_nota_entrada c ON c.sequencial_categoria_entrada = nf.categoria
 WHERE nf.forma_emissao = 4
   AND (nf.situacao IN ('P', 'R')
        OR nf.id_nota_fiscal IN (SELECT ci.numero FROM zorva.clausula_in ci WHERE ci.chave = 2))
 ORDER BY nf.numero_documento, nf.id_nota_fiscal)";

// The selected-documents read of the manager window: the NF-e under key 1.
const char* const kSqlSelecionadas =
    R"(SELECT nf.id_nota_fiscal, nf.serie, nf.especie, nf.numero_documento,
       nf.situacao, nf.chave_acesso, zorva_nfe.descricao_situacao(nf.situacao, 'NF') AS situacao_nota,
       zorva_nfe.descricao_forma_emissao(nf.forma_emissao) AS modo, nf.nome_dest,
       nf.sequencial_nota, nf.tipo_documento, nf.forma_emissao, nf.codigo_empresa,
       pkg_nota_fiscal.linha_digitavel_nota(nf.sequencial_nota) AS linha_digitavel
  FROM zorva_nfe.nota_fiscal nf
 WHERE nf.id_nota_fiscal IN (SELECT ci.numero FROM zorva.clausula_in ci WHERE ci.chave = 1)
 ORDER BY nf.data_criacao, nf.serie, nf.especie, nf.numero_documento)";

void limparChave(data::Session& s, int chave) {
  s.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = $1"), {{chave}});
}

void inserirChave(data::Session& s, int chave, double id) {
  s.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES ($1, $2)"),
         {{chave}, {id}});
}

// The items of a document's source, by its origin: the stock items of an incoming
// invoice for the origins our NF-e packages generate.
QString sqlItensOrigem(const QString& origem) {
  const QString o = origem.trimmed().toUpper();
  if (o == QLatin1String("ES") || o == QLatin1String("NE") || o == QLatin1String("FE") ||
      o == QLatin1String("DV"))
    return QStringLiteral(
        "SELECT sequencial_item_entrada FROM zorva_mat.item_entrada "
        "WHERE sequencial_nota_entrada = $1 ORDER BY sequencial_item_entrada");
  return {};
}

// The selection column drawn as a check box: a click or the space bar ticks or unticks
// the row (1/0 in the list's cache); the value is never typed.
class DelegadoSelecao : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem fundo = option;
    initStyleOption(&fundo, index);
    fundo.text.clear();
    const QWidget* w = option.widget;
    QStyle* estilo = w ? w->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, painter, w);
    QStyleOptionButton caixa;
    caixa.state = QStyle::State_Enabled |
                  (index.data(Qt::EditRole).toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
    const QRect r = estilo->subElementRect(QStyle::SE_CheckBoxIndicator, &caixa, w);
    caixa.rect = QRect(option.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
    estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, painter, w);
  }

  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
    return nullptr;
  }

  bool editorEvent(QEvent* e, QAbstractItemModel* modelo, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const bool clique = e->type() == QEvent::MouseButtonRelease &&
                        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                        option.rect.contains(static_cast<QMouseEvent*>(e)->position().toPoint());
    const bool espaco =
        e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space;
    if (!clique && !espaco) return false;
    if (!(modelo->flags(index) & Qt::ItemIsEditable)) return true;
    modelo->setData(
        index, index.data(Qt::EditRole).toInt() == 1 ? QStringLiteral("0") : QStringLiteral("1"),
        Qt::EditRole);
    return true;
  }
};

}  // namespace

// The manager window as the resolve run sees it from this dialog: everything goes to the
// window, except that the log lines also reach this dialog's log and the processed
// documents are shown again in this list.
class TF_eDocContingenciaEPEC::JanelaDaLista : public edocs::JanelaEdoc,
                                               public edocs::LogProgresso {
 public:
  JanelaDaLista(TF_eDocContingenciaEPEC& lista, QList<edocs::NFeSelecionada> selecao)
      : lista_(lista), j_(lista.janela_), selecao_(std::move(selecao)) {}

  data::Session& sessao() override { return j_.sessao(); }
  edocs::ManagerEdoc& manager() override { return j_.manager(); }
  edocs::LogProgresso& log() override { return *this; }
  edocs::DialogosEdoc& dialogos() override { return j_.dialogos(); }
  edocs::PassosReceber& passosReceber() override { return j_.passosReceber(); }
  edocs::PassosCartao& passosCartao() override { return j_.passosCartao(); }
  edocs::PassosParceiros& passosParceiros() override { return j_.passosParceiros(); }
  QList<edocs::NFeSelecionada> selecionarNFe() override { return selecao_; }
  void marcarSelecionadosNFe(const QList<edocs::NFeSelecionada>&) override {}
  void habilitaBotoes(bool habilitar, bool reabilitarExtras) override {
    j_.habilitaBotoes(habilitar, reabilitarExtras);
  }
  int formaEmissaoSelecionadaNFe() override { return j_.formaEmissaoSelecionadaNFe(); }
  QString descricaoFormaEmissaoSelecionadaNFe() override {
    return j_.descricaoFormaEmissaoSelecionadaNFe();
  }
  QString motivoContingenciaSelecionado() override { return j_.motivoContingenciaSelecionado(); }
  void consultarStatusServico() override { j_.consultarStatusServico(); }
  bool semControle() override { return j_.semControle(); }
  bool abaRomaneioVisivel() override { return false; }
  bool abaOrdemCompraVisivel() override { return false; }
  bool utilizaSistemaMonitoramento() override { return j_.utilizaSistemaMonitoramento(); }
  bool utilizaIntegracaoSafeTrace() override { return j_.utilizaIntegracaoSafeTrace(); }

  void exibirLog(const QString& texto, edocs::CorLog cor) override {
    j_.log().exibirLog(texto, cor);
    lista_.exibirLog(texto, cor);
  }
  void limparLog() override { j_.log().limparLog(); }

 private:
  TF_eDocContingenciaEPEC& lista_;
  edocs::JanelaEdoc& j_;
  QList<edocs::NFeSelecionada> selecao_;
};

TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(edocs::JanelaEdoc& janela, QWidget* parent,
                                                 ExecucaoResolver resolver)
    : TF_DetailGrid5(parent),
      janela_(janela),
      resolver_(std::move(resolver)),
      ui(std::make_unique<Ui::TF_eDocContingenciaEPEC>()) {
  setObjectName(QStringLiteral("F_eDocContingenciaEPEC"));
  setWindowTitle(QStringLiteral("Documentos em Contingência EPEC não Autorizados"));
  resize(980, 600);
  ui->setupUi(clientArea());
  if (!resolver_) resolver_ = &edocs::resolverNFeFacade;

  lblTransmQTD = ui->lblTransmQTD;
  lblAutorizadosQTD = ui->lblAutorizadosQTD;
  lblErrosQTD = ui->lblErrosQTD;
  RichProgresso = ui->RichProgresso;
  btnSelecionarTodos = ui->btnSelecionarTodos;
  btnDesmarcarTodos = ui->btnDesmarcarTodos;
  btnInverterSelecao = ui->btnInverterSelecao;
  btnExportarExcel = ui->btnExportarExcel;

  // The base's save button transmits; its new button is not used.
  B_Grava->setText(QStringLiteral("&Transmitir"));
  B_Grava->setToolTip(QStringLiteral("Transmitir NFe"));
  setToolButtonVisible(B_Novo, false);
  if (Novo1) Novo1->setVisible(false);
  btnGrava = addToolButton(QStringLiteral("btnGrava"), QStringLiteral("&Grava"),
                           QStringLiteral("Gravar e fechar a tela"), B_Sair);
  b_Resolver = addToolButton(QStringLiteral("b_Resolver"), QStringLiteral("&Resolver"),
                             QStringLiteral("Resolver NFe"), B_Sair);
  b_localiza = addToolButton(QStringLiteral("b_localiza"), QStringLiteral("&Localiza"),
                             QStringLiteral("Localizar NFe"), B_Sair);
  B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

  Q_Nota = new data::Query(janela_.sessao(), this);
  Q_Nota->setObjectName(QStringLiteral("Q_Nota"));
  Q_Nota->setSql(QString::fromUtf8(kSqlNota));
  Q_Nota->setCachedUpdates(true);
  // No statements: the ticks stay in the cache.
  upd_Nota = new data::UpdateSql(this);
  upd_Nota->setObjectName(QStringLiteral("upd_Nota"));
  Q_Nota->setUpdateObject(upd_Nota);
  Q_Nota->afterOpen = [this](data::DataSet&) { atualizarContadores(); };
  Q_Nota->afterScroll = [this](data::DataSet&) {
    if (!vEnviandoSefaz) return;
    if (qtdEnvio < qtdTotal_) ++qtdEnvio;
    lblTransmQTD->setText(QStringLiteral("%1 / %2").arg(qtdEnvio).arg(qtdTotal_));
  };

  dsNota_ = new widgets::DataSource(Q_Nota, this);
  cxGridNFe = new widgets::DbGrid(ui->PanelGrid);
  cxGridNFe->setObjectName(QStringLiteral("cxGridNFe"));
  ui->layoutGrid->addWidget(cxGridNFe);
  cxGridNFe->setDataSource(dsNota_);
  auto so = [](widgets::DbColumn c) {
    c.readOnly = true;
    return c;
  };
  cxGridNFe->setColumns({
      widgets::column(QStringLiteral("sel"), QStringLiteral(" "), 30),
      so(widgets::column(QStringLiteral("modelo"), QStringLiteral("Mod."), 40)),
      so(widgets::column(QStringLiteral("especie"), QStringLiteral("Esp."), 45)),
      so(widgets::column(QStringLiteral("serie"), QStringLiteral("Serie "), 45)),
      so(widgets::column(QStringLiteral("numero_documento"), QStringLiteral("Documento"), 75)),
      so(widgets::column(QStringLiteral("id_nota_fiscal"), QStringLiteral("Chave"), 65)),
      so(widgets::column(QStringLiteral("descricao_forma_emissao"), QStringLiteral("Modo "), 70)),
      so(widgets::column(QStringLiteral("descricao_situacao"), QStringLiteral("Situação"), 100)),
      so(widgets::column(QStringLiteral("destinatario"), QStringLiteral("Destinatário"), 110)),
      so(widgets::column(QStringLiteral("nome_dest"), QStringLiteral("Razão Social"), 200)),
      so(widgets::column(QStringLiteral("data_emissao"), QStringLiteral("Emissão"), 80,
                         QStringLiteral("dd/mm/yyyy"))),
      so(widgets::column(QStringLiteral("data_saida_entrada"), QStringLiteral("Saída/Entrada"), 80,
                         QStringLiteral("dd/mm/yyyy"))),
      so(widgets::column(QStringLiteral("valor_total"), QStringLiteral("Valor Total"), 90,
                         QStringLiteral("###,###,##0.00"))),
      so(widgets::column(QStringLiteral("categoria"), QStringLiteral("Categoria "), 140)),
      so(widgets::column(QStringLiteral("criacao"), QStringLiteral("Usuário Criação"), 160)),
      so(widgets::column(QStringLiteral("chave_acesso"), QStringLiteral("Chave de Acesso"), 300)),
  });

  cxGridNFe->setItemDelegateForColumn(0, new DelegadoSelecao(cxGridNFe));

  auto guarda = [this](auto acao) {
    return [this, acao] {
      try {
        acao();
      } catch (const widgets::SilentAbort&) {
      } catch (...) {
        frame::ApplicationObject::handleException(this, std::current_exception());
      }
    };
  };
  connect(btnGrava, &QToolButton::clicked, this,
          guarda([this] { processarDocumentosEPEC(false); }));
  connect(b_Resolver, &QToolButton::clicked, this, guarda([this] { b_ResolverClick(); }));
  connect(b_localiza, &QToolButton::clicked, this, guarda([this] { b_localizaClick(); }));
  connect(btnSelecionarTodos, &QToolButton::clicked, this,
          guarda([this] { marcarDocumentosEPEC(1); }));
  connect(btnDesmarcarTodos, &QToolButton::clicked, this,
          guarda([this] { marcarDocumentosEPEC(0); }));
  connect(btnInverterSelecao, &QToolButton::clicked, this,
          guarda([this] { marcarDocumentosEPEC(2); }));
  connect(btnExportarExcel, &QToolButton::clicked, this, guarda([this] {
            if (Q_Nota->active() && !Q_Nota->isEmpty()) ExportaGridExcel(cxGridNFe);
          }));

  // A new opening starts with no handled documents.
  vEnviandoSefaz = false;
  qtdEnvio = 0;
  limparChave(janela_.sessao(), kChaveTratados);
}

TF_eDocContingenciaEPEC::~TF_eDocContingenciaEPEC() = default;

void TF_eDocContingenciaEPEC::FormShow() {
  TF_DetailGrid5::FormShow();
  abrirNotas();
}

void TF_eDocContingenciaEPEC::abrirNotas() {
  Q_Nota->close();
  Q_Nota->open();
}

void TF_eDocContingenciaEPEC::atualizarContadores() {
  const bool vazio = Q_Nota->isEmpty();
  qtdTotal_ =
      vazio ? 0 : static_cast<int>(Q_Nota->fieldByName(QStringLiteral("qtd_total")).asInteger());
  const qint64 autorizados =
      vazio ? 0 : Q_Nota->fieldByName(QStringLiteral("qtd_autorizados")).asInteger();
  const qint64 erros = vazio ? 0 : Q_Nota->fieldByName(QStringLiteral("qtd_erros")).asInteger();
  lblTransmQTD->setText(QStringLiteral("%1 / %2").arg(qtdEnvio).arg(qtdTotal_));
  lblAutorizadosQTD->setText(QString::number(autorizados));
  lblErrosQTD->setText(QString::number(erros));
}

void TF_eDocContingenciaEPEC::postarEdicao() {
  if (Q_Nota->state() == data::DataSetState::Edit) Q_Nota->post();
}

void TF_eDocContingenciaEPEC::marcarDocumentosEPEC(int modo) {
  if (!Q_Nota->active()) abrirNotas();
  postarEdicao();
  Q_Nota->disableControls();
  try {
    for (Q_Nota->first(); !Q_Nota->eof(); Q_Nota->next()) {
      data::Field& sel = Q_Nota->fieldByName(QStringLiteral("sel"));
      const int valor = modo == 0 ? 0 : modo == 1 ? 1 : (sel.asInteger() == 1 ? 0 : 1);
      Q_Nota->edit();
      sel.setAsInteger(valor);
      Q_Nota->post();
    }
    Q_Nota->first();
  } catch (...) {
    Q_Nota->enableControls();
    throw;
  }
  Q_Nota->enableControls();
}

void TF_eDocContingenciaEPEC::habilitarControles(bool habilitar) {
  B_Grava->setEnabled(habilitar);
  btnGrava->setEnabled(habilitar);
  b_Resolver->setEnabled(habilitar);
  cxGridNFe->setReadOnly(!habilitar);
}

void TF_eDocContingenciaEPEC::regenerarNFeEPEC(double id_nota_fiscal) {
  data::Session& s = janela_.sessao();
  auto desligar = [&s] {
    try {
      s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    } catch (...) {
    }
  };
  try {
    data::Transaction t(s);
    s.exec(QStringLiteral("SELECT pkg_rpl.enable_replication_mode()"));
    const data::Result nota =
        s.execOne(QStringLiteral("SELECT sequencial_nota, origem FROM zorva_nfe.nota_fiscal "
                                 "WHERE id_nota_fiscal = $1"),
                  {{id_nota_fiscal}});
    const QVariant sequencial = nota.value(0, 0);
    const QString origem = nota.text(0, 1);
    s.exec(QStringLiteral("SELECT pkg_nota_fiscal.gerar_nfe($1, CAST($2 AS text), 1)"),
           {{sequencial}, {origem}});
    const QString sqlItens = sqlItensOrigem(origem);
    if (!sqlItens.isEmpty()) {
      const data::Result itens = s.exec(sqlItens, {{sequencial}});
      for (int i = 0; i < itens.rowCount(); ++i)
        s.exec(QStringLiteral("SELECT pkg_item_nota.gerar_item_nfe($1, CAST($2 AS text), 1)"),
               {{itens.value(i, 0)}, {origem}});
    }
    t.commit();
  } catch (...) {
    desligar();
    throw;
  }
  desligar();
}

QList<edocs::NFeSelecionada> TF_eDocContingenciaEPEC::lerSelecionadas() {
  const data::Result r = janela_.sessao().exec(QString::fromUtf8(kSqlSelecionadas));
  QList<edocs::NFeSelecionada> lista;
  for (int i = 0; i < r.rowCount(); ++i) {
    edocs::NFeSelecionada n;
    n.id_nota_fiscal = r.value(i, 0).toDouble();
    n.serie = r.text(i, 1);
    n.especie = r.text(i, 2);
    n.numero_documento = r.value(i, 3);
    n.situacao = r.text(i, 4);
    n.chave_acesso = r.text(i, 5);
    n.situacao_nota = r.text(i, 6);
    n.modo = r.text(i, 7);
    n.nome_dest = r.text(i, 8);
    n.sequencial_nota = r.value(i, 9);
    n.tipo_documento = r.value(i, 10).toInt();
    n.forma_emissao = r.value(i, 11).toInt();
    n.codigo_empresa = r.value(i, 12).toInt();
    n.linha_digitavel = r.text(i, 13);
    lista << n;
  }
  return lista;
}

void TF_eDocContingenciaEPEC::processarDocumentosEPEC(bool regenerar) {
  data::Session& s = janela_.sessao();
  habilitarControles(false);
  vEnviandoSefaz = true;
  auto fim = [this] {
    habilitarControles(true);
    vEnviandoSefaz = false;
    RichProgresso->setFocus();
  };
  try {
    if (!Q_Nota->active()) abrirNotas();
    postarEdicao();  // a tick typed in the grid counts
    limparChave(s, kChaveSelecao);
    limparChave(s, kChaveNfseTitulo);
    QList<double> marcados;
    Q_Nota->disableControls();
    for (Q_Nota->first(); !Q_Nota->eof(); Q_Nota->next())
      if (Q_Nota->fieldByName(QStringLiteral("sel")).asInteger() == 1)
        marcados << Q_Nota->fieldByName(QStringLiteral("id_nota_fiscal")).asFloat();
    Q_Nota->enableControls();
    for (double id : marcados) {
      if (regenerar) regenerarNFeEPEC(id);
      inserirChave(s, kChaveSelecao, id);
      inserirChave(s, kChaveTratados, id);
    }
    qtdEnvio = 0;
    RichProgresso->clear();
    exibirLog(QStringLiteral("Aguarde o processamento em vermelho"), edocs::CorLog::Vermelho);
    const QList<edocs::NFeSelecionada> selecao = lerSelecionadas();
    Q_Nota->first();
    JanelaDaLista janela(*this, selecao);
    resolver_(janela, selecao);
    // The list does not move during the run: what was handed counts as sent.
    qtdEnvio = static_cast<int>(selecao.size());
    abrirNotas();
    exibirLog(QStringLiteral("Processo Concluído"));
  } catch (...) {
    fim();
    throw;
  }
  fim();
}

void TF_eDocContingenciaEPEC::exibirLog(const QString& texto, edocs::CorLog cor) {
  QTextCharFormat f;
  switch (cor) {
    case edocs::CorLog::Vermelho:
      f.setForeground(QColor(0xFF, 0, 0));
      break;
    case edocs::CorLog::Verde:
      f.setForeground(QColor(0, 0x80, 0));
      break;
    case edocs::CorLog::Preto:
      f.setForeground(QColor(0, 0, 0));
      break;
  }
  f.setFontWeight(cor == edocs::CorLog::Preto ? QFont::Normal : QFont::Bold);
  QTextCursor c(RichProgresso->document());
  c.movePosition(QTextCursor::End);
  if (!RichProgresso->document()->isEmpty()) c.insertBlock();
  c.insertText(texto, f);
  RichProgresso->setTextCursor(c);
  if (RichProgresso->isVisible()) RichProgresso->setFocus();
  QCoreApplication::processEvents();
}

void TF_eDocContingenciaEPEC::B_GravaClick() { processarDocumentosEPEC(false); }

void TF_eDocContingenciaEPEC::b_ResolverClick() { processarDocumentosEPEC(true); }

void TF_eDocContingenciaEPEC::b_localizaClick() { abrirNotas(); }

void TF_eDocContingenciaEPEC::B_SairClick() {
  TF_DetailGrid5::B_SairClick();
  close();
}
