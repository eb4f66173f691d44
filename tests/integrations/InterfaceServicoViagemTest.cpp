// Every operation of the SOAP trip service against the fake service on loopback: the
// request envelope (operation element, namespace, SOAP action, Login and Senha, then the
// arguments with their messages as they go on the wire) and the scripted answer read back
// into the operation's result type.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <set>
#include <sstream>

#include "integrations/rules/ravex/WSIntegracaoRavex.h"
#include "tests/support/FakeServicoViagem.h"

namespace {

using namespace ravex;

// Shared by both sides: the client writes it on the operation element and in the SOAP action, and
// the answers must carry it to be recognised.
const QString kNs = QStringLiteral("http://servico.exemplo/viagem");
// How an unset date goes out in a field that is always written, such as EstimativaInicio; other
// unset dates go out as nil.
const std::string kZero = "1899-12-30T00:00:00.000Z";

// Fixed to UTC, so the expected texts ending in Z do not depend on the time zone of the machine.
QDateTime utc(int a, int m, int d, int h, int mi) {
  return QDateTime(QDate(a, m, d), QTime(h, mi), Qt::UTC);
}

// The operation element's children after Login and Senha, as written; the two first
// children are checked to be Login "u" and Senha "p".
std::string argumentos(const std::string& corpo) {
  pugi::xml_document doc;
  // By default pugixml drops text made only of blanks; parse_ws_pcdata keeps it, so stray blanks
  // between elements would show up in the comparison. The text returned on a parse error matches
  // no expected arguments.
  if (!doc.load_buffer(corpo.data(), corpo.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    return "<no XML>";
  // pugixml does not resolve namespaces, so the prefix is part of the name looked for. If the body
  // is missing, the nodes are null and the name checks below fail without a crash.
  pugi::xml_node op = doc.document_element().child("soap:Body").first_child();
  pugi::xml_node c = op.first_child();
  EXPECT_STREQ(c.name(), "Login");
  EXPECT_STREQ(c.text().get(), "u");
  c = c.next_sibling();
  EXPECT_STREQ(c.name(), "Senha");
  EXPECT_STREQ(c.text().get(), "p");
  std::ostringstream s;
  // Raw format adds no indentation or line breaks and escapes the text again, so expected values
  // are written with &amp; and &lt; and empty elements as <Cnpj/>.
  for (c = c.next_sibling(); c; c = c.next_sibling()) c.print(s, "", pugi::format_raw);
  return s.str();
}

// A trip with only its Identificador set, as it goes out.
std::string viagemComIdentificador(const std::string& id) {
  // Unset fields go out in three ways: numbers, flags and some dates with a zero value, others as
  // xsi:nil, and unset texts not at all. The comparison is by text, so the order of the elements
  // counts too.
  return "<Viagem><Identificador>" + id + "</Identificador><EstimativaInicio>" + kZero +
         "</EstimativaInicio><EstimativaFim>" + kZero +
         "</EstimativaFim><IdCliente>0</IdCliente><IdEmbarcador>0</IdEmbarcador>"
         "<IdUnidade>0</IdUnidade><IdCooperativa>0</IdCooperativa>"
         "<IdTransportadora>0</IdTransportadora><TemperaturaMinima>0</TemperaturaMinima>"
         "<TemperaturaMaxima>0</TemperaturaMaxima><Peso xsi:nil=\"true\"/>"
         "<Valor xsi:nil=\"true\"/><Cubagem xsi:nil=\"true\"/>"
         "<ViagemPrioritaria>0</ViagemPrioritaria><QtdCaixas>0</QtdCaixas>"
         "<PossuiOrdemEspecial>false</PossuiOrdemEspecial>"
         "<InicioCarregamento xsi:nil=\"true\"/><FimCarregamento xsi:nil=\"true\"/>"
         "<InicioPreFrio xsi:nil=\"true\"/></Viagem>";
}

// One operation of the service, with both sides of its exchange.
struct Caso {
  // Serves as the element name, the end of the SOAP action and the key under which the answer is
  // scripted.
  const char* operacao;
  std::string argumentos;                                // what follows Login and Senha
  // Without a value the operation has no result to read, as with GravarLog; an empty string would
  // still be a result.
  std::optional<std::string> resultado;                  // the scripted result's inner XML
  // The ASSERT checks inside return from the lambda only, so the request checks that follow in the
  // loop still run.
  std::function<void(SiviraFullWebServiceSoap&)> chama;  // calls and checks the answer
};

// The answer shared by the operations that return a Retorno; confereRetorno expects these same
// three values.
const std::string kRetorno =
    "<Id>1001</Id><Mensagem>Registro importado</Mensagem><Identificador>15</Identificador>";

void confereRetorno(const Retorno& r) {
  EXPECT_EQ(r.Id, 1001);
  EXPECT_EQ(r.Mensagem, QStringLiteral("Registro importado"));
  EXPECT_EQ(r.Identificador, QStringLiteral("15"));
}

}  // namespace

TEST(InterfaceServicoViagem, EveryOperationWritesItsEnvelopeAndReadsItsAnswer) {
  // Must stay "u" and "p", which argumentos checks as the first two children.
  const QString u = QStringLiteral("u"), p = QStringLiteral("p");

  // Leaves some fields unset on purpose: the weight shows as nil and the two loading dates as
  // kZero, beside a confirmation date that is set.
  programacao prog;
  prog.nrProgramacao = QStringLiteral("P1");
  prog.dtConfirmacao = utc(2024, 5, 6, 14, 30);
  DestinatarioProgramacao dest;
  // The ampersand must arrive as &amp; in the expected XML.
  dest.dsCliDestino = QStringLiteral("Loja & Cia");
  dest.vlProdutoDestinatario = DecimalDe(12.5);
  // The list is optional; once set, it becomes a destinatarios element with one child named after
  // the item's type.
  prog.destinatarios = std::vector<DestinatarioProgramacao>{dest};
  const std::string progXml =
      "<programacao><nrProgramacao>P1</nrProgramacao><vlPeso xsi:nil=\"true\"/>"
      "<dtPrevIniCarreg>" +
      kZero + "</dtPrevIniCarreg><dtPrevFimCarreg>" + kZero +
      "</dtPrevFimCarreg><dtConfirmacao>2024-05-06T14:30:00.000Z</dtConfirmacao>"
      "<destinatarios><DestinatarioProgramacao><dsCliDestino>Loja &amp; Cia</dsCliDestino>"
      "<dtPrevChegada>" +
      kZero +
      "</dtPrevChegada><vlProdutoDestinatario>12.5</vlProdutoDestinatario>"
      "</DestinatarioProgramacao></destinatarios></programacao>";
  // Shared by sgrImportarProgramacao, sgrAdicionarProgramacao and sgrEditarProgramacao, which take
  // the same arguments.
  const std::string programacaoArgs =
      "<CNPJUnidade>12345678000199</CNPJUnidade>"
      "<IdUnidade>3</IdUnidade>" +
      progXml;
  const QString cnpj = QStringLiteral("12345678000199");

  Pessoa ana;
  ana.Nome = QStringLiteral("Ana");
  ana.Email = QStringLiteral("ana@exemplo");
  // Email comes before Nome although it is assigned after it: the type fixes the order on the
  // wire, not the caller.
  const std::string anaXml = "<Email>ana@exemplo</Email><Nome>Ana</Nome>";

  Motorista mot;
  mot.Nome = QStringLiteral("João");
  // The only date set here. The other dates of the driver are expected as nil, not as kZero.
  mot.DataAdmissao = utc(2020, 1, 2, 0, 0);
  mot.Ativo = true;

  Cliente cli;
  // Longitude stays unset and is expected as 0, since neither coordinate is left out.
  cli.Latitude = DecimalDe(-15.6);
  cli.Nome = QStringLiteral("Mercado");

  Transportadora tra;
  tra.CNPJ = QStringLiteral("123");
  // Unidade is not set and still goes out, as false.
  tra.Cooperativa = true;

  Produto pro;
  pro.Codigo = QStringLiteral("P1");
  pro.Peso = DecimalDe(2.5);

  RoteiroViagem rot;
  rot.Placa = QStringLiteral("ABC1D23");
  CoordenadaRoteiro coo;
  coo.Latitude = DecimalDe(-15.6);
  coo.Longitude = DecimalDe(-56.1);
  // The field is spelled this way on the wire too, so the name must not be corrected on one side
  // alone.
  coo.Orderm = 1;
  rot.Coordenadas = std::vector<CoordenadaRoteiro>{coo};

  ViagemPlanejada vp;
  vp.Id = 7;
  vp.Identificador = QStringLiteral("15");
  // The quantities left unset are expected as 0, and both dates before them as kZero.
  vp.QtdEntregas = 1;
  EntregaPlanejada ep;
  // The delivery fills its own unset fields in the same way, which shows that the defaults apply
  // to nested items as well.
  ep.Sequencia = 1;
  vp.Entregas = std::vector<EntregaPlanejada>{ep};

  // Shared by RetornarViagemDevolucao and RetornarAnomalias; booleans are written as words, not as
  // 1 and 0.
  const std::string devolucaoArgs =
      "<CNPJEmissor>1</CNPJEmissor><viagemFechadas>true</viagemFechadas>"
      "<viagensCanceladas>false</viagensCanceladas><periodoHoras>24</periodoHoras>";

  // The lambdas hold references to the locals above, which is sound because they are called before
  // this test body ends.
  const Caso casos[] = {
      {"sgrImportarProgramacao", programacaoArgs,
       "<ReturnID>7</ReturnID><ReturnDescription>ok</ReturnDescription><ReturnDataset>"
       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"D\"/></ReturnDataset>",
       [&](SiviraFullWebServiceSoap& s) {
         const sgrAdicionarProgramacaoResult r = s.sgrImportarProgramacao(u, p, cnpj, 3, prog);
         EXPECT_EQ(r.ReturnID, 7);
         EXPECT_EQ(r.ReturnDescription, QStringLiteral("ok"));
         // Both levels are optional, so they are checked before the schema's text is read.
         ASSERT_TRUE(r.ReturnDataset && r.ReturnDataset->schema);
         EXPECT_EQ(r.ReturnDataset->schema->texto,
                   QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                                  "id=\"D\"/>"));
       }},
      {"sgrAdicionarProgramacao", programacaoArgs, "<ReturnID>-1</ReturnID>",
       [&](SiviraFullWebServiceSoap& s) {
         const sgrAdicionarProgramacaoResult r = s.sgrAdicionarProgramacao(u, p, cnpj, 3, prog);
         // A negative code is an ordinary result here and raises no error; the elements missing
         // from the answer leave their fields empty.
         EXPECT_EQ(r.ReturnID, -1);
         EXPECT_FALSE(r.ReturnDescription);
         EXPECT_FALSE(r.ReturnDataset);
       }},
      {"sgrCancelaProgramacao",
       "<CNPJUnidade>12345678000199</CNPJUnidade><IdUnidade>3</IdUnidade>"
       "<cdProgramacao>P1</cdProgramacao><cdMotivoCancelaProg>2</cdMotivoCancelaProg>"
       "<dsDetalhamentoCancela>sem carga</dsDetalhamentoCancela><dsEmail/>",
       "<Codigo>-1</Codigo><Mensagem>Programação não encontrada</Mensagem>",
       [&](SiviraFullWebServiceSoap& s) {
         // The empty last argument still goes out, as <dsEmail/>, whereas an unset text inside a
         // type such as Viagem is left out.
         const sgrCancelaProgramacaoResult r =
             s.sgrCancelaProgramacao(u, p, cnpj, 3, QStringLiteral("P1"), QStringLiteral("2"),
                                     QStringLiteral("sem carga"), {});
         EXPECT_EQ(r.Codigo, -1);
         EXPECT_EQ(r.Mensagem, QStringLiteral("Programação não encontrada"));
       }},
      {"sgrEditarProgramacao", programacaoArgs,
       // The schema's prefix declared above it: the document keeps its declaration.
       "<ReturnID>8</ReturnID><ReturnDataset xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
       "<xs:schema id=\"D\"><xs:element name=\"T\"/></xs:schema></ReturnDataset>",
       [&](SiviraFullWebServiceSoap& s) {
         const sgrEditarProgramacaoResult r = s.sgrEditarProgramacao(u, p, cnpj, 3, prog);
         EXPECT_EQ(r.ReturnID, 8);
         ASSERT_TRUE(r.ReturnDataset && r.ReturnDataset->schema);
         // The declaration is appended after the id attribute, so the schema's text can be parsed
         // alone. In sgrImportarProgramacao, where the schema declares the prefix itself, the text
         // is unchanged.
         EXPECT_EQ(r.ReturnDataset->schema->texto,
                   QStringLiteral("<xs:schema id=\"D\" xmlns:xs=\"http://www.w3.org/2001/"
                                  "XMLSchema\"><xs:element name=\"T\"/></xs:schema>"));
       }},
      {"sgrRetornaReservasCliente",
       "<CNPJUnidade>12345678000199</CNPJUnidade><IdUnidade>3</IdUnidade>"
       "<dtInicial>2024-05-01T00:00:00.000Z</dtInicial>"
       "<dtFinal>2024-05-06T14:30:00.000Z</dtFinal>",
       "<sgrRetornaReservasCliente><Table><Table1><CDMONIT>55</CDMONIT><NRPLACA>ABC1D23</NRPLACA>"
       "<DTINCL>2024-05-06T14:30:00.000Z</DTINCL></Table1><Table1><CDMONIT>56</CDMONIT>"
       "</Table1></Table></sgrRetornaReservasCliente>",
       [&](SiviraFullWebServiceSoap& s) {
         const sgrRetornaReservasClienteResult r = s.sgrRetornaReservasCliente(
             u, p, cnpj, 3, utc(2024, 5, 1, 0, 0), utc(2024, 5, 6, 14, 30));
         // The result wraps an element with the operation's own name, which holds the table;
         // either may be absent.
         ASSERT_TRUE(r.sgrRetornaReservasCliente && r.sgrRetornaReservasCliente->Table);
         const std::vector<Table1>& t = *r.sgrRetornaReservasCliente->Table;
         ASSERT_EQ(t.size(), 2u);
         EXPECT_EQ(t[0].CDMONIT, QStringLiteral("55"));
         EXPECT_EQ(t[0].NRPLACA, QStringLiteral("ABC1D23"));
         EXPECT_EQ(t[0].DTINCL, utc(2024, 5, 6, 14, 30));
         EXPECT_EQ(t[1].CDMONIT, QStringLiteral("56"));
         // The second row has only its CDMONIT, so its date is empty and not a zero date.
         EXPECT_FALSE(t[1].DTINCL);
       }},
      {"Autenticar", "", kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.Autenticar(u, p)); }},
      {"ImportarViagem", viagemComIdentificador("15"), kRetorno,
       [&](SiviraFullWebServiceSoap& s) {
         // Only the identifier is set, to match the text built by viagemComIdentificador.
         Viagem v;
         v.Identificador = QStringLiteral("15");
         confereRetorno(s.ImportarViagem(u, p, v));
       }},
      {"ImportarVendedor", "<Vendedor>" + anaXml + "</Vendedor>", kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarVendedor(u, p, ana)); }},
      {"ImportarGerente", "<Gerente/>", kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarGerente(u, p, Pessoa{})); }},
      {"ImportarSupervisor", "<Supervisor>" + anaXml + "</Supervisor>", kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarSupervisor(u, p, ana)); }},
      {"ImportarPromotor", "<Promotor>" + anaXml + "</Promotor>", kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarPromotor(u, p, ana)); }},
      {"ImportarMotorista",
       "<Motorista><Nome>João</Nome><DataAdmissao>2020-01-02T00:00:00.000Z</DataAdmissao>"
       "<DataDemissao xsi:nil=\"true\"/><Ativo>true</Ativo>"
       "<LicencaMotoristaVencimento xsi:nil=\"true\"/><DataLicenca xsi:nil=\"true\"/>"
       "<TempoServico>0</TempoServico><DataValidadeCNH xsi:nil=\"true\"/></Motorista>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarMotorista(u, p, mot)); }},
      {"GravarLog", "<Texto>a &lt; b</Texto><Arquivo>log.txt</Arquivo>", std::nullopt,
       [&](SiviraFullWebServiceSoap& s) {
         // There is no result to compare, so success is the absence of an exception. The text has
         // a < to show that it is escaped.
         EXPECT_NO_THROW(s.GravarLog(u, p, QStringLiteral("a < b"), QStringLiteral("log.txt")));
       }},
      {"ImportarCliente",
       "<Cliente><Latitude>-15.6</Latitude><Longitude>0</Longitude><Nome>Mercado</Nome>"
       "</Cliente>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarCliente(u, p, cli)); }},
      {"ImportarTransportadora",
       "<Transportadora><CNPJ>123</CNPJ><Unidade>false</Unidade><Cooperativa>true</Cooperativa>"
       "</Transportadora>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarTransportadora(u, p, tra)); }},
      {"ImportarProduto",
       "<Produto><Codigo>P1</Codigo><Peso>2.5</Peso><Cubagem xsi:nil=\"true\"/>"
       "<Valor xsi:nil=\"true\"/><Status>0</Status></Produto>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarProduto(u, p, pro)); }},
      {"RetornarViagemDevolucao", devolucaoArgs,
       "<RetornoDevolucao><TipoRetorno>2</TipoRetorno><IdViagem>1001</IdViagem>"
       "<ItensDevolvidos><ItemDevolucao><Codigo>P1</Codigo><QtdeDevolvida>3</QtdeDevolvida>"
       "<ValorDevolvido xsi:nil=\"true\"/></ItemDevolucao></ItensDevolvidos></RetornoDevolucao>"
       "<RetornoDevolucao><TipoRetorno>1</TipoRetorno></RetornoDevolucao>",
       [&](SiviraFullWebServiceSoap& s) {
         // The list has no wrapper: RetornoDevolucao elements stand directly in the result, and
         // two of them give a vector of two.
         const std::vector<RetornoDevolucao> r =
             s.RetornarViagemDevolucao(u, p, QStringLiteral("1"), true, false, 24);
         ASSERT_EQ(r.size(), 2u);
         EXPECT_EQ(r[0].TipoRetorno, 2);
         EXPECT_EQ(r[0].IdViagem, 1001);
         ASSERT_TRUE(r[0].ItensDevolvidos);
         ASSERT_EQ(r[0].ItensDevolvidos->size(), 1u);
         const ItemDevolucao& i = r[0].ItensDevolvidos->front();
         EXPECT_EQ(i.Codigo, QStringLiteral("P1"));
         // Decimals are compared with a value made from text, so no binary rounding enters the
         // check.
         EXPECT_EQ(i.QtdeDevolvida, Decimal{QStringLiteral("3")});
         // An element marked nil reads as empty, just as an absent one does for the second entry's
         // list.
         EXPECT_FALSE(i.ValorDevolvido);
         EXPECT_EQ(r[1].TipoRetorno, 1);
         EXPECT_FALSE(r[1].ItensDevolvidos);
       }},
      {"CancelarViagem",
       "<IdViagem>123</IdViagem><Identificador>15</Identificador><Cnpj/>"
       "<Anomalia>9</Anomalia>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) {
         // The empty argument is the Cnpj, expected as <Cnpj/>.
         confereRetorno(s.CancelarViagem(u, p, 123, QStringLiteral("15"), {}, QStringLiteral("9")));
       }},
      {"ConsultaIndicadores",
       "<IdUnidade>3</IdUnidade><TipoRetorno>T</TipoRetorno>"
       "<CNPJTransportadora>123</CNPJTransportadora>"
       "<InicioPeriodo>2024-05-01T00:00:00.000Z</InicioPeriodo>"
       "<FimPeriodo>2024-05-06T14:30:00.000Z</FimPeriodo>",
       "<Indicadores><TripId>1001</TripId><EfetividadeNF>98.5</EfetividadeNF></Indicadores>"
       "<Indicadores><TripId>1002</TripId><Motivo>Atraso</Motivo></Indicadores>",
       [&](SiviraFullWebServiceSoap& s) {
         // The two entries carry different fields, so each must be read into its own element of
         // the vector.
         const std::vector<Indicadores> r =
             s.ConsultaIndicadores(u, p, 3, QStringLiteral("T"), QStringLiteral("123"),
                                   utc(2024, 5, 1, 0, 0), utc(2024, 5, 6, 14, 30));
         ASSERT_EQ(r.size(), 2u);
         EXPECT_EQ(r[0].TripId, 1001);
         EXPECT_EQ(r[0].EfetividadeNF, Decimal{QStringLiteral("98.5")});
         EXPECT_EQ(r[1].TripId, 1002);
         EXPECT_EQ(r[1].Motivo, QStringLiteral("Atraso"));
       }},
      {"ImportarRoteiroViagem",
       "<Roteiro><Placa>ABC1D23</Placa><Coordenadas><CoordenadaRoteiro><Latitude>-15.6"
       "</Latitude><Longitude>-56.1</Longitude><Orderm>1</Orderm></CoordenadaRoteiro>"
       "</Coordenadas></Roteiro>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarRoteiroViagem(u, p, rot)); }},
      {"RetornarAnomalias", devolucaoArgs,
       "<Anomalia><TipoRetorno>1</TipoRetorno><Motivo>Avaria</Motivo>"
       "<DevolucaoContabil>true</DevolucaoContabil><ItensDevolvidos><ItemAnomalia>"
       "<Codigo>P1</Codigo><PesoBrutoDevolvido>1.25</PesoBrutoDevolvido><IdSetor>4</IdSetor>"
       "</ItemAnomalia></ItensDevolvidos></Anomalia>",
       [&](SiviraFullWebServiceSoap& s) {
         const std::vector<Anomalia> r =
             s.RetornarAnomalias(u, p, QStringLiteral("1"), true, false, 24);
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(r[0].TipoRetorno, 1);
         EXPECT_EQ(r[0].Motivo, QStringLiteral("Avaria"));
         EXPECT_EQ(r[0].DevolucaoContabil, true);
         ASSERT_TRUE(r[0].ItensDevolvidos);
         ASSERT_EQ(r[0].ItensDevolvidos->size(), 1u);
         // Read from the text 1.25, while the quantity absent from the same item stays empty.
         EXPECT_EQ(r[0].ItensDevolvidos->front().PesoBrutoDevolvido,
                   Decimal{QStringLiteral("1.25")});
         EXPECT_EQ(r[0].ItensDevolvidos->front().IdSetor, 4);
         EXPECT_FALSE(r[0].ItensDevolvidos->front().QtdeDevolvida);
       }},
      {"RetornarNFsEntregues",
       "<CNPJEmissor>1</CNPJEmissor><viagemFechadas>false</viagemFechadas>"
       "<periodoHoras>48</periodoHoras>",
       "<NotaEntregue><IdViagem>1001</IdViagem><NotaFiscal>4711</NotaFiscal><Serie>1</Serie>"
       "<InicioEntrega>2024-05-06T14:30:00.000Z</InicioEntrega>"
       "<EntregaManual>1</EntregaManual></NotaEntregue>",
       [&](SiviraFullWebServiceSoap& s) {
         const std::vector<NotaEntregue> r =
             s.RetornarNFsEntregues(u, p, QStringLiteral("1"), false, 48);
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(r[0].IdViagem, 1001);
         EXPECT_EQ(r[0].NotaFiscal, QStringLiteral("4711"));
         EXPECT_EQ(r[0].Serie, 1);
         EXPECT_EQ(r[0].InicioEntrega, utc(2024, 5, 6, 14, 30));
         // The answer has 1, not true: both spellings of a boolean are accepted.
         EXPECT_EQ(r[0].EntregaManual, true);
         EXPECT_FALSE(r[0].ConclusaoEntrega);
       }},
      {"RetornarStatusVeiculo", "<Placa>ABC1D23</Placa>",
       "<Placa>ABC1D23</Placa><Status>Em viagem</Status><CodigoStatus>2</CodigoStatus>",
       [&](SiviraFullWebServiceSoap& s) {
         const StatusVeiculo r = s.RetornarStatusVeiculo(u, p, QStringLiteral("ABC1D23"));
         EXPECT_EQ(r.Placa, QStringLiteral("ABC1D23"));
         EXPECT_EQ(r.Status, QStringLiteral("Em viagem"));
         EXPECT_EQ(r.CodigoStatus, 2);
       }},
      {"ConsultarPlacaDisponivel", "<Placa>ABC1D23</Placa>", "<CodigoStatus>0</CodigoStatus>",
       [&](SiviraFullWebServiceSoap& s) {
         const StatusVeiculo r = s.ConsultarPlacaDisponivel(u, p, QStringLiteral("ABC1D23"));
         // An answer with just the code leaves the plate empty; the plate that was asked for is
         // not copied into the result.
         EXPECT_FALSE(r.Placa);
         // Zero is a value that was read, distinct from an absent code.
         EXPECT_EQ(r.CodigoStatus, 0);
       }},
      {"ImportarViagemFaturada", viagemComIdentificador("16"), kRetorno,
       [&](SiviraFullWebServiceSoap& s) {
         // The same trip type and the same envelope as ImportarViagem; 16 tells the two requests
         // apart.
         Viagem v;
         v.Identificador = QStringLiteral("16");
         confereRetorno(s.ImportarViagemFaturada(u, p, v));
       }},
      {"ImportarViagemPlanejada",
       "<ViagemPlanejada><Id>7</Id><Identificador>15</Identificador><DataCriacao>" + kZero +
           "</DataCriacao><DataEstimada>" + kZero +
           "</DataEstimada><IdVeiculo>0</IdVeiculo><PesoTotal>0</PesoTotal>"
           "<PesoLiquidoTotal>0</PesoLiquidoTotal><CubagemTotal>0</CubagemTotal>"
           "<ValorTotal>0</ValorTotal><QtdCaixas>0</QtdCaixas><QtdEntregas>1</QtdEntregas>"
           "<DataConfirmacao xsi:nil=\"true\"/><IdEmbarcador>0</IdEmbarcador>"
           "<IdUnidade>0</IdUnidade><IdCooperativa>0</IdCooperativa>"
           "<IdTransportadora>0</IdTransportadora><Status>0</Status><Entregas>"
           "<EntregaPlanejada><Id>0</Id><DataCriacao>" +
           kZero +
           "</DataCriacao><IdReferencia>0</IdReferencia><PesoTotal>0</PesoTotal>"
           "<PesoLiquidoTotal>0</PesoLiquidoTotal><CubagemTotal>0</CubagemTotal>"
           "<ValorTotal>0</ValorTotal><QtdCaixas>0</QtdCaixas><Sequencia>1</Sequencia>"
           "<Status>0</Status><EstimativaInicio>" +
           kZero + "</EstimativaInicio><EstimativaFim>" + kZero +
           "</EstimativaFim></EntregaPlanejada></Entregas></ViagemPlanejada>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) { confereRetorno(s.ImportarViagemPlanejada(u, p, vp)); }},
      {"CancelarViagemPlanejada",
       "<IdViagem>7</IdViagem><Identificador>15</Identificador>"
       "<Anomalia>Desistência</Anomalia>",
       kRetorno,
       [&](SiviraFullWebServiceSoap& s) {
         // The accented text must be the same in the request, byte for byte, as in the expected
         // UTF-8 arguments.
         confereRetorno(s.CancelarViagemPlanejada(u, p, 7, QStringLiteral("15"),
                                                  QStringLiteral("Desistência")));
       }},
  };

  std::map<std::string, std::optional<std::string>> resultados;
  // A repeated operation would overwrite its entry here. If the map and the array both count 27,
  // no operation appears twice.
  for (const Caso& c : casos) resultados[c.operacao] = c.resultado;
  // The whole interface, each operation once.
  EXPECT_EQ(resultados.size(), 27u);
  EXPECT_EQ(std::size(casos), 27u);

  fake::FakeManager f;
  // Every answer is scripted once, before the loop; the operation called decides which one comes
  // back.
  fake::roteirizarServicoViagem(f, resultados);
  SiviraFullWebServiceSoap s({QString::fromStdString(f.endereco("/ws/Sivira.asmx")), kNs, {}});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.operacao);
    // Drops the request of the previous case, so that reqs[0] is the one made here. The scripted
    // answers remain.
    f.limpar();
    // Makes the call and checks the answer; what was sent is checked afterwards from the recorded
    // request.
    c.chama(s);
    const auto reqs = f.requisicoes();
    // An ASSERT, because the checks below read reqs[0].
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].metodo, "POST");
    EXPECT_EQ(reqs[0].cabecalho("Content-Type"), "text/xml; charset=utf-8");
    // The action is the namespace, a slash and the operation, and the quotes are part of the
    // header's value.
    EXPECT_EQ(reqs[0].cabecalho("SOAPAction"),
              "\"http://servico.exemplo/viagem/" + std::string(c.operacao) + "\"");
    const fake::OperacaoSoap o = fake::operacaoSoap(reqs[0].corpo);
    EXPECT_EQ(o.nome, c.operacao);
    // The operation element itself must be in the service's namespace, which a comparison of names
    // alone would not show.
    EXPECT_EQ(o.ns, kNs.toStdString());
    EXPECT_EQ(argumentos(reqs[0].corpo), c.argumentos);
  }
}

