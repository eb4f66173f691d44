// The events of an authorised MDF-e (cancel, close, driver) and its outputs (e-mail,
// XML export, preview) against the fake manager: each event committed only after the
// manager accepted, refusals and broken answers leaving the MDF-e as the authority holds
// it, a commit lost after the manager accepted reported in doubt and settled by Resolve.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include "edocs/rules/ObservacaoEdoc.h"
#include "edocs/rules/VerificacoesEdoc.h"
#include "edocs_other/mdfe/EventosMDFe.h"
#include "edocs_other/mdfe/OperacoesMDFe.h"
#include "edocs_other/rules/OperacoesTransporte.h"
#include "tests/edocs_other/mdfe/CenarioMDFe.h"
#include "tests/support/ManagerMDFeSimulado.h"

using teste::CenarioMDFe;
using teste::kChave7301;
using teste::kChave7302;

namespace {

void enviar(CenarioMDFe& c) {
  c.fake.simularManager();
  mdfe::enviarMDFe(c.execucao(), c.janela, c.selecao({7301, 7302}), {}, {},
                   QStringLiteral("Homologação"));
  ASSERT_EQ(c.coluna(7301, "situacao"), QStringLiteral("A"));
  ASSERT_EQ(c.coluna(7302, "situacao"), QStringLiteral("A"));
  c.edoc.linhas.clear();
}

void condutor(CenarioMDFe& c, const char* cpf) {
  ASSERT_TRUE(c.db.exec(
      QStringLiteral(
          "INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade) VALUES"
          " (7390, 'José & Maria da Silva', '%1', 'F');"
          "INSERT INTO zorva_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_funcao)"
          " VALUES (7390, 'José & Maria da Silva', 7390, 12);"
          "UPDATE zorva.config_zorva SET codigo_funcao_motorista = 12")
          .arg(QLatin1String(cpf))));
}

const QString kJustificativa = QStringLiteral("Carga devolvida ao remetente");

// What the page shows of a cancellation of `ids` whose dialog was confirmed: the
// selection's refusal, or the run's messages.
QList<edocs::Recusa> cancelar(CenarioMDFe& c, const QList<double>& ids) {
  const QList<mdfe::MDFeSelecionado> selecao = c.selecao(ids);
  if (const edocs::Verificacao v = mdfe::verificaSelecaoCancelamentoMDFe(selecao)) return {*v};
  return mdfe::cancelarSelecaoMDFe(c.execucao(), c.janela, selecao, kJustificativa);
}
// The same of a closing.
QList<edocs::Recusa> encerrar(CenarioMDFe& c, const QList<double>& ids) {
  const QList<mdfe::MDFeSelecionado> selecao = c.selecao(ids);
  if (const edocs::Verificacao v = mdfe::verificaSelecaoEncerramentoMDFe(selecao)) return {*v};
  return mdfe::encerrarSelecaoMDFe(c.execucao(), c.janela, selecao);
}
// The driver 7390 chosen in the search.
QList<edocs::Recusa> inserirCondutor(CenarioMDFe& c, const QList<double>& ids) {
  return mdfe::inserirCondutorMDFe(c.execucao(), c.janela, QStringLiteral("7390"), ids);
}

QStringList textos(const QList<edocs::Recusa>& mensagens, edocs::IconeMensagem icone) {
  QStringList t;
  for (const edocs::Recusa& m : mensagens)
    if (m.icone == icone) t << m.texto;
  return t;
}

}  // namespace

