/*
 * Answers yes/no and single-value questions about electronic documents, mostly with one query each
 * on the caller's session. consultarNumeroAutomatico asks the emission manager instead, and
 * podeAlterarDocumentos also sets the session's form name again after its rights lookup. The
 * functions do not call one another and need no order between them. Nothing is caught here, so an
 * exception from a query or from the manager passes to the caller.
 */
#include "edocs/rules/VerificacoesEdoc.h"

#include <QStringList>

#include "platform/data/RowFields.h"
#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/Certificado.h"
#include "frame/routines/Funcoes.h"

namespace edocs {

bool podeAlterarDocumentos(data::Session& s) {
  const QString anterior = s.exec(QStringLiteral("SELECT pkg_zorva.get_form()")).text(0, 0);
  const DireitosJanela d = LeDireitosJanela(s, QStringLiteral("TF_NotasEntrada"));
  // Puts back the form name read before the rights lookup; otherwise whatever form that lookup
  // left set would stay current for the session.
  s.exec(QStringLiteral("SELECT pkg_zorva.set_form($1)"),
         {{QVariant(anterior), data::FieldType::Unknown}});
  return !d.NO_Update;
}

QString recusaSomenteConsulta() {
  return QStringLiteral(
      "Usuário não possui permissão para alterar notas fiscais: somente é permitida a "
      "consulta dos documentos eletrônicos!");
}

bool permiteContingenciaFSDA(data::Session& s, double codigo_empresa) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT coalesce(permite_contigencia_fsda, 1) "
                            "FROM zorva_ven.parametros WHERE codigo_empresa = $1"),
             {{codigo_empresa}});
  // Null and a missing row differ: coalesce turns a null permission into 1, while no row at all
  // means false.
  return r.rowCount() > 0 && r.value(0, 0).toInt() == 1;
}

// The model is read from characters 21 and 22 of the access key, after state (2), year and month
// (4) and CNPJ (14). Mode 4 is the code codigoFormaEmissao gives for EPEC.
int documentosEPECPendentes(data::Session& s, double codigo_empresa) {
  return data::firstValue(s,
                          QStringLiteral("SELECT count(*) FROM zorva_nfe.nota_fiscal nf "
                                         " WHERE substr(nf.chave_acesso, 21, 2) = '55' "
                                         "   AND nf.chave_acesso IS NOT NULL "
                                         "   AND nf.situacao = 'P' "
                                         "   AND nf.forma_emissao = 4 "
                                         "   AND nf.codigo_empresa = $1"),
                          {{codigo_empresa}})
      .toInt();
}

QDateTime dataVigenciaNotaTecnicaBanco(data::Session& s, const QString& codigo,
                                       const QString& modelo, const QString& ambiente,
                                       double versao, double empresa) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT zorva_pdv.datavigencianotatecnica(CAST($1 AS text), $2, "
                     "CAST($3 AS text), CAST($4 AS text), CAST($5 AS text)) AS data_vigencia"),
      {{codigo}, {empresa}, {modelo}, {QString::number(versao, 'f', 2)}, {ambiente}});
  if (r.rowCount() == 0 || r.isNull(0, 0)) return {};
  return r.value(0, 0).toDateTime();
}

// Example: " NFe " is matched as "NFE" and asked for as "nfe". An unlisted kind returns before the
// manager is contacted.
QString consultarNumeroAutomatico(ManagerEdoc& manager, const QString& documento) {
  static const QStringList tipos = {QStringLiteral("NFCE"), QStringLiteral("NFE"),
                                    QStringLiteral("MDFE"), QStringLiteral("CTE")};
  const QString tipo = documento.trimmed().toUpper();
  if (!tipos.contains(tipo)) return {};
  return numeroAutomatico(manager.configuracao(tipo.toLower()));
}

// A result of 0 does not prove that the NF-e exists, since an entry gives 0 too.
double tipoDocumentoNFe(data::Session& s, double id_nota_fiscal) {
  return data::firstValue(
             s,
             QStringLiteral(
                 "SELECT tipo_documento FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
             {{id_nota_fiscal}})
      .toDouble();
}

QDate dataServidor(data::Session& s) {
  return s.execOne(QStringLiteral("SELECT CAST(sysdate() AS date)")).value(0, 0).toDate();
}

// Exactly one id should be non-zero. With id_cte 50 and id_nota 0, only the first branch of the OR
// can match, on d.id_cte = 50; with both non-zero neither branch matches and the answer is false.
// `descricao` is left untouched when nothing is found.
bool possuiMDFeAtivo(data::Session& s, double id_cte, double id_nota, QString* descricao) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT pkg_mdfe.descricao_situacao(m.situacao) FROM zorva_fis.mdfe m"
                     " JOIN zorva_fis.mdfe_documento d ON d.id_mdfe = m.id_mdfe"
                     " WHERE (($1 = 0 AND d.id_cte = $2) OR ($2 = 0 AND d.id_nota_fiscal = $1))"
                     "   AND m.situacao NOT IN ('D', 'C')"
                     " ORDER BY m.id_mdfe LIMIT 1"),
      {{id_nota, data::FieldType::Float}, {id_cte, data::FieldType::Float}});
  if (r.rowCount() == 0) return false;
  if (descricao) *descricao = r.text(0, 0);
  return true;
}

}  // namespace edocs
