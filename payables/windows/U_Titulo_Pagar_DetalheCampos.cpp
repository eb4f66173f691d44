// The payable-title editor's header fields: their look-ups and exit steps, the
// collection place of invoice titles, the favoured party and the origin group.
#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/bases/EditorProtocol.h"
#include "frame/routines/Funcoes.h"
#include "frame/bases/WindowChrome.h"
#include "invoices/windows/BuscaCampo.h"
#include "invoices/rules/NotasEntradaCampos.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_DetalheInterno.h"
#include "ui_U_Titulo_Pagar_Detalhe.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldColours.h"
#include "platform/widgets/SilentAbort.h"

namespace ed = frame::editor;
using namespace titulo_detalhe;

namespace titulo_detalhe {

// The row is chosen by the title's company and by the database user, whose stored name is
// upper-cased before comparing. Without a row the result is nullopt, which DefineEmpresaLocal
// takes as "the user chooses the place". If several rows matched, the first one returned would be
// used, as the statement sets no order.
std::optional<LocalCobranca> localCobranca(data::Session& s, const data::DataSet& titulo) {
  data::Query q(s);
  q.setSql(
      QStringLiteral("select /*PRG #4044*/ p.codigo_empresa_local, e.razao_social\n"
                     "  from zorva_fin.parametro_local_cobranca p\n"
                     "  join zorva_fis.empresa e on p.codigo_empresa_local = e.codigo_empresa\n"
                     " where p.codigo_empresa = :codigo_empresa\n"
                     "   and upper(p.usuario) = zorva.usuario()"));
  q.paramByName(QStringLiteral("codigo_empresa")).setValue(valor(titulo, "CODIGO_EMPRESA"));
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return LocalCobranca{q.field(0).value(), q.field(1).asString()};
}

// A missing parameter row counts as 0 days.
qint64 diasEmissaoAvulso(data::Session& s) {
  data::Query q(s);
  q.setSql(
      QStringLiteral(" SELECT C.VALOR_N FROM ZORVA_FIS.PARAMETRO_CONTABIL C"
                     " WHERE C.NOME = 'p$dias_emissao_titulo_avulso'"));
  q.open();
  return q.isEmpty() ? 0 : q.field(0).asInteger();
}

}  // namespace titulo_detalhe

namespace {

// `resultado` is the 1-based column of the statement whose value comes back, and `coluna` the
// title column that receives it. `campo` is the column the search starts on, also counted from 1.
// In kEmpresas, result 1 is the company code while field 2 is its name; in the supplier search the
// two are the other way round, 2 and 1.
BuscaCampo busca5(QString sql, int resultado, QString coluna, int operador, int campo) {
  BuscaCampo b;
  b.dialogo = BuscaCampo::Dialogo::Global5;
  b.sql = std::move(sql);
  b.resultado = resultado;
  b.coluna = std::move(coluna);
  b.palavra = true;
  b.operadorPadrao = operador;
  b.campoPadrao = campo;
  return b;
}

// The plain variant leaves the dialog, operator and starting field at BuscaCampo's defaults.
// `palavra` is passed as true by the bank search, whose statement carries the :wordsearch
// parameter.
BuscaCampo busca(QString sql, int resultado, QString coluna, bool palavra = false) {
  BuscaCampo b;
  b.sql = std::move(sql);
  b.resultado = resultado;
  b.coluna = std::move(coluna);
  b.palavra = palavra;
  return b;
}

// The search dialog's operators (1-based): "Iniciado" first, "Contendo" third.
constexpr int Iniciado = 1;
constexpr int Contendo = 3;

// Shared by the company and the collection place. It is limited by the same
// zorva.empresas_permitidas that VerificaEmpresaPermitida counts in, so a company offered here
// also passes the check made when the field is left.
const QString kEmpresas = QStringLiteral(
    "select /*PRG #4044*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" "
    "from zorva_fis.empresa where codigo_empresa in (select * from zorva.empresas_permitidas)");

// Ends the running step: the message is shown here, and SilentAbort then unwinds without carrying
// a text of its own. Callers rely on it never returning, so nothing after a call runs. The focus
// is moved before the dialog opens, and a disabled control is skipped.
[[noreturn]] void recusa(widgets::MsgIcon icone, const QString& texto, QWidget* foco = nullptr,
                         const QString& titulo = {}) {
  if (foco && foco->isEnabled()) foco->setFocus();
  widgets::Dialogs::message(icone, titulo, texto, widgets::MsgButtons::Ok);
  throw widgets::SilentAbort();
}

}  // namespace