// The road of two MDF-e on the whole fake manager: closed, given a driver whose name
// holds "&", cancelled, mailed, exported and previewed.
TEST(EventosMDFe, EncerraIncluiCondutorCancelaESaidas) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  enviar(c);
  condutor(c, "12345678909");

  EXPECT_TRUE(encerrar(c, {7301}).isEmpty());
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("E"));
  EXPECT_EQ(c.coluna(7301, "numero_protocolo_encerramento").size(), 15);
  EXPECT_FALSE(c.coluna(7301, "data_encerramento").isEmpty());

  EXPECT_TRUE(inserirCondutor(c, {7302}).isEmpty());
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(
      c.db.scalar("SELECT nome || '/' || cpf FROM zorva_fis.mdfe_motorista WHERE id_mdfe = 7302"),
      QStringLiteral("José & Maria da Silva/12345678909"));
  bool nomeInteiro = false;
  for (const fake::Requisicao& r : c.fake.requisicoes())
    if (r.alvo == "/ManagerAPIWeb/mdfe/inccond")
      nomeInteiro = fake::respostas::decodificar(fake::respostas::campo(r.corpo, "NomeCondutor")) ==
                        "José & Maria da Silva" &&
                    fake::respostas::campo(r.corpo, "Documento") == "ICO";
  EXPECT_TRUE(nomeInteiro);

  // a closed MDF-e passes the selection but is refused on its own; the other is cancelled
  EXPECT_EQ(cancelar(c, {7301, 7302}),
            QList<edocs::Recusa>{edocs::Recusa::aviso(QStringLiteral(
                "Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"))});
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("E"));
  EXPECT_EQ(c.coluna(7302, "situacao"), QStringLiteral("C"));
  EXPECT_EQ(c.coluna(7302, "justificativa_cancelamento"), kJustificativa);
  EXPECT_EQ(c.coluna(7302, "numero_protocolo_cancelamento").size(), 15);
  EXPECT_TRUE(c.coluna(7302, "xml_cancelamento").endsWith(QLatin1String("</procCancMDFe>")));
  EXPECT_FALSE(c.coluna(7302, "data_cancelamento").isEmpty());

  // outputs of the cancelled one
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email)"
      " VALUES (73901, 7390, 'FA', 'jose@exemplo.com.br');"
      "UPDATE zorva_fis.mdfe_documento SET destinatario_id_entidade = 7390 WHERE id_mdfe = 7302")));
  ASSERT_EQ(mdfe::verificaSelecaoEmailMDFe(c.selecao({7302})), edocs::Verificacao());
  mdfe::reenviarEmailMDFe(c.execucao(), c.selecao({7302}));
  EXPECT_EQ(c.contar("POST /ManagerAPIWeb/mdfe/email"), 1);
  EXPECT_TRUE(c.edoc.textoLog().contains(
      QStringLiteral("Email enviado com sucesso! MDFe: 7302 ! Destinatário :jose@exemplo.com.br")));
  QTemporaryDir pasta;
  ASSERT_EQ(mdfe::verificaSelecaoExportaXMLMDFe(c.selecao({7302})), edocs::Verificacao());
  EXPECT_EQ(mdfe::exportarXmlSelecaoMDFe(c.execucao(), c.selecao({7302}), pasta.path()),
            edocs::Verificacao());
  EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath(kChave7302 + QStringLiteral(".xml"))));
  const mdfe::PreviewMDFe p =
      mdfe::previewMDFe(c.execucao(), c.selecao({7302}), c.temporaria.path());
  ASSERT_EQ(p.arquivos.size(), 1);
  EXPECT_TRUE(p.nome.startsWith(QStringLiteral("MDFe")));
  EXPECT_TRUE(p.mensagens.isEmpty());
  EXPECT_EQ(c.vermelhas(), QStringList());
}

// Answers that do not cancel: refused, garbage, an HTML page, the manager's error answer,
// no answer in time. The MDF-e is as the manager holds it (authorised) and nothing of the
// cancellation is stored.
TEST(CancelamentoMDFe, RespostasQueNaoCancelam) {
  REQUIRE_DATABASE();
  const struct {
    const char* nome;
    std::string corpo;
    int atrasoMs;
    const char* vermelha;
  } casos[] = {
      {"recusa 218", "|218|Rejeicao: MDF-e ja cancelado", 0, "Rejeicao: MDF-e ja cancelado"},
      {"lixo", "\x01\x7f###", 0, nullptr},
      {"HTML", "<html><body>Proxy Error</body></html>", 0, nullptr},
      {"erro do manager", fake::respostas::excecao("EspdManMDFeCancelaException", "Falha"), 0,
       nullptr},
      {"sem resposta", "", 8000, nullptr},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    CenarioMDFe c;
    ASSERT_TRUE(
        c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'A', numero_protocolo = "
                                 "'158260000000011' WHERE id_mdfe = 7301")));
    c.fake.quando("GET", "/ManagerAPIWeb/mdfe/status",
                  {200, "text/plain", fake::respostas::status("Homologação", "Normal")});
    c.fake.quando("POST", "/ManagerAPIWeb/mdfe/cancela",
                  {200, "text/plain; charset=utf-8", k.corpo, k.atrasoMs});
    c.fake.quando(
        "GET", "/ManagerAPIWeb/mdfe/consulta",
        {200, "text/plain",
         fake::linhaMDFe("158260000000011", kChave7301.toStdString(), "100",
                         "Autorizado o uso do MDF-e", "AUTORIZADA", "16/12/2026 10:40:00")});
    cancelar(c, {7301});
    EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("A"));
    EXPECT_EQ(c.coluna(7301, "coalesce(numero_protocolo_cancelamento, '-')"), QStringLiteral("-"));
    EXPECT_FALSE(c.vermelhas().isEmpty());
    if (k.vermelha) {
      EXPECT_TRUE(c.vermelhas().contains(QString::fromUtf8(k.vermelha)));
    }
  }
}

