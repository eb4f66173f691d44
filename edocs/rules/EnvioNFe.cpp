/*
 * Carries the ticked NF-e from the page to the manager and brings the answers back to the
 * database. A run checks the selection, takes a batch number, marks, numbers and writes out each
 * NF-e as TX2 text, posts the texts together and then consults the batch by that same number.
 * Answer lines are matched to their NF-e by access key, not by position. Failures of a batch reach
 * enviarDocumentos, which logs them in red, except SilentAbort, which ends the run without a
 * message of its own. The single send shares the numbering, text and answer steps but not the
 * page's checks and follow-up steps.
 */
#include "edocs/rules/EnvioNFe.h"

#include "platform/data/Session.h"
#include "edocs/rules/LeitorTx2NFe.h"
#include "edocs/rules/Tx2NFe.h"
#include "edocs/rules/EmailsRomaneio.h"
#include "edocs/manager/ManagerEdoc.h"
#include "edocs/rules/AplicaRetorno.h"
#include "edocs/rules/Certificado.h"
#include "edocs/rules/OperacoesNFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "edocs/rules/StatusServico.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "platform/widgets/SilentAbort.h"

namespace edocs {

namespace {

// At most this many unreadable lines of one answer are written to the log.
constexpr int kAvisosPorResposta = 5;

void registrar(JanelaEdoc& j, const QString& texto, CorLog cor = CorLog::Preto) {
  j.log().exibirLog(texto, cor);
}

QString numeroTexto(const NFeSelecionada& nfe) {
  return nfe.numero_documento.isNull() ? QString() : nfe.numero_documento.toString();
}

// Builds a PostgreSQL array literal for a numeric[] parameter. The ids are doubles, so the fixed
// format without decimals matters: 12345678 stays as it is, where Qt's default format would give
// 1.23457e+07. Ids 101 and 102 give {101,102}.
QString listaIds(const QList<NFeSelecionada>& selecao) {
  QStringList ids;
  for (const NFeSelecionada& n : selecao) ids << QString::number(n.id_nota_fiscal, 'f', 0);
  return u'{' + ids.join(u',') + u'}';
}

// The answer's non-blank lines, each read as the send reads it.
QList<LinhaConsulta> lerLinhasLote(JanelaEdoc& j, const QString& resposta) {
  const QString d = j.manager().conexao().delimitador();
  const QString modo = j.descricaoFormaEmissaoSelecionadaNFe();
  const DescreverSituacao descrever = descricaoSituacao(j);
  QString texto = resposta;
  // Reduces CRLF and lone CR to LF, so that one split handles all three line endings.
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QList<LinhaConsulta> linhas;
  for (const QString& l : texto.split(u'\n'))
    if (!l.trimmed().isEmpty())
      linhas << processarRetornoManager(0, l, modo, d, PaginaDocumento::NFe, descrever);
  // A blank answer still yields one entry, read from an empty line, so the caller has something to
  // report instead of an empty list.
  if (linhas.isEmpty()) linhas << processarRetornoManager(0, {}, modo, d);
  return linhas;
}

// Runs inside the try of enviarDocumentos: a step that throws skips the ones after it and is
// logged there, while the answers already applied to the NF-e were recorded earlier.
void passosAposLote(JanelaEdoc& j, const QList<NFeSelecionada>& lote) {
  if (j.abaRomaneioVisivel()) {
    j.passosCartao().enviarFaturamentoSupplierPay();
    j.passosCartao().solicitarBoletosSupplierPay();
    j.passosCartao().capturarTransacoesCartao();
  }
  registrar(j, QString());
  j.passosReceber().gerenciarEnvioBoletos(lote);
  j.marcarSelecionadosNFe(lote);
  if (j.utilizaSistemaMonitoramento()) j.passosParceiros().enviarViagemMonitoramento();
  if (j.utilizaIntegracaoSafeTrace()) j.passosParceiros().enviarRastreabilidadeSafeTrace();
  j.passosParceiros().iniciarIntegracaoMonitoramentoViagem();
  // Takes no batch: it reads the page's selection itself, so it has to follow
  // marcarSelecionadosNFe.
  enviarEmailsRomaneio(j);
}

// The rows refreshed after a failed run; a failure of the refresh is only logged.
void marcarAposFalha(JanelaEdoc& j, const QList<NFeSelecionada>& lote) {
  try {
    j.marcarSelecionadosNFe(lote);
  } catch (const std::exception& e) {
    // Swallowed here so that enviarDocumentos can still go on to log the error that ended the run.
    registrar(j, mensagemErro(e));
  }
}

}  // namespace

void btnEnviaClick(JanelaEdoc& janela) {
  if (!podeAlterarDocumentos(janela.sessao())) {
    janela.dialogos().aviso(recusaSomenteConsulta());
    return;
  }
  if (janela.semControle()) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo "
                       "sem Controle."));
    return;
  }
  // The buttons stay off for the whole send, and both ways out below turn them back on; a new exit
  // from this stretch must do the same.
  janela.habilitaBotoes(false, false);
  try {
    enviarDocumentos(janela, janela.selecionarNFe());
  } catch (...) {
    janela.habilitaBotoes(true, false);
    throw;
  }
  janela.habilitaBotoes(true, false);
}

