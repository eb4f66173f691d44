/*
 * Sets up the queries that list an entry invoice's items (stock, service, livestock, customer
 * return, NF-e) and its tax lines, and checks a stock item before it is written. A Prepara
 * function gives the query its SELECT and hangs the matching Formata function on afterOpen, so
 * display formats are set again whenever the query opens. Where rows can be edited, it also builds
 * the UPDATE and DELETE from a column table and turns cached updates on, leaving the caller to
 * apply them. The stock check both reads and writes the row, and its result carries the refusal
 * and whether the user changed the item. Once the row is in the database, the last two functions
 * total its invoice's ICMS ST and regenerate the tax lines.
 */
#include "invoices/windows/NotasEntradaItens.h"

#include <cmath>

#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "invoices/windows/RegrasTributarias.h"

namespace {

// ---- display formats ------------------------------------------------------------------

void formato(data::DataSet& q, std::initializer_list<const char*> campos, const QString& f) {
  // A name the result does not have is skipped without a word, so a misspelt column here shows up
  // merely as a missing format.
  for (const char* c : campos)
    if (data::Field* campo = q.findField(QString::fromLatin1(c))) campo->setDisplayFormat(f);
}

// Guards the formatting by name: a text or date column whose name happens to begin with VALOR_ or
// BASE_ is left alone. A field type not listed here counts as non-numeric and gets no general
// format.
bool numerico(const data::Field& f) {
  switch (f.dataType()) {
    case data::FieldType::Float:
    case data::FieldType::Integer:
    case data::FieldType::LargeInt:
      return true;
    default:
      return false;
  }
}

// Money columns by their names: values and bases of the taxes and of the item.
bool colunaValor(const QString& nome) {
  // Static, so the list is built on the first call and shared by later ones; this runs once per
  // numeric column at each open.
  static const QStringList prefixos{QStringLiteral("VALOR_"), QStringLiteral("BASE_"),
                                    QStringLiteral("DIFAL_VALOR_"), QStringLiteral("DIFAL_BASE_")};
  // Must come before the prefix loop, because VALOR_UNITARIO also begins with VALOR_. Unit prices,
  // VALOR_UNITARIO_ITEM included, need more decimals than money, and the callers that show them
  // set their own format.
  if (nome.startsWith(QLatin1String("VALOR_UNITARIO"))) return false;
  for (const QString& p : prefixos)
    if (nome.startsWith(p)) return true;
  // Money columns that carry none of the prefixes, matched by their whole name.
  return nome == QLatin1String("DESCONTO_NOTA") || nome == QLatin1String("DESPESAS_ACESSORIAS") ||
         nome == QLatin1String("IMPOSTO_CREDITADO");
}

// Rate columns by their names.
bool colunaAliquota(const QString& nome) {
  // ALIQUOTA has no underscore here, so the bare column name matches as well as ALIQUOTA_ICMS.
  // BASE_DIFERENCIAL_ALIQUOTA and VALOR_DIFERENCIAL_ALIQUOTA do not match, since
  // DIFERENCIAL_ALIQUOTA is compared whole; their prefixes make them money.
  return nome.startsWith(QLatin1String("ALIQUOTA")) ||
         nome.startsWith(QLatin1String("DIFAL_ALIQUOTA")) ||
         nome.startsWith(QLatin1String("DIFAL_PERCENTUAL")) ||
         nome.startsWith(QLatin1String("IVA_")) || nome == QLatin1String("DIFERENCIAL_ALIQUOTA") ||
         nome == QLatin1String("ICMS_DIFERIDO") || nome.startsWith(QLatin1String("REDUCAO_"));
}

// Money and rates of a list by name; the caller's own formats come after.
void formatosGerais(data::DataSet& q, const QString& valor, const QString& aliquota) {
  // Walks the result's own columns rather than a list, so a column added to a SELECT is formatted
  // if its name fits one of the two classes. Names that fit neither, such as QUANTIDADE or PESO,
  // keep the format they had.
  for (int i = 0; i < q.fieldCount(); ++i) {
    data::Field& f = q.field(i);
    if (!numerico(f)) continue;
    // Upper-cased so that the comparison does not depend on the case of the column name. An alias
    // such as "Valor Total" becomes "VALOR TOTAL", and its space misses the VALOR_ prefix, which
    // is why such aliases are formatted by name afterwards.
    const QString nome = f.fieldName().toUpper();
    if (colunaValor(nome))
      f.setDisplayFormat(valor);
    else if (colunaAliquota(nome))
      f.setDisplayFormat(aliquota);
  }
}

// ---- the modify statements -------------------------------------------------------------

// One assignment of a modify statement: the table's column and the field it takes.
struct Atribuicao {
  // A bare pointer that the struct does not own; the tables below fill it with string literals,
  // which live as long as the program.
  const char* coluna;
  const char* campo = nullptr;  // the column itself when null
  // How the parameter is wrapped in the SQL: as it is, null turned into 0, rounded to 2 decimals,
  // or cut to 250 characters. A new rule also needs its case in modifica, otherwise the value is
  // written unwrapped.
  enum Regra { Valor, NuloZero, Arredonda2, Corta250 } regra = Valor;
};

// Turns a column table into the lines of one UPDATE. {"ICMS", nullptr, Z} becomes "ICMS =
// COALESCE(:ICMS, 0)", and {"ALIQUOTA_PIS", "ALIQUOTA_PERCENTUAL_PIS"} becomes "ALIQUOTA_PIS =
// :ALIQUOTA_PERCENTUAL_PIS". Parameters bear field names, so the SELECT has to return a field for
// each one. The column list must not be empty, since SET followed directly by WHERE is not valid
// SQL.
QStringList modifica(const char* tabela, std::initializer_list<Atribuicao> colunas,
                     const char* chave) {
  QStringList sql{QStringLiteral("UPDATE %1 SET").arg(QString::fromLatin1(tabela))};
  // The count is needed ahead of the loop to know which assignment is the last and takes no comma.
  const int n = int(colunas.size());
  int i = 0;
  for (const Atribuicao& a : colunas) {
    // A column may be filled from another field, which is how two columns are kept equal: both
    // assignments then name the same parameter.
    const QString campo = QStringLiteral(":") + QString::fromLatin1(a.campo ? a.campo : a.coluna);
    QString valor = campo;
    switch (a.regra) {
      case Atribuicao::Valor:
        break;
      case Atribuicao::NuloZero:
        valor = QStringLiteral("COALESCE(%1, 0)").arg(campo);
        break;
      case Atribuicao::Arredonda2:
        // The cast is required: PostgreSQL's round with a number of decimals exists for numeric
        // and not for double precision. A null stays null.
        valor = QStringLiteral("round(%1::numeric, 2)").arg(campo);
        break;
      case Atribuicao::Corta250:
        // The text cast lets substr resolve whatever type the parameter is bound with; a null
        // stays null.
        valor = QStringLiteral("substr(%1::text, 1, 250)").arg(campo);
        break;
    }
    // The counter is advanced inside the argument: with three columns it becomes 1, 2 and 3, so
    // the comma follows the first two. Passing the three strings in one arg call replaces the
    // places in a single pass, so nothing inside a value is taken for a place marker.
    sql << QStringLiteral("       %1 = %2%3")
               .arg(QString::fromLatin1(a.coluna), valor,
                    ++i < n ? QStringLiteral(",") : QString());
  }
  // The single arg fills both %1 places. The row is found by the :OLD_ parameter and not by the
  // plain one, which keeps the two apart where the key is also among the assigned columns, as with
  // ID_ITEM_DESCRICAO_NOTA.
  sql << QStringLiteral(" WHERE %1 = :OLD_%1").arg(QString::fromLatin1(chave));
  return sql;
}

// Uses the same :OLD_ key parameter as modifica, so an update and a delete of a row find it the
// same way. The key must identify a single row, as nothing else narrows the statement.
QStringList exclui(const char* tabela, const char* chave) {
  return {QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(tabela)),
          QStringLiteral(" WHERE %1 = :OLD_%1").arg(QString::fromLatin1(chave))};
}

// Short mark that keeps the long stock table readable: a column with it is stored as 0 when its
// field is null, and one without it may be stored as null.
constexpr auto Z = Atribuicao::NuloZero;

// ---- reading a row ---------------------------------------------------------------------

