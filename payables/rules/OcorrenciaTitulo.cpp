/*
 * Reads occurrence types and titles, works out how the complement edit behaves, and supplies the
 * SQL behind the history, attachment and invoice lists. The functions keep no state between calls:
 * a session, query or plain struct comes in from the caller, and the answer goes back as a value
 * or into that object. A type flows from LeTipo into ComplementoDoTipo, whose result then tells
 * ComplementoDigitado how to store what was typed. The Prepara functions only set statements and
 * leave binding the named parameters and opening the query to the caller, while the other database
 * functions run theirs at once.
 */
#include "payables/rules/OcorrenciaTitulo.h"

#include <QRegularExpression>

#include "platform/data/Query.h"
#include "platform/data/Session.h"

namespace titulos::ocorrencia {

// Every early return hands back the default Tipo, so a blank, non-numeric or unknown id looks the
// same to the caller: existe is false and so is each right. Test existe before reading the other
// fields.
Tipo LeTipo(data::Session& s, const QVariant& id) {
  Tipo t;
  if (id.isNull() || id.toString().trimmed().isEmpty()) return t;
  bool numero = false;
  // Only the success flag matters here; the number itself is dropped and the trimmed text is what
  // gets bound. Text such as "12a" stops at this check, so it never reaches the comparison with
  // the key column.
  id.toString().trimmed().toLongLong(&numero);
  if (!numero) return t;
  const data::Result r = s.exec(
      QStringLiteral("SELECT tipo_complemento, descricao, campo_modificacao, complemento AS "
                     "tem_complemento, pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar)"
                     " AS permissao, atualiza_titulo\n"
                     "  FROM zorva_fin.ocorrencia_pagar WHERE id_ocorrencia_pagar = $1"),
      {data::BoundValue{id.toString().trimmed()}});
  if (r.rowCount() == 0) return t;
  // The fields below are read by position, so the order of the SELECT list and these indexes must
  // change together. The codes are trimmed because ComplementoDoTipo compares them exactly, and "D
  // " would not match "D". A null flag converts to 0 and therefore reads as false.
  t.existe = true;
  t.tipoComplemento = r.value(0, 0).toString().trimmed();
  t.descricao = r.value(0, 1).toString();
  t.campoModificacao = r.value(0, 2).toString().trimmed();
  t.temComplemento = r.value(0, 3).toInt() == 1;
  t.permitido = r.value(0, 4).toInt() == 1;
  t.atualizaTitulo = r.value(0, 5).toInt() == 1;
  return t;
}

// Turns a type into the state of the edit. A proposta that is set, even to an empty text, differs
// from one left unset: with campo "R" and no bank number the proposal is an empty string, whereas
// a date type proposes nothing at all.
EstadoComplemento ComplementoDoTipo(const Tipo& t, const QString& numeroTitulo,
                                    const QString& numeroTituloBanco) {
  EstadoComplemento e;
  // An unknown type leaves the edit enabled with no proposal, the same state as a free-text type.
  if (!t.existe) return e;
  // This test comes before the type codes and overrides them: a type flagged as having no
  // complement gets "." and a closed edit even when tipoComplemento is "D".
  if (!t.temComplemento) {
    e.habilitado = false;
    e.proposta = QStringLiteral(".");
    return e;
  }
  if (t.tipoComplemento == QLatin1String("D")) {
    e.data = true;
  } else if (t.tipoComplemento == QLatin1String("C")) {
    if (t.campoModificacao == QLatin1String("U")) {
      // For "U" and "R" the edit stays enabled, so the number is a starting text the user can
      // change. "G" below fixes the text to "." and closes the edit. Any other code leaves the
      // defaults.
      e.proposta = numeroTitulo;
    } else if (t.campoModificacao == QLatin1String("R")) {
      e.proposta = numeroTituloBanco;
    } else if (t.campoModificacao == QLatin1String("G")) {
      e.proposta = QStringLiteral(".");
      e.habilitado = false;
    }
  } else if (t.tipoComplemento == QLatin1String("V")) {
    e.proposta = QStringLiteral(".");
    e.habilitado = false;
  }
  return e;
}

// Needs the state produced for the type currently chosen, since only its data flag decides whether
// the text is reduced. With the flag set, "05/03/2031" becomes "05032031", and a mask with nothing
// typed becomes an empty string; otherwise the text passes through untouched, spaces included.
QString ComplementoDigitado(const EstadoComplemento& e, const QString& texto) {
  if (!e.data) return texto;
  QString digitos = texto;
  digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  return digitos;
}

// Both values go into a single arg call, which fills the two places in one pass. With chained
// calls, a user name containing "%2" would itself be replaced by the description.
QString MensagemSemPermissaoTipo(const QString& usuario, const QString& descricao) {
  return QStringLiteral(
             "Operação não permitida! Usuário: \"%1\", não tem permissão na oocorrencia "
             "a pagar: \"%2\".  Por favor, verifique!")
      .arg(usuario, descricao);
}

// Filters with the same permission function that LeTipo reads into permitido, so the list and the
// later check agree on what counts as allowed: a result of exactly 1.
QString BuscaTiposOcorrencia() {
  return QStringLiteral(
      "SELECT descricao AS \"Descrição\", id_ocorrencia_pagar AS \"Código\""
      " FROM zorva_fin.ocorrencia_pagar"
      " WHERE pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) = 1");
}

// Fills only permiteExcluir and tipoPermitido; usuario and idLogistica stay as the caller set
// them. The outer SELECT has no FROM and so yields one row even for a user without an employee
// row, which is why row 0 is read without a count check.
void LeDireitosExclusao(data::Session& s, const QVariant& idOcorrencia, Exclusao& e) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT (SELECT f.permite_excluir_ocorrencia FROM zorva_rh.funcionario f"
                     " WHERE f.username = trim(zorva.usuario())) AS permite,"
                     " EXISTS (SELECT 1 FROM zorva_rh.funcionario f"
                     " WHERE f.username = trim(zorva.usuario())) AS tem_funcionario,"
                     " pkg_ocorrencia_pagar.permissao_usuario($1) AS permissao"),
      {data::BoundValue{idOcorrencia}});
  // The inner select gives null both when the employee row is missing and when its right is empty,
  // so tem_funcionario tells the two apart. A row with an empty right becomes 0. Without a row
  // nothing is assigned, so pass in an Exclusao whose permiteExcluir is still unset.
  if (r.value(0, 1).toBool() && !r.value(0, 0).isNull())
    e.permiteExcluir = r.value(0, 0).toInt();
  else if (r.value(0, 1).toBool())
    e.permiteExcluir = 0;
  e.tipoPermitido = r.value(0, 2).toInt() == 1;
}

