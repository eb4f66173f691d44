/*
 * Checks a payment-modality record before it is stored, and works out how much of the title is
 * still to be launched. verificaGravacao takes a Registro through numbered steps, from the PIX and
 * tax-id checks of the paying bank, through the amounts, to the bank-specific filling and clearing
 * of fields, and returns the first Recusa it meets. The record is both input and output: steps
 * write to it through poe, which also notes the field names, and later steps read those values, so
 * the order of the steps matters. calculaCarteira stands apart and works from its arguments alone.
 */
#include "payables/windows/RegrasModalidade.h"

#include <QLocale>

#include <initializer_list>

#include "frame/routines/Rotinas.h"

namespace modalidade {

namespace {

// Compares the text exactly: "1" does not match "01", whereas numeroEm takes both as 1.
bool umDe(const QString& v, std::initializer_list<const char*> lista) {
  for (const char* s : lista)
    if (v == QLatin1String(s)) return true;
  return false;
}

// A code "as a number": 0 when it is not one.
int numero(const QString& texto) {
  // Outer spaces and leading zeros do not matter, so " 033" gives 33. The 0 for unreadable text
  // matches none of the bank numbers verificaGravacao tests.
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok ? n : 0;
}
// Text that is not a number belongs to no list, where numero would make it 0. The callers negate
// the result to run the tax-id check, so a record with an empty modality is checked, not exempted.
bool numeroEm(const QString& texto, std::initializer_list<int> lista) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  if (!ok) return false;
  for (int i : lista)
    if (i == n) return true;
  return false;
}

Recusa aviso(const QString& t, Foco f = Foco::Nenhum) { return {widgets::MsgIcon::Warning, t, f}; }
Recusa erro(const QString& t) { return {widgets::MsgIcon::Error, t, Foco::Nenhum}; }

const QString kFavor = QStringLiteral("\nFavor verificar.");
const QString kFavorV = QStringLiteral("\nFavor Verificar!");

// The PIX key checks, by letter.
std::optional<Recusa> itemPix(char item, Registro& r) {
  switch (item) {
    case 'a':
      // The type is tested for null, not with vazio, so an empty but non-null TIPO_CHAVE also asks
      // for a key.
      if (!r.valor(QStringLiteral("TIPO_CHAVE")).isNull() && r.vazio(QStringLiteral("CHAVE_PIX")))
        return aviso(
            QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."));
      break;
    case 'b':
      if (r.texto(QStringLiteral("TIPO_CHAVE")) == QLatin1String("02") &&
          !r.texto(QStringLiteral("CHAVE_PIX")).contains(QLatin1Char('@')))
        return erro(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto") + kFavor);
      break;
    case 'c':
      if (r.texto(QStringLiteral("TIPO_CHAVE")) == QLatin1String("03")) {
        // Only the trimmed length is tested: 11 characters for a CPF, 14 for a CNPJ. Punctuation
        // counts, so a CNPJ written with its 18 characters is refused.
        const qsizetype n = r.texto(QStringLiteral("CHAVE_PIX")).trimmed().size();
        if (n != 14 && n != 11)
          return erro(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!") +
                      kFavor);
      }
      break;
    case 'd': {
      const QString t = r.texto(QStringLiteral("TIPO_CONTA"));
      // Rewrites the field instead of refusing: "1" becomes "01" and "2" becomes "02". A value
      // already in two digits is left alone, so running the item again changes nothing.
      if (t == QLatin1String("1") || t == QLatin1String("2"))
        r.poe(QStringLiteral("TIPO_CONTA"), QLatin1Char('0') + t);
      break;
    }
    case 'e':
      // Stops at the first empty field, but the message names all the fields the modality needs.
      // Item g is the same check without TIPO_CONTA, as h is to f.
      for (const char* c : {"TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA", "FINALIDADE_DOC"})
        if (r.vazio(QString::fromLatin1(c)))
          return aviso(
              QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de "
                             "serviço são obrigatórios para a modalidade 45.") +
              kFavorV);
      break;
    case 'f':
      for (const char* c : {"PIX_QRCODE", "TIPO_CONTA", "FINALIDADE_DOC"})
        if (r.vazio(QString::fromLatin1(c)))
          return aviso(QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são "
                                      "obrigatórios para a modalidade 47.") +
                       kFavorV);
      break;
    case 'g':
      for (const char* c : {"TIPO_CHAVE", "CHAVE_PIX", "FINALIDADE_DOC"})
        if (r.vazio(QString::fromLatin1(c)))
          return aviso(QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são "
                                      "obrigatórios para a modalidade 45.") +
                       kFavorV);
      break;
    case 'h':
      for (const char* c : {"PIX_QRCODE", "FINALIDADE_DOC"})
        if (r.vazio(QString::fromLatin1(c)))
          return aviso(QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios "
                                      "para a modalidade 47.") +
                       kFavorV);
      break;
  }
  return std::nullopt;
}