void enviarDocumentos(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  if (!validarSelecaoEnvio(janela, selecao, QStringLiteral("E"))) return;
  // A working copy, because montarLoteNFe writes emission modes, numbers and keys into the rows
  // and the follow-up steps need those filled-in rows.
  QList<NFeSelecionada> lote = selecao;
  try {
    if (!lote.isEmpty()) janela.consultarStatusServico();
    janela.log().limparLog();
    if (janela.abaRomaneioVisivel()) {
      janela.passosCartao().validarPreAutorizacoesSupplierPay();
      janela.passosCartao().consultarPagamentosCartao();
    }
    montarLoteNFe(janela, lote);
    passosAposLote(janela, lote);
  } catch (const widgets::SilentAbort&) {
    // Whoever threw SilentAbort has already told the user what was needed, as gerarTX2NFe does
    // with its red line, so only the rows are refreshed.
    marcarAposFalha(janela, lote);
  } catch (const std::exception& e) {
    marcarAposFalha(janela, lote);
    registrar(janela, QString(), CorLog::Vermelho);
    registrar(janela, mensagemErro(e), CorLog::Vermelho);
  }
}

// Operation "E" checks a send; any other value checks a resolve. Most refusals only clear the
// flag, so one call can show several warnings, for instance a wrong situation and a missing
// contingency motive.
bool validarSelecaoEnvio(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao,
                         const QString& operacao) {
  const bool envio = operacao == QLatin1String("E");
  bool valido = true;
  if (selecao.isEmpty()) {
    janela.dialogos().aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
    valido = false;
  }
  // 50 NF-e pass and 51 are refused. This refusal returns at once, before the database is asked; a
  // resolve has no such limit.
  if (envio && selecao.size() >= 51) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
    return false;
  }
  // The situations as the database holds them now, not as the page last read them.
  if (!selecao.isEmpty()) {
    // One row in another situation is enough to refuse the whole selection, hence LIMIT 1. IS
    // DISTINCT FROM also catches a null situation, which a plain <> would let through.
    const data::Result r = janela.sessao().exec(
        QStringLiteral(
            "SELECT 1 FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = ANY($1::numeric[])"
            " AND situacao IS DISTINCT FROM $2 LIMIT 1"),
        {{listaIds(selecao)}, {envio ? QStringLiteral("D") : QStringLiteral("P")}});
    if (r.rowCount() > 0) {
      janela.dialogos().aviso(
          envio ? QStringLiteral("Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o "
                                 "botão resolver caso tenha NFe em Processamento.")
                : QStringLiteral("Atenção! Somente é permitido resolver NFe em Processamento!\r"
                                 "Utilize o botão enviar caso tenha NFe em Digitação."));
      valido = false;
    }
  }
  // Emission mode 1 is the normal one and needs no motive; for a send in any other mode, a motive
  // made only of spaces counts as missing.
  if (envio && janela.formaEmissaoSelecionadaNFe() != 1 &&
      janela.motivoContingenciaSelecionado().trimmed().isEmpty()) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
    valido = false;
  }
  return valido;
}

// Changes the row in memory and the stored NF-e together, so that later steps see the same mode
// whichever of the two they read.
void aplicarFormaEmissaoNFe(JanelaEdoc& janela, NFeSelecionada& nfe) {
  nfe.modo = janela.descricaoFormaEmissaoSelecionadaNFe();
  nfe.forma_emissao = janela.formaEmissaoSelecionadaNFe();
  setarFormaEmissaoNFe(janela.sessao(), nfe.id_nota_fiscal, nfe.forma_emissao,
                       janela.motivoContingenciaSelecionado());
}