QVariant valor(const data::DataSet& ds, const char* nome) {
  // A column the query does not return gives an invalid QVariant, so the caller cannot tell it
  // from a field without a value.
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->value() : QVariant();
}
double numero(const data::DataSet& ds, const char* nome) {
  // A missing column reads as 0, which the checks below treat as "not informed".
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->asFloat() : 0;
}
QString texto(const data::DataSet& ds, const char* nome) {
  // A missing column reads as empty text.
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  return f ? f->asString() : QString();
}
bool nulo(const data::DataSet& ds, const char* nome) {
  const data::Field* f = ds.findField(QString::fromLatin1(nome));
  // A missing column counts as null, so a check that depends on having a value is skipped for it.
  return !f || f->isNull();
}
void define(data::DataSet& ds, const char* nome, const QVariant& v) {
  // Writing to a column the query lacks does nothing. If a SELECT loses a column that the checks
  // fill in, the value is dropped here with no error.
  if (data::Field* f = ds.findField(QString::fromLatin1(nome))) f->setValue(v);
}

// Quantities compared as stored (4 decimals).
qint64 emDecimos4(double v) { return std::llround(v * 10000.0); }

// Builds a refusal that the caller still has to show. A null focus leaves the field name empty,
// and the last argument marks refusals whose field is on the ICMS ST page.
RecusaItem erro(const char* texto, const char* foco = nullptr, bool paginaIcmsSt = false) {
  RecusaItem r;
  // UTF-8 for the message, because the literals hold accented Portuguese; Latin-1 would garble a
  // word such as "não". The focus name below is a plain identifier.
  r.texto = QString::fromUtf8(texto);
  if (foco) r.foco = QString::fromLatin1(foco);
  r.paginaIcmsSt = paginaIcmsSt;
  return r;
}

// A check that already told the user.
VerificacaoItem recusada(std::optional<bool> alterou = {}) {
  // The default RecusaItem has no text, which tells the caller to stop the write without a second
  // message. Without an argument, alterou stays unset: the refusal came before the change was
  // looked at.
  return VerificacaoItem{RecusaItem{}, alterou};
}

}  // namespace

// ---- stock items ---------------------------------------------------------------------------