// The letters run from left to right and the first refusal ends the run, so their order decides
// which message the user sees. What item d wrote before a refusal stays in the record.
std::optional<Recusa> itensPix(const char* itens, Registro& r) {
  for (const char* p = itens; *p; ++p)
    if (auto x = itemPix(*p, r)) return x;
  return std::nullopt;
}

std::optional<Recusa> itensCodigoBarras(const Registro& r) {
  if (r.vazio(QStringLiteral("CODIGO_BARRA_BOLETO")))
    return erro(QStringLiteral(
        "Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."));
  // A date counts as missing when it is null, empty text, or a value whose text is "0".
  const auto semData = [&](const char* c) {
    const QVariant v = r.valor(QString::fromLatin1(c));
    return r.vazio(QString::fromLatin1(c)) ||
           (v.canConvert<double>() && v.toString() == QLatin1String("0"));
  };
  if (semData("DATA_VENCIMENTO_BOLETO"))
    return erro(QStringLiteral(
        "Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."));
  if (semData("DATA_PAGAMENTO_BOLETO"))
    return erro(QStringLiteral(
        "Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
  return std::nullopt;
}

}  // namespace

money::Money ArredondaValor(const QVariant& valor) {
  if (valor.isNull()) return money::Money{};
  // A double such as 0.295 is not exact in binary; its shortest text restores the written digits,
  // so the half-to-even rule sees a true tie. For example 2.665 is 266.5 cents and gives 2.66,
  // while 2.675 is 267.5 cents and gives 2.68.
  const QString texto = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float
                            ? QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest)
                            : valor.toString();
  return money::Money(money::plainDecimalUnits(texto, 2, money::Rounding::HalfEven).value_or(0));
}

// A field that was never loaded gives an invalid QVariant, which is null, so absent and null
// fields look the same to the checks.
QVariant Registro::valor(const QString& campo) const { return campos_.value(campo.toUpper()); }

QString Registro::texto(const QString& campo) const {
  const QVariant v = valor(campo);
  return v.isNull() ? QString() : v.toString();
}

