// A title's occurrences and attachments: the complement and delete rules on tables, the
// chosen file's refusals, and, offscreen on the demo database as user JOAO (or MARIA),
// an attachment added, read back byte for byte, opened and saved elsewhere, and
// occurrences added and deleted through the title editor.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <optional>

#include "tests/support/FileFaults.h"
#include "tests/support/ModuloCarregado.h"
#include "tests/support/TestDatabase.h"
#include "platform/data/Query.h"
#include "payables/windows/AnexosOcorrencia.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"
#include "platform/system/Shell.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

namespace oc = titulos::ocorrencia;

// A handler called as the window calls it: a refusal that told the user stops it.
void clica(const std::function<void()>& f) {
  // The scripts call handlers from inside a modal event loop, and Qt does not support exceptions
  // passing through it, so they are stopped here. SilentAbort comes first because catch clauses
  // are tried in order; a std::exception becomes a test failure with its text.
  try {
    f();
  } catch (const widgets::SilentAbort&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
}

// Leaves a sub-editor still open without saving (no close question).
void fecha(TF_DetailGrid2& d) {
  // After a successful save the window is already gone and there is nothing to do, so a script can
  // call this whatever the outcome. Cancela has to come before close(), or the unsaved edit would
  // raise the question.
  if (!d.isVisible()) return;
  d.Cancela();
  d.close();
}
// Same steps for the sub-editors built on the other base; the overload is picked by the type of
// the window passed in.
void fecha(TF_DetailGrid5& d) {
  if (!d.isVisible()) return;
  d.Cancela();
  d.close();
}
using testing_support::TestDatabase;
using widgets::MsgIcon;

TEST(OcorrenciaRegras, ComplementByTypeAndTypedDate) {
  // Without a complement the field is disabled and holds ".", whatever the other columns say. Type
  // "D" asks for a date and proposes nothing. For type "C" the field named decides: "U" proposes
  // the title's number, "R" the bank's, "G" a dot that cannot be changed, and "X" nothing. "V"
  // behaves like no complement, and "N" like free text.
  const struct {
    const char* caso;
    bool temComplemento;
    const char* tipo;
    const char* campo;
    bool habilitado, data;
    const char* proposta;  // nullptr: none
  } casos[] = {
      {"no complement", false, "C", "U", false, false, "."},
      {"date", true, "D", "", true, true, nullptr},
      {"text, title number", true, "C", "U", true, false, "123/NF"},
      {"text, bank number", true, "C", "R", true, false, "BCO-9"},
      {"text, fixed dot", true, "C", "G", false, false, "."},
      {"text, nothing proposed", true, "C", "X", true, false, nullptr},
      {"none", true, "V", "", false, false, "."},
      {"numeric: free text", true, "N", "A", true, false, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    oc::Tipo t;
    t.existe = true;
    t.temComplemento = c.temComplemento;
    t.tipoComplemento = QString::fromLatin1(c.tipo);
    t.campoModificacao = QString::fromLatin1(c.campo);
    const oc::EstadoComplemento e =
        oc::ComplementoDoTipo(t, QStringLiteral("123/NF"), QStringLiteral("BCO-9"));
    EXPECT_EQ(e.habilitado, c.habilitado);
    EXPECT_EQ(e.data, c.data);
    EXPECT_EQ(e.proposta.has_value(), c.proposta != nullptr);
    // A proposal missing on one side was already reported by the line above; the guard keeps an
    // empty optional or a null text from being read.
    if (c.proposta && e.proposta) {
      EXPECT_EQ(*e.proposta, QString::fromLatin1(c.proposta));
    }
  }
  // Only the data flag matters here. A date loses its slashes and keeps the order typed, so
  // "01/02/2024" becomes "01022024"; with a default state the same text passes unchanged.
  oc::EstadoComplemento data;
  data.data = true;
  EXPECT_EQ(oc::ComplementoDigitado(data, QStringLiteral("01/02/2024")),
            QStringLiteral("01022024"));
  EXPECT_EQ(oc::ComplementoDigitado({}, QStringLiteral("01/02/2024")),
            QStringLiteral("01/02/2024"));
}

TEST(OcorrenciaRegras, DeleteChecksInTheirOrder) {
  const QString semDireito =
      QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !");
  const QString semTipo = QStringLiteral(
      "Operação não permitida! Usuário: \"MARIA\", não tem permissão na Ocorrência à pagar.  Por "
      "favor, verifique!");
  const QString logistica = QStringLiteral(
      "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (77). Por favor, "
      "efetue a exclusão pela tela de Ocorrência de Logística.");
  // The rows fail several checks at once to fix which one speaks first. The first two fail the
  // right, the type and the logistics check and get the message about the right; the third has the
  // right and gets the one about the type; the fourth is left with logistics 77.
  const struct {
    const char* caso;
    // Empty means the user has no employee row, which is refused just like a right of 0.
    std::optional<int> permite;
    bool tipo;
    qint64 logistica;
    std::optional<QString> texto;
    MsgIcon icone;
  } casos[] = {
      {"no employee row", std::nullopt, false, 77, semDireito, MsgIcon::Information},
      {"right 0 comes first", 0, false, 77, semDireito, MsgIcon::Information},
      {"type refused before logistics", 1, false, 77, semTipo, MsgIcon::Error},
      {"logistics row", 1, true, 77, logistica, MsgIcon::Information},
      {"allowed", 1, true, 0, std::nullopt, MsgIcon::Information},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    oc::Exclusao e;
    e.permiteExcluir = c.permite;
    e.tipoPermitido = c.tipo;
    e.usuario = QStringLiteral("MARIA");
    e.idLogistica = c.logistica;
    const auto r = oc::RecusaExclusao(e);
    // Fatal, because the lines below read c.texto whenever there is a refusal, and an empty
    // optional must not be read.
    ASSERT_EQ(r.has_value(), c.texto.has_value());
    if (r) {
      EXPECT_EQ(r->texto, *c.texto);
      EXPECT_EQ(r->icone, c.icone);
    }
  }
  const QString cvf = QStringLiteral(
      "Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
      "Vencimento em dias Fixo. Por favor verifique.");
  // The first row could also be refused as an older title-updating one, and the fixed-day message
  // is expected, so that rule comes first. Without an invoice the "(CVF)" text has no effect. Age
  // counts just for rows that update the title: the last one is old, updates nothing and may go.
  const struct {
    const char* caso;
    bool nota;
    const char* origem;
    const char* obs;
    bool atualiza, ultima;
    std::optional<QString> texto;
  } linhas[] = {
      {"fixed-day row", true, "A", "(CVF) vencimento", true, false, cvf},
      {"without invoice it is not one", false, "A", "(CVF) x", false, true, std::nullopt},
      {"older title-updating row", false, "", "", true, false,
       QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para "
                      "atualizar dados do titulo devem ser excluídas de acordo com a ordem de "
                      "criação das mesmas, a última criada deverá ser a primeira a ser "
                      "excluída.")},
      {"newest title-updating row", false, "", "", true, true, std::nullopt},
      {"an old row that updates nothing", false, "", "", false, false, std::nullopt},
  };
  for (const auto& l : linhas) {
    SCOPED_TRACE(l.caso);
    // The members are filled by position: invoice, origin, note, updates the title, newest. Two
    // strings and two bools stand side by side, so a swapped pair would still compile.
    oc::LinhaExcluida x{l.nota, QString::fromLatin1(l.origem), QString::fromLatin1(l.obs),
                        l.atualiza, l.ultima};
    const auto r = oc::RecusaAoExcluir(x);
    ASSERT_EQ(r.has_value(), l.texto.has_value());
    if (r) {
      EXPECT_EQ(r->texto, *l.texto);
    }
  }
}

TEST(AnexoArquivo, ChosenFilesThatCannotBeStoredAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The path is returned and the file closes as f goes out of scope, which also writes out what is
  // still buffered; the cases below then read complete files.
  auto grava = [&](const char* nome, const QByteArray& b) {
    QFile f(dir.filePath(QString::fromLatin1(nome)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    return f.fileName();
  };
  const QString bom = grava("nota.pdf", "%PDF-1.4 conteudo");
  const QString vazio = grava("vazio.txt", "");
  // Twice the limit of 1024 bytes passed below. In megabytes that is about 0.002, which is why the
  // message expected says "0,0 MB".
  const QString grande = grava("grande.bin", QByteArray(2048, 'x'));
  const QString semLeitura = grava("fechado.txt", "segredo");
  // Leaves the owner the right to write but not to read, so the file exists, has a size and still
  // cannot be read.
  QFile::setPermissions(semLeitura, QFileDevice::WriteOwner);
  const QString fila = dir.filePath(QStringLiteral("fila"));
  // Mode 0600 makes the FIFO readable, so its refusal is about the kind of file and not about
  // rights. Opening a FIFO that has no writer for reading would normally block.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);

  // Just the start of a message is compared, since several contain a path in the temporary folder.
  // The path with ".." names a folder this test did not create, yet the message is about the "..":
  // that check comes before the one for existence.
  const struct {
    const char* caso;
    QString caminho;
    const char* inicio;  // nullptr: accepted
  } casos[] = {
      {"accepted", bom, nullptr},
      {"a '..' part", dir.path() + QStringLiteral("/../x/nota.pdf"),
       "OPERAÇÃO NÃO PERMITIDA! O caminho do arquivo não pode conter \"..\""},
      {"missing", dir.filePath(QStringLiteral("nada.pdf")), "O arquivo \""},
      {"a folder", dir.path(), "O arquivo \""},
      {"empty", vazio, "O arquivo \"vazio.txt\" está vazio"},
      {"over the limit", grande, "O arquivo \"grande.bin\" tem 0,0 MB e o limite"},
      {"unreadable", semLeitura, "Não foi possível ler o arquivo \""},
      // Never waited on: nothing would ever come, or never stop coming.
      {"a FIFO", fila, "O arquivo \"" /* "... não é um arquivo comum" */},
      {"an endless device", QStringLiteral("/dev/zero"),
       "O arquivo \"/dev/zero\" não é um arquivo comum (é um dispositivo, um FIFO ou um "
       "soquete). Nenhum arquivo foi anexado."},
      {"over the limit unannounced", QStringLiteral("/proc/self/maps"),
       "O arquivo \"maps\" passa do limite de 0,0 MB para anexos."},
  };
  // The case on /proc/self/maps covers a file that reports size 0 and still delivers bytes. Its
  // size cannot be trusted beforehand, so the limit has to hold while reading, and the message
  // names no size.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    try {
      testing_files::PermissionsHold permissoes;  // for root too
      const titulos::ArquivoAnexo a = titulos::LeArquivoAnexo(c.caminho, 1024);
      EXPECT_EQ(c.inicio, nullptr) << "accepted";
      // The name is kept without its folder, and the bytes come back exactly as written.
      if (c.caminho == bom) {
        EXPECT_EQ(a.nome, QStringLiteral("nota.pdf"));
        EXPECT_EQ(a.bytes, QByteArray("%PDF-1.4 conteudo"));
      }
    } catch (const titulos::AnexoRecusado& e) {
      ASSERT_NE(c.inicio, nullptr) << e.texto().toStdString();
      EXPECT_TRUE(e.texto().startsWith(QString::fromUtf8(c.inicio))) << e.texto().toStdString();
    }
  }
  // Both kinds of slash separate folders, so a mixed path still ends in "b.pdf". A path whose last
  // part is ".." has no file name and gives an empty one.
  EXPECT_EQ(titulos::NomeSemPasta(QStringLiteral("C:\\docs\\a/b.pdf")), QStringLiteral("b.pdf"));
  EXPECT_EQ(titulos::NomeSemPasta(QStringLiteral("../..")), QString());
}

// Saving a stored attachment elsewhere, and its private copy: a full device, an empty
// name, a folder and a disk that fills up are refused by name and leave nothing.
TEST(AnexoArquivo, ASaveThatCannotBeWrittenIsRefusedAndLeavesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
  const QString pasta = dir.filePath(QStringLiteral("pasta"));
  const QString velho = dir.filePath(QStringLiteral("velho.pdf"));
  {
    // The inner block closes the file, so the old content is on disk before a save is tried over
    // it.
    QFile f(velho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("o que havia");
  }
  // 200 KiB against the 64 KiB allowed further down, so the write breaks off partway and not at
  // its first byte.
  const titulos::ArquivoAnexo a{QStringLiteral("laudo.pdf"), QByteArray(200 * 1024, 'x')};
  auto naoGrava = [](const QString& caminho, const char* motivo) {
    return QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
        .arg(caminho, QString::fromUtf8(motivo));
  };
  const struct {
    const char* caso;
    QString destino, texto;
    bool discoEnche;
  } casos[] = {
      {"a full device", QStringLiteral("/dev/full"),
       naoGrava(QStringLiteral("/dev/full"),
                "não é um arquivo comum (é um dispositivo, um FIFO ou um soquete)"),
       false},
      {"an empty name", QString(), QStringLiteral("Não foi informado o nome do arquivo a gravar."),
       false},
      {"a folder", pasta, naoGrava(pasta, "é uma pasta"), false},
      {"no file name", pasta + QLatin1Char('/'),
       naoGrava(pasta + QLatin1Char('/'), "falta o nome do arquivo"), false},
      {"the disk fills up", velho, naoGrava(velho, "o arquivo passa do tamanho máximo permitido"),
       true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    try {
      // The optional turns the simulated full disk on for one case. It ends with the try block,
      // also when an exception leaves it, so the checks after the catch work with a normal disk.
      std::optional<testing_files::DiskFullAfter> cheio;
      if (c.discoEnche) cheio.emplace(64 * 1024);
      titulos::SalvaAnexo(a, c.destino);
      ADD_FAILURE() << "saved";
    } catch (const titulos::AnexoRecusado& e) {
      EXPECT_EQ(e.texto().toStdString(), c.texto.toStdString());
    }
    // The folder must hold exactly what it held before: a partly written or temporary file left
    // behind would appear in this list.
    EXPECT_EQ(testing_files::everything(dir.path()),
              QStringList({QStringLiteral("pasta"), QStringLiteral("velho.pdf")}));
    EXPECT_EQ(testing_files::everything(pasta), QStringList());
    QFile f(velho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // This matters most when the disk fills up: the target already existed, and a save that breaks
    // off halfway must not cost the user the earlier file.
    EXPECT_EQ(f.readAll(), QByteArray("o que havia"));
  }
  // Would become true if the save had put a regular file in the place of the device.
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());

  // The private copy: the owner's alone, whole, or an error and no copy.
  const QString copia = titulos::CopiaTemporaria(a);
  EXPECT_EQ(QFileInfo(copia).fileName(), QStringLiteral("laudo.pdf"));
  // Qt reports the rights of the owner and those of the current user separately. The test owns the
  // copy, so mode 0600 shows as both pairs and nothing for group or others.
  EXPECT_EQ(QFile::permissions(copia), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser);
  QFile lida(copia);
  ASSERT_TRUE(lida.open(QIODevice::ReadOnly));
  EXPECT_EQ(lida.readAll(), a.bytes);
  try {
    // Declared inside the try, so the limit is lifted before the catch block runs.
    testing_files::DiskFullAfter cheio(64 * 1024);
    titulos::CopiaTemporaria(a);
    ADD_FAILURE() << "copied";
  } catch (const titulos::AnexoRecusado& e) {
    // The message wraps the one of the failed save. Its start and its end are compared separately
    // because the path of the private folder in between changes from run to run.
    EXPECT_TRUE(
        e.texto().startsWith(QStringLiteral("Não foi possível gravar a cópia do anexo: "
                                            "Não foi possível gravar o arquivo \"")))
        << e.texto().toStdString();
    EXPECT_TRUE(
        e.texto().endsWith(QStringLiteral("/laudo.pdf\": o arquivo passa do tamanho "
                                          "máximo permitido.")))
        << e.texto().toStdString();
  }
}

// The list window is created but not shown. It supplies the query positioned on a title, and the
// tests work inside the title editor and its sub-editors, which run as nested modal windows.
class TituloOcorrencia : public ::testing::Test {
 public:
  void entra(const char* usuario) {
    conexao = db->connect(QString::fromLatin1(usuario));
    PQclear(PQexec(conexao, "SET ROLE zorva_user"));
    CarregaModulo(conexao, erros);
    // Comes last because the window is built on the module and the connection prepared above.
    lista = std::make_unique<TF_Titulo_Pagar>();
  }
  void SetUp() override {
    REQUIRE_DATABASE();
    db = std::make_unique<TestDatabase>();
    // Set explicitly before the login, so the tests do not depend on the value in the demo
    // database.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE zorva.config_zorva SET aprovacao_pagamento = 0")));
  }
  void TearDown() override {
    // Events still queued are delivered while the windows, the module and the connection exist.
    QCoreApplication::processEvents();
    // Checked here for every test of the fixture, so the bodies look at the dialogs and at the
    // stored rows and need not check erros themselves.
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('|')).toStdString();
    lista.reset();
    if (!db || !conexao) return;
    DescarregaModulo();
    PQfinish(conexao);
  }
  // The global pointer is used without a null test; the tests call this from scripts that abre
  // runs, when the editor is open.
  TF_Titulo_Pagar_Detalhe& editor() { return *F_Titulo_Pagar_Detalhe.data(); }
  OcorrenciasTitulo& oc() { return *editor().Ocorrencias; }
  // Moves the list's query to the title and opens the editor on that same query. The script runs
  // inside the editor's modal loop, so what follows abre in a test runs after the editor has
  // closed. If the title cannot be opened, the ASSERT leaves abre alone and the script is skipped.
  void abre(int chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
    ASSERT_TRUE(lista->AbrePorChave(chave)) << chave;
    EXPECT_TRUE(
        widgets::ModalRunner::withNextModal([&] { editor().AlteraRegistro(*lista->Q_TituloPagar); },
                                            [&](QDialog&) { script(editor()); }));
  }
  // Runs `abrir`, which shows a sub-editor, and `script` inside it.
  template <class D>
  void noDialogo(const std::function<void()>& abrir, D* dialogo,
                 const std::function<void(D&)>& script) {
    // The QDialog handed over is ignored in favour of the typed pointer, which gives the script
    // the window's own members. Callers name D explicitly because it cannot be deduced from a
    // lambda passed where a std::function is expected.
    EXPECT_TRUE(widgets::ModalRunner::withNextModal(abrir, [&](QDialog&) { script(*dialogo); }));
  }
  std::string sql(const QString& s) { return db->scalar(s).toStdString(); }

  std::unique_ptr<TestDatabase> db;
  PGconn* conexao = nullptr;
  QStringList erros;
  std::unique_ptr<TF_Titulo_Pagar> lista;
};

TEST_F(TituloOcorrencia, AttachmentStoredReadBackOpenedAndSavedElsewhere) {
  entra("joao");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray bytes;
  // 7 and 256 share no factor, so any 256 bytes in a row contain every byte value. The very first
  // byte is a NUL, and handling the content as text would cut it to nothing.
  for (int i = 0; i < 300000; ++i) bytes.append(char(i * 7 % 256));  // binary, with NULs
  // The space and the accent have to survive the database column, the temporary copy and the
  // message texts.
  const QString caminho = dir.filePath(QStringLiteral("laudo técnico.pdf"));
  {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  widgets::ScriptedDialogs dialogs;
  QStringList abertos;
  // While this object lives, a request to open a file on the desktop ends in the lambda, which
  // notes the path and reports success.
  sys::ScopedShellActions shell(
      [&](const QString& p) {
        abertos << p;
        return true;
      },
      {});
  abre(36, [&](TF_Titulo_Pagar_Detalhe&) {
    TF_Titulo_Pagar_Detalhe_Anexos* d = oc().F_Anexos;
    // Without a file, then without a description: refused, nothing stored.
    noDialogo<TF_Titulo_Pagar_Detalhe_Anexos>(
        [&] { oc().B_AdicionaAnexosClick(); }, d,
        [&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
          // Three attempts to save in one window: without a file, with a file but no description,
          // and complete. The first two must leave the window open, or the following steps would
          // have nothing to work on.
          clica([&] { a.B_GravaClick(); });
          // The answer to the file question is queued before the button that asks it.
          dialogs.answerFile(caminho);
          clica([&] { a.B_AnexoClick(); });
          clica([&] { a.B_GravaClick(); });
          a.edtDescricao->setPlainText(QStringLiteral("Laudo da vistoria"));
          // Setting the text from code does not move the focus, so the field's leaving step is run
          // by hand before the save.
          a.edtDescricao->runExit();
          clica([&] { a.B_GravaClick(); });
          fecha(a);
        });
    ASSERT_GE(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor "
                             "verifique."));
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do "
                             "Arquivo. Por favor verifique."));
    // One row after three attempts: the two refusals stored nothing.
    EXPECT_EQ(oc().Q_TituloPagarAnexos->recordCount(), 1);
    // Opening hands a private copy of the stored bytes to the desktop.
    oc().AbreAnexoAtual();
    ASSERT_EQ(abertos.size(), 1);
    // The copy keeps the original name but lies outside the folder of the source file, so editing
    // it cannot touch the original.
    EXPECT_TRUE(abertos[0].endsWith(QStringLiteral("/laudo técnico.pdf")));
    EXPECT_FALSE(abertos[0].startsWith(dir.path()));
    QFile copia(abertos[0]);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), bytes);
    EXPECT_FALSE(copia.permissions() & QFileDevice::ExeOwner);
    // Saving elsewhere writes the same bytes.
    const QString destino = dir.filePath(QStringLiteral("salvo.pdf"));
    dialogs.answerFile(destino);
    oc().SalvaAnexoAtual();
    QFile salvo(destino);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(salvo.readAll(), bytes);
    // A save that cannot be written is told with the file's name.
    const qsizetype antes = dialogs.messages().size();
    dialogs.answerFile(QStringLiteral("/dev/full"));
    clica([&] { oc().SalvaAnexoAtual(); });
    ASSERT_EQ(dialogs.messages().size(), antes + 1);
    EXPECT_EQ(dialogs.messages().back().icon, MsgIcon::Error);
    EXPECT_EQ(dialogs.messages().back().text,
              QStringLiteral("Não foi possível gravar o arquivo \"/dev/full\": não é um arquivo "
                             "comum (é um dispositivo, um FIFO ou um soquete)."));
    editor().close();
  });
  // Asked through db after the editor has closed, so the row counted is a committed one.
  EXPECT_EQ(
      sql("SELECT count(*) FROM zorva_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 36"),
      "1");
  // The server computes the md5 on the stored column and the test computes it on the source bytes.
  // This checks the storage itself, apart from the code that reads attachments back.
  EXPECT_EQ(sql("SELECT nome_arquivo || '|' || descricao || '|' || md5(arquivo) FROM "
                "zorva_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 36"),
            "laudo técnico.pdf|Laudo da vistoria|" +
                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString());
}

