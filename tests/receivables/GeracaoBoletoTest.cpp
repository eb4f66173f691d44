// Slip runs of the work window against the demo's receivables: the invoice 8103 (charge
// type in homologation) and 8101 (approved without a reference key) of company 1, on the
// Banco do Brasil account 1. PDFs, merge and notification rows are real; what is shown
// and printed is recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QBuffer>

#include "edocs/rules/ContextoEdoc.h"
#include "frame/Arquivos.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "platform/data/Query.h"
#include "platform/system/Pdf.h"
#include "platform/widgets/SilentAbort.h"
#include "receivables/windows/U_EdocImpressaoBoleto.h"
#include "receivables/windows/U_Rel_DivergenciaHomologacao.h"
#include "bank_slips/layouts/Boleto.h"
#include "tests/support/TestDatabase.h"

using namespace recebiveis;

namespace {

class LogGravado : public edocs::LogProgresso {
 public:
  QStringList linhas;
  void exibirLog(const QString& texto, edocs::CorLog) override { linhas << texto; }
  void limparLog() override { linhas.clear(); }
};

class ComponenteGravado : public ComponenteCobreBemX {
 public:
  QList<DocumentoCobreBemX> documentos;
  ContaCobreBemX conta;
  void imprimeSemPreview(const ContaCobreBemX& c, const DocumentoCobreBemX& d) override {
    conta = c;
    documentos << d;
  }
};

class GeracaoBoleto : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
    w = std::make_unique<TF_eDocImpressaoBoleto>(sessao());
    w->Empresa = 1;
    w->saidas.erro = [this](const QString& t) { erros << t; };
    w->saidas.aviso = [this](const QString& t) { avisos << t; };
    w->saidas.informacao = [this](const QString& t) { informacoes << t; };
    w->saidas.avisoNossoNumero = [this](const QString& t, const QVariant&) { avisos << t; };
    w->saidas.abre = [this](const QString& f) { return abertos << f, true; };
    w->saidas.imprime = [this](const QString& f) { return impressos << f, true; };
    w->saidas.relatorioDivergencias = [this](data::Session& s) {
      relatorios << db->scalar(
          QStringLiteral("SELECT count(*) FROM zorva_fin.divergencia_homologacao_boleto"));
      (void)s;
    };
    w->gerente.mostraNFeOuNFSe = [] { return false; };
    w->gerente.mostraNFSe = [] { return false; };
    w->gerente.log = [this] { return &log; };
  }
  void TearDown() override {
    w.reset();
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }
  QString q(const QString& sql) { return db->scalar(sql); }
  void x(const QString& sql) { ASSERT_TRUE(db->exec(sql)); }
  void notas(const QList<qlonglong>& ids) { PreencheClausulaIn(sessao(), 9, ids); }

  std::unique_ptr<testing_support::TestDatabase> db;
  std::unique_ptr<TF_eDocImpressaoBoleto> w;
  QStringList erros, avisos, informacoes, abertos, impressos, relatorios;
  LogGravado log;
};