bool Registro::vazio(const QString& campo) const {
  const QVariant v = valor(campo);
  // Text is not trimmed here, so a single space counts as filled in. A number 0 is not empty
  // either.
  return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

void Registro::poe(const QString& campo, const QVariant& v) {
  const QString k = campo.toUpper();
  campos_.insert(k, v);
  // The name is noted even when the new value equals the old one. limpa comes through here too, so
  // a cleared field also counts as written.
  alterados_.insert(k);
}

std::optional<Recusa> verificaCnpjCpfFavorecido(const Registro& r, bool validar) {
  if (!validar) return std::nullopt;
  const QString nome = r.texto(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")).trimmed();
  const QString id = r.texto(QStringLiteral("CNPJ_CPF_FAVORECIDO")).trimmed();
  // With neither name nor tax id there is no favoured party to check. A name without an id goes on
  // and is refused below.
  if (nome.isEmpty() && id.isEmpty()) return std::nullopt;
  if (r.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO")) == QLatin1String("J")) {
    if (!id.isEmpty() && CnpjValido(id)) return std::nullopt;
    return erro(QStringLiteral("CNPJ do Favorecido inválido !"));
  }
  // Any person type other than "J", including an empty one, is checked as a CPF.
  if (!id.isEmpty() && CpfValido(id)) return std::nullopt;
  return erro(QStringLiteral("CPF do Favorecido inválido !"));
}

std::optional<Recusa> verificaGravacao(Registro& r, const ContextoGravacao& c) {
  const QString mod = r.texto(QStringLiteral("MODALIDADE_PAGAMENTO"));
  const bool semBanco = r.vazio(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
  // -1 marks a missing bank and matches no case below. The refusal for it comes only at step 6, so
  // the amount checks report first.
  const int banco = semBanco ? -1 : numero(r.texto(QStringLiteral("CODIGO_BANCO_MODALIDADE")));
  const bool semFavorecido = r.vazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR"));
  const int favorecido =
      semFavorecido ? -1 : numero(r.texto(QStringLiteral("CODIGO_BANCO_FORNECEDOR")));
  const auto documento = [&] { return verificaCnpjCpfFavorecido(r, c.validarCnpjCpf); };

  // 1. By paying bank: the PIX keys and the favoured party's tax id.
  std::optional<Recusa> x;
  // The numbers listed in the cases are the ones exempt from the tax-id check; bank 399 looks for
  // them in FINALIDADE_DOC, not in the modality. A bank without a case skips this step.
  switch (banco) {
    case 237:
      if (mod == QLatin1String("45"))
        x = itensPix("abcde", r);
      else if (mod == QLatin1String("47"))
        x = itensPix("df", r);
      if (!x) x = documento();
      break;
    case 341:
      // Here the tax id is checked before the PIX items, the reverse of bank 237, so a bad tax id
      // is reported first.
      if (!numeroEm(mod, {16, 17, 18, 19, 22, 25, 27, 28})) x = documento();
      if (!x && mod == QLatin1String("45"))
        x = itensPix("adbcg", r);
      else if (!x && mod == QLatin1String("47"))
        x = itensPix("dh", r);
      break;
    case 399:
      if (!numeroEm(r.texto(QStringLiteral("FINALIDADE_DOC")), {22})) x = documento();
      break;
    case 1:
      if (!numeroEm(mod, {11, 16, 17, 18, 21, 22, 23, 24})) x = documento();
      break;
    case 275:
      if (!numeroEm(mod, {16, 17, 18, 22, 23, 24, 25, 26, 27})) x = documento();
      break;
    case 409:
      if (!numeroEm(mod, {5, 6, 7})) x = documento();
      break;
    default:
      break;
  }
  if (x) return x;

  // 2. The bar-code field grid into the record.
  if (c.setaValorCampoBoleto) c.setaValorCampoBoleto(true);

  // 3. The records together never pay more than the title's net value.
  const money::Money valor = ArredondaValor(r.valor(QStringLiteral("VALOR")));
  // When a record is changed, its stored amount is already in totalLancado and has to come out
  // first. With 1,000 launched, changing a record from 300 to 350 gives 1,000 - 300 + 350 = 1,050.
  // A total equal to the net value passes.
  const money::Money total =
      c.inserindo ? c.totalLancado + valor : c.totalLancado - c.valorAnterior + valor;
  if (c.valorLiquidoTitulo < total)
    return aviso(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"),
                 Foco::Valor);

  // 4. A slip's amount is one of the title's.
  const money::Money boleto = ArredondaValor(r.valor(QStringLiteral("VALOR_DOCUMENTO")));
  // A slip without an amount passes, and so does one for favoured bank 33. With a title of 1,000,
  // 600 open and 1,010 updated, a slip of 600 passes and one of 700 is refused.
  if (favorecido != 33 && boleto > money::Money{} && boleto != c.valorTitulo &&
      boleto != c.valorAbertoTitulo && boleto != c.valorAtualizadoTitulo)
    return aviso(QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na "
                                "linha digitável do Boleto. Verifique!"),
                 Foco::FormaLancamento);

  // 5. A Bradesco slip of another bank: the agency's and account's digits computed.
  if (favorecido == 237 && mod == QLatin1String("31")) {
    const QString conta = r.texto(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"));
    if (conta.contains(QLatin1Char('.')) || conta.contains(QLatin1Char('-')))
      return aviso(
          QStringLiteral("Atenção! A Conta Corrente informada(") + conta +
          QStringLiteral(") possui caracteres especiais. Verifique o cadastro de Entidades!"));
    // A number the digit is not defined for (not digits only, more than seven) is
    // refused rather than given a wrong digit.
    const QString agencia = r.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"));
    const QString da = DigitoVerificador7(agencia.trimmed());
    const QString dc = DigitoVerificador7(conta.trimmed());
    if (da.isEmpty() || dc.isEmpty())
      return erro(QStringLiteral("Agência ou Conta Corrente do favorecido inválida para o cálculo "
                                 "do dígito (somente números, até 7 dígitos): ") +
                  (da.isEmpty() ? agencia : conta));
    // Written only after both digits were computed, so a refused record never keeps just one new
    // digit.
    r.poe(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"), da);
    r.poe(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), dc);
  }

  // 6. The paying bank.
  if (semBanco) return erro(QStringLiteral("É necessário informar o Banco! "));

  // 7. Modalities between accounts of one bank, or of different banks.
  if (banco == 399) {
    // A missing favoured bank is -1 and differs from 399, so it is refused here but passes the
    // different-banks test below.
    if (umDe(mod, {"01", "02", "05", "07", "34", "30"}) && favorecido != banco)
      return aviso(QStringLiteral(
          "Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"));
    if (umDe(mod, {"03", "31"}) && favorecido == banco)
      return aviso(
          QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de "
                         "bancos diferentes"));
  } else if (banco == 409 && umDe(mod, {"02", "03", "04"}) && favorecido != 409) {
    return aviso(
        QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco "
                       "409-Unibanco!."));
  }

  // 8. Santander keeps a bar code only on slips and utility bills.
  if (banco == 33 && !umDe(mod, {"11", "30", "31"})) r.limpa(QStringLiteral("CODIGO_BARRA_BOLETO"));

  // 9. Bradesco CNAB 240.
  if (banco == 237 && c.leiautePagfor == QLatin1String("CNAB 240")) {
    // The paying bank fills CODIGO_BANCO only when it is empty; a value already there is kept.
    if (r.vazio(QStringLiteral("CODIGO_BANCO"))) r.poe(QStringLiteral("CODIGO_BANCO"), banco);
    if (mod == QLatin1String("11"))
      if (auto y = itensCodigoBarras(r)) return y;
  }

  // 10. SICOOB.
  if (banco == 756) {
    // Bank 756 has no case in step 1; its tax id is checked here, after the amounts.
    if (auto y = documento()) return y;
    if (r.vazio(QStringLiteral("CODIGO_BANCO"))) r.poe(QStringLiteral("CODIGO_BANCO"), banco);
    if (mod == QLatin1String("11"))
      if (auto y = itensCodigoBarras(r)) return y;
    // For modalities other than "16" these four fields are emptied, and they count as written even
    // if they were empty before.
    if (mod != QLatin1String("16"))
      for (const char* f : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS",
                            "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
        r.limpa(QString::fromLatin1(f));
  }
  return std::nullopt;
}

Carteira calculaCarteira(money::Money liquido, money::Money pagoForaRegistros, money::Money lancado,
                         bool temRegistros, bool baixado) {
  Carteira c;
  // With a net value of 1,000, 200 paid outside the records and 500 launched, d is 800 and r is
  // 300: another record may be added and the new wallet value is 300.
  const money::Money d = liquido - pagoForaRegistros;
  const money::Money r = d - lancado;
  c.adicionaHabilitado = r > money::Money{};
  c.favorecidoHabilitado = !temRegistros;
  // valorCarteira stays unset, meaning the stored value is kept, when the title is settled, or
  // when it has records but d is zero or less. Negative results are raised to zero.
  if (!baixado) {
    if (!temRegistros)
      c.valorCarteira = std::max(d, money::Money{});
    else if (d > money::Money{})
      c.valorCarteira = std::max(r, money::Money{});
  }
  return c;
}

}  // namespace modalidade
