/*
 * Builds the SQL for the payment records of a payable title and drives the editor tab that lists
 * them. AbaModalidade opens two queries for the title: the records and their totals. An insert is
 * filled in by preencheNovo and a post is checked by verificaAntesDeGravar, both called from the
 * hooks of the records' query. Each button hands the work to the current EditorModalidade and then
 * reopens everything, which recomputes the buttons and the title's VALOR_CARTEIRA. At the end
 * stands the editor used until another one is set; it can only delete.
 */
#include "payables/windows/ModalidadeTitulo.h"

#include <QApplication>
#include <QDate>
#include <QToolButton>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "payables/windows/RegrasModalidade.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"
#include "platform/money/Money.h"

namespace modalidade {

namespace ed = frame::editor;

namespace {

// The favoured-party columns the record takes from the supplier, else from its entity's
// first active account (nothing there for the last three).
struct Padrao {
  // The record's own column, in lower case; colunas() has the same names in upper case, so the two
  // are compared without regard to case.
  const char* coluna;
  const char* fornecedor;
  // Null when the account has no such column; the supplier's value is then the last choice.
  const char* conta;
};
// Each row takes its column out of the plain select list and puts a coalesce there under the same
// name. The column must also be in colunas(), or the query would show a value that the insert and
// the update do not write.
const Padrao kPadroes[] = {
    {"codigo_banco_fornecedor", "codigo_banco", "codigo_banco"},
    {"codigo_agencia_fornecedor", "codigo_agencia", "agencia"},
    {"digito_agencia_fornecedor", "digito_agencia", "digito_agencia"},
    {"conta_corrente_fornecedor", "conta_corrente_fornecedor", "conta"},
    {"digito_conta_fornecedor", "digito_conta_corrente", "digito_conta"},
    {"tipo_pessoa_favorecido", "tipo_pessoa", nullptr},
    {"tipo_chave", "tipo_chave", nullptr},
    {"chave_pix", "chave_pix", nullptr},
};

// A missing field and a null both count as 0, so callers can subtract amounts without testing them
// first.
money::Money dinheiroDe(const data::DataSet& q, const char* nome) {
  data::Field* f = q.findField(QString::fromLatin1(nome));
  return f && !f->isNull() ? ArredondaValor(f->value()) : money::Money{};
}

}  // namespace

// The one list behind the select, the insert and the update: a name added here reaches all three,
// and must therefore be a real column of titulo_pagar_modalidade. The names also serve as
// parameter names in the update statements, so the select has to return them unchanged.
const QStringList& colunas() {
  static const QStringList c{"ID_TITULO_PAGAR_MODALIDADE",
                             "SEQUENCIAL_TITULO_PAGAR",
                             "VALOR",
                             "MODALIDADE_PAGAMENTO",
                             "RAZAO_SOCIAL_FAVORECIDO",
                             "TIPO_PESSOA_FAVORECIDO",
                             "CNPJ_CPF_FAVORECIDO",
                             "CODIGO_BANCO_FORNECEDOR",
                             "CODIGO_AGENCIA_FORNECEDOR",
                             "DIGITO_AGENCIA_FORNECEDOR",
                             "CONTA_CORRENTE_FORNECEDOR",
                             "DIGITO_CONTA_FORNECEDOR",
                             "TIPO_DOCUMENTO",
                             "CAMPO_LIVRE",
                             "FINALIDADE_DOC",
                             "TIPO_CONTA",
                             "INSTRUCAO",
                             "CARTEIRA",
                             "FATOR_VENCIMENTO",
                             "CODIGO_EMPRESA_LOCAL",
                             "NOSSO_NUMERO",
                             "VALOR_DOCUMENTO",
                             "CODIGO_BANCO",
                             "DIGITO_CODIGO_BARRA",
                             "HORA_CONSULTA_SALDO",
                             "CODIGO_BANCO_MODALIDADE",
                             "CODIGO_COMPENSACAO",
                             "ID_PARAMETRO_PAGAMENTO_INSS",
                             "DESCRICAO_MODALIDADE",
                             "TIPO_CONTRIBUINTE",
                             "ID_CONTRIBUINTE",
                             "NOME_CONTRIBUINTE",
                             "CODIGO_RECEITA_TRIBUTO",
                             "NUMERO_REFERENCIA_TRIBUTO",
                             "CODIGO_DIVIDA_ATIVA",
                             "INSCRICAO_ESTADUAL",
                             "NUMERO_PARCELA_NOTIFICACAO",
                             "EXERCICIO",
                             "RENAVAM",
                             "UNIDADE_FEDERATIVA",
                             "CODIGO_MUNICIPIO",
                             "PLACA",
                             "VALOR_RECEITA_BRUTA_ACUMULADA",
                             "PAGAMENTO_FGTS",
                             "ID_FGTS",
                             "NUMERO_LACRE_CONECT_SOCIAL",
                             "DIGITO_LACRE_CONECT_SOCIAL",
                             "CODIGO_FILIAL",
                             "LINHA_DIGITAVEL_BOLETO",
                             "VALOR_HONORARIO",
                             "CODIGO_INDICE",
                             "CODIGO_BARRA_BOLETO",
                             "VALOR_OUTRAS_ENTIDADES",
                             "ID_TIPO_CODBAR",
                             "NOVO_RENAVAM",
                             "CODIGO_RASTREAMENTO",
                             "RECONHECIMENTO_DIVIDA",
                             "CODIGO_MOTIVO_ALEGACAO",
                             "MOEDA",
                             "DATA_VENCIMENTO_BOLETO",
                             "DATA_PAGAMENTO_BOLETO",
                             "RAZAO_SOCIAL_PAGADOR",
                             "TIPO_PESSOA_PAGADOR",
                             "CNPJ_CPF_PAGADOR",
                             "RAZAO_SOCIAL_SACADOR",
                             "TIPO_PESSOA_SACADOR",
                             "CNPJ_CPF_SACADOR",
                             "TIPO_CHAVE",
                             "CHAVE_PIX",
                             "PIX_QRCODE",
                             "INDICATIVO_FORMA_PAGAMENTO",
                             "COMP_TIPO_SERVICO",
                             "FINALIDADE_TED"};
  return c;
}

// Splits colunas() into columns read straight from the record and columns with a default, then
// places both into the statement. Its only parameter is SEQUENCIAL_TITULO_PAGAR, which appears
// several times.
QString sqlTituloModalidade() {
  QStringList proprias;
  for (const QString& c : colunas()) {
    bool padrao = false;
    for (const Padrao& p : kPadroes)
      if (c.compare(QLatin1String(p.coluna), Qt::CaseInsensitive) == 0) padrao = true;
    if (!padrao) proprias << QStringLiteral("m.") + c.toLower();
  }
  QStringList padroes;
  // For example codigo_banco_fornecedor becomes coalesce(m.codigo_banco_fornecedor,
  // f.codigo_banco, cce.codigo_banco), while chave_pix stops at the supplier. The alias keeps the
  // record's own name, so the rest of the code does not see where the value came from.
  for (const Padrao& p : kPadroes)
    padroes << QStringLiteral("coalesce(m.%1, f.%2%3) AS %1")
                   .arg(QLatin1String(p.coluna), QLatin1String(p.fornecedor),
                        p.conta ? QStringLiteral(", cce.") + QLatin1String(p.conta) : QString());
  // One row per record: LIMIT 1 in the lateral join keeps a supplier with several active accounts
  // from repeating it, and `tot` is an aggregate without grouping, so it is exactly one row. Every
  // record thus carries the same three totals. The joins to the title and the supplier are inner,
  // so a record without either is not listed. Without records there is no row, and the totals must
  // then be taken as 0.
  return QStringLiteral(
             "SELECT /*PRG #4044*/ %1,\n"
             "       %2,\n"
             "       bf.nome AS banco_credito, bm.nome AS banco_modalidade, bm.leiaute_pagfor,\n"
             "       gps.codigo AS codigo_parametro_pag_inss,\n"
             "       substr(gps.descricao, 1, 250) AS descricao_parametro_pag_inss,\n"
             "       tot.valor_total_lancado, tot.valor_total_rejeitado, "
             "tot.valor_total_liquidado,\n"
             "       substr(m.linha_digitavel_boleto, 1, 12) AS linha_digitavel_bloco1,\n"
             "       substr(m.linha_digitavel_boleto, 13, 12) AS linha_digitavel_bloco2,\n"
             "       substr(m.linha_digitavel_boleto, 25, 12) AS linha_digitavel_bloco3,\n"
             "       substr(m.linha_digitavel_boleto, 37, 12) AS linha_digitavel_bloco4\n"
             "  FROM zorva_fin.titulo_pagar_modalidade m\n"
             "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = "
             "m.sequencial_titulo_pagar\n"
             "  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
             "  LEFT JOIN LATERAL (SELECT c.* FROM zorva_fin.conta_corrente_entidade c\n"
             "                      WHERE c.id_entidade = f.id_entidade AND c.ativa = 1\n"
             "                      ORDER BY c.id_conta_corrente_entidade LIMIT 1) cce ON true\n"
             "  LEFT JOIN zorva_fin.banco bf\n"
             "    ON bf.codigo_banco = coalesce(m.codigo_banco_fornecedor, f.codigo_banco, "
             "cce.codigo_banco)\n"
             "  LEFT JOIN zorva_fin.banco bm ON bm.codigo_banco = m.codigo_banco_modalidade\n"
             "  LEFT JOIN zorva_rh.parametro_pagamento_inss gps\n"
             "    ON gps.id_parametro_pagamento_inss = m.id_parametro_pagamento_inss\n"
             " CROSS JOIN (SELECT coalesce((SELECT sum(x.valor) FROM "
             "zorva_fin.titulo_pagar_modalidade x\n"
             "                               WHERE x.sequencial_titulo_pagar = "
             ":SEQUENCIAL_TITULO_PAGAR), 0)"
             " AS valor_total_lancado,\n"
             "                    coalesce(sum(x.valor) FILTER (WHERE i.retorno = 'R'), 0) AS "
             "valor_total_rejeitado,\n"
             "                    coalesce(sum(x.valor) FILTER (WHERE i.retorno = 'O'), 0) AS "
             "valor_total_liquidado\n"
             "               FROM zorva_fin.titulo_pagar_modalidade x\n"
             "               JOIN zorva_fin.item_pagamento_eletronico i\n"
             "                 ON i.id_titulo_pagar_modalidade = x.id_titulo_pagar_modalidade\n"
             "              WHERE x.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR) tot\n"
             " WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
             " ORDER BY m.id_titulo_pagar_modalidade")
      .arg(proprias.join(QStringLiteral(", ")), padroes.join(QStringLiteral(",\n       ")));
}

// Both totals always come back in one row, also for a title without records, because each sum
// stands in its own subquery with coalesce. EXISTS counts a record with two payments once.
// Example: records of 100, 50 and 50, one of the 50 returned with 'R' and the 100 paid, give
// valor_total 150 and valor_modalidade_baixada 100.
QString sqlTotalModalidade() {
  return QStringLiteral(
      "SELECT /*PRG #4044*/\n"
      "       coalesce((SELECT sum(m.valor) FROM zorva_fin.titulo_pagar_modalidade m\n"
      "                  WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR), 0)\n"
      "     - coalesce((SELECT sum(m.valor) FROM zorva_fin.titulo_pagar_modalidade m\n"
      "                   JOIN zorva_fin.item_pagamento_eletronico i\n"
      "                     ON i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade\n"
      "                  WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      "                    AND i.retorno = 'R'), 0) AS valor_total,\n"
      "       coalesce((SELECT sum(m.valor) FROM zorva_fin.titulo_pagar_modalidade m\n"
      "                  WHERE m.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      "                    AND EXISTS (SELECT 1 FROM zorva_fin.pagamento_titulo p\n"
      "                                 WHERE p.id_titulo_pagar_modalidade = "
      "m.id_titulo_pagar_modalidade)),"
      " 0)\n"
      "         AS valor_modalidade_baixada");
}