TEST_F(GeracaoBoleto, AnInvoicesSlipsAreStoredNotifiedMergedAndPrinted) {
  notas({95103});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opEnviar, true, false));
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();

  // three slips, one our number each, the typeable line on each title
  EXPECT_EQ(
      q("SELECT string_agg(numero_titulo_banco::text, ',' ORDER BY sequencial_titulo_receber)"
        " FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber IN (39001, 39002, 39003)"),
      "12345670000001001,12345670000001002,12345670000001003");
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"
              " WHERE substr(boleto_impresso, 1, 4) = '%PDF'::bytea AND origem = 'A' AND "
              "valor_boleto > 0"),
            "3");
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber"
              " WHERE sequencial_titulo_receber IN (39001, 39002, 39003) AND "
              "length(linha_digitavel_boleto) = 54"),
            "3");
  // the bar code's free field as the typeable line carries it: the bank's 7-digit covenant
  // form, "000000" + covenant + 10-digit sequence + wallet, as the bank registered it
  EXPECT_EQ(q("SELECT substr(d, 5, 5) || substr(d, 11, 10) || substr(d, 22, 10)"
              "  FROM (SELECT regexp_replace(linha_digitavel_boleto, '[^0-9]', '', 'g') AS d"
              "          FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber = 39001) l"),
            "0000001234567000000100117");
  // the account's observation, one sentence a line, the last one without its full stop kept
  EXPECT_EQ(
      q("SELECT linha_instrucao_1 || '|' || linha_instrucao_2 || '|' || linha_instrucao_3 || '|' "
        "|| linha_instrucao_4"
        "  FROM zorva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = 39001"),
      QString::fromUtf8(
          "Não receber após 30 dias do vencimento.|Após o vencimento cobrar multa de R$ 24,69.|"
          "Juros de R$ 0,41 por dia de atraso.|Sujeito a Protesto após 5 dias do Vencimento"));
  // the pair in homologation: a reference key per slip, a history row each, the warning
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.historico_homologacao WHERE tipo = 'B' AND "
              "sequencial_conta_corrente = 1"),
            "3");
  EXPECT_NE(
      q("SELECT chave_boleto FROM zorva_fin.homologacao_boleto WHERE id_especie_cobranca = 2"), "");
  EXPECT_EQ(avisos.count(QString::fromUtf8("ATENÇÃO! Conta Corrente em Homologação!")), 3);
  // one e-mail per slip to the client's financial address, the slip attached
  EXPECT_EQ(q("SELECT count(*) FROM zorva.notificacao n JOIN zorva.notificacao_anexo a USING "
              "(id_notificacao)"
              " WHERE n.tabela = 'ZORVA_FIN.TITULO_RECEBER' AND n.destinatario = "
              "'financeiro.cliente3@demonstracao.com.br'"
              "   AND substr(a.anexo, 1, 4) = '%PDF'::bytea"),
            "3");
  // merged into one file of three pages and printed
  ASSERT_EQ(impressos.size(), 1);
  EXPECT_EQ(sys::pdfPageSizes(impressos[0]).size(), 3);
  EXPECT_TRUE(abertos.isEmpty());

  // again, sending only what is not stored: the stored slips are e-mailed again, nothing
  // new is stored and nothing printed
  impressos.clear();
  w->setEnviaBoletoApenasSeNaoExistir(1);
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opEnviar, true, false));
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "3");
  EXPECT_EQ(q("SELECT count(*) FROM zorva.notificacao WHERE tabela = 'ZORVA_FIN.TITULO_RECEBER'"),
            "6");
  EXPECT_TRUE(impressos.isEmpty());
}

// The slips of a run share their fonts: each stored slip is still a file of its own that a
// viewer reads, showing its own title's line and amount, and the merged print shows them
// in order.
TEST_F(GeracaoBoleto, EachStoredSlipOfARunReadsBackOnItsOwn) {
  notas({95103});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opEnviar, true, false));
  ASSERT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
  const auto texto = [](const QByteArray& bytes, int pagina) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&b);
    if (pdf.status() != QPdfDocument::Status::Ready || pagina >= pdf.pageCount())
      return QStringLiteral("(not read)");
    return pdf.getAllText(pagina).text().simplified();
  };
  const QStringList titulos = {QStringLiteral("39001"), QStringLiteral("39002"),
                               QStringLiteral("39003")};
  QStringList linhas, valores;
  for (const QString& t : titulos) {
    linhas << q(QStringLiteral("SELECT linha_digitavel_boleto FROM zorva_fin.titulo_receber"
                               " WHERE sequencial_titulo_receber = %1")
                    .arg(t));
    valores << q(QStringLiteral(
                     "SELECT to_char(valor, 'FM999G990D00') FROM zorva_fin.titulo_receber"
                     " WHERE sequencial_titulo_receber = %1")
                     .arg(t))
                   .replace(u',', u'#')
                   .replace(u'.', u',')
                   .replace(u'#', u'.');
  }
  for (int i = 0; i < titulos.size(); ++i) {
    SCOPED_TRACE(titulos[i].toStdString());
    const QByteArray pdf = QByteArray::fromBase64(
        q(QStringLiteral("SELECT encode(boleto_impresso, 'base64') FROM "
                         "zorva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber = %1")
              .arg(titulos[i]))
            .toLatin1());
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString t = texto(pdf, 0);
    ASSERT_FALSE(linhas[i].isEmpty());
    EXPECT_TRUE(t.contains(linhas[i])) << linhas[i].toStdString() << " in: " << t.toStdString();
    EXPECT_TRUE(t.contains(valores[i])) << valores[i].toStdString();
    for (int j = 0; j < titulos.size(); ++j)
      if (j != i) {
        EXPECT_FALSE(t.contains(linhas[j])) << "another slip's line";
      }
  }
  ASSERT_EQ(impressos.size(), 1);
  QFile junto(impressos[0]);
  ASSERT_TRUE(junto.open(QIODevice::ReadOnly));
  const QByteArray bytes = junto.readAll();
  for (int i = 0; i < titulos.size(); ++i)
    EXPECT_TRUE(texto(bytes, i).contains(linhas[i])) << "merged page " << i;
}

