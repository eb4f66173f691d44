/*
 * Runs bank slips from one open query result: row by row it takes the title's number, fills the
 * title object, checks the account's homologated settings, has the destination draw the PDF,
 * stores it and notifies by e-mail. abreBoletos opens what geraBoletos works through, and
 * abreImpressaoDireta does the same for imprimeDireto. They share the result, the current row and
 * caches that esqueceExecucao drops. While one slip is drawn, the next title's number may already
 * be on its way. A failed slip leaves as ErroBoleto naming the title, while Interrupcao ends the
 * run and becomes part of the returned result.
 */
#include "receivables/rules/ExecucaoBoletos.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>
#include <utility>

#include "frame/routines/Embaralha.h"
#include "frame/routines/Funcoes.h"
#include "platform/data/DatabaseError.h"
#include "platform/system/FileError.h"
#include "platform/system/SafeFile.h"
#include "platform/widgets/SilentAbort.h"

namespace recebiveis {

namespace {

// A run stopped before its end: the refusal to tell the clerk, when there is one.
struct Interrupcao {
  // Empty when the slip went to the outside component: the run then ends as interrupted, with no
  // message to show.
  std::optional<edocs::Recusa> recusa;
};

// The account whose homologation row a row's slip is checked against.
QVariant contaHomologacaoDe(const LinhaBoleto& l) {
  // The test is on the account column itself, while contaDoNumero tests banco_correspondente. A
  // row with a correspondent bank but a null correspondent account is therefore numbered on a null
  // account and checked for homologation on the default one.
  return l.nulo(QStringLiteral("seq_conta_correspondente"))
             ? l.valor(QStringLiteral("seq_conta_corrente_default"))
             : l.valor(QStringLiteral("seq_conta_correspondente"));
}

// What a row's our number is taken with: the bank and account of the numbering (the
// correspondent's when there is one), the homologation account and the species.
struct ContaDoNumero {
  QVariant banco, conta, contaHomologacao, especie;
};
ContaDoNumero contaDoNumero(const LinhaBoleto& l) {
  const QVariant correspondente = l.valor(QStringLiteral("banco_correspondente"));
  // One test picks both values, so bank and account come from the same side. With codigo_banco 104
  // and banco_correspondente 320 the pair is 320 and the correspondent account; with a null
  // correspondent it is 104 and the default account.
  const bool temCorrespondente = !correspondente.isNull() && correspondente.isValid();
  ContaDoNumero c;
  c.banco = temCorrespondente ? correspondente : QVariant(l.numero(QStringLiteral("codigo_banco")));
  c.conta = temCorrespondente ? l.valor(QStringLiteral("seq_conta_correspondente"))
                              : l.valor(QStringLiteral("seq_conta_corrente_default"));
  c.contaHomologacao = contaHomologacaoDe(l);
  c.especie = l.valor(QStringLiteral("id_especie_cobranca"));
  return c;
}

// Picks the text by the error's dynamic type: slip and database errors carry their own message,
// and the rest fall back to what(), read as UTF-8.
QString TextoErro(const std::exception& e) {
  if (auto* b = dynamic_cast<const cobranca::ErroCobranca*>(&e)) return b->mensagem();
  if (auto* d = dynamic_cast<const data::DatabaseError*>(&e)) return d->message();
  return QString::fromUtf8(e.what());
}

}  // namespace

// The letters are those geraBoletos tests: "A" is the origin of the invoices of key 9, and "N" is
// the operation under which a slip already stored is also notified. Viewing from the paginaNFSe
// page gives M and I, and any other operation there gives A and N.
GeracaoOperacao GeracaoDaOperacao(TOperacaoBoleto operacao, bool paginaNFSe) {
  if (paginaNFSe && operacao == opVisualizar) return {QStringLiteral("M"), QStringLiteral("I")};
  return {QStringLiteral("A"),
          operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N")};
}

// Both statements and the three calculation settings are loaded here, through the session, and no
// run below reloads them.
ExecucaoBoletos::ExecucaoBoletos(data::Session& sessao, AcompanhamentoBoletos& acompanhamento,
                                 DestinoBoletos& destino)
    : s_(sessao), acompanhamento_(acompanhamento), destino_(destino), qzBoleto(NovoTitulo()) {
  sql_boleto_laser = SqlBoletoLaser();
  sql_boleto_avulso = SqlBoletoAvulso();
  const ConfiguracaoBoleto c = LeConfiguracao(s_);
  Metodo_Faturamento = c.metodoFaturamento;
  Calculo_Mora = c.calculoMora;
  Calculo_Multa = c.calculoMulta;
}

ExecucaoBoletos::~ExecucaoBoletos() = default;

void ExecucaoBoletos::erro(const QString& t) { acompanhamento_.mensagem(edocs::Recusa::erro(t)); }

QString ExecucaoBoletos::sqlDaExecucao(const QString& origem, bool avulso) const {
  return SqlBoletoDaOrigem(avulso ? sql_boleto_avulso : sql_boleto_laser, origem);
}

void ExecucaoBoletos::abreConsulta(const QString& sqlExecucao, int opcaoValor,
                                   const QDate& dataBase) {
  // The statements name their parameters, while the call binds by position. replace() changes
  // every occurrence, so a parameter used several times still takes one value, and the cast gives
  // $1 a definite type wherever it stands.
  QString sql = sqlExecucao;
  sql.replace(QStringLiteral(":OPCAO_VALOR"), QStringLiteral("CAST($1 AS integer)"));
  sql.replace(QStringLiteral(":DATA_BASE"), QStringLiteral("$2"));
  linhas_ = std::make_unique<data::Result>(s_.exec(
      sql, {data::BoundValue{opcaoValor}, data::BoundValue{dataBase, data::FieldType::Date}}));
  // No row is current yet; validaHomologacao returns at once in this state.
  linhaAtual_ = -1;
}

// Builds for instance "Título 123 da nota 45", without the second part when the row has no
// invoice. It reads linha_, so it must be called while the failing row is still the current one.
QString ExecucaoBoletos::descricaoTitulo() const {
  const QString nota = linha_.texto(QStringLiteral("nota_saida"));
  QString d = QStringLiteral("Título %1").arg(linha_.texto(QStringLiteral("numero_titulo")));
  if (!nota.isEmpty()) d += QStringLiteral(" da nota %1").arg(nota);
  return d;
}

// An empty answer means the run may start. On a refusal the destination's run is closed here;
// otherwise it stays open until geraBoletos ends it, so a caller that gets no refusal must go on
// to geraBoletos.
edocs::Verificacao ExecucaoBoletos::abreBoletos(const QString& Origem, int OpcaoValor,
                                                const QDate& DataBase, bool avulso) {
  esqueceExecucao();
  VDivergenciaHomologacao = false;
  ultimoJunto_.clear();
  abreConsulta(sqlDaExecucao(Origem, avulso), OpcaoValor, DataBase);
  destino_.iniciaExecucao();
  edocs::Verificacao v;
  if (linhas_->rowCount() == 0) {
    v = edocs::Recusa::erro(QStringLiteral("Não há boletos a serem impressos!"));
  } else {
    linha_ = LinhaBoleto::deResultado(*linhas_, 0);
    // The bank and account check is left out when the first row has a supplier_codigo_autorizacao:
    // for such titles geraBoletos turns regeneration off and looks for a stored slip first.
    if (linha_.texto(QStringLiteral("supplier_codigo_autorizacao")).trimmed().isEmpty())
      v = confereContaPrimeiraLinha();
  }
  if (v) {
    esqueceExecucao();
    destino_.terminaExecucao();
  }
  return v;
}

// A failed slip throws and ends the loop, but slips generated for earlier rows were stored and
// confirmed by then, so they remain. With no query open, or one without rows, the default result
// comes back and nothing is done.
ResultadoBoletos ExecucaoBoletos::geraBoletos(const QString& Origem, const QString& Operacao,
                                              int OpcaoValor, const QString& Justificativa,
                                              bool regerar, bool Enviar,
                                              bool SomenteLinhaDigitavel) {
  // Runs on every way out, early return and exceptions included, so no pending answer or cache
  // reaches the next run and the destination is told that this one ended.
  struct Esquece {
    ExecucaoBoletos& e;
    ~Esquece() {
      e.esqueceExecucao();
      e.destino_.terminaExecucao();
    }
  } esquece{*this};
  ResultadoBoletos r;
  if (!linhas_ || linhas_->rowCount() == 0) return r;
  bool resultado = true;
  QStringList listaImpressao;
  // The PDF merge is linked in (our writer, libqpdf for stored slips): nothing to install.
  linha_ = LinhaBoleto::deResultado(*linhas_, 0);
  // Company parameters and beneficiary come from the first row and serve the whole run, whereas
  // imprimeDireto reloads the parameters at each row.
  parametros_ = LeParametros(s_, linha_.inteiro(QStringLiteral("codigo_empresa")));
  cedente_ =
      LeDadosCedente(s_, linha_.inteiro(QStringLiteral("empresa_local")), Metodo_Faturamento);
  {
    // Collects all title ids so that their origins are read in one call; preencheTitulo then finds
    // each in the map and reads singly just those missing from it.
    QList<qlonglong> titulos;
    titulos.reserve(linhas_->rowCount());
    // Finding the column once lets the loop read by index instead of building a row object per
    // title. If no name matches, it stays -1 and the loop takes the value by name through
    // LinhaBoleto.
    int coluna = -1;
    for (int c = 0; c < linhas_->columnCount() && coluna < 0; ++c)
      if (linhas_->columnName(c).compare(QLatin1String("sequencial_titulo_receber"),
                                         Qt::CaseInsensitive) == 0)
        coluna = c;
    // The id passes through a double, which holds whole numbers exactly up to 2^53.
    for (int i = 0; i < linhas_->rowCount(); ++i)
      titulos << (coluna >= 0
                      ? qlonglong(linhas_->value(i, coluna).toDouble())
                      : qlonglong(LinhaBoleto::deResultado(*linhas_, i)
                                      .numero(QStringLiteral("sequencial_titulo_receber"))));
    origens_ = LeOrigensTitulos(s_, titulos);
  }

  bool imprimirAoFinal = false;
  try {
    for (linhaAtual_ = 0; linhaAtual_ < linhas_->rowCount(); ++linhaAtual_) {
      // the row read when its number was sent while the previous slip was drawn
      if (proximaLinha_ && proximaLinha_->first == linhaAtual_)
        linha_ = std::move(proximaLinha_->second);
      else
        linha_ = LinhaBoleto::deResultado(*linhas_, linhaAtual_);
      // Emptied whether it was used or not, since enviaProximoNossoNumero fills it again for the
      // row after this one.
      proximaLinha_.reset();
      const qlonglong titulo =
          qlonglong(linha_.numero(QStringLiteral("sequencial_titulo_receber")));
      // Tested before a number is taken or a slip generated for the row. A title whose situation
      // is not "A" ends the whole run, not just its own slip, unless only the typeable line is
      // wanted.
      if (linha_.texto(QStringLiteral("situacao_aprovacao")) != QLatin1String("A") &&
          !SomenteLinhaDigitavel)
        throw Interrupcao{edocs::Recusa::erro(
            QStringLiteral("Atenção! Não é permitido gerar Boleto de Títulos a Receber "
                           "originados de Notas de Saída não autorizada!"))};
      // adicionaLista decides whether the PDF joins the final print list and enviaEmail whether it
      // is mailed. An invoice title with nao_emite_boleto_faturamento at 1 still gets its slip
      // generated and stored, but neither listed nor mailed.
      bool adicionaLista = true, enviaEmail = Enviar;
      if (Origem == QLatin1String("A") && Enviar &&
          linha_.inteiro(QStringLiteral("nao_emite_boleto_faturamento")) == 1) {
        enviaEmail = false;
        adicionaLista = false;
      } else if (EnviaBoletoApenasSeNaoExistir == 1) {
        // Asked before this row stores anything; once the new slip is in, the answer would be yes
        // for every title.
        const bool existe = ExisteBoletoGerado(s_, titulo);
        adicionaLista = !existe;
        imprimirAoFinal = !existe;
      } else {
        adicionaLista = true;
        imprimirAoFinal = true;
      }
      // Cleared per row because a title served from its stored slip never reaches preencheTitulo
      // and would otherwise keep the texts and flags of the title before it.
      V_DadosAgenciaBoleto.clear();
      V_PostoAgencia.clear();
      V_ObservacaoBoleto.clear();
      ObservacaoValorAbatimento = false;
      ObservacaoDiasProtesto = false;
      if (!linha_.texto(QStringLiteral("supplier_codigo_autorizacao")).trimmed().isEmpty())
        regerar = false;

      QString caminho;
      bool guardado = false;
      // Looks for a stored slip first. An empty path, because there is none or it could not be
      // loaded, leaves guardado false, and the slip is generated below.
      if (!regerar) {
        caminho = carregarBoleto(double(titulo));
        if (Operacao != QLatin1String("N")) {
          guardado = !caminho.isEmpty();
          if (guardado) resultado = true;
        } else if (!caminho.isEmpty()) {
          // The empty path makes the notification load the stored slip itself for the attachment.
          if (GerarNotificacaoEnvioBoleto(double(titulo), QString(), enviaEmail)) {
            guardado = true;
            resultado = true;
          } else {
            guardado = true;
            imprimirAoFinal = false;
            regerar = false;
            resultado = false;
          }
        }
      }

      if (regerar || !guardado) {
        try {
          // The order is fixed: tomaNossoNumero sets the number and account fields that
          // preencheTitulo copies, and preencheTitulo sets the V_ texts that validaHomologacao
          // puts into the key. Swapped, a step would work with the values of the previous title.
          tomaNossoNumero(titulo);
          const TextosGuardados textos = preencheTitulo(OpcaoValor);
          VDivergenciaHomologacao = false;
          validaHomologacao(false);  // the key is written while the slip is drawn
          // the rows just cleared and none recorded: nothing to ask
          if (!semDivergencias_ && ExisteDivergenciaHomologacao(s_)) {
            erro(
                QStringLiteral("Chave inválida! Não é possível gerar o boleto porque a "
                               "parametrização homologada foi alterada!"));
            acompanhamento_.relatorioDivergencias(s_);
            // Stops just this slip: no PDF is drawn or stored and the title stays off the print
            // list, while the loop goes on with the next row.
            VDivergenciaHomologacao = true;
          }
          if (!VDivergenciaHomologacao) {
            // the next title's number is taken while this slip is drawn and stored
            enviaProximoNossoNumero(regerar, SomenteLinhaDigitavel);
            QStringList mensagem;
            // geraPdf fills mensagem with the instruction lines, which are then stored with the
            // slip.
            caminho = destino_.geraPdf(*qzBoleto, Origem, mensagem);
            BoletoGerado b;
            b.titulo = titulo;
            b.caminho = caminho;
            b.origem = Origem;
            b.mensagem = mensagem;
            b.localPagamento = textos.localPagamento;
            b.linhas = textos.linhas;
            b.linhaDigitavel = textos.linhaDigitavel;
            b.justificativa = Justificativa;
            b.valor = linha_.numero(QStringLiteral("valor"));
            b.idSerasaPefinItem = qlonglong(ID_SERASA_PEFIN_ITEM);
            // a key not written stops the slip here
            if (chaveEnviada_.valid()) chaveEnviada_.take();
            // The PDF is joined to the print file while the server writes it, so the two waits
            // overlap.
            data::Pending guardando = EnviaBoletoGerado(s_, b);
            // nothing is printed at the end of a billing run
            if (adicionaLista && Faturamento == 0) destino_.juntaNaImpressao(caminho);
            // The answer must be in before the notification: for origin "A" no path is passed, and
            // carregarBoleto reads the slip just stored back from the database.
            ConfereBoletoGerado(b, guardando);
            resultado = true;
            if (Origem == QLatin1String("A")) {
              if (!GerarNotificacaoEnvioBoleto(double(titulo), QString(), enviaEmail)) {
                imprimirAoFinal = false;
                resultado = false;
              }
            } else {
              // For the other origins the fresh file is attached directly, and the outcome of the
              // mail does not change the result.
              GerarNotificacaoEnvioBoleto(double(titulo), caminho, enviaEmail);
            }
          } else {
            caminho.clear();
          }
        } catch (const widgets::SilentAbort&) {
          throw;  // the destination told the clerk and ends the run as it stands
        } catch (const std::exception& e) {
          // Interrupcao does not derive from std::exception, so a stop thrown by tomaNossoNumero
          // passes this handler, reaches the one outside the loop and is not reported as a failed
          // slip.
          throw ErroBoleto(QStringLiteral("Não foi possível gerar o boleto do %1: %2")
                               .arg(descricaoTitulo(), TextoErro(e)));
        }
      }
      if (adicionaLista && !caminho.isEmpty()) listaImpressao << caminho;
    }
  } catch (Interrupcao& i) {
    // Slips finished before the stop remain stored, but returning here skips the final printing of
    // the list.
    r.resultado = false;
    r.interrompida = true;
    r.recusa = std::move(i.recusa);
    return r;
  }
  if (imprimirAoFinal && Faturamento == 0) resultado = ImprimeBoletosGerados(listaImpressao);
  r.resultado = resultado;
  return r;
}

// Reads linha_, so the caller loads the first row beforehand; later rows are not checked here. The
// bank comes first, so a title with neither bank nor account is told about the bank.
edocs::Verificacao ExecucaoBoletos::confereContaPrimeiraLinha() const {
  if (linha_.nulo(QStringLiteral("codigo_banco")))
    return edocs::Recusa::erro(QStringLiteral("O título referente a nota ") +
                               linha_.texto(QStringLiteral("nota_saida")) +
                               QStringLiteral(" não esta relacionado a nenhum banco!"));
  if (linha_.nulo(QStringLiteral("conta_corrente_default")))
    return edocs::Recusa::erro(QStringLiteral(
        "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!"));
  return std::nullopt;
}

// Drops what belongs to one run: requests still pending, the row read ahead and the look-up
// caches. The query result itself stays, as the open methods replace it right after calling this.
void ExecucaoBoletos::esqueceExecucao() {
  chaveEnviada_ = data::Pending();
  numeroEnviado_.reset();
  proximaLinha_.reset();
  origens_.clear();
  agencias_.clear();
  observacoes_.clear();
  homologacaoLida_.reset();
  // The state of the session's divergence rows counts as unknown again, so the next
  // validaHomologacao clears them before relying on there being none.
  semDivergencias_ = false;
}

// Opens with value option 0 and the server's date as base date. Unlike abreBoletos, it checks the
// first row's bank and account whatever its supplier code, and it tells the destination nothing
// about a run.
edocs::Verificacao ExecucaoBoletos::abreImpressaoDireta(bool nfe) {
  esqueceExecucao();
  abreConsulta(SqlBoletoImpressaoDireta(nfe ? sql_boleto_avulso : sql_boleto_laser), 0,
               DataHoraServidor().date());
  edocs::Verificacao v;
  if (linhas_->rowCount() == 0) {
    v = edocs::Recusa::erro(QStringLiteral("Não há boletos a serem impressos!"));
  } else {
    linha_ = LinhaBoleto::deResultado(*linhas_, 0);
    v = confereContaPrimeiraLinha();
  }
  if (v) esqueceExecucao();
  return v;
}

// Numbers, fills and prints each row in turn. It stores no slip, checks no homologation and sends
// no e-mail, and it asks for each number when its row comes up, not ahead.
ResultadoBoletos ExecucaoBoletos::imprimeDireto() {
  struct Esquece {
    ExecucaoBoletos& e;
    ~Esquece() { e.esqueceExecucao(); }
  } esquece{*this};
  ResultadoBoletos r;
  if (!linhas_ || linhas_->rowCount() == 0) return r;
  linha_ = LinhaBoleto::deResultado(*linhas_, 0);
  cedente_ =
      LeDadosCedente(s_, linha_.inteiro(QStringLiteral("empresa_local")), Metodo_Faturamento);
  try {
    for (linhaAtual_ = 0; linhaAtual_ < linhas_->rowCount(); ++linhaAtual_) {
      linha_ = LinhaBoleto::deResultado(*linhas_, linhaAtual_);
      ObservacaoValorAbatimento = false;
      ObservacaoDiasProtesto = false;
      try {
        // the delivery-receipt flag of each title's own company
        parametros_ = LeParametros(s_, linha_.inteiro(QStringLiteral("codigo_empresa")));
        const qlonglong titulo =
            qlonglong(linha_.numero(QStringLiteral("sequencial_titulo_receber")));
        // The parameters must be loaded by now: for an account on the outside component this call
        // prints there and takes the image folder from them.
        tomaNossoNumero(titulo);
        preencheTitulo(0, true);
        destino_.imprimeTitulo(*qzBoleto, Imprimir == 0);
      } catch (const widgets::SilentAbort&) {
        throw;
      } catch (const std::exception& e) {
        throw ErroBoleto(QStringLiteral("Não foi possível imprimir o boleto do %1: %2")
                             .arg(descricaoTitulo(), TextoErro(e)));
      }
    }
  } catch (Interrupcao& i) {
    r.resultado = false;
    r.interrompida = true;
    r.recusa = std::move(i.recusa);
  }
  return r;
}
// Gathers what the fields set by tomaNossoNumero, the current row and the run's caches hold, and
// lets PreencheTitulo write it into a new title object, so nothing of the previous slip is left in
// it. The returned texts are what geraBoletos stores with the slip.
TextosGuardados ExecucaoBoletos::preencheTitulo(int opcaoValor, bool impressaoDireta) {
  qzBoleto = NovoTitulo();
  ContextoPreenchimento c;
  c.codigoBanco = int(Codigo_Banco);
  c.bancoCorrespondente = Banco_Correspondente.isValid() ? Banco_Correspondente : QVariant();
  c.numeroBoletoTitulo = NumeroBoletoTitulo;
  c.configuracao = {Metodo_Faturamento, Calculo_Mora, Calculo_Multa};
  c.opcaoValor = opcaoValor;
  c.opcaoAbatimento = opcaoValor;
  c.cedente = cedente_;
  c.parametros = parametros_;
  const QVariant conta = linha_.valor(QStringLiteral("seq_conta_corrente_default"));
  // The last two digits mark nulls, since a null can read as the same text as a real value.
  // Account 12 with an invalid correspondent gives "12||01". Titles that share both accounts read
  // the agency once per run.
  const QString chaveAgencia = conta.toString() + u'|' + conta_correspondente.toString() + u'|' +
                               QString::number(conta.isNull()) +
                               QString::number(conta_correspondente.isNull());
  auto ag = agencias_.find(chaveAgencia);
  if (ag == agencias_.end())
    ag = agencias_.insert(chaveAgencia, LeAgenciaBoleto(s_, conta, conta_correspondente));
  c.agencia = *ag;
  // The observation belongs to the correspondent bank when there is one, yet is looked up with the
  // default account: codigo_banco 104 with correspondent 320 asks for bank 320.
  const int bancoObs = Banco_Correspondente.isNull() || !Banco_Correspondente.isValid()
                           ? int(Codigo_Banco)
                           : Banco_Correspondente.toInt();
  const QString chaveObs =
      QString::number(bancoObs) + u'|' + conta.toString() + u'|' + QString::number(conta.isNull());
  auto obs = observacoes_.find(chaveObs);
  if (obs == observacoes_.end())
    obs = observacoes_.insert(chaveObs, LeObservacaoBanco(s_, bancoObs, conta));
  c.observacao = *obs;
  // imprimeDireto never fills origens_, so its titles take the single read.
  const auto origem = origens_.constFind(qlonglong(Seq_Titulo));
  c.origem = origem != origens_.constEnd() ? *origem : LeOrigemTitulo(s_, qlonglong(Seq_Titulo));
  c.agora = QDateTime::currentDateTime();
  c.impressaoDireta = impressaoDireta;
  const TextosGuardados g = PreencheTitulo(*qzBoleto, linha_, c);
  // Direct printing runs no homologation check, so it leaves the texts that feed the key alone.
  if (!impressaoDireta) {
    V_PostoAgencia = g.postoAgencia;
    V_DadosAgenciaBoleto = g.dadosAgencia;
    V_ObservacaoBoleto = g.observacaoBruta;
  }
  ObservacaoValorAbatimento = g.valorAbatimento;
  ObservacaoDiasProtesto = g.diasProtesto;
  return g;
}

QVariant ExecucaoBoletos::contaHomologacao() const { return contaHomologacaoDe(linha_); }

// Called on its own it needs a current row that preencheTitulo has already filled, because those
// texts go into the key. It waits for the key to be written, so a failed write shows up here.
void ExecucaoBoletos::ValidaHomologacaoBoleto() { validaHomologacao(true); }

// Joins the row's slip settings into one key. For a homologated pair the key is compared with the
// stored reference and differences are recorded; for a pair still in homologation it becomes the
// reference. With esperaChave false that write stays pending in chaveEnviada_, and the caller must
// take it before relying on it.
void ExecucaoBoletos::validaHomologacao(bool esperaChave) {
  if (!linhas_ || linhaAtual_ < 0 || linhaAtual_ >= linhas_->rowCount()) return;
  // Clearing is a database step, so it is skipped while the previous pass is known to have left no
  // rows.
  if (!semDivergencias_) LimpaDivergencias(s_);
  semDivergencias_ = true;
  const QVariant conta = contaHomologacao();
  const QVariant especie = linha_.valor(QStringLiteral("id_especie_cobranca"));
  const qlonglong titulo = qlonglong(linha_.numero(QStringLiteral("sequencial_titulo_receber")));
  // the row read with the title's our number, else read now
  Homologacao h = homologacaoLida_ && homologacaoLida_->first == titulo
                      ? homologacaoLida_->second
                      : LeHomologacao(s_, conta, especie);
  // Used once: a later call for the same title must read the row again, since this pass may write
  // a new reference key to it.
  homologacaoLida_.reset();
  // A pair without a homologation row has nothing to compare with, so the slip passes and no
  // divergence is recorded.
  if (h.id == 0) return;
  // An empty or "0" version counts as "1", the one version for which a key is built below; any
  // other leaves the key empty.
  if (h.versao.isEmpty() || h.versao == QLatin1String("0")) h.versao = QStringLiteral("1");
  QString chave;
  if (h.versao == QLatin1String("1")) {
    // The order is part of the key: values are joined by position, without column names. Adding,
    // removing or moving a column puts the new keys out of step with every reference already
    // stored, and slips of homologated accounts would then show divergences.
    static const char* const colunas[] = {"numero_documento_boleto",
                                          "impressao_vencimento_fat",
                                          "complemento_cedente",
                                          "valor_minimo_boleto",
                                          "nao_emite_boleto_faturamento",
                                          "taxa_adicional",
                                          "percentual_mora_diaria",
                                          "local_pagamento",
                                          "carteira",
                                          "carteira_impressao",
                                          "especie_boleto",
                                          "nome_cedente",
                                          "imprime_endereco_cedente",
                                          "endereco_cedente",
                                          "imprime_sacador_avalista",
                                          "uso_banco_cobranca",
                                          "imprime_digito_verificador",
                                          "nosso_numero_regra_padrao",
                                          "aceite_cobranca",
                                          "codigo_cedente_formatado",
                                          "codigo_cedente",
                                          "digito_cedente",
                                          "codigo_empresa_banco",
                                          "identificacao_empresa_cobranca",
                                          "seq_conta_corrente_default",
                                          "conta_corrente_default",
                                          "digito_conta_corrente_default",
                                          "tipo_conta",
                                          "multa",
                                          "tipo_identificador_boleto",
                                          "cobranca_registrada",
                                          "tipo_cobranca_carteira",
                                          "cip",
                                          "boleto_responsabilidade",
                                          "dias_protesto",
                                          "codigo_convenio_pagamento",
                                          "linha_digitavel_recib_pagador",
                                          "operacao_daycoval",
                                          "codigo_cedente_daycoval",
                                          "digito_cedente_daycoval",
                                          "nome_beneficiario"};
    QStringList v;
    for (const char* c : colunas) v << linha_.texto(QString::fromLatin1(c));
    // A null goes in as an empty field instead of through toString, which can turn a null number
    // into 0. The field is added either way, so those after it keep their positions.
    v << (parametros_.imprimeComprovanteEntrega.isNull()
              ? QString()
              : parametros_.imprimeComprovanteEntrega.toString());
    v << V_ObservacaoBoleto << V_PostoAgencia
      << linha_.texto(QStringLiteral("seq_conta_correspondente"))
      << linha_.texto(QStringLiteral("banco_correspondente")) << V_DadosAgenciaBoleto;
    v << (parametros_.descontoAbatimentoBoleto.isNull()
              ? QString()
              : parametros_.descontoAbatimentoBoleto.toString());
    for (const char* c : {"nosso_numero_ini", "nosso_numero_fim", "prefixo_boleto",
                          "quantidade_resta_msg", "flag_mensagem"})
      v << linha_.texto(QString::fromLatin1(c));
    chave = v.join(u'|');
  }
  const QString embaralhada =
      chave.isEmpty() ? QString() : EmbaralhaTexto(QStringLiteral("E"), chave, QString());
  // Any value other than empty or "0" counts as homologated. For such a pair a version other than
  // "1" ends the check without a comparison.
  if (h.homologado != QLatin1String("0") && !h.homologado.isEmpty()) {
    if (h.versao != QLatin1String("1")) return;
    // References are stored scrambled with "E" and restored with "D", so both sides are compared
    // as plain fields; an empty reference stays empty.
    const QString referencia =
        h.chave.isEmpty() ? QString() : EmbaralhaTexto(QStringLiteral("D"), h.chave, QString());
    bool quantidade = false;
    const QVector<Divergencia> d = ComparaChaves(referencia, chave, quantidade);
    // Set before the rows are written, so geraBoletos goes on to ask the database whether
    // divergences exist instead of skipping the question.
    if (!d.isEmpty()) semDivergencias_ = false;
    GravaDivergencias(s_, conta, especie, titulo, d);
    // This only tells the clerk that the number of fields changed; whether the slip is refused
    // depends on the divergences recorded above.
    if (quantidade) {
      acompanhamento_.mensagem(
          {edocs::IconeMensagem::Erro,
           QStringLiteral(
               "Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
           QStringLiteral(".:: Erro ::.")});
    }
  } else {
    // A pair still in homologation does not block its slip: the current settings are stored as its
    // reference and the clerk is just warned.
    chaveEnviada_ = EnviaChaveHomologacao(s_, h, embaralhada, conta, especie, titulo);
    if (esperaChave) chaveEnviada_.take();
    acompanhamento_.mensagem({edocs::IconeMensagem::Aviso,
                              QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"),
                              QStringLiteral(".:: Advertência ::.")});
  }
}

// True means the range is used up. False covers a range with numbers left, a bank and account
// without a range row, and a failed read, so a caller cannot tell these apart.
bool ExecucaoBoletos::VerificaFaixaNossoNumero(const QVariant& banco, const QVariant& conta) {
  try {
    return avisaFaixa(LeFaixaNossoNumero(s_, banco, conta), conta);
  } catch (const std::exception&) {
    // the warning never stops a slip
    return false;
  }
}

// Kept apart from the read because tomaNossoNumero already has the range row, which came along
// with the number.
bool ExecucaoBoletos::avisaFaixa(const std::optional<DadosFaixa>& d, const QVariant& conta) {
  if (!d) return false;
  try {
    const AvisoFaixa a = AvaliaFaixa(*d);
    if (!a.mensagem.isEmpty()) acompanhamento_.avisoNossoNumero(a.mensagem, conta);
    return a.esgotada;
  } catch (const std::exception&) {
    return false;  // the warning never stops a slip
  }
}

// Writes the title's newest stored slip to a file and returns its path. Empty means there is none
// or the file could not be written, and just the second case shows a message. The database read
// stands outside the try, so its errors go to the caller.
QString ExecucaoBoletos::carregarBoleto(double SequencialTitulo) {
  const std::optional<BoletoGuardado> b = LeBoletoGuardado(s_, qlonglong(SequencialTitulo));
  if (!b) return {};
  try {
    QString nome = b->nomeArquivo;
    if (nome.isEmpty()) {
      const QString agora =
          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
      // Without a stored name, title 987 becomes Tit987 followed by 17 digits of the current time,
      // down to the millisecond, and .pdf.
      nome = QStringLiteral("Tit") + QString::number(qlonglong(SequencialTitulo)) + agora +
             QStringLiteral(".pdf");
    }
    nome = QFileInfo(nome).fileName();  // a stored name never leaves the folder
    // a folder of the user's own for each slip loaded (inside the module's private one):
    // the stored name is kept, for the e-mail attachment, and never meets another file
    const QString temporaria = destino_.pastaTemporaria();
    QTemporaryDir pasta(QDir(temporaria).filePath(QStringLiteral("boleto-XXXXXX")));
    // QTemporaryDir does not throw when the folder cannot be created, so it is tested here and
    // turned into an error that the handler below reports.
    if (!pasta.isValid()) throw sys::FileError(temporaria, pasta.errorString());
    // The returned path is printed or attached after this method ends; with automatic removal the
    // folder would vanish with the local object. Nothing here deletes it later.
    pasta.setAutoRemove(false);
    const QString sub = pasta.path();
    const QString caminho = QDir(sub).filePath(nome);
    sys::writeFile(caminho, b->pdf, sys::FileAccess::Usual, sys::Durability::Transient);
    return caminho;
  } catch (const std::exception& e) {
    erro(QStringLiteral("Não foi possível carregar o boleto guardado do título %1: %2")
             .arg(qlonglong(SequencialTitulo))
             .arg(TextoErro(e)));
    return {};
  }
}

bool ExecucaoBoletos::ImprimeBoletosGerados(const QStringList& Boletos) {
  try {
    const bool soAbre = ModoEmissaoDocumento(s_) == QLatin1String("V");
    // An empty path from the join is treated like an empty list: the clerk is told there is
    // nothing to print, and the answer is still true.
    const QString junto = Boletos.isEmpty() ? QString() : destino_.junta(Boletos);
    if (junto.isEmpty()) {
      acompanhamento_.mensagem(
          edocs::Recusa::informacao(QStringLiteral("Nenhum Boleto a Ser Impresso!")));
      return true;
    }
    // Set before the delivery, so it holds the joined file even if that fails, until the next
    // abreBoletos clears it.
    ultimoJunto_ = junto;
    return entregaArquivo(junto, soAbre || Imprimir == 0);
  } catch (const widgets::SilentAbort&) {
    // By now the slips exist, so an abort during printing just makes the answer false; during
    // drawing it is passed on and ends the run.
    return false;
  } catch (const std::exception& e) {
    erro(TextoErro(e));
    return false;
  }
}

// A refusal with an empty motivo returns false in silence, so callers cannot assume that the clerk
// has seen a message.
bool ExecucaoBoletos::entregaArquivo(const QString& arquivo, bool abrir) {
  QString motivo;
  if (destino_.entrega(arquivo, abrir, motivo)) return true;
  if (!motivo.isEmpty()) erro(motivo);
  return false;
}

// Delivers the stored slip and never generates one. Database errors from the load are swallowed
// here too and give false without a message.
bool ExecucaoBoletos::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar) {
  try {
    const QString caminho = carregarBoleto(SequencialTitulo);
    if (caminho.isEmpty()) return false;
    return entregaArquivo(caminho, Visualizar);
  } catch (const std::exception&) {
    return false;
  }
}

// True does not mean that a mail went out: it is also the answer when sending is off, when the
// company does not mail its slips and when it has no notification settings.
bool ExecucaoBoletos::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho,
                                                  bool Enviar) {
  if (!Enviar) return true;
  const qlonglong titulo = qlonglong(SequencialTitulo);
  if (!EmpresaEnviaBoleto(s_, titulo)) return true;
  const std::optional<DadosEmail> d = LeDadosEmail(s_, titulo);
  edocs::LogProgresso* log = acompanhamento_.log();
  if (!d) {
    if (log)
      log->exibirLog(
          QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados."),
          edocs::CorLog::Vermelho);
    else
      acompanhamento_.mensagem(edocs::Recusa::aviso(QStringLiteral(
          "ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.")));
    return true;
  }
  const QString destinatarios = recebiveis::BuscaEmailsEntidade(s_, d->idEntidade);
  NotificacaoBoleto n;
  n.titulo = titulo;
  n.tabela = QStringLiteral("ZORVA_FIN.TITULO_RECEBER");
  n.remetente = d->remetente;
  n.destinatario = destinatarios;
  n.assunto = d->assunto;
  n.mensagem = d->mensagem;
  n.nome = d->razaoSocial;
  n.codigoEmpresa = d->codigoEmpresa;
  n.idProcesso = d->idProcesso;
  n.idEntidade = d->idEntidade;
  const auto tag = [&n](const QString& variavel, const QString& valor) {
    n.tags.append({variavel, valor});
  };
  tag(QStringLiteral("<EMPRESA_CNPJ>"), d->empresaCnpj);
  tag(QStringLiteral("<EMPRESA_RAZAO_SOCIAL>"), d->empresaRazaoSocial);
  tag(QStringLiteral("<EMPRESA_ENDERECO>"), d->empresaEndereco);
  tag(QStringLiteral("<EMPRESA_CEP>"), d->empresaCep);
  tag(QStringLiteral("<EMPRESA_UF>"), d->empresaUf);
  tag(QStringLiteral("<EMPRESA_CIDADE>"), d->empresaCidade);
  tag(QStringLiteral("<CLIENTE_CNPJ>"), d->clienteCnpj);
  tag(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), d->razaoSocial);
  // The slip mail has no values for these customer tags; they are still handed over, empty.
  for (const char* t :
       {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
        "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
        "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>"})
    tag(QString::fromLatin1(t), QString());
  tag(QStringLiteral("<TITULO_DATA_VENCIMENTO>"),
      d->dataVencimento.toString(QStringLiteral("dd/MM/yyyy")));
  tag(QStringLiteral("<TITULO_NUMERO_NOTA>"), d->notaSaida);
  // Loading from storage writes a new temporary copy, so a caller that already has the file passes
  // its path.
  const QString arquivo = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
  if (!arquivo.isEmpty()) {
    n.anexo = arquivo;
    tag(QStringLiteral("<LISTA_ANEXO>"), QFileInfo(arquivo).fileName());
  }
  // Both addresses are needed; blanks alone count as missing.
  if (!destinatarios.trimmed().isEmpty() && !d->remetente.trimmed().isEmpty())
    return destino_.notifica(n);
  if (!AvisoNotificacaoExibido && log) {
    const auto nfe = NFeDoTitulo(s_, titulo);
    if (d->remetente.trimmed().isEmpty())
      log->exibirLog(
          QStringLiteral(
              "É necessário informar o email do remetente(Processo Notificação 1) para a NFe ") +
              nfe.first + QStringLiteral(" série ") + nfe.second,
          edocs::CorLog::Vermelho);
    if (destinatarios.trimmed().isEmpty())
      log->exibirLog(QStringLiteral("É necessário informar o email do destinatário(Grupo "
                                    "Financeiro dos emails da Entidade) para a NFe ") +
                         nfe.first + QStringLiteral(" série ") + nfe.second,
                     edocs::CorLog::Vermelho);
    AvisoNotificacaoExibido = true;
    return false;
  }
  return true;
}