// The column and value lists of the insert are filled in the same loop, so their order matches by
// construction. The update and the delete find the row by the key as it was read (OLD_).
void configuraAtualizacao(data::UpdateSql& u) {
  QStringList nomes, valores, atribuicoes;
  for (const QString& c : colunas()) {
    nomes << c;
    valores << QLatin1Char(':') + c;
    // The key is inserted but never updated.
    if (c != QLatin1String("ID_TITULO_PAGAR_MODALIDADE"))
      atribuicoes << c + QStringLiteral(" = :") + c;
  }
  u.insertSql =
      QStringList{QStringLiteral("INSERT /*PRG #4044*/ INTO ZORVA_FIN.TITULO_PAGAR_MODALIDADE (%1)")
                      .arg(nomes.join(QStringLiteral(", "))),
                  QStringLiteral("VALUES (%1)").arg(valores.join(QStringLiteral(", ")))};
  u.modifySql = QStringList{
      QStringLiteral("UPDATE /*PRG #4044*/ ZORVA_FIN.TITULO_PAGAR_MODALIDADE SET"),
      atribuicoes.join(QStringLiteral(",\n")),
      QStringLiteral("WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")};
  u.deleteSql = QStringList{
      QStringLiteral("DELETE /*PRG #4044*/ FROM ZORVA_FIN.TITULO_PAGAR_MODALIDADE"),
      QStringLiteral("WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")};
}

