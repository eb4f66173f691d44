/*
 * Decides how the collection slips (boletos) of sent or selected NF-e are produced, and shows the
 * duplicatas, return vouchers and pending receipt stubs that go with a print request. After a send
 * or at printing, the remittance type of the account behind the visible page's first open title
 * chooses the road: PM and PA register through PlugBoleto, SM uses the local slip window, and
 * other types produce nothing. The methods hand id lists to their SQL through rows of
 * zorva.clausula_in, one numbered key per list, so a list must be in place before the query that
 * reads it. tipoRemessaContaPadrao empties keys 9, 10 and 13 on its way out, hence callers run it
 * before they fill key 9.
 */
#include "receivables/services/RecebiveisEdoc.h"

#include <QCoreApplication>
#include <QThread>

#include "edocs/rules/SituacaoNFe.h"
#include "frame/routines/Funcoes.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "platform/widgets/SilentAbort.h"

namespace cobranca {

using edocs::CorLog;

namespace {

// Q_ParametrosPlugBoleto: the open collection titles (species of type 'CO') with what the
// registration request carries. The account is the title's own, else its bank's default
// account; the payment place that of the correspondent account's bank when there is one.
// %1 is the selection: the titles under key 10, or those of the invoices under key 9.
// OPCAO_VALOR: 0 the face value, 1 the value open on DATA_BASE, other the value updated
// to DATA_BASE (fine, interest and discount), and then DATA_BASE is the due date too.
const char* const kParametrosPlugBoleto = R"(
SELECT t.sequencial_titulo_receber, t.numero_titulo_banco, t.codigo_banco,
       coalesce(t.sequencial_conta_corrente, b.sequencial_conta_corrente) AS seq_conta_corrente_default,
       coalesce(bcor.local_pagamento, b.local_pagamento) AS local_pagamento,
       cc.numero_conta AS conta_corrente_default, cc.digito AS digito_conta_corrente_default,
       t.id_especie_cobranca, t.codigo_empresa,
       regexp_replace(cl.cgc, '[./-]', '', 'g') AS cnpj_cliente,
       fp.email_financeiro,
       coalesce(nullif(cl.bairro_cobranca, ''), cl.bairro) AS bairro,
       regexp_replace(coalesce(nullif(cl.cep_cobranca, ''), cl.cep), '[^0-9]', '', 'g') AS cep,
       ci.descricao AS cidade,
       trim(coalesce(e.cep, '') || ' ' || coalesce(e.cidade, '') || ' ' || coalesce(e.uf, '')) AS complemento_cedente,
       CASE WHEN coalesce(cl.endereco_cobranca, '') <> ''
            THEN cl.endereco_cobranca || ', ' || coalesce(cl.numero_cobranca, '')
            ELSE coalesce(cl.endereco, '') || ', ' || coalesce(cl.numero, '') END AS endereco,
       'Brasil' AS "SacadoEnderecoPais",
       ci.uf, cl.razao_social AS nome_cliente,
       t.data_emissao,
       CASE WHEN CAST(:OPCAO_VALOR AS integer) = 2 THEN CAST(:DATA_BASE AS date)
            WHEN ec.impressao_vencimento_fat = 'O'
            THEN coalesce(t.data_vencimento_original, t.data_vencimento)
            ELSE t.data_vencimento END AS data_vencimento,
       t.numero_titulo,
       CASE CAST(:OPCAO_VALOR AS integer)
            WHEN 0 THEN t.valor
            WHEN 1 THEN pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber, CAST(:DATA_BASE AS date))
            ELSE pkg_titulo_receber.valor_atualizado(t.sequencial_titulo_receber, CAST(:DATA_BASE AS date))
       END AS valor,
       ec.aceite_cobranca, t.data_desconto, t.desconto, t.multa,
       t.dias_protesto, t.id_integracao_plugboleto,
       coalesce((SELECT sum(CASE WHEN ic.tipo_modificacao = 'S' THEN -1 ELSE 1 END
                            * CAST(nullif(replace(trim(it.complemento), ',', '.'), '') AS numeric))
                   FROM zorva_fin.instrucao_titulo it
                   JOIN zorva_fin.instrucao_cobranca ic ON ic.id_instrucao_cobranca = it.id_instrucao_cobranca
                  WHERE it.sequencial_titulo_receber = t.sequencial_titulo_receber
                    AND ic.campo_modificacao = 'A' AND ic.tipo_complemento = 'N'), 0) AS desconto_abatimento,
       round(t.valor * coalesce(t.multa, 0) / 100, 2) AS valor_multa
  FROM zorva_fin.titulo_receber t
  JOIN zorva_fin.especie_cobranca ec ON ec.id_especie_cobranca = t.id_especie_cobranca AND ec.tipo = 'CO'
  JOIN zorva_fin.cliente cl ON cl.codigo_cliente = t.codigo_cliente
  LEFT JOIN zorva_fin.cidade ci ON ci.id_cidade = coalesce(cl.codigo_cidade_cobranca, cl.codigo_cidade)
  LEFT JOIN zorva_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
  LEFT JOIN zorva_fin.parametros fp ON fp.codigo_empresa = t.codigo_empresa
  LEFT JOIN zorva_fin.banco b ON b.codigo_banco = t.codigo_banco
  LEFT JOIN zorva_fin.conta_corrente cc
         ON cc.sequencial_conta_corrente = coalesce(t.sequencial_conta_corrente, b.sequencial_conta_corrente)
  LEFT JOIN zorva_fin.conta_corrente ccor ON ccor.sequencial_conta_corrente = cc.seq_conta_correspondente
  LEFT JOIN zorva_fin.agencia acor ON acor.sequencial_agencia = ccor.sequencial_agencia
  LEFT JOIN zorva_fin.banco bcor ON bcor.codigo_banco = acor.codigo_banco
 WHERE t.data_baixa IS NULL
   AND %1
 ORDER BY (SELECT min(rt.sequencial_nota_saida) FROM zorva_fin.relacionamento_titulo_receber rt
            WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber),
          t.sequencial_titulo_receber)";