// The next row's our number is sent as the current slip is drawn, when that title will
// certainly take one: the run regenerates, its supplier code is blank and it may have a
// slip. Should the current slip stop the run, that title keeps its number for the next
// run (a title's number is taken once and reused).
void ExecucaoBoletos::enviaProximoNossoNumero(bool regerar, bool somenteLinhaDigitavel) {
  numeroEnviado_.reset();
  // Without regeneration the next title may be served from its stored slip and need no number, so
  // none is requested; the last row has no successor.
  if (!regerar || !linhas_ || linhaAtual_ + 1 >= linhas_->rowCount()) return;
  // Kept even when the returns below send nothing, because geraBoletos can use the row it has
  // already read.
  proximaLinha_.emplace(linhaAtual_ + 1, LinhaBoleto::deResultado(*linhas_, linhaAtual_ + 1));
  const LinhaBoleto& proxima = proximaLinha_->second;
  if (!proxima.texto(QStringLiteral("supplier_codigo_autorizacao")).trimmed().isEmpty()) return;
  // Mirrors the approval test of geraBoletos: a title that is going to stop the run must not take
  // a number first.
  if (proxima.texto(QStringLiteral("situacao_aprovacao")) != QLatin1String("A") &&
      !somenteLinhaDigitavel)
    return;
  const qlonglong titulo = qlonglong(proxima.numero(QStringLiteral("sequencial_titulo_receber")));
  const ContaDoNumero c = contaDoNumero(proxima);
  numeroEnviado_.emplace(titulo, EnviaNossoNumeroComFaixa(s_, titulo, c.banco, c.conta,
                                                          c.contaHomologacao, c.especie));
}