// ---- look-ups ----------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::ligaBuscas() {
  // Wires one search button to its field. `cria` builds the search, and `saida` tells whether the
  // field's exit step runs after a choice. The inner lambda captures by value because the
  // connections outlive this method's locals.
  auto liga = [this](QAbstractButton* botao, widgets::DbEdit* campo,
                     std::function<BuscaCampo()> cria, bool saida = true) {
    auto executa = [this, campo, cria, saida] {
      campo->setFocus();
      // The search is built at each click, not when the button is wired, so the contract and
      // enrolment statements take the supplier or company the title holds at that moment.
      const BuscaCampo b = cria();
      const QVariant v = ExecutaBusca(b);
      // Without a choice the title is left as it was and is not put into editing.
      if (v.isNull() || b.coluna.isEmpty()) return;
      data::Query& t = titulo_();
      ed::edit(t);
      t.fieldByName(b.coluna).setValue(v);
      campo->refresh();
      // The value was set from code, so the exit step is called here to run the field's checks and
      // fill the dependent names, as if the user had typed the code and left.
      if (saida && campo->onExit) campo->onExit();
    };
    connect(botao, &QAbstractButton::clicked, this, [executa] { frame::guarded(executa); });
    // The field's own look-up goes through the button, so disabling the button closes both ways
    // into the search.
    campo->onLookup = [botao] {
      if (botao->isEnabled()) botao->click();
    };
  };
  liga(ui->b_Empresa, ui->DBEdit20,
       [] { return busca5(kEmpresas, 1, QStringLiteral("CODIGO_EMPRESA"), Iniciado, 2); });
  liga(ui->B_Local, ui->DBEdit13,
       [] { return busca5(kEmpresas, 1, QStringLiteral("CODIGO_EMPRESA_LOCAL"), Iniciado, 2); });
  // The EXISTS filter is the one DBEdit15Exit applies, so a species picked here is accepted there.
  // The two must change together.
  liga(ui->B_Especie, ui->DBEdit15, [] {
    return busca(
        QStringLiteral("SELECT E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\"\n"
                       "  FROM ZORVA_FIN.ESPECIE_TITULO E\n"
                       " WHERE EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U\n"
                       "                WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO\n"
                       "                  AND U.USUARIO = zorva.usuario())\n"
                       " ORDER BY E.DESCRICAO"),
        2, QStringLiteral("CODIGO_ESPECIE"));
  });
  // Active suppliers are listed, and the inner join drops those without an entity row. Blocked
  // suppliers and inactive entities can still appear here; DBEdit2Exit refuses them after the
  // choice.
  liga(ui->b_Fornecedor, ui->DBEdit2, [] {
    return busca5(
        QStringLiteral("SELECT F.razao_social \"Nome\", F.codigo_fornecedor \"Código\", F.cgc "
                       "\"CNPJ\", F.nome_fantasia \"Nome Fantasia\"\n"
                       "  FROM ZORVA_MAT.FORNECEDOR F\n"
                       "  JOIN zorva_ven.entidade e ON F.id_entidade = e.id_entidade\n"
                       " WHERE F.situacao = 'A'"),
        2, QStringLiteral("CODIGO_FORNECEDOR"), Iniciado, 1);
  });
  // This search passes `saida` as false, so a choice does not run DBEdit18Exit at once. The
  // statement already applies that step's conditions: the same three contract types, and either
  // the title's supplier or no supplier at all.
  liga(
      ui->B_Contrato, ui->DBEdit18,
      [this] {
        BuscaCampo b = busca5(
            QStringLiteral(
                "SELECT C.id_contrato AS \"Contrato\", C.numero_contrato AS \"Número\",\n"
                "       F.razao_social AS \"Fornecedor\", T.descricao AS \"Tipo\"\n"
                "  FROM zorva_fin.contrato C\n"
                "  JOIN zorva_fin.tipo_contrato T ON T.id_tipo_contrato = C.id_tipo_contrato\n"
                "  LEFT JOIN zorva_mat.fornecedor F ON F.codigo_fornecedor = C.codigo_fornecedor\n"
                " WHERE T.tipo IN ('FO', 'DP', 'CG')\n"
                "   AND (C.codigo_fornecedor IS NULL OR C.codigo_fornecedor = %1)\n"
                " ORDER BY C.id_contrato")
                .arg(inteiro(titulo_(), "CODIGO_FORNECEDOR")),
            1, QStringLiteral("ID_CONTRATO"), Iniciado, 1);
        return b;
      },
      false);
  liga(ui->b_indice, ui->DBEdit4, [] {
    return busca(QStringLiteral("SELECT descricao \"Descricao\", codigo_indice \"Código\" FROM "
                                "ZORVA_FIN.Indice"),
                 2, QStringLiteral("CODIGO_INDICE"));
  });
  liga(ui->b_Banco, ui->DBEdit10, [] {
    return busca(QStringLiteral("SELECT nome_banco \"Banco\", codigo_banco \"Código\" FROM "
                                "ZORVA_FIN.Banco WHERE upper(nome_banco) like :wordsearch"),
                 2, QStringLiteral("CODIGO_BANCO"), true);
  });
  // Wired apart from the others because the search needs a supplier first, a check that
  // btnFavorecidoClick makes before building its statement.
  connect(ui->btnFavorecido, &QAbstractButton::clicked, this,
          [this] { frame::guarded([this] { btnFavorecidoClick(); }); });
  ui->edtFavorecido->onLookup = [this] {
    if (ui->btnFavorecido->isEnabled()) ui->btnFavorecido->click();
  };
  // The enrolments of the courses the title's company gives.
  ui->b_Matricula->setToolTip(QStringLiteral("Matrícula"));
  liga(ui->b_Matricula, ui->dbdtDocumento, [this] {
    return busca5(
        QStringLiteral("SELECT CAST(M.id_matricula AS text) \"Matricula\", M.ano \"Ano\",\n"
                       "       P.id_pessoa \"Código\", P.nome \"Aluno\", M.situacao "
                       "\"Situação\"\n"
                       "  FROM zorva_acad.matricula M\n"
                       "  JOIN zorva_acad.pessoa P ON P.id_pessoa = M.id_pessoa\n"
                       "  JOIN zorva_acad.serie S ON S.id_serie = M.id_serie\n"
                       "  JOIN zorva_acad.curso C ON C.id_curso = S.id_curso\n"
                       " WHERE C.codigo_empresa = %1\n"
                       " ORDER BY P.nome, M.ano")
            .arg(inteiro(titulo_(), "CODIGO_EMPRESA")),
        1, QStringLiteral("DOCUMENTO"), Iniciado, 1);
  });
}

