#include "edocs_other/cte/OperacoesCTe.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "edocs/manager/ErrosManager.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/ContextoEdoc.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/cte/AverbacaoCTe.h"
#include "edocs_other/cte/ManagerCTe.h"
#include "edocs_other/cte/SituacaoCTe.h"
#include "edocs_other/cte/Tx2CTe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "platform/data/Session.h"

namespace cte {

using edocs::CorLog;
using edocs::ErroEdoc;
using edocs::mensagemErro;
using edocs::TRetornoManager;

namespace {

// The resolve of one CT-e stopped after its reason was logged.
struct Interrompido : std::runtime_error {
  Interrompido() : std::runtime_error("interrompido") {}
};

void registrar(JanelaCTe& j, const QString& texto, CorLog cor = CorLog::Preto) {
  j.edoc().log().exibirLog(texto, cor);
}

QString versaoCteModal(data::Session& s, int empresa) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT versao_cte_modal FROM zorva_nfe.parametros WHERE codigo_empresa = $1"),
      {{empresa, data::FieldType::Integer}});
  return r.rowCount() ? r.text(0, 0) : QString();
}

void remarcar(JanelaCTe& janela, const QList<CTeSelecionado>& selecao) {
  try {
    janela.marcarSelecionadosCTe(selecao);
  } catch (const std::exception& e) {
    registrar(janela, mensagemErro(e));
  }
}

}  // namespace

QList<CTeSelecionado> lerCTeSelecionados(data::Session& s, const QList<double>& ids) {
  transporte::gravarSelecao(s, ids);
  const data::Result r = s.exec(QStringLiteral(
      "SELECT c.id_cte, c.serie, c.especie, c.numero_documento, c.situacao, c.chave_acesso,"
      "       c.forma_emissao, coalesce(c.tomador_papel, 0), c.codigo_empresa, c.fechado,"
      "       coalesce(g.documento_manual, 0), coalesce(g.documento_emitido_fora_sistema, 0),"
      "       coalesce(c.cte_importado_terceiro, 0)"
      "  FROM zorva_fis.cte c"
      "  LEFT JOIN zorva_fis.categoria_cte g ON g.id_categoria_cte = c.id_categoria_cte"
      " WHERE c.id_cte IN (SELECT DISTINCT numero FROM zorva.clausula_in WHERE chave = 1)"
      " ORDER BY c.serie, c.numero_documento, c.id_cte"));
  QList<CTeSelecionado> lista;
  for (int i = 0; i < r.rowCount(); ++i) {
    CTeSelecionado c;
    c.id_cte = r.value(i, 0).toDouble();
    c.serie = r.text(i, 1);
    c.especie = r.text(i, 2);
    c.numero_documento = r.value(i, 3);
    c.situacao = r.text(i, 4);
    c.chave_acesso = r.text(i, 5);
    c.forma_emissao = r.value(i, 6).toInt();
    c.tomador_papel = r.value(i, 7).toInt();
    c.codigo_empresa = r.value(i, 8).toInt();
    c.fechado = r.value(i, 9).toInt();
    c.documento_manual = r.value(i, 10).toInt();
    c.documento_emitido_fora_sistema = r.value(i, 11).toInt();
    c.cte_importado_terceiro = r.value(i, 12).toInt();
    lista << c;
  }
  return lista;
}

QList<CTeSelecionado> selecionarCTe(JanelaCTe& janela) {
  return lerCTeSelecionados(janela.edoc().sessao(), janela.idsMarcados());
}

bool podeAlterarCTe(JanelaCTe& janela) { return transporte::podeAlterarDocumentos(janela.edoc()); }

void consultarStatusServicoCTe(JanelaCTe& janela) {
  if (!janela.statusHabilitado()) return;
  janela.setStatusHabilitado(false);
  try {
    registrar(janela, QStringLiteral("Consultando Status do Serviço..."));
    ManagerCTe m(janela.edoc().manager());
    const QString resposta = m.status();
    if (janela.verificaCertificadoVencido(resposta)) return;
    m.cliente().validaException(resposta);
    const StatusCTe st = interpretarStatusCTe(resposta);
    if (!st.valido) throw ErroEdoc(st.erro);
    janela.mostrarStatus(st);
    if (st.indiceModo >= 0) janela.setIndiceModoCTe(st.indiceModo);
    janela.mostrarMotivoContingencia(janela.indiceModoCTe() == 1);
    janela.edoc().log().limparLog();
    janela.iniciarEsperaStatus();
  } catch (const std::exception& e) {
    edocs::falhaEdoc(mensagemErro(e));
  }
}