TEST_F(GeracaoBoleto, ShowingOpensTheMergedFileForAUserWhoOpensDocuments) {
  x("UPDATE zorva_rh.funcionario SET modo_emissao_documento_edoc = 'V' WHERE username = "
    "zorva.usuario()");
  x("INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username, "
    "modo_emissao_documento_edoc)"
    " SELECT 99001, 'Teste', zorva.usuario(), 'V' WHERE NOT EXISTS"
    " (SELECT 1 FROM zorva_rh.funcionario WHERE username = zorva.usuario())");
  notas({95103});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, false, false));
  EXPECT_EQ(abertos.size(), 1);
  EXPECT_TRUE(impressos.isEmpty());
  EXPECT_EQ(q("SELECT count(*) FROM zorva.notificacao WHERE tabela = 'ZORVA_FIN.TITULO_RECEBER'"),
            "0");
}

TEST_F(GeracaoBoleto, AHomologatedPairWhoseSettingsChangedGetsNoSlip) {
  notas({95101});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, false, false));
  // approved without a reference key: the count divergence for each title, no slip
  EXPECT_EQ(erros.count(QString::fromUtf8("Chave inválida! Não é possível gerar o boleto porque a "
                                          "parametrização homologada foi alterada!")),
            2);
  EXPECT_EQ(relatorios, QStringList({"1", "1"}));
  EXPECT_EQ(
      q("SELECT valor_antigo || '/' || valor_novo FROM zorva_fin.divergencia_homologacao_boleto"),
      "-1/57");
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "0");
  EXPECT_EQ(informacoes, QStringList({"Nenhum Boleto a Ser Impresso!"}));
  // the report lists the divergence with its account, title, species, agency and bank
  EXPECT_EQ(q("SELECT count(*) FROM (" + TF_Rel_DivergenciaHomologacao::sqlDivergencias() + ") r"),
            "1");
  // the pair heads the rows; the rows are the value changed and its two values
  data::Query consulta(sessao());
  const reports::Document d = TF_Rel_DivergenciaHomologacao(sessao()).relatorio(consulta).build();
  ASSERT_EQ(d.pageCount(), 1);
  const QStringList textos = d.pages.front().texts();
  for (const QString& t :
       {QStringLiteral("Divergências Homologação Boleto"), QStringLiteral("Empresa:"),
        QStringLiteral("Banco:"), QStringLiteral("Agência:"), QStringLiteral("Conta Corrente:"),
        QStringLiteral("Espécie Cobrança:"), QStringLiteral("Campo Alterado"),
        QStringLiteral("Valor Antigo"), QStringLiteral("Valor Novo"),
        QStringLiteral("MEROVANT Software"), QStringLiteral("Usuário:"), QStringLiteral("1 de 1"),
        QStringLiteral("-1"), QStringLiteral("57"),
        // the company's code apart from its name; an account whose number carries its digit
        // gets no second "-"
        QString::fromUtf8("(01) Agropecuária Serra Azul Ltda."),
        QString::fromUtf8("10245-9 - Conta cobrança BB")})
    EXPECT_TRUE(textos.contains(t)) << t.toStdString();
  EXPECT_EQ(textos.count(QStringLiteral("Empresa:")), 1);
  // an account with its own digit keeps it
  x("UPDATE zorva_fin.conta_corrente SET numero_conta = '10245', digito = '9' WHERE "
    "sequencial_conta_corrente = 1");
  EXPECT_EQ(
      q("SELECT conta_descricao FROM (" + TF_Rel_DivergenciaHomologacao::sqlDivergencias() + ") r"),
      QString::fromUtf8("10245-9 - Conta cobrança BB"));
}

