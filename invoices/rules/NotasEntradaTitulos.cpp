/*
 * Works out an entry invoice's payable titles: the queries that list them, the field values of a
 * new one, its cost share, its unlinking and the check of their sum against the invoice total. The
 * Prepara functions only set SQL, so the caller still binds the invoice key and opens the query;
 * formatting comes after the open. DadosTituloNota reads the database and hands back values or a
 * refusal, without storing the title. InsereCustoTituloNota reads the title back from its table,
 * so it has to be stored first. Amounts are compared as whole centavos.
 */
#include "invoices/rules/NotasEntradaTitulos.h"

#include <QLocale>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/RowFields.h"
#include "platform/data/Session.h"
#include "platform/money/Money.h"

namespace {

// Text that is not a number converts to 0 and so counts as zero too. Key checks use this to treat
// a code of 0 like a missing one.
bool nuloOuZero(const QVariant& v) { return v.isNull() || !v.isValid() || v.toDouble() == 0; }

// The shortest decimal text of a number read as floating point: the digits the
// stored value had.
QString textoDecimal(const QVariant& v) {
  // A value that arrives as text is returned untouched, without passing through floating point:
  // the text "10.50" stays "10.50", while the double 10.5 becomes "10.5".
  if (v.typeId() == QMetaType::QString) return v.toString();
  return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

}  // namespace

// ---- the lists ---------------------------------------------------------------------

void PreparaTituloPagarNota(data::Query& q, data::UpdateSql& upd) {
  // The key after DATA_VENCIMENTO keeps titles due on the same day in a fixed order.
  q.setSql(QStringList{QStringLiteral("SELECT * FROM ZORVA_FIN.V_TITULO_PAGAR"),
                       QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                       QStringLiteral(" ORDER BY DATA_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR")});
  // Rows are read from the view but deleted from the table TITULO_PAGAR, by the title's key alone.
  // Only the delete statement is set here.
  upd.deleteSql = {QStringLiteral("DELETE FROM ZORVA_FIN.TITULO_PAGAR"),
                   QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR")};
  // The query receives the address of upd, not a copy made here, so upd has to live as long as q
  // uses it.
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
}

void FormataTituloPagarNota(data::DataSet& q) {
  // The columns and the mask below come from the open result, so this has to run again after a
  // reopen that may change the mask.
  if (!q.active()) return;
  // findField lets a column that the query does not have be skipped.
  for (const char* c : {"VALOR_PAGO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA", "MORA_DIARIA"})
    if (data::Field* f = q.findField(QString::fromLatin1(c)))
      f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
  // VALOR takes its format from the data, the MASCARA column, instead of the fixed two decimals
  // above. With no rows there is no mask to read, and the format is emptied.
  if (data::Field* f = q.findField(QStringLiteral("VALOR")))
    f->setDisplayFormat(q.isEmpty() ? QString() : data::fieldText(q, "MASCARA"));
}

void PreparaVencimentosNota(data::Query& q) {
  // The first branch takes the titles tied to the invoice through VENCIMENTOS_NOTA; the second
  // adds those that point to it directly and have no VENCIMENTOS_NOTA row for any invoice. So a
  // title whose own column says invoice 10 but whose VENCIMENTOS_NOTA row says 12 is listed under
  // 12 only. UNION also drops repeated keys.
  q.setSql(
      QStringList{QStringLiteral("SELECT V.SEQUENCIAL_TITULO_PAGAR"),
                  QStringLiteral("  FROM ZORVA_MAT.VENCIMENTOS_NOTA V"),
                  QStringLiteral(" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                  QStringLiteral("UNION"), QStringLiteral("SELECT T.SEQUENCIAL_TITULO_PAGAR"),
                  QStringLiteral("  FROM ZORVA_FIN.TITULO_PAGAR T"),
                  QStringLiteral(" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                  QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM ZORVA_MAT.VENCIMENTOS_NOTA V2"),
                  QStringLiteral("                    WHERE V2.SEQUENCIAL_TITULO_PAGAR = "
                                 "T.SEQUENCIAL_TITULO_PAGAR)")});
  q.setCachedUpdates(true);
}

// ---- entry-date lock ---------------------------------------------------------------

std::optional<bool> DataEntradaHabilitada(const EntradaDataEntrada& e) {
  // An empty result means no decision, which the caller must keep apart from false (locked). The
  // answer rests on semVencimentos, so none is given until the due dates are open.
  if (!e.vencimentosAbertos) return std::nullopt;
  if (e.descOrigem.trimmed().compare(QLatin1String("DEVOLUCAO"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  // Unlike the origin test above, this comparison is case-sensitive.
  if (e.situacaoNfe.trimmed() == QLatin1String("A")) return std::nullopt;
  // Either condition alone locks the date: one due date is enough, even without stock items.
  return e.semVencimentos && !e.possuiItensEstoque;
}

bool PossuiItensMaterial(data::Session& s, const QVariant& sequencialNota) {
  // A null or zero key is answered without a query.
  if (nuloOuZero(sequencialNota)) return false;
  // Item rows without a material code do not count. One matching row settles the answer, hence
  // LIMIT 1.
  const data::Result r = s.exec(QStringLiteral("SELECT 1 FROM ZORVA_MAT.ITEM_ENTRADA"
                                               " WHERE SEQUENCIAL_NOTA_ENTRADA = $1"
                                               "   AND CODIGO_MATERIAL IS NOT NULL LIMIT 1"),
                                {data::BoundValue{sequencialNota}});
  return r.rowCount() > 0;
}

// ---- company check -----------------------------------------------------------------

void VerificaEmpresaTituloNota(data::Session& s, data::DataSet& titulo) {
  // Looks the title's company up again through PERMISSAO_EMPRESA and writes the outcome back into
  // the field. A company that is unknown or not permitted yields no row, so its code is not what
  // gets written. A null company is left alone.
  data::Field& empresa = titulo.fieldByName(QStringLiteral("CODIGO_EMPRESA"));
  if (empresa.isNull()) return;
  const data::Result r =
      s.exec(QStringLiteral("SELECT CODIGO_EMPRESA FROM ZORVA_FIS.EMPRESA"
                            " WHERE CODIGO_EMPRESA = $1"
                            "   AND ZORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
             {data::BoundValue{empresa.value()}});
  empresa.setValue(data::firstValue(r));
}

// ---- a title for the invoice -------------------------------------------------------

QString NumeroTituloNota(const QString& notaEntrada, const QString& complementoTitulo,
                         const QVariant& numeroComplemento) {
  // Number "123" with company complement "/A" and complement number 5 gives "123/A a 5". A null or
  // empty complement number leaves out the " a " part, but 0 is kept: "123/A a 0".
  QString n = notaEntrada + complementoTitulo;
  if (!numeroComplemento.isNull() && numeroComplemento.isValid() &&
      !numeroComplemento.toString().isEmpty())
    n += QStringLiteral(" a ") + textoDecimal(numeroComplemento);
  return n;
}

void PreparaEmpenhoFornecedor(data::Query& q) {
  // Sets only the statement; EmpenhoFornecedor binds :CGC_FORNECEDOR and opens it, so this must
  // run on the same query first.
  q.setSql(QStringList{QStringLiteral("SELECT CODIGO_EMPENHO FROM ZORVA_MAT.FORNECEDOR"),
                       QStringLiteral(" WHERE CGC = :CGC_FORNECEDOR")});
}

QVariant EmpenhoFornecedor(data::Query& q, const QString& cgcFornecedor) {
  // Closing first makes the open below run again with the new tax id. The query is left open on
  // return. An unknown supplier gives a null value, as does a supplier without the code.
  q.close();
  q.paramByName(QStringLiteral("CGC_FORNECEDOR")).setValue(cgcFornecedor);
  q.open();
  return q.isEmpty() ? QVariant() : q.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value();
}

TituloDaNota DadosTituloNota(data::Session& s, const data::DataSet& nota, const QVariant& empenho,
                             const QVariant& empresaLocal) {
  // The result carries either recusa or campos: a refusal returns before any field is filled in.
  TituloDaNota t;
  const QVariant empresa = data::fieldValue(nota, "CODIGO_EMPRESA");

  // The supplier: the invoice's, or the customer's own supplier record. The title
  // refers to a supplier, so a customer without one is refused rather than stored
  // under its customer code.
  QVariant fornecedor = data::fieldValue(nota, "CODIGO_FORNECEDOR");
  if (nuloOuZero(fornecedor)) {
    // The customer must have a relationship of type 3. MIN picks the lowest code when its entity
    // has several supplier records, and NULLS LAST prefers an entity that has one.
    const data::Result r = s.exec(
        QStringLiteral("SELECT (SELECT MIN(F.CODIGO_FORNECEDOR) FROM ZORVA_MAT.FORNECEDOR F"
                       "         WHERE F.ID_ENTIDADE = E.ID_ENTIDADE)"
                       "  FROM ZORVA_VEN.ENTIDADE E"
                       " WHERE E.CODIGO_ENTIDADE = $1"
                       "   AND EXISTS (SELECT 1 FROM ZORVA_VEN.RELACIONAMENTO_ENTIDADE R"
                       "                 JOIN ZORVA_VEN.TIPO_ENTIDADE TE"
                       "                   ON TE.CODIGO_TIPO_ENTIDADE = R.CODIGO_TIPO_ENTIDADE"
                       "                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE"
                       "                  AND TE.CODIGO_TIPO_ENTIDADE = 3)"
                       " ORDER BY 1 NULLS LAST LIMIT 1"),
        {data::BoundValue{data::fieldValue(nota, "CODIGO_CLIENTE")}});
    // No row means the customer is unknown or lacks that relationship; a null means the
    // relationship exists but no supplier record does. Both are refused.
    if (r.rowCount() == 0 || r.isNull(0, 0)) {
      t.recusa = QStringLiteral("Atenção! Este cliente não é um fornecedor!");
      return t;
    }
    fornecedor = r.value(0, 0);
  }

  // The company's complement of the number and its default species.
  QString complemento;
  QVariant especie;
  {
    const data::Result r =
        s.exec(QStringLiteral("SELECT COMPLEMENTO_TITULO, SEQUENCIAL_ESPECIE_DEFAULT"
                              "  FROM ZORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = $1"),
               {data::BoundValue{empresa}});
    if (r.rowCount() > 0) {
      complemento = r.text(0, 0);
      // A default of 0 counts as not set, so the search for a 'DUP' species below still runs.
      if (!r.isNull(0, 1) && r.value(0, 1).toDouble() != 0) especie = r.value(0, 1);
    }
  }
  // Shared by the two species queries. It refers to their alias E and has no parameter of its own,
  // so appending it does not disturb the numbering of $1.
  const QString usuario = QStringLiteral(
      "EXISTS (SELECT 1 FROM ZORVA_FIN.ESPECIE_TITULO_USUARIO U"
      "         WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"
      "           AND U.USUARIO = UPPER(TRIM(ZORVA.USUARIO())))");
  if (especie.isNull()) {
    const data::Result r = s.exec(
        QStringLiteral("SELECT MIN(E.SEQUENCIAL_ESPECIE_TITULO) FROM ZORVA_FIN.ESPECIE_TITULO E"
                       " WHERE E.CODIGO_ESPECIE = 'DUP' AND ") +
        usuario);
    // MIN returns one row even when nothing matches, with a null in it, so the species can still
    // be null after this.
    if (r.rowCount() > 0) especie = r.value(0, 0);
  }
  QVariant descricaoEspecie, codigoEspecie;
  if (!especie.isNull()) {
    const data::Result r =
        s.exec(QStringLiteral("SELECT E.DESCRICAO, E.CODIGO_ESPECIE FROM ZORVA_FIN.ESPECIE_TITULO E"
                              " WHERE E.SEQUENCIAL_ESPECIE_TITULO = $1 AND ") +
                   usuario,
               {data::BoundValue{especie}});
    // If no row comes back, the description and code stay null while especie keeps its key.
    if (r.rowCount() > 0) {
      descricaoEspecie = r.value(0, 0);
      codigoEspecie = r.value(0, 1);
    }
  }
  QVariant razaoSocial;
  {
    const data::Result r =
        s.exec(QStringLiteral(
                   "SELECT RAZAO_SOCIAL FROM ZORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = $1"),
               {data::BoundValue{fornecedor}});
    if (r.rowCount() > 0) razaoSocial = r.value(0, 0);
  }

  // The entry date fills the issue date and both due dates, so the proposed title falls due on the
  // day of entry until changed.
  const QVariant entrada = data::fieldValue(nota, "DATA_ENTRADA");
  const QString numero = data::fieldText(nota, "NOTA_ENTRADA");
  // VALOR is the whole invoice total; titles the invoice already has are not subtracted.
  t.campos = {
      {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"),
       data::fieldValue(nota, "SEQUENCIAL_NOTA_ENTRADA")},
      {QStringLiteral("NOTA_ENTRADA"), numero},
      {QStringLiteral("CODIGO_EMPRESA"), empresa},
      {QStringLiteral("CODIGO_EMPRESA_LOCAL"), empresaLocal},
      {QStringLiteral("CODIGO_FORNECEDOR"), fornecedor},
      {QStringLiteral("DATA_EMISSAO"), entrada},
      {QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), entrada},
      {QStringLiteral("DATA_VENCIMENTO"), entrada},
      {QStringLiteral("CODIGO_INDICE"), 1},
      {QStringLiteral("ORIGEM"), QStringLiteral("M")},
      {QStringLiteral("VALOR"), data::fieldValue(nota, "VALOR_TOTAL")},
      {QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral(".")},
      {QStringLiteral("CODIGO_EMPENHO"), empenho},
      {QStringLiteral("NUMERO_TITULO"),
       NumeroTituloNota(numero, complemento, data::fieldValue(nota, "NUMERO_COMPLEMENTO"))},
      {QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), especie},
      {QStringLiteral("DESCRICAO_ESPECIE_TITULO"), descricaoEspecie},
      {QStringLiteral("CODIGO_ESPECIE"), codigoEspecie},
      {QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), razaoSocial},
  };
  return t;
}

int InsereCustoTituloNota(data::Session& s, const QVariant& sequencialNota,
                          const QVariant& sequencialTitulo) {
  // The title's share is order value / invoice total * title value. An order of 500.00 on an
  // invoice of 1000.00 gives a title of 300.00 a cost of 150.00; with an index value of 2 it would
  // be 300.00. A null or zero index counts as 1. The filters apply before LIMIT 1, so the order
  // used is the first by year and number that has a CODIGO_EMPENHO.
  const data::Result r =
      s.exec(QStringLiteral(
                 "INSERT INTO ZORVA_FIN.CUSTO_TITULO_PAGAR"
                 "  (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR)"
                 "SELECT T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_OBJETO_CUSTO, O.CODIGO_EMPENHO,"
                 "       ROUND(((O.VALOR_TOTAL * COALESCE(NULLIF("
                 "                 ZORVA_FIN.VALOR_INDICE(O.CODIGO_INDICE, N.DATA_EMISSAO), 0), 1))"
                 "              / N.VALOR_TOTAL) * T.VALOR, 2)"
                 "  FROM ZORVA_FIN.TITULO_PAGAR T"
                 "  JOIN ZORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = $1"
                 "  JOIN ZORVA_MAT.ORDEM_COMPRA_ENTREGUE OE"
                 "    ON OE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
                 "  JOIN ZORVA_MAT.ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA"
                 "                               AND O.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA"
                 "  JOIN ZORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
                 " WHERE T.SEQUENCIAL_TITULO_PAGAR = $2"
                 "   AND N.VALOR_TOTAL > 0"
                 "   AND E.CODIGO_OBJETO_CUSTO IS NOT NULL"
                 "   AND O.CODIGO_EMPENHO IS NOT NULL"
                 " ORDER BY OE.ANO_ORDEM_COMPRA, OE.NUMERO_ORDEM_COMPRA"
                 " LIMIT 1"),
             {data::BoundValue{sequencialNota}, data::BoundValue{sequencialTitulo}});
  // 1 when the cost row was inserted, 0 when nothing qualified: no such order, no cost object on
  // the company, or an invoice total that is not above zero.
  return r.rowsAffected();
}

void DesvinculaTituloNota(data::Session& s, const QVariant& sequencialTitulo) {
  // The title itself stays; only its link to the invoice is cleared, after which
  // VerificaVencimentos no longer counts it.
  s.exec(QStringLiteral("UPDATE /*PRG# 6774*/ ZORVA_FIN.TITULO_PAGAR"
                        "   SET SEQUENCIAL_NOTA_ENTRADA = NULL"
                        " WHERE SEQUENCIAL_TITULO_PAGAR = $1"),
         {data::BoundValue{sequencialTitulo}});
}

bool TituloSoDesvincula(const QString& origem) {
  // Spaces are ignored but case is not. Titles proposed by DadosTituloNota carry origin "M" and so
  // answer false.
  const QString o = origem.trimmed();
  return o == QLatin1String("A") || o == QLatin1String("T");
}

// ---- due-date check ----------------------------------------------------------------

std::optional<qint64> CentavosDeTexto(const QString& t) {
  // A plain decimal only: the exponents the database never writes for a numeric are refused.
  if (t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return std::nullopt;
  // Two decimals become whole centavos, halves rounding away from zero: "10.005" gives 1001 and
  // "-10.005" gives -1001.
  return money::plainDecimalUnits(t, 2, money::Rounding::HalfAwayFromZero);
}

QString FormataCentavos(qint64 centavos) { return money::Money(centavos).formatted(); }

QString VerificaVencimentos(data::Session& s, const data::DataSet& nota) {
  // An empty text means the check passed; otherwise the text is the message to show.
  const std::optional<qint64> total =
      CentavosDeTexto(textoDecimal(data::fieldValue(nota, "VALOR_TOTAL")));
  if (!total || *total == 0) return {};
  const data::Result categoria =
      s.exec(QStringLiteral("SELECT OBRIGATORIO_TITULO_PAGAR FROM ZORVA_MAT.CATEGORIA_NOTA_ENTRADA"
                            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = $1"),
             {data::BoundValue{data::fieldValue(nota, "SEQUENCIAL_CATEGORIA_ENTRADA")}});
  // Only a category whose flag is exactly 1 requires the titles to match; an unknown category or a
  // null flag passes.
  if (categoria.rowCount() == 0 || categoria.isNull(0, 0) || categoria.value(0, 0).toInt() != 1)
    return {};
  // The sum is cast to text so that it reaches CentavosDeTexto without going through floating
  // point. With no titles it is 0, which differs from the non-zero total and is reported. It reads
  // the table, so changes still cached in a list are not counted.
  const data::Result r = s.exec(
      QStringLiteral("SELECT CAST(COALESCE(SUM(VALOR), 0) AS TEXT) FROM ZORVA_FIN.TITULO_PAGAR"
                     " WHERE SEQUENCIAL_NOTA_ENTRADA = $1"),
      {data::BoundValue{data::fieldValue(nota, "SEQUENCIAL_NOTA_ENTRADA")}});
  const qint64 soma = CentavosDeTexto(r.text(0, 0)).value_or(0);
  // There is no tolerance: titles of 300.00 and 699.99 make 99999 against 100000 for an invoice of
  // 1000.00, and that one centavo brings up the message.
  if (soma == *total) return {};
  return QStringLiteral("O total dos vencimentos ( ") + FormataCentavos(soma) +
         QStringLiteral(" ) não confere com o ") + QLatin1Char('\n') +
         QStringLiteral("valor total da nota ( ") + FormataCentavos(*total) +
         QStringLiteral(" ) !");
}
