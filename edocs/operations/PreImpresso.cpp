/*
 * Prints a selection of invoices on forms through the lp command and cancels the ones already
 * printed. imprimirNotasFormulario checks the selection, has the first number confirmed, then for
 * each invoice loads data and layout, writes a PDF, waits for lp and only then sets situation "A".
 * The order matters, because cancelarNotaImpressa accepts only "A" and validarSelecaoImpressao
 * only "D". cancelarImpressao runs the dialog and calls cancelarNotaImpressa for the invoices,
 * each in its own transaction. The first failure ends either loop, and invoices finished before it
 * keep their new situation.
 */
#include "edocs/operations/PreImpresso.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Session.h"
#include "edocs/documents/LayoutNotaFiscal.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/operations/SaidasNFe.h"
#include "edocs/rules/SituacaoNFe.h"
#include "frame/Arquivos.h"
#include "frame/routines/Funcoes.h"
#include "platform/reports/Renderer.h"

namespace edocs {

namespace {

// The warning in validarSelecaoImpressao spells out 50 in its text, so the two have to change
// together.
constexpr int kMaximoNotas = 50;

// A null number becomes an empty text, since converting it directly would show "0".
QString numeroNota(const QVariant& numero) {
  return numero.isNull() ? QString() : QString::number(numero.toLongLong());
}

// The selection's ticks come back whatever happened to the run.
class RemarcaSelecao {
 public:
  // Both arguments are kept by reference, so the list must outlive this object. Declaring it right
  // after the list is enough, as locals are destroyed in reverse order.
  RemarcaSelecao(JanelaEdoc& j, const QList<NFeSelecionada>& s) : j_(j), s_(s) {}
  // An exception leaving a destructor ends the program, so a failure to restore the ticks goes to
  // the log instead.
  ~RemarcaSelecao() {
    try {
      j_.marcarSelecionadosNFe(s_);
    } catch (const std::exception& e) {
      j_.log().exibirLog(mensagemErro(e), CorLog::Vermelho);
    }
  }