TEST_F(GeracaoBoleto, AnExhaustedRangeStopsAtTheTitleAndKeepsTheSlipsBefore) {
  x("UPDATE zorva_fin.conta_corrente SET numero_boleto = 1998 WHERE sequencial_conta_corrente = 1");
  notas({95103});
  try {
    w->GerenciarGeracaoBoleto(opVisualizar, false, false);
    FAIL() << "the run went on past the range";
  } catch (const ErroBoleto& e) {
    EXPECT_TRUE(e.mensagem().contains(QStringLiteral("8103-2"))) << e.mensagem().toStdString();
    EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8("acabou!"))) << e.mensagem().toStdString();
  }
  EXPECT_EQ(q("SELECT string_agg(sequencial_titulo_receber::text, ',') FROM "
              "zorva_fin.titulo_receber_boleto"),
            "39001");
  EXPECT_EQ(q("SELECT numero_titulo_banco FROM zorva_fin.titulo_receber WHERE "
              "sequencial_titulo_receber = 39002"),
            "");
  EXPECT_EQ(
      q("SELECT numero_boleto FROM zorva_fin.conta_corrente WHERE sequencial_conta_corrente = 1"),
      "1999");
}

// The warning reads the range as it stands once each number is taken: with three left
// at the warning, the second and third slips (numbers 1996 and 1997 of 1999) warn, each
// naming the number that would come next.
TEST_F(GeracaoBoleto, ANearlyExhaustedRangeWarnsWithTheNumberAfterEachTaken) {
  x("UPDATE zorva_fin.conta_corrente SET numero_boleto = 1994, flag_mensagem = 1, "
    "quantidade_resta_msg = 3"
    " WHERE sequencial_conta_corrente = 1");
  notas({95103});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, false, false));
  EXPECT_TRUE(erros.isEmpty()) << erros.join(u'\n').toStdString();
  QStringList faixa;
  for (const QString& a : avisos)
    if (a.contains(QString::fromUtf8("nosso-número"))) faixa << a;
  ASSERT_EQ(faixa.size(), 2) << avisos.join(u'\n').toStdString();
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(faixa[i].contains(QStringLiteral("conta corrente 10245-9")))
        << faixa[i].toStdString();
    EXPECT_TRUE(faixa[i].contains(QString::fromUtf8("está acabando!!"))) << faixa[i].toStdString();
    EXPECT_TRUE(faixa[i].contains(QStringLiteral("Atual  -> %1 Limite -> 1999").arg(1997 + i)))
        << faixa[i].toStdString();
  }
  EXPECT_EQ(
      q("SELECT numero_boleto FROM zorva_fin.conta_corrente WHERE sequencial_conta_corrente = 1"),
      "1997");
}

TEST_F(GeracaoBoleto, APdfThatCannotBeReadStopsTheRunWithoutAHalfRow) {
  int n = 0;
  w->saidas.geraPdf = [&n](cobranca::TqzTitulo& t, const QString& origem, QStringList& m) {
    if (++n == 2) return QStringLiteral("/nonexistent/folder/slip.pdf");
    return boletos::GerarPDF(t, QStringLiteral("X"), origem, m);
  };
  notas({95103});
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), ErroBoleto);
  EXPECT_EQ(q("SELECT string_agg(sequencial_titulo_receber::text, ',') FROM "
              "zorva_fin.titulo_receber_boleto"),
            "39001");
  EXPECT_EQ(
      q("SELECT count(*) FROM zorva_fin.titulo_receber WHERE linha_digitavel_boleto IS NOT NULL"),
      "1");
}

