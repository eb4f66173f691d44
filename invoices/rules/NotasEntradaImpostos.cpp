/*
 * Holds the rules for the tax lines a user types on an incoming invoice: the list's SQL, the
 * reactions to leaving a field, the checks before writing, and the look-ups. NotaDoImposto first
 * gathers the invoice facts into a NotaImposto, which the list, the checks and two of the look-ups
 * then take as input. PreparaOutraTributacao must run on a query before AbreOutraTributacao binds
 * and opens it. The exit steps fill display columns and defaults in the current row and return a
 * refusal or a decision; VerificaOutraTributacao then checks the row as a whole and sets the
 * withholding key that the update statements store. The shared state is the row itself, so each
 * step sees what the earlier ones left there.
 */
#include "invoices/rules/NotasEntradaImpostos.h"

#include <cmath>
#include <cstdint>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/RowFields.h"
#include "platform/data/Session.h"
#include "frame/routines/Funcoes.h"
#include "platform/money/Money.h"

namespace {

QVariant valor(const data::DataSet& ds, const char* campo) {
  return ds.fieldByName(QString::fromLatin1(campo)).value();
}
void define(data::DataSet& ds, const char* campo, const QVariant& v) {
  ds.fieldByName(QString::fromLatin1(campo)).setValue(v);
}
// An empty string is not null here, so callers that read typed text also trim it and test for
// emptiness.
bool nulo(const QVariant& v) { return v.isNull() || !v.isValid(); }
// Null reads as 0, and so does text that is not a number, because QVariant::toInt returns 0 when
// it cannot convert.
int inteiro(const QVariant& v) { return nulo(v) ? 0 : v.toInt(); }

// Differs from erro only in the icon. The text is decoded as UTF-8 because the messages carry
// accents; the focus is a plain ASCII control name.
RecusaNota aviso(const char* texto, const char* foco) {
  return Recusa(widgets::MsgIcon::Warning, QString::fromUtf8(texto), QString::fromLatin1(foco));
}
RecusaNota erro(const char* texto, const char* foco) {
  return Recusa(widgets::MsgIcon::Error, QString::fromUtf8(texto), QString::fromLatin1(foco));
}

// The kinds the tax routines own and that are never typed in on a Brazilian invoice:
// ISS is typed in on a freight invoice only.
QString condicaoTipoPais() {
  // A WHERE fragment that needs the alias T for the tax line and the parameters :codigo_pais and
  // :frete, which AbreOutraTributacao binds. With country 1058 and kind 11, the NOT IN fails, so
  // the line shows only when :frete is 1. Country 0, meaning none found, takes the last branch and
  // hides no kind.
  return QStringLiteral(
      "((:codigo_pais IN (55, 1058) AND (T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 11)"
      " OR (:frete = 1 AND T.CODIGO_TIPO_IMPOSTO = 11))) OR :codigo_pais NOT IN (55, 1058))");
}

// Whether the withholding code is permitted for the kind: its key, or null.
QVariant retencaoPermitida(data::Session& db, const QVariant& tipoImposto, const QVariant& codigo) {
  // The code is compared as trimmed text, so leading zeros count. Several withholding types may
  // carry the same code; ordering by key and taking one row makes the exit step and the final
  // check settle on the same, lowest key.
  const data::Result r = db.exec(
      QStringLiteral("SELECT r.id_tipo_retencao_irrf FROM zorva_fis.tipo_retencao_irrf r"
                     "  JOIN zorva_fis.tipo_imposto_ret_permitido p"
                     "    ON p.id_tipo_retencao_irrf = r.id_tipo_retencao_irrf"
                     " WHERE p.codigo_tipo_imposto = $1::numeric AND r.codigo_retencao = $2::text"
                     " ORDER BY r.id_tipo_retencao_irrf LIMIT 1"),
      {{tipoImposto}, {codigo.toString().trimmed()}});
  return data::firstValue(r);
}

}  // namespace