void PreparaItemEntrada(data::Query& q, data::UpdateSql& upd) {
  // CUSTO_MEDIO_1 falls back to the unit value when the average cost is zero, negative or null,
  // since a null comparison also takes the ELSE. The labels pad the codes: material 42 shows as
  // "000042 - " and its name, warehouse 7 as "0007 - " and its name. NCM_ITEM is the item's NCM
  // or, failing that, the NF-e item's. The inner join leaves out an item that has no NF-e item.
  q.setSql(QStringList{
      QStringLiteral("SELECT V.*,"),
      QStringLiteral(
          "       CASE WHEN V.CUSTO_MEDIO > 0 THEN V.CUSTO_MEDIO ELSE V.VALOR_UNITARIO END"
          " AS CUSTO_MEDIO_1,"),
      QStringLiteral("       substr(concat(to_char(V.CODIGO_MATERIAL, 'FM000009'), ' - ',"
                     " V.NOME_MATERIAL), 1, 200) AS MATERIAL,"),
      QStringLiteral("       substr(concat(to_char(V.CODIGO_ALMOXARIFADO, 'FM0009'), ' - ',"
                     " V.NOME_ALMOXARIFADO), 1, 50) AS ALMOXARIFADO,"),
      QStringLiteral("       COALESCE(V.NCM, INF.NCM) AS NCM_ITEM"),
      QStringLiteral("  FROM ZORVA_MAT.V_ITEM_ENTRADA V"),
      QStringLiteral("  JOIN ZORVA_NFE.ITEM_NOTA INF ON INF.ID_ITEM_NOTA = V.ID_ITEM_NOTA"),
      QStringLiteral(" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
      QStringLiteral(" ORDER BY V.SEQUENCIAL_ITEM_ENTRADA")});
  // The rows are read from a view but written to the table beneath, so just the columns listed
  // here are stored. The PIS situation goes to the COFINS column too, and each percentage rate
  // fills both of its tax's rate columns, so editing ALIQUOTA_PIS or SITUACAO_TRIBUTARIA_COFINS by
  // itself has no effect. NCM and QUANTIDADE take what VerificaItemEstoqueAntesGravar put in the
  // row, so that check has to run before the updates are applied.
  upd.modifySql = modifica("ZORVA_MAT.ITEM_ENTRADA",
                           {{"CODIGO_ALMOXARIFADO"},
                            {"CODIGO_MATERIAL"},
                            {"VALOR_TOTAL", nullptr, Z},
                            {"UTILIZACAO"},
                            {"ICMS", nullptr, Z},
                            {"IPI", nullptr, Z},
                            {"QUANTIDADE", nullptr, Z},
                            {"QUANTIDADE_CONFERIDA", nullptr, Z},
                            {"VALOR_UNITARIO", nullptr, Z},
                            {"PERCENTUAL_DESCONTO", nullptr, Z},
                            {"PERCENTUAL_ACRESCIMO", nullptr, Z},
                            {"VALOR_DESCONTO", nullptr, Z},
                            {"VALOR_ACRESCIMO", nullptr, Z},
                            {"REDUCAO_ICMS", nullptr, Z},
                            {"CREDITA_ICMS", nullptr, Z},
                            {"CREDITA_IPI", nullptr, Z},
                            {"CODIGO_UNIDADE_MEDIDA"},
                            {"QUANTIDADE_CONVERSAO", nullptr, Z},
                            {"VALOR_MERCADORIA", nullptr, Z},
                            {"VALOR_IPI", nullptr, Z},
                            {"VALOR_UNITARIO_ITEM"},
                            {"PERCENTUAL_DESCONTO_ITEM"},
                            {"VALOR_DESCONTO_ITEM"},
                            {"QUANTIDADE_UND", nullptr, Z},
                            {"UNIDADE_ENTRADA"},
                            {"QUANTIDADE_CAIXA"},
                            {"APLICACAO_DIRETA"},
                            {"CODIGO_SITUACAO_TRIBUTARIA"},
                            {"CODIGO_NATUREZA_OPERACAO"},
                            {"CREDITA_PIS"},
                            {"CREDITA_COFINS"},
                            {"VALOR_ICMS_ST"},
                            {"BASE_CALCULO_ICMS_ST"},
                            {"ALIQUOTA_ICMS_ST"},
                            {"ALIQUOTA_REDUCAO_ICMS_ST"},
                            {"CREDITA_ICMS_ST"},
                            {"SITUACAO_TRIBUTARIA_IPI"},
                            {"BASE_CALCULO_ICMS"},
                            {"VALOR_ICMS_NFE"},
                            {"DIFERENCIAL_ALIQUOTA"},
                            {"BASE_CALCULO_IPI"},
                            {"VALOR_IPI_NFE"},
                            {"ALIQUOTA_ICMS_INTERNO"},
                            {"CODIGO_BASE_CREDITO"},
                            {"CODIGO_TIPO_CREDITO"},
                            {"SITUACAO_TRIBUTARIA_PIS"},
                            {"SITUACAO_TRIBUTARIA_COFINS", "SITUACAO_TRIBUTARIA_PIS"},
                            {"BASE_CALCULO_PIS"},
                            {"BASE_CALCULO_COFINS"},
                            {"ALIQUOTA_PIS", "ALIQUOTA_PERCENTUAL_PIS"},
                            {"ALIQUOTA_COFINS", "ALIQUOTA_PERCENTUAL_COFINS"},
                            {"ALIQUOTA_PERCENTUAL_PIS"},
                            {"ALIQUOTA_PERCENTUAL_COFINS"},
                            {"VALOR_PIS_NFE"},
                            {"VALOR_COFINS_NFE"},
                            {"CREDITO_PRESUMIDO_PIS_COFINS"},
                            {"BASE_CALCULO_ISS"},
                            {"ALIQUOTA_ISS"},
                            {"VALOR_ISS"},
                            {"NCM"},
                            {"IVA_INCISO"},
                            {"CREDITA_DIFERENCIAL_ALIQUOTA"},
                            {"IVA_CAIXA"},
                            {"DIFAL_BASE_ICMS_DESTINO"},
                            {"DIFAL_ALIQUOTA_ICMS_DESTINO"},
                            {"DIFAL_VALOR_ICMS_DESTINO"},
                            {"DIFAL_ALIQUOTA_REDUCAO_DESTINO"},
                            {"DIFAL_PERCENTUAL_PARTILHA"},
                            {"DIFAL_PERCENTUAL_POBREZA"},
                            {"DIFAL_VALOR_COMBATE_POBREZA"},
                            {"DIFAL_VALOR_ICMS_INICIO"},
                            {"DIFAL_ALIQUOTA_INTERESTADUAL"},
                            {"LIBERADO_VALOR_ICMS_NFE"},
                            {"LIBERADO_VALOR_IPI_NFE"},
                            {"LIBERADO_VALOR_PIS_NFE"},
                            {"LIBERADO_VALOR_COFINS_NFE"},
                            {"LIBERADO_VALOR_ISS"},
                            {"TRIBUTACAO_ALTERADA_MANUAL"},
                            {"FORMATO_ICMS_ST_RETIDO"},
                            {"BASE_CALCULO_ICMS_ST_RETIDO"},
                            {"ALIQUOTA_RED_ICMS_ST_RETIDO"},
                            {"ALIQUOTA_ICMS_ST_RETIDO"},
                            {"VALOR_ICMS_ST_RETIDO"},
                            {"SEQUENCIAL_NOTA_SAIDA"},
                            {"ANULACAO_PROPORCIONAL"},
                            {"OPERACAO_ST_DIEF"},
                            {"BASE_DIFERENCIAL_ALIQUOTA"},
                            {"LIBERA_BASE_DIF_ALIQUOTA"},
                            {"ICMS_DIFERIDO"},
                            {"FORMA_CALCULO_DIFAL"},
                            {"ALIQUOTA_DESONERACAO", nullptr, Z},
                            {"VALOR_DESONERACAO", nullptr, Z},
                            {"LIBERA_VALOR_DESONERACAO", nullptr, Z},
                            {"VALOR_ICMS_DESTACADO_NFE", nullptr, Z},
                            {"ALIQUOTA_ESTADO_ORIGEM", nullptr, Z},
                            {"VALOR_DIFERENCIAL_ALIQUOTA", nullptr, Z},
                            {"MOTIVO_DESONERACAO_ICMS"},
                            {"COD_AJUSTE_ICMS_DESONERADO"}},
                           "SEQUENCIAL_ITEM_ENTRADA");
  // Empty on purpose of the statement set: rows are not inserted through this query. Clearing it
  // also drops an INSERT left from earlier use of the same object.
  upd.insertSql.clear();
  upd.deleteSql = exclui("ZORVA_MAT.ITEM_ENTRADA", "SEQUENCIAL_ITEM_ENTRADA");
  // The statements are handed over by address and belong to the caller, who should keep upd alive
  // as long as the query uses it.
  q.setUpdateObject(&upd);
  // An edit stays in the query's cache until the window applies it, which leaves room for the
  // checks and for writing within one unit of work.
  q.setCachedUpdates(true);
  // The formats wait for the open because they look fields up in the result. The lambda captures
  // nothing, so it holds no reference that could outlive its owner.
  q.afterOpen = [](data::DataSet& ds) { FormataItemEntrada(ds); };
}

void FormataItemEntrada(data::DataSet& q) {
  // The general formats must come first, as the later calls replace them for single columns.
  // REDUCAO_ICMS, for one, gets four decimals here as a rate and is then brought down to two.
  formatosGerais(q, QStringLiteral("###,###,##0.00"), QStringLiteral("#0.0000"));
  // Of these, REDUCAO_ICMS alone matches the rate names; ICMS, IPI and the PERCENTUAL_ columns fit
  // no general class and would have no format without this call.
  formato(q,
          {"ICMS", "IPI", "REDUCAO_ICMS", "PERCENTUAL_DESCONTO", "PERCENTUAL_ACRESCIMO",
           "PERCENTUAL_DESCONTO_ITEM"},
          QStringLiteral("#0.00"));
  formato(
      q,
      {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"},
      QStringLiteral(",0.0000"));
  // Seven decimals, because a price per unit can be tiny: 0.0012345 would show as 0.00 in the
  // money format.
  formato(q, {"VALOR_UNITARIO"}, QStringLiteral("###,##0.0000000"));
  formato(q, {"VALOR_UNITARIO_ITEM"}, QStringLiteral(",0.0000000"));
  // Four decimals, the same precision at which the lot check compares quantities.
  formato(q, {"QUANTIDADE_CONVERSAO", "QUANTIDADE", "QUANTIDADE_CONFERIDA"},
          QStringLiteral("###,###,##0.0000"));
  formato(q, {"QUANTIDADE_UND"}, QStringLiteral(",0.0000"));
  // Boxes are shown as whole numbers.
  formato(q, {"QUANTIDADE_CAIXA"}, QStringLiteral(",0"));
  formato(q, {"CUSTO_MEDIO", "CUSTO_MEDIO_1"}, QStringLiteral("###,##0.000000"));
}

// ---- description and service items ------------------------------------------------------

void PreparaItemNotaServico(data::Query& q, data::UpdateSql& upd) {
  // The window sum repeats the invoice's whole quantity on each row: items of 2 and 3 both show 5.
  // "Valor Total" is computed on reading, by weight for KG and by quantity for other units: 10.00
  // with 3.5 kg gives 35.00 whatever the quantity. It stands beside the stored VALOR_TOTAL_ITEM.
  // The lookups are left joins, so an item with an empty or unknown code still appears, without
  // its description; the NF-e item is required.
  q.setSql(QStringList{
      QStringLiteral("SELECT I.ID_ITEM_DESCRICAO_NOTA, I.SEQUENCIAL_NOTA_ENTRADA, I.ID_ITEM_NOTA,"),
      QStringLiteral("       substr(I.DESCRICAO, 1, 250) AS DESCRICAO,"),
      QStringLiteral("       I.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO AS DESCRICAO_UNIDADE_MEDIDA,"),
      QStringLiteral("       I.QUANTIDADE, sum(I.QUANTIDADE) OVER () AS QUANTIDADE_TOTAL,"),
      QStringLiteral("       I.PESO, I.VALOR_UNITARIO, I.VALOR_TOTAL_ITEM,"),
      QStringLiteral(
          "       CASE WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.VALOR_UNITARIO * I.PESO"),
      QStringLiteral("            ELSE I.VALOR_UNITARIO * I.QUANTIDADE END AS \"Valor Total\","),
      QStringLiteral(
          "       I.CODIGO_NATUREZA_OPERACAO, NO.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO,"),
      QStringLiteral(
          "       I.CODIGO_SITUACAO_TRIBUTARIA, ST.DESCRICAO AS DESCRICAO_SITUACAO_TRIBUTARIA,"),
      QStringLiteral("       I.ALIQUOTA_ICMS, I.REDUCAO_ICMS, I.VALOR_ICMS_NFE, I.ICMS_DIFERIDO,"),
      QStringLiteral("       I.SITUACAO_TRIBUTARIA_IPI, SI.DESCRICAO AS DESCRICAO_SITUACAO_IPI,"),
      QStringLiteral("       I.ALIQUOTA_IPI, I.VALOR_IPI,"),
      QStringLiteral(
          "       I.SITUACAO_TRIBUTARIA_PIS, SP.DESCRICAO AS DESCRICAO_SITUACAO_PIS_COFINS,"),
      QStringLiteral(
          "       I.SITUACAO_TRIBUTARIA_COFINS, I.BASE_CALCULO_PIS, I.ALIQUOTA_PERCENTUAL_PIS,"),
      QStringLiteral(
          "       I.VALOR_PIS_NFE, I.BASE_CALCULO_COFINS, I.ALIQUOTA_PERCENTUAL_COFINS,"),
      QStringLiteral("       I.VALOR_COFINS_NFE, I.CRED_PRESUMIDO_PISCOFINS,"),
      QStringLiteral("       I.BASE_CALCULO_ISS, I.ALIQUOTA_ISS, I.VALOR_ISS,"),
      QStringLiteral(
          "       I.CODIGO_BASE_CREDITO_PISCOFINS, BC.DESCRICAO AS DESCRICAO_BASE_CREDITO,"),
      QStringLiteral(
          "       I.CODIGO_TIPO_CREDITO_PISCOFINS, TC.DESCRICAO AS DESCRICAO_TIPO_CREDITO,"),
      QStringLiteral("       COALESCE(I.NCM, INF.NCM) AS NCM,"),
      QStringLiteral(
          "       I.ID_CLASSIFICACAO_FISCAL, CF.CODIGO_NCM AS CODIGO_CLASSIFICACAO_FISCAL,"),
      QStringLiteral("       substr(CF.DESCRICAO, 1, 250) AS DESCRICAO_CLASSIFICACAO_FISCAL"),
      QStringLiteral("  FROM ZORVA_PEC.ITEM_DESCRICAO_NOTA I"),
      QStringLiteral("  JOIN ZORVA_NFE.ITEM_NOTA INF ON INF.ID_ITEM_NOTA = I.ID_ITEM_NOTA"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.UNIDADE_MEDIDA U"
                     " ON U.CODIGO_UNIDADE_MEDIDA = I.CODIGO_UNIDADE_MEDIDA"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.NATUREZA_OPERACAO NO"
                     " ON NO.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA ST"
                     " ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI"
                     " ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP"
                     " ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.BASE_CREDITO_PIS_COFINS BC"
                     " ON BC.CODIGO_CREDITO = I.CODIGO_BASE_CREDITO_PISCOFINS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.TIPO_CREDITO_PIS_COFINS TC"
                     " ON TC.CODIGO_CREDITO = I.CODIGO_TIPO_CREDITO_PISCOFINS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.CLASSIFICACAO_FISCAL CF"
                     " ON CF.ID_CLASSIFICACAO_FISCAL = I.ID_CLASSIFICACAO_FISCAL"),
      QStringLiteral(" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral(" ORDER BY I.ID_ITEM_DESCRICAO_NOTA")});
  // PIS and COFINS have their own fields here, unlike in the other item tables, so a change to one
  // is not carried to the other. NCM is read with the NF-e item's code as fallback under the same
  // name, so saving a row stores that code in an item that had none. DESCRICAO is limited to 250
  // characters both on reading and on writing.
  upd.modifySql = modifica("ZORVA_PEC.ITEM_DESCRICAO_NOTA",
                           {{"ID_ITEM_DESCRICAO_NOTA"},
                            {"SEQUENCIAL_NOTA_ENTRADA"},
                            {"DESCRICAO", nullptr, Atribuicao::Corta250},
                            {"VALOR_UNITARIO"},
                            {"QUANTIDADE"},
                            {"ALIQUOTA_ICMS"},
                            {"CODIGO_UNIDADE_MEDIDA"},
                            {"PESO"},
                            {"VALOR_TOTAL_ITEM"},
                            {"REDUCAO_ICMS"},
                            {"ALIQUOTA_IPI"},
                            {"VALOR_IPI"},
                            {"CODIGO_SITUACAO_TRIBUTARIA"},
                            {"VALOR_ICMS_NFE"},
                            {"SITUACAO_TRIBUTARIA_IPI"},
                            {"SITUACAO_TRIBUTARIA_PIS"},
                            {"BASE_CALCULO_PIS"},
                            {"ALIQUOTA_PERCENTUAL_PIS"},
                            {"VALOR_PIS_NFE"},
                            {"SITUACAO_TRIBUTARIA_COFINS"},
                            {"BASE_CALCULO_COFINS"},
                            {"ALIQUOTA_PERCENTUAL_COFINS"},
                            {"VALOR_COFINS_NFE"},
                            {"ID_CLASSIFICACAO_FISCAL"},
                            {"CODIGO_TIPO_CREDITO_PISCOFINS"},
                            {"CODIGO_BASE_CREDITO_PISCOFINS"},
                            {"CRED_PRESUMIDO_PISCOFINS"},
                            {"NCM"},
                            {"ICMS_DIFERIDO"},
                            {"BASE_CALCULO_ISS"},
                            {"ALIQUOTA_ISS"},
                            {"VALOR_ISS"}},
                           "ID_ITEM_DESCRICAO_NOTA");
  // No INSERT, as for the stock items: this query edits and deletes existing rows.
  upd.insertSql.clear();
  upd.deleteSql = exclui("ZORVA_PEC.ITEM_DESCRICAO_NOTA", "ID_ITEM_DESCRICAO_NOTA");
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  // Set here rather than by the window, so a reopen for another invoice formats its new result as
  // well.
  q.afterOpen = [](data::DataSet& ds) { FormataItemNotaServico(ds); };
}

void FormataItemNotaServico(data::DataSet& q) {
  // Rates get two decimals in this list, against four in the stock list; the PIS and COFINS rates
  // are raised to four at the end.
  formatosGerais(q, QStringLiteral(",0.00"), QStringLiteral("#0.00"));
  // "Valor Total" has to be named, as the general formats miss it; VALOR_TOTAL_ITEM already has
  // this format through its prefix.
  formato(q, {"Valor Total", "VALOR_TOTAL_ITEM"}, QStringLiteral(",0.00"));
  formato(q, {"QUANTIDADE", "QUANTIDADE_TOTAL"}, QStringLiteral("##,###,##0.00"));
  // Weight goes to the gram, three decimals, when the unit is the kilogram.
  formato(q, {"PESO"}, QStringLiteral("##,###,##0.000"));
  formato(q, {"VALOR_UNITARIO"}, QStringLiteral(",0.0000000"));
  // A rate of 0.6525 would show as 0.65 in the general rate format set above.
  formato(q, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}, QStringLiteral("#0.0000"));
}

// ---- livestock-species items ----------------------------------------------------------

void PreparaItemEspecieNota(data::Query& q, data::UpdateSql& upd) {
  // "TOTAL DOS PRODUTOS" is quantity times unit price, with no regard to weight: 10 head at 250.00
  // give 2500.00. It is computed on reading, apart from the stored VALOR_TOTAL. The species and
  // the NF-e item are inner joins and must exist, while the rural property and the tax
  // descriptions may be absent. A null deferral is read as 0, and NCM comes from the item alone,
  // with no fallback.
  q.setSql(QStringList{
      QStringLiteral("SELECT I.ID_ITEM_ESPECIE_NOTA, I.SEQUENCIAL_NOTA_ENTRADA, I.ID_ITEM_NOTA,"),
      QStringLiteral("       I.ID_ESPECIE_GADO, E.DESCRICAO,"),
      QStringLiteral("       I.QUANTIDADE, I.PESO, I.VALOR_UNITARIO, I.VALOR_TOTAL,"),
      QStringLiteral("       I.QUANTIDADE * I.VALOR_UNITARIO AS \"TOTAL DOS PRODUTOS\","),
      QStringLiteral("       I.ID_PROPRIEDADE_RURAL, PR.DESCRICAO AS DESCRICAO_PROPRIEDADE_RURAL,"),
      QStringLiteral("       I.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO AS DESCRICAO_UNIDADE_MEDIDA,"),
      QStringLiteral(
          "       I.CODIGO_NATUREZA_OPERACAO, NO.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO,"),
      QStringLiteral("       I.NCM, I.CODIGO_SITUACAO_TRIBUTARIA, I.SITUACAO_TRIBUTARIA_ICMS,"),
      QStringLiteral("       ST.DESCRICAO AS DESCRICAO_SITUACAO_TRIBUTARIA,"),
      QStringLiteral(
          "       I.ALIQUOTA_ICMS, I.BASE_CALCULO_ICMS, I.REDUCAO_BASE_ICMS, I.VALOR_ICMS_NFE,"),
      QStringLiteral("       COALESCE(I.ICMS_DIFERIDO, 0) AS ICMS_DIFERIDO,"),
      QStringLiteral("       I.BASE_CALCULO_ICMS_ST, I.ALIQUOTA_ICMS_ST, I.VALOR_ICMS_ST,"),
      QStringLiteral("       I.SITUACAO_TRIBUTARIA_IPI, SI.DESCRICAO AS DESCRICAO_SITUACAO_IPI,"),
      QStringLiteral("       I.BASE_CALCULO_IPI, I.ALIQUOTA_IPI_NFE, I.VALOR_IPI_NFE,"),
      QStringLiteral(
          "       I.CODIGO_BASE_CREDITO_PISCOFINS, BC.DESCRICAO AS DESCRICAO_BASE_CREDITO,"),
      QStringLiteral(
          "       I.CODIGO_TIPO_CREDITO_PISCOFINS, TC.DESCRICAO AS DESCRICAO_TIPO_CREDITO,"),
      QStringLiteral(
          "       I.SITUACAO_TRIBUTARIA_PIS, SP.DESCRICAO AS DESCRICAO_SITUACAO_PIS_COFINS,"),
      QStringLiteral("       I.SITUACAO_TRIBUTARIA_COFINS, I.BASE_CALCULO_PIS,"),
      QStringLiteral("       I.ALIQUOTA_PERCENTUAL_PIS, I.ALIQUOTA_PERCENTUAL_COFINS,"),
      QStringLiteral("       I.VALOR_PIS_NFE, I.VALOR_COFINS_NFE, I.CRED_PRESUMIDO_PISCOFINS"),
      QStringLiteral("  FROM ZORVA_PEC.ITEM_ESPECIE_NOTA I"),
      QStringLiteral("  JOIN ZORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO"),
      QStringLiteral("  LEFT JOIN ZORVA_PEC.PROPRIEDADE_RURAL PR"
                     " ON PR.ID_PROPRIEDADE_RURAL = I.ID_PROPRIEDADE_RURAL"),
      QStringLiteral("  JOIN ZORVA_NFE.ITEM_NOTA INF ON INF.ID_ITEM_NOTA = I.ID_ITEM_NOTA"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.NATUREZA_OPERACAO NO"
                     " ON NO.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA ST"
                     " ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI"
                     " ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP"
                     " ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.BASE_CREDITO_PIS_COFINS BC"
                     " ON BC.CODIGO_CREDITO = I.CODIGO_BASE_CREDITO_PISCOFINS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.TIPO_CREDITO_PIS_COFINS TC"
                     " ON TC.CODIGO_CREDITO = I.CODIGO_TIPO_CREDITO_PISCOFINS"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.UNIDADE_MEDIDA U"
                     " ON U.CODIGO_UNIDADE_MEDIDA = I.CODIGO_UNIDADE_MEDIDA"),
      QStringLiteral(" WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
      QStringLiteral(" ORDER BY I.ID_ITEM_ESPECIE_NOTA")});
  // Two columns follow another field: SITUACAO_TRIBUTARIA_ICMS takes CODIGO_SITUACAO_TRIBUTARIA,
  // and the COFINS situation takes the PIS one. A value typed in the following fields is therefore
  // overwritten on saving. As ICMS_DIFERIDO is read through COALESCE, saving an item whose
  // deferral was null stores 0.
  upd.modifySql = modifica("ZORVA_PEC.ITEM_ESPECIE_NOTA",
                           {{"ID_ESPECIE_GADO"},
                            {"QUANTIDADE"},
                            {"VALOR_UNITARIO"},
                            {"VALOR_TOTAL"},
                            {"ALIQUOTA_ICMS"},
                            {"CODIGO_SITUACAO_TRIBUTARIA"},
                            {"SITUACAO_TRIBUTARIA_ICMS", "CODIGO_SITUACAO_TRIBUTARIA"},
                            {"CODIGO_UNIDADE_MEDIDA"},
                            {"CODIGO_NATUREZA_OPERACAO"},
                            {"BASE_CALCULO_ICMS"},
                            {"REDUCAO_BASE_ICMS"},
                            {"VALOR_ICMS_NFE"},
                            {"BASE_CALCULO_ICMS_ST"},
                            {"ALIQUOTA_ICMS_ST"},
                            {"VALOR_ICMS_ST"},
                            {"SITUACAO_TRIBUTARIA_IPI"},
                            {"BASE_CALCULO_IPI"},
                            {"ALIQUOTA_IPI_NFE"},
                            {"VALOR_IPI_NFE"},
                            {"CODIGO_BASE_CREDITO_PISCOFINS"},
                            {"CODIGO_TIPO_CREDITO_PISCOFINS"},
                            {"SITUACAO_TRIBUTARIA_PIS"},
                            {"SITUACAO_TRIBUTARIA_COFINS", "SITUACAO_TRIBUTARIA_PIS"},
                            {"BASE_CALCULO_PIS"},
                            {"ALIQUOTA_PERCENTUAL_PIS"},
                            {"ALIQUOTA_PERCENTUAL_COFINS"},
                            {"VALOR_PIS_NFE"},
                            {"VALOR_COFINS_NFE"},
                            {"CRED_PRESUMIDO_PISCOFINS"},
                            {"NCM"},
                            {"ICMS_DIFERIDO"},
                            {"PESO"},
                            {"ID_PROPRIEDADE_RURAL"}},
                           "ID_ITEM_ESPECIE_NOTA");
  // New species items do not come from this query, hence no INSERT.
  upd.insertSql.clear();
  upd.deleteSql = exclui("ZORVA_PEC.ITEM_ESPECIE_NOTA", "ID_ITEM_ESPECIE_NOTA");
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  q.afterOpen = [](data::DataSet& ds) { FormataItemEspecieNota(ds); };
}

void FormataItemEspecieNota(data::DataSet& q) {
  formatosGerais(q, QStringLiteral("##,###,##0.00"), QStringLiteral("#0.00"));
  // The spaces in this alias keep it out of the money names, so it needs its own call.
  formato(q, {"TOTAL DOS PRODUTOS"}, QStringLiteral("##,###,##0.00"));
  formato(q, {"QUANTIDADE"}, QStringLiteral("##,###,##0.00"));
  formato(q, {"VALOR_UNITARIO"}, QStringLiteral(",0.0000000"));
  // Runs after the general call, which had given these two rates two decimals.
  formato(q, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"},
          QStringLiteral("##,###,##0.0000"));
}

// ---- customer-return items ------------------------------------------------------------

void PreparaItemDevolucao(data::Query& q, data::UpdateSql& upd) {
  // Goes from the return to its exit invoices and then to their items, so one list can mix items
  // of several exit invoices. VALOR_TOTAL prices KG products by weight, or by quantity when the
  // weight is null or 0: at 2.50, 4.2 kg give 10.50, and no weight with quantity 4 gives 10.00.
  // NOTA_SAIDA falls back to the number kept in the return when the exit invoice is not found. The
  // PIS and COFINS descriptions need the same table joined twice.
  q.setSql(QStringList{
      QStringLiteral("SELECT DI.*,"),
      QStringLiteral("       round(DI.VALOR_UNITARIO * CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG'"),
      QStringLiteral("             THEN CASE WHEN COALESCE(DI.PESO, 0) = 0 THEN DI.QUANTIDADE"
                     " ELSE DI.PESO END"),
      QStringLiteral("             ELSE DI.QUANTIDADE END, 2) AS VALOR_TOTAL,"),
      QStringLiteral("       P.CODIGO_PRODUTO, P.DESCRICAO AS DESCRICAO_PRODUTO,"),
      QStringLiteral("       P.CODIGO_UNIDADE_MEDIDA, P.CODIGO_MATERIAL,"),
      QStringLiteral("       M.NOME_MATERIAL, M.UTILIZA_LOTE_VALIDADE, M.ID_CLASSIFICACAO_FISCAL,"),
      QStringLiteral("       CF.CODIGO_NCM AS CODIGO_CLASSIFICACAO_FISCAL,"),
      QStringLiteral("       COALESCE(NS.NOTA_SAIDA, DN.NUMERO_NOTA_SAIDA) AS NOTA_SAIDA,"),
      QStringLiteral("       NS.TIPO_FRETE, NS.DATA_EMISSAO, D.ID_DEVOLUCAO_CLIENTE,"),
      QStringLiteral("       NO.DESCRICAO AS DESCRICAO_NATUREZA_OPERACAO,"),
      QStringLiteral("       ST.DESCRICAO AS DESCRICAO_SITUACAO_ICMS,"),
      QStringLiteral("       ST.CODIGO_TIPO_TRIBUTACAO AS TIPO_TRIBUTACAO_ICMS,"),
      QStringLiteral("       ST.DESCRICAO AS DESCRICAO_SITUACAO_TRIBUTARIA,"),
      QStringLiteral(
          "       COALESCE(ST.CODIGO_TIPO_TRIBUTACAO, 0) AS CODIGO_TIPO_TRIBUTACAO_ICMS,"),
      QStringLiteral("       ST.SUBSTITUICAO_TRIBUTARIA,"),
      QStringLiteral("       SI.DESCRICAO AS DESCRICAO_SITUACAO_IPI,"),
      QStringLiteral("       SI.CODIGO_TIPO_TRIBUTACAO AS TIPO_TRIBUTACAO_IPI,"),
      QStringLiteral(
          "       COALESCE(SI.CODIGO_TIPO_TRIBUTACAO, 0) AS CODIGO_TIPO_TRIBUTACAO_IPI,"),
      QStringLiteral("       SP.DESCRICAO AS DESCRICAO_SITUACAO_PIS,"),
      QStringLiteral("       SP.CODIGO_TIPO_TRIBUTACAO AS TIPO_TRIBUTACAO_PIS,"),
      QStringLiteral("       SC.DESCRICAO AS DESCRICAO_SITUACAO_COFINS,"),
      QStringLiteral("       SC.CODIGO_TIPO_TRIBUTACAO AS TIPO_TRIBUTACAO_COFINS,"),
      QStringLiteral("       BC.DESCRICAO AS DESCRICAO_BASE_CREDITO,"),
      QStringLiteral("       TC.DESCRICAO AS DESCRICAO_TIPO_CREDITO,"),
      QStringLiteral("       COALESCE(DI.NCM, INF.NCM) AS NCM_ITEM"),
      QStringLiteral("  FROM ZORVA_VEN.DEVOLUCAO_CLIENTE D"),
      QStringLiteral("  JOIN ZORVA_VEN.DEVOLUCAO_CLIENTE_NOTA DN"
                     " ON DN.ID_DEVOLUCAO_CLIENTE = D.ID_DEVOLUCAO_CLIENTE"),
      QStringLiteral("  JOIN ZORVA_VEN.DEVOLUCAO_CLIENTE_ITEM DI"
                     " ON DI.ID_DEVOLUCAO_CLIENTE_NOTA = DN.ID_DEVOLUCAO_CLIENTE_NOTA"),
      QStringLiteral("  JOIN ZORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = DI.SEQUENCIAL_PRODUTO"),
      QStringLiteral("  JOIN ZORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.NOTA_SAIDA NS"
                     " ON NS.SEQUENCIAL_NOTA_SAIDA = DN.SEQUENCIAL_NOTA_SAIDA"),
      QStringLiteral("  LEFT JOIN ZORVA_VEN.ITEM_SAIDA_PRODUTO ISP"
                     " ON ISP.SEQUENCIAL_ITEM_SAIDA = DI.SEQUENCIAL_ITEM_SAIDA"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.CLASSIFICACAO_FISCAL CF"
                     " ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL"),
      QStringLiteral("  LEFT JOIN ZORVA_MAT.NATUREZA_OPERACAO NO"
                     " ON NO.CODIGO_NATUREZA_OPERACAO = DI.CODIGO_NATUREZA_OPERACAO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA ST"
                     " ON ST.CODIGO_SITUACAO_TRIBUTARIA = DI.SITUACAO_TRIBUTARIA_ICMS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI"
                     " ON SI.CODIGO_SITUACAO_IPI = DI.SITUACAO_TRIBUTARIA_IPI"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP"
                     " ON SP.CODIGO_SITUACAO_PIS_COFINS = DI.SITUACAO_TRIBUTARIA_PIS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SC"
                     " ON SC.CODIGO_SITUACAO_PIS_COFINS = DI.SITUACAO_TRIBUTARIA_COFINS"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.BASE_CREDITO_PIS_COFINS BC"
                     " ON BC.CODIGO_CREDITO = DI.CODIGO_BASE_CREDITO"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.TIPO_CREDITO_PIS_COFINS TC"
                     " ON TC.CODIGO_CREDITO = DI.CODIGO_TIPO_CREDITO"),
      QStringLiteral("  LEFT JOIN ZORVA_NFE.ITEM_NOTA INF ON INF.ID_ITEM_NOTA = DI.ID_ITEM_NOTA"),
      QStringLiteral(" WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
      QStringLiteral(" ORDER BY DI.ID_DEVOLUCAO_CLIENTE_ITEM, P.DESCRICAO")});
  // Writes to the return item alone; the product, material and invoice columns of the SELECT are
  // for display. COFINS follows PIS in both situation and base, so the two taxes share one base.
  // The two exempt-ICMS amounts are rounded as they are stored, 12.345 becoming 12.35. The
  // computed VALOR_TOTAL is not stored, so it follows quantity, weight and price at the next open.
  upd.modifySql = modifica("ZORVA_VEN.DEVOLUCAO_CLIENTE_ITEM",
                           {{"ID_DEVOLUCAO_CLIENTE_ITEM"},
                            {"ID_DEVOLUCAO_CLIENTE_NOTA"},
                            {"SEQUENCIAL_PRODUTO"},
                            {"QUANTIDADE"},
                            {"VALOR_UNITARIO"},
                            {"CODIGO_ALMOXARIFADO"},
                            {"PESO"},
                            {"CODIGO_NATUREZA_OPERACAO"},
                            {"SITUACAO_TRIBUTARIA_ICMS"},
                            {"ALIQUOTA_ICMS_NFE"},
                            {"BASE_CALCULO_ICMS"},
                            {"REDUCAO_BASE_ICMS"},
                            {"VALOR_ICMS_NFE"},
                            {"BASE_CALCULO_ICMS_ST"},
                            {"ALIQUOTA_ICMS_ST"},
                            {"ALIQUOTA_REDUCAO_ICMS_ST"},
                            {"VALOR_ICMS_ST"},
                            {"SITUACAO_TRIBUTARIA_IPI"},
                            {"ALIQUOTA_IPI_NFE"},
                            {"BASE_CALCULO_IPI"},
                            {"VALOR_IPI_NFE"},
                            {"SITUACAO_TRIBUTARIA_PIS"},
                            {"SITUACAO_TRIBUTARIA_COFINS", "SITUACAO_TRIBUTARIA_PIS"},
                            {"ALIQUOTA_PERCENTUAL_PIS"},
                            {"ALIQUOTA_PERCENTUAL_COFINS"},
                            {"BASE_CALCULO_PIS"},
                            {"BASE_CALCULO_COFINS", "BASE_CALCULO_PIS"},
                            {"VALOR_PIS_NFE"},
                            {"VALOR_COFINS_NFE"},
                            {"VALOR_FRETE"},
                            {"VALOR_SEGURO"},
                            {"ALIQUOTA_DESCONTO_ICMS_ISENTO"},
                            {"VALOR_DESCONTO_ICMS_ISENTO", nullptr, Atribuicao::Arredonda2},
                            {"BASE_ICMS_ISENTAS_OUTRAS", nullptr, Atribuicao::Arredonda2},
                            {"CODIGO_BASE_CREDITO"},
                            {"CODIGO_TIPO_CREDITO"},
                            {"NCM"},
                            {"ICMS_DIFERIDO"}},
                           "ID_DEVOLUCAO_CLIENTE_ITEM");
  upd.insertSql.clear();
  // Removes the item and leaves the return and its exit-invoice row in place, even when it was the
  // last item.
  upd.deleteSql = exclui("ZORVA_VEN.DEVOLUCAO_CLIENTE_ITEM", "ID_DEVOLUCAO_CLIENTE_ITEM");
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  q.afterOpen = [](data::DataSet& ds) { FormataItemDevolucao(ds); };
}

void FormataItemDevolucao(data::DataSet& q) {
  // Also covers the computed VALOR_TOTAL, which fits the money prefix.
  formatosGerais(q, QStringLiteral(",0.00"), QStringLiteral("#0.00"));
  // Four decimals for the returned quantity, as in the stock list, where the service and species
  // lists show two.
  formato(q, {"QUANTIDADE"}, QStringLiteral("###,###,##0.0000"));
  formato(q, {"PESO"}, QStringLiteral(",0.000"));
  formato(q, {"VALOR_UNITARIO"}, QStringLiteral(",0.0000000"));
  formato(q, {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}, QStringLiteral(",0.0000"));
}

// ---- NF-e items --------------------------------------------------------------------------

void PreparaItemNFe(data::Query& q) {
  // No update object is set, because these rows are shown and not edited here. The ICMS situation
  // is an inner join, so an item appears only if its code is in the table; the IPI one may be
  // missing. Rows keep the order of the NF-e's item numbers.
  q.setSql(QStringList{
      QStringLiteral("SELECT INF.*, ST.DESCRICAO AS DESCRICAO_SITUACAO_TRIBUTARIA,"),
      QStringLiteral("       SI.DESCRICAO AS DESCRICAO_SITUACAO_IPI"),
      QStringLiteral("  FROM ZORVA_NFE.ITEM_NOTA INF"),
      QStringLiteral("  JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA ST"
                     " ON ST.CODIGO_SITUACAO_TRIBUTARIA = INF.CODIGO_SITUACAO_TRIBUTARIA"),
      QStringLiteral("  LEFT JOIN ZORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI"
                     " ON SI.CODIGO_SITUACAO_IPI = INF.SITUACAO_TRIBUTARIA_IPI"),
      QStringLiteral(" WHERE INF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
      QStringLiteral(" ORDER BY INF.NUMERO_ITEM")});
  q.afterOpen = [](data::DataSet& ds) { FormataItemNFe(ds); };
}

void FormataItemNFe(data::DataSet& q) {
  // VALOR_UNITARIO is excluded from the money names and no call here names it, so the unit price
  // gets no format from this function.
  formatosGerais(q, QStringLiteral("#,###,###,##0.00"), QStringLiteral("#0.00"));
  formato(q, {"VALOR_TOTAL"}, QStringLiteral("#,###,###,##0.00"));
}

// ---- tax lines ---------------------------------------------------------------------------

void PreparaGridTributacao(data::Query& q, data::UpdateSql& upd) {
  // The name of tax type 1 depends on the configured country: IVA for code 5860, otherwise ICMS,
  // also when there is no configuration row, since a null comparison takes the ELSE. With :frete =
  // 0 the list includes type 11, ISS; with 1 it leaves it out. Another value of :frete meets
  // neither condition and lists nothing. Only tax treatments 1 to 5 are listed.
  q.setSql(QStringList{
      QStringLiteral("SELECT T.*,"), QStringLiteral("       CASE T.CODIGO_TIPO_IMPOSTO"),
      QStringLiteral("         WHEN 1 THEN CASE WHEN (SELECT C.CODIGO_PAIS_EMPRESA"
                     " FROM ZORVA.CONFIG_ZORVA C LIMIT 1) = 5860"),
      QStringLiteral("                          THEN 'IVA' ELSE 'ICMS' END"),
      QStringLiteral("         WHEN 2 THEN 'IPI' WHEN 3 THEN 'PIS' WHEN 4 THEN 'COFINS'"
                     " WHEN 11 THEN 'ISS'"),
      QStringLiteral("       END AS TIPO_IMPOSTO"),
      QStringLiteral("  FROM ZORVA_MAT.V_TRIBUTACAO_ENTRADA T"),
      QStringLiteral(" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
      QStringLiteral("   AND ((:frete = 0 AND T.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4, 11))"),
      QStringLiteral("     OR (:frete = 1 AND T.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4)))"),
      QStringLiteral("   AND T.CODIGO_TIPO_TRIBUTACAO BETWEEN 1 AND 5"),
      QStringLiteral(" ORDER BY T.CODIGO_TIPO_TRIBUTACAO, T.SEQUENCIAL_TRIBUTACAO_ENTRADA")});
  // The note text is the one column that can be saved; the amounts come from the regeneration of
  // the tax lines. The SELECT reads a view, and this writes to the table by its key.
  upd.modifySql = {QStringLiteral("UPDATE ZORVA_MAT.TRIBUTACAO_ENTRADA"),
                   QStringLiteral("   SET OBSERVACOES = :OBSERVACOES"),
                   QStringLiteral(" WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA ="
                                  " :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA")};
  upd.insertSql.clear();
  // Deletion is left without a statement too, unlike in the item queries.
  upd.deleteSql.clear();
  q.setUpdateObject(&upd);
  q.setCachedUpdates(true);
  q.afterOpen = [](data::DataSet& ds) { FormataGridTributacao(ds); };
}

void FormataGridTributacao(data::DataSet& q) {
  // The columns are named one by one, since the general formats are not used for this list; a
  // numeric column added to the view stays unformatted until it is added here.
  formato(q, {"ALIQUOTA", "ALIQUOTA_ICMS_CORRESP"}, QStringLiteral("##,###,##0.0000"));
  formato(q, {"BASE_CALCULO", "IMPOSTO_CREDITADO"}, QStringLiteral("#,###,###,##0.00"));
}

void AbreGridTributacao(data::Query& q, const QVariant& sequencialNota, const QVariant& ehFrete) {
  // Closed first so that the open below runs the SELECT again with the new parameters instead of
  // keeping the previous invoice's rows. The open also sets the formats again through afterOpen.
  q.close();
  q.paramByName(QStringLiteral("sequencial_nota_entrada")).setValue(sequencialNota);
  // A null flag means "not freight". Bound as null, it would make both conditions on :frete
  // unknown and the list would come out empty.
  q.paramByName(QStringLiteral("frete")).setValue(ehFrete.isNull() ? 0 : ehFrete.toInt());
  q.open();
}

// ---- checks ------------------------------------------------------------------------------------

std::optional<RecusaItem> VerificaIcmsDiferido(const QVariant& percentual) {
  // No percentage counts as 0, which is valid: the deferral is optional.
  const double p = percentual.isNull() ? 0 : percentual.toDouble();
  // Both ends are allowed, so 0 and 100 pass while 100.01 and -1 are refused.
  if (p <= 100 && p >= 0) return std::nullopt;
  // The range has already failed, so a value not above 100 is taken as below zero.
  RecusaItem r = erro(p > 100 ? "Atenção! Porcentagem de ICMS Diferido não pode ser maior 100%. "
                                "Por favor verifique!"
                              : "Atenção! Porcentagem de ICMS Diferido não pode ser Menor que "
                                "0(zero)%. Por favor verifique!");
  // Sets the message title, which erro leaves at its default.
  r.titulo = QStringLiteral("Atenção");
  return r;
}

// Codes beginning with 99 pass without a look at the table. Others must be in the fiscal
// classification. The stored code goes through so_numero before the comparison while the given one
// is compared as it stands, so the caller has to pass it in the form so_numero returns. An item
// whose NCM is null does not come here from the stock check.
std::optional<RecusaItem> ValidaNcm(data::Session& db, const QString& ncm) {
  if (ncm.startsWith(QLatin1String("99"))) return std::nullopt;
  const data::Result r =
      db.exec(QStringLiteral("SELECT 1 FROM zorva_fis.classificacao_fiscal"
                             " WHERE zorva.so_numero(codigo_ncm) = $1::text LIMIT 1"),
              {{ncm}});
  if (r.rowCount() > 0) return std::nullopt;
  return erro(
      "NCM desconhecido! Favor informar um NCM que já esteja no cadastro de Classificação "
      "Fiscal!");
}

// Stops at the first refusal, so the user gets one message at a time. The order matters, because
// later steps read what earlier ones wrote or looked up. The row is changed along the way: a
// refused item may already hold a new NCM, quantity or cleared ST values, though nothing here
// applies them to the database. Refusals up to step 5 leave alterou unset; from step 7 on it is
// filled in.
VerificacaoItem VerificaItemEstoqueAntesGravar(data::Session& db, data::DataSet& item,
                                               const data::DataSet& nota,
                                               const ContextoItemEstoque& ctx,
                                               CamposItemEstoque& campos) {
  // 1. The NCM the item is stored with: its own, or its NF-e item's.
  define(item, "NCM", valor(item, "NCM_ITEM"));

  // 2 to 5. CFOP, deferral, credit base and type, tax situations, natural person.
  const QVariant cfop = valor(item, "CODIGO_NATUREZA_OPERACAO");
  // A false from the regras functions becomes a refusal without text, because they have shown
  // their own message.
  if (!regras::ValidaCFOPEntrada(db, cfop)) return recusada();
  // This check returns its text instead of showing it, so the refusal is passed on whole. The
  // change flag is still unknown and goes empty.
  if (auto r = VerificaIcmsDiferido(valor(item, "ICMS_DIFERIDO"))) return {r, {}};
  if (!regras::ValidaBaseCreditoCFOP(db, campos.descricaoBaseCredito, cfop,
                                     valor(item, "CODIGO_BASE_CREDITO")))
    return recusada();
  if (!regras::ValidaTipoCreditoCFOP(db, campos.descricaoTipoCredito, cfop,
                                     valor(item, "CODIGO_TIPO_CREDITO")))
    return recusada();
  // Kept for steps 10 and 13, which look the same code up in the database.
  const QString situacao = texto(item, "CODIGO_SITUACAO_TRIBUTARIA");
  // Works on field views besides the stored code, since the rule concerns the rate and value in
  // the editor. The invoice's ICMS transfer and special regime come from the context, not from the
  // item.
  if (!regras::ValidaSituacaoTributariaICMS(db, situacao, true, campos.aliquotaIcms,
                                            ctx.notaTransferenciaIcms, campos.valorIcms, nullptr,
                                            QString(), ctx.possuiRegimeEspecial))
    return recusada();
  if (!regras::ValidaSituacaoTributariaIPI(db, texto(item, "SITUACAO_TRIBUTARIA_IPI"), true,
                                           campos.aliquotaIpi, campos.valorIpi, nullptr))
    return recusada();
  const QString situacaoPis = texto(item, "SITUACAO_TRIBUTARIA_PIS");
  // One situation is checked against the rates and values of both taxes, in line with the UPDATE,
  // which stores the PIS situation in the COFINS column as well.
  if (!regras::ValidaSituacaoTributariaPisCofins(db, situacaoPis, true, campos.aliquotaPis,
                                                 campos.valorPis, campos.aliquotaCofins,
                                                 campos.valorCofins, nullptr, nullptr))
    return recusada();
  // The supplier is taken from the invoice row, as it belongs to the invoice and not to the item.
  if (!regras::ValidaPessoaFisicaPisCofins(db, situacaoPis, valor(nota, "CODIGO_FORNECEDOR")))
    return recusada();

  // 6. Whether the user changed the item (the tax lines are regenerated only then).
  const bool alterou = RegistroAlterado(&item);

  // 7. The quantity in the stock unit; the conversion quantity when there is none.
  {
    // The filter on null makes "no conversion" and "no row" the same case, so the row count alone
    // decides below. The change flag was taken before this point, so the values written from here
    // on do not make the item count as changed by the user.
    const data::Result r =
        db.exec(QStringLiteral("SELECT q FROM pkg_conta_corrente_estoque.quantidade_convertida("
                               "$1::numeric, $2::numeric, $3::text) AS q WHERE q IS NOT NULL"),
                {{valor(item, "CODIGO_MATERIAL")},
                 {valor(item, "QUANTIDADE_UND")},
                 {texto(item, "UNIDADE_ENTRADA")}});
    // If the function returns 24, QUANTIDADE becomes 24; if it returns null, QUANTIDADE_CONVERSAO
    // is copied instead. What the row held in QUANTIDADE is replaced in both cases.
    define(item, "QUANTIDADE",
           r.rowCount() > 0 ? r.value(0, 0) : valor(item, "QUANTIDADE_CONVERSAO"));
  }

  // 8. A lot-controlled material: the item's quantity is its lots' total.
  if (texto(item, "UTILIZA_LOTE_VALIDADE") == QLatin1String("S") &&
      item.state() == data::DataSetState::Edit) {
    // Without a totalling function the lots count as 0, so a lot-controlled item with a quantity
    // is refused rather than let through.
    const double lotes = ctx.totalLote ? ctx.totalLote() : 0;
    // Compared as whole ten-thousandths, so binary noise does not matter: lots of 0.1 and 0.2 add
    // up to slightly over 0.3, yet both sides become 3000. The lots are held against the quantity
    // in the entry unit, not against the converted QUANTIDADE from step 7.
    if (emDecimos4(numero(item, "QUANTIDADE_UND")) != emDecimos4(lotes))
      return {erro("Quantidade da Nota divergente da Quantidade do Lote!"), alterou};
  }

  // 9. Direct use.
  define(item, "APLICACAO_DIRETA", ctx.aplicacaoDireta ? 1 : 0);

  // 10. ICMS substitution, by the item's ICMS situation (read once for step 13 too).
  bool situacaoExiste = false;
  // These zeros stand for an empty or unknown situation, which step 10 then treats as having no
  // substitution.
  int substituicao = 0, tipoReducao = 0;
  if (!situacao.isEmpty()) {
    const data::Result r =
        db.exec(QStringLiteral("SELECT substituicao_tributaria, codigo_tipo_reducao"
                               "  FROM zorva_fis.situacao_tributaria"
                               " WHERE codigo_situacao_tributaria = $1::text"),
                {{situacao}});
    // Just remembered here; the refusal of an unknown code waits for step 13, so messages from
    // steps 10 to 12 come first.
    situacaoExiste = r.rowCount() > 0;
    if (situacaoExiste) {
      // A null flag in the table counts as "no substitution", and a null reduction type as "no
      // reduction".
      substituicao = r.isNull(0, 0) ? 0 : r.value(0, 0).toInt();
      tipoReducao = r.isNull(0, 1) ? 0 : r.value(0, 1).toInt();
    }
  }
  if (substituicao == 1) {
    // With substitution, base, rate and value must all be non-zero, checked in that order so the
    // focus goes to the first one lacking. Base 100 and rate 18 with value 0 puts the focus on the
    // value.
    if (numero(item, "BASE_CALCULO_ICMS_ST") == 0)
      return {erro("Informe Base Calculo ICMS ST ", campos_item::BaseIcmsSt), alterou};
    if (numero(item, "ALIQUOTA_ICMS_ST") == 0)
      return {erro("Informe Aliquota ICMS ST ", campos_item::AliquotaIcmsSt), alterou};
    if (numero(item, "VALOR_ICMS_ST") == 0)
      return {erro("Informe Valor ICMS ST ", campos_item::ValorIcmsSt), alterou};
  } else {
    // Without substitution the base, rate and reduction make no sense and are zeroed, even if
    // typed. VALOR_ICMS_ST is kept, because the next check decides on it.
    define(item, "BASE_CALCULO_ICMS_ST", 0);
    define(item, "ALIQUOTA_ICMS_ST", 0);
    define(item, "ALIQUOTA_REDUCAO_ICMS_ST", 0);
    // A missing format reads as 0, which is not one of the two accepted formats, 1 and 2.
    const int formatoSt = int(numero(item, "FORMATO_ICMS_ST_RETIDO"));
    const bool comFormato = formatoSt == 1 || formatoSt == 2;
    // An ST value of 50.00 with format 0 is refused, since the format has to say how that tax was
    // retained. With value 0 and no format, none of the three checks in this branch applies.
    if (numero(item, "VALOR_ICMS_ST") > 0 && !comFormato)
      return {erro("Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de "
                   "ICMS ST, é Obrigatório Informar o Formato!",
                   campos_item::FormatoIcmsSt, true),
              alterou};
    // Format 2 alone also demands the retained base and rate; format 1 goes straight to the value
    // check below.
    if (formatoSt == 2 && (numero(item, "BASE_CALCULO_ICMS_ST_RETIDO") == 0 ||
                           numero(item, "ALIQUOTA_ICMS_ST_RETIDO") == 0))
      return {erro("Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no "
                   "Momento da Entrada no Estabecimento, é Obrigatório Informar Base de "
                   "Calculo, Aliquota e Valor!",
                   campos_item::FormatoIcmsSt, true),
              alterou};
    // Either format needs a retained value, so format 1 with VALOR_ICMS_ST_RETIDO at 0 is refused
    // even when no ST value was informed.
    if (comFormato && numero(item, "VALOR_ICMS_ST_RETIDO") == 0)
      return {erro("Quando ICMS ST Sem Aproveitamento de Crédito for informado o Formato, é "
                   "Obrigatório Informar o valor de ICMS ST!",
                   campos_item::FormatoIcmsSt, true),
              alterou};
  }

  // 11. The NCM, when the item has one.
  if (!nulo(item, "NCM"))
    if (auto r = ValidaNcm(db, texto(item, "NCM"))) return {r, alterou};

  // 12. The remittance an item returns, when the category asks for it.
  if (ctx.realizaApontamentoRetornoNotaRemessa == 1) {
    // Null and 0 both count as no remittance chosen, as the sequence is compared as a number.
    if (numero(item, "SEQUENCIAL_NOTA_SAIDA") == 0)
      return {erro("Operação não permitida! A Categoria Nota Entrada está configurada para "
                   "Realizar apontamento de Retorno por Nota de Remessa, portanto, torna-se "
                   "obrigatório o preenchimento da Nota Remessa!",
                   campos_item::NotaRemessa),
              alterou};
  } else {
    // Clears a link left from another category, so the saved item does not keep pointing to a
    // remittance its category does not use.
    define(item, "SEQUENCIAL_NOTA_SAIDA", QVariant());
  }

  // 13. A situation that reduces the base needs the reduction.
  if (!situacao.isEmpty()) {
    // A filled code must exist in the table, as found in step 10; an empty one skips both checks
    // of this step.
    if (!situacaoExiste) return {erro("Código Situação Tributária ICMS inválido!"), alterou};
    // A reduction type above 0 with REDUCAO_ICMS at 0 is refused; type 0 accepts the item with or
    // without a reduction.
    if (tipoReducao > 0 && numero(item, "REDUCAO_ICMS") == 0)
      return {erro("Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é "
                   "necessário informar a Aliquota de Redução.",
                   campos_item::ReducaoIcms),
              alterou};
  }

  // 14. The double-base DIFAL needs the internal rate.
  if (texto(nota, "FORMA_CALCULO_DIFAL") == QLatin1String("D") &&
      numero(item, "DIFERENCIAL_ALIQUOTA") > 0 && numero(item, "ALIQUOTA_ICMS_INTERNO") <= 0)
    return {erro("Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota "
                 "Interna referente ao Diferencial de Alíquota.",
                 campos_item::AliquotaInterna),
            alterou};

  // No refusal at all is what lets the item be written. It differs from a refusal with empty text,
  // which still stops the write. The flag then tells the caller whether the tax lines need
  // regenerating.
  return {std::nullopt, alterou};
}

// ---- after a stock item is written ---------------------------------------------------------

double SomaIcmsSt(data::Session& db, const QVariant& sequencialNota) {
  // Adds up the rows in the table, not those in the query's cache, so it has to run after the
  // updates are applied or it returns the old total. COALESCE turns the null sum of an invoice
  // without items into 0.
  const data::Result r =
      db.exec(QStringLiteral("SELECT COALESCE(sum(valor_icms_st), 0) FROM zorva_mat.item_entrada"
                             " WHERE sequencial_nota_entrada = $1::numeric"),
              {{sequencialNota}});
  // An aggregate without GROUP BY returns one row even for no items, so the 0 here is just a
  // guard.
  return r.rowCount() > 0 ? r.value(0, 0).toDouble() : 0;
}

// Works on the whole invoice even when a single item changed. Like SomaIcmsSt, it belongs after
// the item has been written, since edits still in the cache are not in the database for the
// function to read. Its result is not used.
void GeraTributacaoItem(data::Session& db, const QVariant& sequencialNota) {
  db.exec(QStringLiteral("SELECT pkg_tributacao_entrada.gera_tributacao_item($1::numeric)"),
          {{sequencialNota}});
}