void mudarModoEmissaoCTe(JanelaCTe& janela, const QString& modo) {
  edocs::JanelaEdoc& j = janela.edoc();
  try {
    ManagerCTe m(j.manager());
    transporte::solicitarModo(j, m, palavraModoCTe(modo));
    if (janela.indiceModoCTe() != 1) consultarStatusServicoCTe(janela);
    if (modo.toUpper() == QLatin1String("FS-DA")) {
      janela.mostrarMotivoContingencia(true);
      j.dialogos().informacao(QStringLiteral("Modo de Emissão alterado com sucesso para "
                                             "Contingência ") +
                              modo + u'\n' + QStringLiteral("Informe o Motivo da Contingência."));
    } else {
      janela.mostrarMotivoContingencia(false);
      j.dialogos().informacao(QStringLiteral("Modo de Emissão alterado com sucesso para ") + modo);
    }
  } catch (const std::exception& e) {
    j.dialogos().erro(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho "
                                     "no campo Progresso!") +
                      u'\n' + mensagemErro(e));
  }
}

QString retornaModoCTe(JanelaCTe& janela) {
  ManagerCTe m(janela.edoc().manager());
  const ModoManagerCTe modo = cte::retornaModoCTe(m.configuracao());
  if (modo.modo == QLatin1String("CONTINGENCIA")) {
    janela.mostrarAmbiente(modo.ambiente);
    janela.setIndiceModoCTe(1);
    janela.mostrarMotivoContingencia(true);
  }
  return modo.modo;
}