// Compares creation times, not keys, so criacao has to be the time as stored. If updating
// occurrences were created at 10:00 and 11:00, the one from 10:00 gets false and the one from
// 11:00 true; two created at the same latest moment both get true.
bool EhAUltimaQueAtualiza(data::Session& s, const QVariant& chaveTitulo, const QDateTime& criacao) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT max(h.data_criacao) FROM zorva_fin.historico_ocorrencia h"
          " JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar"
          " WHERE h.sequencial_titulo_pagar = $1 AND o.atualiza_titulo = 1"),
      {data::BoundValue{chaveTitulo}});
  const QVariant ultima = r.value(0, 0);
  // An aggregate without GROUP BY returns one row even when nothing matches, with a null maximum.
  // That null is the case of a title with no updating occurrence, and it counts as true.
  return ultima.isNull() || ultima.toDateTime() == criacao;
}

void PreparaHistorico(data::Query& h, data::UpdateSql& upd) {
  // The LEFT JOIN keeps history rows whose type is not found. The logistics key comes from a max()
  // subselect rather than a join, so several logistics rows for one occurrence cannot repeat it in
  // the list. Ordering by creation time puts the newest last, with the history key settling ties.
  h.setSql(QStringLiteral(
      "SELECT /*PRG #4044*/ h.id_historico_ocorrencia, h.id_ocorrencia_pagar,\n"
      "       h.sequencial_titulo_pagar, h.data_ocorrencia AS data, h.usuario, h.complemento,\n"
      "       h.observacao, h.data_criacao, h.sequencial_nota_entrada, h.origem,\n"
      "       o.descricao AS descricao_ocorrencia, o.campo_modificacao,\n"
      "       substr(h.observacao, 1, 250) AS observacao_mostrar,\n"
      "       (SELECT max(l.id_ocorrencia_logistica) FROM zorva_fin.ocorrencia_logistica l\n"
      "         WHERE l.id_historico_ocorrencia = h.id_historico_ocorrencia)"
      " AS id_ocorrencia_logistica\n"
      "  FROM zorva_fin.historico_ocorrencia h\n"
      "  LEFT JOIN zorva_fin.ocorrencia_pagar o ON o.id_ocorrencia_pagar = h.id_ocorrencia_pagar\n"
      " WHERE h.sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY h.data_criacao, h.sequencial_titulo_pagar, h.id_historico_ocorrencia"));
  h.setCachedUpdates(true);
  // The key and the creation time are taken from the row, so both must be filled in before the
  // cached insert is applied. The parameter is :DATA because the SELECT renames data_ocorrencia to
  // data; renaming that alias means changing the insert and the update too.
  upd.insertSql = {QStringLiteral(
      "INSERT INTO zorva_fin.historico_ocorrencia /*PRG #4044*/ (id_historico_ocorrencia,"
      " id_ocorrencia_pagar, sequencial_titulo_pagar, data_ocorrencia, usuario, complemento,"
      " observacao, data_criacao) VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR,"
      " :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO, :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)")};
  // The creation time is left out on purpose of the SET list's effect: editing a row keeps its
  // place in the order and the value EhAUltimaQueAtualiza compares.
  upd.modifySql = {QStringLiteral(
      "UPDATE zorva_fin.historico_ocorrencia /*PRG #4044*/ SET id_ocorrencia_pagar ="
      " :ID_OCORRENCIA_PAGAR, sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, data_ocorrencia"
      " = :DATA, usuario = :USUARIO, complemento = :COMPLEMENTO, observacao = :OBSERVACAO"
      " WHERE id_historico_ocorrencia = :OLD_ID_HISTORICO_OCORRENCIA")};
  upd.deleteSql = {
      QStringLiteral("DELETE FROM zorva_fin.historico_ocorrencia /*PRG #4044*/"
                     " WHERE id_historico_ocorrencia = :OLD_ID_HISTORICO_OCORRENCIA")};
  h.setUpdateObject(&upd);
}

