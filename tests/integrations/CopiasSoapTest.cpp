// The readable copies of a trip request and of an answer: every field present, the
// copy's own forms of booleans, decimals and date-times (in this workstation's zone),
// the namespace of the operation element, the double Response nesting and the file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

#include "integrations/rules/ravex/CopiasSoap.h"

namespace {

using namespace ravex;

// Doubles as the namespace of the operation element, so both expected envelopes below repeat it
// literally.
const QString kUrl = QStringLiteral("https://servico.exemplo/ws/Sivira.asmx");

// The workstation's zone for one test.
class Fuso {
 public:
  // Changes TZ for the whole process, so the object must live as long as the conversions under
  // test and should not overlap code on other threads that reads the zone.
  explicit Fuso(const char* tz) {
    const char* v = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold it after setenv. The
    // flag keeps "not set" apart from "set but empty", which are different zones to the C library.
    if (v) antigo_ = v, tinha_ = true;
    setenv("TZ", tz, 1);
    // Makes the C library take up the new TZ at once.
    tzset();
  }
  // Puts back the former zone, or removes the variable if there was none, so that later tests do
  // not inherit this one's.
  ~Fuso() {
    if (tinha_)
      setenv("TZ", antigo_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string antigo_;
  bool tinha_ = false;
};

// Fills a few fields at each level and leaves the rest unset, so that the copy has to show what it
// writes for missing values. It is built from the item outwards because each vector takes a copy:
// a change to the item after that would not reach the trip.
Viagem viagemPequena() {
  Item i;
  i.Sequencia = 1;
  i.Quantidade = DecimalDe(10);
  NotaFiscal n;
  n.Numero = QStringLiteral("4711");
  n.Itens = std::vector<Item>{i};
  Entrega e;
  e.Sequencia = 1;
  // The trailing ".0" is deliberate: the copy is expected to drop it.
  e.Valor = Decimal{QStringLiteral("1234.0")};
  e.EstimativaInicio = QDateTime(QDate(2024, 5, 6), QTime(14, 30), Qt::UTC);
  e.NotasFiscais = std::vector<NotaFiscal>{n};
  Viagem v;
  v.Identificador = QStringLiteral("15");
  // A lone space must survive as content and not collapse into an empty element.
  v.Origem = QStringLiteral(" ");
  v.Entregas = std::vector<Entrega>{e};
  return v;
}

}  // namespace

TEST(CopiasSoap, RequestCopyListsEveryFieldInItsOwnForms) {
  // POSIX zones count westwards, so "3" means three hours behind UTC, under the name "-03".
  Fuso f("<-03>3");
  Viagem v = viagemPequena();
  // The empty password still yields a Senha element, and the empty path means that no file is
  // written.
  const QString c = MontaEnvelopeSOAP(v, QStringLiteral("usuario"), QString(), QString(),
                                      TServico::ImportarViagem, false, kUrl);
  // Login and Senha carry an empty xmlns, which takes them out of the operation's namespace;
  // Viagem does not. Compared as a prefix, this fixes the order of the first fields as well.
  const QString inicio = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
      " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
      "<ImportarViagem xmlns=\"https://servico.exemplo/ws/Sivira.asmx\">"
      "<Login xmlns=\"\">usuario</Login><Senha xmlns=\"\"/>"
      "<Viagem><Identificador>15</Identificador><EstimativaInicio/><EstimativaFim/>"
      "<IdCliente>0</IdCliente>");
  EXPECT_TRUE(c.startsWith(inicio)) << c.toStdString();
  // The pieces pin down what unset fields become: whole numbers turn into 0, while texts, decimals
  // and dates become empty elements. Booleans have two forms, 0 for ViagemPrioritaria and False
  // for OrdemEspecial.
  for (const char* trecho : {
           "<CNPJUnidade/>",
           "<Origem> </Origem>",
           "<Peso/><Valor/><Cubagem/><ViagemPrioritaria>0</ViagemPrioritaria><Entregas><Entrega>",
           // 14:30 UTC is 11:30 three hours behind; 1234.0 in general format.
           "<EstimativaInicio>2024-05-06 11:30:00</EstimativaInicio><EstimativaFim/>",
           "<Valor>1234</Valor>",
           "<TipoCliente/><NotasFiscais><NotaFiscal><Sequencia>0</Sequencia><Numero>4711</Numero>",
           "<IdVendedor/>",
           "<Itens><Item><Sequencia>1</Sequencia><Codigo/><Descricao/><Unidade/>"
           "<Quantidade>10</Quantidade><ValorUnitario/>",
           "<OrdemEspecial>False</OrdemEspecial><NumeroPedido>0</NumeroPedido></NotaFiscal>",
           "<IniRecebManha/><FimRecebManha/><IniRecebTarde/><FimRecebTarde/></Entrega></Entregas>"
           "<NumeroOrdemCarregamento/><QtdCaixas>0</QtdCaixas>"
           "<PossuiOrdemEspecial>False</PossuiOrdemEspecial><InicioCarregamento/>"
           "<FimCarregamento/><InicioPreFrio/></Viagem></ImportarViagem></soap:Body></"
           "soap:Envelope>",
       })
    EXPECT_TRUE(c.contains(QString::fromUtf8(trecho))) << trecho << "\n" << c.toStdString();
}

TEST(CopiasSoap, AnswerCopyNestsTheResponseTwice) {
  Retorno r;
  r.Id = 123;
  r.Mensagem = QString();
  r.Identificador = QStringLiteral("15");
  // The true flag selects the answer form, which adds "Response" to the operation's name and has
  // no Login or Senha. The null message still appears as an empty element.
  EXPECT_EQ(MontaEnvelopeSOAP(r, {}, {}, {}, TServico::CancelarViagem, true, kUrl),
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
                "<CancelarViagemResponse xmlns=\"https://servico.exemplo/ws/Sivira.asmx\">"
                "<CancelarViagemResponse><Id>123</Id><Mensagem/><Identificador>15</Identificador>"
                "</CancelarViagemResponse></CancelarViagemResponse></soap:Body></soap:Envelope>"));
}

