// Pre-printed invoices of the company that does not issue NF-e (company 12 of the demo):
// the selection refused before anything prints, each invoice printed on the form of
// its category's layout through the print system (a recording program in place of lp,
// keeping the arguments and the PDF it got) and marked printed one by one, the run
// stopped by a category without layout, a layout the queries cannot fill or a print
// system without printer, and the cancellation of printed invoices.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "tests/edocs/CenarioEdoc.h"
#include "tests/edocs/Impressao.h"
#include "edocs/rules/CancelamentoNFe.h"
#include "edocs/operations/PreImpresso.h"
#include "frame/Arquivos.h"

using teste::CenarioEdoc;

namespace {

// The print program while it lives: it records its arguments (one job a block ending
// in "--") and keeps a copy of each file it got, or fails as lp does without a printer.
class ImpressoraFormulario {
 public:
  explicit ImpressoraFormulario(bool semImpressora = false) {
    const QString script = pasta_.filePath(QStringLiteral("lp.sh"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // The failing variant writes to the error output, ends with status 1 and records nothing, so
    // trabalhos() stays empty.
    if (semImpressora)
      f.write("#!/bin/sh\necho 'lp: Error - no default destination available.' >&2\nexit 1\n");
    else
      f.write(("#!/bin/sh\nd='" + pasta_.path() +
               "'\nprintf '%s\\n' \"$@\" -- >> \"$d/args\"\n"
               "for a; do ultimo=\"$a\"; done\n"
               "n=$(ls \"$d\" | grep -c '^job')\ncp \"$ultimo\" \"$d/job$n.pdf\"\n")
                  .toUtf8());
    // The file must be closed before it is run: buffered text has to be on disk, and Linux refuses
    // to execute a file still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("ZORVA_LP", script.toUtf8());
  }
  // The variable is global to the process, so only one of these objects can be in effect at a
  // time.
  ~ImpressoraFormulario() { qunsetenv("ZORVA_LP"); }

  // The arguments of each job.
  QList<QStringList> trabalhos() const {
    QFile f(pasta_.filePath(QStringLiteral("args")));
    QList<QStringList> t;
    // No file yet means no job was sent, which the tests read as an empty list.
    if (!f.open(QIODevice::ReadOnly)) return t;
    QStringList atual;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
      // The separator closes a job. The lines "-o", "media=...", "/x.pdf", "--" become one list of
      // three, and the empty piece after the last line break is dropped below.
      if (l == QLatin1String("--")) {
        t << atual;
        atual.clear();
      } else if (!l.isEmpty()) {
        atual << l;
      }
    }
    return t;
  }
  // The text of each page of the n-th job's PDF.
  QStringList paginas(int n) const {
    // Jobs count from 0: the script names each copy after the number of job files already there,
    // so the first is job0.pdf. A file that can't be loaded has no pages and gives an empty list.
    QPdfDocument pdf;
    pdf.load(pasta_.filePath(QStringLiteral("job%1.pdf").arg(n)));
    QStringList p;
    for (int i = 0; i < pdf.pageCount(); ++i) p << pdf.getAllText(i).text();
    return p;
  }

 private:
  // The folder is deleted with the object, so arguments and PDFs have to be read while the printer
  // is in scope.
  QTemporaryDir pasta_;
};

// Lists what printing left behind in the temporary folder. The tests expect nothing there after
// successful runs and after failed ones.
QStringList sobras() {
  return QDir(PastaTemporaria())
      .entryList({QStringLiteral("formularios-*")}, QDir::AllEntries | QDir::NoDotAndDotDot);
}

struct Confirmacao {
  bool resposta = true;
  QList<double> pedidos;
  // The returned function keeps a pointer to this object, which must outlive the run. It reads
  // resposta when it is called, so a test can change the answer between runs while pedidos keeps
  // growing.
  std::function<bool(double)> operator()() {
    return [this](double n) {
      pedidos << n;
      return resposta;
    };
  }
};

// The dialog as the cancellation run sees it: confirms (or not) with a justification.
class DialogoTeste : public edocs::DialogoCancelamento {
 public:
  bool confirma = true;
  int vezes = 0;
  // The result goes back through dados. The counter lets a test prove that the dialog was not
  // opened at all.
  void executar(const QList<edocs::NFeSelecionada>&, const QString&,
                edocs::DadosCancelamento& dados) override {
    ++vezes;
    dados.dadosCancelamento(QStringLiteral("Formulário impresso com erro"), QStringLiteral("D"), 0,
                            0, 0, confirma);
  }
};

class PreImpresso : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_DATABASE(); }

