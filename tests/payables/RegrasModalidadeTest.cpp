// The checks of a payment-modality record before it is stored, the title's "Valor
// Carteira", the rounding of limits and the CPF/CNPJ digits.
#include <gtest/gtest.h>

#include <QDate>

#include "payables/windows/RegrasModalidade.h"

namespace {

using namespace modalidade;
using money::Money;
using widgets::MsgIcon;

// Dereferences the result of fromText without testing it, so pass only literals that are known to
// parse.
money::Money reais(const char* t) { return *money::Money::fromText(QString::fromLatin1(t)); }

// A tie goes to the even cent: 0.125 is 12.5 cents and gives 12, 0.135 is 13.5 and gives 14. The
// tie is judged on the decimal text because the double nearest to 0.295 lies slightly below it and
// would round to 29 instead of 30. Null and non-numeric input give 0 rather than an error.
TEST(RegrasModalidade, ArredondaValorHalvesToEvenOnTheDecimalText) {
  const struct {
    QVariant entrada;
    qint64 centavos;
  } casos[] = {
      {0.125, 12},
      {0.135, 14},
      {0.295, 30},
      {400.005, 40000},
      {1.005, 100},
      {-0.125, -12},
      {QStringLiteral("2.675"), 268},
      {QVariant(), 0},
      {QStringLiteral("abc"), 0},
      {1000.0, 100000},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ArredondaValor(c.entrada).cents(), c.centavos) << c.entrada.toString().toStdString();
}

// The payee's number goes through the module's one CPF/CNPJ check: masked or bare,
// alphanumeric CNPJs accepted, digits of other scripts and stray letters refused.
TEST(RegrasModalidade, PayeeCpfAndCnpj) {
  // For 529982247 the weights 10 to 2 add up to 295, remainder 9 by 11, first digit 2; with it the
  // weights 11 to 2 add up to 347, remainder 6, second digit 5. 11111111111 also satisfies this
  // arithmetic and is still refused. The rows with a stray x or X would be valid numbers if the
  // letter were simply dropped, so it must not be. Lower-case letters in a CNPJ are refused as
  // well.
  const struct {
    const char* tipo;
    // Judged by the person type beside it: a valid CPF under "J" is refused as a CNPJ.
    QString id;
    const char* mensagem;  // nullptr: accepted
  } casos[] = {
      {"F", QStringLiteral("52998224725"), nullptr},
      {"F", QStringLiteral("529.982.247-25"), nullptr},
      {"F", QStringLiteral("52998224724"), "CPF do Favorecido inválido !"},
      {"F", QStringLiteral("11111111111"), "CPF do Favorecido inválido !"},
      // full-width and Arabic-Indic digits: Qt calls them digits, the tax authority does not
      {"F", QString::fromUtf8("５２９９８２２４７２５"), "CPF do Favorecido inválido !"},
      {"F", QString::fromUtf8("٥٢٩٩٨٢٢٤٧٢٥"), "CPF do Favorecido inválido !"},
      {"F", QStringLiteral("5299822x4725"), "CPF do Favorecido inválido !"},
      {"J", QStringLiteral("11222333000181"), nullptr},
      {"J", QStringLiteral("11.444.777/0001-61"), nullptr},
      {"J", QStringLiteral("12ABC34501DE35"), nullptr},
      {"J", QStringLiteral("12.ABC.345/01DE-35"), nullptr},
      {"J", QStringLiteral("12ABC34501DE36"), "CNPJ do Favorecido inválido !"},
      {"J", QStringLiteral("12abc34501de35"), "CNPJ do Favorecido inválido !"},
      {"J", QStringLiteral("11222333000182"), "CNPJ do Favorecido inválido !"},
      {"J", QStringLiteral("112223X33000181"), "CNPJ do Favorecido inválido !"},
      {"J", QStringLiteral("52998224725"), "CNPJ do Favorecido inválido !"},
  };
  for (const auto& c : casos) {
    Registro r;
    // With a payee name loaded the record is not an empty one, which the check would let through
    // without looking at the number.
    r.carrega(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"), QStringLiteral("Favorecido"));
    r.carrega(QStringLiteral("TIPO_PESSOA_FAVORECIDO"), QString::fromLatin1(c.tipo));
    r.carrega(QStringLiteral("CNPJ_CPF_FAVORECIDO"), c.id);
    const auto recusa = verificaCnpjCpfFavorecido(r, true);
    // A missing refusal is turned into an empty message, so one comparison covers accepted and
    // refused rows alike.
    EXPECT_EQ(recusa ? recusa->mensagem : QString(),
              c.mensagem ? QString::fromUtf8(c.mensagem) : QString())
        << c.id.toStdString();
  }
}

// A record of paying bank `banco`, modality `mod`, value 100.00.
Registro registro(const QVariant& banco, const char* mod,
                  std::initializer_list<std::pair<const char*, QVariant>> extras = {}) {
  Registro r;
  r.carrega(QStringLiteral("CODIGO_BANCO_MODALIDADE"), banco);
  r.carrega(QStringLiteral("MODALIDADE_PAGAMENTO"), QString::fromLatin1(mod));
  r.carrega(QStringLiteral("VALOR"), 100.0);
  // Loaded last, so an extra replaces a default of the same name; the limit tests rely on this to
  // set their own VALOR.
  for (const auto& [k, v] : extras) r.carrega(QString::fromLatin1(k), v);
  return r;
}

// All four title values are equal and nothing is stored yet, so the default record of 100.00 stays
// below the limit and a refusal comes from the rule under test. The fields not set here keep their
// defaults, among them inserindo, which the limit test turns off to simulate a change.
ContextoGravacao contexto() {
  ContextoGravacao c;
  c.valorLiquidoTitulo = reais("1000.00");
  c.valorTitulo = reais("1000.00");
  c.valorAbertoTitulo = reais("1000.00");
  c.valorAtualizadoTitulo = reais("1000.00");
  return c;
}

// The refusal texts are compared whole, including line breaks, blanks and punctuation, so a change
// of wording in the rules has to be made here too.
const QString kPixEmail =
    QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.");
const QString kPixCpf =
    QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.");
const QString kPixSemChave =
    QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix.");
const QString kPix45 = QStringLiteral(
    "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
    "modalidade 45.\nFavor Verificar!");
const QString kMesmoBanco = QStringLiteral(
    "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco");
const QString kOutrosBancos = QStringLiteral(
    "Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes");
const QString k409 = QStringLiteral(
    "Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.");
const QString kDataPagamento =
    QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.");

// The PIX rows for bank 237 also fix the order of the checks: a malformed key or a missing key is
// reported even though the account type and purpose are absent as well; the message about required
// fields comes only once the key is in order.
TEST(RegrasModalidade, RefusalsByBankAndModality) {
  const QDate dia(2026, 5, 4);
  // For paying bank 399, modality 01 needs the supplier at the same bank and 03 needs a different
  // one: 237 fails the first, 399 fails the second, 341 passes the second. For 409, modality 02
  // accepts only supplier bank 409, while 01 lets 341 through. An account with a dot passes for
  // 237 paying by modality 01, unlike the slip case in ValuesTheChecksWrite.
  const struct {
    const char* nome;
    Registro r;
    QString mensagem;  // empty: passes
    // Compared only when a refusal is expected; in the rows that pass it is a filler.
    MsgIcon icone;
  } casos[] = {
      {"237 PIX e-mail without @",
       registro(237, "45", {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "fulano.com"}}), kPixEmail,
       MsgIcon::Error},
      {"237 PIX CPF key of 12 digits",
       registro(237, "45", {{"TIPO_CHAVE", "03"}, {"CHAVE_PIX", "123456789012"}}), kPixCpf,
       MsgIcon::Error},
      {"237 PIX key type without key", registro(237, "45", {{"TIPO_CHAVE", "01"}}), kPixSemChave,
       MsgIcon::Warning},
      {"237 PIX without account type",
       registro(237, "45",
                {{"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "a@b.com"}, {"FINALIDADE_DOC", "01"}}),
       kPix45, MsgIcon::Warning},
      {"237 PIX complete",
       registro(237, "45",
                {{"TIPO_CHAVE", "02"},
                 {"CHAVE_PIX", "a@b.com"},
                 {"FINALIDADE_DOC", "01"},
                 {"TIPO_CONTA", "1"}}),
       QString(), MsgIcon::Warning},
      {"341 PIX key type without key comes first", registro(341, "45", {{"TIPO_CHAVE", "02"}}),
       kPixSemChave, MsgIcon::Warning},
      {"399 credit to another bank", registro(399, "01", {{"CODIGO_BANCO_FORNECEDOR", 237}}),
       kMesmoBanco, MsgIcon::Warning},
      {"399 DOC to the same bank", registro(399, "03", {{"CODIGO_BANCO_FORNECEDOR", 399}}),
       kOutrosBancos, MsgIcon::Warning},
      {"399 DOC to another bank", registro(399, "03", {{"CODIGO_BANCO_FORNECEDOR", 341}}),
       QString(), MsgIcon::Warning},
      {"409 modality 02 to 341", registro(409, "02", {{"CODIGO_BANCO_FORNECEDOR", 341}}), k409,
       MsgIcon::Warning},
      {"409 modality 02 to 409", registro(409, "02", {{"CODIGO_BANCO_FORNECEDOR", 409}}), QString(),
       MsgIcon::Warning},
      {"409 modality 01 unchecked", registro(409, "01", {{"CODIGO_BANCO_FORNECEDOR", 341}}),
       QString(), MsgIcon::Warning},
      {"no paying bank", registro(QVariant(), "01"),
       QStringLiteral("É necessário informar o Banco! "), MsgIcon::Error},
      {"756 utility bill without payment date",
       registro(756, "11",
                {{"CODIGO_BARRA_BOLETO", QString(44, QLatin1Char('8'))},
                 {"DATA_VENCIMENTO_BOLETO", dia}}),
       kDataPagamento, MsgIcon::Error},
      {"237 account with a dot",
       registro(237, "01",
                {{"CODIGO_BANCO_FORNECEDOR", 237}, {"CONTA_CORRENTE_FORNECEDOR", "12.345"}}),
       QString(), MsgIcon::Warning},
  };
  for (const auto& c : casos) {
    // Works on a copy because the table is const and verificaGravacao may write to the record it
    // checks.
    Registro r = c.r;
    const auto recusa = verificaGravacao(r, contexto());
    if (c.mensagem.isEmpty()) {
      // The streamed text is evaluated only when the expectation fails, that is, when there is a
      // refusal to dereference.
      EXPECT_FALSE(recusa) << c.nome << ": " << recusa->mensagem.toStdString();
    } else {
      // Must be an ASSERT: it leaves the test before the lines below dereference an empty result.
      ASSERT_TRUE(recusa) << c.nome;
      EXPECT_EQ(recusa->mensagem, c.mensagem) << c.nome;
      EXPECT_EQ(recusa->icone, c.icone) << c.nome;
    }
  }
}

TEST(RegrasModalidade, ValueLimitAgainstTheStoredRecords) {
  // Net value 1,000.00 with a stored record of 600.00.
  ContextoGravacao c = contexto();
  // 600.00 stored plus 400.01 makes 1,000.01, one cent over the net value, and is refused; plus
  // 400.00 it reaches exactly 1,000.00 and passes.
  c.totalLancado = reais("600.00");
  const QString limite =
      QStringLiteral("O valor a pagar não pode ser maior que o valor do título!");
  Registro novo = registro(237, "01", {{"VALOR", 400.01}});
  auto recusa = verificaGravacao(novo, c);
  ASSERT_TRUE(recusa);
  EXPECT_EQ(recusa->mensagem, limite);
  // Besides the message, the refusal names the place the focus should go to.
  EXPECT_EQ(recusa->foco, Foco::Valor);
  Registro exato = registro(237, "01", {{"VALOR", 400.0}});
  EXPECT_FALSE(verificaGravacao(exato, c));

  // Changing the 600.00 record to 700.00 while a 400.00 one is stored.
  c.inserindo = false;
  // The stored total includes the record being changed, so its old value has to come off first:
  // 1000 - 600 + 700 = 1,100.00 is over the limit, while 1000 - 600 + 600 = 1,000.00 just fits.
  // Without the subtraction, saving the record unchanged would be refused.
  c.totalLancado = reais("1000.00");
  c.valorAnterior = reais("600.00");
  Registro alterado = registro(237, "01", {{"VALOR", 700.0}});
  recusa = verificaGravacao(alterado, c);
  ASSERT_TRUE(recusa);
  EXPECT_EQ(recusa->mensagem, limite);
  Registro igual = registro(237, "01", {{"VALOR", 600.0}});
  EXPECT_FALSE(verificaGravacao(igual, c));
}

// The three values differ so that a match can be told from a miss: 150.00 equals the title's
// value, while 151.00 equals none of 150.00, 140.00 and 152.30.
TEST(RegrasModalidade, SlipAmountMatchesOneOfTheTitlesValues) {
  ContextoGravacao c = contexto();
  c.valorTitulo = reais("150.00");
  c.valorAbertoTitulo = reais("140.00");
  c.valorAtualizadoTitulo = reais("152.30");
  const QString diferente = QStringLiteral(
      "Atenção! O valor aberto do título é diferente do valor contido na linha digitável do "
      "Boleto. Verifique!");
  Registro igual = registro(1, "31", {{"VALOR_DOCUMENTO", 150.0}});
  EXPECT_FALSE(verificaGravacao(igual, c));
  Registro outro = registro(1, "31", {{"VALOR_DOCUMENTO", 151.0}});
  auto recusa = verificaGravacao(outro, c);
  ASSERT_TRUE(recusa);
  EXPECT_EQ(recusa->mensagem, diferente);
  EXPECT_EQ(recusa->foco, Foco::FormaLancamento);
  // The same 151.00 that was refused above passes when the supplier's bank is 33, so that bank is
  // exempt from the comparison.
  Registro santander =
      registro(1, "31", {{"VALOR_DOCUMENTO", 151.0}, {"CODIGO_BANCO_FORNECEDOR", 33}});
  EXPECT_FALSE(verificaGravacao(santander, c));
}

TEST(RegrasModalidade, ValuesTheChecksWrite) {
  // PIX account type padded; "03" kept.
  for (const auto& [antes, depois] : {std::pair{"2", "02"}, {"1", "01"}, {"03", "03"}}) {
    Registro r = registro(341, "45",
                          {{"TIPO_CHAVE", "04"},
                           {"CHAVE_PIX", "chave-aleatoria"},
                           {"FINALIDADE_DOC", "01"},
                           {"TIPO_CONTA", antes}});
    // The check pads the account type in the record itself, so the field can be read only after
    // this call.
    EXPECT_FALSE(verificaGravacao(r, contexto()));
    EXPECT_EQ(r.texto(QStringLiteral("TIPO_CONTA")), QString::fromLatin1(depois));
  }
  // Santander drops the bar code of anything but slips and utility bills.
  const QString codigo = QString(44, QLatin1Char('1'));
  Registro credito = registro(33, "01", {{"CODIGO_BARRA_BOLETO", codigo}});
  Registro boleto = registro(33, "31", {{"CODIGO_BARRA_BOLETO", codigo}});
  EXPECT_FALSE(verificaGravacao(credito, contexto()));
  EXPECT_FALSE(verificaGravacao(boleto, contexto()));
  // Both records carry the same 44-character code; the modality alone decides whether the check
  // empties it.
  EXPECT_TRUE(credito.vazio(QStringLiteral("CODIGO_BARRA_BOLETO")));
  EXPECT_EQ(boleto.texto(QStringLiteral("CODIGO_BARRA_BOLETO")), codigo);
  // SICOOB keeps the GPS data only on modality 16, and takes its code as the slip's bank.
  for (const char* mod : {"17", "16"}) {
    Registro r = registro(
        756, mod, {{"NUMERO_REFERENCIA_TRIBUTO", "123"}, {"ID_PARAMETRO_PAGAMENTO_INSS", 1}});
    EXPECT_FALSE(verificaGravacao(r, contexto()));
    // Compared through QByteArray because == on two const char pointers would compare addresses
    // and not the text.
    EXPECT_EQ(r.vazio(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO")), QByteArray(mod) == "17") << mod;
    // Written for both modalities, including 17, whose tax reference has just been cleared.
    EXPECT_EQ(r.texto(QStringLiteral("CODIGO_BANCO")), QStringLiteral("756"));
  }
  // Bradesco slips of other banks: the account written with a dot is refused as
  // written; with digits only both digits are computed.
  Registro ponto = registro(1, "31",
                            {{"CODIGO_BANCO_FORNECEDOR", 237},
                             {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
                             {"CONTA_CORRENTE_FORNECEDOR", "45.678"}});
  // The account is quoted in the message exactly as it was entered, with its dot, and no digit is
  // computed from it.
  auto recusa = verificaGravacao(ponto, contexto());
  ASSERT_TRUE(recusa);
  EXPECT_EQ(recusa->mensagem,
            QStringLiteral("Atenção! A Conta Corrente informada(45.678) possui "
                           "caracteres especiais. Verifique o cadastro de Entidades!"));
  Registro digitos = registro(1, "31",
                              {{"CODIGO_BANCO_FORNECEDOR", 237},
                               {"CODIGO_AGENCIA_FORNECEDOR", "1234"},
                               {"CONTA_CORRENTE_FORNECEDOR", "45678"}});
  EXPECT_FALSE(verificaGravacao(digitos, contexto()));
  // 0001234: 5·1 + 4·2 + 3·3 + 2·4 = 30, remainder 8, digit 3; 0045678: 6·4 + 5·5 + 4·6 +
  // 3·7 + 2·8 = 110, remainder 0, digit 0.
  EXPECT_EQ(digitos.texto(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR")), QStringLiteral("3"));
  // The digit is 11 minus the remainder, as in 11 - 8 = 3 for the branch. With remainder 0 that
  // would give 11, which is not a single digit, so 0 is stored.
  EXPECT_EQ(digitos.texto(QStringLiteral("DIGITO_CONTA_FORNECEDOR")), QStringLiteral("0"));
  Registro letra = registro(1, "31",
                            {{"CODIGO_BANCO_FORNECEDOR", 237},
                             {"CODIGO_AGENCIA_FORNECEDOR", "12A4"},
                             {"CONTA_CORRENTE_FORNECEDOR", "45678"}});
  // A letter in the branch number stops the save as well; its wording is not checked here.
  EXPECT_TRUE(verificaGravacao(letra, contexto()));
}

// The same incomplete record passes with the switch off and is refused with it on. The person type
// selects the message: "F" speaks of the CPF, "J" of the CNPJ.
TEST(RegrasModalidade, FavouredTaxIdOnlyWhenConfigured) {
  Registro semId =
      registro(237, "01", {{"RAZAO_SOCIAL_FAVORECIDO", "Fulano"}, {"TIPO_PESSOA_FAVORECIDO", "F"}});
  EXPECT_FALSE(verificaCnpjCpfFavorecido(semId, false));
  auto r = verificaCnpjCpfFavorecido(semId, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mensagem, QStringLiteral("CPF do Favorecido inválido !"));
  // Name and number made only of blanks count as empty, so there is no payee to check and even the
  // enabled check passes.
  Registro vazio =
      registro(237, "01", {{"RAZAO_SOCIAL_FAVORECIDO", "  "}, {"CNPJ_CPF_FAVORECIDO", " "}});
  EXPECT_FALSE(verificaCnpjCpfFavorecido(vazio, true));
  // One above the valid final digit: 11222333000181 is accepted in PayeeCpfAndCnpj.
  Registro cnpj = registro(237, "01",
                           {{"RAZAO_SOCIAL_FAVORECIDO", "ACME"},
                            {"TIPO_PESSOA_FAVORECIDO", "J"},
                            {"CNPJ_CPF_FAVORECIDO", "11222333000182"}});
  r = verificaCnpjCpfFavorecido(cnpj, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mensagem, QStringLiteral("CNPJ do Favorecido inválido !"));
  // The paying bank's own step runs it (341 skips it for tax modalities).
  ContextoGravacao c = contexto();
  // The switch now comes from the context, which shows that verificaGravacao itself runs the payee
  // check.
  c.validarCnpjCpf = true;
  Registro imposto = registro(341, "16", {{"RAZAO_SOCIAL_FAVORECIDO", "Fulano"}});
  EXPECT_FALSE(verificaGravacao(imposto, c));
  // Differs from the record above only in its modality: a name without a number passes under 16
  // and is refused under 01.
  Registro credito = registro(341, "01", {{"RAZAO_SOCIAL_FAVORECIDO", "Fulano"}});
  EXPECT_TRUE(verificaGravacao(credito, c));
}

// The remaining value is net minus paid minus recorded: 1000 - 0 - 400 leaves 600.00 and another
// record may be added. An overpayment is held at zero: 1000 - 1200 gives 0.00, not -200.00. At
// zero the add action is disabled.
TEST(RegrasModalidade, Carteira) {
  const struct {
    const char* nome;
    const char *liquido, *pago, *lancado;
    bool temRegistros, baixado;
    bool adiciona;
    // nullopt means that no value is produced at all, which differs from 0.00: a title paid
    // outside its records or already settled gives none, whereas one fully covered by its records
    // gives 0.00.
    std::optional<const char*> carteira;
  } casos[] = {
      {"no records", "1000.00", "0.00", "0.00", false, false, true, "1000.00"},
      {"a stored record of 400", "1000.00", "0.00", "400.00", true, false, true, "600.00"},
      {"records cover the title", "1000.00", "0.00", "1000.00", true, false, false, "0.00"},
      {"paid outside the records", "1000.00", "1000.00", "0.00", true, false, false, std::nullopt},
      {"overpaid without records", "1000.00", "1200.00", "0.00", false, false, false, "0.00"},
      {"settled", "0.00", "0.00", "0.00", false, true, false, std::nullopt},
  };
  for (const auto& c : casos) {
    const Carteira k = calculaCarteira(reais(c.liquido), reais(c.pago), reais(c.lancado),
                                       c.temRegistros, c.baixado);
    EXPECT_EQ(k.adicionaHabilitado, c.adiciona) << c.nome;
    // The payee can be edited only while the title has no records, whatever the amounts are.
    EXPECT_EQ(k.favorecidoHabilitado, !c.temRegistros) << c.nome;
    EXPECT_EQ(k.valorCarteira.has_value(), c.carteira.has_value()) << c.nome;
    // EXPECT does not stop the test, so both sides are tested again before they are dereferenced.
    if (c.carteira && k.valorCarteira) {
      EXPECT_EQ(*k.valorCarteira, reais(*c.carteira)) << c.nome;
    }
  }
}

}  // namespace