namespace {

// Closed first, so that the open runs the statement again with the parameter just set and does not
// keep totals read before a change. The query stays open for the caller to read.
void reabreTotais(data::Query& totais, const QVariant& titulo) {
  totais.close();
  totais.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(titulo);
  totais.open();
}

// VALOR_TOTAL − VALOR_MODALIDADE_BAIXADA (0 without a row).
money::Money lancadoEmAberto(data::Query& totais) {
  if (totais.isEmpty()) return money::Money{};
  // With 150 entered and not rejected and 100 of it already paid, 50 is still waiting for payment.
  return dinheiroDe(totais, "VALOR_TOTAL") - dinheiroDe(totais, "VALOR_MODALIDADE_BAIXADA");
}

}  // namespace

// Fills the row of an insert just begun, before the user sees it. It sets fields only and posts
// nothing; the totals query is reopened for the title on the way and stays open.
void preencheNovo(data::Query& q, data::Query& totais, const QVariant& tituloChave,
                  money::Money valorAtualizado, const QVariant& fornecedor) {
  auto poe = [&](const char* c, const QVariant& v) {
    q.fieldByName(QString::fromLatin1(c)).setValue(v);
  };
  // The key is drawn from the sequence now, not by the insert statement, which expects it as a
  // parameter like any other column. A cancelled insert leaves a gap in the numbers.
  poe("ID_TITULO_PAGAR_MODALIDADE", QVariant::fromValue(qint64(ProximoSequencial(
                                        QStringLiteral("ZORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE")))));
  poe("SEQUENCIAL_TITULO_PAGAR", tituloChave);
  poe("MODALIDADE_PAGAMENTO", QStringLiteral("01"));
  poe("DESCRICAO_MODALIDADE", QStringLiteral("Crédito Conta Corrente"));
  poe("VALOR_RECEITA_BRUTA_ACUMULADA", 0);
  poe("PAGAMENTO_FGTS", 0);
  poe("VALOR_OUTRAS_ENTIDADES", 0);
  poe("CODIGO_INDICE", 1);
  reabreTotais(totais, tituloChave);
  // Proposes what is left to pay: an updated value of 500,00 with 200,00 entered and unpaid gives
  // 300,00. When more is entered than the title is worth the proposal is negative.
  poe("VALOR", (valorAtualizado - lancadoEmAberto(totais)).toDouble());
  const data::Result r = q.session().exec(
      QStringLiteral("SELECT tipo_conta FROM zorva_mat.fornecedor WHERE codigo_fornecedor = $1"),
      {data::BoundValue{fornecedor}});
  // A supplier that is not found, or one without an account type, falls to "1".
  const bool poupanca = r.rowCount() > 0 && !r.isNull(0, 0) &&
                        r.value(0, 0).toString().trimmed() == QLatin1String("2");
  poe("TIPO_CONTA", poupanca ? QStringLiteral("2") : QStringLiteral("1"));
}