TEST_F(TituloOcorrencia, AFileOverTheLimitIsToldAndNothingStored) {
  entra("joao");
  // The variable belongs to the whole process and is removed again after the editor closes; left
  // in place it would lower the limit for later tests.
  qputenv("ZORVA_ANEXO_LIMITE_MB", "1");
  QTemporaryDir dir;
  const QString caminho = dir.filePath(QStringLiteral("grande.zip"));
  {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over 1 MiB. Rounded to one decimal, size and limit both read "1,0 MB" in the
    // message.
    f.write(QByteArray(1024 * 1024 + 1, 'z'));
  }
  widgets::ScriptedDialogs dialogs;
  abre(36, [&](TF_Titulo_Pagar_Detalhe&) {
    noDialogo<TF_Titulo_Pagar_Detalhe_Anexos>([&] { oc().B_AdicionaAnexosClick(); }, oc().F_Anexos,
                                              [&](TF_Titulo_Pagar_Detalhe_Anexos& a) {
                                                dialogs.answerFile(caminho);
                                                clica([&] { a.B_AnexoClick(); });
                                                // A refused file leaves neither bytes nor a name
                                                // behind in the window.
                                                EXPECT_TRUE(a.arquivoAnexado.isEmpty());
                                                EXPECT_TRUE(a.edtArquivo->text().isEmpty());
                                                fecha(a);
                                              });
    editor().close();
  });
  qunsetenv("ZORVA_ANEXO_LIMITE_MB");
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Error);
  EXPECT_EQ(
      dialogs.messages()[0].text,
      QStringLiteral("O arquivo \"grande.zip\" tem 1,0 MB e o limite para anexos é de 1,0 MB. "
                     "Nenhum arquivo foi anexado."));
  EXPECT_EQ(
      sql("SELECT count(*) FROM zorva_fin.titulo_pagar_anexos WHERE sequencial_titulo_pagar = 36"),
      "0");
}