  // The typing invoices of company 12 of a category (7 customer returns, 8 rural producers).
  QList<edocs::NFeSelecionada> emDigitacao(int categoria, int limite) {
    // The inner query names nota_fiscal in full to tie its row to the outer one. limite is only an
    // upper bound, so the tests check how many invoices they got.
    return c.notas(QStringLiteral("codigo_empresa = 12 AND situacao = 'D' AND EXISTS (SELECT 1"
                                  " FROM zorva_mat.nota_entrada e WHERE e.id_nota_fiscal ="
                                  " nota_fiscal.id_nota_fiscal AND"
                                  " e.sequencial_categoria_entrada = %1)")
                       .arg(categoria),
                   limite);
  }
  // Asks the database, because the copy in n keeps the status it had when it was selected.
  QString situacao(const edocs::NFeSelecionada& n) {
    return c.coluna(n.id_nota_fiscal, "situacao");
  }

  CenarioEdoc c;
};

}  // namespace

TEST_F(PreImpresso, SelecaoRecusadaNadaImpresso) {
  ImpressoraFormulario impressora;
  edocs::NFeSelecionada d;
  // Only the status is filled in. That is enough here, since the selection has to be refused
  // before an invoice's data is needed.
  d.situacao = QStringLiteral("D");
  edocs::NFeSelecionada a = d;
  a.situacao = QStringLiteral("A");
  const struct {
    QList<edocs::NFeSelecionada> selecao;
    const char* aviso;
  } casos[] = {
      {{}, "Atenção! Selecione uma nota para prosseguir! "},
      {QList<edocs::NFeSelecionada>(51, d),
       "Atenção! Envio não permitido, selecione no máximo 50 Notas"},
      {{d, a, d}, "Atenção! Somente é permitido imprimir Notas em Digitação!"},
  };
  Confirmacao confirmacao;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.aviso);
    // Warnings add up in the window, so they are cleared to let each case expect exactly one.
    c.janela.avisos.clear();
    c.janela.selecao = caso.selecao;
    edocs::imprimirNotasFormulario(c.janela, confirmacao());
    EXPECT_EQ(c.janela.avisos, QStringList{QString::fromUtf8(caso.aviso)});
  }
  // The refusal comes before the question about the form number, and so before any print job.
  EXPECT_TRUE(confirmacao.pedidos.isEmpty());
  EXPECT_TRUE(impressora.trabalhos().isEmpty());
  // Fifty is the most a run takes.
  c.janela.avisos.clear();
  // Calls the check alone: these fifty copies have no invoice behind them that could be printed.
  EXPECT_TRUE(edocs::validarSelecaoImpressao(c.janela, QList<edocs::NFeSelecionada>(50, d)));
  EXPECT_TRUE(c.janela.avisos.isEmpty());
}