// Takes the place of %1 in kParametrosPlugBoleto. It refers to the alias t of that query, so the
// alias and these criteria must change together.
const char* const kCriterioTitulos =
    "t.sequencial_titulo_receber IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 10)";
// EXISTS rather than a join keeps one row per title: a title linked to two of the invoices under
// key 9 would come back twice from a join, and would then be registered twice.
const char* const kCriterioNotas =
    "EXISTS (SELECT 1 FROM zorva_fin.relacionamento_titulo_receber rt"
    "         WHERE rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
    "           AND rt.sequencial_nota_saida IN"
    "               (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 9))";

// Q_NotasPlugBoleto: the output invoices of the romaneios under key 13, a romaneio counting
// by its master.
const char* const kNotasPlugBoleto =
    "SELECT ns.id_nota_fiscal, ns.sequencial_nota_saida"
    "  FROM zorva_mat.nota_saida ns"
    "  JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = ns.sequencial_romaneio"
    " WHERE coalesce(r.sequencial_romaneio_mestre, r.sequencial_romaneio) IN"
    "       (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 13)"
    " ORDER BY ns.sequencial_nota_saida";

// Q_NotaSaidaPlugBoleto: the titles of the output invoice of an NF-e.
const char* const kNotaSaidaPlugBoleto =
    "SELECT DISTINCT rt.sequencial_titulo_receber"
    "  FROM zorva_mat.nota_saida ns"
    "  JOIN zorva_fin.relacionamento_titulo_receber rt ON rt.sequencial_nota_saida = "
    "ns.sequencial_nota_saida"
    " WHERE ns.id_nota_fiscal = $1"
    " ORDER BY 1";

// Q_Documentos_Financeiros: the output invoices of the NF-e under key 7, newest first;
// duplicata 'S' when the order's species (else the invoice's) is of type 'CA'.
const char* const kDocumentosFinanceiros =
    "SELECT ns.sequencial_nota_saida, ns.codigo_empresa,"
    "       CASE WHEN ec.tipo = 'CA' THEN 'S' ELSE 'N' END AS duplicata"
    "  FROM zorva_mat.nota_saida ns"
    "  LEFT JOIN zorva_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido"
    "  LEFT JOIN zorva_fin.especie_cobranca ec"
    "         ON ec.id_especie_cobranca = coalesce(p.id_especie_cobranca, ns.id_especie_cobranca)"
    " WHERE ns.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 7)"
    " ORDER BY ns.sequencial_nota_saida DESC";

// Q_SolicitaPlugBoleto: the titles just registered (key 12).
const char* const kSolicitaPlugBoleto =
    "SELECT t.sequencial_titulo_receber, t.valor, t.id_integracao_plugboleto"
    "  FROM zorva_fin.titulo_receber t"
    " WHERE t.sequencial_titulo_receber IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave "
    "= 12)"
    " ORDER BY t.sequencial_titulo_receber";

// The accounts of the titles of the invoices of the NF-e under key 7, grouped by species,
// account (the correspondent account, else the title's, else its bank's default) and
// supplier-financing authorisation.
const char* const kContasTitulos =
    "SELECT t.id_especie_cobranca, cc.sequencial_conta_corrente,"
    "       cc.numero_conta || '-' || coalesce(cc.digito, '') AS conta,"
    "       t.supplier_codigo_autorizacao"
    "  FROM zorva_fin.titulo_receber t"
    "  JOIN zorva_fin.relacionamento_titulo_receber rt ON rt.sequencial_titulo_receber = "
    "t.sequencial_titulo_receber"
    "  JOIN zorva_mat.nota_saida ns ON ns.sequencial_nota_saida = rt.sequencial_nota_saida"
    "  LEFT JOIN zorva_fin.banco b ON b.codigo_banco = t.codigo_banco"
    "  LEFT JOIN zorva_fin.conta_corrente cp"
    "         ON cp.sequencial_conta_corrente = coalesce(t.sequencial_conta_corrente, "
    "b.sequencial_conta_corrente)"
    "  LEFT JOIN zorva_fin.conta_corrente cc"
    "         ON cc.sequencial_conta_corrente = coalesce(cp.seq_conta_correspondente, "
    "cp.sequencial_conta_corrente)"
    " WHERE ns.id_nota_fiscal IN (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 7)"
    " GROUP BY t.id_especie_cobranca, cc.sequencial_conta_corrente, cc.numero_conta, cc.digito,"
    "          t.supplier_codigo_autorizacao"
    " ORDER BY t.id_especie_cobranca, cc.sequencial_conta_corrente";

// The remittance types whose slips are registered through PlugBoleto. SM, the fallback of
// tipoRemessaContaPadrao, is not among them and leads to the local window.
bool ehRegistro(const QString& tipo) {
  return tipo == QLatin1String("PM") || tipo == QLatin1String("PA");
}