// A run that draws every slip anew writes the homologation key and takes the next
// title's number while the slip is drawn: a key or a store the server refuses stops the
// run before the slip is kept, and a number taken stays with its title for the next
// run, so the numbers have no gap.
TEST_F(GeracaoBoleto, ARefusedKeyOrStoreStopsTheRunAndTheNumbersTakenStay) {
  x("CREATE FUNCTION recusa_teste() RETURNS trigger LANGUAGE plpgsql AS"
    " $$ BEGIN RAISE EXCEPTION 'recusado %', NEW.sequencial_titulo_receber; END $$");
  const auto numeros = [this] {
    return q(
        "SELECT string_agg(coalesce(numero_titulo_banco::text, '-'), ',' ORDER BY "
        "sequencial_titulo_receber)"
        " FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber IN (39001, 39002, 39003)");
  };
  const auto guardados = [this] {
    return q(
        "SELECT string_agg(DISTINCT sequencial_titulo_receber::text, ',' ORDER BY "
        "sequencial_titulo_receber::text)"
        " FROM zorva_fin.titulo_receber_boleto");
  };
  const auto gera = [this] {
    return w->GerarBoleto(QStringLiteral("A"), QStringLiteral("I"), 0, QDate::currentDate(),
                          QString(), true, false, false);
  };
  const auto falhaEm = [&](const char* titulo) {
    try {
      gera();
      ADD_FAILURE() << "the run went on";
    } catch (const ErroBoleto& e) {
      EXPECT_TRUE(e.mensagem().contains(QString::fromLatin1(titulo))) << e.mensagem().toStdString();
      EXPECT_TRUE(e.mensagem().contains(QStringLiteral("recusado"))) << e.mensagem().toStdString();
    }
  };
  notas({95103});
  // the second title's key refused: its slip is not kept, the first one's is; the third
  // title took its number while the second slip was drawn
  x("CREATE TRIGGER recusa BEFORE INSERT ON zorva_fin.historico_homologacao FOR EACH ROW"
    " WHEN (NEW.sequencial_titulo_receber = 39002) EXECUTE FUNCTION recusa_teste()");
  falhaEm("8103-2");
  EXPECT_EQ(guardados(), "39001");
  EXPECT_EQ(numeros(), "12345670000001001,12345670000001002,12345670000001003");
  // the second title's store refused: the numbers stay as they were taken
  x("DROP TRIGGER recusa ON zorva_fin.historico_homologacao");
  x("CREATE TRIGGER recusa BEFORE INSERT ON zorva_fin.titulo_receber_boleto FOR EACH ROW"
    " WHEN (NEW.sequencial_titulo_receber = 39002) EXECUTE FUNCTION recusa_teste()");
  falhaEm("8103-2");
  EXPECT_EQ(guardados(), "39001");
  EXPECT_EQ(numeros(), "12345670000001001,12345670000001002,12345670000001003");
  // nothing refused: each title keeps the number it took
  x("DROP TRIGGER recusa ON zorva_fin.titulo_receber_boleto");
  EXPECT_TRUE(gera());
  EXPECT_EQ(guardados(), "39001,39002,39003");
  EXPECT_EQ(numeros(), "12345670000001001,12345670000001002,12345670000001003");
  EXPECT_EQ(
      q("SELECT numero_boleto FROM zorva_fin.conta_corrente WHERE sequencial_conta_corrente = 1"),
      "1003");
}

TEST_F(GeracaoBoleto, AStoredSlipShownAgainIsMergedWithTheNewOnes) {
  notas({95103});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, false, false));
  x("DELETE FROM zorva_fin.titulo_receber_boleto WHERE sequencial_titulo_receber <> 39001");
  impressos.clear();
  // the first slip comes from its row, the other two are drawn again: one file of three
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, false, false));
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "3");
  ASSERT_EQ(impressos.size(), 1);
  EXPECT_EQ(sys::pdfPageSizes(impressos[0]).size(), 3);
}