TEST_F(TituloOcorrencia, OccurrencesAddedWithTheirComplementAndDeletedNewestFirst) {
  // Type 90 is of kind "C" with field "U", the pair that proposes the title's number, and it does
  // not update the title.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.ocorrencia_pagar (id_ocorrencia_pagar, descricao, complemento,"
      " tipo_complemento, campo_modificacao, atualiza_titulo) VALUES (90, 'Número corrigido', 1,"
      " 'C', 'U', 0)")));
  entra("joao");
  widgets::ScriptedDialogs dialogs;
  // Adds one occurrence through its sub-editor: the type first, then the complement, because
  // leaving the type field is what prepares the complement.
  auto adiciona = [&](int tipo, const QString& complemento) {
    noDialogo<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&] { oc().b_add_ocorrenciaClick(); },
                                                  oc().F_Ocorrencia,
                                                  [&](TF_Titulo_Pagar_Detalhe_Ocorrencia& d) {
                                                    d.DBEdit1->setFocus();
                                                    d.DBEdit1->setText(QString::number(tipo));
                                                    // setText() does not emit textEdited(), which Qt
                                                    // keeps for typing by the user, so the signal is
                                                    // sent by hand and followed by the field's leaving
                                                    // step.
                                                    emit d.DBEdit1->textEdited(d.DBEdit1->text());
                                                    d.DBEdit1->runExit();
                                                    // A null QString means "keep what the window
                                                    // proposes"; a given text replaces it.
                                                    if (!complemento.isNull())
                                                      d.TirvelMaskEdit1->setText(complemento);
                                                    clica([&] { d.B_GravaClick(); });
                                                    fecha(d);
                                                  });
  };
  abre(33, [&](TF_Titulo_Pagar_Detalhe&) {
    adiciona(4, QStringLiteral("01/02/2024"));  // a date
    adiciona(5, QString());                     // no complement typed: "."
    adiciona(90, QString());                    // the title's number proposed
    editor().close();
  });
  // The streamed text is evaluated just when the expectation fails, so messages()[0] is not
  // reached on an empty list.
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages()[0].text.toStdString();
  // The date is stored without slashes, type 5 gets the dot, and type 90 gets the number of title
  // 33. Occurrence 3 is left out because the title already had it before the test.
  EXPECT_EQ(
      sql("SELECT string_agg(id_ocorrencia_pagar || '=' || complemento || '/' || usuario, ' ' "
          "ORDER BY data_criacao) FROM zorva_fin.historico_ocorrencia WHERE "
          "sequencial_titulo_pagar = 33 AND id_ocorrencia_pagar <> 3"),
      "4=01022024/JOAO 5=./JOAO 90=SERV-0417/JOAO");

  // Two title-updating occurrences on 24: the older one cannot go first.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_fin.historico_ocorrencia (sequencial_titulo_pagar, id_ocorrencia_pagar,"
      " complemento, usuario, data_criacao) VALUES (24, 2, 'X', 'JOAO', sysdate() + interval '1 "
      "hour')")));
  // Drops the messages of the first part, so that the ones below can be counted from zero.
  dialogs.clear();
  abre(24, [&](TF_Titulo_Pagar_Detalhe&) {
    data::Query& h = *oc().Q_HistoricoOcorrencia;
    // One occurrence from the demo and the one inserted above, dated an hour ahead so that it is
    // certainly the newest.
    ASSERT_EQ(h.recordCount(), 2);
    h.first();  // the abatement, older
    clica([&] { oc().b_del_ocorrenciaClick(); });
    // Still two: the user confirmed the question and the order rule then refused.
    EXPECT_EQ(h.recordCount(), 2);
    h.last();
    clica([&] { oc().b_del_ocorrenciaClick(); });
    editor().close();
  });
  // The confirmation, then the order refusal; the newer one goes after its confirmation.
  ASSERT_EQ(dialogs.messages().size(), 3);
  EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Deseja excluir registro?"));
  EXPECT_TRUE(dialogs.messages()[1].text.startsWith(QStringLiteral("Exclusão Não Permitida!")));
  EXPECT_EQ(dialogs.messages()[2].text, QStringLiteral("Deseja excluir registro?"));
  // "50" is the complement of the older occurrence, so it was the inserted one, with "X", that
  // went.
  EXPECT_EQ(sql("SELECT string_agg(complemento, ',') FROM zorva_fin.historico_ocorrencia WHERE "
                "sequencial_titulo_pagar = 24"),
            "50");
}