 private:
  JanelaEdoc& j_;
  const QList<NFeSelecionada>& s_;
};

}  // namespace

// The first rule that fails gives its warning and ends the check. 50 invoices pass and 51 do not,
// and a single invoice outside "D" refuses the whole selection.
bool validarSelecaoImpressao(JanelaEdoc& janela, const QList<NFeSelecionada>& selecao) {
  DialogosEdoc& d = janela.dialogos();
  if (selecao.isEmpty()) {
    d.aviso(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "));
    return false;
  }
  if (selecao.size() > kMaximoNotas) {
    d.aviso(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 Notas"));
    return false;
  }
  for (const NFeSelecionada& n : selecao) {
    if (n.situacao != QLatin1String("D")) {
      d.aviso(QStringLiteral("Atenção! Somente é permitido imprimir Notas em Digitação!"));
      return false;
    }
  }
  return true;
}

QString midiaFormulario(double largura, double altura) {
  return QStringLiteral("Custom.%1x%2mm")
      .arg(QString::number(largura, 'g', 6), QString::number(altura, 'g', 6));
}

QStringList argumentosImpressaoFormulario(const QString& arquivo, const QString& midia,
                                          const QString& impressora) {
  QStringList a;
  // With a blank printer "-d" is left out altogether, which leaves the choice to the print
  // system's default.
  if (!impressora.trimmed().isEmpty()) a << QStringLiteral("-d") << impressora.trimmed();
  a << QStringLiteral("-o") << QStringLiteral("media=") + midia;
  // The absolute path never reads as an option.
  a << QFileInfo(arquivo).absoluteFilePath();
  return a;
}

void imprimirFormulario(const QString& arquivo, const QString& midia, const QString& impressora) {
  const QString programa = qEnvironmentVariableIsEmpty("ZORVA_LP")
                               ? QStringLiteral("lp")
                               : qEnvironmentVariable("ZORVA_LP");
  QProcess lp;
  // The arguments go as a list with no shell between, so spaces in a path or printer name need no
  // quoting.
  lp.start(programa, argumentosImpressaoFormulario(arquivo, midia, impressora));
  if (!lp.waitForStarted(10000))
    throw ErroSaida(
        QStringLiteral("Não foi possível executar o comando de impressão (%1).").arg(programa));
  // lp gets 60 seconds. After that it is killed and given one more second to end, so that no
  // running process is left when lp is destroyed.
  if (!lp.waitForFinished(60000)) {
    lp.kill();
    lp.waitForFinished(1000);
    throw ErroSaida(QStringLiteral("O sistema de impressão não respondeu."));
  }
  // The exit code means something only after a normal exit, so a crashed command counts as a
  // refusal too.
  if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    const QString saida = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    // The cause is recognised by the word "destination" in the error output; any other text is
    // passed on to the user as it came.
    if (saida.contains(QLatin1String("destination"), Qt::CaseInsensitive))
      throw ErroSaida(QStringLiteral(
          "Nenhuma impressora padrão configurada: configure uma impressora no sistema de "
          "impressão."));
    throw ErroSaida(QStringLiteral("O sistema de impressão recusou o documento: %1").arg(saida));
  }
}

// The user name is compared without regard to case or surrounding spaces. Without a matching row
// the result is empty, and argumentosImpressaoFormulario then names no printer.
QString impressoraPreferida(data::Session& s) {
  const data::Result r = s.exec(
      QStringLiteral("SELECT p.impressora FROM zorva.usuario_preferencias p"
                     "  JOIN zorva_rh.funcionario f ON f.id_entidade = p.id_entidade"
                     " WHERE upper(trim(f.username)) = upper(trim(zorva.usuario())) LIMIT 1"));
  return r.rowCount() ? r.text(0, 0).trimmed() : QString();
}

void setarSituacaoNotaImpressa(data::Session& s, double id) {
  data::Transaction tx(s);
  s.exec(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'A'"
                        " WHERE id_nota_fiscal = $1"),
         {{id, data::FieldType::Float}});
  tx.commit();
}

void imprimirNotasFormulario(JanelaEdoc& janela,
                             const std::function<bool(double numero)>& confirmarNumero) {
  const QList<NFeSelecionada> selecao = janela.selecionarNFe();
  RemarcaSelecao remarca(janela, selecao);
  if (!validarSelecaoImpressao(janela, selecao)) return;
  // Only the first number is confirmed. Refusing it ends the run before anything is printed, and
  // remarca still restores the ticks.
  if (!confirmarNumero(selecao.first().numero_documento.toDouble())) return;

  data::Session& s = janela.sessao();
  // Declared outside the try block so that the handler can name the invoice being worked on; it is
  // still empty when the failure comes before the loop.
  QString atual;
  try {
    FontesDadosLayout fontes(s);
    const CatalogoCamposLayout catalogo = fontes.catalogo();
    const QString impressora = impressoraPreferida(s);
    QTemporaryDir pasta(QDir(PastaTemporaria()).filePath(QStringLiteral("formularios-XXXXXX")));
    if (!pasta.isValid())
      throw ErroSaida(QStringLiteral("Não foi possível criar a pasta temporária de impressão."));
    for (const NFeSelecionada& n : selecao) {
      atual = numeroNota(n.numero_documento);
      // The layout id, the category text and the queries handed to montarDocumento are all read
      // from fontes after this call, so it has to come first for each invoice.
      fontes.abrir(n.id_nota_fiscal);
      // A category without a layout stops the whole run here, not just this invoice; those already
      // printed stay marked.
      if (fontes.idLayout() <= 0) {
        janela.dialogos().erro(QStringLiteral("Layout não cadastrado na Categoria ") +
                               fontes.descricaoCategoria() +
                               QStringLiteral("! Por favor, verifique!"));
        return;
      }
      const RegistroLayout registro = lerRegistroLayout(s, fontes.idLayout());
      // A missing record and a record with a blank model are refused alike. The message shows the
      // description when there is a record and the id when there is none.
      if (!registro.existe || registro.layout.trimmed().isEmpty())
        throw ErroLayout(
            QStringLiteral("O Layout %1 da Categoria %2 não possui modelo "
                           "definido! Por favor, verifique!")
                .arg(registro.existe ? registro.descricao : QString::number(fontes.idLayout()),
                     fontes.descricaoCategoria()));
      LayoutNotaFiscal layout;
      try {
        layout = lerLayout(registro.layout, catalogo);
      } catch (const ErroLayout& e) {
        // Thrown again with the layout's description in front, because the parser's message alone
        // would not tell the user which layout to correct.
        throw ErroLayout(QStringLiteral("Layout \"%1\": %2").arg(registro.descricao, e.mensagem()));
      }
      const reports::Document doc = montarDocumento(
          layout, *fontes.Q_NotaFiscal, *fontes.Q_ItemNota, fontes.Q_Imprime_Comprovante_Retencao);
      const QString arquivo =
          pasta.filePath(QStringLiteral("nota-%1.pdf").arg(qint64(n.id_nota_fiscal)));
      reports::writePdf(doc, arquivo, {QStringLiteral("Nota Fiscal ") + atual});
      imprimirFormulario(arquivo, midiaFormulario(layout.largura, layout.altura), impressora);
      QFile::remove(arquivo);
      // Reached only when lp ended with success, so a refused form leaves its invoice in "D" and
      // it can be selected again.
      setarSituacaoNotaImpressa(s, n.id_nota_fiscal);
      janela.log().exibirLog(QStringLiteral("Nota ") + atual + QStringLiteral(" impressa."),
                             CorLog::Verde);
    }
  } catch (const std::exception& e) {
    // ErroSaida and ErroLayout carry a text already written for the user; any other exception gets
    // its text from mensagemErro.
    const QString texto =
        dynamic_cast<const ErroSaida*>(&e)    ? static_cast<const ErroSaida&>(e).mensagem()
        : dynamic_cast<const ErroLayout*>(&e) ? static_cast<const ErroLayout&>(e).mensagem()
                                              : mensagemErro(e);
    const QString mensagem =
        QStringLiteral("Não foi possível imprimir a nota ") + atual + QStringLiteral(".\r") + texto;
    janela.log().exibirLog(mensagem, CorLog::Vermelho);
    janela.dialogos().erro(mensagem);
  }
}

// With habilitar false and habilitarNoErro true only comprovante and documentos are enabled. The
// form cancellation also needs the abaRomaneioAtiva flag.
BotoesImpressao habilitaControlesImpressao(bool habilitar, bool habilitarNoErro,
                                           bool abaRomaneioAtiva) {
  BotoesImpressao b;
  b.cancelaIntegral = habilitar;
  b.comprovante = habilitar || habilitarNoErro;
  b.documentos = habilitar || habilitarNoErro;
  b.cancelaFormulario = habilitar && abaRomaneioAtiva;
  return b;
}

void cancelarNotaImpressa(JanelaEdoc& janela, const DadosCancelamento& dados, double id) {
  data::Session& s = janela.sessao();
  const data::Result r =
      s.exec(QStringLiteral("SELECT situacao, justificativa_cancelamento,"
                            " coalesce(data_cancelamento, sysdate())"
                            "  FROM zorva_nfe.nota_fiscal WHERE id_nota_fiscal = $1"),
             {{id, data::FieldType::Float}});
  // An id that is not found gets the same warning as an invoice in another situation. This is
  // checked before dados.cancelamento_nota, so the warning appears even when the dialog was not
  // confirmed.
  if (r.rowCount() == 0 || r.text(0, 0) != QLatin1String("A")) {
    janela.dialogos().aviso(
        QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na "
                       "situação \"Impressa\"!"));
    return;
  }
  if (!dados.cancelamento_nota) return;
  data::Transaction tx(s);
  try {
    // The date stored earlier, or else the database's current one, is read once and used for both
    // updates, so the two sides record the same moment.
    const QDateTime data = r.value(0, 2).toDateTime();
    cancelarNFeBanco(s, dados, id, data, r.text(0, 1));
    // No manager answers for a form: the cancellation is the invoice's situation too.
    s.execOne(QStringLiteral("UPDATE zorva_nfe.nota_fiscal SET situacao = 'C',"
                             " data_cancelamento = $2 WHERE id_nota_fiscal = $1"),
              {{id, data::FieldType::Float}, {data}});
    tx.commit();
  } catch (const std::exception& e) {
    if (int(ValorConfiguracao(s, QStringLiteral("CODIGO_PAIS_EMPRESA")).toDouble()) != 5860)
      janela.dialogos().erro(QStringLiteral("Ocorreu um erro durante o cancelamento da Nota.") +
                             QLatin1Char('\r') +
                             QStringLiteral("Verifique a mensagem destacada em vermelho no campo "
                                            "\"\"Progresso\"\" !"));
    tx.rollback();
    // The caller's loop ends with this exception, so the invoices after this one are not tried.
    throw ErroEdoc(mensagemErro(e));
  }
}