// Works like PreparaHistorico, but for the title's files. Rows and statements carry the
// description and file name and no file content.
void PreparaAnexos(data::Query& a, data::UpdateSql& upd) {
  a.setSql(QStringLiteral(
      "SELECT id_titulo_pagar_anexos, sequencial_titulo_pagar, descricao, nome_arquivo\n"
      "  FROM zorva_fin.titulo_pagar_anexos\n"
      " WHERE sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR\n"
      " ORDER BY id_titulo_pagar_anexos"));
  a.setCachedUpdates(true);
  upd.insertSql = {QStringLiteral(
      "INSERT INTO zorva_fin.titulo_pagar_anexos (id_titulo_pagar_anexos, sequencial_titulo_pagar,"
      " descricao, nome_arquivo) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR,"
      " :DESCRICAO, :NOME_ARQUIVO)")};
  // Here the key is itself among the columns written, so the row is found through
  // :OLD_ID_TITULO_PAGAR_ANEXOS, its value before the edit. Using the new value in the WHERE would
  // miss a row whose key had changed.
  upd.modifySql = {QStringLiteral(
      "UPDATE zorva_fin.titulo_pagar_anexos SET id_titulo_pagar_anexos = :ID_TITULO_PAGAR_ANEXOS,"
      " sequencial_titulo_pagar = :SEQUENCIAL_TITULO_PAGAR, descricao = :DESCRICAO, nome_arquivo ="
      " :NOME_ARQUIVO WHERE id_titulo_pagar_anexos = :OLD_ID_TITULO_PAGAR_ANEXOS")};
  upd.deleteSql = {
      QStringLiteral("DELETE FROM zorva_fin.titulo_pagar_anexos"
                     " WHERE id_titulo_pagar_anexos = :OLD_ID_TITULO_PAGAR_ANEXOS")};
  a.setUpdateObject(&upd);
}

// A title without a species still comes back, with a null codigo_especie, thanks to the LEFT JOIN.
// An unknown key gives a result with no rows, so check the count before reading. The computed
// amounts are as of the database's current date and can differ from one day to the next.
data::Result LeTitulo(data::Session& s, const QVariant& chaveTitulo) {
  return s.exec(QStringLiteral("SELECT /*PRG #4043*/ t.*, e.codigo_especie,\n"
                               "       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar,"
                               " current_date) AS valor_liquido,\n"
                               "       pkg_titulo_pagar.valor_atualizado(t.sequencial_titulo_pagar,"
                               " current_date) AS valor_atualizado\n"
                               "  FROM zorva_fin.titulo_pagar t\n"
                               "  LEFT JOIN zorva_fin.especie_titulo e\n"
                               "    ON e.sequencial_especie_titulo = t.sequencial_especie_titulo\n"
                               " WHERE t.sequencial_titulo_pagar = $1"),
                {data::BoundValue{chaveTitulo}});
}