TEST_F(PreImpresso, CadaNotaNoFormularioDoSeuLayoutEMarcadaImpressa) {
  ImpressoraFormulario impressora;
  const QList<edocs::NFeSelecionada> produtor = emDigitacao(8, 1), devolucao = emDigitacao(7, 1);
  ASSERT_EQ(produtor.size(), 1);
  ASSERT_EQ(devolucao.size(), 1);
  // The order matters below: the first invoice is the one whose number is asked for, and job 0 and
  // job 1 follow the selection.
  c.janela.selecao = {produtor[0], devolucao[0]};

  // The number of the first form is asked for; refused, nothing prints.
  Confirmacao confirmacao;
  confirmacao.resposta = false;
  edocs::imprimirNotasFormulario(c.janela, confirmacao());
  // Asked once, with the first invoice's number, and not once for each invoice in the selection.
  EXPECT_EQ(confirmacao.pedidos, QList<double>{produtor[0].numero_documento.toDouble()});
  EXPECT_TRUE(impressora.trabalhos().isEmpty());
  EXPECT_EQ(situacao(produtor[0]), "D");

  confirmacao.resposta = true;
  // The refused run sent nothing, so the jobs read next belong to this run alone.
  edocs::imprimirNotasFormulario(c.janela, confirmacao());
  const QList<QStringList> trabalhos = impressora.trabalhos();
  ASSERT_EQ(trabalhos.size(), 2);
  for (const QStringList& t : trabalhos) {
    ASSERT_EQ(t.size(), 3) << t.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(t[0], "-o");
    EXPECT_EQ(t[1], "media=Custom.180x180mm");
    // The file name itself differs from run to run, so only its form is checked.
    EXPECT_TRUE(QDir::isAbsolutePath(t[2]) && t[2].endsWith(QLatin1String(".pdf")));
  }
  // Each on the form of its category: the general form, then the customer returns'.
  const QString nome0 = c.coluna(produtor[0].id_nota_fiscal, "nome_dest");
  const QString nome1 = c.coluna(devolucao[0].id_nota_fiscal, "nome_dest");
  const QStringList p0 = impressora.paginas(0), p1 = impressora.paginas(1);
  // One page each: every invoice is a job of its own, holding nothing of the other.
  ASSERT_EQ(p0.size(), 1);
  ASSERT_EQ(p1.size(), 1);
  EXPECT_TRUE(p0[0].contains(nome0));
  // The title belongs to the customer returns' form, so its absence here and its presence in the
  // other job prove that the layout follows the category.
  EXPECT_FALSE(p0[0].contains(QStringLiteral("DEVOLUÇÃO DE VENDA")));
  EXPECT_TRUE(p1[0].contains(nome1));
  EXPECT_TRUE(p1[0].contains(QStringLiteral("DEVOLUÇÃO DE VENDA")));

  EXPECT_EQ(situacao(produtor[0]), "A");
  EXPECT_EQ(situacao(devolucao[0]), "A");
  EXPECT_TRUE(c.janela.erros.isEmpty()) << c.janela.erros.join('|').toStdString();
  // Two runs were made so far, the refused one and the printed one, and each gives one entry.
  EXPECT_EQ(c.janela.marcacoes.size(), 2);  // the ticks come back after every run
  EXPECT_TRUE(sobras().isEmpty());

  // Printed invoices are not printed again.
  c.janela.selecao =
      c.notas(QStringLiteral("id_nota_fiscal = %1").arg(qint64(produtor[0].id_nota_fiscal)), 1);
  // The selection was read again and now carries status A, so it is refused. The job count stays
  // at 2.
  edocs::imprimirNotasFormulario(c.janela, confirmacao());
  EXPECT_EQ(c.janela.avisos.last(), "Atenção! Somente é permitido imprimir Notas em Digitação!");
  EXPECT_EQ(impressora.trabalhos().size(), 2);
}

