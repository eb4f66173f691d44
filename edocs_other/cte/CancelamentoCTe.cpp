#include "edocs_other/cte/CancelamentoCTe.h"

#include "edocs_other/cte/AverbacaoCTe.h"

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "edocs_other/cte/OperacoesCTe.h"
#include "edocs_other/cte/SituacaoCTe.h"
#include "edocs_other/cte/Tx2CTe.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

void registrar(JanelaCTe& j, const QString& texto, CorLog cor = CorLog::Preto) {
  j.edoc().log().exibirLog(texto, cor);
}

const QString kErroCancelamento = QStringLiteral(
    "Ocorreu um erro durante o cancelamento da CTe.\nVerifique a mensagem destacada em vermelho "
    "no campo \"Progresso\" !");

struct CTeCancelamento {
  bool existe = false;
  QString situacao, chave_acesso, cnpj, justificativa_cancelamento, data_cancelamento_cte, fuso,
      numero;
};

CTeCancelamento ler(data::Session& s, double id) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT c.situacao, c.chave_acesso, zorva.so_numero(e.cgc),"
                            "       c.justificativa_cancelamento,"
                            "       to_char(coalesce(c.data_cancelamento, sysdate()),"
                            "               'DD/MM/YYYY HH24:MI:SS'),"
                            "       zorva_fis.fuso_cte(now(), e.fuso_horario), c.numero_documento"
                            "  FROM zorva_fis.cte c"
                            "  JOIN zorva_fis.empresa e ON e.codigo_empresa = c.codigo_empresa"
                            " WHERE c.id_cte = $1"),
             {{id, data::FieldType::Float}});
  CTeCancelamento c;
  if (r.rowCount() == 0) return c;
  c.existe = true;
  c.situacao = r.text(0, 0);
  c.chave_acesso = r.text(0, 1);
  c.cnpj = r.text(0, 2);
  c.justificativa_cancelamento = r.text(0, 3);
  c.data_cancelamento_cte = r.text(0, 4);
  c.fuso = r.text(0, 5);
  c.numero = r.text(0, 6);
  return c;
}

void voltarAutorizada(data::Session& s, double id) {
  data::Transaction tx(s);
  s.exec(QStringLiteral("UPDATE zorva_fis.cte SET situacao = 'A'"
                        " WHERE id_cte = $1 AND situacao = 'P'"),
         {{id, data::FieldType::Float}});
  tx.commit();
}

// The request did not give a readable answer: what the manager now holds decides. True
// when the cancellation could be recorded after all.
bool semRespostaAoCancelamento(JanelaCTe& janela, double id, const CTeCancelamento& c,
                               const QString& motivo) {
  data::Session& s = janela.edoc().sessao();
  registrar(janela, QStringLiteral("O Manager eDoc não confirmou o cancelamento: ") + motivo,
            CorLog::Vermelho);
  TRetornoManager r;
  try {
    r = consultarCTeManager(janela, c.chave_acesso, id);
  } catch (const std::exception& e) {
    registrar(janela,
              QStringLiteral("Não foi possível consultar o CTe no Manager eDoc: ") +
                  mensagemErro(e) +
                  QStringLiteral(". O CTe fica em processamento até ser consultado (Resolve)."),
              CorLog::Vermelho);
    return false;
  }
  if (r.situacao == QLatin1String("C")) {
    setarSituacaoCTeCancelado(janela, c.chave_acesso, QStringLiteral("R"), id);
    registrar(janela, QStringLiteral("O Manager eDoc informa o CTe como cancelado."),
              CorLog::Verde);
    return true;
  }
  if (r.situacao == QLatin1String("A")) {
    voltarAutorizada(s, id);
    registrar(janela,
              QStringLiteral("O CTe continua Autorizado no Manager eDoc e não foi cancelado; o "
                             "cancelamento pode ser solicitado novamente."),
              CorLog::Vermelho);
  } else {
    registrar(janela,
              QStringLiteral("Situação do CTe no Manager eDoc: ") + r.situacao +
                  QStringLiteral(". O CTe fica em processamento até ser consultado (Resolve)."),
              CorLog::Vermelho);
  }
  return false;
}

}  // namespace

bool verificaSelecaoCancelamentoCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao) {
  edocs::DialogosEdoc& d = janela.edoc().dialogos();
  QStringList numeros;
  int scan = 0;
  for (const CTeSelecionado& c : selecao) {
    if (c.situacao != QLatin1String("A")) numeros << c.numeroTexto();
    if (c.forma_emissao == 3) ++scan;
  }
  if (!numeros.isEmpty()) {
    d.aviso(QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) ") + numeros.join(u',') +
            QStringLiteral(" pois somente é permitido o cancelamento de CTe Autorizadas! "));
    return false;
  }
  if (selecao.isEmpty()) {
    d.aviso(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "));
    return false;
  }
  if (scan > 0) {
    d.aviso(
        QStringLiteral("Atenção! Para prosseguir altere o modo de emissão para SCAN, pois "
                       "existe CTe selecionada transmitida em Contigência SCAN "));
    return false;
  }
  return true;
}

void gerenciaCancelamentoCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
                             DadosCancelamentoCTe& dados) {
  dados.justificativa.clear();
  dados.confirmado = janela.dialogoCancelamento(dados.justificativa);
  if (!dados.confirmado) return;
  edocs::JanelaEdoc& j = janela.edoc();
  const QString problema =
      edocs::validarJustificativa(dados.justificativa, j.manager().conexao().delimitador());
  if (!problema.isEmpty()) {
    j.dialogos().erro(problema);
    dados.confirmado = false;
    return;
  }
  consultarStatusServicoCTe(janela);
  for (const CTeSelecionado& c : selecao) cancelarCTe(janela, c.id_cte, dados);
  janela.marcarSelecionadosCTe(selecao);
}