// Runs a cleanup on the way out, also after an exception.
template <class F>
struct AoSair {
  // Held by value, so what the callable captures by reference must be declared before the guard:
  // locals are destroyed in reverse order, and the guard has to run first.
  F f;
  // A destructor is noexcept by default, so an exception leaving f() would end the program.
  // Swallowing it also lets an exception already under way reach its handler. The price is that a
  // failed cleanup leaves no trace. The guard must not be copied, since each copy would run the
  // cleanup again.
  ~AoSair() {
    try {
      f();
    } catch (...) {
    }
  }
};
// Lets the guard be written as AoSair x{[...] {...}} without naming the lambda's type, which C++17
// cannot deduce for an aggregate by itself.
template <class F>
AoSair(F) -> AoSair<F>;

}  // namespace

// The session and the window are kept as references and must outlive this object. The two queries
// are created once on the same session and reused by each run, which sets their SQL anew.
RecebiveisEdoc::RecebiveisEdoc(data::Session& s, edocs::JanelaRecebiveis& janela,
                               ServicosRecebiveis servicos)
    : s_(s),
      janela_(janela),
      servicos_(std::move(servicos)),
      Q_ParametrosPlugBoleto(std::make_unique<data::Query>(s)),
      Q_SolicitaPlugBoleto(std::make_unique<data::Query>(s)) {
  Q_ParametrosPlugBoleto->setObjectName(QStringLiteral("Q_ParametrosPlugBoleto"));
  Q_SolicitaPlugBoleto->setObjectName(QStringLiteral("Q_SolicitaPlugBoleto"));
}

// Defined here, where data::Query is a complete type, as the unique_ptr members need in order to
// delete their queries.
RecebiveisEdoc::~RecebiveisEdoc() = default;

// Empties one list. Each list is cleared before it is refilled, so rows left behind by a run that
// ended in an exception do not mix with the new ones.
void RecebiveisEdoc::limpa(int chave) {
  s_.exec(QStringLiteral("DELETE FROM zorva.clausula_in WHERE chave = $1"),
          {{chave, data::FieldType::Integer}});
}

// Appends to the list without clearing it, one INSERT per value, so the caller runs limpa first.
// An empty list inserts nothing and the IN conditions on that key then match no row. The ids
// travel as doubles, which hold whole numbers exactly up to 2^53.
void RecebiveisEdoc::insere(int chave, const QList<double>& valores) {
  for (const double v : valores)
    s_.exec(QStringLiteral("INSERT INTO zorva.clausula_in (chave, numero) VALUES ($1, $2)"),
            {{chave, data::FieldType::Integer}, {v, data::FieldType::Float}});
}

// Value option 0 makes the query return t.valor, and the date passed along then affects neither
// the amount nor the due date.
void RecebiveisEdoc::abrirParametrosPlugBoleto() {
  // The road's titles carry their face value.
  abrirParametrosPlugBoleto(0, QDate::currentDate());
}

// abrirNotasPlugBoleto and Visi: the titles of the romaneio page's invoices (key 9 from
// the romaneios under key 13) or of the NF-e page's NF-e (key 10); on other pages none.
void RecebiveisEdoc::abrirParametrosPlugBoleto(int OPCAO_VALOR, const QDate& DATA_BASE) {
  // Becomes one of three fixed conditions. The ids themselves stay in clausula_in, so the SQL text
  // does not grow with the selection.
  QString criterio;
  if (janela_.janela().abaRomaneioVisivel()) {
    limpa(13);
    QList<double> romaneios;
    for (const qlonglong r : janela_.romaneiosPagina()) romaneios << double(r);
    insere(13, romaneios);
    // Matches on the master where a romaneio has one: with romaneio 21 under master 20, key 13
    // holding 20 brings the invoices of 21, while key 13 holding 21 does not.
    const data::Result notas = s_.exec(QLatin1String(kNotasPlugBoleto));
    limpa(9);
    QList<double> saidas;
    for (int i = 0; i < notas.rowCount(); ++i) saidas << notas.value(i, 1).toDouble();
    insere(9, saidas);
    criterio = QLatin1String(kCriterioNotas);
  } else if (janela_.abaNFeVisivel()) {
    // Key 10 is emptied even when the page has no current NF-e. The criterion then finds no title,
    // instead of the titles of the NF-e looked at before.
    const QVariant nfe = janela_.nfeAtualPagina();
    limpa(10);
    if (!nfe.isNull()) {
      const data::Result titulos =
          s_.exec(QLatin1String(kNotaSaidaPlugBoleto), {{nfe.toDouble(), data::FieldType::Float}});
      QList<double> seqs;
      for (int i = 0; i < titulos.rowCount(); ++i) seqs << titulos.value(i, 0).toDouble();
      insere(10, seqs);
    }
    criterio = QLatin1String(kCriterioTitulos);
  } else {
    // The query still opens, with all its columns and no rows, so callers can test isEmpty() or
    // loop over it without a special case for the other pages.
    criterio = QStringLiteral("false");
  }
  // The same query object serves each call, so the earlier result is closed before its SQL is
  // replaced.
  Q_ParametrosPlugBoleto->close();
  Q_ParametrosPlugBoleto->setSql(QString::fromLatin1(kParametrosPlugBoleto).arg(criterio));
  // Only the value 2 turns DATA_BASE into the due date, whereas every value other than 0 and 1
  // selects the updated amount. With 1, the amount is the one open on DATA_BASE and the due date
  // remains the title's own.
  Q_ParametrosPlugBoleto->paramByName(QStringLiteral("OPCAO_VALOR")).setAsInteger(OPCAO_VALOR);
  Q_ParametrosPlugBoleto->paramByName(QStringLiteral("DATA_BASE")).setAsDate(DATA_BASE);
  Q_ParametrosPlugBoleto->open();
}