int CodigoPaisEmpresa(data::Session& db, const QVariant& codigoEmpresa) {
  const data::Result r =
      db.exec(QStringLiteral("SELECT pais.codigo_pais FROM zorva_fis.pais, zorva_fis.empresa"
                             " WHERE pais.id_pais = empresa.id_pais"
                             "   AND empresa.codigo_empresa = $1::numeric"),
              {{codigoEmpresa}});
  // With 0, brasil() is false, so the Brazilian restrictions on kinds do not apply, and the kind
  // check looks for a country row whose code is 0.
  return r.rowCount() > 0 && !r.isNull(0, 0) ? r.value(0, 0).toInt() : 0;
}

// Runs one query, for the country; the other values come from the row already loaded.
NotaImposto NotaDoImposto(data::Session& db, const data::DataSet& nota) {
  NotaImposto n;
  n.sequencialNota = valor(nota, "SEQUENCIAL_NOTA_ENTRADA");
  n.categoria = valor(nota, "SEQUENCIAL_CATEGORIA_ENTRADA");
  // EH_FRETE and DESC_ORIGEM are looked up with findField because the row may lack them; the
  // struct's defaults, 0 and false, then stand.
  if (const data::Field* f = nota.findField(QStringLiteral("EH_FRETE")))
    n.ehFrete = inteiro(f->value());
  if (const data::Field* f = nota.findField(QStringLiteral("DESC_ORIGEM")))
    n.devolucao = f->asString() == QLatin1String("DEVOLUCAO");
  n.codigoPais = CodigoPaisEmpresa(db, valor(nota, "CODIGO_EMPRESA"));
  return n;
}

// ---- the list -------------------------------------------------------------------------------

