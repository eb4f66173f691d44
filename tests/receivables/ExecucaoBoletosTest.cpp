// The slip run without its window, against the demo's receivables: the invoice 8103
// (titles 39001 to 39003, charge type in homologation) and 8101 (approved without a
// reference key) of company 1, on the Banco do Brasil account 1. The slips are the
// library's PDFs; what the run tells the clerk, merges, opens, prints and e-mails is
// recorded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <vector>

#include "bank_slips/layouts/Boleto.h"
#include "frame/Arquivos.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Library.h"
#include "platform/system/Pdf.h"
#include "receivables/rules/ExecucaoBoletos.h"
#include "tests/support/TestDatabase.h"

using namespace recebiveis;

namespace {

const char* const kHomologacao = "A .:: Advertência ::.: ATENÇÃO! Conta Corrente em Homologação!";

class LogGravado : public edocs::LogProgresso {
 public:
  QStringList linhas;
  void exibirLog(const QString& texto, edocs::CorLog cor) override {
    linhas << (cor == edocs::CorLog::Vermelho ? QStringLiteral("vermelho: ") : QString()) + texto;
  }
  void limparLog() override { linhas.clear(); }
};

class ComponenteGravado : public ComponenteCobreBemX {
 public:
  QStringList nossosNumeros;
  void imprimeSemPreview(const ContaCobreBemX&, const DocumentoCobreBemX& d) override {
    nossosNumeros << d.NossoNumero;
  }
};

// What the run says and where its slips go, written down. A message reads as its kind
// (E, A, I), its caption when it has one, and its text.
class Gravador : public AcompanhamentoBoletos, public DestinoBoletos {
 public:
  QStringList mensagens, faixas, relatorios, entregas, diretos;
  QList<NotificacaoBoleto> notificacoes;
  LogGravado registro;
  bool comLog = true;
  std::function<QString(data::Session&)> contaDivergencias;

  void mensagem(const edocs::Recusa& m) override {
    const QString tipo = m.icone == edocs::IconeMensagem::Erro    ? QStringLiteral("E")
                         : m.icone == edocs::IconeMensagem::Aviso ? QStringLiteral("A")
                                                                  : QStringLiteral("I");
    mensagens << tipo + (m.titulo.isEmpty() ? QString() : u' ' + m.titulo) + QStringLiteral(": ") +
                     m.texto;
  }
  void avisoNossoNumero(const QString& texto, const QVariant& conta) override {
    faixas << conta.toString() + QStringLiteral(": ") + texto;
  }
  void relatorioDivergencias(data::Session& s) override { relatorios << contaDivergencias(s); }
  edocs::LogProgresso* log() override { return comLog ? &registro : nullptr; }

  QString geraPdf(cobranca::TqzTitulo& t, const QString& origem, QStringList& m) override {
    return boletos::GerarPDF(t, QStringLiteral("X"), origem, m);
  }
  QString junta(const QStringList& boletos) override {
    const QString saida = pasta.filePath(QStringLiteral("junto-%1.pdf").arg(++juntados));
    sys::mergePdfFiles(boletos, saida, sys::Durability::Transient);
    return saida;
  }
  // "abre" or "imprime" and the pages of the file
  bool entrega(const QString& arquivo, bool abrir, QString&) override {
    entregas << QStringLiteral("%1 %2")
                    .arg(abrir ? QStringLiteral("abre") : QStringLiteral("imprime"))
                    .arg(sys::pdfPageSizes(arquivo).size());
    return true;
  }
  void imprimeTitulo(cobranca::TqzTitulo& t, bool visualizar) override {
    diretos << (visualizar ? QStringLiteral("mostra ") : QStringLiteral("imprime ")) +
                   t.NossoNumero;
  }
  bool notifica(const NotificacaoBoleto& n) override {
    notificacoes << n;
    return true;
  }
  QString pastaTemporaria() override { return PastaTemporaria(); }

  void limpa() {
    mensagens.clear();
    faixas.clear();
    relatorios.clear();
    entregas.clear();
    diretos.clear();
    notificacoes.clear();
    registro.linhas.clear();
  }