// Finds the remittance type that decides the road for the whole page. Only the first title is
// consulted, so a page whose titles belong to accounts of different types follows the account of
// the first one in the query's order, by lowest linked invoice and then by title.
QString RecebiveisEdoc::tipoRemessaContaPadrao() {
  abrirParametrosPlugBoleto();
  QString tipo;
  if (!Q_ParametrosPlugBoleto->isEmpty()) {
    Q_ParametrosPlugBoleto->first();
    const QVariant conta =
        Q_ParametrosPlugBoleto->fieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value();
    // Null when neither the title nor its bank names an account; the type then stays empty and the
    // fallback below applies.
    if (!conta.isNull()) {
      const data::Result r =
          s_.exec(QStringLiteral(" SELECT CT.TIPO_REMESSA FROM ZORVA_FIN.CONTA_CORRENTE CT "
                                 " WHERE  CT.SEQUENCIAL_CONTA_CORRENTE = $1"),
                  {{conta.toLongLong(), data::FieldType::LargeInt}});
      // Trimmed so that padding in the column does not spoil the exact comparisons with SM, PM and
      // PA made by the callers.
      if (r.rowCount() > 0) tipo = r.text(0, 0).trimmed();
    }
  }
  // The lists that chose the titles are no longer needed (the road opens them again).
  for (const int chave : {9, 10, 13}) limpa(chave);
  // No title, no account, no account row and a blank type all end here as SM, so in doubt the
  // slips take the local road.
  return tipo.isEmpty() ? QStringLiteral("SM") : tipo;
}

// Checks the account groups of the NF-e under key 7, which the caller must have filled. The first
// group the service refuses ends the check with false. With no groups at all, or without the
// verification service, the answer is true.
bool RecebiveisEdoc::verificarHomologacaoContas() {
  const data::Result r = s_.exec(QLatin1String(kContasTitulos));
  bool resultado = true;
  for (int i = 0; i < r.rowCount(); ++i) {
    // A group with a supplier-financing authorisation passes without asking the service. For
    // example, with groups authorised, refused, authorised, the second one stops the loop and the
    // result is false.
    if (!r.text(i, 3).isEmpty()) {
      resultado = true;
      continue;
    }
    // The arguments are the account as text (number, dash, digit), the account's sequence and the
    // charge species, taken from columns 2, 1 and 0 of kContasTitulos.
    resultado = !servicos_.verificaHomologacao ||
                servicos_.verificaHomologacao(r.text(i, 2), r.value(i, 1).toDouble(),
                                              r.value(i, 0).toDouble());
    if (!resultado) break;
  }
  return resultado;
}

// Searches for one title still open among the invoices under key 9 and answers true when there is
// none. Invoices with no linked title therefore count as settled too. Key 9 must be filled by
// documentosFinanceiros first.
bool RecebiveisEdoc::titulosReceberBaixados() {
  const data::Result r =
      s_.exec(QStringLiteral("SELECT 1 FROM zorva_fin.titulo_receber t"
                             "  JOIN zorva_fin.relacionamento_titulo_receber rt"
                             "    ON rt.sequencial_titulo_receber = t.sequencial_titulo_receber"
                             " WHERE t.data_baixa IS NULL"
                             "   AND rt.sequencial_nota_saida IN (SELECT c.numero FROM "
                             "zorva.clausula_in c WHERE c.chave = 9)"
                             " LIMIT 1"));
  return r.rowCount() == 0;
}

// Each title has its own transaction, so a failure costs only that title's number. It is reported
// in the log and returned as false, and the caller's loop goes on with the next title.
bool RecebiveisEdoc::gerarNossoNumeroTitulo(double titulo) {
  try {
    data::Transaction tx(s_);
    s_.exec(QStringLiteral("SELECT pkg_titulo_receber.geranossonumero($1)"),
            {{qlonglong(titulo), data::FieldType::LargeInt}});
    tx.commit();
    return true;
  } catch (const std::exception& e) {
    // The format 'f' with no decimals prints the whole id; the default format would turn 1234567
    // into 1.23457e+06. The error text is appended after arg(), so a percent sign in it is not
    // taken for a placeholder.
    janela_.janela().log().exibirLog(
        QStringLiteral("Não foi possível gerar o nosso número do título %1: ")
                .arg(QString::number(titulo, 'f', 0)) +
            edocs::mensagemErro(e),
        CorLog::Vermelho);
    return false;
  }
}