void PreparaOutraTributacao(data::Query& q, data::UpdateSql& upd) {
  // Both joins are LEFT so that a line without a withholding type still appears, with a null code
  // and description. The fixed type 1 matches what the insert statement writes, so a new line
  // passes that filter when the list is reopened.
  q.setSql(
      QStringList{QStringLiteral("SELECT T.*, TI.DESCRICAO AS NOME_IMPOSTO, TI.RETENCAO_FONTE,"),
                  QStringLiteral("       TI.TIPO_ALIQUOTA_IMP_RETENCAO, R.CODIGO_RETENCAO,"),
                  QStringLiteral("       R.DESCRICAO AS DESCRICAO_CODIGO_RETENCAO"),
                  QStringLiteral("  FROM ZORVA_MAT.V_TRIBUTACAO_ENTRADA T"),
                  QStringLiteral("  LEFT JOIN ZORVA_FIS.TIPO_IMPOSTO TI"
                                 " ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO"),
                  QStringLiteral("  LEFT JOIN ZORVA_FIS.TIPO_RETENCAO_IRRF R"
                                 " ON R.ID_TIPO_RETENCAO_IRRF = T.ID_TIPO_RETENCAO_IRRF"),
                  QStringLiteral(" WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"),
                  QStringLiteral("   AND T.CODIGO_TIPO_TRIBUTACAO = 1"),
                  QStringLiteral("   AND ") + condicaoTipoPais(),
                  QStringLiteral(" ORDER BY T.SEQUENCIAL_TRIBUTACAO_ENTRADA")});
  // In an UPDATE, the column names on the right of SET read the stored row, so the CASE compares
  // old amounts with new ones. Stored (100, 5, 5) against typed (100, 5, 6) gives 0, while
  // changing just the nature of operation keeps the flag. IS DISTINCT FROM copes with null
  // columns, and COALESCE makes a null parameter compare as the 0 that will be stored.
  upd.modifySql = {
      QStringLiteral("UPDATE ZORVA_MAT.TRIBUTACAO_ENTRADA"),
      QStringLiteral("   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,"),
      QStringLiteral("       CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO,"),
      QStringLiteral("       BASE_CALCULO = COALESCE(:BASE_CALCULO, 0),"),
      QStringLiteral("       ALIQUOTA = COALESCE(:ALIQUOTA, 0),"),
      QStringLiteral("       IMPOSTO_CREDITADO = COALESCE(:IMPOSTO_CREDITADO, 0),"),
      QStringLiteral("       DESTACADO = :DESTACADO,"),
      QStringLiteral("       CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO,"),
      QStringLiteral("       ID_TIPO_RETENCAO_IRRF = :ID_TIPO_RETENCAO_IRRF,"),
      // A line whose base, rate or value the user changes is no longer the computed one:
      // the routine that wrote it keeps it as typed.
      QStringLiteral(
          "       IMPOSTO_CALCULADO = CASE WHEN (BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"),
      QStringLiteral("                                     IS DISTINCT FROM"),
      QStringLiteral(
          "                                     (COALESCE(CAST(:BASE_CALCULO AS numeric), 0),"),
      QStringLiteral(
          "                                      COALESCE(CAST(:ALIQUOTA AS numeric), 0),"),
      QStringLiteral("                                      COALESCE(CAST(:IMPOSTO_CREDITADO AS "
                     "numeric), 0))"),
      QStringLiteral("                                THEN 0 ELSE IMPOSTO_CALCULADO END"),
      QStringLiteral(" WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA")};
  // The taxation type, IMPOSTO_CALCULADO 0 and ORIGEM 'M' are literals, so whatever the row holds
  // in those columns does not reach the table. The key comes from the row, which is why
  // IniciaOutraTributacao has to set it first.
  upd.insertSql = {
      QStringLiteral("INSERT INTO ZORVA_MAT.TRIBUTACAO_ENTRADA"),
      QStringLiteral(
          "  (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"),
      QStringLiteral("   CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,"),
      QStringLiteral("   CODIGO_NATUREZA_OPERACAO, DESTACADO, ID_TIPO_RETENCAO_IRRF,"),
      QStringLiteral("   IMPOSTO_CALCULADO, ORIGEM)"),
      QStringLiteral("VALUES (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA,"),
      QStringLiteral(
          "   :CODIGO_TIPO_IMPOSTO, 1, COALESCE(:BASE_CALCULO, 0), COALESCE(:ALIQUOTA, 0),"),
      QStringLiteral("   COALESCE(:IMPOSTO_CREDITADO, 0), :CODIGO_NATUREZA_OPERACAO, :DESTACADO,"),
      QStringLiteral("   :ID_TIPO_RETENCAO_IRRF, 0, 'M')")};
  upd.deleteSql = {QStringLiteral("DELETE FROM ZORVA_MAT.TRIBUTACAO_ENTRADA"),
                   QStringLiteral(" WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA ="
                                  " :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA")};
  // The update object is handed over by address and belongs to the caller; keep it alive for as
  // long as the query may use it.
  q.setUpdateObject(&upd);
  // Edits stay in the row until they are applied. The joined columns, such as NOME_IMPOSTO and
  // CODIGO_RETENCAO, can be set freely for display because none of the three statements writes
  // them.
  q.setCachedUpdates(true);
  // Hooked to the opening, so AbreOutraTributacao does not have to call the formatting itself.
  q.afterOpen = [](data::DataSet& ds) { FormataOutraTributacao(ds); };
}

// Shows two decimals for amounts and four for the rate, the same precision ValorImposto calculates
// with. Columns the dataset lacks are skipped.
void FormataOutraTributacao(data::DataSet& q) {
  for (const char* c : {"BASE_CALCULO", "IMPOSTO_CREDITADO"})
    if (data::Field* f = q.findField(QString::fromLatin1(c)))
      f->setDisplayFormat(QStringLiteral("##,###,##0.00"));
  if (data::Field* f = q.findField(QStringLiteral("ALIQUOTA")))
    f->setDisplayFormat(QStringLiteral("##,###,##0.0000"));
}