 private:
  QTemporaryDir pasta;
  int juntados = 0;
};

// One run: what the database holds before it, what the caller sets, and what must come
// out of it.
struct Caso {
  const char* nome;
  QStringList preparo;  // statements run first
  QList<qlonglong> notas = {95103};
  TOperacaoBoleto operacao = opVisualizar;
  bool enviar = false, somenteLinhaDigitavel = false;
  int enviaApenasSeNaoExistir = 0, imprimir = 1, faturamento = 0;
  double idSerasaPefinItem = 0;
  bool antes = false;       // a first run (shown) stored the slips already
  bool comLog = true;       // the document manager is open
  bool componente = false;  // an outside slip component is installed

  std::optional<QString> recusa;  // shown, the run stopped
  bool interrompida = false;      // stopped before its end
  const char* erro = nullptr;     // ErroBoleto naming the title and saying this
  bool resultado = true;
  QString guardados;  // title and origin of each stored slip row
  QString numeros;    // the three titles' our numbers ("-": none)
  QString notificados;
  QStringList entregas;
  QStringList mensagens;
  QStringList log;
  QStringList faixas;      // the range warnings: account and text
  QStringList relatorios;  // the divergence rows at each report shown
  QStringList componenteNumeros;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// A list of texts as one text a line, for the failure messages.
std::string linhas(const QStringList& l) { return l.join(u'\n').toStdString(); }

// The range warning of account 1 as the clerk reads it.
QString faixa(const char* situacao, int atual) {
  return QString::fromUtf8(
             "1: A faixa de nosso-número %1da conta corrente 10245-9-(Conta cobrança BB) %2\r"
             "Nosso-Número:  Atual  -> %3 Limite -> 1999\r"
             "Entre em contato com o Banco Banco do Brasil S.A., para obter uma nova faixa.")
      .arg(QString::fromUtf8(*situacao == 'a' ? "" : "atual "), QString::fromUtf8(situacao))
      .arg(atual);
}

QString tresNumeros() {
  return QStringLiteral("12345670000001001,12345670000001002,12345670000001003");
}
QString tresGuardados(const char* origem = "A") {
  return QStringLiteral("39001%1,39002%1,39003%1").arg(QLatin1String(origem));
}

std::vector<Caso> Casos() {
  std::vector<Caso> c;
  {
    Caso k{"NothingToPrint"};
    k.notas = {};
    k.recusa = QString::fromUtf8("E: Não há boletos a serem impressos!");
    k.numeros = QStringLiteral("-,-,-");
    c.push_back(k);
  }
  {
    Caso k{"FirstTitleWithoutBank"};
    k.preparo = {
        "UPDATE zorva_fin.titulo_receber SET codigo_banco = NULL WHERE sequencial_titulo_receber "
        "= 39001"};
    k.recusa =
        QString::fromUtf8("E: O título referente a nota 8103 não esta relacionado a nenhum banco!");
    k.numeros = QStringLiteral("-,-,-");
    c.push_back(k);
  }
  {
    Caso k{"FirstTitleWithoutAccount"};
    k.preparo = {
        "UPDATE zorva_fin.titulo_receber SET sequencial_conta_corrente = NULL WHERE "
        "sequencial_titulo_receber = 39001",
        "UPDATE zorva_fin.banco SET sequencial_conta_corrente = NULL WHERE codigo_banco = 1"};
    k.recusa = QString::fromUtf8(
        "E: Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!");
    k.numeros = QStringLiteral("-,-,-");
    c.push_back(k);
  }
  {
    // the first slip stays stored; the run stops at the title and prints nothing
    Caso k{"ATitleNotApprovedStopsTheRunAtIt"};
    k.preparo = {
        "UPDATE zorva_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE "
        "sequencial_titulo_receber = 39002"};
    k.recusa = QString::fromUtf8(
        "E: Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de "
        "Saída não autorizada!");
    k.interrompida = true;
    k.resultado = false;
    k.guardados = QStringLiteral("39001A");
    k.numeros = QStringLiteral("12345670000001001,-,-");
    k.mensagens = {kHomologacao};
    c.push_back(k);
  }
  {
    Caso k{"OnlyTheTypeableLineLetsATitleNotApprovedThrough"};
    k.preparo = {
        "UPDATE zorva_fin.titulo_receber SET situacao_aprovacao = 'P' WHERE "
        "sequencial_titulo_receber = 39002"};
    k.somenteLinhaDigitavel = true;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    Caso k{"SendingStoresEmailsAndPrintsEachSlip"};
    k.operacao = opEnviar;
    k.enviar = true;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.notificados = QStringLiteral("39001,39002,39003");
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    Caso k{"ShowingIsNotEmailed"};
    k.enviar = false;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    Caso k{"AUserWhoOpensDocumentsGetsTheMergedFileOpened"};
    k.preparo = {
        "INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, username) SELECT 99001, "
        "'Teste', zorva.usuario() WHERE NOT EXISTS (SELECT 1 FROM zorva_rh.funcionario WHERE "
        "username = zorva.usuario())",
        "UPDATE zorva_rh.funcionario SET modo_emissao_documento_edoc = 'V' WHERE username = "
        "zorva.usuario()"};
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"abre 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    Caso k{"NotPrintingOpensTheMergedFile"};
    k.imprimir = 0;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"abre 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    Caso k{"ABillingRunStoresAndPrintsNothing"};
    k.faturamento = 1;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    // stored, but neither e-mailed nor listed: nothing to print, and nothing said
    Caso k{"ASpeciesNotIssuedAtBillingIsStoredOnly"};
    k.preparo = {
        "UPDATE zorva_fin.especie_cobranca SET nao_emite_boleto_faturamento = 1 WHERE "
        "id_especie_cobranca = 2"};
    k.operacao = opEnviar;
    k.enviar = true;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    // the stored slips e-mailed again, nothing new stored, nothing printed
    Caso k{"SendingOnlyWhatIsNotStoredEmailsTheStoredAgain"};
    k.antes = true;
    k.operacao = opEnviar;
    k.enviar = true;
    k.enviaApenasSeNaoExistir = 1;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.notificados = QStringLiteral("39001,39002,39003");
    c.push_back(k);
  }
  {
    // the stored slips reused: no number, row or homologation check again
    Caso k{"ShowingAgainMergesTheStoredSlips"};
    k.antes = true;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"imprime 3"};
    c.push_back(k);
  }
  {
    // approved without a reference key: the count divergence for each title, no slip
    Caso k{"AHomologatedPairWhoseSettingsChangedGetsNoSlip"};
    k.notas = {95101};
    const QString quantidade = QString::fromUtf8(
        "E .:: Erro ::.: Houve Alteração na quantidade de registro que compõem a chave de "
        "homologação!");
    const QString invalida = QString::fromUtf8(
        "E: Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi "
        "alterada!");
    k.mensagens = {quantidade, invalida, quantidade, invalida,
                   QStringLiteral("I: Nenhum Boleto a Ser Impresso!")};
    k.relatorios = {"1", "1"};
    k.numeros = QStringLiteral("-,-,-");
    c.push_back(k);
  }
  {
    // the first title's e-mail reports the missing address once; the run goes on, and
    // the later titles print it again
    Caso k{"MissingAddressesAreLoggedOnce"};
    k.preparo = {"DELETE FROM zorva_ven.entidade_email WHERE email LIKE 'financeiro.cliente%'"};
    k.operacao = opEnviar;
    k.enviar = true;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    k.log = {QString::fromUtf8(
        "vermelho: É necessário informar o email do destinatário(Grupo Financeiro dos emails da "
        "Entidade) para a NFe 8103 série 1")};
    c.push_back(k);
  }
  {
    // without the manager open, nothing is said of the missing addresses
    Caso k{"MissingAddressesWithoutTheManagerSayNothing"};
    k.preparo = {"DELETE FROM zorva_ven.entidade_email WHERE email LIKE 'financeiro.cliente%'"};
    k.operacao = opEnviar;
    k.enviar = true;
    k.comLog = false;
    k.guardados = tresGuardados();
    k.numeros = tresNumeros();
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  {
    // every slip stored on the item instead of the title's rows; shown all the same
    Caso k{"ACreditBureauItemTakesTheSlip"};
    k.preparo = {
        "INSERT INTO zorva_fin.serasa_pefin_item (id_serasa_pefin_item, "
        "sequencial_titulo_receber) VALUES (77, 39001)"};
    k.idSerasaPefinItem = 77;
    k.numeros = tresNumeros();
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    c.push_back(k);
  }
  const QStringList cobreBemX = {
      "UPDATE zorva_fin.conta_corrente SET utiliza_cobrebemx = 1 WHERE sequencial_conta_corrente "
      "= 1",
      "UPDATE zorva_fin.parametros SET caminho_imagens_cobrebemx = 'C:\\CobreBemX' WHERE "
      "codigo_empresa = 1"};
  {
    // the first title's slip goes to the component with its new number; the run ends
    Caso k{"TheOutsideComponentTakesTheFirstSlipAndEndsTheRun"};
    k.preparo = cobreBemX;
    k.componente = true;
    k.interrompida = true;
    k.resultado = false;
    k.numeros = QStringLiteral("12345670000001001,-,-");
    k.componenteNumeros = {"12345670000001001"};
    c.push_back(k);
  }
  {
    Caso k{"TheOutsideComponentNotInstalledRefuses"};
    k.preparo = cobreBemX;
    k.recusa = QStringLiteral("E: ") + ComponenteIndisponivel::mensagem();
    k.interrompida = true;
    k.resultado = false;
    k.numeros = QStringLiteral("12345670000001001,-,-");
    c.push_back(k);
  }
  {
    // the number is taken before the component is reached: it stays with the title
    Caso k{"TheOutsideComponentWithoutItsImagesRefuses"};
    k.preparo = {cobreBemX[0]};
    k.componente = true;
    k.recusa = QString::fromUtf8(
        "E: É necessário informar o caminho das imagens nos Parâmetros Financeiro! ");
    k.interrompida = true;
    k.resultado = false;
    k.numeros = QStringLiteral("12345670000001001,-,-");
    c.push_back(k);
  }
  {
    // the range ends at the second title: the first slip stays, the second title gets no
    // number, the counter is left at the end of the range
    Caso k{"AnExhaustedRangeStopsAtTheTitle"};
    k.preparo = {
        "UPDATE zorva_fin.conta_corrente SET numero_boleto = 1998 WHERE "
        "sequencial_conta_corrente = 1"};
    k.erro = "acabou!";
    k.guardados = QStringLiteral("39001A");
    k.numeros = QStringLiteral("12345670000001999,-,-");
    k.mensagens = {kHomologacao};
    k.faixas = {faixa("acabou!", 2000)};
    c.push_back(k);
  }
  {
    // three numbers left at the warning: the second and third slips warn, each with the
    // number that would come next
    Caso k{"ANearlyExhaustedRangeWarnsAfterEachNumberTaken"};
    k.preparo = {
        "UPDATE zorva_fin.conta_corrente SET numero_boleto = 1994, flag_mensagem = 1, "
        "quantidade_resta_msg = 3 WHERE sequencial_conta_corrente = 1"};
    k.guardados = tresGuardados();
    k.numeros = QStringLiteral("12345670000001995,12345670000001996,12345670000001997");
    k.entregas = {"imprime 3"};
    k.mensagens = {kHomologacao, kHomologacao, kHomologacao};
    k.faixas = {faixa("está acabando!!", 1997), faixa("está acabando!!", 1998)};
    c.push_back(k);
  }
  return c;
}

class ExecucaoBoletos_ : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<testing_support::TestDatabase>();
    frame::Load();
    frame::DBSync(db->conn());
    g.contaDivergencias = [this](data::Session&) {
      return db->scalar(
          QStringLiteral("SELECT count(*) FROM zorva_fin.divergencia_homologacao_boleto"));
    };
  }
  void TearDown() override {
    if (db) {
      frame::LibExit();
      frame::Unload();
    }
  }
  data::Session& sessao() { return *DataModule_Library->Database1; }
  QString q(const QString& sql) { return db->scalar(sql); }