bool validarSelecaoEnvioCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
                            const QString& operacao) {
  edocs::DialogosEdoc& d = janela.edoc().dialogos();
  const bool envio = operacao == QLatin1String("E");
  bool ok = true;
  if (selecao.isEmpty()) {
    d.aviso(QStringLiteral("Atenção! Selecione um CTe para prosseguir! "));
    ok = false;
  }
  const QString exigida = envio ? QStringLiteral("D") : QStringLiteral("P");
  bool recusada = false;
  for (const CTeSelecionado& c : selecao)
    if (c.situacao != exigida || c.fechado == 0) recusada = true;
  if (recusada) {
    d.aviso(envio ? QStringLiteral("Atenção! Somente é permitido enviar CTe fechado e em "
                                   "Digitação!\nUtilize o botão resolver caso tenha CTe em "
                                   "Processamento.")
                  : QStringLiteral("Atenção! Somente é permitido resolver CTe em "
                                   "Processamento!\nUtilize o botão enviar caso tenha CTe em "
                                   "Digitação."));
    ok = false;
  }
  if (janela.viagemDoRomaneio() && !selecao.isEmpty()) {
    // Every selected CT-e and every invoice it carries.
    QStringList notas;
    data::Session& s = janela.edoc().sessao();
    for (const CTeSelecionado& c : selecao) {
      const data::Result r = s.exec(
          QStringLiteral(
              "SELECT nf.numero_documento FROM zorva_fis.cte_viagem_pedido vp"
              "  JOIN zorva_mat.nota_saida n ON n.sequencial_nota_saida = vp.sequencial_nota_saida"
              "  JOIN zorva_nfe.nota_fiscal nf ON nf.id_nota_fiscal = n.id_nota_fiscal"
              " WHERE vp.id_cte = $1 AND coalesce(nf.situacao, '') <> 'A'"
              " ORDER BY nf.numero_documento"),
          {{c.id_cte, data::FieldType::Float}});
      for (int i = 0; i < r.rowCount(); ++i)
        notas << QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(" - NFe ") +
                     r.text(i, 0);
    }
    if (envio && !notas.isEmpty()) {
      d.aviso(QStringLiteral("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram "
                             "Autorizadas!\nVerifique: \n") +
              notas.join(u','));
      ok = false;
    }
  }
  if (envio && formaEmissaoSelecionadaCTe(janela.indiceModoCTe()).codigo == 5 &&
      janela.motivoContingenciaSelecionado().trimmed().isEmpty()) {
    d.aviso(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    ok = false;
  }
  return ok;
}

TRetornoManager montarLoteCTe(JanelaCTe& janela, const QList<CTeSelecionado>& selecao,
                              LeitorTx2CTe& leitor) {
  edocs::JanelaEdoc& j = janela.edoc();
  data::Session& s = j.sessao();
  ManagerCTe m(j.manager());
  TRetornoManager retorno;
  if (edocs::consultarNumeroAutomatico(j.manager(), QStringLiteral("CTE")) == QLatin1String("1"))
    throw ErroEdoc(
        QStringLiteral("Atenção! Operação não permitida!\n    O ducumento CT-e está "
                       "com numeração\n      automática ativa no ManagerEdoc."));
  registrar(janela, QStringLiteral("Montando lote de envio CTe..."));
  QStringList lote;
  const int empresa = selecao.isEmpty() ? 0 : selecao.first().codigo_empresa;
  const qint64 numeroLote = gerarCabecalhoLoteCTe(s, lote, versaoCteModal(s, empresa));
  lote << QStringLiteral("Formato=tx2");
  const QString d = j.manager().conexao().delimitador();
  const ContextoTx2CTe contexto = ContextoTx2CTe::padrao(d);
  QList<transporte::DocumentoLote> noLote;
  for (const CTeSelecionado& c : selecao) {
    if (!leitor.validarTagsCTe(c.numeroTexto(), c.id_cte, j.log())) continue;
    TCTe registro;
    registro.id_cte = int(c.id_cte);
    setarFormaEmissaoCTe(janela, registro);
    setarSituacaoCTeProcessamento(s, c.id_cte);
    try {
      leitor.gerarTX2CTe(registro, contexto, j.log());
    } catch (const std::exception& e) {
      // Nothing of it was sent: back to typing, the batch goes on without it.
      registrar(janela,
                QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(": ") + mensagemErro(e),
                CorLog::Vermelho);
      setarSituacaoCTeDigitacao(s, c.id_cte);
      continue;
    }
    lote << registro.CTe;
    noLote << transporte::DocumentoLote{c.id_cte, registro.chave_acesso, c.numeroTexto()};
    registrar(janela,
              QStringLiteral("CTe ") + c.numeroTexto() + QStringLiteral(" adicionado ao lote."));
  }
  if (noLote.isEmpty()) {
    registrar(
        janela,
        QStringLiteral("Nenhum CTe foi adicionado ao lote: nada foi enviado ao Manager eDoc."),
        CorLog::Vermelho);
    return retorno;
  }
  registrar(janela, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
  m.envia(lote);
  const QString resposta = m.consultaLote(numeroLote);
  transporte::RegrasLote regras;
  regras.sigla = QStringLiteral("CTe");
  regras.pagina = edocs::PaginaDocumento::CTe;
  regras.forma = formaEmissaoSelecionadaCTe(janela.indiceModoCTe()).descricao;
  regras.aplicar = [&](const TRetornoManager& r) {
    aplicarRetornoCTe(janela, r, 0);
    exibirResultadoCTe(janela, r);
  };
  regras.reporForma = [&](double id) {
    TCTe registro;
    registro.id_cte = int(id);
    setarFormaEmissaoCTe(janela, registro);
  };
  return transporte::aplicarRespostasLote(
      j, resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts), noLote,
      regras);
}

void gerenciaEnvioCTe(JanelaCTe& janela) {
  if (!podeAlterarCTe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  QList<CTeSelecionado> selecao;
  try {
    selecao = selecionarCTe(janela);
    if (!validarSelecaoEnvioCTe(janela, selecao, QStringLiteral("E"))) return;
    j.habilitaBotoes(false, false);
    if (!selecao.isEmpty()) consultarStatusServicoCTe(janela);
    j.log().limparLog();
    LeitorTx2CTe leitor(j.sessao());
    montarLoteCTe(janela, selecao, leitor);
    registrar(janela, QString());
    // The insurance run ticks the sent rows again.
    gerenciaAverbacaoSeguro(janela, selecao);
  } catch (const std::exception& e) {
    remarcar(janela, selecao);
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

TRetornoManager resolverCTe(JanelaCTe& janela, double id, const QString& chave) {
  TRetornoManager r;
  r.id_documento = id;
  edocs::JanelaEdoc& j = janela.edoc();
  try {
    registrar(janela, QStringLiteral("Consultando CTe ..."));
    r = consultarCTeManager(janela, chave, id);
    if (!transporte::precisaResolver(r.situacao)) {
      if (r.descricaoRetorno.isEmpty())
        r.descricaoRetorno =
            QStringLiteral("CTe Resolvido, faça as correções e transmita novamente");
    } else {
      registrar(janela, QStringLiteral("Setando parâmetros ..."));
      registrar(janela, QStringLiteral("Resolvendo CTe..."));
      ManagerCTe m(j.manager());
      QString resposta;
      try {
        resposta = m.resolve(chave);
        if (servicoParalisado(j.log(), resposta)) throw Interrompido();
        m.cliente().validaException(resposta);
      } catch (const std::exception& e) {
        if (!mensagemErro(e).contains(QLatin1String("EspdManCTeHandleNotFoundException")) &&
            !resposta.contains(QLatin1String("EspdManCTeHandleNotFoundException")))
          descartarCTe(m, chave);
        setarSituacaoCTeDigitacao(j.sessao(), id);
        throw;
      }
      const edocs::LinhaConsulta l = edocs::processarRetornoManager(
          id, m.consultaChave(chave), QString(), j.manager().conexao().delimitador(),
          edocs::PaginaDocumento::CTe, edocs::descricaoSituacao(j));
      if (!l.aplicavel()) throw ErroEdoc(edocs::problemaDocumentoManager(l.mensagem));
      if (l.retorno.chaveAcesso != chave)
        throw ErroEdoc(edocs::problemaDocumentoManager(
            QStringLiteral("Retorno do Manager eDoc ignorado: a chave ") + l.retorno.chaveAcesso +
            QStringLiteral(" não é a consultada (") + chave + QStringLiteral(")!")));
      r = l.retorno;
    }
    registrar(janela, QStringLiteral("Processando retorno..."));
    aplicarRetornoCTe(janela, r, 1);
    exibirResultadoCTe(janela, r);
  } catch (const Interrompido&) {
  } catch (const std::exception& e) {
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  return r;
}

void gerenciaResolveCTe(JanelaCTe& janela) {
  if (!podeAlterarCTe(janela)) return;
  edocs::JanelaEdoc& j = janela.edoc();
  j.log().limparLog();
  if (formaEmissaoSelecionadaCTe(janela.indiceModoCTe()).codigo != 1) {
    j.dialogos().aviso(
        QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    return;
  }
  QList<CTeSelecionado> selecao;
  try {
    selecao = selecionarCTe(janela);
    if (!validarSelecaoEnvioCTe(janela, selecao, QStringLiteral("R"))) return;
    j.habilitaBotoes(false, false);
    if (!selecao.isEmpty()) consultarStatusServicoCTe(janela);
    for (const CTeSelecionado& c : selecao) {
      resolverCTe(janela, c.id_cte, c.chave_acesso);
      registrar(janela, QString());
    }
    // The insurance run ticks the resolved rows again.
    gerenciaAverbacaoSeguro(janela, selecao);
  } catch (const std::exception& e) {
    remarcar(janela, selecao);
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
  j.habilitaBotoes(true, false);
}

bool servicoParalisado(edocs::LogProgresso& log, const QString& resposta) {
  const bool paralisado = resposta.toUpper().contains(QLatin1String("PARALISADO"));
  if (resposta.contains(QLatin1String("108")) && paralisado) {
    log.exibirLog(QStringLiteral("SEFAZ: Serviço paralizado Momentaneamente"), CorLog::Vermelho);
    return true;
  }
  if (resposta.contains(QLatin1String("109")) && paralisado) {
    log.exibirLog(QStringLiteral("SEFAZ: Serviço paralizado sem Previsão"), CorLog::Vermelho);
    return true;
  }
  return false;
}

}  // namespace cte