void AbreOutraTributacao(data::Query& q, const NotaImposto& n) {
  // Closed first so that the new parameter values take effect through a fresh opening, whether or
  // not the list was already showing another invoice.
  q.close();
  q.paramByName(QStringLiteral("sequencial_nota_entrada")).setValue(n.sequencialNota);
  q.paramByName(QStringLiteral("codigo_pais")).setValue(n.codigoPais);
  q.paramByName(QStringLiteral("frete")).setValue(n.ehFrete);
  q.open();
}

void IniciaOutraTributacao(data::DataSet& linha, const QVariant& sequencialNota) {
  // The key is assigned when the line starts, not when it is written, because the insert statement
  // reads it from the row.
  define(linha, "SEQUENCIAL_TRIBUTACAO_ENTRADA",
         ProximoSequencial(QStringLiteral("ZORVA_MAT.SQ_TRIBUTACAO_ENTRADA")));
  define(linha, "SEQUENCIAL_NOTA_ENTRADA", sequencialNota);
  define(linha, "CODIGO_TIPO_TRIBUTACAO", 1);
  // A starting value only: SaidaTipoImposto sets it to 0 on a new line once a kind with
  // RETENCAO_FONTE 1 is chosen.
  define(linha, "DESTACADO", 1);
}

// ---- values ---------------------------------------------------------------------------------

std::optional<double> ValorImposto(const QVariant& base, const QVariant& aliquota) {
  // In fixed point: the base in cents, the rate to four decimals, the value to the cent
  // with halves away from zero (as the column rounds).
  const money::Money b = nulo(base) ? money::Money() : money::Money::fromDouble(base.toDouble());
  const money::Rate a =
      nulo(aliquota) ? money::Rate() : money::Rate::fromDouble(aliquota.toDouble());
  // Each operand is tested by itself, because two negatives would multiply into a positive value
  // and slip past a test on the product. Zero is accepted.
  if (b < money::Money() || a < money::Rate()) return std::nullopt;
  // A base of 10.50 at 5% is exactly 0.525 and becomes 0.53; 33.30 at 2.5% is 0.8325 and becomes
  // 0.83.
  return money::percentOf(b, a, money::Rounding::HalfAwayFromZero).toDouble();
}

// Recomputes from the base and the rate in the row, so a value typed by hand is replaced the next
// time either field is left.
ResultadoNota SaidaValorImposto(data::DataSet& linha, const char* foco) {
  const std::optional<double> v =
      ValorImposto(valor(linha, "BASE_CALCULO"), valor(linha, "ALIQUOTA"));
  // On refusal IMPOSTO_CREDITADO keeps its previous value, and the focus goes back to the field
  // just left.
  if (!v) return aviso(MsgValorNegativo, foco);
  define(linha, "IMPOSTO_CREDITADO", *v);
  return std::nullopt;
}

// ---- exit steps -----------------------------------------------------------------------------