  std::unique_ptr<testing_support::TestDatabase> db;
  Gravador g;
};

class ExecucaoBoletosCaso : public ExecucaoBoletos_, public ::testing::WithParamInterface<Caso> {};

TEST_P(ExecucaoBoletosCaso, Run) {
  const Caso& k = GetParam();
  for (const QString& sql : k.preparo) ASSERT_TRUE(db->exec(sql)) << sql.toStdString();
  PreencheClausulaIn(sessao(), 9, k.notas);
  ExecucaoBoletos e(sessao(), g, g);
  e.Empresa = 1;
  g.comLog = k.comLog;
  auto componente = std::make_shared<ComponenteGravado>();
  if (k.componente) e.componente = componente;
  // the run as its window calls it; none when it was refused before it began
  std::optional<edocs::Recusa> recusa;
  const auto executa = [&e, &recusa](TOperacaoBoleto operacao, bool enviar,
                                     bool somente) -> std::optional<ResultadoBoletos> {
    const GeracaoOperacao op = GeracaoDaOperacao(operacao, false);
    recusa = e.abreBoletos(op.origem, 0, QDate::currentDate(), false);
    if (recusa) return std::nullopt;
    const ResultadoBoletos r =
        e.geraBoletos(op.origem, op.operacao, 0, QString(), false, enviar, somente);
    recusa = r.recusa;
    return r;
  };
  if (k.antes) {
    const auto r = executa(opVisualizar, false, false);
    ASSERT_TRUE(r && r->resultado);
    g.limpa();
  }
  e.EnviaBoletoApenasSeNaoExistir = k.enviaApenasSeNaoExistir;
  e.Imprimir = k.imprimir;
  e.Faturamento = k.faturamento;
  e.ID_SERASA_PEFIN_ITEM = k.idSerasaPefinItem;

  try {
    const std::optional<ResultadoBoletos> r =
        executa(k.operacao, k.enviar, k.somenteLinhaDigitavel);
    EXPECT_EQ(k.erro, nullptr) << "the run went on";
    if (r) {
      EXPECT_EQ(r->interrompida, k.interrompida);
      EXPECT_EQ(r->resultado, k.resultado);
    } else {
      EXPECT_TRUE(k.recusa && !k.interrompida) << "refused before the run";
    }
  } catch (const ErroBoleto& erro) {
    ASSERT_NE(k.erro, nullptr) << erro.mensagem().toStdString();
    EXPECT_TRUE(erro.mensagem().startsWith(
        QString::fromUtf8("Não foi possível gerar o boleto do Título 8103-2 da nota 8103: ")))
        << erro.mensagem().toStdString();
    EXPECT_TRUE(erro.mensagem().contains(QString::fromUtf8(k.erro)))
        << erro.mensagem().toStdString();
  }
  if (k.recusa) {
    ASSERT_TRUE(recusa.has_value());
    Gravador mostra;
    mostra.mensagem(*recusa);
    EXPECT_EQ(mostra.mensagens.value(0), *k.recusa);
  } else {
    EXPECT_FALSE(recusa.has_value()) << recusa->texto.toStdString();
  }

  EXPECT_EQ(q("SELECT string_agg(sequencial_titulo_receber::text || origem, ',' ORDER BY "
              "sequencial_titulo_receber) FROM zorva_fin.titulo_receber_boleto"),
            k.guardados);
  EXPECT_EQ(q("SELECT string_agg(coalesce(numero_titulo_banco::text, '-'), ',' ORDER BY "
              "sequencial_titulo_receber) FROM zorva_fin.titulo_receber"
              " WHERE sequencial_titulo_receber IN (39001, 39002, 39003)"),
            k.numeros);
  // a stored slip row carries its typeable line on the title, and only then
  EXPECT_EQ(q("SELECT count(*) FROM zorva_fin.titulo_receber WHERE linha_digitavel_boleto IS NOT "
              "NULL"),
            q("SELECT count(DISTINCT sequencial_titulo_receber) FROM "
              "zorva_fin.titulo_receber_boleto"));
  if (k.idSerasaPefinItem != 0) {
    EXPECT_EQ(q("SELECT substr(boleto_impresso, 1, 4) = '%PDF'::bytea AND length(linha_digitavel) "
                "= 54 FROM zorva_fin.serasa_pefin_item WHERE id_serasa_pefin_item = 77"),
              "t");
  }
  QStringList notificados;
  for (const NotificacaoBoleto& n : g.notificacoes) {
    notificados << QString::number(n.titulo);
    EXPECT_EQ(n.destinatario, QStringLiteral("financeiro.cliente3@demonstracao.com.br"));
    EXPECT_TRUE(QFileInfo(n.anexo).isFile()) << n.anexo.toStdString();
  }
  EXPECT_EQ(notificados.join(u',').toStdString(), k.notificados.toStdString());
  EXPECT_EQ(linhas(g.entregas), linhas(k.entregas));
  EXPECT_EQ(linhas(g.mensagens), linhas(k.mensagens));
  EXPECT_EQ(linhas(g.faixas), linhas(k.faixas));
  EXPECT_EQ(linhas(g.relatorios), linhas(k.relatorios));
  EXPECT_EQ(linhas(g.registro.linhas), linhas(k.log));
  EXPECT_EQ(linhas(componente->nossosNumeros), linhas(k.componenteNumeros));
  EXPECT_TRUE(g.diretos.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos, ExecucaoBoletosCaso, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) { return i.param.nome; });

