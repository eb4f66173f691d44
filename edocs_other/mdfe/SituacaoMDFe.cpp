#include "edocs_other/mdfe/SituacaoMDFe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/mdfe/JanelaMDFe.h"
#include "edocs_other/mdfe/ManagerMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/mdfe/Tx2MDFe.h"
#include "platform/data/Session.h"

namespace mdfe {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

void executar(data::Session& s, const QString& prefixo, const QString& sql,
              const QVector<data::BoundValue>& valores) {
  try {
    data::Transaction tx(s);
    s.exec(sql, valores);
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(prefixo + u'\r' + mensagemErro(e));
  }
}

data::BoundValue idMDFe(double id) { return {id, data::FieldType::Float}; }

// Statements run with replication mode on, switched off again whatever happens.
template <typename F>
void comReplicacao(data::Session& s, F&& passos) {
  s.exec(QStringLiteral("SELECT pkg_rpl.enable_replication_mode()"));
  try {
    passos();
  } catch (...) {
    try {
      s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
    } catch (...) {
    }
    throw;
  }
  s.exec(QStringLiteral("SELECT pkg_rpl.disable_replication_mode()"));
}

const QString kData = QStringLiteral("'DD/MM/YYYY HH24:MI:SS'");

}  // namespace

void setarSituacaoMDFeProcessamento(data::Session& s, double id) {
  executar(s, QStringLiteral("Problemas ao setar a MDFe em processamento"),
           QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'P',"
                          " usuario_transmissao = trim(zorva.usuario()) WHERE id_mdfe = $1"),
           {idMDFe(id)});
}

void setarSituacaoMDFeDigitacao(data::Session& s, double id) {
  executar(s, QStringLiteral("Problemas ao setar a MDFe em digitação"),
           QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'D', forma_emissao = 1"
                          " WHERE id_mdfe = $1"),
           {idMDFe(id)});
}

void setarSituacaoMDFeDenegado(data::Session& s, double id) {
  try {
    data::Transaction tx(s);
    comReplicacao(s, [&] {
      s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'G' WHERE id_mdfe = $1"),
             {idMDFe(id)});
    });
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao setar a MDFe em digitação") + u'\r' +
                   mensagemErro(e));
  }
}

void setarSituacaoMDFeAutorizada(data::Session& s, const TRetornoManager& r) {
  if (r.situacao != QLatin1String("A")) return;
  executar(s, QStringLiteral("Problemas ao setar a MDFe para Autorizada"),
           QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'A',"
                          " data_autorizacao = to_timestamp(nullif($2, ''), ") + kData +
               QStringLiteral(")::timestamp, numero_protocolo = $3 WHERE id_mdfe = $1"),
           {idMDFe(r.id_documento), {r.dataAutorizacao.trimmed()}, {r.protocolo.trimmed()}});
}

void setarSituacaoMDFeEncerrada(data::Session& s, const TRetornoManager& r) {
  if (r.situacao != QLatin1String("E")) return;
  executar(s, QStringLiteral("Problemas ao setar a MDFe para Enerrada"),
           QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'E',"
                          " data_encerramento = to_timestamp(nullif($2, ''), ") + kData +
               QStringLiteral(")::timestamp, numero_protocolo_encerramento = $3,"
                              " usuario_encerramento = trim(zorva.usuario()) WHERE id_mdfe = $1"),
           {idMDFe(r.id_documento), {r.dataEncerramento.trimmed()},
            {r.protocoloEncerramento.trimmed()}});
}

void setarSituacaoMDFeCancelado(JanelaMDFe& janela, double id, const QString& chave) {
  data::Session& s = janela.edoc().sessao();
  try {
    const TRetornoManager r = consultarMDFeManager(janela, chave, id);
    ManagerMDFe m(janela.edoc().manager());
    const QString xml = buscarXmlCancelamentoMDFe(m, chave);
    data::Transaction tx(s);
    comReplicacao(s, [&] {
      s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'C',"
                            " usuario_cancelamento = coalesce(usuario_cancelamento, trim(zorva.usuario())),"
                            " xml_cancelamento = coalesce(nullif($2, ''), xml_cancelamento),"
                            " data_cancelamento = coalesce(to_timestamp(nullif($3, ''), ") +
                 kData +
                 QStringLiteral(")::timestamp, data_cancelamento, sysdate()) WHERE id_mdfe = $1"),
             {idMDFe(id), {xml}, {r.dataCancelamento.trimmed()}});
    });
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao setar a MDFe Cancelado") + u'\r' + mensagemErro(e));
  }
}

void setarFormaEmissaoMDFe(JanelaMDFe& janela, TMDFe& m) {
  const FormaEmissaoMDFe f = formaEmissaoSelecionadaMDFe(janela.indiceModoMDFe());
  m.descricaoFormaEmissao = f.descricao;
  const bool contingencia = f.codigo == 2;
  try {
    data::Session& s = janela.edoc().sessao();
    data::Transaction tx(s);
    s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET forma_emissao = $4,"
                          " contingencia_data = CASE WHEN $2 THEN sysdate() END,"
                          " contingencia_justificativa = CASE WHEN $2 THEN $3 END"
                          " WHERE id_mdfe = $1"),
           {idMDFe(m.id_mdfe),
            {contingencia, data::FieldType::Boolean},
            {janela.motivoContingenciaSelecionado()},
            {f.codigo, data::FieldType::Integer}});
    tx.commit();
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao setar a forma de Emissão do MDFe! ") +
                   mensagemErro(e));
  }
}