DecisaoTipoImposto SaidaTipoImposto(data::Session& db, data::DataSet& linha, const NotaImposto& n,
                                    bool novaLinha, bool destacadoVisivel) {
  // Looks the kind up once, then derives from that row the name, the rate lock, the withholding
  // panel, the next focus and the state of the check. It changes the row directly but only reports
  // what the window should show.
  DecisaoTipoImposto d;
  const data::Result r = db.exec(
      QStringLiteral("SELECT t.descricao, coalesce(t.permitir_todas_categorias, 1),"
                     "       (SELECT count(*) FROM zorva_fis.tipo_imposto_categoria_entrada c"
                     "         WHERE c.codigo_tipo_imposto = t.codigo_tipo_imposto"
                     "           AND c.sequencial_categoria_entrada = $2::numeric),"
                     "       t.tipo_aliquota_imp_retencao, t.aliquota_fixa_imp_retencao,"
                     "       t.incluir_dirf, t.retencao_fonte"
                     "  FROM zorva_fis.tipo_imposto t"
                     " WHERE t.codigo_tipo_imposto = $1::numeric AND t.codigo_tipo_imposto NOT IN "
                     "(1, 2, 3, 4)"),
      {{valor(linha, "CODIGO_TIPO_IMPOSTO")}, {n.categoria}});
  // Everything in the decision is still at its default here, including a hidden check, so the
  // caller must test `encontrado` before applying the rest.
  if (r.rowCount() == 0) return d;
  d.encontrado = true;
  // Copied before the category test so that a refused kind returns the check's present visibility
  // instead of hiding it.
  d.destacadoVisivel = destacadoVisivel;
  define(linha, "NOME_IMPOSTO", r.value(0, 0));
  // Refused only when the kind is restricted and has no entry for this category: flag 0 with count
  // 0 fails, flag 0 with count 1 passes, and flag 1 passes with any count. A null flag was read as
  // 1 by the query. A null category matches no entry, so a restricted kind is then refused.
  if (r.value(0, 1).toInt() == 0 && r.value(0, 2).toInt() <= 0) {
    d.recusa = aviso(MsgImpostoNaoPermitido, campos_imposto::Imposto);
    return d;
  }
  // Type "F" locks the rate and copies the kind's own rate into the line; a null or different type
  // leaves the field open and its rate untouched. The tax value is not recomputed here, but when
  // the base or the rate is left.
  d.aliquotaHabilitada = r.value(0, 3).toString() != QLatin1String("F");
  if (!d.aliquotaHabilitada) define(linha, "ALIQUOTA", r.value(0, 4));
  d.painelRetencao = inteiro(r.value(0, 5)) == 1;
  if (d.painelRetencao) {
    d.foco = QString::fromLatin1(campos_imposto::CodigoRetencao);
  } else {
    // Drops a code left over from a previous kind. VerificaOutraTributacao would otherwise still
    // look it up, and could refuse the line over a field the user no longer sees.
    define(linha, "CODIGO_RETENCAO", QVariant());
    d.foco = QString::fromLatin1(campos_imposto::Base);
  }
  if (inteiro(r.value(0, 6)) == 1) {
    // The flag is reset only when the check is appearing for the first time or the line is new. On
    // an existing line whose check was already showing, a DESTACADO of 1 stays 1, so the user's
    // choice survives leaving the field again.
    if (novaLinha || !destacadoVisivel) define(linha, "DESTACADO", 0);
    d.destacadoVisivel = true;
  } else {
    d.destacadoVisivel = false;
  }
  return d;
}

ResultadoNota SaidaNaturezaImposto(data::Session& db, data::DataSet& linha, const NotaImposto& n) {
  const QVariant cfop = valor(linha, "CODIGO_NATUREZA_OPERACAO");
  // An empty nature passes so that the user can move through the field; VerificaOutraTributacao
  // requires it before the line is written.
  if (nulo(cfop)) return std::nullopt;
  // An invoice's items may live in any of four places: stock items, the two item tables of
  // zorva_pec, or the customer return linked to the invoice. One match in any of them is enough,
  // and EXISTS keeps several matching items from repeating the row.
  const data::Result r = db.exec(
      QStringLiteral(
          "SELECT o.nome FROM zorva_mat.natureza_operacao o"
          " WHERE o.codigo_natureza_operacao = $1::numeric"
          "   AND (EXISTS (SELECT 1 FROM zorva_mat.item_entrada i"
          "                 WHERE i.sequencial_nota_entrada = $2::numeric"
          "                   AND i.codigo_natureza_operacao = o.codigo_natureza_operacao)"
          "     OR EXISTS (SELECT 1 FROM zorva_pec.item_especie_nota e"
          "                 WHERE e.sequencial_nota_entrada = $2::numeric"
          "                   AND e.codigo_natureza_operacao = o.codigo_natureza_operacao)"
          "     OR EXISTS (SELECT 1 FROM zorva_pec.item_descricao_nota d"
          "                 WHERE d.sequencial_nota_entrada = $2::numeric"
          "                   AND d.codigo_natureza_operacao = o.codigo_natureza_operacao)"
          "     OR EXISTS (SELECT 1 FROM zorva_ven.devolucao_cliente_item i"
          "                  JOIN zorva_ven.devolucao_cliente_nota dn"
          "                    ON dn.id_devolucao_cliente_nota = i.id_devolucao_cliente_nota"
          "                  JOIN zorva_ven.devolucao_cliente c"
          "                    ON c.id_devolucao_cliente = dn.id_devolucao_cliente"
          "                 WHERE c.sequencial_nota_entrada = $2::numeric"
          "                   AND i.codigo_natureza_operacao = o.codigo_natureza_operacao))"),
      {{cfop}, {n.sequencialNota}});
  if (r.rowCount() == 0) return erro(MsgNaturezaForaDaNota, campos_imposto::Natureza);
  define(linha, "DESCRICAO_NATUREZA_OPERACAO", r.value(0, 0));
  return std::nullopt;
}