// The slip's e-mail: the template's texts, the client's financial address, the
// placeholders in the order the builder fills them, the slip's file attached; the stored
// slip of a title sent again is the file of its newest row.
TEST_F(ExecucaoBoletos_, TheSlipsEmailCarriesItsPlaceholdersAndItsFile) {
  PreencheClausulaIn(sessao(), 9, {95103});
  ExecucaoBoletos e(sessao(), g, g);
  const GeracaoOperacao op = GeracaoDaOperacao(opEnviar, false);
  ASSERT_EQ(op.origem, QStringLiteral("A"));
  ASSERT_EQ(op.operacao, QStringLiteral("N"));
  ASSERT_FALSE(e.abreBoletos(op.origem, 0, QDate::currentDate(), false));
  ASSERT_TRUE(e.geraBoletos(op.origem, op.operacao, 0, QString(), false, true, false).resultado);
  ASSERT_EQ(g.notificacoes.size(), 3);
  const NotificacaoBoleto& n = g.notificacoes[0];
  EXPECT_EQ(n.titulo, 39001);
  EXPECT_EQ(n.tabela, QStringLiteral("ZORVA_FIN.TITULO_RECEBER"));
  EXPECT_EQ(n.destinatario, QStringLiteral("financeiro.cliente3@demonstracao.com.br"));
  EXPECT_FALSE(n.remetente.trimmed().isEmpty());
  EXPECT_EQ(n.idEntidade.toString(), q("SELECT c.id_entidade FROM zorva_fin.cliente c JOIN "
                                       "zorva_fin.titulo_receber t USING (codigo_cliente) "
                                       "WHERE t.sequencial_titulo_receber = 39001"));
  QStringList variaveis;
  for (const auto& t : n.tags) variaveis << t.first;
  EXPECT_EQ(
      linhas(variaveis),
      linhas({"<EMPRESA_CNPJ>", "<EMPRESA_RAZAO_SOCIAL>", "<EMPRESA_ENDERECO>", "<EMPRESA_CEP>",
              "<EMPRESA_UF>", "<EMPRESA_CIDADE>", "<CLIENTE_CNPJ>", "<CLIENTE_RAZAO_SOCIAL>",
              "<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
              "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
              "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>",
              "<TITULO_DATA_VENCIMENTO>", "<TITULO_NUMERO_NOTA>", "<LISTA_ANEXO>"}));
  const auto tag = [&n](const char* v) {
    for (const auto& t : n.tags)
      if (t.first == QLatin1String(v)) return t.second;
    return QStringLiteral("(none)");
  };
  EXPECT_EQ(tag("<EMPRESA_RAZAO_SOCIAL>"), QString::fromUtf8("Agropecuária Serra Azul Ltda."));
  EXPECT_EQ(tag("<CLIENTE_LISTA_ATRASADOS>"), QString());
  EXPECT_EQ(tag("<TITULO_NUMERO_NOTA>"), QStringLiteral("8103"));
  EXPECT_EQ(tag("<TITULO_DATA_VENCIMENTO>"),
            q("SELECT to_char(data_vencimento, 'DD/MM/YYYY') FROM zorva_fin.titulo_receber WHERE "
              "sequencial_titulo_receber = 39001"));
  EXPECT_EQ(tag("<LISTA_ANEXO>"), QFileInfo(n.anexo).fileName());
  EXPECT_EQ(QFileInfo(n.anexo).fileName(),
            q("SELECT nome_arquivo FROM zorva_fin.titulo_receber_boleto WHERE "
              "sequencial_titulo_receber = 39001"));

  // sent again: the stored slip's newest row, written to a file of its own
  ASSERT_TRUE(db->exec(
      "INSERT INTO zorva_fin.titulo_receber_boleto (sequencial_titulo_receber, nome_arquivo, "
      "boleto_impresso, data_criacao) VALUES (39001, 'novo.pdf', '%PDF-novo'::bytea, "
      "localtimestamp + interval '1 day')"));
  g.limpa();
  e.EnviaBoletoApenasSeNaoExistir = 1;
  ASSERT_FALSE(e.abreBoletos(op.origem, 0, QDate::currentDate(), false));
  ASSERT_TRUE(e.geraBoletos(op.origem, op.operacao, 0, QString(), false, true, false).resultado);
  ASSERT_EQ(g.notificacoes.size(), 3);
  EXPECT_EQ(QFileInfo(g.notificacoes[0].anexo).fileName(), QStringLiteral("novo.pdf"));
  QFile f(g.notificacoes[0].anexo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("%PDF-novo"));
  EXPECT_TRUE(g.entregas.isEmpty());
}

