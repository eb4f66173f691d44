#include "edocs/rules/VerificacoesEdoc.h"

#include <QStringList>

#include "platform/data/Session.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/Certificado.h"
#include "frame/routines/Funcoes.h"

namespace edocs {

bool podeAlterarDocumentos(data::Session& s) {
  const QString anterior = s.exec(QStringLiteral("SELECT pkg_zorva.get_form()")).text(0, 0);
  const DireitosJanela d = LeDireitosJanela(s, QStringLiteral("TF_NotasEntrada"));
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
  return r.rowCount() > 0 && r.value(0, 0).toInt() == 1;
}

int documentosEPECPendentes(data::Session& s, double codigo_empresa) {
  const data::Result r = s.exec(QStringLiteral("SELECT count(*) FROM zorva_nfe.nota_fiscal nf "
                                               " WHERE substr(nf.chave_acesso, 21, 2) = '55' "
                                               "   AND nf.chave_acesso IS NOT NULL "
                                               "   AND nf.situacao = 'P' "
                                               "   AND nf.forma_emissao = 4 "
                                               "   AND nf.codigo_empresa = $1"),
                                {{codigo_empresa}});
  return r.rowCount() > 0 ? r.value(0, 0).toInt() : 0;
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

QString consultarNumeroAutomatico(ManagerEdoc& manager, const QString& documento) {
  static const QStringList tipos = {QStringLiteral("NFCE"), QStringLiteral("NFE"),
                                    QStringLiteral("MDFE"), QStringLiteral("CTE")};
  const QString tipo = documento.trimmed().toUpper();
  if (!tipos.contains(tipo)) return {};
  return numeroAutomatico(manager.configuracao(tipo.toLower()));
}

double tipoDocumentoNFe(data::Session& s, double id_nota_fiscal) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT tipo_documento FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
      {{id_nota_fiscal}});
  return r.rowCount() > 0 ? r.value(0, 0).toDouble() : 0;
}

QDate dataServidor(data::Session& s) {
  return s.execOne(QStringLiteral("SELECT CAST(sysdate() AS date)")).value(0, 0).toDate();
}

}  // namespace edocs
