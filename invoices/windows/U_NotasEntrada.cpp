#include "invoices/windows/U_NotasEntrada.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/bases/WindowChrome.h"
#include "invoices/hooks/CartaCorrecaoNota.h"
#include "invoices/hooks/GerenciadorNFe.h"
#include "invoices/windows/NotasEntradaRegras.h"
#include "invoices/rules/NotasEntradaVerificacao.h"
#include "invoices/windows/U_NotasEntradaDetalhe.h"
#include "invoices/windows/U_HistoricoAlteracaoNFEntrada.h"
#include "ui_U_NotasEntrada.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

QPointer<TF_NotasEntrada> F_NotasEntrada;

namespace {

using namespace notas_entrada;

// The frame's guard: what a handler throws goes to the application's handler.
using frame::guarded;

// The correction-letter column keeps its own background.
class CorDeFundoDelegate : public QStyledItemDelegate {
 public:
  CorDeFundoDelegate(QColor cor, QObject* parent) : QStyledItemDelegate(parent), cor_(cor) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = cor_;
  }

 private:
  QColor cor_;
};

const QStringList kCamposValor = {
    QStringLiteral("TOTAL_PRODUTOS"), QStringLiteral("DESCONTOS"),
    QStringLiteral("FRETE"),          QStringLiteral("DESPESAS_ACESSORIAS"),
    QStringLiteral("VALOR_TOTAL"),    QStringLiteral("VALOR_IPI"),
    QStringLiteral("VALOR_SERVICO"),  QStringLiteral("PESO_BRUTO"),
    QStringLiteral("PESO_LIQUIDO")};