// The direct printing: a new our number for each slip, printed (shown when Imprimir is 0)
// from the title object, nothing stored, e-mailed, merged or checked for homologation;
// its first title is checked for its bank even with a supplier code.
TEST_F(ExecucaoBoletos_, DirectPrintingTakesANumberPerSlipAndStoresNothing) {
  PreencheClausulaIn(sessao(), 9, {95103});
  ExecucaoBoletos e(sessao(), g, g);
  for (int imprimir : {1, 0}) {
    SCOPED_TRACE(imprimir);
    g.limpa();
    e.Imprimir = imprimir;
    ASSERT_FALSE(e.abreImpressaoDireta(false));
    const ResultadoBoletos r = e.imprimeDireto();
    EXPECT_FALSE(r.interrompida);
    EXPECT_EQ(g.diretos.size(), 3);
    for (const QString& d : g.diretos)
      EXPECT_TRUE(d.startsWith(imprimir ? QStringLiteral("imprime ") : QStringLiteral("mostra ")))
          << d.toStdString();
    EXPECT_TRUE(g.mensagens.isEmpty()) << linhas(g.mensagens);
    EXPECT_TRUE(g.entregas.isEmpty());
    EXPECT_TRUE(g.notificacoes.isEmpty());
  }
  // the numbers taken by the first printing are kept by the second
  EXPECT_EQ(q("SELECT string_agg(numero_titulo_banco::text, ',' ORDER BY "
              "sequencial_titulo_receber) FROM zorva_fin.titulo_receber WHERE "
              "sequencial_titulo_receber IN (39001, 39002, 39003)"),
            tresNumeros());
  for (const char* tabela : {"zorva_fin.titulo_receber_boleto", "zorva_fin.historico_homologacao"})
    EXPECT_EQ(q(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(tabela))), "0")
        << tabela;

  ASSERT_TRUE(db->exec(
      "UPDATE zorva_fin.titulo_receber SET codigo_banco = NULL, supplier_codigo_autorizacao = "
      "'AUT1' WHERE sequencial_titulo_receber IN (39001, 39002, 39003)"));
  const edocs::Verificacao v = e.abreImpressaoDireta(false);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->texto, QString::fromUtf8(
                          "O título referente a nota 8103 não esta relacionado a nenhum banco!"));
  PreencheClausulaIn(sessao(), 9, {});
  const edocs::Verificacao nada = e.abreImpressaoDireta(false);
  ASSERT_TRUE(nada);
  EXPECT_EQ(nada->texto, QString::fromUtf8("Não há boletos a serem impressos!"));
}

}  // namespace