// The current line's title takes its our number (the one it has, or the next of its
// account) and its range is checked; a title of an account that prints through the
// outside component goes there and the run stops.
void ExecucaoBoletos::tomaNossoNumero(qlonglong titulo) {
  // preencheTitulo and imprimeBoletoCobreBemX read these fields for the title, number and
  // accounts, so they must be set anew for each row.
  Seq_Titulo = double(titulo);
  Codigo_Banco = linha_.numero(QStringLiteral("codigo_banco"));
  Banco_Correspondente = linha_.valor(QStringLiteral("banco_correspondente"));
  conta_correspondente = linha_.valor(QStringLiteral("seq_conta_correspondente"));
  const ContaDoNumero c = contaDoNumero(linha_);
  banco_NN = c.banco;
  sequencial_conta = c.conta;
  // the number, the range row of its warning and the homologation row in one round trip
  // (sent while the previous slip was drawn when this title followed it)
  NossoNumeroTomado n;
  if (numeroEnviado_ && numeroEnviado_->first == titulo) {
    // Moved out and cleared before the wait, so that an error in the answer leaves no used-up
    // request behind.
    data::Pending enviado = std::move(numeroEnviado_->second);
    numeroEnviado_.reset();
    n = NossoNumeroDaResposta(enviado.take());
  } else {
    numeroEnviado_.reset();
    n = GeraNossoNumeroComFaixa(s_, titulo, c.banco, c.conta, c.contaHomologacao, c.especie);
  }
  NumeroBoletoTitulo = n.numero;
  // Kept with its title so that validaHomologacao uses it for this title alone and saves a read.
  homologacaoLida_ = {titulo, n.homologacao};
  // The answer is ignored: the number is already taken, so an exhausted range only warns.
  avisaFaixa(n.faixa, sequencial_conta);
  if (linha_.inteiro(QStringLiteral("utiliza_cobrebemx")) == 1) {
    // For bank 104 the component gets the number without its first character: "14000123" becomes
    // "4000123". This changes the field, not the number stored on the title, and an empty number
    // stays empty and is refused later.
    if (int(Codigo_Banco) == 104) NumeroBoletoTitulo = NumeroBoletoTitulo.mid(1);
    imprimeBoletoCobreBemX();
    throw Interrupcao{};
  }
}