// ---- companies ---------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::VerificaEmpresaPermitida(const QVariant& codigo, QWidget* c) {
  // The count is 0 for a company outside the user's list and also for a null code, since a
  // comparison with null matches no row. Here the text travels in the exception instead of a
  // dialog, so the caller's remaining steps are skipped before anything is shown.
  data::Query q(db());
  q.setSql(QStringLiteral(
      "SELECT count(*) FROM zorva.empresas_permitidas WHERE codigo_empresa = :codigo_empresa"));
  q.paramByName(QStringLiteral("codigo_empresa")).setValue(codigo);
  q.open();
  if (q.field(0).asInteger() == 0) {
    if (c && c->isEnabled()) c->setFocus();
    throw std::runtime_error("Empresa não permitida!");
  }
}

void TF_Titulo_Pagar_Detalhe::DefineEmpresaLocal() {
  data::Query& t = titulo_();
  // For other origins the method leaves the collection place and its controls exactly as they are,
  // so their state has to come from elsewhere.
  if (texto(t, "ORIGEM") != QStringLiteral("M")) return;
  const auto local = localCobranca(db(), t);
  const widgets::FieldColours& cores = widgets::FieldColours::standard();
  if (local) {
    // A title being inserted always takes the parameter's place, even over one already filled in.
    // A title being changed takes it just when its code is 0: with the parameter at 3, a stored 7
    // stays 7 and a stored 0 becomes 3. Outside editing nothing is written, yet the field is still
    // locked below.
    if (editando() && (inserindo() || inteiro(t, "CODIGO_EMPRESA_LOCAL") == 0)) {
      poe(t, "CODIGO_EMPRESA_LOCAL", local->codigo);
      poe(t, "RAZAO_SOCIAL_LOCAL", local->nome);
    }
    ui->DBEdit13->setEnabled(false);
    ui->B_Local->setEnabled(false);
    widgets::paintField(ui->DBEdit13, cores.menu);
  } else {
    ui->DBEdit13->setEnabled(true);
    ui->B_Local->setEnabled(true);
    widgets::paintField(ui->DBEdit13, cores.window);
  }
}

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit() {
  if (ui->DBEdit20->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  // The check comes first because it throws on a refused company, before any dependent field is
  // touched. DefineEmpresaLocal follows because the collection parameter is looked up by the
  // title's new company.
  VerificaEmpresaPermitida(valor(t, "CODIGO_EMPRESA"), ui->DBEdit20);
  DefineEmpresaLocal();
  poe(t, "RAZAO_SOCIAL_EMPRESA",
      BuscaValor(QStringLiteral("ZORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                 QStringLiteral("Codigo_Empresa"), QString(), valor(t, "CODIGO_EMPRESA")));
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit() {
  if (ui->DBEdit13->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  VerificaEmpresaPermitida(valor(t, "CODIGO_EMPRESA_LOCAL"), ui->DBEdit13);
  poe(t, "RAZAO_SOCIAL_LOCAL",
      BuscaValor(QStringLiteral("ZORVA_FIS.EMPRESA"), QStringLiteral("Razao_social"),
                 QStringLiteral("Codigo_Empresa"), QString(), valor(t, "CODIGO_EMPRESA_LOCAL")));
}

// ---- species, number, supplier, contract ---------------------------------------------------

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit() {
  // Unlike the company and bank exits, this one does not skip a blank field or a title that is not
  // being edited. A blank code leaves the description empty, and so is refused just like an
  // unknown species or one not granted to the user.
  data::Query& t = titulo_();
  const QString codigo = ui->DBEdit15->text().trimmed();
  QVariant descricao;
  if (!codigo.isEmpty())
    descricao = BuscaValor(
        QStringLiteral("ZORVA_FIN.ESPECIE_TITULO E"), QStringLiteral("E.Descricao"),
        QStringLiteral("E.Codigo_Especie"),
        QStringLiteral("EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U WHERE "
                       "U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = "
                       "zorva.usuario())"),
        codigo);
  if (descricao.toString().isEmpty()) {
    widgets::Dialogs::information(
        QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
    // Code and description are emptied together so that no refused species stays in the title. The
    // refresh then shows the emptied code before the focus returns to the field.
    if (editando()) {
      poe(t, "CODIGO_ESPECIE", QVariant());
      poe(t, "DESCRICAO_ESPECIE_TITULO", QVariant());
    }
    ui->DBEdit15->refresh();
    ui->DBEdit15->setFocus();
    throw widgets::SilentAbort();
  }
  if (editando()) poe(t, "DESCRICAO_ESPECIE_TITULO", descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit1Exit() {
  data::Query& t = titulo_();
  const QString limpo = titulos::limpaNumeroTitulo(ui->DBEdit1->text());
  // Even when there is nothing to store, the control is refreshed, so that text which differs from
  // the field just by what the cleaning removed is replaced by the stored number.
  if (limpo == texto(t, "NUMERO_TITULO") || !editando()) {
    ui->DBEdit1->refresh();
    return;
  }
  // A number left empty by the cleaning is stored as null, not as an empty string.
  poe(t, "NUMERO_TITULO", limpo.isEmpty() ? QVariant() : QVariant(limpo));
  ui->DBEdit1->refresh();
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit() {
  if (ui->DBEdit2->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  data::Query q(db());
  // The person type is derived from the length of the document: a CNPJ of 14 digits gives 'J', a
  // CPF of 11 gives 'F', and a null document falls to the ELSE and gives 'F' too. An unknown or
  // inactive supplier yields no row, and the exit then ends quietly after emptying the name.
  q.setSql(QStringLiteral(
      "select /*PRG #4044*/ f.codigo_fornecedor, f.razao_social, f.cgc,\n"
      "       zorva_mat.situacao_fornecedor(f.codigo_fornecedor) situacao_f,\n"
      "       CASE WHEN length(f.cgc) = 14 THEN 'J' ELSE 'F' END tipo_pessoa, f.id_entidade\n"
      "  from zorva_mat.fornecedor f\n"
      " where f.codigo_fornecedor = :codigo_fornecedor and f.situacao = 'A'"));
  q.paramByName(QStringLiteral("codigo_fornecedor")).setValue(valor(t, "CODIGO_FORNECEDOR"));
  q.open();
  if (q.isEmpty()) {
    poe(t, "RAZAO_SOCIAL_FORNECEDOR", QVariant());
    return;
  }
  poe(t, "RAZAO_SOCIAL_FORNECEDOR", q.fieldByName(QStringLiteral("razao_social")).value());
  poe(t, "CGC_FORNECEDOR", q.fieldByName(QStringLiteral("cgc")).value());
  poe(t, "TIPO_PESSOA_FORNECEDOR", q.fieldByName(QStringLiteral("tipo_pessoa")).value());
  const data::Field& entidade = q.fieldByName(QStringLiteral("id_entidade"));
  // Both refusals come after the fields above were filled, so the title already shows which
  // supplier is being refused. A supplier without an entity skips this first check, but not the
  // test for a blocked one.
  if (!entidade.isNull() && EntidadeAtiva(entidade.asFloat()) == 0)
    recusa(widgets::MsgIcon::Error,
           QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                          "Cadastro de Entidades! "));
  if (q.fieldByName(QStringLiteral("situacao_f")).asString() == QStringLiteral("B"))
    recusa(widgets::MsgIcon::Warning,
           QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
           ui->DBEdit2, QStringLiteral("Fornecedor bloqueado"));
}

void TF_Titulo_Pagar_Detalhe::DBEdit18Exit() {
  data::Query& t = titulo_();
  // The origin is read from the selected radio item and not from the title's field. The check does
  // not depend on the title being edited.
  if (titulos::codigoOrigem(RG_Origem->itemIndex(), academico_) != QStringLiteral("T")) return;
  if (ui->DBEdit18->text().trimmed().isEmpty()) return;
  data::Query q(db());
  // The coalesce lets a contract without a supplier match any supplier: for a title of supplier 15
  // it compares 15 with 15 and counts 1. A contract of supplier 20 compares 20 with 15, counts 0
  // and is refused. With no supplier in the title the comparison is null, so the contract is
  // refused as well.
  q.setSql(
      QStringLiteral("SELECT /*PRG #4044*/ count(*) FROM zorva_fin.contrato C\n"
                     "  JOIN zorva_fin.tipo_contrato T ON T.id_tipo_contrato = C.id_tipo_contrato\n"
                     " WHERE T.tipo IN ('FO', 'DP', 'CG') AND C.id_contrato = :p_id_contrato\n"
                     "   AND coalesce(C.codigo_fornecedor, :p_fornecedor) = :p_fornecedor"));
  q.paramByName(QStringLiteral("p_id_contrato")).setValue(valor(t, "ID_CONTRATO"));
  q.paramByName(QStringLiteral("p_fornecedor")).setValue(valor(t, "CODIGO_FORNECEDOR"));
  q.open();
  if (q.field(0).asInteger() == 0)
    recusa(widgets::MsgIcon::Warning,
           QStringLiteral("Este contrato não pertence a este fornecedor !"), ui->DBEdit18);
}

// ---- dates and bank ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit() {
  data::Query& t = titulo_();
  // The original due date is copied as a default, and just where the user could also type the due
  // date. A due date already present is kept: with the original on the 10th, an empty due date
  // becomes the 10th while one on the 15th stays.
  if (!ui->DBDateEdit3->isEnabled() || !ui->DBDateEdit3->isVisible()) return;
  if (!nulo(t, "DATA_VENCIMENTO") || nulo(t, "DATA_VENCIMENTO_ORIGINAL") || !editando()) return;
  poe(t, "DATA_VENCIMENTO", valor(t, "DATA_VENCIMENTO_ORIGINAL"));
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit() {
  data::Query& t = titulo_();
  if (nulo(t, "DATA_VENCIMENTO"))
    recusa(widgets::MsgIcon::Information, QStringLiteral("Atenção! Informe a data de vencimento! "),
           ui->DBDateEdit3);
  titulos::ValoresTitulo v = valores();
  // This is a warning and not a refusal: the discount date is emptied and the focus moves to it,
  // but nothing is thrown. A missing due date, above, does stop the exit.
  if (const auto aviso = titulos::verificaDataDesconto(v)) {
    widgets::Dialogs::information(*aviso);
    if (editando()) poe(t, "DATA_DESCONTO", QVariant());
    if (ui->DBDateEdit4->isEnabled() && ui->DBDateEdit4->isVisible()) ui->DBDateEdit4->setFocus();
  }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit() {
  if (ui->DBEdit10->text().trimmed().isEmpty() || !editando()) return;
  data::Query& t = titulo_();
  poe(t, "NOME_BANCO",
      BuscaValor(QStringLiteral("ZORVA_FIN.Banco"), QStringLiteral("nome_banco"),
                 QStringLiteral("Codigo_Banco"), QString(), valor(t, "CODIGO_BANCO")));
}

// ---- favoured party ------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick() {
  data::Query& t = titulo_();
  if (nulo(t, "CODIGO_FORNECEDOR")) {
    widgets::Dialogs::error(QStringLiteral("Informe o Fornecedor!"));
    throw widgets::SilentAbort();
  }
  // The accounts belong to the title's supplier, found through its entity, and each names the
  // entity favoured by it. F is therefore the favoured party, not the supplier, and one party
  // appears once for each of its accounts.
  const QString sql =
      QStringLiteral(
          "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\",\n"
          "       CCE.CONTA_CORRENTE || '-' || CCE.DIGITO_CONTA \"Conta\",\n"
          "       CCE.CODIGO_AGENCIA || '-' || CCE.DIGITO_AGENCIA \"Agência\", F.CGC \"CNPJ\"\n"
          "  FROM ZORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
          "  JOIN ZORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
          " WHERE CCE.ID_ENTIDADE = (SELECT F2.ID_ENTIDADE FROM ZORVA_MAT.FORNECEDOR F2\n"
          "                           WHERE F2.CODIGO_FORNECEDOR = %1)")
          .arg(inteiro(t, "CODIGO_FORNECEDOR"));
  const QVariant v = ExecutaBusca(busca5(sql, 1, QStringLiteral("CODIGO_FAVORECIDO"), Contendo, 2));
  if (v.isNull()) return;
  ed::edit(t);
  t.fieldByName(QStringLiteral("CODIGO_FAVORECIDO")).setValue(v);
  ui->edtFavorecido->refresh();
  edtFavorecidoExit();
}

void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit() {
  data::Query& t = titulo_();
  // A code of 0 counts as no favoured party, the same as null.
  if (nulo(t, "CODIGO_FAVORECIDO") || inteiro(t, "CODIGO_FAVORECIDO") == 0 || !editando()) return;
  data::Query q(db());
  // One party may hold several accounts for this supplier. Ordering by the account's id before
  // LIMIT 1 makes the choice repeatable: the one with the lowest id. The joins are inner, so an
  // account whose bank is not registered is not found.
  q.setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, CCE.TIPO_PESSOA,\n"
      "       CCE.CODIGO_BANCO, CCE.CODIGO_AGENCIA, CCE.DIGITO_AGENCIA, CCE.CONTA_CORRENTE,\n"
      "       CCE.DIGITO_CONTA, B.NOME_BANCO\n"
      "  FROM ZORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE\n"
      "  JOIN ZORVA_MAT.FORNECEDOR F ON CCE.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE\n"
      "  JOIN ZORVA_MAT.FORNECEDOR F2 ON CCE.ID_ENTIDADE = F2.ID_ENTIDADE\n"
      "  JOIN ZORVA_FIN.BANCO B ON CCE.CODIGO_BANCO = B.CODIGO_BANCO\n"
      " WHERE F.CODIGO_FORNECEDOR = :favorecido AND F2.CODIGO_FORNECEDOR = :fornecedor\n"
      " ORDER BY CCE.ID_CONTA_CORRENTE_ENTIDADE LIMIT 1"));
  q.paramByName(QStringLiteral("favorecido")).setValue(valor(t, "CODIGO_FAVORECIDO"));
  q.paramByName(QStringLiteral("fornecedor")).setValue(valor(t, "CODIGO_FORNECEDOR"));
  q.open();
  if (q.isEmpty()) {
    // The displayed details are emptied before the refusal so that those of the previous party do
    // not remain beside the new code. The code itself stays for the user to correct.
    for (const char* n : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV",
                          "CONTA_CORRENTE_FAV"})
      poe(t, n, QVariant());
    recusa(widgets::MsgIcon::Warning,
           QStringLiteral("Favorecido inválido, ou não ativo no Sistema!"), ui->edtFavorecido);
  }
  const auto c = [&q](const char* n) { return q.fieldByName(QString::fromLatin1(n)).asString(); };
  poe(t, "RAZAO_FAVORECIDO", c("RAZAO_SOCIAL"));
  poe(t, "CGC_FAVORECIDO", c("CGC"));
  // The _FAV columns join the parts for display, so agency 1234 with digit 5 reads "1234-5". The
  // _CCE columns below keep the same parts separately.
  poe(t, "BANCO_FAV", c("CODIGO_BANCO") + QLatin1Char('-') + c("NOME_BANCO"));
  poe(t, "CODIGO_AGENCIA_FAV", c("CODIGO_AGENCIA") + QLatin1Char('-') + c("DIGITO_AGENCIA"));
  poe(t, "CONTA_CORRENTE_FAV", c("CONTA_CORRENTE") + QLatin1Char('-') + c("DIGITO_CONTA"));
  poe(t, "CODIGO_BANCO_FAVORECIDO_CCE", q.fieldByName(QStringLiteral("CODIGO_BANCO")).value());
  poe(t, "TIPO_PESSOA_FAVORECIDO_CCE", c("TIPO_PESSOA"));
  poe(t, "CONTA_FAVORECIDO_CCE", c("CONTA_CORRENTE"));
  poe(t, "DIGITO_CONTA_FAVORECIDO_CCE", c("DIGITO_CONTA"));
  poe(t, "AGENCIA_FAVORECIDO_CCE", c("CODIGO_AGENCIA"));
  poe(t, "DIGITO_AGENCIA_CCE", c("DIGITO_AGENCIA"));
  aplicaMascaraFavorecido(c("TIPO_PESSOA"));
}

void TF_Titulo_Pagar_Detalhe::aplicaMascaraFavorecido(const QString& tipoPessoa) {
  // Any type other than "J", an empty one included, is treated as a natural person, with the CPF
  // label and mask.
  const bool juridica = tipoPessoa == QStringLiteral("J");
  ui->lblCNPJ->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
  const QVariant mascara = ValorConfiguracao(
      db(), juridica ? QStringLiteral("MASCARA_CNPJ") : QStringLiteral("MASCARA_CPF"));
  // The mask is set on the data field and not on the control, so the bound control has to be
  // refreshed to show the number in its new format.
  if (data::Field* f = campo(titulo_(), "CGC_FAVORECIDO")) f->setEditMask(mascara.toString());
  ui->DBEdit_CGC_FAVORECIDO->refresh();
}

// ---- origin group --------------------------------------------------------------------------

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter() { oldOrigem = RG_Origem->itemIndex(); }

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange() {
  data::Query& t = titulo_();
  if (!t.active()) return;
  // Visibility follows the title's ORIGEM field, not the selected item. A caller that changes the
  // origin must write the field before calling this, as RG_OrigemClick does when it puts the old
  // origin back.
  const QString o = texto(t, "ORIGEM");
  const int aba = PageControl1->indexOf(ui->TabSheet6);
  PageControl1->setTabVisible(
      aba, o == QStringLiteral("M") || o == QStringLiteral("T") || o == QStringLiteral("A"));
  ui->Label32->setVisible(true);
  const bool contrato = o == QStringLiteral("T") && inteiro(t, "CONTRATO_CAMBIO") == 0;
  for (QWidget* w : {static_cast<QWidget*>(ui->Label40), static_cast<QWidget*>(ui->DBEdit18),
                     static_cast<QWidget*>(ui->B_Contrato)})
    w->setVisible(contrato);
  const bool academica = o == QStringLiteral("C");
  for (QWidget* w :
       {static_cast<QWidget*>(ui->lblDocumento), static_cast<QWidget*>(ui->dbdtDocumento),
        static_cast<QWidget*>(ui->b_Matricula)})
    w->setVisible(academica);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(int indice) {
  data::Query& t = titulo_();
  const int aba = PageControl1->indexOf(ui->TabSheet6);
  const bool daNota = indice <= titulos::IndiceAdiantamento;
  PageControl1->setTabVisible(aba, daNota);
  ui->DBEdit20->setEnabled(!daNota);
  // "M" is written here so that DefineEmpresaLocal, called further down, finds the new origin.
  // With the old one still in the field it would return without setting the collection place.
  if (indice == 0 && editando()) poe(t, "ORIGEM", QStringLiteral("M"));
  // For a title being changed, replication alone decides whether the company is open, replacing
  // the origin's rule set just above. A title being inserted keeps that rule.
  if (t.state() == data::DataSetState::Edit) {
    ui->DBEdit20->setEnabled(!replicacao_ ? true : false);
    ui->DBEdit20->setReadOnly(replicacao_);
    ui->b_Empresa->setEnabled(!replicacao_);
  }
  const widgets::FieldColours& cores = widgets::FieldColours::standard();
  // The colours are derived from the enabled state, so this has to come after the last change to
  // the company field.
  for (QWidget* w : {static_cast<QWidget*>(ui->DBEdit2), static_cast<QWidget*>(ui->DBEdit20)})
    widgets::paintField(w, w->isEnabled() ? cores.window : cores.btnFace);
  DefineEmpresaLocal();
  if (!titulos::perguntaDesvinculoNotas(indice,
                                        Q_NotaEntrada->active() && !Q_NotaEntrada->isEmpty()))
    return;
  const widgets::MsgResult r = widgets::Dialogs::message(
      widgets::MsgIcon::Warning, QString(),
      QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"),
      widgets::MsgButtons::YesNo);
  if (r == widgets::MsgResult::Yes) {
    // Done by the next save, inside its unit of work: cancelling keeps the links.
    desvincularNotas_ = true;
    // Closing the query takes the invoices off the screen. It also makes the condition above see
    // no invoices, so a further click on the origin does not count them again.
    Q_NotaEntrada->close();
    return;
  }
  // The choice is taken back using the index kept when the group was entered; -1 means none was
  // kept. The field is restored first because the refresh takes the selected item from it and
  // RG_OrigemChange derives the visible controls from it.
  if (oldOrigem >= 0 && editando()) poe(t, "ORIGEM", titulos::codigoOrigem(oldOrigem, academico_));
  RG_Origem->refresh();
  RG_OrigemChange();
  if (QRadioButton* b = RG_Origem->button(RG_Origem->itemIndex())) b->setFocus();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit() {
  data::Query& t = titulo_();
  if (texto(t, "ORIGEM") == QStringLiteral("T") && inteiro(t, "CONTRATO_CAMBIO") == 0 &&
      ui->DBEdit18->isVisible() && ui->DBEdit18->isEnabled())
    ui->DBEdit18->setFocus();
}

void TF_Titulo_Pagar_Detalhe::ItensOrigem() {
  // The current enabled flags go into the vector, the rule adjusts them in place, and they are
  // then copied back to the buttons. The loop expects one button for each code of the origin list,
  // whose contents depend on academico_.
  QVector<bool> itens;
  for (int i = 0; i < int(titulos::codigosOrigem(academico_).size()); ++i)
    itens << RG_Origem->button(i)->isEnabled();
  const bool grupo =
      titulos::itensOrigemAposGravar(itens, texto(titulo_(), "ORIGEM"), academico_, ListaExibida);
  for (int i = 0; i < itens.size(); ++i) RG_Origem->button(i)->setEnabled(itens[i]);
  // The group is only ever disabled here. A true result does not enable it again.
  if (!grupo) RG_Origem->setEnabled(false);
}