// A closing the manager refuses: the error box, and its red line once.
TEST(EventosMDFe, EncerramentoRecusadoUmaLinhaVermelha) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  enviar(c);
  c.fake.quando("POST", "/ManagerAPIWeb/mdfe/encerra",
                {200, "text/plain",
                 fake::respostas::excecao("EspdManMDFeEncerraException", "Municipio invalido")});
  const QList<edocs::Recusa> m = encerrar(c, {7301});
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("A"));
  ASSERT_EQ(textos(m, edocs::IconeMensagem::Erro).size(), 1);
  const QStringList v = c.vermelhas();
  ASSERT_FALSE(v.isEmpty());
  EXPECT_TRUE(v.last().contains(QStringLiteral("Municipio invalido"))) << v.last().toStdString();
  EXPECT_EQ(v.filter(QStringLiteral("Municipio invalido")).size(), 1)
      << v.join(u'\n').toStdString();
}

// Refused events change nothing: a driver whose CPF the manager refuses leaves no row; a
// user who may only view the documents gets the refusal before any request.
TEST(EventosMDFe, RecusasNadaGravam) {
  REQUIRE_DATABASE();
  {
    CenarioMDFe c;
    enviar(c);
    condutor(c, "1234567890");
    EXPECT_EQ(textos(inserirCondutor(c, {7302}), edocs::IconeMensagem::Erro).size(), 1);
    EXPECT_EQ(c.db.scalar("SELECT count(*) FROM zorva_fis.mdfe_motorista WHERE id_mdfe = 7302"),
              QStringLiteral("0"));
    EXPECT_TRUE(c.vermelhas().join(u'\n').contains(QStringLiteral("CPF do condutor invalido")));
  }
  CenarioMDFe c;
  enviar(c);
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("INSERT INTO zorva.usuario_form_direito (usuario, form,"
                               " no_insert, no_update, no_delete) VALUES (zorva.usuario(),"
                               " 'TF_NOTASENTRADA', 0, 1, 1)")));
  c.fake.limpar();
  // The cancellation, the closing and the driver refuse on the page before anything.
  EXPECT_EQ(transporte::podeAlterarDocumentos(c.sessao),
            edocs::Recusa::aviso(edocs::recusaSomenteConsulta()));
  EXPECT_TRUE(c.fake.requisicoes().empty());
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("A"));
}

// The connection goes after the manager accepted the cancel and before the local commit:
// the outcome is in doubt, said so; the MDF-e stays in processing and the Resolve records
// the cancellation the manager holds.
TEST(CancelamentoMDFe, BancoPerdidoDepoisDoAceiteFicaEmDuvida) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  enviar(c);
  PGconn* vigia = c.db.connect();
  const int pid = PQbackendPID(c.db.conn());
  c.fake.aoResponder([vigia, pid](const fake::Requisicao& r, const fake::Resposta&) {
    if (r.alvo == "/ManagerAPIWeb/mdfe/cancela")
      PQclear(PQexec(vigia, ("SELECT pg_terminate_backend(" + std::to_string(pid) + ")").c_str()));
  });
  const QStringList erros = textos(cancelar(c, {7301}), edocs::IconeMensagem::Erro);
  c.fake.aoResponder({});
  PQfinish(vigia);
  ASSERT_EQ(erros.size(), 1);
  EXPECT_TRUE(erros[0].startsWith(
      QStringLiteral("O Manager eDoc aceitou o cancelamento do MDFe 7301, mas a gravação no banco "
                     "de dados não foi confirmada")))
      << erros[0].toStdString();
  EXPECT_TRUE(erros[0].contains(kChave7301));

  c.sessao.drop();
  PGconn* nova = c.db.connect();
  c.sessao.adopt(nova);
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("P"));
  EXPECT_EQ(c.coluna(7301, "coalesce(numero_protocolo_cancelamento, '-')"), QStringLiteral("-"));
  c.edoc.linhas.clear();
  mdfe::resolverSelecaoMDFe(c.execucao(), c.janela, c.selecao({7301}));
  EXPECT_EQ(c.vermelhas(), QStringList());
  EXPECT_EQ(c.coluna(7301, "situacao"), QStringLiteral("C"));
  EXPECT_TRUE(c.coluna(7301, "xml_cancelamento").endsWith(QLatin1String("</procCancMDFe>")));
  c.sessao.drop();
  PQfinish(nova);
  c.sessao.adopt(c.db.conn());
}