// The keys of the list's invoices, with the list's parameters: its conditions on the
// invoice alone (company, period, permitted companies, key, category permission, the two
// kinds of invoice and the situation boxes), without the descriptions. The company,
// index and category the list joins are required references of the invoice: they leave
// out no row. The list reads the rows of the keys a part at a time, as they are needed.
QStringList SqlChavesNotaEntrada() {
  return {
      QStringLiteral("SELECT /*PRG# 6773*/ N.SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral("  FROM ZORVA_MAT.NOTA_ENTRADA N"),
      QStringLiteral("  JOIN ZORVA_MAT.CATEGORIA_NOTA_ENTRADA C"),
      QStringLiteral("    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"),
      QStringLiteral(" WHERE (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)"),
      QStringLiteral("   AND N.DATA_LIVRO BETWEEN :DATA_INICIAL AND :DATA_FINAL"),
      QStringLiteral("   AND N.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM "
                     "ZORVA.EMPRESAS_PERMITIDAS EP)"),
      QStringLiteral("   AND (N.SEQUENCIAL_NOTA_ENTRADA = :CHAVE OR :CHAVE = 0)"),
      QStringLiteral("   AND (C.UTILIZA_PERMISSAO_USUARIO = 0"),
      QStringLiteral("        OR (C.UTILIZA_PERMISSAO_USUARIO = 1"),
      QStringLiteral(
          "            AND EXISTS (SELECT 1 FROM ZORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU"),
      QStringLiteral("                         WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = "
                     "N.SEQUENCIAL_CATEGORIA_ENTRADA"),
      QStringLiteral("                           AND CU.USUARIO = zorva.usuario())))"),
      // customer returns, or the other invoices of the listed origins and situations
      QStringLiteral("   AND CASE WHEN EXISTS (SELECT 1 FROM ZORVA_VEN.DEVOLUCAO_CLIENTE DC"),
      QStringLiteral("                          WHERE DC.SEQUENCIAL_NOTA_ENTRADA = "
                     "N.SEQUENCIAL_NOTA_ENTRADA)"),
      QStringLiteral("            THEN N.ORIGEM IN ('M', 'D', 'R', 'F')"),
      QStringLiteral("            ELSE N.ORIGEM IN ('M', 'D', 'R', 'F', 'E', 'A')"),
      QStringLiteral("                 AND N.SITUACAO IN ('F', 'D', 'C', 'R') END"),
      QStringLiteral("   AND ((:CANCELADA = 'S' AND N.SITUACAO = 'C')"),
      QStringLiteral("        OR (:DENEGADA = 'S' AND N.SITUACAO = 'R')"),
      QStringLiteral("        OR (:FECHADA = 'S' AND (N.SITUACAO = 'F' OR "
                     "N.DATA_BAIXA_DIVERGENCIA IS NOT NULL)))"),
      QStringLiteral("   AND N.SITUACAO NOT IN ('A', 'D', 'V')"),
  };
}

// The keys of the list for the statement of the moment. The list's own statement has its
// key statement; the statement ordered by a column or narrowed by the filter wraps the
// list's statement ("SELECT * FROM ( ... ) X" and its conditions and order, once or
// more), so its keys are the same wrapping around the list's statement, reading the key
// column only: the server computes for every row only what the order and the conditions
// use. Either way the parts are read by key from the list's own statement, as when the
// list is not ordered. A statement of another form reads its own rows.
data::Query::KeyedStatements ChavesDaLista(const QStringList& lista, const QStringList& sql) {
  if (sql == lista) return {SqlChavesNotaEntrada(), {}};
  const QString base = lista.join(QLatin1Char('\n'));
  const QString texto = sql.join(QLatin1Char('\n'));
  const int at = texto.indexOf(base);
  if (at <= 0 || texto.indexOf(base, at + 1) >= 0) return {};
  const QString antes = texto.left(at);
  static const QRegularExpression envoltorio(
      QStringLiteral("^(\\s*SELECT\\s+\\*\\s+FROM\\s*\\(\\s*)+$"),
      QRegularExpression::CaseInsensitiveOption);
  if (!envoltorio.match(antes).hasMatch()) return {};
  // Ordered by a column of the invoice itself (a title click, nothing else around the
  // list): the key statement orders its own rows by that column, so that the server
  // finds the first keys in that order through the invoice's indexes instead of
  // computing and sorting every row of the list. Equal values come in key order.
  static const QRegularExpression soOrdem(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s*\\(\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression ordem(
      QStringLiteral("^\\s*\\)\\s*X\\s*/\\* Clausula ORDER BY \\*/\\s*ORDER BY \"(\\w+)\" "
                     "(ASC|DESC) /\\* ORDER (?:ASC|DESC) \\*/\\s*$"));
  static const QStringList colunasDaNota = {QStringLiteral("nota_entrada"),
                                            QStringLiteral("serie"),
                                            QStringLiteral("especie"),
                                            QStringLiteral("data_emissao"),
                                            QStringLiteral("data_entrada"),
                                            QStringLiteral("valor_total"),
                                            QStringLiteral("sequencial_categoria_entrada")};
  // The partner's name, joined from the supplier and customer registers, is kept on the
  // invoice's row as the list computes it (nome_participante, with its index by company):
  // ordered by it, the keys come the same way, in the same order.
  if (soOrdem.match(antes).hasMatch()) {
    const QRegularExpressionMatch m = ordem.match(texto.mid(at + base.size()));
    const QString coluna = m.hasMatch() ? m.captured(1).toLower() : QString();
    const QString daNota = colunasDaNota.contains(coluna) ? coluna.toUpper()
                           : coluna == QLatin1String("nome_cliente_fornecedor")
                               ? QStringLiteral("NOME_PARTICIPANTE")
                               : QString();
    if (!daNota.isEmpty()) {
      const QString sentido = m.captured(2);
      QStringList chaves = SqlChavesNotaEntrada();
      chaves
          << QStringLiteral(" ORDER BY N.%1 %2, N.SEQUENCIAL_NOTA_ENTRADA %2").arg(daNota, sentido);
      return {chaves, lista, true};
    }
  }
  const int estrela = antes.indexOf(QLatin1Char('*'));
  return {{antes.left(antes.indexOf(QStringLiteral("SELECT"), 0, Qt::CaseInsensitive)) +
           QStringLiteral("SELECT X.SEQUENCIAL_NOTA_ENTRADA") + antes.mid(estrela + 1) + base +
           texto.mid(at + base.size())},
          lista};
}

}  // namespace

TF_NotasEntrada::TF_NotasEntrada(QWidget* parent)
    : TF_EntryGrid2(parent), ui(std::make_unique<Ui::TF_NotasEntrada>()) {
  setObjectName(QStringLiteral("F_NotasEntrada"));
  setWindowTitle(QStringLiteral("Notas Entrada"));
  resize(1240, 600);
  ui->setupUi(clientArea());
  Combo_Empresa = ui->Combo_Empresa;
  TirvelDateTimeEdit1 = ui->TirvelDateTimeEdit1;
  TirvelDateTimeEdit2 = ui->TirvelDateTimeEdit2;
  CkbFechadas = ui->CkbFechadas;
  CkbCanceladas = ui->CkbCanceladas;
  CkbDenegadas = ui->CkbDenegadas;
  b_executa = ui->b_executa;
  Label5 = ui->Label5;
  DBGrid1 = ui->DBGrid1;
  Label5->hide();

  data::Session& db = *DataModule_Library->Database1;
  auto consulta = [&](const char* nome) {
    auto* q = new data::Query(db, this);
    q->setObjectName(QString::fromLatin1(nome));
    return q;
  };
  Q_Nota_Entrada = consulta("Q_Nota_Entrada");
  Q_Nota_Entrada->setSql(SqlNotaEntrada());
  Upd_Nota_Entrada = new data::UpdateSql(this);
  Upd_Nota_Entrada->setObjectName(QStringLiteral("Upd_Nota_Entrada"));
  Upd_Nota_Entrada->modifySql = SqlAtualizacaoNotaEntrada();
  Q_Nota_Entrada->setUpdateObject(Upd_Nota_Entrada);
  Q_Nota_Entrada->setCachedUpdates(true);
  // The grid paints the first rows, the rest follows; of a long period only the parts
  // near the rows in use stay in memory, the others are read again by key when needed.
  // The invoices' keys are found first and the rows with their descriptions are read
  // for the keys of the parts in use only; ordered by a column or narrowed by the
  // filter, the keys come in that order and the parts are read as before. Parts of 250
  // rows keep the first screen of a typical day as quick as a plain read (reading 2 000
  // descriptions before the first paint cost about half a second); sixteen of them stay
  // in memory.
  Q_Nota_Entrada->setFetchInChunks(250);
  Q_Nota_Entrada->setWindowedRead(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 16,
                                  [lista = Q_Nota_Entrada->sql()](const QStringList& sql) {
                                    return ChavesDaLista(lista, sql);
                                  });
  // The list's statement starts from the invoice and joins its descriptions to it: a part
  // of keys is planned in the order written.
  Q_Nota_Entrada->setPartsPlannedAsWritten(true);
  Q_Nota_Entrada->beforeOpen = [this](data::DataSet&) { Q_Nota_EntradaBeforeOpen(); };
  Q_Nota_Entrada->afterOpen = [this](data::DataSet&) { Q_Nota_EntradaAfterOpen(); };
  Q_Nota_Entrada->afterScroll = [this](data::DataSet&) { Q_Nota_EntradaAfterScroll(); };
  Q_Nota_Entrada->beforePost = [this](data::DataSet&) { Q_Nota_EntradaBeforePost(); };
  DS_Nota_Entrada = new widgets::DataSource(Q_Nota_Entrada, this);
  DS_Nota_Entrada->setObjectName(QStringLiteral("DS_Nota_Entrada"));

  Q_Empresa = consulta("Q_Empresa");
  Q_Empresa->setSql(SqlEmpresa());
  Q_Categoria = consulta("Q_Categoria");
  Q_Categoria->setSql(QStringList{
      QStringLiteral("SELECT ATUALIZA_ESTOQUE_ENTRADA FROM ZORVA_MAT.CATEGORIA_NOTA_ENTRADA"),
      QStringLiteral(" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada")});
  Q_ConfigZorva = consulta("Q_ConfigZorva");
  Q_ConfigZorva->setSql(QStringLiteral("SELECT CODIGO_PAIS_EMPRESA FROM ZORVA.CONFIG_ZORVA"));
  Q_NotaEntradaParametro = consulta("Q_NotaEntradaParametro");
  Q_NotaEntradaParametro->setSql(QStringList{
      QStringLiteral("SELECT MASCARA_NUMERO_DOCUMENTO FROM ZORVA_MAT.NOTA_ENTRADA_PARAMETROS"),
      QStringLiteral(" WHERE CODIGO_EMPRESA = :codigo_empresa")});
  SP_DESCRICAO_SITUACAO_TELAS = consulta("SP_DESCRICAO_SITUACAO_TELAS");
  SP_DESCRICAO_SITUACAO_TELAS->setSql(
      QStringLiteral("SELECT * FROM ZORVA_NFE.DESCRICAO_SITUACAO_TELAS(:SITUACAO)"));

  montaGrade();
  ligaComandos();
  FormCreate();
  criaDetalhe();
}

TF_NotasEntrada::~TF_NotasEntrada() {
  // The header editor goes first, while the session it clears its flag on is there;
  // then the base's destruction step: the list's query closes.
  delete detalhe_.data();
  if (Q_Nota_Entrada) Q_Nota_Entrada->close();
}

TF_NotasEntrada* TF_NotasEntrada::Create() {
  F_NotasEntrada = new TF_NotasEntrada;
  return F_NotasEntrada;
}

void TF_NotasEntrada::FormCreate() {
  // The base's query is the list's; the header editor plugs in through
  // AlteraRegistroDetalhe.
  MainTable = Q_Nota_Entrada;
}

// The header editor is built the first time it is needed: the list opens and scrolls
// without the editor's fields following every row.
TF_NotasEntradaDetalhe* TF_NotasEntrada::detalhe() {
  if (detalhe_) return detalhe_;
  detalhe_ = new TF_NotasEntradaDetalhe(DS_Nota_Entrada, this);
  F_NotasEntradaDetalhe = detalhe_;
  // The editor is the list's: it reads the list's rights, so that a list showing
  // "&Visualiza" opens it view-only whatever rows the editor's own window has.
  detalhe_->JanelaDireitos = this;
  // After the header row is written, inside the same save: the database recalculates
  // the invoice (totals from the items). A failure there undoes the whole save.
  detalhe_->OnCommit = [this](bool exclusao) {
    if (exclusao) return;
    AtualizaNotaEntrada(
        Q_Nota_Entrada->session(),
        Q_Nota_Entrada->fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value());
  };
  // Once committed, the row is read again so that the list shows what the
  // recalculation stored.
  detalhe_->AposGravar = [this] { ReleNotaAtual(); };
  return detalhe_;
}

void TF_NotasEntrada::criaDetalhe() {
  GerenciarNFe = GerenciadorNFeInstalado();
  GerenciarCCE = CartaCorrecaoNotaInstalada();
  AlteraRegistroDetalhe = [this](data::Query& notas, bool empresaEditavel) {
    TF_NotasEntradaDetalhe* detalhe = this->detalhe();
    if (!detalhe) return;
    detalhe->DBEdit5->setEnabled(empresaEditavel);
    detalhe->b_empresa->setEnabled(empresaEditavel);
    // The editor's header fields are bound to this list's source: a list showing
    // "&Visualiza" lends it read-only for the visit, so that they show and behave
    // as read-only fields.
    struct Emprestimo {
      widgets::DataSource* fonte;
      bool antes;
      ~Emprestimo() {
        if (fonte) fonte->setReadOnly(antes);
      }
    } emprestimo{DS_Nota_Entrada, DS_Nota_Entrada->readOnly()};
    if (NO_Update) DS_Nota_Entrada->setReadOnly(true);
    detalhe->AlteraRegistro(notas);
  };
}

void TF_NotasEntrada::Q_Nota_EntradaBeforePost() {
  // The checks read the header editor's state for this row (its access-key field,
  // its account rule), so they gate the posts the editor makes while it is open on
  // the row; a post the program makes on its own (no editor showing) is not a
  // user's entry and is not gated here.
  TF_NotasEntradaDetalhe* detalhe = F_NotasEntradaDetalhe;
  if (!detalhe || !detalhe->isVisible() || detalhe->MainTable != Q_Nota_Entrada) return;
  const ResultadoNota r = VerificaNotaAntesGravar(*Q_Nota_Entrada, Q_Nota_Entrada->session(),
                                                  detalhe->contextoVerificacao());
  if (r) detalhe->MostraRecusa(*r);
}

void TF_NotasEntrada::ReleNotaAtual() {
  data::Query& q = *Q_Nota_Entrada;
  if (!q.active() || q.isEmpty() || q.state() != data::DataSetState::Browse ||
      q.updateStatus() != data::UpdateStatus::Unmodified)
    return;
  // The list's own statement and filters, narrowed to this invoice.
  data::Query linha(q.session());
  linha.setSql(q.sql());
  for (const data::Param& p : q.params())
    if (data::Param* d = linha.params().find(p.name())) *d = p;
  linha.paramByName(QStringLiteral("CHAVE"))
      .setValue(q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).value());
  linha.open();
  // No longer within the list's filters: the row stays as it was saved.
  if (linha.isEmpty()) return;
  QVariantList valores;
  valores.reserve(q.fieldCount());
  for (int i = 0; i < q.fieldCount(); ++i) {
    const data::Field* f = linha.findField(q.field(i).fieldName());
    valores << (f ? f->value() : q.field(i).value());
  }
  q.refreshCurrentRow(valores);
}

void TF_NotasEntrada::montaGrade() {
  DBGrid1->setDataSource(DS_Nota_Entrada);
  DBGrid1->setReadOnly(true);
  // Widths on screen: the columns fit the window at its initial 1000 pixels; what a
  // wider window gives goes to the name and to the last column, whose texts are long. Print widths:
  // the landscape page of the listing holds every column, the total included.
  struct Coluna {
    const char* campo;
    const char* titulo;
    int tela, impressao;
  };
  const Coluna colunas[] = {
      {"CODIGO_MODELO_DOCUMENTO", "Mod.", 34, 30},
      {"ESPECIE", "Esp.", 34, 30},
      {"SERIE", "Série", 38, 32},
      {"NOTA_ENTRADA", "Documento", 66, 64},
      {"DESC_SITUACAO", "Situação", 74, 64},
      {"DESC_FORMA_EMISSAO", "Modo", 54, 44},
      {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 58, 56},
      {"CODIGO_CLIENTE_FORNECEDOR", "Remetente", 62, 62},
      {"NOME_CLIENTE_FORNECEDOR", "Razão Social", 176, 170},
      {"DATA_EMISSAO", "Emissão", 72, 62},
      {"DATA_ENTRADA", "Entrada", 72, 62},
      {"VALOR_TOTAL", "Valor Total", 84, 74},
      {"CCE", "CCe", 34, 28},
      {"CRIACAO", "Criação", 96, 136},
  };
  QVector<widgets::DbColumn> definicoes;
  for (const Coluna& c : colunas) {
    widgets::DbColumn d =
        widgets::column(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.tela);
    d.printWidth = c.impressao;
    definicoes << d;
  }
  DBGrid1->setColumns(definicoes);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setStretchColumns(
      {QStringLiteral("NOME_CLIENTE_FORNECEDOR"), QStringLiteral("CRIACAO")});
  frame::applyGridStyles(DBGrid1);
  DBGrid1->setItemDelegateForColumn(DBGrid1->gridModel()->sectionOf(QStringLiteral("CCE")),
                                    new CorDeFundoDelegate(CorBgr(13434363), DBGrid1));
  // Text colour by the row's state, as the boxes of that state show it.
  DBGrid1->setRowColours([this](int row) -> std::optional<widgets::RowColours> {
    const data::Field* sit = Q_Nota_Entrada->findField(QStringLiteral("SITUACAO"));
    const data::Field* baixa = Q_Nota_Entrada->findField(QStringLiteral("DATA_BAIXA_DIVERGENCIA"));
    if (!sit || !baixa) return std::nullopt;
    const EstadoNota estado = EstadoDaNota(Q_Nota_Entrada->valueAt(row, sit->index()).toString(),
                                           !Q_Nota_Entrada->isNullAt(row, baixa->index()));
    QCheckBox* caixa = estado == EstadoNota::Fechada     ? CkbFechadas
                       : estado == EstadoNota::Cancelada ? CkbCanceladas
                       : estado == EstadoNota::Denegada  ? CkbDenegadas
                                                         : nullptr;
    if (!caixa) return std::nullopt;
    return widgets::RowColours{QColor(), caixa->palette().color(QPalette::WindowText)};
  });
  connect(DBGrid1, &widgets::DbGrid::titleClicked, this,
          [this](const QString& campo) { guarded([this, campo] { DBGrid1TitleClick(campo); }); });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { B_Altera->click(); });
}

