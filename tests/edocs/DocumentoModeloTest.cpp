// Document models printed by the model window and by code callers on a test database with
// the demo models: one document per master record, the parameter panel (hidden parameters
// and lists), the user's models only, the right to change a model's statements, and the
// conversion to PDF with LibreOffice handed to the print system.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Session.h"
#include "edocs/documents/ModeloOffice.h"
#include "edocs/operations/DocumentoModelo.h"
#include "edocs/windows/U_ImprimeDocumento.h"
#include "platform/data/Query.h"
#include "frame/U_Datamodule_Library.h"
#include "platform/reports/PageModel.h"
#include "platform/reports/Report.h"
#include "platform/system/Pdf.h"
#include "platform/system/Shell.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SilentAbort.h"

using testing_support::TestDatabase;

namespace {

// Runs document models through the window and through the calls made from code, and judges them by
// what leaves the program. `mostrados` catches each file handed to the desktop, and this function
// reads it back; a file that cannot be opened counts as empty and so fails the comparison. The
// first fixture loads the module on a new database with the demo models, and the second adds a
// small model of its own whose text shows the value each parameter received. Look-ups, reports,
// detail statements and database rights are tested on the same data, and printing goes to a script
// that keeps copies.
QByteArray leArquivo(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DocumentoModelo : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    CarregaModulo(db->conn(), erros);
    // The test's user (the cluster's superuser) joins the demo models' group.
    ASSERT_TRUE(db->exec(
        QStringLiteral("INSERT INTO zorva.grupo_documento_usuario (id_grupo_documento, usuario)"
                       " VALUES (1, zorva.usuario())")));
  }
  void TearDown() override {
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    // Null when SetUp was skipped for lack of a database; there is no module to unload then.
    if (db) DescarregaModulo();
  }
  // The session of the loaded module, the one the code under test works on, so it may only be
  // asked for between loading and unloading.
  data::Session& sessao() { return *DataModule_Library->Database1; }

  // The documents handed to the desktop while `passo` runs, read back.
  QList<QByteArray> mostrados(const std::function<void()>& passo) {
    QList<QByteArray> docs;
    // Takes over opening files for as long as this object lives. The content is read inside the
    // callback, so the result does not depend on how long the file stays on disk, and returning
    // true reports it as opened.
    sys::ScopedShellActions acoes(
        [&docs](const QString& p) {
          docs << leArquivo(p);
          return true;
        },
        {});
    passo();
    return docs;
  }

  widgets::ScriptedDialogs dialogs;
  std::unique_ptr<TestDatabase> db;
  QStringList erros;
};