qint64 adicionarNumeroLote(JanelaEdoc& janela, QStringList& texto) {
  // A sequence value is not given back by a rollback, so a run that fails later leaves a gap in
  // the batch numbers. A value of 42 adds the line "NumLote=42".
  const data::Result r =
      janela.sessao().exec(QStringLiteral("SELECT nextval('zorva_nfe.sq_numero_lote')"));
  const qint64 numero = r.text(0, 0).toLongLong();
  texto << QStringLiteral("NumLote=") + QString::number(numero);
  return numero;
}

void validarCategoriaNotaEntrada(JanelaEdoc& janela, int tpNF, double id_nota) {
  if (tpNF != 0) return;
  registrar(janela, QStringLiteral("Validando Categoria da Nota de Entrada"));
  // The query looks for the offending case, so a returned row means refusal. An NF-e with no
  // matching category, or of another origin, gives no row and passes.
  const data::Result r = janela.sessao().exec(
      QStringLiteral("SELECT c.sequencial_categoria_entrada, c.descricao"
                     "  FROM zorva_nfe.nota_fiscal n"
                     "  JOIN zorva_mat.categoria_nota_entrada c"
                     "    ON c.sequencial_categoria_entrada = n.categoria"
                     " WHERE n.id_nota_fiscal = $1 AND c.atualiza_estoque_entrada = 'N'"
                     "   AND c.tipo_movimentacao_cancelamento IS NULL AND n.origem = 'ES'"),
      {{id_nota, data::FieldType::Float}});
  if (r.rowCount() > 0)
    throw ErroEdoc(QStringLiteral("Atenção! Operação não permitida! É necessário parametrizar o "
                                  "Tipo de Movimentação de Estorno(Saída) na Categoria da Nota!") +
                   u'\r' + QStringLiteral("Categoria de Entrada: ") + r.text(0, 0) + u'-' +
                   r.text(0, 1));
  registrar(janela, QStringLiteral("Categoria da Nota de Entrada Validada!!"));
}

// Both ends of the range are allowed: for a natural person 920 and 969 pass, 919 and 970 throw.
// Other emitters may use any series here.
void validarSeriePessoaFisica(int serie, bool pessoaFisica) {
  if (pessoaFisica && (serie < 920 || serie > 969))
    throw ErroEdoc(QStringLiteral("Atenção! Série ") + QString::number(serie) +
                   QStringLiteral(" não permitida para emitente Pessoa Física. Para este tipo de "
                                  "emitente utilize série entre 920 e 969"));
}

namespace {

// Returns the first field of that name, ignoring case. An absent field and a field without a value
// both come back as empty text, which the callers' toInt() turns into 0.
QString campoCabecalho(const documents::LinhaTx2& linha, const QString& nome) {
  for (const documents::CampoTx2& c : linha)
    if (c.nome.compare(nome, Qt::CaseInsensitive) == 0) return c.valor.value_or(QString());
  return {};
}

// The company is a natural person (the sales parameters' TIPO_PESSOA "F": an 11-digit
// tax id).
bool empresaPessoaFisica(data::Session& s, int codigo_empresa) {
  const data::Result r =
      s.exec(QStringLiteral("SELECT length(zorva.so_numero(cgc)) = 11 FROM zorva_fis.empresa"
                            " WHERE codigo_empresa = $1"),
             {{codigo_empresa}});
  // A company code with no row counts as not being a natural person, so the series check lets it
  // pass.
  return r.rowCount() > 0 && r.value(0, 0).toBool();
}

}  // namespace