void TF_NotasEntrada::ligaComandos() {
  // Invoices are neither created nor deleted here.
  for (QAction* a : ToolBar1->actions())
    if (ToolBar1->widgetForAction(a) == B_Novo || ToolBar1->widgetForAction(a) == B_Exclui)
      a->setVisible(false);
  for (QAction* a : {Novo1, Exclui1, Permisses1}) a->setVisible(false);
  Altera1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
  B_Print->setText(QStringLiteral("&Imprimir"));
  Imprime1->setText(QStringLiteral("&Imprimir"));
  B_Print->setEnabled(true);
  Imprime1->setEnabled(true);

  BtneDoc = addToolButton(QStringLiteral("BtneDoc"), QStringLiteral("e&Doc"),
                          QStringLiteral("Abrir gerenciador eDoc"), B_Sair);
  btnCartaCorrecao =
      addToolButton(QStringLiteral("btnCartaCorrecao"), QStringLiteral("&Carta Correção"),
                    QStringLiteral("Impressão da Carta de Correção"), B_Sair);
  btnHistorico = addToolButton(QStringLiteral("btnHistorico"), QStringLiteral("&Histórico"),
                               QStringLiteral("Exibir Histórico de Alteração"), B_Sair);
  BtneDoc->setEnabled(false);
  btnCartaCorrecao->setEnabled(false);
  btnHistorico->setEnabled(false);

  auto item = [this](const char* nome, const QString& texto, const QKeySequence& tecla) {
    QAction* a = new QAction(texto, this);
    a->setObjectName(QString::fromLatin1(nome));
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->insertAction(Sair1, a);
    addAction(a);
    return a;
  };
  ExecutaConsulta1 =
      item("ExecutaConsulta1", QStringLiteral("Executa Consulta"), QKeySequence(Qt::Key_F9));
  eDoc1 = item("eDoc1", QStringLiteral("eDoc"), QKeySequence(Qt::CTRL | Qt::Key_E));
  CartaCorreo1 =
      item("CartaCorreo1", QStringLiteral("Carta Correção"), QKeySequence(Qt::CTRL | Qt::Key_R));
  Histrico1 = item("Histrico1", QStringLiteral("Histórico"), QKeySequence(Qt::CTRL | Qt::Key_H));
  eDoc1->setEnabled(false);
  CartaCorreo1->setEnabled(false);
  Histrico1->setEnabled(false);

  connect(b_executa, &QPushButton::clicked, this,
          [this] { guarded([this] { b_executaClick(); }); });
  connect(ExecutaConsulta1, &QAction::triggered, this, [this] {
    if (b_executa->isEnabled()) guarded([this] { b_executaClick(); });
  });
  connect(BtneDoc, &QToolButton::clicked, this, [this] { guarded([this] { BtneDocClick(); }); });
  connect(eDoc1, &QAction::triggered, BtneDoc, &QToolButton::click);
  connect(btnCartaCorrecao, &QToolButton::clicked, this,
          [this] { guarded([this] { btnCartaCorrecaoClick(); }); });
  connect(CartaCorreo1, &QAction::triggered, btnCartaCorrecao, &QToolButton::click);
  connect(btnHistorico, &QToolButton::clicked, this,
          [this] { guarded([this] { btnHistoricoClick(); }); });
  connect(Histrico1, &QAction::triggered, btnHistorico, &QToolButton::click);
  connect(Combo_Empresa, &QComboBox::currentIndexChanged, this, &TF_NotasEntrada::empresaEscolhida);
}