TEST_F(DocumentoModelo, UmDocumentoPorRegistroMestre) {
  // Key 17 holds the CT-e the demo models print; three ids mean three master records.
  edocs::substituiClausulaIn(sessao(), 17, {903, 901, 902});
  const QList<QByteArray> docs =
      mostrados([] { edocs::VisualizaDocumentoSemTela({}, 2); });  // the DOCX declaration
  ASSERT_EQ(docs.size(), 3);
  QStringList numeros;
  for (const QByteArray& d : docs) {
    const QString texto = edocs::textoDocumento(d);
    // A marker left in the text would mean a field that was not filled in.
    EXPECT_FALSE(texto.contains(QLatin1String("<<"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QLatin1String("Cooperativa Agroindustrial Vale do Araguaia")));
    // Takes the word after "CT-e nº ": from "CT-e nº 101 de" it keeps "101".
    numeros << texto.section(QStringLiteral("CT-e nº "), 1).section(QLatin1Char(' '), 0, 0);
  }
  // Sorted, so the test does not depend on the order in which the documents come out.
  numeros.sort();
  EXPECT_EQ(numeros, (QStringList{"101", "102", "103"}));
  // One message for the whole run, not one per document.
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Processo Concluído!"));
  EXPECT_EQ(dialogs.messages()[0].caption, QStringLiteral(".:: Aviso ::."));
}

TEST_F(DocumentoModelo, SemMestreOModeloUmaVezInalterado) {
  // With `pesquisa` = 1 on its statements, model 2 is left with none that counts as master.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "UPDATE zorva.modelo_documento_query SET pesquisa = 1 WHERE id_modelo_documento = 2")));
  const QByteArray modelo = edocs::leModelo(sessao(), 2).value_or(edocs::ModeloDocumento{}).modelo;
  const QList<QByteArray> docs = mostrados([] { edocs::VisualizaDocumentoSemTela({}, 2); });
  ASSERT_EQ(docs.size(), 1);
  // Compared byte for byte: the stored file goes out as it is, with its markers still in place.
  EXPECT_EQ(docs[0], modelo);
}

// A model of the test: an ODT showing its parameters, with a hidden one and a list.
class ModeloComParametros : public DocumentoModelo {
 protected:
  void SetUp() override {
    DocumentoModelo::SetUp();
    // A skip or fatal failure only leaves the base SetUp, not this one. Without the check the
    // lines below would use a session that was never set up.
    if (IsSkipped() || HasFatalFailure()) return;
    // The smallest ODT that serves: a zip with its type and one paragraph. The four markers are
    // separated by '|', so one string shows what each parameter became.
    const QByteArray odt = edocs::escreveZip(
        {{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.text")},
         {QStringLiteral("content.xml"),
          QByteArray("<office:document-content xmlns:office=\"o\" xmlns:text=\"t\"><office:body>"
                     "<office:text><text:p>&lt;&lt;CODIGO&gt;&gt;|&lt;&lt;SITUACOES&gt;&gt;|"
                     "&lt;&lt;INTERNO&gt;&gt;|&lt;&lt;EMISSAO&gt;&gt;</text:p></office:text>"
                     "</office:body></office:document-content>")}});
    data::Session& s = sessao();
    // The file goes in as a bound value, since its bytes could not stand inside the statement's
    // text.
    s.exec(
        QStringLiteral("INSERT INTO zorva.modelo_documento (id_modelo_documento, descricao, tipo,"
                       " nome_arquivo, modelo, id_grupo_documento_pasta)"
                       " VALUES (50, 'Parâmetros', 'D', 'C:\\modelos\\parametros.odt', $1, 1)"),
        {{odt}});
    // CODIGO, the hidden parameter and EMISSAO are bound by name, the hidden one spelt in a
    // different case from its definition. SITUACOES is not bound: its values are read from
    // `clausula_in` under key 7, the same number as its `ordem` below.
    s.exec(QStringLiteral(
        "INSERT INTO zorva.modelo_documento_query (id_modelo_documento_query, id_modelo_documento,"
        " nome, comando_sql) VALUES (50, 50, 'Dados', 'SELECT CAST(:CODIGO AS text) AS codigo,"
        " (SELECT string_agg(caracter, '','' ORDER BY caracter) FROM zorva.clausula_in"
        "   WHERE chave = 7) AS situacoes, CAST(:Usuario_Interno AS text) AS interno,"
        " to_char(CAST(:EMISSAO AS date), ''YYYY-MM-DD'') AS emissao')"));
    // The last column marks USUARIO_INTERNO as hidden; its default 'ZORVA' would be easy to spot
    // if it ever reached the document.
    s.exec(QStringLiteral(
        "INSERT INTO zorva.modelo_documento_parametro (id_modelo_documento, nome, label, tipo,"
        " valor_default, tamanho, ordem, pesquisa_descricao, parametro_interno) VALUES"
        " (50, 'CODIGO', 'Código', 'Numérico', '3', 60, 1, 0, 0),"
        " (50, 'SITUACOES', 'Situações', 'Lista de Valores', NULL, 120, 7, 0, 0),"
        " (50, 'EMISSAO', 'Emissão', 'Data', NULL, 100, 8, 0, 0),"
        " (50, 'USUARIO_INTERNO', 'Usuário', 'Caracter', 'ZORVA', 100, 9, 0, 1)"));
  }
};

TEST_F(ModeloComParametros, PainelSemOcultoListaGravadaOcultoIgnorado) {
  TF_ImprimeDocumento w;
  w.edtDocumento->setText(QStringLiteral("50"));
  // Called directly, as leaving the field would do; this step reads the model and builds the
  // panel.
  w.edtDocumentoExit();
  EXPECT_EQ(w.lblDocumento->text(), QStringLiteral("Parâmetros"));
  // The parameter's type decides the control: a line for a number, a multi-line text for a list, a
  // date field for a date.
  EXPECT_TRUE(w.gbParametros->findChild<QLineEdit*>(QStringLiteral("CODIGO")));
  EXPECT_TRUE(w.gbParametros->findChild<QPlainTextEdit*>(QStringLiteral("SITUACOES")));
  EXPECT_TRUE(w.gbParametros->findChild<QDateEdit*>(QStringLiteral("EMISSAO")));
  // A hidden parameter gets no control that could be looked up and filled in.
  EXPECT_FALSE(w.controlePainel(QStringLiteral("USUARIO_INTERNO")));
  EXPECT_EQ(w.gbParametros->findChild<QLineEdit*>(QStringLiteral("CODIGO"))->text(),
            QStringLiteral("3"));

  const QList<QByteArray> docs = mostrados([&] {
    // Values given by a caller instead of typed. Names match whatever their case ("codigo"), the
    // number 12.0 must print as "12", a list comes as lines, a date as day/month/year, and a name
    // the model lacks (NENHUM) must do no harm.
    w.VisualizaDocumentoSemTela({{QStringLiteral("codigo"), 12.0},
                                 {QStringLiteral("SITUACOES"), QStringLiteral("P\r\nA")},
                                 {QStringLiteral("EMISSAO"), QStringLiteral("05/03/2026")},
                                 {QStringLiteral("USUARIO_INTERNO"), QStringLiteral("ANA")},
                                 {QStringLiteral("NENHUM"), QStringLiteral("x")}},
                                50);
  });
  ASSERT_EQ(docs.size(), 1);
  // Part by part: 12 from the caller, the list as sorted by the statement, an empty third part and
  // the date in ISO form. The empty part proves that neither the caller's "ANA" nor the default
  // "ZORVA" reaches the statement.
  EXPECT_EQ(edocs::textoDocumento(docs[0]), QStringLiteral("12|A,P||2026-03-05"));
  // The list stays stored under key 7 after the run, as two separate rows and not as one text.
  const data::Result r = sessao().exec(
      QStringLiteral("SELECT string_agg(caracter, ',' ORDER BY caracter) FROM zorva.clausula_in"
                     " WHERE chave = 7"));
  EXPECT_EQ(r.text(0, 0), QStringLiteral("A,P"));
}

TEST_F(ModeloComParametros, NumeroTrocadoRefazPainel) {
  TF_ImprimeDocumento w;
  w.edtDocumento->setText(QStringLiteral("50"));
  w.edtDocumentoExit();
  auto* codigo = w.gbParametros->findChild<QLineEdit*>(QStringLiteral("CODIGO"));
  ASSERT_TRUE(codigo);
  // Differs from the default 3, so a panel built anew would show itself by the value falling back.
  codigo->setText(QStringLiteral("9"));
  w.edtDocumentoExit();  // the same number: the panel stays as typed
  EXPECT_EQ(codigo->text(), QStringLiteral("9"));
  w.edtDocumento->setText(QStringLiteral("3"));
  w.edtDocumentoExit();
  // The old controls are only marked for deletion, and no event loop runs here to carry it out.
  // Until these events are delivered, CODIGO could still be found; afterwards `codigo` points to a
  // deleted object and must not be used.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(w.controlePainel(QStringLiteral("CODIGO")));
  EXPECT_TRUE(w.controlePainel(QStringLiteral("CODIGO_EMPRESA")));
  EXPECT_EQ(w.lblDocumento->text(), QStringLiteral("Relação de CT-e da empresa"));
}

TEST_F(DocumentoModelo, ModeloForaDosGruposDoUsuario) {
  // Takes back the membership that SetUp gave, so model 1 exists but is not open to this user.
  ASSERT_TRUE(db->exec(
      QStringLiteral("DELETE FROM zorva.grupo_documento_usuario WHERE usuario = zorva.usuario()")));
  TF_ImprimeDocumento w;
  w.edtDocumento->setText(QStringLiteral("1"));
  // The message has already been shown when this is thrown; the exception only ends the action
  // without a second text.
  EXPECT_THROW(w.edtDocumentoExit(), widgets::SilentAbort);
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Atenção! Documento não localizado. Por favor verifique."));
  // The refusal must come before any control is put on the panel.
  EXPECT_TRUE(w.gbParametros->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

TEST_F(DocumentoModelo, SemModeloOuNumero) {
  TF_ImprimeDocumento w;
  // With the number field still empty: a warning, since the user only has to fill it in. The
  // unknown number 777 below is an error instead.
  w.B_VisualizaClick(w.B_Visualiza);
  w.edtDocumento->setText(QStringLiteral("777"));
  w.B_VisualizaClick(w.B_Imprime);
  ASSERT_EQ(dialogs.messages().size(), 2);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Informe um modelo antes !!!"));
  EXPECT_EQ(dialogs.messages()[0].icon, widgets::MsgIcon::Warning);
  EXPECT_EQ(dialogs.messages()[1].text,
            QStringLiteral("Problemas ao buscar o modelo. Verifique o cadastro de modelos!"));
  EXPECT_EQ(dialogs.messages()[1].icon, widgets::MsgIcon::Error);
  EXPECT_EQ(dialogs.messages()[1].caption, QStringLiteral(".:: Advertência ::."));
  // The toolbar's button runs the step once per click.
  w.edtDocumento->clear();
  // Through the real button this time. The count goes from 2 to 3; a handler connected twice would
  // give 4.
  w.B_Visualiza->click();
  EXPECT_EQ(dialogs.messages().size(), 3);
}

// A searchable field shows the look-up's second column for the typed code.
TEST_F(DocumentoModelo, DescricaoDoValorDigitado) {
  TF_ImprimeDocumento w;
  w.edtDocumento->setText(QStringLiteral("3"));
  w.edtDocumentoExit();
  auto* empresa = qobject_cast<QLineEdit*>(w.controlePainel(QStringLiteral("CODIGO_EMPRESA")));
  // The label is named after its parameter, with "lblPsq" in front; the search button uses "psq"
  // in the same way.
  auto* descricao = w.gbParametros->findChild<QLabel*>(QStringLiteral("lblPsqCODIGO_EMPRESA"));
  ASSERT_TRUE(empresa && descricao);
  // A list can be searched but holds several values, so it has the button and no description
  // label.
  EXPECT_TRUE(w.gbParametros->findChild<QToolButton*>(QStringLiteral("psqSITUACOES")));
  EXPECT_FALSE(w.gbParametros->findChild<QLabel*>(QStringLiteral("lblPsqSITUACOES")));
  const struct {
    const char* digitado;
    const char* esperado;
  } casos[] = {{"2", "Frigorífico Rio Claro S.A."},
               {"99", ""},
               {"", ""},
               {"1", "Agropecuária Serra Azul Ltda."}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    // Planted so that an empty result proves the label was cleared and not merely left alone:
    // codes 99 and "" must both wipe it.
    descricao->setText(QStringLiteral("anterior"));
    empresa->setText(QString::fromUtf8(c.digitado));
    w.DescricaoParametro(empresa);
    EXPECT_EQ(descricao->text(), QString::fromUtf8(c.esperado));
  }
}

// The report model lists its master statement with the panel's values: company 1's CT-e
// of the situations in the list.
TEST_F(DocumentoModelo, RelatorioListaOMestreComOsParametros) {
  const std::optional<edocs::ModeloDocumento> m = edocs::leModelo(sessao(), 3);
  ASSERT_TRUE(m && m->relatorio());
  edocs::ComponentesModelo c(sessao(), nullptr);
  // Creates the model's queries; they need the panel's values from `preenche` before the report is
  // built.
  c.cria(3);
  edocs::Painel painel;
  // Parameters are keyed by name. The last value is `ordem`, as in `lista.ordem` further down.
  painel.insert(QStringLiteral("CODIGO_EMPRESA"),
                {edocs::ValorPainel::Tipo::Texto, "1", {}, {}, 1});
  edocs::ValorPainel lista;
  lista.tipo = edocs::ValorPainel::Tipo::Lista;
  // One entry per line, as a user would type them; A and D leave out the CT-e in situation 'P'.
  lista.linhas = QStringList{QStringLiteral("A"), QStringLiteral("D")};
  lista.ordem = 2;
  painel.insert(QStringLiteral("SITUACOES"), lista);
  c.preenche(painel);
  const reports::Document doc = edocs::relatorioModelo(*m, c).build();
  ASSERT_EQ(doc.pageCount(), 1);
  QStringList textos;
  for (const reports::TextItem* t : doc.pages[0].itemsOf<reports::TextItem>()) textos << t->text;
  EXPECT_TRUE(textos.contains(QStringLiteral("Relação de CT-e da empresa")));
  EXPECT_TRUE(textos.contains(QStringLiteral("101")));
  EXPECT_TRUE(textos.contains(QStringLiteral("103")));
  EXPECT_FALSE(textos.contains(QStringLiteral("102")));  // 'P' is not in the list
}

// With detail statements bound to their master, each move of the master reads its
// record's details.
TEST_F(DocumentoModelo, DetalheSegueOMestre) {
  data::Session& s = sessao();
  // Statement 61 names 60 as its master, and its :ID_CTE takes the value of the column with that
  // name in the master's current record.
  s.exec(QStringLiteral(
      "INSERT INTO zorva.modelo_documento_query (id_modelo_documento_query, id_modelo_documento,"
      " nome, comando_sql, id_query_master) VALUES"
      " (60, 3, 'Mestre', 'SELECT id_cte FROM zorva_fis.cte WHERE id_cte IN (901, 902)"
      "  ORDER BY id_cte', NULL),"
      " (61, 3, 'Cartas', 'SELECT valor FROM zorva_fis.cte_carta_frete WHERE id_cte = :ID_CTE', "
      "60)"));
  // Removes the statement the demo model came with, so that Mestre is the only master left for the
  // check on `mestres()`.
  s.exec(QStringLiteral(
      "DELETE FROM zorva.modelo_documento_query WHERE id_modelo_documento_query = 3"));
  // The prefix goes in front of each query's object name.
  edocs::ComponentesModelo c(s, nullptr, QStringLiteral("RBspd_"));
  c.cria(3, true);
  // Look-ups by name ignore case and need no prefix, while the object name keeps the case in which
  // the statement was stored.
  data::Query* mestre = c.query(QStringLiteral("mestre"));
  data::Query* cartas = c.query(QStringLiteral("CARTAS"));
  ASSERT_TRUE(mestre && cartas);
  EXPECT_EQ(mestre->objectName(), QStringLiteral("RBspd_Mestre"));
  ASSERT_EQ(c.mestres(), QList<data::Query*>{mestre});
  // Opening the master also opens its detail, which is not opened by hand anywhere here.
  mestre->open();
  EXPECT_EQ(cartas->recordCount(), 1);  // CT-e 901 has its freight letter
  mestre->next();
  // CT-e 902 has no freight letter. The detail must be open and empty: closed, or still showing
  // the letter of 901, would both be wrong.
  EXPECT_TRUE(cartas->active());
  EXPECT_EQ(cartas->recordCount(), 0);
}

// Only members of a group that edits models change a model's statements; nobody adds
// himself to such a group.
TEST_F(DocumentoModelo, ComandosSoPorEditoresDeModelos) {
  // The cases try each way in: changing, adding and deleting a statement, joining the editors'
  // group, and turning one's own group into an editors' group. The last is the one accepted, and
  // its effect is checked after the loop.
  struct Caso {
    const char* usuario;
    const char* sql;
    bool aceito;
  } casos[] = {
      {"ana",
       "UPDATE zorva.modelo_documento_query SET comando_sql = 'SELECT 1' WHERE "
       "id_modelo_documento_query = 1",
       false},
      {"ana",
       "INSERT INTO zorva.modelo_documento_query (id_modelo_documento, nome, comando_sql) VALUES "
       "(1, 'Outro', 'SELECT 1')",
       false},
      {"ana", "DELETE FROM zorva.modelo_documento_query WHERE id_modelo_documento_query = 1",
       false},
      {"ana",
       "INSERT INTO zorva.grupo_documento_usuario (id_grupo_documento, usuario) VALUES (2, 'ANA')",
       false},
      {"joao", "UPDATE zorva.grupo_documento SET edita_modelos = 1 WHERE id_grupo_documento = 1",
       false},
      {"maria",
       "UPDATE zorva.modelo_documento_query SET comando_sql = 'SELECT 1' WHERE "
       "id_modelo_documento_query = 1",
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.usuario) + ": " + c.sql);
    // A connection of its own for each user, because the test's usual one belongs to the
    // superuser, whom PostgreSQL's permission checks do not stop.
    PGconn* conn = db->connect(QString::fromLatin1(c.usuario));
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK);
    // From here on the statement runs with the rights of this role, not with those of the login.
    PQclear(PQexec(conn, "SET ROLE zorva_user"));
    PGresult* r = PQexec(conn, c.sql);
    EXPECT_EQ(PQresultStatus(r) == PGRES_COMMAND_OK, c.aceito) << PQresultErrorMessage(r);
    if (!c.aceito) {
      // 42501 is PostgreSQL's code for insufficient privilege. Checking it keeps a refusal for
      // another reason, such as a mistyped column, from passing as a denied right.
      EXPECT_STREQ(PQresultErrorField(r, PG_DIAG_SQLSTATE), "42501");
    }
    // libpq leaves both to the caller: the result is released first, then the connection is
    // closed, once per case.
    PQclear(r);
    PQfinish(conn);
  }
  EXPECT_EQ(db->scalar(QStringLiteral("SELECT comando_sql FROM zorva.modelo_documento_query WHERE "
                                      "id_modelo_documento_query = 1")),
            QStringLiteral("SELECT 1"));
}

// The print program: a script that keeps a copy of each file it gets.
class ImpressoraTeste {
 public:
  ImpressoraTeste() {
    const QString script = pasta_.filePath(QStringLiteral("lp.sh"));
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // The script counts the copies already in the folder and uses that as the next number: the
    // first file becomes impresso0.pdf, the second impresso1.pdf, so no copy overwrites another.
    f.write(("#!/bin/sh\nn=$(ls '" + pasta_.path() + "' | grep -c impresso)\ncp \"$1\" '" +
             pasta_.path() + "/impresso'$n'.pdf'\n")
                .toUtf8());
    // Closed before it is made executable, so the whole text is on disk when the script is first
    // run.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The environment variable names the print program, so an object of this class must exist
    // before anything is printed.
    qputenv("ZORVA_LP", script.toUtf8());
  }
  // Runs before the folder is deleted, so the variable does not go on naming a script that is
  // gone.
  ~ImpressoraTeste() { qunsetenv("ZORVA_LP"); }
  QStringList impressos() const {
    QStringList l;
    // The name filter leaves out lp.sh, which lies in the same folder.
    for (const QString& n : QDir(pasta_.path()).entryList({QStringLiteral("impresso*")}))
      l << pasta_.filePath(n);
    return l;
  }

 private:
  // Deleted with everything in it when the object goes, so the copies must be read before that.
  QTemporaryDir pasta_;
};

TEST_F(DocumentoModelo, OdtConvertidoEmPdfEImpresso) {
  // The conversion needs the real program, so without it the test is skipped and not failed.
  if (!edocs::conversorPdfDisponivel()) GTEST_SKIP() << "LibreOffice is not installed";
  ImpressoraTeste impressora;
  edocs::substituiClausulaIn(sessao(), 17, {901});
  edocs::ImprimeDocumentoSemTela({}, 1);  // the ODT contract of CT-e 901
  ASSERT_FALSE(dialogs.messages().isEmpty());
  EXPECT_EQ(dialogs.messages().last().text, QStringLiteral("Processo Concluído!"));
  const QStringList impressos = impressora.impressos();
  ASSERT_EQ(impressos.size(), 1);
  // The copy starts with the PDF signature: the printer received the converted file and not the
  // ODT.
  EXPECT_TRUE(leArquivo(impressos[0]).startsWith("%PDF-"));
  EXPECT_EQ(sys::pdfPageSizes(impressos[0]).size(), 1);
}

}  // namespace