TEST_F(TituloOcorrencia, AUserWithoutTheRightDeletesNothing) {
  entra("maria");
  widgets::ScriptedDialogs dialogs;
  abre(33, [&](TF_Titulo_Pagar_Detalhe&) {
    ASSERT_EQ(oc().Q_HistoricoOcorrencia->recordCount(), 1);
    // MARIA gets a single message, the refusal. The right is checked before the confirmation is
    // asked, whereas the order rule in the test above speaks after it.
    clica([&] { oc().b_del_ocorrenciaClick(); });
    editor().close();
  });
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].icon, MsgIcon::Information);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"));
  EXPECT_EQ(
      sql("SELECT count(*) FROM zorva_fin.historico_ocorrencia WHERE sequencial_titulo_pagar = 33"),
      "1");
}

// A title that pays a cattle settlement brings its files to the settlement's invoices.
TEST_F(TituloOcorrencia, SettlementTitlesFilesReachItsInvoices) {
  entra("joao");
  const QString numero = QString::fromStdString(
      sql("SELECT numero_titulo FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21"));
  // Links settlement 7703 on two sides: to the invoice of title 22 and, as its payment, to title
  // 21. Title 21 has one file, so opening title 22 has to find it by way of the settlement.
  ASSERT_TRUE(db->exec(QStringLiteral(
      "INSERT INTO zorva_pec.acerto (id_acerto, id_ordem_compra_gado) SELECT 7703,"
      " min(id_ordem_compra_gado) FROM zorva_pec.ordem_compra_gado;"
      "INSERT INTO zorva_pec.acerto_nota_fiscal (id_acerto, sequencial_nota_entrada) SELECT 7703,"
      " sequencial_nota_entrada FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 22;"
      "INSERT INTO zorva_pec.acerto_forma_pagamento (id_acerto, sequencial_titulo_pagar)"
      " VALUES (7703, 21)")));
  widgets::ScriptedDialogs dialogs;
  abre(22, [&](TF_Titulo_Pagar_Detalhe&) {
    EXPECT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { oc().B_AnexosNotaEntradaClick(); },
        [&](QDialog& d) {
          auto& w = static_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada&>(d);
          // An ASSERT inside the lambda leaves the lambda alone; the test goes on and closes the
          // editor.
          ASSERT_EQ(w.Q_NotaEntradaAnexos->recordCount(), 1);
          EXPECT_EQ(w.Q_NotaEntradaAnexos->fieldByName(QStringLiteral("ORIGEM")).asString(),
                    QStringLiteral("Título - ") + numero);
        }));
    editor().close();
  });
  // value(0) gives an empty message when the list is empty, so the text can be formed in either
  // case.
  EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).text.toStdString();
}