TEST_F(PreImpresso, FalhaParaAExecucaoENotasAnterioresFicamImpressas) {
  // The return is placed between two producer invoices, to show both what happened before the
  // failure and that nothing happens after it.
  const QList<edocs::NFeSelecionada> produtor = emDigitacao(8, 2), devolucao = emDigitacao(7, 1);
  ASSERT_EQ(produtor.size(), 2);
  ASSERT_EQ(devolucao.size(), 1);
  const QString numero = QString::number(devolucao[0].numero_documento.toLongLong());
  // With impressas 1 the first producer invoice was printed before the return failed. With 0 the
  // very first job failed. A %1 in the text stands for the number of the invoice that failed.
  const struct {
    const char* caso;
    const char* preparo;
    bool semImpressora;
    int impressas;  // of the selection (producer, return, producer)
    const char* erro;
  } casos[] = {
      {"category without layout",
       "UPDATE zorva_mat.categoria_nota_entrada SET id_layout_nota_fiscal = NULL"
       " WHERE sequencial_categoria_entrada = 7",
       false, 1, "Layout não cadastrado na Categoria DEVOLUÇÃO DE VENDA! Por favor, verifique!"},
      {"layout naming a column the queries lack",
       "UPDATE zorva_fis.layout_nota_fiscal SET layout = replace(layout, 'TEXTO_ITEM',"
       " 'TEXTO_LIVRE') WHERE id_layout_nota_fiscal = 2",
       false, 1,
       "Não foi possível imprimir a nota %1.\rLayout \"Formulário Devolução de Venda\": Layout "
       "inválido: campo desconhecido \"RBpp_ItemNota.TEXTO_LIVRE\" em itens.campos[1]."},
      {"layout without document",
       "UPDATE zorva_fis.layout_nota_fiscal SET layout = NULL WHERE id_layout_nota_fiscal = 2",
       false, 1,
       "Não foi possível imprimir a nota %1.\rO Layout Formulário Devolução de Venda da "
       "Categoria DEVOLUÇÃO DE VENDA não possui modelo definido! Por favor, verifique!"},
      {"no printer", "SELECT 1", true, 0,
       "Não foi possível imprimir a nota %1.\rNenhuma impressora padrão configurada: configure "
       "uma impressora no sistema de impressão."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // Each case breaks the data and may mark an invoice as printed. The transaction lets ROLLBACK
    // undo both, so the next case finds all three in status D again.
    ASSERT_TRUE(c.db.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(c.db.exec(QString::fromUtf8(caso.preparo)));
    // Created anew in each pass, so its folder is empty and the job count covers this case only.
    ImpressoraFormulario impressora(caso.semImpressora);
    c.janela.erros.clear();
    c.janela.selecao = {produtor[0], devolucao[0], produtor[1]};
    Confirmacao confirmacao;
    edocs::imprimirNotasFormulario(c.janela, confirmacao());
    const QString erro = QString::fromUtf8(caso.erro);
    // Without a printer the first invoice in the selection is the one that fails. In the other
    // cases it is the return.
    const QString numeroFalha =
        caso.semImpressora ? QString::number(produtor[0].numero_documento.toLongLong()) : numero;
    // arg() is used only where the text has a %1, because the message about the missing layout
    // names no invoice. The exact list also proves that the run reports a single error.
    EXPECT_EQ(c.janela.erros,
              QStringList{erro.contains(QLatin1String("%1")) ? erro.arg(numeroFalha) : erro});
    EXPECT_EQ(impressora.trabalhos().size(), caso.impressas);
    EXPECT_EQ(situacao(produtor[0]), caso.impressas > 0 ? "A" : "D");
    EXPECT_EQ(situacao(devolucao[0]), "D");
    // The third invoice has the same category as the first and could have been printed, so status
    // D shows that the run stopped at the failure.
    EXPECT_EQ(situacao(produtor[1]), "D");
    EXPECT_TRUE(sobras().isEmpty());
    // Comes after the status checks, which have to see the changes made inside the transaction.
    ASSERT_TRUE(c.db.exec(QStringLiteral("ROLLBACK")));
  }
}

TEST_F(PreImpresso, NotasImpressasCanceladas) {
  const QList<edocs::NFeSelecionada> notas = emDigitacao(8, 2);
  ASSERT_EQ(notas.size(), 2);
  // Sets the printed status directly, so no print program is needed here. The second invoice stays
  // in typing on purpose.
  edocs::setarSituacaoNotaImpressa(c.sessao, notas[0].id_nota_fiscal);
  // Queries again at each call, so a run works with the current status and not with the one in
  // notas.
  const auto selecao = [&] {
    return c.notas(QStringLiteral("id_nota_fiscal IN (%1, %2)")
                       .arg(qint64(notas[0].id_nota_fiscal))
                       .arg(qint64(notas[1].id_nota_fiscal)),
                   2);
  };
  DialogoTeste dialogo;

  // An invoice still in typing in the selection: refused as a whole, nothing asked.
  c.janela.aoSelecionar = selecao;
  EXPECT_FALSE(edocs::cancelarImpressao(c.janela, dialogo, 1));
  EXPECT_EQ(dialogo.vezes, 0);
  EXPECT_TRUE(c.janela.perguntas.isEmpty());
  EXPECT_EQ(c.janela.avisos.size(), 1);
  // The warning must name the second invoice, the one still in typing, and not the printed one
  // beside it.
  EXPECT_TRUE(c.janela.avisos[0].startsWith(
      QStringLiteral("Não é permitido o cancelamento da(s) nota(s) ") +
      QString::number(notas[1].numero_documento.toLongLong())));

  // Only the printed one: asked, the dialog shown, the invoice cancelled.
  c.janela.aoSelecionar = [&] {
    return c.notas(QStringLiteral("id_nota_fiscal = %1").arg(qint64(notas[0].id_nota_fiscal)), 1);
  };
  // The first run is answered no and must stop before the dialog. The second, with no new answer
  // set, is expected to go through.
  c.janela.respostas = {false};
  EXPECT_FALSE(edocs::cancelarImpressao(c.janela, dialogo, 1));
  EXPECT_EQ(dialogo.vezes, 0);
  // Checked between the two runs, while exactly one question has been asked.
  EXPECT_EQ(c.janela.perguntas, QStringList{"Deseja realmente Cancelar esta(s) Nota(s)?"});
  EXPECT_TRUE(edocs::cancelarImpressao(c.janela, dialogo, 1));
  EXPECT_EQ(dialogo.vezes, 1);
  EXPECT_EQ(situacao(notas[0]), "C");
  EXPECT_EQ(c.coluna(notas[0].id_nota_fiscal, "justificativa_cancelamento"),
            "Formulário impresso com erro");
  // Only its presence is checked, as the value depends on when the test runs.
  EXPECT_FALSE(c.coluna(notas[0].id_nota_fiscal, "data_cancelamento").isEmpty());
  EXPECT_EQ(c.janela.habilitacoes.last(), qMakePair(true, false));

  // One that is not printed (any more) is announced and left as it is.
  c.janela.avisos.clear();
  edocs::DadosCancelamento dados;
  // Marks the cancellation as confirmed, so the refusal below can come only from the invoice's
  // status.
  dados.cancelamento_nota = true;
  edocs::cancelarNotaImpressa(c.janela, dados, notas[1].id_nota_fiscal);
  EXPECT_EQ(c.janela.avisos,
            QStringList{"Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na "
                        "situação \"Impressa\"!"});
  EXPECT_EQ(situacao(notas[1]), "D");
}

TEST(PreImpressoBotoes, FormularioSoNaPaginaDeRomaneios) {
  // The first two rows differ only in romaneio, and only the second expected flag changes with it.
  // In the last two, noErro brings back the last two flags while both cancel buttons stay off. The
  // expected values follow the order in which BotoesImpressao declares its fields.
  const struct {
    bool habilitar, noErro, romaneio;
    edocs::BotoesImpressao esperado;
  } casos[] = {
      {true, false, false, {true, false, true, true}},
      {true, false, true, {true, true, true, true}},
      {false, false, true, {false, false, false, false}},
      {false, true, true, {false, false, true, true}},
  };
  for (const auto& c : casos) {
    const edocs::BotoesImpressao b =
        edocs::habilitaControlesImpressao(c.habilitar, c.noErro, c.romaneio);
    SCOPED_TRACE(testing::Message() << c.habilitar << c.noErro << c.romaneio);
    EXPECT_EQ(b.cancelaIntegral, c.esperado.cancelaIntegral);
    EXPECT_EQ(b.cancelaFormulario, c.esperado.cancelaFormulario);
    EXPECT_EQ(b.comprovante, c.esperado.comprovante);
    EXPECT_EQ(b.documentos, c.esperado.documentos);
  }
}

// The user name is first taken from whoever holds it and then given to an employee whose
// preference is this printer, so the lookup can't end at another employee.
TEST_F(PreImpresso, NaImpressoraPreferidaDoUsuario) {
  // The session's user takes the demo's preference ("Expedicao").
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_rh.funcionario SET username = NULL WHERE username = zorva.usuario();"
      "UPDATE zorva_rh.funcionario SET username = zorva.usuario()"
      " WHERE codigo_funcionario = (SELECT min(f.codigo_funcionario) FROM zorva_rh.funcionario f"
      "   JOIN zorva.usuario_preferencias p ON p.id_entidade = f.id_entidade"
      "  WHERE p.impressora = 'Expedicao')")));
  ImpressoraFormulario impressora;
  c.janela.selecao = emDigitacao(8, 1);
  ASSERT_EQ(c.janela.selecao.size(), 1);
  Confirmacao confirmacao;
  edocs::imprimirNotasFormulario(c.janela, confirmacao());
  const QList<QStringList> trabalhos = impressora.trabalhos();
  ASSERT_EQ(trabalhos.size(), 1);
  // The preferred printer adds "-d" and its name to the usual three arguments.
  ASSERT_EQ(trabalhos[0].size(), 5);
  // Compares the first four and leaves out the fifth, the file path, which changes with each run.
  EXPECT_EQ(trabalhos[0].mid(0, 4),
            (QStringList{"-d", "Expedicao", "-o", "media=Custom.180x180mm"}));
}