// Gathers the row and the title's amounts into plain values, lets verificaGravacao decide, and
// writes back what it changed. A refusal shows its message and leaves by an exception, so that the
// post does not go through. `editor` may be null; the layout then comes from the row, and the
// callback does nothing.
void verificaAntesDeGravar(data::Query& q, data::Query& totais, const data::DataSet& titulo,
                           EditorModalidade* editor) {
  Registro r;
  for (const QString& n : q.fieldNames()) r.carrega(n, q.fieldByName(n).value());
  ContextoGravacao c;
  c.inserindo = q.state() == data::DataSetState::Insert;
  // On a change the record's former amount is passed along, since the totals read below still
  // contain it. An insert has none.
  if (data::Field* v = q.findField(QStringLiteral("VALOR")); v && !c.inserindo)
    c.valorAnterior = ArredondaValor(v->oldValue());
  const QVariant chave = titulo_detalhe::valor(titulo, "SEQUENCIAL_TITULO_PAGAR");
  // The totals are read again at each post, because other records may have been stored since the
  // last read.
  reabreTotais(totais, chave);
  c.totalLancado = lancadoEmAberto(totais);
  c.valorLiquidoTitulo = dinheiroDe(titulo, "VALOR_LIQUIDO");
  c.valorTitulo = dinheiroDe(titulo, "VALOR");
  c.valorAbertoTitulo = dinheiroDe(titulo, "VALOR_ABERTO");
  c.valorAtualizadoTitulo = dinheiroDe(titulo, "VALOR_ATUALIZADO");
  c.validarCnpjCpf =
      ValorConfiguracao(q.session(), QStringLiteral("validar_cnpj_cpf")).toString() ==
      QLatin1String("1");
  if (editor) c.leiautePagfor = editor->leiaute_pagfor();
  // The editor's layout goes first; the LEIAUTE_PAGFOR of the record's bank is used when the
  // editor has none.
  if (c.leiautePagfor.isEmpty()) c.leiautePagfor = titulo_detalhe::texto(q, "LEIAUTE_PAGFOR");
  // The grid values reach the row itself; the checks after them read them from there.
  Registro* atual = &r;
  // Called back from within the checks. The editor writes into the query's fields, so the values
  // that differ are loaded into `r` again, which the checks are working on. It holds references to
  // locals and is valid only during this call.
  c.setaValorCampoBoleto = [&](bool todos) {
    if (!editor) return;
    editor->SetaValorCampoBoleto(todos);
    for (const QString& n : q.fieldNames()) {
      const QVariant v = q.fieldByName(n).value();
      if (v != atual->valor(n)) atual->carrega(n, v);
    }
  };
  const std::optional<Recusa> recusa = verificaGravacao(r, c);
  // What the checks wrote stays in the row, also after a refusal.
  for (const QString& n : r.alterados())
    if (data::Field* f = q.findField(n); f && f->value() != r.valor(n)) f->setValue(r.valor(n));
  if (!recusa) return;
  QWidget* janela = QApplication::activeModalWidget();
  // The names are those of controls in the modal window. Any other focus value leaves the focus
  // where it is.
  const char* foco = recusa->foco == Foco::Valor             ? "DBEdit1"
                     : recusa->foco == Foco::FormaLancamento ? "DBComboBox1"
                                                             : nullptr;
  // The control is looked up in the window that is open now. Without a modal window, or with the
  // control missing or disabled, the message still appears.
  if (foco && janela)
    if (auto* w = janela->findChild<QWidget*>(QString::fromLatin1(foco)); w && w->isEnabled())
      w->setFocus();
  widgets::Dialogs::message(recusa->icone, QString(), recusa->mensagem, widgets::MsgButtons::Ok);
  // The user has already read the reason, so this exception carries no text of its own.
  throw widgets::SilentAbort();
}