ResultadoNota SaidaCodigoRetencao(data::Session& db, data::DataSet& linha) {
  const QVariant codigo = valor(linha, "CODIGO_RETENCAO");
  // Text that is not a whole number converts to 0, so "12A" is refused together with "0" and
  // blanks. " 0123 " converts to 123 and goes on to the look-up, which uses the trimmed text and
  // not the number.
  if (nulo(codigo) || codigo.toString().trimmed().toLongLong() <= 0)
    return aviso(MsgCodigoRetencaoNaoLocalizado, campos_imposto::CodigoRetencao);
  // The kind is read from the row, so it has to be filled in first; with a null kind nothing
  // matches and the code is refused.
  const QVariant id = retencaoPermitida(db, valor(linha, "CODIGO_TIPO_IMPOSTO"), codigo);
  if (nulo(id)) return aviso(MsgRetencaoNaoPermitida, campos_imposto::CodigoRetencao);
  const data::Result r = db.exec(QStringLiteral("SELECT descricao FROM zorva_fis.tipo_retencao_irrf"
                                                " WHERE id_tipo_retencao_irrf = $1::numeric"),
                                 {{id}});
  // Only the description is set at this point. ID_TIPO_RETENCAO_IRRF, the column that is stored,
  // is filled by VerificaOutraTributacao.
  define(linha, "DESCRICAO_CODIGO_RETENCAO", data::firstValue(r));
  return std::nullopt;
}