TEST_F(TituloOcorrencia, LinkedInvoiceDueDatesAndFiles) {
  entra("joao");
  const QString numero = QString::fromStdString(
      sql("SELECT numero_titulo FROM zorva_fin.titulo_pagar WHERE sequencial_titulo_pagar = 21"));
  widgets::ScriptedDialogs dialogs;
  abre(21, [&](TF_Titulo_Pagar_Detalhe&) {
    // The invoice has no files of its own; its title 21 has one.
    EXPECT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { oc().B_AnexosNotaEntradaClick(); },
        [&](QDialog& d) {
          auto& w = static_cast<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada&>(d);
          ASSERT_EQ(w.Q_NotaEntradaAnexos->recordCount(), 1);
          EXPECT_EQ(w.Q_NotaEntradaAnexos->fieldByName(QStringLiteral("ORIGEM")).asString(),
                    QStringLiteral("Título - ") + numero);
        }));
    // The same editor then shows the invoice's due dates, where the single row comes from the
    // invoice itself and not from a title.
    EXPECT_TRUE(widgets::ModalRunner::withNextModal(
        [&] { oc().SpeedButton6Click(); },
        [&](QDialog& d) {
          auto& w = static_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada&>(d);
          ASSERT_EQ(w.Q_VencimentosNotaEntrada->recordCount(), 1);
          EXPECT_EQ(w.Q_VencimentosNotaEntrada->fieldByName(QStringLiteral("ORIGEM")).asString(),
                    QStringLiteral("Notas de Entradas"));
        }));
    editor().close();
  });
  EXPECT_TRUE(dialogs.messages().isEmpty());
  // 22's invoice: no files anywhere.
  abre(22, [&](TF_Titulo_Pagar_Detalhe&) {
    // No settlement is linked in this test, so title 22 finds no file. A message takes the place
    // of the window, which is why the handler is called through clica and not with a script
    // waiting for a modal.
    clica([&] { oc().B_AnexosNotaEntradaClick(); });
    editor().close();
  });
  ASSERT_EQ(dialogs.messages().size(), 1);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."));
}

}  // namespace
