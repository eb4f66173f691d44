/*
 * Pins the rules of the serial reader without opening a port: how a stored row is laid over a
 * configuration, which device a port name stands for, how received text is cut into readings and
 * which edit takes a reading. Three of the tests are tables run through one function. The splitter
 * differs, because one object is fed piece by piece and each expectation depends on the pieces
 * before it.
 */
#include <gtest/gtest.h>

#include "payment_modality/rules/LeitorSerialConfig.h"

namespace {

using namespace titulos;

TEST(LeitorSerialConfig, StoredRowOverTheDefaults) {
  const ConfigLeitorSerial padrao;
  EXPECT_EQ(padrao.porta, "COM2");
  EXPECT_EQ(padrao.velocidade, 9600);
  EXPECT_EQ(padrao.bitsDados, 8);
  EXPECT_EQ(padrao.bitsParada, BitsParadaSerial::Um);
  EXPECT_EQ(padrao.paridade, ParidadeSerial::Nenhuma);
  EXPECT_EQ(padrao.controleFluxo, ControleFluxoSerial::Hardware);

  // The row's rate, data bits, parity and flow control are kept or replaced one by one. Numbers
  // held as text count, so "38400" gives 38400, but 9600.5 and 7.5 are not whole and leave 9600
  // and 8. Stop bits never fall back: 0 and null both give two.
  const struct {
    ParametrosLeitor linha;
    int velocidade, bitsDados;
    BitsParadaSerial parada;
    ParidadeSerial paridade;
    ControleFluxoSerial fluxo;
  } casos[] = {
      {{"COM1", 19200, 7, 1, "Par", "Software"},
       19200,
       7,
       BitsParadaSerial::Um,
       ParidadeSerial::Par,
       ControleFluxoSerial::Software},
      {{"COM1", 14400, 5, 1.5, "Ímpar", "Nenhum"},
       14400,
       5,
       BitsParadaSerial::UmEMeio,
       ParidadeSerial::Impar,
       ControleFluxoSerial::Nenhum},
      {{"COM1", 2400, 6, 2, "Marca", "Hardware"},
       2400,
       6,
       BitsParadaSerial::Dois,
       ParidadeSerial::Marca,
       ControleFluxoSerial::Hardware},
      // Values not understood: rate, data bits and flow control stay, parity is space,
      // stop bits two.
      {{"COM1", 115200, 9, 0, "ímpar", "RTS"},
       9600,
       8,
       BitsParadaSerial::Dois,
       ParidadeSerial::Espaco,
       ControleFluxoSerial::Hardware},
      {{"COM1", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
       9600,
       8,
       BitsParadaSerial::Dois,
       ParidadeSerial::Espaco,
       ControleFluxoSerial::Hardware},
      {{"COM1", "38400", "8", "1", "Nenhum", ""},
       38400,
       8,
       BitsParadaSerial::Um,
       ParidadeSerial::Nenhuma,
       ControleFluxoSerial::Hardware},
      {{"COM1", 9600.5, 7.5, 1, "Nenhum", "Nenhum"},
       9600,
       8,
       BitsParadaSerial::Um,
       ParidadeSerial::Nenhuma,
       ControleFluxoSerial::Nenhum},
  };
  for (const auto& c : casos) {
    const ConfigLeitorSerial r = AplicaParametrosLeitor(padrao, c.linha);
    const std::string rotulo = c.linha.bitsSegundos.toString().toStdString();
    EXPECT_EQ(r.porta, "COM1");
    EXPECT_EQ(r.velocidade, c.velocidade) << rotulo;
    EXPECT_EQ(r.bitsDados, c.bitsDados) << rotulo;
    EXPECT_EQ(r.bitsParada, c.parada) << rotulo;
    EXPECT_EQ(r.paridade, c.paridade) << rotulo;
    EXPECT_EQ(r.controleFluxo, c.fluxo) << rotulo;
  }
  // What was understood before stays when the next row is not.
  ConfigLeitorSerial antes;
  antes.velocidade = 19200;
  // 115200 is not an accepted rate, so the result falls back to the configuration passed in,
  // 19200, and not to the built-in 9600.
  EXPECT_EQ(AplicaParametrosLeitor(antes, {"COM1", 115200, 8, 1, "Nenhum", "x"}).velocidade, 19200);
  EXPECT_FALSE(LimiteLinuxLeitor(AplicaParametrosLeitor(padrao, casos[1].linha)).isEmpty());
  EXPECT_TRUE(LimiteLinuxLeitor(padrao).isEmpty());
}

// COM ports count from one and ttyS from zero, so COM10 becomes /dev/ttyS9, in either case of
// letters. COM0 has no such partner and is treated as a plain name under /dev.
TEST(LeitorSerialConfig, PortDevices) {
  const struct {
    const char* porta;
    const char* dispositivo;
  } casos[] = {
      {"COM1", "/dev/ttyS0"},
      {"com2", "/dev/ttyS1"},
      {"COM10", "/dev/ttyS9"},
      {"/dev/pts/7", "/dev/pts/7"},
      {"ttyUSB0", "/dev/ttyUSB0"},
      {"COM0", "/dev/COM0"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(DispositivoPorta(c.porta), c.dispositivo) << c.porta;
}

TEST(LeitorSerialConfig, ReadingsEndAtCrLf) {
  SeparadorLeituras s;
  EXPECT_EQ(s.recebe("  0019610000"), QStringList());
  EXPECT_EQ(s.recebe("0000123  \r"), QStringList());
  // The leading line feed completes the pair begun in the chunk before. Outer blanks are dropped,
  // the bare pair gives an empty reading, and "  99" stays buffered for the calls below.
  EXPECT_EQ(s.recebe("\n8268\r\n\r\n  99"), QStringList({"00196100000000123", "8268", ""}));
  // A reader ending with CR alone never completes a reading.
  EXPECT_EQ(s.recebe("\r"), QStringList());
  EXPECT_EQ(s.recebe("\n"), QStringList({"99"}));
}

TEST(LeitorSerialConfig, TargetEditOfAReading) {
  // The layout is compared exactly: "cnab 240" in small letters does not select the edit that
  // "CNAB 240" does.
  const struct {
    int banco;
    const char* modalidade;
    const char* leiaute;
    std::optional<QString> edit;
  } casos[] = {
      {33, "30", "", "edtCodBarSantander"},
      {33, "11", "", "edtCodBarraSantanderCtaTriComCodigoBarra"},
      {237, "11", "CNAB 240", "edtCodBarraBradescoCtaTriComCodigoBarra"},
      {237, "31", "CNAB 240", "edtCodBarBradesco"},
      {237, "11", "cnab 240", "ed_Codigo_Barra"},
      {1, "11", "", "edtCodBarBB"},
      {756, "30", "", "EdtCodBarraSicoob"},
      {41, "11", "", "EdtCodBarraBanrisulCtaTriComCodigoBarra"},
      {422, "CAB", "", std::nullopt},
      {0, "30", "", std::nullopt},
  };
  for (const auto& c : casos)
    EXPECT_EQ(EditDestinoLeitura(c.banco, c.modalidade, c.leiaute), c.edit)
        << c.banco << " " << c.modalidade;
  EXPECT_EQ(MsgLeitorSemBanco.toUtf8(),
            "Aten\xc3\xa7\xc3\xa3o!\rInforme o Banco da Modalidade para Ler o Codbar!");
}

}  // namespace