// Stops at the first refusal. It must run before the line is stored, as it sets
// ID_TIPO_RETENCAO_IRRF; a refusal in a later step leaves that key already changed in the row.
ResultadoNota VerificaOutraTributacao(data::Session& db, data::DataSet& linha, const NotaImposto& n,
                                      bool painelRetencao) {
  // 1. A kind usable on this invoice.
  const data::Result tipo = db.exec(
      QStringLiteral(
          "SELECT 1 FROM zorva_fis.tipo_imposto t"
          "  JOIN zorva_fis.pais_tipo_imposto pt ON pt.codigo_tipo_imposto = t.codigo_tipo_imposto"
          "  JOIN zorva_fis.pais p ON p.id_pais = pt.id_pais"
          " WHERE t.codigo_tipo_imposto = $1::numeric AND t.entrada = 1"
          "   AND p.codigo_pais = $2::numeric"
          "   AND (coalesce(t.permitir_todas_categorias, 1) = 1"
          "        OR EXISTS (SELECT 1 FROM zorva_fis.tipo_imposto_categoria_entrada c"
          "                    WHERE c.codigo_tipo_imposto = t.codigo_tipo_imposto"
          "                      AND c.sequencial_categoria_entrada = $3::numeric))"),
      {{valor(linha, "CODIGO_TIPO_IMPOSTO")}, {n.codigoPais}, {n.categoria}});
  const int codigo = inteiro(valor(linha, "CODIGO_TIPO_IMPOSTO"));
  // Mirrors the list's filter, so that a line accepted in Brazil is not then missing from the
  // list. Kind 11 counts as owned when ehFrete is 0 and is allowed when it is 1.
  const bool proprio = (codigo >= 1 && codigo <= 4) || (codigo == 11 && n.ehFrete == 0);
  // The owned kinds are barred for Brazil alone; for another country, being registered for that
  // country and for entries decides.
  if (tipo.rowCount() == 0 || (n.brasil() && proprio))
    return erro(MsgTipoImpostoInvalido, campos_imposto::Imposto);

  // 2 and 3. The withholding code: required while its panel shows, permitted for the kind.
  const QVariant retencao = valor(linha, "CODIGO_RETENCAO");
  // A cleared edit may leave an empty or blank string rather than null, and both mean that no code
  // was given.
  const bool semCodigo = nulo(retencao) || retencao.toString().trimmed().isEmpty();
  if (painelRetencao && semCodigo)
    return aviso(MsgCodigoRetencaoObrigatorio, campos_imposto::CodigoRetencao);
  if (semCodigo) {
    // Clears the stored key as well, so a line that lost its code does not keep the earlier
    // withholding type.
    define(linha, "ID_TIPO_RETENCAO_IRRF", QVariant());
  } else {
    // Checked even when the panel is hidden, since a code still in the row would be stored through
    // its key. Looking it up again also catches a kind changed after the code was typed.
    const QVariant id = retencaoPermitida(db, valor(linha, "CODIGO_TIPO_IMPOSTO"), retencao);
    if (nulo(id)) return aviso(MsgRetencaoNaoPermitida, campos_imposto::CodigoRetencao);
    define(linha, "ID_TIPO_RETENCAO_IRRF", id);
  }

  // 4. The nature of operation.
  if (nulo(valor(linha, "CODIGO_NATUREZA_OPERACAO")))
    return aviso(MsgNaturezaObrigatoria, campos_imposto::Natureza);

  // 5. No negative amount is stored.
  for (const auto& [campo, foco] : {std::pair{"BASE_CALCULO", campos_imposto::Base},
                                    std::pair{"ALIQUOTA", campos_imposto::Aliquota},
                                    std::pair{"IMPOSTO_CREDITADO", campos_imposto::Valor}}) {
    // Null passes because the statements store it as 0. IMPOSTO_CREDITADO is included because it
    // can be typed directly, without going through ValorImposto.
    const QVariant v = valor(linha, campo);
    if (!nulo(v) && v.toDouble() < 0) return aviso(MsgValorNegativo, foco);
  }
  return std::nullopt;
}

// ---- look-ups -------------------------------------------------------------------------------

BuscaCampo BuscaTipoImposto(const NotaImposto& n) {
  // Uses the same country, entry and category conditions as the first check of
  // VerificaOutraTributacao; change them together, or the dialog will offer kinds that the check
  // refuses. Kinds 1 to 4 are left out here for every country.
  BuscaCampo b;
  b.dialogo = BuscaCampo::Dialogo::Global;
  b.sql = QStringLiteral(
      "SELECT t.codigo_tipo_imposto AS \"Código\", t.descricao AS \"Nome\""
      "  FROM zorva_fis.tipo_imposto t"
      "  JOIN zorva_fis.pais_tipo_imposto pt ON pt.codigo_tipo_imposto = t.codigo_tipo_imposto"
      "  JOIN zorva_fis.pais p ON p.id_pais = pt.id_pais"
      " WHERE t.entrada = 1 AND p.codigo_pais = :codigo_pais"
      "   AND t.codigo_tipo_imposto NOT IN (1, 2, 3, 4)"
      "   AND (coalesce(t.permitir_todas_categorias, 1) = 1"
      "        OR EXISTS (SELECT 1 FROM zorva_fis.tipo_imposto_categoria_entrada c"
      "                    WHERE c.codigo_tipo_imposto = t.codigo_tipo_imposto"
      "                      AND c.sequencial_categoria_entrada = :categoria))"
      " ORDER BY 1");
  b.resultado = 1;
  b.coluna = QStringLiteral("CODIGO_TIPO_IMPOSTO");
  // The names must match the placeholders in the SQL, without the colon.
  b.parametros = {{QStringLiteral("codigo_pais"), n.codigoPais},
                  {QStringLiteral("categoria"), n.categoria}};
  return b;
}