// ---- the tab --------------------------------------------------------------------------

AbaModalidade::AbaModalidade(TF_Titulo_Pagar_Detalhe& editor)
    : QObject(&editor), ed_(editor), editor_(editorModalidadeIndisponivel()) {
  // The title's data set has to be a data::Query; the cast here and those in the other methods do
  // not test it. Both queries of the tab use its session, and so share its unit of work.
  data::Session& s = static_cast<data::Query*>(editor.DS_TituloPagar->dataSet())->session();
  Q_Titulo_Modalidade = new data::Query(s, this);
  Q_Titulo_Modalidade->setObjectName(QStringLiteral("Q_Titulo_Modalidade"));
  Q_Titulo_Modalidade->setSql(sqlTituloModalidade());
  Q_Titulo_Modalidade->setCachedUpdates(true);
  auto* u = new data::UpdateSql(this);
  u->setObjectName(QStringLiteral("Upd_Titulo_Modalidade"));
  configuraAtualizacao(*u);
  Q_Titulo_Modalidade->setUpdateObject(u);
  DS_Titulo_Modalidade = new widgets::DataSource(Q_Titulo_Modalidade, this);
  DS_Titulo_Modalidade->setObjectName(QStringLiteral("DS_Titulo_Modalidade"));
  Q_Total_Modalidade = new data::Query(s, this);
  Q_Total_Modalidade->setObjectName(QStringLiteral("Q_Total_Modalidade"));
  Q_Total_Modalidade->setSql(sqlTotalModalidade());

  data::DataSet& titulo = *editor.DS_TituloPagar->dataSet();
  // The hooks are set before the first open, so even the first read gets its formats. They capture
  // the tab and the title's data set, which must both outlive the query's use.
  Q_Titulo_Modalidade->afterInsert = [this, &titulo](data::DataSet&) {
    // The supplier typed in the control goes before the stored one, as it may not have reached the
    // field yet. Only an empty or missing control falls back to CODIGO_FORNECEDOR.
    auto* fornecedor = ed_.findChild<widgets::DbEdit*>(QStringLiteral("DBEdit2"));
    preencheNovo(*Q_Titulo_Modalidade, *Q_Total_Modalidade,
                 titulo_detalhe::valor(titulo, "SEQUENCIAL_TITULO_PAGAR"),
                 dinheiroDe(titulo, "VALOR_ATUALIZADO"),
                 fornecedor && !fornecedor->text().trimmed().isEmpty()
                     ? QVariant(fornecedor->text().trimmed())
                     : titulo_detalhe::valor(titulo, "CODIGO_FORNECEDOR"));
  };
  Q_Titulo_Modalidade->beforePost = [this, &titulo](data::DataSet&) {
    // The editor is fetched at the time of the post, so one installed later by setEditor is the
    // one that is used.
    verificaAntesDeGravar(*Q_Titulo_Modalidade, *Q_Total_Modalidade, titulo, editor_.get());
  };
  Q_Titulo_Modalidade->afterOpen = [this](data::DataSet& q) {
    for (const char* c : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA",
                          "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
      if (data::Field* f = q.findField(QString::fromLatin1(c)))
        f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
  };

  if (auto* grade = ed_.findChild<widgets::DbGrid*>(QStringLiteral("DBGrid3"))) {
    // The grid gets a source of its own over the same query: read-only, so that typing in the grid
    // changes nothing, while DS_Titulo_Modalidade remains free for editing.
    auto* leitura = new widgets::DataSource(Q_Titulo_Modalidade, this);
    leitura->setReadOnly(true);
    grade->setDataSource(leitura);
    using widgets::column;
    grade->setColumns({
        column(QStringLiteral("CODIGO_BANCO_MODALIDADE"), QStringLiteral("Banco"), 50),
        column(QStringLiteral("MODALIDADE_PAGAMENTO"), QStringLiteral("Modalidade"), 70),
        column(QStringLiteral("DESCRICAO_MODALIDADE"), QStringLiteral("Descrição"), 200),
        column(QStringLiteral("VALOR"), QStringLiteral("Valor"), 90,
               QStringLiteral("##,###,##0.00"), Qt::AlignRight),
        column(QStringLiteral("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("Banco Fornecedor"), 100),
        column(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("Agencia Fornecedor"),
               110),
        column(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("Dígito"), 45),
        column(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"), QStringLiteral("CC Fornecedor"), 100),
        column(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), QStringLiteral("Dígito"), 45),
    });
    connect(grade, &QAbstractItemView::doubleClicked, this,
            [this] { frame::guarded([this] { DBGrid3DblClick(); }); });
  }
  // Button names with their handlers. A button the window does not have is skipped, and a handler
  // runs inside frame::guarded like the double click on the grid.
  const struct {
    const char* nome;
    void (AbaModalidade::*h)();
  } botoes[] = {{"SpeedButton1", &AbaModalidade::SpeedButton1Click},
                {"SpeedButton2", &AbaModalidade::SpeedButton2Click},
                {"SpeedButton3", &AbaModalidade::SpeedButton3Click}};
  for (const auto& b : botoes)
    if (auto* w = ed_.findChild<QToolButton*>(QString::fromLatin1(b.nome)))
      connect(w, &QToolButton::clicked, this,
              [this, h = b.h] { frame::guarded([this, h] { (this->*h)(); }); });
}

AbaModalidade::~AbaModalidade() = default;

void AbaModalidade::setEditor(std::unique_ptr<EditorModalidade> e) {
  editor_ = e ? std::move(e) : editorModalidadeIndisponivel();
}

// Reads the records and totals of the title's current key, then brings the buttons up to date.
// `carteira` says whether the title's VALOR_CARTEIRA may be recomputed and saved as well; with
// false the title is left alone.
void AbaModalidade::abre(bool carteira) {
  const QVariant chave =
      titulo_detalhe::valor(*ed_.DS_TituloPagar->dataSet(), "SEQUENCIAL_TITULO_PAGAR");
  Q_Titulo_Modalidade->close();
  Q_Titulo_Modalidade->paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(chave);
  Q_Titulo_Modalidade->open();
  reabreTotais(*Q_Total_Modalidade, chave);
  depoisDoOpen(carteira);
}

// Adds up the payments that name no payment record, using the statement of the payments query with
// one more condition. A query of its own is opened, so the payments shown in the editor keep their
// position.
money::Money AbaModalidade::TotalBaixasSemModalidade() {
  // The text is kept at its first use, while it still holds the marker that the next step
  // replaces.
  if (ed_.sql_baixa.isEmpty() && ed_.Q_Baixa) ed_.sql_baixa = ed_.Q_Baixa->sqlText();
  data::Query q(static_cast<data::Query*>(ed_.DS_TituloPagar->dataSet())->session());
  q.setSql(
      SubstituiTexto(ed_.sql_baixa, QStringLiteral("/*FILTRO*/"),
                     QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null")));
  q.paramByName(QStringLiteral("sequencial"))
      .setValue(titulo_detalhe::valor(*ed_.DS_TituloPagar->dataSet(), "SEQUENCIAL_TITULO_PAGAR"));
  q.paramByName(QStringLiteral("HOJE")).setValue(DataHoraServidor().date());
  q.open();
  money::Money soma;
  for (q.first(); !q.eof(); q.next()) {
    const money::Money bruto = dinheiroDe(q, "BRUTO");
    // A reversal is a row of its own and is subtracted: 100 and 40 paid and the 40 reversed give
    // 100.
    soma = q.fieldByName(QStringLiteral("ESTORNO")).asInteger() == 0 ? soma + bruto : soma - bruto;
  }
  return soma;
}

bool AbaModalidade::editavel() const {
  // The records decide within what the title's state allows.
  return ed_.AtivaOuDesativa && !ed_.NO_Update && !ed_.estado().bloqueioGeral;
}

// Works out the title's position from its net value, the payments without a record and the records
// not rejected, and sets the controls by it. It expects the records' query to be open, and it
// leaves it on the first row.
void AbaModalidade::depoisDoOpen(bool carteira) {
  data::Query& titulo = *static_cast<data::Query*>(ed_.DS_TituloPagar->dataSet());
  const money::Money liquido = ed_.CalculaValorLiquidoTitulo(DataHoraServidor().date());
  const money::Money pago = TotalBaixasSemModalidade();
  const bool temRegistros = !Q_Titulo_Modalidade->isEmpty();
  Q_Titulo_Modalidade->first();
  // The totals are the same in every row, so the first one is enough. An empty query has no row to
  // read them from, hence the 0.
  const money::Money lancado = temRegistros
                                   ? dinheiroDe(*Q_Titulo_Modalidade, "VALOR_TOTAL_LANCADO") -
                                         dinheiroDe(*Q_Titulo_Modalidade, "VALOR_TOTAL_REJEITADO")
                                   : money::Money{};
  const bool baixado = titulo_detalhe::nulo(titulo, "DATA_BAIXA") == false;
  const Carteira c = calculaCarteira(liquido, pago, lancado, temRegistros, baixado);
  // For controls that change the title's payments: the tab must be editable and the title's state
  // must allow the control by name.
  const auto permitido = [&](const char* n) {
    return editavel() && ed_.estado().habilitadoEm(QString::fromLatin1(n));
  };
  if (auto* b = ed_.findChild<QToolButton*>(QStringLiteral("SpeedButton1")))
    b->setEnabled(permitido("SpeedButton1") && c.adicionaHabilitado);
  // "Modifica" and "Exclui" act on a record: none over an empty grid.
  const titulos::EstadoEditor& e = ed_.estado();
  // These two do not ask for editavel(): a record can still be opened when the title itself is
  // only being viewed. Under a general block they need to be named in `habilitado`.
  for (const char* n : {"SpeedButton2", "SpeedButton3"})
    if (auto* b = ed_.findChild<QToolButton*>(QString::fromLatin1(n)))
      b->setEnabled(temRegistros && e.habilitadoEm(QString::fromLatin1(n)) &&
                    (!e.bloqueioGeral || e.habilitado.contains(QString::fromLatin1(n))));
  for (const char* n : {"edtFavorecido", "btnFavorecido"})
    if (auto* w = ed_.findChild<QWidget*>(QString::fromLatin1(n)))
      w->setEnabled(permitido(n) && c.favorecidoHabilitado);
  if (carteira) poeCarteira(c);
}

// Stores the computed amount in the title, if it may be changed and the amount is new. Depending
// on the title's state this also saves the title, so a caller must be ready for a failed save.
void AbaModalidade::poeCarteira(const Carteira& c) {
  data::Query& titulo = *static_cast<data::Query*>(ed_.DS_TituloPagar->dataSet());
  // The title keeps its value as stored unless it is being changed here: a view-only
  // opening writes nothing, and an unchanged value saves nothing.
  if (!c.valorCarteira || !editavel() || !ed::editing(titulo)) return;
  // Unchanged is the value shown and the value stored: one that a failed save left
  // only in the row is saved again.
  const QVariant gravado = titulo.fieldByName(QStringLiteral("VALOR_CARTEIRA")).oldValue();
  if (titulo_detalhe::dinheiroOuVazio(titulo, "VALOR_CARTEIRA") == c.valorCarteira &&
      !gravado.isNull() && money::Money::fromDouble(gravado.toDouble()) == c.valorCarteira)
    return;
  titulo_detalhe::poeDinheiro(titulo, "VALOR_CARTEIRA", c.valorCarteira);
  // The net value is worked out again with the new amount in the row, before anything is saved.
  ed_.Calcula_Valor_Liquido();
  // A title being changed is saved at once and put back into editing, so the user can carry on.
  // One still being inserted keeps the amount in its row until it is stored itself.
  if (titulo.state() == data::DataSetState::Edit) {
    ed_.Grava();
    ed::edit(titulo);
  }
}

// The same computation as depoisDoOpen, but from fresh reads and without reopening the records, so
// that the grid keeps its rows and position during a save.
void AbaModalidade::gravaCarteira() {
  data::Query& titulo = *static_cast<data::Query*>(ed_.DS_TituloPagar->dataSet());
  if (!editavel() || !ed::editing(titulo)) return;
  // The records as this unit of work leaves them: read from the database, as the
  // records' query will show them once it is reopened.
  const QVariant chave = titulo_detalhe::valor(titulo, "SEQUENCIAL_TITULO_PAGAR");
  // Repeats the inner joins of the records' statement, so that a record counts here exactly when
  // the list would show it.
  const data::Result n = Q_Titulo_Modalidade->session().execOne(
      QStringLiteral("SELECT count(*) FROM zorva_fin.titulo_pagar_modalidade m\n"
                     "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = "
                     "m.sequencial_titulo_pagar\n"
                     "  JOIN zorva_mat.fornecedor f ON f.codigo_fornecedor = t.codigo_fornecedor\n"
                     " WHERE m.sequencial_titulo_pagar = $1"),
      {data::BoundValue{chave, data::FieldType::Float}});
  const bool temRegistros = n.value(0, 0).toLongLong() > 0;
  reabreTotais(*Q_Total_Modalidade, chave);
  // VALOR_TOTAL is already the sum entered less the rejected one, the same figure depoisDoOpen
  // gets from two columns. Payments are not taken off here.
  const money::Money lancado = temRegistros && !Q_Total_Modalidade->isEmpty()
                                   ? dinheiroDe(*Q_Total_Modalidade, "VALOR_TOTAL")
                                   : money::Money{};
  const bool baixado = titulo_detalhe::nulo(titulo, "DATA_BAIXA") == false;
  // A failure further on leaves the title's carteira as it was before this save.
  data::Field& campo = titulo.fieldByName(QStringLiteral("VALOR_CARTEIRA"));
  // Remembered before the computation, because poeCarteira sets the field before it saves.
  const QVariant antes = campo.value();
  try {
    poeCarteira(calculaCarteira(ed_.CalculaValorLiquidoTitulo(DataHoraServidor().date()),
                                TotalBaixasSemModalidade(), lancado, temRegistros, baixado));
  } catch (...) {
    // Put back only while the title can still be written, and only if it changed. The error then
    // goes on to the caller.
    if (ed::editing(titulo) && campo.value() != antes) campo.setValue(antes);
    throw;
  }
}

void AbaModalidade::antesDeAlterar() {
  // A title still being inserted is stored first, so that its records can name it.
  data::Query& titulo = *static_cast<data::Query*>(ed_.DS_TituloPagar->dataSet());
  // Applies to an insert only; a title being changed already has its row in the database for the
  // records to refer to.
  if (titulo.state() == data::DataSetState::Insert) ed_.Gravar(titulo);
}

// Runs after each of the three actions. The title goes back into editing first, because
// poeCarteira, reached through abre, does nothing to a title that is not being edited.
void AbaModalidade::depoisDeAlterar() {
  data::Query& titulo = *static_cast<data::Query*>(ed_.DS_TituloPagar->dataSet());
  if (ed_.AtivaOuDesativa) ed::edit(titulo);
  abre(true);
}

// The order matters: the title must be stored before the record, and the list is read again after
// the editor returns. If storing the title fails, the exception ends the method and no editor
// opens.
void AbaModalidade::SpeedButton1Click() {
  antesDeAlterar();
  editor_->NovoRegistro(*Q_Titulo_Modalidade);
  depoisDeAlterar();
}

void AbaModalidade::SpeedButton2Click() {
  if (Q_Titulo_Modalidade->isEmpty()) return;
  antesDeAlterar();
  // The second argument is true when the title was opened without permission to change.
  editor_->AlteraRegistro(*Q_Titulo_Modalidade, !ed_.AtivaOuDesativa);
  depoisDeAlterar();
}

// Asking the user is left to the editor, which may also delete nothing; the list is reopened
// either way.
void AbaModalidade::SpeedButton3Click() {
  if (Q_Titulo_Modalidade->isEmpty()) return;
  editor_->ExcluiRegistro(*Q_Titulo_Modalidade);
  depoisDeAlterar();
}

void AbaModalidade::DBGrid3DblClick() {
  auto* b = ed_.findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
  // Follows the button's state, so a double click opens nothing that the button would refuse.
  if (b && b->isEnabled()) SpeedButton2Click();
}

}  // namespace modalidade

// ---- the editor until the modality editor is installed ---------------------------------------

namespace {

// The editor that stands in until another is set. Adding and changing only show a message, but a
// deletion works, as it needs no form: it asks first and then removes the current row. It has no
// boleto fields to hand over and its layout is empty, so verificaAntesDeGravar takes the layout
// from the record.
class EditorIndisponivel : public EditorModalidade {
 public:
  void NovoRegistro(data::Query&) override { avisa(); }
  void AlteraRegistro(data::Query&, bool) override { avisa(); }
  void ExcluiRegistro(data::Query& q) override {
    // Answering no leaves the record as it is and returns normally, so the tab still refreshes.
    if (!widgets::Dialogs::confirm(QStringLiteral("Deseja excluir registro?"))) return;
    frame::editor::remove(q, {});
  }
  void SetaValorCampoBoleto(bool) override {}
  QString leiaute_pagfor() const override { return leiaute_; }

 private:
  static void avisa() { widgets::Dialogs::information(textoEditorModalidadeIndisponivel()); }
  QString leiaute_;
};

}  // namespace

// Makes a new object at each call, owned by the caller; the tab uses it when it is built and when
// setEditor receives null.
std::unique_ptr<EditorModalidade> editorModalidadeIndisponivel() {
  return std::make_unique<EditorIndisponivel>();
}

QString textoEditorModalidadeIndisponivel() {
  return QStringLiteral("O editor da modalidade de pagamento não está disponível.");
}