double TF_NotasEntrada::empresaDoCombo() const {
  if (!Q_Empresa->active() || Q_Empresa->isEmpty()) return 0;
  return Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
}

void TF_NotasEntrada::empresaEscolhida(int indice) {
  if (indice < 0 || !Q_Empresa->active()) return;
  Q_Empresa->locate(QStringLiteral("CODIGO_EMPRESA"), Combo_Empresa->itemData(indice));
}

void TF_NotasEntrada::FormShow() {
  guarded([this] {
    Q_ConfigZorva->close();
    Q_ConfigZorva->open();
    Q_Empresa->close();
    Q_Empresa->open();
    {
      const QSignalBlocker bloqueio(Combo_Empresa);
      Combo_Empresa->clear();
      for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        Combo_Empresa->addItem(Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                               Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
      Q_Empresa->first();
      Combo_Empresa->setCurrentIndex(-1);
    }
    // The current company; one the user may not see leaves the list's first entry.
    const int atual = Combo_Empresa->findData(EmpresaAtual());
    Combo_Empresa->setCurrentIndex(atual >= 0 ? atual : 0);
    const QDate hoje = QDate::currentDate();
    TirvelDateTimeEdit1->setDate(hoje);
    TirvelDateTimeEdit2->setDate(hoje);
    Q_Nota_Entrada->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresaDoCombo());
    Q_Nota_Entrada->paramByName(QStringLiteral("CHAVE")).setAsFloat(0);
  });
  TF_EntryGrid2::FormShow();
  guarded([this] {
    leSituacoesTelas();
    BtneDoc->setEnabled(bool(GerenciarNFe));
    eDoc1->setEnabled(BtneDoc->isEnabled());
    btnCartaCorrecao->setEnabled(bool(GerenciarCCE));
    CartaCorreo1->setEnabled(btnCartaCorrecao->isEnabled());
  });
}