TEST(InterfaceServicoViagem, AnswerValuesOutsideTheirTypeAreRefused) {
  // Builds only the answer's body, since these cases give it straight to the reader and need no
  // running service.
  const auto envelope = [](const char* op, const std::string& resultado) {
    return QByteArray::fromStdString(fake::respostaSoap(kNs.toStdString(), op, resultado).corpo);
  };
  const auto status = [&](const std::string& r) {
    // r is captured by copy because the parameter is gone when the returned function is called;
    // envelope outlives it and can be held by reference.
    return [&envelope, r] {
      LeResposta<StatusVeiculo>(envelope("RetornarStatusVeiculo", r), kNs,
                                QStringLiteral("RetornarStatusVeiculo"), {});
    };
  };
  const auto nota = [&](const std::string& r) {
    return [&envelope, r] {
      // The value sits inside a list item, so these cases also show that an error in a nested
      // element is raised.
      LeResposta<std::vector<NotaEntregue>>(
          envelope("RetornarNFsEntregues", "<NotaEntregue>" + r + "</NotaEntregue>"), kNs,
          QStringLiteral("RetornarNFsEntregues"), {});
    };
  };
  struct Caso {
    const char* nome;
    std::function<void()> le;
    const char* texto;  // a part of the error's text
  };
  // Values are refused, not repaired: 99999999999 is beyond a 32-bit int, whose maximum is
  // 2147483647, and 1,5 has a decimal comma. The last case reads GravarLog from an envelope that
  // answers Autenticar, so its response element is not found.
  const Caso casos[] = {
      {"int", status("<CodigoStatus>dois</CodigoStatus>"),
       "CodigoStatus da resposta não é um número: dois"},
      {"int too large", status("<CodigoStatus>99999999999</CodigoStatus>"), "não é um número"},
      {"boolean", nota("<EntregaManual>sim</EntregaManual>"), "não é um booleano: sim"},
      {"dateTime", nota("<InicioEntrega>06/05/2024</InicioEntrega>"), "não é uma data e hora"},
      {"decimal",
       [&] {
         LeResposta<std::vector<Indicadores>>(
             envelope("ConsultaIndicadores", "<Indicadores><Largada>1,5</Largada></Indicadores>"),
             kNs, QStringLiteral("ConsultaIndicadores"), {});
       },
       "Largada da resposta não é um número"},
      {"no response element",
       [&] { LeRespostaVazia(envelope("Autenticar", ""), kNs, QStringLiteral("GravarLog")); },
       "sem o elemento GravarLogResponse"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      c.le();
      // Reached only if the reader accepted the value; without it such a case would pass.
      ADD_FAILURE() << "no error";
    } catch (const FalhaSoap& e) {
      // Looks for a part of the message, which leaves the wording around it free to change.
      EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << e.what();
    }
  }
}