// Registers the open titles of the visible page, then stores and prints their slips. It fills the
// lists itself from the page, so it works after tipoRemessaContaPadrao has cleared them, and the
// NF-e handed to gerenciarEnvioBoletos play no part in the choice of titles.
void RecebiveisEdoc::enviarBoletosPlugBoleto() {
  edocs::LogProgresso& log = janela_.janela().log();
  abrirParametrosPlugBoleto();
  // Every title without an our number gets one before it is registered.
  bool gerou = false;
  // The generator stands to the left of ||, so it is called for every title lacking a number. With
  // gerou first, the short circuit would skip all titles after the first success.
  for (Q_ParametrosPlugBoleto->first(); !Q_ParametrosPlugBoleto->eof();
       Q_ParametrosPlugBoleto->next()) {
    const data::Field& nn =
        Q_ParametrosPlugBoleto->fieldByName(QStringLiteral("NUMERO_TITULO_BANCO"));
    // A lone dot counts as no number, just like null.
    if (nn.isNull() || nn.asString().trimmed() == QLatin1String("."))
      gerou = gerarNossoNumeroTitulo(
                  Q_ParametrosPlugBoleto->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                      .asFloat()) ||
              gerou;
  }
  // The open result still holds the old numbers; opening it again brings the generated ones into
  // the registration request. When none was generated the reload is spared.
  if (gerou) abrirParametrosPlugBoleto();

  log.exibirLog(QStringLiteral("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."),
                CorLog::Preto);
  // A factory from the services replaces the HTTP client. If the client it returns already has a
  // waiting callback, that callback is kept.
  std::unique_ptr<ClientePlugBoleto> cliente =
      servicos_.clientePlugBoleto ? servicos_.clientePlugBoleto() : CriaHTTPPlugBoleto();
  // The window repaints while a request waits for the service.
  if (!cliente->aguardando)
    cliente->aguardando = [](int) {
      // User input is held back while events are processed, so a click cannot start another
      // operation on this object in the middle of a request. Returning true is the callback's
      // constant answer.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      return true;
    };
  DadosPlugBoletoBanco dados(s_);
  // Receives the client and the data object by reference and is used again for storing and
  // printing below, so both must live until the end of the method.
  PlugBoleto pb(*cliente, dados, janela_.janela().dialogos(), servicos_.opcoesPlugBoleto);
  {
    // The guard gives the normal cursor back when the block ends, also if the registration throws.
    // The pause of 150 ms falls inside the block and goes through the espera option when one is
    // set, else it blocks the thread.
    janela_.cursorEspera(true);
    AoSair normal{[this] { janela_.cursorEspera(false); }};
    pb.IncluiBoletosPlugBoleto(*Q_ParametrosPlugBoleto, &log);
    if (servicos_.opcoesPlugBoleto.espera)
      servicos_.opcoesPlugBoleto.espera(150);
    else
      QThread::msleep(150);
  }

  // imprimirBoletosPlugBoleto: the titles just registered, stored and printed.
  limpa(12);
  // Takes every title of the parameters query, whatever the outcome of its registration. The new
  // query then reads id_integracao_plugboleto from the table, whereas the parameters query was
  // opened before the registration.
  QList<double> titulos;
  for (Q_ParametrosPlugBoleto->first(); !Q_ParametrosPlugBoleto->eof();
       Q_ParametrosPlugBoleto->next())
    titulos << Q_ParametrosPlugBoleto->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
                   .asFloat();
  insere(12, titulos);
  Q_SolicitaPlugBoleto->close();
  Q_SolicitaPlugBoleto->setSql(QLatin1String(kSolicitaPlugBoleto));
  Q_SolicitaPlugBoleto->open();
  // With no titles, nothing is consulted or printed, and only the cleanup below remains to be
  // done.
  if (!Q_SolicitaPlugBoleto->isEmpty()) {
    pb.ConsultaBoletoPlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("GESTAO_VENDAS"),
                                QStringLiteral("E-DOC"), QString());
    pb.ImprimeBoletosPlugBoleto(*Q_SolicitaPlugBoleto, QStringLiteral("Print"), QString(), nullptr);
  }
  for (const int chave : {9, 10, 12, 13}) limpa(chave);
  Q_SolicitaPlugBoleto->close();
  Q_ParametrosPlugBoleto->close();
}

// Splits the invoices of the NF-e under key 7 by their species: those not marked as duplicata go
// to key 9 and, if asked for, the duplicatas go to key 8. Without duplicatasAparte the duplicatas
// are left out of key 9 as well and key 8 is not touched, yet d.duplicatas still reports them.
RecebiveisEdoc::Documentos RecebiveisEdoc::documentosFinanceiros(bool duplicatasAparte) {
  Documentos d;
  const data::Result r = s_.exec(QLatin1String(kDocumentosFinanceiros));
  limpa(9);
  if (duplicatasAparte) limpa(8);
  QList<double> boletos, duplicatas;
  for (int i = 0; i < r.rowCount(); ++i) {
    (r.text(i, 2) == QLatin1String("S") ? duplicatas : boletos) << r.value(i, 0).toDouble();
    // Overwritten on every row, so the last one counts. As the rows come newest first, the company
    // is that of the oldest invoice; with no rows the initial value stays.
    d.empresa = r.value(i, 1).toInt();
  }
  insere(9, boletos);
  if (duplicatasAparte) insere(8, duplicatas);
  d.boletos = !boletos.isEmpty();
  d.duplicatas = !duplicatas.isEmpty();
  return d;
}