TEST_F(GeracaoBoleto, ASlipOfATitleThatIsNotThereStoresNothing) {
  const QString pdf = QDir(PastaTemporaria()).filePath(QStringLiteral("sem-titulo.pdf"));
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("%PDF-1.4");
  f.close();
  BoletoGerado b;
  b.titulo = 99999001;
  b.caminho = pdf;
  b.origem = QStringLiteral("A");
  b.linhaDigitavel = QStringLiteral("00190000090000000000000000000000000000000000000000000");
  data::Pending enviado = EnviaBoletoGerado(sessao(), b);
  EXPECT_THROW(ConfereBoletoGerado(b, enviado), data::DatabaseError);
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "0");
}

TEST_F(GeracaoBoleto, RefusalsOfTheRun) {
  // nothing to print
  notas({});
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
  EXPECT_EQ(erros.takeLast(), QString::fromUtf8("Não há boletos a serem impressos!"));
  // a title without bank
  x("UPDATE zorva_fin.titulo_receber SET codigo_banco = NULL WHERE sequencial_titulo_receber = "
    "39001");
  notas({95103});
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
  EXPECT_EQ(
      erros.takeLast(),
      QString::fromUtf8("O título referente a nota 8103 não esta relacionado a nenhum banco!"));
  // a title of an invoice not authorised
  x("UPDATE zorva_fin.titulo_receber SET codigo_banco = 1, situacao_aprovacao = 'P' WHERE "
    "sequencial_titulo_receber = 39001");
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
  EXPECT_EQ(
      erros.takeLast(),
      QString::fromUtf8("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de "
                        "Notas de Saída não autorizada!"));
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "0");
  // the first title without an account, its bank without a default one: nothing numbered
  x("UPDATE zorva_fin.titulo_receber SET situacao_aprovacao = 'A', sequencial_conta_corrente = "
    "NULL WHERE sequencial_titulo_receber = 39001");
  x("UPDATE zorva_fin.banco SET sequencial_conta_corrente = NULL WHERE codigo_banco = 1");
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
  EXPECT_EQ(erros.takeLast(),
            QString::fromUtf8(
                "Não existe Conta Corrente cadastrada no título e nenhuma conta default neste "
                "banco!"));
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "0");
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber IN "
              "(39001, 39002, 39003) AND numero_titulo_banco IS NOT NULL"),
            "0");
}

TEST_F(GeracaoBoleto, TheOutsideComponentTakesTheSlipAndEndsTheRun) {
  x("UPDATE zorva_fin.conta_corrente SET utiliza_cobrebemx = 1 WHERE sequencial_conta_corrente = "
    "1");
  x("UPDATE zorva_fin.parametros SET caminho_imagens_cobrebemx = 'C:\\CobreBemX' WHERE "
    "codigo_empresa = 1");
  notas({95103});
  // on this system: the component is not available
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
  EXPECT_EQ(erros.takeLast(), ComponenteIndisponivel::mensagem());
  // with a component: the first title's document, nothing stored, the run ends
  auto c = std::make_shared<ComponenteGravado>();
  w->componente = c;
  EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
  ASSERT_EQ(c->documentos.size(), 1);
  EXPECT_EQ(c->documentos[0].NossoNumero, QStringLiteral("12345670000001001"));
  EXPECT_EQ(c->documentos[0].CPFSacado, QStringLiteral("05049694981"));
  EXPECT_TRUE(c->documentos[0].InstrucoesCaixa.startsWith(
      QString::fromUtf8("Não receber após 30 dias do vencimento.")));
  EXPECT_EQ(c->conta.CodigoAgencia, QStringLiteral("3344-5"));
  EXPECT_EQ(c->conta.ArquivoLogotipo, QStringLiteral("C:\\CobreBemX\\BannerCBX.gif"));
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "0");
  // a bank without its own receipt layout: the component's carnet; the observation adds a
  // line of two blanks to the title object, which takes no standard lines
  EXPECT_EQ(c->conta.LayoutBoleto, QStringLiteral("CarnetReciboTopo"));
  EXPECT_TRUE(c->conta.HTMLReciboPersonalizado.isEmpty());
  EXPECT_EQ(w->tituloBoleto().GeraObsevacaoPadraoVariaveis, 0);
  ASSERT_FALSE(w->tituloBoleto().Instrucoes.isEmpty());
  EXPECT_EQ(w->tituloBoleto().Instrucoes.last(), QStringLiteral("  "));

  // the bank's own layout: the personalised receipt with its HTML text; an empty text is
  // none
  for (const char* html : {"<html><body>Recibo {NossoNumero}</body></html>", ""}) {
    x(QStringLiteral("UPDATE zorva_fin.banco SET html_boleto_cobrebemx = '%1' WHERE "
                     "codigo_banco = 1")
          .arg(QString::fromLatin1(html)));
    auto outro = std::make_shared<ComponenteGravado>();
    w->componente = outro;
    EXPECT_THROW(w->GerenciarGeracaoBoleto(opVisualizar, false, false), widgets::SilentAbort);
    ASSERT_EQ(outro->documentos.size(), 1);
    if (*html) {
      EXPECT_EQ(outro->conta.LayoutBoleto, QStringLiteral("PadraoReciboPersonalizado"));
      EXPECT_EQ(outro->conta.HTMLReciboPersonalizado, QString::fromLatin1(html));
    } else {
      EXPECT_EQ(outro->conta.LayoutBoleto, QStringLiteral("CarnetReciboTopo"));
      EXPECT_TRUE(outro->conta.HTMLReciboPersonalizado.isEmpty());
    }
  }
}