// Reads the NF-e from the database by its id, checks it, builds the text and stores it. The number
// and key must therefore be settled before this call, which is why both sends run
// atualizarNumeracaoNFe first.
QStringList gerarTX2NFe(JanelaEdoc& janela, const NFeSelecionada& nfe) {
  data::Session& s = janela.sessao();
  documents::ContextoTx2 contexto;
  contexto.textoAmbiente = janela.textoAmbiente();
  const QString letra = letraAmbiente(contexto.textoAmbiente);
  // When the environment text yields no letter, "P" is used.
  contexto.ambiente = letra.isEmpty() ? QStringLiteral("P") : letra;
  contexto.delimitador = janela.manager().conexao().delimitador();
  contexto.impressora = janela.impressoraEdoc();
  contexto.naoEnviaTransporte = janela.naoEnviaTransporteIntermunicipal();
  contexto.csrt = qEnvironmentVariable("ZORVA_EDOC_CSRT");
  documents::LeitorTx2NFe leitor(s);
  const documents::NFeTx2 dados = leitor.ler(static_cast<qint64>(nfe.id_nota_fiscal), contexto);
  // Without header fields there is no type or series to check, so both checks are skipped and the
  // data goes straight to the generator.
  if (!dados.cabecalho.isEmpty()) {
    try {
      validarCategoriaNotaEntrada(
          janela, campoCabecalho(dados.cabecalho, QStringLiteral("tpNF_B11")).toInt(),
          nfe.id_nota_fiscal);
      validarSeriePessoaFisica(campoCabecalho(dados.cabecalho, QStringLiteral("serie_B07")).toInt(),
                               empresaPessoaFisica(s, nfe.codigo_empresa));
    } catch (const ErroEdoc&) {
      // Refused before anything reached the manager: back to typing, to be corrected.
      setarSituacaoNFeDigitacao(s, nfe.id_nota_fiscal);
      throw;
    }
  }
  QStringList texto;
  // The payment-code refusal is told from other ErroTx2 failures only by how its message begins.
  // The generator's wording and the prefix below must change together, or the NF-e would no longer
  // return to typing.
  try {
    texto = documents::gerarTX2NFe(dados);
  } catch (const documents::ErroTx2& e) {
    // Payment codes not yet in force: the NF-e goes back to typing and the run ends.
    if (!e.mensagem().startsWith(QStringLiteral("Atenção! Os Códigos de Meio de Pagamento"))) throw;
    registrar(janela, e.mensagem(), CorLog::Vermelho);
    setarSituacaoNFeDigitacao(s, nfe.id_nota_fiscal);
    // The message is already in the log; throwing an ordinary error here would make
    // enviarDocumentos write it a second time.
    throw widgets::SilentAbort();
  }
  // Reached only when the text was built, so a refused NF-e does not overwrite its stored text.
  gravarTX2NFe(s, nfe.id_nota_fiscal, texto.join(QStringLiteral("\r\n")));
  return texto;
}

TRetornoManager aplicarRetornoLote(JanelaEdoc& janela, const QList<NFeSelecionada>& lote,
                                   const QString& resposta, bool reenviarEPEC) {
  // Keys are listed in the order of the batch, so the indexes that associarAoLote hands back can
  // be used directly on lote.
  QStringList chaves;
  for (const NFeSelecionada& n : lote) chaves << n.chave_acesso;
  const RespostaLote associadas = associarAoLote(lerLinhasLote(janela, resposta), chaves);
  // With 8 unreadable or foreign lines, the first 5 are logged and the line after the loop reports
  // the other 3.
  for (int i = 0; i < associadas.avisos.size() && i < kAvisosPorResposta; ++i)
    registrar(janela, problemaNFeManager(associadas.avisos[i]), CorLog::Vermelho);
  if (associadas.avisos.size() > kAvisosPorResposta)
    registrar(janela,
              QStringLiteral("… e mais %1 linha(s) do retorno ignorada(s).")
                  .arg(associadas.avisos.size() - kAvisosPorResposta),
              CorLog::Vermelho);

  TRetornoManager ultimo;
  for (const auto& [i, linha] : associadas.respostas) {
    TRetornoManager r = linha.retorno;
    // lerLinhasLote read each line with id 0, since the document is unknown until its key is
    // matched; the real id has to be set before the update.
    r.id_documento = lote[i].id_nota_fiscal;
    try {
      atualizarSituacaoNFe(janela, r, reenviarEPEC);
      exibirRetornoManager(janela, r, QStringLiteral("NFe"));
      // Set only after both the update and the display succeeded, so a row that fails leaves the
      // previous answer as the result.
      ultimo = r;
    } catch (const widgets::SilentAbort&) {
      // Unlike other failures, this one ends the loop: the remaining answers are not applied and
      // the unanswered NF-e are not listed.
      throw;
    } catch (const std::exception& e) {
      registrar(
          janela,
          QStringLiteral("NFe ") + numeroTexto(lote[i]) + QStringLiteral(": ") + mensagemErro(e),
          CorLog::Vermelho);
    }
  }
  for (int i : associadas.semResposta)
    registrar(janela,
              QStringLiteral("NFe ") + numeroTexto(lote[i]) +
                  QStringLiteral(" sem retorno do Manager eDoc: permanece em Processamento."),
              CorLog::Vermelho);
  return ultimo;
}