// Runs the local slip window for the authorised NF-e of the list. Standard exceptions end as a red
// log line instead of reaching the caller, so a slip failure does not interrupt the send that came
// before it.
void RecebiveisEdoc::gerarBoletosNotasAutorizadas(const QList<edocs::NFeSelecionada>& notas,
                                                  TOperacaoBoleto Operacao) {
  edocs::LogProgresso& log = janela_.janela().log();
  try {
    // Declared first in the try block, so it empties both lists on each way out, the early return
    // included, and before a handler below writes its line.
    AoSair limpeza{[this] {
      limpa(7);
      limpa(9);
    }};
    // The remittance type first: on the romaneio page its look-up fills key 9 with every
    // invoice of the page, which must not replace the authorised ones collected below.
    const bool local = tipoRemessaContaPadrao() == QLatin1String("SM");
    limpa(7);
    QList<double> autorizadas;
    // Only situation A (authorised) enters the list. If none qualifies, key 7 stays empty,
    // documentosFinanceiros finds no invoice and the method returns without a message.
    for (const edocs::NFeSelecionada& n : notas)
      if (n.situacao == QLatin1String("A")) autorizadas << n.id_nota_fiscal;
    insere(7, autorizadas);
    const Documentos d = documentosFinanceiros(false);
    // Comes before the factory test, so a missing slip window is reported only when there is a
    // slip to generate.
    if (!local || !d.boletos) return;
    if (!servicos_.janelaBoletos)
      throw edocs::ErroEdoc(QStringLiteral("A geração dos boletos não está disponível."));
    std::unique_ptr<JanelaImpressaoBoleto> janela = servicos_.janelaBoletos();
    janela->setEmpresa(d.empresa);
    // With 1 here the window is told to send only slips that do not exist yet, while
    // imprimirDocumentos passes 0 for a reprint.
    janela->setEnviaBoletoApenasSeNaoExistir(1);
    log.exibirLog(QString(), CorLog::Preto);
    // If an account is refused, nothing is generated and no line is written here.
    if (verificarHomologacaoContas()) {
      log.exibirLog(QStringLiteral("Iniciando geração e envio dos Boletos..."), CorLog::Preto);
      if (janela->GerenciarGeracaoBoleto(Operacao, true, false))
        log.exibirLog(QStringLiteral("Geração dos Boletos Concluída..."), CorLog::Verde);
      else
        log.exibirLog(QStringLiteral("Falha no Envio dos Boletos!"), CorLog::Vermelho);
    }
  } catch (const widgets::SilentAbort&) {
  } catch (const std::exception& e) {
    log.exibirLog(edocs::mensagemErro(e), CorLog::Vermelho);
  }
}

// Follows a send: reads the NF-e again, then picks the road by remittance type. The type and the
// PlugBoleto titles come from the visible page, while the local road uses the list passed in.
void RecebiveisEdoc::gerenciarEnvioBoletos(const QList<edocs::NFeSelecionada>& processadas) {
  // The NF-e as they stand after the send.
  QList<edocs::NFeSelecionada> notas;
  for (const edocs::NFeSelecionada& p : processadas) {
    const data::Result r =
        s_.exec(QStringLiteral(
                    "SELECT nf.situacao, pkg_nota_fiscal.linha_digitavel_nota(nf.sequencial_nota)"
                    "  FROM zorva_nfe.nota_fiscal nf WHERE nf.id_nota_fiscal = $1"),
                {{p.id_nota_fiscal, data::FieldType::Float}});
    // Starts from the caller's copy, so an NF-e no longer found keeps the situation and line it
    // came with.
    edocs::NFeSelecionada n = p;
    if (r.rowCount() > 0) {
      n.situacao = r.text(0, 0);
      n.linha_digitavel = r.text(0, 1);
    }
    notas << n;
  }
  const QString tipo = tipoRemessaContaPadrao();
  if (ehRegistro(tipo)) {
    enviarBoletosPlugBoleto();
    return;
  }
  if (tipo != QLatin1String("SM")) return;
  // The first NF-e decides the operation for all: if it already has a digitable line, the whole
  // list is resent, even when a later one has none. An empty list counts as a first sending.
  gerarBoletosNotasAutorizadas(notas, !notas.isEmpty() && !notas.first().linha_digitavel.isEmpty()
                                          ? TOperacaoBoleto::opReenviar
                                          : TOperacaoBoleto::opEnviar);
}

// Uses the situations as they stand in the selection, without reading them again. Only the local
// road is covered: with a remittance type other than SM nothing is sent.
void RecebiveisEdoc::reenviarEmailBoletos(const QList<edocs::NFeSelecionada>& selecao) {
  gerarBoletosNotasAutorizadas(selecao, TOperacaoBoleto::opReenviar);
}