void TF_NotasEntrada::leSituacoesTelas() {
  const struct {
    const char* letra;
    QCheckBox* caixa;
  } situacoes[] = {{"C", CkbCanceladas}, {"R", CkbDenegadas}, {"F", CkbFechadas}};
  for (const auto& s : situacoes) {
    SP_DESCRICAO_SITUACAO_TELAS->close();
    SP_DESCRICAO_SITUACAO_TELAS->paramByName(QStringLiteral("SITUACAO"))
        .setAsString(QString::fromLatin1(s.letra));
    SP_DESCRICAO_SITUACAO_TELAS->open();
    s.caixa->setText(
        SP_DESCRICAO_SITUACAO_TELAS->fieldByName(QStringLiteral("SITUACAO")).asString());
    const QColor cor = CorPorNome(
        SP_DESCRICAO_SITUACAO_TELAS->fieldByName(QStringLiteral("COR_LABEL")).asString());
    QPalette p = s.caixa->palette();
    p.setColor(QPalette::WindowText, cor.isValid() ? cor : palette().color(QPalette::WindowText));
    s.caixa->setPalette(p);
  }
  SP_DESCRICAO_SITUACAO_TELAS->close();
  DBGrid1->viewport()->update();
}

void TF_NotasEntrada::verificaPeriodo() {
  const QString erro = VerificaPeriodo(TirvelDateTimeEdit1->date(), TirvelDateTimeEdit2->date());
  if (!erro.isEmpty()) {
    widgets::Dialogs::warning(erro);
    TirvelDateTimeEdit2->setFocus();
    throw widgets::SilentAbort();
  }
}

