#include "edocs_other/mdfe/EventosMDFe.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

#include "edocs/rules/XmlNFe.h"
#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/PdfManager.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs_other/mdfe/ManagerMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/mdfe/SituacaoMDFe.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Session.h"
#include "platform/system/FileError.h"
#include "platform/system/SafeFile.h"

namespace mdfe {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

void registrar(JanelaMDFe& j, const QString& texto, CorLog cor = CorLog::Preto) {
  j.edoc().log().exibirLog(texto, cor);
}

const QString kSelecione = QStringLiteral("Atenção! Selecione uma MDFe para prosseguir! ");
const QString kErroEvento = QStringLiteral(
    "Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho "
    "no campo \"Progresso\" !");

// What the events read of one MDF-e (Q_CancelamentoMDFe and Q_EncerramentoMDFe).
struct MDFeEvento {
  bool existe = false;
  QString situacao, chave, numero;
  EventoMDFe e;
};

MDFeEvento ler(data::Session& s, double id) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT v.situacao_mdfe, v.chave_acesso, v.numero_mdfe,"
          "       to_char(sysdate(), 'YYYY-MM-DD\"T\"HH24:MI:SS') || to_char(now(), 'TZH:TZM'),"
          "       m.numero_protocolo,"
          "       to_char(coalesce(m.data_encerramento, sysdate()), 'YYYY-MM-DD'),"
          "       v.emitente_uf_codigo_ibge, v.emitente_municipio_codigo"
          "  FROM zorva_fis.v_mdfe v JOIN zorva_fis.mdfe m ON m.id_mdfe = v.id_mdfe"
          " WHERE v.id_mdfe = $1"),
      {{id, data::FieldType::Float}});
  MDFeEvento m;
  if (r.rowCount() == 0) return m;
  m.existe = true;
  m.situacao = r.text(0, 0);
  m.chave = r.text(0, 1);
  m.numero = r.text(0, 2);
  m.e.dhEvento = r.text(0, 3);
  m.e.numProtocolo = r.text(0, 4);
  m.e.dataEncerramento = r.text(0, 5);
  m.e.codUf = r.text(0, 6);
  m.e.codMunicipio = r.text(0, 7);
  return m;
}

void voltarAutorizada(data::Session& s, double id) {
  data::Transaction tx(s);
  s.exec(QStringLiteral(
             "UPDATE zorva_fis.mdfe SET situacao = 'A' WHERE id_mdfe = $1 AND situacao = 'P'"),
         {{id, data::FieldType::Float}});
  tx.commit();
}

QString emDuvida(const QString& evento, const MDFeEvento& m, const QString& erro) {
  return QStringLiteral("O Manager eDoc aceitou o ") + evento + QStringLiteral(" do MDFe ") +
         m.numero + QStringLiteral(", mas a gravação no banco de dados não foi confirmada (") +
         erro +
         QStringLiteral(
             "). A situação do MDFe está em dúvida: utilize o botão Resolver para "
             "consultar a chave ") +
         m.chave + QStringLiteral(" no Manager eDoc.");
}