TEST_F(GeracaoBoleto, TheStoredSlipIsTheNewestAndAFailureToWriteItIsShown) {
  x("INSERT INTO zorva_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, "
    "boleto_impresso, data_criacao)"
    " VALUES (39001, 'velho.pdf', 'velho'::bytea, localtimestamp - interval '1 day'),"
    "        (39001, '  ', 'novo'::bytea, localtimestamp)");
  const QString caminho = w->carregarBoleto(39001);
  EXPECT_TRUE(QFileInfo(caminho).fileName().startsWith(QStringLiteral("Tit39001")))
      << caminho.toStdString();
  EXPECT_TRUE(caminho.endsWith(QStringLiteral(".pdf")));
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("novo"));
  EXPECT_TRUE(QFile::permissions(QFileInfo(caminho).path()).testFlag(QFileDevice::ReadOwner));
  EXPECT_FALSE(QFile::permissions(QFileInfo(caminho).path()).testFlag(QFileDevice::ReadOther));
  EXPECT_EQ(w->carregarBoleto(39002), QString());
  EXPECT_TRUE(erros.isEmpty());

  // the module's temporary folder cannot be written: the clerk is told, nothing returned
  const QString pasta = PastaTemporaria();
  QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QString falha = w->carregarBoleto(39001);
  QFile::setPermissions(pasta,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_EQ(falha, QString());
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("39001")));
  }
}

TEST_F(GeracaoBoleto, TheStatementFollowsTheManagersPage) {
  w->gerente.mostraNFeOuNFSe = [] { return false; };
  EXPECT_TRUE(
      w->sqlDaExecucao(QStringLiteral("A")).contains(QStringLiteral("tipo_impressao_plugboleto")));
  EXPECT_TRUE(w->sqlDaExecucao(QStringLiteral("A")).contains(QStringLiteral("/*CRITERIO-01(I)*/")));
  EXPECT_TRUE(
      w->sqlDaExecucao(QStringLiteral("A"))
          .endsWith(QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ")));
  w->gerente.mostraNFeOuNFSe = [] { return true; };
  const QString avulso = w->sqlDaExecucao(QStringLiteral("M"));
  EXPECT_FALSE(avulso.contains(QStringLiteral("tipo_impressao_plugboleto")));
  EXPECT_TRUE(avulso.contains(QStringLiteral("/*CRITERIO-00(I)*/")));
  EXPECT_TRUE(avulso.endsWith(QStringLiteral(" ORDER BY t.sequencial_titulo_receber ")));
  // the separate-slip statement by title (origin "M"), the NFS-e page showing
  w->gerente.mostraNFSe = [] { return true; };
  PreencheClausulaIn(sessao(), 10, {39002});
  EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, false, false));
  EXPECT_EQ(q("SELECT string_agg(sequencial_titulo_receber::text || origem, ',') FROM "
              "zorva_fin.titulo_receber_boleto"),
            "39002M");
}

