/*
 * Checks an invoice row and either lets it through or returns the first refusal, with the message
 * to show and, for some refusals, the editor field to go to. VerificaNotaAntesGravar runs the
 * checks in a fixed order over one shared row; an empty result means the check passed. Most checks
 * compare the row with its old values or with what a short select finds, through the Consulta
 * helper. Two of them also write to the row: the codes derived from the tax ids and the cleared
 * cost object, so the row may differ after the call. LeContaContabil supplies the account data for
 * one check, and two further functions run database routines for a stored invoice.
 */
#include "invoices/rules/NotasEntradaVerificacao.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/ChaveAcesso.h"
#include "invoices/rules/NotasEntradaLayout.h"

namespace {

using widgets::MsgIcon;

// Names of the header editor's fields the checks send the user to.
const QString kFocoModelo = QStringLiteral("DBEdtModeloDocumento");
const QString kFocoNumero = QStringLiteral("DBEdit4");
const QString kFocoChave = QStringLiteral("DBEdit_ChaveAcessoNFe");
const QString kFocoSerie = QStringLiteral("DBEdit44");
const QString kFocoCgc = QStringLiteral("DBEdit1");
const QString kFocoEmpresa = QStringLiteral("DBEdit5");
const QString kFocoCategoria = QStringLiteral("DBEdit28");

// The reference points at the live field of the row, so a write through it changes the invoice
// being checked. Checks that only read take it as const.
data::Field& campo(data::Query& nota, const char* nome) {
  return nota.fieldByName(QString::fromLatin1(nome));
}

// Null and the empty string count alike here. A text of blanks does not count as empty, because
// nothing is trimmed.
bool vazio(const data::Field& f) { return f.isNull() || f.asString().isEmpty(); }

// A code the screens write as 0 when there is none.
bool informado(const data::Field& f) { return !f.isNull() && f.asFloat() != 0; }

// Current and old value are turned into text for the column's own data type before they are
// compared, so the test is about the value as that type writes it and not about how the variant
// happens to hold it.
bool mudou(const data::Field& f) {
  return data::valueText(f.dataType(), f.value()) != data::valueText(f.dataType(), f.oldValue());
}

// The code of a number-valued column as the messages write it ("12", not "12.0").
QString numero(const QVariant& v) {
  // A null gives an empty text, so a message built with it simply shows no code.
  if (v.isNull() || !v.isValid()) return QString();
  bool ok = false;
  const double d = v.toDouble(&ok);
  // Only a value that survives the round trip through a 64-bit integer is written without
  // decimals: 12.0 gives "12", while 12.5 differs from 12 and falls through to its own text. A
  // text that is not a number also falls through unchanged.
  if (ok && d == double(qint64(d))) return QString::number(qint64(d));
  return v.toString();
}

// A date (or date-time) as the system writes it: "dd/MM/yyyy", with the time when
// it has one.
QString textoData(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  const QDateTime dt = v.toDateTime();
  // A value that cannot be read as a date is shown as it stands, so the message still carries
  // something the user can recognise.
  if (!dt.isValid()) return v.toString();
  // Midnight is taken as "no time": 5 March 2024 at 00:00:00 gives "05/03/2024", and at 14:30:00
  // it gives "05/03/2024 14:30:00".
  if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
  return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// One select of a check, created for the occasion: opened with its parameters.
struct Consulta {
  // The query lives inside this object, and abre returns a reference to it. The Consulta must
  // therefore stay in scope for as long as its rows or fields are read, which is why the checks
  // keep it in a named local.
  data::Query q;
  Consulta(data::Session& db, const QStringList& sql) : q(db) { q.setSql(sql); }
  // Returns the object itself so that parameters can be chained and the chain ended with abre.
  // Every parameter of the select has to be set before that call.
  Consulta& param(const char* nome, const QVariant& v) {
    q.paramByName(QString::fromLatin1(nome)).setValue(v);
    return *this;
  }
  data::Query& abre() {
    q.open();
    return q;
  }
  // Reads from the current row, so it is meant for use after abre and once the result is known not
  // to be empty.
  QVariant valor(const char* nome) { return q.fieldByName(QString::fromLatin1(nome)).value(); }
};

// A typed company must be one the user may see, and a typed category an active one
// that the user may use: the header's look-ups offer only those, but a typed code does
// not pass through them. Codes the row already had are left alone (the list shows
// only permitted companies and categories; a category deactivated since keeps its
// invoices editable).
ResultadoNota VerificaEmpresaCategoria(data::Query& nota, data::Session& db) {
  const QVariant empresa = campo(nota, "CODIGO_EMPRESA").value();
  // Compared with the row's old value, so an invoice whose company is no longer permitted can
  // still be saved as long as the company itself is not touched.
  if (mudou(campo(nota, "CODIGO_EMPRESA"))) {
    Consulta c(db,
               {QStringLiteral("SELECT zorva.permissao_empresa(:codigo_empresa) AS permitida")});
    c.param("codigo_empresa", empresa).abre();
    // Anything but an explicit 1 refuses, including an empty result. A company that was cleared
    // takes the same path, and the null is told apart only to choose the message.
    if (c.q.isEmpty() || c.q.fieldByName(QStringLiteral("permitida")).asInteger() != 1) {
      if (empresa.isNull())
        return Recusa(MsgIcon::Warning, QStringLiteral("É necessário informar a Empresa!"),
                      kFocoEmpresa);
      return Recusa(MsgIcon::Warning,
                    QStringLiteral("Empresa ") + numero(empresa) +
                        QStringLiteral(" não cadastrada ou não permitida para o usuário!"),
                    kFocoEmpresa);
    }
  }
  const QVariant categoria = campo(nota, "SEQUENCIAL_CATEGORIA_ENTRADA").value();
  // An unchanged category ends the check here, before its layout is read, so a later deactivation
  // or loss of permission does not block the invoice.
  if (!mudou(campo(nota, "SEQUENCIAL_CATEGORIA_ENTRADA"))) return std::nullopt;
  if (categoria.isNull())
    return Recusa(MsgIcon::Warning, QStringLiteral("É necessário informar a Categoria da Nota!"),
                  kFocoCategoria);
  const CategoriaLayout c = LeCategoriaLayout(db, categoria);
  const QString nome = QStringLiteral("Categoria ") + numero(categoria);
  // The three tests go from the most basic to the most specific, since being active or permitted
  // means nothing for a category that was not found. The user sees only the first reason.
  if (!c.encontrada)
    return Recusa(MsgIcon::Warning, nome + QStringLiteral(" não cadastrada!"), kFocoCategoria);
  if (!c.ativa) return Recusa(MsgIcon::Warning, nome + QStringLiteral(" inativa!"), kFocoCategoria);
  if (!c.permitida)
    return Recusa(MsgIcon::Warning, nome + QStringLiteral(" não permitida para o usuário!"),
                  kFocoCategoria);
  return std::nullopt;
}

// A stored invoice whose NF-e was transmitted keeps its number; a category that
// prints its own invoices keeps number, series and species.
ResultadoNota VerificaNotaGravada(data::Query& nota, data::Session& db) {
  // The comparison is made with what the database holds now, not with the row's old values. The
  // joins bring the fiscal note's situation and the printing flag of the category stored with the
  // invoice, not of one just chosen in the editor.
  Consulta c(
      db,
      {
          QStringLiteral("SELECT E.NOTA_ENTRADA, E.CODIGO_FORNECEDOR,"),
          QStringLiteral("       N.SITUACAO, N.SERIE, N.CODIGO_EMPRESA, N.ESPECIE,"),
          QStringLiteral("       C.IMPRIME_NOTA_DEVOLUCAO"),
          QStringLiteral("  FROM ZORVA_MAT.NOTA_ENTRADA E"),
          QStringLiteral("  JOIN ZORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = E.ID_NOTA_FISCAL"),
          QStringLiteral("  JOIN ZORVA_MAT.CATEGORIA_NOTA_ENTRADA C"),
          QStringLiteral("    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = E.SEQUENCIAL_CATEGORIA_ENTRADA"),
          QStringLiteral(" WHERE E.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
      });
  data::Query& q =
      c.param("sequencial_nota_entrada", campo(nota, "SEQUENCIAL_NOTA_ENTRADA").value()).abre();
  // An invoice that is not stored yet, or has no fiscal note joined to it, has no number to
  // protect.
  if (q.isEmpty()) return std::nullopt;
  auto texto = [&](const char* n) { return q.fieldByName(QString::fromLatin1(n)).asString(); };
  auto num = [&](const char* n) { return q.fieldByName(QString::fromLatin1(n)).asFloat(); };
  const bool outroNumero = num("NOTA_ENTRADA") != campo(nota, "NOTA_ENTRADA").asFloat();
  const bool mesmaEspecie = texto("ESPECIE") == campo(nota, "ESPECIE").asString();
  const bool mesmaSerie = texto("SERIE") == campo(nota, "SERIE").asString();
  // This refusal needs the number to be the only one of these keys that changed: 100 to 101 with
  // the same species, series, company and supplier is refused. If the series changed too, the
  // condition is false and only the next test can refuse.
  if (outroNumero && texto("SITUACAO") == QLatin1String("A") && mesmaEspecie && mesmaSerie &&
      num("CODIGO_EMPRESA") == campo(nota, "CODIGO_EMPRESA").asFloat() &&
      num("CODIGO_FORNECEDOR") == campo(nota, "CODIGO_FORNECEDOR").asFloat())
    return Recusa(MsgIcon::Error,
                  QStringLiteral("Esta nota já foi transmitida, impossível alterar sua numeração!"),
                  kFocoNumero);
  // Here one difference among number, species and series is enough, whatever the situation of the
  // note. Series 1 changed to 2 with the same number is refused when the category's flag is 1.
  if ((outroNumero || !mesmaEspecie || !mesmaSerie) && num("IMPRIME_NOTA_DEVOLUCAO") == 1)
    return Recusa(
        MsgIcon::Error,
        QStringLiteral(
            "Não é permitido alterar série, espécie ou numeração de notas quando "
            "Categoria Imprime Nota Devolução! Pois notas com esta opção são transmitidas!"),
        kFocoNumero);
  return std::nullopt;
}

// The supplier and customer codes follow their tax ids. A tax id that matches no
// register is refused: a code 0 would leave the invoice without its issuer.
ResultadoNota DerivaCodigosCgc(data::Query& nota, data::Session& db) {
  // Pairs a tax id column with the code column it determines, plus the select that finds the code
  // and the word the message uses. Each select must return its code under the alias CODIGO,
  // because the loop below reads that name for both registers.
  struct Cadastro {
    const char* cgc;
    const char* codigo;
    QString sql;
    QString quem;
  };
  const Cadastro cadastros[] = {
      {"CGC_FORNECEDOR", "CODIGO_FORNECEDOR",
       QStringLiteral("SELECT /*PRG# 6773*/ CODIGO_FORNECEDOR AS CODIGO FROM ZORVA_MAT.FORNECEDOR"
                      " WHERE CGC = :cgc ORDER BY CODIGO_FORNECEDOR LIMIT 1"),
       QStringLiteral("Fornecedor")},
      {"CGC_CLIENTE", "CODIGO_CLIENTE",
       QStringLiteral("SELECT /*PRG# 6773*/ CODIGO_CLIENTE AS CODIGO FROM ZORVA_FIN.CLIENTE"
                      " WHERE CGC = :cgc ORDER BY CODIGO_CLIENTE LIMIT 1"),
       QStringLiteral("Cliente")},
  };
  // The supplier comes first and its code is written before the customer is looked up. A refusal
  // for the customer therefore leaves the new supplier code in the row.
  for (const Cadastro& k : cadastros) {
    const data::Field& cgc = campo(nota, k.cgc);
    // Without a tax id the code in the row is left as it was, neither looked up nor cleared.
    if (vazio(cgc)) continue;
    Consulta c(db, {k.sql});
    data::Query& q = c.param("cgc", cgc.asString()).abre();
    if (q.isEmpty())
      return Recusa(MsgIcon::Warning,
                    k.quem + QStringLiteral(" não cadastrado para o CNPJ/CPF ") + cgc.asString() +
                        QStringLiteral("!"),
                    kFocoCgc, true);
    // When several records share the tax id, the select's order and limit give the lowest code: of
    // 15 and 40 the row receives 15. A code typed by hand is replaced by this one.
    campo(nota, k.codigo).setAsInteger(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
  }
  return std::nullopt;
}

// Refuses an issue date earlier than that of a purchase order delivered with the invoice. It runs
// only when the date was changed and the context asks for it, so saving other fields does not
// raise the matter again.
ResultadoNota VerificaOrdensCompra(data::Query& nota, data::Session& db,
                                   const ContextoVerificacao& ctx) {
  const data::Field& emissao = campo(nota, "DATA_EMISSAO");
  if (!mudou(emissao) || !ctx.validarEmissaoCompra) return std::nullopt;
  Consulta c(db, {
                     QStringLiteral("SELECT 1 FROM ZORVA_MAT.V_ORDEM_COMPRA_ENTREGUE V"),
                     QStringLiteral(" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
                     QStringLiteral("   AND V.DATA_EMISSAO > :data_emissao"),
                     QStringLiteral(" LIMIT 1"),
                 });
  c.param("sequencial_nota_entrada", campo(nota, "SEQUENCIAL_NOTA_ENTRADA").value());
  // A missing date is bound as a null of type date, which keeps the parameter typed. Comparing
  // with null matches no row in SQL, so an invoice without an issue date passes this check.
  c.param("data_emissao",
          emissao.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(emissao.asDate()));
  if (c.abre().isEmpty()) return std::nullopt;
  return Recusa(
      MsgIcon::Error,
      QStringLiteral(
          "ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"));
}

// Entry must not come before issue. The values are compared as date-times, so a time of day counts
// when the columns carry one, and equal values pass. With either one missing there is nothing to
// compare.
ResultadoNota VerificaDatas(data::Query& nota) {
  const data::Field& entrada = campo(nota, "DATA_ENTRADA");
  const data::Field& emissao = campo(nota, "DATA_EMISSAO");
  if (entrada.isNull() || emissao.isNull()) return std::nullopt;
  if (entrada.asDateTime() < emissao.asDateTime())
    return Recusa(
        MsgIcon::Error,
        QStringLiteral("ATENÇÃO: A data emissão da nota não pode ser maior que a data entrada!"));
  return std::nullopt;
}

// A return invoice is issued on or after the billing of every order it returns; the
// order billed last is the one that tells.
ResultadoNota VerificaPedidosDevolvidos(data::Query& nota, data::Session& db) {
  const data::Field& emissao = campo(nota, "DATA_EMISSAO");
  // The inner select takes the order from the occurrence itself, and from the occurrence's items
  // only when the occurrence names none, so the two halves do not overlap. Rows sharing an order
  // number are reduced to their earliest billing, then the latest of those dates comes first.
  // Orders without a billing date sort last, and a tie goes to the lower order number.
  Consulta c(
      db, {
              QStringLiteral("SELECT X.NUMERO_PEDIDO, MIN(X.DATA_FATURAMENTO) AS DATA_FATURAMENTO"),
              QStringLiteral("  FROM (SELECT P.NUMERO_PEDIDO, P.DATA_FATURAMENTO"),
              QStringLiteral("          FROM ZORVA_VEN.BOLETIM_OCORRENCIA_DEV B"),
              QStringLiteral(
                  "          JOIN ZORVA_VEN.PEDIDO P ON B.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
              QStringLiteral("         WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
              QStringLiteral("        UNION ALL"),
              QStringLiteral("        SELECT P.NUMERO_PEDIDO, P.DATA_FATURAMENTO"),
              QStringLiteral("          FROM ZORVA_VEN.BOLETIM_OCORRENCIA_DEV B"),
              QStringLiteral("          JOIN ZORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I"),
              QStringLiteral(
                  "            ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"),
              QStringLiteral(
                  "          JOIN ZORVA_VEN.PEDIDO P ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
              QStringLiteral("         WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
              QStringLiteral("           AND B.SEQUENCIAL_PEDIDO IS NULL) X"),
              QStringLiteral(" GROUP BY X.NUMERO_PEDIDO"),
              QStringLiteral(" ORDER BY 2 DESC NULLS LAST, 1"),
              QStringLiteral(" LIMIT 1"),
          });
  data::Query& q =
      c.param("sequencial_nota_entrada", campo(nota, "SEQUENCIAL_NOTA_ENTRADA").value()).abre();
  if (q.isEmpty() || emissao.isNull()) return std::nullopt;
  const data::Field& faturamento = q.fieldByName(QStringLiteral("DATA_FATURAMENTO"));
  // Only the days are compared, so billing and issue on the same day pass. With orders billed on 3
  // and 8 May and the invoice issued on 5 May, the row returned is that of 8 May, and the invoice
  // is refused naming that order.
  if (faturamento.isNull() || faturamento.asDate() <= emissao.asDate()) return std::nullopt;
  return Recusa(
      MsgIcon::Error,
      QStringLiteral("ATENÇÃO: A data emissão da nota de devolução não pode ser menor que a "
                     "data faturamento do pedido devolvido! Pedido: ") +
          numero(q.fieldByName(QStringLiteral("NUMERO_PEDIDO")).value()) +
          QStringLiteral(" Data Faturamento: ") + textoData(faturamento.value()));
}

// Checks the cost object and the commitment against the chart of accounts, and may clear the cost
// object on the way. It applies only when the context's planoContasUnificado is 1.
ResultadoNota VerificaPlanoContas(data::Query& nota, data::Session& db,
                                  const ContextoVerificacao& ctx) {
  if (ctx.planoContasUnificado != 1) return std::nullopt;
  const QVariant empenho = campo(nota, "CODIGO_EMPENHO").value();
  const QVariant empresa = campo(nota, "CODIGO_EMPRESA").value();
  // A function supplied in the context takes precedence over the direct read. It receives only the
  // commitment, while LeContaContabil also needs the company to pick the account.
  const ContaContabilNota conta = ctx.verificaContaContabil ? ctx.verificaContaContabil(empenho)
                                                            : LeContaContabil(db, empenho, empresa);
  data::Field& objeto = campo(nota, "CODIGO_OBJETO_CUSTO");
  // One linked cost object is enough to make the field matter: it must be active and linked to
  // this account. A null cost object equals nothing in SQL, finds no row and is refused, so for
  // such an account the field is in effect required.
  if (conta.possuiObjetoCusto >= 1) {
    Consulta c(db, {
                       QStringLiteral("SELECT 1 FROM ZORVA_GER.OBJETO_CUSTO O"),
                       QStringLiteral("  JOIN ZORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"),
                       QStringLiteral("    ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"),
                       QStringLiteral(" WHERE O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo"),
                       QStringLiteral("   AND O.ATIVO = 1"),
                       QStringLiteral("   AND CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil"),
                   });
    c.param("codigo_objeto_custo", objeto.value())
        .param("codigo_conta_contabil", conta.codigoContaContabil);
    if (c.abre().isEmpty())
      return Recusa(
          MsgIcon::Error,
          QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar "
                         "Tabela de Rateio! "));
  }
  // This comes after the test above, which therefore judged the cost object as the user left it.
  // The clearing changes the row itself and stays there even if the commitment is refused below.
  if (conta.possuiCentroCusto == 0 && informado(objeto)) objeto.clear();
  // A commitment of null or 0 means none was given, and the account test that follows has nothing
  // to look for.
  if (!informado(campo(nota, "CODIGO_EMPENHO"))) return std::nullopt;
  // The commitment must be active and of financial type 1, and its account must belong to the
  // invoice's company or to one that company is a branch of. The last condition accepts an account
  // only when the database function POSSUI_FILHOS answers 0 for it.
  Consulta c(
      db,
      {
          QStringLiteral("SELECT 1 FROM ZORVA_GER.EMPENHO E"),
          QStringLiteral("  JOIN ZORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO"),
          QStringLiteral(" WHERE E.CODIGO_EMPENHO = :codigo_empenho"),
          QStringLiteral("   AND E.ATIVO = 1"),
          QStringLiteral("   AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
          QStringLiteral("   AND (CC.CODIGO_EMPRESA = :codigo_empresa"),
          QStringLiteral(
              "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZORVA_FIS.FILIAL F"),
          QStringLiteral("                                  WHERE F.CODIGO_EMPRESA_FILIAL = "
                         ":codigo_empresa))"),
          QStringLiteral("   AND PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"),
          QStringLiteral(" LIMIT 1"),
      });
  c.param("codigo_empenho", empenho).param("codigo_empresa", empresa);
  if (c.abre().isEmpty())
    return Recusa(
        MsgIcon::Error,
        QStringLiteral(
            "Conta Contábil inválida, não pertencente á empresa ou não visível no "
            "Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
  return std::nullopt;
}

// An invoice does not move between a category that prints its invoices and one that
// does not, nor between one that generates assets and one that does not.
ResultadoNota VerificaTrocaCategoria(data::Query& nota, data::Session& db) {
  const data::Field& categoria = campo(nota, "SEQUENCIAL_CATEGORIA_ENTRADA");
  if (!mudou(categoria)) return std::nullopt;
  // Both categories are read side by side in one row, each fixed by its key, so the cross product
  // has at most one row when those keys are unique. COALESCE makes an unset flag equal to 0, so
  // null against 0 is not taken as a change.
  Consulta c(
      db, {
              QStringLiteral("SELECT COALESCE(N.IMPRIME_NOTA_DEVOLUCAO, 0) AS IMPRIME_NEW,"),
              QStringLiteral("       COALESCE(N.CONTROLE_PATRIMONIAL, 0) AS PATRIMONIO_NEW,"),
              QStringLiteral("       COALESCE(O.IMPRIME_NOTA_DEVOLUCAO, 0) AS IMPRIME_OLD,"),
              QStringLiteral("       COALESCE(O.CONTROLE_PATRIMONIAL, 0) AS PATRIMONIO_OLD"),
              QStringLiteral(
                  "  FROM ZORVA_MAT.CATEGORIA_NOTA_ENTRADA N, ZORVA_MAT.CATEGORIA_NOTA_ENTRADA O"),
              QStringLiteral(" WHERE N.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria_new"),
              QStringLiteral("   AND O.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria_old"),
          });
  data::Query& q = c.param("categoria_new", categoria.value())
                       .param("categoria_old", categoria.oldValue())
                       .abre();
  // If either category is not found, or there was no old one, no row comes back and the change is
  // allowed. There is no earlier behaviour to contradict.
  if (q.isEmpty()) return std::nullopt;
  const QString nova = numero(categoria.value()), antiga = numero(categoria.oldValue());
  const QString de = QStringLiteral("Não é possível alterar a categoria ") + antiga;
  auto flag = [&](const char* n) { return q.fieldByName(QString::fromLatin1(n)).asInteger(); };
  // With a new flag of 0 and an old one of 1, the message reads that the old category prints and
  // the new one does not; the reverse case swaps the wording. Printing is tested first, so a
  // change that differs in both flags reports only this one.
  if (flag("IMPRIME_NEW") != flag("IMPRIME_OLD"))
    return Recusa(MsgIcon::Error, flag("IMPRIME_NEW") == 0
                                      ? de + QStringLiteral(" que imprime nota, para a ") + nova +
                                            QStringLiteral(" que não imprime!")
                                      : de + QStringLiteral(" que não imprime nota, para a ") +
                                            nova + QStringLiteral(" que imprime!"));
  if (flag("PATRIMONIO_NEW") != flag("PATRIMONIO_OLD"))
    return Recusa(MsgIcon::Error,
                  flag("PATRIMONIO_NEW") == 0
                      ? de + QStringLiteral(" que Gera Patrimonio/Bem, para a ") + nova +
                            QStringLiteral(" que Não Gera Patrimonio/Bem!")
                      : de + QStringLiteral(" que Não Gera Patrimonio/Bem, para a ") + nova +
                            QStringLiteral(" que Gera Patrimonio/Bem!"));
  return std::nullopt;
}

// Text that is not a whole number, or does not fit an int, gives 0. Leading zeros disappear: " 001
// " gives 1.
int inteiro(const QString& s) { return s.trimmed().toInt(); }

// Gathers what the access key must agree with and passes it all to ValidaChaveAcesso. The earlier
// refusals make sure there is a key, a numeric series and a state authority code before the key
// itself is judged.
ResultadoNota VerificaChaveAcesso(data::Query& nota, data::Session& db,
                                  const ContextoVerificacao& ctx) {
  if (!ctx.chaveAcessoHabilitada) return std::nullopt;
  const data::Field& chave = campo(nota, "CHAVE_ACESSO_NFE");
  if (vazio(chave))
    return Recusa(
        MsgIcon::Warning,
        QStringLiteral(
            "Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"),
        kFocoChave, true);
  const QString serie = campo(nota, "SERIE").asString().trimmed();
  static const QRegularExpression soDigitos(QStringLiteral("^[0-9]+$"));
  // The series was trimmed first, so padding does not matter, but an empty series has no digit and
  // is refused. "001" passes and "A1" does not. The test also keeps inteiro from quietly turning
  // letters into 0 further down.
  if (!soDigitos.match(serie).hasMatch())
    return Recusa(
        MsgIcon::Warning,
        QStringLiteral(
            "Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"),
        kFocoSerie, true);
  const QString uf = campo(nota, "UF_CLIENTE_FORNECEDOR").asString();
  Consulta c(db,
             {QStringLiteral(
                 "SELECT /*PRG #1754*/ CODIGO_ORGAO_SEFAZ FROM ZORVA_MAT.ESTADO WHERE UF = :uf")});
  data::Query& q = c.param("uf", uf).abre();
  if (q.isEmpty())
    return Recusa(
        MsgIcon::Warning,
        QStringLiteral("Estado (") + uf +
            QStringLiteral(") Informado no Cadastro do fornecedor, Não Informado no Cadastro de "
                           "Estado, Por Favor Verifique o Cadastro!"));
  const int orgao = int(q.fieldByName(QStringLiteral("CODIGO_ORGAO_SEFAZ")).asInteger());
  // A missing code and a code of 0 call for different corrections: above, the state has to be
  // registered, while here the registered state has to receive its authority code.
  if (orgao == 0)
    return Recusa(MsgIcon::Warning,
                  QStringLiteral("É Necessário informar o Código do Orgão Sefaz para o Estado ") +
                      uf +
                      QStringLiteral(", Essa Código deve ser informado no Cadastro de estado!"));
  QString mensagem;
  // The verdict comes back through mensagem, which starts empty; text in it after the call is the
  // refusal. The series goes in as a number, so "001" is passed as 1.
  ValidaChaveAcesso(chave.asString(), orgao, campo(nota, "CGC_FORNECEDOR").asString(),
                    campo(nota, "DATA_EMISSAO").asDateTime(),
                    inteiro(campo(nota, "CODIGO_MODELO_DOCUMENTO").asString()), inteiro(serie),
                    int(campo(nota, "NOTA_ENTRADA").asInteger()), QString(), mensagem);
  if (!mensagem.isEmpty()) return Recusa(MsgIcon::Warning, mensagem, kFocoChave, true);
  return std::nullopt;
}

}  // namespace

// Finds the account of a commitment for a company and counts the cost objects linked to it. The
// count is an aggregate without grouping, so it gives one row even for an account with no links
// and the cross join does not drop that account. The single object's code and description are
// filled only when the count is 1: with three links, possuiObjetoCusto is 3 and both columns are
// null.
ContaContabilNota LeContaContabil(data::Session& db, const QVariant& codigoEmpenho,
                                  const QVariant& codigoEmpresa) {
  // The company's own account comes before one of the company it is a branch of.
  Consulta c(
      db,
      {
          QStringLiteral("SELECT CC.CODIGO_CONTA_CONTABIL, CC.CONTA,"),
          QStringLiteral("       COALESCE(CC.POSSUI_CENTRO_CUSTO, 0) AS POSSUI_CENTRO_CUSTO,"),
          QStringLiteral("       X.QUANTIDADE AS POSSUI_OBJETO_CUSTO,"),
          QStringLiteral(
              "       CASE WHEN X.QUANTIDADE = 1 THEN X.OBJETO END AS CODIGO_OBJETO_CUSTO,"),
          QStringLiteral(
              "       CASE WHEN X.QUANTIDADE = 1 THEN O.DESCRICAO END AS DESCRICAO_OBJETO_CUSTO"),
          QStringLiteral("  FROM ZORVA_FIS.CONTA_CONTABIL CC"),
          QStringLiteral("  CROSS JOIN LATERAL (SELECT COUNT(1) AS QUANTIDADE, "
                         "MIN(CO.CODIGO_OBJETO_CUSTO) AS OBJETO"),
          QStringLiteral("                        FROM ZORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"),
          QStringLiteral("                       WHERE CO.CODIGO_CONTA_CONTABIL = "
                         "CC.CODIGO_CONTA_CONTABIL) X"),
          QStringLiteral(
              "  LEFT JOIN ZORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.OBJETO"),
          QStringLiteral(" WHERE CC.CONTA = :codigo_empenho"),
          QStringLiteral("   AND (CC.CODIGO_EMPRESA = :codigo_empresa"),
          QStringLiteral(
              "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZORVA_FIS.FILIAL F"),
          QStringLiteral("                                  WHERE F.CODIGO_EMPRESA_FILIAL = "
                         ":codigo_empresa))"),
          QStringLiteral(
              " ORDER BY CASE WHEN CC.CODIGO_EMPRESA = :codigo_empresa THEN 0 ELSE 1 END,"),
          QStringLiteral("          CC.CODIGO_CONTA_CONTABIL"),
          QStringLiteral(" LIMIT 1"),
      });
  data::Query& q =
      c.param("codigo_empenho", codigoEmpenho).param("codigo_empresa", codigoEmpresa).abre();
  ContaContabilNota r;
  // No matching account returns the default-constructed answer, so callers should look at
  // encontrada before using the other fields.
  if (q.isEmpty()) return r;
  r.encontrada = true;
  r.codigoContaContabil = c.valor("CODIGO_CONTA_CONTABIL");
  r.conta = c.valor("CONTA");
  r.possuiCentroCusto = int(q.fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asInteger());
  r.possuiObjetoCusto = int(q.fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asInteger());
  r.codigoObjetoCusto = c.valor("CODIGO_OBJETO_CUSTO");
  r.descricaoObjetoCusto = q.fieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).asString();
  return r;
}

// Runs the checks in order and stops at the first refusal, so later selects are not made and later
// changes to the row do not happen. It has to be called before the row is written, because the
// supplier, customer and cost object codes may be set here. VerificaNotaGravada comes before
// DerivaCodigosCgc and so compares the supplier code the row had on entry.
ResultadoNota VerificaNotaAntesGravar(data::Query& nota, data::Session& db,
                                      const ContextoVerificacao& ctx) {
  if (vazio(campo(nota, "CODIGO_MODELO_DOCUMENTO")))
    return Recusa(MsgIcon::Error,
                  QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "),
                  kFocoModelo, true);
  if (auto r = VerificaEmpresaCategoria(nota, db)) return r;
  if (auto r = VerificaNotaGravada(nota, db)) return r;
  if (auto r = DerivaCodigosCgc(nota, db)) return r;
  if (auto r = VerificaOrdensCompra(nota, db, ctx)) return r;
  if (auto r = VerificaDatas(nota)) return r;
  if (auto r = VerificaPedidosDevolvidos(nota, db)) return r;
  if (auto r = VerificaPlanoContas(nota, db, ctx)) return r;
  if (auto r = VerificaTrocaCategoria(nota, db)) return r;
  return VerificaChaveAcesso(nota, db, ctx);
}

// Runs the database routine for one invoice. A null, invalid, zero or non-numeric key does
// nothing, since the last of these converts to 0.
void AtualizaNotaEntrada(data::Session& db, const QVariant& sequencialNota) {
  if (sequencialNota.isNull() || !sequencialNota.isValid() ||
      qint64(sequencialNota.toDouble()) == 0)
    return;
  data::Query q(db);
  q.setSql(QStringLiteral("SELECT ZORVA_MAT.ATUALIZA_NOTA_ENTRADA(:SEQUENCIAL_NOTA)"));
  q.paramByName(QStringLiteral("SEQUENCIAL_NOTA")).setAsInteger(qint64(sequencialNota.toDouble()));
  // The routine is a function called from a select, so opening the query is what executes it. The
  // row it returns is not read.
  q.open();
}

// Calls the database's tax validation for the invoice. Unlike AtualizaNotaEntrada it passes the
// key on as received, null or 0 included, and it does not read the result, so the caller gets no
// answer value from it.
void ValidaNotaImposto(data::Session& db, const QVariant& sequencialNota) {
  data::Query v(db);
  v.setSql(QStringLiteral("SELECT pkg_nota_entrada.validar_nota_imposto(:SEQUENCIAL_NOTA)"));
  v.paramByName(QStringLiteral("SEQUENCIAL_NOTA")).setValue(sequencialNota);
  v.open();
}