bool cancelarImpressao(JanelaEdoc& janela, DialogoCancelamento& dialogo, int imprime) {
  DadosCancelamento dados;
  QList<NFeSelecionada> selecao;
  try {
    selecao = janela.selecionarNFe();
    if (verificaSelecaoCancelamento(janela, selecao, EntradaCancelamento(), dados) &&
        janela.dialogos().pergunta(QStringLiteral("Deseja realmente Cancelar esta(s) Nota(s)?"))) {
      // The answer fields are reset before the dialog runs, so a true cancelamento_nota afterwards
      // can only come from the dialog.
      dados.justificativa.clear();
      dados.cancelamento_nota = false;
      janela.habilitaBotoes(false, false);
      selecao = janela.selecionarNFe();
      dialogo.executar(selecao, dados.tipo, dados);
      if (dados.cancelamento_nota) {
        dados.reimprime = imprime;
        for (const NFeSelecionada& n : selecao) {
          // An invoice for which VerificaBO answers true is passed over without a message from
          // here, and the loop goes on.
          if (VerificaBO(janela.sessao(), n.id_nota_fiscal)) continue;
          cancelarNotaImpressa(janela, dados, n.id_nota_fiscal);
        }
      }
      janela.marcarSelecionadosNFe(selecao);
    }
  } catch (const std::exception& e) {
    // The failure skipped the marking at the end of the try block, so it is done here. Its own
    // handler keeps a second error from hiding the first or leaving the buttons disabled.
    try {
      janela.marcarSelecionadosNFe(selecao);
    } catch (const std::exception& m) {
      janela.log().exibirLog(mensagemErro(m), CorLog::Vermelho);
    }
    janela.log().exibirLog(QString(), CorLog::Vermelho);
    janela.log().exibirLog(mensagemErro(e), CorLog::Vermelho);
  }
  janela.habilitaBotoes(true, false);
  // Tells whether the dialog was confirmed, not whether the cancellations succeeded: a failure
  // after the confirmation still returns true.
  return dados.cancelamento_nota;
}

}  // namespace edocs