// Copies the row, the agency and the parameters into the component's account and document records
// and prints. The refusals here, and an ErroComponente raised while printing, leave as
// Interrupcao, so the run ends with that message and not with ErroBoleto.
void ExecucaoBoletos::imprimeBoletoCobreBemX() {
  if (parametros_.caminhoImagensCobreBemX.isEmpty()) {
    throw Interrupcao{edocs::Recusa::erro(
        QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "))};
  }
  std::shared_ptr<ComponenteCobreBemX> comp =
      componente ? componente : std::make_shared<ComponenteIndisponivel>();
  const AgenciaBoleto ag = LeAgenciaBoleto(
      s_, linha_.valor(QStringLiteral("seq_conta_corrente_default")), conta_correspondente);
  ContaCobreBemX c;
  // Agency 1234 with digit 5 gives "1234-5"; with a blank digit it stays "1234", without a
  // trailing hyphen.
  c.CodigoAgencia = ag.codigoAgenciaDefault;
  if (!ag.digitoAgenciaDefault.trimmed().isEmpty())
    c.CodigoAgencia += u'-' + ag.digitoAgenciaDefault;
  c.NumeroContaCorrente = linha_.texto(QStringLiteral("conta_corrente_default")) + u'-' +
                          linha_.texto(QStringLiteral("digito_conta_corrente_default"));
  c.CodigoCedente = linha_.texto(QStringLiteral("codigo_cedente_formatado")).trimmed();
  // These three are the same for every title; the title's real number goes into the document
  // record further down.
  c.InicioNossoNumero = QStringLiteral("1");
  c.FimNossoNumero = QStringLiteral("4");
  c.ProximoNossoNumero = QStringLiteral("2");
  c.SmtpServidor = qEnvironmentVariable("ZORVA_COBREBEMX_SMTP");
  c.SmtpPorta = 25;
  // An unset variable reads as an empty string, which leaves just the fixed part of the path.
  c.URLImagensCodigoBarras =
      qEnvironmentVariable("ZORVA_COBREBEMX_IMAGENS") + QStringLiteral("/imagenscbe/");
  c.URLLogotipo =
      qEnvironmentVariable("ZORVA_COBREBEMX_BANNERS") + QStringLiteral("/banners/BannerCBE.gif");
  c.Assunto = QStringLiteral("Boleto de Cobrança");
  c.EmailFromEndereco = linha_.texto(QStringLiteral("email_financeiro"));
  c.EmailFromNome = linha_.texto(QStringLiteral("nome_empresa"));
  QString caminhoExe = parametros_.caminhoImagensCobreBemX;
  if (!caminhoExe.endsWith(u'\\')) caminhoExe += u'\\';
  c.CaminhoImagensCodigoBarras = caminhoExe;
  c.ArquivoLogotipo = caminhoExe + QStringLiteral("BannerCBX.gif");
  c.MargemSuperior = 3;
  // the bank's own receipt layout when it has one, else the component's carnet
  const std::optional<QString> html = LeHtmlBoletoCobreBemX(s_, int(Codigo_Banco));
  // A layout that is present but empty counts as none.
  if (html && !html->isEmpty()) {
    c.LayoutBoleto = QStringLiteral("PadraoReciboPersonalizado");
    c.HTMLReciboPersonalizado = *html;
  } else {
    c.LayoutBoleto = QStringLiteral("CarnetReciboTopo");
  }
  c.MascaraNossoNumero = comp->mascaraNossoNumero();

  DocumentoCobreBemX d;
  QString numero = linha_.texto(QStringLiteral("numero_documento"));
  // Replaces the characters Windows does not accept in file names: 123/4 becomes 123-4.
  for (QChar ch : {u'"', u'*', u'/', u':', u'<', u'>', u'?', u'\\', u'|'}) numero.replace(ch, u'-');
  d.NumeroDocumento = numero;
  d.NomeSacado = linha_.texto(QStringLiteral("nome_cliente"));
  // Both document numbers come from the same column. Just "F" sends it as a CPF; any other type,
  // an empty one included, sends it as a CNPJ.
  if (linha_.texto(QStringLiteral("tipo_inscricao")) != QLatin1String("F"))
    d.CNPJSacado = linha_.texto(QStringLiteral("cnpj_cliente"));
  else
    d.CPFSacado = linha_.texto(QStringLiteral("cnpj_cliente"));
  d.EnderecoSacado = linha_.texto(QStringLiteral("endereco"));
  d.BairroSacado = linha_.texto(QStringLiteral("bairro"));
  d.CidadeSacado = linha_.texto(QStringLiteral("cidade"));
  d.EstadoSacado = linha_.texto(QStringLiteral("uf"));
  d.CepSacado = linha_.texto(QStringLiteral("cep"));
  const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  d.DataDocumento = hoje;
  // A null due date leaves the field as the record starts it, instead of formatting an invalid
  // date.
  if (!linha_.nulo(QStringLiteral("data_vencimento")))
    d.DataVencimento =
        linha_.data(QStringLiteral("data_vencimento")).toString(QStringLiteral("dd/MM/yyyy"));
  d.DataProcessamento = hoje;
  d.ValorDocumento = linha_.numero(QStringLiteral("valor"));
  if (Calculo_Mora != QLatin1String("METODO_C"))
    d.ValorJurosDiaAtraso = linha_.numero(QStringLiteral("mora_diaria"));
  else
    d.PercentualJurosDiaAtraso = linha_.numero(QStringLiteral("mora_diaria"));
  // The same column holds the fine in both cases; under METODO_A it is passed as a percentage,
  // otherwise as an amount.
  if (Calculo_Multa != QLatin1String("METODO_A"))
    d.valorMultaAtraso = linha_.numero(QStringLiteral("multa"));
  else
    d.PercentualMultaAtraso = linha_.numero(QStringLiteral("multa"));
  // The rebate is passed just when the company's parameter is 1 and ObservacaoValorAbatimento is
  // off; a null parameter converts to 0 and gives none.
  d.ValorDesconto = parametros_.descontoAbatimentoBoleto.toInt() != 1 || ObservacaoValorAbatimento
                        ? 0
                        : linha_.numero(QStringLiteral("desconto_abatimento"));
  d.PercentualJurosDiaAtraso = 0;
  d.ValorOutrosAcrescimos = 0;
  d.Demonstrativo = 0;
  // the observation of the bank or account, expanded as on the slip (rebate option 0);
  // the title object takes no standard lines and, with an observation, a line of two blanks
  // (none for correspondent 320)
  qzBoleto->GeraObsevacaoPadraoVariaveis = 0;
  const bool temCorrespondente = !Banco_Correspondente.isNull() && Banco_Correspondente.isValid();
  const ObservacaoBanco obs =
      LeObservacaoBanco(s_, temCorrespondente ? Banco_Correspondente.toInt() : int(Codigo_Banco),
                        linha_.valor(QStringLiteral("seq_conta_corrente_default")));
  if (obs.observacao) {
    const OrigemTitulo o =
        LeOrigemTitulo(s_, qlonglong(linha_.numero(QStringLiteral("sequencial_titulo_receber"))));
    DadosObservacao dados;
    dados.numeroNota = o.notaSaida;
    dados.numeroPedido = o.numeroPedido;
    dados.codigoCliente = o.codigoCliente;
    dados.codigoAgente = o.codigoAgente;
    dados.descontoAbatimento = linha_.numero(QStringLiteral("desconto_abatimento"));
    dados.valorMulta = linha_.numero(QStringLiteral("valor_multa"));
    dados.diasProtesto = linha_.inteiro(QStringLiteral("dias_protesto"));
    dados.multa = linha_.numero(QStringLiteral("multa"));
    dados.moraDiaria = linha_.numero(QStringLiteral("mora_diaria"));
    dados.percentualMoraDiaria = linha_.numero(QStringLiteral("percentual_mora_diaria"));
    dados.valorDesconto = linha_.numero(QStringLiteral("valor_desconto"));
    dados.desconto = linha_.numero(QStringLiteral("desconto"));
    dados.dataDesconto = linha_.data(QStringLiteral("data_desconto"));
    dados.dataProtesto = linha_.data(QStringLiteral("data_protesto"));
    dados.gerarObsPadraoVariaveis = obs.gerarObsPadraoVariaveis;
    d.InstrucoesCaixa = ExpandeObservacao(*obs.observacao, dados, 0).texto;
    if (!temCorrespondente || Banco_Correspondente.toInt() != 320)
      qzBoleto->Instrucoes.append(QStringLiteral("  "));
  }
  d.EmailNome = d.NomeSacado;
  d.NossoNumero = NumeroBoletoTitulo;
  // The mask is compared as a length: with 10, a number of up to ten characters sets the flag and
  // one of eleven does not. An empty number sets nothing and is refused next.
  if (!d.NossoNumero.isEmpty() && d.NossoNumero.size() < c.MascaraNossoNumero + 1)
    d.CalculaDacNossoNumero = true;
  if (d.NossoNumero.isEmpty() || d.NossoNumero.toDouble() == 0) {
    throw Interrupcao{edocs::Recusa::erro(QStringLiteral("Nosso Número em branco ou Inválido (") +
                                          d.NossoNumero + u')')};
  }
  try {
    comp->imprimeSemPreview(c, d);
  } catch (const ErroComponente& e) {
    throw Interrupcao{edocs::Recusa::erro(QString::fromUtf8(e.what()))};
  }
}
}  // namespace recebiveis