TEST_F(GeracaoBoleto, MissingAddressesAreLoggedOncePerWindow) {
  x("DELETE FROM zorva_ven.entidade_email WHERE email LIKE 'financeiro.cliente%'");
  notas({95103});
  w->GerenciarGeracaoBoleto(opEnviar, true, false);
  EXPECT_EQ(log.linhas, QStringList({QString::fromUtf8(
                            "É necessário informar o email do destinatário(Grupo Financeiro "
                            "dos emails da Entidade) para a NFe 8103 série 1")}));
  EXPECT_EQ(q("SELECT count(*) FROM zorva.notificacao WHERE tabela = 'ZORVA_FIN.TITULO_RECEBER'"),
            "0");
  // the slips are stored all the same
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber_boleto"), "3");
}

}  // namespace

// The hidden print button: a new our number for each slip, printed from the title object
// (shown when Imprimir is 0); nothing stored, e-mailed, merged or checked for homologation,
// and a title without a supplier code is checked for its bank all the same.
TEST_F(GeracaoBoleto, DirectPrintingTakesANumberPerSlipAndStoresNothing) {
  QStringList impressos, vistos;
  w->saidas.apresentacao.imprimir = [&impressos](const reports::Document& d, const QString&) {
    impressos << d.pages.back().texts().join(u'\n');
  };
  w->saidas.apresentacao.visualizar = [&vistos](const reports::Document& d, const QString&) {
    vistos << d.pages.back().texts().join(u'\n');
  };
  notas({95103});
  w->B_ImpressaoLaserClick();
  ASSERT_EQ(impressos.size(), 3);
  EXPECT_TRUE(vistos.isEmpty());
  EXPECT_EQ(
      q("SELECT string_agg(numero_titulo_banco::text, ',' ORDER BY sequencial_titulo_receber)"
        " FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber IN (39001, 39002, 39003)"),
      "12345670000001001,12345670000001002,12345670000001003");
  // the payer's street holds its number: no comma after it
  EXPECT_TRUE(impressos[0].contains(QStringLiteral("RUA DAS PALMEIRAS, 120\n")))
      << impressos[0].toStdString();
  EXPECT_FALSE(impressos[0].contains(QStringLiteral("120,")));
  for (const char* tabela :
       {"zorva_fin.titulo_receber_boleto", "zorva.notificacao", "zorva_fin.historico_homologacao"})
    EXPECT_EQ(q(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabela))), "0")
        << tabela;
  EXPECT_EQ(
      q("SELECT count(*) FROM zorva_fin.titulo_receber WHERE linha_digitavel_boleto IS NOT NULL"),
      "0");
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();

  // printed again: shown, each title keeping the number it was given
  w->Imprimir = 0;
  w->B_ImpressaoLaserClick();
  EXPECT_EQ(vistos.size(), 3);
  EXPECT_EQ(
      q("SELECT string_agg(numero_titulo_banco::text, ',' ORDER BY sequencial_titulo_receber)"
        " FROM zorva_fin.titulo_receber WHERE sequencial_titulo_receber IN (39001, 39002, 39003)"),
      "12345670000001001,12345670000001002,12345670000001003");

  x("UPDATE zorva_fin.titulo_receber SET codigo_banco = NULL, supplier_codigo_autorizacao = 'AUT1'"
    " WHERE sequencial_titulo_receber IN (39001, 39002, 39003)");
  ASSERT_THROW(w->B_ImpressaoLaserClick(), widgets::SilentAbort);
  ASSERT_FALSE(erros.isEmpty());
  EXPECT_EQ(
      erros.takeLast(),
      QString::fromUtf8("O título referente a nota 8103 não esta relacionado a nenhum banco!"));
  notas({});
  ASSERT_THROW(w->B_ImpressaoLaserClick(), widgets::SilentAbort);
  ASSERT_FALSE(erros.isEmpty());
  EXPECT_EQ(erros.takeLast(), QString::fromUtf8("Não há boletos a serem impressos!"));
}