TRetornoManager montarLoteNFe(JanelaEdoc& janela, QList<NFeSelecionada>& selecao) {
  try {
    data::Session& s = janela.sessao();
    // Numbers are assigned on this side by atualizarNumeracaoNFe, so the batch is refused while
    // the manager is set to number NF-e automatically.
    if (numeroAutomatico(janela.manager().configuracao(QStringLiteral("nfe"))).trimmed() ==
        QLatin1String("1"))
      throw ErroEdoc(
          QStringLiteral("Atenção! Operação não permitida!\r    O ducumento NF-e está com "
                         "numeração\r      automática ativa no ManagerEdoc."));
    if (janela.abaOrdemCompraVisivel()) {
      bool saida = false, entrada = false;
      for (const NFeSelecionada& n : selecao) {
        // Type 1 is an exit and type 0 an entry; the batch is refused only when the selection
        // holds both.
        saida |= n.tipo_documento == 1;
        entrada |= n.tipo_documento == 0;
      }
      if (saida && entrada) {
        janela.dialogos().erro(
            QStringLiteral("Por favor, selecione e envie primeiro a Nota de Entrada e depois a "
                           "Nota de Devolução!"));
        return {};
      }
    }
    registrar(janela, QStringLiteral("Montando lote de envio NFe..."));
    QStringList texto;
    const qint64 lote = adicionarNumeroLote(janela, texto);
    texto << QStringLiteral("Formato=tx2");
    // Each NF-e is marked, checked, numbered and then written out, in that order. A throw on any
    // row leaves before envia, so no part of the batch is posted.
    for (NFeSelecionada& nfe : selecao) {
      // Only rows still in normal mode take the window's mode; one that already has a contingency
      // mode keeps it.
      if (nfe.forma_emissao == 1) aplicarFormaEmissaoNFe(janela, nfe);
      setarSituacaoNFeProcessamento(s, nfe.id_nota_fiscal);
      validarRegraTransportadora(s, nfe.id_nota_fiscal);
      atualizarNumeracaoNFe(janela, nfe);
      texto << gerarTX2NFe(janela, nfe);
      registrar(janela,
                QStringLiteral("NFe ") + numeroTexto(nfe) + QStringLiteral(" adicionado ao lote."));
    }
    registrar(janela, QStringLiteral("Enviando Lote...aguardando retorno da SEFAZ"));
    janela.manager().envia(texto);
    registrar(janela, QStringLiteral("Processando retorno..."));
    // The answers come from consulting the batch number, not from the post itself. The final true
    // is passed on to atualizarSituacaoNFe as reenviarEPEC; the single send passes false.
    return aplicarRetornoLote(janela, selecao, janela.manager().consultaLote(lote), true);
  } catch (const widgets::SilentAbort&) {
    // Rethrown ahead of the general handler, which would turn it into an ErroEdoc and make a
    // silent end visible.
    throw;
  } catch (const data::DatabaseError&) {
    throw;  // as it came: its kind (a lost connection) is the caller's to see
  } catch (const std::exception& e) {
    throw ErroEdoc(mensagemErro(e));
  }
}

// Sends one NF-e by id and key as a batch of its own. Unlike montarLoteNFe, it leaves the emission
// mode alone and checks neither the carrier rule nor the manager's automatic numbering.
TRetornoManager enviarNFeUnica(JanelaEdoc& janela, double id, const QString& chave) {
  try {
    data::Session& s = janela.sessao();
    registrar(janela, QStringLiteral("Envio NFe..."));
    QStringList texto;
    const qint64 lote = adicionarNumeroLote(janela, texto);
    texto << QStringLiteral("Formato=tx2");
    setarSituacaoNFeProcessamento(s, id);
    // Only the id and key are filled in; atualizarNumeracaoNFe gets this row before the text is
    // built.
    NFeSelecionada nfe;
    nfe.id_nota_fiscal = id;
    nfe.chave_acesso = chave;
    atualizarNumeracaoNFe(janela, nfe);
    texto << gerarTX2NFe(janela, nfe);
    // Added after the document's text, and only by this single send.
    texto << QStringLiteral("ignorarmodo=true");
    registrar(janela, QStringLiteral("Enviando NFe...aguardando retorno da SEFAZ"));
    janela.manager().envia(texto);
    registrar(janela, QStringLiteral("Processando retorno..."));
    return aplicarRetornoLote(janela, {nfe}, janela.manager().consultaLote(lote), false);
  } catch (const widgets::SilentAbort&) {
    throw;
  } catch (const data::DatabaseError&) {
    throw;  // as it came: its kind (a lost connection) is the caller's to see
  } catch (const std::exception& e) {
    throw ErroEdoc(mensagemErro(e));
  }
}

}  // namespace edocs