void TF_NotasEntrada::Q_Nota_EntradaBeforeOpen() {
  verificaPeriodo();
  poeParametros();
}

void TF_NotasEntrada::poeParametros() {
  auto sn = [](QCheckBox* c) { return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); };
  data::Query& q = *Q_Nota_Entrada;
  q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresaDoCombo());
  q.paramByName(QStringLiteral("DATA_INICIAL")).setAsDate(TirvelDateTimeEdit1->date());
  q.paramByName(QStringLiteral("DATA_FINAL")).setAsDate(TirvelDateTimeEdit2->date());
  q.paramByName(QStringLiteral("FECHADA")).setAsString(sn(CkbFechadas));
  q.paramByName(QStringLiteral("CANCELADA")).setAsString(sn(CkbCanceladas));
  q.paramByName(QStringLiteral("DENEGADA")).setAsString(sn(CkbDenegadas));
  if (!q.params().byName(QStringLiteral("CHAVE")).bound())
    q.paramByName(QStringLiteral("CHAVE")).setAsFloat(0);
}

void TF_NotasEntrada::Q_Nota_EntradaAfterOpen() {
  data::Query& q = *Q_Nota_Entrada;
  // The number mask follows the chosen company, or the current one for "<Todas>"; it is
  // used in country 5860 only, and read only there.
  if (Q_ConfigZorva->active() && !Q_ConfigZorva->isEmpty() &&
      Q_ConfigZorva->fieldByName(QStringLiteral("CODIGO_PAIS_EMPRESA")).asInteger() == 5860) {
    const double empresa = empresaDoCombo() > 0 ? empresaDoCombo() : EmpresaAtual();
    Q_NotaEntradaParametro->close();
    Q_NotaEntradaParametro->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(empresa);
    Q_NotaEntradaParametro->open();
    const QString mascara =
        Q_NotaEntradaParametro->fieldByName(QStringLiteral("MASCARA_NUMERO_DOCUMENTO")).asString();
    if (data::Field* f = q.findField(QStringLiteral("NOTA_ENTRADA"))) {
      f->setDisplayFormat(mascara);
      f->setEditMask(TraduzMascara(mascara).inputMask);
    }
  }
  for (const QString& nome : kCamposValor)
    if (data::Field* f = q.findField(nome)) f->setDisplayFormat(QStringLiteral("###,###,##0.00"));
  if (data::Field* f = q.findField(QStringLiteral("SUBSTITUICAO_ICMS")))
    f->setDisplayFormat(QStringLiteral(",0.00"));
  if (data::Field* f = q.findField(QStringLiteral("CHAVE_ACESSO_NFE")))
    f->setEditMask(TraduzMascara(QString::fromLatin1(MascaraChaveAcesso)).inputMask);
  // Opening lands on the first row: the history command follows it, by the flag the row
  // was read with a moment ago.
  Q_Nota_EntradaAfterScroll(false);
}