BuscaCampo BuscaNaturezaImposto(const NotaImposto& n) {
  // Offers the natures of the stock items only; SaidaNaturezaImposto also accepts those of the
  // other item tables when typed. DISTINCT is needed because several items often share a nature.
  // The invoice key is written into the text instead of bound, and toLongLong guarantees that only
  // an integer goes in, 0 for a null key.
  BuscaCampo b;
  b.dialogo = BuscaCampo::Dialogo::Global2;
  b.sql = QStringLiteral(
              "SELECT DISTINCT o.codigo_natureza_operacao AS \"Código\","
              " o.descricao AS \"Descrição\""
              "  FROM zorva_mat.natureza_operacao o"
              "  JOIN zorva_mat.item_entrada i"
              "    ON i.codigo_natureza_operacao = o.codigo_natureza_operacao"
              " WHERE i.sequencial_nota_entrada = %1")
              .arg(n.sequencialNota.toLongLong());
  b.resultado = 1;
  b.coluna = QStringLiteral("CODIGO_NATUREZA_OPERACAO");
  b.palavra = true;
  b.campoPadrao = 2;
  b.operadorPadrao = 1;
  return b;
}

BuscaCampo BuscaCodigoRetencao(const QVariant& codigoTipoImposto) {
  // Reads the same permission table as retencaoPermitida, so the codes offered are ones permitted
  // for the kind. A null kind gives an empty list.
  BuscaCampo b;
  b.dialogo = BuscaCampo::Dialogo::Global;
  b.sql = QStringLiteral(
      "SELECT r.codigo_retencao AS \"Código Retenção\", r.descricao AS \"Descrição\""
      "  FROM zorva_fis.tipo_retencao_irrf r"
      "  JOIN zorva_fis.tipo_imposto_ret_permitido p"
      "    ON p.id_tipo_retencao_irrf = r.id_tipo_retencao_irrf"
      " WHERE p.codigo_tipo_imposto = :codigo_tipo_imposto"
      " ORDER BY r.codigo_retencao");
  b.resultado = 1;
  b.coluna = QStringLiteral("CODIGO_RETENCAO");
  b.parametros = {{QStringLiteral("codigo_tipo_imposto"), codigoTipoImposto}};
  return b;
}

// ---- the tax lines --------------------------------------------------------------------------

void TextosTributacao(data::DataSet& linha) {
  // Both tables are indexed by code minus 1, so their order is part of the rule: kind 3 gives
  // "PIS" and taxation type 4 gives "Diferença".
  static const char* const tipos[] = {"ICMS", "IPI", "PIS", "COFINS"};
  static const char* const tributacoes[] = {"Tributado", "Isentas", "Outras", "Diferença"};
  const int tipo = inteiro(valor(linha, "CODIGO_TIPO_IMPOSTO"));
  // The range test protects the array index; a null code reads as 0 and leaves the text alone.
  if (tipo >= 1 && tipo <= 4)
    if (data::Field* f = linha.findField(QStringLiteral("TIPO_IMPOSTO")))
      f->setValue(QString::fromLatin1(tipos[tipo - 1]));
  const int trib = inteiro(valor(linha, "CODIGO_TIPO_TRIBUTACAO"));
  // These texts are decoded as UTF-8, unlike the kinds above, because "Diferença" is not plain
  // ASCII.
  if (trib >= 1 && trib <= 4)
    if (data::Field* f = linha.findField(QStringLiteral("TRIBUTACAO")))
      f->setValue(QString::fromUtf8(tributacoes[trib - 1]));
}