// A due-date link takes precedence over the invoice number held on the title. If title 10 carries
// invoice 5 but vencimentos_nota ties it to invoice 7, it is listed under 7 and not under 5. The
// links are tested with IN rather than joined, so a title with several due-date rows for the
// invoice appears once.
void PreparaVencimentosNota(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT /* PRG #7927 */ CASE t.origem WHEN 'M' THEN 'Notas de Entradas' WHEN 'T' THEN "
      "'Contatos'\n"
      "         WHEN 'A' THEN 'Adiantamentos' WHEN 'D' THEN 'Outras Despesas' WHEN 'P' THEN "
      "'Previsões'\n"
      "         WHEN 'C' THEN 'Acadêmico' WHEN 'O' THEN 'Conversão' WHEN 'L' THEN 'Folha de "
      "Pagamento'\n"
      "         ELSE '' END AS origem,\n"
      "       t.sequencial_titulo_pagar, e.codigo_especie, e.descricao, t.numero_titulo,\n"
      "       t.data_emissao, t.data_vencimento, t.valor,\n"
      "       pkg_titulo_pagar.valor_aberto(t.sequencial_titulo_pagar) AS valor_aberto,\n"
      "       pkg_titulo_pagar.valor_pago(t.sequencial_titulo_pagar) AS valor_liquidado\n"
      "  FROM zorva_fin.titulo_pagar t\n"
      "  LEFT JOIN zorva_fin.especie_titulo e ON e.sequencial_especie_titulo = "
      "t.sequencial_especie_titulo\n"
      " WHERE (t.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "        AND NOT EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                         WHERE v.sequencial_titulo_pagar = t.sequencial_titulo_pagar))\n"
      "    OR t.sequencial_titulo_pagar IN (SELECT v.sequencial_titulo_pagar FROM "
      "zorva_mat.vencimentos_nota v\n"
      "                                      WHERE v.sequencial_nota_entrada = "
      ":SEQUENCIAL_NOTA_ENTRADA)\n"
      " ORDER BY t.data_emissao, t.data_vencimento"));
}

// A title's files come in by one of three routes: the title carries the invoice number, a due-date
// row links them, or a settlement covering the invoice was paid with that title. The first route
// is closed as soon as the invoice has any due-date row, or when the title belongs to any
// settlement. The final ORDER BY uses positions, type then key, and "N" sorting before "T" is what
// puts the invoice's own files first.
void PreparaAnexosNota(data::Query& q) {
  q.setSql(QStringLiteral(
      "SELECT 'N' AS tipo, 'Nota Entrada' AS origem, a.descricao, a.nome_arquivo,\n"
      "       a.id_nota_entrada_anexos AS id_anexo\n"
      "  FROM zorva_mat.nota_entrada_anexos a WHERE a.sequencial_nota_entrada = "
      ":SEQUENCIAL_NOTA_ENTRADA\n"
      "UNION ALL\n"
      "SELECT 'T', 'Título - ' || t.numero_titulo, x.descricao, x.nome_arquivo, "
      "x.id_titulo_pagar_anexos\n"
      "  FROM zorva_fin.titulo_pagar_anexos x\n"
      "  JOIN zorva_fin.titulo_pagar t ON t.sequencial_titulo_pagar = x.sequencial_titulo_pagar\n"
      " WHERE (t.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "        AND NOT EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                         WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA)\n"
      "        AND NOT EXISTS (SELECT 1 FROM zorva_pec.acerto_forma_pagamento af\n"
      "                         WHERE af.sequencial_titulo_pagar = t.sequencial_titulo_pagar))\n"
      "    OR EXISTS (SELECT 1 FROM zorva_mat.vencimentos_nota v\n"
      "                WHERE v.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "                  AND v.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
      "    OR EXISTS (SELECT 1 FROM zorva_pec.acerto_forma_pagamento af\n"
      "                 JOIN zorva_pec.acerto_nota_fiscal an ON an.id_acerto = af.id_acerto\n"
      "                WHERE an.sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA\n"
      "                  AND af.sequencial_titulo_pagar = t.sequencial_titulo_pagar)\n"
      " ORDER BY 1, 5"));
}

// Takes the ID_ANEXO of an "N" row from PreparaAnexosNota. The keys of "T" rows come from another
// table and may have the same number as an unrelated invoice file, so check TIPO before calling.
std::optional<AnexoNota> LeAnexoNota(data::Session& s, const QVariant& idAnexo) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT nome_arquivo, arquivo FROM zorva_mat.nota_entrada_anexos"
                            " WHERE id_nota_entrada_anexos = $1"),
             {data::BoundValue{idAnexo}});
  // Only a missing row gives nothing. A row whose content is null still returns an AnexoNota, with
  // empty bytes.
  if (r.rowCount() == 0) return std::nullopt;
  return AnexoNota{r.value(0, 0).toString(), r.value(0, 1).toByteArray()};
}

}  // namespace titulos::ocorrencia