void gravarXmlMDFe(data::Session& s, ManagerMDFe& m, const TRetornoManager& r) {
  QString xml = r.xmlDestinatario;
  if (xml.trimmed().isEmpty() && !r.chaveAcesso.trimmed().isEmpty()) {
    try {
      xml = m.xmlConsulta(r.chaveAcesso);
    } catch (const std::exception&) {
      xml.clear();  // a failed request counts as no XML
    }
  }
  // The manager's error answer is no XML: what is stored stays.
  if (edocs::ManagerEdoc::ehRespostaErro(xml) || xml.trimmed().isEmpty()) return;
  executar(s, QStringLiteral("Problemas ao setar o XML no MDFe!"),
           QStringLiteral("UPDATE zorva_fis.mdfe SET arquivo_mdfe = $2 WHERE id_mdfe = $1"),
           {idMDFe(r.id_documento), {xml}});
}

TRetornoManager consultarMDFeManager(JanelaMDFe& janela, const QString& chave, double id) {
  edocs::JanelaEdoc& j = janela.edoc();
  ManagerMDFe m(j.manager());
  const QString d = j.manager().conexao().delimitador();
  const QList<edocs::LinhaConsulta> linhas = edocs::lerConsulta(
      m.consultaChave(chave), d, edocs::PaginaDocumento::MDFe, edocs::descricaoSituacao(j));
  edocs::LinhaConsulta l = linhas.first();
  l.retorno.id_documento = id;
  if (l.problema == edocs::ProblemaLinha::Vazia) return l.retorno;
  if (!l.aplicavel()) throw ErroEdoc(edocs::problemaDocumentoManager(l.mensagem));
  if (l.retorno.chaveAcesso != chave)
    throw ErroEdoc(edocs::problemaDocumentoManager(
        QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") + l.retorno.chaveAcesso +
        QStringLiteral(" não é a consultada (") + chave + QStringLiteral(")!")));
  if (l.problema == edocs::ProblemaLinha::SituacaoDesconhecida)
    j.log().exibirLog(edocs::problemaDocumentoManager(l.mensagem), CorLog::Vermelho);
  return l.retorno;
}

QString extrairXmlCancelamentoMDFe(const QString& resposta) {
  static const QString fim = QStringLiteral("</procCancMDFe>");
  const QString resto = resposta.mid(9);
  const int i = resto.indexOf(fim);
  // Without its closing tag the event is not whole: nothing is kept rather than a piece.
  return i < 0 ? QString() : resto.left(i + fim.size());
}

QString buscarXmlCancelamentoMDFe(ManagerMDFe& m, const QString& chave) {
  try {
    const QString r = m.xmlCancelamento(chave);
    m.cliente().validaException(r);
    return extrairXmlCancelamentoMDFe(r);
  } catch (const std::exception&) {
    return {};
  }
}

void descartarMDFe(ManagerMDFe& m, const QString& chave) {
  try {
    m.cliente().validaException(m.descarta(chave));
  } catch (const std::exception& e) {
    throw ErroEdoc(QStringLiteral("Problemas ao descartar MDFe do Manager e-Doc!") +
                   mensagemErro(e));
  }
}

void aplicarRetornoMDFe(JanelaMDFe& janela, const TRetornoManager& r, int origem) {
  data::Session& s = janela.edoc().sessao();
  ManagerMDFe m(janela.edoc().manager());
  gravarXmlMDFe(s, m, r);
  const QString& sit = r.situacao;
  if (sit == QLatin1String("E")) {
    setarSituacaoMDFeEncerrada(s, r);
  } else if (sit == QLatin1String("A")) {
    setarSituacaoMDFeAutorizada(s, r);
  } else if (sit == QLatin1String("G")) {
    setarSituacaoMDFeDenegado(s, r.id_documento);
  } else if (sit == QLatin1String("C")) {
    setarSituacaoMDFeCancelado(janela, r.id_documento, r.chaveAcesso);
  } else if (sit == QLatin1String("P")) {
    setarSituacaoMDFeProcessamento(s, r.id_documento);
  } else if (sit == QLatin1String("D") && origem == 1) {
    setarSituacaoMDFeDigitacao(s, r.id_documento);
    descartarMDFe(m, r.chaveAcesso);
  }
}

edocs::LinhaLog textoRetornoMDFe(const TRetornoManager& r) {
  const QString inicio =
      QStringLiteral("MDFe: ") + r.numero_documento + QStringLiteral(" : Resultado: ");
  const QString& sit = r.situacao;
  if ((sit == QLatin1String("P") && r.descricaoFormaEmissao == QLatin1String("CONTINGENCIA")) ||
      sit == QLatin1String("C"))
    return {inicio + r.descricaoRetorno, CorLog::Verde};
  const QString texto = inicio + r.codigoRetorno.trimmed() + QStringLiteral("  ") + r.descricaoRetorno;
  if (sit == QLatin1String("P") || sit == QLatin1String("D") || sit == QLatin1String("G"))
    return {texto, CorLog::Vermelho};
  if (sit == QLatin1String("A") || sit == QLatin1String("E")) return {texto, CorLog::Verde};
  return {texto, CorLog::Preto};
}

void exibirRetornoMDFe(JanelaMDFe& janela, const TRetornoManager& r) {
  const edocs::LinhaLog l = textoRetornoMDFe(r);
  janela.edoc().log().exibirLog(l.texto, l.cor);
}

}  // namespace mdfe
