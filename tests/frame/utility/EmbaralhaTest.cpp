/*
 * Tests a reversible text scrambler: mode "E" writes a start byte as two hex digits and then two
 * more per character, and "D" turns that back into the text. The start byte comes from a
 * generator, which most tests replace with a constant for repeatable output. Where a test sets the
 * key's environment variable, a scoped object puts the old state back.
 */
#include "frame/routines/Embaralha.h"

#include <gtest/gtest.h>

namespace {

GeradorByteInicial fixo(int valor) {
  return [valor] { return valor; };
}

// Sets an environment variable for the life of the object.
class VariavelAmbiente {
 public:
  // Members are initialised before the body runs, so the old value is read before it is
  // overwritten. The name is kept as a bare pointer and must outlive the object.
  VariavelAmbiente(const char* nome, const QByteArray& valor)
      : nome_(nome), anterior_(qgetenv(nome)), existia_(qEnvironmentVariableIsSet(nome)) {
    qputenv(nome, valor);
  }
  ~VariavelAmbiente() {
    if (existia_)
      qputenv(nome_, anterior_);
    else
      qunsetenv(nome_);
  }

 private:
  const char* nome_;
  QByteArray anterior_;
  // Needed because qgetenv returns an empty array both for an unset variable and for one set to
  // nothing.
  bool existia_;
};

}  // namespace

TEST(EmbaralhaTexto, FormatoFixoComAChaveInterna) {
  // Stored values depend on these exact bytes: they must never change.
  VariavelAmbiente semConfiguracao("ZORVA_CHAVE_EMBARALHA", "");
  EXPECT_EQ(ChaveEmbaralhaInterna().size(), 47);
  EXPECT_EQ(EmbaralhaTexto("E", "AB", "", fixo(0x41)), "41D86D");
  EXPECT_EQ(EmbaralhaTexto("E", "Boleto 123", "k", fixo(0xFF)), "FF29C25989DE1F52A2E66A");
  EXPECT_EQ(EmbaralhaTexto("E", "", "", fixo(7)), "07");
  // Only the low byte of the generated value counts: 0x1A3 & 0xFF is 0xA3.
  EXPECT_EQ(EmbaralhaTexto("E", "x", "", fixo(0x1A3)), EmbaralhaTexto("E", "x", "", fixo(0xA3)));
  EXPECT_EQ(EmbaralhaTexto("D", "41D86D", ""), "AB");
  EXPECT_EQ(EmbaralhaTexto("D", "ff29c25989de1f52a2e66a", "k"), "Boleto 123");
}

TEST(EmbaralhaTexto, IdaEVoltaDeTodosOsCodigos) {
  QString texto;
  for (int codigo = 1; codigo <= 254; ++codigo) texto += QChar(char16_t(codigo));
  texto += texto;  // longer than the key, so the key wraps around
  for (const QString& chave : {QString(), QStringLiteral("chave do chamador")})
    for (int inicio : {0, 1, 128, 254, 255}) {
      const QString embaralhado = EmbaralhaTexto("E", texto, chave, fixo(inicio));
      EXPECT_EQ(embaralhado.size(), 2 + 2 * texto.size());
      EXPECT_EQ(embaralhado, embaralhado.toUpper());
      EXPECT_EQ(EmbaralhaTexto("D", embaralhado, chave), texto) << inicio;
    }
  // Without an injected generator the start byte is random; the text still comes back.
  EXPECT_EQ(EmbaralhaTexto("D", EmbaralhaTexto("E", "abc", ""), ""), "abc");
  QString saida;
  EmbaralhaTexto("D", "41D86D", "", saida);
  EXPECT_EQ(saida, "AB");
}

TEST(EmbaralhaTexto, ChaveConfiguradaPeloAmbiente) {
  const QString padrao = EmbaralhaTexto("E", "segredo", "", fixo(9));
  // The default result above has to be computed first, since the new key takes effect at once.
  VariavelAmbiente configurada("ZORVA_CHAVE_EMBARALHA", "outra chave da instalacao");
  EXPECT_EQ(ChaveEmbaralhaInterna(), "outra chave da instalacao");
  const QString outro = EmbaralhaTexto("E", "segredo", "", fixo(9));
  EXPECT_NE(outro, padrao);
  EXPECT_EQ(EmbaralhaTexto("D", outro, ""), "segredo");
}

TEST(EmbaralhaTexto, ModosDesconhecidosEEntradaMalFormada) {
  for (const char* modo : {"e", "d", "", "X", "ED"}) {
    EXPECT_EQ(EmbaralhaTexto(modo, "abc", "", fixo(1)), "") << modo;
    EXPECT_EQ(EmbaralhaTexto(modo, "41D86D", ""), "") << modo;
  }
  for (const char* ruim : {"", "4", "41", "41D", "41D86", "41G86D", "41 86D", "-1D86D"})
    EXPECT_EQ(EmbaralhaTexto("D", ruim, ""), "") << ruim;
}