// The e-mail goes to the billing addresses of the addressees of the manifest's CT-e, NF-e
// and loose documents and of its issuer, each address once.
TEST(EventosMDFe, EmailsDosDestinatariosEDoEmitente) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "INSERT INTO zorva_ven.entidade (id_entidade, nome, cnpj_cpf, tipo_entidade) VALUES"
      " (7391, 'Destinatário avulso', '12345678909', 'F'), (7392, 'Serra Azul', '23456789000195', "
      "'J');"
      "INSERT INTO zorva_ven.entidade_email (id_entidade_email, id_entidade, tipo_mail, email) "
      "VALUES"
      " (73911, 7391, 'FA', 'avulso@exemplo.com.br'), (73912, 7391, 'PE', "
      "'pessoal@exemplo.com.br'),"
      " (73921, 7392, 'FA', 'FISCAL@serraazul.com.br'), (73922, 7391, 'FA', "
      "'fiscal@serraazul.com.br');"
      "UPDATE zorva_fis.mdfe_documento SET destinatario_id_entidade = 7391 WHERE id_mdfe_documento "
      "= 73013;"
      "INSERT INTO zorva_fis.cte (id_cte, codigo_empresa, numero_documento, situacao, "
      "destinatario_id_entidade)"
      " VALUES (7381, 1, 7381, 'A', 9002);"
      "UPDATE zorva_fis.mdfe_documento SET id_cte = 7381, chave_acesso = NULL WHERE "
      "id_mdfe_documento = 73011")));
  const QStringList e = mdfe::emailsMDFe(c.sessao, 7301);
  EXPECT_TRUE(e.contains(QStringLiteral("avulso@exemplo.com.br")));
  EXPECT_TRUE(e.contains(QStringLiteral("faturamento@valedoaraguaia.coop.br")));
  EXPECT_FALSE(e.contains(QStringLiteral("pessoal@exemplo.com.br")));
  EXPECT_EQ(e.filter(QStringLiteral("serraazul"), Qt::CaseInsensitive).size(), 1);
}

// The preview prints the closed, authorised and cancelled manifests and those sent in
// contingency; one in typing is named in the warning and the others' PDF is opened.
TEST(EventosMDFe, PreviewSoDosImprimiveis) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  enviar(c);
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'D' WHERE id_mdfe = 7302")));
  const mdfe::PreviewMDFe p =
      mdfe::previewMDFe(c.execucao(), c.selecao({7301, 7302}), c.temporaria.path());
  EXPECT_EQ(p.mensagens, QList<edocs::Recusa>{edocs::Recusa::aviso(QStringLiteral(
                             "Os Documentos 7302 não serão impressos pois não se encontram "
                             "Autorizados, Cancelados ou Denegados!\rOS outros Documentos "
                             "Selecionados foram impressos!"))});
  ASSERT_EQ(p.arquivos.size(), 1);
  EXPECT_TRUE(p.arquivos[0].endsWith(kChave7301 + QStringLiteral(".pdf")));
  // in contingency it is printed while still in processing
  ASSERT_TRUE(c.db.exec(QStringLiteral(
      "UPDATE zorva_fis.mdfe SET situacao = 'P', forma_emissao = 2 WHERE id_mdfe = 7302")));
  const mdfe::PreviewMDFe q =
      mdfe::previewMDFe(c.execucao(), c.selecao({7301, 7302}), c.temporaria.path());
  EXPECT_TRUE(q.mensagens.isEmpty());
  EXPECT_EQ(q.arquivos.size(), 2);
  // nothing printable: only the warning, nothing to open
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'D', forma_emissao = 1")));
  const mdfe::PreviewMDFe r =
      mdfe::previewMDFe(c.execucao(), c.selecao({7301, 7302}), c.temporaria.path());
  EXPECT_EQ(r.mensagens, QList<edocs::Recusa>{edocs::Recusa::aviso(QStringLiteral(
                             "Os Documentos 7301, 7302 não serão impressos pois não se "
                             "encontram Autorizados, Cancelados ou Denegados!"))});
  EXPECT_TRUE(r.arquivos.isEmpty());
}