// For SM, handles the duplicatas, slips and vouchers of the selection and then the pending stubs,
// with the controls disabled meanwhile. PM and PA go to PlugBoleto instead, before any control is
// disabled, and other types return at once.
void RecebiveisEdoc::imprimirDocumentos() {
  const QString tipo = tipoRemessaContaPadrao();
  if (tipo != QLatin1String("SM")) {
    if (ehRegistro(tipo)) enviarBoletosPlugBoleto();
    return;
  }
  edocs::JanelaEdoc& j = janela_.janela();
  // The companies that print pre-printed invoices (Paraguay) work from the print panel.
  const bool painelImpressao =
      servicos_.habilitaControlesImpressao &&
      ValorConfiguracao(s_, QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860;
  // Both the disabling and the later enabling go through this one choice, so the panel that was
  // disabled is the one enabled again.
  auto habilita = [this, &j, painelImpressao](bool habilitar) {
    if (painelImpressao)
      servicos_.habilitaControlesImpressao(habilitar, false);
    else
      j.habilitaBotoes(habilitar, false);
  };
  habilita(false);
  // Covers the return for CT-e and MDF-e as well as the exceptions thrown below. It refers to
  // habilita, which must therefore stay declared before it.
  AoSair reabilita{[&habilita] { habilita(true); }};
  if (servicos_.abaCTeOuMDFeAtiva && servicos_.abaCTeOuMDFeAtiva()) {
    if (servicos_.documentosCTe) servicos_.documentosCTe();
    return;
  }
  {
    // The inner block ends before the pending stubs are read, so keys 7, 8 and 9 are already empty
    // by then. Key 14, which that list depends on, is not cleared here.
    AoSair limpeza{[this] {
      for (const int chave : {7, 8, 9}) limpa(chave);
    }};
    limpa(7);
    const QList<edocs::NFeSelecionada> selecao = j.selecionarNFe();
    QList<double> ids;
    for (const edocs::NFeSelecionada& n : selecao) ids << n.id_nota_fiscal;
    insere(7, ids);
    const Documentos d = documentosFinanceiros(true);
    std::unique_ptr<JanelaImpressaoBoleto> janela;
    // After this test the window exists whenever there are slips or duplicatas, which is what lets
    // the calls on janela below go without a null check.
    if ((d.boletos || d.duplicatas) && !servicos_.janelaBoletos)
      throw edocs::ErroEdoc(QStringLiteral("A impressão dos boletos não está disponível."));
    if (servicos_.janelaBoletos) {
      janela = servicos_.janelaBoletos();
      janela->setEmpresa(d.empresa);
      janela->setEnviaBoletoApenasSeNaoExistir(0);
    }
    if (d.duplicatas) {
      // Upper case makes the comparisons ignore how the parameter was typed: "padrao" opens the
      // standard preview. A blank parameter matches no branch, so the duplicatas are skipped and
      // the slips still follow.
      const QString layout =
          ValorConfiguracao(s_, QStringLiteral("imprime_duplicata")).toString().toUpper();
      if (layout.trimmed() == QLatin1String("PADRAO")) {
        janela->visualizarDuplicatas();
      } else if (layout == QLatin1String("EX_EDOC_IMPRESSAO_DUPLICATA_QUARMELINO") ||
                 layout == QLatin1String("EX_EDOC_IMPRESSAO_DUPLICATA_VOLTIRSKA") ||
                 layout == QLatin1String("EX_IMPRESSAO_DUPLICATA_QUARMELINO")) {
        // The module exports no print routine of these names.
        j.dialogos().erro(
            QStringLiteral("Não foi possível executar a impressão da(s) duplicata(s)!"));
      } else if (!layout.trimmed().isEmpty()) {
        // An unknown layout ends the whole request after the warning, so slips, vouchers and stubs
        // are not shown either. SilentAbort is thrown because the user has already been told.
        j.dialogos().aviso(QStringLiteral("Layout de Duplicata (") + layout +
                           QStringLiteral(") não homologado para o eDoc! Verifique os parametros "
                                          "de configuração do sistema."));
        throw widgets::SilentAbort();
      }
    }
    // Duplicatas come before this check, slips and vouchers after it. On refusal the two guards
    // still empty the lists and enable the controls.
    if (!janela_.verificaSelecaoAutorizada(selecao)) throw widgets::SilentAbort();
    if (d.boletos) {
      // Asked before the account check, so settled titles bring only this warning. Just one open
      // title among the invoices is enough to go on to the preview.
      if (titulosReceberBaixados())
        j.dialogos().aviso(QStringLiteral(
            "Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
            "direto no programa de Títulos a Receber."));
      else if (verificarHomologacaoContas())
        janela->GerenciarGeracaoBoleto(TOperacaoBoleto::opVisualizar, true, false);
    }
    // The return vouchers of the first selected NF-e.
    if (!selecao.isEmpty()) {
      const QList<VoucherDevolucao> vouchers = lerVouchers(s_, selecao.first().id_nota_fiscal);
      if (!vouchers.isEmpty() && servicos_.visualizarVouchers)
        servicos_.visualizarVouchers(vouchers);
    }
  }
  // The pending-receipt list never reports an error.
  try {
    // Runs outside the inner block, with the controls still disabled. An error in the query or in
    // the viewer is swallowed, since the documents above have already been handled.
    const QList<CanhotoPendente> canhotos = lerCanhotosPendentes(s_);
    if (!canhotos.isEmpty() && servicos_.visualizarCanhotos) servicos_.visualizarCanhotos(canhotos);
  } catch (...) {
  }
}

// Lists the unused vouchers (opcao_devolucao C, voucher_utilizado 0) of the order behind the NF-e.
// The items of a return report are looked at only when its header names no order. The GROUP BY has
// no aggregate and serves to merge equal rows: two reports on the same entry invoice and the same
// exit invoice give one voucher.
QList<VoucherDevolucao> lerVouchers(data::Session& s, double idNotaFiscal) {
  // The return report names the order itself, or (naming none) on its items.
  const data::Result r = s.exec(
      QStringLiteral("SELECT ne.sequencial_nota_entrada, ne.nota_entrada, coalesce(ne.serie, ''),"
                     "       ns.nota_saida, coalesce(ns.serie, ''), coalesce(cl.razao_social, ''),"
                     "       to_char(coalesce(ne.data_entrada, ne.data_emissao), 'DD/MM/YYYY'),"
                     "       ne.valor_total, ns.codigo_empresa"
                     "  FROM zorva_mat.nota_saida ns"
                     "  JOIN zorva_ven.boletim_ocorrencia_dev b"
                     "    ON b.sequencial_pedido = ns.sequencial_pedido"
                     "    OR (b.sequencial_pedido IS NULL AND EXISTS"
                     "        (SELECT 1 FROM zorva_ven.boletim_ocorrencia_dev_item bi"
                     "          WHERE bi.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev"
                     "            AND bi.sequencial_pedido = ns.sequencial_pedido))"
                     "  JOIN zorva_mat.nota_entrada ne ON ne.sequencial_nota_entrada = "
                     "b.sequencial_nota_entrada"
                     "  LEFT JOIN zorva_fin.cliente cl ON cl.codigo_cliente = "
                     "coalesce(ne.codigo_cliente, ns.codigo_cliente)"
                     " WHERE ns.id_nota_fiscal = $1"
                     "   AND b.opcao_devolucao = 'C' AND b.voucher_utilizado = 0"
                     " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9"
                     " ORDER BY 1"),
      {{qlonglong(idNotaFiscal), data::FieldType::LargeInt}});
  QList<VoucherDevolucao> v;
  for (int i = 0; i < r.rowCount(); ++i) {
    VoucherDevolucao x;
    // The voucher is identified by the sequence of the entry invoice that brought the goods back.
    x.voucher = r.value(i, 0).toLongLong();
    x.nota_entrada = r.text(i, 1);
    x.serie_entrada = r.text(i, 2);
    x.nota_saida = r.text(i, 3);
    x.serie_saida = r.text(i, 4);
    x.cliente = r.text(i, 5);
    x.data_devolucao = r.text(i, 6);
    x.valor_total = r.value(i, 7).toDouble();
    x.codigo_empresa = r.value(i, 8).toInt();
    v << x;
  }
  return v;
}

// Groups by the NF-e id, or by the negated invoice sequence when there is none, which keeps such
// invoices separate and apart from positive ids. The window sum is computed before DISTINCT ON
// drops rows: two invoices of 100 and 50 sharing an NF-e give one line of 150. With
// canhoto_pendente_dias at 10, an invoice issued exactly 10 days ago is already listed. The outer
// sort uses the real date, not the DD/MM/YYYY text, which would order by day first.
QList<CanhotoPendente> lerCanhotosPendentes(data::Session& s) {
  // The customers of the loads under key 14 (a load counting by its master), their
  // invoices issued at least canhoto_pendente_dias ago whose stub is not back; cancelled
  // NF-e have no stub to return. One stub an NF-e: exit invoices that share one are one
  // line (the first invoice's number, date and customer, their total).
  const data::Result r = s.exec(QStringLiteral(
      "SELECT cliente, nota_saida, serie, to_char(data_emissao, 'DD/MM/YYYY'), valor_total,"
      "       current_date - data_emissao, codigo_empresa"
      "  FROM (SELECT DISTINCT ON (coalesce(ns.id_nota_fiscal, -ns.sequencial_nota_saida))"
      "               coalesce(cl.razao_social, '') AS cliente, ns.nota_saida,"
      "               coalesce(ns.serie, '') AS serie, ns.data_emissao, ns.codigo_empresa,"
      "               sum(coalesce(ns.valor_total, 0)) OVER (PARTITION BY"
      "                   coalesce(ns.id_nota_fiscal, -ns.sequencial_nota_saida)) AS valor_total"
      "  FROM zorva_mat.nota_saida ns"
      "  JOIN zorva_ven.parametros pv ON pv.codigo_empresa = ns.codigo_empresa"
      "  LEFT JOIN zorva_fin.cliente cl ON cl.codigo_cliente = ns.codigo_cliente"
      "  LEFT JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = ns.id_nota_fiscal"
      " WHERE pv.imprime_canhoto_pendente_fat = 1"
      "   AND ns.data_retorno_canhoto IS NULL"
      "   AND ns.data_emissao <= current_date - CAST(coalesce(pv.canhoto_pendente_dias, 0) AS "
      "integer)"
      "   AND coalesce(nf.situacao, '') <> 'C'"
      "   AND ns.codigo_cliente IN"
      "       (SELECT n2.codigo_cliente FROM zorva_mat.nota_saida n2"
      "          JOIN zorva_ven.romaneio r ON r.sequencial_romaneio = n2.sequencial_romaneio"
      "         WHERE coalesce(r.sequencial_romaneio_mestre, r.sequencial_romaneio) IN"
      "               (SELECT c.numero FROM zorva.clausula_in c WHERE c.chave = 14))"
      "         ORDER BY coalesce(ns.id_nota_fiscal, -ns.sequencial_nota_saida),"
      "                  ns.data_emissao, ns.nota_saida, ns.sequencial_nota_saida) u"
      " ORDER BY 1, data_emissao, nota_saida"));
  // The fields are read by position, so the outer SELECT and the indices below must change
  // together.
  QList<CanhotoPendente> v;
  for (int i = 0; i < r.rowCount(); ++i) {
    CanhotoPendente x;
    x.cliente = r.text(i, 0);
    x.nota_saida = r.text(i, 1);
    x.serie = r.text(i, 2);
    x.data_emissao = r.text(i, 3);
    x.valor_total = r.value(i, 4).toDouble();
    x.dias = r.value(i, 5).toInt();
    x.codigo_empresa = r.value(i, 6).toInt();
    v << x;
  }
  return v;
}

}  // namespace cobranca