TEST(CopiasSoap, FileIsSavedOnlyIntoAFolderThatExists) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Retorno r;
  r.Id = 1;
  // An empty path returns the text and saves nothing; this text is the reference for the saved
  // file.
  const QString texto =
      MontaEnvelopeSOAP(r, {}, {}, QString(), TServico::ImportarViagem, true, kUrl);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

  // A folder ending with its separator: the fixed name inside it.
  MontaEnvelopeSOAP(r, {}, {}, dir.path() + u'/', TServico::ImportarViagem, true, kUrl);
  QFile salvo(dir.path() + QStringLiteral("/XMLEnvioViagem.xml"));
  ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
  // Trimmed because the file may end in a line break that the returned text lacks.
  EXPECT_EQ(QString::fromUtf8(salvo.readAll()).trimmed(), texto);

  // A file name of its own; a folder that does not exist saves nothing.
  MontaEnvelopeSOAP(r, {}, {}, dir.path() + QStringLiteral("/copia.xml"), TServico::ImportarViagem,
                    true, kUrl);
  EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/copia.xml")));
  // A missing folder is passed over without an exception, unlike the failed save at the end.
  MontaEnvelopeSOAP(r, {}, {}, dir.path() + QStringLiteral("/nao/existe.xml"),
                    TServico::ImportarViagem, true, kUrl);
  // The two files are XMLEnvioViagem.xml and copia.xml.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

  // The file part names a folder: the save fails.
  QDir(dir.path()).mkdir(QStringLiteral("pasta"));
  // The parent folder exists this time, so the save is attempted, and opening a directory for
  // writing fails.
  EXPECT_THROW(MontaEnvelopeSOAP(r, {}, {}, dir.path() + QStringLiteral("/pasta"),
                                 TServico::ImportarViagem, true, kUrl),
               std::runtime_error);
}