// A run of ticked MDF-e with the buttons off; a failure ticks them again and ends in red.
template <typename F>
void comBotoes(JanelaMDFe& janela, F&& passo) {
  edocs::JanelaEdoc& j = janela.edoc();
  QList<MDFeSelecionado> selecao;
  j.habilitaBotoes(false, false);
  try {
    passo(selecao);
  } catch (const std::exception& e) {
    try {
      janela.marcarSelecionadosMDFe(selecao);
    } catch (const std::exception& m) {
      registrar(janela, mensagemErro(m), CorLog::Vermelho);
    }
    registrar(janela, QString(), CorLog::Vermelho);
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

// The ticked MDF-e outside the allowed situations, by number.
QStringList fora(const QList<MDFeSelecionado>& selecao, const QStringList& permitidas) {
  QStringList n;
  for (const MDFeSelecionado& m : selecao)
    if (!permitidas.contains(m.situacao)) n << m.numeroTexto();
  return n;
}

}  // namespace

// ---- cancellation -----------------------------------------------------------------

bool verificaSelecaoCancelamentoMDFe(JanelaMDFe& janela, const QList<MDFeSelecionado>& selecao) {
  edocs::DialogosEdoc& d = janela.edoc().dialogos();
  const QStringList n = fora(selecao, {QStringLiteral("A"), QStringLiteral("E")});
  if (!n.isEmpty()) {
    d.aviso(QStringLiteral("Não é permitido o cancelamento da(s) MDFe(s) ") + n.join(u',') +
            QStringLiteral(" pois somente é permitido o cancelamento de MDFe Autorizadas! "));
    return false;
  }
  if (selecao.isEmpty()) {
    d.aviso(kSelecione);
    return false;
  }
  return true;
}

void cancelarMDFeFacade(JanelaMDFe& janela) {
  if (!podeAlterarMDFe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  const QList<MDFeSelecionado> antes = selecionarMDFe(janela);
  if (!verificaSelecaoCancelamentoMDFe(janela, antes)) return;
  if (!j.dialogos().pergunta(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"))) return;
  j.log().limparLog();
  comBotoes(janela, [&](QList<MDFeSelecionado>& selecao) {
    selecao = antes;
    QString justificativa;
    if (!janela.dialogoCancelamento(justificativa)) return;
    const QString problema =
        edocs::validarJustificativa(justificativa, j.manager().conexao().delimitador());
    if (!problema.isEmpty()) {
      j.dialogos().erro(problema);
      return;
    }
    consultarStatusServicoMDFe(janela);
    for (const MDFeSelecionado& m : selecao) cancelarMDFe(janela, m.id_mdfe, justificativa);
    janela.marcarSelecionadosMDFe(selecao);
  });
}

void cancelarMDFe(JanelaMDFe& janela, double id, const QString& justificativa) {
  edocs::JanelaEdoc& j = janela.edoc();
  data::Session& s = j.sessao();
  const MDFeEvento m = ler(s, id);
  if (!m.existe || m.situacao != QLatin1String("A")) {
    j.dialogos().aviso(QStringLiteral(
        "Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"));
    return;
  }
  setarSituacaoMDFeProcessamento(s, id);
  registrar(janela, QStringLiteral("Configurando Cancelamento..."));
  ManagerMDFe mg(j.manager());
  bool aceito = false;
  QString mensagem;
  try {
    data::Transaction tx(s);
    registrar(janela, QStringLiteral("Carregando dados Cancelamento..."));
    registrar(janela, QStringLiteral("Recebendo Retorno..."));
    QString resposta;
    try {
      resposta = mg.cancela(m.chave, justificativa, m.e.dhEvento);
    } catch (const edocs::ErroManagerEdoc& e) {
      // No readable answer: what the manager now holds decides, without our locks.
      tx.rollback();
      registrar(janela,
                QStringLiteral("O Manager eDoc não confirmou o cancelamento: ") + e.mensagem(),
                CorLog::Vermelho);
      TRetornoManager r;
      try {
        r = consultarMDFeManager(janela, m.chave, id);
      } catch (const std::exception& c) {
        throw ErroEdoc(
            QStringLiteral("Não foi possível consultar o MDFe no Manager eDoc: ") +
            mensagemErro(c) +
            QStringLiteral(". O MDFe fica em processamento até ser consultado (Resolve)."));
      }
      if (r.situacao == QLatin1String("C")) {
        setarSituacaoMDFeCancelado(janela, id, m.chave);
        registrar(janela, QStringLiteral("O Manager eDoc informa o MDFe como cancelado."),
                  CorLog::Verde);
        return;
      }
      if (r.situacao == QLatin1String("A")) {
        voltarAutorizada(s, id);
        throw ErroEdoc(
            QStringLiteral("O MDFe continua Autorizado no Manager eDoc e não foi "
                           "cancelado; o cancelamento pode ser solicitado novamente."));
      }
      throw ErroEdoc(
          QStringLiteral("Situação do MDFe no Manager eDoc: ") + r.situacao +
          QStringLiteral(". O MDFe fica em processamento até ser consultado (Resolve)."));
    }
    // protocol, return code, message
    const QString d = j.manager().conexao().delimitador();
    const QStringList campos = resposta.trimmed().split(d);
    const QString protocolo = campos.value(0).trimmed();
    const QString codigo = campos.value(1).trimmed();
    mensagem = campos.mid(2).join(d);
    if (codigo != QLatin1String("135")) {
      // The authority refused: the MDF-e stays authorised.
      tx.rollback();
      voltarAutorizada(s, id);
      throw ErroEdoc(mensagem.trimmed().isEmpty()
                         ? QStringLiteral("Cancelamento recusado pelo Manager eDoc (código ") +
                               codigo + u')'
                         : mensagem);
    }
    aceito = true;
    s.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET numero_protocolo_cancelamento = $2,"
                          " justificativa_cancelamento = $3,"
                          " usuario_cancelamento = trim(zorva.usuario()), situacao = 'C'"
                          " WHERE id_mdfe = $1"),
           {{id, data::FieldType::Float}, {protocolo}, {justificativa}});
    tx.commit();
  } catch (const data::DatabaseError& e) {
    const QString texto =
        aceito ? emDuvida(QStringLiteral("cancelamento"), m, e.message()) : e.message();
    registrar(janela, texto, CorLog::Vermelho);
    j.dialogos().erro(aceito ? texto : kErroEvento);
    throw ErroEdoc(texto);
  }
  registrar(janela, QString(), CorLog::Verde);
  registrar(janela, mensagem, CorLog::Verde);
  // The event's XML and date, as the manager keeps them; the cancellation stands without.
  try {
    setarSituacaoMDFeCancelado(janela, id, m.chave);
  } catch (const std::exception& e) {
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
}

// ---- closing ------------------------------------------------------------------------

void encerrarFacade(JanelaMDFe& janela) {
  if (!podeAlterarMDFe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  if (!j.dialogos().pergunta(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"))) return;
  j.log().limparLog();
  comBotoes(janela, [&](QList<MDFeSelecionado>& selecao) {
    selecao = selecionarMDFe(janela);
    if (selecao.isEmpty()) {
      j.dialogos().aviso(kSelecione);
      return;
    }
    consultarStatusServicoMDFe(janela);
    for (const MDFeSelecionado& m : selecao) encerrarMDFe(janela, m.id_mdfe);
    janela.marcarSelecionadosMDFe(selecao);
  });
}

void encerrarMDFe(JanelaMDFe& janela, double id) {
  edocs::JanelaEdoc& j = janela.edoc();
  data::Session& s = j.sessao();
  const MDFeEvento m = ler(s, id);
  if (!m.existe || m.situacao != QLatin1String("A")) {
    j.dialogos().aviso(QStringLiteral(
        "Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!"));
    return;
  }
  registrar(janela, QStringLiteral("Configurando Encerramento..."));
  ManagerMDFe mg(j.manager());
  QString resposta;
  try {
    registrar(janela, QStringLiteral("Carregando dados Encerramento..."));
    registrar(janela, QStringLiteral("Recebendo Retorno..."));
    try {
      resposta = mg.encerra(m.chave, m.e);
    } catch (const edocs::ErroManagerEdoc& e) {
      // Without a readable answer the manager's state decides.
      const TRetornoManager r = consultarMDFeManager(janela, m.chave, id);
      if (r.situacao != QLatin1String("E")) throw;
      registrar(janela, QStringLiteral("O Manager eDoc informa o MDFe como encerrado."),
                CorLog::Verde);
    }
    registrar(janela, QStringLiteral("Processando retorno..."));
    TRetornoManager r = consultarMDFeManager(janela, m.chave, id);
    setarSituacaoMDFeEncerrada(s, r);
    if (r.situacao != QLatin1String("E"))
      throw ErroEdoc(QStringLiteral("O Manager eDoc não informa o MDFe ") + m.numero +
                     QStringLiteral(" como encerrado (situação ") + r.situacao +
                     QStringLiteral("); utilize o botão Resolver para consultá-lo novamente."));
    exibirRetornoMDFe(janela, r);
  } catch (const std::exception& e) {
    // The red line is the run's (comBotoes), written once.
    j.dialogos().erro(
        QStringLiteral("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a "
                       "mensagem destacada em vermelho no campo \"Progresso\" !"));
    edocs::falhaEdoc(mensagemErro(e));
  }
}

// ---- driver -------------------------------------------------------------------------

void inserirCondutorMDFe(JanelaMDFe& janela) {
  if (!podeAlterarMDFe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  data::Session& s = j.sessao();
  const QString codigo = janela.escolherCondutor().trimmed();
  if (codigo.isEmpty()) return;
  comBotoes(janela, [&](QList<MDFeSelecionado>& selecao) {
    const data::Result c = s.exec(
        QStringLiteral("SELECT e.id_entidade, zorva.so_numero(e.cnpj_cpf), coalesce(e.nome, f.nome)"
                       "  FROM zorva_rh.funcionario f JOIN zorva_ven.entidade e ON e.id_entidade = "
                       "f.id_entidade"
                       " WHERE CAST(f.codigo_funcionario AS text) = $1"),
        {{codigo}});
    registrar(janela, QStringLiteral("Configurando a Inserção do Condutor..."));
    if (c.rowCount() == 0) {
      registrar(janela, QStringLiteral("Condutor ") + codigo + QStringLiteral("não localizado..."),
                CorLog::Vermelho);
      return;
    }
    EventoMDFe ev;
    ev.nomeCondutor = c.text(0, 2);
    ev.cpfCondutor = c.text(0, 1);
    const QVariant entidade = c.value(0, 0);
    selecao = selecionarMDFe(janela);
    for (const MDFeSelecionado& sel : selecao) {
      const MDFeEvento m = ler(s, sel.id_mdfe);
      if (m.situacao != QLatin1String("A")) {
        j.dialogos().aviso(
            QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para "
                           "uma MDFe na situação \"Autorizada\"!"));
        j.log().limparLog();
        return;
      }
      registrar(janela, QStringLiteral("Configurando a Inserção do Condutor..."));
      ev.dhEvento = m.e.dhEvento;
      ev.numProtocolo = m.e.numProtocolo;
      ManagerMDFe mg(j.manager());
      bool aceito = false;
      try {
        data::Transaction tx(s);
        // The row first, so that only the commit is left once the manager accepted.
        s.exec(QStringLiteral("INSERT INTO zorva_fis.mdfe_motorista (id_mdfe_motorista, id_mdfe,"
                              " id_entidade, nome, cpf)"
                              " VALUES (nextval('zorva_fis.sq_mdfe_motorista'), $1, $2, $3, $4)"),
               {{sel.id_mdfe, data::FieldType::Float},
                {entidade, data::FieldType::Float},
                {ev.nomeCondutor},
                {ev.cpfCondutor}});
        registrar(janela, QStringLiteral("Carregando dados Condutor..."));
        registrar(janela, QStringLiteral("Recebendo Retorno..."));
        mg.incluiCondutor(m.chave, ev);
        aceito = true;
        tx.commit();
        registrar(janela,
                  QStringLiteral("Condutor ") + ev.nomeCondutor +
                      QStringLiteral(" incluído no MDFe ") + m.numero + u'.',
                  CorLog::Verde);
      } catch (const std::exception& e) {
        const QString texto = aceito ? emDuvida(QStringLiteral("novo condutor"), m, mensagemErro(e))
                                     : mensagemErro(e);
        registrar(janela, texto, CorLog::Vermelho);
        j.dialogos().erro(aceito ? texto : kErroEvento);
        edocs::falhaEdoc(texto);
      }
    }
    janela.marcarSelecionadosMDFe(selecao);
  });
}

// ---- e-mail, export, preview ---------------------------------------------------------

QStringList emailsMDFe(data::Session& s, double id) {
  const data::Result r = s.exec(
      QStringLiteral(
          "SELECT DISTINCT ON (lower(trim(em.email))) trim(em.email)"
          "  FROM (SELECT c.destinatario_id_entidade AS id_entidade"
          "          FROM zorva_fis.mdfe_documento d JOIN zorva_fis.cte c ON c.id_cte = d.id_cte"
          "         WHERE d.id_mdfe = $1"
          "        UNION SELECT zorva_nfe.entidade_destinatario(d.id_nota_fiscal)"
          "          FROM zorva_fis.mdfe_documento d"
          "         WHERE d.id_mdfe = $1 AND d.id_nota_fiscal IS NOT NULL"
          "        UNION SELECT d.destinatario_id_entidade FROM zorva_fis.mdfe_documento d"
          "         WHERE d.id_mdfe = $1 AND d.id_cte IS NULL AND d.id_nota_fiscal IS NULL"
          "        UNION SELECT v.emitente_id_entidade FROM zorva_fis.v_mdfe v"
          "         WHERE v.id_mdfe = $1) e"
          "  JOIN zorva_ven.entidade_email em ON em.id_entidade = e.id_entidade"
          " WHERE em.tipo_mail = 'FA' AND trim(em.email) <> ''"
          " ORDER BY lower(trim(em.email))"),
      {{id, data::FieldType::Float}});
  QStringList l;
  for (int i = 0; i < r.rowCount(); ++i) l << r.text(i, 0);
  return l;
}

void reenviarEmailMDFeFacade(JanelaMDFe& janela) {
  if (!podeAlterarMDFe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  const QList<MDFeSelecionado> selecao = selecionarMDFe(janela);
  const QStringList n = fora(selecao, {QStringLiteral("A"), QStringLiteral("C")});
  if (!n.isEmpty()) {
    j.dialogos().aviso(
        QStringLiteral("Para a(s) mdfe(s) ") + n.join(u',') +
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é "
                       "permitido enviar e-mail de MDFes Autorizadas ou Canceladas! "));
    return;
  }
  if (selecao.isEmpty()) {
    j.dialogos().aviso(kSelecione);
    return;
  }
  if (!j.dialogos().pergunta(QStringLiteral("Deseja reenviar o email da MDFe?"))) return;
  j.log().limparLog();
  j.habilitaBotoes(false, false);
  ManagerMDFe mg(j.manager());
  for (const MDFeSelecionado& m : selecao) {
    registrar(janela, QStringLiteral("Configurando envio de email..."));
    registrar(janela, QStringLiteral("Carregando parâmetros..."));
    try {
      const QStringList enderecos = emailsMDFe(j.sessao(), m.id_mdfe);
      if (enderecos.isEmpty())
        registrar(janela,
                  QStringLiteral("MDFe ") + m.numeroTexto() +
                      QStringLiteral(": nenhum email do tipo Faturamento nos destinatários "
                                     "nem no emitente."),
                  CorLog::Vermelho);
      for (const QString& email : enderecos) {
        registrar(janela, QStringLiteral("Enviando email..."));
        QString resposta = mg.email(m.chave_acesso, email);
        registrar(janela, QStringLiteral("Recuperando retorno..."));
        resposta.remove(QStringLiteral("OK,"));
        registrar(janela,
                  resposta.trimmed() + QStringLiteral("! MDFe: ") + m.numeroTexto() +
                      QStringLiteral(" ! Destinatário :") + email,
                  CorLog::Verde);
      }
    } catch (const std::exception& e) {
      // The other addresses of this MDF-e are left.
      registrar(janela, mensagemErro(e), CorLog::Vermelho);
    }
  }
  j.habilitaBotoes(true, false);
}

void exportarXmlMDFe(JanelaMDFe& janela, const QString& chave, const QString& pasta) {
  registrar(janela, QStringLiteral("Recuperando XML"));
  try {
    ManagerMDFe mg(janela.edoc().manager());
    // The key names the file: only its digits and letters, never a path of its own.
    static const QRegularExpression valida(QStringLiteral("^[0-9A-Za-z]+$"));
    if (!valida.match(chave).hasMatch())
      throw ErroEdoc(QStringLiteral("Chave de acesso inválida: \"%1\".").arg(chave));
    if (pasta.trimmed().isEmpty())
      throw ErroEdoc(QStringLiteral("A pasta de destino do XML não foi informada!"));
    const QString xml = mg.xml(chave);
    if (xml.trimmed().isEmpty())
      throw ErroEdoc(QStringLiteral("O Manager eDoc não devolveu o XML."));
    // Only the XML of the MDF-e asked for is kept.
    const QString problema =
        edocs::documents::problemaXmlDocumento(xml, chave, edocs::documents::modeloMDFe());
    if (!problema.isEmpty())
      throw ErroEdoc(QStringLiteral("O Manager eDoc não devolveu o XML do MDF-e %1: %2.")
                         .arg(chave, problema));
    const QString destino = QDir(pasta).filePath(chave + QStringLiteral(".xml"));
    try {
      sys::writeFile(destino, xml.toUtf8());
    } catch (const sys::WriteError& e) {
      throw ErroEdoc(QStringLiteral("Não foi possível gravar ") + destino + QStringLiteral(": ") +
                     e.text());
    }
  } catch (const std::exception& e) {
    janela.edoc().dialogos().erro(QStringLiteral("Problemas ao exportar XML!\r") + mensagemErro(e));
    edocs::falhaEdoc(QStringLiteral("Problemas ao exportar XML!\r") + mensagemErro(e));
  }
}

void exportarXmlMDFeFacade(JanelaMDFe& janela) {
  edocs::JanelaEdoc& j = janela.edoc();
  const QList<MDFeSelecionado> selecao = selecionarMDFe(janela);
  const QStringList n = fora(selecao, {QStringLiteral("A"), QStringLiteral("C")});
  if (!n.isEmpty()) {
    j.dialogos().aviso(
        QStringLiteral("O(s) MDFe(s) ") + n.join(u',') +
        QStringLiteral(" selecionado(s) não podem ser exportados! Somente é permitido "
                       "exportar XML de MDFes Autorizados ou Cancelados! "));
    return;
  }
  if (selecao.isEmpty()) {
    j.dialogos().aviso(kSelecione);
    return;
  }
  if (!j.dialogos().pergunta(QStringLiteral("Deseja realmente Exportar o XML?"))) return;
  const QString pasta = janela.escolherPasta();
  if (pasta.isEmpty()) return;
  j.habilitaBotoes(false, false);
  try {
    for (const MDFeSelecionado& m : selecao) exportarXmlMDFe(janela, m.chave_acesso, pasta);
  } catch (const std::exception& e) {
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

bool observacaoMDFe(JanelaMDFe& janela, double& id, QString& texto) {
  edocs::JanelaEdoc& j = janela.edoc();
  const QList<MDFeSelecionado> selecao = selecionarMDFe(janela);
  if (selecao.isEmpty()) {
    j.dialogos().aviso(QStringLiteral("Selecione um mdfe para prosseguir!"));
    return false;
  }
  if (!fora(selecao, {QStringLiteral("D")}).isEmpty()) {
    j.dialogos().aviso(
        QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!"));
    return false;
  }
  id = selecao.first().id_mdfe;
  const data::Result r = j.sessao().exec(
      QStringLiteral("SELECT informacao_complementar FROM zorva_fis.mdfe WHERE id_mdfe = $1"),
      {{id, data::FieldType::Float}});
  texto = r.rowCount() ? r.text(0, 0) : QString();
  return true;
}

void previewMDFe(JanelaMDFe& janela) {
  edocs::JanelaEdoc& j = janela.edoc();
  j.habilitaBotoes(false, false);
  try {
    const QList<MDFeSelecionado> selecao = selecionarMDFe(janela);
    if (selecao.isEmpty()) {
      j.dialogos().aviso(QStringLiteral("Nenhum Documento Selecionado para ser Impresso!"));
      j.habilitaBotoes(true, false);
      return;
    }
    ManagerMDFe mg(j.manager());
    QStringList pulados, arquivos;
    for (const MDFeSelecionado& m : selecao) {
      const bool imprimivel = m.situacao == QLatin1String("E") ||
                              m.situacao == QLatin1String("A") ||
                              m.situacao == QLatin1String("C") || m.forma_emissao != 1;
      if (!imprimivel) {
        pulados << m.numeroTexto();
        continue;
      }
      const QString endereco = mg.enderecoPdf(m.chave_acesso);
      const QString destino =
          QDir(janela.pastaTemporaria()).filePath(m.chave_acesso + QStringLiteral(".pdf"));
      try {
        edocs::baixarPdfManager(j.manager(), endereco, destino);
      } catch (const edocs::ErroSaida& e) {
        throw ErroEdoc(e.mensagem());
      }
      arquivos << destino;
    }
    const QString aviso = QStringLiteral("Os Documentos ") + pulados.join(QStringLiteral(", ")) +
                          QStringLiteral(
                              " não serão impressos pois não se encontram Autorizados, "
                              "Cancelados ou Denegados!");
    if (arquivos.isEmpty()) {
      j.dialogos().aviso(aviso);
    } else {
      if (!pulados.isEmpty())
        j.dialogos().aviso(aviso + u'\r' +
                           QStringLiteral("OS outros Documentos Selecionados foram impressos!"));
      janela.abrirPdfs(arquivos,
                       QStringLiteral("MDFe") +
                           QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyhhmmss")) +
                           QStringLiteral(".pdf"));
    }
  } catch (const std::exception& e) {
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

}  // namespace mdfe