void cancelarCTeFacade(JanelaCTe& janela) {
  if (!podeAlterarCTe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  QList<CTeSelecionado> selecao;
  try {
    selecao = selecionarCTe(janela);
    if (!verificaSelecaoCancelamentoCTe(janela, selecao)) return;
    if (!j.dialogos().pergunta(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"))) return;
    j.log().limparLog();
    j.habilitaBotoes(false, false);
    DadosCancelamentoCTe dados;
    gerenciaCancelamentoCTe(janela, selecao, dados);
    // The insurance of the CT-e as the cancellation left them (a cancelled one has its
    // registration cancelled).
    QList<double> ids;
    for (const CTeSelecionado& c : selecao) ids << c.id_cte;
    gerenciaAverbacaoSeguro(janela, lerCTeSelecionados(j.sessao(), ids));
  } catch (const std::exception& e) {
    try {
      janela.marcarSelecionadosCTe(selecao);
    } catch (const std::exception& m) {
      registrar(janela, mensagemErro(m), CorLog::Vermelho);
    }
    registrar(janela, QString(), CorLog::Vermelho);
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

void cancelarCTe(JanelaCTe& janela, double id, DadosCancelamentoCTe& dados) {
  edocs::JanelaEdoc& j = janela.edoc();
  data::Session& s = j.sessao();
  const CTeCancelamento c = ler(s, id);
  if (!c.existe || c.situacao != QLatin1String("A")) {
    j.dialogos().aviso(QStringLiteral(
        "Atenção! Somente é permitido cancelar uma CTe na situação \"Autorizada\"!"));
    return;
  }
  QString situacaoMDFe;
  if (edocs::possuiMDFeAtivo(s, id, 0, &situacaoMDFe)) {
    j.dialogos().aviso(QStringLiteral("Atenção! O CTe não poderá ser cancelado pois está ligado a "
                                      "um MDFe que está com a situação \"") +
                       situacaoMDFe + QStringLiteral("\"!"));
    return;
  }
  if (possuiTituloRecebido(s, id)) {
    j.dialogos().aviso(QStringLiteral(
        "Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor "
        "cancele a baixa do Titulo se quiser continuar o Cancelamento!\""));
    return;
  }
  setarSituacaoCTeProcessamento(s, id);
  dados.mensagemRetorno.clear();
  if (!dados.confirmado) return;
  registrar(janela, QStringLiteral("Configurando Cancelamento..."));
  ManagerCTe m(j.manager());
  bool aceito = false;
  try {
    data::Transaction tx(s);
    const QString justificativa = cancelarCTeBanco(
        s, id, c.data_cancelamento_cte, dados.justificativa, c.justificativa_cancelamento);
    if (documentoEmitidoForaSistema(s, id) != 0) {
      tx.commit();
      registrar(janela,
                QStringLiteral("CTe ") + c.numero +
                    QStringLiteral(" emitido fora do sistema: cancelado no banco de dados."),
                CorLog::Verde);
      return;
    }
    registrar(janela, QStringLiteral("Carregando dados Cancelamento..."));
    registrar(janela, QStringLiteral("Recebendo Retorno..."));
    QString resposta;
    try {
      resposta = m.cancela(c.chave_acesso, dados.justificativa, c.fuso);
    } catch (const edocs::ErroManagerEdoc& e) {
      // The locks are not kept while the manager is asked what became of the CT-e.
      tx.rollback();
      if (semRespostaAoCancelamento(janela, id, c, e.mensagem())) return;
      throw;
    }
    // protocol, status, message
    const QString d = j.manager().conexao().delimitador();
    const QStringList campos = resposta.trimmed().split(d);
    const QString protocolo = campos.value(0).trimmed();
    const QString status = campos.value(1).trimmed();
    dados.mensagemRetorno = campos.mid(2).join(d);
    if (status != QLatin1String("101") && status != QLatin1String("135")) {
      tx.rollback();
      voltarAutorizada(s, id);
      throw ErroEdoc(dados.mensagemRetorno.trimmed().isEmpty()
                         ? QStringLiteral("Cancelamento recusado pelo Manager eDoc (código ") +
                               status + u')'
                         : dados.mensagemRetorno);
    }
    aceito = true;
    s.exec(QStringLiteral("UPDATE zorva_fis.cte SET numero_protocolo_cancelamento = $2,"
                          " justificativa_cancelamento = $3,"
                          " usuario_cancelamento = trim(zorva.usuario()), situacao = 'C'"
                          " WHERE id_cte = $1"),
           {{id, data::FieldType::Float}, {protocolo}, {justificativa}});
    tx.commit();
  } catch (const data::DatabaseError& e) {
    if (aceito) {
      const QString texto =
          QStringLiteral("O Manager eDoc aceitou o cancelamento do CTe ") + c.numero +
          QStringLiteral(", mas a gravação no banco de dados não foi confirmada (") + e.message() +
          QStringLiteral(
              "). A situação do CTe está em dúvida: utilize o botão Resolver para "
              "consultar a chave ") +
          c.chave_acesso + QStringLiteral(" no Manager eDoc.");
      j.dialogos().erro(texto);
      throw ErroEdoc(texto);
    }
    // The red line of a failure is the run's (cancelarCTeFacade), written once.
    j.dialogos().erro(kErroCancelamento);
    throw ErroEdoc(e.message());
  } catch (const std::exception& e) {
    j.dialogos().erro(kErroCancelamento);
    edocs::falhaEdoc(mensagemErro(e));
  }
  registrar(janela, QString(), CorLog::Verde);
  registrar(janela, dados.mensagemRetorno, CorLog::Verde);
  setarSituacaoCTeCancelado(janela, c.chave_acesso, QStringLiteral("N"), id);
}

QString cancelarCTeBanco(data::Session& s, double id, const QString& dataCancelamento,
                         const QString& justificativa, const QString& justificativaGravada) {
  QString usada = justificativa;
  if (usada.trimmed().isEmpty())
    usada = justificativaGravada.trimmed().isEmpty()
                ? QStringLiteral("Erro na Digitação da Nota Fiscal")
                : justificativaGravada;
  try {
    s.exec(QStringLiteral("SELECT pkg_zorva.set_usuario(trim(zorva.usuario()))"));
    s.exec(QStringLiteral("SELECT pkg_cte.cancelar_cte($1, CAST($2 AS text), 'C')"),
           {{id, data::FieldType::Float}, {dataCancelamento}});
    s.exec(QStringLiteral("UPDATE zorva_fis.cte SET justificativa_cancelamento = $2"
                          " WHERE id_cte = $1"),
           {{id, data::FieldType::Float}, {usada}});
  } catch (const data::DatabaseError& e) {
    throw ErroEdoc(e.message());
  }
  return usada;
}

bool possuiTituloRecebido(data::Session& s, double id) {
  return s.exec(QStringLiteral("SELECT 1 FROM zorva_fis.cte_titulo_receber t"
                               " WHERE t.id_cte = $1"
                               "   AND pkg_titulo_receber.valor_recebido_todos("
                               "         t.sequencial_titulo_receber) > 0 LIMIT 1"),
                {{id, data::FieldType::Float}})
             .rowCount() > 0;
}

}  // namespace cte