// The observations: only of manifests in typing; the text goes into
// informacao_complementar.
TEST(EventosMDFe, ObservacoesSoEmDigitacao) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  EXPECT_EQ(mdfe::verificaSelecaoObservacaoMDFe({}),
            edocs::Recusa::aviso(QStringLiteral("Selecione um mdfe para prosseguir!")));
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'A' WHERE id_mdfe = 7302")));
  EXPECT_EQ(mdfe::verificaSelecaoObservacaoMDFe(c.selecao({7301, 7302})),
            edocs::Recusa::aviso(
                QStringLiteral("Somente é permitido alterar observações de MDFe em digitaçao!")));
  ASSERT_EQ(mdfe::verificaSelecaoObservacaoMDFe(c.selecao({7301})), edocs::Verificacao());
  const double id = 7301;
  EXPECT_TRUE(mdfe::observacaoMDFe(c.sessao, id).startsWith(QStringLiteral("Carga|frágil")));
  ASSERT_TRUE(edocs::gravarObservacoesEdoc(c.edoc, QStringLiteral("mdf"), {id},
                                           QStringLiteral("Nova observação")));
  EXPECT_EQ(c.coluna(7301, "informacao_complementar"), QStringLiteral("Nova observação"));
}

// The XML export keeps only the XML of the MDF-e asked for: garbage, a page, nothing, NUL
// bytes, a cut or huge answer and another document's XML give the error and no file.
TEST(ExportaXmlMDFe, SoOXmlDoMDFePedidoEGravado) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  const std::string chave = kChave7302.toStdString();
  const std::string bom = "<mdfeProc versao=\"3.00\"><MDFe><infMDFe Id=\"MDFe" + chave +
                          "\"/></MDFe><protMDFe><infProt><chMDFe>" + chave +
                          "</chMDFe></infProt></protMDFe></mdfeProc>";
  fake::Resposta enorme{200, "text/plain", std::string(1024, '<')};
  enorme.repeticoes = 512 * 1024;  // 512 MiB, never held
  const struct {
    const char* nome;
    fake::Resposta resposta;
  } casos[] = {
      {"lixo", {200, "application/octet-stream", std::string("\x01\x9f\x00\x02zz|\x10", 8)}},
      {"html 200", {200, "text/html", "<html><body><h1>Bem-vindo</h1></body></html>"}},
      {"html 500", {500, "text/html", "<html><body>Internal Server Error</body></html>"}},
      {"vazia", {200, "text/plain", ""}},
      {"nulos", {200, "text/plain", std::string(16, '\0')}},
      {"truncada", {200, "text/xml", bom.substr(0, bom.size() / 2)}},
      {"enorme", enorme},
      {"outro mdfe",
       {200, "text/xml",
        "<mdfeProc><MDFe><infMDFe Id=\"MDFe" + std::string(44, '9') + "\"/></MDFe></mdfeProc>"}},
      {"um cte",
       {200, "text/xml", "<cteProc><CTe><infCte Id=\"CTe" + chave + "\"/></CTe></cteProc>"}},
  };
  QTemporaryDir pasta;
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    c.fake.responder([&](const fake::Requisicao&) { return k.resposta; });
    mdfe::MDFeSelecionado m;
    m.chave_acesso = kChave7302;
    c.edoc.linhas.clear();
    const edocs::Verificacao erro = mdfe::exportarXmlSelecaoMDFe(c.execucao(), {m}, pasta.path());
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(erro->icone, edocs::IconeMensagem::Erro);
    EXPECT_TRUE(erro->texto.startsWith(QStringLiteral("Problemas ao exportar XML!\r")));
    EXPECT_EQ(c.vermelhas(), QStringList{erro->texto});
    EXPECT_THROW(mdfe::exportarXmlMDFe(c.execucao(), kChave7302, pasta.path()), std::exception);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
  c.fake.responder([&](const fake::Requisicao&) { return fake::Resposta{200, "text/xml", bom}; });
  mdfe::exportarXmlMDFe(c.execucao(), kChave7302, pasta.path());
  QFile f(QDir(pasta.path()).filePath(kChave7302 + QStringLiteral(".xml")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), bom);
  // A key that would name a path of its own writes nothing.
  EXPECT_THROW(mdfe::exportarXmlMDFe(c.execucao(), QStringLiteral("../x"), pasta.path()),
               std::exception);
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The checks of the events and outputs: which situations each takes, and nothing ticked.
TEST(EventosMDFe, VerificacoesDaSelecao) {
  REQUIRE_DATABASE();
  CenarioMDFe c;
  ASSERT_TRUE(
      c.db.exec(QStringLiteral("UPDATE zorva_fis.mdfe SET situacao = 'A' WHERE id_mdfe = 7301;"
                               "UPDATE zorva_fis.mdfe SET situacao = 'C' WHERE id_mdfe = 7302")));
  const auto aviso = [](const char* t) { return edocs::Recusa::aviso(QString::fromUtf8(t)); };
  const edocs::Verificacao selecione = aviso("Atenção! Selecione uma MDFe para prosseguir! ");
  const QList<mdfe::MDFeSelecionado> autorizado = c.selecao({7301});
  const QList<mdfe::MDFeSelecionado> ambos = c.selecao({7301, 7302});
  mdfe::MDFeSelecionado encerrado = autorizado.value(0);
  encerrado.situacao = QStringLiteral("E");
  const struct {
    const char* nome;
    edocs::Verificacao obtida, esperada;
  } casos[] = {
      {"cancela, nenhum", mdfe::verificaSelecaoCancelamentoMDFe({}), selecione},
      {"cancela, um cancelado", mdfe::verificaSelecaoCancelamentoMDFe(ambos),
       aviso("Não é permitido o cancelamento da(s) MDFe(s) 7302 pois somente é permitido o "
             "cancelamento de MDFe Autorizadas! ")},
      {"cancela, autorizado e encerrado",
       mdfe::verificaSelecaoCancelamentoMDFe({autorizado.value(0), encerrado}),
       {}},
      {"encerra, nenhum", mdfe::verificaSelecaoEncerramentoMDFe({}), selecione},
      {"encerra, um cancelado", mdfe::verificaSelecaoEncerramentoMDFe(ambos), {}},
      {"email, nenhum", mdfe::verificaSelecaoEmailMDFe({}), selecione},
      {"email, um encerrado", mdfe::verificaSelecaoEmailMDFe({encerrado}),
       aviso("Para a(s) mdfe(s) 7301 selecionada(s) não é permitido envio de email! Somente é "
             "permitido enviar e-mail de MDFes Autorizadas ou Canceladas! ")},
      {"email, autorizado e cancelado", mdfe::verificaSelecaoEmailMDFe(ambos), {}},
      {"exporta, nenhum", mdfe::verificaSelecaoExportaXMLMDFe({}), selecione},
      {"exporta, um encerrado", mdfe::verificaSelecaoExportaXMLMDFe({encerrado}),
       aviso("O(s) MDFe(s) 7301 selecionado(s) não podem ser exportados! Somente é permitido "
             "exportar XML de MDFes Autorizados ou Cancelados! ")},
      {"exporta, autorizado e cancelado", mdfe::verificaSelecaoExportaXMLMDFe(ambos), {}},
      {"impressão, nenhum", mdfe::verificaSelecaoImpressaoMDFe({}),
       aviso("Nenhum Documento Selecionado para ser Impresso!")},
      {"impressão, um cancelado", mdfe::verificaSelecaoImpressaoMDFe(ambos), {}},
  };
  for (const auto& k : casos) EXPECT_EQ(k.obtida, k.esperada) << k.nome;
}