bool TF_NotasEntrada::atualizaValorExibido(const QString& campo, const QVariant& valor) {
  data::Query& q = *Q_Nota_Entrada;
  if (!q.active() || q.isEmpty() || q.state() != data::DataSetState::Browse ||
      q.updateStatus() != data::UpdateStatus::Unmodified)
    return false;
  const data::Field& alvo = q.fieldByName(campo);
  QVariantList valores;
  valores.reserve(q.fieldCount());
  for (int i = 0; i < q.fieldCount(); ++i)
    valores << (i == alvo.index() ? valor : q.field(i).value());
  q.refreshCurrentRow(valores);
  return true;
}

void TF_NotasEntrada::Q_Nota_EntradaAfterScroll(bool releHistorico) {
  data::Query& q = *Q_Nota_Entrada;
  bool historico = false;
  if (q.active() && !q.isEmpty()) {
    historico = q.fieldByName(QStringLiteral("HISTORICO")).asInteger() == 1;
    if (!historico && releHistorico) {
      // History may have been written since the list was read.
      data::Query conta(q.session());
      conta.setSql(QStringList{QStringLiteral("SELECT /*PRG# 6773*/ COUNT(1) qtde"),
                               QStringLiteral("  FROM ZORVA_MAT.HISTORICO_ALTERACAO_NF_ENTRADA"),
                               QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial")});
      conta.paramByName(QStringLiteral("sequencial"))
          .setAsFloat(q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat());
      conta.open();
      if (conta.fieldByName(QStringLiteral("qtde")).asInteger() > 0) {
        historico = true;
        atualizaValorExibido(QStringLiteral("HISTORICO"), 1);
      }
    }
  }
  btnHistorico->setEnabled(historico);
  Histrico1->setEnabled(historico);
}

void TF_NotasEntrada::DBGrid1TitleClick(const QString& fieldName) {
  data::Query& q = *Q_Nota_Entrada;
  // Ordered by the column as the result names it.
  const data::Field* f = q.findField(fieldName);
  const QString campo = f ? f->fieldName() : fieldName;
  // Re-ordering runs the statement again: whatever refuses it or makes it fail (a
  // period the opening refuses, a lost connection) is found before the rows are
  // dropped, so that a failed click leaves the list as it was.
  verificaPeriodo();
  if (q.active()) {
    poeParametros();
    // Read by keys, the ordered list runs its key statement and, for the rows, the list's
    // own statement, which is running now: the trial is of the key statement.
    const QString ordenada = OrderedSql(q.sqlText(), campo, true);
    const data::Query::KeyedStatements chaves =
        q.keyedStatementsFor(ordenada.split(QLatin1Char('\n')));
    data::Query ensaio(q.session());
    ensaio.setSql(QStringLiteral("SELECT * FROM (\n") +
                  (chaves.keys.isEmpty() ? ordenada : chaves.keys.join(QLatin1Char('\n'))) +
                  QStringLiteral("\n) ENSAIO LIMIT 0"));
    for (const data::Param& p : q.params())
      if (data::Param* d = ensaio.params().find(p.name())) *d = p;
    ensaio.open();
  }
  const QStringList anterior = q.sql();
  try {
    OnCliqueTitulo(DBGrid1, campo);
  } catch (...) {
    // Failed after all: the statement as it was, and its rows again when they can be read.
    if (q.sql() != anterior) {
      q.setSql(anterior);
      try {
        q.open();
      } catch (...) {
      }
    }
    throw;
  }
}

void TF_NotasEntrada::b_executaClick() {
  const QString erro = VerificaPeriodo(TirvelDateTimeEdit1->date(), TirvelDateTimeEdit2->date());
  if (!erro.isEmpty()) {
    // The rows on screen stay as they are.
    widgets::Dialogs::warning(erro);
    TirvelDateTimeEdit2->setFocus();
    throw widgets::SilentAbort();
  }
  Q_Nota_Entrada->close();
  Q_Nota_Entrada->open();
}

void TF_NotasEntrada::B_AlteraClick() {
  TF_EntryGrid2::B_AlteraClick();
  data::Query& q = *Q_Nota_Entrada;
  if (!q.active() || q.isEmpty()) return;
  Q_Categoria->close();
  Q_Categoria->paramByName(QStringLiteral("sequencial_categoria_entrada"))
      .setAsFloat(q.fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).asFloat());
  Q_Categoria->open();
  // Categories that do not move stock let the header change the company.
  const bool empresaEditavel =
      Q_Categoria->fieldByName(QStringLiteral("ATUALIZA_ESTOQUE_ENTRADA")).asString() !=
      QLatin1String("N");
  const data::Bookmark marca = q.bookmark();
  if (AlteraRegistroDetalhe) AlteraRegistroDetalhe(q, empresaEditavel);
  Q_Nota_EntradaAfterScroll();
  if (q.active() && q.bookmarkValid(marca)) q.gotoBookmark(marca);
}

void TF_NotasEntrada::B_PrintClick() {
  Grid = DBGrid1;
  TF_EntryGrid2::B_PrintClick();
}

void TF_NotasEntrada::BtneDocClick() {
  data::Query& q = *Q_Nota_Entrada;
  const data::Field* id = q.active() ? q.findField(QStringLiteral("ID_NOTA_FISCAL")) : nullptr;
  if (!id || q.isEmpty() || id->isNull()) {
    widgets::Dialogs::information(QStringLiteral(
        "Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"));
    return;
  }
  if (GerenciarNFe) GerenciarNFe(int(id->asInteger()));
  // The manager may have changed any invoice: everything is read again.
  q.close();
  q.open();
}

void TF_NotasEntrada::btnCartaCorrecaoClick() {
  if (!GerenciarCCE) return;
  data::Query& q = *Q_Nota_Entrada;
  const data::Field* id = q.active() ? q.findField(QStringLiteral("ID_NOTA_FISCAL")) : nullptr;
  qint16 quantidade = 0;
  // Not authorised: the window said so and aborts silently; nothing else happens.
  GerenciarCCE(id && !q.isEmpty() ? int(id->asInteger()) : 0, quantidade);
  try {
    atualizaValorExibido(QStringLiteral("CCE"), int(quantidade));
  } catch (const std::exception& e) {
    widgets::Dialogs::message(widgets::MsgIcon::Warning, QStringLiteral("Atenção"),
                              QStringLiteral("Problemas ao atualizar a quantidade de CCe´s!") +
                                  QLatin1Char('\r') + QString::fromUtf8(e.what()));
  }
}

void TF_NotasEntrada::btnHistoricoClick() {
  data::Query& q = *Q_Nota_Entrada;
  if (!q.active() || q.isEmpty()) return;
  std::unique_ptr<TF_HistoricoAlteracaoNFEntrada> janela(new TF_HistoricoAlteracaoNFEntrada(this));
  F_HistoricoAlteracaoNFEntrada = janela.get();
  janela->SetSequencialNota(q.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).asFloat());
  janela->exec();
}
